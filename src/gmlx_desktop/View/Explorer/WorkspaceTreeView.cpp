/*
 * Turns mouse and keyboard actions on the tree into signals, and asks the user for the data of new
 * math channels and macros. The view works on indexes of the filter model, so the handlers map
 * them to the source model before they emit a signal or read an item. Without a filter model they
 * do nothing.
 */
#include "View/Explorer/WorkspaceTreeView.h"

#include "Model/ExplorerDragData.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceFilterModel.h"
#include "Model/WorkspaceItem.h"

#include <QDebug>
#include <QInputDialog>

namespace {

// Takes source-model indexes only: the internal pointer of a proxy index belongs to the proxy and
// is no TreeItem. An invalid index holds a null pointer, which the casts pass on as null.
WorkspaceItem* itemOf(const QModelIndex& sourceIndex)
{
    return qobject_cast<WorkspaceItem*>(static_cast<TreeItem*>(sourceIndex.internalPointer()));
}

} // namespace

WorkspaceTreeView::WorkspaceTreeView(QWidget* parent) : QTreeView(parent)
{
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(true);
    setHeaderHidden(true);
    connect(this, &QAbstractItemView::activated, this, &WorkspaceTreeView::itemClicked);
    // Connected beside activated, so a mouse press reports the item at once. A gesture that both
    // presses and activates reports it twice.
    connect(this, &QAbstractItemView::pressed, this, &WorkspaceTreeView::itemClicked);
    connect(this, &QAbstractItemView::doubleClicked, this,
            qOverload<const QModelIndex&>(&WorkspaceTreeView::itemDoubleClicked));
    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent.
    // The connected handler is empty, so no menu opens.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WorkspaceTreeView::contextMenu);
}

void WorkspaceTreeView::itemClicked(const QModelIndex& index)
{
    const auto* filter = qobject_cast<WorkspaceFilterModel*>(model());
    if (filter == nullptr) {
        return;
    }
    const QModelIndex source = filter->mapToSource(index);
    if (source.isValid()) {
        emit srcModelItemClicked(source);
    }
}

void WorkspaceTreeView::itemDoubleClicked(const QModelIndex& index)
{
    qDebug() << "Item from Channel list double clicked";
    const auto* filter = qobject_cast<WorkspaceFilterModel*>(model());
    if (filter == nullptr) {
        return;
    }
    const QModelIndex source = filter->mapToSource(index);
    const WorkspaceItem* item = itemOf(source);
    // itemOf may run before this test, since it gives null for an invalid index.
    if (!source.isValid() || item == nullptr) {
        return;
    }
    qDebug() << "Clicked item " << source.row();
    qDebug() << "Double Clicked channel " << source.data(Qt::DisplayRole).toString();
    const QMap<QString, QString> descriptions = WorkspaceFilterModel::getChannelsDesc();
    qDebug() << " channels map size " << descriptions.size();
    // The payload is a list even for one item, in the same encoding that drags use.
    emit itemDoubleClicked(ExplorerDragData::encode(QStringList{item->getPath()}));
}

void WorkspaceTreeView::contextMenu(const QPoint&)
{
}

// Asks for name, rate and depth in turn and changes the model only after the last answer.
// Cancelling any of the dialogs, or leaving the name empty, ends it with nothing added.
void WorkspaceTreeView::addMathChannel()
{
    const auto* filter = qobject_cast<WorkspaceFilterModel*>(model());
    if (filter == nullptr) {
        qDebug() << "WorkspaceExplorer::addMathChannel() wksFilterModel is NULL";
        return;
    }
    auto* data = qobject_cast<WorkspaceDataModel*>(filter->sourceModel());
    if (data == nullptr) {
        qDebug() << "WorkspaceExplorer::addMathChannel() wksDataModel is NULL";
        return;
    }
    const QModelIndexList selected = selectedIndexes();
    // Of several selected rows the first in selectedIndexes() counts; its source index supplies
    // the rates and is also handed to addChannel.
    const QModelIndex source = selected.isEmpty() ? QModelIndex() : filter->mapToSource(selected.first());
    const QStringList rates = data->getRates(source);
    if (rates.isEmpty()) {
        // Also without a selected row: there is no group to add to.
        qDebug() << " WorkspaceTreeView::addMathChannel() - unable to get rates";
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Add Math Channel"), tr("Insert New Channel Name"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty()) {
        return;
    }
    // The list is not editable (false), so the answer is one of the offered rates; index 0 is
    // preselected.
    const QString rate =
        QInputDialog::getItem(this, tr("Choose Rate"), tr("Choose Math Channel Rate"), rates, 0, false, &ok);
    if (!ok || rate.isEmpty()) {
        return;
    }
    // The numbers are start value 1, minimum 1, maximum 100 and step 1, so depth stays within 1 to
    // 100.
    const int depth =
        QInputDialog::getInt(this, tr("Choose Depth"), tr("Choose Channel Depth"), 1, 1, 100, 1, &ok);
    if (!ok) {
        return;
    }
    data->addChannel(name, rate, depth, source);
}

void WorkspaceTreeView::addMacro()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Add Macro"), tr("Insert New Macro Name"),
                                               QLineEdit::Normal, QString(), &ok);
    // An accepted dialog can still return an empty name, so both are tested.
    if (!ok || name.isEmpty()) {
        return;
    }
    const auto* filter = qobject_cast<WorkspaceFilterModel*>(model());
    auto* data = filter != nullptr ? qobject_cast<WorkspaceDataModel*>(filter->sourceModel()) : nullptr;
    if (data != nullptr) {
        data->addMacro(name);
    }
}
