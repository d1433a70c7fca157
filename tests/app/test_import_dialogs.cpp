// The import dialogs, offscreen, with their
// file choosers and message boxes answered through the dialog seam.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "View/DialogSeam.h"
#include "View/ImportWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers the file choosers from a script and records what was asked.
class ScriptedSeam : public DialogSeam {
public:
    ScriptedSeam() { DialogSeam::install(this); }
    ~ScriptedSeam() override { DialogSeam::install(nullptr); }

    QStringList getOpenFileNames(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                                 QString* selectedFilter) override
    {
        asked << QStringLiteral("open files|") + caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
        if (selectedFilter != nullptr && !nextFilter.isEmpty()) {
            *selectedFilter = nextFilter;
        }
        return files;
    }
    QString getOpenFileName(QWidget*, const QString& caption, const QString& dir,
                            const QString& filter) override
    {
        asked << QStringLiteral("open|") + caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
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

void setFolders(const QString& dataDir, const QString& wksDir)
{
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(AppConstants::DIRECTORIES_GROUP));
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QLineEdit* edit(QWidget* dialog, int i)
{
    return dialog->findChildren<QLineEdit*>().value(i);
}

QCheckBox* box(QWidget* dialog, const QString& text)
{
    for (QCheckBox* b : dialog->findChildren<QCheckBox*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

} // namespace

class TestImportDialogs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(QStringLiteral("d"));
        m_wks = m_dir.filePath(QStringLiteral("w"));
        QDir().mkpath(m_data);
        QDir().mkpath(m_wks);
        setFolders(m_data, m_wks);
    }

    // --- "Import files" -------------------------------------------------------

    void importStartsEmptyAndAcceptsAnything()
    {
        ImportWindow dialog(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Import files"));
        QVERIFY(dialog.getSourceFilesName().isEmpty());
        QCOMPARE(dialog.getArchiveFileName(), QStringLiteral(".hdf5"));
        QCOMPARE(dialog.getWorkspaceFileName(), QStringLiteral(".wks"));
        QVERIFY(dialog.openArchive());
        QVERIFY(dialog.useNewWorkspace());
        QVERIFY(!dialog.useCurrentWorkspace());
        QVERIFY(!box(&dialog, QStringLiteral("Current workspace"))->isEnabled());
        QVERIFY(edit(&dialog, 0)->isReadOnly());
        edit(&dialog, 1)->setText(QStringLiteral("run.HDF5"));
        QCOMPARE(dialog.getArchiveFileName(), QStringLiteral("run.HDF5.hdf5"));
        edit(&dialog, 2)->setText(QStringLiteral("a.wks"));
        QCOMPARE(dialog.getWorkspaceFileName(), QStringLiteral("a.wks"));
    }

    void importProposesFreeNames_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("workspace");
        QTest::newRow("one file") << QStringList{QStringLiteral("src/lap3.csv")} << QStringList()
                                  << QStringLiteral("d/lap3.hdf5") << QStringLiteral("w/Workspace_lap3.wks");
        QTest::newRow("numbered apart")
            << QStringList{QStringLiteral("src/lap3.csv")}
            << QStringList{QStringLiteral("d/lap3.hdf5"), QStringLiteral("d/lap3_1.hdf5")}
            << QStringLiteral("d/lap3_2.hdf5") << QStringLiteral("w/Workspace_lap3.wks");
        QTest::newRow("three files of day2")
            << QStringList{QStringLiteral("day2/a.csv"), QStringLiteral("day2/b.csv"),
                           QStringLiteral("day2/c.csv")}
            << QStringList{QStringLiteral("w/Workspace_import_day2.wks")}
            << QStringLiteral("d/import_day2.hdf5") << QStringLiteral("w/Workspace_import_day2_1.wks");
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
        ImportWindow dialog(false);
        dialog.setImportDir(QStringLiteral("/start"));
        dialog.setSourceFilter(QStringLiteral("CSV (*.csv)"), QStringLiteral("CSV (*.csv)"));
        seam.nextFilter = QStringLiteral("All (*)");
        edit(&dialog, 1)->setText(QStringLiteral("typed"));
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
        for (const QString& e : existing) {
            QFile::remove(m_dir.filePath(e));
        }
    }

    void importCounterGoesBeforeTheFinalExtensionOnly()
    {
        const QString wks = m_dir.filePath(QStringLiteral("x.wks"));
        setFolders(m_dir.filePath(QStringLiteral("y.hdf5")), wks);
        touch(wks + QStringLiteral("/Workspace_lap3.wks"));
        ScriptedSeam seam;
        seam.files << m_dir.filePath(QStringLiteral("lap3.csv"));
        ImportWindow dialog(false);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        QCOMPARE(dialog.getWorkspaceFileName(), wks + QStringLiteral("/Workspace_lap3_1.wks"));
        QCOMPARE(dialog.getArchiveFileName(), m_dir.filePath(QStringLiteral("y.hdf5/lap3.hdf5")));
    }

    // Folders never stored are the application's own, not the root folder.
    void importWithoutStoredFoldersProposesTheDefaultFolders()
    {
        setFolders(QString(), QString());
        ScriptedSeam seam;
        seam.files << m_dir.filePath(QStringLiteral("lap3.csv"));
        ImportWindow dialog(false);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        QCOMPARE(dialog.getArchiveFileName(),
                 AppConstants::DATA_DIR_DEFAULT() + QStringLiteral("/lap3.hdf5"));
        QCOMPARE(dialog.getWorkspaceFileName(),
                 AppConstants::WORKSPACE_DIR_DEFAULT() + QStringLiteral("/Workspace_lap3.wks"));
        seam.file = QString();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseArchiveFile"));
        QVERIFY(seam.asked.last().startsWith(QStringLiteral("save|Choose archive name|") +
                                             AppConstants::DATA_DIR_DEFAULT() + QLatin1Char('|')));
        QCOMPARE(dialog.getArchiveFileName(),
                 AppConstants::DATA_DIR_DEFAULT() + QStringLiteral("/lap3.hdf5"));
    }

    // A path holding "; " stays one source file.
    void importKeepsTheChosenFileList()
    {
        ScriptedSeam seam;
        seam.files << m_dir.filePath(QStringLiteral("a; b.csv")) << m_dir.filePath(QStringLiteral("c.csv"));
        ImportWindow dialog(false);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        const QList<QFileInfo> files = dialog.getSourceFilesName();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).fileName(), QStringLiteral("a; b.csv"));
        QCOMPARE(edit(&dialog, 0)->text(), seam.files.join(QStringLiteral("; ")));
        // A cancelled chooser changes nothing.
        seam.files.clear();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseSourceFiles"));
        QCOMPARE(dialog.getSourceFilesName().size(), 2);
    }

    void importWorkspaceChoiceRules()
    {
        ImportWindow dialog(true);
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
        QVERIFY(!wksEdit->isEnabled());
        open->click();
        QVERIFY(!created->isEnabled());
        QVERIFY(!existing->isEnabled());
        QVERIFY(current->isEnabled());
        QVERIFY(!wksEdit->isEnabled());
        open->click();
        QVERIFY(wksEdit->isEnabled());
        QVERIFY(dialog.useCurrentWorkspace());

        ScriptedSeam seam;
        seam.file = QStringLiteral("/chosen.wks");
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseWorkspaceFile"));
        QVERIFY(seam.asked.isEmpty());
        existing->click();
        QVERIFY(!dialog.useNewWorkspace() && !dialog.useCurrentWorkspace());
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseWorkspaceFile"));
        created->click();
        QVERIFY(QMetaObject::invokeMethod(&dialog, "chooseWorkspaceFile"));
        const QString tail =
            QStringLiteral("|Choose workspace name|") + m_wks + QStringLiteral("|qZD Workspace (*.wks)");
        QCOMPARE(seam.asked, (QStringList{QStringLiteral("open") + tail, QStringLiteral("save") + tail}));
        QCOMPARE(dialog.getWorkspaceFileName(), QStringLiteral("/chosen.wks"));
    }

private:
    QTemporaryDir m_dir;
    QString m_data;
    QString m_wks;
};

ORVANE_QTEST_MAIN(TestImportDialogs)
#include "test_import_dialogs.moc"
