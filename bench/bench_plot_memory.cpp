// bench_plot_memory: the resident size the time and distance plot adds over
// an hour of the synthetic session at 100 Hz with 200 further channels, open
// in both slots, 1600x900 offscreen: 4 curves of the session, then compared
// with the reference (the 4 curves and their 4 reference curves), each
// through 100 zoom and scroll steps, each step painted. The floor is the
// resident size of the same process with the workspace and both slots open
// before the plot exists; the bound is the archive's size on disk. The query
// register must hold no result once the plot is gone.
#include "PlotBenchSession.h"
#include "ProbeQuery.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/PlotWidget/Zoomer.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QApplication>
#include <QFileInfo>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kExtraChannels = 200;
constexpr int kSteps = 100;
// What a result keeps of a float32 channel's sample: the value cast to
// float64 (the plot's requests ask for it), its time on the even axis and its
// distance, all three float64.
constexpr int kResultBytesPerSample = 8 + 8 + 8;

// The heap in use (allocated blocks and mapped chunks), in MiB.
double liveHeapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// 50 zooms (halving and doubling in turn) and 50 scroll steps of a
// twentieth of the hour across it, each painted; the resident size after
// each.
std::vector<double> zoomAndScroll(Plot1D* plot)
{
    const QRectF base = plot->getZoomer()->zoomBase();
    const double width = base.width() / 20.0;
    std::vector<double> rss;
    for (int i = 0; i < kSteps; ++i) {
        if (i < kSteps / 2) {
            plot->getZoomer()->zoomOfPercentual(i % 2 == 0 ? 0.5 : 2.0);
        } else {
            const int k = i - kSteps / 2;
            const double left = (base.width() - width) * k / (kSteps / 2 - 1);
            plot->getZoomer()->doZoom(QRectF(left, base.top(), width, base.height()), true);
        }
        plot->grab();
        rss.push_back(residentMiB());
    }
    plot->zoomDefault();
    return rss;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlotBenchSession session;
    if (!session.open("bench_plot_memory", kExtraChannels, {0, 1}))
        return 1;
    const double archiveMiB = QFileInfo(session.archive()).size() / (1024.0 * 1024.0);

    // The floor: workspace and slots open, the allocator's free memory given
    // back, Qt's widget machinery warmed up by a plot of its own.
    {
        Plot1D warm(QStringLiteral("warm"));
        warm.resize(1600, 900);
        warm.show();
        warm.grab();
    }
    app.processEvents();
    malloc_trim(0);
    const double floorMiB = residentMiB();
    const double floorLiveMiB = liveHeapMiB();

    fwkArchiveQueryManagerImpl* const engine = [&session]() {
        ProbeQuery probe(session.channel("vVehicleIC")->getPath().toLatin1().constData(), 0);
        probe.setTimeRange(0, 10);
        session.channel("vVehicleIC")->queryData(&probe, false);
        fwkArchiveQueryManagerImpl* manager = probe.manager();
        session.channel("vVehicleIC")->removeQuery(&probe);
        return manager;
    }();
    auto owned = std::make_unique<Plot1D>(QStringLiteral("bench"));
    Plot1D& plot = *owned;
    plot.resize(1600, 900);
    plot.show();
    plot.archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    plot.archiveStatusUpdate(true, 1, QStringLiteral("run1"));
    plot.setTimeBased();
    QList<WorkspaceChannel*> four;
    for (const char* name : {"vVehicleIC", "nEngine", "aux001", "aux150"})
        four << session.channel(name);
    plot.addChannelsToPlot(four);

    std::printf("bench_plot_memory: archive %.1f MiB (%d channels at 100 Hz), floor RSS %.1f MiB\n",
                archiveMiB, kExtraChannels + 2, floorMiB);
    for (bool compare : {false, true}) {
        if (compare)
            plot.selectSourceArchive(2);
        plot.grab();
        const double loadedMiB = residentMiB();
        const double liveMiB = liveHeapMiB() - floorLiveMiB;
        const std::vector<double> rss = zoomAndScroll(&plot);
        int curves = 0;
        size_t samples = 0;
        for (int slot : {0, 1}) {
            for (const QwtPlotCurveExt* curve : plot.getCurveList(slot)) {
                if (!compare && slot == 1)
                    break;
                ++curves;
                samples += static_cast<const WorkspaceCurveData*>(curve->data())->sizeY();
            }
        }

        const double peak = *std::max_element(rss.begin(), rss.end());
        const double low = *std::min_element(rss.begin(), rss.end());
        const double firstTen = *std::max_element(rss.begin(), rss.begin() + 10);
        const double resultMiB = samples * double(kResultBytesPerSample) / (1024.0 * 1024.0);
        std::printf("%s: %d curves holding %zu samples (%.1f MiB at %d bytes a sample)\n",
                    compare ? "compared with the reference" : "the session alone", curves, samples, resultMiB,
                    kResultBytesPerSample);
        std::printf("  added RSS after the load: %.1f MiB (%.1f %% of the archive); live heap %.1f MiB, of "
                    "which %.1f MiB beyond the results\n",
                    loadedMiB - floorMiB, 100.0 * (loadedMiB - floorMiB) / archiveMiB, liveMiB,
                    liveMiB - resultMiB);
        std::printf(
            "  added RSS over %d zoom and scroll steps: %.1f .. %.1f MiB, peak %.1f %% of the archive "
            "(target <= 10 %%)\n",
            kSteps, low - floorMiB, peak - floorMiB, 100.0 * (peak - floorMiB) / archiveMiB);
        std::printf("  growth after step 10: %.1f MiB (last step %.1f MiB)\n", peak - firstTen,
                    rss.back() - floorMiB);
    }
    owned.reset();
    const bool registerHeld = holdsNoResult(engine);
    std::printf("query register after the plot: %s (target: empty)\n",
                registerHeld ? "empty" : "results left");
    return registerHeld ? 0 : 1;
}
