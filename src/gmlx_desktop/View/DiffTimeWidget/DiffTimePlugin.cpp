/*
 * Creates delta plots on request and reports their birth and end through signals, so that
 * listeners need not know who asked for the plot.
 */
#include "View/DiffTimeWidget/DiffTimePlugin.h"

#include "View/DiffTimeWidget/diffTimePlot.h"

#include <QDebug>

DiffTimePlugin::DiffTimePlugin(QObject* parent) : QObject(parent)
{
}

QString DiffTimePlugin::name() const
{
    return tr("Delta");
}

QString DiffTimePlugin::className() const
{
    // Taken from the meta object, so it follows a rename of the class.
    const QString name = QLatin1String(DiffTimePlot::staticMetaObject.className());
    qWarning() << "----------------------";
    qWarning().noquote() << name;
    qWarning() << "----------------------";
    return name;
}

QIcon DiffTimePlugin::icon() const
{
    return QIcon(QStringLiteral(":difftime"));
}

QString DiffTimePlugin::toolTip() const
{
    return tr("New Delta plot");
}

QWidget* DiffTimePlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* plot = new DiffTimePlot(name, parent);
    emit signalPlotCreation(plot);
    connect(plot, &DiffTimePlot::signalDeletion, this, &DiffTimePlugin::onPlotDeletion);
    return plot;
}

// Reached from the plot's destructor: listeners should drop the pointer, not keep it.
void DiffTimePlugin::onPlotDeletion(DiffTimePlot* plot)
{
    emit signalPlotDeletion(plot);
}
