/*
 * Decides whether a drag comes from an explorer view and turns its payload into workspace items.
 * The event overloads unpack the mime data and the source and hand them to the two-argument ones,
 * which do the checks. items() runs the isExplorerDrag test itself, so a caller need not ask
 * first.
 */
#include "View/Explorer/ExplorerDrop.h"

#include "Model/ExplorerDragData.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceFilterModel.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>

WorkspaceDataModel* ExplorerDrop::explorerModel(const QObject* source)
{
    // Only the explorer puts a filter model on a view.
    const auto* view = qobject_cast<const QAbstractItemView*>(source);
    // Each cast passes null on, so a source that is no item view, or a view with another kind of
    // model, ends as null.
    const auto* filter = view != nullptr ? qobject_cast<const WorkspaceFilterModel*>(view->model()) : nullptr;
    return filter != nullptr ? qobject_cast<WorkspaceDataModel*>(filter->sourceModel()) : nullptr;
}

bool ExplorerDrop::isExplorerDrag(const QDropEvent* event)
{
    // Qt reports a null source() for a drag begun in another application, and explorerModel then
    // refuses it.
    return event != nullptr && isExplorerDrag(event->mimeData(), event->source());
}

bool ExplorerDrop::isExplorerDrag(const QMimeData* data, const QObject* source)
{
    return data != nullptr && data->hasFormat(QString::fromLatin1(ExplorerDragData::MIME_TYPE)) &&
           explorerModel(source) != nullptr;
}

QList<WorkspaceItem*> ExplorerDrop::items(const QDropEvent* event)
{
    return event != nullptr ? items(event->mimeData(), event->source()) : QList<WorkspaceItem*>();
}

QList<WorkspaceItem*> ExplorerDrop::items(const QMimeData* data, const QObject* source)
{
    if (!isExplorerDrag(data, source)) {
        return QList<WorkspaceItem*>();
    }
    return ExplorerDragData::items(data->data(QString::fromLatin1(ExplorerDragData::MIME_TYPE)),
                                   explorerModel(source));
}
