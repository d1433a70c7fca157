// Registers the plug-ins of the track gadgets: the track editor and the
// coloured track.
#ifndef GMLX_TRACK_GADGETS_H
#define GMLX_TRACK_GADGETS_H

void registerTrackGadgets();

#endif
