// The central widget: the layouts as tabs of gadget windows, the gadget kinds
// and their actions, the layout commands, the saving of the arrangement into
// the workspace, and the relay of time, lap filter, visible range and archive
// state to every layout.
#ifndef GMLX_LAYOUT_MANAGER_H
#define GMLX_LAYOUT_MANAGER_H

#include "AppConstants.h"
#include "Model/LayoutArrangement.h"
#include "Model/WorkspaceItem.h"
#include "View/Gadget/SavableWidget.h"
#include "View/Layouts/PlaybackArea.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

#include <cstdint>

class AbstractGadget;
class ColorTrackWidget;
class DiffTimePlot;
class GWidget;
class GraphicArea;
class LayoutTabWidget;
class MapWidget;
class MetadataViewer;
class Plot1D;
class PlaybackControl;
class PlaybackTimer;
class QAction;
class QActionGroup;
class QMdiSubWindow;
class QMenu;
class QSignalMapper;
class QToolBar;
class ScatterPlot;
class VideoWidget;
class TimeTable;
class WorkspaceDataModel;
class fwkArchiveHierarchicalItemImpl;
class fwkArchiveItemImpl;
class fwkVariant;
class fwkWorkspaceManagerImpl;
namespace GadgetPlugins {
struct ReportedGadget;
}

// The lap filter last applied to one archive slot; `set` is false until the
// first one.
struct FilterData {
    bool set = false;
    QString eventNameBegin;
    QString eventDataBegin;
    QString eventNameEnd;
    QString eventDataEnd;
    uint32_t timeBegin = 0;
    uint32_t timeEnd = 0;
    QString groupPath;
};

class LayoutManager : public QStackedWidget, public SavableWidget {
    Q_OBJECT
    Q_PROPERTY(bool hideCaption READ getHideCaption WRITE setHideCaption)
    Q_PROPERTY(int currentLayout READ getCurrentLayout WRITE setCurrentLayout)
    Q_PROPERTY(bool autoSave READ getAutosave WRITE setAutosave)
    Q_PROPERTY(bool synchroLayouts READ getSynchroLayout WRITE setSynchroLayout)

public:
    LayoutManager(WorkspaceDataModel* model, QWidget* parent);
    ~LayoutManager() override;

    // Properties.
    bool getHideCaption() const { return m_hideCaption; }
    void setHideCaption(bool hide);
    int getCurrentLayout() const;
    void setCurrentLayout(int index);
    bool getAutosave() const { return m_autoSave; }
    void setAutosave(bool on);
    bool getSynchroLayout() const { return m_synchroLayouts; }
    void setSynchroLayout(bool on);

    // Tool bars and menus the main window places.
    QToolBar* getLapsToolBar() const { return m_lapsToolbar; }
    QToolBar* getLayoutToolBar() const { return m_layoutToolBar; }
    QToolBar* getCreatePlotToolBar() const { return m_createPlotToolBar; }
    QMenu* getCreatePlotMenu() const { return m_createPlotMenu; }
    QMenu* getGraphWidgetMenu();
    QMenu* getWindowManagementMenu();
    void enableZoomControls(bool on);
    void enableFitControl(bool on);

    // The layout tabs and the selection page.
    LayoutTabWidget* tabWidget() const { return m_tabWidget; }
    QWidget* selectionPage() const { return m_selectionPage; }
    GraphicArea* layoutAt(int index) const;
    GraphicArea* currentArea() const;
    // The manager's 22 actions, in creation order, and the gadget actions.
    QList<QAction*> managerActions() const { return m_actions; }
    QList<QAction*> gadgetActions() const { return m_gadgetActions; }

    // Open gadgets of one kind (class name), oldest first.
    QList<AbstractGadget*> gadgetsOfKind(const QString& className) const;
    // A gadget of `kind` made, as its plug-in reports it (GadgetPluginSignals),
    // or by newGadget for a kind whose plug-in reports none: kept among the
    // gadgets of its kind and coupled to the playback bar. The same gadget
    // going, as its plug-in reports it: a time or delta plot first leaves the
    // zoom, the controls and the visible range without it.
    void onGadgetCreation(const QString& kind, AbstractGadget* gadget, QObject* object);
    void onGadgetDeletion(const QString& kind, AbstractGadget* gadget, QObject* object);

    // Persistence.
    void loadLayout();
    void closeAll(bool noEmpty);
    // Re-create a saved graph (found by its workspace path, or its item) as a
    // gadget of the current layout.
    bool plotGraphWithGivenInfo(const QString& graphPath, const QString& graphName);
    bool plotGraphWithGivenInfo(fwkArchiveHierarchicalItemImpl* graphInfo, const QString& graphName);
    QStringList getPlotNames() const;
    LayoutArrangement currentArrangement(QStringList* problems, bool* success) const;
    bool isLoadingLayouts() const { return m_loadingLayouts; }
    // Whether the open workspace holds the arrangement on screen as a save
    // would write it.
    bool isArrangementSaved() const;
    // Saves the arrangement into the open workspace; a failure is shown in a
    // box. True when it was saved.
    bool saveArrangement();

    // Single stored items of the open workspace. Refusals and failures are
    // written as debug lines only.
    // Every record of the item as key -> text.
    QMap<QString, QVariant> getProperties(fwkArchiveHierarchicalItemImpl* item) const;
    // Each entry as a text record, in key order, up to the first failure.
    bool setProperties(const QMap<QString, QVariant>& properties, fwkArchiveHierarchicalItemImpl* item);
    // Replaces the record `key` in place, or appends it.
    bool createRecord(fwkArchiveHierarchicalItemImpl* item, const QString& key, fwkVariant* value);
    // Removes every record, the last first; a failure leaves that one.
    void clearRecords(fwkArchiveHierarchicalItemImpl* item);
    // The named child of `parent` (the user-section root or a hierarchical
    // item); one made here is also added to the workspace model.
    fwkArchiveHierarchicalItemImpl* createHierarchicalItem(fwkArchiveItemImpl* parent, const QString& name,
                                                           int subtype);
    // Removes the named child from the workspace model, then from the
    // workspace.
    bool removeHierarchicalItem(fwkArchiveItemImpl* parent, const QString& name,
                                WorkspaceItem::ITEM_KINDS kind);

    // Relay.
    const FilterData* getCurrentFilterData() const { return m_filterData; }
    void resetFilterRange();
    void SetCurrDataSetType(DataSetType_t type) { m_dataSetType = type; }
    DataSetType_t GetCurrDataSetType() const { return m_dataSetType; }
    uint32_t GetCurrentTimeInRefMode() const;
    uint32_t GetRefTimeInLapTimeline(double refTime) const;
    void setCarId(CarId_t id, bool notify);
    CarId_t getCarId() const { return m_carId; }
    // Hands the vehicle identity to the curves of one archive slot in every
    // time and XY plot.
    void updateCarIdOnPlottedGraphs(CarId_t id, int archiveIndex);
    // Removes the curves of channels the current vehicle lacks; an XY plot
    // with such a curve loses all its curves and its x axis.
    void removeCarSpecificCurves();
    // Removes every curve of every time and XY plot.
    void removeAllCurves();
    bool getIsYaxisAutofitEnabled() const { return m_yAutofit; }
    uint32_t GetVisualRangeTimeBegin(int archiveIndex) const;
    uint32_t GetVisualRangeTimeEnd(int archiveIndex) const;
    double lastTime() const { return m_lastTime; }
    PlaybackArea* playbackArea() const { return m_playbackArea; }
    // Re-creates the layout's gadgets in their area and shows the playback
    // area full screen.
    void copyAreaToPlaybackArea(GraphicArea* area, PlaybackArea::EnterAnimation animation);

    bool isPlaying() const { return m_playing; }

    // Playback.
    PlaybackControl* getPlaybackControl() const { return m_playbackControl; }
    PlaybackTimer* playbackTimer() const { return m_playbackTimer; }
    // Selects a lap of slot 0 by its 0-based index; getLap() is 1-based, 0
    // for none.
    void setLap(int lapIndex);
    int getLap() const;

    // Video gadgets.
    // Enables the video gadget actions when slot 0's archive has its video
    // beside it; `close` (or no video) closes every video gadget.
    void updateVideoWidgetEnableStatus(bool enable, bool close);
    // The video of slot 0's archive: its base name with ".mp4", in its folder.
    QString videoFilePath() const;
    bool isRefLapLoaded() const { return m_refLapLoaded; }
    // The open video gadget; null when none is open or it is closing.
    VideoWidget* getVideoWidget() const;
    VideoWidget* GetOpenedVideoWidget() const;
    // Set while a video gadget exists (until its object is destroyed): no
    // second one is made.
    bool getVideoWidgetStatus() const { return m_videoWidgetOpen; }
    void setVideoWidgetStatus(bool open) { m_videoWidgetOpen = open; }
    // Gives the bar's time to the video gadget and relays it to the layouts.
    void UpdateTimeOnVideoWidgets();

    // The workspace model the gadgets read the circuit's track from.
    WorkspaceDataModel* workspaceModel() const { return m_model; }
    // The lap and sector time table the coloured tracks take their sector
    // times from; null until the main window hands it over.
    TimeTable* getTimeTable() const { return m_timeTable; }
    // Hands the table over (the manager's own pointer; a table made with
    // the manager as parent already reads its reference-lap loaded flag).
    void setTimeTable(TimeTable* table);

    // Enable or disable the first gadget action of the performance-index,
    // respectively the car-status kind (nothing when no such kind exists).
    void updateVpiWidgetEnableStatus(bool enable);
    void updateCarStatusWidgetEnableStatus(bool enable);
    // The video gadget actions follow the session's video alone: always
    // true, whatever was set.
    bool getVideoWidgetGlobalEnable() const;
    void setVideoWidgetGlobalEnable(bool enable);

    bool m_refLapLoaded = false;
    MetadataViewer* m_refLapPanel = nullptr;

signals:
    void sigRefLapChanged(int lapNumber, int lapTimeMs, int lapStartMs);
    // The reference-lap loaded flag was set through slotRefLapLoaded.
    void refLapLoadedChanged(bool loaded);
    void currentFilterParam(const QString& eventNameBegin, const QString& eventDataBegin,
                            const QString& eventNameEnd, const QString& eventDataEnd, int archiveIndex,
                            const QString& groupPath);
    void lapChanged(const QString& eventNameBegin, const QString& eventDataBegin, const QString& eventNameEnd,
                    const QString& eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                    const QString& group);
    void goToTime(double time);
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    void dataSetModeChanged(DataSetType_t dataSetType);
    void closeAllVideoWidget();
    // Kept among the manager's signals; nothing emits or receives them.
    void _stopPressed(double time);
    void resetZoomToMinimum();
    void carIdUpdated(int carId);
    void timerReset(double time);
    void timerStart();
    void timerStop();
    void setNewFilterRange(uint32_t timeBegin, uint32_t timeEnd, uint32_t archiveIndex);
    void enableWorkspaceExplorer(bool enable);
    void disableTabLayoutDoubleClick(bool disable);
    void enablePlotRenameMenu(bool enable);

public slots:
    void createLayout(const QString& layoutName = QStringLiteral("Workspace"));
    AbstractGadget* newGadget(const QString& gadgetClassName, QString graphName = QString(),
                              bool force = false);
    void startTrackEditor();
    void channelListItemDoubleClicked(QByteArray encodedData);

    void setActiveSubWindow(QWidget* subWindow);
    void cascadeSubWindows();
    void closeActiveSubWindow();
    void closeAllSubWindows();
    void removeCurrentLayout();
    void createEmptyLayout();
    void disableWidgetsActions();
    void enableWidgetsActions();
    void disableLayoutActions();
    void enableLayoutActions();

    void autoSaveLayout(bool* err = nullptr, QStringList* errorMsg = nullptr, bool forceSave = false);

    void onFitYaxisPressed();
    void onDataSetLapPressed();
    void onDataSetReferencePressed();
    void onDataSetComparePressed();
    void setFilterRange(const QString& eventNameBegin, const QString& eventDataBegin,
                        const QString& eventNameEnd, const QString& eventDataEnd, uint32_t timeBegin,
                        uint32_t timeEnd, int archiveIndex, const QString& groupPath);
    void workspaceStatusChange(bool status);
    void archiveStatusChange(bool status, int archiveIndex);
    void updateTime(double time);
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    // Has the unit-aware gadgets of every layout re-read the units.
    void updateUnits();
    // Follow-ups of the plots' signals: the y fit follows zooms and scrolls;
    // a channel added enables the zoom and fit controls.
    void handleScrollBarMovement();
    void handleZoomChange();
    void handleChannelAddition();

    void startPlayback();
    void pausePlayback();
    void stopPlayback();
    void onTimerReset(double time);
    void onPlaybackControlResetTimers();
    void onStopPlaybackAndGo(double time);
    // After a track file was saved: every coloured track reloads its track
    // (the maps: refreshMaps).
    void refreshColorTracks();

    // The gadgets the plug-ins report made and going (onGadgetCreation and
    // onGadgetDeletion).
    void onPlotCreation(Plot1D* plot);
    void onPlotDeletion(Plot1D* plot);
    void onPlotCreation(DiffTimePlot* plot);
    void onPlotDeletion(DiffTimePlot* plot);
    void onPlotCreation(ScatterPlot* plot);
    void onPlotDeletion(ScatterPlot* plot);
    void onMapCreation(MapWidget* map);
    void onMapDeletion(MapWidget* map);
    void onGWidgetCreation(GWidget* widget);
    void onGWidgetDeletion(GWidget* widget);
    void onColorTrackCreation(ColorTrackWidget* track);
    void onColorTrackDeletion(ColorTrackWidget* track);

    // The video gadget's coupling: registration, the hand-over of the clock
    // to its player and back, the player's stop at the range end.
    void onVideoWidgetCreation(VideoWidget* widget);
    void onVideoWidgetDeletion(VideoWidget* widget);
    void setupVideoWidget(VideoWidget* vw);
    void removeVideoWidget(QObject* videoWidget);
    void onVideoWidgetPlaybackStopAtTime(double time);

protected slots:
    void onStackedWidgetCurrentChange(int index);
    void onTabWidgetCurrentChange(int index);
    void addNewLayout();
    void showSelectionWindow();
    void increaseSelectedLayout();
    void decreaseSelectedLayout();
    void showLayout(QWidget* graphLayout);
    void removeLayout(int index, bool noEmpty = true);
    void renameLayout(int index, const QString& name);
    void tileSubWindows();
    void tileVertically();
    void fitToArea();
    void activateNextSubWindow();
    void activatePreviousSubWindow();

    void saveLayout();
    void toggleHideCaption();
    void toggleAutoSave();
    void toggleSynchroLayouts();

    // After a track file was saved: every map re-reads the circuit's track
    // and reloads its page.
    void refreshMaps();
    void slotRefLapLoaded(bool loaded);
    void onWorkspaceStatusChange(bool isOpen);
    void onZoomInPressed();
    void onZoomOutPressed();
    void onZoomDefaultPressed();

protected:
    bool event(QEvent* e) override;

private:
    void createSelectionWindow();
    void createTabLayoutWidget();
    void createPlaybackArea();
    void createActions();
    void createLapsToolBar();
    void createLayoutToolBar();
    void createPlaybackControl();
    void createPlaybackTimer();
    void createCreatePlotToolBar();
    void createCreatePlotMenu();
    void retranslateUi();
    QAction* makeAction(const char* icon, const char* text, const char* statusTip,
                        void (LayoutManager::*slot)());
    void applyDataSetMode(DataSetType_t type);
    void setWidgetsActionsEnabled(bool enabled);
    void setLayoutActionsEnabled(bool enabled);
    void forgetGadget(const QString& kind, AbstractGadget* gadget);
    void gadgetReported(const GadgetPlugins::ReportedGadget& reported, bool made);
    QList<GraphicArea*> layoutAreas() const;
    bool restoreNewestSubWindow(GraphicArea* area, const QMap<QString, QVariant>& frameProperties);
    void onCurrentArea(void (GraphicArea::*operation)());
    void showErrors(const QString& title, const QStringList& texts);
    bool plotGraph(const SavedGraph& graph, const QString& graphName);
    // The model's workspace; null without a model.
    const fwkWorkspaceManagerImpl* workspace() const;
    QStringList gadgetClassNames() const;
    void onCloseWideoWidget();
    void plotLeaving(const QString& kind, QObject* plot);

    WorkspaceDataModel* m_model;
    TimeTable* m_timeTable = nullptr;
    bool m_yAutofit = false;
    bool m_videoWidgetOpen = false;
    bool m_hideCaption = false;
    bool m_autoSave = false;
    int m_prevTabIndex = -1;
    bool m_loadingLayouts = false;
    bool m_synchroLayouts = true;
    bool m_playing = false;
    QPointer<VideoWidget> m_videoWidget;
    PlaybackControl* m_playbackControl = nullptr;
    PlaybackTimer* m_playbackTimer = nullptr;
    QSignalMapper* m_layoutMapper = nullptr;
    QSignalMapper* m_windowMapper = nullptr;
    LayoutTabWidget* m_tabWidget = nullptr;
    QWidget* m_selectionPage = nullptr;
    PlaybackArea* m_playbackArea = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_graphicWidgetsMenu = nullptr;
    QAction* m_trackEditorAction = nullptr;
    QToolBar* m_layoutToolBar = nullptr;
    QToolBar* m_lapsToolbar = nullptr;

    // The manager's actions, numbered as listed in createActions().
    QList<QAction*> m_actions;
    QAction* m_selectLayoutAct = nullptr;
    QAction* m_addLayoutAct = nullptr;
    QAction* m_removeLayoutAct = nullptr;
    QAction* m_saveLayoutAct = nullptr;
    QAction* m_hideCaptionAct = nullptr;
    QAction* m_autoSaveAct = nullptr;
    QAction* m_synchroAct = nullptr;
    QAction* m_closeAct = nullptr;
    QAction* m_closeAllAct = nullptr;
    QAction* m_tileAct = nullptr;
    QAction* m_tileVerticallyAct = nullptr;
    QAction* m_cascadeAct = nullptr;
    QAction* m_fitToAreaAct = nullptr;
    QAction* m_nextAct = nullptr;
    QAction* m_previousAct = nullptr;
    QAction* m_zoomInAct = nullptr;
    QAction* m_zoomOutAct = nullptr;
    QAction* m_zoomDefaultAct = nullptr;
    QAction* m_fitYAxisAct = nullptr;
    QAction* m_lapAct = nullptr;
    QAction* m_refAct = nullptr;
    QAction* m_cmpAct = nullptr;
    QActionGroup* m_dataSetGroup = nullptr;
    // The lap suffix in the language the gadget titles were last given it.
    QString m_titleLapSuffix;

    QMenu* m_createPlotMenu = nullptr;
    QToolBar* m_createPlotToolBar = nullptr;
    QList<QAction*> m_gadgetActions;
    QList<QObject*> m_plugins;
    QSignalMapper* m_gadgetMapper = nullptr;

    // Open gadgets by kind, oldest first; an entry leaves when its gadget is
    // destroyed.
    QHash<QString, QList<AbstractGadget*>> m_gadgets;
    // The context of the registers' connections to the gadgets' destroyed():
    // it goes before the registers, so gadgets deleted with the manager's
    // children find no register gone.
    QObject m_gadgetWatch;
    // The workspace's channels by path while a load resolves its graphs.
    QHash<QString, class WorkspaceItem*> m_channelsByPath;
    // The entries of the last "Graphic Widgets" rebuild.
    QActionGroup* m_graphicWidgetsGroup = nullptr;

    DataSetType_t m_dataSetType = DATASET_LAP;
    FilterData m_filterData[2];
    CarId_t m_carId = CARID_UNKNOWN;
    double m_lastTime = -1.0;
    uint32_t m_lapBegin[2] = {0, 0};
    uint32_t m_lapEnd[2] = {0, 0};
    uint32_t m_visualBegin[2] = {0, 0};
    uint32_t m_visualEnd[2] = {0, 0};
};

// The layout manager that `object` belongs to: the first of it and its Qt
// ancestors that is one; null when there is none.
LayoutManager* owningLayoutManager(const QObject* object);

#endif
