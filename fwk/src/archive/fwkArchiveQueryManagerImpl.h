// The query engine: channel requests (fwkArchiveQueryImpl), the shared results
// laid on an even time grid (fwkArchiveQueryDataImpl) and the cache that
// shares one result between equal requests (fwkArchiveQueryManagerImpl).
// fwkWorkspaceManagerImpl implements fwkArchiveQuerySource (and
// fwkArchiveParserSource for the evaluator) and passes itself to both.
//
// The cache reaches the archives only through fwkArchiveQuerySource, which the
// workspace manager implements: a channel by workspace path and slot, and the
// channel read of that slot.
#ifndef FWK_ARCHIVE_QUERY_MANAGER_IMPL_H
#define FWK_ARCHIVE_QUERY_MANAGER_IMPL_H

#include "fwkArchiveImpl.h"
#include "fwkDefs.h"
#include "fwkList.h"
#include "fwkPath.h"
#include "fwkVariant.h"

class fwkArchiveQueryDataImpl;
class fwkArchiveQueryManagerImpl;
class fwkWorkspaceManagerImpl;

// Sample, time or distance that does not exist: 0x7FF8000000000000 converted
// to double (bit pattern 0x43DFFE0000000000); finite, not a NaN.
constexpr double NO_SAMPLE_VALUE = 9221120237041090560.0;

// What the query engine needs of its owner (the workspace manager).
class fwkArchiveQuerySource {
public:
    virtual ~fwkArchiveQuerySource() = default;

    // The channel at workspace `path` in slot `archiveIndex` (data or derived
    // archive); null (with a record) when there is none.
    virtual fwkArchiveChannelImpl* getQueryChannel(const char* path, unsigned int archiveIndex) = 0;

    // The channel read of that slot: the samples of the slot window around
    // [from, to], in the channel's type, time stamps and distances as uint32.
    virtual _fwkCODE queryChannel(int archiveIndex, const char* path, unsigned int from, unsigned int to,
                                  unsigned long density, fwkVariant* values, fwkVariant* timestamps,
                                  fwkVariant* distances, fwkINTERPOLATION interpolation,
                                  signed char roundStride) = 0;
};

// ---------------------------------------------------------------------------
// A request for one channel's samples: workspace path (the fwkPath text, "::"),
// slot and span, density and interpolation. Every setter that changes a
// compared field first detaches the request from its result.
// ---------------------------------------------------------------------------
class fwkArchiveQueryImpl : public fwkPath {
public:
    enum RANGE_MODE : int32_t { RANGE_WHOLE = 0, RANGE_RANGE = 1, RANGE_ROUND = 2 };

    fwkArchiveQueryImpl(const char* path, unsigned int archiveIndex);
    ~fwkArchiveQueryImpl();

    fwkArchiveQueryImpl(const fwkArchiveQueryImpl&) = delete;
    fwkArchiveQueryImpl& operator=(const fwkArchiveQueryImpl&) = delete;

    _fwkCODE setArchiveIndex(unsigned int index);
    _fwkCODE setTimeRangeWhole();
    _fwkCODE setTimeRange(unsigned int from, unsigned int to);
    _fwkCODE setTimeRound(unsigned int centre, unsigned int width);
    _fwkCODE setDensity(fwkINTERPOLATION interpolation, unsigned int density, signed char roundStride);
    _fwkCODE setMaxSamples(unsigned int n);
    _fwkCODE setCastToFloat(signed char cast);

    // 0 when equal; -1 with a record for a null `other`.
    int compare(const fwkArchiveQueryImpl* other) const;

    const char* getPath() const;
    unsigned int getArchiveIndex() const;
    fwkArchiveQueryDataImpl* getQueryData() const;

    int32_t getRangeMode() const { return rangeMode; }
    unsigned int getTimeFrom() const { return timeFrom; }
    unsigned int getTimeTo() const { return timeTo; }
    unsigned int getRoundCentre() const { return roundCentre; }
    unsigned int getRoundWidth() const { return roundWidth; }
    fwkINTERPOLATION getInterpolation() const { return interpolation; }
    unsigned int getDensity() const { return density; }
    signed char getRoundStride() const { return roundStride; }
    signed char getCastToFloat() const { return castToFloat; }

protected:
    // Leaves the attached result (through the manager); 0 when not attached.
    _fwkCODE detach();

    uint32_t archiveIndex;
    int32_t rangeMode;
    uint32_t roundCentre;
    uint32_t roundWidth;
    uint32_t timeFrom;
    uint32_t timeTo;
    fwkINTERPOLATION interpolation;
    uint32_t density;
    signed char roundStride;
    signed char castToFloat;
    fwkArchiveQueryDataImpl* queryData;
    fwkArchiveQueryManagerImpl* queryManager;

    friend class fwkArchiveQueryManagerImpl;
    friend class fwkArchiveQueryDataImpl;
};

// ---------------------------------------------------------------------------
// The shared result of equal requests: the values and the distances as read,
// an even time axis between the first and last time stamps read (worked out on
// read-out, not stored), their ranges and the channel's conversion polynomial
// (applied on read-out unless raw). A request with castToFloat reads the
// values as float64: they are converted on read-out.
// ---------------------------------------------------------------------------
class fwkArchiveQueryDataImpl : public fwkArchiveQueryImpl {
public:
    fwkArchiveQueryDataImpl(fwkArchiveQueryManagerImpl* manager, const fwkArchiveQueryImpl* first);
    ~fwkArchiveQueryDataImpl();

    // Reads the channel and fills the result; a read without samples empties it.
    _fwkCODE query();

    unsigned long getLength() const;
    double getSampleAt(unsigned long idx, signed char raw) const;
    double convertToEng(double x) const;
    double getTimeAt(unsigned long idx) const;
    double getDistAt(unsigned long idx) const;
    double getSampleAtTime(double t, unsigned long* idx, signed char raw, signed char direction) const;
    double getSampleAtDist(double d, unsigned long* idx, signed char raw, signed char direction) const;
    double getTimeAtDist(double d, unsigned long* idx, signed char direction) const;
    double getDistAtTime(double t, unsigned long* idx, signed char direction) const;

    // Ranges; NO_SAMPLE_VALUE for both bounds when there is none.
    _fwkCODE getSampleRange(double* min, double* max, signed char raw) const;
    _fwkCODE getTimeRange(double* min, double* max) const;
    _fwkCODE getDistanceRange(double* min, double* max) const;

    // Whole raw rows (float64 rows when the request casts).
    _fwkCODE getSampleAt(unsigned long idx, fwkVariant* sample) const;
    _fwkCODE getSampleAtTime(double t, unsigned long* idx, fwkVariant* sample, signed char direction) const;
    _fwkCODE getSampleAtDist(double d, unsigned long* idx, fwkVariant* sample, signed char direction) const;

    // Requests attached to this result (not owned).
    const fwkList<fwkArchiveQueryImpl const*>* getQueries() const { return &queries; }
    // The values: as read, or, when the request casts and they are of another
    // type, a float64 column built on the first call and kept until the next
    // read.
    const fwkVariant* getValues() const;
    // The times and distances as float64 columns of getLength() rows, the
    // values getTimeAt and getDistAt give; built on the first call and kept
    // until the next read.
    const fwkVariant* getTimes() const;
    const fwkVariant* getDistances() const;
    const fwkVariant* getPolynomialValues() const { return &polynomial; }

private:
    // Empties the arrays and the ranges.
    void empty();
    // Takes the read-out state once the arrays have their final size.
    void cachePointers();
    // The first `rows` rows of the kept axis into `out` as float64.
    _fwkCODE axisColumn(fwkVariant* out, unsigned long rows) const;
    // Item 0 of row `idx` of the values as float64; `idx` below `count`.
    double valueOf(unsigned long idx) const
    {
        if (valueF64 != nullptr) {
            return valueF64[idx * valueStride];
        }
        if (valueF32 != nullptr) {
            return static_cast<double>(valueF32[idx * valueStride]);
        }
        return loadValue(valueBytes + idx * valueRowBytes);
    }
    // Row `idx` of the even axis, and the distance read there (NO_SAMPLE_VALUE
    // without distances); `idx` below `count`.
    double timeOf(unsigned long idx) const
    {
        return axisStart + static_cast<double>(axisFirst + idx) * axisStep;
    }
    double distanceOf(unsigned long idx) const
    {
        return distU32 != nullptr ? static_cast<double>(distU32[idx])
                                  : (distF64 != nullptr ? distF64[idx] : NO_SAMPLE_VALUE);
    }
    // Index of the time at or around `t` (binary search, no allocation); false
    // for an empty result.
    bool seekTime(double t, signed char direction, unsigned long* idx) const;
    bool seekDist(double d, signed char direction, unsigned long* idx) const;

    fwkList<fwkArchiveQueryImpl const*> queries;
    // The values as read, whatever castToFloat asks.
    fwkVariant values;
    fwkVariant valueMin;
    fwkVariant valueMax;
    fwkVariant timeMin;
    fwkVariant timeMax;
    // The distances as read (uint32; any other type cast to float64), no rows
    // when the read had none.
    fwkVariant distances;
    fwkVariant distanceMin;
    fwkVariant distanceMax;
    fwkVariant polynomial;
    // Row i of the axis before the cut to the span is axisStart + i * axisStep;
    // the rows kept start at axisFirst.
    double axisStart;
    double axisStep;
    unsigned long axisFirst;
    // getValues(), getTimes() and getDistances() columns, freed by the next read.
    mutable fwkVariant valueColumn;
    mutable fwkVariant timeColumn;
    mutable fwkVariant distanceColumn;

    // Cached read-out state (valid for `count` rows).
    unsigned long count;
    // The values' items as float64: straight from a float64 or float32 array,
    // else through `loadValue` from the item's bytes.
    const double* valueF64;
    const float* valueF32;
    const unsigned char* valueBytes;
    double (*loadValue)(const unsigned char* item);
    unsigned long valueRowBytes;
    unsigned long valueItemBytes;
    const uint32_t* distU32;
    const double* distF64;
    unsigned long valueStride; // items per row of `values`
    double coeffs[7];
    bool hasPolynomial;

    friend class fwkArchiveQueryManagerImpl;
    friend class fwkArchiveQueryImpl;
};

// ---------------------------------------------------------------------------
// The cache of results: one per distinct set of request parameters, freed with
// its last request.
// ---------------------------------------------------------------------------
class fwkArchiveQueryManagerImpl {
public:
    // The cache of `owner`: results read the channels of its slots.
    explicit fwkArchiveQueryManagerImpl(fwkWorkspaceManagerImpl* owner);
    // The cache over any source of channels.
    explicit fwkArchiveQueryManagerImpl(fwkArchiveQuerySource* source);
    ~fwkArchiveQueryManagerImpl();

    fwkArchiveQueryManagerImpl(const fwkArchiveQueryManagerImpl&) = delete;
    fwkArchiveQueryManagerImpl& operator=(const fwkArchiveQueryManagerImpl&) = delete;

    // Frees every result (the requests still listed are not told).
    _fwkCODE clean();
    _fwkCODE getData(fwkArchiveQueryImpl* query, signed char refresh);
    fwkArchiveQueryDataImpl* seek(const fwkArchiveQueryImpl* query) const;
    _fwkCODE remove(const fwkArchiveQueryImpl* query);
    _fwkCODE refreshData();
    _fwkCODE query(fwkArchiveQueryImpl* query, const fwkVariant** values, const fwkVariant** timestamps,
                   const fwkVariant** distances);

    // Frees every result read from slot `archiveIndex` and detaches its
    // requests; called when the slot opens or closes, so no result read from an
    // archive the slot held before is handed out again. Returns 0.
    _fwkCODE dropArchive(unsigned int archiveIndex);

    int getResultCount() const { return results.count(); }
    fwkArchiveQuerySource* getOwner() const { return owner; }

    // The columns a result reads into before it takes them over. Results are
    // read one at a time, so one set serves them all: a refresh reads into
    // memory already in place (as large as the largest read so far) instead
    // of three fresh columns.
    struct ReadBuffers {
        fwkVariant values;
        fwkVariant times;
        fwkVariant distances;
    };
    ReadBuffers* readBuffers() { return &buffers; }

private:
    // Takes `query` off `result` and frees the result when it lists no request.
    void detachFrom(fwkArchiveQueryImpl* query, fwkArchiveQueryDataImpl* result);
    // Frees `result` (off the list) and clears the result of its requests.
    void destroyResult(fwkArchiveQueryDataImpl* result);

    fwkArchiveQuerySource* owner;
    fwkList<fwkArchiveQueryDataImpl*> results;
    ReadBuffers buffers;

    friend class fwkArchiveQueryImpl;
};

#endif
