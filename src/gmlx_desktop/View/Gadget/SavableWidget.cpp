/*
 * Reads and writes the listed Qt properties by name through the object's QObject side.
 */
#include "View/Gadget/SavableWidget.h"

#include <QObject>

QMap<QString, QVariant> SavableWidget::properties() const
{
    QMap<QString, QVariant> result;
    // SavableWidget is a sibling base of QObject, so only a dynamic_cast gets across.
    const auto* object = dynamic_cast<const QObject*>(this);
    if (!object)
        return result;
    for (const QString& name : m_propertyNames)
        result.insert(name, object->property(name.toLatin1().constData()));
    return result;
}

bool SavableWidget::restore(const QMap<QString, QVariant>& properties)
{
    auto* object = dynamic_cast<QObject*>(this);
    if (!object)
        return false;
    bool result = true;
    // Follows the list's order, not the map's sorted one, which fixes the order in which the
    // setters run.
    for (const QString& name : m_propertyNames) {
        QVariant value = properties.value(name);
        // A property missing from the map keeps its value and is no failure.
        if (!value.isValid())
            continue;
        const QByteArray key = name.toLatin1();
        const QVariant current = object->property(key.constData());
        value.convert(current.userType());
        if (!object->setProperty(key.constData(), value))
            result = false;
    }
    return result;
}
