/*
 * Shows the delta curve over distance while the other plots and the video speak in time. Mouse and
 * zoom positions go from plot pixels through the curve's own x map to a distance, then to a time
 * that is sent out; times coming in through updateTime() and setVisualRange() take the way back.
 * Filters for the current and the reference lap are kept here and applied to each curve's data
 * when it is added or reloaded. A zoom also stores point indices, which fitYaxis() needs later.
 */
#include "View/DiffTimeWidget/diffTimePlot.h"

#include "Model/WorkspaceChannel.h"
#include "View/DiffTimeWidget/diffCurveData.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/Zoomer.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMenu>

#include <qwt_plot_picker.h>

namespace {

// The wait cursor while the curves reload.
struct WaitCursor {
    // Qt stacks override cursors, so each one set needs its restore; the destructor provides it on
    // early returns too.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Cuts 1234.9 to 1234. Negative and not-a-number input gives 0 and large input the maximum,
// because converting a value outside the 32-bit range is undefined.
uint32_t wholeMs(double t)
{
    if (!(t > 0.0))
        return 0;
    return t >= 4294967295.0 ? 4294967295U : static_cast<uint32_t>(t);
}

} // namespace

DiffTimePlot::DiffTimePlot(const QString& name, QWidget* parent)
    : Plot1D(name, parent, true), m_parentWidget(parent)
{
    setAcceptDrops(false);
    setTimebase(XAxisSpace);
    for (QMenu* menu : {m_graphModeMenu, m_xAxisTypeMenu, m_removeMenu}) {
        if (menu != nullptr)
            m_contextMenu->removeAction(menu->menuAction());
    }
    // The cursor and zoom slots of this class, not the time plot's.
    disconnect(m_plotPicker, SIGNAL(selected(QPointF)), this, nullptr);
    // With no slot named, this drops every connection from the signal to this object, so it has to
    // run before the new connections are made.
    disconnect(m_plotPicker, SIGNAL(moved(QPointF)), this, nullptr);
    disconnect(m_zoomer, SIGNAL(zoomed(QRectF)), this, nullptr);
    connect(m_plotPicker, SIGNAL(selected(QPointF)), this, SLOT(moveTracker(QPointF)));
    connect(m_plotPicker, SIGNAL(moved(QPointF)), this, SLOT(moveTracker(QPointF)));
    connect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
}

DiffTimePlot::~DiffTimePlot()
{
    // Sent while the members of this class still exist; receivers must not use the pointer after
    // the signal returns.
    emit signalDeletion(this);
}

// Null for a missing curve and for one that holds another kind of data, so callers have to test
// the result.
DiffCurveData* DiffTimePlot::dataOf(const QwtPlotCurveExt* curve)
{
    return curve != nullptr ? dynamic_cast<DiffCurveData*>(curve->curveData()) : nullptr;
}

DiffCurveData* DiffTimePlot::firstData(int archiveIndex) const
{
    // The slot test comes first, since it guards the index into curveList.
    return isSlot(archiveIndex) && !curveList[archiveIndex].isEmpty()
               ? dataOf(curveList[archiveIndex].first())
               : nullptr;
}

// Goes through the canvas pixel, because a curve's x map may differ from the plot's bottom axis.
// plotX() is the way back, cut to a whole pixel.
double DiffTimePlot::curveX(const QwtPlotCurveExt* curve, double x) const
{
    return curve->getXMap().invTransform(transform(QwtPlot::xBottom, x));
}

double DiffTimePlot::plotX(const QwtPlotCurveExt* curve, double value) const
{
    return invTransform(QwtPlot::xBottom, static_cast<int>(curve->getXMap().transform(value)));
}

// Inside a layout manager the chosen data set decides and `enabled` is ignored; under another
// parent the state passed in is returned unchanged.
bool DiffTimePlot::pickerFollowsDataSet(bool enabled) const
{
    const auto* manager = qobject_cast<const LayoutManager*>(m_parentWidget);
    return manager != nullptr ? manager->GetCurrDataSetType() != DATASET_REF : enabled;
}

QStringList DiffTimePlot::getDefaultChannelPaths() const
{
    return {QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::@time")};
}

void DiffTimePlot::addChannelToPlot(WorkspaceChannel* channel)
{
    if (channel == nullptr)
        return;
    if (isCurveInList(channel)) {
        qDebug().noquote() << tr("Channel %1 with id %2 already present in the plot")
                                  .arg(channel->getName(), channel->getPath());
        return;
    }
    m_curveData = new DiffCurveData(channel, CarId_t(0), 0, false);
    // Filters already active are applied before the curve is added, so that it enters the plot
    // with the same ranges as the others.
    if (m_filterEnabled[0])
        m_curveData->setFilterRange(m_filterBegin[0], m_filterEnd[0], 0);
    if (m_refFilterActive)
        m_curveData->setFilterRange(m_refFilterBegin, m_refFilterEnd, 1);
    addCurve(channel, m_curveData);
    emit signalChannelAddition();
}

// Brings one curve in line with the stored filters: a slot with a filter gets that range, a slot
// without one its lapped range. Each of the two calls loads the data itself.
void DiffTimePlot::reloadForFilters(DiffCurveData* data)
{
    if (m_filterEnabled[0])
        data->setFilterRange(m_filterBegin[0], m_filterEnd[0], 0);
    else
        data->loadFullTimeRange(0, true);
    if (m_refFilterActive)
        data->setFilterRange(m_refFilterBegin, m_refFilterEnd, 1);
    else
        data->loadFullTimeRange(1, true);
}

void DiffTimePlot::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    // Equal times switch the filter off. The references below select the stored values of one lap,
    // so the rest is written once for both; a call that changes nothing returns before the costly
    // reload.
    WaitCursor wait;
    // Slot 0 is the current lap; any other index is the reference lap.
    bool& active = archiveIndex == 0 ? m_filterEnabled[0] : m_refFilterActive;
    uint32_t& begin = archiveIndex == 0 ? m_filterBegin[0] : m_refFilterBegin;
    uint32_t& end = archiveIndex == 0 ? m_filterEnd[0] : m_refFilterEnd;
    bool changed = false;
    if (timeBegin == timeEnd) {
        changed = active;
        active = false;
        begin = end = 0;
    } else if (timeBegin != begin || timeEnd != end || !active) {
        active = true;
        begin = timeBegin;
        end = timeEnd;
        changed = true;
    }
    if (!changed)
        return;
    for (const QwtPlotCurveExt* curve : qAsConst(curveList[0])) {
        DiffCurveData* data = dataOf(curve);
        if (data == nullptr)
            continue;
        // The stored zoom indices belong to the old result, so fitYaxis() must wait for a new
        // zoom.
        if (m_filterEnabled[0])
            m_zoomApplied = false;
        reloadForFilters(data);
    }
    // The legend's value at the cursor is the rebuilt curve's.
    refreshLegends();
    updateXAxisRange();
    update();
    replot();
}

void DiffTimePlot::updatePlottedChannels()
{
    // sender() is null outside a signal call; then no curve is reloaded and the plot is only
    // redrawn.
    const auto* channel = qobject_cast<const WorkspaceChannel*>(sender());
    if (channel != nullptr) {
        for (const QwtPlotCurveExt* curve : qAsConst(curveList[m_activeIndex])) {
            if (curve->getID() != channel->getPath())
                continue;
            if (DiffCurveData* data = dataOf(curve))
                reloadForFilters(data);
            break;
        }
    }
    updateXAxisRange();
    update();
    replot();
    // Forced, since the time is the same but the data under the cursor may have changed.
    updateTime(m_actualTime, true);
}

void DiffTimePlot::updateTime(double time, bool forceUpdate)
{
    if (time < 0.0)
        return;
    if (m_picker->isEnabled() != m_pickerEnabled)
        m_picker->setEnabled(m_pickerEnabled);
    // A disabled picker still records the time, so getActualDistance() stays current.
    if (!m_pickerEnabled) {
        m_actualTime = time;
        return;
    }
    if (time == m_actualTime && !forceUpdate)
        return;
    m_actualTime = time;
    const DiffCurveData* data = firstData(m_activeIndex);
    if (data == nullptr)
        return;
    // The marker counts from the start of the filter range: 1250 m at the cursor and 1000 m at the
    // start put it at 250 m.
    const double d0 = data->getDistanceAtTime(m_filterBegin[m_activeIndex]);
    const double s = data->getDistanceAtTime(time) - d0;
    m_picker->setValue(s);
    updateXAxisLabel(s);
    curveList[0].first()->updateLegend(m_legend);
}

double DiffTimePlot::getActualDistance() const
{
    const DiffCurveData* data = firstData(m_activeIndex);
    return data != nullptr ? data->getDistanceAtTime(m_actualTime) : 0.0;
}

QPointF DiffTimePlot::legendPoint(const WorkspaceCurveData* data) const
{
    const auto* diff = dynamic_cast<const DiffCurveData*>(data);
    if (diff == nullptr) {
        qDebug() << "Unable to get Plot1D";
        return QPointF();
    }
    // Moves the cursor distance from the active slot's axis start to that of the data's archive:
    // 1200 m with starts at 1000 m and 300 m becomes 500 m.
    const double x = getActualDistance() - getStartingXAxisTick(m_activeIndex) +
                     getStartingXAxisTick(data->getArchiveIndex());
    return diff->getPointAtTime(diff->getTimeAtDistance(x));
}

void DiffTimePlot::moveTracker(QPointF point)
{
    if (!m_picker->isEnabled())
        return;
    // Recorded before the curve checks, so the zoomer knows the point even on an empty plot.
    m_zoomer->setLastSelectedPoint(point);
    if (curveList[m_activeIndex].isEmpty())
        return;
    const QwtPlotCurveExt* first = curveList[m_activeIndex].first();
    const DiffCurveData* data = dataOf(first);
    if (data == nullptr)
        return;
    const QRectF rect = m_zoomer->zoomRect();
    // A point dragged past the zoomed area is held at its edge.
    double x = point.x();
    if (x >= rect.right())
        x = rect.right();
    if (x <= rect.left())
        x = rect.left();
    // Taken at the canvas pixel the point falls in.
    const double pixel = static_cast<int>(transform(QwtPlot::xBottom, x));
    const double t = data->getTimeAtDistance(first->getXMap().invTransform(pixel));
    // Only the time is announced here; the marker itself is set in updateTime().
    emit goToTime(t);
    emit syncVideoWidget(t);
}

void DiffTimePlot::zoomChanged(QRectF zoomRect)
{
    if (curveList[0].isEmpty())
        return;
    const QwtPlotCurveExt* first = curveList[0].first();
    const DiffCurveData* data = dataOf(first);
    if (data == nullptr)
        return;
    const double tLeft = data->getTimeAtDistance(curveX(first, zoomRect.left()));
    const double tRight = data->getTimeAtDistance(curveX(first, zoomRect.right()));
    // Indices of the current lap's own result, within its points.
    const size_t left = data->currentIndexAtTime(tLeft);
    const size_t right = data->currentIndexAtTime(tRight);
    // Put in ascending order because updateBounds() expects the start first.
    m_zoomLeftIndex = static_cast<uint32_t>(qMin(left, right));
    m_zoomRightIndex = static_cast<uint32_t>(qMax(left, right));
    m_zoomApplied = true;
    qDebug() << "DiffTimePlot::zoomChanged => leftIndex = " << left << " rightindex = " << right;
    qDebug() << "DiffTimePlot::zoomChanged => Zoom Applied left = " << m_zoomLeftIndex
             << " right = " << m_zoomRightIndex;
    emit visualRangeChanged(wholeMs(tLeft), wholeMs(tRight), 0);
    emit signalZoomChange();
}

void DiffTimePlot::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (!isSlot(archiveIndex) || curveList[archiveIndex].isEmpty())
        return;
    const QwtPlotCurveExt* first = curveList[archiveIndex].first();
    const DiffCurveData* data = dataOf(first);
    if (data == nullptr)
        return;
    const double xB = plotX(first, data->getDistanceAtTime(timeBegin));
    const double xE = plotX(first, data->getDistanceAtTime(timeEnd));
    const QRectF rect = m_zoomer->zoomRect();
    // Following another plot does not announce the zoom again.
    disconnect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
    // Only the x edges change; top and bottom are those of the present zoom.
    m_zoomer->doZoom(QRectF(QPointF(xB, rect.top()), QPointF(xE, rect.bottom())), false);
    // Has to match the disconnect above, or later zooms by the user would no longer reach
    // zoomChanged().
    connect(m_zoomer, SIGNAL(zoomed(QRectF)), this, SLOT(zoomChanged(QRectF)));
}

void DiffTimePlot::fitYaxis()
{
    qDebug() << "DiffTime fit y axis";
    if (!m_zoomApplied)
        return;
    // The right index is exclusive: a zoom stored as 40 and 90 fits the y axis to points 40 to 89.
    setYaxisRange(false, m_zoomLeftIndex, m_zoomRightIndex);
    update();
    replot();
}

void DiffTimePlot::unfitYAxis()
{
    qDebug() << "DiffTime unfit y axis";
    setYaxisRange(true, 0, 0);
    update();
    replot();
}

// Works on the first curve of the active slot only. The forced updateTime() refreshes marker and
// legend although the time has not moved.
void DiffTimePlot::setYaxisRange(bool whole, uint32_t from, uint32_t to)
{
    DiffCurveData* data = firstData(m_activeIndex);
    if (data == nullptr)
        return;
    if (!whole)
        qDebug() << "Diff curve size = " << data->size();
    data->updateBounds(whole, from, to);
    updateTime(m_actualTime, true);
}

void DiffTimePlot::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString&)
{
    if (isSlot(archiveIndex)) {
        m_archiveOpen[archiveIndex] = isOpen;
        // Opening or closing the reference archive drops its lap filter, whose times belonged to
        // the previous one.
        if (archiveIndex == 1) {
            m_refFilterActive = false;
            m_refFilterBegin = m_refFilterEnd = 0;
            m_picker->setEnabled(isOpen);
        }
    }
    // The flag may now differ from the state just given to the picker; the next updateTime() with
    // a valid time brings the picker in line.
    m_pickerEnabled = pickerFollowsDataSet(m_pickerEnabled);
}

void DiffTimePlot::selectSourceArchive(int)
{
    if (qobject_cast<LayoutManager*>(m_parentWidget) != nullptr) {
        m_pickerEnabled = pickerFollowsDataSet(m_pickerEnabled);
        m_picker->setEnabled(m_pickerEnabled);
    }
    // Slot 0 stays active whichever archive was selected, since the delta is drawn over the
    // current lap.
    m_activeIndex = 0;
}

void DiffTimePlot::retranslateUi()
{
    m_renameAction->setText(tr("GraphRename"));
    m_propertiesAction->setText(tr("GraphProperties"));
}
