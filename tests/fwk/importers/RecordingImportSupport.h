// Scratch folder and archive read-back helpers of the Wintax and eMD importer
// tests.
#ifndef ORVANE_RECORDING_IMPORT_SUPPORT_H
#define ORVANE_RECORDING_IMPORT_SUPPORT_H

#include "StderrCapture.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveImporterImpl.h"
#include "fwkStringList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string file(const std::string& name) const;

    std::string m_dir;
};

// A list of source paths for importFiles.
class SourceList {
public:
    explicit SourceList(const std::vector<std::string>& paths);
    const fwkStringList* get() const { return &m_list; }

private:
    fwkStringList m_list{0};
};

// An archive opened read-only for the assertions, closed on destruction.
class ArchiveReader {
public:
    explicit ArchiveReader(const std::string& path);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool ok() const { return m_ok; }
    fwkArchiveGroupImpl* group(); // "import"
    fwkArchiveTimeDimImpl* dim(const std::string& name);
    // Time stamps of the used slots of a time dimension.
    std::vector<unsigned int> times(const std::string& dimName);
    // A channel's used slots as doubles (raw values); "@dist" too.
    std::vector<double> values(const std::string& dimName, const std::string& channel);
    // Occurrences of an event type: (time, data) pairs in time order.
    std::vector<std::pair<unsigned int, unsigned long long>> events(const std::string& name);
    std::string textAttribute(fwkArchiveItemImpl* item, const std::string& name);

private:
    fwkArchiveImpl m_archive;
    bool m_ok = false;
};

// Imports `source` into `target` and expects the refusal `code` with a record
// containing `message`, once with no file at `target` (an archive that opens,
// or nothing, is left there) and once onto an existing file (left
// byte-identical).
void expectImportRefused(fwkArchiveImporterImpl* importer, const std::string& source,
                         const std::string& target, int code, const std::string& message);

bool fileExists(const std::string& path);
std::vector<char> fileBytes(const std::string& path);

#endif
