// The "Delta" plot: the running lap time difference over the distance of the
// current lap, with the cursor at the playback time, the cursor's distance in
// the x-axis title, zooms in distance that other plots follow in time, and a
// y fit to the zoomed part. The lap of slot 0 restricts the current-lap
// query; the lap of slot 1 only marks where the reference lap starts.
#ifndef GMLX_DIFF_TIME_PLOT_H
#define GMLX_DIFF_TIME_PLOT_H

#include "View/PlotWidget/Plot1D.h"

class DiffCurveData;

class DiffTimePlot : public Plot1D {
    Q_OBJECT

public:
    Q_INVOKABLE explicit DiffTimePlot(const QString& name, QWidget* parent);
    ~DiffTimePlot() override;

    QStringList getDefaultChannelPaths() const override;
    void addChannelToPlot(WorkspaceChannel* channel) override;
    QPointF legendPoint(const WorkspaceCurveData* data) const override;
    QString legendPrefix() const override { return QStringLiteral("Diff"); }
    bool halvesLegendRows() const override { return false; }
    // The one-argument slot stays the bases'; it reaches this plot's updateTime.
    using Plot1D::updateTime;

    // The cursor's distance (m) on the current lap; 0 without a curve.
    double getActualDistance() const;
    void setYaxisRange(bool whole, uint32_t from, uint32_t to);

    bool isRefFilterActive() const { return m_refFilterActive; }
    bool isZoomApplied() const { return m_zoomApplied; }
    uint32_t zoomLeftIndex() const { return m_zoomLeftIndex; }
    uint32_t zoomRightIndex() const { return m_zoomRightIndex; }

signals:
    void signalDeletion(DiffTimePlot* plot);

public slots:
    void fitYaxis() override;
    void unfitYAxis() override;
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void updateTime(double time, bool forceUpdate) override;
    void moveTracker(QPointF point);
    void zoomChanged(QRectF zoomRect);
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void selectSourceArchive(int archiveIndex) override;
    // The context-menu entries this plot shows; the plot title and the
    // x-axis title keep their text until they are next written.
    void retranslateUi();

protected slots:
    void updatePlottedChannels() override;

protected:
    // Distance based for its whole life: a saved time axis is refused.
    bool offersTimebase(XAxisType type) const override { return type == XAxisSpace; }
    // The cursor is placed by this plot's own updateTime.
    void refreshCursor() override { QwtPlotExt::refreshCursor(); }

private:
    static DiffCurveData* dataOf(const QwtPlotCurveExt* curve);
    // The first curve's data of a slot's list; null without one.
    DiffCurveData* firstData(int archiveIndex) const;
    // Reloads a curve's data for the lap filters in force.
    void reloadForFilters(DiffCurveData* data);
    bool pickerFollowsDataSet(bool enabled) const;
    // The curve's own x of a plot x, snapped to a canvas pixel, and back.
    double curveX(const QwtPlotCurveExt* curve, double plotX) const;
    double plotX(const QwtPlotCurveExt* curve, double value) const;

    // The data source of the channel being added; read only while it is added.
    DiffCurveData* m_curveData = nullptr;
    bool m_refFilterActive = false;
    uint32_t m_refFilterBegin = 0;
    uint32_t m_refFilterEnd = 0;
    bool m_zoomApplied = false;
    uint32_t m_zoomLeftIndex = 0;
    uint32_t m_zoomRightIndex = 0;
    QWidget* m_parentWidget;
    bool m_pickerEnabled = true;
};

#endif
