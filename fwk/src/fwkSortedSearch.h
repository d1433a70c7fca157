// Binary searches of rows 0 .. n - 1 in increasing order, read through a
// probe: `probe(row, &cmp)` puts row - value into `cmp` and returns 0, or a
// code that ends the search. fwkVariant's searches run over its rows; a query
// result runs them over the times and distances it works out on read-out.
#ifndef FWK_SORTED_SEARCH_H
#define FWK_SORTED_SEARCH_H

#include "fwkDefs.h"

#include <cmath>

// Where a search ended.
struct fwkSortedSearchEnd {
    _fwkCODE code;
    float64_t cmp; // last comparison result; 0 on an exact hit
    long long lo;  // bounds when the loop ended
    long long hi;
    unsigned long mid; // last probed row
};

// The binary search over n >= 1 rows. A NaN comparison result orders the
// probed row neither before nor after the value: the search stops there with
// 23 instead of probing the same row forever.
template <class Probe> fwkSortedSearchEnd fwkSortedSearch(unsigned long n, Probe& probe)
{
    fwkSortedSearchEnd res{fwkOK, 0.0, 0, static_cast<long long>(n) - 1, 0};
    do {
        res.mid = static_cast<unsigned long>(res.lo + (res.hi - res.lo) / 2);
        res.code = probe(res.mid, &res.cmp);
        if (res.code != fwkOK) {
            return res;
        }
        if (std::isnan(res.cmp)) {
            FWK_LOG("Unable to compare variant array item with value");
            res.code = fwkE_INVALID;
            return res;
        }
        if (res.cmp > 0) {
            res.hi = static_cast<long long>(res.mid) - 1;
        } else if (res.cmp < 0) {
            res.lo = static_cast<long long>(res.mid) + 1;
        }
    } while (res.cmp != 0 && res.lo <= res.hi);
    return res;
}

// Rows strictly increasing: an equal row gives its index; else the last row
// before the value (floor set) or the first after it, clamped to the rows.
template <class Probe>
_fwkCODE fwkSeekStrictlyMonotonic(unsigned long n, Probe& probe, boolean_t floor, unsigned long* index)
{
    const fwkSortedSearchEnd res = fwkSortedSearch(n, probe);
    *index = res.mid;
    if (res.code != fwkOK || res.cmp == 0) {
        return res.code;
    }
    const long long last = static_cast<long long>(n) - 1;
    if (res.hi < 0) {
        *index = 0;
    } else if (res.lo > last) {
        *index = static_cast<unsigned long>(last);
    } else {
        *index = static_cast<unsigned long>(floor ? res.hi : res.lo);
    }
    return fwkOK;
}

// Rows increasing, equal neighbours allowed: between two rows the answer is
// the upper one (floor set) or the lower one (floor clear), clamped to the
// rows; on an exact hit the first (floor set) or last (floor clear) row of the
// run of rows equal to the value.
template <class Probe>
_fwkCODE fwkSeekMonotonic(unsigned long n, Probe& probe, boolean_t floor, unsigned long* index)
{
    const fwkSortedSearchEnd res = fwkSortedSearch(n, probe);
    *index = res.mid;
    if (res.code != fwkOK) {
        return res.code;
    }
    const unsigned long last = n - 1;
    if (res.cmp != 0) {
        if (res.hi < 0) {
            *index = 0;
        } else if (res.lo > static_cast<long long>(last)) {
            *index = last;
        } else {
            *index = static_cast<unsigned long>(floor ? res.lo : res.hi);
        }
        return fwkOK;
    }
    unsigned long at = res.mid;
    while (floor ? at > 0 : at < last) {
        const unsigned long next = floor ? at - 1 : at + 1;
        float64_t cmp = 0.0;
        const _fwkCODE code = probe(next, &cmp);
        if (code != fwkOK) {
            *index = at;
            return code;
        }
        if (cmp != 0) {
            break;
        }
        at = next;
    }
    *index = at;
    return fwkOK;
}

#endif
