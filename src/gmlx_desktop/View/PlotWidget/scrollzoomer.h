// A zoomer that shows a scroll bar for an axis while the zoom rectangle is
// narrower than the zoom base on it, and moves the rectangle with the bar.
#ifndef GMLX_SCROLLZOOMER_H
#define GMLX_SCROLLZOOMER_H

#include <qwt_plot_canvas.h>
#include <qwt_plot_zoomer.h>

class ScrollBar;
class QwtPlotCanvas;

class ScrollData;

class ScrollZoomer : public QwtPlotZoomer {
    Q_OBJECT

public:
    enum ScrollBarPosition { ScaleSide = 0, OppositeSide = 1 };

    explicit ScrollZoomer(QwtPlotCanvas* canvas);
    ~ScrollZoomer() override;

    ScrollBar* horizontalScrollBar() const;
    ScrollBar* verticalScrollBar() const;
    void setHScrollBarMode(Qt::ScrollBarPolicy mode);
    Qt::ScrollBarPolicy hScrollBarMode() const;
    void setVScrollBarMode(Qt::ScrollBarPolicy mode);
    Qt::ScrollBarPolicy vScrollBarMode() const;
    void setHScrollBarPosition(ScrollBarPosition position);
    ScrollBarPosition hScrollBarPosition() const;
    void setVScrollBarPosition(ScrollBarPosition position);
    ScrollBarPosition vScrollBarPosition() const;
    QWidget* cornerWidget() const { return m_cornerWidget; }

    bool eventFilter(QObject* object, QEvent* event) override;
    void rescale() override;

    virtual void setCornerWidget(QWidget* widget);
    virtual ScrollBar* scrollBar(Qt::Orientation orientation);
    virtual void updateScrollBars();
    virtual void layoutScrollBars(const QRect& rect);

    bool needScrollBar(Qt::Orientation orientation) const;
    int oppositeAxis(int axis) const;

signals:
    void signalScrollBarMovement();

private slots:
    void scrollBarMoved(Qt::Orientation o, double min, double max);

private:
    // The axis along which a bar lies, by its position.
    int barAxis(Qt::Orientation orientation) const;
    void updateBar(Qt::Orientation orientation);

    QWidget* m_cornerWidget = nullptr;
    ScrollData* m_hScrollData = nullptr;
    ScrollData* m_vScrollData = nullptr;
    bool m_zoomed = false;
};

#endif
