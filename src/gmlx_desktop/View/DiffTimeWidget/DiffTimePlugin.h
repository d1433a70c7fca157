// The factory of the lap time difference plot for the layout manager.
#ifndef GMLX_DIFF_TIME_PLUGIN_H
#define GMLX_DIFF_TIME_PLUGIN_H

#include "View/Gadget/CustomGadgetInterface.h"

#include <QObject>

class DiffTimePlot;

// Hands out plots and relays their signals; it keeps no list of them, so whoever needs one listens
// to the two signals.
class DiffTimePlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit DiffTimePlugin(QObject* parent);

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;
    // Emits signalPlotCreation() before returning, so listeners see the plot earlier than the
    // caller does.
    QWidget* createGadget(const QString& name, QWidget* parent) override;

signals:
    void signalPlotCreation(DiffTimePlot* plot);
    void signalPlotDeletion(DiffTimePlot* plot);

public slots:
    void onPlotDeletion(DiffTimePlot* plot);
};

#endif
