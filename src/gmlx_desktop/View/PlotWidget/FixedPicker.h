// The cursor of a plot, placed by code only: a vertical line (time and
// distance plot) or a cross (scatter plot) at a point in plot coordinates.
#ifndef GMLX_FIXED_PICKER_H
#define GMLX_FIXED_PICKER_H

#include <QPointF>

#include <qwt_plot_canvas.h>
#include <qwt_plot_picker.h>

class FixedPicker : public QwtPlotPicker {
public:
    explicit FixedPicker(QwtPlotCanvas* canvas);

    virtual void setValue(double x);
    virtual void setValue(const QPointF& point);
    virtual void redraw();
    QPointF value() const { return m_value; }

protected:
    // Escape (the abort key) ends the selection; the cursor's is opened again
    // at once, so that the line shows and follows the time.
    void reset() override;

private:
    void open();

    QPointF m_value;
};

#endif
