// The factory of one gadget kind. Every plug-in derives from QObject first and
// from this second, and lists it with Q_INTERFACES so that
// qobject_cast<CustomGadgetInterface*> finds it.
#ifndef GMLX_CUSTOM_GADGET_INTERFACE_H
#define GMLX_CUSTOM_GADGET_INTERFACE_H

#include <QIcon>
#include <QObject>
#include <QString>

class QWidget;

class CustomGadgetInterface {
public:
    // The kind's translated display name.
    virtual QString name() const = 0;
    // The Qt class name of the gadget it makes: the kind's key in menus and
    // saved layouts.
    virtual QString className() const = 0;
    virtual QIcon icon() const = 0;
    virtual QString toolTip() const = 0;
    // A new gadget titled `name`; the caller casts it to AbstractGadget.
    virtual QWidget* createGadget(const QString& name, QWidget* parent) = 0;

protected:
    ~CustomGadgetInterface() = default;
};

#define CustomGadgetInterface_iid "com.corvath.Qzd.CustomGadgetInterface/1.0"
Q_DECLARE_INTERFACE(CustomGadgetInterface, CustomGadgetInterface_iid)

#endif
