// The track-editor launcher and the info action, with a stand-in "Velmap"
// script written beside the test program.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "View/Shell/TrackEditorLauncher.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes the stand-in track editor; `executable` false leaves it unstartable.
bool writeEditor(const QByteArray& script, bool executable)
{
    QFile file(TrackEditorLauncher::programPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script) != script.size()) {
        return false;
    }
    file.close();
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    // setPermissions replaces the whole set, so read and write are given again beside the execute
    // bit.
    return file.setPermissions(executable ? readWrite | QFile::ExeOwner : readWrite);
}

// A window with the "Start Track Editor" action and its launcher.
struct LauncherWindow {
    // Must stay first: the action and the launcher take its address. Destruction runs in reverse,
    // so the action leaves its parent before the window would delete it as a child.
    QWidget window;
    QAction action{QStringLiteral("Start Track Editor"), &window};
    TrackEditorLauncher launcher{&window, &action};
};

} // namespace

class TestTrackEditor : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void missingEditorIsReported();
    void actionIsDisabledWhileTheEditorRuns();
    void editorThatFailsToStartGivesTheActionBack();
    void editorGetsNoFileOfTheProgram();
    void infoActionOnlyLogs();
};

void TestTrackEditor::cleanup()
{
    // Runs after each test, failed ones too, so missingEditorIsReported finds no program whatever
    // ran before it.
    QFile::remove(TrackEditorLauncher::programPath());
}

void TestTrackEditor::missingEditorIsReported()
{
    QWidget window;
    QAction action(QStringLiteral("Start Track Editor"), &window);
    TrackEditorLauncher launcher(&window, &action);
    QString title;
    QString text;
    // Set before the launch, because title and text are compared straight after startTrackEditor
    // returns.
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    launcher.startTrackEditor();
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Track Editor not found"));
    QVERIFY(action.isEnabled());
    QVERIFY(launcher.process() == nullptr);
}

void TestTrackEditor::actionIsDisabledWhileTheEditorRuns()
{
    // The stand-in runs until its input brings a line.
    QVERIFY(writeEditor("#!/bin/sh\nread line\nexit 0\n", true));
    LauncherWindow w;
    w.launcher.startTrackEditor();
    // The QPointer turns null when the process object is deleted, which the last check waits for.
    QPointer<QProcess> process = w.launcher.process();
    QVERIFY(process != nullptr);
    QCOMPARE(process->parent(), &w.window);
    QVERIFY(process->waitForStarted());
    // One empty argument, not an empty list.
    QCOMPARE(process->arguments(), QStringList{QString()});
    QVERIFY(!w.action.isEnabled());
    // Runs the event loop, so that a signal giving the action back too early would show.
    QTest::qWait(50);
    QVERIFY(!w.action.isEnabled());
    // The newline completes the script's read, and it exits with 0.
    process->write("quit\n");
    QTRY_VERIFY(w.action.isEnabled());
    QVERIFY(w.launcher.process() == nullptr);
    QTRY_VERIFY(process.isNull());
}

void TestTrackEditor::editorThatFailsToStartGivesTheActionBack()
{
    // The file exists and lacks only the execute bit, so this takes another path than a missing
    // editor.
    QVERIFY(writeEditor("#!/bin/sh\nexit 0\n", false));
    QWidget window;
    QAction action(QStringLiteral("Start Track Editor"), &window);
    TrackEditorLauncher launcher(&window, &action);
    QString text;
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    launcher.startTrackEditor();
    // The failure may arrive through the event loop, so both the action and the text are polled.
    QTRY_VERIFY(action.isEnabled());
    QTRY_VERIFY(text.startsWith(QStringLiteral("Track Editor could not be started")));
    QVERIFY(launcher.process() == nullptr);
}

void TestTrackEditor::editorGetsNoFileOfTheProgram()
{
    // A file held as the archive library holds its files: without
    // close-on-exec.
    QTemporaryFile held;
    QVERIFY(held.open());
    // Without O_CLOEXEC a descriptor survives exec, so a child inherits it unless something closes
    // it first.
    const int fd = ::open(QFile::encodeName(held.fileName()).constData(), O_RDONLY);
    // Descriptors 0 to 2 are the standard streams, which the child has anyway; this also rules out
    // the -1 of a failed open.
    QVERIFY(fd > 2);
    // The stand-in lists what it holds, then waits for a line.
    QVERIFY(writeEditor("#!/bin/sh\nls -l /proc/$$/fd\necho listed\nread line\nexit 0\n", true));
    LauncherWindow w;
    w.launcher.startTrackEditor();
    QPointer<QProcess> process = w.launcher.process();
    QVERIFY(process != nullptr);
    QByteArray listing;
    // Each retry appends what has arrived since; the closing "listed" shows that ls is done, so no
    // partial listing is judged.
    QTRY_VERIFY((listing += process->readAllStandardOutput()).endsWith("listed\n"));
    process->write("quit\n");
    QTRY_VERIFY(w.action.isEnabled());
    ::close(fd);
    // ls -l prints the target of each descriptor link, so an inherited file would appear by name.
    QVERIFY2(!listing.contains(QFile::encodeName(held.fileName())), listing.constData());
}

void TestTrackEditor::infoActionOnlyLogs()
{
    // Announced beforehand; the test fails if the message never comes.
    QTest::ignoreMessage(QtDebugMsg, "showInfoDialog::dialogshown");
    showInfoDialog();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

ORVANE_QTEST_MAIN(TestTrackEditor)
#include "test_track_editor.moc"
