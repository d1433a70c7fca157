// Registration of the plot gadgets' plug-ins with the gadget registry.
#ifndef GMLX_PLOT_GADGETS_H
#define GMLX_PLOT_GADGETS_H

// Registers the plug-in factories of the plot gadgets (one per kind).
void registerPlotGadgets();

class WorkspaceDataModel;

// The workspace model every plot reads its archives' vehicle from; null when
// it goes.
void setPlotDataModel(WorkspaceDataModel* model);

// Whether the plots' curve data take distances in miles.
void setPlotDistanceInMiles(bool miles);

#endif
