// Registers the plug-in of the web map gadget.
#ifndef GMLX_MAP_GADGETS_H
#define GMLX_MAP_GADGETS_H

void registerMapGadgets();

#endif
