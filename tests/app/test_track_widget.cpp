// The track drawing: building the track from GPS points (thinning,
// smoothing, distances, markers, sectors), distances to points, the cursor,
// the fitted and race views as painted, and clicks turned into distances.
#include "AppTestSupport.h"
#include "View/TrackWidget/TrackMarker.h"
#include "View/TrackWidget/TrackWidget.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtMath>

#include <cmath>

namespace {

// n points on a circle of ~500 m around (47, 8), anticlockwise from the
// east; `closed` repeats the first point at the end.
QList<GeoCoordinate> circle(int n, bool closed)
{
    // Latitude swings by 0.0045 degrees and longitude by 0.0066, because a degree of longitude at
    // 47 north is only about 0.68 as long as one of latitude; 0.0066 * 0.68 is again about 0.0045,
    // so the shape is round in metres.
    QList<GeoCoordinate> points;
    for (int i = 0; i < n; ++i) {
        // Dividing by n, not n - 1, keeps the last point short of the first. With n = 60, index 15
        // is a quarter turn and so the northernmost point, which the fitted view test relies on.
        const double a = 2.0 * M_PI * i / n;
        points.append(GeoCoordinate(47.0 + 0.0045 * std::sin(a), 8.0 + 0.0066 * std::cos(a), 8, 1.0));
    }
    // Adds a copy, so a closed circle has n + 1 points and its two ends are exactly equal.
    if (closed)
        points.append(points.first());
    return points;
}

// n points due east along the equator-free latitude 47, 0.001 degrees apart.
QList<GeoCoordinate> eastward(int n)
{
    // The step is about 76 m on the ground, so a range of a metre or two can be placed between two
    // points without touching either.
    QList<GeoCoordinate> points;
    for (int i = 0; i < n; ++i)
        points.append(GeoCoordinate(47.0, 8.0 + 0.001 * i, 8, 1.0));
    return points;
}

// Takes a point in track coordinates to widget pixels. The view transform has to go first and the
// painter transform second. Both are read at call time, so a result goes stale once the widget is
// resized, gets a new track or switches race mode.
QPointF screen(const TrackWidget& w, QPointF trackPoint)
{
    return w.getPainterTranform().map(w.getTransform().map(trackPoint));
}

} // namespace

// Qt Test runs the private slots one by one and feeds a slot from the one with the same name plus
// _data, once per row. Each test builds its own widget, so no state passes between them. As the
// class is declared in a .cpp with Q_OBJECT, the .moc include at the end is needed to link.
class TestTrackWidget : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The macro registers compiled-in resources by hand, which Qt
    // requires when they come from a static library.
    void initTestCase() { Q_INIT_RESOURCE(gmlx_desktop); }
    void thinsLongTracks_data();
    void thinsLongTracks();
    void shortTracksAreNotSmoothed();
    void invalidPointsAreDroppedAndNoPointsKeepsTheTrack();
    void distancesOutsideTheTrackGiveItsEnds();
    void cursorSignalsOnlyChanges();
    void openTrackMarkersAndSectors();
    void closedTrackStartsWithTheFinishFlag();
    void atMostSeventeenMarkers();
    void rebuildKeepsOldMarkersAndAppendsSectors();
    void referenceCursorAndRaceMode();
    void fittedViewKeepsTheMarginNorthUp();
    void raceViewPutsTheCursorLow();
    void sectorsTakeTheColoursInTurn();
    void clicksBecomeDistances();
    void clickOnTheLineOfACircuitIsFinite();
    void sectorPathReachesTheNextPoint();
    void markerPicturesHotSpotsAndHits_data();
    void markerPicturesHotSpotsAndHits();
    void markersFarOffTheDeviceAreNotDrawn_data();
    void markersFarOffTheDeviceAreNotDrawn();
    void sectorMarkerNumberInItsBox();
};

// The rows sit on both sides of the points where the integer quotient points / 250 changes. 499 /
// 250 is still 1, so all points stay; 500 / 250 is 2, so half go; 749 keeps indexes 0, 2, ... 748,
// which is 375 points.
void TestTrackWidget::thinsLongTracks_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("kept");
    QTest::newRow("250 stay") << 250 << 250;
    QTest::newRow("251 stay") << 251 << 251;
    QTest::newRow("499 stay") << 499 << 499;
    QTest::newRow("500 halve") << 500 << 250;
    QTest::newRow("749 every second") << 749 << 375;
}

// Checks that path points, distances and path elements stay index for index in step after
// thinning, since other code pairs them by index. An element count equal to the point count also
// means the path is one move followed by straight lines, as a curve would add three elements.
void TestTrackWidget::thinsLongTracks()
{
    QFETCH(int, points);
    QFETCH(int, kept);
    TrackWidget w(nullptr);
    const QList<GeoCoordinate> track = circle(points, false);
    w.setTrack(QRectF(), track, {}, false);
    QCOMPARE(w.pathPoints().size(), kept);
    QCOMPARE(w.getDistances().size(), kept);
    QCOMPARE(w.trackPath().elementCount(), kept);
    QCOMPARE(w.pathPoints().first(), QPointF(0, 0));
    QCOMPARE(w.getDistances().first(), 0.0);
    // Kept distances are the full-resolution sums, not re-summed.
    const int step = points > 250 ? points / 250 : 1;
    // Sums over the unthinned track up to the last kept index, step * (kept - 1). For 500 points
    // that is 2 * 249 = 498, so point 499 adds nothing. Summing only the kept points would cut
    // corners on the circle and come out shorter.
    double total = 0.0;
    for (int i = 1; i <= step * (kept - 1); ++i)
        total += haversine(track.at(i - 1), track.at(i));
    QVERIFY(qAbs(w.getDistances().last() - total) < 1e-6);
    for (int i = 1; i < kept; ++i)
        QVERIFY(w.getDistances().at(i) >= w.getDistances().at(i - 1));
}

void TestTrackWidget::shortTracksAreNotSmoothed()
{
    TrackWidget w(nullptr);
    const QList<GeoCoordinate> track = circle(8, false);
    w.setTrack(QRectF(), track, {}, false);
    // A zero origin gives the absolute projection of the first point, which then serves as the
    // origin for all others; path points are therefore relative to the start of the track.
    const QPointF origin = latLonToMercator(track.first().latitude(), track.first().longitude(), QPointF());
    for (int i = 0; i < track.size(); ++i)
        QCOMPARE(w.pathPoints().at(i),
                 latLonToMercator(track.at(i).latitude(), track.at(i).longitude(), origin));
    // Nine points: the middle one is smoothed.
    w.setTrack(QRectF(), circle(9, false), {}, false);
    // The origin from the eight-point circle can be reused, because circle() puts its first point
    // at the same place for every n. Index 4 is the one point of nine with four neighbours on each
    // side.
    QVERIFY(w.pathPoints().at(4) !=
            latLonToMercator(circle(9, false).at(4).latitude(), circle(9, false).at(4).longitude(), origin));
}

void TestTrackWidget::invalidPointsAreDroppedAndNoPointsKeepsTheTrack()
{
    TrackWidget w(nullptr);
    QList<GeoCoordinate> track = eastward(5);
    // The -1 in the third argument is what marks the point as invalid here. It also lies far to
    // the east, at longitude 9, so letting it in would change the distances as well as the count.
    track.insert(2, GeoCoordinate(47.0, 9.0, -1, 1.0));
    w.setTrack(QRectF(), track, {}, false);
    QCOMPARE(w.pathPoints().size(), 5);
    const QList<double> distances = w.getDistances();
    // A list with only an invalid point takes a different course from a normal build: the path is
    // emptied, while the distances of the previous track stay as they were.
    w.setTrack(QRectF(), {GeoCoordinate(47.0, 8.0, -1, 0.0)}, {}, false);
    QVERIFY(w.trackPath().isEmpty());
    QCOMPARE(w.getDistances(), distances);
}

void TestTrackWidget::distancesOutsideTheTrackGiveItsEnds()
{
    TrackWidget w(nullptr);
    w.setTrack(QRectF(), eastward(5), {}, false);
    const QList<QPointF> p = w.pathPoints();
    const double length = w.maxDistance();
    QCOMPARE(w.positionAtDistance(-5), p.first());
    QCOMPARE(w.positionAtDistance(length + 5), p.last());
    const double d1 = w.getDistances().at(1);
    const double d2 = w.getDistances().at(2);
    // Without any call to setInterpolation a distance between two points is interpolated linearly,
    // so halfway in distance is halfway in position.
    QCOMPARE(w.positionAtDistance((d1 + d2) / 2), (p.at(1) + p.at(2)) / 2);

    w.setInterpolation(TrackWidget::Nearest);
    // Starts at a value no track distance can have, so the 0.0 expected below proves that the call
    // wrote the output. In Nearest mode it receives the distance of the point snapped to, not the
    // one asked for.
    double rounded = -1.0;
    QCOMPARE(w.positionAtDistance(-5, &rounded), p.first());
    QCOMPARE(rounded, 0.0);
    QCOMPARE(w.positionAtDistance(length + 5, &rounded), p.last());
    QCOMPARE(rounded, length);
    // Exactly halfway goes to the farther point.
    QCOMPARE(w.positionAtDistance(d1 / 2, &rounded), p.at(1));
    QCOMPARE(rounded, d1);
}

void TestTrackWidget::cursorSignalsOnlyChanges()
{
    TrackWidget w(nullptr);
    w.setTrack(QRectF(), eastward(5), {}, false);
    QSignalSpy moved(&w, &TrackWidget::positionChanged);
    // A new widget already stands at 0.0, so this is no change and must stay silent. The repeated
    // 100.0 below is the same case at another position, which leaves one signal for three calls.
    w.setCurrentPosition(0.0);
    QCOMPARE(moved.count(), 0);
    w.setCurrentPosition(100.0);
    w.setCurrentPosition(100.0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(w.position(), 100.0);
    QCOMPARE(w.rotation(), w.percentAtLength(100.0) - 90.0);
}

void TestTrackWidget::openTrackMarkersAndSectors()
{
    TrackWidget w(nullptr);
    const QList<GeoCoordinate> track = eastward(10);
    // The marker coordinates are copies of track points, so each marker falls exactly on a path
    // point and its distance can be compared with d.at(3), d.at(6) and d.at(9) directly.
    w.setTrack(QRectF(), track, {track.at(0), track.at(3), track.at(6), track.at(9)}, false);
    const QList<TrackMarker> markers = w.markers();
    QCOMPARE(markers.size(), 4);
    const TrackMarker::MarkerType types[] = {TrackMarker::StartMarker, TrackMarker::SectorMarker,
                                             TrackMarker::SectorMarker, TrackMarker::FinishMarker};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(markers.at(k).type, types[k]);
        QCOMPARE(markers.at(k).number, k);
    }
    // The track runs due east, which is angle 0 in Qt's convention, so the finish flag is not
    // turned.
    QCOMPARE(markers.at(3).angle, 0.0);
    const QList<double> d = w.getDistances();
    QCOMPARE(w.getMarkersDistances(), (QList<double>{0.0, d.at(3), d.at(6), d.at(9)}));
    // Each pair of neighbouring markers bounds one sector: four markers give three, and sector 1
    // runs from marker 1 to marker 2.
    QCOMPARE(w.sectors().size(), 3);
    QCOMPARE(w.sectors().at(1).begin, d.at(3));
    QCOMPARE(w.sectors().at(1).end, d.at(6));
    QCOMPARE(w.sectors().at(1).color, QColor(Qt::green));
}

void TestTrackWidget::closedTrackStartsWithTheFinishFlag()
{
    TrackWidget w(nullptr);
    const QList<GeoCoordinate> track = circle(40, true);
    w.setTrack(QRectF(), track, {track.at(0), track.at(10), track.at(20)}, true);
    const QList<TrackMarker> markers = w.markers();
    QCOMPARE(markers.size(), 3);
    QCOMPARE(markers.at(0).type, TrackMarker::FinishMarker);
    QCOMPARE(markers.at(0).number, 0);
    // The flag lies along the track's start, which heads north.
    QVERIFY(qAbs(markers.at(0).angle + w.trackPath().angleAtPercent(0)) < 1e-9);
    QCOMPARE(markers.at(1).type, TrackMarker::SectorMarker);
    QCOMPARE(markers.at(2).number, 2);
    // The start point and the closing point both lie on the start marker.
    QCOMPARE(w.getMarkersDistances().size(), 4);
    QCOMPARE(w.getMarkersDistances().last(), w.maxDistance());
}

void TestTrackWidget::atMostSeventeenMarkers()
{
    TrackWidget w(nullptr);
    const QList<GeoCoordinate> track = eastward(30);
    // Makes 21 marker points in all, the start and 20 more. The cap applies to the marker objects
    // alone, numbered 0 to 16; the distances and the sectors between them still cover all 21
    // points.
    QList<GeoCoordinate> markers{track.at(0)};
    for (int k = 1; k <= 20; ++k)
        markers.append(track.at(k));
    w.setTrack(QRectF(), track, markers, true);
    QCOMPARE(w.markers().size(), 17);
    QCOMPARE(w.markers().last().number, 16);
    QCOMPARE(w.getMarkersDistances().size(), 21);
    QCOMPARE(w.sectors().size(), 20);
}

void TestTrackWidget::rebuildKeepsOldMarkersAndAppendsSectors()
{
    TrackWidget w(nullptr);
    const QList<GeoCoordinate> track = eastward(10);
    w.setTrack(QRectF(), track, {track.at(0), track.at(5), track.at(9)}, false);
    // An empty marker list does not reset anything: the three markers and two sectors of the first
    // build remain. The third build then adds its own two sectors to those, giving 4.
    w.setTrack(QRectF(), track, {}, false);
    QCOMPARE(w.markers().size(), 3);
    QCOMPARE(w.sectors().size(), 0 + 2);
    w.setTrack(QRectF(), track, {track.at(0), track.at(5), track.at(9)}, false);
    QCOMPARE(w.sectors().size(), 4);
    // Clearing drops the path and the sectors but not the markers, so code that calls it cannot
    // take an empty marker list for granted.
    w.clearTrack();
    QVERIFY(w.trackPath().isEmpty());
    QVERIFY(w.sectors().isEmpty());
    QCOMPARE(w.markers().size(), 3);
}

void TestTrackWidget::referenceCursorAndRaceMode()
{
    TrackWidget w(nullptr);
    w.setTrack(QRectF(), eastward(10), {}, false);
    // -1 stands for no reference position set; 0.0 could not, being a valid distance at the start.
    QCOMPARE(w.referencePosition(), -1.0);
    w.setReferencePosition(w.maxDistance());
    QCOMPARE(w.referencePoint(), w.trackPath().pointAtPercent(1.0));
    w.setInRace(false);
    QCOMPARE(w.trackPen.width(), 4);
    // Race mode has to be on before the two position calls below, since it decides which of them
    // takes effect. It also widens the pen from 4 to 15 and turns following on.
    w.setInRace(true);
    QCOMPARE(w.trackPen.width(), 15);
    QCOMPARE(w.following(), 1.0);
    // In race only the race operation moves the cursor.
    w.setCurrentPosition(200.0);
    QCOMPARE(w.position(), 0.0);
    w.setCurrentPositionInRace(200.0);
    QCOMPARE(w.position(), 200.0);
    // Heading east: the track ahead is turned to point up the screen.
    QVERIFY(qAbs(w.rotation() + 90.0) < 1e-6);
}

void TestTrackWidget::fittedViewKeepsTheMarginNorthUp()
{
    TrackWidget w(nullptr);
    w.resize(400, 300);
    const QList<GeoCoordinate> track = circle(60, true);
    w.setTrack(QRectF(), track, {}, true);
    // The margin is 15 % of the limiting side: 0.15 * 300 = 45, which leaves the drawing between y
    // = 45 and y = 255. Sideways there is room to spare, so the track is centred on x = 200.
    const QRectF drawn = w.getTransform().mapRect(w.bounds());
    // The circle is about as high as wide, so the height limits.
    QVERIFY(qAbs(drawn.top() - 45.0) < 1e-6);
    QVERIFY(qAbs(drawn.bottom() - 255.0) < 1e-6);
    QVERIFY(qAbs(drawn.center().x() - 200.0) < 1e-6);
    // North up: the northernmost point (a quarter round) is drawn at the top.
    const QPointF north = screen(w, w.pathPoints().at(15));
    QVERIFY(qAbs(north.y() - drawn.top()) < 2.0);

    // The grab shows the track line at the north point and the cursor at
    // the start, the eastern point.
    const QImage image = w.grab().toImage();
    QCOMPARE(image.pixelColor(north.toPoint()), QColor(Qt::white));
    const QPointF start = screen(w, QPointF(0, 0));
    QVERIFY(image.pixelColor(start.toPoint() + QPoint(0, -20)).blue() > 200);
}

void TestTrackWidget::raceViewPutsTheCursorLow()
{
    TrackWidget w(nullptr);
    w.resize(400, 300);
    w.setTrack(QRectF(), circle(60, true), {}, true);
    w.setInRace(true);
    w.setCurrentPositionInRace(300.0);
    // Only the painter transform is applied, unlike in screen(): getCurrentPosition() already has
    // the view transform in it. The cursor is expected at half the width and nine tenths of the
    // height, (200, 270).
    const QPointF cursor = w.getPainterTranform().map(w.getCurrentPosition());
    QVERIFY(qAbs(cursor.x() - 200.0) < 1e-6);
    QVERIFY(qAbs(cursor.y() - 270.0) < 1e-6);
    // The secondary (yellow) cursor is drawn there; no reference cursor.
    w.setReferencePosition(0.0);
    const QImage image = w.grab().toImage();
    // Samples 10 pixels right of the centre, on the ring. The upper limit on blue is what tells
    // yellow from the white track line.
    const QColor ring = image.pixelColor(cursor.toPoint() + QPoint(10, 0));
    QVERIFY2(ring.red() > 200 && ring.green() > 150 && ring.blue() < 120, qPrintable(ring.name()));
}

void TestTrackWidget::sectorsTakeTheColoursInTurn()
{
    TrackWidget w(nullptr);
    w.resize(400, 300);
    const QList<GeoCoordinate> track = eastward(13);
    w.setTrack(QRectF(), track, {track.at(0), track.at(4), track.at(8), track.at(12)}, false);
    w.setCursor(QPixmap());
    // The sectors span points 0-4, 4-8 and 8-12, so points 2, 6 and 10 are their middles, as far
    // from the sector markers as possible; a marker picture over the sampled pixel would spoil the
    // colour check.
    const QPointF middles[] = {screen(w, w.pathPoints().at(2)), screen(w, w.pathPoints().at(6)),
                               screen(w, w.pathPoints().at(10))};
    const auto colourAt = [&w](QPointF at) {
        const QImage image = w.grab().toImage();
        return image.pixelColor(at.toPoint());
    };
    // Without colours no sector is drawn: the plain white line.
    QCOMPARE(colourAt(middles[0]), QColor(Qt::white));
    w.setColors({Qt::red, Qt::blue});
    const QImage image = w.grab().toImage();
    // Two colours for three sectors: the list wraps around, so sector 2 takes red again.
    const QColor expected[] = {Qt::red, Qt::blue, Qt::red};
    for (int k = 0; k < 3; ++k) {
        const QColor c = image.pixelColor(middles[k].toPoint());
        const QColor e = expected[k];
        // The limit on green rejects the white line as well, so a sector left undrawn fails here.
        QVERIFY2(qAbs(c.red() - e.red()) < 60 && qAbs(c.blue() - e.blue()) < 60 && c.green() < 60,
                 qPrintable(QStringLiteral("sector %1: %2").arg(k).arg(c.name())));
    }
}

void TestTrackWidget::clicksBecomeDistances()
{
    TrackWidget w(nullptr);
    w.resize(400, 300);
    w.setTrack(QRectF(), eastward(10), {}, false);
    // Counts over the whole test. Each later step that should be ignored is checked by this count
    // staying the same.
    QSignalSpy clicked(&w, &TrackWidget::positionClicked);
    const QList<double> d = w.getDistances();

    // On a path point: its distance; between two: in proportion.
    w.mouseHandler(screen(w, w.pathPoints().at(4)));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(qAbs(clicked.last().at(0).toDouble() - d.at(4)) < 1e-6);
    QVERIFY(qAbs(w.position() - d.at(4)) < 1e-6);
    w.mouseHandler((screen(w, w.pathPoints().at(6)) + screen(w, w.pathPoints().at(7))) / 2);
    QVERIFY(qAbs(clicked.last().at(0).toDouble() - (d.at(6) + d.at(7)) / 2) < 1e-3);

    // More than half the 25 px band away: nothing.
    w.mouseHandler(screen(w, w.pathPoints().at(4)) + QPointF(0, 13));
    QCOMPARE(clicked.count(), 2);

    // In race mode the click is reported, the cursor stays.
    const double before = w.position();
    w.setInRace(true);
    w.setInRace(false);
    w.setInRace(true);
    // The transforms are read again after the switch, as race mode changes the view and a point
    // mapped earlier would miss the track.
    w.mouseHandler(w.getPainterTranform().map(w.getTransform().map(w.pathPoints().at(5))));
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(w.position(), before);

    // A drag with the right button held as well does nothing; the mouse off
    // does nothing either.
    w.setInRace(false);
    // Aimed at a path point in the fitted view, so a missing signal can only come from the
    // buttons. sendEvent() delivers at once, so the count is already final afterwards.
    QMouseEvent drag(QEvent::MouseMove, screen(w, w.pathPoints().at(2)), Qt::LeftButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drag);
    w.enableMouse(false);
    w.mouseHandler(screen(w, w.pathPoints().at(2)));
    QCOMPARE(clicked.count(), 3);
}

void TestTrackWidget::clickOnTheLineOfACircuitIsFinite()
{
    TrackWidget w(nullptr);
    w.resize(400, 300);
    const QList<GeoCoordinate> track = circle(40, true);
    w.setTrack(QRectF(), track, {track.first()}, true);
    QSignalSpy clicked(&w, &TrackWidget::positionClicked);
    // The first and the last path point coincide on the line.
    QCOMPARE(w.pathPoints().first(), w.pathPoints().last());
    // At the line the click is equally near to the first and the last point, and a length of zero
    // between matching points could turn a proportion into a division by zero. The 3 pixel offsets
    // stay within the band and approach the spot from both sides along the track.
    for (const QPointF offset : {QPointF(0, 0), QPointF(0, 3), QPointF(0, -3)})
        w.mouseHandler(screen(w, QPointF(0, 0)) + offset);
    QCOMPARE(clicked.count(), 3);
    for (const QList<QVariant>& call : qAsConst(clicked))
        QVERIFY(std::isfinite(call.at(0).toDouble()));
    // An exact hit on the line counts as the start, not as a full lap, although the last point
    // matches equally well.
    QCOMPARE(clicked.at(0).at(0).toDouble(), 0.0);

    // The heading at the line ignores the closing stretch.
    w.setCurrentPositionInRace(w.maxDistance());
    QVERIFY(std::isfinite(w.rotation()));
}

void TestTrackWidget::sectorPathReachesTheNextPoint()
{
    TrackWidget w(nullptr);
    w.setTrack(QRectF(), eastward(10), {}, false);
    const QList<double> d = w.getDistances();
    // The sector works on the whole path plus its distances, matched by index; begin and end only
    // select a range and can be changed between calls.
    TrackSector sector(w.trackPath(), d);
    sector.begin = d.at(2);
    // The end lies between points 5 and 6. Points 2 to 5 are inside, and point 6 is added so that
    // no gap shows before the next sector: five elements, the last being point 6.
    sector.end = (d.at(5) + d.at(6)) / 2;
    const QPainterPath path = sector.getTrack();
    QCOMPARE(path.elementCount(), 5);
    QCOMPARE(QPointF(path.elementAt(4)), w.pathPoints().at(6));
    // A range without a point: a single point at the start.
    sector.begin = d.at(2) + 1;
    sector.end = d.at(2) + 2;
    QCOMPARE(sector.bounds(), QRectF(0, 0, 0, 0));
}

void TestTrackWidget::markerPicturesHotSpotsAndHits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("hotspot");
    QTest::addColumn<bool>("hittable");
    // An invalid size stands for a marker without an image. The arrow row has an image yet is not
    // hittable, so having a picture is not enough to take clicks.
    QTest::newRow("start") << int(TrackMarker::StartMarker) << QSize() << QPointF() << false;
    QTest::newRow("sector") << int(TrackMarker::SectorMarker) << QSize(23, 30) << QPointF(12, 24) << true;
    QTest::newRow("finish") << int(TrackMarker::FinishMarker) << QSize(36, 58) << QPointF(32, 30) << true;
    QTest::newRow("map") << int(TrackMarker::MapMarker) << QSize(27, 64) << QPointF(13, 11) << true;
    QTest::newRow("position") << int(TrackMarker::PositionMarker) << QSize(38, 37) << QPointF(18, 18) << true;
    QTest::newRow("arrow") << int(TrackMarker::ArrowMarker) << QSize(21, 25) << QPointF(0, 12) << false;
}

void TestTrackWidget::markerPicturesHotSpotsAndHits()
{
    QFETCH(int, type);
    QFETCH(QSize, size);
    QFETCH(QPointF, hotspot);
    QFETCH(bool, hittable);
    TrackMarker marker(TrackMarker::MarkerType(type), 3);
    QCOMPARE(marker.image.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(marker.image.size(), size);
    QCOMPARE(marker.hotspot, hotspot);

    // Placed by both transforms: (100, 80) scaled by 2, then moved by (10, 5).
    marker.position = QPointF(50, 40);
    const QTransform view = QTransform::fromScale(2, 2);
    const QTransform perspective = QTransform::fromTranslate(10, 5);
    const QPointF s(110, 85);
    // The hotspot is the pixel of the image that lies on the marker's position. For the sector
    // marker the corner is (110 - 12, 85 - 24) = (98, 61), so x = 98 and x = 121 still hit, while
    // 97 and 122 miss.
    const QPointF topLeft = s - hotspot;
    // The whole image rectangle counts, its transparent corners too, and
    // nothing beyond it.
    const struct {
        QPointF point;
        bool inside;
    } points[] = {{s, true},
                  {topLeft, true},
                  {topLeft + QPointF(size.width(), size.height()), true},
                  {topLeft - QPointF(1, 0), false},
                  {topLeft + QPointF(size.width() + 1, 0), false},
                  {topLeft + QPointF(0, size.height() + 1), false}};
    // For types that take no clicks the expected result is false at each point, which also covers
    // the start marker, whose invalid size makes the offsets meaningless.
    for (const auto& p : points)
        QVERIFY2(marker.isClicked(p.point, view, perspective) == (hittable && p.inside),
                 qPrintable(QStringLiteral("(%1, %2)").arg(p.point.x()).arg(p.point.y())));
    // A finish flag's hit rectangle does not turn with it.
    marker.angle = 90;
    QCOMPARE(marker.isClicked(topLeft + QPointF(size.width(), 0), view, perspective), hittable);
}

void TestTrackWidget::markersFarOffTheDeviceAreNotDrawn_data()
{
    // A 4 x 4 device and the start dot (radius 6) on its row 2: a dot drawn
    // anywhere in these rows would colour a pixel of the device.
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("drawn");
    // The limit is one device width, here 4. At x = -4.5 the dot would still reach to 1.5 and
    // colour pixels, so an empty image shows that the marker was skipped rather than clipped.
    QTest::newRow("more than a width left") << QPointF(-4.5, 2) << false;
    QTest::newRow("less than a width left") << QPointF(-3.5, 2) << true;
    QTest::newRow("inside") << QPointF(2, 2) << true;
    QTest::newRow("less than a width beyond") << QPointF(7.5, 2) << true;
    QTest::newRow("more than a width beyond") << QPointF(8.5, 2) << false;
    QTest::newRow("more than a height above") << QPointF(2, -4.5) << false;
    QTest::newRow("less than a height above") << QPointF(2, -3.5) << true;
    QTest::newRow("more than a height below") << QPointF(2, 8.5) << false;
}

void TestTrackWidget::markersFarOffTheDeviceAreNotDrawn()
{
    QFETCH(QPointF, at);
    QFETCH(bool, drawn);
    QImage device(4, 4, QImage::Format_ARGB32);
    // A new QImage has undefined contents; the check below needs every pixel to start with alpha
    // 0.
    device.fill(Qt::transparent);
    TrackMarker marker(TrackMarker::StartMarker, 0);
    marker.position = at;
    {
        // The inner block ends the painter before the pixels are read. With both transforms the
        // identity, the marker's position is a device pixel position.
        QPainter painter(&device);
        marker.paint(&painter, QTransform(), QTransform());
    }
    bool painted = false;
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            painted = painted || qAlpha(device.pixel(x, y)) != 0;
    QCOMPARE(painted, drawn);
}

void TestTrackWidget::sectorMarkerNumberInItsBox()
{
    // The same marker numbered 12 and 7: they differ only in the 11 x 12
    // box 6 right of and 3 below the image's top-left corner.
    const auto draw = [](int number) {
        QImage device(100, 100, QImage::Format_ARGB32);
        device.fill(Qt::black);
        TrackMarker marker(TrackMarker::SectorMarker, number);
        marker.position = QPointF(50, 50);
        QPainter painter(&device);
        marker.paint(&painter, QTransform(), QTransform());
        return device;
    };
    const QImage twelve = draw(12);
    const QImage seven = draw(7);
    // Position minus hotspot gives the image corner (38, 26), and the offset of 6 and 3 puts the
    // box at (44, 29), covering x 44 to 54 and y 29 to 40.
    const QRect box(50 - 12 + 6, 50 - 24 + 3, 11, 12);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (twelve.pixel(x, y) != seven.pixel(x, y)) {
                QVERIFY2(box.contains(x, y), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                ++differing;
            }
    // If no number were drawn, the images would be equal and the box check would never run; asking
    // for more than four differing pixels rules that out.
    QVERIFY(differing > 4);
}

ORVANE_QTEST_MAIN(TestTrackWidget)
#include "test_track_widget.moc"
