// Helpers shared by the importers of binary recordings: extension tests and
// the "import" archive steps.
#ifndef FWK_IMPORT_SUPPORT_H
#define FWK_IMPORT_SUPPORT_H

#include "fwkDefs.h"
#include "fwkString.h"

#include <cstdio>

class fwkArchiveImpl;
class fwkArchiveGroupImpl;
class fwkStringList;

// The options of the importers that derive the distance and the laps: the
// recorded distance channel, its factor to millimetres and the lap channel.
struct fwkImportDistanceOptions {
    fwkImportDistanceOptions(unsigned int factor, const char* distName);

    // Stores the three options: 24 for a null name, 23 for a factor of 0,
    // each refusal logged and leaving every option unchanged.
    _fwkCODE set(const char* distName, unsigned int factor, const char* lapName);

    unsigned int distCh2mm;
    fwkString distChName;
    fwkString lapChName;
};

// The argument checks of an import run: 24 for a null list, 23 for an empty
// one (logged as `emptyMessage`), with `oneFile` 23 for more than one
// source, then 24 for a null archive name, each logged.
_fwkCODE fwkImport_checkRun(const fwkStringList* srcFilePaths, const char* archiveFileName,
                            const char* emptyMessage = "Parameter <srcFilePaths> list is empty",
                            bool oneFile = false);

// True when the text after the last '.' of `path` equals `ext`, compared
// case-insensitively when `anyCase` is set; false without a '.'.
bool fwkImport_hasExtension(const char* path, const char* ext, bool anyCase);

// Size in bytes of an open stream, its position kept; -1 when unknown.
long long fwkImport_fileSize(std::FILE* file);

// Creates the archive `archiveFileName` anew, opens it and creates its group
// "import" into `*group`. Each failure is logged; `archive` may then be open.
_fwkCODE fwkImport_createArchive(fwkArchiveImpl* archive, const char* archiveFileName,
                                 fwkArchiveGroupImpl** group);

// Closes `archive` when it is open and logs a failure; returns close's code
// (0 for an archive that never opened: its failure was reported already).
// With `evenUnopened` the close runs all the same, and is refused and logged
// for an archive that is not open. An archive whose pending writes fail (a
// full disk) is dropped, its file removed, with 12. The failure names
// `fileName`, or when null the archive's root item.
_fwkCODE fwkImport_closeArchive(fwkArchiveImpl* archive, const char* fileName = nullptr,
                                bool evenUnopened = false);

#endif
