// "Open Telemetry" on a fixture tracks folder: the cells of each archive, the
// unreadable ones, sorting and accepting, and that listing leaves every file
// byte for byte as it was.
#include "AppTestSupport.h"
#include "GmlxResources.h"
#include "RecordingSeam.h"
#include "SessionArchives.h"
#include "View/Sessions/OpenArchiveDialog.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sys/stat.h>

namespace {

// Runs OpenArchiveDialog over a temporary tracks folder which init() builds anew for each test,
// and compares the table with the cells each archive should give. A listing goes through
// listCircuit(), which picks a circuit and sends the list's click; rows are then found by file
// name, as sorting moves them. Expected warnings must be announced before the listing that causes
// them. RecordingSeam keeps the dialog's warnings and answers its folder question, so nothing
// waits for a user. Checksums taken before and after show whether the dialog changed a file.
struct Cells {
    QString driver;
    QString time;
    QString car;
    // Counted laps, then the invalid ones among them: "2 / 1" is two laps, one of them invalid.
    QString laps;
    // The number and time of the shortest valid lap, empty when there is none.
    QString best;
    // False for an archive whose weather code is missing or unknown; such an archive also makes
    // the listing warn.
    bool weatherIcon;
};

// Maps each file of the folder, without its subfolders, to its hash. Comparing two such maps finds
// a changed file and also one added or removed.
QMap<QString, QByteArray> checksums(const QString& folder)
{
    QMap<QString, QByteArray> sums;
    QDir dir(folder);
    // Hidden and system files are included, so that a lock or temporary file left by a listing
    // shows up as well.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(entry.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly)) {
            sums.insert(entry.fileName(),
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
    }
    return sums;
}

// The names the circuit list shows, top to bottom.
QStringList circuitNames(const QListView* list)
{
    QStringList names;
    const QAbstractItemModel* model = list->model();
    // The list shows one folder of a larger tree model, so rows are counted and fetched under its
    // root index; without it they would be those of the model's top level.
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        names << model->index(row, 0, list->rootIndex()).data().toString();
    }
    return names;
}

} // namespace

// Both types travel through test data columns as variants, which needs them known to Qt's type
// system.
Q_DECLARE_METATYPE(Cells)
Q_DECLARE_METATYPE(SessionArchive)

class TestOpenArchiveDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test function and each data row, so a test may change the files without
    // affecting the next.
    void init();
    void cleanup();

    // Supplies the rows of the function below it; Qt Test pairs the two by the suffix "_data".
    void listsTheCircuitsCells_data();
    void listsTheCircuitsCells();
    void monthsInItalianUnderTheDialogsName();
    void hostileArchives_data();
    void hostileArchives();
    void foldersWithoutArchives();
    void circuitListOrderAndIcons();
    void sortedRowsSelectTheirArchive();
    void unreadableRowRefusesOk();
    void browseCancelAndChoose();
    void nonAsciiCircuitFolder();

private:
    // The path of a circuit folder under the temporary tracks folder; without a name, the one with
    // the prepared archives.
    QString circuit(const QString& name = QStringLiteral("Circuit")) const
    {
        return m_dir->filePath(QStringLiteral("tracks/") + name);
    }
    // Clicks the circuit `name` in the dialog's list.
    void listCircuit(OpenArchiveDialog& dialog, const QString& name);
    // Lists "Circuit", whose two archives without a known weather code warn.
    void listFixtureCircuit(OpenArchiveDialog& dialog);
    // The row whose name cell shows `fileName`; -1 when none does.
    static int rowOf(const QTableWidget* table, const QString& fileName);

    // Held by pointer so that init() can make a new folder and cleanup() can delete the whole tree
    // by letting it go.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives from init() to cleanup(), so its list of warnings starts empty in each test.
    std::unique_ptr<RecordingSeam> m_seam;
};

void TestOpenArchiveDialog::initTestCase()
{
    // The resources have to be registered before the first dialog is made.
    Q_INIT_RESOURCE(gmlx_desktop);
}

void TestOpenArchiveDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("tracks/Circuit/sub")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("tracks/Empty")));
    m_seam = std::make_unique<RecordingSeam>();

    // Two laps: 91000 - 1000 = 90000 ms, or 1:30.000, and 180500 - 91000 = 89500 ms, or 1:29.500.
    // Lap 2 is the best unless it is made invalid.
    const QVector<unsigned int> three{1000, 91000, 180500};
    const QString c = circuit() + QLatin1Char('/');
    // The invalidation at 100000 ms lies between 91000 and 180500, so lap 2 is out and the slower
    // lap 1 becomes the best.
    QVERIFY(SessionArchive().meteo(3).triggers(three).invalidations({100000}).write(c + "a_inside.hdf5"));
    // The invalidation falls exactly on the trigger that ends lap 1 and begins lap 2. The length
    // of 6 takes in the NUL after the five letters of the car code.
    QVERIFY(SessionArchive()
                .text("driver", "Bob")
                .text("carModel", QByteArray("MX31R", 6))
                .triggers(three)
                .invalidations({91000})
                .write(c + "b_at_second.hdf5"));
    // Here the invalidation falls on the very first trigger and so strikes lap 1. Both texts are
    // stored with their closing NUL.
    QVERIFY(SessionArchive()
                .text("driver", QByteArray("Carla", 6))
                .text("time", QByteArray("201712010905", 13))
                .triggers(three)
                .invalidations({1000})
                .write(c + "c_at_first.hdf5"));
    // One trigger opens a lap but none closes it, so no lap is counted. Its weather code is one
    // the dialog does not know, which gives the first of the two warnings listFixtureCircuit()
    // expects.
    QVERIFY(SessionArchive().text("driver", "Dan").meteo(5).triggers({1000}).write(c + "d_single.hdf5"));
    // Three laps of 10 s with an invalidation in the middle of each, so that no best lap is left.
    QVERIFY(SessionArchive()
                .text("driver", "Eve")
                .text("carModel", "mx40")
                .triggers({0, 10000, 20000, 30000})
                .invalidations({5000, 15000, 25000})
                .write(c + "e_all_invalid.hdf5"));
    // Laps of 100000, 90000 and 90000 ms: two share the best time, and the earlier of them, lap 2,
    // is to be shown. The 30 s before the first trigger are not a lap.
    QVERIFY(SessionArchive()
                .text("driver", "Fay")
                .triggers({30000, 130000, 220000, 310000})
                .write(c + "f_tie_lead_in.hdf5"));
    // The search for archives must also find the extension in capitals.
    QVERIFY(SessionArchive().text("driver", "Gus").triggers(three).write(c + "G_UPPER.HDF5"));
    // With no weather attribute at all, this is the second archive that warns.
    QVERIFY(SessionArchive().withoutAttributes().triggers(three).write(c + "h_no_attributes.hdf5"));
    // Can be written, but the dialog is expected to list it as unreadable, like the junk file.
    QVERIFY(
        SessionArchive().text("driver", "Ivy").eventTypeOnly("LAP_TRIGGER").write(c + "i_type_only.hdf5"));
    QFile junk(c + "x.hdf5");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not an archive at all\n");
    junk.close();
    // An empty file with another extension, which must not be listed.
    QFile text(c + "notes.txt");
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    // Lies one level deeper: not listed with the circuit, but found once browseCancelAndChoose()
    // makes the circuit folder the tracks folder.
    QVERIFY(SessionArchive().write(c + "sub/nested.hdf5"));
    QVERIFY(SessionArchive().text("driver", "Rex").triggers(three).write(c + "r_read_only.hdf5"));
    // The write right is taken away only after the archive has been written.
    QVERIFY(QFile::setPermissions(c + "r_read_only.hdf5",
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

void TestOpenArchiveDialog::cleanup()
{
    m_seam.reset();
    if (m_dir != nullptr) {
        // Gives the owner the write right back before the folder is deleted.
        QFile::setPermissions(circuit() + "/r_read_only.hdf5", QFile::ReadOwner | QFile::WriteOwner);
    }
    m_dir.reset();
}

void TestOpenArchiveDialog::listCircuit(OpenArchiveDialog& dialog, const QString& name)
{
    auto* list = dialog.findChild<QListView*>();
    QVERIFY(list != nullptr);
    const QStringList circuits = circuitNames(list);
    const int row = circuits.indexOf(name);
    // On failure the message names the circuits that were there instead.
    QVERIFY2(row >= 0, qPrintable(circuits.join(QLatin1Char(','))));
    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
    list->setCurrentIndex(index);
    // Setting the current index does not send clicked(), so the signal is sent by hand, as a
    // user's click would.
    emit list->clicked(index);
}

void TestOpenArchiveDialog::listFixtureCircuit(OpenArchiveDialog& dialog)
{
    // One warning each for d_single.hdf5 and h_no_attributes.hdf5. They are expected anew for
    // every listing, and the count has to follow if an archive without a known weather code is
    // added to init().
    for (int i = 0; i < 2; ++i) {
        AppTestSupport::expectMessage(QtWarningMsg, "Unhandled weather condition");
    }
    listCircuit(dialog, QStringLiteral("Circuit"));
}

int TestOpenArchiveDialog::rowOf(const QTableWidget* table, const QString& fileName)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        // A row may have no item in this column, so the pointer is checked before its text is
        // read.
        if (table->item(row, 0) != nullptr && table->item(row, 0)->text() == fileName) {
            return row;
        }
    }
    return -1;
}

void TestOpenArchiveDialog::listsTheCircuitsCells_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Cells>("cells");
    const QString june = QStringLiteral("15 June 2017   14:32");
    QTest::newRow("invalid inside lap 2")
        << "a_inside.hdf5" << Cells{"Driver", june, "Vantar 40", "2 / 1", "#1:  00:01:30.000", true};
    // An invalidation on a shared trigger belongs to the lap that begins there: lap 2 is invalid,
    // lap 1 stays the best. The car code shows as its own name here, not as "Vantar" with a
    // number.
    QTest::newRow("invalid at lap 2's first trigger")
        << "b_at_second.hdf5" << Cells{"Bob", june, "KWTR", "2 / 1", "#1:  00:01:30.000", true};
    // The stored 201712010905 splits into year, month, day, hour and minute. With lap 1 invalid,
    // lap 2 is the best.
    QTest::newRow("invalid at lap 1's first trigger")
        << "c_at_first.hdf5"
        << Cells{"Carla", "01 December 2017   09:05", "Vantar 40", "2 / 1", "#2:  00:01:29.500", true};
    QTest::newRow("single trigger, weather 5")
        << "d_single.hdf5" << Cells{"Dan", june, "Vantar 40", "0 / 0", "", false};
    // A car code the dialog does not know is shown as it is stored.
    QTest::newRow("every lap invalid, unknown code")
        << "e_all_invalid.hdf5" << Cells{"Eve", june, "mx40", "3 / 3", "", true};
    QTest::newRow("tie after a lead-in")
        << "f_tie_lead_in.hdf5" << Cells{"Fay", june, "Vantar 40", "3 / 0", "#2:  00:01:30.000", true};
    QTest::newRow("extension in capitals")
        << "G_UPPER.HDF5" << Cells{"Gus", june, "Vantar 40", "2 / 0", "#2:  00:01:29.500", true};
    // Without a time attribute the month becomes "Error" and the hour and minute stay empty, which
    // leaves only the colon. The laps are still counted, since they come from the events.
    QTest::newRow("no attributes") << "h_no_attributes.hdf5"
                                   << Cells{"", "Error   :", "", "2 / 0", "#2:  00:01:29.500", false};
}

void TestOpenArchiveDialog::listsTheCircuitsCells()
{
    QFETCH(QString, file);
    QFETCH(Cells, cells);
    // Taken before the dialog exists, so that its construction is covered too.
    const QMap<QString, QByteArray> before = checksums(circuit());

    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    listFixtureCircuit(dialog);
    auto* table = dialog.findChild<QTableWidget*>();

    // Every "*.hdf5" file of the folder itself, whatever its case; nothing else.
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        names << table->item(row, 0)->text();
    }
    // By name in descending order and by character code: small letters have higher codes than
    // capitals, so G_UPPER.HDF5 comes last, after a_inside.hdf5.
    QCOMPARE(names, (QStringList{"x.hdf5", "r_read_only.hdf5", "i_type_only.hdf5", "h_no_attributes.hdf5",
                                 "f_tie_lead_in.hdf5", "e_all_invalid.hdf5", "d_single.hdf5",
                                 "c_at_first.hdf5", "b_at_second.hdf5", "a_inside.hdf5", "G_UPPER.HDF5"}));

    const int row = rowOf(table, file);
    QVERIFY(row >= 0);
    // An icon in the name cell is the mark of an archive that cannot be opened; these rows must
    // not have it.
    QVERIFY(table->item(row, 0)->icon().isNull());
    // The weather cell shows its icon alone, without a text beside it.
    QCOMPARE(table->item(row, OpenArchiveDialog::Weather)->text(), QString());
    QCOMPARE(!table->item(row, OpenArchiveDialog::Weather)->icon().isNull(), cells.weatherIcon);
    QCOMPARE(table->item(row, OpenArchiveDialog::Driver)->text(), cells.driver);
    QCOMPARE(table->item(row, OpenArchiveDialog::Time)->text(), cells.time);
    QCOMPARE(table->item(row, OpenArchiveDialog::CarModel)->text(), cells.car);
    QCOMPARE(table->item(row, OpenArchiveDialog::Laps)->text(), cells.laps);
    QCOMPARE(table->item(row, OpenArchiveDialog::BestLap)->text(), cells.best);
    QCOMPARE(table->item(row, OpenArchiveDialog::Laps)->textAlignment(),
             int(Qt::AlignHCenter | Qt::AlignVCenter));

    // Unreadable archives, and one a slot could not open for writing: the
    // mark and nothing else.
    QStringList unreadable{"x.hdf5", "i_type_only.hdf5"};
    // A user such as root can write the file in spite of its permissions. The archive is then
    // listed like the others, so it cannot be expected among the marked ones.
    if (QFileInfo(circuit() + QStringLiteral("/r_read_only.hdf5")).isWritable())
        QWARN("running with the right to write any file: the read-only listing is not checked");
    else
        unreadable << QStringLiteral("r_read_only.hdf5");
    for (const QString& name : unreadable) {
        const int marked = rowOf(table, name);
        QVERIFY(!table->item(marked, 0)->icon().isNull());
        for (int column = 1; column < OpenArchiveDialog::ColumnCount; ++column) {
            // The cells of a marked row do not exist at all; an empty text would not be enough.
            QVERIFY2(table->item(marked, column) == nullptr, qPrintable(name));
        }
    }
    QCOMPARE(checksums(circuit()), before);
}

void TestOpenArchiveDialog::monthsInItalianUnderTheDialogsName()
{
    // Translates this one context only, so a month looked up under another class's name would stay
    // English and fail the test.
    AppTestSupport::OneContextTranslator italian("OpenArchiveDialog");
    QVERIFY(italian.loadItalian());
    // Installed before the dialog is made, so that texts set in its constructor are translated as
    // well.
    QVERIFY(QCoreApplication::installTranslator(&italian));
    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    listFixtureCircuit(dialog);
    const auto* table = dialog.findChild<QTableWidget*>();
    const auto timeOf = [table](const char* file) {
        const QTableWidgetItem* cell =
            table->item(rowOf(table, QLatin1String(file)), OpenArchiveDialog::Time);
        return cell != nullptr ? cell->text() : QString();
    };
    QCOMPARE(timeOf("a_inside.hdf5"), QStringLiteral("15 Giugno 2017   14:32"));
    QCOMPARE(timeOf("c_at_first.hdf5"), QStringLiteral("01 Dicembre 2017   09:05"));
    QCOMPARE(timeOf("h_no_attributes.hdf5"), QStringLiteral("Errore   :"));
    // Months count from 1, and a number past 12 gives the word for an error.
    QCOMPARE(dialog.toStringMonth(1), QStringLiteral("Gennaio"));
    QCOMPARE(dialog.toStringMonth(13), QStringLiteral("Errore"));
    // A translator works for the whole application, and the tests that follow expect English
    // texts.
    QVERIFY(QCoreApplication::removeTranslator(&italian));
}

void TestOpenArchiveDialog::hostileArchives_data()
{
    QTest::addColumn<SessionArchive>("archive");
    QTest::addColumn<Cells>("cells");
    const QVector<unsigned int> three{1000, 91000, 180500};
    const QString june = QStringLiteral("15 June 2017   14:32");
    const std::int32_t number = 42;
    const double huge = 1e300;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // What a default archive with the usual three triggers shows. A row that differs from it does
    // so through the one attribute it spoils.
    const Cells plain{"Driver", june, "Vantar 40", "2 / 0", "#2:  00:01:29.500", true};

    // A wrong type empties just its own cell; the rest of the row is read as usual.
    QTest::newRow("driver as a number")
        << SessionArchive().value("driver", fwkTYPE_INT32, &number, 1).triggers(three)
        << Cells{"", june, "Vantar 40", "2 / 0", "#2:  00:01:29.500", true};
    // Texts may be stored without a closing NUL, so their length has to come from the stored size.
    QTest::newRow("texts without NUL")
        << SessionArchive().text("driver", "Zed").text("carModel", "MX12").triggers(three)
        << Cells{"Zed", june, "Vantar 12", "2 / 0", "#2:  00:01:29.500", true};
    QTest::newRow("empty values") << SessionArchive().text("driver", "").text("time", "").triggers(three)
                                  << Cells{"", "Error   :", "Vantar 40", "2 / 0", "#2:  00:01:29.500", true};
    // The nine bytes are four of code, a NUL and four more; the text ends at the NUL, so "MX41"
    // decides the name.
    QTest::newRow("NUL inside a text")
        << SessionArchive().text("carModel", QByteArray("MX41\0junk", 9)).triggers(three)
        << Cells{"Driver", june, "Vantar 41", "2 / 0", "#2:  00:01:29.500", true};
    // The markup stays visible as plain characters, and the single byte that is not UTF-8 becomes
    // the replacement character U+FFFD.
    QTest::newRow("markup and bad UTF-8")
        << SessionArchive().text("driver", QByteArray("<b>x</b>\xff", 9)).triggers(three)
        << Cells{QStringLiteral("<b>x</b>") + QChar(0xfffd),
                 june,
                 "Vantar 40",
                 "2 / 0",
                 "#2:  00:01:29.500",
                 true};
    QTest::newRow("time as a number")
        << SessionArchive().value("time", fwkTYPE_FLOAT64, &huge, 1).triggers(three)
        << Cells{"Driver", "Error   :", "Vantar 40", "2 / 0", "#2:  00:01:29.500", true};
    // Digits and letters are taken by position: "AB" stands where the month should be and gives
    // "Error", while 12 and 30 still show as hour and minute.
    QTest::newRow("time not a date") << SessionArchive().text("time", "2017AB011230").triggers(three)
                                     << Cells{"Driver", "Error   12:30",     "Vantar 40",
                                              "2 / 0",  "#2:  00:01:29.500", true};
    // The character "2" is not the number 2: a text is not converted, so there is no icon and a
    // warning comes.
    QTest::newRow("meteo as text") << SessionArchive().text("meteo", "2").triggers(three)
                                   << Cells{"Driver", june, "Vantar 40", "2 / 0", "#2:  00:01:29.500", false};
    // A number far beyond the range of an integer has to end as an unknown code.
    QTest::newRow("meteo huge") << SessionArchive().value("meteo", fwkTYPE_FLOAT64, &huge, 1).triggers(three)
                                << Cells{"Driver", june, "Vantar 40", "2 / 0", "#2:  00:01:29.500", false};
    QTest::newRow("meteo NaN") << SessionArchive().value("meteo", fwkTYPE_FLOAT32, &nan, 1).triggers(three)
                               << plain;
    // The attribute exists with the right type but holds no value, and has to be taken as missing.
    QTest::newRow("meteo without items")
        << SessionArchive().value("meteo", fwkTYPE_INT32, &number, 0).triggers(three)
        << Cells{"Driver", june, "Vantar 40", "2 / 0", "#2:  00:01:29.500", false};
    // A lap of no length is never the best one.
    QTest::newRow("repeated trigger")
        << SessionArchive().triggers({1000, 1000, 91000, 181000})
        << Cells{"Driver", june, "Vantar 40", "3 / 0", "#2:  00:01:30.000", true};
    // These times fit 32 bits only without a sign, whose limit would be 2147483647. The laps last
    // 90000 and 80000 ms; 3000100000 lies in the second, so the slower first one is the best.
    QTest::newRow("triggers past 2^31 ms")
        << SessionArchive().triggers({3000000000u, 3000090000u, 3000170000u}).invalidations({3000100000u})
        << Cells{"Driver", june, "Vantar 40", "2 / 1", "#1:  00:01:30.000", true};
    // Without triggers there are no laps, but the attributes are still shown.
    QTest::newRow("no events") << SessionArchive() << Cells{"Driver", june, "Vantar 40", "0 / 0", "", true};
}

void TestOpenArchiveDialog::hostileArchives()
{
    QFETCH(SessionArchive, archive);
    QFETCH(Cells, cells);
    // Written into the otherwise empty circuit, so the table has exactly one row to check.
    const QString file = circuit(QStringLiteral("Empty")) + QStringLiteral("/hostile.hdf5");
    QVERIFY(archive.write(file));
    const QMap<QString, QByteArray> before = checksums(circuit(QStringLiteral("Empty")));

    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    if (!cells.weatherIcon) {
        // Announced only for rows without an icon: in the others an unexpected warning fails the
        // test.
        AppTestSupport::expectMessage(QtWarningMsg, "Unhandled weather condition");
    }
    listCircuit(dialog, QStringLiteral("Empty"));
    auto* table = dialog.findChild<QTableWidget*>();
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(table->item(0, 0)->icon().isNull());
    QCOMPARE(!table->item(0, OpenArchiveDialog::Weather)->icon().isNull(), cells.weatherIcon);
    QCOMPARE(table->item(0, OpenArchiveDialog::Driver)->text(), cells.driver);
    QCOMPARE(table->item(0, OpenArchiveDialog::Time)->text(), cells.time);
    QCOMPARE(table->item(0, OpenArchiveDialog::CarModel)->text(), cells.car);
    QCOMPARE(table->item(0, OpenArchiveDialog::Laps)->text(), cells.laps);
    QCOMPARE(table->item(0, OpenArchiveDialog::BestLap)->text(), cells.best);
    QCOMPARE(checksums(circuit(QStringLiteral("Empty"))), before);

    // The archive without its group at all: only the mark.
    QVERIFY(SessionArchive().withoutGroup().write(file));
    listCircuit(dialog, QStringLiteral("Empty"));
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(!table->item(0, 0)->icon().isNull());
    QVERIFY(table->item(0, OpenArchiveDialog::Driver) == nullptr);
}

void TestOpenArchiveDialog::foldersWithoutArchives()
{
    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    auto* table = dialog.findChild<QTableWidget*>();
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QCOMPARE(table->rowCount(), 0);
    // With no row chosen there is nothing to accept.
    QVERIFY(!ok->isEnabled());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open Telemetry"));
    // The circuit list shows folders only.
    auto* list = dialog.findChild<QListView*>();
    QCOMPARE(circuitNames(list), (QStringList{"Circuit", "Empty"}));

    listCircuit(dialog, QStringLiteral("Empty"));
    QCOMPARE(table->rowCount(), 0);
    // The columns are there even when the circuit holds no archive.
    QCOMPARE(table->columnCount(), 7);
    const QStringList titles{"File name", "Weather",      "Driver",    "Time",
                             "Car Model", "Laps/Invalid", "Best Lap #"};
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(table->horizontalHeaderItem(column)->text(), titles.at(column));
    }
    QVERIFY(!ok->isEnabled());
    QCOMPARE(dialog.getPathFileSelected(), QString());
}

void TestOpenArchiveDialog::circuitListOrderAndIcons()
{
    const QString tracks = m_dir->filePath(QStringLiteral("tracks"));
    // Two of the names differ only in the case of a letter, so this needs a file system that keeps
    // such names apart.
    for (const char* name : {"alpha", "Beta", "bravo", "Alpha"}) {
        QVERIFY(QDir(tracks).mkdir(QString::fromLatin1(name)));
    }
    // A plain file beside the circuits, which the list must leave out.
    QFile file(tracks + QStringLiteral("/notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    OpenArchiveDialog dialog(tracks, nullptr);
    auto* list = dialog.findChild<QListView*>();
    // By name, capitals first, as the folder model sorts; files are left out.
    QCOMPARE(circuitNames(list), (QStringList{"Alpha", "Beta", "Circuit", "Empty", "alpha", "bravo"}));
    // Each circuit shows the folder icon.
    const QImage folder = QFileIconProvider().icon(QFileIconProvider::Folder).pixmap(16, 16).toImage();
    QVERIFY(!folder.isNull());
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        const QIcon icon =
            list->model()->index(row, 0, list->rootIndex()).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY2(!icon.isNull(), qPrintable(circuitNames(list).at(row)));
        QCOMPARE(icon.pixmap(16, 16).toImage(), folder);
    }
}

void TestOpenArchiveDialog::sortedRowsSelectTheirArchive()
{
    const QMap<QString, QByteArray> before = checksums(circuit());
    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    listFixtureCircuit(dialog);
    auto* table = dialog.findChild<QTableWidget*>();
    // Until the user picks a column the table is sorted by file name, descending.
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    table->sortByColumn(OpenArchiveDialog::Driver, Qt::AscendingOrder);
    // Each row's cells still belong to the archive its name cell shows.
    const int carla = rowOf(table, QStringLiteral("c_at_first.hdf5"));
    // Sorting must move a row as a whole; cells left behind would show another archive's driver or
    // lap beside this name.
    QCOMPARE(table->item(carla, OpenArchiveDialog::Driver)->text(), QStringLiteral("Carla"));
    QCOMPARE(table->item(carla, OpenArchiveDialog::BestLap)->text(), QStringLiteral("#2:  00:01:29.500"));

    const int row = rowOf(table, QStringLiteral("e_all_invalid.hdf5"));
    QVERIFY(row != 7); // not where the listing put it
    // The signal carries the row as shown, which after sorting must still lead to the right file.
    emit table->cellClicked(row, OpenArchiveDialog::Driver);
    QVERIFY(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    QCOMPARE(dialog.getPathFileSelected(), circuit() + QStringLiteral("/e_all_invalid.hdf5"));

    // Another listing keeps the user's sort.
    listFixtureCircuit(dialog);
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(OpenArchiveDialog::Driver));
    QStringList drivers;
    for (int r = 0; r < table->rowCount(); ++r) {
        // Rows of unreadable archives have no driver cell and are passed over.
        if (const QTableWidgetItem* driver = table->item(r, OpenArchiveDialog::Driver)) {
            drivers << driver->text();
        }
    }
    // The write-protected archive lists no driver where its protection holds.
    const bool protectedHolds = !QFileInfo(circuit() + QStringLiteral("/r_read_only.hdf5")).isWritable();
    // Eleven archives are listed. x.hdf5 and i_type_only.hdf5 never have a driver cell, which
    // leaves nine, or eight when the read-only one is marked too. The archive without attributes
    // counts, as its cell exists with an empty text.
    QCOMPARE(drivers.size(), protectedHolds ? 8 : 9);
    QStringList sorted = drivers;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(drivers, sorted);

    const int gus = rowOf(table, QStringLiteral("G_UPPER.HDF5"));
    // A double click accepts from any column such as this one, not just from the file name.
    emit table->cellDoubleClicked(gus, OpenArchiveDialog::Laps);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getPathFileSelected(), circuit() + QStringLiteral("/G_UPPER.HDF5"));
    // This is the folder holding the circuits, not the circuit of the chosen archive.
    QCOMPARE(dialog.getTrackPathSelected(), m_dir->filePath(QStringLiteral("tracks")));
    QVERIFY(m_seam->warnings.isEmpty());
    QCOMPARE(checksums(circuit()), before);
}

void TestOpenArchiveDialog::unreadableRowRefusesOk()
{
    const QMap<QString, QByteArray> before = checksums(circuit());
    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    listFixtureCircuit(dialog);
    auto* table = dialog.findChild<QTableWidget*>();

    emit table->cellDoubleClicked(rowOf(table, QStringLiteral("x.hdf5")), 0);
    // The seam keeps a warning as its title and text joined by a slash.
    QCOMPARE(m_seam->warnings, QStringList{"File Error/This file is not openable"});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // The path is set even though the file was refused, so a caller has to look at the dialog's
    // result before using it.
    QCOMPARE(dialog.getPathFileSelected(), circuit() + QStringLiteral("/x.hdf5"));

    // Nor does Ok take a file a slot could not open for writing.
    if (QFileInfo(circuit() + QStringLiteral("/r_read_only.hdf5")).isWritable()) {
        QWARN("running with the right to write any file: the read-only refusal is not checked");
    } else {
        // Cleared so that the next comparison sees only the second warning.
        m_seam->warnings.clear();
        emit table->cellDoubleClicked(rowOf(table, QStringLiteral("r_read_only.hdf5")), 0);
        QCOMPARE(m_seam->warnings, QStringList{"File Error/This file is not openable"});
    }
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(checksums(circuit()), before);
}

void TestOpenArchiveDialog::browseCancelAndChoose()
{
    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    listFixtureCircuit(dialog);
    auto* table = dialog.findChild<QTableWidget*>();
    // Row 0 is x.hdf5 in the descending order, an unreadable archive. Choosing it enables Ok all
    // the same; the refusal comes on accepting.
    emit table->cellClicked(0, 0);
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());

    QString askedAt;
    // Notes the folder in which the question starts and answers with an empty path, as a cancelled
    // dialog does.
    m_seam->folderAnswer = [&askedAt](const QString&, const QString& folder) {
        askedAt = folder;
        return QString();
    };
    auto* browse = dialog.findChild<QPushButton*>();
    // Makes sure that the first push button found is the one meant.
    QCOMPARE(browse->text(), QStringLiteral("Browse"));
    browse->click();
    QCOMPARE(askedAt, m_dir->filePath(QStringLiteral("tracks")));
    // Cancelling still empties the table and disables Ok, though the tracks folder stays as it
    // was.
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(!ok->isEnabled());
    QCOMPARE(dialog.getTrackPathSelected(), m_dir->filePath(QStringLiteral("tracks")));

    // Choosing the circuit folder itself makes "sub" its only circuit.
    m_seam->folderAnswer = [this](const QString&, const QString&) { return circuit(); };
    browse->click();
    // The new folder has to reach both the getter and the line edit beside the list.
    QCOMPARE(dialog.getTrackPathSelected(), circuit());
    QCOMPARE(dialog.findChild<QLineEdit*>()->text(), circuit());
    listCircuit(dialog, QStringLiteral("sub"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("nested.hdf5"));
}

void TestOpenArchiveDialog::nonAsciiCircuitFolder()
{
    // The folder and the file are named on disk in UTF-8 bytes, as a user's
    // file manager writes them.
    const QByteArray tracks = QFile::encodeName(m_dir->filePath(QStringLiteral("tracks")));
    const QByteArray folder = tracks + "/K\xc3\xb6ln";
    // Made through the system call, so that exactly these bytes name the folder, whatever Qt would
    // have encoded.
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QVERIFY(SessionArchive()
                .text("driver", "J\xc3\xbcrgen")
                .triggers({1000, 91000})
                .write(QFile::decodeName(folder + "/M\xc3\xbcnster.hdf5")));
    struct stat info {};
    // Confirms that the archive was written under the same UTF-8 bytes, before the dialog is asked
    // to find it.
    QCOMPARE(::stat((folder + "/M\xc3\xbcnster.hdf5").constData(), &info), 0);
    // Decoded as Qt does for file names, which is the form the circuit list shows.
    const QString koeln = QFile::decodeName("K\xc3\xb6ln");

    OpenArchiveDialog dialog(m_dir->filePath(QStringLiteral("tracks")), nullptr);
    listCircuit(dialog, koeln);
    auto* table = dialog.findChild<QTableWidget*>();
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(table->item(0, 0)->icon().isNull());
    QCOMPARE(table->item(0, OpenArchiveDialog::Driver)->text(), QStringLiteral("J\u00fcrgen"));
    // The two triggers enclose a single lap.
    QCOMPARE(table->item(0, OpenArchiveDialog::Laps)->text(), QStringLiteral("1 / 0"));
    emit table->cellDoubleClicked(0, 0);
    // The path must survive the whole way from the list to the check on accepting, which opens the
    // file by its name.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

ORVANE_QTEST_MAIN(TestOpenArchiveDialog)
#include "test_open_archive_dialog.moc"
