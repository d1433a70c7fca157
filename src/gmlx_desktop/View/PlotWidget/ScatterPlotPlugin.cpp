/*
 * Describes the scatter plot to its host and builds it on request, relaying each plot's creation
 * and destruction as signals of its own.
 */
#include "View/PlotWidget/ScatterPlotPlugin.h"

#include "View/PlotWidget/ScatterPlot.h"

ScatterPlotPlugin::ScatterPlotPlugin(QObject* parent) : QObject(parent)
{
}

QString ScatterPlotPlugin::name() const
{
    return tr("Scatter Plot");
}

QString ScatterPlotPlugin::className() const
{
    return QLatin1String(ScatterPlot::staticMetaObject.className());
}

QIcon ScatterPlotPlugin::icon() const
{
    return QIcon(QStringLiteral(":scatterplot"));
}

QString ScatterPlotPlugin::toolTip() const
{
    return tr("New Scatter Plot");
}

QWidget* ScatterPlotPlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* plot = new ScatterPlot(name, parent);
    // Goes out before createGadget returns, so directly connected listeners know the plot before
    // the caller does.
    emit signalPlotCreation(plot);
    connect(plot, &ScatterPlot::signalDeletion, this, &ScatterPlotPlugin::onPlotDeletion);
    return plot;
}

void ScatterPlotPlugin::onPlotDeletion(ScatterPlot* plot)
{
    emit signalPlotDeletion(plot);
}
