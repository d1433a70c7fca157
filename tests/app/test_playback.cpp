// Playback: the timer's own clock, the bar's time display, lap list, clamp
// and states, the layout manager's playback slots and reference-mode mappings
// over a synthetic session, and the hand-over of the clock to a video gadget.
#include "AppTestSupport.h"
#include "TestGadgets.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/GadgetPluginSignals.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/Layouts/PlaybackArea.h"
#include "View/Playback/PlaybackControl.h"
#include "View/Playback/PlaybackTimer.h"
#include "View/Sessions/MetadataViewer.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace AppTestSupport;

namespace {
// Two laps: 10 s to 30 s and 30 s to 50 s.
const std::vector<unsigned int> kTriggers = {10000, 30000, 50000};

// A fake video gadget: records what the layouts command and lets the test
// play the player's part (its position as goToTime, its stop at the range
// end). It starts no player.
class FakeVideoWidget : public VideoWidget {
    Q_OBJECT

public:
    FakeVideoWidget(const QString& name, QWidget* parent) : VideoWidget(parent) { setWindowTitle(name); }

    QStringList getDefaultChannelPaths() const override { return {}; }

    // The counters start at 0, while the recorded values below start at -1, so a test can tell
    // "never sent" from a value of 0 that did arrive.
    int starts = 0;
    int stops = 0;
    int resets = 0;
    double storedTime = -1;
    // Kept as a list, not as the last value, so a test can check the order of the seeks and that
    // none arrives twice.
    QList<double> seeks;
    qlonglong offset = -1;
    int displayTime = -1;
    int lap = -1;
    int source = -1;
    bool refLoaded = false;
    QList<int> refLap;

public slots:
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void reset(double) override { ++resets; }
    // Stored apart from the position that updateTime() writes, so a test can see exactly which
    // time was handed over when the gadget was created.
    void SetCurrentTime(double time) override { storedTime = time; }
    void onSyncVideoWidget(double time) override { seeks.append(time); }
    void setOffset(qlonglong value) override { offset = value; }
    void setDisplayTime(int lapTimeMs) override { displayTime = lapTimeMs; }
    void setLap(int lapNumber) override { lap = lapNumber; }
    void refLapLoaded(bool loaded) override { refLoaded = loaded; }
    void slotRefLapChanged(int lapNumber, int lapTimeMs, int lapStartMs) override
    {
        refLap = {lapNumber, lapTimeMs, lapStartMs};
    }
    void selectSourceArchive(int archiveIndex) override { source = archiveIndex; }
    void addChannelsToPlot(const QList<WorkspaceChannel*>&) override {}
    void updateTime(double time, bool) override { m_currentTime = time; }
    // Declaring the two-argument override hides the base class's overloads of the same name, so
    // the one-argument form is spelled out here as well.
    void updateTime(double time) { m_currentTime = time; }
    void setFilterRange(uint32_t, uint32_t, int) override {}
    void setVisualRange(uint32_t, uint32_t, int) override {}

protected:
    void arrangeWidgets() override {}
    void unloadVisualizedData() override {}
};

// A plug-in of a gadget kind given by its name, class name and gadget maker.
class KindPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    using Maker = std::function<QWidget*(const QString& name, QWidget* parent)>;
    // The maker is taken by value and moved into place. It may be null only if a subclass
    // overrides createGadget(), because calling an empty std::function throws.
    KindPlugin(QObject* parent, const QString& name, const QString& className, Maker maker)
        : QObject(parent), m_name(name), m_className(className), m_maker(std::move(maker))
    {
    }
    QString name() const override { return m_name; }
    QString className() const override { return m_className; }
    QIcon icon() const override { return QIcon(); }
    QString toolTip() const override { return QString(); }
    QWidget* createGadget(const QString& name, QWidget* parent) override { return m_maker(name, parent); }

private:
    QString m_name;
    QString m_className;
    Maker m_maker;
};

// The video kind's plug-in: it reports the gadgets it makes, as the
// program's video plug-ins do.
class VideoKindPlugin : public KindPlugin {
    Q_OBJECT

public:
    // Passes no maker, since createGadget() is overridden below and m_maker is never called.
    explicit VideoKindPlugin(QObject* parent)
        : KindPlugin(parent, QStringLiteral("Video player"), QStringLiteral("VideoWidget"), nullptr)
    {
        // Connected in the constructor, so the listeners are in place before createGadget() can
        // emit its first creation signal.
        GadgetPluginSignals::connectVideoGadgets(this, &VideoKindPlugin::signalVideoWidgetCreation,
                                                 &VideoKindPlugin::signalVideoWidgetDeletion);
    }
    QWidget* createGadget(const QString& name, QWidget* parent) override
    {
        auto* gadget = new FakeVideoWidget(name, parent);
        // Emitted before the gadget is returned, so listeners know the video gadget before the
        // caller of createGadget() holds it.
        emit signalVideoWidgetCreation(gadget);
        // Connects signal to signal: the gadget's own deletion notice is passed on as the
        // plug-in's, without a slot in between.
        connect(gadget, &VideoWidget::signalDeletion, this, &VideoKindPlugin::signalVideoWidgetDeletion);
        return gadget;
    }

signals:
    void signalVideoWidgetCreation(VideoWidget* gadget);
    void signalVideoWidgetDeletion(VideoWidget* gadget);
};

} // namespace

// A test gadget under the plot's class name (the one the layout manager
// declares; this program links no plots): a kind whose cursor seeks the
// video and whose rename menu the video gadget locks.
class Plot1D : public TestGadget {
    Q_OBJECT

public:
    using TestGadget::TestGadget;
    // Starts unlocked, so a false value proves that the lock reached this plot.
    bool editable = true;

public slots:
    void enableGraphEditableMenu(bool enable) { editable = enable; }
};

namespace {

// Registers the two kinds for one test.
struct VideoKinds {
    // Registers a factory that makes plug-ins for gadget class G. G needs a constructor taking a
    // name and a parent widget.
    template <class G> static void add(const char* name, const char* className)
    {
        GadgetPlugins::registerFactory(
            QString::fromLatin1(className), [=](QObject* parent, WorkspaceDataModel*) {
                // The lambda holds the two char pointers, not copies of the text, and reads them
                // when the factory runs. The strings passed to add() must therefore outlive the
                // registration, as literals do.
                return new KindPlugin(parent, QString::fromLatin1(name), QString::fromLatin1(className),
                                      [](const QString& gadgetName, QWidget* gadgetParent) {
                                          return new G(gadgetName, gadgetParent);
                                      });
            });
    }
    // Tests declare this object before their LayoutManager. The kinds are then registered when the
    // manager is built, and since locals are destroyed in reverse order, they stay registered
    // until the manager is gone.
    VideoKinds()
    {
        GadgetPlugins::registerFactory(
            QStringLiteral("VideoWidget"),
            [](QObject* parent, WorkspaceDataModel*) { return new VideoKindPlugin(parent); });
        add<Plot1D>("Plot", "Plot1D");
    }
    // The registry outlives a single test, so both kinds are taken out again. Otherwise later
    // tests would find gadget kinds they did not ask for.
    ~VideoKinds()
    {
        GadgetPlugins::unregisterFactory(QStringLiteral("VideoWidget"));
        GadgetPlugins::unregisterFactory(QStringLiteral("Plot1D"));
    }
};

// Runs one timer step at once by calling the slot by its name, so the tests wait for no real time
// and the number of steps is exact. A failed QVERIFY here leaves only this helper, but the test is
// still marked as failed.
void tick(PlaybackTimer* timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "increment"));
}
} // namespace

class TestPlayback : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and around each row of a data
    // table, so every case gets its own folder, session and workspace.
    void init();
    void cleanup();

    void timerFollowsOnlyJumps_data();
    void timerFollowsOnlyJumps();
    void timerTicksAndMaximum();
    void timeText_data();
    void timeText();

    void lapListFromSession();
    void lapsFromTriggerData_data();
    void lapsFromTriggerData();
    void lapEchoEndsAtBar();
    void playToLapEndAndBack();
    void playOutsideRangeResets();
    void unsynchronisedPlaybackMovesOnlyDisplay();
    void stopPositions_data();
    void stopPositions();
    void referenceMappings();
    void referenceStopStaysOnLapTimeline();
    void closingSlotZeroStopsAndEmpties();
    void layoutNavigation();
    void videoActionsFollowTheVideoFile();
    void videoGadgetTakesTheClock_data();
    void videoGadgetTakesTheClock();
    void videoGadgetSeeksAndStops();
    void offsetViewSendsToVideo_data();
    void offsetViewSendsToVideo();
    void missingVideoFileClosesTheGadget();

private:
    // Returns null if the session cannot be opened, so callers check the result before using it.
    std::unique_ptr<LayoutManager> openManager();
    QString videoFile() const { return m_folder.path(QStringLiteral("Circuit/run1.mp4")); }

    WorkspaceFolder m_folder;
    // Borrowed from m_folder, which must be alive while this is used. init() sets it and cleanup()
    // clears it.
    WorkspaceDataModel* m_model = nullptr;
    QString m_session;
};

// The order matters: the folder supplies the model, the session file must exist before a workspace
// is built from it, and the workspace must be built before it is opened. The session itself is
// left unopened, so that tests can look at a manager before any archive is there.
void TestPlayback::init()
{
    // Registers the alias under its own name, so that QSignalSpy can record uint32_t signal
    // arguments and value<uint32_t>() can read them back.
    qRegisterMetaType<uint32_t>("uint32_t");
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = m_folder.path(QStringLiteral("Circuit/run1.hdf5"));
    SyntheticSessionOptions options = shortSessionOptions(2);
    // Three triggers bound two laps, since each lap runs from one trigger to the next.
    options.lapTriggersMs = kTriggers;
    QCOMPARE(writeSession(m_session, options), 0);
    const QString wks = m_folder.path(QStringLiteral("1.wks"));
    QVERIFY(m_model->buildWorkspace(wks, m_session));
    QCOMPARE(m_model->openWorkspace(wks), 0);
}

void TestPlayback::cleanup()
{
    // Destroying the folder ends the model's use, so the pointer is cleared afterwards and does
    // not dangle until the next init().
    m_folder.destroy();
    m_model = nullptr;
}

std::unique_ptr<LayoutManager> TestPlayback::openManager()
{
    // The manager is built before the archive is opened because its bar fills the lap list in
    // response to the opening. If opening fails, the manager is destroyed on return.
    auto manager = std::make_unique<LayoutManager>(m_model, nullptr);
    if (m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true) != 0)
        return nullptr;
    return manager;
}

// Each row starts from a counter of 1000 with an interval of 100. A time up to and including 100
// ms away is ignored and one further away is taken over: 1100 leaves 1000, while 1101 and 899,
// both 101 away, are followed. Fractions are cut off, and a value too large for int ends at
// INT_MAX.
void TestPlayback::timerFollowsOnlyJumps_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<int>("expected");
    QTest::newRow("own tick back") << 1000.0 << 1000;
    QTest::newRow("within one interval") << 1050.0 << 1000;
    QTest::newRow("exactly one interval") << 1100.0 << 1000;
    QTest::newRow("one interval and a bit") << 1101.0 << 1101;
    QTest::newRow("back by more") << 899.0 << 899;
    QTest::newRow("fraction truncated") << 1200.9 << 1200;
    QTest::newRow("beyond int") << 1e12 << INT_MAX;
}

void TestPlayback::timerFollowsOnlyJumps()
{
    QFETCH(double, time);
    QFETCH(int, expected);
    PlaybackTimer timer(100, nullptr);
    // This is itself a jump of more than one interval from the initial 0, so the counter follows
    // it and the row's time is judged against 1000.
    timer.updateTime(1000);
    QCOMPARE(timer.counter(), 1000);
    timer.updateTime(time);
    QCOMPARE(timer.counter(), expected);
}

void TestPlayback::timerTicksAndMaximum()
{
    PlaybackTimer timer(100, nullptr);
    QSignalSpy ticks(&timer, &PlaybackTimer::goToTime);
    timer.start();
    for (int i = 0; i < 3; ++i)
        tick(&timer);
    // Every step adds the interval of 100 and reports the new time: 100, 200, 300.
    QCOMPARE(ticks.size(), 3);
    QCOMPARE(ticks.last().first().toDouble(), 300.0);
    QVERIFY(timer.isActive()); // maximum -1: no end

    // The counter stands at 300, so the next step would reach the maximum of 400. That step stops
    // the timer and reports nothing, which leaves the signal count at 3.
    timer.setMaximumTime(400);
    tick(&timer);
    QCOMPARE(ticks.size(), 3);
    QVERIFY(!timer.isActive());

    timer.start();
    // A reset stops a running timer as well as moving its counter, so playback has to be started
    // again afterwards.
    timer.reset(5000);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.counter(), 5000);
}

// 83456 ms is 1 min 23.456 s. The archive time, not the lap time, decides whether hours are shown,
// and only above 3600000 ms. A lap time of -100 counts back from midnight to 23:59:59.900, and the
// short form shows that without its hours.
void TestPlayback::timeText_data()
{
    QTest::addColumn<int>("lapTime");
    QTest::addColumn<double>("archiveTime");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << 0.0 << "00:00.000";
    QTest::newRow("83.456 s") << 83456 << 93456.0 << "01:23.456";
    QTest::newRow("one hour exactly stays short") << 83456 << 3600000.0 << "01:23.456";
    QTest::newRow("past one hour of archive") << 83456 << 3600001.0 << "00:01:23.456";
    QTest::newRow("before the lap wraps in the day") << -100 << 500.0 << "59:59.900";
}

void TestPlayback::timeText()
{
    QFETCH(int, lapTime);
    QFETCH(double, archiveTime);
    QFETCH(QString, text);
    QCOMPARE(PlaybackControl::timeText(lapTime, archiveTime), text);
}

void TestPlayback::lapListFromSession()
{
    // No archive is open yet, so the bar must be disabled and show time 0. openManager() is not
    // used because it would already have opened the session.
    LayoutManager manager(m_model, nullptr);
    PlaybackControl* bar = manager.getPlaybackControl();
    QVERIFY(!bar->playPauseAction()->isEnabled());
    QVERIFY(!bar->lapSelector()->isEnabled());
    QCOMPARE(bar->property("time").toDouble(), 0.0);
    QSignalSpy laps(&manager, &LayoutManager::lapChanged);

    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
    QCOMPARE(bar->lapCount(), 2);
    QCOMPARE(bar->lapSelector()->minimum(), 1);
    QCOMPARE(bar->lapSelector()->maximum(), 2);
    QVERIFY(bar->lapSelector()->isEnabled());
    QVERIFY(bar->playPauseAction()->isEnabled());
    QCOMPARE(manager.getLap(), 1);
    // Lap 1 applied: once by the bar, once more as the bar's echo is dropped.
    QVERIFY(!laps.isEmpty());
    // Arguments 1 and 3 are the data of the start and end triggers, and arguments 4 and 5 are
    // their times in ms.
    QCOMPARE(laps.first().at(1).toString(), QStringLiteral("0"));
    QCOMPARE(laps.first().at(3).toString(), QStringLiteral("1"));
    QCOMPARE(laps.first().at(4).value<uint32_t>(), 10000u);
    QCOMPARE(laps.first().at(5).value<uint32_t>(), 30000u);
    // Index 0 holds the range of the lap; the reference tests below use index 1 for the reference
    // lap.
    QCOMPARE(manager.getCurrentFilterData()[0].timeBegin, 10000u);

    // A lap number the archive does not have selects and emits nothing.
    laps.clear();
    // setLap() takes an index from 0 while getLap() answers with a number from 1, where 0 means no
    // lap. So index 7 is out of range and gives 0, and index 1 selects lap 2, which starts at
    // 30000.
    manager.setLap(7);
    QCOMPARE(laps.size(), 0);
    QCOMPARE(manager.getLap(), 0);
    manager.setLap(1);
    QCOMPARE(manager.getLap(), 2);
    QCOMPARE(manager.GetVisualRangeTimeBegin(0), 30000u);
}

// A valid row has one lap fewer than triggers: six triggers give 5 laps. A single trigger is in
// order but bounds no lap, so it expects 0 laps and no warning, unlike the -1 rows.
void TestPlayback::lapsFromTriggerData_data()
{
    using Data = std::vector<unsigned long long>;
    QTest::addColumn<Data>("data");
    QTest::addColumn<int>("laps");
    QTest::newRow("0, 1, 2") << Data{0, 1, 2} << 2;
    QTest::newRow("0 to 5") << Data{0, 1, 2, 3, 4, 5} << 5;
    QTest::newRow("0, 1, 3") << Data{0, 1, 3} << -1;
    QTest::newRow("0, 1, 1") << Data{0, 1, 1} << -1;
    QTest::newRow("0, 0") << Data{0, 0} << -1;
    QTest::newRow("0, 2, 2") << Data{0, 2, 2} << -1;
    QTest::newRow("1, 2, 3") << Data{1, 2, 3} << -1;
    QTest::newRow("a single trigger") << Data{0} << 0;
}

// The data of the triggers, the last one's too, count 0, 1, 2 in time order;
// otherwise the bar warns and has no laps (-1 in the table).
void TestPlayback::lapsFromTriggerData()
{
    QFETCH(std::vector<unsigned long long>, data);
    QFETCH(int, laps);
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.invalidLap = -1;
    // The trigger times rise evenly whatever the data says (10000, 30000, 50000 and so on), so
    // only the trigger data can make a row invalid.
    for (size_t k = 0; k < data.size(); ++k)
        options.lapTriggersMs.push_back(10000 + 20000 * unsigned(k));
    options.lapTriggerData = data;
    const QString session = m_folder.path(QStringLiteral("Circuit/triggers.hdf5"));
    QCOMPARE(writeSession(session, options), 0);
    LayoutManager manager(m_model, nullptr);
    PlaybackControl* bar = manager.getPlaybackControl();
    QSignalSpy applied(&manager, &LayoutManager::lapChanged);
    // Both bars say so: the manager's and the full-screen area's.
    for (int bars = 0; laps < 0 && bars < 2; ++bars)
        expectMessage(QtWarningMsg, "Laps are not ordered");
    QCOMPARE(m_model->openArchive(session, m_folder.derivedFolder(), 0, true), 0);
    // A row of -1 shows up as an empty lap list. The selector's maximum does not drop below 1 even
    // then, and the selector is enabled only when there is more than one lap to choose from.
    QCOMPARE(bar->lapCount(), qMax(laps, 0));
    QCOMPARE(bar->lapSelector()->maximum(), qMax(laps, 1));
    QCOMPARE(bar->lapSelector()->isEnabled(), laps > 1);
    // Lap 1 applied, from the first trigger to the second.
    QCOMPARE(applied.isEmpty(), laps <= 0);
    if (laps > 0) {
        QCOMPARE(applied.first().at(4).value<uint32_t>(), 10000u);
        QCOMPARE(applied.first().at(5).value<uint32_t>(), 30000u);
    }
}

void TestPlayback::lapEchoEndsAtBar()
{
    auto manager = openManager();
    QVERIFY(manager);
    PlaybackControl* bar = manager->getPlaybackControl();
    QSignalSpy applied(manager.get(), &LayoutManager::lapChanged);
    // The full-screen area's bar follows every lap and reports it once.
    QSignalSpy areaBar(manager->playbackArea(), &PlaybackArea::lapChanged);

    // From the selector: applied once, the echo ends at the bar.
    bar->lapSelector()->setValue(2);
    // The area's reports also show up in the manager's count, so they are subtracted. What remains
    // is the number of times the lap was applied by other routes.
    QCOMPARE(applied.size() - areaBar.size(), 1);
    QCOMPARE(areaBar.size(), 1);
    QCOMPARE(manager->getLap(), 2);

    // From elsewhere (the lap list): the bar follows and applies it once more.
    applied.clear();
    areaBar.clear();
    // Trigger data and times match lap 1 exactly, so the bar recognises the lap and moves its
    // selector from 2 back to 1.
    manager->setFilterRange("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 10000, 30000, 0,
                            "/::SECTION_DATA::Orvane");
    QCOMPARE(applied.size() - areaBar.size(), 2);
    QCOMPARE(areaBar.size(), 1);
    QCOMPARE(bar->lapSelector()->value(), 1);
    QCOMPARE(manager->getLap(), 1);

    // A filter that is no lap of the bar's list changes nothing in the bar.
    applied.clear();
    // Same triggers as lap 2, but the end of 49000 differs from the lap's 50000, so the bar finds
    // no match. The filter is applied once and both bars stay quiet.
    manager->setFilterRange("LAP_TRIGGER", "1", "LAP_TRIGGER", "2", 30000, 49000, 0,
                            "/::SECTION_DATA::Orvane");
    QCOMPARE(applied.size(), 1);
    QCOMPARE(manager->getLap(), 1);
}

void TestPlayback::playToLapEndAndBack()
{
    auto manager = openManager();
    QVERIFY(manager);
    PlaybackControl* bar = manager->getPlaybackControl();
    PlaybackTimer* timer = manager->playbackTimer();
    QSignalSpy areaTimes(manager.get(), &LayoutManager::goToTime);

    // The status values used in these tests are 0 for stopped, 1 for playing and 2 for paused.
    bar->playPauseAction()->trigger();
    QCOMPARE(bar->getPlaybackStatus(), 1);
    QVERIFY(timer->isActive());
    QVERIFY(manager->isPlaying());
    QVERIFY(bar->stopAction()->isEnabled());

    // Pressing play may already have sent a time, so the spy is emptied to count the tick alone.
    areaTimes.clear();
    tick(timer);
    // The cursor holds archive time and the bar shows lap time: 10100 minus the lap start of 10000
    // gives 00:00.100.
    QCOMPARE(manager->lastTime(), 10100.0);
    QCOMPARE(areaTimes.size(), 1);
    QCOMPARE(bar->displayedTime(), QStringLiteral("00:00.100"));
    tick(timer);
    QCOMPARE(bar->displayedTime(), QStringLiteral("00:00.200"));

    // Past the lap's end the bar stops and the cursor returns to its start.
    timer->updateTime(29950);
    tick(timer); // 30050
    QCOMPARE(bar->getPlaybackStatus(), 0);
    QCOMPARE(manager->lastTime(), 10000.0);
    QVERIFY(!timer->isActive());
    // The counter has to go back along with the cursor, or the next play would continue from
    // beyond the lap end.
    QCOMPARE(timer->counter(), 10000);
    QVERIFY(!manager->isPlaying());
    QCOMPARE(bar->displayedTime(), QStringLiteral("00:00.000"));
    QVERIFY(!bar->stopAction()->isEnabled());
}

void TestPlayback::playOutsideRangeResets()
{
    auto manager = openManager();
    QVERIFY(manager);
    PlaybackControl* bar = manager->getPlaybackControl();
    QSignalSpy resets(bar, &PlaybackControl::resetTimers);
    QSignalSpy plays(bar, &PlaybackControl::playPressed);
    QSignalSpy pauses(bar, &PlaybackControl::pausePressed);

    // The visible range narrowed past the cursor: play starts again from its
    // begin.
    manager->setVisualRange(20000, 25000, 0);
    bar->onPlayPausePressed();
    QCOMPARE(resets.size(), 1);
    QCOMPARE(plays.size(), 1);
    QCOMPARE(manager->lastTime(), 20000.0);
    // The counter is moved too, so the next step continues from 20000 and not from the old
    // position.
    QCOMPARE(manager->playbackTimer()->counter(), 20000);

    bar->onPlayPausePressed();
    QCOMPARE(bar->getPlaybackStatus(), 2);
    QCOMPARE(pauses.size(), 1);
    QVERIFY(!manager->playbackTimer()->isActive());

    // The range moved away while paused: resuming makes no range check.
    manager->setVisualRange(22000, 25000, 0);
    bar->onPlayPausePressed();
    QCOMPARE(bar->getPlaybackStatus(), 1);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(plays.size(), 2);
}

void TestPlayback::unsynchronisedPlaybackMovesOnlyDisplay()
{
    auto manager = openManager();
    QVERIFY(manager);
    // Switched off before playing, so ticks do not reach the layouts as goToTime while the bar's
    // own display keeps counting.
    manager->setSynchroLayout(false);
    PlaybackControl* bar = manager->getPlaybackControl();
    QSignalSpy areaTimes(manager.get(), &LayoutManager::goToTime);
    bar->playPauseAction()->trigger();
    // Drops whatever the play button itself sent, so only the two ticks are judged.
    areaTimes.clear();
    tick(manager->playbackTimer());
    tick(manager->playbackTimer());
    QCOMPARE(areaTimes.size(), 0);
    QCOMPARE(bar->displayedTime(), QStringLiteral("00:00.200"));
}

// "sent" is the time carried by the bar's stop signal and "cursor" is where the manager ends up.
// They differ in one row: a zoomed stop without a restart point sends 0, and the cursor still
// lands on the lap start of 10000. A restart of -1 means that no point is set.
void TestPlayback::stopPositions_data()
{
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<int>("restart");
    QTest::addColumn<double>("sent");
    QTest::addColumn<double>("cursor");
    QTest::newRow("not zoomed: lap start") << false << -1 << 10000.0 << 10000.0;
    QTest::newRow("zoomed, restart never set") << true << -1 << 0.0 << 10000.0;
    QTest::newRow("zoomed, restart set") << true << 15000 << 15000.0 << 15000.0;
}

void TestPlayback::stopPositions()
{
    QFETCH(bool, zoomed);
    QFETCH(int, restart);
    QFETCH(double, sent);
    QFETCH(double, cursor);
    auto manager = openManager();
    QVERIFY(manager);
    PlaybackControl* bar = manager->getPlaybackControl();
    if (zoomed)
        bar->handleZoomIn();
    if (restart >= 0)
        bar->handleRestartTimeChange(uint32_t(restart), 0);
    // 22000 differs from every expected cursor position, so the stop itself has to move the cursor
    // for the test to pass.
    manager->updateTime(22000);
    QSignalSpy stops(bar, &PlaybackControl::stopPressed);
    // Nothing is playing, so the action is disabled, and QAction::trigger() does nothing on a
    // disabled action.
    bar->stopAction()->setEnabled(true);
    bar->stopAction()->trigger();
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first().first().toDouble(), sent);
    QCOMPARE(manager->lastTime(), cursor);
}

// Needs no archive, as the ranges are set directly. Lap 10000 to 40000 against reference 50000 to
// 80000 is a shift of 40000: lap time 25000 becomes 65000 and back again, while 45000 would become
// 85000 and is cut to 80000.
void TestPlayback::referenceMappings()
{
    LayoutManager manager(m_model, nullptr);
    manager.setFilterRange("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 10000, 40000, 0,
                           "/::SECTION_DATA::Orvane");
    manager.setFilterRange("LAP_TRIGGER", "2", "LAP_TRIGGER", "3", 50000, 80000, 1,
                           "/::SECTION_DATA::Orvane");
    manager.updateTime(25000);
    QCOMPARE(manager.GetCurrentTimeInRefMode(), 65000u);
    manager.updateTime(45000); // capped at the reference's end
    QCOMPARE(manager.GetCurrentTimeInRefMode(), 80000u);
    QCOMPARE(manager.GetRefTimeInLapTimeline(65000), 25000u);
    // Before the archive start: 0, never a wrapped or undefined value.
    QCOMPARE(manager.GetRefTimeInLapTimeline(-1), 0u);
    manager.setFilterRange("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 60000, 90000, 0,
                           "/::SECTION_DATA::Orvane");
    manager.setFilterRange("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 0, 30000, 1, "/::SECTION_DATA::Orvane");
    // The opposite direction of the same edge: the lap now starts at 60000 and the reference at 0,
    // so the mapped time would be -60001.
    manager.updateTime(-1);
    QCOMPARE(manager.GetCurrentTimeInRefMode(), 0u);
}

void TestPlayback::referenceStopStaysOnLapTimeline()
{
    auto manager = openManager();
    QVERIFY(manager);
    PlaybackControl* bar = manager->getPlaybackControl();
    // Reference lap 50 s to 70 s against lap 1 (10 s to 30 s).
    manager->setFilterRange("LAP_TRIGGER", "2", "LAP_TRIGGER", "3", 50000, 70000, 1,
                            "/::SECTION_DATA::Orvane");
    // From here the bar follows the reference lap, while the cursor stays on the time line of lap
    // 1. The two are 40000 ms apart.
    manager->SetCurrDataSetType(DATASET_REF);
    manager->updateTime(10000);
    bar->playPauseAction()->trigger();
    QSignalSpy stops(bar, &PlaybackControl::stopPressed);

    // Restart point never set: the reference's visible begin, on the lap's
    // time line.
    manager->updateTime(30500);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first().first().toDouble(), 10000.0);
    QCOMPARE(manager->lastTime(), 10000.0);

    // A zoomed stop sends the reference's restart point mapped once.
    bar->handleZoomIn();
    // The first value is the lap's restart point and the second the reference's. The second is
    // used here: 55000 - 40000 = 15000. Mapping it twice would fall before the start and give 0.
    bar->handleRestartTimeChange(12000, 55000);
    stops.clear();
    bar->resetPlaybackTime();
    QCOMPARE(stops.first().first().toDouble(), 15000.0);
    QCOMPARE(manager->lastTime(), 15000.0);
}

void TestPlayback::closingSlotZeroStopsAndEmpties()
{
    auto manager = openManager();
    QVERIFY(manager);
    PlaybackControl* bar = manager->getPlaybackControl();
    bar->playPauseAction()->trigger();
    QVERIFY(manager->playbackTimer()->isActive());
    // Closed in the middle of playback, so the bar has to stop the timer as well as empty its lap
    // list. Otherwise ticks would go on with no lap to play.
    QVERIFY(m_model->closeArchive(0, true));
    QCOMPARE(bar->lapCount(), 0);
    QCOMPARE(bar->getPlaybackStatus(), 0);
    QVERIFY(!bar->playPauseAction()->isEnabled());
    QVERIFY(!bar->lapSelector()->isEnabled());
    QVERIFY(!manager->playbackTimer()->isActive());
}

void TestPlayback::layoutNavigation()
{
    LayoutManager manager(m_model, nullptr);
    PlaybackControl* bar = manager.getPlaybackControl();
    QVERIFY(!bar->getPrevLayoutAction()->isEnabled());
    QVERIFY(!bar->getNextLayoutAction()->isEnabled());
    QVERIFY(manager.getLayoutToolBar()->actions().contains(bar->getPrevLayoutAction()));
    QVERIFY(manager.getLayoutToolBar()->actions().contains(bar->getNextLayoutAction()));
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(bar->parentWidget(), static_cast<QWidget*>(manager.getLayoutToolBar()));

    // The new layout is appended and becomes current. It has a neighbour before it and none after
    // it, so only the back action is enabled.
    manager.createLayout(QStringLiteral("Second"));
    QVERIFY(bar->getPrevLayoutAction()->isEnabled());
    QVERIFY(!bar->getNextLayoutAction()->isEnabled());
    bar->getPrevLayoutAction()->trigger();
    QCOMPARE(manager.getCurrentLayout(), 0);
    QVERIFY(!bar->getPrevLayoutAction()->isEnabled());
    QVERIFY(bar->getNextLayoutAction()->isEnabled());
}

void TestPlayback::videoActionsFollowTheVideoFile()
{
    VideoKinds kinds;
    LayoutManager manager(m_model, nullptr);
    QAction* video = nullptr;
    // An action carries its gadget kind's class name as data, which identifies it independently of
    // the displayed text.
    for (QAction* action : manager.gadgetActions())
        if (action->data().toString() == QLatin1String("VideoWidget"))
            video = action;
    QVERIFY(video);
    QSignalSpy closes(&manager, &LayoutManager::closeAllVideoWidget);

    // No video file exists yet, so opening the session leaves the action disabled and also asks
    // for video gadgets to be closed, even though none is open.
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
    QVERIFY(!video->isEnabled());
    QVERIFY(!closes.isEmpty());
    QVERIFY(m_model->closeArchive(0, true));

    // The video is named after the archive's base name.
    QFile file(videoFile());
    // An empty file is enough, because only its presence is checked and the fake gadget starts no
    // player.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The earlier opening and closing have already emitted this signal, so the spy is emptied to
    // show that this opening emits none.
    closes.clear();
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
    QVERIFY(video->isEnabled());
    QCOMPARE(closes.size(), 0);

    // Closing slot 0 disables them and closes the video gadget.
    QVERIFY(m_model->closeArchive(0, true));
    QVERIFY(!video->isEnabled());
    QVERIFY(!closes.isEmpty());
}

namespace {
// Makes a gadget through the manager and returns it as G. The result is null if nothing was made
// or the gadget is of another class, as both casts pass null on, so callers check it.
template <class G> G* create(LayoutManager* manager, const char* className, const char* name)
{
    return qobject_cast<G*>(dynamic_cast<QObject*>(
        manager->newGadget(QString::fromLatin1(className), QString::fromLatin1(name))));
}
} // namespace

void TestPlayback::videoGadgetTakesTheClock_data()
{
    QTest::addColumn<bool>("synchronised");
    QTest::newRow("layouts synchronised") << true;
    QTest::newRow("layouts not synchronised") << false;
}

void TestPlayback::videoGadgetTakesTheClock()
{
    QFETCH(bool, synchronised);
    VideoKinds kinds;
    auto manager = openManager();
    QVERIFY(manager);
    manager->setSynchroLayout(synchronised);
    PlaybackControl* bar = manager->getPlaybackControl();
    PlaybackTimer* timer = manager->playbackTimer();
    // Made before the video gadget, to show that the rename lock also reaches plots that already
    // exist.
    auto* plot = create<Plot1D>(manager.get(), "Plot1D", "Speed");
    QVERIFY(plot);
    QSignalSpy explorer(manager.get(), &LayoutManager::enableWorkspaceExplorer);
    QSignalSpy tabRename(manager->tabWidget(), &LayoutTabWidget::disableTabLayoutDoubleClick);

    bar->playPauseAction()->trigger();
    tick(timer);
    QCOMPARE(manager->lastTime(), 10100.0);
    // Made in the middle of playback with the cursor at 10100. The new gadget must receive that
    // time and a start command, so that playback continues without a jump.
    auto* video = create<FakeVideoWidget>(manager.get(), "VideoWidget", "Session Video");
    QVERIFY(video);
    QCOMPARE(manager->getVideoWidget(), video);
    QVERIFY(manager->getVideoWidgetStatus());
    QCOMPARE(video->storedTime, 10100.0);
    QCOMPARE(video->starts, 1); // the running playback goes on with the player
    // The two signals have opposite senses: false disables the workspace explorer, while true
    // disables renaming a tab by double click.
    QCOMPARE(explorer.size(), 1);
    QCOMPARE(explorer.first().first().toBool(), false);
    QCOMPARE(tabRename.size(), 1);
    QCOMPARE(tabRename.first().first().toBool(), true);
    QVERIFY(bar->offsetEntry());
    QVERIFY(!plot->editable);

    // Timer ticks move no cursor; the player's position does.
    tick(timer);
    tick(timer);
    QCOMPARE(manager->lastTime(), 10100.0);
    QCOMPARE(plot->currentTime(), 10100.0);
    // 12000 less the lap start of 10000 gives 2000 ms, shown as 00:02.000 and passed to the video
    // as its display time.
    emit video->goToTime(12000);
    QCOMPARE(manager->lastTime(), 12000.0);
    QCOMPARE(plot->currentTime(), 12000.0);
    QCOMPARE(bar->displayedTime(), QStringLiteral("00:02.000"));
    QCOMPARE(video->displayTime, 2000);
    // The player keeps itself in the range: the bar does not stop it.
    emit video->goToTime(31000);
    QCOMPARE(bar->getPlaybackStatus(), 1);
    QCOMPARE(video->displayTime, 21000);
    emit video->goToTime(12000);
    // Play, pause and reset command the player too.
    bar->playPauseAction()->trigger();
    QCOMPARE(video->stops, 1);
    bar->playPauseAction()->trigger();
    QCOMPARE(video->starts, 2);

    // Closing it mid-play hands the clock back to the timer, from where the
    // player was.
    QPointer<FakeVideoWidget> closing(video);
    video->close();
    QCOMPARE(manager->getVideoWidget(), nullptr);
    QVERIFY(!bar->offsetEntry());
    QCOMPARE(explorer.last().first().toBool(), true);
    QCOMPARE(tabRename.last().first().toBool(), false);
    QVERIFY(plot->editable);
    QVERIFY(manager->getVideoWidgetStatus()); // until the object is gone
    // Carries out the deferred deletion. The manager drops its gadget pointer on close, but its
    // status flag changes only at this point.
    flushDeferred();
    QVERIFY(closing.isNull());
    QVERIFY(!manager->getVideoWidgetStatus());
    // One lock and one unlock: the deletion that follows the close must not send the unlock a
    // second time.
    QCOMPARE(explorer.size(), 2);
    QVERIFY(timer->isActive());
    tick(timer);
    // The timer continues from the player's last position, so one step gives 12000 + 100.
    QCOMPARE(manager->lastTime(), 12100.0);
    // The manager's own time advances either way. Without synchronisation the tick does not reach
    // the plot, which stays where the player last put it.
    QCOMPARE(plot->currentTime(), synchronised ? 12100.0 : 12000.0);
}

void TestPlayback::videoGadgetSeeksAndStops()
{
    VideoKinds kinds;
    auto manager = openManager();
    QVERIFY(manager);
    PlaybackControl* bar = manager->getPlaybackControl();
    auto* before = create<Plot1D>(manager.get(), "Plot1D", "Speed");
    QVERIFY(before);
    // No gadget: the timer keeps the clock.
    manager->setupVideoWidget(nullptr);
    bar->playPauseAction()->trigger();
    tick(manager->playbackTimer());
    QCOMPARE(manager->lastTime(), 10100.0);

    // A reference lap chosen before the video gadget reaches it at creation,
    // as the reference panel stores it (the relay carries the lap's index).
    MetadataViewer panel(m_model, true, nullptr);
    manager->m_refLapPanel = &panel;
    panel.SetRefLapNumber(3, 20000, 50000);
    // The relay sends index 2 for the lap the panel stores as number 3. The video is expected to
    // get 3, so the value must come from the panel and not from the relay.
    emit manager->sigRefLapChanged(2, 20000, 50000);
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "slotRefLapLoaded", Q_ARG(bool, true)));
    auto* video = create<FakeVideoWidget>(manager.get(), "VideoWidget", "Session Video");
    QVERIFY(video);
    QCOMPARE(video->refLap, (QList<int>{3, 20000, 50000}));
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "slotRefLapLoaded", Q_ARG(bool, false)));
    QVERIFY(!video->refLoaded);
    manager->onDataSetComparePressed();
    QCOMPARE(video->source, int(DATASET_CMP));
    // Index 1 again stands for lap 2, and the video is given the lap's number rather than its
    // index.
    manager->setLap(1);
    QCOMPARE(video->lap, 2);
    // Returns to lap 1 and to the lap data, so that the stop below is measured against the range
    // from 10000 to 30000.
    manager->setLap(0);
    manager->onDataSetLapPressed();

    // The player stopped at the range end: the bar stops, the cursor returns
    // to the lap's start and the player is reset.
    QVERIFY(manager->isPlaying());
    // Still inside the range, so the position alone gives no reason to stop. The stop must come
    // from the player's own signal two lines on.
    emit video->goToTime(29950);
    // Earlier steps may already have reset the player, so the test checks that the count grows and
    // not for a fixed number.
    const int resets = video->resets;
    emit video->stopPlaybackAtTime(30000);
    QCOMPARE(bar->getPlaybackStatus(), 0);
    QVERIFY(!manager->isPlaying());
    QCOMPARE(manager->lastTime(), 10000.0);
    QVERIFY(video->resets > resets);

    // Cursors seek the video, also in a plot made while it exists; making a
    // gadget stops the playback first.
    emit before->syncVideoWidget(15000);
    // Playback has to be running again, or making the next gadget would have nothing to stop.
    bar->playPauseAction()->trigger();
    const int stops = video->stops;
    auto* after = create<Plot1D>(manager.get(), "Plot1D", "Rpm");
    QVERIFY(after);
    QVERIFY(!manager->isPlaying());
    QVERIFY(video->stops > stops);
    QVERIFY(!after->editable);
    emit after->syncVideoWidget(16000);
    // Comparing the whole list shows that each plot's seek arrived exactly once and in order. A
    // doubled connection would repeat a value.
    QCOMPARE(video->seeks, (QList<double>{15000, 16000}));
}

// The fake's offset starts at -1, so the rows expecting 0 prove that a value was really sent for
// unusable or empty input and that the entry was not just ignored.
void TestPlayback::offsetViewSendsToVideo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qlonglong>("offset");
    QTest::newRow("milliseconds") << "250" << qlonglong(250);
    QTest::newRow("negative") << "-1500" << qlonglong(-1500);
    QTest::newRow("not a number") << "abc" << qlonglong(0);
    QTest::newRow("empty") << "" << qlonglong(0);
}

void TestPlayback::offsetViewSendsToVideo()
{
    QFETCH(QString, typed);
    QFETCH(qlonglong, offset);
    VideoKinds kinds;
    auto manager = openManager();
    QVERIFY(manager);
    QVERIFY(!manager->getPlaybackControl()->offsetEntry());
    auto* video = create<FakeVideoWidget>(manager.get(), "VideoWidget", "Session Video");
    QVERIFY(video);
    // Fetched only after the video gadget is made, because the bar has no offset entry before
    // that.
    QLineEdit* entry = manager->getPlaybackControl()->offsetEntry();
    QVERIFY(entry);
    QTest::keyClicks(entry, typed);
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(video->offset, offset);
}

void TestPlayback::missingVideoFileClosesTheGadget()
{
    VideoKinds kinds;
    QFile file(videoFile());
    // Created before the session is opened, since the opening decides whether the video action is
    // enabled.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto manager = openManager();
    QVERIFY(manager);
    QAction* action = nullptr;
    for (QAction* candidate : manager->gadgetActions())
        if (candidate->data().toString() == QLatin1String("VideoWidget"))
            action = candidate;
    QVERIFY(action && action->isEnabled());
    QPointer<FakeVideoWidget> video = create<FakeVideoWidget>(manager.get(), "VideoWidget", "Session Video");
    QVERIFY(video);

    // The relay's call with the file found: the file is gone by now.
    QVERIFY(QFile::remove(videoFile()));
    // The first argument claims that the file is there. The action must end up disabled all the
    // same, so the manager has to look at the disk again and not rely on the caller.
    manager->updateVideoWidgetEnableStatus(true, false);
    QVERIFY(!action->isEnabled());
    // The manager lets go of the gadget at once, but the object and the status flag last until the
    // deferred deletion has run.
    QCOMPARE(manager->getVideoWidget(), nullptr);
    flushDeferred();
    QVERIFY(video.isNull());
    QVERIFY(!manager->getVideoWidgetStatus());
}

// The moc include after this is needed because the Q_OBJECT classes are declared in this .cpp and
// not in a header. Without it their meta-object code would be missing at link time.
ORVANE_QTEST_MAIN(TestPlayback)
#include "test_playback.moc"
