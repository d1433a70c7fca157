#include "fwkFileReplace.h"

#include "fwkFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

fwkFileReplace::fwkFileReplace() : _begun(false), _direct(false), _existed(false)
{
}

fwkFileReplace::~fwkFileReplace()
{
    discard();
}

_fwkCODE fwkFileReplace::begin(const char* target, bool logged, NoCopy noCopy)
{
    if (_begun) {
        if (logged) {
            FWK_LOG("File replacement already in use");
        }
        return fwkE_STATE;
    }
    if (target == nullptr) {
        if (logged) {
            FWK_LOG("Parameter <target> is null");
        }
        return fwkE_NULL_PARAM;
    }
    // A link is followed: the file it leads to is replaced, the link stays.
    if (_target.set(File_linkTarget(target).c_str()) == nullptr) {
        return fwkE_INNER;
    }
    struct stat st;
    _existed = stat(_target.get(0), &st) == 0;
    if (_existed && !S_ISREG(st.st_mode)) {
        return beginStraight();
    }
    // A file the user may not write is not replaced either, although the
    // folder would let a rename do it.
    if (faccessat(AT_FDCWD, _target.get(0), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        const int refused = errno;
        if (logged) {
            FWK_LOG("Unable to write %s: %s", _target.get(0), std::strerror(refused));
        }
        return fwkE_INNER;
    }
    File_removeStaleTemporaries(_target.get(0));
    const int error = File_createTemporary(_target.get(0), &_temp);
    // The folder refuses a new file; the file itself, checked above, takes
    // the writes.
    if (error == EACCES && _existed && noCopy == WRITE_IN_PLACE) {
        return beginStraight();
    }
    if (error != 0) {
        if (logged) {
            FWK_LOG("Unable to create a temporary file beside %s: %s", _target.get(0), std::strerror(error));
        }
        return fwkE_INNER;
    }
    _begun = true;
    return fwkOK;
}

_fwkCODE fwkFileReplace::beginStraight()
{
    _direct = true;
    _begun = _temp.set(_target.get(0)) != nullptr;
    return _begun ? fwkOK : fwkE_INNER;
}

bool fwkFileReplace::writesStraight() const
{
    return _begun && _direct;
}

bool fwkFileReplace::targetExisted() const
{
    return _begun && _existed;
}

int fwkFileReplace::moveOntoFreeTarget()
{
    if (!_begun || _direct || _existed) {
        return EEXIST;
    }
    return File_moveNew(_temp.get(0), _target.get(0));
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
    const int error = File_replace(_temp.get(0), _target.get(0));
    // A failed flush of the folder comes after the rename: the file is in
    // place then, the temporary gone.
    if (error != 0 && access(_temp.get(0), F_OK) == 0) {
        FWK_LOG("Unable to move %s onto %s: %s", _temp.get(0), _target.get(0), std::strerror(error));
        errno = error;
        return fwkE_INNER;
    }
    _begun = false;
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
