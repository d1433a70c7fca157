#include "fwkFileReplace.h"

#include "fwkFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Behind the run of decimal digits at `p` (`p` itself for none).
const char* skipDigits(const char* p)
{
    while (*p >= '0' && *p <= '9') {
        ++p;
    }
    return p;
}

// The process id in a temporary name of the file `targetName`,
// "<targetName>.tmp<pid>_<n>"; 0 when `entry` is not such a name.
long leftoverPid(const char* entry, const char* targetName)
{
    const size_t n = std::strlen(targetName);
    if (std::strncmp(entry, targetName, n) != 0 || std::strncmp(entry + n, ".tmp", 4) != 0) {
        return 0;
    }
    const char* pid = entry + n + 4;
    const char* sep = skipDigits(pid);
    if (sep == pid || sep - pid > 9 || *sep != '_' || sep[1] == '\0' || *skipDigits(sep + 1) != '\0') {
        return 0;
    }
    return std::strtol(pid, nullptr, 10);
}

// The folder of `path` with its separator ("" for the working folder) into
// `out`; the folder to open, "." for the working folder; null on failure.
const char* folderOf(const char* path, fwkString* out)
{
    const int n = static_cast<int>(File_getName(path) - path);
    if (out->setf("%.*s", n, path) == nullptr) {
        return nullptr;
    }
    return n > 0 ? out->get(0) : ".";
}

// Removes the temporary files of `target` whose process has ended. A file of
// this process, or of one that runs or may run (another user's), is kept.
void removeLeftovers(const char* target)
{
    const char* name = File_getName(target);
    fwkString folder;
    const char* open = folderOf(target, &folder);
    DIR* dir = open != nullptr ? opendir(open) : nullptr;
    if (dir == nullptr) {
        return;
    }
    const long self = static_cast<long>(getpid());
    while (const struct dirent* entry = readdir(dir)) {
        const long pid = leftoverPid(entry->d_name, name);
        if (pid == 0 || pid == self || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        fwkString path;
        if (path.setf("%s%s", name == target ? "" : folder.get(0), entry->d_name) != nullptr) {
            std::remove(path.get(0));
        }
    }
    closedir(dir);
}

// Flushes the file or folder `path` to disk: 0, or the failing call's errno.
int syncPath(const char* path, int flags)
{
    const int fd = open(path, flags);
    if (fd < 0) {
        return errno;
    }
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

} // namespace

fwkFileReplace::fwkFileReplace() : _begun(false), _direct(false)
{
}

fwkFileReplace::~fwkFileReplace()
{
    discard();
}

_fwkCODE fwkFileReplace::begin(const char* target)
{
    if (_begun) {
        FWK_LOG("File replacement already in use");
        return fwkE_STATE;
    }
    if (target == nullptr) {
        FWK_LOG("Parameter <target> is null");
        return fwkE_NULL_PARAM;
    }
    // A link is followed: the file it leads to is replaced, the link stays.
    char resolved[PATH_MAX];
    struct stat st;
    const bool link = lstat(target, &st) == 0 && S_ISLNK(st.st_mode);
    if (_target.set(link && realpath(target, resolved) != nullptr ? resolved : target) == nullptr) {
        return fwkE_INNER;
    }
    if (stat(_target.get(0), &st) == 0 && !S_ISREG(st.st_mode)) {
        _direct = true;
        _begun = _temp.set(_target.get(0)) != nullptr;
        return _begun ? fwkOK : fwkE_INNER;
    }
    removeLeftovers(_target.get(0));
    // O_EXCL makes the name ours; the mode follows the umask like any new file.
    const long pid = static_cast<long>(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (_temp.setf("%s.tmp%ld_%d", _target.get(0), pid, attempt) == nullptr) {
            return fwkE_INNER;
        }
        const int fd = open(_temp.get(0), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            close(fd);
            _begun = true;
            return fwkOK;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    FWK_LOG("Unable to create a temporary file beside %s: %s", _target.get(0), std::strerror(errno));
    _temp.clean();
    return fwkE_INNER;
}

bool fwkFileReplace::writesStraight() const
{
    return _begun && _direct;
}

const char* fwkFileReplace::tempName() const
{
    return _begun && _temp.get(0) != nullptr ? _temp.get(0) : "";
}

_fwkCODE fwkFileReplace::commit()
{
    if (!_begun) {
        FWK_LOG("File replacement not begun");
        return fwkE_STATE;
    }
    if (_direct) {
        _begun = false;
        return fwkOK;
    }
    int error = syncPath(_temp.get(0), O_RDONLY);
    if (error == 0 && std::rename(_temp.get(0), _target.get(0)) != 0) {
        error = errno;
    }
    if (error != 0) {
        FWK_LOG("Unable to move %s onto %s: %s", _temp.get(0), _target.get(0), std::strerror(error));
        errno = error;
        return fwkE_INNER;
    }
    _begun = false;
    // The rename itself reaches the disk with its folder; the file is in
    // place whatever this answers.
    fwkString folder;
    const char* open = folderOf(_target.get(0), &folder);
    if (open != nullptr) {
        syncPath(open, O_RDONLY | O_DIRECTORY);
    }
    return fwkOK;
}

void fwkFileReplace::discard()
{
    if (_begun && !_direct) {
        std::remove(_temp.get(0));
    }
    _begun = false;
    _direct = false;
}
