// The player in process: its wrapper with the compiled-in scenes, driven over
// real loopback datagrams by a socket on the application's port.
#include "AppTestSupport.h"
#include "PlayerArguments.h"
#include "PlayerPeer.h"
#include "PlayerResources.h"
#include "QMLVideoWrapper.h"
#include "Tools.h"

#include <QColor>
#include <QDataStream>
#include <QGuiApplication>
#include <QImage>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickView>

#include <cmath>
#include <limits>
#include <memory>

using namespace PlayerProtocol;

namespace {

const QUrl kOverlayScene(QStringLiteral("qrc:/qml/overlaidVideo.qml"));
const QUrl kPlainScene(QStringLiteral("qrc:/qml/normalVideo.qml"));

// Append makes the stream write behind the marker; with WriteOnly alone it would start at byte 0
// and overwrite it.
QByteArray pathDatagram(const QPainterPath& path)
{
    QByteArray bytes(1, kPathMarker);
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << path;
    return bytes;
}

// The first point becomes the move-to and the others line-tos, so the list must not be empty.
QPainterPath polyline(const QVector<QPointF>& points)
{
    QPainterPath path(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    return path;
}

// A "#" datagram with the elements as given, in QDataStream's form of a path:
// also orders QPainterPath itself would not write.
QByteArray rawPathDatagram(const QVector<PathElement>& elements)
{
    QByteArray bytes(1, kPathMarker);
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    // The element count comes first, then a type and two doubles for each element. The count is
    // written as given, so an empty list makes a well-formed path without elements.
    out << qint32(elements.size());
    for (const PathElement& element : elements)
        out << qint32(element.type) << element.x << element.y;
    // A streamed path ends with the index where its last subpath starts and with its fill rule.
    out << qint32(0) << qint32(Qt::OddEvenFill);
    return bytes;
}

// A closed outline of 499 points on the 180 x 180 canvas, with coordinates
// that are not whole pixels.
QVector<QPointF> trackPoints()
{
    QVector<QPointF> points;
    for (int i = 0; i < 499; ++i) {
        // The first point is (90, 5), the top of the canvas area used. The factor in brackets
        // stays between 0.2 and 1, so the coordinates lie within 5 and 175. The last point stops
        // one step short of the first.
        const double a = i * 2 * M_PI / 499;
        points.append({90 + 85 * std::sin(a), 90 - 85 * std::cos(a) * (0.6 + 0.4 * std::cos(3 * a))});
    }
    return points;
}

} // namespace

// Each test has a running player with the overlay scene and a peer in the application's place.
// Datagrams go in through the peer, and the results are read from the scene's items and root
// properties, from the window, or from what the peer received.
class TestPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandLineChoosesTitleAndScene_data();
    void commandLineChoosesTitleAndScene();
    void startsTitledWithItsScene();
    void textWordsReachTheScene_data();
    void textWordsReachTheScene();
    void weatherIconOnlyFromResources();
    void compareModeShowsReferenceAndDelta();
    void rpmBarColoursItsShare_data();
    void rpmBarColoursItsShare();
    void numbersThatDoNotParseCountAsZero();
    void cursorPosition();
    void secondOutlineReplacesTheFirst();
    void outlineTakesThePathsPoints_data();
    void outlineTakesThePathsPoints();
    void curvesAndMalformedPathsDrawNothing();
    void showHidesAndShows();
    void ignoresStrangersAndImages();
    void closingSendsOneExiting();
    void plainSceneIgnoresOverlayWords();
    void takenPortStartsNoView();

private:
    void start(const QString& title, const QUrl& scene);
    // Sends the datagrams, then a marker, and returns once the marker has
    // reached the scene: every datagram before it has been handled.
    void sendAndSettle(const QByteArrayList& datagrams);
    QObject* item(const char* name) const;
    QVariant rootProperty(const char* name) const;
    QPointF outlineStart() const;
    QVector<QPointF> outlinePoints() const;
    QImage grab() const;

    std::unique_ptr<PlayerPeer> m_peer;
    std::unique_ptr<QMLVideoWrapper> m_player;
    // Counts up, so that a marker differs from the one before it; a repeated text would match at
    // once and end the wait too early.
    int m_marker = 0;
};

void TestPlayer::initTestCase()
{
    // Has to run before the first wrapper is built, because the scenes are loaded from qrc
    // addresses.
    initPlayerResources();
    // The window is closed by some tests; the test program goes on.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The program registers these fonts in main(); so do the tests, so that
    // the scenes lay out as in the program.
    QCOMPARE(registerPlayerFonts(), QStringList({"DejaVu Sans", "DejaVu Sans Mono"}));
}

void TestPlayer::init()
{
    m_peer = std::make_unique<PlayerPeer>();
    QVERIFY(m_peer->bind());
    start(QStringLiteral("Session Video"), kOverlayScene);
}

void TestPlayer::cleanup()
{
    // The wrapper goes first, while the socket it talks to is still bound. Afterwards both ports
    // are free for the next init().
    m_player.reset();
    m_peer.reset();
}

// Replaces the running player, so a test that needs another scene calls it again after init().
void TestPlayer::start(const QString& title, const QUrl& scene)
{
    // Without this reset the new wrapper would be built while the old one still held the player's
    // port, and it would not listen, as takenPortStartsNoView() shows.
    m_player.reset();
    m_player = std::make_unique<QMLVideoWrapper>(title, scene, nullptr);
    QVERIFY(m_player->isListening());
    // An exposed window is needed before the canvases paint and the window can be grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(m_player->view()));
}

// Relies on datagrams of one socket being handled in the order they were sent. It needs the
// overlay scene, whose "time" text shows the marker; the setTime word is therefore taken and
// cannot be tested through this helper.
void TestPlayer::sendAndSettle(const QByteArrayList& datagrams)
{
    for (const QByteArray& datagram : datagrams)
        m_peer->send(datagram);
    const QString marker = QStringLiteral("marker %1").arg(++m_marker);
    m_peer->send(commandDatagram(Word::setTime, marker));
    QTRY_COMPARE(item("time")->property("text").toString(), marker);
}

// Callers use the result without a check, so a missing item ends the program with its name instead
// of returning null.
QObject* TestPlayer::item(const char* name) const
{
    QObject* found = Tools::getItemByName(QString::fromLatin1(name), m_player->rootItem());
    if (found == nullptr)
        qFatal("no scene item %s", name);
    return found;
}

QVariant TestPlayer::rootProperty(const char* name) const
{
    return m_player->rootItem()->property(name);
}

// The scene keeps an outline in two parts: the move-to in "start" and the points after it in
// "points". An outline of four corners therefore has three points.
QPointF TestPlayer::outlineStart() const
{
    const QVariantMap start = rootProperty("start").toMap();
    return {start.value("x").toDouble(), start.value("y").toDouble()};
}

QVector<QPointF> TestPlayer::outlinePoints() const
{
    QVector<QPointF> points;
    for (const QVariant& point : rootProperty("points").toList())
        points.append({point.toMap().value("x").toDouble(), point.toMap().value("y").toDouble()});
    return points;
}

QImage TestPlayer::grab() const
{
    return m_player->view()->grabWindow();
}

void TestPlayer::commandLineChoosesTitleAndScene_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QUrl>("scene");
    QTest::newRow("none") << QStringList() << "" << kPlainScene;
    QTest::newRow("title") << QStringList{"Session Video"} << "Session Video" << kPlainScene;
    QTest::newRow("overlaid") << QStringList{"Session Video", "overlaid"} << "Session Video" << kOverlayScene;
    QTest::newRow("capital O") << QStringList{"Session Video", "Overlaid"} << "Session Video" << kPlainScene;
    QTest::newRow("further ignored") << QStringList{"", "overlaid", "x"} << "" << kOverlayScene;
}

void TestPlayer::commandLineChoosesTitleAndScene()
{
    QFETCH(QStringList, arguments);
    const PlayerArguments start = playerArguments(arguments);
    QTEST(start.title, "title");
    QTEST(start.scene, "scene");
}

void TestPlayer::startsTitledWithItsScene()
{
    QQuickView* view = m_player->view();
    QCOMPARE(view->title(), QStringLiteral("Session Video"));
    QVERIFY(view->isVisible());
    QCOMPARE(view->size(), QSize(853, 507));
    QCOMPARE(rootProperty("state").toString(), QStringLiteral("normal"));
    QVERIFY(m_player->videoItem() != nullptr);
    // The scene starts with the interval that the overlay gadget also sends when it is built.
    QCOMPARE(m_player->videoItem()->property("notifyInterval").toInt(), 100);
    // The scene's canvases carry no object name: no image datagram target.
    QCOMPARE(Tools::getItemByName(QStringLiteral("canvas"), m_player->rootItem()), nullptr);
    // Unnamed items have an empty object name, so a search that simply compared names would return
    // the first of them.
    QCOMPARE(Tools::getItemByName(QString(), m_player->rootItem()), nullptr);
    QCOMPARE(Tools::getItemByName(QStringLiteral("video"), nullptr), nullptr);
    // A root of that name that is no item does not hide its item below.
    QObject holder;
    holder.setObjectName(QStringLiteral("video"));
    auto* inner = new QQuickItem;
    inner->setObjectName(QStringLiteral("video"));
    // Sets the QObject parent and not the visual one, so the item can be found through the object
    // tree alone. The holder also deletes it.
    inner->setParent(&holder);
    QCOMPARE(Tools::getItemByName(QStringLiteral("video"), &holder), static_cast<QObject*>(inner));

    start(QString(), kPlainScene);
    QCOMPARE(m_player->view()->title(), QString());
    QCOMPARE(m_player->view()->size(), QSize(853, 480));
    QVERIFY(m_player->videoItem() != nullptr);
}

// Each row names the item whose text the word sets. In the last three rows "0" is the text the
// gear shows from the start, so it stands for "nothing changed".
void TestPlayer::textWordsReachTheScene_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("text");
    QTest::newRow("lap") << QByteArray("setCurrentLap;3") << "currLap"
                         << "3";
    QTest::newRow("lap count") << QByteArray("setTotalLap;/8") << "totLap"
                               << "/8";
    QTest::newRow("lap time") << QByteArray("setLapTime;00.01:35.123") << "lapTime"
                              << "00.01:35.123";
    QTest::newRow("delta") << QByteArray("setDeltaTime;-01.234") << "deltaTime"
                           << "-01.234";
    QTest::newRow("reference") << QByteArray("setRefTime;00.01:36.357") << "refTime"
                               << "00.01:36.357";
    QTest::newRow("gearbox") << QByteArray("setGearMode;M") << "gearMode"
                             << "M";
    QTest::newRow("gear") << QByteArray("setGear;N") << "gear"
                          << "N";
    QTest::newRow("speed") << QByteArray("setSpeed;62") << "speed"
                           << "62";
    QTest::newRow("unit") << QByteArray("setUnit;MPH") << "kmhUnit"
                          << "MPH";
    QTest::newRow("driver, third part dropped") << QByteArray("setDriver;Ann;Lee") << "driver"
                                                << "Ann";
    QTest::newRow("circuit") << QByteArray("setCircuit;Ring") << "circuit"
                             << "Ring";
    QTest::newRow("date") << QByteArray("setDate;12/05/2018") << "date"
                          << "12/05/2018";
    QTest::newRow("empty argument") << QByteArray("setGear;") << "gear"
                                    << "";
    QTest::newRow("UTF-8") << QByteArray("setDriver;J\xc3\xbcrgen") << "driver"
                           << QString::fromUtf8("J\xc3\xbcrgen");
    // Ignored: no argument, another case, an unknown word.
    QTest::newRow("word alone") << QByteArray("setGear") << "gear"
                                << "0";
    QTest::newRow("capital") << QByteArray("SetGear;5") << "gear"
                             << "0";
    QTest::newRow("unknown") << QByteArray("setGears;5") << "gear"
                             << "0";
}

void TestPlayer::textWordsReachTheScene()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, itemName);
    QFETCH(QString, text);
    // The marker comes after the datagram, so for the ignored words the unchanged text is a real
    // result and not one read too early.
    sendAndSettle({datagram});
    QCOMPARE(item(itemName.toLatin1().constData())->property("text").toString(), text);
}

void TestPlayer::weatherIconOnlyFromResources()
{
    // The argument is split at "#" into the icon's address and the text beside it.
    sendAndSettle({"setWeather;qrc:/images/white-cloud-heavy-rain.png#Rain"});
    QCOMPARE(item("weatherIcon")->property("source").toUrl(), QUrl("qrc:/images/white-cloud-heavy-rain.png"));
    QCOMPARE(item("weatherIcon")->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(item("weatherText")->property("text").toString(), QStringLiteral("Rain"));

    // An icon from anywhere else is not fetched; the text still shows.
    sendAndSettle({"setWeather;http://example.org/sun.png#Sun"});
    // The address is empty and not the earlier one: a refused icon also takes away the rain icon
    // shown before.
    QCOMPARE(item("weatherIcon")->property("source").toUrl(), QUrl());
    QCOMPARE(item("weatherText")->property("text").toString(), QStringLiteral("Sun"));
    sendAndSettle({"setWeather;file:///etc/passwd#Snow"});
    QCOMPARE(item("weatherIcon")->property("source").toUrl(), QUrl());
    QCOMPARE(item("weatherText")->property("text").toString(), QStringLiteral("Snow"));
}

// Goes from normal to compare and back, since the change of state has to be undone completely.
void TestPlayer::compareModeShowsReferenceAndDelta()
{
    const char* compareRows[] = {"refTimeLabel", "refTime", "deltaTimeLabel", "deltaTime"};
    for (const char* name : compareRows)
        QVERIFY2(!item(name)->property("visible").toBool(), name);
    QCOMPARE(item("lapTime")->property("y").toInt(), 28);
    QCOMPARE(item("bgTopRight")->property("height").toInt(), 69);

    // The reference and delta rows need room: the lap time moves down from 28 to 63 and the
    // background doubles from 69 to 138.
    sendAndSettle({"setMode;compare", "setDeltaColor;#a1fa6f"});
    QCOMPARE(rootProperty("state").toString(), QStringLiteral("compare"));
    for (const char* name : compareRows)
        QVERIFY2(item(name)->property("visible").toBool(), name);
    QCOMPARE(item("lapTimeLabel")->property("y").toInt(), 47);
    QCOMPARE(item("lapTime")->property("y").toInt(), 63);
    QCOMPARE(item("bgTopRight")->property("height").toInt(), 138);
    QCOMPARE(item("deltaTime")->property("color").value<QColor>(), QColor("#a1fa6f"));

    sendAndSettle({"setMode;normal"});
    for (const char* name : compareRows)
        QVERIFY2(!item(name)->property("visible").toBool(), name);
    QCOMPARE(item("lapTime")->property("y").toInt(), 28);
}

// The bar is 264 pixels wide for 10000 rpm, so 5000 gives 5000 / 10000 * 264 = 132. 899 and 900
// both round to column 24 and differ just in the needle, which starts at 900.
void TestPlayer::rpmBarColoursItsShare_data()
{
    QTest::addColumn<int>("rpm");
    QTest::addColumn<int>("edge"); // first uncoloured column of the bar
    QTest::addColumn<bool>("needle");
    QTest::newRow("5000") << 5000 << 132 << true;
    QTest::newRow("899, no needle") << 899 << 24 << false;
    QTest::newRow("900, needle") << 900 << 24 << true;
    QTest::newRow("0") << 0 << 0 << false;
}

void TestPlayer::rpmBarColoursItsShare()
{
    QFETCH(int, rpm);
    QFETCH(int, edge);
    QFETCH(bool, needle);
    // The bar's canvas lies at (290, 445) in the window; the needle's stem is
    // a white line over the bar's top rows, centred on the coloured edge.
    const QPoint bar(290, 445);
    sendAndSettle({commandDatagram(Word::sendRPM, QString::number(rpm))});
    QCOMPARE(rootProperty("rpmVal").toInt(), rpm);
    // High red with low blue. White has high blue as well, so the needle does not count as
    // coloured.
    auto coloured = [](QRgb pixel) { return qRed(pixel) > 0xb0 && qBlue(pixel) < 0x60; };
    QImage image;
    // The canvas paints on a later frame.
    QTRY_VERIFY((image = grab(), edge == 0 || coloured(image.pixel(bar + QPoint(edge - 1, 40)))));
    if (edge > 0)
        QVERIFY(coloured(image.pixel(bar + QPoint(0, 40))));
    // Row 40 lies below the needle's stem. The column before the edge has to be coloured, while
    // the edge itself and the bar's last column, 263, must not be.
    QVERIFY(!coloured(image.pixel(bar + QPoint(edge, 40))));
    QVERIFY(!coloured(image.pixel(bar + QPoint(263, 40))));
    // Cut and not rounded: 900 rpm gives 23.76 and so column 23, inside the stem centred on the
    // edge at 24.
    const QRgb stem = image.pixel(bar + QPoint(int(rpm / 10000.0 * 264), 4));
    // The bar's colour has low blue, so high blue and high green together mean the white stem. The
    // result has to equal the row's flag, which also proves the needle absent below 900.
    QCOMPARE(qBlue(stem) > 0xe0 && qGreen(stem) > 0xe0, needle);
}

void TestPlayer::numbersThatDoNotParseCountAsZero()
{
    // Sets values other than 0 first, so that "left as it was" and "counted as 0" can be told
    // apart below.
    sendAndSettle({"sendRPM;5000", "currentPosition;12#34"});
    // Words without their argument leave the scene as it was.
    sendAndSettle({"sendRPM", "currentPosition", "setNotifyInterval", "setPosition"});
    QCOMPARE(rootProperty("rpmVal").toInt(), 5000);
    QCOMPARE(rootProperty("cursorPos").toMap().value("x").toInt(), 12);
    QCOMPARE(m_player->videoItem()->property("notifyInterval").toInt(), 100);
    // A number that does not parse counts as 0; a negative engine speed
    // passes unchanged.
    sendAndSettle({"sendRPM;abc", "currentPosition;x#3", "setNotifyInterval;fast"});
    // The two halves of a position are read separately: in "x#3" the x becomes 0 and the y is
    // still 3.
    QCOMPARE(rootProperty("rpmVal").toInt(), 0);
    QCOMPARE(rootProperty("cursorPos").toMap().value("x").toInt(), 0);
    QCOMPARE(rootProperty("cursorPos").toMap().value("y").toInt(), 3);
    QCOMPARE(m_player->videoItem()->property("notifyInterval").toInt(), 0);
    // A position without "#" is no position: the cursor stays.
    sendAndSettle({"sendRPM;-5000", "setNotifyInterval;250", "currentPosition;1234"});
    QCOMPARE(rootProperty("rpmVal").toInt(), -5000);
    QCOMPARE(m_player->videoItem()->property("notifyInterval").toInt(), 250);
    // Still (0, 3) from the step before. Had "1234" been taken as a position, x would have
    // changed.
    QCOMPARE(rootProperty("cursorPos").toMap().value("x").toInt(), 0);
    QCOMPARE(rootProperty("cursorPos").toMap().value("y").toInt(), 3);
}

void TestPlayer::cursorPosition()
{
    sendAndSettle({"currentPosition;12#34"});
    const QVariantMap cursor = rootProperty("cursorPos").toMap();
    QCOMPARE(cursor.value("x").toInt(), 12);
    QCOMPARE(cursor.value("y").toInt(), 34);
}

// The first outline has four corners and the second three. Appended points would show in the
// count: 2 is expected after the second one.
void TestPlayer::secondOutlineReplacesTheFirst()
{
    sendAndSettle({pathDatagram(polyline({{10, 10}, {170, 10}, {170, 170}, {10, 170}}))});
    QCOMPARE(rootProperty("start").toMap().value("x").toDouble(), 10.0);
    QVariantList points = rootProperty("points").toList();
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(0).toMap().value("x").toDouble(), 170.0);
    QCOMPARE(points.at(2).toMap().value("y").toDouble(), 170.0);

    // A reloaded track: its points replace the old ones, not follow them.
    sendAndSettle({pathDatagram(polyline({{90.5, 5}, {175, 90}, {5, 90}}))});
    QCOMPARE(rootProperty("start").toMap().value("x").toDouble(), 90.5);
    points = rootProperty("points").toList();
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.at(0).toMap().value("x").toDouble(), 175.0);
    QCOMPARE(points.at(1).toMap().value("x").toDouble(), 5.0);
}

void TestPlayer::outlineTakesThePathsPoints_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QVector<QPointF>>("points");
    // Sent after an outline from (10, 10) through (170, 10) and (170, 170).
    const QVector<QPointF> track = trackPoints();
    QTest::newRow("499-point track") << pathDatagram(polyline(track)) << track.first() << track.mid(1);
    // Two subpaths in one path. The second move-to begins anew, so the points of the first subpath
    // do not stay in the scene.
    QPainterPath subpaths = polyline({{1, 1}, {2, 2}});
    subpaths.moveTo(50, 60);
    subpaths.lineTo(70, 80);
    subpaths.lineTo(90, 100);
    QTest::newRow("last subpath") << pathDatagram(subpaths) << QPointF(50, 60)
                                  << QVector<QPointF>{{70, 80}, {90, 100}};
    using E = PathElement;
    // A move-to sets the start and empties the points, even when nothing follows it.
    QTest::newRow("move-to alone") << rawPathDatagram({{E::MoveTo, 3.25, 4.5}}) << QPointF(3.25, 4.5)
                                   << QVector<QPointF>();
    // Without a move-to nothing is emptied: the two new points follow the two already there, and
    // the start stays at (10, 10).
    QTest::newRow("line-tos without move-to extend")
        << rawPathDatagram({{E::LineTo, 20, 30}, {E::LineTo, 40, 50}}) << QPointF(10, 10)
        << QVector<QPointF>{{170, 10}, {170, 170}, {20, 30}, {40, 50}};
    // (20, 30) is added to the old outline first and then goes with it when the move-to arrives.
    QTest::newRow("line-tos before a move-to dropped")
        << rawPathDatagram({{E::LineTo, 20, 30}, {E::MoveTo, 5, 6}, {E::LineTo, 7, 8}}) << QPointF(5, 6)
        << QVector<QPointF>{{7, 8}};
    QTest::newRow("empty path") << rawPathDatagram({}) << QPointF(10, 10)
                                << QVector<QPointF>{{170, 10}, {170, 170}};
}

void TestPlayer::outlineTakesThePathsPoints()
{
    QFETCH(QByteArray, datagram);
    // Both outlines go out in one batch, so the row's datagram always meets the same known
    // outline.
    sendAndSettle({pathDatagram(polyline({{10, 10}, {170, 10}, {170, 170}})), datagram});
    // The coordinates reach the scene as the doubles sent.
    QTEST(outlineStart(), "start");
    QTEST(outlinePoints(), "points");
}

void TestPlayer::curvesAndMalformedPathsDrawNothing()
{
    sendAndSettle({pathDatagram(polyline({{10, 10}, {170, 10}, {170, 170}}))});
    QPainterPath curve(QPointF(1, 1));
    // A cubic curve is stored as three elements, one for the curve and two for its further points.
    // None of them is a line-to, so the line to (80, 80) gives the one point.
    curve.cubicTo(20, 20, 40, 40, 60, 1);
    curve.lineTo(80, 80);
    sendAndSettle({pathDatagram(curve)});
    QCOMPARE(rootProperty("start").toMap().value("x").toDouble(), 1.0);
    QVariantList points = rootProperty("points").toList();
    QCOMPARE(points.size(), 1); // the curve's elements give no point
    QCOMPARE(points.at(0).toMap().value("x").toDouble(), 80.0);

    // 2^31 - 1 elements claimed by a datagram of a few bytes: refused at
    // once, the outline stays.
    QByteArray huge(1, kPathMarker);
    {
        QDataStream out(&huge, QIODevice::WriteOnly | QIODevice::Append);
        // The claimed count is followed by a single element and the two closing numbers, so the
        // count cannot be met by the bytes that are there.
        out << std::numeric_limits<qint32>::max() << qint32(0) << 5.0 << 5.0 << qint32(0) << qint32(0);
    }
    QByteArray truncated = pathDatagram(polyline({{30, 30}, {40, 40}}));
    // The datagram has 1 + 4 + 2 * 20 + 8 = 53 bytes. Cutting 10 removes the two closing numbers
    // and the last two bytes of the final y, so the damage lies inside an element.
    truncated.chop(10);
    sendAndSettle({huge, truncated, QByteArray(1, kPathMarker)});
    // The outline of the curve above is still there: none of the three datagrams, the bare marker
    // included, emptied it or changed its start.
    QCOMPARE(rootProperty("start").toMap().value("x").toDouble(), 1.0);
    QCOMPARE(rootProperty("points").toList().size(), 1);
}

void TestPlayer::showHidesAndShows()
{
    QQuickView* view = m_player->view();
    // A hidden window still handles datagrams. The marker gets through, and so does the later
    // "show;true".
    sendAndSettle({"show;false"});
    QVERIFY(!view->isVisible());
    sendAndSettle({"show;true"});
    QVERIFY(view->isVisible());
    // An argument that is empty hides the view, whereas the word without ";" has no argument and
    // changes nothing.
    sendAndSettle({"show;"});
    QVERIFY(!view->isVisible());
    sendAndSettle({"show;true", "show"}); // the word alone is ignored
    QVERIFY(view->isVisible());
}

void TestPlayer::ignoresStrangersAndImages()
{
    // The player goes by the sender's port: the same words that work from m_peer must have no
    // effect from this socket.
    PlayerPeer stranger; // an unbound socket sends from a port of its own
    stranger.send("setGear;9");
    stranger.send("show;false");
    // An image datagram finds no canvas by name in this scene, and an empty datagram holds no
    // word. The marker behind them shows that the player goes on working.
    sendAndSettle({";data:image/png;base64,iVBORw0KGgo=", QByteArray()});
    QCOMPARE(item("gear")->property("text").toString(), QStringLiteral("0"));
    QVERIFY(m_player->view()->isVisible());
}

void TestPlayer::closingSendsOneExiting()
{
    // Closing the view ends the event loop; the program's quit that follows
    // reports it, once.
    m_player->view()->close();
    // Sends just the marker. The wrapper still answers after its view was closed, and a report
    // sent too early would have had time to arrive.
    sendAndSettle({});
    QVERIFY(!m_peer->received().contains("exiting;"));
    // Called by name through the meta-object, in place of the program's quit.
    QMetaObject::invokeMethod(m_player.get(), "closing");
    sendAndSettle({});
    QTRY_VERIFY(m_peer->received().contains("exiting;"));
    // Counted after another marker has passed, so that a second report would be in the list.
    QCOMPARE(m_peer->received().count("exiting;"), 1);
}

// sendAndSettle() waits for the overlay's time text, which this scene does not offer. The
// "show;false" at the end is the marker here: once the view is hidden, the datagrams before it
// have been handled.
void TestPlayer::plainSceneIgnoresOverlayWords()
{
    start(QString(), kPlainScene);
    // No overlay function in this scene: nothing happens and nothing warns
    // (a warning fails the test).
    for (const QByteArray& datagram :
         QByteArrayList{"setMode;compare", "setGear;3", "currentPosition;12#34", "sendRPM;5000",
                        pathDatagram(polyline({{10, 10}, {20, 20}})), ";data:image/png;base64,AA"})
        m_peer->send(datagram);
    m_peer->send("show;false");
    QTRY_VERIFY(!m_player->view()->isVisible());
    // "setMode;compare" has not set a state either: it is still the empty default.
    QCOMPARE(rootProperty("state").toString(), QString());
}

void TestPlayer::takenPortStartsNoView()
{
    // Frees the port that the player started by init() holds, so that the plain socket below can
    // take it.
    m_player.reset();
    QUdpSocket holder;
    // DontShareAddress keeps others from binding the same port, so the wrapper's own attempt has
    // to fail.
    QVERIFY(holder.bind(QHostAddress(QHostAddress::LocalHost), kPlayerPort, QUdpSocket::DontShareAddress));
    QMLVideoWrapper player(QStringLiteral("Second"), kOverlayScene, nullptr);
    QVERIFY(!player.isListening());
    QVERIFY(!player.listenError().isEmpty());
    // A wrapper that cannot listen builds no window, so callers have to check isListening() before
    // they use view().
    QCOMPARE(player.view(), nullptr);
    player.processDatagram("play;"); // no scene: nothing to command
}

// As the test class is declared in this source file, its generated meta-object code is included
// below it.
ORVANE_QTEST_MAIN(TestPlayer)
#include "test_player.moc"
