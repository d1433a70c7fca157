/*
 * Captures what FWK_LOG and FWK_TRACE write to stderr and compares it with the expected record,
 * from the leading newline to the closing one.
 */
#include "StderrCapture.h"
#include "fwkDefs.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const char* kThisFile = __FILE__;

TEST(FailureLog, RecordHasTheExactForm)
{
    StderrCapture cap;
    // Must stay directly above the FWK_LOG call, since the record carries the line of the call.
    const int line = __LINE__ + 1;
    FWK_LOG("Unable to add channel %s to group %s", "nEngine", "Orvane");
    const std::string out = cap.text();

    const std::string prefix = "\nDEBUG, ";
    ASSERT_EQ(out.compare(0, prefix.size(), prefix), 0) << out;
    // 24 characters of asctime, then the blank that replaced its newline.
    const std::string when = out.substr(prefix.size(), 25);
    EXPECT_TRUE(std::regex_match(when, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                                  "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4} ")))
        << "'" << when << "'";
    const std::string rest = out.substr(prefix.size() + 25);
    EXPECT_EQ(rest, ", [file " + std::string(kThisFile) + ", line " + std::to_string(line) +
                        "]: Unable to add channel nEngine to group Orvane\n");
}

TEST(FailureLog, TwoRecordsAreSeparatedByAnEmptyLineAndPercentInArgumentsStays)
{
    StderrCapture cap;
    FWK_LOG("first");
    // The percent signs arrive as an argument, so they must come out unchanged; formatting the
    // finished text again would look for arguments that do not exist.
    FWK_TRACE("%s", "100% outside text %s %n");
    const std::string out = cap.text();
    EXPECT_EQ(countRecords(out), 2);
    EXPECT_NE(out.find("first\n\nTRACE, "), std::string::npos) << out;
    EXPECT_TRUE(hasRecord(out, "100% outside text %s %n")) << out;
}

} // namespace
