// The layout manager: its constructed state, the layout tabs and their
// commands, gadget creation by kind, the relay of time, lap filter, visible
// range and archive state, and the saving and loading of the arrangement.
#include "AppTestSupport.h"
#include "InstrumentKinds.h"
#include "LayoutTestGadgets.h"
#include "ModalDriver.h"

#include "Model/ExplorerDragData.h"
#include "Model/FwkText.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/DisplayChannelInfo.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/GraphicSubWindow.h"
#include "View/Layouts/GraphicAreaPreview.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutNames.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/Playback/PlaybackControl.h"

#include "fwkArchiveImpl.h"
#include "fwkUserData.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QAction>
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace AppTestSupport;

// What a refusal case of the stored-item members works on.
struct ItemFixture {
    // The fixture owns none of its four pointers. The two cases that close the workspace pass a
    // null parent instead of `root` or `item`, so no case works on an archive object after its
    // workspace has gone.
    WorkspaceDataModel* model;
    LayoutManager* manager;
    fwkArchiveGroupImpl* root;
    fwkArchiveHierarchicalItemImpl* item; // "Notes" under the root, record "kept"
};
using ItemCall = std::function<bool(const ItemFixture&)>;
// QTest stores data columns as QVariant, so a `std::function` can be a column of
// storedItemRefusals_data() and be fetched again only once its type is declared as a metatype. The
// macro specialises a Qt template and therefore has to stand at global scope, before the anonymous
// namespace begins.
Q_DECLARE_METATYPE(ItemCall)

namespace {

// Closes the next message box; `text` receives its text.
void closeMessageBox(QString* text = nullptr, std::function<void()> then = {})
{
    // The handler runs later, when the next modal widget is up, so `text` and `then` are captured
    // by value. The string that `text` points to must still exist at that time; callers keep it as
    // a local of the function that opens the box.
    onNextModal([text, then](QWidget* modal) {
        if (text)
            *text = modal->findChild<QLabel*>()->text();
        // The text is read before the click, because the box may be gone once it is answered.
        // `then` runs within the same handler call, so a handler it registers is in place before
        // the code under test gets control back and opens its next dialog.
        modal->findChild<QDialogButtonBox*>()->buttons().first()->click();
        if (then)
            then();
    });
}

// Rows of a test run with layout synchronisation on and off.
void synchronisedRows()
{
    // Tests that use these rows must fetch a column of exactly this name and type: QFETCH looks it
    // up by the string "synchronised" and aborts when the name or type differs.
    QTest::addColumn<bool>("synchronised");
    QTest::newRow("synchronised") << true;
    QTest::newRow("not synchronised") << false;
}

// A new gadget named `name` of kind `className` in the current layout.
template <class G> G* addGadget(LayoutManager* manager, const QString& className, const QString& name)
{
    // newGadget() returns the abstract base, and the cast gives null both for a refused gadget and
    // for one of another class. Tests that go on to use the result rely on the kind name matching
    // `G`, as "TestSignalGadget" does with TestSignalGadget.
    return dynamic_cast<G*>(manager->newGadget(className, name));
}

QByteArray fileBytes(const QString& path)
{
    // The whole file is taken, so that two calls can show byte for byte whether something in
    // between wrote to the workspace. A file that cannot be opened gives an empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text record value, NUL-terminated.
struct TextValue {
    // The size handed to the variant counts the terminating NUL: "2" becomes two bytes. Readers
    // such as the last check of storedItemRefusals() treat the stored value as a C string and need
    // that NUL in the record.
    explicit TextValue(const QByteArray& text)
        : bytes(text + '\0'), value(fwkTYPE_CHAR, bytes.constData(), static_cast<unsigned long>(bytes.size()))
    {
    }
    // `bytes` must stay declared before `value`: members are initialised in the order of
    // declaration, and `value` is built from the buffer of `bytes`. Keeping the buffer as a member
    // also gives it the same lifetime as the variant that was made from it.
    QByteArray bytes;
    fwkVariant value;
};

// The keys come in the order in which the item holds its records and are not sorted here. The
// tests depend on this, since they check where a new or rewritten record ends up. `item` must not
// be null.
QStringList recordKeys(fwkArchiveHierarchicalItemImpl* item)
{
    QStringList keys;
    fwkList<fwkUserData*>* records = item->getRecords();
    for (int i = 0; i < records->count(); ++i)
        keys.append(QString::fromUtf8(records->at(i)->getKey()));
    return keys;
}

// Reads the tab texts from left to right, which is what the user sees, and not the names the areas
// hold; renameLayoutByDoubleClick() checks those separately. With no tabs the list is empty.
QStringList tabNames(const LayoutManager& manager)
{
    QStringList names;
    for (int i = 0; i < manager.tabWidget()->count(); ++i)
        names.append(manager.tabWidget()->tabText(i));
    return names;
}

} // namespace

// QTest calls initTestCase() once, and then init(), the test and cleanup() for each test function,
// or for each row where a `_data` function supplies rows. The managers are locals of the tests, so
// they are destroyed before cleanup() takes away the folder and the model they were built on.
// Since the class has Q_OBJECT in a source file, the generated moc file has to be included at the
// end.
class TestLayoutManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void proposeGadgetName_data();
    void proposeGadgetName();

    void constructedState();
    void createLayoutNames();
    void createLayoutCopiesCurrentLayout_data();
    void createLayoutCopiesCurrentLayout();
    void languageChange();

    void addNewLayoutProposal();
    void addNewLayoutRefusesTakenAndPathNames();
    void renameLayoutByDoubleClick();
    void removeLayout();
    void stepThroughLayouts();
    void thumbnails_data();
    void thumbnails();
    void windowMenuOnSelectionPage();

    void updateTimeRelay_data();
    void updateTimeRelay();
    void tabChangeSendsTheBarsTime();
    void setFilterRangeTargets_data();
    void setFilterRangeTargets();
    void referenceModeMapping();
    void setVisualRangeAlwaysEmits();
    void dataSetButtons();
    void archiveStatus();
    void setCarId();
    void resetFilterRangeClearsEveryLayout();
    void actionGroupsAndEmptyLayout();
    void instrumentActionsEnabledByKind();

    void newGadgetNamesAndPlaces();
    void newGadgetRefusals();
    void gadgetWindowMenus();
    void retranslateCutsOnlyTheLapSuffix_data();
    void retranslateCutsOnlyTheLapSuffix();

    void saveAndLoadRoundTrip();
    void failedSaveKeepsPreviousArrangement();
    void hostileRecordsReported();
    void doubleClickReadsPayloadOnly();
    void storedItemMembers();
    void storedItemRefusals_data();
    void storedItemRefusals();

private:
    // Gives the caller sole ownership: the manager is made without a parent widget, so nothing
    // else deletes it. Whatever should exist before the manager does, such as an open session, has
    // to be set up before this call.
    std::unique_ptr<LayoutManager> makeManager();
    // Opens the workspace and the session in slot 0 (layouts take times only
    // then), before the manager exists: a manager present would load the
    // workspace's empty arrangement and keep no layout.
    void openSession();

    WorkspaceFolder m_folder;
    // Borrowed from `m_folder` and valid only between init() and cleanup(). It is a different
    // model for each test, so nothing may hold on to it from one test to the next.
    WorkspaceDataModel* m_model = nullptr;
    QString m_session;
    QString m_wks;
};

void TestLayoutManager::initTestCase()
{
    // The signal spies keep arguments as QVariant and find their types by the name written in the
    // signal. Without the registration dataSetButtons() could not read a DataSetType_t back from
    // its spy.
    qRegisterMetaType<DataSetType_t>("DataSetType_t");
    qRegisterMetaType<uint32_t>("uint32_t");
    // The manager makes one action for each registered kind when it is constructed, so the kinds
    // have to be known before the first makeManager(). constructedState() counts on there being
    // exactly two.
    registerTestGadgets();
}

void TestLayoutManager::init()
{
    // A failed check in init() makes QTest skip the test itself, so the tests may take the folder,
    // the model and the two files for granted.
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = m_folder.path(QStringLiteral("Circuit/run1.hdf5"));
    m_wks = m_folder.path(QStringLiteral("1.wks"));
    SyntheticSessionOptions options = shortSessionOptions(2);
    // Adds the debug message whose channel saveAndLoadRoundTrip() looks up to plot two of its
    // signals.
    options.debugMessage = "NCM_DBG_MOT4_DX";
    // The session file has to be written before buildWorkspace(), which is given its path to build
    // the workspace from.
    QCOMPARE(writeSession(m_session, options), 0);
    QVERIFY(m_model->buildWorkspace(m_wks, m_session));
    // The default channels are static and outlive a test. newGadgetNamesAndPlaces() sets some, so
    // they are emptied here to keep later gadgets from starting with channels.
    TestGadget::setDefaultChannels({});
}

void TestLayoutManager::cleanup()
{
    // QTest runs cleanup() also after a test that failed half way, so a test that returned early
    // may leave its workspace open. The model pointer is cleared because it came from the folder
    // destroyed here.
    m_folder.destroy();
    m_model = nullptr;
}

std::unique_ptr<LayoutManager> TestLayoutManager::makeManager()
{
    auto manager = std::make_unique<LayoutManager>(m_model, nullptr);
    manager->resize(900, 700);
    return manager;
}

void TestLayoutManager::openSession()
{
    // Both open calls report success as 0, while buildWorkspace(), closeWorkspace() and
    // closeArchive() return true for it; hence the mixture of QCOMPARE with 0 and QVERIFY in these
    // tests. The workspace comes first, as the archive is opened into it.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
}

void TestLayoutManager::proposeGadgetName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("expected");
    // The rows describe one numbering: the bare kind counts as number 0 and "Plot_n" as n, and the
    // proposal takes the lowest number from 0 upwards that is free. With nothing open that is 0,
    // written without a suffix as "Plot".
    QTest::newRow("none open") << "Plot" << QStringList{} << "Plot";
    QTest::newRow("Plot, Plot_1") << "Plot" << QStringList{"Plot", "Plot_1"} << "Plot_2";
    // Numbers 0 and 2 are taken, so the gap at 1 is filled; counting on from the largest number
    // would give "Plot_3".
    QTest::newRow("gap") << "Plot" << QStringList{"Plot", "Plot_2"} << "Plot_1";
    // Only 2 is taken, so 0 is free and the bare name is proposed, although a numbered gadget
    // exists.
    QTest::newRow("only Plot_2") << "Plot" << QStringList{"Plot_2"} << "Plot";
    QTest::newRow("Plot, Plot_1, Plot_2") << "Plot" << QStringList{"Plot", "Plot_1", "Plot_2"} << "Plot_3";
    // "Scatter Plot_3" ends like a numbered "Plot" but belongs to another kind. It takes no number
    // away from "Plot", so a comparison of title endings alone would not do.
    QTest::newRow("other kind counts") << "Plot" << QStringList{"Scatter Plot_3"} << "Plot";
    // The lap suffix is not part of the name: "RPM - [LAP]" occupies "RPM", that is number 0, and
    // the next proposal is "RPM_1".
    QTest::newRow("lap suffix") << "RPM" << QStringList{"RPM - [LAP]"} << "RPM_1";
    // "Plot_x" carries no number and is ignored. Only "Plot" counts, so 1 is the next free number.
    QTest::newRow("not a number") << "Plot" << QStringList{"Plot", "Plot_x"} << "Plot_1";
    // Only negative numbers: one past the largest, also when that is negative.
    QTest::newRow("only negative") << "Plot" << QStringList{"Plot_-5", "Plot_-3"} << "Plot_-2";
    // One past the largest number, -1, is 0, and 0 is written as the bare name and not as
    // "Plot_0".
    QTest::newRow("only -1") << "Plot" << QStringList{"Plot_-1"} << "Plot";
    // As soon as "Plot" itself is there, number 0 is taken and the normal search upwards applies.
    // It finds 1, and the -5 plays no part.
    QTest::newRow("negative and Plot") << "Plot" << QStringList{"Plot_-5", "Plot"} << "Plot_1";
    // A huge number neither overflows nor makes the search run to it.
    QTest::newRow("huge number") << "Plot" << QStringList{"Plot", "Plot_1", "Plot_9223372036854775807"}
                                 << "Plot_2";
}

void TestLayoutManager::proposeGadgetName()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, titles);
    QFETCH(QString, expected);
    QCOMPARE(LayoutNames::proposeGadgetName(kind, titles), expected);
}

// Fixes the defaults that the other tests start from, above all the order of the manager's
// actions, because the tests have no other handle on an action than its index.
void TestLayoutManager::constructedState()
{
    auto manager = makeManager();
    QCOMPARE(manager->count(), 2);
    QCOMPARE(manager->widget(0), manager->selectionPage());
    // QCOMPARE is a template that wants the same type on both sides, so the tab widget is cast to
    // the QWidget pointer that widget() returns.
    QCOMPARE(manager->widget(1), static_cast<QWidget*>(manager->tabWidget()));
    QCOMPARE(manager->currentWidget(), static_cast<QWidget*>(manager->tabWidget()));
    QCOMPARE(tabNames(*manager), QStringList{"Workspace"});
    QVERIFY(manager->layoutAt(0) != nullptr);
    QCOMPARE(manager->property("currentLayout").toInt(), 0);
    QCOMPARE(manager->property("hideCaption").toBool(), false);
    QCOMPARE(manager->property("autoSave").toBool(), false);
    QCOMPARE(manager->property("synchroLayouts").toBool(), true);
    // These keys are in sorted order. They are also the four settings that saveAndLoadRoundTrip()
    // changes from their defaults and expects back after the workspace is opened again.
    QCOMPARE(manager->properties().keys(),
             (QStringList{"autoSave", "currentLayout", "hideCaption", "synchroLayouts"}));
    QCOMPARE(manager->GetCurrDataSetType(), DATASET_LAP);
    QCOMPARE(manager->getCarId(), CARID_UNKNOWN);
    // -1 stands for "no time yet". 0 could not serve for that, because it is a real cursor
    // position: archiveStatus() sees the cursor sent there when the last archive closes.
    QCOMPARE(manager->lastTime(), -1.0);
    QVERIFY(!manager->getCurrentFilterData()[0].set && !manager->getCurrentFilterData()[1].set);

    const QList<QAction*> actions = manager->managerActions();
    // The positions matter to the whole test class: 0 shows the selection page, 1 adds and 3 saves
    // a layout, 4 to 6 are the toggles and 19 to 21 the LAP, REF and CMP buttons. An action
    // inserted before any of these shifts the indices that the other tests use.
    QCOMPARE(actions.size(), 22);
    const QStringList texts = {"Select workspace",
                               "Add workspace",
                               "Remove workspace",
                               "Save workspace",
                               "Hide Captions",
                               "Autosave disabled",
                               "Remove synchronization",
                               "Cl&ose",
                               "Close &All",
                               "Tile &Vertically",
                               "Tile &Horizontally",
                               "&Cascade",
                               "Fit to Area",
                               "Ne&xt",
                               "Pre&vious",
                               "Zoom in",
                               "Zoom out",
                               "Reset zoom",
                               "Fit y-axis",
                               "LAP",
                               "REF",
                               "CMP"};
    // One entry for each text above. The first thirteen, up to "Fit to Area", can be used at once;
    // the other nine, from "Ne&xt" to "CMP", start disabled, as there is neither a gadget nor an
    // open archive.
    const QList<int> enabled = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions.at(i)->text(), texts.at(i));
        QCOMPARE(int(actions.at(i)->isEnabled()), enabled.at(i));
    }
    // The toggles: captions off, autosave off, synchronisation on.
    QVERIFY(actions.at(4)->isCheckable() && !actions.at(4)->isChecked());
    QVERIFY(actions.at(5)->isCheckable() && !actions.at(5)->isChecked());
    QVERIFY(actions.at(6)->isCheckable() && actions.at(6)->isChecked());
    QVERIFY(actions.at(18)->isCheckable());
    // LAP, REF and CMP become checkable only when the manager handles its first LanguageChange
    // event, as languageChange() shows. Tests that look at the mark on these buttons therefore
    // send that event first.
    for (int i = 19; i < 22; ++i)
        QVERIFY(!actions.at(i)->isCheckable());

    QCOMPARE(manager->getLapsToolBar()->objectName(), QStringLiteral("m_lapsToolbar"));
    QCOMPARE(manager->getLapsToolBar()->actions(),
             (QList<QAction*>{actions.at(19), actions.at(20), actions.at(21)}));
    QCOMPARE(manager->getLayoutToolBar()->objectName(), QStringLiteral("LayoutManagerToolbar"));
    QCOMPARE(manager->getLayoutToolBar()->windowTitle(), QStringLiteral("Layout Manager toolbar"));
    QCOMPARE(manager->getCreatePlotToolBar()->objectName(), QStringLiteral("CreatePlotToolbar"));
    QCOMPARE(manager->getCreatePlotToolBar()->windowTitle(), QStringLiteral("Create Plot"));

    // One action per registered kind, in the menu and the tool bar alike.
    const QList<QAction*> gadgetActions = manager->gadgetActions();
    // The action's data holds the class name that newGadget() takes, while its text is the
    // readable kind from which the dialog title and the proposed gadget name are made. The two
    // must not be mixed up: "TestGadget" against "Test gadget".
    QCOMPARE(gadgetActions.size(), 2);
    QCOMPARE(gadgetActions.at(0)->data().toString(), QStringLiteral("TestGadget"));
    QCOMPARE(gadgetActions.at(0)->text(), QStringLiteral("Test gadget"));
    QCOMPARE(gadgetActions.at(0)->toolTip(), QStringLiteral("New test gadget"));
    QCOMPARE(gadgetActions.at(0)->statusTip(), QStringLiteral("New test gadget"));
    QCOMPARE(gadgetActions.at(1)->data().toString(), QStringLiteral("TestSignalGadget"));
    QCOMPARE(manager->getCreatePlotMenu()->actions(), gadgetActions);
    QCOMPARE(manager->getCreatePlotToolBar()->actions(), gadgetActions);
    QCOMPARE(manager->getCreatePlotMenu()->title(), QStringLiteral("&Widgets"));
}

// createLayout() turns both "Untitled" and a missing name into "Workspace" and accepts a name that
// is already in use. The check for taken names belongs to the dialog path, which the addNewLayout
// tests cover. Each new layout becomes the current one.
void TestLayoutManager::createLayoutNames()
{
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("Untitled"));
    manager->createLayout();
    manager->createLayout(QStringLiteral("Brakes"));
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "Workspace", "Workspace", "Brakes"}));
    QCOMPARE(manager->getCurrentLayout(), 3);
    // With four layouts the valid indices are 0 to 3. An index beyond the last is ignored, so the
    // current layout stays at 3 and is not cleared.
    manager->setCurrentLayout(4);
    QCOMPARE(manager->getCurrentLayout(), 3);
    manager->setCurrentLayout(1);
    QCOMPARE(manager->getCurrentLayout(), 1);
}

void TestLayoutManager::createLayoutCopiesCurrentLayout_data()
{
    synchronisedRows();
}

// A layout made while synchronisation is on takes over the lap filter, visible range and time of
// the layout that was current. With it off the new layout starts out blank.
void TestLayoutManager::createLayoutCopiesCurrentLayout()
{
    QFETCH(bool, synchronised);
    openSession();
    auto manager = makeManager();
    manager->setSynchroLayout(synchronised);
    GraphicArea* first = manager->layoutAt(0);
    // The values are nested and all different: the lap runs from 20000 to 40000, the visible range
    // from 25000 to 30000 and the time is 27000. None of them needs clipping by another, and a
    // mix-up between two of them would show.
    first->setFilterRange("LAP_TRIGGER", "1", "LAP_TRIGGER", "2", 20000, 40000, 1, "/::SECTION_DATA::Orvane");
    first->setVisualRange(25000, 30000, 1);
    first->updateTime(27000);
    manager->createLayout(QStringLiteral("Second"));
    GraphicArea* second = manager->layoutAt(1);
    // The outputs start empty and zero, which is also what the row without synchronisation expects
    // to read from a layout that has no filter.
    QString nameBegin, dataBegin, nameEnd, dataEnd, group;
    uint32_t begin = 0, end = 0;
    second->getFilterParam(&nameBegin, &dataBegin, &nameEnd, &dataEnd, &begin, &end, 1, &group);
    uint32_t visualBegin = 0, visualEnd = 0;
    second->getVisualRange(&visualBegin, &visualEnd, 1);
    if (synchronised) {
        QCOMPARE(QStringList({nameBegin, dataBegin, nameEnd, dataEnd, group}),
                 QStringList({"LAP_TRIGGER", "1", "LAP_TRIGGER", "2", "/::SECTION_DATA::Orvane"}));
        QCOMPARE(begin, 20000u);
        QCOMPARE(end, 40000u);
        QCOMPARE(visualBegin, 25000u);
        QCOMPARE(visualEnd, 30000u);
        QCOMPARE(second->getActualTime(), 27000.0);
    } else {
        QVERIFY(nameBegin.isEmpty());
        QCOMPARE(end, 0u);
        QCOMPARE(visualEnd, 0u);
        // The second layout has never been given a time, so it reports the same -1 as a manager
        // that has just been made.
        QCOMPARE(second->getActualTime(), -1.0);
    }
}

// A language change has to renew the texts without losing state. The test moves every toggle and
// the mode away from their defaults first, so that a handler which simply wrote the default texts
// again would be noticed.
void TestLayoutManager::languageChange()
{
    auto manager = makeManager();
    manager->setHideCaption(true);
    manager->setAutosave(true);
    manager->setSynchroLayout(false);
    const QList<QAction*> actions = manager->managerActions();
    QAction* lap = actions.at(19);
    QAction* ref = actions.at(20);
    QAction* cmp = actions.at(21);
    manager->onDataSetReferencePressed();

    // The second round shows that handling the event again gives the same result and leaves no
    // second action group behind.
    for (int run = 0; run < 2; ++run) {
        // sendEvent() delivers the event directly and returns when it has been handled, so the
        // checks can follow without running an event loop.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(manager.get(), &change);
        for (QAction* action : {lap, ref, cmp}) {
            QVERIFY(action->isCheckable());
            QVERIFY(action->actionGroup() != nullptr);
            QVERIFY(action->actionGroup()->isExclusive());
            QCOMPARE(action->actionGroup(), lap->actionGroup());
        }
        // The mark goes to LAP whatever mode is active, and triggers nothing.
        QVERIFY(lap->isChecked());
        QCOMPARE(manager->GetCurrDataSetType(), DATASET_REF);
        QCOMPARE(lap->toolTip(), QStringLiteral("Show current lap"));
        QCOMPARE(cmp->statusTip(), QStringLiteral("Compare laps on plot 1D"));
        // The toggle texts follow the state set above. The captions entry names what a click would
        // do, so hidden captions read "Show Captions", whereas the autosave entry names the
        // present state.
        QCOMPARE(actions.at(4)->text(), QStringLiteral("Show Captions"));
        QCOMPARE(actions.at(5)->text(), QStringLiteral("Autosave enabled"));
        QCOMPARE(actions.at(6)->text(), QStringLiteral("Synchronize"));
        QCOMPARE(manager->getCreatePlotToolBar()->windowTitle(), QStringLiteral("Plot toolbar"));
        QCOMPARE(manager->getCreatePlotMenu()->actions().at(1)->text(), QStringLiteral("Signal plot"));
    }
    // No archive is open, so REF is disabled, and trigger() on a disabled action does nothing. It
    // is enabled by hand to show that the exclusive group still moves the mark from LAP to REF.
    ref->setEnabled(true);
    ref->trigger();
    QVERIFY(ref->isChecked() && !lap->isChecked() && !cmp->isChecked());
    // Every run makes one group; the previous one goes.
    QCOMPARE(manager->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

void TestLayoutManager::addNewLayoutProposal()
{
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("Workspace_1"));
    QString proposal;
    // The answer is registered before the action is triggered, because trigger() returns only when
    // the dialog has been closed. "Workspace" and "Workspace_1" are taken, so the dialog has to
    // propose "Workspace_2".
    answerNameDialog(QStringLiteral("Workspace_2"), &proposal);
    manager->managerActions().at(1)->trigger();
    QCOMPARE(proposal, QStringLiteral("Workspace_2"));
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "Workspace_1", "Workspace_2"}));
    QCOMPARE(manager->getCurrentLayout(), 2);

    // Letter case makes another name; cancelling or an empty name makes none.
    answerNameDialog(QStringLiteral("workspace"));
    manager->managerActions().at(1)->trigger();
    // Cancelling here and confirming an empty name below both leave the tabs as they are, so the
    // list at the end is longer by "workspace" only.
    cancelNameDialog();
    manager->managerActions().at(1)->trigger();
    answerNameDialog(QString());
    manager->managerActions().at(1)->trigger();
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "Workspace_1", "Workspace_2", "workspace"}));
}

// One trigger() leads through five modal widgets in turn: the name dialog, a refusal, the dialog
// again, a second refusal and the dialog that succeeds. Each handler registers the one for the
// following widget before it returns.
void TestLayoutManager::addNewLayoutRefusesTakenAndPathNames()
{
    auto manager = makeManager();
    QStringList boxes;
    QString secondProposal;
    // A taken name, then one holding "::", then a free one.
    onNextModal([&](QWidget* modal) {
        // The handlers capture by reference. This works because they all run inside the trigger()
        // below, while `boxes` and `secondProposal` still exist.
        modal->findChild<QLineEdit*>()->setText(QStringLiteral("Workspace"));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        onNextModal([&](QWidget* box) {
            boxes.append(box->findChild<QLabel*>()->text());
            box->findChild<QDialogButtonBox*>()->buttons().first()->click();
            onNextModal([&](QWidget* second) {
                // Read before it is overwritten: the dialog that comes back after a refusal offers
                // a fresh free name and not the refused entry. "Workspace" is taken, so it shows
                // "Workspace_1".
                secondProposal = second->findChild<QLineEdit*>()->text();
                second->findChild<QLineEdit*>()->setText(QStringLiteral("A::B"));
                second->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                onNextModal([&](QWidget* box2) {
                    boxes.append(box2->findChild<QLabel*>()->text());
                    box2->findChild<QDialogButtonBox*>()->buttons().first()->click();
                    answerNameDialog(QStringLiteral("Brakes"));
                });
            });
        });
    });
    manager->managerActions().at(1)->trigger();
    // Exactly two refusals, one for the taken name and one for the name with "::", which separates
    // the parts of a path in the workspace. A count of one would mean that the second name had
    // been accepted.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0),
             QStringLiteral("A layout with name Workspace already exists, enter a different name"));
    QVERIFY2(boxes.at(1).contains(QLatin1String("::")), qPrintable(boxes.at(1)));
    QCOMPARE(secondProposal, QStringLiteral("Workspace_1"));
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "Brakes"}));
}

void TestLayoutManager::renameLayoutByDoubleClick()
{
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("Brakes"));
    manager->show();
    // The double click below is aimed at the centre of a tab's rectangle, so the window is shown
    // and exposed first, which gives the tab bar its final geometry.
    QVERIFY(QTest::qWaitForWindowExposed(manager.get()));
    LayoutTabBar* bar = manager->tabWidget()->layoutTabBar();
    QSignalSpy renamed(manager->tabWidget(), &LayoutTabWidget::textChanged);
    // Another tab's name, then one holding "::", then a free one: two boxes.
    QStringList boxes;
    // Makes one round of "enter this name, confirm, dismiss the refusal" and then runs `next`,
    // which prepares the following round. The inner handlers copy `name` and `next`, because the
    // parameters of this call no longer exist when the dialog opens.
    const std::function<void(const QString&, std::function<void()>)> refuse =
        [&](const QString& name, std::function<void()> next) {
            onNextModal([&, name, next](QWidget* modal) {
                modal->findChild<QLineEdit*>()->setText(name);
                modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                onNextModal([&, next](QWidget* box) {
                    boxes.append(box->findChild<QLabel*>()->text());
                    box->findChild<QDialogButtonBox*>()->buttons().first()->click();
                    next();
                });
            });
        };
    // Only the first round is registered here. Dismissing its box registers the round for "A::B",
    // and dismissing that one registers the answer "Engine", so the answers come in the order in
    // which the dialog asks.
    refuse(QStringLiteral("Workspace"),
           [&] { refuse(QStringLiteral("A::B"), [] { answerNameDialog(QStringLiteral("Engine")); }); });
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0),
             QStringLiteral("A layout with name Workspace already exists, enter a differet name"));
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "Engine"}));
    // The rename has to reach both the tab text and the area's own name.
    QCOMPARE(manager->layoutAt(1)->getName(), QStringLiteral("Engine"));
    // The signal comes once, for the accepted name; the two refused names do not send it.
    QCOMPARE(renamed.size(), 1);

    // While a video gadget is open the double click does nothing.
    manager->disableTabLayoutDoubleClick(true);
    // No dialog answer is registered this time, as no dialog may open. The unchanged signal count
    // shows that the tab was not renamed.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(renamed.size(), 1);
}

void TestLayoutManager::removeLayout()
{
    auto manager = makeManager();
    // The only tab's close button leaves a new "Workspace".
    QPointer<GraphicArea> first = manager->layoutAt(0);
    // Sends the signal that the tab widget sends when a tab's close button is clicked, so the path
    // from the signal to the removal is tested without a mouse.
    emit manager->tabWidget()->tabCloseRequested(0);
    // The area is deleted through a deferred delete, so the guarded pointer turns null only after
    // those deletes have been carried out.
    flushDeferred();
    QVERIFY(first.isNull());
    QCOMPARE(tabNames(*manager), QStringList{"Workspace"});
    QVERIFY(manager->layoutAt(0) != nullptr);

    manager->createLayout(QStringLiteral("B"));
    manager->createLayout(QStringLiteral("C"));
    // Index 1 is "B", which stands between "Workspace" and "C". The result shows that the current
    // layout is removed and not simply the last one.
    manager->setCurrentLayout(1);
    manager->removeCurrentLayout();
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "C"}));
    // The argument decides whether a new "Workspace" is put in place of the closed layouts. With
    // false none remains, and the manager has to cope with having no tab at all.
    manager->closeAll(false);
    QCOMPARE(manager->tabWidget()->count(), 0);
    // With nothing open, closeAll(true) makes no layout either: the replacement only follows when
    // something was closed, as the step with "D" then shows.
    manager->closeAll(true);
    QCOMPARE(manager->tabWidget()->count(), 0);
    manager->createLayout(QStringLiteral("D"));
    manager->closeAll(true);
    QCOMPARE(tabNames(*manager), QStringList{"Workspace"});
}

void TestLayoutManager::stepThroughLayouts()
{
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("B"));
    manager->createLayout(QStringLiteral("C"));
    QCOMPARE(manager->getCurrentLayout(), 2);
    // The slots are called by name through the meta-object. The compiler does not check the name,
    // but invokeMethod() returns false when there is no such slot, so a renamed one fails the
    // test.
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "increaseSelectedLayout"));
    // Stepping wraps around at both ends: with three layouts, one step on from index 2 gives 0,
    // and one step back from 0 gives 2.
    QCOMPARE(manager->getCurrentLayout(), 0);
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "decreaseSelectedLayout"));
    QCOMPARE(manager->getCurrentLayout(), 2);
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "decreaseSelectedLayout"));
    QCOMPARE(manager->getCurrentLayout(), 1);
    manager->closeAll(false);
    QVERIFY(QMetaObject::invokeMethod(manager.get(), "increaseSelectedLayout"));
    // Without layouts there is nothing to step to. The index stays at -1, which is how a tab
    // widget reports that it has no current tab.
    QCOMPARE(manager->getCurrentLayout(), -1);
}

void TestLayoutManager::thumbnails_data()
{
    QTest::addColumn<int>("layouts");
    // The points are used as plain pairs, with x holding the row and y the column, and are
    // compared with getItemPosition() in that order.
    QTest::addColumn<QList<QPoint>>("cells"); // (row, column) of each thumbnail
    QTest::newRow("none") << 0 << QList<QPoint>{};
    QTest::newRow("one") << 1 << QList<QPoint>{{0, 0}};
    QTest::newRow("two") << 2 << QList<QPoint>{{0, 0}, {0, 1}};
    // Three thumbnails fit in a row, so thumbnail i sits at row i / 3 and column i % 3. For five
    // layouts, number 3 opens the second row at (1, 0) and number 4 follows at (1, 1).
    QTest::newRow("five") << 5 << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
}

void TestLayoutManager::thumbnails()
{
    QFETCH(int, layouts);
    QFETCH(QList<QPoint>, cells);
    auto manager = makeManager();
    // The "Workspace" layout that a new manager holds has to go first, otherwise the row "none"
    // could not exist and the other counts would be one too high.
    manager->closeAll(false);
    for (int i = 0; i < layouts; ++i)
        manager->createLayout(QStringLiteral("L%1").arg(i));
    // The second round opens the selection page while it is already showing. The thumbnails must
    // be rebuilt and not added to, so both the grid and the number of preview widgets stay at
    // `layouts`.
    for (int run = 0; run < 2; ++run) {
        manager->managerActions().at(0)->trigger();
        QCOMPARE(manager->currentWidget(), manager->selectionPage());
        // Only the tab page offers adding and removing layouts.
        QVERIFY(!manager->managerActions().at(1)->isEnabled());
        auto* grid = qobject_cast<QGridLayout*>(manager->selectionPage()->layout());
        QCOMPARE(grid->count(), layouts);
        for (int i = 0; i < layouts; ++i) {
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(QPoint(row, column), cells.at(i));
            auto* preview = qobject_cast<GraphicAreaPreview*>(grid->itemAt(i)->widget());
            QCOMPARE(preview->name(), QStringLiteral("L%1").arg(i));
        }
        // The previous thumbnails go.
        flushDeferred();
        QCOMPARE(manager->findChildren<GraphicAreaPreview*>().size(), layouts);
    }
    if (layouts > 1) {
        auto* grid = qobject_cast<QGridLayout*>(manager->selectionPage()->layout());
        // Item 1 belongs to layout 1. In the row with five layouts the last one, index 4, was
        // current before, so the click really changes the layout as well as going back to the tab
        // page.
        QTest::mouseClick(grid->itemAt(1)->widget(), Qt::LeftButton);
        QCOMPARE(manager->currentWidget(), static_cast<QWidget*>(manager->tabWidget()));
        QCOMPARE(manager->getCurrentLayout(), 1);
        QVERIFY(manager->managerActions().at(1)->isEnabled());
    }
}

void TestLayoutManager::windowMenuOnSelectionPage()
{
    auto manager = makeManager();
    manager->managerActions().at(0)->trigger();
    QMenu* menu = manager->getWindowManagementMenu();
    const QList<QAction*> entries = menu->actions();
    QCOMPARE(entries.size(), 8);
    // On the selection page there are no sub-windows to arrange, so "Fit to Area" is the one entry
    // that stays enabled. gadgetWindowMenus() checks the opposite case, in which all entries are
    // enabled.
    for (QAction* entry : entries)
        QCOMPARE(entry->isEnabled(), entry->text() == QLatin1String("Fit to Area"));
    QVERIFY(!manager->getGraphWidgetMenu()->isEnabled());
    QVERIFY(manager->getGraphWidgetMenu()->actions().isEmpty());
}

void TestLayoutManager::updateTimeRelay_data()
{
    synchronisedRows();
}

void TestLayoutManager::updateTimeRelay()
{
    QFETCH(bool, synchronised);
    openSession();
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("B"));
    manager->setSynchroLayout(synchronised);
    // The times are noted before anything is sent, because without synchronisation each area has
    // to keep the time it had, whatever that was.
    const double before[2] = {manager->layoutAt(0)->getActualTime(), manager->layoutAt(1)->getActualTime()};
    QSignalSpy spy(manager.get(), &LayoutManager::goToTime);
    // The same time is sent twice, and in the synchronised row only one goToTime follows: a time
    // that changes nothing is not passed on again. Without synchronisation nothing is emitted, yet
    // lastTime() still takes the value.
    manager->updateTime(5000);
    manager->updateTime(5000);
    QCOMPARE(manager->lastTime(), 5000.0);
    QCOMPARE(spy.size(), synchronised ? 1 : 0);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(manager->layoutAt(i)->getActualTime(), synchronised ? 5000.0 : before[i]);
    // A time from one area reaches the others only while synchronised.
    manager->layoutAt(0)->updateTime(7000);
    QCOMPARE(manager->layoutAt(1)->getActualTime(), synchronised ? 7000.0 : before[1]);
    // The manager records the time that came from layout 0 in both modes; synchronisation only
    // decides whether the other layouts receive it.
    QCOMPARE(manager->lastTime(), 7000.0);
}

void TestLayoutManager::tabChangeSendsTheBarsTime()
{
    openSession();
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("B"));
    manager->updateTime(5000);
    // A stop puts the manager's last time at the range's begin; the bar
    // keeps showing where playback stood.
    manager->stopPlayback();
    const double barTime = manager->getPlaybackControl()->currentTime();
    // Makes sure the two times differ. If they were equal, the check at the end could not tell
    // which of them the tab change sends.
    QVERIFY(manager->lastTime() != barTime);
    QSignalSpy spy(manager.get(), &LayoutManager::goToTime);
    // "B" at index 1 is current after createLayout(), so selecting index 0 is a real change of tab
    // and sends exactly one time.
    manager->tabWidget()->setCurrentIndex(0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toDouble(), barTime);
}

void TestLayoutManager::setFilterRangeTargets_data()
{
    QTest::addColumn<bool>("synchronised");
    QTest::addColumn<int>("slot");
    QTest::newRow("synchronised, slot 0") << true << 0;
    QTest::newRow("not synchronised, slot 0") << false << 0;
    QTest::newRow("synchronised, slot 1") << true << 1;
}

// With synchronisation a lap range goes to each of the three layouts, without it only to the
// current one. The manager's own record, its visible range and its signals are the same in both
// modes.
void TestLayoutManager::setFilterRangeTargets()
{
    QFETCH(bool, synchronised);
    QFETCH(int, slot);
    openSession();
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("B"));
    manager->createLayout(QStringLiteral("C"));
    // The middle layout is made current, so that in the row without synchronisation a range sent
    // by mistake to the first or the last layout would be noticed.
    manager->setCurrentLayout(1);
    manager->setSynchroLayout(synchronised);
    QSignalSpy times(manager.get(), &LayoutManager::goToTime);
    QSignalSpy laps(manager.get(), &LayoutManager::lapChanged);
    QSignalSpy ranges(manager.get(), &LayoutManager::setNewFilterRange);
    manager->setFilterRange("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 3000, 23000, slot,
                            "/::SECTION_DATA::Orvane");

    for (int i = 0; i < 3; ++i) {
        QString nameBegin, dataBegin, nameEnd, dataEnd, group;
        uint32_t begin = 0, end = 0;
        manager->layoutAt(i)->getFilterParam(&nameBegin, &dataBegin, &nameEnd, &dataEnd, &begin, &end, slot,
                                             &group);
        // Layout 1 receives the range in either mode. The others keep an end of 0, which is how an
        // area without a filter reads.
        const bool reached = synchronised || i == 1;
        QCOMPARE(end, reached ? 23000u : 0u);
    }
    const FilterData& record = manager->getCurrentFilterData()[slot];
    QVERIFY(record.set);
    QCOMPARE(record.timeBegin, 3000u);
    QCOMPARE(record.groupPath, QStringLiteral("/::SECTION_DATA::Orvane"));
    // Setting a lap also resets the manager's visible range for that slot to the whole lap, here
    // 3000 to 23000.
    QCOMPARE(manager->GetVisualRangeTimeBegin(slot), 3000u);
    QCOMPARE(manager->GetVisualRangeTimeEnd(slot), 23000u);
    QCOMPARE(laps.size(), 1);
    QCOMPARE(ranges.size(), 1);
    // The cursor jumps to the lap's begin for slot 0, in every layout (the
    // areas' echo may pass once more).
    QCOMPARE(times.isEmpty(), slot != 0);
    for (const QList<QVariant>& time : times)
        QCOMPARE(time.first().toDouble(), 3000.0);
    if (slot == 0) {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(manager->layoutAt(i)->getActualTime(), 3000.0);
    }
}

// Covers the conversion of a time in the lap of slot 0 to the same distance into the lap of slot
// 1, and back. It needs no open session, because the manager calculates with the lap ranges it
// keeps itself.
void TestLayoutManager::referenceModeMapping()
{
    auto manager = makeManager();
    manager->setFilterRange("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 10000, 30000, 0,
                            "/::SECTION_DATA::Orvane");
    manager->setFilterRange("LAP_TRIGGER", "2", "LAP_TRIGGER", "3", 50000, 80000, 1,
                            "/::SECTION_DATA::Orvane");
    manager->updateTime(25000);
    // 25000 lies 15000 after the first lap's begin at 10000, and 50000 + 15000 gives 65000.
    QCOMPARE(manager->GetCurrentTimeInRefMode(), 65000u);
    // 45000 would map to 85000, which is past the end of the second lap, so the result is held at
    // its end, 80000.
    manager->updateTime(45000);
    QCOMPARE(manager->GetCurrentTimeInRefMode(), 80000u);
    // The way back: 65000 lies 15000 after 50000, and 10000 + 15000 gives 25000, the time from
    // which the first conversion started.
    QCOMPARE(manager->GetRefTimeInLapTimeline(65000), 25000u);
    // Before the timelines' start: 0, not a wrapped-around time.
    manager->updateTime(0);
    // Now the second lap begins at 1000. Time 0 would map to 0 - 10000 + 1000 = -9000, which an
    // unsigned result cannot hold, so the conversion has to stop at 0.
    manager->setFilterRange("LAP_TRIGGER", "2", "LAP_TRIGGER", "3", 1000, 80000, 1,
                            "/::SECTION_DATA::Orvane");
    QCOMPARE(manager->GetCurrentTimeInRefMode(), 0u);
    // -1 lies 1001 before the second lap's begin, and 10000 - 1001 gives 8999. The result may lie
    // before the first lap's begin and is not raised to 10000.
    QCOMPARE(manager->GetRefTimeInLapTimeline(-1), 8999u);
}

void TestLayoutManager::setVisualRangeAlwaysEmits()
{
    auto manager = makeManager();
    QSignalSpy spy(manager.get(), &LayoutManager::visualRangeChanged);
    manager->setVisualRange(1000, 2000, 0);
    uint32_t begin = 0, end = 0;
    manager->layoutAt(0)->getVisualRange(&begin, &end, 0);
    QCOMPARE(end, 2000u);
    // The layouts hold the range already: one emission, no echo.
    const int before = spy.size();
    // The signal is sent even though the range is unchanged, which is the opposite of
    // updateTime(), where a repeated time is dropped. The count grows by one only, since the areas
    // have nothing new to report back.
    manager->setVisualRange(1000, 2000, 0);
    QCOMPARE(spy.size(), before + 1);
    // There are only the slots 0 and 1. A range for slot 7 is still announced through the signal,
    // but it changes neither of the ranges the manager keeps, as the next two checks show.
    manager->setVisualRange(5, 6, 7);
    QCOMPARE(spy.size(), before + 2);
    QCOMPARE(manager->GetVisualRangeTimeBegin(0), 1000u);
    QCOMPARE(manager->GetVisualRangeTimeEnd(1), 0u);
}

void TestLayoutManager::dataSetButtons()
{
    auto manager = makeManager();
    QSignalSpy spy(manager.get(), &LayoutManager::dataSetModeChanged);
    // The manager starts in LAP mode, so the order CMP, REF, LAP makes each call a real change,
    // and three calls give three signals.
    manager->onDataSetComparePressed();
    QCOMPARE(manager->GetCurrDataSetType(), DATASET_CMP);
    manager->onDataSetReferencePressed();
    QCOMPARE(manager->GetCurrDataSetType(), DATASET_REF);
    manager->onDataSetLapPressed();
    QCOMPARE(manager->GetCurrDataSetType(), DATASET_LAP);
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).first().value<DataSetType_t>(), DATASET_CMP);
}

// Which of the buttons are enabled depends on the open archives: LAP needs slot 0, REF and CMP
// need slot 1 as well. The manager is made before the workspace is opened, so that it sees every
// change of state.
void TestLayoutManager::archiveStatus()
{
    auto manager = makeManager();
    QEvent change(QEvent::LanguageChange);
    // Makes the three buttons checkable and puts them in one exclusive group. Without this event
    // isChecked() would be false for all of them and the checks on the mark would mean nothing.
    QApplication::sendEvent(manager.get(), &change);
    const QList<QAction*> actions = manager->managerActions();
    QAction* lap = actions.at(19);
    QAction* ref = actions.at(20);
    QAction* cmp = actions.at(21);
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    const QString derived = m_folder.derivedFolder();
    QSignalSpy modes(manager.get(), &LayoutManager::dataSetModeChanged);
    QCOMPARE(m_model->openArchive(m_session, derived, 0, true), 0);
    QVERIFY(lap->isEnabled() && !ref->isEnabled());
    QCOMPARE(modes.size(), 1);
    QCOMPARE(m_model->openArchive(m_session, derived, 1, true), 0);
    QVERIFY(ref->isEnabled() && cmp->isEnabled());

    // Closing slot 1 keeps the mode and puts the mark back on LAP.
    ref->trigger();
    // REF could be triggered only because slot 1 had been opened; this check makes sure that the
    // mode really was REF before the slot is closed.
    QCOMPARE(manager->GetCurrDataSetType(), DATASET_REF);
    QVERIFY(m_model->closeArchive(1, true));
    QVERIFY(lap->isChecked() && !ref->isChecked() && !cmp->isChecked());
    QVERIFY(!ref->isEnabled() && !cmp->isEnabled());
    QCOMPARE(manager->GetCurrDataSetType(), DATASET_REF);

    // Closing slot 0 as well: mode LAP, cursor at 0.
    QSignalSpy times(manager.get(), &LayoutManager::goToTime);
    QSignalSpy resets(manager.get(), &LayoutManager::timerReset);
    QVERIFY(m_model->closeArchive(0, true));
    QCOMPARE(manager->GetCurrDataSetType(), DATASET_LAP);
    QVERIFY(!lap->isEnabled());
    QCOMPARE(resets.size(), 1);
    QCOMPARE(times.size(), 1);
    QCOMPARE(times.first().first().toDouble(), 0.0);
    QVERIFY(m_model->closeWorkspace());
}

void TestLayoutManager::setCarId()
{
    auto manager = makeManager();
    QSignalSpy spy(manager.get(), &LayoutManager::carIdUpdated);
    // The second argument decides whether the change is announced. The id is stored either way,
    // and with false no signal is sent.
    manager->setCarId(CARID_MODEL_5, false);
    QCOMPARE(manager->getCarId(), CARID_MODEL_5);
    QCOMPARE(spy.size(), 0);
    manager->setCarId(CARID_UNKNOWN, true);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toInt(), 0);
}

void TestLayoutManager::resetFilterRangeClearsEveryLayout()
{
    openSession();
    auto manager = makeManager();
    manager->createLayout(QStringLiteral("B"));
    // Slot 1 is opened as well, after the manager was made, so that both slots have an archive
    // when their ranges are set and reset.
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 1, true), 0);
    for (int slot = 0; slot < 2; ++slot)
        manager->setFilterRange("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 3000, 23000, slot,
                                "/::SECTION_DATA::Orvane");
    manager->resetFilterRange();
    for (int i = 0; i < 2; ++i) {
        for (int slot = 0; slot < 2; ++slot) {
            // Reads the eight filter values of one area and slot back into a LapFilter, so that a
            // single comparison with a default one covers texts, times and group path together.
            const LapFilter f = [&] {
                LapFilter filter;
                manager->layoutAt(i)->getFilterParam(
                    &filter.eventNameBegin, &filter.eventDataBegin, &filter.eventNameEnd,
                    &filter.eventDataEnd, &filter.timeBegin, &filter.timeEnd, slot, &filter.groupPath);
                return filter;
            }();
            QVERIFY(f == LapFilter());
        }
    }
    // The manager keeps its own records.
    QVERIFY(manager->getCurrentFilterData()[1].set);
}

void TestLayoutManager::actionGroupsAndEmptyLayout()
{
    auto manager = makeManager();
    const QList<QAction*> actions = manager->managerActions();
    manager->disableLayoutActions();
    // The first four actions, for selecting, adding, removing and saving a layout, are switched as
    // one group. The gadget actions are switched by another pair of calls.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!actions.at(i)->isEnabled());
    manager->enableLayoutActions();
    for (int i = 0; i < 4; ++i)
        QVERIFY(actions.at(i)->isEnabled());
    manager->disableWidgetsActions();
    for (QAction* action : manager->gadgetActions())
        QVERIFY(!action->isEnabled());
    manager->enableWidgetsActions();
    for (QAction* action : manager->gadgetActions())
        QVERIFY(action->isEnabled());

    // "+" is added without becoming current.
    manager->createEmptyLayout();
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "+"}));
    QCOMPARE(manager->getCurrentLayout(), 0);
}

void TestLayoutManager::newGadgetNamesAndPlaces()
{
    openSession();
    auto manager = makeManager();
    // One of the two default channels exists in the session and the other does not. The new gadget
    // must take the first and pass over the second without failing as a whole.
    TestGadget::setDefaultChannels({kSpeedPath, QStringLiteral("/::SECTION_DATA::nowhere")});
    QString title, label, proposal;
    // The ready-made helper returns only the proposal, so this handler also reads the window title
    // and the label. It keeps the proposed name by confirming the dialog unchanged.
    onNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        label = modal->findChild<QLabel*>()->text();
        proposal = modal->findChild<QLineEdit*>()->text();
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    manager->gadgetActions().at(0)->trigger();
    QCOMPARE(title, QStringLiteral("New Test gadget"));
    QCOMPARE(label, QStringLiteral("Enter Test gadget name:"));
    QCOMPARE(proposal, QStringLiteral("Test gadget"));
    const QList<AbstractGadget*> gadgets = manager->gadgetsOfKind(QStringLiteral("TestGadget"));
    QCOMPARE(gadgets.size(), 1);
    auto* first = dynamic_cast<TestGadget*>(gadgets.first());
    const QList<QMdiSubWindow*> windows = manager->currentArea()->subWindowList();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->widget(), static_cast<QWidget*>(first));
    QCOMPARE(manager->getPlotNames(), QStringList{"Test gadget"});
    // The default channels the workspace holds, the others skipped.
    QCOMPARE(first->addedLists().size(), 1);
    QCOMPARE(first->getPlottedCurveID(), QList<QString>{kSpeedPath});

    // The next proposal counts the gadgets of every layout.
    manager->createLayout(QStringLiteral("B"));
    // The new layout "B" is empty, and yet "Test gadget" counts as taken, because the gadget in
    // the first layout still has that title.
    answerNameDialog(QStringLiteral("Test gadget_1"), &proposal);
    QVERIFY(manager->newGadget(QStringLiteral("TestGadget")) != nullptr);
    QCOMPARE(proposal, QStringLiteral("Test gadget_1"));

    // A gadget leaves its kind's list when it goes, whatever it was named.
    first->setWindowTitle(QStringLiteral("Renamed"));
    windows.first()->close();
    // Closing the sub-window leaves the deletion of the gadget to the event loop, so the deferred
    // deletes have to run before the list can shrink.
    flushDeferred();
    QCOMPARE(manager->gadgetsOfKind(QStringLiteral("TestGadget")).size(), 1);
    manager->closeAll(true);
    flushDeferred();
    QVERIFY(manager->gadgetsOfKind(QStringLiteral("TestGadget")).isEmpty());
}

// Goes through the reasons for which newGadget() returns null, and the cases next to them in which
// it does make a gadget: a stored name holding "::", and a forced call away from the tab page.
void TestLayoutManager::newGadgetRefusals()
{
    openSession();
    auto manager = makeManager();
    QVERIFY(addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Speed")));

    // A kind no plug-in makes: nothing, silently.
    QVERIFY(manager->newGadget(QStringLiteral("Widget_VPI")) == nullptr);
    // Cancelled or empty: nothing.
    cancelNameDialog();
    QVERIFY(manager->newGadget(QStringLiteral("TestGadget")) == nullptr);
    answerNameDialog(QString());
    QVERIFY(manager->newGadget(QStringLiteral("TestGadget")) == nullptr);

    // A taken name (also with the lap suffix) is refused with a message, and
    // the dialog asks again.
    for (const QString& title : {QStringLiteral("Speed"), QStringLiteral("Speed - [LAP]")}) {
        QString text;
        if (title == QLatin1String("Speed - [LAP]")) {
            manager->getPlotNames();
            // The only gadget now shows "Speed - [LAP]". The plain name "Speed" still has to count
            // as taken, since the suffix is not part of a gadget's name.
            manager->currentArea()->subWindowList().first()->setWindowTitle(title);
        }
        closeMessageBox(&text, [] { cancelNameDialog(); });
        // The name is handed in, so the refusal box comes first and only then the name dialog,
        // which is cancelled. Both answers are registered by the single closeMessageBox() call
        // before this line.
        QVERIFY(manager->newGadget(QStringLiteral("TestGadget"), QStringLiteral("Speed")) == nullptr);
        QVERIFY2(!text.isEmpty(), qPrintable(title));
    }
    // A typed name holding "::" too; one handed in, as a saved layout holds
    // it, is taken as it stands.
    QString text;
    onNextModal([&text](QWidget* modal) {
        modal->findChild<QLineEdit*>()->setText(QStringLiteral("A::B"));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // Registered after the click that confirms "A::B", so it meets the refusal box; its
        // follow-up then cancels the dialog that asks again.
        closeMessageBox(&text, [] { cancelNameDialog(); });
    });
    QVERIFY(manager->newGadget(QStringLiteral("TestGadget")) == nullptr);
    QVERIFY2(text.contains(QLatin1String("::")), qPrintable(text));
    QCOMPARE(manager->gadgetsOfKind(QStringLiteral("TestGadget")).size(), 1);
    {
        // Notes the modal widgets that appear while this block runs. An empty list of titles shows
        // that a handed-in name with "::" is accepted without any question, and the end of the
        // block ends the watching.
        const ModalWatch boxes;
        AbstractGadget* stored = manager->newGadget(QStringLiteral("TestGadget"), QStringLiteral("A::B"));
        QCOMPARE(boxes.titles().join(QStringLiteral(" | ")), QString());
        QVERIFY(stored != nullptr);
    }
    // The two are "Speed" and "A::B"; none of the refused or cancelled attempts left a gadget
    // behind.
    QCOMPARE(manager->gadgetsOfKind(QStringLiteral("TestGadget")).size(), 2);

    // Not on the tab page: nothing without force.
    manager->managerActions().at(0)->trigger();
    QVERIFY(manager->newGadget(QStringLiteral("TestGadget"), QStringLiteral("Other")) == nullptr);
    // With the third argument the gadget is made although the selection page is showing.
    QVERIFY(manager->newGadget(QStringLiteral("TestGadget"), QStringLiteral("Other"), true) != nullptr);
}

void TestLayoutManager::gadgetWindowMenus()
{
    openSession();
    auto manager = makeManager();
    addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("One"));
    addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Two"));
    addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Helper"));
    addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Internal"));
    GraphicArea* area = manager->currentArea();
    // Windows with these two titles are left out of the gadget menu, so four sub-windows give only
    // two entries. The second title has further text after its beginning, so a comparison with one
    // fixed title would not be enough.
    area->subWindowList().at(2)->setWindowTitle(QStringLiteral("__Brumo__"));
    area->subWindowList().at(3)->setWindowTitle(QStringLiteral("__Brumo2 panel"));

    for (QAction* entry : manager->getWindowManagementMenu()->actions())
        QVERIFY2(entry->isEnabled(), qPrintable(entry->text()));
    // Counted after the window menu has been asked for and before the gadget menu is built for the
    // first time, so the difference below consists of gadget entries only.
    const int actionsBefore = manager->findChildren<QAction*>().size();
    for (int run = 0; run < 3; ++run) {
        const QList<QAction*> entries = manager->getGraphWidgetMenu()->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1)->text(), QStringLiteral("Two"));
        QVERIFY(entries.at(1)->actionGroup()->isExclusive());
    }
    // Each rebuild releases the entries of the one before.
    QCOMPARE(manager->findChildren<QAction*>().size(), actionsBefore + 2);
    // Entry 0 stands for "One", the first sub-window, and triggering it has to bring that window
    // to the front.
    manager->getGraphWidgetMenu()->actions().at(0)->trigger();
    QCOMPARE(area->activeSubWindow(), area->subWindowList().at(0));
}

void TestLayoutManager::retranslateCutsOnlyTheLapSuffix_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");    // the window's title before the change
    QTest::addColumn<QString>("suffix");   // the lap suffix in the new language
    QTest::addColumn<QString>("expected"); // after the change
    // This kind shows the lap suffix in its title, the test gadget does not. The rows therefore
    // expect the suffix to be renewed for the one and removed for the other.
    const QString carStatus = QLatin1String(InstrumentKindsLeftOut::kCarStatus);
    const QString lap = QStringLiteral(" - [LAP]");
    const QString giro = QStringLiteral(" - [GIRO]");
    // The title holds " - " as part of the user's name. Cutting at the first dash would shorten it
    // to "Speed"; only the complete lap suffix may be cut.
    QTest::newRow("user's dash") << "TestGadget"
                                 << "Speed - Brake" << lap << "Speed - Brake";
    QTest::newRow("suffix on a kind without one") << "TestGadget"
                                                  << "Speed - [LAP]" << lap << "Speed";
    // Only the last part is the suffix, so " - Front" has to survive when the old suffix is cut
    // and the new one added.
    QTest::newRow("user's dash and suffix")
        << carStatus << "Tyres - Front - [LAP]" << lap << "Tyres - Front - [LAP]";
    QTest::newRow("suffix added") << carStatus << "Tyres" << lap << "Tyres - [LAP]";
    // The title still ends in the suffix of the language before. It has to be recognised although
    // the new language no longer produces it, otherwise the result would carry both suffixes.
    QTest::newRow("suffix of the old language")
        << carStatus << "Tyres - Front - [LAP]" << giro << "Tyres - Front - [GIRO]";
    QTest::newRow("user's dash, another language") << "TestGadget"
                                                   << "Speed - Brake" << giro << "Speed - Brake";
}

void TestLayoutManager::retranslateCutsOnlyTheLapSuffix()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    // A language that gives the lap suffix as `suffix`, every other text as
    // its source.
    class SuffixTranslator : public QTranslator {
    public:
        explicit SuffixTranslator(const QString& suffix) : m_suffix(suffix) {}
        // A translator that calls itself empty is not accepted: installTranslator() would return
        // false, and the check further down would fail.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            // Only this one text in this one context is translated. The null string for the others
            // tells Qt that there is no translation here, so it falls back to the source text.
            return qstrcmp(context, "GraphicArea") == 0 && qstrcmp(source, " - [LAP]") == 0 ? m_suffix
                                                                                            : QString();
        }

    private:
        QString m_suffix;
    };

    openSession();
    std::unique_ptr<LayoutManager> manager;
    {
        // Has to exist only while the manager is constructed, because that is when the manager
        // takes up the kinds. Afterwards newGadget() can still make them.
        const InstrumentKindsLeftOut kinds;
        manager = makeManager();
    }
    QVERIFY(manager->newGadget(kind, QStringLiteral("Gadget")) != nullptr);
    QMdiSubWindow* window = manager->currentArea()->subWindowList().first();
    window->setWindowTitle(title);

    // The translator is a local that Qt only points to, so it has to be removed again before the
    // function ends.
    SuffixTranslator language(suffix);
    QVERIFY(QCoreApplication::installTranslator(&language));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(manager.get(), &change);
    QCOMPARE(window->windowTitle(), expected);

    // Back to the source language: the suffix follows, the name stays.
    QVERIFY(QCoreApplication::removeTranslator(&language));
    QApplication::sendEvent(manager.get(), &change);
    // The expected title is the earlier one with the new suffix put back into the source text:
    // "Tyres - Front - [GIRO]" becomes "Tyres - Front - [LAP]". The copy is needed because
    // replace() changes the string it is called on.
    QCOMPARE(window->windowTitle(), QString(expected).replace(suffix, QStringLiteral(" - [LAP]")));
}

// Saves an arrangement in which nearly everything differs from the defaults, closes the workspace
// and compares what opening it again brings back. At the end the file itself has to be unchanged
// by the loading.
void TestLayoutManager::saveAndLoadRoundTrip()
{
    openSession();
    auto manager = makeManager();
    // Three layouts: gadgets with properties, geometry, channels and
    // debug-message signals; captions hidden, synchronisation off.
    auto* speed = addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Speed"));
    speed->addChannelsToPlot(
        {dynamic_cast<WorkspaceChannel*>(m_model->matchPath(kSpeedPath, QModelIndex())),
         dynamic_cast<WorkspaceChannel*>(m_model->matchPath(kEnginePath, QModelIndex()))});
    speed->setCaption(QStringLiteral("fast"));
    speed->setScale(2.5);
    // Only the second channel is set to raw, so that the check after loading sees both values and
    // would notice a flag stored for the wrong channel.
    speed->channel(kEnginePath)->setRaw(true);
    auto* frame = qobject_cast<GraphicSubWindow*>(manager->currentArea()->subWindowList().first());
    frame->setGeometry(10, 20, 300, 200);

    // The new layout becomes current, and addGadget() puts gadgets into the current layout, so the
    // order of these calls decides where each gadget ends up.
    manager->createLayout(QStringLiteral("Brakes"));
    auto* signalPlot = addGadget<TestSignalGadget>(manager.get(), QStringLiteral("TestSignalGadget"),
                                                   QStringLiteral("Motor"));
    const QString messagePath = kFastDim + QStringLiteral("::NCM_DBG_MOT4_DX_LS");
    auto* messageChannel = dynamic_cast<WorkspaceChannel*>(m_model->matchPath(messagePath, QModelIndex()));
    QVERIFY(messageChannel != nullptr);
    const QStringList signalNames = KWTR_MessageManager::getSignalsFromMessage(
        KWTR_MessageManager::getMessageFromChannelPath(messagePath));
    QVERIFY(signalNames.size() >= 2);
    for (int i = 0; i < 2; ++i) {
        // The signal applies to the channel that is added next, so it has to be set again before
        // each call. Both curves use the same channel and differ in the signal alone.
        signalPlot->setNextChannelSignal(KWTR_MessageManager::getMessageFromChannelPath(messagePath),
                                         KWTR_MessageManager::getSignalFromString(signalNames.at(i)));
        signalPlot->addChannelsToPlot({messageChannel});
    }
    manager->createLayout(QStringLiteral("Engine"));
    addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Empty"))
        ->setShowGrid(true);
    manager->setHideCaption(true);
    manager->setSynchroLayout(false);
    // Index 1 is neither the first layout nor the last one created, so the current index found
    // after loading must come from the file.
    manager->setCurrentLayout(1);

    // "Save workspace" reports success in a box.
    QString text;
    closeMessageBox(&text);
    manager->managerActions().at(3)->trigger();
    QCOMPARE(text, QStringLiteral("Workspace configuration saved"));
    // Autosave on: its forced save stores "autoSave" true as well.
    manager->setAutosave(true);

    // Closing the workspace also clears the arrangement, and the manager goes back to a single
    // "Workspace". What is compared later can therefore only have come from the file.
    QVERIFY(m_model->closeWorkspace());
    flushDeferred();
    QCOMPARE(tabNames(*manager), QStringList{"Workspace"});
    // Read after the workspace has been closed, when the saves above are complete, as the
    // reference for the comparison at the end.
    const QByteArray saved = fileBytes(m_wks);

    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    flushDeferred();
    QCOMPARE(tabNames(*manager), (QStringList{"Workspace", "Brakes", "Engine"}));
    QCOMPARE(manager->getCurrentLayout(), 1);
    QCOMPARE(manager->getHideCaption(), true);
    QCOMPARE(manager->getSynchroLayout(), false);
    QCOMPARE(manager->getAutosave(), true);
    // With autosave on, saving by hand is not offered, so the restored setting has to reach the
    // action as well.
    QVERIFY(!manager->managerActions().at(3)->isEnabled());
    QVERIFY(!manager->layoutAt(0)->isSubWindowFrameVisible());

    auto* speedBack = dynamic_cast<TestGadget*>(manager->layoutAt(0)->subWindowList().first()->widget());
    QVERIFY(speedBack != nullptr);
    QCOMPARE(speedBack->windowTitle(), QStringLiteral("Speed"));
    QCOMPARE(speedBack->caption(), QStringLiteral("fast"));
    QCOMPARE(speedBack->scale(), 2.5);
    // The order of the channels counts too: they have to come back as they were added, speed first
    // and engine second.
    QCOMPARE(speedBack->getPlottedCurveID(), (QList<QString>{kSpeedPath, kEnginePath}));
    QCOMPARE(speedBack->channel(kSpeedPath)->isRaw(), false);
    QCOMPARE(speedBack->channel(kEnginePath)->isRaw(), true);
    const auto* frameBack = qobject_cast<GraphicSubWindow*>(manager->layoutAt(0)->subWindowList().first());
    QCOMPARE(frameBack->geometry(), QRect(10, 20, 300, 200));

    auto* signalBack =
        dynamic_cast<TestSignalGadget*>(manager->layoutAt(1)->subWindowList().first()->widget());
    QVERIFY(signalBack != nullptr);
    QCOMPARE(signalBack->curves().size(), 2);
    // Both curves have the same channel path, so only their signals show that the right ones were
    // stored, and in the right order.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(KWTR_MessageManager::signalToString(signalBack->curveSignal(i)), signalNames.at(i));
    auto* emptyBack = dynamic_cast<TestGadget*>(manager->layoutAt(2)->subWindowList().first()->widget());
    QVERIFY(emptyBack->showGrid());
    QVERIFY(emptyBack->getPlottedCurveID().isEmpty());
    // The load wrote nothing, though it restored "autoSave".
    QVERIFY(m_model->closeWorkspace());
    QCOMPARE(fileBytes(m_wks), saved);
}

void TestLayoutManager::failedSaveKeepsPreviousArrangement()
{
    openSession();
    auto manager = makeManager();
    auto* gadget =
        addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Speed"));
    gadget->setCaption(QStringLiteral("first"));
    bool ok = false;
    // The third argument forces the save, since autosave itself is off here. It puts a good
    // arrangement in the file, which the failing save then has to leave alone.
    manager->autoSaveLayout(&ok, nullptr, true);
    QVERIFY(ok);

    // A property too large for its item and a name the archive refuses: all
    // texts in one box, and the file keeps the arrangement saved before.
    gadget->setCaption(QString(6000, QLatin1Char('x')));
    // The archive refuses names that end in white space, so this gadget cannot be stored, although
    // the manager accepts it on the screen.
    addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Trailing "));
    QString text;
    closeMessageBox(&text);
    manager->managerActions().at(3)->trigger();
    // The first two lines belong to the caption that is too long, the last one to the refused
    // name. The save goes on past the first error to collect them all before it opens the box.
    QCOMPARE(text,
             QStringLiteral("Unable to get graph layout item reference\nUnable to save gadget properties\n"
                            "Unable to get graph item\n"));

    QVERIFY(m_model->closeWorkspace());
    flushDeferred();
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    flushDeferred();
    const QList<QMdiSubWindow*> windows = manager->layoutAt(0)->subWindowList();
    // One window and the caption "first": neither the second gadget nor the long caption got into
    // the file, although one of the two gadgets had a name that could be stored.
    QCOMPARE(windows.size(), 1);
    QCOMPARE(dynamic_cast<TestGadget*>(windows.first()->widget())->caption(), QStringLiteral("first"));
    QVERIFY(m_model->closeWorkspace());
}

void TestLayoutManager::hostileRecordsReported()
{
    // No manager exists yet, so nothing is loaded or saved in between and the arrangement can be
    // put in the file through the store alone.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    // Written through the store: a graph of no known kind and a sub-window
    // without graph beside a good one.
    LayoutArrangement stored;
    // Marks both parts of the arrangement, the layouts and the graphs, as present.
    stored.hasLayouts = stored.hasGraphs = true;
    stored.layouts.append(
        SavedLayout{QStringLiteral("Workspace"),
                    {SavedSubWindow{QStringLiteral("Good"), {}}, SavedSubWindow{QStringLiteral("Alien"), {}},
                     SavedSubWindow{QStringLiteral("Orphan"), {}}}});
    // Sub-windows and graphs are matched by name. "Good" has a usable graph, "Alien" has one of an
    // unknown kind, and "Orphan" gets none.
    stored.graphs.append(SavedGraph{QStringLiteral("Good"), QStringLiteral("TestGadget"), {}, {}});
    stored.graphs.append(SavedGraph{QStringLiteral("Alien"), QStringLiteral("NoSuchGadget"), {}, {}});
    QStringList errors;
    QVERIFY2(LayoutStore::write(m_model, stored, &errors), qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY(m_model->closeWorkspace());
    const QByteArray before = fileBytes(m_wks);

    auto manager = makeManager();
    QString text;
    // The handler is registered before the workspace is opened, because the box can appear at any
    // time from then on.
    closeMessageBox(&text);
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    // Keeps the event loop running until the handler has filled in the text, as the report need
    // not have come when openWorkspace() returns.
    QTRY_VERIFY(!text.isEmpty());
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 2, qPrintable(text));
    QCOMPARE(lines.at(0), QStringLiteral("Unable to create graph Alien"));
    QCOMPARE(lines.at(1), QStringLiteral("Graph info error"));
    // One bad record does not stop the loading: the good sub-window is there, and the other two
    // leave no empty frame behind.
    QCOMPARE(manager->layoutAt(0)->subWindowList().size(), 1);
    QCOMPARE(manager->getPlotNames(), QStringList{"Good"});
    QVERIFY(m_model->closeWorkspace());
    // The faulty records stay in the file as they were; loading reports them but does not write
    // the reduced arrangement back.
    QCOMPARE(fileBytes(m_wks), before);
}

void TestLayoutManager::doubleClickReadsPayloadOnly()
{
    openSession();
    auto manager = makeManager();
    addGadget<TestGadget>(manager.get(), QStringLiteral("TestGadget"), QStringLiteral("Speed"))
        ->setCaption("kept");
    bool ok = false;
    // The second half of the test makes a gadget from its stored form, so the graph "Speed" has to
    // be in the workspace by then.
    manager->autoSaveLayout(&ok, nullptr, true);
    QVERIFY(ok);

    // Junk, item-view data holding an address, or paths of nothing: nothing
    // is made.
    QByteArray addresses;
    QDataStream stream(&addresses, QIODevice::WriteOnly);
    // Writes the address of a real item as eight bytes. The receiver has to treat them as data
    // that holds no path and must not turn them back into a pointer.
    stream << quint64(reinterpret_cast<quintptr>(m_model->matchPath(kSpeedPath, QModelIndex())));
    for (const QByteArray& payload : {QByteArray("junk"), addresses,
                                      ExplorerDragData::encode({QStringLiteral("/::SECTION_USER::nowhere")})})
        manager->channelListItemDoubleClicked(payload);
    QCOMPARE(manager->getPlotNames(), QStringList{"Speed"});

    // A saved graph, named by its path, is made again under a new name.
    const QString graph = kUserPath + QStringLiteral("::Graphs::Speed");
    QString proposal;
    answerNameDialog(QStringLiteral("Speed again"), &proposal);
    manager->channelListItemDoubleClicked(ExplorerDragData::encode({graph}));
    // The dialog proposes a name made from the kind and not from the stored graph. No open gadget
    // is called "Test gadget", so it comes without a number.
    QCOMPARE(proposal, QStringLiteral("Test gadget"));
    QCOMPARE(manager->getPlotNames(), (QStringList{"Speed", "Speed again"}));
    auto* copy = dynamic_cast<TestGadget*>(manager->currentArea()->subWindowList().last()->widget());
    // The caption was never set on the copy, so it shows that the stored properties are applied to
    // the new gadget under its new name.
    QCOMPARE(copy->caption(), QStringLiteral("kept"));
    QVERIFY(m_model->closeWorkspace());
}

void TestLayoutManager::instrumentActionsEnabledByKind()
{
    std::unique_ptr<LayoutManager> manager;
    {
        const InstrumentKindsLeftOut kinds;
        manager = makeManager();
    }
    // Finds the first action whose data is the given class name and gives null when the manager
    // has none for it; the check below makes sure that all three were found before they are used.
    const auto actionOf = [&manager](const char* kind) {
        QAction* found = nullptr;
        for (QAction* action : manager->gadgetActions())
            if (found == nullptr && action->data().toString() == QLatin1String(kind))
                found = action;
        return found;
    };
    QAction* carStatus = actionOf(InstrumentKindsLeftOut::kCarStatus);
    QAction* vpi = actionOf(InstrumentKindsLeftOut::kVpi);
    QAction* other = actionOf("TestGadget");
    QVERIFY(carStatus != nullptr && vpi != nullptr && other != nullptr);
    QVERIFY(carStatus->isEnabled() && vpi->isEnabled());

    // The two update slots do the same for different kinds, so a table of member pointers lets one
    // loop check both. In each case the other kind is named as the one that must not change.
    const struct {
        void (LayoutManager::*update)(bool);
        QAction* target;
        QAction* untouched;
    } cases[] = {{&LayoutManager::updateCarStatusWidgetEnableStatus, carStatus, vpi},
                 {&LayoutManager::updateVpiWidgetEnableStatus, vpi, carStatus}};
    for (const auto& c : cases) {
        // The actions start out enabled, so the row begins with false to force a change, and then
        // goes through off and on again to show that it can be repeated.
        for (bool enable : {false, true, false, true}) {
            (manager.get()->*c.update)(enable);
            QCOMPARE(c.target->isEnabled(), enable);
            QVERIFY(c.untouched->isEnabled());
            QVERIFY(other->isEnabled());
        }
    }

    // The video actions follow the session's video alone.
    QVERIFY(manager->getVideoWidgetGlobalEnable());
    manager->setVideoWidgetGlobalEnable(false);
    QVERIFY(manager->getVideoWidgetGlobalEnable());
}

ORVANE_QTEST_MAIN(TestLayoutManager)
// The members that make, fill, read and remove single stored items keep the
// workspace file and the explorer alike.
void TestLayoutManager::storedItemMembers()
{
    // Only the workspace is opened, without a session, as stored items belong to the workspace's
    // own archive.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    auto manager = makeManager();
    // Collects the debug output from here on. The check near the end expects none of it, so no
    // step of this test may run into one of the refusals.
    const DebugLines debug;
    // The root is fetched anew at each use, because the workspace is closed and opened again in
    // between and objects from before that must not be used any more. `notes` and `graph` are
    // looked up again for the same reason.
    const auto root = [this] { return m_model->getWksRef()->getRootItem(USER_ARCHIVE); };
    const QString notesPath = kUserPath + QStringLiteral("::Notes");
    // The name has a character outside ASCII, which takes it through the conversion between Qt's
    // text and the archive's on the way in and, after reopening, on the way out.
    const QString graphPath = notesPath + QStringLiteral("::Drehzahl Köln");

    fwkArchiveHierarchicalItemImpl* notes =
        manager->createHierarchicalItem(root(), QStringLiteral("Notes"), WorkspaceItem::ITEM_GRAPHS);
    QVERIFY(notes != nullptr);
    QCOMPARE(notes->getSubtype(), int(WorkspaceItem::ITEM_GRAPHS));
    // A name that exists gives its item again, and the explorer one node.
    QCOMPARE(manager->createHierarchicalItem(root(), QStringLiteral("Notes"), WorkspaceItem::ITEM_LAYOUTS),
             notes);
    const QModelIndex user = m_model->indexFromPath(kUserPath, QModelIndex());
    QCOMPARE(m_model->matchName(QStringLiteral("Notes"), WorkspaceItem::ITEM_GRAPHS, user).size(), 1);
    fwkArchiveHierarchicalItemImpl* graph =
        manager->createHierarchicalItem(notes, QStringLiteral("Drehzahl Köln"), WorkspaceItem::ITEM_GRAPH);
    QVERIFY(graph != nullptr);
    QVERIFY(m_model->matchPath(graphPath, QModelIndex()) != nullptr);
    QCOMPARE(m_model->matchPath(graphPath, QModelIndex())->getKind(), WorkspaceItem::ITEM_GRAPH);

    // Values as text, keys in ascending order; a key written again keeps its
    // place.
    QVERIFY(manager->setProperties({{QStringLiteral("timebase"), true}, {QStringLiteral("displayMode"), 1}},
                                   graph));
    // "timebase" was listed first, but the properties are written in the order of their keys, so
    // "displayMode" comes first in the file.
    QCOMPARE(recordKeys(graph), (QStringList{"displayMode", "timebase"}));
    TextValue two("2");
    TextValue raw("false");
    QVERIFY(manager->createRecord(graph, QStringLiteral("displayMode"), &two.value));
    QVERIFY(manager->createRecord(graph, QStringLiteral("raw"), &raw.value));
    // "raw" sorts between the other two but stands last: createRecord() appends a new key at the
    // end and only replaces the value of an existing one, as with "displayMode".
    QCOMPARE(recordKeys(graph), (QStringList{"displayMode", "timebase", "raw"}));
    const QMap<QString, QVariant> want{{QStringLiteral("displayMode"), QStringLiteral("2")},
                                       {QStringLiteral("timebase"), QStringLiteral("true")},
                                       {QStringLiteral("raw"), QStringLiteral("false")}};
    QCOMPARE(manager->getProperties(graph), want);

    // In the file.
    QVERIFY(m_model->closeWorkspace());
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    notes = root()->getHierarchicalItem("Notes");
    QVERIFY(notes != nullptr);
    graph = notes->getHierarchicalItem(FwkText::toFwk(QStringLiteral("Drehzahl Köln")).constData());
    QVERIFY(graph != nullptr);
    QCOMPARE(manager->getProperties(graph), want);

    // Removes the records but not the item itself, so its properties can still be read and are
    // simply empty.
    manager->clearRecords(graph);
    QVERIFY(manager->getProperties(graph).isEmpty());
    QVERIFY(manager->removeHierarchicalItem(root(), QStringLiteral("Notes"), WorkspaceItem::ITEM_GRAPHS));
    QVERIFY(m_model->matchPath(notesPath, QModelIndex()) == nullptr);
    QVERIFY(m_model->closeWorkspace());
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    notes = root()->getHierarchicalItem("Notes");
    // After reopening, a removed item may be missing or may still be found with a state other than
    // 1. Both count as removed, so the pointer has to be tested before the state.
    QVERIFY(notes == nullptr || notes->getState() != 1);
    QCOMPARE(debug.lines(), QStringList());
    QVERIFY(m_model->closeWorkspace());
}

void TestLayoutManager::storedItemRefusals_data()
{
    // Each row holds a call, its result as a bool, the exact debug lines it may write and the
    // record keys left in the file. The calls are lambdas, so that each can spoil one argument and
    // leave the rest valid.
    QTest::addColumn<ItemCall>("call");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("lines");
    // The records of "Notes" in the file after the call, "kept" still "1";
    // none for a case that closes the workspace.
    QTest::addColumn<QStringList>("keys");
    const QString big(6000, QLatin1Char('x')); // more than an item's records may hold
    const QStringList kept{"kept"};
    // Every message starts with the class name, which is added here so that the rows show only the
    // part that differs.
    const auto line = [](const char* text) {
        return QStringLiteral("LayoutManager::") + QLatin1String(text);
    };

    QTest::newRow("create, workspace closed") << ItemCall([](const ItemFixture& f) {
        // The workspace is closed within the call, after the test has made "Notes". The check for
        // an open workspace comes before the one for the parent, so the null parent is not what
        // gets reported.
        f.model->closeWorkspace();
        return f.manager->createHierarchicalItem(nullptr, QStringLiteral("x"), 17) != nullptr;
    }) << false << QStringList{line("createHierarchicalItem() - wksRef->isOpen() returned false")}
                                              << QStringList();
    QTest::newRow("remove, workspace closed") << ItemCall([](const ItemFixture& f) {
        f.model->closeWorkspace();
        return f.manager->removeHierarchicalItem(nullptr, QStringLiteral("x"), WorkspaceItem::ITEM_GRAPHS);
    }) << false << QStringList{line("removeHierarchicalItem() - wksRef->isOpen() returned false")}
                                              << QStringList();
    QTest::newRow("create, no parent") << ItemCall([](const ItemFixture& f) {
        return f.manager->createHierarchicalItem(nullptr, QStringLiteral("x"), 17) != nullptr;
    }) << false << QStringList{line("createHierarchicalItem() - parent is NULL")}
                                       << kept;
    QTest::newRow("create, empty name") << ItemCall([](const ItemFixture& f) {
        return f.manager->createHierarchicalItem(f.root, QString(), 17) != nullptr;
    }) << false << QStringList{line("createHierarchicalItem() - name is empty")}
                                        << kept;
    QTest::newRow("remove, no parent") << ItemCall([](const ItemFixture& f) {
        return f.manager->removeHierarchicalItem(nullptr, QStringLiteral("Notes"),
                                                 WorkspaceItem::ITEM_GRAPHS);
    }) << false << QStringList{line("removeHierarchicalItem() - parent is NULL")}
                                       << kept;
    QTest::newRow("remove, empty name") << ItemCall([](const ItemFixture& f) {
        return f.manager->removeHierarchicalItem(f.root, QString(), WorkspaceItem::ITEM_GRAPHS);
    }) << false << QStringList{line("removeHierarchicalItem() - name is empty")}
                                        << kept;
    // The archive refuses white space at the end of a name.
    QTest::newRow("create, name the archive refuses") << ItemCall([](const ItemFixture& f) {
        // The refusal comes from the archive and not from the manager's own checks on its
        // arguments, so null is returned without a debug line.
        return f.manager->createHierarchicalItem(f.root, QStringLiteral("Plot "), 17) != nullptr;
    }) << false << QStringList() << kept;
    // Names beginning with "@" have no node in the explorer: the item is
    // made all the same.
    QTest::newRow("create under a parent the explorer hides") << ItemCall([](const ItemFixture& f) {
        // The parent is made directly in the archive, past the manager, so the explorer has no
        // node for it. The child is stored and returned all the same, and the debug line only
        // tells that the explorer could not show it.
        fwkArchiveHierarchicalItemImpl* aside = f.root->createHierarchicalItem("@aside", 14);
        return f.manager->createHierarchicalItem(aside, QStringLiteral("x"), 15) != nullptr &&
               aside->getHierarchicalItem("x") != nullptr;
    }) << true << QStringList{line("createHierarchicalItem() - Unable to add user item \"Graphs\" to model")}
                                                              << kept;
    QTest::newRow("remove, not in the explorer")
        << ItemCall([](const ItemFixture& f) {
               // Nothing of this name exists. The removal fails at the explorer's model, which is
               // the first to look for it, and "Notes" is left untouched.
               return f.manager->removeHierarchicalItem(f.root, QStringLiteral("Nothing"),
                                                        WorkspaceItem::ITEM_GRAPHS);
           })
        << false
        << QStringList{line("removeHierarchicalItem() - Unable to remove hierarchical item Nothing "
                            "from model")}
        << kept;
    QTest::newRow("record, no item") << ItemCall([](const ItemFixture& f) {
        TextValue v("1");
        return f.manager->createRecord(nullptr, QStringLiteral("k"), &v.value);
    }) << false << QStringList{line("createRecord() - parent is NULL")}
                                     << kept;
    QTest::newRow("record, empty key") << ItemCall([](const ItemFixture& f) {
        TextValue v("1");
        return f.manager->createRecord(f.item, QString(), &v.value);
    }) << false << QStringList{line("createRecord() - name is empty")}
                                       << kept;
    QTest::newRow("record, no value") << ItemCall([](const ItemFixture& f) {
        return f.manager->createRecord(f.item, QStringLiteral("k"), nullptr);
    }) << false << QStringList{line("createRecord() - var is NULL")}
                                      << kept;
    QTest::newRow("record too large to add") << ItemCall([big](const ItemFixture& f) {
        TextValue v(big.toLatin1());
        return f.manager->createRecord(f.item, QStringLiteral("k"), &v.value);
    }) << false << QStringList{line("createRecord() - Unable to create record")}
                                             << kept;
    // Replacing a record that exists fails with a different message than adding one. The old value
    // has to survive, which the final check of "kept" against "1" confirms.
    QTest::newRow("record too large to replace") << ItemCall([big](const ItemFixture& f) {
        TextValue v(big.toLatin1());
        return f.manager->createRecord(f.item, QStringLiteral("kept"), &v.value);
    }) << false << QStringList{line("createRecord() - Unable to set record")}
                                                 << kept;
    QTest::newRow("properties, no item") << ItemCall([](const ItemFixture& f) {
        return f.manager->setProperties({{QStringLiteral("a"), 1}}, nullptr);
    }) << false << QStringList{line("setProperties() - parent is NULL")}
                                         << kept;
    // The walk ends at the failing key.
    QTest::newRow("properties, a write fails")
        << ItemCall([big](const ItemFixture& f) {
               // The keys are written in the order a, b, c. "a" is stored, "b" is too large and
               // fails, and "c" is never tried, so the file ends up with "kept" and "a"; what was
               // written before the failure is not taken back.
               return f.manager->setProperties(
                   {{QStringLiteral("a"), 1}, {QStringLiteral("b"), big}, {QStringLiteral("c"), 3}}, f.item);
           })
        << false
        << QStringList{line("createRecord() - Unable to create record"),
                       line("setProperties() - Unable to save properties")}
        << QStringList{"kept", "a"};
    QTest::newRow("read, no item") << ItemCall([](const ItemFixture& f) {
        return !f.manager->getProperties(nullptr).isEmpty();
    }) << false << QStringList{line("getProperties() - item is NULL")}
                                   << kept;
    QTest::newRow("read, a record that is no text") << ItemCall([](const ItemFixture& f) {
        // The number is written directly through the item, as the manager's own calls are used
        // here with text values only. Reading skips that record with a message and still returns
        // the others, and the record itself stays in the file.
        const int n = 7;
        const fwkVariant number(fwkTYPE_INT32, &n, 1);
        f.item->createRecord("n", &number);
        return f.manager->getProperties(f.item) ==
               QMap<QString, QVariant>{{QStringLiteral("kept"), QStringLiteral("1")}};
    }) << true << QStringList{line("getProperties() - Notes, record \"n\" left out: the value is not a text")}
                                                    << QStringList{"kept", "n"};
    QTest::newRow("clear, no item") << ItemCall([](const ItemFixture& f) {
        // clearRecords() returns nothing, so the case reports true by itself and the debug line is
        // the real check.
        f.manager->clearRecords(nullptr);
        return true;
    }) << true << QStringList{line("clearRecords() - Item is null")}
                                    << kept;
}

void TestLayoutManager::storedItemRefusals()
{
    QFETCH(ItemCall, call);
    QFETCH(bool, result);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, keys);
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    auto manager = makeManager();
    fwkArchiveGroupImpl* root = m_model->getWksRef()->getRootItem(USER_ARCHIVE);
    fwkArchiveHierarchicalItemImpl* notes =
        manager->createHierarchicalItem(root, QStringLiteral("Notes"), WorkspaceItem::ITEM_GRAPHS);
    QVERIFY(notes != nullptr);
    TextValue one("1");
    // Gives each case a record that must survive it, so that a refused call which still changed
    // the item would be noticed.
    QVERIFY(manager->createRecord(notes, QStringLiteral("kept"), &one.value));

    // Starts collecting only now, so that messages from opening the workspace and making "Notes"
    // do not count against the expected lines.
    const DebugLines debug;
    QCOMPARE(call(ItemFixture{m_model, manager.get(), root, notes}), result);
    QCOMPARE(debug.lines(), lines);
    // An empty list marks the cases that have closed the workspace themselves; there is nothing
    // left to close or reopen for them.
    if (keys.isEmpty())
        return;
    // What the file holds.
    QVERIFY(m_model->closeWorkspace());
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    // The item is looked up again from the reopened workspace, because the earlier pointer belongs
    // to the one just closed and would not show what was written to the file.
    notes = m_model->getWksRef()->getRootItem(USER_ARCHIVE)->getHierarchicalItem("Notes");
    QVERIFY(notes != nullptr);
    QCOMPARE(recordKeys(notes), keys);
    fwkVariant kept;
    QCOMPARE(notes->getRecord("kept", &kept), fwkOK);
    // Both sides are C strings, which QCOMPARE compares by content. The cast is valid because the
    // record was stored as text with its NUL.
    QCOMPARE(static_cast<const char*>(kept.get(0, 0)), "1");
}

#include "test_layout_manager.moc"
