#include "Process/ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ChildProcess {

namespace {

constexpr int kFirstOwnDescriptor = 3;
constexpr unsigned int kCloseRangeCloexec = 1U << 2; // CLOSE_RANGE_CLOEXEC

// Runs in the forked child of a threaded process: async-signal-safe calls
// only. close_range marks them all at once (Linux 5.11); before it, every
// number below the descriptor limit is tried (the kernel's default ceiling
// when the limit cannot be read).
void markDescriptorsCloseOnExec()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, unsigned(kFirstOwnDescriptor), ~0U, kCloseRangeCloexec) == 0)
        return;
#endif
    rlimit limit{};
    const rlim_t end = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : rlim_t(1) << 20;
    for (rlim_t fd = kFirstOwnDescriptor; fd < end && fd <= rlim_t(INT_MAX); ++fd) {
        const int flags = ::fcntl(int(fd), F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            ::fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

// The spawn's attributes and actions, released with it.
struct Spawn {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    int initError = 0;

    Spawn()
    {
        initError = ::posix_spawnattr_init(&attributes);
        if (initError == 0 && (initError = ::posix_spawn_file_actions_init(&actions)) != 0)
            ::posix_spawnattr_destroy(&attributes);
    }
    ~Spawn()
    {
        if (initError == 0) {
            ::posix_spawn_file_actions_destroy(&actions);
            ::posix_spawnattr_destroy(&attributes);
        }
    }
    Spawn(const Spawn&) = delete;
    Spawn& operator=(const Spawn&) = delete;
};

// The detached program stays this process's child: a thread waits for its
// end, so that it leaves no zombie. The wait names the one child, so that it
// takes no other's status (QProcess waits for its own).
void reapWhenEnded(pid_t child)
{
    try {
        std::thread([child]() {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the ended program stays a zombie until this
        // process ends.
    }
}

} // namespace

void Process::setupChildProcess()
{
    markDescriptorsCloseOnExec();
}

bool startDetached(const QString& program, const QStringList& arguments, qint64* pid)
{
    std::vector<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& item : encoded)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    // Its own session, as a detached program has, and no descriptor above
    // the standard streams: both are done in the child, before the exec.
    Spawn spawn;
    int error = spawn.initError;
    if (error == 0)
        error = ::posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSID);
    if (error == 0)
        error = ::posix_spawn_file_actions_addclosefrom_np(&spawn.actions, kFirstOwnDescriptor);
    pid_t child = 0;
    if (error == 0)
        error = ::posix_spawnp(&child, argv.front(), &spawn.actions, &spawn.attributes, argv.data(), environ);
    if (error != 0)
        return false;
    reapWhenEnded(child);
    if (pid != nullptr)
        *pid = child;
    return true;
}

void start(Process* process, const QString& program, const QStringList& arguments, QIODevice::OpenMode mode)
{
    process->start(program, arguments, mode);
}

} // namespace ChildProcess
