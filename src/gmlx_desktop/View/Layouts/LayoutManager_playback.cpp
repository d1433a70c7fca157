// The layout manager: playback, the data-set modes, zoom and y-axis fit, the
// plots leaving, the car identity and the curves that follow it, and maps,
// the time table and units brought up to date.
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutManager_p.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Laps/TimeTable.h"
#include "View/Playback/PlaybackControl.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QAction>
#include <QDebug>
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

// The plots whose curves follow the vehicle: time plots, then XY plots.
constexpr const char* kCurvePlotKinds[] = {"Plot1D", "ScatterPlot"};

// Removes one curve of a plot by its identifier (a channel's path).
void removePlottedCurve(AbstractGadget* plot, const QString& id)
{
    QMetaObject::invokeMethod(asObject(plot), "removeCurve", Qt::DirectConnection, Q_ARG(QString, id));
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
    const double begin = m_filterData[0].timeBegin;
    const double end = m_dataSetType == DATASET_REF ? double(GetRefTimeInLapTimeline(m_visualEnd[1]))
                                                    : double(m_filterData[0].timeEnd);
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
        setVisualRange(m_filterData[slot].timeBegin, m_filterData[slot].timeEnd, slot);
    if (m_playbackControl != nullptr)
        m_playbackControl->handleRestartTimeChange(m_filterData[0].timeBegin, m_filterData[1].timeBegin);
}

void LayoutManager::setCarId(CarId_t id, bool notify)
{
    m_carId = id;
    if (notify)
        emit carIdUpdated(int(id));
}

void LayoutManager::updateCarIdOnPlottedGraphs(CarId_t id, int archiveIndex)
{
    for (const char* kind : kCurvePlotKinds)
        for (AbstractGadget* gadget : gadgetsOfKind(QLatin1String(kind)))
            QMetaObject::invokeMethod(asObject(gadget), "setCurvesCarId", Qt::DirectConnection,
                                      Q_ARG(int, int(id)), Q_ARG(int, archiveIndex));
}

void LayoutManager::removeCarSpecificCurves()
{
    static const QStringList kAllSpecific{
        QStringLiteral("::TCIntervention"), QStringLiteral("::ASRIntervention"),
        QStringLiteral("::GPS_GeometricDOP"), QStringLiteral("::GPS_PositionDOP")};
    QStringList specific;
    switch (m_carId) {
    case CARID_UNKNOWN:
    case CARID_MODEL_1:
    case CARID_MODEL_2:
    case CARID_MODEL_3:
    case CARID_MODEL_5:
        specific = kAllSpecific;
        break;
    case CARID_MODEL_7:
    case CARID_MODEL_8:
        specific = kAllSpecific.mid(0, 2);
        break;
    case CARID_MODEL_4:
    case CARID_MODEL_6:
        return;
    default:
        qDebug() << "LayoutManager::removeCarSpecificCurves - Wrong car id";
        return;
    }
    const auto isSpecific = [&specific](const QString& id) {
        return std::any_of(specific.begin(), specific.end(),
                           [&id](const QString& text) { return id.contains(text); });
    };
    for (AbstractGadget* gadget : gadgetsOfKind(QStringLiteral("Plot1D")))
        for (const QString& id : gadget->getPlottedCurveID())
            if (isSpecific(id))
                removePlottedCurve(gadget, id);
    for (AbstractGadget* gadget : gadgetsOfKind(QStringLiteral("ScatterPlot"))) {
        const QList<QString> ids = gadget->getPlottedCurveID();
        if (std::none_of(ids.begin(), ids.end(), isSpecific))
            continue;
        for (const QString& id : ids)
            removePlottedCurve(gadget, id);
        QMetaObject::invokeMethod(asObject(gadget), "unloadXAxisChannel", Qt::DirectConnection);
    }
}

void LayoutManager::removeAllCurves()
{
    for (const char* kind : kCurvePlotKinds)
        for (AbstractGadget* gadget : gadgetsOfKind(QLatin1String(kind)))
            for (const QString& id : gadget->getPlottedCurveID())
                removePlottedCurve(gadget, id);
}

void LayoutManager::setTimeTable(TimeTable* table)
{
    m_timeTable = table;
    if (table != nullptr)
        table->setLayoutManager(this);
}

void LayoutManager::refreshMaps()
{
    // The saved track moves the sector markers: the time table is rebuilt
    // from it (re-reading the file itself) before the tree and the maps.
    if (m_timeTable != nullptr)
        m_timeTable->updateData();
    m_model->reopenGPX();
    m_model->refresh();
    for (AbstractGadget* gadget : gadgetsOfKind(QStringLiteral("MapWidget"))) {
        invokeSlot(asObject(gadget), "reloadTrackData");
        // The map is a web view: its page reloads through the view's own
        // slot (this library links no WebEngine to call it directly).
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
    // The gadgets in sub-windows and every gadget made here, also those
    // outside any sub-window (the video gadgets), each once.
    QList<QObject*> gadgets;
    for (GraphicArea* area : layoutAreas())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() != nullptr)
                gadgets.append(sub->widget());
    for (const QList<AbstractGadget*>& kind : qAsConst(m_gadgets))
        for (AbstractGadget* gadget : kind)
            if (!gadgets.contains(asObject(gadget)))
                gadgets.append(asObject(gadget));
    for (QObject* gadget : qAsConst(gadgets)) {
        for (const char* kind : kUnitKinds)
            if (gadget != nullptr && gadget->inherits(kind)) {
                invokeSlot(gadget, "updateMeasureUnit");
                break;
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
    emit refLapLoadedChanged(loaded);
}
