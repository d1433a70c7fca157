#include "View/PlotWidget/PlotGadgets.h"

#include "View/Gadget/GadgetPlugins.h"
#include "View/PlotWidget/Plot1DPlugin.h"
#include "View/PlotWidget/QwtPlotExt.h"

void registerPlotGadgets()
{
    GadgetPlugins::registerFactory(QStringLiteral("Plot1D"), [](QObject* parent, WorkspaceDataModel*) {
        return new Plot1DPlugin(parent);
    });
    // The scatter plot's and the lap time difference plot's plug-ins register
    // here, one line each.
}
