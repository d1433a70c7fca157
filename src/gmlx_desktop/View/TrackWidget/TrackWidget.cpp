/*
 * Turns GPS points into a smoothed path with a running distance for each kept point, and draws it
 * with sectors, markers and cursors. Distance is the common key: positions, sectors and clicks are
 * all converted through m_distances, which runs parallel to m_pathPoints. Points reach the screen
 * through getTransform() first and getPainterTranform() second, and a click takes the way back.
 * setTrack() has to come before sectors, extra markers or positions are set, as these read the
 * current path and distances.
 */
#include "View/TrackWidget/TrackWidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Tracks longer than this are thinned to every k-th point.
constexpr int kThinTarget = 250;
// At most this many markers: the first plus 16 numbered ones.
constexpr int kLastMarkerNumber = 16;
// Width of the band around the drawn track that takes clicks, pixels.
constexpr double kClickBand = 25.0;

QPointF project(const GeoCoordinate& point, QPointF origin)
{
    return latLonToMercator(point.latitude(), point.longitude(), origin);
}

// A great-circle distance of exactly zero: the same latitude and longitude
// (the poles, where longitude would not matter, are not valid positions).
bool samePosition(const GeoCoordinate& a, const GeoCoordinate& b)
{
    return a.latitude() == b.latitude() && a.longitude() == b.longitude();
}

// Projection of q onto the segment from p towards e: the fraction along it
// (clamped to [0, 1]) and the distance of q from the projected point; false
// for a segment without length.
bool projectOnSegment(QPointF p, QPointF e, QPointF q, double* fraction, double* gap)
{
    const double length = distance(e, p);
    // Written as a negation so that a NaN length is refused as well, before the divisions below.
    if (!(length > 0.0))
        return false;
    const QPointF unit = (e - p) / length;
    *fraction = std::clamp(dotProduct(unit, q - p) / length, 0.0, 1.0);
    *gap = distance(q, p + *fraction * (e - p));
    return true;
}

} // namespace

TrackWidget::TrackWidget(QWidget* parent)
    : QWidget(parent), m_cursorImage(QStringLiteral(":images/trackwidget/ellipse.png")),
      m_secondaryCursorImage(QStringLiteral(":/images/marker_yellow.png"))
{
    m_cursorSize = m_cursorImage.width();
}

void TrackWidget::setTrack(QRectF bounds, QList<GeoCoordinate> points, QList<GeoCoordinate> markers,
                           bool closed)
{
    m_trackPath = QPainterPath();
    m_pathPoints.clear();
    m_projectedPoints.clear();

    QList<GeoCoordinate> kept;
    kept.reserve(points.size());
    for (const GeoCoordinate& point : qAsConst(points))
        if (point.isValid())
            kept.append(point);
    // Without a valid point the path stays empty, which is what the painting code tests for;
    // clearTrack() relies on this.
    if (kept.isEmpty())
        return;

    const int n = kept.size();
    QList<double> distances;
    distances.reserve(n);
    distances.append(0.0);
    // The start line counts as distance 0, and the loop adds each later track point that coincides
    // exactly with a marker. A circuit that ends on its first marker therefore closes its last
    // sector: markers at 0, 100 and 250 on a lap of 400 give 0, 100, 250, 400 and so three
    // sectors.
    m_markerDistances = {0.0};
    double total = 0.0;
    for (int i = 1; i < n; ++i) {
        total += haversine(kept.at(i - 1), kept.at(i));
        distances.append(total);
        for (const GeoCoordinate& marker : qAsConst(markers))
            if (samePosition(marker, kept.at(i)))
                m_markerDistances.append(total);
    }

    // The first point, projected against a zero origin, becomes the origin for everything else;
    // markers and setOutOfTrack() must use the same one to land on the track.
    m_origin = project(kept.first(), QPointF(0.0, 0.0));

    // Integer division: 600 points give a step of 2 and keep 300, while 499 give a step of 1 and
    // keep all. Distances were summed before the thinning, so they still measure the full line.
    const int step = n > kThinTarget ? n / kThinTarget : 1;
    m_distances.clear();
    for (int i = 0; i < n; i += step) {
        m_distances.append(distances.at(i));
        m_projectedPoints.append(project(kept.at(i), m_origin));
    }

    const QList<QPointF>& p = m_projectedPoints;
    const int count = p.size();
    m_trackPath.moveTo(p.first());
    m_pathPoints.append(p.first());
    for (int i = 1; i < count; ++i) {
        QPointF point = p.at(i);
        // Inner points become a weighted mean of five neighbours (1, 2, 3, 2, 1, divided by 9),
        // which evens out GPS jitter. The first and last four stay as measured. Each point keeps
        // its index, so m_distances still fits.
        if (i >= 4 && i < count - 4)
            point = (p.at(i - 2) + 2 * p.at(i - 1) + 3 * p.at(i) + 2 * p.at(i + 1) + p.at(i + 2)) / 9.0;
        m_trackPath.lineTo(point);
        m_pathPoints.append(point);
    }

    // The corners of the given bounds carry latitude in x and longitude in y. Projected, they may
    // span a negative width or height, which getTransform() normalizes.
    if (bounds.isEmpty())
        m_bounds = m_trackPath.boundingRect();
    else
        m_bounds = QRectF(latLonToMercator(bounds.topLeft().x(), bounds.topLeft().y(), m_origin),
                          latLonToMercator(bounds.bottomRight().x(), bounds.bottomRight().y(), m_origin));

    if (!markers.isEmpty()) {
        m_markers.clear();
        int counter = 0;
        for (int k = 0; k < markers.size(); ++k) {
            const GeoCoordinate& point = markers.at(k);
            TrackMarker marker(TrackMarker::SectorMarker, 0);
            if (k == 0 && closed) {
                marker = TrackMarker(TrackMarker::FinishMarker, 0);
                const double d = haversine(point, kept.first());
                // QPainterPath counts angles counter-clockwise but the painter's rotation turns
                // clockwise, hence the sign.
                marker.angle = -m_trackPath.angleAtPercent(percentAtLength(d));
            } else if (k == 0) {
                marker = TrackMarker(TrackMarker::StartMarker, 0);
            } else if (!closed && k == markers.size() - 1) {
                marker = TrackMarker(TrackMarker::FinishMarker, 0);
            }
            if (k > 0)
                marker.number = ++counter;
            marker.position = project(point, m_origin);
            m_markers.append(marker);
            if (marker.number == kLastMarkerNumber)
                break;
        }
    }

    // Sectors are appended to those already present; clearSectors() is the way to start from none.
    for (int k = 1; k < m_markerDistances.size(); ++k)
        addSector(m_markerDistances.at(k - 1), m_markerDistances.at(k), Qt::green);
    update();
}

void TrackWidget::clearTrack()
{
    clearExtraMarkers();
    clearSectors();
    setTrack(QRectF(), {}, {}, true);
    update();
}

void TrackWidget::clearExtraMarkers()
{
    m_extraMarkers.clear();
    update();
}

void TrackWidget::clearSectors()
{
    m_sectors.clear();
    update();
}

void TrackWidget::addSector(double begin, double end, QColor color)
{
    // The sector takes the path and distances as they are now and does not follow a later
    // setTrack().
    TrackSector sector(m_trackPath, m_distances);
    sector.begin = begin;
    sector.end = end;
    sector.color = color;
    m_sectors.append(sector);
    update();
}

void TrackWidget::addExtraMarker(double distance, TrackMarker::MarkerType type)
{
    TrackMarker marker(type, 0);
    const double percent = percentAtLength(distance);
    marker.position = m_trackPath.pointAtPercent(percent);
    if (type == TrackMarker::FinishMarker)
        marker.angle = -m_trackPath.angleAtPercent(percent);
    m_extraMarkers.append(marker);
    update();
}

void TrackWidget::fitSector(int index)
{
    if (index < 0 || index >= m_sectors.size())
        return;
    m_bounds = m_sectors.at(index).bounds();
    update();
}

void TrackWidget::setInterpolation(InterpolationType interpolation)
{
    if (interpolation == m_interpolation)
        return;
    m_interpolation = interpolation;
    // Stepping the position again snaps it to a path point; a switch to Linear leaves it where it
    // is, since any distance is valid there.
    if (interpolation == Nearest && !m_trackPath.isEmpty())
        setCurrentPosition(position());
}

double TrackWidget::percentAtLength(double distance) const
{
    if (m_distances.isEmpty())
        return 0.0;
    // A fraction from 0 to 1, as the AtPercent functions of QPainterPath expect: 250 on a track of
    // 1000 gives 0.25.
    return std::clamp(distance / m_distances.last(), 0.0, 1.0);
}

double TrackWidget::maxDistance() const
{
    return m_distances.isEmpty() ? 0.0 : m_distances.last();
}

void TrackWidget::setZoom(double zoom)
{
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    update();
}

void TrackWidget::setRotation(double degrees)
{
    // An infinite or NaN angle would spoil every coordinate mapped through getTransform().
    if (!std::isfinite(degrees))
        return;
    m_rotation = degrees;
    update();
}

void TrackWidget::setFollowing(double on)
{
    // A number used as a switch: 0.3 turns it on, 0 and -1 turn it off.
    m_following = std::clamp(on, 0.0, 1.0) != 0.0;
}

void TrackWidget::setFit2D(double on)
{
    m_fit2D = std::clamp(on, 0.0, 1.0) != 0.0;
}

void TrackWidget::setFit3D(double on)
{
    m_fit3D = std::clamp(on, 0.0, 1.0) != 0.0;
}

void TrackWidget::setCursorSize(int pixels)
{
    m_cursorSize = pixels;
    m_cursorImage = m_cursorImage.scaledToWidth(pixels, Qt::FastTransformation);
    update();
}

QPointF TrackWidget::positionAtDistance(double distance, double* roundedDistance) const
{
    const int count = m_pathPoints.size();
    if (count < 2 || m_distances.size() != count)
        return QPointF(0.0, 0.0);
    // Finds the first entry not below the distance; the one before it is the lower end. With
    // entries 0, 10, 20 a distance of 14 gives hi 2 and lo 1, so Linear mixes them at 0.4. Outside
    // the track both indices meet on the first or last point, which the dLo == dHi test catches
    // before the division.
    int hi = int(std::lower_bound(m_distances.cbegin(), m_distances.cend(), distance) - m_distances.cbegin());
    int lo = 0;
    if (hi >= count) {
        hi = count - 1;
        lo = hi;
    } else {
        lo = std::max(hi - 1, 0);
    }
    const double dLo = m_distances.at(lo);
    const double dHi = m_distances.at(hi);
    switch (m_interpolation) {
    case Linear: {
        if (roundedDistance)
            *roundedDistance = distance;
        if (dLo == dHi)
            return m_pathPoints.at(hi);
        const double f = (distance - dLo) / (dHi - dLo);
        return (1.0 - f) * m_pathPoints.at(lo) + f * m_pathPoints.at(hi);
    }
    case Nearest: {
        // A tie goes to the upper point: 15 between 10 and 20 yields 20.
        const int index = (distance - dLo) < (dHi - distance) ? lo : hi;
        if (roundedDistance)
            *roundedDistance = m_distances.at(index);
        return m_pathPoints.at(index);
    }
    }
    return QPointF(0.0, 0.0);
}

bool TrackWidget::moveCursor(double distance)
{
    // The distance comes back rounded in Nearest mode, so a small move that snaps to the same
    // point counts as no move. False tells the callers to neither repaint nor emit.
    const QPointF point = positionAtDistance(distance, &distance);
    if (qFuzzyCompare(distance, m_position))
        return false;
    m_position = distance;
    m_currentPoint = point;
    return true;
}

void TrackWidget::setCurrentPosition(double distance)
{
    if (m_inRace || m_trackPath.elementCount() < 2)
        return;
    if (!moveCursor(distance))
        return;
    setRotation(m_position >= 0.0 ? percentAtLength(m_position) - 90.0 : 0.0);
    update();
    emit positionChanged(m_position);
}

QPointF TrackWidget::headingAt(double distance) const
{
    QPointF sum(0.0, 0.0);
    int used = 0;
    const double last = maxDistance();
    // Averages the directions of up to eleven stretches of length 1, spaced 4 apart around the
    // position, so a single crooked segment hardly turns the view. Stretches beyond either end are
    // left out: at distance 5 of a long track only the seven starting at 1 to 25 count.
    for (int k = -20; k <= 20; k += 4) {
        const double a = distance + k;
        const double b = a + 1.0;
        if (a < 0.0 || b > last)
            continue;
        const QPointF pa = positionAtDistance(a);
        const QPointF pb = positionAtDistance(b);
        // The parameter hides the function of the same name, so the global one is named
        // explicitly.
        const double length = ::distance(pa, pb);
        // A stretch without length (the closing point of a circuit on its
        // first point) has no direction.
        if (!(length > 0.0))
            continue;
        // Each unit vector points from the later to the earlier point, against the direction of
        // travel.
        sum += (pa - pb) / length;
        ++used;
    }
    return used > 0 ? sum / used : QPointF();
}

void TrackWidget::setCurrentPositionInRace(double distance)
{
    if (m_trackPath.elementCount() < 2)
        return;
    if (!moveCursor(distance))
        return;
    const QPointF heading = headingAt(m_position);
    // The angle that turns the backward heading down the screen, so that travel points up: a
    // heading of (1, 0) gives 90 degrees, and rotating by that yields (0, 1). Without a heading
    // the view stays unrotated.
    const double angle = heading.isNull() ? 0.0 : std::atan2(heading.x(), heading.y());
    setRotation(angle * 180.0 / M_PI);
    update();
    emit positionChanged(m_position);
}

void TrackWidget::setReferencePosition(double distance)
{
    if (distance == m_referencePosition)
        return;
    m_referencePosition = distance;
    // Taken at a fraction of the smoothed path's length, unlike the cursor, which is interpolated
    // between path points. A negative distance keeps this cursor from being drawn.
    m_referencePoint = m_trackPath.pointAtPercent(percentAtLength(distance));
}

void TrackWidget::setColors(QList<QColor> colors)
{
    m_colors = colors;
    update();
}

void TrackWidget::setInRace(bool inRace)
{
    trackPen.setWidth(inRace ? 15 : 4);
    m_inRace = inRace;
    // Overrides an earlier setFollowing(), so a different choice has to be made after this call.
    m_following = inRace;
    update();
}

void TrackWidget::setOutOfRace(bool outOfRace)
{
    setInRace(!outOfRace);
}

void TrackWidget::setOutOfTrack(GeoCoordinate position)
{
    // Only the drawn point moves; m_position stays and no signal is sent.
    m_currentPoint = project(position, m_origin);
    update();
}

QTransform TrackWidget::getTransform() const
{
    const double w = double(width() / 2);
    const double h = double(height() / 2);
    QTransform t;
    // Following takes precedence over both fits. The steps apply to a point in reverse order: the
    // current point goes to the origin, is rotated and scaled about it, and ends in the widget's
    // centre.
    if (m_following) {
        t.translate(w, h);
        t.scale(m_zoom, m_zoom);
        t.rotate(m_rotation, Qt::ZAxis);
        t.translate(-m_currentPoint.x(), -m_currentPoint.y());
        return t;
    }
    double scale = m_zoom;
    QPointF centre = m_currentPoint;
    if (m_fit2D || m_fit3D) {
        const QRectF r = m_bounds.normalized();
        double sx = 1.0;
        double sy = 1.0;
        if (m_fit3D) {
            // The tilt changes how much room the drawing takes, so the widget's own rectangle is
            // tilted to measure the change per axis, and the track's size is multiplied by it.
            const QRectF tilted = getPainterTranform().mapRect(QRectF(0, 0, width(), height()));
            sx = tilted.width() / width();
            sy = tilted.height() / height();
        }
        // The smaller of the two scales fits both directions; the zoom is not used when fitting.
        scale = std::min((width() - 2.0 * m_margin) / (r.width() * sx),
                         (height() - 2.0 * m_margin) / (r.height() * sy));
        centre = r.center();
    }
    t.translate(w, h);
    t.scale(scale, scale);
    t.translate(-centre.x(), -centre.y());
    return t;
}

QTransform TrackWidget::getPainterTranform() const
{
    const double w = double(width() / 2);
    const double h = double(height() / 2);
    QTransform t;
    if (m_following) {
        // The widget's centre, where the followed point lies, moves down to nine tenths of the
        // height and is the pivot of the tilt. In a widget 400 high it goes from 200 to 360,
        // leaving most of the picture for the track ahead.
        t.translate(w, double((9 * height()) / 10));
        t.rotate(50, Qt::XAxis);
        t.translate(-w, -h);
    } else if (m_fit3D) {
        t.translate(w, h);
        t.rotate(60, Qt::XAxis);
        t.rotate(20, Qt::ZAxis);
        t.translate(-w, -h);
    }
    return t;
}

bool TrackWidget::paintTrackOnDevice(QPaintDevice* device)
{
    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), Qt::transparent);
    if (m_trackPath.isEmpty())
        return false;

    const QTransform view = getTransform();
    const QTransform perspective = getPainterTranform();
    // Mapped before stroking, so the pens keep their width in pixels whatever the zoom or tilt.
    const QPainterPath drawn = perspective.map(view.map(m_trackPath));
    if (m_outlinePen.width() != 0)
        painter.strokePath(drawn, m_outlinePen);
    painter.strokePath(drawn, trackPen);

    // Sectors put the perspective on the painter; the saved state takes it off again, as markers
    // map their positions themselves and would otherwise be tilted twice.
    painter.save();
    painter.resetTransform();
    int colour = 0;
    for (TrackSector& sector : m_sectors) {
        if (!m_colors.isEmpty()) {
            // Colours repeat when there are more sectors than colours: two colours on three
            // sectors are used as 0, 1, 0. An empty list leaves the sectors undrawn.
            sector.paint(&painter, view, perspective, m_colors.at(colour));
            ++colour;
        }
        if (colour >= m_colors.size())
            colour = 0;
    }
    painter.restore();

    painter.resetTransform();
    for (TrackMarker& marker : m_markers)
        marker.paint(&painter, view, perspective);
    for (TrackMarker& marker : m_extraMarkers)
        marker.paint(&painter, view, perspective);
    return true;
}

QPainterPath& TrackWidget::getPainterPath()
{
    // The reference returned is to a member that the next call overwrites; copy the path to keep
    // it.
    m_screenPath = getPainterTranform().map(getTransform().map(m_trackPath));
    return m_screenPath;
}

QPointF TrackWidget::getCurrentPosition() const
{
    // Applies the view only; the perspective is left to the caller.
    return getTransform().map(m_currentPoint);
}

void TrackWidget::paintEvent(QPaintEvent*)
{
    if (!paintTrackOnDevice(this))
        return;
    // The painter inside paintTrackOnDevice() has ended by now, which matters because a widget
    // takes only one active painter at a time.
    QPainter painter(this);
    if (m_position < 0.0)
        return;
    const QTransform view = getTransform();
    const QTransform perspective = getPainterTranform();
    const QPointF c = view.map(m_currentPoint);
    if (!std::isfinite(c.x()) || !std::isfinite(c.y())) {
        qDebug() << "t" << view.m11() << view.m12() << view.m13() << "\n"
                 << view.m21() << view.m22() << view.m23() << "\n"
                 << view.m31() << view.m32() << view.m33();
    }
    const auto drawCentred = [&painter](const QPixmap& image, QPointF at) {
        painter.drawPixmap(at - QPointF(image.width() / 2, image.height() / 2), image);
    };
    // Drawn before the main cursor, so that one lies on top where they meet.
    if (!m_inRace && m_referencePosition >= 0.0)
        drawCentred(m_secondaryCursorImage, perspective.map(view.map(m_referencePoint)));
    drawCentred(m_inRace ? m_secondaryCursorImage : m_cursorImage, perspective.map(c));
}

void TrackWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons belong to the gadget around the drawing (its menu).
        event->ignore();
        return;
    }
    if (m_mouseEnabled)
        mouseHandler(event->localPos());
}

void TrackWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Exactly the left button: a drag with a second button held does nothing.
    if (m_mouseEnabled && event->buttons() == Qt::LeftButton)
        mouseHandler(event->localPos());
}

void TrackWidget::mouseHandler(QPointF pos)
{
    if (!m_mouseEnabled)
        return;
    const QTransform view = getTransform();
    const QTransform perspective = getPainterTranform();
    for (int i = 0; i < m_extraMarkers.size(); ++i) {
        TrackMarker& marker = m_extraMarkers[i];
        if (marker.type == TrackMarker::MapMarker && marker.isClicked(pos, view, perspective)) {
            emit extraMarkerClicked(i);
            // At most one marker is reported per event, and the click still goes on to move the
            // cursor.
            break;
        }
    }

    // Applies the view first and the perspective second, the same order as in painting; its
    // inverse leads from the screen back to path coordinates.
    const QTransform m = view * perspective;
    QPainterPathStroker stroker;
    stroker.setWidth(kClickBand);
    // Tested in screen pixels, so clicks up to 12.5 pixels either side of the line count at any
    // zoom.
    if (!stroker.createStroke(m.map(m_trackPath)).contains(pos))
        return;
    const QPointF q = m.inverted().map(pos);

    const int n = m_pathPoints.size();
    if (n == 0 || m_distances.size() != n)
        return;
    // Starts from the nearest path point, then compares the two segments that meet there and
    // interpolates along the closer one. If the point lies at 100, the next at 110 and the click
    // projects 0.3 along, the result is 103. Equal gaps choose the next segment.
    int b = 0;
    double nearest = distance(q, m_pathPoints.at(0));
    for (int i = 1; i < n; ++i) {
        const double d = distance(q, m_pathPoints.at(i));
        if (d < nearest) {
            nearest = d;
            b = i;
        }
    }
    const QPointF p = m_pathPoints.at(b);
    const int prev = (b - 1 + n) % n;
    const int next = (b + 1) % n;
    double tPrev = 0.0;
    double tNext = 0.0;
    double gapPrev = 0.0;
    double gapNext = 0.0;
    const bool hasPrev = projectOnSegment(p, m_pathPoints.at(prev), q, &tPrev, &gapPrev);
    const bool hasNext = projectOnSegment(p, m_pathPoints.at(next), q, &tNext, &gapNext);
    const double db = m_distances.at(b);
    double result = db;
    if (hasPrev && (!hasNext || gapNext > gapPrev))
        result = db * (1.0 - tPrev) + m_distances.at(prev) * tPrev;
    else if (hasNext)
        result = db * (1.0 - tNext) + m_distances.at(next) * tNext;

    setCurrentPosition(result);
    // Sent even when the cursor did not move or a race ignores the new position, and with the
    // unrounded distance, whereas positionChanged() carries the rounded one.
    emit positionClicked(result);
}
