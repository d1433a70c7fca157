// The player protocol's readers and writers, and one end's socket.
#include "AppTestSupport.h"
#include "protocol/PlayerProtocol.h"
#include "protocol/ProtocolEndpoint.h"

#include <QDataStream>
#include <QHostAddress>
#include <QPainterPath>
#include <QSignalSpy>
#include <QUdpSocket>

#include <cmath>
#include <limits>

using namespace PlayerProtocol;

namespace {

// Builds a "#" datagram from a real path: the marker byte first, then the path in Qt's own stream
// format, which is what readPath has to take apart. The tests for well-formed paths use it;
// rawPath makes the ones a QPainterPath would not produce.
QByteArray pathDatagram(const QPainterPath& path)
{
    QByteArray bytes(1, kPathMarker);
    // Append makes the stream start behind the marker. With WriteOnly alone the writing would
    // begin at byte 0 and the marker would be lost.
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << path;
    return bytes;
}

// A "#" datagram written field by field: the count, the elements, and the
// path's closing fields when `complete`.
QByteArray rawPath(qint32 count, const QVector<std::tuple<qint32, double, double>>& elements, bool complete)
{
    // With the marker, a complete datagram has 1 + 4 + 20 * n + 8 bytes: the count, then a 4-byte
    // type and two 8-byte doubles per element, then two closing integers. Two elements give 53
    // bytes. The count is written as given, so it may disagree with the elements that follow.
    QByteArray bytes(1, kPathMarker);
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << count;
    for (const auto& [type, x, y] : elements)
        out << type << x << y;
    if (complete)
        out << qint32(0) << qint32(0);
    return bytes;
}

} // namespace

// Runs the protocol's functions on fixed tables of input and then two tests on real loopback
// sockets. Qt Test runs the private slots in the order of their declaration, and a slot ending in
// _data fills the rows for the slot of the same name, which fetches them by column name. The two
// endpoint tests bind the protocol's fixed ports, so they fail while another process holds one of
// them.
class TestPlayerProtocol : public QObject {
    Q_OBJECT

private slots:
    void splitsCommands_data();
    void splitsCommands();
    void writesCommands();
    void parsesNumbers_data();
    void parsesNumbers();
    void parsesPositions_data();
    void parsesPositions();
    void readsWrittenPaths();
    void refusesMalformedPaths_data();
    void refusesMalformedPaths();
    void refusesHugeCountAtOnce();
    void takesOnlyLocalMedia_data();
    void takesOnlyLocalMedia();
    void mediaArgumentKeepsSeparators();
    void endpointBindsExclusively();
    void endpointTakesOnlyItsPeer();
};

void TestPlayerProtocol::splitsCommands_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("word");
    // True as soon as a separator follows the word, even with nothing behind it. That tells
    // "play;" from "play", which both have an empty argument.
    QTest::addColumn<bool>("hasArgument");
    QTest::addColumn<QString>("argument");
    QTest::newRow("word with separator") << QByteArray("play;") << "play" << true << "";
    QTest::newRow("word alone") << QByteArray("play") << "play" << false << "";
    QTest::newRow("case kept") << QByteArray("Play;") << "Play" << true << "";
    QTest::newRow("argument") << QByteArray("tick;4200") << "tick" << true << "4200";
    QTest::newRow("third part dropped") << QByteArray("setDriver;Ann;Lee") << "setDriver" << true << "Ann";
    QTest::newRow("empty argument then more") << QByteArray("show;;true") << "show" << true << "";
    QTest::newRow("empty") << QByteArray() << "" << false << "";
    // The leading separator leaves the word empty, and the argument ends at the next separator.
    // The base64 data is therefore not part of the result.
    QTest::newRow("image form") << QByteArray(";data:image/png;base64,AA") << "" << true << "data:image/png";
    // The explicit length of 12 carries the bytes behind the zero into the array; without it the
    // literal would end at the zero and the row would not test the cut.
    QTest::newRow("cut at zero byte") << QByteArray("setGear;3\0;9", 12) << "setGear" << true << "3";
    QTest::newRow("zero first") << QByteArray("\0play;", 6) << "" << false << "";
    QTest::newRow("UTF-8 argument") << QByteArray("setDriver;J\xc3\xbcrgen") << "setDriver" << true
                                    << QString::fromUtf8("J\xc3\xbcrgen");
    // Bytes that are not UTF-8 do not reject the command: they decode as QString::fromUtf8 decodes
    // them, and the separator behind them still ends the argument.
    QTest::newRow("invalid UTF-8") << QByteArray("setCircuit;\xff\xfe;x") << "setCircuit" << true
                                   << QString::fromUtf8("\xff\xfe");
}

void TestPlayerProtocol::splitsCommands()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, word);
    QFETCH(bool, hasArgument);
    QFETCH(QString, argument);
    const Command command = splitCommand(datagram);
    QCOMPARE(command.word, word);
    QCOMPARE(command.hasArgument, hasArgument);
    QCOMPARE(command.argument, argument);
}

void TestPlayerProtocol::writesCommands()
{
    // A command without an argument still ends in the separator, so splitCommand reads it back
    // with hasArgument set and an empty argument.
    QCOMPARE(commandDatagram(Word::play), QByteArray("play;"));
    QCOMPARE(commandDatagram(Word::setDriver, QString::fromUtf8("J\xc3\xbcrgen")),
             QByteArray("setDriver;J\xc3\xbcrgen"));
    QCOMPARE(commandDatagram(Word::currentPosition, positionArgument(11, -20)),
             QByteArray("currentPosition;11#-20"));
    QVERIFY(isSceneWord(Word::setMode));
    QVERIFY(isSceneWord(Word::setDate));
    QVERIFY(!isSceneWord(Word::sendRPM));
    // Scene words are matched with their case, as splitCommand keeps the case of the word it
    // returns.
    QVERIFY(!isSceneWord(QStringLiteral("setdate")));
}

void TestPlayerProtocol::parsesNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<qlonglong>("asInt64");
    QTest::newRow("positive") << "4200" << 4200 << 4200LL;
    QTest::newRow("negative") << "-5000" << -5000 << -5000LL;
    QTest::newRow("zero") << "0" << 0 << 0LL;
    // Text that does not parse, or lies outside the type, counts as 0.
    QTest::newRow("beyond int") << "3000000000" << 0 << 3000000000LL;
    // This is 2^63, one more than the largest 64-bit signed value.
    QTest::newRow("beyond int64") << "9223372036854775808" << 0 << 0LL;
    QTest::newRow("empty") << "" << 0 << 0LL;
    QTest::newRow("junk") << "abc" << 0 << 0LL;
    // The whole text has to be a number: leading digits are not taken on their own, so this gives
    // 0 and not 12.
    QTest::newRow("trailing junk") << "12abc" << 0 << 0LL;
    QTest::newRow("decimal point") << "1.5" << 0 << 0LL;
    // Numbers are read in base 10 only, so the prefix does not make this 16.
    QTest::newRow("hexadecimal") << "0x10" << 0 << 0LL;
}

void TestPlayerProtocol::parsesNumbers()
{
    QFETCH(QString, text);
    QTEST(parseInt(text), "asInt");
    QTEST(qlonglong(parseInt64(text)), "asInt64");
}

void TestPlayerProtocol::parsesPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("pair") << "12#34" << true << 12 << 34;
    QTest::newRow("negative") << "-1#0" << true << -1 << 0;
    QTest::newRow("third part dropped") << "1#2#3" << true << 1 << 2;
    // An empty or unparsable part counts as 0.
    QTest::newRow("hash alone") << "#" << true << 0 << 0;
    QTest::newRow("junk x") << "a#1" << true << 0 << 1;
    QTest::newRow("empty y") << "1#" << true << 1 << 0;
    // Without "#" there is no position.
    QTest::newRow("no hash") << "1234" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
}

void TestPlayerProtocol::parsesPositions()
{
    QFETCH(QString, text);
    const std::optional<std::pair<int, int>> position = parsePosition(text);
    QTEST(position.has_value(), "valid");
    // Rows without a position stop here; their x and y columns are only fillers and are not
    // compared.
    if (position) {
        QTEST(position->first, "x");
        QTEST(position->second, "y");
    }
}

void TestPlayerProtocol::readsWrittenPaths()
{
    QPainterPath lines(QPointF(10, 20));
    lines.lineTo(30.5, 40);
    lines.lineTo(50, 60);
    // Returning to the start adds an ordinary fourth element, so the expected last point is (10,
    // 20) again.
    lines.lineTo(10, 20);
    std::optional<QVector<PathElement>> read = readPath(pathDatagram(lines));
    QVERIFY(read);
    QCOMPARE(read->size(), 4);
    QCOMPARE(read->at(0).type, int(PathElement::MoveTo));
    QCOMPARE(read->at(1).type, int(PathElement::LineTo));
    QCOMPARE(read->at(1).x, 30.5);
    QCOMPARE(read->at(3).y, 20.0);

    QPainterPath curve(QPointF(0, 0));
    // One cubic curve is stored as three elements, a CurveTo and two CurveToData, which with the
    // starting MoveTo makes four.
    curve.cubicTo(1, 1, 2, 2, 3, 0);
    read = readPath(pathDatagram(curve));
    QVERIFY(read);
    QCOMPARE(read->size(), 4);
    QCOMPARE(read->at(1).type, int(PathElement::CurveTo));
    QCOMPARE(read->at(3).type, int(PathElement::CurveToData));

    // An empty path is valid input: the result holds an empty list, as opposed to no result at all
    // for a malformed datagram.
    read = readPath(pathDatagram(QPainterPath()));
    QVERIFY(read);
    QVERIFY(read->isEmpty());

    // A track outline of the overlay's size: 20 bytes a point plus 12.
    QPainterPath track(QPointF(90, 0));
    // The starting point is element 0, so 498 lines make 499 elements, the last at index 498. The
    // points run round a circle of radius 90 about (90, 90); the last angle is 498 * 0.0126 =
    // 6.27, just short of a full turn.
    for (int i = 1; i < 499; ++i)
        track.lineTo(90 + 90 * std::sin(i * 0.0126), 90 - 90 * std::cos(i * 0.0126));
    const QByteArray datagram = pathDatagram(track);
    // In numbers, 1 + 499 * 20 + 12 = 9993 bytes. The 12 are the 4-byte count and the 8 bytes of
    // closing fields.
    QCOMPARE(datagram.size(), 1 + 499 * kPathElementBytes + kPathFrameBytes);
    read = readPath(datagram);
    QVERIFY(read);
    QCOMPARE(read->size(), 499);
    QCOMPARE(read->last().x, track.elementAt(498).x);
}

void TestPlayerProtocol::refusesMalformedPaths_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QByteArray>("datagram");
    const QByteArray good = rawPath(2, {{0, 1, 2}, {1, 3, 4}}, true);
    QTest::newRow("no marker") << good.mid(1);
    QTest::newRow("marker alone") << QByteArray(1, kPathMarker);
    QTest::newRow("short count") << good.left(3);
    // Leaves 38 of 53 bytes: marker, count, the first element whole and 13 bytes of the second,
    // which ends one byte into its y.
    QTest::newRow("cut in an element") << good.left(good.size() - 15);
    QTest::newRow("closing fields missing") << rawPath(2, {{0, 1, 2}, {1, 3, 4}}, false);
    // Three elements need 60 bytes, but only 48 follow the count, even with the closing fields
    // taken as element data.
    QTest::newRow("more elements claimed") << rawPath(3, {{0, 1, 2}, {1, 3, 4}}, true);
    QTest::newRow("negative count") << rawPath(-1, {{0, 1, 2}}, true);
    // Element types run from 0 (MoveTo) to 3 (CurveToData), so 4 and -1 are the nearest values
    // outside.
    QTest::newRow("type 4") << rawPath(1, {{4, 1, 2}}, true);
    QTest::newRow("negative type") << rawPath(1, {{-1, 1, 2}}, true);
    QTest::newRow("NaN x") << rawPath(1, {{0, nan, 2}}, true);
    QTest::newRow("infinite y") << rawPath(1, {{1, 1, -inf}}, true);
}

void TestPlayerProtocol::refusesMalformedPaths()
{
    QFETCH(QByteArray, datagram);
    QVERIFY(!readPath(datagram));
}

void TestPlayerProtocol::refusesHugeCountAtOnce()
{
    // Qt's own reader loops for the stored count: 2^31 - 1 elements claimed
    // by a datagram of a few bytes must be refused before any loop.
    const QByteArray datagram = rawPath(std::numeric_limits<qint32>::max(), {{0, 1, 2}}, true);
    QVERIFY(!readPath(datagram));
    // The lowest count tests the other end. Times 20 in 32-bit arithmetic it wraps to 0, so a size
    // check done that way would find nothing missing.
    QVERIFY(!readPath(rawPath(std::numeric_limits<qint32>::min(), {{0, 1, 2}}, true)));
}

void TestPlayerProtocol::takesOnlyLocalMedia_data()
{
    QTest::addColumn<QString>("argument");
    // The path expected from the accepted URL; an empty one means the argument must be refused.
    QTest::addColumn<QString>("localFile");
    QTest::newRow("file URL") << "file:///data/Ring/session.mp4"
                              << "/data/Ring/session.mp4";
    // The escapes are decoded only in the resulting path: %3B becomes ";" and %23 becomes "#".
    QTest::newRow("encoded separator") << "file:///data/a%3Bb/s%23.mp4"
                                       << "/data/a;b/s#.mp4";
    // A URL that names a host is refused even when that host is this machine; the accepted form
    // has three slashes.
    QTest::newRow("localhost") << "file://localhost/data/s.mp4"
                               << "";
    QTest::newRow("remote host") << "file://server/share/s.mp4"
                                 << "";
    QTest::newRow("http") << "http://example.org/s.mp4"
                          << "";
    QTest::newRow("resource") << "qrc:/video.mp4"
                              << "";
    QTest::newRow("bare path") << "/data/s.mp4"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("file scheme alone") << "file://"
                                       << "";
}

void TestPlayerProtocol::takesOnlyLocalMedia()
{
    QFETCH(QString, argument);
    QFETCH(QString, localFile);
    const std::optional<QUrl> url = localMediaUrl(argument);
    QCOMPARE(url.has_value(), !localFile.isEmpty());
    if (url)
        QCOMPARE(url->toLocalFile(), localFile);
    QVERIFY(isImageLocation(QStringLiteral("data:image/jpeg;base64,AAAA")));
    QVERIFY(!isImageLocation(QStringLiteral("http://example.org/a.jpg")));
    QVERIFY(!isImageLocation(QStringLiteral("file:///tmp/a.jpg")));
}

void TestPlayerProtocol::mediaArgumentKeepsSeparators()
{
    // The name holds the characters that could break the way through the protocol: ";" ends an
    // argument in splitCommand, "#" starts a fragment in a URL, "%" starts an escape, and the
    // accented letter takes two bytes in UTF-8.
    const QString file = QString::fromUtf8("/data/Ring;2018/a#b %/S\xc3\xa9ssion.mp4");
    const QString argument = mediaArgument(file);
    QVERIFY2(!argument.contains(QLatin1Char(';')) && !argument.contains(QLatin1Char('#')),
             qPrintable(argument));
    // From here the argument takes the whole way, written as a datagram, split, and read as a URL,
    // and must give the same file name again.
    const QByteArray datagram = commandDatagram(Word::setMedia, argument);
    const Command command = splitCommand(datagram);
    const std::optional<QUrl> url = localMediaUrl(command.argument);
    QVERIFY(url);
    QCOMPARE(url->toLocalFile(), file);
}

void TestPlayerProtocol::endpointBindsExclusively()
{
    ProtocolEndpoint first(kApplicationPort, kPlayerPort);
    QVERIFY(!first.send("play;")); // unbound: nothing leaves
    QVERIFY2(first.bind(), qPrintable(first.errorString()));
    ProtocolEndpoint second(kApplicationPort, kPlayerPort);
    // The first endpoint is still alive and holds the port, so the second must fail, stay unbound
    // and give a reason.
    QVERIFY(!second.bind());
    QVERIFY(!second.isBound());
    QVERIFY(!second.errorString().isEmpty());

    // A plain socket asking to share the port is refused as well.
    QUdpSocket sharing;
    QVERIFY(!sharing.bind(QHostAddress(QHostAddress::LocalHost), kApplicationPort, QUdpSocket::ShareAddress));
}

void TestPlayerProtocol::endpointTakesOnlyItsPeer()
{
    ProtocolEndpoint endpoint(kApplicationPort, kPlayerPort);
    QVERIFY(endpoint.bind());
    QSignalSpy received(&endpoint, &ProtocolEndpoint::datagramReceived);

    QUdpSocket stranger;
    // Port 0 lets the system pick a free port, which makes this sender differ from the peer by its
    // port alone.
    QVERIFY(stranger.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::LocalHost), kPlayerPort, QUdpSocket::DontShareAddress));
    // The peer's port on another loopback address is a stranger too.
    QUdpSocket otherAddress;
    QVERIFY(otherAddress.bind(QHostAddress(QStringLiteral("127.0.0.2")), kPlayerPort));
    const QHostAddress loopback(QHostAddress::LocalHost);
    // The two strangers send first, so a datagram wrongly let through would show up ahead of
    // "tick;2" in the checks below.
    stranger.writeDatagram("tick;1", loopback, kApplicationPort);
    otherAddress.writeDatagram("tick;4", loopback, kApplicationPort);
    peer.writeDatagram("tick;2", loopback, kApplicationPort);
    // An empty datagram is reported like any other, so it counts among the three expected signals.
    peer.writeDatagram(QByteArray(), loopback, kApplicationPort);
    peer.writeDatagram("tick;3", loopback, kApplicationPort);
    QTRY_COMPARE(received.size(), 3);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("tick;2"));
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray());
    QCOMPARE(received.at(2).at(0).toByteArray(), QByteArray("tick;3"));

    // And it sends to the peer, from its own port.
    QVERIFY(endpoint.send("play;"));
    QTRY_VERIFY(peer.hasPendingDatagrams());
    QHostAddress from;
    quint16 fromPort = 0;
    // The buffer takes the size of the waiting datagram, because readDatagram drops what does not
    // fit.
    QByteArray data(int(peer.pendingDatagramSize()), '\0');
    peer.readDatagram(data.data(), data.size(), &from, &fromPort);
    QCOMPARE(data, QByteArray("play;"));
    // The sender's port must be the endpoint's bound port, since a receiver that filters by port,
    // as the endpoint itself does, would refuse another one.
    QCOMPARE(fromPort, kApplicationPort);
}

// The class uses Q_OBJECT inside a source file, so its moc output has to be included here, after
// the class definition.
ORVANE_QTEST_MAIN(TestPlayerProtocol)
#include "test_player_protocol.moc"
