// The query engine: channel requests (fwkArchiveQueryImpl), the shared results
// laid on an even time grid (fwkArchiveQueryDataImpl) and the cache that
// shares one result between equal requests (fwkArchiveQueryManagerImpl).
//
// The cache belongs to a workspace manager: results find their channel and
// read its samples through it.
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
// The shared result of equal requests: raw values (float64 when the request
// casts), an even time axis between the first and last time stamps read, the
// distances read (both float64), their ranges and the channel's conversion
// polynomial (applied on read-out unless raw).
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

    // Ranges (of the first column, the one getSampleAt reads); NO_SAMPLE_VALUE
    // for both bounds when there is none.
    _fwkCODE getSampleRange(double* min, double* max, signed char raw) const;
    _fwkCODE getTimeRange(double* min, double* max) const;
    _fwkCODE getDistanceRange(double* min, double* max) const;

    // Whole raw rows.
    _fwkCODE getSampleAt(unsigned long idx, fwkVariant* sample) const;
    _fwkCODE getSampleAtTime(double t, unsigned long* idx, fwkVariant* sample, signed char direction) const;
    _fwkCODE getSampleAtDist(double d, unsigned long* idx, fwkVariant* sample, signed char direction) const;

    // Requests attached to this result (not owned).
    const fwkList<fwkArchiveQueryImpl const*>* getQueries() const { return &queries; }
    const fwkVariant* getValues() const { return &values; }
    const fwkVariant* getTimes() const { return &times; }
    const fwkVariant* getDistances() const { return &distances; }
    const fwkVariant* getPolynomialValues() const { return &polynomial; }

private:
    // Empties the arrays and the ranges.
    void empty();
    // Takes the addresses of the three arrays once they have their final size.
    void cachePointers();
    // Index of the time at or around `t` (binary search, no allocation); false
    // for an empty result.
    bool seekTime(double t, signed char direction, unsigned long* idx) const;
    bool seekDist(double d, signed char direction, unsigned long* idx) const;

    fwkList<fwkArchiveQueryImpl const*> queries;
    fwkVariant values;
    // One row each: every column's own minimum and maximum over the rows.
    fwkVariant valueMin;
    fwkVariant valueMax;
    fwkVariant times;
    fwkVariant timeMin;
    fwkVariant timeMax;
    fwkVariant distances;
    fwkVariant distanceMin;
    fwkVariant distanceMax;
    fwkVariant polynomial;

    // Cached read-out state (valid for `count` rows).
    unsigned long count;
    const double* valuePtr; // null unless the values are float64
    const double* timePtr;
    const double* distPtr;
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

private:
    // Takes `query` off `result` and frees the result when it lists no request.
    void detachFrom(fwkArchiveQueryImpl* query, fwkArchiveQueryDataImpl* result);
    // Frees `result` (off the list) and clears the result of its requests.
    void destroyResult(fwkArchiveQueryDataImpl* result);

    fwkWorkspaceManagerImpl* owner;
    fwkList<fwkArchiveQueryDataImpl*> results;

    friend class fwkArchiveQueryImpl;
    friend class fwkArchiveQueryDataImpl;
    // The tests' support counts the results through it.
    friend struct fwkQueryCacheCount;
};

#endif
