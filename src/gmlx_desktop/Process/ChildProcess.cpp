#include "Process/ChildProcess.h"

#include <QDebug>
#include <QProcess>

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace ChildProcess {

namespace {

constexpr int kFirstOwnDescriptor = 3;

bool markCloseOnExec(int fd)
{
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0)
        return errno == EBADF; // closed meanwhile: nothing to pass on
    return (flags & FD_CLOEXEC) != 0 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

// The descriptors as the system lists them, where close_range cannot mark
// them at once (kernels before 5.11, other systems).
bool markListedDescriptors()
{
#ifdef __linux__
    DIR* listing = ::opendir("/proc/self/fd");
#else
    DIR* listing = ::opendir("/dev/fd");
#endif
    if (listing == nullptr)
        return false;
    bool marked = true;
    const int own = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd < kFirstOwnDescriptor || fd == own)
            continue;
        marked = markCloseOnExec(int(fd)) && marked;
    }
    ::closedir(listing);
    return marked;
}

} // namespace

bool keepDescriptors()
{
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
    if (::close_range(kFirstOwnDescriptor, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return true;
#endif
    return markListedDescriptors();
}

namespace {

void keepDescriptorsOrSay(const QString& program)
{
    if (!keepDescriptors())
        qWarning() << "ChildProcess - Unable to keep the open files from" << program;
}

} // namespace

bool startDetached(const QString& program, const QStringList& arguments, qint64* pid)
{
    keepDescriptorsOrSay(program);
    return QProcess::startDetached(program, arguments, QString(), pid);
}

void start(QProcess* process, const QString& program, const QStringList& arguments, QIODevice::OpenMode mode)
{
    keepDescriptorsOrSay(program);
    process->start(program, arguments, mode);
}

} // namespace ChildProcess
