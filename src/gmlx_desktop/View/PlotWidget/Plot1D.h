// The plot of channels over the running time or the distance of a lap: the
// moving cursor, zooms published as visible time windows per slot, clicks
// turned into playback times, and the restart times of both slots.
#ifndef GMLX_PLOT1D_H
#define GMLX_PLOT1D_H

#include "View/PlotWidget/QwtPlotExt.h"

class CurveData;

class Plot1D : public QwtPlotExt {
    Q_OBJECT
    Q_PROPERTY(QwtPlotExt::XAxisType timebase READ getTimebase WRITE setTimebase)
    Q_PROPERTY(QwtPlotExt::DisplayMode displayMode READ getDisplayMode WRITE setDisplayMode)

public:
    Q_INVOKABLE explicit Plot1D(const QString& name, QWidget* parent = nullptr, bool flag = false);
    ~Plot1D() override;

    double getActualDistance() const;
    Zoomer* getZoomer() { return m_zoomer; }
    XAxisType getTimebase() const { return m_xAxisType; }
    void setTimebase(XAxisType type);
    QString name() const { return m_name; }
    void updateXAxisLabel(double x);
    void UpdateRestartTime();
    uint32_t restartTime(int archiveIndex) const
    {
        return isSlot(archiveIndex) ? m_restartTime[archiveIndex] : 0;
    }
    uint32_t visualBegin(int archiveIndex) const
    {
        return isSlot(archiveIndex) ? m_visualBegin[archiveIndex] : 0;
    }
    uint32_t visualEnd(int archiveIndex) const
    {
        return isSlot(archiveIndex) ? m_visualEnd[archiveIndex] : 0;
    }

    // Saved plot properties are checked before they are applied.
    bool restore(const QMap<QString, QVariant>& properties) override;

    void setXAxisRange(double range) override;
    void addChannelToPlot(WorkspaceChannel* channel) override;
    void addCompareCurveToPlot(WorkspaceChannel* channel) override;
    void createContextMenu() override;
    QPointF legendPoint(const WorkspaceCurveData* data) const override;
    bool halvesLegendRows() const override { return true; }

signals:
    void signalDeletion(Plot1D* plot);
    void signalPlaybackStop();
    void signalChannelAddition();

public slots:
    void setupContextMenu(QPoint aPosition) override;
    void updateTime(double time, bool forceUpdate) override;
    void updateTime(double time) { updateTime(time, false); }
    void setTimeBased();
    void setSpaceBased();
    void moveTracker(QPointF point);
    void zoomChanged(QRectF zoomRect);
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void handleScrollBarMovement();
    void lineModeClicked();
    void histModeClicked();
    void retranslateUi();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void refreshCursor() override;
    // Whether the plot can show its x axis as `type`; a saved record asking
    // for another type is refused.
    virtual bool offersTimebase(XAxisType type) const
    {
        Q_UNUSED(type);
        return true;
    }

    QMenu* m_xAxisTypeMenu = nullptr;

private:
    // The curve data of a curve; null for another kind.
    static CurveData* dataOf(const QwtPlotCurveExt* curve);
    // Canvas position (plot x) of a curve value, and the curve value of a
    // plot x, through the curve's shifted x map.
    double canvasPosition(const QwtPlotCurveExt* curve, double value) const;
    double curveValue(const QwtPlotCurveExt* curve, double plotX) const;
    // A time moved from one slot's lap onto the other's, signed and clamped
    // to the target lap while it has one.
    double mapLapTime(double time, int from, int to) const;
    CurveData* newCurveData(WorkspaceChannel* channel, int archiveIndex) const;
    void switchAxis(bool timeBased);
    void applyZoomWithoutPublishing(const QRectF& rect);
    // The plot x of a slot's time window, through its first curve; false
    // when the slot has no curve to map it.
    bool windowOnCanvas(int archiveIndex, uint32_t timeBegin, uint32_t timeEnd, double* x1, double* x2) const;
    // Compare mode: shows, from the smaller left edge to the larger right
    // edge, the windows of both slots, so that neither lap is cut short.
    void applyCompareWindow();

    QString m_name;
    QAction* m_timestampAction = nullptr;
    QAction* m_distanceAction = nullptr;
    uint32_t m_visualBegin[2] = {0, 0};
    uint32_t m_visualEnd[2] = {0, 0};
    double m_lastAxisDistance = 0.0;
    uint32_t m_restartTime[2] = {0, 0};
};

#endif
