// Writes the starting corpus of the estimator_series fuzz target
// (tests/fwk/fuzz/corpus/estimator_series) from the synthetic recordings of
// the estimator's tests, in the layout of fwk/fuzz/fuzzTargets.h. Build and
// run it again after changing a seed:
//   cmake --build build --target make_estimator_corpus
//   build/tests/fwk/fuzz/make_estimator_corpus tests/fwk/fuzz/corpus/estimator_series
#include "SyntheticTrajectory.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// Appends the lowest byte first by shifting, so the result does not depend on the byte order of
// the host: 0x01020304 with 4 bytes becomes 04 03 02 01.
void put(std::vector<uint8_t>& out, uint64_t bits, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// The value code of v after the series' previous value.
void encode(std::vector<uint8_t>& out, double v, double previous)
{
    // Comparing the bits instead of using == lets a repeated NaN take the one-byte code 0 as well,
    // since NaN never equals itself.
    if (std::memcmp(&v, &previous, sizeof(v)) == 0) {
        out.push_back(0);
    } else if (std::isnan(v)) {
        out.push_back(4);
    } else if (std::isinf(v)) {
        // Infinities must be caught before the later branches, because a cast to float keeps them
        // equal and they would otherwise be stored as floats.
        out.push_back(v > 0 ? 5 : 6);
    } else if (std::fabs(v) == 1e30) {
        // Float cannot hold 1e30 exactly, so without a code of its own this value would fall
        // through to code 3 and take nine bytes instead of one.
        out.push_back(v > 0 ? 7 : 8);
    } else if (v == std::trunc(v) && std::fabs(v) < 2147483648.0) {
        // The range test comes first because converting a double outside the int32 range is
        // undefined. For example, -12.0 becomes code 1 followed by F4 FF FF FF.
        out.push_back(1);
        put(out, static_cast<uint32_t>(static_cast<int32_t>(v)), 4);
    } else if (static_cast<double>(static_cast<float>(v)) == v) {
        // Float is used when the round trip gives back the same value. 0.5 passes and becomes code
        // 2 with 00 00 00 3F; 4.0000001 fails and is stored as a full double.
        out.push_back(2);
        const float f = static_cast<float>(v);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        put(out, bits, 4);
    } else {
        out.push_back(3);
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        put(out, bits, 8);
    }
}

// The file starts with the flags and the sample count, low byte first, so 300 samples give 2C 01.
// The count has two bytes, so a recording must stay below 65536 samples.
bool write(const std::string& folder, const char* name, const SyntheticTrajectory& rec, uint8_t flags)
{
    std::vector<uint8_t> out{flags, static_cast<uint8_t>(rec.n & 0xff), static_cast<uint8_t>(rec.n >> 8)};
    for (int i = 0; i < rec.n; ++i) {
        // Values go out sample by sample, and each is compared with the previous value of its own
        // series, not with the value written just before it. The first sample compares with 0.0,
        // so a series that starts at zero costs one byte there. A reader has to follow the same
        // order and the same start value.
        for (int j = 0; j < 17; ++j)
            encode(out, rec.input[j][i], i > 0 ? rec.input[j][i - 1] : 0.0);
    }
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Closing before the test flushes the stream, so a write that fails at the last moment is
    // still reported.
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
        return false;
    }
    std::printf("%s: %d samples, %zu bytes\n", name, rec.n, out.size());
    return true;
}

// Each pair in gaps is handed on as a GNSS gap; without the argument the recording has none. The
// same seconds, seed and gaps describe the same recording, so a changed argument changes the
// stored seed file.
SyntheticTrajectory drive(double seconds, uint64_t seed, std::vector<std::pair<double, double>> gaps = {})
{
    TrajectoryOptions options;
    options.seconds = seconds;
    options.seed = seed;
    options.gnssGaps = std::move(gaps);
    return makeTrajectory(options);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Hostile values in every kind of series, and latitudes that jump away
    // and back or hold across a change of quality.
    SyntheticTrajectory hostile = drive(3.0, 7);
    // Each row gives the sample first and the series second, the reverse of the index order of
    // input. The rows and the loop after them reach sample 259, so the recording must keep at
    // least 260 samples if its duration is changed.
    const struct {
        int sample;
        int series;
        double value;
    } edits[] = {{15, 0, 1e30}, {16, 0, -1e30},     {25, 1, nan},   {40, 3, inf},   {55, 9, nan},
                 {56, 10, inf}, {57, 11, -inf},     {70, 12, 1e30}, {71, 13, nan},  {72, 14, -1e30},
                 {90, 5, nan},  {91, 6, 4.0000001}, {100, 16, 5.0}, {110, 16, nan}, {120, 0, 0.0},
                 {130, 4, inf}, {140, 0, inf},      {150, 3, -12.0}};
    for (const auto& e : edits)
        hostile.input[e.series][e.sample] = e.value;
    for (int i = 200; i < 260; ++i)
        hostile.input[16][i] = i % 2 == 0 ? 1.0 : 0.0; // a held latitude through changing quality

    // With no samples the encoding loop adds nothing, and the file consists of the three header
    // bytes alone.
    const SyntheticTrajectory empty(0);
    // The gap from 0.0 to 1e9 outlasts its two-second recording, so no part of it lies outside the
    // gap. A failed write stops the chain.
    const bool ok = write(folder, "drive_300.bin", drive(3.0, 1), 0) &&
                    write(folder, "drive_split_twice.bin", drive(6.0, 2), 3) &&
                    write(folder, "start_without_fix.bin", drive(4.0, 3, {{0.0, 1.0}}), 1) &&
                    write(folder, "no_fix.bin", drive(2.0, 4, {{0.0, 1e9}}), 2) &&
                    write(folder, "gap_in_the_middle.bin", drive(20.0, 5, {{5.0, 15.0}}), 0) &&
                    write(folder, "hostile_values.bin", hostile, 2) && write(folder, "empty.bin", empty, 0);
    return ok ? 0 : 1;
}
