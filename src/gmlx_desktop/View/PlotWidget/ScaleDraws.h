// The plots' scale draws: numbers only, no ticks or backbone. The x axis
// drops labels that would overlap; the time axis labels elapsed times; the
// y axis draws one set of labels per curve at the curve's own scale.
#ifndef GMLX_SCALE_DRAWS_H
#define GMLX_SCALE_DRAWS_H

#include "View/PlotWidget/PlotText.h"

#include <QColor>
#include <QTime>

#include <qwt_scale_draw.h>

class QwtPlotExt;
class QwtPlotCurveExt;

// A text of point size 8, plain unless told: the plots' axis labels and titles.
QwtText smallText(const QString& text, QwtText::TextFormat format = QwtText::PlainText);

inline QString createLabel(double value, int precision, char format)
{
    return PlotText::createLabel(value, precision, format);
}

inline QColor getColor(int index)
{
    return PlotText::curveColor(index);
}

class QwtScaleDrawExt : public QwtScaleDraw {
public:
    explicit QwtScaleDrawExt(int precision);

    void draw(QPainter* painter, const QPalette& palette) const override;
    QwtText label(double value) const override;

protected:
    int m_precision;
};

class TimeScaleDraw : public QwtScaleDrawExt {
public:
    explicit TimeScaleDraw(const QTime& base);

    // The elapsed time since the lap's start (PlotText::durationText).
    QwtText label(double value) const override;

private:
    QTime m_baseTime;
};

class YScaleDraw : public QwtScaleDraw {
public:
    YScaleDraw(QwtPlotExt* plot, bool wholeNumbers);

    void draw(QPainter* painter, const QPalette& palette) const override;
    QwtText label(double value) const override;
    double extent(const QFont& font) const override;

    void drawLabel(QPainter* painter, double pos, double value, double offset) const;
    void drawBackbone(QPainter* painter, double from, double to, double offset) const;
    QRectF boundingLabelRect(const QFont& font, double pos, double value) const;
    int maxLabelWidth(const QFont& font) const;

private:
    int decimals() const;
    // The label of value as this scale measures and draws it.
    QwtText labelText(const QFont& font, double value) const;

    QwtPlotExt* m_plot;
    bool m_wholeNumbers;
};

#endif
