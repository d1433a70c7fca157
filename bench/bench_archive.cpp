// The archive model against the raw netCDF calls that it is built on, on the
// same data in the same run:
//  - WriteRead: one channel of 1,000,000 float64 samples created, written and
//    read back (RoundTrip: the same with file creation, close and reopen);
//  - Query: about 2,000 points of a channel of 360,000 slots (one hour at
//    100 Hz), against strided reads of the same slots;
//  - Create500: an archive of 500 channels, against the same definitions
//    made in one define pass, and made with the archive's own pattern (one
//    define-mode switch and one flush per attribute).
// Each benchmark times its own section by hand (setup and clean-up are not
// timed); a summary of the ratios follows the benchmark table: with
// --benchmark_repetitions=N, the median of the N ratios of repetitions of
// equal index. Temporary files go to /tmp.
#include "fwkArchiveImpl.h"

#include <benchmark/benchmark.h>
#include <netcdf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kSamples = 1000000;
constexpr unsigned long kHourSlots = 360000; // one hour at 100 Hz
constexpr unsigned long kQueryPoints = 2000;
constexpr int kChannels = 500;
constexpr const char* kFastDim = "100.000000Hz";

using Clock = std::chrono::steady_clock;

// Mean seconds per iteration of each repetition of each benchmark, by the
// key of Section::record, for the summary.
std::map<std::string, std::map<int64_t, double>>& means()
{
    static std::map<std::string, std::map<int64_t, double>> m;
    return m;
}

// The console reporter, also keeping each repetition's mean time under the
// label that Section::record gives it.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0 &&
                !run.report_label.empty()) {
                means()[run.report_label][std::max<int64_t>(run.repetition_index, 0)] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }
};

std::string tmpFile(const char* tag)
{
    return "/tmp/orvane_bench_" + std::to_string(getpid()) + "_" + tag + ".hdf5";
}

// Times one section of an iteration and feeds the manual timer.
class Section {
public:
    explicit Section(benchmark::State& state) : m_state(state), m_start(Clock::now()) {}
    void stop() { m_state.SetIterationTime(std::chrono::duration<double>(Clock::now() - m_start).count()); }
    // Names the benchmark's figures for the summary.
    static void record(benchmark::State& state, const char* key) { state.SetLabel(key); }

private:
    benchmark::State& m_state;
    Clock::time_point m_start;
};

bool ncOk(benchmark::State& state, int status, const char* what)
{
    if (status == NC_NOERR) {
        return true;
    }
    state.SkipWithError((std::string(what) + ": " + nc_strerror(status)).c_str());
    return false;
}

bool fwkOk(benchmark::State& state, bool ok, const char* what)
{
    if (!ok) {
        state.SkipWithError(what);
    }
    return ok;
}

// Mean time of the definition, the write and the read of an iteration, as
// counters (ms).
struct Parts {
    double define = 0.0;
    double write = 0.0;
    double read = 0.0;
    void add(Clock::time_point t0, Clock::time_point t1, Clock::time_point t2, Clock::time_point t3)
    {
        define += std::chrono::duration<double, std::milli>(t1 - t0).count();
        write += std::chrono::duration<double, std::milli>(t2 - t1).count();
        read += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    void report(benchmark::State& state) const
    {
        const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        state.counters["define_ms"] = define / n;
        state.counters["write_ms"] = write / n;
        state.counters["read_ms"] = read / n;
    }
};

std::string encoded(const char* name, fwkNetCDFHelper::_NODEKIND kind, int id, unsigned long length,
                    boolean_t r, boolean_t w, boolean_t f)
{
    const char* coded = fwkNetCDFHelper::encodeName(name, kind, id, length, r, w, f);
    return coded != nullptr ? coded : "";
}

const std::vector<double>& samples()
{
    static std::vector<double> v = [] {
        std::vector<double> out(kSamples);
        for (unsigned long i = 0; i < kSamples; ++i) {
            out[i] = std::sin(static_cast<double>(i) * 1e-3) * 100.0 + static_cast<double>(i % 97);
        }
        return out;
    }();
    return v;
}

// ---------------------------------------------------------------------------
// One channel of 1,000,000 float64 samples: created, written, read back.

void BM_WriteRead_Model(benchmark::State& state)
{
    const std::string path = tmpFile("wr_model");
    fwkVariant values(fwkTYPE_FLOAT64, samples().data(), kSamples);
    // Sized and touched before timing, like the raw floor's output vector.
    fwkVariant out(fwkTYPE_FLOAT64, nullptr, kSamples);
    std::memset(out.get(0, 0), 0, kSamples * sizeof(double));
    int serial = 0;
    Parts parts;
    for (auto _ : state) {
        fwkArchiveImpl archive;
        if (!fwkOk(state, archive.build(path.c_str()) == 0 && archive.open(path.c_str()) == 0, "archive")) {
            break;
        }
        fwkArchiveTimeDimImpl* dim = archive.createTimeDim(kFastDim, 100.0, kSamples);
        if (!fwkOk(state, dim != nullptr && dim->addSlots(0, kSamples, 1) == 0, "time dimension")) {
            break;
        }
        const std::string name = "value" + std::to_string(serial++);
        Section timed(state);
        const Clock::time_point t0 = Clock::now();
        fwkArchiveChannelImpl* channel = dim->createChannel(name.c_str(), "", fwkTYPE_FLOAT64, 1);
        const Clock::time_point t1 = Clock::now();
        bool ok = channel != nullptr && channel->write(0, kSamples, &values) == 0;
        const Clock::time_point t2 = Clock::now();
        ok = ok && channel->read(0, kSamples, &out) == 0;
        timed.stop();
        parts.add(t0, t1, t2, Clock::now());
        if (!fwkOk(state,
                   ok && out.length() == kSamples && out.getAs<double>(kSamples - 1, 0) == samples().back(),
                   "channel")) {
            break;
        }
        archive.close();
        std::remove(path.c_str());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kSamples * sizeof(double));
    parts.report(state);
    Section::record(state, "WriteRead/model");
}

int makeArchiveLayout(int ncid, int channels, size_t capacity);
int defineArchiveChannel(int ncid, int dimid, const char* name, bool split);

// The archive's file before its channel is made: its layout with the time
// dimension of kSamples slots, their time stamps written. Returns the
// dimension's id, or -1.
int rawArchiveFile(benchmark::State& state, int ncid)
{
    const std::string dimName = encoded("", fwkNetCDFHelper::NODEKIND_TIMEDIM, 1, 0, 0, 0, 0);
    const std::string timeName = encoded("@time", fwkNetCDFHelper::NODEKIND_CHANNEL, 1, 0, 1, 1, 1);
    std::vector<unsigned int> stamps(kSamples);
    for (unsigned long i = 0; i < kSamples; ++i) {
        stamps[i] = static_cast<unsigned int>(10 * i);
    }
    const size_t start = 0;
    const size_t count = kSamples;
    int dimid = -1;
    int timeid = -1;
    const bool ok =
        ncOk(state, makeArchiveLayout(ncid, 0, kSamples), "layout") &&
        ncOk(state, nc_inq_dimid(ncid, dimName.c_str(), &dimid), "time dimension") &&
        ncOk(state, nc_inq_varid(ncid, timeName.c_str(), &timeid), "time stamps") &&
        ncOk(state, nc_put_vara_uint(ncid, timeid, &start, &count, stamps.data()), "time stamps") &&
        ncOk(state, nc_sync(ncid), "nc_sync");
    return ok ? dimid : -1;
}

// range(0): 0 a bare variable on a file of one dimension; 1 the archive's
// channel (its six structural attributes) on the archive's file with its time
// stamps written, variable and attributes in one define pass; 2 the same in
// two passes, the variable before its attributes, as the archive must.
void BM_WriteRead_Raw(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const char* const keys[] = {"WriteRead/raw", "WriteRead/raw_channel", "WriteRead/raw_passes"};
    const std::string path = tmpFile("wr_raw");
    std::vector<double> out(kSamples);
    Parts parts;
    for (auto _ : state) {
        int ncid = -1;
        int dimid = -1;
        if (!ncOk(state, nc_create(path.c_str(), NC_NETCDF4 | NC_SHARE, &ncid), "nc_create")) {
            break;
        }
        if (mode == 0 && (!ncOk(state, nc_def_dim(ncid, "slots", kSamples, &dimid), "nc_def_dim") ||
                          !ncOk(state, nc_enddef(ncid), "nc_enddef"))) {
            break;
        }
        if (mode != 0 && (dimid = rawArchiveFile(state, ncid)) < 0) {
            break;
        }
        Section timed(state);
        const Clock::time_point t0 = Clock::now();
        int varid = -1;
        const size_t start = 0;
        const size_t count = kSamples;
        int status = nc_redef(ncid);
        if (status == NC_NOERR && mode == 0) {
            status = nc_def_var(ncid, "value", NC_DOUBLE, 1, &dimid, &varid);
        }
        if (status == NC_NOERR && mode != 0) {
            varid = defineArchiveChannel(ncid, dimid, "value", mode == 2);
            status = varid >= 0 ? NC_NOERR : NC_EHDFERR;
        }
        if (status == NC_NOERR) {
            status = nc_enddef(ncid);
        }
        const Clock::time_point t1 = Clock::now();
        if (status == NC_NOERR) {
            status = nc_put_vara_double(ncid, varid, &start, &count, samples().data());
        }
        const Clock::time_point t2 = Clock::now();
        if (status == NC_NOERR) {
            status = nc_get_vara_double(ncid, varid, &start, &count, out.data());
        }
        timed.stop();
        parts.add(t0, t1, t2, Clock::now());
        if (!ncOk(state, status, "write/read") ||
            !fwkOk(state, out.back() == samples().back(), "read back")) {
            break;
        }
        nc_close(ncid);
        std::remove(path.c_str());
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kSamples * sizeof(double));
    parts.report(state);
    Section::record(state, keys[mode]);
}

// The same with the file's creation, close and reopen timed too (the model
// also writes the 1,000,000 time stamps of its time dimension).
void BM_RoundTrip_Model(benchmark::State& state)
{
    const std::string path = tmpFile("rt_model");
    fwkVariant values(fwkTYPE_FLOAT64, samples().data(), kSamples);
    // Sized and touched before timing, like the raw floor's output vector.
    fwkVariant out(fwkTYPE_FLOAT64, nullptr, kSamples);
    std::memset(out.get(0, 0), 0, kSamples * sizeof(double));
    for (auto _ : state) {
        Section timed(state);
        bool ok = false;
        {
            fwkArchiveImpl archive;
            if (archive.build(path.c_str()) == 0 && archive.open(path.c_str()) == 0) {
                fwkArchiveTimeDimImpl* dim = archive.createTimeDim(kFastDim, 100.0, kSamples);
                fwkArchiveChannelImpl* channel = dim != nullptr && dim->addSlots(0, kSamples, 1) == 0
                                                     ? dim->createChannel("value", "", fwkTYPE_FLOAT64, 1)
                                                     : nullptr;
                ok = channel != nullptr && channel->write(0, kSamples, &values) == 0 && archive.close() == 0;
            }
        }
        if (ok) {
            fwkArchiveImpl archive;
            fwkArchiveTimeDimImpl* dim =
                archive.open(path.c_str()) == 0 ? archive.getTimeDim(kFastDim) : nullptr;
            fwkArchiveChannelImpl* channel = dim != nullptr ? dim->getChannel("value") : nullptr;
            ok = channel != nullptr && channel->read(0, kSamples, &out) == 0 && archive.close() == 0;
        }
        timed.stop();
        if (!fwkOk(state, ok && out.getAs<double>(kSamples - 1, 0) == samples().back(), "round trip")) {
            break;
        }
        std::remove(path.c_str());
    }
    std::remove(path.c_str());
    Section::record(state, "RoundTrip/model");
}

// range(0): 0 a file of one dimension and one variable; 1 the archive's layout
// (its objects and attributes as in BM_Create500_Raw/0, one channel, named
// "channel0") in one define pass, with the time stamps written as well.
void BM_RoundTrip_Raw(benchmark::State& state)
{
    const bool layout = state.range(0) != 0;
    const std::string path = tmpFile("rt_raw");
    const std::string valueName =
        layout ? encoded("channel0", fwkNetCDFHelper::NODEKIND_CHANNEL, 1, 0, 1, 1, 1) : "value";
    const std::string timeName = encoded("@time", fwkNetCDFHelper::NODEKIND_CHANNEL, 1, 0, 1, 1, 1);
    std::vector<double> out(kSamples);
    std::vector<unsigned int> stamps(kSamples);
    for (auto _ : state) {
        Section timed(state);
        int ncid = -1;
        int dimid = -1;
        int varid = -1;
        int timeid = -1;
        const size_t start = 0;
        const size_t count = kSamples;
        int status = nc_create(path.c_str(), NC_NETCDF4 | NC_SHARE, &ncid);
        if (status == NC_NOERR && !layout) {
            status = nc_def_dim(ncid, "slots", kSamples, &dimid);
            if (status == NC_NOERR) {
                status = nc_def_var(ncid, "value", NC_DOUBLE, 1, &dimid, &varid);
            }
            if (status == NC_NOERR) {
                status = nc_enddef(ncid);
            }
        }
        if (status == NC_NOERR && layout) {
            status = makeArchiveLayout(ncid, 1, kSamples);
            if (status == NC_NOERR) {
                status = nc_inq_varid(ncid, valueName.c_str(), &varid);
            }
            if (status == NC_NOERR) {
                status = nc_inq_varid(ncid, timeName.c_str(), &timeid);
            }
            for (unsigned long i = 0; i < kSamples; ++i) {
                stamps[i] = static_cast<unsigned int>(10 * i);
            }
            if (status == NC_NOERR) {
                status = nc_put_vara_uint(ncid, timeid, &start, &count, stamps.data());
            }
        }
        if (status == NC_NOERR) {
            status = nc_put_vara_double(ncid, varid, &start, &count, samples().data());
        }
        if (status == NC_NOERR) {
            status = nc_close(ncid);
        }
        if (status == NC_NOERR) {
            status = nc_open(path.c_str(), NC_WRITE | NC_SHARE, &ncid);
        }
        if (status == NC_NOERR) {
            status = nc_inq_varid(ncid, valueName.c_str(), &varid);
        }
        if (status == NC_NOERR) {
            status = nc_get_vara_double(ncid, varid, &start, &count, out.data());
        }
        if (status == NC_NOERR) {
            status = nc_close(ncid);
        }
        timed.stop();
        if (!ncOk(state, status, "round trip") ||
            !fwkOk(state, out.back() == samples().back(), "read back")) {
            break;
        }
        std::remove(path.c_str());
    }
    std::remove(path.c_str());
    Section::record(state, layout ? "RoundTrip/raw_layout" : "RoundTrip/raw");
}

// ---------------------------------------------------------------------------
// Query of about 2,000 points from one hour at 100 Hz. The file is written
// once through the archive model: slot i at 10 i ms, distance 400 i mm.

bool g_hourMade = false;

const std::string& hourFile()
{
    static const std::string path = [] {
        g_hourMade = true;
        const std::string p = tmpFile("hour");
        fwkArchiveImpl archive;
        if (archive.build(p.c_str()) != 0 || archive.open(p.c_str()) != 0) {
            return std::string();
        }
        fwkArchiveTimeDimImpl* dim = archive.createTimeDim(kFastDim, 100.0, kHourSlots);
        if (dim == nullptr || dim->addSlots(0, kHourSlots, 1) != 0) {
            return std::string();
        }
        std::vector<unsigned int> dist(kHourSlots);
        for (unsigned long i = 0; i < kHourSlots; ++i) {
            dist[i] = static_cast<unsigned int>(i * 400);
        }
        fwkVariant distValues(fwkTYPE_UINT32, dist.data(), kHourSlots);
        fwkVariant values(fwkTYPE_FLOAT64, samples().data(), kHourSlots);
        fwkArchiveChannelImpl* channel = dim->createChannel("vVehicleIC", "km/h", fwkTYPE_FLOAT64, 1);
        if (channel == nullptr || channel->write(0, kHourSlots, &values) != 0 ||
            dim->getDistChannel()->write(0, kHourSlots, &distValues) != 0 || archive.close() != 0) {
            return std::string();
        }
        return p;
    }();
    return path;
}

// A window of the hour: [begin, end] ms, and the slots the query returns
// (from `first`, `count` slots with `stride`).
struct Window {
    const char* key;
    unsigned int beginMs;
    unsigned int endMs;
    size_t first;
    size_t count;
    ptrdiff_t stride;
};
// The whole hour: 360,000 slots, stride 180, 2,000 points. A window of 40
// minutes inside it: slots 60,000 to 300,000, stride 120, 2,000 points.
const Window kWindows[] = {
    {"Query/hour", 0, 3599990, 0, 2000, 180},
    {"Query/window", 600000, 3000000, 60000, 2000, 120},
};

void BM_Query_Model(benchmark::State& state)
{
    const Window& w = kWindows[state.range(0)];
    fwkArchiveImpl archive;
    if (!fwkOk(state, !hourFile().empty() && archive.open(hourFile().c_str()) == 0, "open")) {
        return;
    }
    fwkArchiveTimeDimImpl* dim = archive.getTimeDim(kFastDim);
    fwkArchiveChannelImpl* channel = dim != nullptr ? dim->getChannel("vVehicleIC") : nullptr;
    if (!fwkOk(state, channel != nullptr, "channel")) {
        return;
    }
    fwkVariant values;
    fwkVariant times;
    fwkVariant dists;
    for (auto _ : state) {
        Section timed(state);
        const int code = channel->query(w.beginMs, w.endMs, kQueryPoints, &values, &times, &dists,
                                        INTERPOLATION_LINEAR, 1);
        timed.stop();
        if (!fwkOk(state,
                   code == 0 && values.length() == w.count &&
                       times.getAs<unsigned int>(0, 0) == 10 * w.first &&
                       times.getAs<unsigned int>(1, 0) == 10 * (w.first + w.stride),
                   "query")) {
            break;
        }
    }
    archive.close();
    Section::record(state, (std::string(w.key) + "/model").c_str());
}

// Raw strided reads of the same slots: the values alone (range(1) == 0), or
// the values, "@time" and "@dist" that the query returns (range(1) == 1).
void BM_Query_Raw(benchmark::State& state)
{
    const Window& w = kWindows[state.range(0)];
    const bool allColumns = state.range(1) != 0;
    int ncid = -1;
    if (hourFile().empty() ||
        !ncOk(state, nc_open(hourFile().c_str(), NC_NOWRITE | NC_SHARE, &ncid), "nc_open")) {
        return;
    }
    // The time dimension is the root's second one (after "@event").
    int valueId = -1;
    int timeId = -1;
    int distId = -1;
    const bool found =
        ncOk(state,
             nc_inq_varid(ncid,
                          encoded("vVehicleIC", fwkNetCDFHelper::NODEKIND_CHANNEL, 1, 0, 1, 1, 1).c_str(),
                          &valueId),
             "value variable") &&
        ncOk(state,
             nc_inq_varid(ncid, encoded("@time", fwkNetCDFHelper::NODEKIND_CHANNEL, 1, 0, 1, 1, 1).c_str(),
                          &timeId),
             "time variable") &&
        ncOk(state,
             nc_inq_varid(ncid, encoded("@dist", fwkNetCDFHelper::NODEKIND_CHANNEL, 1, 0, 1, 1, 1).c_str(),
                          &distId),
             "dist variable");
    std::vector<double> values(w.count);
    std::vector<unsigned int> times(w.count);
    std::vector<unsigned int> dists(w.count);
    for (auto _ : state) {
        if (!found) {
            break;
        }
        Section timed(state);
        int status = nc_get_vars_double(ncid, valueId, &w.first, &w.count, &w.stride, values.data());
        if (allColumns && status == NC_NOERR) {
            status = nc_get_vars_uint(ncid, timeId, &w.first, &w.count, &w.stride, times.data());
        }
        if (allColumns && status == NC_NOERR) {
            status = nc_get_vars_uint(ncid, distId, &w.first, &w.count, &w.stride, dists.data());
        }
        timed.stop();
        if (!ncOk(state, status, "nc_get_vars") ||
            !fwkOk(state, values[1] == samples()[w.first + static_cast<size_t>(w.stride)], "values")) {
            break;
        }
    }
    nc_close(ncid);
    Section::record(state, (std::string(w.key) + (allColumns ? "/raw3" : "/raw")).c_str());
}

// ---------------------------------------------------------------------------
// An archive of 500 channels.

void BM_Create500_Model(benchmark::State& state)
{
    const std::string path = tmpFile("c500_model");
    for (auto _ : state) {
        Section timed(state);
        bool ok = false;
        {
            fwkArchiveImpl archive;
            if (archive.build(path.c_str()) == 0 && archive.open(path.c_str()) == 0) {
                fwkArchiveTimeDimImpl* dim = archive.createTimeDim(kFastDim, 100.0, 1000);
                ok = dim != nullptr;
                for (int i = 0; ok && i < kChannels; ++i) {
                    const std::string name = "channel" + std::to_string(i);
                    ok = dim->createChannel(name.c_str(), "unit", fwkTYPE_FLOAT64, 1) != nullptr;
                }
                ok = archive.close() == 0 && ok;
            }
        }
        timed.stop();
        if (!fwkOk(state, ok, "create")) {
            break;
        }
        std::remove(path.c_str());
    }
    std::remove(path.c_str());
    Section::record(state, "Create500/model");
}

// The netCDF objects and attributes of a new archive with one time dimension
// and its channels, made with raw calls. With `perItem` they are made as the
// archive makes them: each definition in its own define-mode switch, each
// structural attribute first written blank and then (where it has a value)
// written again, every attribute write followed by nc_sync when `flush` is
// set. Without `perItem`: one define pass writing every attribute once with its
// final value; with `split` as well, that pass is ended and entered again right
// after each variable's definition, so that no variable reaches the file
// together with its own attributes, and with `perChannel` also after each
// channel's attributes (what the archive does: one pass for the variable, one
// for its attributes). The time dimension holds `capacity` slots.
class RawLayout {
public:
    RawLayout(int ncid, bool perItem, bool blankFirst, bool flush, bool split = false, size_t capacity = 1000,
              bool perChannel = false)
        : m_ncid(ncid), m_flush(perItem), m_blankFirst(blankFirst), m_sync(flush),
          m_split(split || perChannel), m_perChannel(perChannel), m_capacity(capacity)
    {
    }

    int make(int channels)
    {
        using K = fwkNetCDFHelper;
        const char description[] = "QZD_0.14";
        const char version[] = "WKS_2.00";
        att(NC_GLOBAL, K::NODEKIND_ARCHIVE, 0, "@description", NC_CHAR, 256, description, sizeof description);
        groupCounts(NC_GLOBAL, K::NODEKIND_ARCHIVE);
        att(NC_GLOBAL, K::NODEKIND_ARCHIVE, 0, "@version", NC_CHAR, 32, version, sizeof version);
        int eventDim = timeDim("@event", 0.0, 10000, 0);
        channel(eventDim, 0, "@time", "ms", NC_UINT);
        channel(eventDim, 0, "@dist", "mm", NC_UINT);
        channel(eventDim, 0, "@eventCode", "event ID", NC_INT);
        channel(eventDim, 0, "@eventData", "event data", NC_UINT64);
        int fast = timeDim(kFastDim, 100.0, m_capacity, 1);
        channel(fast, 1, "@time", "ms", NC_UINT);
        channel(fast, 1, "@dist", "mm", NC_UINT);
        for (int i = 0; i < channels; ++i) {
            channel(fast, 1, ("channel" + std::to_string(i)).c_str(), "unit", NC_DOUBLE);
        }
        if (!m_flush && m_status == NC_NOERR) {
            m_status = nc_enddef(m_ncid);
        }
        return m_status;
    }

private:
    void groupCounts(int varid, fwkNetCDFHelper::_NODEKIND kind)
    {
        for (const char* name : {"@eventCount", "@formulaCount", "@userCount"}) {
            att(varid, kind, 0, name, NC_INT, 1, nullptr, 0);
        }
    }
    int timeDim(const char* name, double rate, size_t capacity, int n)
    {
        using K = fwkNetCDFHelper;
        int dimid = -1;
        define([&] {
            return nc_def_dim(m_ncid, encoded("", K::NODEKIND_TIMEDIM, n, 0, 0, 0, 0).c_str(), capacity,
                              &dimid);
        });
        att(NC_GLOBAL, K::NODEKIND_TIMEDIM, n, "@description", NC_CHAR, 256, nullptr, 0);
        att(NC_GLOBAL, K::NODEKIND_TIMEDIM, n, "@name", NC_CHAR, 257, name, std::strlen(name) + 1);
        att(NC_GLOBAL, K::NODEKIND_TIMEDIM, n, "@rate", NC_DOUBLE, 1, rate != 0.0 ? &rate : nullptr, 1);
        att(NC_GLOBAL, K::NODEKIND_TIMEDIM, n, "@slotNum", NC_UINT, 1, nullptr, 0);
        att(NC_GLOBAL, K::NODEKIND_TIMEDIM, n, "@t0", NC_UINT64, 1, nullptr, 0);
        return dimid;
    }

public:
    // A channel variable with its six structural attributes, as the archive
    // writes it; in define mode unless `perItem`. Returns its id (-1 on
    // failure).
    int channel(int dimid, int n, const char* name, const char* unit, nc_type type)
    {
        using K = fwkNetCDFHelper;
        int varid = -1;
        define([&] {
            return nc_def_var(m_ncid, encoded(name, K::NODEKIND_CHANNEL, n, 0, 1, 1, 1).c_str(), type, 1,
                              &dimid, &varid);
        });
        if (m_split && m_status == NC_NOERR) {
            m_status = nc_enddef(m_ncid);
        }
        if (m_split && m_status == NC_NOERR) {
            m_status = nc_redef(m_ncid);
        }
        const double polynomial[7] = {0, 1, 0, 0, 0, 0, 0};
        att(varid, K::NODEKIND_CHANNEL, 0, "@description", NC_CHAR, 256, nullptr, 0);
        att(varid, K::NODEKIND_CHANNEL, 0, "@unit", NC_CHAR, 257, unit, std::strlen(unit) + 1);
        att(varid, K::NODEKIND_CHANNEL, 0, "@format", NC_INT, 1, nullptr, 0);
        att(varid, K::NODEKIND_CHANNEL, 0, "@argCount", NC_INT, 1, nullptr, 0);
        att(varid, K::NODEKIND_CHANNEL, 0, "@formula", NC_CHAR, 5120, nullptr, 0);
        att(varid, K::NODEKIND_CHANNEL, 0, "@polinomial", NC_DOUBLE, 7, polynomial, 7);
        if (m_perChannel && m_status == NC_NOERR) {
            m_status = nc_enddef(m_ncid);
        }
        if (m_perChannel && m_status == NC_NOERR) {
            m_status = nc_redef(m_ncid);
        }
        return m_status == NC_NOERR ? varid : -1;
    }

private:
    template <typename F> void define(F call)
    {
        if (m_status != NC_NOERR) {
            return;
        }
        if (m_flush) {
            m_status = nc_redef(m_ncid);
        }
        if (m_status == NC_NOERR) {
            m_status = call();
        }
        if (m_flush && m_status == NC_NOERR) {
            m_status = nc_enddef(m_ncid);
        }
    }
    // A structural attribute of `maxLength` items: blank, or `value` of `n`
    // items when given.
    void att(int varid, fwkNetCDFHelper::_NODEKIND kind, int id, const char* name, nc_type type,
             size_t maxLength, const void* value, size_t n)
    {
        const std::string coded = encoded(name, kind, id, maxLength, 0, 0, 1);
        if (m_blankFirst || value == nullptr) {
            put(varid, coded, type, maxLength, m_blank.data());
        }
        if (value != nullptr) {
            put(varid, coded, type, n, value);
        }
    }
    void put(int varid, const std::string& coded, nc_type type, size_t n, const void* data)
    {
        define([&] { return nc_put_att(m_ncid, varid, coded.c_str(), type, n, data); });
        if (m_sync && m_status == NC_NOERR) {
            m_status = nc_sync(m_ncid);
        }
    }

    int m_ncid;
    bool m_flush;      // one define-mode switch per definition, attributes written as the archive does
    bool m_blankFirst; // every structural attribute written blank before its value
    bool m_sync;       // nc_sync after every attribute write
    bool m_split;      // one define pass, ended after each variable's definition
    bool m_perChannel; // and after each channel's attributes
    size_t m_capacity; // slots of the time dimension
    int m_status = NC_NOERR;
    std::vector<char> m_blank = std::vector<char>(5120 * sizeof(double), 0);
};

int makeArchiveLayout(int ncid, int channels, size_t capacity)
{
    return RawLayout(ncid, false, false, false, false, capacity).make(channels);
}

int defineArchiveChannel(int ncid, int dimid, const char* name, bool split)
{
    return RawLayout(ncid, false, false, false, split, kSamples).channel(dimid, 1, name, "", NC_DOUBLE);
}

// range(0): 0 one define pass; 1 the archive's former pattern with its
// flushes; 2 that pattern without the flushes; 3 one define-mode switch per
// definition and attribute, each attribute written once, no flushes; 4 one
// define pass ended after each variable's definition (no variable written
// together with its attributes), no flushes; 5 as 4, and ended after each
// channel's attributes too (the archive's passes: one for the variable, one
// for its attributes, each channel on the file when it is made).
void BM_Create500_Raw(benchmark::State& state)
{
    const bool perItem = state.range(0) >= 1 && state.range(0) <= 3;
    const bool blankFirst = state.range(0) == 1 || state.range(0) == 2;
    const bool flush = state.range(0) == 1;
    const bool split = state.range(0) == 4;
    const bool perChannel = state.range(0) == 5;
    const char* const keys[] = {"Create500/raw",        "Create500/raw_flush", "Create500/raw_pattern",
                                "Create500/raw_switch", "Create500/raw_split", "Create500/raw_passes"};
    const std::string path = tmpFile("c500_raw");
    for (auto _ : state) {
        Section timed(state);
        int ncid = -1;
        int status = nc_create(path.c_str(), NC_NETCDF4 | NC_SHARE, &ncid);
        if (status == NC_NOERR && perItem) {
            status = nc_enddef(ncid); // the archive leaves define mode between definitions
        }
        if (status == NC_NOERR) {
            status = RawLayout(ncid, perItem, blankFirst, flush, split, 1000, perChannel).make(kChannels);
        }
        if (status == NC_NOERR) {
            status = nc_close(ncid);
        }
        timed.stop();
        if (!ncOk(state, status, "raw layout")) {
            break;
        }
        std::remove(path.c_str());
    }
    std::remove(path.c_str());
    Section::record(state, keys[state.range(0)]);
}

BENCHMARK(BM_WriteRead_Model)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WriteRead_Raw)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_RoundTrip_Model)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RoundTrip_Raw)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Query_Model)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_Query_Raw)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);
BENCHMARK(BM_Create500_Model)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Create500_Raw)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The median of the ratios model / raw of the repetitions of equal index,
// with the median times, the number of ratios and their range.
bool pairedRatio(const char* model, const char* raw, double* ratio, double* a, double* b, size_t* n,
                 double* lo, double* hi)
{
    const auto& m = means();
    const auto x = m.find(model);
    const auto y = m.find(raw);
    if (x == m.end() || y == m.end()) {
        return false;
    }
    std::vector<double> ratios;
    std::vector<double> ta;
    std::vector<double> tb;
    for (const auto& [rep, t] : x->second) {
        const auto other = y->second.find(rep);
        if (other != y->second.end() && other->second > 0.0) {
            ratios.push_back(t / other->second);
            ta.push_back(t);
            tb.push_back(other->second);
        }
    }
    if (ratios.empty()) {
        return false;
    }
    *ratio = median(ratios);
    *a = median(ta);
    *b = median(tb);
    *n = ratios.size();
    *lo = *std::min_element(ratios.begin(), ratios.end());
    *hi = *std::max_element(ratios.begin(), ratios.end());
    return true;
}

void printRatio(const char* what, const char* model, const char* raw, double target)
{
    double ratio = 0.0;
    double a = 0.0;
    double b = 0.0;
    size_t n = 0;
    double lo = 0.0;
    double hi = 0.0;
    if (!pairedRatio(model, raw, &ratio, &a, &b, &n, &lo, &hi)) {
        return;
    }
    std::printf("  %-44s %10.3f ms / %10.3f ms = %6.2fx", what, a * 1e3, b * 1e3, ratio);
    if (n > 1) {
        std::printf(" [%zu: %.2f-%.2f]", n, lo, hi);
    }
    if (target > 0.0) {
        std::printf("  (target <= %.1fx: %s)", target, ratio <= target ? "met" : "missed");
    }
    std::printf("\n");
}

// Median time of a benchmark over its repetitions, in seconds (0 if absent).
double medianTime(const char* key)
{
    const auto& m = means();
    const auto x = m.find(key);
    if (x == m.end() || x->second.empty()) {
        return 0.0;
    }
    std::vector<double> t;
    for (const auto& rep : x->second) {
        t.push_back(rep.second);
    }
    return median(t);
}

void printSummary()
{
    std::printf("\nArchive model / raw netCDF (median time per iteration; ratio: median of the ratios of\n"
                "repetitions of equal index [count: range]):\n");
    printRatio("write+read 1M float64 (channel)", "WriteRead/model", "WriteRead/raw", 1.2);
    printRatio("  same, vs raw of the archive's channel", "WriteRead/model", "WriteRead/raw_channel", 1.2);
    printRatio("  same, variable before its attributes", "WriteRead/model", "WriteRead/raw_passes", 0.0);
    printRatio("write+read 1M float64 (file round trip)", "RoundTrip/model", "RoundTrip/raw", 0.0);
    printRatio("  same, vs raw of the archive's layout", "RoundTrip/model", "RoundTrip/raw_layout", 2.0);
    printRatio("query 2000 of 360000 slots, whole hour", "Query/hour/model", "Query/hour/raw", 2.0);
    printRatio("  same, vs values + @time + @dist raw", "Query/hour/model", "Query/hour/raw3", 0.0);
    printRatio("query 2000 slots, 40-minute window", "Query/window/model", "Query/window/raw", 2.0);
    printRatio("  same, vs values + @time + @dist raw", "Query/window/model", "Query/window/raw3", 0.0);
    printRatio("create 500 channels, vs one define pass", "Create500/model", "Create500/raw", 1.5);
    printRatio("create 500 channels, vs raw, its pattern", "Create500/model", "Create500/raw_flush", 0.0);
    printRatio("  same pattern without the nc_sync calls", "Create500/model", "Create500/raw_pattern", 0.0);
    printRatio("  a mode switch per write, no blanks/syncs", "Create500/model", "Create500/raw_switch", 0.0);
    printRatio("  no variable in a pass with its attributes", "Create500/model", "Create500/raw_split", 0.0);
    printRatio("  the same, a pass for each channel's atts", "Create500/model", "Create500/raw_passes", 0.0);
    const double raw = medianTime("Create500/raw");
    const double flush = medianTime("Create500/raw_flush");
    const double pattern = medianTime("Create500/raw_pattern");
    const double sw = medianTime("Create500/raw_switch");
    if (raw > 0.0 && flush > 0.0 && pattern > 0.0 && sw > 0.0) {
        // What a write-per-attribute pattern costs on top of one define pass,
        // replayed with raw calls.
        std::printf(
            "  write-per-attribute pattern, raw: a define-mode switch per write %.1f ms, blank-then-set "
            "writes %.1f ms, nc_sync per write %.1f ms\n",
            (sw - raw) * 1e3, (pattern - sw) * 1e3, (flush - pattern) * 1e3);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary();
    benchmark::Shutdown();
    if (g_hourMade && !hourFile().empty()) {
        std::remove(hourFile().c_str());
    }
    return 0;
}
