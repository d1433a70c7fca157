// The eMD record conversions, tables and start stamp.
#include "ADR2_types.h"
#include "RecordingFiles.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Checks the conversion of raw eMD records to host byte order, plus the start stamp and code
// tables that go with them. The fixture pins the time zone before each test; load then copies a
// generated file's two headers and its channel records out of the byte image and converts the
// copies in place. Tests of the tables, the stamp and null arguments call the functions directly
// and need no file.
class EmdFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stamp is read as local time, so the expected values hold only with the zone fixed;
        // tzset makes the C library take up the new setting.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // The records of a generated file, converted.
    void load(const recordings::EmdFile& file)
    {
        m_bytes = file.bytes();
        // Guards the copies below: channel records start at byte 688 and lie 316 bytes apart, so
        // two channels need at least 1320 bytes.
        ASSERT_GE(m_bytes.size(), 688u + 316u * file.channels.size());
        std::memcpy(&m_header, m_bytes.data(), sizeof m_header);
        std::memcpy(&m_config, m_bytes.data() + 120, sizeof m_config);
        ASSERT_EQ(rotate_EMD_Header_t(&m_header), 0);
        ASSERT_EQ(rotate_EMC_Header_t(&m_config), 0);
        for (size_t i = 0; i < file.channels.size(); ++i) {
            ChannelConfig_t record;
            std::memcpy(&record, m_bytes.data() + 688 + 316 * i, sizeof record);
            ASSERT_EQ(rotate_ChannelConfig_t(&record), 0);
            m_records.push_back(record);
        }
    }

    std::vector<unsigned char> m_bytes;
    EMD_Header_t m_header;
    EMC_Header_t m_config;
    std::vector<ChannelConfig_t> m_records;
};

} // namespace

TEST_F(EmdFormat, ConversionOfNullRecords)
{
    // Capturing starts before the calls, so that the one record logged by each refused call is
    // counted.
    StderrCapture err;
    EXPECT_EQ(rotate_EMD_Header_t(nullptr), 24);
    EXPECT_EQ(rotate_EMC_Header_t(nullptr), 24);
    EXPECT_EQ(rotate_ChannelConfig_t(nullptr), 24);
    const std::string text = err.text();
    EXPECT_EQ(countRecords(text), 3);
    EXPECT_TRUE(hasRecord(text, "Data reference null"));
}

// Word slots take their first four bytes (the generator fills the last four
// with 0xA5), 16- and 32-bit fields and floats are byte-reversed, texts stay.
TEST_F(EmdFormat, RecordsInHostOrder)
{
    recordings::EmdFile file;
    file.serial = 0x01020304u;
    file.vehicle = 0x1234;
    file.start.milliseconds = 500;
    recordings::EmdChannel ch;
    ch.name = "ABCDEFGH"; // fills the field: no NUL
    ch.description = "wheel speed";
    ch.rate = 12.5;
    ch.type = 16;
    ch.scaling[0] = -1.5f;
    ch.scaling[6] = 3.25f;
    ch.scaledMax = 250.0f;
    file.channels = {ch, recordings::EmdChannel{}};
    load(file);

    EXPECT_EQ(m_header.LoggerSerial, 0x01020304ull);
    EXPECT_EQ(m_header.FileFormatVersion, 2ull);
    EXPECT_EQ(m_header.VehicleNumber, 0x1234);
    EXPECT_EQ(m_header.StartTime.milliseconds, 500);
    EXPECT_EQ(std::string(m_header.DriverName), "Driver");
    EXPECT_EQ(m_config.ChannelCount, 2ull);
    // A fatal assertion in load leaves only load, not the test, so the count is checked again
    // before the first record is used.
    ASSERT_EQ(m_records.size(), 2u);
    const ChannelConfig_t& r = m_records[0];
    // The length is passed because this name has no terminator; reading it as a C string would run
    // past the field.
    EXPECT_EQ(std::string(r.Name, sizeof r.Name), "ABCDEFGH");
    EXPECT_EQ(std::string(r.Description), "wheel speed");
    EXPECT_EQ(r.Rate, 51200ull); // 12.5 x 4096
    EXPECT_EQ(r.Type, 16u);
    EXPECT_EQ(r.DataSource, 1u);
    EXPECT_FLOAT_EQ(r.Scaling[0], -1.5f);
    EXPECT_FLOAT_EQ(r.Scaling[6], 3.25f);
    EXPECT_FLOAT_EQ(r.ScaledMax, 250.0f);
    EXPECT_EQ(r.RawMax, 65535ull);
}

TEST_F(EmdFormat, StartStampIsLocalTime)
{
    // Bytes are years since 2000, month from 0, day from 1, hour, minute, second: the last row is
    // 31 December 2024, 23:59:59.999.
    const struct {
        unsigned char bytes[6];
        unsigned short ms;
        long long expected;
    } cases[] = {
        {{0, 0, 1, 0, 0, 0}, 0, 946684800000ll}, // midnight, 1 January 2000
        {{0, 1, 1, 0, 0, 0}, 0, 949363200000ll}, // month 1 is February
        {{24, 11, 31, 23, 59, 59}, 999, 1735689599999ll},
    };
    for (const auto& c : cases) {
        EMD_Stamp_t stamp;
        std::memcpy(&stamp, c.bytes, 6);
        stamp.milliseconds = c.ms;
        EXPECT_EQ(ADR2getTimestamp(&stamp), c.expected);
    }
}

TEST_F(EmdFormat, TypeAndEnumerationTables)
{
    // Code 1 has a size but no framework type, so a nonzero size does not prove a code
    // convertible. Signed codes are the unsigned ones plus 128, as 3 and 131; 0, 6 and 134 lie
    // just outside the ranges.
    const struct {
        unsigned int code;
        size_t size;
        fwkTYPE type;
    } types[] = {{1, 1, fwkTYPE_UNDEF},   {2, 1, fwkTYPE_UINT8},   {3, 2, fwkTYPE_UINT16},
                 {4, 4, fwkTYPE_UINT32},  {5, 8, fwkTYPE_UINT64},  {16, 4, fwkTYPE_FLOAT32},
                 {130, 1, fwkTYPE_INT8},  {131, 2, fwkTYPE_INT16}, {132, 4, fwkTYPE_INT32},
                 {133, 8, fwkTYPE_INT64}, {0, 0, fwkTYPE_UNDEF},   {6, 0, fwkTYPE_UNDEF},
                 {134, 0, fwkTYPE_UNDEF}};
    for (const auto& t : types) {
        EXPECT_EQ(ADR2TypeSize(t.code), t.size) << t.code;
        EXPECT_EQ(ADR2TypeConv(t.code), t.type) << t.code;
    }
    EXPECT_STREQ(DataSource_t_STRINGOF(1), "CAN");
    EXPECT_STREQ(DataSource_t_STRINGOF(4), "Analogue input");
    EXPECT_STREQ(DataSource_t_STRINGOF(0), "ERROR: invalid value");
    EXPECT_STREQ(DataSource_t_STRINGOF(5), "ERROR: invalid value");
    EXPECT_STREQ(tag_DataAccessMetod_t_STRINGOF(2), "Direct Address");
    EXPECT_STREQ(tag_DataAccessMetod_t_STRINGOF(3), "ERROR: invalid value");
}
