// The plug-ins of the dashboard instruments and their registration.
#ifndef GMLX_INSTRUMENT_PLUGINS_H
#define GMLX_INSTRUMENT_PLUGINS_H

#include "View/Gadget/CustomGadgetInterface.h"

#include <QObject>

// A forward declaration is enough, since the signals and the slot below only pass pointers.
class GWidget;
struct QMetaObject;

// A plug-in that makes the gadget class of `gadgetClass` through its
// invokable (name, parent) constructor.
class InstrumentPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    QString className() const override;
    QIcon icon() const override;
    // Returns null if the class has no matching invokable constructor or the object made is no
    // widget, so callers must check. With a parent, Qt's parent-child ownership deletes the
    // widget; without one, the caller owns it.
    QWidget* createGadget(const QString& name, QWidget* parent) override;

protected:
    // Protected, so plug-ins are made through the concrete classes, which add the name and the
    // tool tip. Both gadgetClass and icon are kept by address and must outlive the plug-in.
    InstrumentPlugin(QObject* parent, const QMetaObject& gadgetClass, const char* icon);

private:
    // Refers to a class's staticMetaObject, which lives as long as the program. Binding a
    // temporary here would leave it dangling.
    const QMetaObject& m_gadgetClass;
    // A borrowed resource path, neither copied nor freed; the constructors pass string literals.
    // It is read as Latin-1 each time icon() is called.
    const char* m_icon;
};

// Shows the usual pattern: the constructor binds gadget class and icon, and the class adds two
// texts. These go through tr() on each call, so they follow the translator installed at that
// moment. Q_OBJECT gives each class its own translation context.
class SpeedGearPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit SpeedGearPlugin(QObject* parent);
    QString name() const override { return tr("Speed and Gear"); }
    QString toolTip() const override { return tr("New Speed/Gear widget"); }
};

// The one plug-in here that overrides createGadget(), because others have to learn when a GWidget
// comes and goes.
class GForcePlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit GForcePlugin(QObject* parent);
    QString name() const override { return tr("G Force"); }
    QString toolTip() const override { return tr("New G Force widget"); }
    QWidget* createGadget(const QString& name, QWidget* parent) override;

signals:
    // Emitted from inside createGadget(), so receivers connected directly run before that call
    // returns.
    void signalGWidgetCreation(GWidget* widget);
    // Emitted when the gadget's signalDeletion arrives. Receivers should use the pointer to
    // identify the gadget and not keep it.
    void signalGWidgetDeletion(GWidget* widget);

public slots:
    void onGWidgetDeletion(GWidget* widget);
};

class rpmPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit rpmPlugin(QObject* parent);
    QString name() const override { return tr("RPM"); }
    QString toolTip() const override { return tr("Create a new rpm widget"); }
};

// The user sees this one as "Handling"; the gadget behind it is Widget_powerOrvane, and that class
// name is its registration key.
class PowertrainPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit PowertrainPlugin(QObject* parent);
    QString name() const override { return tr("Handling"); }
    QString toolTip() const override { return tr("New handling widget"); }
};

class SteeringPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit SteeringPlugin(QObject* parent);
    QString name() const override { return tr("Steering wheel"); }
    QString toolTip() const override { return tr("New Steering Wheel widget"); }
};

class PitchPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit PitchPlugin(QObject* parent);
    QString name() const override { return tr("Pitch"); }
    QString toolTip() const override { return tr("New Pitch widget"); }
};

class RollPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit RollPlugin(QObject* parent);
    QString name() const override { return tr("Roll"); }
    QString toolTip() const override { return tr("New Roll widget"); }
};

class SuspensionPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit SuspensionPlugin(QObject* parent);
    QString name() const override { return tr("Suspension"); }
    QString toolTip() const override { return tr("New Suspension widget"); }
};

// The four below are complete but registered nowhere: no layout makes them.
class GaugePlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    // The parent may be omitted here, unlike in the other plug-ins; the creator then has to delete
    // the object.
    explicit GaugePlugin(QObject* parent = nullptr);
    QString name() const override { return tr("Gauges"); }
    QString toolTip() const override { return tr("New gauges widget"); }
};

class CarStatusPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit CarStatusPlugin(QObject* parent);
    QString name() const override { return tr("Car Status"); }
    QString toolTip() const override { return tr("Create a new Car Status widget"); }
};

class TrimdialPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit TrimdialPlugin(QObject* parent);
    QString name() const override { return tr("Trimdial"); }
    QString toolTip() const override { return tr("Create a new Trimdial widget"); }
};

class VpiPlugin : public InstrumentPlugin {
    Q_OBJECT
public:
    explicit VpiPlugin(QObject* parent);
    QString name() const override { return tr("VPI"); }
    QString toolTip() const override { return tr("Create a new VPI widget"); }
};

// Registers the plug-ins the layout manager offers: speed and gear, g-force,
// rpm, handling, steering wheel, pitch, roll and suspension.
void registerInstrumentGadgets();

#endif
