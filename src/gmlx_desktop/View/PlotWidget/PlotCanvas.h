#ifndef PLOTCANVAS_H
#define PLOTCANVAS_H

#include <QPixmap>

#include <qwt_plot_canvas.h>

// A plot canvas that keeps its paint buffer from one replot to the next and
// paints its background straight into it. QwtPlotCanvas throws the buffer
// away on every replot and, with a style sheet, fills the background through
// a temporary pixmap of its own size: a frame's worth of fresh memory touched
// twice per replot. The picture is QwtPlotCanvas's; a canvas with rounded
// borders, or without a buffer, is painted by QwtPlotCanvas itself.
class PlotCanvas : public QwtPlotCanvas {
    Q_OBJECT
public:
    explicit PlotCanvas(QwtPlot* plot);

public Q_SLOTS:
    // Called by QwtPlot::replot() by name: the items are drawn again at the
    // next paint, into the same buffer.
    void replot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool paintsItself() const;
    void drawContent();

    QPixmap m_buffer;
    QSize m_bufferSize; // in widget pixels
    bool m_bufferValid = false;
};

#endif
