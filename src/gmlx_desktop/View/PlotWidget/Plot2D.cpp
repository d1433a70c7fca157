/*
 * Draws one channel over another and ties a cross cursor to the application's time.
 * addChannelToPlot needs the x channel first; a later call then pairs a y channel with it in a
 * CustomCurveData. The message and signal waiting in the m_pending members go to the x axis or
 * into the curve data, depending on which of the two is being set. m_actualTime links the two
 * directions of the cursor: updateTime turns a time into a cross, while moveTracker turns a mouse
 * position into a sample and sends out its time.
 */
#include "View/PlotWidget/Plot2D.h"

#include "AppConstants.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceFilterModel.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/CustomCurveData.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/PlotPropertyEditor.h"
#include "View/PlotWidget/Zoomer.h"

#include <QDebug>
#include <QMenu>
#include <QSignalMapper>

#include <qwt_legend.h>
#include <qwt_picker_machine.h>
#include <qwt_plot_picker.h>

#include <cmath>
#include <limits>

namespace {

QPen cursorPen(double width)
{
    return QPen(QBrush(QColor(QStringLiteral("#18abff"))), width, Qt::SolidLine, Qt::SquareCap,
                Qt::BevelJoin);
}

// A pixel position as an int, clamped so that a far value stays far.
int pixel(double value)
{
    // Written as a negated comparison so that NaN, which fails the test, also lands here; casting
    // NaN or a value beyond the range of int would be undefined. For example 2e12 becomes
    // 1000000000 and 120.7 becomes 120.
    if (!(value > -1e9))
        return -1000000000;
    if (value > 1e9)
        return 1000000000;
    return static_cast<int>(value);
}

} // namespace

Plot2D::Plot2D(const QString& name, QWidget* parent) : QwtPlotExt(name, parent, false), m_parentWidget(parent)
{
    setCanvasBackground(QBrush(QColor(0, 0, 0, 255)));

    m_zoomer = new Zoomer(qobject_cast<QwtPlotCanvas*>(canvas()), 0, true);
    m_zoomer->setStateMachine(new QwtPickerDragRectMachine);
    m_zoomer->setRubberBandPen(QPen(QColor(QStringLiteral("#18abff"))));
    m_zoomer->setRubberBand(QwtPicker::CrossRubberBand);

    m_picker->setRubberBandPen(cursorPen(1.2));
    m_plotPicker->setRubberBandPen(cursorPen(1.2));
    m_picker->setRubberBand(QwtPicker::CrossRubberBand);
    m_plotPicker->setRubberBand(QwtPicker::CrossRubberBand);
    connect(m_plotPicker, SIGNAL(selected(QPointF)), this, SLOT(moveTracker(QPointF)));
    connect(m_plotPicker, SIGNAL(moved(QPointF)), this, SLOT(moveTracker(QPointF)));

    // One channel against another has no overlay or parallel choice.
    if (m_graphModeMenu != nullptr)
        m_contextMenu->removeAction(m_graphModeMenu->menuAction());
    m_curveStyle = QwtPlotCurve::Lines;
}

Plot2D::~Plot2D()
{
    // Sent while the Plot2D part still exists, so directly connected receivers get a pointer they
    // can still use as a Plot2D.
    emit signalDeletion(this);
}

CustomCurveData* Plot2D::dataOf(const QwtPlotCurveExt* curve)
{
    return curve != nullptr ? dynamic_cast<CustomCurveData*>(curve->curveData()) : nullptr;
}

bool Plot2D::pickerFollowsDataSet(bool enabled) const
{
    const auto* manager = qobject_cast<const LayoutManager*>(m_parentWidget);
    return manager != nullptr ? manager->GetCurrDataSetType() != DATASET_REF : enabled;
}

void Plot2D::forgetXAxisChannel()
{
    disconnect(m_xGone);
    m_xAxisChannel = nullptr;
    setAxisTitle(QwtPlot::xBottom, QwtText(QString(), QwtText::PlainText));
}

void Plot2D::addChannelToPlot(WorkspaceChannel* channel)
{
    if (channel == nullptr)
        return;
    // Without an x axis this channel takes that role, together with the pending message and
    // signal, and no curve is made. The pending pair is then cleared so that the y channel does
    // not inherit it.
    if (m_xAxisChannel == nullptr) {
        m_xMessage = m_pendingMessage;
        m_xSignal = m_pendingSignal;
        QString title = WorkspaceFilterModel::getChannelsDesc().value(channel->getName());
        if (m_xSignal != KWTR_SIG_NONE)
            title += QStringLiteral("::") + KWTR_MessageManager::signalToString(m_xSignal);
        // A name from an archive is shown as it is, never as markup.
        setAxisTitle(QwtPlot::xBottom, QwtText(title, QwtText::PlainText));
        m_xAxisChannel = channel;
        // A node that goes away leaves the plot without x axis.
        disconnect(m_xGone);
        m_xGone = connect(channel, &WorkspaceItem::toBeDestroyed, this, &Plot2D::forgetXAxisChannel);
        m_pendingMessage = DBG_MSG_NOT_A_MESSAGE;
        m_pendingSignal = KWTR_SIG_NONE;
        return;
    }
    if (!curveList[m_activeIndex].isEmpty()) {
        qDebug().noquote() << tr("Plot has already one curve");
        return;
    }
    const CarId_t carId =
        dataModel != nullptr ? carIdFromModelCode(dataModel->getCarModel(m_activeIndex)) : CARID_UNKNOWN;
    // The curve data carries both pairs from here on, so the members are cleared below, and
    // curveMessage and curveSignal read the x pair back from the data.
    auto* data = new CustomCurveData(channel, m_xAxisChannel.data(), m_activeIndex, carId, m_pendingMessage,
                                     m_pendingSignal, m_xMessage, m_xSignal, 0, false);
    m_pendingMessage = m_xMessage = DBG_MSG_NOT_A_MESSAGE;
    m_pendingSignal = m_xSignal = KWTR_SIG_NONE;
    if (m_filterEnabled[m_activeIndex])
        data->setFilterRange(m_filterBegin[m_activeIndex], m_filterEnd[m_activeIndex]);
    QwtPlotCurveExt* curve = addCurve(channel, data);
    // The first curve gets its cross at once. The time has not changed, so only the forced form
    // gets past the equality test in updateTime.
    if (curveList[m_activeIndex].size() == 1)
        updateTime(m_actualTime, true);
    // Losing the x channel removes the curve as losing the y channel does.
    WorkspaceChannel* xChannel = m_xAxisChannel.data();
    // The curve is the context object, so the connection ends with it and the lambda cannot run on
    // a deleted curve.
    connect(xChannel, &WorkspaceItem::toBeDestroyed, curve, [this, curve]() { removeCurve(curve); });
    // Unique, because the same x channel is connected again when another curve is added after the
    // first was removed.
    connect(xChannel, SIGNAL(dataUpdated()), this, SLOT(updatePlottedChannels()), Qt::UniqueConnection);
}

void Plot2D::addCompareCurveToPlot(WorkspaceChannel* channel)
{
    const int slot = m_activeIndex == 0 ? 1 : 0;
    if (channel == nullptr || m_xAxisChannel == nullptr)
        return;
    const CarId_t carId =
        dataModel != nullptr ? carIdFromModelCode(dataModel->getCarModel(slot)) : CARID_UNKNOWN;
    auto* data = new CustomCurveData(channel, m_xAxisChannel.data(), slot, carId, DBG_MSG_NOT_A_MESSAGE,
                                     KWTR_SIG_NONE, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
    if (m_filterEnabled[slot])
        data->setFilterRange(m_filterBegin[slot], m_filterEnd[slot]);
    QwtPlotCurveExt* curve = addCompareCurve(channel, data, slot);
    const QwtPlotCurveExt* active =
        curve != nullptr ? getCurveAtPos(curve->getPosition(), m_activeIndex) : nullptr;
    // When the active curve at the same position has a fixed scale, its limits are copied so that
    // both curves use the same ones.
    if (active != nullptr && !active->isYAutoscale()) {
        curve->setYAutoscale(false);
        curve->setYScaleMin(active->minYValue());
        curve->setYScaleMax(active->maxYValue());
    }
}

QList<QString> Plot2D::getPlottedCurveID() const
{
    if (m_xAxisChannel == nullptr)
        return {};
    return QList<QString>{m_xAxisChannel->getPath()} + QwtPlotExt::getPlottedCurveID();
}

KWTR_Message Plot2D::curveMessage(int index) const
{
    // Index 0 is the x axis, so index 1 asks the base class for its curve 0.
    if (index != 0)
        return QwtPlotExt::curveMessage(index - 1);
    // With a curve the x pair is in its data; without one it still waits in m_xMessage.
    const CustomCurveData* data = dataOf(getCurveAtPos(0, 2));
    return data != nullptr ? data->getMessage_onX() : m_xMessage;
}

KWTR_Signal Plot2D::curveSignal(int index) const
{
    if (index != 0)
        return QwtPlotExt::curveSignal(index - 1);
    const CustomCurveData* data = dataOf(getCurveAtPos(0, 2));
    return data != nullptr ? data->getSignal_onX() : m_xSignal;
}

void Plot2D::removeCurve(QObject* obj)
{
    const int k = curveList[m_activeIndex].indexOf(static_cast<QwtPlotCurveExt*>(obj));
    if (k < 0)
        return;
    // The x axis keeps its signal for the next curve.
    for (int slot : {0, 1}) {
        if (const CustomCurveData* data = dataOf(getCurveAtPos(k, slot))) {
            m_xMessage = data->getMessage_onX();
            m_xSignal = data->getSignal_onX();
        }
    }
    removeCurveAt(k);
}

void Plot2D::showProperty()
{
    PlotPropertyEditor editor(this, Qt::WindowFlags());
    const QList<QwtPlotCurveExt*>& list = curveList[m_activeIndex];
    for (const QwtPlotCurveExt* curve : list)
        editor.addCurve(curve);
    if (list.isEmpty())
        editor.addEmptyCurve();
    if (editor.exec() != QDialog::Accepted)
        return;
    bool changed = false;
    for (int i = 0; i < list.size(); ++i) {
        double min = 0.0;
        double max = 0.0;
        bool autoscale = false;
        bool autofit = false;
        if (!editor.getYScaleRange(i, &min, &max, &autoscale, &autofit))
            continue;
        QwtPlotCurveExt* curve = list.at(i);
        // Limits count as a change only under a fixed scale. With autoscale on before and after,
        // differing numbers are passed over; 0 to 10 edited to 0 to 20 with autoscale off goes
        // through.
        if (autoscale == curve->isYAutoscale() &&
            (curve->isYAutoscale() || (curve->minYValue() == min && curve->maxYValue() == max)) &&
            autofit == curve->isYAutofit())
            continue;
        curve->setYAutofit(autofit);
        curve->setYAutoscale(autoscale);
        curve->setYScaleMax(max);
        curve->setYScaleMin(min);
        changed = true;
    }
    if (changed)
        replotYRanges();
}

QPointF Plot2D::plotPoint(const QwtPlotCurveExt* curve, const QPointF& value) const
{
    // The curve's own maps give canvas pixels, which the plot's axes turn back into the
    // coordinates the picker expects. The detour matters because a curve may have a scale other
    // than that of yLeft: if its value 5 is drawn at pixel 120, the result is whatever yLeft shows
    // at 120.
    return QPointF(invTransform(QwtPlot::xBottom, pixel(curve->getXMap().transform(value.x()))),
                   invTransform(QwtPlot::yLeft, pixel(curve->getYMap().transform(value.y()))));
}

void Plot2D::updateTime(double time, bool forceUpdate)
{
    if (time < 0.0)
        return;
    // archiveStatusUpdate changes only the flag; the picker itself catches up here, at the next
    // time update.
    if (m_picker->isEnabled() != m_pickerEnabled)
        m_picker->setEnabled(m_pickerEnabled);
    if (!m_pickerEnabled || (time == m_actualTime && !forceUpdate))
        return;
    // Stored before the data checks, so a plot that is still empty remembers the time and its
    // first curve can show it.
    m_actualTime = time;
    const QwtPlotCurveExt* main = curveList[m_activeIndex].isEmpty() ? nullptr : getMainCurve();
    const WorkspaceCurveData* data = main != nullptr ? main->curveData() : nullptr;
    if (data == nullptr)
        return;
    const QPointF value = data->getPointAtTime(m_actualTime);
    // No cross for an instant without a value.
    if (WorkspaceCurveData::isNoSample(value.x()) || WorkspaceCurveData::isNoSample(value.y()))
        return;
    m_picker->setValue(plotPoint(main, value));
    if (m_activeIndex == 0)
        main->updateLegend(m_legend);
    else
        main->updateLegendRef(m_legend);
}

void Plot2D::moveTracker(QPointF point)
{
    if (!m_picker->isEnabled())
        return;
    const QPointF canvasPoint(transform(QwtPlot::xBottom, point.x()), transform(QwtPlot::yLeft, point.y()));
    int index = -1;
    QwtPlotCurveExt* curve = getClosestCurve(canvasPoint, &index, true, -1);
    const CustomCurveData* data = dataOf(curve);
    if (data == nullptr || index < 0)
        return;
    const double t = data->getTimeAtIndex(index);
    const QPointF sample = data->sample(static_cast<size_t>(index));
    // Staying on the sample of the current time ends here, so small mouse moves send no repeated
    // goToTime.
    if (t == m_actualTime || WorkspaceCurveData::isNoSample(sample.x()) ||
        WorkspaceCurveData::isNoSample(sample.y()))
        return;
    // Stored before the signals go out, so an unforced updateTime that comes back with the same
    // time stops at its equality test.
    m_actualTime = t;
    m_picker->setValue(plotPoint(curve, sample));
    curve->updateLegend(m_legend);
    emit goToTime(m_actualTime);
    emit syncVideoWidget(m_actualTime);
}

void Plot2D::selectSourceArchive(int)
{
    // Without a LayoutManager parent the picker stays as it is. The index passed in is not used:
    // slot 0 becomes active whatever was selected.
    if (qobject_cast<LayoutManager*>(m_parentWidget) != nullptr) {
        m_pickerEnabled = pickerFollowsDataSet(m_pickerEnabled);
        m_picker->setEnabled(m_pickerEnabled);
    }
    m_activeIndex = 0;
}

void Plot2D::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString&)
{
    if (isSlot(archiveIndex)) {
        m_archiveOpen[archiveIndex] = isOpen;
        // Closing an archive clears its filter and start tick, so the next one opened in this slot
        // starts without the old range.
        if (!isOpen) {
            m_filterEnabled[archiveIndex] = false;
            m_startTick[archiveIndex] = 0.0;
            m_filterBegin[archiveIndex] = 0;
            m_filterEnd[archiveIndex] = 0;
        }
    }
    m_pickerEnabled = pickerFollowsDataSet(m_pickerEnabled);
}

void Plot2D::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    setFilterRange(timeBegin, timeEnd, archiveIndex);
}

void Plot2D::updateXAxisRange()
{
    double xmin = 0.0;
    double xmax = 0.0;
    bool any = false;
    for (const QwtPlotCurveExt* curve : qAsConst(curveList[0])) {
        const WorkspaceCurveData* data = curve->curveData();
        qreal lo = 0.0;
        qreal hi = 0.0;
        if (data == nullptr || !data->getXRange(&lo, &hi))
            continue;
        // The first range replaces the initial zeros instead of being merged with them. Ranges of
        // 10 to 50 and 30 to 80 give a start of 10 and a width of 70; without the flag the start
        // would be 0. When no curve has a range, start and width both stay 0.
        xmin = any ? qMin(xmin, lo) : lo;
        xmax = any ? qMax(xmax, hi) : hi;
        any = true;
    }
    m_startTick[0] = 0.0;
    setXAxisRange(xmin, 0.0, qMax(0.0, xmax - xmin));
}

void Plot2D::setXAxisRange(double x, double y, double width)
{
    if (m_zoomer == nullptr)
        return;
    const QRectF rect(x, y, width, 1000.0);
    m_zoomer->setZoomBase(rect);
    m_zoomer->doZoom(rect, false);
    m_zoomer->setZoomBase(rect);
}

void Plot2D::retranslateUi()
{
    m_renameAction->setText(tr("GraphRename"));
    m_propertiesAction->setText(tr("GraphProperties"));
    m_removeMenu->setTitle(tr("Remove"));
}
