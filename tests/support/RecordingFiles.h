// Writers of foreign recording files for the importer tests, fuzz seeds and
// benchmarks: Wintax .BIN exports and eMD logger files, laid out byte by byte
// as their importers read them. Fields a test does not set get plausible
// values; the hostile overrides write counts and codes the file cannot back.
#ifndef ORVANE_RECORDING_FILES_H
#define ORVANE_RECORDING_FILES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace recordings {

// Value of sample `k` of a channel (the raw item, cast to the channel's type).
using SampleFn = std::function<double(unsigned long k)>;

// Samples from a list, its last value repeated past its end (0 when empty).
SampleFn listed(std::vector<double> values);

// --- Wintax .BIN ------------------------------------------------------------

struct WintaxChannel {
    std::string name;   // up to 16 characters (16 fill the field, no NUL)
    uint16_t rate = 10; // Hz
    uint8_t type = 3;   // type table code (3: int16)
    uint8_t subType = 0;
    uint8_t decimals = 0;
    SampleFn value; // null: sample k is k
};

struct WintaxFile {
    uint32_t lengthMs = 1000;
    std::vector<WintaxChannel> channels;
    // Hostile overrides: a channel count other than channels.size(), a
    // recording length other than the one the samples are written for, and a
    // size to cut the file to (bytes; -1 keeps it whole).
    long declaredChannels = -1;
    long long declaredLengthMs = -1;
    long long truncateTo = -1;

    // Samples per the tick rule: roundEx(length / 1000) x the highest rate
    // ticks, channel j due at tick s when (rate_j x s) mod highest = 0.
    std::vector<unsigned char> bytes() const;
    // Streams the file (large files are not held in memory); false on failure.
    bool write(const std::string& path) const;
};

// Size in bytes of a one-channel 16-bit file at `rate` Hz of `lengthMs`.
unsigned long long wintaxSize(uint16_t rate, uint32_t lengthMs);

// --- eMD --------------------------------------------------------------------

struct EmdChannel {
    std::string name;        // up to 8 characters
    std::string unit;        // up to 8
    std::string description; // up to 100
    double rate = 10.0;      // Hz; the rate word is rate x 4096
    long long rateWord = -1; // a raw rate word instead (-1: from rate)
    uint32_t type = 131;     // channel type code (131: int16)
    uint32_t dataSource = 1;
    uint32_t dataAccess = 1;
    uint32_t precision = 2;
    uint32_t address = 0x100;
    uint32_t rawMin = 0;
    uint32_t rawMax = 65535;
    float scaledMin = 0.0f;
    float scaledMax = 100.0f;
    float scaling[7] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    SampleFn value; // null: sample k is k; k counts from the file's first block
};

struct EmdStamp {
    int year = 2024; // full year
    int month = 0;   // 0 is January
    int day = 1;
    int hour = 12;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

struct EmdFile {
    std::string fileId = "EMD";
    std::string driver = "Driver";
    std::string location = "Circuit";
    uint16_t vehicle = 7;
    uint32_t formatVersion = 2;
    uint32_t hardwareVersion = 3;
    uint32_t firmwareVersion = 4;
    uint32_t serial = 12345;
    EmdStamp start;
    std::vector<EmdChannel> channels;
    unsigned blocks = 60;
    // Hostile overrides: a channel count other than channels.size(), and a
    // size to cut the file to (bytes; -1 keeps it whole).
    long long declaredChannels = -1;
    long long truncateTo = -1;

    std::vector<unsigned char> bytes() const;
    bool write(const std::string& path) const;
};

// The stamp `ms` milliseconds after `stamp`, as UTC calendar fields (the
// tests pin TZ=UTC so that the importer's local time agrees).
EmdStamp emdStampAfter(const EmdStamp& stamp, long long ms);

} // namespace recordings

#endif
