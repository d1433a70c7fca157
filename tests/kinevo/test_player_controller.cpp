// The application's player controller: its datagrams caught by a stand-in
// player, the reports it turns into signals, and a loopback run against the
// real player program.
#include "AppTestSupport.h"
#include "PlayerPeer.h"
#include "TestVideo.h"
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace PlayerProtocol;

using ControllerCall = std::function<void(RemoteMediaObjectWrapper&)>;
// std::function is no type Qt knows by itself. Without this the calls could not be stored in a
// test table's column, nor fetched from it in callsBecomeDatagrams().
Q_DECLARE_METATYPE(ControllerCall)

class TestPlayerController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void callsBecomeDatagrams_data();
    void callsBecomeDatagrams();
    void stateFollowsOnlyItsOwnCalls();
    void stateSignalComesBeforeTheDatagram();
    void reportsBecomeSignals_data();
    void reportsBecomeSignals();
    void ignoresStrangers();
    void sendsTheTrackOutline();
    void sendsImagesInline();
    void takenPortIsReported();
    void drivesTheRealPlayer();

private:
    // The datagrams the stand-in player has received once `count` arrived.
    QByteArrayList receivedAfter(int count);

    // Holds kPlayerPort while it lives, so drivesTheRealPlayer() has to drop it before the real
    // program can bind.
    std::unique_ptr<PlayerPeer> m_player;
    std::unique_ptr<RemoteMediaObjectWrapper> m_controller;
};

void TestPlayerController::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariants, which needs the state type registered by the
    // time a spy watches stateChanged.
    qRegisterMetaType<QMediaPlayer::State>();
}

void TestPlayerController::init()
{
    m_controller = std::make_unique<RemoteMediaObjectWrapper>(nullptr);
    // A failure here skips the test itself, so a port held by another process shows up at once and
    // not as a timeout later on.
    QVERIFY(m_controller->isListening());
    m_player = std::make_unique<PlayerPeer>(kPlayerPort, kApplicationPort);
    QVERIFY(m_player->bind());
}

void TestPlayerController::cleanup()
{
    // Both ports must be free before the next init(). Assigning there alone would not do:
    // make_unique builds the new object while the old one still holds the port.
    m_player.reset();
    m_controller.reset();
}

QByteArrayList TestPlayerController::receivedAfter(int count)
{
    // QTRY_VERIFY leaves with a bare return on failure, which a function returning a list does not
    // allow, hence the lambda. After a timeout the failure is recorded, but the caller still goes
    // on with whatever has arrived. The list may also be longer than `count`.
    [&] { QTRY_VERIFY(m_player->received().size() >= count); }();
    return m_player->received();
}

void TestPlayerController::callsBecomeDatagrams_data()
{
    QTest::addColumn<ControllerCall>("call");
    QTest::addColumn<QByteArrayList>("datagrams");
    // Taking the call as a ControllerCall converts each lambda to the column's exact type, which
    // Qt Test demands of the values streamed into a row.
    auto row = [](const char* name, ControllerCall call, QByteArrayList datagrams) {
        QTest::newRow(name) << call << datagrams;
    };
    using W = RemoteMediaObjectWrapper;
    row("notify interval", [](W& c) { c.setNotifyInterval(100); }, {"setNotifyInterval;100"});
    // ";" parts the word from its argument and "#" would start a URL fragment, so both must travel
    // percent-encoded, as %3B and %23. Setting a medium also sends a stop of its own.
    row("media, then stop", [](W& c) { c.setMedia(QUrl::fromLocalFile("/data/Ring;2018/a#b.mp4")); },
        {"setMedia;file:///data/Ring%3B2018/a%23b.mp4", "stop;"});
    row("play", [](W& c) { c.play(); }, {"play;"});
    row("pause", [](W& c) { c.pause(); }, {"pause;"});
    row("stop", [](W& c) { c.stop(); }, {"stop;"});
    row("position", [](W& c) { c.setPosition(1500); }, {"setPosition;1500"});
    // 5000000000 is past the 32-bit maximum of 2147483647, so a position narrowed to int on the
    // way out would fail here.
    row("64-bit position", [](W& c) { c.setPosition(5000000000LL); }, {"setPosition;5000000000"});
    row("normal mode", [](W& c) { c.setNormalMode(true); }, {"setMode;normal"});
    row("compare mode", [](W& c) { c.setNormalMode(false); }, {"setMode;compare"});
    // Each coordinate is rounded by itself and the two are joined by "#": 10.5 becomes 11 and 20.4
    // becomes 20.
    row("cursor rounded", [](W& c) { c.sendCurrentPosition(QPointF(10.5, 20.4)); },
        {"currentPosition;11#20"});
    row("negative rpm", [](W& c) { c.sendRPM(-5000); }, {"sendRPM;-5000"});
    row("exit", [](W& c) { c.closeWindow(); }, {"exit;"});
    row("raw command", [](W& c) { c.sendCommand("show;true"); }, {"show;true"});
    // Fifteen calls in one row also check that the datagrams leave in call order. The driver's
    // name is expected as UTF-8 bytes.
    row("overlay texts",
        [](W& c) {
            c.setCurrentLap("3");
            c.setTotalLap("/8");
            c.setLapTime("00.01:35.123");
            c.setDeltaTime("-01.234");
            c.setGearMode("A");
            c.setGear("N");
            c.setSpeed("62");
            c.setUnit("MPH");
            c.setRefTime("00.01:36.357");
            c.setDeltaColor("#a1fa6f");
            c.setDriver(QString::fromUtf8("J\xc3\xbcrgen"));
            c.setCircuit("Ring");
            c.setWeather("qrc:/images/white-cloud-heavy-rain.png#Rain");
            c.setTime("14:30");
            c.setDate("12/05/2018");
        },
        {"setCurrentLap;3", "setTotalLap;/8", "setLapTime;00.01:35.123", "setDeltaTime;-01.234",
         "setGearMode;A", "setGear;N", "setSpeed;62", "setUnit;MPH", "setRefTime;00.01:36.357",
         "setDeltaColor;#a1fa6f", "setDriver;J\xc3\xbcrgen", "setCircuit;Ring",
         "setWeather;qrc:/images/white-cloud-heavy-rain.png#Rain", "setTime;14:30", "setDate;12/05/2018"});
}

void TestPlayerController::callsBecomeDatagrams()
{
    QFETCH(ControllerCall, call);
    QFETCH(QByteArrayList, datagrams);
    call(*m_controller);
    QCOMPARE(receivedAfter(datagrams.size()), datagrams);
    // The comparison above can pass as soon as the expected number is in. The pause gives a
    // surplus datagram time to arrive and fail the second comparison.
    QTest::qWait(50);
    QCOMPARE(m_player->received(), datagrams);
}

void TestPlayerController::stateFollowsOnlyItsOwnCalls()
{
    RemoteMediaObjectWrapper& controller = *m_controller;
    QSignalSpy states(&controller, &RemoteMediaObjectWrapper::stateChanged);
    QCOMPARE(controller.state(), QMediaPlayer::StoppedState);
    QCOMPARE(controller.position(), 0);
    QCOMPARE(controller.duration(), 50000000);
    QVERIFY(controller.isSeekable());

    controller.setPosition(1500);
    controller.play();
    m_player->send("tick;4200");
    // The report is handled once QTRY_COMPARE runs the event loop, so a spy made after the send
    // still catches it.
    QSignalSpy positions(&controller, &RemoteMediaObjectWrapper::positionChanged);
    QTRY_COMPARE(positions.size(), 1);
    // The report is passed on but changes neither position nor state.
    QCOMPARE(controller.position(), 1500);
    QCOMPARE(controller.state(), QMediaPlayer::PlayingState);

    controller.pause();
    controller.pause(); // signalled again though unchanged
    QCOMPARE(controller.state(), QMediaPlayer::PausedState);
    controller.setMedia(QUrl::fromLocalFile("/data/session.mp4"));
    QCOMPARE(controller.state(), QMediaPlayer::StoppedState);
    QCOMPARE(controller.position(), 0);
    // One signal from play(), one from each pause() and one from the stop inside setMedia();
    // setPosition() adds none. Index 1 is therefore the first pause and index 3 the stop.
    QCOMPARE(states.size(), 4);
    QCOMPARE(states.at(1).at(0).value<QMediaPlayer::State>(), QMediaPlayer::PausedState);
    QCOMPARE(states.at(3).at(0).value<QMediaPlayer::State>(), QMediaPlayer::StoppedState);
}

void TestPlayerController::stateSignalComesBeforeTheDatagram()
{
    // A receiver that seeks on every state change, as the video gadget does:
    // its datagram goes out before the state call's own.
    connect(m_controller.get(), &RemoteMediaObjectWrapper::stateChanged, this,
            [this] { m_controller->setPosition(7); });
    m_controller->play();
    m_controller->stop();
    QCOMPARE(receivedAfter(4), QByteArrayList({"setPosition;7", "play;", "setPosition;7", "stop;"}));
    // The seek made during stop()'s signal survives, so stop() must not reset the position after
    // emitting.
    QCOMPARE(m_controller->position(), 7);
}

void TestPlayerController::reportsBecomeSignals_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // The values positionChanged must carry, in order; `closings` is how often closeAllVideoWidget
    // must fire.
    QTest::addColumn<QList<qlonglong>>("positions");
    QTest::addColumn<int>("closings");
    QTest::newRow("tick") << QByteArray("tick;4200") << QList<qlonglong>{4200} << 0;
    // An argument that is no int counts as 0.
    QTest::newRow("beyond int") << QByteArray("tick;5000000000") << QList<qlonglong>{0} << 0;
    QTest::newRow("third part dropped") << QByteArray("tick;12;34") << QList<qlonglong>{12} << 0;
    // Without a ";" a tick has no argument and is dropped, while "tick;" has an empty one and
    // reports 0. "exiting" needs no argument, so it works either way.
    QTest::newRow("tick alone") << QByteArray("tick") << QList<qlonglong>{} << 0;
    QTest::newRow("empty argument") << QByteArray("tick;") << QList<qlonglong>{0} << 0;
    QTest::newRow("junk argument") << QByteArray("tick;soon") << QList<qlonglong>{0} << 0;
    QTest::newRow("capital") << QByteArray("Tick;5") << QList<qlonglong>{} << 0;
    QTest::newRow("exiting") << QByteArray("exiting;") << QList<qlonglong>{} << 1;
    QTest::newRow("exiting alone") << QByteArray("exiting") << QList<qlonglong>{} << 1;
    QTest::newRow("player's word") << QByteArray("play;") << QList<qlonglong>{} << 0;
    QTest::newRow("empty") << QByteArray() << QList<qlonglong>{} << 0;
}

void TestPlayerController::reportsBecomeSignals()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QList<qlonglong>, positions);
    QFETCH(int, closings);
    QSignalSpy reported(m_controller.get(), &RemoteMediaObjectWrapper::positionChanged);
    QSignalSpy closed(m_controller.get(), &RemoteMediaObjectWrapper::closeAllVideoWidget);
    m_player->send(datagram);
    m_player->send("tick;-1"); // a marker: everything before it is handled
    // No row expects -1, so seeing it last means the marker has come through. For "tick;4200" the
    // spy then holds 4200 and -1, and the loop below leaves out the final entry.
    QTRY_VERIFY(!reported.isEmpty() && reported.last().at(0).toLongLong() == -1);
    QList<qlonglong> seen;
    for (int i = 0; i + 1 < reported.size(); ++i)
        seen.append(reported.at(i).at(0).toLongLong());
    QCOMPARE(seen, positions);
    QCOMPARE(closed.size(), closings);
}

void TestPlayerController::ignoresStrangers()
{
    QSignalSpy reported(m_controller.get(), &RemoteMediaObjectWrapper::positionChanged);
    QSignalSpy closed(m_controller.get(), &RemoteMediaObjectWrapper::closeAllVideoWidget);
    // Port 0 lets the system pick a free port, so these datagrams reach the controller from a port
    // other than kPlayerPort.
    PlayerPeer stranger(0, kApplicationPort);
    QVERIFY(stranger.bind());
    stranger.send("tick;99");
    stranger.send("exiting;");
    // Sent after the stranger's two, so a controller that accepted those would have 99 as its
    // first report or a second one by the end of the wait.
    m_player->send("tick;1");
    QTRY_COMPARE(reported.size(), 1);
    QTest::qWait(50);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.at(0).at(0).toLongLong(), 1);
    QCOMPARE(closed.size(), 0);
}

void TestPlayerController::sendsTheTrackOutline()
{
    QPainterPath path(QPointF(10, 10));
    path.lineTo(170, 10);
    path.cubicTo(170, 90, 90, 170, 10, 170);
    m_controller->sendTrack(path);
    const std::optional<QVector<PathElement>> read = readPath(receivedAfter(1).first());
    QVERIFY(read);
    // The path has five elements: the move, the line and three for the curve, whose two control
    // points and end point are stored separately.
    QCOMPARE(read->size(), path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        QCOMPARE(read->at(i).type, int(path.elementAt(i).type));
        QCOMPARE(read->at(i).x, path.elementAt(i).x);
        QCOMPARE(read->at(i).y, path.elementAt(i).y);
    }

    // Too large for one datagram (20 bytes a point): nothing goes out.
    m_player->received().clear();
    QPainterPath huge(QPointF(0, 0));
    // With the starting point this makes 4000 points, or 80000 bytes, above the 65507 that a UDP
    // datagram over IPv4 can carry. Neighbouring points differ in x, as QPainterPath drops a line
    // to the point it is already at.
    for (int i = 1; i < 4000; ++i)
        huge.lineTo(i % 180, i / 25);
    m_controller->sendTrack(huge);
    // Serves as a marker: "exit;" being the sole datagram shows that the outline before it sent
    // nothing.
    m_controller->closeWindow();
    QCOMPARE(receivedAfter(1), QByteArrayList({"exit;"}));
}

void TestPlayerController::sendsImagesInline()
{
    auto* image = new QImage(8, 6, QImage::Format_RGB32);
    image->fill(Qt::red);
    m_controller->sendImage(image); // owned and deleted by the controller
    const QByteArray datagram = receivedAfter(1).first();
    const QByteArray prefix(";data:image/jpeg;base64,");
    QVERIFY(datagram.startsWith(prefix));
    QByteArray jpeg = QByteArray::fromBase64(datagram.mid(prefix.size()));
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "JPG");
    // JPG is lossy, so the size is compared and not the pixels.
    QCOMPARE(reader.read().size(), QSize(8, 6));

    // Wider than a JPG may be: the datagram still goes out, with nothing
    // after the prefix.
    m_player->received().clear();
    AppTestSupport::expectMessage(QtWarningMsg, "Maximum supported image dimension is 65500 pixels");
    auto* wide = new QImage(70000, 1, QImage::Format_RGB32);
    wide->fill(Qt::red);
    m_controller->sendImage(wide);
    QCOMPARE(receivedAfter(1), QByteArrayList({prefix}));
}

void TestPlayerController::takenPortIsReported()
{
    // The controller made in init() already listens on the application's port, so this one cannot.
    RemoteMediaObjectWrapper second(nullptr);
    QVERIFY(!second.isListening());
    QVERIFY(!second.listenError().isEmpty());
    second.play(); // goes nowhere, changes the local state alone
    QCOMPARE(second.state(), QMediaPlayer::PlayingState);
}

void TestPlayerController::drivesTheRealPlayer()
{
    m_player.reset(); // the real player takes its port
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString video = dir.filePath(QStringLiteral("session.mp4"));
    QString error;
    QVERIFY2(TestVideo::write(video, &error), qPrintable(error));

    RemoteMediaObjectWrapper& controller = *m_controller;
    QSignalSpy positions(&controller, &RemoteMediaObjectWrapper::positionChanged);
    QSignalSpy closed(&controller, &RemoteMediaObjectWrapper::closeAllVideoWidget);
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    player.start(QStringLiteral(KINEVO_PROGRAM),
                 {QStringLiteral("Video player"), QStringLiteral("overlaid")});
    QVERIFY(player.waitForStarted());
    // A failed check returns from the test early; the guard then still ends the player, which
    // would otherwise hold its port against later runs.
    const auto ended = qScopeGuard([&] {
        player.kill();
        player.waitForFinished();
    });

    // -1 stands for no report yet and fails both range checks below, so a player that stays silent
    // ends in a failed check.
    auto lastPosition = [&] { return positions.isEmpty() ? -1 : positions.last().at(0).toLongLong(); };
    QElapsedTimer clock;
    clock.start();
    // The player binds some time after it starts; what it misses is sent
    // again until it reports.
    while (positions.isEmpty() && clock.elapsed() < 60000) {
        // Each round starts the video over, since setMedia() also stops it. The first report of
        // any value ends the loop; the check after it waits for real progress.
        controller.setNotifyInterval(100);
        controller.setMedia(QUrl::fromLocalFile(video));
        controller.play();
        QTest::qWait(500);
    }
    QTRY_VERIFY_WITH_TIMEOUT(lastPosition() >= 600, 10000);

    controller.setPosition(3000);
    // The window leaves room for a seek landing slightly early and for the video playing on before
    // the next tick.
    QTRY_VERIFY_WITH_TIMEOUT(lastPosition() >= 2900 && lastPosition() <= 3600, 10000);
    controller.pause();
    controller.setCurrentLap("3");
    controller.sendTrack(QPainterPath(QPointF(10, 10)));

    controller.closeWindow();
    QVERIFY(player.waitForFinished(30000));
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), 0);
    // Leaves time for a late "exiting;" to arrive: a player closed by command must not be reported
    // as closed by itself.
    QTest::qWait(100);
    QCOMPARE(closed.size(), 0);
}

ORVANE_QTEST_MAIN(TestPlayerController)
#include "test_player_controller.moc"
