// Archive slots and their derived archives.
#include "ProcessIds.h"
#include "SmallFileSystem.h"
#include "StderrCapture.h"
#include "Unprivileged.h"
#include "WorkspaceTestSupport.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkFileUtils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Time stamps of every used slot of a time dimension.
std::vector<unsigned int> stamps(fwkArchiveTimeDimImpl* dim)
{
    std::vector<unsigned int> out;
    for (unsigned long i = 0; i < dim->getLength(); ++i) {
        out.push_back(dim->getTimestamp(i));
    }
    return out;
}

// A file's bytes and modification time.
struct FileState {
    std::vector<char> bytes;
    long long mtimeNs = -1;
    bool operator==(const FileState& o) const { return bytes == o.bytes && mtimeNs == o.mtimeNs; }
};

FileState currentState(const std::string& path)
{
    struct stat st;
    FileState state;
    state.bytes = ArchiveTest::bytes(path);
    if (stat(path.c_str(), &st) == 0) {
        state.mtimeNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return state;
}

// The state of `path`, its modification time first set back to a fixed past
// one, so that any write shows as a new time.
FileState agedState(const std::string& path)
{
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    EXPECT_EQ(0, utimensat(AT_FDCWD, path.c_str(), past, 0));
    return currentState(path);
}

} // namespace

TEST_F(WorkspaceTest, SessionAndReferenceWithTheirDerivedArchives)
{
    // A derived channel of the workspace reaches every derived archive.
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    ASSERT_NE(nullptr, m_manager.createChannel(wks::kDerivedFastDim, "vSquared", "", fwkTYPE_FLOAT64, 1, 0));
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    ASSERT_EQ(0, m_manager.openArchive(1, m_reference.c_str(), m_derivedDir.c_str()));

    EXPECT_TRUE(m_manager.isArchiveOpen(0));
    EXPECT_TRUE(m_manager.isArchiveOpen(1));
    EXPECT_STREQ(m_session.c_str(), m_manager.getDataArchiveFileName(0));
    EXPECT_STREQ(m_reference.c_str(), m_manager.getDataArchiveFileName(1));
    EXPECT_EQ(derived("5_run3.hdf5"), m_manager.getDerivedArchiveFileName(0));
    EXPECT_EQ(derived("5_ref.hdf5"), m_manager.getDerivedArchiveFileName(1));

    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        // Same time axis in the data and the derived archive; only the derived
        // channel (no data channel) in the derived one.
        fwkArchiveTimeDimImpl* dataDim = m_manager.getTimeDim(wks::kFastDim, 0, slot);
        fwkArchiveTimeDimImpl* derivedDim = m_manager.getTimeDim(wks::kDerivedFastDim, 0, slot);
        ASSERT_NE(nullptr, dataDim);
        ASSERT_NE(nullptr, derivedDim);
        EXPECT_NE(dataDim->getArchive(), derivedDim->getArchive());
        EXPECT_GT(dataDim->getLength(), 0u);
        EXPECT_EQ(stamps(dataDim), stamps(derivedDim));
        EXPECT_NE(nullptr, derivedDim->getChannel("vSquared"));
        EXPECT_EQ(nullptr, derivedDim->getChannel(synthetic::kSpeed));
        EXPECT_NE(nullptr,
                  m_manager.getChannel("/::SECTION_DERIVED::Orvane::100.000000Hz::vSquared", 0, slot));
    }

    // Closing a slot closes both of its archives and leaves both files.
    const std::string derived0 = m_manager.getDerivedArchiveFileName(0);
    EXPECT_EQ(0, m_manager.closeArchive(0));
    EXPECT_FALSE(m_manager.isArchiveOpen(0));
    EXPECT_TRUE(m_manager.isArchiveOpen(1));
    EXPECT_TRUE(File_exists(derived0.c_str()));
    for (const std::string& name : {m_session, derived0}) {
        fwkArchiveImpl archive; // opens for writing only once the slot let go
        EXPECT_EQ(0, archive.open(name.c_str())) << name;
        EXPECT_EQ(0, archive.close());
    }
    EXPECT_EQ(0, m_manager.closeArchive(0)); // an empty slot
    EXPECT_EQ(0, m_manager.close());
}

TEST_F(WorkspaceTest, SameArchiveInBothSlotsGetsTheSuffix)
{
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    ASSERT_EQ(0, m_manager.openArchive(1, m_session.c_str(), m_derivedDir.c_str()));
    EXPECT_EQ(derived("5_run3.hdf5"), m_manager.getDerivedArchiveFileName(0));
    EXPECT_EQ(derived("5_run3_1.hdf5"), m_manager.getDerivedArchiveFileName(1));
    ASSERT_EQ(0, m_manager.closeArchives());

    // Slot 1 first: the suffix goes to slot 0.
    ASSERT_EQ(0, m_manager.openArchive(1, m_session.c_str(), m_derivedDir.c_str()));
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    EXPECT_EQ(derived("5_run3.hdf5"), m_manager.getDerivedArchiveFileName(1));
    EXPECT_EQ(derived("5_run3_1.hdf5"), m_manager.getDerivedArchiveFileName(0));
}

TEST_F(WorkspaceTest, DerivedFolderForms)
{
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    // No folder: next to the data archive, the separator doubled.
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), nullptr));
    EXPECT_EQ(m_dir.string() + "//5_run3.hdf5", m_manager.getDerivedArchiveFileName(0));
    ASSERT_EQ(0, m_manager.closeArchive(0));

    // An empty folder: relative to the working directory.
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(m_derivedDir.c_str()));
    const _fwkCODE code = m_manager.openArchive(0, m_session.c_str(), "");
    const std::string name = code == 0 ? m_manager.getDerivedArchiveFileName(0) : "";
    m_manager.closeArchive(0);
    ASSERT_EQ(0, chdir(previous));
    EXPECT_EQ(0, code);
    EXPECT_EQ("5_run3.hdf5", name);
    EXPECT_TRUE(File_exists(derived("5_run3.hdf5").c_str()));
}

TEST_F(WorkspaceTest, SlotRefusals)
{
    {
        StderrCapture capture;
        EXPECT_EQ(17, m_manager.openArchive(0, m_session.c_str(), nullptr));
        EXPECT_TRUE(hasRecord(capture.text(), "Workspace must be open"));
    }
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    struct Case {
        int index;
        const char* name;
        int code;
        std::string message;
    };
    const std::string missing = file("missing.hdf5");
    const Case cases[] = {
        {0, nullptr, 15, "Error on workspace archive: parameter <dataArchiveName> is null"},
        {2, m_session.c_str(), 22, "Index out of range"},
        {-1, m_session.c_str(), 22, "Index out of range"},
        {0, missing.c_str(), 13, "File does not exist: " + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StderrCapture capture;
        EXPECT_EQ(c.code, m_manager.openArchive(c.index, c.name, m_derivedDir.c_str()));
        EXPECT_TRUE(hasRecord(capture.text(), c.message));
        EXPECT_FALSE(m_manager.isArchiveOpen(0));
    }
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    {
        StderrCapture capture;
        EXPECT_EQ(17, m_manager.openArchive(0, m_reference.c_str(), m_derivedDir.c_str()));
        EXPECT_TRUE(hasRecord(capture.text(), "Archive already open at index 0"));
    }
    EXPECT_STREQ(m_session.c_str(), m_manager.getDataArchiveFileName(0));
    {
        StderrCapture capture;
        EXPECT_FALSE(m_manager.isArchiveOpen(2));
        EXPECT_EQ(nullptr, m_manager.getDataArchiveFileName(1));
        EXPECT_EQ(nullptr, m_manager.getDerivedArchiveFileName(5));
        EXPECT_EQ(22, m_manager.closeArchive(2));
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, "Index out of range"));
        EXPECT_TRUE(hasRecord(text, "Archive at index 1 is not open"));
    }
    EXPECT_EQ(0, m_manager.updateDerivedArchive(0, 0));
    EXPECT_EQ(17, m_manager.updateDerivedArchive(1, 0));
    EXPECT_EQ(22, m_manager.updateDerivedArchive(2, 1));
    EXPECT_EQ(17, m_manager.openDerivedArchive(1, nullptr));
    EXPECT_TRUE(m_manager.isCompatibleDataArchive("anything"));
    EXPECT_FALSE(m_manager.isCompatibleDerivedArchive(m_manager.getDerivedArchiveFileName(0)));
}

TEST_F(WorkspaceTest, FormerDerivedArchiveIsReplaced)
{
    openSlots(false);
    const std::string name = m_manager.getDerivedArchiveFileName(0);
    ASSERT_EQ(0, m_manager.closeArchive(0));
    // A file left from an earlier run is built afresh.
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    EXPECT_EQ(name, m_manager.getDerivedArchiveFileName(0));
}

TEST_F(WorkspaceTest, UserFileAtTheDerivedNameIsNeverReplaced)
{
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    const std::string target = derived("5_run3.hdf5");
    // A text file, and a session archive (a netCDF file without the mark).
    const std::vector<std::string> sources = {"", m_reference};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source.empty() ? "text file" : "session archive");
        if (source.empty()) {
            writeText(target, "a user's notes\n");
        } else {
            std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        }
        const std::vector<char> before = bytes(target);
        StderrCapture capture;
        EXPECT_EQ(13, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, "File " + target + " is not a derived archive: not replaced"));
        EXPECT_TRUE(hasRecord(text, "Move or delete " + target +
                                        " (the derived archive of this session is built under that name), "
                                        "then open the session again"));
        EXPECT_TRUE(
            hasRecord(text, "Unable to open external derived archive for data archive: " + m_session));
        EXPECT_FALSE(m_manager.isArchiveOpen(0));
        EXPECT_EQ(before, bytes(target));
        EXPECT_EQ(0, m_manager.closeArchive(0));
        EXPECT_EQ(before, bytes(target));
    }
}

TEST_F(WorkspaceTest, LeftoversOfACutDerivedBuildDoNotLockTheSession)
{
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    const std::string target = derived("5_run3.hdf5");
    const std::string stale = target + ".tmp" + std::to_string(endedProcessId()) + "_0";
    // What a build killed at the derived name left: an empty file, or an
    // archive without the mark, groups or events.
    const std::vector<std::string> stubs = {"empty file", "bare archive"};
    for (const std::string& stub : stubs) {
        SCOPED_TRACE(stub);
        if (stub == "empty file") {
            writeText(target, "");
        } else {
            fwkArchiveImpl bare;
            ASSERT_EQ(0, bare.build(target.c_str()));
        }
        writeText(stale, "a build under a temporary name, killed");
        ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
        EXPECT_EQ(target, m_manager.getDerivedArchiveFileName(0));
        EXPECT_TRUE(
            fwkArchiveImpl::hasRootAttribute(target.c_str(), fwkWorkspaceManagerImpl::DERIVED_MARKER));
        ASSERT_EQ(0, m_manager.closeArchive(0));
        // Nothing but the derived archive is left in its folder.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(m_derivedDir)) {
            left.push_back(entry.path().string());
        }
        EXPECT_EQ(std::vector<std::string>{target}, left);
    }
}

TEST_F(WorkspaceTest, FailedDerivedBuildNamesTheDerivedArchive)
{
    // A data channel named with "@" cannot be copied with its values, so the
    // derived build fails while it runs under its temporary name.
    editSessionGroup(m_session, [](fwkArchiveGroupImpl* group) {
        fwkArchiveTimeDimImpl* dim = group->getTimeDim("100.000000Hz");
        ASSERT_NE(nullptr, dim);
        ASSERT_NE(nullptr, dim->createChannel("@extra", "", fwkTYPE_FLOAT64, 1));
    });
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    StderrCapture capture;
    EXPECT_NE(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    const std::string text = capture.text();
    EXPECT_TRUE(hasRecord(text, "Unable to create external derived archive: " + derived("5_run3.hdf5")))
        << text;
    EXPECT_EQ(std::string::npos, text.find(".tmp")) << text;
    EXPECT_FALSE(m_manager.isArchiveOpen(0));
    EXPECT_TRUE(std::filesystem::is_empty(m_derivedDir));
}

// A derived archive built on a disk without room for it: the slot stays
// empty and nothing of the file given up stays on disk or holds room; with
// room again the slot opens.
TEST_F(WorkspaceTest, DerivedBuildOnAFullDiskHoldsNothing)
{
    const ScopedSmallFileSystem small(m_dir.string() + "_small", "8m");
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here (" << small.why() << ")";
    }
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    ASSERT_TRUE(fillUp(small.dir(), 16384));
    const off_t room = roomOn(small.dir());
    EXPECT_NE(0, m_manager.openArchive(0, m_session.c_str(), small.dir().c_str()));
    EXPECT_FALSE(m_manager.isArchiveOpen(0));
    EXPECT_EQ(std::vector<std::string>{"filler"}, folderNames(small.dir()));
    EXPECT_EQ(room, roomOn(small.dir()));

    ASSERT_EQ(0, std::remove((small.dir() + "/filler").c_str()));
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), small.dir().c_str()));
    EXPECT_EQ(0, m_manager.closeArchive(0));
}

TEST_F(WorkspaceTest, OpenSlotFileIsNeverReplaced)
{
    // Slot 0 holds the session; slot 1's derived name (another spelling of the
    // folder) leads to slot 0's derived archive.
    openSlots(false);
    const std::vector<char> before = bytes(m_session);
    StderrCapture capture;
    EXPECT_EQ(17, m_manager.openArchive(1, m_session.c_str(), (m_derivedDir + "/").c_str()));
    EXPECT_TRUE(
        hasRecord(capture.text(), "File " + m_derivedDir + "//5_run3.hdf5" +
                                      " is open in the workspace: not replaced by a derived archive"));
    EXPECT_FALSE(m_manager.isArchiveOpen(1));
    EXPECT_TRUE(m_manager.isArchiveOpen(0));
    EXPECT_NE(nullptr, m_manager.getChannel(wks::kSpeedPath, 0, 0));
}

TEST_F(WorkspaceTest, SlotOpenAndCloseDropCachedResults)
{
    openSlots(false);
    fwkArchiveQueryImpl request(wks::kSpeedPath, 0);
    ASSERT_EQ(0, m_manager.getData(&request, 0));
    ASSERT_NE(nullptr, request.getQueryData());
    const double first = request.getQueryData()->getTimeAt(0);

    // After the slot closed, no result of its former archive is handed out.
    ASSERT_EQ(0, m_manager.closeArchive(0));
    EXPECT_EQ(nullptr, request.getQueryData());

    // The reference (another session length) opens in slot 0: a fresh read.
    ASSERT_EQ(0, m_manager.openArchive(0, m_reference.c_str(), m_derivedDir.c_str()));
    ASSERT_EQ(0, m_manager.getData(&request, 0));
    ASSERT_NE(nullptr, request.getQueryData());
    SyntheticSession reference(shortSessionOptions(3));
    EXPECT_EQ(first, request.getQueryData()->getTimeAt(0));
    EXPECT_EQ(static_cast<double>(reference.slotTimeMs(100.0, reference.slotCount(100.0) - 1)),
              request.getQueryData()->getTimeAt(request.getQueryData()->getLength() - 1));
    EXPECT_EQ(0, m_manager.remove(&request));
}

// A session the user may only read opens into a slot read-only (the slot
// writes only to its derived archive); its queries give samples and the file
// stays byte-identical. Root writes whatever the permission bits say, so
// under root the case runs in a child that has become "nobody".
TEST_F(WorkspaceTest, ReadOnlySessionOpensIntoASlot)
{
    ASSERT_EQ(0, chmod(m_session.c_str(), 0444));
    const std::vector<char> before = bytes(m_session);
    // Exit codes of the case: 0, or the number of the first failed step.
    auto run = [this]() -> int {
        if (access(m_session.c_str(), W_OK) == 0) {
            return 1;
        }
        if (m_manager.open(m_wks.c_str()) != 0 ||
            m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()) != 0) {
            return 2;
        }
        fwkArchiveChannelImpl* speed = m_manager.getChannel(wks::kSpeedPath, 0, 0);
        if (speed == nullptr || !speed->getArchive()->isReadOnly()) {
            return 3;
        }
        fwkVariant values;
        fwkVariant stamps;
        fwkVariant dists;
        if (speed->query(1000, 5000, 100, &values, &stamps, &dists, INTERPOLATION_LINEAR, 0) != 0 ||
            values.length() == 0 || m_manager.getTimeDim(wks::kDerivedFastDim, 0, 0) == nullptr) {
            return 4;
        }
        if (m_manager.closeArchive(0) != 0 || m_manager.close() != 0) {
            return 5;
        }
        return 0;
    };
    if (geteuid() == 0) {
        // The child reaches the scratch folder, the workspace and the derived
        // folder as another user.
        for (const std::string& path : {m_dir.string(), m_derivedDir}) {
            ASSERT_EQ(0, chmod(path.c_str(), 0777));
        }
        ASSERT_EQ(0, chmod(m_wks.c_str(), 0666));
    }
    std::string skip;
    const int result = runUnprivileged(run, &skip);
    if (result < 0) {
        chmod(m_session.c_str(), 0644);
        GTEST_SKIP() << skip;
    }
    EXPECT_EQ(0, result);
    EXPECT_EQ(before, bytes(m_session));
    chmod(m_session.c_str(), 0644);
}

// Viewing a session (a slot opened on it, its samples read, the slot closed)
// leaves its file as it was: the same bytes and modification time, whatever
// the file's permissions and however many slots hold it. So does building a
// workspace from it.
TEST_F(WorkspaceTest, ViewingASessionLeavesItsFileAsItWas)
{
    struct Case {
        const char* what;
        mode_t mode;
        std::vector<int> slots; // empty: a workspace built from the session
    };
    const Case cases[] = {
        {"writable session in slot 0", 0644, {0}},      {"read-only session in slot 0", 0444, {0}},
        {"writable session in slot 1", 0644, {1}},      {"one session in both slots", 0644, {0, 1}},
        {"workspace built from the session", 0644, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, chmod(m_session.c_str(), c.mode));
        const FileState before = agedState(m_session);
        if (c.slots.empty()) {
            EXPECT_EQ(0, m_manager.build(file("other.wks").c_str(), m_session.c_str()));
        } else {
            ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
            for (int slot : c.slots) {
                ASSERT_EQ(0, m_manager.openArchive(slot, m_session.c_str(), m_derivedDir.c_str()));
                fwkArchiveQueryImpl request(wks::kSpeedPath, static_cast<unsigned int>(slot));
                EXPECT_EQ(0, m_manager.getData(&request, 0));
                ASSERT_NE(nullptr, request.getQueryData());
                EXPECT_GT(request.getQueryData()->getLength(), 0u);
                EXPECT_EQ(0, m_manager.remove(&request));
            }
            EXPECT_EQ(0, m_manager.sync());
            for (int slot : c.slots) {
                EXPECT_EQ(0, m_manager.closeArchive(slot));
            }
            EXPECT_EQ(0, m_manager.close());
        }
        EXPECT_TRUE(before == currentState(m_session));
        chmod(m_session.c_str(), 0644);
    }
}

// A process killed while its slot holds the session open leaves the
// session's bytes as they were.
TEST_F(WorkspaceTest, KillWhileASlotHoldsTheSessionLeavesItsBytes)
{
    const std::vector<char> before = bytes(m_session);
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        const char opened = m_manager.open(m_wks.c_str()) == 0 &&
                                    m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()) == 0 &&
                                    m_manager.getChannel(wks::kSpeedPath, 0, 0) != nullptr
                                ? 'y'
                                : 'n';
        if (write(ready[1], &opened, 1) != 1) {
            _exit(2);
        }
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    char opened = 0;
    EXPECT_EQ(1, read(ready[0], &opened, 1));
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_EQ('y', opened);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(before, bytes(m_session));
}

// What is copied into the data section of an open slot, and a formula set on
// a channel there, reach the session file; the slot's items handed out
// before keep reading it.
TEST_F(WorkspaceTest, CopyIntoTheDataSectionReachesTheSession)
{
    openSlots(false);
    fwkArchiveChannelImpl* speed = m_manager.getChannel(wks::kSpeedPath, 0, 0);
    ASSERT_NE(nullptr, speed);
    ASSERT_TRUE(speed->getArchive()->isReadOnly());
    const std::string added = std::string(wks::kFastDim) + "::added";
    ASSERT_NE(nullptr, m_manager.createChannel(wks::kFastDim, "added", "", fwkTYPE_FLOAT64, 1, 1));
    EXPECT_EQ(0, m_manager.setFormulaBody(added.c_str(), "return 1"));
    fwkArchiveChannelImpl* inSlot = m_manager.getChannel(added.c_str(), 0, 0);
    ASSERT_NE(nullptr, inSlot);
    EXPECT_EQ(speed->getArchive(), inSlot->getArchive());
    fwkVariant values;
    fwkVariant times;
    fwkVariant dists;
    ASSERT_EQ(0, speed->query(1000, 5000, 100, &values, &times, &dists, INTERPOLATION_LINEAR, 0));
    EXPECT_GT(values.length(), 0u);
    ASSERT_EQ(0, m_manager.closeArchive(0));
    ASSERT_EQ(0, m_manager.close());

    fwkArchiveImpl session;
    ASSERT_EQ(0, session.open(m_session.c_str(), 1));
    fwkArchiveGroupImpl* group = session.getGroup(synthetic::kGroup);
    fwkArchiveTimeDimImpl* dim = group != nullptr ? group->getTimeDim("100.000000Hz") : nullptr;
    fwkArchiveChannelImpl* channel = dim != nullptr ? dim->getChannel("added") : nullptr;
    ASSERT_NE(nullptr, channel);
    fwkString formula;
    EXPECT_STREQ("return 1", channel->getFormula(&formula));
    EXPECT_EQ(0, session.close());
}

// A file that cannot be read says why: a symlink loop is not a missing file.
TEST_F(WorkspaceTest, UnreadableSessionTellsItsCause)
{
    const std::string loop = file("loop.hdf5");
    ASSERT_EQ(0, symlink(file("loop2.hdf5").c_str(), loop.c_str()));
    ASSERT_EQ(0, symlink(loop.c_str(), file("loop2.hdf5").c_str()));
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    {
        StderrCapture cap;
        EXPECT_EQ(13, m_manager.openArchive(0, loop.c_str(), m_derivedDir.c_str()));
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to read " + loop + ": " + std::strerror(ELOOP)))
            << cap.text();
    }
    {
        StderrCapture cap;
        EXPECT_EQ(13, m_manager.openArchive(0, file("missing.hdf5").c_str(), m_derivedDir.c_str()));
        EXPECT_TRUE(hasRecord(cap.text(), "File does not exist: " + file("missing.hdf5"))) << cap.text();
    }
    EXPECT_FALSE(m_manager.isArchiveOpen(0));
}

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ASAN 1
#endif
#endif

// A session declaring 10^9 used slots in a 54 KB file is refused with 16 and
// a record when it opens into a slot, within an address space of 1 GB (its
// time stamps alone would take 4 GB); the file stays byte-identical.
TEST_F(WorkspaceTest, HugeDeclaredSlotCountIsRefusedWithinMemory)
{
#ifdef ORVANE_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#else
    const std::string huge = file("huge.hdf5");
    ASSERT_TRUE(writeHugeSlotCountArchive(huge));
    const std::vector<char> before = bytes(huge);
    // The copy into the derived archive takes what the file can store.
    const std::string record = "Time dimension 1000.000000Hz holds 1000000000 used slots, more than the " +
                               std::to_string(before.size() / 4) + " read at once";
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit = {1ul << 30, 1ul << 30};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            _exit(101);
        }
        fwkWorkspaceManagerImpl manager;
        if (manager.open(m_wks.c_str()) != 0) {
            _exit(102);
        }
        StderrCapture cap;
        const int code = manager.openArchive(0, huge.c_str(), m_derivedDir.c_str());
        const bool recorded = hasRecord(cap.text(), record);
        manager.closeArchive(0);
        manager.close();
        _exit(recorded ? code : 103);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) == 101) {
        GTEST_SKIP() << "the address space cannot be limited here";
    }
    EXPECT_EQ(16, WEXITSTATUS(status));
    EXPECT_EQ(before, bytes(huge));
#endif
}
