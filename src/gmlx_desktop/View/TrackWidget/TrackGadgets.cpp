#include "View/TrackWidget/TrackGadgets.h"

#include "View/ColorTrack/ColorTrackWidget.h"
#include "View/Gadget/GadgetPlugins.h"

void registerTrackGadgets()
{
    GadgetPlugins::registerFactory(
        QStringLiteral("ColorTrackWidget"),
        [](QObject* parent, WorkspaceDataModel*) { return new ColorTrackPlugin(parent); });
}
