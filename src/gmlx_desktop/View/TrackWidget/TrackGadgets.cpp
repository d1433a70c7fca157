/*
 * Hands GadgetPlugins one factory per track gadget, each stored under a name. A factory builds its
 * plug-in with the given parent, wires it to the layout manager and returns it; neither uses the
 * data model argument.
 */
#include "View/TrackWidget/TrackGadgets.h"

#include "View/ColorTrack/ColorTrackWidget.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/GadgetPluginSignals.h"
#include "View/TrackWidget/TrackWidgetWindow.h"

void registerTrackGadgets()
{
    GadgetPlugins::registerFactory(
        QStringLiteral("TrackWidgetWindow"), [](QObject* parent, WorkspaceDataModel*) {
            auto* plugin = new TrackWidgetPlugin(parent);
            // The editor's saves reach the maps and the coloured tracks.
            if (LayoutManager* manager = GadgetPluginSignals::managerOf(plugin)) {
                // Matched by name at run time: renaming either function still compiles, but the
                // connection then fails with only a warning on the console.
                QObject::connect(plugin, SIGNAL(trackSaved()), manager, SLOT(refreshMaps()));
                QObject::connect(plugin, &TrackWidgetPlugin::trackSaved, manager,
                                 &LayoutManager::refreshColorTracks);
            }
            // Returned even without a manager; its saves are then connected to nothing here.
            return plugin;
        });
    GadgetPlugins::registerFactory(
        QStringLiteral("ColorTrackWidget"), [](QObject* parent, WorkspaceDataModel*) {
            auto* plugin = new ColorTrackPlugin(parent);
            GadgetPluginSignals::connectGadgets(plugin, &ColorTrackPlugin::signalColorTrackWidgetCreation,
                                                &ColorTrackPlugin::signalColorTrackWidgetDeletion,
                                                &LayoutManager::onColorTrackCreation,
                                                &LayoutManager::onColorTrackDeletion);
            return plugin;
        });
}
