// The workspace file: build, open, sync, close, sections.
#include "ProcessIds.h"
#include "SmallFileSystem.h"
#include "StderrCapture.h"
#include "WorkspaceTestSupport.h"
#include "fwkPath.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netcdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

// The file system's answer to an exchange of names (renameat2 with
// RENAME_EXCHANGE): 0 lets it through, else the errno it fails with.
static int g_exchangeRefusal = 0;

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) noexcept
{
    if ((flags & RENAME_EXCHANGE) != 0 && g_exchangeRefusal != 0) {
        errno = g_exchangeRefusal;
        return -1;
    }
    using Fn = int (*)(int, const char*, int, const char*, unsigned int);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "renameat2"));
    return real(fromDir, from, toDir, to, flags);
}

// A group whose coded name holds this text is refused by the file (null: none).
static const char* g_refusedGroup = nullptr;

extern "C" int nc_def_grp(int parent, const char* name, int* id)
{
    if (g_refusedGroup != nullptr && name != nullptr && std::strstr(name, g_refusedGroup) != nullptr) {
        return NC_EPERM;
    }
    using Fn = int (*)(int, const char*, int*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "nc_def_grp"));
    return real(parent, name, id);
}

TEST_F(WorkspaceTest, BuildOpenSyncCloseReopen)
{
    // build leaves both the workspace and slot 0 closed.
    EXPECT_FALSE(m_manager.isOpen());
    EXPECT_FALSE(m_manager.isArchiveOpen(0));

    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_STREQ(m_wks.c_str(), m_manager.getFileName());
    fwkArchiveGroupImpl* data = m_manager.getRootItem(DATA_ARCHIVE);
    fwkArchiveGroupImpl* derivedSection = m_manager.getRootItem(DERIVED_ARCHIVE);
    fwkArchiveGroupImpl* user = m_manager.getRootItem(USER_ARCHIVE);
    ASSERT_NE(nullptr, data);
    ASSERT_NE(nullptr, derivedSection);
    ASSERT_NE(nullptr, user);
    EXPECT_STREQ("SECTION_DATA", data->getName());
    EXPECT_STREQ("SECTION_DERIVED", derivedSection->getName());
    EXPECT_NE(nullptr, user->getGroup("MACROS"));

    // The data section holds the channels with unit, type and depth but no
    // samples, no time stamps and no events.
    fwkArchiveChannelImpl* speed = m_manager.getChannel(wks::kSpeedPath, 1, 2);
    ASSERT_NE(nullptr, speed);
    EXPECT_EQ(fwkTYPE_FLOAT32, speed->getType());
    EXPECT_EQ(1u, speed->getDepth());
    EXPECT_EQ(0u, speed->getDimension()->getLength());
    fwkArchiveGroupImpl* group = m_manager.getGroup(wks::kGroupPath, 1, 2);
    ASSERT_NE(nullptr, group);
    fwkList<fwkArchiveEventImpl*> events;
    ASSERT_NE(nullptr, group->getEvents(&events));
    EXPECT_EQ(0, events.count());
    EXPECT_NE(nullptr, group->getAttribute(synthetic::kCarModel));

    // The derived section has the time dimensions and no channels of the data.
    fwkArchiveTimeDimImpl* derivedDim = m_manager.getTimeDim(wks::kDerivedFastDim, 1, 2);
    ASSERT_NE(nullptr, derivedDim);
    fwkList<fwkArchiveChannelImpl*> channels;
    ASSERT_NE(nullptr, derivedDim->getChannels(&channels));
    EXPECT_EQ(2, channels.count()); // "@time" and "@dist"

    EXPECT_EQ(0, m_manager.sync());
    EXPECT_EQ(0, m_manager.close());
    EXPECT_FALSE(m_manager.isOpen());
    EXPECT_STREQ("", m_manager.getFileName());

    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_NE(nullptr, m_manager.getChannel(wks::kSpeedPath, 1, 2));
    EXPECT_EQ(0, m_manager.close());

    // A second build onto the same names works again.
    EXPECT_EQ(0, m_manager.build(m_wks.c_str(), m_session.c_str()));
    EXPECT_FALSE(m_manager.isOpen());
}

TEST_F(WorkspaceTest, FailedBuildLeavesTheWorkspaceThatWasThere)
{
    // A build that fails at each section group after the file was begun, and
    // one (no group refused) on a disk with room for the workspace but not
    // for a second copy of it.
    const ScopedSmallFileSystem small(m_dir.string() + "_small", "8m");
    struct Case {
        const char* refused;
        std::string wks;
    };
    const auto addLayouts = [this](const std::string& wks) {
        ASSERT_EQ(0, m_manager.open(wks.c_str()));
        ASSERT_NE(nullptr, m_manager.getRootItem(USER_ARCHIVE)->createHierarchicalItem("Layouts", 14));
        ASSERT_EQ(0, m_manager.close());
    };
    std::vector<Case> cases = {{"SECTION_DATA", m_wks}, {"SECTION_DERIVED", m_wks}, {"MACROS", m_wks}};
    addLayouts(m_wks);
    if (small.mounted()) {
        cases.push_back({nullptr, small.dir() + "/5.wks"});
        ASSERT_EQ(0, m_manager.build(cases.back().wks.c_str(), m_session.c_str()));
        addLayouts(cases.back().wks);
    } else {
        std::cout << "full-disk case not run: cannot mount a small file system here (" << small.why()
                  << ")\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused != nullptr ? c.refused : "full disk");
        const bool full = c.refused == nullptr;
        const std::string folder = std::filesystem::path(c.wks).parent_path().string();
        const std::vector<char> before = bytes(c.wks);
        if (full) {
            ASSERT_TRUE(fillUp(folder, static_cast<off_t>(before.size() / 2)));
        }
        const std::vector<std::string> names = folderNames(folder);
        const off_t room = roomOn(folder);
        g_refusedGroup = c.refused;
        StderrCapture capture;
        const _fwkCODE code = m_manager.build(c.wks.c_str(), m_reference.c_str());
        g_refusedGroup = nullptr;
        if (full) {
            EXPECT_NE(0, code);
        } else {
            EXPECT_EQ(12, code);
            EXPECT_TRUE(
                hasRecord(capture.text(), std::string("Unable to create workspace group ") + c.refused));
        }
        EXPECT_FALSE(m_manager.isOpen());
        EXPECT_EQ(17, m_manager.close());
        EXPECT_EQ(before, bytes(c.wks));
        // Nothing the build made stays on disk or holds room, and the data
        // archive it opened is closed again.
        EXPECT_EQ(names, folderNames(folder));
        if (full) {
            EXPECT_EQ(room, roomOn(folder));
            EXPECT_EQ(0, std::remove((folder + "/filler").c_str()));
        } else {
            EXPECT_EQ(std::vector<std::string>{}, filesOpenUnder(folder));
        }
        // The manager builds and opens again.
        const std::string next = folder + "/next.wks";
        EXPECT_EQ(0, m_manager.build(next.c_str(), m_reference.c_str()));
        EXPECT_EQ(0, std::remove(next.c_str()));
        EXPECT_EQ(0, m_manager.open(c.wks.c_str()));
        EXPECT_EQ(0, m_manager.closeArchive(0));
        EXPECT_NE(nullptr, m_manager.getRootItem(USER_ARCHIVE)->getHierarchicalItem("Layouts"));
        EXPECT_EQ(0, m_manager.close());
    }
    // A complete build replaces it.
    ASSERT_EQ(0, m_manager.build(m_wks.c_str(), m_reference.c_str()));
    EXPECT_EQ((std::vector<std::string>{"5.wks", "der", "ref.hdf5", "run3.hdf5"}), folderNames(m_dir));
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_EQ(nullptr, m_manager.getRootItem(USER_ARCHIVE)->getHierarchicalItem("Layouts"));
}

TEST_F(WorkspaceTest, RefusedBuildLeavesTheManagerUsable)
{
    // A data archive that netCDF opens but the archive model refuses to load.
    const std::string unloadable = file("unloadable.hdf5");
    std::filesystem::copy_file(m_reference, unloadable);
    rawEdit(unloadable, [](int nc) { nc_put_att_text(nc, NC_GLOBAL, "XYZ_000___F_0001_x", 1, "x"); });
    struct Case {
        const char* what;
        std::string wks;
        std::string archive;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"folder of the workspace missing", file("none/new.wks"), m_reference, 13,
         "Unable to build workspace " + file("none/new.wks")},
        {"data archive does not load", file("new.wks"), unloadable, 13,
         "Unable to open external archive " + unloadable},
        {"data archive missing", file("new.wks"), file("missing.hdf5"), 12,
         "Unable to open external archive " + file("missing.hdf5")},
        {"workspace over its data archive", m_reference, m_reference, 17,
         "Unable to build workspace " + m_reference + " over its data archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> names = folderNames(m_dir);
        const std::vector<char> archive = bytes(c.archive);
        {
            StderrCapture capture;
            EXPECT_EQ(c.code, m_manager.build(c.wks.c_str(), c.archive.c_str()));
            EXPECT_TRUE(hasRecord(capture.text(), c.message)) << capture.text();
        }
        EXPECT_FALSE(m_manager.isOpen());
        EXPECT_EQ(names, folderNames(m_dir));
        EXPECT_EQ(archive, bytes(c.archive));
        EXPECT_EQ(std::vector<std::string>{}, filesOpenUnder(m_dir.string()));
        // The next build, and a session opened in slot 0, succeed.
        EXPECT_EQ(0, m_manager.build(m_wks.c_str(), m_session.c_str()));
        ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
        EXPECT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
        EXPECT_EQ(0, m_manager.close());
    }
}

TEST_F(WorkspaceTest, StateRefusals)
{
    {
        StderrCapture capture;
        EXPECT_EQ(17, m_manager.close());
        EXPECT_EQ(17, m_manager.sync());
        EXPECT_EQ(nullptr, m_manager.getRootItem(DATA_ARCHIVE));
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, "Workspace not open"));
        EXPECT_EQ(3, countRecords(text));
    }
    EXPECT_EQ(15, m_manager.build(nullptr, m_session.c_str()));
    EXPECT_EQ(15, m_manager.build(m_wks.c_str(), nullptr));
    // Building the workspace over its own data archive would destroy it.
    const std::vector<char> before = bytes(m_session);
    EXPECT_EQ(17, m_manager.build(m_session.c_str(), m_session.c_str()));
    EXPECT_EQ(before, bytes(m_session));

    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    {
        StderrCapture capture;
        EXPECT_EQ(17, m_manager.open(m_wks.c_str()));
        EXPECT_EQ(17, m_manager.build(m_wks.c_str(), m_session.c_str()));
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, "Workspace is already open"));
        EXPECT_TRUE(hasRecord(text, "Error on creating workspace because it is open"));
    }
    EXPECT_TRUE(m_manager.isOpen());
    {
        StderrCapture capture;
        EXPECT_EQ(nullptr, m_manager.getRootItem(static_cast<ARCHIVES>(3)));
        EXPECT_EQ(0, countRecords(capture.text()));
    }
    EXPECT_EQ(0, m_manager.close());

    // A missing file leaves the manager closed.
    EXPECT_NE(0, m_manager.open(file("missing.wks").c_str()));
    EXPECT_FALSE(m_manager.isOpen());
}

TEST_F(WorkspaceTest, OpenNeedsTheMacrosGroup)
{
    // A workspace whose user section lacks "MACROS", and one without sections.
    const std::string noMacros = file("nomacros.wks");
    const std::string bare = file("bare.wks");
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(0, archive.build(noMacros.c_str()));
        ASSERT_EQ(0, archive.open(noMacros.c_str()));
        ASSERT_NE(nullptr, archive.createGroup("SECTION_DATA"));
        ASSERT_NE(nullptr, archive.createGroup("SECTION_USER"));
        ASSERT_EQ(0, archive.close());
        ASSERT_EQ(0, archive.build(bare.c_str()));
    }
    for (const std::string& name : {noMacros, bare}) {
        StderrCapture capture;
        EXPECT_EQ(18, m_manager.open(name.c_str()));
        EXPECT_TRUE(
            hasRecord(capture.text(), "Bad workspace format workspace " + name + ": group MACROS not found"));
        EXPECT_FALSE(m_manager.isOpen());
    }

    // Without "SECTION_DERIVED" the workspace opens; the section is null and
    // a slot cannot open.
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(0, archive.open(noMacros.c_str()));
        fwkArchiveGroupImpl* user = dynamic_cast<fwkArchiveGroupImpl*>(archive.getChild("SECTION_USER"));
        ASSERT_NE(nullptr, user);
        ASSERT_NE(nullptr, user->createGroup("MACROS"));
        ASSERT_EQ(0, archive.close());
    }
    ASSERT_EQ(0, m_manager.open(noMacros.c_str()));
    EXPECT_EQ(nullptr, m_manager.getRootItem(DERIVED_ARCHIVE));
    {
        StderrCapture capture;
        EXPECT_EQ(18, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
        EXPECT_TRUE(hasRecord(capture.text(), "Bad workspace format workspace " + noMacros +
                                                  ": group SECTION_DERIVED not found"));
    }
    EXPECT_FALSE(m_manager.isArchiveOpen(0));
    EXPECT_EQ(0, m_manager.closeArchive(0));
}

TEST_F(WorkspaceTest, WksSectionOfPaths)
{
    ARCHIVES section = USER_ARCHIVE;
    EXPECT_EQ(17, m_manager.getWksSection("/::SECTION_DATA", &section));
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));

    struct Case {
        const char* path;
        int code;
        int section; // -1: left as it was
        const char* message;
    };
    const Case cases[] = {
        {"/::SECTION_DATA::Orvane", 0, DATA_ARCHIVE, nullptr},
        {"/::SECTION_DERIVED", 0, DERIVED_ARCHIVE, nullptr},
        {"/::SECTION_USER::Layouts::x", 0, USER_ARCHIVE, nullptr},
        {"/", 18, -1, "Bad path format"},
        {"", 18, -1, "Bad path format"},
        {"/::section_data::Orvane", 18, -1, "Unable to get branch section"},
        {"/::SECTION_DATA_X", 18, -1, "Unable to get branch section"},
        {"SECTION_DATA::Orvane", 18, -1, "Unable to get branch section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ARCHIVES out = static_cast<ARCHIVES>(7);
        StderrCapture capture;
        EXPECT_EQ(c.code, m_manager.getWksSection(c.path, &out));
        EXPECT_EQ(c.section < 0 ? 7 : c.section, static_cast<int>(out));
        const std::string text = capture.text();
        if (c.message != nullptr) {
            EXPECT_TRUE(hasRecord(text, c.message));
        } else {
            EXPECT_EQ(0, countRecords(text));
        }
    }
    EXPECT_EQ(15, m_manager.getWksSection(nullptr, &section));
    EXPECT_EQ(15, m_manager.getWksSection("/::SECTION_DATA", nullptr));
}

TEST_F(WorkspaceTest, DestructionClosesSlotsAndWorkspace)
{
    std::string derivedName;
    {
        fwkWorkspaceManagerImpl manager;
        ASSERT_EQ(0, manager.open(m_wks.c_str()));
        ASSERT_EQ(0, manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
        derivedName = manager.getDerivedArchiveFileName(0);
    }
    // Every file was closed: each opens again for writing.
    for (const std::string& name : {m_wks, m_session, derivedName}) {
        fwkArchiveImpl archive;
        EXPECT_EQ(0, archive.open(name.c_str())) << name;
        EXPECT_EQ(0, archive.close());
    }
}

TEST_F(WorkspaceTest, SyncWithAndWithoutSlots)
{
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_EQ(0, m_manager.sync());
    ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
    EXPECT_EQ(0, m_manager.sync());
    EXPECT_EQ(0, m_manager.close());
    EXPECT_FALSE(m_manager.isArchiveOpen(0));
}

namespace {

// The temporaries beside `path` ("<path>.tmp...").
std::vector<std::string> temporariesBeside(const std::string& path)
{
    std::vector<std::string> out;
    const std::filesystem::path p(path);
    for (const auto& entry : std::filesystem::directory_iterator(p.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(p.filename().string() + ".tmp", 0) == 0) {
            out.push_back(name);
        }
    }
    return out;
}

std::vector<std::string> hierarchicalNames(const fwkArchiveGroupImpl* group)
{
    std::vector<std::string> out;
    fwkList<fwkArchiveHierarchicalItemImpl*> items;
    if (group->getHierarchicalItems(&items) != nullptr) {
        for (int i = 0; i < items.count(); ++i) {
            out.push_back(items.at(i)->getName());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

ino_t inodeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Every save runs where the file system exchanges names (the open file takes
// the change, the copy stands at the name) and where it refuses to (the copy
// takes the change): the file at the name and the workspace in memory must
// come out the same.
class WorkspaceSaveTest : public WorkspaceTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        g_exchangeRefusal = GetParam();
    }
    void TearDown() override
    {
        g_exchangeRefusal = 0;
        WorkspaceTest::TearDown();
    }
    // Starts a save and checks which file stands at the name: a copy after an
    // exchange, the previous file itself when the exchange was refused.
    void beginSave()
    {
        m_openFile = inodeOf(m_wks);
        ASSERT_EQ(0, m_manager.beginSave());
        EXPECT_EQ(GetParam() == 0, inodeOf(m_wks) != m_openFile);
    }
    // Commits and checks that after an exchange the file open before the
    // save, not a copy, stands at the name.
    void commitSave()
    {
        ASSERT_EQ(0, m_manager.commitSave());
        EXPECT_EQ(GetParam() == 0, inodeOf(m_wks) == m_openFile);
    }
    // Opens the workspace with the saved item "Layouts", keeps the file's
    // bytes in `before` and starts a save that adds "Unsaved".
    void openAndStartSave(std::vector<char>* before)
    {
        ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
        fwkArchiveGroupImpl* user = m_manager.getRootItem(USER_ARCHIVE);
        ASSERT_NE(nullptr, user->createHierarchicalItem("Layouts", 14));
        ASSERT_EQ(0, m_manager.sync());
        *before = ArchiveTest::bytes(m_wks);
        ASSERT_NO_FATAL_FAILURE(beginSave());
        ASSERT_NE(nullptr, user->createHierarchicalItem("Unsaved", 14));
    }
    ino_t m_openFile = 0;
};

INSTANTIATE_TEST_SUITE_P(Exchange, WorkspaceSaveTest, ::testing::Values(0, EINVAL, ENOSYS),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0        ? std::string("Allowed")
                                    : info.param == EINVAL ? std::string("RefusedEINVAL")
                                                           : std::string("RefusedENOSYS");
                         });

TEST_P(WorkspaceSaveTest, SaveWritesACopyThatReplacesTheFileWhenCommitted)
{
    openSlots(false);
    fwkArchiveGroupImpl* user = m_manager.getRootItem(USER_ARCHIVE);
    ASSERT_NE(nullptr, user->createHierarchicalItem("Before", 14));
    ASSERT_EQ(0, m_manager.sync());
    const std::vector<char> before = ArchiveTest::bytes(m_wks);

    ASSERT_NO_FATAL_FAILURE(beginSave());
    ASSERT_NE(nullptr, user->createHierarchicalItem("Saved", 14));
    ASSERT_EQ(0, user->renameHierarchicalItem("Before", "Renamed"));
    // Until the commit the file at the name is the previous one, untouched.
    EXPECT_EQ(before, ArchiveTest::bytes(m_wks));
    EXPECT_EQ(1u, temporariesBeside(m_wks).size());
    ASSERT_NO_FATAL_FAILURE(commitSave());
    EXPECT_TRUE(temporariesBeside(m_wks).empty());
    EXPECT_STREQ(m_wks.c_str(), m_manager.getFileName());

    // The open workspace goes on with the new file under its name: later
    // writes and reads of every section reach it.
    ASSERT_NE(nullptr, user->createHierarchicalItem("After", 14));
    ASSERT_NE(nullptr, m_manager.getChannel(wks::kSpeedPath, 1, 2));
    EXPECT_EQ(fwkTYPE_FLOAT32, m_manager.getChannel(wks::kSpeedPath, 1, 2)->getType());
    EXPECT_NE(nullptr, m_manager.getChannel(wks::kSpeedPath, 0, 0));
    ASSERT_EQ(0, m_manager.close());
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_EQ((std::vector<std::string>{"After", "Renamed", "Saved"}),
              hierarchicalNames(m_manager.getRootItem(USER_ARCHIVE)));
}

TEST_P(WorkspaceSaveTest, AbandonedSaveLeavesTheFileAndReadsItsItemsBack)
{
    std::vector<char> before;
    ASSERT_NO_FATAL_FAILURE(openAndStartSave(&before));
    fwkArchiveGroupImpl* user = m_manager.getRootItem(USER_ARCHIVE);
    ASSERT_EQ(0, user->removeHierarchicalItem("Layouts"));
    ASSERT_EQ(0, m_manager.abandonSave());
    EXPECT_EQ(before, ArchiveTest::bytes(m_wks));
    EXPECT_TRUE(temporariesBeside(m_wks).empty());
    // Memory holds what the file holds, and the workspace goes on working.
    EXPECT_EQ((std::vector<std::string>{"Layouts"}), hierarchicalNames(user));
    ASSERT_NE(nullptr, user->createHierarchicalItem("Later", 14));
    ASSERT_EQ(0, m_manager.close());
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_EQ((std::vector<std::string>{"Later", "Layouts"}),
              hierarchicalNames(m_manager.getRootItem(USER_ARCHIVE)));
}

TEST_P(WorkspaceSaveTest, CloseDuringASaveLeavesThePreviousFile)
{
    std::vector<char> before;
    ASSERT_NO_FATAL_FAILURE(openAndStartSave(&before));
    {
        StderrCapture capture; // the dropped change is recorded
        ASSERT_EQ(0, m_manager.close());
    }
    EXPECT_TRUE(temporariesBeside(m_wks).empty());
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_EQ((std::vector<std::string>{"Layouts"}), hierarchicalNames(m_manager.getRootItem(USER_ARCHIVE)));
}

// Saves of a workspace reached through a symbolic link or with a second
// name. One that fails on a full disk (its commit, or a close during it)
// leaves the file behind the link, or the other name, byte-identical and
// opening with its items. A commit replaces the file the link leads to, or
// this name only: the other name keeps the previous file whole. Every time
// the link stays a link, and nothing of the save is left.
TEST_F(WorkspaceTest, SaveOfALinkedWorkspaceKeepsTheFileItLeadsTo)
{
    const ScopedSmallFileSystem small(m_dir.string() + "_small", "8m");
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here (" << small.why() << ")";
    }
    enum End { CommitOnAFullDisk, CloseOnAFullDisk, Commit };
    for (const bool symbolic : {true, false}) {
        for (const End end : {CommitOnAFullDisk, CloseOnAFullDisk, Commit}) {
            SCOPED_TRACE(std::string(symbolic ? "symbolic link, " : "hard link, ") +
                         (end == CommitOnAFullDisk  ? "commit on a full disk"
                          : end == CloseOnAFullDisk ? "close on a full disk"
                                                    : "commit"));
            const std::string dir = small.dir() + "/case";
            const std::string name = dir + "/5.wks";
            const std::string kept = symbolic ? dir + "/real/5.wks" : dir + "/other/5-backup.wks";
            std::filesystem::create_directories(std::filesystem::path(kept).parent_path());
            const std::string built = symbolic ? kept : name;
            ASSERT_EQ(0, m_manager.build(built.c_str(), m_session.c_str()));
            ASSERT_EQ(0, symbolic ? symlink(built.c_str(), name.c_str()) : link(built.c_str(), kept.c_str()));
            ASSERT_EQ(0, m_manager.open(name.c_str()));
            ASSERT_NE(nullptr, m_manager.getRootItem(USER_ARCHIVE)->createHierarchicalItem("Layouts", 14));
            ASSERT_EQ(0, m_manager.close());
            const std::vector<char> before = bytes(kept);

            ASSERT_EQ(0, m_manager.open(name.c_str()));
            ASSERT_EQ(0, m_manager.beginSave());
            fwkArchiveGroupImpl* user = m_manager.getRootItem(USER_ARCHIVE);
            if (end == Commit) {
                ASSERT_NE(nullptr, user->createHierarchicalItem("Saved", 14));
                ASSERT_EQ(0, m_manager.commitSave());
                ASSERT_EQ(0, m_manager.close());
            } else {
                ASSERT_TRUE(fillUp(small.dir(), 0));
                StderrCapture capture; // the writes the full disk refuses are recorded
                for (int i = 0; i < 20; ++i) {
                    user->createHierarchicalItem(("Unsaved" + std::to_string(i)).c_str(), 14);
                }
                if (end == CommitOnAFullDisk) {
                    EXPECT_EQ(13, m_manager.commitSave());
                }
                m_manager.close();
                EXPECT_FALSE(m_manager.isOpen());
                ASSERT_EQ(0, std::remove((small.dir() + "/filler").c_str()));
            }
            if (end != Commit || !symbolic) {
                EXPECT_EQ(before, bytes(kept));
            }

            struct stat st = {};
            ASSERT_EQ(0, lstat(name.c_str(), &st));
            EXPECT_EQ(symbolic, S_ISLNK(st.st_mode));
            EXPECT_TRUE(temporariesBeside(name).empty());
            EXPECT_TRUE(temporariesBeside(kept).empty());
            const std::vector<std::string> saved = end == Commit
                                                       ? std::vector<std::string>{"Layouts", "Saved"}
                                                       : std::vector<std::string>{"Layouts"};
            ASSERT_EQ(0, m_manager.open(name.c_str()));
            EXPECT_EQ(saved, hierarchicalNames(m_manager.getRootItem(USER_ARCHIVE)));
            ASSERT_EQ(0, m_manager.close());
            if (!symbolic) {
                ASSERT_EQ(0, m_manager.open(kept.c_str()));
                EXPECT_EQ(std::vector<std::string>{"Layouts"},
                          hierarchicalNames(m_manager.getRootItem(USER_ARCHIVE)));
                ASSERT_EQ(0, m_manager.close());
            }
            std::filesystem::remove_all(dir);
        }
    }
}

// A workspace built at a link to a file not made yet is made where the link
// leads; the link stays through the build and a save.
TEST_F(WorkspaceTest, BuildThroughADanglingLinkMakesTheFileItLeadsTo)
{
    std::filesystem::create_directories(m_dir / "real");
    const std::string name = file("linked.wks");
    const std::string made = (m_dir / "real" / "linked.wks").string();
    ASSERT_EQ(0, symlink("real/linked.wks", name.c_str()));
    ASSERT_EQ(0, m_manager.build(name.c_str(), m_session.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(name));
    EXPECT_TRUE(std::filesystem::is_regular_file(made));
    ASSERT_EQ(0, m_manager.open(name.c_str()));
    ASSERT_EQ(0, m_manager.beginSave());
    ASSERT_NE(nullptr, m_manager.getRootItem(USER_ARCHIVE)->createHierarchicalItem("Saved", 14));
    ASSERT_EQ(0, m_manager.commitSave());
    ASSERT_EQ(0, m_manager.close());
    EXPECT_TRUE(std::filesystem::is_symlink(name));
    EXPECT_EQ((std::vector<std::string>{"linked.wks"}), folderNames(m_dir / "real"));
    ASSERT_EQ(0, m_manager.open(made.c_str()));
    EXPECT_EQ((std::vector<std::string>{"Saved"}), hierarchicalNames(m_manager.getRootItem(USER_ARCHIVE)));
    ASSERT_EQ(0, m_manager.close());
}

TEST_F(WorkspaceTest, OpenRemovesCopiesOfKilledSavesOnly)
{
    const std::string dead = m_wks + ".tmp" + std::to_string(endedProcessId()) + "_0";
    const std::string running = m_wks + ".tmp" + std::to_string(getppid()) + "_0";
    ArchiveTest::writeText(dead, "cut short");
    ArchiveTest::writeText(running, "being written");
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    EXPECT_EQ((std::vector<std::string>{std::filesystem::path(running).filename().string()}),
              temporariesBeside(m_wks));
}

// A workspace opened through a symbolic link: the copies of killed saves lie
// beside the file the link leads to, where a save makes them.
TEST_F(WorkspaceTest, OpenThroughALinkRemovesCopiesOfKilledSavesBesideItsFile)
{
    const std::string link = file("link.wks");
    ASSERT_EQ(0, symlink(m_wks.c_str(), link.c_str()));
    const std::string dead = m_wks + ".tmp" + std::to_string(endedProcessId()) + "_0";
    ArchiveTest::writeText(dead, "cut short");
    ASSERT_EQ(0, m_manager.open(link.c_str()));
    EXPECT_TRUE(temporariesBeside(m_wks).empty());
}

// A build over a workspace on a disk that fills up as the new file is made
// fails with 13, leaving the workspace that was there and the room as it was;
// the process then ends without a crash, although HDF5 shuts down at exit,
// where it would write what it still held of the failed file.
TEST_F(WorkspaceTest, BuildOutOfRoomAsItsFileIsMadeLetsTheProcessEndCleanly)
{
    const ScopedSmallFileSystem small(m_dir.string() + "_small", "8m");
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here (" << small.why() << ")";
    }
    const std::string wks = small.dir() + "/5.wks";
    ASSERT_EQ(0, m_manager.build(wks.c_str(), m_session.c_str()));
    const std::vector<char> before = bytes(wks);
    ASSERT_TRUE(fillUp(small.dir(), 4096));
    const std::vector<std::string> names = folderNames(small.dir());
    const off_t room = roomOn(small.dir());
    // Exit codes: 0, or the first check that failed.
    const std::string end = exitedChild([&] {
        StderrCapture capture; // the failure's records
        fwkWorkspaceManagerImpl manager;
        if (manager.build(wks.c_str(), m_reference.c_str()) != 13) {
            return 1;
        }
        return roomOn(small.dir()) != room ? 2 : folderNames(small.dir()) != names ? 3 : 0;
    });
    EXPECT_EQ("exit 0", end);
    EXPECT_EQ(before, bytes(wks));
}
