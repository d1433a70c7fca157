/*
 * Draws one channel's curve on a shared plot with scales of its own, so that curves of different
 * ranges can overlay each other or stack in lanes. The curve's flags, limits and samples live in
 * its WorkspaceCurveData, and most methods here forward to it or fall back when it is absent.
 * Drawing goes from draw, through drawFixedRange when fixed limits cut the data, to drawValid,
 * which splits at gaps, and drawRun, which thins dense runs. getXMap and getYMap supply the scales
 * for drawing, for picking with nextTo and for the plotted range, so these agree on where a sample
 * lies. The thinned points of the last dense run are kept in the curve and reused until their key
 * changes.
 */
#include "View/PlotWidget/QwtPlotCurveExt.h"

#include "Model/WorkspaceChannel.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/QwtPlotExt.h"
#include "View/PlotWidget/StepFill.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/PlotWidget/Zoomer.h"

#include <QDebug>
#include <QPen>

#include <qwt_curve_fitter.h>
#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <cmath>
#include <memory>

const float QwtPlotCurveExt::SMALL_PEN_WIDTH = 1.0f;
const float QwtPlotCurveExt::MEDIUM_PEN_WIDTH = 2.0f;
const float QwtPlotCurveExt::LARGE_PEN_WIDTH = 3.0f;

// The id is the channel's path, or empty for a null channel. The curve gets no QObject parent, and
// `plot` is only remembered here, not attached to.
QwtPlotCurveExt::QwtPlotCurveExt(const QString& title, WorkspaceChannel* channel, int position, QObject* plot)
    : QObject(nullptr), QwtPlotCurve(title), m_channel(channel),
      m_id(channel != nullptr ? channel->getPath() : QString()), m_position(position), m_plot(plot)
{
    m_propertyNames << QStringLiteral("yAutoscale") << QStringLiteral("yAutofit")
                    << QStringLiteral("yScaleMin") << QStringLiteral("yScaleMax") << QStringLiteral("raw");
    // Keeps the curve out of Qwt's own axis scaling; getYMap fits it to the canvas instead.
    setItemAttribute(QwtPlotItem::AutoScale, false);
    setRenderHint(QwtPlotItem::RenderAntialiased, false);
    setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
    // Sends the Lines style through Qwt's curve fitter, which drawRun has to work around for
    // partial and long runs.
    setCurveAttribute(QwtPlotCurve::Fitted, true);
}

WorkspaceCurveData* QwtPlotCurveExt::curveData() const
{
    // The const overload of data() returns a const pointer, so the cast selects the other one. The
    // result is null when no data is set or it is of another type, and callers must check for
    // that.
    return dynamic_cast<WorkspaceCurveData*>(const_cast<QwtPlotCurveExt*>(this)->data());
}

bool QwtPlotCurveExt::isYAutoscale() const
{
    const WorkspaceCurveData* d = curveData();
    return d != nullptr && d->isYAutoscale();
}

void QwtPlotCurveExt::setYAutoscale(bool on)
{
    if (WorkspaceCurveData* d = curveData())
        d->setYAutoscale(on);
}

bool QwtPlotCurveExt::isYAutofit() const
{
    const WorkspaceCurveData* d = curveData();
    return d != nullptr && d->isYAutofit();
}

void QwtPlotCurveExt::setYAutofit(bool on)
{
    if (WorkspaceCurveData* d = curveData())
        d->setYAutofit(on);
}

// A fixed range reads back as stored, in the channel's own unit and also
// while nothing is loaded: setting it again, as the data-set switches and a
// restored layout do, leaves the axis as it was.
double QwtPlotCurveExt::yScaleMin() const
{
    const WorkspaceCurveData* d = curveData();
    if (d != nullptr && !d->isYAutoscale())
        return d->storedYScaleMin();
    // While autoscaling, or without workspace data, the value is the one the curve currently
    // shows, not a stored limit.
    return minYValue();
}

void QwtPlotCurveExt::setYScaleMin(double value)
{
    if (WorkspaceCurveData* d = curveData())
        d->setYScaleMin(value);
}

double QwtPlotCurveExt::yScaleMax() const
{
    const WorkspaceCurveData* d = curveData();
    if (d != nullptr && !d->isYAutoscale())
        return d->storedYScaleMax();
    return maxYValue();
}

// Takes limits as the plot shows them and converts each with storedYScale first, whereas
// setYScaleMin and setYScaleMax store their argument as given.
void QwtPlotCurveExt::setYScaleShown(double min, double max)
{
    if (WorkspaceCurveData* d = curveData()) {
        d->setYScaleMax(d->storedYScale(max));
        d->setYScaleMin(d->storedYScale(min));
    }
}

// Like setYScaleShown, but for limits in the form that ownYValue returns and rememberShownYRange
// keeps.
void QwtPlotCurveExt::setYScaleOwn(double min, double max)
{
    if (WorkspaceCurveData* d = curveData()) {
        d->setYScaleMax(d->storedYScaleOfOwn(max));
        d->setYScaleMin(d->storedYScaleOfOwn(min));
    }
}

void QwtPlotCurveExt::rememberShownYRange()
{
    const WorkspaceCurveData* d = curveData();
    if (d != nullptr)
        setYaxisRange(d->ownYValue(minYValue()), d->ownYValue(maxYValue()));
    else
        setYaxisRange(minYValue(), maxYValue());
    // Records whether the range came from data that had one. While this is false,
    // rememberFirstLoadedYRange may still replace the range.
    m_rememberedWithData = d != nullptr && d->hasYRange();
}

// Can be called repeatedly: once a range with data behind it has been remembered, further calls
// leave it alone. A direct call of rememberShownYRange still overwrites it.
void QwtPlotCurveExt::rememberFirstLoadedYRange()
{
    // A curve built before its archive was open remembered an empty range.
    if (!m_rememberedWithData)
        rememberShownYRange();
}

void QwtPlotCurveExt::setYScaleMax(double value)
{
    if (WorkspaceCurveData* d = curveData())
        d->setYScaleMax(value);
}

bool QwtPlotCurveExt::isRaw() const
{
    const WorkspaceCurveData* d = curveData();
    return d != nullptr && d->isRaw();
}

void QwtPlotCurveExt::setRaw(bool raw)
{
    WorkspaceCurveData* d = curveData();
    // The data is told only about a real change, so setting the same mode again costs nothing.
    if (d != nullptr && d->isRaw() != raw)
        d->setDataRaw(raw);
}

double QwtPlotCurveExt::penWidth() const
{
    return pen().widthF();
}

void QwtPlotCurveExt::setPenWidth(double width)
{
    // Works on a copy of the pen, so colour and line style are kept.
    QPen p = pen();
    p.setWidthF(width);
    setPen(p);
}

// One width step above what disableHightlight sets: dots go from 2 to 3, other styles from 1 to 2.
void QwtPlotCurveExt::enableHighlight(QwtPlotCurve::CurveStyle style)
{
    setPenWidth(style == QwtPlotCurve::Dots ? LARGE_PEN_WIDTH : MEDIUM_PEN_WIDTH);
}

// Sets the normal width for the style, not the width the pen had before highlighting.
void QwtPlotCurveExt::disableHightlight(QwtPlotCurve::CurveStyle style)
{
    setPenWidth(style == QwtPlotCurve::Dots ? MEDIUM_PEN_WIDTH : SMALL_PEN_WIDTH);
}

QwtScaleMap QwtPlotCurveExt::getXMap() const
{
    const QwtPlot* p = plot();
    QwtScaleMap map = p != nullptr ? p->canvasMap(QwtPlot::xBottom) : QwtScaleMap();
    const auto* ext = qobject_cast<const QwtPlotExt*>(m_plot);
    const WorkspaceCurveData* d = curveData();
    if (ext != nullptr && d != nullptr) {
        const double t = ext->getStartingXAxisTick(d->getArchiveIndex());
        // Shifts the scale by the archive's starting tick and leaves the pixels alone. With an
        // axis of 0 to 10 and a tick of 100 the map covers 100 to 110, so the sample at 100 is
        // drawn at axis position 0.
        map.setScaleInterval(map.s1() + t, map.s2() + t);
    }
    return map;
}

// Finds the values lo and hi that this curve should have at the bottom and top of the unzoomed
// axis, then carries the currently visible part of the axis over to that range. Without a plot or
// zoomer the plain canvas map is returned.
QwtScaleMap QwtPlotCurveExt::getYMap() const
{
    const QwtPlot* p = plot();
    QwtScaleMap map = p != nullptr ? p->canvasMap(QwtPlot::yLeft) : QwtScaleMap();
    const auto* ext = qobject_cast<const QwtPlotExt*>(m_plot);
    if (ext == nullptr || ext->zoomer() == nullptr)
        return map;
    const QRectF base = ext->zoomer()->zoomBase();
    const double y0 = base.y();
    const double y1 = y0 + base.height();
    double lo = 1.0, hi = -1.0;
    if (ext->getDisplayMode() == QwtPlotExt::DisplayModeOverlay) {
        lo = minYValue();
        hi = maxYValue();
    } else if (ext->getDisplayMode() == QwtPlotExt::DisplayModeParallel) {
        double m = minYValue();
        double M = maxYValue();
        // In compare mode the curves at the same position in both lists share one lane, so the
        // lane spans both ranges and the two are drawn to the same scale.
        if (ext->isCompareMode()) {
            for (int list : {0, 1}) {
                if (const QwtPlotCurveExt* c = ext->getCurveAtPos(m_position, list)) {
                    m = qMin(m, c->minYValue());
                    M = qMax(M, c->maxYValue());
                }
            }
        }
        const double range = M - m;
        const int n = ext->getCurveCount();
        // Extends the range by one lane height for each other curve. With 3 curves and data from 0
        // to 10, position 0 gets -20 to 10 and fills the top third, while position 2 gets 0 to 30
        // and fills the bottom third.
        lo = m - (n - m_position - 1) * range;
        hi = M + m_position * range;
    } else {
        map.setScaleInterval(1.0, -1.0);
        return map;
    }
    // A zoom base without height would divide by zero in f.
    if (y1 == y0)
        return map;
    // Linear from the zoom base to lo and hi. With a base of 0 to 1 and a curve range of 0 to 10,
    // zooming to 0.5 to 1 shows 5 to 10.
    auto f = [&](double s) { return lo + (s - y0) * (hi - lo) / (y1 - y0); };
    map.setScaleInterval(f(map.s1()), f(map.s2()));
    return map;
}

// Draws the points with a temporary curve that borrows this one's style, pen and baseline. The
// temporary curve is not Fitted, so lines run straight from point to point and no point is
// dropped.
void QwtPlotCurveExt::drawSegment(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                                  const QRectF& canvasRect, const QVector<QPointF>& points) const
{
    QwtPlotCurve segment{QwtText()};
    segment.setSamples(points);
    segment.setStyle(style());
    segment.setPen(pen());
    segment.setBaseline(baseline());
    segment.setPaintAttribute(QwtPlotCurve::ClipPolygons, testPaintAttribute(QwtPlotCurve::ClipPolygons));
    segment.draw(painter, xMap, yMap, canvasRect);
}

bool QwtPlotCurveExt::ReductionKey::operator==(const ReductionKey& o) const
{
    // The same data pointer can hold new samples, which is why revision, size and the end samples
    // are compared too. The four map numbers catch horizontal zooming and resizing. The y map is
    // absent because the reduction depends on x columns only, so vertical zooming reuses it.
    return data == o.data && revision == o.revision && size == o.size && from == o.from && to == o.to &&
           first == o.first && last == o.last && s1 == o.s1 && s2 == o.s2 && p1 == o.p1 && p2 == o.p2;
}

// Thins samples to at most four per pixel column: the first, lowest, highest and last, in sample
// order. Values 3, 5, 9, 2, 1, 4 in one column come out as 3, 9, 1, 4, so peaks survive and the
// joins to the neighbouring columns stay exact.
QVector<QPointF> QwtPlotCurveExt::columnExtremes(const QwtSeriesData<QPointF>& data, int from, int to,
                                                 const QwtScaleMap& xMap)
{
    QVector<QPointF> out;
    if (from > to)
        return out;
    // Within one column every segment is vertical: any order of the extremes
    // between the first and the last covers the same pixels.
    auto flush = [&out](int firstAt, const QPointF& first, int lowAt, const QPointF& low, int highAt,
                        const QPointF& high, int lastAt, const QPointF& last) {
        out.append(first);
        // The extremes are emitted in the order they occur in the data, so the line never runs
        // backwards in x.
        const bool lowFirst = lowAt <= highAt;
        const int at[2] = {lowFirst ? lowAt : highAt, lowFirst ? highAt : lowAt};
        const QPointF p[2] = {lowFirst ? low : high, lowFirst ? high : low};
        int previous = firstAt;
        // An extreme that is also the column's first or last sample is skipped here, so no sample
        // is emitted twice.
        for (int k = 0; k < 2; ++k)
            if (at[k] != previous && at[k] != lastAt) {
                out.append(p[k]);
                previous = at[k];
            }
        // A column with a single sample yields a single point.
        if (lastAt != firstAt)
            out.append(last);
    };
    // Far outside the canvas all points share a column on each side: their
    // segments never cross it.
    auto columnOf = [&xMap](const QPointF& p) { return qRound(qBound(-1e9, xMap.transform(p.x()), 1e9)); };
    QPointF first = data.sample(size_t(from));
    QPointF low = first, high = first, last = first;
    int firstAt = from, lowAt = from, highAt = from, lastAt = from;
    int column = columnOf(first);
    for (int i = from + 1; i <= to; ++i) {
        const QPointF p = data.sample(size_t(i));
        const int c = columnOf(p);
        if (c != column) {
            // The column is complete once a sample falls into another one. The new sample then
            // starts as first, lowest and highest at once.
            flush(firstAt, first, lowAt, low, highAt, high, lastAt, last);
            column = c;
            first = low = high = p;
            firstAt = lowAt = highAt = i;
        } else if (p.y() < low.y()) {
            low = p;
            lowAt = i;
        } else if (p.y() > high.y()) {
            high = p;
            highAt = i;
        }
        last = p;
        lastAt = i;
    }
    // The last column has no successor to trigger its flush.
    flush(firstAt, first, lowAt, low, highAt, high, lastAt, last);
    return out;
}

// Draws samples `from` to `to`, both included and expected to have values, in one of three ways:
// reduced by columnExtremes when dense, by Qwt itself when its result is faithful, or as straight
// lines when the fitter would lose points. On a canvas 800 pixels wide, reduction starts above
// 3204 samples.
void QwtPlotCurveExt::drawRun(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                              const QRectF& canvasRect, int from, int to) const
{
    // Lines and steps through rounded points only; more samples than four
    // per column gain nothing on screen.
    const bool reducible = (style() == QwtPlotCurve::Lines || style() == QwtPlotCurve::Steps) &&
                           QwtPainter::roundingAlignment(painter) &&
                           double(to - from + 1) > 4.0 * (std::fabs(xMap.pDist()) + 1.0);
    if (!reducible) {
        if (!fitterDropsPoints(to - from + 1)) {
            if (style() != QwtPlotCurve::Lines || !testCurveAttribute(QwtPlotCurve::Fitted)) {
                drawSeries(painter, xMap, yMap, canvasRect, from, to);
                return;
            }
            // Qwt fits a line through the whole series whatever range it is
            // asked for: fit the run's own points, so that no stroke reaches
            // the samples around it.
            painter->save();
            // drawLines uses the painter's current pen, which drawSeries would otherwise have set.
            painter->setPen(pen());
            drawLines(painter, xMap, yMap, canvasRect, from, to);
            painter->restore();
            // drawLines draws no symbols, so they follow separately, on top of the line.
            if (symbol() != nullptr && symbol()->style() != QwtSymbol::NoSymbol) {
                painter->save();
                drawSymbols(painter, *symbol(), xMap, yMap, canvasRect, from, to);
                painter->restore();
            }
            return;
        }
        // Through its own points: the fitter would keep fewer, and lose the
        // peaks between them.
        QVector<QPointF> points;
        points.reserve(to - from + 1);
        for (int i = from; i <= to; ++i)
            points.append(sample(size_t(i)));
        drawSegment(painter, xMap, yMap, canvasRect, points);
        return;
    }
    ReductionKey key;
    key.data = data();
    // Data of another type leaves the revision at its default; size and end samples must then
    // reveal a change.
    if (const WorkspaceCurveData* d = curveData())
        key.revision = d->revision();
    key.size = dataSize();
    key.from = from;
    key.to = to;
    key.first = sample(size_t(from));
    key.last = sample(size_t(to));
    key.s1 = xMap.s1();
    key.s2 = xMap.s2();
    key.p1 = xMap.p1();
    key.p2 = xMap.p2();
    // Only one run is cached. A curve with several dense runs replaces the entry for each of them,
    // while a single run is reused across repaints.
    if (!(key == m_reductionKey)) {
        m_reduced = columnExtremes(*data(), from, to, xMap);
        m_reductionKey = key;
    }
    // fillSteps declines anything but plain steps that it can fill, and the same reduced points
    // then go through Qwt.
    if (!fillSteps(painter, xMap, yMap, m_reduced))
        drawSegment(painter, xMap, yMap, canvasRect, m_reduced);
}

bool QwtPlotCurveExt::fitterDropsPoints(int count) const
{
    if (style() != QwtPlotCurve::Lines || !testCurveAttribute(QwtPlotCurve::Fitted))
        return false;
    const auto* spline = dynamic_cast<const QwtSplineCurveFitter*>(curveFitter());
    // The fitter resamples to splineSize points, so only a longer run loses any: with a size of
    // 250, a run of 251 counts and one of 250 does not.
    return spline != nullptr && count > spline->splineSize();
}

// Returns false when the steps were not drawn here, and the caller must then draw them another
// way.
bool QwtPlotCurveExt::fillSteps(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                                const QVector<QPointF>& points) const
{
    if (style() != QwtPlotCurve::Steps || brush().style() != Qt::NoBrush ||
        !StepFill::applies(painter, pen()))
        return false;
    // The vertices Qwt's steps go through: rounded points, each reached
    // vertically, then horizontally (inverted, the default orientation) or
    // the other way round. Far outside the device every vertex is as good
    // as another.
    const bool inverted = (orientation() == Qt::Vertical) != testCurveAttribute(QwtPlotCurve::Inverted);
    static constexpr double kFar = 4.0e6;
    // The bound keeps the value within int range before rounding.
    auto pixel = [](double v) { return qRound(qBound(-kFar, v, kFar)); };
    QVector<QPoint> vertices;
    // Each point after the first adds a corner and itself, so n points need 2n - 1 vertices.
    vertices.reserve(2 * points.size());
    for (const QPointF& p : points) {
        const QPoint v(pixel(xMap.transform(p.x())), pixel(yMap.transform(p.y())));
        if (!vertices.isEmpty()) {
            const QPoint& previous = vertices.last();
            // Inverted, the pixels (0,10) and (5,20) are joined through (0,20), otherwise through
            // (5,10). The corner is built before append runs, and the reserved space keeps
            // `previous` from dangling.
            vertices.append(inverted ? QPoint(previous.x(), v.y()) : QPoint(v.x(), previous.y()));
        }
        vertices.append(v);
    }
    return StepFill::draw(painter, pen().color(), vertices);
}

void QwtPlotCurveExt::drawValid(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                                const QRectF& canvasRect, int from, int to) const
{
    const int n = static_cast<int>(dataSize());
    // draw passes -1 as the end of an empty series, which must not reach drawRun.
    if (n == 0)
        return;
    // drawFixedRange passes the sample count as the end of a run that is still open at the last
    // sample.
    if (to >= n)
        to = n - 1;
    const WorkspaceCurveData* d = curveData();
    // Data that cannot hold gaps is drawn as one run, without a scan of the samples.
    if (d == nullptr || !d->mayHoldNoSample()) {
        drawRun(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    // A point without a value is never drawn: draw the runs between them.
    int runStart = -1;
    // With a gap at index 2 of five samples, the runs are 0 to 1 and 3 to 4, and no line bridges
    // the gap.
    for (int i = from; i <= to; ++i) {
        const bool valid = !WorkspaceCurveData::isNoSample(sample(static_cast<size_t>(i)).y());
        if (valid && runStart < 0)
            runStart = i;
        if (!valid && runStart >= 0) {
            drawRun(painter, xMap, yMap, canvasRect, runStart, i - 1);
            runStart = -1;
        }
    }
    // A run that reaches the end meets no gap to close it.
    if (runStart >= 0)
        drawRun(painter, xMap, yMap, canvasRect, runStart, to);
}

// Ignores the maps Qwt passes in, as they know nothing of this curve's own scale and archive
// start.
void QwtPlotCurveExt::draw(QPainter* painter, const QwtScaleMap&, const QwtScaleMap&,
                           const QRectF& canvasRect) const
{
    // Both maps are taken before the autoscale switch is flipped below, while the curve still
    // reports its fixed limits.
    const QwtScaleMap xMap = getXMap();
    const QwtScaleMap yMap = getYMap();
    WorkspaceCurveData* d = curveData();
    const bool custom = m_plot != nullptr && m_plot->inherits("CustomPlot");
    if (custom || d == nullptr || d->isYAutoscale()) {
        drawValid(painter, xMap, yMap, canvasRect, 0, static_cast<int>(dataSize()) - 1);
        return;
    }
    // Autoscale is switched on just long enough to read the range of the data itself. It was off,
    // or the branch above would have returned, so switching it off again restores the state.
    d->setYAutoscale(true);
    const double dataMin = minYValue();
    const double dataMax = maxYValue();
    d->setYAutoscale(false);
    const double fixedMin = minYValue();
    const double fixedMax = maxYValue();
    // Limits that enclose the data cut nothing off: data from 2 to 8 within 0 to 10 is drawn
    // whole, within 0 to 5 it is not. An upside-down range fails this test and takes the path
    // below.
    if (fixedMin <= dataMin && fixedMax >= dataMax) {
        drawValid(painter, xMap, yMap, canvasRect, 0, static_cast<int>(dataSize()) - 1);
        return;
    }
    drawFixedRange(painter, xMap, yMap, canvasRect);
}

// Walks the samples once and groups those inside the range into runs. Entering a run draws the
// piece that leads in from the boundary; leaving it draws the piece that leads out and then the
// run itself. Dots have no connecting pieces, only runs.
void QwtPlotCurveExt::drawFixedRange(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                                     const QRectF& canvasRect) const
{
    const int n = static_cast<int>(dataSize());
    // A range entered upside down (minimum above maximum) holds what the
    // same range the right way up holds, and has the same top.
    const QRectF r = boundingRect();
    const double lowEdge = qMin(r.top(), r.bottom());
    const double highEdge = qMax(r.top(), r.bottom());
    const CurveStyle s = style();
    const bool segments = s != QwtPlotCurve::Dots && s != QwtPlotCurve::NoCurve;
    auto inside = [&](const QPointF& p) { return r.contains(p); };
    // The boundary where the line through a and b crosses the fixed range:
    // the edge (minimum or maximum) that lies between them.
    auto crossing = [&](const QPointF& in, const QPointF& out) {
        // With a range of 0 to 10, going from (0,5) inside to (1,15) outside picks the edge 10 and
        // crosses it at (0.5,10).
        const double edge = out.y() < lowEdge ? lowEdge : highEdge;
        // Equal heights would divide by zero below.
        if (out.y() == in.y())
            return QPointF(out.x(), edge);
        return QPointF(in.x() + (edge - in.y()) * (out.x() - in.x()) / (out.y() - in.y()), edge);
    };
    bool open = false;
    int first = 0;
    int lastEnd = 0;
    // Ends the open run: `e` is its last sample and `i` the one that left the range. With e equal
    // to n there is no sample to lead out to, and drawValid cuts the end back to the last one.
    auto close = [&](int e, int i) {
        if (e < n && segments) {
            const QPointF q = sample(static_cast<size_t>(e));
            const QPointF p = sample(static_cast<size_t>(i));
            if (WorkspaceCurveData::isNoSample(p.y())) {
                // a gap ends the run at its last sample: nothing to join to
            } else if (s == QwtPlotCurve::Lines) {
                drawSegment(painter, xMap, yMap, canvasRect, {q, crossing(q, p)});
            } else if (s == QwtPlotCurve::Steps) {
                // The step leaves vertically at q's own x, so the piece stops at the edge straight
                // above or below q.
                drawSegment(painter, xMap, yMap, canvasRect, {q, QPointF(q.x(), crossing(q, p).y())});
            } else {
                qDebug() << "Unhandled curve style";
            }
        }
        open = false;
        drawValid(painter, xMap, yMap, canvasRect, first, e);
        lastEnd = e;
    };
    for (int i = 0; i < n; ++i) {
        const QPointF p = sample(static_cast<size_t>(i));
        // A sample without a value counts as outside, so a gap ends the run as leaving the range
        // does.
        const bool in = !WorkspaceCurveData::isNoSample(p.y()) && inside(p);
        if (in && !open) {
            open = true;
            first = i;
            // The first sample of the curve has no predecessor to be joined from.
            if (i > 0 && segments) {
                const QPointF prev = sample(static_cast<size_t>(i - 1));
                if (s == QwtPlotCurve::Sticks) {
                    // A stick up to the range's top for every sample outside
                    // it since the last run; a sample without a value has none.
                    QVector<QPointF> sticks;
                    for (int k = lastEnd; k < i; ++k) {
                        const QPointF q = sample(static_cast<size_t>(k));
                        if (!WorkspaceCurveData::isNoSample(q.y()))
                            sticks.append(QPointF(q.x(), highEdge));
                    }
                    drawSegment(painter, xMap, yMap, canvasRect, sticks);
                } else if (WorkspaceCurveData::isNoSample(prev.y())) {
                    // nothing to join from
                } else if (s == QwtPlotCurve::Lines) {
                    drawSegment(painter, xMap, yMap, canvasRect, {crossing(p, prev), p});
                } else if (s == QwtPlotCurve::Steps) {
                    // The step towards p changes height at the previous sample's x, so its visible
                    // part starts on the edge there.
                    drawSegment(painter, xMap, yMap, canvasRect,
                                {QPointF(prev.x(), crossing(p, prev).y()), p});
                } else {
                    qDebug() << "Unhandled curve style";
                }
            }
        } else if (!in && open) {
            close(i - 1, i);
        }
    }
    // A run that lasts to the final sample is still undrawn at this point.
    if (open)
        close(n, n);
}

// Horizontal plus vertical distance, cheaper than the straight line: 3 across and 4 down count as
// 7, not 5.
double QwtPlotCurveExt::distance(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) + std::fabs(a.y() - b.y());
}

// Finds the sample nearest to a pixel position by checking them all; on a tie the earlier one
// wins. Returns -1 without workspace data, leaving `dist` untouched, and also when no sample has a
// value, where `dist` receives the starting 1e10.
int QwtPlotCurveExt::nextTo(const QPointF& pos, double* dist) const
{
    if (curveData() == nullptr)
        return -1;
    const QwtScaleMap xMap = getXMap();
    const QwtScaleMap yMap = getYMap();
    int best = -1;
    double dMin = 1e10;
    const int n = static_cast<int>(dataSize());
    for (int i = 0; i < n; ++i) {
        const QPointF s = sample(static_cast<size_t>(i));
        if (WorkspaceCurveData::isNoSample(s.y()))
            continue;
        // Samples are compared in pixels, since the x and y units of a curve have no common
        // measure.
        const double d = distance(pos, QPointF(xMap.transform(s.x()), yMap.transform(s.y())));
        if (d < dMin) {
            best = i;
            dMin = d;
        }
    }
    if (dist != nullptr)
        *dist = dMin;
    return best;
}

bool QwtPlotCurveExt::isInHorizontalBand(const QPointF& pos) const
{
    const QwtScaleMap yMap = getYMap();
    // Pixel rows count downwards, so the maximum gives the upper edge. Both edges belong to the
    // band.
    const double top = yMap.transform(maxYValue());
    const double bottom = yMap.transform(minYValue());
    return top <= pos.y() && pos.y() <= bottom;
}

// Gives the visible x range in the curve's own sample coordinates. On false neither output is
// written.
bool QwtPlotCurveExt::getPlottedRange(double* from, double* to) const
{
    if (from == nullptr || to == nullptr) {
        qDebug() << "QwtPlotCurveExt::getPlottedRange - NULL param";
        return false;
    }
    const auto* ext = qobject_cast<const QwtPlotExt*>(m_plot);
    if (ext == nullptr || ext->zoomer() == nullptr)
        return false;
    const QRectF rect = ext->zoomer()->zoomRect();
    // The zoom rectangle is in axis units. Going to pixels and back through the curve's map adds
    // the archive's starting tick: an axis range of 2 to 4 with a tick of 100 gives 102 to 104.
    const QwtScaleMap xMap = getXMap();
    *from = xMap.invTransform(ext->transform(QwtPlot::xBottom, rect.left()));
    *to = xMap.invTransform(ext->transform(QwtPlot::xBottom, rect.right()));
    return true;
}

void QwtPlotCurveExt::updateLegend(QwtLegend* legend) const
{
    formatLegend(legend, title().text(), false);
}

void QwtPlotCurveExt::updateLegendRef(QwtLegend* legend) const
{
    formatLegend(legend, title().text(), true);
}

// Fills and sizes this curve's label: prefix and title, then the signal if there is one, then the
// data's label text at the plot's legend point. It needs the curve to be attached, since the plot
// is taken from plot() and not from m_plot.
void QwtPlotCurveExt::formatLegend(QwtLegend* legend, QString title, bool isRef) const
{
    if (legend == nullptr)
        return;
    const auto* ext = qobject_cast<const QwtPlotExt*>(plot());
    if (ext == nullptr) {
        qDebug() << "Unable to get plot";
        return;
    }
    // The label of this curve, found by the curve itself: a title that is part
    // of another curve's title never rewrites that curve's label.
    auto* label = qobject_cast<QwtLegendLabel*>(
        legend->legendWidget(ext->itemToInfo(const_cast<QwtPlotCurveExt*>(this))));
    // The legend may hold no label for this curve, and then there is nothing to format.
    if (label == nullptr)
        return;
    Q_UNUSED(isRef)
    const WorkspaceCurveData* d = curveData();
    QString text = title + QLatin1Char('\n');
    if (d != nullptr && d->getSignal() != KWTR_SIG_NONE)
        text += KWTR_MessageManager::signalToString(d->getSignal()) + QLatin1Char('\n');
    if (d == nullptr) {
        qDebug() << "Unable to get curve data";
    } else {
        text = ext->legendPrefix() + text;
        text += d->getLegendLabel(ext->legendPoint(d));
    }
    // Names come from archives: shown as plain text, never as markup.
    QwtText qwtText(text, QwtText::PlainText);
    qwtText.setColor(Qt::white);
    QFont font = qwtText.font();
    font.setPointSize(8);
    qwtText.setFont(font);

    const QwtScaleWidget* axis = ext->axisWidget(QwtPlot::xBottom);
    // The labels share the height above the bottom axis equally, so that each row gets its part of
    // the plot.
    int h = ext->height() - (axis != nullptr ? axis->height() : 0);
    // A curve of the other list is formatted while the active list may be
    // empty: its row is then the whole height.
    h /= qMax(1, ext->getCurveCount());
    if (ext->halvesLegendRows()) {
        const LayoutManager* manager = owningLayoutManager(ext);
        if (manager != nullptr && manager->GetCurrDataSetType() == DATASET_CMP)
            h /= 2;
    }
    // The minimum applies after all divisions. A 440 pixel plot with a 40 pixel axis and 10 curves
    // gives rows of 40, raised to 42 for a KWTR channel, and the label is then 37 high.
    h = qMax(h, KWTR_MessageManager::isAn_KWTR_Channel(title) ? 42 : 30);
    label->setFixedWidth(140);
    label->setFixedHeight(h - 5);
    label->setMargin(0);
    label->setText(qwtText);
}
