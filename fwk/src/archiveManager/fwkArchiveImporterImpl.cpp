// The importer base: the one-file import shared by every importer, and the
// temporary-name rule every import writes its archive under.
#include "fwkArchiveImporterImpl.h"

#include "fwkFileUtils.h"
#include "fwkStringList.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

fwkArchiveImporterImpl::~fwkArchiveImporterImpl() = default;

_fwkCODE fwkArchiveImporterImpl::importFile(const char* srcFileName, const char* archiveFileName)
{
    if (srcFileName == nullptr) {
        FWK_LOG("Parameter <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (archiveFileName == nullptr) {
        FWK_LOG("Parameter <archiveFileName> is null");
        return fwkE_NULL_PARAM;
    }
    fwkStringList sources(0);
    if (sources.add(srcFileName, 0) == nullptr) {
        FWK_LOG("Unable to add %s to the source list", srcFileName);
        return fwkE_INNER;
    }
    return importFiles(&sources, archiveFileName);
}

// --- the import's target file ----------------------------------------------------

namespace {

// True when both names are equal or lead to the same existing file.
bool sameFile(const char* a, const char* b)
{
    if (std::strcmp(a, b) == 0) {
        return true;
    }
    struct stat sa;
    struct stat sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool exists(const char* name)
{
    struct stat st;
    return stat(name, &st) == 0;
}

// Behind the run of decimal digits at `p` (`p` itself for none).
const char* skipDigits(const char* p)
{
    while (*p >= '0' && *p <= '9') {
        ++p;
    }
    return p;
}

// The process id in a temporary name of an import to the file `targetName`,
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

// Removes the temporary files that imports to `target` left when their
// process ended before finishing (killed, crashed). A file whose process
// still runs, or may run (another user's), is kept.
void removeLeftovers(const char* target)
{
    const char* name = File_getName(target);
    // The folder with its separator, empty for the working folder.
    fwkString folder;
    if (folder.setf("%.*s", static_cast<int>(name - target), target) == nullptr) {
        return;
    }
    DIR* dir = opendir(name == target ? "." : folder.get(0));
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
        if (path.setf("%s%s", folder.get(0), entry->d_name) != nullptr) {
            std::remove(path.get(0));
        }
    }
    closedir(dir);
}

// True when the file system holding `path` has no block left to write: the
// failure of an import that filled it.
bool diskFull(const char* path, int error)
{
    if (error == ENOSPC) {
        return true;
    }
    struct statvfs fs;
    return statvfs(path, &fs) == 0 && (fs.f_bavail == 0 || fs.f_bfree == 0);
}

} // namespace

fwkImportTarget::fwkImportTarget() : _begun(false)
{
}

fwkImportTarget::~fwkImportTarget()
{
    if (_begun) {
        finish(fwkE_INNER);
    }
}

_fwkCODE fwkImportTarget::begin(const fwkStringList* sources, const char* target, boolean_t replace)
{
    if (_begun) {
        FWK_LOG("Import target already in use");
        return fwkE_STATE;
    }
    if (target == nullptr) {
        FWK_LOG("Parameter <target> is null");
        return fwkE_NULL_PARAM;
    }
    for (int i = 0; sources != nullptr && i < sources->count(); ++i) {
        const char* source = sources->at(i) != nullptr ? sources->at(i)->get(0) : nullptr;
        if (source != nullptr && sameFile(source, target)) {
            FWK_LOG("Archive %s is one of the source files", target);
            return fwkE_STATE;
        }
    }
    if (!replace && exists(target)) {
        FWK_LOG("Archive %s exists already", target);
        return fwkE_STATE;
    }
    if (_target.set(target) == nullptr) {
        return fwkE_INNER;
    }
    removeLeftovers(target);
    // O_EXCL makes the name ours; the mode follows the umask like any new file.
    const long pid = static_cast<long>(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (_temp.setf("%s.tmp%ld_%d", target, pid, attempt) == nullptr) {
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
    FWK_LOG("Unable to create a temporary file beside %s: %s", target, std::strerror(errno));
    _temp.clean();
    return fwkE_INNER;
}

const char* fwkImportTarget::tempName() const
{
    return _temp.get(0) != nullptr ? _temp.get(0) : "";
}

_fwkCODE fwkImportTarget::keepPartial(int error)
{
    struct stat st;
    if (stat(_temp.get(0), &st) == 0 && st.st_size == 0) {
        std::remove(_temp.get(0));
        return fwkOK;
    }
    // Kept on a full disk, the partial archive would keep it full.
    if (diskFull(_temp.get(0), error)) {
        std::remove(_temp.get(0));
        FWK_LOG("Import failed: the disk of %s is full, partial archive removed", _target.get(0));
        return fwkOK;
    }
    fwkString partial;
    if (partial.setf("%s.partial", _target.get(0)) == nullptr) {
        return fwkE_INNER;
    }
    if (std::rename(_temp.get(0), partial.get(0)) != 0) {
        FWK_LOG("Import failed, partial archive kept as %s", _temp.get(0));
        return fwkE_INNER;
    }
    FWK_LOG("Import failed, partial archive kept as %s", partial.get(0));
    return fwkOK;
}

_fwkCODE fwkImportTarget::finish(_fwkCODE result)
{
    if (!_begun) {
        FWK_LOG("Import target not begun");
        return fwkE_STATE;
    }
    _begun = false;
    // The error of the failing write, before any call below replaces it.
    int error = errno;
    if (result == fwkOK && std::rename(_temp.get(0), _target.get(0)) != 0) {
        error = errno;
        FWK_LOG("Unable to move %s onto %s: %s", _temp.get(0), _target.get(0), std::strerror(error));
        result = fwkE_INNER;
    }
    if (result != fwkOK) {
        keepPartial(error);
    }
    _temp.clean();
    return result;
}
