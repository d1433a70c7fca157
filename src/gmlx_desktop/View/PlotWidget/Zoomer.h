// The zoomer of the plots: zoom by a factor around the cursor, a minimum zoom
// width, a horizontal-band mode, back to the base by double click, the tracker
// text of the curve under the mouse, and the last zoomed rectangle that all
// zoomers share.
#ifndef GMLX_ZOOMER_H
#define GMLX_ZOOMER_H

#include "View/PlotWidget/scrollzoomer.h"

#include <QPointF>
#include <QRectF>

class Zoomer : public ScrollZoomer {
    Q_OBJECT

public:
    static QRectF lastZoomedRect;
    // lastZoomedRect spanned the whole zoom base of its plot: not zoomed in.
    static bool lastZoomedWhole;

    Zoomer(QwtPlotCanvas* canvas, int zoomMode, bool freeWidth);

    // Checks, clips and applies a zoom rectangle; `remember` records it in
    // lastZoomedRect and lastZoomedWhole.
    void doZoom(const QRectF& rect, bool remember);
    void setLastSelectedPoint(const QPointF& point) { m_lastSelectedPoint = point; }
    QPointF lastSelectedPoint() const { return m_lastSelectedPoint; }

    void rescale() override;
    void updateScrollBars() override;

    bool spaceBased = true;
    int zoomMode;
    bool freeWidth;

signals:
    void signalZoomIn();
    void signalZoomDefault();

public slots:
    void zoom(const QRectF& rect) override;
    virtual void zoomOfPercentual(double percentual);

protected:
    QPolygon adjustedPoints(const QPolygon& points) const override;
    void widgetMouseDoubleClickEvent(QMouseEvent* event) override;
    QwtText trackerTextF(const QPointF& pos) const override;

private:
    QPointF m_lastSelectedPoint;
};

#endif
