// Base of the importers, which convert foreign recordings into new archives.
// Concrete importers derive from it, keep its operations in this order and add
// their own option setters as non-virtual members.
#ifndef FWK_ARCHIVE_IMPORTER_IMPL_H
#define FWK_ARCHIVE_IMPORTER_IMPL_H

#include "fwkDefs.h"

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

#endif
