/*
 * Builds Wintax and eMD recordings byte by byte, in memory or straight to disk. Wintax numbers are
 * little-endian and the samples of its channels are interleaved tick by tick; eMD numbers are
 * big-endian and its samples lie in blocks, channel after channel. Each sample comes from its
 * channel's function, called with the channel's own running index. Declared counts and lengths,
 * raw rate words and truncateTo let a file contradict its own contents, so the writers take them
 * as given and do not correct them.
 */
#include "RecordingFiles.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <numeric>

namespace recordings {

namespace {

// Appends the `size` low bytes of `value`, little- or big-endian.
void putLE(std::vector<unsigned char>* out, unsigned long long value, int size)
{
    // Lowest byte first: 0x1234 in 2 bytes gives 34 12, where putBE gives 12 34.
    for (int i = 0; i < size; ++i) {
        out->push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void putBE(std::vector<unsigned char>* out, unsigned long long value, int size)
{
    for (int i = size - 1; i >= 0; --i) {
        out->push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void putText(std::vector<unsigned char>* out, const std::string& text, size_t field)
{
    // Fills exactly `field` bytes: a shorter text is padded with zeros, a longer one is cut and
    // then has no terminating zero.
    for (size_t i = 0; i < field; ++i) {
        out->push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    }
}

// A word slot: the big-endian value in the first four bytes, then four bytes
// that are not part of it.
void putWord(std::vector<unsigned char>* out, uint32_t value)
{
    putBE(out, value, 4);
    putBE(out, 0xA5A5A5A5u, 4);
}

unsigned long long bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The raw bits of `value` as an item of `size` bytes: a float for eMD code 16,
// otherwise the two's complement integer.
unsigned long long itemBits(double value, int size, bool isFloat)
{
    if (isFloat) {
        return bitsOf(static_cast<float>(value));
    }
    // llround takes halves away from zero, so 2.5 becomes 3. The mask keeps the low bytes: -1 in 2
    // bytes is 0xFFFF. Size 8 goes without a mask, because shifting a 64-bit value by 64 is
    // undefined.
    const long long whole = static_cast<long long>(std::llround(value));
    return size == 8 ? static_cast<unsigned long long>(whole)
                     : static_cast<unsigned long long>(whole) & ((1ull << (8 * size)) - 1);
}

double sampleOf(const SampleFn& fn, unsigned long k)
{
    // Without a function the samples count up from 0, so each value tells its own index.
    return fn ? fn(k) : static_cast<double>(k);
}

int wintaxItemSize(uint8_t type, uint8_t subType)
{
    // Type 255 and subtype 4 override the table: type 4 with subtype 4 takes 1 byte instead of 4.
    // Types 6 to 254 also take 1 byte.
    if (type == 255 || subType == 4) {
        return 1;
    }
    static const int sizes[6] = {1, 1, 2, 2, 4, 4};
    return type <= 5 ? sizes[type] : 1;
}

int emdItemSize(uint32_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 130:
        return 1;
    case 3:
    case 131:
        return 2;
    case 4:
    case 16:
    case 132:
        return 4;
    case 5:
    case 133:
        return 8;
    default:
        // Size 0 makes EmdFile::bytes() write the channel's configuration but no samples for it.
        return 0;
    }
}

// Writes `bytes`, cut to `truncateTo` when that is not -1.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes, long long truncateTo)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    size_t n = bytes.size();
    // A limit beyond the end leaves the bytes whole; the file is not extended.
    if (truncateTo >= 0 && static_cast<unsigned long long>(truncateTo) < n) {
        n = static_cast<size_t>(truncateTo);
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
    return static_cast<bool>(out);
}

// The Wintax sample area, handed out in pieces to `sink`.
template <typename Sink> void wintaxSamples(const WintaxFile& file, Sink sink)
{
    // The highest rate sets the ticks per second. When no channel has a rate above 0, there is no
    // sample area and `sink` is not called.
    unsigned highest = 0;
    for (const WintaxChannel& ch : file.channels) {
        highest = ch.rate > highest ? ch.rate : highest;
    }
    if (highest == 0) {
        return;
    }
    // roundEx: an exact half rounds down.
    const double seconds = file.lengthMs / 1000.0;
    // Lengths are rounded to whole seconds: 2500 ms gives 2 and 2501 ms gives 3. With a highest
    // rate of 100, that is 200 or 300 ticks.
    const double whole = std::floor(seconds);
    const unsigned long long ticks =
        static_cast<unsigned long long>(seconds - whole > 0.5 ? whole + 1 : whole) * highest;
    std::vector<unsigned long> counts(file.channels.size(), 0);
    std::vector<unsigned char> chunk;
    for (unsigned long long s = 0; s < ticks; ++s) {
        for (size_t j = 0; j < file.channels.size(); ++j) {
            const WintaxChannel& ch = file.channels[j];
            // A channel has a sample only at ticks where rate * s is a multiple of the highest
            // rate. With rates 100 and 50, the second channel is written at ticks 0, 2, 4 and so
            // on. Channels due at the same tick follow each other in list order.
            if (ch.rate == 0 || (static_cast<unsigned long long>(ch.rate) * s) % highest != 0) {
                continue;
            }
            const int size = wintaxItemSize(ch.type, ch.subType);
            // The index advances only when a sample is written, so each function sees 0, 1, 2
            // without gaps whatever the channel's rate.
            putLE(&chunk, itemBits(sampleOf(ch.value, counts[j]++), size, false), size);
        }
        // Handing over pieces of about 1 MiB keeps a long recording out of memory. The check comes
        // after a whole tick, so a piece does not split one.
        if (chunk.size() >= (1u << 20)) {
            sink(chunk);
            chunk.clear();
        }
    }
    // The rest goes out here; this piece may be empty.
    sink(chunk);
}

std::vector<unsigned char> wintaxHeaders(const WintaxFile& file)
{
    std::vector<unsigned char> out;
    // The fixed part takes 32 + 2 + 4 + 10 = 48 bytes and each channel 2 + 1 + 1 + 1 + 11 + 16 =
    // 32. wintaxSize() counts on both sums, so a changed field width must be carried over there.
    putText(&out, "WINTAX EXPORT", 32);
    // A declared count replaces only this number; the entries and samples below still follow
    // `channels`.
    const long count =
        file.declaredChannels >= 0 ? file.declaredChannels : static_cast<long>(file.channels.size());
    putLE(&out, static_cast<unsigned long long>(count), 2);
    putLE(&out,
          file.declaredLengthMs >= 0 ? static_cast<unsigned long long>(file.declaredLengthMs) : file.lengthMs,
          4);
    putText(&out, "", 10);
    for (const WintaxChannel& ch : file.channels) {
        putLE(&out, ch.rate, 2);
        out.push_back(ch.decimals);
        out.push_back(ch.subType);
        out.push_back(ch.type);
        putText(&out, "", 11);
        putText(&out, ch.name, 16);
    }
    return out;
}

} // namespace

SampleFn listed(std::vector<double> values)
{
    // The function keeps its own copy of the list. Past the end it repeats the last value: for {1,
    // 2}, index 5 gives 2. An empty list gives 0.
    return [values](unsigned long k) {
        if (values.empty()) {
            return 0.0;
        }
        return k < values.size() ? values[k] : values.back();
    };
}

std::vector<unsigned char> WintaxFile::bytes() const
{
    std::vector<unsigned char> out = wintaxHeaders(*this);
    // Collects the same pieces that write() streams, so both give the same contents.
    wintaxSamples(*this, [&out](const std::vector<unsigned char>& chunk) {
        out.insert(out.end(), chunk.begin(), chunk.end());
    });
    if (truncateTo >= 0 && static_cast<unsigned long long>(truncateTo) < out.size()) {
        out.resize(static_cast<size_t>(truncateTo));
    }
    return out;
}

bool WintaxFile::write(const std::string& path) const
{
    // A cut file is built whole in memory first; an uncut one is streamed, which suits long
    // recordings.
    if (truncateTo >= 0) {
        return writeBytes(path, bytes(), truncateTo);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::vector<unsigned char> headers = wintaxHeaders(*this);
    out.write(reinterpret_cast<const char*>(headers.data()), static_cast<std::streamsize>(headers.size()));
    wintaxSamples(*this, [&out](const std::vector<unsigned char>& chunk) {
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    });
    return static_cast<bool>(out);
}

unsigned long long wintaxSize(uint16_t rate, uint32_t lengthMs)
{
    const double seconds = lengthMs / 1000.0;
    const double whole = std::floor(seconds);
    const unsigned long long n = static_cast<unsigned long long>(seconds - whole > 0.5 ? whole + 1 : whole);
    // The size of a file with one channel of 2-byte items, with seconds rounded as in
    // wintaxSamples(). Rate 100 over 2500 ms gives 80 + 2 * 100 * 2 = 480 bytes.
    return 48 + 32 + n * rate * 2;
}

std::vector<unsigned char> EmdFile::bytes() const
{
    std::vector<unsigned char> out;
    // EMD_Header_t, 120 bytes.
    putText(&out, fileId, 8);
    putWord(&out, formatVersion);
    putWord(&out, hardwareVersion);
    // One byte holds the years since 2000, so 2024 is stored as 24. The month is stored as given,
    // counted from 0 as emdStampAfter() treats it.
    out.push_back(static_cast<unsigned char>(start.year - 2000));
    out.push_back(static_cast<unsigned char>(start.month));
    out.push_back(static_cast<unsigned char>(start.day));
    out.push_back(static_cast<unsigned char>(start.hour));
    out.push_back(static_cast<unsigned char>(start.minute));
    out.push_back(static_cast<unsigned char>(start.second));
    putBE(&out, static_cast<unsigned long long>(start.milliseconds), 2);
    putWord(&out, 0);
    putWord(&out, firmwareVersion);
    putWord(&out, serial);
    putBE(&out, vehicle, 2);
    putText(&out, driver, 11);
    putText(&out, location, 11);
    for (int i = 0; i < 5; ++i) {
        putWord(&out, 0);
    }
    // EMC_Header_t, 568 bytes: n at offset 312.
    putText(&out, "", 312);
    // 312 bytes, this 8-byte word slot and 248 more make up the 568. A declared count changes only
    // the number stored here.
    const long long n = declaredChannels >= 0 ? declaredChannels : static_cast<long long>(channels.size());
    putWord(&out, static_cast<uint32_t>(n));
    putText(&out, "", 248);
    // ChannelConfig_t, 316 bytes each.
    for (const EmdChannel& ch : channels) {
        putWord(&out, 0);
        putText(&out, "", 32);
        putText(&out, ch.name, 8);
        putText(&out, ch.description, 100);
        putText(&out, ch.unit, 8);
        putWord(&out, 0);
        putWord(&out, ch.precision);
        putBE(&out, ch.dataSource, 4);
        putBE(&out, ch.type, 4);
        putBE(&out, ch.dataAccess, 4);
        putWord(&out, ch.address);
        putWord(&out, ch.rawMin);
        putWord(&out, ch.rawMax);
        putBE(&out, bitsOf(ch.scaledMin), 4);
        putBE(&out, bitsOf(ch.scaledMax), 4);
        // The rate is stored with 12 fraction bits: 100 becomes 409600 and 0.5 becomes 2048. A
        // rateWord of 0 or more is stored unchanged instead.
        const unsigned long long word = ch.rateWord >= 0
                                            ? static_cast<unsigned long long>(ch.rateWord)
                                            : static_cast<unsigned long long>(std::llround(ch.rate * 4096.0));
        putWord(&out, static_cast<uint32_t>(word));
        putWord(&out, 0);
        for (float c : ch.scaling) {
            putBE(&out, bitsOf(c), 4);
        }
        for (int i = 0; i < 7; ++i) {
            putWord(&out, 0);
        }
    }
    // Data blocks: header, samples, padding to 4 bytes, trailer.
    for (unsigned b = 0; b < blocks; ++b) {
        // Padding is measured from the start of the block, not of the file.
        const size_t begin = out.size();
        putWord(&out, b * 1000u);
        for (const EmdChannel& ch : channels) {
            // Must match the word written in the channel's configuration, or the number of samples
            // would not fit the declared rate.
            const unsigned long long word =
                ch.rateWord >= 0 ? static_cast<unsigned long long>(ch.rateWord)
                                 : static_cast<unsigned long long>(std::llround(ch.rate * 4096.0));
            // Dropping the fraction bits leaves whole samples per block: 409600 gives 100, while
            // 2048 gives 0, so that channel has no samples.
            const unsigned long perBlock = static_cast<unsigned long>(word >> 12);
            const int size = emdItemSize(ch.type);
            for (unsigned long i = 0; i < perBlock && size > 0; ++i) {
                // The index runs on across blocks: with 100 samples per block, sample 5 of block 2
                // is number 205.
                putBE(&out, itemBits(sampleOf(ch.value, b * perBlock + i), size, ch.type == 16), size);
            }
        }
        // Odd item sizes can leave the block uneven: an 8-byte header and three 1-byte samples
        // make 11 bytes, so one filler byte follows before the trailer.
        while ((out.size() - begin) % 4 != 0) {
            out.push_back(0xEE);
        }
        putBE(&out, 0xDEADBEEFu, 4);
    }
    if (truncateTo >= 0 && static_cast<unsigned long long>(truncateTo) < out.size()) {
        out.resize(static_cast<size_t>(truncateTo));
    }
    return out;
}

bool EmdFile::write(const std::string& path) const
{
    // bytes() has already applied truncateTo, so no further cut is asked for.
    return writeBytes(path, bytes(), -1);
}

EmdStamp emdStampAfter(const EmdStamp& stamp, long long ms)
{
    std::tm calendar{};
    calendar.tm_year = stamp.year - 1900;
    calendar.tm_mon = stamp.month;
    calendar.tm_mday = stamp.day;
    calendar.tm_hour = stamp.hour;
    calendar.tm_min = stamp.minute;
    calendar.tm_sec = stamp.second;
    // timegm reads the fields as UTC, so neither the local time zone nor daylight saving shifts
    // the result. Going through one count of milliseconds carries over every field: 23:59:59.900
    // plus 200 ms becomes 00:00:00.100 of the next day.
    const long long total = static_cast<long long>(timegm(&calendar)) * 1000 + stamp.milliseconds + ms;
    const std::time_t seconds = static_cast<std::time_t>(total / 1000);
    std::tm out{};
    gmtime_r(&seconds, &out);
    EmdStamp result;
    result.year = out.tm_year + 1900;
    result.month = out.tm_mon;
    result.day = out.tm_mday;
    result.hour = out.tm_hour;
    result.minute = out.tm_min;
    result.second = out.tm_sec;
    result.milliseconds = static_cast<int>(total % 1000);
    return result;
}

} // namespace recordings
