/*
 * Implements a plot widget for the curves of two archive slots, 0 for the current lap and 1 for
 * the reference, shown singly or compared. Each slot has its own curve list; in compare mode
 * position k of both lists stands for the same channel, and removal, reloading and the property
 * dialog rely on that. DrawCurve switches the data set: it records the channels with their y
 * ranges, empties the lists it leaves and adds the channels again. Auto replot is off, so methods
 * that change curves recompute the x range or replot themselves.
 */
#include "View/PlotWidget/QwtPlotExt.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceFilterModel.h"
#include "View/DebugMessages/KWTR_SignalSelectionDialog.h"
#include "View/Explorer/ExplorerDrop.h"
#include "View/Gadget/Gadget.h"
#include "View/Gadget/RenameGadget.h"
#include "View/PlotWidget/CurveData.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/PlotCanvas.h"
#include "View/PlotWidget/PlotPropertyEditor.h"
#include "View/PlotWidget/ScaleDraws.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/PlotWidget/Zoomer.h"

#include <QActionGroup>
#include <QDebug>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalMapper>

#include <qwt_legend.h>
#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <limits>

// Both statics are shared by all plots of the process. The data model starts out null and is not
// owned here.
WorkspaceDataModel* QwtPlotExt::dataModel = nullptr;
bool QwtPlotExt::isDistanceInMiles = false;

namespace {

// The colour goes into the pen unchanged, because addCurve looks up the pen colour of the last
// curve in m_colors to pick the next one.
QPen curvePen(const QColor& color, Qt::PenStyle style)
{
    QPen pen(color);
    pen.setWidthF(1.5);
    pen.setStyle(style);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

// Shows a wait cursor for its lifetime.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each construction must be matched by exactly one
    // destruction. Tying the pair to a scope restores the cursor on early returns too, and nested
    // waits unwind in order.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

QwtPlotExt::QwtPlotExt(const QString& name, QWidget* parent, bool flag)
    : QwtPlot(parent), m_layoutManager(parent)
{
    // The canvas has to be in place before the pickers are made further down, since they are
    // constructed on canvas() and would otherwise watch the default canvas that this call
    // replaces.
    setCanvas(new PlotCanvas(this));
    setStyleSheet(QStringLiteral("QwtPlot{ background-color:black;}"));
    setCanvasBackground(QBrush(QColor(QStringLiteral("#000"))));
    setWindowTitle(name);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    // With auto replot off, a change to a curve or scale stays invisible until replot() is called,
    // which lets a method change several curves and draw once.
    setAutoReplot(false);

    m_legend = new QwtLegend;
    m_legend->setStyleSheet(QStringLiteral("QwtLegendLabel {vertical-align:top;}"));
    insertLegend(m_legend, QwtPlot::RightLegend, -1);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
        QPalette axisPalette = axisWidget(axis)->palette();
        axisPalette.setColor(QPalette::WindowText, Qt::white);
        axisPalette.setColor(QPalette::Text, Qt::white);
        axisWidget(axis)->setPalette(axisPalette);
        axisWidget(axis)->setMargin(0);
    }
    setAxisScaleDraw(QwtPlot::xBottom, new QwtScaleDrawExt(6));
    setAxisScaleDraw(QwtPlot::yLeft, new YScaleDraw(this, flag));

    auto* grid = new QwtPlotGrid;
    grid->enableXMin(true);
    grid->enableY(false);
    QPen major(QColor(QStringLiteral("#363636")), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // Minor lines are enabled but drawn with a transparent pen, so only the major vertical lines
    // can be seen.
    grid->setMajorPen(major);
    grid->setMinorPen(QPen(Qt::transparent));
    grid->attach(this);
    setAxisMaxMajor(QwtPlot::xBottom, 5);
    setAxisMaxMinor(QwtPlot::xBottom, 10);

    for (int i = 0; i < 5; ++i)
        m_colors << PlotText::curveColor(i);
    m_removeMapper = new QSignalMapper(this);
    // The removal is queued because it is triggered from an action of the open context menu: the
    // curve is deleted once control is back in the event loop, not inside the action's own signal.
    connect(m_removeMapper, SIGNAL(mapped(QObject*)), this, SLOT(removeCurve(QObject*)),
            Qt::QueuedConnection);
    m_representationMapper = new QSignalMapper(this);
    connect(m_representationMapper, SIGNAL(mapped(QObject*)), this, SLOT(changeRepresentation(QObject*)));

    m_picker = new FixedPicker(qobject_cast<QwtPlotCanvas*>(canvas()));
    m_picker->setAxis(QwtPlot::xBottom, QwtPlot::yLeft);
    m_plotPicker = new QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::NoRubberBand,
                                     QwtPicker::AlwaysOff, canvas());
    m_plotPicker->setStateMachine(new QwtPickerDragPointMachine);

    // The qualified call names this class's own method; a virtual call would not reach a derived
    // class from a constructor anyway. The representation entry is taken out of the menu right
    // after, but its submenu object stays alive, and setupContextMenu goes on filling it.
    QwtPlotExt::createContextMenu();
    m_contextMenu->removeAction(m_representationMenu->menuAction());
}

QwtPlotExt::~QwtPlotExt()
{
    // The curves go with the plot's items; forget them first so that no
    // slot reaches a freed curve while the base tears down.
    curveList[0].clear();
    curveList[1].clear();
}

// ---------------------------------------------------------------------------
// Queries

QwtPlotCurveExt* QwtPlotExt::getCurveAtPos(int pos, int archiveIndex) const
{
    // Index 2 is no slot of its own here but an alias for the active one, so curveMessage and
    // curveSignal can ask for it without knowing which slot is shown. An index outside the list
    // gives null.
    if (archiveIndex == 2)
        archiveIndex = m_activeIndex;
    if (!isSlot(archiveIndex) || pos < 0 || pos >= curveList[archiveIndex].size())
        return nullptr;
    return curveList[archiveIndex].at(pos);
}

double QwtPlotExt::getStartingXAxisTick(int archiveIndex) const
{
    // -1 marks an index that is no slot. A valid slot without data answers 0, as updateXAxisRange
    // leaves it.
    return isSlot(archiveIndex) ? m_startTick[archiveIndex] : -1.0;
}

QwtPlotCurveExt* QwtPlotExt::getMainCurve() const
{
    const QList<QwtPlotCurveExt*>& list = curveList[m_activeIndex];
    if (list.isEmpty()) {
        qDebug() << "QwtPlotExt::getMainCurve - curveList is empty";
        return nullptr;
    }
    // The curve with the most samples represents the plot. The comparison is strict, so the
    // earliest wins a tie: with 500, 800 and 800 samples the second curve is returned.
    QwtPlotCurveExt* best = list.first();
    for (QwtPlotCurveExt* curve : list)
        if (curve->dataSize() > best->dataSize())
            best = curve;
    return best;
}

QwtPlotCurveExt* QwtPlotExt::getClosestCurve(const QPointF& point, int* index, bool inBand,
                                             double maxDistance)
{
    // A maxDistance of -1 means no limit, and the first curve that has a nearest sample then sets
    // the bound. With distances 12, 7 and 9 the second curve wins; with a maxDistance of 5 none
    // does, the result is null and *index keeps the caller's value. On equal distances the earlier
    // curve stays.
    double best = maxDistance;
    QwtPlotCurveExt* winner = nullptr;
    for (QwtPlotCurveExt* curve : qAsConst(curveList[m_activeIndex])) {
        if (inBand && !curve->isInHorizontalBand(point))
            continue;
        double d = 0.0;
        const int i = curve->nextTo(point, &d);
        if (i < 0)
            continue;
        if (d < best || best == -1.0) {
            best = d;
            winner = curve;
            if (index != nullptr)
                *index = i;
        }
    }
    return winner;
}

int QwtPlotExt::maxLabelWidth() const
{
    int width = 0;
    const QwtScaleDraw* draw = axisScaleDraw(QwtPlot::xBottom);
    for (int slot : {0, 1}) {
        if (slot != m_activeIndex && !m_compareMode)
            continue;
        // Measures the start labels of the shown slots as the bottom axis would write them, so the
        // result matches the text that drawXAxisStartValues paints.
        width = qMax(width, static_cast<int>(draw->label(m_startTick[slot]).textSize(font()).width()));
    }
    return width;
}

QList<QwtPlotCurveExt*> QwtPlotExt::getCurveList(int archiveIndex) const
{
    return isSlot(archiveIndex) ? curveList[archiveIndex] : QList<QwtPlotCurveExt*>();
}

PlotChannelList QwtPlotExt::ExtractChListFromPlot(int archiveIndex) const
{
    // The lists are filled in step: entry k of each belongs to the curve at position k. DrawCurve
    // relies on this when it hands the ranges back after the curves themselves are gone, so a new
    // field needs a value for each curve, including one without data.
    PlotChannelList list;
    if (!isSlot(archiveIndex))
        return list;
    for (const QwtPlotCurveExt* curve : curveList[archiveIndex]) {
        const WorkspaceCurveData* data = curve->curveData();
        list.channels << curve->getChannel();
        // The range in the channel's own unit: a fitted curve holds it as
        // shown, the curve it is set on may not.
        list.minY << (data != nullptr ? data->ownYScale(curve->yScaleMin()) : curve->yScaleMin());
        list.maxY << (data != nullptr ? data->ownYScale(curve->yScaleMax()) : curve->yScaleMax());
        list.autoscale << curve->isYAutoscale();
        list.messageIds << (data != nullptr ? data->getMessage() : DBG_MSG_NOT_A_MESSAGE);
        list.signalIds << (data != nullptr ? data->getSignal() : KWTR_SIG_NONE);
    }
    return list;
}

bool QwtPlotExt::isZoomedToMinumum() const
{
    // The emptiness test comes first to keep getMainCurve from logging an empty list. The zoom
    // rectangle's ends are then taken to whole pixels through the main curve's x map and back
    // through the bottom axis.
    const QwtPlotCurveExt* main = curveList[m_activeIndex].isEmpty() ? nullptr : getMainCurve();
    if (main == nullptr || m_zoomer == nullptr)
        return false;
    const QwtScaleMap xMap = main->getXMap();
    const QRectF rect = m_zoomer->zoomRect();
    double left = invTransform(QwtPlot::xBottom, static_cast<int>(xMap.transform(rect.left())));
    double right = invTransform(QwtPlot::xBottom, static_cast<int>(xMap.transform(rect.right())));
    // On a time axis the ends are passed through getDistanceAtTime, so that the limit of 30 is
    // compared with a distance there as well. Data that is no CurveData keeps its ends as they
    // are.
    if (m_xAxisType != XAxisSpace) {
        if (const auto* data = dynamic_cast<const CurveData*>(main->curveData())) {
            left = data->getDistanceAtTime(left, true);
            right = data->getDistanceAtTime(right, true);
        }
    }
    return right - left < 30.0;
}

QPointF QwtPlotExt::legendPoint(const WorkspaceCurveData* data) const
{
    return data->getPointAtTime(m_actualTime);
}

// ---------------------------------------------------------------------------
// Gadget interface

QList<QString> QwtPlotExt::getPlottedCurveID() const
{
    QList<QString> ids;
    for (const QwtPlotCurveExt* curve : curveList[m_activeIndex])
        ids << curve->getID();
    return ids;
}

KWTR_Message QwtPlotExt::curveMessage(int index) const
{
    const QwtPlotCurveExt* curve = getCurveAtPos(index, 2);
    const WorkspaceCurveData* data = curve != nullptr ? curve->curveData() : nullptr;
    return data != nullptr ? data->getMessage() : DBG_MSG_NOT_A_MESSAGE;
}

KWTR_Signal QwtPlotExt::curveSignal(int index) const
{
    const QwtPlotCurveExt* curve = getCurveAtPos(index, 2);
    const WorkspaceCurveData* data = curve != nullptr ? curve->curveData() : nullptr;
    return data != nullptr ? data->getSignal() : KWTR_SIG_NONE;
}

void QwtPlotExt::setNextChannelSignal(KWTR_Message message, KWTR_Signal signal)
{
    // The pair applies to the next channel added. isCurveInList already reads the signal to build
    // its key, so it has to be set before the channel is offered, and addChannelsToPlot resets it
    // after the add.
    m_pendingMessage = message;
    m_pendingSignal = signal;
}

QMap<QString, QVariant> QwtPlotExt::getChannelInfo(const QString& id, KWTR_Signal signal) const
{
    QMap<QString, QVariant> info;
    for (const QwtPlotCurveExt* curve : curveList[m_activeIndex]) {
        const WorkspaceCurveData* data = curve->curveData();
        // The path alone does not identify a curve: several signals of one message channel share
        // it, so the signal must match as well. Without a match the map comes back empty.
        if (curve->getID() == id && data != nullptr && data->getSignal() == signal) {
            info = curve->properties();
            // Layouts hold the range in the channel's own unit; a fitted one
            // is held as shown.
            info.insert(QStringLiteral("yScaleMin"), data->ownYScale(curve->yScaleMin()));
            info.insert(QStringLiteral("yScaleMax"), data->ownYScale(curve->yScaleMax()));
        }
    }
    return info;
}

void QwtPlotExt::setChannelInfo(const QString& id, const QMap<QString, QVariant>& info)
{
    // Saved layouts are outside input: only values of the right kind, and
    // finite, reach the curves.
    QStringList refused;
    // Counterpart of getChannelInfo. Refused values are logged and dropped while the accepted rest
    // is still applied. Curves are matched by path alone, so all curves of the active slot that
    // share the path receive the same values.
    const QMap<QString, QVariant> accepted = PlotText::acceptedCurveProperties(info, &refused);
    for (const QString& text : qAsConst(refused))
        qWarning().noquote()
            << QStringLiteral("Plot %1: curve property refused: %2").arg(windowTitle(), text);
    const QString ends[] = {QStringLiteral("yScaleMin"), QStringLiteral("yScaleMax")};
    for (QwtPlotCurveExt* curve : qAsConst(curveList[m_activeIndex])) {
        if (curve->getID() != id)
            continue;
        // The range is saved in the channel's own unit; a fitted curve holds
        // it as shown.
        QMap<QString, QVariant> values = accepted;
        if (const WorkspaceCurveData* data = curve->curveData())
            for (const QString& end : ends)
                if (values.contains(end))
                    values.insert(end, data->storedYScaleOfOwn(values.value(end).toDouble()));
        curve->restore(values);
    }
}

QString QwtPlotExt::curveKey(const QString& path, KWTR_Signal signal)
{
    // A message channel can be plotted once per signal, so its key carries the signal after "::",
    // while a plain channel is identified by its path. Two signals of one message channel thus
    // give two different keys.
    if (KWTR_MessageManager::isAn_KWTR_Channel(path))
        return path + QStringLiteral("::") + KWTR_MessageManager::signalToString(signal);
    return path;
}

bool QwtPlotExt::isCurveInList(WorkspaceChannel* channel)
{
    if (channel == nullptr)
        return false;
    // The new channel is compared with the signal set by setNextChannelSignal, the plotted curves
    // with the signal their data holds. The answer therefore depends on the pending signal at the
    // time of the call.
    const QString key = curveKey(channel->getPath(), m_pendingSignal);
    for (const QwtPlotCurveExt* curve : qAsConst(curveList[m_activeIndex])) {
        const WorkspaceCurveData* data = curve->curveData();
        if (curveKey(curve->getID(), data != nullptr ? data->getSignal() : KWTR_SIG_NONE) == key)
            return true;
    }
    return false;
}

void QwtPlotExt::addChannelsToPlot(const QList<WorkspaceChannel*>& channels)
{
    for (WorkspaceChannel* channel : channels) {
        if (channel == nullptr)
            continue;
        // Only channels at depth 1 are plotted. Others are logged and skipped without stopping the
        // rest of the list.
        if (channel->getDepth() != 1) {
            qDebug() << "QwtPlotExt::addChannelsToPlot - Invalid channel depth";
            continue;
        }
        if (isCurveInList(channel))
            continue;
        addChannelToPlot(channel);
        if (m_compareMode)
            addCompareCurveToPlot(channel);
        // Reset only after the compare curve is added too, as both curves of a channel are to be
        // made for the same signal. Left set, the pair would carry over to the next channel in the
        // list.
        m_pendingMessage = DBG_MSG_NOT_A_MESSAGE;
        m_pendingSignal = KWTR_SIG_NONE;
    }
    if (channels.isEmpty())
        return;
    if (m_archiveOpen[0])
        m_picker->setEnabled(true);
    refreshCursor();
    updateXAxisRange();
    update();
    replot();
}

QwtPlotCurveExt* QwtPlotExt::addCurve(WorkspaceChannel* channel, WorkspaceCurveData* data)
{
    QString title = WorkspaceFilterModel::getChannelsDesc()[channel->getName()];
    if (m_activeIndex != 0)
        title += QStringLiteral(" [R]");
    QList<QwtPlotCurveExt*>& list = curveList[m_activeIndex];
    auto* curve = new QwtPlotCurveExt(title, channel, list.size(), this);
    QColor color = m_colors.first();
    // The new curve takes the colour after that of the last one in the list, wrapping round the
    // palette: with five colours, index 4 is followed by (4 + 1) % 5 = 0. A pen colour not found
    // in the palette restarts at the first.
    if (!list.isEmpty()) {
        const int last = m_colors.indexOf(list.last()->pen().color());
        color = last < 0 ? m_colors.first() : m_colors.at((last + 1) % m_colors.size());
    }
    list.append(curve);
    // A node going away takes its curves with it before it is freed: the
    // removal is direct, so the curve data never outlives the node unseen.
    const QPointer<QwtPlotCurveExt> guard(curve);
    connect(channel, &WorkspaceItem::toBeDestroyed, this, [this, guard]() {
        if (guard != nullptr)
            removeCurve(guard.data());
    });
    // Several curves can belong to one channel, yet updatePlottedChannels handles all of them in
    // one call. The unique connection keeps it from running once per curve; Qt can detect the
    // duplicate because receiver and slot are the same.
    connect(channel, SIGNAL(dataUpdated()), this, SLOT(updatePlottedChannels()), Qt::UniqueConnection);

    curve->setYAxis(QwtPlot::yLeft);
    curve->setPen(curvePen(color, Qt::SolidLine));
    // The curve takes ownership of the data. It has to be set before the shown y range is
    // remembered, since that range comes from it, and the pen has to be set before
    // applyStyleToCurve, which copies it into the symbol.
    curve->setData(data);
    curve->rememberShownYRange();
    applyStyleToCurve(curve);
    curve->attach(this);
    refreshLegends();
    updateXAxisRange();
    m_picker->redraw();
    return curve;
}

QwtPlotCurveExt* QwtPlotExt::addCompareCurve(WorkspaceChannel* channel, WorkspaceCurveData* data,
                                             int archiveIndex)
{
    if (!isSlot(archiveIndex)) {
        // The caller hands over ownership of the data with the call. No curve takes it over on
        // this path, so it is freed here.
        delete data;
        return nullptr;
    }
    qWarning() << "NAME" << channel->getName();
    const QString title =
        WorkspaceFilterModel::getChannelsDesc()[channel->getName()] + QStringLiteral(" [R]");
    QList<QwtPlotCurveExt*>& list = curveList[archiveIndex];
    auto* curve = new QwtPlotCurveExt(title, channel, list.size(), this);
    list.append(curve);
    curve->setYAxis(QwtPlot::yLeft);
    // Compare curves start out white and dash-dotted, which sets them apart from the solid,
    // coloured curves that addCurve makes.
    curve->setPen(curvePen(Qt::white, Qt::DashDotLine));
    curve->setData(data);
    curve->rememberShownYRange();
    applyStyleToCurve(curve);
    curve->attach(this);
    updateXAxisRange();
    return curve;
}

void QwtPlotExt::applyStyleToCurve(QwtPlotCurveExt* curve)
{
    auto* symbol = new QwtSymbol;
    if (m_curveStyle == QwtPlotCurve::NoCurve) {
        symbol->setStyle(QwtSymbol::Hexagon);
        symbol->setSize(3, 3);
    } else if (m_curveStyle == QwtPlotCurve::Dots) {
        curve->setPenWidth(static_cast<int>(QwtPlotCurveExt::MEDIUM_PEN_WIDTH));
        symbol->setStyle(QwtSymbol::NoSymbol);
    } else {
        symbol->setStyle(QwtSymbol::NoSymbol);
    }
    // The symbol copies the pen, so this has to follow the width change made for the Dots style.
    // setSymbol then passes the symbol to the curve, which deletes the one it had before; for that
    // reason each curve gets a symbol of its own.
    symbol->setPen(curve->pen());
    curve->setSymbol(symbol);
    curve->setStyle(m_curveStyle);
    m_picker->redraw();
}

void QwtPlotExt::refreshLegends()
{
    for (int slot : {0, 1}) {
        if (slot != m_activeIndex && !m_compareMode)
            continue;
        for (const QwtPlotCurveExt* curve : qAsConst(curveList[slot])) {
            // The slot decides the kind of label: curves of slot 0 write the normal text, those of
            // slot 1 the reference text. Outside compare mode only the active slot is written.
            if (slot == 0)
                curve->updateLegend(m_legend);
            else
                curve->updateLegendRef(m_legend);
        }
    }
}

// ---------------------------------------------------------------------------
// Data set, filter, archive status

void QwtPlotExt::selectSourceArchive(int archiveIndex)
{
    // 0 and 1 show one slot alone, 2 compares both. The curves are rebuilt before the x range is
    // computed, because the range and the start ticks are read from their data.
    if (archiveIndex < 0 || archiveIndex > 2)
        return;
    DrawCurve(archiveIndex);
    updateXAxisRange();
    setPlotTitle();
    updateTime(m_actualTime, true);
    // The zoom redraws the canvas only when the x range changes: the curves
    // of the data set left and their y labels would stay on the screen.
    replotYRanges();
}

void QwtPlotExt::UpdateLapTimeFromRef(int previous)
{
    // Times held while the reference was shown lie on its time line: back
    // onto the lap's, signed and clamped to the lap, so that updateTime maps
    // once again when the reference stays shown.
    if (previous != 1)
        return;
    // Keeps the offset from the lap start. With the lap at 1000 to 5000 and the reference starting
    // at 20000, time 20500 becomes 1500. Time 26000 gives 7000 and is cut to 5000; time 19800
    // gives 800 and is raised to 1000. The casts to double let the offset go negative.
    double t = double(m_filterBegin[0]) + (m_actualTime - double(m_filterBegin[1]));
    if (m_filterEnabled[0])
        t = qBound(double(m_filterBegin[0]), t, double(m_filterEnd[0]));
    m_actualTime = qMax(0.0, t);
}

void QwtPlotExt::DrawCurve(int n)
{
    const int previous = m_activeIndex;
    // Taken before any list is cleared, since clearing deletes the curves that hold these
    // settings.
    const PlotChannelList list = ExtractChListFromPlot(previous);
    auto restoreScale = [&](QwtPlotCurveExt* curve, int k) {
        if (curve == nullptr || k >= list.autoscale.size())
            return;
        // The ranges were extracted in the channel's own unit, so they go back through
        // setYScaleOwn. A position past the recorded list leaves the curve with its defaults.
        curve->setYAutoscale(list.autoscale.at(k));
        curve->setYScaleOwn(list.minY.at(k), list.maxY.at(k));
    };
    if (n == 0 || n == 1) {
        // Clears the slot that is being left. The saved display mode is restored only when compare
        // mode ends here, so a mode picked in single view survives a switch between the laps.
        clearCurveList(n == 0 ? 1 : 0);
        if (m_compareMode)
            setDisplayMode(m_savedDisplayMode);
        m_compareMode = false;
        m_activeIndex = n;
        UpdateLapTimeFromRef(previous);
        for (int k = 0; k < list.channels.size(); ++k) {
            // The pending pair is set for each channel, so that a message channel comes back with
            // the signal it showed, and is reset afterwards so that later additions do not inherit
            // it.
            m_pendingMessage = list.messageIds.at(k);
            m_pendingSignal = list.signalIds.at(k);
            if (list.channels.at(k) != nullptr)
                addChannelToPlot(list.channels.at(k));
            m_pendingMessage = DBG_MSG_NOT_A_MESSAGE;
            m_pendingSignal = KWTR_SIG_NONE;
        }
        for (QwtPlotCurveExt* curve : qAsConst(curveList[n])) {
            // Colours are assigned again by position. A curve may thus change colour if others
            // were removed before the switch: what was third and is now second gets the second
            // colour.
            curve->setPen(curvePen(curveColor(curve->getPosition()), Qt::SolidLine));
            restoreScale(curve, curve->getPosition());
        }
        refreshLegends();
    } else if (n == 2) {
        clearCurveList(0);
        clearCurveList(1);
        m_contextMenu->removeAction(m_graphModeMenu->menuAction());
        // The mode is saved only on entry. If compare is selected again while already on, the
        // current mode is the parallel one forced below, and saving it would lose the user's
        // choice.
        if (!m_compareMode)
            m_savedDisplayMode = m_displayMode;
        setDisplayMode(DisplayModeParallel);
        m_activeIndex = 0;
        UpdateLapTimeFromRef(previous);
        m_compareMode = true;
        for (int k = 0; k < list.channels.size(); ++k) {
            if (list.channels.at(k) == nullptr)
                continue;
            m_pendingMessage = list.messageIds.at(k);
            m_pendingSignal = list.signalIds.at(k);
            addChannelToPlot(list.channels.at(k));
            m_pendingMessage = DBG_MSG_NOT_A_MESSAGE;
            m_pendingSignal = KWTR_SIG_NONE;
            restoreScale(getCurveAtPos(k, 0), k);
            // Set again because the pair was reset after the first curve. The compare curve needs
            // the same message and signal, or the two curves at position k would show different
            // data.
            m_pendingMessage = list.messageIds.at(k);
            m_pendingSignal = list.signalIds.at(k);
            addCompareCurveToPlot(list.channels.at(k));
            m_pendingMessage = DBG_MSG_NOT_A_MESSAGE;
            m_pendingSignal = KWTR_SIG_NONE;
        }
        refreshLegends();
        updateTime(m_actualTime, true);
    }
}

void QwtPlotExt::clearCurveList(int archiveIndex)
{
    if (!isSlot(archiveIndex))
        return;
    QList<QwtPlotCurveExt*> list;
    // The list is emptied before the first curve goes, so that code reached from detach() or a
    // destructor finds no curve that is about to be freed.
    list.swap(curveList[archiveIndex]);
    for (QwtPlotCurveExt* curve : qAsConst(list)) {
        curve->detach();
        delete curve;
    }
}

void QwtPlotExt::reloadCurve(QwtPlotCurveExt* curve, int archiveIndex)
{
    WorkspaceCurveData* data = curve->curveData();
    if (data == nullptr)
        return;
    // The caller must pass 0 or 1, as the index is not checked here. With a filter the data is cut
    // to the slot's time range, without one the whole range is loaded.
    if (m_filterEnabled[archiveIndex])
        data->setFilterRange(m_filterBegin[archiveIndex], m_filterEnd[archiveIndex]);
    else
        data->loadFullTimeRange(true);
    curve->rememberFirstLoadedYRange();
}

void QwtPlotExt::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    // The layout manager's reset hands on tab positions as slots: any index
    // but 0 and 1 changes nothing.
    if (!isSlot(archiveIndex))
        return;
    WaitCursor wait;
    bool changed = false;
    // Equal ends mean no filter: (0, 0) switches it off, whereas (1000, 5000) switches it on.
    // Passing (1000, 5000) a second time counts as no change, and nothing is reloaded.
    if (timeBegin == timeEnd) {
        changed = m_filterEnabled[archiveIndex];
        m_filterEnabled[archiveIndex] = false;
        m_filterBegin[archiveIndex] = m_filterEnd[archiveIndex] = 0;
    } else if (!m_filterEnabled[archiveIndex] || timeBegin != m_filterBegin[archiveIndex] ||
               timeEnd != m_filterEnd[archiveIndex]) {
        m_filterEnabled[archiveIndex] = true;
        m_filterBegin[archiveIndex] = timeBegin;
        m_filterEnd[archiveIndex] = timeEnd;
        changed = true;
    }
    // The range of a slot that is not shown is still recorded above; only the reload and redraw
    // are left out.
    if (!changed || (archiveIndex != m_activeIndex && !m_compareMode))
        return;
    for (QwtPlotCurveExt* curve : qAsConst(curveList[archiveIndex])) {
        reloadCurve(curve, archiveIndex);
        if (m_activeIndex == 0)
            curve->updateLegend(m_legend);
        else
            curve->updateLegendRef(m_legend);
    }
    updateXAxisRange();
    update();
    replot();
}

void QwtPlotExt::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString&)
{
    if (!isSlot(archiveIndex))
        return;
    m_archiveOpen[archiveIndex] = isOpen;
    if (isOpen) {
        if (!curveList[m_activeIndex].isEmpty())
            m_picker->setEnabled(true);
    } else {
        // The slot's filter and start tick are cleared before the data set is chosen again, so
        // that the rebuild does not work with the range of the closed archive. Slot 0 is preferred
        // if open, then slot 1; with neither open it falls back to 0.
        m_filterEnabled[archiveIndex] = false;
        m_filterBegin[archiveIndex] = m_filterEnd[archiveIndex] = 0;
        m_startTick[archiveIndex] = 0.0;
        if (archiveIndex == m_activeIndex || m_compareMode)
            selectSourceArchive(m_archiveOpen[0] ? 0 : (m_archiveOpen[1] ? 1 : 0));
        m_picker->setEnabled(false);
    }
    setPlotTitle();
}

void QwtPlotExt::setPlotTitle()
{
    // The text stays empty unless both archives are open, since only then is there something to
    // tell apart. The empty title is still set, which removes an earlier one.
    QString text;
    if (m_archiveOpen[0] && m_archiveOpen[1]) {
        if (m_compareMode)
            text = tr("Current Lap VS Reference Lap");
        else if (m_activeIndex == 1)
            text = tr("Reference Lap");
        else
            text = tr("Current Lap");
    }
    QwtText title = smallText(text, QwtText::RichText);
    title.setColor(Qt::white);
    setTitle(title);
}

void QwtPlotExt::updatePlottedChannels()
{
    // sender() is the channel whose data changed, so this works only as a slot; a direct call
    // finds no channel and returns.
    const auto* channel = qobject_cast<WorkspaceChannel*>(sender());
    if (channel == nullptr)
        return;
    QList<int> indices;
    // All matching positions are collected, as curves for several signals share one path. They are
    // looked up in the active list and used for both slots, which works because compare mode keeps
    // the lists in the same order.
    for (int k = 0; k < curveList[m_activeIndex].size(); ++k)
        if (curveList[m_activeIndex].at(k)->getID() == channel->getPath())
            indices << k;
    for (int slot : {0, 1}) {
        for (int k : qAsConst(indices)) {
            if (k >= curveList[slot].size())
                continue;
            QwtPlotCurveExt* curve = curveList[slot].at(k);
            // Remembered before the reload, while the curve still shows its old range; unfitYAxis
            // returns to this range.
            curve->rememberShownYRange();
            reloadCurve(curve, slot);
        }
    }
    updateXAxisRange();
    update();
    replot();
    refreshCursor();
}

void QwtPlotExt::updateMeasureUnit()
{
    // The data of both slots is refreshed first, so that the x range, the cursor and the legend
    // texts that follow are worked out from the new unit.
    for (int slot : {0, 1})
        for (QwtPlotCurveExt* curve : qAsConst(curveList[slot]))
            if (WorkspaceCurveData* data = curve->curveData())
                data->UpdateRect();
    updateXAxisRange();
    refreshCursor();
    update();
    for (const QwtPlotCurveExt* curve : qAsConst(curveList[m_activeIndex]))
        curve->updateLegend(m_legend);
    replot();
}

void QwtPlotExt::updateXAxisRange()
{
    double span = 0.0;
    for (int slot : {0, 1}) {
        if (slot != m_activeIndex && !m_compareMode)
            continue;
        bool any = false;
        double lo = 0.0, hi = 0.0;
        for (const QwtPlotCurveExt* curve : qAsConst(curveList[slot])) {
            const WorkspaceCurveData* data = curve->curveData();
            double x0 = 0.0, x1 = 0.0;
            if (data == nullptr || !data->getXRange(&x0, &x1))
                continue;
            lo = any ? qMin(lo, x0) : x0;
            hi = any ? qMax(hi, x1) : x1;
            any = true;
        }
        // Each slot starts at its own lowest x, while the axis is as long as the longest slot.
        // With slot 0 at 1000 to 6000 and slot 1 at 20000 to 27000, the start ticks are 1000 and
        // 20000 and the span is max(5000, 7000) = 7000.
        m_startTick[slot] = any ? lo : 0.0;
        if (any)
            span = qMax(span, hi - lo);
    }
    setXAxisRange(span);
}

void QwtPlotExt::setXAxisRange(double range)
{
    if (m_zoomer == nullptr)
        return;
    // The axis runs from 0 to the span because the slots' start ticks are kept apart from it. The
    // y extent of 1000 is the same for any data, as each curve has a vertical scale of its own.
    // Without a zoomer nothing changes.
    const QRectF rect(0.0, 0.0, range, 1000.0);
    m_zoomer->setZoomBase(rect);
    m_zoomer->doZoom(rect, false);
    m_zoomer->setZoomBase(rect);
}

void QwtPlotExt::drawXAxisStartValues()
{
    QPainter painter(this);
    const QwtScaleDraw* draw = axisScaleDraw(QwtPlot::xBottom);
    const QwtScaleWidget* xAxis = axisWidget(QwtPlot::xBottom);
    const QwtScaleWidget* yAxis = axisWidget(QwtPlot::yLeft);
    // Moves below the axis line and its longest ticks, so that the start value lines up with the
    // tick labels.
    int top = xAxis->geometry().top();
    if (draw->hasComponent(QwtAbstractScaleDraw::Backbone))
        top += qMax(1, static_cast<int>(draw->penWidth()));
    if (draw->hasComponent(QwtAbstractScaleDraw::Ticks))
        top += static_cast<int>(draw->maxTickLength());
    for (int slot : {0, 1}) {
        if ((slot != m_activeIndex && !m_compareMode) || curveList[slot].isEmpty())
            continue;
        const QwtText text = draw->label(m_startTick[slot]);
        const QSizeF size = text.textSize(font());
        painter.setPen(m_compareMode ? m_colors.at(slot) : xAxis->palette().color(QPalette::WindowText));
        // In compare mode slot 1 is written one text height below slot 0: with 14 pixel text and
        // top at 300 the values start at 300 and 314. A single slot uses the first line whichever
        // slot it is.
        const int y = top + (m_compareMode ? static_cast<int>(size.height()) * slot : 0);
        // The text is right-aligned and ends one pixel before the right edge of the y axis. With
        // an axis 60 wide and text 20 wide it runs from 39 to 59.
        const QRectF rect(yAxis->width() - 1 - size.width(), y, size.width(), size.height());
        text.draw(&painter, rect);
    }
}

// ---------------------------------------------------------------------------
// y fit

void QwtPlotExt::fitYaxis(QwtPlotCurveExt* curve)
{
    auto* data = dynamic_cast<CurveData*>(curve->curveData());
    // Autofit goes on before the range is written, since a fitted curve holds its range as shown
    // and another one in the channel's own unit.
    if (data != nullptr)
        data->enableYaxisAutofit(true);
    const size_t n = curve->dataSize();
    if (n == 0)
        return;
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double y = curve->sample(i).y();
        // Points marked as holding no value are left out, or the marker would stretch the range.
        // If no other points exist, the method returns and the range stays as it was.
        if (WorkspaceCurveData::isNoSample(y))
            continue;
        lo = any ? qMin(lo, y) : y;
        hi = any ? qMax(hi, y) : y;
        any = true;
    }
    if (!any)
        return;
    // Leaves one percent of the span free on either side: samples from 100 to 300 give 98 to 302.
    // A constant signal of 50 has no span, so the maximum is raised to 51 to keep the range from
    // being empty.
    const double margin = (hi - lo) * 0.01;
    double min = lo - margin;
    double max = hi + margin;
    if (min == max)
        max = min + 1.0;
    curve->setYScaleMin(min);
    curve->setYScaleMax(max);
}

void QwtPlotExt::fitYaxis()
{
    for (int slot : {0, 1})
        for (QwtPlotCurveExt* curve : qAsConst(curveList[slot]))
            fitYaxis(curve);
    update();
    replot();
}

void QwtPlotExt::unfitYAxis()
{
    for (int slot : {0, 1}) {
        for (QwtPlotCurveExt* curve : qAsConst(curveList[slot])) {
            // Autofit has to go off first: the remembered range is in the channel's own unit,
            // which is how a curve holds its range only when it is not fitted.
            if (auto* data = dynamic_cast<CurveData*>(curve->curveData()))
                data->enableYaxisAutofit(false);
            curve->setYScaleMin(curve->getMinYvalue());
            curve->setYScaleMax(curve->getMaxYvalue());
        }
    }
    update();
    replot();
}

// ---------------------------------------------------------------------------
// Drops

void QwtPlotExt::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the explorer's own payload is taken; Qt's item-view data is never
    // read as addresses.
    if (ExplorerDrop::isExplorerDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QwtPlotExt::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt asks again on each move over the widget, so the same test as on entry is repeated here.
    if (ExplorerDrop::isExplorerDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QwtPlotExt::dropEvent(QDropEvent* event)
{
    if (!ExplorerDrop::isExplorerDrag(event)) {
        event->ignore();
        return;
    }
    QList<WorkspaceChannel*> channels;
    // Items of other kinds in the payload are skipped, and the cast confirms the type behind the
    // kind. The drop counts as accepted even if no channel remains; dropChannels then does
    // nothing.
    for (WorkspaceItem* item : ExplorerDrop::items(event))
        if (item != nullptr && item->getKind() == WorkspaceItem::ITEM_CHANNEL)
            if (auto* channel = qobject_cast<WorkspaceChannel*>(item))
                channels << channel;
    event->acceptProposedAction();
    dropChannels(channels);
}

void QwtPlotExt::dropChannels(QList<WorkspaceChannel*> channels)
{
    if (channels.isEmpty())
        return;
    // A message channel needs the user to choose its signals, which is offered only when it is
    // dropped alone. Cancelling the choice leaves the plot unchanged.
    if (channels.size() == 1) {
        WorkspaceChannel* channel = channels.first();
        const QString path = channel->getPath();
        if (KWTR_MessageManager::isAn_KWTR_Channel(path)) {
            QList<KWTR_Signal> signalList;
            if (!chooseMessageSignals(this, path, &signalList))
                return;
            addMessageSignalCurves(this, channel, signalList);
        } else {
            addChannelsToPlot({channel});
        }
    } else {
        // Runs from the back so that removeAt shifts only entries already examined. Forwards, the
        // entry after a removed one would move into its place and be passed over.
        for (int i = channels.size() - 1; i >= 0; --i) {
            if (KWTR_MessageManager::isAn_KWTR_Channel(channels.at(i)->getPath())) {
                qDebug().noquote() << "GraphicArea::dropEvent - removed the: " + channels.at(i)->getPath() +
                                          " channel";
                channels.removeAt(i);
            }
        }
        if (channels.isEmpty())
            return;
        addChannelsToPlot(channels);
    }
    if (m_compareMode)
        refreshLegends();
}

// ---------------------------------------------------------------------------
// Menus, styles, removal, renaming

void QwtPlotExt::createContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_graphModeMenu = new QMenu(tr("Graph Mode"), m_contextMenu);
    m_removeMenu = new QMenu(tr("Remove"), m_contextMenu);
    m_representationMenu = new QMenu(tr("Representation"), m_contextMenu);

    m_renameAction = new QAction(tr("GraphRename"), this);
    connect(m_renameAction, SIGNAL(triggered()), this, SLOT(renamePlot()));
    m_contextMenu->addAction(m_renameAction);
    m_propertiesAction = new QAction(tr("GraphProperties"), this);
    connect(m_propertiesAction, SIGNAL(triggered()), this, SLOT(showProperty()));
    m_contextMenu->addAction(m_propertiesAction);

    m_parallelAction = new QAction(tr("GraphParallel"), this);
    m_parallelAction->setCheckable(true);
    connect(m_parallelAction, SIGNAL(triggered()), this, SLOT(setCurveDisplayModeParallel()));
    m_overlayAction = new QAction(tr("GraphOverlay"), this);
    m_overlayAction->setCheckable(true);
    connect(m_overlayAction, SIGNAL(triggered()), this, SLOT(setCurveDisplayModeOverlay()));
    auto* modes = new QActionGroup(this);
    modes->setExclusive(true);
    modes->addAction(m_parallelAction);
    modes->addAction(m_overlayAction);
    m_graphModeMenu->addActions(modes->actions());

    auto* sources = new QActionGroup(this);
    auto* sourceMapper = new QSignalMapper(this);
    connect(sourceMapper, SIGNAL(mapped(int)), this, SLOT(selectSourceArchive(int)));
    for (int data : {0, 1, 2}) {
        auto* action = new QAction(data == 2 ? tr("Compare") : QString(), this);
        action->setData(data);
        action->setCheckable(true);
        action->setVisible(false);
        action->setChecked(data == m_activeIndex);
        // triggered() does not say which source was picked; the mapper turns it into the number 0,
        // 1 or 2 that selectSourceArchive expects.
        connect(action, SIGNAL(triggered()), sourceMapper, SLOT(map()));
        sourceMapper->setMapping(action, data);
        sources->addAction(action);
    }

    m_contextMenu->addMenu(m_graphModeMenu);
    m_contextMenu->addMenu(m_representationMenu);
    m_contextMenu->addMenu(m_removeMenu);
}

void QwtPlotExt::setupContextMenu(QPoint)
{
    // Both submenus are rebuilt each time the menu opens, as the curves may have changed since.
    // Deleting the old actions also drops their entries in the signal mappers, which would
    // otherwise keep pointing to curves already removed.
    qDeleteAll(m_removeMenu->actions());
    m_removeMenu->clear();
    qDeleteAll(m_representationMenu->actions());
    m_representationMenu->clear();
    (m_displayMode == DisplayModeParallel ? m_parallelAction : m_overlayAction)->setChecked(true);
    const QList<QwtPlotCurveExt*>& list = curveList[m_activeIndex];
    m_removeMenu->menuAction()->setEnabled(!list.isEmpty());
    m_representationMenu->menuAction()->setEnabled(!list.isEmpty());
    for (QwtPlotCurveExt* curve : list) {
        QString text = curve->title().text();
        const WorkspaceCurveData* data = curve->curveData();
        // The signal name is appended because several curves of one message channel can carry the
        // same title and could not be told apart in the menu.
        if (KWTR_MessageManager::isAn_KWTR_Channel(text) && data != nullptr)
            text += QStringLiteral("::") + KWTR_MessageManager::signalToString(data->getSignal());
        auto* remove = new QAction(text, m_removeMenu);
        remove->setData(text);
        connect(remove, SIGNAL(triggered()), m_removeMapper, SLOT(map()));
        m_removeMapper->setMapping(remove, curve);
        m_removeMenu->addAction(remove);
        QString suffix;
        if (data == nullptr)
            qDebug() << "QwtPlotExt::setupContextMenu - curveData is NULL";
        else
            suffix = data->isRaw() ? QStringLiteral(" [RAW]") : QStringLiteral(" [ENG]");
        auto* representation = new QAction(text + suffix, m_representationMenu);
        representation->setData(text);
        connect(representation, SIGNAL(triggered()), m_representationMapper, SLOT(map()));
        m_representationMapper->setMapping(representation, curve);
        m_representationMenu->addAction(representation);
    }
}

void QwtPlotExt::contextMenu(QPoint aPosition)
{
    setupContextMenu(aPosition);
    m_contextMenu->exec(mapToGlobal(aPosition));
}

void QwtPlotExt::mouseMoveEvent(QMouseEvent* event)
{
    // A move means the right button is used for a drag, so the release that ends it must not open
    // the menu. The release handler arms the flag again.
    m_menuOnRelease = false;
    QwtPlot::mouseMoveEvent(event);
}

void QwtPlotExt::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_menuOnRelease)
        contextMenu(event->pos());
    QwtPlot::mouseReleaseEvent(event);
    m_menuOnRelease = true;
}

void QwtPlotExt::setCurveDisplayModeOverlay()
{
    setDisplayMode(DisplayModeOverlay);
    update();
    updateLayout();
    m_picker->redraw();
    replot();
}

void QwtPlotExt::setCurveDisplayModeParallel()
{
    setDisplayMode(DisplayModeParallel);
    update();
    updateLayout();
    m_picker->redraw();
    replot();
}

void QwtPlotExt::setCurveStyle(QwtPlotCurve::CurveStyle style)
{
    // New curves get the current style in addCurve, so only existing ones are restyled here. The
    // method does not replot; the caller does, as setCurveStyleFromAction shows.
    if (style == m_curveStyle)
        return;
    m_curveStyle = style;
    for (int slot : {0, 1})
        for (QwtPlotCurveExt* curve : qAsConst(curveList[slot]))
            applyStyleToCurve(curve);
}

void QwtPlotExt::setCurveStyleFromAction()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr)
        return;
    const auto style = static_cast<QwtPlotCurve::CurveStyle>(action->data().toInt());
    if (style != m_curveStyle) {
        setCurveStyle(style);
        replot();
    }
}

void QwtPlotExt::highlightCurve(QwtPlotItem* item, bool on)
{
    // Plot items that are no curves of this kind, such as the grid, are passed over.
    auto* curve = dynamic_cast<QwtPlotCurveExt*>(item);
    if (curve == nullptr)
        return;
    if (on)
        curve->enableHighlight(m_curveStyle);
    else
        curve->disableHightlight(m_curveStyle);
    replot();
}

void QwtPlotExt::changeRepresentation(QObject* obj)
{
    auto* curve = qobject_cast<QwtPlotCurveExt*>(obj);
    // The curve has to be in the active list, so a request for one that does not belong to the
    // data set shown is dropped.
    if (curve == nullptr || !curveList[m_activeIndex].contains(curve))
        return;
    curve->setRaw(!curve->isRaw());
    curve->updateLegend(m_legend);
    update();
    replot();
}

void QwtPlotExt::removeCurveAt(int k)
{
    // Removes position k from both slots, which keeps the lists parallel in compare mode. A list
    // shorter than that, such as the empty one of the slot not shown, is passed over. k must not
    // be negative.
    for (int slot : {0, 1}) {
        QList<QwtPlotCurveExt*>& list = curveList[slot];
        if (k >= list.size())
            continue;
        QwtPlotCurveExt* curve = list.takeAt(k);
        curve->detach();
        delete curve;
        // Positions have to match the list index, because DrawCurve uses them to pick the colour
        // and the recorded range. Removing 1 of four curves turns positions 2 and 3 into 1 and 2.
        for (int i = k; i < list.size(); ++i)
            list.at(i)->setPosition(i);
    }
    for (const QwtPlotCurveExt* curve : qAsConst(curveList[m_activeIndex]))
        curve->updateLegend(m_legend);
    if (curveList[m_activeIndex].isEmpty())
        m_picker->setEnabled(false);
    update();
    replot();
    m_picker->redraw();
}

void QwtPlotExt::removeCurve(QObject* curve)
{
    // A curve of either list: the one of a destroyed channel may lie in the
    // reference list only.
    for (int slot : {m_activeIndex, 1 - m_activeIndex}) {
        // The pointer is only compared with the list entries and not followed, so a curve that
        // left both lists before the queued call arrives is simply not found.
        const int k = curveList[slot].indexOf(static_cast<QwtPlotCurveExt*>(curve));
        if (k >= 0) {
            removeCurveAt(k);
            return;
        }
    }
}

void QwtPlotExt::setCurvesCarId(int carId, int archiveIndex)
{
    // getCurveList returns a copy, empty for an index that is no slot, so such an index changes
    // nothing.
    for (QwtPlotCurveExt* curve : getCurveList(archiveIndex))
        if (WorkspaceCurveData* data = curve->curveData())
            data->setCarId(CarId_t(carId));
}

void QwtPlotExt::removeCurve(QString curveId)
{
    const QList<QwtPlotCurveExt*>& list = curveList[m_activeIndex];
    for (int k = 0; k < list.size(); ++k) {
        // Only the first curve with this path goes. The method returns at once, because
        // removeCurveAt has changed the list being walked.
        if (list.at(k)->getID() == curveId) {
            removeCurveAt(k);
            return;
        }
    }
}

void QwtPlotExt::enableGraphEditableMenu(bool enable)
{
    m_renameAction->setEnabled(enable);
    m_propertiesAction->setEnabled(enable);
}

void QwtPlotExt::renamePlot()
{
    renameGadget(this, tr("A plot with name %1 already exists, enter a different name"));
}

void QwtPlotExt::showProperty()
{
    PlotPropertyEditor editor(this, Qt::WindowFlags());
    const QList<QwtPlotCurveExt*>& list = curveList[m_activeIndex];
    for (const QwtPlotCurveExt* curve : list)
        editor.addCurveRow(curve->getChannel() != nullptr ? curve->getChannel()->getName() : QString(),
                           curve->isYAutoscale(), curve->minYValue(), curve->maxYValue());
    if (list.isEmpty())
        editor.addEmptyCurve();
    if (editor.exec() != QDialog::Accepted)
        return;
    bool changed = false;
    // The size is read again because exec() runs an event loop, in which a destroyed channel may
    // have taken its curves out of the list.
    for (int k = 0; k < curveList[m_activeIndex].size(); ++k) {
        double min = 0.0, max = 0.0;
        bool autoscale = true, autofit = false;
        if (!editor.getYScaleRange(k, &min, &max, &autoscale, &autofit))
            continue;
        const QwtPlotCurveExt* curve = curveList[m_activeIndex].at(k);
        // An unchanged row is skipped. While autoscale is on, the typed ends do not count as a
        // change, since a fixed range has no effect then.
        if (autoscale == curve->isYAutoscale() &&
            (autoscale || (min == curve->minYValue() && max == curve->maxYValue())) &&
            autofit == curve->isYAutofit())
            continue;
        for (int slot : {0, 1}) {
            if ((slot != m_activeIndex && !m_compareMode) || k >= curveList[slot].size())
                continue;
            QwtPlotCurveExt* target = curveList[slot].at(k);
            // The modes come before the range: a fitted curve holds its range as shown, another in
            // the channel's own unit, so the ends from the dialog can be stored correctly only
            // once the mode is settled. In compare mode the reference curve gets the same
            // settings.
            target->setYAutofit(autofit);
            target->setYAutoscale(autoscale);
            target->setYScaleShown(min, max);
        }
        changed = true;
    }
    if (changed)
        replotYRanges();
}

void QwtPlotExt::replotYRanges()
{
    // The layout is redone first, as new ranges can change the room the y labels need. The axis
    // widget is updated explicitly because the labels follow the curves' own ranges, while the
    // scale of the Qwt axis may not have changed.
    updateLayout();
    axisWidget(QwtPlot::yLeft)->update();
    replot();
}

void QwtPlotExt::zoomIn()
{
    if (m_zoomer != nullptr)
        m_zoomer->zoomOfPercentual(0.5);
}

void QwtPlotExt::zoomOut()
{
    if (m_zoomer != nullptr)
        m_zoomer->zoomOfPercentual(3.0);
}

void QwtPlotExt::zoomDefault()
{
    if (m_zoomer != nullptr)
        m_zoomer->zoomOfPercentual(0);
}

void QwtPlotExt::zoomToLastZoomedRect()
{
    if (m_zoomer == nullptr)
        return;
    // A plot zoomed back to its base was not zoomed in: the new data set
    // shows its own base, not the base of the laps shown then.
    m_zoomer->doZoom(Zoomer::lastZoomedWhole ? m_zoomer->zoomBase() : Zoomer::lastZoomedRect, false);
}

// ---------------------------------------------------------------------------
// Painting

void QwtPlotExt::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The cursor is drawn again and the zoomer rescaled on each repaint, so both follow the plot's
    // current state. Work added here runs that often too.
    m_picker->redraw();
    if (m_zoomer != nullptr)
        m_zoomer->rescale();
}

void QwtPlotExt::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the canvas and the legend for the new size first; the legend texts
    // are then written again for the curves of the active slot.
    QwtPlot::resizeEvent(event);
    for (const QwtPlotCurveExt* curve : qAsConst(curveList[m_activeIndex]))
        curve->updateLegend(m_legend);
}
