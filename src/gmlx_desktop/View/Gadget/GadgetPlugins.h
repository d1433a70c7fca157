// The registry of gadget plug-ins. Each gadget kind's plug-in class registers
// a factory under the class name of the gadget it makes; the layout manager
// creates the registered plug-ins once, built-in kinds in menu order first.
// A factory called with the layout manager as parent also connects the
// plug-in's signals to it (View/Layouts/GadgetPluginSignals.h).
#ifndef GMLX_GADGET_PLUGINS_H
#define GMLX_GADGET_PLUGINS_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

} // namespace GadgetPlugins

#endif
