// The registry of gadget plug-ins. Each gadget kind's plug-in class registers
// a factory under the class name of the gadget it makes; the layout manager
// creates the registered plug-ins once, built-in kinds in menu order first.
// A factory called with the layout manager as parent also connects the
// plug-in's signals to it (View/Layouts/GadgetPluginSignals.h).
#ifndef GMLX_GADGET_PLUGINS_H
#define GMLX_GADGET_PLUGINS_H

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <typeindex>
#include <typeinfo>

class AbstractGadget;
class QObject;
class WorkspaceDataModel;

namespace GadgetPlugins {

// Makes one plug-in object (QObject first, CustomGadgetInterface second) as a
// child of `parent`; `model` is the workspace model, for the plug-ins that
// keep it.
using Factory = std::function<QObject*(QObject* parent, WorkspaceDataModel* model)>;

// The class names of the built-in gadget kinds, in the order of their actions
// in menus and tool bars.
const QStringList& builtInClassNames();

// Registers the plug-in factory of the gadget class `className`; a later
// registration under the same name replaces the earlier one. False, with
// nothing registered, for an empty name or an empty factory.
bool registerFactory(const QString& className, Factory factory);

// Removes the factory of `className`; false when there was none.
bool unregisterFactory(const QString& className);

// The class names that have a factory: built-in kinds in menu order, then the
// others in registration order.
QStringList registeredClassNames();

// One new plug-in per registered class name, each a child of `parent`,
// returned in registeredClassNames() order. The built-in kinds whose plug-ins
// report their gadgets are created first, in the layout manager's order of
// connecting them; the others follow in list order. Factories that return
// null or an object without CustomGadgetInterface are skipped (the object is
// deleted).
QList<QObject*> createPlugins(QObject* parent, WorkspaceDataModel* model);

// A gadget as its plug-in reports it: its kind (class name) and the two bases
// it is. All null for a kind without registered bases or a null gadget.
struct ReportedGadget {
    QString kind;
    AbstractGadget* gadget = nullptr;
    QObject* object = nullptr;
};

// The bases of a gadget class, registered by its family, where the class is
// complete, for code that only declares it (the layout manager's slots).
using Bases = ReportedGadget (*)(void* gadget);
void registerBases(const std::type_index& pointerType, Bases bases);
ReportedGadget reportedGadget(const std::type_index& pointerType, void* gadget);

template <class Kind> void registerBases()
{
    registerBases(typeid(Kind*), [](void* gadget) {
        auto* made = static_cast<Kind*>(gadget);
        return made ? ReportedGadget{QLatin1String(Kind::staticMetaObject.className()), made, made}
                    : ReportedGadget{};
    });
}

template <class Kind> ReportedGadget reportedGadget(Kind* gadget)
{
    return reportedGadget(typeid(Kind*), static_cast<void*>(gadget));
}

} // namespace GadgetPlugins

#endif
