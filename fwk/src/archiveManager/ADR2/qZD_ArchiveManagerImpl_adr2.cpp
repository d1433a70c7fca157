/*
 * Imports eMD logger files into archives, joining files that follow each other closely in time.
 * The file list is sorted and walked once: every file is analysed for its start and block count, a
 * new archive gets its structure from the file that opens it, and then the samples are loaded.
 * Each of these steps opens the file anew and reads headers and channel records again, so they
 * share no open stream. Structure must come before data, because loading looks up events, time
 * dimensions and channels by the names created there. Loading adds time slots first, then writes
 * the channels, and last derives distance and laps from the converted samples. Times inside an
 * archive are 32-bit millisecond offsets from the start of its first file.
 */
#include "qZD_ArchiveManagerImpl_adr2.h"

#include "ADR2_types.h"
#include "fwkArchiveImpl.h"
#include "fwkFileUtils.h"
#include "fwkImportSupport.h"
#include "fwkStringList.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The order matters: the constants below index this table and are also passed to the group as
// event ids, while createStructure creates the events in this same order. Moving an entry would
// make the lap code address another event.
const char* const eventNames[] = {"FILE_BEGIN", "FILE_END", "LAP_BEGIN", "LAP_END"};
enum { EVENT_LAP_BEGIN = 2, EVENT_LAP_END = 3 };
// Marks that no lap is known yet. Lap numbers taken from a channel are below 255, so none of them
// can equal this value.
constexpr unsigned long long NO_LAP = ~0ull;
constexpr unsigned long long FIRST_INVALID_LAP = 255;

// An eMD file opened with its two headers read and converted.
struct EmdFile {
    // Owned by this object and closed in the destructor, which is why copying is disabled: two
    // copies would close the same stream twice. Early returns in the import steps rely on this.
    std::FILE* stream = nullptr;
    long long size = 0;
    EMD_Header_t header;
    EMC_Header_t config;
    // Start of the file in milliseconds since the epoch, filled in last by openEmd.
    long long start = 0;

    EmdFile() = default;
    EmdFile(const EmdFile&) = delete;
    EmdFile& operator=(const EmdFile&) = delete;
    ~EmdFile()
    {
        if (stream != nullptr) {
            std::fclose(stream);
        }
    }
};

_fwkCODE checkSource(const char* srcFileName)
{
    if (!File_exists(srcFileName)) {
        FWK_LOG("File does not exist");
        return fwkE_STATE;
    }
    if (!fwkImport_hasExtension(srcFileName, "emd", true)) {
        FWK_LOG("bad file extension");
        return fwkE_INVALID;
    }
    return fwkOK;
}

// On success the stream stands right behind the two headers, at byte 120 + 568 = 688, where
// readRecords goes on reading. On failure an opened stream stays in the file object, whose
// destructor closes it.
_fwkCODE openEmd(const char* path, EmdFile* file)
{
    file->stream = std::fopen(path, "rb");
    if (file->stream == nullptr) {
        FWK_LOG("Unable to open file [%s]", path);
        return fwkE_INNER;
    }
    // The reads below begin wherever the stream stands after this call, so that has to be the
    // start of the file.
    file->size = fwkImport_fileSize(file->stream);
    if (std::fread(&file->header, sizeof file->header, 1, file->stream) != 1) {
        FWK_LOG("Unable to read EMD_Header_t for file [%s]", path);
        return fwkE_INNER;
    }
    if (std::fread(&file->config, sizeof file->config, 1, file->stream) != 1) {
        FWK_LOG("Unable to read EMC_Header_t for file [%s]", path);
        return fwkE_INNER;
    }
    if (rotate_EMD_Header_t(&file->header) != fwkOK) {
        FWK_LOG("Unable to fix EMD_Header_t endianness [%s]", path);
        return fwkE_INNER;
    }
    if (rotate_EMC_Header_t(&file->config) != fwkOK) {
        FWK_LOG("Unable to fix EMC_Header_t endianness [%s]", path);
        return fwkE_INNER;
    }
    // Must follow the conversion of the first header, because the milliseconds of the stamp are
    // big-endian until then.
    file->start = ADR2getTimestamp(&file->header.StartTime);
    return fwkOK;
}

// The argument checks of the structure and data steps, then the headers.
_fwkCODE openForGroup(const char* srcFileName, const fwkArchiveGroupImpl* group, EmdFile* file)
{
    if (srcFileName == nullptr) {
        FWK_LOG("Param <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (group == nullptr) {
        FWK_LOG("Param <group> is null");
        return fwkE_NULL_PARAM;
    }
    const _fwkCODE code = checkSource(srcFileName);
    return code != fwkOK ? code : openEmd(srcFileName, file);
}

// A text field: up to its NUL, or the whole field when it has none.
void fieldText(const char* field, size_t size, fwkString* out)
{
    // The size limit matters for full fields: an eight-character channel name has no NUL, and
    // without the limit the scan would run on into the description that follows it in the record.
    size_t n = 0;
    while (n < size && field[n] != '\0') {
        ++n;
    }
    out->set(field, n, 0);
}

// Structure, data and derivation steps all take the name from here, so that trimming is the same
// everywhere and a lookup finds the channel that was created.
void channelName(const ChannelConfig_t& record, fwkString* out)
{
    fieldText(record.Name, sizeof record.Name, out);
    out->trim();
}

// The channel records that follow the headers, converted. Their count must
// fit in the bytes left before anything is allocated.
_fwkCODE readRecords(EmdFile* file, const char* path, fwkArray<ChannelConfig_t>* records)
{
    // The count comes straight from the file, so it is checked against the file size first.
    // Dividing the remaining bytes avoids the overflow a multiplication could have: a file of 2000
    // bytes leaves 1312 after the headers, which is room for 4 records of 316 bytes.
    const unsigned long long n = file->config.ChannelCount;
    const unsigned long long headers = sizeof(EMD_Header_t) + sizeof(EMC_Header_t);
    const unsigned long long left = file->size > static_cast<long long>(headers)
                                        ? static_cast<unsigned long long>(file->size) - headers
                                        : 0;
    if (n > left / sizeof(ChannelConfig_t)) {
        FWK_LOG("Unable to read ChannelConfig_t for file [%s]", path);
        return fwkE_INNER;
    }
    if (records->redim(static_cast<unsigned long>(n), 0) != fwkOK ||
        std::fread(records->get(0), sizeof(ChannelConfig_t), n, file->stream) != n) {
        FWK_LOG("Unable to read ChannelConfig_t for file [%s]", path);
        return fwkE_INNER;
    }
    // After this loop the stream stands at the first data block; analyseFile measures from there
    // and importData reads on from there.
    for (unsigned long i = 0; i < n; ++i) {
        if (rotate_ChannelConfig_t(records->get(i)) != fwkOK) {
            FWK_LOG("Unable to fix ChannelConfig_t endianness [%s]", path);
            return fwkE_INNER;
        }
    }
    return fwkOK;
}

// The stored rate is a fixed-point number with 12 fractional bits: 409600 means 100 Hz and 2048
// means 0.5 Hz.
double rateOf(const ChannelConfig_t& record)
{
    return static_cast<double>(record.Rate) / 4096.0;
}

// Dropping the 12 fractional bits keeps the whole part of the rate, so 12.5 Hz, stored as 51200,
// gives 12 samples in a block. addFileSlots truncates the rate in the same way; the two must agree
// or samples and time slots no longer match one to one.
unsigned long long samplesPerBlock(const ChannelConfig_t& record)
{
    return record.Rate >> 12;
}

// This text is the key of a time dimension, for example "100.000000Hz", and channels of equal rate
// share one dimension through it. Six decimals keep different rates apart, since two stored rates
// differ by at least 1/4096 Hz, about 0.000244.
void rateName(double rate, fwkString* out)
{
    out->setf("%fHz", rate);
}

// Offset of `start` from a time base's T0, on the low 32 bits of both.
unsigned int offsetFrom(long long start, unsigned long long t0)
{
    // Unsigned subtraction gives the right distance even if the low 32 bits wrapped in between:
    // 0x00000010 minus 0xFFFFFFF0 is 0x20, or 32 ms.
    return static_cast<unsigned int>(start) - static_cast<unsigned int>(t0);
}

// Adds one file's slots to `dim`, one per sample the file records at its
// rate, each at the sample's time: a block holds the whole part of the rate
// in samples, from the block's start on, one period apart. A rate below 1 Hz
// records nothing and gets no slot. First new slot or, for no slot, the used
// count; -1 when refused (as a count of 0 blocks is).
long addFileSlots(fwkArchiveTimeDimImpl* dim, unsigned int startMs, unsigned int blocks)
{
    const double rate = dim->getRate();
    const unsigned long perBlock = static_cast<unsigned long>(rate);
    // Tested before the rate, so a file without a complete block is refused for a slow dimension
    // as well and not quietly accepted with no slots.
    if (blocks == 0) {
        return dim->addSlots(startMs, 0, 1);
    }
    if (perBlock == 0) {
        return static_cast<long>(dim->getLength());
    }
    const unsigned long count = perBlock * blocks;
    fwkVariant stamps(fwkTYPE_UINT32, nullptr, count);
    // A length other than the one asked for means the variant could not be set up, and the loop
    // below would write outside it.
    if (stamps.length() != count) {
        return -1;
    }
    unsigned int* t = static_cast<unsigned int*>(stamps.get(0, 0));
    // At 12.5 Hz a block has 12 samples 80 ms apart: sample 3 of block 1 gets startMs + 1000 +
    // 240, and the last sample of a block lies at 880 ms, so a gap of 120 ms precedes the next
    // block. At 3 Hz rounding down gives 0, 333 and 666 ms.
    for (unsigned int b = 0; b < blocks; ++b) {
        for (unsigned long j = 0; j < perBlock; ++j) {
            // 32-bit arithmetic that wraps modulo 2^32, as the stored times do.
            *t++ = startMs + b * 1000u + static_cast<unsigned int>(std::floor(j * 1000.0 / rate));
        }
    }
    // Taken before the slots are added, because the length grows with them.
    const unsigned long first = dim->getLength();
    return dim->addSlots(&stamps) < 0 ? -1 : static_cast<long>(first);
}

// Bytes of one data block: header, samples, padding to 4, trailer.
unsigned long long blockBytes(const fwkArray<ChannelConfig_t>& records)
{
    // Starts with the 8 header bytes. A two-byte channel at 100 Hz and a one-byte channel at 1 Hz
    // give 8 + 200 + 1 = 209, then 3 bytes of padding and the 4-byte trailer, 216 in all. The
    // outer remainder turns a padding of 4 into 0. The block loop of importData reads the same
    // layout and has to change together with this sum. The result is at least 12, so it can serve
    // as a divisor.
    unsigned long long bytes = 8;
    for (unsigned long i = 0; i < records.length(); ++i) {
        bytes += samplesPerBlock(*records.get(i)) * ADR2TypeSize(records.get(i)->Type);
    }
    return bytes + (4 - bytes % 4) % 4 + 4;
}

// What one file's distance and lap derivation works on.
struct FileSamples {
    fwkArchiveGroupImpl* group;
    long long start;
    const fwkArray<ChannelConfig_t>* records;
    // One buffer for each record, at the same index. The pointers are only borrowed here:
    // importData owns the buffers and deletes them after the derivation.
    fwkList<fwkVariant*>* buffers;
};

// The cumulative distance onto time dimension `dim` from the series at
// `distRate`: copied at the same rate, every I-th row for a whole ratio I,
// rows interpolated towards the next for a fraction; rows the walk does not
// reach hold the last value written.
_fwkCODE spreadDistance(const fwkVariant& series, double distRate, fwkArchiveTimeDimImpl* dim,
                        long long start)
{
    // The ratio is split into whole source steps per row and a fraction. From 100 Hz onto 10 Hz it
    // is 10, so step is 10 and interp 0. From 10 Hz onto 100 Hz it is 0.1, so step is 0 and interp
    // 10, meaning one source sample covers ten rows.
    double whole = 0.0;
    const double fraction = std::modf(distRate / dim->getRate(), &whole);
    const unsigned long long step = whole > 0.0 ? static_cast<unsigned long long>(whole) : 0;
    const unsigned long long interp = fraction > 0.0 ? static_cast<unsigned long long>(1.0 / fraction) : 0;
    // The slots of this file must exist already. They are the last ones added to the dimension, so
    // the rows from its first slot to the used length are the ones to fill.
    const unsigned long slot = dim->getTimeslot(offsetFrom(start, dim->getT0()), 1);
    const unsigned long used = dim->getLength();
    const unsigned long count = slot < used ? used - slot : 0;
    if (count == 0) {
        return fwkOK; // below 1 Hz: the file gave this dimension no slot
    }
    fwkVariant out(fwkTYPE_UINT32, count, 0, 0);
    if (out.length() != count) {
        FWK_LOG("Unable to set dist sample");
        return fwkE_INNER;
    }
    unsigned int* o = static_cast<unsigned int*>(out.get(0, 0));
    const unsigned int* in = static_cast<const unsigned int*>(series.get(0, 0));
    const unsigned long long length = series.length();
    unsigned long long s = 0;
    unsigned long j = 0;
    unsigned int v = 0;
    // With samples 0 and 100 and interp 10, row 0 gets 0, rows 1 to 9 get 10 to 90, and row 10
    // starts from the second sample. At the last sample there is nothing to interpolate towards;
    // if step is 0, s then stays where it is and the remaining rows repeat that value until j
    // reaches count.
    while (j < count && s < length) {
        v = in[s];
        o[j] = v;
        s += step;
        if (interp > 0 && s + 1 < length && j + 1 < count) {
            ++s;
            // The subtraction is unsigned and needs a series that does not fall, which
            // deriveDistance provides. The division drops the remainder: a difference of 105 over
            // 10 rows climbs by 10 each, and the next row is exact again because v is reloaded
            // from the series.
            const unsigned int increment = static_cast<unsigned int>((in[s] - v) / interp);
            for (unsigned long long k = 1; k < interp && j + 1 < count; ++k) {
                ++j;
                v += increment;
                o[j] = v;
            }
        }
        ++j;
    }
    for (; j < count; ++j) {
        o[j] = v;
    }
    fwkArchiveChannelImpl* dist = dim->getDistChannel();
    const _fwkCODE code = dist != nullptr ? dist->write(slot, count, &out) : fwkE_INNER;
    if (code != fwkOK) {
        FWK_LOG("Unable to write data into channel [%s]", "@dist");
    }
    return code;
}

// Cumulative distance in mm from a distance channel's samples, continuing the
// distance stored before the file; written to "@dist" of every time dimension.
_fwkCODE deriveDistance(const FileSamples& f, const ChannelConfig_t& record, const fwkVariant& raw,
                        unsigned int factor)
{
    // The distance channel's own time dimension supplies the stored value to continue from; the
    // result is then spread to the others.
    fwkString name;
    rateName(rateOf(record), &name);
    fwkArchiveTimeDimImpl* dim = f.group->getTimeDim(name.get(0));
    if (dim == nullptr) {
        FWK_LOG("Unable to get distance channel dimension");
        return fwkE_INNER;
    }
    fwkArchiveChannelImpl* dist = dim->getDistChannel();
    if (dist == nullptr) {
        FWK_LOG("Unable to load distance channel");
        return fwkE_INNER;
    }
    const unsigned long rows = raw.length();
    fwkVariant series(fwkTYPE_UINT32, rows, 0, 0);
    if (series.length() != rows) {
        FWK_LOG("Unable to load distance channel");
        return fwkE_INNER;
    }
    unsigned int total = 0;
    const unsigned long slot = dim->getTimeslot(offsetFrom(f.start, dim->getT0()), 1);
    // The row just before this file's first slot holds the distance reached by the previous file.
    // At slot 0 there is no earlier row, and the total starts from 0.
    if (slot > 0 && slot < dim->getLength()) {
        fwkVariant stored;
        const _fwkCODE code = dist->read(slot - 1, 1, &stored);
        if (code != fwkOK || stored.length() != 1) {
            FWK_LOG("Unable to load distance channel");
            return code != fwkOK ? code : fwkE_INNER;
        }
        total = stored.getAs<unsigned int>(0, 0);
    }
    unsigned int current = 0;
    // Adds up the increases of the scaled counter. With factor 100 and raw samples 3, 5, 5, 0, 2
    // the scaled values are 300, 500, 500, 0, 200 and the totals 300, 500, 500, 500, 700. A fall
    // to a value below 100 counts as a restart and adds that value; a fall to a higher value adds
    // nothing. The first sample is compared with the stored total, so a counter that ran on across
    // files contributes only its increase.
    for (unsigned long k = 0; k < rows; ++k) {
        const unsigned int previous = k == 0 ? total : current;
        current = raw.getAs<unsigned int>(k, 0) * factor;
        if (previous < current) {
            total += current - previous;
        } else if (previous != current && current < 100) {
            total += current;
        }
        if (series.setAs<unsigned int>(total, k, 0) != fwkOK) {
            FWK_LOG("Unable to load distance channel");
            return fwkE_INNER;
        }
    }
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (f.group->getTimeDims(&dims) == nullptr) {
        FWK_LOG("Unable to load dimension list");
        return fwkE_INNER;
    }
    _fwkCODE code = fwkOK;
    // Structural dimensions are left out, and the first failing dimension ends the loop with its
    // code.
    for (int i = 0; code == fwkOK && i < dims.count(); ++i) {
        if (!dims.at(i)->isStructural()) {
            code = spreadDistance(series, rateOf(record), dims.at(i), f.start);
        }
    }
    return code;
}

// The slots of every occurrence of lap event `id`.
_fwkCODE lapSlots(fwkArchiveGroupImpl* group, int id, fwkList<unsigned long>* slots)
{
    // The id also indexes eventNames for the log text, so it must be one of the positions in that
    // table.
    const _fwkCODE code = group->getEventSlots(id, slots, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to get events [%s]", eventNames[id]);
    }
    return code;
}

// The lap of the last of `slots`; NO_LAP when there is none.
_fwkCODE lastLap(fwkArchiveGroupImpl* group, const fwkList<unsigned long>& slots, unsigned long long* lap)
{
    *lap = NO_LAP;
    if (slots.count() == 0) {
        return fwkOK;
    }
    // Takes the list to be in order of occurrence, the latest entry last.
    const unsigned long slot = slots.at(slots.count() - 1);
    unsigned int time = 0;
    const _fwkCODE code = group->getEventOccurrence(slot, &time, lap);
    if (code != fwkOK) {
        FWK_LOG("Unable to get event data for slot %lu", slot);
    }
    return code;
}

// The time is an offset from the event T0, not an absolute time. A negative slot from the group
// means the event was not stored.
_fwkCODE addLapEvent(fwkArchiveGroupImpl* group, int id, unsigned int time, unsigned long long lap)
{
    if (group->addEventSlot(id, time, lap) < 0) {
        FWK_LOG("Unable to add event %s", eventNames[id]);
        return fwkE_INNER;
    }
    return fwkOK;
}

// LAP_BEGIN and LAP_END events from a lap-number channel, continuing the laps
// begun and ended earlier in the archive; numbers of 255 and above end a lap.
_fwkCODE deriveLaps(const FileSamples& f, const ChannelConfig_t& record, const fwkVariant& raw)
{
    // Both lists are read before this file adds lap events, so they describe just the laps left by
    // earlier files of the archive.
    fwkList<unsigned long> beginSlots;
    fwkList<unsigned long> endSlots;
    _fwkCODE code = lapSlots(f.group, EVENT_LAP_BEGIN, &beginSlots);
    if (code == fwkOK) {
        code = lapSlots(f.group, EVENT_LAP_END, &endSlots);
    }
    if (code != fwkOK) {
        return code;
    }
    fwkString dimName;
    fwkString name;
    rateName(rateOf(record), &dimName);
    channelName(record, &name);
    fwkArchiveTimeDimImpl* dim = f.group->getTimeDim(dimName.get(0));
    // A missing dimension or channel is logged but reported as success: the file then yields no
    // lap events, and the import goes on.
    if (dim == nullptr) {
        FWK_LOG("Unable to get channel [%s] dimension", name.get(0));
        return fwkOK;
    }
    if (dim->getChannel(name.get(0)) == nullptr) {
        FWK_LOG("Unable to get channel [%s]", name.get(0));
        return fwkOK;
    }
    unsigned long long begun = NO_LAP;
    unsigned long long ended = NO_LAP;
    code = lastLap(f.group, beginSlots, &begun);
    if (code == fwkOK) {
        code = lastLap(f.group, endSlots, &ended);
    }
    if (code != fwkOK) {
        return code;
    }
    // Sample k belongs to slot first + k, since the file received one slot for each sample.
    const unsigned long first = dim->getTimeslot(offsetFrom(f.start, dim->getT0()), 1);
    for (unsigned long k = 0; code == fwkOK && k < raw.length(); ++k) {
        const unsigned long long lap = raw.getAs<unsigned long long>(k, 0);
        // A dimension's timestamp can be used as an event time because createStructure gives the
        // events and the dimensions it creates the same T0.
        const unsigned int time = dim->getTimestamp(first + k);
        if (lap < FIRST_INVALID_LAP) {
            // The samples 1, 1, 2, 255, 255 give LAP_BEGIN 1, then LAP_END 1 and LAP_BEGIN 2 at
            // the same time, then LAP_END 2. The second 255 adds nothing because ended has caught
            // up with begun. A valid number that repeats or falls below the current lap causes no
            // event.
            if (begun == NO_LAP) {
                code = addLapEvent(f.group, EVENT_LAP_BEGIN, time, lap);
                begun = lap;
            } else if (lap > begun) {
                code = addLapEvent(f.group, EVENT_LAP_END, time, begun);
                ended = begun;
                if (code == fwkOK) {
                    code = addLapEvent(f.group, EVENT_LAP_BEGIN, time, lap);
                    begun = lap;
                }
            }
        } else if (begun != NO_LAP && (ended == NO_LAP || begun > ended)) {
            code = addLapEvent(f.group, EVENT_LAP_END, time, begun);
            ended = begun;
        }
    }
    return code;
}

_fwkCODE deriveDistanceAndLaps(const FileSamples& f, const fwkImportDistanceOptions& options)
{
    _fwkCODE code = fwkOK;
    // Channels are chosen by exact, case-sensitive name, and one channel may serve as both
    // distance and lap source. The first failure ends the loop.
    for (unsigned long i = 0; code == fwkOK && i < f.records->length(); ++i) {
        const ChannelConfig_t& record = *f.records->get(i);
        const fwkVariant& raw = *f.buffers->at(static_cast<int>(i));
        fwkString name;
        channelName(record, &name);
        if (std::strcmp(name.get(0), options.distChName.get(0)) == 0) {
            code = deriveDistance(f, record, raw, options.distCh2mm);
        }
        if (code == fwkOK && std::strcmp(name.get(0), options.lapChName.get(0)) == 0) {
            code = deriveLaps(f, record, raw);
        }
    }
    return code;
}

// Adds the fixed-length, read-only attributes of one table in order; the
// first that cannot be added is logged and ends the table.
struct AttributeRow {
    const char* name;
    fwkTYPE type;
    // For text this is a NUL-terminated string and count is not used; for other types it points to
    // count values of the given type.
    const void* value;
    unsigned long count;
};

// A row of type fwkTYPE_CHAR goes to the text form of addAttribute, the others to the typed form.
// The failure text is used only without a channel name, so a caller that passes a channel may
// leave it null.
bool addAttributes(fwkArchiveItemImpl* item, const AttributeRow* rows, size_t n, const char* failure,
                   const char* channel)
{
    for (size_t i = 0; i < n; ++i) {
        const AttributeRow& row = rows[i];
        const bool added =
            row.type == fwkTYPE_CHAR
                ? item->addAttribute(row.name, 1, 0, 1, static_cast<const char*>(row.value)) != nullptr
                : item->addAttribute(row.name, 1, 0, 1, row.type, row.value, row.count) != nullptr;
        if (!added) {
            if (channel != nullptr) {
                FWK_LOG("Unable to add attribute %s to channel %s", row.name, channel);
            } else {
                FWK_LOG("%s%s", failure, row.name);
            }
            return false;
        }
    }
    return true;
}

// Clearing the list after the deletes leaves no pointers to freed buffers behind. importData calls
// this on both ways out once the list exists.
void deleteBuffers(fwkList<fwkVariant*>* buffers)
{
    for (int i = 0; i < buffers->count(); ++i) {
        delete buffers->at(i);
    }
    buffers->clear();
}

} // namespace

// By default the distance channel is "Dist" with a factor of 100, which deriveDistance multiplies
// into each raw sample; setOptions can replace both.
qZD_ArchiveImporterImpl_adr2::qZD_ArchiveImporterImpl_adr2() : options(100, "Dist")
{
}

qZD_ArchiveImporterImpl_adr2::~qZD_ArchiveImporterImpl_adr2() = default;

const char* qZD_ArchiveImporterImpl_adr2::importName() const
{
    return "eMD (enhanced Marshalling System)";
}

const char* qZD_ArchiveImporterImpl_adr2::importDescription() const
{
    return "eMD (enhanced Marshalling System) files are commonly used to log data in eM Motorsport logger.";
}

const char* qZD_ArchiveImporterImpl_adr2::importFileExt() const
{
    return "emd";
}

_fwkCODE qZD_ArchiveImporterImpl_adr2::setOptions(const char* distName, unsigned int factor,
                                                  const char* lapName)
{
    return options.set(distName, factor, lapName);
}

// Reads only headers and records, not the samples, and touches no archive. Either output may be
// null if the caller does not need it. The start is stored before the records are read, so it can
// be set even when the call fails.
_fwkCODE qZD_ArchiveImporterImpl_adr2::analyseFile(const char* srcFileName, unsigned long long* start,
                                                   unsigned int* blocks)
{
    if (srcFileName == nullptr) {
        FWK_LOG("Param <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    EmdFile file;
    _fwkCODE code = checkSource(srcFileName);
    if (code == fwkOK) {
        code = openEmd(srcFileName, &file);
    }
    if (code != fwkOK) {
        return code;
    }
    if (start != nullptr) {
        *start = static_cast<unsigned long long>(file.start);
    }
    fwkArray<ChannelConfig_t> records;
    code = readRecords(&file, srcFileName, &records);
    if (code != fwkOK) {
        return code;
    }
    // Complete blocks in the bytes left, at most MAX_BLOCKS.
    const long here = std::ftell(file.stream);
    // A failed ftell or a position at the end of the file counts as no bytes left, which gives 0
    // blocks.
    const unsigned long long left =
        here >= 0 && file.size > here ? static_cast<unsigned long long>(file.size - here) : 0;
    // Integer division drops an incomplete last block: 1000 bytes left with blocks of 216 give 4
    // blocks, and the last 136 bytes are ignored.
    const unsigned long long count = left / blockBytes(records);
    if (blocks != nullptr) {
        *blocks = count < MAX_BLOCKS ? static_cast<unsigned int>(count) : MAX_BLOCKS;
    }
    return fwkOK;
}

// Run once for each new archive, with the file that opens it. The span is the time in milliseconds
// the archive may cover and is used only to size the time dimensions.
_fwkCODE qZD_ArchiveImporterImpl_adr2::createStructure(const char* srcFileName, fwkArchiveGroupImpl* group,
                                                       unsigned long long span)
{
    EmdFile file;
    _fwkCODE code = openForGroup(srcFileName, group, &file);
    if (code != fwkOK) {
        return code;
    }
    const EMD_Header_t& h = file.header;
    fwkString fileId;
    fwkString driver;
    fwkString location;
    fieldText(h.FileId, sizeof h.FileId, &fileId);
    fieldText(h.DriverName, sizeof h.DriverName, &driver);
    fieldText(h.Location, sizeof h.Location, &location);
    // The header is packed, so numbers are copied into aligned locals before their addresses go
    // into the table. Narrowing the word slots to 32 bits loses nothing, because conversion left
    // their upper halves zero.
    const unsigned short vehicle = h.VehicleNumber;
    const unsigned int words[4] = {
        static_cast<unsigned int>(h.FileFormatVersion), static_cast<unsigned int>(h.LoggerHardwareVer),
        static_cast<unsigned int>(h.LoggerFirmwareVer), static_cast<unsigned int>(h.LoggerSerial)};
    const AttributeRow groupRows[] = {
        {"FileId", fwkTYPE_CHAR, fileId.get(0), 0},
        {"DriverName", fwkTYPE_CHAR, driver.get(0), 0},
        {"VehicleNumber", fwkTYPE_UINT16, &vehicle, 1},
        {"Location", fwkTYPE_CHAR, location.get(0), 0},
        {"FileFormatVersion", fwkTYPE_UINT32, &words[0], 1},
        {"LoggerHardwareVer", fwkTYPE_UINT32, &words[1], 1},
        {"LoggerFirmwareVer", fwkTYPE_UINT32, &words[2], 1},
        {"LoggerSerial", fwkTYPE_UINT32, &words[3], 1},
    };
    // The result is ignored on purpose of the flow: a file attribute that fails is logged and ends
    // its table, but the archive is still built.
    addAttributes(group, groupRows, sizeof groupRows / sizeof groupRows[0], "Unable to add file attribute ",
                  nullptr);

    for (const char* name : eventNames) {
        if (group->createEvent(name) == nullptr) {
            FWK_LOG("Unable to create event type %s", name);
            return fwkE_INNER;
        }
    }
    // Events and time dimensions share the start of this file as T0. deriveLaps depends on it when
    // it uses sample times as event times.
    code = group->setEventT0(static_cast<unsigned long long>(file.start));
    if (code != fwkOK) {
        FWK_LOG("Unable to set T0 for event dimension");
        return code;
    }
    fwkArray<ChannelConfig_t> records;
    code = readRecords(&file, srcFileName, &records);
    for (unsigned long i = 0; code == fwkOK && i < records.length(); ++i) {
        const ChannelConfig_t& r = *records.get(i);
        const double rate = rateOf(r);
        fwkString dimName;
        rateName(rate, &dimName);
        fwkArchiveTimeDimImpl* dim = group->getTimeDim(dimName.get(0));
        // The first channel of a rate creates the dimension, and later channels of that rate reuse
        // it with the T0 already set.
        if (dim == nullptr) {
            // The span is cut to whole seconds first: 100 Hz over 7,200,000 ms gives 100 * 7200 =
            // 720,000 slots.
            const unsigned long long capacity =
                static_cast<unsigned long long>(rate * static_cast<double>(span / 1000));
            dim = group->createTimeDim(dimName.get(0), rate, static_cast<unsigned long>(capacity));
            if (dim == nullptr) {
                FWK_LOG("Unable to create a dimension object for frequency %f", rate);
                return fwkE_INNER;
            }
            code = dim->setT0(static_cast<unsigned long long>(file.start));
            if (code != fwkOK) {
                FWK_LOG("Unable to set T0 for dimension %s", dimName.get(0));
                return code;
            }
        }
        fwkString name;
        fwkString unit;
        fwkString description;
        channelName(r, &name);
        // A channel without a name makes an archive that no longer opens.
        if (name.get(0)[0] == '\0') {
            FWK_LOG("Channel %lu of file [%s] has no name", i, srcFileName);
            return fwkE_INVALID;
        }
        fieldText(r.Unit, sizeof r.Unit, &unit);
        fieldText(r.Description, sizeof r.Description, &description);
        // If a name occurs twice at one rate, the first record defines type, unit and attributes.
        // The same name at another rate is a separate channel in another dimension.
        if (dim->getChannel(name.get(0)) != nullptr) {
            continue;
        }
        fwkArchiveChannelImpl* channel =
            dim->createChannel(name.get(0), unit.get(0), ADR2TypeConv(r.Type), 1);
        if (channel == nullptr) {
            FWK_LOG("Unable to add channel %s to group %s", name.get(0), dimName.get(0));
            return fwkE_INNER;
        }
        code = channel->setDescription(description.get(0));
        if (code != fwkOK) {
            FWK_LOG("Unable to set channel %s description", name.get(0));
            return code;
        }
        const unsigned int precision = static_cast<unsigned int>(r.DispPrecision);
        const unsigned int address = static_cast<unsigned int>(r.DataAddress);
        const unsigned int rawMax = static_cast<unsigned int>(r.RawMax);
        const unsigned int rawMin = static_cast<unsigned int>(r.RawMin);
        // Copied out of the packed record so that the attribute table and the loop below work on
        // an aligned array.
        float scaling[7];
        std::memcpy(scaling, r.Scaling, sizeof scaling);
        const float scaledMax = r.ScaledMax;
        const float scaledMin = r.ScaledMin;
        const AttributeRow channelRows[] = {
            {"ChnDataSource", fwkTYPE_CHAR, DataSource_t_STRINGOF(r.DataSource), 0},
            {"ChnDataAccess", fwkTYPE_CHAR, tag_DataAccessMetod_t_STRINGOF(r.DataAccess), 0},
            {"ChnDispPrecision", fwkTYPE_UINT32, &precision, 1},
            {"ChnDataAddress", fwkTYPE_UINT32, &address, 1},
            {"ChnScaling", fwkTYPE_FLOAT32, scaling, 7},
            {"ChnRawMax", fwkTYPE_UINT32, &rawMax, 1},
            {"ChnRawMin", fwkTYPE_UINT32, &rawMin, 1},
            {"ChnScaledMax", fwkTYPE_FLOAT32, &scaledMax, 1},
            {"ChnScaledMin", fwkTYPE_FLOAT32, &scaledMin, 1},
        };
        // A channel whose attributes cannot all be added stays in the archive without the
        // polynomial set below, and the loop moves on to the next record.
        if (!addAttributes(channel, channelRows, sizeof channelRows / sizeof channelRows[0], nullptr,
                           name.get(0))) {
            continue;
        }
        // The seven factors are widened to double in file order, since the polynomial is passed as
        // a 64-bit float variant.
        double coefficients[7];
        for (int k = 0; k < 7; ++k) {
            coefficients[k] = scaling[k];
        }
        const fwkVariant polynomial(fwkTYPE_FLOAT64, coefficients, 7);
        if (channel->setPolynomial(&polynomial) != fwkOK) {
            FWK_LOG("Unable to add attribute Conversion to channel %s of group %s", name.get(0),
                    group->getName());
            return fwkE_INNER;
        }
    }
    return code;
}

// Needs a group prepared by createStructure and the block count from analyseFile for the same
// file. The count sizes the buffers, the time slots and the read loop alike, so it must not exceed
// the complete blocks in the file.
_fwkCODE qZD_ArchiveImporterImpl_adr2::importData(const char* srcFileName, fwkArchiveGroupImpl* group,
                                                  unsigned int blocks)
{
    EmdFile file;
    _fwkCODE code = openForGroup(srcFileName, group, &file);
    if (code != fwkOK) {
        return code;
    }
    // A file that starts one minute after the first one gets the offset 60000. The event carries
    // this offset as its time and the absolute start as its value.
    const unsigned int eventOffset = offsetFrom(file.start, group->getEventT0());
    const unsigned long long startData = static_cast<unsigned long long>(file.start);
    fwkArchiveEventImpl* fileBegin = group->getEvent("FILE_BEGIN");
    if (fileBegin == nullptr) {
        FWK_LOG("Unable to event %s object", "FILE_BEGIN");
        return fwkE_FORMAT;
    }
    // Stored before the records and samples are read, so a failure further down leaves this event
    // in the group.
    if (group->addEventSlot(fileBegin->getEventId(), eventOffset, startData) < 0) {
        FWK_LOG("Unable to set Event T0 for event type %s", "FILE_BEGIN");
        return fwkE_INNER;
    }

    fwkArray<ChannelConfig_t> records;
    code = readRecords(&file, srcFileName, &records);
    fwkList<fwkVariant*> buffers;
    for (unsigned long i = 0; code == fwkOK && i < records.length(); ++i) {
        const ChannelConfig_t& r = *records.get(i);
        const fwkTYPE type = ADR2TypeConv(r.Type);
        // Both tables are asked because type code 1 has a size but no framework type, and it is
        // refused here before a buffer is made for it.
        if (type == fwkTYPE_UNDEF || ADR2TypeSize(r.Type) == 0) {
            FWK_LOG("Channel %.8s of file [%s] has the undefined type %u", r.Name, srcFileName, r.Type);
            code = fwkE_INVALID;
            break;
        }
        // The samples the blocks hold: the whole part of the rate in each.
        const unsigned long rows = static_cast<unsigned long>(samplesPerBlock(r) * blocks);
        fwkVariant* buffer = new fwkVariant(type, rows, 0, 0);
        // Once added, the buffer belongs to the list and deleteBuffers frees it; if adding fails
        // it must be deleted here. A buffer of the wrong length is already in the list, so that
        // branch only sets the code.
        code = buffers.add(buffer, 1);
        if (code != fwkOK) {
            delete buffer;
            FWK_LOG("Unable to add item to list");
        } else if (buffer->length() != rows) {
            FWK_LOG("Unable to add item to list");
            code = fwkE_INNER;
        }
    }

    // This file's slots in every time dimension.
    fwkList<fwkArchiveTimeDimImpl*> dims;
    // Slots have to exist before any channel is written, since getTimeslot and the distance and
    // lap steps look up this file's rows by its start.
    if (code == fwkOK && group->getTimeDims(&dims) == nullptr) {
        FWK_LOG("Unable to load dimension list");
        code = fwkE_INNER;
    }
    // A time dimension that refuses its slots fails the import; the others
    // still get theirs.
    const bool slotsDue = code == fwkOK;
    for (int i = 0; slotsDue && i < dims.count(); ++i) {
        fwkArchiveTimeDimImpl* dim = dims.at(i);
        const double rate = dim->getRate();
        // Written as a negation so that a rate that is not a number is skipped too, along with
        // zero and negative rates.
        if (!(rate > 0.0)) {
            continue;
        }
        if (addFileSlots(dim, offsetFrom(file.start, dim->getT0()), blocks) < 0) {
            FWK_LOG("Unable to write timestamps for frequency %f", rate);
            // Keeps the first failure as the result while the loop continues with the other
            // dimensions.
            if (code == fwkOK) {
                code = fwkE_INNER;
            }
        }
    }
    if (code != fwkOK) {
        deleteBuffers(&buffers);
        return code;
    }

    // The samples of a block are stored channel by channel in record order. The stream is read
    // strictly forward, so each byte of the block has to be consumed, even those whose content is
    // not used.
    for (unsigned int b = 0; code == fwkOK && b < blocks && !std::feof(file.stream); ++b) {
        unsigned char frame[8];
        if (std::fread(frame, sizeof frame, 1, file.stream) != 1) {
            FWK_LOG("Unable to read milliseconds count");
            code = fwkE_INNER;
            break;
        }
        // Counts the bytes read in this block so that the padding comes out as in blockBytes.
        unsigned long long length = sizeof frame;
        for (unsigned long k = 0; k < records.length(); ++k) {
            const ChannelConfig_t& r = *records.get(k);
            const unsigned long long n = samplesPerBlock(r);
            const size_t size = ADR2TypeSize(r.Type);
            // Block b starts at row n * b of the channel's buffer: with 100 samples per block,
            // block 2 fills rows 200 to 299. Channels below 1 Hz have no rows and no bytes in the
            // block. The samples stay in file byte order until the write loop swaps them.
            if (n > 0 &&
                std::fread(buffers.at(static_cast<int>(k))->get(n * b, 0), size, n, file.stream) != n) {
                FWK_LOG("Unable to read data of channel %.8s for file [%s]", r.Name, srcFileName);
                code = fwkE_INNER;
                // Leaves just the channel loop; the failure code then prevents the trailer read
                // and ends the block loop.
                break;
            }
            length += n * size;
        }
        // Takes at most 3 padding bytes plus the 4-byte trailer, 7 in all.
        unsigned char tail[8];
        const size_t pad = static_cast<size_t>((4 - length % 4) % 4);
        if (code == fwkOK && std::fread(tail, 1, pad + 4, file.stream) != pad + 4) {
            FWK_LOG("Unable to read milliseconds count");
            code = fwkE_INNER;
        }
    }

    if (code == fwkOK) {
        // The end lies on the last millisecond covered by the blocks: offset 60000 with 3 blocks
        // gives 62999. A file that follows without a gap therefore begins one millisecond later.
        fwkArchiveEventImpl* fileEnd = group->getEvent("FILE_END");
        if (fileEnd == nullptr) {
            FWK_LOG("Unable to event %s object", "FILE_END");
            code = fwkE_FORMAT;
        } else if (group->addEventSlot(fileEnd->getEventId(), eventOffset + blocks * 1000u - 1u, startData) <
                   0) {
            FWK_LOG("Unable to set Event T0 for event type %s", "FILE_END");
            code = fwkE_INNER;
        }
    }

    // Writes each buffer to its channel, starting at the file's first slot. The names are built by
    // the same helpers as in createStructure, so a miss here is treated as an error.
    for (unsigned long i = 0; code == fwkOK && i < records.length(); ++i) {
        const ChannelConfig_t& r = *records.get(i);
        fwkString dimName;
        fwkString name;
        rateName(rateOf(r), &dimName);
        channelName(r, &name);
        fwkArchiveTimeDimImpl* dim = group->getTimeDim(dimName.get(0));
        if (dim == nullptr) {
            FWK_LOG("Unable to get dimension %s", dimName.get(0));
            code = fwkE_INNER;
            break;
        }
        fwkArchiveChannelImpl* channel = dim->getChannel(name.get(0));
        if (channel == nullptr) {
            FWK_LOG("Unable to get channel %s", name.get(0));
            code = fwkE_INNER;
            break;
        }
        fwkVariant* buffer = buffers.at(static_cast<int>(i));
        if (buffer->length() == 0) {
            continue; // below 1 Hz: the file records no sample
        }
        const unsigned long slot = dim->getTimeslot(offsetFrom(file.start, dim->getT0()), 1);
        // The file is big-endian, so a little-endian host swaps the whole buffer once. The
        // derivation reads the same buffers later and depends on this having happened.
        if (isLittleEndian()) {
            code = buffer->swap();
            if (code != fwkOK) {
                FWK_LOG("Unable to swap data channel [%s]", channel->getName());
                break;
            }
        }
        code = channel->write(slot, buffer->length(), buffer);
        if (code != fwkOK) {
            FWK_LOG("Unable to write data into channel [%s]", channel->getName());
        }
    }

    if (code == fwkOK) {
        // Runs last because it needs the swapped samples, and because spreading the distance needs
        // the slots of this file in the time dimensions.
        const FileSamples samples{group, file.start, &records, &buffers};
        code = deriveDistanceAndLaps(samples, options);
    }
    deleteBuffers(&buffers);
    return code;
}

namespace {

// Name of the archive that file `index` of the sorted list opens after the
// first: "<name>.<index>.<ext>", or "<name>.<index>" when the file name has
// no '.' (a '.' in a folder is no extension).
void laterArchiveName(const char* archiveFileName, int index, fwkString* out)
{
    // The folder part is removed before the extension is looked up. The index is the file's
    // position in the sorted list, so numbers can skip: if files 0 to 2 share the first archive,
    // the next one is numbered 3.
    const char* ext = File_getExtension(File_getName(archiveFileName));
    if (ext != nullptr) {
        out->setf("%s.%d.%s", archiveFileName, index, ext);
    } else {
        out->setf("%s.%d", archiveFileName, index);
    }
}

} // namespace

// One failing file ends the whole run, and the first failure is returned. Archives finished before
// that point have already been passed to the target as complete.
_fwkCODE qZD_ArchiveImporterImpl_adr2::importFiles(const fwkStringList* srcFilePaths,
                                                   const char* archiveFileName)
{
    const _fwkCODE checked = fwkImport_checkRun(srcFilePaths, archiveFileName);
    if (checked != fwkOK) {
        return checked;
    }
    // A private copy is sorted, as the caller's list is const. The order follows the path texts,
    // so files are joined as intended only if their paths sort in recording order.
    fwkStringList sorted(0);
    _fwkCODE code = sorted.addAll(srcFilePaths);
    if (code == fwkOK) {
        code = sorted.sort();
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to sort file list");
        return code;
    }
    // Each archive is written under a temporary name and moved onto its name
    // when it is complete; the later names are never the user's choice, so
    // an existing file there is refused instead of replaced.
    fwkImportTarget target;
    // True while the target has an archive that is not finished yet. It decides at the end whether
    // finish still has to be called.
    bool begun = false;
    fwkArchiveImpl archive;
    fwkArchiveGroupImpl* group = nullptr;
    // The name of the archive being filled; its file has a temporary name.
    fwkString current;
    // Start and end of the last file handled, in epoch milliseconds. A file joins the open archive
    // if it starts no earlier than that end and at most JOIN_GAP_MS after that start; both limits
    // are included.
    unsigned long long previousStart = 0;
    unsigned long long previousEnd = 0;
    const int count = sorted.count();
    for (int i = 0; code == fwkOK && i < count; ++i) {
        const char* path = sorted.at(i)->get(0);
        unsigned long long start = 0;
        unsigned int blocks = 0;
        code = analyseFile(path, &start, &blocks);
        if (code != fwkOK) {
            FWK_LOG("Unable to create group structure from file %s", path);
            break;
        }
        FWK_LOG("Working file %s", path);
        // A file that starts before the previous one ends would wrap its
        // offsets: it opens a new archive, as a late one does.
        if (group == nullptr || start > previousStart + JOIN_GAP_MS || start < previousEnd) {
            fwkString name;
            if (group == nullptr) {
                name.set(archiveFileName);
            } else {
                laterArchiveName(archiveFileName, i, &name);
                // The archive is closed before finish runs, because the temporary file must be
                // complete before it is moved. Resetting begun and group keeps the code at the end
                // from finishing the same archive twice if something fails before the next one
                // begins.
                code = target.finish(fwkImport_closeArchive(&archive, current.get(0)));
                begun = false;
                group = nullptr;
                if (code != fwkOK) {
                    break;
                }
            }
            current.set(name.get(0));
            // Index 0 always opens the first archive, so the flag is 1 only for the name the
            // caller chose.
            code = target.begin(srcFilePaths, name.get(0), i == 0 ? 1 : 0);
            begun = code == fwkOK;
            if (code == fwkOK) {
                code = fwkImport_createArchive(&archive, target.tempName(), &group);
            }
            if (code == fwkOK) {
                // Each joined file starts at most one gap after the one before it, so the files
                // left, this one included, bound the length of the archive, and one gap is added
                // as a reserve. For the third of five files this gives 5 - 2 + 1 = 4 gaps.
                code = createStructure(path, group,
                                       static_cast<unsigned long long>(count - i + 1) * JOIN_GAP_MS);
                if (code != fwkOK) {
                    FWK_LOG("Unable to create group structure from file %s", path);
                }
            }
            if (code != fwkOK) {
                break;
            }
        }
        code = importData(path, group, blocks);
        if (code != fwkOK) {
            FWK_LOG("Unable to load data from %s", path);
        }
        // Each block covers one second, so 3 blocks end 3000 ms after the start. The 64-bit factor
        // keeps the product from being cut to 32 bits.
        previousStart = start;
        previousEnd = start + blocks * 1000ull;
    }
    // The final close runs also when no archive was opened: its refusal is
    // logged, and the first failure stays the result.
    const _fwkCODE closed = fwkImport_closeArchive(&archive, nullptr, true);
    // A failure while closing counts only if the import itself succeeded.
    if (code == fwkOK) {
        code = closed;
    }
    // The target is finished after the close and receives the overall result. If no archive is
    // pending, because begin failed or the last one was already finished, the code is returned
    // directly.
    return begun ? target.finish(code) : code;
}
