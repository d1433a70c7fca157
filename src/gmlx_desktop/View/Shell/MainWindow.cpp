/*
 * Builds the main window around one workspace model and controls what is open in it: a workspace,
 * a session archive in slot 0 and a reference archive in slot 1. Construction makes widgets,
 * actions, menus and tool bars in that order, then restores the stored settings and session. After
 * start-up, opening a session first compares its vehicle with the current mode and may switch the
 * workspace file. Model signals enable the actions and report the reference; lap signals tie lap
 * list, time table, layouts and panels together. Settings are written along the way, so the next
 * start can return to the same state.
 */
#include "View/Shell/MainWindow.h"

#include "Model/AppSettings.h"
#include "Model/FwkText.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Explorer/WorkspaceExplorer.h"
#include "View/Laps/LapViewer.h"
#include "View/Laps/TimeTable.h"
#include "View/Laps/TimeTableHeader.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/Sessions/MetadataViewer.h"
#include "View/Sessions/OpenArchiveDialog.h"
#include "View/Sessions/ReferenceLapSelector.h"
#include "View/Shell/ChangeWorkspaceNotification.h"
#include "View/Shell/HelpView.h"
#include "View/Shell/SettingsDialog.h"
#include "View/Shell/TrackEditorLauncher.h"
#include "resources/GmlxResources.h"

#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalMapper>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

namespace {

constexpr int kStatusTimeoutMs = 9000;
constexpr int kNotificationMs = 5000;

// Resolves against the executable's folder, so the factory files are found whatever the working
// directory is.
QString appFile(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// The workspace file `name` in the stored workspace folder.
QString workspaceFile(const char* name)
{
    const QString stored = AppSettings().folders().wksDir;
    const QString folder = stored.isEmpty() ? AppConstants::WORKSPACE_DIR_DEFAULT() : stored;
    return folder + QLatin1Char('/') + QLatin1String(name);
}

// Registers a compiled-in font, writes its first family as a warning line and
// returns it; a font that does not register has no family and is skipped.
QString registerFont(const char* path)
{
    // A font that fails to register gives id -1, for which Qt returns an empty family list; that
    // is the case caught below.
    const int id = QFontDatabase::addApplicationFont(QLatin1String(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qDebug() << "MainWindow - font not registered:" << path;
        return QString();
    }
    qWarning().noquote() << families.at(0);
    return families.at(0);
}

// Joins the rules into one sheet. Each arg() call binds tighter than the plus signs and so fills
// just the literal it is attached to: the font family goes to the spin box rule, the gradients to
// the scroll bar rules. A %1 placed in one of the other literals would stay in the sheet as text.
QString appStyleSheet(const QString& spinBoxFamily)
{
    // Runs from x 0 to x 1, across the narrow width of a vertical scroll bar; the other gradient
    // runs from y 0 to y 1 for horizontal bars.
    static const char* const kVerticalGradient =
        "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop: 0 rgb(47, 47, 47), stop: 0.5 rgb(130, 130, 130), "
        "stop:1 rgb(32, 32, 32))";
    static const char* const kHorizontalGradient =
        "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop: 0 rgb(47, 47, 47), stop: 0.5 rgb(130, 130, 130), "
        "stop:1 rgb(32, 32, 32))";
    const QString v = QLatin1String(kVerticalGradient);
    const QString h = QLatin1String(kHorizontalGradient);
    return QStringLiteral("QMainWindow{background:black;color:#ffffff;border:0px;}"
                          "QHeaderView{text-align:left;}"
                          "QPushButton, QLineEdit, QListView, QTreeWidget{font-size:18px;border:1px solid "
                          "#707070;background:black;color:#ffffff;}"
                          "QLabel{color:#ffffff;}"
                          // White labels need the dark ground in standard
                          // boxes and dialogs too. The window's colour does
                          // not reach the status bar, whose messages would be
                          // drawn black on the window's black.
                          "QMessageBox, QFileDialog, QInputDialog{background-color:#242a2e;}"
                          "QStatusBar{color:#ffffff;}"
                          "QLineEdit{}") +
           QStringLiteral(
               "QSpinBox{font-family: '%1';selection-color: yellow;selection-background-color: black;}")
               .arg(spinBoxFamily) +
           QStringLiteral(
               "QDockWidget{background-color:#242a2e;border:1px solid "
               "#373737;color:#676767;margin:0px;padding:0px;titlebar-close-icon: "
               "url(:/images/close_button.png);titlebar-normal-icon: url(:/images/dock_button.png);}"
               "QDockWidget::title{text-align: center; font-size: 12px;background:#121212;padding-left: "
               "10px;padding-right: 10px;margin:0px;}"
               "QDockWidget::close-button, QDockWidget::float-button{border: 0px; background: transparent; "
               "icon-size: 32px; padding: 1px;}"
               "QDockWidget::float-button{image: url(:/images/dock_button.png); width:32px; height:32px;}"
               "QDockWidget::close-button{image: url(:/images/close_button.png); width:32px; height:32px;}"
               "QMainWindow > QMenu{background-color:#c5cdcd;color:#eaeaea;border:1px solid #373737;}"
               "QMainWindow > QMenu::item{background-color:#c5cdcd;color:#48535b;}"
               // White needs a dark ground: on the items' light grey it
               // cannot be read.
               "QMainWindow > QMenu::item:selected{background-color:#48535b;color:white;}"
               "QMainWindow > QMenu::indicator:checked{image: url(:/images/tick_b.png);}"
               "QMainWindow > QMenu::indicator:unchecked{background-image: "
               "url(:/images/tick_bg.png);border:0;}"
               "QMainWindow > QMenu::separator{height:1px; "
               "background:#c5cdcd;border:0px;background-image:none;}"
               "QMainWindow > QMenuBar::item{background-color:#c5cdcd;color:#48535b;}"
               "QMainWindow > QMenuBar{background-color:#c5cdcd;color:#48535b;}"
               "QMainWindow > QMenuBar::handle:horizontal,QToolBar::handle:horizontal{border:0px; "
               "background-color:transparent;background-repeat:none;background-position:center;background-"
               "image: "
               "url(:/images/divider.png) ;}"
               "QMainWindow > QMenuBar{border:0px;}"
               "QMdiArea{background:black;}"
               "QMdiSubWindow{margin:1px; padding:1px;background:#373737;border:2px solid #575757;}"
               "QToolBar{border:0px;}"
               "QToolBar::handle:vertical{border:0px; background:none;background-color:transparent;}"
               "QToolBar::separator:horizontal{border:0px; background:none;background-color:transparent;}"
               "QToolBar::separator:vertical{border:0px; background:none;background-color:transparent;}"
               "QTabWidget{border: 0px transparent;background-color:#121212; background-image:none;}"
               "QTabWidget::pane{max-height:24px; border: 0px transparent black;background-color:#121212; "
               "background-image:none;}"
               "QTabWidget::tab-bar{max-height:24px;border: 0px transparent black;background-color:#121212; "
               "background-image:none;}"
               "QTabBar::tab{max-height:24px;min-width:140px;padding:5px;padding-left:10px; "
               "padding-right:10px;border:0px;background-color: #090909; color:#a3a9ad;}"
               "QTabBar::tab:selected{border:0px;background-color: #2e2e2e; color:#a3a9ad;}"
               "QTabBar::tab:focus{border:0px;}"
               "QTabBar::close-button{image: url(:/images/close_button.png); subcontrol-position: right;}"
               "QStackedWidget{background:black; border:1px solid #2e2e2e;}"
               "QScrollBar:vertical{border: 1px solid #999999; background:black; width:10px; margin: 0px 0px "
               "0px "
               "0px;}") +
           QStringLiteral(
               "QScrollBar::handle:vertical{background: %1; min-height: 0px;}"
               "QScrollBar::add-line:vertical{background: %1; height: 0px; subcontrol-position: bottom; "
               "subcontrol-origin: margin;}"
               "QScrollBar::sub-line:vertical{background: %1; height: 0 px; subcontrol-position: top; "
               "subcontrol-origin: margin;}")
               .arg(v) +
           QStringLiteral(
               "QScrollBar:horizontal{border: 1px solid #999999; background:black; height:10px; margin: "
               "0px 0px 0px 0px;}") +
           QStringLiteral(
               "QScrollBar::handle:horizontal{background: %1; min-height: 0px;}"
               "QScrollBar::add-line:horizontal{background: %1; height: 0px; subcontrol-position: right; "
               "subcontrol-origin: margin;}"
               "QScrollBar::sub-line:horizontal{background: %1; height: 0 px; subcontrol-position: left; "
               "subcontrol-origin: margin;}")
               .arg(h);
}

} // namespace

// The order of the steps matters. The actions read the model's state and connect to the layout
// manager and the help view, the menus and tool bars take the actions, and the stored window state
// can be restored only onto docks and tool bars that exist.
MainWindow::MainWindow(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_title(title)
{
    QSplashScreen splash(QPixmap(QStringLiteral(":/images/splash.jpg")));
    // The constructor keeps the event loop from running, so the processEvents() calls between the
    // steps are what lets the splash paint itself.
    splash.showNormal();

    const QString proportional = registerFont(GmlxResources::kProportionalFont);
    const QString application = registerFont(GmlxResources::kApplicationFont);
    // If the font did not register, the application keeps its default font instead of being given
    // an empty family name.
    if (!application.isEmpty())
        QApplication::setFont(QFont(application));
    registerFont(GmlxResources::kMonospaceFont);
    registerFont(GmlxResources::kCalibriFont);
    QCoreApplication::processEvents();

    setStyleSheet(appStyleSheet(proportional));
    SetVideoPlayableFlag(true);
    setWindowTitle(title);
    setContentsMargins(0, 0, 0, 0);
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));

    // Installed while still empty, so that tr() consults them as soon as setLanguage() loads a
    // file into one. Being children of the window, they are deleted with it.
    for (QTranslator*& translator : m_translators) {
        translator = new QTranslator(this);
        QCoreApplication::installTranslator(translator);
    }

    QCoreApplication::processEvents();
    createWidgets();
    QCoreApplication::processEvents();
    createActions();
    QCoreApplication::processEvents();
    createMenus();
    QCoreApplication::processEvents();
    createToolBars();
    QCoreApplication::processEvents();

    // Before any language is loaded: "Ready" stays in the source language.
    statusBar()->showMessage(tr("Ready"));
    QCoreApplication::processEvents();
    // Must come before the default settings are loaded, because it fills the stored session, lap
    // and reference members that the next step opens.
    readSettings();
    QCoreApplication::processEvents();

    loadDefaultSettings();
    QCoreApplication::processEvents();

    // Shown by the vehicle check, which the start-up does not run.
    m_notificationTimer = new QTimer;
    m_notificationTimer->setSingleShot(true);
    m_notificationTimer->setInterval(kNotificationMs);
    // Without a parent the notice is a top-level window that can float over the main one, and the
    // destructor has to delete it. The timer hides it after a single interval.
    m_notification = new ChangeWorkspaceNotification(nullptr);
    connect(m_notificationTimer, SIGNAL(timeout()), m_notification, SLOT(hide()));

    splash.finish(this);
}

MainWindow::~MainWindow()
{
    // The workspace and its archives close with the window: the model's own
    // clean-up waits for a turn of the event loop that may never come.
    if (m_model->isWorkspaceOpen())
        m_model->closeWorkspace();
    // The model is a child of the window and is destroyed only after this body has run, so the
    // plot gadgets lose their pointer to it first.
    setPlotDataModel(nullptr);
    // The notice, its timer and the info action were created without a parent, so no other object
    // deletes them.
    delete m_notification;
    delete m_notificationTimer;
    delete m_infoAct;
}

QWidget* MainWindow::getMenuBar() const
{
    return menuBar();
}

// ---------------------------------------------------------------------------
// Widgets

void MainWindow::createWidgets()
{
    // The model comes first because the layout manager, the panels and the tables take it in their
    // constructors. The plot gadgets reach it through setPlotDataModel() instead.
    m_model = new WorkspaceDataModel(this);
    setPlotDataModel(m_model);
    // These two signals keep the menu entries in step with the model, so code that opens or closes
    // something need not touch the actions itself.
    connect(m_model, SIGNAL(workspaceStatusChange(bool)), this, SLOT(updateOpenArchiveActions(bool)));
    connect(m_model, SIGNAL(archiveStatusChange(bool, int)), this,
            SLOT(updateCloseArchiveActions(bool, int)));

    m_layoutManager = new LayoutManager(m_model, this);
    connect(this, SIGNAL(reflapLoaded(bool)), m_layoutManager, SLOT(slotRefLapLoaded(bool)));
    // Whatever empties the reference slot (its close, the workspace closed
    // under it) leaves no reference loaded.
    connect(m_model, &WorkspaceDataModel::archiveStatusChange, this, [this](bool isOpen, int index) {
        if (index == 1 && !isOpen && !m_replacingReference)
            emit reflapLoaded(false);
    });
    connect(this, SIGNAL(settingsUpdated()), m_layoutManager, SLOT(updateUnits()));
    connect(this, &MainWindow::sigRefLapChanged, m_layoutManager, &LayoutManager::sigRefLapChanged);
    connect(m_layoutManager, &LayoutManager::enableWorkspaceExplorer, this,
            &MainWindow::onEnableWorkspaceExplorer);
    setCentralWidget(m_layoutManager);

    const Qt::DockWidgetAreas areas =
        Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea;
    // The flag tells the two panels apart: false for the session's lap, true for the reference
    // lap. Later code finds their docks by comparing these widget pointers.
    m_lapData = new MetadataViewer(m_model, false, this);
    auto* referenceLapData = new MetadataViewer(m_model, true, this);
    m_referenceLapData = referenceLapData;
    createDockWindow(m_lapData, tr("Lap Data"), areas, Qt::BottomDockWidgetArea);
    createDockWindow(m_referenceLapData, tr("Reference Lap Data"), areas, Qt::BottomDockWidgetArea);
    m_layoutManager->m_refLapPanel = referenceLapData;

    m_explorer = new WorkspaceExplorer(this);
    m_explorer->setModel(m_model);
    connect(m_explorer, &WorkspaceExplorer::itemDoubleClicked, m_layoutManager,
            &LayoutManager::channelListItemDoubleClicked);
    createDockWindow(m_explorer, tr("Telemetry Explorer"), areas, Qt::LeftDockWidgetArea);

    // Created under the layout manager, but createDockWindow() moves it into its dock, which owns
    // it from then on.
    m_timeTable = new TimeTable(m_model, m_layoutManager);
    m_layoutManager->setTimeTable(m_timeTable);
    QDockWidget* timeDock =
        createDockWindow(m_timeTable, tr("Track Viewer"), areas, Qt::BottomDockWidgetArea);
    auto* timeHeader = new TimeTableHeader(timeDock);
    // A custom title bar replaces the dock's own and with it the standard close button, so the
    // header's close signal is connected to the dock below.
    timeDock->setTitleBarWidget(timeHeader);
    m_timeTable->setCustomHeader(timeHeader);
    timeDock->setStyleSheet(QStringLiteral("QWidget{background:#121212;border-top: 0px;}"));
    connect(timeHeader, &TimeTableHeader::timesModeClicked, m_timeTable, &TimeTable::timesModeClickedSlot);
    connect(timeHeader, &TimeTableHeader::deltaModeClicked, m_timeTable, &TimeTable::deltaModeClickedSlot);
    connect(timeHeader, &TimeTableHeader::closeClicked, timeDock, &QDockWidget::close);
    m_lapViewer = new LapViewer(m_model, m_layoutManager);
    createDockWindow(m_lapViewer, tr("Lap Viewer"), areas, Qt::BottomDockWidgetArea);
    // The cast is sound because the member was given a MetadataViewer earlier in this function;
    // changing that panel's class means changing the cast too.
    auto* lapData = static_cast<MetadataViewer*>(m_lapData);
    // The signal is overloaded, so its full parameter list has to be spelled out to pick one
    // version. A change of the signal's signature must be repeated here.
    const auto tableLapChanged =
        qOverload<QString, QString, QString, QString, uint32_t, uint32_t, int, QString>(
            &TimeTable::lapChanged);
    // A lap picked in the list or the table filters the layouts and shows in
    // "Lap Data"; the manager's filter brings list, table and panel in line.
    connect(m_lapViewer, &LapViewer::lapChanged, m_layoutManager, &LayoutManager::setFilterRange);
    connect(m_layoutManager, &LayoutManager::lapChanged, m_lapViewer, &LapViewer::lapChangedSlot);
    connect(m_lapViewer, &LapViewer::lapChanged, lapData, &MetadataViewer::setCurrLap);
    connect(m_timeTable, tableLapChanged, m_layoutManager, &LayoutManager::setFilterRange);
    connect(m_layoutManager, &LayoutManager::lapChanged, m_timeTable, &TimeTable::lapChangedSlot);
    connect(m_layoutManager, &LayoutManager::dataSetModeChanged, lapData, &MetadataViewer::highlight);
    connect(m_layoutManager, &LayoutManager::dataSetModeChanged, referenceLapData,
            &MetadataViewer::highlight);
    connect(m_timeTable, tableLapChanged, lapData, &MetadataViewer::setCurrLap);
    connect(m_layoutManager, &LayoutManager::lapChanged, lapData, &MetadataViewer::setCurrLap);
    // The session panel starts from the playback bar's lap.
    lapData->setLapNumberSource([manager = m_layoutManager]() { return manager->getLap(); });

    // Has to exist before createActions(), which connects the help action straight to this object.
    m_helpView = new HelpView(this);
    m_helpView->setWindowTitle(tr("Orvane Telemetry User Manual"));
}

// Wraps a widget in a dock that can be closed, moved and floated, and adds it to the window. The
// dock takes over ownership of the widget; the caller gets the dock back for further styling.
QDockWidget* MainWindow::createDockWindow(QWidget* widget, const QString& title,
                                          Qt::DockWidgetAreas allowedAreas, Qt::DockWidgetArea area)
{
    auto* dock = new QDockWidget(title, this);
    if (dock->layout() != nullptr)
        dock->layout()->setContentsMargins(5, 5, 5, 5);
    // saveState() and restoreState() recognise docks by object name. It is set while no
    // translation is loaded yet, so it stays the source text in whatever language the window later
    // shows; retranslateUi() changes only the visible title.
    dock->setObjectName(title);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    dock->setAllowedAreas(allowedAreas);
    widget->setParent(dock);
    dock->setWidget(widget);
    addDockWidget(area, dock);
    return dock;
}

void MainWindow::onEnableWorkspaceExplorer(bool enable)
{
    m_explorer->setEnabled(enable);
}

// ---------------------------------------------------------------------------
// Actions, menus, tool bars

void MainWindow::createActions()
{
    // The enabled states of the workspace and archive actions start from what the model reports
    // now, and the status slots adjust the archive ones later. The texts are set again by
    // retranslateUi(), so a new action with a text needs an entry there as well.
    m_newWorkspaceAct = new QAction(QIcon(QStringLiteral(":new")), tr("&New Workspace..."), this);
    m_newWorkspaceAct->setStatusTip(tr("Create a new workspace"));
    connect(m_newWorkspaceAct, SIGNAL(triggered()), this, SLOT(createWorkspace()));

    m_openWorkspaceAct =
        new QAction(QIcon(QStringLiteral(":open_workspace")), tr("&Open Workspace..."), this);
    m_openWorkspaceAct->setStatusTip(tr("Open an existing workspace"));
    connect(m_openWorkspaceAct, SIGNAL(triggered()), this, SLOT(openWorkspace()));

    m_closeWorkspaceAct = new QAction(QIcon(QStringLiteral(":close_workspace")), tr("Close Workspace"), this);
    m_closeWorkspaceAct->setStatusTip(tr("Close an open workspace"));
    m_closeWorkspaceAct->setEnabled(m_model->isWorkspaceOpen());
    connect(m_closeWorkspaceAct, SIGNAL(triggered()), this, SLOT(closeWorkspace()));

    m_openArchiveAct =
        new QAction(QIcon(QStringLiteral(":open_archive")), tr("&Open Telemetry Archive..."), this);
    m_openArchiveAct->setShortcuts(QKeySequence::Open);
    m_openArchiveAct->setStatusTip(tr("Open an existing telemetry archive"));
    m_openArchiveAct->setEnabled(m_model->isWorkspaceOpen());
    connect(m_openArchiveAct, &QAction::triggered, this, &MainWindow::openArchive);

    m_closeArchivesAct =
        new QAction(QIcon(QStringLiteral(":close_archive")), tr("Close telemetry archive"), this);
    m_closeArchivesAct->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    m_closeArchivesAct->setStatusTip(tr("Close telemetry archive"));
    m_closeArchivesAct->setEnabled(m_model->isArchiveOpen());
    connect(m_closeArchivesAct, SIGNAL(triggered()), this, SLOT(closeArchives()));

    // The mapper turns a trigger without arguments into a call with the slot number: triggering
    // the action at index 1 ends in closeArchive(1).
    auto* mapper = new QSignalMapper(this);
    connect(mapper, SIGNAL(mapped(int)), this, SLOT(closeArchive(int)));
    for (int index = 0; index < 2; ++index) {
        m_closeSlotAct[index] = new QAction(this);
        mapper->setMapping(m_closeSlotAct[index], index);
        connect(m_closeSlotAct[index], SIGNAL(triggered()), mapper, SLOT(map()));
    }

    m_closeArchiveMenu = new QMenu(tr("Close archive"), this);
    m_closeArchiveMenu->setIcon(QIcon(QStringLiteral(":close_archive")));
    for (int index = 0; index < 2; ++index) {
        m_closeSlotAct[index]->setVisible(m_model->isArchiveOpen(index));
        m_closeArchiveMenu->addAction(m_closeSlotAct[index]);
    }
    m_closeArchiveMenu->addSeparator();
    m_closeArchiveMenu->addAction(m_closeArchivesAct);
    m_closeArchiveMenu->setEnabled(m_model->isArchiveOpen());

    m_closeArchiveButton = new QToolButton(this);
    m_closeArchiveButton->setIcon(QIcon(QStringLiteral(":close_archive")));
    m_closeArchiveButton->setPopupMode(QToolButton::InstantPopup);
    m_closeArchiveButton->setMenu(m_closeArchiveMenu);
    m_closeArchiveButton->setEnabled(m_model->isArchiveOpen());
    m_closeArchiveButton->hide();

    // A fixed pool of hidden actions is made once. updateRecentFileActions() then fills and shows
    // as many as there are stored paths, so menu entries are neither created nor deleted later.
    for (int i = 0; i < AppConstants::MAX_RECENT_FILES; ++i) {
        auto* archive = new QAction(this);
        archive->setVisible(false);
        connect(archive, SIGNAL(triggered()), this, SLOT(openRecentArchive()));
        m_recentArchiveActs.append(archive);
        auto* workspace = new QAction(this);
        workspace->setVisible(false);
        connect(workspace, SIGNAL(triggered()), this, SLOT(openRecentWorkspace()));
        m_recentWorkspaceActs.append(workspace);
    }

    m_clearRecentArchivesAct = new QAction(tr("Clear Menu"), this);
    connect(m_clearRecentArchivesAct, SIGNAL(triggered()), this, SLOT(clearRecentArchive()));
    m_clearRecentWorkspacesAct = new QAction(tr("Clear Menu"), this);
    connect(m_clearRecentWorkspacesAct, SIGNAL(triggered()), this, SLOT(clearRecentWorkspace()));

    m_exitAct = new QAction(tr("E&xit"), this);
    m_exitAct->setShortcuts(QKeySequence::Quit);
    m_exitAct->setStatusTip(tr("Exit from the application"));
    // Closing the windows instead of quitting outright sends this window a close event, and it is
    // closeEvent() that saves the window's geometry.
    connect(m_exitAct, SIGNAL(triggered()), qApp, SLOT(closeAllWindows()));

    m_openReferenceLapAct = new QAction(tr("Open reference lap"), this);
    m_openReferenceLapAct->setStatusTip(tr("Open a reference lap"));
    m_openReferenceLapAct->setEnabled(m_model->isArchiveOpen());
    connect(m_openReferenceLapAct, &QAction::triggered, this, &MainWindow::selectReferenceLap);

    m_settingsAct = new QAction(tr("Settings..."), this);
    m_settingsAct->setStatusTip(tr("Change settings"));
    connect(m_settingsAct, SIGNAL(triggered()), this, SLOT(changeSettings()));

    m_resetAct = new QAction(tr("Reset to default workspace"), this);
    m_resetAct->setStatusTip(tr("Remove all the workspaces"));
    connect(m_resetAct, SIGNAL(triggered()), this, SLOT(resetWorkspace()));

    // Has no parent and is not placed in a menu here, so the destructor must delete it.
    m_infoAct = new QAction(tr("show info dialog"), nullptr);
    connect(m_infoAct, SIGNAL(triggered()), this, SLOT(showInfoDialog()));

    m_startTrackEditorAct = new QAction(tr("Start Track Editor"), this);
    m_startTrackEditorAct->setStatusTip(tr("Start Track Editor"));
    m_trackEditor = new TrackEditorLauncher(this, m_startTrackEditorAct);
    // The layout manager's own track editor gadget, not the external program.
    connect(m_startTrackEditorAct, SIGNAL(triggered()), m_layoutManager, SLOT(startTrackEditor()));

    m_aboutAct = new QAction(tr("About..."), this);
    m_aboutAct->setStatusTip(tr("Show the application's About box"));
    connect(m_aboutAct, SIGNAL(triggered()), this, SLOT(about()));

    m_aboutQtAct = new QAction(tr("About Qt"), this);
    m_aboutQtAct->setStatusTip(tr("Show the Qt library's About box"));
    connect(m_aboutQtAct, SIGNAL(triggered()), qApp, SLOT(aboutQt()));

    m_helpAct = new QAction(QIcon(QStringLiteral(":help")), tr("Help"), this);
    m_helpAct->setShortcuts(QKeySequence::HelpContents);
    m_helpAct->setStatusTip(tr("Help"));
    // Slots run in the order they were connected: the window appears first and then the manual is
    // loaded, so each use of the action starts at the manual's first page again.
    connect(m_helpAct, SIGNAL(triggered()), m_helpView, SLOT(show()));
    connect(m_helpAct, SIGNAL(triggered()), this, SLOT(loadHelpView()));
}

void MainWindow::loadHelpView()
{
    m_helpView->loadHelpView();
}

// Calls the global function of the same name; without the leading colons the method would call
// itself without end.
void MainWindow::showInfoDialog()
{
    ::showInfoDialog();
}

void MainWindow::startTrackEditor()
{
    m_trackEditor->startTrackEditor();
}

void MainWindow::trackEditorClosed()
{
    m_trackEditor->trackEditorClosed();
}

// The test result has no influence: video widgets are enabled whether it passed or failed.
void MainWindow::onPhononBackEndTestResult(bool result)
{
    Q_UNUSED(result)
    m_layoutManager->setVideoWidgetGlobalEnable(true);
}

void MainWindow::createMenus()
{
    m_dataMenu = menuBar()->addMenu(tr("&Data"));
    m_dataMenu->addAction(m_openArchiveAct);
    m_dataMenu->addAction(m_closeArchivesAct);
    // Neighbouring separators are drawn as one by a menu with its default settings, so the doubled
    // calls here show a single line.
    m_dataMenu->addSeparator();
    m_dataMenu->addSeparator();
    m_dataMenu->addAction(m_openReferenceLapAct);
    m_dataMenu->addSeparator();
    m_dataMenu->addSeparator();
    m_recentArchivesMenu = m_dataMenu->addMenu(tr("&Recent telemetries"));
    m_dataMenu->addSeparator();
    m_dataMenu->addAction(m_exitAct);

    for (QAction* action : qAsConst(m_recentArchiveActs))
        m_recentArchivesMenu->addAction(action);
    m_recentArchivesMenu->addSeparator();
    m_recentArchivesMenu->addAction(m_clearRecentArchivesAct);
    m_recentArchivesMenu->setEnabled(false);

    m_recentWorkspacesMenu = new QMenu(tr("Recent Workspaces"), this);
    // The recent lists are read from the settings each time the menu is about to open, so code
    // that adds or clears an entry need not refresh the menu.
    connect(m_dataMenu, SIGNAL(aboutToShow()), this, SLOT(updateRecentFileActions()));

    menuBar()->addMenu(m_layoutManager->getCreatePlotMenu());
    m_layoutsMenu = menuBar()->addMenu(tr("&Layouts"));
    // The contents of this menu are rebuilt whenever it opens, which picks up docks and tool bars
    // made since the last time.
    connect(m_layoutsMenu, SIGNAL(aboutToShow()), this, SLOT(createWindowMenu()));

    m_settingsMenu = menuBar()->addMenu(tr("&Settings"));
    m_settingsMenu->addAction(m_settingsAct);
    m_settingsMenu->addAction(m_resetAct);
    m_settingsMenu->addAction(m_aboutAct);

    m_helpMenu = new QMenu(tr("&Help"), this);
    m_helpMenu->addSeparator();
}

void MainWindow::createToolBars()
{
    // The tool bar pointer doubles as the sign that the interface is complete: changeEvent() sets
    // texts only once it is non-null. Anything retranslateUi() touches must therefore be made
    // before this point.
    m_fileToolBar = new QToolBar(tr("File"), this);
    addToolBar(Qt::TopToolBarArea, m_fileToolBar);
    m_fileToolBar->setObjectName(QStringLiteral("FileToolBar"));
    m_fileToolBar->setMovable(false);
    m_fileToolBar->setIconSize(QSize(18, 18));
    m_fileToolBar->addAction(m_openArchiveAct);
    m_fileToolBar->addAction(m_closeArchivesAct);
    m_fileToolBar->setStyleSheet(QStringLiteral("QToolBar{ background:none; background-color:#c5cdcd;}"));

    QToolBar* plotBar = m_layoutManager->getCreatePlotToolBar();
    plotBar->setMovable(false);
    addToolBar(Qt::LeftToolBarArea, plotBar);
    for (QToolBar* bar : {m_layoutManager->getLapsToolBar(), m_layoutManager->getLayoutToolBar()}) {
        addToolBar(Qt::TopToolBarArea, bar);
        bar->setMovable(false);
    }
}

void MainWindow::updateOpenArchiveActions(bool isOpen)
{
    // Opening needs a workspace and an empty session slot. With a workspace open and slot 0 in use
    // the action stays off, even though slot 1 may be free.
    m_openArchiveAct->setEnabled(isOpen && !m_model->isArchiveOpen(0));
    m_recentArchivesMenu->setEnabled(isOpen);
}

void MainWindow::updateCloseArchiveActions(bool isOpen, int index)
{
    // Slot 1 holds the reference, whose coming and going does not change what can be done with the
    // session.
    if (index != 0)
        return;
    m_closeArchivesAct->setEnabled(isOpen);
    m_openReferenceLapAct->setEnabled(isOpen);
    // A session is closed before another opens.
    m_openArchiveAct->setEnabled(!isOpen && m_model->isWorkspaceOpen());
}

// Fills the prepared actions from the stored lists and hides the rest. With a limit of N and three
// stored paths, the first three are shown if N allows it, and the remaining ones stay hidden with
// whatever they held before.
void MainWindow::updateRecentFileActions()
{
    const AppSettings settings;
    const QStringList workspaces = settings.recentWorkspaces();
    const QStringList archives = settings.recentArchives();
    const int workspaceCount = qMin(int(AppConstants::MAX_RECENT_FILES), workspaces.size());
    const int archiveCount = qMin(int(AppConstants::MAX_RECENT_FILES), archives.size());
    for (int i = 0; i < AppConstants::MAX_RECENT_FILES; ++i) {
        QAction* workspace = m_recentWorkspaceActs.at(i);
        if (i < workspaceCount) {
            const QFileInfo info(workspaces.at(i));
            workspace->setText(info.fileName());
            workspace->setStatusTip(info.absoluteFilePath());
            // The text shows just a short name, so the full path travels in the action's data,
            // where openRecentWorkspace() reads it back.
            workspace->setData(workspaces.at(i));
            workspace->setVisible(true);
        } else {
            workspace->setVisible(false);
        }
        QAction* archive = m_recentArchiveActs.at(i);
        if (i < archiveCount) {
            const QFileInfo info(archives.at(i));
            // Drops the last suffix and then the first four characters of the name:
            // "abc_run.1.hdf5" becomes "run.1". A base name of four characters or fewer leaves an
            // empty text, though the status tip still shows the whole path.
            archive->setText(info.completeBaseName().mid(4));
            archive->setStatusTip(info.absoluteFilePath());
            archive->setData(archives.at(i));
            archive->setVisible(true);
            // An archive can be loaded only into an open workspace, so the entries are visible but
            // disabled without one.
            archive->setEnabled(m_model->isWorkspaceOpen());
        } else {
            archive->setVisible(false);
        }
    }
    m_recentWorkspacesMenu->setEnabled(!workspaces.isEmpty());
    m_recentArchivesMenu->setEnabled(!archives.isEmpty() && m_model->isWorkspaceOpen());
}

void MainWindow::createWindowMenu()
{
    // The toggle actions belong to their docks and tool bars, so clearing the menu takes them out
    // without deleting them and they can be added again below.
    m_layoutsMenu->clear();
    m_layoutsMenu->addMenu(m_layoutManager->getWindowManagementMenu());
    m_layoutsMenu->addSeparator();
    // Compares the titles the toggle actions carry, so a renamed or translated title is no longer
    // matched by these two names.
    const auto excluded = [](const QAction* action) {
        const QString text = action->iconText();
        return text == QLatin1String("Play toolbar") || text == QLatin1String("__Brumo2");
    };
    // The search is recursive: docks that sit deeper in the window, not just those added by
    // createDockWindow(), get an entry too. The same holds for the tool bars.
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        if (!excluded(dock->toggleViewAction()))
            m_layoutsMenu->addAction(dock->toggleViewAction());
    }
    m_layoutsMenu->addSeparator();
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (!excluded(bar->toggleViewAction()))
            m_layoutsMenu->addAction(bar->toggleViewAction());
    }
    m_layoutsMenu->addSeparator();
    // Adds the same action objects that the layout manager's menu holds, so a checked or disabled
    // state shows alike in both places.
    m_layoutsMenu->addActions(m_layoutManager->getGraphWidgetMenu()->actions());
}

void MainWindow::clearRecentArchive()
{
    AppSettings().clearRecentArchives();
}

void MainWindow::clearRecentWorkspace()
{
    AppSettings().clearRecentWorkspaces();
}

void MainWindow::about()
{
    QMessageBox box;
    // The text colours itself white, so the box needs a dark ground of its own to be readable.
    box.setStyleSheet(QStringLiteral("QMessageBox{background:#373f45;}QPushButton {background:#a3a9ad;}"));
    box.setInformativeText(
        tr("<b><font color=\"white\">Orvane Telemetry v3.0.7</font></b><br>"
           "<font color=\"white\">This program is provided AS IS with NO WARRANTY OF ANY KIND, INCLUDING THE "
           "WARRANTY OF DESIGN, MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE.<br>"
           "Copyright Orvane. All rights reserved.</font>"));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

// ---------------------------------------------------------------------------
// Texts

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A language change may arrive while the constructor still builds the
    // actions and menus (its processEvents calls); the texts are set once the
    // tool bar, the last of them, exists.
    if (event->type() == QEvent::LanguageChange && m_fileToolBar)
        retranslateUi();
}

// Sets the translatable texts again, both after setLanguage() and on a language change event. It
// uses the actions, menus, tool bar, help view and model without checking them, so it must not run
// before they have been made.
void MainWindow::retranslateUi()
{
    const auto set = [](QAction* action, const QString& text, const QString& tip) {
        action->setText(text);
        action->setStatusTip(tip);
    };
    set(m_newWorkspaceAct, tr("&New Workspace..."), tr("Create a new workspace"));
    set(m_openWorkspaceAct, tr("&Open Workspace..."), tr("Open an existing workspace"));
    set(m_closeWorkspaceAct, tr("Close Workspace"), tr("Close an open workspace"));
    set(m_openArchiveAct, tr("&Open Telemetry..."), tr("Open an existing telemetry archive"));
    set(m_closeArchivesAct, tr("Close telemetry archive"), tr("Close telemetry archive"));
    m_clearRecentArchivesAct->setText(tr("Clear Menu"));
    m_clearRecentWorkspacesAct->setText(tr("Clear Menu"));
    set(m_exitAct, tr("E&xit"), tr("Exit from the application"));
    set(m_settingsAct, tr("Settings..."), tr("Change settings"));
    set(m_aboutAct, tr("About..."), tr("Show the application's About box"));
    set(m_aboutQtAct, tr("About Qt"), tr("Show the Qt library's About box"));
    set(m_helpAct, tr("Show user manual..."),
        tr("Show the %1 user manual").arg(QStringLiteral("Orvane Telemetry")));
    set(m_resetAct, tr("Reset to default workspace"), tr("Remove all the workspaces"));
    set(m_infoAct, tr("info"), tr("show info"));
    set(m_startTrackEditorAct, tr("Start Track Editor"), tr("Start Track Editor"));
    m_dataMenu->setTitle(tr("&Data"));
    m_recentWorkspacesMenu->setTitle(tr("Recent Workspaces"));
    m_recentArchivesMenu->setTitle(tr("Recent Telemetries"));
    m_closeArchiveMenu->setTitle(tr("Close archive"));
    m_layoutsMenu->setTitle(tr("&Workspace"));
    m_settingsMenu->setTitle(tr("&Settings"));
    m_helpMenu->setTitle(tr("&Help"));
    set(m_openReferenceLapAct, tr("Open reference lap"), tr("Open a reference lap"));
    m_fileToolBar->setWindowTitle(tr("File"));

    // Docks are told apart by the widget they hold, because their titles change with the language.
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        const QWidget* widget = dock->widget();
        bool sized = true;
        if (widget == m_timeTable) {
            dock->setWindowTitle(tr("Time Table"));
            sized = false;
        } else if (widget == m_lapData) {
            dock->setWindowTitle(tr("Lap Data"));
        } else if (widget == m_referenceLapData) {
            dock->setWindowTitle(tr("Reference Lap Data"));
        } else if (widget == m_explorer) {
            dock->setWindowTitle(tr("Telemetry Explorer"));
        } else {
            // The lap list's dock among them keeps the title it was made with.
            sized = false;
        }
        if (sized) {
            // The two data panels and the explorer are held between 300 and 400 pixels wide; the
            // time table and the lap list may take whatever width the window gives them.
            dock->setMaximumWidth(400);
            dock->setMinimumWidth(300);
        }
    }
    m_helpView->setWindowTitle(tr("Orvane Telemetry User Manual"));
    // The mode chosen for the current vehicle decides between the two titles, so this reads
    // m_kwtrMode as it stands at the time of the call.
    setWindowTitle(m_kwtrMode ? tr("Orvane Telemetry - KWTR Mode") : tr("Orvane Telemetry"));
    m_model->setTooltipHeader(tr("Signals:"));
}

// ---------------------------------------------------------------------------
// Settings

void MainWindow::readSettings()
{
    AppSettings::makeUserFolder();
    const AppSettings settings;
    const AppSettings::Window window = settings.window();
    // Size and position go in before the window is maximised, so that leaving the maximised state
    // returns to them.
    resize(window.size);
    move(window.pos);
    // The version 0 must equal the one given to saveState() in writeSettings(); with a different
    // number Qt rejects the stored arrangement and leaves the docks as they are.
    restoreState(window.state, 0);
    if (window.isMaximized)
        showMaximized();

    // Only copies the stored values. loadDefaultSettings() opens the session and the reference
    // from these members once a workspace is loaded.
    const AppSettings::Session session = settings.session();
    m_session = session.session;
    m_sessionLap = session.sessionLap;
    m_referenceSession = session.referenceSession;
    m_referenceLapNumber = session.referenceLapNumber;
    m_referenceTimeBegin = session.referenceTimeBegin;
    m_referenceTimeEnd = session.referenceTimeEnd;
}

// Runs once at the end of start-up: language, then a workspace for the stored vehicle, then the
// last session with its lap and reference. An archive needs a workspace around it, so this order
// cannot be turned round.
void MainWindow::loadDefaultSettings()
{
    const AppSettings settings;
    const AppSettings::Folders used = settings.useFolders();
    setLanguage(settings.language());

    const QString workspace = used.wksDir + QLatin1Char('/') + QLatin1String(AppConstants::WORKSPACE_FILE);
    // The factory workspace is copied just when the user has none, so an existing one with its
    // saved layouts is not overwritten.
    if (!QFile::exists(workspace))
        QFile::copy(appFile(AppConstants::DEFAULT_WORKSPACE_FILE), workspace);

    qDebug() << "MainWindow::loadDefaultSettings - reading the carId from the settings file...";
    const QString code = settings.carModelStoringDefault();
    qDebug().noquote() << "MainWindow::loadDefaultSettings - carId: " + code;
    qDebug().noquote() << "MainWindow::loadDefaultSettings - loading the workspace for the carId: " + code;
    const CarId_t id = carIdFromModelCode(code);
    m_layoutManager->setCarId(id, false);
    // The vehicle's own workspace; when it is missing or fails (reported by
    // loadWorkspace), the normal one, which serves every vehicle as it does
    // for a session opened later. The mode follows the vehicle either way.
    m_kwtrMode = id == CARID_MODEL_5;
    const QString kwtrWorkspace =
        used.wksDir + QLatin1Char('/') + QLatin1String(AppConstants::KWTR_WORKSPACE_FILE);
    // The load runs only for the vehicle that has its own workspace. If that load fails, own is
    // false and the normal workspace is opened next; for other vehicles the KWTR file is not even
    // tried.
    const bool own = m_kwtrMode && loadWorkspace(kwtrWorkspace);
    const char* file = own ? AppConstants::KWTR_WORKSPACE_FILE : AppConstants::WORKSPACE_FILE;
    if (!own)
        loadWorkspace(workspace);
    setWindowTitle(tr("Orvane Telemetry"));
    qDebug() << "MainWindow::loadDefaultSettings - workspace:" << file << " loaded";
    setDistanceInMiles(settings.units().distance == AppSettings::miles());

    // Both tests are needed: the marker means that no session was stored, and a stored file may
    // have been moved or deleted since. In either case the window starts without a session and the
    // reference is not restored.
    if (m_session != QLatin1String(AppConstants::INVALID_SESSION) && QFile::exists(m_session)) {
        loadArchive(m_session);
        // The lap is set after the session is open and before the reference is added, since it
        // refers to the session's own laps.
        m_layoutManager->setLap(m_sessionLap);
        restoreReference();
    }

    // Connected this late so that lap changes caused by loading and restoring above do not write
    // to the stored session lap.
    connect(m_layoutManager, &LayoutManager::lapChanged, this, &MainWindow::onLapChanged);
    // Until here loadArchive() skipped the vehicle check, because the workspace had already been
    // chosen from the stored vehicle. From now on a session put into slot 0 is checked.
    m_startingUp = false;
    m_layoutManager->UpdateTimeOnVideoWidgets();
}

// Tells the three places that show the reference lap. For lap 5 the panel gets 5, while the time
// table and the signal get index 4; time and start go to each of them unchanged.
void MainWindow::showReferenceLap(int lap, int lapTimeMs, int lapStartMs)
{
    // The panel names the lap; the table and the gadgets take its index.
    static_cast<MetadataViewer*>(m_referenceLapData)->SetRefLapNumber(lap, lapTimeMs, lapStartMs);
    m_timeTable->SetRefLapNumber(lap - 1, lapTimeMs, lapStartMs);
    emit sigRefLapChanged(lap - 1, lapTimeMs, lapStartMs);
}

// Repeats at start-up what selectReferenceLap() did earlier, from stored numbers instead of a
// dialog. Lap 5 from 300000 to 392500 is shown with a lap time of 92500 and filtered from
// LAP_TRIGGER 4 to LAP_TRIGGER 5.
void MainWindow::restoreReference()
{
    if (m_referenceSession == QLatin1String(AppConstants::INVALID_SESSION))
        return;
    const int lap = m_referenceLapNumber;
    const int begin = m_referenceTimeBegin;
    const int end = m_referenceTimeEnd;
    // Stored keys are outside input: keys that name no lap are not restored.
    if (lap < 1 || begin < 0 || end <= begin) {
        qDebug() << "MainWindow::restoreReference - stored reference lap is not a lap";
        return;
    }
    showReferenceLap(lap, end - begin, begin);
    // The reference belongs in slot 1 beside the session in slot 0, never in
    // slot 0 when the session failed to open.
    if (!m_model->isArchiveOpen(0))
        return;
    // A slot in use would make the load fail, so it is emptied first; if it cannot be closed, the
    // archive there stays and nothing is loaded.
    if (m_model->isArchiveOpen(1) && !closeForAnotherReference())
        return;
    if (loadArchive(m_referenceSession, 1))
        m_layoutManager->setFilterRange(QStringLiteral("LAP_TRIGGER"), QString::number(lap - 1),
                                        QStringLiteral("LAP_TRIGGER"), QString::number(lap), uint32_t(begin),
                                        uint32_t(end), 1, QStringLiteral("/::SECTION_DATA::Orvane"));
}

// Stores geometry and dock arrangement in the form readSettings() expects. It is called from the
// close event, while the docks still exist.
void MainWindow::writeSettings()
{
    AppSettings::Window window;
    window.pos = pos();
    window.size = size();
    window.state = saveState(0);
    window.isMaximized = isMaximized();
    AppSettings().setWindow(window);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    writeSettings();
    event->accept();
}

void MainWindow::setLanguage(const QString& language)
{
    // The applied language may differ from the one asked for. It is the applied one that is kept,
    // stored and compared in changeSettings(), so a value that is not supported does not linger in
    // the settings.
    const QString applied = AppSettings::supportedLanguage(language);
    // Translations are compiled into the resources, never read from the
    // working directory. A missing one leaves the interface in its source texts.
    const QString qm = applied == QLatin1String("Italiano") ? QStringLiteral(":/translations/gmlx_it.qm")
                                                            : QStringLiteral(":/translations/gmlx_en.qm");
    if (QFile::exists(qm))
        m_translators[0]->load(qm);
    m_language = applied;
    AppSettings().setLanguage(applied);
    retranslateUi();
}

void MainWindow::setDistanceInMiles(bool isDistanceInMiles)
{
    setPlotDistanceInMiles(isDistanceInMiles);
}

void MainWindow::changeSettings()
{
    const AppSettings settings;
    SettingsDialog dialog(nullptr);
    dialog.setLanguages({QStringLiteral("English"), QStringLiteral("Italiano")});
    dialog.setActualLanguage(m_language);
    // The units are read before the dialog runs and serve as the baseline. Afterwards a difference
    // in just one of the three is enough to refresh the plots and layouts.
    const QString distance = dialog.getDistanceUnit();
    const QString temperature = dialog.getTemperatureUnit();
    const QString pressure = dialog.getPressionUnit();
    if (dialog.exec() == QDialog::Accepted) {
        settings.useStoredFolders();
        // Reloading a translation rewrites the texts of the whole window, so it is done only for a
        // real change.
        if (dialog.getLanguage() != m_language)
            setLanguage(dialog.getLanguage());
        if (dialog.getDistanceUnit() != distance || dialog.getTemperatureUnit() != temperature ||
            dialog.getPressionUnit() != pressure) {
            setDistanceInMiles(dialog.getDistanceUnit() == AppSettings::miles());
            m_model->updateMeasureUnit(nullptr);
            m_layoutManager->updateUnits();
        }
    }
    // Sent after a cancelled dialog too; the layout manager answers it by updating its units,
    // which then have not changed.
    emit settingsUpdated();
}

// ---------------------------------------------------------------------------
// Workspaces

bool MainWindow::loadWorkspace(const QString& path)
{
    // The car-status and performance-index gadgets go with the normal
    // workspace only.
    const bool normal = !path.contains(QLatin1String(AppConstants::KWTR_WORKSPACE_FILE));
    m_layoutManager->updateCarStatusWidgetEnableStatus(normal);
    m_layoutManager->updateVpiWidgetEnableStatus(normal);
    // Override cursors form a stack, so each set needs its restore. It is restored before the
    // error box opens, which would otherwise show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = m_model->openWorkspace(path);
    QApplication::restoreOverrideCursor();

    QString message;
    // The model's result codes decide the message: 0 is success, 3 a file that was not found, 4 a
    // previous workspace that would not close. In that last case the message names the open
    // workspace and not the requested one. Other values give the general text.
    switch (result) {
    case 0:
        addWorkspaceToRecentList(path);
        return true;
    case 3:
        message = tr("Workspace %1 not found").arg(path);
        break;
    case 4:
        message = tr("Unable to close workspace %1").arg(m_model->getWorkspaceName());
        break;
    default:
        message = tr("Unable to open workspace %1").arg(path);
        break;
    }
    errorMessage(tr("Error while opening workspace..."), message, true);
    return false;
}

void MainWindow::switchWorkspace(bool kwtr, const QString& code)
{
    // Comes first because the load below blocks the event loop and the notice could not be painted
    // afterwards.
    showChangeWorkspaceNotification();
    // The channel paths of the two workspaces differ.
    m_layoutManager->removeAllCurves();
    const char* file = kwtr ? AppConstants::KWTR_WORKSPACE_FILE : AppConstants::WORKSPACE_FILE;
    qDebug().noquote() << "MainWindow::checkWorkspace - loading the workspace for the carId: " + code;
    // The layout manager learns of the vehicle before the workspace is loaded, as it does at
    // start-up.
    m_layoutManager->setCarId(carIdFromModelCode(code), false);
    loadWorkspace(workspaceFile(file));
    // The mode follows the vehicle, also when its workspace failed to load
    // (it said so): the next session of the same vehicle switches nothing.
    m_kwtrMode = kwtr;
    setWindowTitle(tr("Orvane Telemetry"));
    qDebug() << "MainWindow::checkWorkspace - workspace:" << file << " loaded";
}

void MainWindow::checkWorkspace(QString path)
{
    qDebug() << "MainWindow::checkWorkspace - Checking the workspace...";
    // Opens the archive in slot 0 just long enough to read its vehicle and closes it again, so
    // slot 0 must be empty on entry; loadArchive() sees to that. If this fails, the workspace
    // stays and the real open that follows reports the error to the user.
    if (m_model->openArchive(path, CURRENT_DERIVED_DIR, 0, false) != 0) {
        qDebug() << "MainWindow::checkWorkspace - Error while opening the archive";
        return;
    }
    const QString code = m_model->getCarModel(0);
    // The archive has to be closed before a switch, because changing the workspace under an open
    // archive would close it too, and the slot is needed again for the real load.
    if (!m_model->closeArchive(0, false)) {
        qDebug() << "MainWindow::checkWorkspace - Error while closing the archive";
        return;
    }
    const CarId_t id = carIdFromModelCode(code);
    if (needsOtherWorkspace(id))
        switchWorkspace(id == CARID_MODEL_5, code);
    else
        qDebug() << "MainWindow::checkWorkspace - Workspace already set";
}

bool MainWindow::needsOtherWorkspace(CarId_t id) const
{
    // True when the vehicle and the current mode disagree. CARID_MODEL_5 in normal mode gives
    // true, CARID_MODEL_5 in KWTR mode false, another vehicle in KWTR mode true, and another
    // vehicle in normal mode false.
    return (id == CARID_MODEL_5) != m_kwtrMode;
}

// Prepares the question shared by two callers without showing it, so each can add buttons or an
// escape button. The buttons belong to the box; the returned one stands for "Yes", and "No" comes
// back through the pointer, which must not be null.
QPushButton* MainWindow::askToLeaveWorkspace(QMessageBox* box, QPushButton** no) const
{
    box->setText(tr("Workspace %1 is already open, all unsaved data will be lost.\nDo you want to continue ?")
                     .arg(m_model->getWorkspaceName()));
    box->setWindowTitle(tr("Open workspace ..."));
    QPushButton* yes = box->addButton(tr("Yes"), QMessageBox::ActionRole);
    *no = box->addButton(tr("No"), QMessageBox::ActionRole);
    return yes;
}

// Asks only when something could be lost: a workspace is open, its arrangement is not saved and
// the archive's vehicle needs the other workspace. The answer true lets the caller go on. The
// archive is read outside the model, so the open session and its slots are untouched.
bool MainWindow::mayLeaveWorkspaceFor(const QString& path)
{
    if (!m_model->isWorkspaceOpen() || m_layoutManager->isArrangementSaved())
        return true;
    // The vehicle is read as the check before the open reads it; an archive
    // that does not open switches nothing.
    fwkArchiveImpl archive;
    if (!SessionInfo::openForReading(archive, path))
        return true;
    const QString code = SessionInfo::metadataText(archive, "carModel");
    archive.close();
    if (!needsOtherWorkspace(carIdFromModelCode(code)))
        return true;
    QMessageBox ask;
    QPushButton* no = nullptr;
    QPushButton* yes = askToLeaveWorkspace(&ask, &no);
    QPushButton* save = ask.addButton(tr("Save"), QMessageBox::ActionRole);
    // Closing the box keeps everything as it was.
    ask.setEscapeButton(no);
    ask.exec();
    // Choosing "Save" permits the switch only if saving succeeds; after a failed or abandoned save
    // the workspace stays open.
    if (ask.clickedButton() == save)
        return m_layoutManager->saveArrangement();
    return ask.clickedButton() == yes;
}

void MainWindow::showChangeWorkspaceNotification()
{
    // Centres the notice on the window in screen coordinates. With the window's centre at 800, 450
    // and a notice of 190 x 80, its top left corner goes to 705, 410.
    const QPoint centre = mapToGlobal(rect().center());
    m_notification->move(centre.x() - m_notification->width() / 2, centre.y() - m_notification->height() / 2);
    m_notification->show();
    m_notificationTimer->start();
    // Lets the notice appear before the caller starts its blocking load. The timer can hide it
    // only when events are handled again, so it may stay longer than its interval.
    QCoreApplication::processEvents();
}

void MainWindow::resetWorkspace()
{
    CustomMessageBoxYesNo ask;
    if (ask.warning(tr("Reset workspace"),
                    tr("This will permanentely remove all the widgets and workspaces.\nAre you sure?")) !=
        QMessageBox::Yes)
        return;

    // The vehicle known to the layout manager decides which factory file is used, so the vehicle's
    // own workspace is replaced by its own default.
    const bool kwtr = m_layoutManager->getCarId() == CARID_MODEL_5;
    const QString factory =
        appFile(kwtr ? AppConstants::DEFAULT_KWTR_WORKSPACE_FILE : AppConstants::DEFAULT_WORKSPACE_FILE);
    // Without an open workspace (one that could not be read at start-up),
    // the stored vehicle's own workspace is the one replaced.
    const bool wasOpen = m_model->isWorkspaceOpen();
    const QString target =
        wasOpen ? m_model->getWorkspaceName()
                : workspaceFile(kwtr ? AppConstants::KWTR_WORKSPACE_FILE : AppConstants::WORKSPACE_FILE);
    // The workspace is replaced only by a complete copy of the factory file:
    // a missing or unreadable one leaves the workspace as it was.
    QFile source(factory);
    // The factory file is opened before anything is closed, so a missing one ends here with the
    // workspace still open and unchanged.
    if (!source.open(QIODevice::ReadOnly)) {
        errorMessage(tr("Reset workspace"), tr("Default workspace %1 not found").arg(factory), true);
        return;
    }
    // The target's name was taken above because the model is asked for it while the workspace is
    // still open; the file is closed before it is replaced.
    if (wasOpen)
        closeWorkspace();
    m_layoutManager->setVideoWidgetStatus(false);
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit(), so
    // an interrupted copy does not leave a half-written workspace behind.
    QSaveFile copy(target);
    bool copied = copy.open(QIODevice::WriteOnly);
    while (copied && !source.atEnd()) {
        // Copies at most 1048576 bytes at a time. An empty chunk before the end of the source
        // means a read error, and a short write means a failed one; either ends the loop with
        // copied false.
        const QByteArray chunk = source.read(1 << 20);
        copied = !chunk.isEmpty() && copy.write(chunk) == chunk.size();
    }
    // A failed copy leaves the old workspace in place: the user is told, and
    // it is loaded again like a reset one.
    if (!copied || !copy.commit()) {
        copy.cancelWriting();
        errorMessage(tr("Reset workspace"), tr("Unable to reset workspace %1").arg(target), true);
    }
    // Runs after a failed copy as well as a good one, because the workspace was closed for the
    // replacement and has to be opened again.
    loadWorkspace(target);
    m_layoutManager->updateVideoWidgetEnableStatus(false, true);
    // No archive is open any more: no layout keeps a lap.
    m_layoutManager->resetFilterRange();
    qDebug() << "MainWindow::resetWorkspace - reset completed";
}

// Asks for a workspace name and then for an archive to build it from. Cancelling either file
// dialog stops before a file is made, though the first folder chosen is already remembered for
// next time.
void MainWindow::createWorkspace()
{
    if (m_model->isWorkspaceOpen()) {
        QMessageBox ask;
        QPushButton* no = nullptr;
        QPushButton* yes = askToLeaveWorkspace(&ask, &no);
        ask.exec();
        // The open workspace is given up only on an explicit "Yes".
        if (ask.clickedButton() != yes)
            return;
    }
    const QString workspace = QFileDialog::getSaveFileName(this, tr("Choose workspace name"),
                                                           CURRENT_WORKSPACE_DIR, tr("Workspace (*.wks)"));
    if (workspace.isEmpty())
        return;
    CURRENT_WORKSPACE_DIR = QFileInfo(workspace).absolutePath();
    const QString archive = QFileDialog::getOpenFileName(this, tr("Choose File to Open"), CURRENT_DATA_DIR,
                                                         tr("hdf5 archive (*.hdf5)"));
    if (archive.isEmpty())
        return;
    CURRENT_DATA_DIR = QFileInfo(archive).absolutePath();
    // The steps depend on each other and stop at the first failure: the file is built, opened as
    // the workspace, and only then is the archive loaded into it. The success message appears
    // after all three.
    if (buildWorkspace(workspace, archive) && loadWorkspace(workspace) && loadArchive(archive))
        statusBar()->showMessage(tr("Created workspace %1").arg(workspace), kStatusTimeoutMs);
}

bool MainWindow::buildWorkspace(const QString& workspacePath, const QString& archivePath)
{
    // The model builds the file by its UTF-8 path and leaves it closed; the
    // current layouts are saved into it straight through the workspace
    // manager, bypassing the model.
    if (!m_model->buildWorkspace(workspacePath, archivePath)) {
        errorMessage(tr("Error while creating workspace..."),
                     tr("Error while creating workspace %1").arg(workspacePath), true);
        return false;
    }
    // The manager is the one the model uses, so it must be closed again before returning;
    // loadWorkspace() opens the same file through the model next.
    fwkWorkspaceManagerImpl* workspace = m_model->getWksRef();
    bool result = false;
    if (workspace->open(FwkText::toFwkFile(workspacePath).constData()) != fwkOK) {
        qDebug() << "MainWindow::buildWorkspace() - Unable to open workspace in order to save to give right "
                    "values "
                    "to unitialized properties of the layout";
    } else {
        QStringList errors;
        // Reports success through the pointer. If the open above failed instead, result keeps its
        // initial false and the error below is shown.
        m_layoutManager->autoSaveLayout(&result, &errors, true);
    }
    // Closes the manager whether or not the layouts were saved. A workspace that will not close
    // counts as a failed build, since the following open depends on it.
    if (workspace->isOpen() && workspace->close() != fwkOK) {
        qDebug() << "WorkspaceDataModel::buildWorkspace() - Unable to close workspace";
        result = false;
    }
    if (!result) {
        errorMessage(tr("Error while creating workspace..."),
                     tr("Error while saving workspace %1").arg(workspacePath), true);
        return false;
    }
    statusBar()->showMessage(tr("Workspace %1 created from archive %2").arg(workspacePath, archivePath),
                             kStatusTimeoutMs);
    return true;
}

void MainWindow::openWorkspace()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose File to Open"), CURRENT_WORKSPACE_DIR,
                                                      tr("qZD workspace (*.wks)"));
    if (!path.isEmpty() && loadWorkspace(path))
        CURRENT_WORKSPACE_DIR = QFileInfo(path).absolutePath();
}

void MainWindow::closeWorkspace()
{
    // Read before closing, because the message needs the name after the workspace is gone.
    const QString name = m_model->getWorkspaceName();
    QString message = tr("Workspace %1 closed").arg(name);
    if (!m_model->closeWorkspace()) {
        message = tr("Unable to close workspace %1").arg(name);
        errorMessage(tr("Error while closing workspace..."), message, true);
    }
    statusBar()->showMessage(message, kStatusTimeoutMs);
}

void MainWindow::openRecentWorkspace()
{
    // The path lies in the action that was clicked, which sender() gives only while a signal is
    // being delivered; a direct call finds no action and does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr)
        return;
    const QString path = action->data().toString();
    CURRENT_WORKSPACE_DIR = QFileInfo(path).absolutePath();
    if (loadWorkspace(path))
        addWorkspaceToRecentList(path);
}

void MainWindow::addWorkspaceToRecentList(const QString& path)
{
    AppSettings().addRecentWorkspace(path);
}

// ---------------------------------------------------------------------------
// Archives

bool MainWindow::loadArchive(const QString& path)
{
    // Takes the first free slot. With slot 0 in use and slot 1 empty the archive goes to 1; with
    // both in use the loop ends at 2, which the other overload turns into the message that the
    // maximum is reached.
    int slot = 0;
    while (slot < 2 && m_model->isArchiveOpen(slot))
        ++slot;
    return loadArchive(path, slot);
}

// Opens an archive in a given slot and updates everything that depends on its vehicle. The slot
// must be empty: one in use is refused in the same way as a number past the last slot. A failure
// is shown to the user here, so callers need only the result.
bool MainWindow::loadArchive(const QString& path, int slot)
{
    QString message;
    bool result = false;
    if (slot < 2 && !m_model->isArchiveOpen(slot)) {
        // Must come before the open because it borrows slot 0 and may replace the workspace. A
        // reference in slot 1 is not checked, so it does not change the workspace under the
        // session.
        if (slot == 0 && !m_startingUp)
            checkWorkspace(path);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The time table rebuilds during the open and reads the flag then.
        if (slot == 1)
            m_layoutManager->m_refLapLoaded = true;
        // The result uses the same convention as the workspace open: 0 is success and 3 a missing
        // file.
        const int opened = m_model->openArchive(path, CURRENT_DERIVED_DIR, slot, true);
        QApplication::restoreOverrideCursor();
        // A reference that failed leaves the slot empty, also when it
        // replaced one: the manager and the gadgets hear so.
        if (slot == 1 && opened != 0)
            emit reflapLoaded(false);
        if (opened == 0) {
            if (slot == 1)
                emit reflapLoaded(true);
            message = tr("Telemetry archive %1 loaded").arg(path);
            addArchiveToRecentList(path);
            // Read from the slot just filled, so a reference reports its own vehicle, which may
            // differ from the session's.
            const QString code = m_model->getCarModel(slot);
            // Only the session's vehicle is stored: the next start picks its
            // workspace by it, never by a reference's.
            if (slot == 0)
                AppSettings().setCarModel(code);
            const CarId_t id = carIdFromModelCode(code);
            if (slot == 0) {
                // Only the session decides the vehicle of the layouts and the explorer. The
                // plotted graphs below are told the vehicle for either slot, together with the
                // slot number.
                m_layoutManager->setCarId(id, true);
                m_explorer->setCarId(id);
            }
            m_layoutManager->updateCarIdOnPlottedGraphs(id, slot);
            m_layoutManager->removeCarSpecificCurves();
            result = true;
        } else {
            message = opened == 3 ? tr("Telemetry archive %1 not found").arg(path)
                                  : tr("Unable to open telemetry archive %1").arg(path);
            errorMessage(tr("Error while opening telemetry archive..."), message, true);
        }
    } else {
        message = tr("Maximum number of telemetry archive reached");
        errorMessage(tr("Error while opening telemetry archive..."), message, true);
    }
    statusBar()->showMessage(message, kStatusTimeoutMs);
    return result;
}

// Blocks until the box is dismissed. The flag decides whether the text also goes to the status
// bar, where it stays after the box has gone.
void MainWindow::errorMessage(const QString& title, const QString& text, bool flag)
{
    QMessageBox::critical(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    qDebug() << text;
    if (flag)
        statusBar()->showMessage(text, kStatusTimeoutMs);
}

void MainWindow::addArchiveToRecentList(const QString& path)
{
    AppSettings().addRecentArchive(path);
}

void MainWindow::closeArchives()
{
    // Closing also forgets the stored session and reference, so a caller that wants the next start
    // to reopen a file has to store it after this call, as openArchive() does.
    closeArchive(0);
    closeArchive(1);
    emit reflapLoaded(false);
}

void MainWindow::closeArchive(int index)
{
    if (m_layoutManager->getIsYaxisAutofitEnabled())
        m_layoutManager->onFitYaxisPressed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The name is taken before the archive closes, for the message shown if closing fails.
    const QString name = m_model->getArchiveName(index);
    const bool closed = m_model->closeArchive(index, true);
    QApplication::restoreOverrideCursor();
    if (!closed) {
        const QString message = tr("Unable to close telemetry archive %1").arg(name);
        CustomMessageBox box;
        box.critical(tr("Error while closing telemetry archive..."), message);
        qDebug() << message;
    }
    emit reflapLoaded(false);
    // Slot 0 is the session and slot 1 the reference, each with its own stored entry, so closing
    // one leaves the other's entry alone.
    if (index == 0)
        AppSettings().clearSession();
    else
        AppSettings().clearReference();
}

void MainWindow::openArchive()
{
    OpenArchiveDialog dialog(CURRENT_DATA_DIR, this);
    if (dialog.exec() != QDialog::Accepted || dialog.getPathFileSelected().isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, even if the user then decides to keep
    // the current workspace.
    CURRENT_DATA_DIR = dialog.getTrackPathSelected();
    const QString path = dialog.getPathFileSelected();
    // Asked before anything is closed, so an answer of "No" leaves the present session, reference
    // and workspace as they are.
    if (!mayLeaveWorkspaceFor(path))
        return;
    closeArchives();
    // Stored whatever the load gives: the next start tries it again.
    loadArchive(path);
    AppSettings().setSession(path);
}

void MainWindow::openRecentArchive()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr)
        return;
    const QString path = action->data().toString();
    // Remembered before the questions, because the archives are closed only at the end, once both
    // questions have been passed.
    const bool open = m_model->isArchiveOpen();
    if (open) {
        QMessageBox ask;
        ask.setText(
            tr("Telemetry %1 is already open, all unsaved data will be lost.\nDo you want to continue ?")
                .arg(m_model->getArchiveName(0)));
        ask.setWindowTitle(tr("Open Telemetry ..."));
        QPushButton* yes = ask.addButton(tr("Yes"), QMessageBox::ActionRole);
        ask.addButton(tr("No"), QMessageBox::ActionRole);
        ask.exec();
        // The open session is given up only on an explicit "Yes".
        if (ask.clickedButton() != yes)
            return;
    }
    // A second question, separate from the one about the open session: it appears only if the new
    // archive's vehicle would force another workspace.
    if (!mayLeaveWorkspaceFor(path))
        return;
    if (open)
        closeArchives();
    loadArchive(path);
}

// Empties slot 1 for a new reference. While the flag is set, the handler made in createWidgets()
// does not announce that the reference is gone, so the layouts do not drop out of reference mode
// between the two archives. The flag must be reset before returning, also when closing fails.
bool MainWindow::closeForAnotherReference()
{
    // The load that follows tells whether a reference is loaded.
    m_replacingReference = true;
    const bool closed = m_model->closeArchive(1, true);
    m_replacingReference = false;
    return closed;
}

void MainWindow::selectReferenceLap()
{
    ReferenceLapSelector selector(m_model->getArchiveName(0), m_model->getDriver(0), this);
    if (selector.exec() != QDialog::Accepted)
        return;
    // The selector has already checked the lap on acceptance, so its times are used as they are.
    // The lap time is their difference: 300000 to 392500 gives 92500.
    const QString archive = selector.getSelectedArchive();
    const uint32_t begin = selector.getTimeBegin();
    const uint32_t end = selector.getTimeEnd();
    const int lap = selector.getSelectedLap();
    showReferenceLap(lap, int(end - begin), int(begin));

    // Stays true when slot 1 is empty. If a reference there cannot be closed, it turns false and
    // the load is skipped, because the slot would be refused anyway.
    bool free = true;
    if (m_model->isArchiveOpen(1)) {
        m_layoutManager->onDataSetLapPressed();
        free = closeForAnotherReference();
    }
    // The reference always goes to slot 1, so it never takes the session's
    // slot.
    const bool loaded = free && loadArchive(archive, 1);
    if (loaded) {
        // Limits slot 1 to the chosen lap. Lap k lies between trigger k - 1 and trigger k, so lap
        // 5 is filtered from LAP_TRIGGER 4 to LAP_TRIGGER 5.
        m_layoutManager->setFilterRange(QStringLiteral("LAP_TRIGGER"), QString::number(lap - 1),
                                        QStringLiteral("LAP_TRIGGER"), QString::number(lap), begin, end, 1,
                                        QStringLiteral("/::SECTION_DATA::Orvane"));
        emit reflapLoaded(true);
    }
    // Written also when the load failed: the next start tries again.
    AppSettings().setReference(archive, lap, begin, end);
    // Only a loaded reference is announced: a failed one left slot 1 empty.
    if (loaded) {
        m_layoutManager->m_refLapLoaded = true;
        emit reflapLoaded(true);
    }
    m_layoutManager->onDataSetReferencePressed();
    m_layoutManager->onDataSetLapPressed();
}

// Remembers the lap of the session for the next start. Changes in slot 1 and changes without a
// group are ignored, so neither choosing a reference lap nor a filter that names no group
// overwrites the stored value.
void MainWindow::onLapChanged(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                              QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                              QString group)
{
    Q_UNUSED(eventNameBegin)
    Q_UNUSED(eventNameEnd)
    Q_UNUSED(eventDataEnd)
    Q_UNUSED(timeBegin)
    Q_UNUSED(timeEnd)
    if (group.isEmpty() || archiveIndex != 0)
        return;
    // The lap is kept as the number of its starting trigger, which loadDefaultSettings() hands to
    // setLap(). A start of "4" is stored as 4; a text that is not a number is stored as 0.
    AppSettings().setSessionLap(eventDataBegin.toInt());
}
