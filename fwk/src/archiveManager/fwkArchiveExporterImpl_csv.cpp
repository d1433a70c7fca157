// The CSV exporter.
#include "fwkArchiveExporterImpl_csv.h"

#include "fwkFileReplace.h"
#include "fwkFileUtils.h"
#include "fwkPath.h"
#include "fwkProtocolManager_csv.h"
#include "fwkVariant.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// 24 for a null destination, 23 unless its extension is exactly "csv".
_fwkCODE checkDestination(const char* destFileName)
{
    if (destFileName == nullptr) {
        FWK_LOG("Parameter <destFileName> is null");
        return fwkE_NULL_PARAM;
    }
    const char* ext = File_getExtension(destFileName);
    if (ext == nullptr || std::strcmp(ext, "csv") != 0) {
        FWK_LOG("Bad file extension");
        return fwkE_INVALID;
    }
    return fwkOK;
}

// `v` in place as float64.
_fwkCODE castInPlace(fwkVariant* v)
{
    fwkVariant cast;
    const _fwkCODE code = v->cast(fwkTYPE_FLOAT64, &cast);
    return code == fwkOK ? v->copy(&cast) : code;
}

// How many of the `n` time stamps from `first` on lie at or before `time`,
// `held` of them known to; `stampAt(k)` gives the k-th.
template <typename StampAt>
unsigned long holdUpTo(unsigned long held, unsigned long n, unsigned int time, StampAt stampAt)
{
    while (held < n && stampAt(held) <= time) {
        ++held;
    }
    return held;
}

} // namespace

// One channel of an export: the queried values with their time stamps, and
// its stored samples from slot `storedFirst` that stand in where the query
// gave no later value.
struct fwkArchiveExporterImpl_csv::Column {
    fwkVariant values;
    fwkVariant stamps;
    fwkVariant stored;
    unsigned long storedFirst = 0;
};

fwkArchiveExporterImpl_csv::fwkArchiveExporterImpl_csv()
    : _withHeadings(1), _rate(0), _wholeRange(1), _from(0), _to(4294967295u), _separator(";", 0),
      _castToFloat64(1), _interpolation(INTERPOLATION_ZERO_ORDER_HOLD), _flag(0), _channelFilter(0)
{
    setOption_timeRangeWhole();
}

fwkArchiveExporterImpl_csv::~fwkArchiveExporterImpl_csv() = default;

const char* fwkArchiveExporterImpl_csv::exportName() const
{
    return fwkProtocolManager_csv::FORMAT_NAME;
}

const char* fwkArchiveExporterImpl_csv::exportDescription() const
{
    return fwkProtocolManager_csv::FORMAT_DESCRIPTION;
}

const char* fwkArchiveExporterImpl_csv::exportFileExt() const
{
    return "csv";
}

_fwkCODE fwkArchiveExporterImpl_csv::setOptions(signed char withHeadings, double rate, const char* sep,
                                                signed char castToFloat64, fwkINTERPOLATION interpolation,
                                                signed char flag)
{
    const _fwkCODE code = setOption_columnSeparator(sep);
    if (code != fwkOK) {
        return code;
    }
    _withHeadings = withHeadings;
    _rate = rate;
    _castToFloat64 = castToFloat64;
    _interpolation = interpolation;
    _flag = flag;
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::setOption_withHeadings(signed char withHeadings)
{
    _withHeadings = withHeadings;
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::setOption_rate(double rate)
{
    _rate = rate;
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::setOption_columnSeparator(const char* sep)
{
    if (sep == nullptr) {
        FWK_LOG("Parameter <sep> is null");
        return fwkE_NULL_ARG;
    }
    _separator.set(sep);
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::setOption_castToFloat64(signed char castToFloat64)
{
    _castToFloat64 = castToFloat64;
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::setOption_interpolation(fwkINTERPOLATION interpolation)
{
    _interpolation = interpolation;
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::setOption_timeRange(unsigned int from, unsigned int to)
{
    _wholeRange = 0;
    _from = from;
    _to = to;
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::setOption_timeRangeWhole()
{
    _wholeRange = 1;
    _from = 0;
    _to = 4294967295u;
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::exportFolder(fwkArchiveGroupImpl*, const char*)
{
    return fwkE_NOT_SUPPORTED;
}

// --- export of a group -----------------------------------------------------------

_fwkCODE fwkArchiveExporterImpl_csv::collect(fwkArchiveGroupImpl* group, fwkArchiveTimeDimImpl** master)
{
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (group->getTimeDims(&dims) == nullptr) {
        FWK_LOG("Unable to get dimension list");
        return fwkE_INNER;
    }
    double best = 0;
    fwkPath path("", "::");
    for (int d = 0; d < dims.count(); ++d) {
        fwkArchiveTimeDimImpl* dim = dims.at(d);
        const double rate = dim->getRate();
        if (_rate == 0 ? rate > best : rate == _rate) {
            *master = dim;
            best = rate;
        }
        fwkList<fwkArchiveChannelImpl*> channels;
        if (dim->getChannels(&channels) == nullptr) {
            FWK_LOG("Unable to get channel list");
            return fwkE_INNER;
        }
        if (dim->getLength() == 0) {
            continue;
        }
        for (int c = 0; c < channels.count(); ++c) {
            fwkArchiveChannelImpl* channel = channels.at(c);
            if (channel->getName()[0] == '@') {
                continue;
            }
            if (_channelFilter.count() > 0 && _channelFilter.contains(channel->getPath(&path)) == nullptr) {
                continue;
            }
            _channels.add(channel, 1);
        }
    }
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::fetch(fwkArchiveTimeDimImpl* master, fwkVariant* times, Column* columns)
{
    const unsigned long used = master->getLength();
    const unsigned int first = master->getTimestamp(0);
    const unsigned int last = master->getTimestamp(used - 1);
    const unsigned int t0 = _from > first ? _from : first;
    const unsigned int t1 = _to < last ? _to : last;
    // A window outside the recording has no row.
    if (t0 > t1) {
        return times->redef(fwkTYPE_UINT32, 0, 1);
    }
    const unsigned long s0 = master->getTimeslot(t0, 1);
    const unsigned long s1 = master->getTimeslot(t1, 1);
    if (s0 == static_cast<unsigned long>(-1) || s1 == static_cast<unsigned long>(-1) || s1 < s0) {
        return times->redef(fwkTYPE_UINT32, 0, 1);
    }
    const unsigned long rows = s1 - s0 + 1;
    for (int i = 0; i < _channels.count(); ++i) {
        Column& column = columns[i];
        const _fwkCODE code = _channels.at(i)->query(t0, t1, rows, &column.values, &column.stamps, nullptr,
                                                     _interpolation, _flag);
        if (code != fwkOK) {
            FWK_LOG("Unable to query channel %s", _channels.at(i)->getName());
            return code;
        }
    }
    _fwkCODE code = master->getTimeChannel()->read(s0, rows, times);
    if (code != fwkOK) {
        FWK_LOG("Unable to read timestamps of dimension %s", master->getName());
        return code;
    }
    for (int i = 0; code == fwkOK && i < _channels.count(); ++i) {
        code = readStored(_channels.at(i), times, &columns[i]);
    }
    if (code != fwkOK || !_castToFloat64) {
        return code;
    }
    for (int i = 0; i < _channels.count(); ++i) {
        code = castInPlace(&columns[i].values);
        if (code == fwkOK) {
            code = castInPlace(&columns[i].stored);
        }
        if (code != fwkOK) {
            FWK_LOG("Unable to cast dataset");
            return code;
        }
    }
    return castInPlace(times);
}

_fwkCODE fwkArchiveExporterImpl_csv::readStored(fwkArchiveChannelImpl* channel, const fwkVariant* times,
                                                Column* column)
{
    // The query leaves out samples of a slower channel (the one before the
    // window, the last one, all of them when there are few): its stored
    // samples from the one at or before the first row to the one at or before
    // the last are read. A channel with more samples than rows that the
    // query thinned keeps only the first, for a first row before its first
    // queried value.
    const unsigned long rows = times->length();
    if (rows == 0) {
        return fwkOK;
    }
    fwkArchiveTimeDimImpl* dim = channel->getDimension();
    const unsigned long from = dim->getTimeslot(times->getAs<unsigned int>(0, 0), 1);
    const unsigned long to = dim->getTimeslot(times->getAs<unsigned int>(rows - 1, 0), 1);
    if (from == static_cast<unsigned long>(-1) || to == static_cast<unsigned long>(-1) || to < from) {
        return fwkOK;
    }
    column->storedFirst = from;
    const bool all = to - from < rows || column->values.length() == 0;
    const _fwkCODE code = channel->read(from, all ? to - from + 1 : 1, &column->stored);
    if (code != fwkOK) {
        FWK_LOG("Unable to query channel %s", channel->getName());
    }
    return code;
}

_fwkCODE fwkArchiveExporterImpl_csv::writeText(FILE* out, const fwkVariant* times, const Column* columns,
                                               const char* destFileName)
{
    const char* sep = _separator.get(0) != nullptr ? _separator.get(0) : "";
    fwkString line;
    fwkString item;
    const unsigned long rows = times->length();
    // Per channel, how many of its queried and of its stored values are
    // stamped at or before the row: the later of the last of each is held on
    // the row (zero-order hold), the queried one on a tie.
    std::vector<unsigned long> heldQueried(static_cast<size_t>(_channels.count()), 0);
    std::vector<unsigned long> heldStored(static_cast<size_t>(_channels.count()), 0);
    // Row 0 is the heading line when there is one.
    const unsigned long first = _withHeadings ? 0 : 1;
    for (unsigned long r = first; r <= rows; ++r) {
        if (r == 0) {
            line.set("TIMESTAMP");
        } else {
            line.set(times->printItem(&item, r - 1, 0));
        }
        const unsigned int rowTime = r > 0 ? times->getAs<unsigned int>(r - 1, 0) : 0;
        for (int i = 0; i < _channels.count(); ++i) {
            line.append(sep);
            if (r == 0) {
                line.append(_channels.at(i)->getName());
                continue;
            }
            const Column& c = columns[i];
            fwkArchiveTimeDimImpl* dim = _channels.at(i)->getDimension();
            const unsigned long nq =
                c.values.length() < c.stamps.length() ? c.values.length() : c.stamps.length();
            const unsigned long q = heldQueried[i] =
                holdUpTo(heldQueried[i], nq, rowTime,
                         [&c](unsigned long k) { return c.stamps.getAs<unsigned int>(k, 0); });
            const unsigned long s = heldStored[i] =
                holdUpTo(heldStored[i], c.stored.length(), rowTime,
                         [&c, dim](unsigned long k) { return dim->getTimestamp(c.storedFirst + k); });
            // A channel without a value at or before the row leaves its cell
            // empty.
            if (s > 0 && (q == 0 || dim->getTimestamp(c.storedFirst + s - 1) >
                                        c.stamps.getAs<unsigned int>(q - 1, 0))) {
                line.append(c.stored.printItem(&item, s - 1, 0));
            } else if (q > 0) {
                line.append(c.values.printItem(&item, q - 1, 0));
            }
        }
        if (std::fprintf(out, "%s\n", line.get(0)) < 0) {
            FWK_LOG("Unable to write line %lu of file [%s]", r, destFileName);
            return fwkE_INNER;
        }
    }
    return fwkOK;
}

_fwkCODE fwkArchiveExporterImpl_csv::exportFile(fwkArchiveGroupImpl* group, const char* destFileName)
{
    _fwkCODE code = checkDestination(destFileName);
    if (code != fwkOK) {
        return code;
    }
    if (group == nullptr) {
        FWK_LOG("Parameter <group> is null");
        return fwkE_NULL_PARAM;
    }
    _channels.clear();
    // The text goes into a file beside the destination that replaces it only
    // when complete: a failed or interrupted export leaves the earlier file.
    // Any refusal is the one record below. Where there was no file, a failed
    // export leaves what it wrote there. Where no copy can be renamed over a
    // destination the user may write, the complete text is copied over it;
    // the destination is touched only once every value has been read.
    fwkFileReplace replace;
    if (replace.begin(destFileName, false, fwkFileReplace::WRITE_IN_PLACE) != fwkOK) {
        FWK_LOG("Unable to create file [%s]", destFileName);
        return fwkE_INNER;
    }
    fwkArchiveTimeDimImpl* master = nullptr;
    code = collect(group, &master);
    if (code == fwkOK && master == nullptr) {
        FWK_LOG("Dimension output not found");
        code = fwkE_INNER;
    }
    std::unique_ptr<Column[]> columns(new (std::nothrow)
                                          Column[_channels.count() > 0 ? _channels.count() : 1]);
    fwkVariant times;
    if (code == fwkOK) {
        code = times.redef(fwkTYPE_UINT32, 0, 1);
    }
    if (code == fwkOK && columns == nullptr) {
        FWK_LOG("Unable to allocate memory");
        code = fwkE_INNER;
    }
    if (code == fwkOK && master->getLength() > 0) {
        code = fetch(master, &times, columns.get());
    }
    FILE* out = code == fwkOK ? replace.open() : nullptr;
    if (code == fwkOK && out == nullptr) {
        FWK_LOG("Unable to create file [%s]", destFileName);
        code = fwkE_INNER;
    }
    if (out != nullptr) {
        code = writeText(out, &times, columns.get(), destFileName);
        if (replace.close(out) != 0) {
            FWK_LOG("Unable to close file [%s]", destFileName);
            if (code == fwkOK) {
                code = fwkE_INNER;
            }
        }
    }
    if (code == fwkOK) {
        code = replace.commit();
    } else if (!replace.targetExisted()) {
        const int error = replace.moveOntoFreeTarget();
        if (error != 0) {
            FWK_LOG("Unable to move %s onto %s: %s", replace.tempName(), destFileName, std::strerror(error));
        }
    }
    return code;
}

_fwkCODE fwkArchiveExporterImpl_csv::exportFile(const char* archiveFileName, const char* groupName,
                                                const char* destFileName)
{
    if (destFileName == nullptr) {
        FWK_LOG("Parameter <destFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (archiveFileName == nullptr) {
        FWK_LOG("Parameter <archiveFileName> is null");
        return fwkE_NULL_PARAM;
    }
    _fwkCODE code = checkDestination(destFileName);
    if (code != fwkOK) {
        return code;
    }
    if (!File_exists(archiveFileName)) {
        FWK_LOG("File %s does not exist", archiveFileName);
        return fwkE_STATE;
    }
    fwkArchiveImpl archive;
    // The export only reads: an archive the user may not write exports too.
    code = archive.open(archiveFileName, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to open archive");
        return code;
    }
    fwkArchiveGroupImpl* group = archive.getGroup(groupName);
    if (group == nullptr) {
        FWK_LOG("Unable to get group %s", groupName != nullptr ? groupName : "(null)");
        code = fwkE_INNER;
    } else {
        code = exportFile(group, destFileName);
    }
    archive.close();
    return code;
}
