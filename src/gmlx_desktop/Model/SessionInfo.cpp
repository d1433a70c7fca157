/*
 * Turns the session group of an archive into data ready for display: it reads attributes and event
 * occurrences, builds laps from them, formats times, and converts a lap to a filter and back. The
 * readers for an open archive and for a workspace slot share appendTimes and appendData, so both
 * deliver signed 64-bit times. Those times feed summariseLaps, which takes triggers in whatever
 * order they come, or orderedLaps, which refuses irregular ones. lapFilter and lapIndexOfFilter
 * then work on a lap list. Read failures come back as false, an empty text or -1, and no state is
 * kept between calls.
 */
#include "Model/SessionInfo.h"

#include "Model/FwkText.h"
#include "fwkArchiveImpl.h"
#include "fwkList.h"
#include "fwkVariant.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QTime>

#include <cstring>
#include <limits>

namespace SessionInfo {

const char kGroupName[] = "Orvane";
const char kGroupPath[] = "/::SECTION_DATA::Orvane";
const char kLapTrigger[] = "LAP_TRIGGER";
const char kLapInvalid[] = "LAP_INVALID";

namespace {

// Reads `name` of the group into `value`; the debug lines call the attribute
// `label` (its name unless given).
bool readAttribute(fwkArchiveGroupImpl* group, const char* name, fwkVariant* value,
                   const char* label = nullptr)
{
    if (label == nullptr) {
        label = name;
    }
    // Checked here so that callers can pass the result of getGroup() straight in; a missing group
    // then ends as a debug line and false.
    if (group == nullptr) {
        qDebug() << "Unable to get group data";
        return false;
    }
    fwkArchiveAttributeImpl* attribute = group->getAttribute(name);
    if (attribute == nullptr) {
        qDebug().noquote() << QStringLiteral("Unable to get %1 attribute").arg(QLatin1String(label));
        return false;
    }
    if (attribute->get(value) != fwkOK) {
        qDebug().noquote() << QStringLiteral("Unable to get %1 value").arg(QLatin1String(label));
        return false;
    }
    return true;
}

bool variantText(const fwkVariant& value, QString* text)
{
    if (value.type() != fwkTYPE_CHAR) {
        return false;
    }
    // The size bounds both the search for a NUL and the conversion, because the stored characters
    // need not be terminated. An eight-byte value holding "abc" and then NULs yields "abc"; one
    // without a NUL yields all eight bytes. The length is capped at 0x7fffffff because it is
    // passed on as an int.
    const unsigned long size = value.size();
    const char* chars = size > 0 ? static_cast<const char*>(value.get(0, 0)) : nullptr;
    if (chars == nullptr) {
        return false;
    }
    const void* nul = std::memchr(chars, 0, size);
    const unsigned long n =
        nul != nullptr ? static_cast<unsigned long>(static_cast<const char*>(nul) - chars) : size;
    *text = QString::fromUtf8(chars, static_cast<int>(qMin<unsigned long>(n, 0x7fffffff)));
    return true;
}

bool isNumber(const fwkVariant& value)
{
    // Requires an item at (0, 0), which the callers read next without a further check.
    return value.type() != fwkTYPE_CHAR && value.length() > 0 && value.depth() > 0;
}

QString groupText(fwkArchiveGroupImpl* group, const char* name)
{
    fwkVariant value;
    QString text;
    // readAttribute has already logged its own failures, so the line below covers just a value
    // that was read but holds no text. In both cases the returned text is empty.
    if (readAttribute(group, name, &value) && !variantText(value, &text)) {
        qDebug().noquote() << QStringLiteral("Unable to get %1 value").arg(QLatin1String(name));
    }
    return text;
}

// Two characters of the time text from `from`, converted alone.
int timeGroup(const QString& text, int from, int length)
{
    // mid() returns a short or empty string past the end, and toInt() gives 0 for what is not a
    // number. The text "2024" therefore has year 2024 and month 0.
    return text.mid(from, length).toInt();
}

} // namespace

bool attributeText(const fwkArchiveAttributeImpl* attribute, QString* text)
{
    fwkVariant value;
    // The order matters: the null test comes before the read, and the read before the conversion.
    // Unlike readAttribute this logs nothing, and `text` is left as it was on failure.
    return attribute != nullptr && attribute->get(&value) == fwkOK && variantText(value, text);
}

bool attributeNumber(const fwkArchiveAttributeImpl* attribute, double* number)
{
    fwkVariant value;
    if (attribute == nullptr || attribute->get(&value) != fwkOK || !isNumber(value)) {
        return false;
    }
    *number = value.getAs<double>(0, 0);
    return true;
}

QString metadataText(const fwkArchiveImpl& archive, const char* name)
{
    return groupText(archive.getGroup(kGroupName), name);
}

int metadataWeather(const fwkArchiveImpl& archive, const char* weatherLabel)
{
    fwkVariant value;
    // -1 stands for no weather code. weatherIconPath rejects it like other codes outside its
    // range, so a failed read ends there as an empty icon path.
    if (!readAttribute(archive.getGroup(kGroupName), "meteo", &value, weatherLabel)) {
        return -1;
    }
    // The stored number as an unsigned 32-bit code, then as int.
    if (!isNumber(value)) {
        qDebug().noquote() << QStringLiteral("Unable to get %1 value").arg(QLatin1String(weatherLabel));
        return -1;
    }
    return static_cast<int>(value.getAs<unsigned int>(0, 0));
}

Metadata readMetadata(const fwkArchiveImpl& archive, const char* weatherLabel)
{
    Metadata metadata;
    // In the order the dialogs fill their cells: weather, driver, time, car.
    metadata.meteo = metadataWeather(archive, weatherLabel);
    metadata.driver = metadataText(archive, "driver");
    metadata.time = metadataText(archive, "time");
    metadata.carModel = metadataText(archive, "carModel");
    return metadata;
}

namespace {
void appendTimes(const fwkList<unsigned int>& stamps, QVector<qint64>* times)
{
    // Entries already in the list stay, so the new times follow whatever the caller passed in.
    times->reserve(times->size() + stamps.count());
    for (int i = 0; i < stamps.count(); ++i) {
        times->append(static_cast<qint64>(stamps.at(i)));
    }
}

void appendData(const fwkList<unsigned long long>& values, QVector<qint64>* data)
{
    data->reserve(data->size() + values.count());
    for (int i = 0; i < values.count(); ++i) {
        // Data beyond the qint64 range can never equal a lap number.
        const unsigned long long v = values.at(i);
        data->append(v > static_cast<unsigned long long>(std::numeric_limits<qint64>::max())
                         ? -1
                         : static_cast<qint64>(v));
    }
}
} // namespace

bool readEventTimes(const fwkArchiveImpl& archive, const char* eventName, QVector<qint64>* times,
                    QVector<qint64>* data)
{
    fwkArchiveGroupImpl* group = archive.getGroup(kGroupName);
    if (group == nullptr) {
        qDebug() << "Unable to get group data";
        return false;
    }
    fwkList<unsigned int> stamps;
    fwkList<unsigned long long> values;
    // Both outputs are filled after this check, so a failed query leaves the caller's lists as
    // they were.
    if (group->getEventOccurrences(eventName, &stamps, &values, 0) != fwkOK) {
        qDebug() << "Unable to get event occurrences data";
        return false;
    }
    appendTimes(stamps, times);
    if (data != nullptr) {
        appendData(values, data);
    }
    return true;
}

bool readEventOccurrences(const fwkArchiveImpl& archive, const QString& eventName, QList<int>* times,
                          QList<int>* data)
{
    QVector<qint64> eventTimes;
    QVector<qint64> eventData;
    // The temporary byte array from toLatin1() lives until the call has returned, which keeps its
    // constData() pointer valid for the whole query.
    if (!readEventTimes(archive, eventName.toLatin1().constData(), &eventTimes, &eventData)) {
        return false;
    }
    for (int i = 0; i < eventTimes.size(); ++i) {
        // Reading goes through 64-bit lists first and narrows here, so time i and data i are
        // appended as a pair.
        times->append(static_cast<int>(eventTimes.at(i)));
        data->append(static_cast<int>(eventData.at(i)));
    }
    return true;
}

bool readLapEvents(const fwkArchiveImpl& archive, QVector<qint64>* triggers, QVector<qint64>* invalidations)
{
    // Both queries run before the results are combined. Joining the calls directly with && would
    // skip the invalidations when the triggers fail; as it stands, one list can be filled although
    // the function returns false.
    const bool triggersRead = readEventTimes(archive, kLapTrigger, triggers);
    const bool invalidationsRead = readEventTimes(archive, kLapInvalid, invalidations);
    return triggersRead && invalidationsRead;
}

bool readSlotEventTimes(fwkWorkspaceManagerImpl* manager, int slot, const char* eventName,
                        QVector<qint64>* times)
{
    return readSlotEventOccurrences(manager, slot, eventName, times, nullptr);
}

bool readSlotEventOccurrences(fwkWorkspaceManagerImpl* manager, int slot, const char* eventName,
                              QVector<qint64>* times, QVector<qint64>* data)
{
    fwkList<unsigned int> stamps;
    fwkList<unsigned long long> values;
    // The null test must stay first, since the manager is used right after it. The slot query
    // takes the group's full path, where the archive query starts from a group looked up by name.
    if (manager == nullptr ||
        manager->getEventOccurrences(slot, kGroupPath, eventName, &stamps, &values, 0) != fwkOK) {
        return false;
    }
    appendTimes(stamps, times);
    if (data != nullptr) {
        appendData(values, data);
    }
    return true;
}

bool openForReading(fwkArchiveImpl& archive, const QString& path)
{
    // The whole tree, as a slot loads it: an archive whose channels do not
    // load is no session to list.
    return archive.open(FwkText::toFwkFile(path).constData(), 1) == fwkOK;
}

bool openAsSlot(fwkArchiveImpl& archive, const QString& path)
{
    // The pickers offer only archives the user may write. Opening read-only
    // leaves the file untouched.
    if (!openForReading(archive, path)) {
        return false;
    }
    if (!QFileInfo(path).isWritable()) {
        archive.close();
        return false;
    }
    return true;
}

bool isOpenable(const QString& path)
{
    fwkArchiveImpl archive;
    if (!openAsSlot(archive, path)) {
        return false;
    }
    archive.close();
    return true;
}

// Every pair of neighbouring triggers becomes a lap, even one with zero or negative duration;
// counts() keeps such a lap from becoming the best. Take triggers 1000, 61000, 119000 and an
// invalidation at 61000. FromFirstTrigger marks lap 2, so lap 1 is best with 60000 ms.
// StrictlyInside marks neither, so lap 2 is best with 58000 ms.
LapSummary summariseLaps(const QVector<qint64>& triggers, const QVector<qint64>& invalidations,
                         InvalidRule rule)
{
    LapSummary summary;
    // Without triggers, size() - 1 would be -1; qMax turns that into an empty list.
    summary.laps.resize(qMax(0, triggers.size() - 1));
    for (int k = 1; k < triggers.size(); ++k) {
        Lap& lap = summary.laps[k - 1];
        lap.number = k;
        lap.begin = triggers.at(k - 1);
        lap.end = triggers.at(k);
        for (const qint64 v : invalidations) {
            // The rules differ just for an invalidation exactly at the lap's begin. One exactly at
            // its end is left to the next lap under either rule.
            const bool afterBegin = rule == InvalidRule::FromFirstTrigger ? v >= lap.begin : v > lap.begin;
            if (afterBegin && v < lap.end) {
                lap.invalid = true;
                break;
            }
        }
        if (lap.invalid) {
            ++summary.invalidCount;
        }
        // The test for bestLap == 0 must come first, because best() is null until a lap has been
        // chosen. The strict comparison keeps the earlier lap on a tie.
        if (lap.counts() && (summary.bestLap == 0 || lap.duration() < summary.best()->duration())) {
            summary.bestLap = k;
        }
    }
    return summary;
}

bool orderedLaps(const QVector<qint64>& times, const QVector<qint64>& data, QVector<Lap>* laps)
{
    // Cleared before any check, so a false result cannot leave laps from an earlier call behind.
    laps->clear();
    // Entries beyond the shorter list have no partner and are ignored.
    const int occurrences = qMin(times.size(), data.size());
    if (occurrences < 2) {
        return true;
    }
    // Every trigger's data counts in time order, the last one too.
    for (int k = 0; k < occurrences; ++k) {
        // Times 100, 500, 900 with data 0, 1, 2 pass and give laps 100 to 500 and 500 to 900. Data
        // 0, 2, 3 fails at k = 1, and so does a repeated time. All entries are checked before the
        // first lap is appended.
        if (data.at(k) != k || (k > 0 && times.at(k) <= times.at(k - 1))) {
            return false;
        }
    }
    for (int k = 0; k + 1 < occurrences; ++k) {
        Lap lap;
        lap.number = k + 1;
        lap.begin = times.at(k);
        lap.end = times.at(k + 1);
        laps->append(lap);
    }
    return true;
}

QString carModelDisplayName(const QString& code)
{
    static const struct {
        const char* code;
        const char* name;
    } kModels[] = {
        {"MX40", "Vantar 40"}, {"MX10", "Vantar 10"}, {"MX30", "Vantar 30"}, {"MX11", "Vantar 11"},
        {"MX31R", "KWTR"},     {"MX12", "Vantar 12"}, {"MX41", "Vantar 41"}, {"MX42", "Vantar 42"},
    };
    for (const auto& model : kModels) {
        // The comparison is case-sensitive. A code that matches no entry falls through and is
        // returned as it is, so the caller still has something to show.
        if (code == QLatin1String(model.code)) {
            return QString::fromLatin1(model.name);
        }
    }
    return code;
}

QString toStringMonth(int month, const char* context)
{
    // Marked only: each class that shows a month translates it itself.
    static const char* const kMonths[] = {
        QT_TR_NOOP("January"),   QT_TR_NOOP("February"), QT_TR_NOOP("March"),    QT_TR_NOOP("April"),
        QT_TR_NOOP("May"),       QT_TR_NOOP("June"),     QT_TR_NOOP("July"),     QT_TR_NOOP("August"),
        QT_TR_NOOP("September"), QT_TR_NOOP("October"),  QT_TR_NOOP("November"), QT_TR_NOOP("December"),
    };
    // The range test guards the table access; month 1 reads entry 0 and month 12 entry 11. An
    // invalid QDate reports month 0 and so ends up as "Error".
    const char* text = month < 1 || month > 12 ? QT_TR_NOOP("Error") : kMonths[month - 1];
    return QCoreApplication::translate(context, text);
}

QString weatherIconPath(int code, WeatherIcons set)
{
    static const char* const kPicker[] = {":/weather/sun", ":/weather/cloud", ":/weather/rain",
                                          ":/weather/heavyRain", ":/weather/snow"};
    static const char* const kSelector[] = {
        ":/images/meteo/weather-clear.png", ":/images/meteo/weather-many-clouds.png",
        ":/images/meteo/weather-many-clouds.png", ":/images/meteo/White Cloud Heavy Rain.png",
        ":/images/meteo/weather-snow-scattered.png"};
    // Both tables hold five entries, so this one check covers either set. A longer table needs a
    // new limit here.
    if (code < 0 || code > 4) {
        qWarning() << "Unhandled weather condition";
        return QString();
    }
    return QString::fromLatin1(set == WeatherIcons::Picker ? kPicker[code] : kSelector[code]);
}

// For "202403071542" the date is 7 March 2024, hourText is "15" and minuteText "42". The numeric
// groups do not depend on the date: "202413071542" gives an invalid date but still month 13 and
// day 7.
SessionTime parseSessionTime(const QString& text)
{
    SessionTime time;
    time.date = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    time.hourText = text.mid(8, 2);
    time.minuteText = text.mid(10, 2);
    time.year = timeGroup(text, 0, 4);
    time.month = timeGroup(text, 4, 2);
    time.day = timeGroup(text, 6, 2);
    time.hour = timeGroup(text, 8, 2);
    time.minute = timeGroup(text, 10, 2);
    return time;
}

QString pickerTimeText(const SessionTime& time, const char* context)
{
    // The month is inserted separately so that it comes from the translation context rather than
    // from QDate's own month names. An invalid date formats as empty text, which leaves "Error" in
    // front of the time.
    const QString day = time.date.toString(QStringLiteral("dd ")) +
                        toStringMonth(time.date.month(), context) +
                        time.date.toString(QStringLiteral(" yyyy"));
    return QStringLiteral("%1   %2:%3").arg(day, time.hourText, time.minuteText);
}

QString selectorTimeText(const SessionTime& time, const char* context)
{
    const QString day = time.date.toString(QStringLiteral("dd")) + QLatin1Char(' ') +
                        toStringMonth(time.date.month(), context) + QLatin1Char(' ') +
                        time.date.toString(QStringLiteral("yyyy"));
    // The three texts are substituted in one arg() call, so a "%" sequence inside one of them is
    // not taken for a placeholder.
    return QStringLiteral("%1\t%2.%3").arg(day, time.hourText, time.minuteText);
}

QString panelTimeText(int day, int month, int year, int hour, int minute, const char* context)
{
    // The day is not padded, the hour and minute are: 7, 3, 2024, 9, 5 gives "7 March 2024 -
    // 09:05" when untranslated.
    return QStringLiteral("%1 %2 %3 - %4:%5")
        .arg(day)
        .arg(toStringMonth(month, context))
        .arg(year)
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

QString durationText(qint64 ms)
{
    if (ms < 0) {
        return QString();
    }
    const qint64 kDay = 24 * 3600 * 1000;
    // The remainder is below 86400000, so it fits an int. For 90061001 ms it is 3661001, shown as
    // "01:01:01.001".
    return QTime(0, 0).addMSecs(static_cast<int>(ms % kDay)).toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString lapNumberText(int number)
{
    // 7 becomes " 7   " and 12 becomes "12   "; a number with three digits widens the text instead
    // of being cut.
    return QStringLiteral("%1   ").arg(number, 2);
}

float textToFloat(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) {
        return 0.0f;
    }
    // A part that is not a number converts to 0 and the others still count. "1:02:03.5" gives 3600
    // + 120 + 3.5 = 3723.5.
    const float h = parts.at(0).toFloat();
    const float m = parts.at(1).toFloat();
    const float s = parts.at(2).toFloat();
    return (60.0f * h) * 60.0f + 60.0f * m + s;
}

LapFilter lapFilter(const QVector<Lap>& laps, int lapIndex, int archiveIndex)
{
    LapFilter filter;
    // An index outside the list gives a default filter. Its empty eventDataEnd does not convert to
    // a number, so lapIndexOfFilter answers -1 for it.
    if (lapIndex < 0 || lapIndex >= laps.size()) {
        return filter;
    }
    const Lap& lap = laps.at(lapIndex);
    filter.eventNameBegin = QLatin1String(kLapTrigger);
    // The event data are trigger numbers counted from 0. Index 2, which is lap 3, gives "2" for
    // the begin and "3" for the end.
    filter.eventDataBegin = QString::number(lapIndex);
    filter.eventNameEnd = QLatin1String(kLapTrigger);
    filter.eventDataEnd = QString::number(lapIndex + 1);
    // Times that came through appendTimes started as unsigned 32-bit stamps, so this cast gives
    // them back unchanged.
    filter.timeBegin = static_cast<quint32>(lap.begin);
    filter.timeEnd = static_cast<quint32>(lap.end);
    filter.archiveIndex = archiveIndex;
    filter.groupPath = QLatin1String(kGroupPath);
    return filter;
}

int lapIndexOfFilter(const LapFilter& filter, const QVector<Lap>& laps)
{
    if (filter.archiveIndex != 0) {
        return -1;
    }
    bool ok = false;
    const int n = filter.eventDataEnd.toInt(&ok);
    // n is the lap number, so 1 up to the list size is accepted. This must hold before laps.at(n -
    // 1) below.
    if (!ok || n <= 0 || n > laps.size()) {
        return -1;
    }
    if (filter.eventNameBegin != QLatin1String(kLapTrigger) ||
        filter.eventNameEnd != QLatin1String(kLapTrigger)) {
        return -1;
    }
    const int begin = filter.eventDataBegin.toInt(&ok);
    if (!ok || begin != n - 1) {
        return -1;
    }
    const Lap& lap = laps.at(n - 1);
    // Numbers alone could fit a lap of another session, so both times must match as well. With end
    // data "3" and begin data "2", index 2 is returned if laps[2] has exactly these times.
    if (lap.begin != static_cast<qint64>(filter.timeBegin) ||
        lap.end != static_cast<qint64>(filter.timeEnd)) {
        return -1;
    }
    return n - 1;
}

} // namespace SessionInfo
