// How the layout manager hears of the gadgets its plug-ins make: each gadget
// family connects the signals of its plug-ins as they are created with the
// manager as parent (GadgetPlugins::createPlugins, from the manager's
// createActions).
#ifndef GMLX_GADGET_PLUGIN_SIGNALS_H
#define GMLX_GADGET_PLUGIN_SIGNALS_H

#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QObject>

namespace GadgetPluginSignals {

// The layout manager a plug-in was created for; null for any other parent.
inline LayoutManager* managerOf(const QObject* plugin)
{
    return qobject_cast<LayoutManager*>(plugin->parent());
}

// A gadget the plug-in reports made joins the manager's gadgets of its kind;
// one it reports going leaves them. `made` and `going` are the manager's
// slots for the kind, which know the gadget class by its declaration only.
template <class Plugin, class Kind>
void connectGadgets(Plugin* plugin, void (Plugin::*created)(Kind*), void (Plugin::*deleted)(Kind*),
                    void (LayoutManager::*made)(Kind*), void (LayoutManager::*going)(Kind*))
{
    LayoutManager* manager = managerOf(plugin);
    if (manager == nullptr)
        return;
    GadgetPlugins::registerBases<Kind>();
    QObject::connect(plugin, created, manager, made);
    QObject::connect(plugin, deleted, manager, going);
}

// A video gadget the plug-in reports made is coupled to the manager, then
// shown in the playback bar's offset entry; one it reports going leaves both.
template <class Plugin>
void connectVideoGadgets(Plugin* plugin, void (Plugin::*created)(VideoWidget*),
                         void (Plugin::*deleted)(VideoWidget*))
{
    LayoutManager* manager = managerOf(plugin);
    if (manager == nullptr)
        return;
    QObject::connect(plugin, created, manager, &LayoutManager::onVideoWidgetCreation);
    QObject::connect(plugin, deleted, manager, &LayoutManager::onVideoWidgetDeletion);
    PlaybackControl* bar = manager->getPlaybackControl();
    QObject::connect(plugin, created, bar, &PlaybackControl::showOfftimeView);
    QObject::connect(plugin, deleted, bar, &PlaybackControl::dismissOfftimeView);
}

} // namespace GadgetPluginSignals

#endif
