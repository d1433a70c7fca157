// The main window's flows as a user walks them, on the window main() builds:
// a session opened through the archive picker, a reference lap chosen in its
// dialog or restored at start-up (time table rows, "Deltas", the lap
// panels), plots made from the "&Widgets" menu over sessions of different
// vehicles, the archive closed, the distance unit switched in the settings,
// a session opened with an unusable temporary files folder, a picked session
// that fails to open (stored all the same), the sector times of the session
// and its reference after the track's markers change, the second
// vehicle's sessions, of which only the first switches the workspace, and
// the question before layouts not saved are left with the workspace.
#include "AppConstants.h"
#include "ModalDriver.h"
#include "PlayerPeer.h"
#include "ProgramActions.h"
#include "ProgramWindow.h"
#include "StderrCapture.h"
#include "Unprivileged.h"

#include "Model/AppSettings.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceFilterModel.h"
#include "View/Explorer/WorkspaceTreeView.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Laps/TimeTable.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/Playback/PlaybackTimer.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/ScatterPlot.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/Sessions/OpenArchiveDialog.h"
#include "View/Sessions/ReferenceLapSelector.h"
#include "View/Shell/ChangeWorkspaceNotification.h"
#include "View/TrackWidget/TrackWidgetWindow.h"
#include "View/VideoWidget/VideoWidget.h"
#include "View/Widget/GWidget.h"
#include "View/Widget/Widget_steeringOrvane.h"
#include "sample/SampleData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTime>
#include <QToolBar>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>

namespace {

const QString kSession = QString::fromLatin1(SampleData::kSessionFile);
const QString kSpeed = QString::fromLatin1(synthetic::wks::kSpeedPath);
const QString kTractionControl =
    QString::fromLatin1(synthetic::wks::kFastDim) + QStringLiteral("::TCIntervention");

QDockWidget* dock(const MainWindow& window, const QString& name)
{
    return window.findChild<QDockWidget*>(name);
}

QString panelLap(const MainWindow& window, const QString& dockName)
{
    return dock(window, dockName)->findChild<QLabel*>(QStringLiteral("p_lbl_LapNum"))->text();
}

TimeTable* timeTable(const MainWindow& window)
{
    return window.findChild<TimeTable*>();
}

QPushButton* tableHeaderButton(const MainWindow& window, const QString& text)
{
    for (QPushButton* button : dock(window, QStringLiteral("Track Viewer"))->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

bool deltasOffered(const MainWindow& window)
{
    QPushButton* deltas = tableHeaderButton(window, QStringLiteral("Deltas"));
    return deltas != nullptr && deltas->isVisibleTo(&window) && deltas->isEnabled();
}

QStringList rowLabels(const QTableWidget& table)
{
    QStringList labels;
    for (int row = 0; row < table.rowCount(); ++row)
        labels << table.item(row, 0)->text().trimmed();
    return labels;
}

// The lap time the table shows for the lap labelled `lap`.
QString tableLapTime(const QTableWidget& table, int lap)
{
    const QString label = QString::number(lap);
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.item(row, 0)->text().trimmed() == label)
            return table.item(row, 1)->text();
    return QString();
}

// The mode the lap rows show: "Deltas" when no lap time is a time of day.
QString rowsMode(const QTableWidget& table)
{
    bool times = false;
    bool deltas = false;
    for (int row = 0; row < table.rowCount(); ++row) {
        bool isLap = false;
        table.item(row, 0)->text().trimmed().toInt(&isLap);
        if (isLap)
            (table.item(row, 1)->text().contains(QLatin1Char(':')) ? times : deltas) = true;
    }
    return times == deltas ? QStringLiteral("mixed or none")
           : times         ? QStringLiteral("Times")
                           : QStringLiteral("Deltas");
}

// The mode the table's title bar shows checked.
QString toggleMode(const MainWindow& window)
{
    for (const char* mode : {"Times", "Deltas"}) {
        QPushButton* button = tableHeaderButton(window, QLatin1String(mode));
        if (button != nullptr && button->isChecked())
            return QLatin1String(mode);
    }
    return QString();
}

// The texts of every row of the table, from column 1 on.
QList<QStringList> tableTexts(const QTableWidget& table)
{
    QList<QStringList> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList texts;
        for (int column = 1; column < table.columnCount(); ++column)
            texts << table.item(row, column)->text();
        rows << texts;
    }
    return rows;
}

using ProgramWindow::sampleLap;

// "&Open Telemetry..." and a double click on the session's row in the
// picker's sample circuit; `afterPick` runs once the row is picked, before
// the window loads the session.
void openThroughThePicker(MainWindow& window, const QString& fileName,
                          const std::function<void()>& afterPick = {})
{
    bool picked = false;
    onNextModal([&picked, fileName, afterPick](QWidget* modal) {
        auto* picker = qobject_cast<OpenArchiveDialog*>(modal);
        QVERIFY2(picker != nullptr, modal->metaObject()->className());
        auto* circuits = picker->findChild<QListView*>();
        const QModelIndexList circuit =
            circuits->model()->match(circuits->model()->index(0, 0, circuits->rootIndex()), Qt::DisplayRole,
                                     QLatin1String(SampleData::kCircuit), 1, Qt::MatchExactly);
        QCOMPARE(circuit.size(), 1);
        emit circuits->clicked(circuit.first());
        auto* table = picker->findChild<QTableWidget*>();
        const QList<QTableWidgetItem*> rows = table->findItems(fileName, Qt::MatchExactly);
        // A session the picker cannot read is not listed, or refused with a
        // box: the test fails, it does not wait.
        if (rows.size() != 1)
            picker->reject();
        QCOMPARE(rows.size(), 1);
        QString refused;
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&refused]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                refused = box->text();
                box->close();
            }
        });
        boxes.start(10);
        emit table->cellDoubleClicked(rows.first()->row(), 2);
        boxes.stop();
        if (!refused.isEmpty())
            picker->reject();
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        picked = true;
        if (afterPick)
            afterPick();
    });
    QAction* open = dataAction(window, QStringLiteral("&Open Telemetry..."));
    QVERIFY(open != nullptr && open->isEnabled());
    open->trigger();
    QVERIFY(picked);
}

// A new gadget of the kind from the "&Widgets" menu.
template <typename Gadget> Gadget* newGadget(const MainWindow& window, const QString& kind)
{
    QMenu* widgets = menu(window, QStringLiteral("&Widgets"));
    QAction* make = nullptr;
    for (QAction* action : widgets->actions())
        if (action->data().toString() == kind)
            make = action;
    if (make == nullptr)
        return nullptr;
    const int before = window.layoutManager()->gadgetsOfKind(kind).size();
    // The gadget asks for its name first, one no gadget has yet.
    onNextModal([kind, before](QWidget* modal) {
        modal->findChild<QLineEdit*>()->setText(QStringLiteral("%1 %2").arg(kind).arg(before + 1));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    make->trigger();
    const QList<AbstractGadget*> gadgets = window.layoutManager()->gadgetsOfKind(kind);
    return gadgets.size() == before + 1 ? dynamic_cast<Gadget*>(gadgets.last()) : nullptr;
}

Plot1D* newTimePlot(const MainWindow& window)
{
    return newGadget<Plot1D>(window, QStringLiteral("Plot1D"));
}

WorkspaceChannel* channel(const MainWindow& window, const QString& path)
{
    return qobject_cast<WorkspaceChannel*>(window.dataModel()->matchPath(path, QModelIndex()));
}

// A double click on the channel in the explorer, which plots it in the first
// time plot.
void plotFromTheExplorer(const MainWindow& window, const QString& path)
{
    auto* view = window.findChild<WorkspaceTreeView*>();
    auto* filter = qobject_cast<WorkspaceFilterModel*>(view->model());
    const QModelIndex index = filter->mapFromSource(window.dataModel()->indexFromPath(path, QModelIndex()));
    QVERIFY2(index.isValid(), qPrintable(path));
    // The explorer logs the channel catalogue it looks the channel up in.
    AppTestSupport::expectMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QMap\\(")));
    emit view->doubleClicked(index);
}

// The curve paths of a plot's slot with the vehicle identity of each.
QStringList curveIdentities(const Plot1D& plot, int slot)
{
    QStringList curves;
    for (QwtPlotCurveExt* curve : plot.getCurveList(slot))
        curves << QStringLiteral("%1=%2").arg(curve->getID()).arg(int(curve->curveData()->getCarId()));
    return curves;
}

// The enabled entries of the "&Data" menu.
QStringList enabledDataEntries(const MainWindow& window)
{
    QStringList entries;
    for (const QAction* action : menu(window, QStringLiteral("&Data"))->actions())
        if (!action->isSeparator() && action->isEnabled())
            entries << action->text();
    return entries;
}

// What a start that opened the session shows: the session in the explorer
// and the menu that works on it, the reference (when one is stored) in its
// slot.
void checkSessionShown(const MainWindow& window, const QString& session, const QString& reference)
{
    QVERIFY(window.dataModel()->isWorkspaceOpen());
    QCOMPARE(window.dataModel()->getArchiveName(0), ProgramWindow::sampleSession(qPrintable(session)));
    QVERIFY(window.findChild<WorkspaceTreeView*>()->model()->rowCount() > 0);
    const QStringList entries = enabledDataEntries(window);
    QVERIFY2(entries.size() == 4 && entries.contains(QStringLiteral("Close telemetry archive")) &&
                 entries.contains(QStringLiteral("Open reference lap")),
             qPrintable(entries.join(QLatin1Char('|'))));
    QCOMPARE(window.dataModel()->getArchiveName(1),
             reference.isEmpty() ? QString() : ProgramWindow::sampleSession(qPrintable(reference)));
}

// "Reset to default workspace" in the "&Settings" menu, answered Yes.
void resetTheWorkspace(MainWindow& window)
{
    bool asked = false;
    onNextModal([&asked](QWidget* modal) {
        asked = true;
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
    });
    findAction(menu(window, QStringLiteral("&Settings"))->actions(),
               QStringLiteral("Reset to default workspace"))
        ->trigger();
    QVERIFY(asked);
}

// The lap filters of slot `slot` that the layouts hold, "<lap from>-<lap to>"
// each, and the number of layouts.
QStringList layoutLaps(const MainWindow& window, int slot, int* layouts = nullptr)
{
    AppTestSupport::flushDeferred();
    QStringList laps;
    const QList<GraphicArea*> areas = window.layoutManager()->findChildren<GraphicArea*>();
    for (const GraphicArea* area : areas) {
        QString nameBegin, dataBegin, nameEnd, dataEnd, group;
        uint32_t begin = 0;
        uint32_t end = 0;
        area->getFilterParam(&nameBegin, &dataBegin, &nameEnd, &dataEnd, &begin, &end, slot, &group);
        if (!dataBegin.isEmpty() || !dataEnd.isEmpty() || end != 0)
            laps << QStringLiteral("%1-%2").arg(dataBegin, dataEnd);
    }
    if (layouts != nullptr)
        *layouts = areas.size();
    return laps;
}

// The last overlay mode the player was told.
QByteArray lastMode(PlayerPeer& player)
{
    const QByteArrayList& received = player.received();
    for (auto it = received.crbegin(); it != received.crend(); ++it)
        if (it->startsWith("setMode;"))
            return it->mid(8);
    return QByteArray();
}

// Opens the overlaid video, and waits for the player it starts: its id.
qint64 openOverlaidVideo(const MainWindow& window, const ProgramWindow::RunningPlayers& players)
{
    const int before = players.started().size();
    if (window.layoutManager()->newGadget(QStringLiteral("VideoWidgetOverlay"),
                                          QStringLiteral("Overlaid Video")) == nullptr)
        return 0;
    if (!QTest::qWaitFor([&]() { return players.started().size() > before; }))
        return 0;
    return players.started().last();
}

bool isMessageBox(QWidget* modal)
{
    return qobject_cast<QMessageBox*>(modal) != nullptr;
}

// Ends the window as the user's quit does: main() then returns, without a
// further turn of the event loop.
void quit(std::unique_ptr<MainWindow>& window)
{
    window->close();
    window.reset();
}

// No picture, or one with no pixel drawn.
bool blank(const QPixmap& picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

class TestAppFlows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void referenceLapChosenInTheDialog_data();
    void referenceLapChosenInTheDialog();
    void storedReferenceLapAtStartUp();
    void plotsFollowTheSessionsVehicle_data();
    void plotsFollowTheSessionsVehicle();
    void closingTheSessionEndsItsTools();
    void milesReachTheDistancePlots();
    void startAndReferenceLapWriteNoWarning();
    void secondVehiclesReferenceLeavesTheStartAlone_data();
    void secondVehiclesReferenceLeavesTheStartAlone();
    void resetClearsTheLapFilters();
    void failedReferenceEndsTheReferenceMode();
    void flowsCloseTheFilesTheyOpened();
    void deltasStayWithAnotherReference();
    void closeLeavesNoLapInTheBox();
    void sectorTimesFollowTheChangedTrack_data();
    void sectorTimesFollowTheChangedTrack();
    void closedSlotsKeepTheirQueries_data();
    void closedSlotsKeepTheirQueries();
    void unusableTemporaryFolderFailsTheOpen_data();
    void unusableTemporaryFolderFailsTheOpen();
    void pickedSessionIsStoredEvenWhenItFails();
    void playerHoldsNothingOfTheProgram();
    void filesOpenAgainWhileThePlayerRuns_data();
    void filesOpenAgainWhileThePlayerRuns();
    void videoKeepsTheOffsetThroughTheBar_data();
    void videoKeepsTheOffsetThroughTheBar();
    void resetMendsAnUnreadableWorkspace();
    void unwritableResetIsToldAndEndsTheReset();
    void closingAsksTheClosedSlotOnlyForData_data();
    void closingAsksTheClosedSlotOnlyForData();
    void secondVehiclesSessionSwitchesOnce_data();
    void secondVehiclesSessionSwitchesOnce();
    void unsavedLayoutsAskBeforeTheSwitch_data();
    void unsavedLayoutsAskBeforeTheSwitch();
    void viewingASessionLeavesItsFileAsItWas_data();
    void viewingASessionLeavesItsFileAsItWas();
    void gForceDialOnTheSample();
    void gForceDialEmptiesWithItsSession_data();
    void gForceDialEmptiesWithItsSession();
    void steeringWheelOnTheSample_data();
    void steeringWheelOnTheSample();

private:
    // The players the flows start keep running, as the user's do, while the
    // flows go on in this process.
    std::unique_ptr<ProgramWindow::RunningPlayers> m_players;
};

void TestAppFlows::initTestCase()
{
    m_players = std::make_unique<ProgramWindow::RunningPlayers>();
}

void TestAppFlows::cleanupTestCase()
{
    m_players.reset();
}

void TestAppFlows::init()
{
    QVERIFY(ProgramWindow::freshUser());
}

void TestAppFlows::referenceLapChosenInTheDialog_data()
{
    QTest::addColumn<QString>("model"); // of the session written for the test; none: the sample's
    QTest::newRow("sample session") << QString();
    QTest::newRow("session of an MX40") << QStringLiteral("MX40");
}

void TestAppFlows::referenceLapChosenInTheDialog()
{
    QFETCH(QString, model);
    QString session = kSession;
    if (!model.isEmpty()) {
        session = QStringLiteral("010_Valmora.hdf5");
        QVERIFY(!ProgramWindow::writeVehicleSession(session, qPrintable(model)).isEmpty());
    }
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, session);
    const TimeTable* table = timeTable(*window);
    const QStringList laps{"1", "2", "3", "4", "5", "6", "7"};
    QCOMPARE(rowLabels(*table), QStringList{"Theoretical Lap"} + laps);
    QVERIFY(!deltasOffered(*window));

    chooseReferenceLap(*window, session, 3);
    // The reference row joins the laps; the table is not emptied.
    QCOMPARE(rowLabels(*table), (QStringList{"Theoretical Lap", "Reference Lap"} + laps));
    const QString lap3 = tableLapTime(*table, 3);
    QCOMPARE(lap3, SessionInfo::durationText(sampleLap(3).duration()));
    QCOMPARE(table->item(1, 1)->text(), lap3);
    QVERIFY(deltasOffered(*window));
    // "Reference Lap Data" names the chosen lap with its own time.
    QCOMPARE(panelLap(*window, QStringLiteral("Reference Lap Data")), QStringLiteral("Lap 3 [%1]").arg(lap3));

    tableHeaderButton(*window, QStringLiteral("Deltas"))->click();
    QVERIFY(!table->isTimesMode());
    QCOMPARE(tableLapTime(*table, 3), QStringLiteral("0.000"));
    if (!model.isEmpty())
        return;
    // Floated out of the window and enlarged, so that the picture holds every row.
    QDockWidget* tableDock = dock(*window, QStringLiteral("Track Viewer"));
    tableDock->setFloating(true);
    tableDock->resize(900, 380);
    QVERIFY(QTest::qWaitForWindowExposed(tableDock));
    QCoreApplication::processEvents();
    QVERIFY(QDir().mkpath(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR)));
    QVERIFY(tableDock->grab().save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/time_table_deltas.png")));
}

void TestAppFlows::storedReferenceLapAtStartUp()
{
    const QString session = ProgramWindow::sampleSession(SampleData::kSessionFile);
    const SessionInfo::Lap lap = sampleLap(3);
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(session));
    QVERIFY(AppSettings().setSessionLap(1));
    QVERIFY(AppSettings().setReference(session, 3, uint32_t(lap.begin), uint32_t(lap.end)));

    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->dataModel()->isArchiveOpen(1));
    const TimeTable* table = timeTable(*window);
    QCOMPARE(rowLabels(*table).mid(0, 3), (QStringList{"Theoretical Lap", "Reference Lap", "1"}));
    QCOMPARE(table->rowCount(), 9);
    QVERIFY(deltasOffered(*window));
    QCOMPARE(panelLap(*window, QStringLiteral("Reference Lap Data")),
             QStringLiteral("Lap 3 [%1]").arg(SessionInfo::durationText(lap.duration())));
}

void TestAppFlows::plotsFollowTheSessionsVehicle_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("identity");
    QTest::addColumn<bool>("keepsTractionControl");
    QTest::newRow("MX12 has it") << "MX12" << 6 << true;
    QTest::newRow("MX40 lacks it") << "MX40" << 1 << false;
    QTest::newRow("MX41 lacks it") << "MX41" << 7 << false;
    QTest::newRow("unknown model") << "ZX7" << 0 << false;
}

void TestAppFlows::plotsFollowTheSessionsVehicle()
{
    QFETCH(QString, model);
    QFETCH(int, identity);
    QFETCH(bool, keepsTractionControl);
    const QString first = QStringLiteral("010_Valmora.hdf5");
    const QString second = QStringLiteral("011_Valmora.hdf5");
    const QString firstPath =
        ProgramWindow::writeVehicleSession(first, SampleData::kCarModel, {"TCIntervention"});
    QVERIFY(!firstPath.isEmpty());
    QVERIFY(!ProgramWindow::writeVehicleSession(second, qPrintable(model), {"TCIntervention"}).isEmpty());
    // The user's workspace knows the traction-control channel.
    QVERIFY(ProgramWindow::useWorkspaceOf(firstPath));

    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, first);
    Plot1D* plot = newTimePlot(*window);
    QVERIFY(plot != nullptr);
    plotFromTheExplorer(*window, kSpeed);
    plotFromTheExplorer(*window, kTractionControl);
    // The curves take the vehicle of the session they show.
    QCOMPARE(curveIdentities(*plot, 0), (QStringList{kSpeed + "=4", kTractionControl + "=4"}));
    // Traction control over speed.
    auto* xy = newGadget<ScatterPlot>(*window, QStringLiteral("ScatterPlot"));
    QVERIFY(xy != nullptr);
    xy->addChannelsToPlot({channel(*window, kSpeed), channel(*window, kTractionControl)});
    QCOMPARE(xy->getPlottedCurveID(), (QList<QString>{kSpeed, kTractionControl}));

    QAction* close = dataAction(*window, QStringLiteral("Close telemetry archive"));
    close->trigger();
    openThroughThePicker(*window, second);
    QStringList expected{kSpeed + QStringLiteral("=%1").arg(identity)};
    if (keepsTractionControl)
        expected << kTractionControl + QStringLiteral("=%1").arg(identity);
    QCOMPARE(curveIdentities(*plot, 0), expected);
    // The XY plot keeps both, or loses its curve and its x axis.
    const QList<QString> kept{kSpeed, kTractionControl};
    QCOMPARE(xy->getPlottedCurveID(), keepsTractionControl ? kept : QList<QString>());
}

void TestAppFlows::closingTheSessionEndsItsTools()
{
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QAction* open = dataAction(*window, QStringLiteral("&Open Telemetry..."));
    QAction* close = dataAction(*window, QStringLiteral("Close telemetry archive"));
    QVERIFY(open->isEnabled());
    openThroughThePicker(*window, kSession);
    // A session is closed before another is opened.
    QVERIFY(!open->isEnabled());

    QVERIFY(newTimePlot(*window) != nullptr);
    plotFromTheExplorer(*window, kSpeed);
    QAction* fit = findAction(window->layoutManager()->managerActions(), QStringLiteral("Fit y-axis"));
    QVERIFY(fit != nullptr && fit->isEnabled());
    fit->trigger();
    QVERIFY(fit->isChecked());

    close->trigger();
    QVERIFY(!window->dataModel()->isArchiveOpen());
    QVERIFY(!fit->isChecked());
    QVERIFY(!window->layoutManager()->getIsYaxisAutofitEnabled());
    QVERIFY(open->isEnabled());
}

void TestAppFlows::milesReachTheDistancePlots()
{
    // Chosen in a former run, read at start-up; then switched back in the
    // settings dialog.
    QVERIFY(AppSettings::makeUserFolder());
    AppSettings::Units units = AppSettings().units();
    units.distance = AppSettings::miles();
    QVERIFY(AppSettings().setUnits(units));
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);

    for (const QString& unit : {AppSettings::miles(), QStringLiteral("metres")}) {
        if (unit != AppSettings::miles()) {
            onNextModal([unit](QWidget* modal) {
                modal->findChild<QComboBox*>(QStringLiteral("distanceBox"))->setCurrentText(unit);
                modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            findAction(menu(*window, QStringLiteral("&Settings"))->actions(), QStringLiteral("Settings..."))
                ->trigger();
        }
        Plot1D* plot = newTimePlot(*window);
        QVERIFY(plot != nullptr);
        plot->addChannelsToPlot({channel(*window, kSpeed)});
        QCOMPARE(plot->getCurveList(0).size(), 1);
        QCOMPARE(plot->getCurveList(0).first()->curveData()->isDistanceInMiles(),
                 unit == AppSettings::miles());
    }
}

void TestAppFlows::startAndReferenceLapWriteNoWarning()
{
    // The first start of scripts/run.sh: the sample session stored, then a
    // reference lap chosen. Allowed warnings count too: the terminal shows
    // them all. The one output by design is the family of each of the four
    // fonts registered at start, in their order.
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(ProgramWindow::sampleSession(SampleData::kSessionFile)));
    const AppTestSupport::MessageLog terminal;
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->dataModel()->isArchiveOpen(0));
    chooseReferenceLap(*window, kSession, 3);
    QVERIFY(window->dataModel()->isArchiveOpen(1));
    // Only the lines written by design: the family of each registered font at
    // start, the delta plug-in's class name between two rules as the gadget
    // actions are built, and each gadget action as the video actions follow
    // the opened session.
    const QRegularExpression fontLine(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(Warning: (DejaVu Sans( Mono)?|Carlito))")));
    const QRegularExpression byDesign(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(Warning: (-{22}|DiffTimePlot|QAction\(0x[0-9a-f]+.*\)))")));
    QStringList fonts;
    QStringList others;
    for (const QString& line : terminal.lines()) {
        if (fontLine.match(line).hasMatch())
            fonts << line;
        else if (!byDesign.match(line).hasMatch())
            others << line;
    }
    QCOMPARE(others, QStringList());
    QCOMPARE(fonts, QStringList({"Warning: DejaVu Sans", "Warning: DejaVu Sans", "Warning: DejaVu Sans Mono",
                                 "Warning: Carlito"}));
    const QStringList lines = terminal.lines();
    QCOMPARE(lines.mid(0, 4), fonts);
    // The layout manager asks the delta plug-in for its class name twice:
    // for its action's data and for the action's mapping.
    const QStringList named = lines.filter(QRegularExpression(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(Warning: (-{22}|DiffTimePlot))"))));
    const QStringList asked{"Warning: ----------------------", "Warning: DiffTimePlot",
                            "Warning: ----------------------"};
    QCOMPARE(named, asked + asked);
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral(R"(Warning: QAction\(0x.*)"))) >= 0);
}

void TestAppFlows::secondVehiclesReferenceLeavesTheStartAlone_data()
{
    QTest::addColumn<bool>("earlierSettings"); // the vehicle stored by a former version
    QTest::newRow("reference chosen in the dialog") << false;
    QTest::newRow("settings of a former version") << true;
}

void TestAppFlows::secondVehiclesReferenceLeavesTheStartAlone()
{
    QFETCH(bool, earlierSettings);
    const QString second = QString::fromLatin1(SampleData::kKwtrSessionFile);
    if (earlierSettings) {
        // The reference's vehicle, stored as the vehicle of the next start.
        const SessionInfo::Lap lap = sampleLap(2);
        QVERIFY(AppSettings::makeUserFolder());
        QVERIFY(AppSettings().setSession(ProgramWindow::sampleSession(SampleData::kSessionFile)));
        QVERIFY(AppSettings().setReference(ProgramWindow::sampleSession(SampleData::kKwtrSessionFile), 2,
                                           uint32_t(lap.begin), uint32_t(lap.end)));
        QVERIFY(AppSettings().setCarModel(QLatin1String(SampleData::kKwtrCarModel)));
    } else {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        openThroughThePicker(*window, kSession);
        chooseReferenceLap(*window, second, 2);
        QVERIFY(window->dataModel()->isArchiveOpen(1));
        quit(window);
    }
    // Each start restores the session and its reference in the workspace
    // it had; only a stored second vehicle, which has no workspace of its
    // own here, has the first start say so.
    for (int start = 1; start <= 2; ++start) {
        ModalWatch boxes;
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QCOMPARE(boxes.titles(), earlierSettings && start == 1
                                     ? QStringList{QStringLiteral("Error while opening workspace...")}
                                     : QStringList());
        QCOMPARE(QFileInfo(window->dataModel()->getWorkspaceName()).fileName(),
                 QLatin1String(AppConstants::WORKSPACE_FILE));
        checkSessionShown(*window, kSession, second);
        QVERIFY(deltasOffered(*window));
        quit(window);
    }
}

void TestAppFlows::resetClearsTheLapFilters()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    chooseReferenceLap(*window, kSession, 3);
    window->layoutManager()->setLap(2);
    QVERIFY(!layoutLaps(*window, 0).isEmpty());
    QVERIFY(!layoutLaps(*window, 1).isEmpty());

    resetTheWorkspace(*window);
    QVERIFY(!window->dataModel()->isArchiveOpen());
    int layouts = 0;
    QCOMPARE(layoutLaps(*window, 0, &layouts), QStringList());
    QCOMPARE(layoutLaps(*window, 1), QStringList());
    QVERIFY(layouts > 0);
    // A layout added afterwards starts without a lap too.
    onNextModal([](QWidget* modal) {
        modal->findChild<QLineEdit*>()->setText(QStringLiteral("After the reset"));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    findAction(window->layoutManager()->managerActions(), QStringLiteral("Add workspace"))->trigger();
    int added = 0;
    QCOMPARE(layoutLaps(*window, 0, &added), QStringList());
    QCOMPARE(layoutLaps(*window, 1), QStringList());
    QCOMPARE(added, layouts + 1);
}

void TestAppFlows::failedReferenceEndsTheReferenceMode()
{
    const QString other = QStringLiteral("012_Valmora.hdf5");
    const QString otherPath = ProgramWindow::writeVehicleSession(other, SampleData::kCarModel);
    QVERIFY(!otherPath.isEmpty());
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    PlayerPeer player(PlayerProtocol::kPlayerPort, PlayerProtocol::kApplicationPort);
    QVERIFY(player.bind());
    QVERIFY(window->layoutManager()->newGadget(QStringLiteral("VideoWidgetOverlay"),
                                               QStringLiteral("Overlaid Video")) != nullptr);
    QTRY_COMPARE(lastMode(player), QByteArray("normal"));
    chooseReferenceLap(*window, kSession, 3);
    QTRY_COMPARE(lastMode(player), QByteArray("compare"));
    QVERIFY(deltasOffered(*window));

    // A second reference whose derived archive cannot be made: a file of the
    // user's own holds its name.
    const QString blocker = AppConstants::DERIVED_DIR_DEFAULT() + QStringLiteral("/5_") + other;
    QVERIFY(QDir().mkpath(AppConstants::DERIVED_DIR_DEFAULT()));
    QFile notes(blocker);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("notes") == 5);
    notes.close();
    QString error;
    chooseReferenceLap(*window, other, 2, [&error]() {
        onNextModal([&error](QWidget* box) {
            error = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            box->close();
        });
    });
    QCOMPARE(error, QStringLiteral("Unable to open telemetry archive %1").arg(otherPath));
    QVERIFY(!window->dataModel()->isArchiveOpen(1));
    // The overlay and the tools leave the reference mode together.
    QTRY_COMPARE(lastMode(player), QByteArray("normal"));
    QVERIFY(!window->layoutManager()->isRefLapLoaded());
}

void TestAppFlows::flowsCloseTheFilesTheyOpened()
{
    const QString workspace = AppConstants::WORKSPACE_DIR_DEFAULT() + QLatin1Char('/') +
                              QLatin1String(AppConstants::WORKSPACE_FILE);
    const QString session = ProgramWindow::sampleSession(SampleData::kSessionFile);
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QCOMPARE(ProgramWindow::openDataFiles(), QStringList{workspace});
        openThroughThePicker(*window, kSession);
        const QStringList withSession = ProgramWindow::openDataFiles();
        QVERIFY2(withSession.contains(session), qPrintable(withSession.join(QLatin1Char('|'))));

        // The overlaid video, opened and closed in the player.
        PlayerPeer player(PlayerProtocol::kPlayerPort, PlayerProtocol::kApplicationPort);
        QVERIFY(player.bind());
        LayoutManager* manager = window->layoutManager();
        QVERIFY(manager->newGadget(QStringLiteral("VideoWidgetOverlay"), QStringLiteral("Overlaid Video")) !=
                nullptr);
        QTRY_COMPARE(lastMode(player), QByteArray("normal"));
        // The player's window closed by the user.
        player.send("exiting;");
        QTRY_VERIFY(manager->gadgetsOfKind(QStringLiteral("VideoWidgetOverlay")).isEmpty());
        AppTestSupport::flushDeferred();
        QCOMPARE(ProgramWindow::openDataFiles(), withSession);

        // The reset leaves its workspace alone open, and the session opens again.
        resetTheWorkspace(*window);
        QCOMPARE(ProgramWindow::openDataFiles(), QStringList{workspace});
        openThroughThePicker(*window, kSession);
        QVERIFY(window->dataModel()->isArchiveOpen(0));
        QCOMPARE(ProgramWindow::openDataFiles(), withSession);
        quit(window);
        QCOMPARE(ProgramWindow::openDataFiles(), QStringList());
    }
    // A start whose workspace cannot be read holds nothing once it is over,
    // and the session opens in the next one.
    QFile spoilt(workspace);
    QVERIFY(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(spoilt.write(QByteArray(4096, 'x')) == 4096);
    spoilt.close();
    QVERIFY(AppSettings().setSession(session));
    {
        ModalWatch boxes;
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QVERIFY(!window->dataModel()->isWorkspaceOpen());
        QVERIFY(!boxes.titles().isEmpty());
        QCOMPARE(ProgramWindow::openDataFiles(), QStringList());
        quit(window);
        QCOMPARE(ProgramWindow::openDataFiles(), QStringList());
    }
    QVERIFY(QFile::remove(workspace));
    QVERIFY(AppSettings().setSession(session));
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    checkSessionShown(*window, kSession, QString());
    quit(window);
    QCOMPARE(ProgramWindow::openDataFiles(), QStringList());
}

void TestAppFlows::deltasStayWithAnotherReference()
{
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    const TimeTable* table = timeTable(*window);
    chooseReferenceLap(*window, kSession, 3);
    tableHeaderButton(*window, QStringLiteral("Deltas"))->click();
    QCOMPARE(toggleMode(*window), QStringLiteral("Deltas"));
    QCOMPARE(rowsMode(*table), QStringLiteral("Deltas"));

    // Another reference lap: still Deltas, now against lap 5.
    chooseReferenceLap(*window, kSession, 5);
    QVERIFY(deltasOffered(*window));
    QCOMPARE(toggleMode(*window), QStringLiteral("Deltas"));
    QCOMPARE(rowsMode(*table), QStringLiteral("Deltas"));
    QCOMPARE(tableLapTime(*table, 5), QStringLiteral("0.000"));
    QCOMPARE(tableLapTime(*table, 3),
             QString::asprintf("%0.3f", double(sampleLap(3).duration() - sampleLap(5).duration()) / 1000.0));
    tableHeaderButton(*window, QStringLiteral("Times"))->click();
    QCOMPARE(rowsMode(*table), QStringLiteral("Times"));
    tableHeaderButton(*window, QStringLiteral("Deltas"))->click();

    // Closed and opened again: no reference, no modes offered, times.
    dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
    QVERIFY(!deltasOffered(*window));
    openThroughThePicker(*window, kSession);
    QVERIFY(!deltasOffered(*window));
    QCOMPARE(toggleMode(*window), QStringLiteral("Times"));
    QCOMPARE(rowsMode(*table), QStringLiteral("Times"));
}

void TestAppFlows::closeLeavesNoLapInTheBox()
{
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QSpinBox* lapBox = window->layoutManager()->getPlaybackControl()->lapSelector();
    const QString unused = lapBox->text();
    openThroughThePicker(*window, kSession);
    lapBox->setValue(5);
    QCOMPARE(window->layoutManager()->getLap(), 5);
    dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
    QVERIFY(!lapBox->isEnabled());
    QCOMPARE(lapBox->text(), unused);
    openThroughThePicker(*window, kSession);
    QCOMPARE(lapBox->text(), QStringLiteral("1"));
}

void TestAppFlows::sectorTimesFollowTheChangedTrack_data()
{
    QTest::addColumn<bool>("inTheEditor"); // else written beside, before the reference opens
    QTest::addColumn<double>("marker");    // the one sector marker left, as a lap fraction
    QTest::newRow("track changed, then a reference chosen") << false << 0.5;
    QTest::newRow("reference open, track saved in the editor") << true << 2.0 / 3.0;
}

// The sample track's sector markers at a third and two thirds of the lap
// give way to one: the session's laps and the reference lap both end their
// first sector there.
void TestAppFlows::sectorTimesFollowTheChangedTrack()
{
    QFETCH(bool, inTheEditor);
    QFETCH(double, marker);
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    const TimeTable* table = timeTable(*window);
    QCOMPARE(table->columnCount(), 2 + SampleData::kSectors);
    const SyntheticSession sample(SampleData::sessionOptions(false));
    if (inTheEditor) {
        chooseReferenceLap(*window, kSession, 3);
        auto* editor = newGadget<TrackWidgetWindow>(*window, QStringLiteral("TrackWidgetWindow"));
        QVERIFY(editor != nullptr);
        auto* markers = editor->findChild<QListWidget*>(QStringLiteral("listView"));
        QVERIFY(markers != nullptr && markers->count() == 2);
        markers->setCurrentRow(0);
        emit editor->findChild<QAbstractButton*>(QStringLiteral("removeMarker"))->pressed();
        QCOMPARE(markers->count(), 1);
        editor->findChild<QAction*>(QStringLiteral("action_Save"))->trigger();
    } else {
        // As the external track editor saves it.
        SyntheticSessionOptions moved = SampleData::sessionOptions(false);
        moved.markerFractions = {marker};
        QString error;
        QVERIFY2(SampleData::writeTrack(SyntheticSession(moved), QLatin1String(SampleData::kCircuit),
                                        ProgramWindow::sampleSession(SampleData::kTrackFile), &error),
                 qPrintable(error));
        chooseReferenceLap(*window, kSession, 3);
    }

    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(rowLabels(*table).mid(0, 2), (QStringList{"Theoretical Lap", "Reference Lap"}));
    QCOMPARE(table->rowCount(), 2 + sample.lapCount());
    const auto ms = [](const QTableWidgetItem* cell) {
        return QTime::fromString(cell->text(), QStringLiteral("hh:mm:ss.zzz")).msecsSinceStartOfDay();
    };
    for (int k = 0; k < sample.lapCount(); ++k) {
        const int row = 2 + k;
        QCOMPARE(table->item(row, 0)->text().trimmed(), QString::number(k + 1));
        const double begin = sample.lapTriggerMs(k);
        const double crossing =
            sample.timeAtDistanceMs(sample.sampleAt(begin).distanceMm + marker * sample.trackLengthMm()) -
            begin;
        // Within the GPS samples (200 ms apart) around the crossing.
        const int first = ms(table->item(row, 2));
        QVERIFY2(qAbs(first - crossing) < 500.0,
                 qPrintable(QStringLiteral("lap %1: sector 1 of %2 ms, the marker crossed after %3 ms")
                                .arg(k + 1)
                                .arg(first)
                                .arg(crossing)));
        QCOMPARE(first + ms(table->item(row, 3)), ms(table->item(row, 1)));
    }
    // The reference is lap 3 of the same session: the same sector times.
    QCOMPARE(table->item(1, 2)->text(), table->item(4, 2)->text());
    QCOMPARE(table->item(1, 3)->text(), table->item(4, 3)->text());
}

void TestAppFlows::closedSlotsKeepTheirQueries_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("another reference lap") << QStringLiteral("reference");
    QTest::newRow("both closed, the session opened again") << QStringLiteral("reopen");
    QTest::newRow("the second vehicle's session, in its workspace") << QStringLiteral("vehicle");
}

// A closed slot keeps its queries until it is prepared again, and each
// rebuild runs them: they read nothing of the closed archive, the table
// shows none of it, and the slots opened next get their own sector times.
// The second vehicle's workspace replaces the tree the kept queries' nodes
// belonged to.
void TestAppFlows::closedSlotsKeepTheirQueries()
{
    QFETCH(QString, step);
    if (step == QLatin1String("vehicle"))
        QVERIFY(ProgramWindow::keepSecondWorkspace());
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    const TimeTable* table = timeTable(*window);
    const QList<QStringList> session = tableTexts(*table);
    QCOMPARE(session.size(), 1 + SampleData::kLaps);
    chooseReferenceLap(*window, kSession, 3);
    const QString queryFailed = QStringLiteral("MapWidget::loadFullTime queryAllData gave an error");

    AppTestSupport::DebugLines lines;
    if (step == QLatin1String("reference")) {
        chooseReferenceLap(*window, kSession, 5);
        // Slot 1 closed under the rebuilds while the new reference replaced it.
        QVERIFY(lines.lines().contains(queryFailed));
        const QList<QStringList> shown = tableTexts(*table);
        QCOMPARE(shown.size(), 2 + SampleData::kLaps);
        QCOMPARE(shown.mid(2), session.mid(1));
        QCOMPARE(shown.at(0), session.at(0));
        // The reference is lap 5 of the same session.
        QCOMPARE(shown.at(1), session.at(5));
        return;
    }
    dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
    QCOMPARE(table->rowCount(), 0);
    // The closed session's rebuild ran its kept queries.
    QVERIFY(lines.lines().contains(queryFailed));
    if (step == QLatin1String("reopen")) {
        openThroughThePicker(*window, kSession);
        QCOMPARE(tableTexts(*table), session);
        return;
    }
    const QString second = QString::fromLatin1(SampleData::kKwtrSessionFile);
    const QString workspace = window->dataModel()->getWorkspaceName();
    openThroughThePicker(*window, second);
    QVERIFY(window->dataModel()->getWorkspaceName() != workspace);
    window->changeWorkspaceNotification()->hide();
    // Each lap's sectors add up to its lap time.
    const QList<QStringList> shown = tableTexts(*table);
    QVERIFY(shown.size() > 1);
    const auto ms = [](const QString& text) {
        return QTime::fromString(text, QStringLiteral("hh:mm:ss.zzz")).msecsSinceStartOfDay();
    };
    for (const QStringList& row : shown.mid(1)) {
        int sum = 0;
        for (const QString& sector : row.mid(1)) {
            QVERIFY2(!sector.isEmpty(), qPrintable(row.join(QLatin1Char(' '))));
            sum += ms(sector);
        }
        QCOMPARE(sum, ms(row.at(0)));
    }
}

// A temporary files folder typed in the settings that cannot hold the
// derived archives: the dialog takes it, and opening a session then fails as
// any failed open does, leaving the slot closed and the workspace as it was,
// also for the second vehicle's session; another folder opens the session.
void TestAppFlows::unusableTemporaryFolderFailsTheOpen_data()
{
    QTest::addColumn<bool>("fileInItsPlace");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("missing folder") << false << QByteArray(SampleData::kSessionFile);
    QTest::newRow("a file of that name") << true << QByteArray(SampleData::kSessionFile);
    QTest::newRow("missing folder, second vehicle") << false << QByteArray(SampleData::kKwtrSessionFile);
}

void TestAppFlows::unusableTemporaryFolderFailsTheOpen()
{
    QFETCH(bool, fileInItsPlace);
    QFETCH(QByteArray, file);
    const QString session = QString::fromLatin1(file);
    const QString folder = AppConstants::USER_DIR() + QStringLiteral("/my temp");
    if (fileInItsPlace) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("notes") == 5);
    }
    QVERIFY(ProgramWindow::keepSecondWorkspace());
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    const QString workspace = window->dataModel()->getWorkspaceName();
    QAction* settings =
        findAction(menu(*window, QStringLiteral("&Settings"))->actions(), QStringLiteral("Settings..."));
    const auto typeTemporaryFolder = [settings](const QString& path) {
        onNextModal([path](QWidget* modal) {
            modal->findChild<QLineEdit*>(QStringLiteral("derivedDirEdit"))->setText(path);
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        settings->trigger();
    };
    typeTemporaryFolder(folder);
    QCOMPARE(AppSettings().folders().derivedDir, folder);

    QString error;
    openThroughThePicker(*window, session, [&error]() {
        onNextModal([&error](QWidget* box) {
            error = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            box->close();
        });
    });
    QVERIFY(!window->dataModel()->isArchiveOpen(0));
    QCOMPARE(error, QStringLiteral("Unable to open telemetry archive %1")
                        .arg(ProgramWindow::sampleSession(file.constData())));
    QCOMPARE(window->statusBar()->currentMessage(), error);
    QCOMPARE(window->dataModel()->getWorkspaceName(), workspace);

    typeTemporaryFolder(AppConstants::DERIVED_DIR_DEFAULT());
    openThroughThePicker(*window, session);
    QVERIFY(window->dataModel()->isArchiveOpen(0));
}

// A session picked in the picker is stored even when it fails to open: the
// next start tries it again.
void TestAppFlows::pickedSessionIsStoredEvenWhenItFails()
{
    const QString session = ProgramWindow::sampleSession(SampleData::kSessionFile);
    // A file of the user's own holds the name of its derived archive.
    const QString blocker = AppConstants::DERIVED_DIR_DEFAULT() + QStringLiteral("/5_") + kSession;
    QVERIFY(QDir().mkpath(AppConstants::DERIVED_DIR_DEFAULT()));
    QFile notes(blocker);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("notes") == 5);
    notes.close();
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QString error;
        openThroughThePicker(*window, kSession, [&error]() {
            onNextModal([&error](QWidget* box) {
                error = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
                box->close();
            });
        });
        QCOMPARE(error, QStringLiteral("Unable to open telemetry archive %1").arg(session));
        QVERIFY(!window->dataModel()->isArchiveOpen(0));
        QCOMPARE(AppSettings().session().session, session);
        quit(window);
    }
    QVERIFY(QFile::remove(blocker));
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->dataModel()->isArchiveOpen(0));
}

void TestAppFlows::playerHoldsNothingOfTheProgram()
{
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    chooseReferenceLap(*window, QLatin1String(SampleData::kKwtrSessionFile), 2);
    PlayerPeer peer(PlayerProtocol::kPlayerPort, PlayerProtocol::kApplicationPort);
    QVERIFY(peer.bind());
    const qint64 player = openOverlaidVideo(*window, *m_players);
    QVERIFY(player > 0);

    // The workspace, both sessions, their derived archives, the sockets.
    const QStringList own = ProgramWindow::openDescriptors();
    QVERIFY2(own.contains(ProgramWindow::sampleSession(SampleData::kKwtrSessionFile)),
             qPrintable(own.join(QLatin1Char('|'))));
    QStringList shared;
    for (const QString& target : ProgramWindow::openDescriptors(player))
        if (own.contains(target))
            shared << target;
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1Char('|'))));
}

void TestAppFlows::filesOpenAgainWhileThePlayerRuns_data()
{
    QTest::addColumn<QString>("flow");
    QTest::newRow("another lap of the reference") << QStringLiteral("reference");
    QTest::newRow("workspace reset, the session opened again") << QStringLiteral("reset");
    QTest::newRow("other vehicle's session, then the first again") << QStringLiteral("switch");
    QTest::newRow("the program started again") << QStringLiteral("restart");
}

void TestAppFlows::filesOpenAgainWhileThePlayerRuns()
{
    // Whatever the program had open when it started the player, it opens
    // again while the player still runs.
    QFETCH(QString, flow);
    const QString second = QString::fromLatin1(SampleData::kKwtrSessionFile);
    const QString workspaceFile = QLatin1String(AppConstants::WORKSPACE_FILE);
    const ModalWatch boxes(isMessageBox);
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    chooseReferenceLap(*window, second, 2);
    PlayerPeer peer(PlayerProtocol::kPlayerPort, PlayerProtocol::kApplicationPort);
    QVERIFY(peer.bind());
    QVERIFY(openOverlaidVideo(*window, *m_players) > 0);

    if (flow == QLatin1String("reference")) {
        chooseReferenceLap(*window, second, 6);
        checkSessionShown(*window, kSession, second);
    } else if (flow == QLatin1String("reset")) {
        resetTheWorkspace(*window);
        QCOMPARE(QFileInfo(window->dataModel()->getWorkspaceName()).fileName(), workspaceFile);
        openThroughThePicker(*window, kSession);
        checkSessionShown(*window, kSession, QString());
    } else if (flow == QLatin1String("switch")) {
        QVERIFY(ProgramWindow::keepSecondWorkspace());
        dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
        openThroughThePicker(*window, second);
        QCOMPARE(QFileInfo(window->dataModel()->getWorkspaceName()).fileName(),
                 QLatin1String(AppConstants::KWTR_WORKSPACE_FILE));
        dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
        openThroughThePicker(*window, kSession);
        QCOMPARE(QFileInfo(window->dataModel()->getWorkspaceName()).fileName(), workspaceFile);
        checkSessionShown(*window, kSession, QString());
    } else {
        quit(window);
        window = ProgramWindow::start();
        QVERIFY(window);
        checkSessionShown(*window, kSession, second);
    }
    QCOMPARE(boxes.titles(), QStringList());
}

// The playback bar's play, pause and stop put the video at the cursor's time
// less the offset typed in the bar, never before the video's start, so that
// the positions the player then reports keep the cursor where it was.
void TestAppFlows::videoKeepsTheOffsetThroughTheBar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qlonglong>("offset");
    QTest::addColumn<qlonglong>("seek"); // the video's position at play, the cursor at 20 s
    const QString video = QStringLiteral("VideoWidget");
    QTest::newRow("video starts late") << video << 1000LL << 19000LL;
    QTest::newRow("video starts early") << video << -1000LL << 21000LL;
    QTest::newRow("cursor before the video's start") << video << 25000LL << 0LL;
    // The overlaid video takes the same path.
    QTest::newRow("overlaid, cursor before the video's start")
        << QStringLiteral("VideoWidgetOverlay") << 25000LL << 0LL;
}

void TestAppFlows::videoKeepsTheOffsetThroughTheBar()
{
    QFETCH(QString, kind);
    QFETCH(qlonglong, offset);
    QFETCH(qlonglong, seek);
    QVERIFY(QFileInfo::exists(ProgramWindow::circuitFolder() + QLatin1Char('/') +
                              QLatin1String(SampleData::kVideoFile)));
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    PlayerPeer player(PlayerProtocol::kPlayerPort, PlayerProtocol::kApplicationPort);
    QVERIFY(player.bind());
    auto* video = newGadget<VideoWidget>(*window, kind);
    QVERIFY(video != nullptr);
    // The session's video, loaded after the player's start, left paused.
    QTRY_VERIFY(player.received().contains("stop;") && player.transport().endsWith("pause;"));
    LayoutManager* manager = window->layoutManager();
    PlaybackControl* bar = manager->getPlaybackControl();
    // The player reports its position; the gadget moves the cursor to it.
    QSignalSpy cursorMoves(video, &VideoWidget::goToTime);
    const auto report = [&](qint64 position) {
        cursorMoves.clear();
        player.send(PlayerProtocol::commandDatagram(PlayerProtocol::Word::tick, QString::number(position)));
        return QTest::qWaitFor([&]() { return !cursorMoves.isEmpty(); });
    };
    const double begin = manager->GetVisualRangeTimeBegin(0);
    QVERIFY(begin < 20000 && seek + 2000 + offset < manager->GetVisualRangeTimeEnd(0));

    // The video, in step without an offset, has put the cursor at 20 s; then
    // the user types the offset.
    QVERIFY(report(20000));
    QCOMPARE(bar->currentTime(), 20000.0);
    bar->offsetEntry()->setText(QString::number(offset));
    QTest::keyClick(bar->offsetEntry(), Qt::Key_Return);
    player.received().clear();

    bar->playPauseAction()->trigger();
    QTRY_COMPARE(player.transport(), QByteArrayList({"setPosition;" + QByteArray::number(seek), "play;"}));
    QVERIFY(report(seek + 2000));
    const double cursor = double(seek + 2000 + offset);
    QCOMPARE(bar->currentTime(), cursor);

    // Paused and played again, the video stays where it was, and so does the
    // cursor.
    player.received().clear();
    bar->playPauseAction()->trigger();
    bar->playPauseAction()->trigger();
    const QByteArray stay = "setPosition;" + QByteArray::number(seek + 2000);
    QTRY_COMPARE(player.transport(), QByteArrayList({stay, "pause;", stay, "play;"}));
    QVERIFY(report(player.lastSeek()));
    QCOMPARE(cursorMoves.first().first().toDouble(), cursor);
    QCOMPARE(bar->currentTime(), cursor);

    // Stopped, the cursor goes back to the range's begin and the video with it.
    player.received().clear();
    bar->stopAction()->trigger();
    QCOMPARE(bar->currentTime(), begin);
    QTRY_VERIFY(player.transport().contains("stop;"));
    QCOMPARE(player.lastSeek(), qMax<qint64>(0, qint64(begin) - offset));
}

void TestAppFlows::resetMendsAnUnreadableWorkspace()
{
    const QString workspace = AppConstants::WORKSPACE_DIR_DEFAULT() + QLatin1Char('/') +
                              QLatin1String(AppConstants::WORKSPACE_FILE);
    QVERIFY(QDir().mkpath(AppConstants::WORKSPACE_DIR_DEFAULT()));
    QFile spoilt(workspace);
    QVERIFY(spoilt.open(QIODevice::WriteOnly) && spoilt.write(QByteArray(4096, 'x')) == 4096);
    spoilt.close();
    const ModalWatch boxes(isMessageBox);
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Error while opening workspace...")});
    QVERIFY(!window->dataModel()->isWorkspaceOpen());
    QVERIFY(!dataAction(*window, QStringLiteral("&Open Telemetry..."))->isEnabled());

    resetTheWorkspace(*window);
    QCOMPARE(window->dataModel()->getWorkspaceName(), workspace);
    openThroughThePicker(*window, kSession);
    checkSessionShown(*window, kSession, QString());
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Error while opening workspace...")});
}

// A reset whose copy cannot be written keeps the workspace and says so; the
// rest of the reset runs all the same, to its last line: no session is open,
// so no video gadget can be made.
void TestAppFlows::unwritableResetIsToldAndEndsTheReset()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    QList<QAction*> video;
    for (QAction* action : window->layoutManager()->gadgetActions())
        if (action->data().toString().startsWith(QLatin1String("VideoWidget")))
            video << action;
    QCOMPARE(video.size(), 2);
    QVERIFY(video.at(0)->isEnabled() && video.at(1)->isEnabled());
    const QString workspace = window->dataModel()->getWorkspaceName();
    QFile folder(QFileInfo(workspace).absolutePath());
    const QFile::Permissions before = folder.permissions();
    QVERIFY(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    const ModalWatch boxes(isMessageBox);
    {
        const PermissionChecks checked;
        if (!checked.active()) {
            folder.setPermissions(before);
            QSKIP("permission checks cannot be switched on for this process");
        }
        QTest::ignoreMessage(QtDebugMsg, "MainWindow::resetWorkspace - reset completed");
        resetTheWorkspace(*window);
    }
    folder.setPermissions(before);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Unable to reset workspace %1").arg(workspace)});
    QCOMPARE(window->dataModel()->getWorkspaceName(), workspace);
    QVERIFY(!window->dataModel()->isArchiveOpen());
    QVERIFY(!video.at(0)->isEnabled() && !video.at(1)->isEnabled());
}

void TestAppFlows::closingAsksTheClosedSlotOnlyForData_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("requests"); // the gadgets ask a closed slot for data
    // Other failure records the step leaves: the lap events and the file name
    // of an emptied slot are looked up and refused by the framework.
    QTest::addColumn<QStringList>("expected");
    // The curves of the closed slots look their laps up again; the closing
    // news asks each closed slot for its file.
    const QStringList bothClosed{QStringLiteral("Archive 0 is closed"), QStringLiteral("Archive 1 is closed"),
                                 QStringLiteral("Archive at index 0 is not open"),
                                 QStringLiteral("Archive at index 1 is not open")};
    QTest::newRow("session closed") << QStringLiteral("close") << true << bothClosed;
    // The time table's rebuild while the reference is replaced runs slot 1's
    // queries.
    QTest::newRow("another reference lap") << QStringLiteral("reference") << true
                                           << QStringList{QStringLiteral("Archive 1 is closed"),
                                                          QStringLiteral("Archive at index 1 is not open")};
    QTest::newRow("program quit") << QStringLiteral("quit") << true << bothClosed;
}

void TestAppFlows::closingAsksTheClosedSlotOnlyForData()
{
    // Every gadget but the video ones, showing the session and its reference.
    QFETCH(QString, step);
    QFETCH(bool, requests);
    QFETCH(QStringList, expected);
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    // What the query engine writes for a gadget's requests (a time range, the
    // whole range) of a closed slot, before any session is open.
    QSet<QString> answers;
    {
        WorkspaceChannel* speed = channel(*window, kSpeed);
        QVERIFY(speed != nullptr && !window->dataModel()->isArchiveOpen());
        const QByteArray path = kSpeed.toUtf8();
        fwkArchiveQueryImpl ranged(path.constData(), 0);
        fwkArchiveQueryImpl whole(path.constData(), 0);
        QCOMPARE(ranged.setTimeRange(0, 1000), 0);
        QCOMPARE(whole.setTimeRangeWhole(), 0);
        StderrCapture capture;
        QVERIFY(!speed->queryData(&ranged, false));
        QVERIFY(!speed->queryData(&whole, false));
        for (const std::string& record : records(capture.text()))
            answers << QString::fromStdString(record);
        QVERIFY(!answers.isEmpty());
    }
    openThroughThePicker(*window, kSession);
    chooseReferenceLap(*window, kSession, 3);
    LayoutManager* manager = window->layoutManager();
    // The coloured track names the lap it draws.
    AppTestSupport::expectMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LAP IS ")));
    for (const QAction* action : manager->gadgetActions()) {
        const QString kind = action->data().toString();
        if (!kind.startsWith(QLatin1String("VideoWidget")))
            QVERIFY2(manager->newGadget(kind, kind) != nullptr, qPrintable(kind));
    }
    auto* plot = dynamic_cast<Plot1D*>(manager->gadgetsOfKind(QStringLiteral("Plot1D")).value(0));
    auto* xy = dynamic_cast<ScatterPlot*>(manager->gadgetsOfKind(QStringLiteral("ScatterPlot")).value(0));
    QVERIFY(plot != nullptr && xy != nullptr);
    plot->addChannelsToPlot({channel(*window, kSpeed)});
    xy->addChannelsToPlot({channel(*window, kSpeed), channel(*window, kTractionControl)});
    AppTestSupport::flushDeferred();

    StderrCapture capture;
    if (step == QLatin1String("close")) {
        dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
        QVERIFY(!window->dataModel()->isArchiveOpen());
    } else if (step == QLatin1String("reference")) {
        chooseReferenceLap(*window, kSession, 5);
        QVERIFY(window->dataModel()->isArchiveOpen(1));
    } else {
        quit(window);
    }
    AppTestSupport::flushDeferred();
    // The gadgets still ask the closed slot for their channels' data; nothing
    // else fails.
    QStringList written;
    for (const std::string& record : records(capture.text()))
        written << QString::fromStdString(record);
    bool asked = false;
    QStringList others;
    for (const QString& record : written) {
        if (answers.contains(record))
            asked = true;
        else if (!expected.contains(record))
            others << record;
    }
    QCOMPARE(asked, requests);
    for (const QString& record : expected)
        QVERIFY2(written.contains(record), qPrintable(record));
    QVERIFY2(others.isEmpty(), qPrintable(QStringLiteral("%1 other records: ").arg(others.size()) +
                                          others.join(QLatin1String(" | ")).left(2000)));
}

void TestAppFlows::secondVehiclesSessionSwitchesOnce_data()
{
    QTest::addColumn<bool>("ownWorkspace"); // the second vehicle's workspace in the workspace folder
    QTest::newRow("with its own workspace") << true;
    QTest::newRow("without one") << false;
}

void TestAppFlows::secondVehiclesSessionSwitchesOnce()
{
    // The first session of the second vehicle switches to its workspace, or
    // says it has none and stays; each later one switches nothing: no word,
    // no notice, and the plots keep their curves.
    QFETCH(bool, ownWorkspace);
    const QString second = QString::fromLatin1(SampleData::kKwtrSessionFile);
    if (ownWorkspace)
        QVERIFY(ProgramWindow::keepSecondWorkspace());
    const QStringList said =
        ownWorkspace ? QStringList() : QStringList{QStringLiteral("Error while opening workspace...")};
    const ModalWatch boxes(isMessageBox);
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, second);
    QCOMPARE(boxes.titles(), said);
    QVERIFY(window->isKwtrMode());
    const QString workspace = window->dataModel()->getWorkspaceName();
    QCOMPARE(QFileInfo(workspace).fileName(),
             QLatin1String(ownWorkspace ? AppConstants::KWTR_WORKSPACE_FILE : AppConstants::WORKSPACE_FILE));
    window->changeWorkspaceNotification()->hide();
    Plot1D* plot = newTimePlot(*window);
    QVERIFY(plot != nullptr);
    plotFromTheExplorer(*window, kSpeed);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kSpeed});

    for (int again = 1; again <= 2; ++again) {
        dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
        openThroughThePicker(*window, second);
        checkSessionShown(*window, second, QString());
        QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kSpeed});
        QCOMPARE(boxes.titles(), said);
        QVERIFY(!window->changeWorkspaceNotification()->isVisible());
        QCOMPARE(window->dataModel()->getWorkspaceName(), workspace);
    }
}

void TestAppFlows::unsavedLayoutsAskBeforeTheSwitch_data()
{
    QTest::addColumn<bool>("recent");     // from the recent menu with the session open, else the picker
    QTest::addColumn<bool>("savedFirst"); // "Save workspace" pressed just before
    QTest::addColumn<QString>("answer");  // the button pressed; "close": the box closed; none: not asked
    QTest::newRow("picker, unsaved, No") << false << false << QStringLiteral("No");
    QTest::newRow("picker, unsaved, box closed") << false << false << QStringLiteral("close");
    QTest::newRow("picker, unsaved, Save") << false << false << QStringLiteral("Save");
    QTest::newRow("picker, unsaved, Yes") << false << false << QStringLiteral("Yes");
    QTest::newRow("picker, saved") << false << true << QString();
    QTest::newRow("recent, unsaved, No") << true << false << QStringLiteral("No");
    QTest::newRow("recent, unsaved, Save") << true << false << QStringLiteral("Save");
    QTest::newRow("recent, saved") << true << true << QString();
}

void TestAppFlows::unsavedLayoutsAskBeforeTheSwitch()
{
    // A plot made in the first vehicle's workspace, then the second
    // vehicle's session opened: while the plot is not saved in the open
    // workspace the user is asked first. No keeps the workspace, the
    // session and the plot; Save keeps the plot in the workspace it was
    // made in before the switch; Yes switches and loses it.
    QFETCH(bool, recent);
    QFETCH(bool, savedFirst);
    QFETCH(QString, answer);
    const QString second = QString::fromLatin1(SampleData::kKwtrSessionFile);
    QVERIFY(ProgramWindow::keepSecondWorkspace());
    QVERIFY(AppSettings().addRecentArchive(ProgramWindow::sampleSession(SampleData::kKwtrSessionFile)));
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    const QString first = window->dataModel()->getWorkspaceName();
    QCOMPARE(QFileInfo(first).fileName(), QLatin1String(AppConstants::WORKSPACE_FILE));
    Plot1D* plot = newTimePlot(*window);
    QVERIFY(plot != nullptr);
    const QString plotName = plot->windowTitle();
    plotFromTheExplorer(*window, kSpeed);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kSpeed});
    // The picker needs the session closed first.
    if (!recent)
        dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
    if (savedFirst)
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));

    QStringList asked; // title, text, then the buttons
    const auto answerTheQuestion = [&]() {
        onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            asked << box->windowTitle() << box->text();
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                asked << button->text();
                if (button->text() == answer)
                    chosen = button;
            }
            if (answer == QLatin1String("close"))
                box->close();
            else if (chosen != nullptr)
                chosen->click();
        });
    };
    std::unique_ptr<ModalWatch> boxes;
    if (recent) {
        // The session is open: the menu asks about it first.
        QStringList telemetry;
        onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            telemetry << box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QLatin1String("Yes")) {
                    button->click();
                    break;
                }
            if (answer.isEmpty())
                boxes = std::make_unique<ModalWatch>(isMessageBox);
            else
                answerTheQuestion();
        });
        QMenu* data = menu(*window, QStringLiteral("&Data"));
        emit data->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* submenu : data->actions())
            for (QAction* action : submenu->menu() ? submenu->menu()->actions() : QList<QAction*>())
                if (action->data().toString() == ProgramWindow::sampleSession(SampleData::kKwtrSessionFile))
                    entry = action;
        QVERIFY(entry != nullptr && entry->isVisible());
        entry->trigger();
        QCOMPARE(telemetry, QStringList{QStringLiteral("Open Telemetry ...")});
    } else {
        openThroughThePicker(*window, second, [&]() {
            if (answer.isEmpty())
                boxes = std::make_unique<ModalWatch>(isMessageBox);
            else
                answerTheQuestion();
        });
    }
    if (answer.isEmpty())
        QVERIFY2(boxes->titles().isEmpty(),
                 qPrintable((boxes->titles() + boxes->texts()).join(QLatin1Char('|'))));
    else
        QCOMPARE(asked, (QStringList{QStringLiteral("Open workspace ..."),
                                     QStringLiteral("Workspace %1 is already open, all unsaved data will be "
                                                    "lost.\nDo you want to continue ?")
                                         .arg(first),
                                     QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Save")}));
    boxes.reset();

    if (answer == QLatin1String("No") || answer == QLatin1String("close")) {
        QCOMPARE(window->dataModel()->getWorkspaceName(), first);
        QVERIFY(!window->isKwtrMode());
        if (recent)
            checkSessionShown(*window, kSession, QString());
        else
            QVERIFY(!window->dataModel()->isArchiveOpen());
        QCOMPARE(window->layoutManager()->gadgetsOfKind(QStringLiteral("Plot1D")).size(), 1);
        QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kSpeed});
        QVERIFY(!window->changeWorkspaceNotification()->isVisible());
        return;
    }
    QVERIFY(window->isKwtrMode());
    QCOMPARE(QFileInfo(window->dataModel()->getWorkspaceName()).fileName(),
             QLatin1String(AppConstants::KWTR_WORKSPACE_FILE));
    checkSessionShown(*window, second, QString());
    window->changeWorkspaceNotification()->hide();

    // Back to the first vehicle's workspace: the plot is there when it was
    // saved in it.
    const ModalWatch back(isMessageBox);
    dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
    openThroughThePicker(*window, kSession);
    QCOMPARE(back.titles(), QStringList());
    QCOMPARE(window->dataModel()->getWorkspaceName(), first);
    const QList<AbstractGadget*> plots = window->layoutManager()->gadgetsOfKind(QStringLiteral("Plot1D"));
    if (answer == QLatin1String("Yes")) {
        QCOMPARE(plots.size(), 0);
    } else {
        QCOMPARE(plots.size(), 1);
        QCOMPARE(dynamic_cast<QWidget*>(plots.first())->windowTitle(), plotName);
        QCOMPARE(plots.first()->getPlottedCurveID(), QList<QString>{kSpeed});
    }
}

void TestAppFlows::viewingASessionLeavesItsFileAsItWas_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("referenceLap"); // chosen from the same session; 0: none
    QTest::newRow("session") << kSession << 0;
    QTest::newRow("session and its own reference lap") << kSession << 3;
    QTest::newRow("second vehicle's session") << QString::fromLatin1(SampleData::kKwtrSessionFile) << 0;
}

void TestAppFlows::viewingASessionLeavesItsFileAsItWas()
{
    // Picked, checked for its vehicle, opened, shown and closed again: the
    // session keeps its bytes and its modification time, so that backup and
    // sync tools see nothing new.
    QFETCH(QString, fileName);
    QFETCH(int, referenceLap);
    const QString path = ProgramWindow::sampleSession(qPrintable(fileName));
    const QByteArray name = QFile::encodeName(path);
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    QCOMPARE(utimensat(AT_FDCWD, name.constData(), past, 0), 0);
    const auto state = [&path, &name]() {
        QFile file(path);
        struct stat st;
        const bool read = file.open(QIODevice::ReadOnly) && stat(name.constData(), &st) == 0;
        return qMakePair(read ? file.readAll() : QByteArray(),
                         read ? st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec : -1LL);
    };
    // The second vehicle's session switches to its own workspace.
    QVERIFY(ProgramWindow::keepSecondWorkspace());
    const auto before = state();
    {
        const ModalWatch boxes(isMessageBox);
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        openThroughThePicker(*window, fileName);
        QVERIFY(window->dataModel()->isArchiveOpen(0));
        if (referenceLap > 0) {
            chooseReferenceLap(*window, fileName, referenceLap);
            QVERIFY(window->dataModel()->isArchiveOpen(1));
        }
        window->changeWorkspaceNotification()->hide();
        dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
        QVERIFY(!window->dataModel()->isArchiveOpen());
        QCOMPARE(boxes.titles(), QStringList());
        quit(window);
    }
    const auto after = state();
    QVERIFY(!before.first.isEmpty());
    QVERIFY(after.first == before.first);
    QCOMPARE(after.second, before.second);
}

void TestAppFlows::gForceDialOnTheSample()
{
    // The dial's ring stands for 20 of its channels' unit: the sample's
    // tightest bend, taken at 1.2 to 1.6 g at its slowest point, lies 0.6 to
    // 0.8 of the way out.
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    auto* dial = newGadget<GWidget>(*window, QStringLiteral("GWidget"));
    QVERIFY(dial != nullptr);
    const SyntheticSession sample(SampleData::sessionOptions(false));
    double slowestMs = 0.0;
    double slowest = 1e9;
    for (unsigned long slot = 0; slot < sample.slotCount(5.0); ++slot) {
        const double ms = SyntheticSession::slotTimeMs(5.0, slot);
        const double kmh = sample.sampleAt(ms).speedKmh;
        if (ms >= sample.lapTriggerMs(0) && ms < sample.lapTriggerMs(1) && kmh < slowest) {
            slowest = kmh;
            slowestMs = ms;
        }
    }
    const double g = std::fabs(sample.sampleAt(slowestMs).lateralG);
    QVERIFY2(g > 1.2 && g < 1.6, qPrintable(QString::number(g)));
    window->layoutManager()->updateTime(slowestMs);
    QVERIFY(!dial->trail(0).isEmpty());
    const QPointF point = GWidget::mapToDial(dial->trail(0).first().x, dial->trail(0).first().y);
    const double out = std::hypot(point.x() - 241.0, point.y() - 200.0) / 120.0;
    QVERIFY2(out > 0.6 && out < 0.8, qPrintable(QString::number(out)));

    // To look at: the point in its bend, then the session's envelope.
    QVERIFY(QDir().mkpath(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR)));
    dial->parentWidget()->resize(680, 600);
    QCoreApplication::processEvents();
    QVERIFY(dial->grab().save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/gforce_sample.png")));
    dial->envelopeClicked();
    QCoreApplication::processEvents();
    QVERIFY(dial->grab().save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/gforce_sample_envelope.png")));
}

void TestAppFlows::gForceDialEmptiesWithItsSession_data()
{
    QTest::addColumn<bool>("stopFirst");
    QTest::newRow("closed while playing") << false;
    QTest::newRow("stopped, then closed") << true;
}

// The dial played on the sample session: once the session closes, its trail,
// pedal arcs and envelope go, and the dial draws as a new one; reopened, it
// reads the session again.
void TestAppFlows::gForceDialEmptiesWithItsSession()
{
    QFETCH(bool, stopFirst);
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    auto* dial = newGadget<GWidget>(*window, QStringLiteral("GWidget"));
    QVERIFY(dial != nullptr);
    dial->envelopeClicked();
    PlaybackControl* bar = window->layoutManager()->getPlaybackControl();
    bar->playPauseAction()->trigger();
    QCOMPARE(bar->getPlaybackStatus(), 1);
    for (int tick = 0; tick < 8; ++tick)
        QVERIFY(QMetaObject::invokeMethod(window->layoutManager()->playbackTimer(), "increment"));
    QCOMPARE(dial->trail(0).size(), 5);
    QVERIFY(!dial->envelope(0).isNull());
    if (stopFirst) {
        bar->stopAction()->trigger();
        QCOMPARE(bar->getPlaybackStatus(), 0);
        // Stopped at the lap's start, the session stays on the dial.
        QCOMPARE(dial->trail(0).size(), 5);
    }

    dataAction(*window, QStringLiteral("Close telemetry archive"))->trigger();
    QVERIFY(!window->dataModel()->isArchiveOpen());
    QVERIFY(dial->trail(0).isEmpty());
    QVERIFY(dial->trail(1).isEmpty());
    QVERIFY(blank(dial->envelope(0)));
    QVERIFY(blank(dial->envelope(1)));
    // Drawn as a dial made while no session is open, pedals at rest.
    auto* fresh = newGadget<GWidget>(*window, QStringLiteral("GWidget"));
    QVERIFY(fresh != nullptr);
    fresh->envelopeClicked();
    fresh->parentWidget()->resize(dial->parentWidget()->size());
    QCoreApplication::processEvents();
    QCOMPARE(fresh->size(), dial->size());
    const QImage closed = dial->grab().toImage();
    QVERIFY(QDir().mkpath(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR)));
    QVERIFY(closed.save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/gforce_closed.png")));
    QVERIFY(closed == fresh->grab().toImage());
    // Nor does it come back from the closed session's kept queries.
    window->layoutManager()->onDataSetLapPressed();
    QVERIFY(dial->trail(0).isEmpty());
    QVERIFY(blank(dial->envelope(0)));

    openThroughThePicker(*window, kSession);
    window->layoutManager()->updateTime(sampleLap(1).begin + 2000.0);
    QVERIFY(!dial->trail(0).isEmpty());
    QVERIFY(!dial->envelope(0).isNull());
}

void TestAppFlows::steeringWheelOnTheSample_data()
{
    QTest::addColumn<bool>("left");
    QTest::newRow("left-hand bend") << true;
    QTest::newRow("right-hand bend") << false;
}

// The steering gadget on the sample, at the first lap's tightest bend to
// each side: the wheel turns, and its arc grows from the top, towards the
// bend (anticlockwise into a left-hand bend).
void TestAppFlows::steeringWheelOnTheSample()
{
    QFETCH(bool, left);
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    openThroughThePicker(*window, kSession);
    auto* wheel = newGadget<Widget_steeringOrvane>(*window, QStringLiteral("Widget_steeringOrvane"));
    QVERIFY(wheel != nullptr);
    const SyntheticSession sample(SampleData::sessionOptions(false));
    double bendMs = 0.0;
    double tightest = 0.0; // curvature of the path, positive to the left
    for (unsigned long slot = 0; slot < sample.slotCount(5.0); ++slot) {
        const double ms = SyntheticSession::slotTimeMs(5.0, slot);
        const double k = sample.sampleAt(ms).curvature * (left ? 1.0 : -1.0);
        if (ms >= sample.lapTriggerMs(0) && ms < sample.lapTriggerMs(1) && k > tightest) {
            tightest = k;
            bendMs = ms;
        }
    }
    QVERIFY(tightest > 1.0 / 80.0);
    window->layoutManager()->updateTime(bendMs);
    wheel->parentWidget()->resize(600, 520);
    QCoreApplication::processEvents();
    const QImage image = wheel->grab().toImage();
    QVERIFY(QDir().mkpath(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR)));
    QVERIFY(image.save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/steering_sample_%1.png")
                           .arg(left ? QStringLiteral("left") : QStringLiteral("right"))));
    // Points of the drawing (485 x 406, scaled to the gadget) on the arc's
    // ellipse 20 degrees either side of its top, and one of the panel.
    const QSize drawn = wheel->drawingSize();
    const double scale = std::min(drawn.width() / 485.0, drawn.height() / 406.0);
    const auto at = [&image, scale](double x, double y) {
        return image.pixel(QPoint(qRound(x * scale), qRound(y * scale)));
    };
    const double off = 143.5 * std::sin(20.0 * M_PI / 180.0);
    const double up = 194.0 - 139.0 * std::cos(20.0 * M_PI / 180.0);
    const QRgb panel = at(50.0, 50.0);
    const bool anticlockwise = at(240.5 - off, up) != panel;
    const bool clockwise = at(240.5 + off, up) != panel;
    QCOMPARE(anticlockwise, left);
    QCOMPARE(clockwise, !left);
}

ORVANE_PROGRAM_TEST_MAIN(TestAppFlows)
#include "test_flows.moc"
