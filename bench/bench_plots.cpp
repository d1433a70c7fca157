// bench_plots: the time and distance plot over an hour of the synthetic
// session at 100 Hz (4 curves x 360,000 samples, full view, 1600x900,
// offscreen), against a bare QwtPlot of 4 plain QwtPlotCurves over
// QVector<QPointF> of the same samples drawn at the same size and intervals:
// a full replot (also back to back, without the peer in between), the full
// view after a zoom, 20 percentage zooms and 50 scroll steps across the hour
// (request to end of paint), and a playback tick (updateTime with legends) on
// 10 curves. Medians of interleaved repetitions; the ratios are what to read.
#include "PlotBenchSession.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/PlotWidget/Zoomer.h"

#include <QApplication>
#include <QElapsedTimer>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlotBenchSession session;
    if (!session.open("bench_plots", 8, {0}))
        return 1;
    auto channel = [&session](const char* name) { return session.channel(name); };
    const char* names[10] = {"vVehicleIC", "nEngine", "aux001", "aux002", "aux003",
                             "aux004",     "aux005",  "aux006", "aux007", "aux008"};

    Plot1D plot(QStringLiteral("bench"));
    plot.resize(1600, 900);
    plot.show();
    plot.archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    plot.setTimeBased();
    QList<WorkspaceChannel*> four;
    for (int i = 0; i < 4; ++i)
        four << channel(names[i]);
    plot.addChannelsToPlot(four);

    QwtPlot peer;
    peer.resize(1600, 900);
    peer.show();
    for (int i = 0; i < 4; ++i) {
        const QwtPlotCurve* source = plot.getCurveAtPos(i, 0);
        QVector<QPointF> points;
        points.reserve(int(source->dataSize()));
        for (size_t k = 0; k < source->dataSize(); ++k)
            points.append(source->sample(k));
        auto* curve = new QwtPlotCurve;
        curve->setSamples(points);
        curve->attach(&peer);
    }
    const size_t samples = plot.getCurveAtPos(0, 0)->dataSize();
    const QRectF base = plot.getZoomer()->zoomBase();
    const double start = plot.getStartingXAxisTick(0);
    peer.setAxisScale(QwtPlot::xBottom, start, start + base.width());
    app.processEvents();

    // Full replot.
    auto replotPlot = [&] {
        plot.replot();
        plot.grab();
    };
    std::vector<double> full, fullPeer;
    for (int r = 0; r < 11; ++r) {
        full.push_back(timeMs(replotPlot));
        fullPeer.push_back(timeMs([&] {
            peer.replot();
            peer.grab();
        }));
    }
    // The same replot with no peer paint in between: the interleaved figure
    // also carries the first touch of the canvas backing store, which Qwt
    // allocates anew on every replot, in memory the peer's paint just freed.
    std::vector<double> alone;
    for (int r = 0; r < 11; ++r)
        alone.push_back(timeMs(replotPlot));
    // Back to the full view from a zoom: the view's points are worked out
    // again before the paint.
    std::vector<double> back, backPeer;
    for (int r = 0; r < 11; ++r) {
        plot.getZoomer()->zoomOfPercentual(0.5);
        plot.grab();
        back.push_back(timeMs([&] {
            plot.zoomDefault();
            plot.grab();
        }));
        peer.setAxisScale(QwtPlot::xBottom, start, start + base.width() / 2.0);
        peer.replot();
        backPeer.push_back(timeMs([&] {
            peer.setAxisScale(QwtPlot::xBottom, start, start + base.width());
            peer.replot();
            peer.grab();
        }));
    }
    // Zoom and scroll steps across the hour.
    std::vector<double> steps, stepsPeer;
    for (int i = 0; i < 20; ++i) {
        const double p = (i % 2 == 0) ? 0.5 : 2.0;
        steps.push_back(timeMs([&] {
            plot.getZoomer()->zoomOfPercentual(p);
            plot.grab();
        }));
        const QRectF rect = plot.getZoomer()->zoomRect();
        stepsPeer.push_back(timeMs([&] {
            peer.setAxisScale(QwtPlot::xBottom, start + rect.left(), start + rect.right());
            peer.replot();
            peer.grab();
        }));
    }
    plot.zoomDefault();
    const double width = base.width() / 20.0;
    for (int i = 0; i < 50; ++i) {
        const double left = (base.width() - width) * i / 49.0;
        steps.push_back(timeMs([&] {
            plot.getZoomer()->doZoom(QRectF(left, base.top(), width, base.height()), true);
            plot.grab();
        }));
        stepsPeer.push_back(timeMs([&] {
            peer.setAxisScale(QwtPlot::xBottom, start + left, start + left + width);
            peer.replot();
            peer.grab();
        }));
    }
    plot.zoomDefault();
    // Playback ticks on 10 curves.
    QList<WorkspaceChannel*> ten;
    for (int i = 4; i < 10; ++i)
        ten << channel(names[i]);
    plot.addChannelsToPlot(ten);
    std::vector<double> ticks;
    for (int i = 0; i < 50; ++i) {
        const double t = start + 60000.0 + 100.0 * i;
        ticks.push_back(timeMs([&] { plot.updateTime(t, false); }));
    }

    std::printf("bench_plots: %zu samples per curve\n", samples);
    std::printf("replot, 4 curves, full view: Plot1D %.2f ms, plain QwtPlot %.2f ms, ratio %.2f\n",
                median(full), median(fullPeer), median(full) / median(fullPeer));
    std::printf("replot, 4 curves, full view, back to back: Plot1D %.2f ms\n", median(alone));
    std::printf("full view after a zoom, 4 curves: Plot1D %.2f ms, plain QwtPlot %.2f ms, ratio %.2f\n",
                median(back), median(backPeer), median(back) / median(backPeer));
    std::printf("zoom and scroll steps (70): Plot1D median %.2f ms, plain QwtPlot %.2f ms, ratio %.2f\n",
                median(steps), median(stepsPeer), median(steps) / median(stepsPeer));
    std::printf("playback tick, 10 curves: median %.3f ms\n", median(ticks));
    return 0;
}
