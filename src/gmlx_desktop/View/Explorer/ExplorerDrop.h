// Drops of the explorer's payload (ExplorerDragData): a drop is taken only
// when its source is an explorer view of this process, and its items are
// resolved through that view's model.
#ifndef GMLX_EXPLORER_DROP_H
#define GMLX_EXPLORER_DROP_H

#include <QList>

class QDropEvent;
class QMimeData;
class QObject;
class WorkspaceDataModel;
class WorkspaceItem;

class ExplorerDrop {
public:
    // The data model behind an explorer view of this process, null when
    // `source` is none.
    static WorkspaceDataModel* explorerModel(const QObject* source);
    // True when the drag or drop comes from an explorer of this process and
    // carries its payload: what dragEnterEvent and dragMoveEvent accept.
    static bool isExplorerDrag(const QDropEvent* event);
    static bool isExplorerDrag(const QMimeData* data, const QObject* source);

    // The items a drop names, in payload order, resolved through the source
    // explorer's model; empty for a drop from anywhere else or a bad payload.
    static QList<WorkspaceItem*> items(const QDropEvent* event);
    static QList<WorkspaceItem*> items(const QMimeData* data, const QObject* source);
};

#endif
