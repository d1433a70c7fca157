/*
 * Binds each dashboard plug-in to one gadget class and one icon, and registers factories for eight
 * of them. A factory is stored under the class name of its gadget; called with a parent, it makes
 * the plug-in, whose createGadget() then makes the widget. The shared base does this through the
 * meta-object, so most plug-ins need only a constructor here. The G-force plug-in instead builds
 * its gadget directly and reports creation and deletion through signals, which its factory hands
 * over to be connected to the layout manager.
 */
#include "View/Widget/InstrumentPlugins.h"

#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/GadgetPluginSignals.h"
#include "View/Widget/GWidget.h"
#include "View/Widget/Widget_Car_Status.h"
#include "View/Widget/Widget_SpeedGearOrvane.h"
#include "View/Widget/Widget_Trimdial.h"
#include "View/Widget/Widget_VPI.h"
#include "View/Widget/Widget_gaugeOrvane.h"
#include "View/Widget/Widget_pitchOrvane.h"
#include "View/Widget/Widget_powerOrvane.h"
#include "View/Widget/Widget_rpmOrvane.h"
#include "View/Widget/Widget_steeringOrvane.h"
#include "View/Widget/widget_suspensionOrvane.h"

#include <QDebug>
#include <QMetaObject>

InstrumentPlugin::InstrumentPlugin(QObject* parent, const QMetaObject& gadgetClass, const char* icon)
    : QObject(parent), m_gadgetClass(gadgetClass), m_icon(icon)
{
}

QString InstrumentPlugin::className() const
{
    // The name comes from the meta-object, so it equals the key that registerPlugin() uses, for
    // example "Widget_rpmOrvane".
    return QLatin1String(m_gadgetClass.className());
}

QIcon InstrumentPlugin::icon() const
{
    return QIcon(QLatin1String(m_icon));
}

QWidget* InstrumentPlugin::createGadget(const QString& name, QWidget* parent)
{
    // newInstance() finds only constructors marked Q_INVOKABLE and matches the arguments by type
    // name. A gadget class without an invokable (QString, QWidget*) constructor therefore compiles
    // but yields null here.
    QObject* made = m_gadgetClass.newInstance(Q_ARG(QString, name), Q_ARG(QWidget*, parent));
    auto* widget = qobject_cast<QWidget*>(made);
    if (widget == nullptr) {
        qDebug() << "InstrumentPlugin::createGadget - no gadget made for" << className();
        // Reached with null, where delete does nothing, or with an object that is not a widget,
        // which would otherwise leak.
        delete made;
    }
    return widget;
}

SpeedGearPlugin::SpeedGearPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_SpeedGearOrvane::staticMetaObject, ":/images/Icon_resized_Speed.png")
{
}

GForcePlugin::GForcePlugin(QObject* parent)
    : InstrumentPlugin(parent, GWidget::staticMetaObject, ":/images/Icon_resized_GForce.png")
{
}

// Replaces the meta-object route because the typed GWidget pointer is needed for the signals. The
// creation signal goes out once the gadget is fully constructed and before the caller receives it.
QWidget* GForcePlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* gadget = new GWidget(name, parent);
    emit signalGWidgetCreation(gadget);
    connect(gadget, &GWidget::signalDeletion, this, &GForcePlugin::onGWidgetDeletion);
    return gadget;
}

// Passes the gadget's own signal on, so listeners connect once to the plug-in and not to each
// gadget.
void GForcePlugin::onGWidgetDeletion(GWidget* widget)
{
    emit signalGWidgetDeletion(widget);
}

rpmPlugin::rpmPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_rpmOrvane::staticMetaObject, ":/images/rpm.png")
{
}

PowertrainPlugin::PowertrainPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_powerOrvane::staticMetaObject, ":/images/bn.png")
{
}

SteeringPlugin::SteeringPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_steeringOrvane::staticMetaObject, ":images/steer.png")
{
}

PitchPlugin::PitchPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_pitchOrvane::staticMetaObject, ":images/pitch.png")
{
}

RollPlugin::RollPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_rollOrvane::staticMetaObject, ":images/roll.png")
{
}

SuspensionPlugin::SuspensionPlugin(QObject* parent)
    : InstrumentPlugin(parent, widget_suspensionOrvane::staticMetaObject, ":/images/suspension_icon.png")
{
}

GaugePlugin::GaugePlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_gaugeOrvane::staticMetaObject, ":/images/ga.png")
{
}

CarStatusPlugin::CarStatusPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_Car_Status::staticMetaObject, ":/images/Btn_car.png")
{
}

TrimdialPlugin::TrimdialPlugin(QObject* parent)
    : InstrumentPlugin(parent, Widget_Trimdial::staticMetaObject, ":/icon/trimdial")
{
}

VpiPlugin::VpiPlugin(QObject* parent) : InstrumentPlugin(parent, Widget_VPI::staticMetaObject, ":/icon/vpi")
{
}

namespace {

// Gadget must be the class whose meta-object the Plugin constructor passes to its base; otherwise
// the registered key and className() differ. Plugin needs a constructor taking just the parent, as
// the data model is ignored.
template <class Plugin, class Gadget> void registerPlugin()
{
    GadgetPlugins::registerFactory(QLatin1String(Gadget::staticMetaObject.className()),
                                   [](QObject* parent, WorkspaceDataModel*) { return new Plugin(parent); });
}

} // namespace

void registerInstrumentGadgets()
{
    registerPlugin<SpeedGearPlugin, Widget_SpeedGearOrvane>();
    // Registered by hand because registerPlugin() has no place for wiring signals. The connection
    // is requested before the plug-in is returned, and so before a caller can make a gadget with
    // it.
    GadgetPlugins::registerFactory(
        QLatin1String(GWidget::staticMetaObject.className()), [](QObject* parent, WorkspaceDataModel*) {
            auto* plugin = new GForcePlugin(parent);
            GadgetPluginSignals::connectGadgets(
                plugin, &GForcePlugin::signalGWidgetCreation, &GForcePlugin::signalGWidgetDeletion,
                &LayoutManager::onGWidgetCreation, &LayoutManager::onGWidgetDeletion);
            return plugin;
        });
    registerPlugin<rpmPlugin, Widget_rpmOrvane>();
    registerPlugin<PowertrainPlugin, Widget_powerOrvane>();
    registerPlugin<SteeringPlugin, Widget_steeringOrvane>();
    registerPlugin<PitchPlugin, Widget_pitchOrvane>();
    registerPlugin<RollPlugin, Widget_rollOrvane>();
    registerPlugin<SuspensionPlugin, widget_suspensionOrvane>();
}
