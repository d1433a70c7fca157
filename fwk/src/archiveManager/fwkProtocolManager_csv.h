// fwkProtocolManager_csv: turns the lines of CSV files into channel samples,
// in two passes driven line by line by the CSV importer. In info mode it
// learns the columns from the first line and counts the well-formed lines; in
// data mode it parses every line into per-column caches with a time stamp in
// milliseconds and flushes them into the archive channels in blocks.
//
// The cells of a line are the texts between exact occurrences of the column
// separator (empty cells included), and each value is read from its own cell:
// an empty or unreadable cell gives NaN in a floating-point column and 0 in
// an integer one.
#ifndef FWK_PROTOCOL_MANAGER_CSV_H
#define FWK_PROTOCOL_MANAGER_CSV_H

#include "fwkArchiveImpl.h"
#include "fwkDefs.h"
#include "fwkString.h"
#include "fwkStringList.h"
#include "fwkVariant.h"

class fwkProtocolManager_csv {
public:
    // The format's display name and description, shared by its importer and
    // exporter.
    static const char* const FORMAT_NAME;
    static const char* const FORMAT_DESCRIPTION;
    // Channel ids are unsigned 16-bit: a first line with more cells is refused.
    static constexpr unsigned long MAX_COLUMNS = 65535;

    explicit fwkProtocolManager_csv(unsigned long cacheRows);
    ~fwkProtocolManager_csv();

    fwkProtocolManager_csv(const fwkProtocolManager_csv&) = delete;
    fwkProtocolManager_csv& operator=(const fwkProtocolManager_csv&) = delete;

    // --- options ------------------------------------------------------------
    // 15 for a null separator, 22 for an empty one (the old one stays).
    _fwkCODE setOption_columnSeparator(const char* sep);
    // -1 for none; 22 below -1. A column not below the column count is
    // refused when the columns are learnt.
    _fwkCODE setOption_columnTimestamp(int col);
    _fwkCODE setOption_hasHeadings(signed char hasHeadings);
    // Lines per second without a timestamp column; 22 below 0.
    _fwkCODE setOption_rate(double rate);
    _fwkCODE setOption_rateAutodetect(signed char autodetect);
    _fwkCODE setOption_fieldsType(fwkTYPE type);
    // Factor from the timestamp column's unit to milliseconds.
    _fwkCODE setOption_timeScale(double scale);

    // --- queries ------------------------------------------------------------
    signed char getOption_hasHeadings() const;
    unsigned short getChannelCount() const;
    // Null (logged) for an id not below the channel count.
    const char* getChannelName(unsigned short id) const;
    fwkTYPE getChannelType(unsigned short id) const;
    unsigned long getChannelDepth(unsigned short id) const;
    // The rate formatted with "%f_Hz".
    const char* getDimName();
    double getDimRate() const;
    // The well-formed lines counted in info mode.
    unsigned long getMaxDimLength() const;
    // The lines cached and not flushed yet.
    unsigned long getDataLength() const;
    // 1 for a null or empty line or one starting with a line end.
    static boolean_t isEmptyLine(const char* line);

    // --- passes -------------------------------------------------------------
    _fwkCODE toInfoMode();
    // Learns the columns from the first non-empty line. 16 for more than
    // MAX_COLUMNS cells, 22 when the timestamp column is not below the count.
    _fwkCODE initialize(const char* line);
    _fwkCODE updateInfo(const char* line);
    _fwkCODE setArcChRef(unsigned short id, fwkArchiveChannelImpl* arcChRef);
    _fwkCODE toDataMode();
    // Takes one line. An empty line is refused with 23; a line with another
    // cell count, or whose time cannot be read or lies before T0, is skipped
    // with a record.
    _fwkCODE updateData(const char* line);
    _fwkCODE writeData();
    _fwkCODE finalizeDataMode();

private:
    // Copies `line` and cuts it into cells at the separator; the cell count.
    unsigned long splitLine(const char* line);
    // The cell count of `line` without copying it.
    unsigned long countCells(const char* line) const;
    // Cell k of the line split last.
    const char* cell(unsigned long k) const;
    // Reads the cells into the parse row.
    void parseCells();
    void releaseTables();

    int _tsColumn;
    signed char _hasHeadings;
    double _rate;
    signed char _rateAutodetect;
    fwkTYPE _fieldsType;
    double _timeScale;
    unsigned long _cacheRows;

    fwkString _dimName;
    fwkStringList _channelNames;
    unsigned long _rowCount;

    fwkString _separator;
    fwkString _line;
    fwkArray<unsigned long> _cellStarts;
    fwkVariant _parseRow;

    unsigned long _rowIndex;
    unsigned long long _t0;
    fwkVariant _timestamps;
    fwkVariant* _caches;
    unsigned long _cacheCount;
    fwkArchiveTimeDimImpl* _timeDim;
    fwkArchiveChannelImpl** _chRefs;
    unsigned long _chRefCount;
};

#endif
