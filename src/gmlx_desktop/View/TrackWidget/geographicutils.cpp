/*
 * Converts between latitude and longitude in degrees and plane Web-Mercator metres, and measures
 * distances on the sphere and in the plane. The projection functions share one frame whose y axis
 * points south, so their results can be drawn without flipping. They do not check their input:
 * positions should pass isProjectablePosition first.
 */
#include "View/TrackWidget/geographicutils.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace {

constexpr double kHalfExtent = 20037508.342789244; // pi * 6378137
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
// Twice the radius of 6378137 m, as the haversine formula multiplies the half angle by the
// diameter.
constexpr double kEarthDiameter = 12756274.0;
constexpr double kPi = 3.14159265358979323846;

// Truncates toward zero into int, saturating; NaN and infinities give 0.
int truncateToInt(double value)
{
    // These tests come before the cast because converting a double outside the int range, or a
    // NaN, is undefined behaviour in C++.
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

GeoCoordinate::GeoCoordinate() : m_position(0.0, 0.0), m_satellites(0), m_hdop(0.0)
{
}

GeoCoordinate::GeoCoordinate(double latitude, double longitude, int satellites, double hdop)
    : m_position(latitude, longitude), m_satellites(satellites), m_hdop(hdop)
{
}

bool GeoCoordinate::operator==(const GeoCoordinate& other) const
{
    return qFuzzyIsNull(m_position.x() - other.m_position.x()) &&
           qFuzzyIsNull(m_position.y() - other.m_position.y());
}

bool GeoCoordinate::isValid() const
{
    return m_satellites >= 0 && isProjectablePosition(latitude(), longitude());
}

bool isProjectablePosition(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) < 90.0;
}

GeoCoordinateOnTrack::GeoCoordinateOnTrack(GeoCoordinate coordinate, double distance)
    : GeoCoordinate(coordinate), m_distance(distance)
{
}

GeoCoordinateOnTrack::GeoCoordinateOnTrack(double latitude, double longitude, double distance)
    : GeoCoordinate(latitude, longitude, 0, 0.0), m_distance(distance)
{
}

QPointF latLonToMercator(double latitude, double longitude, QPointF origin)
{
    const double mx = longitude * kHalfExtent / 180.0;
    // The Mercator ordinate, expressed in degrees. The equator gives tan(45°) = 1 and so 0;
    // latitude 45 gives about 50.499, which the next step scales to about 5621521 m.
    double my = std::log(std::tan((latitude + 90.0) * kPi / 360.0)) / kDegToRad;
    my = my * kHalfExtent / 180.0;
    // The origin is subtracted after y is negated, so it must be in the same south-pointing frame,
    // for instance a result of this function with origin (0, 0).
    return QPointF(mx - origin.x(), -my - origin.y());
}

QPoint latLonToMercatorInt(double latitude, double longitude)
{
    const double mx = longitude * kHalfExtent / 180.0;
    double my = std::log(std::tan((latitude + 90.0) * kPi / 360.0)) / kDegToRad;
    my = my * kHalfExtent / 180.0;
    qDebug() << "mx: " << mx << "my " << my;
    return QPoint(truncateToInt(mx), truncateToInt(-my));
}

GeoCoordinate mercatorToLatLon(double x, double y)
{
    const double longitude = x / kHalfExtent * 180.0;
    const double t = -y / kHalfExtent * 180.0;
    // Undoes the logarithm and tangent of the projection: y = 0 gives exp(0) = 1, atan(1) = pi/4,
    // and so latitude 0.
    const double latitude = kRadToDeg * (2.0 * std::atan(std::exp(t * kPi / 180.0)) - 1.5707963267948966);
    return GeoCoordinate(latitude, longitude, 0, 0.0);
}

double haversine(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double lat1 = latitude1 * kDegToRad;
    const double lon1 = longitude1 * kDegToRad;
    const double lat2 = latitude2 * kDegToRad;
    const double lon2 = longitude2 * kDegToRad;
    const double sinLat = std::sin((lat1 - lat2) / 2.0);
    const double sinLon = std::sin((lon1 - lon2) / 2.0);
    double a = sinLat * sinLat + std::cos(lat1) * std::cos(lat2) * sinLon * sinLon;
    // Rounding can push a just above 1 for nearly antipodal points.
    if (a > 1.0)
        a = 1.0;
    // atan2 stays accurate for tiny and for nearly opposite separations alike, and the clamp above
    // keeps the second root real. One degree of longitude on the equator gives about 111319.5 m.
    return kEarthDiameter * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
}

double haversine(GeoCoordinate a, GeoCoordinate b)
{
    return haversine(a.latitude(), a.longitude(), b.latitude(), b.longitude());
}

double dotProduct(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double crossProduct(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double distance(QPointF a, QPointF b)
{
    return std::sqrt(dotProduct(a - b, a - b));
}
