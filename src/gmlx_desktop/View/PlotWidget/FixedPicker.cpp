/*
 * Keeps a one-point selection permanently open and moves that point to a value in plot
 * coordinates. The value is stored beside the pixel position, so that redraw can place the cursor
 * again after the axis maps change.
 */
#include "View/PlotWidget/FixedPicker.h"

#include <qwt_plot.h>

FixedPicker::FixedPicker(QwtPlotCanvas* canvas) : QwtPlotPicker(canvas)
{
    // With no state machine, mouse events cannot start, move or end the selection.
    setStateMachine(nullptr);
    open();
    setValue(0.0);
}

// A selection of one point left open: its rubber band, the cursor, is always
// drawn at that point.
void FixedPicker::open()
{
    if (isActive())
        return;
    begin();
    append(QPoint(0, 0));
}

void FixedPicker::reset()
{
    QwtPlotPicker::reset();
    open();
    redraw();
}

void FixedPicker::setValue(double x)
{
    const QwtScaleMap map = plot()->canvasMap(xAxis());
    move(QPoint(qRound(map.transform(x)), 0));
    m_value = QPointF(x, 0.0);
}

void FixedPicker::setValue(const QPointF& point)
{
    const QwtScaleMap xMap = plot()->canvasMap(xAxis());
    const QwtScaleMap yMap = plot()->canvasMap(yAxis());
    move(QPoint(static_cast<int>(xMap.transform(point.x())), static_cast<int>(yMap.transform(point.y()))));
    m_value = point;
    if (parentWidget() != nullptr)
        parentWidget()->update();
}

void FixedPicker::redraw()
{
    setValue(m_value);
}
