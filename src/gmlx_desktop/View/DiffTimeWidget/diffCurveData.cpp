/*
 * Computes the delta curve on demand from two query results, the current lap's and the reference
 * lap's. A time range is set on a query first, then loadData() runs both queries, finds the
 * reference start index and lets updateBounds() walk the points for the y range. sample() works
 * each point out afresh from the results, so a change of range shows only after a load. Results
 * hold distances in millimetres, while the methods that take or return a distance use metres. The
 * pair 1.0 and -1.0, minimum above maximum, stands for an empty range.
 */
#include "View/DiffTimeWidget/diffCurveData.h"

#include "Model/FwkText.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceChannel.h"
#include "View/PlotWidget/PlotText.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QDebug>

#include <cmath>

namespace {

// Passed last to the result lookups: which neighbour to take when the asked time or distance falls
// between two samples.
const signed char kEarlier = 1;
const signed char kLater = 0;

// The value at which the result first reaches `target` (mm) from sample
// `first` on: the first sample of a run at exactly that distance, else the
// straight line through the samples on either side of it, all read in one
// unit. Before sample `first` the value of `first` (a lap that starts while
// the car stands starts at its own first sample, not at the stop's), beyond
// the last sample the last value.
double valueAtDistance(const fwkArchiveQueryDataImpl* result, double target, signed char raw,
                       unsigned long first)
{
    // Receives the index of the sample found, which may lie on either side of the target; the
    // branches below pick the other neighbour accordingly.
    unsigned long k = 0;
    const double found = result->getSampleAtDist(target, &k, raw, kEarlier);
    if (WorkspaceCurveData::isNoSample(found)) {
        return found;
    }
    // The callers subtract the value at `first`, so a target before it gives an elapsed time of
    // zero.
    if (k < first) {
        return result->getSampleAt(first, raw);
    }
    const unsigned long n = result->getLength();
    const double dk = result->getDistAt(k);
    unsigned long lo = k;
    unsigned long hi = k;
    if (dk < target && k + 1 < n) {
        hi = k + 1;
    } else if (dk > target && k > first) {
        lo = k - 1;
    } else {
        return found;
    }
    const double d0 = result->getDistAt(lo);
    const double d1 = result->getDistAt(hi);
    // Strict on both sides, so d1 - d0 below cannot be zero, and a distance that is not a number
    // also ends here.
    if (!(d0 < target && target < d1)) {
        return found;
    }
    const double v0 = result->getSampleAt(lo, raw);
    const double v1 = result->getSampleAt(hi, raw);
    // Samples of 10.0 at 100 mm and 12.0 at 200 mm give 10.0 + 50 * 2.0 / 100 = 11.0 for a target
    // of 150 mm.
    return v0 + (target - d0) * (v1 - v0) / (d1 - d0);
}

bool hasSamples(const fwkArchiveQueryDataImpl* result)
{
    return result != nullptr && result->getLength() > 0;
}

} // namespace

// The channel serves as both x and y channel of the base class. A failed first load is remembered
// in m_fullRangeLoaded, so that the per-slot loadFullTimeRange() tries it again.
DiffCurveData::DiffCurveData(WorkspaceChannel* channel, CarId_t carId, size_t density, bool raw)
    : WorkspaceCurveData(channel, channel, density, raw, carId)
{
    if (!init(0)) {
        qDebug() << "DiffCurveData::DiffCurveData init returned false";
        return;
    }
    if (!loadFullTimeRange(false)) {
        m_fullRangeLoaded = false;
    }
}

// Creates one query per slot, 0 for the current lap and 1 for the reference. A density error makes
// the result false but does not stop the second query from being created.
bool DiffCurveData::init(int)
{
    if (m_Xch == nullptr) {
        qDebug() << "CustomPlotCurveData::init m_Xch is NULL";
        return false;
    }
    if (m_Ych == nullptr) {
        qDebug() << "CustomPlotCurveData::init m_Ych is NULL";
        return false;
    }
    bool ok = true;
    m_Xquery = new fwkArchiveQueryImpl(FwkText::toFwk(m_Xch->getPath()).constData(), 0);
    if (m_Xquery->setDensity(fwkINTERPOLATION(0), static_cast<unsigned int>(m_density), 1) != fwkOK) {
        qDebug() << "CustomPlotCurveData::init m_Xquery->setDensity returned an error";
        ok = false;
    }
    m_Yquery_LS = new fwkArchiveQueryImpl(FwkText::toFwk(m_Ych->getPath()).constData(), 1);
    if (m_Yquery_LS->setDensity(fwkINTERPOLATION(0), static_cast<unsigned int>(m_density), 1) != fwkOK) {
        qDebug() << "CustomPlotCurveData::init m_Yquery_LS->setDensity returned an error";
        ok = false;
    }
    return ok;
}

// Limits the query to the span from the first to the last lap trigger of its archive, which leaves
// out what was recorded before the first and after the last one.
bool DiffCurveData::setLappedRange(fwkArchiveQueryImpl* query)
{
    WorkspaceChannel* channel = query == m_Xquery ? m_Xch.data() : m_Ych.data();
    fwkWorkspaceManagerImpl* manager = channel != nullptr ? channel->wksObjRef() : nullptr;
    QVector<qint64> stamps;
    // The null test has to stay first, because the next operand already asks the query for its
    // archive index.
    if (query == nullptr ||
        !SessionInfo::readSlotEventTimes(manager, static_cast<int>(query->getArchiveIndex()),
                                         SessionInfo::kLapTrigger, &stamps) ||
        stamps.isEmpty()) {
        return false;
    }
    if (query->setTimeRange(static_cast<unsigned int>(stamps.first()),
                            static_cast<unsigned int>(stamps.last())) != fwkOK) {
        qDebug() << "WorkspaceCurveData::loadFullTimeRange - m_Xquery->setTimeRangeWhole returned an error";
        return false;
    }
    return true;
}

bool DiffCurveData::loadFullTimeRange(bool force)
{
    bool ok = setLappedRange(m_Xquery);
    // The call stands left of && so that the reference range is set even when the current lap's
    // failed.
    ok = setLappedRange(m_Yquery_LS) && ok;
    return ok && loadData(force);
}

// Sets one slot back to its lapped range and leaves the other query's range alone, unless the
// first full load is still outstanding; then both are set first. A slot other than 0 or 1 only
// reloads.
bool DiffCurveData::loadFullTimeRange(int slot, bool force)
{
    if (!m_fullRangeLoaded && loadFullTimeRange(true)) {
        m_fullRangeLoaded = true;
    }
    bool ok = true;
    if (slot == 0) {
        ok = setLappedRange(m_Xquery);
    } else if (slot == 1) {
        ok = setLappedRange(m_Yquery_LS);
    }
    return ok && loadData(force);
}

bool DiffCurveData::setFilterRange(uint32_t begin, uint32_t end, int slot)
{
    if (resultOf(m_Xquery) == nullptr || resultOf(m_Yquery_LS) == nullptr) {
        return false;
    }
    bool ok = false;
    if (slot == static_cast<int>(m_Xquery->getArchiveIndex())) {
        ok = m_Xquery->setTimeRange(begin, end) == fwkOK;
    }
    // The reference query keeps its range; only the times are noted here, and loadData() turns
    // them into m_refStartIndex. `ok` therefore stays false for this slot.
    if (slot == static_cast<int>(m_Yquery_LS->getArchiveIndex())) {
        m_refTimeBegin = begin;
        m_refTimeEnd = end;
    }
    // Forced, because the new range or reference start has to reach the results and bounds; its
    // outcome is not part of the return value.
    loadData(true);
    return ok;
}

// Runs both queries and derives the ranges from their results. The one-pass loop lets each failure
// break out to the updateBounds() call at the end, so the bounds are worked out again on failure
// as well.
bool DiffCurveData::loadData(bool force)
{
    bool ok = false;
    do {
        // A current lap that cannot be queried only marks the ranges.
        static const XLoadLines lines = {kBaseXLoadLines.noChannel,         nullptr,
                                         kBaseXLoadLines.secondQueryFailed, kBaseXLoadLines.timeRange,
                                         kBaseXLoadLines.valueRange,        kBaseXLoadLines.decodedRange};
        bool queryFailed = false;
        const fwkArchiveQueryDataImpl* cur =
            loadXAxis(force, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, lines, &queryFailed);
        if (cur == nullptr) {
            // A failed query leaves no distances, even where an older result
            // remains.
            if (queryFailed) {
                m_distMin = 1.0;
                m_distMax = -1.0;
            }
            break;
        }
        if (cur->getDistanceRange(&m_distMin, &m_distMax) != fwkOK) {
            qDebug() << "WorkspaceCurveData::loadData - getDistanceRange returned an error";
            break;
        }
        if (m_Ych == nullptr || m_Yquery_LS == nullptr) {
            qDebug() << "WorkspaceCurveData::loadData Y axis channel is null";
            break;
        }
        const fwkArchiveQueryDataImpl* ref = nullptr;
        // The query has to run before its result is fetched, hence the assignment in the second
        // operand. On failure the value and distance ranges are all emptied.
        if (!m_Ych->queryData(m_Yquery_LS, true) || (ref = resultOf(m_Yquery_LS)) == nullptr) {
            m_Ymin = m_YminEng = m_distMin = 1.0;
            m_Ymax = m_YmaxEng = m_distMax = -1.0;
            break;
        }
        // The reference lap starts at its begin time within the result as it
        // is now.
        m_refStartIndex = 0;
        // Equal times mean that no reference lap was chosen, and the start stays at index 0. This
        // must be settled before updateBounds(), whose calls to sample() measure from that index.
        if (m_refTimeBegin != m_refTimeEnd) {
            sampleAtTime(m_refTimeBegin, &m_refStartIndex);
        }
        if (ref->getSampleRange(&m_Ymin, &m_Ymax, 1) != fwkOK ||
            ref->getSampleRange(&m_YminEng, &m_YmaxEng, 0) != fwkOK) {
            qDebug() << "WorkspaceCurveData::loadData - m_YqueryData->getSampleRange returned an error";
            break;
        }
        // While autoscale is on, the fixed limits follow the loaded values; UpdateRect() reads
        // them only when it is off.
        if (m_yAutoscale) {
            m_yScaleMin = m_raw ? m_Ymin : m_YminEng;
            m_yScaleMax = m_raw ? m_Ymax : m_YmaxEng;
        }
        ok = true;
    } while (false);
    updateBounds(true, 0, 0);
    return ok;
}

size_t DiffCurveData::size() const
{
    // One point per current-lap sample; without a reference each is (0, 0).
    const fwkArchiveQueryDataImpl* cur = resultOf(m_Xquery);
    return cur != nullptr ? cur->getLength() : 0;
}

QPointF DiffCurveData::sample(size_t i) const
{
    const fwkArchiveQueryDataImpl* cur = resultOf(m_Xquery);
    const fwkArchiveQueryDataImpl* ref = resultOf(m_Yquery_LS);
    // The start index is checked against the present length because it was found at load time and
    // is used below without a further test.
    if (!hasSamples(cur) || !hasSamples(ref) || m_refStartIndex >= ref->getLength()) {
        qDebug() << "WorkspaceCurveData::sample - query data for X or Y axis are NULL";
        return QPointF(0.0, 0.0);
    }
    const signed char raw = m_raw ? 1 : 0;
    const double d = cur->getDistAt(i);
    const double relD = d - cur->getDistAt(0);
    // Looked up by distance rather than by index, so that both laps follow the same rule where a
    // standing car repeats a distance.
    const double curT = valueAtDistance(cur, d, raw, 0) - cur->getSampleAt(0, raw);
    const double refT = valueAtDistance(ref, relD + ref->getDistAt(m_refStartIndex), raw, m_refStartIndex) -
                        ref->getSampleAt(m_refStartIndex, raw);
    // With the current lap starting at 2000 mm and sample i at 52000 mm, relD is 50000; a
    // reference start at 1000 mm makes the reference target 51000 mm. Elapsed times of 30.5 and
    // 30.2 then give the point (52.0, 0.3): x keeps the recorded distance, and a positive y means
    // the current lap is slower.
    return QPointF(d / 1000.0, curT - refT);
}

void DiffCurveData::updateBounds(bool whole, uint32_t from, uint32_t to)
{
    const size_t n = size();
    const size_t first = whole ? 0 : from;
    double min = 1.0;
    double max = -1.0;
    if (n > 0 && first >= n) {
        // Nothing lies past the last point: the bounds stay as they were.
        UpdateRect();
        return;
    }
    // A part holds at least its first point.
    const size_t end = whole || n == 0 ? n : qBound<size_t>(first + 1, to, n);
    bool any = false;
    for (size_t i = first; i < end; ++i) {
        const double y = sample(i).y();
        if (isNoSample(y)) {
            continue;
        }
        // The first usable value seeds both limits, so the starting pair 1.0 and -1.0 survives
        // only when no point had a value.
        if (!any) {
            min = max = y;
            any = true;
        } else if (y > max) {
            max = y;
        } else if (y < min) {
            min = y;
        }
    }
    // Only the pair of the active mode is written, the same one UpdateRect() reads.
    if (m_raw) {
        m_diffMin = min;
        m_diffMax = max;
    } else {
        m_diffMinEng = min;
        m_diffMaxEng = max;
    }
    UpdateRect();
}

// Chooses the y limits in a fixed order: the manual scale when autoscale is off, then the fitted
// range, then the delta's own range.
void DiffCurveData::UpdateRect()
{
    if (isMarker(m_Ymin, m_Ymax) || isMarker(m_Xmin, m_Xmax)) {
        d_boundingRect = QRectF();
        return;
    }
    double lo = m_raw ? m_diffMin : m_diffMinEng;
    double hi = m_raw ? m_diffMax : m_diffMaxEng;
    if (!m_yAutoscale) {
        lo = m_yScaleMin;
        hi = m_yScaleMax;
    } else if (m_yAutofit) {
        lo = m_yFitMin;
        hi = m_yFitMax;
    }
    // A flat curve would give a rectangle without height; a constant 0.3 becomes -0.7 to 1.3.
    if (hi == lo) {
        lo -= 1.0;
        hi += 1.0;
    }
    d_boundingRect = QRectF(m_distMin / 1000.0, lo, (m_distMax - m_distMin) / 1000.0, hi - lo);
}

QPointF DiffCurveData::getPointAtTime(qreal time) const
{
    const fwkArchiveQueryDataImpl* cur = resultOf(m_Xquery);
    if (!hasSamples(cur) || resultOf(m_Yquery_LS) == nullptr) {
        return QPointF(0.0, 0.0);
    }
    unsigned long index = 0;
    // Only the index matters here; sample() then computes the delta for it.
    cur->getSampleAtTime(time, &index, m_raw ? 1 : 0, kEarlier);
    return sample(index);
}

double DiffCurveData::getDistanceAtTime(double time) const
{
    const fwkArchiveQueryDataImpl* cur = resultOf(m_Xquery);
    if (!hasSamples(cur)) {
        return 0.0;
    }
    unsigned long index = 0;
    return cur->getDistAtTime(time, &index, kEarlier) / 1000.0;
}

// The counterpart of getDistanceAtTime(): 1.5 m is looked up as 1500 mm. Both return 0.0 without
// samples, which a caller cannot tell from a real zero.
double DiffCurveData::getTimeAtDistance(double distance) const
{
    const fwkArchiveQueryDataImpl* cur = resultOf(m_Xquery);
    if (!hasSamples(cur)) {
        return 0.0;
    }
    unsigned long index = 0;
    return cur->getTimeAtDist(distance * 1000.0, &index, kEarlier);
}

// The outputs are written only when the method returns true, so callers must check the result
// before using them.
bool DiffCurveData::getXRange(qreal* xMin, qreal* xMax) const
{
    if (resultOf(m_Xquery) == nullptr || resultOf(m_Yquery_LS) == nullptr || isMarker(m_distMin, m_distMax)) {
        return false;
    }
    if (xMin == nullptr || xMax == nullptr) {
        qDebug() << "CurveData::getXRange - xMin or XMax are NULL";
        return false;
    }
    *xMin = m_distMin / 1000.0;
    *xMax = m_distMax / 1000.0;
    return true;
}

int DiffCurveData::getArchiveIndex() const
{
    // -1 stands for a curve without a current-lap query.
    return m_Xquery != nullptr ? static_cast<int>(m_Xquery->getArchiveIndex()) : -1;
}

void DiffCurveData::sampleAtTime(uint32_t time, size_t* index) const
{
    if (index == nullptr) {
        return;
    }
    const fwkArchiveQueryDataImpl* ref = resultOf(m_Yquery_LS);
    // The lookup writes an unsigned long, which can differ in width from size_t, so it goes
    // through a local variable.
    unsigned long found = 0;
    if (hasSamples(ref)) {
        ref->getSampleAtTime(time, &found, 1, kLater);
    }
    *index = found;
}

size_t DiffCurveData::currentIndexAtTime(double time) const
{
    const fwkArchiveQueryDataImpl* cur = resultOf(m_Xquery);
    if (!hasSamples(cur)) {
        return 0;
    }
    unsigned long found = 0;
    cur->getSampleAtTime(time, &found, 1, kLater);
    // May equal size(), one past the last point; updateBounds() accepts that as an end and leaves
    // the bounds alone when it is the start.
    return qMin<size_t>(found, size());
}

QString DiffCurveData::getLegendLabel(const QPointF& point) const
{
    return PlotText::deltaText(point.y());
}
