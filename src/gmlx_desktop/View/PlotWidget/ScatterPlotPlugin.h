// The factory of the scatter plot for the layout manager.
#ifndef GMLX_SCATTER_PLOT_PLUGIN_H
#define GMLX_SCATTER_PLOT_PLUGIN_H

#include "View/Gadget/CustomGadgetInterface.h"

#include <QObject>

class ScatterPlot;

// Creation is announced from createGadget and deletion from the plot's own destructor, so
// listeners can keep a list of live plots.
class ScatterPlotPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit ScatterPlotPlugin(QObject* parent);

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QWidget* createGadget(const QString& name, QWidget* parent) override;

signals:
    void signalPlotCreation(ScatterPlot* plot);
    // Sent while the plot is being destroyed: listeners should drop the pointer, not keep it for
    // later use.
    void signalPlotDeletion(ScatterPlot* plot);

public slots:
    void onPlotDeletion(ScatterPlot* plot);
};

#endif
