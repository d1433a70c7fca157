// The explorer's view of the workspace tree: shows only catalogued channels
// (hidden ones on request) under their descriptions, searched by description,
// sorted by name, and packs dragged rows into the ExplorerDragData payload.
#ifndef GMLX_WORKSPACE_FILTER_MODEL_H
#define GMLX_WORKSPACE_FILTER_MODEL_H

#include "AppConstants.h"

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

class WorkspaceFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit WorkspaceFilterModel(QObject* parent = nullptr);

    // Takes the channel lists of vehicle `id` and filters again.
    void enableCarSpecificChannels(CarId_t id);
    QStringList getUserChannels(CarId_t id);
    QStringList getHiddenChannels(CarId_t id);
    // The catalogue, channel name to description; logs it as a warning.
    static QMap<QString, QString> getChannelsDesc();
    // Lets every explorer show the hidden channels from its next filtering on.
    static void enableHiddenChannels();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The explorer's own drag type, the one mimeData() writes.
    QStringList mimeTypes() const override;
    // The ExplorerDragData of the indexes' items; the caller owns the result.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    bool acceptItem(int sourceRow, const QModelIndex& sourceParent) const;
    bool hasAcceptedChildren(int sourceRow, const QModelIndex& sourceParent) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QStringList userChannels;
    QStringList hiddenChannels;
    QMap<QString, QString> channelsDesc;
    static bool hiddenChannelsEnabled;
};

// The display text of the row numbered `row` in a scan of the rows under
// `parent`, descending into the first earlier row that has children; empty
// when the scan finds none.
QString getName(QAbstractItemModel* model, int row, QModelIndex parent);

#endif
