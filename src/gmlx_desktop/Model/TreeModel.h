// A Qt item model over a tree of TreeItem nodes. The internal pointer of every
// valid index is the TreeItem* of its node; the invalid index is the root.
#ifndef GMLX_TREE_MODEL_H
#define GMLX_TREE_MODEL_H

#include <QAbstractItemModel>

class TreeItem;

class TreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TreeModel(QObject* parent = nullptr);
    // Schedules the root, and with it the whole tree, for deferred deletion.
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Removes every top-level row.
    virtual void clear();

protected:
    // The node of an index, the root for the invalid index.
    TreeItem* nodeOf(const QModelIndex& index) const;

    TreeItem* m_root;
};

#endif
