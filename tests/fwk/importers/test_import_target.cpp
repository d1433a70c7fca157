#include "ImportTestSupport.h"
#include "fwkArchiveImporterImpl.h"
#include "fwkStringList.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

class ImportTargetTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_target = file("run.hdf5");
        m_source = file("run.csv");
        writeText(m_source, "1;2\n");
        m_sources.add(m_source.c_str(), 0);
    }

    std::string m_target;
    std::string m_source;
    fwkStringList m_sources{0};
};

TEST_F(ImportTargetTest, SuccessMovesTheTemporaryFileOntoTheTarget)
{
    writeText(m_target, "old archive");
    fwkImportTarget target;
    ASSERT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
    const std::string temp = target.tempName();
    EXPECT_EQ(m_dir, std::filesystem::path(temp).parent_path());
    EXPECT_NE(m_target, temp);
    // The target keeps its old content while the import runs.
    writeText(temp, "new archive");
    EXPECT_EQ("old archive", std::string(bytes(m_target).data(), 11));

    EXPECT_EQ(0, target.finish(0));
    const std::vector<char> now = bytes(m_target);
    EXPECT_EQ("new archive", std::string(now.begin(), now.end()));
    EXPECT_EQ((Names{"run.csv", "run.hdf5"}), folderNames(m_dir));
}

TEST_F(ImportTargetTest, FailureKeepsOnlyThePartialFileAndTheTargetUntouched)
{
    writeText(m_target, "old archive");
    fwkImportTarget target;
    ASSERT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
    writeText(target.tempName(), "half");

    StderrCapture err;
    EXPECT_EQ(23, target.finish(23));
    const std::string log = err.text();
    EXPECT_TRUE(hasRecord(log, "Import failed, partial archive kept as " + m_target + ".partial")) << log;
    EXPECT_EQ(1, countRecords(log));
    const std::vector<char> old = bytes(m_target);
    EXPECT_EQ("old archive", std::string(old.begin(), old.end()));
    const std::vector<char> partial = bytes(m_target + ".partial");
    EXPECT_EQ("half", std::string(partial.begin(), partial.end()));
    EXPECT_EQ((Names{"run.csv", "run.hdf5", "run.hdf5.partial"}), folderNames(m_dir));
}

TEST_F(ImportTargetTest, FailureBeforeAnythingWasWrittenLeavesNoFile)
{
    {
        fwkImportTarget target;
        ASSERT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
        StderrCapture err;
        EXPECT_EQ(17, target.finish(17));
        EXPECT_EQ(0, countRecords(err.text()));
    }
    EXPECT_EQ((Names{"run.csv"}), folderNames(m_dir));
}

TEST_F(ImportTargetTest, AnUnfinishedTargetIsFinishedAsFailed)
{
    {
        StderrCapture err;
        fwkImportTarget target;
        ASSERT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
        writeText(target.tempName(), "half");
    }
    EXPECT_EQ((Names{"run.csv", "run.hdf5.partial"}), folderNames(m_dir));
}

TEST_F(ImportTargetTest, RefusedTargetsCreateNothing)
{
    writeText(file("taken.hdf5"), "kept");
    std::filesystem::create_directories(m_dir / "sub");
    struct Case {
        std::string target;
        boolean_t replace;
        _fwkCODE code;
    };
    const Case cases[] = {
        {m_source, 1, 17},                                    // a source itself
        {(m_dir / "sub" / ".." / "run.csv").string(), 1, 17}, // the same file by another name
        {file("taken.hdf5"), 0, 17},                          // exists, not to be replaced
        {(m_dir / "missing" / "x.hdf5").string(), 1, 13},     // no folder to write into
    };
    for (const Case& c : cases) {
        fwkImportTarget target;
        StderrCapture err;
        EXPECT_EQ(c.code, target.begin(&m_sources, c.target.c_str(), c.replace)) << c.target;
        EXPECT_EQ(1, countRecords(err.text())) << c.target;
        EXPECT_STREQ("", target.tempName());
        EXPECT_EQ(17, target.finish(0));
    }
    EXPECT_EQ((Names{"run.csv", "sub", "taken.hdf5"}), folderNames(m_dir));
    EXPECT_EQ(24, fwkImportTarget().begin(&m_sources, nullptr, 1));
}

TEST_F(ImportTargetTest, TwoImportsToOneFolderGetTheirOwnTemporaryNames)
{
    fwkImportTarget first;
    fwkImportTarget second;
    ASSERT_EQ(0, first.begin(&m_sources, m_target.c_str(), 1));
    ASSERT_EQ(0, second.begin(&m_sources, m_target.c_str(), 1));
    EXPECT_STRNE(first.tempName(), second.tempName());
    EXPECT_EQ(17, first.begin(&m_sources, m_target.c_str(), 1));
    EXPECT_EQ(17, first.finish(17));
    EXPECT_EQ(17, second.finish(17));
}

} // namespace
