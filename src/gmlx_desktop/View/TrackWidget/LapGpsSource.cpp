/*
 * Translates between times and GPS positions, using a latitude and a longitude query for each of
 * two slots: 0 for the lap, 1 for the reference lap. initQueries creates a slot's pair and
 * runQueries sets its time range and fetches the data; until then the lookups return false. The
 * apply methods maintain the lap range, shown range and filter flag that runQueries reads.
 * m_source is the slot whose samples a click is matched against, and applyDataSetMode decides
 * which slots are loaded.
 */
#include "View/TrackWidget/LapGpsSource.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDebug>

#include <cmath>

namespace {

// NaN needs its own test because it compares unequal to everything, including the marker value.
bool validSample(double value)
{
    return value != NO_SAMPLE_VALUE && !std::isnan(value);
}

} // namespace

LapGpsSource::LapGpsSource(const char* owner) : m_owner(owner)
{
}

LapGpsSource::~LapGpsSource()
{
    // The gadgets release their queries in their own destructors; this is
    // the last guard against freed queries left in the register.
    releaseAllQueries("~LapGpsSource()");
}

// Both channels are checked before any query is touched, so a missing channel leaves the slot's
// present pair in place.
bool LapGpsSource::initQueries(int slot)
{
    if (m_latCh == nullptr) {
        qDebug().noquote().nospace() << m_owner << "::init m_latCh is NULL";
        return false;
    }
    if (m_lonCh == nullptr) {
        qDebug().noquote().nospace() << m_owner << "::init m_lonCh is NULL";
        return false;
    }
    // A replaced query is not deleted but parked in m_former until releaseAllQueries. Whether it
    // is still on its channel's register is noted here, before the slot's flag is reset for the
    // new pair.
    const auto keep = [this, slot](fwkArchiveQueryImpl*& query, WorkspaceChannel* channel) {
        if (query != nullptr)
            m_former.append({query, channel, !m_unregistered[slot]});
        query = nullptr;
    };
    keep(m_latQuery[slot], m_latCh);
    keep(m_lonQuery[slot], m_lonCh);
    m_unregistered[slot] = false;
    const struct {
        WorkspaceChannel* channel;
        fwkArchiveQueryImpl** query;
        const char* name;
    } queries[] = {{m_latCh, &m_latQuery[slot], "m_latQuery"}, {m_lonCh, &m_lonQuery[slot], "m_lonQuery"}};
    for (const auto& q : queries) {
        *q.query = new fwkArchiveQueryImpl(FwkText::toFwk(q.channel->getPath()).constData(),
                                           static_cast<unsigned int>(slot));
        if ((*q.query)->setDensity(INTERPOLATION_NONE, 0, 1) != fwkOK) {
            qDebug().noquote().nospace()
                << m_owner << "::init " << q.name << "->setDensity returned an error";
            return false;
        }
    }
    return true;
}

// An unfiltered slot is queried over the whole time, and the shown range then has no effect. A
// true result means that both queries were run; a query that fails is only logged, and results()
// later finds out whether data is there.
bool LapGpsSource::runQueries(int slot, bool force)
{
    if (!hasChannels() || m_latQuery[slot] == nullptr || m_lonQuery[slot] == nullptr)
        return false;
    m_lastLoadedSlot = slot;
    const uint32_t from = m_shownBegin[slot];
    // A shown range equal to the whole lap is read 400 time units past its end, so a lap of 1000
    // to 5000 is fetched up to 5400. A narrower range keeps its exact end.
    uint32_t to = m_shownEnd[slot];
    if (m_shownBegin[slot] == m_lapBegin[slot] && m_shownEnd[slot] == m_lapEnd[slot])
        to += 400;
    for (fwkArchiveQueryImpl* query : {m_latQuery[slot], m_lonQuery[slot]}) {
        const bool ranged = m_filtered[slot];
        if ((ranged ? query->setTimeRange(from, to) : query->setTimeRangeWhole()) != fwkOK) {
            qDebug().noquote().nospace()
                << m_owner << "::setFilterRange " << (ranged ? "setTimeRange" : "setTimeRangeWhole")
                << " gave an error";
            return false;
        }
    }
    const std::pair<WorkspaceChannel*, fwkArchiveQueryImpl*> runs[] = {{m_latCh, m_latQuery[slot]},
                                                                       {m_lonCh, m_lonQuery[slot]}};
    // Running the queries puts them back on their channels' registers.
    m_unregistered[slot] = false;
    for (const auto& [channel, query] : runs) {
        if (!channel->queryData(query, force) || query->getQueryData() == nullptr)
            qDebug().noquote().nospace() << m_owner << "::loadFullTime queryAllData gave an error";
    }
    return true;
}

// The flag makes a repeated call harmless: queries already taken off their registers are not
// removed again until runQueries or initQueries clears it.
void LapGpsSource::unregisterQueries(int slot, const char* context)
{
    if (m_unregistered[slot])
        return;
    const std::pair<fwkArchiveQueryImpl*, WorkspaceChannel*> queries[] = {{m_latQuery[slot], m_latCh},
                                                                          {m_lonQuery[slot], m_lonCh}};
    const char* names[] = {"m_latCh", "m_lonCh"};
    int k = 0;
    for (const auto& [query, channel] : queries) {
        const char* name = names[k++];
        // A channel node that is gone took its register with it.
        if (query != nullptr && channel != nullptr && !channel->removeQuery(query))
            qDebug().noquote().nospace()
                << m_owner << "::" << context << " - " << name << "->removeQuery() returned false";
    }
    m_unregistered[slot] = true;
}

void LapGpsSource::releaseQueries(int slot, const char* context)
{
    // Unregister before deleting, or the channels' registers would keep pointers to freed queries.
    unregisterQueries(slot, context);
    delete m_latQuery[slot];
    delete m_lonQuery[slot];
    m_latQuery[slot] = nullptr;
    m_lonQuery[slot] = nullptr;
    m_unregistered[slot] = false;
}

void LapGpsSource::releaseAllQueries(const char* context)
{
    releaseQueries(0, context);
    releaseQueries(1, context);
    for (const FormerQuery& former : m_former) {
        // A query that was already unregistered when it was parked is only deleted.
        if (former.registered && former.channel != nullptr)
            former.channel->removeQuery(former.query);
        delete former.query;
    }
    m_former.clear();
}

bool LapGpsSource::results(int slot, const fwkArchiveQueryDataImpl** lat,
                           const fwkArchiveQueryDataImpl** lon) const
{
    if (m_latQuery[slot] == nullptr || m_lonQuery[slot] == nullptr)
        return false;
    *lat = m_latQuery[slot]->getQueryData();
    *lon = m_lonQuery[slot]->getQueryData();
    return *lat != nullptr && *lon != nullptr;
}

// The outputs are written only when both coordinates are valid, so a caller's values survive a
// failure.
bool LapGpsSource::positionAt(int slot, double time, double* latitude, double* longitude) const
{
    const fwkArchiveQueryDataImpl* lat = nullptr;
    const fwkArchiveQueryDataImpl* lon = nullptr;
    if (!results(slot, &lat, &lon))
        return false;
    unsigned long index = 0;
    const double la = lat->getSampleAtTime(time, &index, 1, 1);
    const double lo = lon->getSampleAtTime(time, &index, 1, 1);
    if (!validSample(la) || !validSample(lo))
        return false;
    *latitude = la;
    *longitude = lo;
    return true;
}

// Scans the samples of slot m_source for the one closest to the given position and returns its
// time from the latitude data.
bool LapGpsSource::nearestSampleTime(double latitude, double longitude, double* time) const
{
    const fwkArchiveQueryDataImpl* lat = nullptr;
    const fwkArchiveQueryDataImpl* lon = nullptr;
    if (!validSample(latitude) || !validSample(longitude) || !results(m_source, &lat, &lon))
        return false;
    // The two results may differ in length; only indexes present in both form a position.
    const unsigned long count = std::min(lat->getLength(), lon->getLength());
    bool found = false;
    unsigned long best = 0;
    double bestDistance = 0.0;
    for (unsigned long i = 0; i < count; ++i) {
        const double la = lat->getSampleAt(i, 1);
        const double lo = lon->getSampleAt(i, 1);
        // A sample without a position (no fix yet) is never the nearest.
        if (!validSample(la) || !validSample(lo))
            continue;
        // The distance is the sum of the differences in degrees, not a straight line. For a click
        // at (50.0, 8.0), a sample at (50.15, 8.0) scores 0.15 and beats one at (50.1, 8.1), which
        // scores 0.2. On a tie the earlier sample stays.
        const double d = std::fabs(la - latitude) + std::fabs(lo - longitude);
        if (!found || d < bestDistance) {
            found = true;
            bestDistance = d;
            best = i;
        }
    }
    if (!found)
        return false;
    *time = lat->getTimeAt(best);
    return true;
}

// Carries the offset from the lap's start over to the reference lap. With starts at 1000 and 5000
// and a reference end of 5800, time 1500 becomes 5500, while 1900 would give 5900 and is refused.
bool LapGpsSource::referenceTime(double time, double* reference) const
{
    const double r = double(m_lapBegin[1]) + (time - double(m_lapBegin[0]));
    if (r > double(m_lapEnd[1]))
        return false;
    *reference = r;
    return true;
}

// The inverse of referenceTime, bounded by the lap's end instead.
bool LapGpsSource::lapTime(double reference, double* time) const
{
    const double m = double(m_lapBegin[0]) + (reference - double(m_lapBegin[1]));
    if (m > double(m_lapEnd[0]))
        return false;
    *time = m;
    return true;
}

// Without a valid position setPosition is not called. Note the order: it takes the longitude
// first, unlike positionAt.
void LapGpsSource::showLapTime(double time)
{
    double latitude = 0.0;
    double longitude = 0.0;
    if (positionAt(0, time, &latitude, &longitude))
        setPosition(longitude, latitude);
}

void LapGpsSource::showReferenceTime(double time)
{
    double reference = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    if (referenceTime(time, &reference) && positionAt(1, reference, &latitude, &longitude))
        setPositionRef(longitude, latitude);
}

// Answers only while the lap is the source; referenceClickTime covers the other case. A position
// exactly equal to the last one is ignored.
bool LapGpsSource::lapClickTime(double latitude, double longitude, double* time) const
{
    if (m_source == 1 || (latitude == m_lastLat && longitude == m_lastLon))
        return false;
    return nearestSampleTime(latitude, longitude, time);
}

// The nearest sample gives a time in the reference lap, which lapTime then converts to the lap's
// own time.
bool LapGpsSource::referenceClickTime(double latitude, double longitude, double* time) const
{
    if (m_source != 1 || (latitude == m_lastRefLat && longitude == m_lastRefLon))
        return false;
    double reference = 0.0;
    return nearestSampleTime(latitude, longitude, &reference) && lapTime(reference, time);
}

bool LapGpsSource::applyFilterRange(uint32_t begin, uint32_t end, int slot)
{
    if (slot < 0 || slot > 1 || !m_open[slot])
        return false;
    bool changed = false;
    // An empty range means "no filter". It counts as a change only if a filter was set.
    if (begin == end) {
        if (m_filtered[slot]) {
            unfilter(slot);
            changed = true;
        }
    } else if (begin != m_lapBegin[slot] || end != m_lapEnd[slot]) {
        m_filtered[slot] = true;
        m_lapBegin[slot] = begin;
        m_lapEnd[slot] = end;
        changed = true;
    }
    // The shown range is replaced even when the filter is unchanged, which discards a range set by
    // applyVisualRange.
    m_shownBegin[slot] = begin;
    m_shownEnd[slot] = end;
    return changed;
}

bool LapGpsSource::applyVisualRange(uint32_t begin, uint32_t end, int slot)
{
    if (slot < 0 || slot > 1 || !m_open[slot])
        return false;
    m_shownBegin[slot] = begin;
    // Only the reference is cut to its lap: with a lap end of 5800, an end of 6000 becomes 5800 in
    // slot 1 but stays 6000 in slot 0.
    m_shownEnd[slot] = (slot == 1 && end > m_lapEnd[1]) ? m_lapEnd[1] : end;
    return true;
}

void LapGpsSource::applyLapChanged(uint32_t begin, uint32_t end, int slot, int dataSetMode)
{
    if (slot < 0 || slot > 1)
        return;
    // Only mode 2 moves the lap bounds. This comes before the cut below, which then compares with
    // the new end.
    if (dataSetMode == 2) {
        m_lapBegin[slot] = begin;
        m_lapEnd[slot] = end;
    }
    m_shownBegin[slot] = begin;
    m_shownEnd[slot] = (slot == 1 && end > m_lapEnd[1]) ? m_lapEnd[1] : end;
}

void LapGpsSource::unfilter(int slot)
{
    m_filtered[slot] = false;
    m_lapBegin[slot] = 0;
    m_lapEnd[slot] = 0;
}

// Modes 0 and 1 show that slot alone, and mode 2 compares both. Leaving the comparison just drops
// the other slot; switching between single slots removes the old data and loads the new. Without
// channels only the state changes.
void LapGpsSource::applyDataSetMode(int mode)
{
    if (mode == 0 || mode == 1) {
        if (m_compare) {
            m_compare = false;
            m_source = mode;
            removeTrackData(1 - mode);
        } else if (mode != m_source) {
            const bool channels = hasChannels();
            if (channels)
                removeTrackData(m_source);
            m_source = mode;
            if (channels) {
                if (init(mode))
                    loadTrackData(mode, true);
                else
                    qDebug() << "Error";
            }
        }
    } else if (mode == 2 && !m_compare) {
        m_compare = true;
        // Work out the missing slot before m_source is reset to 0: coming from slot 1, slot 0 is
        // the one to load.
        const int other = 1 - m_source;
        if (hasChannels()) {
            if (init(other))
                loadTrackData(other, true);
            else
                qDebug() << "Error";
        }
        m_source = 0;
    }
}
