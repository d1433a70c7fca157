// fwkArchiveExporterImpl_csv: writes the channels of one archive group as a
// CSV text file: a "TIMESTAMP" column and one column per channel, one row per
// slot of a master time dimension, every channel brought onto the master's
// rows by the channel query.
#ifndef FWK_ARCHIVE_EXPORTER_IMPL_CSV_H
#define FWK_ARCHIVE_EXPORTER_IMPL_CSV_H

#include "fwkArchiveExporterImpl.h"
#include "fwkList.h"
#include "fwkString.h"
#include "fwkStringList.h"

#include <cstdio>

class fwkVariant;

class fwkArchiveExporterImpl_csv : public fwkArchiveExporterImpl {
public:
    fwkArchiveExporterImpl_csv();
    ~fwkArchiveExporterImpl_csv() override;

    const char* exportName() const override;
    const char* exportDescription() const override;
    const char* exportFileExt() const override;
    // 15 for a null separator (nothing changes); the time window stays.
    _fwkCODE setOptions(signed char withHeadings, double rate, const char* sep, signed char castToFloat64,
                        fwkINTERPOLATION interpolation, signed char flag) override;
    _fwkCODE exportFile(fwkArchiveGroupImpl* group, const char* destFileName) override;
    // 9: no folder form.
    _fwkCODE exportFolder(fwkArchiveGroupImpl* group, const char* destFolder) override;

    _fwkCODE setOption_withHeadings(signed char withHeadings);
    // The master's rate in Hz; 0 takes the highest-rate time dimension.
    _fwkCODE setOption_rate(double rate);
    _fwkCODE setOption_columnSeparator(const char* sep);
    _fwkCODE setOption_castToFloat64(signed char castToFloat64);
    _fwkCODE setOption_interpolation(fwkINTERPOLATION interpolation);
    // Only the master's rows from `from` to `to` (ms) are written.
    _fwkCODE setOption_timeRange(unsigned int from, unsigned int to);
    _fwkCODE setOption_timeRangeWhole();
    // Opens the archive file, exports its root's child group `groupName` and
    // closes it again.
    _fwkCODE exportFile(const char* archiveFileName, const char* groupName, const char* destFileName);

private:
    struct Column;

    // The master time dimension and the columns of `group`.
    _fwkCODE collect(fwkArchiveGroupImpl* group, fwkArchiveTimeDimImpl** master);
    // The rows of the window on the master: their time stamps, and per channel
    // its values for them.
    _fwkCODE fetch(fwkArchiveTimeDimImpl* master, fwkVariant* times, Column* columns);
    // The channel's stored samples over the rows of `times`.
    _fwkCODE readStored(fwkArchiveChannelImpl* channel, const fwkVariant* times, Column* column);
    // Each row holds, per channel, its last value stamped at or before the row.
    _fwkCODE writeText(FILE* out, const fwkVariant* times, const Column* columns, const char* destFileName);

    signed char _withHeadings;
    double _rate;
    int _wholeRange;
    unsigned int _from;
    unsigned int _to;
    fwkString _separator;
    signed char _castToFloat64;
    fwkINTERPOLATION _interpolation;
    signed char _flag;
    fwkList<fwkArchiveChannelImpl*> _channels;
    fwkStringList _channelFilter;
};

#endif
