/*
 * Keeps the application's preferences as typed structures backed by an INI file. Reads go through
 * a GroupReader, which opens one group and checks each value's type before handing it on; writes
 * go through store(), which sets the given keys of one group, syncs and reports whether the file
 * took them. An AppSettings object holds just the file name, so a read always asks the settings
 * for the value again. useFolders() and useStoredFolders() additionally set the current folders
 * that the rest of the application works with.
 */
#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <climits>
#include <initializer_list>
#include <utility>

using namespace AppConstants;

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Typed reads of one group; a value of another type gives the default.
class GroupReader {
public:
    // The group stays open for the reader's whole life, so each read names its key relative to
    // that group. A second group needs a second reader.
    GroupReader(const QString& file, const char* group) : m_settings(file, QSettings::IniFormat)
    {
        m_settings.beginGroup(key(group));
    }

    bool contains(const char* name) const { return m_settings.contains(key(name)); }

    // A missing key gives an invalid QVariant and so the fallback, while a text stored empty is
    // valid and comes back empty. A folder text such as a,b that stands unquoted in the file
    // arrives as a list of two parts, which cannot be joined again reliably, and gives the
    // fallback.
    QString text(const char* name, const QString& fallback) const
    {
        const QVariant v = m_settings.value(key(name));
        if (v.userType() == QMetaType::QStringList) {
            // An unquoted comma makes a list of the text.
            const QStringList parts = v.toStringList();
            return parts.size() == 1 ? parts.first() : fallback;
        }
        return v.isValid() && v.canConvert<QString>() ? v.toString() : fallback;
    }

    // The value as QVariant gives it as text: a list (an unquoted comma) is
    // an empty text; only a missing key gives the fallback.
    QString plainText(const char* name, const QString& fallback) const
    {
        return m_settings.value(key(name), fallback).toString();
    }

    // Gives the fallback for whatever is not a whole number within int. The text "3000000000"
    // fails in toInt(), and the same number held as an unsigned value passes toLongLong() but
    // fails the range check, so both end at the fallback instead of a negative number.
    int integer(const char* name, int fallback) const
    {
        // A file holds numbers as texts; values written in this process keep
        // their type. QVariant's conversion would wrap numbers beyond int.
        const QVariant v = m_settings.value(key(name));
        bool ok = false;
        switch (v.userType()) {
        case QMetaType::QString: {
            const int value = v.toString().toInt(&ok);
            return ok ? value : fallback;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong: {
            const qlonglong value = v.toLongLong(&ok);
            return ok && value >= INT_MIN && value <= INT_MAX ? int(value) : fallback;
        }
        default:
            return fallback;
        }
    }

    // A value set in this process is still a bool, whereas one read from the file is a text, hence
    // the two branches. Case and surrounding blanks do not matter: " True " reads as true, but
    // "yes" gives the fallback.
    bool flag(const char* name, bool fallback) const
    {
        const QVariant v = m_settings.value(key(name));
        if (v.userType() == QMetaType::Bool) {
            return v.toBool();
        }
        // Another type becomes an empty text, which matches none of the four words and so ends at
        // the fallback.
        const QString t = v.userType() == QMetaType::QString ? v.toString().trimmed().toLower() : QString();
        if (t == QLatin1String("true") || t == QLatin1String("1")) {
            return true;
        }
        if (t == QLatin1String("false") || t == QLatin1String("0")) {
            return false;
        }
        return fallback;
    }

    // Asks for exactly the type T and converts nothing. QSettings writes points, sizes and byte
    // arrays in a tagged form that it reads back as the same type, so a hand-written plain text
    // gives the fallback.
    template <typename T> T typed(const char* name, const T& fallback) const
    {
        const QVariant v = m_settings.value(key(name));
        return v.userType() == qMetaTypeId<T>() ? v.value<T>() : fallback;
    }

    // QSettings reads a list of one entry back as a plain text, so a text is accepted too and
    // becomes a list of one. An empty list is read back as an invalid value and gives an empty
    // list here.
    QStringList list(const char* name) const
    {
        const QVariant v = m_settings.value(key(name));
        if (v.userType() != QMetaType::QStringList && v.userType() != QMetaType::QString) {
            return {};
        }
        return v.toStringList().mid(0, MAX_RECENT_FILES);
    }

private:
    mutable QSettings m_settings;
};

using Values = std::initializer_list<std::pair<const char*, QVariant>>;

// Sets the listed keys and leaves the others of the group as they are, which lets the setters
// below change one key at a time. The sync() call makes the write happen now, so that status() can
// tell how it went.
bool store(const QString& file, const char* group, Values values)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(key(group));
    for (const auto& value : values) {
        settings.setValue(key(value.first), value.second);
    }
    settings.endGroup();
    settings.sync();
    // The first error sticks: a file that did not parse (FormatError) is
    // still rewritten, with what could be read, when it is writable.
    switch (settings.status()) {
    case QSettings::NoError:
        return true;
    case QSettings::FormatError:
        return QFileInfo(file).isWritable();
    default:
        return false;
    }
}

// The folder in use for a stored folder text: the stored folder when it
// exists, else the default, created with its parents.
QString folderInUse(const QString& stored, const QString& fallback, bool* fellBack)
{
    *fellBack = stored.isEmpty() || !QDir(stored).exists();
    // mkpath() also succeeds for a folder that is already there, so an existing default folder is
    // left as it is.
    if (*fellBack) {
        QDir().mkpath(fallback);
        return QDir(fallback).absolutePath();
    }
    // A relative text is resolved against the working directory of this moment, so later changes
    // of that directory do not move the folder.
    return QDir(stored).absolutePath();
}

} // namespace

// This text and the five below are built at their first call and live until the program ends, so
// the returned references stay valid.
const QString& AppSettings::metres()
{
    static const QString text = QStringLiteral("metres");
    return text;
}
const QString& AppSettings::miles()
{
    static const QString text = QStringLiteral("miles");
    return text;
}
const QString& AppSettings::celsius()
{
    // The degree sign is made from its code point, so the text does not depend on the encoding of
    // the source file.
    static const QString text = QString(QChar(0x00B0)) + QLatin1Char('C');
    return text;
}
const QString& AppSettings::fahrenheit()
{
    static const QString text = QString(QChar(0x00B0)) + QLatin1Char('F');
    return text;
}
const QString& AppSettings::bar()
{
    // The capital letter counts when texts are compared: channelUnits() falls back to "bar", which
    // is a different text.
    static const QString text = QStringLiteral("Bar");
    return text;
}
const QString& AppSettings::psi()
{
    static const QString text = QStringLiteral("psi");
    return text;
}

AppSettings::AppSettings(const QString& fileName) : m_fileName(fileName)
{
}

bool AppSettings::makeUserFolder()
{
    return QDir().mkpath(USER_DIR());
}

// Each field passes its own default as the fallback, so one unreadable value does not disturb the
// others. With an empty group the result is position 200,200, size 400,400 and maximized.
AppSettings::Window AppSettings::window() const
{
    const GroupReader r(m_fileName, MAINWINDOW_GROUP);
    Window w;
    w.pos = r.typed(POS_KEY, w.pos);
    w.size = r.typed(SIZE_KEY, w.size);
    w.state = r.typed(STATE_KEY, w.state);
    w.isMaximized = r.flag(IS_MAXIMIZED_KEY, w.isMaximized);
    return w;
}

bool AppSettings::setWindow(const Window& w) const
{
    return store(
        m_fileName, MAINWINDOW_GROUP,
        {{POS_KEY, w.pos}, {SIZE_KEY, w.size}, {STATE_KEY, w.state}, {IS_MAXIMIZED_KEY, w.isMaximized}});
}

// The times are stored unsigned but read as int: 90000 comes back as 90000, while a time above
// INT_MAX reads as 0.
AppSettings::Session AppSettings::session() const
{
    const GroupReader r(m_fileName, DATA_SESSION_GROUP);
    Session s;
    s.session = r.text(SESSION_KEY, s.session);
    s.sessionLap = r.integer(SESSION_LAP_KEY, s.sessionLap);
    s.referenceSession = r.text(REFERENCE_SESSION_KEY, s.referenceSession);
    s.referenceLapNumber = r.integer(REFERENCE_LAP_NUMBER_KEY, s.referenceLapNumber);
    s.referenceTimeBegin = r.integer(REFERENCE_TIME_BEGIN_KEY, s.referenceTimeBegin);
    s.referenceTimeEnd = r.integer(REFERENCE_TIME_END_KEY, s.referenceTimeEnd);
    return s;
}

// Changes the path alone. The lap stored for the former session stays until setSessionLap() writes
// another.
bool AppSettings::setSession(const QString& path) const
{
    return store(m_fileName, DATA_SESSION_GROUP, {{SESSION_KEY, path}});
}

bool AppSettings::setSessionLap(int lap) const
{
    return store(m_fileName, DATA_SESSION_GROUP, {{SESSION_LAP_KEY, lap}});
}

bool AppSettings::setReference(const QString& path, int lapNumber, uint32_t timeBegin, uint32_t timeEnd) const
{
    // All four keys go through one store() call, so path, lap and times are synced together.
    return store(m_fileName, DATA_SESSION_GROUP,
                 {{REFERENCE_SESSION_KEY, path},
                  {REFERENCE_LAP_NUMBER_KEY, lapNumber},
                  {REFERENCE_TIME_BEGIN_KEY, static_cast<uint>(timeBegin)},
                  {REFERENCE_TIME_END_KEY, static_cast<uint>(timeEnd)}});
}

// Writes the same values that a Session starts with instead of removing the keys, so session()
// gives the same result for a closed slot as for a file without these keys.
bool AppSettings::clearSession() const
{
    return store(m_fileName, DATA_SESSION_GROUP,
                 {{SESSION_KEY, QString::fromLatin1(INVALID_SESSION)}, {SESSION_LAP_KEY, 0}});
}

bool AppSettings::clearReference() const
{
    return setReference(QString::fromLatin1(INVALID_SESSION), 0, 0, 0);
}

// Without defaults a caller can tell a folder that was never stored, which is empty, from one
// stored with the default path.
AppSettings::Folders AppSettings::folders(bool withDefaults) const
{
    const GroupReader r(m_fileName, DIRECTORIES_GROUP);
    auto read = [&r, withDefaults](const char* key, const QString& fallback) {
        return r.text(key, withDefaults ? fallback : QString());
    };
    // The order must follow the fields of Folders: data, workspace, derived data. All three are
    // texts, so the compiler would not notice a swap.
    return {read(DATA_DIR_KEY, DATA_DIR_DEFAULT()), read(WKS_DIR_KEY, WORKSPACE_DIR_DEFAULT()),
            read(DERIVED_DIR_KEY, DERIVED_DIR_DEFAULT())};
}

bool AppSettings::setDataDir(const QString& path) const
{
    return store(m_fileName, DIRECTORIES_GROUP, {{DATA_DIR_KEY, path}});
}

bool AppSettings::setDerivedDir(const QString& path) const
{
    return store(m_fileName, DIRECTORIES_GROUP, {{DERIVED_DIR_KEY, path}});
}

AppSettings::Folders AppSettings::useFolders() const
{
    const Folders stored = folders();
    // One flag serves all three folders because folderInUse() sets it on each call. It must
    // therefore be tested right after the call it belongs to; the test below sees the workspace
    // folder's result, not the data folder's.
    bool fellBack = false;
    Folders used;
    // A data folder that is missing now keeps its stored text, so a later start uses it again if
    // it exists by then.
    used.dataDir = folderInUse(stored.dataDir, DATA_DIR_DEFAULT(), &fellBack);
    used.wksDir = folderInUse(stored.wksDir, WORKSPACE_DIR_DEFAULT(), &fellBack);
    if (fellBack) {
        store(m_fileName, DIRECTORIES_GROUP, {{WKS_DIR_KEY, used.wksDir}});
    }
    used.derivedDir = folderInUse(stored.derivedDir, DERIVED_DIR_DEFAULT(), &fellBack);
    if (fellBack) {
        setDerivedDir(used.derivedDir);
    }
    CURRENT_DATA_DIR = used.dataDir;
    CURRENT_WORKSPACE_DIR = used.wksDir;
    CURRENT_DERIVED_DIR = used.derivedDir;
    return used;
}

// Unlike useFolders(), this neither checks nor creates a folder and writes nothing. A missing key
// still gives the default folder.
void AppSettings::useStoredFolders() const
{
    const Folders stored = folders();
    CURRENT_DATA_DIR = stored.dataDir;
    CURRENT_WORKSPACE_DIR = stored.wksDir;
    CURRENT_DERIVED_DIR = stored.derivedDir;
}

QString AppSettings::language() const
{
    return GroupReader(m_fileName, LANGUAGE_GROUP).text(LANGUAGE_KEY, QString::fromLatin1(DEFAULT_LANGUAGE));
}

bool AppSettings::setLanguage(const QString& language) const
{
    return store(m_fileName, LANGUAGE_GROUP, {{LANGUAGE_KEY, language}});
}

// The comparison is exact, so "italiano" gives the default. language() returns the stored text
// without this check.
QString AppSettings::supportedLanguage(const QString& language)
{
    return language == QLatin1String("Italiano") ? language : QString::fromLatin1(DEFAULT_LANGUAGE);
}

QString AppSettings::carModel() const
{
    return GroupReader(m_fileName, CAR_ID_GROUP).text(CAR_ID_KEY, QString::fromLatin1(DEFAULT_CAR_MODEL));
}

bool AppSettings::setCarModel(const QString& code) const
{
    return store(m_fileName, CAR_ID_GROUP, {{CAR_ID_KEY, code}});
}

// Tests whether the key is present, not what it holds, so an existing value is never overwritten.
// If the write fails, carModel() still returns the default code through its own fallback.
QString AppSettings::carModelStoringDefault() const
{
    if (!GroupReader(m_fileName, CAR_ID_GROUP).contains(CAR_ID_KEY)) {
        setCarModel(QString::fromLatin1(DEFAULT_CAR_MODEL));
    }
    return carModel();
}

AppSettings::Units AppSettings::units(const QString& pressureDefault) const
{
    const GroupReader r(m_fileName, MEASURE_UNITS_GROUP);
    return {r.text(DISTANCE_UNIT_KEY, metres()), r.text(TEMPERATURE_UNIT_KEY, celsius()),
            r.text(PRESSURE_UNIT_KEY, pressureDefault)};
}

// Differs from units() for a value with an unquoted comma: there a list of two parts gives the
// default unit, here it gives an empty text.
AppSettings::Units AppSettings::channelUnits() const
{
    const GroupReader r(m_fileName, MEASURE_UNITS_GROUP);
    return {r.plainText(DISTANCE_UNIT_KEY, metres()), r.plainText(TEMPERATURE_UNIT_KEY, celsius()),
            r.plainText(PRESSURE_UNIT_KEY, QStringLiteral("bar"))};
}

bool AppSettings::setUnits(const Units& units) const
{
    return store(m_fileName, MEASURE_UNITS_GROUP,
                 {{DISTANCE_UNIT_KEY, units.distance},
                  {TEMPERATURE_UNIT_KEY, units.temperature},
                  {PRESSURE_UNIT_KEY, units.pressure}});
}

QStringList AppSettings::recentList(const char* name) const
{
    return GroupReader(m_fileName, RECENT_LIST_GROUP).list(name);
}

// Removing the path before putting it in front keeps it single: adding B to A, B, C gives B, A, C.
// The cut comes last, so the oldest entry drops out when the list is full.
bool AppSettings::addRecent(const char* name, const QString& path) const
{
    QStringList list = recentList(name);
    list.removeAll(path);
    list.prepend(path);
    // mid() may return a plain QList, which QVariant does not take as a text list, hence the
    // explicit QStringList.
    return store(m_fileName, RECENT_LIST_GROUP, {{name, QStringList(list.mid(0, MAX_RECENT_FILES))}});
}

QStringList AppSettings::recentArchives() const
{
    return recentList(RECENT_ARCHIVE_LIST_KEY);
}

QStringList AppSettings::recentWorkspaces() const
{
    return recentList(RECENT_WORKSPACE_LIST_KEY);
}

bool AppSettings::addRecentArchive(const QString& path) const
{
    return addRecent(RECENT_ARCHIVE_LIST_KEY, path);
}

// Paths are compared as texts, so a relative and an absolute form of one file would count as two
// entries without this conversion.
bool AppSettings::addRecentWorkspace(const QString& path) const
{
    return addRecent(RECENT_WORKSPACE_LIST_KEY, QFileInfo(path).absoluteFilePath());
}

// The key stays in the file with an empty list, which recentList() reads the same way as a missing
// key.
bool AppSettings::clearRecentArchives() const
{
    return store(m_fileName, RECENT_LIST_GROUP, {{RECENT_ARCHIVE_LIST_KEY, QStringList()}});
}

bool AppSettings::clearRecentWorkspaces() const
{
    return store(m_fileName, RECENT_LIST_GROUP, {{RECENT_WORKSPACE_LIST_KEY, QStringList()}});
}
