// The layout manager's full-screen playback area: created hidden with the
// manager and wired to it, stepping between layouts while it is hidden, and
// bringing a layout into it, which re-creates the layout's gadgets.
#include "AppTestSupport.h"
#include "LapSessions.h"
#include "LayoutTestGadgets.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/GraphicSubWindow.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/Layouts/PlaybackArea.h"
#include "View/Playback/PlaybackControl.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace AppTestSupport;

namespace {

// The copy test relies on this path matching no channel in the workspace: only the speed channel
// may come back as plotted, while this entry must still show up in the offered information.
const QString kNowhere = QStringLiteral("/::SECTION_DATA::Orvane::nowhere");

// A test gadget that also lists a curve naming no channel and records the
// channel information it is given.
class RecordingGadget : public TestGadget {
    Q_OBJECT

public:
    using TestGadget::TestGadget;

    // The extra path is appended after the base class's curves, so it is last in the list. The
    // copy test depends on that order when it looks for this path at index 1 of the offered
    // entries.
    QList<QString> getPlottedCurveID() const override { return TestGadget::getPlottedCurveID() << kNowhere; }
    QMap<QString, QVariant> getChannelInfo(const QString& path, KWTR_Signal signal) const override
    {
        // The base class is never asked about the extra path. The colour is a marker value that
        // can be recognised when it comes back through setChannelInfo on a re-created gadget.
        return path == kNowhere ? QMap<QString, QVariant>{{"colour", "red"}}
                                : TestGadget::getChannelInfo(path, signal);
    }
    void setChannelInfo(const QString& path, const QMap<QString, QVariant>& info) override
    {
        // Each call is recorded before it is passed on, whether or not the path names a channel,
        // so the list shows what the caller offered and not what the base class made of it.
        offered.append(qMakePair(path, info));
        TestGadget::setChannelInfo(path, info);
    }

    // Path and information of every setChannelInfo call, in call order with repeats kept. It
    // starts empty with each gadget, so entries found on a re-created gadget were all given to
    // that new instance.
    QList<QPair<QString, QMap<QString, QVariant>>> offered;
};

// Makes RecordingGadget available by name through the plugin registry. The class name returned
// here, the key given to registerFactory and the name passed to newGadget are the same string and
// should be changed together.
class RecordingGadgetPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit RecordingGadgetPlugin(QObject* parent) : QObject(parent) {}

    QString name() const override { return QStringLiteral("Recording"); }
    QString className() const override { return QStringLiteral("RecordingGadget"); }
    QIcon icon() const override { return QIcon(); }
    QString toolTip() const override { return QStringLiteral("New recording gadget"); }
    QWidget* createGadget(const QString& name, QWidget* parent) override
    {
        return new RecordingGadget(name, parent);
    }
};

// Window titles in creation order, which does not shift when another subwindow is activated or
// raised, so lists taken before and after a copy can be compared directly. Every subwindow must
// hold a widget, as it is dereferenced unchecked.
QStringList titles(GraphicArea* area)
{
    QStringList names;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        names << sub->widget()->windowTitle();
    return names;
}

// Gives null when the gadget at that position is of another class, so callers verify the result.
// The index counts in creation order and must be within the list.
template <class G> G* gadgetAt(GraphicArea* area, int index)
{
    return qobject_cast<G*>(area->subWindowList(QMdiArea::CreationOrder).at(index)->widget());
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test slot, so every test
// starts with a new workspace and an open archive. Each test builds its own manager as a local,
// which is therefore destroyed before cleanup removes the workspace.
class TestPlaybackArea : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createdHiddenWithTheManager();
    void relaysToAndFromTheManager();
    void steppingWhileHiddenOnlyChangesTab();
    void copyingAnEmptyLayoutShowsTheArea();
    void copyingRecreatesTheGadgets();
    void gadgetPressesAreConsumed();
    void barFollowsTheManager();

private:
    std::unique_ptr<LayoutManager> makeManager();

    WorkspaceFolder m_folder;
    // Borrowed from m_folder and usable only between init and cleanup.
    WorkspaceDataModel* m_model = nullptr;
    // Kept so that a test can close the archive and open the same one again.
    QString m_archive;
};

void TestPlaybackArea::initTestCase()
{
    // The signal spies store arguments as QVariant, which needs these types known to the
    // meta-object system; lapChanged carries uint32_t times that are read back from a spy.
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<DataSetType_t>("DataSetType_t");
    registerTestGadgets();
    GadgetPlugins::registerFactory(
        QStringLiteral("RecordingGadget"),
        [](QObject* parent, WorkspaceDataModel*) { return new RecordingGadgetPlugin(parent); });
}

void TestPlaybackArea::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    QStringList archives;
    QVERIFY(LapSessions::openWorkspace(m_folder, {shortSessionOptions(2)}, &archives));
    m_archive = archives.first();
    QCOMPARE(m_model->openArchive(m_archive, m_folder.derivedFolder(), 0, true), 0);
    // The default channels are static and outlive a single test, so they are reset here to keep
    // one test's gadgets from depending on another.
    TestGadget::setDefaultChannels({});
}

void TestPlaybackArea::cleanup()
{
    m_folder.destroy();
    m_model = nullptr;
}

// The manager has no parent and belongs to the caller. It stays hidden until a test calls show().
std::unique_ptr<LayoutManager> TestPlaybackArea::makeManager()
{
    auto manager = std::make_unique<LayoutManager>(m_model, nullptr);
    manager->resize(900, 700);
    return manager;
}

void TestPlaybackArea::createdHiddenWithTheManager()
{
    auto manager = makeManager();
    PlaybackArea* area = manager->playbackArea();
    QVERIFY(area);
    // The area is a child of the manager yet a window of its own: the dialog window type keeps it
    // from being embedded, and index -1 shows that it is not one of the manager's pages either.
    QCOMPARE(area->parent(), manager.get());
    QVERIFY(area->isWindow());
    QCOMPARE(area->windowType(), Qt::Dialog);
    QCOMPARE(manager->indexOf(area), -1);
    manager->show();
    QVERIFY(!area->isVisible());
    // Without a parent the area must not attach itself to the existing manager, so the search
    // below still finds one.
    PlaybackArea standalone(m_model, nullptr);
    QCOMPARE(standalone.time(), 0.0);
    QCOMPARE(manager->findChildren<PlaybackArea*>().size(), 1);
}

void TestPlaybackArea::relaysToAndFromTheManager()
{
    auto manager = makeManager();
    PlaybackArea* area = manager->playbackArea();

    // Signals are emitted directly on the manager and the area, so the connections between them
    // are tested without any user input.
    emit manager->goToTime(1234.0);
    QCOMPARE(area->time(), 1234.0);
    area->updateTime(1234.0);
    QCOMPARE(area->time(), 1234.0);

    QSignalSpy times(manager.get(), &LayoutManager::goToTime);
    emit area->goToTime(2000.0);
    QCOMPARE(manager->lastTime(), 2000.0);

    QSignalSpy laps(manager.get(), &LayoutManager::lapChanged);
    emit area->lapChanged("LAP_TRIGGER", "1", "LAP_TRIGGER", "2", 3000, 23000, 0, "/::SECTION_DATA::Orvane");
    QCOMPARE(laps.size(), 1);
    QCOMPARE(laps.first().at(4).value<uint32_t>(), 3000u);
    QVERIFY(manager->getCurrentFilterData()[0].set);

    manager->createLayout(QStringLiteral("Second"));
    manager->createLayout(QStringLiteral("Third"));
    LayoutTabWidget* tabs = manager->tabWidget();
    // Three layouts exist here, at indexes 0 to 2. Right goes from 0 to 1; the first left returns
    // to 0 and the second wraps round to 2.
    tabs->setCurrentIndex(0);
    emit area->rightLayoutSelected();
    QCOMPARE(tabs->currentIndex(), 1);
    emit area->leftLayoutSelected();
    emit area->leftLayoutSelected();
    QCOMPARE(tabs->currentIndex(), 2);
}

void TestPlaybackArea::steppingWhileHiddenOnlyChangesTab()
{
    auto manager = makeManager();
    manager->show();
    QPointer<QWidget> first = dynamic_cast<QWidget*>(manager->newGadget("TestGadget", "A"));
    manager->createLayout(QStringLiteral("Second"));
    QPointer<QWidget> second = dynamic_cast<QWidget*>(manager->newGadget("TestGadget", "B"));
    QVERIFY(first && second);

    LayoutTabWidget* tabs = manager->tabWidget();
    const int start = tabs->currentIndex();
    // The slots are invoked by name, and invokeMethod returns false if no such slot exists, hence
    // the check. With two layouts a step from index 1 wraps to 0, and the step back returns to 1.
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "increaseSelectedLayout"));
    QCOMPARE(tabs->currentIndex(), (start + 1) % 2);
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "decreaseSelectedLayout"));
    QCOMPARE(tabs->currentIndex(), start);
    flushDeferred();
    // A QPointer turns null when its object is destroyed, so both still being set shows that
    // stepping did not re-create the gadgets.
    QVERIFY(first && second);
    QVERIFY(!manager->playbackArea()->isVisible());
}

void TestPlaybackArea::copyingAnEmptyLayoutShowsTheArea()
{
    auto manager = makeManager();
    manager->copyAreaToPlaybackArea(manager->currentArea(), PlaybackArea::EnterFromRight);
    QVERIFY(manager->playbackArea()->isVisible());
    QVERIFY(manager->playbackArea()->isFullScreen());
    QVERIFY(manager->currentArea()->subWindowList().isEmpty());

    // Nothing happens without an area.
    manager->copyAreaToPlaybackArea(nullptr, PlaybackArea::EnterFromLeft);
}

void TestPlaybackArea::copyingRecreatesTheGadgets()
{
    auto manager = makeManager();
    manager->show();
    GraphicArea* area = manager->currentArea();
    auto* speed =
        dynamic_cast<WorkspaceChannel*>(m_model->matchPath(synthetic::wks::kSpeedPath, QModelIndex()));
    QVERIFY(speed);

    auto* plain = dynamic_cast<TestGadget*>(manager->newGadget("TestGadget", "Plain"));
    auto* recording = dynamic_cast<RecordingGadget*>(manager->newGadget("RecordingGadget", "Recording"));
    QVERIFY(plain && recording);
    // Caption, scale, grid, channel and geometry are all set to particular values so that each can
    // be recognised on the new gadgets.
    plain->setCaption(QStringLiteral("caption"));
    plain->setScale(4.5);
    recording->addChannelsToPlot({speed});
    recording->setShowGrid(true);
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    windows.at(0)->setGeometry(10, 20, 300, 200);
    windows.at(1)->setGeometry(320, 30, 250, 180);
    const QStringList before = titles(area);
    // The copy destroys the gadgets and leaves the raw pointers dangling. These guarded pointers
    // reveal the deletion, and the raw ones are looked up again before further use.
    QPointer<QWidget> oldPlain = plain;
    QPointer<QWidget> oldRecording = recording;

    manager->copyAreaToPlaybackArea(area, PlaybackArea::EnterFromRight);

    QVERIFY(!oldPlain && !oldRecording);
    QCOMPARE(titles(area), before);
    plain = gadgetAt<TestGadget>(area, 0);
    recording = gadgetAt<RecordingGadget>(area, 1);
    QVERIFY(plain && recording);
    QCOMPARE(plain->caption(), QStringLiteral("caption"));
    QCOMPARE(plain->scale(), 4.5);
    QVERIFY(recording->showGrid());
    const QList<QMdiSubWindow*> recreated = area->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(recreated.at(0)->geometry(), QRect(10, 20, 300, 200));
    QCOMPARE(recreated.at(1)->geometry(), QRect(320, 30, 250, 180));

    // The curve naming no channel is left out of the plotted channels, but
    // its saved information is offered all the same.
    QCOMPARE(recording->addedLists().size(), 1);
    QCOMPARE(recording->addedLists().first(), QList<WorkspaceChannel*>{speed});
    QVERIFY(recording->channel(synthetic::wks::kSpeedPath));
    // The speed channel comes first and the unmatched path second, following the order of
    // getPlottedCurveID.
    QCOMPARE(recording->offered.size(), 2);
    QCOMPARE(recording->offered.at(0).first, QString(synthetic::wks::kSpeedPath));
    QCOMPARE(recording->offered.at(1), qMakePair(kNowhere, QMap<QString, QVariant>{{"colour", "red"}}));
    QVERIFY(manager->playbackArea()->isFullScreen());

    // With the area shown, stepping brings the next layout in.
    manager->createLayout(QStringLiteral("Second"));
    QPointer<QWidget> next = dynamic_cast<QWidget*>(manager->newGadget("TestGadget", "Next"));
    // Creating the layout made it current, so the test goes back to index 0 for the step to lead
    // to index 1. The guarded pointer turning null shows re-creation; the title shows the gadget
    // came back.
    manager->tabWidget()->setCurrentIndex(0);
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "increaseSelectedLayout"));
    QVERIFY(!next);
    QCOMPARE(titles(manager->currentArea()), QStringList{"Next"});
}

void TestPlaybackArea::gadgetPressesAreConsumed()
{
    auto manager = makeManager();
    PlaybackArea* area = manager->playbackArea();
    auto* gadget = dynamic_cast<QWidget*>(manager->newGadget("TestGadget", "A"));
    QVERIFY(gadget);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The filter is called directly. True stops an event from reaching its target, which is
    // expected only for a press on a gadget: a release, or a press on the manager itself, passes
    // through.
    QVERIFY(area->eventFilter(gadget, &press));
    QVERIFY(!area->eventFilter(gadget, &release));
    QVERIFY(!area->eventFilter(manager.get(), &press));
}

void TestPlaybackArea::barFollowsTheManager()
{
    auto manager = makeManager();
    PlaybackArea* area = manager->playbackArea();
    PlaybackControl* own = area->playbackControl();
    QVERIFY(own);
    QVERIFY(own != manager->getPlaybackControl());
    QCOMPARE(own->parentWidget(), static_cast<QWidget*>(area));

    // The archive state: laps on opening, nothing after closing.
    QVERIFY(m_model->closeArchive(0, true));
    QCOMPARE(own->lapCount(), 0);
    QVERIFY(!own->playPauseAction()->isEnabled());
    // Both spies are in place before the archive is reopened, because the lap selection they count
    // happens during that call.
    QSignalSpy applied(manager.get(), &LayoutManager::lapChanged);
    QSignalSpy reported(area, &PlaybackArea::lapChanged);
    QCOMPARE(m_model->openArchive(m_archive, m_folder.derivedFolder(), 0, true), 0);
    QVERIFY(manager->getPlaybackControl()->lapCount() >= 2);
    QCOMPARE(own->lapCount(), manager->getPlaybackControl()->lapCount());
    QVERIFY(own->playPauseAction()->isEnabled());
    QCOMPARE(own->getLap(), 1);
    // Each bar selects the first lap and reports it: the manager applies it
    // twice, the second time from this bar.
    QCOMPARE(applied.size(), 2);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first(), applied.first());

    // A lap chosen elsewhere: applied, then echoed once by each bar.
    manager->setLap(1);
    const QList<QVariant> second = applied.last();
    manager->setLap(0);
    applied.clear();
    reported.clear();
    manager->setFilterRange(second.at(0).toString(), second.at(1).toString(), second.at(2).toString(),
                            second.at(3).toString(), second.at(4).value<uint32_t>(),
                            second.at(5).value<uint32_t>(), 0, second.at(7).toString());
    QCOMPARE(applied.size(), 3);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first(), second);
    QCOMPARE(own->getLap(), 2);

    // A lap picked in this bar's selector reaches the manager.
    applied.clear();
    // The selector stands at 2 here, and a spin box signals only when its value changes, so
    // setting 1 triggers the report.
    own->lapSelector()->setValue(1);
    QCOMPARE(applied.size(), 2);
    QCOMPARE(manager->getLap(), 1);
    QCOMPARE(own->getLap(), 1);

    // Layout numbers and stepping.
    area->setLayout(0, 3);
    QVERIFY(!own->getPrevLayoutAction()->isEnabled());
    QVERIFY(own->getNextLayoutAction()->isEnabled());
    area->setLayout(2, 3);
    QVERIFY(own->getPrevLayoutAction()->isEnabled());
    QVERIFY(!own->getNextLayoutAction()->isEnabled());
    QSignalSpy left(area, &PlaybackArea::leftLayoutSelected);
    // A disabled action ignores trigger(), so this relies on the position set above having enabled
    // it.
    own->getPrevLayoutAction()->trigger();
    QCOMPARE(left.size(), 1);
}

// The moc output is included after it because the Q_OBJECT classes are defined in this source file
// and not in a header.
ORVANE_QTEST_MAIN(TestPlaybackArea)
#include "test_playback_area.moc"
