// The texts of the plots that need no widget: axis number labels, elapsed
// times, and the checks of the plot and curve properties that saved layouts
// bring back (outside input).
#ifndef GMLX_PLOT_TEXT_H
#define GMLX_PLOT_TEXT_H

#include <QColor>
#include <QMap>
#include <QString>
#include <QVariant>

namespace PlotText {

// QString::number(value, format, precision) without trailing zeros after the
// decimal point, nor the point when nothing follows it.
QString createLabel(double value, int precision, char format);

// An elapsed time in milliseconds: "m:ss.zzz" under one hour,
// "h:mm:ss.zzz" from one hour on, a leading "-" for a negative time. Whole
// milliseconds (toward zero); times beyond a day keep counting hours.
QString durationText(double ms);

// A lap time difference in milliseconds: "+" (also for 0) or "-", then
// "mm:ss.zzz" under one hour and "h:mm:ss.zzz" from one hour on. Empty for
// a value that is no time (not finite, or 1e15 ms and beyond).
QString deltaText(double ms);

// The curve colour at index modulo 5 (a negative index counts as 0).
QColor curveColor(int index);

// The persisted curve properties ("yAutoscale", "yAutofit", "yScaleMin",
// "yScaleMax", "raw") that may be applied, each converted to its type; a
// property that does not convert or is not finite is left out with a message
// in `refused`. A minimum above the maximum is kept: such a range draws
// upside down.
QMap<QString, QVariant> acceptedCurveProperties(const QMap<QString, QVariant>& properties,
                                                QStringList* refused);
// The persisted plot properties ("timebase", "displayMode": 0 or 1) that may
// be applied, likewise.
QMap<QString, QVariant> acceptedPlotProperties(const QMap<QString, QVariant>& properties,
                                               QStringList* refused);

} // namespace PlotText

#endif
