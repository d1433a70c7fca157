// Angle wrapping and WGS-84 conversions between geodetic positions and a
// local north/east/down frame, shared by the estimator's passes. Pure
// functions of doubles; every angle is in radians, heights are 0.
#ifndef FWK_ESTIMATOR_GEODETIC_H
#define FWK_ESTIMATOR_GEODETIC_H

namespace vdm {

constexpr double kWgsA = 6378137.0;           // semi-major axis, m
constexpr double kWgsB = 6356752.314245179;   // semi-minor axis, m
constexpr double kWgsE2 = 0.0066943799901414; // first eccentricity squared
constexpr double kWgsOneMinusE2 = 0.9933056200098586;
constexpr double kWgsAE2 = 42697.6727071805;    // a e2
constexpr double kWgsBEp2 = 42841.311513313565; // b e'2
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kNoFraction = 4503599627370496.0; // 2^52
constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52

} // namespace vdm

// Nearest integer, halves away from zero; u itself above 2^52 in magnitude.
double round_half_away(double u);

// v reduced to [-pi, pi): a whole number of turns from -pi gives -pi.
double wrap_angle_signed(double v);

// v reduced to [0, 2 pi): whole turns give 0.
double wrap_angle_positive(double v);

// North, east, down metres of (lat, lon) seen from (ref_lat, ref_lon).
void geodetic_to_local_ned(double lat, double lon, double ref_lat, double ref_lon, double ned[3]);

// Latitude and longitude (Bowring) of a point north/east/down of the
// reference; the longitude is wrapped into [-pi, pi).
void local_ned_to_geodetic(double north, double east, double down, double ref_lat, double ref_lon,
                           double lat_lon[2]);

#endif
