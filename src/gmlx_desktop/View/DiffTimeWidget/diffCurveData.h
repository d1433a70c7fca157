// The running lap time difference: for every sample of the current lap
// (archive slot 0), its distance in metres against the time the current lap
// needed since its first sample minus the time the reference lap (slot 1)
// needed to cover the same distance from its own start. Both laps are read
// from one time channel queried in each slot; nothing is stored per point.
#ifndef GMLX_DIFF_CURVE_DATA_H
#define GMLX_DIFF_CURVE_DATA_H

#include "View/PlotWidget/WorkspaceCurveData.h"

class DiffCurveData : public WorkspaceCurveData {
public:
    DiffCurveData(WorkspaceChannel* channel, CarId_t carId, size_t density, bool raw);

    // One point per current-lap sample, whatever the reference holds.
    size_t size() const override;
    QPointF sample(size_t i) const override;
    bool loadFullTimeRange(bool force) override;
    QPointF getPointAtTime(qreal time) const override;
    bool getXRange(qreal* xMin, qreal* xMax) const override;
    int getArchiveIndex() const override;
    QString getLegendLabel(const QPointF& point) const override;
    void UpdateRect() override;
    bool init(int archiveIndex) override;
    bool loadData(bool force) override;

    // The lapped range of one slot's query (0 current, 1 reference).
    virtual bool loadFullTimeRange(int slot, bool force);
    // Slot 0 restricts the current-lap query to [begin, end); slot 1 marks
    // where the reference lap starts inside the reference result (begin equal
    // to end: at its first sample). True only when the current lap's range
    // was set.
    virtual bool setFilterRange(uint32_t begin, uint32_t end, int slot);
    using WorkspaceCurveData::setFilterRange;

    // The y range of the delta over all points, or over [from, to) clamped to
    // size(); the rectangle follows.
    void updateBounds(bool whole, uint32_t from, uint32_t to);
    // Index, in the reference result, of its sample at `time` (the later one
    // between two); 0 without a result.
    void sampleAtTime(uint32_t time, size_t* index) const;
    // Index, in the current-lap result, of its sample at `time` (the later one
    // between two); 0 without a result.
    size_t currentIndexAtTime(double time) const;
    double getDistanceAtTime(double time) const;
    double getTimeAtDistance(double distance) const;

    size_t referenceStartIndex() const { return m_refStartIndex; }

private:
    // Sets the lapped range of one query; false when it has no lap.
    bool setLappedRange(fwkArchiveQueryImpl* query);

    double m_distMin = 1.0;
    double m_distMax = -1.0;
    double m_diffMin = 1.0;
    double m_diffMax = -1.0;
    double m_diffMinEng = 1.0;
    double m_diffMaxEng = -1.0;
    size_t m_refStartIndex = 0;
    uint32_t m_refTimeBegin = 0;
    uint32_t m_refTimeEnd = 0;
    bool m_fullRangeLoaded = true;
};

#endif
