#include "View/PlotWidget/PlotGadgets.h"

#include "View/DiffTimeWidget/DiffTimePlugin.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/PlotWidget/Plot1DPlugin.h"
#include "View/PlotWidget/QwtPlotExt.h"
#include "View/PlotWidget/ScatterPlotPlugin.h"

void registerPlotGadgets()
{
    GadgetPlugins::registerFactory(QStringLiteral("Plot1D"), [](QObject* parent, WorkspaceDataModel*) {
        return new Plot1DPlugin(parent);
    });
    GadgetPlugins::registerFactory(QStringLiteral("DiffTimePlot"), [](QObject* parent, WorkspaceDataModel*) {
        return new DiffTimePlugin(parent);
    });
    GadgetPlugins::registerFactory(QStringLiteral("ScatterPlot"), [](QObject* parent, WorkspaceDataModel*) {
        return new ScatterPlotPlugin(parent);
    });
}

void setPlotDataModel(WorkspaceDataModel* model)
{
    QwtPlotExt::dataModel = model;
}

void setPlotDistanceInMiles(bool miles)
{
    QwtPlotExt::isDistanceInMiles = miles;
}
