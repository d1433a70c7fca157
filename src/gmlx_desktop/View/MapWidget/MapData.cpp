/*
 * Translates between a map gadget and its page by means of signals. A track goes out as a start
 * signal, one signal per point and an end signal carrying two flags. The overload for query
 * results filters the samples into two lists and passes them to the list overload, which sends the
 * points as they are and keeps them for getCoordinates.
 */
#include "View/MapWidget/MapData.h"

#include "fwkArchiveQueryManagerImpl.h"

#include <cmath>

MapData::MapData(QObject* parent) : QObject(parent)
{
    emit Initialize();
}

bool MapData::isMapPosition(double lat, double lon)
{
    // The limits themselves are accepted: 90, 180 passes and 90.1, 0 does not. NaN and infinities
    // fail the finite tests.
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0;
}

void MapData::newTrack(const fwkArchiveQueryDataImpl* lat, const fwkArchiveQueryDataImpl* lon,
                       bool isOpenTrack, bool showTrackMarkers)
{
    QList<double> latitudes;
    QList<double> longitudes;
    if (lat != nullptr && lon != nullptr) {
        // Samples are paired by index, so the shorter result sets the count: with 100 latitudes
        // and 98 longitudes the last two latitudes are dropped.
        const unsigned long count = std::min(lat->getLength(), lon->getLength());
        for (unsigned long i = 0; i < count; ++i) {
            const double la = lat->getSampleAt(i, static_cast<signed char>(0));
            const double lo = lon->getSampleAt(i, static_cast<signed char>(0));
            // Missing samples, the receiver's 0, 0 before a fix and values
            // no map can show are left out.
            if ((la == 0.0 && lo == 0.0) || !isMapPosition(la, lo))
                continue;
            latitudes.append(la);
            longitudes.append(lo);
        }
    }
    newTrack(latitudes, longitudes, isOpenTrack, showTrackMarkers);
}

void MapData::newTrack(QList<double> lat, QList<double> lon, bool isOpenTrack, bool showTrackMarkers)
{
    // Empty lists still send the start and end signals, with no points between them.
    emit newTrackInitialize();
    m_points.clear();
    const int count = std::min(lat.size(), lon.size());
    for (int k = 0; k < count; ++k) {
        emit newTrackPointAdded(lat.at(k), lon.at(k));
        m_points.append(GeoCoordinate(lat.at(k), lon.at(k), 0, 0.0));
    }
    emit newTrackTerminated(isOpenTrack ? 1 : 0, showTrackMarkers ? 1 : 0);
}

void MapData::clearTrack()
{
    emit newTrackInitialize();
    emit newTrackTerminated(0, 1);
    // Sector markers are not part of the track signals and need a signal of their own.
    emit removeSectorPoints();
}

void MapData::updatePosition(double lat, double lon)
{
    if (isMapPosition(lat, lon))
        emit positionChanged(lat, lon);
}

void MapData::updateRefPosition(double lat, double lon)
{
    if (isMapPosition(lat, lon))
        emit positionRefChanged(lat, lon);
}

void MapData::SetMarkerVisible(bool visible)
{
    if (visible)
        emit showMarker();
    else
        emit hideMarker();
}

void MapData::mapInitDone()
{
    // The gadget's slot runs inside this emit and reloads its tracks, so they are sent before the
    // marker is shown.
    emit mapInitComplete();
    emit showMarker();
}

void MapData::addSector(double lat, double lon, int index)
{
    emit addSectorPoint(lat, lon, index);
}

void MapData::removeSectors()
{
    emit removeSectorPoints();
}
