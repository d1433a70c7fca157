// Item conversions shared by the typed accessors and the whole-variant cast of
// fwkVariant (internal to the framework's sources).
#ifndef FWK_VARIANT_CONVERT_H
#define FWK_VARIANT_CONVERT_H

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace fwkVariantConvert {

// Floating point to integer. The value is truncated toward zero into the
// intermediate integer of the conversion rules; values the intermediate cannot
// hold are defined here instead of being undefined behaviour: NaN gives 0,
// anything beyond the intermediate's range (infinities included) saturates to
// its smallest or largest value before the target keeps its low bits.
inline std::int32_t truncI32(double v)
{
    if (v != v) {
        return 0;
    }
    if (v >= 2147483648.0) {
        return INT32_MAX;
    }
    if (v <= -2147483649.0) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(v);
}

inline std::int64_t truncI64(double v)
{
    if (v != v) {
        return 0;
    }
    if (v >= 9223372036854775808.0) {
        return INT64_MAX;
    }
    if (v < -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<std::int64_t>(v);
}

// Below 2^63 through a signed 64-bit integer (so -1.0 gives all ones), from
// 2^63 on as 2^63 plus the truncated rest; 2^64 and above saturate.
inline std::uint64_t truncU64(double v)
{
    if (v != v) {
        return 0;
    }
    if (v >= 18446744073709551616.0) {
        return UINT64_MAX;
    }
    if (v >= 9223372036854775808.0) {
        return 9223372036854775808ULL + static_cast<std::uint64_t>(v - 9223372036854775808.0);
    }
    return static_cast<std::uint64_t>(truncI64(v));
}

// The numeric conversion from `From` to `To` of the typed accessors: integers
// keep their low bits (two's complement), floating values go through the
// intermediates above, everything else is the standard conversion.
template <typename To, typename From> To convert(From v)
{
    if constexpr (std::is_floating_point<From>::value && std::is_integral<To>::value) {
        const double d = static_cast<double>(v);
        if constexpr (sizeof(To) <= 2 || (sizeof(To) == 4 && std::is_signed<To>::value)) {
            return static_cast<To>(truncI32(d));
        } else if constexpr (sizeof(To) == 4 || std::is_signed<To>::value) {
            return static_cast<To>(truncI64(d));
        } else {
            return static_cast<To>(truncU64(d));
        }
    } else {
        return static_cast<To>(v);
    }
}

template <typename S> S load(const unsigned char* p)
{
    S s;
    std::memcpy(&s, p, sizeof(S));
    return s;
}

} // namespace fwkVariantConvert

#endif
