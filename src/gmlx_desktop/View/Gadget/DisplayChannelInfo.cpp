#include "View/Gadget/DisplayChannelInfo.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDebug>

DisplayChannelInfo::DisplayChannelInfo(WorkspaceChannel* channel, bool raw, int archiveIndex, QObject* parent)
    : QObject(parent), m_ch(channel), m_raw(raw)
{
    m_propertyNames << QStringLiteral("raw");
    if (channel == nullptr)
        return;
    m_query.reset(new fwkArchiveQueryImpl(FwkText::toFwk(channel->getPath()).constData(),
                                          static_cast<unsigned int>(archiveIndex)));
    connect(channel, SIGNAL(dataUpdated()), this, SLOT(updateData()));
}

DisplayChannelInfo::~DisplayChannelInfo()
{
    // The register must never hold a freed query. A node that is gone went
    // with its workspace, whose closing already detached every query.
    if (m_ch != nullptr && m_query != nullptr)
        m_ch->removeQuery(m_query.get());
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

bool DisplayChannelInfo::queryData(bool force)
{
    if (m_ch == nullptr || m_query == nullptr) {
        qDebug() << "DisplayChannel::queryData m_ch or m_query NULL";
        return false;
    }
    if (!m_ch->queryData(m_query.get(), force)) {
        qDebug() << "DisplayChannel::queryData error " << m_ch->getPath() << " qui "
                 << FwkText::fromFwk(m_query->getPath());
        return false;
    }
    return true;
}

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
    if (m_ch == nullptr || data == nullptr)
        return 0.0;
    unsigned long index = 0;
    return data->getSampleAtTime(timeMs, &index, m_raw ? 1 : 0, 1);
}

bool DisplayChannelInfo::setArchiveIndex(int archiveIndex)
{
    if (m_ch == nullptr || m_query == nullptr) {
        qDebug() << "DisplayChannel::setArchiveIndex m_ch or m_query NULL";
        return false;
    }
    if (m_query->setArchiveIndex(static_cast<unsigned int>(archiveIndex)) != fwkOK) {
        qDebug() << "DisplayChannel::setArchiveIndex - m_query->setArchiveIndex error";
        return false;
    }
    return true;
}

bool DisplayChannelInfo::setDensity(fwkINTERPOLATION interpolation, uint32_t samples, bool flag)
{
    if (m_ch == nullptr || m_query == nullptr) {
        qDebug() << "DisplayChannel::setDensity m_ch or m_query NULL";
        return false;
    }
    if (m_query->setDensity(interpolation, samples, flag ? 1 : 0) != fwkOK) {
        qDebug() << "DisplayChannel::setDensity - m_query->setDensity error";
        return false;
    }
    return true;
}

bool DisplayChannelInfo::setTimeRangeWhole()
{
    if (m_ch == nullptr || m_query == nullptr) {
        qDebug() << "DisplayChannel::setTimeRangeWhole m_ch or m_query NULL";
        return false;
    }
    if (m_query->setTimeRangeWhole() != fwkOK) {
        qDebug() << "DisplayChannel::setTimeRangeWhole - m_query->setTimeRangeWhole error";
        return false;
    }
    return true;
}

bool DisplayChannelInfo::getSampleRange(double* min, double* max) const
{
    const fwkArchiveQueryDataImpl* data = m_query != nullptr ? m_query->getQueryData() : nullptr;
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
