// The importer base: the one-file import shared by every importer, and the
// temporary-name rule every import writes its archive under.
#include "fwkArchiveImporterImpl.h"

#include "fwkFileUtils.h"
#include "fwkStringList.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

// The names tried for a partial archive beside a target that was there:
// "<target>.partial", then "<target>.2.partial" and on.
constexpr int kPartialNames = 1000;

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
    const _fwkCODE code = _file.begin(target);
    _begun = code == fwkOK;
    if (!_begun) {
        FWK_LOG("Unable to create an empty archive");
    }
    return code;
}

const char* fwkImportTarget::tempName() const
{
    return _file.tempName();
}

_fwkCODE fwkImportTarget::keepPartial()
{
    if (_file.writesStraight()) {
        return fwkOK; // nothing of ours to keep or remove
    }
    const char* temp = _file.tempName();
    struct stat st;
    const bool there = stat(temp, &st) == 0;
    if (there && st.st_size == 0) {
        std::remove(temp);
        return fwkOK;
    }
    if (!there) {
        return fwkOK; // an archive that could not close is gone already
    }
    // A target that was not there takes the partial archive. A file that was
    // there stays whole, and so does an earlier partial archive beside it.
    std::string name = File_linkTarget(_target.get(0));
    int moved = _file.moveOntoFreeTarget();
    bool partial = false;
    for (int n = 1; moved == EEXIST && n <= kPartialNames; ++n) {
        name = std::string(_target.get(0)) + (n == 1 ? "" : "." + std::to_string(n)) + ".partial";
        moved = File_moveNew(temp, name.c_str());
        partial = true;
    }
    // A failed flush of the folder comes after the rename.
    if (moved != 0 && exists(temp)) {
        FWK_LOG("Unable to move %s onto %s: %s", temp, name.c_str(), std::strerror(moved));
        return fwkE_INNER;
    }
    if (partial) {
        FWK_LOG("Import failed, partial archive kept as %s", name.c_str());
    }
    return fwkOK;
}

_fwkCODE fwkImportTarget::finish(_fwkCODE result)
{
    if (!_begun) {
        FWK_LOG("Import target not begun");
        return fwkE_STATE;
    }
    _begun = false;
    if (result == fwkOK && _file.commit() != fwkOK) {
        result = fwkE_INNER;
    }
    if (result != fwkOK) {
        keepPartial();
    }
    _file.discard();
    return result;
}
