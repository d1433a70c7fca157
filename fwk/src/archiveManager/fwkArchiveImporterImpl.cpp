// The importer base: the one-file import shared by every importer, and the
// temporary-name rule every import writes its archive under.
#include "fwkArchiveImporterImpl.h"

#include "fwkStringList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

_fwkCODE fwkImportTarget::keepPartial()
{
    struct stat st;
    if (stat(_temp.get(0), &st) == 0 && st.st_size == 0) {
        std::remove(_temp.get(0));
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
    if (result == fwkOK && std::rename(_temp.get(0), _target.get(0)) != 0) {
        FWK_LOG("Unable to move %s onto %s: %s", _temp.get(0), _target.get(0), std::strerror(errno));
        result = fwkE_INNER;
    }
    if (result != fwkOK) {
        keepPartial();
    }
    _temp.clean();
    return result;
}
