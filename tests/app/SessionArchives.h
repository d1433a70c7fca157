// Small archives that hold only a session group: chosen attributes (hostile
// ones too), lap events at chosen times and at most one time dimension with
// chosen distances, for the session dialogs' and the delta's tests. Sessions
// with channels come from SyntheticSession.
#ifndef ORVANE_SESSION_ARCHIVES_H
#define ORVANE_SESSION_ARCHIVES_H

#include "Model/SessionInfo.h"
#include "fwkDefs.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class SessionArchive {
public:
    // The group "Orvane" with "carModel" "MX40", "driver" "Driver", "time"
    // "201706151432" (texts with their NUL) and "meteo" 0, and no events.
    SessionArchive();

    // A text attribute stored as exactly these bytes (no NUL added).
    SessionArchive& text(const char* name, const QByteArray& bytes);
    // An attribute of `count` items of `type` from `items`.
    SessionArchive& value(const char* name, fwkTYPE type, const void* items, unsigned long count);
    SessionArchive& meteo(int code);
    SessionArchive& withoutAttribute(const char* name);
    SessionArchive& withoutAttributes();
    SessionArchive& withoutGroup();
    // Occurrences of "LAP_TRIGGER" and "LAP_INVALID" (ms); the archive keeps
    // them in time order.
    SessionArchive& triggers(const QVector<unsigned int>& ms);
    SessionArchive& invalidations(const QVector<unsigned int>& ms);
    // An event type with no occurrence at all.
    SessionArchive& eventTypeOnly(const char* name);
    // A time dimension of `rate` Hz ("%fHz") filled from 0 ms at its step,
    // one slot per distance, its "@dist" holding these millimetres.
    SessionArchive& distances(double rate, const QVector<unsigned int>& mm);

    // Writes the archive (overwriting `path`); false with a test-friendly
    // record when a framework call fails.
    bool write(const QString& path) const;

private:
    struct Attribute {
        QByteArray name;
        fwkTYPE type;
        QByteArray items;
        unsigned long count;
    };
    QVector<Attribute> m_attributes;
    QVector<unsigned int> m_triggers;
    QVector<unsigned int> m_invalidations;
    QVector<QByteArray> m_typesOnly;
    double m_rate = 0.0;
    QVector<unsigned int> m_distances;
    bool m_group = true;
};

// The laps of the archive at `path`, counted from its lap triggers as the
// archive picker counts them; none when it does not open for reading.
QVector<SessionInfo::Lap> lapsOfArchive(const QString& path);

#endif
