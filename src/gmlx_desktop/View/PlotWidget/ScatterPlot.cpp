/*
 * Sets up the base 2D plot once, in the constructor, for point clouds on a black canvas with
 * cross-shaped rubber bands; from then on it mainly forwards, announcing its own end from the
 * destructor.
 */
#include "View/PlotWidget/ScatterPlot.h"

#include "View/PlotWidget/FixedPicker.h"

#include <qwt_plot_picker.h>

ScatterPlot::ScatterPlot(const QString& name, QWidget* parent) : Plot2D(name, parent)
{
    setCanvasBackground(QBrush(QColor(0, 0, 0, 255)));
    m_picker->setRubberBandPen(
        QPen(QBrush(QColor(QStringLiteral("#18abff"))), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_picker->setRubberBand(QwtPicker::CrossRubberBand);
    m_plotPicker->setRubberBand(QwtPicker::CrossRubberBand);
    m_curveStyle = QwtPlotCurve::Dots;
}

ScatterPlot::~ScatterPlot()
{
    emit signalDeletion(this);
}

void ScatterPlot::unloadXAxisChannel()
{
    forgetXAxisChannel();
}

// Empty on purpose: the override keeps range changes from reaching the base plot.
void ScatterPlot::setVisualRange(uint32_t, uint32_t, int)
{
}
