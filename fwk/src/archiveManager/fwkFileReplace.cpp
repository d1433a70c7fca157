/*
 * Replaces a file's content by way of one of three places, chosen in begin: a temporary file
 * beside the target, a nameless staged file (_staged), or the target itself (_direct). The caller
 * runs begin, writes through open and close, and then calls commit; discard or the destructor ends
 * a replacement left uncommitted. The flags set by begin tell commit whether to rename, copy or do
 * nothing.
 */
#include "fwkFileReplace.h"

#include "fwkFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

fwkFileReplace::fwkFileReplace()
    : _begun(false), _direct(false), _existed(false), _inPlace(false), _staged(-1)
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
        // Saved first, because logging may change errno.
        const int refused = errno;
        if (logged) {
            FWK_LOG("Unable to write %s: %s", _target.get(0), std::strerror(refused));
        }
        return fwkE_INNER;
    }
    // Comes after the write check, so a refused target leaves its folder as it was. Beside
    // data.csv, a file data.csv.tmp812_0 is removed here when process 812 no longer exists.
    File_removeStaleTemporaries(_target.get(0));
    _inPlace = noCopy == WRITE_IN_PLACE;
    const int error = File_createTemporary(_target.get(0), &_temp);
    // The folder refuses a new file; the file itself, checked above, takes
    // the content once it is complete.
    if (error == EACCES && _existed && _inPlace) {
        _temp.clean();
        _staged = File_createNameless();
        if (_staged >= 0) {
            _begun = true;
            return fwkOK;
        }
        const int failed = errno;
        if (logged) {
            FWK_LOG("Unable to create a temporary file for %s: %s", _target.get(0), std::strerror(failed));
        }
        return fwkE_INNER;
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

// _temp receives the target's own name, so open and tempName lead to the target and commit has
// nothing left to move.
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

// Turns false once the replacement is committed or discarded, so it has to be asked before then.
bool fwkFileReplace::targetExisted() const
{
    return _begun && _existed;
}

int fwkFileReplace::moveOntoFreeTarget()
{
    // Staged content needs no test of its own: begin stages only when the target existed.
    if (!_begun || _direct || _existed) {
        return EEXIST;
    }
    return File_moveNew(_temp.get(0), _target.get(0));
}

const char* fwkFileReplace::tempName() const
{
    return _begun && _staged < 0 && _temp.get(0) != nullptr ? _temp.get(0) : "";
}

FILE* fwkFileReplace::open()
{
    if (!_begun) {
        errno = EINVAL;
        return nullptr;
    }
    if (_staged < 0) {
        return std::fopen(_temp.get(0), "w");
    }
    // The duplicate lets close end the stream while _staged stays open for commit. Both share one
    // file and one offset, hence the truncation and the seek to the start.
    const int fd = fcntl(_staged, F_DUPFD_CLOEXEC, 0);
    FILE* stream =
        fd >= 0 && ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 ? fdopen(fd, "w") : nullptr;
    if (stream == nullptr && fd >= 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

int fwkFileReplace::close(FILE* stream)
{
    if (stream == nullptr) {
        return EINVAL;
    }
    // The first failure is the one returned, and fclose runs in either case. A temporary is not
    // synced here, as File_replace does that during commit.
    int error = std::fflush(stream) == 0 ? 0 : errno;
    // A device takes its flush; a pipe or a terminal has none.
    if (error == 0 && _begun && _direct && fsync(fileno(stream)) != 0 && errno != EINVAL && errno != EROFS &&
        errno != ENOTSUP) {
        error = errno;
    }
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    return error;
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
    if (_staged >= 0) {
        // On failure the replacement stays begun and keeps its staged content, so commit can be
        // called again.
        const _fwkCODE code = overwrite(_staged);
        if (code == fwkOK) {
            discard();
        }
        return code;
    }
    // An error can come before or after the rename. The access tests below tell the two apart: a
    // temporary that still exists was not renamed.
    const int error = File_replace(_temp.get(0), _target.get(0));
    // A sticky folder keeps another user's file from being renamed over:
    // the complete temporary is copied onto it instead.
    if (error == EPERM && _inPlace && access(_temp.get(0), F_OK) == 0) {
        const int from = ::open(_temp.get(0), O_RDONLY | O_CLOEXEC);
        const int failed = errno;
        const _fwkCODE code = from >= 0 ? overwrite(from) : fwkE_INNER;
        if (from < 0) {
            FWK_LOG("Unable to read %s: %s", _temp.get(0), std::strerror(failed));
        } else {
            ::close(from);
        }
        if (code == fwkOK) {
            discard();
        }
        return code;
    }
    // A failed flush of the folder comes after the rename: the file is in
    // place then, the temporary gone.
    if (error != 0 && access(_temp.get(0), F_OK) == 0) {
        FWK_LOG("Unable to move %s onto %s: %s", _temp.get(0), _target.get(0), std::strerror(error));
        // Set again for the caller, since logging may have changed it.
        errno = error;
        return fwkE_INNER;
    }
    // The temporary has become the target; with _begun false, discard removes nothing under the
    // old name.
    _begun = false;
    return fwkOK;
}

// File_overwrite asks for room before the first byte changes and cuts off any surplus after the
// copy: 4 new bytes over 10 old ones need no extra room, overwrite the first 4 and truncate the
// file to 4.
_fwkCODE fwkFileReplace::overwrite(int from)
{
    const int error = File_overwrite(from, _target.get(0));
    if (error != 0) {
        FWK_LOG("Unable to write %s: %s", _target.get(0), std::strerror(error));
        errno = error;
        return fwkE_INNER;
    }
    return fwkOK;
}

// A target written straight is not removed, as _temp then names the target itself. The flags are
// reset last because they decide what is removed; a second call finds nothing to do.
void fwkFileReplace::discard()
{
    if (_begun && !_direct && _staged < 0) {
        std::remove(_temp.get(0));
    }
    if (_staged >= 0) {
        ::close(_staged);
        _staged = -1;
    }
    _begun = false;
    _direct = false;
    _inPlace = false;
}
