// The formula evaluator: it resolves formulas and channels and computes nothing.
#include "StderrCapture.h"
#include "WorkspaceTestSupport.h"
#include "fwkArchiveParserImpl_tcl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The workspace's own evaluator, built with its manager: paths resolve as the
// manager's getItem resolves them in the slot. The derived channel "late" is
// added after slot 0 opened and before slot 1 did, so only slot 1's derived
// archive holds it.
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
        ASSERT_EQ(0, m_manager.openArchive(1, m_reference.c_str(), m_derivedDir.c_str()));
    }

    fwkArchiveParserImpl_tcl m_parser{&m_manager};
};

// Formulas and channels resolve and nothing is computed: the error text and
// the result stay as they were, whatever the flag.
TEST_F(WorkspaceEvaluator, ResolvesThroughTheManagerAndComputesNothing)
{
    const char* const late = "/::SECTION_DERIVED::Orvane::100.000000Hz::late";
    const struct {
        const char* path;
        int slot;
        _fwkCODE code;
        std::vector<std::string> records;
    } cases[] = {
        {"/::SECTION_DERIVED::Orvane::100.000000Hz::derived", 0, 0, {}},
        {wks::kSpeedPath, 0, 0, {}},
        {wks::kSpeedPath, 1, 0, {}},
        {"/::SECTION_USER::macro", 0, 0, {}},
        {wks::kGroupPath, 0, 21, {"Invalid object <path>"}},
        {wks::kFastDim, 0, 21, {"Invalid object <path>"}},
        {late, 0, 23, {"Invalid path"}},
        {late, 1, 0, {}},
        {"/::SECTION_DATA::Orvane::nothing", 0, 23, {"Invalid path"}},
        {nullptr, 0, 23, {"Parameter <path> is null", "Invalid path"}},
        {wks::kSpeedPath, 2, 23, {"Index out of range", "Invalid path"}},
    };
    for (const auto& c : cases) {
        for (signed char flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.path != nullptr ? c.path : "null") + " in slot " +
                         std::to_string(c.slot) + ", flag " + std::to_string(flag));
            const char* text = "untouched";
            fwkVariant result(fwkTYPE_INT32, 1, 5, 0);
            StderrCapture capture;
            EXPECT_EQ(m_parser.evaluateFormula(c.path, &text, flag, c.slot, &result), c.code);
            EXPECT_EQ(records(capture.text()), c.records);
            EXPECT_STREQ(text, "untouched");
            EXPECT_EQ(result.getAs<int>(0, 0), 5);
        }
    }
    EXPECT_EQ(m_parser.evaluateFormula(wks::kSpeedPath, nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(m_parser.evaluate("1", nullptr), 0);
    EXPECT_EQ(m_parser.execute("1", nullptr), 0);
    EXPECT_EQ(m_parser.loadCommands(), 0);
}

} // namespace
