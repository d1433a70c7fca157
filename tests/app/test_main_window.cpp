// The main window under a real display (it owns the WebEngine help view):
// first start, the stored session, the vehicle-identity switch and the reset.
#include "AppTestSupport.h"
#include "InstrumentKinds.h"
#include "ModalDriver.h"
#include "Model/AppSettings.h"
#include "Model/LayoutStore.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceDataModel.h"
#include "SessionArchives.h"
#include "View/Laps/LapViewer.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/Sessions/OpenArchiveDialog.h"
#include "View/Sessions/ReferenceLapSelector.h"
#include "View/Shell/ChangeWorkspaceNotification.h"
#include "View/Shell/MainWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Copies of the sample sessions in the test's home: other tests open the
// build's copies at the same time, and an archive open elsewhere is locked.
const QString kSessionArchive = QDir::homePath() + QStringLiteral("/sample/001_Valmora.hdf5");
// Both archive paths are computed during static initialisation, before main() runs, so the home
// folder must already be the test's own when the process starts.
const QString kKwtrArchive = QDir::homePath() + QStringLiteral("/sample/002_Valmora.hdf5");

// Files beside the test's executable, such as the factory workspaces. applicationDirPath() needs a
// QCoreApplication, so this is called from inside the tests and not for a file-level constant like
// those above.
QString appFile(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Just builds the path: the folder may not exist yet. After init() has cleared the user folder, it
// is the start of a MainWindow that makes it, so a file is copied to this path after the window is
// constructed.
QString workspaceFile(const char* name)
{
    return AppConstants::WORKSPACE_DIR_DEFAULT() + QLatin1Char('/') + QLatin1String(name);
}

// The "Recent Telemetries" submenu of the "&Data" menu.
QMenu* recentTelemetries(const QMenu* data)
{
    // Finds the submenu by structure and not by its text, so the language does not matter. With
    // several submenus the last one would win; with none the result is null, which the callers
    // check before they use it.
    QMenu* recent = nullptr;
    for (QAction* action : data->actions()) {
        if (action->menu() != nullptr)
            recent = action->menu();
    }
    return recent;
}

// An unreadable file and an empty one both give an empty array. A comparison of two results
// therefore says something about the file once the first is known to hold bytes, as the reset test
// without a factory file checks.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tells whether a path still names the same file on disk: writing into a file keeps its inode,
// while putting another file in its place changes it. A failed stat gives 0.
ino_t inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Closes the next modal box and keeps its text.
// `then` runs once it is closed (to drive a box that follows it).
void closeNextBox(QString* text, QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok,
                  std::function<void()> then = {})
{
    // Arm this before the call that opens the box, since that call does not return until the box
    // is closed. The handler writes through `text` later on, so the string must live until then.
    onNextModal([text, button, then](QWidget* modal) {
        // A QMessageBox is closed with its Ok button whatever `button` says, so it must have one.
        // `button` counts for the other dialogs, which are searched for a QDialogButtonBox.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *text = box->text();
            box->button(QMessageBox::Ok)->click();
        } else {
            const QList<QLabel*> labels = modal->findChildren<QLabel*>();
            // The label texts are joined without a separator, so a caller should look for a
            // fragment with contains() and not compare the whole text.
            for (const QLabel* label : labels)
                text->append(label->text());
            modal->findChild<QDialogButtonBox*>()->button(button)->click();
        }
        // This still runs inside the handler, before the code that opened the box gets control
        // back. A handler armed by `then` is therefore in place when the following box opens.
        if (then)
            then();
    });
}

// The title comes with its "&" mnemonic mark. The index must be that of an existing menu: value()
// gives a null action for one out of range, and it is dereferenced here.
QString menuTitle(const MainWindow& window, int index)
{
    return window.menuBar()->actions().value(index)->text();
}

} // namespace

// Each test builds its own MainWindow on a user folder that init() has just removed. What the
// window should find at start-up is written through AppSettings before it is constructed; what it
// did is then read from the data model, the layout manager and a new AppSettings. Modal dialogs
// block the call that opens them, so their handlers are armed first. Qt Test runs the slots in the
// order declared here, with init() before each test and each data row.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartMakesTheFoldersAndTheWorkspace();
    void storedSessionReopensInSlotZero();
    void aLapPickedInTheListFiltersTheLayouts();
    void storedLapAndReferenceAreRestored();
    // Qt Test pairs this with referenceRestore() by the "_data" suffix. It fills the table and
    // does not run as a test of its own.
    void referenceRestore_data();
    void referenceRestore();
    void referenceLapFromTheSelector();
    void builtWorkspaceHoldsTheLayouts();
    void openTelemetryLoadsThePickedArchive();
    void recentTelemetriesListFiveAndOpenOne();
    void kwtrArchiveSwitchesTheWorkspaceWithTheNotice();
    void missingKwtrWorkspaceSetsTheModeKeepsTheWorkspace();
    void instrumentActionsFollowTheWorkspace();
    void resetReplacesTheWorkspaceWithTheFactoryCopy();
    void resetWithoutFactoryFileKeepsTheWorkspace();
    void changeSettingsAppliesLanguageAndUnits();
    void cancelledSettingsChangeNothing();
    void workspaceFlowsCreateCloseAndReopen();
    void unansweredWorkspaceQuestionKeepsTheWorkspace();
    void unansweredTelemetryQuestionKeepsTheSession();
    void docksAndWindowSettingsThroughPublicOperations();
};

void TestMainWindow::initTestCase()
{
    // Registers the compiled-in resources by hand. When they come from a static library the linker
    // may drop their automatic registration. The macro has to be used outside a namespace, as it
    // is here.
    Q_INIT_RESOURCE(gmlx_desktop);
    // A run that ended inside the reset test left the factory file aside.
    const QString factory = appFile(AppConstants::DEFAULT_WORKSPACE_FILE);
    // With the factory file present, a leftover ".aside" is stale and has to go, because
    // QFile::rename() does not overwrite and the reset test would fail at its first step. With the
    // factory file absent, the ".aside" file is the factory file and is put back.
    const QString aside = factory + QStringLiteral(".aside");
    if (QFile::exists(factory))
        QFile::remove(aside);
    else
        QFile::rename(aside, factory);
    QVERIFY(QDir().mkpath(QFileInfo(kSessionArchive).absolutePath()));
    for (const QString& copy : {kSessionArchive, kKwtrArchive}) {
        // QFile::copy() refuses to overwrite, so the copy of an earlier run is removed first. This
        // also gives the run fresh archives, whatever the last one did to them.
        QFile::remove(copy);
        // The macro is a string literal that the compiler joins with "/". The sample has the same
        // file name as its copy, so kSessionArchive comes from 001_Valmora.hdf5 in that folder.
        const QString source = QStringLiteral(GMLX_SAMPLE_CIRCUIT_DIR "/") + QFileInfo(copy).fileName();
        QVERIFY2(QFile::copy(source, copy), qPrintable(source));
    }
}

void TestMainWindow::init()
{
    // Removing a folder that is not there counts as success, so this also passes before the first
    // test. Afterwards neither settings nor workspaces are left, and a window made now goes
    // through a first start.
    QVERIFY(QDir(AppConstants::USER_DIR()).removeRecursively());
    // These two files are not made again between tests. Checking them here makes a test that lost
    // one show up at once, and not as an odd failure further on.
    QVERIFY(QFile::exists(appFile(AppConstants::DEFAULT_WORKSPACE_FILE)));
    QVERIFY(QFile::exists(kSessionArchive));
}

void TestMainWindow::firstStartMakesTheFoldersAndTheWorkspace()
{
    {
        // The inner scope ends the window's life before the settings file is read below, so the
        // file is checked as a closed and destroyed window leaves it.
        MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (const QString& folder : {AppConstants::DATA_DIR_DEFAULT(), AppConstants::WORKSPACE_DIR_DEFAULT(),
                                      AppConstants::DERIVED_DIR_DEFAULT()})
            QVERIFY2(QDir(folder).exists(), qPrintable(folder));
        // Seeded from the factory file and open (opening marks the file, so
        // the bytes differ from the factory copy's by now).
        QVERIFY(window.dataModel()->isWorkspaceOpen());
        // The name the data model reports is the full path of the workspace file, not just its
        // file name.
        QCOMPARE(window.dataModel()->getWorkspaceName(), workspaceFile(AppConstants::WORKSPACE_FILE));
        QVERIFY(window.isMaximized());
        QVERIFY(!window.isStartingUp());
        QVERIFY(!window.isKwtrMode());
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane Telemetry"));

        QStringList docks;
        QStringList titles;
        // The lists are compared in order, and findChildren() returns the docks in the order of
        // the window's children. Creating the docks in another order would fail here too.
        for (const QDockWidget* dock : window.findChildren<QDockWidget*>()) {
            docks << dock->objectName();
            titles << dock->windowTitle();
        }
        QCOMPARE(docks, (QStringList{"Lap Data", "Reference Lap Data", "Telemetry Explorer", "Track Viewer",
                                     "Lap Viewer"}));
        // Object name and title differ for one dock: "Track Viewer" is shown as "Time Table". Qt's
        // saved window state knows a dock by its object name, so changing that name loses its
        // stored place, while the title can be translated.
        QCOMPARE(titles, (QStringList{"Lap Data", "Reference Lap Data", "Telemetry Explorer", "Time Table",
                                      "Lap Viewer"}));
        for (const QDockWidget* dock : window.findChildren<QDockWidget*>()) {
            // Three docks are held to a width between 300 and 400 pixels. Comparing the two
            // booleans checks both ways: those three must have exactly these limits, and the other
            // two must not have the pair.
            const bool sized = dock->windowTitle() != QLatin1String("Time Table") &&
                               dock->windowTitle() != QLatin1String("Lap Viewer");
            QCOMPARE(dock->maximumWidth() == 400 && dock->minimumWidth() == 300, sized);
        }
        QStringList menus;
        for (const QAction* action : window.menuBar()->actions())
            menus << action->text();
        QCOMPARE(menus, (QStringList{"&Data", "&Widgets", "&Workspace", "&Settings"}));

        // The layout manager is the central page, with its tool bars placed.
        LayoutManager* manager = window.layoutManager();
        // QCOMPARE wants the same type on both sides, hence the cast to QWidget*.
        QCOMPARE(window.centralWidget(), static_cast<QWidget*>(manager));
        QCOMPARE(window.toolBarArea(manager->getCreatePlotToolBar()), Qt::LeftToolBarArea);
        for (QToolBar* bar : {manager->getLapsToolBar(), manager->getLayoutToolBar()}) {
            QCOMPARE(window.toolBarArea(bar), Qt::TopToolBarArea);
            QVERIFY(!bar->isMovable());
        }
        // The language loaded at start-up made LAP, REF and CMP exclusive.
        const QList<QAction*> dataSet = manager->getLapsToolBar()->actions();
        // The grouping may not be done yet when the window is exposed, so the check is repeated
        // while events are processed. The null test comes first because an action without a group
        // gives a null pointer.
        QTRY_VERIFY(dataSet.at(0)->actionGroup() && dataSet.at(0)->actionGroup()->isExclusive());
        QCOMPARE(dataSet.at(2)->actionGroup(), dataSet.at(0)->actionGroup());
        QVERIFY(dataSet.at(0)->isChecked());

        // Open Telemetry comes with the workspace.
        const QList<QAction*> data = window.menuBar()->actions().at(0)->menu()->actions();
        QCOMPARE(data.at(0)->text(), QStringLiteral("&Open Telemetry..."));
        QVERIFY(data.at(0)->isEnabled());
        QCOMPARE(data.at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
        // Closing a session has nothing to act on yet, so it starts disabled.
        // storedSessionReopensInSlotZero() shows it enabled once an archive is open.
        QVERIFY(!data.at(1)->isEnabled());

        QVERIFY(QDir().mkpath(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR)));
        QVERIFY(window.grab().save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/mainwindow.png")));
        // Two layouts, the second one current (the factory workspace holds
        // none).
        while (manager->tabWidget()->count() < 2)
            manager->createLayout(QStringLiteral("Layout %1").arg(manager->tabWidget()->count() + 1));
        // Lets the pending layout and paint events of the new tabs run before the picture is
        // taken.
        QCoreApplication::processEvents();
        QVERIFY(window.grab().save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/two_layouts.png")));
        QVERIFY(window.close());
    }

    QSettings ini(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    // The key itself is the failure message, so a failing run names the entry that is missing. The
    // values checked below are the defaults of a first start.
    for (const char* key : {"mainwindow/pos", "mainwindow/size", "mainwindow/state", "mainwindow/isMaximized",
                            "directories/wksDir", "directories/derivedDir", "language/language",
                            "carIdInfo/carId", "Recent List/recentWorkspaceList"})
        QVERIFY2(ini.contains(QLatin1String(key)), key);
    QCOMPARE(ini.value(QStringLiteral("language/language")).toString(), QStringLiteral("English"));
    QCOMPARE(ini.value(QStringLiteral("carIdInfo/carId")).toString(), QStringLiteral("MX11"));
    QCOMPARE(ini.value(QStringLiteral("mainwindow/isMaximized")).toBool(), true);
}

void TestMainWindow::storedSessionReopensInSlotZero()
{
    QVERIFY(AppSettings::makeUserFolder());
    // The session has to be stored before the window exists, because the window reads it while it
    // is being constructed. init() removed the user folder, so that is made first.
    QVERIFY(AppSettings().setSession(kSessionArchive));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    // Slot 0 holds the session and slot 1 the reference lap's archive. Here a session alone was
    // stored, so slot 1 must stay closed.
    QVERIFY(window.dataModel()->isArchiveOpen(0));
    QVERIFY(!window.dataModel()->isArchiveOpen(1));
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Telemetry archive %1 loaded").arg(kSessionArchive));
    QCOMPARE(AppSettings().recentArchives().value(0), kSessionArchive);

    // Ctrl+W's action closes the session and forgets it.
    const QList<QAction*> data = window.menuBar()->actions().at(0)->menu()->actions();
    QVERIFY(data.at(1)->isEnabled());
    data.at(1)->trigger();
    QVERIFY(!window.dataModel()->isArchiveOpen());
    // "Invalid" is the stored text for no session; the entry is not simply empty. Without it the
    // next start would open the closed archive again.
    QCOMPARE(AppSettings().session().session, QStringLiteral("Invalid"));
    QVERIFY(!data.at(1)->isEnabled());
}

void TestMainWindow::builtWorkspaceHoldsTheLayouts()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    LayoutManager* manager = window.layoutManager();
    manager->createLayout(QStringLiteral("Brakes"));
    // Gives the manager a setting that can be recognised later, both in the built file and after
    // that file is loaded.
    manager->setSynchroLayout(false);
    const QString built = QDir(AppConstants::USER_DIR()).filePath(QStringLiteral("built.wks"));
    bool result = false;
    // invokeMethod() itself returns whether the slot was found and called. The slot's own answer
    // arrives in `result`, so the two are checked one after the other.
    QVERIFY(QMetaObject::invokeMethod(&window, "buildWorkspace", Q_RETURN_ARG(bool, result),
                                      Q_ARG(QString, built), Q_ARG(QString, kSessionArchive)));
    QVERIFY(result);
    // Building closed the open workspace, which left one empty layout in
    // place of "Brakes"; that and the manager's settings are in the new
    // file, which is left closed.
    QVERIFY(!window.dataModel()->isWorkspaceOpen());
    QVERIFY(window.loadWorkspace(built));
    QStringList messages;
    // Reads the arrangement straight from the open workspace file and not from the manager, so it
    // shows what was stored. Problems while reading are gathered in `messages`, which must stay
    // empty for the rest to mean something.
    const LayoutArrangement stored =
        LayoutStore::read(window.dataModel()->getWksRef(), LayoutStore::typeIn({}), &messages);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QCOMPARE(stored.layouts.size(), 1);
    QCOMPARE(stored.layouts.first().name, QStringLiteral("Workspace"));
    // Manager properties are kept as text, so the boolean is compared with the string "false".
    QCOMPARE(stored.managerProperties.value(QStringLiteral("synchroLayouts")), QStringLiteral("false"));
    QCOMPARE(manager->getSynchroLayout(), false);
}

void TestMainWindow::openTelemetryLoadsThePickedArchive()
{
    QVERIFY(AppSettings::makeUserFolder());
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QVERIFY(!window.dataModel()->isArchiveOpen());
    // The picker looks for its folders from here. The sample folder lies directly in the home
    // folder, so "sample" is then one of the entries in its list.
    CURRENT_DATA_DIR = QDir::homePath();

    // A failing QVERIFY inside the lambda leaves just the lambda and not the test. `picked` is set
    // as its last step, so the check after the trigger proves that the handler ran to its end.
    bool picked = false;
    onNextModal([&picked](QWidget* modal) {
        auto* picker = qobject_cast<OpenArchiveDialog*>(modal);
        QVERIFY2(picker != nullptr, modal->metaObject()->className());
        auto* circuits = picker->findChild<QListView*>();
        // Searches the list from the first row under its root index and stops after one exact hit.
        const QModelIndexList sample =
            circuits->model()->match(circuits->model()->index(0, 0, circuits->rootIndex()), Qt::DisplayRole,
                                     QStringLiteral("sample"), 1, Qt::MatchExactly);
        QCOMPARE(sample.size(), 1);
        // The signals are emitted directly, so no mouse position is needed. The order matters: the
        // click on the folder fills the table in which the archive is then looked up.
        emit circuits->clicked(sample.first());
        auto* table = picker->findChild<QTableWidget*>();
        const QList<QTableWidgetItem*> rows =
            table->findItems(QStringLiteral("001_Valmora.hdf5"), Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        emit table->cellDoubleClicked(rows.first()->row(), 2);
        picked = true;
    });
    // trigger() returns after the picker has closed, which is why the handler was armed above.
    window.menuBar()->actions().at(0)->menu()->actions().at(0)->trigger();
    QVERIFY(picked);

    QVERIFY(window.dataModel()->isArchiveOpen(0));
    QVERIFY(!window.dataModel()->isArchiveOpen(1));
    QCOMPARE(QFileInfo(window.dataModel()->getArchiveName(0)).absoluteFilePath(),
             QFileInfo(kSessionArchive).absoluteFilePath());
    QCOMPARE(AppSettings().session().session, kSessionArchive);
    // Picking an archive inside "sample" leaves the data folder at the parent the picker started
    // from; it does not move to the archive's own folder.
    QCOMPARE(CURRENT_DATA_DIR, QDir::homePath());
    // The "Lap Data" dock follows slot 0.
    const QLabel* file = window.findChild<QLabel*>(QStringLiteral("p_lbl_FileName"));
    QVERIFY(file != nullptr);
    QCOMPARE(file->text(), QStringLiteral("001_Valmora"));
}

void TestMainWindow::aLapPickedInTheListFiltersTheLayouts()
{
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(kSessionArchive));
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    auto* list = window.findChild<LapViewer*>();
    QVERIFY(list != nullptr);
    // Two rows are needed, as the test picks row 1 and then row 0 and expects two different
    // filters.
    QVERIFY(list->rowCount() >= 2);
    const LayoutManager* manager = window.layoutManager();

    // Each double click filters the layouts to the lap of its row, and
    // "Lap Data" names that lap.
    const QLabel* lapNumber = window.findChild<QLabel*>(QStringLiteral("p_lbl_LapNum"));
    QVERIFY(lapNumber != nullptr);
    QList<QStringList> applied;
    for (int row : {1, 0}) {
        emit list->cellDoubleClicked(row, 0);
        const FilterData& now = manager->getCurrentFilterData()[0];
        QVERIFY(now.set);
        // The lap is found by its begin and end times and not by the row, so the test does not
        // depend on how the list is sorted. Zero remains if no lap fits, which the next check
        // reports.
        int named = 0;
        for (const SessionInfo::Lap& lap : list->laps()) {
            if (lap.begin == now.timeBegin && lap.end == now.timeEnd)
                named = lap.number;
        }
        QVERIFY2(named > 0, "the manager's filter is no lap of the list");
        // The bracket belongs to the prefix: "Lap 1 [" does not match the text of lap 12, while
        // "Lap 1" alone would.
        QVERIFY2(lapNumber->text().startsWith(QStringLiteral("Lap %1 [").arg(named)),
                 qPrintable(lapNumber->text()));
        // The fields of the filter are collected as text, so that the two picks can be compared as
        // a whole in one step.
        applied.append({now.eventNameBegin, now.eventDataBegin, now.eventNameEnd, now.eventDataEnd,
                        QString::number(now.timeBegin), QString::number(now.timeEnd), now.groupPath});
    }
    QVERIFY(applied.at(0) != applied.at(1));
}

void TestMainWindow::storedLapAndReferenceAreRestored()
{
    const QVector<SessionInfo::Lap> laps = lapsOfArchive(kSessionArchive);
    QVERIFY(laps.size() >= 3);
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(kSessionArchive));
    // The session's lap is stored as an index from 0, the reference's lap as a number from 1. The
    // 1 here means laps[1] and comes back as getLap() == 2, while the 3 in the reference belongs
    // to laps[2].
    QVERIFY(AppSettings().setSessionLap(1));
    QVERIFY(AppSettings().setReference(kSessionArchive, 3, uint32_t(laps[2].begin), uint32_t(laps[2].end)));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    const LayoutManager* manager = window.layoutManager();
    QCOMPARE(manager->getLap(), 2);
    QCOMPARE(manager->getCurrentFilterData()[0].timeBegin, uint32_t(laps[1].begin));
    QVERIFY(window.dataModel()->isArchiveOpen(1));
    const FilterData& reference = manager->getCurrentFilterData()[1];
    QVERIFY(reference.set);
    QCOMPARE(reference.eventNameBegin, QStringLiteral("LAP_TRIGGER"));
    // A lap lies between two triggers, and the event data are their counts: lap 3 begins at
    // trigger 2 and ends at trigger 3.
    QCOMPARE(reference.eventDataBegin, QStringLiteral("2"));
    QCOMPARE(reference.eventDataEnd, QStringLiteral("3"));
    QCOMPARE(reference.timeBegin, uint32_t(laps[2].begin));
    QCOMPARE(reference.timeEnd, uint32_t(laps[2].end));
    QCOMPARE(reference.groupPath, QStringLiteral("/::SECTION_DATA::Orvane"));
    // The restored lap is not written back while starting.
    QCOMPARE(AppSettings().session().sessionLap, 1);
}

// Each row spoils one thing and keeps the rest usable. In the first it is the session, while the
// reference itself is good. In the second the lap number is 0, below the first lap, with the times
// of lap 3. In the third the begin of lap 4 is paired with the end of lap 2, so the span runs
// backwards.
void TestMainWindow::referenceRestore_data()
{
    QTest::addColumn<bool>("sessionOpens");
    QTest::addColumn<int>("lap");
    QTest::addColumn<int>("beginLap"); // the stored begin and end are those of these laps (1-based)
    QTest::addColumn<int>("endLap");
    QTest::newRow("session fails: slot 1 stays empty") << false << 3 << 3 << 3;
    QTest::newRow("lap 0") << true << 0 << 3 << 3;
    QTest::newRow("begin after end") << true << 3 << 4 << 2;
}

void TestMainWindow::referenceRestore()
{
    QFETCH(bool, sessionOpens);
    QFETCH(int, lap);
    QFETCH(int, beginLap);
    QFETCH(int, endLap);
    const QVector<SessionInfo::Lap> laps = lapsOfArchive(kSessionArchive);
    // Four laps are needed because the last row takes its begin from lap 4, that is from laps[3].
    QVERIFY(laps.size() >= 4);
    QVERIFY(AppSettings::makeUserFolder());
    QString session = kSessionArchive;
    if (!sessionOpens) {
        session = QDir::homePath() + QStringLiteral("/broken.hdf5");
        // The file exists and has the right suffix but holds plain text, so opening it as an
        // archive fails, which is a different case from a missing file.
        QFile file(session);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an archive");
        file.close();
        // The error box opens while the window is being constructed, so its handler has to be
        // armed before that. The first button is taken whatever it is called.
        onNextModal(
            [](QWidget* modal) { modal->findChild<QDialogButtonBox*>()->buttons().first()->click(); });
    }
    QVERIFY(AppSettings().setSession(session));
    QVERIFY(AppSettings().setReference(kSessionArchive, lap, uint32_t(laps[beginLap - 1].begin),
                                       uint32_t(laps[endLap - 1].end)));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    // Neither the archive nor the filter of slot 1 may be set in these rows. The last check is the
    // other half: a reference that cannot be restored does not keep a good session from opening.
    QVERIFY(!window.dataModel()->isArchiveOpen(1));
    QVERIFY(window.layoutManager()->getCurrentFilterData()[1].eventNameBegin.isEmpty());
    QCOMPARE(window.dataModel()->isArchiveOpen(0), sessionOpens);
}

void TestMainWindow::referenceLapFromTheSelector()
{
    const QVector<SessionInfo::Lap> laps = lapsOfArchive(kSessionArchive);
    QVERIFY(laps.size() >= 3);
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(kSessionArchive));
    // Each announcement: loaded, slot 1's lap selected, the choice stored.
    QList<QList<bool>> loaded;
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    // Connected after the window is constructed, so announcements made during start-up are not
    // recorded. `loaded` is declared before the window and so outlives it, which the captured
    // reference needs.
    connect(&window, &MainWindow::reflapLoaded, &window, [&window, &loaded, &laps](bool isLoaded) {
        const FilterData& filter = window.layoutManager()->getCurrentFilterData()[1];
        loaded.append({isLoaded, filter.timeBegin == uint32_t(laps[2].begin),
                       AppSettings().session().referenceSession == kSessionArchive});
    });
    bool found = false;
    onNextModal([&found](QWidget* modal) {
        auto* tree = modal->findChild<QTreeWidget*>();
        const QString name = QFileInfo(kSessionArchive).fileName();
        // The tree holds archives at the top level and their laps as children. A dialog without a
        // tree skips the loop and is rejected below.
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* archive = tree->topLevelItem(i);
            for (int k = 0; archive->text(0) == name && k < archive->childCount(); ++k) {
                // Picks the row of the sample archive whose BestLap column reads "3". `found` lets
                // the double click go out once, even if a second row matched.
                if (archive->child(k)->text(ReferenceLapSelector::BestLap) == QLatin1String("3") && !found) {
                    found = true;
                    emit tree->itemDoubleClicked(archive->child(k), 0);
                }
            }
        }
        // Without a match the dialog would stay open and trigger() would not return, so it is
        // closed and the check on `found` then fails the test.
        if (!found)
            qobject_cast<QDialog*>(modal)->reject();
    });
    const QList<QAction*> data = window.menuBar()->actions().at(0)->menu()->actions();
    QAction* reference = nullptr;
    // The action is looked up by its English text, which holds here because the cleared settings
    // give English at start.
    for (QAction* action : data)
        if (action->text() == QLatin1String("Open reference lap"))
            reference = action;
    QVERIFY(reference && reference->isEnabled());
    reference->trigger();
    QVERIFY(found);

    QVERIFY(window.dataModel()->isArchiveOpen(1));
    const FilterData& filter = window.layoutManager()->getCurrentFilterData()[1];
    QCOMPARE(filter.eventDataBegin, QStringLiteral("2"));
    QCOMPARE(filter.eventDataEnd, QStringLiteral("3"));
    QCOMPARE(filter.timeBegin, uint32_t(laps[2].begin));
    QCOMPARE(filter.timeEnd, uint32_t(laps[2].end));
    // Announced by the load, after the lap is selected and once the choice
    // is stored.
    QCOMPARE(loaded, (QList<QList<bool>>{{true, false, false}, {true, true, false}, {true, true, true}}));
    // Read through a new AppSettings, so these are the stored values. The lap number counts from
    // 1, as in storedLapAndReferenceAreRestored().
    const AppSettings::Session stored = AppSettings().session();
    QCOMPARE(stored.referenceSession, kSessionArchive);
    QCOMPARE(stored.referenceLapNumber, 3);
    // Loading a reference lap leaves the display on the session's own lap; it does not switch to
    // the reference or to the comparison.
    QCOMPARE(window.layoutManager()->GetCurrDataSetType(), DATASET_LAP);
}

void TestMainWindow::recentTelemetriesListFiveAndOpenOne()
{
    QVERIFY(AppSettings::makeUserFolder());
    // A new entry goes to the front, so counting down leaves ABC0 before ABC1 and so on. The
    // sample archive is added last and leads the list. That makes eight entries, of which the menu
    // shows the sample and ABC0 to ABC3.
    for (int i = 6; i >= 0; --i)
        QVERIFY(AppSettings().addRecentArchive(QStringLiteral("/data/ABC%1_session.hdf5").arg(i)));
    QVERIFY(AppSettings().addRecentArchive(kSessionArchive));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QMenu* data = window.menuBar()->actions().at(0)->menu();
    QMenu* recent = recentTelemetries(data);
    QVERIFY(recent != nullptr);
    QCOMPARE(recent->title(), QStringLiteral("Recent Telemetries"));
    // The submenu is brought up to date when the "&Data" menu is about to open. The test does not
    // open the menu, so it sends the signal itself.
    emit data->aboutToShow();
    QVERIFY(recent->isEnabled());
    QStringList shown;
    // Hidden actions are places for entries that are not in use and are passed over. Text and
    // status tip are joined to check the short name together with its path. The short name drops
    // the first four characters and the suffix: "001_Valmora.hdf5" becomes "Valmora" and
    // "ABC0_session.hdf5" becomes "_session".
    for (const QAction* action : recent->actions()) {
        if (action->isVisible() && !action->isSeparator())
            shown << action->text() + QLatin1Char('|') + action->statusTip();
    }
    QCOMPARE(shown, (QStringList{"Valmora|" + kSessionArchive, "_session|/data/ABC0_session.hdf5",
                                 "_session|/data/ABC1_session.hdf5", "_session|/data/ABC2_session.hdf5",
                                 "_session|/data/ABC3_session.hdf5", "Clear Menu|"}));

    recent->actions().at(0)->trigger();
    QVERIFY(window.dataModel()->isArchiveOpen(0));
    QCOMPARE(AppSettings().recentArchives().value(0), kSessionArchive);

    // The last action is "Clear Menu". The signal is sent again afterwards, because the state of
    // the submenu is checked as the next opening would show it.
    recent->actions().last()->trigger();
    emit data->aboutToShow();
    QVERIFY(!recent->isEnabled());
    // The places stay in the submenu and are merely hidden, so the indexes below MAX_RECENT_FILES
    // are still valid after clearing.
    for (int i = 0; i < AppConstants::MAX_RECENT_FILES; ++i)
        QVERIFY(!recent->actions().at(i)->isVisible());
}

void TestMainWindow::kwtrArchiveSwitchesTheWorkspaceWithTheNotice()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    // Copied after the window is constructed, since the first start is what makes the workspace
    // folder. The copy would also fail if the window had already put a file there.
    QVERIFY(QFile::copy(appFile(AppConstants::DEFAULT_KWTR_WORKSPACE_FILE),
                        workspaceFile(AppConstants::KWTR_WORKSPACE_FILE)));

    // The archive's vehicle decides the workspace: loading this one switches the mode, the open
    // workspace and the stored car model before the call returns. The notice is still up then and
    // goes away later by itself.
    QVERIFY(window.loadArchive(kKwtrArchive));
    QVERIFY(window.isKwtrMode());
    QVERIFY(window.changeWorkspaceNotification()->isVisible());
    QCOMPARE(window.changeWorkspaceNotification()->text(),
             QStringLiteral("Change of the workspace in progress, please wait..."));
    QCOMPARE(window.dataModel()->getWorkspaceName(), workspaceFile(AppConstants::KWTR_WORKSPACE_FILE));
    QVERIFY(window.dataModel()->isArchiveOpen(0));
    QCOMPARE(AppSettings().carModel(), QStringLiteral("MX31R"));
    // The plain title until the next language change.
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvane Telemetry"));
    // Waits up to 8 seconds, longer than the 5 that QTRY_VERIFY allows.
    QTRY_VERIFY_WITH_TIMEOUT(!window.changeWorkspaceNotification()->isVisible(), 8000);

    // Back to the normal vehicle: the flag clears with the switch.
    QMetaObject::invokeMethod(&window, "closeArchives");
    QVERIFY(window.loadArchive(kSessionArchive));
    QVERIFY(!window.isKwtrMode());
    QCOMPARE(window.dataModel()->getWorkspaceName(), workspaceFile(AppConstants::WORKSPACE_FILE));
}

void TestMainWindow::instrumentActionsFollowTheWorkspace()
{
    // Declared outside the block so that the window outlives `kinds`, which is in force just while
    // the window and its instrument actions are made.
    std::unique_ptr<MainWindow> window;
    {
        const InstrumentKindsLeftOut kinds;
        window = std::make_unique<MainWindow>(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    }
    QVERIFY(QFile::copy(appFile(AppConstants::DEFAULT_KWTR_WORKSPACE_FILE),
                        workspaceFile(AppConstants::KWTR_WORKSPACE_FILE)));
    QList<QAction*> instruments;
    // The actions are told apart by the kind in their data and not by their text. Exactly two must
    // be found, because the lambda below reads positions 0 and 1.
    for (QAction* action : window->layoutManager()->gadgetActions())
        if (action->data().toString() == QLatin1String(InstrumentKindsLeftOut::kCarStatus) ||
            action->data().toString() == QLatin1String(InstrumentKindsLeftOut::kVpi))
            instruments.append(action);
    QCOMPARE(instruments.size(), 2);
    // Reads the actions anew at each call, so the same expression serves before the switch, after
    // it and after the switch back.
    const auto enabled = [&instruments]() {
        return QList<bool>{instruments.at(0)->isEnabled(), instruments.at(1)->isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{true, true}));

    // Not with the workspace of the KWTR vehicle; again with the normal one.
    QVERIFY(window->loadArchive(kKwtrArchive));
    QCOMPARE(window->dataModel()->getWorkspaceName(), workspaceFile(AppConstants::KWTR_WORKSPACE_FILE));
    QCOMPARE(enabled(), (QList<bool>{false, false}));
    QMetaObject::invokeMethod(window.get(), "closeArchives");
    QVERIFY(window->loadArchive(kSessionArchive));
    QCOMPARE(window->dataModel()->getWorkspaceName(), workspaceFile(AppConstants::WORKSPACE_FILE));
    QCOMPARE(enabled(), (QList<bool>{true, true}));
    QTRY_VERIFY_WITH_TIMEOUT(!window->changeWorkspaceNotification()->isVisible(), 8000);
}

void TestMainWindow::missingKwtrWorkspaceSetsTheModeKeepsTheWorkspace()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QString shown;
    // No KWTR workspace was copied into the folder in this test, so the load has to report that in
    // a box, which needs a handler in advance.
    closeNextBox(&shown);
    window.loadArchive(kKwtrArchive);
    QCOMPARE(shown,
             QStringLiteral("Workspace %1 not found").arg(workspaceFile(AppConstants::KWTR_WORKSPACE_FILE)));
    // The mode follows the vehicle all the same; the workspace stays.
    QVERIFY(window.isKwtrMode());
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvane Telemetry"));
    QCOMPARE(window.dataModel()->getWorkspaceName(), workspaceFile(AppConstants::WORKSPACE_FILE));
}

void TestMainWindow::resetReplacesTheWorkspaceWithTheFactoryCopy()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    const QString workspace = workspaceFile(AppConstants::WORKSPACE_FILE);
    QVERIFY(window.dataModel()->isWorkspaceOpen());
    // Taken while the workspace is open. The bytes would not do for this test, because opening
    // marks the file and changes them anyway.
    const ino_t before = inode(workspace);
    LayoutManager* manager = window.layoutManager();
    // Pretends that a video gadget exists. The reset has to clear this mark, or the manager would
    // go on counting a gadget that went with the old workspace.
    manager->setVideoWidgetStatus(true);

    QString asked;
    closeNextBox(&asked, QDialogButtonBox::Yes);
    QMetaObject::invokeMethod(&window, "resetWorkspace");
    QVERIFY(asked.contains(QStringLiteral("Are you sure?")));
    // A video gadget may be made again after the reset.
    QVERIFY(!manager->getVideoWidgetStatus());
    // A new file took the old one's place and is open.
    QVERIFY(inode(workspace) != before);
    QVERIFY(window.dataModel()->isWorkspaceOpen());
    QCOMPARE(window.dataModel()->getWorkspaceName(), workspace);
}

void TestMainWindow::resetWithoutFactoryFileKeepsTheWorkspace()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    const QString workspace = workspaceFile(AppConstants::WORKSPACE_FILE);
    // Read while the window has the workspace open, so the mark left by opening it is already in
    // these bytes and the comparison at the end is fair.
    const QByteArray before = contents(workspace);
    QVERIFY(!before.isEmpty());

    const QString factory = appFile(AppConstants::DEFAULT_WORKSPACE_FILE);
    const QString aside = factory + QStringLiteral(".aside");
    QVERIFY(QFile::rename(factory, aside));
    QString asked;
    QString reported;
    // Two boxes follow one another: the question, answered with Yes, and then the report. The
    // handler for the second is armed from the first one's `then`.
    closeNextBox(&asked, QDialogButtonBox::Yes, [&reported]() { closeNextBox(&reported); });
    QMetaObject::invokeMethod(&window, "resetWorkspace");
    // The factory file is put back before anything is checked. A failing check returns from the
    // test at once, so one placed between the two renames would leave the file aside and make
    // init() fail for the tests that follow.
    QVERIFY(QFile::rename(aside, factory));

    QCOMPARE(reported, QStringLiteral("Default workspace %1 not found").arg(factory));
    QCOMPARE(contents(workspace), before);
    QVERIFY(window.dataModel()->isWorkspaceOpen());
    QCOMPARE(window.dataModel()->getWorkspaceName(), workspace);
}

void TestMainWindow::changeSettingsAppliesLanguageAndUnits()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QSignalSpy updated(&window, SIGNAL(settingsUpdated()));
    QCOMPARE(menuTitle(window, 0), QStringLiteral("&Data"));

    // The boxes are found by object name, which stays the same in each language, unlike their
    // labels.
    onNextModal([](QWidget* modal) {
        modal->findChild<QComboBox*>(QStringLiteral("languageBox"))
            ->setCurrentText(QStringLiteral("Italiano"));
        modal->findChild<QComboBox*>(QStringLiteral("distanceBox"))->setCurrentText(AppSettings::miles());
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QMetaObject::invokeMethod(&window, "changeSettings");

    // The signal is sent once for the whole dialog, although both language and distance unit were
    // changed.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(AppSettings().language(), QStringLiteral("Italiano"));
    QCOMPARE(AppSettings().units().distance, AppSettings::miles());
    QCOMPARE(menuTitle(window, 0), QStringLiteral("&Dati"));
    // The folders the dialog stored are the current ones from now on.
    QCOMPARE(CURRENT_DATA_DIR, AppSettings().folders().dataDir);
}

void TestMainWindow::cancelledSettingsChangeNothing()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QSignalSpy updated(&window, SIGNAL(settingsUpdated()));
    const QByteArray before = contents(AppConstants::SETTINGS_FILE());

    onNextModal([](QWidget* modal) {
        modal->findChild<QComboBox*>(QStringLiteral("languageBox"))
            ->setCurrentText(QStringLiteral("Italiano"));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QMetaObject::invokeMethod(&window, "changeSettings");

    // settingsUpdated() is sent after Cancel as well, so a receiver must not take it as proof that
    // a setting has changed.
    QCOMPARE(updated.count(), 1);
    // Compares the whole file byte by byte, so even writing back the same values in another form
    // would fail here.
    QCOMPARE(contents(AppConstants::SETTINGS_FILE()), before);
    QCOMPARE(menuTitle(window, 0), QStringLiteral("&Data"));
}

void TestMainWindow::workspaceFlowsCreateCloseAndReopen()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    const QString created = workspaceFile("Valmora day.wks");

    // A workspace is open: the question first, then the two file choices.
    QString asked;
    // Three dialogs follow one another: the question, the choice of the new workspace and the
    // choice of its archive. Each handler arms the next one before control returns to
    // createWorkspace, so none opens unattended.
    onNextModal([&asked, created](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        asked = box->text();
        box->buttons().at(0)->click();
        chooseInNextFileDialog(created, [] { chooseInNextFileDialog(kSessionArchive); });
    });
    QMetaObject::invokeMethod(&window, "createWorkspace");
    QVERIFY(asked.contains(QStringLiteral("all unsaved data will be lost")));
    QCOMPARE(window.dataModel()->getWorkspaceName(), created);
    QVERIFY(window.dataModel()->isArchiveOpen(0));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Created workspace %1").arg(created));
    QCOMPARE(AppSettings().recentWorkspaces().value(0), created);

    QMetaObject::invokeMethod(&window, "closeWorkspace");
    QVERIFY(!window.dataModel()->isWorkspaceOpen());
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Workspace %1 closed").arg(created));

    // No workspace is open now, so no question comes first and a single handler for the file
    // choice is enough.
    chooseInNextFileDialog(created);
    QMetaObject::invokeMethod(&window, "openWorkspace");
    QCOMPARE(window.dataModel()->getWorkspaceName(), created);
    QCOMPARE(CURRENT_WORKSPACE_DIR, QFileInfo(created).absolutePath());

    // A cancelled choice changes nothing.
    onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QMetaObject::invokeMethod(&window, "openWorkspace");
    QCOMPARE(window.dataModel()->getWorkspaceName(), created);
}

void TestMainWindow::unansweredWorkspaceQuestionKeepsTheWorkspace()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    const QString open = window.dataModel()->getWorkspaceName();
    QVERIFY(!open.isEmpty());
    const QString created = workspaceFile("Valmora day.wks");

    // The file choices that would follow are answered as a user who goes on.
    const QStringList answers{created, kSessionArchive};
    // Holds the titles of the file dialogs that were answered. Its size also picks the next
    // answer: the first dialog gets the new workspace, the second the archive. In a passing run it
    // stays empty.
    QStringList asked;
    QTimer fileDialogs;
    fileDialogs.setInterval(10);
    // The timer keeps firing inside a modal dialog's own event loop, so it can answer dialogs
    // while createWorkspace is blocked. A dialog is touched once its window is exposed, not while
    // it is still being set up.
    connect(&fileDialogs, &QTimer::timeout, [&answers, &asked]() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() && dialog->windowHandle() != nullptr &&
            dialog->windowHandle()->isExposed()) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(answers.value(asked.size()));
            asked << dialog->windowTitle();
            // accept() is protected in QFileDialog, so it is called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    fileDialogs.start();

    // Neither Escape nor the window's close answers the question; the box
    // closed without an answer is not a "Yes".
    bool answeredByEscapeOrClose = true;
    // The flag starts as true, so the test also fails if no question appears. The box must still
    // be visible after Escape and close(); reject() then ends it without a button being chosen.
    onNextModal([&answeredByEscapeOrClose](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        answeredByEscapeOrClose = !box->isVisible();
        box->reject();
    });
    QMetaObject::invokeMethod(&window, "createWorkspace");
    QVERIFY(!answeredByEscapeOrClose);
    QCOMPARE(window.dataModel()->getWorkspaceName(), open);
    QVERIFY(window.dataModel()->isWorkspaceOpen());
    // The answers above were ready for a user who goes on, so a missing file and an empty list
    // show that the flow stopped at the question.
    QVERIFY(!QFile::exists(created));
    QCOMPARE(asked, QStringList());
}

void TestMainWindow::unansweredTelemetryQuestionKeepsTheSession()
{
    QVERIFY(AppSettings::makeUserFolder());
    const QString other = QStringLiteral("/data/ABC0_session.hdf5");
    // Added before the sample archive, so it ends up behind it: the sample is entry 0 and this
    // path is entry 1.
    QVERIFY(AppSettings().addRecentArchive(other));
    QVERIFY(AppSettings().addRecentArchive(kSessionArchive));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QMenu* data = window.menuBar()->actions().at(0)->menu();
    QMenu* recent = recentTelemetries(data);
    QVERIFY(recent != nullptr);
    emit data->aboutToShow();
    // No session is open at this point, so the archive loads without a question. The question
    // below comes from the second pick, when slot 0 is in use.
    recent->actions().at(0)->trigger();
    QVERIFY(window.dataModel()->isArchiveOpen(0));

    // The question closed without an answer keeps the open session.
    emit data->aboutToShow();
    QAction* otherAction = recent->actions().at(1);
    QCOMPARE(otherAction->statusTip(), other);
    bool asked = false;
    // `asked` is set before the box is rejected. From then on the timer below may close a message
    // box, but not the question itself while it is waiting for this handler.
    onNextModal([&asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        asked = true;
        box->reject();
    });
    // On a wrong path the missing session's error box would follow: it is
    // closed and noted, so that the test fails instead of waiting.
    QString shown;
    QTimer boxes;
    connect(&boxes, &QTimer::timeout, [&asked, &shown]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (asked && box != nullptr && box->isVisible()) {
            shown = box->text();
            box->close();
        }
    });
    boxes.start(10);
    // Returns when the dialogs are done. The timer is stopped right after it, so it cannot touch a
    // box that belongs to something else.
    otherAction->trigger();
    boxes.stop();
    QVERIFY(asked);
    QCOMPARE(shown, QString());
    QVERIFY(window.dataModel()->isArchiveOpen(0));
    QCOMPARE(window.dataModel()->getArchiveName(0), kSessionArchive);
}

// A dock made through createDockWindow: named by its title, closable,
// movable and floatable in the allowed areas, placed in the one asked for; its
// title stays through retranslateUi, and writeSettings and readSettings keep
// where it lies.
void TestMainWindow::docksAndWindowSettingsThroughPublicOperations()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Made without a parent and not deleted here: the dock takes it over as its widget, and the
    // window owns the dock.
    auto* notes = new QLabel(QStringLiteral("notes"));
    const Qt::DockWidgetAreas sides = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;
    QDockWidget* dock =
        window.createDockWindow(notes, QStringLiteral("Notes"), sides, Qt::RightDockWidgetArea);
    QVERIFY(dock != nullptr);
    QCOMPARE(dock->parent(), &window);
    QCOMPARE(dock->widget(), notes);
    QCOMPARE(dock->objectName(), QStringLiteral("Notes"));
    QCOMPARE(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                   QDockWidget::DockWidgetFloatable);
    QCOMPARE(dock->allowedAreas(), sides);
    QCOMPARE(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    // Translating sets the titles of the window's own docks again. A dock added from outside has
    // no translation and must keep the title it was given.
    window.retranslateUi();
    QCOMPARE(dock->windowTitle(), QStringLiteral("Notes"));

    // The dock is moved to the left after the settings were written, so finding it on the right
    // again shows that readSettings() restored it. Qt matches docks by object name when it
    // restores a window's state, which is why that name is checked above.
    window.writeSettings();
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.readSettings();
    QCOMPARE(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
}

// The test class is declared in a source file and not in a header, so the code moc generates for
// Q_OBJECT has to be included after it.
ORVANE_QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
