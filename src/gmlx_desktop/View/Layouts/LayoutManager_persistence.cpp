// The layout manager: the arrangement of layouts and gadgets saved into the
// workspace and restored from it, and stored graphs plotted again.
#include "View/Layouts/LayoutManager.h"

#include "Model/FwkText.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "View/DebugMessages/MessageSignalCurves.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GraphicArea.h"
#include "View/KWTR_MessageManager.h"
#include "View/Layouts/LayoutTabWidget.h"

#include "fwkArchiveImpl.h"
#include "fwkUserData.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QAction>
#include <QDebug>
#include <QMdiSubWindow>

// Gives the titles of all layouts exactly as shown, lap suffix included. newGadget() takes the
// suffix off before it compares names.
QStringList LayoutManager::getPlotNames() const
{
    QStringList names;
    for (GraphicArea* area : layoutAreas())
        for (QMdiSubWindow* sub : area->subWindowList())
            names.append(sub->windowTitle());
    return names;
}

void LayoutManager::closeAll(bool noEmpty)
{
    // From the last tab to the first, as removing a tab moves those behind it down by one.
    for (int i = m_tabWidget->count() - 1; i >= 0; --i)
        removeLayout(i, noEmpty);
}

// Joins the texts, one to a line, into a single box instead of opening one for each problem.
void LayoutManager::showErrors(const QString& title, const QStringList& texts)
{
    QString text;
    for (const QString& line : texts)
        text += line + QLatin1Char('\n');
    qDebug().noquote() << text;
    CustomMessageBox box;
    box.critical(title, text);
}

// Saves whether or not auto-save is on, and shows the problems to the user. The plain
// autoSaveLayout() only hands them back.
bool LayoutManager::saveArrangement()
{
    bool success = true;
    QStringList texts;
    autoSaveLayout(&success, &texts, true);
    if (!success)
        showErrors(tr("Error while saving layout configuration..."), texts);
    return success;
}

void LayoutManager::saveLayout()
{
    if (saveArrangement()) {
        CustomMessageBox box;
        box.information(tr("Save workspace"), tr("Workspace configuration saved"));
    }
}

// Gathers the arrangement just as a save would and lets the store compare it with what it holds.
// Nothing is written.
bool LayoutManager::isArrangementSaved() const
{
    QStringList problems;
    bool success = true;
    return LayoutStore::holds(m_model, currentArrangement(&problems, &success));
}

namespace {

// Properties are stored as text: 12 becomes "12" and true becomes "true". A value that QVariant
// cannot turn into a string ends up as an empty text.
PropertyTexts toTexts(const QMap<QString, QVariant>& properties)
{
    PropertyTexts texts;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

// The way back does not recover the type. A number saved by toTexts() returns as a string variant,
// so restore() code has to convert it itself.
QMap<QString, QVariant> fromTexts(const PropertyTexts& texts)
{
    QMap<QString, QVariant> properties;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        properties.insert(it.key(), QVariant(it.value()));
    return properties;
}

// Later values of a key replace earlier ones, as one stored item takes them.
void mergeTexts(PropertyTexts* into, const PropertyTexts& from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        into->insert(it.key(), it.value());
}

// Finds the entry of that name or appends an empty one, so repeated names gather in a single
// entry. The pointer leads into the list and is valid only until the list grows again.
template <class T> T* namedEntry(QList<T>* list, const QString& name)
{
    for (T& entry : *list)
        if (entry.name == name)
            return &entry;
    list->append(T());
    list->last().name = name;
    return &list->last();
}

// The name of a plotted channel's item in a graph. Channels of one graph
// with the same name share one stored item, so a channel of another path
// under a name already taken (the same name in another rate group) takes its
// group's name after its own, or a number after that when that is taken too.
// A name is taken again by the same path: the channels of sub-windows that
// share a graph gather as before.
QString channelItemName(const QList<SavedChannel>& channels, const QString& name, const QString& path)
{
    // A name is free if no channel has it yet, or if the channel that has it is of the same path.
    const auto freeFor = [&](const QString& candidate) {
        for (const SavedChannel& channel : channels)
            if (channel.name == candidate)
                return channel.path == path;
        return true;
    };
    if (freeFor(name))
        return name;
    // With "Speed" taken by another path, the path "Car::Fast::Speed" splits into three parts and
    // the second last gives "Speed (Fast)". A path without "::" has no group and keeps the plain
    // name, which then goes on to the numbers.
    const QStringList parts = path.split(QStringLiteral("::"));
    const QString grouped =
        parts.size() >= 2 ? QStringLiteral("%1 (%2)").arg(name, parts.at(parts.size() - 2)) : name;
    if (freeFor(grouped))
        return grouped;
    // Counting starts at 2, giving "Speed (Fast) 2", then 3 and so on. The loop ends because the
    // graph holds a finite number of channels.
    for (int n = 2;; ++n) {
        const QString numbered = QStringLiteral("%1 %2").arg(grouped).arg(n);
        if (freeFor(numbered))
            return numbered;
    }
}

} // namespace

const fwkWorkspaceManagerImpl* LayoutManager::workspace() const
{
    // Null without a model; callers check the result through LayoutStore::workspaceOpen() before
    // they go on.
    return m_model ? m_model->getWksRef() : nullptr;
}

QMap<QString, QVariant> LayoutManager::getProperties(fwkArchiveHierarchicalItemImpl* item) const
{
    return fromTexts(LayoutStore::readProperties(item));
}

bool LayoutManager::setProperties(const QMap<QString, QVariant>& properties,
                                  fwkArchiveHierarchicalItemImpl* item)
{
    return LayoutStore::writeProperties(item, toTexts(properties));
}

bool LayoutManager::createRecord(fwkArchiveHierarchicalItemImpl* item, const QString& key, fwkVariant* value)
{
    return LayoutStore::writeRecord(item, key, value);
}

void LayoutManager::clearRecords(fwkArchiveHierarchicalItemImpl* item)
{
    if (!item) {
        qDebug() << "LayoutManager::clearRecords() - Item is null";
        return;
    }
    fwkList<fwkUserData*>* records = item->getRecords();
    // Backwards, since each removal shortens the list being walked. A record that cannot be
    // removed is logged and the rest are still tried.
    for (int i = records->count() - 1; i >= 0; --i) {
        // The key goes with its record.
        const QByteArray key(records->at(i)->getKey());
        if (item->removeRecord(key.constData()) != fwkOK)
            qDebug() << "LayoutManager::clearRecords() - Unable to remove record";
    }
}

// Returns the child of that name, making it when it is not there. The model is told only about a
// new item, as a second entry for an existing one would be wrong. If the model does not take it,
// this is logged and the item is returned all the same.
fwkArchiveHierarchicalItemImpl* LayoutManager::createHierarchicalItem(fwkArchiveItemImpl* parent,
                                                                      const QString& name, int subtype)
{
    if (!LayoutStore::workspaceOpen("createHierarchicalItem", workspace()))
        return nullptr;
    bool created = false;
    fwkArchiveHierarchicalItemImpl* item = LayoutStore::childItem(parent, name, subtype, &created);
    if (created && !m_model->addHierarchicalItem(LayoutStore::pathOf(parent), LayoutStore::pathOf(item)))
        qDebug() << "LayoutManager::createHierarchicalItem() - Unable to add user item \"Graphs\" to model";
    return item;
}

bool LayoutManager::removeHierarchicalItem(fwkArchiveItemImpl* parent, const QString& name,
                                           WorkspaceItem::ITEM_KINDS kind)
{
    if (!LayoutStore::workspaceOpen("removeHierarchicalItem", workspace()) ||
        !LayoutStore::itemArguments("removeHierarchicalItem", parent, name))
        return false;
    // The model is asked first. If it refuses, the item stays in the workspace too and the call
    // ends.
    if (!m_model->removeHierarchicalItem(LayoutStore::pathOf(parent), name, kind)) {
        qDebug().noquote() << "LayoutManager::removeHierarchicalItem() -"
                           << tr("Unable to remove hierarchical item %1 from model").arg(name);
        return false;
    }
    if (fwkArchiveHierarchicalItemImpl::removeChildOf(parent, FwkText::toFwk(name).constData()) != fwkOK) {
        qDebug().noquote()
            << "LayoutManager::removeHierarchicalItem() -"
            << QStringLiteral("Unable to remove hierarchical item %1 from workspace").arg(name);
        return false;
    }
    return true;
}

// The class names the actions carry, the same texts newGadget() searches for. They are handed to
// the store when graphs are read.
QStringList LayoutManager::gadgetClassNames() const
{
    QStringList names;
    for (QAction* action : m_gadgetActions)
        names.append(action->data().toString());
    return names;
}

// Collects what is on screen without writing anything; both saving and the check for unsaved
// changes build on it. Layouts keep their sub-windows with the frame properties, while the
// gadgets' content goes into one list of graphs, tied to the windows by name.
LayoutArrangement LayoutManager::currentArrangement(QStringList* problems, bool* success) const
{
    LayoutArrangement arrangement;
    // Set even when there are no tabs: loadLayout() restores only if both are present, so an empty
    // arrangement still counts as a saved one.
    arrangement.hasLayouts = true;
    arrangement.hasGraphs = true;
    arrangement.managerProperties = toTexts(properties());
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        GraphicArea* area = layoutAt(i);
        // A tab without an area is noted and skipped; the other tabs are still collected.
        if (!area) {
            problems->append(tr("Unable to get Graphic area"));
            *success = false;
            continue;
        }
        arrangement.layouts.append(SavedLayout{area->getName(), {}});
        // Taken after the append, since growing the list may move its entries. It is used only
        // until the next layout is added.
        SavedLayout& layout = arrangement.layouts.last();
        for (QMdiSubWindow* sub : area->subWindowList()) {
            const QString title = sub->windowTitle();
            if (GadgetNames::isInternalSubWindowTitle(title))
                continue;
            // The suffix changes with the lap shown, so it must not become part of the saved name.
            // Windows whose titles differ only there share one entry.
            const QString name = GadgetNames::withoutLapSuffix(title);
            SavedSubWindow* window = namedEntry(&layout.subWindows, name);
            if (auto* frame = dynamic_cast<SavableWidget*>(sub))
                mergeTexts(&window->properties, toTexts(frame->properties()));
            QWidget* widget = sub->widget();
            // A frame without content keeps its window entry but gets no graph.
            if (!widget)
                continue;
            // The graph list spans all layouts. Windows of the same name in two layouts therefore
            // share one graph, which collects the channels of both and keeps the type of the last.
            SavedGraph* graph = namedEntry(&arrangement.graphs, name);
            // This class name is what newGadget() later compares with the actions' data, so
            // renaming a gadget class breaks the restoring of graphs saved before.
            graph->type = QString::fromLatin1(widget->metaObject()->className());
            auto* gadget = qobject_cast<AbstractGadget*>(widget);
            if (!gadget)
                continue;
            mergeTexts(&graph->properties, toTexts(gadget->properties()));
            const auto* curves = dynamic_cast<const MessageSignalCurves*>(gadget);
            const QList<QString> ids = gadget->getPlottedCurveID();
            // The position k ties the identifiers to curveMessage() and curveSignal(), so the
            // three must keep the same order.
            for (int k = 0; k < ids.size(); ++k) {
                const QString& id = ids.at(k);
                // The store leaves out a path that names no node.
                const WorkspaceItem* node = m_model->matchPath(id, QModelIndex());
                SavedChannel channel;
                channel.path = id;
                channel.name = node ? node->getName() : QString();
                KWTR_Signal signal = KWTR_SIG_NONE;
                // Message channels can appear several times under one path, once for each signal,
                // so the message and signal are saved along with the path. A gadget without
                // MessageSignalCurves leaves both at their "none" values.
                if (KWTR_MessageManager::isAn_KWTR_Channel(id)) {
                    KWTR_Message message = DBG_MSG_NOT_A_MESSAGE;
                    if (curves) {
                        message = curves->curveMessage(k);
                        signal = curves->curveSignal(k);
                    }
                    channel.message = KWTR_MessageManager::messageToString(message);
                    channel.signal = KWTR_MessageManager::signalToString(signal);
                    // Two signals of one channel have the same path, and channelItemName() lets a
                    // path reuse its name. Without the signal in the name, their curves would
                    // share one stored item.
                    channel.name += QLatin1Char('_') + channel.signal;
                }
                channel.info = toTexts(gadget->getChannelInfo(id, signal));
                // Has to come before the append: the name is checked against the channels already
                // collected, and the channel would otherwise meet itself.
                channel.name = channelItemName(graph->channels, channel.name, id);
                graph->channels.append(channel);
            }
        }
    }
    return arrangement;
}

// Despite its name, err receives true on success, which is how saveArrangement() reads it. Either
// pointer may be null. A call that writes nothing, because auto-save is off or a load is running,
// reports success with no texts.
void LayoutManager::autoSaveLayout(bool* err, QStringList* errorMsg, bool forceSave)
{
    bool success = true;
    QStringList texts;
    // A load restores the arrangement it reads: nothing is written before it
    // has ended, or what failed to restore would be lost.
    if (!m_loadingLayouts && (forceSave || m_autoSave)) {
        // Collecting and writing add to the same texts, so the caller sees the problems of both
        // together.
        const LayoutArrangement arrangement = currentArrangement(&texts, &success);
        if (!LayoutStore::write(m_model, arrangement, &texts))
            success = false;
    }
    if (err)
        *err = success;
    if (errorMsg)
        *errorMsg = texts;
}

// Reads the stored arrangement and builds layouts, graphs and window properties again in that
// order. A problem with one window is noted and the next one is tried; all problems are shown
// together at the end.
void LayoutManager::loadLayout()
{
    closeAllSubWindows();
    m_loadingLayouts = true;
    QStringList texts;
    if (!m_model) {
        texts.append(tr("No model set"));
    } else {
        const LayoutArrangement arrangement =
            LayoutStore::read(m_model->getWksRef(), LayoutStore::typeIn(gadgetClassNames()), &texts);
        // The present tabs are removed only when both parts were read, so a workspace without a
        // saved arrangement keeps its tabs.
        if (arrangement.hasLayouts && arrangement.hasGraphs) {
            closeAll(false);
            // Built once so that plotGraph() can look channels up in a map instead of searching
            // the model for each path.
            m_channelsByPath = LayoutStore::nodesByPath(m_model);
            for (const SavedLayout& layout : arrangement.layouts) {
                // The windows that follow are put into the current area, so this layout has to be
                // the current one until they are done.
                createLayout(layout.name);
                for (const SavedSubWindow& window : layout.subWindows) {
                    // Windows refer to their graph by name only. One without a graph is noted and
                    // left out.
                    const SavedGraph* graph = arrangement.graph(window.name);
                    if (!graph) {
                        texts.append(tr("Graph info error"));
                        continue;
                    }
                    if (!plotGraph(*graph, window.name)) {
                        texts.append(tr("Unable to create graph %1").arg(window.name));
                        continue;
                    }
                    // Acts on the newest sub-window, the one plotGraph() has just added. No other
                    // window may be added between the two calls, or it would receive these
                    // properties.
                    if (!restoreNewestSubWindow(currentArea(), fromTexts(window.properties)))
                        texts.append(tr("Unable to load gadget properties"));
                }
            }
            // An empty map sends plotGraph() back to searching the model. Keeping it would leave
            // pointers to nodes that may since have left the model.
            m_channelsByPath.clear();
            // The manager's own properties come last, when the layouts exist again.
            if (!restore(fromTexts(arrangement.managerProperties)))
                texts.append(tr("Unable to load properties"));
        }
    }
    if (!texts.isEmpty())
        showErrors(tr("Load layout error..."), texts);
    // Cleared after the error box has been closed, so no auto-save can write a partly restored
    // arrangement while the box is open.
    m_loadingLayouts = false;
}

// Plots a stored graph found by its path. Without a model it returns false. Problems in reading
// are only logged, unlike those of loadLayout(), which are shown.
bool LayoutManager::plotGraphWithGivenInfo(const QString& graphPath, const QString& graphName)
{
    SavedGraph graph;
    QStringList messages;
    const bool read =
        m_model && LayoutStore::readGraph(m_model->getWksRef(), graphPath,
                                          LayoutStore::typeIn(gadgetClassNames()), &graph, &messages);
    for (const QString& message : messages)
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() -" << message;
    return read && plotGraph(graph, graphName);
}

// The same for a caller that already holds the graph's item, so no model or path is needed to read
// it.
bool LayoutManager::plotGraphWithGivenInfo(fwkArchiveHierarchicalItemImpl* graphInfo,
                                           const QString& graphName)
{
    if (!graphInfo) {
        qDebug() << "LayoutManager::plotGraphWithGivenInfo() - graphInfo is NULL";
        return false;
    }
    SavedGraph graph;
    QStringList messages;
    const bool read = LayoutStore::readGraphItem(LayoutStore::storedItem(graphInfo),
                                                 LayoutStore::typeIn(gadgetClassNames()), &graph, &messages);
    for (const QString& message : messages)
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() -" << message;
    return read && plotGraph(graph, graphName);
}

// Makes the gadget for a saved graph in four steps: find the channels, make the gadget, add the
// channels, then restore properties and channel info. Returns false when no gadget could be made
// or its properties were not restored.
bool LayoutManager::plotGraph(const SavedGraph& graph, const QString& graphName)
{
    struct Retained {
        WorkspaceChannel* channel;
        KWTR_Message message;
        KWTR_Signal signal;
        // Points into the graph's channel list, which the caller keeps alive and unchanged during
        // the call.
        const SavedChannel* saved;
    };
    if (graph.type.isEmpty()) {
        qDebug() << "LayoutManager::plotGraphWithGivenInfo() - Unable to get \"type\" record from graphInfo";
        return false;
    }
    QList<Retained> retained;
    bool messageChannels = false;
    for (const SavedChannel& saved : graph.channels) {
        // During loadLayout() the map is filled and answers alone; a path it lacks gives null.
        // Otherwise the model is searched.
        WorkspaceItem* item = m_channelsByPath.isEmpty() ? m_model->matchPath(saved.path, QModelIndex())
                                                         : m_channelsByPath.value(saved.path);
        auto* channel = dynamic_cast<WorkspaceChannel*>(item);
        if (!KWTR_MessageManager::isAn_KWTR_Channel(saved.path)) {
            // A channel no longer in the model is dropped and the graph is plotted with the
            // others.
            if (channel)
                retained.append({channel, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, &saved});
            continue;
        }
        messageChannels = true;
        const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(saved.signal);
        if (signal == KWTR_SIG_NONE && !saved.signal.isEmpty()) {
            // A curve of no known signal would show the message's first one;
            // an empty text is a channel saved without a pair.
            qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() - Unknown KWTR_Signal"
                               << saved.signal << "of channel" << saved.path << "left out";
            continue;
        }
        if (channel)
            retained.append(
                {channel, KWTR_MessageManager::getMessageFromChannelPath(saved.message), signal, &saved});
    }

    // Made only after the channels have been sorted out. Without force, it needs the layout tabs
    // to be the current widget.
    AbstractGadget* gadget = newGadget(graph.type, graphName, false);
    if (!gadget) {
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() - Unable to create gadget " +
                                  graphName;
        return false;
    }
    auto* curves = dynamic_cast<MessageSignalCurves*>(gadget);
    if (!retained.isEmpty()) {
        if (messageChannels && curves) {
            // One channel at a time, because the pair set here applies to the channel added next.
            // Clearing it afterwards keeps a later channel from taking over this signal. Plain
            // channels in the same graph pass through with the "none" pair.
            for (const Retained& r : retained) {
                curves->setNextChannelSignal(r.message, r.signal);
                gadget->addChannelsToPlot({r.channel});
                curves->setNextChannelSignal(DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE);
            }
        } else {
            // Without message channels, or for a gadget that knows no signals, one call adds them
            // all.
            QList<WorkspaceChannel*> channels;
            for (const Retained& r : retained)
                channels.append(r.channel);
            gadget->addChannelsToPlot(channels);
        }
    }
    bool result = true;
    // A failure does not remove the gadget: it stays with its channels, the channel info below is
    // still applied, and only the result tells the caller.
    if (!gadget->restore(fromTexts(graph.properties))) {
        qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() -"
                           << tr("Unable to load gadget properties");
        result = false;
    }
    // The info is set by path, so it has to wait until the channels have been added.
    for (const Retained& r : retained)
        gadget->setChannelInfo(r.channel->getPath(), fromTexts(r.saved->info));
    return result;
}
