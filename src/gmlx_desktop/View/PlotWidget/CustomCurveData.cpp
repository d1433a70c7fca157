/*
 * Plots one channel against another by pairing their samples index by index. init() creates one
 * query for each axis, or two where the channel is a message decoded from two words. loadData()
 * loads x first, then requests y over the time span of the x result and with its sample count,
 * which is what makes equal indices belong together. size() is limited by the shorter axis, and
 * sample() decodes, converts and scales a pair. getPointAtTime() bypasses the indices and looks up
 * both axes at one instant.
 */
#include "View/PlotWidget/CustomCurveData.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDebug>

namespace {

const fwkINTERPOLATION kNoInterpolation = fwkINTERPOLATION(0);
const fwkINTERPOLATION kLinear = fwkINTERPOLATION(2);

fwkArchiveQueryImpl* newQuery(const QString& path, unsigned int slot)
{
    return new fwkArchiveQueryImpl(FwkText::toFwk(path).constData(), slot);
}

} // namespace

CustomCurveData::CustomCurveData(WorkspaceChannel* yChannel, WorkspaceChannel* xChannel, int archiveIndex,
                                 CarId_t carId, KWTR_Message message, KWTR_Signal signal,
                                 KWTR_Message messageOnX, KWTR_Signal signalOnX, size_t density, bool raw)
    : WorkspaceCurveData(yChannel, xChannel, density, raw, carId), m_signal_onX(signalOnX),
      m_message_onX(messageOnX)
{
    // Set before loading, because the y range is decoded with them. Their x counterparts are
    // already set in the initializer list.
    m_message = message;
    m_signal = signal;
    if (init(archiveIndex)) {
        loadFullTimeRange(false);
    } else {
        qDebug() << "CustomPlotCurveData::CustomPlotCurveData init returned false";
    }
}

// Both channels are checked before the first query is created, so a missing one leaves no axis
// half set up. Later errors are collected in the result while the remaining queries are still
// built.
bool CustomCurveData::init(int archiveIndex)
{
    if (m_Xch == nullptr) {
        qDebug() << "CustomPlotCurveData::init m_Xch is NULL";
        return false;
    }
    if (m_Ych == nullptr) {
        qDebug() << "CustomPlotCurveData::init m_Ych is NULL";
        return false;
    }
    const auto slot = static_cast<unsigned int>(archiveIndex);
    const auto density = static_cast<unsigned int>(m_density);
    bool ok = true;

    const QString xPath = m_Xch->getPath();
    if (KWTR_MessageManager::isAn_KWTR_Channel(xPath)) {
        QString ls;
        QString ms;
        if (!messageWordPaths(xPath, &ls, &ms)) {
            qDebug() << "CustomCurveData::init - unknown channel path";
            ok = false;
        }
        m_Xquery = newQuery(ls, slot);
        m_Xquery_MS = newQuery(ms, slot);
        if (m_Xquery->setDensity(kNoInterpolation, density, 1) != fwkOK ||
            m_Xquery_MS->setDensity(kNoInterpolation, density, 1) != fwkOK) {
            qDebug() << "CustomCurveData::init m_Xquery_MS->setDensity returned an error";
            ok = false;
        }
    } else {
        m_Xquery = newQuery(xPath, slot);
        if (m_Xquery->setDensity(kNoInterpolation, density, 1) != fwkOK) {
            qDebug() << "CustomCurveData::init m_Xquery->setDensity returned an error";
            ok = false;
        }
    }

    const QString yPath = m_Ych->getPath();
    // Kept apart from ok so that a density error on the x axis does not stop the y scale from
    // being initialised below.
    bool yOk = true;
    if (KWTR_MessageManager::isAn_KWTR_Channel(yPath)) {
        QString ls;
        QString ms;
        if (!messageWordPaths(yPath, &ls, &ms)) {
            qDebug() << "CurveData::init - unknown channel path";
            ok = false;
        }
        m_Yquery_LS = newQuery(ls, slot);
        m_Yquery_MS = newQuery(ms, slot);
        // The two words only have a meaning when decoded together. Blending neighbouring words
        // could decode to a value that was never recorded, so they are not given kLinear as an
        // ordinary y channel is.
        if (m_Yquery_LS->setDensity(kNoInterpolation, density, 1) != fwkOK ||
            m_Yquery_MS->setDensity(kNoInterpolation, density, 1) != fwkOK) {
            qDebug() << "CurveData::init m_Yquery_LS->setDensity returned an error";
            yOk = false;
        }
    } else {
        // An ordinary y channel is resampled onto the x channel's instants.
        m_Yquery_LS = newQuery(yPath, slot);
        if (m_Yquery_LS->setDensity(kLinear, density, 1) != fwkOK) {
            qDebug() << "CustomPlotCurveData::init m_Yquery_LS->setDensity returned an error";
            yOk = false;
        }
    }
    if (yOk) {
        m_yScaleMin = m_raw ? get_m_Ymin() : get_m_YminEng();
        m_yScaleMax = m_raw ? get_m_Ymax() : get_m_YmaxEng();
    }
    return ok && yOk;
}

bool CustomCurveData::loadData(bool refresh)
{
    bool ok = false;
    // A minimum above its maximum marks the y range as holding nothing.
    auto clearY = [this]() { m_Ymin = m_YminEng = 1.0, m_Ymax = m_YmaxEng = -1.0; };
    // Runs once; each break leads to the UpdateRect() call at the end, and ok turns true only
    // after the last step has succeeded.
    do {
        static const XLoadLines lines = {
            "CustomCurveData::loadData - X workspace channel not valid",
            "CustomCurveData::loadData - m_Xquery_LS, queryData error",
            "CustomCurveData::loadData - m_Xquery_MS, queryData error",
            "CustomCurveData::loadData - m_Xquery_LS, getTimeRange error",
            "WorkspaceCurveData::loadData - m_XqueryData->getSampleRange returned an error",
            "CurveData::loadData getSampleRange error for m_Ymin and m_Ymax"};
        const fwkArchiveQueryDataImpl* x = loadXAxis(refresh, m_message_onX, m_signal_onX, lines);
        if (x == nullptr)
            break;
        // No x sample in the range: its range is none, and nothing pairs.
        if (x->getLength() == 0) {
            // Leaving here also keeps setMaxSamples() below from being called with 0.
            markNothingLoaded();
            break;
        }
        if (m_Ych == nullptr) {
            qDebug() << "WorkspaceCurveData::loadData Y axis channel is null";
            break;
        }
        if (m_Yquery_LS == nullptr) {
            qDebug() << "WorkspaceCurveData::loadData m_Yquery_LS is NULL";
            break;
        }
        // Pairing: the y channel over the x result's span with its count.
        bool paired = true;
        // With 500 x samples between 1000 and 6000 ms, each y query is set to that span and to at
        // most 500 samples. The second entry is null for an ordinary y channel and is skipped.
        for (fwkArchiveQueryImpl* query : {m_Yquery_LS, m_Yquery_MS}) {
            if (query == nullptr)
                continue;
            if (query->setTimeRange(toQueryTime(m_Tmin), toQueryTime(m_Tmax)) != fwkOK) {
                qDebug() << "WorkspaceCurveData::loadData - m_Yquery_LS->setTimeRange returned an error";
                paired = false;
            } else if (query->setMaxSamples(static_cast<unsigned int>(x->getLength())) != fwkOK) {
                qDebug() << "WorkspaceCurveData::loadData - m_Yquery_LS->setMaxSamples returned an error";
                paired = false;
            }
            // This break leaves only the inner loop; the flag carries the failure to the outer
            // one.
            if (!paired)
                break;
        }
        if (!paired)
            break;
        const fwkArchiveQueryDataImpl* y = nullptr;
        // y is assigned only after the query succeeded, and a missing result counts as a failure
        // too. Either way the old y range is cleared, so it cannot outlive its samples.
        if (!m_Ych->queryData(m_Yquery_LS, true) || (y = resultOf(m_Yquery_LS)) == nullptr) {
            clearY();
            break;
        }
        // A failure of the second word is only logged here; loading stops below if the decoded
        // range cannot be obtained.
        if (m_Yquery_MS != nullptr &&
            (!m_Ych->queryData(m_Yquery_MS, refresh) || resultOf(m_Yquery_MS) == nullptr))
            qDebug() << "CustomCurveData::loadData - m_Yquery_MS, queryData error";
        if (m_Yquery_MS != nullptr) {
            if (!getYSampleRange(&m_Ymin, &m_Ymax, true)) {
                qDebug() << "CurveData::loadData getSampleRange error for m_Ymin and m_Ymax";
                break;
            }
            if (!getYSampleRange(&m_YminEng, &m_YmaxEng, false)) {
                qDebug() << "CurveData::loadData getSampleRange error for m_YminEng and m_YmaxEng";
                break;
            }
        } else if (y->getSampleRange(&m_Ymin, &m_Ymax, 1) != fwkOK) {
            qDebug() << "CurveData::loadData getSampleRange error for m_Ymin and m_Ymax";
            break;
        } else if (y->getSampleRange(&m_YminEng, &m_YmaxEng, 0) != fwkOK) {
            qDebug() << "CurveData::loadData getSampleRange error for m_YminEng and m_YmaxEng";
            break;
        }
        // Without autoscale the limits already set are kept across reloads.
        if (m_yAutoscale) {
            m_yScaleMin = m_raw ? get_m_Ymin() : get_m_YminEng();
            m_yScaleMax = m_raw ? get_m_Ymax() : get_m_YmaxEng();
        }
        ok = true;
    } while (false);
    UpdateRect();
    return ok;
}

// A message axis is as long as the samples both of its words hold. An axis without a result has
// length 0, which makes size() 0 as well.
size_t CustomCurveData::axisLength(const fwkArchiveQueryImpl* query, const fwkArchiveQueryImpl* second) const
{
    if (second != nullptr)
        return wordLength(query, second);
    const fwkArchiveQueryDataImpl* result = resultOf(query);
    return result != nullptr ? result->getLength() : 0;
}

size_t CustomCurveData::size() const
{
    // If x holds 500 samples and y 498, the curve has 498 points, so an index below size() can be
    // read on both axes.
    return qMin(axisLength(m_Xquery, m_Xquery_MS), axisLength(m_Yquery_LS, m_Yquery_MS));
}

// Expects the results to exist and does not check them; sample() does so for both axes before it
// calls this.
double CustomCurveData::axisValue(const fwkArchiveQueryImpl* query, const fwkArchiveQueryImpl* second,
                                  KWTR_Message message, KWTR_Signal signal, size_t i, bool raw) const
{
    if (second != nullptr)
        return decodedAt(query, second, message, signal, i, raw);
    return resultOf(query)->getSampleAt(i, raw);
}

QPointF CustomCurveData::sample(size_t i) const
{
    if (resultOf(m_Xquery) == nullptr || resultOf(m_Yquery_LS) == nullptr) {
        qDebug() << "WorkspaceCurveData::sample - query data for X or Y axis are NULL";
        return QPointF(0.0, 0.0);
    }
    // A debug-message axis whose second word has no result reads 0.
    double x = 0.0;
    // The test at the top covers only the first word of each axis, so the second is checked here
    // before decoding needs it.
    if (m_Xquery_MS != nullptr && resultOf(m_Xquery_MS) == nullptr)
        qDebug() << "CustomCurveData::sample - Unable to query data, m_Xquery_MS is NULL";
    else
        x = axisValue(m_Xquery, m_Xquery_MS, m_message_onX, m_signal_onX, i, m_raw);
    double y = 0.0;
    if (m_Yquery_MS != nullptr && resultOf(m_Yquery_MS) == nullptr)
        qDebug() << "CustomCurveData::sample - Unable to query data, m_Yquery_MS is NULL";
    else
        y = axisValue(m_Yquery_LS, m_Yquery_MS, m_message, m_signal, i, m_raw);
    // A point without one of its values is none as a whole.
    if (isNoSample(x) || isNoSample(y))
        return QPointF(NO_SAMPLE_VALUE, NO_SAMPLE_VALUE);
    // Missing values have been returned above, because converting or scaling the marker would turn
    // it into an ordinary number.
    return QPointF(scaleXSample(m_xConversion.convert(x)), scaleYSample(m_yConversion.convert(y)));
}

// Each word is searched at time t by itself, so this lookup does not depend on the pairing by
// index that sample() needs.
double CustomCurveData::axisValueAtTime(const fwkArchiveQueryImpl* query, const fwkArchiveQueryImpl* second,
                                        KWTR_Message message, KWTR_Signal signal, qreal t) const
{
    // An empty result has no sample at any time: no value, not 0.
    const fwkArchiveQueryDataImpl* first = resultOf(query);
    if (first == nullptr)
        return 0.0;
    unsigned long index = 0;
    const double value = first->getSampleAtTime(t, &index, m_raw, 0);
    if (second == nullptr)
        return value;
    const fwkArchiveQueryDataImpl* other = resultOf(second);
    // One word alone cannot be decoded, so the value is 0 rather than the first word taken by
    // itself.
    if (other == nullptr)
        return 0.0;
    return KWTR_MessageManager::buildSample(message, signal, value,
                                            other->getSampleAtTime(t, &index, m_raw, 0));
}

// Both axes are read at the same instant and converted, but not scaled as in sample(). A value
// missing on one axis makes the whole point missing.
QPointF CustomCurveData::getPointAtTime(qreal t) const
{
    const double x = axisValueAtTime(m_Xquery, m_Xquery_MS, m_message_onX, m_signal_onX, t);
    const double y = axisValueAtTime(m_Yquery_LS, m_Yquery_MS, m_message, m_signal, t);
    if (isNoSample(x) || isNoSample(y))
        return QPointF(NO_SAMPLE_VALUE, NO_SAMPLE_VALUE);
    return QPointF(m_xConversion.convert(x), m_yConversion.convert(y));
}

bool CustomCurveData::getXSampleRange(qreal* min, qreal* max, bool raw) const
{
    return decodedRange(m_Xquery, m_Xquery_MS, m_message_onX, m_signal_onX, raw, min, max);
}

// loadData() calls this only for a message channel; for an ordinary y channel it takes the range
// directly from the query result.
bool CustomCurveData::getYSampleRange(qreal* min, qreal* max, bool raw) const
{
    return decodedRange(m_Yquery_LS, m_Yquery_MS, m_message, m_signal, raw, min, max);
}
