// Starts of other programs. The archives and workspaces are opened by netCDF
// and HDF5 without close-on-exec, and a program that inherits one keeps its
// file lock after this process closed it, so that the next open of the file
// fails while that program runs. Every start goes through here: the started
// program gets the standard streams and nothing else of this process. The
// descriptors are dropped in the started child itself, between its fork and
// its exec, so that one another thread opens meanwhile is dropped too.
#ifndef GMLX_CHILD_PROCESS_H
#define GMLX_CHILD_PROCESS_H

#include <QIODevice>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ChildProcess {

// A QProcess whose child marks every descriptor above the standard streams
// close-on-exec before it runs the program: the program gets none of them,
// while Qt's pipe that reports a failed exec stays open up to the exec.
class Process : public QProcess {
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override;
};

// Starts `program` with `arguments` in a session of its own, not waited for,
// in this process's working directory and environment, holding only its
// standard streams. False when it cannot be run; `pid`, when given, receives
// its process id. The ended program is reaped in the background.
bool startDetached(const QString& program, const QStringList& arguments, qint64* pid = nullptr);

// process->start(program, arguments, mode).
void start(Process* process, const QString& program, const QStringList& arguments,
           QIODevice::OpenMode mode = QIODevice::ReadWrite);

} // namespace ChildProcess

#endif
