// Fuzz entry point over the estimator: the bytes become short input series
// that go through a whole run of the five calls.
#include "fuzzTargets.h"

#include "fwkEstimator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Feeds arbitrary numbers to the estimator and checks rules that must hold for whatever it
// computes. ValueReader decodes the input into 17 series, runOnce drives the estimator into the
// buffers of a Run, and check compares those outputs with the records of the same run. The forward
// pass writes the records that the backward pass reads, so both share one buffer. On request a
// second run must reproduce the first bit for bit.
const char kTarget[] = "estimator_series";
constexpr int kMaxSamples = 2000;
constexpr int kSeries = 17;

[[noreturn]] void broken(const char* what, int sample)
{
    std::fprintf(stderr, "\nfuzz %s: %s (sample %d)\n", kTarget, what, sample);
    std::fflush(stderr);
    std::abort();
}

// Reads the value codes of fuzzTargets.h one after the other.
class ValueReader {
public:
    ValueReader(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    // A code byte counts modulo 10, so 27 gives 1e30. Code 9 adds a signed byte: after 5.0, the
    // bytes 9 and 0xFE give 3.0.
    double next(double previous)
    {
        // Once the input is used up, each series holds its last value, so a short input still
        // fills all samples.
        if (_at >= _size)
            return previous;
        switch (_data[_at++] % 10) {
        case 1:
            return static_cast<int32_t>(take(4));
        case 2: {
            const uint32_t bits = static_cast<uint32_t>(take(4));
            float f;
            // Copying the bits lets any pattern through, including subnormals and NaNs with odd
            // payloads.
            std::memcpy(&f, &bits, sizeof(f));
            return f;
        }
        case 3: {
            const uint64_t bits = take(8);
            double d;
            std::memcpy(&d, &bits, sizeof(d));
            return d;
        }
        case 4:
            return std::numeric_limits<double>::quiet_NaN();
        case 5:
            return std::numeric_limits<double>::infinity();
        case 6:
            return -std::numeric_limits<double>::infinity();
        case 7:
            return 1e30;
        case 8:
            return -1e30;
        case 9:
            return previous + static_cast<int8_t>(take(1));
        default:
            return previous;
        }
    }

private:
    // Little-endian, zero past the end of the input.
    uint64_t take(int bytes)
    {
        uint64_t v = 0;
        // The position advances even past the end, which is why next tests with >= and not for
        // equality.
        for (int i = 0; i < bytes; ++i, ++_at) {
            if (_at < _size)
                v |= static_cast<uint64_t>(_data[_at]) << (8 * i);
        }
        return v;
    }

    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

struct Run {
    // Sizes all buffers up front, since the estimator writes through raw pointers into them. With
    // n = 0 they are empty.
    explicit Run(int n) : records(static_cast<size_t>(n) * VDM_RECORD_SIZE)
    {
        for (int j = 0; j < 6; ++j) {
            forward[j].assign(static_cast<size_t>(n), 0.0);
            backward[j].assign(static_cast<size_t>(n), 0.0);
        }
    }
    std::vector<double> forward[6];
    std::vector<double> backward[6];
    std::vector<double> records;
    int backwardResult = VDM_OK;
};

// Compares bytes, not values: a NaN matches the same NaN, which == would deny, and 0.0 differs
// from -0.0. The empty test keeps a possibly null data pointer away from memcmp.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// One field that differs from the marker value is enough to make the record count as a fix.
bool isMarker(const double* record)
{
    for (int j = 0; j < VDM_RECORD_SIZE; ++j) {
        if (record[j] != VDM_RECORD_NO_FIX)
            return false;
    }
    return true;
}

void runOnce(int n, bool split, const std::vector<double>* series, Run& run)
{
    const double* in[kSeries];
    double* out[6];
    double* back[6];
    for (int j = 0; j < 6; ++j) {
        out[j] = run.forward[j].data();
        back[j] = run.backward[j].data();
    }
    if (VDM_initialize(nullptr, nullptr, nullptr) != VDM_OK)
        broken("VDM_initialize failed", 0);
    // In two calls the second continues where the first stopped.
    const int first = split ? n / 2 : n;
    // For n = 5 a split run does samples 0 to 1, then 2 to 4. Unsplit, the second piece has 0
    // samples and must still succeed.
    for (int piece = 0, start = 0; piece < 2; ++piece, start = first) {
        const int count = piece == 0 ? first : n - first;
        double* pieceOut[6];
        for (int j = 0; j < kSeries; ++j)
            in[j] = series[j].data() + start;
        for (int j = 0; j < 6; ++j)
            pieceOut[j] = out[j] + start;
        if (VDM_phaseA_forward(count, in, pieceOut,
                               run.records.data() + static_cast<size_t>(start) * VDM_RECORD_SIZE) != VDM_OK)
            broken("the forward pass failed", start);
    }
    VDM_phaseB_inversion();
    // Takes all n samples at once, whatever the split before. The result is stored, not tested
    // here, because VDM_NO_FIX is a valid answer that check judges.
    run.backwardResult = VDM_phaseC_backwards(n, nullptr, back, run.records.data());
    VDM_finalize();
}

void check(int n, const Run& run)
{
    // Once set it stays set, so markers may only form an unbroken stretch at the start.
    bool fixSeen = false;
    for (int i = 0; i < n; ++i) {
        const bool marker = isMarker(&run.records[static_cast<size_t>(i) * VDM_RECORD_SIZE]);
        if (fixSeen && marker)
            broken("a no-fix record after a fix", i);
        fixSeen = fixSeen || !marker;
        if (run.forward[2][i] != 0.0 || run.backward[2][i] != 0.0)
            broken("output 2 is not 0.0", i);
        // The comparison is exact: a time summed up step by step could differ in its last bits and
        // fail.
        if (run.forward[5][i] != i * VDM_STEP_SECONDS)
            broken("forward time is not the sample's", i);
        // For n = 5, sample 0 must show four steps and sample 4 none.
        if (run.backward[5][i] != (n - 1 - i) * VDM_STEP_SECONDS)
            broken("backward time does not count down", i);
        const double heading = run.backward[4][i];
        // NaN is accepted; otherwise 0 is allowed and 2 pi itself is not.
        if (!std::isnan(heading) && (heading < 0.0 || heading >= 2.0 * 3.141592653589793))
            broken("smoothed heading outside [0, 2 pi)", i);
        if (marker && (run.backward[3][i] != 0.0 || run.backward[4][i] != 0.0))
            broken("a no-fix sample with speed or heading", i);
    }
    // An empty run has seen no fix either, yet must report VDM_OK.
    const int expected = n > 0 && !fixSeen ? VDM_NO_FIX : VDM_OK;
    if (run.backwardResult != expected)
        broken("the backward result does not tell whether a fix was seen", n);
    if (!fixSeen) {
        for (int i = 0; i < n; ++i) {
            if (!std::isnan(run.backward[0][i]) || !std::isnan(run.backward[1][i]))
                broken("a position without any fix", i);
        }
    }
}

} // namespace

int fuzzEstimatorSeries(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    // The length is little-endian: bytes D0 07 give 2000 samples, D1 07 wrap to 0.
    const int n = (data[1] | data[2] << 8) % (kMaxSamples + 1);
    ValueReader reader(data + 3, size - 3);
    std::vector<double> series[kSeries];
    for (int j = 0; j < kSeries; ++j)
        series[j].assign(static_cast<size_t>(n), 0.0);
    // Fills sample by sample across the series, so a short input still reaches several of them.
    // Each value builds on its own series' previous one, starting from 0.0.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < kSeries; ++j)
            series[j][i] = reader.next(i > 0 ? series[j][i - 1] : 0.0);
    }

    Run run(n);
    runOnce(n, (flags & 1) != 0, series, run);
    check(n, run);
    // The second run is never split. With flags 3 it therefore compares two forward calls against
    // one; with flags 2 it repeats the same run.
    if ((flags & 2) != 0) {
        Run again(n);
        runOnce(n, false, series, again);
        for (int j = 0; j < 6; ++j) {
            if (!sameBits(run.forward[j], again.forward[j]) || !sameBits(run.backward[j], again.backward[j]))
                broken("a second run gives other outputs", j);
        }
        if (!sameBits(run.records, again.records))
            broken("a second run gives other records", n);
    }
    return 0;
}
