// Helpers of the fwkVariant tests.
#ifndef ORVANE_VARIANT_TEST_SUPPORT_H
#define ORVANE_VARIANT_TEST_SUPPORT_H

#include "fwkVariant.h"

#include <limits>
#include <vector>

namespace varianttest {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The items of `v` as doubles, row by row.
inline std::vector<double> items(const fwkVariant& v)
{
    std::vector<double> out;
    for (unsigned long r = 0; r < v.length(); ++r) {
        for (unsigned long c = 0; c < v.depth(); ++c) {
            out.push_back(v.getAs<double>(r, c));
        }
    }
    return out;
}

} // namespace varianttest

#endif
