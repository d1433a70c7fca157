// bench_track: the track drawing's two hot paths against the work they stand
// for, on the offscreen platform. Building a track of 100,000 GPS points with
// 17 markers (setTrack) against one haversine pass over the same points; and
// one paint of a 499-point track with its markers and sectors into an
// 800 x 600 image plus one click (mouseHandler) against a plain drawPath of
// the same path and a 25 px stroke of it. Repetitions are interleaved;
// medians, and the ratios to the floors.
#include "View/TrackWidget/TrackWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRepetitions = 21;

QList<GeoCoordinate> circuit(int n)
{
    QList<GeoCoordinate> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points.append(GeoCoordinate(47.0 + 0.0045 * std::sin(a) + 0.0004 * std::sin(7 * a),
                                    8.0 + 0.0066 * std::cos(a), 8, 1.0));
    }
    points.append(points.first());
    return points;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gmlx_desktop);

    const QList<GeoCoordinate> points = circuit(100000);
    QList<GeoCoordinate> markers;
    for (int k = 0; k < 17; ++k)
        markers.append(points.at(k * 5000));
    std::vector<double> build, floor;
    volatile double sink = 0.0;
    for (int r = 0; r < kRepetitions; ++r) {
        TrackWidget widget(nullptr);
        build.push_back(timeMs([&] { widget.setTrack(QRectF(), points, markers, true); }));
        floor.push_back(timeMs([&] {
            double total = 0.0;
            for (int i = 1; i < points.size(); ++i)
                total += haversine(points.at(i - 1), points.at(i));
            sink = sink + total;
        }));
    }
    const double buildMs = median(build);
    const double haversineMs = median(floor);
    std::printf("setTrack 100,000 points, 17 markers: %.2f ms; one haversine pass: %.2f ms; ratio %.2f\n",
                buildMs, haversineMs, buildMs / haversineMs);

    TrackWidget widget(nullptr);
    widget.resize(800, 600);
    const QList<GeoCoordinate> small = circuit(498);
    QList<GeoCoordinate> smallMarkers;
    for (int k = 0; k < 17; ++k)
        smallMarkers.append(small.at(k * 29));
    widget.setTrack(QRectF(), small, smallMarkers, true);
    widget.setColors({Qt::red, Qt::green, Qt::blue});
    const QPointF click =
        widget.getPainterTranform().map(widget.getTransform().map(widget.pathPoints().at(100)));
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paint, plain;
    for (int r = 0; r < kRepetitions; ++r) {
        paint.push_back(timeMs([&] {
            widget.paintTrackOnDevice(&image);
            widget.mouseHandler(click);
        }));
        plain.push_back(timeMs([&] {
            const QPainterPath drawn = widget.getTransform().map(widget.trackPath());
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(QPen(Qt::white, 2));
                painter.drawPath(drawn);
            }
            QPainterPathStroker stroker;
            stroker.setWidth(25);
            sink = sink + (stroker.createStroke(drawn).contains(click) ? 1.0 : 0.0);
        }));
    }
    const double paintMs = median(paint);
    const double plainMs = median(plain);
    std::printf("paint %d-point track with markers and sectors + one click: %.2f ms (16 ms frame); "
                "drawPath + 25 px stroke: %.2f ms; ratio %.2f\n",
                widget.pathPoints().size(), paintMs, plainMs, paintMs / plainMs);
    return 0;
}
