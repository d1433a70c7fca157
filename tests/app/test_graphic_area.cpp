// The layout area and the gadget sub-windows: per-slot state and its relays
// with their echo stops, the wiring of added gadgets, arranging, the wheel
// over maps and drops.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "Model/ExplorerDragData.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "TestGadgets.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/GraphicSubWindow.h"
#include "View/KWTR_MessageManager.h"
#include "View/Layouts/LayoutManager.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace AppTestSupport;

// QTest::addColumn and QFETCH carry LapFilter inside a QVariant, which needs this declaration. It
// must stand at global scope and before the first use of the type as a column.
Q_DECLARE_METATYPE(LapFilter)

// A widget of the map gadget's class name, over which the wheel must not
// scroll the area.
class MapWidget : public QWidget {
    Q_OBJECT
};

// Stand-ins of gadget kinds that the area treats by their class names.
class GWidget : public TestGadget {
    Q_OBJECT

public:
    using TestGadget::TestGadget;
    // Stays 0 while the gadget is added, so the 1 that framesAndTitlesByKind expects comes from
    // the lap change made afterwards.
    int lapUpdates = 0;

public slots:
    void onUpdateOnLapChanged(uint32_t, uint32_t, int, int) { ++lapUpdates; }
};

// Adds nothing to TestGadget but a class name. Q_OBJECT gives the type its own meta-object;
// without it className() would report the base class, and the area could not tell this kind from a
// plain gadget.
class Widget_pitchOrvane : public TestGadget {
    Q_OBJECT

public:
    using TestGadget::TestGadget;
};

class DiffTimePlot : public TestGadget {
    Q_OBJECT

public:
    using TestGadget::TestGadget;
    // Starts true so that a relayed false can be told from a signal that never arrived.
    bool graphEditable = true;

public slots:
    void enableGraphEditableMenu(bool enable) { graphEditable = enable; }
};

// The kind a drop of channels makes.
class Plot1D : public TestGadget {
    Q_OBJECT

public:
    using TestGadget::TestGadget;

public slots:
    void enableGraphEditableMenu(bool) {}
};

// Makes the gadgets that dropOfChannelsAndGraphs counts. initTestCase registers it under "Plot1D",
// the same text the test stores as the saved graph's "type", so the two strings have to stay
// equal.
class Plot1DPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit Plot1DPlugin(QObject* parent) : QObject(parent) {}

    QString name() const override { return QStringLiteral("Plot"); }
    QString className() const override { return QStringLiteral("Plot1D"); }
    QIcon icon() const override { return QIcon(); }
    QString toolTip() const override { return QString(); }
    QWidget* createGadget(const QString& name, QWidget* parent) override { return new Plot1D(name, parent); }
};

namespace {

// The events are fixed, so two calls with the same times and group compare equal, and a test can
// vary just the field it is about. The result never equals a default LapFilter(), which the tests
// use for "no filter".
LapFilter lap(uint32_t begin, uint32_t end, const QString& group = QStringLiteral("g"))
{
    return LapFilter{QStringLiteral("LAP"),
                     QStringLiteral("1"),
                     QStringLiteral("LAP"),
                     QStringLiteral("2"),
                     begin,
                     end,
                     group};
}

// Keeps the long argument order in one place: the slot goes between the end time and the group
// path, although the group path directly follows the times in LapFilter.
void applyFilter(GraphicArea* area, const LapFilter& f, int slot)
{
    area->setFilterRange(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd, f.timeBegin,
                         f.timeEnd, slot, f.groupPath);
}

// Gathers the out-parameters into one value, so that a single QCOMPARE covers the events, the
// times and the group path. A slot without a filter reads back as LapFilter().
LapFilter filterOf(const GraphicArea& area, int slot)
{
    LapFilter f;
    area.getFilterParam(&f.eventNameBegin, &f.eventDataBegin, &f.eventNameEnd, &f.eventDataEnd, &f.timeBegin,
                        &f.timeEnd, slot, &f.groupPath);
    return f;
}

QPair<uint32_t, uint32_t> visualOf(const GraphicArea& area, int slot)
{
    // Starts at 1, not 0: a getVisualRange that wrote nothing would give {1, 1} and fail, where
    // zeros would pass for an empty range.
    uint32_t begin = 1;
    uint32_t end = 1;
    area.getVisualRange(&begin, &end, slot);
    return {begin, end};
}

// A sub-window holding a plain widget of class W.
template <typename W> GraphicSubWindow* addWindow(GraphicArea* area, const QRect& geometry)
{
    // A sub-window made with the area as parent joins it.
    auto* window = new GraphicSubWindow(area, Qt::SubWindow);
    // The sub-window takes ownership of the widget, so closing or deleting the window is enough to
    // end both.
    window->setWidget(new W);
    window->show();
    // Set after show(), so that the requested rectangle is what remains after any placement that
    // showing brings.
    window->setGeometry(geometry);
    return window;
}

} // namespace

// The tests play both neighbours of the area. They call its slots as the manager would, or emit a
// gadget's signals, then compare the area's getters, spies on its signals and what TestGadget
// recorded. Opening the session in init does not mark a slot of m_area as open, so tests that need
// an open slot call archiveStatusChange themselves.
class TestGraphicArea : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionTakesTheManagersFilters();
    void timeRelayAndEchoStop();
    void filterRange_data();
    void filterRange();
    void visualRangePerSlotAndEchoStop();
    void closingASlotClearsItsFilter();
    void addGadgetPushesStateAndWires();
    void framesAndTitlesByKind();
    void tileVertically();
    void fitToArea();
    void fitToAreaWithoutExtentDoesNothing();
    void frameToggleKeepsWindowStates();
    void subWindowGeometryAndState();
    void closeKeysBesideCtrlWCloseTheSubWindow();
    void wheelOverAMapDoesNotScroll();
    void hostileDropsDoNothing();
    void dropOfChannelsAndGraphs();

private:
    // Looks the path up from the model's root. The cast gives null when the item found is not a
    // channel, so callers that go on to use the pointer should check it first.
    WorkspaceChannel* channel(const QString& path) const
    {
        return qobject_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex()));
    }

    WorkspaceFolder m_folder;
    // Borrowed from m_folder, so it must not be used after m_folder.destroy().
    WorkspaceDataModel* m_model = nullptr;
    LayoutManager* m_manager = nullptr;
    // A child of m_manager, which deletes it. No test may delete it or keep using it once the
    // manager is gone.
    GraphicArea* m_area = nullptr;
};

void TestGraphicArea::initTestCase()
{
    // For the signal spies; the relays themselves are direct connections.
    qRegisterMetaType<uint32_t>("uint32_t");
    // mkpath also succeeds when the directory already exists. A failure here stops the whole run,
    // since QTest runs no test after a failed initTestCase.
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
    // Registered once for the whole run, as the factory holds no state of a single test. It
    // ignores the model and makes a new plugin under the parent it is given.
    GadgetPlugins::registerFactory(QStringLiteral("Plot1D"), [](QObject* parent, WorkspaceDataModel*) {
        return new Plot1DPlugin(parent);
    });
}

// Runs before each test and each data row. The order matters: the session file must exist before a
// workspace is built from it, the workspace must be open before the archive, and the manager comes
// last because it works on the finished model.
void TestGraphicArea::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    const QString session = m_folder.path(QStringLiteral("Circuit/run1.hdf5"));
    const QString wks = m_folder.path(QStringLiteral("1.wks"));
    QCOMPARE(writeSession(session, shortSessionOptions(2)), 0);
    QVERIFY(m_model->buildWorkspace(wks, session));
    QCOMPARE(m_model->openWorkspace(wks), 0);
    QCOMPARE(m_model->openArchive(session, m_folder.derivedFolder(), 0, false), 0);
    m_manager = new LayoutManager(m_model, nullptr);
    // Made directly and not through createLayout, so it is not the manager's current layout.
    // hostileDropsDoNothing relies on this when it finds currentArea() empty while m_area holds a
    // window.
    m_area = new GraphicArea(QStringLiteral("Workspace"), m_manager);
}

// The manager goes first, taking m_area with it, because both work on the model that leaves with
// the folder. The reverse order would leave them holding a dangling model while they are
// destroyed.
void TestGraphicArea::cleanup()
{
    delete m_manager;
    m_manager = nullptr;
    m_area = nullptr;
    m_folder.destroy();
    m_model = nullptr;
}

// The lap is set on the manager before the area exists, so no signal can have brought it: the
// constructor must read it. Only slot 1 is set, which shows that the slots are not mixed up.
void TestGraphicArea::constructionTakesTheManagersFilters()
{
    LayoutManager manager(m_model, nullptr);
    const LapFilter applied = lap(1000, 21000);
    manager.setFilterRange(applied.eventNameBegin, applied.eventDataBegin, applied.eventNameEnd,
                           applied.eventDataEnd, applied.timeBegin, applied.timeEnd, 1, applied.groupPath);
    // Declared after the manager, so it is destroyed first and leaves its parent's child list. In
    // the other order the manager would try to delete an object on the stack.
    GraphicArea area(QStringLiteral("Layout"), &manager);
    QCOMPARE(area.parent(), &manager);
    QCOMPARE(area.getName(), QStringLiteral("Layout"));
    // -1.0 stands for "no time yet", as 0.0 could be a real time.
    QCOMPARE(area.getActualTime(), -1.0);
    QVERIFY(area.isSubWindowFrameVisible());
    QVERIFY(area.acceptDrops());
    QVERIFY(!area.hasVideoWidget());
    QCOMPARE(filterOf(area, 0), LapFilter());
    QCOMPARE(visualOf(area, 0), qMakePair(0u, 0u));
    QCOMPARE(filterOf(area, 1), lap(1000, 21000));
    QCOMPARE(visualOf(area, 1), qMakePair(1000u, 21000u));
    // A missing property would give an invalid QVariant, which converts to 0.0, so -1.0 also
    // proves that the property exists.
    QCOMPARE(area.property("actualTime").toDouble(), -1.0);
}

void TestGraphicArea::timeRelayAndEchoStop()
{
    QSignalSpy times(m_area, &GraphicArea::goToTime);
    // No time while slot 0 holds no archive, also with the reference open.
    m_area->archiveStatusChange(true, 1, QStringLiteral("ref"));
    m_area->updateTime(500.0);
    QCOMPARE(m_area->getActualTime(), -1.0);
    QCOMPARE(times.count(), 0);

    m_area->archiveStatusChange(true, 0, QStringLiteral("run"));
    // The manager answers every time the area sends with the same time.
    connect(m_area, &GraphicArea::goToTime, m_area, &GraphicArea::updateTime);
    // The first call emits goToTime(500.0), and the direct connection re-enters updateTime(500.0)
    // before that call returns. The new time must therefore be stored before the signal goes out,
    // or the two would call each other without end. The echo and the second call both bring an
    // equal time, so the count stays at 1.
    m_area->updateTime(500.0);
    m_area->updateTime(500.0);
    QCOMPARE(times.count(), 1);
    QCOMPARE(m_area->getActualTime(), 500.0);

    // A gadget's time click travels through the area to every gadget, the
    // clicking one included, and stops there.
    auto* first = new TestGadget(QStringLiteral("A"), nullptr);
    auto* second = new TestGadget(QStringLiteral("B"), nullptr);
    m_area->addGadget(first, QIcon(), true);
    m_area->addGadget(second, QIcon(), true);
    QCOMPARE(first->currentTime(), 500.0);
    // Adding the gadget may already have delivered a time, so only the difference from here on is
    // compared.
    const int before = second->timeUpdates();
    // The click makes the area emit once, taking the spy from 1 to 2, and the manager's echo of
    // 750.0 ends there. A second round would show as before + 2 in the other gadget.
    emit first->goToTime(750.0);
    QCOMPARE(times.count(), 2);
    QCOMPARE(second->currentTime(), 750.0);
    QCOMPARE(first->currentTime(), 750.0);
    QCOMPARE(second->timeUpdates(), before + 1);
}

// The base must stay equal to the lap that filterRange applies first, or the "same values" row
// would no longer be a repeat. The other rows differ from it in a single field, so a comparison
// that skips that field fails in its own row.
void TestGraphicArea::filterRange_data()
{
    QTest::addColumn<LapFilter>("next");
    QTest::addColumn<bool>("emits");
    const LapFilter base = lap(1000, 21000);
    LapFilter otherGroup = base;
    otherGroup.groupPath = QStringLiteral("h");
    LapFilter otherEvent = base;
    otherEvent.eventDataEnd = QStringLiteral("3");
    QTest::newRow("same values") << base << false;
    QTest::newRow("other group path") << otherGroup << true;
    QTest::newRow("other event data") << otherEvent << true;
    QTest::newRow("other end time") << lap(1000, 22000) << true;
}

void TestGraphicArea::filterRange()
{
    QFETCH(LapFilter, next);
    QFETCH(bool, emits);
    // Set before the laps because the expected updateOnLapChanged arguments end in 2 under this
    // mode.
    m_manager->SetCurrDataSetType(DATASET_CMP);
    applyFilter(m_area, lap(1000, 21000), 1);
    // Narrower than the lap 1000 to 21000, so that a kept range and one reset to the lap give
    // different results below.
    m_area->setVisualRange(3000, 4000, 1);
    // The spies start after the first lap and range are in place, so they count only what the
    // second applyFilter causes.
    QSignalSpy laps(m_area, &GraphicArea::updateOnLapChanged);
    QSignalSpy ranges(m_area, &GraphicArea::rangeChanged);
    applyFilter(m_area, next, 1);
    QCOMPARE(laps.count(), emits ? 1 : 0);
    QCOMPARE(ranges.count(), emits ? 1 : 0);
    QCOMPARE(filterOf(*m_area, 1), next);
    QCOMPARE(filterOf(*m_area, 0), LapFilter());
    if (emits) {
        // The extra parentheses are needed because QCOMPARE is a macro and would take the commas
        // inside the braces for its own. In the "other end time" row the expected list is 1000,
        // 22000, 1, 2.
        QCOMPARE(laps.first(), (QVariantList{next.timeBegin, next.timeEnd, 1, 2}));
        QCOMPARE(ranges.first(), (QVariantList{next.timeBegin, next.timeEnd, 1}));
        // A changed lap resets the visible range to it.
        QCOMPARE(visualOf(*m_area, 1), qMakePair(next.timeBegin, next.timeEnd));
    } else {
        QCOMPARE(visualOf(*m_area, 1), qMakePair(3000u, 4000u));
    }
}

// Each slot keeps its own range and its own echo stop. A range sent by a gadget is stored, emitted
// once and handed back to the gadgets, the sender included.
void TestGraphicArea::visualRangePerSlotAndEchoStop()
{
    auto* gadget = new TestGadget(QStringLiteral("A"), nullptr);
    m_area->addGadget(gadget, QIcon(), true);
    QSignalSpy ranges(m_area, &GraphicArea::visualRangeChanged);
    // The manager answers with the same range.
    connect(m_area, &GraphicArea::visualRangeChanged, m_area, &GraphicArea::setVisualRange);
    // The area stores 2000 to 3000 for slot 1 and emits. The connected setVisualRange then brings
    // the same range back and must end there, or the direct calls would recurse.
    emit gadget->visualRangeChanged(2000, 3000, 1);
    QCOMPARE(ranges.count(), 1);
    QCOMPARE(visualOf(*m_area, 1), qMakePair(2000u, 3000u));
    QCOMPARE(visualOf(*m_area, 0), qMakePair(0u, 0u));
    QVERIFY(gadget->visualRange(1) == (TestGadget::Range{2000, 3000}));
    m_area->setVisualRange(2000, 3000, 1);
    QCOMPARE(ranges.count(), 1);
    // The same numbers are a change for slot 0, which still held 0 to 0. An echo stop that
    // compared only with the last range sent, whatever its slot, would leave the count at 1.
    m_area->setVisualRange(2000, 3000, 0);
    QCOMPARE(ranges.count(), 2);
}

// Closing an archive must leave no lap of it behind: the filter, the visible range and the gadgets
// all go back to empty, with a single rangeChanged for the slot.
void TestGraphicArea::closingASlotClearsItsFilter()
{
    auto* gadget = new TestGadget(QStringLiteral("A"), nullptr);
    m_area->addGadget(gadget, QIcon(), true);
    m_area->archiveStatusChange(true, 1, QStringLiteral("ref"));
    applyFilter(m_area, lap(1000, 21000), 1);
    QSignalSpy status(m_area, &GraphicArea::archiveStatusUpdate);
    QSignalSpy ranges(m_area, &GraphicArea::rangeChanged);
    m_area->archiveStatusChange(false, 1, QStringLiteral("ref"));
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first(), (QVariantList{false, 1, QStringLiteral("ref")}));
    QCOMPARE(filterOf(*m_area, 1), LapFilter());
    QCOMPARE(visualOf(*m_area, 1), qMakePair(0u, 0u));
    QCOMPARE(ranges.count(), 1);
    QVERIFY(gadget->filterRange(1) == (TestGadget::Range{0, 0}));
    // Closing it again changes nothing more.
    m_area->archiveStatusChange(false, 1, QStringLiteral("ref"));
    QCOMPARE(ranges.count(), 1);
}

void TestGraphicArea::addGadgetPushesStateAndWires()
{
    // Slot 0 has to be open before updateTime below, as the area takes no time without it.
    m_area->archiveStatusChange(true, 0, QStringLiteral("run"));
    m_area->archiveStatusChange(true, 1, QStringLiteral("ref"));
    applyFilter(m_area, lap(1000, 21000), 0);
    applyFilter(m_area, lap(5000, 9000), 1);
    // Has to follow applyFilter, since a changed lap resets the visible range. Being narrower than
    // the lap 5000 to 9000, it also shows that the gadget gets the two ranges separately.
    m_area->setVisualRange(6000, 7000, 1);
    m_area->updateTime(1500.0);

    auto* gadget = new TestGadget(QStringLiteral("A"), nullptr);
    // The icon path leads nowhere; the gadget must be added all the same.
    m_area->addGadget(gadget, QIcon(QStringLiteral(":no/such/icon")), true);
    // Both slots' state, then the time.
    QVERIFY(gadget->filterRange(0) == (TestGadget::Range{1000, 21000}));
    QVERIFY(gadget->visualRange(0) == (TestGadget::Range{1000, 21000}));
    QVERIFY(gadget->filterRange(1) == (TestGadget::Range{5000, 9000}));
    QVERIFY(gadget->visualRange(1) == (TestGadget::Range{6000, 7000}));
    QVERIFY(gadget->archiveLabelShown());
    QCOMPARE(gadget->currentTime(), 1500.0);
    QVERIFY(!gadget->isHidden());

    // In a sub-window of the area, which saves the layout when it changes.
    auto* window = qobject_cast<GraphicSubWindow*>(gadget->parentWidget());
    QVERIFY(window != nullptr);
    QCOMPARE(m_area->subWindowList(), QList<QMdiSubWindow*>{window});
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // Only the maximised and minimised bits are compared, because the state may also carry the
    // active bit.
    QCOMPARE(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
    QCOMPARE(gadget->windowTitle(), QStringLiteral("A"));
    m_manager->setAutosave(true);
    m_manager->createLayout(QStringLiteral("Second"));
    const QByteArray second = (kUserPath + QStringLiteral("::Layouts::Second")).toUtf8();
    // Creating the layout has written no item yet, even with autosave on. That makes the item
    // found after changed() proof that the signal led to the save.
    QVERIFY(m_model->getWksRef()->getItem(second.constData(), 1, 2) == nullptr);
    emit window->changed();
    QVERIFY(m_model->getWksRef()->getItem(second.constData(), 1, 2) != nullptr);

    // Relays: archive state and lap from the area.
    m_area->archiveStatusChange(false, 1, QStringLiteral("ref"));
    QVERIFY(!gadget->archiveLabelShown());
    QVERIFY(gadget->filterRange(1) == (TestGadget::Range{0, 0}));
    applyFilter(m_area, lap(2000, 3000), 0);
    QVERIFY(gadget->filterRange(0) == (TestGadget::Range{2000, 3000}));

    // Closing the sub-window deletes the gadget.
    QPointer<TestGadget> watched = gadget;
    // With WA_DeleteOnClose, close() only schedules the deletion. The QPointer is therefore
    // checked after the deferred deletes have run, and it turns null when the gadget goes with its
    // window.
    window->close();
    flushDeferred();
    QVERIFY(watched.isNull());

    // Nothing to add.
    m_area->addGadget(nullptr, QIcon(), true);
    QVERIFY(m_area->subWindowList().isEmpty());
}

void TestGraphicArea::framesAndTitlesByKind()
{
    m_area->resize(800, 600);
    m_manager->show();
    // Set before the gadgets are added, so that forces must take up the mode on joining: its
    // archive index becomes 1 while plain stays at 0.
    m_manager->SetCurrDataSetType(DATASET_REF);
    auto* forces = new GWidget(QStringLiteral("Forces"), nullptr);
    auto* pitch = new Widget_pitchOrvane(QStringLiteral("Pitch"), nullptr);
    auto* delta = new DiffTimePlot(QStringLiteral("Delta"), nullptr);
    auto* plain = new TestGadget(QStringLiteral("Plain"), nullptr);
    for (TestGadget* gadget : QList<TestGadget*>{forces, pitch, delta, plain})
        m_area->addGadget(gadget, QIcon(), true);

    // Instruments and delta and scatter plots show one lap: their titles say
    // so. Instruments cannot be maximised.
    QCOMPARE(forces->windowTitle(), QStringLiteral("Forces - [LAP]"));
    QCOMPARE(pitch->windowTitle(), QStringLiteral("Pitch - [LAP]"));
    QCOMPARE(delta->windowTitle(), QStringLiteral("Delta - [LAP]"));
    QCOMPARE(plain->windowTitle(), QStringLiteral("Plain"));
    // The flag belongs to the sub-window around the gadget, which is the gadget's parent once
    // addGadget has run.
    auto maximisable = [](QWidget* gadget) {
        return bool(gadget->parentWidget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    };
    QVERIFY(!maximisable(forces));
    QVERIFY(!maximisable(pitch));
    QVERIFY(maximisable(delta));
    QVERIFY(maximisable(plain));

    // The g-force gadget follows the data-set mode and the lap.
    QCOMPARE(forces->archiveIndex(), 1);
    QCOMPARE(plain->archiveIndex(), 0);
    applyFilter(m_area, lap(1000, 2000), 0);
    QCOMPARE(forces->lapUpdates, 1);

    // Plots follow the rename menu's state.
    emit m_area->enablePlotRenameMenu(false);
    QVERIFY(!delta->graphEditable);

    // Without frames no suffix is added.
    m_area->setSubWindowFrameVisible(false);
    // The same class got the suffix above, so the frame setting is the only thing that can explain
    // the bare title.
    auto* hidden = new GWidget(QStringLiteral("Hidden"), nullptr);
    m_area->addGadget(hidden, QIcon(), true);
    QCOMPARE(hidden->windowTitle(), QStringLiteral("Hidden"));
}

// The windows are stacked in creation order, each as wide as the area. The height is an integer
// division, 700 / 3 = 233, so the tops lie at 0, 233 and 466 and the last pixel row stays
// uncovered.
void TestGraphicArea::tileVertically()
{
    m_area->resize(500, 700);
    m_manager->show();
    for (int i = 0; i < 3; ++i)
        m_area->addGadget(new TestGadget(QStringLiteral("G%1").arg(i), nullptr), QIcon(), true);
    m_area->tileVertically();
    const QList<QMdiSubWindow*> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(windows.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(windows.at(i)->geometry(), QRect(0, 233 * i, 500, 233));
}

// The windows together span x 10 to 210 and y 10 to 110, a box of 200 by 100. Filling 400 by 300
// doubles widths and triples heights: the right window starts at (110 - 10) * 2 = 200 and becomes
// 200 by 300.
void TestGraphicArea::fitToArea()
{
    m_area->resize(400, 300);
    m_manager->show();
    GraphicSubWindow* left = addWindow<QWidget>(m_area, QRect(10, 10, 100, 100));
    GraphicSubWindow* right = addWindow<QWidget>(m_area, QRect(110, 10, 100, 100));
    m_area->fitToArea();
    QCOMPARE(left->geometry(), QRect(0, 0, 200, 300));
    QCOMPARE(right->geometry(), QRect(200, 0, 200, 300));

    // While the first window is maximised nothing moves.
    right->setGeometry(QRect(50, 50, 100, 100));
    left->showMaximized();
    m_area->fitToArea();
    QCOMPARE(right->geometry(), QRect(50, 50, 100, 100));
}

// Windows of no size at one point span a box of 0 by 0, which leaves nothing to scale by: a factor
// such as 400 / 0 has no usable value. The area must notice this and leave the geometry as it is.
void TestGraphicArea::fitToAreaWithoutExtentDoesNothing()
{
    m_area->setSubWindowFrameVisible(false);
    m_area->resize(400, 300);
    m_manager->show();
    GraphicSubWindow* first = addWindow<QWidget>(m_area, QRect(20, 30, 100, 100));
    GraphicSubWindow* second = addWindow<QWidget>(m_area, QRect(20, 30, 100, 100));
    for (GraphicSubWindow* window : {first, second}) {
        // A framed sub-window has a minimum size for its title bar and would not shrink to
        // nothing. The flags and the minimum size are therefore changed before the geometry is
        // set.
        window->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        window->setMinimumSize(0, 0);
        window->setGeometry(QRect(20, 30, 0, 0));
    }
    // Checks the setup itself: had the window kept some size, the comparisons below would no
    // longer test the empty extent.
    QCOMPARE(first->size(), QSize(0, 0));
    m_area->fitToArea();
    QCOMPARE(first->geometry(), QRect(20, 30, 0, 0));
    QCOMPARE(second->geometry(), QRect(20, 30, 0, 0));
}

// Changing a QWidget's window flags hides it and can disturb its state, so the area has to bring
// each window back as it was. One normal and one minimised window go through frames off and on
// again to show this.
void TestGraphicArea::frameToggleKeepsWindowStates()
{
    m_area->resize(600, 400);
    m_manager->show();
    auto* shown = new TestGadget(QStringLiteral("Shown"), nullptr);
    auto* minimised = new TestGadget(QStringLiteral("Minimised"), nullptr);
    m_area->addGadget(shown, QIcon(), true);
    m_area->addGadget(minimised, QIcon(), true);
    // Creation order keeps the indices tied to the order of the addGadget calls; an order that
    // followed stacking or activation could change as windows are shown.
    QMdiSubWindow* shownWindow = m_area->subWindowList(QMdiArea::CreationOrder).at(0);
    QMdiSubWindow* minimisedWindow = m_area->subWindowList(QMdiArea::CreationOrder).at(1);
    minimisedWindow->showMinimized();
    QVERIFY(shownWindow->windowFlags() & Qt::WindowTitleHint);

    m_area->setSubWindowFrameVisible(false);
    QVERIFY(shownWindow->windowFlags() & Qt::FramelessWindowHint);
    m_area->setSubWindowFrameVisible(true);
    QVERIFY(shownWindow->windowFlags() & Qt::WindowTitleHint);
    QVERIFY(minimisedWindow->isMinimized());
    QVERIFY(!shownWindow->isMinimized() && !shownWindow->isMaximized());
    QVERIFY(shownWindow->isVisible());
    // New sub-windows follow the frame setting.
    m_area->setSubWindowFrameVisible(false);
    m_area->addGadget(new TestGadget(QStringLiteral("Frameless"), nullptr), QIcon(), true);
    QVERIFY(m_area->subWindowList(QMdiArea::CreationOrder).at(2)->windowFlags() & Qt::FramelessWindowHint);
}

void TestGraphicArea::subWindowGeometryAndState()
{
    m_area->resize(600, 400);
    m_manager->show();
    GraphicSubWindow* window = addWindow<QWidget>(m_area, QRect(10, 20, 200, 150));
    QCOMPARE(window->properties(),
             (QMap<QString, QVariant>{{"x", 10}, {"y", 20}, {"height", 150}, {"width", 200}}));
    // "x" is given as text and the others as numbers: restore must convert the values and not
    // insist on one type.
    QVERIFY(window->restore({{"x", "40"}, {"y", 50}, {"height", 120}, {"width", 180}}));
    QCOMPARE(window->geometry(), QRect(40, 50, 180, 120));

    // Full screen, or minimised and maximised at once, changes nothing.
    for (Qt::WindowStates state : {Qt::WindowStates(Qt::WindowFullScreen),
                                   Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized)}) {
        // setProperty returns true because the property exists and takes the value's type, not
        // because the state was accepted. The two comparisons below show that it was refused.
        QVERIFY(window->setProperty("state", QVariant::fromValue(state)));
        QCOMPARE(window->windowState() & ~Qt::WindowActive, Qt::WindowNoState);
        QCOMPARE(window->geometry(), QRect(40, 50, 180, 120));
    }
    // A restored state goes through the same path.
    QVERIFY(window->setProperty("state", QVariant::fromValue(Qt::WindowStates(Qt::WindowMaximized))));
    QVERIFY(window->isMaximized());
}

// Ctrl+W belongs to the main window's "Close telemetry archive"; every other
// close key of the platform still closes the focused gadget's sub-window.
void TestGraphicArea::closeKeysBesideCtrlWCloseTheSubWindow()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    keys.removeAll(QKeySequence(QStringLiteral("Ctrl+W")));
    // With no key left the loop below would run zero times and the test would pass without testing
    // anything.
    QVERIFY2(!keys.isEmpty(), "the offscreen platform also closes with Ctrl+F4");
    m_area->resize(400, 300);
    m_manager->show();
    // Focus and shortcuts work only in an active window, so keys sent earlier could get lost.
    QVERIFY(QTest::qWaitForWindowActive(m_manager));
    for (const QKeySequence& key : qAsConst(keys)) {
        // A new window for each key, since the key before has closed and deleted its own. The
        // QPointer turns null when that happens.
        const QPointer<GraphicSubWindow> window = addWindow<QLineEdit>(m_area, QRect(10, 10, 200, 100));
        window->widget()->setFocus();
        QCOMPARE(window->systemMenu()->actions().last()->shortcuts(), keys);
        // The key goes to the line edit inside the window, as it would for a user typing in a
        // gadget, and must still close the window around it.
        QTest::keySequence(window->widget(), key);
        flushDeferred();
        QVERIFY2(window.isNull(), qPrintable(key.toString()));
    }
}

void TestGraphicArea::wheelOverAMapDoesNotScroll()
{
    m_area->resize(400, 300);
    m_manager->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_manager));
    GraphicSubWindow* map = addWindow<MapWidget>(m_area, QRect(0, 0, 200, 200));
    // Lies far below the 300 pixel high area, which gives the scroll bar something to scroll.
    // Without it the maximum would be 0 and the bar could not move wherever the wheel turned.
    addWindow<QWidget>(m_area, QRect(0, 900, 200, 200));
    QScrollBar* bar = m_area->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);

    // Sends one wheel step down, -120, to the viewport and not to the widget under the pointer, so
    // the position is what tells the area that it is over a map.
    auto turn = [this](const QPoint& at) {
        QWheelEvent wheel(at, m_area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_area->viewport(), &wheel);
    };
    // Mapped from the map widget itself, so the point lies inside it whatever the height of the
    // title bar above.
    const QPoint overMap = map->widget()->mapTo(m_area->viewport(), QPoint(20, 20));
    turn(overMap);
    QCOMPARE(bar->value(), 0);
    // Right of the first window, which ends at x = 200, and far above the second, so the pointer
    // is over bare area. This shows that the wheel does scroll when no map is under it.
    turn(QPoint(300, 250));
    QVERIFY(bar->value() > 0);
}

void TestGraphicArea::hostileDropsDoNothing()
{
    m_area->resize(600, 400);
    m_manager->show();
    auto* gadget = new TestGadget(QStringLiteral("A"), nullptr);
    m_area->addGadget(gadget, QIcon(), true);
    QMdiSubWindow* window = m_area->subWindowList().first();
    // Lives until the end of the test and collects the titles of dialogs that open meanwhile.
    // Making a gadget asks for a name, so an empty list means that no attempt was made.
    const ModalWatch watch;

    // Item-view data holding the address of a real channel node, the
    // explorer's type from no explorer, and junk.
    QByteArray addresses;
    {
        QDataStream stream(&addresses, QIODevice::WriteOnly);
        stream << quint64(reinterpret_cast<quintptr>(channel(kSpeedPath))) << quint64(0x10) << quint64(0);
    }
    QMimeData standard;
    standard.setData("application/x-qabstractitemmodeldatalist", addresses);
    QMimeData foreign;
    // The format and the path are valid. What is lacking is a source: a hand-made event outside a
    // running drag has a null source().
    foreign.setData(ExplorerDragData::MIME_TYPE, ExplorerDragData::encode({kSpeedPath}));
    QMimeData junk;
    junk.setData(ExplorerDragData::MIME_TYPE, QByteArray(64, '\xff'));
    junk.setData("application/x-qabstractitemmodeldatalist", QByteArray(3, '\x01'));

    // The viewport, the frame and the gadget get the same events, since a drop can land on each of
    // them. The casts give the list one element type.
    for (QWidget* target :
         {m_area->viewport(), static_cast<QWidget*>(window), static_cast<QWidget*>(gadget)}) {
        for (QMimeData* data : {&standard, &foreign, &junk}) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            // The frame takes every drag that reaches it, the gadget's
            // passed up included, to drop it on the floor.
            if (target == m_area->viewport())
                QVERIFY(!enter.isAccepted());
            else
                QCOMPARE(enter.dropAction(), Qt::IgnoreAction);
            // Sent even where the drag was refused, so the drop handler has to turn the data down
            // by itself and cannot count on the enter event having done so.
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }
    }
    // No gadget was asked for: its name would have been.
    QVERIFY(watch.titles().isEmpty());
    // Gadgets made by a drop go into the manager's current layout, not into m_area, so both have
    // to be checked.
    QVERIFY(m_manager->currentArea()->subWindowList().isEmpty());
    QVERIFY(gadget->addedLists().isEmpty());
    QCOMPARE(m_area->subWindowList().size(), 1);
}

// Covers three outcomes of dropItems: channels with a graph, debug-message channels with a graph,
// and a plot that is not made. The gadget count goes from 0 to 2, then to 3, and stays at 3.
void TestGraphicArea::dropOfChannelsAndGraphs()
{
    // A packed debug-message channel beside the session's channels, and a
    // saved graph.
    const QString message = KWTR_MessageManager::messageToString(KWTR_MSG_NCM_DBG_MOT_TRQ);
    const QModelIndex derived = m_model->indexFromPath(kDerivedGroupPath, QModelIndex());
    QVERIFY(m_model->addChannel(message + QStringLiteral("_LS"), QStringLiteral("100.000000Hz"), 1, derived));
    QVERIFY(m_model->addChannel(message + QStringLiteral("_MS"), QStringLiteral("100.000000Hz"), 1, derived));
    const QString graphsPath = kUserPath + QStringLiteral("::Graphs");
    auto* graphs = dynamic_cast<fwkArchiveHierarchicalItemImpl*>(
        m_model->getWksRef()->getItem(graphsPath.toUtf8().constData(), 1, 2));
    QVERIFY(graphs != nullptr);
    // The graph is written to the workspace archive first, with its type, and only then announced
    // through addHierarchicalItem, which lets matchPath find it in the model.
    fwkArchiveHierarchicalItemImpl* saved =
        graphs->createHierarchicalItem("Plot 1", WorkspaceItem::ITEM_GRAPH);
    QVERIFY(saved != nullptr);
    QVERIFY(LayoutStore::writeProperties(saved, {{QStringLiteral("type"), QStringLiteral("Plot1D")}}));
    QVERIFY(m_model->addHierarchicalItem(graphsPath, graphsPath + QStringLiteral("::Plot 1")));
    WorkspaceItem* graph = m_model->matchPath(graphsPath + QStringLiteral("::Plot 1"), QModelIndex());
    QVERIFY(graph != nullptr && graph->getKind() == WorkspaceItem::ITEM_GRAPH);
    QList<WorkspaceChannel*> debug;
    for (const char* suffix : {"_LS", "_MS"}) {
        // The channel was added under the derived group, but its path also has the sample rate as
        // a level between the group and the name.
        const QString path =
            kDerivedGroupPath + QStringLiteral("::100.000000Hz::") + message + QLatin1String(suffix);
        debug.append(channel(path));
    }
    // The paths are read from these pointers further down, so a lookup that failed has to stop the
    // test here.
    QVERIFY(!debug.contains(nullptr));
    QCOMPARE(debug.size(), 2);
    WorkspaceChannel* speed = channel(kSpeedPath);

    // Channels and a graph: one new plot with the channels that are no
    // debug-message channels, then the saved graph.
    for (WorkspaceChannel* removed : debug)
        QTest::ignoreMessage(
            QtDebugMsg,
            qPrintable(
                QStringLiteral("GraphicArea::dropEvent - removed the: %1 channel").arg(removed->getPath())));
    // Each new gadget lands in the manager's current layout, its name asked
    // for.
    GraphicArea* layout = m_manager->currentArea();
    // Collects the list anew on each call, as the layout grows between the checks. A window whose
    // widget is not a Plot1D gives a null entry, so looking for nullptr checks the kind of each
    // gadget.
    auto gadgets = [layout] {
        QList<Plot1D*> found;
        for (QMdiSubWindow* window : layout->subWindowList(QMdiArea::CreationOrder))
            found.append(qobject_cast<Plot1D*>(window->widget()));
        return found;
    };
    // Both entries exist from the start because pointers to them are handed out below. Appending
    // later could move the strings and leave those pointers dangling.
    QStringList proposals{QString(), QString()};
    // The answers are set up before the drop because the dialogs are modal and dropItems does not
    // return until they are closed. The second answer is set up from the first one's callback, so
    // the dialogs are answered in order: plot, then graph.
    answerNameDialog(QStringLiteral("Dropped"), &proposals[0],
                     [&proposals] { answerNameDialog(QStringLiteral("Saved"), &proposals[1]); });
    // The kinds are mixed on purpose. Taking out both debug-message channels leaves {speed} for
    // the plot named "Dropped", and the graph in between becomes "Saved".
    m_area->dropItems({debug.at(0), speed, graph, debug.at(1)});
    QCOMPARE(gadgets().size(), 2);
    QVERIFY(!gadgets().contains(nullptr));
    QCOMPARE(gadgets().at(0)->windowTitle(), QStringLiteral("Dropped"));
    QCOMPARE(gadgets().at(0)->addedLists(), QList<QList<WorkspaceChannel*>>{{speed}});
    // The saved graph, of its stored kind, without channels.
    QCOMPARE(gadgets().at(1)->windowTitle(), QStringLiteral("Saved"));
    QVERIFY(gadgets().at(1)->addedLists().isEmpty());
    QVERIFY(!proposals.at(0).isEmpty() && !proposals.at(1).isEmpty());

    // Debug-message channels alone make no plot; a graph beside them is
    // still re-created.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("removed the:"));
    // Each ignoreMessage covers one message and fails the test if that message does not come, so
    // two are needed for the two removed channels.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("removed the:"));
    answerNameDialog(QStringLiteral("Saved again"));
    m_area->dropItems({debug.at(0), debug.at(1), graph});
    QCOMPARE(gadgets().size(), 3);
    QCOMPARE(gadgets().at(2)->windowTitle(), QStringLiteral("Saved again"));
    QVERIFY(gadgets().at(2)->addedLists().isEmpty());

    // When no plot comes back the graphs are not re-created either.
    QStringList asked;
    {
        // No name is supplied this time, so no plot is made and the area logs the message expected
        // below. The single title shows that the graph's name was never asked for.
        const ModalWatch watch;
        QTest::ignoreMessage(QtDebugMsg, "GraphicArea::dropEvent - plot == NULL");
        m_area->dropItems({speed, graph});
        asked = watch.titles();
    }
    QCOMPARE(asked.size(), 1);
    QCOMPARE(gadgets().size(), 3);
}

// The .moc include has to follow the classes: they are declared with Q_OBJECT in a .cpp file, so
// their generated code is compiled as part of it.
ORVANE_QTEST_MAIN(TestGraphicArea)
#include "test_graphic_area.moc"
