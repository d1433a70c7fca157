// Starts of other programs. The archives and workspaces are opened by netCDF
// and HDF5 without close-on-exec, and a program that inherits one keeps its
// file lock after this process closed it, so that the next open of the file
// fails while that program runs. Every start goes through here: the started
// program gets the standard streams and nothing else of this process.
#ifndef GMLX_CHILD_PROCESS_H
#define GMLX_CHILD_PROCESS_H

#include <QIODevice>
#include <QString>
#include <QStringList>

class QProcess;

namespace ChildProcess {

// Marks every descriptor of this process above the standard streams
// close-on-exec, so that no program started after it inherits one. False
// when the descriptors cannot be listed or one cannot be marked.
bool keepDescriptors();

// QProcess::startDetached(program, arguments, QString(), pid).
bool startDetached(const QString& program, const QStringList& arguments, qint64* pid = nullptr);

// process->start(program, arguments, mode).
void start(QProcess* process, const QString& program, const QStringList& arguments,
           QIODevice::OpenMode mode = QIODevice::ReadWrite);

} // namespace ChildProcess

#endif
