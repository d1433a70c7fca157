// bench_map: a track of 18,000 points sent to the map page through the
// bridge (MapData::newTrack, one channel message per point) until the page's
// line holds them all, against the same points drawn by one runJavaScript
// call. The map service is the tests' stand-in script; run under xvfb-run.
// Medians of interleaved repetitions and their ratio.
#include "AppConstants.h"
#include "View/MapWidget/MapData.h"
#include "View/MapWidget/MapWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPoints = 18000;
// Odd, so that the median is a measured value: with 7 sorted times, index 7 / 2 = 3 is the fourth.
constexpr int kRepetitions = 7;

// Runs a script and waits for its result.
QVariant run(QWebEnginePage* page, const QString& code)
{
    QVariant result;
    // The callback writes to these locals by reference, so the function must not return before it
    // has run; the loop below keeps the event loop turning until then.
    bool done = false;
    page->runJavaScript(code, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return result;
}

// Gives 0 while no line of that colour is on the map, so polling can start before the page has
// drawn one.
int shownPoints(QWebEnginePage* page, const QString& colour)
{
    return run(page, QStringLiteral(
                         "mapStub.lines.filter(function (l) { return l.map !== null && l.colour === '%1'; })"
                         ".reduce(function (n, l) { return l.path.length; }, 0)")
                         .arg(colour))
        .toInt();
}

// Takes a copy, so the caller's times keep their order; the vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    // Set before the application and the settings paths below are first used.
    qputenv("HOME", home.path().toUtf8());
    // Takes effect only if set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gmlx_desktop);
    Q_INIT_RESOURCE(map_stub);
    QDir().mkpath(AppConstants::USER_DIR());
    {
        // The block ends the QSettings object's life, which writes the file out before the map
        // widget is created.
        QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("map/apiScript"), QStringLiteral("qrc:/mapstub/mapstub.js"));
    }

    MapWidget map(QStringLiteral("Map"), nullptr);
    map.resize(800, 600);
    map.show();
    QWebEnginePage* page = map.page();
    // The page is asked for its connection only once pageReady() holds.
    while (!map.pageReady() || !run(page, QStringLiteral("connected === true")).toBool())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);

    QList<double> lat;
    QList<double> lon;
    QJsonArray points;
    for (int i = 0; i < kPoints; ++i) {
        // An ellipse around (47, 8): i = 0 gives (47, 8.0066), i = 4500 gives (47.0045, 8). The
        // last point stops one step short of the first.
        const double a = 2.0 * M_PI * i / kPoints;
        lat.append(47.0 + 0.0045 * std::sin(a));
        lon.append(8.0 + 0.0066 * std::cos(a));
        points.append(QJsonArray{lat.last(), lon.last()});
    }
    const QString oneCall =
        QStringLiteral(
            "(function (p) { newTrackOf(lap1); p.forEach(function (q) { addPointTo(lap1, q[0], q[1]); });"
            " showTrackOf(lap1, 0, 1); return lap1.coords.length; })(%1)")
            .arg(QString::fromUtf8(QJsonDocument(points).toJson(QJsonDocument::Compact)));

    std::vector<double> bridge, direct;
    for (int r = 0; r < kRepetitions; ++r) {
        // Empties the track on both sides; otherwise the poll below could find the previous
        // repetition's 18,000 points and end at once.
        map.mapData(0)->newTrack(QList<double>(), QList<double>(), false, true);
        run(page, QStringLiteral("newTrackOf(lap1); showTrackOf(lap1, 0, 1);"));
        QElapsedTimer timer;
        timer.start();
        map.mapData(0)->newTrack(lat, lon, false, true);
        // Each check is a round trip to the page, so the bridge's time includes the polling.
        while (shownPoints(page, QStringLiteral("#FFA500")) != kPoints)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bridge.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        // Returns once the script's result is back, so this time includes parsing the points in
        // its text, but not building that text.
        run(page, oneCall);
        direct.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double bridgeMs = median(bridge);
    const double directMs = median(direct);
    std::printf(
        "newTrack of %d points through the bridge: %.1f ms; one runJavaScript call: %.1f ms; ratio %.1f\n",
        kPoints, bridgeMs, directMs, bridgeMs / directMs);
    return 0;
}
