// The unit conversions of the channel nodes (gmlxWorkspaceModelWrapper.cpp)
// that views showing a value outside a channel share with them.
#ifndef GMLX_UNIT_CONVERSION_H
#define GMLX_UNIT_CONVERSION_H

namespace UnitConversion {

// A speed in km/h in miles per hour, as speed channels show it in miles.
double kmhToMph(double kmh);

} // namespace UnitConversion

#endif
