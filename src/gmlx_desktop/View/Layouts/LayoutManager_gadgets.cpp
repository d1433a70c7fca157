// The layout manager: the gadgets it made by kind, the making of a new gadget
// and the channels dropped on the layouts.
#include "View/Layouts/LayoutManager.h"

#include "Model/ExplorerDragData.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "View/DebugMessages/MessageSignalCurves.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Dialogs/NameDialog.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/KWTR_MessageManager.h"
#include "View/Layouts/LayoutNames.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/Playback/PlaybackControl.h"
#include "View/Sessions/MetadataViewer.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QAction>
#include <QDebug>
#include <QVector>

// A kind with no gadgets gives an empty list, as value() adds no entry to the map. The caller gets
// its own list, so gadgets forgotten afterwards do not change it under a running loop.
QList<AbstractGadget*> LayoutManager::gadgetsOfKind(const QString& className) const
{
    return m_gadgets.value(className);
}

// Reached from the plug-ins' reports through gadgetReported(), or from newGadget() for a kind that
// reports nothing. It must run once per gadget: a second run would list the gadget twice and
// double its connections.
void LayoutManager::onGadgetCreation(const QString& kind, AbstractGadget* gadget, QObject* object)
{
    m_gadgets[kind].append(gadget);
    // The time and delta plots tell the playback bar where playback restarts
    // and whether they are zoomed in, and the manager when they zoom, scroll
    // or gain a channel. By name, as the plots live in a library above this
    // one; a kind that only shares the class name lacks the signals and is
    // skipped.
    // The delta plot derives from the time plot.
    const bool deltaPlot = object->inherits("DiffTimePlot");
    // inherits() also answers for base classes, so a delta plot would pass as a Plot1D too.
    // Keeping the two flags exclusive stops signalZoomChange() from being wired to
    // handleZoomChange() twice, which would run the slot twice for one zoom.
    const bool timePlot = object->inherits("Plot1D") && !deltaPlot;
    if (timePlot || deltaPlot) {
        struct Wire {
            const char* signal;
            QObject* receiver;
            const char* slot;
        };
        QObject* const bar = m_playbackControl;
        // A null signal marks a wire the kind does not get. With a playback bar present, a time
        // plot tries seven of the eight wires, all but the first, and a delta plot tries six,
        // without the scroll bar and the second zoom change.
        const QVector<Wire> wiring = {
            {deltaPlot ? SIGNAL(signalZoomChange()) : nullptr, this, SLOT(handleZoomChange())},
            {SIGNAL(updateRestartTime(uint32_t, uint32_t)), bar,
             SLOT(handleRestartTimeChange(uint32_t, uint32_t))},
            {SIGNAL(signalPlaybackStop()), bar, SLOT(onVisualRangeEnd())},
            {SIGNAL(signalZoomIn()), bar, SLOT(handleZoomIn())},
            {SIGNAL(signalZoomDefault()), bar, SLOT(handleZoomDefault())},
            {timePlot ? SIGNAL(signalScrollBarMovement()) : nullptr, this, SLOT(handleScrollBarMovement())},
            {timePlot ? SIGNAL(signalZoomChange()) : nullptr, this, SLOT(handleZoomChange())},
            {SIGNAL(signalChannelAddition()), this, SLOT(handleChannelAddition())},
        };
        for (const Wire& wire : wiring) {
            // The receiver is null when the manager has no playback bar; the wires to the manager
            // itself are still made.
            if (wire.signal == nullptr || wire.receiver == nullptr)
                continue;
            // SIGNAL() puts a code digit before the signature, which is skipped here. The
            // meta-object stores signatures without the blank after a comma, so
            // updateRestartTime(uint32_t, uint32_t) has to be normalized or indexOfSignal() would
            // not find it.
            const QByteArray signature = QMetaObject::normalizedSignature(wire.signal + 1);
            if (object->metaObject()->indexOfSignal(signature.constData()) >= 0)
                connect(object, wire.signal, wire.receiver, wire.slot);
        }
    }
    // Gadgets whose plug-in reports no deletion leave as they are destroyed.
    connect(object, &QObject::destroyed, &m_gadgetWatch,
            [this, kind, gadget] { forgetGadget(kind, gadget); });
}

void LayoutManager::onGadgetDeletion(const QString& kind, AbstractGadget* gadget, QObject* object)
{
    // Reported from the gadget's destructor: it is still in its list.
    if (kind == QLatin1String("Plot1D") || kind == QLatin1String("DiffTimePlot"))
        plotLeaving(kind, object);
    // After plotLeaving(), which may still look the plot up in its list. The destroyed() handler
    // calls forgetGadget() once more later and then finds nothing to remove.
    forgetGadget(kind, gadget);
}

// The common way in for the typed creation and deletion slots below. GadgetPlugins turns the typed
// pointer into kind, gadget and object; a report without a gadget is dropped.
void LayoutManager::gadgetReported(const GadgetPlugins::ReportedGadget& reported, bool made)
{
    if (reported.gadget == nullptr)
        return;
    if (made)
        onGadgetCreation(reported.kind, reported.gadget, reported.object);
    else
        onGadgetDeletion(reported.kind, reported.gadget, reported.object);
}

// The typed slots differ only in the pointer they take. A new kind needs its own pair here and a
// reportedGadget() overload that accepts it.
void LayoutManager::onPlotCreation(Plot1D* plot)
{
    gadgetReported(GadgetPlugins::reportedGadget(plot), true);
}

void LayoutManager::onPlotDeletion(Plot1D* plot)
{
    gadgetReported(GadgetPlugins::reportedGadget(plot), false);
}

void LayoutManager::onPlotCreation(DiffTimePlot* plot)
{
    gadgetReported(GadgetPlugins::reportedGadget(plot), true);
}

void LayoutManager::onPlotDeletion(DiffTimePlot* plot)
{
    gadgetReported(GadgetPlugins::reportedGadget(plot), false);
}

void LayoutManager::onPlotCreation(ScatterPlot* plot)
{
    gadgetReported(GadgetPlugins::reportedGadget(plot), true);
}

void LayoutManager::onPlotDeletion(ScatterPlot* plot)
{
    gadgetReported(GadgetPlugins::reportedGadget(plot), false);
}

void LayoutManager::onMapCreation(MapWidget* map)
{
    gadgetReported(GadgetPlugins::reportedGadget(map), true);
}

void LayoutManager::onMapDeletion(MapWidget* map)
{
    gadgetReported(GadgetPlugins::reportedGadget(map), false);
}

void LayoutManager::onGWidgetCreation(GWidget* widget)
{
    gadgetReported(GadgetPlugins::reportedGadget(widget), true);
}

void LayoutManager::onGWidgetDeletion(GWidget* widget)
{
    gadgetReported(GadgetPlugins::reportedGadget(widget), false);
}

void LayoutManager::onColorTrackCreation(ColorTrackWidget* track)
{
    gadgetReported(GadgetPlugins::reportedGadget(track), true);
}

void LayoutManager::onColorTrackDeletion(ColorTrackWidget* track)
{
    gadgetReported(GadgetPlugins::reportedGadget(track), false);
}

// May be called twice for one gadget, by the plug-in's report and by destroyed(). The pointer is
// only compared, not followed, because in the second case the gadget's own part of the object is
// already gone.
void LayoutManager::forgetGadget(const QString& kind, AbstractGadget* gadget)
{
    // find() rather than the index operator, which would add an empty list for a kind that is not
    // there.
    auto it = m_gadgets.find(kind);
    if (it == m_gadgets.end())
        return;
    it->removeOne(gadget);
    // A kind whose last gadget left loses its entry, so the map holds no empty lists after a
    // removal.
    if (it->isEmpty())
        m_gadgets.erase(it);
}

// Checks that a gadget can be made, asks for its name, lets the plug-in make it, registers it and
// puts it into the current area. Returns null when a check fails, the name stays empty or the
// plug-in makes no gadget; nothing has been added to the area then. With force the layout tabs
// need not be the current widget, but a current area is still required.
AbstractGadget* LayoutManager::newGadget(const QString& gadgetClassName, QString graphName, bool force)
{
    const bool video = gadgetClassName == QLatin1String("VideoWidget") ||
                       gadgetClassName == QLatin1String("VideoWidgetOverlay");
    // Both video kinds share this one flag, so a plain video player also rules out an overlaid
    // one.
    if (video && m_videoWidgetOpen) {
        CustomMessageBox box;
        box.warning(tr("Video widget error"), tr("Only one video widget allowed"));
        return nullptr;
    }
    if (!force && currentWidget() != m_tabWidget)
        return nullptr;
    GraphicArea* area = currentArea();
    if (!area)
        return nullptr;
    CustomGadgetInterface* kind = nullptr;
    for (QAction* action : qAsConst(m_gadgetActions)) {
        // The action's data holds the class name and its parent is the plug-in. If the parent does
        // not offer the interface, the search still ends and no gadget is made.
        if (action->data() == QVariant(gadgetClassName)) {
            kind = qobject_cast<CustomGadgetInterface*>(action->parent());
            break;
        }
    }
    if (!kind)
        return nullptr;

    // The plug-in's display name, not the class name, selects the texts below. A plug-in that
    // changes its name falls through to the general texts at the end.
    const QString kindName = kind->name();
    const QString proposal = LayoutNames::proposeGadgetName(kindName, getPlotNames());
    NamePrompt prompt;
    prompt.proposal = proposal;
    prompt.label = tr("Enter widget name:");
    if (kindName == QLatin1String("Delta")) {
        prompt.title = tr("New Delta plot");
        prompt.label = tr("Enter Plot name:");
    } else if (kindName == QLatin1String("Video player")) {
        prompt.title = tr("New Session Video");
        prompt.label = tr("Enter video name:");
        prompt.proposal = QStringLiteral("Session Video");
    } else if (QStringList{"G Force", "Pitch", "Roll", "Handling", "RPM", "Steering wheel"}.contains(
                   kindName)) {
        prompt.title = tr("New %1 widget").arg(kindName);
    } else if (kindName == QLatin1String("Gauges")) {
        prompt.title = tr("New Gauge widget");
    } else if (kindName == QLatin1String("Speed and Gear")) {
        prompt.title = tr("New Speed/Gear widget");
    } else if (kindName == QLatin1String("Map")) {
        prompt.title = tr("New %1").arg(kindName);
    } else if (kindName == QLatin1String("Track editor")) {
        prompt.title = tr("New Track widget");
        prompt.proposal = QStringLiteral("Track");
    } else if (kindName == QLatin1String("Overlaid Video player")) {
        prompt.title = tr("New Video Overlay");
        prompt.label = tr("Enter video name:");
        prompt.proposal = QStringLiteral("Overlaid Video");
    } else if (kindName == QLatin1String("Suspension")) {
        prompt.title = tr("Suspension");
        prompt.proposal = QStringLiteral("Suspension");
    } else {
        prompt.title = tr("New %1").arg(kindName);
        prompt.label = tr("Enter %1 name:").arg(kindName);
    }
    // Names are compared without the lap suffix because the arrangement is saved under the bare
    // name: two windows differing only in their suffix would share one saved graph.
    for (const QString& title : getPlotNames())
        prompt.taken.append(GadgetNames::withoutLapSuffix(title));
    prompt.conflictTitle = tr("New %1").arg(kindName);
    // The placeholder stays open here, as the clashing name is not known before the user has typed
    // it.
    prompt.conflictText = tr("A graph with name %1 already exists, enter a different name");
    const QString name = NameDialog::ask(nullptr, prompt, graphName);
    if (name.isEmpty())
        return nullptr;
    if (m_videoWidget)
        stopPlayback();

    // The plug-in may report the gadget from within this call, so onGadgetCreation() can already
    // have run when it returns.
    QWidget* widget = kind->createGadget(name, this);
    auto* gadget = qobject_cast<AbstractGadget*>(widget);
    // A widget that is no AbstractGadget cannot be managed and is deleted here, before anything
    // else holds it. Deleting null is harmless when nothing was made.
    if (!gadget) {
        delete widget;
        return nullptr;
    }
    // The plug-ins of the kinds kept by the manager reported the gadget as
    // they made it; the others report nothing.
    if (!gadgetsOfKind(gadgetClassName).contains(gadget))
        onGadgetCreation(gadgetClassName, gadget, widget);
    auto* videoGadget = qobject_cast<VideoWidget*>(widget);
    if (videoGadget) {
        connect(this, &LayoutManager::sigRefLapChanged, videoGadget, &VideoWidget::slotRefLapChanged);
        // The signal tells only later changes, so a reference lap loaded before this widget
        // existed is handed over directly.
        if (m_refLapLoaded && m_refLapPanel)
            videoGadget->slotRefLapChanged(m_refLapPanel->refLapNumber(), m_refLapPanel->refLapTimeMs(),
                                           m_refLapPanel->refLapStartMs());
    }

    // Paths that match no channel in the model are passed over, so a gadget can start with fewer
    // default channels than it names, or with none.
    QList<WorkspaceChannel*> channels;
    for (const QString& path : gadget->getDefaultChannelPaths())
        if (auto* channel = dynamic_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex())))
            channels.append(channel);

    area->addGadget(gadget, kind->icon(), !widget->inherits("VideoWidget"));
    // The flag is raised only once the widget is in the area. A cancelled name prompt or a failed
    // creation therefore does not block the next attempt.
    if (videoGadget) {
        UpdateTimeOnVideoWidgets();
        m_videoWidgetOpen = true;
        setupVideoWidget(videoGadget);
    }
    // Connected by name, as the class is known here only by its text.
    if (widget->inherits("Widget_Car_Status"))
        connect(this, SIGNAL(carIdUpdated(int)), widget, SLOT(onCarIdUpdated(int)));
    // The default channels go in after the gadget has its place in the area.
    if (!channels.isEmpty())
        gadget->addChannelsToPlot(channels);
    return gadget;
}

void LayoutManager::startTrackEditor()
{
    // Triggering the action takes the same path as choosing it by hand.
    if (m_trackEditorAction)
        m_trackEditorAction->trigger();
}

// Sorts the dropped items into channels and stored graphs. One channel joins the first time plot,
// or a new one if there is none; several channels share a new time plot; each graph is plotted
// again from its stored form.
void LayoutManager::channelListItemDoubleClicked(QByteArray encodedData)
{
    qDebug() << "channelListItemDoubleClicked called";
    QList<WorkspaceChannel*> channels;
    QStringList graphs;
    for (WorkspaceItem* item : ExplorerDragData::items(encodedData, m_model)) {
        if (item->getKind() == WorkspaceItem::ITEM_CHANNEL) {
            if (auto* channel = dynamic_cast<WorkspaceChannel*>(item))
                channels.append(channel);
        } else if (item->getKind() == WorkspaceItem::ITEM_GRAPH) {
            graphs.append(item->getPath());
        }
    }

    if (channels.size() == 1) {
        WorkspaceChannel* channel = channels.first();
        const QString path = channel->getPath();
        QList<KWTR_Signal> signalList;
        const bool message = KWTR_MessageManager::isAn_KWTR_Channel(path);
        // The signals are asked for before a plot is looked up or made, so a refused choice leaves
        // no empty plot behind.
        if (message && !chooseMessageSignals(this, path, &signalList))
            return;
        // Delta plots are kept under their own kind and are not found here. Gadgets are appended
        // as they are made, so the first entry is the oldest plot still open.
        const QList<AbstractGadget*> plots = gadgetsOfKind(QStringLiteral("Plot1D"));
        AbstractGadget* plot = plots.isEmpty() ? newGadget(QStringLiteral("Plot1D")) : plots.first();
        if (!plot) {
            qDebug() << "LayoutManager::channelListItemDoubleClicked() - no plot for" << path;
            return;
        }
        if (!message)
            plot->addChannelsToPlot({channel});
        else
            addMessageSignalCurves(plot, channel, signalList);
    } else if (channels.size() > 1) {
        // Runs backwards so that removing an entry does not shift those still to be looked at.
        // Message channels need a choice of signals, which is offered only for a single channel.
        for (int i = channels.size() - 1; i >= 0; --i) {
            if (KWTR_MessageManager::isAn_KWTR_Channel(channels.at(i)->getPath())) {
                qDebug() << "LayoutManager::channelListItemDoubleClicked() - debug-message channel left out:"
                         << channels.at(i)->getPath();
                channels.removeAt(i);
            }
        }
        // Nothing is made when the list held message channels only.
        if (!channels.isEmpty()) {
            AbstractGadget* plot = newGadget(QStringLiteral("Plot1D"));
            if (!plot) {
                qDebug() << "LayoutManager::channelListItemDoubleClicked() - unable to create a plot";
                return;
            }
            plot->addChannelsToPlot(channels);
        }
    }
    // Stored graphs come after the channels and carry no name of their own, so newGadget() gets an
    // empty graph name.
    for (const QString& graph : graphs)
        plotGraphWithGivenInfo(graph, QString());
}
