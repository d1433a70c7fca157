// The explorer's tree: the source of channel drags (the filter model's
// ExplorerDragData) and of double-click requests.
#ifndef GMLX_WORKSPACE_TREE_VIEW_H
#define GMLX_WORKSPACE_TREE_VIEW_H

#include <QByteArray>
#include <QModelIndex>
#include <QPoint>
#include <QTreeView>

class WorkspaceTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit WorkspaceTreeView(QWidget* parent = nullptr);

signals:
    void srcModelItemClicked(QModelIndex index);
    void srcModelItemDoubleClicked(QModelIndex index);
    // The ExplorerDragData of the double-clicked item.
    void itemDoubleClicked(QByteArray encodedData);
    void showProperties();

public slots:
    void addMathChannel();
    void addMacro();

private slots:
    void itemClicked(const QModelIndex& index);
    void itemDoubleClicked(const QModelIndex& index);
    virtual void contextMenu(const QPoint& aPosition);
};

#endif
