/*
 * Presents a tree of TreeItem nodes through Qt's item model interface. Each index carries its node
 * as internal pointer, and nodeOf turns it back, with the invalid index standing for the root.
 * Removal goes through removeRows, so attached views are told before and after nodes leave the
 * tree.
 */
#include "Model/TreeModel.h"

#include "Model/TreeItem.h"

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(new TreeItem(nullptr))
{
}

TreeModel::~TreeModel()
{
    m_root->deleteLater();
}

TreeItem* TreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer()) : m_root;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    TreeItem* child = nodeOf(parent)->child(row);
    return child != nullptr ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return QModelIndex();
    }
    TreeItem* parentNode = nodeOf(index)->parent();
    // The root has no index of its own, so its children must report an invalid parent.
    if (parentNode == nullptr || parentNode == m_root) {
        return QModelIndex();
    }
    return createIndex(parentNode->row(), 0, parentNode);
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    // Following Qt's convention, children hang below column 0 alone.
    if (parent.column() > 0) {
        return 0;
    }
    return nodeOf(parent)->childCount();
}

int TreeModel::columnCount(const QModelIndex& parent) const
{
    return nodeOf(parent)->columnCount();
}

QVariant TreeModel::data(const QModelIndex&, int) const
{
    // The cells belong to the subclass.
    return QVariant();
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QVariant();
    }
    if (section < m_root->columnCount()) {
        return m_root->data(section);
    }
    return tr("undefined");
}

bool TreeModel::removeRows(int row, int count, const QModelIndex& parent)
{
    TreeItem* node = nodeOf(parent);
    // Subtracting avoids an overflow of row + count. With 5 children, row 3 and count 3 are
    // refused because 3 > 2.
    if (row < 0 || count < 1 || row > node->childCount() - count) {
        return false;
    }
    beginRemoveRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        // Later siblings move up after each removal, so the same row is taken every time.
        node->removeChild(row);
    }
    endRemoveRows();
    return true;
}

void TreeModel::clear()
{
    // The index is fetched anew after each removal, since the old one refers to a node that has
    // left the tree.
    QModelIndex first = index(0, 0, QModelIndex());
    while (first.isValid()) {
        if (!removeRows(first.row(), 1, first.parent())) {
            break;
        }
        first = index(0, 0, QModelIndex());
    }
}
