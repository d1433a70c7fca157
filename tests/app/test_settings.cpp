// The settings file through its shared reader and writer: every key's default,
// values of another type, the folders in use at start-up, the recent lists,
// and the vehicle identity of a model code.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "Model/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace AppConstants;

// Runs AppSettings against a real ini file in a temporary home folder. initTestCase redirects HOME
// before a path is first asked for, and init then deletes the user folder and clears the three
// CURRENT_ folder globals, so a test starts with no file and no leftovers. Input comes from the
// AppSettings setters, from raw text through writeIni, or from a QSettings of the test's own.
// Results are checked through the AppSettings getters and, where the key names or the bare
// presence of a key matter, through stored, which reads the file without AppSettings. The test of
// model codes uses no file.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test knows these two names: initTestCase runs once before the tests, init before each
    // test function and again before each of its data rows.
    void initTestCase();
    void init();

    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row; the _data slot is not a test itself.
    void defaultsOfMissingOrEmptyFile_data();
    void defaultsOfMissingOrEmptyFile();
    void valuesOfAnotherTypeReadAsDefaults();
    void writtenValuesReadBack();
    void writesOverAFileThatDoesNotParse();
    void closedSlotsResetTheirKeys();
    void carModelStoredWhenAbsent();
    void supportedLanguage();
    void foldersInUse_data();
    void foldersInUse();
    void storedFoldersAsTheyAre();
    void recentLists();
    void carIdFromModelCodeTable_data();
    void carIdFromModelCodeTable();

private:
    // Kept out of the slots section, since Qt Test would run a private slot without parameters as
    // a test.
    static void writeIni(const QByteArray& text);
    static QVariant stored(const char* group, const char* key);
    static void verifyDefaultWindowAndSession(const AppSettings& settings);

    // Owns the home folder, which is deleted along with the test object. It has to outlive the
    // tests, because the paths fixed at start-up point into it.
    std::unique_ptr<QTemporaryDir> m_home;
};

// Takes raw bytes so that tests can store text QSettings would not write itself, such as broken
// lines or values of the wrong type. It replaces any earlier file. A failing check returns from
// this helper only: the failure is recorded, but the calling test goes on.
void TestSettings::writeIni(const QByteArray& text)
{
    QVERIFY(QDir().mkpath(USER_DIR()));
    QFile file(SETTINGS_FILE());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), qint64(text.size()));
}

// Opens its own QSettings on the file for each call. An absent key gives an invalid QVariant,
// which foldersInUse needs to tell "no key" from "empty text".
QVariant TestSettings::stored(const char* group, const char* key)
{
    QSettings settings(SETTINGS_FILE(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(group));
    return settings.value(QLatin1String(key));
}

// Shared by the test without stored values and the test with unusable ones, so both must end in
// the same defaults. As in writeIni, a failure does not stop the caller.
void TestSettings::verifyDefaultWindowAndSession(const AppSettings& settings)
{
    const AppSettings::Window window = settings.window();
    QCOMPARE(window.pos, QPoint(200, 200));
    QCOMPARE(window.size, QSize(400, 400));
    QVERIFY(window.state.isEmpty());
    QCOMPARE(window.isMaximized, true);
    const AppSettings::Session session = settings.session();
    QCOMPARE(session.session, QStringLiteral("Invalid"));
    QCOMPARE(session.sessionLap, 0);
    QCOMPARE(session.referenceSession, QStringLiteral("Invalid"));
    QCOMPARE(session.referenceLapNumber, 0);
    QCOMPARE(session.referenceTimeBegin, 0);
    QCOMPARE(session.referenceTimeEnd, 0);
}

void TestSettings::initTestCase()
{
    // The paths are fixed at their first use: under a home of the test's own.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Has to come before the first call of USER_DIR() or its siblings; set later, it would no
    // longer move the paths.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    // These compares also protect the user's own folder: init removes USER_DIR() recursively, and
    // Qt Test skips the tests when initTestCase fails.
    QCOMPARE(USER_DIR(), m_home->path() + QStringLiteral("/.QVN"));
    QCOMPARE(SETTINGS_FILE(), m_home->path() + QStringLiteral("/.QVN/settings3.ini"));
    QCOMPARE(DATA_DIR_DEFAULT(), m_home->path() + QStringLiteral("/.QVN/tracks"));
    QCOMPARE(WORKSPACE_DIR_DEFAULT(), m_home->path() + QStringLiteral("/.QVN/workspace"));
    QCOMPARE(DERIVED_DIR_DEFAULT(), m_home->path() + QStringLiteral("/.QVN/temp"));
}

void TestSettings::init()
{
    // removeRecursively also answers true for a folder that does not exist, so this holds before
    // the first test too.
    QVERIFY(QDir(USER_DIR()).removeRecursively());
    // These globals outlive a single test. Cleared here, a value found in them later was put there
    // by the running test.
    CURRENT_DATA_DIR.clear();
    CURRENT_WORKSPACE_DIR.clear();
    CURRENT_DERIVED_DIR.clear();
}

void TestSettings::defaultsOfMissingOrEmptyFile_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("no file") << false;
    QTest::newRow("empty file") << true;
}

void TestSettings::defaultsOfMissingOrEmptyFile()
{
    QFETCH(bool, fileExists);
    if (fileExists) {
        // Writing zero bytes still creates the folder and the file, which is what sets this row
        // apart from "no file".
        writeIni(QByteArray());
    }
    const AppSettings settings;
    QCOMPARE(settings.fileName(), SETTINGS_FILE());

    verifyDefaultWindowAndSession(settings);

    const AppSettings::Folders folders = settings.folders();
    QCOMPARE(folders.dataDir, DATA_DIR_DEFAULT());
    QCOMPARE(folders.wksDir, WORKSPACE_DIR_DEFAULT());
    QCOMPARE(folders.derivedDir, DERIVED_DIR_DEFAULT());

    QCOMPARE(settings.language(), QStringLiteral("English"));
    QCOMPARE(settings.carModel(), QStringLiteral("MX11"));

    const AppSettings::Units units = settings.units();
    QCOMPARE(units.distance, QStringLiteral("metres"));
    QCOMPARE(units.temperature, QString::fromUtf8("\u00b0C"));
    QCOMPARE(units.pressure, QStringLiteral("Bar"));
    // The argument takes the place of the default for pressure: with nothing stored, units()
    // answers "Bar" and units("bar") answers "bar".
    QCOMPARE(settings.units(QStringLiteral("bar")).pressure, QStringLiteral("bar"));

    QVERIFY(settings.recentArchives().isEmpty());
    QVERIFY(settings.recentWorkspaces().isEmpty());

    // Reading writes nothing: a missing file stays missing.
    QCOMPARE(QFile::exists(SETTINGS_FILE()), fileExists);
}

void TestSettings::valuesOfAnotherTypeReadAsDefaults()
{
    // Each value fails in its own way. An unquoted comma makes QSettings return a list, so "a, b"
    // is no text. 99999999999 and 4294967295 are both above 2147483647, the largest 32-bit int,
    // and must read as 0, not wrap. @ByteArray(7) would convert to 7, yet 0 is expected, so
    // convertible is not enough. @Invalid() is a key that is present but holds an invalid value.
    // %20 is how QSettings writes the space in a group name.
    writeIni("[mainwindow]\npos=hello\nsize=@Point(1 2)\nstate=@Size(3 4)\nisMaximized=maybe\n"
             "[dataSession]\nsession=@Point(1 1)\nsessionLap=two\nreferenceSession=a, b\n"
             "referenceLapNumber=99999999999\nreferenceTimeBegin=4294967295\nreferenceTimeEnd=@ByteArray(7)\n"
             "[measureUnits]\ndistance=@Invalid()\ntemperature=@Size(1 1)\n"
             "[Recent%20List]\nrecentArchiveList=@Point(5 5)\n"
             "recentWorkspaceList=/w/1.wks, /w/2.wks, /w/3.wks, /w/4.wks, /w/5.wks, /w/6.wks\n");
    const AppSettings settings;
    verifyDefaultWindowAndSession(settings);
    QCOMPARE(settings.units().distance, AppSettings::metres());
    QCOMPARE(settings.units().temperature, AppSettings::celsius());
    QVERIFY(settings.recentArchives().isEmpty());
    // A longer list than the menus show is cut to its newest five.
    QCOMPARE(settings.recentWorkspaces(),
             QStringList({QStringLiteral("/w/1.wks"), QStringLiteral("/w/2.wks"), QStringLiteral("/w/3.wks"),
                          QStringLiteral("/w/4.wks"), QStringLiteral("/w/5.wks")}));
}

void TestSettings::writtenValuesReadBack()
{
    // The object can be const although it is written through: the setters are const and change the
    // file.
    const AppSettings settings;
    AppSettings::Window window;
    // A negative coordinate is valid, as on a screen to the left of the main one, and must not be
    // taken for a bad value.
    window.pos = QPoint(-20, 35);
    window.size = QSize(1280, 800);
    // The length is given because the first byte is zero: without it the C string would end at
    // once and the array would be empty. Three single bytes and the five of "state" make 8.
    window.state = QByteArray("\0\xff\x01state", 8);
    window.isMaximized = false;
    QVERIFY(settings.setWindow(window));
    QVERIFY(settings.setSession(QString::fromUtf8("/data/K\u00f6ln, Ring/run 1.hdf5")));
    QVERIFY(settings.setSessionLap(7));
    QVERIFY(settings.setReference(QStringLiteral("/data/ref.hdf5"), 3, 61000, 152000));
    QVERIFY(settings.setLanguage(QStringLiteral("Italiano")));
    QVERIFY(settings.setCarModel(QStringLiteral("MX31R")));
    QVERIFY(settings.setUnits({AppSettings::miles(), AppSettings::fahrenheit(), AppSettings::psi()}));
    QVERIFY(settings.setDataDir(QStringLiteral("/data")));
    QVERIFY(settings.setDerivedDir(QStringLiteral("/scratch")));

    const AppSettings::Window w = settings.window();
    QCOMPARE(w.pos, window.pos);
    QCOMPARE(w.size, window.size);
    QCOMPARE(w.state, window.state);
    QCOMPARE(w.isMaximized, false);
    const AppSettings::Session s = settings.session();
    QCOMPARE(s.session, QString::fromUtf8("/data/K\u00f6ln, Ring/run 1.hdf5"));
    QCOMPARE(s.sessionLap, 7);
    QCOMPARE(s.referenceSession, QStringLiteral("/data/ref.hdf5"));
    QCOMPARE(s.referenceLapNumber, 3);
    QCOMPARE(s.referenceTimeBegin, 61000);
    QCOMPARE(s.referenceTimeEnd, 152000);
    QCOMPARE(settings.language(), QStringLiteral("Italiano"));
    QCOMPARE(settings.carModel(), QStringLiteral("MX31R"));
    const AppSettings::Units u = settings.units();
    QCOMPARE(u.distance, QStringLiteral("miles"));
    QCOMPARE(u.temperature, QString::fromUtf8("\u00b0F"));
    QCOMPARE(u.pressure, QStringLiteral("psi"));
    QCOMPARE(settings.folders().dataDir, QStringLiteral("/data"));
    QCOMPARE(settings.folders().derivedDir, QStringLiteral("/scratch"));
    // No setter wrote the workspace folder, so it still answers the default: storing the other two
    // must not touch it.
    QCOMPARE(settings.folders().wksDir, WORKSPACE_DIR_DEFAULT());

    // Stored under the names other readers of the file use.
    QCOMPARE(stored("mainwindow", "isMaximized").toBool(), false);
    // If a key were renamed inside AppSettings, its setter and getter would still agree with each
    // other. Only these literal names would show the change.
    QCOMPARE(stored("dataSession", "referenceTimeEnd").toUInt(), 152000u);
    QCOMPARE(stored("carIdInfo", "carId").toString(), QStringLiteral("MX31R"));
    QCOMPARE(stored("language", "language").toString(), QStringLiteral("Italiano"));
    QCOMPARE(stored("measureUnits", "temperature").toString(), QString::fromUtf8("\u00b0F"));
    QCOMPARE(stored("directories", "dataDir").toString(), QStringLiteral("/data"));
}

void TestSettings::writesOverAFileThatDoesNotParse()
{
    // QSettings keeps the parse error as its status after the write.
    writeIni("[dataSession]\nsessionLap=4\nno equals sign\n[carIdInfo\ncarId=MX31R\n");
    // What can be parsed still counts: the lap is read although broken lines follow it.
    const AppSettings settings;
    QCOMPARE(settings.session().sessionLap, 4);
    // The result cannot be taken from QSettings::status() alone: the parse error stays there, and
    // a write that did reach the file would be reported as failed.
    QVERIFY(settings.setSession(QStringLiteral("/data/a.hdf5")));
    QVERIFY(settings.addRecentArchive(QStringLiteral("/data/a.hdf5")));
    QCOMPARE(settings.session().session, QStringLiteral("/data/a.hdf5"));
    // The write keeps the values that were readable before it.
    QCOMPARE(settings.session().sessionLap, 4);
    QCOMPARE(settings.recentArchives(), QStringList({QStringLiteral("/data/a.hdf5")}));
    QCOMPARE(stored("dataSession", "session").toString(), QStringLiteral("/data/a.hdf5"));
}

void TestSettings::closedSlotsResetTheirKeys()
{
    const AppSettings settings;
    QVERIFY(settings.setSession(QStringLiteral("/data/a.hdf5")));
    QVERIFY(settings.setSessionLap(4));
    QVERIFY(settings.setReference(QStringLiteral("/data/b.hdf5"), 2, 1000, 2000));

    // Clearing the reference must leave the session and its lap alone; only the four reference
    // values go back to their defaults.
    QVERIFY(settings.clearReference());
    AppSettings::Session s = settings.session();
    QCOMPARE(s.session, QStringLiteral("/data/a.hdf5"));
    QCOMPARE(s.sessionLap, 4);
    QCOMPARE(s.referenceSession, QStringLiteral("Invalid"));
    // An absent key also converts to 0, so these compares accept a stored zero as well as a
    // removed key.
    QCOMPARE(stored("dataSession", "referenceLapNumber").toInt(), 0);
    QCOMPARE(stored("dataSession", "referenceTimeBegin").toInt(), 0);
    QCOMPARE(stored("dataSession", "referenceTimeEnd").toInt(), 0);

    QVERIFY(settings.clearSession());
    // session() returns a snapshot, so it has to be read again after the change.
    s = settings.session();
    QCOMPARE(s.session, QStringLiteral("Invalid"));
    QCOMPARE(stored("dataSession", "sessionLap").toInt(), 0);
}

void TestSettings::carModelStoredWhenAbsent()
{
    const AppSettings settings;
    // Unlike carModel(), which leaves a missing file missing, this call writes the default it
    // returns, as the next check shows.
    QCOMPARE(settings.carModelStoringDefault(), QStringLiteral("MX11"));
    QCOMPARE(stored("carIdInfo", "carId").toString(), QStringLiteral("MX11"));

    // A stored code, the empty one included, is used as it is.
    for (const QString& code : {QStringLiteral("MX31R"), QString()}) {
        // The second pass stores a null QString. If that counted as absent, the next call would
        // return "MX11"; QString compares null and empty as equal, so it passes whichever of the
        // two is read back.
        QVERIFY(settings.setCarModel(code));
        QCOMPARE(settings.carModelStoringDefault(), code);
        QCOMPARE(stored("carIdInfo", "carId").toString(), code);
    }
}

void TestSettings::supportedLanguage()
{
    QCOMPARE(AppSettings::supportedLanguage(QStringLiteral("English")), QStringLiteral("English"));
    QCOMPARE(AppSettings::supportedLanguage(QStringLiteral("Italiano")), QStringLiteral("Italiano"));
    // The match is exact and case-sensitive: "italiano" is not "Italiano" and falls back to
    // English like an unknown or empty name.
    for (const char* other : {"italiano", "Deutsch", ""}) {
        QCOMPARE(AppSettings::supportedLanguage(QString::fromLatin1(other)), QStringLiteral("English"));
    }
}

void TestSettings::foldersInUse_data()
{
    QTest::addColumn<QString>("stored"); // "": no key; "missing", "file", "empty", "existing"
    // A null text here means that no key is written at all. The "empty" row differs from it: there
    // the keys exist and hold empty text.
    QTest::newRow("nothing stored") << QString();
    QTest::newRow("stored folders missing") << QStringLiteral("missing");
    QTest::newRow("stored paths are files") << QStringLiteral("file");
    QTest::newRow("stored texts empty") << QStringLiteral("empty");
    QTest::newRow("stored folders exist") << QStringLiteral("existing");
}

void TestSettings::foldersInUse()
{
    // This local hides the member function stored, which is why the call further down is qualified
    // with the class name.
    QFETCH(QString, stored);
    // Lies outside the test's home, so a stored path can never equal a default one. It is deleted
    // when the test returns.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const char* keys[] = {DATA_DIR_KEY, WKS_DIR_KEY, DERIVED_DIR_KEY};
    QStringList texts;
    // Gives each key a path named after the key. "existing" makes it a folder, "file" an empty
    // file, "missing" leaves nothing there, and "empty" stores no path.
    for (const char* key : keys) {
        const QString path = elsewhere.filePath(QLatin1String(key));
        if (stored == QLatin1String("existing")) {
            QVERIFY(QDir().mkpath(path));
        } else if (stored == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        texts << (stored == QLatin1String("empty") ? QString() : path);
    }
    if (!stored.isEmpty()) {
        // Written without AppSettings, so the setters play no part in this test. The object goes
        // out of scope with the block, which flushes it to disk before useFolders reads.
        QSettings settings(SETTINGS_FILE(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(DIRECTORIES_GROUP));
        for (int i = 0; i < 3; ++i) {
            settings.setValue(QLatin1String(keys[i]), texts[i]);
        }
    }

    // One call with several effects, checked below: it returns the folders, sets the CURRENT_
    // globals, creates default folders it falls back to, and stores some of them.
    const AppSettings::Folders used = AppSettings().useFolders();

    const QString defaults[] = {DATA_DIR_DEFAULT(), WORKSPACE_DIR_DEFAULT(), DERIVED_DIR_DEFAULT()};
    const QString current[] = {CURRENT_DATA_DIR, CURRENT_WORKSPACE_DIR, CURRENT_DERIVED_DIR};
    const QString inUse[] = {used.dataDir, used.wksDir, used.derivedDir};
    const bool existing = stored == QLatin1String("existing");
    for (int i = 0; i < 3; ++i) {
        // Only an existing folder is used as stored; a path that is a plain file falls back just
        // as a missing one does.
        const QString expected = existing ? texts[i] : defaults[i];
        QCOMPARE(inUse[i], expected);
        QCOMPARE(current[i], expected);
        // init removed the whole user folder, so a default folder found here was created by
        // useFolders.
        QVERIFY(QFileInfo(expected).isDir());
        // The workspace and derived-data folders are stored when they fall
        // back; the data folder keeps its text.
        const QVariant value = TestSettings::stored(DIRECTORIES_GROUP, keys[i]);
        // In the "missing" row the data folder in use is the default while its key still holds the
        // missing path; the other two keys now hold their defaults. In the "nothing stored" row
        // the data folder's key stays absent.
        if (existing || i == 0) {
            QCOMPARE(value.isValid(), !stored.isEmpty());
            if (!stored.isEmpty()) {
                QCOMPARE(value.toString(), texts[i]);
            }
        } else {
            QCOMPARE(value.toString(), defaults[i]);
        }
    }
}

void TestSettings::storedFoldersAsTheyAre()
{
    const AppSettings settings;
    QVERIFY(settings.setDataDir(QStringLiteral("relative/tracks")));
    QVERIFY(settings.setDerivedDir(QStringLiteral("/no/such/temp")));
    // In contrast to useFolders, this checks and creates nothing: a relative path and a missing
    // folder both go into the globals unchanged.
    settings.useStoredFolders();
    QCOMPARE(CURRENT_DATA_DIR, QStringLiteral("relative/tracks"));
    QCOMPARE(CURRENT_WORKSPACE_DIR, WORKSPACE_DIR_DEFAULT());
    QCOMPARE(CURRENT_DERIVED_DIR, QStringLiteral("/no/such/temp"));
    // Falling back to the default workspace here must not create it.
    QVERIFY(!QFileInfo::exists(WORKSPACE_DIR_DEFAULT()));
}

void TestSettings::recentLists()
{
    const AppSettings settings;
    const QStringList archives = {QStringLiteral("/d/1.hdf5"), QStringLiteral("/d/2.hdf5"),
                                  QStringLiteral("/d/3.hdf5"), QStringLiteral("/d/4.hdf5"),
                                  QStringLiteral("/d/5.hdf5"), QStringLiteral("/d/6.hdf5")};
    // Newest first with room for five: after the sixth add, "/d/1.hdf5" has dropped off the end.
    for (const QString& archive : archives) {
        QVERIFY(settings.addRecentArchive(archive));
    }
    QCOMPARE(settings.recentArchives(),
             QStringList({archives[5], archives[4], archives[3], archives[2], archives[1]}));
    // Reopening moves an entry to the front, once; archives keep the text
    // they were opened with.
    QVERIFY(settings.addRecentArchive(archives[2]));
    // By file number the list was 6 5 4 3 2. Reopening 3 makes it 3 6 5 4 2, and this new entry
    // pushes 2 out, leaving 7 3 6 5 4.
    QVERIFY(settings.addRecentArchive(QStringLiteral("rel/7.hdf5")));
    QCOMPARE(settings.recentArchives(),
             QStringList({QStringLiteral("rel/7.hdf5"), archives[2], archives[5], archives[4], archives[3]}));

    // Workspaces are stored as absolute paths: two spellings are one entry.
    const QString absolute = QDir::current().absoluteFilePath(QStringLiteral("w/5.wks"));
    // A relative path is resolved against the current folder of the process, so it becomes the
    // same text as absolute. The third add therefore moves that entry to the front instead of
    // adding another.
    QVERIFY(settings.addRecentWorkspace(QStringLiteral("w/5.wks")));
    QVERIFY(settings.addRecentWorkspace(QStringLiteral("/w/kwtr.wks")));
    QVERIFY(settings.addRecentWorkspace(absolute));
    QCOMPARE(settings.recentWorkspaces(), QStringList({absolute, QStringLiteral("/w/kwtr.wks")}));

    QVERIFY(settings.clearRecentArchives());
    QVERIFY(settings.recentArchives().isEmpty());
    // The two lists are cleared independently of each other.
    QCOMPARE(settings.recentWorkspaces().size(), 2);
    QVERIFY(settings.clearRecentWorkspaces());
    QVERIFY(settings.recentWorkspaces().isEmpty());
    // A cleared list must accept entries again and must not bring back old ones.
    QVERIFY(settings.addRecentWorkspace(absolute));
    QCOMPARE(settings.recentWorkspaces(), QStringList({absolute}));
}

void TestSettings::carIdFromModelCodeTable_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("id");
    // The rows expecting CARID_UNKNOWN pin an exact match of the whole code: other case, a
    // trailing space, the prefix "MX31" of "MX31R" and a letter too many all fail.
    const struct {
        const char* code;
        CarId_t id;
    } rows[] = {
        {"MX40", CARID_MODEL_1},   {"MX30", CARID_MODEL_2},    {"MX10", CARID_MODEL_3},
        {"MX11", CARID_MODEL_4},   {"MX31R", CARID_MODEL_5},   {"MX12", CARID_MODEL_6},
        {"MX41", CARID_MODEL_7},   {"MX42", CARID_MODEL_8},    {"", CARID_UNKNOWN},
        {"mx11", CARID_UNKNOWN},   {"MX11 ", CARID_UNKNOWN},   {"MX31", CARID_UNKNOWN},
        {"MX31RR", CARID_UNKNOWN}, {"Invalid", CARID_UNKNOWN},
    };
    for (const auto& row : rows) {
        // The empty code gets a readable row name. The id is cast because the column holds int,
        // and QFETCH needs the type the column was declared with.
        QTest::newRow(*row.code ? row.code : "empty") << QString::fromLatin1(row.code) << int(row.id);
    }
    // A null QString is a case of its own: fromLatin1("") in the table gives an empty text that is
    // not null.
    QTest::newRow("null") << QString() << int(CARID_UNKNOWN);
}

void TestSettings::carIdFromModelCodeTable()
{
    QFETCH(QString, code);
    QFETCH(int, id);
    QCOMPARE(int(carIdFromModelCode(code)), id);
}

// A Q_OBJECT class defined in a .cpp file needs its generated .moc included after the class, or
// its meta-object code is missing at link time.
ORVANE_QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
