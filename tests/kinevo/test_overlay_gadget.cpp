// The overlay video gadget against a stand-in player on the protocol's ports:
// the texts of the overlay, what a player that starts listening late is sent
// again, and the session's texts, track outline and telemetry through the
// layout manager on a synthetic session, and the difference to a reference
// lap read from the hidden difference plot.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "PlayerPeer.h"
#include "PlotSessions.h"
#include "SyntheticSession.h"

#include "Model/AppSettings.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"
#include "View/VideoWidget/VideoGadgets.h"
#include "View/VideoWidget/VideoWidgetOverlay.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace PlayerProtocol;
using namespace AppTestSupport;

namespace {

// Opens up protected parts of the gadget. Tests can then call the delta output directly and
// inspect the gadget's own drawing, without a layout manager or a loaded session around it.
class Probe : public VideoWidgetOverlay {
public:
    using VideoWidgetOverlay::sendDelta;
    using VideoWidgetOverlay::VideoWidgetOverlay;
    RemoteMediaObjectWrapper* controller() const { return m_player; }
    // The path the gadget holds itself, as distinct from the outline datagram it sends.
    // closingTheSessionForgetsItsTrack() checks the two separately.
    QPainterPath trackPath() const { return m_track->trackPath(); }
};

// Changes the distance unit and writes the other units back as they were read. A gadget built
// afterwards starts with the new unit; one that already exists has to be told through
// updateMeasureUnit(). A failing QVERIFY here leaves just this helper: the test is marked failed,
// but the caller runs on.
void setMiles(bool miles)
{
    AppSettings settings;
    AppSettings::Units units = settings.units();
    units.distance = miles ? AppSettings::miles() : AppSettings::metres();
    QVERIFY(settings.setUnits(units));
}

} // namespace

// The roles of the real program are kept on real ports: the gadget under test is the application
// side, and m_player records what it sends and answers like a player. Each test gets a fresh peer,
// so datagrams recorded in one test do not show up in the next.
class TestOverlayGadget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void texts();
    void feedsTheScene();
    void modeFollowsTheMedia();
    void sessionThroughTheLayouts_data();
    void sessionThroughTheLayouts();
    void closingTheSessionForgetsItsTrack();
    void lapDifference_data();
    void lapDifference();

private:
    // The count is a minimum and not a limit: more datagrams than asked for are returned too, so a
    // comparison with a whole list also catches surplus ones.
    QByteArrayList take(int count = 0);

    std::unique_ptr<PlayerPeer> m_player;
};

void TestOverlayGadget::initTestCase()
{
    // Registers the compiled-in resources explicitly, because a linker may drop their initialiser
    // when they come from a static library.
    Q_INIT_RESOURCE(gmlx_desktop);
    // Registers the alias under its own spelling, since queued signals look up argument types by
    // the name written in the signature.
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<QMediaPlayer::State>();
}

void TestOverlayGadget::init()
{
    // The setting outlives the test that changed it. Without this reset, a row that chose miles
    // would change the unit the next test expects.
    setMiles(false);
    // The peer takes the player's port and sends to the application's, the reverse of the peer in
    // test_player.cpp.
    m_player = std::make_unique<PlayerPeer>(kPlayerPort, kApplicationPort);
    QVERIFY(m_player->bind());
}

void TestOverlayGadget::cleanup()
{
    // Closes the socket, so that the next init() can bind the same port again.
    m_player.reset();
}

QByteArrayList TestOverlayGadget::take(int count)
{
    // QTRY_VERIFY leaves its function with a plain return, which does not compile in a function
    // that returns a list; the lambda takes that return. After a timeout the failure is recorded
    // and take() still returns what has arrived.
    [&] { QTRY_VERIFY(m_player->received().size() >= count); }();
    // Leaves time for datagrams beyond the count, so that they fail an exact comparison here and
    // do not slip into the next take().
    QTest::qWait(20);
    const QByteArrayList datagrams = m_player->received();
    m_player->received().clear();
    return datagrams;
}

void TestOverlayGadget::texts()
{
    struct Row {
        QString text;
        const char* expected;
    };
    // Times are in milliseconds: -1234 is 1 s 234 ms ahead and gives "-01.234", and 95123 is 1 min
    // 35 s 123 ms. Fractions are cut and not rounded, so 250.9 still shows as "00.250".
    const Row rows[] = {
        {OverlayText::gear(-1), "R"},
        {OverlayText::gear(0), "N"},
        {OverlayText::gear(4), "4"},
        {OverlayText::gearboxMode(0), "A"},
        {OverlayText::gearboxMode(3), "A"},
        {OverlayText::gearboxMode(1), "M"},
        {OverlayText::speed(100, false), "100"},
        {OverlayText::speed(100, true), "62"},
        // The overlay's own factor: 208.5 x 0.62 = 129.27 (129.56 mi/h exactly).
        {OverlayText::speed(208.5, true), "129"},
        {OverlayText::delta(-1234), "-01.234"},
        {OverlayText::deltaColor(-1234), "#a1fa6f"},
        {OverlayText::delta(0), "00.000"},
        {OverlayText::deltaColor(0), "#ffffff"},
        {OverlayText::delta(250), "00.250"},
        {OverlayText::deltaColor(250), "#ff6400"},
        // Under a millisecond: the sign and colour still tell ahead from behind.
        {OverlayText::delta(-0.4), "-00.000"},
        {OverlayText::deltaColor(-0.4), "#a1fa6f"},
        {OverlayText::deltaColor(0.4), "#ff6400"},
        {OverlayText::delta(250.9), "00.250"},
        {OverlayText::clock(95123, QStringLiteral("hh.mm:ss.zzz")), "00.01:35.123"},
        {OverlayText::weather(2), "qrc:/images/weather-many-clouds.png#Rain"},
        {OverlayText::weather(3), "qrc:/images/white-cloud-heavy-rain.png#Heavy rain"},
        // No icon and no name, still split by "#".
        {OverlayText::weather(-1), "#"},
        {OverlayText::weather(7), "#"},
    };
    for (const Row& row : rows)
        QCOMPARE(row.text, QString::fromUtf8(row.expected));

    // The digits run year, month, day, hour, minute: 201805121430 is 12/05/2018 at 14:30. Date and
    // time are judged apart, so an impossible month or day empties the date while the time is
    // still read.
    const struct {
        const char* digits;
        const char* date;
        const char* time;
    } sessions[] = {
        {"201805121430", "12/05/2018", "14:30"},
        {"201813401430", "", "14:30"},           // no 13th month
        {"20180512xx30", "12/05/2018", "00:30"}, // a junk field reads 0
        {"", "", "00:00"},
    };
    for (const auto& session : sessions) {
        QString date;
        QString time;
        OverlayText::sessionDateTime(QString::fromLatin1(session.digits), &date, &time);
        QCOMPARE(date, QString::fromLatin1(session.date));
        QCOMPARE(time, QString::fromLatin1(session.time));
    }
}

// Follows one gadget from construction to the player's first report. The steps build on each
// other: the unit, mode and reference time sent early on are the ones expected again at the end.
void TestOverlayGadget::feedsTheScene()
{
    Probe gadget(QStringLiteral("Overlaid Video"), nullptr);
    QVERIFY(gadget.controller());
    QVERIFY(gadget.isHidden());
    QVERIFY(gadget.windowTitle().isEmpty());
    QCOMPARE(take(2), QByteArrayList({"setNotifyInterval;100", "setUnit;Km/h"}));

    // Changing the setting sends nothing by itself; the gadget picks it up and reports it in
    // updateMeasureUnit().
    setMiles(true);
    gadget.updateMeasureUnit();
    gadget.setDisplayTime(95123);
    gadget.sendDelta(-1234);
    // No reference lap is loaded yet, so the display time is followed by a fixed zero, written
    // "00:00.000" where a computed zero difference reads "00.000". The last two datagrams come
    // from sendDelta(), the colour ahead of the text.
    QCOMPARE(take(5), QByteArrayList({"setUnit;MPH", "setLapTime;00.01:35.123", "setDeltaTime;00:00.000",
                                      "setDeltaColor;#a1fa6f", "setDeltaTime;-01.234"}));

    // A reference lap switches the scene to comparing.
    gadget.slotRefLapChanged(3, 95123, 1000);
    gadget.refLapLoaded(true);
    QVERIFY(take(2).endsWith("setMode;compare"));

    // Nine channels are refused with a message and nothing is sent.
    bool boxShown = false;
    // The handler has to be set before the call that opens the box: a modal box runs its own event
    // loop, and the call would not return until somebody closed it.
    onNextModal([&](QWidget* box) {
        boxShown = true;
        box->close();
    });
    // The nine pointers are null, so the refusal has to come from the count, before a channel is
    // looked at.
    gadget.addChannelsToPlot(QVector<WorkspaceChannel*>(9, nullptr).toList());
    QVERIFY(boxShown);

    // The first report of the player brings what it missed; later ones do
    // not.
    m_player->send("tick;0");
    // Which datagrams come back matters here and their order does not, hence the search in the
    // list. The reference time is the 95123 ms handed to slotRefLapChanged() above.
    const QByteArrayList resent = take(3);
    for (const QByteArray& expected :
         {QByteArray("setMode;compare"), QByteArray("setUnit;MPH"), QByteArray("setRefTime;00.01:35.123")})
        QVERIFY2(resent.contains(expected), expected.constData());
    m_player->send("tick;0");
    // take() without a count does not wait for an arrival, so this pause gives an unwanted repeat
    // the time to show up.
    QTest::qWait(100);
    QCOMPARE(take(), QByteArrayList());
}

// Announces a session by hand and checks the order of what follows: the mode has to come after the
// media and has to be sent once.
void TestOverlayGadget::modeFollowsTheMedia()
{
    WorkspaceFolder folder;
    QVERIFY(folder.create());
    // The video shares the folder and the base name run1 with the session path announced below.
    // The session file itself is not written.
    QVERIFY(touch(folder.path(QStringLiteral("Circuit/run1.mp4"))));
    Probe gadget(QStringLiteral("Overlaid Video"), nullptr);
    // Drops the interval and the unit that the constructor sends, as feedsTheScene() shows.
    take(2);
    onNextModal([](QWidget* box) { box->close(); }); // the circuit has no track file
    gadget.archiveStatusUpdate(true, 0, folder.path(QStringLiteral("Circuit/run1.hdf5")));
    // The mode goes out after the delayed media, once the player listens.
    QTRY_VERIFY(m_player->received().contains("setMode;normal"));
    // The polling above looked at the received list without clearing it, so this returns the media
    // datagrams as well as the mode.
    const QByteArrayList datagrams = take();
    int media = -1;
    for (int i = 0; i < datagrams.size(); ++i)
        if (datagrams.at(i).startsWith("setMedia;"))
            media = i;
    QVERIFY2(media >= 0, datagrams.join(' ').constData());
    // indexOf() gives the first match. Being the last datagram as well puts the mode behind any
    // media datagram in the list.
    QCOMPARE(datagrams.indexOf("setMode;normal"), datagrams.size() - 1);
    QCOMPARE(datagrams.count("setMode;normal"), 1);
    folder.destroy();
}

void TestOverlayGadget::sessionThroughTheLayouts_data()
{
    QTest::addColumn<bool>("withTrack");
    QTest::addColumn<bool>("miles");
    QTest::newRow("track, km/h") << true << false;
    QTest::newRow("track, miles") << true << true;
    // The telemetry goes out also without the circuit's track.
    QTest::newRow("no track") << false << false;
}

// Runs the whole way from a session file to the datagrams: the file is written and opened, the
// manager creates the gadget, which sends the session's texts, and a time update then brings the
// telemetry of that moment.
void TestOverlayGadget::sessionThroughTheLayouts()
{
    QFETCH(bool, withTrack);
    QFETCH(bool, miles);
    setMiles(miles);
    WorkspaceFolder folder;
    QVERIFY(folder.create());
    WorkspaceDataModel* model = folder.model();
    const QString session = folder.path(QStringLiteral("Circuit/run1.hdf5"));
    // These options are the source of the texts expected below: 8 laps give "/8", meteo 2 gives
    // the rain icon and its name, and the digits in time give 14:30 and 12/05/2018.
    SyntheticSessionOptions options = shortSessionOptions(8);
    options.vehicleChannels = true;
    options.meteo = 2;
    options.time = "201805121430";
    const SyntheticSession synthetic(options);
    QCOMPARE(synthetic.write(session.toUtf8().constData()), 0);
    if (withTrack)
        QCOMPARE(writeSyntheticTrackFile(synthetic, session.toUtf8().constData()), 0);
    const QString wks = folder.path(QStringLiteral("1.wks"));
    QVERIFY(model->buildWorkspace(wks, session));
    QCOMPARE(model->openWorkspace(wks), 0);

    // The manager creates gadgets by name, so the factories have to be registered before
    // newGadget(). The video ones are removed again at the end, and the next data row registers
    // them anew.
    registerVideoGadgets();
    registerPlotGadgets();
    {
        // The inner scope ends the manager before the factories are unregistered and the folder
        // with the open session is removed.
        LayoutManager manager(model, nullptr);
        QCOMPARE(model->openArchive(session, folder.derivedFolder(), 0, true), 0);
        bool boxShown = false;
        // Without the track file, creating the gadget raises a message, so the handler is set
        // beforehand. With a track no handler is set, and boxShown has to stay false.
        if (!withTrack)
            onNextModal([&](QWidget* box) {
                boxShown = true;
                box->close();
            });
        auto* gadget = dynamic_cast<VideoWidgetOverlay*>(
            manager.newGadget(QStringLiteral("VideoWidgetOverlay"), QStringLiteral("Overlaid Video"), true));
        QVERIFY(gadget);
        QCOMPARE(manager.getVideoWidget(), gadget);
        QCOMPARE(boxShown, !withTrack);

        // The outline is the one datagram more that a session with a track brings.
        const QByteArrayList datagrams = take(withTrack ? 11 : 10);
        const QByteArrayList session_texts = {"setCurrentLap;1",
                                              miles ? "setUnit;MPH" : "setUnit;Km/h",
                                              "setDriver;Test Driver",
                                              "setTime;14:30",
                                              "setDate;12/05/2018",
                                              "setCircuit;Circuit",
                                              "setWeather;qrc:/images/weather-many-clouds.png#Rain",
                                              "setTotalLap;/8"};
        for (const QByteArray& text : session_texts)
            QVERIFY2(datagrams.contains(text), text.constData());
        // The outline follows the loaded track.
        int outline = -1;
        for (int i = 0; i < datagrams.size(); ++i)
            if (datagrams.at(i).startsWith('#'))
                outline = i;
        // An outline has to be there exactly when the track file was written; -1 means that no
        // datagram began with the marker.
        QCOMPARE(outline >= 0, withTrack);
        if (withTrack)
            QVERIFY(outline > datagrams.indexOf("setWeather;qrc:/images/weather-many-clouds.png#Rain"));

        const double at = 5000;
        const SyntheticSample sample = synthetic.sampleAt(at);
        manager.updateTime(at);
        const QByteArrayList telemetry = take(4);
        // Passing the value through float gives the expected text the rounding of a
        // single-precision channel. Otherwise a speed close to a whole number could print as its
        // neighbour.
        const double speed = double(float(sample.speedKmh));
        const QByteArrayList expected = {
            "sendRPM;" + QByteArray::number(int(float(sample.engineRpm))),
            "setGearMode;M", // the session's manual mode 1
            "setGear;" + QByteArray::number(sample.gear),
            "setSpeed;" + OverlayText::speed(speed, miles).toUtf8(),
        };
        // The first four datagrams are compared in order; the position, when there is one, comes
        // among the later ones.
        QCOMPARE(telemetry.mid(0, 4), expected);

        // The car's place on the track canvas, also after the empty
        // reference slot was reported closed; none without the track.
        QList<QPair<int, int>> positions;
        for (const QByteArray& datagram : telemetry) {
            const Command command = splitCommand(datagram);
            if (command.word != Word::currentPosition)
                continue;
            // Checked before the parsing, because value() needs a position that could be read, and
            // a text without "#" is none.
            QVERIFY2(command.argument.count(QLatin1Char('#')) == 1, datagram.constData());
            const std::pair<int, int> point = parsePosition(command.argument).value();
            positions.append({point.first, point.second});
        }
        QCOMPARE(positions.size(), withTrack ? 1 : 0);
        for (const QPair<int, int>& point : qAsConst(positions))
            for (int coordinate : {point.first, point.second})
                QVERIFY(coordinate >= 0 && coordinate <= VideoWidgetOverlay::kTrackSize);
        flushDeferred();
    }
    GadgetPlugins::unregisterFactory(QStringLiteral("VideoWidget"));
    GadgetPlugins::unregisterFactory(QStringLiteral("VideoWidgetOverlay"));
    folder.destroy();
}

// The session file is not written, just its track file; the opening and the closing are announced
// to the gadget by hand.
void TestOverlayGadget::closingTheSessionForgetsItsTrack()
{
    WorkspaceFolder folder;
    QVERIFY(folder.create());
    const QString session = folder.path(QStringLiteral("Circuit/run1.hdf5"));
    QCOMPARE(writeSyntheticTrackFile(SyntheticSession(shortSessionOptions(3)), session.toUtf8().constData()),
             0);
    Probe gadget(QStringLiteral("Overlaid Video"), nullptr);
    take(2);
    const auto outlines = [](const QByteArrayList& datagrams) {
        return std::count_if(datagrams.cbegin(), datagrams.cend(),
                             [](const QByteArray& datagram) { return datagram.startsWith('#'); });
    };
    gadget.archiveStatusUpdate(true, 0, session);
    QCOMPARE(outlines(take(6)), 1);
    // A move-to and at least one line-to: the path really draws something before the closing has
    // to empty it.
    QVERIFY(gadget.trackPath().elementCount() >= 2);

    // The drawing stays empty and the closed circuit's outline is not sent
    // again: a later session without a track file would put its car on it.
    gadget.archiveStatusUpdate(false, 0, QString());
    QCOMPARE(outlines(take(5)), 0);
    QCOMPARE(gadget.trackPath().elementCount(), 0);
    folder.destroy();
}

void TestOverlayGadget::lapDifference_data()
{
    QTest::addColumn<int>("referenceLap");
    // The same lap in slot 1: no difference anywhere.
    QTest::newRow("same lap") << 1;
    // Lap 0 as reference, of another length: the difference read from the
    // hidden plot's curve at the current lap's distance.
    QTest::newRow("earlier lap") << 0;
}

// Loads one session into both slots, picks lap 1 as the current lap and the row's lap as
// reference, and compares the difference sent at several lap times with one computed from the
// synthetic session.
void TestOverlayGadget::lapDifference()
{
    QFETCH(int, referenceLap);
    WorkspaceFolder folder;
    QVERIFY(folder.create());
    // Laps of different lengths whose triggers fall on the 5 Hz samples the
    // delta plot starts its laps at.
    SyntheticSessionOptions options = shortSessionOptions(3);
    options.lapSpreadSeconds = 4.0;
    options.vehicleChannels = true;
    const SyntheticSession synthetic(options);
    QVERIFY(openSessionInBothSlots(folder, options));
    const QByteArray archive = folder.path(QStringLiteral("Circuit/run1.hdf5")).toUtf8();
    // Written before the gadget is created, which would otherwise raise the message about the
    // missing track, and no handler is set for it here.
    QCOMPARE(writeSyntheticTrackFile(synthetic, archive.constData()), 0);

    registerVideoGadgets();
    registerPlotGadgets();
    {
        LayoutManager manager(folder.model(), nullptr);
        auto* gadget = dynamic_cast<VideoWidgetOverlay*>(
            manager.newGadget(QStringLiteral("VideoWidgetOverlay"), QStringLiteral("Overlaid Video"), true));
        QVERIFY(gadget);
        const QString group = QStringLiteral("/::SECTION_DATA::Orvane");
        // Limits a slot to one lap, from its own trigger to that of the next lap. Slot 0 holds the
        // current lap and slot 1 the reference.
        const auto selectLap = [&](int lap, int slot) {
            manager.setFilterRange("LAP_TRIGGER", QString::number(lap), "LAP_TRIGGER",
                                   QString::number(lap + 1), synthetic.lapTriggerMs(lap),
                                   synthetic.lapTriggerMs(lap + 1), slot, group);
        };
        selectLap(1, 0);
        selectLap(referenceLap, 1);
        gadget->refLapLoaded(true);
        // Drops what the lap selection has sent, so that the loop below starts from an empty list.
        take();

        // The reference's lap time at the distance the current lap has
        // driven after lapTimeMs, against lapTimeMs.
        const double begin = synthetic.lapTriggerMs(1);
        const double referenceBegin = synthetic.lapTriggerMs(referenceLap);
        // If the current lap needs 7000 ms to a point that the reference reached after 6800 ms,
        // the result is +200: positive means behind. Distances run on over the session, so each
        // lap's start is subtracted, and the metres driven are then added to the reference's own
        // start.
        const auto expectedDelta = [&](int lapTimeMs) {
            const double driven =
                synthetic.sampleAt(begin + lapTimeMs).distanceMm - synthetic.sampleAt(begin).distanceMm;
            const double reference =
                synthetic.timeAtDistanceMs(synthetic.sampleAt(referenceBegin).distanceMm + driven);
            return lapTimeMs - (reference - referenceBegin);
        };
        bool differs = false;
        for (int lapTimeMs : {2000, 7000, 10000, 15000}) {
            gadget->setDisplayTime(lapTimeMs);
            QString color;
            QString text;
            for (const QByteArray& datagram : take(4)) {
                const Command command = splitCommand(datagram);
                if (command.word == Word::setDeltaColor)
                    color = command.argument;
                else if (command.word == Word::setDeltaTime)
                    text = command.argument;
            }
            // Six characters for "00.250", seven with a minus. The fixed zero "00:00.000" has
            // nine, so this also fails when the gadget does not take the reference into account.
            QVERIFY2(text.size() == 6 || (text.size() == 7 && text.startsWith('-')), qPrintable(text));
            // The sign is read from the text, because the seconds of "-00.250" convert to a plain
            // 0 and would lose it. "-01.234" becomes -(1 * 1000 + 234) = -1234.
            const int sign = text.startsWith('-') ? -1 : 1;
            const QStringList parts = text.mid(sign < 0 ? 1 : 0).split('.');
            QCOMPARE(parts.size(), 2);
            const int delta = sign * (parts.at(0).toInt() * 1000 + parts.at(1).toInt());
            QCOMPARE(color, OverlayText::deltaColor(delta));
            const double expected = referenceLap == 1 ? 0.0 : expectedDelta(lapTimeMs);
            // The plot's curve is made of samples, so the difference has to agree within 50 ms and
            // not exactly.
            QVERIFY2(
                std::abs(delta - expected) <= 50.0,
                qPrintable(QStringLiteral("%1 ms: %2 against %3").arg(lapTimeMs).arg(text).arg(expected)));
            differs = differs || delta != 0;
        }
        // Closes the gap the tolerance leaves: the same lap has to give exactly 0 at the four
        // times, and the other lap has to differ at least once.
        QCOMPARE(differs, referenceLap != 1);
        flushDeferred();
    }
    GadgetPlugins::unregisterFactory(QStringLiteral("VideoWidget"));
    GadgetPlugins::unregisterFactory(QStringLiteral("VideoWidgetOverlay"));
    folder.destroy();
}

// The class with Q_OBJECT is declared in this source file, so its generated meta-object code has
// to be included below it.
ORVANE_QTEST_MAIN(TestOverlayGadget)
#include "test_overlay_gadget.moc"
