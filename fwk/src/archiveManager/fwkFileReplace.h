// A file the user keeps, replaced whole or not at all.
#ifndef FWK_FILE_REPLACE_H
#define FWK_FILE_REPLACE_H

#include "fwkDefs.h"
#include "fwkString.h"

#include <cstdio>

// One replacement through the file helpers (fwkFileUtils.h): the temporary
// file beside the target, created after the temporaries of ended processes
// are removed, then flushed and renamed over the target. A replacement not
// committed removes its temporary file.
//
// A target that is a symbolic link is replaced where the link leads, and the
// link stays. A target that exists and is no regular file (a device, a pipe)
// cannot be replaced: it is written straight (`tempName` is the target).
//
// A file the user may write where no copy can be renamed over it (a folder
// they may not write; a sticky folder, where the rename over another user's
// file is refused) is overwritten in place for a caller that asks for it
// (`WRITE_IN_PLACE`): the content is staged whole in a file of the system's
// temporary folder (or in the temporary beside it, where one was made), then
// copied over the target with its room reserved first. Only a kill during
// that copy can leave the target mixed.
class fwkFileReplace {
public:
    // What `begin` and `commit` do where no copy can be renamed over a
    // target that the user may write.
    enum NoCopy { REFUSE, WRITE_IN_PLACE };

    fwkFileReplace();
    // An uncommitted replacement is discarded.
    ~fwkFileReplace();

    fwkFileReplace(const fwkFileReplace&) = delete;
    fwkFileReplace& operator=(const fwkFileReplace&) = delete;

    // Creates the empty temporary file beside `target`, with the target's
    // permission bits. 24 for a null target, 17 when begun already, 13 when
    // the user may not write the target or no file can be created beside it
    // and `noCopy` is REFUSE (logged with the reason unless `logged` is false,
    // for a caller that writes its own record; the target is then not written
    // at all).
    _fwkCODE begin(const char* target, bool logged = true, NoCopy noCopy = REFUSE);
    // The file to write; empty before `begin` and for a content staged in
    // the system's temporary folder (which has no name: see `open`).
    const char* tempName() const;
    // The file of the new content opened for writing as text, emptied: the
    // temporary, or the target when it is written straight. Null with errno
    // set on failure. Closed with `close`.
    FILE* open();
    // Flushes and closes a stream of `open`; a target written straight is
    // flushed to disk too (where it can be: not a pipe or a terminal). 0, or
    // the errno of the first failure.
    int close(FILE* stream);
    // True when the target is written straight (no regular file).
    bool writesStraight() const;
    // True when a file stood at the target when the replacement began.
    bool targetExisted() const;
    // For a replacement given up: moves the temporary file onto the target
    // when none stood there at `begin`, never replacing one that appeared
    // since. 0, EEXIST when a file was or is there, or the move's errno.
    int moveOntoFreeTarget();
    // Flushes the temporary file to disk and renames it over the target, or
    // copies the staged content over it. 13 when that fails (logged; the
    // temporary file is then left to the caller until `discard` or the
    // destructor); 17 when not begun.
    _fwkCODE commit();
    // Removes the temporary file, if still there, and ends the replacement.
    void discard();

private:
    // Begins writing the target itself.
    _fwkCODE beginStraight();
    // Copies the content of `from` over the target in place. 13 when that
    // fails (logged).
    _fwkCODE overwrite(int from);

    fwkString _target;
    fwkString _temp;
    bool _begun;
    bool _direct;
    bool _existed;
    bool _inPlace;
    // The staged content in the system's temporary folder, or -1.
    int _staged;
};

#endif
