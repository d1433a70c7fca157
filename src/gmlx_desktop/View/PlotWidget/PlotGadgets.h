// Registration of the plot gadgets' plug-ins with the gadget registry.
#ifndef GMLX_PLOT_GADGETS_H
#define GMLX_PLOT_GADGETS_H

// Registers the plug-in factories of the plot gadgets (one per kind).
void registerPlotGadgets();

#endif
