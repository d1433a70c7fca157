// Structure copies between archives: the four copies a workspace makes (into
// its data and derived sections, into a new derived archive and from the
// derived section into it), from a source used as built and after it was
// closed and reopened, and the edge cases of the copy of groups, time
// dimensions, channels and attributes.
#include "ArchiveTestSupport.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text of a char attribute, "<none>" when the item lacks it.
std::string text(fwkArchiveItemImpl* item, const char* name)
{
    fwkArchiveAttributeImpl* attr = item->getAttribute(name);
    if (attr == nullptr) {
        return "<none>";
    }
    // The length counts the closing zero: "car 7" comes back with length 6 and gives 5 characters.
    // An empty value is sorted out first, since length() - 1 would wrap around on an unsigned
    // zero.
    fwkVariant v;
    if (attr->get(&v) != 0 || v.type() != fwkTYPE_CHAR || v.length() == 0) {
        return "<bad>";
    }
    return std::string(static_cast<const char*>(v.get(0, 0)), v.length() - 1);
}

// The whole column as unsigned numbers, one per slot of the channel's time dimension. It returns a
// value, so a failed read is noted with EXPECT, since gtest's ASSERT macros need a void function;
// the caller's comparison then sees whatever the variant holds.
std::vector<unsigned int> column(fwkArchiveChannelImpl* channel)
{
    std::vector<unsigned int> out;
    fwkVariant v;
    EXPECT_EQ(channel->read(0, channel->getDimension()->getLength(), &v), 0);
    for (unsigned long i = 0; i < v.length(); ++i) {
        out.push_back(v.getAs<unsigned int>(i, 0));
    }
    return out;
}

// Names in list order, so a comparison with an expected vector checks the order as well as the
// content.
std::vector<std::string> names(fwkList<fwkArchiveItemImpl*>* items)
{
    std::vector<std::string> out;
    for (int i = 0; i < items->count(); ++i) {
        out.push_back(items->at(i)->getName());
    }
    return out;
}

// The names are copied into strings before the local list goes out of scope. The result includes
// the built-in "@time" and "@dist", so a dimension without channels of its own still gives two
// names.
std::vector<std::string> channelNames(fwkArchiveTimeDimImpl* dim)
{
    fwkList<fwkArchiveItemImpl*> all;
    fwkList<fwkArchiveItemImpl*>* children = dim->getChildren(fwkNetCDFHelper::NODEKIND_CHANNEL, &all);
    return children != nullptr ? names(children) : std::vector<std::string>{"<bad>"};
}

// The text may lie in the local string, so it is turned into a std::string before that one is
// destroyed. A null result becomes "<bad>", which no formula used here equals.
std::string formula(fwkArchiveChannelImpl* channel)
{
    fwkString f;
    const char* t = channel->getFormula(&f);
    return t != nullptr ? t : "<bad>";
}

// Three archives for copies from one to another. A test opens those it needs with openNew() or
// buildData(); the others stay closed and TearDown() passes over them.
class Duplicate : public ArchiveTest {
protected:
    // Runs after a failed assertion too, so it asks each archive whether it is open. The archives
    // are closed before the base class tears down, because the members themselves are destroyed
    // later, with the fixture.
    void TearDown() override
    {
        for (fwkArchiveImpl* a : {&m_data, &m_work, &m_derived}) {
            if (a->isOpen()) {
                a->close();
            }
        }
        ArchiveTest::TearDown();
    }

    // build() makes the file and open() then opens it, so both are needed before items can be
    // created. A failed ASSERT returns from this helper and is recorded, but the calling test goes
    // on with its next line.
    static void openNew(fwkArchiveImpl& a, const std::string& path)
    {
        ASSERT_EQ(a.build(path.c_str()), 0);
        ASSERT_EQ(a.open(path.c_str()), 0);
    }

    // The path is copied before the close, so the open does not depend on what getFileName() gives
    // for a closed archive. Item pointers from before the call must not be used after it: the
    // tests look their items up again.
    static void reopen(fwkArchiveImpl& a)
    {
        const std::string path = a.getFileName();
        ASSERT_EQ(a.close(), 0);
        ASSERT_EQ(a.open(path.c_str()), 0);
    }

    // A data archive: root attribute, time dimension "fast" with five slots,
    // distances and channel "speed" (2 columns, samples, attribute, formula),
    // an event with an occurrence, group "engine" with "slow"/"rpm" and a
    // nested group "inner" with an empty "fast".
    void buildData(bool reopenAfter)
    {
        openNew(m_data, file("data.hdf5"));
        ASSERT_NE(m_data.addAttribute("vehicle", 1, 1, 0, "car 7"), nullptr);
        ASSERT_EQ(m_data.setDescription("data archive"), 0);
        // Room for 20 slots, of which five get used: a copy can thus show that the maximum length
        // goes over separately from the current length.
        fwkArchiveTimeDimImpl* fast = m_data.createTimeDim("fast", 50.0, 20);
        ASSERT_NE(fast, nullptr);
        // At rate 50 the slots lie 1000 / 50 = 20 apart, so five of them from 1000 on are stamped
        // 1000, 1020, 1040, 1060 and 1080. The tests compare copies with these numbers.
        ASSERT_EQ(fast->addSlots(1000, 5, 1), 0);
        const unsigned int dist[] = {0, 10, 20, 30, 40};
        fwkVariant d(fwkTYPE_UINT32, dist, 5);
        ASSERT_EQ(fast->getDistChannel()->write(0, 5, &d), 0);
        ASSERT_NE(fast->addAttribute("source", 1, 1, 0, "logger"), nullptr);
        fwkArchiveChannelImpl* speed = fast->createChannel("speed", "km/h", fwkTYPE_FLOAT32, 2);
        ASSERT_NE(speed, nullptr);
        // The flags 0, 1 differ from the 1, 0 of the other attributes here. The copy must
        // therefore come out not writable and of fixed length, which a copy made with the usual
        // flags would not.
        ASSERT_NE(speed->addAttribute("label", 1, 0, 1, "Speed"), nullptr);
        ASSERT_EQ(speed->setFormula("a+b"), 0);
        // Five slots of two columns. The last number, 10, belongs to slot 4, column 1, the place
        // that ChannelValuesAreNotCopied looks at in its target.
        const float samples[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        fwkVariant s(fwkTYPE_FLOAT32, samples, 5, 2);
        ASSERT_EQ(speed->write(0, 5, &s), 0);
        // An event type with an occurrence in the source gives the later checks their meaning: a
        // target without events shows that they were left out, not that there were none.
        ASSERT_NE(m_data.createEvent("lap"), nullptr);
        ASSERT_GE(m_data.addEventSlot("lap", 1040), 0);

        fwkArchiveGroupImpl* engine = m_data.createGroup("engine");
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(engine->addAttribute("maker", 1, 1, 0, "acme"), nullptr);
        fwkArchiveTimeDimImpl* slow = engine->createTimeDim("slow", 1.0, 8);
        ASSERT_NE(slow, nullptr);
        ASSERT_EQ(slow->addSlots(0, 3, 1), 0);
        ASSERT_NE(slow->addAttribute("kind", 1, 1, 0, "coarse"), nullptr);
        ASSERT_NE(slow->createChannel("rpm", "1/min", fwkTYPE_INT32, 1), nullptr);
        fwkArchiveGroupImpl* inner = engine->createGroup("inner");
        ASSERT_NE(inner, nullptr);
        // The same name as the root's dimension but one level deeper and without slots, so a
        // lookup or copy has to keep the two apart by their group.
        ASSERT_NE(inner->createTimeDim("fast", 50.0, 20), nullptr);
        // Reopening replaces the items just created by items loaded from the file, so the same
        // test can run on both kinds of source.
        if (reopenAfter) {
            reopen(m_data);
        }
    }

    fwkArchiveImpl m_data;
    fwkArchiveImpl m_work;
    fwkArchiveImpl m_derived;
};

// The parameter goes to buildData(): false copies from the archive as built, true from the one
// closed and opened again.
class DuplicateRoads : public Duplicate, public ::testing::WithParamInterface<bool> {};

// The four copies of a new workspace and a new derived archive, in the order
// the workspace makes them.
TEST_P(DuplicateRoads, WorkspaceAndDerivedArchive)
{
    buildData(GetParam());
    // The root's "fast" has no channel "rpm"; that one belongs to "slow" in "engine". The
    // argument's path is expected in the copy letter for letter all the same. It is created after
    // buildData(), so it has not been through the file in either run.
    ASSERT_NE(
        m_data.getTimeDim("fast")->getChannel("speed")->createArgument("a", "/::fast::rpm", fwkTYPE_INT32, 1),
        nullptr);
    openNew(m_work, file("work.hdf5"));
    openNew(m_derived, file("derived.hdf5"));
    // Both sections are groups of the one workspace file, so a copy of the archive's root lands in
    // a group below the target's root.
    fwkArchiveGroupImpl* data = m_work.createGroup("SECTION_DATA");
    fwkArchiveGroupImpl* derived = m_work.createGroup("SECTION_DERIVED");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(derived, nullptr);

    // 1: the data section: structure with channels, no samples, no events.
    ASSERT_EQ(m_data.duplicate(data, 1, 0, 0), 0);
    EXPECT_EQ(text(data, "vehicle"), "car 7");
    // The source's description is "data archive", yet the section's stays empty: a description
    // does not go over with the free attributes.
    EXPECT_STREQ(data->getDescription(), "");
    fwkArchiveTimeDimImpl* fast = data->getTimeDim("fast");
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->getRate(), 50.0);
    EXPECT_EQ(fast->getMaxLength(), 20u);
    // Without values the dimension arrives with its rate and its room for 20 slots, but with none
    // of the five slots.
    EXPECT_EQ(fast->getLength(), 0u);
    EXPECT_EQ(text(fast, "source"), "logger");
    // "@time" and "@dist" belong to the time dimension itself and stand before the channels made
    // later.
    EXPECT_EQ(channelNames(fast), (std::vector<std::string>{"@time", "@dist", "speed"}));
    fwkArchiveChannelImpl* speed = fast->getChannel("speed");
    EXPECT_STREQ(speed->getUnit(), "km/h");
    EXPECT_EQ(speed->getType(), fwkTYPE_FLOAT32);
    EXPECT_EQ(speed->getDepth(), 2u);
    EXPECT_EQ(formula(speed), "a+b");
    EXPECT_EQ(text(speed, "label"), "Speed");
    fwkArchiveArgumentImpl* arg = speed->getArgument("a");
    ASSERT_NE(arg, nullptr);
    EXPECT_STREQ(arg->getAttrPath(nullptr), "/::fast::rpm");
    EXPECT_EQ(arg->getAttrType(), fwkTYPE_INT32);
    EXPECT_EQ(arg->getAttrDepth(), 1);
    EXPECT_EQ(speed->getAttribute("label")->isWritable(), 0);
    EXPECT_EQ(speed->getAttribute("label")->hasFixedLength(), 1);
    fwkList<fwkArchiveEventImpl*> events;
    ASSERT_NE(data->getEvents(&events), nullptr);
    EXPECT_EQ(events.count(), 0);
    // The group has its "@event" dimension even though no event type was copied, so the lookup
    // finds one, with no slots.
    EXPECT_EQ(data->getTimeDim("@event")->getLength(), 0u);
    fwkArchiveGroupImpl* engine = data->getGroup("engine");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(text(engine, "maker"), "acme");
    ASSERT_NE(engine->getTimeDim("slow"), nullptr);
    EXPECT_EQ(engine->getTimeDim("slow")->getRate(), 1.0);
    EXPECT_EQ(engine->getTimeDim("slow")->getLength(), 0u);
    EXPECT_EQ(channelNames(engine->getTimeDim("slow")), (std::vector<std::string>{"@time", "@dist", "rpm"}));
    ASSERT_NE(engine->getGroup("inner"), nullptr);
    EXPECT_NE(engine->getGroup("inner")->getTimeDim("fast"), nullptr);

    // 2: the derived section: the same without channels.
    ASSERT_EQ(m_data.duplicate(derived, 0, 0, 0), 0);
    EXPECT_EQ(text(derived, "vehicle"), "car 7");
    ASSERT_NE(derived->getTimeDim("fast"), nullptr);
    EXPECT_EQ(text(derived->getTimeDim("fast"), "source"), "logger");
    // The two built-in channels are there although channels were not asked for, because they come
    // with the dimension.
    EXPECT_EQ(channelNames(derived->getTimeDim("fast")), (std::vector<std::string>{"@time", "@dist"}));
    ASSERT_NE(derived->getGroup("engine"), nullptr);
    EXPECT_EQ(channelNames(derived->getGroup("engine")->getTimeDim("slow")),
              (std::vector<std::string>{"@time", "@dist"}));
    EXPECT_NE(derived->getGroup("engine")->getGroup("inner"), nullptr);

    // 3: a new derived archive: time bases with their stamps and distances,
    // time dimension attributes, no channels, no group attributes.
    ASSERT_EQ(m_data.duplicate(&m_derived, 1, 1, 1), 0);
    // The last flag narrows the copy to time bases: it leaves out group attributes and also the
    // channels that the first flag asks for. Attributes of the time dimensions still go over.
    EXPECT_EQ(text(&m_derived, "vehicle"), "<none>");
    fwkArchiveTimeDimImpl* dfast = m_derived.getTimeDim("fast");
    ASSERT_NE(dfast, nullptr);
    EXPECT_EQ(column(dfast->getTimeChannel()), (std::vector<unsigned int>{1000, 1020, 1040, 1060, 1080}));
    EXPECT_EQ(column(dfast->getDistChannel()), (std::vector<unsigned int>{0, 10, 20, 30, 40}));
    EXPECT_EQ(text(dfast, "source"), "logger");
    EXPECT_EQ(channelNames(dfast), (std::vector<std::string>{"@time", "@dist"}));
    fwkArchiveGroupImpl* dengine = m_derived.getGroup("engine");
    ASSERT_NE(dengine, nullptr);
    EXPECT_EQ(text(dengine, "maker"), "<none>");
    EXPECT_EQ(dengine->getTimeDim("slow")->getLength(), 3u);
    EXPECT_EQ(text(dengine->getTimeDim("slow"), "kind"), "coarse");
    EXPECT_EQ(m_derived.getTimeDim("@event")->getLength(), 0u);

    // 4: the derived channels of the workspace into the derived archive.
    fwkArchiveChannelImpl* power =
        derived->getTimeDim("fast")->createChannel("power", "kW", fwkTYPE_FLOAT64, 1);
    // The power channel sits in a dimension that step 2 made, so the derived section now has one
    // channel that the new archive lacks.
    ASSERT_NE(power, nullptr);
    ASSERT_NE(power->addAttribute("origin", 1, 1, 0, "derived"), nullptr);
    ASSERT_EQ(power->setFormula("speed*2"), 0);
    ASSERT_EQ(derived->duplicate(&m_derived, 1, 0, 0), 0);
    EXPECT_EQ(text(&m_derived, "vehicle"), "car 7");

    // Everything reaches the file.
    reopen(m_derived);
    // Looked up again, since the pointer from before the reopening belongs to the closed state.
    dfast = m_derived.getTimeDim("fast");
    ASSERT_NE(dfast, nullptr);
    // Still five slots: the section's own "fast" is empty, and copying it neither cleared nor
    // lengthened the target's.
    EXPECT_EQ(dfast->getLength(), 5u);
    EXPECT_EQ(column(dfast->getDistChannel()), (std::vector<unsigned int>{0, 10, 20, 30, 40}));
    EXPECT_EQ(channelNames(dfast), (std::vector<std::string>{"@time", "@dist", "power"}));
    fwkArchiveChannelImpl* dpower = dfast->getChannel("power");
    EXPECT_STREQ(dpower->getUnit(), "kW");
    EXPECT_EQ(dpower->getType(), fwkTYPE_FLOAT64);
    EXPECT_EQ(formula(dpower), "speed*2");
    EXPECT_EQ(text(dpower, "origin"), "derived");
    EXPECT_EQ(channelNames(m_derived.getGroup("engine")->getTimeDim("slow")),
              (std::vector<std::string>{"@time", "@dist"}));
    reopen(m_work);
    speed = m_work.getGroup("SECTION_DATA")->getTimeDim("fast")->getChannel("speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(formula(speed), "a+b");
    EXPECT_EQ(text(speed, "label"), "Speed");
}

INSTANTIATE_TEST_SUITE_P(Source, DuplicateRoads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Becomes the end of the test's name, as in
                             // Source/DuplicateRoads.WorkspaceAndDerivedArchive/AsBuilt. gtest
                             // takes letters, digits and underscores here, and the names must
                             // differ from each other.
                             return info.param ? "Reopened" : "AsBuilt";
                         });

// Items loaded from a file list their attributes sorted by name, so free
// attributes whose names sort before '@' come first: every one of them is
// copied, and no structural attribute goes over as a free one.
TEST_F(Duplicate, LoadedItemCopiesAllFreeAttributes)
{
    openNew(m_data, file("data.hdf5"));
    fwkArchiveGroupImpl* g = m_data.createGroup("g");
    ASSERT_NE(g, nullptr);
    fwkArchiveTimeDimImpl* dim = g->createTimeDim("t", 10.0, 4);
    ASSERT_NE(dim, nullptr);
    fwkArchiveChannelImpl* ch = dim->createChannel("c", "m", fwkTYPE_INT16, 1);
    ASSERT_NE(ch, nullptr);
    // In ASCII '#' and '1' come before '@', while 'Z' and 'a' come after it, so the free names lie
    // on both sides of the structural ones once sorted.
    const char* freeNames[] = {"#tag", "1st", "Zed", "alpha"};
    for (fwkArchiveItemImpl* item : std::vector<fwkArchiveItemImpl*>{g, dim, ch}) {
        ASSERT_EQ(item->setDescription("source"), 0);
        for (const char* n : freeNames) {
            // Each attribute has its own name as its value, so the check after the copy needs no
            // second table and would notice two mixed up.
            ASSERT_NE(item->addAttribute(n, 1, 1, 0, n), nullptr);
        }
    }
    reopen(m_data);
    g = m_data.getGroup("g");
    ASSERT_NE(g, nullptr);
    dim = g->getTimeDim("t");
    ch = dim->getChannel("c");

    openNew(m_work, file("work.hdf5"));
    fwkArchiveGroupImpl* tg = m_work.createGroup("g");
    // Rate, maximum length and, below, the unit differ from the source's. A structural attribute
    // that went over by mistake would change them, which the last two checks would show.
    fwkArchiveTimeDimImpl* tdim = tg->createTimeDim("t", 20.0, 8);
    fwkArchiveChannelImpl* tch = tdim->createChannel("c", "s", fwkTYPE_INT16, 1);
    ASSERT_NE(tch, nullptr);
    const std::vector<std::pair<fwkArchiveItemImpl*, fwkArchiveItemImpl*>> pairs = {
        {g, tg}, {dim, tdim}, {ch, tch}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.first->getName());
        ASSERT_EQ(p.second->setDescription("target"), 0);
        // Counted after the description is set, so that this attribute is already included and the
        // copy should add exactly the four free ones.
        const int before = p.second->getAttributes()->count();
        // The qualified name calls the item class's own copy for all three kinds of item, past any
        // version of their own. Values are asked for, yet the description has to stay "target".
        ASSERT_EQ(p.first->fwkArchiveItemImpl::duplicate(p.second, 0, 1, 0), 0);
        for (const char* n : freeNames) {
            EXPECT_EQ(text(p.second, n), n);
        }
        EXPECT_EQ(p.second->getAttributes()->count(), before + 4);
        EXPECT_STREQ(p.second->getDescription(), "target");
    }
    EXPECT_EQ(tdim->getRate(), 20.0);
    EXPECT_STREQ(tch->getUnit(), "s");
}

// An attribute both have keeps the target's value unless values are copied.
TEST_F(Duplicate, ExistingAttributeTakesSourceValueOnlyWithValues)
{
    openNew(m_data, file("data.hdf5"));
    openNew(m_work, file("work.hdf5"));
    fwkArchiveTimeDimImpl* src = m_data.createTimeDim("t", 10.0, 4);
    fwkArchiveTimeDimImpl* dst = m_work.createTimeDim("t", 10.0, 4);
    ASSERT_NE(src->addAttribute("shared", 1, 1, 0, "new"), nullptr);
    ASSERT_NE(dst->addAttribute("shared", 1, 1, 0, "old"), nullptr);
    // The first copy finds "shared" in the target and leaves its value alone. The second differs
    // in the values flag alone, so the change from "old" to "new" comes from that flag.
    ASSERT_EQ(src->duplicate(dst, 0, 0, 0), 0);
    EXPECT_EQ(text(dst, "shared"), "old");
    ASSERT_EQ(src->duplicate(dst, 0, 1, 0), 0);
    EXPECT_EQ(text(dst, "shared"), "new");
}

// Groups, time dimensions, channels and the common item copy each check the target themselves:
// every one of the four calls returns 24 and writes one record.
TEST_F(Duplicate, NullTargetIsRefused)
{
    openNew(m_data, file("data.hdf5"));
    fwkArchiveTimeDimImpl* dim = m_data.createTimeDim("t", 10.0, 4);
    fwkArchiveChannelImpl* ch = dim->createChannel("c", "m", fwkTYPE_INT16, 1);
    // Started after the set-up, so the count below covers the four refused calls.
    StderrCapture cap;
    EXPECT_EQ(m_data.duplicate(static_cast<fwkArchiveGroupImpl*>(nullptr), 1, 0, 0), 24);
    EXPECT_EQ(dim->duplicate(nullptr, 1, 0, 0), 24);
    EXPECT_EQ(ch->duplicate(nullptr, 1, 0), 24);
    EXPECT_EQ(m_data.fwkArchiveItemImpl::duplicate(nullptr, 1, 0, 0), 24);
    const std::string out = cap.text();
    EXPECT_EQ(countRecords(out), 4);
    EXPECT_TRUE(hasRecord(out, "Param <rootItem> is null"));
}

// A time dimension the target has is reused and the time stamps go after its
// slots; the target's "@event" keeps its own occurrences and no event type
// is copied.
TEST_F(Duplicate, ExistingTimeDimensionIsReusedAndEventsStay)
{
    buildData(true);
    openNew(m_work, file("work.hdf5"));
    fwkArchiveTimeDimImpl* fast = m_work.createTimeDim("fast", 50.0, 20);
    ASSERT_NE(fast, nullptr);
    // Two slots at 10 and 30, both before the source's first stamp of 1000, so the joined column
    // still rises.
    ASSERT_EQ(fast->addSlots(10, 2, 1), 0);
    ASSERT_NE(m_work.createEvent("own"), nullptr);
    ASSERT_GE(m_work.addEventSlot("own", 5), 0);
    ASSERT_GE(m_work.addEventSlot("own", 7), 0);

    // Values without channels: the time stamps are copied, while asking for "speed" as well would
    // end in error 9, as ChannelValuesAreNotCopied shows.
    ASSERT_EQ(m_data.duplicate(&m_work, 0, 1, 0), 0);
    // The same pointer as before the copy, so the dimension was reused and not replaced by a new
    // one of that name.
    EXPECT_EQ(m_work.getTimeDim("fast"), fast);
    EXPECT_EQ(column(fast->getTimeChannel()),
              (std::vector<unsigned int>{10, 30, 1000, 1020, 1040, 1060, 1080}));
    // The two occurrences of "own"; with the source's "lap" there would be three.
    EXPECT_EQ(m_work.getTimeDim("@event")->getLength(), 2u);
    fwkList<fwkArchiveEventImpl*> events;
    ASSERT_NE(m_work.getEvents(&events), nullptr);
    ASSERT_EQ(events.count(), 1);
    EXPECT_STREQ(events.at(0)->getName(), "own");
}

// A channel of the same name is a conflict, not something to reuse as groups and time dimensions
// are, even if its type and unit differ. The copy stops with 12, and both the channel's and the
// dimension's level write a record.
TEST_F(Duplicate, ChannelAlreadyInTargetFails)
{
    buildData(false);
    openNew(m_work, file("work.hdf5"));
    fwkArchiveTimeDimImpl* fast = m_work.createTimeDim("fast", 50.0, 20);
    ASSERT_NE(fast->createChannel("speed", "m/s", fwkTYPE_INT8, 1), nullptr);
    StderrCapture cap;
    EXPECT_EQ(m_data.duplicate(&m_work, 1, 0, 0), 12);
    const std::string out = cap.text();
    EXPECT_TRUE(hasRecord(out, "Unable to add channel"));
    EXPECT_TRUE(hasRecord(out, "Unable to duplicate dimension"));
    // The copy stopped there: no sub-group was made.
    EXPECT_EQ(m_work.getGroup("engine"), nullptr);
    // The target's channel keeps its own unit, so the failed copy did not write over it.
    EXPECT_STREQ(fast->getChannel("speed")->getUnit(), "m/s");
}

// Values asked for an ordinary channel: everything else is copied, then 9.
TEST_F(Duplicate, ChannelValuesAreNotCopied)
{
    buildData(false);
    openNew(m_work, file("work.hdf5"));
    StderrCapture cap;
    // The missing values do not end the channel's copy at once: the attributes and formula checked
    // below are there, and the 9 is handed up through channel and dimension, with a record at each
    // level.
    EXPECT_EQ(m_data.duplicate(&m_work, 1, 1, 0), 9);
    const std::string out = cap.text();
    EXPECT_TRUE(hasRecord(out, "Channel values duplication NOT IMPLEMENTED"));
    EXPECT_TRUE(hasRecord(out, "Unable to duplicate channel"));
    EXPECT_TRUE(hasRecord(out, "Unable to duplicate dimension"));
    fwkArchiveTimeDimImpl* fast = m_work.getTimeDim("fast");
    ASSERT_NE(fast, nullptr);
    // The time stamps did go over: the refusal concerns ordinary channels, not the time base.
    EXPECT_EQ(fast->getLength(), 5u);
    fwkArchiveChannelImpl* speed = fast->getChannel("speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(text(speed, "label"), "Speed");
    EXPECT_EQ(formula(speed), "a+b");
    fwkVariant v;
    // The slots exist, so reading all five works although nothing was written to this channel.
    ASSERT_EQ(speed->read(0, 5, &v), 0);
    EXPECT_NE(v.getAs<float>(4, 1), 10.0f); // samples stay unwritten
}

// Sub-groups are copied depth-first in the source's order; one the target
// already has is reused with what it holds.
TEST_F(Duplicate, SubGroupsInOrderAndReused)
{
    openNew(m_data, file("data.hdf5"));
    openNew(m_work, file("work.hdf5"));
    // "b" is made before "a", so the source's order differs from the alphabetical one.
    fwkArchiveGroupImpl* b = m_data.createGroup("b");
    fwkArchiveGroupImpl* a = m_data.createGroup("a");
    ASSERT_NE(b->createGroup("b1"), nullptr);
    ASSERT_NE(a->createGroup("a1"), nullptr);
    ASSERT_NE(a->addAttribute("x", 1, 1, 0, "from source"), nullptr);
    fwkArchiveGroupImpl* existing = m_work.createGroup("a");
    ASSERT_NE(existing->addAttribute("mine", 1, 1, 0, "kept"), nullptr);

    ASSERT_EQ(m_data.duplicate(&m_work, 1, 0, 0), 0);
    fwkList<fwkArchiveItemImpl*> list;
    // "a" stands first because the target had it before the copy; "b" was added behind it.
    EXPECT_EQ(names(m_work.getChildren(fwkNetCDFHelper::NODEKIND_GROUP, &list)),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m_work.getGroup("a"), existing);
    EXPECT_EQ(text(existing, "mine"), "kept");
    EXPECT_EQ(text(existing, "x"), "from source");
    EXPECT_NE(existing->getGroup("a1"), nullptr);
    EXPECT_NE(m_work.getGroup("b")->getGroup("b1"), nullptr);
    // "b" with its subtree was copied before "a1" went into the reused "a".
    EXPECT_LT(m_work.getGroup("b")->getGroup("b1")->getID(), existing->getGroup("a1")->getID());
}

// A copy into its own subtree would never end: refused before any write.
TEST_F(Duplicate, CopyIntoOwnSubtreeIsRefused)
{
    openNew(m_data, file("data.hdf5"));
    fwkArchiveGroupImpl* g = m_data.createGroup("g");
    fwkArchiveGroupImpl* inner = g->createGroup("inner");
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(g->addAttribute("x", 1, 1, 0, "v"), nullptr);
    StderrCapture cap;
    // The target lies two levels below the source here and one level below it in the next call;
    // both are refused with 23.
    EXPECT_EQ(m_data.duplicate(inner, 1, 0, 0), 23);
    EXPECT_EQ(g->duplicate(inner, 1, 0, 0), 23);
    EXPECT_EQ(countRecords(cap.text()), 2);
    // Copying "g" would have given its child the attribute "x" and a nested "inner". Neither is
    // there, so the check comes before attributes and groups are copied.
    EXPECT_EQ(text(inner, "x"), "<none>");
    EXPECT_EQ(inner->getGroup("inner"), nullptr);
}

} // namespace
