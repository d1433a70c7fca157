#include "View/Shell/GadgetFamilies.h"

#include "View/MapWidget/MapGadgets.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/TrackWidget/TrackGadgets.h"
#include "View/VideoWidget/VideoGadgets.h"
#include "View/Widget/InstrumentPlugins.h"

// One include and one call per gadget family, in menu order.

void registerGadgetFamilies()
{
    registerPlotGadgets();
    registerMapGadgets();
    registerTrackGadgets();
    registerInstrumentGadgets();
    registerVideoGadgets();
}
