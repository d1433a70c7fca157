/*
 * Exercises fwkString through its public calls and checks returned values, buffer sizes and the
 * records written to stderr. The checks rest on two measures: lengthProp() gives the characters in
 * use, terminator included, while length() gives the text up to the first terminator. A
 * StderrCapture has to be open before the call whose records are counted, so many tests put it in
 * an inner block to leave out earlier or later calls. The text() helper reads strings back for
 * comparison, including strings that hold no terminator. Refused calls are followed in many tests
 * by a check that the old text is still there.
 */
#include "StderrCapture.h"
#include "fwkString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The conversion of -1 gives the largest unsigned long, which indexOf returns when it finds
// nothing; no real index can reach it.
const unsigned long kNone = static_cast<unsigned long>(-1);
const char* const kBoundedSet = "Characters to set exceed the in use memory but redimensioning is impossible "
                                "because the string is bounded";
const char* const kBoundedCopy = "Characters to copy exceed the in use memory but redimensioning is "
                                 "impossible because the string is bounded";

// The text as the string sees it: its first length() characters.
std::string text(const fwkString& s)
{
    // A string without a buffer gives null here, and std::string must not be built from null. The
    // length is passed explicitly because fill() can overwrite the terminator, so reading up to a
    // NUL could run past the buffer.
    const char* p = s.get(0);
    return p == nullptr ? std::string() : std::string(p, s.length());
}

// Everything a stream received, read back from the start.
std::string contents(FILE* fp)
{
    std::fflush(fp);
    std::rewind(fp);
    std::string out;
    // The character is held in an int so that a 0xff byte in the stream stays distinct from EOF.
    for (int c = std::fgetc(fp); c != EOF; c = std::fgetc(fp)) {
        out += static_cast<char>(c);
    }
    return out;
}

// Declared apart from the definition to carry the format check: argument 1 is the format and the
// checked arguments start at 2.
char* formatted(const char* format, ...) FWK_PRINTF_LIKE(1, 2);
char* formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The message comes back in a buffer that the caller must release with free. The va_list has
    // to be ended in this same function, so the result is kept until after va_end.
    char* msg = make_message(format, args);
    va_end(args);
    return msg;
}

TEST(String, DefaultHasNoBufferUntilSet)
{
    StderrCapture cap;
    fwkString s;
    EXPECT_EQ(s.length(), 0UL);
    EXPECT_EQ(s.lengthProp(), 0UL);
    EXPECT_EQ(s.get(0), nullptr);
    // No buffer is not the same as an empty text: comparing with "" gives -1 here and 0 once
    // set("") has stored a terminator.
    EXPECT_EQ(s.compare("", 0), -1);

    ASSERT_NE(s.set(""), nullptr);
    EXPECT_EQ(s.lengthProp(), 1UL);
    EXPECT_STREQ(s.get(0), "");
    EXPECT_EQ(s.compare("", 0), 0);
    EXPECT_EQ(countRecords(cap.text()), 0);
}

TEST(String, ConstructorsShapeTheBuffer)
{
    // The constructor takes the number of text characters and adds one for the terminator, so 5
    // gives 6 in use.
    fwkString room(5, 1);
    EXPECT_EQ(room.lengthProp(), 6UL);
    EXPECT_EQ(room.realDim(), 6UL);
    EXPECT_EQ(room.getBounded(), 1);
    EXPECT_EQ(text(room), "");

    fwkString copy("abc", 0);
    EXPECT_EQ(copy.lengthProp(), 4UL);
    EXPECT_EQ(copy.size(), 4UL);
    EXPECT_EQ(text(copy), "abc");

    StderrCapture cap;
    // The null source is reported, yet the object is built and behaves like one without a buffer.
    // The capture is opened first because the constructor itself writes the record.
    fwkString none(nullptr, 0);
    EXPECT_TRUE(hasRecord(cap.text(), "Parameter str is null "));
    EXPECT_EQ(none.get(0), nullptr);
}

TEST(String, BoundedStringRefusesGrowthAndKeepsItsText)
{
    fwkString s(5, 1);
    {
        StderrCapture cap;
        // The text needs 6 + 1 = 7 characters but the bounded buffer has 6, so the call fails
        // before anything is written.
        EXPECT_EQ(s.set("abcdef"), nullptr);
        const std::string out = cap.text();
        EXPECT_TRUE(hasRecord(out, kBoundedSet)) << out;
        EXPECT_EQ(text(s), "");
    }
    // Five characters and the terminator fill the 6 exactly, which is still allowed.
    ASSERT_NE(s.set("abcde"), nullptr);
    EXPECT_EQ(text(s), "abcde");
    {
        StderrCapture cap;
        EXPECT_EQ(s.append("x"), nullptr);
        // The formatted text needs 7 + 1 = 8 characters. Together with the append above this gives
        // two records, one for each refused call.
        EXPECT_EQ(s.setf("%s", "0123456"), nullptr);
        const std::string out = cap.text();
        EXPECT_EQ(countRecords(out), 2) << out;
        EXPECT_TRUE(hasRecord(out, kBoundedCopy)) << out;
    }
    EXPECT_EQ(text(s), "abcde");
    EXPECT_EQ(s.realDim(), 6UL);
}

TEST(String, ShorterTextKeepsCharactersInUse)
{
    fwkString s;
    s.set("hello world");
    ASSERT_NE(s.set("abc"), nullptr);
    EXPECT_EQ(text(s), "abc");
    // A shorter set does not reduce the characters in use: "hello world" took 11 + 1 = 12, and
    // they stay in use behind the new terminator.
    EXPECT_EQ(s.lengthProp(), 12UL);
    EXPECT_EQ(s.length(), 3UL);
    // Only the text counts, not what lies behind its terminator.
    EXPECT_EQ(s.compare("abc", 0), 0);
    // When one text is the beginning of the other the result is the difference in length, here 3 -
    // 9 = -6.
    EXPECT_EQ(s.compare("abc world", 0), -6);
}

TEST(String, SetAtPositionWritesTerminator)
{
    fwkString s("hello", 0);
    // The arguments are source, number of characters and position. Two characters go to indexes 1
    // and 2 and a terminator to index 3, which hides the old "o" at index 4 without changing the 6
    // in use.
    ASSERT_NE(s.set("XYZ", 2, 1), nullptr);
    EXPECT_EQ(text(s), "hXY");
    EXPECT_EQ(s.lengthProp(), 6UL);

    // Past the characters in use the string grows exactly.
    ASSERT_NE(s.set("ab", 2, 7), nullptr);
    // Position 7 plus 2 characters plus the terminator makes 10. The text itself still ends at the
    // earlier terminator.
    EXPECT_EQ(s.lengthProp(), 10UL);
    EXPECT_EQ(s.realDim(), 10UL);

    // A source ending before nRows is copied up to its terminator only.
    fwkString t;
    ASSERT_NE(t.set("ab", 5, 0), nullptr);
    EXPECT_EQ(text(t), "ab");
    // The room follows nRows and not the copied text: 0 + 5 + 1 = 6, although only "ab" was there
    // to copy.
    EXPECT_EQ(t.lengthProp(), 6UL);
}

TEST(String, AppendBuildsOnTheText)
{
    fwkString s;
    ASSERT_NE(s.append("abc"), nullptr); // no buffer yet: like set
    EXPECT_EQ(s.lengthProp(), 4UL);
    ASSERT_NE(s.append("de"), nullptr);
    EXPECT_EQ(text(s), "abcde");
    ASSERT_NE(s.appendf("-%d-%s", 42, "x"), nullptr);
    EXPECT_EQ(text(s), "abcde-42-x");
    // The text has 10 characters, so growth by append adds just the room needed for them and the
    // terminator.
    EXPECT_EQ(s.realDim(), 11UL);
}

// A source pointer into the string's own buffer must stay usable while the call grows or shifts
// that buffer. Each step below depends on the text left by the one before it.
TEST(String, SourcesInsideTheOwnBufferSurviveGrowth)
{
    fwkString s("abc", 0);
    // The append overwrites the terminator that ends its own source, so a copy that simply runs
    // until a NUL would never meet one.
    ASSERT_NE(s.append(s.get(0)), nullptr);
    EXPECT_EQ(text(s), "abcabc");
    ASSERT_NE(s.prepend(s.get(3)), nullptr);
    EXPECT_EQ(text(s), "abcabcabc");
    ASSERT_NE(s.set(s.get(6)), nullptr);
    EXPECT_EQ(text(s), "abc");
    // The source "bc" is taken from index 1 and written at index 9, so 9 + 2 + 1 = 12 characters
    // are needed where 10 were in use.
    ASSERT_NE(s.set(s.get(1), 2, 9), nullptr); // grows: the source moves with the buffer
    EXPECT_EQ(s.lengthProp(), 12UL);
    EXPECT_EQ(text(s), "abc");
    // The explicit length 3 brings the terminator at index 11 into the comparison, which a plain C
    // string would leave out.
    EXPECT_EQ(std::string(s.get(0) + 9, 3), std::string("bc\0", 3));
}

TEST(String, FormattingCrossesTheFirstBufferSize)
{
    // The lengths cross 100 one character at a time, where a missing place for the terminator
    // would show, and then go far beyond it. Length 0 must still give a buffer with a terminator.
    for (int n : {0, 1, 99, 100, 101, 250, 5000}) {
        const std::string want(static_cast<std::size_t>(n), 'x');
        char* msg = formatted("%s", want.c_str());
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(std::string(msg), want) << n;
        std::free(msg);

        fwkString s;
        ASSERT_NE(s.setf("%s", want.c_str()), nullptr);
        EXPECT_EQ(text(s), want);
        EXPECT_EQ(s.lengthProp(), static_cast<unsigned long>(n) + 1);
    }
    char* msg = formatted("%d|%5.2f|%s", -7, 3.14159, "z");
    ASSERT_NE(msg, nullptr);
    // The field width 5 pads the four characters of 3.14 with one blank in front.
    EXPECT_STREQ(msg, "-7| 3.14|z");
    std::free(msg);
}

// Each entry passes null to one method and expects null back, exactly one record and an untouched
// text. A method that hands null on to another one which reports it too would break the count.
TEST(String, NullArgumentsAreRefusedWithTheirRecord)
{
    const char* none = nullptr;
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to this plain function pointer, which lets
        // overloaded and variadic methods share one table.
        char* (*call)(fwkString&, const char*);
        const char* message;
    };
    const Case cases[] = {
        {"set", [](fwkString& s, const char* p) { return s.set(p); }, "Parameter str is null "},
        {"setAt", [](fwkString& s, const char* p) { return s.set(p, 0, 0); },
         "Parameter str is null and nRows is different from 0"},
        {"append", [](fwkString& s, const char* p) { return s.append(p); }, "Parameter str is null "},
        {"setf", [](fwkString& s, const char* p) { return s.setf(p); }, "Parameter str is null "},
        {"appendf", [](fwkString& s, const char* p) { return s.appendf(p); }, "Parameter str is null "},
        {"prepend", [](fwkString& s, const char* p) { return s.prepend(p); }, "Parameter str is null"},
        {"prependf", [](fwkString& s, const char* p) { return s.prependf(p); }, "Parameter str is null"},
        {"copy", [](fwkString& s, const char* p) { return s.copy(p, 0); }, "Parameter str is null"},
    };
    for (const Case& c : cases) {
        fwkString s("keep", 0);
        StderrCapture cap;
        EXPECT_EQ(c.call(s, none), nullptr) << c.name;
        const std::string out = cap.text();
        EXPECT_EQ(countRecords(out), 1) << c.name << out;
        EXPECT_TRUE(hasRecord(out, c.message)) << c.name << out;
        EXPECT_EQ(text(s), "keep") << c.name;
    }
}

TEST(String, PrependPutsTextInFront)
{
    fwkString s("world", 0);
    ASSERT_NE(s.prepend("hello "), nullptr);
    EXPECT_EQ(text(s), "hello world");
    // The format yields "100% " and its percent sign must survive, so the finished text may not go
    // through formatting a second time.
    ASSERT_NE(s.prependf("%d%% ", 100), nullptr);
    EXPECT_EQ(text(s), "100% hello world");

    // A string without characters in use gets a terminated text.
    fwkString empty;
    ASSERT_NE(empty.prepend("abc"), nullptr);
    EXPECT_EQ(text(empty), "abc");
    EXPECT_EQ(empty.lengthProp(), 4UL);
}

TEST(String, PrependOnFullBoundedStringFails)
{
    fwkString s(3, 1);
    s.set("abc");
    StderrCapture cap;
    EXPECT_EQ(s.prepend("x"), nullptr);
    const std::string out = cap.text();
    EXPECT_TRUE(hasRecord(out, "See message(s) above")) << out;
    // A single refused prepend leaves three records, one of which refers to the messages above it.
    EXPECT_EQ(countRecords(out), 3) << out;
    EXPECT_EQ(text(s), "abc");
}

TEST(String, SubstringKeepsCharactersFirstToLastExclusive)
{
    struct Case {
        unsigned long first, last;
        const char* want; // null: refused
    };
    // A range is accepted when first < last <= length. With length 5, {0, 5} keeps everything, {0,
    // 6} ends too late and {3, 3} is refused rather than giving an empty text.
    const Case cases[] = {{1, 3, "el"},    {0, 5, "hello"}, {4, 5, "o"},    {0, 6, nullptr},
                          {3, 3, nullptr}, {5, 6, nullptr}, {4, 2, nullptr}};
    for (const Case& c : cases) {
        fwkString s("hello", 0);
        StderrCapture cap;
        char* r = s.substring(c.first, c.last);
        const std::string out = cap.text();
        if (c.want == nullptr) {
            EXPECT_EQ(r, nullptr) << c.first << "," << c.last;
            EXPECT_TRUE(hasRecord(out, "fwkString::substring(...): wrong index(es)")) << out;
            EXPECT_EQ(text(s), "hello");
        } else {
            EXPECT_EQ(r, s.get(0));
            EXPECT_EQ(text(s), c.want) << c.first << "," << c.last;
            // The cut is made in place: the buffer keeps its 6 characters and the returned pointer
            // is its start.
            EXPECT_EQ(s.realDim(), 6UL);
            EXPECT_EQ(countRecords(out), 0) << out;
        }
    }
}

TEST(String, TrimRemovesWhiteSpaceSilently)
{
    struct Case {
        const char* in;
        const char* ltrim;
        const char* rtrim;
        const char* trim;
    };
    const Case cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"},         {"   ", "", "", ""},          {"", "", "", ""},
        {"\t\n x \r\v\f", "x \r\v\f", "\t\n x", "x"}, {"abc", "abc", "abc", "abc"},
    };
    for (const Case& c : cases) {
        StderrCapture cap;
        // Trimming changes the string itself, so each of the three methods gets its own copy of
        // the input. An all-blank or empty input ends as "" and still returns a non-null pointer.
        fwkString l(c.in, 0), r(c.in, 0), t(c.in, 0);
        EXPECT_NE(l.ltrim(), nullptr);
        EXPECT_NE(r.rtrim(), nullptr);
        EXPECT_NE(t.trim(), nullptr);
        EXPECT_EQ(text(l), c.ltrim) << "'" << c.in << "'";
        EXPECT_EQ(text(r), c.rtrim) << "'" << c.in << "'";
        EXPECT_EQ(text(t), c.trim) << "'" << c.in << "'";
        EXPECT_EQ(countRecords(cap.text()), 0);
    }
}

TEST(String, RtrimOfTextWithoutTerminatorDropsCharactersInUse)
{
    fwkString s("abc  ", 0);
    // The fill covers all 6 characters in use, the terminator's place included, so the string now
    // holds no NUL.
    s.fill(" ");
    s.setChar(0, 'x', 0);
    EXPECT_EQ(s.length(), 6UL); // no terminator among the characters in use
    EXPECT_EQ(s.rtrim(), s.get(0));
    // With no terminator to move, rtrim shortens the characters in use instead, from 6 to the
    // single "x".
    EXPECT_EQ(s.lengthProp(), 1UL);
    EXPECT_EQ(text(s), "x");
}

// The source must end before the last character of the text: strlen(str) + rowIndex has to be less
// than the length. "XY" at 1 gives 3 < 5 and passes.
TEST(String, CopyOverwritesStrictlyInsideTheText)
{
    fwkString s("hello", 0);
    ASSERT_NE(s.copy("XY", 1), nullptr);
    EXPECT_EQ(text(s), "hXYlo");
    {
        StderrCapture cap;
        // Here 2 + 3 = 5 equals the length, so the call is refused even though the characters
        // would fit in front of the terminator.
        EXPECT_EQ(s.copy("lo", 3), nullptr);
        // The sum 1 + ULONG_MAX wraps round to 0, so the range check must not rely on the bare
        // sum.
        EXPECT_EQ(s.copy("x", ULONG_MAX), nullptr);
        const std::string out = cap.text();
        EXPECT_EQ(countRecords(out), 2) << out;
        EXPECT_TRUE(hasRecord(out, "fwkString::copy(): strlen(str)+rowIndex out of range"));
    }
    EXPECT_EQ(text(s), "hXYlo");

    StderrCapture cap;
    fwkString none;
    EXPECT_EQ(none.copy("", 0), nullptr); // get(0) of a string without buffer
    EXPECT_EQ(countRecords(cap.text()), 0);
}

TEST(String, CharacterAccessChecksItsRange)
{
    struct Case {
        const char* init; // null: default string
        unsigned long index;
        // Nonzero limits the index to the text; zero also admits the terminator.
        boolean_t withinText;
        char want;
        // The returned 0 can mean the terminator or a refusal, so only the record tells the two
        // apart.
        const char* record; // null: none
    };
    const Case cases[] = {
        {"hello", 4, 1, 'o', nullptr},
        {"hello", 5, 1, 0, "fwkString::getChar(): char index out of range"},
        {"hello", 5, 0, 0, nullptr}, // the terminator
        {"hello", 6, 0, 0, "fwkString::getChar(): char index out of range"},
        {"", 0, 1, 0, "The string is empty or null"},
        {"", 0, 0, 0, nullptr},
        {nullptr, 0, 0, 0, "The string is empty"},
        {nullptr, 0, 1, 0, "The string is empty or null"},
    };
    for (const Case& c : cases) {
        fwkString s;
        // Leaving the string unset for null keeps it without a buffer, unlike "", which has one
        // character in use. Index 0 with withinText 0 is therefore silent for "" and reported for
        // null.
        if (c.init != nullptr) {
            s.set(c.init);
        }
        StderrCapture cap;
        EXPECT_EQ(s.getChar(c.index, c.withinText), c.want);
        const std::string out = cap.text();
        if (c.record == nullptr) {
            EXPECT_EQ(countRecords(out), 0) << out;
        } else {
            EXPECT_TRUE(hasRecord(out, c.record)) << out;
            EXPECT_EQ(countRecords(out), 1) << out;
        }
    }

    fwkString s("hello", 0);
    EXPECT_EQ(s.setChar(0, 'j', 1), 'j');
    EXPECT_EQ(text(s), "jello");
    {
        StderrCapture cap;
        EXPECT_EQ(s.setChar(5, 'x', 1), 0);
        EXPECT_TRUE(hasRecord(cap.text(), "fwkString::setChar(): char index out of range"));
    }
    // The method returns the stored character, so 0 is the normal result here and not a sign of
    // failure.
    EXPECT_EQ(s.setChar(2, '\0', 1), 0); // a NUL shortens the text
    EXPECT_EQ(text(s), "je");
}

TEST(String, IndexOperatorBeyondTheText)
{
    fwkString s("hello", 0);
    EXPECT_EQ(s[1], s.get(0) + 1);
    {
        // Unlike get(), the operator gives two different records for one index beyond the text.
        StderrCapture cap;
        EXPECT_EQ(s[5], nullptr);
        const std::string out = cap.text();
        EXPECT_TRUE(hasRecord(out, "row exceeds the length of the string")) << out;
        EXPECT_TRUE(hasRecord(out, "row exceeds the length of the matrix")) << out;
    }
    StderrCapture cap;
    fwkString none;
    // With nothing in use the index is not checked, so the result is a silent null.
    EXPECT_EQ(none[3], nullptr); // no character in use: the (absent) buffer
    EXPECT_EQ(countRecords(cap.text()), 0);
}

// The result is the difference of the first unequal characters, or of the lengths when one text
// begins the other. Null on either side gives -1, so swapping the arguments does not always change
// the sign.
TEST(String, CompareOrdersSignedCharacters)
{
    struct Case {
        const char* a;
        const char* b;
        boolean_t ci;
        int want; // 2: any positive value
    };
    const Case cases[] = {
        {"abc", "ABC", 1, 0},     {"abc", "ABC", 0, 2},       {"abc", "abd", 0, -1},
        {"ab", "abc", 0, -1},     {"abc", "ab", 0, 1},        {"abc", "abc", 0, 0},
        {"", "", 0, 0},           {nullptr, "a", 0, -1},      {"a", nullptr, 1, -1},
        {"a", "", 0, 1},          {"\xe9", "a", 0, -23 - 97}, // signed characters: 0xe9 is -23
        {"a\xe9", "A\xe9", 1, 0},
    };
    for (const Case& c : cases) {
        // For "\xe9" against "a" the signed value is 233 - 256 = -23, and -23 - 97 = -120;
        // unsigned characters would give a positive result.
        const int got = fwkString::_COMPARE(c.a, c.b, c.ci);
        if (c.want == 2) {
            EXPECT_GT(got, 0) << c.a << " vs " << c.b;
        } else {
            // Streaming a null char pointer is undefined, so the message replaces it with a word.
            EXPECT_EQ(got, c.want) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
        }
    }
}

TEST(String, IndexOfAndFind)
{
    fwkString s("hello", 0);
    EXPECT_EQ(s.indexOf('l', 0), 2UL);
    EXPECT_EQ(s.indexOf('l', 3), 3UL);
    // The start index must be below the length: 5 is the first refused value, and 100 shows that
    // larger ones behave alike.
    for (unsigned long from : {5UL, 100UL}) {
        StderrCapture cap;
        EXPECT_EQ(s.indexOf('l', from), kNone);
        EXPECT_TRUE(hasRecord(cap.text(), "fwkString::indexOf(...): wrong index or string empty or null or "
                                          "character simply not found"));
    }
    {
        StderrCapture cap;
        EXPECT_EQ(s.indexOf('z', 0), kNone);
        EXPECT_EQ(countRecords(cap.text()), 1);
    }

    EXPECT_EQ(s.find("lo", 0), s.get(0) + 3);
    EXPECT_EQ(s.find("l", 3), s.get(0) + 3);
    // An empty search text is found at the start position itself.
    EXPECT_EQ(s.find("", 4), s.get(0) + 4);
    {
        StderrCapture cap;
        // A plain miss in find is silent, whereas indexOf writes a record for it.
        EXPECT_EQ(s.find("he", 1), nullptr);
        EXPECT_EQ(s.find("hello!", 0), nullptr);
        EXPECT_EQ(countRecords(cap.text()), 0);
    }
    {
        StderrCapture cap;
        // Index 5 is the terminator, outside the range find may start from, so the miss is
        // reported as a range error.
        EXPECT_EQ(s.find("o", 5), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "fwkString::get(): rowIndex out of range"));
    }
    StderrCapture cap;
    fwkString none;
    EXPECT_EQ(none.find("a", 0), nullptr);
    EXPECT_TRUE(hasRecord(cap.text(), "fwkString::find(...): the string is empty"));
}

// The string holds five "a" and no NUL, so the search has to stop by length. "aa" at 3 uses
// indexes 3 and 4; "aaa" would need index 5, beyond the buffer.
TEST(String, FindStaysInsideTextWithoutTerminator)
{
    fwkString s(4, 0);
    s.fill("a");
    EXPECT_EQ(s.length(), 5UL);
    EXPECT_EQ(s.find("aa", 3), s.get(0) + 3);
    EXPECT_EQ(s.find("aaa", 3), nullptr);
}

TEST(String, GetReturnsCharacterOrBuffer)
{
    fwkString s("hello", 0);
    EXPECT_EQ(s.get(4), s.get(0) + 4);
    {
        StderrCapture cap;
        EXPECT_EQ(s.get(5), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "fwkString::get(...): rowIndex out of range"));
    }
    s.set("");
    StderrCapture cap;
    // The range check applies only when there is text; this is why get(0) on an empty string
    // returns the buffer and not null.
    EXPECT_EQ(s.get(99), s.get(0)); // empty text: the buffer whatever the index
    EXPECT_NE(s.get(0), nullptr);
    EXPECT_EQ(countRecords(cap.text()), 0);
}

TEST(String, PrintWritesTextUnchanged)
{
    FILE* fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    // The text looks like a format on purpose: used as one, it would make the print read arguments
    // that were never passed.
    fwkString s("100% %s %d", 0);
    EXPECT_EQ(s.print(fp), 0);
    EXPECT_EQ(s.puts(fp), 0);
    fwkString none;
    EXPECT_EQ(none.puts(fp), 0);
    // Print adds nothing, puts adds a newline, and puts on a string without a buffer still writes
    // its newline, which gives the second one at the end.
    EXPECT_EQ(contents(fp), "100% %s %d100% %s %d\n\n");
    std::fclose(fp);

    {
        StderrCapture cap;
        EXPECT_EQ(s.print(nullptr), 24);
        EXPECT_EQ(s.puts(nullptr), 24);
        const std::string out = cap.text();
        EXPECT_EQ(countRecords(out), 2);
        EXPECT_TRUE(hasRecord(out, "Parameter fp is null"));
    }

    // A stream open for reading refuses the write.
    char name[] = "/tmp/fwkStringPrintXXXXXX";
    // The call replaces the X characters in place, so the name has to be a writable array and not
    // a literal.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // The stream takes over the descriptor, so the fclose below closes both.
    FILE* ro = fdopen(fd, "r");
    ASSERT_NE(ro, nullptr);
    StderrCapture cap;
    EXPECT_EQ(s.print(ro), 13);
    EXPECT_TRUE(hasRecord(cap.text(), "Error on fprintf(...)"));
    std::fclose(ro);
    std::remove(name);
}

TEST(String, RedimCutsTheText)
{
    fwkString s("hello", 0);
    // The argument counts text characters: 2 + 1 = 3 are in use afterwards, while the allocated 6
    // remain. Growing again to 8 does not bring back "llo", as the terminator at index 2 stays.
    ASSERT_NE(s.redim(2), nullptr);
    EXPECT_EQ(text(s), "he");
    EXPECT_EQ(s.lengthProp(), 3UL);
    EXPECT_EQ(s.realDim(), 6UL);
    ASSERT_NE(s.redim(8), nullptr);
    EXPECT_EQ(text(s), "he");
    EXPECT_EQ(s.lengthProp(), 9UL);

    fwkString b(2, 1);
    EXPECT_EQ(b.redim(3), nullptr);
    EXPECT_EQ(b.lengthProp(), 3UL);
}

TEST(String, ShrinkMemFitsTheText)
{
    fwkString s;
    s.set("hello world");
    s.set("abc");
    // The memory shrinks to the text and not to the characters in use: 12 were in use, and 3 + 1 =
    // 4 remain.
    EXPECT_EQ(s.shrinkMem(), 0);
    EXPECT_EQ(s.realDim(), 4UL);
    EXPECT_EQ(s.lengthProp(), 4UL);
    EXPECT_EQ(text(s), "abc");

    s.set("");
    EXPECT_EQ(s.shrinkMem(), 0);
    EXPECT_EQ(s.realDim(), 1UL);
    EXPECT_STREQ(s.get(0), "");

    s.clear();
    EXPECT_EQ(s.shrinkMem(), 0);
    EXPECT_EQ(s.realDim(), 0UL);

    fwkString b(5, 1);
    b.set("abc");
    // A bounded string may not give up spare memory and returns 17. With "abcde" there is nothing
    // to give up, so the same call succeeds.
    EXPECT_EQ(b.shrinkMem(), 17);
    b.set("abcde");
    EXPECT_EQ(b.shrinkMem(), 0);
    EXPECT_EQ(b.realDim(), 6UL);
}

TEST(String, ClearAndClean)
{
    fwkString s("abc", 0);
    EXPECT_EQ(s.clear(), 0);
    EXPECT_EQ(s.realDim(), 0UL);
    EXPECT_EQ(s.get(0), nullptr);
    ASSERT_NE(s.clean(), nullptr); // without buffer: gets one character
    EXPECT_EQ(s.lengthProp(), 1UL);

    fwkString b(3, 1);
    b.set("abc");
    EXPECT_EQ(b.clear(), 0);
    // Clearing a bounded string keeps its memory and only drops the characters in use, since it
    // could not allocate a buffer again.
    EXPECT_EQ(b.realDim(), 4UL);
    EXPECT_EQ(b.lengthProp(), 0UL);
    ASSERT_NE(b.clean(), nullptr);
    EXPECT_EQ(text(b), "");

    StderrCapture cap;
    fwkString nothing(nullptr, 1); // bounded, nothing allocated
    // A bounded string that never had a buffer cannot get even the one character a terminator
    // needs.
    EXPECT_EQ(nothing.clean(), nullptr);
    EXPECT_TRUE(hasRecord(cap.text(), kBoundedSet));
}

TEST(String, MovesOpenAndCloseGaps)
{
    fwkString s("abc", 0);
    // The arguments are gap size, position and filler: the text from index 1 moves right by 2 and
    // the gap is filled, giving "a**bc".
    EXPECT_EQ(s.rmove(2, 1, "*"), 0);
    EXPECT_EQ(text(s), "a**bc");
    // A null filler leaves the old characters in the gap, so the first "a" appears twice.
    EXPECT_EQ(s.rmove(1, 0, nullptr), 0);
    EXPECT_EQ(text(s), "aa**bc");
    // Position 6 equals the text length and is refused; position 0 of an empty text is the
    // exception used further down.
    EXPECT_EQ(s.rmove(1, 6, "x"), 22);
    // The text from index 4 moves left by 2 over "**", so "aa**bc" becomes "aabc".
    EXPECT_EQ(s.lmove(2, 4), 0);
    EXPECT_EQ(text(s), "aabc");
    EXPECT_EQ(s.lmove(9, 0), 0); // cut to the text length
    EXPECT_EQ(text(s), "");
    EXPECT_EQ(s.lmove(1, 0), 22);
    EXPECT_EQ(s.rmove(2, 0, "y"), 0); // empty text, position 0
    EXPECT_EQ(text(s), "yy");
    EXPECT_EQ(s.rmove(2, 1, nullptr), 0);
    {
        StderrCapture cap;
        // Adding the text length to ULONG_MAX would wrap to a small size, so the request must be
        // refused as an allocation failure.
        EXPECT_EQ(s.rmove(ULONG_MAX, 0, "z"), 17);
        EXPECT_TRUE(hasRecord(cap.text(), "Unable to allocate memory"));
    }

    fwkString b(3, 1);
    b.set("abc");
    EXPECT_EQ(b.rmove(1, 0, "z"), 17);
    EXPECT_EQ(text(b), "abc");
}

TEST(String, FillAndReplace)
{
    fwkString s("a,b;c", 0);
    // Each character of the first argument is replaced wherever it occurs; it is a set and not a
    // sequence to match.
    EXPECT_EQ(s.replace(",;", ' '), s.get(0));
    EXPECT_EQ(text(s), "a b c");
    // The first NUL ends the text after "a", but all 6 characters remain in use, as the fill below
    // shows.
    EXPECT_EQ(s.replace(" ", '\0'), s.get(0));
    EXPECT_EQ(text(s), "a");
    EXPECT_EQ(s.fill("x"), 0);
    EXPECT_EQ(s.length(), 6UL);
    EXPECT_EQ(s.fill(nullptr), 0);
    EXPECT_EQ(s.length(), 0UL);
}

} // namespace
