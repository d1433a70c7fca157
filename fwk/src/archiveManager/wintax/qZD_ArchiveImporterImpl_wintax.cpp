/*
 * Turns a list of .bin recordings into one archive. importFiles drives the run: analyseFile sums
 * the recording lengths, createStructure builds dimensions and channels from the first file,
 * importData appends the files in list order, and importFinalize derives the distance once all
 * samples are in. This order matters, because the later steps look up by name what createStructure
 * made. The three file-reading steps share readLayout for decoding and size checks, and SlotClock
 * places a file's samples in time behind those already stored. fileCounter numbers the laps across
 * importData calls.
 */
#include "qZD_ArchiveImporterImpl_wintax.h"

#include "fwkArchiveImpl.h"
#include "fwkFileUtils.h"
#include "fwkImportSupport.h"
#include "fwkStringList.h"
#include "wintax_types.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A channel header in host form. After readLayout succeeds, rate is not 0 and fwkType, derived
// from type and subType, is a defined type.
struct WintaxChannel {
    unsigned short rate;
    unsigned char decimals;
    unsigned char subType;
    unsigned char type;
    fwkTYPE fwkType;
    // One byte longer than the header field, because a name that fills the whole field arrives
    // without a terminator.
    char name[WINTAX_CHANNEL_NAME_SIZE + 1];
};

// A file's header and channel headers, checked against the file's size.
struct WintaxLayout {
    unsigned int channelCount;
    unsigned int lengthMs;
    // Defines the tick: one tick lasts 1 / highestRate seconds. It is not 0 after a successful
    // readLayout, so importData can divide by it.
    unsigned short highestRate;
    WintaxChannel channels[WINTAX_MAX_CHANNELS];
};

// Builds the value from single bytes, so neither the host's byte order nor the alignment of p
// matters: bytes 0x34, 0x12 give 0x1234.
unsigned int le16(const unsigned char* p)
{
    return static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8;
}

// Low half first: bytes 0x78, 0x56, 0x34, 0x12 give 0x12345678. The halves are unsigned, so a high
// half of 0x8000 or more does not run into a sign bit.
unsigned int le32(const unsigned char* p)
{
    return le16(p) | le16(p + 2) << 16;
}

// Euclid's algorithm: the pair (100, 20) becomes (20, 0) and gives 20. The result is 0 only when
// both arguments are 0.
unsigned long long gcd(unsigned long long a, unsigned long long b)
{
    while (b != 0) {
        const unsigned long long t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Ticks of a file: whole seconds (an exact half rounding down) times the
// highest rate.
unsigned long long tickCount(const WintaxLayout& layout)
{
    // The cast comes before the product, which is therefore formed in 64 bits. For example, 90,400
    // ms at 100 Hz is 90 whole seconds and 9000 ticks; the remaining 0.4 s adds none.
    return static_cast<unsigned long long>(roundEx(layout.lengthMs / 1000.0)) * layout.highestRate;
}

// A channel of rate `rate` is due at the ticks that are multiples of this.
unsigned long long tickPeriod(unsigned int rate, unsigned int highest)
{
    // With 100 Hz as the highest rate, a 20 Hz channel gets 100 / 20 = 5 and is due at ticks 0, 5,
    // 10 and so on. readLayout refuses a rate of 0, which keeps the divisor at 1 or more.
    return highest / gcd(rate, highest);
}

// Reads the file header and the channel headers from the start of `file` and
// checks that the samples the recording length announces are in the file.
_fwkCODE readLayout(std::FILE* file, const char* path, WintaxLayout* layout)
{
    unsigned char header[WINTAX_FILE_HEADER_SIZE];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        FWK_LOG("Unable to read WINTAX_FILE_HEADER for file [%s]", path);
        return fwkE_INNER;
    }
    layout->channelCount = le16(header + WINTAX_FILE_CHANNELS_OFFSET);
    layout->lengthMs = le32(header + WINTAX_FILE_LENGTH_OFFSET);
    layout->highestRate = 0;
    // Tested before the loop, since the count comes straight from the file and the channels array
    // has WINTAX_MAX_CHANNELS entries.
    if (layout->channelCount > WINTAX_MAX_CHANNELS) {
        FWK_LOG("File [%s] declares %u channels, more than %u", path, layout->channelCount,
                WINTAX_MAX_CHANNELS);
        return fwkE_SIZE_LIMIT;
    }
    // Without a channel highestRate would stay 0, and importData divides by it.
    if (layout->channelCount == 0) {
        FWK_LOG("File [%s] declares no channel", path);
        return fwkE_INVALID;
    }
    for (unsigned int i = 0; i < layout->channelCount; ++i) {
        unsigned char raw[WINTAX_CHANNEL_HEADER_SIZE];
        if (std::fread(raw, 1, sizeof raw, file) != sizeof raw) {
            FWK_LOG("Unable to read WINTAX_CHANNEL_HEADER for file [%s]", path);
            return fwkE_INNER;
        }
        WintaxChannel& ch = layout->channels[i];
        ch.rate = static_cast<unsigned short>(le16(raw + WINTAX_CHANNEL_RATE_OFFSET));
        ch.decimals = raw[WINTAX_CHANNEL_DECIMALS_OFFSET];
        ch.subType = raw[WINTAX_CHANNEL_SUBTYPE_OFFSET];
        ch.type = raw[WINTAX_CHANNEL_TYPE_OFFSET];
        ch.fwkType = wintaxTypeConv(ch.type, ch.subType);
        std::memcpy(ch.name, raw + WINTAX_CHANNEL_NAME_OFFSET, WINTAX_CHANNEL_NAME_SIZE);
        ch.name[WINTAX_CHANNEL_NAME_SIZE] = '\0';
        if (ch.name[0] == '\0') {
            FWK_LOG("Channel %u of file [%s] has no name", i, path);
            return fwkE_INVALID;
        }
        if (ch.rate == 0) {
            FWK_LOG("Channel %s of file [%s] has a rate of 0", ch.name, path);
            return fwkE_INVALID;
        }
        // Samples of all channels are interleaved without marks and are told apart by their sizes
        // alone, so one channel of unknown type would leave the place of everything after it
        // unknown.
        if (ch.fwkType == fwkTYPE_UNDEF) {
            FWK_LOG("Channel %s of file [%s] has the undefined type %u", ch.name, path, ch.type);
            return fwkE_INVALID;
        }
        if (ch.rate > layout->highestRate) {
            layout->highestRate = ch.rate;
        }
    }
    // Every channel is due at tick 0 and the fastest at every tick, so the
    // needed bytes bound the tick count by the file's size.
    const unsigned long long ticks = tickCount(*layout);
    unsigned long long needed = 0;
    for (unsigned int i = 0; i < layout->channelCount; ++i) {
        const WintaxChannel& ch = layout->channels[i];
        const unsigned long long period = tickPeriod(ch.rate, layout->highestRate);
        // Rounds up because tick 0 counts as well: at period 5, 100 ticks need 20 samples and 101
        // ticks would need 21.
        needed += (ticks + period - 1) / period * fwkTYPE_sizeof(ch.fwkType);
    }
    const long long size = fwkImport_fileSize(file);
    const unsigned long long headers =
        WINTAX_FILE_HEADER_SIZE +
        static_cast<unsigned long long>(layout->channelCount) * WINTAX_CHANNEL_HEADER_SIZE;
    // A negative size is caught before the cast could turn it into a huge number. The headers have
    // just been read from this file, so taking them off its size leaves 0 or more. Extra bytes
    // behind the samples are accepted.
    if (size < 0 || needed > static_cast<unsigned long long>(size) - headers) {
        FWK_LOG("Recording length %u ms of file [%s] needs %llu bytes of samples, more than it holds",
                layout->lengthMs, path, needed);
        return fwkE_INNER;
    }
    // importData goes on reading samples from the same handle, so its position must be right
    // behind the last channel header at this point.
    return fwkOK;
}

// Opens a file for the structure and data steps: the argument, existence and
// extension checks in their order, then the layout.
_fwkCODE openChecked(const char* srcFileName, const fwkArchiveGroupImpl* group, std::FILE** file,
                     WintaxLayout* layout)
{
    if (srcFileName == nullptr) {
        FWK_LOG("Param <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (group == nullptr) {
        FWK_LOG("Param <group> is null");
        return fwkE_NULL_PARAM;
    }
    if (!File_exists(srcFileName)) {
        FWK_LOG("File does not exist");
        return fwkE_STATE;
    }
    if (!fwkImport_hasExtension(srcFileName, "bin", true)) {
        FWK_LOG("bad file extension");
        return fwkE_INVALID;
    }
    *file = std::fopen(srcFileName, "rb");
    if (*file == nullptr) {
        FWK_LOG("Unable to open file [%s]", srcFileName);
        return fwkE_INNER;
    }
    // When the layout is refused, the error is returned with the file still open. The caller
    // therefore starts its handle at null and closes it whenever it is set, whatever the code.
    return readLayout(*file, srcFileName, layout);
}

// Time of slot `k` of a file whose slots follow `used` slots of `dim`: the
// step is 1000 / rate truncated up to 1000 Hz; above, where that step is 0,
// every slot's time is its count from the first slot times 1000, divided by
// the rate (truncated).
class SlotClock {
public:
    // The argument used must be the dimension's length before this file's slots are added;
    // otherwise the clock would start behind the file itself.
    SlotClock(fwkArchiveTimeDimImpl* dim, unsigned long used, double rate)
        : _used(used), _rate(rate), _begin(0)
    {
        // An empty dimension starts at 0 and is not asked for a last timestamp, as used - 1 would
        // wrap. At 100 Hz with 200 slots, the last at 1990 ms, the file begins at 1990 + 10 = 2000
        // ms.
        if (used > 0) {
            _begin = fast() ? at(0) : dim->getTimestamp(used - 1) + step();
        }
    }
    bool fast() const { return _rate > 1000.0; }
    unsigned int step() const { return static_cast<unsigned int>(1000.0 / _rate); }
    unsigned int begin() const { return _begin; }
    // Time of the file's slot k: a product, then divided.
    unsigned int at(unsigned long long k) const
    {
        // Multiplying before dividing keeps truncation from adding up over the slots. At 2000 Hz
        // after 4000 slots, slots 0 to 3 get 2000, 2000, 2001 and 2001 ms. At 100 Hz with a begin
        // of 2000, slot 5 gets 2000 + 5000 / 100 = 2050 ms.
        const unsigned long long rate = static_cast<unsigned long long>(_rate);
        if (fast()) {
            return static_cast<unsigned int>((_used + k) * 1000ull / rate);
        }
        return _begin + static_cast<unsigned int>(k * 1000ull / rate);
    }

private:
    unsigned long _used;
    double _rate;
    unsigned int _begin;
};

// Adds `n` slots of a file to `dim` after its `used` slots at `rate`.
long addFileSlots(fwkArchiveTimeDimImpl* dim, unsigned long used, unsigned int rate, unsigned long long n)
{
    const SlotClock clock(dim, used, rate);
    // Up to 1000 Hz a start time and a count are enough. Above that neighbouring slots can share a
    // millisecond, so no whole step fits and each time is written out below.
    if (!clock.fast() || n == 0) {
        return dim->addSlots(clock.begin(), static_cast<unsigned long>(n), 1);
    }
    fwkVariant times(fwkTYPE_UINT32, static_cast<unsigned long>(n), 0, 0);
    // Another length means the array was not made as asked, and the loop below would write past
    // its end.
    if (times.length() != n) {
        return -1;
    }
    unsigned int* t = static_cast<unsigned int*>(times.get(0, 0));
    for (unsigned long long k = 0; k < n; ++k) {
        t[k] = clock.at(k);
    }
    // On success this is the index of the first new slot. importData looks at the sign alone.
    return dim->addSlots(&times) < 0 ? -1 : static_cast<long>(used);
}

// The match is exact and case-sensitive, so the names must be spelled as the channel header
// delivers them, the short ending "_Es" included. A match turns on the zero handling in
// importData.
bool isGpsHold(const char* name)
{
    static const char* const names[] = {"GPS_Latitude", "GPS_Latitude_Est", "GPS_Longitude",
                                        "GPS_Longitude_Es"};
    for (const char* n : names) {
        if (std::strcmp(name, n) == 0) {
            return true;
        }
    }
    return false;
}

// Compares raw bytes, so it works for each integer type in either byte order. An empty range
// counts as zero.
bool allZero(const unsigned char* p, unsigned long n)
{
    for (unsigned long i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

// Samples written to a channel at a time.
constexpr unsigned long kBlockSamples = 2000;

// What importData keeps per channel of a file.
struct ChannelState {
    fwkArchiveChannelImpl* channel = nullptr;
    // Slot of the dimension that takes the block's first sample; flushBlock moves it on after a
    // write.
    unsigned long nextSlot = 0;
    unsigned long long period = 1;
    unsigned long itemSize = 0;
    bool gps = false;
    // Becomes true with the channel's first sample, so that last is not used before it has been
    // filled.
    bool held = false;
    unsigned char last[8] = {};
    // Bounded to min(2000, the dimension's capacity) samples; made at set-up.
    std::unique_ptr<fwkVariant> block;
};

// Writes the block from nextSlot on, advances nextSlot and empties the block for reuse: 2000
// samples written from slot 500 leave nextSlot at 2500. A failed write leaves both as they were,
// so the block still belongs to nextSlot. A missing or empty block counts as success.
_fwkCODE flushBlock(ChannelState* st)
{
    const unsigned long filled = st->block != nullptr ? st->block->length() : 0;
    if (filled == 0) {
        return fwkOK;
    }
    const _fwkCODE code = st->channel->write(st->nextSlot, filled, st->block.get());
    if (code != fwkOK) {
        FWK_LOG("Unable to write data into channel [%s]", st->channel->getName());
        return code;
    }
    st->nextSlot += filled;
    return st->block->clean();
}

} // namespace

// Until setOptions changes it, the distance comes from channel "DIST" at 1000 mm per unit, so a
// recorded 12 counts as 12,000 mm.
qZD_ArchiveImporterImpl_wintax::qZD_ArchiveImporterImpl_wintax() : options(1000, "DIST"), fileCounter(0)
{
}

qZD_ArchiveImporterImpl_wintax::~qZD_ArchiveImporterImpl_wintax() = default;

const char* qZD_ArchiveImporterImpl_wintax::importName() const
{
    return "Wintax (TM) export";
}

const char* qZD_ArchiveImporterImpl_wintax::importDescription() const
{
    return "Wintax (TM) export files according to Wintax .BIN file format.";
}

const char* qZD_ArchiveImporterImpl_wintax::importFileExt() const
{
    return "bin";
}

_fwkCODE qZD_ArchiveImporterImpl_wintax::setOptions(const char* distName, unsigned int factor,
                                                    const char* lapName)
{
    return options.set(distName, factor, lapName);
}

_fwkCODE qZD_ArchiveImporterImpl_wintax::analyseFile(const char* srcFileName, unsigned long long* start,
                                                     unsigned long long* length)
{
    if (srcFileName == nullptr) {
        FWK_LOG("Parameter <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    // The extension is tested before existence here, the reverse of openChecked. A missing file
    // with a foreign extension thus gives fwkE_INVALID here and fwkE_STATE there.
    if (!fwkImport_hasExtension(srcFileName, "bin", false)) {
        FWK_LOG("Bad file extension");
        return fwkE_INVALID;
    }
    if (!File_exists(srcFileName)) {
        FWK_LOG("File does not exist");
        return fwkE_STATE;
    }
    std::FILE* file = std::fopen(srcFileName, "rb");
    if (file == nullptr) {
        FWK_LOG("Unable to open file [%s]", srcFileName);
        return fwkE_INNER;
    }
    WintaxLayout layout;
    const _fwkCODE code = readLayout(file, srcFileName, &layout);
    // Closed before the code is looked at, so a refused layout releases the file too.
    std::fclose(file);
    if (code != fwkOK) {
        return code;
    }
    // The outputs are written after the last check, so a failure leaves the caller's values
    // untouched.
    if (start != nullptr) {
        *start = 0;
    }
    if (length != nullptr) {
        *length = layout.lengthMs;
    }
    return fwkOK;
}

// importFiles calls this for the first file alone, so a later file must not bring a channel name
// that is new: importData fails when its lookup finds nothing. After an error the group keeps what
// was created up to then.
_fwkCODE qZD_ArchiveImporterImpl_wintax::createStructure(const char* srcFileName, fwkArchiveGroupImpl* group,
                                                         unsigned long long totalLength)
{
    std::FILE* file = nullptr;
    WintaxLayout layout;
    _fwkCODE code = openChecked(srcFileName, group, &file, &layout);
    fwkArchiveTimeDimImpl* dims[WINTAX_FREQS_COUNT] = {};
    const double seconds = roundEx(static_cast<double>(totalLength) / 1000.0);
    // The code is tested before channelCount, because layout holds nothing usable when openChecked
    // failed.
    for (unsigned int i = 0; code == fwkOK && i < layout.channelCount; ++i) {
        const WintaxChannel& ch = layout.channels[i];
        const int index = wintaxFreqConv(ch.rate);
        // The first channel of a table entry creates the dimension, and later channels of the same
        // entry share it.
        if (dims[index] == nullptr) {
            // Twice the total time: 180,000 ms at 100 Hz give 2 * 180 * 100 = 36,000 slots.
            // importData rounds each file on its own, so two files of 1600 ms take 2 + 2 = 4 s
            // although their total rounds to 3; the doubling covers that.
            const unsigned long capacity = static_cast<unsigned long>(2.0 * seconds * ch.rate);
            dims[index] = group->createTimeDim(WINTAX_FREQS_NAMES[index], ch.rate, capacity);
            if (dims[index] == nullptr) {
                FWK_LOG("Unable to create a dimension object for frequency %u", ch.rate);
                code = fwkE_INNER;
                break;
            }
        }
        fwkArchiveChannelImpl* channel = dims[index]->createChannel(ch.name, "", ch.fwkType, 1);
        if (channel == nullptr) {
            FWK_LOG("Unable to add channel %s to group %s", ch.name, group->getName());
            code = fwkE_INNER;
            break;
        }
        // The terms other than the linear one stay 0. With 2 decimals the linear term is 0.01, so
        // a raw 1234 stands for 12.34.
        double coefficients[fwkArchiveChannelImpl::POLYNOMIAL_GRADE] = {};
        // One power, not repeated division: from 6 decimals on the quotients
        // drift off the nearest double.
        coefficients[1] = std::pow(10.0, -static_cast<double>(ch.decimals));
        const fwkVariant polynomial(fwkTYPE_FLOAT64, coefficients, fwkArchiveChannelImpl::POLYNOMIAL_GRADE);
        if (channel->setPolynomial(&polynomial) != fwkOK) {
            FWK_LOG("Unable to add attribute Conversion to channel %s of group %s", ch.name,
                    group->getName());
            code = fwkE_INNER;
        }
    }
    if (code == fwkOK) {
        static const char* const keys[] = {"Run", "AbsoluteLoggerCount", "Team", "Driver"};
        fwkStringList tokens(0);
        code = tokens.tokenize(File_getName(srcFileName), "_.");
        if (code != fwkOK) {
            FWK_LOG("Unable to tokenize import file %s", srcFileName);
        }
        // Tokens and keys are paired by position: the first token becomes "Run", the second
        // "AbsoluteLoggerCount". A name with fewer than four tokens leaves the later keys without
        // an attribute, and tokens after the fourth are ignored.
        for (int k = 0; code == fwkOK && k < 4 && k < tokens.count(); ++k) {
            if (group->addAttribute(keys[k], 1, 0, 1, tokens.at(k)->get(0)) == nullptr) {
                FWK_LOG("Unable to add file attribute");
                code = fwkE_INNER;
            }
        }
    }
    // Created in table order. importData indexes the same table with its event ids, so ids and
    // table must stay in step.
    for (int e = 0; code == fwkOK && e < WINTAX_EVENT_COUNT; ++e) {
        if (group->createEvent(wintax_eventNames[e]) == nullptr) {
            FWK_LOG("Unable to create event type %s", wintax_eventNames[e]);
            code = fwkE_INNER;
        }
    }
    if (code == fwkOK) {
        code = group->setEventT0(0);
        if (code != fwkOK) {
            FWK_LOG("Unable to set T0 for event dimension");
        }
    }
    // Null when openChecked gave up before opening; otherwise the file is closed here on success
    // and on failure alike.
    if (file != nullptr) {
        std::fclose(file);
    }
    return code;
}

// Appends behind whatever the dimensions already hold, and needs createStructure to have run on
// the group. Events go in first, then slots, then samples. Nothing is taken back on failure;
// importFiles hands the error to its target instead.
_fwkCODE qZD_ArchiveImporterImpl_wintax::importData(const char* srcFileName, fwkArchiveGroupImpl* group)
{
    std::FILE* file = nullptr;
    WintaxLayout layout;
    _fwkCODE code = openChecked(srcFileName, group, &file, &layout);
    if (code != fwkOK) {
        if (file != nullptr) {
            std::fclose(file);
        }
        return code;
    }
    const unsigned int highest = layout.highestRate;
    const unsigned long long ticks = tickCount(layout);
    // Divides without remainder, as ticks is a whole number of seconds times this rate.
    const unsigned long long seconds = ticks / highest;

    // The lap and file times, on the time dimension of the highest rate.
    const char* lapDimName = WINTAX_FREQS_NAMES[wintaxFreqConv(static_cast<unsigned short>(highest))];
    fwkArchiveTimeDimImpl* lapDim = group->getTimeDim(lapDimName);
    if (lapDim == nullptr) {
        FWK_LOG("Unable to get dimension object for frequency %s", lapDimName);
        code = fwkE_INNER;
    }
    if (code == fwkOK) {
        // The length is read before this file's slots are added further down, so begin falls right
        // after the previous file.
        const SlotClock clock(lapDim, lapDim->getLength(), highest);
        const unsigned int begin = clock.begin();
        // The end is the time of the last tick, not one step past it. For 10 s at 100 Hz after
        // another 10 s, begin is 10,000 and end is 10,000 + 999 * 10 = 19,990 ms.
        const unsigned int end = ticks > 0 ? clock.at(ticks - 1) : begin;
        const struct {
            int id;
            unsigned int time;
            unsigned long long data;
        } events[] = {{WINTAX_LAP_BEGIN, begin, fileCounter},
                      {WINTAX_LAP_END, end, fileCounter},
                      {WINTAX_FILE_BEGIN, begin, begin},
                      {WINTAX_FILE_END, end, end}};
        for (const auto& e : events) {
            if (group->addEventSlot(e.id, e.time, e.data) < 0) {
                FWK_LOG("Unable to add event %s", wintax_eventNames[e.id]);
                code = fwkE_INNER;
                break;
            }
        }
        // Raised after all four events are stored, so a lap's begin and end carry the same number:
        // 0 for the first file of a run, 1 for the second.
        if (code == fwkOK) {
            ++fileCounter;
        }
    }

    ChannelState states[WINTAX_MAX_CHANNELS];
    bool met[WINTAX_FREQS_COUNT] = {};
    unsigned long usedBefore[WINTAX_FREQS_COUNT] = {};
    fwkArchiveTimeDimImpl* dims[WINTAX_FREQS_COUNT] = {};
    for (unsigned int i = 0; code == fwkOK && i < layout.channelCount; ++i) {
        const WintaxChannel& ch = layout.channels[i];
        ChannelState& st = states[i];
        st.gps = isGpsHold(ch.name);
        const int index = wintaxFreqConv(ch.rate);
        // Slots are added once per dimension, however many channels share it; a second pass would
        // double the file's time. The old length is kept first: 10 s at 20 Hz on top of 400 slots
        // add 200, and the samples start at slot 400.
        if (!met[index]) {
            met[index] = true;
            dims[index] = group->getTimeDim(WINTAX_FREQS_NAMES[index]);
            if (dims[index] == nullptr) {
                FWK_LOG("Unable to get dimension object for frequency %u", ch.rate);
                code = fwkE_INNER;
                break;
            }
            usedBefore[index] = dims[index]->getLength();
            if (addFileSlots(dims[index], usedBefore[index], ch.rate, seconds * ch.rate) < 0) {
                FWK_LOG("Unable to write timestamps for frequency %u", ch.rate);
                code = fwkE_INNER;
                break;
            }
        }
        // Taken from the saved length, as getLength already includes this file's slots by now.
        st.nextSlot = usedBefore[index];
        st.channel = dims[index]->getChannel(ch.name);
        if (st.channel == nullptr) {
            FWK_LOG("Unable to add channel %s to group %s", ch.name, group->getName());
            code = fwkE_INNER;
            break;
        }
        // A block never holds more samples than the time dimension.
        const unsigned long capacity = dims[index]->getMaxLength();
        st.block = std::make_unique<fwkVariant>(ch.fwkType,
                                                capacity < kBlockSamples ? capacity : kBlockSamples, 0, 0);
        // A new variant starts with its full length, as the check in addFileSlots relies on. It is
        // emptied so that append starts at the first sample.
        st.block->clean();
        st.itemSize = fwkTYPE_sizeof(ch.fwkType);
        st.period = tickPeriod(ch.rate, highest);
    }

    // Samples: at tick s every channel whose period divides s, in header order.
    const bool swap = !isLittleEndian();
    // With channels of 100 Hz and 20 Hz, tick 0 reads both, ticks 1 to 4 read the first alone and
    // tick 5 reads both again. Changing the order of the two loops would assign bytes to the wrong
    // channel.
    for (unsigned long long s = 0; code == fwkOK && s < ticks; ++s) {
        for (unsigned int i = 0; i < layout.channelCount; ++i) {
            ChannelState& st = states[i];
            if (s % st.period != 0) {
                continue;
            }
            // wintaxTypeConv yields integers of at most 32 bits or single chars, so 8 bytes hold
            // any item.
            unsigned char item[8];
            if (std::fread(item, st.itemSize, 1, file) != 1) {
                FWK_LOG("Unable to read data for file [%s]", srcFileName);
                code = fwkE_INNER;
                break;
            }
            // File samples are little-endian. On a big-endian host the bytes are mirrored in
            // place; a one-byte item has lo equal to hi and stays as it is.
            if (swap) {
                for (unsigned long lo = 0, hi = st.itemSize - 1; lo < hi; ++lo, --hi) {
                    const unsigned char t = item[lo];
                    item[lo] = item[hi];
                    item[hi] = t;
                }
            }
            // Flushing happens before the append, so a full block is written when the next sample
            // needs its place.
            if (st.block->length() == kBlockSamples) {
                code = flushBlock(&st);
                if (code != fwkOK) {
                    code = fwkE_INNER;
                    break;
                }
            }
            // Samples 0, 47, 0, 0, 48 are stored as 0, 47, 47, 47, 48: a leading zero has nothing
            // to repeat and is kept. The state is local to this call, so a value is not carried
            // over into the next file.
            if (st.gps) {
                // A zero repeats the last stored sample.
                if (st.held && allZero(item, st.itemSize)) {
                    std::memcpy(item, st.last, st.itemSize);
                }
                std::memcpy(st.last, item, st.itemSize);
                st.held = true;
            }
            code = st.block->append(st.block->type(), item, 1);
            if (code != fwkOK) {
                FWK_LOG("Unable t variant");
                break;
            }
        }
    }
    // Writes what is left in the blocks: of 4500 samples, 4000 went out in the loop and the last
    // 500 go here.
    for (unsigned int i = 0; code == fwkOK && i < layout.channelCount; ++i) {
        code = flushBlock(&states[i]);
    }
    std::fclose(file);
    return code;
}

// Has to run after the last importData, because it reads the recorded channel over all files and
// writes the running total from slot 0.
_fwkCODE qZD_ArchiveImporterImpl_wintax::importFinalize(fwkArchiveGroupImpl* group)
{
    if (group == nullptr) {
        FWK_LOG("Param <group> is null");
        return fwkE_NULL_PARAM;
    }
    fwkArchiveChannelImpl* raw = group->getChannel(options.distChName.get(0), 0);
    if (raw == nullptr) {
        FWK_LOG("Unable to get raw distance channel");
        return fwkE_INNER;
    }
    fwkArchiveTimeDimImpl* distDim = raw->getDimension();
    if (distDim == nullptr) {
        FWK_LOG("Unable to get raw distance channel dimension");
        return fwkE_INNER;
    }
    const unsigned long used = distDim->getLength();
    fwkVariant values;
    if (raw->read(0, used, &values) != fwkOK || values.length() != used) {
        FWK_LOG("Unable to get raw distance channel dimension");
        return fwkE_INNER;
    }
    // Steps of 0 to 10 m are added; a jump or a restart of more than 10 m in
    // either direction is stepped over; a small step back adds nothing.
    const long long maxStepMm = 10000;
    fwkVariant total(fwkTYPE_UINT32, used, 0, 0);
    if (total.length() != used) {
        FWK_LOG("Unable to load distance channel");
        return fwkE_INNER;
    }
    // Starting at 0 means that a first sample of up to 10 m is itself added to the sum, while a
    // larger one is stepped over.
    unsigned int current = 0;
    unsigned int sum = 0;
    for (unsigned long k = 0; k < used; ++k) {
        const unsigned int previous = current;
        current = values.getAs<unsigned int>(k, 0) * options.distCh2mm;
        // Signed 64-bit values are needed here, as an unsigned difference would turn a step back
        // into a huge step forward.
        const long long step = static_cast<long long>(current) - static_cast<long long>(previous);
        // At 1000 mm per unit, samples 0, 4, 9, 2, 5, 300, 303 give sums of 0, 4000, 9000, 9000,
        // 12,000, 12,000 and 15,000 mm. previous follows the recording even when nothing is added,
        // so counting resumes from the new position.
        if (step >= 0 && step <= maxStepMm) {
            sum += static_cast<unsigned int>(step);
        } else if (step < 0 && step >= -maxStepMm) {
            FWK_LOG("UN-handled situation distPrev=%u - distCurr=%u", previous, current);
        }
        if (total.setAs<unsigned int>(sum, k, 0) != fwkOK) {
            FWK_LOG("Unable to load distance channel");
            return fwkE_INNER;
        }
    }
    // This channel must be filled first, since the other dimensions are resampled from it below.
    fwkArchiveChannelImpl* dist = distDim->getDistChannel();
    _fwkCODE code = dist != nullptr ? dist->write(0, used, &total) : fwkE_INNER;
    if (code != fwkOK) {
        FWK_LOG("Unable to write data into channel [%s]", "@dist");
        return code;
    }
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (group->getTimeDims(&dims) == nullptr) {
        FWK_LOG("Unable to get group dimension list");
        return fwkE_INNER;
    }
    for (int i = 0; code == fwkOK && i < dims.count(); ++i) {
        fwkArchiveTimeDimImpl* dim = dims.at(i);
        // The source dimension already has its distance, and resampling it onto itself is skipped.
        if (dim == distDim || dim->isStructural()) {
            continue;
        }
        const unsigned long n = dim->getLength();
        fwkVariant resampled;
        if (dist->read(0, n, dim->getRate(), &resampled, INTERPOLATION_LINEAR, 1) != fwkOK) {
            FWK_LOG("Unable to get raw distance channel dimension");
            return fwkE_INNER;
        }
        if (resampled.length() != n) {
            FWK_LOG("Unable to get correct distance samples values");
            return fwkE_INNER;
        }
        fwkArchiveChannelImpl* target = dim->getDistChannel();
        code = target != nullptr ? target->write(0, n, &resampled) : fwkE_INNER;
        if (code != fwkOK) {
            FWK_LOG("Unable to write data into channel [%s]", "@dist");
        }
    }
    return code;
}

_fwkCODE qZD_ArchiveImporterImpl_wintax::importFiles(const fwkStringList* srcFilePaths,
                                                     const char* archiveFileName)
{
    const _fwkCODE checked = fwkImport_checkRun(srcFilePaths, archiveFileName);
    if (checked != fwkOK) {
        return checked;
    }
    // The archive is written under a temporary name and moved onto its name
    // only when the import succeeded.
    fwkImportTarget target;
    _fwkCODE code = target.begin(srcFilePaths, archiveFileName, 1);
    if (code == fwkE_STATE) {
        return code; // a source named as the target: nothing is created
    }
    // After a failed begin the steps below are skipped by their code checks, and finish is not
    // called for a target that never started.
    const bool begun = code == fwkOK;
    fwkArchiveImpl archive;
    fwkArchiveGroupImpl* group = nullptr;
    if (begun) {
        code = fwkImport_createArchive(&archive, target.tempName(), &group);
    }
    fileCounter = 0;
    unsigned long long total = 0;
    // All files are checked and measured before the structure is built, because the capacity of
    // the dimensions depends on the total. One bad file stops the import before any samples are
    // written.
    for (int i = 0; code == fwkOK && i < srcFilePaths->count(); ++i) {
        const char* path = srcFilePaths->at(i)->get(0);
        unsigned long long length = 0;
        code = analyseFile(path, nullptr, &length);
        if (code != fwkOK) {
            FWK_LOG("Unable to create group structure from file %s", path);
        }
        total += length;
    }
    if (code == fwkOK) {
        const char* first = srcFilePaths->at(0)->get(0);
        code = createStructure(first, group, total);
        if (code != fwkOK) {
            FWK_LOG("Unable to create group structure from file %s", first);
        }
    }
    // List order decides both the lap number and the place in time, as each file continues where
    // the one before ended.
    for (int i = 0; code == fwkOK && i < srcFilePaths->count(); ++i) {
        const char* path = srcFilePaths->at(i)->get(0);
        code = importData(path, group);
        if (code != fwkOK) {
            FWK_LOG("Unable to create group structure from file %s", path);
        }
    }
    if (code == fwkOK) {
        code = importFinalize(group);
        if (code != fwkOK) {
            FWK_LOG("Unable to finalize import");
        }
    }
    // Closed whatever happened after the archive object was made.
    const _fwkCODE closed = fwkImport_closeArchive(&archive, nullptr, true);
    // The first error wins, and a failed close counts when the import itself succeeded. The close
    // has to come before finish, which must not act on an archive that is still open.
    const _fwkCODE result = code != fwkOK ? code : closed;
    return begun ? target.finish(result) : result;
}
