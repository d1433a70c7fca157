/*
 * Lays out and paints the axis labels of a plot and drops labels that would overlap. A plain axis
 * labels the major ticks of its scale division with numbers or durations, while the y axis ignores
 * that division and works out ticks curve by curve from the value ranges of the active slot's
 * curves. For the y axis, extent() reserves the width that draw() then shares out: one common
 * column when the curves are stacked in strips, one column per curve when they are overlaid.
 * Measuring and painting both depend on the label alignment and rotation held in the scale draw,
 * so the const draw methods set these before either step.
 */
#include "View/PlotWidget/ScaleDraws.h"

#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/PlotWidget/QwtPlotExt.h"
#include "View/PlotWidget/Zoomer.h"

#include <QPainter>
#include <QPalette>

#include <qwt_interval.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>

#include <cmath>

// The font set on the text takes precedence over the painter's or the one passed for measuring, so
// labels are sized and drawn at 8 points whatever font the caller has.
QwtText smallText(const QString& text, QwtText::TextFormat format)
{
    QwtText t(text, format);
    QFont font = t.font();
    font.setPointSize(8);
    t.setFont(font);
    return t;
}

namespace {

// Widens a label rectangle on both sides by a quarter of the point size.
QRectF widened(const QRectF& rect, const QFont& font)
{
    // Integer division: 8 to 11 points give 2 pixels a side, and a font sized in pixels, whose
    // point size is -1, gives 0.
    const int margin = font.pointSize() / 4;
    return rect.adjusted(-margin, 0, margin, 0);
}

} // namespace

QwtScaleDrawExt::QwtScaleDrawExt(int precision) : m_precision(precision)
{
    enableComponent(QwtAbstractScaleDraw::Backbone, false);
}

QwtText QwtScaleDrawExt::label(double value) const
{
    return smallText(createLabel(value, m_precision, 'f'));
}

void QwtScaleDrawExt::draw(QPainter* painter, const QPalette& palette) const
{
    if (!hasComponent(QwtAbstractScaleDraw::Labels))
        return;
    painter->save();
    painter->setPen(palette.color(QPalette::Text));
    QList<double> ticks = scaleDiv().ticks(QwtScaleDiv::MajorTick);
    for (int i = ticks.size() - 1; i >= 0; --i)
        if (!scaleDiv().contains(ticks.at(i)))
            ticks.removeAt(i);
    // Alignment is a setting of the scale draw and not an argument, so it has to be set through a
    // const_cast before a label is measured and again before it is drawn.
    auto* self = const_cast<QwtScaleDrawExt*>(this);
    auto align = [self](int index) {
        self->setLabelAlignment(index == 0 ? Qt::AlignRight | Qt::AlignBottom
                                           : Qt::AlignCenter | Qt::AlignBottom);
    };
    QList<QRectF> rects;
    for (int i = 0; i < ticks.size(); ++i) {
        align(i);
        rects.append(widened(QwtScaleDraw::boundingLabelRect(painter->font(), ticks.at(i)), painter->font()));
    }
    // Compares each label with the last one kept. With spans 0-40, 35-75 and 70-110 the second
    // goes and the third, now next to the first, stays. The first is never removed, so its special
    // alignment still fits index 0 when drawing.
    for (int k = 1; k < rects.size();) {
        if (rects.at(k).intersects(rects.at(k - 1))) {
            rects.removeAt(k);
            ticks.removeAt(k);
        } else {
            ++k;
        }
    }
    for (int i = 0; i < ticks.size(); ++i) {
        align(i);
        QwtScaleDraw::drawLabel(painter, ticks.at(i));
    }
    painter->restore();
}

TimeScaleDraw::TimeScaleDraw(const QTime& base) : QwtScaleDrawExt(6), m_baseTime(base)
{
}

// Value and base are both in milliseconds: 2000 on a base of 00:00:01.500 is shown as the duration
// of 3500 ms.
QwtText TimeScaleDraw::label(double value) const
{
    // The axis counts from the lap's start: a duration, never a clock time.
    return smallText(PlotText::durationText(value + m_baseTime.msecsSinceStartOfDay()));
}

YScaleDraw::YScaleDraw(QwtPlotExt* plot, bool wholeNumbers) : m_plot(plot), m_wholeNumbers(wholeNumbers)
{
}

int YScaleDraw::decimals() const
{
    return m_wholeNumbers ? 0 : 2;
}

QwtText YScaleDraw::label(double value) const
{
    return smallText(createLabel(value, decimals(), 'f'));
}

// Measures both ends of each active curve's range. Overlaid labels are turned by 90 degrees, so
// there it is the text height that takes up horizontal room. Without curves the result is 0.
int YScaleDraw::maxLabelWidth(const QFont& font) const
{
    int width = 0;
    for (int i = 0; i < m_plot->getCurveCount(); ++i) {
        const QwtPlotCurveExt* curve = m_plot->getCurveAtPos(i, 2);
        if (curve == nullptr)
            continue;
        for (double v : {curve->maxYValue(), curve->minYValue()}) {
            const QSizeF size = tickLabel(font, v).textSize(font);
            width = qMax(width, static_cast<int>(m_plot->isPlotParallel() ? size.width() : size.height()));
        }
    }
    return width;
}

double YScaleDraw::extent(const QFont& font) const
{
    double e = 0.0;
    if (hasComponent(QwtAbstractScaleDraw::Labels)) {
        e += maxLabelWidth(font);
        if (e > 0.0)
            e += spacing();
    }
    if (hasComponent(QwtAbstractScaleDraw::Ticks))
        e += maxTickLength();
    if (hasComponent(QwtAbstractScaleDraw::Backbone))
        e += qMax(1.0, double(penWidth()));
    // Overlaid curves get a column each: a label height of 12, spacing of 4 and ticks of 8 make
    // 24, or 72 for three curves. Without curves this becomes 0 and the minimums below decide.
    if (!m_plot->isPlotParallel())
        e *= m_plot->getCurveCount();
    e = qMax(e, double(minimumExtent()));
    e = qMax(e, double(m_plot->maxLabelWidth() + spacing()));
    return e;
}

QwtText YScaleDraw::labelText(const QFont& font, double value) const
{
    // A copy, so the layout change below does not reach the label cached by Qwt.
    QwtText text = tickLabel(font, value);
    // Stacked strips measure and place a label by the whole line it is drawn
    // in, so that the end labels of neighbouring strips keep off each other at
    // their common edge: Qwt's minimum layout leaves out the descent and the
    // room above the digits.
    if (m_plot->isPlotParallel())
        text.setLayoutAttribute(QwtText::MinimumLayout, false);
    return text;
}

QRectF YScaleDraw::boundingLabelRect(const QFont& font, double pos, double value) const
{
    const QwtText text = labelText(font, value);
    if (text.isEmpty())
        return QRectF();
    const QPointF anchor = labelPosition(pos);
    const QSizeF size = text.textSize(font);
    const QTransform transform = labelTransformation(anchor, size);
    return transform.mapRect(QRectF(QPointF(0, 0), size));
}

void YScaleDraw::drawLabel(QPainter* painter, double pos, double value, double offset) const
{
    const QwtText text = labelText(painter->font(), value);
    if (text.isEmpty())
        return;
    QPointF anchor = labelPosition(pos);
    // Moves the label left into its curve's column. boundingLabelRect() leaves this shift out,
    // which is harmless to the overlap test because it compares labels of one curve only.
    anchor.setX(anchor.x() - offset + spacing());
    const QSizeF size = text.textSize(painter->font());
    const QTransform transform = labelTransformation(anchor, size);
    painter->save();
    painter->setWorldTransform(transform, true);
    text.draw(painter, QRect(QPoint(0, 0), size.toSize()));
    painter->restore();
}

void YScaleDraw::drawBackbone(QPainter*, double, double, double) const
{
}

void YScaleDraw::draw(QPainter* painter, const QPalette&) const
{
    auto* self = const_cast<YScaleDraw*>(this);
    const bool parallel = m_plot->isPlotParallel();
    const int count = m_plot->getCurveCount();
    const Qt::Alignment savedAlignment = labelAlignment();
    const double savedRotation = labelRotation();
    const Zoomer* zoomer = m_plot->zoomer();
    if (zoomer == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        // Divides the reserved width evenly: with an extent of 72 and three curves the columns
        // start at 0, 24 and 48.
        const double offset = parallel ? 0.0 : i * extent(painter->font()) / count;
        const QwtPlotCurveExt* c = m_plot->getCurveAtPos(i, 2);
        if (c == nullptr)
            continue;
        double M = c->maxYValue();
        double m = c->minYValue();
        // One set of labels serves the curves of both slots at this position, so it must span
        // their joint range.
        if (m_plot->isCompareMode()) {
            for (int list : {0, 1}) {
                if (const QwtPlotCurveExt* other = m_plot->getCurveAtPos(c->getPosition(), list)) {
                    M = qMax(M, other->maxYValue());
                    m = qMin(m, other->minYValue());
                }
            }
        }
        const QwtScaleMap yMap = c->getYMap();
        // Turns a curve value into a left axis coordinate by way of the canvas pixel, since the
        // curve has its own y map while the zoom rectangle is in axis coordinates.
        auto pos = [&](double v) {
            return m_plot->invTransform(QwtPlot::yLeft, static_cast<int>(yMap.transform(v)));
        };
        const QRectF zoomRect = zoomer->zoomRect();
        const QwtInterval curveInterval = QwtInterval(pos(m), pos(M)).normalized();
        const QwtInterval visible = QwtInterval(zoomRect.y(), zoomRect.y() + zoomRect.height()).normalized();
        const QwtInterval shown = curveInterval.intersect(visible);
        if (!shown.isValid())
            continue;
        // The way back, from axis coordinate through pixel to curve value. If a curve of 0 to 100
        // fills an axis of 0 to 1 and the zoom shows 0.25 to 0.5, lo is 25 and hi 50.
        double lo = yMap.invTransform(m_plot->transform(QwtPlot::yLeft, shown.minValue()));
        double hi = yMap.invTransform(m_plot->transform(QwtPlot::yLeft, shown.maxValue()));
        if (lo > hi)
            qSwap(lo, hi);
        // With whole numbers a span of 2 would get steps of 0.5, which the lower limit raises to
        // 1.
        QwtLinearScaleEngine engine(10);
        engine.setAttribute(QwtScaleEngine::Floating, true);
        // No step finer than the labels' last decimal, so that no two ticks
        // read alike.
        const double step =
            qMax(std::pow(10.0, -decimals()), QwtScaleArithmetic::divideInterval(hi - lo, 5, 10));
        QwtScaleDiv div = engine.divideScale(lo, hi, 5, 5, step);
        QList<double> ticks = div.ticks(QwtScaleDiv::MajorTick);
        // Adds the exact ends of the range to the round ticks: 3.2 to 47 in steps of 10 gives 3.2,
        // 10, 20, 30, 40, 47. Prepending and appending keeps the list ascending, which the placing
        // and overlap steps rely on. When lo equals hi the division is empty and no ends are
        // added.
        if (!ticks.isEmpty() || lo < hi) {
            if (!ticks.contains(m))
                ticks.prepend(m);
            if (!ticks.contains(M))
                ticks.append(M);
        }
        // Keeps the end labels inside the curve's range: the lowest extends upwards from its
        // position, the highest downwards, and those between are centred. Overlaid, the same is
        // done along the turned text, where right means up.
        auto place = [&](int j, int n) {
            Qt::Alignment a;
            if (parallel) {
                self->setLabelRotation(0.0);
                a = j == 0 ? (Qt::AlignLeft | Qt::AlignTop)
                           : (j == n - 1 ? (Qt::AlignLeft | Qt::AlignBottom)
                                         : (Qt::AlignLeft | Qt::AlignVCenter));
            } else {
                self->setLabelRotation(-90.0);
                a = j == 0 ? (Qt::AlignRight | Qt::AlignTop)
                           : (j == n - 1 ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignCenter | Qt::AlignTop));
            }
            self->setLabelAlignment(a);
        };
        QList<QRectF> rects;
        for (int j = 0; j < ticks.size(); ++j) {
            place(j, ticks.size());
            rects.append(
                widened(boundingLabelRect(painter->font(), pos(ticks.at(j)), ticks.at(j)), painter->font()));
            self->setLabelAlignment(savedAlignment);
            self->setLabelRotation(savedRotation);
        }
        for (int k = 1; k < rects.size();) {
            if (rects.at(k).intersects(rects.at(k - 1))) {
                // The highest label wins over its neighbour, so if 40 and 47 collide, 40 goes.
                // With only two labels left the lower one stays. Elsewhere the later label is
                // dropped.
                const int gone = (k == rects.size() - 1 && k > 1) ? k - 1 : k;
                rects.removeAt(gone);
                ticks.removeAt(gone);
            } else {
                ++k;
            }
        }
        if (hasComponent(QwtAbstractScaleDraw::Labels)) {
            painter->save();
            // In compare mode the labels stand for two curves, so the colour follows the position
            // instead of one curve's pen.
            painter->setPen(m_plot->isCompareMode() ? getColor(c->getPosition()) : c->pen().color());
            for (int j = 0; j < ticks.size(); ++j) {
                place(j, ticks.size());
                drawLabel(painter, pos(ticks.at(j)), ticks.at(j), offset);
            }
            self->setLabelAlignment(savedAlignment);
            self->setLabelRotation(savedRotation);
            painter->restore();
        }
    }
}
