/*
 * Connects the plot kinds to the gadget registry and hands two settings to the plots. Each
 * registered factory makes a plug-in under the given parent and joins its creation and deletion
 * signals to the layout manager before returning it, so the manager hears of the first plot too.
 * The two setters write static members of QwtPlotExt, which makes their values common to all
 * plots.
 */
#include "View/PlotWidget/PlotGadgets.h"

#include "View/DiffTimeWidget/DiffTimePlugin.h"
#include "View/DiffTimeWidget/diffTimePlot.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/GadgetPluginSignals.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/Plot1DPlugin.h"
#include "View/PlotWidget/QwtPlotExt.h"
#include "View/PlotWidget/ScatterPlot.h"
#include "View/PlotWidget/ScatterPlotPlugin.h"

void registerPlotGadgets()
{
    // The lambda captures nothing, so it can outlive this call. Its model argument is unused, as
    // plots read theirs from QwtPlotExt::dataModel.
    GadgetPlugins::registerFactory(QStringLiteral("Plot1D"), [](QObject* parent, WorkspaceDataModel*) {
        auto* plugin = new Plot1DPlugin(parent);
        GadgetPluginSignals::connectGadgets(plugin, &Plot1DPlugin::signalPlotCreation,
                                            &Plot1DPlugin::signalPlotDeletion, &LayoutManager::onPlotCreation,
                                            &LayoutManager::onPlotDeletion);
        return plugin;
    });
    GadgetPlugins::registerFactory(QStringLiteral("DiffTimePlot"), [](QObject* parent, WorkspaceDataModel*) {
        auto* plugin = new DiffTimePlugin(parent);
        GadgetPluginSignals::connectGadgets(plugin, &DiffTimePlugin::signalPlotCreation,
                                            &DiffTimePlugin::signalPlotDeletion,
                                            &LayoutManager::onPlotCreation, &LayoutManager::onPlotDeletion);
        return plugin;
    });
    GadgetPlugins::registerFactory(QStringLiteral("ScatterPlot"), [](QObject* parent, WorkspaceDataModel*) {
        auto* plugin = new ScatterPlotPlugin(parent);
        GadgetPluginSignals::connectGadgets(plugin, &ScatterPlotPlugin::signalPlotCreation,
                                            &ScatterPlotPlugin::signalPlotDeletion,
                                            &LayoutManager::onPlotCreation, &LayoutManager::onPlotDeletion);
        return plugin;
    });
}

void setPlotDataModel(WorkspaceDataModel* model)
{
    // Only the pointer is stored. Plot2D tests it before each use and falls back to CARID_UNKNOWN
    // when it is null.
    QwtPlotExt::dataModel = model;
}

void setPlotDistanceInMiles(bool miles)
{
    QwtPlotExt::isDistanceInMiles = miles;
}
