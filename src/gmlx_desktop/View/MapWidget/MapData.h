// The bridge between a map gadget and its web page for one archive slot
// ("mapData" for the current lap, "mapData1" for the reference lap): the
// gadget calls its methods, whose signals the page has subscribed to; the
// page calls its slots, whose signals reach the gadget.
#ifndef GMLX_MAP_DATA_H
#define GMLX_MAP_DATA_H

#include "View/TrackWidget/geographicutils.h"

#include <QList>
#include <QObject>

class fwkArchiveQueryDataImpl;

class MapData : public QObject {
    Q_OBJECT

public:
    explicit MapData(QObject* parent);

    // A track from two query results: the pairs whose position can be drawn
    // (finite, inside +-90 and +-180 degrees, not exactly 0, 0).
    void newTrack(const fwkArchiveQueryDataImpl* lat, const fwkArchiveQueryDataImpl* lon, bool isOpenTrack,
                  bool showTrackMarkers);
    // Sends one track to the page.
    void newTrack(QList<double> lat, QList<double> lon, bool isOpenTrack, bool showTrackMarkers);
    // Removes this slot's track, its markers and the sector markers.
    void clearTrack();
    QList<GeoCoordinate> getCoordinates() const { return m_points; }

    // Whether a position from the page can be passed on.
    static bool isMapPosition(double lat, double lon);

signals:
    void Initialize();
    void newTrackInitialize();
    void newTrackPointAdded(double lat, double lon);
    void newTrackTerminated(int isOpenTrack, int showTrackMarkers);
    void positionChanged(double lat, double lon);
    void positionRefChanged(double lat, double lon);
    void showMarker();
    void hideMarker();
    void mapInitComplete();
    void addSectorPoint(double lat, double lon, int index);
    void removeSectorPoints();

public slots:
    // Positions that are not finite or outside +-90 / +-180 are ignored.
    void updatePosition(double lat, double lon);
    void updateRefPosition(double lat, double lon);
    void SetMarkerVisible(bool visible);
    void mapInitDone();
    void addSector(double lat, double lon, int index);
    void removeSectors();

private:
    QList<GeoCoordinate> m_points;
};

#endif
