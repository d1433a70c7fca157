#include "View/GadgetFamilies.h"

#include "View/PlotWidget/PlotGadgets.h"

// One include and one call per gadget family, in menu order.

void registerGadgetFamilies()
{
    registerPlotGadgets();
}
