// The layout manager: playback, the data-set modes, zoom and y-axis fit, the
// plots leaving, the car identity, and maps and units brought up to date.
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutManager_p.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/VideoGadget.h"
#include "View/Playback/PlaybackControl.h"

#include <QAction>
#include <QMdiSubWindow>
#include <algorithm>

using LayoutManagerInternal::asObject;
using LayoutManagerInternal::invokeSlot;

namespace {

// Order in which the data-set buttons switch the gadget kinds.
const char* const kLapSourceOrder[] = {"Plot1D",    "GWidget",     "ColorTrackWidget",
                                       "MapWidget", "ScatterPlot", "DiffTimePlot"};
const char* const kRefSourceOrder[] = {"Plot1D",  "ColorTrackWidget", "MapWidget",
                                       "GWidget", "ScatterPlot",      "DiffTimePlot"};

// Gadget kinds that show values in the user's measurement units.
const char* const kUnitKinds[] = {"Widget_SpeedGearOrvane", "Widget_Car_Status", "VideoWidgetOverlay",
                                  "QwtPlotExt"};

// Calls a slot taking one int on `object` when its class has it.
void invokeIntSlot(QObject* object, const char* name, int value)
{
    const QByteArray signature = QByteArray(name) + "(int)";
    if (object->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(object, name, Qt::DirectConnection, Q_ARG(int, value));
}

// Calls a slot of the first time plot made; nothing without one.
void invokeOnFirstPlot(const LayoutManager& manager, const char* name)
{
    const QList<AbstractGadget*> plots = manager.gadgetsOfKind(QStringLiteral("Plot1D"));
    if (!plots.isEmpty())
        invokeSlot(asObject(plots.first()), name);
}

// Calls a slot of every plot whose y axis the "Fit y-axis" toggle drives.
void invokeOnFittedPlots(const LayoutManager& manager, const char* name)
{
    for (const char* kind : {"Plot1D", "DiffTimePlot"})
        for (AbstractGadget* gadget : manager.gadgetsOfKind(QLatin1String(kind)))
            invokeSlot(asObject(gadget), name);
}

} // namespace

void LayoutManager::setLap(int lapIndex)
{
    m_playbackControl->setCurrentLap(lapIndex);
}

int LayoutManager::getLap() const
{
    return m_playbackControl->getLap();
}

void LayoutManager::startPlayback()
{
    if (m_playbackControl->getPlaybackStatus() == 0) {
        onTimerReset(m_visualBegin[0]);
        emit timerReset(m_visualBegin[0]);
    }
    emit timerStart();
    m_playing = true;
}

void LayoutManager::pausePlayback()
{
    emit timerStop();
    m_playing = false;
}

void LayoutManager::stopPlayback()
{
    emit timerStop();
    m_playing = false;
    emit timerReset(m_visualBegin[0]);
}

void LayoutManager::onTimerReset(double time)
{
    emit timerStop();
    m_lastTime = time;
}

void LayoutManager::onPlaybackControlResetTimers()
{
    emit timerReset(m_dataSetType == DATASET_REF ? double(GetRefTimeInLapTimeline(m_visualBegin[1]))
                                                 : double(m_visualBegin[0]));
}

void LayoutManager::onStopPlaybackAndGo(double time)
{
    // Every stop position arrives on the lap's time line, also in reference
    // mode (the bar converts the reference's points): it is never mapped here.
    const double begin = m_filterData[0].filter.timeBegin;
    const double end = m_dataSetType == DATASET_REF ? double(GetRefTimeInLapTimeline(m_visualEnd[1]))
                                                    : double(m_filterData[0].filter.timeEnd);
    const double restart = m_dataSetType == DATASET_REF ? double(GetRefTimeInLapTimeline(m_visualBegin[1]))
                                                        : double(m_visualBegin[0]);
    double t = time;
    if (t < 0 || t < begin)
        t = m_visualBegin[0];
    if (t >= end)
        t = restart;
    updateTime(t);
    if (m_playing) {
        emit timerReset(t);
        m_playing = false;
    }
}

void LayoutManager::workspaceStatusChange(bool status)
{
    if (status)
        loadLayout();
    else
        closeAll(true);
}

void LayoutManager::onWorkspaceStatusChange(bool isOpen)
{
    m_saveLayoutAct->setEnabled(isOpen && !m_autoSave);
    m_autoSaveAct->setEnabled(isOpen);
}

void LayoutManager::onDataSetLapPressed()
{
    applyDataSetMode(DATASET_LAP);
}

void LayoutManager::onDataSetReferencePressed()
{
    applyDataSetMode(DATASET_REF);
}

void LayoutManager::onDataSetComparePressed()
{
    applyDataSetMode(DATASET_CMP);
}

void LayoutManager::applyDataSetMode(DataSetType_t type)
{
    SetCurrDataSetType(type);
    emit dataSetModeChanged(type);
    const auto& order = type == DATASET_LAP ? kLapSourceOrder : kRefSourceOrder;
    for (const char* kind : order)
        for (AbstractGadget* gadget : gadgetsOfKind(QLatin1String(kind)))
            invokeIntSlot(asObject(gadget), "selectSourceArchive", int(type));
    if (m_videoWidget)
        m_videoWidget->selectSourceArchive(int(type));
    // The new data set shows the window last zoomed to, in any plot.
    invokeOnFirstPlot(*this, "zoomToLastZoomedRect");
}

void LayoutManager::onZoomInPressed()
{
    invokeOnFirstPlot(*this, "zoomIn");
}

void LayoutManager::onZoomOutPressed()
{
    invokeOnFirstPlot(*this, "zoomOut");
}

void LayoutManager::onZoomDefaultPressed()
{
    invokeOnFirstPlot(*this, "zoomDefault");
}

void LayoutManager::onFitYaxisPressed()
{
    m_yAutofit = !m_yAutofit;
    invokeOnFittedPlots(*this, m_yAutofit ? "fitYaxis" : "unfitYAxis");
    m_fitYAxisAct->setChecked(m_yAutofit);
}

void LayoutManager::handleZoomChange()
{
    // The y axes follow each zoom and scroll while "Fit y-axis" is on.
    if (m_yAutofit)
        invokeOnFittedPlots(*this, "fitYaxis");
}

void LayoutManager::handleScrollBarMovement()
{
    handleZoomChange();
}

void LayoutManager::handleChannelAddition()
{
    if (!gadgetsOfKind(QStringLiteral("Plot1D")).isEmpty())
        enableZoomControls(true);
    enableFitControl(true);
}

void LayoutManager::onPlotDeletion()
{
    // Sent from the plot's destructor: it is still in its list.
    plotLeaving(QStringLiteral("Plot1D"), sender());
}

void LayoutManager::onDiffTimePlotDeletion()
{
    plotLeaving(QStringLiteral("DiffTimePlot"), sender());
}

void LayoutManager::plotLeaving(const QString& kind, QObject* plot)
{
    const QList<AbstractGadget*> plots = gadgetsOfKind(QStringLiteral("Plot1D"));
    const QList<AbstractGadget*> deltas = gadgetsOfKind(QStringLiteral("DiffTimePlot"));
    const bool timePlot = kind == QLatin1String("Plot1D");
    const QList<AbstractGadget*>& own = timePlot ? plots : deltas;
    const QList<AbstractGadget*>& other = timePlot ? deltas : plots;
    const bool listed = std::any_of(own.begin(), own.end(),
                                    [plot](AbstractGadget* gadget) { return asObject(gadget) == plot; });
    if (!listed)
        return;
    // The last plot of all takes the zoom back to the whole range first.
    if (own.size() == 1 && other.isEmpty())
        invokeSlot(plot, "zoomDefault");
    const int plotsLeft = plots.size() - (timePlot ? 1 : 0);
    const int deltasLeft = deltas.size() - (timePlot ? 0 : 1);
    if (plotsLeft > 0)
        return;
    enableZoomControls(false);
    if (deltasLeft == 0)
        enableFitControl(false);
    if (!timePlot)
        return;
    // Without time plots the visible range is the lap's again.
    for (int slot = 0; slot < 2; ++slot)
        setVisualRange(m_filterData[slot].filter.timeBegin, m_filterData[slot].filter.timeEnd, slot);
    if (m_playbackControl != nullptr)
        m_playbackControl->handleRestartTimeChange(m_filterData[0].filter.timeBegin,
                                                   m_filterData[1].filter.timeBegin);
}

void LayoutManager::setCarId(CarId_t id, bool notify)
{
    m_carId = id;
    if (notify)
        emit carIdUpdated(int(id));
}

void LayoutManager::refreshMaps()
{
    m_model->reopenGPX();
    for (AbstractGadget* gadget : gadgetsOfKind(QStringLiteral("MapWidget"))) {
        invokeSlot(asObject(gadget), "reloadTrackData");
        invokeSlot(asObject(gadget), "reload");
    }
}

void LayoutManager::refreshColorTracks()
{
    for (AbstractGadget* gadget : gadgetsOfKind(QStringLiteral("ColorTrackWidget")))
        invokeSlot(asObject(gadget), "reloadTrackData");
}

void LayoutManager::updateUnits()
{
    for (GraphicArea* area : layoutAreas()) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            QWidget* widget = sub->widget();
            for (const char* kind : kUnitKinds)
                if (widget != nullptr && widget->inherits(kind)) {
                    invokeSlot(widget, "updateMeasureUnit");
                    break;
                }
        }
    }
    // The y axes follow the values in the new units.
    if (m_yAutofit)
        invokeOnFittedPlots(*this, "fitYaxis");
}

void LayoutManager::slotRefLapLoaded(bool loaded)
{
    m_refLapLoaded = loaded;
    if (m_videoWidget)
        m_videoWidget->refLapLoaded(loaded);
}
