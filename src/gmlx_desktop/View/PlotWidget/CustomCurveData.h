// The points of a scatter curve: one channel on x against another on y for
// the selected lap (or the whole recording). The y channel is read over
// exactly the time range of the x result with as many points, so that sample
// i of both belongs to the same instant. Either channel may be a packed
// debug message, decoded with its own message and signal.
#ifndef GMLX_CUSTOM_CURVE_DATA_H
#define GMLX_CUSTOM_CURVE_DATA_H

#include "View/PlotWidget/WorkspaceCurveData.h"

class CustomCurveData : public WorkspaceCurveData {
public:
    CustomCurveData(WorkspaceChannel* yChannel, WorkspaceChannel* xChannel, int archiveIndex, CarId_t carId,
                    KWTR_Message message, KWTR_Signal signal, KWTR_Message messageOnX, KWTR_Signal signalOnX,
                    size_t density, bool raw);

    // The points both axes hold: a point is never drawn without one of its
    // values.
    size_t size() const override;
    QPointF sample(size_t i) const override;
    QPointF getPointAtTime(qreal t) const override;
    bool init(int archiveIndex) override;
    bool loadData(bool refresh) override;
    bool mayHoldNoSample() const override { return m_Xquery_MS != nullptr || m_Yquery_MS != nullptr; }

    // Decoded value range of a debug-message axis, from raw or engineering
    // word reads.
    bool getXSampleRange(qreal* min, qreal* max, bool raw) const;
    bool getYSampleRange(qreal* min, qreal* max, bool raw) const;

    void setMessage_onX(KWTR_Message message) { m_message_onX = message; }
    void setSignal_onX(KWTR_Signal signal) { m_signal_onX = signal; }
    KWTR_Message getMessage_onX() const { return m_message_onX; }
    KWTR_Signal getSignal_onX() const { return m_signal_onX; }

private:
    // Samples an axis holds: both words of a message axis.
    size_t axisLength(const fwkArchiveQueryImpl* query, const fwkArchiveQueryImpl* second) const;
    // Value i of an axis read as `raw` says, decoded for a message axis.
    double axisValue(const fwkArchiveQueryImpl* query, const fwkArchiveQueryImpl* second,
                     KWTR_Message message, KWTR_Signal signal, size_t i, bool raw) const;
    // The value of an axis at time t (the sample at or after it).
    double axisValueAtTime(const fwkArchiveQueryImpl* query, const fwkArchiveQueryImpl* second,
                           KWTR_Message message, KWTR_Signal signal, qreal t) const;

    KWTR_Signal m_signal_onX;
    KWTR_Message m_message_onX;
};

#endif
