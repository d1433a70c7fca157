#include "ExplorerDragData.h"

#include "WorkspaceDataModel.h"
#include "WorkspaceFilterModel.h"
#include "WorkspaceItem.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QtEndian>

#include <cstring>

namespace {

constexpr char kMagic[4] = {'O', 'X', 'D', '1'};
constexpr int kHeaderSize = 8; // magic and count

void appendU32(QByteArray* bytes, quint32 value)
{
    char be[4];
    qToBigEndian(value, be);
    bytes->append(be, 4);
}

quint32 readU32(const char* at)
{
    return qFromBigEndian<quint32>(at);
}

} // namespace

const char* const ExplorerDragData::MIME_TYPE = "application/x-orvane-explorer-items";

QByteArray ExplorerDragData::encode(const QStringList& paths)
{
    QByteArray bytes(kMagic, 4);
    appendU32(&bytes, static_cast<quint32>(paths.size()));
    for (const QString& path : paths) {
        const QByteArray utf8 = path.toUtf8();
        appendU32(&bytes, static_cast<quint32>(utf8.size()));
        bytes.append(utf8);
    }
    return bytes;
}

bool ExplorerDragData::decode(const QByteArray& bytes, QStringList* paths)
{
    if (paths == nullptr) {
        return false;
    }
    paths->clear();
    const qint64 size = bytes.size();
    const char* data = bytes.constData();
    if (size < kHeaderSize || std::memcmp(data, kMagic, 4) != 0) {
        return false;
    }
    const quint32 count = readU32(data + 4);
    // Every entry takes at least its length field.
    if (count > static_cast<quint64>(size - kHeaderSize) / 4) {
        return false;
    }
    QStringList result;
    result.reserve(static_cast<int>(count));
    qint64 at = kHeaderSize;
    for (quint32 i = 0; i < count; ++i) {
        if (size - at < 4) {
            return false;
        }
        const quint32 length = readU32(data + at);
        at += 4;
        if (length > static_cast<quint64>(size - at)) {
            return false;
        }
        result.append(QString::fromUtf8(data + at, static_cast<int>(length)));
        at += length;
    }
    if (at != size) {
        return false;
    }
    *paths = result;
    return true;
}

QMimeData* ExplorerDragData::toMimeData(const QStringList& paths)
{
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(MIME_TYPE), encode(paths));
    return data;
}

WorkspaceDataModel* ExplorerDragData::explorerModel(const QObject* source)
{
    // Only the explorer puts a filter model on a view.
    const auto* view = qobject_cast<const QAbstractItemView*>(source);
    const auto* filter = view != nullptr ? qobject_cast<const WorkspaceFilterModel*>(view->model()) : nullptr;
    return filter != nullptr ? qobject_cast<WorkspaceDataModel*>(filter->sourceModel()) : nullptr;
}

bool ExplorerDragData::isExplorerDrag(const QDropEvent* event)
{
    return event != nullptr && isExplorerDrag(event->mimeData(), event->source());
}

bool ExplorerDragData::isExplorerDrag(const QMimeData* data, const QObject* source)
{
    return data != nullptr && data->hasFormat(QString::fromLatin1(MIME_TYPE)) &&
           explorerModel(source) != nullptr;
}

QList<WorkspaceItem*> ExplorerDragData::items(const QDropEvent* event)
{
    return event != nullptr ? items(event->mimeData(), event->source()) : QList<WorkspaceItem*>();
}

QList<WorkspaceItem*> ExplorerDragData::items(const QMimeData* data, const QObject* source)
{
    if (!isExplorerDrag(data, source)) {
        return QList<WorkspaceItem*>();
    }
    return items(data->data(QString::fromLatin1(MIME_TYPE)), explorerModel(source));
}

QList<WorkspaceItem*> ExplorerDragData::items(const QByteArray& bytes, const WorkspaceDataModel* model)
{
    QList<WorkspaceItem*> result;
    QStringList paths;
    if (model == nullptr || !decode(bytes, &paths)) {
        return result;
    }
    for (const QString& path : paths) {
        WorkspaceItem* item = path.isEmpty() ? nullptr : model->matchPath(path, QModelIndex());
        if (item != nullptr) {
            result.append(item);
        }
    }
    return result;
}
