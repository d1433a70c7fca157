// A tree node standing for one item of the open workspace file, known only by
// its workspace path ("::"-separated); every operation resolves the path
// through the workspace manager again.
#ifndef GMLX_WORKSPACE_ITEM_H
#define GMLX_WORKSPACE_ITEM_H

#include "Model/TreeItem.h"

#include <QString>

class fwkWorkspaceManagerImpl;
class fwkArchiveItemImpl;

class WorkspaceItem : public TreeItem {
    Q_OBJECT

public:
    enum ITEM_KINDS {
        ITEM_UNKNOWN = -1,
        ITEM_NONE = 0,
        ITEM_ARCHIVE = 1,
        ITEM_GROUP = 2,
        ITEM_TIMEDIM = 3,
        ITEM_CHANNEL = 4,
        ITEM_EVENT = 5,
        ITEM_FORMULA = 6,
        ITEM_ARGUMENT = 9,
        ITEM_FIELD = 10,
        ITEM_USERITEM = 11,
        ITEM_HIERARCHICAL = 12,
        ITEM_HIERARCHICAL_13 = 13,
        ITEM_LAYOUTS = 14,
        ITEM_LAYOUT = 15,
        ITEM_SUBWINDOW = 16,
        ITEM_GRAPHS = 17,
        ITEM_GRAPH = 18,
        ITEM_GRAPH_CHANNEL = 19,
        ITEM_DATA_ROOT = 20,
        ITEM_DERIVED_ROOT = 21,
        ITEM_USER_ROOT = 22
    };

    WorkspaceItem(fwkWorkspaceManagerImpl* manager, TreeItem* parent, const QString& path);
    // Emits toBeDestroyed() before the node is torn down.
    ~WorkspaceItem() override;

    int columnCount() const override;
    QVariant data(int column) const override;

    virtual ITEM_KINDS getKind() const;
    virtual QString getPath() const;
    virtual QString getName() const;
    virtual QString getDescription() const;
    // The item at the node's path: in the workspace file (local) or mapped
    // into archive slot `index`; null when there is none.
    virtual fwkArchiveItemImpl* fwkObjRef(bool local, int index) const;
    virtual fwkWorkspaceManagerImpl* wksObjRef() const;
    virtual void refreshItem();
    // True when the item exists and its name begins with "@".
    virtual bool isStructural() const;

signals:
    void toBeDestroyed();
    void dataUpdated();

protected:
    fwkWorkspaceManagerImpl* m_manager;
    QString m_path;
};

#endif
