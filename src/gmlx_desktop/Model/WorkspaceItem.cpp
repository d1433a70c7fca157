/*
 * Answers questions about one workspace item by looking it up afresh from its path each time. The
 * kind, name and description all come through fwkObjRef(), so no item pointer is kept, and a node
 * whose item cannot be found gives an empty or default answer. A subclass changes the displayed
 * text by overriding getName(), which data() calls for column 0.
 */
#include "Model/WorkspaceItem.h"

#include "Model/FwkText.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QDebug>

WorkspaceItem::WorkspaceItem(fwkWorkspaceManagerImpl* manager, TreeItem* parent, const QString& path)
    : TreeItem(parent), m_manager(manager), m_path(path)
{
}

WorkspaceItem::~WorkspaceItem()
{
    // Subclass parts are already gone at this point, so a directly connected receiver can use only
    // what WorkspaceItem itself provides.
    emit toBeDestroyed();
}

int WorkspaceItem::columnCount() const
{
    return 1;
}

QVariant WorkspaceItem::data(int column) const
{
    if (fwkObjRef(true, 2) == nullptr) {
        return QVariant();
    }
    if (column == 0) {
        return getName();
    }
    // Reached only for a column beyond the single one that columnCount() reports.
    qDebug() << "ArchiveItem::data() - invalid column";
    return QStringLiteral("description");
}

WorkspaceItem::ITEM_KINDS WorkspaceItem::getKind() const
{
    fwkArchiveItemImpl* item = fwkObjRef(true, 2);
    if (item == nullptr) {
        return ITEM_NONE;
    }
    // The section roots are recognised by identity first, because the switch below has no case
    // that yields their kinds. m_manager cannot be null here, since fwkObjRef() has just returned
    // an item.
    if (item == m_manager->getRootItem(DATA_ARCHIVE)) {
        return ITEM_DATA_ROOT;
    }
    if (item == m_manager->getRootItem(DERIVED_ARCHIVE)) {
        return ITEM_DERIVED_ROOT;
    }
    if (item == m_manager->getRootItem(USER_ARCHIVE)) {
        return ITEM_USER_ROOT;
    }
    switch (item->getKind()) {
    case fwkNetCDFHelper::NODEKIND_ARCHIVE:
        return ITEM_ARCHIVE;
    case fwkNetCDFHelper::NODEKIND_GROUP:
        return ITEM_GROUP;
    case fwkNetCDFHelper::NODEKIND_FORMULA:
        return ITEM_FORMULA;
    case fwkNetCDFHelper::NODEKIND_EVENT:
        return ITEM_EVENT;
    case fwkNetCDFHelper::NODEKIND_TIMEDIM:
        return ITEM_TIMEDIM;
    case fwkNetCDFHelper::NODEKIND_CHANNEL:
        return ITEM_CHANNEL;
    case fwkNetCDFHelper::NODEKIND_ARGUMENT:
        return ITEM_ARGUMENT;
    case fwkNetCDFHelper::NODEKIND_FIELD:
        return ITEM_FIELD;
    case fwkNetCDFHelper::NODEKIND_USER:
        return ITEM_USERITEM;
    case fwkNetCDFHelper::NODEKIND_HIERARCHICAL: {
        const auto* hierarchical = dynamic_cast<const fwkArchiveHierarchicalItemImpl*>(item);
        const int subtype = hierarchical != nullptr ? hierarchical->getSubtype() : 0;
        // The stored subtype is used as the enum value itself, so the numbers 13 to 19 must not
        // change: 15 gives ITEM_LAYOUT, while 12, 25 or a failed cast (0) gives ITEM_HIERARCHICAL.
        if (subtype >= ITEM_HIERARCHICAL_13 && subtype <= ITEM_GRAPH_CHANNEL) {
            return static_cast<ITEM_KINDS>(subtype);
        }
        return ITEM_HIERARCHICAL;
    }
    default:
        // Formula parameters, depth dimensions and unknown kinds.
        return ITEM_UNKNOWN;
    }
}

QString WorkspaceItem::getPath() const
{
    return m_path;
}

QString WorkspaceItem::getName() const
{
    const fwkArchiveItemImpl* item = fwkObjRef(true, 2);
    return item != nullptr ? FwkText::fromFwk(item->getName()) : QString();
}

QString WorkspaceItem::getDescription() const
{
    fwkArchiveItemImpl* item = fwkObjRef(true, 2);
    return item != nullptr ? FwkText::fromFwk(item->getDescription()) : QString();
}

fwkArchiveItemImpl* WorkspaceItem::fwkObjRef(bool local, int index) const
{
    if (m_manager == nullptr) {
        return nullptr;
    }
    return m_manager->getItem(FwkText::toFwk(m_path).constData(), local ? 1 : 0, index);
}

fwkWorkspaceManagerImpl* WorkspaceItem::wksObjRef() const
{
    return m_manager;
}

void WorkspaceItem::refreshItem()
{
    emit dataUpdated();
}

bool WorkspaceItem::isStructural() const
{
    const fwkArchiveItemImpl* item = fwkObjRef(true, 2);
    return item != nullptr && item->isStructural() != 0;
}
