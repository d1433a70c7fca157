// The import dialogs, offscreen, with their
// file choosers and message boxes answered through the dialog seam.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "CsvGenerator.h"
#include "View/Dialogs/DialogSeam.h"
#include "View/ImportExport/CsvImportOpt.h"
#include "View/ImportExport/CsvPreview.h"
#include "View/ImportExport/ExportWindow.h"
#include "View/ImportExport/ImportWindow.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

// Answers the file choosers from a script and records what was asked.
class ScriptedSeam : public DialogSeam {
public:
    // The seam answers from here until the destructor clears it, so it must be created before any
    // dialog whose constructor may already raise a message box.
    ScriptedSeam() { DialogSeam::install(this); }
    ~ScriptedSeam() override { DialogSeam::install(nullptr); }

    QStringList getOpenFileNames(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                 QString* selectedFilter) override
    {
        // An entry is the kind of call and its arguments joined by bars, so one comparison checks
        // the caption, start folder and filter together, and the list also shows the order of the
        // calls.
        asked << QStringLiteral("open files|") + caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
        // With no next filter set, the caller's own selected filter stays untouched, as if the
        // user had not switched it.
        if (selectedFilter != nullptr && !nextFilter.isEmpty()) {
            *selectedFilter = nextFilter;
        }
        return files;
    }
    QString getOpenFileName(QWidget*, const QString& caption, const QString& dir,
                            const QString& filter) override
    {
        asked << QStringLiteral("open|") + caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
        // The open and save choosers share this answer. A null or cleared text stands for a
        // cancelled chooser.
        return file;
    }
    QString getSaveFileName(QWidget*, const QString& caption, const QString& dir,
                            const QString& filter) override
    {
        asked << QStringLiteral("save|") + caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
        return file;
    }
    void critical(QWidget*, const QString& title, const QString& text) override
    {
        asked << QStringLiteral("critical|") + title + QLatin1Char('|') + text;
    }

    QStringList files;
    QString file;
    QString nextFilter;
    QStringList asked;
};

// Rewrites the stored folders from nothing. A null argument leaves its key out of the settings,
// while a text that is not null is stored even if it has no characters.
void setFolders(const QString& dataDir, const QString& wksDir)
{
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(AppConstants::DIRECTORIES_GROUP));
    // An empty key removes all the keys of the current group, so no folder stored by an earlier
    // test survives.
    settings.remove(QString());
    if (!dataDir.isNull()) {
        settings.setValue(QLatin1String(AppConstants::DATA_DIR_KEY), dataDir);
    }
    if (!wksDir.isNull()) {
        settings.setValue(QLatin1String(AppConstants::WKS_DIR_KEY), wksDir);
    }
}

void touch(const QString& path)
{
    // The parent folders are created first, because opening a file for writing does not create
    // them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// The index follows the order in which findChildren meets the line edits, and the search goes into
// nested widgets, so the edit inside a spin box counts too. In the import window 0 is the sources,
// 1 the archive and 2 the workspace. An index out of range gives null.
QLineEdit* edit(QWidget* dialog, int i)
{
    return dialog->findChildren<QLineEdit*>().value(i);
}

// Finds a check box by its exact label, so a changed label gives null here.
QCheckBox* box(QWidget* dialog, const QString& text)
{
    for (QCheckBox* b : dialog->findChildren<QCheckBox*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

// Joins text and item data as "time=0", so that one list comparison checks the labels, the values
// behind them and their order.
QStringList items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) {
        out << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    }
    return out;
}

// The lines the CSV options' preview shows.
int previewLines(const QWidget& dialog)
{
    const QString preview = dialog.findChild<QTextEdit*>()->toPlainText();
    // A last line without a line break still counts: "a\nb" has one break and gives 2, and
    // "a\nb\n" has two and also gives 2. An empty text counts as 1.
    return preview.count(QLatin1Char('\n')) + (preview.endsWith(QLatin1Char('\n')) ? 0 : 1);
}

// The bytes this process has read from files so far; -1 when unknown.
qint64 bytesReadSoFar()
{
    // Linux keeps these counters per process, and rchar includes reads served from the cache.
    // Where the file cannot be opened, the result is -1.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: ")) {
            // The prefix "rchar: " is 7 characters long, so "rchar: 1234" gives 1234.
            return line.mid(7).toLongLong();
        }
    }
    return -1;
}

} // namespace

// Drives the three import and export dialogs through their widgets, getters and slots, with no
// user present. Qt Test calls init before each test function and each data row, which restores the
// stored folders, but the temporary folder and the file counter live as long as the object. A test
// that leaves a file with a proposed name in the data or workspace folder can therefore change the
// names a later test sees.
class TestImportDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(gmlx_desktop); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(QStringLiteral("d"));
        m_wks = m_dir.filePath(QStringLiteral("w"));
        QDir().mkpath(m_data);
        QDir().mkpath(m_wks);
        // Written again each time, because some tests store other folders and the dialogs would
        // otherwise propose names there.
        setFolders(m_data, m_wks);
    }

    // --- "Import files" -------------------------------------------------------

    void importStartsEmptyAndAcceptsAnything()
    {
        // The first argument tells whether a workspace is already open. With false, the choice of
        // the current workspace is disabled and a new workspace is preselected.
        ImportWindow dialog(false, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Import files"));
        QVERIFY(dialog.getSourceFilesName().isEmpty());
        // The getters add the extension to whatever the edit holds, so an empty edit gives the
        // bare extension.
        QCOMPARE(dialog.getArchiveFileName(), QStringLiteral(".hdf5"));
        QCOMPARE(dialog.getWorkspaceFileName(), QStringLiteral(".wks"));
        QVERIFY(dialog.openArchive());
        QVERIFY(dialog.useNewWorkspace());
        QVERIFY(!dialog.useCurrentWorkspace());
        QVERIFY(!box(&dialog, QStringLiteral("Current workspace"))->isEnabled());
        QVERIFY(edit(&dialog, 0)->isReadOnly());
        edit(&dialog, 1)->setText(QStringLiteral("run.HDF5"));
        // The extension is compared with its case: "run.HDF5" does not count as ending in ".hdf5"
        // and gets a second one, while "a.wks" below is left alone.
        QCOMPARE(dialog.getArchiveFileName(), QStringLiteral("run.HDF5.hdf5"));
        edit(&dialog, 2)->setText(QStringLiteral("a.wks"));
        QCOMPARE(dialog.getWorkspaceFileName(), QStringLiteral("a.wks"));
    }

    void importProposesFreeNames_data()
    {
        // The paths in the rows are relative to the temporary folder, where d is the stored data
        // folder and w the stored workspace folder.
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("workspace");
        QTest::newRow("one file") << QStringList{QStringLiteral("src/lap3.csv")} << QStringList()
                                  << QStringLiteral("d/lap3.hdf5") << QStringLiteral("w/Workspace_lap3.wks");
        // Both lap3 and lap3_1 are taken, so the archive gets _2. The workspace name has its own
        // count and stays without a number, because nothing in w clashes.
        QTest::newRow("numbered apart")
            << QStringList{QStringLiteral("src/lap3.csv")}
            << QStringList{QStringLiteral("d/lap3.hdf5"), QStringLiteral("d/lap3_1.hdf5")}
            << QStringLiteral("d/lap3_2.hdf5") << QStringLiteral("w/Workspace_lap3.wks");
        // Several sources are named after their folder rather than after one of the files: three
        // files in day2 give import_day2. Here only the workspace name is taken, so only that one
        // gets _1.
        QTest::newRow("three files of day2")
            << QStringList{QStringLiteral("day2/a.csv"), QStringLiteral("day2/b.csv"),
                           QStringLiteral("day2/c.csv")}
            << QStringList{QStringLiteral("w/Workspace_import_day2.wks")}
            << QStringLiteral("d/import_day2.hdf5") << QStringLiteral("w/Workspace_import_day2_1.wks");
        // Only the last extension is cut off, so "run.2.csv" keeps its inner dot and becomes
        // "run.2".
        QTest::newRow("complete base name")
            << QStringList{QStringLiteral("src/run.2.csv")} << QStringList() << QStringLiteral("d/run.2.hdf5")
            << QStringLiteral("w/Workspace_run.2.wks");
    }

    void importProposesFreeNames()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, existing);
        QFETCH(QString, archive);
        QFETCH(QString, workspace);
        for (const QString& e : existing) {
            touch(m_dir.filePath(e));
        }
        ScriptedSeam seam;
        for (const QString& s : sources) {
            seam.files << m_dir.filePath(s);
        }
        ImportWindow dialog(false, nullptr);
        dialog.setImportDir(QStringLiteral("/start"));
        dialog.setSourceFilter(QStringLiteral("CSV (*.csv)"), QStringLiteral("CSV (*.csv)"));
        // The chooser reports another filter than the one it was given, so the check below proves
        // that the dialog takes over the user's choice.
        seam.nextFilter = QStringLiteral("All (*)");
        // A name typed earlier is replaced by the proposal once files are chosen.
        edit(&dialog, 1)->setText(QStringLiteral("typed"));
        // The slot is called by name. invokeMethod returns false when no such slot exists, so a
        // renamed slot fails here instead of being skipped.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        QCOMPARE(seam.asked,
                 QStringList{QStringLiteral("open files|Choose File to Import|/start|CSV (*.csv)")});
        QCOMPARE(dialog.getSelectedFilter(), QStringLiteral("All (*)"));
        QCOMPARE(dialog.getArchiveFileName(), m_dir.filePath(archive));
        QCOMPARE(dialog.getWorkspaceFileName(), m_dir.filePath(workspace));
        QCOMPARE(dialog.getSourceFilesName().size(), sources.size());
        // The next chooser starts in the first file's folder.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        QVERIFY(seam.asked.last().contains(QFileInfo(seam.files.first()).absolutePath()));
        // The rows share one temporary folder, so a file left here would shift the numbers another
        // row expects: a remaining d/lap3.hdf5 would turn the plain lap3 proposal into lap3_1.
        for (const QString& e : existing) {
            QFile::remove(m_dir.filePath(e));
        }
    }

    void importCounterGoesBeforeTheFinalExtensionOnly()
    {
        // The folder names themselves contain the extensions. A counter put before the first
        // ".wks" in the path would give "x_1.wks/Workspace_lap3.wks" instead of a new name inside
        // x.wks.
        const QString wks = m_dir.filePath(QStringLiteral("x.wks"));
        setFolders(m_dir.filePath(QStringLiteral("y.hdf5")), wks);
        touch(wks + QStringLiteral("/Workspace_lap3.wks"));
        ScriptedSeam seam;
        seam.files << m_dir.filePath(QStringLiteral("lap3.csv"));
        ImportWindow dialog(false, nullptr);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        QCOMPARE(dialog.getWorkspaceFileName(), wks + QStringLiteral("/Workspace_lap3_1.wks"));
        // The folder y.hdf5 is never created. The name is still proposed there, without a number,
        // since no such file exists.
        QCOMPARE(dialog.getArchiveFileName(), m_dir.filePath(QStringLiteral("y.hdf5/lap3.hdf5")));
    }

    void importWithoutStoredFoldersProposesTheDefaultFolders_data()
    {
        QTest::addColumn<QString>("stored");
        // A null text makes setFolders leave both keys out of the settings.
        QTest::newRow("never stored") << QString();
        QTest::newRow("stored empty") << QStringLiteral("");
    }

    // Folders without a text are the application's own in the proposed names,
    // not the root folder; the file choosers get the folder texts as stored.
    void importWithoutStoredFoldersProposesTheDefaultFolders()
    {
        QFETCH(QString, stored);
        setFolders(stored, stored);
        ScriptedSeam seam;
        seam.files << m_dir.filePath(QStringLiteral("lap3.csv"));
        ImportWindow dialog(false, nullptr);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        // The expected names carry no number, so the test needs default folders that hold no
        // lap3.hdf5 and no Workspace_lap3.wks.
        QCOMPARE(dialog.getArchiveFileName(),
                 AppConstants::DATA_DIR_DEFAULT() + QStringLiteral("/lap3.hdf5"));
        QCOMPARE(dialog.getWorkspaceFileName(),
                 AppConstants::WORKSPACE_DIR_DEFAULT() + QStringLiteral("/Workspace_lap3.wks"));
        // From here on the save choosers are cancelled, so the proposed names have to stay.
        seam.file = QString();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseArchiveFile"));
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseWorkspaceFile"));
        // The first entry is the source chooser, which is not the subject here, so the comparison
        // starts at the second.
        QCOMPARE(seam.asked.mid(1),
                 (QStringList{QStringLiteral("save|Choose archive name||hdf5 archive (*.hdf5)"),
                              QStringLiteral("save|Choose workspace name||qZD Workspace (*.wks)")}));
        QCOMPARE(dialog.getArchiveFileName(),
                 AppConstants::DATA_DIR_DEFAULT() + QStringLiteral("/lap3.hdf5"));
    }

    // A path holding "; " stays one source file.
    void importKeepsTheChosenFileList()
    {
        ScriptedSeam seam;
        seam.files << m_dir.filePath(QStringLiteral("a; b.csv")) << m_dir.filePath(QStringLiteral("c.csv"));
        ImportWindow dialog(false, nullptr);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        const QList<QFileInfo> files = dialog.getSourceFilesName();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).fileName(), QStringLiteral("a; b.csv"));
        // The edit shows the paths joined by "; ". Splitting that text again would yield three
        // pieces for these two files, so the dialog has to keep the list apart from the text it
        // displays.
        QCOMPARE(edit(&dialog, 0)->text(), seam.files.join(QStringLiteral("; ")));
        // A cancelled chooser changes nothing.
        seam.files.clear();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        QCOMPARE(dialog.getSourceFilesName().size(), 2);
    }

    void importWorkspaceChoiceRules()
    {
        // With true there is a current workspace to import into, so its box is enabled from the
        // start.
        ImportWindow dialog(true, nullptr);
        QCheckBox* open = box(&dialog, QStringLiteral("Open imported archive"));
        QCheckBox* current = box(&dialog, QStringLiteral("Current workspace"));
        QCheckBox* existing = box(&dialog, QStringLiteral("Open existing workspace"));
        QCheckBox* created = box(&dialog, QStringLiteral("Create new workspace"));
        QLineEdit* wksEdit = edit(&dialog, 2);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(current->isEnabled());

        current->click();
        QVERIFY(dialog.useCurrentWorkspace());
        // The current workspace needs no file name, so the name edit is disabled.
        QVERIFY(!wksEdit->isEnabled());
        // The archive box starts checked, so this click clears it. An archive that will not be
        // opened needs no new or existing workspace, and both choices are disabled while the
        // current one stays available.
        open->click();
        QVERIFY(!created->isEnabled());
        QVERIFY(!existing->isEnabled());
        QVERIFY(current->isEnabled());
        QVERIFY(!wksEdit->isEnabled());
        open->click();
        // Checking the box again enables the name edit, although the current workspace is still
        // the selected choice.
        QVERIFY(wksEdit->isEnabled());
        QVERIFY(dialog.useCurrentWorkspace());

        ScriptedSeam seam;
        seam.file = QStringLiteral("/chosen.wks");
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseWorkspaceFile"));
        // While the current workspace is selected, the chooser slot returns without asking for a
        // file.
        QVERIFY(seam.asked.isEmpty());
        existing->click();
        // The three workspace boxes exclude one another: clicking the existing one clears the
        // current one.
        QVERIFY(!dialog.useNewWorkspace() && !dialog.useCurrentWorkspace());
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseWorkspaceFile"));
        created->click();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseWorkspaceFile"));
        const QString tail =
            QStringLiteral("|Choose workspace name|") + m_wks + QStringLiteral("|qZD Workspace (*.wks)");
        // An existing workspace is picked with an open chooser and a new one with a save chooser.
        // Both use the same caption, folder and filter, hence the shared tail, and the earlier
        // call under the current workspace adds no entry.
        QCOMPARE(seam.asked, (QStringList{QStringLiteral("open") + tail, QStringLiteral("save") + tail}));
        QCOMPARE(dialog.getWorkspaceFileName(), QStringLiteral("/chosen.wks"));
    }

    // --- "CSV Import Options" ---------------------------------------------------

    void csvOptionsOfferTheColumns_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<QStringList>("columns");
        // The entry for no timestamp column carries -1. The others carry the zero-based index of
        // their field, which getTimestampColumn returns.
        const QString none = QStringLiteral("Not present=-1");
        QTest::newRow("headings") << QByteArray("time;speed;rpm\n1;2;3\n") << QStringLiteral(";") << true
                                  << QStringList{none, "time=0", "speed=1", "rpm=2"};
        QTest::newRow("numbered") << QByteArray("time;speed;rpm\n") << QStringLiteral(";") << false
                                  << QStringList{none, "Column 0=0", "Column 1=1", "Column 2=2"};
        // An empty heading keeps its place in the list, so b still has index 2 and not 1.
        QTest::newRow("empty cell") << QByteArray("a;;b\n") << QStringLiteral(";") << true
                                    << QStringList{none, "a=0", "=1", "b=2"};
        // A separator that does not occur in the line leaves the whole line as the single field 0.
        QTest::newRow("separator absent")
            << QByteArray("a;b\n") << QStringLiteral("|") << true << QStringList{none, "a;b=0"};
        QTest::newRow("separator empty") << QByteArray("a;b\n") << QString() << true << QStringList{none};
        QTest::newRow("Windows line end")
            << QByteArray("a;b\r\n1;2\r\n") << QStringLiteral(";") << true << QStringList{none, "a=0", "b=1"};
        // Even a file with no bytes offers one column with an empty name, unlike a file that is
        // refused for its long first line.
        QTest::newRow("empty file") << QByteArray() << QStringLiteral(";") << true << QStringList{none, "=0"};
        // The separator is matched as a whole text and not as a set of characters: ", " splits "a,
        // b,c" once, into "a" and "b,c".
        QTest::newRow("several characters")
            << QByteArray("a, b,c\n") << QStringLiteral(", ") << true << QStringList{none, "a=0", "b,c=1"};
    }

    void csvOptionsOfferTheColumns()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, separator);
        QFETCH(bool, heading);
        QFETCH(QStringList, columns);
        const QString name = writeFile(content);
        CsvImportOpt dialog(name, nullptr);
        QCheckBox* headingBox = dialog.findChild<QCheckBox*>();
        if (!heading) {
            // The heading box starts checked, so one click clears it and the columns are numbered
            // instead of named.
            headingBox->click();
        }
        edit(&dialog, 0)->setText(separator);
        // The first combo box holds the field types and the second the timestamp columns. Setting
        // the separator text above is enough to fill the second again.
        QCOMPARE(items(dialog.findChildren<QComboBox*>().at(1)), columns);
        QCOMPARE(dialog.getSeparator(), separator);
        QCOMPARE(dialog.getTimestampColumn(), -1);
    }

    void csvOptionsDefaults()
    {
        CsvImportOpt dialog(writeFile("x;y\n"), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("CSV Import Options"));
        QVERIFY(dialog.hasHeading());
        QCOMPARE(dialog.getFieldsType(), fwkTYPE_FLOAT64);
        QCOMPARE(dialog.getRate(), 100.0);
        QCOMPARE(dialog.getTimeScale(), 1000.0);
        // Where the decimal point is a comma, a comma could not separate the fields, so the
        // default becomes a semicolon. The test accepts either, depending on the locale it runs
        // under.
        QCOMPARE(dialog.getSeparator(),
                 QLocale().decimalPoint() == QLatin1Char(',') ? QStringLiteral(";") : QStringLiteral(","));
        QComboBox* types = dialog.findChildren<QComboBox*>().at(0);
        // The number behind each name is the item data. The preselected type is the last entry,
        // FLOAT64.
        QCOMPARE(items(types), (QStringList{"INT8=2", "UINT8=3", "INT16=4", "UINT16=5", "INT32=6", "UINT32=7",
                                            "INT64=8", "UINT64=9", "FLOAT32=10", "FLOAT64=11"}));
        const QList<QDoubleSpinBox*> spins = dialog.findChildren<QDoubleSpinBox*>();
        // No timestamp column is chosen yet, so the rate is open for input and the second spin box
        // is not.
        QVERIFY(spins.at(0)->isEnabled());
        QVERIFY(!spins.at(1)->isEnabled());
    }

    void csvOptionsSeparatorFollowsTheLocale()
    {
        // The default locale belongs to the whole process. It is put back before the comparisons,
        // because a failing one returns at once and would leave the later tests under another
        // locale.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The separator is settled when the dialog is built, so each dialog keeps the one of its
        // own locale after the default has changed.
        CsvImportOpt comma(writeFile("a;b\n"), nullptr);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        CsvImportOpt point(writeFile("a;b\n"), nullptr);
        QLocale::setDefault(saved);
        QCOMPARE(comma.getSeparator(), QStringLiteral(";"));
        QCOMPARE(point.getSeparator(), QStringLiteral(","));
    }

    void csvOptionsPreview_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("headingLength");
        QByteArray hundred;
        for (int i = 0; i < 100; ++i) {
            hundred += QByteArray::number(i) + ";1\n";
        }
        // The test sets "|" as separator, which occurs in none of the rows. The whole first line
        // is then one heading, and its length shows whether it was read in full: "a;b" gives 3.
        QTest::newRow("three lines") << QByteArray("a;b\n1;2\n3;4\n") << 3 << 3;
        // The preview stops after six lines. The first line is "0;1", so the heading length is 3
        // again.
        QTest::newRow("a hundred lines") << hundred << 6 << 3;
        QTest::newRow("no line break") << QByteArray("a;b;c") << 1 << 5;
        // One line of 1,048,576 bytes is still accepted and must come back uncut as the heading.
        QTest::newRow("one long line") << QByteArray(1 << 20, 'x') << 1 << (1 << 20);
        // A line that would take the preview past its bound ends it.
        QTest::newRow("a later line past the bound")
            << QByteArray("a;b\n1;2\n") + QByteArray(kCsvPreviewBytes, 'x') + "\n3;4\n"
            << 2 << 3;
    }

    void csvOptionsPreview()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, lines);
        QFETCH(int, headingLength);
        CsvImportOpt dialog(writeFile(content), nullptr);
        dialog.findChild<QCheckBox*>()->setChecked(true);
        edit(&dialog, 0)->setText(QStringLiteral("|"));
        const QComboBox* columns = dialog.findChildren<QComboBox*>().at(1);
        // Entry 0 is the one for no timestamp column, so entry 1 is the first field of the file.
        QCOMPARE(columns->itemText(1).size(), headingLength);
        QCOMPARE(previewLines(dialog), lines);
    }

    // A wide file's lines are read whole, however long: every column is
    // offered with its whole heading, and the preview shows six lines.
    void csvOptionsWideFile()
    {
        CsvShape shape;
        shape.lines = 20;
        shape.columns = 10000;
        const QString name = m_dir.filePath(QStringLiteral("wide.csv"));
        QVERIFY(CsvGenerator(shape).write(name.toStdString()));
        CsvImportOpt dialog(name, nullptr);
        edit(&dialog, 0)->setText(QStringLiteral(";"));
        const QComboBox* columns = dialog.findChildren<QComboBox*>().at(1);
        // One entry for no timestamp column and 10000 for the fields. The last field therefore
        // sits at entry 10000 and has index 9999.
        QCOMPARE(columns->count(), 1 + 10000);
        QCOMPARE(columns->itemText(10000), QString::fromStdString(CsvGenerator::nameOf(9999)));
        QCOMPARE(columns->itemData(10000).toInt(), 9999);
        QCOMPARE(previewLines(dialog), 6);
    }

    void csvOptionsLineEnds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("lines");
        // A heading and `rows` lines of two numbers, each ended by `end`.
        const auto csv = [](const QByteArray& heading, const char* end, int rows) {
            QByteArray out = heading + end;
            for (int i = 0; i < rows; ++i) {
                out += QByteArray::number(i) + ";1" + end;
            }
            return out;
        };
        const QString none = QStringLiteral("Not present=-1");
        const QStringList ab{none, "a=0", "b=1"};
        // A heading and two rows make 3 lines whichever line end is used, and the headings must
        // not contain a stray carriage return.
        QTest::newRow("LF") << csv("a;b", "\n", 2) << ab << 3;
        QTest::newRow("CR LF") << csv("a;b", "\r\n", 2) << ab << 3;
        QTest::newRow("lone CR") << csv("a;b", "\r", 2) << ab << 3;
        // The heading and 99 rows make 100 lines, of which six are shown.
        QTest::newRow("lone CR, a hundred lines") << csv("a;b", "\r", 99) << ab << 6;
        // The last line ends with the file, not with a line end, and still counts.
        QTest::newRow("lone CR, no end on the last line") << QByteArray("a;b\r1;2\r3;4") << ab << 3;
        QTest::newRow("mixed") << QByteArray("a;b\r1;2\n3;4\r\n5;6\r") << ab << 4;
        // After "a;b" and its CR come three empty lines, ended by CR LF, LF and CR, and then
        // "1;2": 5 lines in all. Taking CR LF as two ends would give 6.
        QTest::newRow("empty lines") << QByteArray("a;b\r\r\n\n\r1;2\n") << ab << 5;
        // A NUL ends its line's text as the importer reads it, not the preview.
        QTest::newRow("NUL in the heading") << QByteArray("a;b\0x;y\n1;2\n3;4\n", 16) << ab << 3;
        // The length is passed because the text would otherwise end at the NUL. The escape uses
        // all three octal digits, so the 2 after it stays a character of its own: 4 + 5 + 4 + 4
        // bytes make 17.
        QTest::newRow("NUL in a line") << QByteArray("a;b\n1;\0002\n3;4\n5;6\n", 17) << ab << 4;
        // The file is read in pieces of 64 KiB: this CR is the last byte of
        // the first piece, its LF the first of the next, and the pair is one
        // line end of six.
        const QByteArray wide = "a;" + QByteArray(65535 - 2, 'b');
        // The heading is 65535 bytes long, so its CR is byte 65536. Ten lines follow from the nine
        // rows and the heading, and the preview shows six. The second column's name is the heading
        // without its leading "a;".
        QTest::newRow("CR LF across a read piece")
            << csv(wide, "\r\n", 9) << QStringList{none, "a=0", QString::fromLatin1(wide.mid(2)) + "=1"} << 6;
    }

    // A line feed, a lone carriage return and CR LF each end a line: the
    // heading offers the first line's fields, and the preview shows at most
    // six lines.
    void csvOptionsLineEnds()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, columns);
        QFETCH(int, lines);
        CsvImportOpt dialog(writeFile(content), nullptr);
        edit(&dialog, 0)->setText(QStringLiteral(";"));
        QCOMPARE(items(dialog.findChildren<QComboBox*>().at(1)), columns);
        QCOMPARE(previewLines(dialog), lines);
    }

    void csvOptionsRefuseALineTooLongForAHeading_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("tail");
        // The line end comes right after the first byte too many, so this row marks the edge of
        // the limit.
        QTest::newRow("one byte over") << qint64(kCsvPreviewBytes) + 1 << QByteArray("\n1\n");
        // Reading this file whole would break the limit on bytes read that the test sets.
        QTest::newRow("8 MB without a line end") << qint64(8 * kCsvPreviewBytes) << QByteArray();
    }

    // A first line longer than any heading is refused, reading no more of it
    // than the bound: the preview says why, no column is offered and OK
    // cannot be pressed. (A line of the bound itself is read:
    // csvOptionsPreview, "one long line".)
    void csvOptionsRefuseALineTooLongForAHeading()
    {
        QFETCH(qint64, size);
        QFETCH(QByteArray, tail);
        const QString name = m_dir.filePath(QStringLiteral("long%1.csv").arg(++m_files));
        {
            // The inner block closes the file, so its whole content is written out before the
            // dialog opens it.
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size)); // zero bytes, no line end
            QVERIFY(f.seek(size));
            QCOMPARE(f.write(tail), qint64(tail.size()));
        }
        // Building a first dialog moves one-time reads, such as those for fonts or styles, ahead
        // of the measurement. It also serves at the end as the example of a file that is accepted.
        CsvImportOpt warmUp(writeFile("a;b\n"), nullptr);
        const qint64 before = bytesReadSoFar();
        // A result of -1 means that the counter is not available, and the difference below would
        // then prove nothing.
        QVERIFY(before >= 0);
        CsvImportOpt dialog(name, nullptr);
        // The counter covers the whole process, so the limit is twice the bound to leave room for
        // other reads. A file of eight times the bound read to its end would still exceed it.
        QVERIFY(bytesReadSoFar() - before < 2 * kCsvPreviewBytes);
        edit(&dialog, 0)->setText(QStringLiteral(";"));
        // Changing the separator and the heading box fills the column list again. The refusal has
        // to outlast this, so not even a "Column 0" may appear.
        dialog.findChild<QCheckBox*>()->click();
        QCOMPARE(items(dialog.findChildren<QComboBox*>().at(1)),
                 QStringList{QStringLiteral("Not present=-1")});
        QCOMPARE(dialog.findChild<QTextEdit*>()->toPlainText(),
                 QStringLiteral("This file is not offered for import: its first line is longer than 1 MiB, "
                                "more than any CSV heading."));
        QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        // The accepted file keeps its OK button enabled, which shows that the disabled one above
        // is due to the long line.
        QVERIFY(warmUp.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    }

    void csvOptionsUnreadableFile()
    {
        // A file that cannot be opened is treated like one without content: with the heading box
        // cleared it offers a single numbered column, and the preview stays empty with no message.
        CsvImportOpt dialog(m_dir.filePath(QStringLiteral("missing.csv")), nullptr);
        edit(&dialog, 0)->setText(QStringLiteral(";"));
        dialog.findChild<QCheckBox*>()->click();
        QCOMPARE(items(dialog.findChildren<QComboBox*>().at(1)),
                 (QStringList{QStringLiteral("Not present=-1"), QStringLiteral("Column 0=0")}));
        QVERIFY(dialog.findChild<QTextEdit*>()->toPlainText().isEmpty());
    }

    void csvOptionsRefillKeepsTheSpinBoxes()
    {
        CsvImportOpt dialog(writeFile("t;v\n"), nullptr);
        QComboBox* columns = dialog.findChildren<QComboBox*>().at(1);
        const QList<QDoubleSpinBox*> spins = dialog.findChildren<QDoubleSpinBox*>();
        edit(&dialog, 0)->setText(QStringLiteral(";"));
        columns->setCurrentIndex(1);
        // The slot is called directly with the chosen heading. With a timestamp column the rate is
        // no longer entered by hand, so the first spin box is disabled and the second enabled.
        dialog.updateRateSpinBox(columns->currentText());
        QCOMPARE(dialog.getTimestampColumn(), 0);
        QVERIFY(!spins.at(0)->isEnabled());
        QVERIFY(spins.at(1)->isEnabled());
        // Deleting the only character of the separator fills the column list again, and the choice
        // falls back to -1. The spin boxes keep the state they had for the chosen column.
        QTest::keyClick(edit(&dialog, 0), Qt::Key_Backspace);
        QCOMPARE(dialog.getTimestampColumn(), -1);
        QVERIFY(!spins.at(0)->isEnabled());
        QVERIFY(spins.at(1)->isEnabled());
        // A disabled spin box still takes a value set from code, and getRate returns it.
        spins.at(0)->setValue(25);
        QCOMPARE(dialog.getRate(), 25.0);
    }

    // The browse buttons have no text: their icon is all the user sees.
    void browseButtonsShowAnIcon()
    {
        fwkWorkspaceManagerImpl manager;
        ImportWindow import(false, nullptr);
        ExportWindow exporter(&manager, nullptr);
        // The casts give both pointers one common type, which the list in braces needs.
        for (QDialog* dialog : {static_cast<QDialog*>(&import), static_cast<QDialog*>(&exporter)}) {
            int browse = 0;
            for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text().isEmpty()) {
                    ++browse;
                    // An icon object can exist without an image behind it, so the test asks for an
                    // actual pixmap of 16 pixels.
                    QVERIFY2(!button->icon().pixmap(16).isNull(), qPrintable(dialog->windowTitle()));
                }
            }
            // Without this count, a window with no textless button would pass without one icon
            // having been checked.
            QVERIFY2(browse > 0, qPrintable(dialog->windowTitle()));
        }
    }

    // --- "CSV Export" ----------------------------------------------------------

    void exportWithoutManager()
    {
        // The seam comes first, because the constructor itself reports the missing workspace.
        ScriptedSeam seam;
        ExportWindow dialog(nullptr, nullptr);
        QCOMPARE(seam.asked,
                 QStringList{QStringLiteral("critical|CSV Export|Workspace is not defined (NULL)")});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("CSV Export"));
        // The constructor stops before creating any widget. The getters and setExportDir therefore
        // have to work without them, and the getters return empty or zero values.
        QVERIFY(dialog.findChildren<QWidget*>().isEmpty());
        QVERIFY(dialog.getArchiveName().isEmpty());
        QVERIFY(dialog.getGroupName().isEmpty());
        QVERIFY(dialog.getDestFileName().isEmpty());
        QVERIFY(dialog.getSeparator().isEmpty());
        QVERIFY(!dialog.getHeading());
        QVERIFY(!dialog.getCastToFloat());
        QCOMPARE(dialog.getRate(), 0.0);
        QCOMPARE(dialog.getInterpolation(), INTERPOLATION_NONE);
        dialog.setExportDir(QStringLiteral("/x"));
    }

    void exportListsFromAWorkspace()
    {
        fwkWorkspaceManagerImpl manager;
        // With 0 no archive slot is opened. The archive list stays empty, while the groups and
        // rates are still offered, taken from the workspace itself.
        openWorkspace(&manager, 0);
        ExportWindow dialog(&manager, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QComboBox*> combos = dialog.findChildren<QComboBox*>();
        QVERIFY(combos.at(0)->count() == 0);
        // The list shows the short group name and keeps its full path as the item data.
        QCOMPARE(items(combos.at(1)), QStringList{QStringLiteral("Orvane=/::SECTION_DATA::Orvane")});
        // The value 0 stands for the maximum rate. The others are rates in Hz, so choosing entry 1
        // below makes getRate return 5.
        QCOMPARE(items(combos.at(2)),
                 (QStringList{"Maximum available rate=0", "5.000000Hz=5", "100.000000Hz=100"}));
        QCOMPARE(items(combos.at(3)), (QStringList{"Linear interpolation=2", "Zero order holder=1"}));
        QVERIFY(dialog.getArchiveName().isEmpty());
        QCOMPARE(dialog.getGroupName(), QStringLiteral("Orvane"));
        // No export folder is set and no archive is chosen, so both parts are empty and only the
        // slash, the underscore, the group and the extension remain.
        QCOMPARE(dialog.getDestFileName(), QStringLiteral("/_Orvane.csv"));
        QCOMPARE(dialog.getSeparator(), QStringLiteral(";"));
        QVERIFY(dialog.getHeading() && dialog.getCastToFloat());
        QCOMPARE(dialog.getInterpolation(), INTERPOLATION_LINEAR);
        combos.at(2)->setCurrentIndex(1);
        QCOMPARE(dialog.getRate(), 5.0);
        manager.close();
    }

    // A data section without groups: no group is looked up, so only the
    // maximum rate is offered.
    void exportWithoutGroupsOffersOnlyTheMaximumRate()
    {
        const QByteArray session = QFile::encodeName(m_dir.filePath(QStringLiteral("empty.hdf5")));
        const QByteArray wks = QFile::encodeName(m_dir.filePath(QStringLiteral("empty.wks")));
        {
            // The archive object is destroyed at the end of this block, before the manager builds
            // a workspace from the same file.
            fwkArchiveImpl archive;
            QCOMPARE(archive.build(session.constData()), 0);
        }
        fwkWorkspaceManagerImpl manager;
        QCOMPARE(manager.build(wks.constData(), session.constData()), 0);
        QCOMPARE(manager.open(wks.constData()), 0);
        // Announced before the dialog is built, because the constructor writes this message. Qt
        // Test also fails the test if the message never comes, so this checks that the case is
        // reached.
        QTest::ignoreMessage(QtDebugMsg, "ExportWindow::groupChanged - group is NULL");
        ExportWindow dialog(&manager, nullptr);
        const QList<QComboBox*> combos = dialog.findChildren<QComboBox*>();
        QCOMPARE(combos.at(1)->count(), 0);
        QCOMPARE(items(combos.at(2)), QStringList{QStringLiteral("Maximum available rate=0")});
        QCOMPARE(dialog.getRate(), 0.0);
        manager.close();
    }

    void exportProposesFromArchiveAndGroup()
    {
        fwkWorkspaceManagerImpl manager;
        openWorkspace(&manager, 2);
        // Declared after the manager whose pointer it receives, so the dialog is destroyed first.
        ExportWindow dialog(&manager, nullptr);
        QComboBox* archives = dialog.findChildren<QComboBox*>().at(0);
        QCOMPARE(archives->count(), 2);
        QCOMPARE(dialog.getArchiveName(), m_dir.filePath(QStringLiteral("r.2.hdf5")));
        dialog.setExportDir(QStringLiteral("/out"));
        // The archive name is cut at its first dot, so "r.2.hdf5" gives "r". The import window
        // differs here and keeps "run.2" from "run.2.csv".
        QCOMPARE(dialog.getDestFileName(), QStringLiteral("/out/r_Orvane.csv"));

        QLineEdit* destination = edit(&dialog, 0);
        destination->setText(QStringLiteral("out.CSV"));
        // As in the import window, the extension is compared with its case, so "out.CSV" gets
        // ".csv" added.
        QCOMPARE(dialog.getDestFileName(), QStringLiteral("out.CSV.csv"));
        archives->setCurrentIndex(1);
        // Called explicitly after the index is set, so the check does not depend on a signal sent
        // for a change made from code. The typed name gives way to a new proposal.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "archiveChanged"));
        QCOMPARE(dialog.getDestFileName(), QStringLiteral("/out/ref_Orvane.csv"));
        QCOMPARE(dialog.findChildren<QComboBox*>().at(2)->count(), 3);
        destination->setText(QStringLiteral("typed"));
        // Choosing a group also replaces a typed name, even when it is the same group as before.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "groupChanged", Q_ARG(int, 0)));
        QCOMPARE(dialog.getDestFileName(), QStringLiteral("/out/ref_Orvane.csv"));

        ScriptedSeam seam;
        seam.file = QStringLiteral("/elsewhere/x.csv");
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseDestinationFile"));
        QCOMPARE(seam.asked, QStringList{QStringLiteral(
                                 "save|Choose export filename|/out|CSV Comma Separated Values (*.csv)")});
        QCOMPARE(dialog.getDestFileName(), QStringLiteral("/elsewhere/x.csv"));
        seam.file.clear();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseDestinationFile"));
        // The next chooser starts in the folder of the file chosen last, no longer in /out. It is
        // cancelled here, so the name stays.
        QVERIFY(seam.asked.last().contains(QStringLiteral("|/elsewhere|")));
        QCOMPARE(dialog.getDestFileName(), QStringLiteral("/elsewhere/x.csv"));
        manager.close();
    }

private:
    QString writeFile(const QByteArray& content)
    {
        // The counter gives each call its own file name, so a dialog built later in the same test
        // does not overwrite the file of an earlier one.
        const QString name = m_dir.filePath(QStringLiteral("in%1.csv").arg(++m_files));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(content);
        }
        return name;
    }

    // A workspace built from a synthetic session, with `archives` of its slots
    // open (r.2.hdf5 in slot 0, ref.hdf5 in slot 1).
    void openWorkspace(fwkWorkspaceManagerImpl* manager, int archives)
    {
        // The encoded names are kept in variables, because the pointers from constData are valid
        // only as long as these arrays exist.
        const QByteArray session = QFile::encodeName(m_dir.filePath(QStringLiteral("r.2.hdf5")));
        const QByteArray reference = QFile::encodeName(m_dir.filePath(QStringLiteral("ref.hdf5")));
        const QByteArray wks = QFile::encodeName(m_dir.filePath(QStringLiteral("5.wks")));
        const QByteArray derived = QFile::encodeName(m_dir.filePath(QStringLiteral("derived")));
        // The folder has to exist before its path is passed to openArchive.
        QDir().mkpath(QString::fromLocal8Bit(derived));
        QCOMPARE(AppTestSupport::writeSession(QString::fromLocal8Bit(session), shortSessionOptions(2)), 0);
        QCOMPARE(AppTestSupport::writeSession(QString::fromLocal8Bit(reference), shortSessionOptions(3)), 0);
        // The workspace is built from the first session whatever the number of archives, which is
        // why groups are available even with no slot open.
        QCOMPARE(manager->build(wks.constData(), session.constData()), 0);
        QCOMPARE(manager->open(wks.constData()), 0);
        if (archives > 0) {
            QCOMPARE(manager->openArchive(0, session.constData(), derived.constData()), 0);
        }
        // The numbers add up: 2 opens slot 0 above and slot 1 here, and 1 opens slot 0 alone.
        if (archives > 1) {
            QCOMPARE(manager->openArchive(1, reference.constData(), derived.constData()), 0);
        }
    }

    // Shared by all the tests and deleted with its content when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_data;
    QString m_wks;
    // Never reset, so the numbered file names stay unique across tests and data rows.
    int m_files = 0;
};

ORVANE_QTEST_MAIN(TestImportDialogs)
#include "test_import_dialogs.moc"
