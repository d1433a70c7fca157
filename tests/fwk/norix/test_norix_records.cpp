// Record conversions of the Norix, CCSDS and Cortex layouts: wire byte
// vectors read back field by field. The conversions act on little-endian
// hosts; these tests run on x86.
#include "NorixTM_types.h"
#include "StderrCapture.h"
#include "ccsdsTM_types.h"
#include "cortexTM_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Fields of packed records are compared by value (`+field`): a reference to
// one would be misaligned.
template <typename R> R fromBytes(const std::vector<unsigned char>& bytes)
{
    // Zeroing first means a vector shorter than the record leaves the fields behind it at zero.
    // The copy length is the smaller of the two sizes, so a longer vector is cut instead of
    // writing past r.
    R r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, bytes.data(), bytes.size() < sizeof r ? bytes.size() : sizeof r);
    return r;
}

TEST(NorixRecords, SourcePacketHeaderVector)
{
    // The first wire word 0x83A5 is 100 0 0 01110100101 in bits: version 4, type 0, no secondary
    // header, apid 0x3A5 = 933. 0xC001 splits into flags 11 and count 1, and 0x1585 is 5509.
    auto h = fromBytes<TLM_SOURCE_PCK_PRI_HDR>({0x83, 0xA5, 0xC0, 0x01, 0x15, 0x85});
    ASSERT_EQ(rotate_TLM_SOURCE_PCK_PRI_HDR(&h), 0);
    EXPECT_EQ(+h.version, 4u);
    EXPECT_EQ(+h.type, 0u);
    EXPECT_EQ(+h.secHdrFlag, 0u);
    EXPECT_EQ(+h.apid, 933u);
    EXPECT_EQ(+h.seqFlags, 3u);
    EXPECT_EQ(+h.seqCount, 1u);
    EXPECT_EQ(+h.length, 5509u);
}

TEST(NorixRecords, TransferFrameHeaderVector)
{
    // 0x3330 is 00 1100110011 000 0 in bits, which puts 0x333 in scid. The two counters take one
    // byte each, and 0x1FFF is 0 0 0 11 followed by eleven ones, hence segLengthId 3 and
    // firstHdrPtr 2047.
    auto h = fromBytes<TLM_TRANSFER_FRAME_PRI_HDR>({0x33, 0x30, 0x05, 0x05, 0x1F, 0xFF});
    ASSERT_EQ(rotate_TLM_TRANSFER_FRAME_PRI_HDR(&h), 0);
    EXPECT_EQ(check_TLM_TRANSFER_FRAME_PRI_HDR(&h), 0);
    EXPECT_EQ(+h.version, 0u);
    EXPECT_EQ(+h.scid, 0x333u);
    EXPECT_EQ(+h.vcid, 0u);
    EXPECT_EQ(+h.ocfFlag, 0u);
    EXPECT_EQ(+h.mcFrameCount, 5u);
    EXPECT_EQ(+h.vcFrameCount, 5u);
    EXPECT_EQ(+h.secHdrFlag, 0u);
    EXPECT_EQ(+h.syncFlag, 0u);
    EXPECT_EQ(+h.packetOrderFlag, 0u);
    EXPECT_EQ(+h.segLengthId, 3u);
    EXPECT_EQ(+h.firstHdrPtr, 2047u);
}

TEST(NorixRecords, CortexHeaderWordsAndTrailer)
{
    // The header is sixteen big-endian 32-bit words. A small value for word n therefore goes into
    // its last byte, 4 * n + 3: byte 23 for word 5 and byte 27 for word 6.
    std::vector<unsigned char> bytes(64, 0);
    const unsigned char start[8] = {0x49, 0x96, 0x02, 0xD2, 0x00, 0x00, 0x05, 0x44};
    std::memcpy(bytes.data(), start, 8);
    bytes[23] = 7;    // word 5: sequence
    bytes[27] = 1;    // word 6
    // This is the first byte of word 15, the most significant one, so it reads back as 0x80000000.
    // It lands in words[7] because that array begins at word 8.
    bytes[60] = 0x80; // word 15
    auto h = fromBytes<CRT_MSG_TELEMETRY_HDR>(bytes);
    ASSERT_EQ(rotate_CRT_MSG_TELEMETRY_HDR(&h), 0);
    EXPECT_EQ(check_CRT_MSG_TELEMETRY_HDR(&h), 0);
    EXPECT_EQ(+h.header.startMarker, 1234567890u);
    EXPECT_EQ(+h.header.length, 1348u);
    EXPECT_EQ(+h.sequence, 7u);
    EXPECT_EQ(+h.frameStatus1, 1u);
    EXPECT_EQ(+h.words[7], 0x80000000u);
    // 0xB669FD2E is the two's complement negative of the start marker 0x499602D2. The field is
    // cast to int below so that it compares as -1234567890.
    auto t = fromBytes<CRT_TRAILER>({0xB6, 0x69, 0xFD, 0x2E});
    ASSERT_EQ(rotate_CRT_TRAILER(&t), 0);
    EXPECT_EQ(static_cast<int>(t.endMarker), -1234567890);
    auto m = fromBytes<TLM_TRANSFER_FRAME_SYNC_MARKER>({0x1A, 0xCF, 0xFC, 0x1D});
    ASSERT_EQ(rotate_TLM_TRANSFER_FRAME_SYNC_MARKER(&m), 0);
    EXPECT_EQ(+m.marker, 0x1ACFFC1Du);
}

TEST(NorixRecords, DataBlockHeader)
{
    // 0x55A0 carries the 12-bit sync 0x55A and, in the low nibble, block type 0. The last four
    // bytes, 0x80000001, split into the top bit for phase and 31 bits for time, so both read 1.
    auto b = fromBytes<DataBlock_t>({0x55, 0xA0, 0x00, 0x00, 0x00, 0x04, 0x80, 0x00, 0x00, 0x01});
    ASSERT_EQ(rotate_DataBlock_t(&b), 0);
    EXPECT_EQ(check_DataBlock_t(&b), 0);
    EXPECT_EQ(+b.sync, 0x55Au);
    EXPECT_EQ(+b.blockType, 0u);
    EXPECT_EQ(+b.length, 4u);
    EXPECT_EQ(+b.phase, 1u);
    EXPECT_EQ(+b.time, 1u);

    // Only the top bit of the last word is set here, so a phase bit leaking into time would show
    // as a non-zero time.
    auto top = fromBytes<DataBlock_t>({0x55, 0xA3, 0, 0, 0, 0, 0x80, 0, 0, 0});
    ASSERT_EQ(rotate_DataBlock_t(&top), 0);
    EXPECT_EQ(+top.blockType, 3u);
    EXPECT_EQ(+top.phase, 1u);
    EXPECT_EQ(+top.time, 0u);
    // The opposite pattern fills all 31 time bits and must leave phase at 0.
    auto largest = fromBytes<DataBlock_t>({0x55, 0xA5, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(rotate_DataBlock_t(&largest), 0);
    EXPECT_EQ(+largest.phase, 0u);
    EXPECT_EQ(+largest.time, 0x7FFFFFFFu);
}

TEST(NorixRecords, CauHeaderFieldsAndChecks)
{
    // The second half, 0xE486, is 111 0010 010 0001 10 in bits: board 7, channel 2, rate 2,
    // decimation 1, format 2. The channel and rate fields do not follow byte borders: the rate
    // takes the last bit of one byte and two of the next.
    auto h = fromBytes<CAUBlockData_t>({0x12, 0x34, 0xE4, 0x86});
    ASSERT_EQ(rotate_CAUBlockData_t(&h), 0);
    EXPECT_EQ(+h.reserved[0], 0x12);
    EXPECT_EQ(+h.boardId, 7u);
    EXPECT_EQ(+h.channelId, 2u);
    EXPECT_EQ(+h.masterSampleRate, 2u);
    EXPECT_EQ(+h.decimationFactor, 1u);
    EXPECT_EQ(+h.outputFormat, 2u);
    EXPECT_EQ(check_CAUBlockData_t(&h), 0);

    struct Case {
        unsigned channel, rate, decimation;
        int code;
        const char* message;
    };
    // The rows sit on both sides of each limit: channel 9 passes and 10 fails, rate 3 passes and 4
    // fails, decimation passes at 1 and 12 and fails at 0 and 13.
    const Case cases[] = {
        {9, 3, 1, 0, nullptr},
        {10, 0, 1, 22, "Invalid CAU channel id value 10"},
        {0, 3, 12, 0, nullptr},
        {0, 4, 1, 22, "Invalid CAU masterSampleRate value 4"},
        {0, 0, 0, 22, "Invalid CAU decimationFactor value 0"},
        {0, 0, 13, 22, "Invalid CAU decimationFactor value 13"},
        // Both the channel and the rate rule broken: only the first reported.
        {12, 6, 1, 22, "Invalid CAU channel id value 12"},
    };
    for (const Case& c : cases) {
        // Builds the wire word from the same bit positions as the vector above, with board and
        // format left at 0. For channel 10, rate 0, decimation 1 it is 0x1404, sent as the bytes
        // 0x14 and 0x04.
        const unsigned word = c.channel << 9 | c.rate << 6 | c.decimation << 2;
        auto r = fromBytes<CAUBlockData_t>(
            {0, 0, static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)});
        ASSERT_EQ(rotate_CAUBlockData_t(&r), 0);
        // Started after the conversion and anew in each pass, so the records counted below come
        // from this one check.
        StderrCapture capture;
        EXPECT_EQ(check_CAUBlockData_t(&r), c.code) << c.channel << " " << c.rate << " " << c.decimation;
        const std::string text = capture.text();
        EXPECT_EQ(countRecords(text), c.message != nullptr ? 1 : 0);
        if (c.message != nullptr) {
            EXPECT_TRUE(hasRecord(text, c.message)) << text;
        }
    }
}

TEST(NorixRecords, VauHeaderAndSegmentHeader)
{
    // 0x03 sets the two lowest bits and each field receives one of them. The zero byte below shows
    // that both fields can also read 0.
    auto v = fromBytes<VAUBlockData_t>({0x2A, 0x03});
    ASSERT_EQ(rotate_VAUBlockData_t(&v), 0);
    EXPECT_EQ(+v.VAUBlockCounter, 0x2A);
    EXPECT_EQ(+v.SegmentNum, 1u);
    EXPECT_EQ(+v.LastSegment, 1u);
    auto first = fromBytes<VAUBlockData_t>({0, 0x00});
    ASSERT_EQ(rotate_VAUBlockData_t(&first), 0);
    EXPECT_EQ(+first.SegmentNum, 0u);
    EXPECT_EQ(+first.LastSegment, 0u);

    // 0xBA is 10111 010 in bits: FrameSkip 0x17 and Resolution 2. The two words behind it are
    // big-endian, 0x0102 = 258 and 0x0F00 = 3840.
    auto s = fromBytes<VAUSegmentData_t>({9, 0xA5, 0xBA, 0x01, 0x02, 0x0F, 0x00});
    ASSERT_EQ(rotate_VAUSegmentData_t(&s), 0);
    EXPECT_EQ(check_VAUSegmentData_t(&s), 0);
    EXPECT_EQ(+s.CameraBlockCounter, 9);
    EXPECT_EQ(+s.CameraId, 1u);
    EXPECT_EQ(+s.FrameSkip, 0x17u);
    EXPECT_EQ(+s.Resolution, 2u);
    EXPECT_EQ(+s.CompressionLevel, 258u);
    EXPECT_EQ(+s.FrameLength, 3840u);
    // CameraId is the last wire bit of byte 1 alone: the spare bits above it
    // do not reach it.
    for (const unsigned char wire : {0x80, 0xFE, 0x01}) {
        // 0x80 and 0xFE have bit 0 clear and must give camera 0, whatever the bits above hold.
        // 0x01 gives camera 1.
        auto c = fromBytes<VAUSegmentData_t>({0, wire, 0, 0, 0, 0, 0});
        ASSERT_EQ(rotate_VAUSegmentData_t(&c), 0);
        EXPECT_EQ(+c.CameraId, wire & 1u) << int(wire);
    }
}

TEST(NorixRecords, ScuAndPcsuFlagBytesAndWords)
{
    // Flag bytes come out with their bit order reversed, 0x80 as 0x01 in flags[0] and 0x01 as 0x80
    // in states, while the plain value byte 0xC8 stays as it is.
    std::vector<unsigned char> scu(14, 0);
    scu[1] = 1;
    scu[2] = 0x80;
    scu[6] = 0xC8;
    scu[13] = 0x01;
    auto s = fromBytes<SCUBlockData_t>(scu);
    ASSERT_EQ(rotate_SCUBlockData_t(&s), 0);
    EXPECT_EQ(+s.boardId, 1);
    EXPECT_EQ(+s.flags[0], 0x01); // first flag in host bit 0
    EXPECT_EQ(+s.values[0], 0xC8);
    EXPECT_EQ(+s.states, 0x80);

    std::vector<unsigned char> pcsu(51, 0);
    pcsu[1] = 0x80;
    // 15 is the largest CurrPhase the check accepts; 16 is tried further down.
    pcsu[4] = 15;
    pcsu[5] = 0x01;
    // Bytes 5 and 6 form one big-endian word, 0x0102 = 258. The same pair at 37 and 38 tests a
    // word far into the record, where a wrong offset or a skipped swap would show.
    pcsu[6] = 0x02;
    pcsu[37] = 0x01;
    pcsu[38] = 0x02;
    pcsu[44] = 0x99;
    auto p = fromBytes<PCSUBlockData_t>(pcsu);
    ASSERT_EQ(rotate_PCSUBlockData_t(&p), 0);
    EXPECT_EQ(check_PCSUBlockData_t(&p), 0);
    EXPECT_EQ(+p.flags[0], 0x01);
    EXPECT_EQ(+p.SensorTemp[0], 258u);
    EXPECT_EQ(+p.FAU2SensorTemp, 258u);
    EXPECT_EQ(+p.DSUSupply[3], 0x99); // byte 44 stays

    pcsu[4] = 16;
    auto bad = fromBytes<PCSUBlockData_t>(pcsu);
    // The conversion still returns 0 for the bad phase: it only rearranges bits, and judging the
    // range is left to the check.
    ASSERT_EQ(rotate_PCSUBlockData_t(&bad), 0);
    StderrCapture capture;
    EXPECT_EQ(check_PCSUBlockData_t(&bad), 22);
    EXPECT_TRUE(hasRecord(capture.text(), "Invalid PCSU CurrPhase value 16"));
}

TEST(NorixRecords, FauHeaderAndTimestamp)
{
    // 0x79 is 0111 10 01 in bits: board 7, channel 2, buffer 1. The timestamp starts at byte 7,
    // where 0x80000005 gives flag 1 and counter 5, followed by the fraction 0x1234.
    auto f =
        fromBytes<FAUBlockData_t>({0, 0, 0x79, 0, 0, 0, 0, 0x80, 0, 0, 0x05, 0x12, 0x34, 0xC1, 0xAB, 0xCD});
    ASSERT_EQ(rotate_FAUBlockData_t(&f), 0);
    EXPECT_EQ(check_FAUBlockData_t(&f), 0);
    EXPECT_EQ(+f.boardId, 7u);
    EXPECT_EQ(+f.channelId, 2u);
    EXPECT_EQ(+f.bufferId, 1u);
    EXPECT_EQ(+f.timestamp.flag, 1u);
    EXPECT_EQ(+f.timestamp.counter, 5u);
    EXPECT_EQ(+f.timestamp.fraction, 0x1234u);
    // Wire byte 0xC1 is 11 000001, first field on top. After the conversion the first field is in
    // the low two bits and the second above it.
    EXPECT_EQ(f.status & 3u, 3u);    // 2-bit field 11
    EXPECT_EQ(f.status >> 2, 0x01u); // 6-bit field 000001
    EXPECT_EQ(+f.word, 0xABCDu);

    // The two words start at the odd offset 3, so the record has no padding after its three
    // leading bytes.
    auto dsu = fromBytes<DSUSegmentData_t>({1, 2, 3, 0x12, 0x34, 0x56, 0x78});
    ASSERT_EQ(rotate_DSUSegmentData_t(&dsu), 0);
    EXPECT_EQ(+dsu.first, 0x1234u);
    EXPECT_EQ(+dsu.second, 0x5678u);
}

TEST(NorixRecords, ConvertingTwiceScramblesSubByteFields)
{
    auto b = fromBytes<DataBlock_t>({0x55, 0xA3, 0, 0, 0, 4, 0x80, 0, 0, 1});
    ASSERT_EQ(rotate_DataBlock_t(&b), 0);
    const DataBlock_t once = b;
    // The conversion is not its own inverse: swapping the bytes again does not move the sub-byte
    // fields back. A caller must therefore convert each record exactly once.
    ASSERT_EQ(rotate_DataBlock_t(&b), 0);
    EXPECT_NE(std::memcmp(&b, &once, sizeof b), 0);
    EXPECT_NE(b.sync, 0x55Au);
}

// Every conversion and check refuses a null record with 24 and one record.
TEST(NorixRecords, NullRecordGives24)
{
    // The functions take different pointer types, so each call is wrapped in a lambda to fit one
    // list. A new conversion or check needs its own entry here to be covered.
    const std::vector<std::function<int()>> calls = {
        [] { return rotate_DataBlock_t(nullptr); },
        [] { return check_DataBlock_t(nullptr); },
        [] { return rotate_CAUBlockData_t(nullptr); },
        [] { return check_CAUBlockData_t(nullptr); },
        [] { return rotate_VAUBlockData_t(nullptr); },
        [] { return check_VAUBlockData_t(nullptr); },
        [] { return rotate_VAUSegmentData_t(nullptr); },
        [] { return check_VAUSegmentData_t(nullptr); },
        [] { return rotate_SCUBlockData_t(nullptr); },
        [] { return check_SCUBlockData_t(nullptr); },
        [] { return rotate_PCSUBlockData_t(nullptr); },
        [] { return check_PCSUBlockData_t(nullptr); },
        [] { return rotate_FAUBlockData_t(nullptr); },
        [] { return check_FAUBlockData_t(nullptr); },
        [] { return rotate_FAUBlockTimestamp_t(nullptr); },
        [] { return rotate_DSUBlockData_t(nullptr); },
        [] { return rotate_DSUSegmentData_t(nullptr); },
        [] { return rotate_TLM_SOURCE_PCK_PRI_HDR(nullptr); },
        [] { return rotate_TLM_TRANSFER_FRAME_SYNC_MARKER(nullptr); },
        [] { return rotate_TLM_TRANSFER_FRAME_PRI_HDR(nullptr); },
        [] { return check_TLM_TRANSFER_FRAME_PRI_HDR(nullptr); },
        [] { return rotate_TLM_TRANSFER_FRAME_SEC_HDR(nullptr); },
        [] { return rotate_TLM_TRANSFER_FRAME_OP_CTRL_FIELD(nullptr); },
        [] { return rotate_TLM_TRANSFER_FRAME_ERR_CTRL_FIELD(nullptr); },
        [] { return rotate_CRT_HDR(nullptr); },
        [] { return rotate_CRT_TRAILER(nullptr); },
        [] { return rotate_CRT_MSG_TELEMETRY_HDR(nullptr); },
        [] { return check_CRT_MSG_TELEMETRY_HDR(nullptr); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        // A fresh capture for each call keeps the count at one record per call instead of a
        // running total.
        StderrCapture capture;
        EXPECT_EQ(calls[i](), 24) << "call " << i;
        EXPECT_EQ(countRecords(capture.text()), 1) << "call " << i;
    }
}

} // namespace
