// Angle wrapping, rounding and the conversions between geodetic positions
// and the local north/east/down frame.
#include "fwkEstimatorGeodetic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row of the table. The function pointer lets both wraps and the rounding share a single loop,
// and a tolerance of 0 selects an exact comparison, which the interval ends need.
struct WrapCase {
    const char* name;
    double (*wrap)(double);
    double in;
    double expected;
    double tolerance; // 0: exact
};

TEST(EstimatorGeodetic, WrapsAndRoundsAsSpecified)
{
    const double pi = vdm::kPi;
    const double twoPi = vdm::kTwoPi;
    // The signed range is [-pi, pi) and the positive one [0, 2 pi), so the upper ends map to the
    // lower ones. The two "just below" cases are about rounding: -1e-20 + 2 pi is 2 pi in double
    // and must come out as 0, and pi - 1e-20 is the same double as pi.
    const WrapCase cases[] = {
        {"signed pi", wrap_angle_signed, pi, -pi, 0.0},
        {"signed 3 pi", wrap_angle_signed, 3.0 * pi, -pi, 0.0},
        {"signed -pi", wrap_angle_signed, -pi, -pi, 0.0},
        {"signed -3", wrap_angle_signed, -3.0, -3.0, 1e-15},
        {"signed 4", wrap_angle_signed, 4.0, 4.0 - twoPi, 1e-15},
        {"signed 0", wrap_angle_signed, 0.0, 0.0, 0.0},
        {"signed 100 turns", wrap_angle_signed, 0.5 + 100.0 * twoPi, 0.5, 1e-12},
        {"positive two pi", wrap_angle_positive, twoPi, 0.0, 0.0},
        {"positive -two pi", wrap_angle_positive, -twoPi, 0.0, 0.0},
        {"positive 10 turns", wrap_angle_positive, 10.0 * twoPi, 0.0, 0.0},
        {"positive -0.5", wrap_angle_positive, -0.5, twoPi - 0.5, 1e-15},
        {"positive 7", wrap_angle_positive, 7.0, 7.0 - twoPi, 1e-15},
        {"positive just below 0", wrap_angle_positive, -1e-20, 0.0, 0.0},
        {"signed just below pi", wrap_angle_signed, pi - 1e-20, -pi, 0.0},
        {"round 2.5", round_half_away, 2.5, 3.0, 0.0},
        {"round -2.5", round_half_away, -2.5, -3.0, 0.0},
        {"round 0.4999", round_half_away, 0.4999, 0.0, 0.0},
        {"round -0.4999", round_half_away, -0.4999, 0.0, 0.0},
        {"round 0.5", round_half_away, 0.5, 1.0, 0.0},
        {"round -7.2", round_half_away, -7.2, -7.0, 0.0},
        {"round above 2^52", round_half_away, 1e17 + 0.0, 1e17, 0.0},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = c.wrap(c.in);
        if (c.tolerance == 0.0)
            EXPECT_EQ(got, c.expected);
        else
            EXPECT_NEAR(got, c.expected, c.tolerance);
    }
}

TEST(EstimatorGeodetic, WrapsStayInTheirIntervals)
{
    const double nan = std::nan("");
    EXPECT_TRUE(std::isnan(wrap_angle_signed(nan)));
    EXPECT_TRUE(std::isnan(wrap_angle_positive(nan)));
    // Covers almost eight turns in each direction, in steps that do not line up with the interval
    // ends.
    for (double v = -50.0; v <= 50.0; v += 0.0137) {
        const double s = wrap_angle_signed(v);
        const double p = wrap_angle_positive(v);
        ASSERT_GE(s, -vdm::kPi) << v;
        ASSERT_LT(s, vdm::kPi) << v;
        ASSERT_GE(p, 0.0) << v;
        ASSERT_LT(p, vdm::kTwoPi) << v;
        // The result may differ from the input only by whole turns. std::remainder measures to the
        // nearest multiple, so a small error on either side stays near 0 instead of jumping to 2
        // pi.
        ASSERT_NEAR(std::remainder(s - v, vdm::kTwoPi), 0.0, 1e-12) << v;
        ASSERT_NEAR(std::remainder(p - v, vdm::kTwoPi), 0.0, 1e-12) << v;
    }
}

TEST(EstimatorGeodetic, ReferencePointIsTheOrigin)
{
    const double refs[][2] = {{0.0, 0.0}, {0.77, 0.19}, {-0.6, 3.0}, {1.4, -2.5}};
    for (const auto& r : refs) {
        double ned[3];
        geodetic_to_local_ned(r[0], r[1], r[0], r[1], ned);
        EXPECT_EQ(ned[0], 0.0);
        EXPECT_EQ(ned[1], 0.0);
        EXPECT_EQ(ned[2], 0.0);
        double geo[2];
        local_ned_to_geodetic(0.0, 0.0, 0.0, r[0], r[1], geo);
        // 1e-12 rad of latitude is only a few micrometres on the ground.
        EXPECT_NEAR(geo[0], r[0], 1e-12);
        EXPECT_NEAR(geo[1], wrap_angle_signed(r[1]), 1e-15);
    }
}

TEST(EstimatorGeodetic, KnownDistances)
{
    // A minute of latitude at 45 degrees: 1852.2 m on WGS-84; a minute of
    // longitude on the equator: 1855.3 m.
    const double minute = vdm::kRadPerDeg / 60.0;
    double ned[3];
    // Half a minute on either side of 45 degrees, because the length of a minute changes with the
    // latitude and the quoted value belongs to the middle of the arc.
    geodetic_to_local_ned(45.0 * vdm::kRadPerDeg + minute / 2.0, 0.3, 45.0 * vdm::kRadPerDeg - minute / 2.0,
                          0.3, ned);
    EXPECT_NEAR(ned[0], 1852.2, 0.1);
    EXPECT_NEAR(ned[1], 0.0, 1e-6);
    geodetic_to_local_ned(0.0, minute, 0.0, 0.0, ned);
    EXPECT_NEAR(ned[1], 1855.3, 0.1);
    EXPECT_NEAR(ned[0], 0.0, 1e-6);
    EXPECT_GT(ned[2], 0.0); // the surface falls away below the tangent plane
}

TEST(EstimatorGeodetic, RoundTripWithinAMillimetreOverTensOfKilometres)
{
    const double refs[][2] = {{44.5, 10.9}, {-33.9, 151.2}, {64.1, -21.9}, {0.0, 179.9}, {51.5, -0.1}};
    for (const auto& r : refs) {
        const double refLat = r[0] * vdm::kRadPerDeg;
        const double refLon = r[1] * vdm::kRadPerDeg;
        for (double north = -40000.0; north <= 40000.0; north += 8000.0) {
            for (double east = -40000.0; east <= 40000.0; east += 8000.0) {
                // From a point on the ellipsoid to the local frame and back.
                double geo[2];
                // The result holds only latitude and longitude. 40 km out, the tangent plane is
                // already more than 100 m above the ellipsoid, so the north and east that went in
                // cannot simply be compared with what comes back.
                local_ned_to_geodetic(north, east, 0.0, refLat, refLon, geo);
                double start[3];
                // Gives the same latitude and longitude as a point on the surface, now with its
                // down component. That component has to be passed on below, or the way back would
                // start from another point.
                geodetic_to_local_ned(geo[0], geo[1], refLat, refLon, start);
                double back[2];
                local_ned_to_geodetic(start[0], start[1], start[2], refLat, refLon, back);
                double diff[3];
                // Using the first position as reference turns the remaining error into metres.
                geodetic_to_local_ned(back[0], back[1], geo[0], geo[1], diff);
                ASSERT_LT(std::hypot(diff[0], diff[1]), 1e-3)
                    << r[0] << " " << r[1] << " " << north << " " << east;
            }
        }
    }
}

TEST(EstimatorGeodetic, LongitudeWrapsAcrossTheAntimeridian)
{
    double geo[2];
    // On the equator 20 km are about 0.1797 degrees, so 179.9 becomes 180.0797, which wraps to
    // -179.9203.
    local_ned_to_geodetic(0.0, 20000.0, 0.0, 0.0, 179.9 * vdm::kRadPerDeg, geo);
    EXPECT_LT(geo[1], 0.0);
    EXPECT_GE(geo[1], -vdm::kPi);
    EXPECT_NEAR(geo[1] * vdm::kDegPerRad, -179.9203, 1e-3);
}

} // namespace
