// Importer of Wintax .BIN export files: each file of an import becomes one lap
// of a new archive, its channels under one time dimension per rate of the
// frequency table, with the cumulative distance in every time dimension.
#ifndef QZD_ARCHIVE_IMPORTER_IMPL_WINTAX_H
#define QZD_ARCHIVE_IMPORTER_IMPL_WINTAX_H

#include "fwkArchiveImporterImpl.h"
#include "fwkImportSupport.h"

class fwkArchiveGroupImpl;

class qZD_ArchiveImporterImpl_wintax : public fwkArchiveImporterImpl {
public:
    qZD_ArchiveImporterImpl_wintax();
    ~qZD_ArchiveImporterImpl_wintax() override;

    const char* importName() const override;
    const char* importDescription() const override;
    const char* importFileExt() const override;
    // Creates `archiveFileName` and imports the files into its group "import",
    // in list order, then derives the distance.
    _fwkCODE importFiles(const fwkStringList* srcFilePaths, const char* archiveFileName) override;

    // The recorded distance channel, its factor to millimetres (not 0) and the
    // lap channel's name. Nothing changes on failure.
    _fwkCODE setOptions(const char* distChName, unsigned int distCh2mm, const char* lapChName);

    // Checks one file and gives its recording length in ms (`start` gets 0);
    // both outputs may be null. The whole layout is checked against the file's
    // size here, before anything is sized from it.
    _fwkCODE analyseFile(const char* srcFileName, unsigned long long* start, unsigned long long* length);
    // Builds the group's attributes, time dimensions, channels and event types
    // from the file; `totalLength` is the sum of the recording lengths in ms.
    _fwkCODE createStructure(const char* srcFileName, fwkArchiveGroupImpl* group,
                             unsigned long long totalLength);
    // Appends one file as one lap: its events, slots and samples.
    _fwkCODE importData(const char* srcFileName, fwkArchiveGroupImpl* group);
    // Fills "@dist" of every time dimension from the recorded distance channel.
    _fwkCODE importFinalize(fwkArchiveGroupImpl* group);

private:
    fwkImportDistanceOptions options;
    unsigned long long fileCounter;
};

#endif
