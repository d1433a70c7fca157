// The common base of the plot gadgets: a Qwt plot that is also a gadget. It
// keeps one curve list per archive slot (0 the session, 1 the reference),
// which of them is shown or both compared, the lap filter and x start of each
// slot, takes dropped channels (signals of packed debug messages through the
// signal dialog), fits the y axis and saves each curve's y-scale settings in
// layouts. Subclasses make the curve data, the zoomer and the cursor moves.
#ifndef GMLX_QWT_PLOT_EXT_H
#define GMLX_QWT_PLOT_EXT_H

#include "View/DebugMessages/MessageSignalCurves.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

class FixedPicker;
class QAction;
class QMenu;
class QSignalMapper;
class QwtLegend;
class QwtPlotPicker;
class WorkspaceCurveData;
class WorkspaceDataModel;
class Zoomer;

// The channels of one slot's curves with their y settings, in list order.
struct PlotChannelList {
    QList<WorkspaceChannel*> channels;
    QList<double> minY;
    QList<double> maxY;
    QList<bool> autoscale;
    QList<KWTR_Message> messageIds;
    QList<KWTR_Signal> signalIds;
};

class QwtPlotExt : public QwtPlot, public AbstractGadget, public MessageSignalCurves {
    Q_OBJECT
    Q_INTERFACES(AbstractGadget)

public:
    enum DisplayMode { DisplayModeOverlay = 0, DisplayModeParallel = 1 };
    Q_ENUM(DisplayMode)
    enum XAxisType { XAxisSpace = 0, XAxisTime = 1 };
    Q_ENUM(XAxisType)

    static WorkspaceDataModel* dataModel;
    static bool isDistanceInMiles;

    QwtPlotExt(const QString& name, QWidget* parent, bool flag);
    ~QwtPlotExt() override;

    // --- queries ---------------------------------------------------------------
    int getCurveCount() const { return curveList[m_activeIndex].size(); }
    // Slot 0 or 1, or 2 for the active slot; null otherwise.
    QwtPlotCurveExt* getCurveAtPos(int pos, int archiveIndex) const;
    double getStartingXAxisTick(int archiveIndex) const;
    DisplayMode getDisplayMode() const { return m_displayMode; }
    bool isPlotParallel() const { return m_displayMode == DisplayModeParallel; }
    bool isCompareMode() const { return m_compareMode; }
    double getActualTime() const { return m_actualTime; }
    int getActiveIndex() const { return m_activeIndex; }
    QwtPlotCurve::CurveStyle getCurveStyle() const { return m_curveStyle; }
    QwtPlotCurveExt* getMainCurve() const;
    QwtPlotCurveExt* getClosestCurve(const QPointF& point, int* index, bool inBand, double maxDistance);
    int maxLabelWidth() const;
    QList<QwtPlotCurveExt*> getCurveList() const { return curveList[m_activeIndex]; }
    QList<QwtPlotCurveExt*> getCurveList(int archiveIndex) const;
    PlotChannelList ExtractChListFromPlot(int archiveIndex) const;
    // Hands a vehicle identity to the curve data of one slot's curves.
    Q_INVOKABLE void setCurvesCarId(int carId, int archiveIndex);
    Zoomer* zoomer() const { return m_zoomer; }
    QwtLegend* legend() const { return m_legend; }
    FixedPicker* picker() const { return m_picker; }
    QMenu* contextMenuObject() const { return m_contextMenu; }
    bool isZoomedToMinumum() const;
    QColor curveColor(int index) const { return m_colors.at(index % m_colors.size()); }

    // --- legend values at the cursor ---------------------------------------------
    // The point of a curve's data whose value its legend shows: by default the
    // value at the cursor time; the plots over time or distance map the cursor
    // onto the curve's slot.
    virtual QPointF legendPoint(const WorkspaceCurveData* data) const;
    // Text put before a legend label ("Diff" for the lap time difference).
    virtual QString legendPrefix() const { return QString(); }
    // True when legend rows are halved in compare mode (two curves a strip).
    virtual bool halvesLegendRows() const { return false; }

    // --- gadget interface --------------------------------------------------------
    QList<QString> getPlottedCurveID() const override;
    void addChannelsToPlot(const QList<WorkspaceChannel*>& channels) override;
    QMap<QString, QVariant> getChannelInfo(const QString& id, KWTR_Signal signal) const override;
    void setChannelInfo(const QString& id, const QMap<QString, QVariant>& info) override;
    QStringList getDefaultChannelPaths() const override { return QStringList(); }

    KWTR_Message curveMessage(int index) const override;
    KWTR_Signal curveSignal(int index) const override;
    void setNextChannelSignal(KWTR_Message message, KWTR_Signal signal) override;

    virtual void setDisplayMode(DisplayMode mode) { m_displayMode = mode; }
    virtual void setXAxisRange(double range);
    virtual void updateXAxisRange();
    virtual void addChannelToPlot(WorkspaceChannel* channel) = 0;
    virtual void addCompareCurveToPlot(WorkspaceChannel* channel) = 0;
    virtual bool isCurveInList(WorkspaceChannel* channel);
    virtual QwtPlotCurveExt* addCurve(WorkspaceChannel* channel, WorkspaceCurveData* data);
    virtual QwtPlotCurveExt* addCompareCurve(WorkspaceChannel* channel, WorkspaceCurveData* data,
                                             int archiveIndex);
    virtual void drawXAxisStartValues();
    virtual void fitYaxis(QwtPlotCurveExt* curve);
    virtual void applyStyleToCurve(QwtPlotCurveExt* curve);
    virtual void createContextMenu();

    // The decoded-message pair the next curve data takes.
    KWTR_Message m_pendingMessage = DBG_MSG_NOT_A_MESSAGE;
    KWTR_Signal m_pendingSignal = KWTR_SIG_NONE;

signals:
    void goToTime(double time);
    void syncVideoWidget(double time);
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    void signalZoomIn();
    void signalZoomDefault();
    void signalScrollBarMovement();
    void signalZoomChange();
    void updateRestartTime(uint32_t restartLapTime, uint32_t restartRefTime);

public slots:
    virtual void updateMeasureUnit();
    virtual void fitYaxis();
    virtual void unfitYAxis();
    virtual void contextMenu(QPoint aPosition);
    virtual void updatePlottedChannels();
    virtual void setCurveDisplayModeOverlay();
    virtual void setCurveDisplayModeParallel();
    virtual void setCurveStyleFromAction();
    virtual void setCurveStyle(QwtPlotCurve::CurveStyle style);
    virtual void removeCurve(QObject* curve);
    void removeCurve(QString curveId);
    void enableGraphEditableMenu(bool enable);
    virtual void changeRepresentation(QObject* obj);
    void highlightCurve(QwtPlotItem* item, bool on);
    virtual void clearCurveList(int archiveIndex);
    virtual void renamePlot();
    virtual void showProperty();
    virtual void setupContextMenu(QPoint aPosition);
    void updateTime(double time, bool forceUpdate) override = 0;
    void updateTime(double time) { updateTime(time, false); }
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override = 0;
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    virtual void selectSourceArchive(int archiveIndex);
    virtual void zoomIn();
    virtual void zoomOut();
    virtual void zoomDefault();
    // Zooms to the window any plot zoomed to last, without recording it (to
    // the whole base when that plot was not zoomed in); the layout manager
    // calls it when the data set changes.
    void zoomToLastZoomedRect();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public:
    // The drop itself, after the payload was resolved through the explorer's
    // own drag data; public for tests, where offscreen cannot deliver a drop.
    void dropChannels(QList<WorkspaceChannel*> channels);
    // Reloads one curve for its slot's filter (or the whole lap range).
    void reloadCurve(QwtPlotCurveExt* curve, int archiveIndex);

protected:
    // Replots after curves' y ranges changed: the y labels follow the ranges,
    // so the axis is laid out for their widths again and repainted with the
    // curves.
    void replotYRanges();
    void setPlotTitle();
    // Redraws the cursor, the x-axis title and the legends at m_actualTime,
    // which lies on the shown slot's time line already.
    virtual void refreshCursor() { updateTime(m_actualTime, true); }
    void DrawCurve(int archiveIndex);
    void UpdateLapTimeFromRef(int previous);
    void refreshLegends();
    void removeCurveAt(int index);
    // The key of a channel in the duplicate test: its path, and the signal
    // for a packed debug-message channel.
    static QString curveKey(const QString& path, KWTR_Signal signal);
    static bool isSlot(int archiveIndex) { return archiveIndex == 0 || archiveIndex == 1; }

    QList<QwtPlotCurveExt*> curveList[2];
    int m_activeIndex = 0;
    bool m_compareMode = false;
    DisplayMode m_displayMode = DisplayModeParallel;
    DisplayMode m_savedDisplayMode = DisplayModeParallel;
    XAxisType m_xAxisType = XAxisSpace;
    QwtPlotCurve::CurveStyle m_curveStyle = QwtPlotCurve::Steps;
    double m_actualTime = 0.0;
    bool m_archiveOpen[2] = {false, false};
    bool m_filterEnabled[2] = {false, false};
    uint32_t m_filterBegin[2] = {0, 0};
    uint32_t m_filterEnd[2] = {0, 0};
    double m_startTick[2] = {0.0, 0.0};
    QList<QColor> m_colors;
    QWidget* m_layoutManager;
    Zoomer* m_zoomer = nullptr;
    FixedPicker* m_picker = nullptr;
    QwtPlotPicker* m_plotPicker = nullptr;
    QSignalMapper* m_removeMapper = nullptr;
    QSignalMapper* m_representationMapper = nullptr;
    QwtLegend* m_legend = nullptr;

    QMenu* m_contextMenu = nullptr;
    QMenu* m_graphModeMenu = nullptr;
    QMenu* m_removeMenu = nullptr;
    QMenu* m_representationMenu = nullptr;
    QAction* m_renameAction = nullptr;
    QAction* m_propertiesAction = nullptr;
    QAction* m_parallelAction = nullptr;
    QAction* m_overlayAction = nullptr;
    bool m_menuOnRelease = true;
};

#endif
