// The formula evaluator: it resolves formulas and channels through the
// workspace manager and computes nothing.
#include "StderrCapture.h"
#include "WorkspaceTestSupport.h"
#include "fwkArchiveParserImpl_tcl.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kDerived = "/::SECTION_DERIVED::Orvane::100.000000Hz::derived";
constexpr const char* kLate = "/::SECTION_DERIVED::Orvane::100.000000Hz::late";
constexpr const char* kMacro = "/::SECTION_USER::macro";

// A workspace with a derived channel and a macro, the session in slot 0; the
// derived channel "late" is added after the slot opened, so its derived
// archive lacks it.
class Evaluator : public WorkspaceTest {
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

TEST_F(Evaluator, ResolvesAndComputesNothing)
{
    struct Case {
        const char* path;
        int slot;
        _fwkCODE code;
        const char* record;
    };
    const Case cases[] = {
        {kDerived, 0, 0, nullptr},
        {wks::kSpeedPath, 0, 0, nullptr},
        {kMacro, 0, 0, nullptr},
        {wks::kGroupPath, 0, 21, "Invalid object <path>"},
        {wks::kFastDim, 0, 21, "Invalid object <path>"},
        {kLate, 0, 23, "Invalid path"}, // in the workspace, not in the slot's derived archive
        {"/::SECTION_DATA::Orvane::nothing", 0, 23, "Invalid path"},
        {nullptr, 0, 23, "Invalid path"},
    };
    for (const Case& c : cases) {
        for (signed char flag : {0, 1}) {
            const char* text = "untouched";
            fwkVariant result(fwkTYPE_INT32, 1, 5, 0);
            StderrCapture capture;
            EXPECT_EQ(m_parser.evaluateFormula(c.path, &text, flag, c.slot, &result), c.code)
                << (c.path ? c.path : "null") << " slot " << c.slot;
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
    EXPECT_EQ(m_parser.evaluateFormula(kDerived, nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(m_parser.evaluate("1", nullptr), 0);
    EXPECT_EQ(m_parser.execute("1", nullptr), 0);
    EXPECT_EQ(m_parser.loadCommands(), 0);
}

} // namespace
