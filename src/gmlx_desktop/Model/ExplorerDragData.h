// The payload of channels and saved graphs dragged or double-clicked in the
// "Telemetry Explorer": the workspace paths of the tree items, under a MIME
// type of this application's own. Readers resolve the paths through the
// explorer's model, so a payload can only name items that exist. Which drops
// come from an explorer view is for the views to tell (ExplorerDrop).
//
// Byte form: the 4 bytes "OXD1", a 32-bit count, then per item a 32-bit byte
// length and the path in UTF-8; integers most significant byte first.
#ifndef GMLX_EXPLORER_DRAG_DATA_H
#define GMLX_EXPLORER_DRAG_DATA_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;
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

    // The items of a payload, in payload order, resolved through `model`
    // (the source explorer's model of a drop, or of a double click handed
    // over in-process); empty for a bad payload. Items whose path no longer
    // exists are skipped.
    static QList<WorkspaceItem*> items(const QByteArray& bytes, const WorkspaceDataModel* model);
};

#endif
