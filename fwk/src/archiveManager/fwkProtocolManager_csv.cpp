// The CSV line protocol: columns, line counts, parsing and block writes.
#include "fwkProtocolManager_csv.h"

#include "fwkFileUtils.h"
#include "fwkTypeVisit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

const char* const fwkProtocolManager_csv::FORMAT_NAME = "CSV (Comma Separated Values)";
const char* const fwkProtocolManager_csv::FORMAT_DESCRIPTION =
    "CSV (Comma Separated Values) files are commonly used to transport large amounts of tabular data "
    "between either companies or applications that are not directly connected. \nThe files are easily "
    "editable using common spreadsheet applications like Microsoft Excel.";

namespace {

// The value of one cell as an item of the element type `Code`; a cell that
// holds no number (empty or blank included) gives NaN in a floating-point
// type and 0 in the others. A character column takes the cell's first byte.
template <fwkTYPE Code, typename T> T readCell(const char* text)
{
    // strtod and its relatives leave `end` at `text` when they find no number, which tells an
    // empty cell from a real 0. Text behind a number is ignored, so the line end in the last cell
    // does no harm.
    char* end = nullptr;
    if constexpr (Code == fwkTYPE_CHAR) {
        return static_cast<T>(text[0]);
    } else if constexpr (std::is_floating_point<T>::value) {
        const double v = std::strtod(text, &end);
        return end != text ? static_cast<T>(v) : std::numeric_limits<T>::quiet_NaN();
    } else if constexpr (std::is_signed<T>::value) {
        // Reading stops at the first character that is no digit, so "3.7" gives 3 in an integer
        // column.
        const long long v = std::strtoll(text, &end, 10);
        return end != text ? static_cast<T>(v) : T(0);
    } else {
        const unsigned long long v = std::strtoull(text, &end, 10);
        return end != text ? static_cast<T>(v) : T(0);
    }
}

} // namespace

// `cacheRows` is the number of lines collected before a block is written. With 0 the first flush
// finds nothing to write and each line goes out when the next one arrives, just as with 1.
fwkProtocolManager_csv::fwkProtocolManager_csv(unsigned long cacheRows)
    : _tsColumn(-1), _hasHeadings(0), _rate(0), _rateAutodetect(0), _fieldsType(fwkTYPE_FLOAT64),
      _timeScale(1000), _cacheRows(cacheRows), _channelNames(0), _rowCount(0), _rowIndex(0), _t0(0),
      _caches(nullptr), _cacheCount(0), _timeDim(nullptr), _chRefs(nullptr), _chRefCount(0)
{
    // The separator has no entry in the initializer list and gets its default here; it must not
    // stay empty, as the cell search relies on it.
    setOption_columnSeparator(";");
    setOption_columnTimestamp(-1);
    setOption_hasHeadings(0);
    setOption_rate(0);
    setOption_rateAutodetect(0);
    setOption_fieldsType(fwkTYPE_FLOAT64);
    setOption_timeScale(1000);
}

fwkProtocolManager_csv::~fwkProtocolManager_csv()
{
    // The caches belong to this object. Of the channels only the table of pointers is freed, not
    // the channels it points to.
    delete[] _caches;
    releaseTables();
}

void fwkProtocolManager_csv::releaseTables()
{
    delete[] _chRefs;
    _chRefs = nullptr;
    _chRefCount = 0;
}

// --- options ---------------------------------------------------------------------

_fwkCODE fwkProtocolManager_csv::setOption_columnSeparator(const char* sep)
{
    if (sep == nullptr) {
        FWK_LOG("Parameter <sep> is NULL");
        return fwkE_NULL_ARG;
    }
    // An empty separator would match everywhere without moving forward, and the loops in
    // countCells and splitLine would not end.
    if (sep[0] == '\0') {
        FWK_LOG("Parameter <sep> is empty");
        return fwkE_RANGE;
    }
    if (_separator.set(sep) == nullptr) {
        FWK_LOG("Unable to set <sep> option");
        return fwkE_NULL_ARG;
    }
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::setOption_columnTimestamp(int col)
{
    // -1 means that no column holds the time, which is then computed from the row number. The
    // upper bound can only be checked in initialize, once the column count is known.
    if (col < -1) {
        FWK_LOG("Parameter <col> is out of range");
        return fwkE_RANGE;
    }
    _tsColumn = col;
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::setOption_hasHeadings(signed char hasHeadings)
{
    _hasHeadings = hasHeadings;
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::setOption_rate(double rate)
{
    if (rate < 0) {
        FWK_LOG("Parameter <rate> is out of range");
        return fwkE_RANGE;
    }
    _rate = rate;
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::setOption_rateAutodetect(signed char autodetect)
{
    _rateAutodetect = autodetect;
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::setOption_fieldsType(fwkTYPE type)
{
    // One type serves all columns, the timestamp column included, so it also limits how finely
    // times can be read.
    _fieldsType = type;
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::setOption_timeScale(double scale)
{
    // Factor from the unit of the timestamp column to milliseconds: with the default 1000 the
    // column is in seconds, and 12.5 becomes 12500.
    _timeScale = scale;
    return fwkOK;
}

// --- queries ---------------------------------------------------------------------

signed char fwkProtocolManager_csv::getOption_hasHeadings() const
{
    return _hasHeadings;
}

unsigned short fwkProtocolManager_csv::getChannelCount() const
{
    return static_cast<unsigned short>(_channelNames.count());
}

const char* fwkProtocolManager_csv::getChannelName(unsigned short id) const
{
    if (id >= getChannelCount()) {
        FWK_LOG("Invalid channel id");
        return nullptr;
    }
    return _channelNames.at(id)->get(0);
}

fwkTYPE fwkProtocolManager_csv::getChannelType(unsigned short) const
{
    return _fieldsType;
}

unsigned long fwkProtocolManager_csv::getChannelDepth(unsigned short) const
{
    return 1;
}

const char* fwkProtocolManager_csv::getDimName()
{
    // The text lives in _dimName, so the next call overwrites it. A rate of 100 gives
    // "100.000000_Hz".
    return _dimName.setf("%f_Hz", _rate);
}

double fwkProtocolManager_csv::getDimRate() const
{
    return _rate;
}

unsigned long fwkProtocolManager_csv::getMaxDimLength() const
{
    // Lines counted by updateInfo. updateData can still skip some of them for their time, so this
    // is an upper bound for the rows written.
    return _rowCount;
}

unsigned long fwkProtocolManager_csv::getDataLength() const
{
    // Only the rows waiting in the caches; it falls back to 0 with each block written.
    return _caches != nullptr ? _timestamps.length() : 0;
}

boolean_t fwkProtocolManager_csv::isEmptyLine(const char* line)
{
    // A line of blanks does not count as empty: it is one cell.
    return (line == nullptr || line[0] == '\0' || line[0] == '\r' || line[0] == '\n') ? 1 : 0;
}

// --- cells -----------------------------------------------------------------------

unsigned long fwkProtocolManager_csv::countCells(const char* line) const
{
    // One cell more than there are separators: "1;2;" has three, the last one empty. Quotes have
    // no special meaning. The matching must stay the same as in splitLine, because initialize
    // compares the two counts.
    const char* sep = _separator.get(0);
    const size_t sepLen = std::strlen(sep);
    unsigned long cells = 1;
    if (sepLen == 1) {
        for (const char* p = std::strchr(line, sep[0]); p != nullptr; p = std::strchr(p + 1, sep[0])) {
            ++cells;
        }
        return cells;
    }
    // The search resumes behind the whole match, so matches do not overlap: with the separator
    // ";;" the line "a;;;b" has two cells, "a" and ";b".
    for (const char* p = std::strstr(line, sep); p != nullptr; p = std::strstr(p + sepLen, sep)) {
        ++cells;
    }
    return cells;
}

// Works on a copy of the line in _line, turns the separators into terminators and records where
// each cell starts: "10;20;30" gives the offsets 0, 3 and 6. Returns the number of cells; 0 can
// only mean a failure, since even an empty text has one cell.
unsigned long fwkProtocolManager_csv::splitLine(const char* line)
{
    if (_line.set(line) == nullptr) {
        return 0;
    }
    char* text = _line.get(0);
    const char* sep = _separator.get(0);
    const size_t sepLen = std::strlen(sep);
    const unsigned long start = 0;
    if (_cellStarts.redim(0, 0) != fwkOK || _cellStarts.append(&start, 1) != fwkOK) {
        return 0;
    }
    for (char* from = text;;) {
        char* p = sepLen == 1 ? std::strchr(from, sep[0]) : std::strstr(from, sep);
        if (p == nullptr) {
            break;
        }
        *p = '\0';
        // Only the first byte of the separator was overwritten; the step over its full length
        // keeps the rest out of the next cell. A separator at the end of the line leaves `from` on
        // the terminator, which makes an empty last cell.
        from = p + sepLen;
        const unsigned long next = static_cast<unsigned long>(from - text);
        if (_cellStarts.append(&next, 1) != fwkOK) {
            return 0;
        }
    }
    return _cellStarts.length();
}

const char* fwkProtocolManager_csv::cell(unsigned long k) const
{
    // Points into the copy made by splitLine, so it holds until the next split; `k` must be below
    // the count that splitLine returned.
    return _line.get(0) + *_cellStarts.get(k);
}

void fwkProtocolManager_csv::parseCells()
{
    // The width was fixed by toDataMode. updateData compares the cell count with the channel count
    // before calling this, so each `k` has a cell.
    const unsigned long n = _parseRow.depth();
    // The type is resolved once per line and the loop inside runs on typed items. For a type
    // without items nothing is parsed.
    fwkVisitType(_fieldsType, [this, n](auto tag) {
        if constexpr (fwkHasItems<decltype(tag)>) {
            using T = fwkItemOf<decltype(tag)>;
            T* row = static_cast<T*>(_parseRow.get(0, 0));
            for (unsigned long k = 0; k < n; ++k) {
                row[k] = readCell<decltype(tag)::code, T>(cell(k));
            }
        }
    });
}

// --- passes ----------------------------------------------------------------------

_fwkCODE fwkProtocolManager_csv::toInfoMode()
{
    // Starts a run; the options stay. The order is toInfoMode, initialize with the line that
    // defines the columns, updateInfo for the lines to count, setArcChRef for each channel,
    // toDataMode, updateData for the lines to store, and finalizeDataMode. Each step needs what
    // the earlier ones left behind.
    _fwkCODE code = _channelNames.clear(0);
    if (code != fwkOK) {
        FWK_LOG("Unable to clean channel name list");
        return code;
    }
    code = _timestamps.redef(fwkTYPE_UINT32, 0, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to clean _timestamps");
        return code;
    }
    _rowCount = 0;
    // Cleared so that the first channel assigned in the new run sets the dimension.
    _timeDim = nullptr;
    releaseTables();
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::initialize(const char* line)
{
    // This is no error for the caller, but no channel exists afterwards, and toDataMode will
    // refuse to start.
    if (isEmptyLine(line)) {
        FWK_LOG("Unable to initialize protocol manager: line empty");
        return fwkOK;
    }
    const unsigned long cells = countCells(line);
    // Channel ids and getChannelCount are unsigned short, so the number of columns has to be
    // bounded.
    if (cells > MAX_COLUMNS) {
        FWK_LOG("Too many columns (%lu, at most %lu)", cells, MAX_COLUMNS);
        return fwkE_SIZE_LIMIT;
    }
    // Columns count from 0: with three cells, 2 is the last timestamp column accepted.
    if (_tsColumn >= 0 && static_cast<unsigned long>(_tsColumn) >= cells) {
        FWK_LOG("Timestamp column %i is not below the column count %lu", _tsColumn, cells);
        return fwkE_RANGE;
    }
    if (splitLine(line) != cells) {
        FWK_LOG("Unable to initialize line parser");
        return fwkE_INNER;
    }
    for (unsigned long i = 0; i < cells; ++i) {
        // Names are appended, so the list must have been emptied by toInfoMode. Without headings,
        // or with a blank one, the column is named after its index: the third becomes "CH2".
        fwkString* name = _channelNames.add(_hasHeadings ? cell(i) : "", 0);
        if (name == nullptr) {
            FWK_LOG("Unable to add channel name to list");
            return fwkE_INNER;
        }
        if (name->trim() == nullptr) {
            FWK_LOG("Unable to trim");
            return fwkE_INNER;
        }
        if (name->length() == 0 && name->setf("CH%lu", i) == nullptr) {
            FWK_LOG("Unable to set channel name");
            return fwkE_INNER;
        }
    }
    releaseTables();
    // The trailing parentheses set the entries to null, which is how toDataMode recognises a
    // channel that was never assigned.
    _chRefs = new (std::nothrow) fwkArchiveChannelImpl*[cells]();
    if (_chRefs == nullptr) {
        FWK_LOG("Unable to allocate memory");
        return fwkE_NULL_ARG;
    }
    _chRefCount = cells;
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::updateInfo(const char* line)
{
    if (isEmptyLine(line)) {
        FWK_TRACE("Empty line to parser");
        return fwkOK;
    }
    const unsigned long cells = countCells(line);
    // Lines with another number of cells are left out without an error. updateData applies the
    // same test, so such lines are missing from the count and from the data alike.
    if (cells != getChannelCount()) {
        FWK_TRACE("Bad column count (%lu instead of %i)", cells, static_cast<int>(getChannelCount()));
        return fwkOK;
    }
    ++_rowCount;
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::setArcChRef(unsigned short id, fwkArchiveChannelImpl* arcChRef)
{
    if (id >= getChannelCount() || id >= _chRefCount) {
        FWK_LOG("Invalid channel id");
        return fwkE_INVALID;
    }
    if (arcChRef == nullptr) {
        FWK_LOG("Parameter <arcChRef> is NULL");
        return fwkE_NULL_PARAM;
    }
    _chRefs[id] = arcChRef;
    // The first channel sets the dimension and the others must share it, because writeData extends
    // one dimension once per block and writes all channels to the same slots.
    if (_timeDim == nullptr) {
        _timeDim = arcChRef->getDimension();
    } else if (arcChRef->getDimension() != _timeDim) {
        FWK_LOG("Invalid Channel Group dimension");
        return fwkE_STATE;
    }
    return fwkOK;
}

_fwkCODE fwkProtocolManager_csv::toDataMode()
{
    const unsigned long n = getChannelCount();
    if (n == 0) {
        FWK_LOG("No channels to import");
        return fwkE_STATE;
    }
    if (_timeDim == nullptr) {
        FWK_LOG("No archive dimension reference available");
        return fwkE_STATE;
    }
    if (_rowCount == 0) {
        FWK_LOG("No data to import");
        return fwkE_STATE;
    }
    // writeData uses the references without testing them, so a gap has to be found here.
    for (unsigned long i = 0; i < n; ++i) {
        if (i >= _chRefCount || _chRefs[i] == nullptr) {
            FWK_LOG("No archive reference for channel %lu", i);
            return fwkE_STATE;
        }
    }
    delete[] _caches;
    _cacheCount = 0;
    _caches = new (std::nothrow) fwkVariant[n];
    if (_caches == nullptr) {
        FWK_LOG("Unable to create data sample container");
        return fwkE_INNER;
    }
    _cacheCount = n;
    _fwkCODE code = _timestamps.redef(fwkTYPE_UINT32, 0, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to initialize timestamp container");
        return code;
    }
    // One row with a column per channel, overwritten by each parsed line.
    code = _parseRow.redef(_fieldsType, 1, n);
    if (code != fwkOK) {
        FWK_LOG("Unable to initialize line parser");
        return code;
    }
    // Room for a whole block is taken once, so that caching a line allocates
    // nothing.
    const unsigned long reserve = _cacheRows < _rowCount ? _cacheRows : _rowCount;
    // With _cacheRows 1000 and 250 counted lines, room for 250 is taken. The second redef sets the
    // length back to 0, so that append starts at the first row.
    for (unsigned long i = 0; i < n && code == fwkOK; ++i) {
        code = _caches[i].redef(_fieldsType, reserve, 1);
        if (code == fwkOK) {
            code = _caches[i].redef(_fieldsType, 0, 1);
        }
        if (code != fwkOK) {
            FWK_LOG("Unable to initialize data sample container");
        }
    }
    _rowIndex = 0;
    return code;
}

_fwkCODE fwkProtocolManager_csv::updateData(const char* line)
{
    // Unlike in updateInfo, an empty line is an error here, so the caller has to leave empty lines
    // out.
    if (isEmptyLine(line)) {
        FWK_LOG("Empty line to parser");
        return fwkE_INVALID;
    }
    if (_caches == nullptr) {
        FWK_LOG("Not in data mode");
        return fwkE_STATE;
    }
    const unsigned long channels = getChannelCount();
    const unsigned long cells = splitLine(line);
    if (cells == 0) {
        FWK_LOG("Unable to initialize line parser");
        return fwkE_INNER;
    }
    if (cells != channels) {
        FWK_TRACE("Bad column count (%lu instead of %lu)", cells, channels);
        return fwkOK;
    }
    // A full block is written before the new line is added, so the caches never hold more than one
    // block, and the last one stays for finalizeDataMode. The split line in _line is not touched
    // by the write.
    if (_timestamps.length() >= _cacheRows) {
        const _fwkCODE code = writeData();
        if (code != fwkOK) {
            FWK_LOG("Unable to write data");
            return code;
        }
    }
    parseCells();

    double t = 0;
    if (_tsColumn < 0) {
        // Computed from the row number rather than by adding up periods, so rounding errors do not
        // accumulate: at 3 Hz the rows fall on 0, 333, 667 and 1000 ms. Without a rate the rows
        // are 1 ms apart.
        t = _rate > 0 ? roundEx(static_cast<double>(_rowIndex) * 1000.0 / _rate)
                      : static_cast<double>(_rowIndex);
    } else {
        t = roundEx(_parseRow.getAs<double>(0, static_cast<unsigned long>(_tsColumn)) * _timeScale);
    }
    // A time that is no whole number of milliseconds from 0 on cannot be kept.
    if (!(t >= 0 && t < 18446744073709551616.0)) {
        // The negated test also catches NaN, which an empty time cell gives in a floating-point
        // type. The upper limit is 2^64, the first value that the conversion below could not hold.
        // _rowIndex stays as it is, so a skipped first line leaves T0 to the next one.
        FWK_TRACE("Bad timestamp at (valid) row %lu, line skipped", _rowIndex);
        return fwkOK;
    }
    const unsigned long long ms = static_cast<unsigned long long>(t);
    // The first line accepted sets T0, and stamps are stored relative to it: after a first line at
    // 5000 ms, one at 5020 is stored as 20 and one at 4990 is skipped.
    if (_rowIndex == 0) {
        _t0 = ms;
    } else if (ms < _t0) {
        FWK_TRACE("Line earlier than T0 (%llu ms before it) skipped", _t0 - ms);
        return fwkOK;
    }

    _fwkCODE code = fwkOK;
    const unsigned long itemSize = _parseRow.itemSize();
    const unsigned char* row = static_cast<const unsigned char*>(_parseRow.get(0, 0));
    // Values are copied as raw items from the parsed row: with 8-byte items, column 2 starts at
    // byte 16. The timestamp column is stored as a channel like the others.
    for (unsigned long i = 0; i < channels && code == fwkOK; ++i) {
        code = _caches[i].append(_fieldsType, row + i * itemSize, 1);
        if (code != fwkOK) {
            FWK_LOG("Uunable to set _lineParser");
        }
    }
    // The stamp goes in last, once each cache has taken its value; its count is what writeData
    // uses as the length of the block.
    if (code == fwkOK) {
        const unsigned int stamp = static_cast<unsigned int>(ms - _t0);
        code = _timestamps.append(fwkTYPE_UINT32, &stamp, 1);
        if (code != fwkOK) {
            FWK_LOG("Uunable to set timestamp value");
        }
    }
    ++_rowIndex;
    return code;
}

_fwkCODE fwkProtocolManager_csv::writeData()
{
    if (_timeDim == nullptr) {
        FWK_LOG("No archive dimension reference available");
        return fwkE_STATE;
    }
    const unsigned long n = _timestamps.length();
    // Nothing is waiting, for example when finalizeDataMode follows a block just written or no
    // line was accepted.
    if (n == 0) {
        return fwkOK;
    }
    // Read before the dimension grows: the old length is the index of the first new slot, where
    // each channel starts writing its `n` values.
    const unsigned long s = _timeDim->getLength();
    _fwkCODE code = _timeDim->setT0(_t0);
    if (code != fwkOK) {
        FWK_LOG("Unable to set T0");
        return code;
    }
    // The slots have to exist before the channels write into them, so the dimension is extended
    // first.
    if (_timeDim->addSlots(&_timestamps) == -1) {
        FWK_LOG("Unable to extend time dimension");
        return fwkE_SIZE_LIMIT;
    }
    // The stamps can go now, since `n` keeps the length for the channel writes below.
    code = _timestamps.clean();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean timestamps");
        return code;
    }
    for (unsigned long i = 0; i < _cacheCount && code == fwkOK; ++i) {
        if (_chRefs[i]->write(s, n, &_caches[i]) != fwkOK) {
            FWK_LOG("Unable to write data chId=%lu", i);
            return fwkE_SIZE_LIMIT;
        }
        // Emptied so that the next block starts at row 0 again, in step with the stamps.
        code = _caches[i].clean();
        if (code != fwkOK) {
            FWK_LOG("Unable to clean data chId=%lu", i);
        }
    }
    return code;
}

_fwkCODE fwkProtocolManager_csv::finalizeDataMode()
{
    // Writes the last block, which updateData leaves in the caches; without this call its rows
    // would not reach the archive. The caches themselves stay allocated until the next toDataMode
    // or the destructor.
    const _fwkCODE code = writeData();
    if (code != fwkOK) {
        FWK_LOG("Unable to write data");
    }
    return code;
}
