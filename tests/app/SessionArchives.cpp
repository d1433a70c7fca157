/*
 * Collects the wanted content of an archive in memory through chained setters, and touches the
 * disk only in write(), which can therefore run again for another path. write() creates the group
 * first, then its attributes, event types, time-ordered occurrences and the distance channel, each
 * step depending on the success of those before. A separate function reads the lap events back
 * from a finished archive and summarises the laps.
 */
#include "SessionArchives.h"

#include "Model/FwkText.h"
#include "SyntheticSession.h"
#include "fwkArchiveImpl.h"

#include <QDebug>

#include <algorithm>
#include <cstdint>

SessionArchive::SessionArchive()
{
    // The explicit length counts the terminating NUL: four characters and the NUL make 5. The
    // other two texts do the same with 6 + 1 and 12 + 1.
    text("carModel", QByteArray("MX40", 5));
    text("driver", QByteArray("Driver", 7));
    text("time", QByteArray("201706151432", 13));
    meteo(0);
}

SessionArchive& SessionArchive::value(const char* name, fwkTYPE type, const void* items, unsigned long count)
{
    // Dropping an earlier attribute of this name keeps names unique, so a test can override a
    // constructor default; the new value moves to the end of the list.
    withoutAttribute(name);
    // Types not listed here count as 8 bytes an item, so `items` must hold that much for them.
    // Three FLOAT32 items copy 3 * 4 = 12 bytes.
    const int itemSize = type == fwkTYPE_CHAR || type == fwkTYPE_INT8 || type == fwkTYPE_UINT8        ? 1
                         : type == fwkTYPE_INT16 || type == fwkTYPE_UINT16                            ? 2
                         : type == fwkTYPE_INT32 || type == fwkTYPE_UINT32 || type == fwkTYPE_FLOAT32 ? 4
                                                                                                      : 8;
    // QByteArray copies the bytes, so the caller's buffer may go once this returns, as the local
    // in meteo() does.
    m_attributes.append({QByteArray(name), type,
                         QByteArray(static_cast<const char*>(items), itemSize * static_cast<int>(count)),
                         count});
    return *this;
}

SessionArchive& SessionArchive::text(const char* name, const QByteArray& bytes)
{
    return value(name, fwkTYPE_CHAR, bytes.constData(), static_cast<unsigned long>(bytes.size()));
}

SessionArchive& SessionArchive::meteo(int code)
{
    // A fixed-width copy, so that the bytes stored match the 4 that fwkTYPE_INT32 stands for.
    const std::int32_t stored = code;
    return value("meteo", fwkTYPE_INT32, &stored, 1);
}

SessionArchive& SessionArchive::withoutAttribute(const char* name)
{
    m_attributes.erase(std::remove_if(m_attributes.begin(), m_attributes.end(),
                                      [name](const Attribute& a) { return a.name == name; }),
                       m_attributes.end());
    return *this;
}

SessionArchive& SessionArchive::withoutAttributes()
{
    m_attributes.clear();
    return *this;
}

SessionArchive& SessionArchive::withoutGroup()
{
    // Attributes, events and distances stay in memory, but write() skips them all and leaves an
    // archive without the session group.
    m_group = false;
    return *this;
}

SessionArchive& SessionArchive::triggers(const QVector<unsigned int>& ms)
{
    m_triggers = ms;
    return *this;
}

SessionArchive& SessionArchive::invalidations(const QVector<unsigned int>& ms)
{
    m_invalidations = ms;
    return *this;
}

SessionArchive& SessionArchive::eventTypeOnly(const char* name)
{
    m_typesOnly.append(QByteArray(name));
    return *this;
}

SessionArchive& SessionArchive::distances(double rate, const QVector<unsigned int>& mm)
{
    m_rate = rate;
    m_distances = mm;
    return *this;
}

bool SessionArchive::write(const QString& path) const
{
    const QByteArray file = FwkText::toFwkFile(path);
    fwkArchiveImpl archive;
    if (archive.build(file.constData()) != fwkOK || archive.open(file.constData()) != fwkOK) {
        qDebug() << "SessionArchive: cannot create" << path;
        return false;
    }
    // Once `ok` is false, the && chains below skip the remaining framework calls, which also keeps
    // a null group from being used.
    bool ok = true;
    if (m_group) {
        fwkArchiveGroupImpl* group = archive.createGroup("Orvane");
        ok = group != nullptr;
        for (const Attribute& a : m_attributes) {
            ok = ok && group->addAttribute(a.name.constData(), 1, 1, 0, a.type, a.items.constData(),
                                           a.count) != nullptr;
        }
        // Created before the occurrences, so a name listed here that also occurs is found by
        // getEvent below and not created twice.
        for (const QByteArray& name : m_typesOnly) {
            ok = ok && group->createEvent(name.constData()) != nullptr;
        }
        struct Occurrence {
            unsigned int ms;
            const char* name;
        };
        QVector<Occurrence> occurrences;
        for (unsigned int ms : m_triggers) {
            occurrences.append({ms, "LAP_TRIGGER"});
        }
        for (unsigned int ms : m_invalidations) {
            occurrences.append({ms, "LAP_INVALID"});
        }
        // Merges both kinds by time. Stable, so at equal times a trigger precedes an invalidation,
        // as appended: triggers 1000 and 5000 with invalidations 3000 and 5000 give trigger,
        // invalid, trigger, invalid.
        std::stable_sort(occurrences.begin(), occurrences.end(),
                         [](const Occurrence& a, const Occurrence& b) { return a.ms < b.ms; });
        for (const Occurrence& o : occurrences) {
            // The event type is created at its first occurrence, so a kind with no times gets no
            // type unless eventTypeOnly asked for it. After a failure the event stays null, which
            // keeps `ok` false.
            const fwkArchiveEventImpl* event = ok ? group->getEvent(o.name) : nullptr;
            if (ok && event == nullptr) {
                event = group->createEvent(o.name);
            }
            ok = event != nullptr && group->addEventSlot(event->getEventId(), o.ms, 0) >= 0;
        }
        // An empty distance list creates no time dimension at all, whatever the rate.
        if (ok && !m_distances.isEmpty()) {
            const auto n = static_cast<unsigned long>(m_distances.size());
            fwkArchiveTimeDimImpl* dim =
                group->createTimeDim(SyntheticSession::timeDimName(m_rate).c_str(), m_rate, n);
            fwkVariant values(fwkTYPE_UINT32, m_distances.constData(), n);
            // The slots are added before the distances are written over the same range, 0 to n.
            ok = dim != nullptr && dim->addSlots(0, n, 1) == 0 &&
                 dim->getDistChannel()->write(0, n, &values) == fwkOK;
        }
    }
    // close() stands first so that it runs even after a failed step; with `ok` in front, && would
    // skip it.
    ok = archive.close() == fwkOK && ok;
    if (!ok) {
        qDebug() << "SessionArchive: cannot write" << path;
    }
    return ok;
}

QVector<SessionInfo::Lap> lapsOfArchive(const QString& path)
{
    fwkArchiveImpl archive;
    if (!SessionInfo::openForReading(archive, path)) {
        return {};
    }
    QVector<qint64> triggers;
    QVector<qint64> invalidations;
    SessionInfo::readLapEvents(archive, &triggers, &invalidations);
    // The events are already in the local vectors, so the archive can close before the laps are
    // worked out.
    archive.close();
    return SessionInfo::summariseLaps(triggers, {}, SessionInfo::InvalidRule::FromFirstTrigger).laps;
}
