/*
 * Feeds a plot curve from two archive queries, one for X and one for Y. A load runs the X query
 * first, takes its time span and sample count as limits for the Y query, and then rebuilds the
 * bounding rectangle. Points are paired by index and converted only when they are read. Value
 * ranges are kept both raw and in engineering units, so switching between them needs no new query.
 * The channel nodes can vanish before this object does, so access to them goes through guards, and
 * the queries leave the workspace register before they are freed.
 */
#include "View/PlotWidget/WorkspaceCurveData.h"

#include "Model/FwkText.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceChannel.h"
#include "Model/gmlxWorkspaceModelWrapper.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QDebug>

#include <cmath>

WorkspaceCurveData::WorkspaceCurveData(WorkspaceChannel* yChannel, WorkspaceChannel* xChannel, size_t density,
                                       bool raw, CarId_t carId)
    : m_Xch(xChannel), m_Ych(yChannel), m_density(density), m_raw(raw), m_carId(carId), m_watch(new QObject)
{
    refreshConversions();
    // A node may go while the workspace stays open: its queries leave the
    // register then, before the node is freed, never later through it.
    if (WorkspaceItem* node = m_Xch.node())
        QObject::connect(node, &WorkspaceItem::toBeDestroyed, m_watch.get(),
                         [this, node]() { detachAxis(node, m_Xquery, m_Xquery_MS, &m_xDetached); });
    if (WorkspaceItem* node = m_Ych.node())
        QObject::connect(node, &WorkspaceItem::toBeDestroyed, m_watch.get(),
                         [this, node]() { detachAxis(node, m_Yquery_LS, m_Yquery_MS, &m_yDetached); });
}

// Runs from the node's going-away signal and reads the query pointers at that moment, not at
// connection time, when they are still null. A query without a result is not removed. The flag
// tells the destructor not to go through this node again.
void WorkspaceCurveData::detachAxis(WorkspaceItem* node, fwkArchiveQueryImpl* first,
                                    fwkArchiveQueryImpl* second, bool* detached)
{
    fwkWorkspaceManagerImpl* manager = node->wksObjRef();
    for (fwkArchiveQueryImpl* query : {first, second})
        if (query != nullptr && manager != nullptr && query->getQueryData() != nullptr)
            manager->remove(query);
    *detached = true;
}

WorkspaceCurveData::~WorkspaceCurveData()
{
    // Cuts the connections first, so that no going-away signal can call back into an object that
    // is half destroyed.
    m_watch.reset();
    // A detached axis passes a null node: its queries have already left the register and are only
    // freed.
    WorkspaceItem* xNode = m_xDetached ? nullptr : m_Xch.node();
    WorkspaceItem* yNode = m_yDetached ? nullptr : m_Ych.node();
    releaseQuery(xNode, m_Xquery);
    releaseQuery(xNode, m_Xquery_MS);
    releaseQuery(yNode, m_Yquery_LS);
    releaseQuery(yNode, m_Yquery_MS);
}

// The base pointer is taken now, while the channel is whole. Once the derived part is destroyed,
// converting the channel pointer to its base would no longer be valid.
ChannelGuard::ChannelGuard(WorkspaceChannel* channel) : m_object(channel), m_channel(channel), m_node(channel)
{
}

// Takes the pointer by reference and nulls it, so a second call for the same query does nothing.
void WorkspaceCurveData::releaseQuery(WorkspaceItem* node, fwkArchiveQueryImpl*& query)
{
    if (query == nullptr)
        return;
    // A node that is gone went with its workspace, whose closing detached every
    // query already: it is never touched. A node being destroyed is reached
    // through its base part only (WorkspaceChannel::removeQuery does the same).
    fwkWorkspaceManagerImpl* manager = node != nullptr ? node->wksObjRef() : nullptr;
    if (node != nullptr && (manager == nullptr || manager->remove(query) != fwkOK))
        qDebug() << "WorkspaceCurveData::~WorkspaceCurveData() - removeQuery() returned false";
    // Must come after the removal, because the register works with the query's address.
    delete query;
    query = nullptr;
}

fwkArchiveQueryDataImpl* WorkspaceCurveData::resultOf(const fwkArchiveQueryImpl* query)
{
    return query != nullptr ? query->getQueryData() : nullptr;
}

unsigned int WorkspaceCurveData::toQueryTime(double t)
{
    // Written as a negated comparison so that NaN also ends up as 0, along with negative times.
    if (!(t > 0.0))
        return 0;
    // Converting a double beyond the unsigned range is undefined behaviour, so it is clamped
    // before the cast. 1234.9 becomes 1234 and 5e9 becomes 4294967295.
    if (t >= 4294967295.0)
        return 4294967295U;
    return static_cast<unsigned int>(t);
}

// NaN and infinities count as missing too, because they would spoil a minimum or maximum.
bool WorkspaceCurveData::isNoSample(double value)
{
    return value == NO_SAMPLE_VALUE || !std::isfinite(value);
}

// Nothing loaded is stored as the inverted pair 1 and -1, which real samples cannot give since
// their minimum never exceeds their maximum. The 0.01 forms are the same marker after a getter has
// applied the channel scale: 1.0 * 0.01 and -1.0 * 0.01.
bool WorkspaceCurveData::isMarker(double min, double max)
{
    return (min == 1.0 || min == 0.01) && (max == -1.0 || max == -0.01);
}

void WorkspaceCurveData::markNothingLoaded()
{
    m_Xmin = m_XminEng = m_Tmin = m_Ymin = m_YminEng = 1.0;
    m_Xmax = m_XmaxEng = m_Tmax = m_Ymax = m_YmaxEng = -1.0;
}

WorkspaceCurveData::Conversion WorkspaceCurveData::conversionOf(const ChannelGuard& channel)
{
    Conversion conversion;
    // Points at the guard, not at the channel, so a node that goes away later is noticed at the
    // next conversion. The guard must therefore outlive the conversion.
    conversion.channel = &channel;
    const WorkspaceChannel* node = channel.data();
    if (node == nullptr)
        return conversion;
    static const QStringList kScaled = {QStringLiteral("GPS_GeometricDOP"), QStringLiteral("GPS_PositionDOP"),
                                        QStringLiteral("FuelPressure")};
    if (kScaled.contains(node->getName()))
        conversion.scale = 0.01;
    // The type is tested once here; convert and unconvert, which run for single samples, can then
    // use a plain static_cast.
    conversion.gmlx = qobject_cast<const GMLXChannel*>(node) != nullptr;
    return conversion;
}

// Applies the unit conversion only; the scale factor is left to scaleXSample and scaleYSample.
// Without a converting channel, or once it is gone, the value passes through unchanged.
double WorkspaceCurveData::Conversion::convert(double value) const
{
    const WorkspaceChannel* node = gmlx ? channel->data() : nullptr;
    return node != nullptr ? static_cast<const GMLXChannel*>(node)->convertSample(value) : value;
}

double WorkspaceCurveData::Conversion::unconvert(double value) const
{
    const WorkspaceChannel* node = gmlx ? channel->data() : nullptr;
    return node != nullptr ? static_cast<const GMLXChannel*>(node)->unconvertSample(value) : value;
}

void WorkspaceCurveData::refreshConversions()
{
    m_xConversion = conversionOf(m_Xch);
    m_yConversion = conversionOf(m_Ych);
    // Counts up even when the settings turn out the same, so a changed revision means the points
    // may differ, not that they do.
    ++m_revision;
}

// The shorter result decides: 500 X samples with 480 Y samples give 480 points.
size_t WorkspaceCurveData::size() const
{
    const fwkArchiveQueryDataImpl* x = resultOf(m_Xquery);
    if (x == nullptr)
        return 0;
    size_t n = x->getLength();
    // A point needs both of its values.
    if (const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS))
        n = qMin<size_t>(n, y->getLength());
    return n;
}

size_t WorkspaceCurveData::sizeY() const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    return y != nullptr ? y->getLength() : 0;
}

QRectF WorkspaceCurveData::boundingRect() const
{
    return d_boundingRect;
}

// The caller keeps i below size(); the index is not checked here.
QPointF WorkspaceCurveData::sample(size_t i) const
{
    const fwkArchiveQueryDataImpl* x = resultOf(m_Xquery);
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (x == nullptr || y == nullptr) {
        qDebug() << "WorkspaceCurveData::sample - query data for X or Y axis are NULL";
        return QPointF(0.0, 0.0);
    }
    const double xv = m_xConversion.convert(x->getSampleAt(i, m_raw));
    const double yv = m_yConversion.convert(y->getSampleAt(i, m_raw));
    return QPointF(scaleXSample(xv), scaleYSample(yv));
}

// Returns (0, 0) when a result is missing or empty, which looks the same as a real point at the
// origin. Callers that need to tell them apart check size() first.
QPointF WorkspaceCurveData::getPointAtTime(qreal t) const
{
    const fwkArchiveQueryDataImpl* x = resultOf(m_Xquery);
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (x == nullptr || y == nullptr || x->getLength() == 0 || y->getLength() == 0)
        return QPointF(0.0, 0.0);
    unsigned long index = 0;
    const double xv = x->getSampleAtTime(t, &index, m_raw, 0);
    const double yv = y->getSampleAtTime(t, &index, m_raw, 1);
    return QPointF(m_xConversion.convert(xv), m_yConversion.convert(yv));
}

qreal WorkspaceCurveData::getTimeAtIndex(int i) const
{
    const fwkArchiveQueryDataImpl* y = resultOf(m_Yquery_LS);
    if (y == nullptr || i < 0)
        return -1.0;
    // Only negative indexes are caught above; the caller keeps i below sizeY().
    return y->getTimeAt(static_cast<unsigned long>(i));
}

int WorkspaceCurveData::getArchiveIndex() const
{
    return m_Yquery_LS != nullptr ? static_cast<int>(m_Yquery_LS->getArchiveIndex()) : -1;
}

// The outputs are written only when the result is true; on false they keep what the caller put
// there.
bool WorkspaceCurveData::getXRange(qreal* xMin, qreal* xMax) const
{
    // A result without samples has no range: nothing is loaded.
    if (resultOf(m_Xquery) == nullptr || isMarker(get_m_Xmin(), get_m_Xmax()))
        return false;
    if (xMin == nullptr || xMax == nullptr) {
        qDebug() << "WorkspaceCurveData::getXRange - xMin or XMax are NULL";
        return false;
    }
    *xMin = m_raw ? get_m_Xmin() : get_m_XminEng();
    *xMax = m_raw ? get_m_Xmax() : get_m_XmaxEng();
    *xMin = m_xConversion.convert(*xMin);
    *xMax = m_xConversion.convert(*xMax);
    return true;
}

// Takes the first and last lap trigger as the range, so the stamps are expected in time order:
// 1000, 61000 and 120000 give 1000 to 120000. Without triggers the whole recording is used. Both
// queries get the same range, because the two words of a packed value are later paired by index.
bool WorkspaceCurveData::setLapRange(WorkspaceChannel* channel, fwkArchiveQueryImpl* query,
                                     fwkArchiveQueryImpl* second, const AxisNames& names)
{
    QVector<qint64> stamps;
    fwkWorkspaceManagerImpl* manager = channel != nullptr ? channel->wksObjRef() : nullptr;
    const bool laps = query != nullptr &&
                      SessionInfo::readSlotEventTimes(manager, static_cast<int>(query->getArchiveIndex()),
                                                      SessionInfo::kLapTrigger, &stamps) &&
                      !stamps.isEmpty();
    bool ok = true;
    for (fwkArchiveQueryImpl* q : {query, second}) {
        if (q == nullptr)
            continue;
        const _fwkCODE code = laps ? q->setTimeRange(static_cast<unsigned int>(stamps.first()),
                                                     static_cast<unsigned int>(stamps.last()))
                                   : q->setTimeRangeWhole();
        if (code != fwkOK) {
            qDebug().noquote() << QStringLiteral(
                                      "%1::loadFullTimeRange - %2->setTimeRangeWhole returned an error")
                                      .arg(QLatin1String(names.owner),
                                           QLatin1String(q == query ? names.first : names.second));
            // The loop goes on after a refusal, so the other query is still set and its own error
            // is logged as well.
            ok = false;
        }
    }
    return ok;
}

bool WorkspaceCurveData::loadAxisLaps(WorkspaceChannel* channel, fwkArchiveQueryImpl* query,
                                      fwkArchiveQueryImpl* second, const AxisNames& names, bool refresh)
{
    if (query == nullptr) {
        qDebug().noquote() << QStringLiteral("%1::loadFullTimeRange() - %2 is NULL")
                                  .arg(QLatin1String(names.owner), QLatin1String(names.first));
        return false;
    }
    if (!setLapRange(channel, query, second, names))
        return false;
    // loadData is virtual: a derived curve's own load runs here.
    return loadData(refresh);
}

bool WorkspaceCurveData::filterAxis(fwkArchiveQueryImpl* query, fwkArchiveQueryImpl* second, uint32_t from,
                                    uint32_t to, const AxisNames& names)
{
    const QLatin1String owner(names.owner);
    if (query == nullptr) {
        qDebug().noquote()
            << QStringLiteral("%1::setFilterRange - %2 is NULL").arg(owner, QLatin1String(names.first));
        return false;
    }
    if (query->setTimeRange(from, to) != fwkOK) {
        qDebug().noquote() << QStringLiteral("%1::setFilterRange - %2->setTimeRange returned an error")
                                  .arg(owner, QLatin1String(names.first));
        return false;
    }
    // A refusal by the second query is logged but does not stop the load, unlike one by the first.
    if (second != nullptr && second->setTimeRange(from, to) != fwkOK)
        qDebug().noquote() << QStringLiteral("%1::setFilterRange - %2->setTimeRange returned an error")
                                  .arg(owner, QLatin1String(names.second));
    // The range has just changed, so a result kept from before must not be reused.
    return loadData(true);
}

// Only the X queries get the range here; loadData derives the Y range from what X returns.
bool WorkspaceCurveData::loadFullTimeRange(bool refresh)
{
    return loadAxisLaps(m_Xch.data(), m_Xquery, m_Xquery_MS,
                        {"WorkspaceCurveData", "m_Xquery", "m_Xquery_MS"}, refresh);
}

bool WorkspaceCurveData::setFilterRange(uint32_t from, uint32_t to)
{
    return filterAxis(m_Xquery, m_Xquery_MS, from, to, {"WorkspaceCurveData", "m_Xquery", "m_Xquery_MS"});
}

// Filled by position, so the order must follow the fields of XLoadLines. The value range and
// decoded range steps share one wording.
const WorkspaceCurveData::XLoadLines WorkspaceCurveData::kBaseXLoadLines = {
    "WorkspaceCurveData::loadData X axis channel is null",
    "WorkspaceCurveData::loadData - m_Xquery_LS, queryData error",
    "WorkspaceCurveData::loadData - m_Xquery_MS, queryData error",
    "WorkspaceCurveData::loadData - m_YqueryData->getTimeRange returned an error",
    "WorkspaceCurveData::loadData - m_XqueryData->getSampleRange returned an error",
    "WorkspaceCurveData::loadData - m_XqueryData->getSampleRange returned an error"};

const fwkArchiveQueryDataImpl* WorkspaceCurveData::loadXAxis(bool refresh, KWTR_Message message,
                                                             KWTR_Signal signal, const XLoadLines& lines,
                                                             bool* queryFailed)
{
    // Cleared before any return, so the caller can tell a failed query from the other reasons for
    // a null result.
    if (queryFailed != nullptr)
        *queryFailed = false;
    if (m_Xch == nullptr) {
        qDebug() << lines.noChannel;
        return nullptr;
    }
    const fwkArchiveQueryDataImpl* x = nullptr;
    // The order of the tests matters: the query must exist before it is run, and its result is
    // fetched only after a successful run.
    if (m_Xquery == nullptr || !m_Xch->queryData(m_Xquery, refresh) || (x = resultOf(m_Xquery)) == nullptr) {
        markNothingLoaded();
        if (queryFailed != nullptr)
            *queryFailed = true;
        if (lines.queryFailed != nullptr)
            qDebug() << lines.queryFailed;
        return nullptr;
    }
    // A failure here is only logged. If the second word has no result at all, decodedRange fails
    // further down and ends the load.
    if (m_Xquery_MS != nullptr &&
        (!m_Xch->queryData(m_Xquery_MS, refresh) || resultOf(m_Xquery_MS) == nullptr))
        qDebug() << lines.secondQueryFailed;
    // These times also become the limits of the Y query in loadData.
    if (x->getTimeRange(&m_Tmin, &m_Tmax) != fwkOK) {
        qDebug() << lines.timeRange;
        return nullptr;
    }
    // With two words, neither one's own range says anything about the combined value, so every
    // sample is decoded, once from raw words and once from engineering ones.
    if (m_Xquery_MS != nullptr) {
        if (!decodedRange(m_Xquery, m_Xquery_MS, message, signal, true, &m_Xmin, &m_Xmax) ||
            !decodedRange(m_Xquery, m_Xquery_MS, message, signal, false, &m_XminEng, &m_XmaxEng)) {
            qDebug() << lines.decodedRange;
            return nullptr;
        }
    } else if (x->getSampleRange(&m_Xmin, &m_Xmax, 1) != fwkOK ||
               x->getSampleRange(&m_XminEng, &m_XmaxEng, 0) != fwkOK) {
        qDebug() << lines.valueRange;
        return nullptr;
    }
    return x;
}

bool WorkspaceCurveData::loadData(bool refresh)
{
    bool ok = false;
    auto clearY = [this]() { m_Ymin = m_YminEng = 1.0, m_Ymax = m_YmaxEng = -1.0; };
    // A loop that runs once: each failing step breaks out of it, so UpdateRect below runs on
    // success and failure alike.
    do {
        const fwkArchiveQueryDataImpl* x =
            loadXAxis(refresh, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, kBaseXLoadLines);
        if (x == nullptr)
            break;
        if (m_Ych == nullptr) {
            qDebug() << "WorkspaceCurveData::loadData Y axis channel is null";
            break;
        }
        if (m_Yquery_LS == nullptr) {
            qDebug() << "WorkspaceCurveData::loadData m_Yquery_LS is NULL";
            break;
        }
        // Y is asked for exactly the span X returned, and below for no more samples than X has.
        // For 500 X samples from 1000 to 61000 ms, Y is queried over 1000 to 61000 with at most
        // 500 samples.
        if (m_Yquery_LS->setTimeRange(toQueryTime(m_Tmin), toQueryTime(m_Tmax)) != fwkOK) {
            qDebug() << "WorkspaceCurveData::loadData - m_Yquery_LS->setTimeRange returned an error";
            break;
        }
        if (m_Yquery_LS->setMaxSamples(static_cast<unsigned int>(x->getLength())) != fwkOK) {
            qDebug() << "WorkspaceCurveData::loadData - m_Yquery_LS->setMaxSamples returned an error";
            break;
        }
        const fwkArchiveQueryDataImpl* y = nullptr;
        if (!m_Ych->queryData(m_Yquery_LS, true) || (y = resultOf(m_Yquery_LS)) == nullptr) {
            // The marker in the Y range makes UpdateRect produce an empty rectangle, so the extent
            // of an earlier load does not linger.
            clearY();
            break;
        }
        if (y->getSampleRange(&m_Ymin, &m_Ymax, 1) != fwkOK ||
            y->getSampleRange(&m_YminEng, &m_YmaxEng, 0) != fwkOK) {
            qDebug() << "WorkspaceCurveData::loadData - m_YqueryData->getSampleRange returned an error";
            break;
        }
        // Autoscale also overwrites the stored fixed range, so switching it off later starts from
        // the last loaded extent.
        if (m_yAutoscale) {
            m_yScaleMin = m_raw ? get_m_Ymin() : get_m_YminEng();
            m_yScaleMax = m_raw ? get_m_Ymax() : get_m_YmaxEng();
        }
        ok = true;
    } while (false);
    UpdateRect();
    return ok;
}

// No reload is needed, because both forms of each range are kept and samples are read in the
// chosen form on demand.
void WorkspaceCurveData::setDataRaw(bool raw)
{
    if (raw == m_raw)
        return;
    m_raw = raw;
    UpdateRect();
}

void WorkspaceCurveData::setYAutoscale(bool on)
{
    m_yAutoscale = on;
    UpdateRect();
}

// Shapes the rectangle only while autoscale is off; with autoscale on, the next successful load
// replaces the value.
void WorkspaceCurveData::setYScaleMin(double value)
{
    m_yScaleMin = value;
    UpdateRect();
}

void WorkspaceCurveData::setYScaleMax(double value)
{
    m_yScaleMax = value;
    UpdateRect();
}

void WorkspaceCurveData::UpdateRect()
{
    // Comes before the early return, so even an emptied curve gets a new revision and picks up
    // changed unit settings.
    refreshConversions();
    if (isMarker(get_m_Ymin(), get_m_Ymax()) || isMarker(get_m_Xmin(), get_m_Xmax())) {
        d_boundingRect = QRectF();
        return;
    }
    double x0 = m_raw ? get_m_Xmin() : get_m_XminEng();
    double x1 = m_raw ? get_m_Xmax() : get_m_XmaxEng();
    double y0 = m_raw ? get_m_Ymin() : get_m_YminEng();
    double y1 = m_raw ? get_m_Ymax() : get_m_YmaxEng();
    x0 = m_xConversion.convert(x0);
    x1 = m_xConversion.convert(x1);
    y0 = m_yConversion.convert(y0);
    y1 = m_yConversion.convert(y1);
    if (!m_yAutoscale) {
        y0 = m_yScaleMin;
        y1 = m_yScaleMax;
    }
    // A constant channel would give a rectangle without extent. A value of 50 throughout is
    // widened to 48 + 1 = 49 up to 51, and the same is done for y.
    if (x1 == x0) {
        x0 -= 1.0;
        x1 += 1.0;
    }
    if (y1 == y0) {
        y0 -= 1.0;
        y1 += 1.0;
    }
    d_boundingRect = QRectF(x0, y0, x1 - x0, y1 - y0);
}

QString WorkspaceCurveData::channelLabel(const WorkspaceChannel* channel, double value) const
{
    const auto* gmlx = qobject_cast<const GMLXChannel*>(channel);
    if (gmlx == nullptr)
        return QString();
    QString text = gmlx->getLabel(value, m_carId);
    const QString unit = gmlx->getUnit();
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

// A channel that has no labels leaves its half empty, as in "(;12.30 km/h)".
QString WorkspaceCurveData::getLegendLabel(const QPointF& point) const
{
    return QLatin1Char('(') + channelLabel(m_Xch.data(), point.x()) + QLatin1Char(';') +
           channelLabel(m_Ych.data(), point.y()) + QLatin1Char(')');
}

bool WorkspaceCurveData::messageWordPaths(const QString& path, QString* lsPath, QString* msPath)
{
    // Cleared first so that a false return leaves both empty. For that reason path must not refer
    // to either output string.
    lsPath->clear();
    msPath->clear();
    if (path.endsWith(QLatin1String("_LS"))) {
        *lsPath = path;
        *msPath = QString(path).replace(path.indexOf(QLatin1String("_LS")), 3, QLatin1String("_MS"));
    } else if (path.endsWith(QLatin1String("_MS"))) {
        *msPath = path;
        *lsPath = QString(path).replace(path.indexOf(QLatin1String("_MS")), 3, QLatin1String("_LS"));
    } else if (path.endsWith(QLatin1String("HVS_STATUS"))) {
        *lsPath = *msPath = path;
    } else {
        return false;
    }
    return true;
}

size_t WorkspaceCurveData::wordLength(const fwkArchiveQueryImpl* ls, const fwkArchiveQueryImpl* ms)
{
    const fwkArchiveQueryDataImpl* low = resultOf(ls);
    const fwkArchiveQueryDataImpl* high = resultOf(ms);
    return low != nullptr && high != nullptr ? qMin<size_t>(low->getLength(), high->getLength()) : 0;
}

double WorkspaceCurveData::decodedAt(const fwkArchiveQueryImpl* ls, const fwkArchiveQueryImpl* ms,
                                     KWTR_Message message, KWTR_Signal signal, size_t k, bool raw)
{
    // Also covers missing results: wordLength is then 0, so every k is refused and the pointers
    // below are not null.
    if (k >= wordLength(ls, ms))
        return NO_SAMPLE_VALUE;
    return KWTR_MessageManager::buildSample(message, signal, resultOf(ls)->getSampleAt(k, raw),
                                            resultOf(ms)->getSampleAt(k, raw));
}

bool WorkspaceCurveData::decodedRange(const fwkArchiveQueryImpl* ls, const fwkArchiveQueryImpl* ms,
                                      KWTR_Message message, KWTR_Signal signal, bool raw, qreal* min,
                                      qreal* max)
{
    if (resultOf(ls) == nullptr || resultOf(ms) == nullptr) {
        qDebug() << "CurveData::getSampleRange - Queries not valid";
        return false;
    }
    bool any = false;
    const size_t n = wordLength(ls, ms);
    for (size_t k = 0; k < n; ++k) {
        const double v = decodedAt(ls, ms, message, signal, k, raw);
        if (isNoSample(v))
            continue;
        // The first real value seeds both ends, which is why one later value needs to move only
        // one of them. The values 7, none, 3 and 9 give 3 to 9.
        if (!any) {
            *min = *max = v;
            any = true;
        } else if (v < *min) {
            *min = v;
        } else if (v > *max) {
            *max = v;
        }
    }
    // Results without a single usable value still count as success; the marker then tells the
    // readers that there is no range.
    if (!any) {
        *min = 1.0;
        *max = -1.0;
    }
    return true;
}
