// Event look-ups of a slot, macros and formula texts, channel reads, and the
// importer base.
#include "StderrCapture.h"
#include "WorkspaceTestSupport.h"
#include "fwkArchiveImporterImpl.h"
#include "fwkStringList.h"

#include <gtest/gtest.h>

namespace {

// Adds the event type "MARK" with repeated time stamps and data values.
void addMarks(const std::string& name)
{
    // The ASSERTs return from this lambda only, so a failed one marks the test as failed but
    // addMarks and its caller still go on.
    editSessionGroup(name, [](fwkArchiveGroupImpl* group) {
        fwkArchiveEventImpl* mark = group->createEvent("MARK");
        ASSERT_NE(nullptr, mark);
        // Arguments are event id, time stamp, data value. The three slots are (500, 7), (1500, 7)
        // and (1500, 8), so one pair shares a data value and another shares a time.
        ASSERT_GE(group->addEventSlot(mark->getEventId(), 500, 7), 0);
        ASSERT_GE(group->addEventSlot(mark->getEventId(), 1500, 7), 0);
        ASSERT_GE(group->addEventSlot(mark->getEventId(), 1500, 8), 0);
    });
}

} // namespace

TEST_F(WorkspaceTest, EventOccurrencesOfASlot)
{
    // The marks must be in the session file before openSlots opens it, because the look-ups below
    // go through slot 0.
    addMarks(m_session);
    openSlots(false);
    // Built only to supply the expected lap times, so no time of a lap is hard-coded here.
    const SyntheticSession session(shortSessionOptions(2));
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;

    // Laps in time order, from the group, a time dimension or the derived group.
    for (const char* path : {wks::kGroupPath, wks::kFastDim, wks::kDerivedGroupPath}) {
        SCOPED_TRACE(path);
        // The same two lists are passed for each path without being cleared. A count that stays at
        // 3 shows that a call replaces their contents; appending would give 6 on the second path.
        ASSERT_EQ(0, m_manager.getEventOccurrences(0, path, synthetic::kLapTrigger, &times, &data, 0));
        ASSERT_EQ(3, times.count());
        ASSERT_EQ(3, data.count());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(session.lapTriggerMs(k), times.at(k));
            EXPECT_EQ(static_cast<unsigned long long>(k), data.at(k));
        }
    }
    // From a time on.
    ASSERT_EQ(0, m_manager.getEventOccurrences(0, wks::kGroupPath, synthetic::kLapTrigger, &times, &data,
                                               session.lapTriggerMs(1)));
    // The start time is inclusive: lap 1 lies exactly on it and counts together with lap 2, while
    // lap 0 drops out.
    EXPECT_EQ(2, times.count());

    // Repeated time stamps and data values are kept.
    ASSERT_EQ(0, m_manager.getEventOccurrences(0, wks::kGroupPath, "MARK", &times, &data, 0));
    // Entry k of both lists describes the same occurrence. Merging equal times or equal data
    // values would leave 2 entries instead of 3.
    ASSERT_EQ(3, times.count());
    EXPECT_EQ(500u, times.at(0));
    EXPECT_EQ(1500u, times.at(1));
    EXPECT_EQ(1500u, times.at(2));
    EXPECT_EQ(7u, data.at(0));
    EXPECT_EQ(7u, data.at(1));
    EXPECT_EQ(8u, data.at(2));

    // An unknown event: no occurrence, no error.
    ASSERT_EQ(0, m_manager.getEventOccurrences(0, wks::kGroupPath, "NOPE", &times, &data, 0));
    // The lists held three marks before this call, so 0 also shows that an unknown name empties
    // them.
    EXPECT_EQ(0, times.count());
    EXPECT_EQ(0, data.count());

    // By data value.
    unsigned int at = 12345;
    EXPECT_EQ(0, m_manager.getEventOccurrenceByData(0, wks::kGroupPath, synthetic::kLapTrigger, 1, &at, 0));
    EXPECT_EQ(session.lapTriggerMs(1), at);
    at = 12345;
    // No lap carries the value 99. The result is 11, and the preset 12345 must survive, so a
    // caller has to check the code before using the time.
    EXPECT_EQ(11, m_manager.getEventOccurrenceByData(0, wks::kGroupPath, synthetic::kLapTrigger, 99, &at, 0));
    EXPECT_EQ(12345u, at);
    EXPECT_EQ(24,
              m_manager.getEventOccurrenceByData(0, wks::kGroupPath, synthetic::kLapTrigger, 1, nullptr, 0));

    // One refused look-up: slot index, item path and event name go in, the return code and the
    // text recorded on stderr are expected.
    struct Case {
        int index;
        const char* path;
        const char* name;
        int code;
        const char* message;
    };
    // A channel path is refused with 13 although its time dimension was accepted above. Null
    // arguments give 24, and a closed slot gives 17.
    const Case cases[] = {
        {0, wks::kSpeedPath, synthetic::kLapTrigger, 13, "itemDerived is NULL"},
        {0, "/::SECTION_USER::MACROS", synthetic::kLapTrigger, 22,
         "Section of inPath must be DATA_ARCHIVE or DERIVED_ARCHIVE"},
        {0, nullptr, synthetic::kLapTrigger, 24, "Parameter <itemPath> is NULL"},
        {0, wks::kGroupPath, nullptr, 24, "Parameter <eventName> is NULL"},
        {1, wks::kGroupPath, synthetic::kLapTrigger, 17, "Archive 1 is closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh capture for each case, so that a record of an earlier case cannot satisfy this
        // one's check.
        StderrCapture capture;
        EXPECT_EQ(c.code, m_manager.getEventOccurrences(c.index, c.path, c.name, &times, &data, 0));
        EXPECT_TRUE(hasRecord(capture.text(), c.message));
    }
    EXPECT_EQ(24,
              m_manager.getEventOccurrences(0, wks::kGroupPath, synthetic::kLapTrigger, nullptr, &data, 0));
    EXPECT_EQ(24,
              m_manager.getEventOccurrences(0, wks::kGroupPath, synthetic::kLapTrigger, &times, nullptr, 0));

    // A closed slot leaves the caller's lists as they were.
    ASSERT_EQ(0, m_manager.getEventOccurrences(0, wks::kGroupPath, synthetic::kLapTrigger, &times, &data, 0));
    EXPECT_EQ(17,
              m_manager.getEventOccurrences(1, wks::kGroupPath, synthetic::kLapTrigger, &times, &data, 0));
    EXPECT_EQ(3, times.count());
}

TEST_F(WorkspaceTest, EventNamesOfBothArchives)
{
    openSlots(false);
    fwkStringList names(0);
    ASSERT_EQ(0, m_manager.getEventNames(0, wks::kGroupPath, &names));
    ASSERT_EQ(2, names.count());
    EXPECT_STREQ(synthetic::kLapTrigger, names.at(0)->get(0));
    EXPECT_STREQ(synthetic::kLapInvalid, names.at(1)->get(0));

    // A type in both archives is named twice; its derived occurrences follow.
    fwkArchiveGroupImpl* derivedGroup = m_manager.getGroup(wks::kDerivedGroupPath, 0, 0);
    ASSERT_NE(nullptr, derivedGroup);
    fwkArchiveEventImpl* event = derivedGroup->createEvent(synthetic::kLapTrigger);
    ASSERT_NE(nullptr, event);
    // The result is only checked for being non-negative. Time 5 and data value 0 are what the
    // look-up below must find at index 3.
    ASSERT_GE(derivedGroup->addEventSlot(event->getEventId(), 5, 0), 0);
    ASSERT_EQ(0, m_manager.getEventNames(0, wks::kGroupPath, &names));
    // Two names from the session plus one from the derived archive. Names are not merged, so a
    // caller wanting distinct ones must filter them.
    ASSERT_EQ(3, names.count());
    EXPECT_STREQ(synthetic::kLapTrigger, names.at(2)->get(0));
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    ASSERT_EQ(0, m_manager.getEventOccurrences(0, wks::kGroupPath, synthetic::kLapTrigger, &times, &data, 0));
    ASSERT_EQ(4, times.count());
    EXPECT_EQ(5u, times.at(3));
    EXPECT_EQ(0u, data.at(3));

    // A closed slot has already emptied the list.
    EXPECT_EQ(17, m_manager.getEventNames(1, wks::kGroupPath, &names));
    // Unlike getEventOccurrences, which keeps the caller's lists when the slot is closed, this
    // call clears its list before it fails.
    EXPECT_EQ(0, names.count());
    EXPECT_EQ(24, m_manager.getEventNames(0, wks::kGroupPath, nullptr));
}

TEST_F(WorkspaceTest, MacrosAndFormulaTexts)
{
    {
        StderrCapture capture;
        EXPECT_EQ(nullptr, m_manager.createMacro("m", "tcl", ""));
        EXPECT_TRUE(hasRecord(capture.text(), "Workspace must be open"));
    }
    openSlots(false);
    fwkArchiveFormulaImpl* macro = m_manager.createMacro("m", "tcl", "");
    ASSERT_NE(nullptr, macro);
    // A taken name is refused even with another body, and the first macro stays in place, as the
    // pointer checks below show.
    EXPECT_EQ(nullptr, m_manager.createMacro("m", "tcl", "other"));
    // Blanks at either end of a name are refused, tabs included, rather than trimmed.
    for (const char* refused : {" m2", "m2 ", "m2\t"}) {
        EXPECT_EQ(nullptr, m_manager.createMacro(refused, "tcl", "")) << "'" << refused << "'";
    }
    EXPECT_EQ(nullptr, m_manager.createMacro("m2", nullptr, ""));
    EXPECT_EQ(macro, m_manager.getMacro("m"));
    // The path of a macro names the section and the macro directly, without the MACROS group
    // between them.
    EXPECT_EQ(macro, m_manager.getFormula("/::SECTION_USER::m"));
    fwkList<fwkArchiveFormulaImpl*> macros;
    ASSERT_NE(nullptr, m_manager.getMacros(&macros));
    // Only "m" is listed, so none of the refused creations left a macro behind.
    EXPECT_EQ(1, macros.count());

    EXPECT_EQ(0, m_manager.setFormulaBody("/::SECTION_USER::m", "return 1"));
    fwkString out("kept", 0);
    // The text comes back as the return value; the string passed in keeps its "kept", so callers
    // must not read the body from it.
    EXPECT_STREQ("return 1", m_manager.getFormulaBody("/::SECTION_USER::m", &out));
    EXPECT_STREQ("kept", out.get(0));
    // 21 means that the path leads to an item that has no formula, 23 that it leads to nothing.
    EXPECT_EQ(21, m_manager.setFormulaBody(wks::kGroupPath, "x"));
    EXPECT_EQ(23, m_manager.setFormulaBody("/::SECTION_USER::none", "x"));
    {
        // A body the attribute cannot hold (5120 with its NUL): 13, the text
        // in memory already the new one.
        const std::string tooLong(5120, 'b');
        StderrCapture capture;
        // The 5120 characters take 5121 bytes with the NUL, one more than fits.
        EXPECT_EQ(13, m_manager.setFormulaBody("/::SECTION_USER::m", tooLong.c_str()));
        EXPECT_TRUE(hasRecord(capture.text(), "Unable to set macro body:"));
        EXPECT_EQ(tooLong, m_manager.getFormulaBody("/::SECTION_USER::m", &out));
        // Setting a body that fits succeeds again after the failure and replaces the long text in
        // memory.
        EXPECT_EQ(0, m_manager.setFormulaBody("/::SECTION_USER::m", "return 1"));
    }

    // A parameter of the macro.
    ASSERT_NE(nullptr,
              m_manager.createParameter("/::SECTION_USER::m", "speed", wks::kSpeedPath, fwkFLOW_UNDEF));
    fwkList<fwkArchiveParameterImpl*> parameters;
    ASSERT_NE(nullptr, m_manager.getParameters("/::SECTION_USER::m", &parameters));
    ASSERT_EQ(1, parameters.count());
    // A parameter is addressed by its position, "@param0" for the first, and not by its name
    // "speed".
    EXPECT_EQ(parameters.at(0), m_manager.getParameter("/::SECTION_USER::m::@param0"));

    // A derived channel the open slot's derived archive lacks: 13, the
    // workspace's text already changed.
    const char* channelPath = "/::SECTION_DERIVED::Orvane::100.000000Hz::late";
    // The channel is added to the workspace after slot 0 was opened, which is why the slot's
    // derived archive does not have it.
    ASSERT_NE(nullptr, m_manager.createChannel(wks::kDerivedFastDim, "late", "", fwkTYPE_FLOAT64, 1, 0));
    EXPECT_EQ(13, m_manager.setFormulaBody(channelPath, "return [expr 0]"));
    EXPECT_STREQ("return [expr 0]", m_manager.getFormulaBody(channelPath, &out));

    // Evaluation resolves and computes nothing.
    const char* errorText = "untouched";
    EXPECT_EQ(0, m_manager.evaluateFormula("/::SECTION_USER::m", &errorText));
    EXPECT_STREQ("untouched", errorText);
    // The channel exists in the workspace but not in the open slot, so resolving it there fails
    // with 23.
    EXPECT_EQ(23, m_manager.evaluateFormula(channelPath, &errorText));
    EXPECT_EQ(21, m_manager.evaluateFormula(wks::kGroupPath, &errorText));

    // With no slot open the call only synchronises: 0 while the workspace is
    // open, the synchronisation's 17 once it is closed.
    ASSERT_EQ(0, m_manager.closeArchive(0));
    // The same path gave 23 while slot 0 was open; with no slot left there is nothing to resolve
    // it against.
    EXPECT_EQ(0, m_manager.evaluateFormula(channelPath, &errorText));
    ASSERT_EQ(0, m_manager.close());
    EXPECT_EQ(17, m_manager.evaluateFormula(channelPath, &errorText));
}

TEST_F(WorkspaceTest, ChannelReads)
{
    openSlots(false);
    fwkVariant values;
    fwkVariant times;
    fwkVariant distances;
    // A null path gives 19 here, whereas getTimeAtDist answers 24 for one.
    EXPECT_EQ(19,
              m_manager.query(0, nullptr, 0, 1000, 0, &values, &times, &distances, INTERPOLATION_NONE, 1));
    EXPECT_EQ(13, m_manager.query(0, wks::kGroupPath, 0, 1000, 0, &values, &times, &distances,
                                  INTERPOLATION_NONE, 1));
    EXPECT_EQ(0u, values.length());
    ASSERT_EQ(0, m_manager.query(0, wks::kSpeedPath, 1000, 2000, 0, &values, &times, &distances,
                                 INTERPOLATION_NONE, 1));
    // Both ends of the range are included: from 1000 to 2000 ms in steps of 10 ms makes 100 + 1
    // samples.
    ASSERT_EQ(101u, times.length());
    EXPECT_EQ(1000u, times.getAs<unsigned int>(0, 0));
    EXPECT_EQ(2000u, times.getAs<unsigned int>(100, 0));

    // The time at a distance: the stored distance of slot 150 gives its time.
    const unsigned int at = distances.getAs<unsigned int>(50, 0);
    unsigned int time = 0;
    ASSERT_EQ(0, m_manager.getTimeAtDist(0, wks::kSpeedPath, at, 1, &time));
    EXPECT_EQ(1500u, time);
    // Between two stored distances the direction picks the neighbour.
    const unsigned int next = distances.getAs<unsigned int>(51, 0);
    // The gap must be at least 2, otherwise at + 1 would be the next stored distance itself and
    // both directions would give 1510.
    ASSERT_GT(next, at + 1);
    // Direction 1 takes the earlier sample, direction 0 the later one.
    ASSERT_EQ(0, m_manager.getTimeAtDist(0, wks::kSpeedPath, at + 1, 1, &time));
    EXPECT_EQ(1500u, time);
    ASSERT_EQ(0, m_manager.getTimeAtDist(0, wks::kSpeedPath, at + 1, 0, &time));
    EXPECT_EQ(1510u, time);
    EXPECT_EQ(24, m_manager.getTimeAtDist(0, nullptr, at, 1, &time));
    EXPECT_EQ(24, m_manager.getTimeAtDist(0, wks::kSpeedPath, at, 1, nullptr));
    // Slot 1 closed: the workspace's copy of the channel holds no samples.
    time = 77;
    StderrCapture capture;
    // Only failure is required here, not a particular code; the preset 77 must stay in the output.
    EXPECT_NE(0, m_manager.getTimeAtDist(1, wks::kSpeedPath, at, 1, &time));
    EXPECT_TRUE(hasRecord(capture.text(), "Unable to find distance value"));
    EXPECT_EQ(77u, time);
}

namespace {

// Supplies the overrides an importer needs and records what importFiles receives, so that the
// inherited importFile can be tested without reading a file.
class CountingImporter : public fwkArchiveImporterImpl {
public:
    explicit CountingImporter(int* destroyed) : m_destroyed(destroyed) {}
    // The count lives outside the object, since it is read after the object is gone; the int must
    // outlive the importer.
    ~CountingImporter() override { ++*m_destroyed; }
    const char* importName() const override { return "test"; }
    const char* importDescription() const override { return "test importer"; }
    const char* importFileExt() const override { return "tst"; }
    _fwkCODE importFiles(const fwkStringList* sources, const char* archive) override
    {
        ++calls;
        lastCount = sources->count();
        // Reads the first source unconditionally, so the list must not be empty. The text is
        // copied into a std::string and stays valid after the call.
        lastSource = sources->at(0)->get(0);
        lastArchive = archive;
        // Neither 0 nor the 24 of a null argument, so the test can tell that importFile passes
        // this result on unchanged.
        return 5;
    }
    int calls = 0;
    int lastCount = 0;
    std::string lastSource;
    std::string lastArchive;

private:
    int* m_destroyed;
};

} // namespace

TEST(ArchiveImporterBase, ImportFileIsImportFilesOfOne)
{
    int destroyed = 0;
    CountingImporter* importer = new CountingImporter(&destroyed);
    EXPECT_EQ(24, importer->importFile(nullptr, "a.hdf5"));
    EXPECT_EQ(24, importer->importFile("s.csv", nullptr));
    // Null arguments are refused before importFiles is reached.
    EXPECT_EQ(0, importer->calls);
    EXPECT_EQ(5, importer->importFile("s.csv", "a.hdf5"));
    EXPECT_EQ(1, importer->calls);
    EXPECT_EQ(1, importer->lastCount);
    EXPECT_EQ("s.csv", importer->lastSource);
    EXPECT_EQ("a.hdf5", importer->lastArchive);
    // Deleting through the base type must still run the derived destructor, which the count of 1
    // confirms.
    fwkArchiveImporterImpl* base = importer;
    delete base;
    EXPECT_EQ(1, destroyed);
}
