/*
 * Paints the plot canvas from a pixmap that is redrawn only when needed. replot marks the picture
 * stale and asks for a paint; paintEvent then lets drawContent rebuild it, or copies it unchanged
 * when it is still valid and the size is the same. Canvases that paintsItself turns down go to
 * QwtPlotCanvas.
 */
#include "View/PlotWidget/PlotCanvas.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <qwt_painter.h>
#include <qwt_plot.h>

namespace {

void drawStyledBackground(QWidget* widget, QPainter* painter)
{
    QStyleOption option;
    option.initFrom(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, painter, widget);
}

// The widget whose background shows beneath a styled canvas: the nearest
// ancestor that fills its background with something visible, or the window.
QWidget* backgroundWidget(QWidget* widget)
{
    if (widget->parentWidget() == nullptr)
        return widget;
    if (widget->autoFillBackground() && widget->palette().brush(widget->backgroundRole()).color().alpha() > 0)
        return widget;
    if (widget->testAttribute(Qt::WA_StyledBackground)) {
        QImage centre(1, 1, QImage::Format_ARGB32);
        centre.fill(Qt::transparent);
        QPainter painter(&centre);
        // Moves the widget's centre onto the one pixel of the image, so the test sees whether the
        // style paints anything there. For a 200 by 100 widget the shift is (-99, -49).
        painter.translate(-widget->rect().center());
        drawStyledBackground(widget, &painter);
        painter.end();
        if (qAlpha(centre.pixel(0, 0)) != 0)
            return widget;
    }
    return backgroundWidget(widget->parentWidget());
}

} // namespace

PlotCanvas::PlotCanvas(QwtPlot* plot) : QwtPlotCanvas(plot)
{
}

void PlotCanvas::replot()
{
    m_bufferValid = false;
    invalidateBackingStore();
    if (testPaintAttribute(QwtPlotCanvas::ImmediatePaint))
        repaint(contentsRect());
    else
        update(contentsRect());
}

bool PlotCanvas::paintsItself() const
{
    return testPaintAttribute(QwtPlotCanvas::BackingStore) && borderRadius() <= 0.0 &&
           borderPath(rect()).isEmpty();
}

void PlotCanvas::drawContent()
{
    // The size is compared in widget pixels because a pixmap for a high-density screen can have
    // more pixels than the widget.
    if (m_buffer.isNull() || m_bufferSize != size()) {
        m_buffer = QwtPainter::backingStore(this, size());
        m_bufferSize = size();
    }

    const bool styled = testAttribute(Qt::WA_StyledBackground);
    if (styled) {
        QWidget* background = backgroundWidget(parentWidget() != nullptr ? parentWidget() : this);
        QwtPainter::fillPixmap(background, m_buffer, mapTo(background, QPoint(0, 0)));
    } else {
        QwtPainter::fillPixmap(this, m_buffer);
    }
    QPainter painter(&m_buffer);
    if (styled) {
        painter.save();
        drawStyledBackground(this, &painter);
        painter.restore();
    }
    painter.save();
    painter.setClipRect(contentsRect(), Qt::IntersectClip);
    plot()->drawCanvas(&painter);
    painter.restore();
    // Comes after the clip is lifted, since the frame lies outside contentsRect. A styled canvas
    // already got its border from the style.
    if (!styled && frameWidth() > 0)
        drawBorder(&painter);
    m_bufferValid = true;
}

void PlotCanvas::paintEvent(QPaintEvent* event)
{
    if (!paintsItself()) {
        m_buffer = QPixmap();
        m_bufferValid = false;
        QwtPlotCanvas::paintEvent(event);
        return;
    }
    if (!m_bufferValid || m_bufferSize != size())
        drawContent();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, m_buffer);
    // Drawn on the widget and not into the buffer, so a change of focus needs no redraw of the
    // items.
    if (hasFocus() && focusIndicator() == QwtPlotCanvas::CanvasFocusIndicator)
        drawFocusIndicator(&painter);
}
