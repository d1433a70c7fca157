// The factory of the time and distance plot for the layout manager.
#ifndef GMLX_PLOT1D_PLUGIN_H
#define GMLX_PLOT1D_PLUGIN_H

#include "View/Gadget/CustomGadgetInterface.h"

#include <QObject>

class Plot1D;

class Plot1DPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit Plot1DPlugin(QObject* parent);

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;
    // signalPlotCreation is emitted inside this call, so listeners can see the plot before the
    // caller has it.
    QWidget* createGadget(const QString& name, QWidget* parent) override;

signals:
    void signalPlotCreation(Plot1D* plot);
    // Emitted from onPlotDeletion when a plot made by createGadget sends its signalDeletion, so
    // listeners need no connection to each plot.
    void signalPlotDeletion(Plot1D* plot);

public slots:
    void onPlotDeletion(Plot1D* plot);
};

#endif
