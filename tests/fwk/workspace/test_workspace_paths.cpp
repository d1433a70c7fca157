// Workspace paths, item look-up, creators and the copy of archive branches.
#include "StderrCapture.h"
#include "WorkspaceTestSupport.h"
#include "fwkPath.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tells where a look-up is expected to end. NONE means getItem returns null. WORKSPACE is checked
// by archive pointer, while DATA0 and DERIVED0 are checked by the file name of the archive open in
// slot 0.
enum Where { NONE, WORKSPACE, DATA0, DERIVED0 };

// Adds a channel to a session archive that the workspace does not know.
void addExtraChannel(const std::string& name)
{
    // ASSERT_NE inside this lambda leaves only the lambda. A failure here is reported, but the
    // calling test goes on, and its later extraCh checks then fail as well.
    editSessionGroup(name, [](fwkArchiveGroupImpl* group) {
        fwkArchiveTimeDimImpl* dim = group->getTimeDim("100.000000Hz");
        ASSERT_NE(nullptr, dim);
        ASSERT_NE(nullptr, dim->createChannel("extraCh", "bar", fwkTYPE_INT16, 1));
    });
}

} // namespace

TEST_F(WorkspaceTest, PathCases)
{
    // The channel goes into the session before the slots are opened, so slot 0 has extraCh while
    // the workspace does not. The look-ups, the channel count and buildItem below all depend on
    // that difference.
    addExtraChannel(m_session);
    openSlots(false);
    ASSERT_NE(nullptr, m_manager.getRootItem(USER_ARCHIVE)->createHierarchicalItem("Layouts", 14));
    // The pointer comes from the user section's root but is also the reference for the data
    // section rows marked WORKSPACE, so workspace items of both sections must sit in this one
    // archive.
    const fwkArchiveImpl* wksArchive = m_manager.getRootItem(USER_ARCHIVE)->getArchive();

    // One look-up and its expected result. A null message is a check too: the call must then write
    // no record at all, even when it finds nothing.
    struct Case {
        const char* path;
        int local;
        int index;
        Where where;
        int kind; // expected kind when found
        const char* message;
    };
    // With local 0 the index must be a slot, 0 or 1, so 2 and -1 are refused. With local 1 the
    // same path is found at index 2, so the range does not matter there. A section path alone
    // gives kind 1 in the workspace but kind 0 in slot 0, the kind "/" has. The extraCh path
    // misses in slot 0 although the channel is there, because the workspace does not know it.
    const Case cases[] = {
        {wks::kSpeedPath, 0, 0, DATA0, 7, nullptr},
        {wks::kSpeedPath, 1, 0, WORKSPACE, 7, nullptr},
        {wks::kSpeedPath, 1, 2, WORKSPACE, 7, nullptr},
        {wks::kSpeedPath, 0, 1, WORKSPACE, 7, nullptr}, // slot 1 closed: the workspace's copy
        {wks::kSpeedPath, 0, 2, NONE, 0, "Index out of range"},
        {wks::kSpeedPath, 0, -1, NONE, 0, "Index out of range"},
        {"/::SECTION_DATA", 0, 0, DATA0, 0, nullptr},
        {"/::SECTION_DATA", 1, 0, WORKSPACE, 1, nullptr},
        {wks::kDerivedFastDim, 0, 0, DERIVED0, 5, nullptr},
        {"/::SECTION_USER::Layouts", 0, 0, WORKSPACE, 11, nullptr},
        {"/::SECTION_USER::MACROS", 0, 0, WORKSPACE, 1, nullptr},
        {"/", 0, 0, WORKSPACE, 0, nullptr},
        {"SECTION_DATA::Orvane", 1, 2, WORKSPACE, 1, nullptr},
        {"SECTION_DATA::Orvane", 0, 0, NONE, 0, "Unable to retrieve external archive item"},
        {"/::SECTION_data::Orvane", 1, 2, NONE, 0, nullptr},
        {"/::SECTION_data::Orvane", 0, 0, NONE, 0, nullptr},
        {"/::SECTION_DATA::Orvane::100.000000Hz::extraCh", 0, 0, NONE, 0, nullptr},
        {"/::SECTION_DATA::Orvane::100.000000Hz::extraCh", 1, 2, NONE, 0, nullptr},
        {"/::SECTION_DATA::Orvane::100::000000Hz", 0, 0, NONE, 0, nullptr},
        {"/::SECTION_DATA::Orvane::nothing", 0, 0, NONE, 0, nullptr},
        {nullptr, 1, 2, NONE, 0, "Parameter <path> is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path != nullptr ? c.path : "(null)") + " local " +
                     std::to_string(c.local) + " index " + std::to_string(c.index));
        // The capture lives for one row only, so a record written by an earlier row cannot satisfy
        // or spoil this one.
        StderrCapture capture;
        fwkArchiveItemImpl* item = m_manager.getItem(c.path, static_cast<boolean_t>(c.local), c.index);
        const std::string text = capture.text();
        if (c.message != nullptr) {
            EXPECT_TRUE(hasRecord(text, c.message));
        } else {
            EXPECT_EQ(0, countRecords(text));
        }
        // Rows without an item must leave here, since the checks below dereference the pointer.
        if (c.where == NONE) {
            EXPECT_EQ(nullptr, item);
            continue;
        }
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.kind, static_cast<int>(item->getKind()));
        const char* archiveName = item->getArchive()->getFileName();
        switch (c.where) {
        case WORKSPACE:
            EXPECT_EQ(wksArchive, item->getArchive());
            break;
        case DATA0:
            EXPECT_STREQ(m_session.c_str(), archiveName);
            break;
        // Only DERIVED0 gets here, as NONE has already continued the loop. A new value in the enum
        // would silently be checked against the derived file unless it gets a case of its own.
        default:
            EXPECT_EQ(derived("5_run3.hdf5"), archiveName);
            break;
        }
    }

    // The typed getters keep their kind only; a root is a group.
    EXPECT_NE(nullptr, m_manager.getGroup("/::SECTION_DATA", 0, 0));
    // The path is valid, but it names a group, so the channel getter returns null instead of an
    // item of the wrong kind.
    EXPECT_EQ(nullptr, m_manager.getChannel(wks::kGroupPath, 0, 0));
    EXPECT_EQ(nullptr, m_manager.getTimeDim(wks::kSpeedPath, 0, 0));
    EXPECT_NE(nullptr, m_manager.getTimeDim(wks::kFastDim, 0, 0));
    EXPECT_EQ(nullptr, m_manager.getArgument(wks::kSpeedPath, 1, 2));

    // wks2arc and the section conversion.
    fwkPath in("/::SECTION_data::Orvane", "::");
    fwkPath out("", "::");
    // Starts as USER_ARCHIVE so that the check after the failing call can show that wks2arc leaves
    // the section alone when it returns 18.
    ARCHIVES section = USER_ARCHIVE;
    {
        StderrCapture capture;
        EXPECT_EQ(18, m_manager.wks2arc(&in, &section, &out));
        EXPECT_EQ(0, countRecords(capture.text())); // the caller writes the one record
    }
    EXPECT_STREQ("/", out.get()); // the branches before the bad section
    EXPECT_EQ(USER_ARCHIVE, section);
    in.set("/::SECTION_DERIVED::Orvane::5.000000Hz");
    EXPECT_EQ(0, m_manager.wks2arc(&in, &section, &out));
    EXPECT_EQ(DERIVED_ARCHIVE, section);
    // The section branch is taken out and reported through the enum, and the rest stays in order:
    // "/::SECTION_DERIVED::Orvane::5.000000Hz" becomes DERIVED_ARCHIVE plus
    // "/::Orvane::5.000000Hz".
    EXPECT_STREQ("/::Orvane::5.000000Hz", out.get());
    EXPECT_EQ(15, m_manager.wks2arc(&in, &section, nullptr));
    in.set("/::SECTION_DATA::Orvane");
    EXPECT_EQ(0, m_manager.convertPathToSection(&in, &out, DERIVED_ARCHIVE));
    EXPECT_STREQ(wks::kDerivedGroupPath, out.get());
    EXPECT_EQ(0, m_manager.convertPathToSection(&in, &in, DERIVED_ARCHIVE)); // in place
    EXPECT_STREQ(wks::kDerivedGroupPath, in.get());
    // Conversion runs between the data and derived sections. The user section gives 22 both as the
    // target, here, and as the source, in the next call.
    EXPECT_EQ(22, m_manager.convertPathToSection(&in, &out, USER_ARCHIVE));
    in.set("/::SECTION_USER::MACROS");
    EXPECT_EQ(22, m_manager.convertPathToSection(&in, &out, DATA_ARCHIVE));
    EXPECT_EQ(15, m_manager.convertPathToSection(nullptr, &out, DATA_ARCHIVE));

    // List getters.
    fwkList<fwkArchiveGroupImpl*> groups;
    // On success the getter returns the very list it was given; the failing calls further down
    // return null instead.
    ASSERT_EQ(&groups, m_manager.getGroups("/::SECTION_DATA", &groups, 1, 2));
    ASSERT_EQ(1, groups.count());
    EXPECT_STREQ(synthetic::kGroup, groups.at(0)->getName());
    fwkList<fwkArchiveTimeDimImpl*> dims;
    ASSERT_NE(nullptr, m_manager.getTimeDims(wks::kGroupPath, &dims, 0, 0));
    EXPECT_STREQ("@event", dims.at(0)->getName());
    fwkList<fwkArchiveChannelImpl*> channels;
    // The channels listed are those of slot 0's own time dimension, so extraCh is counted here
    // even though getItem returned null for its full path.
    ASSERT_NE(nullptr, m_manager.getChannels(wks::kFastDim, &channels, 0, 0));
    EXPECT_EQ(5, channels.count()); // @time, @dist, the two channels and extraCh
    {
        // One capture spans four failing calls. Each has a different message, so all four can be
        // looked up in the same text; their order is not checked.
        StderrCapture capture;
        EXPECT_EQ(nullptr, m_manager.getGroups(wks::kGroupPath, nullptr, 1, 2));
        EXPECT_EQ(nullptr, m_manager.getGroups(nullptr, &groups, 1, 2));
        EXPECT_EQ(nullptr, m_manager.getGroups(wks::kSpeedPath, &groups, 1, 2));
        EXPECT_EQ(nullptr, m_manager.getChannels(wks::kGroupPath, &channels, 1, 2));
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, "Parameter <list> is null"));
        EXPECT_TRUE(hasRecord(text, "Parameter <ownerPath> is null"));
        EXPECT_TRUE(hasRecord(text, "Unable to retrieve group owner"));
        EXPECT_TRUE(hasRecord(text, "Unable to retrieve channel owner"));
    }

    // buildItem copies the missing channel into the data section.
    fwkArchiveItemImpl* built = m_manager.buildItem(0, "/::Orvane::100.000000Hz::extraCh");
    ASSERT_NE(nullptr, built);
    EXPECT_EQ(built, m_manager.getItem("/::SECTION_DATA::Orvane::100.000000Hz::extraCh", 1, 2));
    EXPECT_EQ(fwkTYPE_INT16, static_cast<fwkArchiveChannelImpl*>(built)->getType());
    EXPECT_STREQ("bar", static_cast<fwkArchiveChannelImpl*>(built)->getUnit());
    // The same slot look-up returned null in the table above. It succeeds now because the
    // workspace knows the channel.
    EXPECT_NE(nullptr, m_manager.getChannel("/::SECTION_DATA::Orvane::100.000000Hz::extraCh", 0, 0));
    EXPECT_EQ(nullptr, m_manager.buildItem(0, "/::Orvane::nothing"));
    // Slot 1 is closed, so there is no archive to copy from, although the workspace itself has
    // this group.
    EXPECT_EQ(nullptr, m_manager.buildItem(1, "/::Orvane"));
    EXPECT_EQ(nullptr, m_manager.buildItem(0, ""));
    // Branch 0 only has to resolve in the workspace; the walk goes on from the
    // data section whatever it names.
    struct First {
        const char* path;
        bool found;
    };
    // In "SECTION_USER::Orvane" the first branch resolves and is then passed over, so Orvane is
    // found in the data section and the existing group comes back. "nowhere" does not resolve, so
    // the walk never starts.
    for (const First& f : {First{"SECTION_USER::Orvane", true}, First{"nowhere::Orvane", false}}) {
        SCOPED_TRACE(f.path);
        StderrCapture capture;
        fwkArchiveItemImpl* item = m_manager.buildItem(0, f.path);
        if (f.found) {
            EXPECT_EQ(m_manager.getItem(wks::kGroupPath, 1, 2), item);
        } else {
            EXPECT_EQ(nullptr, item);
            EXPECT_TRUE(hasRecord(capture.text(), "Invalid external archive item path"));
        }
    }

    // A closed workspace.
    ASSERT_EQ(0, m_manager.close());
    StderrCapture capture;
    EXPECT_EQ(nullptr, m_manager.getItem(wks::kGroupPath, 1, 2));
    EXPECT_TRUE(hasRecord(capture.text(), "Workspace must be open"));
}

// Both translations write the output path with the output's own separator,
// whatever it held before; the input may be the output.
TEST_F(WorkspaceTest, PathTranslationsKeepTheOutputSeparator)
{
    // No slot is opened: both translations work on paths and need only the open workspace.
    ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
    // Serves both tables, but `section` changes its role. For wks2arc it is the expected output,
    // for convertPathToSection it is the target passed in.
    struct Case {
        const char* in;
        const char* outSeparator;
        bool inPlace; // `in` is the output (given with its separator "::")
        int code;
        const char* out;
        ARCHIVES section; // as found, or as it was (USER_ARCHIVE)
    };
    // The root "/" is a branch of its own and is followed by a separator like the others, so the
    // separator "/" gives "//Orvane/5.000000Hz". A path of the root alone succeeds with code 0 and
    // leaves the section as it was.
    const Case toArchive[] = {
        {"/::SECTION_DERIVED::Orvane::5.000000Hz", "::", false, 0, "/::Orvane::5.000000Hz", DERIVED_ARCHIVE},
        {"/::SECTION_DERIVED::Orvane::5.000000Hz", "/", false, 0, "//Orvane/5.000000Hz", DERIVED_ARCHIVE},
        {"/::SECTION_DATA::Orvane::5.000000Hz::vVehicleIC", ".", false, 0, "/.Orvane.5.000000Hz.vVehicleIC",
         DATA_ARCHIVE},
        {"/::SECTION_DATA::Orvane", "::", true, 0, "/::Orvane", DATA_ARCHIVE},
        {"/::SECTION_USER", "/", false, 0, "/", USER_ARCHIVE},
        {"/", "/", false, 0, "/", USER_ARCHIVE},
        {"/::SECTION_data::Orvane", "/", false, 18, "/", USER_ARCHIVE},
        {"/::SECTION_DATA::Orvane", "", false, 13, "", USER_ARCHIVE},
    };
    for (const Case& c : toArchive) {
        SCOPED_TRACE(std::string("wks2arc ") + c.in + " into '" + c.outSeparator + "'");
        fwkPath in(c.in, "::");
        // The old content uses a fixed text so that anything kept from it would show in the
        // comparison.
        fwkPath other("left::over", c.outSeparator);
        // In place, input and output are the same object, so the translation must not overwrite
        // branches it has yet to read. Such rows need "::" as outSeparator, because `in` is built
        // with it.
        fwkPath* out = c.inPlace ? &in : &other;
        ARCHIVES section = USER_ARCHIVE;
        StderrCapture capture;
        EXPECT_EQ(c.code, m_manager.wks2arc(&in, &section, out));
        // get() may return null for an empty path, which EXPECT_STREQ would not treat as equal to
        // "".
        EXPECT_STREQ(c.out, out->get() != nullptr ? out->get() : "");
        EXPECT_STREQ(c.outSeparator, out->getSeparator());
        EXPECT_EQ(c.section, section);
    }

    // Here a failure leaves the output untouched, "left::over" included, unlike wks2arc, which
    // writes the branches before the bad section. Converting to the section the path already has
    // succeeds and changes nothing.
    const Case toSection[] = {
        {"/::SECTION_DATA::Orvane", "::", false, 0, "/::SECTION_DERIVED::Orvane", DERIVED_ARCHIVE},
        {"/::SECTION_DATA::Orvane", "/", false, 0, "//SECTION_DERIVED/Orvane", DERIVED_ARCHIVE},
        {"/::SECTION_DERIVED::Orvane::5.000000Hz", "|", false, 0, "/|SECTION_DATA|Orvane|5.000000Hz",
         DATA_ARCHIVE},
        {"/::SECTION_DATA::Orvane", "::", true, 0, "/::SECTION_DATA::Orvane", DATA_ARCHIVE},
        {"/::SECTION_USER::MACROS", "/", false, 22, "left::over", DATA_ARCHIVE},
        {"/", "/", false, 18, "left::over", DATA_ARCHIVE},
    };
    for (const Case& c : toSection) {
        SCOPED_TRACE(std::string("convertPathToSection ") + c.in + " into '" + c.outSeparator + "'");
        fwkPath in(c.in, "::");
        fwkPath other("left::over", c.outSeparator);
        fwkPath* out = c.inPlace ? &in : &other;
        StderrCapture capture;
        EXPECT_EQ(c.code, m_manager.convertPathToSection(&in, out, c.section));
        EXPECT_STREQ(c.out, out->get());
        EXPECT_STREQ(c.outSeparator, out->getSeparator());
    }
}

TEST_F(WorkspaceTest, CreatorsReachTheOpenSlots)
{
    openSlots(true);
    const char* channelPath = "/::SECTION_DERIVED::Orvane::100.000000Hz::vSum";
    // The last argument, 1, asks for the channel in the open slots too. The returned pointer is
    // the workspace's channel; each slot gets a separate object, as the comparisons below show.
    fwkArchiveChannelImpl* made =
        m_manager.createChannel(wks::kDerivedFastDim, "vSum", "", fwkTYPE_FLOAT64, 1, 1);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, m_manager.getChannel(channelPath, 1, 2));
    fwkArchiveChannelImpl* slot0 = m_manager.getChannel(channelPath, 0, 0);
    fwkArchiveChannelImpl* slot1 = m_manager.getChannel(channelPath, 0, 1);
    ASSERT_NE(nullptr, slot0);
    ASSERT_NE(nullptr, slot1);
    EXPECT_NE(slot0, slot1);
    EXPECT_NE(made, slot0);
    EXPECT_EQ(nullptr, m_manager.createChannel(wks::kDerivedFastDim, "vSum", "", fwkTYPE_FLOAT64, 1, 1));

    // In the user section the slots find the workspace's own time dimension.
    ASSERT_NE(nullptr, m_manager.createTimeDim("/::SECTION_USER", "10Hz", 10.0, 100, 1));
    // The channel is first made in the workspace. The slot step then reaches the same time
    // dimension, where "u" already exists, and a duplicate is refused, so the call returns null
    // although the channel is there.
    EXPECT_EQ(nullptr, m_manager.createChannel("/::SECTION_USER::10Hz", "u", "", fwkTYPE_FLOAT64, 1, 1));
    EXPECT_NE(nullptr, m_manager.getChannel("/::SECTION_USER::10Hz::u", 1, 2));

    // A group slot 0 already has is left alone there; slot 1 gets it.
    fwkArchiveGroupImpl* slot0Group = m_manager.getGroup(wks::kDerivedGroupPath, 0, 0);
    ASSERT_NE(nullptr, slot0Group);
    // Made directly on the slot's group, so the workspace does not know "Extra" yet and the
    // createGroup call that follows is no duplicate for it.
    fwkArchiveGroupImpl* existing = slot0Group->createGroup("Extra");
    ASSERT_NE(nullptr, existing);
    ASSERT_NE(nullptr, m_manager.createGroup(wks::kDerivedGroupPath, "Extra", 1));
    EXPECT_EQ(existing, m_manager.getGroup("/::SECTION_DERIVED::Orvane::Extra", 0, 0));
    EXPECT_NE(nullptr, m_manager.getGroup("/::SECTION_DERIVED::Orvane::Extra", 0, 1));

    // An argument naming a workspace channel, in the workspace and both slots.
    ASSERT_NE(nullptr, m_manager.createArgument(channelPath, "speed", wks::kSpeedPath, 1));
    fwkList<fwkArchiveArgumentImpl*> arguments;
    for (int slot = 0; slot < 2; ++slot) {
        // The same list is passed for both slots without being cleared between them. A count of 1
        // the second time shows that the getter does not add to old content.
        ASSERT_NE(nullptr, m_manager.getArguments(channelPath, &arguments, 0, slot));
        EXPECT_EQ(1, arguments.count());
    }
    EXPECT_NE(nullptr, m_manager.getArgument("/::SECTION_DERIVED::Orvane::100.000000Hz::vSum::speed", 1, 2));

    // Nothing is deleted; only leaves may be.
    struct Case {
        const char* path;
        int code;
    };
    // Code 0 goes to the derived channel, while the group, the data section channel and the two
    // paths that name no item all give 13. A null path has its own code, 24.
    const Case cases[] = {{channelPath, 0},           {wks::kDerivedGroupPath, 13}, {wks::kSpeedPath, 13},
                          {"/::SECTION_USER::x", 13}, {"/::SECTION_data", 13},      {nullptr, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
        EXPECT_EQ(c.code, m_manager.deleteWksItem(c.path));
    }
    EXPECT_EQ(made, m_manager.getChannel(channelPath, 1, 2));
}

TEST_F(WorkspaceTest, CreatorsRecordTheStepThatFailed)
{
    openSlots(false);
    // A group only the workspace has: its children cannot be copied to slot 0.
    ASSERT_NE(nullptr, m_manager.createGroup(wks::kDerivedGroupPath, "WksOnly", 0));
    const char* wksOnly = "/::SECTION_DERIVED::Orvane::WksOnly";

    // `create` is a function so that the call runs inside the loop, after the capture has started,
    // and not while the table is built. Its void* result takes the different item pointers the
    // creators return.
    struct Case {
        const char* what;
        std::function<void*()> create;
        const char* record;
        const char* notRecorded;
    };
    // Records ending in (LOCAL) come from the workspace step, (EXTERNAL) from the slot step.
    // createArgument looks up the owner before the source and stops at the first miss, so with
    // both missing only the owner is recorded.
    const Case cases[] = {
        {"null owner path", [&] { return m_manager.createGroup(nullptr, "g", 1); },
         "Parameter <ownerPath> is null", nullptr},
        {"group without owner", [&] { return m_manager.createGroup("/::SECTION_DERIVED::none", "g", 1); },
         "Unable to retrieve owner group (LOCAL)", nullptr},
        {"time dimension without owner",
         [&] { return m_manager.createTimeDim(wks::kSpeedPath, "1Hz", 1.0, 10, 1); },
         "Unable to retrieve owner group (LOCAL)", nullptr},
        {"channel without owner",
         [&] { return m_manager.createChannel(wks::kGroupPath, "c", "", fwkTYPE_INT8, 1, 1); },
         "Unable to retrieve time dim owner (LOCAL)", nullptr},
        {"argument without owner or source",
         [&] { return m_manager.createArgument(wks::kGroupPath, "a", "/::none", 1); },
         "Unable to retrieve channel owner (LOCAL)", "Unable to retrieve argument channel (LOCAL)"},
        {"argument without source",
         [&] { return m_manager.createArgument(wks::kSpeedPath, "a", "/::none", 1); },
         "Unable to retrieve argument channel (LOCAL)", nullptr},
        {"duplicate group", [&] { return m_manager.createGroup(wks::kDerivedGroupPath, "WksOnly", 1); },
         "Unable to create group WksOnly", nullptr},
        {"null name", [&] { return m_manager.createTimeDim(wks::kDerivedGroupPath, nullptr, 1.0, 10, 1); },
         "Unable to create time dimension (null)", nullptr},
        {"owner missing in the slot", [&] { return m_manager.createGroup(wksOnly, "g", 1); },
         "Unable to retrieve owner group (EXTERNAL)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StderrCapture capture;
        EXPECT_EQ(nullptr, c.create());
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, c.record)) << text;
        if (c.notRecorded != nullptr) {
            EXPECT_FALSE(hasRecord(text, c.notRecorded)) << text;
        }
    }
    // The workspace step is not undone when the slot step fails: createGroup returned null for
    // "g", yet the group exists in the workspace. A null result therefore does not mean that
    // nothing was created.
    EXPECT_NE(nullptr, m_manager.getGroup("/::SECTION_DERIVED::Orvane::WksOnly::g", 1, 2));
    EXPECT_EQ(nullptr, m_manager.getGroup("/::SECTION_DERIVED::Orvane::WksOnly::g", 0, 0));
}
