// The query engine: requests, shared results and their cache.
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ===========================================================================
// fwkArchiveQueryImpl
// ===========================================================================

fwkArchiveQueryImpl::fwkArchiveQueryImpl(const char* path, unsigned int index)
    : fwkPath(path, "::"), archiveIndex(index), rangeMode(RANGE_WHOLE), roundCentre(0), roundWidth(0),
      timeFrom(0), timeTo(0), interpolation(INTERPOLATION_NONE), density(0), roundStride(1), castToFloat(1),
      queryData(nullptr), queryManager(nullptr)
{
}

fwkArchiveQueryImpl::~fwkArchiveQueryImpl() = default;

// Takes the request off the shared result that lists it. Setters call this before they change a
// parameter, because remove() finds the result by comparing parameters. When the last request
// leaves, the result is deleted, so nothing may use the old pointer after a successful removal.
_fwkCODE fwkArchiveQueryImpl::detach()
{
    // A local copy is needed because remove() clears queryData on the request it is given.
    fwkArchiveQueryDataImpl* result = queryData;
    if (result == nullptr) {
        return fwkOK;
    }
    _fwkCODE code = fwkOK;
    if (queryManager != nullptr && result->queries.contains(this)) {
        // After a failed removal, results.contains(result) is asked first, so that result is
        // dereferenced here only while the manager still lists it.
        code = queryManager->remove(this);
        // The result is found by the parameters; should they no longer match,
        // leave it by identity so that it never keeps a pointer to us.
        if (code != fwkOK && queryManager->results.contains(result) && result->queries.contains(this)) {
            queryManager->detachFrom(this, result);
        }
    }
    // Cleared on this path even when no manager is set or the result did not list the request, so
    // a later getData() starts from a fresh lookup.
    queryData = nullptr;
    return code;
}

// Setting the value already held keeps the shared result. A real change drops it, and the new
// index is stored even when detach() reports an error; the other setters follow the same pattern.
_fwkCODE fwkArchiveQueryImpl::setArchiveIndex(unsigned int index)
{
    if (index == archiveIndex) {
        return fwkOK;
    }
    // This must precede the assignment: archiveIndex takes part in compare(), so with the new
    // index the old result would no longer match.
    const _fwkCODE code = detach();
    archiveIndex = index;
    return code;
}

_fwkCODE fwkArchiveQueryImpl::setTimeRangeWhole()
{
    // A request already in this mode keeps the times that getData() filled in, and keeps its
    // result with them.
    if (rangeMode == RANGE_WHOLE) {
        return fwkOK;
    }
    const _fwkCODE code = detach();
    // The zeros are placeholders until getData() replaces them with the first and last time stamp
    // of the channel.
    timeFrom = 0;
    timeTo = 0;
    rangeMode = RANGE_WHOLE;
    return code;
}

_fwkCODE fwkArchiveQueryImpl::setTimeRange(unsigned int from, unsigned int to)
{
    if (from == timeFrom && to == timeTo && rangeMode == RANGE_RANGE) {
        return fwkOK;
    }
    // The mode is compared too: a change of mode alone also leaves the result.
    const _fwkCODE code = detach();
    timeFrom = from;
    timeTo = to;
    rangeMode = RANGE_RANGE;
    // Centre and half-width are derived with integer halving: 100 to 200 gives centre 150 and
    // width 50, and 100 to 201 gives the same pair. Both are compared by compare(), next to the
    // exact ends.
    roundCentre = (from + to) >> 1;
    roundWidth = (to - from) >> 1;
    return code;
}

// The width counts to each side of the centre, so centre 100 with width 30 covers 70 to 130.
_fwkCODE fwkArchiveQueryImpl::setTimeRound(unsigned int centre, unsigned int width)
{
    if (centre == roundCentre && width == roundWidth && rangeMode == RANGE_ROUND) {
        return fwkOK;
    }
    const _fwkCODE code = detach();
    roundCentre = centre;
    roundWidth = width;
    rangeMode = RANGE_ROUND;
    // The lower end stops at 0, since the unsigned subtraction would wrap otherwise: centre 20
    // with width 30 covers 0 to 50.
    timeFrom = centre > width ? centre - width : 0;
    timeTo = centre + width;
    return code;
}

_fwkCODE fwkArchiveQueryImpl::setDensity(fwkINTERPOLATION interp, unsigned int n, signed char stride)
{
    if (interp == interpolation && n == density && stride == roundStride) {
        return fwkOK;
    }
    const _fwkCODE code = detach();
    interpolation = interp;
    density = n;
    roundStride = stride;
    return code;
}

_fwkCODE fwkArchiveQueryImpl::setMaxSamples(unsigned int n)
{
    // Passes the current interpolation and stride back in, so the no-change test and the detach in
    // setDensity() also serve this setter.
    return setDensity(interpolation, n, roundStride);
}

_fwkCODE fwkArchiveQueryImpl::setCastToFloat(signed char cast)
{
    // The flag is compared by value, not by truth: going from 1 to 2 counts as a change and leaves
    // the result.
    if (cast == castToFloat) {
        return fwkOK;
    }
    const _fwkCODE code = detach();
    castToFloat = cast;
    return code;
}

namespace {
int diff32(uint32_t a, uint32_t b)
{
    // The subtraction wraps modulo 2^32 and is then read as signed. It is zero exactly when both
    // are equal, but the sign follows the wrapped distance: 0 against 4294967295 gives 1. The
    // callers of compare() in this code test for zero only.
    return static_cast<int>(static_cast<int32_t>(a - b));
}
} // namespace

// Decides whether two requests may share one result: 0 means that path, archive, range,
// interpolation, density, stride and cast flag all agree. The first difference ends the
// comparison. The result pointer and the manager take no part, and a null argument never matches.
int fwkArchiveQueryImpl::compare(const fwkArchiveQueryImpl* other) const
{
    if (other == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return -1;
    }
    const char* a = getPath();
    const char* b = other->getPath();
    // A null path is compared as an empty string, because strcmp needs two valid pointers.
    int d = std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
    if (d != 0) {
        return d;
    }
    if ((d = diff32(archiveIndex, other->archiveIndex)) != 0) {
        return d;
    }
    // The mode separates requests that cover the same span: setTimeRange(70, 130) and
    // setTimeRound(100, 30) hold equal times and rounding values but get results of their own.
    if ((d = diff32(static_cast<uint32_t>(rangeMode), static_cast<uint32_t>(other->rangeMode))) != 0) {
        return d;
    }
    if ((d = diff32(timeFrom, other->timeFrom)) != 0) {
        return d;
    }
    if ((d = diff32(timeTo, other->timeTo)) != 0) {
        return d;
    }
    if ((d = diff32(roundCentre, other->roundCentre)) != 0) {
        return d;
    }
    if ((d = diff32(roundWidth, other->roundWidth)) != 0) {
        return d;
    }
    if ((d = diff32(static_cast<uint32_t>(interpolation), static_cast<uint32_t>(other->interpolation))) !=
        0) {
        return d;
    }
    // Both operands are promoted from signed char to int, so the plain difference cannot overflow.
    if ((d = roundStride - other->roundStride) != 0) {
        return d;
    }
    if ((d = diff32(density, other->density)) != 0) {
        return d;
    }
    return castToFloat - other->castToFloat;
}

const char* fwkArchiveQueryImpl::getPath() const
{
    return get();
}

unsigned int fwkArchiveQueryImpl::getArchiveIndex() const
{
    return archiveIndex;
}

fwkArchiveQueryDataImpl* fwkArchiveQueryImpl::getQueryData() const
{
    return queryData;
}

// ===========================================================================
// fwkArchiveQueryDataImpl
// ===========================================================================

fwkArchiveQueryDataImpl::fwkArchiveQueryDataImpl(fwkArchiveQueryManagerImpl* manager,
                                                 const fwkArchiveQueryImpl* first)
    : fwkArchiveQueryImpl(first->getPath(), first->archiveIndex), count(0), valuePtr(nullptr),
      timePtr(nullptr), distPtr(nullptr), valueStride(1), coeffs{0, 0, 0, 0, 0, 0, 0}, hasPolynomial(false)
{
    // The result carries a full copy of the request's parameters, which makes compare() return 0
    // for this request and for others with equal settings. A parameter added to compare() must be
    // copied here too, or the result would not be found again.
    rangeMode = first->rangeMode;
    roundCentre = first->roundCentre;
    roundWidth = first->roundWidth;
    timeFrom = first->timeFrom;
    timeTo = first->timeTo;
    interpolation = first->interpolation;
    density = first->density;
    roundStride = first->roundStride;
    castToFloat = first->castToFloat;
    // query() reaches the data source through this manager's owner.
    queryManager = manager;
}

fwkArchiveQueryDataImpl::~fwkArchiveQueryDataImpl() = default;

// Brings the result to zero rows while keeping the type and depth of the value column, with
// float64 and depth 1 as fallback when none is set. The extremes are cleaned too, so those of an
// earlier read do not linger.
void fwkArchiveQueryDataImpl::empty()
{
    const fwkTYPE valueType = values.type() != fwkTYPE_UNDEF ? values.type() : fwkTYPE_FLOAT64;
    const unsigned long depth = values.depth() != 0 ? values.depth() : 1;
    values.redef(valueType, 0, depth);
    times.redef(fwkTYPE_FLOAT64, 0, 1);
    distances.redef(fwkTYPE_FLOAT64, 0, 1);
    valueMin.clean();
    valueMax.clean();
    timeMin.clean();
    timeMax.clean();
    distanceMin.clean();
    distanceMax.clean();
}

// Refreshes the raw pointers and the row count that the read-out methods rely on. It has to run
// after each change to the arrays, since redefining them may move their storage. A count above
// zero guarantees that timePtr and distPtr were set from columns of the same length.
void fwkArchiveQueryDataImpl::cachePointers()
{
    count = values.length();
    if (times.length() != count || distances.length() != count || values.depth() == 0) {
        // Arrays of unequal length (a failed read part-way): nothing is read out.
        count = 0;
    }
    timePtr = count != 0 ? static_cast<const double*>(times.get(0, 0)) : nullptr;
    distPtr = count != 0 ? static_cast<const double*>(distances.get(0, 0)) : nullptr;
    // Stays null for values kept in another type; getSampleAt() then reads through getAs()
    // instead.
    valuePtr = (count != 0 && values.type() == fwkTYPE_FLOAT64) ? static_cast<const double*>(values.get(0, 0))
                                                                : nullptr;
    // Items of one row lie side by side, so the first column of row i is at i * depth: with depth
    // 3, row 4 starts at item 12.
    valueStride = values.depth();
    // Without a complete float64 polynomial convertToEng() hands values back unchanged.
    hasPolynomial = polynomial.length() == fwkArchiveChannelImpl::POLYNOMIAL_GRADE &&
                    polynomial.type() == fwkTYPE_FLOAT64;
    for (unsigned long i = 0; i < 7; ++i) {
        coeffs[i] = hasPolynomial ? polynomial.getAs<double>(i, 0) : 0.0;
    }
}

namespace {
// The extremes of one column of `n` rows, `stride` items apart, by the row
// rule: a later row replaces the running extreme unless it is strictly beyond
// it, so ties and NaN take the later row.
void columnExtremes(const double* x, unsigned long n, unsigned long stride, double* lo, double* hi)
{
    // Reads the first row unconditionally, so n must be at least 1; both callers make sure of
    // that.
    double mn = x[0];
    double mx = x[0];
    for (unsigned long j = 1; j < n; ++j) {
        const double y = x[j * stride];
        // The negated compares let NaN through, and the row after a NaN replaces it in turn. For
        // the rows 1, NaN, 5 both extremes go from 1 to NaN to 5; a NaN in the last row stays as
        // the outcome.
        if (!(y > mn)) {
            mn = y;
        }
        if (!(mx > y)) {
            mx = y;
        }
    }
    *lo = mn;
    *hi = mx;
}

// The extremes of a float64 variant of several columns into one-row variants:
// each column's own minimum and maximum, so that every item of a row reads the
// range of its column.
_fwkCODE itemMinMax(const fwkVariant* v, fwkVariant* lo, fwkVariant* hi)
{
    // Expects a non-empty float64 variant, as minMax() checks before the call. The rows (1, 9) and
    // (4, 2) give the minima (1, 2) and the maxima (4, 9).
    const unsigned long n = v->length();
    const unsigned long depth = v->depth();
    const double* x = static_cast<const double*>(v->get(0, 0));
    std::vector<double> mn(depth);
    std::vector<double> mx(depth);
    for (unsigned long c = 0; c < depth; ++c) {
        // Column c starts at item c and repeats every depth items.
        columnExtremes(x + c, n, depth, &mn[c], &mx[c]);
    }
    _fwkCODE code = lo->redef(fwkTYPE_FLOAT64, mn.data(), 1, depth);
    if (code == fwkOK) {
        code = hi->redef(fwkTYPE_FLOAT64, mx.data(), 1, depth);
    }
    return code;
}

// The extremes of a variant into one-row variants of its type and depth, as
// fwkVariant::getMinMax finds them at depth 1 (a later row replaces the
// running extreme unless it is strictly beyond it, so ties and NaN take the
// later row); a float64 variant of several columns column by column. The
// float64 column of every read goes straight over its array; anything else
// through getMinMax.
_fwkCODE minMax(const fwkVariant* v, fwkVariant* lo, fwkVariant* hi)
{
    const unsigned long n = v->length();
    if (v->type() == fwkTYPE_FLOAT64 && v->depth() > 1 && n != 0) {
        return itemMinMax(v, lo, hi);
    }
    // Empty variants take this way as well, so the code below may read x[0].
    if (v->type() != fwkTYPE_FLOAT64 || v->depth() != 1 || n == 0) {
        return v->getMinMax(lo, hi, 0);
    }
    const double* x = static_cast<const double*>(v->get(0, 0));
    // Without NaN the rule is a plain minimum and maximum, taken over
    // independent lanes instead of a chain of dependent compares. Equal values
    // differ only in the sign of a zero: a zero extreme is the last zero. A NaN
    // anywhere takes the row-by-row rule.
    double mn = x[0];
    double mx = x[0];
    bool nan = false;
    unsigned long i = 0;
#if defined(__SSE2__)
    // Four running pairs hold two lanes each: A follows rows i and i+1, B follows i+2 and i+3. All
    // start from x[0], so with fewer than four rows they simply yield x[0] and the loop after the
    // block does the work.
    __m128d mnA = _mm_set1_pd(x[0]);
    __m128d mnB = mnA;
    __m128d mxA = mnA;
    __m128d mxB = mnA;
    __m128d unordered = _mm_setzero_pd();
    const __m128d zero = _mm_setzero_pd();
    unsigned long zeros = n; // the first row of the last four holding a zero
    for (; i + 4 <= n; i += 4) {
        const __m128d a = _mm_loadu_pd(x + i);
        const __m128d b = _mm_loadu_pd(x + i + 2);
        // A value is unordered with itself only when it is NaN. The marks are gathered over the
        // whole array and tested once after the loop.
        unordered = _mm_or_pd(unordered, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
        const int zero4 = _mm_movemask_pd(_mm_or_pd(_mm_cmpeq_pd(a, zero), _mm_cmpeq_pd(b, zero)));
        // Keeps the start of the latest group of four that holds a zero. Negative zero compares
        // equal to zero, so both signs are caught; n means that none was seen, as i never reaches
        // n inside the loop.
        zeros = zero4 != 0 ? i : zeros;
        // For zeros of differing sign the instruction returns its second operand, here the running
        // value, so the sign of a zero extreme is not settled until the step after the loop.
        mnA = _mm_min_pd(a, mnA);
        mnB = _mm_min_pd(b, mnB);
        mxA = _mm_max_pd(a, mxA);
        mxB = _mm_max_pd(b, mxB);
    }
    double lanes[4];
    _mm_storeu_pd(lanes, _mm_min_pd(mnA, mnB));
    mn = std::min(lanes[0], lanes[1]);
    _mm_storeu_pd(lanes + 2, _mm_max_pd(mxA, mxB));
    mx = std::max(lanes[2], lanes[3]);
    nan = _mm_movemask_pd(unordered) != 0;
    // Walks back from the end of the remembered group to its last zero and takes the sign from
    // there. For 0.0, 2, -0.0, 5 the group starts at 0, the walk goes from row 3 to row 2, and the
    // minimum becomes -0.0. The group is known to hold a zero, so the walk ends inside it.
    if (zeros != n && (mn == 0.0 || mx == 0.0)) {
        unsigned long last = zeros + 3;
        while (x[last] != 0.0) {
            --last;
        }
        mn = mn == 0.0 ? x[last] : mn;
        mx = mx == 0.0 ? x[last] : mx;
    }
#endif
    // Handles the up to three rows left over by the groups of four, or the whole array when SSE2
    // is not available. Equal values take the later row, so a later zero also brings its sign.
    for (; i < n; ++i) {
        nan = nan || x[i] != x[i];
        mn = x[i] > mn ? mn : x[i];
        mx = mx > x[i] ? mx : x[i];
    }
    // The fast result does not follow the row order in which NaN is replaced, so it is thrown away
    // and the array is scanned again row by row.
    if (nan) {
        columnExtremes(x, n, 1, &mn, &mx);
    }
    _fwkCODE code = lo->redef(fwkTYPE_FLOAT64, &mn, 1, 1);
    if (code == fwkOK) {
        code = hi->redef(fwkTYPE_FLOAT64, &mx, 1, 1);
    }
    return code;
}

// Drops the first `first` rows and keeps `keep` rows.
_fwkCODE sliceRows(fwkVariant* v, unsigned long first, unsigned long keep)
{
    // Emptying goes through redef() so that type and depth survive; a depth of 0 is raised to 1.
    if (keep == 0) {
        return v->redef(v->type(), 0, v->depth() != 0 ? v->depth() : 1);
    }
    // The shift comes before the cut. With 10 rows, first 3 and keep 4, rows 3 to 6 move to the
    // front and the rest is dropped; cutting to 4 rows first would lose rows 4 to 6.
    if (first > 0) {
        const _fwkCODE code = v->lmove(first, 0);
        if (code != fwkOK) {
            return code;
        }
    }
    return v->redim(keep, v->depth());
}
} // namespace

// Reads the samples for the stored parameters, casts them, levels the time axis, cuts to the span,
// and then derives the extremes and conversion coefficients. Running it again refreshes the same
// arrays in place, so all requests that share the result see the new data.
_fwkCODE fwkArchiveQueryDataImpl::query()
{
    // The work sits in a lambda so that each early return still passes through cachePointers()
    // below.
    const _fwkCODE code = [this]() -> _fwkCODE {
        fwkWorkspaceManagerImpl* source = queryManager != nullptr ? queryManager->owner : nullptr;
        if (source == nullptr) {
            FWK_LOG("Unable to query data");
            return fwkE_STATE;
        }
        // Read into columns of its own so that a failed read leaves the result
        // as it was.
        fwkVariant v;
        fwkVariant t;
        fwkVariant d;
        _fwkCODE rc = source->query(static_cast<int>(archiveIndex), getPath(), timeFrom, timeTo, density, &v,
                                    &t, &d, interpolation, roundStride);
        if (rc != fwkOK) {
            FWK_LOG("Unable to query data");
            return rc;
        }
        const unsigned long n = t.length();
        // The time column sets the number of rows. A value column of another length cannot be
        // paired with it and is treated as nothing read, which still counts as success.
        if (n == 0 || v.length() != n) {
            // Nothing read: the result holds no sample rather than stale ones.
            empty();
            return fwkOK;
        }
        // Without the cast the values keep their source type. No value extremes are computed then,
        // and getSampleRange() reports no range.
        if (castToFloat) {
            rc = v.cast(fwkTYPE_FLOAT64, &values);
        } else {
            rc = values.copy(&v);
        }
        if (rc != fwkOK) {
            FWK_LOG("Unable to cast values");
            return rc;
        }
        rc = t.cast(fwkTYPE_FLOAT64, &times);
        if (rc != fwkOK) {
            FWK_LOG("Unable to cast timestamps");
            return rc;
        }
        // A distance column whose length differs from the time column is treated like an absent
        // one. It is filled to n rows because cachePointers() accepts only columns of equal
        // length.
        if (d.length() == n) {
            rc = d.cast(fwkTYPE_FLOAT64, &distances);
        } else {
            // No distance channel: every distance is missing.
            rc = distances.redef(fwkTYPE_FLOAT64, n, 1);
            for (unsigned long i = 0; rc == fwkOK && i < n; ++i) {
                rc = distances.setAs<double>(NO_SAMPLE_VALUE, i, 0);
            }
        }
        if (rc != fwkOK) {
            FWK_LOG("Unable to cast distances");
            return rc;
        }

        // Even time axis between the first and the last time stamp.
        double* axis = static_cast<double*>(times.get(0, 0));
        const double t0 = axis[0];
        const double tN = axis[n - 1];
        // A single row has no interval, so the step is 0 and the division by n - 1 is avoided.
        const double step = n > 1 ? (tN - t0) / static_cast<double>(n - 1) : 0.0;
        // Inner time stamps are replaced by evenly spaced ones: 10, 11, 40 becomes 10, 25, 40.
        // Values and distances keep their rows.
        for (unsigned long i = 0; i < n; ++i) {
            axis[i] = t0 + static_cast<double>(i) * step;
        }

        // Cut to the requested span.
        const double from = static_cast<double>(timeFrom);
        const double to = static_cast<double>(timeTo);
        // The searches are needed only when the axis reaches beyond the span on at least one side.
        if (from > t0 || tN > to) {
            unsigned long iMin = 0;
            unsigned long iMax = 0;
            fwkVariant key(fwkTYPE_FLOAT64, &from);
            // Direction 0 looks for the first time at or after the start, direction 1 below for
            // the last at or before the end. On the axis 0, 10, 20, 30 the span 5 to 25 gives rows
            // 1 and 2, so two rows are kept.
            rc = times.seekStrictlyMonotonic(&key, 0, &iMin);
            if (rc != fwkOK) {
                FWK_LOG("Unable to get min index");
                return rc;
            }
            fwkVariant keyTo(fwkTYPE_FLOAT64, &to);
            rc = times.seekStrictlyMonotonic(&keyTo, 1, &iMax);
            if (rc != fwkOK) {
                FWK_LOG("Unable to get max index");
                return rc;
            }
            // A span between two neighbouring times (or reversed) keeps nothing.
            const unsigned long keep = iMax >= iMin ? iMax - iMin + 1 : 0;
            if (keep != n) {
                // All three columns are cut by the same first row and count, which keeps each
                // sample aligned with its time and distance.
                rc = sliceRows(&times, iMin, keep);
                if (rc == fwkOK) {
                    rc = sliceRows(&values, iMin, keep);
                }
                if (rc == fwkOK) {
                    rc = sliceRows(&distances, iMin, keep);
                }
                if (rc != fwkOK) {
                    FWK_LOG("Unable to get min index");
                    return rc;
                }
            }
        }

        // Ranges.
        if (times.length() == 0) {
            empty();
        } else {
            if (castToFloat) {
                rc = minMax(&values, &valueMin, &valueMax);
                if (rc != fwkOK) {
                    FWK_LOG("Unable to get values min/max");
                    return rc;
                }
            }
            // A rising (or flat) even axis has its extremes at its ends.
            const double* axisKept = static_cast<const double*>(times.get(0, 0));
            const unsigned long last = times.length() - 1;
            // Anything but a rising or flat axis, including one with NaN at an end, is scanned in
            // full instead.
            if (axisKept[0] <= axisKept[last]) {
                rc = timeMin.redef(fwkTYPE_FLOAT64, &axisKept[0], 1, 1);
                if (rc == fwkOK) {
                    rc = timeMax.redef(fwkTYPE_FLOAT64, &axisKept[last], 1, 1);
                }
            } else {
                rc = minMax(&times, &timeMin, &timeMax);
            }
            if (rc == fwkOK) {
                // When the distance channel is missing, every row holds the same filler, so both
                // extremes come out as NO_SAMPLE_VALUE.
                rc = minMax(&distances, &distanceMin, &distanceMax);
            }
            if (rc != fwkOK) {
                FWK_LOG("Unable to get time min/max");
                return rc;
            }
        }

        // Conversion coefficients.
        fwkArchiveChannelImpl* channel = source->getChannel(getPath(), 0, static_cast<int>(archiveIndex));
        if (channel == nullptr) {
            FWK_LOG("Unable to get channel item");
            return fwkE_INNER;
        }
        const fwkVariant* coefficients = channel->getPolynomial();
        rc = polynomial.redef(fwkTYPE_FLOAT64, fwkArchiveChannelImpl::POLYNOMIAL_GRADE, 1);
        if (rc == fwkOK &&
            (coefficients == nullptr || coefficients->length() < fwkArchiveChannelImpl::POLYNOMIAL_GRADE)) {
            rc = fwkE_INNER;
        }
        // The test of rc in the loop condition also guards the pointer: with no coefficients rc is
        // already an error and the body does not run.
        for (unsigned long i = 0; rc == fwkOK && i < fwkArchiveChannelImpl::POLYNOMIAL_GRADE; ++i) {
            rc = polynomial.setAs<double>(coefficients->getAs<double>(i, 0), i, 0);
        }
        if (rc != fwkOK) {
            FWK_LOG("Unable to get Conversion values");
            return rc;
        }
        return fwkOK;
    }();
    // Runs after a failure too, since the arrays may have been replaced part-way and the old
    // pointers could be stale.
    cachePointers();
    return code;
}

unsigned long fwkArchiveQueryDataImpl::getLength() const
{
    return count;
}

// Evaluates c0 + c1*x + ... + c6*x^6. With c0 = 1, c1 = 2, c2 = 3 and the rest 0, x = 2 gives 1 +
// 4 + 12 = 17. A polynomial of zeros gives 0, whereas a missing polynomial returns x itself.
double fwkArchiveQueryDataImpl::convertToEng(double x) const
{
    if (!hasPolynomial) {
        return x;
    }
    // x^0 is 1 and x^1 is x for every x, as std::pow gives them; the higher
    // powers go through std::pow.
    double sum = 0.0;
    // Zero coefficients are skipped, which keeps an infinite x from turning a missing term into
    // NaN. The negated test still adds a NaN coefficient, so that one shows in the sum.
    if (!(coeffs[0] == 0.0)) {
        sum += coeffs[0];
    }
    if (!(coeffs[1] == 0.0)) {
        sum += coeffs[1] * x;
    }
    for (int i = 2; i < 7; ++i) {
        if (!(coeffs[i] == 0.0)) {
            sum += coeffs[i] * std::pow(x, static_cast<double>(i));
        }
    }
    return sum;
}

// Reads the first column of the row. An index out of range returns NO_SAMPLE_VALUE without
// conversion, also when raw is 0.
double fwkArchiveQueryDataImpl::getSampleAt(unsigned long idx, signed char raw) const
{
    if (idx >= count) {
        FWK_LOG("Index idx exceeds query length");
        return NO_SAMPLE_VALUE;
    }
    const double x = valuePtr != nullptr ? valuePtr[idx * valueStride] : values.getAs<double>(idx, 0);
    return raw ? x : convertToEng(x);
}

double fwkArchiveQueryDataImpl::getTimeAt(unsigned long idx) const
{
    if (idx >= count) {
        FWK_LOG("Index idx exceeds query length");
        return NO_SAMPLE_VALUE;
    }
    // Needs no null test: an index below count implies that cachePointers() has set the pointer.
    return timePtr[idx];
}

// NO_SAMPLE_VALUE may mean an index out of range or a row without a distance; the return value
// alone does not tell them apart.
double fwkArchiveQueryDataImpl::getDistAt(unsigned long idx) const
{
    if (idx >= count) {
        FWK_LOG("Index idx exceeds query length");
        return NO_SAMPLE_VALUE;
    }
    return distPtr[idx];
}

// Finds the row for a time on the levelled axis by bisection and writes idx only when it returns
// true. On the axis 10, 20, 30 the time 24 gives row 1 with direction set and row 2 without.
bool fwkArchiveQueryDataImpl::seekTime(double t, signed char direction, unsigned long* idx) const
{
    // A NaN time orders against no sample: the search finds nothing.
    if (count == 0 || std::isnan(t)) {
        return false;
    }
    // The strict search over the cached axis: an equal time gives its index,
    // else the last before (direction set) or the first after; clamped.
    unsigned long found;
    // Times at or beyond an end are clamped whatever the direction: on the axis 10, 20, 30 the
    // time 5 gives row 0 and 35 gives row 2. This also establishes the strict bounds that the
    // bisection starts from.
    if (!(t > timePtr[0])) {
        found = 0;
    } else if (!(t < timePtr[count - 1])) {
        found = count - 1;
    } else {
        unsigned long lo = 0;         // timePtr[lo] < t
        unsigned long hi = count - 1; // timePtr[hi] > t unless equal
        // count is no valid row and so stands for no exact hit yet.
        found = count;
        // Each turn narrows the gap while t stays between the two rows; the loop ends on an equal
        // time or when lo and hi are neighbours.
        while (hi - lo > 1) {
            const unsigned long mid = lo + (hi - lo) / 2;
            if (timePtr[mid] < t) {
                lo = mid;
            } else if (timePtr[mid] > t) {
                hi = mid;
            } else {
                found = mid;
                break;
            }
        }
        if (found == count) {
            found = timePtr[hi] == t ? hi : (direction ? lo : hi);
        }
    }
    *idx = found;
    return true;
}

// Unlike seekTime(), this searches the distance variant itself instead of a cached pointer, and
// any failure of that search is reported as nothing found.
bool fwkArchiveQueryDataImpl::seekDist(double d, signed char direction, unsigned long* idx) const
{
    if (count == 0) {
        return false;
    }
    fwkVariant key(fwkTYPE_FLOAT64, &d);
    return distances.seekMonotonic(&key, direction, idx) == fwkOK;
}

namespace {

// The row `seek` finds, reported through `idx` and read by `read`;
// NO_SAMPLE_VALUE (and `idx` untouched) when there is none.
template <class Seek, class Read> double readAtSeek(Seek seek, unsigned long* idx, Read read)
{
    // The search writes to a local index, which is what leaves the caller's idx alone on failure.
    // A caller not interested in the row may pass null.
    unsigned long i = 0;
    if (!seek(&i)) {
        return NO_SAMPLE_VALUE;
    }
    if (idx != nullptr) {
        *idx = i;
    }
    return read(i);
}

} // namespace

// Direction only steers the search, and raw only the read-out. The row comes from the same result
// that is then read, so it lies below count.
double fwkArchiveQueryDataImpl::getSampleAtTime(double t, unsigned long* idx, signed char raw,
                                                signed char direction) const
{
    return readAtSeek([&](unsigned long* i) { return seekTime(t, direction, i); }, idx,
                      [&](unsigned long i) { return getSampleAt(i, raw); });
}

double fwkArchiveQueryDataImpl::getDistAtTime(double t, unsigned long* idx, signed char direction) const
{
    return readAtSeek([&](unsigned long* i) { return seekTime(t, direction, i); }, idx,
                      [&](unsigned long i) { return getDistAt(i); });
}

double fwkArchiveQueryDataImpl::getSampleAtDist(double d, unsigned long* idx, signed char raw,
                                                signed char direction) const
{
    return readAtSeek([&](unsigned long* i) { return seekDist(d, direction, i); }, idx,
                      [&](unsigned long i) { return getSampleAt(i, raw); });
}

double fwkArchiveQueryDataImpl::getTimeAtDist(double d, unsigned long* idx, signed char direction) const
{
    return readAtSeek([&](unsigned long* i) { return seekDist(d, direction, i); }, idx,
                      [&](unsigned long i) { return getTimeAt(i); });
}

namespace {
_fwkCODE writeRange(const fwkVariant* lo, const fwkVariant* hi, unsigned long rows, double* min, double* max)
{
    if (min == nullptr || max == nullptr) {
        FWK_LOG(min == nullptr ? "Parameter <min> is null" : "Parameter <max> is null");
        return fwkE_NULL_PARAM;
    }
    // Having no range is not an error: the code is fwkOK and both outputs hold NO_SAMPLE_VALUE.
    if (rows == 0 || lo->length() == 0 || hi->length() == 0) {
        *min = NO_SAMPLE_VALUE;
        *max = NO_SAMPLE_VALUE;
        return fwkOK;
    }
    *min = lo->getAs<double>(0, 0);
    *max = hi->getAs<double>(0, 0);
    return fwkOK;
}
} // namespace

_fwkCODE fwkArchiveQueryDataImpl::getSampleRange(double* min, double* max, signed char raw) const
{
    // Extremes exist only for cast values, so an uncast result is passed on as having no rows.
    const unsigned long rows = castToFloat ? count : 0;
    const _fwkCODE code = writeRange(&valueMin, &valueMax, rows, min, max);
    // No range is told by the result, not by the values: a sample may hold
    // the no-sample value itself.
    if (code != fwkOK || raw || rows == 0 || valueMin.length() == 0 || valueMax.length() == 0) {
        return code;
    }
    // Both ends are converted and then put in order, because a falling conversion swaps them: with
    // c1 = -2 and the other coefficients 0, the range 1 to 3 becomes -2 and -6 and is returned as
    // -6 to -2.
    const double a = convertToEng(*min);
    const double b = convertToEng(*max);
    *min = a <= b ? a : b;
    *max = a <= b ? b : a;
    return fwkOK;
}

_fwkCODE fwkArchiveQueryDataImpl::getTimeRange(double* min, double* max) const
{
    return writeRange(&timeMin, &timeMax, count, min, max);
}

_fwkCODE fwkArchiveQueryDataImpl::getDistanceRange(double* min, double* max) const
{
    return writeRange(&distanceMin, &distanceMax, count, min, max);
}

// Hands out the row as stored, with no conversion to engineering values. An index beyond the
// stored rows is left to values.get(), whose code is returned.
_fwkCODE fwkArchiveQueryDataImpl::getSampleAt(unsigned long idx, fwkVariant* sample) const
{
    if (sample == nullptr) {
        FWK_LOG("Parameter <sample> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (idx >= count && idx < values.length()) {
        // A row of a read that failed part-way, hidden from every read-out.
        FWK_LOG("Index idx exceeds query length");
        return fwkE_RANGE;
    }
    return values.get(sample, idx, 1);
}

_fwkCODE fwkArchiveQueryDataImpl::getSampleAtTime(double t, unsigned long* idx, fwkVariant* sample,
                                                  signed char direction) const
{
    // Here idx is required, unlike in the overload returning a double, because the row is read
    // back through it.
    if (idx == nullptr || sample == nullptr) {
        return fwkE_NULL_PARAM;
    }
    if (!seekTime(t, direction, idx)) {
        FWK_LOG("Query result is empty");
        return fwkE_NOT_FOUND;
    }
    return getSampleAt(*idx, sample);
}

_fwkCODE fwkArchiveQueryDataImpl::getSampleAtDist(double d, unsigned long* idx, fwkVariant* sample,
                                                  signed char direction) const
{
    if (idx == nullptr) {
        FWK_LOG("Parameter <idx> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (sample == nullptr) {
        FWK_LOG("Parameter <sample> is NULL");
        return fwkE_NULL_PARAM;
    }
    // An empty result and a failed search both end here as fwkE_NOT_FOUND.
    if (!seekDist(d, direction, idx)) {
        FWK_LOG("Query result is empty");
        return fwkE_NOT_FOUND;
    }
    return getSampleAt(*idx, sample);
}

// ===========================================================================
// fwkArchiveQueryManagerImpl
// ===========================================================================

fwkArchiveQueryManagerImpl::fwkArchiveQueryManagerImpl(fwkWorkspaceManagerImpl* manager) : owner(manager)
{
}

fwkArchiveQueryManagerImpl::~fwkArchiveQueryManagerImpl()
{
    clean();
    results.clear();
}

// The manager owns the results that getData() and query() allocate, and this frees them all. The
// list is emptied only after the loop, so the indexes stay valid while deleting.
_fwkCODE fwkArchiveQueryManagerImpl::clean()
{
    for (int i = 0; i < results.count(); ++i) {
        delete results.at(i);
    }
    results.clear();
    return fwkOK;
}

// A linear search by parameters. New results are created only after this search fails, so at most
// one result exists for a set of parameters. The pointer returned stays owned by the manager.
fwkArchiveQueryDataImpl* fwkArchiveQueryManagerImpl::seek(const fwkArchiveQueryImpl* query) const
{
    if (query == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return nullptr;
    }
    for (int i = 0; i < results.count(); ++i) {
        fwkArchiveQueryDataImpl* result = results.at(i);
        if (result->compare(query) == 0) {
            return result;
        }
    }
    return nullptr;
}

// Works by identity, so it also succeeds when the request's parameters no longer match the result.
// It deletes the result once no request is left; callers must not touch it afterwards.
void fwkArchiveQueryManagerImpl::detachFrom(fwkArchiveQueryImpl* query, fwkArchiveQueryDataImpl* result)
{
    result->queries.remove(query, 1);
    if (query->queryData == result) {
        query->queryData = nullptr;
    }
    if (result->queries.count() == 0) {
        // Taken off the list before it is deleted, so that no later search can compare against
        // freed memory.
        results.remove(result, 0);
        delete result;
    }
}

// Frees a result regardless of how many requests still share it. Each of them is first cleared of
// its pointer, so its next getData() looks the data up anew.
void fwkArchiveQueryManagerImpl::destroyResult(fwkArchiveQueryDataImpl* result)
{
    for (int i = 0; i < result->queries.count(); ++i) {
        fwkArchiveQueryImpl* query = const_cast<fwkArchiveQueryImpl*>(result->queries.at(i));
        if (query->queryData == result) {
            query->queryData = nullptr;
        }
    }
    results.remove(result, 0);
    delete result;
}

// Gives the request its shared result: an existing one with equal parameters is joined, otherwise
// a new one is created and read. On success the request is listed by the result and points at both
// result and manager, which is what detach() needs later.
_fwkCODE fwkArchiveQueryManagerImpl::getData(fwkArchiveQueryImpl* query, signed char refresh)
{
    if (query == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return fwkE_NULL_ARG;
    }
    // The whole span is looked up on each call. If a channel held 100 to 500 and now ends at 600,
    // timeTo changes, the result for the former span no longer matches, and a new one is made or
    // joined.
    if (query->rangeMode == fwkArchiveQueryImpl::RANGE_WHOLE) {
        fwkArchiveChannelImpl* channel =
            owner != nullptr ? owner->getChannel(query->getPath(), 0, static_cast<int>(query->archiveIndex))
                             : nullptr;
        fwkArchiveTimeDimImpl* dim = channel != nullptr ? channel->getDimension() : nullptr;
        if (dim == nullptr) {
            FWK_LOG("Unable to retrieve channel owner (LOCAL)");
            return fwkE_INNER;
        }
        const unsigned long slots = dim->getLength();
        // An empty dimension yields the span 0 to 0; the test also keeps slots - 1 from wrapping.
        const unsigned int from = slots != 0 ? dim->getTimestamp(0) : 0;
        const unsigned int to = slots != 0 ? dim->getTimestamp(slots - 1) : 0;
        if (from != query->timeFrom || to != query->timeTo) {
            // The span changes: leave the result made for the former one.
            fwkArchiveQueryDataImpl* former = query->queryData;
            // The list is asked before former is dereferenced, so a pointer to a result that is no
            // longer held is not followed.
            if (former != nullptr && results.contains(former) && former->queries.contains(query)) {
                detachFrom(query, former);
            }
            query->queryData = nullptr;
            query->timeFrom = from;
            query->timeTo = to;
        }
    }

    // The search has to come after the span is settled, since both times take part in compare().
    fwkArchiveQueryDataImpl* result = seek(query);
    // A request never stays listed by a result other than the one it gets.
    fwkArchiveQueryDataImpl* former = query->queryData;
    if (former != nullptr && former != result && results.contains(former) &&
        former->queries.contains(query)) {
        detachFrom(query, former);
    }
    query->queryData = result;

    if (result != nullptr) {
        // Only a request that is already listed looks at refresh. One that joins an existing
        // result below takes the data as it was last read.
        if (result->queries.contains(query)) {
            query->queryManager = this;
            if (!refresh) {
                return fwkOK;
            }
            // Reads in place for all requests that share this result. If it fails, the request
            // stays listed and the error is returned.
            const _fwkCODE code = result->query();
            if (code != fwkOK) {
                FWK_LOG("Unable to query");
            }
            return code;
        }
        const _fwkCODE code = result->queries.add(query, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to add query to list");
            query->queryData = nullptr;
            return code;
        }
        query->queryManager = this;
        return fwkOK;
    }

    result = new fwkArchiveQueryDataImpl(this, query);
    query->queryData = result;
    // Until results.add() succeeds nothing else refers to the new object, so each failure up to
    // there deletes it directly.
    _fwkCODE code = result->queries.add(query, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to add query");
        delete result;
        query->queryData = nullptr;
        return code;
    }
    code = results.add(result, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to add query data");
        delete result;
        query->queryData = nullptr;
        return code;
    }
    // A result whose first read fails is taken back completely; left in the list, it would be
    // joined by the next equal request without being read again.
    code = result->query();
    if (code != fwkOK) {
        FWK_LOG("Unable to query");
        results.remove(result, 0);
        delete result;
        query->queryData = nullptr;
        return code;
    }
    query->queryManager = this;
    return fwkOK;
}

// Finds the result by parameters, so it must be called while the request still has the settings it
// was listed with. If the last request leaves, the result is freed.
_fwkCODE fwkArchiveQueryManagerImpl::remove(const fwkArchiveQueryImpl* query)
{
    if (query == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return fwkE_NULL_ARG;
    }
    _fwkCODE code = fwkOK;
    for (int i = 0; i < results.count(); ++i) {
        fwkArchiveQueryDataImpl* result = results.at(i);
        // Set inside the loop: an empty list returns fwkOK, while a list without a match returns
        // fwkE_NOT_FOUND.
        code = fwkE_NOT_FOUND;
        if (result->compare(query) != 0) {
            continue;
        }
        // The parameters match but this very request is not listed; another request with equal
        // settings owns the entry.
        if (result->queries.remove(query, 1) != fwkOK) {
            FWK_LOG("Unable to remove item");
            return fwkE_NOT_ADDED;
        }
        // The request no longer points at a result that may be freed below.
        fwkArchiveQueryImpl* request = const_cast<fwkArchiveQueryImpl*>(query);
        if (request->queryData == result) {
            request->queryData = nullptr;
        }
        // Others still share the result, so it stays in the list.
        if (result->queries.count() != 0) {
            return fwkOK;
        }
        code = results.remove(result, 0);
        delete result;
        // Returning at once matters, because the list has just changed under the loop index.
        return code;
    }
    return code;
}

// Reads every result again with the parameters it was made with; a whole-range result keeps its
// former span, and getData() is the step that moves a request to a new one. Codes of single reads
// are dropped, so one failure does not stop the others.
_fwkCODE fwkArchiveQueryManagerImpl::refreshData()
{
    for (int i = 0; i < results.count(); ++i) {
        results.at(i)->query();
    }
    return fwkOK;
}

// Hands out pointers to the result's own columns instead of copies. They belong to the result: a
// later read changes them in place, and they end when the last request leaves it.
_fwkCODE fwkArchiveQueryManagerImpl::query(fwkArchiveQueryImpl* query, const fwkVariant** values,
                                           const fwkVariant** timestamps, const fwkVariant** distances)
{
    if (query == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return fwkE_NULL_ARG;
    }
    if (values == nullptr) {
        FWK_LOG("Parameter <values> is null");
        return fwkE_NULL_ARG;
    }
    fwkArchiveQueryDataImpl* result = seek(query);
    // Listed requests always point at their result, so that every setter and
    // remove can take them off it.
    fwkArchiveQueryDataImpl* former = query->queryData;
    if (former != nullptr && former != result && results.contains(former) &&
        former->queries.contains(query)) {
        // This may delete the former result, and with it the columns an earlier call handed out
        // for this request.
        detachFrom(query, former);
    }
    _fwkCODE code = fwkOK;
    if (result != nullptr) {
        if (!result->queries.contains(query)) {
            code = result->queries.add(query, 1);
            if (code != fwkOK) {
                FWK_LOG("Unable to add query to list");
            }
        }
    } else {
        result = new fwkArchiveQueryDataImpl(this, query);
        code = result->queries.add(query, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to add query");
            delete result;
            return code;
        }
        code = results.add(result, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to add query data");
            delete result;
            return code;
        }
        // Unlike getData(), a failed first read keeps the result listed; the caller receives the
        // error together with pointers to its columns.
        code = result->query();
        if (code != fwkOK) {
            FWK_LOG("Unable to query");
        }
    }
    // When adding to an existing result failed, the request is not listed and must not point at
    // it, though the columns are still handed out below.
    if (result->queries.contains(query)) {
        query->queryData = result;
        query->queryManager = this;
    }
    *values = &result->values;
    // Time stamps and distances are optional; only values is required.
    if (timestamps != nullptr) {
        *timestamps = &result->times;
    }
    if (distances != nullptr) {
        *distances = &result->distances;
    }
    return code;
}

// Frees the results of one archive and clears the requests that used them; results of other
// archives stay.
_fwkCODE fwkArchiveQueryManagerImpl::dropArchive(unsigned int archiveIndex)
{
    // Runs backwards because destroyResult() removes the entry at i. If entries 1 and 2 of three
    // both match, 2 goes first and 1 keeps its place; a forward loop would step over the one that
    // moves up.
    for (int i = results.count() - 1; i >= 0; --i) {
        fwkArchiveQueryDataImpl* result = results.at(i);
        if (result->archiveIndex == archiveIndex) {
            destroyResult(result);
        }
    }
    return fwkOK;
}
