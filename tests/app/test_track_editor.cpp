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
#include <QtTest>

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
    return file.setPermissions(executable ? readWrite | QFile::ExeOwner : readWrite);
}

} // namespace

class TestTrackEditor : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void missingEditorIsReported();
    void actionIsDisabledWhileTheEditorRuns();
    void editorThatFailsToStartGivesTheActionBack();
    void infoActionOnlyLogs();
};

void TestTrackEditor::cleanup()
{
    QFile::remove(TrackEditorLauncher::programPath());
}

void TestTrackEditor::missingEditorIsReported()
{
    QWidget window;
    QAction action(QStringLiteral("Start Track Editor"), &window);
    TrackEditorLauncher launcher(&window, &action);
    QString title;
    QString text;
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
    QWidget window;
    QAction action(QStringLiteral("Start Track Editor"), &window);
    TrackEditorLauncher launcher(&window, &action);
    launcher.startTrackEditor();
    QPointer<QProcess> process = launcher.process();
    QVERIFY(process != nullptr);
    QCOMPARE(process->parent(), &window);
    QVERIFY(process->waitForStarted());
    QCOMPARE(process->arguments(), QStringList{QString()});
    QVERIFY(!action.isEnabled());
    QTest::qWait(50);
    QVERIFY(!action.isEnabled());
    process->write("quit\n");
    QTRY_VERIFY(action.isEnabled());
    QVERIFY(launcher.process() == nullptr);
    QTRY_VERIFY(process.isNull());
}

void TestTrackEditor::editorThatFailsToStartGivesTheActionBack()
{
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
    QTRY_VERIFY(action.isEnabled());
    QTRY_VERIFY(text.startsWith(QStringLiteral("Track Editor could not be started")));
    QVERIFY(launcher.process() == nullptr);
}

void TestTrackEditor::infoActionOnlyLogs()
{
    QTest::ignoreMessage(QtDebugMsg, "showInfoDialog::dialogshown");
    showInfoDialog();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

ORVANE_QTEST_MAIN(TestTrackEditor)
#include "test_track_editor.moc"
