// The GPS track of one circuit: a GPX 1.1 file held as an XML document, the
// track points in travel order from the start line, the start, sector and
// finish markers, the bounds, the distances along the track and a cursor in
// metres from the start. Reads, edits (start line, direction, sector markers,
// name) and writes the document.
#ifndef GMLX_GPX_HANDLER_H
#define GMLX_GPX_HANDLER_H

#include "View/TrackWidget/geographicutils.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomNode>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVector>

class GpxHandler : public QObject {
    Q_OBJECT

public:
    explicit GpxHandler(QObject* parent);

    // Reading keeps the handler unchanged (document and track) when the file
    // cannot be opened, is not well-formed XML, nests its elements too deep or
    // holds no usable track. Unreadable bounds give false with the new track
    // read and the bounds unchanged.
    bool openGpx(QString path);
    bool setGpx(const QByteArray& gpx);
    // False without points or when the file cannot be written.
    bool saveGpx(QString path);
    // The document as QDomDocument::toString(1) writes it, except that the
    // attributes keep a fixed order and a declared encoding reads UTF-8.
    QString gpx();

    QString trackName() const { return m_trackName; }
    QList<GeoCoordinate> getPoints() const { return m_points; }
    QList<GeoCoordinate> getMarkers() const { return m_markers; }
    QRectF getBounds() const { return m_bounds; }
    bool isClosed() const { return m_closed; }
    bool isOpen() const { return !m_closed; }

    QList<GeoCoordinateOnTrack> getMarkersWithDistance();
    // Distance along the track of the last point equal to `point`; -1 when
    // no point equals it.
    double getDistance(GeoCoordinate point);
    double getLength();
    // The first child node of the track segment whose distance along the
    // track lies within `absoluteTolerance` of `distance`; a null node when
    // none does or the tolerance is negative.
    QDomNode getNodeAtDistance(double distance, double absoluteTolerance);

    void setMarkerSelectionTolerance(double tolerance);

    // Builds a new document from `points` (the first `count`, -1 for all).
    void createGpx(QString name, QList<GeoCoordinate> points, QList<int> markerIndices, int count);
    void createGpx(QString name, QList<GeoCoordinate> points, int count);

    // Rebuilds the track members from the document.
    bool parseGpx();

public slots:
    void setCursorPosition(double distance);
    void setTrackName(QString name);
    void moveStart();
    void setOppositeDirection();
    void addMarker();
    void removeMarker();
    void removeMarkerByDistance(double distance);
    double getCursorPosition() const { return m_cursorPosition; }

signals:
    void trackChanged();
    void markersChanged();
    void positionChanged(double distance);

private:
    // Everything a read may replace, so a failed read can be undone.
    struct Snapshot {
        QDomDocument document;
        QList<GeoCoordinate> points;
        QVector<int> nodeMap;
        QList<double> distances;
        QList<GeoCoordinate> markers;
        QRectF bounds;
        QString trackName;
        bool closed;
    };
    enum ParseResult { ParseNoTrack, ParseBadBounds, ParseDone };

    Snapshot snapshot() const;
    ParseResult parseTrack();
    // Checks and parses GPX text, then adopts it; `caller` names the debug line.
    bool readGpx(const QByteArray& text, const char* caller);
    void restore(const Snapshot& state);
    // Installs a parsed document; false (nothing changed) when its track
    // cannot be read.
    bool adoptDocument(const QDomDocument& document);
    void fillDistances();
    QDomElement firstElement(const QString& name) const;
    // When a point lies at distance: removes its sector marker if remove,
    // then re-reads and announces the markers.
    void removeMarkerAt(double distance, bool remove = true);

    QDomDocument m_document;
    double m_cursorPosition;
    QList<GeoCoordinate> m_points;
    QVector<int> m_nodeMap;
    QList<double> m_distances;
    QList<GeoCoordinate> m_markers;
    QRectF m_bounds;
    QString m_trackName;
    bool m_closed;
    double m_markerSelectionTolerance;
};

#endif
