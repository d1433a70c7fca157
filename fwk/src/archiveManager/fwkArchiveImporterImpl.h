// Base of the importers, which convert foreign recordings into new archives.
// Concrete importers derive from it, keep its operations in this order and add
// their own option setters as non-virtual members.
#ifndef FWK_ARCHIVE_IMPORTER_IMPL_H
#define FWK_ARCHIVE_IMPORTER_IMPL_H

#include "fwkDefs.h"
#include "fwkFileReplace.h"
#include "fwkString.h"

class fwkStringList;

class fwkArchiveImporterImpl {
public:
    fwkArchiveImporterImpl() = default;

    fwkArchiveImporterImpl(const fwkArchiveImporterImpl&) = delete;
    fwkArchiveImporterImpl& operator=(const fwkArchiveImporterImpl&) = delete;

    // Short display name of the format.
    virtual const char* importName() const = 0;
    // One or two sentences describing the format.
    virtual const char* importDescription() const = 0;
    // Extension of the files read, without the dot.
    virtual const char* importFileExt() const = 0;
    // Converts one file: importFiles with a one-entry list. 24 for a null name.
    virtual _fwkCODE importFile(const char* srcFileName, const char* archiveFileName);
    // Converts the listed files, in list order, into one new archive file.
    virtual _fwkCODE importFiles(const fwkStringList* srcFilePaths, const char* archiveFileName) = 0;

    // Owners delete importers through this base.
    virtual ~fwkArchiveImporterImpl();
};

// The archive file one import writes. The archive is built under a sibling
// temporary name (`tempName`) and moved onto the target only when the import
// succeeded, so nothing at the target name ever looks complete when it is not,
// and an existing target stays untouched by a failed import. A failed import
// keeps what it wrote as "<target>.partial" (logged); a temporary file nothing
// was written into is removed.
//
// Every importer uses it the same way: `begin` before anything is written,
// build, fill and close the archive under `tempName()`, then `finish` with the
// import's result.
class fwkImportTarget {
public:
    fwkImportTarget();
    // A target begun and not finished is finished as failed.
    ~fwkImportTarget();

    fwkImportTarget(const fwkImportTarget&) = delete;
    fwkImportTarget& operator=(const fwkImportTarget&) = delete;

    // Reserves the temporary name beside `target`. 24 for a null target; 17
    // when the target is one of `sources` (the same file, under any name) or,
    // with `replace` 0, when a file of that name exists already; 17 when begun
    // already; 13 when no temporary file can be created beside the target
    // (then no archive can be built: recorded as such after the reason).
    _fwkCODE begin(const fwkStringList* sources, const char* target, boolean_t replace);
    // The name to build the archive under; empty before `begin`.
    const char* tempName() const;
    // `result` 0: the temporary file replaces the target (13 when it cannot be
    // moved; it is then kept as the partial file). Otherwise the temporary
    // file is removed when it is empty, else kept: at the target's name when
    // no file was there at `begin`, else as "<target>.partial" (the first free
    // of that and "<target>.<n>.partial", n from 2), nothing replaced.
    // Returns `result`, or the move's failure; 17 when not begun.
    _fwkCODE finish(_fwkCODE result);

private:
    _fwkCODE keepPartial();

    fwkString _target;
    fwkFileReplace _file;
    bool _begun;
};

#endif
