// Starts the separate track-editor program "Velmap" from the application
// folder and follows it until it ends, keeping the window's "Start Track
// Editor" action disabled meanwhile.
#ifndef TRACKEDITORLAUNCHER_H
#define TRACKEDITORLAUNCHER_H

#include "Process/ChildProcess.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

class TrackEditorLauncher : public QObject {
    Q_OBJECT

public:
    // `window` owns the launcher and the editor's process and parents its
    // messages; `action` is disabled while the editor runs.
    TrackEditorLauncher(QWidget* window, QAction* action);
    ~TrackEditorLauncher() override;

    // The program's path: application folder + "/Velmap".
    static QString programPath();

    // The running editor's process, null while idle.
    ChildProcess::Process* process() const { return m_process; }

public slots:
    // Starts the editor when the program exists, else shows "Track Editor not
    // found".
    void startTrackEditor();
    // The editor ended: releases its process and enables the action again.
    void trackEditorClosed();

private slots:
    void onProcessError(QProcess::ProcessError error);

private:
    QWidget* m_window;
    QPointer<QAction> m_action;
    QPointer<ChildProcess::Process> m_process;
};

// The info action's handler: writes a debug line and shows nothing.
void showInfoDialog();

#endif
