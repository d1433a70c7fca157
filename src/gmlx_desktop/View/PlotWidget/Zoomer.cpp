/*
 * Brings dragged rectangles, zoom factors and double clicks together in doZoom, which limits the
 * rectangle to the zoom base and passes it to QwtPlotZoomer. A factor zoom starts from the current
 * axis scales; when zooming in it centres on the stored last selected point, so that point has to
 * be set beforehand. With a nonzero zoomMode the height comes from the y axis and only x changes.
 * Remembered zooms end up in two statics shared by all instances.
 */
#include "View/PlotWidget/Zoomer.h"

#include "View/PlotWidget/QwtPlotExt.h"

#include <QMouseEvent>

#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

QRectF Zoomer::lastZoomedRect(0.0, 0.0, 0.0, 0.0);
bool Zoomer::lastZoomedWhole = false;

Zoomer::Zoomer(QwtPlotCanvas* canvas, int mode, bool free)
    : ScrollZoomer(canvas), zoomMode(mode), freeWidth(free)
{
    setRubberBandPen(QPen(Qt::red));
    // Qwt draws the selection with MouseSelect1 and returns to the bottom of the zoom stack with
    // MouseSelect2, by default the right button, so the second pattern has to make way for the
    // first.
    setMousePattern(QwtEventPattern::MouseSelect1, Qt::RightButton);
    setMousePattern(QwtEventPattern::MouseSelect2, Qt::MiddleButton);
}

void Zoomer::doZoom(const QRectF& rect, bool remember)
{
    const double w = rect.right() - rect.left();
    if (w < zoomRect().width())
        emit signalZoomIn();
    else if (w >= zoomBase().width())
        emit signalZoomDefault();
    if (rect == zoomRect())
        return;
    const QRectF base = zoomBase();
    const double x1 = qMax(rect.x(), base.left());
    const double x2 = qMin(rect.right(), base.right());
    double y1 = 0.0, y2 = 0.0;
    if (zoomMode != 0) {
        const QwtScaleDiv& div = plot()->axisScaleDiv(yAxis());
        y1 = div.lowerBound();
        y2 = div.upperBound();
    } else {
        y1 = qMax(rect.top(), base.top());
        y2 = qMin(rect.bottom(), base.bottom());
    }
    // A free width skips the minimum unless the clipped rectangle is 0..0. With spaceBased,
    // 100..120 is only 20 wide, less than 30, and is dropped with the statics unchanged.
    if (!freeWidth || (x1 == 0.0 && x2 == 0.0)) {
        const double minimum = spaceBased ? 30.0 : 1000.0;
        if (x2 - x1 < minimum)
            return;
    }
    const QRectF zoomed(x1, y1, x2 - x1, y2 - y1);
    // Qualified because the virtual zoom() leads back into doZoom and would recurse without end.
    QwtPlotZoomer::zoom(zoomed);
    if (remember) {
        lastZoomedRect = zoomed;
        lastZoomedWhole = x1 <= base.left() && x2 >= base.right();
    }
}

void Zoomer::zoom(const QRectF& rect)
{
    doZoom(rect, true);
}

// Factors above 1 widen around the middle of the axis: 400..600 with factor 2 gives 300..700.
void Zoomer::zoomOfPercentual(double p)
{
    if (p == 0.0) {
        doZoom(zoomBase(), true);
        return;
    }
    const QwtScaleDiv& xDiv = plot()->axisScaleDiv(xAxis());
    const QwtScaleDiv& yDiv = plot()->axisScaleDiv(yAxis());
    const double xRange = xDiv.upperBound() - xDiv.lowerBound();
    const double yRange = yDiv.upperBound() - yDiv.lowerBound();
    const double w = xRange * p;
    double h = yRange * p;
    double x = xDiv.lowerBound() + xRange / 2 - w / 2;
    double y = yDiv.lowerBound() + yRange / 2 - h / 2;
    if (zoomMode == 1) {
        y = yDiv.lowerBound();
        h = yRange;
    }
    // On an axis of 0..1000, factor 0.5 and a point at 800 give x = 550; 550 + 500 passes the
    // right edge, so x moves back to 500 and the width is kept.
    if (p < 1.0) {
        const double right = zoomRect().right();
        double c = m_lastSelectedPoint.x();
        if (c < 0.0)
            c = 0.0;
        else if (c > right)
            c = right;
        x = c - w / 2;
        if (x < 0.0)
            x = 0.0;
        else if (x + w > right)
            x = right - w;
    }
    doZoom(QRectF(x, y, w, h), true);
}

void Zoomer::rescale()
{
    QwtScaleWidget* widget = plot() != nullptr ? plot()->axisWidget(yAxis()) : nullptr;
    if (widget != nullptr) {
        QwtScaleDraw* draw = widget->scaleDraw();
        if (zoomRectIndex() == 0) {
            draw->setMinimumExtent(0);
        } else {
            // Room for ticks and a label as wide as that of 1000, set before the base class
            // recomputes the layout.
            int e = static_cast<int>(draw->spacing() + draw->maxTickLength() + 1);
            e += static_cast<int>(draw->labelSize(widget->font(), 1000.0).width());
            draw->setMinimumExtent(e);
        }
    }
    ScrollZoomer::rescale();
}

void Zoomer::updateScrollBars()
{
    ScrollZoomer::updateScrollBars();
}

// In a parent 400 high, points at x 100 and 180 become (100, 0) and (179, 399). Any count other
// than two gives an empty polygon.
QPolygon Zoomer::adjustedPoints(const QPolygon& points) const
{
    if (zoomMode == 0)
        return points;
    QPolygon adjusted;
    if (points.size() == 2) {
        const int height = parentWidget() != nullptr ? parentWidget()->height() : 0;
        const QRect rect(points[0].x(), 0, points[1].x() - points[0].x(), height);
        adjusted << rect.topLeft() << rect.bottomRight();
    }
    return adjusted;
}

void Zoomer::widgetMouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        zoom(zoomBase());
    QwtPicker::widgetMouseDoubleClickEvent(event);
}

QwtText Zoomer::trackerTextF(const QPointF& pos) const
{
    QwtText text;
    const auto* ext = qobject_cast<const QwtPlotExt*>(plot());
    if (ext == nullptr)
        return text;
    const QPointF pixel(ext->transform(QwtPlot::xBottom, pos.x()), ext->transform(QwtPlot::yLeft, pos.y()));
    // The loop runs on after a match, so the last matching curve sets the text.
    for (int i = 0; i < ext->getCurveCount(); ++i) {
        const QwtPlotCurveExt* curve = ext->getCurveAtPos(i, 2);
        if (curve == nullptr || !curve->isInHorizontalBand(pixel))
            continue;
        const double yv = curve->getYMap().invTransform(pixel.y());
        const double xv = curve->getXMap().invTransform(pixel.x());
        text = QwtText(ext->axisScaleDraw(QwtPlot::xBottom)->label(xv).text() + QLatin1Char(',') +
                           ext->axisScaleDraw(QwtPlot::yLeft)->label(yv).text(),
                       QwtText::PlainText);
    }
    // Set after the loop because each match replaces the whole QwtText, colour included.
    text.setColor(Qt::white);
    return text;
}
