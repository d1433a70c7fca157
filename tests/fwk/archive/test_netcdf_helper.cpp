// Encoding and decoding of netCDF names, the type maps and name validity.
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <string>
#include <thread>

using H = fwkNetCDFHelper;

// The encoded layout is positional: a three-letter prefix, the id in three digits, the flags R, W
// and F with an underscore for each one that is off, the length in four digits, then the plain
// name, all joined by underscores. That puts 3+1+3+1+3+1+4+1 = 17 characters before the name.
TEST(NetCDFHelper, EncodesAndDecodesEveryField)
{
    const char* coded = H::encodeName("abc", H::NODEKIND_CHANNEL, 3, 0, 1, 0, 1);
    ASSERT_NE(coded, nullptr);
    EXPECT_STREQ(coded, "CHA_003_R_F_0000_abc");

    // Each output starts at a value the decoder must not return here, so an output left unwritten
    // fails its check below.
    H::_NODEKIND kind = H::NODEKIND_ARCHIVE;
    int id = -1;
    unsigned long length = 99;
    boolean_t r = 9, w = 9, f = 9;
    const char* plain = H::decodeName(coded, &kind, &id, &length, &r, &w, &f);
    ASSERT_NE(plain, nullptr);
    // The decoded name has no storage of its own. It stays readable only as long as the encoded
    // text does, and here that text is the helper's shared buffer.
    EXPECT_EQ(plain, coded + 17); // points into the caller's text
    EXPECT_STREQ(plain, "abc");
    EXPECT_EQ(kind, H::NODEKIND_CHANNEL);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(f, 1);

    // Every kind round-trips with its prefix; outputs may be null.
    const char* prefixes[] = {"ARC", "GRO", "FRM", "PAR", "EVE", "DIM",
                              "DEP", "CHA", "ARG", "FIE", "USR", "HIE"};
    // The prefixes are indexed by the numeric value of the kind, so a kind inserted in the middle
    // of the enum shifts this table too.
    for (int k = 0; k < 12; ++k) {
        // 999 and 9999 fill their fields completely. The result is copied into a string because
        // the buffer it came from is reused by the next encode.
        const std::string text = H::encodeName("@x", static_cast<H::_NODEKIND>(k), 999, 9999, 1, 1, 1);
        EXPECT_EQ(text, std::string(prefixes[k]) + "_999_RWF_9999_@x");
        EXPECT_STREQ(H::getAttrPrefix(static_cast<H::_NODEKIND>(k)), prefixes[k]);
        H::_NODEKIND back = H::NODEKIND_ARCHIVE;
        EXPECT_STREQ(H::decodeName(text.c_str(), &back, nullptr, nullptr, nullptr, nullptr, nullptr), "@x");
        EXPECT_EQ(back, k);
    }
    // 12 and -1 lie just outside the range 0 to 11 on either side, so both bounds of the lookup
    // are covered.
    EXPECT_EQ(H::getAttrPrefix(static_cast<H::_NODEKIND>(12)), nullptr);
    EXPECT_EQ(H::getAttrPrefix(static_cast<H::_NODEKIND>(-1)), nullptr);
}

TEST(NetCDFHelper, SharedBufferIsOverwrittenByTheNextCall)
{
    const char* first = H::encodeName("one", H::NODEKIND_GROUP, 0, 0, 1, 1, 1);
    const char* second = H::encodeName("two", H::NODEKIND_GROUP, 0, 0, 1, 1, 1);
    // The pointers are equal, so the first result now reads "two". A caller that needs a name
    // beyond the next encode has to copy it first.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "GRO_000_RWF_0000_two");

    // One buffer for the whole process: a call on another thread overwrites
    // the same text.
    const char* other = nullptr;
    // The join finishes the other thread's write before the buffer is read here; without it the
    // two accesses would race. With all flags off, three underscores stand between two separators,
    // which gives the run of five.
    std::thread([&other] { other = H::encodeName("three", H::NODEKIND_EVENT, 1, 2, 0, 0, 0); }).join();
    EXPECT_EQ(other, first);
    EXPECT_STREQ(first, "EVE_001_____0002_three");
}

// Fields that do not fit their width and names that would pass 255 characters
// are refused, never cut into a name that may collide with another.
TEST(NetCDFHelper, RefusesWhatDoesNotFitTheFixedWidths)
{
    // 238 is the 255 limit less the 17 characters in front of the name.
    const std::string longest(238, 'n');
    const char* ok = H::encodeName(longest.c_str(), H::NODEKIND_USER, 1, 1, 0, 0, 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(std::string(ok).size(), 255u);

    // Each case breaks one limit: 239 characters make 17+239 = 256, one too many; id 1000 needs a
    // fourth digit; -1 is negative; length 10000 needs a fifth digit.
    struct Case {
        std::string name;
        int id;
        unsigned long length;
    } cases[] = {
        {std::string(239, 'n'), 0, 0},
        {std::string(300, 'n'), 0, 0},
        {"x", 1000, 0},
        {"x", -1, 0},
        {"x", 0, 10000},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the count per call, so a refusal that reports twice
        // or not at all shows up.
        StderrCapture cap;
        EXPECT_EQ(H::encodeName(c.name.c_str(), H::NODEKIND_USER, c.id, c.length, 0, 0, 0), nullptr);
        EXPECT_EQ(countRecords(cap.text()), 1) << c.name.size() << " " << c.id << " " << c.length;
    }
    StderrCapture cap;
    EXPECT_EQ(H::encodeName(nullptr, H::NODEKIND_USER, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(H::encodeName("x", static_cast<H::_NODEKIND>(12), 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(countRecords(cap.text()), 2);
}

// A depth dimension's id is a netCDF dimension id of the whole file: its field
// widens past three digits, names of ids up to 999 stay as they always were,
// and the whole name still keeps to 255 characters. Every other kind keeps its
// three digits.
TEST(NetCDFHelper, DepthDimensionIdWidens)
{
    struct Case {
        H::_NODEKIND kind;
        int id;
        std::string name;
        const char* coded; // null: refused with one record
    };
    // A wider id takes its extra digits from the room for the name. Id 1040 has four digits, so
    // 18+238 = 256 is refused, and id 1000000 has seven, so 21+235 = 256 is refused as well.
    const Case cases[] = {
        {H::NODEKIND_DEPTHDIM, 0, "acc", "DEP_000_RWF_0000_acc"},
        {H::NODEKIND_DEPTHDIM, 4, "acc", "DEP_004_RWF_0000_acc"},
        {H::NODEKIND_DEPTHDIM, 999, "acc", "DEP_999_RWF_0000_acc"},
        {H::NODEKIND_DEPTHDIM, 1000, "acc", "DEP_1000_RWF_0000_acc"},
        {H::NODEKIND_DEPTHDIM, 1040, "acc", "DEP_1040_RWF_0000_acc"},
        {H::NODEKIND_DEPTHDIM, 2147483647, "acc", "DEP_2147483647_RWF_0000_acc"},
        {H::NODEKIND_DEPTHDIM, 1040, std::string(238, 'n'), nullptr},
        {H::NODEKIND_DEPTHDIM, 1000000, std::string(235, 'n'), nullptr},
        {H::NODEKIND_DEPTHDIM, -1, "acc", nullptr},
        {H::NODEKIND_CHANNEL, 1000, "acc", nullptr},
        {H::NODEKIND_TIMEDIM, 1040, "acc", nullptr},
        {H::NODEKIND_GROUP, 1000, "acc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.id) + " " +
                     std::to_string(c.name.size()));
        StderrCapture cap;
        const char* coded = H::encodeName(c.name.c_str(), c.kind, c.id, 0, 1, 1, 1);
        if (c.coded == nullptr) {
            EXPECT_EQ(coded, nullptr);
            EXPECT_EQ(countRecords(cap.text()), 1);
        } else {
            ASSERT_NE(coded, nullptr);
            EXPECT_STREQ(coded, c.coded);
            // An accepted name must also be silent, wide id or not.
            EXPECT_EQ(countRecords(cap.text()), 0);
        }
    }
    // The longest plain names that fit beside an id of 3, 4 and 7 digits.
    const int ids[] = {999, 1040, 1000000};
    // Each pair lands exactly on the limit: 17+238, 18+237 and 21+234 all give 255.
    const size_t longest[] = {238, 237, 234};
    for (int i = 0; i < 3; ++i) {
        const std::string name(longest[i], 'n');
        const char* coded = H::encodeName(name.c_str(), H::NODEKIND_DEPTHDIM, ids[i], 0, 1, 1, 1);
        ASSERT_NE(coded, nullptr) << ids[i];
        EXPECT_EQ(std::string(coded).size(), 255u) << ids[i];
        // Checking the tail as well as the size shows that the whole name survived and was not
        // shortened to fit.
        EXPECT_EQ(std::string(coded).substr(std::string(coded).size() - name.size()), name);
    }
}

TEST(NetCDFHelper, DecodeRefusesMalformedNames)
{
    // The first case is exactly 17 characters, a complete header with nothing after it, so
    // decoding needs at least one character of name. Prefixes are matched with their case, and a
    // minus sign is refused in the length field.
    struct Case {
        const char* coded;
        const char* message;
    } cases[] = {
        {"DIM_002_____0000_", "<encodedName> is too short"},
        {"short", "<encodedName> is too short"},
        {"XYZ_000_RWF_0000_abc",
         "Encoded attribute name XYZ_000_RWF_0000_abc has a bad format: invalid prefix"},
        {"gro_000_RWF_0000_abc",
         "Encoded attribute name gro_000_RWF_0000_abc has a bad format: invalid prefix"},
        {"GRO_000_RWF_-001_abc",
         "Encoded attribute name GRO_000_RWF_-001_abc has a bad format: negative field"},
    };
    for (const Case& c : cases) {
        StderrCapture cap;
        // Preset to a kind that none of the inputs names, so a write made before the refusal would
        // be noticed.
        H::_NODEKIND kind = H::NODEKIND_HIERARCHICAL;
        EXPECT_EQ(H::decodeName(c.coded, &kind, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr)
            << c.coded;
        EXPECT_EQ(kind, H::NODEKIND_HIERARCHICAL); // no output written
        const std::string text = cap.text();
        EXPECT_TRUE(hasRecord(text, c.message)) << text;
        EXPECT_EQ(countRecords(text), 1);
    }
    StderrCapture cap;
    EXPECT_EQ(H::decodeName(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(hasRecord(cap.text(), "Parameter <encodedName> is NULL"));
}

TEST(NetCDFHelper, DecodeReadsFieldsLeniently)
{
    // Lower-case flags are not flags; fields without digits read 0; a field
    // never spills into the next one.
    boolean_t r = 9, w = 9, f = 9;
    int id = -1;
    unsigned long length = 7;
    // Reading a number stops at the first character that is not a digit, so "ab1" gives 0 and not
    // 1, and "zz99" gives 0 and not 99.
    EXPECT_STREQ(H::decodeName("EVE_ab1_rwf_zz99_n", nullptr, &id, &length, &r, &w, &f), "n");
    EXPECT_EQ(r + w + f, 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(length, 0u);
    // Fields are cut by position and the separators are not checked. The id is characters 4 to 6,
    // "001", and the length is characters 12 to 15, "7890"; the digits between them are ignored.
    EXPECT_STREQ(H::decodeName("EVE_001234567890_n", nullptr, &id, &length, nullptr, nullptr, nullptr), "n");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(length, 7890u);
    // A signed id reads as signed.
    StderrCapture cap;
    // Decoding accepts an id that encodeName refuses to write, and does so without a record.
    EXPECT_STREQ(H::decodeName("GRO_-01_RWF_0001_abc", nullptr, &id, &length, nullptr, nullptr, nullptr),
                 "abc");
    EXPECT_EQ(id, -1);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(countRecords(cap.text()), 0);
}

TEST(NetCDFHelper, TypeMapsAreInverse)
{
    // Indexed by the fwkTYPE value. The two numberings differ, for example 1 is NC_CHAR here while
    // netCDF gives NC_CHAR the value 2, so a plain cast cannot replace the maps.
    const int nc[] = {NC_NAT,  NC_CHAR,  NC_BYTE,   NC_UBYTE, NC_SHORT,  NC_USHORT, NC_INT,
                      NC_UINT, NC_INT64, NC_UINT64, NC_FLOAT, NC_DOUBLE, NC_STRING};
    for (int t = 0; t <= 12; ++t) {
        EXPECT_EQ(H::fwkTYPE_nc_type(static_cast<fwkTYPE>(t)), nc[t]) << t;
        EXPECT_EQ(H::nc_type_fwkTYPE(nc[t]), t) << t;
    }
    // Values beyond the table fall back to the undefined type of the other side, in both
    // directions.
    EXPECT_EQ(H::fwkTYPE_nc_type(static_cast<fwkTYPE>(13)), NC_NAT);
    EXPECT_EQ(H::nc_type_fwkTYPE(13), fwkTYPE_UNDEF);
    EXPECT_EQ(H::nc_type_fwkTYPE(NC_COMPOUND), fwkTYPE_UNDEF);
}

TEST(NetCDFHelper, ValidNames)
{
    // Only whitespace at either end makes a non-null name invalid here, a tab included. Inner
    // blanks, "@" and "::" are accepted, and so is the empty name.
    EXPECT_FALSE(H::isValidName(nullptr));
    EXPECT_FALSE(H::isValidName(" a"));
    EXPECT_FALSE(H::isValidName("a "));
    EXPECT_FALSE(H::isValidName("a\t"));
    EXPECT_FALSE(H::isValidName(" "));
    EXPECT_TRUE(H::isValidName("a b"));
    EXPECT_TRUE(H::isValidName("@event"));
    EXPECT_TRUE(H::isValidName("a::b"));
    EXPECT_TRUE(H::isValidName(""));
}
