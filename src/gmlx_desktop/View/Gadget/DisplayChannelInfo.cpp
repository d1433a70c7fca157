/*
 * Ties one channel to one archive query and gives access to the query's settings and results.
 * Setters adjust the query, queryData has the channel run it, and the sample readers then work on
 * the stored result. The channel's dataUpdated signal triggers a forced run followed by
 * dataChanged. The channel can vanish before this object does, so the methods test it as well as
 * the query before using them.
 */
#include "View/Gadget/DisplayChannelInfo.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDebug>

namespace {

// True for a query call that succeeded; a debug line naming `operation`
// otherwise.
bool succeeded(_fwkCODE code, const char* operation)
{
    if (code == fwkOK)
        return true;
    qDebug().noquote()
        << QStringLiteral("DisplayChannel::%1 - m_query->%1 error").arg(QLatin1String(operation));
    return false;
}

} // namespace

DisplayChannelInfo::DisplayChannelInfo(WorkspaceChannel* channel, bool raw, int archiveIndex, QObject* parent)
    : QObject(parent), m_ch(channel), m_raw(raw)
{
    m_propertyNames << QStringLiteral("raw");
    // With a null channel no query is made: the setters then return false, and the getters give
    // empty or zero values.
    if (channel == nullptr)
        return;
    m_query.reset(new fwkArchiveQueryImpl(FwkText::toFwk(channel->getPath()).constData(),
                                          static_cast<unsigned int>(archiveIndex)));
    // The string-based form names updateData() without arguments, so each dataUpdated leads to the
    // forced refresh.
    connect(channel, SIGNAL(dataUpdated()), this, SLOT(updateData()));
}

DisplayChannelInfo::~DisplayChannelInfo()
{
    // The register must never hold a freed query. A node that is gone went
    // with its workspace, whose closing already detached every query.
    if (m_ch != nullptr && m_query != nullptr)
        m_ch->removeQuery(m_query.get());
}

// Detaches the query from the channel before freeing it, as the destructor does. With nothing to
// detach it returns true, so a second call is harmless; false means that removeQuery failed, and
// the query is freed even then.
bool DisplayChannelInfo::releaseQuery()
{
    bool removed = true;
    if (m_ch != nullptr && m_query != nullptr)
        removed = m_ch->removeQuery(m_query.get());
    m_query.reset();
    return removed;
}

WorkspaceChannel* DisplayChannelInfo::getChannel() const
{
    return m_ch.data();
}

QString DisplayChannelInfo::getPath() const
{
    return m_ch != nullptr ? m_ch->getPath() : QString();
}

QString DisplayChannelInfo::getName() const
{
    return m_ch != nullptr ? m_ch->getName() : QString();
}

// Guard for the calls that need both channel and query. It logs the name of the refused operation,
// so a false result can be traced in the debug output.
bool DisplayChannelInfo::hasQuery(const char* operation) const
{
    if (m_ch != nullptr && m_query != nullptr)
        return true;
    qDebug().noquote()
        << QStringLiteral("DisplayChannel::%1 m_ch or m_query NULL").arg(QLatin1String(operation));
    return false;
}

bool DisplayChannelInfo::queryData(bool force)
{
    if (!hasQuery("queryData"))
        return false;
    if (!m_ch->queryData(m_query.get(), force)) {
        qDebug().noquote().nospace() << "DisplayChannel::queryData error " << m_ch->getPath() << " qui "
                                     << FwkText::fromFwk(m_query->getPath());
        return false;
    }
    return true;
}

// dataChanged is emitted even when the query failed. A receiver must therefore be ready for an old
// or missing result.
void DisplayChannelInfo::updateData(bool forceRefresh)
{
    queryData(forceRefresh);
    emit dataChanged();
}

void DisplayChannelInfo::updateData()
{
    updateData(true);
}

double DisplayChannelInfo::getSampleAtTime(double timeMs) const
{
    const fwkArchiveQueryDataImpl* data = m_query != nullptr ? m_query->getQueryData() : nullptr;
    // Returns 0.0 without a channel or result, which a caller cannot tell from a real sample of
    // zero. No debug line is written here, unlike in getSampleRange.
    if (m_ch == nullptr || data == nullptr)
        return 0.0;
    // The call needs a place for the sample's index; the value is not passed on.
    unsigned long index = 0;
    return data->getSampleAtTime(timeMs, &index, m_raw ? 1 : 0, 1);
}

bool DisplayChannelInfo::setArchiveIndex(int archiveIndex)
{
    // The && matters: hasQuery has to pass before m_query is dereferenced. The setters below
    // follow the same pattern, and none of them calls queryData, so the caller has to do that.
    return hasQuery("setArchiveIndex") &&
           succeeded(m_query->setArchiveIndex(static_cast<unsigned int>(archiveIndex)), "setArchiveIndex");
}

bool DisplayChannelInfo::setDensity(fwkINTERPOLATION interpolation, uint32_t samples, bool flag)
{
    return hasQuery("setDensity") &&
           succeeded(m_query->setDensity(interpolation, samples, flag ? 1 : 0), "setDensity");
}

bool DisplayChannelInfo::setTimeRangeWhole()
{
    return hasQuery("setTimeRangeWhole") && succeeded(m_query->setTimeRangeWhole(), "setTimeRangeWhole");
}

bool DisplayChannelInfo::setTimeRange(uint32_t from, uint32_t to)
{
    return hasQuery("setTimeRange") && succeeded(m_query->setTimeRange(from, to), "setTimeRange");
}

const fwkArchiveQueryDataImpl* DisplayChannelInfo::result() const
{
    // Null after releaseQuery or once the channel is gone, so callers must test it.
    return m_ch != nullptr && m_query != nullptr ? m_query->getQueryData() : nullptr;
}

bool DisplayChannelInfo::getSampleRange(double* min, double* max) const
{
    const fwkArchiveQueryDataImpl* data = m_query != nullptr ? m_query->getQueryData() : nullptr;
    // On this path min and max are not written; use them only after a true result.
    if (min == nullptr || max == nullptr || m_ch == nullptr || data == nullptr) {
        qDebug() << "DisplayChannel::getSampleRange - missing channel, query or result";
        return false;
    }
    if (data->getSampleRange(min, max, m_raw ? 1 : 0) != fwkOK) {
        qDebug() << "DisplayChannel::getSampleRange - getSampleRange error";
        return false;
    }
    return true;
}
