// The formula evaluator: it resolves formulas and channels and computes nothing.
#include "../archive/ArchiveTestSupport.h"
#include "StderrCapture.h"
#include "WorkspaceTestSupport.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveParserImpl_tcl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Items by name: "dim", "dim::channel" or "macro" (a formula of the root).
class ItemSource : public fwkArchiveParserSource {
public:
    fwkArchiveImpl* archive = nullptr;

    fwkArchiveItemImpl* getParserItem(const char* path, int archiveIndex) override
    {
        if (archiveIndex != 0) {
            return nullptr;
        }
        if (std::strcmp(path, "dim") == 0) {
            return archive->getTimeDim("dim");
        }
        if (std::strcmp(path, "dim::channel") == 0) {
            return archive->getTimeDim("dim")->getChannel("channel");
        }
        if (std::strcmp(path, "macro") == 0) {
            return archive->getFormula("macro");
        }
        return nullptr;
    }
};

class Evaluator : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        const std::string path = file("derived.hdf5");
        ASSERT_EQ(m_archive.build(path.c_str()), 0);
        ASSERT_EQ(m_archive.open(path.c_str()), 0);
        fwkArchiveTimeDimImpl* dim = m_archive.createTimeDim("dim", 100.0, 10);
        ASSERT_NE(dim, nullptr);
        ASSERT_NE(dim->createChannel("channel", "", fwkTYPE_FLOAT64, 1), nullptr);
        ASSERT_NE(m_archive.createFormula("macro", "tcl", "return [expr 0]"), nullptr);
        m_source.archive = &m_archive;
    }
    void TearDown() override
    {
        m_archive.close();
        ArchiveTest::TearDown();
    }

    fwkArchiveImpl m_archive;
    ItemSource m_source;
    fwkArchiveParserImpl_tcl m_parser{&m_source};
};

TEST_F(Evaluator, ResolvesAndComputesNothing)
{
    struct Case {
        const char* path;
        int slot;
        _fwkCODE code;
        const char* record;
    };
    const Case cases[] = {
        {"dim::channel", 0, 0, nullptr},         {"macro", 0, 0, nullptr},
        {"dim", 0, 21, "Invalid object <path>"}, {"dim::channel", 1, 23, "Invalid path"},
        {"nothing", 0, 23, "Invalid path"},      {nullptr, 0, 23, "Invalid path"},
    };
    for (const Case& c : cases) {
        for (signed char flag : {0, 1}) {
            const char* text = "untouched";
            fwkVariant result(fwkTYPE_INT32, 1, 5, 0);
            StderrCapture capture;
            EXPECT_EQ(m_parser.evaluateFormula(c.path, &text, flag, c.slot, &result), c.code)
                << (c.path ? c.path : "null");
            const std::string log = capture.text();
            if (c.record != nullptr) {
                EXPECT_EQ(countRecords(log), 1);
                EXPECT_TRUE(hasRecord(log, c.record));
            } else {
                EXPECT_EQ(countRecords(log), 0);
            }
            EXPECT_STREQ(text, "untouched");
            EXPECT_EQ(result.getAs<int>(0, 0), 5);
        }
    }
    EXPECT_EQ(m_parser.evaluateFormula("dim::channel", nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(m_parser.evaluate("1", nullptr), 0);
    EXPECT_EQ(m_parser.execute("1", nullptr), 0);
    EXPECT_EQ(m_parser.loadCommands(), 0);
}

// The workspace's own evaluator, built with its manager: paths resolve as the
// manager's getItem resolves them in the slot. The derived channel "late" is
// added after the slot opened, so the slot's derived archive lacks it.
class WorkspaceEvaluator : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
        ASSERT_NE(nullptr,
                  m_manager.createChannel(wks::kDerivedFastDim, "derived", "", fwkTYPE_FLOAT64, 1, 0));
        ASSERT_NE(nullptr, m_manager.createMacro("macro", "tcl", "return [expr 0]"));
        ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
        ASSERT_NE(nullptr, m_manager.createChannel(wks::kDerivedFastDim, "late", "", fwkTYPE_FLOAT64, 1, 0));
    }

    fwkArchiveParserImpl_tcl m_parser{&m_manager};
};

TEST_F(WorkspaceEvaluator, ResolvesThroughTheManager)
{
    const struct {
        const char* path;
        _fwkCODE code;
    } cases[] = {
        {"/::SECTION_DERIVED::Orvane::100.000000Hz::derived", 0},
        {wks::kSpeedPath, 0},
        {"/::SECTION_USER::macro", 0},
        {wks::kGroupPath, 21},
        {wks::kFastDim, 21},
        {"/::SECTION_DERIVED::Orvane::100.000000Hz::late", 23},
        {"/::SECTION_DATA::Orvane::nothing", 23},
    };
    for (const auto& c : cases) {
        StderrCapture capture;
        EXPECT_EQ(m_parser.evaluateFormula(c.path, nullptr, 1, 0, nullptr), c.code) << c.path;
        EXPECT_EQ(countRecords(capture.text()), c.code == 0 ? 0 : 1) << c.path;
    }
}

} // namespace
