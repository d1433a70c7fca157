/*
 * Plots channels over time or distance and keeps cursor, zoom window and playback time in step for
 * two lap slots. Clicks leave as goToTime and zooms as visualRangeChanged; updateTime and
 * setVisualRange bring the results back in and redraw. Times sent out and received lie on slot 0's
 * time line, and mapLapTime converts them while slot 1 is active. Positions on the plot's x axis
 * pass through a curve's own x map, since each curve may be shifted. Zooms made by code must not
 * be published again, so they run with zoomChanged disconnected.
 */
#include "View/PlotWidget/Plot1D.h"

#include "AppConstants.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/CurveData.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/ScaleDraws.h"
#include "View/PlotWidget/Zoomer.h"

#include <QActionGroup>
#include <QDebug>
#include <QMenu>

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>

#include <cmath>

Plot1D::Plot1D(const QString& name, QWidget* parent, bool flag) : QwtPlotExt(name, parent, flag), m_name(name)
{
    // These names match the Q_PROPERTY names and the keys that restore looks up, so a rename has
    // to cover all three.
    m_propertyNames << QStringLiteral("timebase") << QStringLiteral("displayMode");
    createContextMenu();

    m_zoomer = new Zoomer(qobject_cast<QwtPlotCanvas*>(canvas()), 1, false);
    m_zoomer->setStateMachine(new QwtPickerDragRectMachine);
    m_zoomer->setRubberBandPen(QPen(QColor(QStringLiteral("#18abff"))));
    m_zoomer->setRubberBand(QwtPicker::RectRubberBand);
    m_zoomer->setHScrollBarMode(Qt::ScrollBarAlwaysOff);
    m_zoomer->setVScrollBarMode(Qt::ScrollBarAlwaysOff);
    connect(m_zoomer, &Zoomer::signalZoomIn, this, &QwtPlotExt::signalZoomIn);
    connect(m_zoomer, &Zoomer::signalZoomDefault, this, &QwtPlotExt::signalZoomDefault);

    setTimebase(m_xAxisType);

    setCanvasBackground(QBrush(QColor(QStringLiteral("#1a1a1a"))));
    setStyleSheet(QStringLiteral("margin-top:5px;"));
    canvas()->setStyleSheet(QStringLiteral("margin:0px;padding:3px;border:1px solid #404040;"));

    m_plotPicker->setRubberBandPen(QPen(QColor(QStringLiteral("#18abff"))));
    m_plotPicker->setRubberBand(QwtPicker::NoRubberBand);
    m_picker->setEnabled(false);
    m_picker->setRubberBand(QwtPicker::VLineRubberBand);
    m_picker->setRubberBandPen(QPen(QColor(QStringLiteral("#18abff"))));
    m_picker->redraw();

    // Both a finished click and a drag in progress seek, so playback follows the mouse while it is
    // held.
    connect(m_plotPicker, SIGNAL(selected(QPointF)), this, SLOT(moveTracker(QPointF)));
    connect(m_plotPicker, SIGNAL(moved(QPointF)), this, SLOT(moveTracker(QPointF)));
    connect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
    connect(m_zoomer, &ScrollZoomer::signalScrollBarMovement, this, &Plot1D::handleScrollBarMovement);

    QwtScaleWidget* yAxis = axisWidget(QwtPlot::yLeft);
    yAxis->setStyleSheet(QStringLiteral("margin-top:5px;padding:2px;border:0px solid #3d3d3d;"));
    yAxis->setMinBorderDist(50, 50);
    plotLayout()->setCanvasMargin(2, QwtPlot::yLeft);
    plotLayout()->setCanvasMargin(2, QwtPlot::xBottom);
    m_picker->setValue(0.0);
}

// Directly connected receivers run while the Plot1D part still exists, but parts of a derived
// class are already gone. A queued receiver would get a dangling pointer.
Plot1D::~Plot1D()
{
    emit signalDeletion(this);
}

CurveData* Plot1D::dataOf(const QwtPlotCurveExt* curve)
{
    return curve != nullptr ? dynamic_cast<CurveData*>(curve->curveData()) : nullptr;
}

// Goes from curve value to pixel through the curve's map and back to plot x through the plot's
// axis. The cast drops the fraction of the pixel, so the result falls on a whole pixel and a round
// trip with curveValue is not exact.
double Plot1D::canvasPosition(const QwtPlotCurveExt* curve, double value) const
{
    return invTransform(QwtPlot::xBottom, static_cast<int>(curve->getXMap().transform(value)));
}

double Plot1D::curveValue(const QwtPlotCurveExt* curve, double plotX) const
{
    return curve->getXMap().invTransform(transform(QwtPlot::xBottom, plotX));
}

// Keeps the time elapsed since the lap began. With slot begins of 1000 and 5000, time 1500 in the
// first maps to 5500 in the second; if the second has a filter ending at 5400, the result is 5400.
// The subtraction is done in double because a time before the lap's begin would wrap in unsigned
// arithmetic.
double Plot1D::mapLapTime(double time, int from, int to) const
{
    double t = double(m_filterBegin[to]) + (time - double(m_filterBegin[from]));
    if (m_filterEnabled[to])
        t = qBound(double(m_filterBegin[to]), t, double(m_filterEnd[to]));
    return qMax(0.0, t);
}

// Distance of the main curve's lap at the current time, or 0 when there is no curve or its data is
// of another kind.
double Plot1D::getActualDistance() const
{
    if (curveList[m_activeIndex].isEmpty())
        return 0.0;
    const CurveData* data = dataOf(getMainCurve());
    return data != nullptr ? data->getDistanceAtTime(m_actualTime, true) : 0.0;
}

// One refused property does not stop the others from being applied. A timebase the plot does not
// offer is taken out of the accepted map, so that the check further down no longer finds it. False
// means that at least one property was refused.
bool Plot1D::restore(const QMap<QString, QVariant>& properties)
{
    QStringList refused;
    QMap<QString, QVariant> accepted = PlotText::acceptedPlotProperties(properties, &refused);
    const QString timebase = QStringLiteral("timebase");
    if (accepted.contains(timebase) &&
        !offersTimebase(static_cast<XAxisType>(accepted.value(timebase).toInt())))
        refused.append(QStringLiteral("%1: %2").arg(timebase, accepted.take(timebase).toString()));
    for (const QString& text : qAsConst(refused))
        qWarning().noquote() << QStringLiteral("Plot %1: plot property refused: %2").arg(windowTitle(), text);
    if (accepted.contains(timebase))
        setTimebase(static_cast<XAxisType>(accepted.value(timebase).toInt()));
    if (accepted.contains(QStringLiteral("displayMode")))
        setDisplayMode(static_cast<DisplayMode>(accepted.value(QStringLiteral("displayMode")).toInt()));
    return refused.isEmpty();
}

void Plot1D::setTimebase(XAxisType type)
{
    if (type == XAxisTime)
        setTimeBased();
    else
        setSpaceBased();
}

void Plot1D::setTimeBased()
{
    switchAxis(true);
}

void Plot1D::setSpaceBased()
{
    switchAxis(false);
}

// Converts the shown window to the other axis. The edges are first read as curve values under the
// old map, then the curves and the range are switched, and only then are the edges converted and
// mapped back. Reading the edges after the switch would interpret them on the wrong scale.
void Plot1D::switchAxis(bool timeBased)
{
    if ((m_xAxisType == XAxisTime) == timeBased)
        return;
    m_xAxisType = timeBased ? XAxisTime : XAxisSpace;
    m_zoomer->spaceBased = !timeBased;
    double left = m_zoomer->zoomRect().left();
    double right = m_zoomer->zoomRect().right();
    QwtPlotCurveExt* main = curveList[m_activeIndex].isEmpty() ? nullptr : getMainCurve();
    // Without a main curve the edges stay plain plot values and are not used, because the zoom
    // below needs its data.
    if (main != nullptr) {
        left = curveValue(main, left);
        right = curveValue(main, right);
    }
    for (int slot : {0, 1})
        for (QwtPlotCurveExt* curve : qAsConst(curveList[slot]))
            if (CurveData* data = dataOf(curve))
                data->setTimeBase(timeBased);
    updateXAxisRange();
    if (timeBased) {
        // The plot takes ownership of the scale draw and deletes the one it replaces.
        setAxisScaleDraw(QwtPlot::xBottom, new TimeScaleDraw(QTime(0, 0, 0, 0)));
        setAxisTitle(QwtPlot::xBottom, smallText(tr("Timestamp: ")));
    } else {
        setAxisScaleDraw(QwtPlot::xBottom, new QwtScaleDrawExt(6));
        setAxisTitle(QwtPlot::xBottom, smallText(tr("Distance [m]")));
    }
    const CurveData* data = dataOf(main);
    if (data != nullptr) {
        // The window shown converts into the other axis' values.
        auto convert = [&](double v) {
            return timeBased ? data->getTimeAtDistance(v, true) : data->getDistanceAtTime(v, true);
        };
        const QRectF rect = m_zoomer->zoomRect();
        const double x1 = canvasPosition(main, convert(left));
        const double x2 = canvasPosition(main, convert(right));
        m_zoomer->doZoom(QRectF(QPointF(x1, rect.top()), QPointF(x2, rect.bottom())), false);
        Zoomer::lastZoomedRect.setWidth(canvasPosition(main, convert(Zoomer::lastZoomedRect.width())));
    }
    // The cursor's canvas position after the new axis is laid out.
    replot();
    refreshCursor();
    update();
}

// The distance is remembered so that retranslateUi can rebuild the title in a new language without
// a cursor move. Six significant digits are shown, so 1234.567 reads 1234.57.
void Plot1D::updateXAxisLabel(double x)
{
    if (m_xAxisType == XAxisSpace) {
        m_lastAxisDistance = x;
        setAxisTitle(QwtPlot::xBottom,
                     smallText(tr("Distance: ") + QString::number(x, 'g', 6) + QStringLiteral(" [m]")));
    } else {
        setAxisTitle(QwtPlot::xBottom, smallText(QStringLiteral("Timestamp: ") + PlotText::durationText(x)));
    }
}

// The comparison with m_actualTime comes after the mapping, because the stored time is on the
// active slot's own line. A repeated time is dropped unless forceUpdate is set, which redraws the
// cursor although the time has not moved.
void Plot1D::updateTime(double time, bool forceUpdate)
{
    if (time < 0.0)
        return;
    // The relays send times on the lap's time line; the reference shown takes
    // them onto its own, once, here.
    if (m_activeIndex == 1)
        time = mapLapTime(time, 0, 1);
    if (time == m_actualTime && !forceUpdate)
        return;
    m_actualTime = time;
    refreshCursor();
}

// Works out two values: anchor, the cursor's place on the canvas, uses the absolute curve value,
// while x, shown in the axis title, counts from the lap's begin. If the lap begins at 1200 m and
// the current time lies at 1500 m, the cursor stands at curve value 1500 and the title shows 300.
void Plot1D::refreshCursor()
{
    if (curveList[m_activeIndex].isEmpty())
        return;
    QwtPlotCurveExt* main = getMainCurve();
    const CurveData* data = dataOf(main);
    if (data == nullptr)
        return;
    const double begin = m_filterBegin[m_activeIndex];
    double x = 0.0;
    double anchor = 0.0;
    if (m_xAxisType == XAxisSpace) {
        x = data->getDistanceAtTime(m_actualTime, true) - data->getDistanceAtTime(begin, true);
        anchor = canvasPosition(main, data->getDistanceAtTime(m_actualTime, true));
    } else {
        anchor = canvasPosition(main, m_actualTime);
        // Both terms take the same path through distance and back to time, so they are read on the
        // same basis before being subtracted.
        x = data->getTimeAtDistance(data->getDistanceAtTime(m_actualTime, true), true) -
            data->getTimeAtDistance(data->getDistanceAtTime(begin, true), true);
    }
    m_picker->setValue(anchor);
    updateXAxisLabel(x);
    m_zoomer->setLastSelectedPoint(QPointF(anchor, 0.0));
    refreshLegends();
}

// Only requests a new time; the cursor itself moves when updateTime is called with it. The point
// is held within the zoomed window, so a drag beyond the canvas edge seeks to that edge.
void Plot1D::moveTracker(QPointF point)
{
    if (curveList[m_activeIndex].isEmpty())
        return;
    const QRectF rect = m_zoomer->zoomRect();
    double u = point.x();
    if (u > rect.right())
        u = rect.right();
    else if (u <= rect.left())
        u = rect.left();
    QwtPlotCurveExt* main = getMainCurve();
    const CurveData* data = dataOf(main);
    if (data == nullptr)
        return;
    const double c = curveValue(main, u);
    double t = m_xAxisType == XAxisSpace ? data->getTimeAtDistance(c, true) : c;
    // Listeners expect slot 0's time line. This is the reverse of the mapping in updateTime.
    if (m_activeIndex == 1)
        t = mapLapTime(t, 1, 0);
    emit goToTime(t);
    emit syncVideoWidget(t);
}

// Turns the zoomed rectangle into one time window per slot, each through the slot's first curve. A
// slot without usable curve data publishes nothing and keeps its stored window. All windows are
// computed before the first signal goes out, so handlers that change the zoom cannot affect the
// second slot's values.
void Plot1D::zoomChanged(QRectF zoomRect)
{
    bool published[2] = {false, false};
    uint32_t begin[2] = {0, 0}, end[2] = {0, 0};
    for (int slot : {0, 1}) {
        if (curveList[slot].isEmpty())
            continue;
        const QwtPlotCurveExt* first = curveList[slot].first();
        const CurveData* data = dataOf(first);
        if (data == nullptr)
            continue;
        double b = curveValue(first, zoomRect.left());
        double e = curveValue(first, zoomRect.right());
        if (m_xAxisType == XAxisSpace) {
            // At full zoom the filter limits are taken as they are, because converting the edges
            // from distance would only approximate them.
            if (zoomRect == m_zoomer->zoomBase()) {
                b = m_filterBegin[slot];
                e = m_filterEnd[slot];
            } else {
                b = data->getTimeAtDistance(b, true);
                e = data->getTimeAtDistance(e, true);
            }
        } else {
            b = data->getTimeAtDistance(data->getDistanceAtTime(b, true), true);
            e = data->getTimeAtDistance(data->getDistanceAtTime(e, true), true);
        }
        begin[slot] = WorkspaceCurveData::toQueryTime(b);
        end[slot] = WorkspaceCurveData::toQueryTime(e);
        m_restartTime[slot] = begin[slot];
        published[slot] = true;
        // Each window comes back to setVisualRange before the next one is
        // sent: in compare mode, where one shows with the other, both are
        // known first.
        if (m_compareMode) {
            m_visualBegin[slot] = begin[slot];
            m_visualEnd[slot] = end[slot];
        }
    }
    for (int slot : {0, 1})
        if (published[slot])
            emit visualRangeChanged(begin[slot], end[slot], slot);
    UpdateRestartTime();
    emit signalZoomChange();
}

// The active slot's restart time is the source and the other slot's is overwritten from it, so
// callers set the active one first. With lap begins of 1000 and 5000, an active restart time of
// 1500 gives the other slot 5500.
void Plot1D::UpdateRestartTime()
{
    // Signed, clamped to the lap: never a wrapped unsigned difference.
    const int other = 1 - m_activeIndex;
    m_restartTime[other] =
        WorkspaceCurveData::toQueryTime(mapLapTime(m_restartTime[m_activeIndex], m_activeIndex, other));
    emit updateRestartTime(m_restartTime[0], m_restartTime[1]);
}

// A new filter range also becomes the visible window, discarding any earlier zoom of that slot,
// and restart times go back to the window begins.
void Plot1D::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (!isSlot(archiveIndex))
        return;
    m_visualBegin[archiveIndex] = timeBegin;
    m_visualEnd[archiveIndex] = timeEnd;
    QwtPlotExt::setFilterRange(timeBegin, timeEnd, archiveIndex);
    for (int slot : {0, 1})
        m_restartTime[slot] = m_visualBegin[slot];
    UpdateRestartTime();
}

// If zoomChanged ran here, it would publish the window, which comes back to setVisualRange and
// would zoom again. Only this one connection is cut, so other receivers of the zoomer's signals
// still hear the change.
void Plot1D::applyZoomWithoutPublishing(const QRectF& rect)
{
    disconnect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
    m_zoomer->doZoom(rect, false);
    connect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
}

// On false, x1 and x2 are left untouched. In distance mode the times are first converted to
// distances, since the curve's map then works in distance.
bool Plot1D::windowOnCanvas(int archiveIndex, uint32_t timeBegin, uint32_t timeEnd, double* x1,
                            double* x2) const
{
    if (curveList[archiveIndex].isEmpty())
        return false;
    const QwtPlotCurveExt* first = curveList[archiveIndex].first();
    const CurveData* data = dataOf(first);
    if (data == nullptr)
        return false;
    if (m_xAxisType == XAxisTime) {
        *x1 = canvasPosition(first, timeBegin);
        *x2 = canvasPosition(first, timeEnd);
    } else {
        *x1 = canvasPosition(first, data->getDistanceAtTime(timeBegin, true));
        *x2 = canvasPosition(first, data->getDistanceAtTime(timeEnd, true));
    }
    return true;
}

// An empty slot only stores the window, and setXAxisRange can apply it once curves are there. When
// curves exist but the window cannot be mapped, the stored window stays as it was.
void Plot1D::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (!isSlot(archiveIndex))
        return;
    if (curveList[archiveIndex].isEmpty()) {
        m_visualBegin[archiveIndex] = timeBegin;
        m_visualEnd[archiveIndex] = timeEnd;
        return;
    }
    double x1 = 0.0, x2 = 0.0;
    if (!windowOnCanvas(archiveIndex, timeBegin, timeEnd, &x1, &x2))
        return;
    m_visualBegin[archiveIndex] = timeBegin;
    m_visualEnd[archiveIndex] = timeEnd;
    // Both laps show whole: the window spans the other slot's too.
    if (m_compareMode) {
        applyCompareWindow();
        return;
    }
    const QRectF rect = m_zoomer->zoomRect();
    applyZoomWithoutPublishing(QRectF(QPointF(x1, rect.top()), QPointF(x2, rect.bottom())));
}

// If one slot maps to plot x 10 to 60 and the other to 20 to 80, the plot shows 10 to 80. A slot
// whose begin is not below its end is skipped, which includes the initial 0 and 0. The vertical
// range is kept.
void Plot1D::applyCompareWindow()
{
    bool any = false;
    double left = 0.0, right = 0.0;
    for (int slot : {0, 1}) {
        // None yet, or none of that lap (a zoom past its end).
        double x1 = 0.0, x2 = 0.0;
        if (m_visualBegin[slot] >= m_visualEnd[slot] ||
            !windowOnCanvas(slot, m_visualBegin[slot], m_visualEnd[slot], &x1, &x2))
            continue;
        left = any ? qMin(left, x1) : x1;
        right = any ? qMax(right, x2) : x2;
        any = true;
    }
    if (!any)
        return;
    const QRectF rect = m_zoomer->zoomRect();
    applyZoomWithoutPublishing(QRectF(QPointF(left, rect.top()), QPointF(right, rect.bottom())));
}

// The base class works with zoomChanged disconnected, so a range set by code is not taken for a
// user's zoom. Afterwards the stored windows are put back.
void Plot1D::setXAxisRange(double range)
{
    disconnect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
    QwtPlotExt::setXAxisRange(range);
    connect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
    for (int slot : {0, 1}) {
        if (!m_archiveOpen[slot])
            continue;
        // A window of 0 to 0 means none has been set yet, so the slot starts with its whole filter
        // range.
        if (m_visualBegin[slot] == 0 && m_visualEnd[slot] == 0) {
            m_visualBegin[slot] = m_filterBegin[slot];
            m_visualEnd[slot] = m_filterEnd[slot];
        } else if (!m_compareMode) {
            setVisualRange(m_visualBegin[slot], m_visualEnd[slot], slot);
        }
    }
    // Done once after the loop, because the combined window needs the values of both slots.
    if (m_compareMode)
        applyCompareWindow();
}

// Unit, time base and filter are set before the data is handed to a curve, so a new curve matches
// the plot's current axis. Without a data model the car is unknown.
CurveData* Plot1D::newCurveData(WorkspaceChannel* channel, int archiveIndex) const
{
    const CarId_t car =
        dataModel != nullptr ? carIdFromModelCode(dataModel->getCarModel(archiveIndex)) : CARID_UNKNOWN;
    auto* data = new CurveData(channel, archiveIndex, car, m_pendingMessage, m_pendingSignal, 0, false);
    data->setDistanceInMiles(isDistanceInMiles);
    data->setTimeBase(m_xAxisType == XAxisTime);
    if (m_filterEnabled[archiveIndex])
        data->setFilterRange(m_filterBegin[archiveIndex], m_filterEnd[archiveIndex]);
    return data;
}

// A channel already in the plot is ignored, and a new one goes to the active slot.
void Plot1D::addChannelToPlot(WorkspaceChannel* channel)
{
    if (channel == nullptr || isCurveInList(channel))
        return;
    CurveData* data = newCurveData(channel, m_activeIndex);
    QwtPlotCurveExt* curve = addCurve(channel, data);
    // The data needs its curve, which exists only after addCurve, hence the two steps.
    data->setCurve(curve);
    if (const auto* manager = qobject_cast<const LayoutManager*>(m_layoutManager))
        if (manager->getIsYaxisAutofitEnabled())
            fitYaxis(curve);
    m_picker->setValue(0.0);
    emit signalChannelAddition();
}

// Adds the channel to the slot that is not active. If its counterpart at the same position has a
// fixed y scale, the new curve takes over that range, so both laps can be compared by height.
void Plot1D::addCompareCurveToPlot(WorkspaceChannel* channel)
{
    if (channel == nullptr)
        return;
    for (int slot : {0, 1}) {
        if (slot == m_activeIndex)
            continue;
        CurveData* data = newCurveData(channel, slot);
        QwtPlotCurveExt* curve = addCompareCurve(channel, data, slot);
        if (curve == nullptr)
            continue;
        data->setCurve(curve);
        const QwtPlotCurveExt* counterpart = getCurveAtPos(curve->getPosition(), m_activeIndex);
        if (counterpart != nullptr && !counterpart->isYAutoscale()) {
            // The counterpart's range in the channel's unit: a fitted one is
            // held as shown.
            const WorkspaceCurveData* own = counterpart->curveData();
            curve->setYAutoscale(false);
            curve->setYScaleOwn(own->ownYScale(counterpart->yScaleMin()),
                                own->ownYScale(counterpart->yScaleMax()));
        }
    }
    applyCompareWindow();
}

// Finds the point of a curve that belongs to the cursor, even when its lap starts elsewhere. With
// starting ticks of 5000 for the curve's slot and 1000 for the active one, time 1500 is looked up
// at 5500. In distance mode the shift is added to the distance, which is then converted to a time.
QPointF Plot1D::legendPoint(const WorkspaceCurveData* data) const
{
    const int k = data->getArchiveIndex();
    const double shift = getStartingXAxisTick(k) - getStartingXAxisTick(m_activeIndex);
    if (m_xAxisType == XAxisTime)
        return data->getPointAtTime(m_actualTime + shift);
    const auto* curveData = dynamic_cast<const CurveData*>(data);
    if (curveData == nullptr) {
        qDebug() << "Unable to get Plot1D";
        return QPointF();
    }
    return data->getPointAtTime(curveData->getTimeAtDistance(getActualDistance() + shift, true));
}

// Runs from the constructor, so the call resolves to this class even when a derived class
// overrides it. The exclusive group keeps a single axis type checked.
void Plot1D::createContextMenu()
{
    m_xAxisTypeMenu = new QMenu(tr("GraphXAxisType"), m_contextMenu);
    m_timestampAction = new QAction(tr("GraphTimestamp"), this);
    m_timestampAction->setCheckable(true);
    m_distanceAction = new QAction(tr("GraphDistance"), this);
    m_distanceAction->setCheckable(true);
    connect(m_timestampAction, SIGNAL(triggered()), this, SLOT(setTimeBased()));
    connect(m_distanceAction, SIGNAL(triggered()), this, SLOT(setSpaceBased()));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    group->addAction(m_timestampAction);
    group->addAction(m_distanceAction);
    m_xAxisTypeMenu->addAction(m_timestampAction);
    m_xAxisTypeMenu->addAction(m_distanceAction);
    m_contextMenu->addMenu(m_xAxisTypeMenu);
}

// Checking one action unchecks the other through their group. setChecked does not emit triggered,
// so opening the menu never switches the axis.
void Plot1D::setupContextMenu(QPoint aPosition)
{
    QwtPlotExt::setupContextMenu(aPosition);
    (m_xAxisType == XAxisTime ? m_timestampAction : m_distanceAction)->setChecked(true);
}

// Texts from tr are fixed when the actions are created, so each has to be set again after a
// language change.
void Plot1D::retranslateUi()
{
    setPlotTitle();
    if (m_xAxisType == XAxisSpace)
        updateXAxisLabel(m_lastAxisDistance);
    m_renameAction->setText(tr("GraphRename"));
    m_propertiesAction->setText(tr("GraphProperties"));
    m_removeMenu->setTitle(tr("Remove"));
    m_graphModeMenu->setTitle(tr("Graph Mode"));
    m_parallelAction->setText(tr("GraphParallel"));
    m_overlayAction->setText(tr("GraphOverlay"));
    m_xAxisTypeMenu->setTitle(tr("GraphXAxisType"));
    m_timestampAction->setText(tr("GraphTimestamp"));
    m_distanceAction->setText(tr("GraphDistance"));
}

void Plot1D::handleScrollBarMovement()
{
    emit signalScrollBarMovement();
}

void Plot1D::lineModeClicked()
{
    setCurveStyle(QwtPlotCurve::Lines);
    replot();
}

// Sticks draw a line from each sample to the curve's baseline, which gives the bars of this mode.
void Plot1D::histModeClicked()
{
    setCurveStyle(QwtPlotCurve::Sticks);
    replot();
}

void Plot1D::resizeEvent(QResizeEvent* event)
{
    QwtPlotExt::resizeEvent(event);
}
