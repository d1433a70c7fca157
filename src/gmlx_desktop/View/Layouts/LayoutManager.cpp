// The layout manager: construction, the playback bar and timer, the selection
// page, the layout tabs and the making of one layout.
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutManager_p.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/Playback/PlaybackControl.h"
#include "View/Playback/PlaybackTimer.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QMenu>
#include <QSignalMapper>

using LayoutManagerInternal::areaFilter;

LayoutManager::LayoutManager(WorkspaceDataModel* model, QWidget* parent)
    : QStackedWidget(parent), m_model(model), m_titleLapSuffix(GadgetNames::lapSuffix())
{
    // Comes first because createLayout reports the number of tabs to the bar and
    // createPlaybackTimer connects to its buttons.
    createPlaybackControl();
    m_propertyNames << QStringLiteral("hideCaption") << QStringLiteral("currentLayout")
                    << QStringLiteral("autoSave") << QStringLiteral("synchroLayouts");
    setObjectName(tr("Layout Manager"));

    connect(m_model, &WorkspaceDataModel::workspaceStatusChange, this, &LayoutManager::workspaceStatusChange);
    connect(m_model, &WorkspaceDataModel::archiveStatusChange, this, &LayoutManager::archiveStatusChange);

    m_layoutMapper = new QSignalMapper(this);
    connect(m_layoutMapper, &QSignalMapper::mappedWidget, this, &LayoutManager::showLayout);
    m_windowMapper = new QSignalMapper(this);
    connect(m_windowMapper, &QSignalMapper::mappedWidget, this, &LayoutManager::setActiveSubWindow);

    m_windowMenu = new QMenu(tr("Window Management"), this);
    m_windowMenu->setStyleSheet(QStringLiteral(
        "QMenu {background-color:black;background-color:#c5cdcd;color:#eaeaea;border:1px solid #373737;}"
        "QMenuBar{background-color:#c5cdcd;color:#48535b;}"
        "QMenu::item {background-color:#c5cdcd;color:#48535b;}"
        "QMenu::item:selected {background-color:#48535b;color:white;}"));
    m_graphicWidgetsMenu = new QMenu(tr("Graphic Widgets"), this);

    createSelectionWindow();
    createTabLayoutWidget();
    createActions();
    createLapsToolBar();
    createLayoutToolBar();
    createCreatePlotToolBar();
    createCreatePlotMenu();
    // Connected only after both pages are in the stack, because adding the first page already
    // emits currentChanged. Page changes from createLayout onwards do reach the slot.
    connect(this, &QStackedWidget::currentChanged, this, &LayoutManager::onStackedWidgetCurrentChange);
    createLayout(QStringLiteral("Workspace"));
    createPlaybackArea();

    m_tabWidget->setDocumentMode(true);
    m_tabWidget->setTabsClosable(true);
    setCurrentWidget(m_tabWidget);
    enableZoomControls(false);
    enableFitControl(false);
    createPlaybackTimer();
}

LayoutManager::~LayoutManager()
{
    // Children go after this body: no tick or playback command may pass
    // between the timer, the bar and a manager that is half gone.
    disconnect(m_playbackTimer, &PlaybackTimer::goToTime, this, &LayoutManager::updateTime);
    // disconnect finds a connection only by the same signal and slot, so these lines must name
    // them as createPlaybackTimer does, including the overload of QTimer::start. If one side
    // changes alone, the connection stays alive during destruction.
    disconnect(this, &LayoutManager::goToTime, m_playbackTimer, &PlaybackTimer::updateTime);
    disconnect(this, &LayoutManager::timerStart, m_playbackTimer, QOverload<>::of(&QTimer::start));
    disconnect(this, &LayoutManager::timerReset, m_playbackTimer, &PlaybackTimer::reset);
    disconnect(this, &LayoutManager::timerStop, m_playbackTimer, &PlaybackTimer::stop);
    disconnect(m_playbackControl, &PlaybackControl::playPressed, this, &LayoutManager::startPlayback);
    disconnect(m_playbackControl, &PlaybackControl::pausePressed, this, &LayoutManager::pausePlayback);
    disconnect(m_playbackControl, &PlaybackControl::stopPressed, this, &LayoutManager::onStopPlaybackAndGo);
    // A video gadget, closing or not, is destroyed among the children, after
    // the timer: its going must not reach this manager.
    for (VideoWidget* video : findChildren<VideoWidget*>())
        disconnect(video, &QObject::destroyed, this, &LayoutManager::removeVideoWidget);
    // The gadget still exists at this point but goes with the children; nothing that runs during
    // their destruction should reach it through this member.
    m_videoWidget = nullptr;
    // The gadget menu has no parent: the main window's menu bar shows it,
    // and it lives as long as the program.
}

// Walks up the parents and returns the nearest manager, the object itself included; null for a
// null object or one without a manager above it. The const_cast only serves the non-const result,
// as the walk changes nothing. Once ~LayoutManager has run, qobject_cast no longer matches that
// manager, so children destroyed after it do not find it here.
LayoutManager* owningLayoutManager(const QObject* object)
{
    for (QObject* node = const_cast<QObject*>(object); node != nullptr; node = node->parent()) {
        if (auto* manager = qobject_cast<LayoutManager*>(node))
            return manager;
    }
    return nullptr;
}

// The bar talks to the layouts only by way of the manager: its lap choice enters at
// setFilterRange, and lap, filter and visual range changes come back to it through the manager's
// signals.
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

// Time runs both ways here: the timer's goToTime calls the manager's updateTime, and the manager's
// goToTime calls the timer's. If both slots answered by emitting unconditionally, they would call
// each other without end. Needs the bar from createPlaybackControl.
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
    // Slots run in the order of their connection, so onTimerReset runs before the timer's own
    // reset, connected further down.
    connect(this, &LayoutManager::timerReset, this, &LayoutManager::onTimerReset);
    // QTimer::start also has overloads taking an interval; the empty QOverload picks the one that
    // keeps the interval already set.
    connect(this, &LayoutManager::timerStart, m_playbackTimer, QOverload<>::of(&QTimer::start),
            Qt::UniqueConnection);
    connect(this, &LayoutManager::timerReset, m_playbackTimer, &PlaybackTimer::reset, Qt::UniqueConnection);
    connect(this, &LayoutManager::timerStop, m_playbackTimer, &PlaybackTimer::stop, Qt::UniqueConnection);
}

void LayoutManager::createSelectionWindow()
{
    m_selectionPage = new QWidget(this);
    // Without this a child widget leaves its background unpainted, and the black set in the
    // palette would not show.
    m_selectionPage->setAutoFillBackground(true);
    QPalette palette = m_selectionPage->palette();
    palette.setColor(backgroundRole(), QColor(0, 0, 0, 255));
    m_selectionPage->setPalette(palette);
    m_selectionPage->setLayout(new QGridLayout);
    addWidget(m_selectionPage);
}

// Wired to the same manager slots as the bar for stepping through layouts and choosing laps, and
// in both directions for the time. It is a child of the manager but is not added here as a page of
// the stack.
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
    // The signal carries only the index, so the lambda supplies the second argument of
    // removeLayout.
    connect(m_tabWidget, &QTabWidget::tabCloseRequested, this,
            [this](int index) { removeLayout(index, true); });
    connect(m_tabWidget, &LayoutTabWidget::textChanged, this, &LayoutManager::renameLayout);
    // Connected before any tab exists: the addTab of the first createLayout already calls
    // onTabWidgetCurrentChange, at a time when the playback area and the playback timer have not
    // been made.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &LayoutManager::onTabWidgetCurrentChange);
    connect(this, &LayoutManager::disableTabLayoutDoubleClick, m_tabWidget,
            &LayoutTabWidget::onDisableTabLayoutDoubleClick);
    addWidget(m_tabWidget);
}

// Brings the new area up to date before it is shown and connected: first the open archives, then,
// with synchronised layouts, the filter, visual range and time of the layout on show. The name
// "Untitled" is replaced by "Workspace"; other names are kept, duplicates included.
void LayoutManager::createLayout(const QString& layoutName)
{
    const QString name = layoutName == QLatin1String("Untitled") ? QStringLiteral("Workspace") : layoutName;
    auto* area = new GraphicArea(name, this);
    area->setSubWindowFrameVisible(!m_hideCaption);
    // The new area missed the announcement of archives opened before it was made, so it is told of
    // them here, slot by slot.
    for (int slot = 0; slot < 2; ++slot)
        if (m_model->isArchiveOpen(slot))
            area->archiveStatusChange(true, slot, m_model->getArchiveName(slot));

    // Fetched before the new area becomes the current tab further down. The first layout has no
    // tab to copy from, which the count check covers.
    GraphicArea* current = currentArea();
    if (m_synchroLayouts && m_tabWidget->count() > 0 && current) {
        for (int slot = 0; slot < 2; ++slot) {
            const LapFilter f = areaFilter(current, slot);
            area->setFilterRange(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd,
                                 f.timeBegin, f.timeEnd, slot, f.groupPath);
            // Preset to 0, so a slot for which getVisualRange writes nothing gives the new area
            // the range 0 to 0.
            uint32_t begin = 0, end = 0;
            current->getVisualRange(&begin, &end, slot);
            area->setVisualRange(begin, end, slot);
        }
        area->updateTime(current->getActualTime());
    }

    m_tabWidget->addTab(area, name);
    // The count includes the tab just added, so the first layout reports 1.
    if (m_playbackControl)
        m_playbackControl->setLayoutNumber(m_tabWidget->count());
    m_tabWidget->setCurrentWidget(area);
    setCurrentWidget(m_tabWidget);

    // Connected last, so signals the area emits while it is being set up above do not travel
    // through the manager to the other layouts. From here a range or time change in one area goes
    // to the manager, and what the manager then emits reaches every connected area, including the
    // one it came from.
    connect(area, &GraphicArea::visualRangeChanged, this, &LayoutManager::setVisualRange);
    connect(this, &LayoutManager::visualRangeChanged, area, &GraphicArea::setVisualRange);
    connect(area, &GraphicArea::goToTime, this, &LayoutManager::updateTime);
    connect(this, &LayoutManager::goToTime, area, &GraphicArea::updateTime);
    connect(this, &LayoutManager::closeAllVideoWidget, area, &GraphicArea::onCloseAllVideoWidget);
    connect(this, &LayoutManager::enablePlotRenameMenu, area, &GraphicArea::enablePlotRenameMenu);
}

bool LayoutManager::event(QEvent* e)
{
    // The base class handles the event first and its result is returned unchanged; the manager's
    // own texts are renewed afterwards.
    const bool result = QStackedWidget::event(e);
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    return result;
}
