// Importer of eMD logger files: sources sorted by path, files recorded close
// together joined into one archive, a further archive after a longer gap.
#ifndef QZD_ARCHIVE_MANAGER_IMPL_ADR2_H
#define QZD_ARCHIVE_MANAGER_IMPL_ADR2_H

#include "fwkArchiveImporterImpl.h"
#include "fwkImportSupport.h"

class fwkArchiveGroupImpl;

class qZD_ArchiveImporterImpl_adr2 : public fwkArchiveImporterImpl {
public:
    // Files further apart than this start a new archive.
    static constexpr unsigned long long JOIN_GAP_MS = 60000;
    // Data blocks (seconds) taken from one file at most.
    static constexpr unsigned int MAX_BLOCKS = 60;

    qZD_ArchiveImporterImpl_adr2();
    ~qZD_ArchiveImporterImpl_adr2() override;

    // The distance channel, its factor to millimetres (not 0) and the lap
    // channel's name. Nothing changes on failure.
    _fwkCODE setOptions(const char* distChName, unsigned int distCh2mm, const char* lapChName);

    const char* importName() const override;
    const char* importDescription() const override;
    const char* importFileExt() const override;
    // Imports the files in sorted path order into one archive per run of files
    // that start at most a minute apart (and not before the previous file's
    // end); the archives after the first are named "<name>.<i>.<ext>".
    _fwkCODE importFiles(const fwkStringList* srcFilePaths, const char* archiveFileName) override;

    // Start time (ms since the epoch) and number of complete data blocks (at
    // most MAX_BLOCKS) of one file.
    _fwkCODE analyseFile(const char* srcFileName, unsigned long long* start, unsigned int* blocks);
    // Builds the structure of a new archive's group from its first file; its
    // time dimensions hold `span` ms.
    _fwkCODE createStructure(const char* srcFileName, fwkArchiveGroupImpl* group, unsigned long long span);
    // Adds `blocks` data blocks of one file, its file events, the distance and
    // the laps.
    _fwkCODE importData(const char* srcFileName, fwkArchiveGroupImpl* group, unsigned int blocks);

private:
    fwkImportDistanceOptions options;
};

#endif
