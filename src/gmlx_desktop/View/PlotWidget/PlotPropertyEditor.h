// The "Properties" dialog of the plots: one row per curve of the plot's
// active slot with the channel's description, the y limits and the autoscale
// switch. The plots fill it, run it and apply the rows themselves; the dialog
// never touches a curve.
#ifndef GMLX_PLOT_PROPERTY_EDITOR_H
#define GMLX_PLOT_PROPERTY_EDITOR_H

#include <QDialog>

class QGridLayout;
class QSignalMapper;
class QwtPlotCurveExt;

class PlotPropertyEditor : public QDialog {
    Q_OBJECT

public:
    enum Columns { CH_NAME = 0, SCALE_Y_MIN = 1, SCALE_Y_MAX = 2, AUTOSCALE = 3, AUTOFIT = 4, COL_NUM = 5 };
    Q_ENUM(Columns)

    explicit PlotPropertyEditor(QWidget* parent, Qt::WindowFlags flags);

    // The row of a curve: its channel's description, its autoscale flag and
    // the y range its data reports. A null curve adds nothing.
    void addCurve(const QwtPlotCurveExt* curve);
    // The row of one curve: the description of the channel called
    // `channelName` (empty when the catalogue has none), its autoscale flag
    // and its y range.
    void addCurveRow(const QString& channelName, bool autoscale, double yMin, double yMax);
    // The placeholder row of a plot without curves.
    void addEmptyCurve();

    // The values of the index-th row added (from 0); false, nothing written,
    // for an index at or beyond the rows added. Autofit is always false.
    bool getYScaleRange(int index, double* min, double* max, bool* autoscale, bool* autofit) const;

public slots:
    void autoscaleToggled(int row);

private:
    QGridLayout* m_grid = nullptr;
    QSignalMapper* m_autoscaleMapper = nullptr;
};

#endif
