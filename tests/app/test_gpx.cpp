// GPX track document and geographic computations.
#include "AppTestSupport.h"
#include "View/TrackWidget/geographicutils.h"
#include "View/TrackWidget/gpxhandler.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Non-finite inputs for the checks that such values are refused as coordinates and give 0 when
// projected to integers.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// 17 significant digits are enough for a double to come back unchanged from its decimal text, so a
// point written into a test file can be compared with the point read from it. The 'g' format also
// drops trailing zeros: 45.0 becomes "45".
QString num(double v)
{
    return QString::number(v, 'g', 17);
}

// One track point of a test file, with an optional marker word.
QString pt(const GeoCoordinate& p, const QString& word = QString(), const QString& extra = QString())
{
    // The extra children go in before the name, so the marker word is the last child of its point.
    // The tests that reverse a track twice and compare the text rely on this, because reversing
    // appends the swapped word at the end.
    QString inner = extra;
    if (!word.isEmpty())
        inner += QStringLiteral("<name>%1</name>").arg(word);
    // The three values are passed to one arg() call, which substitutes in a single pass: a percent
    // sign inside the inner markup is not taken for another placeholder.
    return QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">%3</trkpt>")
        .arg(num(p.latitude()), num(p.longitude()), inner);
}

// Wraps the points in the smallest usable document: root, one track with a name, one segment. The
// bounds text lands after the track and just inside the root, so callers also use it to slip in
// any other element at that level. Nothing is escaped here: a name or fragment with special
// characters must arrive already written as XML.
QByteArray gpxFile(const QStringList& segment, const QString& bounds = QString(),
                   const QString& name = "Ring")
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
               " <trk><name>%1</name>\n  <trkseg>\n%2\n  </trkseg>\n </trk>\n%3</gpx>\n")
        .arg(name, segment.join('\n'), bounds)
        .toUtf8();
}

// A created document's text as it is written again once read: the DOM
// keeps the declaration it reads with single quotes.
QString asRead(QString created)
{
    // The parameter is a copy, so the caller's text stays as it was. Nothing but the declaration
    // is touched; any other difference between created and re-read text still fails the
    // comparison.
    return created.replace(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                           QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>"));
}

// The lines of a GPX text that hold at most one attribute: those whose form
// does not depend on the order of attributes.
QStringList singleAttributeLines(const QString& text)
{
    // Two attribute starts on one line are enough to match. Track points with lat and lon, the
    // root element and a declaration with two entries are filtered out, while a line such as a
    // desc with one note attribute stays.
    static const QRegularExpression twoAttributes(QStringLiteral("=\\s*[\"'].*=\\s*[\"']"));
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString& line) { return line.contains(twoAttributes); }),
                lines.end());
    return lines;
}

// Zero satellites and zero hdop still count as valid, whereas a negative satellite count does not,
// so points built here are invalid only through their latitude or longitude.
GeoCoordinate c(double lat, double lon)
{
    return GeoCoordinate(lat, lon, 0, 0.0);
}

// A rectangular circuit of eight points about 80 to 110 m apart.
QList<GeoCoordinate> loop()
{
    // At latitude 45 a step of 0.001 degree is about 78.7 m in longitude and 111.3 m in latitude,
    // so the whole circuit measures about 760 m. The list is not closed: a test that wants the
    // closing repetition in its file adds L[0] itself.
    return {c(45.000, 7.000), c(45.000, 7.001), c(45.000, 7.002), c(45.001, 7.002),
            c(45.002, 7.002), c(45.002, 7.001), c(45.002, 7.000), c(45.001, 7.000)};
}

// Reference length, computed independently of the handler. It adds the legs from front to back;
// that order matters because one test compares the sum with the handler's length using ==, and
// floating point sums depend on the order of the terms. No point or a single one gives 0.
double pathLength(const QList<GeoCoordinate>& points)
{
    double sum = 0.0;
    for (int i = 1; i < points.size(); ++i)
        sum += haversine(points[i - 1], points[i]);
    return sum;
}

// The closed loop `L` starting at L[0], with sector markers at L[2] and L[5].
QByteArray markedLoopFile(const QList<GeoCoordinate>& L)
{
    // The final repetition of L[0] carries no word, so the start is named once in the file
    // although its point occurs twice.
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 ? "starttime" : (i == 2 || i == 5) ? "intertime" : QString());
    seg << pt(L[0]);
    return gpxFile(seg);
}

// The first "name" word of each child of the first track segment.
QStringList segmentWords(const QString& gpx)
{
    // A child without a name contributes an empty string, which keeps the position in the result
    // equal to the position in the segment. Text that does not parse, or has no segment, gives an
    // empty list because null nodes simply end the loop.
    QDomDocument doc;
    doc.setContent(gpx);
    QStringList words;
    const QDomNode segment = doc.elementsByTagName("trkseg").item(0);
    for (QDomNode n = segment.firstChild(); !n.isNull(); n = n.nextSibling())
        words << n.firstChildElement("name").text();
    return words;
}

// A usable track whose root also holds one element chain, so that elements
// nest `levels` deep in all (the track itself needs four).
QByteArray deepGpx(const QStringList& segment, int levels)
{
    // The root is level one, so the chain supplies the remaining levels: 65 levels means 64 nested
    // elements below the root.
    const int chain = levels - 1;
    QByteArray text = gpxFile(segment, QString(), "Other");
    QByteArray nested;
    // Each chain element costs three bytes to open and four to close, hence seven per level; the
    // buffer then does not grow while 60000 levels are appended.
    nested.reserve(chain * 7 + 8);
    for (int i = 0; i < chain; ++i)
        nested += "<e>";
    for (int i = 0; i < chain; ++i)
        nested += "</e>";
    // The root's closing tag occurs once, so the chain is inserted once, after the complete track.
    // A reader that stopped at the first usable track would miss the excess depth.
    text.replace("</gpx>", nested + "</gpx>");
    return text;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. There is no shared fixture: each test builds its own
// handlers and files, so tests can be added, removed or run singly. Within a test, the order
// matters: spies are created after the set-up read when only later signals should count, and
// expected messages are registered before the call that emits them.
class TestGpx : public QObject {
    Q_OBJECT

private slots:
    void haversineExamples_data();
    void haversineExamples();
    void projectionExamples();
    void coordinateEqualityAndValidity();
    void vectors();

    void closedCircuitStartingMidway();
    void circuitWithoutMarkers();
    void openStage();
    void unreadablePointsAreSkipped();
    void bounds();
    void malformedInputKeepsTrack_data();
    void malformedInputKeepsTrack();
    void fileFailures();
    void deepNesting();
    void nestingAtLimit();
    void badBoundsKeepTheTrack_data();
    void badBoundsKeepTheTrack();

    void nodeAtDistance();
    void cursor();
    void distancesFollowTheTrack();
    void moveStart();
    void moveStartOntoOtherWords();
    void oppositeDirection();
    void oppositeDirectionAppendsSwappedWord();
    void addAndRemoveMarkers();
    void removeMarkerByDistanceWithoutMatch_data();
    void removeMarkerByDistanceWithoutMatch();
    void renameTrack();
    void editLeavingNoPointEmptiesTheTrack();

    void textAsTheDomWritesIt_data();
    void textAsTheDomWritesIt();
    void writerFormOfOpenTrack();
    void closedCircuitRoundTrip();
    void createRefusesUnusableInput();
};

void TestGpx::haversineExamples_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("metres");
    // One degree is 2 * pi * 6378137 / 360 = 111319.4908 m on a sphere with the equatorial radius,
    // equal in both directions. The antipodes are half the circumference apart, 180 such degrees,
    // which is also where the haversine term reaches its maximum of 1.
    QTest::newRow("one degree of longitude") << 0.0 << 0.0 << 0.0 << 1.0 << 111319.4908;
    QTest::newRow("one degree of latitude") << 0.0 << 0.0 << 1.0 << 0.0 << 111319.4908;
    QTest::newRow("same point") << 45.3 << 7.1 << 45.3 << 7.1 << 0.0;
    QTest::newRow("antipodes") << 0.0 << 0.0 << 0.0 << 180.0 << 20037508.3428;
}

void TestGpx::haversineExamples()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, metres);
    const double d = haversine(lat1, lon1, lat2, lon2);
    // An absolute tolerance is used because the expected values carry four decimals, and because
    // the relative comparison behind QCOMPARE is of no use when one side is 0, as in the row with
    // the same point twice.
    QVERIFY2(std::fabs(d - metres) < 1e-4, qPrintable(num(d)));
    QCOMPARE(haversine(c(lat1, lon1), c(lat2, lon2)), d);
}

void TestGpx::projectionExamples()
{
    // The equator does not come out as exactly 0. tan(pi/4) in doubles is one step below 1, its
    // logarithm is about -1.11e-16, and times the radius 6378137 that is -7.08e-10, which the
    // negated northing turns positive. The check pins this residue instead of demanding 0.
    const QPointF zero = latLonToMercator(0, 0, QPointF(0, 0));
    QCOMPARE(zero.x(), 0.0);
    QVERIFY(std::fabs(zero.y() - 7.08e-10) < 1e-12);

    // Longitude 90 is a quarter of the circumference, 20037508.3428 / 2 = 10018754.1714. The
    // northern latitude gives a negative y, so north points towards smaller y as on a screen.
    const QPointF p = latLonToMercator(45, 90, QPointF(0, 0));
    QVERIFY(std::fabs(p.x() - 10018754.1714) < 1e-4);
    QVERIFY(std::fabs(p.y() + 5621521.4862) < 1e-4);
    // The origin is subtracted after the northing is negated.
    const QPointF shifted = latLonToMercator(45, 90, QPointF(1000, -2000));
    QCOMPARE(shifted, QPointF(p.x() - 1000, p.y() + 2000));

    QCOMPARE(latLonToMercatorInt(45, 90), QPoint(10018754, -5621521));
    // Values outside the int range saturate; non-finite ones give 0.
    QCOMPARE(latLonToMercatorInt(0, 1e12).x(), std::numeric_limits<int>::max());
    // NaN needs a case of its own: it compares false with both int limits, so clamping would let
    // it through, and converting it or an out-of-range double to int is undefined in C++.
    // Longitude 1e12 would be about 1.1e17 m, far beyond the int maximum.
    QCOMPARE(latLonToMercatorInt(0, kNaN).x(), 0);

    // The inverse takes coordinates relative to the origin (0, 0), so it is fed p and not the
    // shifted point.
    const GeoCoordinate back = mercatorToLatLon(p.x(), p.y());
    QVERIFY(std::fabs(back.latitude() - 45) < 1e-9);
    QVERIFY(std::fabs(back.longitude() - 90) < 1e-9);
    QVERIFY(back.isValid());
}

void TestGpx::coordinateEqualityAndValidity()
{
    // Equality is tolerant on each axis: 5e-13 degree apart is equal, 2e-12 is not. The
    // comparisons of coordinate lists in the other tests go through this operator, so they accept
    // rounding noise far below a micrometre but no real displacement.
    QVERIFY(c(45, 7) == c(45 + 5e-13, 7 - 5e-13));
    QVERIFY(c(45, 7) != c(45 + 2e-12, 7));
    QVERIFY(c(45, 7) != c(45, 7 + 2e-12));

    const GeoCoordinate full(45.5, 7.25, 9, 0.8);
    QCOMPARE(full.latitude(), 45.5);
    QCOMPARE(full.longitude(), 7.25);
    QCOMPARE(full.satellites(), 9);
    QCOMPARE(full.hdop(), 0.8);

    // A default coordinate is valid, so validity cannot be used to tell whether a position was
    // ever set.
    QVERIFY(GeoCoordinate().isValid());
    QVERIFY(!GeoCoordinate(45, 7, -1, 0).isValid());
    // Points that cannot be projected are not valid, so drawings skip them.
    QVERIFY(!c(90, 7).isValid());
    QVERIFY(!c(-90, 7).isValid());
    QVERIFY(!c(kNaN, 7).isValid());
    QVERIFY(!c(45, kInf).isValid());
    QVERIFY(c(89.999, -179.5).isValid());

    const GeoCoordinateOnTrack a(full, 123.5);
    QCOMPARE(a.distance(), 123.5);
    QCOMPARE(a.satellites(), 9);
    // With three numbers the last one is the distance along the track, not a satellite count; the
    // satellites then default to 0. When built from a coordinate, as above, the satellites are
    // taken over.
    const GeoCoordinateOnTrack b(1.5, 2.5, 7.0);
    QCOMPARE(b.latitude(), 1.5);
    QCOMPARE(b.satellites(), 0);
    QCOMPARE(b.distance(), 7.0);
}

void TestGpx::vectors()
{
    QCOMPARE(dotProduct(QPointF(1, 2), QPointF(3, 4)), 11.0);
    // The order of the operands sets the sign: 1 * 4 - 2 * 3 = -2, and swapped it would be 2. The
    // dot product is 1 * 3 + 2 * 4 = 11, and the distance is the 3-4-5 triangle.
    QCOMPARE(crossProduct(QPointF(1, 2), QPointF(3, 4)), -2.0);
    QCOMPARE(distance(QPointF(1, 1), QPointF(4, 5)), 5.0);
}

void TestGpx::closedCircuitStartingMidway()
{
    // The file starts at L[0] but the start word sits on L[4], so the reader has to rotate the
    // points as well as close the circuit.
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 4 ? "starttime" : (i == 6 || i == 1) ? "intertime" : QString());
    seg << pt(L[0]); // the file's closing repetition

    GpxHandler h(nullptr);
    QSignalSpy track(&h, &GpxHandler::trackChanged);
    QSignalSpy markers(&h, &GpxHandler::markersChanged);
    QVERIFY(h.setGpx(gpxFile(seg)));
    // One read announces the track and the markers once each, however many points and markers it
    // holds.
    QCOMPARE(track.count(), 1);
    QCOMPARE(markers.count(), 1);
    QCOMPARE(h.trackName(), QString("Ring"));

    // Rotating the nine file points naively would put L[0] twice in the middle, once as the file's
    // last point and once as its first. The repetition is merged, and the start is copied to the
    // end instead: eight distinct points plus the closing one.
    const QList<GeoCoordinate> expected = {L[4], L[5], L[6], L[7], L[0], L[1], L[2], L[3], L[4]};
    QCOMPARE(h.getPoints(), expected);
    QVERIFY(h.isClosed());
    QVERIFY(!h.isOpen());
    const double length = pathLength(expected);
    QCOMPARE(h.getLength(), length);
    QCOMPARE(h.getDistance(L[4]), length); // the start of a loop is also its end
    // -1 is the answer for a position that is not a track point; 0 would be mistaken for the
    // start.
    QCOMPARE(h.getDistance(c(46, 8)), -1.0);

    // Start, the sector after it in the file, then the one before it.
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[4], L[6], L[1]}));
    const QList<GeoCoordinateOnTrack> withDistance = h.getMarkersWithDistance();
    QCOMPARE(withDistance.size(), 3);
    QCOMPARE(withDistance[0].distance(), length);
    // mid() counts points, so three points are two legs. L[6] lies about 157 m from the start;
    // L[1], five legs on, about 459 m. The start marker itself reports the full length, about 760
    // m, because its point is also the last one.
    QCOMPARE(withDistance[1].distance(), pathLength(expected.mid(0, 3)));
    QCOMPARE(withDistance[2].distance(), pathLength(expected.mid(0, 6)));
}

void TestGpx::circuitWithoutMarkers()
{
    // Without a start word the first point of the file serves as the start and the track still
    // counts as a closed circuit, but that point is not reported as a marker.
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (const GeoCoordinate& p : L)
        seg << pt(p);
    seg << pt(L[0]);
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    QCOMPARE(h.getPoints(), L + QList<GeoCoordinate>{L[0]});
    QVERIFY(h.isClosed());
    QVERIFY(h.getMarkers().isEmpty());
    QCOMPARE(h.getLength(), pathLength(L + QList<GeoCoordinate>{L[0]}));

    // A handler that has read nothing answers without failing: length 0, no position found, and
    // closed, which is the state a track has until a finish is read.
    GpxHandler empty(nullptr);
    QCOMPARE(empty.getLength(), 0.0);
    QCOMPARE(empty.getDistance(L[0]), -1.0);
    QVERIFY(empty.isClosed());
}

void TestGpx::openStage()
{
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    // The finish word is what makes the track open. The reader then appends no copy of the first
    // point, so six points stay six.
    for (int i = 0; i < 6; ++i)
        seg << pt(L[i], i == 0 ? "starttime" : i == 2 ? "intertime" : i == 5 ? "finishtime" : QString());
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    QVERIFY(!h.isClosed());
    QVERIFY(h.isOpen());
    QCOMPARE(h.getPoints(), L.mid(0, 6));
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[0], L[2], L[5]}));
    const QList<GeoCoordinateOnTrack> m = h.getMarkersWithDistance();
    // On an open track the start occurs once, so its marker lies at 0 and not at the full length
    // as on a circuit.
    QCOMPARE(m[0].distance(), 0.0);
    QCOMPARE(m[2].distance(), pathLength(L.mid(0, 6)));
    QCOMPARE(h.getLength(), pathLength(L.mid(0, 6)));
}

void TestGpx::unreadablePointsAreSkipped()
{
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    seg << pt(L[0], "starttime") << pt(L[1]) << pt(L[1]) // a repeated point becomes one
        << "<trkpt lat=\"45.0005\"/>"                    // no lon
        << "<trkpt lon=\"7.0005\"/>"                     // no lat
        << "<trkpt lat=\"abc\" lon=\"7\"/>"
        << "<trkpt lat=\"45\" lon=\"east\"/>"
        << "<trkpt lat=\"90\" lon=\"7\"/>" // the poles cannot be projected
        << "<trkpt lat=\"-90\" lon=\"7\"/>"
        << "<trkpt lat=\"nan\" lon=\"7\"/>"
        << "<trkpt lat=\"45\" lon=\"inf\"/>"
        << "<wpt lat=\"45\" lon=\"7\"/>" << pt(L[2]) << pt(L[3]);
    // Each skipped element reports one reason, in file order. QtTest fails the test if a
    // registered message does not arrive, so these lines also prove that each of the nine elements
    // was examined and refused for the stated cause.
    QTest::ignoreMessage(QtDebugMsg, "missing lon attribute");
    QTest::ignoreMessage(QtDebugMsg, "missing lat attribute");
    QTest::ignoreMessage(QtDebugMsg, "invalid latitude: abc");
    QTest::ignoreMessage(QtDebugMsg, "invalid longitude: east");
    QTest::ignoreMessage(QtDebugMsg, "invalid latitude: 90");
    QTest::ignoreMessage(QtDebugMsg, "invalid latitude: -90");
    QTest::ignoreMessage(QtDebugMsg, "invalid latitude: nan");
    QTest::ignoreMessage(QtDebugMsg, "invalid longitude: inf");
    QTest::ignoreMessage(QtDebugMsg, "unknown element: wpt");
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    QCOMPARE(h.getPoints(), QList<GeoCoordinate>({L[0], L[1], L[2], L[3], L[0]}));
    for (const GeoCoordinate& p : h.getPoints())
        QVERIFY(std::isfinite(latLonToMercator(p.latitude(), p.longitude(), QPointF()).y()));

    // Nodes after skipped ones still map to their own points.
    const double d3 = h.getDistance(L[3]);
    // L[3] is point number 3 in the list but child number 13 of the segment, after the repeated
    // L[1] and nine skipped elements. Using the point's index directly on the children would
    // return one of the unreadable elements, and a marker edit would then change the wrong node.
    const QDomElement node = h.getNodeAtDistance(d3, 0.001).toElement();
    QCOMPARE(node.attribute("lat").toDouble(), L[3].latitude());
    QCOMPARE(node.attribute("lon").toDouble(), L[3].longitude());
    // The first of the two copies of L[1] carries its point.
    const QDomNode first = h.getNodeAtDistance(h.getDistance(L[1]), 0.001);
    // Only the first copy has the start point directly before it. Before the second copy stands
    // the first one, which has no name and would give an empty string.
    QCOMPARE(first.previousSibling().firstChildElement("name").text(), QString("starttime"));
}

void TestGpx::bounds()
{
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (const GeoCoordinate& p : L)
        seg << pt(p);
    GpxHandler h(nullptr);
    // Before any read the rectangle is null, so a caller can tell that there is nothing to frame.
    QVERIFY(h.getBounds().isNull());
    QVERIFY(h.setGpx(gpxFile(seg)));
    // The rectangle holds latitude in x and longitude in y, with a margin of 0.0005 degree on each
    // side: 45.000 to 45.002 becomes 44.9995 to 45.0025.
    const QRectF fromPoints = h.getBounds();
    QVERIFY(std::fabs(fromPoints.left() - (45.000 - 0.0005)) < 1e-12);
    QVERIFY(std::fabs(fromPoints.right() - (45.002 + 0.0005)) < 1e-12);
    QVERIFY(std::fabs(fromPoints.top() - (7.000 - 0.0005)) < 1e-12);
    QVERIFY(std::fabs(fromPoints.bottom() - (7.002 + 0.0005)) < 1e-12);

    // A bounds element wins over the points; its corners are normalised.
    QVERIFY(h.setGpx(gpxFile(seg, "<bounds maxlat=\"46\" maxlon=\"8\" minlat=\"44\" minlon=\"6\"/>")));
    // The element gives the maximum corner as well as the minimum one; unsorted corners would make
    // a rectangle of negative size. The same margin is added as for bounds taken from the points,
    // which lie well inside this frame.
    QCOMPARE(h.getBounds(), QRectF(QPointF(44 - 0.0005, 6 - 0.0005), QPointF(46 + 0.0005, 8 + 0.0005)));
}

void TestGpx::malformedInputKeepsTrack_data()
{
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (const GeoCoordinate& p : L)
        seg << pt(p);
    QTest::addColumn<QByteArray>("input");
    // The inputs that get as far as a track name use "Other", so a name that leaked from a refused
    // document into the kept track would be noticed.
    QTest::newRow("not well formed") << QByteArray("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\">");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no segment") << QByteArray("<gpx><trk><name>Other</name></trk></gpx>");
    QTest::newRow("no readable point")
        << gpxFile({"<trkpt lat=\"x\" lon=\"1\"/>", "<rtept lat=\"1\" lon=\"1\"/>"}, QString(), "Other");
    // The segment here and in the next rows has four good points. The refusal can therefore come
    // only from the fault named in the row, not from a lack of points.
    QTest::newRow("undeclared entity") << gpxFile(seg.mid(0, 4), "<desc>&nosuch;</desc>", "Other");
    // One level above the 64 that are still accepted.
    QTest::newRow("nested too deep") << deepGpx(seg.mid(0, 4), 65);
    // Each entity wraps the one before it in an element: d1 is an element around d0, d70 is 70
    // elements deep. With the root and the x element that makes 72 levels once expanded, although
    // the tags written in the body nest only a few levels. Depth has to be judged with the
    // entities expanded.
    QString entities = QStringLiteral("<!ENTITY d0 \"x\">");
    for (int i = 1; i <= 70; ++i)
        entities += QStringLiteral("<!ENTITY d%1 \"<e>&d%2;</e>\">").arg(i).arg(i - 1);
    // The entity declarations must stand before the root element. "<gpx " with its blank occurs
    // once in the file, so the DOCTYPE is inserted once.
    QTest::newRow("nested too deep through entities")
        << gpxFile(seg.mid(0, 4), "<x>&d70;</x>", "Other")
               .replace("<gpx ", ("<!DOCTYPE gpx [" + entities + "]>\n<gpx ").toUtf8());
}

void TestGpx::malformedInputKeepsTrack()
{
    QFETCH(QByteArray, input);
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 ? "starttime" : i == 3 ? "intertime" : QString());
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    // The cursor is moved off 0 so that an unwanted reset by the failing read would be visible.
    h.setCursorPosition(h.getDistance(L[3]));
    const QString text = h.gpx();
    const auto points = h.getPoints();
    const auto markers = h.getMarkers();
    const QRectF bounds = h.getBounds();
    const double cursor = h.getCursorPosition();

    // The spies start after the good read and count only what the refused one emits.
    QSignalSpy track(&h, &GpxHandler::trackChanged);
    QSignalSpy position(&h, &GpxHandler::positionChanged);
    QVERIFY(!h.setGpx(input));
    // A refused read still announces trackChanged once, so listeners must expect the signal when
    // nothing has changed. The cursor keeps its place, and no positionChanged is sent.
    QCOMPARE(track.count(), 1);
    QCOMPARE(position.count(), 0);
    QCOMPARE(h.gpx(), text);
    QCOMPARE(h.getPoints(), points);
    QCOMPARE(h.getMarkers(), markers);
    QCOMPARE(h.getBounds(), bounds);
    QCOMPARE(h.trackName(), QString("Ring"));
    QVERIFY(h.isClosed());
    QCOMPARE(h.getCursorPosition(), cursor);
    // The kept track still edits correctly.
    QVERIFY(!h.getNodeAtDistance(cursor, 0.001).isNull());
}

void TestGpx::fileFailures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (const GeoCoordinate& p : L)
        seg << pt(p);
    const QString good = dir.filePath("Ring.gpx");
    {
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gpxFile(seg));
    }
    const QString broken = dir.filePath("Broken.gpx");
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<gpx><trk>");
    }

    GpxHandler h(nullptr);
    // Saving without points is refused before a file is created, so an empty track cannot leave an
    // empty file.
    QVERIFY(!h.saveGpx(dir.filePath("none.gpx"))); // no points
    QVERIFY(!QFile::exists(dir.filePath("none.gpx")));
    QVERIFY(h.openGpx(good));
    QSignalSpy track(&h, &GpxHandler::trackChanged);
    // A file that cannot be opened gives no signal at all, whereas one that is read but does not
    // parse gives one, as the next lines show. In both cases the track from Ring.gpx stays.
    QVERIFY(!h.openGpx(dir.filePath("missing.gpx")));
    QCOMPARE(track.count(), 0);
    QVERIFY(!h.openGpx(broken));
    QCOMPARE(track.count(), 1);
    QCOMPARE(h.getPoints().size(), L.size() + 1);
    QVERIFY(!h.saveGpx(dir.filePath("no/such/folder/x.gpx")));

#ifdef Q_OS_UNIX
    // A save that runs out of room fails and leaves the file it would replace intact.
    QFile original(good);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    // RLIMIT_FSIZE imitates a full disk: a write past 64 bytes fails. Only the soft limit is
    // lowered and the hard one is kept, since an ordinary process may raise its soft limit again
    // only up to the hard one.
    struct rlimit limit;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit small = {64, limit.rlim_max};
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error that the save can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked only after the limit and the signal handler are restored.
    // QVERIFY returns from the function on failure, which would leave the small limit in force for
    // later tests.
    const bool saved = h.saveGpx(good);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    QVERIFY(!saved);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    // The two files are Ring.gpx and Broken.gpx. A temporary file left over from the failed save
    // would be a third.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no copy left behind
#endif
}

void TestGpx::deepNesting()
{
    // Tens of thousands of levels would overflow the stack inside the DOM
    // parser; the read is refused before it, whether from a file or memory.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 ? "starttime" : QString());
    // With 60000 levels the chain alone is about 420 KB: small as a file, but very deep for
    // anything that recurses once per element.
    const QByteArray deep = deepGpx(seg, 60000);
    const QString deepPath = dir.filePath("Deep.gpx");
    {
        // The inner scope closes the file, which flushes its contents before the handler opens it.
        QFile f(deepPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(deep), qint64(deep.size()));
    }

    // Without a track before: nothing read, nothing to save, file untouched.
    GpxHandler empty(nullptr);
    QSignalSpy emptyTrack(&empty, &GpxHandler::trackChanged);
    QVERIFY(!empty.openGpx(deepPath));
    QCOMPARE(emptyTrack.count(), 1);
    QVERIFY(empty.getPoints().isEmpty());
    // After the refused read there are no points, so the save is refused as well. Otherwise the
    // user's file would be overwritten with an empty document.
    QVERIFY(!empty.saveGpx(deepPath));
    {
        QFile f(deepPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), deep);
    }

    // With a track before: the old document stays and is what gets saved.
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    const QString text = h.gpx();
    const auto points = h.getPoints();
    QVERIFY(!h.openGpx(deepPath));
    QVERIFY(!h.setGpx(deep));
    QCOMPARE(h.gpx(), text);
    QCOMPARE(h.getPoints(), points);
    QCOMPARE(h.trackName(), QString("Ring"));
    const QString saved = dir.filePath("Saved.gpx");
    // The last read attempted was the deep file; saving must write the document that matches the
    // points, and reading it back proves this.
    QVERIFY(h.saveGpx(saved));
    GpxHandler again(nullptr);
    QVERIFY(again.openGpx(saved));
    QCOMPARE(again.getPoints(), points);
}

void TestGpx::nestingAtLimit()
{
    // 64 levels are read and written back whole; the writer walks the tree
    // without recursion and indents each level by one blank.
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (const GeoCoordinate& p : L)
        seg << pt(p);
    GpxHandler h(nullptr);
    // The chain has 63 elements below the root. The depth does not get in the way of the track,
    // which reads and closes as usual.
    QVERIFY(h.setGpx(deepGpx(seg, 64)));
    QCOMPARE(h.trackName(), QString("Other"));
    QCOMPARE(h.getPoints().size(), L.size() + 1);
    const QString text = h.gpx();
    // The root is not indented, so the innermost element at level 64 stands behind 63 blanks. It
    // is empty and is written as one self-closing tag, which leaves 62 opening and 62 closing tags
    // for the other elements.
    QVERIFY(text.contains(QString(63, ' ') + "<e/>\n"));
    QCOMPARE(text.count("<e>"), 62);
    QCOMPARE(text.count("</e>"), 62);
    GpxHandler copy(nullptr);
    QVERIFY(copy.setGpx(text.toUtf8()));
    QCOMPARE(copy.gpx(), text);
    // The refusal one level higher also leaves the text of the earlier read in place.
    QVERIFY(!copy.setGpx(deepGpx(seg, 65)));
    QCOMPARE(copy.gpx(), text);
}

void TestGpx::badBoundsKeepTheTrack_data()
{
    QTest::addColumn<QString>("bounds");
    // Each row spoils a single attribute and leaves the other three usable, so partly readable
    // bounds must not be applied in part.
    QTest::newRow("attribute missing") << "<bounds maxlat=\"46\" maxlon=\"8\" minlat=\"44\"/>";
    QTest::newRow("not a number") << "<bounds maxlat=\"46\" maxlon=\"8\" minlat=\"south\" minlon=\"6\"/>";
    QTest::newRow("not finite") << "<bounds maxlat=\"inf\" maxlon=\"8\" minlat=\"44\" minlon=\"6\"/>";
}

void TestGpx::badBoundsKeepTheTrack()
{
    // One unreadable attribute loses only the bounds: the new points,
    // markers and closed flag are read, the old bounds stay, the result is false.
    QFETCH(QString, bounds);
    const QList<GeoCoordinate> L = loop();
    QStringList ring;
    for (int i = 0; i < L.size(); ++i)
        ring << pt(L[i], i == 0 ? "starttime" : i == 3 ? "intertime" : QString());
    GpxHandler h(nullptr);
    // The first bounds come from an element and span 44 to 46 degrees, much wider than the points.
    // Keeping them can thus be told apart from recomputing bounds from the new points.
    QVERIFY(h.setGpx(gpxFile(ring, "<bounds maxlat=\"46\" maxlon=\"8\" minlat=\"44\" minlon=\"6\"/>")));
    const QRectF oldBounds = h.getBounds();
    h.setCursorPosition(h.getDistance(L[3]));

    QStringList stage;
    // The second document differs in kind from the first: open instead of closed, with another
    // name and other markers. Each value checked below shows whether it comes from the new or the
    // old document.
    for (int i = 0; i < 5; ++i)
        stage << pt(L[i], i == 0 ? "starttime" : i == 2 ? "intertime" : i == 4 ? "finishtime" : QString());
    QSignalSpy track(&h, &GpxHandler::trackChanged);
    // False does not mean here that nothing changed. Unlike an input that cannot be used at all,
    // the new track has already replaced the old one and the cursor is back at 0.
    QVERIFY(!h.setGpx(gpxFile(stage, bounds, "Stage")));
    QCOMPARE(track.count(), 1);
    QCOMPARE(h.getPoints(), L.mid(0, 5));
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[0], L[2], L[4]}));
    QVERIFY(h.isOpen());
    QCOMPARE(h.trackName(), QString("Stage"));
    QCOMPARE(h.getBounds(), oldBounds);
    QCOMPARE(h.getCursorPosition(), 0.0);
    // The document held for saving is the new one too, so the points and the nodes they map to
    // stay together.
    QCOMPARE(segmentWords(h.gpx()), QStringList({"starttime", "", "intertime", "", "finishtime"}));
}

void TestGpx::nodeAtDistance()
{
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 ? "starttime" : QString());
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    // Right after a read the distance cache is empty; the start still lies at 0.
    QDomNode start = h.getNodeAtDistance(0.0, 0.001);
    QVERIFY(!start.isNull());
    QCOMPARE(start.toElement().attribute("lon").toDouble(), 7.0);

    for (int i = 0; i < L.size(); ++i) {
        const double d = h.getDistance(L[i]);
        // On a closed circuit getDistance gives the full length for the start point, since its
        // last occurrence counts. The node of the start is looked up at 0, while the two probes
        // below run around the far end in that round.
        const QDomElement e = h.getNodeAtDistance(i == 0 ? 0.0 : d, 0.001).toElement();
        QCOMPARE(e.attribute("lat").toDouble(), L[i].latitude());
        QCOMPARE(e.attribute("lon").toDouble(), L[i].longitude());
        // Both probes are 2 mm off with a tolerance of 1 mm. Neighbouring points are at least 78 m
        // away, so no other node can answer in place of the missed one.
        QVERIFY(h.getNodeAtDistance(d + 0.002, 0.001).isNull());
        QVERIFY(h.getNodeAtDistance(d - 0.002, 0.001).isNull());
    }
    // No distance is within a negative tolerance, so even an exact hit returns a null node. A
    // handler without a track returns one too, whatever the tolerance.
    QVERIFY(h.getNodeAtDistance(0.0, -1.0).isNull());
    QVERIFY(GpxHandler(nullptr).getNodeAtDistance(0.0, 1.0).isNull());
}

void TestGpx::cursor()
{
    GpxHandler h(nullptr);
    QSignalSpy position(&h, &GpxHandler::positionChanged);
    // Without points there is nothing to place the cursor on: the call is ignored, the position
    // stays 0 and no signal is sent.
    h.setCursorPosition(12.0); // no points
    QCOMPARE(position.count(), 0);
    QCOMPARE(h.getCursorPosition(), 0.0);

    QStringList seg;
    for (const GeoCoordinate& p : loop())
        seg << pt(p);
    QVERIFY(h.setGpx(gpxFile(seg)));
    h.setCursorPosition(12.0);
    // Setting the same position again sends nothing. The count of 1 also shows that the first read
    // was silent, as the cursor already stood at 0.
    h.setCursorPosition(12.0);
    QCOMPARE(position.count(), 1);
    QCOMPARE(position.at(0).at(0).toDouble(), 12.0);
    QCOMPARE(h.getCursorPosition(), 12.0);
    // A new read puts the cursor back to the start.
    QVERIFY(h.setGpx(gpxFile(seg)));
    // The reset from 12 to 0 by the second read is the second signal.
    QCOMPARE(h.getCursorPosition(), 0.0);
    QCOMPARE(position.count(), 2);
}

// Distances are kept once computed: every change of the points must drop
// them, whatever the road (edit, new file, new track).
void TestGpx::distancesFollowTheTrack()
{
    const QList<GeoCoordinate> L = loop();
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(markedLoopFile(L)));
    // QVERIFY2 inside the lambda returns only from the lambda. The test is marked as failed, but
    // the later steps still run, and the step text says which one failed.
    const auto expectDistances = [&h](const char* step) {
        const QList<GeoCoordinate> points = h.getPoints();
        for (int i = 1; i < points.size(); ++i) {
            // On a closed track the first point recurs at the end and is skipped here, because
            // getDistance reports the later position. The remaining length check covers it.
            if (points.indexOf(points[i], i + 1) == -1) // the last occurrence counts
                QVERIFY2(qFuzzyCompare(h.getDistance(points[i]), pathLength(points.mid(0, i + 1))), step);
        }
        QVERIFY2(h.getLength() == pathLength(points), step);
    };
    expectDistances("read");

    // The cursor must stand on a track point when the start is moved; taking the distance from the
    // handler guarantees an exact match.
    h.setCursorPosition(h.getDistance(L[5]));
    h.moveStart();
    QCOMPARE(h.getPoints().first(), L[5]);
    expectDistances("moved start");
    // From the new start the points run L[5], L[6], L[7], L[0], L[1], L[2], so the remaining
    // sector at L[2] is five legs away, which is six points for mid().
    QCOMPARE(h.getMarkersWithDistance().last().distance(), pathLength(h.getPoints().mid(0, 6)));

    h.setOppositeDirection();
    expectDistances("opposite direction");

    QStringList shorter;
    for (int i = 0; i < 4; ++i)
        shorter << pt(L[i], i == 0 ? "starttime" : QString());
    QVERIFY(h.setGpx(gpxFile(shorter)));
    expectDistances("other file");
    // L[5] is not among the four points of the new file. A distance left over from the previous
    // track would give a positive value here instead of -1.
    QCOMPARE(h.getDistance(L[5]), -1.0);

    // The list {1} holds the positions of sector markers within the given points, and -1 takes all
    // of them. The first and last of the four lie too far apart for a circuit, so the result is
    // open and its first point has distance 0.
    h.createGpx("Stage", L.mid(2, 4), {1}, -1);
    expectDistances("created");
    QCOMPARE(h.getDistance(L[2]), 0.0);
}

void TestGpx::moveStart()
{
    const QList<GeoCoordinate> L = loop();
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(markedLoopFile(L)));

    // No track point at the cursor: nothing happens.
    h.setCursorPosition(h.getDistance(L[5]) + 0.002);
    QSignalSpy track(&h, &GpxHandler::trackChanged);
    QSignalSpy position(&h, &GpxHandler::positionChanged);
    const QString before = h.gpx();
    h.moveStart();
    QCOMPARE(track.count(), 0);
    QCOMPARE(h.gpx(), before);

    // Onto the sector marker at L[5]: the sector goes, the start moves there.
    const double cursor = h.getDistance(L[5]);
    h.setCursorPosition(cursor);
    // Setting the cursor above was itself announced; clearing leaves only the signals of the move.
    position.clear();
    h.moveStart();
    QCOMPARE(track.count(), 1);
    QCOMPARE(position.count(), 1);
    // The signal carries 0, the place of the point under the cursor on the rotated track, while
    // getCursorPosition still returns the number set before the move. A caller that needs the new
    // place must take it from the signal.
    QCOMPARE(position.at(0).at(0).toDouble(), 0.0);
    QCOMPARE(h.getCursorPosition(), cursor);
    QCOMPARE(h.getPoints(), QList<GeoCoordinate>({L[5], L[6], L[7], L[0], L[1], L[2], L[3], L[4], L[5]}));
    QVERIFY(h.isClosed());
    // Three markers become two: L[0] loses its start word, the sector at L[5] is replaced by the
    // start, and the sector at L[2] remains.
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[5], L[2]}));
    // The file follows the direction of travel from the new start.
    const QStringList words = segmentWords(h.gpx());
    // The points are rewritten in travel order, not just renamed, so the start word is found on
    // the first child of the segment.
    QCOMPARE(words.first(), QString("starttime"));
    QCOMPARE(words.count("starttime"), 1);
    QCOMPARE(words.count("intertime"), 1);
}

void TestGpx::moveStartOntoOtherWords()
{
    const QList<GeoCoordinate> L = loop();
    // A point named by another word: the start is placed before that name, so
    // the reader finds it, and the edit ends.
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 ? "starttime" : i == 3 ? "Turn 1" : QString());
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    h.setCursorPosition(h.getDistance(L[3]));
    h.moveStart();
    QCOMPARE(h.getPoints().first(), L[3]);
    // A free name such as "Turn 1" is not a marker word. It survives in the document but does not
    // appear in the list of markers.
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[3]}));
    QVERIFY(h.isClosed());
    QVERIFY(h.gpx().contains("<name>Turn 1</name>"));

    // The finish line of an open track cannot become its start.
    QStringList stage;
    for (int i = 0; i < 5; ++i)
        stage << pt(L[i], i == 0 ? "starttime" : i == 4 ? "finishtime" : QString());
    GpxHandler s(nullptr);
    QVERIFY(s.setGpx(gpxFile(stage)));
    // On an open track the finish lies at the full length, so this puts the cursor exactly on it.
    s.setCursorPosition(s.getLength());
    const QString before = s.gpx();
    QSignalSpy track(&s, &GpxHandler::trackChanged);
    AppTestSupport::expectMessage(
        QtWarningMsg, "GpxHandlerEdit::moveStart - the start cannot be placed on the finish line");
    s.moveStart();
    QCOMPARE(track.count(), 0);
    QCOMPARE(s.gpx(), before);
    QVERIFY(s.isOpen());
}

void TestGpx::oppositeDirection()
{
    const QList<GeoCoordinate> L = loop();
    // Open stage: points reverse, start and finish swap; twice gives it back.
    QStringList stage;
    // The elevation of the finish point stands before its name. The first reversal removes the
    // name and appends the other word, the second does the same, so the order of the children, and
    // with it the text, is back to the original after two calls.
    for (int i = 0; i < 6; ++i)
        stage << pt(L[i],
                    i == 0   ? "starttime"
                    : i == 2 ? "intertime"
                    : i == 5 ? "finishtime"
                             : QString(),
                    i == 5 ? "<ele>300</ele>" : QString());
    GpxHandler s(nullptr);
    QVERIFY(s.setGpx(gpxFile(stage)));
    const QString original = s.gpx();
    const auto points = s.getPoints();
    QSignalSpy track(&s, &GpxHandler::trackChanged);
    QSignalSpy position(&s, &GpxHandler::positionChanged);
    s.setOppositeDirection();
    QCOMPARE(track.count(), 1);
    QCOMPARE(position.count(), 1);
    QList<GeoCoordinate> reversed = points;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(s.getPoints(), reversed);
    QVERIFY(s.isOpen());
    QCOMPARE(s.getMarkers(), QList<GeoCoordinate>({L[5], L[2], L[0]}));
    // Six points reversed put the sector from position 2 at position 3. The two end words swap, so
    // that the first point is again the start.
    QCOMPARE(segmentWords(s.gpx()), QStringList({"starttime", "", "", "intertime", "", "finishtime"}));
    s.setOppositeDirection();
    QCOMPARE(s.getPoints(), points);
    QCOMPARE(s.gpx(), original);

    // Closed circuit with its closing repetition: the start stays on its point.
    QStringList ring;
    // The start sits on L[2], inside the file order, and the closing repetition of L[0] is
    // present. The reversal has to cope with both and may neither lose nor double a point.
    for (int i = 0; i < L.size(); ++i)
        ring << pt(L[i], i == 2 ? "starttime" : i == 6 ? "intertime" : QString());
    ring << pt(L[0]);
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(ring)));
    const QString ringText = h.gpx();
    const auto ringPoints = h.getPoints();
    h.setOppositeDirection();
    QVERIFY(h.isClosed());
    // The start keeps its point and only the direction of travel changes: L[2] is followed by L[1]
    // instead of L[3]. As on any closed track, the start is repeated at the end.
    QCOMPARE(h.getPoints(), QList<GeoCoordinate>({L[2], L[1], L[0], L[7], L[6], L[5], L[4], L[3], L[2]}));
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[2], L[6]}));
    h.setOppositeDirection();
    QCOMPARE(h.getPoints(), ringPoints);
    QCOMPARE(h.gpx(), ringText);

    // Fewer than two nodes in the segment: nothing.
    GpxHandler one(nullptr);
    // A single point is enough for a successful read, but it has no direction to reverse.
    QVERIFY(one.setGpx(gpxFile({pt(L[0])})));
    QSignalSpy oneTrack(&one, &GpxHandler::trackChanged);
    one.setOppositeDirection();
    QCOMPARE(oneTrack.count(), 0);
}

void TestGpx::oppositeDirectionAppendsSwappedWord()
{
    // The swapped word is a new last child of its point; other children keep
    // their places and the old word is gone.
    const QList<GeoCoordinate> L = loop();
    // Here the name stands first and another child follows, the opposite of what pt() writes. This
    // shows that the new word goes to the end and not into the place of the old one.
    const QStringList stage = {
        QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><name>starttime</name><ele>12</ele></trkpt>")
            .arg(num(L[0].latitude()), num(L[0].longitude())),
        pt(L[1]), pt(L[2]),
        QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><name>finishtime</name><time>t</time></trkpt>")
            .arg(num(L[3].latitude()), num(L[3].longitude()))};
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(stage)));
    h.setOppositeDirection();
    QDomDocument doc;
    QVERIFY(doc.setContent(h.gpx()));
    const QDomNode segment = doc.elementsByTagName("trkseg").item(0);
    QStringList children;
    for (QDomNode n = segment.firstChild(); !n.isNull(); n = n.nextSibling()) {
        QStringList parts;
        // Each child is recorded as its tag and text, in order; a point without children gives an
        // empty string.
        for (QDomNode k = n.firstChild(); !k.isNull(); k = k.nextSibling())
            parts << k.nodeName() + ":" + k.toElement().text();
        children << parts.join(',');
    }
    // The former finish is now the first point: its time child stays, its old name is gone and
    // "starttime" follows at the end. The former start is treated the same way with "finishtime".
    QCOMPARE(children, QStringList({"time:t,name:starttime", "", "", "ele:12,name:finishtime"}));
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[3], L[0]}));
    QVERIFY(h.isOpen());
}

void TestGpx::addAndRemoveMarkers()
{
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 ? "starttime" : QString(), i == 6 ? "<ele>12</ele>" : QString());
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    QSignalSpy markers(&h, &GpxHandler::markersChanged);
    QSignalSpy track(&h, &GpxHandler::trackChanged);

    h.setCursorPosition(h.getDistance(L[3]));
    h.addMarker();
    QCOMPARE(markers.count(), 1);
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[0], L[3]}));
    // A second marker on the same point is refused without a signal, so no point gets two names
    // this way.
    h.addMarker(); // the point now carries a name
    QCOMPARE(markers.count(), 1);

    h.setCursorPosition(h.getDistance(L[6])); // has an elevation child
    h.addMarker();
    // The point at L[6] has no name, yet its other child is enough for the marker to be refused
    // silently.
    QCOMPARE(markers.count(), 1);
    QCOMPARE(h.getMarkers().size(), 2);

    // The start is never removed.
    h.setCursorPosition(0.0);
    h.removeMarker();
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[0], L[3]}));

    // With a selection tolerance the cursor snaps to the marker first.
    h.setMarkerSelectionTolerance(5.0);
    // 3 m past the marker is within the tolerance of 5 m. The cursor is moved back onto the marker
    // before the removal and stays there.
    h.setCursorPosition(h.getDistance(L[3]) + 3.0);
    h.removeMarker();
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[0]}));
    QCOMPARE(h.getCursorPosition(), h.getDistance(L[3]));

    h.setCursorPosition(h.getDistance(L[4]));
    h.addMarker();
    QCOMPARE(h.getMarkers().size(), 2);
    const int before = markers.count();
    // This way takes the distance from the caller instead of the cursor; 4 m short of the marker
    // is still within the 5 m set above.
    h.removeMarkerByDistance(h.getDistance(L[4]) - 4.0);
    QCOMPARE(markers.count(), before + 1);
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[0]}));
    // Marker edits are announced through markersChanged alone, as the points themselves do not
    // change.
    QCOMPARE(track.count(), 0);

    // A negative tolerance counts as 0.
    h.setCursorPosition(h.getDistance(L[4]));
    h.addMarker();
    h.setMarkerSelectionTolerance(-3.0);
    // With the tolerance taken as 0, 1 m off leaves both markers in place and only the exact
    // distance removes one.
    h.removeMarkerByDistance(h.getDistance(L[4]) - 1.0);
    QCOMPARE(h.getMarkers().size(), 2);
    h.removeMarkerByDistance(h.getDistance(L[4]));
    QCOMPARE(h.getMarkers().size(), 1);
}

void TestGpx::removeMarkerByDistanceWithoutMatch_data()
{
    QTest::addColumn<bool>("withTrack");
    QTest::newRow("no marker at the distance") << true;
    QTest::newRow("no track") << false;
}

void TestGpx::removeMarkerByDistanceWithoutMatch()
{
    // A track without a start whose first point is a sector marker, or no
    // track at all: a distance that matches no marker removes nothing, not
    // the marker at 0; the markers are announced only where a point lies at 0.
    QFETCH(bool, withTrack);
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    // No point carries the start word, so the marker at distance 0 is an ordinary sector. It lacks
    // the protection that the start enjoys and would really be lost if a failed search fell back
    // to 0.
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 || i == 4 ? "intertime" : QString());
    GpxHandler h(nullptr);
    if (withTrack)
        QVERIFY(h.setGpx(gpxFile(seg)));
    const QList<GeoCoordinate> kept = withTrack ? QList<GeoCoordinate>({L[0], L[4]}) : QList<GeoCoordinate>();
    QCOMPARE(h.getMarkers(), kept);
    QSignalSpy markers(&h, &GpxHandler::markersChanged);
    h.removeMarkerByDistance(withTrack ? h.getDistance(L[2]) : 5.0);
    QCOMPARE(markers.count(), withTrack ? 1 : 0);
    QCOMPARE(h.getMarkers(), kept);
}

void TestGpx::renameTrack()
{
    QStringList seg;
    for (const GeoCoordinate& p : loop())
        seg << pt(p);
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile(seg)));
    QSignalSpy track(&h, &GpxHandler::trackChanged);
    QSignalSpy markers(&h, &GpxHandler::markersChanged);
    const QString before = h.gpx();
    // Setting the name the track already has leaves the document untouched.
    h.setTrackName("Ring");
    QCOMPARE(h.gpx(), before);
    // The name contains angle brackets and a two-byte UTF-8 character. The brackets must be
    // escaped on writing, or the text would no longer parse in the check below.
    h.setTrackName(QString::fromUtf8("Circuit d\xc3\xa9"
                                     "partemental <2>"));
    QCOMPARE(h.trackName(), QString::fromUtf8("Circuit d\xc3\xa9"
                                              "partemental <2>"));
    QCOMPARE(track.count(), 0);
    QCOMPARE(markers.count(), 0);
    QDomDocument doc;
    QVERIFY(doc.setContent(h.gpx()));
    const QDomElement trk = doc.elementsByTagName("trk").item(0).toElement();
    // The old name element is removed, not left beside the new one. The points of this file have
    // no names, so the count covers the track's own name alone.
    QCOMPARE(trk.elementsByTagName("name").count(), 1);
    QCOMPARE(trk.lastChild().nodeName(), QString("name")); // after the segment

    // A non-ASCII name survives the file.
    QTemporaryDir dir;
    QVERIFY(h.saveGpx(dir.filePath("t.gpx")));
    GpxHandler back(nullptr);
    QVERIFY(back.openGpx(dir.filePath("t.gpx")));
    QCOMPARE(back.trackName(), h.trackName());
}

void TestGpx::editLeavingNoPointEmptiesTheTrack()
{
    // The segment read lies inside the track's name element; renaming drops
    // it, and the segment left has no readable point: no point, no marker.
    const QList<GeoCoordinate> L = loop();
    // The inner segment comes first in document order and is therefore the one read. The second
    // holds a single point whose latitude is not a number.
    const QByteArray text = QStringLiteral("<gpx><trk><name>Inner<trkseg>%1%2%3</trkseg></name>"
                                           "<trkseg><trkpt lat=\"x\" lon=\"7\"/></trkseg></trk></gpx>")
                                .arg(pt(L[0], "starttime"), pt(L[1], "intertime"), pt(L[2]))
                                .toUtf8();
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(text));
    QCOMPARE(h.getMarkers(), QList<GeoCoordinate>({L[0], L[1]}));
    h.setTrackName("Outer");
    // A new input without readable points would be refused and the old track kept. After an edit
    // the document has already changed, so the points and markers have to follow it, even down to
    // none.
    QVERIFY(h.getPoints().isEmpty());
    QVERIFY(h.getMarkers().isEmpty());
    QVERIFY(h.getMarkersWithDistance().isEmpty());
    QVERIFY(h.getNodeAtDistance(0.0, 0.001).isNull());
}

void TestGpx::textAsTheDomWritesIt_data()
{
    // "declared" is the declaration put into the source, "written" is the one expected in the
    // output, and "codec" is the encoding the bytes really have. The two must agree for the source
    // to be read correctly.
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("codec");
    const QString utf8 = QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>");
    QTest::newRow("UTF-8") << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << utf8
                           << QByteArray("UTF-8");
    // The spacing and quotes of the declaration are normalised, but the spelling of the encoding
    // name is kept as it was read.
    QTest::newRow("lower case") << QStringLiteral("<?xml version = '1.0'  encoding='utf-8'?>")
                                << QStringLiteral("<?xml version='1.0' encoding='utf-8'?>")
                                << QByteArray("UTF-8");
    QTest::newRow("standalone") << QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>")
                                << QStringLiteral("<?xml version='1.0' standalone='yes'?>")
                                << QByteArray("UTF-8");
    QTest::newRow("none") << QString() << QString() << QByteArray("UTF-8");
    // Saved files are UTF-8: a declared Latin-1 would misread every non-ASCII
    // character of the saved file.
    QTest::newRow("Latin-1") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << utf8
                             << QByteArray("ISO-8859-1");
}

void TestGpx::textAsTheDomWritesIt()
{
    QFETCH(QString, declared);
    QFETCH(QString, written);
    QFETCH(QByteArray, codec);
    const QList<GeoCoordinate> L = loop();
    QStringList seg;
    for (int i = 0; i < L.size(); ++i)
        seg << pt(L[i], i == 0 ? "starttime" : QString(),
                  i == 3 ? QStringLiteral("<desc note=\"a > b ]]&gt; c\"/>") : QString());
    // This is the decoded name; the source below holds its escaped form. XML allows a lone > in
    // text but not the sequence ]]>, so only that one has to be written with &gt;.
    const QString name = QString::fromUtf8("A > B ]]> \xc3\xa9");
    QString source = QString::fromUtf8(gpxFile(seg, QString(), QString::fromUtf8("A > B ]]&gt; \xc3\xa9")));
    // For the row without a declaration the whole first line goes, including its line break, so
    // the root element is then the first thing in the file.
    source.replace(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
                   declared.isEmpty() ? QString() : declared + QLatin1Char('\n'));
    const QByteArray bytes = QTextCodec::codecForName(codec)->fromUnicode(source);

    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(bytes));
    QCOMPARE(h.trackName(), name);
    // The DOM's own output for the same bytes, with an indent of one, serves as the reference for
    // the handler's writer.
    QDomDocument dom;
    QVERIFY(dom.setContent(bytes));
    QString expected = dom.toString(1);
    if (codec != "UTF-8")
        expected.replace(QLatin1String("encoding='ISO-8859-1'"), QLatin1String("encoding='UTF-8'"));
    const QString text = h.gpx();
    if (declared.isEmpty()) {
        QVERIFY(!text.startsWith(QLatin1String("<?")));
    } else {
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), expected.section(QLatin1Char('\n'), 0, 0));
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), written);
    }
    QVERIFY(text.contains(QString::fromUtf8("<name>A > B ]]&gt; \xc3\xa9</name>")));
    QVERIFY(text.contains(QStringLiteral("<desc note=\"a > b ]]&gt; c\"/>")));
    // Lines with several attributes are left out, as the DOM may put these in another order.
    // Comparing the number of line breaks below makes sure that none of the lines left out is
    // missing or doubled.
    QCOMPARE(singleAttributeLines(text), singleAttributeLines(expected));
    QCOMPARE(text.count(QLatin1Char('\n')), expected.count(QLatin1Char('\n')));

    // The saved file reads back with the same name.
    QTemporaryDir dir;
    QVERIFY(h.saveGpx(dir.filePath("t.gpx")));
    GpxHandler back(nullptr);
    QVERIFY(back.openGpx(dir.filePath("t.gpx")));
    QCOMPARE(back.trackName(), name);
    // Text written once is stable: reading and writing it again changes nothing, whichever
    // declaration the original had.
    QCOMPARE(back.gpx(), text);
}

void TestGpx::writerFormOfOpenTrack()
{
    // All coordinates are multiples of a quarter degree, which doubles hold exactly, so their
    // decimal text is short and not subject to rounding.
    const QList<GeoCoordinate> points = {c(45.5, 7.25), c(45.75, 7.25), c(45.75, 7.5), c(46, 7.5),
                                         c(46.25, 7.75)};
    GpxHandler h(nullptr);
    // {2} marks the third point as a sector. The start and finish words are added without being
    // asked for, and the finish appears because the ends are far apart.
    h.createGpx("Stage", points, {2}, -1);
    QCOMPARE(h.getPoints(), points);
    const QString expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"GMLX\" version=\"1.1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
        " <trk>\n"
        "  <name>Stage</name>\n"
        "  <trkseg>\n"
        "   <trkpt lat=\"45.5\" lon=\"7.25\">\n"
        "    <name>starttime</name>\n"
        "   </trkpt>\n"
        "   <trkpt lat=\"45.75\" lon=\"7.25\"/>\n"
        "   <trkpt lat=\"45.75\" lon=\"7.5\">\n"
        "    <name>intertime</name>\n"
        "   </trkpt>\n"
        "   <trkpt lat=\"46\" lon=\"7.5\"/>\n"
        "   <trkpt lat=\"46.25\" lon=\"7.75\">\n"
        "    <name>finishtime</name>\n"
        "   </trkpt>\n"
        "  </trkseg>\n"
        " </trk>\n"
        " <bounds maxlat=\"46.25\" maxlon=\"7.75\" minlat=\"45.5\" minlon=\"7.25\"/>\n"
        "</gpx>\n";
    QCOMPARE(h.gpx(), expected);

    // Reader and writer agree: the text reads back into the same track and
    // is written again unchanged, through memory and through a file.
    GpxHandler back(nullptr);
    QVERIFY(back.setGpx(expected.toUtf8()));
    QCOMPARE(back.getPoints(), points);
    QCOMPARE(back.getMarkers(), QList<GeoCoordinate>({points[0], points[2], points[4]}));
    QVERIFY(back.isOpen());
    QCOMPARE(back.trackName(), QString("Stage"));
    // The file states the bare extremes, 45.5 to 46.25 and 7.25 to 7.75. The margin of 0.0005 is
    // added when reading, so it does not grow with each save.
    QCOMPARE(back.getBounds(),
             QRectF(QPointF(45.5 - 0.0005, 7.25 - 0.0005), QPointF(46.25 + 0.0005, 7.75 + 0.0005)));
    QCOMPARE(back.gpx(), asRead(expected));

    QTemporaryDir dir;
    const QString path = dir.filePath("Stage.gpx");
    QVERIFY(h.saveGpx(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A created document is saved with the double quotes of its own declaration; the single quotes
    // appear only once the text has been read by the DOM.
    QCOMPARE(QString::fromUtf8(f.readAll()), expected);
    GpxHandler fromFile(nullptr);
    QVERIFY(fromFile.openGpx(path));
    QCOMPARE(fromFile.gpx(), asRead(expected));
}

void TestGpx::closedCircuitRoundTrip()
{
    QList<GeoCoordinate> points = loop();
    // The last point lies about 5 m from the first: a loop whose closing gap
    // is spread along the track.
    points.append(c(45.0000449, 7.0));
    const int n = points.size();
    // 0.0000449 degree of latitude is about 5 m.
    QVERIFY(haversine(points.first(), points.last()) < 10.0);
    GpxHandler h(nullptr);
    h.createGpx("Ring", points, {3, 6}, -1);
    const QString text = h.gpx();
    // The ninth point is not written, since the reader closes the circuit with a copy of the
    // first. For the same reason there is no finish word.
    QCOMPARE(text.count("<trkpt "), n - 1);
    QVERIFY(!text.contains("finishtime"));

    GpxHandler back(nullptr);
    QVERIFY(back.setGpx(text.toUtf8()));
    QVERIFY(back.isClosed());
    const QList<GeoCoordinate> read = back.getPoints();
    QCOMPARE(read.size(), n); // n - 1 written, closed by a copy of the first
    QCOMPARE(read.last(), read.first());
    const double gapLat = points.first().latitude() - points.last().latitude();
    // The first point moves halfway towards the dropped one; the others by
    // their share of the gap.
    QVERIFY(std::fabs(read[0].latitude() - (points[0].latitude() + points.last().latitude()) / 2) < 1e-12);
    // The shift runs from half the gap one way to nearly half the other. With n = 9 and a gap of
    // -0.0000449 degree, point 1 moves by (1/9 - 0.5) * gap = +0.0000175 and point 5 by (5/9 -
    // 0.5) * gap = -0.0000025. Each leg thus changes by a small share and none takes the whole 5
    // m.
    for (int i = 1; i < n - 1; ++i)
        QVERIFY(std::fabs(read[i].latitude() - (points[i].latitude() + (double(i) / n - 0.5) * gapLat)) <
                1e-12);
    QCOMPARE(back.getMarkers(), QList<GeoCoordinate>({read[0], read[3], read[6]}));
    QCOMPARE(back.gpx(), asRead(text));

    // Through a file and back, and a second save gives the same bytes.
    QTemporaryDir dir;
    QVERIFY(back.saveGpx(dir.filePath("a.gpx")));
    GpxHandler again(nullptr);
    QVERIFY(again.openGpx(dir.filePath("a.gpx")));
    QCOMPARE(again.getPoints(), read);
    QCOMPARE(again.getMarkers(), back.getMarkers());
    QCOMPARE(again.gpx(), asRead(text));

    // Reversing twice gives the same track.
    again.setOppositeDirection();
    // Makes sure that the first reversal really changed the track; otherwise two calls that do
    // nothing would pass as well.
    QVERIFY(again.getPoints() != read);
    again.setOppositeDirection();
    QCOMPARE(again.getPoints(), read);
    QCOMPARE(again.gpx(), asRead(text));
}

void TestGpx::createRefusesUnusableInput()
{
    const QList<GeoCoordinate> L = loop();
    GpxHandler h(nullptr);
    QVERIFY(h.setGpx(gpxFile({pt(L[0]), pt(L[1]), pt(L[2])})));
    const QString before = h.gpx();

    AppTestSupport::expectMessage(QtWarningMsg,
                                  "The gpx would have less than three points, cannot be create.");
    h.createGpx("x", L.mid(0, 2), -1);
    // A refused creation empties the points but leaves the document text of the previous track.
    // After a refusal the two no longer describe the same track, so points and text have to be
    // checked separately.
    QVERIFY(h.getPoints().isEmpty());
    QCOMPARE(h.gpx(), before);

    // A count below three is refused too, whatever the list holds.
    for (int count : {0, 2, -5}) {
        // Of the negative counts only -1 stands for the whole list. -5 is refused, although the
        // list itself has eight points.
        AppTestSupport::expectMessage(QtWarningMsg,
                                      "The gpx would have less than three points, cannot be create.");
        h.createGpx("x", L, count);
        QVERIFY(h.getPoints().isEmpty());
        QCOMPARE(h.gpx(), before);
    }

    // Points that cannot be written as coordinates.
    QList<GeoCoordinate> bad = L;
    // One invalid point refuses the whole creation; it is not skipped as it would be when reading
    // a file.
    bad[2] = c(kNaN, 7);
    AppTestSupport::expectMessage(QtWarningMsg,
                                  "The gpx would have a point without a valid position, cannot be created.");
    h.createGpx("x", bad, -1);
    QVERIFY(h.getPoints().isEmpty());
    QCOMPARE(h.gpx(), before);

    // A count limits the written points.
    h.createGpx("Short", L, 4);
    QCOMPARE(h.gpx().count("<trkpt "), 4);
    QVERIFY(h.gpx().contains("finishtime"));
}

// The class is declared in this source file and not in a header, so the moc output for Q_OBJECT
// has to be included here, after the class definition.
ORVANE_QTEST_GUILESS_MAIN(TestGpx)
#include "test_gpx.moc"
