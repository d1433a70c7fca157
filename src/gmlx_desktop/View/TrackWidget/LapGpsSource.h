// The GPS side shared by the gadgets that show a lap on the circuit (the
// coloured track and the map): the latitude and longitude channels with one
// pair of queries per archive slot, the slots' lap limits and shown ranges,
// the data-set mode (current lap, reference lap or both) and the mapping
// between playback times, GPS samples and the reference lap's time line.
#ifndef GMLX_LAP_GPS_SOURCE_H
#define GMLX_LAP_GPS_SOURCE_H

#include "Model/WorkspaceChannel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>

class fwkArchiveQueryDataImpl;
class fwkArchiveQueryImpl;

class LapGpsSource {
public:
    // `owner` names the gadget class in the debug lines.
    explicit LapGpsSource(const char* owner);
    virtual ~LapGpsSource();

    LapGpsSource(const LapGpsSource&) = delete;
    LapGpsSource& operator=(const LapGpsSource&) = delete;

    int sourceSlot() const { return m_source; }
    bool comparing() const { return m_compare; }
    bool slotInUse(int slot) const { return slot == m_source || m_compare; }
    fwkArchiveQueryImpl* latitudeQuery(int slot) const { return m_latQuery[slot]; }
    fwkArchiveQueryImpl* longitudeQuery(int slot) const { return m_lonQuery[slot]; }
    bool hasChannels() const { return m_latCh != nullptr && m_lonCh != nullptr; }

protected:
    // The slot's queries made afresh; false, with a debug line, without
    // channels or when a query refuses its density. The former queries are
    // replaced only: they stay on their channels' registers until the
    // source goes.
    bool initQueries(int slot);
    // Runs the slot's queries over its range (the lap 400 ms further when
    // the whole lap is shown, the whole recording when unfiltered); false
    // when the slot has no queries or a range is refused.
    bool runQueries(int slot, bool force);
    // Takes the slot's queries off their channels and deletes them;
    // `context` names the caller in the debug lines.
    void releaseQueries(int slot, const char* context);
    // Takes the slot's queries off their channels but keeps them: the next
    // run puts them back, a new init replaces them.
    void unregisterQueries(int slot, const char* context);
    // Releases both slots' queries and the replaced ones.
    void releaseAllQueries(const char* context);

    // The slot's two query results; false unless both exist.
    bool results(int slot, const fwkArchiveQueryDataImpl** lat, const fwkArchiveQueryDataImpl** lon) const;
    // The raw GPS position of a slot at a time; false unless both samples
    // are valid.
    bool positionAt(int slot, double time, double* latitude, double* longitude) const;
    // Time of the source slot's sample nearest to a position (sum of the
    // absolute degree differences, the earlier sample on a tie); samples
    // and positions without a value take no part.
    bool nearestSampleTime(double latitude, double longitude, double* time) const;
    // A current-lap time on the reference lap's time line; false beyond the
    // reference lap's end.
    bool referenceTime(double time, double* reference) const;
    // A reference-lap time on the current lap's time line; false beyond the
    // current lap's end.
    bool lapTime(double reference, double* time) const;

    // The position of the current lap at a time, and of the reference lap
    // at the same time into its lap, handed to setPosition/setPositionRef
    // when the samples there are valid.
    void showLapTime(double time);
    void showReferenceTime(double time);
    virtual void setPosition(double longitude, double latitude) = 0;
    virtual void setPositionRef(double longitude, double latitude) = 0;

    // The time a click at a position moves to: on the shown lap's track
    // (not while the reference lap is shown), or on the reference lap's
    // track (only while it is shown) mapped onto the current lap. False for
    // the position last shown or when no time follows.
    bool lapClickTime(double latitude, double longitude, double* time) const;
    bool referenceClickTime(double latitude, double longitude, double* time) const;

    // The range handlers of the gadget interface; true when the gadget's
    // data must be reloaded.
    bool applyFilterRange(uint32_t begin, uint32_t end, int slot);
    bool applyVisualRange(uint32_t begin, uint32_t end, int slot);
    void applyLapChanged(uint32_t begin, uint32_t end, int slot, int dataSetMode);
    // Switches between current lap (0), reference lap (1) and both (2).
    void applyDataSetMode(int mode);
    // A closed slot forgets its lap filter.
    void unfilter(int slot);

    // The gadget's own track handling.
    virtual bool init(int slot) = 0;
    virtual void loadTrackData(int slot, bool force) = 0;
    virtual void removeTrackData(int slot) = 0;

    const char* m_owner;
    QPointer<WorkspaceChannel> m_latCh;
    QPointer<WorkspaceChannel> m_lonCh;
    fwkArchiveQueryImpl* m_latQuery[2] = {nullptr, nullptr};
    fwkArchiveQueryImpl* m_lonQuery[2] = {nullptr, nullptr};
    // The slot's queries are kept but are off their channels' registers.
    bool m_unregistered[2] = {false, false};
    // Queries replaced by an init, with their channels.
    struct FormerQuery {
        fwkArchiveQueryImpl* query;
        QPointer<WorkspaceChannel> channel;
        bool registered;
    };
    QList<FormerQuery> m_former;
    int m_source = 0;
    bool m_filtered[2] = {false, false};
    bool m_compare = false;
    QString m_archiveName[2];
    bool m_open[2] = {false, false};
    uint32_t m_lapBegin[2] = {0, 0};
    uint32_t m_lapEnd[2] = {0, 0};
    uint32_t m_shownBegin[2] = {0, 0};
    uint32_t m_shownEnd[2] = {0, 0};
    double m_shownTime = 0.0;
    // The positions last shown for the current and the reference lap.
    double m_lastLat = 0.0;
    double m_lastLon = 0.0;
    double m_lastRefLat = 0.0;
    double m_lastRefLon = 0.0;
    int m_lastLoadedSlot = -1;
};

#endif
