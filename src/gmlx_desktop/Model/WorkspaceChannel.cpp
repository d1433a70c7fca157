/*
 * Channel nodes pass queries and formula work to the workspace manager, turning its status codes
 * into booleans. Rate, depth and unit are read from the workspace channel, which is looked up
 * again by the node's path on each call, so no channel pointer is held between calls. A missing
 * manager is treated as an ordinary failure. A formula is stored first and evaluated in a separate
 * call.
 */
#include "Model/WorkspaceChannel.h"

#include "Model/FwkText.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QDebug>

namespace {

// The workspace's own channel at `path`; null without one.
fwkArchiveChannelImpl* workspaceChannel(fwkWorkspaceManagerImpl* manager, const QString& path)
{
    // The converted path is a temporary that lives only until this call returns, so its pointer
    // must not be kept.
    return manager != nullptr ? manager->getChannel(FwkText::toFwk(path).constData(),
                                                    fwkWorkspaceManagerImpl::WORKSPACE_ITEM,
                                                    fwkWorkspaceManagerImpl::WORKSPACE_FILE)
                              : nullptr;
}

} // namespace

WorkspaceChannel::WorkspaceChannel(fwkWorkspaceManagerImpl* manager, TreeItem* parent, const QString& path)
    : WorkspaceItem(manager, parent, path)
{
}

bool WorkspaceChannel::queryData(fwkArchiveQueryImpl* query, bool refresh)
{
    return m_manager != nullptr && m_manager->getData(query, refresh ? 1 : 0) == fwkOK;
}

bool WorkspaceChannel::removeQuery(fwkArchiveQueryImpl* query)
{
    if (m_manager == nullptr || m_manager->remove(query) != fwkOK) {
        qDebug() << "WorkspaceChannel::removeQuery: _queryManager->remove returned an Error";
        return false;
    }
    return true;
}

bool WorkspaceChannel::setFormula(const QString& formula)
{
    // Storing the body sends no signal; listeners hear of a change through evaluateFormula().
    if (m_manager == nullptr || m_manager->setFormulaBody(FwkText::toFwk(m_path).constData(),
                                                          FwkText::toFwk(formula).constData()) != fwkOK) {
        qDebug() << "WorkspaceChannel::setFormula() - setFormula returned an error";
        return false;
    }
    return true;
}

bool WorkspaceChannel::evaluateFormula()
{
    const char* errorText = nullptr;
    if (m_manager == nullptr ||
        m_manager->evaluateFormula(FwkText::toFwk(m_path).constData(), &errorText) != fwkOK) {
        qDebug() << "WorkspaceChannel::evaluateFormula() - parser.evaluate() returned an error";
        return false;
    }
    // Sent only after a successful evaluation, so a failed one prompts no reload.
    emit dataUpdated();
    return true;
}

double WorkspaceChannel::getRate() const
{
    fwkArchiveChannelImpl* channel = workspaceChannel(m_manager, m_path);
    // The rate belongs to the time dimension, so a missing channel and a missing dimension end in
    // the same 0.0.
    fwkArchiveTimeDimImpl* dim = channel != nullptr ? channel->getDimension() : nullptr;
    if (dim == nullptr) {
        qDebug() << "WorkspaceChannel::getRate() - Unable to get channel";
        return 0.0;
    }
    return dim->getRate();
}

size_t WorkspaceChannel::getDepth() const
{
    const fwkArchiveChannelImpl* channel = workspaceChannel(m_manager, m_path);
    if (channel == nullptr) {
        qDebug() << "WorkspaceChannel::getDepth() - Unable to get channel";
        return 0;
    }
    return channel->getDepth();
}

QString WorkspaceChannel::getUnit() const
{
    fwkArchiveChannelImpl* channel = workspaceChannel(m_manager, m_path);
    if (channel == nullptr) {
        qDebug() << "WorkspaceChannel::getUnit() - Unable to get channel";
        return QString();
    }
    const QString unit = FwkText::fromFwk(channel->getUnit());
    // The comparison is exact and case-sensitive: "Km/h" becomes "km/h", while "m/s" or "KM/H" is
    // returned unchanged.
    return unit == QLatin1String("Km/h") ? QStringLiteral("km/h") : unit;
}
