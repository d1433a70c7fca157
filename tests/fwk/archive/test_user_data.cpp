// Keyed records and the byte form of record lists, without an archive.
#include "StderrCapture.h"
#include "fwkUserData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void putWord(Bytes* b, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i) {
        b->push_back(static_cast<unsigned char>(w >> (8 * i)));
    }
}

// Value byte form: type, rows, depth, byte count, items.
Bytes value(std::uint32_t type, std::uint32_t rows, std::uint32_t depth, const Bytes& items)
{
    Bytes b;
    putWord(&b, type);
    putWord(&b, rows);
    putWord(&b, depth);
    putWord(&b, static_cast<std::uint32_t>(items.size()));
    b.insert(b.end(), items.begin(), items.end());
    return b;
}

Bytes text(const std::string& t)
{
    Bytes items(t.begin(), t.end());
    items.push_back(0);
    return value(1, static_cast<std::uint32_t>(items.size()), 1, items);
}

// One record; `length` 0 means the exact length.
Bytes record(const std::string& key, const Bytes& v, std::uint32_t length = 0)
{
    Bytes b;
    putWord(&b, length != 0 ? length : static_cast<std::uint32_t>(4 + key.size() + 1 + v.size()));
    b.insert(b.end(), key.begin(), key.end());
    b.push_back(0);
    b.insert(b.end(), v.begin(), v.end());
    return b;
}

Bytes list(std::int32_t count, const std::vector<Bytes>& records)
{
    Bytes b;
    putWord(&b, static_cast<std::uint32_t>(count));
    for (const Bytes& r : records) {
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

void toArray(const Bytes& b, fwkArray<unsigned char>* out)
{
    out->clear();
    if (!b.empty()) {
        ASSERT_EQ(out->append(b.data(), b.size()), 0);
    }
}

Bytes fromArray(const fwkArray<unsigned char>& a)
{
    const unsigned char* p = a.length() != 0 ? a.get(0) : nullptr;
    return p != nullptr ? Bytes(p, p + a.length()) : Bytes();
}

std::string textOf(const fwkUserData* r)
{
    return static_cast<const char*>(r->getValue()->get(0, 0));
}

// Owns the records of a list.
struct Records {
    ~Records() { fwkUserData::cleanList(&list); }
    fwkList<fwkUserData*> list;
};

} // namespace

// The worked example: key x, the text 7 with its NUL, in exactly 28 bytes,
// and back.
TEST(UserData, WorkedExampleRoundTrip)
{
    const char seven[] = "7";
    fwkVariant v(fwkTYPE_CHAR, seven, 2);
    Records r;
    ASSERT_EQ(r.list.add(new fwkUserData("x", &v), 1), 0);
    fwkArray<unsigned char> out;
    unsigned long length = 0;
    ASSERT_EQ(fwkUserData::serializeList(&r.list, &out, &length), 0);
    const Bytes expected = {0x01, 0, 0, 0, 0x18, 0, 0, 0, 'x',  0, 0x01, 0, 0,   0,
                            0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0,    0, '7', 0};
    EXPECT_EQ(fromArray(out), expected);
    EXPECT_EQ(length, 28u);

    Records back;
    unsigned long consumed = 0;
    ASSERT_EQ(fwkUserData::deserializeList(&back.list, &out, &consumed, 0), 0);
    EXPECT_EQ(consumed, 28u);
    ASSERT_EQ(back.list.count(), 1);
    EXPECT_STREQ(back.list.at(0)->getKey(), "x");
    EXPECT_EQ(back.list.at(0)->getValue()->type(), fwkTYPE_CHAR);
    EXPECT_EQ(back.list.at(0)->getValue()->length(), 2u);
    EXPECT_EQ(back.list.at(0)->getValue()->depth(), 1u);
    EXPECT_EQ(textOf(back.list.at(0)), "7");
}

// An empty list is four zero bytes; an unwritten "@data" (5120 zero bytes)
// reads as an empty list; a value without items at the very end still reads.
TEST(UserData, EmptyForms)
{
    Records r;
    fwkArray<unsigned char> out;
    unsigned long length = 0;
    ASSERT_EQ(fwkUserData::serializeList(&r.list, &out, &length), 0);
    EXPECT_EQ(fromArray(out), Bytes(4, 0));

    fwkArray<unsigned char> zeros;
    toArray(Bytes(5120, 0), &zeros);
    ASSERT_EQ(fwkUserData::deserializeList(&r.list, &zeros, &length, 0), 0);
    EXPECT_EQ(r.list.count(), 0);
    EXPECT_EQ(length, 4u);

    fwkArray<unsigned char> emptyValue;
    toArray(list(1, {record("e", value(3, 0, 1, {}))}), &emptyValue);
    ASSERT_EQ(fwkUserData::deserializeList(&r.list, &emptyValue, &length, 0), 0);
    ASSERT_EQ(r.list.count(), 1);
    EXPECT_EQ(r.list.at(0)->getValue()->type(), fwkTYPE_UINT8);
    EXPECT_EQ(r.list.at(0)->getValue()->length(), 0u);
    EXPECT_EQ(length, emptyValue.length());
}

// A stored length larger than the record is reported and skipped over; a
// repeated key loads twice and the first one is found.
TEST(UserData, LongRecordAndRepeatedKey)
{
    Bytes first = record("k", text("a"), 24 + 6);
    first.insert(first.end(), 6, 0xee);
    fwkArray<unsigned char> in;
    toArray(list(2, {first, record("k", text("b"))}), &in);
    Records r;
    unsigned long consumed = 0;
    StderrCapture cap;
    ASSERT_EQ(fwkUserData::deserializeList(&r.list, &in, &consumed, 0), 0);
    const std::string log = cap.text();
    EXPECT_TRUE(hasRecord(log, "ERROR: consistency check")) << log;
    EXPECT_EQ(countRecords(log), 1);
    EXPECT_EQ(consumed, in.length());
    ASSERT_EQ(r.list.count(), 2);
    EXPECT_EQ(textOf(r.list.at(1)), "b");
    EXPECT_EQ(fwkUserData::seekList(&r.list, "k"), 0);
}

// Hostile bytes are refused with a code and a record, nothing outside the
// array is read (ASan) and a refused count leaves the earlier list alone.
TEST(UserData, HostileBytesAreRefused)
{
    Bytes keyWithoutNul;
    putWord(&keyWithoutNul, 24);
    keyWithoutNul.insert(keyWithoutNul.end(), 20, 'x');
    Bytes shortItems = record("x", value(11, 2, 3, Bytes(8, 1)), 4 + 2 + 16 + 8);
    Bytes miscounted = text("7");
    miscounted[12] = 5; // byte count word of a 2 x 1 char value
    // `records`: the failure records written, the item's "Unable to
    // deserialize" and the value's own record included.
    struct Case {
        const char* what;
        Bytes bytes;
        int code;
        const char* message;
        bool listKept; // refused before the list is cleaned
        int records;
    };
    const Case cases[] = {
        {"fewer than four bytes", {1, 0}, 18, "Error in serialization", true, 1},
        {"negative count", list(-1, {record("x", text("7"))}), 18, "Error in serialization", true, 1},
        {"count larger than the data", list(2, {record("x", text("7"))}), 18, "Error in serialization", true,
         1},
        {"absurd count", list(0x7fffffff, {}), 18, "Error in serialization", true, 1},
        {"record length past the buffer", list(1, {record("x", text("7"), 200)}), 18,
         "Record length 200 out of the 24 bytes available", false, 2},
        {"record length of all ones", list(1, {record("x", text("7"), 0xffffffffu)}), 18,
         "Record length 4294967295 out of the 24 bytes available", false, 2},
        {"record length below its contents", list(1, {record("x", text("7"), 21)}), 13,
         "Unable to fwkVariant::deserialize()", false, 3},
        {"key without NUL", list(1, {keyWithoutNul}), 18, "Record key without its NUL", false, 2},
        {"key past the record", list(1, {record("abcdefghijklmnopq", text("7"), 21)}), 18,
         "Record key runs past the record", false, 2},
        {"unknown type", list(1, {record("x", value(200, 1, 1, Bytes(4, 1)))}), 13,
         "Record value of unknown type 200", false, 3},
        {"undefined type", list(1, {record("x", value(0, 1, 1, Bytes(4, 1)))}), 22,
         "Unable to fwkVariant::deserialize()", false, 4},
        {"items past the record", list(1, {shortItems}), 13, "Record value items outside the record", false,
         3},
        {"byte count other than the shape", list(1, {record("x", miscounted)}), 18,
         "Record value byte count 5 differs from 2 rows x 1 columns x 1 bytes", false, 2},
        {"rows times depth past 32 bits",
         list(1, {record("x", value(11, 0xffffffffu, 0xffffffffu, Bytes(8, 1)))}), 13,
         "Record value items outside the record", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records r;
        const char earlier[] = "kept";
        fwkVariant v(fwkTYPE_CHAR, earlier, 5);
        ASSERT_EQ(r.list.add(new fwkUserData("old", &v), 1), 0);
        fwkArray<unsigned char> in;
        toArray(c.bytes, &in);
        unsigned long consumed = 0;
        StderrCapture cap;
        EXPECT_EQ(fwkUserData::deserializeList(&r.list, &in, &consumed, 0), c.code);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, c.message)) << log;
        EXPECT_EQ(countRecords(log), c.records) << log;
        if (c.listKept) {
            ASSERT_EQ(r.list.count(), 1);
            EXPECT_STREQ(r.list.at(0)->getKey(), "old");
        } else {
            EXPECT_EQ(r.list.count(), 0);
            EXPECT_TRUE(hasRecord(log, "Unable to deserialize")) << log;
        }
        EXPECT_LE(consumed, in.length());
    }
}

// Writing into bytes that cannot grow: the count that does not fit, or a
// record that does not, fails with its code and record; the length output
// holds the count's 4 bytes and each record written whole.
TEST(UserData, SerializeIntoBoundedBytes)
{
    const char seven[] = "7";
    fwkVariant v(fwkTYPE_CHAR, seven, 2);
    Records r;
    ASSERT_EQ(r.list.add(new fwkUserData("x", &v), 1), 0);
    ASSERT_EQ(r.list.add(new fwkUserData("y", &v), 1), 0);
    struct Case {
        unsigned long room;
        unsigned long length;
        const char* message;
    };
    const Case cases[] = {
        {2, 4, "Unable to fwkArray<uint8_t>::append()"},
        {4 + 24 + 10, 4 + 24, "Unable to serialize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        fwkArray<unsigned char> out(c.room, 1);
        ASSERT_EQ(out.redim(0, 0), 0);
        unsigned long length = 0;
        StderrCapture cap;
        EXPECT_NE(fwkUserData::serializeList(&r.list, &out, &length), 0);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, c.message)) << log;
        EXPECT_EQ(length, c.length);
    }
}

// One record read on its own, where the bytes end inside it: a key that
// starts past the bytes and a value header past them are told apart from a
// stored length that runs past them.
TEST(UserData, RecordCutShort)
{
    Bytes lengthOnly;
    putWord(&lengthOnly, 28);
    Bytes keyOnly = lengthOnly;
    keyOnly.push_back('x');
    keyOnly.push_back(0);
    Bytes halfHeader = keyOnly;
    putWord(&halfHeader, 1);
    const Bytes whole = record("x", text("7"));
    Bytes shortStored = whole;
    shortStored[0] = 23;
    shortStored.pop_back();
    struct Case {
        const char* what;
        Bytes bytes;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"key starts past the bytes", lengthOnly, 18, "Unable to fwkArray<uint8_t>::set()"},
        {"value header past the bytes", keyOnly, 13, "Unable to fwkVariant::deserialize()"},
        {"value header partly past the bytes", halfHeader, 13, "Unable to fwkVariant::deserialize()"},
        {"items past the bytes", shortStored, 13, "Record value items outside the record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fwkArray<unsigned char> in;
        toArray(c.bytes, &in);
        fwkUserData r;
        unsigned long length = 0;
        StderrCapture cap;
        EXPECT_EQ(r.deserialize(&in, &length, 0), c.code);
        const std::string log = cap.text();
        EXPECT_TRUE(hasRecord(log, c.message)) << log;
        EXPECT_EQ(length, c.bytes[0]);
    }
    {
        StderrCapture cap;
        fwkUserData r;
        fwkArray<unsigned char> in;
        toArray(lengthOnly, &in);
        r.deserialize(&in, nullptr, 0);
        EXPECT_TRUE(hasRecord(cap.text(), "Parameter str is null "));
    }
}

// setValue writes from row 0, grows but never shrinks, and refuses another
// type (13) or another depth (21) without touching the value.
TEST(UserData, SetValueRules)
{
    const char abcd[] = "abcd";
    const char ab[] = "ab";
    fwkVariant stored(fwkTYPE_CHAR, abcd, 5);
    fwkUserData r("t", &stored);
    fwkVariant shorter(fwkTYPE_CHAR, ab, 3);
    ASSERT_EQ(r.setValue(&shorter), 0);
    ASSERT_EQ(r.getValue()->length(), 5u);
    EXPECT_EQ(std::memcmp(r.getValue()->get(0, 0), "ab\0d\0", 5), 0);
    EXPECT_EQ(textOf(&r), "ab");

    const int n = 3;
    fwkVariant other(fwkTYPE_INT32, &n);
    StderrCapture cap;
    EXPECT_EQ(r.setValue(&other), 13);
    const char wide[] = "wxyz";
    fwkVariant deeper(fwkTYPE_CHAR, wide, 2, 2);
    EXPECT_EQ(r.setValue(&deeper), 21);
    EXPECT_EQ(r.setValue(nullptr), 24);
    EXPECT_TRUE(hasRecord(cap.text(), "Type mismatch"));
    EXPECT_EQ(std::memcmp(r.getValue()->get(0, 0), "ab\0d\0", 5), 0);
}
