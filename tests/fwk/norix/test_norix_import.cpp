// The RS485 and Cortex importers over generated captures: the archive they
// build, the equality of a capture with and without foreign bytes and of its
// Cortex twin, the reassembly rules, the argument checks and hostile input.
#include "NorixTestSupport.h"

#include "ArchiveContent.h"
#include "NorixTM_PCSUManager.h"
#include "NorixTM_SCUManager.h"
#include "fwkStringList.h"
#include "qZD_ArchiveImporterImpl_norix_cortex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

using namespace NorixCapture;

namespace {

class NorixImport : public ImportTest {
protected:
    // Writes `bytes` as a source and imports it; the import's code.
    int importBytes(fwkArchiveImporterImpl* importer, const NorixBytes& bytes, const std::string& name)
    {
        const std::string source = file(name + ".bin");
        EXPECT_TRUE(writeFile(source, bytes));
        return importer->importFile(source.c_str(), file(name + ".hdf5").c_str());
    }

    int importRs485(const NorixBytes& bytes, const std::string& name)
    {
        qZD_ArchiveImporterImpl_norix_RS485 importer;
        return importBytes(&importer, bytes, name);
    }

    int importCortex(const NorixBytes& bytes, const std::string& name)
    {
        qZD_ArchiveImporterImpl_norix_cortex importer;
        return importBytes(&importer, bytes, name);
    }

    // Both archives hold the same items and every channel the same data.
    void expectSameArchive(const std::string& a, const std::string& b)
    {
        ArchiveView x(file(a + ".hdf5"));
        ArchiveView y(file(b + ".hdf5"));
        const std::string tree = x.tree();
        ASSERT_EQ(tree, y.tree());
        const std::vector<std::string> keys = channelKeys(tree);
        for (const std::string& key : keys) {
            const ChannelData cx = x.channel(key);
            const ChannelData cy = y.channel(key);
            EXPECT_EQ(cx.times, cy.times) << key;
            EXPECT_EQ(cx.values, cy.values) << key;
        }
        EXPECT_FALSE(keys.empty());
    }

    // The channel paths of an archive tree (dimension lines left out).
    static std::vector<std::string> channelKeys(const std::string& tree)
    {
        std::vector<std::string> keys;
        std::stringstream lines(tree);
        std::string line;
        while (std::getline(lines, line)) {
            if (std::count(line.begin(), line.end(), '/') == 3 && line.find('[') == std::string::npos) {
                keys.push_back(line);
            }
        }
        return keys;
    }

    static std::vector<NorixBytes> messages(const NorixBytes& capture)
    {
        std::vector<NorixBytes> out;
        for (size_t at = 0; at + MESSAGE_BYTES <= capture.size(); at += MESSAGE_BYTES) {
            out.emplace_back(capture.begin() + at, capture.begin() + at + MESSAGE_BYTES);
        }
        return out;
    }

    // The messages end to end, their sequence counters renumbered from 1.
    static NorixBytes join(std::vector<NorixBytes> msgs)
    {
        NorixBytes out;
        uint32_t sequence = 1;
        for (NorixBytes& m : msgs) {
            m[20] = static_cast<uint8_t>(sequence >> 24);
            m[21] = static_cast<uint8_t>(sequence >> 16);
            m[22] = static_cast<uint8_t>(sequence >> 8);
            m[23] = static_cast<uint8_t>(sequence);
            ++sequence;
            out.insert(out.end(), m.begin(), m.end());
        }
        return out;
    }

    const Session session = NorixCapture::session(40);
    const std::vector<NorixBytes> pks = packets(session.blocks);
};

TEST_F(NorixImport, CaptureWithForeignBytesHoldsTheGeneratedChannels)
{
    ASSERT_GE(pks.size(), 3u);
    ASSERT_EQ(importRs485(rs485(pks, 33), "foreign"), 0);
    expectSession(file("foreign.hdf5"), session);
    ASSERT_EQ(importRs485(rs485(pks, 0), "bare"), 0);
    expectSameArchive("foreign", "bare");

    const std::string tree = archiveTree(file("bare.hdf5"));
    for (const char* item :
         {"PRE-LIFTOFF\n", "LIFTOFF\n", "LIFTOFF/PCSU/PCSU_GROUP_0/PCSU_ABU_CURRENT\n",
          "PRE-LIFTOFF/SCU1/SCU1_GROUP_0/SCU1_LiftOffState\n", "LIFTOFF/FAU3/FAU3_FAU_PCK_GROUP [0]\n",
          "PRE-LIFTOFF/FAU1/FAU1_BUFF1_CH1_GROUP/FAU1_CH1_BUFFER1\n",
          "PRE-LIFTOFF/CAU2/CAU2_DIAGN_GROUP [400]\n",
          "PRE-LIFTOFF/VAU/VAU_GROUP_VAUSegmentData/VAU_Frame\n"}) {
        EXPECT_NE(tree.find(item), std::string::npos) << item << tree;
    }
    // Boards and groups without records in a phase are not created.
    EXPECT_EQ(tree.find("/CAU4\n"), std::string::npos);
    EXPECT_EQ(tree.find("/FAU4\n"), std::string::npos);
    EXPECT_EQ(tree.find("FAU1_BUFF2_CH1_GROUP"), std::string::npos);
}

// Each time dimension holds twice the samples the analysis counts for its
// group, also where that is more than the capture has bytes (the FAU's
// buffer groups).
TEST_F(NorixImport, TimeDimensionsHoldTwiceTheCountedGroupLength)
{
    const NorixBytes capture = rs485(pks, 0);
    ASSERT_EQ(importRs485(capture, "capacity"), 0);
    // The VAU's frame buffers keep a manager off the stack.
    std::unique_ptr<NorixTM_ProtocolManager> manager(new NorixTM_ProtocolManager);
    NorixTM_ProtocolManager& counted = *manager;
    ASSERT_EQ(counted.toInfoMode(), 0);
    for (const NorixBytes& b : session.blocks) {
        ASSERT_EQ(feedBlock(&counted, b, false), 0);
    }
    ArchiveView view(file("capacity.hdf5"));
    const char* const phases[2] = {"PRE-LIFTOFF", "LIFTOFF"};
    unsigned long long largest = 0;
    for (char_t p = 0; p < 2; ++p) {
        for (unsigned short d = 0; d < counted.getMaxDeviceCount(p); ++d) {
            for (unsigned short b = 0; b < counted.getMaxBoardCount(p, d); ++b) {
                if (!counted.existBoard(p, d, b)) {
                    continue;
                }
                const std::string board = std::string(phases[p]) + "/" + counted.getBoardName(p, d, b) + "/";
                for (unsigned short g = 0; g < counted.getMaxGroupCount(p, d, b); ++g) {
                    if (!counted.existGroup(p, d, b, g)) {
                        continue;
                    }
                    const std::string key = board + counted.getGroupName(p, d, b, g);
                    const unsigned long long length = counted.getGroupMaxLength(p, d, b, g);
                    fwkArchiveTimeDimImpl* dim = view.dimension(key);
                    ASSERT_NE(dim, nullptr) << key;
                    EXPECT_EQ(dim->getMaxLength(), 2 * length) << key;
                    largest = std::max(largest, length);
                }
            }
        }
    }
    EXPECT_GT(largest, capture.size());
}

// A board's channel variables are defined in channel index order, whatever
// their owner groups' order (the FAU's tables interleave them).
TEST_F(NorixImport, ChannelsAreDefinedInChannelIndexOrder)
{
    ASSERT_EQ(importRs485(rs485(pks, 0), "order"), 0);
    std::unique_ptr<NorixTM_ProtocolManager> counted(new NorixTM_ProtocolManager);
    ASSERT_EQ(counted->toInfoMode(), 0);
    for (const NorixBytes& b : session.blocks) {
        ASSERT_EQ(feedBlock(counted.get(), b, false), 0);
    }
    fwkArchiveImpl archive;
    ASSERT_EQ(archive.open(file("order.hdf5").c_str(), 1), 0);
    const char* const phases[2] = {"PRE-LIFTOFF", "LIFTOFF"};
    int boards = 0;
    for (char_t p = 0; p < 2; ++p) {
        fwkArchiveGroupImpl* phase = archive.getGroup("import")->getGroup(phases[p]);
        ASSERT_NE(phase, nullptr);
        for (unsigned short d = 0; d < counted->getMaxDeviceCount(p); ++d) {
            for (unsigned short b = 0; b < counted->getMaxBoardCount(p, d); ++b) {
                if (!counted->existBoard(p, d, b)) {
                    continue;
                }
                const std::string board = counted->getBoardName(p, d, b);
                std::vector<std::string> expected;
                for (unsigned short c = 0; c < counted->getMaxChannelCount(p, d, b); ++c) {
                    if (counted->existChannel(p, d, b, c)) {
                        expected.push_back(counted->getChannelName(p, d, b, c));
                    }
                }
                fwkArchiveGroupImpl* group = phase->getGroup(board.c_str());
                ASSERT_NE(group, nullptr) << board;
                std::vector<std::string> defined;
                for (const std::string& coded : ArchiveContent::variableNames(group->getID())) {
                    const char* name = fwkNetCDFHelper::decodeName(coded.c_str(), nullptr, nullptr, nullptr,
                                                                   nullptr, nullptr, nullptr);
                    if (name != nullptr && name[0] != '@') {
                        defined.push_back(name);
                    }
                }
                EXPECT_EQ(defined, expected) << phases[p] << "/" << board;
                ++boards;
            }
        }
    }
    EXPECT_GT(boards, 0);
    archive.close();
}

// A capture long enough for several batches per group, imported to a
// digest of its tree, time stamps and values: a change of the import's
// buffering or batching must leave every archive item as it was.
TEST_F(NorixImport, BatchedImportKeepsItsArchive)
{
    std::vector<NorixBytes> many;
    for (int r = 0; r < 26; ++r) {
        many.insert(many.end(), pks.begin(), pks.end());
    }
    ASSERT_EQ(importRs485(rs485(many, 5), "many"), 0);
    ArchiveView view(file("many.hdf5"));
    const std::string tree = view.tree();
    uint64_t digest = 1469598103934665603ull;
    const auto mix = [&digest](const void* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            digest = (digest ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
        }
    };
    mix(tree.data(), tree.size());
    size_t slots = 0;
    for (const std::string& key : channelKeys(tree)) {
        const ChannelData c = view.channel(key);
        ASSERT_TRUE(c.found) << key;
        mix(c.times.data(), c.times.size() * sizeof(unsigned int));
        mix(c.values.data(), c.values.size() * sizeof(double));
        slots = std::max(slots, c.times.size());
    }
    EXPECT_GT(slots, 10000u) << slots;
    EXPECT_EQ(digest, 18040484440139301455ull);
    // Every dimension, variable (all its values, unused capacity too) and
    // attribute of the file, whatever the HDF5 layout: a change of how the
    // archive is written must not change what it holds.
    EXPECT_EQ(ArchiveContent::digest(ArchiveContent::text(file("many.hdf5"))), 14393893240952088371ull);
}

TEST_F(NorixImport, CortexTwinGivesTheSameArchiveButTheLastPacket)
{
    CortexOptions options;
    options.idleEvery = 3;
    ASSERT_EQ(importCortex(cortex(pks, options), "cortex"), 0);
    const std::vector<NorixBytes> head(pks.begin(), pks.end() - 1);
    ASSERT_EQ(importRs485(rs485(head, 5), "rs485"), 0);
    expectSameArchive("cortex", "rs485");

    // A message found after foreign bytes is confirmed by its own trailer.
    // Each pass starts from counters 0: a first frame counted otherwise is
    // used all the same, a first message counted otherwise is dropped with
    // the packet starting in it.
    const std::vector<NorixBytes> tail(pks.begin() + 1, pks.end() - 1);
    ASSERT_EQ(importRs485(rs485(tail, 5), "tail"), 0);
    const struct {
        uint32_t firstSequence;
        uint8_t firstFrameCount;
        const char* record;
        const char* same;
    } cases[] = {
        {1, 77, "INVALID TRANSFER FRAME SEQUENCE", "rs485"},
        {1000, 1, "CRT: CRT_MSG_TELEMETRY_HDR bad sequence", "tail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        options.firstSequence = c.firstSequence;
        options.firstFrameCount = c.firstFrameCount;
        NorixBytes shifted(100, 0x49);
        const NorixBytes twin = cortex(pks, options);
        shifted.insert(shifted.end(), twin.begin(), twin.end());
        StderrCapture capture;
        ASSERT_EQ(importCortex(shifted, "shifted"), 0);
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, c.record)) << text;
        expectSameArchive("shifted", c.same);
    }
}

// Frames the reassembly passes over: a frame of another spacecraft, a message
// whose two status words are 1; one status word of 1 leaves a frame in use.
TEST_F(NorixImport, CortexDropsForeignFramesAndBadStatus)
{
    const std::vector<NorixBytes> msgs = messages(cortex(pks));
    const NorixBytes field(FRAME_DATA_BYTES, 0x55);
    std::vector<NorixBytes> edited = msgs;
    edited.insert(edited.begin() + 2, cortexMessage(0, 200, 0, field, 0x123));
    edited.insert(edited.begin() + 5, cortexMessage(0, 9, 0, field, 0x333, 1));
    edited.insert(edited.begin() + 7, cortexMessage(0, 250, 0, field, 0x333, 0, 1, 1));
    edited[9][27] = 1; // status word 1 alone
    ASSERT_EQ(importCortex(join(edited), "edited"), 0);
    ASSERT_EQ(importCortex(join(msgs), "clean"), 0);
    expectSameArchive("edited", "clean");
}

// A frame-count gap drops the packet being collected; the next packet that
// starts in a later frame is collected normally.
TEST_F(NorixImport, CortexFrameCountGapDropsThePacketInCollection)
{
    std::vector<NorixBytes> msgs = messages(cortex(pks));
    for (size_t m = 2; m < msgs.size(); ++m) {
        msgs[m][70] = static_cast<uint8_t>(msgs[m][70] + 1);
        msgs[m][71] = msgs[m][70];
    }
    ASSERT_EQ(importCortex(join(msgs), "gap"), 0);
    const std::vector<NorixBytes> kept(pks.begin() + 1, pks.end() - 1);
    ASSERT_EQ(importRs485(rs485(kept, 0), "kept"), 0);
    expectSameArchive("gap", "kept");
}

// The frame depth an import learned stays in the process: a later capture
// with shorter frames, imported by the same importer or another, gets rows of
// that depth, each frame padded with zeros, and its FrameLength channel keeps
// the true sizes.
TEST_F(NorixImport, LaterImportsKeepTheLearnedFrameDepth)
{
    const std::string frameKey = "PRE-LIFTOFF/VAU/VAU_GROUP_VAUSegmentData/VAU_Frame";
    const std::string lengthKey = "PRE-LIFTOFF/VAU/VAU_GROUP_VAUSegmentData/VAU_FrameLength";
    Session big = NorixCapture::session(6);
    const std::vector<NorixBytes> bigPackets = packets(big.blocks);
    Session small = NorixCapture::session(2);
    const Expected& smallFrames = small.channels.at(frameKey);
    ASSERT_LT(smallFrames.depth, big.channels.at(frameKey).depth);
    qZD_ArchiveImporterImpl_norix_RS485 importer;
    ASSERT_EQ(importBytes(&importer, rs485(bigPackets, 3), "big"), 0);
    ASSERT_EQ(importBytes(&importer, rs485(packets(small.blocks), 3), "small"), 0);
    qZD_ArchiveImporterImpl_norix_RS485 other;
    ASSERT_EQ(importBytes(&other, rs485(packets(small.blocks), 0), "other"), 0);
    for (const char* name : {"small", "other"}) {
        SCOPED_TRACE(name);
        ArchiveView view(file(std::string(name) + ".hdf5"));
        const ChannelData frames = view.channel(frameKey);
        ASSERT_EQ(frames.depth, big.channels.at(frameKey).depth);
        const size_t rows = smallFrames.values.size() / smallFrames.depth;
        ASSERT_GE(frames.values.size(), rows * frames.depth);
        for (size_t r = 0; r < rows; ++r) {
            std::vector<double> want(smallFrames.values.begin() + r * smallFrames.depth,
                                     smallFrames.values.begin() + (r + 1) * smallFrames.depth);
            want.resize(frames.depth, 0.0);
            EXPECT_EQ(std::vector<double>(frames.values.begin() + r * frames.depth,
                                          frames.values.begin() + (r + 1) * frames.depth),
                      want)
                << r;
        }
        EXPECT_EQ(view.channel(lengthKey).values, small.channels.at(lengthKey).values);
    }
    ASSERT_EQ(importBytes(&importer, rs485(bigPackets, 3), "again"), 0);
    expectSameArchive("big", "again");
}

TEST_F(NorixImport, VauFramesSingleSegmentTailAndMissingSegment)
{
    auto frameBytes = [](unsigned words, uint8_t seed) {
        NorixBytes f(4 * words);
        for (size_t k = 0; k < f.size(); ++k) {
            f[k] = static_cast<uint8_t>(seed + k);
        }
        return f;
    };
    auto first = [](unsigned words, const NorixBytes& bytes) {
        NorixBytes seg = vauSegmentHeader(0, 0, 0, 0, 0, static_cast<uint16_t>(words));
        seg.insert(seg.end(), bytes.begin(), bytes.end());
        return seg;
    };
    const NorixBytes a = frameBytes(4, 0x10); // unfinished, longer
    const NorixBytes b = frameBytes(2, 0x80); // one segment
    const NorixBytes c = frameBytes(2, 0x40); // segment 1 missing
    const NorixBytes d = frameBytes(3, 0x20); // two segments
    const NorixBytes e = frameBytes(1, 0x60); // shorter than the frame before it
    std::vector<NorixBytes> blocks = {
        block(1, 0, 1, vauData(0, 0, false, first(4, NorixBytes(a.begin(), a.begin() + 8)))),
        block(1, 0, 2, vauData(1, 0, true, first(2, b))),
        block(1, 0, 3, vauData(2, 0, false, first(2, NorixBytes(c.begin(), c.begin() + 2)))),
        block(1, 0, 4, vauData(3, 2, true, NorixBytes(c.begin() + 4, c.end()))),
        block(1, 0, 5, vauData(4, 0, false, first(3, NorixBytes(d.begin(), d.begin() + 4)))),
        block(1, 0, 6, vauData(5, 1, true, NorixBytes(d.begin() + 4, d.end()))),
        block(1, 0, 7, vauData(6, 0, true, first(1, e))),
    };
    ASSERT_EQ(importRs485(rs485(packets(blocks), 0), "vau"), 0);
    const ChannelData frames =
        readChannel(file("vau.hdf5"), "PRE-LIFTOFF/VAU/VAU_GROUP_VAUSegmentData/VAU_Frame");
    ASSERT_TRUE(frames.found);
    // 16 bytes learned from this capture; more when an earlier import in the
    // process learned more.
    const size_t depth = frames.depth;
    ASSERT_GE(depth, 16u);
    ASSERT_EQ(frames.times.size(), 5u); // one slot per first segment
    auto row = [depth](const NorixBytes& f) {
        std::vector<double> r;
        for (size_t w = 0; w < f.size() / 4; ++w) {
            for (int k = 3; k >= 0; --k) {
                r.push_back(f[4 * w + k]);
            }
        }
        r.resize(depth, 0.0);
        return r;
    };
    auto stored = [&frames, depth](size_t r) {
        return std::vector<double>(frames.values.begin() + r * depth,
                                   frames.values.begin() + (r + 1) * depth);
    };
    // Frames b, d and e stored, in that order, each padded with zeros (none
    // of d's bytes in e's row).
    ASSERT_GE(frames.values.size(), 3 * depth);
    EXPECT_EQ(stored(0), row(b));
    EXPECT_EQ(stored(1), row(d));
    EXPECT_EQ(stored(2), row(e));
}

TEST_F(NorixImport, CauTimeStepsFollowTheHeaderRate)
{
    struct Case {
        unsigned rate, decimation;
        std::vector<unsigned> offsets; // ms from the block time, 11 samples
    };
    const Case cases[] = {
        {0, 1, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2}}, // 5000 Hz: accumulated, not one time
        {3, 2, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4}}, // 2500 Hz
        {0, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0, 10, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {0, 11, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50}},
        {0, 12, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {1, 3, {0, 29, 58, 87, 116, 145, 174, 203, 232, 261, 290}},
        {1, 6, {0, 59, 118, 177, 236, 295, 354, 413, 472, 531, 590}},
        {1, 12, {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000}},
        {2, 12, {0, 50000, 100000, 150000, 200000, 250000, 300000, 350000, 400000, 450000, 500000}},
    };
    std::vector<NorixBytes> blocks;
    const size_t n = sizeof cases / sizeof cases[0];
    for (size_t i = 0; i < n; ++i) {
        NorixBytes samples(11);
        for (unsigned k = 0; k < 11; ++k) {
            samples[k] = static_cast<uint8_t>(0xF0 + k); // int8: -16 up
        }
        blocks.push_back(block(0, 0, 100,
                               cauData(static_cast<unsigned>(i % 8), static_cast<unsigned>(i / 8),
                                       cases[i].rate, cases[i].decimation, 3, samples)));
    }
    ASSERT_EQ(importRs485(rs485(packets(blocks), 0), "cau"), 0);
    const char* groups[2] = {"MIC1", "MIC2"};
    for (size_t i = 0; i < n; ++i) {
        const std::string board = "CAU" + std::to_string(i % 8 + 1);
        const std::string g = groups[i / 8];
        const ChannelData got = readChannel(file("cau.hdf5"), "PRE-LIFTOFF/" + board + "/" + board + "_" + g +
                                                                  "_GROUP/" + board + "_" + g);
        ASSERT_TRUE(got.found) << i;
        std::vector<unsigned> expected;
        for (unsigned o : cases[i].offsets) {
            expected.push_back(1000 + o);
        }
        EXPECT_EQ(got.times, expected) << "case " << i;
        ASSERT_EQ(got.values.size(), 11u);
        EXPECT_EQ(got.values[0], -16.0);
    }
}

// The PCSU and SCU field lists: one block per probe (wire bytes set in an
// otherwise zero record), each probe's slot read across every channel of
// the device; only the listed channels are non-zero.
TEST_F(NorixImport, PcsuAndScuFieldsFromTheirWireBits)
{
    struct Probe {
        std::vector<std::pair<int, uint8_t>> bytes;
        std::map<std::string, double> nonZero;
    };
    const std::vector<Probe> pcsu = {
        {{{1, 0x80}}, {{"FsCmdMainMon", 1}}},
        {{{2, 0x01}}, {{"CAU7FifoOvr", 1}}},
        {{{3, 0x20}}, {{"SCUFifoOvr", 1}}},
        {{{3, 0x1F}}, {}},
        {{{4, 7}}, {{"CurrPhase", 7}}},
        {{{5, 0x01}, {6, 0x02}}, {{"PCSUSensorTemp", 258}}},
        {{{37, 0x01}, {38, 0x02}}, {{"FAU2SensorTemp", 258}}},
        {{{31, 0x01}}, {{"FAU1Status_Ch1Event1EnTrigger", 1}}},
        {{{40, 0x80}}, {{"FAU2Status_Ch2Event4Buffer", 1}}},
        {{{44, 0xFF}}, {}},
        {{{48, 0x80}}, {{"DSUStatus_VideoSeq8Buf", 1}}},
        {{{50, 0x99}}, {{"ABU_CURRENT", 0x99}}},
    };
    const std::vector<Probe> scu = {
        {{{2, 0x80}}, {{"LV_LiftOffCmd", 1}}},
        {{{2, 0x0F}}, {}},
        {{{4, 0x30}}, {}},
        {{{4, 0x08}}, {{"MonCube3Vsense", 1}}},
        {{{5, 0x01}}, {{"MonNorix1Isense", 1}}},
        {{{12, 0xAB}}, {{"Timer2", 0xAB}}},
        {{{13, 0xFF}},
         {{"BattWasteState", 1},
          {"Cube3RelState", 1},
          {"Cube2RelState", 1},
          {"Cube1RelState", 1},
          {"BrisaRelState", 1},
          {"NorixRelState", 1},
          {"FairSepState", 1},
          {"LiftOffState", 1}}},
    };
    std::vector<NorixBytes> blocks;
    for (size_t k = 0; k < pcsu.size(); ++k) {
        uint8_t record[51] = {0};
        for (const auto& b : pcsu[k].bytes) {
            record[b.first] = b.second;
        }
        blocks.push_back(block(3, 0, static_cast<uint32_t>(k), pcsuData(record)));
    }
    for (size_t k = 0; k < scu.size(); ++k) {
        uint8_t record[14] = {0};
        for (const auto& b : scu[k].bytes) {
            record[b.first] = b.second;
        }
        blocks.push_back(block(2, 0, static_cast<uint32_t>(k), scuData(1, record)));
    }
    ASSERT_EQ(importRs485(rs485(packets(blocks), 0), "fields"), 0);
    ArchiveView view(file("fields.hdf5"));
    auto check = [&view](const std::string& board, const ChInfo_t* table, size_t channels,
                         const std::vector<Probe>& probes) {
        for (size_t c = 0; c < channels; ++c) {
            const std::string name = table[c].name;
            const ChannelData got =
                view.channel("PRE-LIFTOFF/" + board + "/" + board + "_GROUP_0/" + board + "_" + name);
            ASSERT_EQ(got.values.size(), probes.size()) << name;
            for (size_t k = 0; k < probes.size(); ++k) {
                const auto it = probes[k].nonZero.find(name);
                EXPECT_EQ(got.values[k], it != probes[k].nonZero.end() ? it->second : 0.0)
                    << board << " " << name << ", probe " << k;
            }
        }
    };
    check("PCSU", PCSU_chInfo, 95, pcsu);
    check("SCU1", SCU_chInfo, 41, scu);
}

TEST_F(NorixImport, ArgumentsAndExtensions)
{
    qZD_ArchiveImporterImpl_norix_RS485 importer;
    EXPECT_STREQ(importer.importName(), "Norix Telemetry (via RS485 Interface)");
    EXPECT_STREQ(importer.importFileExt(), "bin");
    qZD_ArchiveImporterImpl_norix_cortex cortexImporter;
    EXPECT_STREQ(cortexImporter.importDescription(), "Norix Telemetry (via Cortex Interface)");
    const NorixBytes capture = rs485(pks, 0);
    const std::string upper = file("UPPER.BIN");
    ASSERT_TRUE(writeFile(upper, capture));
    EXPECT_EQ(importer.importFile(upper.c_str(), file("upper.hdf5").c_str()), 0);
    ASSERT_TRUE(writeFile(file("other.dat"), capture));
    ASSERT_TRUE(writeFile(file("noext"), capture));
    ASSERT_TRUE(writeFile(file("a.bin"), capture));
    struct Case {
        std::vector<std::string> sources;
        std::string target;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{file("a.bin"), file("a.bin")},
         file("two.hdf5"),
         23,
         "Parameter <srcFilePaths> list do not contains one file"},
        {{file("other.dat")}, file("dat.hdf5"), 23, "bad file extension"},
        {{file("noext")}, file("noext.hdf5"), 23, "bad file extension"},
        {{file("missing.bin")}, file("missing.hdf5"), 17, "File does not exist"},
        {{}, file("none.hdf5"), 23, "Parameter <srcFilePaths> list do not contains files"},
        {{file("a.bin")}, file("none/x.hdf5"), 13, "Unable to create an empty archive"},
    };
    for (const Case& c : cases) {
        SourceList list(c.sources);
        StderrCapture capture;
        EXPECT_EQ(importer.importFiles(list.get(), c.target.c_str()), c.code) << c.message;
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, c.message)) << text;
        EXPECT_FALSE(fileExists(c.target)) << c.target;
    }
    SourceList empty({});
    EXPECT_EQ(importer.importFiles(empty.get(), file("e.hdf5").c_str()), 23);
    EXPECT_EQ(importer.importFiles(nullptr, file("e.hdf5").c_str()), 24);
    SourceList one({file("a.bin")});
    EXPECT_EQ(importer.importFiles(one.get(), nullptr), 24);
    // Two sources are refused before the archive name is looked at.
    SourceList two({file("a.bin"), file("a.bin")});
    EXPECT_EQ(importer.importFiles(two.get(), nullptr), 23);
    // The target may not be the source.
    EXPECT_EQ(importer.importFiles(one.get(), file("a.bin").c_str()), 17);
}

// A file holding no data block of ours (any bytes, CCSDS packets of another
// mission, bare or in Cortex frames) imports to an archive holding only the
// phase groups: nothing of it is decoded.
TEST_F(NorixImport, FilesWithoutNorixPacketsGiveOnlyThePhaseGroups)
{
    // A source packet of another APID whose data field holds no block sync.
    NorixBytes foreign = packet(7, NorixBytes(5510, 0x3C));
    foreign[0] = 0x08;
    foreign[1] = 0x10;
    const std::vector<NorixBytes> mission = {foreign, foreign, foreign};
    struct Case {
        const char* name;
        bool cortexSide;
        NorixBytes capture;
    };
    const Case cases[] = {
        {"empty", false, NorixBytes()},
        {"any bytes", false, NorixBytes(20000, 0x11)},
        {"another mission's packets", false, rs485(mission, 5)},
        {"empty Cortex capture", true, NorixBytes()},
        {"any bytes for Cortex", true, NorixBytes(20000, 0x11)},
        {"another mission's packets in frames", true, cortex(mission)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "none" + std::to_string(&c - cases);
        StderrCapture capture;
        EXPECT_EQ(c.cortexSide ? importCortex(c.capture, name) : importRs485(c.capture, name), 0);
        EXPECT_EQ(countRecords(capture.text()), 0);
        EXPECT_EQ(archiveTree(file(name + ".hdf5")), "PRE-LIFTOFF\nLIFTOFF\n");
    }
    // One block of ours among the foreign packets is a capture.
    uint8_t scu[14] = {0};
    std::vector<NorixBytes> mixed = mission;
    mixed.push_back(packets({block(2, 0, 1, scuData(0, scu))})[0]);
    EXPECT_EQ(importRs485(rs485(mixed, 5), "mixed"), 0);
}

// Every importer of a kind searches with the same buffers and state: a
// second instance's search overwrites the packet the first returned. The
// Cortex reassembly goes on from the first instance's counters, so the same
// capture read afresh does not give its first packet again.
TEST_F(NorixImport, SearchesOfAllInstancesShareTheirBuffers)
{
    const Session other = NorixCapture::session(3);
    struct Case {
        const char* name;
        bool cortexSide;
        NorixBytes first, second;
    };
    const Case cases[] = {
        {"RS485", false, rs485(pks, 0), rs485(packets(other.blocks), 0)},
        {"Cortex", true, cortex(pks), cortex(pks)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = file(std::string(c.name) + "-a.bin");
        const std::string b = file(std::string(c.name) + "-b.bin");
        ASSERT_TRUE(writeFile(a, c.first));
        ASSERT_TRUE(writeFile(b, c.second));
        std::unique_ptr<qZD_ArchiveImporterImpl_norix_RS485> one(
            c.cortexSide ? new qZD_ArchiveImporterImpl_norix_cortex
                         : new qZD_ArchiveImporterImpl_norix_RS485);
        std::unique_ptr<qZD_ArchiveImporterImpl_norix_RS485> two(
            c.cortexSide ? new qZD_ArchiveImporterImpl_norix_cortex
                         : new qZD_ArchiveImporterImpl_norix_RS485);
        std::FILE* fa = std::fopen(a.c_str(), "rb");
        std::FILE* fb = std::fopen(b.c_str(), "rb");
        ASSERT_NE(fa, nullptr);
        ASSERT_NE(fb, nullptr);
        // A pass over an empty file leaves the search in its starting state.
        const std::string empty = file(std::string(c.name) + "-empty.bin");
        ASSERT_TRUE(writeFile(empty, NorixBytes()));
        ASSERT_EQ(one->analyseFile(empty.c_str()), 0);
        const unsigned char* p = one->seekSourcePacket(fa);
        ASSERT_NE(p, nullptr);
        const NorixBytes firstPacket(p, p + NORIX_PACKET_BYTES);
        StderrCapture capture; // the Cortex counters' complaints
        const unsigned char* q = two->seekSourcePacket(fb);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(p, q);
        EXPECT_NE(NorixBytes(p, p + NORIX_PACKET_BYTES), firstPacket);
        std::fclose(fa);
        std::fclose(fb);
    }
}

// Hostile captures: each refused with its code and record, nothing at the
// target name, an existing target left byte-identical.
TEST_F(NorixImport, HostileCapturesAreRefused)
{
    uint8_t scu[14] = {0};
    uint8_t pcsu[51] = {0};
    const NorixBytes good = block(2, 0, 1, scuData(0, scu));
    auto withLength = [](NorixBytes pk, unsigned at, uint32_t length) {
        pk[6 + at + 2] = static_cast<uint8_t>(length >> 24);
        pk[6 + at + 3] = static_cast<uint8_t>(length >> 16);
        pk[6 + at + 4] = static_cast<uint8_t>(length >> 8);
        pk[6 + at + 5] = static_cast<uint8_t>(length);
        return pk;
    };
    const NorixBytes twoBlocks = packets({good, good})[0];
    struct Case {
        const char* name;
        NorixBytes capture;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"block length past the data field", withLength(twoBlocks, 24, 6000), 20,
         "Data block length 6000 runs past its packet (5476 bytes left)"},
        {"block length 2^32 - 1", withLength(twoBlocks, 0, 0xFFFFFFFFu), 20,
         "Data block length 4294967295 runs past its packet (5500 bytes left)"},
        {"short PCSU record", rs485(packets({good, block(3, 0, 2, NorixBytes(pcsu, pcsu + 20))}), 9), 18,
         "Short PCSU block: length 20, its record needs 51 bytes"},
        {"short DIAGN payload",
         rs485(packets({block(0, 1, 2, cauData(0, 9, 0, 1, 0, NorixBytes(100, 1)))}), 0), 18,
         "Short CAU DIAGN block board=0: 100 payload bytes of 170"},
        {"SCU board 3", rs485(packets({good, block(2, 0, 2, scuData(3, scu))}), 0), 20,
         "Invalid SCU boardId 3: the device has 2 boards"},
        {"FAU board 12", rs485(packets({block(4, 0, 2, fauData(12, 0, 0))}), 0), 20,
         "Invalid FAU boardId 12: the device has 8 boards"},
        {"block type 6", rs485(packets({good, block(6, 0, 2, NorixBytes(8, 0))}), 4), 13,
         "Invalid Block Type 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "hostile" + std::to_string(&c - cases);
        ASSERT_TRUE(writeFile(file(name + ".bin"), c.capture));
        qZD_ArchiveImporterImpl_norix_RS485 importer;
        expectImportRefused(&importer, file(name + ".bin"), file(name + ".hdf5"), c.code, c.message);
    }
    // The Cortex importer returns whatever it collected: a packet data length
    // above 5509 is refused.
    NorixBytes longPacket = packets({good})[0];
    longPacket[4] = 0xFF;
    longPacket[5] = 0xFF;
    const std::string source = file("long.bin");
    ASSERT_TRUE(writeFile(source, cortex({longPacket, longPacket})));
    qZD_ArchiveImporterImpl_norix_cortex importer;
    expectImportRefused(&importer, source, file("long.hdf5"), 20, "Packet data length 65535 exceeds 5509");
}

// Every search refuses a null stream with a record.
TEST_F(NorixImport, SearchesRefuseANullStream)
{
    qZD_ArchiveImporterImpl_norix_RS485 rs485Importer;
    qZD_ArchiveImporterImpl_norix_cortex cortexImporter;
    const struct {
        const char* name;
        std::function<const unsigned char*()> search;
    } cases[] = {
        {"RS485 packet", [&] { return rs485Importer.seekSourcePacket(nullptr); }},
        {"Cortex packet", [&] { return cortexImporter.seekSourcePacket(nullptr); }},
        {"Cortex message", [&] { return cortexImporter.seekCRT_MSG_TELEMETRY_PCK(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StderrCapture capture;
        EXPECT_EQ(c.search(), nullptr);
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, "Parameter <fp> is NULL")) << text;
    }
}

// A read error is not the end of the capture: the pass fails with 13
// instead of asking for packets again and again.
TEST_F(NorixImport, ReadErrorEndsThePass)
{
    const std::string folder = file("capture.bin");
    std::filesystem::create_directories(folder);
    for (int cortexSide = 0; cortexSide < 2; ++cortexSide) {
        qZD_ArchiveImporterImpl_norix_RS485 rs485Importer;
        qZD_ArchiveImporterImpl_norix_cortex cortexImporter;
        fwkArchiveImporterImpl* importer = cortexSide ? static_cast<fwkArchiveImporterImpl*>(&cortexImporter)
                                                      : static_cast<fwkArchiveImporterImpl*>(&rs485Importer);
        StderrCapture capture;
        EXPECT_EQ(importer->importFile(folder.c_str(), file("out.hdf5").c_str()), 13);
        const std::string text = capture.text();
        EXPECT_TRUE(hasRecord(text, "Error on reading file")) << text;
        EXPECT_FALSE(fileExists(file("out.hdf5")));
    }
}

TEST_F(NorixImport, TruncatedLastPacketIsIgnored)
{
    NorixBytes capture = rs485(pks, 0);
    const NorixBytes whole = capture;
    capture.resize(capture.size() - 100);
    ASSERT_EQ(importRs485(capture, "cut"), 0);
    const std::vector<NorixBytes> head(pks.begin(), pks.end() - 1);
    ASSERT_EQ(importRs485(rs485(head, 0), "head"), 0);
    expectSameArchive("cut", "head");
}

} // namespace
