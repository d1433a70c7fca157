// The video gadget against a stand-in player on the protocol's ports: the
// player's reports moving the time, seeks from the time line, the delayed
// loading of the session video, a taken port, and the coupling through the
// layout manager on a synthetic session.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "PlayerPeer.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"
#include "View/VideoWidget/VideoGadgets.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace PlayerProtocol;
using namespace AppTestSupport;

namespace {

// The gadget with its protected slots and state in reach.
class Probe : public VideoWidget {
public:
    using VideoWidget::setFilterRange;
    using VideoWidget::setVisualRange;
    using VideoWidget::VideoWidget;
    qint64 time() const { return m_videoTime; }
    RemoteMediaObjectWrapper* controller() const { return m_player; }
};

QList<double> firstArguments(const QSignalSpy& spy)
{
    QList<double> values;
    for (const QList<QVariant>& arguments : spy)
        values.append(arguments.at(0).toDouble());
    return values;
}

} // namespace

class TestVideoGadget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void followsThePlayer_data();
    void followsThePlayer();
    void rangeEndsOnTheLayoutsTimeLine_data();
    void rangeEndsOnTheLayoutsTimeLine();
    void seeksToTimes_data();
    void seeksToTimes();
    void transportSeeksLessTheOffset_data();
    void transportSeeksLessTheOffset();
    void timeAndRangeBegin();
    void loadsTheVideoWithoutBlocking();
    void closingTheSessionCancelsTheLoad();
    void takenPortStartsNoPlayer();
    void layoutsFollowThePlayer();
    void pluginsRelayTheGadgetsDeletion();
    void connectsBySignature();

private:
    // The datagrams the stand-in player received since the last call, once
    // at least `count` arrived.
    QByteArrayList take(int count = 0);
    // Sends one report and lets the gadget handle it.
    void report(Probe* gadget, qlonglong position);

    std::unique_ptr<PlayerPeer> m_player;
};

void TestVideoGadget::initTestCase()
{
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<QMediaPlayer::State>();
}

void TestVideoGadget::init()
{
    m_player = std::make_unique<PlayerPeer>(kPlayerPort, kApplicationPort);
    QVERIFY(m_player->bind());
}

void TestVideoGadget::cleanup()
{
    m_player.reset();
}

QByteArrayList TestVideoGadget::take(int count)
{
    [&] { QTRY_VERIFY(m_player->received().size() >= count); }();
    QTest::qWait(20);
    const QByteArrayList datagrams = m_player->received();
    m_player->received().clear();
    return datagrams;
}

void TestVideoGadget::report(Probe* gadget, qlonglong position)
{
    QSignalSpy reported(gadget->controller(), &RemoteMediaObjectWrapper::positionChanged);
    m_player->send(commandDatagram(Word::tick, QString::number(position)));
    QTRY_COMPARE(reported.size(), 1);
    QCoreApplication::sendPostedEvents(); // the queued hand-over to the gadget
}

void TestVideoGadget::followsThePlayer_data()
{
    QTest::addColumn<uint>("begin");
    QTest::addColumn<qlonglong>("offset");
    QTest::addColumn<bool>("timeKnown");
    QTest::addColumn<QList<qlonglong>>("reports");
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<QList<double>>("stops");
    QTest::addColumn<QByteArrayList>("seeks");
    using L = QList<qlonglong>;
    using T = QList<double>;
    QTest::newRow("inside") << 1000u << 0LL << true << L{5000} << T{5000} << T{} << QByteArrayList{};
    QTest::newRow("offset") << 1000u << 2000LL << true << L{5000} << T{7000} << T{} << QByteArrayList{};
    QTest::newRow("before the range")
        << 1000u << 0LL << true << L{500} << T{1000} << T{} << QByteArrayList{"setPosition;1000"};
    // The seek takes the offset off like every other seek.
    QTest::newRow("before the range, offset")
        << 3000u << 2000LL << true << L{500} << T{3000} << T{} << QByteArrayList{"setPosition;1000"};
    // Once there the video plays on: its next position is inside the range.
    QTest::newRow("before the range, offset, then on")
        << 3000u << 2000LL << true << L{500, 1100} << T{3000, 3100} << T{}
        << QByteArrayList{"setPosition;1000"};
    QTest::newRow("first overrun passes")
        << 1000u << 2000LL << true << L{9500, 9600} << T{} << T{1000} << QByteArrayList{};
    // Stopping returns the player to the range's begin.
    QTest::newRow("negative is past the end")
        << 1000u << 0LL << true << L{-5, -5} << T{} << T{1000} << QByteArrayList{"setPosition;1000"};
    QTest::newRow("zero before any state") << 1000u << 0LL << true << L{0} << T{} << T{} << QByteArrayList{};
    QTest::newRow("time not known yet")
        << 1000u << 0LL << false << L{500, 5000} << T{} << T{} << QByteArrayList{};
}

void TestVideoGadget::followsThePlayer()
{
    QFETCH(uint, begin);
    QFETCH(qlonglong, offset);
    QFETCH(bool, timeKnown);
    QFETCH(QList<qlonglong>, reports);
    QFETCH(QList<double>, times);
    QFETCH(QList<double>, stops);
    QFETCH(QByteArrayList, seeks);
    Probe gadget(QStringLiteral("Session Video"));
    QVERIFY(gadget.controller());
    QCOMPARE(take(1), QByteArrayList({"setNotifyInterval;100"}));
    gadget.setVisualRange(begin, 9000, 0);
    gadget.setOffset(offset);
    if (timeKnown)
        gadget.SetCurrentTime(begin + 1);
    QSignalSpy moved(&gadget, &VideoWidget::goToTime);
    QSignalSpy stopped(&gadget, &VideoWidget::stopPlaybackAtTime);
    for (qlonglong position : reports)
        report(&gadget, position);
    QCOMPARE(firstArguments(moved), times);
    QCOMPARE(firstArguments(stopped), stops);
    QCOMPARE(take(), seeks);
}

// Both ends of the visible range [1000, 9000] are layout times: the cursor
// follows the player up to the end, the first report past it passes and the
// next stops, whatever the offset.
void TestVideoGadget::rangeEndsOnTheLayoutsTimeLine_data()
{
    QTest::addColumn<qlonglong>("offset");
    QTest::newRow("no offset") << 0LL;
    QTest::newRow("video starts late") << 2000LL;
    QTest::newRow("video starts early") << -2000LL;
}

void TestVideoGadget::rangeEndsOnTheLayoutsTimeLine()
{
    QFETCH(qlonglong, offset);
    Probe gadget(QStringLiteral("Session Video"));
    take(1);
    gadget.setVisualRange(1000, 9000, 0);
    gadget.setOffset(offset);
    gadget.SetCurrentTime(1001);
    QSignalSpy moved(&gadget, &VideoWidget::goToTime);
    QSignalSpy stopped(&gadget, &VideoWidget::stopPlaybackAtTime);
    for (qlonglong layoutTime : {8500LL, 9000LL, 9001LL})
        report(&gadget, layoutTime - offset);
    QCOMPARE(firstArguments(moved), QList<double>({8500, 9000}));
    QCOMPARE(stopped.size(), 0);
    report(&gadget, 9002 - offset);
    QCOMPARE(firstArguments(stopped), QList<double>({1000}));
}

void TestVideoGadget::seeksToTimes_data()
{
    QTest::addColumn<uint>("begin");
    QTest::addColumn<qlonglong>("offset");
    QTest::addColumn<QList<double>>("times");
    QTest::addColumn<QByteArrayList>("seeks");
    QTest::newRow("within 100 ms of the last seek") << 0u << 0LL << QList<double>{5000, 5080, 5100, 5101}
                                                    << QByteArrayList{"setPosition;5000", "setPosition;5101"};
    QTest::newRow("offset taken off")
        << 0u << 2000LL << QList<double>{7000.9} << QByteArrayList{"setPosition;5000"};
    QTest::newRow("outside the range") << 1000u << 0LL << QList<double>{500, 20000} << QByteArrayList{};
    QTest::newRow("negative") << 0u << 0LL << QList<double>{-1000} << QByteArrayList{};
    // The clicked time is a layout time: it is judged against the range
    // [1000, 9000], bounds included, and the player goes to the time less the
    // offset. A time before the video's start seeks nowhere.
    const QList<double> clicks{500, 1000, 2500, 9000, 10500};
    QTest::newRow("range, no offset")
        << 1000u << 0LL << clicks
        << QByteArrayList{"setPosition;1000", "setPosition;2500", "setPosition;9000"};
    QTest::newRow("range, video starts late")
        << 1000u << 2000LL << clicks << QByteArrayList{"setPosition;500", "setPosition;7000"};
    QTest::newRow("range, video starts early")
        << 1000u << -2000LL << clicks
        << QByteArrayList{"setPosition;3000", "setPosition;4500", "setPosition;11000"};
}

void TestVideoGadget::seeksToTimes()
{
    QFETCH(uint, begin);
    QFETCH(qlonglong, offset);
    QFETCH(QList<double>, times);
    QFETCH(QByteArrayList, seeks);
    Probe gadget(QStringLiteral("Session Video"));
    take(1);
    gadget.setVisualRange(begin, 9000, 0);
    gadget.setOffset(offset);
    for (double time : times)
        gadget.onSyncVideoWidget(time);
    QCOMPARE(take(), seeks);
    if (times.last() >= 0) // the time is taken also without a seek
        QCOMPARE(gadget.time(), qint64(times.last()));
}

// Play and the loading of the video put the player at the gadget's time less
// the offset, never before the video's start; the start while no time is
// known.
void TestVideoGadget::transportSeeksLessTheOffset_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<qlonglong>("offset");
    QTest::addColumn<double>("time");             // -1: none given
    QTest::addColumn<QByteArrayList>("commands"); // "setMedia" stands for its datagram
    QTest::newRow("play, video starts late")
        << "play" << 1000LL << 3000.0 << QByteArrayList{"setPosition;2000", "play;"};
    QTest::newRow("play, video starts early")
        << "play" << -1000LL << 3000.0 << QByteArrayList{"setPosition;4000", "play;"};
    QTest::newRow("play, time before the video's start")
        << "play" << 1000LL << 500.0 << QByteArrayList{"setPosition;0", "play;"};
    QTest::newRow("play, no time yet")
        << "play" << -2000LL << -1.0 << QByteArrayList{"setPosition;0", "play;"};
    QTest::newRow("load, video starts late")
        << "load" << 1000LL << 4000.0
        << QByteArrayList{"setMedia",      "setPosition;3000", "pause;", "stop;",
                          "setPosition;0", "setPosition;3000", "pause;"};
}

void TestVideoGadget::transportSeeksLessTheOffset()
{
    QFETCH(QString, action);
    QFETCH(qlonglong, offset);
    QFETCH(double, time);
    QFETCH(QByteArrayList, commands);
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("run1.mp4"));
    QVERIFY(touch(video));
    Probe gadget(QStringLiteral("Session Video"));
    take(1);
    gadget.setOffset(offset);
    gadget.SetCurrentTime(time);
    if (action == QLatin1String("play"))
        gadget.start();
    else
        gadget.archiveStatusUpdate(true, 0, dir.filePath(QStringLiteral("run1.hdf5")));
    for (QByteArray& command : commands)
        if (command == "setMedia")
            command += ";" + mediaArgument(video).toUtf8();
    QCOMPARE(take(commands.size()), commands);
}

void TestVideoGadget::timeAndRangeBegin()
{
    Probe gadget(QStringLiteral("Session Video"));
    take(1);
    QCOMPARE(gadget.time(), -1);
    gadget.SetCurrentTime(-1);
    QCOMPARE(gadget.time(), -1);
    gadget.SetCurrentTime(1234.9);
    QCOMPARE(gadget.time(), 1234);

    // Only the visible range's begin seeks the player.
    gadget.setFilterRange(3000, 9000, 0);
    gadget.updateTime(3001);
    QCOMPARE(take(), QByteArrayList());
    gadget.updateTime(3000);
    QCOMPARE(take(1), QByteArrayList({"setPosition;3000"}));

    // A gadget without a name has no player and ignores every command.
    Probe bare;
    QVERIFY(!bare.controller());
    bare.start();
    bare.onSyncVideoWidget(5000);
    bare.loadFile(QStringLiteral("/nowhere.mp4"));
    QTest::qWait(50);
    QCOMPARE(take(), QByteArrayList());
}

void TestVideoGadget::loadsTheVideoWithoutBlocking()
{
    QTemporaryDir dir;
    // Named after the archive's file name up to its first dot.
    const QString archive = dir.filePath(QStringLiteral("Ring;2018/run1.part.hdf5"));
    const QString video = dir.filePath(QStringLiteral("Ring;2018/run1.mp4"));
    QVERIFY(touch(video));
    Probe gadget(QStringLiteral("Session Video"));
    take(1);
    gadget.SetCurrentTime(4000);

    QElapsedTimer clock;
    clock.start();
    bool responsive = false;
    QTimer::singleShot(100, this, [&] { responsive = m_player->received().isEmpty(); });
    gadget.archiveStatusUpdate(true, 0, archive);
    QVERIFY(clock.elapsed() < VideoWidget::kLoadDelayMs);
    const QByteArrayList datagrams = take(7);
    QVERIFY(clock.elapsed() >= VideoWidget::kLoadDelayMs);
    QVERIFY(responsive);
    QCOMPARE(datagrams, QByteArrayList({"setMedia;" + mediaArgument(video).toUtf8(), "setPosition;4000",
                                        "pause;", "stop;", "setPosition;0", "setPosition;4000", "pause;"}));
    QCOMPARE(gadget.controller()->state(), QMediaPlayer::PausedState);

    // Another slot's archive, or one without its video, loads nothing.
    gadget.archiveStatusUpdate(true, 1, archive);
    gadget.archiveStatusUpdate(true, 0, dir.filePath(QStringLiteral("Ring;2018/run2.hdf5")));
    QTest::qWait(VideoWidget::kLoadDelayMs + 200);
    QCOMPARE(take(), QByteArrayList());
}

void TestVideoGadget::closingTheSessionCancelsTheLoad()
{
    QTemporaryDir dir;
    QVERIFY(touch(dir.filePath(QStringLiteral("run1.mp4"))));
    Probe gadget(QStringLiteral("Session Video"));
    take(1);
    gadget.SetCurrentTime(0);
    gadget.archiveStatusUpdate(true, 0, dir.filePath(QStringLiteral("run1.hdf5")));
    gadget.archiveStatusUpdate(false, 0, QString());
    QCOMPARE(take(3), QByteArrayList({"setPosition;0", "pause;", "stop;"}));
    QTest::qWait(VideoWidget::kLoadDelayMs + 200);
    QCOMPARE(take(), QByteArrayList());
}

void TestVideoGadget::takenPortStartsNoPlayer()
{
    PlayerPeer holder; // holds the application's port
    QVERIFY(holder.bind());
    bool boxShown = false;
    onNextModal([&](QWidget* box) {
        boxShown = true;
        box->close();
    });
    QPointer<Probe> gadget = new Probe(QStringLiteral("Session Video"));
    QVERIFY(boxShown);
    QVERIFY(!gadget->controller());
    gadget->start();
    gadget->onSyncVideoWidget(5000);
    QTest::qWait(50);
    QCOMPARE(take(), QByteArrayList());
    // Without a player the gadget closes, leaving its place to another.
    QTRY_VERIFY(gadget.isNull());
}

void TestVideoGadget::layoutsFollowThePlayer()
{
    WorkspaceFolder folder;
    QVERIFY(folder.create());
    WorkspaceDataModel* model = folder.model();
    const QString session = folder.path(QStringLiteral("Circuit/run1.hdf5"));
    QCOMPARE(writeSession(session, shortSessionOptions(2)), 0);
    QVERIFY(touch(folder.path(QStringLiteral("Circuit/run1.mp4"))));
    const QString wks = folder.path(QStringLiteral("1.wks"));
    QVERIFY(model->buildWorkspace(wks, session));
    QCOMPARE(model->openWorkspace(wks), 0);

    registerVideoGadgets();
    {
        LayoutManager manager(model, nullptr);
        QCOMPARE(model->openArchive(session, folder.derivedFolder(), 0, true), 0);
        auto* gadget = dynamic_cast<VideoWidget*>(
            manager.newGadget(QStringLiteral("VideoWidget"), QStringLiteral("Session Video"), true));
        QVERIFY(gadget);
        QCOMPARE(manager.getVideoWidget(), gadget);
        QVERIFY(gadget->isHidden());
        QCOMPARE(gadget->windowTitle(), QStringLiteral("Session Video"));
        QVERIFY(take(1).contains("setNotifyInterval;100"));
        // The open session's video is loaded.
        QVERIFY(take(7).first().startsWith("setMedia;file://"));

        manager.setVisualRange(1000, 9000, 0);
        gadget->setOffset(2000);
        QSignalSpy layoutTimes(&manager, &LayoutManager::goToTime);
        m_player->send("tick;5000");
        QTRY_VERIFY(layoutTimes.size() > 0);
        QCOMPARE(layoutTimes.last().at(0).toDouble(), 7000.0);
        QCOMPARE(manager.getPlaybackControl()->currentTime(), 7000.0);

        // Play goes to the player; the first overrun passes, the next stops.
        // With the offset, 7500 is already past the end (layout time 9500).
        manager.startPlayback();
        QVERIFY(take(2).endsWith("play;"));
        QSignalSpy stopped(gadget, &VideoWidget::stopPlaybackAtTime);
        layoutTimes.clear();
        m_player->send("tick;7500");
        m_player->send("tick;7600");
        QTRY_COMPARE(stopped.size(), 1);
        QVERIFY(!layoutTimes.contains(QVariantList{9500.0}));
        QCOMPARE(stopped.at(0).at(0).toDouble(), 1000.0);
        QCOMPARE(manager.getPlaybackControl()->getPlaybackStatus(), 0);

        // The player's window closed by the user closes the gadget; its
        // destructor tells the player to end.
        QPointer<VideoWidget> closing(gadget);
        take();
        m_player->send("exiting;");
        QTRY_VERIFY(closing.isNull());
        QVERIFY(take(1).contains("exit;"));
        QCOMPARE(manager.getVideoWidget(), nullptr);
        flushDeferred();
    }
    GadgetPlugins::unregisterFactory(QStringLiteral("VideoWidget"));
    folder.destroy();
}

// Both video plug-ins answer a deletion reported to their slot by name, as a
// connection by signature reaches it, with their deletion signal.
void TestVideoGadget::pluginsRelayTheGadgetsDeletion()
{
    qRegisterMetaType<VideoWidget*>();
    VideoPlugin plain(nullptr);
    VideoOverlayPlugin overlaid(nullptr, nullptr);
    for (QObject* plugin : {static_cast<QObject*>(&plain), static_cast<QObject*>(&overlaid)}) {
        const QByteArray kind = plugin->metaObject()->className();
        QSignalSpy relayed(plugin, SIGNAL(signalVideoWidgetDeletion(VideoWidget*)));
        QVERIFY2(QMetaObject::invokeMethod(plugin, "onVideoWidgetDeletion", Qt::DirectConnection,
                                           Q_ARG(VideoWidget*, nullptr)),
                 kind.constData());
        QCOMPARE(relayed.size(), 1);
    }
}

// The video gadget, both plug-ins, the layout manager and the playback bar
// are connected by the signatures their wiring names.
void TestVideoGadget::connectsBySignature()
{
    qRegisterMetaType<VideoWidget*>();
    WorkspaceFolder folder;
    QVERIFY(folder.create());
    {
        LayoutManager manager(folder.model(), nullptr);
        PlaybackControl* bar = manager.getPlaybackControl();
        VideoWidget gadget;
        VideoPlugin plain(nullptr);
        VideoOverlayPlugin overlaid(nullptr, nullptr);
        for (QObject* plugin : {static_cast<QObject*>(&plain), static_cast<QObject*>(&overlaid)}) {
            const struct {
                QObject* sender;
                const char* signal;
                QObject* receiver;
                const char* method;
            } connections[] = {
                {plugin, SIGNAL(signalVideoWidgetCreation(VideoWidget*)), &manager,
                 SLOT(onVideoWidgetCreation(VideoWidget*))},
                {plugin, SIGNAL(signalVideoWidgetDeletion(VideoWidget*)), &manager,
                 SLOT(onVideoWidgetDeletion(VideoWidget*))},
                {plugin, SIGNAL(signalVideoWidgetCreation(VideoWidget*)), bar,
                 SLOT(showOfftimeView(VideoWidget*))},
                {plugin, SIGNAL(signalVideoWidgetDeletion(VideoWidget*)), bar,
                 SLOT(dismissOfftimeView(VideoWidget*))},
                {&gadget, SIGNAL(signalDeletion(VideoWidget*)), plugin,
                 SIGNAL(signalVideoWidgetDeletion(VideoWidget*))},
                {&gadget, SIGNAL(signalDeletion(VideoWidget*)), plugin,
                 SLOT(onVideoWidgetDeletion(VideoWidget*))},
            };
            for (const auto& c : connections)
                QVERIFY2(QObject::connect(c.sender, c.signal, c.receiver, c.method),
                         QByteArray(c.signal + 1) + " to " + (c.method + 1));
        }
        QVERIFY(manager.metaObject()->indexOfSlot("setupVideoWidget(VideoWidget*)") >= 0);
    }
    folder.destroy();
}

ORVANE_QTEST_MAIN(TestVideoGadget)
#include "test_video_gadget.moc"
