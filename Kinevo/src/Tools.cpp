/*
 * Finds a QQuickItem by object name; a root that matches but is no QQuickItem does not end the
 * search.
 */
#include "Tools.h"

#include <QObject>
#include <QQuickItem>

namespace Tools {

QObject* getItemByName(const QString& name, QObject* root)
{
    if (name.isEmpty() || root == nullptr)
        return nullptr;
    if (root->objectName() == name) {
        if (auto* item = qobject_cast<QQuickItem*>(root))
            return item;
    }
    return qobject_cast<QQuickItem*>(root->findChild<QObject*>(name));
}

} // namespace Tools
