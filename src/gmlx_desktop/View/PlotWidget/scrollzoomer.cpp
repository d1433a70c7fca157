/*
 * Adds scroll bars to a plot zoomer, placed inside the canvas and shown when the zoom rectangle
 * leaves out part of the zoom base or the policy demands them. Each rescale leads to
 * updateScrollBars, which sets up both bars, reserves canvas margin for them, places them and
 * refreshes the plot layout. In the other direction, a bar moved by the user reaches
 * scrollBarMoved, which shifts the zoom rectangle and so causes a new rescale. The event filter on
 * the canvas places the bars again on resize and clears the pointers to children that are gone.
 */
#include "View/PlotWidget/scrollzoomer.h"

#include "View/PlotWidget/scrollbar.h"

#include <QEvent>
#include <QFrame>
#include <QResizeEvent>

#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>

// State of one orientation. The bar is also a child of the canvas, which may delete it first;
// eventFilter then clears the pointer, so the destructor here does not delete it again.
class ScrollData {
public:
    ~ScrollData() { delete scrollBar; }

    ScrollBar* scrollBar = nullptr;
    ScrollZoomer::ScrollBarPosition position = ScrollZoomer::OppositeSide;
    Qt::ScrollBarPolicy mode = Qt::ScrollBarAsNeeded;
};

// Without a canvas both data pointers stay null. The setters and updateScrollBars check for that,
// whereas the mode and position getters need a canvas.
ScrollZoomer::ScrollZoomer(QwtPlotCanvas* canvas) : QwtPlotZoomer(canvas, true)
{
    if (canvas == nullptr)
        return;
    m_hScrollData = new ScrollData;
    m_vScrollData = new ScrollData;
}

ScrollZoomer::~ScrollZoomer()
{
    delete m_cornerWidget;
    // The vertical data has to go first. Deleting a bar can send ChildRemoved to eventFilter,
    // which tests the horizontal data before the vertical: in this order it finds the horizontal
    // bar without reading vertical data that is already freed.
    delete m_vScrollData;
    delete m_hScrollData;
}

ScrollBar* ScrollZoomer::horizontalScrollBar() const
{
    return m_hScrollData != nullptr ? m_hScrollData->scrollBar : nullptr;
}

ScrollBar* ScrollZoomer::verticalScrollBar() const
{
    return m_vScrollData != nullptr ? m_vScrollData->scrollBar : nullptr;
}

void ScrollZoomer::setHScrollBarMode(Qt::ScrollBarPolicy mode)
{
    if (m_hScrollData != nullptr && m_hScrollData->mode != mode) {
        m_hScrollData->mode = mode;
        updateScrollBars();
    }
}

Qt::ScrollBarPolicy ScrollZoomer::hScrollBarMode() const
{
    return m_hScrollData->mode;
}

void ScrollZoomer::setVScrollBarMode(Qt::ScrollBarPolicy mode)
{
    if (m_vScrollData != nullptr && m_vScrollData->mode != mode) {
        m_vScrollData->mode = mode;
        updateScrollBars();
    }
}

Qt::ScrollBarPolicy ScrollZoomer::vScrollBarMode() const
{
    return m_vScrollData->mode;
}

void ScrollZoomer::setHScrollBarPosition(ScrollBarPosition position)
{
    if (m_hScrollData != nullptr && m_hScrollData->position != position) {
        m_hScrollData->position = position;
        updateScrollBars();
    }
}

ScrollZoomer::ScrollBarPosition ScrollZoomer::hScrollBarPosition() const
{
    return m_hScrollData->position;
}

void ScrollZoomer::setVScrollBarPosition(ScrollBarPosition position)
{
    if (m_vScrollData != nullptr && m_vScrollData->position != position) {
        m_vScrollData->position = position;
        updateScrollBars();
    }
}

ScrollZoomer::ScrollBarPosition ScrollZoomer::vScrollBarPosition() const
{
    return m_vScrollData->position;
}

// Takes ownership: the previous widget is deleted and the new one becomes a child of the canvas.
// After a null widget, updateScrollBars makes a plain one as soon as both bars are needed.
void ScrollZoomer::setCornerWidget(QWidget* widget)
{
    if (widget == m_cornerWidget || canvas() == nullptr)
        return;
    delete m_cornerWidget;
    m_cornerWidget = widget;
    if (m_cornerWidget != nullptr && m_cornerWidget->parent() != canvas())
        m_cornerWidget->setParent(canvas());
    updateScrollBars();
}

ScrollBar* ScrollZoomer::scrollBar(Qt::Orientation orientation)
{
    ScrollData* data = orientation == Qt::Vertical ? m_vScrollData : m_hScrollData;
    if (data->scrollBar == nullptr) {
        data->scrollBar = new ScrollBar(orientation, canvas());
        // Starts hidden so that updateBar sees the change to visible and reserves the margin.
        data->scrollBar->hide();
        connect(data->scrollBar, SIGNAL(valueChanged(Qt::Orientation, double, double)),
                SLOT(scrollBarMoved(Qt::Orientation, double, double)));
    }
    return data->scrollBar;
}

int ScrollZoomer::oppositeAxis(int axis) const
{
    switch (axis) {
    case QwtPlot::yLeft:
        return QwtPlot::yRight;
    case QwtPlot::yRight:
        return QwtPlot::yLeft;
    case QwtPlot::xBottom:
        return QwtPlot::xTop;
    case QwtPlot::xTop:
        return QwtPlot::xBottom;
    default:
        return axis;
    }
}

// With OppositeSide, a zoomer on yLeft has its vertical bar at yRight; otherwise the bar sits at
// the zoomed axis itself.
int ScrollZoomer::barAxis(Qt::Orientation orientation) const
{
    const ScrollData* data = orientation == Qt::Vertical ? m_vScrollData : m_hScrollData;
    const int axis = orientation == Qt::Vertical ? yAxis() : xAxis();
    return data->position == OppositeSide ? oppositeAxis(axis) : axis;
}

bool ScrollZoomer::needScrollBar(Qt::Orientation orientation) const
{
    const ScrollData* data = orientation == Qt::Vertical ? m_vScrollData : m_hScrollData;
    if (data->mode == Qt::ScrollBarAlwaysOff)
        return false;
    if (data->mode == Qt::ScrollBarAlwaysOn)
        return true;
    // As needed means that some of the base is out of view: with base 0..1000, a rectangle of
    // 200..600 needs a bar and 0..1000 does not.
    const QRectF base = zoomBase();
    const QRectF rect = zoomRect();
    if (orientation == Qt::Horizontal)
        return rect.left() > base.left() || base.right() > rect.right();
    return rect.top() > base.top() || base.bottom() > rect.bottom();
}

void ScrollZoomer::updateBar(Qt::Orientation orientation)
{
    QwtPlot* p = plot();
    QwtPlotLayout* layout = p->plotLayout();
    const bool horizontal = orientation == Qt::Horizontal;
    const int axis = barAxis(orientation);
    ScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    if (needScrollBar(orientation)) {
        bar = scrollBar(orientation);
        bar->setPalette(p->palette());
        // Set before extent() is called below, since the thickness comes from the widget's style.
        bar->setStyleSheet(horizontal ? QStringLiteral("QScrollBar:horizontal {height: 10 px;}")
                                      : QStringLiteral("QScrollBar:vertical {width: 10 px;}"));
        const QwtScaleDiv& div = p->axisScaleDiv(horizontal ? xAxis() : yAxis());
        // A horizontal bar is inverted when its axis runs backwards, a vertical one when its axis
        // runs upwards as usual, because vertical ticks grow downwards.
        bar->setInverted(horizontal ? div.lowerBound() > div.upperBound()
                                    : div.upperBound() > div.lowerBound());
        const QRectF base = zoomBase();
        const QRectF rect = zoomRect();
        if (horizontal) {
            // The base comes first, as moveSlider converts its values with it.
            bar->setBase(base.left(), base.right());
            bar->moveSlider(rect.left(), rect.right());
        } else {
            bar->setBase(base.top(), base.bottom());
            bar->moveSlider(rect.top(), rect.bottom());
        }
        // The margin changes only when visibility does; otherwise every update would add to it.
        // With margin 4 and extent 10 it becomes 14 on showing and 4 again on hiding. Asking
        // relative to the canvas gives the right answer even while the whole window is hidden.
        if (!bar->isVisibleTo(canvas())) {
            bar->show();
            layout->setCanvasMargin(layout->canvasMargin(axis) + bar->extent(), axis);
        }
    } else if (bar != nullptr && bar->isVisibleTo(canvas())) {
        bar->hide();
        layout->setCanvasMargin(layout->canvasMargin(axis) - bar->extent(), axis);
    }
}

void ScrollZoomer::updateScrollBars()
{
    if (canvas() == nullptr || m_hScrollData == nullptr)
        return;
    updateBar(Qt::Horizontal);
    updateBar(Qt::Vertical);
    // The corner widget fills the square where the two bars meet, so it is shown only when both
    // are needed.
    if (needScrollBar(Qt::Horizontal) && needScrollBar(Qt::Vertical)) {
        if (m_cornerWidget == nullptr) {
            m_cornerWidget = new QWidget(canvas());
            m_cornerWidget->setAutoFillBackground(true);
            m_cornerWidget->setPalette(plot()->palette());
        }
        m_cornerWidget->show();
    } else if (m_cornerWidget != nullptr) {
        m_cornerWidget->hide();
    }
    layoutScrollBars(canvas()->contentsRect());
    plot()->updateLayout();
}

// In a 400 x 300 area at (0, 0) with extents of 10 and bars at the top and right, the horizontal
// bar gets (0, 0, 390, 10), the vertical one (390, 10, 10, 290) and the corner widget (390, 0, 10,
// 10). A bar that is not shown takes no room from the other.
void ScrollZoomer::layoutScrollBars(const QRect& rect)
{
    ScrollBar* h = horizontalScrollBar();
    ScrollBar* v = verticalScrollBar();
    const int hExtent = h != nullptr ? h->extent() : 0;
    const int vExtent = v != nullptr ? v->extent() : 0;
    const bool hShown = h != nullptr && h->isVisibleTo(canvas());
    const bool vShown = v != nullptr && v->isVisibleTo(canvas());
    const int hAxis = hShown ? barAxis(Qt::Horizontal) : QwtPlot::xBottom;
    const int vAxis = vShown ? barAxis(Qt::Vertical) : QwtPlot::yLeft;
    QRect hRect, vRect;
    if (hShown) {
        int x = rect.left();
        int width = rect.width();
        // The + 1 is needed because QRect::bottom() is the last row inside the rectangle, not the
        // one after it.
        const int y = hAxis == QwtPlot::xTop ? rect.top() : rect.bottom() - hExtent + 1;
        if (vShown) {
            width -= vExtent;
            if (vAxis == QwtPlot::yLeft)
                x += vExtent;
        }
        hRect = QRect(x, y, width, hExtent);
        h->setGeometry(hRect);
    }
    if (vShown) {
        const int x = vAxis == QwtPlot::yLeft ? rect.left() : rect.right() - vExtent + 1;
        int y = rect.top();
        int height = rect.height();
        if (hShown) {
            height -= hExtent;
            if (hAxis == QwtPlot::xTop)
                y += hExtent;
        }
        vRect = QRect(x, y, vExtent, height);
        v->setGeometry(vRect);
    }
    if (hShown && vShown && m_cornerWidget != nullptr)
        m_cornerWidget->setGeometry(vRect.x(), hRect.y(), vExtent, hExtent);
}

bool ScrollZoomer::eventFilter(QObject* object, QEvent* event)
{
    if (object == canvas()) {
        if (event->type() == QEvent::Resize) {
            const auto* frame = qobject_cast<QFrame*>(canvas());
            const int fw = frame != nullptr ? frame->frameWidth() : 0;
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            // The bars stay inside the frame: 400 x 300 with a frame width of 2 leaves 396 x 296
            // at (2, 2).
            layoutScrollBars(QRect(fw, fw, size.width() - 2 * fw, size.height() - 2 * fw));
        } else if (event->type() == QEvent::ChildRemoved) {
            const QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child == m_cornerWidget)
                m_cornerWidget = nullptr;
            else if (m_hScrollData != nullptr && child == m_hScrollData->scrollBar)
                m_hScrollData->scrollBar = nullptr;
            else if (m_vScrollData != nullptr && child == m_vScrollData->scrollBar)
                m_vScrollData->scrollBar = nullptr;
        }
    }
    return QwtPlotZoomer::eventFilter(object, event);
}

// The upper end is ignored because moveTo keeps the size of the zoom rectangle. The rescale that
// follows moves the slider with its signals blocked, so the move does not come back here.
void ScrollZoomer::scrollBarMoved(Qt::Orientation o, double min, double)
{
    if (o == Qt::Horizontal)
        moveTo(QPointF(min, zoomRect().top()));
    else
        moveTo(QPointF(zoomRect().left(), min));
    // moveTo does not emit this itself, so listeners would miss a scroll.
    emit zoomed(zoomRect());
    emit signalScrollBarMovement();
}

void ScrollZoomer::rescale()
{
    QwtPlot* p = plot();
    if (p != nullptr) {
        QwtScaleWidget* xWidget = p->axisWidget(xAxis());
        QwtScaleWidget* yWidget = p->axisWidget(yAxis());
        // m_zoomed limits this to the step away from index 0 of the zoom stack. The border
        // distances of that moment become minimums, which keeps the canvas from shifting as the
        // end labels change during scrolling; the branch below lifts them on return to index 0.
        if (zoomRectIndex() > 0 && !m_zoomed) {
            for (QwtScaleWidget* w : {xWidget, yWidget}) {
                int start = 0, end = 0;
                w->getBorderDistHint(start, end);
                w->setMinBorderDist(start, end);
            }
            p->plotLayout()->setAlignCanvasToScales(false);
            m_zoomed = true;
        } else if (zoomRectIndex() == 0 && m_zoomed) {
            xWidget->setMinBorderDist(0, 0);
            yWidget->setMinBorderDist(0, 0);
            p->plotLayout()->setAlignCanvasToScales(false);
            m_zoomed = false;
        }
    }
    // The base class applies the new axis scales first, since updateBar reads them to choose the
    // direction of the bars.
    QwtPlotZoomer::rescale();
    updateScrollBars();
}
