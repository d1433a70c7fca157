// The samples of one channel over time or distance, for the selected lap (or
// the whole recording), paged in around the visible range once a curve shows
// them.
#ifndef GMLX_CURVE_DATA_H
#define GMLX_CURVE_DATA_H

#include "View/PlotWidget/WorkspaceCurveData.h"

class QwtPlotCurveExt;

class CurveData : public WorkspaceCurveData {
public:
    CurveData(WorkspaceChannel* channel, int archiveIndex, CarId_t carId, KWTR_Message message,
              KWTR_Signal signal, size_t density, bool raw);

    // Samples shown, from m_firstIndex on; pages a new window in when the
    // visible range asks for it.
    size_t size() const override;
    QPointF sample(size_t i) const override;
    bool loadFullTimeRange(bool refresh) override;
    QPointF getPointAtTime(qreal t) const override;
    bool getXRange(qreal* xMin, qreal* xMax) const override;
    bool setFilterRange(uint32_t from, uint32_t to) override;
    QString getLegendLabel(const QPointF& point) const override;
    // The fixed range is stored in the channel's own unit, a fitted one as
    // shown.
    double storedYScale(double shown) const override;
    double ownYScale(double stored) const override;
    double storedYScaleOfOwn(double own) const override;
    double ownYValue(double shown) const override;
    void UpdateRect() override;
    bool init(int archiveIndex) override;
    bool loadData(bool refresh) override;
    bool mayHoldNoSample() const override { return isMessageChannel(); }

    void setCurve(QwtPlotCurveExt* curve) { m_curve = curve; }
    void setTimeBase(bool timeBased);
    bool isTimeBased() const { return m_timeBased; }
    double getTimeAtDistance(double d, bool direction) const;
    double getDistanceAtTime(double t, bool direction) const;
    void enableYaxisAutofit(bool on) { m_yAxisFitted = on; }
    // Decoded value range of a debug-message channel, from raw or from
    // engineering word reads.
    bool getYSampleRange(qreal* min, qreal* max, bool raw) const;
    // The range of the first `count` visible samples, held as the whole
    // range is: scaled, in the channel's own unit (the bounding rectangle
    // converts it).
    void updateAutoscaleValue(int count) const;

    // The paging window (archive ms) that holds one width W before the visible
    // start t0 and three from it, within [tMin, tMax], moved back against the
    // end when it reaches it.
    static void pagingWindow(double t0, double width, double tMin, double tMax, double* start, double* end);
    // Width (ms) under which paging never narrows the window: the time in
    // which a channel of `rateHz` records density - 2 samples, at most the
    // loaded span.
    static uint64_t minimumWindowWidth(size_t density, double rateHz, double span);

    size_t firstIndex() const { return m_firstIndex; }
    double windowStart() const { return m_windowStart; }
    double windowEnd() const { return m_windowEnd; }

private:
    bool isMessageChannel() const { return m_Yquery_MS != nullptr; }
    // Length of the loaded result: for a message channel the samples both of
    // its words hold.
    size_t resultLength() const;
    // The value at index k of the loaded result, decoded for a message channel.
    double valueAt(size_t k, bool raw) const;
    // The visible count for [t0, t1] from m_firstIndex; runs the autofit.
    size_t visibleCount(double t0, double t1) const;
    // Reloads the Y queries over [start, end]; false when a query fails.
    bool reloadWindow(double start, double end) const;
    // The visible x range in the curve's own coordinates; false without one.
    bool plottedRange(double* from, double* to) const;

    bool m_timeBased = true;
    mutable size_t m_firstIndex = 0;
    mutable uint64_t m_minWindowWidth = ~uint64_t(0);
    mutable double m_lastWidth = -1.0;
    mutable double m_Dmin = 1.0;
    mutable double m_Dmax = -1.0;
    mutable double m_windowEnd = -1.0;
    mutable double m_windowStart = -1.0;
    mutable bool m_hasWindow = false;
    QwtPlotCurveExt* m_curve = nullptr;
    bool m_yAxisFitted = false;
};

#endif
