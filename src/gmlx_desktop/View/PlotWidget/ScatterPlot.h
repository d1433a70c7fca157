// The scatter plot that users create: dots instead of lines, deaf to the
// visible ranges of the other plots.
#ifndef GMLX_SCATTER_PLOT_H
#define GMLX_SCATTER_PLOT_H

#include "View/PlotWidget/Plot2D.h"

class ScatterPlot : public Plot2D {
    Q_OBJECT

public:
    Q_INVOKABLE explicit ScatterPlot(const QString& name, QWidget* parent);
    ~ScatterPlot() override;

    // Leaves the plot without x axis; the next channel added becomes it.
    Q_INVOKABLE void unloadXAxisChannel();

signals:
    void signalDeletion(ScatterPlot* plot);

public slots:
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
};

#endif
