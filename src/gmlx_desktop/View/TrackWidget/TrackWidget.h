// The drawing of a circuit from its GPS track: the thinned, smoothed track
// line in Web-Mercator metres relative to its first point (y southwards, so
// north is up), a cursor and a reference cursor at distances along the track,
// the start, sector and finish markers, coloured sectors and extra markers.
// The view fits the track, fits it tilted, or follows the cursor rotated and
// tilted (race mode); clicks and drags on the track become distances.
#ifndef GMLX_TRACK_WIDGET_H
#define GMLX_TRACK_WIDGET_H

#include "View/TrackWidget/TrackMarker.h"
#include "View/TrackWidget/geographicutils.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

class QPaintDevice;

class TrackWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double position READ position WRITE setCurrentPosition)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)
    Q_PROPERTY(double following READ following WRITE setFollowing)
    Q_PROPERTY(double fit2D READ fit2D WRITE setFit2D)
    Q_PROPERTY(double fit3D READ fit3D WRITE setFit3D)

public:
    enum InterpolationType { Linear = 0, Nearest = 1 };

    explicit TrackWidget(QWidget* parent);

    // Builds the track from the valid points; `bounds` (x latitude, y
    // longitude) or, when empty, the track's own bounds are what the fitting
    // views show. An empty marker list keeps the previous markers.
    void setTrack(QRectF bounds, QList<GeoCoordinate> points, QList<GeoCoordinate> markers, bool closed);
    void clearTrack();
    void clearExtraMarkers();
    void clearSectors();
    void addSector(double begin, double end, QColor color);
    void addExtraMarker(double distance, TrackMarker::MarkerType type);
    void fitSector(int index);
    void setInterpolation(InterpolationType interpolation);
    InterpolationType interpolation() const { return m_interpolation; }

    // The fraction of the track length that `distance` is, in [0, 1].
    double percentAtLength(double distance) const;
    double maxDistance() const;

    double position() const { return m_position; }
    double referencePosition() const { return m_referencePosition; }
    double zoom() const { return m_zoom; }
    double rotation() const { return m_rotation; }
    double following() const { return m_following ? 1.0 : 0.0; }
    double fit2D() const { return m_fit2D ? 1.0 : 0.0; }
    double fit3D() const { return m_fit3D ? 1.0 : 0.0; }
    bool inRace() const { return m_inRace; }
    void setZoom(double zoom);
    void setRotation(double degrees);
    void setFollowing(double on);
    void setFit2D(double on);
    void setFit3D(double on);

    void setMargin(int pixels) { m_margin = pixels; }
    void enableMouse(bool on) { m_mouseEnabled = on; }
    void setCursorSize(int pixels);
    void setCursor(QPixmap cursor) { m_cursorImage = cursor; }
    void setSecondaryCursor(QPixmap cursor) { m_secondaryCursorImage = cursor; }
    void setOulinePen(QPen pen) { m_outlinePen = pen; }
    void enableGrid(bool on) { m_grid = on; }

    QList<double> getDistances() const { return m_distances; }
    QList<double> getMarkersDistances() const { return m_markerDistances; }
    QList<QColor> getColors() const { return m_colors; }
    QList<TrackMarker> markers() const { return m_markers; }
    QList<TrackMarker> extraMarkers() const { return m_extraMarkers; }
    QList<TrackSector> sectors() const { return m_sectors; }
    QList<QPointF> pathPoints() const { return m_pathPoints; }
    const QPainterPath& trackPath() const { return m_trackPath; }
    QRectF bounds() const { return m_bounds; }
    QPointF currentPoint() const { return m_currentPoint; }
    QPointF referencePoint() const { return m_referencePoint; }

    // Track units to flat widget pixels, and flat pixels to the tilted widget.
    QTransform getTransform() const;
    QTransform getPainterTranform() const;
    // Draws everything but the cursors; false without a track.
    bool paintTrackOnDevice(QPaintDevice* device);
    // The track as drawn, in widget pixels.
    QPainterPath& getPainterPath();
    // The cursor through the view transform only.
    QPointF getCurrentPosition() const;
    // The distance along the track under a widget position: the work of a
    // click or drag.
    void mouseHandler(QPointF pos);

    // The pen of the track line; the embedding gadgets may change it.
    QPen trackPen{Qt::white, 2};

public slots:
    void setCurrentPosition(double distance);
    void setCurrentPositionInRace(double distance);
    void setReferencePosition(double distance);
    // The point of the track path at `distance`; `roundedDistance`, when
    // given, receives the distance of that point (Nearest) or `distance`.
    QPointF positionAtDistance(double distance, double* roundedDistance = nullptr) const;
    void setColors(QList<QColor> colors);
    void setInRace(bool inRace = true);
    void setOutOfRace(bool outOfRace = true);
    // Shows the cursor at a GPS position, on the track or not.
    void setOutOfTrack(GeoCoordinate position);

signals:
    void positionChanged(double distance);
    void positionClicked(double distance);
    void extraMarkerClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Where the cursor points: stores it without any other effect.
    bool moveCursor(double distance);
    // Unit direction of travel at `distance`, averaged over +-20 m; null
    // when no stretch of the track there has a length.
    QPointF headingAt(double distance) const;

    int m_cursorSize;
    QPen m_outlinePen;
    InterpolationType m_interpolation = Linear;
    bool m_following = false;
    bool m_fit2D = true;
    bool m_fit3D = false;
    bool m_grid = false;
    double m_zoom = 1.0;
    double m_rotation = 0.0;
    double m_position = 0.0;
    double m_referencePosition = -1.0;
    QList<double> m_distances;
    QList<double> m_markerDistances;
    QList<TrackMarker> m_markers;
    QList<TrackMarker> m_extraMarkers;
    bool m_inRace = false;
    QPainterPath m_trackPath;
    QList<TrackSector> m_sectors;
    QPointF m_origin;
    QRectF m_bounds;
    QPointF m_currentPoint;
    QPointF m_referencePoint;
    QList<QPointF> m_projectedPoints;
    QList<QPointF> m_pathPoints;
    QPixmap m_cursorImage;
    QPixmap m_secondaryCursorImage;
    int m_margin = 45;
    bool m_mouseEnabled = true;
    QList<QColor> m_colors;
    QPainterPath m_screenPath;
};

#endif
