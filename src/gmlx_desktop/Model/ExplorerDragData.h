// The payload of channels and saved graphs dragged or double-clicked in the
// "Telemetry Explorer": the workspace paths of the tree items, under a MIME
// type of this application's own. Readers resolve the paths through the
// explorer's model, so a payload can only name items that exist; a drop is
// taken only when its source is an explorer view of this process.
//
// Byte form: the 4 bytes "OXD1", a 32-bit count, then per item a 32-bit byte
// length and the path in UTF-8; integers most significant byte first.
#ifndef GMLX_EXPLORER_DRAG_DATA_H
#define GMLX_EXPLORER_DRAG_DATA_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QDropEvent;
class QMimeData;
class QObject;
class WorkspaceDataModel;
class WorkspaceItem;

class ExplorerDragData {
public:
    // The MIME type of a drag from the explorer.
    static const char* const MIME_TYPE;

    static QByteArray encode(const QStringList& paths);
    // The paths of a payload; false, with `paths` emptied, when the bytes are
    // not one well-formed payload.
    static bool decode(const QByteArray& bytes, QStringList* paths);
    // A new QMimeData holding the payload of `paths`; the caller owns it.
    static QMimeData* toMimeData(const QStringList& paths);

    // The data model behind an explorer view of this process, null when
    // `source` is none.
    static WorkspaceDataModel* explorerModel(const QObject* source);
    // True when the drag or drop comes from an explorer of this process and
    // carries its payload: what dragEnterEvent and dragMoveEvent accept.
    static bool isExplorerDrag(const QDropEvent* event);
    static bool isExplorerDrag(const QMimeData* data, const QObject* source);

    // The items a drop names, in payload order, resolved through the source
    // explorer's model; empty for a drop from anywhere else or a bad payload.
    // Items whose path no longer exists are skipped.
    static QList<WorkspaceItem*> items(const QDropEvent* event);
    static QList<WorkspaceItem*> items(const QMimeData* data, const QObject* source);
    // The items of a payload handed over in-process (a double click),
    // resolved through `model`.
    static QList<WorkspaceItem*> items(const QByteArray& bytes, const WorkspaceDataModel* model);
};

#endif
