// The two values a track drawing paints over its track: a marker pinned to a
// point (start dot, numbered sector marker, finish flag, map marker, ...) and
// a sector, the stretch of the track between two distances. Both receive the
// drawing's view and perspective transforms when they paint.
#ifndef GMLX_TRACK_MARKER_H
#define GMLX_TRACK_MARKER_H

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QTransform>

class QPainter;

class TrackMarker {
public:
    enum MarkerType { StartMarker = 0, SectorMarker, FinishMarker, MapMarker, PositionMarker, ArrowMarker };

    TrackMarker(MarkerType type, int number);
    TrackMarker(QColor color, MarkerType type);
    TrackMarker(QPixmap pixmap, MarkerType type);

    // Draws the marker at perspective(view(position)); markers more than one
    // device size off the device are skipped.
    void paint(QPainter* painter, QTransform view, QTransform perspective);
    // Whether `point` lies in the unrotated image rectangle placed at the
    // marker; false for a marker without image and for an arrow.
    bool isClicked(const QPointF& point, QTransform view, QTransform perspective);

    QColor color;
    QPointF position;
    QPixmap image;
    QPointF hotspot;
    MarkerType type;
    double angle = 0.0;
    int number = 0;

private:
    QPointF screenPosition(const QTransform& view, const QTransform& perspective) const;
};

class TrackSector {
public:
    TrackSector(QPainterPath track, QList<double> distances);

    // The elements of the track whose distance lies in [begin, end], joined
    // to the next element of the track; a single point at the start when no
    // element lies in the range.
    QPainterPath getTrack() const;
    // Draws view(getTrack()) through the perspective transform in `color`,
    // or the sector's own colour when `color` is invalid.
    void paint(QPainter* painter, QTransform view, QTransform perspective, QColor color);
    QRectF bounds() const;
    void setTrack(const QPainterPath& track) { m_track = track; }

    QColor color = Qt::green;
    double begin = 0.0;
    double end = 1.0;

private:
    QPainterPath m_track;
    QList<double> m_distances;
};

#endif
