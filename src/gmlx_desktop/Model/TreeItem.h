// A node of a generic tree of QObjects; its children are owned by it and
// released through deferred deletion, so a node taken out of the tree stays
// valid until control returns to the event loop.
#ifndef GMLX_TREE_ITEM_H
#define GMLX_TREE_ITEM_H

#include <QList>
#include <QObject>
#include <QVariant>

class TreeItem : public QObject {
    Q_OBJECT

public:
    // Records the tree parent only; the creator appends the node to it.
    explicit TreeItem(TreeItem* parent = nullptr);
    // Schedules every child for deferred deletion, first to last.
    ~TreeItem() override;

    void appendChild(TreeItem* child);
    // The child at `row`, null outside 0 .. childCount() - 1.
    TreeItem* child(int row) const;
    virtual int childCount() const;
    virtual int columnCount() const;
    virtual QVariant data(int column) const;
    // The recorded tree parent (hides QObject::parent(), always null here).
    TreeItem* parent() const;
    int row() const;
    int depth() const;
    virtual bool nameMatches(const QString& name) const;
    // Nodes of this subtree whose nameMatches(name) holds, in post-order.
    QList<TreeItem*> getMatchingItem(const QString& name);
    // Takes the child at `row` out and schedules it for deferred deletion;
    // false, with nothing changed, for a row outside the children.
    bool removeChild(int row);

private:
    QList<TreeItem*> m_children;
    TreeItem* m_parent;
};

#endif
