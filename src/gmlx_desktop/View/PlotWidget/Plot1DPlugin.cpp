/*
 * Builds Plot1D widgets for the layout manager and passes on their creation and end as the
 * plug-in's own signals.
 */
#include "View/PlotWidget/Plot1DPlugin.h"

#include "View/PlotWidget/Plot1D.h"

Plot1DPlugin::Plot1DPlugin(QObject* parent) : QObject(parent)
{
}

QString Plot1DPlugin::name() const
{
    return tr("Plot");
}

QString Plot1DPlugin::className() const
{
    return QLatin1String(Plot1D::staticMetaObject.className());
}

QIcon Plot1DPlugin::icon() const
{
    return QIcon(QStringLiteral(":1dplot"));
}

QString Plot1DPlugin::toolTip() const
{
    return tr("New Plot");
}

QWidget* Plot1DPlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* plot = new Plot1D(name, parent, false);
    // Set before signalPlotCreation goes out, so a directly connected receiver already finds the
    // property on the plot.
    plot->setProperty("timebase", QwtPlotExt::XAxisSpace);
    emit signalPlotCreation(plot);
    connect(plot, &Plot1D::signalDeletion, this, &Plot1DPlugin::onPlotDeletion);
    return plot;
}

void Plot1DPlugin::onPlotDeletion(Plot1D* plot)
{
    emit signalPlotDeletion(plot);
}
