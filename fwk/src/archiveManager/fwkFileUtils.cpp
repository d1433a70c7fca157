#include "fwkFileUtils.h"

#include "fwkString.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int File_createTemporary(const char* target, fwkString* temp)
{
    if (target == nullptr || temp == nullptr) {
        return EINVAL;
    }
    const long pid = static_cast<long>(getpid());
    static unsigned int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (temp->setf("%s.tmp%ld_%u", target, pid, counter++) == nullptr) {
            return ENOMEM;
        }
        const int fd = open(temp->get(0), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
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

int File_exchange(const char* temp, const char* target)
{
    return renameFlushed(temp, target, RENAME_EXCHANGE);
}

int File_removeStaleTemporaries(const char* target)
{
    if (target == nullptr) {
        return 0;
    }
    const std::string folder = File_getFolder(target);
    const std::string stem = File_getName(target);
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
