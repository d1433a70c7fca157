#include "View/Layouts/LayoutManager.h"

#include "View/Playback/PlaybackControl.h"
#include "View/Playback/PlaybackTimer.h"

#include "Model/ExplorerDragData.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "View/DebugMessages/KWTR_MessageManager.h"
#include "View/DebugMessages/KWTR_SignalSelectionDialog.h"
#include "View/DebugMessages/MessageSignalCurves.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Dialogs/NameDialog.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/GraphicSubWindow.h"
#include "View/Gadget/VideoGadget.h"
#include "View/Layouts/GraphicAreaPreview.h"
#include "View/Layouts/LayoutNames.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "fwkArchiveImpl.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalMapper>
#include <QToolBar>
#include <QtMath>
#include <algorithm>

namespace {

const char* const kToolBarStyle = "QToolBar{ background:none; background-color:#c5cdcd;}";

// Order in which the data-set buttons switch the gadget kinds.
const char* const kLapSourceOrder[] = {"Plot1D",    "GWidget",     "ColorTrackWidget",
                                       "MapWidget", "ScatterPlot", "DiffTimePlot"};
const char* const kRefSourceOrder[] = {"Plot1D",  "ColorTrackWidget", "MapWidget",
                                       "GWidget", "ScatterPlot",      "DiffTimePlot"};

// Gadget kinds that show values in the user's measurement units.
const char* const kUnitKinds[] = {"Widget_SpeedGearOrvane", "Widget_Car_Status", "VideoWidgetOverlay",
                                  "QwtPlotExt"};

// Gadget kinds whose window title carries the lap suffix after a language
// change.
const char* const kLapSuffixKinds[] = {
    "Widget_Car_Status", "GWidget",      "Widget_Trimdial", "Widget_rpmOrvane", "Widget_SpeedGearOrvane",
    "Widget_VPI",        "DiffTimePlot", "ScatterPlot",     "VideoWidget"};

// Calls a slot taking one int on `object` when its class has it.
void invokeIntSlot(QObject* object, const char* name, int value)
{
    const QByteArray signature = QByteArray(name) + "(int)";
    if (object->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(object, name, Qt::DirectConnection, Q_ARG(int, value));
}

void invokeSlot(QObject* object, const char* name)
{
    const QByteArray signature = QByteArray(name) + "()";
    if (object->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(object, name, Qt::DirectConnection);
}

// The lap filter an area holds for one slot.
LapFilter areaFilter(const GraphicArea* area, int slot)
{
    LapFilter f;
    area->getFilterParam(&f.eventNameBegin, &f.eventDataBegin, &f.eventNameEnd, &f.eventDataEnd, &f.timeBegin,
                         &f.timeEnd, slot, &f.groupPath);
    return f;
}

QObject* asObject(AbstractGadget* gadget)
{
    return dynamic_cast<QObject*>(gadget);
}

// Calls a slot of the first time plot made; nothing without one.
void invokeOnFirstPlot(const LayoutManager& manager, const char* name)
{
    const QList<AbstractGadget*> plots = manager.gadgetsOfKind(QStringLiteral("Plot1D"));
    if (!plots.isEmpty())
        invokeSlot(asObject(plots.first()), name);
}

// Calls a slot of every plot whose y axis the "Fit y-axis" toggle drives.
void invokeOnFittedPlots(const LayoutManager& manager, const char* name)
{
    for (const char* kind : {"Plot1D", "DiffTimePlot"})
        for (AbstractGadget* gadget : manager.gadgetsOfKind(QLatin1String(kind)))
            invokeSlot(asObject(gadget), name);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

LayoutManager::LayoutManager(WorkspaceDataModel* model, QWidget* parent)
    : QStackedWidget(parent), m_model(model)
{
    createPlaybackControl();
    m_propertyNames << QStringLiteral("hideCaption") << QStringLiteral("currentLayout")
                    << QStringLiteral("autoSave") << QStringLiteral("synchroLayouts");
    setObjectName(tr("Layout Manager"));

    connect(m_model, &WorkspaceDataModel::workspaceStatusChange, this, &LayoutManager::workspaceStatusChange);
    connect(m_model, &WorkspaceDataModel::archiveStatusChange, this, &LayoutManager::archiveStatusChange);
    connect(this, &LayoutManager::sigRefLapChanged, this,
            [this](int lapNumber, int lapTimeMs, int lapStartMs) {
                m_refLap = RefLap{true, lapNumber, lapTimeMs, lapStartMs};
            });

    m_layoutMapper = new QSignalMapper(this);
    connect(m_layoutMapper, &QSignalMapper::mappedWidget, this, &LayoutManager::showLayout);
    m_windowMapper = new QSignalMapper(this);
    connect(m_windowMapper, &QSignalMapper::mappedWidget, this, &LayoutManager::setActiveSubWindow);

    m_windowMenu = new QMenu(tr("Window Management"), this);
    m_windowMenu->setStyleSheet(QStringLiteral(
        "QMenu {background-color:black;background-color:#c5cdcd;color:#eaeaea;border:1px solid #373737;}"
        "QMenuBar{background-color:#c5cdcd;color:#48535b;}"
        "QMenu::item {background-color:#c5cdcd;color:#48535b;}QMenu::item:selected {color:white;}"));
    m_graphicWidgetsMenu = new QMenu(tr("Graphic Widgets"), this);

    createSelectionWindow();
    createTabLayoutWidget();
    createActions();
    createLapsToolBar();
    createLayoutToolBar();
    createCreatePlotToolBar();
    createCreatePlotMenu();
    createPlaybackArea();
    connect(this, &QStackedWidget::currentChanged, this, &LayoutManager::onStackedWidgetCurrentChange);
    createLayout(QStringLiteral("Workspace"));

    m_tabWidget->setDocumentMode(true);
    m_tabWidget->setTabsClosable(true);
    setCurrentWidget(m_tabWidget);
    enableZoomControls(false);
    enableFitControl(false);
    createPlaybackTimer();
}

LayoutManager::~LayoutManager()
{
    // Children go after this body: no tick or bar signal may reach a manager
    // that is half gone.
    disconnect(m_playbackTimer, nullptr, this, nullptr);
    disconnect(this, nullptr, m_playbackTimer, nullptr);
    disconnect(m_playbackControl, nullptr, this, nullptr);
    // A video gadget, closing or not, is destroyed among the children.
    for (VideoGadget* video : findChildren<VideoGadget*>())
        disconnect(video, nullptr, this, nullptr);
    // The gadget menu has no parent: the main window's menu bar shows it.
    delete m_createPlotMenu;
}

void LayoutManager::createPlaybackControl()
{
    m_playbackControl = new PlaybackControl(m_model, this);
    connect(m_playbackControl, &PlaybackControl::previousLayoutPressed, this,
            &LayoutManager::decreaseSelectedLayout);
    connect(m_playbackControl, &PlaybackControl::nextLayoutPressed, this,
            &LayoutManager::increaseSelectedLayout);
    connect(this, &LayoutManager::lapChanged, m_playbackControl, &PlaybackControl::lapChangedSlot);
    connect(m_playbackControl, &PlaybackControl::lapChanged, this, &LayoutManager::setFilterRange);
    connect(this, &LayoutManager::setNewFilterRange, m_playbackControl, &PlaybackControl::setFilterRange);
    connect(this, &LayoutManager::visualRangeChanged, m_playbackControl, &PlaybackControl::setVisualRange);
}

void LayoutManager::createPlaybackTimer()
{
    m_playbackTimer = new PlaybackTimer(100, this);
    connect(m_playbackTimer, &PlaybackTimer::goToTime, this, &LayoutManager::updateTime,
            Qt::UniqueConnection);
    connect(this, &LayoutManager::goToTime, m_playbackTimer, &PlaybackTimer::updateTime,
            Qt::UniqueConnection);
    connect(m_playbackControl, &PlaybackControl::playPressed, this, &LayoutManager::startPlayback);
    connect(m_playbackControl, &PlaybackControl::pausePressed, this, &LayoutManager::pausePlayback);
    connect(m_playbackControl, &PlaybackControl::stopPressed, this, &LayoutManager::onStopPlaybackAndGo);
    connect(m_playbackControl, &PlaybackControl::resetTimers, this,
            &LayoutManager::onPlaybackControlResetTimers);
    connect(this, &LayoutManager::timerReset, this, &LayoutManager::onTimerReset);
    connect(this, &LayoutManager::timerStart, m_playbackTimer, QOverload<>::of(&QTimer::start),
            Qt::UniqueConnection);
    connect(this, &LayoutManager::timerReset, m_playbackTimer, &PlaybackTimer::reset, Qt::UniqueConnection);
    connect(this, &LayoutManager::timerStop, m_playbackTimer, &PlaybackTimer::stop, Qt::UniqueConnection);
}

void LayoutManager::createSelectionWindow()
{
    m_selectionPage = new QWidget(this);
    m_selectionPage->setAutoFillBackground(true);
    QPalette palette = m_selectionPage->palette();
    palette.setColor(backgroundRole(), QColor(0, 0, 0, 255));
    m_selectionPage->setPalette(palette);
    m_selectionPage->setLayout(new QGridLayout);
    addWidget(m_selectionPage);
}

void LayoutManager::createPlaybackArea()
{
    m_playbackArea = new PlaybackArea(m_model, this);
    connect(m_playbackArea, &PlaybackArea::leftLayoutSelected, this, &LayoutManager::decreaseSelectedLayout);
    connect(m_playbackArea, &PlaybackArea::rightLayoutSelected, this, &LayoutManager::increaseSelectedLayout);
    connect(this, &LayoutManager::goToTime, m_playbackArea, &PlaybackArea::updateTime);
    connect(m_playbackArea, &PlaybackArea::goToTime, this, &LayoutManager::updateTime);
    connect(m_playbackArea, &PlaybackArea::lapChanged, this, &LayoutManager::setFilterRange);
    connect(this, &LayoutManager::lapChanged, m_playbackArea, &PlaybackArea::lapChangedSlot);
}

void LayoutManager::createTabLayoutWidget()
{
    m_tabWidget = new LayoutTabWidget(this);
    connect(m_tabWidget, &QTabWidget::tabCloseRequested, this,
            [this](int index) { removeLayout(index, true); });
    connect(m_tabWidget, &LayoutTabWidget::textChanged, this, &LayoutManager::renameLayout);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &LayoutManager::onTabWidgetCurrentChange);
    connect(this, &LayoutManager::disableTabLayoutDoubleClick, m_tabWidget,
            &LayoutTabWidget::onDisableTabLayoutDoubleClick);
    addWidget(m_tabWidget);
}

void LayoutManager::createLayout(const QString& layoutName)
{
    const QString name = layoutName == QLatin1String("Untitled") ? QStringLiteral("Workspace") : layoutName;
    auto* area = new GraphicArea(name, this);
    area->setSubWindowFrameVisible(!m_hideCaption);
    for (int slot = 0; slot < 2; ++slot)
        if (m_model->isArchiveOpen(slot))
            area->archiveStatusChange(true, slot, m_model->getArchiveName(slot));

    GraphicArea* current = currentArea();
    if (m_synchroLayouts && m_tabWidget->count() > 0 && current) {
        for (int slot = 0; slot < 2; ++slot) {
            const LapFilter f = areaFilter(current, slot);
            area->setFilterRange(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd,
                                 f.timeBegin, f.timeEnd, slot, f.groupPath);
            uint32_t begin = 0, end = 0;
            current->getVisualRange(&begin, &end, slot);
            area->setVisualRange(begin, end, slot);
        }
        area->updateTime(current->getActualTime());
    }

    m_tabWidget->addTab(area, name);
    if (m_playbackControl)
        m_playbackControl->setLayoutNumber(m_tabWidget->count());
    m_tabWidget->setCurrentWidget(area);
    setCurrentWidget(m_tabWidget);

    connect(area, &GraphicArea::visualRangeChanged, this, &LayoutManager::setVisualRange);
    connect(this, &LayoutManager::visualRangeChanged, area, &GraphicArea::setVisualRange);
    connect(area, &GraphicArea::goToTime, this, &LayoutManager::updateTime);
    connect(this, &LayoutManager::goToTime, area, &GraphicArea::updateTime);
    connect(this, &LayoutManager::closeAllVideoWidget, area, &GraphicArea::onCloseAllVideoWidget);
    connect(this, &LayoutManager::enablePlotRenameMenu, area, &GraphicArea::enablePlotRenameMenu);
}

bool LayoutManager::event(QEvent* e)
{
    const bool result = QStackedWidget::event(e);
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    return result;
}

// ---------------------------------------------------------------------------
// Actions, tool bars, menus

QAction* LayoutManager::makeAction(const char* icon, const char* text, const char* statusTip,
                                   void (LayoutManager::*slot)())
{
    auto* action =
        icon ? new QAction(QIcon(QString::fromLatin1(icon)), tr(text), this) : new QAction(tr(text), this);
    if (statusTip)
        action->setStatusTip(tr(statusTip));
    connect(action, &QAction::triggered, this, slot);
    m_actions.append(action);
    return action;
}

void LayoutManager::createActions()
{
    m_selectLayoutAct = makeAction(":expose", "Select workspace", "Show workspaces preview",
                                   &LayoutManager::showSelectionWindow);
    m_addLayoutAct =
        makeAction(":add_layout", "Add workspace", "Add workspace", &LayoutManager::addNewLayout);
    m_removeLayoutAct = makeAction(":remove_layout", "Remove workspace", "Remove workspace",
                                   &LayoutManager::removeCurrentLayout);
    m_saveLayoutAct = makeAction(":save", "Save workspace", "Save workspace", &LayoutManager::saveLayout);
    m_saveLayoutAct->setEnabled(false);

    // The toggles get their texts and icons from their slots.
    const auto makeToggle = [this](bool* flag) {
        auto* action = new QAction(this);
        m_actions.append(action);
        action->setCheckable(true);
        *flag = !*flag;
        return action;
    };
    m_hideCaptionAct = makeToggle(&m_hideCaption);
    toggleHideCaption();
    connect(m_hideCaptionAct, &QAction::triggered, this, &LayoutManager::toggleHideCaption);
    m_autoSaveAct = makeToggle(&m_autoSave);
    toggleAutoSave();
    connect(m_autoSaveAct, &QAction::triggered, this, &LayoutManager::toggleAutoSave);
    m_synchroAct = makeToggle(&m_synchroLayouts);
    toggleSynchroLayouts();
    connect(m_synchroAct, &QAction::triggered, this, &LayoutManager::toggleSynchroLayouts);

    m_closeAct =
        makeAction(nullptr, "Cl&ose", "Close the active window", &LayoutManager::closeActiveSubWindow);
    m_closeAllAct =
        makeAction(nullptr, "Close &All", "Close all the windows", &LayoutManager::closeAllSubWindows);
    m_tileAct = makeAction(nullptr, "Tile &Vertically", "Vertically Tile the windows",
                           &LayoutManager::tileSubWindows);
    m_tileVerticallyAct = makeAction(nullptr, "Tile &Horizontally", "Horizontally Tile the windows",
                                     &LayoutManager::tileVertically);
    m_cascadeAct = makeAction(nullptr, "&Cascade", "Cascade the windows", &LayoutManager::cascadeSubWindows);
    m_fitToAreaAct =
        makeAction(":fit_area", "Fit to Area", "Fit contents to area", &LayoutManager::fitToArea);
    m_nextAct = makeAction(nullptr, "Ne&xt", "Move the focus to the next window",
                           &LayoutManager::activateNextSubWindow);
    m_nextAct->setEnabled(false);
    m_previousAct = makeAction(nullptr, "Pre&vious", "Move the focus to the previous window",
                               &LayoutManager::activatePreviousSubWindow);
    m_previousAct->setEnabled(false);
    m_zoomInAct = makeAction(":zoomIn", "Zoom in", "Increase zoom level", &LayoutManager::onZoomInPressed);
    m_zoomOutAct =
        makeAction(":zoomOut", "Zoom out", "Decrease zoom level", &LayoutManager::onZoomOutPressed);
    m_zoomDefaultAct =
        makeAction(":zoomDefault", "Reset zoom", "Reset zoom level", &LayoutManager::onZoomDefaultPressed);
    m_fitYAxisAct = makeAction(":autofit", "Fit y-axis", "Fit y-axis", &LayoutManager::onFitYaxisPressed);
    m_lapAct = makeAction(":lap_button", "LAP", nullptr, &LayoutManager::onDataSetLapPressed);
    m_refAct =
        makeAction(":/images/ref_button.png", "REF", nullptr, &LayoutManager::onDataSetReferencePressed);
    m_cmpAct = makeAction(":cmp_button", "CMP", nullptr, &LayoutManager::onDataSetComparePressed);
    for (QAction* action : {m_lapAct, m_refAct, m_cmpAct})
        action->setEnabled(false);

    // One plug-in per registered kind, in the kinds' order.
    m_gadgetMapper = new QSignalMapper(this);
    connect(m_gadgetMapper, &QSignalMapper::mappedString, this,
            [this](const QString& className) { newGadget(className); });
    // The main window tells whether the session's video can be played.
    const QVariant videoPlayable = parentWidget() ? parentWidget()->property("videoPlayable") : QVariant();
    m_plugins = GadgetPlugins::createPlugins(this, m_model);
    for (QObject* plugin : qAsConst(m_plugins)) {
        auto* kind = qobject_cast<CustomGadgetInterface*>(plugin);
        if (!kind)
            continue;
        auto* action = new QAction(kind->icon(), kind->name(), plugin);
        action->setToolTip(kind->toolTip());
        action->setStatusTip(kind->toolTip());
        action->setData(kind->className());
        if (kind->className() == QLatin1String("TrackWidgetWindow"))
            m_trackEditorAction = action;
        const bool video = kind->className() == QLatin1String("VideoWidget") ||
                           kind->className() == QLatin1String("VideoWidgetOverlay");
        if (video && videoPlayable.isValid())
            action->setEnabled(videoPlayable.toBool());
        // The track editor's saves reach the maps and coloured tracks.
        if (plugin->metaObject()->indexOfSignal("trackSaved()") >= 0) {
            connect(plugin, SIGNAL(trackSaved()), this, SLOT(refreshMaps()));
            connect(plugin, SIGNAL(trackSaved()), this, SLOT(refreshColorTracks()));
        }
        m_gadgetMapper->setMapping(action, kind->className());
        connect(action, &QAction::triggered, m_gadgetMapper, qOverload<>(&QSignalMapper::map));
        m_gadgetActions.append(action);
    }
    onStackedWidgetCurrentChange(currentIndex());
}

void LayoutManager::createLapsToolBar()
{
    m_lapsToolbar = new QToolBar(tr("Laps Manager toolbar"), this);
    m_lapsToolbar->setObjectName(QStringLiteral("m_lapsToolbar"));
    m_lapsToolbar->setStyleSheet(QLatin1String(kToolBarStyle));
    m_lapsToolbar->setIconSize(QSize(18, 18));
    m_lapsToolbar->addActions({m_lapAct, m_refAct, m_cmpAct});
}

void LayoutManager::createLayoutToolBar()
{
    m_layoutToolBar = new QToolBar(tr("Layout Manager toolbar"), this);
    m_layoutToolBar->setObjectName(QStringLiteral("LayoutManagerToolbar"));
    m_layoutToolBar->setIconSize(QSize(18, 18));
    m_layoutToolBar->setStyleSheet(QLatin1String(kToolBarStyle));
    m_layoutToolBar->addActions({m_fitToAreaAct, m_selectLayoutAct, m_addLayoutAct, m_removeLayoutAct,
                                 m_saveLayoutAct, m_playbackControl->getPrevLayoutAction(),
                                 m_playbackControl->getNextLayoutAction()});
    m_layoutToolBar->addSeparator();
    m_layoutToolBar->addActions({m_zoomInAct, m_zoomOutAct, m_zoomDefaultAct});
    m_layoutToolBar->addSeparator();
    m_fitYAxisAct->setCheckable(true);
    m_layoutToolBar->addAction(m_fitYAxisAct);
    m_layoutToolBar->addSeparator();
    m_layoutToolBar->addSeparator();
    m_layoutToolBar->addWidget(m_playbackControl);
}

void LayoutManager::createCreatePlotToolBar()
{
    m_createPlotToolBar = new QToolBar(tr("Create Plot"), this);
    m_createPlotToolBar->setObjectName(QStringLiteral("CreatePlotToolbar"));
    m_createPlotToolBar->addActions(m_gadgetActions);
    m_createPlotToolBar->setStyleSheet(QStringLiteral("QToolBar {background-color:#344249;}"));
    QPalette palette = m_createPlotToolBar->palette();
    palette.setColor(QPalette::Window, QColor(QStringLiteral("#344249")));
    m_createPlotToolBar->setPalette(palette);
    m_createPlotToolBar->setAutoFillBackground(true);
    m_createPlotToolBar->setIconSize(QSize(18, 18));
}

void LayoutManager::createCreatePlotMenu()
{
    // No parent: the main window's menu bar shows it.
    m_createPlotMenu = new QMenu(tr("&Widgets"));
    m_createPlotMenu->addActions(m_gadgetActions);
}

void LayoutManager::enableZoomControls(bool on)
{
    for (QAction* action : {m_zoomInAct, m_zoomOutAct, m_zoomDefaultAct})
        action->setEnabled(on);
}

void LayoutManager::enableFitControl(bool on)
{
    m_fitYAxisAct->setEnabled(on);
}

void LayoutManager::retranslateUi()
{
    setObjectName(tr("Layout Manager"));
    m_windowMenu->setTitle(tr("Window Management"));
    m_graphicWidgetsMenu->setTitle(tr("Graphic Widgets"));

    const auto texts = [](QAction* action, const QString& text, const QString& tip) {
        action->setText(text);
        action->setStatusTip(tip);
    };
    texts(m_selectLayoutAct, tr("Select workspace"), tr("Show workspaces preview"));
    texts(m_addLayoutAct, tr("Add workspace"), tr("Add workspace"));
    texts(m_removeLayoutAct, tr("Remove workspace"), tr("Remove workspace"));
    texts(m_saveLayoutAct, tr("Save workspace"), tr("Save workspace"));
    texts(m_zoomInAct, tr("Zoom in"), tr("Increase zoom level"));
    texts(m_zoomOutAct, tr("Zoom out"), tr("Decrease zoom level"));
    texts(m_zoomDefaultAct, tr("Reset zoom"), tr("Reset zoom level"));
    texts(m_fitYAxisAct, tr("Fit y-axis"), tr("Fit y-axis"));
    m_fitYAxisAct->setToolTip(tr("Fit y-axis"));

    const auto dataSet = [&texts](QAction* action, const QString& text, const QString& tip,
                                  const QString& status) {
        texts(action, text, status);
        action->setToolTip(tip);
        action->setCheckable(true);
    };
    dataSet(m_lapAct, tr("LAP"), tr("Show current lap"), tr("Show current lap on plot 1D"));
    dataSet(m_refAct, tr("REF"), tr("Show reference lap"), tr("Show reference lap on plot 1D"));
    dataSet(m_cmpAct, tr("CMP"), tr("Compare laps"), tr("Compare laps on plot 1D"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (QAction* action : {m_lapAct, m_refAct, m_cmpAct})
        group->addAction(action);
    delete m_dataSetGroup;
    m_dataSetGroup = group;
    m_lapAct->setChecked(true);

    const QString caption = m_hideCaption ? tr("Show Captions") : tr("Hide Captions");
    texts(m_hideCaptionAct, caption, caption);
    const QString autoSave = m_autoSave ? tr("Autosave enabled") : tr("Autosave disabled");
    texts(m_autoSaveAct, autoSave, autoSave);
    if (m_synchroLayouts)
        texts(m_synchroAct, tr("Remove synchronization"), tr("Remove layout synchronization"));
    else
        texts(m_synchroAct, tr("Synchronize"), tr("Synchronize layouts"));

    texts(m_closeAct, tr("Cl&ose"), tr("Close the active window"));
    texts(m_closeAllAct, tr("Close &All"), tr("Close all the windows"));
    texts(m_tileAct, tr("Tile &Vertically"), tr("Vertically Tile the windows"));
    texts(m_tileVerticallyAct, tr("Tile &Horizontally"), tr("Horizontally Tile the windows"));
    texts(m_cascadeAct, tr("&Cascade"), tr("Cascade the windows"));
    texts(m_fitToAreaAct, tr("Fit to Area"), tr("Fit contents to area"));
    texts(m_nextAct, tr("Ne&xt"), tr("Move the focus to the next window"));
    texts(m_previousAct, tr("Pre&vious"), tr("Move the focus to the previous window"));

    m_layoutToolBar->setWindowTitle(tr("Layout Manager toolbar"));
    m_createPlotToolBar->setWindowTitle(tr("Plot toolbar"));

    m_createPlotMenu->setTitle(tr("&Widgets"));
    m_createPlotMenu->setStyleSheet(
        QStringLiteral("QMenu {background-color:black;color:#eaeaea;border:1px solid #373737;}"
                       "QMenuBar{background-color:#c5cdcd;color:#48535b;}QMenu::item "
                       "{background-color:#c5cdcd;color:#48535b;}"
                       "QMenu::item:selected {color:white;}"));
    const QList<QAction*> menuActions = m_createPlotMenu->actions();
    for (int i = 0; i < menuActions.size() && i < m_plugins.size(); ++i) {
        auto* kind = qobject_cast<CustomGadgetInterface*>(m_plugins.at(i));
        if (!kind)
            continue;
        menuActions.at(i)->setText(kind->name());
        menuActions.at(i)->setToolTip(kind->toolTip());
        menuActions.at(i)->setStatusTip(kind->toolTip());
    }

    for (const QList<AbstractGadget*>& gadgets : qAsConst(m_gadgets))
        for (AbstractGadget* gadget : gadgets)
            invokeSlot(asObject(gadget), "retranslateUi");

    for (GraphicArea* area : layoutAreas()) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            QString title = sub->windowTitle();
            const int cut = title.indexOf(QLatin1String(" -"));
            if (cut >= 0)
                title.truncate(cut);
            if (auto* frame = qobject_cast<GraphicSubWindow*>(sub)) {
                frame->updateGeometry();
                QWidget* gadget = frame->widget();
                for (const char* kind : kLapSuffixKinds)
                    if (gadget && gadget->inherits(kind)) {
                        title += GadgetNames::lapSuffix();
                        break;
                    }
            }
            sub->setWindowTitle(title);
        }
    }
}

// ---------------------------------------------------------------------------
// Layout tabs, selection page, sub-windows

GraphicArea* LayoutManager::layoutAt(int index) const
{
    return m_tabWidget ? qobject_cast<GraphicArea*>(m_tabWidget->widget(index)) : nullptr;
}

GraphicArea* LayoutManager::currentArea() const
{
    return m_tabWidget ? qobject_cast<GraphicArea*>(m_tabWidget->currentWidget()) : nullptr;
}

QList<GraphicArea*> LayoutManager::layoutAreas() const
{
    QList<GraphicArea*> areas;
    for (int i = 0; m_tabWidget && i < m_tabWidget->count(); ++i)
        if (GraphicArea* area = layoutAt(i))
            areas.append(area);
    return areas;
}

void LayoutManager::onStackedWidgetCurrentChange(int index)
{
    const bool tabs = m_tabWidget && widget(index) == m_tabWidget;
    m_addLayoutAct->setEnabled(tabs);
    m_removeLayoutAct->setEnabled(tabs);
}

void LayoutManager::onTabWidgetCurrentChange(int index)
{
    if (index < 0)
        return;
    if (GraphicArea* area = layoutAt(index)) {
        m_playbackControl->resetState();
        if (m_synchroLayouts)
            emit goToTime(m_lastTime);
        for (int slot = 0; slot < 2; ++slot) {
            const LapFilter f = areaFilter(area, slot);
            emit currentFilterParam(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd, slot,
                                    f.groupPath);
        }
    }
    m_prevTabIndex = index;
    if (m_playbackControl)
        m_playbackControl->setActualLayout(index);
}

void LayoutManager::addNewLayout()
{
    QStringList names;
    for (GraphicArea* area : layoutAreas())
        names.append(area->getName());
    NamePrompt prompt;
    prompt.title = tr("New Layout Name");
    prompt.label = tr("Enter layout name:");
    prompt.proposal = QStringLiteral("Workspace");
    for (int n = 1; names.contains(prompt.proposal); ++n)
        prompt.proposal = QStringLiteral("Workspace_%1").arg(n);
    prompt.taken = names;
    prompt.conflictTitle = tr("Error while creating a new Layout");
    prompt.conflictText = tr("A layout with name %1 already exists, enter a different name");
    const QString name = NameDialog::ask(this, prompt);
    if (!name.isEmpty())
        createLayout(name);
}

void LayoutManager::removeCurrentLayout()
{
    removeLayout(m_tabWidget->currentIndex(), true);
}

void LayoutManager::removeLayout(int index, bool noEmpty)
{
    GraphicArea* area = layoutAt(index);
    if (!area || m_videoWidgetOpen)
        return;
    m_tabWidget->removeTab(index);
    m_playbackControl->setLayoutNumber(m_tabWidget->count());
    m_playbackControl->setActualLayout(m_tabWidget->currentIndex());
    if (noEmpty && m_tabWidget->count() == 0)
        createLayout(QStringLiteral("Workspace"));
    if (area->hasVideoWidget())
        m_videoWidgetOpen = false;
    disconnect(area, nullptr, this, nullptr);
    disconnect(this, nullptr, area, nullptr);
    area->deleteLater();
}

void LayoutManager::createEmptyLayout()
{
    auto* area = new GraphicArea(QStringLiteral("+"), this);
    area->setSubWindowFrameVisible(!m_hideCaption);
    connect(this, &LayoutManager::closeAllVideoWidget, area, &GraphicArea::onCloseAllVideoWidget);
    const int current = m_tabWidget->currentIndex();
    m_tabWidget->addTab(area, QStringLiteral("+"));
    m_tabWidget->setCurrentIndex(current);
}

void LayoutManager::setWidgetsActionsEnabled(bool enabled)
{
    for (QAction* action : qAsConst(m_gadgetActions))
        action->setEnabled(enabled);
    // The main window's menu bar goes with them.
    if (auto* window = qobject_cast<QMainWindow*>(parentWidget()))
        window->menuBar()->setEnabled(enabled);
}

void LayoutManager::disableWidgetsActions()
{
    setWidgetsActionsEnabled(false);
}

void LayoutManager::enableWidgetsActions()
{
    setWidgetsActionsEnabled(true);
}

void LayoutManager::setLayoutActionsEnabled(bool enabled)
{
    for (QAction* action : {m_selectLayoutAct, m_addLayoutAct, m_removeLayoutAct, m_saveLayoutAct})
        action->setEnabled(enabled);
}

void LayoutManager::disableLayoutActions()
{
    setLayoutActionsEnabled(false);
}

void LayoutManager::enableLayoutActions()
{
    setLayoutActionsEnabled(true);
}

void LayoutManager::renameLayout(int index, const QString& name)
{
    if (GraphicArea* area = layoutAt(index))
        area->setName(name);
}

void LayoutManager::showSelectionWindow()
{
    if (auto* grid = qobject_cast<QGridLayout*>(m_selectionPage->layout())) {
        while (QLayoutItem* item = grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const int count = m_tabWidget->count();
        const int n = qCeil(qSqrt(count));
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                const int index = r * n + c;
                GraphicArea* area = index < count ? layoutAt(index) : nullptr;
                if (!area)
                    continue;
                auto* preview = new GraphicAreaPreview(area->getName(), area->grab(), this);
                m_layoutMapper->setMapping(preview, area);
                connect(preview, &GraphicAreaPreview::clicked, m_layoutMapper,
                        qOverload<>(&QSignalMapper::map));
                grid->addWidget(preview, r, c);
            }
        }
    }
    setCurrentWidget(m_selectionPage);
}

void LayoutManager::showLayout(QWidget* graphLayout)
{
    if (!graphLayout)
        return;
    setCurrentWidget(m_tabWidget);
    m_tabWidget->setCurrentWidget(graphLayout);
}

void LayoutManager::increaseSelectedLayout()
{
    const int count = m_tabWidget->count();
    if (count == 0)
        return;
    m_tabWidget->setCurrentIndex((m_tabWidget->currentIndex() + 1) % count);
    if (m_playbackArea && m_playbackArea->isVisible())
        copyAreaToPlaybackArea(currentArea(), PlaybackArea::EnterFromRight);
}

void LayoutManager::decreaseSelectedLayout()
{
    const int count = m_tabWidget->count();
    if (count == 0)
        return;
    m_tabWidget->setCurrentIndex((m_tabWidget->currentIndex() + count - 1) % count);
    if (m_playbackArea && m_playbackArea->isVisible())
        copyAreaToPlaybackArea(currentArea(), PlaybackArea::EnterFromLeft);
}

void LayoutManager::copyAreaToPlaybackArea(GraphicArea* area, PlaybackArea::EnterAnimation animation)
{
    if (!area || !m_playbackArea)
        return;
    struct Snapshot {
        QString title;
        QMap<QString, QVariant> frame;
        QString className;
        QList<QString> curveIds;
        QMap<QString, QVariant> properties;
        QList<QMap<QString, QVariant>> channelInfo;
    };
    QList<Snapshot> snapshots;
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : windows) {
        auto* frame = dynamic_cast<SavableWidget*>(sub);
        auto* gadget = dynamic_cast<AbstractGadget*>(sub->widget());
        if (!frame || !gadget)
            continue;
        Snapshot snapshot{sub->widget()->windowTitle(),
                          frame->properties(),
                          QString::fromLatin1(sub->widget()->metaObject()->className()),
                          gadget->getPlottedCurveID(),
                          gadget->properties(),
                          {}};
        for (const QString& id : qAsConst(snapshot.curveIds))
            snapshot.channelInfo.append(gadget->getChannelInfo(id, KWTR_SIG_NONE));
        snapshots.append(snapshot);
    }
    m_playbackArea->copyFromMdiArea(area, animation);
    m_playbackArea->setLayout(m_tabWidget->currentIndex(), m_tabWidget->count());
    for (QMdiSubWindow* sub : windows) {
        QPointer<QMdiSubWindow> window(sub);
        window->close();
        delete window.data();
    }
    for (const Snapshot& snapshot : qAsConst(snapshots)) {
        QList<WorkspaceChannel*> channels;
        for (const QString& id : snapshot.curveIds) {
            if (auto* channel = dynamic_cast<WorkspaceChannel*>(m_model->matchPath(id, QModelIndex())))
                channels.append(channel);
        }
        // The area appends the lap suffix again to the name it is given.
        AbstractGadget* gadget =
            newGadget(snapshot.className, GadgetNames::withoutLapSuffix(snapshot.title), false);
        if (!gadget) {
            qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() - Unable to create gadget " +
                                      snapshot.title;
            continue;
        }
        if (!channels.isEmpty())
            gadget->addChannelsToPlot(channels);
        if (!gadget->restore(snapshot.properties))
            qDebug().noquote() << tr("Unable to load gadget properties");
        for (int k = 0; k < snapshot.curveIds.size(); ++k)
            gadget->setChannelInfo(snapshot.curveIds.at(k), snapshot.channelInfo.at(k));
        if (!restoreNewestSubWindow(area, snapshot.frame))
            qDebug().noquote() << tr("Unable to load gadget properties");
    }
    m_playbackArea->showFullScreen();
}

// Restores the frame of the sub-window an area made last, the one of the
// gadget just created; false only when that restore fails.
bool LayoutManager::restoreNewestSubWindow(GraphicArea* area, const QMap<QString, QVariant>& frameProperties)
{
    const QList<QMdiSubWindow*> windows =
        area ? area->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow*>();
    auto* frame = windows.isEmpty() ? nullptr : dynamic_cast<SavableWidget*>(windows.last());
    return !frame || frame->restore(frameProperties);
}

void LayoutManager::tileSubWindows()
{
    onCurrentArea(&QMdiArea::tileSubWindows);
}

void LayoutManager::cascadeSubWindows()
{
    onCurrentArea(&QMdiArea::cascadeSubWindows);
}

void LayoutManager::closeActiveSubWindow()
{
    onCurrentArea(&QMdiArea::closeActiveSubWindow);
}

void LayoutManager::closeAllSubWindows()
{
    onCurrentArea(&QMdiArea::closeAllSubWindows);
}

void LayoutManager::activateNextSubWindow()
{
    onCurrentArea(&QMdiArea::activateNextSubWindow);
}

void LayoutManager::activatePreviousSubWindow()
{
    onCurrentArea(&QMdiArea::activatePreviousSubWindow);
}

void LayoutManager::tileVertically()
{
    onCurrentArea(&GraphicArea::tileVertically);
}

void LayoutManager::fitToArea()
{
    onCurrentArea(&GraphicArea::fitToArea);
}

void LayoutManager::onCurrentArea(void (GraphicArea::*operation)())
{
    if (GraphicArea* area = currentArea())
        (area->*operation)();
}

void LayoutManager::setActiveSubWindow(QWidget* subWindow)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(subWindow);
    GraphicArea* area = currentArea();
    if (sub && area)
        area->setActiveSubWindow(sub);
}

QMenu* LayoutManager::getWindowManagementMenu()
{
    m_windowMenu->clear();
    m_windowMenu->addActions({m_closeAct, m_closeAllAct, m_tileAct, m_tileVerticallyAct, m_cascadeAct,
                              m_fitToAreaAct, m_nextAct, m_previousAct});
    GraphicArea* area = currentWidget() == m_tabWidget ? currentArea() : nullptr;
    const int n = area ? area->subWindowList().size() : 0;
    m_graphicWidgetsMenu->setEnabled(n > 0);
    for (QAction* action : {m_closeAct, m_closeAllAct, m_tileAct, m_tileVerticallyAct, m_cascadeAct})
        action->setEnabled(n > 0);
    m_nextAct->setEnabled(n > 1);
    m_previousAct->setEnabled(n > 1);
    return m_windowMenu;
}

QMenu* LayoutManager::getGraphWidgetMenu()
{
    m_graphicWidgetsMenu->clear();
    // The entries of the previous rebuild go with their group.
    delete m_graphicWidgetsGroup;
    m_graphicWidgetsGroup = nullptr;
    GraphicArea* area = currentWidget() == m_tabWidget ? currentArea() : nullptr;
    if (!area || area->subWindowList().isEmpty())
        return m_graphicWidgetsMenu;
    m_graphicWidgetsGroup = new QActionGroup(m_graphicWidgetsMenu);
    m_graphicWidgetsGroup->setExclusive(true);
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (GadgetNames::isInternalSubWindowTitle(sub->windowTitle()))
            continue;
        auto* action = new QAction(sub->windowIcon(), sub->windowTitle(), m_graphicWidgetsGroup);
        action->setCheckable(true);
        action->setChecked(sub == area->activeSubWindow());
        m_windowMapper->setMapping(action, sub);
        connect(action, &QAction::triggered, m_windowMapper, qOverload<>(&QSignalMapper::map));
    }
    m_graphicWidgetsMenu->addActions(m_graphicWidgetsGroup->actions());
    return m_graphicWidgetsMenu;
}

// ---------------------------------------------------------------------------
// Gadget creation

QList<AbstractGadget*> LayoutManager::gadgetsOfKind(const QString& className) const
{
    return m_gadgets.value(className);
}

void LayoutManager::registerGadget(const QString& className, AbstractGadget* gadget, QObject* object)
{
    m_gadgets[className].append(gadget);
    // The time and delta plots tell the playback bar where playback restarts
    // and whether they are zoomed in, and the manager when they zoom, scroll
    // or gain a channel. By name, as the plots live in a library above this
    // one; a kind that only shares the class name lacks the signals and is
    // skipped.
    // The delta plot derives from the time plot.
    const bool deltaPlot = object->inherits("DiffTimePlot");
    const bool timePlot = object->inherits("Plot1D") && !deltaPlot;
    if (timePlot || deltaPlot) {
        struct Wire {
            const char* signal;
            QObject* receiver;
            const char* slot;
        };
        QObject* const bar = m_playbackControl;
        const QVector<Wire> wiring = {
            {deltaPlot ? SIGNAL(signalZoomChange()) : nullptr, this, SLOT(handleZoomChange())},
            {SIGNAL(updateRestartTime(uint32_t, uint32_t)), bar,
             SLOT(handleRestartTimeChange(uint32_t, uint32_t))},
            {SIGNAL(signalPlaybackStop()), bar, SLOT(onVisualRangeEnd())},
            {SIGNAL(signalZoomIn()), bar, SLOT(handleZoomIn())},
            {SIGNAL(signalZoomDefault()), bar, SLOT(handleZoomDefault())},
            {timePlot ? SIGNAL(signalScrollBarMovement()) : nullptr, this, SLOT(handleScrollBarMovement())},
            {timePlot ? SIGNAL(signalZoomChange()) : nullptr, this, SLOT(handleZoomChange())},
            {SIGNAL(signalChannelAddition()), this, SLOT(handleChannelAddition())},
            {timePlot ? SIGNAL(signalDeletion(Plot1D*)) : SIGNAL(signalDeletion(DiffTimePlot*)), this,
             timePlot ? SLOT(onPlotDeletion()) : SLOT(onDiffTimePlotDeletion())},
        };
        for (const Wire& wire : wiring) {
            if (wire.signal == nullptr || wire.receiver == nullptr)
                continue;
            const QByteArray signature = QMetaObject::normalizedSignature(wire.signal + 1);
            if (object->metaObject()->indexOfSignal(signature.constData()) >= 0)
                connect(object, wire.signal, wire.receiver, wire.slot);
        }
    }
    connect(object, &QObject::destroyed, &m_gadgetWatch, [this, className, gadget] {
        auto it = m_gadgets.find(className);
        if (it == m_gadgets.end())
            return;
        it->removeOne(gadget);
        if (it->isEmpty())
            m_gadgets.erase(it);
    });
}

AbstractGadget* LayoutManager::newGadget(const QString& gadgetClassName, QString graphName, bool force)
{
    const bool video = gadgetClassName == QLatin1String("VideoWidget") ||
                       gadgetClassName == QLatin1String("VideoWidgetOverlay");
    if (video && m_videoWidgetOpen) {
        CustomMessageBox box;
        box.warning(tr("Video widget error"), tr("Only one video widget allowed"));
        return nullptr;
    }
    if (!force && currentWidget() != m_tabWidget)
        return nullptr;
    GraphicArea* area = currentArea();
    if (!area)
        return nullptr;
    CustomGadgetInterface* kind = nullptr;
    for (QAction* action : qAsConst(m_gadgetActions)) {
        if (action->data() == QVariant(gadgetClassName)) {
            kind = qobject_cast<CustomGadgetInterface*>(action->parent());
            break;
        }
    }
    if (!kind)
        return nullptr;

    const QString kindName = kind->name();
    const QString proposal = LayoutNames::proposeGadgetName(kindName, getPlotNames());
    NamePrompt prompt;
    prompt.proposal = proposal;
    prompt.label = tr("Enter widget name:");
    if (kindName == QLatin1String("Delta")) {
        prompt.title = tr("New Delta plot");
        prompt.label = tr("Enter Plot name:");
    } else if (kindName == QLatin1String("Video player")) {
        prompt.title = tr("New Session Video");
        prompt.label = tr("Enter video name:");
        prompt.proposal = QStringLiteral("Session Video");
    } else if (QStringList{"G Force", "Pitch", "Roll", "Handling", "RPM", "Steering wheel"}.contains(
                   kindName)) {
        prompt.title = tr("New %1 widget").arg(kindName);
    } else if (kindName == QLatin1String("Gauges")) {
        prompt.title = tr("New Gauge widget");
    } else if (kindName == QLatin1String("Speed and Gear")) {
        prompt.title = tr("New Speed/Gear widget");
    } else if (kindName == QLatin1String("Map")) {
        prompt.title = tr("New %1").arg(kindName);
    } else if (kindName == QLatin1String("Track editor")) {
        prompt.title = tr("New Track widget");
        prompt.proposal = QStringLiteral("Track");
    } else if (kindName == QLatin1String("Overlaid Video player")) {
        prompt.title = tr("New Video Overlay");
        prompt.label = tr("Enter video name:");
        prompt.proposal = QStringLiteral("Overlaid Video");
    } else if (kindName == QLatin1String("Suspension")) {
        prompt.title = tr("Suspension");
        prompt.proposal = QStringLiteral("Suspension");
    } else {
        prompt.title = tr("New %1").arg(kindName);
        prompt.label = tr("Enter %1 name:").arg(kindName);
    }
    for (const QString& title : getPlotNames())
        prompt.taken.append(GadgetNames::withoutLapSuffix(title));
    prompt.conflictTitle = tr("New %1").arg(kindName);
    prompt.conflictText = tr("A graph with name %1 already exists, enter a different name");
    const QString name = NameDialog::ask(nullptr, prompt, graphName);
    if (name.isEmpty())
        return nullptr;
    if (m_videoWidget)
        stopPlayback();

    QWidget* widget = kind->createGadget(name, this);
    auto* gadget = qobject_cast<AbstractGadget*>(widget);
    if (!gadget) {
        delete widget;
        return nullptr;
    }
    registerGadget(gadgetClassName, gadget, widget);
    auto* videoGadget = widget->inherits("VideoWidget") ? qobject_cast<VideoGadget*>(widget) : nullptr;
    if (videoGadget) {
        onVideoWidgetCreation(videoGadget);
        connect(this, &LayoutManager::sigRefLapChanged, videoGadget, &VideoGadget::slotRefLapChanged);
        if (m_refLapLoaded && m_refLapPanel && m_refLap.set)
            videoGadget->slotRefLapChanged(m_refLap.lapNumber, m_refLap.lapTimeMs, m_refLap.lapStartMs);
    }

    QList<WorkspaceChannel*> channels;
    for (const QString& path : gadget->getDefaultChannelPaths())
        if (auto* channel = dynamic_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex())))
            channels.append(channel);

    area->addGadget(gadget, kind->icon(), !widget->inherits("VideoWidget"));
    if (videoGadget) {
        UpdateTimeOnVideoWidgets();
        m_videoWidgetOpen = true;
        setupVideoWidget(videoGadget);
    }
    if (widget->inherits("Widget_Car_Status"))
        connect(this, SIGNAL(carIdUpdated(int)), widget, SLOT(onCarIdUpdated(int)));
    if (!channels.isEmpty())
        gadget->addChannelsToPlot(channels);
    return gadget;
}

void LayoutManager::startTrackEditor()
{
    if (m_trackEditorAction)
        m_trackEditorAction->trigger();
}

void LayoutManager::channelListItemDoubleClicked(QByteArray encodedData)
{
    qDebug() << "channelListItemDoubleClicked called";
    QList<WorkspaceChannel*> channels;
    QStringList graphs;
    for (WorkspaceItem* item : ExplorerDragData::items(encodedData, m_model)) {
        if (item->getKind() == WorkspaceItem::ITEM_CHANNEL) {
            if (auto* channel = dynamic_cast<WorkspaceChannel*>(item))
                channels.append(channel);
        } else if (item->getKind() == WorkspaceItem::ITEM_GRAPH) {
            graphs.append(item->getPath());
        }
    }

    if (channels.size() == 1) {
        WorkspaceChannel* channel = channels.first();
        const QString path = channel->getPath();
        QList<KWTR_Signal> signalList;
        const bool message = KWTR_MessageManager::isAn_KWTR_Channel(path);
        if (message) {
            KWTR_SignalSelectionDialog dialog(this, windowFlags(),
                                              KWTR_MessageManager::getMessageFromChannelPath(path));
            if (dialog.exec() != QDialog::Accepted)
                return;
            signalList = dialog.getListOfSelectedSignals();
        }
        const QList<AbstractGadget*> plots = gadgetsOfKind(QStringLiteral("Plot1D"));
        AbstractGadget* plot = plots.isEmpty() ? newGadget(QStringLiteral("Plot1D")) : plots.first();
        if (!plot) {
            qDebug() << "LayoutManager::channelListItemDoubleClicked() - no plot for" << path;
            return;
        }
        auto* curves = dynamic_cast<MessageSignalCurves*>(plot);
        if (!message) {
            plot->addChannelsToPlot({channel});
        } else if (curves) {
            const KWTR_Message kwtrMessage = KWTR_MessageManager::getMessageFromChannelPath(path);
            for (KWTR_Signal signal : signalList) {
                curves->setNextChannelSignal(kwtrMessage, signal);
                plot->addChannelsToPlot({channel});
            }
            curves->setNextChannelSignal(DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE);
        }
    } else if (channels.size() > 1) {
        for (int i = channels.size() - 1; i >= 0; --i) {
            if (KWTR_MessageManager::isAn_KWTR_Channel(channels.at(i)->getPath())) {
                qDebug() << "LayoutManager::channelListItemDoubleClicked() - debug-message channel left out:"
                         << channels.at(i)->getPath();
                channels.removeAt(i);
            }
        }
        if (!channels.isEmpty()) {
            AbstractGadget* plot = newGadget(QStringLiteral("Plot1D"));
            if (!plot) {
                qDebug() << "LayoutManager::channelListItemDoubleClicked() - unable to create a plot";
                return;
            }
            plot->addChannelsToPlot(channels);
        }
    }
    for (const QString& graph : graphs)
        plotGraphWithGivenInfo(graph, QString());
}

// ---------------------------------------------------------------------------
// Properties and toggles

void LayoutManager::setHideCaption(bool hide)
{
    m_hideCaption = !hide;
    toggleHideCaption();
}

int LayoutManager::getCurrentLayout() const
{
    return m_tabWidget ? m_tabWidget->currentIndex() : -1;
}

void LayoutManager::setCurrentLayout(int index)
{
    if (m_tabWidget && index >= 0 && index < m_tabWidget->count())
        m_tabWidget->setCurrentIndex(index);
}

void LayoutManager::setAutosave(bool on)
{
    m_autoSave = !on;
    toggleAutoSave();
}

void LayoutManager::setSynchroLayout(bool on)
{
    m_synchroLayouts = !on;
    toggleSynchroLayouts();
}

void LayoutManager::toggleHideCaption()
{
    m_hideCaption = !m_hideCaption;
    const QString text = m_hideCaption ? tr("Show Captions") : tr("Hide Captions");
    m_hideCaptionAct->setStatusTip(text);
    m_hideCaptionAct->setText(text);
    m_hideCaptionAct->setIcon(QIcon(m_hideCaption ? QStringLiteral(":unlock") : QStringLiteral(":lock")));
    for (GraphicArea* area : layoutAreas())
        area->setSubWindowFrameVisible(!m_hideCaption);
    if (currentWidget() == m_selectionPage)
        m_selectionPage->repaint();
}

void LayoutManager::toggleAutoSave()
{
    m_autoSave = !m_autoSave;
    const QString text = m_autoSave ? tr("Autosave enabled") : tr("Autosave disabled");
    m_autoSaveAct->setStatusTip(text);
    m_autoSaveAct->setText(text);
    m_autoSaveAct->setIcon(
        QIcon(m_autoSave ? QStringLiteral(":autoSaveEnabled") : QStringLiteral(":autoSaveDisabled")));
    m_autoSaveAct->setChecked(m_autoSave);
    m_saveLayoutAct->setEnabled(!m_autoSave);
    autoSaveLayout(nullptr, nullptr, true);
}

void LayoutManager::toggleSynchroLayouts()
{
    m_synchroLayouts = !m_synchroLayouts;
    if (!m_synchroLayouts) {
        m_synchroAct->setStatusTip(tr("Synchronize layouts"));
        m_synchroAct->setText(tr("Synchronize"));
        m_synchroAct->setIcon(QIcon(QStringLiteral(":link")));
        m_synchroAct->setChecked(false);
        return;
    }
    m_synchroAct->setStatusTip(tr("Remove layout synchronization"));
    m_synchroAct->setText(tr("Remove synchronization"));
    m_synchroAct->setIcon(QIcon(QStringLiteral(":break_link")));
    m_synchroAct->setChecked(true);
    GraphicArea* area = currentArea();
    if (!area)
        return;
    for (int slot = 0; slot < 2; ++slot) {
        const LapFilter f = areaFilter(area, slot);
        setFilterRange(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd, f.timeBegin,
                       f.timeEnd, slot, f.groupPath);
        uint32_t begin = 0, end = 0;
        area->getVisualRange(&begin, &end, slot);
        emit visualRangeChanged(begin, end, slot);
    }
    emit goToTime(area->getActualTime());
}

// ---------------------------------------------------------------------------
// Relay

void LayoutManager::updateTime(double time)
{
    if (time == m_lastTime)
        return;
    m_lastTime = time;
    if (m_synchroLayouts)
        emit goToTime(time);
    m_playbackControl->updateTime(time);
}

uint32_t LayoutManager::GetCurrentTimeInRefMode() const
{
    const double x = double(m_lapBegin[1]) + (m_lastTime - double(m_lapBegin[0]));
    if (x > double(m_lapEnd[1]))
        return m_lapEnd[1];
    return x <= 0.0 ? 0u : uint32_t(x);
}

uint32_t LayoutManager::GetRefTimeInLapTimeline(double refTime) const
{
    const double x = double(m_lapBegin[0]) + (refTime - double(m_lapBegin[1]));
    return x <= 0.0 ? 0u : uint32_t(x);
}

void LayoutManager::setFilterRange(const QString& eventNameBegin, const QString& eventDataBegin,
                                   const QString& eventNameEnd, const QString& eventDataEnd,
                                   uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                                   const QString& groupPath)
{
    QList<GraphicArea*> targets;
    if (m_synchroLayouts)
        targets = layoutAreas();
    else if (GraphicArea* area = currentArea())
        targets.append(area);
    const bool slot = archiveIndex == 0 || archiveIndex == 1;
    for (GraphicArea* area : targets) {
        if (slot) {
            m_filterData[archiveIndex].set = true;
            m_filterData[archiveIndex].filter = LapFilter{
                eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd, timeBegin, timeEnd, groupPath};
            m_lapBegin[archiveIndex] = m_visualBegin[archiveIndex] = timeBegin;
            m_lapEnd[archiveIndex] = m_visualEnd[archiveIndex] = timeEnd;
        }
        area->setFilterRange(eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd, timeBegin, timeEnd,
                             archiveIndex, groupPath);
    }
    emit setNewFilterRange(timeBegin, timeEnd, uint32_t(archiveIndex));
    emit lapChanged(eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd, timeBegin, timeEnd,
                    archiveIndex, groupPath);
    if (archiveIndex == 0)
        emit goToTime(timeBegin);
    onZoomDefaultPressed();
}

void LayoutManager::resetFilterRange()
{
    // Both slots: after a reset neither holds an archive, and no layout may
    // keep a lap filter.
    for (GraphicArea* area : layoutAreas())
        for (int slot = 0; slot < 2; ++slot)
            area->setFilterRange(QString(), QString(), QString(), QString(), 0, 0, slot, QString());
}

void LayoutManager::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if ((archiveIndex == 0 || archiveIndex == 1) &&
        (timeBegin != m_visualBegin[archiveIndex] || timeEnd != m_visualEnd[archiveIndex])) {
        m_visualBegin[archiveIndex] = timeBegin;
        m_visualEnd[archiveIndex] = timeEnd;
    }
    emit visualRangeChanged(timeBegin, timeEnd, archiveIndex);
}

uint32_t LayoutManager::GetVisualRangeTimeBegin(int archiveIndex) const
{
    return archiveIndex == 0 || archiveIndex == 1 ? m_visualBegin[archiveIndex] : 0;
}

uint32_t LayoutManager::GetVisualRangeTimeEnd(int archiveIndex) const
{
    return archiveIndex == 0 || archiveIndex == 1 ? m_visualEnd[archiveIndex] : 0;
}

void LayoutManager::archiveStatusChange(bool status, int archiveIndex)
{
    if (status && archiveIndex == 0) {
        const bool video = QFileInfo::exists(videoFilePath());
        updateVideoWidgetEnableStatus(video, !video);
    }
    if (!status) {
        if (archiveIndex == 0) {
            updateVideoWidgetEnableStatus(true, true);
            m_dataSetType = DATASET_LAP;
            emit timerReset(m_visualBegin[0]);
        }
        m_lapAct->setChecked(true);
        m_refAct->setChecked(false);
        m_cmpAct->setChecked(false);
    }
    const QString name = m_model->getArchiveName(archiveIndex);
    for (GraphicArea* area : layoutAreas())
        area->archiveStatusChange(status, archiveIndex, name);
    m_playbackControl->updateLapBounds(status, archiveIndex);
    m_playbackArea->archiveStatusUpdate(status, archiveIndex, name);
    if (currentWidget() == m_selectionPage)
        showSelectionWindow();
    if (!m_model->isArchiveOpen())
        emit goToTime(0);
    if (archiveIndex == 0) {
        m_lapAct->setEnabled(status);
        if (status)
            emit dataSetModeChanged(DATASET_LAP);
    } else if (archiveIndex == 1) {
        m_refAct->setEnabled(status);
        m_cmpAct->setEnabled(status);
    }
}

// ---------------------------------------------------------------------------
// Video gadgets

QString LayoutManager::videoFilePath() const
{
    const QString name = m_model->getArchiveName(0);
    return name.isEmpty() ? QString() : VideoGadget::videoFileFor(name);
}

void LayoutManager::updateVideoWidgetEnableStatus(bool enable, bool close)
{
    if (enable && !QFileInfo::exists(videoFilePath())) {
        enable = false;
        close = true;
    }
    for (QAction* action : qAsConst(m_gadgetActions)) {
        const QString kind = action->data().toString();
        if (kind == QLatin1String("VideoWidget") || kind == QLatin1String("VideoWidgetOverlay")) {
            action->setEnabled(enable);
            if (close)
                emit closeAllVideoWidget();
        }
    }
}

VideoGadget* LayoutManager::getVideoWidget() const
{
    return m_videoWidget;
}

VideoGadget* LayoutManager::GetOpenedVideoWidget() const
{
    return m_videoWidget;
}

QObject* LayoutManager::openVideoGadget() const
{
    return m_videoWidget;
}

void LayoutManager::onVideoWidgetCreation(VideoGadget* widget)
{
    if (!widget)
        return;
    m_videoWidget = widget;
    // A cursor moved in any of these gadgets seeks the video.
    for (const char* kind : {"Plot1D", "ScatterPlot", "MapWidget", "ColorTrackWidget", "DiffTimePlot"})
        for (AbstractGadget* gadget : gadgetsOfKind(QLatin1String(kind)))
            connect(asObject(gadget), SIGNAL(syncVideoWidget(double)), widget,
                    SLOT(onSyncVideoWidget(double)), Qt::UniqueConnection);
    connect(widget, &VideoGadget::signalDeletion, this, &LayoutManager::onVideoWidgetDeletion,
            Qt::UniqueConnection);
    connect(widget, &VideoGadget::signalDeletion, m_playbackControl, &PlaybackControl::dismissOfftimeView,
            Qt::UniqueConnection);
    m_playbackControl->showOfftimeView(widget);
    emit enableWorkspaceExplorer(false);
    emit disableTabLayoutDoubleClick(true);
}

void LayoutManager::onVideoWidgetDeletion(VideoGadget* widget)
{
    // Closing and the destructor both report the deletion: the second report
    // finds the gadget gone and changes nothing.
    if (!widget || widget != m_videoWidget)
        return;
    m_videoWidget = nullptr;
    emit enableWorkspaceExplorer(true);
    emit disableTabLayoutDoubleClick(false);
    emit enablePlotRenameMenu(true);
}

void LayoutManager::UpdateTimeOnVideoWidgets()
{
    const double t = m_playbackControl->currentTime();
    if (m_videoWidget)
        m_videoWidget->SetCurrentTime(t);
    emit goToTime(t);
}

void LayoutManager::setupVideoWidget(VideoGadget* vw)
{
    if (!vw)
        return;
    // The player drives the time from now on; the timer's ticks reach nobody.
    disconnect(m_playbackTimer, &PlaybackTimer::goToTime, this, &LayoutManager::updateTime);
    connect(vw, &QObject::destroyed, this, &LayoutManager::removeVideoWidget, Qt::UniqueConnection);
    connect(vw, &VideoGadget::stopPlaybackAtTime, this, &LayoutManager::onVideoWidgetPlaybackStopAtTime,
            Qt::UniqueConnection);
    connect(this, &LayoutManager::timerStart, vw, &VideoGadget::start);
    connect(this, &LayoutManager::timerReset, vw, &VideoGadget::reset);
    connect(this, &LayoutManager::timerStop, vw, &VideoGadget::stop);
    if (m_playing)
        startPlayback();
}

void LayoutManager::removeVideoWidget(QObject* videoWidget)
{
    // The object is being destroyed: no command may reach it any more.
    disconnect(this, nullptr, videoWidget, nullptr);
    connect(m_playbackTimer, &PlaybackTimer::goToTime, this, &LayoutManager::updateTime,
            Qt::UniqueConnection);
    onCloseWideoWidget();
    if (m_playing) {
        // The timer goes on from where the player stopped, also when the
        // layouts are not synchronised and its counter did not follow.
        m_playbackTimer->updateTime(m_lastTime);
        startPlayback();
    }
}

void LayoutManager::onCloseWideoWidget()
{
    m_videoWidgetOpen = false;
}

void LayoutManager::onVideoWidgetPlaybackStopAtTime(double)
{
    m_playbackControl->onStopPlaybackFromVideoWidget();
}

// ---------------------------------------------------------------------------
// Playback

void LayoutManager::setLap(int lapIndex)
{
    m_playbackControl->setCurrentLap(lapIndex);
}

int LayoutManager::getLap() const
{
    return m_playbackControl->getLap();
}

void LayoutManager::startPlayback()
{
    if (m_playbackControl->getPlaybackStatus() == 0) {
        onTimerReset(m_visualBegin[0]);
        emit timerReset(m_visualBegin[0]);
    }
    emit timerStart();
    m_playing = true;
}

void LayoutManager::pausePlayback()
{
    emit timerStop();
    m_playing = false;
}

void LayoutManager::stopPlayback()
{
    emit timerStop();
    m_playing = false;
    emit timerReset(m_visualBegin[0]);
}

void LayoutManager::onTimerReset(double time)
{
    emit timerStop();
    m_lastTime = time;
}

void LayoutManager::onPlaybackControlResetTimers()
{
    emit timerReset(m_dataSetType == DATASET_REF ? double(GetRefTimeInLapTimeline(m_visualBegin[1]))
                                                 : double(m_visualBegin[0]));
}

void LayoutManager::onStopPlaybackAndGo(double time)
{
    // Every stop position arrives on the lap's time line, also in reference
    // mode (the bar converts the reference's points): it is never mapped here.
    const double begin = m_filterData[0].filter.timeBegin;
    const double end = m_dataSetType == DATASET_REF ? double(GetRefTimeInLapTimeline(m_visualEnd[1]))
                                                    : double(m_filterData[0].filter.timeEnd);
    const double restart = m_dataSetType == DATASET_REF ? double(GetRefTimeInLapTimeline(m_visualBegin[1]))
                                                        : double(m_visualBegin[0]);
    double t = time;
    if (t < 0 || t < begin)
        t = m_visualBegin[0];
    if (t >= end)
        t = restart;
    updateTime(t);
    if (m_playing) {
        emit timerReset(t);
        m_playing = false;
    }
}

void LayoutManager::workspaceStatusChange(bool status)
{
    if (status)
        loadLayout();
    else
        closeAll(true);
}

void LayoutManager::onWorkspaceStatusChange(bool isOpen)
{
    m_saveLayoutAct->setEnabled(isOpen && !m_autoSave);
    m_autoSaveAct->setEnabled(isOpen);
}

void LayoutManager::onDataSetLapPressed()
{
    applyDataSetMode(DATASET_LAP);
}

void LayoutManager::onDataSetReferencePressed()
{
    applyDataSetMode(DATASET_REF);
}

void LayoutManager::onDataSetComparePressed()
{
    applyDataSetMode(DATASET_CMP);
}

void LayoutManager::applyDataSetMode(DataSetType_t type)
{
    SetCurrDataSetType(type);
    emit dataSetModeChanged(type);
    const auto& order = type == DATASET_LAP ? kLapSourceOrder : kRefSourceOrder;
    for (const char* kind : order)
        for (AbstractGadget* gadget : gadgetsOfKind(QLatin1String(kind)))
            invokeIntSlot(asObject(gadget), "selectSourceArchive", int(type));
    if (m_videoWidget)
        m_videoWidget->selectSourceArchive(int(type));
    // The new data set shows the window last zoomed to, in any plot.
    invokeOnFirstPlot(*this, "zoomToLastZoomedRect");
}

void LayoutManager::onZoomInPressed()
{
    invokeOnFirstPlot(*this, "zoomIn");
}

void LayoutManager::onZoomOutPressed()
{
    invokeOnFirstPlot(*this, "zoomOut");
}

void LayoutManager::onZoomDefaultPressed()
{
    invokeOnFirstPlot(*this, "zoomDefault");
}

void LayoutManager::onFitYaxisPressed()
{
    m_yAutofit = !m_yAutofit;
    invokeOnFittedPlots(*this, m_yAutofit ? "fitYaxis" : "unfitYAxis");
    m_fitYAxisAct->setChecked(m_yAutofit);
}

void LayoutManager::handleZoomChange()
{
    // The y axes follow each zoom and scroll while "Fit y-axis" is on.
    if (m_yAutofit)
        invokeOnFittedPlots(*this, "fitYaxis");
}

void LayoutManager::handleScrollBarMovement()
{
    handleZoomChange();
}

void LayoutManager::handleChannelAddition()
{
    if (!gadgetsOfKind(QStringLiteral("Plot1D")).isEmpty())
        enableZoomControls(true);
    enableFitControl(true);
}

void LayoutManager::onPlotDeletion()
{
    // Sent from the plot's destructor: it is still in its list.
    plotLeaving(QStringLiteral("Plot1D"), sender());
}

void LayoutManager::onDiffTimePlotDeletion()
{
    plotLeaving(QStringLiteral("DiffTimePlot"), sender());
}

void LayoutManager::plotLeaving(const QString& kind, QObject* plot)
{
    const QList<AbstractGadget*> plots = gadgetsOfKind(QStringLiteral("Plot1D"));
    const QList<AbstractGadget*> deltas = gadgetsOfKind(QStringLiteral("DiffTimePlot"));
    const bool timePlot = kind == QLatin1String("Plot1D");
    const QList<AbstractGadget*>& own = timePlot ? plots : deltas;
    const QList<AbstractGadget*>& other = timePlot ? deltas : plots;
    const bool listed = std::any_of(own.begin(), own.end(),
                                    [plot](AbstractGadget* gadget) { return asObject(gadget) == plot; });
    if (!listed)
        return;
    // The last plot of all takes the zoom back to the whole range first.
    if (own.size() == 1 && other.isEmpty())
        invokeSlot(plot, "zoomDefault");
    const int plotsLeft = plots.size() - (timePlot ? 1 : 0);
    const int deltasLeft = deltas.size() - (timePlot ? 0 : 1);
    if (plotsLeft > 0)
        return;
    enableZoomControls(false);
    if (deltasLeft == 0)
        enableFitControl(false);
    if (!timePlot)
        return;
    // Without time plots the visible range is the lap's again.
    for (int slot = 0; slot < 2; ++slot)
        setVisualRange(m_filterData[slot].filter.timeBegin, m_filterData[slot].filter.timeEnd, slot);
    if (m_playbackControl != nullptr)
        m_playbackControl->handleRestartTimeChange(m_filterData[0].filter.timeBegin,
                                                   m_filterData[1].filter.timeBegin);
}

void LayoutManager::setCarId(CarId_t id, bool notify)
{
    m_carId = id;
    if (notify)
        emit carIdUpdated(int(id));
}

void LayoutManager::refreshMaps()
{
    m_model->reopenGPX();
    for (AbstractGadget* gadget : gadgetsOfKind(QStringLiteral("MapWidget"))) {
        invokeSlot(asObject(gadget), "reloadTrackData");
        invokeSlot(asObject(gadget), "reload");
    }
}

void LayoutManager::refreshColorTracks()
{
    for (AbstractGadget* gadget : gadgetsOfKind(QStringLiteral("ColorTrackWidget")))
        invokeSlot(asObject(gadget), "reloadTrackData");
}

void LayoutManager::updateUnits()
{
    for (GraphicArea* area : layoutAreas()) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            QWidget* widget = sub->widget();
            for (const char* kind : kUnitKinds)
                if (widget != nullptr && widget->inherits(kind)) {
                    invokeSlot(widget, "updateMeasureUnit");
                    break;
                }
        }
    }
    // The y axes follow the values in the new units.
    if (m_yAutofit)
        invokeOnFittedPlots(*this, "fitYaxis");
}

void LayoutManager::slotRefLapLoaded(bool loaded)
{
    m_refLapLoaded = loaded;
    if (m_videoWidget)
        m_videoWidget->refLapLoaded(loaded);
}

// ---------------------------------------------------------------------------
// Persistence

QStringList LayoutManager::getPlotNames() const
{
    QStringList names;
    for (GraphicArea* area : layoutAreas())
        for (QMdiSubWindow* sub : area->subWindowList())
            names.append(sub->windowTitle());
    return names;
}

void LayoutManager::closeAll(bool noEmpty)
{
    for (int i = m_tabWidget->count() - 1; i >= 0; --i)
        removeLayout(i, noEmpty);
}

void LayoutManager::showErrors(const QString& title, const QStringList& texts)
{
    QString text;
    for (const QString& line : texts)
        text += line + QLatin1Char('\n');
    qDebug().noquote() << text;
    CustomMessageBox box;
    box.critical(title, text);
}

void LayoutManager::saveLayout()
{
    bool success = true;
    QStringList texts;
    autoSaveLayout(&success, &texts, true);
    if (success) {
        CustomMessageBox box;
        box.information(tr("Save workspace"), tr("Workspace configuration saved"));
    } else {
        showErrors(tr("Error while saving layout configuration..."), texts);
    }
}

namespace {

PropertyTexts toTexts(const QMap<QString, QVariant>& properties)
{
    PropertyTexts texts;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

QMap<QString, QVariant> fromTexts(const PropertyTexts& texts)
{
    QMap<QString, QVariant> properties;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        properties.insert(it.key(), QVariant(it.value()));
    return properties;
}

// Later values of a key replace earlier ones, as one stored item takes them.
void mergeTexts(PropertyTexts* into, const PropertyTexts& from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        into->insert(it.key(), it.value());
}

template <class T> T* namedEntry(QList<T>* list, const QString& name)
{
    for (T& entry : *list)
        if (entry.name == name)
            return &entry;
    list->append(T());
    list->last().name = name;
    return &list->last();
}

} // namespace

QStringList LayoutManager::gadgetClassNames() const
{
    QStringList names;
    for (QAction* action : m_gadgetActions)
        names.append(action->data().toString());
    return names;
}

LayoutArrangement LayoutManager::currentArrangement(QStringList* problems, bool* success) const
{
    LayoutArrangement arrangement;
    arrangement.hasLayouts = true;
    arrangement.hasGraphs = true;
    arrangement.managerProperties = toTexts(properties());
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        GraphicArea* area = layoutAt(i);
        if (!area) {
            problems->append(tr("Unable to get Graphic area"));
            *success = false;
            continue;
        }
        arrangement.layouts.append(SavedLayout{area->getName(), {}});
        SavedLayout& layout = arrangement.layouts.last();
        for (QMdiSubWindow* sub : area->subWindowList()) {
            const QString title = sub->windowTitle();
            if (GadgetNames::isInternalSubWindowTitle(title))
                continue;
            const QString name = GadgetNames::withoutLapSuffix(title);
            SavedSubWindow* window = namedEntry(&layout.subWindows, name);
            if (auto* frame = dynamic_cast<SavableWidget*>(sub))
                mergeTexts(&window->properties, toTexts(frame->properties()));
            QWidget* widget = sub->widget();
            if (!widget)
                continue;
            SavedGraph* graph = namedEntry(&arrangement.graphs, name);
            graph->type = QString::fromLatin1(widget->metaObject()->className());
            auto* gadget = qobject_cast<AbstractGadget*>(widget);
            if (!gadget)
                continue;
            mergeTexts(&graph->properties, toTexts(gadget->properties()));
            const auto* curves = dynamic_cast<const MessageSignalCurves*>(gadget);
            const QList<QString> ids = gadget->getPlottedCurveID();
            for (int k = 0; k < ids.size(); ++k) {
                const QString& id = ids.at(k);
                // The store leaves out a path that names no node.
                const WorkspaceItem* node = m_model->matchPath(id, QModelIndex());
                SavedChannel channel;
                channel.path = id;
                channel.name = node ? node->getName() : QString();
                KWTR_Signal signal = KWTR_SIG_NONE;
                if (KWTR_MessageManager::isAn_KWTR_Channel(id)) {
                    KWTR_Message message = DBG_MSG_NOT_A_MESSAGE;
                    if (curves) {
                        message = curves->curveMessage(k);
                        signal = curves->curveSignal(k);
                    }
                    channel.message = KWTR_MessageManager::messageToString(message);
                    channel.signal = KWTR_MessageManager::signalToString(signal);
                    channel.name += QLatin1Char('_') + channel.signal;
                }
                channel.info = toTexts(gadget->getChannelInfo(id, signal));
                graph->channels.append(channel);
            }
        }
    }
    return arrangement;
}

void LayoutManager::autoSaveLayout(bool* err, QStringList* errorMsg, bool forceSave)
{
    bool success = true;
    QStringList texts;
    // A load restores the arrangement it reads: nothing is written before it
    // has ended, or what failed to restore would be lost.
    if (!m_loadingLayouts && (forceSave || m_autoSave)) {
        const LayoutArrangement arrangement = currentArrangement(&texts, &success);
        if (!LayoutStore::write(m_model, arrangement, &texts))
            success = false;
    }
    if (err)
        *err = success;
    if (errorMsg)
        *errorMsg = texts;
}

void LayoutManager::loadLayout()
{
    closeAllSubWindows();
    m_loadingLayouts = true;
    QStringList texts;
    if (!m_model) {
        texts.append(tr("No model set"));
    } else {
        const LayoutArrangement arrangement =
            LayoutStore::read(m_model->getWksRef(), LayoutStore::typeIn(gadgetClassNames()), &texts);
        if (arrangement.hasLayouts && arrangement.hasGraphs) {
            closeAll(false);
            m_channelsByPath = LayoutStore::nodesByPath(m_model);
            for (const SavedLayout& layout : arrangement.layouts) {
                createLayout(layout.name);
                for (const SavedSubWindow& window : layout.subWindows) {
                    const SavedGraph* graph = arrangement.graph(window.name);
                    if (!graph) {
                        texts.append(tr("Graph info error"));
                        continue;
                    }
                    if (!plotGraph(*graph, window.name)) {
                        texts.append(tr("Unable to create graph %1").arg(window.name));
                        continue;
                    }
                    if (!restoreNewestSubWindow(currentArea(), fromTexts(window.properties)))
                        texts.append(tr("Unable to load gadget properties"));
                }
            }
            m_channelsByPath.clear();
            if (!restore(fromTexts(arrangement.managerProperties)))
                texts.append(tr("Unable to load properties"));
        }
    }
    if (!texts.isEmpty())
        showErrors(tr("Load layout error..."), texts);
    m_loadingLayouts = false;
}

bool LayoutManager::plotGraphWithGivenInfo(const QString& graphPath, const QString& graphName)
{
    SavedGraph graph;
    QStringList messages;
    const bool read =
        m_model && LayoutStore::readGraph(m_model->getWksRef(), graphPath,
                                          LayoutStore::typeIn(gadgetClassNames()), &graph, &messages);
    for (const QString& message : messages)
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() -" << message;
    return read && plotGraph(graph, graphName);
}

bool LayoutManager::plotGraphWithGivenInfo(fwkArchiveHierarchicalItemImpl* graphInfo,
                                           const QString& graphName)
{
    if (!graphInfo) {
        qDebug() << "LayoutManager::plotGraphWithGivenInfo() - graphInfo is NULL";
        return false;
    }
    SavedGraph graph;
    QStringList messages;
    const bool read = LayoutStore::readGraphItem(LayoutStore::storedItem(graphInfo),
                                                 LayoutStore::typeIn(gadgetClassNames()), &graph, &messages);
    for (const QString& message : messages)
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() -" << message;
    return read && plotGraph(graph, graphName);
}

bool LayoutManager::plotGraph(const SavedGraph& graph, const QString& graphName)
{
    struct Retained {
        WorkspaceChannel* channel;
        KWTR_Message message;
        KWTR_Signal signal;
        const SavedChannel* saved;
    };
    QList<Retained> retained;
    bool messageChannels = false;
    for (const SavedChannel& saved : graph.channels) {
        WorkspaceItem* item = m_channelsByPath.isEmpty() ? m_model->matchPath(saved.path, QModelIndex())
                                                         : m_channelsByPath.value(saved.path);
        auto* channel = dynamic_cast<WorkspaceChannel*>(item);
        if (!KWTR_MessageManager::isAn_KWTR_Channel(saved.path)) {
            if (channel)
                retained.append({channel, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, &saved});
            continue;
        }
        messageChannels = true;
        const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(saved.signal);
        if (signal == KWTR_SIG_NONE) {
            // A curve of no known signal would show the message's first one.
            qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() - Unknown KWTR_Signal"
                               << saved.signal << "of channel" << saved.path << "left out";
            continue;
        }
        if (channel)
            retained.append(
                {channel, KWTR_MessageManager::getMessageFromChannelPath(saved.message), signal, &saved});
    }

    AbstractGadget* gadget = newGadget(graph.type, graphName, false);
    if (!gadget) {
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() - Unable to create gadget " +
                                  graphName;
        return false;
    }
    auto* curves = dynamic_cast<MessageSignalCurves*>(gadget);
    if (!retained.isEmpty()) {
        if (messageChannels && curves) {
            for (const Retained& r : retained) {
                curves->setNextChannelSignal(r.message, r.signal);
                gadget->addChannelsToPlot({r.channel});
                curves->setNextChannelSignal(DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE);
            }
        } else {
            QList<WorkspaceChannel*> channels;
            for (const Retained& r : retained)
                channels.append(r.channel);
            gadget->addChannelsToPlot(channels);
        }
    }
    bool result = true;
    if (!gadget->restore(fromTexts(graph.properties))) {
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() -"
                           << tr("Unable to load gadget properties");
        result = false;
    }
    for (const Retained& r : retained)
        gadget->setChannelInfo(r.channel->getPath(), fromTexts(r.saved->info));
    return result;
}

bool LayoutManager::currentLapFilter(int archiveIndex, LapFilter* filter) const
{
    if ((archiveIndex != 0 && archiveIndex != 1) || !m_filterData[archiveIndex].set)
        return false;
    *filter = m_filterData[archiveIndex].filter;
    return true;
}
