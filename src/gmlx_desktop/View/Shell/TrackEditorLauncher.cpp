/*
 * Runs the editor as a child process and ties the action's enabled state to that process's life.
 * startTrackEditor disables the action, and both a normal end and a failed start lead to
 * trackEditorClosed, which enables it again.
 */
#include "View/Shell/TrackEditorLauncher.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

TrackEditorLauncher::TrackEditorLauncher(QWidget* window, QAction* action)
    : QObject(window), m_window(window), m_action(action)
{
}

TrackEditorLauncher::~TrackEditorLauncher() = default;

QString TrackEditorLauncher::programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Velmap");
}

void TrackEditorLauncher::startTrackEditor()
{
    const QString program = programPath();
    if (!QFileInfo::exists(program)) {
        QMessageBox::critical(m_window, tr("Error"), tr("Track Editor not found"), QMessageBox::Ok,
                              QMessageBox::NoButton);
        return;
    }
    const QStringList arguments{QString()};
    if (m_action) {
        m_action->setEnabled(false);
    }
    auto* process = new ChildProcess::Process(m_window);
    m_process = process;
    // A program that cannot be started reports through errorOccurred and
    // never finishes: follow it too, so the action comes back.
    connect(m_process, &QProcess::errorOccurred, this, &TrackEditorLauncher::onProcessError);
    // Quitting the application asks a running editor to end as well.
    connect(qApp, &QCoreApplication::aboutToQuit, m_process.data(), &ChildProcess::Process::terminate);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &TrackEditorLauncher::trackEditorClosed);
    // Start only after the connections are made, so that a failure reported during this call is
    // not missed.
    ChildProcess::start(process, program, arguments, QIODevice::ReadWrite);
}

void TrackEditorLauncher::trackEditorClosed()
{
    if (m_process) {
        // This runs from the process's own signal, so the object may be deleted only after control
        // returns to the event loop.
        m_process->deleteLater();
        m_process = nullptr;
    }
    if (m_action) {
        m_action->setEnabled(true);
    }
}

void TrackEditorLauncher::onProcessError(QProcess::ProcessError error)
{
    // Errors of a running editor end in finished(); only a failed start does
    // not.
    if (error != QProcess::FailedToStart) {
        return;
    }
    // Read the reason first, because trackEditorClosed clears m_process.
    const QString reason = m_process ? m_process->errorString() : QString();
    trackEditorClosed();
    QMessageBox::critical(m_window, tr("Error"), tr("Track Editor could not be started: %1").arg(reason),
                          QMessageBox::Ok, QMessageBox::NoButton);
}

void showInfoDialog()
{
    qDebug() << "showInfoDialog::dialogshown";
}
