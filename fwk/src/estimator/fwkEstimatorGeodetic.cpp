/*
 * Converts between latitude/longitude and local north/east/down metres by way of earth-centred
 * coordinates, and reduces angles to one turn. Both conversions use the same reference point and
 * the same axes, one applying the rotation and the other its transpose. NaN passes through, so an
 * unknown reference point gives NaN positions.
 */
#include "fwkEstimatorGeodetic.h"

#include <cmath>

using namespace vdm;

double round_half_away(double u)
{
    if (std::fabs(u) > kNoFraction)
        return u;
    if (u >= 0.5)
        return std::floor(u + 0.5);
    // Handled apart because adding 0.5 to the largest double below 0.5 rounds to 1, which floor
    // would keep.
    if (u > -0.5)
        return 0.0;
    // -2.5 gives ceil(-3.0) = -3.
    return std::ceil(u - 0.5);
}

namespace {

// w modulo two pi; a w within rounding of a whole number of turns gives 0.
double modTwoPi(double w)
{
    // The floor below also brings negative angles into range: w = -pi / 2 gives u = -0.25, then
    // 0.75 of a turn, 3 pi / 2.
    const double u = w / kTwoPi;
    if (std::fabs(u - round_half_away(u)) <= kEpsilon * std::fabs(u))
        return 0.0;
    // A value just below a whole turn can round up to two pi: that is 0.
    // (NaN stays NaN.)
    const double m = (u - std::floor(u)) * kTwoPi;
    return m >= kTwoPi ? 0.0 : m;
}

} // namespace

double wrap_angle_signed(double v)
{
    // Moving by pi first puts the jump at +-pi: 3.5 becomes 6.642, then 0.358, then -2.783. pi
    // itself gives -pi.
    return modTwoPi(v + kPi) - kPi;
}

double wrap_angle_positive(double v)
{
    return modTwoPi(v);
}

void geodetic_to_local_ned(double lat, double lon, double ref_lat, double ref_lon, double ned[3])
{
    const double sinLat = std::sin(lat);
    const double sinRef = std::sin(ref_lat);
    const double cosRef = std::cos(ref_lat);
    const double sinRefLon = std::sin(ref_lon);
    const double cosRefLon = std::cos(ref_lon);
    // Radius of curvature in the prime vertical at the point; n0 is the same at the reference.
    const double n = kWgsA / std::sqrt(1.0 - kWgsE2 * std::pow(sinLat, 2.0));
    const double n0 = kWgsA / std::sqrt(1.0 - kWgsE2 * std::pow(sinRef, 2.0));

    const double dx = n * std::cos(lat) * std::cos(lon) - n0 * cosRef * cosRefLon;
    const double dy = n * std::cos(lat) * std::sin(lon) - n0 * cosRef * sinRefLon;
    const double dz = kWgsOneMinusE2 * n * sinLat - kWgsOneMinusE2 * n0 * sinRef;

    ned[0] = -sinRef * cosRefLon * dx - sinRef * sinRefLon * dy + cosRef * dz;
    ned[1] = -sinRefLon * dx + cosRefLon * dy;
    // Both points have height 0, yet down is not 0: a point 1 km away lies about 8 cm below the
    // reference's tangent plane.
    ned[2] = -cosRef * cosRefLon * dx - cosRef * sinRefLon * dy - sinRef * dz;
}

void local_ned_to_geodetic(double north, double east, double down, double ref_lat, double ref_lon,
                           double lat_lon[2])
{
    const double sinRef = std::sin(ref_lat);
    const double cosRef = std::cos(ref_lat);
    const double sinRefLon = std::sin(ref_lon);
    const double cosRefLon = std::cos(ref_lon);
    const double n0 = kWgsA / std::sqrt(1.0 - kWgsE2 * std::pow(sinRef, 2.0));

    const double x =
        n0 * cosRef * cosRefLon - sinRef * cosRefLon * north - sinRefLon * east - cosRef * cosRefLon * down;
    const double y =
        n0 * cosRef * sinRefLon - sinRef * sinRefLon * north + cosRefLon * east - cosRef * sinRefLon * down;
    const double z = kWgsOneMinusE2 * n0 * sinRef + cosRef * north - sinRef * down;

    const double p = std::sqrt(x * x + y * y);
    // Bowring's auxiliary angle, used once without iteration. The height of the point is not
    // returned.
    const double theta = std::atan2(kWgsA * z, kWgsB * p);
    lat_lon[0] = std::atan2(z + kWgsBEp2 * std::pow(std::sin(theta), 3.0),
                            p - kWgsAE2 * std::pow(std::cos(theta), 3.0));
    // atan2 can return pi itself, which the wrap turns into -pi.
    lat_lon[1] = wrap_angle_signed(std::atan2(y, x));
}
