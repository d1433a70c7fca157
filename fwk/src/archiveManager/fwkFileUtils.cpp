#include "fwkFileUtils.h"

#include "fwkString.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

double roundEx(double x)
{
    double whole = 0.0;
    const double frac = std::modf(x, &whole);
    // A negative fraction is never above 0.5: negative values truncate.
    return frac > 0.5 ? whole + 1.0 : whole;
}

int File_exists(const char* path)
{
    if (path == nullptr)
        return 0;
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return 0;
    std::fclose(f);
    return 1;
}

const char* File_getExtension(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? dot + 1 : nullptr;
}

char* File_getExtension(char* name)
{
    return const_cast<char*>(File_getExtension(static_cast<const char*>(name)));
}

const char* File_getName(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // Backward scan with a size_t index: no limit on the length of the text.
    for (std::size_t i = std::strlen(path); i > 0; --i) {
        if (path[i - 1] == '/' || path[i - 1] == '\\')
            return path + i;
    }
    return path;
}

char* File_getName(char* path)
{
    return const_cast<char*>(File_getName(static_cast<const char*>(path)));
}

std::string File_getFolder(const char* path)
{
    const char* name = File_getName(path);
    if (name == path) {
        return ".";
    }
    const std::string folder(path, static_cast<std::size_t>(name - path));
    return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

namespace {

int syncPath(const char* path, int flags)
{
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

// The process id of a temporary's name `entry` when it is `stem` followed by
// ".tmp<pid>_<n>", else 0.
long temporaryOwner(const char* entry, const std::string& stem)
{
    const std::string mark = stem + ".tmp";
    if (std::strncmp(entry, mark.c_str(), mark.size()) != 0) {
        return 0;
    }
    const char* p = entry + mark.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(p, &end, 10);
    if (end == p || errno != 0 || pid <= 0 || *end != '_' || end[1] < '0' || end[1] > '9') {
        return 0;
    }
    for (p = end + 1; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return 0;
        }
    }
    return pid;
}

} // namespace

std::string File_linkTarget(const char* path)
{
    if (path == nullptr) {
        return std::string();
    }
    // A dangling link leads where its target is to be made: its text, taken
    // from the link's folder when relative, followed along a short chain.
    constexpr int kMaxLinkSteps = 16;
    std::string current = path;
    for (int step = 0; step < kMaxLinkSteps; ++step) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        char resolved[PATH_MAX];
        if (realpath(current.c_str(), resolved) != nullptr) {
            return resolved;
        }
        const ssize_t n = readlink(current.c_str(), resolved, sizeof(resolved) - 1);
        if (n <= 0) {
            break;
        }
        resolved[n] = '\0';
        current =
            resolved[0] == '/' ? std::string(resolved) : File_getFolder(current.c_str()) + "/" + resolved;
    }
    return path;
}

int File_createTemporary(const char* target, fwkString* temp)
{
    if (target == nullptr || temp == nullptr) {
        return EINVAL;
    }
    const long pid = static_cast<long>(getpid());
    static unsigned int counter = 0;
    // The replacement keeps the file's owner and permission bits; until they
    // are set only the user can read it. A new file gets what creating it at
    // the target's name would give.
    struct stat st;
    const bool replaces = stat(target, &st) == 0 && S_ISREG(st.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (temp->setf("%s.tmp%ld_%u", target, pid, counter++) == nullptr) {
            return ENOMEM;
        }
        const int fd = open(temp->get(0), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
        if (fd >= 0) {
            if (replaces) {
                // Not every owner can be kept (only root gives a file away);
                // the group is kept where the user belongs to it.
                static_cast<void>(fchown(fd, st.st_uid, st.st_gid) == 0 ||
                                  fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0);
                if (fchmod(fd, st.st_mode & 07777) != 0) {
                    const int error = errno;
                    close(fd);
                    unlink(temp->get(0));
                    temp->clean();
                    return error;
                }
            }
            close(fd);
            return 0;
        }
        if (errno != EEXIST) {
            const int error = errno;
            temp->clean();
            return error;
        }
    }
    temp->clean();
    return EEXIST;
}

namespace {

// Copies what `in` holds from its offset to its end to `out` at its offset,
// through a buffer; the bytes copied in `*copied` when not null. 0, or the
// errno of the first failure.
int copyThroughBuffer(int in, int out, off_t* copied)
{
    std::vector<char> buffer(1 << 20);
    off_t total = 0;
    int error = 0;
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                error = errno;
            }
            done += put > 0 ? put : 0;
        }
        if (error != 0) {
            break;
        }
        total += got;
    }
    if (copied != nullptr) {
        *copied = total;
    }
    return error;
}

} // namespace

int File_copy(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr) {
        return EINVAL;
    }
    const int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return errno;
    }
    const int out = open(to, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        close(in);
        return error;
    }
    int error = 0;
    // A clone shares the blocks until either file changes: no byte is
    // copied. Where the file system has none, the kernel copies.
    if (ioctl(out, FICLONE, in) != 0) {
        bool inKernel = true;
        for (;;) {
            const ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n > 0) {
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                error = errno;
                // Not offered between these files: copied through a buffer,
                // from where the kernel stopped (nothing when it never began).
                inKernel = !(error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP);
            }
            break;
        }
        if (!inKernel) {
            error = copyThroughBuffer(in, out, nullptr);
        }
    }
    close(in);
    if (close(out) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

namespace {

// Flushes `temp` to disk, renames it to `target` (with renameat2's `flags` when not 0) and
// flushes the folder. 0, or the errno of the first failure.
int renameFlushed(const char* temp, const char* target, unsigned int flags)
{
    if (temp == nullptr || target == nullptr) {
        return EINVAL;
    }
    int error = syncPath(temp, O_RDONLY);
    if (error != 0) {
        return error;
    }
    const int renamed =
        flags == 0 ? std::rename(temp, target) : renameat2(AT_FDCWD, temp, AT_FDCWD, target, flags);
    if (renamed != 0) {
        return errno;
    }
    error = syncPath(File_getFolder(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (error != 0 && (flags & RENAME_EXCHANGE) != 0) {
        renameat2(AT_FDCWD, temp, AT_FDCWD, target, flags); // the names back
    }
    return error;
}

} // namespace

int File_replace(const char* temp, const char* target)
{
    return renameFlushed(temp, target, 0);
}

int File_replaceHolding(const char* temp, const char* target, int* replaced)
{
    if (replaced == nullptr) {
        return EINVAL;
    }
    *replaced = target != nullptr ? open(target, O_RDONLY | O_CLOEXEC) : -1;
    const int error = renameFlushed(temp, target, 0);
    if (error != 0 && *replaced >= 0) {
        close(*replaced);
        *replaced = -1;
    }
    return error;
}

int File_exchange(const char* temp, const char* target)
{
    return renameFlushed(temp, target, RENAME_EXCHANGE);
}

int File_moveNew(const char* temp, const char* target)
{
    const int error = renameFlushed(temp, target, RENAME_NOREPLACE);
    if ((error != EINVAL && error != ENOSYS) || access(temp, F_OK) != 0) {
        return error;
    }
    // A file system without that rename: a hard link, too, takes only a free name.
    if (link(temp, target) != 0) {
        return errno;
    }
    unlink(temp);
    return syncPath(File_getFolder(target).c_str(), O_RDONLY | O_DIRECTORY);
}

int File_createNameless()
{
    const char* env = std::getenv("TMPDIR");
    const std::string folder = env != nullptr && env[0] != '\0' ? env : "/tmp";
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    // A file system without nameless files: a new name, removed at once.
    std::string name = folder + "/orvane.XXXXXX";
    fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd >= 0) {
        unlink(name.c_str());
    }
    return fd;
}

namespace {

// Room on disk for the bytes of the open file `fd` from `from` to `to`,
// its size unchanged where the file system can do that. 0, or the errno.
int reserve(int fd, off_t from, off_t to)
{
    if (to <= from) {
        return 0;
    }
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) == 0) {
        return 0;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }
    // The portable form grows the file; a failure gives the size back.
    const int error = posix_fallocate(fd, from, to - from);
    if (error != 0 && ftruncate(fd, from) != 0) {
        return errno;
    }
    return error == EOPNOTSUPP ? 0 : error;
}

} // namespace

int File_overwrite(int from, const char* target)
{
    struct stat source;
    if (target == nullptr || fstat(from, &source) != 0) {
        return target == nullptr ? EINVAL : errno;
    }
    const int out = open(target, O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        return errno;
    }
    struct stat old;
    int error = fstat(out, &old) == 0 ? 0 : errno;
    if (error == 0) {
        error = reserve(out, old.st_size, source.st_size);
    }
    if (error == 0 && (lseek(from, 0, SEEK_SET) != 0 || lseek(out, 0, SEEK_SET) != 0)) {
        error = errno;
    }
    off_t copied = 0;
    if (error == 0) {
        error = copyThroughBuffer(from, out, &copied);
    }
    if (error == 0 && copied != source.st_size) {
        error = EIO; // the content is not what it was
    }
    if (error == 0 && ftruncate(out, source.st_size) != 0) {
        error = errno;
    }
    if (error == 0 && fsync(out) != 0) {
        error = errno;
    }
    if (close(out) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

int File_removeStaleTemporaries(const char* target)
{
    if (target == nullptr) {
        return 0;
    }
    const std::string file = File_linkTarget(target);
    const std::string folder = File_getFolder(file.c_str());
    const std::string stem = File_getName(file.c_str());
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const long pid = temporaryOwner(entry->d_name, stem);
        if (pid == 0 || pid == static_cast<long>(getpid())) {
            continue;
        }
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue; // running, or not ours to judge
        }
        const std::string path = folder + "/" + entry->d_name;
        if (unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

int File_detach(const char* path)
{
    struct stat file;
    DIR* dir = opendir("/proc/self/fd");
    if (path == nullptr || stat(path, &file) != 0 || dir == nullptr) {
        if (dir != nullptr) {
            closedir(dir);
        }
        return -1;
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    int kept = -1;
    while (const struct dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st;
        if (null < 0 || end == entry->d_name || *end != '\0' || fd == dirfd(dir) || fd == null ||
            fd == kept || fstat(static_cast<int>(fd), &st) != 0 || st.st_dev != file.st_dev ||
            st.st_ino != file.st_ino) {
            continue;
        }
        if (kept < 0) {
            kept = fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
        }
        dup2(null, static_cast<int>(fd));
    }
    closedir(dir);
    if (null >= 0) {
        close(null);
    }
    return kept;
}
