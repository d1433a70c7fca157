/*
 * Supplies a curve with the samples of one channel, with x as time in milliseconds or as the
 * stored distance divided by 1000. init() creates one query, or two for a message channel whose
 * value is decoded from two words, and loadData() takes the full ranges from their results. Once a
 * curve is attached, size() compares the visible range with the loaded one and may fetch a new
 * window through reloadWindow(). It also sets m_firstIndex, to which sample() adds its index, so
 * size() has to run before sample() whenever the view moves. UpdateRect() derives the bounding
 * rectangle from these ranges and the y scale settings.
 */
#include "View/PlotWidget/CurveData.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDebug>

#include <cmath>

CurveData::CurveData(WorkspaceChannel* channel, int archiveIndex, CarId_t carId, KWTR_Message message,
                     KWTR_Signal signal, size_t density, bool raw)
    : WorkspaceCurveData(channel, nullptr, density, raw, carId)
{
    // The message and signal are set before anything is loaded, because valueAt() and
    // getYSampleRange() decode with them.
    m_message = message;
    m_signal = signal;
    if (init(archiveIndex))
        loadFullTimeRange(true);
    else {
        qDebug() << "CurveData::CurveData - init() returned false";
    }
}

// Leaves m_Yquery_MS null for an ordinary channel, which is what isMessageChannel() tests. Errors
// after the null check only turn the result false: the remaining queries are still created and
// configured.
bool CurveData::init(int archiveIndex)
{
    if (m_Ych == nullptr) {
        qDebug() << "CurveData::init m_Ych is NULL";
        return false;
    }
    bool ok = true;
    const QString path = m_Ych->getPath();
    const auto slot = static_cast<unsigned int>(archiveIndex);
    if (KWTR_MessageManager::isAn_KWTR_Channel(path)) {
        QString lsPath;
        QString msPath;
        if (!messageWordPaths(path, &lsPath, &msPath)) {
            qDebug() << "CurveData::init - unknown channel path";
            ok = false;
        }
        m_Yquery_LS = new fwkArchiveQueryImpl(FwkText::toFwk(lsPath).constData(), slot);
        m_Yquery_MS = new fwkArchiveQueryImpl(FwkText::toFwk(msPath).constData(), slot);
        if (m_Yquery_LS->setDensity(fwkINTERPOLATION(0), static_cast<unsigned int>(m_density), 1) != fwkOK) {
            qDebug() << "CurveData::init m_Yquery_LS->setDensity returned an error";
            ok = false;
        }
        if (m_Yquery_MS->setDensity(fwkINTERPOLATION(0), static_cast<unsigned int>(m_density), 1) != fwkOK) {
            qDebug() << "CurveData::init m_Yquery_MS->setDensity returned an error";
            ok = false;
        }
        return ok;
    }
    m_Yquery_LS = new fwkArchiveQueryImpl(FwkText::toFwk(path).constData(), slot);
    if (m_Yquery_LS->setDensity(fwkINTERPOLATION(0), static_cast<unsigned int>(m_density), 1) != fwkOK) {
        qDebug() << "CurveData::init m_Yquery_LS->setDensity returned an error";
        ok = false;
    }
    return ok;
}

bool CurveData::loadFullTimeRange(bool refresh)
{
    return loadAxisLaps(m_Ych.data(), m_Yquery_LS, m_Yquery_MS, {"CurveData", "m_Yquery_LS", "m_Yquery_MS"},
                        refresh);
}

bool CurveData::setFilterRange(uint32_t from, uint32_t to)
{
    return filterAxis(m_Yquery_LS, m_Yquery_MS, from, to, {"CurveData", "m_Yquery_LS", "m_Yquery_MS"});
}

size_t CurveData::resultLength() const
{
    // A sample needs both of its words: a short second half ends the curve.
    if (isMessageChannel())
        return wordLength(m_Yquery_LS, m_Yquery_MS);
    const fwkArchiveQueryDataImpl* ls = resultOf(m_Yquery_LS);
    return ls != nullptr ? ls->getLength() : 0;
}

// k counts from the start of the loaded result, not from the first visible sample. The caller must
// have made sure that a result exists and that k is below resultLength(), since neither is checked
// here.
double CurveData::valueAt(size_t k, bool raw) const
{
    if (!isMessageChannel())
        return resultOf(m_Yquery_LS)->getSampleAt(k, raw);
    return decodedAt(m_Yquery_LS, m_Yquery_MS, m_message, m_signal, k, raw);
}

bool CurveData::getYSampleRange(qreal* min, qreal* max, bool raw) const
{
    return decodedRange(m_Yquery_LS, m_Yquery_MS, m_message, m_signal, raw, min, max);
}

bool CurveData::loadData(bool refresh)
{
    bool ok = false;
    // The loop runs once; it lets each failure break out to the UpdateRect() call at the end, so
    // the rectangle follows the ranges after a failed load too.
    do {
        if (m_Ych == nullptr) {
            qDebug() << "CurveData::loadData  m_Ych is NULL";
            break;
        }
        ok = m_Yquery_LS != nullptr && m_Ych->queryData(m_Yquery_LS, refresh);
        // The query stands before the && so that the second word is requested even when the first
        // one failed.
        if (isMessageChannel())
            ok = m_Ych->queryData(m_Yquery_MS, refresh) && ok;
        const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
        if (!ok || y == nullptr) {
            // A minimum above its maximum marks a range that holds nothing. UpdateRect() puts the
            // y pair through isMarker() before it builds a rectangle.
            m_Ymin = m_Tmin = m_Dmin = 1.0;
            m_Ymax = m_Tmax = m_Dmax = -1.0;
            ok = false;
            break;
        }
        if (y->getTimeRange(&m_Tmin, &m_Tmax) != fwkOK) {
            qDebug() << "CurveData::loadData Get time range error";
            ok = false;
            break;
        }
        if (y->getDistanceRange(&m_Dmin, &m_Dmax) != fwkOK) {
            qDebug() << "CurveData::loadData - getDistanceRange returned an error";
            ok = false;
            break;
        }
        if (!isMessageChannel()) {
            if (y->getSampleRange(&m_Ymin, &m_Ymax, 1) != fwkOK) {
                qDebug() << "CurveData::loadData getSampleRange error for m_Ymin and m_Ymax";
                ok = false;
            } else if (y->getSampleRange(&m_YminEng, &m_YmaxEng, 0) != fwkOK) {
                qDebug() << "CurveData::loadData getSampleRange error for m_YminEng and m_YmaxEng";
                ok = false;
            }
        } else {
            getYSampleRange(&m_Ymin, &m_Ymax, true);
            getYSampleRange(&m_YminEng, &m_YmaxEng, false);
        }
        // Has to come before the scale is set, because storedYScaleOfOwn() may convert with
        // m_yConversion.
        refreshConversions();
        if (m_yAutoscale) {
            // The fit starts as the whole loaded range; visibleCount() narrows it to the visible
            // samples when autofit is on.
            m_yFitMin = m_raw ? get_m_Ymin() : get_m_YminEng();
            m_yFitMax = m_raw ? get_m_Ymax() : get_m_YmaxEng();
            // A fitted axis draws the stored range as it is: in the units shown.
            m_yScaleMin = storedYScaleOfOwn(m_yFitMin);
            m_yScaleMax = storedYScaleOfOwn(m_yFitMax);
        }
        // With the full span as last width, a time plot that shows everything needs no paging: for
        // 0 to 90000 ms the difference in size() is 0, below its tolerance of 10.
        m_lastWidth = m_Tmax - m_Tmin;
        m_minWindowWidth = minimumWindowWidth(m_density, m_Ych->getRate(), m_Tmax - m_Tmin);
    } while (false);
    UpdateRect();
    return ok;
}

// For example, density 1002 at 100 Hz gives 1000 / 0.1 = 10000 ms. With a span of only 4000 ms the
// result is 4000.
uint64_t CurveData::minimumWindowWidth(size_t density, double rateHz, double span)
{
    // density - 2 wraps for 0 and 1 on purpose: the window is then the span.
    const double samples = static_cast<double>(static_cast<uint64_t>(density) - 2U);
    const double width = samples / (rateHz / 1000.0);
    // The negated comparison also catches NaN, as from density 2 at rate 0, and picks the span. A
    // rate of 0 with a larger density gives infinity and ends at the span as well.
    const double chosen = (!(width <= span)) ? span : width;
    // Negative values and NaN end here, since neither may reach the conversion to an unsigned
    // integer.
    if (!(chosen > 0.0))
        return 0;
    // The literal rounds to 2^64 as a double, and converting a value that large to uint64_t is
    // undefined.
    if (chosen >= 18446744073709551615.0)
        return ~uint64_t(0);
    return static_cast<uint64_t>(chosen);
}

// With t0 = 10000, width = 2000 and limits 0 to 60000, the window is 8000 to 16000. The margins on
// both sides let the view scroll a little without another query.
void CurveData::pagingWindow(double t0, double width, double tMin, double tMax, double* start, double* end)
{
    *start = t0 - width > tMin ? t0 - width : tMin;
    *end = t0 + 3.0 * width < tMax ? t0 + 3.0 * width : tMax;
    // At the end of the data the part cut off on the right is added on the left. With t0 = 58000,
    // width = 2000 and tMax = 60000, the start moves from 56000 to 54000, so the window still
    // spans three widths.
    if (*end == tMax && *start != tMin)
        *start = *end - 3.0 * width > tMin ? *end - 3.0 * width : tMin;
}

// Is const because size() calls it, yet it replaces the y ranges with those of the new window.
// m_Tmin and m_Tmax stay as loadData() set them, because they limit the next window. Trouble with
// the second word is logged but does not make the result false.
bool CurveData::reloadWindow(double start, double end) const
{
    auto* self = const_cast<CurveData*>(this);
    if (m_Yquery_LS->setTimeRange(toQueryTime(start), toQueryTime(end)) != fwkOK) {
        qDebug() << "CurveData::size() - m_Yquery_LS->setTimeRange returned an error";
        return false;
    }
    if (!m_Ych->queryData(m_Yquery_LS, false)) {
        qDebug() << "CurveData: m_ch->queryData returned false";
        return false;
    }
    if (resultOf(m_Yquery_LS) == nullptr) {
        qDebug() << "CurveData: m_YqueryData is NULL";
        return false;
    }
    if (!isMessageChannel()) {
        const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
        if (y->getSampleRange(&self->m_Ymin, &self->m_Ymax, 1) != fwkOK ||
            y->getSampleRange(&self->m_YminEng, &self->m_YmaxEng, 0) != fwkOK)
            qDebug() << "CurveData::size getSampleRange error for m_Ymin and m_Ymax";
    } else {
        // The second word needs the same window as the first, because the two are decoded together
        // index by index.
        if (m_Yquery_MS->setTimeRange(toQueryTime(start), toQueryTime(end)) != fwkOK)
            qDebug() << "CurveData::size() - m_Yquery_MS->setTimeRange returned an error";
        else if (!m_Ych->queryData(m_Yquery_MS, false))
            qDebug() << "CurveData: m_ch->queryData returned false";
        getYSampleRange(&self->m_Ymin, &self->m_Ymax, true);
        getYSampleRange(&self->m_YminEng, &self->m_YmaxEng, false);
    }
    return true;
}

// Callers have checked that the first query has a result. An empty one returns 0 before length - 1
// could wrap around.
size_t CurveData::visibleCount(double t0, double t1) const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    const size_t length = resultLength();
    if (length == 0)
        return 0;
    unsigned long i0 = 0;
    unsigned long i1 = 0;
    y->getSampleAtTime(t0, &i0, 1, 1);
    y->getSampleAtTime(t1, &i1, 1, 0);
    // One sample beyond each edge is included so that the line reaches the border of the plot. If
    // the searches give 20 and 40 in a result of 100, samples 19 to 41 are shown, which makes 23.
    if (i0 > 0)
        --i0;
    i1 = (i1 + 1 < length - 1) ? i1 + 1 : length - 1;
    // Keeps the subtraction below from wrapping and the count at 1 or more.
    if (i0 > i1)
        i0 = i1;
    // Must be stored before the autofit runs, because updateAutoscaleValue() reads the samples
    // from m_firstIndex on.
    m_firstIndex = i0;
    const size_t count = i1 - i0 + 1;
    if (m_yAutofit)
        updateAutoscaleValue(static_cast<int>(count));
    return count;
}

bool CurveData::plottedRange(double* from, double* to) const
{
    return m_curve != nullptr && m_curve->getPlottedRange(from, to);
}

// Decides whether the loaded result still suits the view, pages if not, and returns the number of
// visible samples. With 10000 to 12000 ms visible after a load of 60000 ms, and a minimum width of
// 500, the width differs by 58000, so 8000 to 16000 is loaded. The second pass then finds a last
// width of 2000 and counts, provided the result covers the visible range.
size_t CurveData::size() const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (y == nullptr)
        return 0;
    // Without a curve there is no visible range, so the whole loaded result counts.
    if (m_curve == nullptr)
        return resultLength();

    double l0 = 0.0, l1 = 0.0, v0 = 0.0, v1 = 0.0;
    double t0 = 0.0, t1 = 0.0;
    double width = 0.0;
    double shown = 0.0; // visible width in the axis' own unit
    const double minWidth = static_cast<double>(m_minWindowWidth);
    if (m_timeBased) {
        if (y->getTimeRange(&l0, &l1) != fwkOK) {
            qDebug() << "CurveData::size() - getTimeRange returned an error";
            return visibleCount(0.0, 0.0);
        }
        if (!plottedRange(&v0, &v1)) {
            qDebug() << "CurveData::size() - unable to get plotted range";
            return visibleCount(0.0, 0.0);
        }
        t0 = v0 > m_Tmin ? v0 : m_Tmin;
        t1 = v1 < m_Tmax ? v1 : m_Tmax;
        width = t1 - t0 > minWidth ? t1 - t0 : minWidth;
        shown = width;
        // l0 and l1 are the limits of the result now loaded, while m_Tmin and m_Tmax are those of
        // the full range. Both conditions matter: a scroll keeps the width but can leave the
        // loaded part.
        if (std::fabs(m_lastWidth - width) < 10.0 && t0 >= l0 && t1 <= l1)
            return visibleCount(t0, t1);
    } else {
        if (y->getDistanceRange(&l0, &l1) != fwkOK) {
            qDebug() << "CurveData::size() - getDistanceRange returned an error";
            return visibleCount(0.0, 0.0);
        }
        if (!plottedRange(&v0, &v1)) {
            qDebug() << "CurveData::size() - unable to get plotted range";
            return visibleCount(0.0, 0.0);
        }
        const double d0 = v0 > m_Dmin / 1000.0 ? v0 : m_Dmin / 1000.0;
        const double d1 = v1 < m_Dmax / 1000.0 ? v1 : m_Dmax / 1000.0;
        unsigned long index = 0;
        // Windows are requested by time in both modes, so the visible distances are translated
        // first. The factor 1000 returns from the plotted unit to the stored one.
        t0 = y->getTimeAtDist(d0 * 1000.0, &index, 1);
        t1 = y->getTimeAtDist(d1 * 1000.0, &index, 1);
        width = t1 - t0 > minWidth ? t1 - t0 : minWidth;
        shown = d1 - d0;
        if (std::fabs(m_lastWidth - shown) < 10.0 && d0 >= l0 / 1000.0 && d1 <= l1 / 1000.0)
            return visibleCount(t0, t1);
    }

    double start = 0.0, end = 0.0;
    pagingWindow(t0, width, m_Tmin, m_Tmax, &start, &end);
    // This check ends the recursion below: if the result still does not satisfy the tests above
    // after a reload, the same window comes out again and is counted as it is.
    if (m_hasWindow && start == m_windowStart && end == m_windowEnd)
        return visibleCount(t0, t1);
    // Remembered before the reload, so a window whose query fails is not requested again by the
    // next call.
    m_windowStart = start;
    m_windowEnd = end;
    m_hasWindow = true;
    if (!reloadWindow(start, end))
        return 0;
    m_lastWidth = shown;
    const_cast<CurveData*>(this)->UpdateRect();
    // Starts over so that the result, its length and its limits are all read anew.
    return size();
}

QPointF CurveData::sample(size_t i) const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (y == nullptr) {
        qDebug() << "WorkspaceCurveData::sample - m_YqueryData is NULL";
        return QPointF(0.0, 0.0);
    }
    const size_t k = m_firstIndex + i;
    const double x = m_timeBased ? y->getTimeAt(k) : y->getDistAt(k) / 1000.0;
    const double v = valueAt(k, m_raw);
    // The marker for a missing value must pass unconverted, or it could no longer be recognised as
    // one.
    if (isNoSample(v))
        return QPointF(x, v);
    return QPointF(x, scaleYSample(m_yConversion.convert(v)));
}

// Searches only the loaded window, and clamps the index to its last sample. Unlike sample(), it
// converts the value without applying scaleYSample().
QPointF CurveData::getPointAtTime(qreal t) const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (y == nullptr)
        return QPointF(0.0, 0.0);
    if (resultLength() == 0) {
        qDebug() << "CurveData::getPointAtTime - m_YqueryData->getLength returned 0";
        return QPointF(0.0, 0.0);
    }
    unsigned long index = 0;
    y->getSampleAtTime(t, &index, m_raw, 0);
    if (index >= resultLength())
        index = static_cast<unsigned long>(resultLength() - 1);
    return QPointF(y->getTimeAt(index), m_yConversion.convert(valueAt(index, m_raw)));
}

// Reports the full loaded range even while only a window of it is held.
bool CurveData::getXRange(qreal* xMin, qreal* xMax) const
{
    if (resultOf(m_Yquery_LS) == nullptr)
        return false;
    if (xMin == nullptr || xMax == nullptr) {
        qDebug() << "WorkspaceCurveData::getXRange - xMin or XMax are NULL";
        return false;
    }
    *xMin = m_timeBased ? m_Tmin : m_Dmin / 1000.0;
    *xMax = m_timeBased ? m_Tmax : m_Dmax / 1000.0;
    return true;
}

// The loaded result can be read by time and by distance, so only the rectangle has to change.
void CurveData::setTimeBase(bool timeBased)
{
    m_timeBased = timeBased;
    UpdateRect();
}

// d is in the plotted unit, a thousandth of the stored one. The result is 0 when nothing is
// loaded.
double CurveData::getTimeAtDistance(double d, bool direction) const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (y == nullptr)
        return 0.0;
    unsigned long index = 0;
    return y->getTimeAtDist(d * 1000.0, &index, direction ? 1 : 0);
}

double CurveData::getDistanceAtTime(double t, bool direction) const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (y == nullptr)
        return 0.0;
    unsigned long index = 0;
    return y->getDistAtTime(t, &index, direction ? 1 : 0) / 1000.0;
}

void CurveData::updateAutoscaleValue(int count) const
{
    auto* self = const_cast<CurveData*>(this);
    // The first real value sets both limits. If no visible sample holds one, the former fit stays.
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const double own = valueAt(m_firstIndex + static_cast<size_t>(i), m_raw);
        if (isNoSample(own))
            continue;
        const double v = scaleYSample(own);
        if (!any) {
            self->m_yFitMin = self->m_yFitMax = v;
            any = true;
        } else if (v < m_yFitMin) {
            self->m_yFitMin = v;
        } else if (v > m_yFitMax) {
            self->m_yFitMax = v;
        }
    }
    self->UpdateRect();
}

// If the conversion multiplied by 3.6, a shown 36 would be stored as 10 on an ordinary axis and as
// 36 on a fitted one. ownYScale() reverses the choice and gives 10 in both cases.
double CurveData::storedYScale(double shown) const
{
    return m_yAxisFitted ? shown : ownYValue(shown);
}

double CurveData::ownYScale(double stored) const
{
    return m_yAxisFitted ? ownYValue(stored) : stored;
}

double CurveData::storedYScaleOfOwn(double own) const
{
    return m_yAxisFitted && m_Ych != nullptr ? m_yConversion.convert(own) : own;
}

double CurveData::ownYValue(double shown) const
{
    return m_Ych == nullptr ? shown : m_yConversion.unconvert(shown);
}

void CurveData::UpdateRect()
{
    refreshConversions();
    if (isMarker(get_m_Ymin(), get_m_Ymax())) {
        d_boundingRect = QRectF();
        return;
    }
    double y0 = m_raw ? get_m_Ymin() : get_m_YminEng();
    double y1 = m_raw ? get_m_Ymax() : get_m_YmaxEng();
    // A fixed scale wins over the fit, and the fit over the full range. All three are still in the
    // channel's own unit here.
    if (!m_yAutoscale) {
        y0 = m_yScaleMin;
        y1 = m_yScaleMax;
    } else if (m_yAutofit) {
        y0 = m_yFitMin;
        y1 = m_yFitMax;
    }
    if (m_Ych != nullptr) {
        y0 = m_yConversion.convert(y0);
        y1 = m_yConversion.convert(y1);
    }
    double x0 = m_timeBased ? m_Tmin : m_Dmin / 1000.0;
    double x1 = m_timeBased ? m_Tmax : m_Dmax / 1000.0;
    // A single instant or a constant value would give a rectangle without extent, so it is widened
    // by 1 on each side: 5 to 5 becomes 4 to 6.
    if (x1 == x0) {
        x0 -= 1.0;
        x1 += 1.0;
    }
    if (y1 == y0) {
        y0 -= 1.0;
        y1 += 1.0;
    }
    // A fitted axis stores its limits as shown, so they are put in after the conversion; earlier,
    // they would be converted twice.
    if (m_yAxisFitted) {
        y0 = m_yScaleMin;
        y1 = m_yScaleMax;
    }
    d_boundingRect = QRectF(x0, y0, x1 - x0, y1 - y0);
}

QString CurveData::getLegendLabel(const QPointF& point) const
{
    return channelLabel(m_Ych.data(), point.y());
}
