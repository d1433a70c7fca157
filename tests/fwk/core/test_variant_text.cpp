/*
 * Checks how fwkVariant turns delimited text into typed items and back into text, through a string
 * form and a FILE* form. The tests fill a small matrix, run one scan or print call and compare
 * three things: the return value, the items or text left behind, and the records caught from
 * stderr. Scan calls report a null argument as 15, a wrong type as 21, a bad index as 22 and a
 * blank token as 23, while refused arguments of the stream printers give 24. Where records are
 * counted, the capture has to be created before the calls under test.
 */
#include "StderrCapture.h"
#include "VariantTestSupport.h"
#include "fwkString.h"
#include "fwkVariant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using varianttest::items;

namespace {

// Collects what a stream printer writes.
class MemStream {
public:
    // open_memstream keeps the addresses of m_buf and m_size and writes to them later, so the
    // object must stay where it was built. The two members are declared before m_fp because
    // initialisation follows declaration order; the other way round, their initialisers would
    // overwrite what the stream had stored.
    MemStream() : m_buf(nullptr), m_size(0), m_fp(open_memstream(&m_buf, &m_size)) {}
    ~MemStream()
    {
        // The stream is closed before the buffer is freed, because fclose may still flush into it
        // or reallocate it. The buffer belongs to the caller of open_memstream, hence the separate
        // free.
        if (m_fp != nullptr) {
            std::fclose(m_fp);
        }
        std::free(m_buf);
    }
    FILE* fp() { return m_fp; }
    std::string text()
    {
        // m_buf and m_size are only up to date after a flush or a close. The pointer is valid
        // until the next write, so the text is copied out.
        std::fflush(m_fp);
        return std::string(m_buf, m_size);
    }

private:
    char* m_buf;
    std::size_t m_size;
    FILE* m_fp;
};

// --- reading -------------------------------------------------------------------

TEST(VariantScanf, EmptyFieldsYieldNoTokenAndExtraTokensWidenTheRow)
{
    const double init[] = {0, 0};
    fwkVariant v(fwkTYPE_FLOAT64, init, 1, 2);
    // The empty field between the two semicolons uses up no column. The tokens 1.5, 2 and 3 go to
    // columns 0, 1 and 2, and since the row has only two columns the last one raises the depth
    // from 2 to 3.
    EXPECT_EQ(v.scanf("1.5;2;;3", fwkTYPE_FLOAT64, 0, ";"), 0);
    EXPECT_EQ(v.depth(), 3u);
    EXPECT_EQ(v.length(), 1u);
    EXPECT_EQ(items(v), (std::vector<double>{1.5, 2, 3}));
}

TEST(VariantScanf, UnmatchedTokenKeepsItsItem)
{
    const int init[] = {0, 99, 0};
    fwkVariant v(fwkTYPE_INT32, init, 1, 3);
    // "abc" holds no integer, so item 1 stays 99, but the token still uses up its column and 7
    // lands in column 2.
    EXPECT_EQ(v.scanf("12 abc 7", fwkTYPE_INT32, 0, " "), 0);
    EXPECT_EQ(items(v), (std::vector<double>{12, 99, 7}));
}

TEST(VariantScanf, LinesWithoutTokensChangeNothing)
{
    // With both ';' and ' ' as delimiters, these lines are empty or made of delimiters alone, so
    // no column is reached.
    const char* lines[] = {"", ";;;", "  "};
    for (const char* line : lines) {
        const int init[] = {4, 5};
        fwkVariant v(fwkTYPE_INT32, init, 1, 2);
        EXPECT_EQ(v.scanf(line, fwkTYPE_INT32, 0, "; "), 0) << "'" << line << "'";
        EXPECT_EQ(items(v), (std::vector<double>{4, 5}));
    }
}

TEST(VariantScanf, EmptyDelimiterSetReadsTheLineAsOneToken)
{
    const int init[] = {0, 8};
    fwkVariant v(fwkTYPE_INT32, init, 1, 2);
    // Nothing splits the line, so "17 23" is a single token. The integer conversion stops at the
    // space and yields 17, and column 1 keeps its 8.
    EXPECT_EQ(v.scanf("17 23", fwkTYPE_INT32, 0, ""), 0);
    EXPECT_EQ(items(v), (std::vector<double>{17, 8}));
}

TEST(VariantScanf, CallerTextIsNotChangedAndRowIsChosenByOffset)
{
    // A writable array, so that a tokenizer putting terminators into the caller's text, as strtok
    // does, would show up in the comparison below.
    char line[] = "1,2";
    const short init[] = {0, 0, 0, 0, 0, 0};
    fwkVariant v(fwkTYPE_INT16, init, 3, 2);
    EXPECT_EQ(v.scanf(line, fwkTYPE_INT16, 1, ","), 0);
    EXPECT_STREQ(line, "1,2");
    EXPECT_EQ(items(v), (std::vector<double>{0, 0, 1, 2, 0, 0}));
}

TEST(VariantScanf, StopsAtTheFirstFailingToken)
{
    const int init[] = {0};
    fwkVariant v(fwkTYPE_INT32, init, 1, 1);
    StderrCapture cap;
    // The space is not a delimiter here, so " " is a token of its own. 5 is stored first, the
    // blank token then fails with 23, and 6 is not read. The depth of 2 shows that the row had
    // already been widened for the failing token, but not for the one after it.
    EXPECT_EQ(v.scanf("5; ;6", fwkTYPE_INT32, 0, ";"), 23);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Unable to convert   into int32_t value ")) << log;
    EXPECT_EQ(countRecords(log), 1);
    EXPECT_EQ(v.depth(), 2u);
    EXPECT_EQ(v.getAs<int>(0, 0), 5);
}

TEST(VariantScanf, Refusals)
{
    const int init[] = {1, 2};
    fwkVariant v(fwkTYPE_INT32, init, 2, 1);
    StderrCapture cap;
    EXPECT_EQ(v.scanf(nullptr, fwkTYPE_INT32, 0, ";"), 15);
    EXPECT_EQ(v.scanf("1", fwkTYPE_INT32, 3, ";"), 22);
    EXPECT_EQ(v.scanf("1", fwkTYPE_INT32, 0, nullptr), 15);
    // The type is refused before the row grows: two tokens on a depth of 1 would otherwise have
    // widened the matrix, and the final comparison expects just the two initial items.
    EXPECT_EQ(v.scanf("1;2", fwkTYPE_FLOAT64, 0, ";"), 21);
    // An offset equal to the length passes the line checks and is refused
    // at the first token.
    EXPECT_EQ(v.scanf("1", fwkTYPE_INT32, 2, ";"), 22);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Param <str> is null"));
    EXPECT_TRUE(hasRecord(log, "Param <offset> is out of range"));
    EXPECT_TRUE(hasRecord(log, "Param <delimiters> is null"));
    EXPECT_TRUE(hasRecord(log, "Bad type required"));
    EXPECT_EQ(countRecords(log), 5);
    EXPECT_EQ(items(v), (std::vector<double>{1, 2}));
}

TEST(VariantScanfItem, TokensAreReadWithTheFormatOfTheType)
{
    struct Case {
        fwkTYPE type;
        const char* token;
        double expected;
    };
    // Integers too large for the type keep their low bits: 200 - 256 = -56, 300 - 256 = 44 and
    // 70000 - 65536 = 4464. A character token is read without skipping blanks, so " a" gives the
    // space. "abc" converts nothing and leaves the preset 7.
    const Case cases[] = {
        {fwkTYPE_CHAR, "xyz", 'x'},
        {fwkTYPE_CHAR, " a", ' '},
        {fwkTYPE_INT8, "200", -56},
        {fwkTYPE_INT8, "-5", -5},
        {fwkTYPE_UINT8, "300", 44},
        {fwkTYPE_UINT8, "-1", 255},
        {fwkTYPE_INT16, "70000", 4464},
        {fwkTYPE_UINT16, "-1", 65535},
        {fwkTYPE_INT32, "-2147483648", -2147483648.0},
        {fwkTYPE_INT32, "12abc", 12},
        {fwkTYPE_INT32, "3.9", 3},
        {fwkTYPE_UINT32, "4294967295", 4294967295.0},
        {fwkTYPE_INT64, "-9000000000", -9000000000.0},
        {fwkTYPE_UINT64, "9000000000", 9000000000.0},
        {fwkTYPE_FLOAT32, "2.5", 2.5},
        {fwkTYPE_FLOAT64, "-1e-3", -1e-3},
        {fwkTYPE_FLOAT64, "abc", 7},
    };
    for (const Case& c : cases) {
        // Item (0, 1) is preset to 7 to reveal a token that stores nothing. Item (0, 0) stays zero
        // and reveals a write to the wrong column.
        fwkVariant v(c.type, nullptr, 1, 2);
        ASSERT_EQ(v.setAs<double>(7, 0, 1), 0);
        EXPECT_EQ(v.scanfItem(c.token, c.type, 0, 1), 0) << c.token;
        EXPECT_EQ(v.getAs<double>(0, 1), c.expected) << "type " << c.type << " token '" << c.token << "'";
        EXPECT_EQ(v.getAs<double>(0, 0), 0.0);
    }

    // 2^64 - 1 has no exact double, so this limit cannot go through the table above and is read
    // back as an integer.
    fwkVariant big(fwkTYPE_UINT64, nullptr, 1);
    EXPECT_EQ(big.scanfItem("18446744073709551615", fwkTYPE_UINT64, 0, 0), 0);
    EXPECT_EQ(big.getAs<unsigned long long>(0, 0), ~0ULL);
    fwkVariant small(fwkTYPE_INT64, nullptr, 1);
    EXPECT_EQ(small.scanfItem("-9223372036854775808", fwkTYPE_INT64, 0, 0), 0);
    EXPECT_EQ(small.getAs<long long>(0, 0), (-9223372036854775807LL - 1));
}

TEST(VariantScanfItem, BlankTokensFailWithTheMessageOfTheType)
{
    struct Case {
        fwkTYPE type;
        const char* token;
        const char* record;
    };
    // A blank token runs out before anything could be converted and counts as a failure. "%s%n"
    // does hold characters, only no number, so it returns 0; it also shows that the token is not
    // used as a format.
    const Case cases[] = {
        {fwkTYPE_CHAR, "", "Unable to convert  into char_t value "},
        {fwkTYPE_INT8, " ", "Unable to convert   into int8_t value "},
        {fwkTYPE_UINT16, "\t", "Unable to convert \t into uint16_t value "},
        {fwkTYPE_UINT64, " ", "Unable to convert   into uint64_t value "},
        {fwkTYPE_FLOAT32, "", "Unable to convert  into float32_t value "},
        {fwkTYPE_FLOAT64, "  ", "Unable to convert    into float64_t value "},
        {fwkTYPE_INT64, "%s%n", nullptr},
    };
    for (const Case& c : cases) {
        fwkVariant v(c.type, nullptr, 1);
        ASSERT_EQ(v.setAs<double>(3, 0, 0), 0);
        StderrCapture cap;
        const _fwkCODE code = v.scanfItem(c.token, c.type, 0, 0);
        const std::string log = cap.text();
        if (c.record == nullptr) {
            // Not a number: the item is kept and nothing is logged.
            EXPECT_EQ(code, 0);
            EXPECT_EQ(countRecords(log), 0);
        } else {
            EXPECT_EQ(code, 23) << c.record;
            EXPECT_TRUE(hasRecord(log, c.record)) << log;
        }
        EXPECT_EQ(v.getAs<double>(0, 0), 3.0);
    }
}

TEST(VariantScanfItem, Refusals)
{
    fwkVariant v(fwkTYPE_INT32, nullptr, 2, 2);
    StderrCapture cap;
    EXPECT_EQ(v.scanfItem(nullptr, fwkTYPE_INT32, 0, 0), 15);
    EXPECT_EQ(v.scanfItem("1", fwkTYPE_INT32, 2, 0), 22);
    // Column 2 is refused at a depth of 2: a single item does not widen the row the way scanf
    // does.
    EXPECT_EQ(v.scanfItem("1", fwkTYPE_INT32, 0, 2), 22);
    EXPECT_EQ(v.scanfItem("1", fwkTYPE_UINT32, 0, 0), 21);
    std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Param <str> is null"));
    EXPECT_TRUE(hasRecord(log, "Param <offset> is out of range"));
    EXPECT_TRUE(hasRecord(log, "Param <col> is out of range"));
    EXPECT_TRUE(hasRecord(log, "Bad type required"));
    EXPECT_EQ(countRecords(log), 4);

    fwkVariant undef;
    StderrCapture cap2;
    // The requested type equals the variant's own undefined type, and the call still returns 21,
    // this time without a record. The second capture keeps the four records above out of the
    // count.
    EXPECT_EQ(undef.scanfItem("1", fwkTYPE_UNDEF, 0, 0), 21);
    EXPECT_EQ(countRecords(cap2.text()), 0);
}

// --- printing ------------------------------------------------------------------

TEST(VariantPrint, MatrixIntoStringAndStream)
{
    const short data[] = {1, 2, 3, 4, 5, 6};
    fwkVariant v(fwkTYPE_INT16, data, 2, 3);
    // The old text must be gone afterwards: printing replaces the content of the string instead of
    // appending to it.
    fwkString out("stale text", 0);
    const char* text = v.print(&out, 0, "\n", ",");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "1,2,3\n4,5,6");

    MemStream ms;
    EXPECT_EQ(v.print(ms.fp(), 0, "\n", ","), 0);
    EXPECT_EQ(ms.text(), "1,2,3\n4,5,6");
}

TEST(VariantPrint, SeparatorsAreNeverFormats)
{
    const int data[] = {1, 2, 3, 4};
    fwkVariant v(fwkTYPE_INT32, data, 2, 2);
    fwkString out("", 0);
    // Separators are copied character by character. Taken as formats, "%%" would shrink to "%",
    // and "%n" and "%s" would look for arguments that nobody passed.
    EXPECT_STREQ(v.print(&out, 0, "%n%s|", "%d%%"), "1%d%%2%n%s|3%d%%4");
    MemStream ms;
    EXPECT_EQ(v.print(ms.fp(), 0, "%n%s|", "%d%%"), 0);
    EXPECT_EQ(ms.text(), "1%d%%2%n%s|3%d%%4");
}

TEST(VariantPrint, FromALaterRowAndFromTheEnd)
{
    const int data[] = {1, 2, 3};
    fwkVariant v(fwkTYPE_INT32, data, 3);
    fwkString out("x", 0);
    // A text that starts after row 0 does not begin with the row separator.
    EXPECT_STREQ(v.print(&out, 1, ";", ","), "2;3");
    // An offset equal to the length is accepted here and gives an empty text, whereas printRow and
    // printItem refuse it.
    EXPECT_STREQ(v.print(&out, 3, ";", ","), "");

    MemStream ms;
    EXPECT_EQ(v.print(ms.fp(), 1, ";", ","), 0);
    EXPECT_EQ(ms.text(), "2;3");
    MemStream empty;
    EXPECT_EQ(v.print(empty.fp(), 3, ";", ","), 0);
    EXPECT_EQ(empty.text(), "");
}

TEST(VariantPrintItem, EachTypeInItsFormat)
{
    struct Case {
        fwkTYPE type;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {fwkTYPE_CHAR, 'A', "A"},
        {fwkTYPE_INT8, -56, "-56"},
        {fwkTYPE_UINT8, 255, "255"},
        {fwkTYPE_INT16, -32768, "-32768"},
        {fwkTYPE_UINT16, 65535, "65535"},
        {fwkTYPE_INT32, -2147483648.0, "-2147483648"},
        {fwkTYPE_UINT32, 4294967295.0, "4294967295"},
        {fwkTYPE_INT64, -12345678901.0, "-12345678901"},
        {fwkTYPE_UINT64, 12345678901.0, "12345678901"},
        {fwkTYPE_FLOAT32, 1.5, "1.500000"},
        {fwkTYPE_FLOAT64, -0.125, "-0.125000"},
    };
    for (const Case& c : cases) {
        fwkVariant v(c.type, nullptr, 1, 2);
        // The value goes into column 1 and column 0 stays zero, so printing the wrong column would
        // give a different text.
        ASSERT_EQ(v.setAs<double>(c.value, 0, 1), 0);
        fwkString out("", 0);
        const char* text = v.printItem(&out, 0, 1);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << "type " << c.type;
        MemStream ms;
        EXPECT_EQ(v.printItem(ms.fp(), 0, 1), 0);
        EXPECT_EQ(ms.text(), c.text) << "type " << c.type;
    }

    const unsigned long long top = ~0ULL;
    fwkVariant u(fwkTYPE_UINT64, &top);
    fwkString out("", 0);
    EXPECT_STREQ(u.printItem(&out, 0, 0), "18446744073709551615");
    const long long bottom = -9223372036854775807LL - 1;
    fwkVariant s(fwkTYPE_INT64, &bottom);
    EXPECT_STREQ(s.printItem(&out, 0, 0), "-9223372036854775808");
}

TEST(VariantPrintItem, UndefinedType)
{
    fwkVariant undef;
    fwkString out("", 0);
    StderrCapture cap;
    // An undefined variant prints a fixed marker text. Only the stream form can report 21 as well,
    // since the string form returns the text itself.
    const char* text = undef.printItem(&out, 0, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "qZD_UNDEF_TYPE");
    MemStream ms;
    EXPECT_EQ(undef.printItem(ms.fp(), 0, 0), 21);
    EXPECT_EQ(ms.text(), "qZD_UNDEF_TYPE");
    EXPECT_EQ(countRecords(cap.text()), 0);
}

TEST(VariantPrint, RefusalsOfTheStringForms)
{
    const int data[] = {1, 2};
    fwkVariant v(fwkTYPE_INT32, data, 1, 2);
    fwkString out("kept", 0);
    StderrCapture cap;
    // The cast selects the overload; a bare nullptr would fit both the string and the FILE* form.
    EXPECT_EQ(v.printItem(static_cast<fwkString*>(nullptr), 0, 0), nullptr);
    EXPECT_EQ(v.printItem(&out, 1, 0), nullptr);
    EXPECT_EQ(v.printItem(&out, 0, 2), nullptr);
    EXPECT_EQ(v.printRow(&out, 1, ","), nullptr);
    EXPECT_EQ(v.printRow(&out, 0, nullptr), nullptr);
    EXPECT_EQ(v.print(&out, 2, ";", ","), nullptr);
    EXPECT_EQ(v.print(&out, 0, nullptr, ","), nullptr);
    EXPECT_EQ(v.print(&out, 0, ";", nullptr), nullptr);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Param <out> is null"));
    EXPECT_TRUE(hasRecord(log, "Param <offset> is out of range"));
    EXPECT_TRUE(hasRecord(log, "Param <col> is out of range"));
    EXPECT_TRUE(hasRecord(log, "Param <itmSep> is null"));
    EXPECT_TRUE(hasRecord(log, "Param <rowSep> is null"));
    EXPECT_EQ(countRecords(log), 8);
    // The arguments are checked before the string is cleared, so a refused call leaves its text
    // alone.
    EXPECT_STREQ(out.get(0), "kept");
}

TEST(VariantPrint, RefusalsOfTheStreamFormsAre24)
{
    const int data[] = {1, 2};
    fwkVariant v(fwkTYPE_INT32, data, 1, 2);
    MemStream ms;
    StderrCapture cap;
    // The stream forms fold a null stream, a bad index and a null separator into the same code 24;
    // the log record tells them apart.
    EXPECT_EQ(v.printItem(static_cast<FILE*>(nullptr), 0, 0), 24);
    EXPECT_EQ(v.printItem(ms.fp(), 1, 0), 24);
    EXPECT_EQ(v.printItem(ms.fp(), 0, 2), 24);
    EXPECT_EQ(v.printRow(ms.fp(), 1, ","), 24);
    EXPECT_EQ(v.printRow(ms.fp(), 0, nullptr), 24);
    EXPECT_EQ(v.print(ms.fp(), 2, ";", ","), 24);
    EXPECT_EQ(v.print(ms.fp(), 0, nullptr, ","), 24);
    EXPECT_EQ(v.print(static_cast<FILE*>(nullptr), 0, ";", ","), 24);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "Param <stream> is null"));
    EXPECT_TRUE(hasRecord(log, "Param <offset> is out of range"));
    EXPECT_TRUE(hasRecord(log, "Param <col> is out of range"));
    EXPECT_EQ(countRecords(log), 8);
    EXPECT_EQ(ms.text(), "");
}

} // namespace
