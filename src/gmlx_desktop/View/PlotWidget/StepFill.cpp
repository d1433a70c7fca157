/*
 * Paints axis-parallel polylines as filled rectangles in place of stroking them. A caller asks
 * applies() first, since draw() does not check the painter or the pen itself. draw() then
 * validates the vertices, turns the segments into pixel runs, merges the runs that touch and fills
 * them all in one call.
 */
#include "View/PlotWidget/StepFill.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace StepFill {

bool applies(const QPainter* painter, const QPen& pen)
{
    // Opacity matters because rectangles can overlap at corners and where the line turns back; a
    // translucent colour would be blended twice there.
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::SquareCap || pen.joinStyle() != Qt::BevelJoin ||
        pen.isCosmetic() || !(pen.widthF() > 1.0 && pen.widthF() < 2.0) ||
        pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255)
        return false;
    if (painter == nullptr || !painter->isActive() || painter->paintEngine() == nullptr ||
        painter->paintEngine()->type() != QPaintEngine::Raster ||
        painter->testRenderHint(QPainter::Antialiasing) || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform t = painter->deviceTransform();
    // A fractional shift or any scaling would move the edges off the pixel grid, and the
    // whole-number rectangles would no longer match the stroke.
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

bool draw(QPainter* painter, const QColor& colour, const QVector<QPoint>& vertices)
{
    int first = -1;
    int last = -1;
    // The whole polyline is checked before anything is painted, so a false return leaves the
    // canvas untouched. first and last skip zero-length segments at the ends, which have no
    // direction to extend a cap in.
    for (int k = 0; k + 1 < vertices.size(); ++k) {
        const QPoint& a = vertices[k];
        const QPoint& b = vertices[k + 1];
        if (a.x() != b.x() && a.y() != b.y())
            return false;
        if (a != b) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    if (first < 0)
        return false;

    // Runs of segments on one line whose pixels touch become one rectangle.
    QVector<QRect> rects;
    bool open = false;
    bool runVertical = false;
    int runAt = 0, runLo = 0, runHi = 0;
    auto flush = [&] {
        if (open)
            rects.append(runVertical ? QRect(runAt - 1, runLo, 2, runHi - runLo + 1)
                                     : QRect(runLo, runAt - 1, runHi - runLo + 1, 2));
    };
    for (int k = first; k <= last; ++k) {
        const QPoint& a = vertices[k];
        const QPoint& b = vertices[k + 1];
        if (a == b)
            continue;
        const bool vertical = a.x() == b.x();
        const int from = vertical ? a.y() : a.x();
        const int to = vertical ? b.y() : b.x();
        const int at = vertical ? a.x() : a.y();
        int lo = std::min(from, to);
        // The end pixel is left out whichever way the segment runs: 0 to 4 and 4 to 0 both give
        // 0..3. With both caps either becomes -1..4.
        int hi = std::max(from, to) - 1;
        // The square caps: one pixel more behind the first vertex and past
        // the last.
        if (k == first) {
            if (from < to)
                lo = from - 1;
            else
                hi = from;
        }
        if (k == last) {
            if (to > from)
                hi = to;
            else
                lo = to - 1;
        }
        // Adjacent counts as touching: 0..3 followed by 4..7 on the same line becomes 0..7. Only
        // the latest run is compared, so the order of the segments decides what merges.
        if (open && vertical == runVertical && at == runAt && lo <= runHi + 1 && hi >= runLo - 1) {
            runLo = std::min(runLo, lo);
            runHi = std::max(runHi, hi);
            continue;
        }
        flush();
        open = true;
        runVertical = vertical;
        runAt = at;
        runLo = lo;
        runHi = hi;
    }
    // The last run is still open when the loop ends.
    flush();

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRects(rects.constData(), rects.size());
    painter->restore();
    return true;
}

} // namespace StepFill
