/*
 * Holds the process-wide table of plug-in factories and, separately, the functions that turn an
 * untyped gadget pointer into its bases. Families fill both tables through registerFactory and
 * registerBases; createPlugins then runs the factories in one order and returns the plug-ins in
 * another. Nothing here locks the shared registry.
 */
#include "View/Gadget/GadgetPlugins.h"

#include "View/Gadget/CustomGadgetInterface.h"

#include <QDebug>
#include <QHash>
#include <QObject>

#include <unordered_map>

namespace {

// A name is in `others` only while it has a factory and is not built in; registerFactory and
// unregisterFactory keep the list and the hash in step.
struct Registry {
    QHash<QString, GadgetPlugins::Factory> factories;
    std::unordered_map<std::type_index, GadgetPlugins::Bases> bases;
    // Names outside the built-in table, in registration order.
    QStringList others;
};

// Built at the first call, so a registration made during static initialisation elsewhere finds it
// ready.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// The built-in kinds whose plug-ins report the gadgets they make, in the
// order their plug-ins are created, before all others.
const char* const kReportingKinds[] = {
    "Plot1D",      "DiffTimePlot",       "ScatterPlot",       "MapWidget",       "GWidget",
    "VideoWidget", "VideoWidgetOverlay", "TrackWidgetWindow", "ColorTrackWidget"};

} // namespace

namespace GadgetPlugins {

const QStringList& builtInClassNames()
{
    static const QStringList names = {
        QStringLiteral("Plot1D"),
        QStringLiteral("ScatterPlot"),
        QStringLiteral("MapWidget"),
        QStringLiteral("Widget_SpeedGearOrvane"),
        QStringLiteral("GWidget"),
        QStringLiteral("Widget_rpmOrvane"),
        QStringLiteral("DiffTimePlot"),
        QStringLiteral("Widget_powerOrvane"),
        QStringLiteral("Widget_steeringOrvane"),
        QStringLiteral("Widget_pitchOrvane"),
        QStringLiteral("Widget_rollOrvane"),
        QStringLiteral("widget_suspensionOrvane"),
        QStringLiteral("VideoWidget"),
        QStringLiteral("VideoWidgetOverlay"),
        QStringLiteral("TrackWidgetWindow"),
        QStringLiteral("ColorTrackWidget"),
    };
    return names;
}

bool registerFactory(const QString& className, Factory factory)
{
    if (className.isEmpty() || !factory)
        return false;
    Registry& r = registry();
    // Registering a known name again replaces its factory but keeps its place in the order.
    if (!builtInClassNames().contains(className) && !r.factories.contains(className))
        r.others.append(className);
    r.factories.insert(className, std::move(factory));
    return true;
}

bool unregisterFactory(const QString& className)
{
    Registry& r = registry();
    // Forgetting the place as well means that a name registered again later goes to the end.
    r.others.removeOne(className);
    return r.factories.remove(className) > 0;
}

QStringList registeredClassNames()
{
    const Registry& r = registry();
    QStringList names;
    for (const QString& name : builtInClassNames()) {
        if (r.factories.contains(name))
            names.append(name);
    }
    return names + r.others;
}

// With Plot1D, MapWidget, Widget_rpmOrvane and DiffTimePlot registered, the plug-ins are created
// as Plot1D, DiffTimePlot, MapWidget, Widget_rpmOrvane, but returned with DiffTimePlot last, as in
// the built-in table.
QList<QObject*> createPlugins(QObject* parent, WorkspaceDataModel* model)
{
    const QStringList names = registeredClassNames();
    QStringList creationOrder;
    for (const char* kind : kReportingKinds)
        if (names.contains(QLatin1String(kind)))
            creationOrder.append(QLatin1String(kind));
    for (const QString& name : names)
        if (!creationOrder.contains(name))
            creationOrder.append(name);
    QHash<QString, QObject*> made;
    for (const QString& name : qAsConst(creationOrder)) {
        QObject* plugin = registry().factories.value(name)(parent, model);
        // The cast also gives null for a null plug-in, and deleting null does nothing, so one
        // branch serves both failures.
        if (qobject_cast<CustomGadgetInterface*>(plugin) == nullptr) {
            qDebug() << "GadgetPlugins::createPlugins - no gadget plug-in made for" << name;
            delete plugin;
            continue;
        }
        made.insert(name, plugin);
    }
    QList<QObject*> plugins;
    // Rebuilds the list order from the hash, which has no order of its own; failed names are
    // absent from it.
    for (const QString& name : names)
        if (made.contains(name))
            plugins.append(made.value(name));
    return plugins;
}

void registerBases(const std::type_index& pointerType, Bases bases)
{
    registry().bases[pointerType] = bases;
}

// `gadget` must have been converted from exactly the pointer type named by `pointerType`, because
// the registered function casts it straight back.
ReportedGadget reportedGadget(const std::type_index& pointerType, void* gadget)
{
    // A find, not operator[], which would insert a null function for an unknown type.
    const auto it = registry().bases.find(pointerType);
    return it == registry().bases.end() ? ReportedGadget{} : it->second(gadget);
}

} // namespace GadgetPlugins
