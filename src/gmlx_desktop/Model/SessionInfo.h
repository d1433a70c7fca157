// Session metadata of an archive, its lap summary and the texts that the
// session and lap panels show for them.
//
// Archives are opened read-only for the moment of reading; nothing here keeps
// an archive open. Times are archive milliseconds carried as signed 64-bit
// values, so a duration between unsorted or repeated triggers is negative or
// zero rather than wrapped.
#ifndef GMLX_SESSION_INFO_H
#define GMLX_SESSION_INFO_H

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

class fwkArchiveAttributeImpl;
class fwkArchiveImpl;
class fwkWorkspaceManagerImpl;

namespace SessionInfo {

// The group below the root that carries the session attributes and lap
// events, and its workspace path.
extern const char kGroupName[];
extern const char kGroupPath[];
extern const char kLapTrigger[];
extern const char kLapInvalid[];

// --- attributes -----------------------------------------------------------

// A text attribute: its characters up to the first NUL (never beyond its
// length) as UTF-8. False for a read failure, a non-text type or no item.
bool attributeText(const fwkArchiveAttributeImpl* attribute, QString* text);
// Item (0, 0) of a numeric attribute. False for a read failure, a text type or
// no item.
bool attributeNumber(const fwkArchiveAttributeImpl* attribute, double* number);

struct Metadata {
    QString carModel; // model code, empty when missing
    QString driver;
    QString time; // twelve digits: yyyyMMddhhmm
    int meteo = -1;
};

// The session attributes of an open archive's group "Orvane"; what is missing
// or unreadable stays empty (-1 for the weather), with a debug line. The
// lines call the weather attribute `weatherLabel`.
Metadata readMetadata(const fwkArchiveImpl& archive, const char* weatherLabel = "meteo");
// One text attribute of that group, as readMetadata reads it.
QString metadataText(const fwkArchiveImpl& archive, const char* name);
// The weather code of that group, as readMetadata reads it.
int metadataWeather(const fwkArchiveImpl& archive, const char* weatherLabel = "meteo");

// Appends the times of every occurrence of `eventName` in the group
// "Orvane" of an open archive, and with `data` the data of each (-1 for data
// beyond the qint64 range). True when the group exists and the query succeeds
// (an unknown event type gives true and nothing).
bool readEventTimes(const fwkArchiveImpl& archive, const char* eventName, QVector<qint64>* times,
                    QVector<qint64>* data = nullptr);

// The same, each time and data value taken as int, for the dialogs' members.
bool readEventOccurrences(const fwkArchiveImpl& archive, const QString& eventName, QList<int>* times,
                          QList<int>* data);

// The same for the session group of an archive slot of the workspace (its
// data archive, then its derived archive). False when the slot is closed or
// the query fails.
bool readSlotEventTimes(fwkWorkspaceManagerImpl* manager, int slot, const char* eventName,
                        QVector<qint64>* times);

// The same with the data of each occurrence beside its time (-1 for data
// beyond the qint64 range).
bool readSlotEventOccurrences(fwkWorkspaceManagerImpl* manager, int slot, const char* eventName,
                              QVector<qint64>* times, QVector<qint64>* data);

// Both lap events of an open archive; false when either query fails.
bool readLapEvents(const fwkArchiveImpl& archive, QVector<qint64>* triggers, QVector<qint64>* invalidations);

// Opens the archive at `path` whole for reading only: nothing is written, not
// even on close. False when it does not open.
bool openForReading(fwkArchiveImpl& archive, const QString& path);
// The same, and false (the archive closed) when the file may not be
// written.
bool openAsSlot(fwkArchiveImpl& archive, const QString& path);
// Whether an archive slot can load the archive at `path` (openAsSlot), which
// is closed again.
bool isOpenable(const QString& path);

// --- laps -----------------------------------------------------------------

// Where an invalidation marks a lap [T(k-1), T(k)): from its first trigger up
// to, not including, its last one; or strictly between the two.
enum class InvalidRule { FromFirstTrigger, StrictlyInside };

struct Lap {
    int number = 0; // from 1
    qint64 begin = 0;
    qint64 end = 0;
    bool invalid = false;

    qint64 duration() const { return end - begin; }
    // A valid lap whose end lies after its begin: only such a lap can be the
    // best or enter a theoretical lap.
    bool counts() const { return !invalid && end > begin; }
};

struct LapSummary {
    QVector<Lap> laps; // laps[k - 1] is lap k
    int invalidCount = 0;
    int bestLap = 0; // number of the fastest counting lap (lower number on ties); 0 for none

    const Lap* best() const { return bestLap > 0 ? &laps.at(bestLap - 1) : nullptr; }
};

// n triggers give n - 1 laps; the time before the first trigger is no lap.
LapSummary summariseLaps(const QVector<qint64>& triggers, const QVector<qint64>& invalidations,
                         InvalidRule rule);

// The laps of a slot's trigger occurrences: lap k + 1 runs from trigger k to
// trigger k + 1. With two triggers or more, the data of every trigger k must
// be k and each lap must end after its begin; otherwise false and no laps.
// Fewer than two triggers give no lap.
bool orderedLaps(const QVector<qint64>& times, const QVector<qint64>& data, QVector<Lap>* laps);

// --- texts ----------------------------------------------------------------

// The vehicle's display name for a model code (exact match); other codes are
// returned unchanged.
QString carModelDisplayName(const QString& code);
// "January" .. "December" for 1..12, "Error" otherwise, translated in the
// context of the class that shows it (its class name).
QString toStringMonth(int month, const char* context);

// The weather icon's resource path of a picker or selector for a weather code;
// empty, with the warning "Unhandled weather condition", outside 0..4.
enum class WeatherIcons { Picker, Selector };
QString weatherIconPath(int code, WeatherIcons set);

// The "time" attribute, read once.
struct SessionTime {
    QDate date;         // the first eight characters as yyyyMMdd; invalid otherwise
    QString hourText;   // characters 8 and 9 as stored
    QString minuteText; // characters 10 and 11 as stored
    // Each group converted alone; 0 when missing or not a number.
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};
SessionTime parseSessionTime(const QString& text);
// The texts of a session's start, their month in the given context.
// "dd Month yyyy   hh:mm" (picker)
QString pickerTimeText(const SessionTime& time, const char* context);
// "dd Month yyyy\thh.mm" (reference-lap selector)
QString selectorTimeText(const SessionTime& time, const char* context);
// "d Month yyyy - hh:mm" (lap data panels)
QString panelTimeText(int day, int month, int year, int hour, int minute, const char* context);

// A duration as "hh:mm:ss.zzz" from 00:00:00.000, starting again after 24
// hours; empty for a negative duration.
QString durationText(qint64 ms);
// "%1   " with the number right-aligned in two characters.
QString lapNumberText(int number);
// "h:m:s" to seconds; any text without exactly three ':' parts gives 0.
float textToFloat(const QString& text);

// --- lap filter -----------------------------------------------------------

// The eight values that select a lap across the application.
struct LapFilter {
    QString eventNameBegin;
    QString eventDataBegin;
    QString eventNameEnd;
    QString eventDataEnd;
    quint32 timeBegin = 0;
    quint32 timeEnd = 0;
    int archiveIndex = 0;
    QString groupPath;
};

// The filter of laps[lapIndex]: trigger occurrences lapIndex and lapIndex + 1.
LapFilter lapFilter(const QVector<Lap>& laps, int lapIndex, int archiveIndex);
// The index in `laps` of the lap that a filter for slot 0 names in the form
// lapFilter makes, with exactly that lap's times; -1 otherwise.
int lapIndexOfFilter(const LapFilter& filter, const QVector<Lap>& laps);

} // namespace SessionInfo

#endif
