#include "ImportTestSupport.h"
#include "fwkArchiveImporterImpl.h"
#include "fwkStringList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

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

    // An import over an old target that wrote "half" and failed with `code`,
    // `error` left by its last call; the records it wrote.
    std::string failedImport(_fwkCODE code, int error)
    {
        writeText(m_target, "old archive");
        fwkImportTarget target;
        EXPECT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
        writeText(target.tempName(), "half");
        StderrCapture err;
        errno = error;
        EXPECT_EQ(code, target.finish(code));
        return err.text();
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

// A target that is a link to a file not made yet: the import makes that file
// and the link stays, however the link names it.
TEST_F(ImportTargetTest, AnImportThroughADanglingLinkMakesTheFileItLeadsTo)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name, text
    };
    const std::string made = (m_dir / "real" / "made.hdf5").string();
    const Case cases[] = {
        {"absolute", {{"run.hdf5", made}}},
        {"relative", {{"run.hdf5", "real/made.hdf5"}}},
        {"chain", {{"run.hdf5", "second.lnk"}, {"second.lnk", "real/made.hdf5"}}},
    };
    std::filesystem::create_directories(m_dir / "real");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& link : c.links) {
            ASSERT_EQ(0, symlink(link.second.c_str(), file(link.first.c_str()).c_str()));
        }
        fwkImportTarget target;
        ASSERT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
        writeText(target.tempName(), "new archive");
        EXPECT_EQ(0, target.finish(0));
        EXPECT_TRUE(std::filesystem::is_symlink(m_target));
        const std::vector<char> now = bytes(made);
        EXPECT_EQ("new archive", std::string(now.begin(), now.end()));
        EXPECT_EQ((Names{"made.hdf5"}), folderNames(m_dir / "real"));
        for (const auto& link : c.links) {
            std::filesystem::remove(file(link.first.c_str()));
        }
        std::filesystem::remove(made);
    }
}

TEST_F(ImportTargetTest, FailureKeepsOnlyThePartialFileAndTheTargetUntouched)
{
    const std::string log = failedImport(23, 0);
    EXPECT_TRUE(hasRecord(log, "Import failed, partial archive kept as " + m_target + ".partial")) << log;
    EXPECT_EQ(1, countRecords(log));
    const std::vector<char> old = bytes(m_target);
    EXPECT_EQ("old archive", std::string(old.begin(), old.end()));
    const std::vector<char> partial = bytes(m_target + ".partial");
    EXPECT_EQ("half", std::string(partial.begin(), partial.end()));
    EXPECT_EQ((Names{"run.csv", "run.hdf5", "run.hdf5.partial"}), folderNames(m_dir));
}

// A failed import keeps what it wrote under the first free name: the target's
// when nothing was there, never over an earlier file.
TEST_F(ImportTargetTest, FailureKeepsThePartialFileWithoutReplacingAny)
{
    struct Case {
        const char* what;
        Names before;   // files there before, holding "earlier"
        std::string at; // where the partial file is then
        bool record;    // "… kept as <at>"
    };
    const Case cases[] = {
        {"no target", {}, "run.hdf5", false},
        {"only an earlier partial file", {"run.hdf5.partial"}, "run.hdf5", false},
        {"a target and its partial file",
         {"run.hdf5", "run.hdf5.partial", "run.hdf5.3.partial"},
         "run.hdf5.2.partial",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : c.before) {
            writeText(file(name), "earlier");
        }
        StderrCapture err;
        {
            fwkImportTarget target;
            ASSERT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
            writeText(target.tempName(), "half");
            EXPECT_EQ(13, target.finish(13));
        }
        const std::string log = err.text();
        EXPECT_EQ(c.record, hasRecord(log, "Import failed, partial archive kept as " + file(c.at))) << log;
        EXPECT_EQ(c.record ? 1 : 0, countRecords(log)) << log;
        Names expected = c.before;
        expected.push_back("run.csv");
        expected.push_back(c.at);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(expected, folderNames(m_dir));
        for (const std::string& name : expected) {
            const std::vector<char> now = bytes(file(name));
            const std::string want = name == "run.csv" ? "1;2\n" : name == c.at ? "half" : "earlier";
            EXPECT_EQ(want, std::string(now.begin(), now.end())) << name;
            if (name != "run.csv") {
                std::filesystem::remove(file(name));
            }
        }
    }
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
    EXPECT_EQ((Names{"run.csv", "run.hdf5"}), folderNames(m_dir));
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
        // The reason; a target that cannot be made is also an archive that
        // cannot be built.
        EXPECT_EQ(c.code == 13 ? 2 : 1, countRecords(err.text())) << c.target;
        EXPECT_EQ(c.code == 13, hasRecord(err.text(), "Unable to create an empty archive")) << c.target;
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

// An import killed before it finished leaves its temporary file; the next
// import to the same target removes it, and only it: files of live processes,
// of other targets and other names stay.
TEST_F(ImportTargetTest, TheNextImportRemovesTemporaryFilesOfEndedProcesses)
{
    const std::string dead = std::to_string(deadPid());
    const std::string self = std::to_string(static_cast<long>(getpid()));
    const Names kept = {"other.hdf5.tmp" + dead + "_0",       // another target
                        "run.hdf5.tmp" + self + "_0",         // this process
                        "run.hdf5.tmp1_0",                    // a live process
                        "run.hdf5.tmp" + dead + "_0.partial", // not a temporary name
                        "run.hdf5.tmp" + dead + "_",
                        "run.hdf5.tmp_0",
                        "run.hdf5.tmp0_0",
                        "xrun.hdf5.tmp" + dead + "_0"};
    const Names removed = {"run.hdf5.tmp" + dead + "_0", "run.hdf5.tmp" + dead + "_17"};
    for (const std::string& name : kept) {
        writeText(file(name), "x");
    }
    for (const std::string& name : removed) {
        writeText(file(name), "a killed import");
    }
    Names expected = kept;
    expected.push_back("run.csv");
    expected.push_back("run.hdf5");
    std::sort(expected.begin(), expected.end());

    {
        fwkImportTarget target;
        StderrCapture err;
        ASSERT_EQ(0, target.begin(&m_sources, m_target.c_str(), 1));
        writeText(target.tempName(), "new archive");
        EXPECT_EQ(0, target.finish(0));
        EXPECT_EQ(0, countRecords(err.text()));
    }
    EXPECT_EQ(expected, folderNames(m_dir));

    // A target named without a folder lies in the working folder.
    writeText(file("run.hdf5.tmp" + dead + "_2"), "a killed import");
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    {
        fwkImportTarget target;
        EXPECT_EQ(0, target.begin(&m_sources, "run.hdf5", 1));
        EXPECT_EQ(17, target.finish(17));
    }
    std::filesystem::current_path(cwd);
    EXPECT_EQ(expected, folderNames(m_dir));
}

// A partial archive that a full disk cut is kept like any other: what was
// written before the failure is the user's.
TEST_F(ImportTargetTest, AFullDiskKeepsThePartialFile)
{
    const std::string log = failedImport(13, ENOSPC);
    EXPECT_TRUE(hasRecord(log, "Import failed, partial archive kept as " + m_target + ".partial")) << log;
    EXPECT_EQ(1, countRecords(log));
    EXPECT_EQ((Names{"run.csv", "run.hdf5", "run.hdf5.partial"}), folderNames(m_dir));
    const std::vector<char> old = bytes(m_target);
    EXPECT_EQ("old archive", std::string(old.begin(), old.end()));
    const std::vector<char> partial = bytes(m_target + ".partial");
    EXPECT_EQ("half", std::string(partial.begin(), partial.end()));
}

} // namespace
