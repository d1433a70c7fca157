// Lookup of the scene's named items.
#ifndef KINEVO_TOOLS_H
#define KINEVO_TOOLS_H

#include <QString>

class QObject;

namespace Tools {
// The root or its first descendant with the object name, when it is a
// QQuickItem; null for an empty name, a null root or no such item.
QObject* getItemByName(const QString& name, QObject* root);
} // namespace Tools

#endif
