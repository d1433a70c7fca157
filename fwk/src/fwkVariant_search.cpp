// Row slices, linear interpolation between two variants and the searches of
// increasing vectors.
#include "fwkSortedSearch.h"
#include "fwkTypeVisit.h"
#include "fwkVariant.h"

#include <cmath>
#include <type_traits>

_fwkCODE fwkVariant::get(fwkVariant* v, unsigned long row, unsigned long count) const
{
    if (v == nullptr) {
        FWK_LOG("Param <v> is null");
        return fwkE_NULL_PARAM;
    }
    // Rows outside this variant are refused before `v` is reshaped, so that
    // no row is read past the items and no absurd size is allocated.
    unsigned long len = length();
    if (count > 0 && (row >= len || count > len - row)) {
        FWK_LOG("rowIndex and/or colIndex exceed matrix dimensions");
        FWK_LOG("Unable to set variant");
        return fwkE_NULL_ARG;
    }
    unsigned long cols = depth();
    _fwkCODE code = v->redef(type(), count, cols);
    if (code != fwkOK) {
        FWK_LOG("Unable to redef variant");
        return code;
    }
    if (count == 0) {
        // No rows are copied, but a start past the rows still has no item.
        if (len > 0 && row >= len) {
            FWK_LOG("rowIndex and/or colIndex exceed matrix dimensions");
        }
        return fwkOK;
    }
    code = v->set(type(), get(row, 0), count, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to set variant");
        return code;
    }
    return fwkOK;
}

// ---------------------------------------------------------------------------
// Interpolation

namespace {

// Integer items: the exact distance between the ends as an unsigned 64-bit
// value, scaled by pos / (n - 1) with truncation, moved from `a` toward `b`.
template <typename T> T interpolateItem(T a, T b, unsigned long n, unsigned long pos, std::true_type)
{
    typedef unsigned long long U;
    // Signed items are sign-extended, so that ub - ua is the exact distance.
    typedef typename std::conditional<std::is_signed<T>::value, long long, U>::type Wide;
    U ua = static_cast<U>(static_cast<Wide>(a));
    U ub = static_cast<U>(static_cast<Wide>(b));
    U steps = static_cast<U>(n) - 1u;
    if (b > a) {
        U shift = static_cast<U>(pos) * (ub - ua) / steps;
        return static_cast<T>(ua + shift);
    }
    U shift = static_cast<U>(pos) * (ua - ub) / steps;
    return static_cast<T>(ua - shift);
}

// Floating items: the same rule in the item's own precision.
template <typename T> T interpolateItem(T a, T b, unsigned long n, unsigned long pos, std::false_type)
{
    T p = static_cast<T>(pos);
    T steps = static_cast<T>(n - 1);
    if (b > a) {
        return a + p * (b - a) / steps;
    }
    return a - p * (a - b) / steps;
}

} // namespace

// n is the number of equally spaced points from `left` (point 0) to `right`
// (point n - 1). Fewer than two points define no step: n of 0 or 1 is refused
// with 23 before `out` is touched.
template <typename T>
_fwkCODE _INTERPOLATE(fwkVariant* out, const fwkVariant* left, const fwkVariant* right, unsigned long n,
                      unsigned long pos)
{
    if (left == nullptr) {
        FWK_LOG("Param <left> is null");
        return fwkE_NULL_PARAM;
    }
    if (right == nullptr) {
        FWK_LOG("Param <right> is null");
        return fwkE_NULL_PARAM;
    }
    if (out == nullptr) {
        FWK_LOG("Param <out> is null");
        return fwkE_NULL_PARAM;
    }
    if (left->type() != right->type()) {
        FWK_LOG("type mismatch");
        return fwkE_MISMATCH;
    }
    if (left->length() != right->length()) {
        FWK_LOG("length mismatch");
        return fwkE_MISMATCH;
    }
    unsigned long cols = left->depth();
    if (cols != right->depth()) {
        FWK_LOG("depth mismatch");
        return fwkE_MISMATCH;
    }
    if (n < 2) {
        FWK_LOG("Param <n> must be at least 2");
        return fwkE_INVALID;
    }
    _fwkCODE code = out->redef(left->type(), left->length(), cols);
    if (code != fwkOK) {
        return code;
    }
    unsigned long rows = left->length();
    for (unsigned long r = 0; r < rows && code == fwkOK; ++r) {
        for (unsigned long c = 0; c < cols && code == fwkOK; ++c) {
            T a = left->getAs<T>(r, c);
            T b = right->getAs<T>(r, c);
            T value = interpolateItem<T>(a, b, n, pos, std::is_integral<T>());
            code = out->setAs<T>(value, r, c);
        }
    }
    return code;
}

template _fwkCODE _INTERPOLATE<char>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                     unsigned long);
template _fwkCODE _INTERPOLATE<signed char>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                            unsigned long);
template _fwkCODE _INTERPOLATE<unsigned char>(fwkVariant*, const fwkVariant*, const fwkVariant*,
                                              unsigned long, unsigned long);
template _fwkCODE _INTERPOLATE<short>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                      unsigned long);
template _fwkCODE _INTERPOLATE<unsigned short>(fwkVariant*, const fwkVariant*, const fwkVariant*,
                                               unsigned long, unsigned long);
template _fwkCODE _INTERPOLATE<int>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                    unsigned long);
template _fwkCODE _INTERPOLATE<unsigned int>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                             unsigned long);
template _fwkCODE _INTERPOLATE<long long>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                          unsigned long);
template _fwkCODE _INTERPOLATE<unsigned long long>(fwkVariant*, const fwkVariant*, const fwkVariant*,
                                                   unsigned long, unsigned long);
template _fwkCODE _INTERPOLATE<float>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                      unsigned long);
template _fwkCODE _INTERPOLATE<double>(fwkVariant*, const fwkVariant*, const fwkVariant*, unsigned long,
                                       unsigned long);

_fwkCODE fwkVariant::interpolate(const fwkVariant* left, const fwkVariant* right, unsigned long n,
                                 unsigned long pos)
{
    if (left == nullptr) {
        FWK_LOG("Param <left> is null");
        return fwkE_NULL_PARAM;
    }
    return fwkVisitType(left->type(), [&](auto tag) -> _fwkCODE {
        if constexpr (fwkHasItems<decltype(tag)>) {
            return _INTERPOLATE<fwkAccessOf<decltype(tag)>>(this, left, right, n, pos);
        } else {
            return fwkE_MISMATCH;
        }
    });
}

// ---------------------------------------------------------------------------
// Searches

namespace {

// Refusals common to both searches: a vector without rows has nothing to
// probe, and a null `index` has nowhere to put the answer.
_fwkCODE checkSearch(const fwkVariant* vec, const unsigned long* index)
{
    if (index == nullptr) {
        FWK_LOG("Param <index> is null");
        return fwkE_NULL_PARAM;
    }
    if (vec->length() == 0) {
        FWK_LOG("Unable to get variant array item");
        return fwkE_RANGE;
    }
    return fwkOK;
}

// Compares rows of a vector with one value. One float64 column against one
// float64 value is read straight from the array; anything else goes row by row through a scratch
// copy and fwkVariant::compare. Both give row - value for one column.
class RowComparer {
public:
    RowComparer(const fwkVariant* vec, const fwkVariant* value)
        : _vec(vec), _value(value), _scratch(vec->type(), 1, vec->depth(), 0, 0)
    {
        if (vec->type() == fwkTYPE_FLOAT64 && vec->depth() == 1 && value != nullptr &&
            value->type() == fwkTYPE_FLOAT64 && value->depth() == 1 && value->length() == 1) {
            _rows = static_cast<const double*>(vec->get(0, 0));
            _key = *static_cast<const double*>(value->get(0, 0));
        }
    }

    // Row `row` against the value into `cmp`; a failed row copy gives its code.
    _fwkCODE operator()(unsigned long row, float64_t* cmp)
    {
        if (_rows != nullptr) {
            *cmp = _rows[row] - _key;
            return fwkOK;
        }
        _fwkCODE code = _vec->get(&_scratch, row, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to get variant array item");
            return code;
        }
        *cmp = _scratch.compare(_value);
        return fwkOK;
    }

private:
    const fwkVariant* _vec;
    const fwkVariant* _value;
    fwkVariant _scratch;
    const double* _rows = nullptr;
    double _key = 0.0;
};

} // namespace

_fwkCODE fwkVariant::seekStrictlyMonotonic(const fwkVariant* value, boolean_t floor,
                                           unsigned long* index) const
{
    _fwkCODE code = checkSearch(this, index);
    if (code != fwkOK) {
        return code;
    }
    RowComparer probe(this, value);
    return fwkSeekStrictlyMonotonic(length(), probe, floor, index);
}

_fwkCODE fwkVariant::seekMonotonic(const fwkVariant* value, boolean_t floor, unsigned long* index) const
{
    _fwkCODE code = checkSearch(this, index);
    if (code != fwkOK) {
        return code;
    }
    RowComparer probe(this, value);
    return fwkSeekMonotonic(length(), probe, floor, index);
}
