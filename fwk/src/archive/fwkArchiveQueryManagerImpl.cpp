// The query engine: requests, shared results and their cache.
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkSortedSearch.h"
#include "fwkTypeVisit.h"
#include "fwkVariant_convert.h"
#include "fwkWorkspaceManagerImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

_fwkCODE fwkArchiveQueryImpl::detach()
{
    fwkArchiveQueryDataImpl* result = queryData;
    if (result == nullptr) {
        return fwkOK;
    }
    _fwkCODE code = fwkOK;
    if (queryManager != nullptr && result->queries.contains(this)) {
        code = queryManager->remove(this);
        // The result is found by the parameters; should they no longer match,
        // leave it by identity so that it never keeps a pointer to us.
        if (code != fwkOK && queryManager->results.contains(result) && result->queries.contains(this)) {
            queryManager->detachFrom(this, result);
        }
    }
    queryData = nullptr;
    return code;
}

_fwkCODE fwkArchiveQueryImpl::setArchiveIndex(unsigned int index)
{
    if (index == archiveIndex) {
        return fwkOK;
    }
    const _fwkCODE code = detach();
    archiveIndex = index;
    return code;
}

_fwkCODE fwkArchiveQueryImpl::setTimeRangeWhole()
{
    if (rangeMode == RANGE_WHOLE) {
        return fwkOK;
    }
    const _fwkCODE code = detach();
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
    roundCentre = (from + to) >> 1;
    roundWidth = (to - from) >> 1;
    return code;
}

_fwkCODE fwkArchiveQueryImpl::setTimeRound(unsigned int centre, unsigned int width)
{
    if (centre == roundCentre && width == roundWidth && rangeMode == RANGE_ROUND) {
        return fwkOK;
    }
    const _fwkCODE code = detach();
    roundCentre = centre;
    roundWidth = width;
    rangeMode = RANGE_ROUND;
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
    return setDensity(interpolation, n, roundStride);
}

_fwkCODE fwkArchiveQueryImpl::setCastToFloat(signed char cast)
{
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
    return static_cast<int>(static_cast<int32_t>(a - b));
}
} // namespace

int fwkArchiveQueryImpl::compare(const fwkArchiveQueryImpl* other) const
{
    if (other == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return -1;
    }
    const char* a = getPath();
    const char* b = other->getPath();
    int d = std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
    if (d != 0) {
        return d;
    }
    if ((d = diff32(archiveIndex, other->archiveIndex)) != 0) {
        return d;
    }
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
    : fwkArchiveQueryImpl(first->getPath(), first->archiveIndex), axisStart(0.0), axisStep(0.0), axisFirst(0),
      count(0), valueF64(nullptr), valueF32(nullptr), valueBytes(nullptr), loadValue(nullptr),
      valueRowBytes(0), valueItemBytes(0), distU32(nullptr), distF64(nullptr),
      valueStride(1), coeffs{0, 0, 0, 0, 0, 0, 0}, hasPolynomial(false)
{
    rangeMode = first->rangeMode;
    roundCentre = first->roundCentre;
    roundWidth = first->roundWidth;
    timeFrom = first->timeFrom;
    timeTo = first->timeTo;
    interpolation = first->interpolation;
    density = first->density;
    roundStride = first->roundStride;
    castToFloat = first->castToFloat;
    queryManager = manager;
}

fwkArchiveQueryDataImpl::~fwkArchiveQueryDataImpl() = default;

void fwkArchiveQueryDataImpl::empty()
{
    const fwkTYPE valueType = values.type() != fwkTYPE_UNDEF ? values.type() : fwkTYPE_FLOAT64;
    const unsigned long depth = values.depth() != 0 ? values.depth() : 1;
    // The buffers go back: an empty result keeps nothing of the read.
    values.clear();
    values.redef(valueType, 0, depth);
    distances.clear();
    distances.redef(fwkTYPE_UINT32, 0, 1);
    valueColumn.clear();
    timeColumn.clear();
    distanceColumn.clear();
    valueMin.clean();
    valueMax.clean();
    timeMin.clean();
    timeMax.clean();
    distanceMin.clean();
    distanceMax.clean();
}

namespace {
// An item of T at `p` as float64, by the conversion of fwkVariant's typed
// accessors and cast.
template <typename T> double loadAsDouble(const unsigned char* p)
{
    return fwkVariantConvert::convert<double>(fwkVariantConvert::load<T>(p));
}

double loadNothing(const unsigned char*)
{
    return 0.0;
}

double (*itemLoader(fwkTYPE type))(const unsigned char*)
{
    return fwkVisitType(type, [](auto tag) -> double (*)(const unsigned char*) {
        if constexpr (fwkHasItems<decltype(tag)>) {
            return &loadAsDouble<fwkItemOf<decltype(tag)>>;
        } else {
            return &loadNothing;
        }
    });
}
} // namespace

void fwkArchiveQueryDataImpl::cachePointers()
{
    count = values.length();
    if ((distances.length() != 0 && distances.length() != count) || values.depth() == 0) {
        // Arrays of unequal length (a failed read part-way): nothing is read out.
        count = 0;
    }
    const bool hasDistances = count != 0 && distances.length() == count;
    distU32 = hasDistances && distances.type() == fwkTYPE_UINT32
                  ? static_cast<const uint32_t*>(distances.get(0, 0))
                  : nullptr;
    distF64 = hasDistances && distances.type() == fwkTYPE_FLOAT64
                  ? static_cast<const double*>(distances.get(0, 0))
                  : nullptr;
    const fwkTYPE valueType = values.type();
    const void* items = count != 0 ? values.get(0, 0) : nullptr;
    valueF64 = valueType == fwkTYPE_FLOAT64 ? static_cast<const double*>(items) : nullptr;
    valueF32 = valueType == fwkTYPE_FLOAT32 ? static_cast<const float*>(items) : nullptr;
    valueBytes = static_cast<const unsigned char*>(items);
    loadValue = itemLoader(valueType);
    valueStride = values.depth();
    valueItemBytes = values.itemSize();
    valueRowBytes = valueStride * valueItemBytes;
    hasPolynomial = polynomial.length() == fwkArchiveChannelImpl::POLYNOMIAL_GRADE &&
                    polynomial.type() == fwkTYPE_FLOAT64;
    for (unsigned long i = 0; i < 7; ++i) {
        coeffs[i] = hasPolynomial ? polynomial.getAs<double>(i, 0) : 0.0;
    }
}

namespace {
// Rows handed to float64Extremes at a time (a multiple of 4).
constexpr unsigned long kExtremesPiece = 1024;

// The extremes of n float64 rows (n > 0) as fwkVariant::getMinMax finds them
// (a later row replaces the running extreme unless it is strictly beyond it,
// so ties and NaN take the later row). `rows(first, count, scratch)` gives the
// rows from `first` (at most kExtremesPiece), in place or written to `scratch`.
template <class Rows> void float64Extremes(unsigned long n, Rows rows, double* min, double* max)
{
    double scratch[kExtremesPiece];
    const double x0 = rows(0, 1, scratch)[0];
    // Without NaN the rule is a plain minimum and maximum (a tie keeps an
    // equal value; only the sign of a zero may differ), taken over independent
    // lanes instead of a chain of dependent compares. A NaN anywhere takes the
    // row-by-row rule.
    double mn = x0;
    double mx = x0;
    bool nan = false;
#if defined(__SSE2__)
    // min_pd(a, m) is a < m ? a : m, the scalar rule below, two rows at a time.
    __m128d mnA = _mm_set1_pd(x0);
    __m128d mnB = mnA;
    __m128d mxA = mnA;
    __m128d mxB = mnA;
    __m128d unordered = _mm_setzero_pd();
#endif
    for (unsigned long base = 0; base < n; base += kExtremesPiece) {
        const unsigned long m = std::min(kExtremesPiece, n - base);
        const double* x = rows(base, m, scratch);
        unsigned long i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= m; i += 4) {
            const __m128d a = _mm_loadu_pd(x + i);
            const __m128d b = _mm_loadu_pd(x + i + 2);
            unordered = _mm_or_pd(unordered, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
            mnA = _mm_min_pd(a, mnA);
            mnB = _mm_min_pd(b, mnB);
            mxA = _mm_max_pd(a, mxA);
            mxB = _mm_max_pd(b, mxB);
        }
        if (base + m == n) {
            // Only the last piece has rows left over for the scalar rule.
            double lanes[4];
            _mm_storeu_pd(lanes, _mm_min_pd(mnA, mnB));
            mn = std::min(lanes[0], lanes[1]);
            _mm_storeu_pd(lanes + 2, _mm_max_pd(mxA, mxB));
            mx = std::max(lanes[2], lanes[3]);
            nan = _mm_movemask_pd(unordered) != 0;
        }
#endif
        for (; i < m; ++i) {
            nan = nan || x[i] != x[i];
            mn = x[i] < mn ? x[i] : mn;
            mx = x[i] > mx ? x[i] : mx;
        }
    }
    if (nan) {
        mn = x0;
        mx = x0;
        for (unsigned long base = 0; base < n; base += kExtremesPiece) {
            const unsigned long m = std::min(kExtremesPiece, n - base);
            const double* x = rows(base, m, scratch);
            for (unsigned long j = base == 0 ? 1 : 0; j < m; ++j) {
                if (!(x[j] > mn)) {
                    mn = x[j];
                }
                if (!(mx > x[j])) {
                    mx = x[j];
                }
            }
        }
    }
    *min = mn;
    *max = mx;
}

_fwkCODE writeFloat64Extremes(double mn, double mx, fwkVariant* lo, fwkVariant* hi)
{
    _fwkCODE code = lo->redef(fwkTYPE_FLOAT64, &mn, 1, 1);
    if (code == fwkOK) {
        code = hi->redef(fwkTYPE_FLOAT64, &mx, 1, 1);
    }
    return code;
}

// The extremes of a variant into one-row variants of its type and depth, as
// fwkVariant::getMinMax finds them. A float64 or uint32 column goes straight
// over its array; anything else through getMinMax.
_fwkCODE minMax(const fwkVariant* v, fwkVariant* lo, fwkVariant* hi)
{
    const unsigned long n = v->length();
    if (v->type() == fwkTYPE_UINT32 && v->depth() == 1 && n != 0) {
        // Integers: the rule is a plain minimum and maximum.
        const uint32_t* u = static_cast<const uint32_t*>(v->get(0, 0));
        uint32_t uMin = u[0];
        uint32_t uMax = u[0];
        for (unsigned long i = 1; i < n; ++i) {
            uMin = std::min(uMin, u[i]);
            uMax = std::max(uMax, u[i]);
        }
        _fwkCODE code = lo->redef(fwkTYPE_UINT32, &uMin, 1, 1);
        if (code == fwkOK) {
            code = hi->redef(fwkTYPE_UINT32, &uMax, 1, 1);
        }
        return code;
    }
    if (v->type() != fwkTYPE_FLOAT64 || v->depth() != 1 || n == 0) {
        return v->getMinMax(lo, hi, 0);
    }
    const double* x = static_cast<const double*>(v->get(0, 0));
    double mn = 0.0;
    double mx = 0.0;
    float64Extremes(
        n, [x](unsigned long first, unsigned long, double*) { return x + first; }, &mn, &mx);
    return writeFloat64Extremes(mn, mx, lo, hi);
}

// minMax of the variant cast to float64, without the cast column: a single
// item a row is converted a piece at a time.
_fwkCODE minMaxAsFloat64(const fwkVariant* v, fwkVariant* lo, fwkVariant* hi)
{
    const unsigned long n = v->length();
    if (v->type() == fwkTYPE_FLOAT64 || v->depth() != 1 || n == 0 || v->itemSize() == 0) {
        fwkVariant cast;
        const fwkVariant* column = v;
        if (v->type() != fwkTYPE_FLOAT64) {
            const _fwkCODE code = v->cast(fwkTYPE_FLOAT64, &cast);
            if (code != fwkOK) {
                return code;
            }
            column = &cast;
        }
        return minMax(column, lo, hi);
    }
    const unsigned char* items = static_cast<const unsigned char*>(v->get(0, 0));
    const unsigned long size = v->itemSize();
    double (*load)(const unsigned char*) = itemLoader(v->type());
    double mn = 0.0;
    double mx = 0.0;
    float64Extremes(
        n,
        [=](unsigned long first, unsigned long count, double* scratch) {
            for (unsigned long k = 0; k < count; ++k) {
                scratch[k] = load(items + (first + k) * size);
            }
            return static_cast<const double*>(scratch);
        },
        &mn, &mx);
    return writeFloat64Extremes(mn, mx, lo, hi);
}

// Drops the first `first` rows and keeps `keep` rows. Keeping at most three
// quarters of the rows, the kept rows move to a buffer of their size and the
// read's buffer goes back; else they move up in place.
_fwkCODE sliceRows(fwkVariant* v, unsigned long first, unsigned long keep)
{
    if (keep == 0) {
        return v->redef(v->type(), 0, v->depth() != 0 ? v->depth() : 1);
    }
    if (keep <= v->length() / 4 * 3) {
        fwkVariant kept;
        const _fwkCODE code = v->get(&kept, first, keep);
        if (code == fwkOK) {
            v->swap(kept);
        }
        return code;
    }
    if (first > 0) {
        const _fwkCODE code = v->lmove(first, 0);
        if (code != fwkOK) {
            return code;
        }
    }
    return v->redim(keep, v->depth());
}
} // namespace

_fwkCODE fwkArchiveQueryDataImpl::query()
{
    const _fwkCODE code = [this]() -> _fwkCODE {
        fwkArchiveQuerySource* source = queryManager != nullptr ? queryManager->getOwner() : nullptr;
        if (source == nullptr) {
            FWK_LOG("Unable to query data");
            return fwkE_STATE;
        }
        // Read into the manager's buffers so that a failed read leaves the
        // result as it was.
        valueColumn.clear();
        timeColumn.clear();
        distanceColumn.clear();
        fwkArchiveQueryManagerImpl::ReadBuffers* read = queryManager->readBuffers();
        fwkVariant& v = read->values;
        fwkVariant& t = read->times;
        fwkVariant& d = read->distances;
        // Emptied first: a read without distances must not find the last one's.
        for (fwkVariant* column : {&v, &t, &d}) {
            if (column->length() != 0) {
                column->redim(0, column->depth());
            }
        }
        _fwkCODE rc = source->queryChannel(static_cast<int>(archiveIndex), getPath(), timeFrom, timeTo,
                                           density, &v, &t, &d, interpolation, roundStride);
        if (rc != fwkOK) {
            FWK_LOG("Unable to query data");
            return rc;
        }
        const unsigned long n = t.length();
        if (n == 0 || v.length() != n) {
            // Nothing read: the result holds no sample rather than stale ones.
            empty();
            return fwkOK;
        }
        // The read becomes the result, in its type even when the request
        // casts (converted on read-out); the former values are the next
        // read's buffer.
        values.swap(v);
        // Only the first and the last time stamp are used: the axis replaces
        // the others.
        const double t0 = t.getAs<double>(0, 0);
        const double tN = t.getAs<double>(n - 1, 0);
        if (d.length() == n && d.type() != fwkTYPE_UINT32 && d.type() != fwkTYPE_FLOAT64) {
            rc = d.cast(fwkTYPE_FLOAT64, &distances);
        } else if (d.length() == n) {
            // The read becomes the result, as the values.
            distances.swap(d);
        } else {
            // No distance channel: no column, every distance is missing.
            rc = distances.clear();
        }
        if (rc != fwkOK) {
            FWK_LOG("Unable to cast distances");
            return rc;
        }

        // Even time axis between the first and the last time stamp.
        axisStart = t0;
        axisStep = n > 1 ? (tN - t0) / static_cast<double>(n - 1) : 0.0;
        axisFirst = 0;
        const auto axisAgainst = [this](double key) {
            return [this, key](unsigned long i, float64_t* cmp) {
                *cmp = timeOf(i) - key;
                return fwkOK;
            };
        };

        // Cut to the requested span.
        const double from = static_cast<double>(timeFrom);
        const double to = static_cast<double>(timeTo);
        if (from > t0 || tN > to) {
            unsigned long iMin = 0;
            unsigned long iMax = 0;
            auto probeFrom = axisAgainst(from);
            rc = fwkSeekStrictlyMonotonic(n, probeFrom, 0, &iMin);
            if (rc != fwkOK) {
                FWK_LOG("Unable to get min index");
                return rc;
            }
            auto probeTo = axisAgainst(to);
            rc = fwkSeekStrictlyMonotonic(n, probeTo, 1, &iMax);
            if (rc != fwkOK) {
                FWK_LOG("Unable to get max index");
                return rc;
            }
            // A span between two neighbouring times (or reversed) keeps nothing.
            const unsigned long keep = iMax >= iMin ? iMax - iMin + 1 : 0;
            if (keep != n) {
                axisFirst = iMin;
                rc = sliceRows(&values, iMin, keep);
                if (rc == fwkOK && distances.length() != 0) {
                    rc = sliceRows(&distances, iMin, keep);
                }
                if (rc != fwkOK) {
                    FWK_LOG("Unable to get min index");
                    return rc;
                }
            }
        }

        // Ranges.
        const unsigned long kept = values.length();
        if (kept == 0) {
            empty();
        } else {
            if (castToFloat) {
                rc = minMaxAsFloat64(&values, &valueMin, &valueMax);
                if (rc != fwkOK) {
                    FWK_LOG("Unable to get values min/max");
                    return rc;
                }
            }
            // A rising (or flat) even axis has its extremes at its ends.
            const double first = timeOf(0);
            const double last = timeOf(kept - 1);
            if (first <= last) {
                rc = timeMin.redef(fwkTYPE_FLOAT64, &first, 1, 1);
                if (rc == fwkOK) {
                    rc = timeMax.redef(fwkTYPE_FLOAT64, &last, 1, 1);
                }
            } else {
                fwkVariant axis;
                rc = axisColumn(&axis, kept);
                if (rc == fwkOK) {
                    rc = minMax(&axis, &timeMin, &timeMax);
                }
            }
            if (rc == fwkOK && distances.length() != 0) {
                rc = minMax(&distances, &distanceMin, &distanceMax);
            } else if (rc == fwkOK) {
                // Missing distances: NO_SAMPLE_VALUE for both bounds.
                distanceMin.clean();
                distanceMax.clean();
            }
            if (rc != fwkOK) {
                FWK_LOG("Unable to get time min/max");
                return rc;
            }
        }

        // Conversion coefficients.
        fwkArchiveChannelImpl* channel = source->getQueryChannel(getPath(), archiveIndex);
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
        for (unsigned long i = 0; rc == fwkOK && i < fwkArchiveChannelImpl::POLYNOMIAL_GRADE; ++i) {
            rc = polynomial.setAs<double>(coefficients->getAs<double>(i, 0), i, 0);
        }
        if (rc != fwkOK) {
            FWK_LOG("Unable to get Conversion values");
            return rc;
        }
        return fwkOK;
    }();
    cachePointers();
    return code;
}

unsigned long fwkArchiveQueryDataImpl::getLength() const
{
    return count;
}

double fwkArchiveQueryDataImpl::convertToEng(double x) const
{
    if (!hasPolynomial) {
        return x;
    }
    // x^0 is 1 and x^1 is x for every x, as std::pow gives them; the higher
    // powers go through std::pow.
    double sum = 0.0;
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

double fwkArchiveQueryDataImpl::getSampleAt(unsigned long idx, signed char raw) const
{
    if (idx >= count) {
        FWK_LOG("Index idx exceeds query length");
        return NO_SAMPLE_VALUE;
    }
    const double x = valueOf(idx);
    return raw ? x : convertToEng(x);
}

double fwkArchiveQueryDataImpl::getTimeAt(unsigned long idx) const
{
    if (idx >= count) {
        FWK_LOG("Index idx exceeds query length");
        return NO_SAMPLE_VALUE;
    }
    return timeOf(idx);
}

double fwkArchiveQueryDataImpl::getDistAt(unsigned long idx) const
{
    if (idx >= count) {
        FWK_LOG("Index idx exceeds query length");
        return NO_SAMPLE_VALUE;
    }
    return distanceOf(idx);
}

_fwkCODE fwkArchiveQueryDataImpl::axisColumn(fwkVariant* out, unsigned long rows) const
{
    const _fwkCODE code = out->redef(fwkTYPE_FLOAT64, rows, 1);
    if (code != fwkOK) {
        return code;
    }
    double* axis = static_cast<double*>(out->get(0, 0));
    for (unsigned long i = 0; i < rows; ++i) {
        axis[i] = timeOf(i);
    }
    return fwkOK;
}

const fwkVariant* fwkArchiveQueryDataImpl::getValues() const
{
    if (!castToFloat || values.type() == fwkTYPE_FLOAT64) {
        return &values;
    }
    if (valueColumn.type() != fwkTYPE_FLOAT64 || valueColumn.length() != values.length() ||
        valueColumn.depth() != values.depth()) {
        if (values.cast(fwkTYPE_FLOAT64, &valueColumn) != fwkOK) {
            FWK_LOG("Unable to cast values");
        }
    }
    return &valueColumn;
}

const fwkVariant* fwkArchiveQueryDataImpl::getTimes() const
{
    if (timeColumn.type() != fwkTYPE_FLOAT64 || timeColumn.length() != count) {
        if (axisColumn(&timeColumn, count) != fwkOK) {
            FWK_LOG("Unable to build the time column");
        }
    }
    return &timeColumn;
}

const fwkVariant* fwkArchiveQueryDataImpl::getDistances() const
{
    if (distF64 != nullptr) {
        return &distances;
    }
    if (distanceColumn.type() != fwkTYPE_FLOAT64 || distanceColumn.length() != count) {
        _fwkCODE code = distanceColumn.redef(fwkTYPE_FLOAT64, count, 1);
        double* column =
            code == fwkOK && count != 0 ? static_cast<double*>(distanceColumn.get(0, 0)) : nullptr;
        for (unsigned long i = 0; column != nullptr && i < count; ++i) {
            column[i] = distanceOf(i);
        }
        if (code != fwkOK) {
            FWK_LOG("Unable to build the distance column");
        }
    }
    return &distanceColumn;
}

bool fwkArchiveQueryDataImpl::seekTime(double t, signed char direction, unsigned long* idx) const
{
    if (count == 0) {
        return false;
    }
    // The strict search over the axis: an equal time gives its index,
    // else the last before (direction set) or the first after; clamped.
    unsigned long found;
    if (!(t > timeOf(0))) {
        found = 0;
    } else if (!(t < timeOf(count - 1))) {
        found = count - 1;
    } else {
        unsigned long lo = 0;         // timeOf(lo) < t
        unsigned long hi = count - 1; // timeOf(hi) > t unless equal
        found = count;
        while (hi - lo > 1) {
            const unsigned long mid = lo + (hi - lo) / 2;
            const double at = timeOf(mid);
            if (at < t) {
                lo = mid;
            } else if (at > t) {
                hi = mid;
            } else {
                found = mid;
                break;
            }
        }
        if (found == count) {
            found = timeOf(hi) == t ? hi : (direction ? lo : hi);
        }
    }
    *idx = found;
    return true;
}

bool fwkArchiveQueryDataImpl::seekDist(double d, signed char direction, unsigned long* idx) const
{
    if (count == 0) {
        return false;
    }
    auto probe = [this, d](unsigned long i, float64_t* cmp) {
        *cmp = distanceOf(i) - d;
        return fwkOK;
    };
    return fwkSeekMonotonic(count, probe, direction, idx) == fwkOK;
}

namespace {

// The row `seek` finds, reported through `idx` and read by `read`;
// NO_SAMPLE_VALUE (and `idx` untouched) when there is none.
template <class Seek, class Read> double readAtSeek(Seek seek, unsigned long* idx, Read read)
{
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
    const _fwkCODE code = writeRange(&valueMin, &valueMax, castToFloat ? count : 0, min, max);
    if (code != fwkOK || raw || *min == NO_SAMPLE_VALUE) {
        return code;
    }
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

_fwkCODE fwkArchiveQueryDataImpl::getSampleAt(unsigned long idx, fwkVariant* sample) const
{
    if (sample == nullptr) {
        FWK_LOG("Parameter <sample> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (idx >= count) {
        FWK_LOG("Index idx exceeds query length");
        return fwkE_RANGE;
    }
    if (!castToFloat || values.type() == fwkTYPE_FLOAT64) {
        return values.get(sample, idx, 1);
    }
    // The row as the cast column would hold it.
    const _fwkCODE code = sample->redef(fwkTYPE_FLOAT64, 1, valueStride);
    if (code != fwkOK) {
        FWK_LOG("Unable to redef variant");
        return code;
    }
    double* row = static_cast<double*>(sample->get(0, 0));
    const unsigned char* item = valueBytes + idx * valueRowBytes;
    for (unsigned long c = 0; c < valueStride; ++c, item += valueItemBytes) {
        row[c] = loadValue(item);
    }
    return fwkOK;
}

_fwkCODE fwkArchiveQueryDataImpl::getSampleAtTime(double t, unsigned long* idx, fwkVariant* sample,
                                                  signed char direction) const
{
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
    if (!seekDist(d, direction, idx)) {
        FWK_LOG("Query result is empty");
        return fwkE_NOT_FOUND;
    }
    return getSampleAt(*idx, sample);
}

// ===========================================================================
// fwkArchiveQueryManagerImpl
// ===========================================================================

fwkArchiveQueryManagerImpl::fwkArchiveQueryManagerImpl(fwkWorkspaceManagerImpl* manager)
    : owner(manager != nullptr ? &manager->_engineLink : nullptr)
{
}

fwkArchiveQueryManagerImpl::fwkArchiveQueryManagerImpl(fwkArchiveQuerySource* source) : owner(source)
{
}

fwkArchiveQueryManagerImpl::~fwkArchiveQueryManagerImpl()
{
    clean();
    results.clear();
}

_fwkCODE fwkArchiveQueryManagerImpl::clean()
{
    for (int i = 0; i < results.count(); ++i) {
        delete results.at(i);
    }
    results.clear();
    return fwkOK;
}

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

void fwkArchiveQueryManagerImpl::detachFrom(fwkArchiveQueryImpl* query, fwkArchiveQueryDataImpl* result)
{
    result->queries.remove(query, 1);
    if (query->queryData == result) {
        query->queryData = nullptr;
    }
    if (result->queries.count() == 0) {
        results.remove(result, 0);
        delete result;
    }
}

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

_fwkCODE fwkArchiveQueryManagerImpl::getData(fwkArchiveQueryImpl* query, signed char refresh)
{
    if (query == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return fwkE_NULL_ARG;
    }
    if (query->rangeMode == fwkArchiveQueryImpl::RANGE_WHOLE) {
        fwkArchiveChannelImpl* channel =
            owner != nullptr ? owner->getQueryChannel(query->getPath(), query->archiveIndex) : nullptr;
        fwkArchiveTimeDimImpl* dim = channel != nullptr ? channel->getDimension() : nullptr;
        if (dim == nullptr) {
            FWK_LOG("Unable to retrieve channel owner (LOCAL)");
            return fwkE_INNER;
        }
        const unsigned long slots = dim->getLength();
        const unsigned int from = slots != 0 ? dim->getTimestamp(0) : 0;
        const unsigned int to = slots != 0 ? dim->getTimestamp(slots - 1) : 0;
        if (from != query->timeFrom || to != query->timeTo) {
            // The span changes: leave the result made for the former one.
            fwkArchiveQueryDataImpl* former = query->queryData;
            if (former != nullptr && results.contains(former) && former->queries.contains(query)) {
                detachFrom(query, former);
            }
            query->queryData = nullptr;
            query->timeFrom = from;
            query->timeTo = to;
        }
    }

    fwkArchiveQueryDataImpl* result = seek(query);
    // A request never stays listed by a result other than the one it gets.
    fwkArchiveQueryDataImpl* former = query->queryData;
    if (former != nullptr && former != result && results.contains(former) &&
        former->queries.contains(query)) {
        detachFrom(query, former);
    }
    query->queryData = result;

    if (result != nullptr) {
        if (result->queries.contains(query)) {
            query->queryManager = this;
            if (!refresh) {
                return fwkOK;
            }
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

_fwkCODE fwkArchiveQueryManagerImpl::remove(const fwkArchiveQueryImpl* query)
{
    if (query == nullptr) {
        FWK_LOG("Parameter <query> is null");
        return fwkE_NULL_ARG;
    }
    _fwkCODE code = fwkOK;
    for (int i = 0; i < results.count(); ++i) {
        fwkArchiveQueryDataImpl* result = results.at(i);
        code = fwkE_NOT_FOUND;
        if (result->compare(query) != 0) {
            continue;
        }
        if (result->queries.remove(query, 1) != fwkOK) {
            FWK_LOG("Unable to remove item");
            return fwkE_NOT_ADDED;
        }
        // The request no longer points at a result that may be freed below.
        fwkArchiveQueryImpl* request = const_cast<fwkArchiveQueryImpl*>(query);
        if (request->queryData == result) {
            request->queryData = nullptr;
        }
        if (result->queries.count() != 0) {
            return fwkOK;
        }
        code = results.remove(result, 0);
        delete result;
        return code;
    }
    return code;
}

_fwkCODE fwkArchiveQueryManagerImpl::refreshData()
{
    for (int i = 0; i < results.count(); ++i) {
        results.at(i)->query();
    }
    return fwkOK;
}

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
        code = result->query();
        if (code != fwkOK) {
            FWK_LOG("Unable to query");
        }
    }
    if (result->queries.contains(query)) {
        query->queryData = result;
        query->queryManager = this;
    }
    *values = result->getValues();
    if (timestamps != nullptr) {
        *timestamps = result->getTimes();
    }
    if (distances != nullptr) {
        *distances = result->getDistances();
    }
    return code;
}

_fwkCODE fwkArchiveQueryManagerImpl::dropArchive(unsigned int archiveIndex)
{
    for (int i = results.count() - 1; i >= 0; --i) {
        fwkArchiveQueryDataImpl* result = results.at(i);
        if (result->archiveIndex == archiveIndex) {
            destroyResult(result);
        }
    }
    return fwkOK;
}
