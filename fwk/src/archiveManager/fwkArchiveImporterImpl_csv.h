// fwkArchiveImporterImpl_csv: converts one or more CSV files into one new
// archive with group "import", one time dimension named after the rate and one
// channel per column. Each file is read twice: once to learn the columns and
// count the lines, so the time dimension is created with its final capacity,
// and once to take the samples.
#ifndef FWK_ARCHIVE_IMPORTER_IMPL_CSV_H
#define FWK_ARCHIVE_IMPORTER_IMPL_CSV_H

#include "fwkArchiveImporterImpl.h"
#include "fwkProtocolManager_csv.h"

class fwkArchiveImporterImpl_csv : public fwkArchiveImporterImpl {
public:
    // Cache of the reader of each file: 10 MiB.
    static constexpr unsigned long READER_CACHE = 0xA00000;
    // Lines cached before they are written into the archive.
    static constexpr unsigned long CACHE_ROWS = 5000;

    fwkArchiveImporterImpl_csv();
    ~fwkArchiveImporterImpl_csv() override;

    const char* importName() const override;
    const char* importDescription() const override;
    const char* importFileExt() const override;
    // The archive is built beside its name and moved there on success
    // (fwkImportTarget); a file of that name is replaced.
    _fwkCODE importFiles(const fwkStringList* srcFilePaths, const char* archiveFileName) override;

    signed char importMultipleFiles() const;
    _fwkCODE setOption_columnSeparator(const char* separator);
    _fwkCODE setOption_columnTimestamp(int column);
    _fwkCODE setOption_hasHeadings(signed char hasHeadings);
    _fwkCODE setOption_rate(double rate);
    _fwkCODE setOption_fieldsType(fwkTYPE type);
    _fwkCODE setOption_timeScale(double scale);

    // The info pass over one file.
    _fwkCODE analyseFile(const char* path);
    // The time dimension and one channel per column in `group`.
    _fwkCODE createStructure(const char* path, fwkArchiveGroupImpl* group);
    // The data pass over one file.
    _fwkCODE importData(const char* path);

private:
    // Runs `take` on every line of the file but a pending heading line.
    template <class Take> _fwkCODE eachLine(const char* path, Take take);
    _fwkCODE buildArchive(const fwkStringList* srcFilePaths, const char* fileName);

    fwkProtocolManager_csv* _protocol;
};

#endif
