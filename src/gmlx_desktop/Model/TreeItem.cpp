/*
 * Links nodes in both directions: the constructor records the parent, appendChild fills the
 * parent's list, and both are needed before row() finds a node. The base class has no columns, no
 * data and no matching name, which leaves those to subclasses.
 */
#include "Model/TreeItem.h"

TreeItem::TreeItem(TreeItem* parent) : QObject(nullptr), m_parent(parent)
{
}

TreeItem::~TreeItem()
{
    while (!m_children.isEmpty()) {
        m_children.takeFirst()->deleteLater();
    }
}

void TreeItem::appendChild(TreeItem* child)
{
    m_children.append(child);
}

TreeItem* TreeItem::child(int row) const
{
    return m_children.value(row, nullptr);
}

int TreeItem::childCount() const
{
    return m_children.count();
}

int TreeItem::columnCount() const
{
    return 0;
}

QVariant TreeItem::data(int) const
{
    return QVariant();
}

TreeItem* TreeItem::parent() const
{
    return m_parent;
}

int TreeItem::row() const
{
    if (m_parent == nullptr) {
        return 0;
    }
    // Searches the parent's list, so the cost grows with the number of siblings; a node not yet
    // appended gets -1.
    return m_parent->m_children.indexOf(const_cast<TreeItem*>(this));
}

int TreeItem::depth() const
{
    return m_parent == nullptr ? 0 : m_parent->depth() + 1;
}

bool TreeItem::nameMatches(const QString&) const
{
    return false;
}

QList<TreeItem*> TreeItem::getMatchingItem(const QString& name)
{
    QList<TreeItem*> result;
    for (TreeItem* child : qAsConst(m_children)) {
        // Children are collected before the node itself, which gives the post-order.
        result.append(child->getMatchingItem(name));
    }
    if (nameMatches(name)) {
        result.append(this);
    }
    return result;
}

bool TreeItem::removeChild(int row)
{
    if (row < 0 || row >= m_children.count()) {
        return false;
    }
    m_children.takeAt(row)->deleteLater();
    return true;
}
