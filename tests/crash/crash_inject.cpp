// A fault injector loaded with LD_PRELOAD into a child of the crash-safety
// test. It counts the events by which a program changes files on disk: every
// write to a regular file (write, pwrite, writev, pwritev and their 64-bit
// forms), every fsync/fdatasync and every rename (renameat2 too, which also
// exchanges names). Writes to pipes, terminals and sockets (the log) are not
// counted.
//
//   ORVANE_CRASH_AT=n     the process kills itself with SIGKILL just before
//                         its n-th event (1-based), so event n never happens.
//   ORVANE_CRASH_EVENTS=f at exit, writes to `f` one letter per event in
//                         order: 'w' a write, 's' a sync, 'r' a rename.
//
// glibc's stdio writes through internal calls that a preload cannot see, so
// the formatted and block writes of a stream on a regular file (fprintf,
// fputs, fwrite) count as writes too: their bytes reach the file when the
// stream's buffer fills, and a kill loses what the buffer still holds.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

std::atomic<long> g_count{0};
long g_crashAt = -1;
std::string* g_events = nullptr; // recorded only when ORVANE_CRASH_EVENTS is set

template <typename Fn> Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

bool isRegularFile(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void event(char kind)
{
    const long n = ++g_count;
    if (g_crashAt > 0 && n >= g_crashAt) {
        syscall(SYS_kill, getpid(), SIGKILL);
    }
    if (g_events != nullptr) {
        g_events->push_back(kind);
    }
}

void fileWrite(int fd)
{
    if (isRegularFile(fd)) {
        event('w');
    }
}

void streamWrite(FILE* stream)
{
    if (stream != nullptr) {
        fileWrite(fileno(stream));
    }
}

__attribute__((constructor)) void start()
{
    if (const char* at = getenv("ORVANE_CRASH_AT")) {
        g_crashAt = strtol(at, nullptr, 10);
    }
    if (getenv("ORVANE_CRASH_EVENTS") != nullptr) {
        g_events = new std::string();
    }
}

__attribute__((destructor)) void finish()
{
    const char* path = getenv("ORVANE_CRASH_EVENTS");
    if (g_events == nullptr || path == nullptr) {
        return;
    }
    std::string* events = g_events;
    g_events = nullptr; // the report's own writes are not events
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (fd >= 0) {
        syscall(SYS_write, fd, events->data(), events->size());
        syscall(SYS_close, fd);
    }
    delete events;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count)
{
    fileWrite(fd);
    return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    fileWrite(fd);
    return next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset)
{
    fileWrite(fd);
    return next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int n)
{
    fileWrite(fd);
    return next<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, iov, n);
}

ssize_t pwritev(int fd, const struct iovec* iov, int n, off_t offset)
{
    fileWrite(fd);
    return next<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev")(fd, iov, n, offset);
}

ssize_t pwritev64(int fd, const struct iovec* iov, int n, off64_t offset)
{
    fileWrite(fd);
    return next<ssize_t (*)(int, const struct iovec*, int, off64_t)>("pwritev64")(fd, iov, n, offset);
}

int fprintf(FILE* stream, const char* format, ...)
{
    streamWrite(stream);
    va_list args;
    va_start(args, format);
    const int n = vfprintf(stream, format, args);
    va_end(args);
    return n;
}

int fputs(const char* text, FILE* stream)
{
    streamWrite(stream);
    return next<int (*)(const char*, FILE*)>("fputs")(text, stream);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    streamWrite(stream);
    return next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(data, size, count, stream);
}

int fsync(int fd)
{
    event('s');
    return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    event('s');
    return next<int (*)(int)>("fdatasync")(fd);
}

int rename(const char* from, const char* to)
{
    event('r');
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    event('r');
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    event('r');
    return next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir,
                                                                                        to, flags);
}

} // extern "C"
