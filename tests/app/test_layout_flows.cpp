// Flows through the main window as the program builds it, driven as a user
// drives them: a debug-message channel dropped on a layout with a saved
// graph, a plot of twin-named channels saved and started again, an
// instrument on a debug-message channel saved and started again, the track
// saved in the editor and the time table, the window's track-editor
// action, the start-up's vehicle-identity lines, the error box and status
// bar read under the window's dark style sheet, instruments tiled from
// "Window Management", a layout tiled while a gadget is maximised, nine
// gadgets of mixed kinds tiled readable, the close key pressed inside a
// gadget, saved layouts shown in the workspace tree, a saved layout and
// gadget whose names hold "::" loaded as they stand, and the gadgets the
// plug-ins make registered as the plug-ins report them, gadget titles
// with a " - " of the user's kept over language changes and a restart, and
// instruments renamed after a restart, saved and started again.
#include "ModalDriver.h"
#include "ProgramActions.h"
#include "ProgramWindow.h"

#include "Model/AppSettings.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/GraphicArea.h"
#include "View/KWTR_MessageManager.h"
#include "View/Laps/TimeTable.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/TrackWidget/TrackWidgetWindow.h"
#include "View/TrackWidget/gpxhandler.h"
#include "qwt_legend.h"
#include "qwt_scale_widget.h"
#include "qwt_text_label.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <functional>

using namespace AppTestSupport;

namespace {

const QString kMessage = QStringLiteral("NCM_DBG_MOT_TRQ");
const QString kMessagePath = QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::NCM_DBG_MOT_TRQ_LS");
const QString kSpeedChannelPath = QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::vVehicleIC");

// The "&Widgets" menu's entry for a gadget kind.
QAction* widgetsAction(MainWindow* window, const QString& text)
{
    for (QAction* menu : window->menuBar()->actions()) {
        if (menu->text() != QLatin1String("&Widgets") || menu->menu() == nullptr)
            continue;
        for (QAction* action : menu->menu()->actions())
            if (action->text() == text)
                return action;
    }
    return nullptr;
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QList<Plot1D*> plotsOf(GraphicArea* area)
{
    QList<Plot1D*> plots;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (auto* plot = qobject_cast<Plot1D*>(sub->widget()))
            plots.append(plot);
    return plots;
}

// Accepts the next name prompt with the name it proposes. `then` runs once
// it is answered.
void acceptNamePrompt(QString* proposal, std::function<void()> then = {})
{
    onNextModal([proposal, then](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        *proposal = edit != nullptr ? edit->text() : QString();
        if (then)
            then();
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

// The signal dialog that the next modal is: picks the rows and confirms, or
// cancels with no rows. `then` runs once it is answered.
void answerSignalDialog(const QList<int>& rows, QString* title, std::function<void()> then = {})
{
    onNextModal([rows, title, then](QWidget* modal) {
        *title = modal->windowTitle();
        auto* list = modal->findChild<QListWidget*>();
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        if (then)
            then();
        if (list == nullptr || buttons == nullptr || rows.isEmpty()) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        list->setCurrentRow(rows.first());
        for (int row : rows)
            list->item(row)->setSelected(true);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
}

// An entry of the "Window Management" menu.
QAction* managementAction(LayoutManager* manager, const QString& text)
{
    for (QAction* action : manager->getWindowManagementMenu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The first two sub-windows that cover one another, as text; empty when
// none does.
QString firstOverlap(const QList<QMdiSubWindow*>& windows)
{
    for (const QMdiSubWindow* sub : windows)
        for (const QMdiSubWindow* other : windows)
            if (other != sub && other->geometry().intersects(sub->geometry()))
                return QStringLiteral("%1 at %2 covers %3 at %4")
                    .arg(sub->windowTitle(), rectText(sub->geometry()), other->windowTitle(),
                         rectText(other->geometry()));
    return QString();
}

// What the area shows and what it scrolls to from where its view stands.
QRect scrollableRect(GraphicArea* area)
{
    return area->viewport()->rect().adjusted(
        0, 0, area->horizontalScrollBar()->maximum() - area->horizontalScrollBar()->value(),
        area->verticalScrollBar()->maximum() - area->verticalScrollBar()->value());
}

// The main window on the sample session at a laptop's size.
std::unique_ptr<MainWindow> startOnTheSample()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    if (!window || !window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")))
        return nullptr;
    window->showNormal();
    window->resize(1280, 800);
    return window;
}

// Every sub-window of the area drawn where it lies, scrolled out of view or not.
QImage areaContent(GraphicArea* area)
{
    QRect content;
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    for (const QMdiSubWindow* sub : windows)
        content |= sub->geometry();
    QImage picture(content.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (QMdiSubWindow* sub : windows)
        sub->render(&painter, sub->pos() - content.topLeft());
    return picture;
}

// The user section's "Graphs" and "Layouts" nodes of the workspace tree,
// each with its subtree in pre-order, one line per node: its depth, name and
// kind.
QString savedTrees(const WorkspaceDataModel& model)
{
    QStringList lines;
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& index, int depth) {
        const WorkspaceItem* node = itemOf(index);
        lines << QStringLiteral("%1%2 [%3]")
                     .arg(QString(2 * depth, QLatin1Char(' ')), node->getName())
                     .arg(node->getKind());
        for (int row = 0; row < model.rowCount(index); ++row)
            walk(model.index(row, 0, index), depth + 1);
    };
    const QModelIndex user = model.indexFromPath(kUserPath, QModelIndex());
    for (int row = 0; row < model.rowCount(user); ++row) {
        const QModelIndex index = model.index(row, 0, user);
        const QString name = itemOf(index)->getName();
        if (name == QLatin1String("Graphs") || name == QLatin1String("Layouts"))
            walk(index, 0);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestLayoutFlows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { flushDeferred(); }

    void droppedMessageChannelIsPlottedWithTheSavedGraph();
    void cancelledSignalChoiceDropsNothing();
    void twinNamedCurvesComeBackAfterARestart();
    void messageChannelWithoutSignalComesBackAfterARestart();
    void savedLayoutsStandInTheWorkspaceTree();
    void storedNameWithPathSeparatorLoadsAsItStands();
    void savedTrackRebuildsTheTimeTable();
    void startTrackEditorActionOpensTheEditorGadget();
    void startUpWritesTheVehicleIdentity();
    void errorBoxAndStatusBarAreReadable();
    void tiledInstrumentsStayInTheArea_data();
    void tiledInstrumentsStayInTheArea();
    void tilesCoverNothing_data();
    void tilesCoverNothing();
    void closeKeyInsideAGadgetClosesTheArchive();
    void tilingOverAMaximisedGadgetCoversNothing_data();
    void tilingOverAMaximisedGadgetCoversNothing();
    void tiledGadgetsKeepTheirUsableSize_data();
    void tiledGadgetsKeepTheirUsableSize();
    void plotWindowDraggedSmall();
    void workspaceMenuListsTheDocksAndToolBars();
    void gadgetActionsAreTheBuiltInKinds();
    void pluginsRegisterTheGadgetsTheyMake_data();
    void pluginsRegisterTheGadgetsTheyMake();
    void usersTitlesOutliveLanguagesAndARestart();
    void renamedInstrumentKeepsItsNameThroughASave_data();
    void renamedInstrumentKeepsItsNameThroughASave();

private:
    // The window with the sample session that records the debug message, a
    // plot of the speed saved as a graph and then closed.
    std::unique_ptr<MainWindow> startWithSavedGraph(WorkspaceItem** graph, WorkspaceItem** message);
};

void TestLayoutFlows::init()
{
    QVERIFY(ProgramWindow::freshUser());
}

std::unique_ptr<MainWindow> TestLayoutFlows::startWithSavedGraph(WorkspaceItem** graph,
                                                                 WorkspaceItem** message)
{
    // The vehicle that records the message works in the second workspace,
    // which its user keeps in the workspace folder.
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    if (!window || !ProgramWindow::keepSecondWorkspace() ||
        !window->loadArchive(ProgramWindow::sampleSession("002_Valmora.hdf5")) || !window->isKwtrMode())
        return nullptr;
    LayoutManager* manager = window->layoutManager();
    AbstractGadget* speed = manager->newGadget(QStringLiteral("Plot1D"), QStringLiteral("Saved speed"));
    auto* channel =
        qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(kSpeedChannelPath, QModelIndex()));
    if (speed == nullptr || channel == nullptr)
        return nullptr;
    speed->addChannelsToPlot({channel});
    bool saved = false;
    manager->autoSaveLayout(&saved, nullptr, true);
    if (!saved)
        return nullptr;
    manager->currentArea()->subWindowList().first()->close();
    flushDeferred();
    *graph =
        window->dataModel()->matchPath(kUserPath + QStringLiteral("::Graphs::Saved speed"), QModelIndex());
    *message = window->dataModel()->matchPath(kMessagePath, QModelIndex());
    return window;
}

void TestLayoutFlows::droppedMessageChannelIsPlottedWithTheSavedGraph()
{
    WorkspaceItem* graph = nullptr;
    WorkspaceItem* message = nullptr;
    std::unique_ptr<MainWindow> window = startWithSavedGraph(&graph, &message);
    QVERIFY(window);
    QVERIFY(graph != nullptr && graph->getKind() == WorkspaceItem::ITEM_GRAPH);
    QVERIFY(message != nullptr && message->getKind() == WorkspaceItem::ITEM_CHANNEL);
    GraphicArea* area = window->layoutManager()->currentArea();
    QVERIFY(area->subWindowList().isEmpty());

    // The user picks the third and fourth signal of the message and takes
    // the names proposed for the new plot and for the saved graph.
    QString title;
    QString plotName;
    QString graphName;
    answerSignalDialog({2, 3}, &title,
                       [&]() { acceptNamePrompt(&plotName, [&]() { acceptNamePrompt(&graphName); }); });
    area->dropItems({message, graph});
    QCOMPARE(title, kMessage);
    QVERIFY(!plotName.isEmpty());
    QVERIFY(!graphName.isEmpty());

    // One plot with a curve per chosen signal, then the saved graph again.
    const QList<Plot1D*> plots = plotsOf(area);
    QCOMPARE(plots.size(), 2);
    Plot1D* signalPlot = plots.first();
    QCOMPARE(signalPlot->getCurveCount(), 2);
    QCOMPARE(signalPlot->curveSignal(0), KWTR_SIG_CoVeh_trqRefICE);
    QCOMPARE(signalPlot->curveSignal(1), KWTR_SIG_CoVeh_trqEAD);
    QCOMPARE(signalPlot->curveMessage(0), KWTR_MSG_NCM_DBG_MOT_TRQ);
    QCOMPARE(plots.at(1)->getPlottedCurveID(), QList<QString>{kSpeedChannelPath});
}

void TestLayoutFlows::cancelledSignalChoiceDropsNothing()
{
    WorkspaceItem* graph = nullptr;
    WorkspaceItem* message = nullptr;
    std::unique_ptr<MainWindow> window = startWithSavedGraph(&graph, &message);
    QVERIFY(window);
    GraphicArea* area = window->layoutManager()->currentArea();
    QString title;
    answerSignalDialog({}, &title);
    area->dropItems({message, graph});
    QCOMPARE(title, kMessage);
    QVERIFY(area->subWindowList().isEmpty());
}

// One plot of the sample's twin-named channels (a name recorded both at 5 Hz
// and at 100 Hz) saved with "Save workspace": the next start shows every
// curve again, each of its own channel, in the order plotted.
void TestLayoutFlows::twinNamedCurvesComeBackAfterARestart()
{
    QStringList paths;
    for (const char* name : {"vVehicleIC", "nEngine"})
        for (const char* rate : {"5.000000Hz", "100.000000Hz"})
            paths << QStringLiteral("/::SECTION_DATA::Orvane::%1::%2")
                         .arg(QLatin1String(rate), QLatin1String(name));
    paths.insert(2, QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::Distance"));
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    const auto plotted = [](const MainWindow& window) -> Plot1D* {
        const QList<AbstractGadget*> plots = window.layoutManager()->gadgetsOfKind(QStringLiteral("Plot1D"));
        return plots.size() == 1 ? dynamic_cast<Plot1D*>(plots.first()) : nullptr;
    };
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QVERIFY(window->dataModel()->isArchiveOpen(0));
        LayoutManager* manager = window->layoutManager();
        QVERIFY(manager->newGadget(QStringLiteral("Plot1D"), QStringLiteral("Twins")) != nullptr);
        QList<WorkspaceChannel*> channels;
        for (const QString& path : paths)
            channels << qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(path, QModelIndex()));
        QVERIFY(!channels.contains(nullptr));
        // The twins share their names.
        QCOMPARE(channels.at(0)->getName(), channels.at(1)->getName());
        QCOMPARE(channels.at(3)->getName(), channels.at(4)->getName());
        plotted(*window)->addChannelsToPlot(channels);
        QCOMPARE(plotted(*window)->getPlottedCurveID(), paths);
        // The box that says the save went well, not the error box.
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
    }
    flushDeferred();

    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    Plot1D* plot = plotted(*window);
    QVERIFY(plot != nullptr);
    QCOMPARE(QStringList(plot->getPlottedCurveID()).join(QLatin1Char(' ')), paths.join(QLatin1Char(' ')));
    // The explorer lists the saved graph with an entry of its own per curve.
    const WorkspaceItem* graph =
        window->dataModel()->matchPath(kUserPath + QStringLiteral("::Graphs::Twins"), QModelIndex());
    QVERIFY(graph != nullptr);
    QStringList entries;
    for (int row = 0; row < graph->childCount(); ++row)
        entries << static_cast<const WorkspaceItem*>(graph->child(row))->getName();
    entries.removeDuplicates();
    QVERIFY2(entries.size() == paths.size(), qPrintable(entries.join(QStringLiteral(", "))));
    // Each curve shows its own channel's samples: the 100 Hz twin twenty
    // times as many as the 5 Hz one.
    const QList<QwtPlotCurveExt*> curves = plot->getCurveList(0);
    QCOMPARE(curves.size(), paths.size());
    for (int twin : {0, 3}) {
        const size_t slow = curves.at(twin)->curveData()->size();
        const size_t fast = curves.at(twin + 1)->curveData()->size();
        QVERIFY2(slow > 0 && fast > 10 * slow, qPrintable(QStringLiteral("%1 %2").arg(slow).arg(fast)));
    }
}

// An instrument shows a debug-message channel given to it as a whole, with
// no signal of it. Saved with "Save workspace", the next start shows it
// on that channel again, without an error box.
void TestLayoutFlows::messageChannelWithoutSignalComesBackAfterARestart()
{
    QVERIFY(ProgramWindow::keepSecondWorkspace());
    // The session of the vehicle that records the message opens its
    // workspace, with the layouts saved in it.
    const auto start = []() {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        if (!window || !window->loadArchive(ProgramWindow::sampleSession("002_Valmora.hdf5")) ||
            !window->isKwtrMode())
            return std::unique_ptr<MainWindow>();
        return window;
    };
    const auto instrument = [](const MainWindow& window) -> AbstractGadget* {
        const QList<AbstractGadget*> gadgets =
            window.layoutManager()->gadgetsOfKind(QStringLiteral("Widget_rpmOrvane"));
        return gadgets.size() == 1 ? gadgets.first() : nullptr;
    };
    {
        std::unique_ptr<MainWindow> window = start();
        QVERIFY(window);
        QVERIFY(window->layoutManager()->newGadget(QStringLiteral("Widget_rpmOrvane"),
                                                   QStringLiteral("Torque")) != nullptr);
        AbstractGadget* gadget = instrument(*window);
        auto* message =
            qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(kMessagePath, QModelIndex()));
        QVERIFY(gadget != nullptr && message != nullptr);
        gadget->addChannelsToPlot({message});
        QCOMPARE(gadget->getPlottedCurveID(), QList<QString>{kMessagePath});
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
    }
    flushDeferred();

    const ModalWatch boxes;
    std::unique_ptr<MainWindow> window = start();
    QVERIFY(window);
    QCOMPARE(boxes.titles(), QStringList());
    AbstractGadget* gadget = instrument(*window);
    QVERIFY(gadget != nullptr);
    QCOMPARE(gadget->getPlottedCurveID(), QList<QString>{kMessagePath});
}

// Layouts saved with "Save workspace" stand at once in the workspace tree's
// user section as the next start reads them from the file: "Graphs" and
// "Layouts" once each, every graph with its channels and every layout with
// its sub-windows, in the order saved, also after a second save.
void TestLayoutFlows::savedLayoutsStandInTheWorkspaceTree()
{
    const QString rate5 = QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::");
    const QString rate100 = QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::");
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    QString saved;
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        WorkspaceDataModel* model = window->dataModel();
        QVERIFY(model->isArchiveOpen(0));
        LayoutManager* manager = window->layoutManager();
        const QString first = manager->currentArea()->getName();
        const auto plot = [&](const QString& name, const QStringList& paths) {
            AbstractGadget* gadget = manager->newGadget(QStringLiteral("Plot1D"), name);
            QList<WorkspaceChannel*> channels;
            for (const QString& path : paths)
                channels << qobject_cast<WorkspaceChannel*>(model->matchPath(path, QModelIndex()));
            if (gadget == nullptr || channels.contains(nullptr))
                return false;
            gadget->addChannelsToPlot(channels);
            return true;
        };
        QVERIFY(plot(QStringLiteral("Speed"),
                     {rate5 + QStringLiteral("vVehicleIC"), rate5 + QStringLiteral("nEngine")}));
        QVERIFY(plot(QStringLiteral("Engine"), {rate100 + QStringLiteral("nEngine")}));
        manager->createLayout(QStringLiteral("Laps"));
        QVERIFY(plot(QStringLiteral("Distance"), {rate5 + QStringLiteral("Distance")}));

        // Each saved item is added to the tree on its own, as if created there.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
        flushDeferred();
        saved = savedTrees(*model);
        QCOMPARE(inserted.count(), saved.count(QLatin1Char('\n')) + 1);
        for (const QList<QVariant>& rows : inserted)
            QCOMPARE(rows.at(1).toInt(), rows.at(2).toInt());
        const QString want = QStringLiteral("Graphs [17]\n"
                                            "  Speed [18]\n"
                                            "    vVehicleIC [19]\n"
                                            "    nEngine [19]\n"
                                            "  Engine [18]\n"
                                            "    nEngine [19]\n"
                                            "  Distance [18]\n"
                                            "    Distance [19]\n"
                                            "Layouts [14]\n"
                                            "  %1 [15]\n"
                                            "    Speed [16]\n"
                                            "    Engine [16]\n"
                                            "  Laps [15]\n"
                                            "    Distance [16]")
                                 .arg(first);
        QCOMPARE(saved, want);
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
        flushDeferred();
        QCOMPARE(savedTrees(*model), want);
    }
    flushDeferred();

    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QCOMPARE(savedTrees(*window->dataModel()), saved);
}

// A layout and a gadget whose saved names hold "::" (the dialogs refuse
// such a name, a file may still hold one) come back at the next start as
// they were saved, with no prompt in the middle of the load.
void TestLayoutFlows::storedNameWithPathSeparatorLoadsAsItStands()
{
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    const auto plots = [](const MainWindow& window) {
        return window.layoutManager()->gadgetsOfKind(QStringLiteral("Plot1D"));
    };
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        LayoutManager* manager = window->layoutManager();
        manager->createLayout(QStringLiteral("L::M"));
        AbstractGadget* gadget = manager->newGadget(QStringLiteral("Plot1D"), QStringLiteral("a_b"));
        auto* speed =
            qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(kSpeedChannelPath, QModelIndex()));
        QVERIFY(gadget != nullptr && speed != nullptr);
        gadget->addChannelsToPlot({speed});
        dynamic_cast<QWidget*>(gadget)->setWindowTitle(QStringLiteral("a::b"));
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
    }
    flushDeferred();

    const ModalWatch boxes;
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QCOMPARE(boxes.titles().join(QStringLiteral(" | ")), QString());
    LayoutManager* manager = window->layoutManager();
    QStringList layouts;
    for (int i = 0; i < manager->tabWidget()->count(); ++i)
        layouts << manager->tabWidget()->tabText(i);
    QVERIFY2(layouts.contains(QStringLiteral("L::M")), qPrintable(layouts.join(QLatin1Char(','))));
    QCOMPARE(plots(*window).size(), 1);
    AbstractGadget* gadget = plots(*window).first();
    QCOMPARE(dynamic_cast<QWidget*>(gadget)->windowTitle(), QStringLiteral("a::b"));
    QCOMPARE(gadget->getPlottedCurveID(), QList<QString>{kSpeedChannelPath});
}

// A sector marker added in the track editor and saved: the time table gets
// the new sector at once, on every lap.
void TestLayoutFlows::savedTrackRebuildsTheTimeTable()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    auto* table = window->findChild<TimeTable*>();
    QVERIFY(table != nullptr);
    const int columns = table->columnCount();
    const int sectors = table->sectorTimes(0, 1).size();
    QVERIFY(sectors > 0);

    QAction* editorAction = widgetsAction(window.get(), QStringLiteral("Track editor"));
    QVERIFY(editorAction != nullptr);
    QString name;
    acceptNamePrompt(&name);
    editorAction->trigger();
    QCOMPARE(name, QStringLiteral("Track"));
    const QList<AbstractGadget*> editors =
        window->layoutManager()->gadgetsOfKind(QStringLiteral("TrackWidgetWindow"));
    QCOMPARE(editors.size(), 1);
    auto* editor = dynamic_cast<TrackWidgetWindow*>(editors.first());
    QVERIFY(editor != nullptr);
    GpxHandler* document = editor->document();
    QVERIFY(document != nullptr);
    const int markers = document->getMarkers().size();
    document->setCursorPosition(document->getDistance(document->getPoints().at(20)));
    auto* add = editor->findChild<QAbstractButton*>(QStringLiteral("addMarker"));
    QVERIFY(add != nullptr);
    emit add->pressed();
    QCOMPARE(document->getMarkers().size(), markers + 1);
    auto* save = editor->findChild<QAction*>(QStringLiteral("action_Save"));
    QVERIFY(save != nullptr);
    save->trigger();

    QCOMPARE(table->columnCount(), columns + 1);
    QCOMPARE(table->sectorTimes(0, 1).size(), sectors + 1);
    QCOMPARE(table->sectorTimes(0, 2).size(), sectors + 1);
}

// The window's "Start Track Editor" action, in no menu, asks the layouts for
// their own track editor; the external program is never looked for.
void TestLayoutFlows::startTrackEditorActionOpensTheEditorGadget()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    QAction* start = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == QLatin1String("Start Track Editor"))
            start = action;
    QVERIFY(start != nullptr);
    QString name;
    acceptNamePrompt(&name);
    start->trigger();
    QCOMPARE(name, QStringLiteral("Track"));
    QCOMPARE(window->layoutManager()->gadgetsOfKind(QStringLiteral("TrackWidgetWindow")).size(), 1);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Step 7 of the start-up names the stored vehicle identity and the
// workspace it loads.
void TestLayoutFlows::startUpWritesTheVehicleIdentity()
{
    QVERIFY(AppSettings::makeUserFolder());
    AppSettings().setCarModel(QStringLiteral("MX12"));
    for (const char* line : {"MainWindow::loadDefaultSettings - reading the carId from the settings file...",
                             "MainWindow::loadDefaultSettings - carId: MX12",
                             "MainWindow::loadDefaultSettings - loading the workspace for the carId: MX12"})
        QTest::ignoreMessage(QtDebugMsg, line);
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(!window->isKwtrMode());
}

// The standard error box and the status bar keep the dark look and are
// readable in it: their text stands out of its ground by the contrast the
// accessibility guidelines ask of body text.
void TestLayoutFlows::errorBoxAndStatusBarAreReadable()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    const QString missing = ProgramWindow::circuitFolder() + QStringLiteral("/missing.hdf5");
    double boxContrast = 0.0;
    QString boxText;
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        boxText = box->text();
        const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label != nullptr);
        box->grab().save(artifactPath(QStringLiteral("critical_box.png")));
        boxContrast = textContrast(box->grab(QRect(label->mapTo(box, QPoint()), label->size())).toImage());
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(!window->loadArchive(missing));
    QCOMPARE(boxText, QStringLiteral("Telemetry archive %1 not found").arg(missing));
    QVERIFY2(boxContrast >= 4.5, qPrintable(QString::number(boxContrast)));

    auto statusContrast = [&window](const char* picture) {
        QStatusBar* bar = window->statusBar();
        const QImage image = window->grab(QRect(bar->mapTo(window.get(), QPoint()), bar->size())).toImage();
        image.save(artifactPath(QLatin1String(picture)));
        return textContrast(image);
    };
    QCOMPARE(window->statusBar()->currentMessage(), boxText);
    const double failed = statusContrast("status_bar_error.png");
    QVERIFY2(failed >= 4.5, qPrintable(QString::number(failed)));
    const QString session = ProgramWindow::sampleSession("001_Valmora.hdf5");
    QVERIFY(window->loadArchive(session));
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Telemetry archive %1 loaded").arg(session));
    const double loaded = statusContrast("status_bar_loaded.png");
    QVERIFY2(loaded >= 4.5, qPrintable(QString::number(loaded)));
}

void TestLayoutFlows::tiledInstrumentsStayInTheArea_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QSize>("windowSize");
    // Every cell of the tiling in the area's view holds its instrument at
    // its minimum size; otherwise the area scrolls to the cells beyond it.
    QTest::addColumn<bool>("roomForEach");
    const QStringList dials{"Widget_rpmOrvane", "Widget_SpeedGearOrvane", "Widget_steeringOrvane"};
    const QStringList all = dials + QStringList{"GWidget", "Widget_pitchOrvane", "Widget_rollOrvane",
                                                "widget_suspensionOrvane", "Widget_powerOrvane"};
    QTest::newRow("three dials, tall window") << dials << QSize(1250, 1000) << true;
    QTest::newRow("every instrument") << all << QSize(1250, 900) << false;
    QTest::newRow("every instrument and a plot") << all + QStringList{"Plot1D"} << QSize(1250, 900) << false;
}

void TestLayoutFlows::tiledInstrumentsStayInTheArea()
{
    QFETCH(QStringList, kinds);
    QFETCH(QSize, windowSize);
    QFETCH(bool, roomForEach);
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    window->resize(windowSize);
    QTRY_COMPARE(window->size(), windowSize);
    LayoutManager* manager = window->layoutManager();
    for (const QString& kind : kinds)
        QVERIFY2(manager->newGadget(kind, kind + QStringLiteral(" 1")) != nullptr, qPrintable(kind));
    // Shown and laid out before the user reaches the menu.
    QCoreApplication::processEvents();
    GraphicArea* area = manager->currentArea();
    QAction* tile = nullptr;
    for (QAction* action : manager->getWindowManagementMenu()->actions())
        if (action->text() == QLatin1String("Tile &Vertically"))
            tile = action;
    QVERIFY(tile != nullptr && tile->isEnabled());
    tile->trigger();
    QCoreApplication::processEvents();
    QRect inside = area->viewport()->rect();
    if (!roomForEach)
        inside.adjust(0, 0, area->horizontalScrollBar()->maximum() - area->horizontalScrollBar()->value(),
                      area->verticalScrollBar()->maximum() - area->verticalScrollBar()->value());
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (const QMdiSubWindow* sub : windows) {
        QVERIFY2(inside.contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                .arg(sub->widget()->metaObject()->className())
                                .arg(sub->x())
                                .arg(sub->y())
                                .arg(sub->width())
                                .arg(sub->height())
                                .arg(inside.width())
                                .arg(inside.height())));
        for (const QMdiSubWindow* other : windows)
            QVERIFY2(other == sub || !other->geometry().intersects(sub->geometry()),
                     qPrintable(QStringLiteral("%1 overlaps %2: %3 %4")
                                    .arg(sub->widget()->metaObject()->className())
                                    .arg(other->widget()->metaObject()->className())
                                    .arg(rectText(sub->geometry()))
                                    .arg(rectText(other->geometry()))));
    }
}

void TestLayoutFlows::tilesCoverNothing_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("tile");
    const QStringList three{"Plot1D", "TrackWidgetWindow", "Widget_rpmOrvane"};
    const QStringList six = three + QStringList{"Widget_SpeedGearOrvane", "GWidget", "Widget_steeringOrvane"};
    const QStringList nine =
        six + QStringList{"Widget_pitchOrvane", "Widget_rollOrvane", "widget_suspensionOrvane"};
    const QStringList instruments{"Widget_rpmOrvane",        "Widget_SpeedGearOrvane", "GWidget",
                                  "Widget_steeringOrvane",   "Widget_pitchOrvane",     "Widget_rollOrvane",
                                  "widget_suspensionOrvane", "Widget_powerOrvane",     "Widget_rpmOrvane"};
    for (const char* tile : {"Tile &Vertically", "Tile &Horizontally"}) {
        QTest::addRow("%s, plot, editor, rpm", tile) << three << tile;
        QTest::addRow("%s, six gadgets", tile) << six << tile;
        QTest::addRow("%s, nine gadgets", tile) << nine << tile;
        QTest::addRow("%s, nine instruments", tile) << instruments << tile;
    }
}

// Either tile from "Window Management" on a laptop-sized window: no
// sub-window covers another or lies above or left of the area, and the
// area scrolls to those that lie beyond it.
void TestLayoutFlows::tilesCoverNothing()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, tile);
    const std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    window->showNormal();
    window->resize(1280, 800);
    QTRY_COMPARE(window->size(), QSize(1280, 800));
    LayoutManager* manager = window->layoutManager();
    for (int i = 0; i < kinds.size(); ++i)
        QVERIFY2(manager->newGadget(kinds.at(i), QStringLiteral("%1 %2").arg(kinds.at(i)).arg(i)) != nullptr,
                 qPrintable(kinds.at(i)));
    QCoreApplication::processEvents();
    GraphicArea* area = manager->currentArea();
    QAction* action = nullptr;
    for (QAction* entry : manager->getWindowManagementMenu()->actions())
        if (entry->text() == tile)
            action = entry;
    QVERIFY(action != nullptr && action->isEnabled());
    // The second time from the far corner the first left to scroll to.
    for (int pass = 0; pass < 2; ++pass) {
        QScrollBar* bars[] = {area->horizontalScrollBar(), area->verticalScrollBar()};
        if (pass == 1)
            for (QScrollBar* bar : bars)
                bar->setValue(bar->maximum());
        action->trigger();
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), kinds.size());
        QRect content;
        for (const QMdiSubWindow* sub : windows) {
            const QString name = QStringLiteral("pass %1: %2 at %3")
                                     .arg(pass)
                                     .arg(sub->windowTitle(), rectText(sub->geometry()));
            QVERIFY2(sub->isVisible() && !sub->isMinimized(), qPrintable(name));
            QVERIFY2(sub->x() >= 0 && sub->y() >= 0, qPrintable(name));
            for (const QMdiSubWindow* other : windows)
                QVERIFY2(other == sub || !other->geometry().intersects(sub->geometry()),
                         qPrintable(QStringLiteral("%1 covers %2 at %3")
                                        .arg(name, other->windowTitle(), rectText(other->geometry()))));
            content |= sub->geometry();
        }
        // Whatever lies beyond the viewport is reached by scrolling from
        // where the view stands, the area's top left.
        const QSize view = area->viewport()->size();
        const int beyond[] = {content.right() + 1 - view.width(), content.bottom() + 1 - view.height()};
        for (int axis = 0; axis < 2; ++axis) {
            const QString state = QStringLiteral("pass %1, axis %2: %3 beyond, bar %4 %5..%6 at %7")
                                      .arg(pass)
                                      .arg(axis)
                                      .arg(beyond[axis])
                                      .arg(bars[axis]->isVisible() ? "shown" : "hidden")
                                      .arg(bars[axis]->minimum())
                                      .arg(bars[axis]->maximum())
                                      .arg(bars[axis]->value());
            QVERIFY2(bars[axis]->value() == bars[axis]->minimum(), qPrintable(state));
            if (beyond[axis] > 0)
                QVERIFY2(bars[axis]->isVisible() &&
                             bars[axis]->maximum() - bars[axis]->value() >= beyond[axis],
                         qPrintable(state));
        }
    }
}

// Ctrl+W pressed while a plot has the focus closes the session, as it does
// elsewhere in the window: the sub-window's own Close does not compete for it.
void TestLayoutFlows::closeKeyInsideAGadgetClosesTheArchive()
{
    const std::unique_ptr<MainWindow> window = startOnTheSample();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* plot = dynamic_cast<Plot1D*>(
        window->layoutManager()->newGadget(QStringLiteral("Plot1D"), QStringLiteral("Speed")));
    QVERIFY(plot != nullptr);
    QCoreApplication::processEvents();
    QTest::mouseClick(plot->canvas(), Qt::LeftButton, Qt::NoModifier, plot->canvas()->rect().center());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr && plot->parentWidget()->isAncestorOf(focus));
    const MessageLog log;
    QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier);
    const QString written = log.lines().join(QLatin1Char('\n'));
    QVERIFY2(!written.contains(QLatin1String("Ambiguous shortcut")), qPrintable(written));
    QVERIFY(!window->dataModel()->isArchiveOpen(0));
}

void TestLayoutFlows::tilingOverAMaximisedGadgetCoversNothing_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("tile");
    for (const char* tile : {"Tile &Vertically", "Tile &Horizontally"}) {
        QTest::addRow("%s, delta", tile) << QStringList{"DiffTimePlot"} << tile;
        QTest::addRow("%s, g force", tile) << QStringList{"GWidget"} << tile;
        QTest::addRow("%s, delta and g force", tile) << QStringList{"DiffTimePlot", "GWidget"} << tile;
    }
}

// A plot maximised, a gadget made over it, the plot clicked, then one tile:
// every gadget has its own place in the area.
void TestLayoutFlows::tilingOverAMaximisedGadgetCoversNothing()
{
    QFETCH(QStringList, added);
    QFETCH(QString, tile);
    const std::unique_ptr<MainWindow> window = startOnTheSample();
    QVERIFY(window);
    QTRY_COMPARE(window->size(), QSize(1280, 800));
    LayoutManager* manager = window->layoutManager();
    QVERIFY(manager->newGadget(QStringLiteral("Plot1D"), QStringLiteral("Speed")) != nullptr);
    GraphicArea* area = manager->currentArea();
    QMdiSubWindow* plotWindow = area->subWindowList().first();
    plotWindow->showMaximized();
    QCoreApplication::processEvents();
    for (const QString& kind : added)
        QVERIFY2(manager->newGadget(kind, kind) != nullptr, qPrintable(kind));
    QCoreApplication::processEvents();
    QVERIFY(plotWindow->isMaximized());

    // The click lands on a part of the plot that no new gadget covers.
    QWidget* under = nullptr;
    QPoint point;
    for (int y = plotWindow->height() - 40; y > 0 && under == nullptr; y -= 40)
        for (int x = plotWindow->width() - 40; x > 0 && under == nullptr; x -= 40) {
            point = QPoint(x, y);
            QWidget* top = area->viewport()->childAt(plotWindow->mapTo(area->viewport(), point));
            if (top != nullptr && plotWindow->isAncestorOf(top))
                under = top;
        }
    QVERIFY(under != nullptr);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(plotWindow, point));
    QCoreApplication::processEvents();
    QCOMPARE(area->activeSubWindow(), plotWindow);

    QAction* action = managementAction(manager, tile);
    QVERIFY(action != nullptr && action->isEnabled());
    action->trigger();
    QCoreApplication::processEvents();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(windows.size(), added.size() + 1);
    const QRect inside = scrollableRect(area);
    for (const QMdiSubWindow* sub : windows) {
        const QString name = sub->windowTitle() + QStringLiteral(" at ") + rectText(sub->geometry());
        QVERIFY2(sub->isVisible() && !sub->isMaximized() && !sub->isMinimized(), qPrintable(name));
        QVERIFY2(inside.contains(sub->geometry()),
                 qPrintable(name + QStringLiteral(" in ") + rectText(inside)));
    }
    const QString overlap = firstOverlap(windows);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
}

void TestLayoutFlows::tiledGadgetsKeepTheirUsableSize_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("picture");
    const QStringList six{"Plot1D",           "DiffTimePlot", "GWidget",
                          "Widget_rpmOrvane", "Plot1D",       "Widget_SpeedGearOrvane"};
    const QStringList nine = six + QStringList{"ScatterPlot", "Widget_steeringOrvane", "Widget_pitchOrvane"};
    QTest::newRow("horizontally, six") << six << "Tile &Horizontally" << QString();
    QTest::newRow("horizontally, nine") << nine << "Tile &Horizontally"
                                        << "tiled_nine.png";
    QTest::newRow("vertically, six") << six << "Tile &Vertically" << QString();
    QTest::newRow("vertically, nine") << nine << "Tile &Vertically"
                                      << "tiled_nine_vertical.png";
}

// Many gadgets tiled on a laptop-sized window: each keeps a size at which it
// can be read (a plot its canvas, its title clear of its scale) and the
// area scrolls to those beyond its view; none covers another.
void TestLayoutFlows::tiledGadgetsKeepTheirUsableSize()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, tile);
    QFETCH(QString, picture);
    // Fewer rows of pixels than this leave no curve to read.
    const int readableCanvas = 100;
    const std::unique_ptr<MainWindow> window = startOnTheSample();
    QVERIFY(window);
    QTRY_COMPARE(window->size(), QSize(1280, 800));
    LayoutManager* manager = window->layoutManager();
    // Named as the "&Widgets" menu proposes.
    for (int i = 0; i < kinds.size(); ++i) {
        QString name = kinds.at(i);
        for (const QAction* action : manager->gadgetActions())
            if (action->data().toString() == kinds.at(i))
                name = action->text();
        QVERIFY2(manager->newGadget(kinds.at(i), QStringLiteral("%1 %2").arg(name).arg(i + 1)) != nullptr,
                 qPrintable(kinds.at(i)));
    }
    GraphicArea* area = manager->currentArea();
    // The first time plot shows two channels.
    QList<WorkspaceChannel*> channels;
    for (const char* name : {"vVehicleIC", "nEngine"})
        channels << qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(
            QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::%1").arg(QLatin1String(name)),
            QModelIndex()));
    QVERIFY(!channels.contains(nullptr));
    plotsOf(area).first()->addChannelsToPlot(channels);
    QCoreApplication::processEvents();

    QAction* action = managementAction(manager, tile);
    QVERIFY(action != nullptr && action->isEnabled());
    action->trigger();
    QCoreApplication::processEvents();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(windows.size(), kinds.size());
    const QRect inside = scrollableRect(area);
    for (const QMdiSubWindow* sub : windows) {
        const QString name = sub->windowTitle() + QStringLiteral(" at ") + rectText(sub->geometry());
        QVERIFY2(inside.contains(sub->geometry()),
                 qPrintable(name + QStringLiteral(" in ") + rectText(inside)));
        auto* plot = qobject_cast<QwtPlotExt*>(sub->widget());
        if (plot == nullptr)
            continue;
        QVERIFY2(plot->canvas()->height() >= readableCanvas,
                 qPrintable(name + QStringLiteral(": canvas %1 high").arg(plot->canvas()->height())));
        const QRect title = plot->titleLabel()->geometry();
        const QRect scale = plot->axisWidget(QwtPlot::xBottom)->geometry();
        QVERIFY2(
            plot->titleLabel()->text().isEmpty() || !title.intersects(scale),
            qPrintable(name +
                       QStringLiteral(": title %1 over scale %2").arg(rectText(title), rectText(scale))));
    }
    const QString overlap = firstOverlap(windows);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
    if (!picture.isEmpty())
        QVERIFY(areaContent(area).save(artifactPath(picture)));
}

// A plot's window dragged by its corner to its smallest: the canvas shrinks
// with it, and the legend stays beside the curves, never over them.
void TestLayoutFlows::plotWindowDraggedSmall()
{
    const std::unique_ptr<MainWindow> window = startOnTheSample();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    auto* plot =
        dynamic_cast<QwtPlotExt*>(manager->newGadget(QStringLiteral("Plot1D"), QStringLiteral("Speed")));
    QVERIFY(plot != nullptr);
    plot->addChannelsToPlot({qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(
        QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::vVehicleIC"), QModelIndex()))});
    QCOMPARE(plot->getCurveCount(), 1);
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* candidate : manager->currentArea()->subWindowList())
        if (candidate->widget() == plot)
            sub = candidate;
    QVERIFY(sub != nullptr);
    sub->resize(500, 400);
    QCoreApplication::processEvents();
    const QPoint corner(sub->width() - 2, sub->height() - 2);
    const QPoint to(100, 80);
    QTest::mouseMove(sub, corner);
    QTest::mousePress(sub, Qt::LeftButton, Qt::NoModifier, corner);
    QMouseEvent drag(QEvent::MouseMove, to, sub->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(sub, &drag);
    QTest::mouseRelease(sub, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
    QVERIFY2(sub->width() < 500 && sub->height() < 400, qPrintable(rectText(sub->geometry())));
    const QRect canvas = plot->canvas()->geometry();
    const QRect legend = plot->legend()->geometry();
    QVERIFY2(!canvas.isEmpty() && !canvas.intersects(legend),
             qPrintable(QStringLiteral("canvas %1, legend %2").arg(rectText(canvas), rectText(legend))));
}

// The "&Workspace" menu is rebuilt each time it opens: the window management
// submenu, then a toggle entry for each dock and tool bar as it stands now,
// never the playback bar's own tool bar, then the layout entries.
void TestLayoutFlows::workspaceMenuListsTheDocksAndToolBars()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QMenu* menu = nullptr;
    for (QAction* action : window->menuBar()->actions())
        if (action->text() == QLatin1String("&Workspace"))
            menu = action->menu();
    QVERIFY(menu != nullptr);
    // Opening the menu; its entries, "*" marking a checked one.
    const auto entries = [menu]() {
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("|")
                                            : action->text() + QLatin1String(action->isChecked() ? "*" : ""));
        return texts;
    };
    bool playBar = false;
    for (const QToolBar* bar : window->findChildren<QToolBar*>())
        playBar = playBar || bar->windowTitle() == QLatin1String("Play toolbar");
    QVERIFY(playBar);

    const QStringList toolBars{"File*", "Create Plot*", "Laps Manager toolbar*", "Layout Manager toolbar*",
                               "|"};
    QCOMPARE(entries(), QStringList({"Window Management", "|", "Lap Data*", "Reference Lap Data*",
                                     "Telemetry Explorer*", "Time Table*", "Lap Viewer*", "|"}) +
                            toolBars);

    QDockWidget* lapViewer = nullptr;
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        if (dock->windowTitle() == QLatin1String("Lap Viewer"))
            lapViewer = dock;
    QVERIFY(lapViewer != nullptr);
    lapViewer->close();
    const QStringList closed = QStringList({"Window Management", "|", "Lap Data*", "Reference Lap Data*",
                                            "Telemetry Explorer*", "Time Table*", "Lap Viewer", "|"}) +
                               toolBars;
    QCOMPARE(entries(), closed);
    // Each opening starts afresh.
    QCOMPARE(entries(), closed);
}

// The gadget kinds the program offers: one action per built-in plug-in, in
// menu order, named and explained by its plug-in, with its icon and the class
// name of the gadget it makes.
void TestLayoutFlows::gadgetActionsAreTheBuiltInKinds()
{
    struct Kind {
        const char* className;
        const char* name;
        const char* toolTip;
    };
    const QList<Kind> expected = {
        {"Plot1D", "Plot", "New Plot"},
        {"ScatterPlot", "Scatter Plot", "New Scatter Plot"},
        {"MapWidget", "Map", "Create a new Map widget"},
        {"Widget_SpeedGearOrvane", "Speed and Gear", "New Speed/Gear widget"},
        {"GWidget", "G Force", "New G Force widget"},
        {"Widget_rpmOrvane", "RPM", "Create a new rpm widget"},
        {"DiffTimePlot", "Delta", "New Delta plot"},
        {"Widget_powerOrvane", "Handling", "New handling widget"},
        {"Widget_steeringOrvane", "Steering wheel", "New Steering Wheel widget"},
        {"Widget_pitchOrvane", "Pitch", "New Pitch widget"},
        {"Widget_rollOrvane", "Roll", "New Roll widget"},
        {"widget_suspensionOrvane", "Suspension", "New Suspension widget"},
        {"VideoWidget", "Video player", "Create a new Video player widget"},
        {"VideoWidgetOverlay", "Overlaid Video player", "Create a new Overlay Video player widget"},
        {"TrackWidgetWindow", "Track editor", "Create a new track editor"},
        {"ColorTrackWidget", "Color track", "Create a color track"},
    };
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    const QList<QAction*> actions = window->layoutManager()->gadgetActions();
    QCOMPARE(actions.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const Kind& kind = expected.at(i);
        QAction* action = actions.at(i);
        const QByteArray row = QByteArray::number(i) + ": " + kind.className;
        QCOMPARE(action->data().toString(), QLatin1String(kind.className));
        QCOMPARE(action->text(), QLatin1String(kind.name));
        QCOMPARE(action->toolTip(), QLatin1String(kind.toolTip));
        QCOMPARE(action->statusTip(), QLatin1String(kind.toolTip));
        QVERIFY2(!action->icon().isNull(), row.constData());
        auto* plugin = qobject_cast<CustomGadgetInterface*>(action->parent());
        QVERIFY2(plugin != nullptr, row.constData());
        QCOMPARE(plugin->className(), QLatin1String(kind.className));
    }
}

void TestLayoutFlows::pluginsRegisterTheGadgetsTheyMake_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind :
         {"Plot1D", "DiffTimePlot", "ScatterPlot", "MapWidget", "GWidget", "ColorTrackWidget"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A gadget made by the plug-in of a "&Widgets" entry joins the layout
// manager's gadgets of its kind as the plug-in reports it, and leaves them as
// it goes.
void TestLayoutFlows::pluginsRegisterTheGadgetsTheyMake()
{
    QFETCH(QString, kind);
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    QAction* action = nullptr;
    for (QAction* candidate : manager->gadgetActions())
        if (candidate->data().toString() == kind)
            action = candidate;
    QVERIFY(action != nullptr);
    auto* plugin = qobject_cast<CustomGadgetInterface*>(action->parent());
    QVERIFY(plugin != nullptr);
    QWidget* gadget = plugin->createGadget(QStringLiteral("Made by its plug-in"), manager);
    QVERIFY(gadget != nullptr);
    const QList<AbstractGadget*> registered = manager->gadgetsOfKind(kind);
    QCOMPARE(registered.size(), 1);
    QCOMPARE(dynamic_cast<QWidget*>(registered.first()), gadget);
    delete gadget;
    QVERIFY(manager->gadgetsOfKind(kind).isEmpty());
}

// Gadgets the user named with a " - " in the name keep the whole name over a
// change of language to Italian and back, and over "Save workspace" and the
// next start (which changes the language once); the kinds that carry the lap
// suffix carry it once.
void TestLayoutFlows::usersTitlesOutliveLanguagesAndARestart()
{
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    const QStringList expected = {"Speed - Brake", "Pace - Lean - [LAP]", "Engine - Rear - [LAP]"};
    const auto titles = [](const MainWindow& window) {
        QStringList shown;
        for (const QMdiSubWindow* sub : window.layoutManager()->currentArea()->subWindowList())
            shown << sub->windowTitle();
        return shown;
    };
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QVERIFY(window->dataModel()->isArchiveOpen(0));
        LayoutManager* manager = window->layoutManager();
        QVERIFY(manager->newGadget(QStringLiteral("Plot1D"), QStringLiteral("Speed - Brake")) != nullptr);
        QVERIFY(manager->newGadget(QStringLiteral("ScatterPlot"), QStringLiteral("Pace - Lean")) != nullptr);
        QVERIFY(manager->newGadget(QStringLiteral("Widget_rpmOrvane"), QStringLiteral("Engine - Rear")) !=
                nullptr);
        QCOMPARE(titles(*window), expected);
        for (const char* language : {"Italiano", "English"}) {
            changeLanguage(*window, QLatin1String(language));
            QCOMPARE(titles(*window), expected);
        }
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
    }
    flushDeferred();

    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(titles(*window), expected);
}

void TestLayoutFlows::renamedInstrumentKeepsItsNameThroughASave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pitch") << QStringLiteral("Widget_pitchOrvane");
    QTest::newRow("roll") << QStringLiteral("Widget_rollOrvane");
    QTest::newRow("steering wheel") << QStringLiteral("Widget_steeringOrvane");
    QTest::newRow("handling") << QStringLiteral("Widget_powerOrvane");
}

void TestLayoutFlows::renamedInstrumentKeepsItsNameThroughASave()
{
    // An instrument restored from the workspace, renamed through its menu,
    // saved, shown in the other language and back, and started again: its
    // title bar, its rename box and the saved layout give the new name.
    QFETCH(QString, kind);
    const QString lap = QStringLiteral(" - [LAP]");
    const QString renamed = QStringLiteral("Nose angle");
    struct Shown {
        QString frame;
        QString gadget;
    };
    const auto shown = [&kind](const MainWindow& window) {
        const QList<AbstractGadget*> gadgets = window.layoutManager()->gadgetsOfKind(kind);
        const QList<QMdiSubWindow*> subs = window.layoutManager()->currentArea()->subWindowList();
        if (gadgets.size() != 1 || subs.size() != 1)
            return Shown{QStringLiteral("%1 gadgets").arg(gadgets.size()),
                         QStringLiteral("%1 windows").arg(subs.size())};
        return Shown{subs.first()->windowTitle(), dynamic_cast<QWidget*>(gadgets.first())->windowTitle()};
    };
    // The name the rename box proposes, taken as it stands.
    const auto proposed = [&kind](const MainWindow& window) {
        auto* gadget = dynamic_cast<QWidget*>(window.layoutManager()->gadgetsOfKind(kind).value(0));
        QAction* rename =
            gadget ? findAction(gadget->findChildren<QAction*>(), QStringLiteral("Rename")) : nullptr;
        if (rename == nullptr)
            return QStringLiteral("no Rename action");
        QString seen;
        onNextModal([&seen](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>();
            seen = edit->text();
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        rename->trigger();
        return seen;
    };
    const auto saved = [](const MainWindow& window) {
        QStringList messages;
        const LayoutArrangement stored = LayoutStore::read(
            window.dataModel()->getWksRef(), [](const QString&) { return true; }, &messages);
        QStringList names = messages;
        for (const SavedLayout& layout : stored.layouts)
            for (const SavedSubWindow& sub : layout.subWindows)
                names << QStringLiteral("window ") + sub.name;
        for (const SavedGraph& graph : stored.graphs)
            names << QStringLiteral("graph ") + graph.name;
        return names;
    };
    const QStringList savedRenamed = {QStringLiteral("window ") + renamed,
                                      QStringLiteral("graph ") + renamed};
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QVERIFY(window->layoutManager()->newGadget(kind, QStringLiteral("Dial")) != nullptr);
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
    }
    flushDeferred();
    {
        std::unique_ptr<MainWindow> window = ProgramWindow::start();
        QVERIFY(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(shown(*window).frame, QStringLiteral("Dial") + lap);
        QCOMPARE(proposed(*window), QStringLiteral("Dial"));
        auto* gadget = dynamic_cast<QWidget*>(window->layoutManager()->gadgetsOfKind(kind).value(0));
        QVERIFY(gadget != nullptr);
        QString seen;
        answerNameDialog(renamed, &seen);
        findAction(gadget->findChildren<QAction*>(), QStringLiteral("Rename"))->trigger();
        QCOMPARE(seen, QStringLiteral("Dial"));
        QCOMPARE(shown(*window).frame, renamed + lap);
        QCOMPARE(shown(*window).gadget, renamed + lap);
        for (const char* language : {"Italiano", "English"}) {
            changeLanguage(*window, QLatin1String(language));
            QCOMPARE(shown(*window).frame, renamed + lap);
            QCOMPARE(shown(*window).gadget, renamed + lap);
        }
        QCOMPARE(proposed(*window), renamed);
        QCOMPARE(saveWorkspace(*window), QStringLiteral("Save workspace"));
        QCOMPARE(saved(*window), savedRenamed);
    }
    flushDeferred();

    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(shown(*window).frame, renamed + lap);
    QCOMPARE(shown(*window).gadget, renamed + lap);
    QCOMPARE(proposed(*window), renamed);
    QCOMPARE(saved(*window), savedRenamed);
}

ORVANE_PROGRAM_TEST_MAIN(TestLayoutFlows)
#include "test_layout_flows.moc"
