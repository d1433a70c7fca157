#include "View/TrackWidget/TrackGadgets.h"

#include "View/ColorTrack/ColorTrackWidget.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/TrackWidget/TrackWidgetWindow.h"

void registerTrackGadgets()
{
    GadgetPlugins::registerFactory(
        QStringLiteral("TrackWidgetWindow"),
        [](QObject* parent, WorkspaceDataModel*) { return new TrackWidgetPlugin(parent); });
    GadgetPlugins::registerFactory(
        QStringLiteral("ColorTrackWidget"),
        [](QObject* parent, WorkspaceDataModel*) { return new ColorTrackPlugin(parent); });
}
