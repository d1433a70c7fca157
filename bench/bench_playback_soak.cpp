// Playback soak: one hour of session time through the real playback timer,
// the layout manager, its playback bar and 10 layouts of 10 test gadgets,
// each reading 5 channels of a one-hour 100 Hz synthetic session at every
// tick (DisplayChannelInfo::getSampleAtTime), offscreen.
//  - compressed (default): the timer's 36,000 ticks back to back (+100 ms of
//    session time each, no wait); the cost per tick against the same 500
//    look-ups by std::lower_bound over the same arrays, in the same run;
//  - --realtime [minutes] (60 by default): the timer at its 100 ms interval
//    in the event loop; tick lateness against the 100 ms grid (p50, p99,
//    max), session time against wall time at the end, and the resident size
//    each simulated minute.
// Temporary files go to a temporary folder.
#include "BenchChild.h"
#include "SyntheticSession.h"
#include "TestGadgets.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/Playback/PlaybackTimer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The compressed and real-time modes share this load: 10 layouts x 10 gadgets x 5 channels make
// 500 look-ups a tick.
constexpr int kLayouts = 10;
constexpr int kGadgets = 10;
constexpr int kChannels = 5;
constexpr int kTickMs = 100;
// At kTickMs per tick this is 3,600,000 ms, one hour of session time.
constexpr int kHourTicks = 36000;
// Kept odd so that index kRuns / 2 of the sorted timings is the true median.
constexpr int kRuns = 3;

const char* const kFastPath = "/::SECTION_DATA::Orvane::100.000000Hz";

// Indices 0 and 1 are the fixed speed and engine channels, and 2 to 4 map to extra channels 0 to
// 2. This has to agree with options.extraChannels in main, or the path look-ups there find
// nothing.
std::string channelName(int c)
{
    return c == 0   ? std::string(synthetic::kSpeed)
           : c == 1 ? std::string(synthetic::kEngine)
                    : SyntheticSession::extraChannelName(c - 2);
}

QString channelPath(int c)
{
    return QString::fromLatin1(kFastPath) + QStringLiteral("::") + QString::fromStdString(channelName(c));
}

// The floor's data: each channel's time and value arrays of a query run on
// the same workspace.
struct Arrays {
    // Both pointers are borrowed from a query's result, so they are used only while the
    // FloorQueries that filled them exists.
    const double* times;
    const double* values;
    unsigned long n;
};

// Runs one query per channel on the open workspace and holds the requests for its whole lifetime,
// because the arrays it hands out point into their results. Callers check ok() before reading
// arrays().
class FloorQueries {
public:
    explicit FloorQueries(fwkWorkspaceManagerImpl* wks) : m_wks(wks)
    {
        for (int c = 0; c < kChannels; ++c) {
            const std::string path = std::string(kFastPath) + "::" + channelName(c);
            m_requests.emplace_back(new fwkArchiveQueryImpl(path.c_str(), 0));
            // A failed query ends the constructor with m_ok still false and arrays for the earlier
            // channels only.
            if (m_wks->getData(m_requests.back().get(), 0) != 0)
                return;
            const fwkArchiveQueryDataImpl* r = m_requests.back()->getQueryData();
            m_arrays.push_back({static_cast<const double*>(r->getTimes()->get(0, 0)),
                                static_cast<const double*>(r->getValues()->get(0, 0)), r->getLength()});
        }
        m_ok = true;
    }
    // Each request is taken out of the workspace manager here, before the unique_ptr members free
    // it. The manager therefore has to outlive this object.
    ~FloorQueries()
    {
        for (auto& q : m_requests)
            m_wks->remove(q.get());
    }
    bool ok() const { return m_ok; }
    const std::vector<Arrays>& arrays() const { return m_arrays; }

private:
    fwkWorkspaceManagerImpl* m_wks;
    std::vector<std::unique_ptr<fwkArchiveQueryImpl>> m_requests;
    std::vector<Arrays> m_arrays;
    bool m_ok = false;
};

// The sample at or before `t`, as the gadgets read it.
double sampleBefore(const Arrays& a, double t)
{
    // lower_bound finds the first time not below t. With times 0, 10, 20: t = 15 lands on index 2
    // and steps back to 1, t = 10 matches index 1 exactly, and t = 25 runs off the end and takes
    // the last sample. A t before the first time stays at index 0.
    const double* it = std::lower_bound(a.times, a.times + a.n, t);
    unsigned long index = static_cast<unsigned long>(it - a.times);
    // The end test comes first because *it must not be read there. The array needs at least one
    // sample, as n - 1 is unsigned.
    if (index == a.n)
        index = a.n - 1;
    else if (*it != t && index > 0)
        --index;
    return a.values[index];
}

// Nearest-rank percentile with p from 0 to 1. The vector is taken by value, so sorting leaves the
// caller's order alone. For 100 values and p = 0.99 the index is int(98.01 + 0.5) = 98.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// Calls the timer's increment by name through the meta-object system. The direct connection runs
// it inside this call, so the tick's synchronous work is done on return and can be timed.
void tick(PlaybackTimer* timer)
{
    QMetaObject::invokeMethod(timer, "increment", Qt::DirectConnection);
}

// Back to the lap's start, stopped, then play.
void restart(LayoutManager* manager)
{
    PlaybackControl* bar = manager->getPlaybackControl();
    // Stopping first matters because play and pause share one action: triggered during playback it
    // would not start a new run.
    if (bar->getPlaybackStatus() != 0)
        bar->onStopButtonClicked();
    bar->playPauseAction()->trigger();
}

} // namespace

// Builds the session, workspace and 100 gadgets once, then runs one of the two modes on them. A
// setup failure returns 1, and so does a compressed run that ends at the wrong time. The targets
// are only printed and do not affect the exit code.
int main(int argc, char* argv[])
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool realTime = false;
    int minutes = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--realtime") == 0) {
            realTime = true;
            // The minutes are optional: atoi gives 0 for text that is not a number, so the next
            // argument is consumed only when it is positive.
            if (i + 1 < argc && std::atoi(argv[i + 1]) > 0)
                minutes = std::atoi(argv[++i]);
        }
    }
    TestGadgetPlugin::registerPlugin();

    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("run.hdf5"));
    const QString wks = dir.filePath(QStringLiteral("soak.wks"));
    // One lap of just over an hour from the session's start.
    SyntheticSessionOptions options;
    options.laps = 1;
    // Ten seconds more than the 3600 s played, so the last compressed tick still falls inside the
    // lap.
    options.lapSeconds = 3610.0;
    options.leadSeconds = 0.0;
    options.invalidLap = -1;
    options.extraChannels = kChannels - 2;
    if (writeSyntheticSession(QFile::encodeName(session).constData(), options) != fwkOK) {
        std::fprintf(stderr, "cannot write the session\n");
        return 1;
    }
    auto* model = new WorkspaceDataModel();
    if (!model->buildWorkspace(wks, session) || model->openWorkspace(wks) != 0) {
        std::fprintf(stderr, "cannot build the workspace\n");
        return 1;
    }

    auto* manager = new LayoutManager(model, nullptr);
    manager->resize(1200, 800);
    if (model->openArchive(session, dir.path(), 0, true) != 0) {
        std::fprintf(stderr, "cannot open the session\n");
        return 1;
    }
    manager->closeAll(false);
    QList<WorkspaceChannel*> channels;
    for (int c = 0; c < kChannels; ++c)
        channels.append(dynamic_cast<WorkspaceChannel*>(model->matchPath(channelPath(c), QModelIndex())));
    // The cast gives null both for a path that was not found and for an item that is not a
    // channel.
    if (channels.contains(nullptr)) {
        std::fprintf(stderr, "missing channels\n");
        return 1;
    }
    QList<TestGadget*> gadgets;
    for (int l = 0; l < kLayouts; ++l) {
        manager->createLayout(QStringLiteral("L%1").arg(l));
        for (int g = 0; g < kGadgets; ++g) {
            auto* gadget = dynamic_cast<TestGadget*>(
                manager->newGadget(QStringLiteral("TestGadget"), QStringLiteral("G%1_%2").arg(l).arg(g)));
            if (!gadget) {
                std::fprintf(stderr, "cannot create the gadgets\n");
                return 1;
            }
            gadget->addChannelsToPlot(channels);
            gadgets.append(gadget);
        }
    }
    PlaybackTimer* timer = manager->playbackTimer();
    PlaybackControl* bar = manager->getPlaybackControl();
    const double hourEnd = double(kHourTicks) * kTickMs;
    int status = 0;

    if (!realTime) {
        // Scoped to this branch, so its queries are removed before the workspace is closed at the
        // end of main.
        FloorQueries floor(model->getWksRef());
        if (!floor.ok()) {
            std::fprintf(stderr, "cannot run the floor's queries\n");
            return 1;
        }
        std::vector<double> soak;
        std::vector<double> lookups;
        // Printed as the checksum, which keeps the compiler from dropping the look-up loop as
        // unused.
        double sum = 0.0;
        for (int run = 0; run < kRuns; ++run) {
            restart(manager);
            const double start = manager->lastTime();
            QElapsedTimer clock;
            clock.start();
            // The loop itself does not return to the event loop between ticks, so the timing
            // covers what the ticks do synchronously.
            for (int k = 0; k < kHourTicks; ++k)
                tick(timer);
            soak.push_back(clock.nsecsElapsed() * 1e-9);
            // Checks that no tick was lost between the timer, the manager and the last gadget, and
            // that the bar still reports status 1. Whole milliseconds of this size are exact in a
            // double, so no tolerance is needed. A mismatch is reported, but the remaining runs go
            // on.
            if (manager->lastTime() != start + hourEnd || gadgets.last()->currentTime() != start + hourEnd ||
                bar->getPlaybackStatus() != 1) {
                std::fprintf(stderr, "run %d ended at %.0f ms (gadget %.0f, bar status %d)\n", run,
                             manager->lastTime(), gadgets.last()->currentTime(), bar->getPlaybackStatus());
                status = 1;
            }

            clock.restart();
            // Starts at 1 because the first tick moves to start + 100 ms, so the floor reads at
            // the same times as the soak.
            for (int k = 1; k <= kHourTicks; ++k) {
                const double t = start + double(k) * kTickMs;
                for (int g = 0; g < kLayouts * kGadgets; ++g)
                    for (const Arrays& a : floor.arrays())
                        sum += sampleBefore(a, t);
            }
            lookups.push_back(clock.nsecsElapsed() * 1e-9);
        }
        std::sort(soak.begin(), soak.end());
        std::sort(lookups.begin(), lookups.end());
        // The two lists were sorted separately, so the medians may come from different runs.
        const double perTick = soak[kRuns / 2] / kHourTicks;
        const double floorTick = lookups[kRuns / 2] / kHourTicks;
        std::printf(
            "compressed: %d ticks through timer, manager, bar, %d layouts x %d gadgets x %d channels\n",
            kHourTicks, kLayouts, kGadgets, kChannels);
        std::printf("  per tick %.1f us (hour %.2f s); %d look-ups by std::lower_bound %.1f us; ratio %.2fx "
                    "(target <= 2x) [checksum %.0f]\n",
                    perTick * 1e6, soak[kRuns / 2], kLayouts * kGadgets * kChannels, floorTick * 1e6,
                    perTick / floorTick, sum);
    } else {
        const int ticks = minutes * 600;
        std::vector<double> lateness;
        std::vector<double> rss;
        // Reserved up front so that growing the vector does not add delay inside a tick.
        lateness.reserve(size_t(ticks));
        QElapsedTimer clock;
        double start = 0.0;
        // The grid starts at the press of play.
        QObject::connect(timer, &PlaybackTimer::goToTime, &app, [&](double time) {
            // Wall time since play minus session time since play, in ms. A tick that moves the
            // session to start + 300 ms when the clock reads 304.2 ms is 4.2 ms late; an early
            // tick gives a negative value. The lambda reads start and clock by reference, and both
            // are set below before the event loop runs.
            lateness.push_back(clock.nsecsElapsed() * 1e-6 - (time - start));
            const int k = int(lateness.size());
            // 600 ticks of 100 ms are one minute, so rss[m] is the size at minute m, with rss[0]
            // taken at the start.
            if (k % 600 == 0)
                rss.push_back(residentMiB());
            if (k >= ticks)
                app.quit();
        });
        restart(manager);
        start = manager->lastTime();
        rss.push_back(residentMiB());
        clock.start();
        app.exec();
        const double wall = clock.nsecsElapsed() * 1e-6;
        const double session = manager->lastTime() - start;
        std::printf("real time: %d ticks (%d min) through timer, manager, bar, %d layouts x %d gadgets x %d "
                    "channels\n",
                    int(lateness.size()), minutes, kLayouts, kGadgets, kChannels);
        std::printf("  tick lateness against the 100 ms grid: p50 %.2f ms, p99 %.2f ms, max %.2f ms (target "
                    "p99 <= 10 ms)\n",
                    percentile(lateness, 0.5), percentile(lateness, 0.99),
                    *std::max_element(lateness.begin(), lateness.end()));
        std::printf("  session time %.1f ms against wall time %.1f ms at the end: %.1f ms apart (target "
                    "within 1 s)\n",
                    session, wall, wall - session);
        // Growth is counted from minute 5, which leaves out the first minutes' allocations. A
        // shorter run uses its last sample instead: two minutes give three samples, so index 2 and
        // a growth of 0.
        const size_t five = std::min<size_t>(5, rss.size() - 1);
        double top = 0.0;
        // Begins at the baseline sample itself, so the growth printed is never negative.
        for (size_t i = five; i < rss.size(); ++i)
            top = std::max(top, rss[i]);
        std::printf("  resident size: start %.1f MiB, minute %d %.1f MiB, end %.1f MiB; growth after it %.2f "
                    "MiB (target <= 1 MB)\n",
                    rss.front(), int(five), rss[five], rss.back(), top - rss[five]);
    }
    // The layouts and the manager go first because they were built on the model and the gadgets
    // were given its channels.
    manager->closeAll(false);
    delete manager;
    model->closeWorkspace();
    delete model;
    return status;
}
