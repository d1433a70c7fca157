/*
 * Keeps a gadget's channel queries on the one of two archive slots that is shown. Slot changes
 * arrive through archiveStatusUpdate or the checkable archive actions and meet in
 * selectSourceArchive, which moves each query holder and refetches its samples. Explorer drops
 * take a separate path: they are reduced to channels and handed to addChannelsToPlot. Both slot
 * paths use the label and the actions, so the constructor creates these before any status can
 * arrive.
 */
#include "View/Gadget/Gadget.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceItem.h"
#include "View/Explorer/ExplorerDrop.h"
#include "View/Gadget/DisplayChannelInfo.h"
#include "View/Gadget/RenameGadget.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalMapper>

Gadget::Gadget(const QString& name, bool acceptDrops, QWidget* parent) : QWidget(parent)
{
    // One entry per slot, so that indices 0 and 1 are valid from the first status update on.
    m_archiveNames << QString() << QString();
    m_archiveLoaded << false << false;
    setWindowTitle(name);
    setAcceptDrops(acceptDrops);
    // Gadget's own versions: a derived class is not constructed yet.
    Gadget::createWidgets();
    // Must run before createContextMenu, which puts m_renameAction into the menu.
    Gadget::createActions();
    Gadget::createContextMenu();
}

Gadget::~Gadget() = default;

QList<QString> Gadget::getPlottedCurveID() const
{
    return m_channelPaths;
}

QMap<QString, QVariant> Gadget::getChannelInfo(const QString& path, KWTR_Signal) const
{
    const DisplayChannelInfo* channel = m_channels.value(path);
    return channel != nullptr ? channel->properties() : QMap<QString, QVariant>();
}

// A path that is not shown looks up as null and is ignored; no channel is added for it.
void Gadget::setChannelInfo(const QString& path, const QMap<QString, QVariant>& info)
{
    if (DisplayChannelInfo* channel = m_channels.value(path))
        channel->restore(info);
}

void Gadget::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    if (archiveIndex < 0 || archiveIndex > 1)
        return;
    // Recorded before the search below, so that the closing slot is not found as open. With slot 1
    // shown and closing while slot 0 is open, indexOf gives 0; with none open it gives -1, which
    // qMax raises to 0.
    m_archiveLoaded[archiveIndex] = isOpen;
    m_archiveNames[archiveIndex] = archiveName;
    if (!isOpen && archiveIndex == m_archiveIndex)
        selectSourceArchive(qMax(m_archiveLoaded.indexOf(true), 0));

    QAction* action = m_archiveActions.at(archiveIndex);
    action->setText(archiveName);
    action->setVisible(isOpen);
    // The action group is exclusive, so checking this action unchecks the other slot's.
    m_archiveActions.at(m_archiveIndex)->setChecked(true);

    m_archiveLabel->setText(m_archiveNames.at(m_archiveIndex));
    m_archiveLabel->setVisible(m_archiveLoaded.count(true) >= 2);
}

void Gadget::contextMenu(const QPoint& position)
{
    m_contextMenu->exec(mapToGlobal(position));
}

void Gadget::selectSourceArchive(int archiveIndex)
{
    // Choosing the slot already shown returns here and costs no refetch.
    if (archiveIndex == m_archiveIndex || archiveIndex < 0 || archiveIndex > 1)
        return;
    m_archiveIndex = archiveIndex;
    m_archiveLabel->setText(m_archiveNames.at(archiveIndex));
    for (DisplayChannelInfo* channel : qAsConst(m_channels)) {
        // Only a holder whose query did move is refetched; its updateData then emits dataChanged.
        if (channel != nullptr && channel->setArchiveIndex(archiveIndex))
            channel->updateData(true);
    }
}

void Gadget::rename()
{
    renameGadget(this, tr("A graphs with name %1 already exists, enter a different name"));
}

void Gadget::createActions()
{
    m_renameAction = new QAction(tr("Rename"), this);
    connect(m_renameAction, SIGNAL(triggered()), this, SLOT(rename()));
    // The mapper turns the parameterless triggered() of an action into its slot index, the
    // argument selectSourceArchive needs.
    auto* mapper = new QSignalMapper(this);
    connect(mapper, SIGNAL(mapped(int)), this, SLOT(selectSourceArchive(int)));
    auto* group = new QActionGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* action = new QAction(this);
        action->setCheckable(true);
        mapper->setMapping(action, i);
        connect(action, SIGNAL(triggered()), mapper, SLOT(map()));
        m_archiveActions.append(action);
        group->addAction(action);
    }
}

void Gadget::createWidgets()
{
    m_archiveLabel = new QLabel(QString(), this);
}

void Gadget::createContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(m_renameAction);
}

// Only the explorer's own payload from an explorer of this process is taken;
// its items are resolved by path through that explorer's model.
void Gadget::dragEnterEvent(QDragEnterEvent* event)
{
    if (ExplorerDrop::isExplorerDrag(event))
        event->acceptProposedAction();
}

void Gadget::dragMoveEvent(QDragMoveEvent* event)
{
    if (ExplorerDrop::isExplorerDrag(event))
        event->acceptProposedAction();
}

void Gadget::dropEvent(QDropEvent* event)
{
    if (ExplorerDrop::isExplorerDrag(event))
        dropItems(ExplorerDrop::items(event));
}

void Gadget::dropItems(const QList<WorkspaceItem*>& items)
{
    QList<WorkspaceChannel*> channels;
    for (WorkspaceItem* item : items) {
        // Items of other kinds are dropped silently, and the cast guards against an item that
        // reports the channel kind without being one.
        if (item->getKind() == WorkspaceItem::ITEM_CHANNEL) {
            if (auto* channel = qobject_cast<WorkspaceChannel*>(item))
                channels.append(channel);
        }
    }
    addChannelsToPlot(channels);
}
