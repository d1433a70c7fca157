// GPS positions and the geographic computations of the track views: the
// spherical Web-Mercator projection, the haversine great-circle distance and
// a few 2D vector helpers. Angles in decimal degrees, distances in metres.
#ifndef GMLX_GEOGRAPHIC_UTILS_H
#define GMLX_GEOGRAPHIC_UTILS_H

#include <QPoint>
#include <QPointF>

class GeoCoordinate {
public:
    GeoCoordinate();
    GeoCoordinate(double latitude, double longitude, int satellites, double hdop);

    double latitude() const { return m_position.x(); }
    double longitude() const { return m_position.y(); }
    int satellites() const { return m_satellites; }
    double hdop() const { return m_hdop; }

    // A fix with a non-negative satellite count whose position can be
    // projected: finite latitude and longitude, latitude strictly inside
    // -90 .. 90 (the poles and beyond project to infinity or NaN).
    bool isValid() const;

    // Same position: latitude and longitude each within 1e-12 degrees. The
    // test is absolute; Qt 5.15's QPointF equality is relative to the values
    // and would merge points up to 1e-10 degrees apart at these latitudes.
    bool operator==(const GeoCoordinate& other) const;
    bool operator!=(const GeoCoordinate& other) const { return !(*this == other); }

private:
    QPointF m_position; // x = latitude, y = longitude
    int m_satellites;   // negative marks an invalid point
    double m_hdop;
};

// True when the position can be projected (see GeoCoordinate::isValid).
bool isProjectablePosition(double latitude, double longitude);

class GeoCoordinateOnTrack : public GeoCoordinate {
public:
    GeoCoordinateOnTrack(GeoCoordinate coordinate, double distance);
    GeoCoordinateOnTrack(double latitude, double longitude, double distance);

    // Distance along the track from its start, metres.
    double distance() const { return m_distance; }

private:
    double m_distance;
};

// Web-Mercator position in metres relative to `origin`; y points south.
QPointF latLonToMercator(double latitude, double longitude, QPointF origin);
// Web-Mercator position (y pointing south) truncated toward zero; values
// outside the int range saturate and non-finite values give 0.
QPoint latLonToMercatorInt(double latitude, double longitude);
// Inverse of latLonToMercator with origin (0, 0).
GeoCoordinate mercatorToLatLon(double x, double y);

// Great-circle distance in metres on a sphere of radius 6378137 m.
double haversine(double latitude1, double longitude1, double latitude2, double longitude2);
double haversine(GeoCoordinate a, GeoCoordinate b);

double dotProduct(QPointF a, QPointF b);
double crossProduct(QPointF a, QPointF b);
// Euclidean distance between a and b.
double distance(QPointF a, QPointF b);

#endif
