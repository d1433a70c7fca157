// A chosen set of an object's Qt properties, handed out and taken back as a
// map from property name to value. Layouts are saved and restored through it.
// A class deriving from it also derives from QObject; objects are deleted
// through their QObject base.
#ifndef GMLX_SAVABLE_WIDGET_H
#define GMLX_SAVABLE_WIDGET_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class SavableWidget {
public:
    // The listed properties by name; empty when this is no QObject.
    virtual QMap<QString, QVariant> properties() const;
    // Sets each listed property the map holds, its value converted to the
    // property's type; true when every setProperty succeeded.
    virtual bool restore(const QMap<QString, QVariant>& properties);

protected:
    SavableWidget() = default;
    ~SavableWidget() = default;

    QStringList m_propertyNames;
};

#endif
