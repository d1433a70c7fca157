/*
 * Packs the paths of explorer items into a byte payload and turns such a payload back into items
 * of a model. encode() and toMimeData() serve the sending side; items() serves the receiving side
 * through decode(), which checks each length against the bytes left before it reads.
 */
#include "Model/ExplorerDragData.h"

#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"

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
    // Paths gather here first, so a payload that breaks off midway leaves the caller's list empty.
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
    // Bytes left over after the last path make the whole payload invalid.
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

QList<WorkspaceItem*> ExplorerDragData::items(const QByteArray& bytes, const WorkspaceDataModel* model)
{
    QList<WorkspaceItem*> result;
    QStringList paths;
    if (model == nullptr || !decode(bytes, &paths)) {
        return result;
    }
    for (const QString& path : paths) {
        // An empty path is skipped without asking the model.
        WorkspaceItem* item = path.isEmpty() ? nullptr : model->matchPath(path, QModelIndex());
        if (item != nullptr) {
            result.append(item);
        }
    }
    return result;
}
