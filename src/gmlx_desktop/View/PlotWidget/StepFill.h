#ifndef STEPFILL_H
#define STEPFILL_H

#include <QVector>

class QColor;
class QPainter;
class QPen;
class QPoint;

// A polyline of horizontal and vertical segments through whole pixels, drawn
// with a solid opaque pen more than one and less than two pixels wide, square
// caps and bevel joins, covers on the raster engine exactly these pixels: two
// pixels across each segment, from its start to the pixel before its end, one
// pixel more at each end of the polyline (the caps); the joins add none. Such
// a polyline is filled here as rectangles, a fraction of the cost of Qt's
// general stroker.
namespace StepFill {

// Whether the painter draws the pen's polylines as those pixels: raster
// engine, no antialiasing, plain source-over painting and a translation by
// whole device pixels.
bool applies(const QPainter* painter, const QPen& pen);

// Fills the pixels of the polyline through vertices in the colour. False,
// drawing nothing, when two consecutive vertices share neither x nor y or
// every segment has length zero.
bool draw(QPainter* painter, const QColor& colour, const QVector<QPoint>& vertices);

} // namespace StepFill

#endif
