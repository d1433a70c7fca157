// The workspace and its query engine against floors measured on the same data
// in the same run:
//  - Query: about 2,000 points of a one-hour 100 Hz channel (360,000 samples)
//    through the workspace manager's shared results, fresh (the cache empty
//    every iteration) and served from the cache, against raw netCDF strided
//    reads of the same samples;
//  - Playback: 50 channels' results asked for the sample at a moving cursor
//    10,000 times, against std::lower_bound over the same arrays;
//  - Open: a workspace and both slots for archives of 500 channels, and the
//    steps of a slot's opening run apart to show where the time goes.
// Temporary files go to /tmp/orvane_bench_ws_<pid>_*; a summary of the ratios
// follows the benchmark table.
#include "SyntheticSession.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <benchmark/benchmark.h>
#include <netcdf.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kHourSlots = 360000; // one hour at 100 Hz
constexpr unsigned int kQueryPoints = 2000;
constexpr unsigned long kStride = 180; // what the query keeps of the hour for 2,000 points
constexpr int kWideChannels = 500;     // channels of the wide archives
constexpr int kPlaybackChannels = 50;
constexpr int kPlaybackTicks = 10000;
constexpr unsigned int kTickMs = 30; // the cursor's step: 300 s in 10,000 ticks
constexpr int kDerivedChannels = 10;
constexpr signed char kEng = 0;    // engineering units (raw clear)
constexpr signed char kBefore = 1; // the sample at or before a time // derived channels of the wide workspace

const std::string kGroupPath = std::string("/::SECTION_DATA::") + synthetic::kGroup;
const std::string kFastPath = kGroupPath + "::" + SyntheticSession::timeDimName(100.0);
const std::string kSpeedPath = kFastPath + "::" + synthetic::kSpeed;

// Mean seconds per iteration of each benchmark, and the breakdown figures, for
// the summary.
std::map<std::string, double>& means()
{
    static std::map<std::string, double> m;
    return m;
}

void record(benchmark::State& state, const std::string& key, double totalSeconds)
{
    if (state.iterations() > 0) {
        means()[key] = totalSeconds / static_cast<double>(state.iterations());
    }
}

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::string tmpName(const std::string& tag)
{
    return "/tmp/orvane_bench_ws_" + std::to_string(getpid()) + "_" + tag;
}

bool check(benchmark::State& state, bool ok, const char* what)
{
    if (!ok) {
        state.SkipWithError(what);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The data: a one-hour session of 4 channels, and two five-minute sessions of
// 500 channels (the second a copy of the first under another name), each with
// a workspace built from it.

SyntheticSessionOptions hourOptions()
{
    SyntheticSessionOptions o;
    o.laps = 45;
    o.lapSeconds = 80.0;
    o.leadSeconds = 0.0;
    o.tailSeconds = 0.0;
    o.invalidLap = -1;
    return o; // 3,600 s: 360,000 slots at 100 Hz
}

SyntheticSessionOptions wideOptions()
{
    SyntheticSessionOptions o;
    o.laps = 3;
    o.lapSeconds = 100.0;
    o.leadSeconds = 0.0;
    o.tailSeconds = 0.0;
    o.invalidLap = 1;
    o.extraChannels = kWideChannels - 4; // 2 GPS + speed + engine + 496
    return o;                            // 300 s: 30,000 slots at 100 Hz
}

struct Data {
    bool ok = false;
    std::string hour;
    std::string hourWks;
    std::string wide;
    std::string wideRef;
    std::string wideWks;
    std::string derivedDir;
};

// The derived channels every slot of the wide workspace gets.
bool addDerivedChannels(const std::string& wks, const std::string& data)
{
    fwkWorkspaceManagerImpl manager;
    if (manager.build(wks.c_str(), data.c_str()) != 0 || manager.open(wks.c_str()) != 0) {
        return false;
    }
    const std::string dim =
        std::string("/::SECTION_DERIVED::") + synthetic::kGroup + "::" + SyntheticSession::timeDimName(100.0);
    bool ok = true;
    for (int i = 0; ok && i < kDerivedChannels; ++i) {
        const std::string name = "math" + std::to_string(i);
        ok = manager.createChannel(dim.c_str(), name.c_str(), "", fwkTYPE_FLOAT64, 1, 0) != nullptr &&
             manager.setFormulaBody((dim + "::" + name).c_str(), "return [expr 0]") == 0;
    }
    return manager.close() == 0 && ok;
}

const Data& data()
{
    static const Data d = [] {
        Data out;
        out.hour = tmpName("hour.hdf5");
        out.hourWks = tmpName("hour.wks");
        out.wide = tmpName("wide.hdf5");
        out.wideRef = tmpName("wideref.hdf5");
        out.wideWks = tmpName("wide.wks");
        out.derivedDir = tmpName("derived");
        std::error_code ec;
        std::filesystem::create_directories(out.derivedDir, ec);
        fwkWorkspaceManagerImpl manager;
        out.ok = !ec && SyntheticSession(hourOptions()).write(out.hour.c_str()) == 0 &&
                 manager.build(out.hourWks.c_str(), out.hour.c_str()) == 0 &&
                 SyntheticSession(wideOptions()).write(out.wide.c_str()) == 0 &&
                 std::filesystem::copy_file(out.wide, out.wideRef,
                                            std::filesystem::copy_options::overwrite_existing, ec) &&
                 addDerivedChannels(out.wideWks, out.wide);
        return out;
    }();
    return d;
}
bool g_dataMade = false;

const Data* useData(benchmark::State& state)
{
    g_dataMade = true;
    const Data& d = data();
    return check(state, d.ok, "test data not written") ? &d : nullptr;
}

void removeData()
{
    if (!g_dataMade) {
        return;
    }
    const Data& d = data();
    std::error_code ec;
    for (const std::string* f : {&d.hour, &d.hourWks, &d.wide, &d.wideRef, &d.wideWks}) {
        std::filesystem::remove(*f, ec);
    }
    std::filesystem::remove_all(d.derivedDir, ec);
}

// Removes the derived archives a manager left in the derived folder (the
// application deletes them after closing a slot).
void removeDerived()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(data().derivedDir, ec)) {
        std::filesystem::remove(entry.path(), ec);
    }
}

// A workspace with slot 0 open, closed and cleaned up on destruction.
class OpenWorkspace {
public:
    OpenWorkspace(const std::string& wks, const std::string& archive)
    {
        m_ok = m_manager.open(wks.c_str()) == 0 &&
               m_manager.openArchive(0, archive.c_str(), data().derivedDir.c_str()) == 0;
    }
    ~OpenWorkspace()
    {
        m_manager.close();
        removeDerived();
    }
    bool ok() const { return m_ok; }
    fwkWorkspaceManagerImpl* operator->() { return &m_manager; }

private:
    fwkWorkspaceManagerImpl m_manager;
    bool m_ok = false;
};

// ---------------------------------------------------------------------------
// Query: 2,000 points of the hour.

// The raw value at slot i of the hour's speed, as stored (float32).
double hourSpeedAt(unsigned long slot)
{
    static const SyntheticSession session(hourOptions());
    return static_cast<double>(
        session.rawSpeed(session.sampleAt(SyntheticSession::slotTimeMs(100.0, slot)).speedKmh));
}

void plotRequest(fwkArchiveQueryImpl* q)
{
    q->setDensity(INTERPOLATION_LINEAR, kQueryPoints, 1);
    q->setTimeRange(0, static_cast<unsigned int>((kHourSlots - 1) * 10));
}

bool hourResultOk(const fwkArchiveQueryDataImpl* r)
{
    return r != nullptr && r->getLength() == kQueryPoints && r->getTimeAt(1) == 10.0 * kStride &&
           r->getSampleAt(1, 1) == hourSpeedAt(kStride) &&
           r->getSampleAt(kQueryPoints - 1, 1) == hourSpeedAt((kQueryPoints - 1) * kStride);
}

// range(0): 0 fresh (a new result read every iteration, removed untimed
// afterwards); 1 served from the cache to the attached request; 2 an equal
// request of a second consumer joining the result and leaving it; 3 a gadget's
// whole-mode request (every sample) already attached, run again.
void BM_Query_Engine(benchmark::State& state)
{
    const Data* d = useData(state);
    if (d == nullptr) {
        return;
    }
    OpenWorkspace wks(d->hourWks, d->hour);
    if (!check(state, wks.ok(), "workspace")) {
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    fwkArchiveQueryImpl q(kSpeedPath.c_str(), 0);
    fwkArchiveQueryImpl second(kSpeedPath.c_str(), 0);
    if (mode != 3) {
        plotRequest(&q);
        plotRequest(&second);
    }
    if (mode != 0 && !check(state, wks->getData(&q, 0) == 0, "first read")) {
        return;
    }
    static const char* const keys[] = {"Query/fresh", "Query/cached", "Query/join", "Query/whole_cached"};
    double total = 0.0;
    bool ok = true;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        switch (mode) {
        case 0:
            ok = wks->getData(&q, 0) == 0;
            break;
        case 1:
        case 3:
            ok = wks->getData(&q, 0) == 0;
            break;
        default:
            ok = wks->getData(&second, 0) == 0 && wks->remove(&second) == 0;
            break;
        }
        const Clock::time_point t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        total += seconds(t0, t1);
        if (mode == 0) {
            ok = ok && hourResultOk(q.getQueryData()) && wks->remove(&q) == 0;
        }
        if (!check(state, ok, "query")) {
            break;
        }
    }
    if (mode != 0) {
        const fwkArchiveQueryDataImpl* r = q.getQueryData();
        check(state, mode == 3 ? r != nullptr && r->getLength() == kHourSlots : hourResultOk(r),
              "cached result");
        wks->remove(&q);
    }
    record(state, keys[mode], total);
}

// The netCDF group and variable ids of the hour's speed and of its time
// dimension's "@time" and "@dist", found by their plain names.
struct RawIds {
    int group = -1;
    int value = -1;
    int time = -1;
    int dist = -1;
};

const char* plainName(const char* encoded, fwkNetCDFHelper::_NODEKIND* kind, int* id)
{
    return fwkNetCDFHelper::decodeName(encoded, kind, id, nullptr, nullptr, nullptr, nullptr);
}

bool findRaw(int ncid, RawIds* ids)
{
    int n = 0;
    if (nc_inq_grps(ncid, &n, nullptr) != NC_NOERR || n <= 0) {
        return false;
    }
    std::vector<int> groups(static_cast<size_t>(n));
    nc_inq_grps(ncid, &n, groups.data());
    char name[NC_MAX_NAME + 1];
    for (int g : groups) {
        fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
        const char* plain = nc_inq_grpname(g, name) == NC_NOERR ? plainName(name, &kind, nullptr) : nullptr;
        if (plain != nullptr && kind == fwkNetCDFHelper::NODEKIND_GROUP &&
            std::strcmp(plain, synthetic::kGroup) == 0) {
            ids->group = g;
        }
    }
    int nvars = 0;
    if (ids->group < 0 || nc_inq_varids(ids->group, &nvars, nullptr) != NC_NOERR) {
        return false;
    }
    std::vector<int> vars(static_cast<size_t>(nvars));
    nc_inq_varids(ids->group, &nvars, vars.data());
    // The channel first, then "@time" and "@dist" of its time dimension (same id).
    int dimId = -1;
    for (int pass = 0; pass < 2; ++pass) {
        for (int v : vars) {
            fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
            int id = -1;
            const char* plain =
                nc_inq_varname(ids->group, v, name) == NC_NOERR ? plainName(name, &kind, &id) : nullptr;
            if (plain == nullptr || kind != fwkNetCDFHelper::NODEKIND_CHANNEL) {
                continue;
            }
            if (pass == 0 && std::strcmp(plain, synthetic::kSpeed) == 0) {
                ids->value = v;
                dimId = id;
            } else if (pass == 1 && id == dimId && std::strcmp(plain, "@time") == 0) {
                ids->time = v;
            } else if (pass == 1 && id == dimId && std::strcmp(plain, "@dist") == 0) {
                ids->dist = v;
            }
        }
    }
    return ids->value >= 0 && ids->time >= 0 && ids->dist >= 0;
}

// Raw strided reads of the same 2,000 slots: the values alone (range(0) == 0),
// or the values, "@time" and "@dist" that a query returns (range(0) == 1).
void BM_Query_Raw(benchmark::State& state)
{
    const Data* d = useData(state);
    if (d == nullptr) {
        return;
    }
    const bool all = state.range(0) != 0;
    int ncid = -1;
    if (!check(state, nc_open(d->hour.c_str(), NC_NOWRITE, &ncid) == NC_NOERR, "nc_open")) {
        return;
    }
    RawIds ids;
    if (!check(state, findRaw(ncid, &ids), "variables")) {
        nc_close(ncid);
        return;
    }
    const size_t start = 0;
    const size_t count = kQueryPoints;
    const ptrdiff_t stride = kStride;
    std::vector<float> values(count);
    std::vector<unsigned int> times(count);
    std::vector<unsigned int> dists(count);
    double total = 0.0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        int status = nc_get_vars_float(ids.group, ids.value, &start, &count, &stride, values.data());
        if (all && status == NC_NOERR) {
            status = nc_get_vars_uint(ids.group, ids.time, &start, &count, &stride, times.data());
        }
        if (all && status == NC_NOERR) {
            status = nc_get_vars_uint(ids.group, ids.dist, &start, &count, &stride, dists.data());
        }
        const Clock::time_point t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        total += seconds(t0, t1);
        if (!check(state, status == NC_NOERR && static_cast<double>(values[1]) == hourSpeedAt(kStride),
                   "nc_get_vars")) {
            break;
        }
    }
    nc_close(ncid);
    record(state, all ? "Query/raw3" : "Query/raw", total);
}

// ---------------------------------------------------------------------------
// Playback: the sample at a moving cursor of 50 channels, 10,000 ticks.

// The wide workspace with slot 0 open and 50 gadget requests (whole mode,
// every sample) run on its 100 Hz channels.
class Playback {
public:
    Playback() : m_wks(data().wideWks, data().wide)
    {
        if (!m_wks.ok()) {
            return;
        }
        for (int k = 0; k < kPlaybackChannels; ++k) {
            const std::string name = k == 0   ? std::string(synthetic::kSpeed)
                                     : k == 1 ? std::string(synthetic::kEngine)
                                              : SyntheticSession::extraChannelName(k - 2);
            m_requests.emplace_back(new fwkArchiveQueryImpl((kFastPath + "::" + name).c_str(), 0));
            if (m_wks->getData(m_requests.back().get(), 0) != 0) {
                return;
            }
            m_results.push_back(m_requests.back()->getQueryData());
        }
        m_ok = true;
    }
    ~Playback()
    {
        for (auto& q : m_requests) {
            m_wks->remove(q.get());
        }
    }
    bool ok() const { return m_ok; }
    const std::vector<fwkArchiveQueryDataImpl*>& results() const { return m_results; }

private:
    OpenWorkspace m_wks;
    std::vector<std::unique_ptr<fwkArchiveQueryImpl>> m_requests;
    std::vector<fwkArchiveQueryDataImpl*> m_results;
    bool m_ok = false;
};

// The cursor of tick k: between two samples, so that the search is never
// answered by an equal time.
double cursorAt(int tick)
{
    return 3.0 + static_cast<double>(tick) * kTickMs;
}

// range(0): 0 the results' getSampleAtTime (engineering units, the sample
// before the cursor); 1 std::lower_bound over the same time arrays and the
// value read from the same value arrays.
void BM_Playback(benchmark::State& state)
{
    if (useData(state) == nullptr) {
        return;
    }
    Playback playback;
    if (!check(state, playback.ok(), "playback requests")) {
        return;
    }
    const bool floor = state.range(0) != 0;
    struct Arrays {
        const double* times;
        const double* values;
        unsigned long n;
    };
    std::vector<Arrays> arrays;
    for (const fwkArchiveQueryDataImpl* r : playback.results()) {
        arrays.push_back({static_cast<const double*>(r->getTimes()->get(0, 0)),
                          static_cast<const double*>(r->getValues()->get(0, 0)), r->getLength()});
    }
    double total = 0.0;
    double check0 = 0.0;
    double check1 = 0.0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        double sum = 0.0;
        if (!floor) {
            for (int tick = 0; tick < kPlaybackTicks; ++tick) {
                const double t = cursorAt(tick);
                for (const fwkArchiveQueryDataImpl* r : playback.results()) {
                    unsigned long idx = 0;
                    sum += r->getSampleAtTime(t, &idx, kEng, kBefore);
                }
            }
        } else {
            for (int tick = 0; tick < kPlaybackTicks; ++tick) {
                const double t = cursorAt(tick);
                for (const Arrays& a : arrays) {
                    const double* it = std::lower_bound(a.times, a.times + a.n, t);
                    unsigned long idx = static_cast<unsigned long>(it - a.times);
                    if (idx == a.n) {
                        idx = a.n - 1;
                    } else if (*it != t && idx > 0) {
                        --idx;
                    }
                    sum += a.values[idx];
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        const Clock::time_point t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        total += seconds(t0, t1);
        check0 = sum;
    }
    // Both forms read the same samples (the polynomials are the identity).
    if (!arrays.empty()) {
        unsigned long idx = 0;
        check1 = playback.results()[0]->getSampleAtTime(cursorAt(1234), &idx, kEng, kBefore);
        const double* it = std::lower_bound(arrays[0].times, arrays[0].times + arrays[0].n, cursorAt(1234));
        check(state, check1 == arrays[0].values[it - arrays[0].times - 1] && check0 != 0.0, "same samples");
    }
    state.counters["ns_per_lookup"] = benchmark::Counter(
        state.iterations() > 0
            ? total * 1e9 / (static_cast<double>(state.iterations()) * kPlaybackTicks * kPlaybackChannels)
            : 0.0);
    record(state, floor ? "Playback/lower_bound" : "Playback/engine", total);
}

// ---------------------------------------------------------------------------
// Open: the wide workspace and both slots (the two 500-channel archives).

void BM_Open_Workspace(benchmark::State& state)
{
    const Data* d = useData(state);
    if (d == nullptr) {
        return;
    }
    double wks = 0.0;
    double slot0 = 0.0;
    double slot1 = 0.0;
    double close = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        bool ok = false;
        {
            fwkWorkspaceManagerImpl manager;
            const Clock::time_point t0 = Clock::now();
            ok = manager.open(d->wideWks.c_str()) == 0;
            const Clock::time_point t1 = Clock::now();
            ok = ok && manager.openArchive(0, d->wide.c_str(), d->derivedDir.c_str()) == 0;
            const Clock::time_point t2 = Clock::now();
            ok = ok && manager.openArchive(1, d->wideRef.c_str(), d->derivedDir.c_str()) == 0;
            const Clock::time_point t3 = Clock::now();
            ok = ok && manager.close() == 0;
            const Clock::time_point t4 = Clock::now();
            state.SetIterationTime(seconds(t0, t3));
            total += seconds(t0, t3);
            wks += seconds(t0, t1);
            slot0 += seconds(t1, t2);
            slot1 += seconds(t2, t3);
            close += seconds(t3, t4);
        }
        removeDerived();
        if (!check(state, ok, "open")) {
            break;
        }
    }
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["wks_ms"] = wks * 1e3 / n;
    state.counters["slot0_ms"] = slot0 * 1e3 / n;
    state.counters["slot1_ms"] = slot1 * 1e3 / n;
    state.counters["close_ms"] = close * 1e3 / n;
    record(state, "Open/total", total);
    record(state, "Open/wks", wks);
    record(state, "Open/slot0", slot0);
    record(state, "Open/slot1", slot1);
    record(state, "Open/close", close);
}

// The steps of opening a slot run apart with the archive model, in the order
// the workspace manager runs them: the data archive's open (loads its tree),
// the derived archive's build and open, the copy of the data archive's groups
// and time axes into it, the copy of the workspace's derived section (derived
// channels), and the flush of both files. The workspace file is opened
// first, as the manager's open does. Then the three files' close, and, as a
// floor for the data archive's open and close, netCDF's nc_open and nc_close
// of it.
void BM_Open_Steps(benchmark::State& state)
{
    const Data* d = useData(state);
    if (d == nullptr) {
        return;
    }
    const std::string derivedName = d->derivedDir + "/steps.hdf5";
    enum { WKS, DATA, BUILD, OPEN, AXES, SECTION, SYNC, CLOSE, RAW_OPEN, RAW_CLOSE, STEPS };
    static const char* const keys[STEPS] = {"Steps/wks_open",     "Steps/data_open", "Steps/derived_build",
                                            "Steps/derived_open", "Steps/copy_axes", "Steps/copy_derived",
                                            "Steps/sync",         "Steps/close",     "Steps/raw_nc_open",
                                            "Steps/raw_nc_close"};
    double sums[STEPS] = {};
    double total = 0.0;
    for (auto _ : state) {
        bool ok = false;
        Clock::time_point t[STEPS + 1];
        {
            fwkArchiveImpl wks;
            fwkArchiveImpl dataArchive;
            fwkArchiveImpl derived;
            t[0] = Clock::now();
            ok = wks.open(d->wideWks.c_str()) == 0;
            t[1] = Clock::now();
            ok = ok && dataArchive.open(d->wide.c_str()) == 0;
            t[2] = Clock::now();
            ok = ok && derived.build(derivedName.c_str()) == 0;
            t[3] = Clock::now();
            ok = ok && derived.open(derivedName.c_str()) == 0 &&
                 derived.addAttribute(fwkWorkspaceManagerImpl::DERIVED_MARKER, 1, 0, 0, d->wide.c_str()) !=
                     nullptr;
            t[4] = Clock::now();
            ok = ok && dataArchive.duplicate(&derived, 1, 1, 1) == 0;
            t[5] = Clock::now();
            fwkArchiveGroupImpl* section =
                ok ? dynamic_cast<fwkArchiveGroupImpl*>(wks.getChild("SECTION_DERIVED")) : nullptr;
            ok = ok && section != nullptr && section->duplicate(&derived, 1, 0, 0) == 0;
            t[6] = Clock::now();
            ok = ok && derived.sync() == 0 && wks.sync() == 0;
            t[7] = Clock::now();
            ok = ok && derived.close() == 0 && dataArchive.close() == 0 && wks.close() == 0;
            t[8] = Clock::now();
        }
        // The floor of the data archive's open: netCDF's own open and close.
        int ncid = -1;
        ok = ok && nc_open(d->wide.c_str(), NC_WRITE, &ncid) == NC_NOERR;
        t[9] = Clock::now();
        ok = ok && nc_close(ncid) == NC_NOERR;
        t[10] = Clock::now();
        for (int s = 0; s < STEPS; ++s) {
            sums[s] += seconds(t[s], t[s + 1]);
        }
        state.SetIterationTime(seconds(t[0], t[7]));
        total += seconds(t[0], t[7]);
        std::remove(derivedName.c_str());
        if (!check(state, ok, "steps")) {
            break;
        }
    }
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    for (int s = 0; s < STEPS; ++s) {
        state.counters[keys[s] + 6] = sums[s] * 1e3 / n;
        record(state, keys[s], sums[s]);
    }
    record(state, "Steps/total", total);
}

BENCHMARK(BM_Query_Engine)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_Query_Raw)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_Query_Engine)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond)
    ->MinTime(0.2);
BENCHMARK(BM_Playback)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Open_Workspace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open_Steps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

const double* mean(const char* key)
{
    const auto it = means().find(key);
    return it != means().end() ? &it->second : nullptr;
}

void printRatio(const char* what, const char* a, const char* b, double scale, const char* unit, double target)
{
    const double* x = mean(a);
    const double* y = mean(b);
    if (x == nullptr || y == nullptr || *y <= 0.0) {
        return;
    }
    const double ratio = *x / *y;
    std::printf("  %-46s %10.3f %s / %10.3f %s = %6.2fx", what, *x * scale, unit, *y * scale, unit, ratio);
    if (target > 0.0) {
        std::printf("  (target <= %.1fx: %s)", target, ratio <= target ? "met" : "missed");
    }
    std::printf("\n");
}

void printSummary()
{
    std::printf("\nWorkspace and query engine (mean time per iteration):\n");
    printRatio("fresh query 2000 of 360000 / raw values", "Query/fresh", "Query/raw", 1e6, "us", 2.0);
    printRatio("  same / raw values + @time + @dist", "Query/fresh", "Query/raw3", 1e6, "us", 0.0);
    const char* const cached[][2] = {{"Query/cached", "cached, the attached request run again"},
                                     {"Query/join", "cached, an equal request joins and leaves"},
                                     {"Query/whole_cached", "cached, whole-mode request run again"}};
    for (const auto& c : cached) {
        if (const double* x = mean(c[0])) {
            std::printf("  %-46s %10.1f ns\n", c[1], *x * 1e9);
        }
    }
    printRatio("playback 50 x 10000 lookups / lower_bound", "Playback/engine", "Playback/lower_bound", 1e3,
               "ms", 2.0);
    const double* total = mean("Open/total");
    if (total != nullptr) {
        std::printf("  open workspace + both 500-channel slots       %10.1f ms:", *total * 1e3);
        for (const char* k : {"Open/wks", "Open/slot0", "Open/slot1"}) {
            if (const double* x = mean(k)) {
                std::printf(" %s %.1f ms", k + 5, *x * 1e3);
            }
        }
        if (const double* x = mean("Open/close")) {
            std::printf(" (then close %.1f ms)", *x * 1e3);
        }
        std::printf("\n");
    }
    const double* steps = mean("Steps/total");
    if (steps != nullptr && *steps > 0.0) {
        std::printf("  one slot's steps run apart (to the sync)      %10.1f ms:", *steps * 1e3);
        for (const char* k : {"Steps/wks_open", "Steps/data_open", "Steps/derived_build",
                              "Steps/derived_open", "Steps/copy_axes", "Steps/copy_derived", "Steps/sync",
                              "Steps/close", "Steps/raw_nc_open", "Steps/raw_nc_close"}) {
            if (const double* x = mean(k)) {
                std::printf(" %s %.1f", k + 6, *x * 1e3);
            }
        }
        std::printf(" ms\n");
        const double* slot = mean("Open/slot0");
        const double* wksStep = mean("Steps/wks_open");
        if (slot != nullptr && wksStep != nullptr) {
            std::printf("  slot 0 open beyond its steps (manager's own work) %6.1f ms\n",
                        (*slot - (*steps - *wksStep)) * 1e3);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    removeData();
    return 0;
}
