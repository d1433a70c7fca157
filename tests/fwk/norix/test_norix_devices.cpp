// The protocol manager and the device managers below it: dispatch, counts,
// resource queries, refusals of blocks too short or out of range, and the
// batched writes of the import pass.
#include "NorixTestSupport.h"

#include "NorixTM_PCSUManager.h"
#include "NorixTM_SCUManager.h"
#include "fwkArchiveImpl.h"
#include "qZD_ArchiveImporterImpl_norix_RS485.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace NorixCapture;

namespace {

// An RS485 importer whose protocol manager the test drives between the
// structure step and the import pass.
class ManagedImporter : public qZD_ArchiveImporterImpl_norix_RS485 {
public:
    NorixTM_ProtocolManager* protocolManager() { return manager; }
};

class NorixDevices : public ImportTest {
protected:
    // The blocks as a capture `name`.bin, analysed by `importer`, whose
    // structure is built in the open archive `name`.hdf5: the import pass
    // can then be driven block by block.
    bool structure(const std::vector<NorixBytes>& blocks, const std::string& name,
                   qZD_ArchiveImporterImpl_norix_RS485* importer, fwkArchiveImpl* archive)
    {
        const std::string source = file(name + ".bin");
        const std::string path = file(name + ".hdf5");
        return writeFile(source, rs485(packets(blocks), 0)) && importer->analyseFile(source.c_str()) == 0 &&
               archive->build(path.c_str()) == 0 && archive->open(path.c_str()) == 0 &&
               importer->createStructure(source.c_str(), archive->createGroup("import")) == 0;
    }

    std::unique_ptr<NorixTM_ProtocolManager> manager{new NorixTM_ProtocolManager};
};

NorixBytes scuBlock(unsigned board, unsigned phase, uint32_t t, uint8_t value)
{
    uint8_t bytes[14] = {0};
    bytes[6] = value;
    return block(2, phase, t, scuData(board, bytes));
}

TEST_F(NorixDevices, NewManagerAnswersEmptyAndNeutral)
{
    EXPECT_EQ(manager->toInfoMode(), 0);
    for (char_t phase : {0, 1}) {
        for (unsigned short d = 0; d < 5; ++d) {
            for (unsigned short b = 0; b < manager->getMaxBoardCount(phase, d); ++b) {
                EXPECT_EQ(manager->existBoard(phase, d, b), 0);
            }
        }
    }
    for (char_t phase : {0, 1, 7}) {
        EXPECT_EQ(manager->getMaxDeviceCount(phase), 5);
    }
    const char* names[5] = {"PCSU", "SCU", "CAU", "VAU", "FAU"};
    for (unsigned short d = 0; d < 5; ++d) {
        ASSERT_NE(manager->getDeviceName(1, d), nullptr);
        EXPECT_STREQ(manager->getDeviceName(1, d), names[d]);
    }
    // A device index of 5 or more: one record and the neutral value, never
    // 22 read as a count or a boolean.
    StderrCapture capture;
    EXPECT_EQ(manager->getDeviceName(0, 5), nullptr);
    EXPECT_EQ(manager->getMaxGroupCount(0, 7, 0), 0);
    EXPECT_EQ(manager->getMaxBoardCount(0, 7), 0);
    EXPECT_EQ(manager->existBoard(0, 5, 0), 0);
    EXPECT_EQ(manager->existGroup(0, 5, 0, 0), 0);
    EXPECT_EQ(manager->existChannel(0, 5, 0, 0), 0);
    EXPECT_EQ(manager->getChannelDepth(0, 5, 0, 0), 0u);
    EXPECT_EQ(manager->getChannelGroupOwner(0, 5, 0, 0), 0);
    const std::string text = capture.text();
    EXPECT_EQ(countRecords(text), 8);
    EXPECT_TRUE(hasRecord(text, "Parameter <device> is out of range"));
    StderrCapture nullRef;
    EXPECT_EQ(manager->setArcChRef(0, 9, 0, 0, nullptr), 24);
    EXPECT_TRUE(hasRecord(nullRef.text(), "Parameter <arcChRef> is NULL"));
}

TEST_F(NorixDevices, DispatchSkipsDsuAndRefusesUnknownTypes)
{
    NorixBytes dsu = block(5, 0, 1, NorixBytes(12, 0xEE));
    std::vector<unsigned char> bytes(dsu.begin(), dsu.end());
    DataBlock_t* db = reinterpret_cast<DataBlock_t*>(bytes.data());
    ASSERT_EQ(rotate_DataBlock_t(db), 0);
    EXPECT_EQ(manager->updateInfo(db), 0);
    EXPECT_TRUE(std::equal(bytes.begin() + 10, bytes.end(), dsu.begin() + 10));

    StderrCapture capture;
    EXPECT_EQ(feedBlock(manager.get(), block(6, 0, 1, NorixBytes(4, 0)), false), 13);
    EXPECT_TRUE(hasRecord(capture.text(), "Invalid Block Type 6"));

    // channelId 10: the check refuses the header, nothing is counted.
    StderrCapture check;
    EXPECT_EQ(feedBlock(manager.get(), block(0, 0, 1, cauData(0, 10, 0, 1, 0, NorixBytes(4, 0))), false), 22);
    EXPECT_TRUE(hasRecord(check.text(), "Invalid CAU channel id value 10"));
    EXPECT_EQ(manager->existBoard(0, 2, 0), 0);
}

// A block shorter than its device record, a DIAGN payload under 170 bytes, a
// first VAU segment under its 7-byte header or a board the device does not
// have: refused with 18 or 20 in both passes, with a record naming it.
TEST_F(NorixDevices, ShortBlocksAndBadBoardsAreRefused)
{
    uint8_t scu[14] = {0};
    uint8_t pcsu[51] = {0};
    struct Case {
        const char* name;
        NorixBytes block;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"PCSU under 51", block(3, 0, 1, NorixBytes(pcsu, pcsu + 50)), 18,
         "Short PCSU block: length 50, its record needs 51 bytes"},
        {"SCU under 14", block(2, 0, 1, NorixBytes(scu, scu + 13)), 18,
         "Short SCU block: length 13, its record needs 14 bytes"},
        {"CAU under 4", block(0, 0, 1, NorixBytes{0, 0, 0}), 18,
         "Short CAU block: length 3, its record needs 4 bytes"},
        {"FAU under 16", block(4, 0, 1, NorixBytes(15, 0)), 18,
         "Short FAU block: length 15, its record needs 16 bytes"},
        {"VAU empty", block(1, 0, 1, NorixBytes{1}), 18,
         "Short VAU block: length 1, its record needs 2 bytes"},
        {"VAU first segment under 7", block(1, 0, 1, vauData(1, 0, false, NorixBytes(6, 0))), 18,
         "Short VAU first segment: 6 bytes, its header needs 7"},
        {"DIAGN under 170", block(0, 0, 1, cauData(1, 9, 0, 1, 0, NorixBytes(169, 0))), 18,
         "Short CAU DIAGN block board=1: 169 payload bytes of 170"},
        {"SCU board 2", block(2, 0, 1, scuData(2, scu)), 20,
         "Invalid SCU boardId 2: the device has 2 boards"},
        {"FAU board 8", block(4, 0, 1, fauData(8, 0, 0)), 20,
         "Invalid FAU boardId 8: the device has 8 boards"},
    };
    for (const Case& c : cases) {
        for (bool data : {false, true}) {
            std::unique_ptr<NorixTM_ProtocolManager> fresh(new NorixTM_ProtocolManager);
            if (data) {
                fresh->toDataMode();
            }
            StderrCapture capture;
            EXPECT_EQ(feedBlock(fresh.get(), c.block, data), c.code) << c.name;
            EXPECT_TRUE(hasRecord(capture.text(), c.message)) << c.name << "\n" << capture.text();
            for (unsigned short d = 0; d < 5; ++d) {
                for (unsigned short b = 0; b < fresh->getMaxBoardCount(0, d); ++b) {
                    EXPECT_EQ(fresh->existBoard(0, d, b), 0) << c.name;
                }
            }
        }
    }
}

TEST_F(NorixDevices, FauCountsPacketAndBufferGroups)
{
    ASSERT_EQ(feedBlock(manager.get(), block(4, 0, 1, fauData(0, 0, 0)), false), 0);
    EXPECT_EQ(manager->getGroupMaxLength(0, 4, 0, 0), 1u);
    EXPECT_EQ(manager->getGroupMaxLength(0, 4, 0, 1), 1u);
    EXPECT_EQ(manager->getGroupMaxLength(0, 4, 0, 3), 4194304u);
    ASSERT_EQ(feedBlock(manager.get(), block(4, 0, 2, fauData(0, 0, 0)), false), 0);
    EXPECT_EQ(manager->getGroupMaxLength(0, 4, 0, 0), 2u);
    EXPECT_EQ(manager->getGroupMaxLength(0, 4, 0, 1), 2u);
    EXPECT_EQ(manager->getGroupMaxLength(0, 4, 0, 3), 4194304u);
    EXPECT_EQ(manager->getGroupMaxLength(0, 4, 0, 4), 0u);
    // 0x79: board 7, channel 2 (none), buffer 1: only the packet group.
    ASSERT_EQ(feedBlock(manager.get(), block(4, 1, 3, fauData(7, 2, 1)), false), 0);
    EXPECT_STREQ(manager->getBoardName(1, 4, 7), "FAU8");
    for (unsigned short g = 0; g < 11; ++g) {
        EXPECT_EQ(manager->getGroupMaxLength(1, 4, 7, g), g == 0 ? 1u : 0u) << g;
    }
    EXPECT_EQ(manager->existBoard(0, 4, 7), 0);
}

TEST_F(NorixDevices, ResourceNamesAndTableQueries)
{
    ASSERT_EQ(feedBlock(manager.get(), block(1, 0, 1, vauData(0, 1, false, NorixBytes(3, 0))), false), 0);
    EXPECT_STREQ(manager->getGroupName(0, 3, 0, 0), "VAU_GROUP_VAUBlockData");
    EXPECT_STREQ(manager->getChannelName(0, 3, 0, 9), "VAU_Frame");
    EXPECT_STREQ(manager->getGroupName(0, 2, 2, 0), "CAU3_MIC1_GROUP");
    // One name buffer per operation: a second call overwrites.
    const char* first = manager->getChannelName(0, 1, 1, 0);
    EXPECT_STREQ(first, "SCU1_LV_LiftOffCmd");
    EXPECT_EQ(manager->getChannelName(0, 1, 0, 40), first);
    EXPECT_STREQ(first, "SCU0_LiftOffState");
    EXPECT_STREQ(manager->getBoardName(0, 4, 0), "FAU1");
    EXPECT_EQ(manager->getGroupRate(0, 2, 0, 9), 10.0);
    EXPECT_EQ(manager->getChannelType(0, 0, 0, 21), fwkTYPE_UINT16);
    EXPECT_EQ(manager->getChannelGroupOwner(0, 2, 0, 10), 8);
    EXPECT_EQ(manager->getMaxChannelCount(0, 0, 5), 95);
    EXPECT_EQ(manager->existGroup(0, 3, 0, 0), 1);
    EXPECT_EQ(manager->existGroup(0, 3, 0, 1), 0);
    EXPECT_EQ(manager->existChannel(0, 3, 0, 2), 1);
    EXPECT_EQ(manager->existChannel(0, 3, 0, 9), 0);
    StderrCapture capture;
    EXPECT_EQ(manager->existChannel(0, 3, 0, 10), 0);
    EXPECT_EQ(countRecords(capture.text()), 0);
}

TEST_F(NorixDevices, CauTypeAndRateLookups)
{
    std::unique_ptr<NorixTM_CAUManager> cau(new NorixTM_CAUManager);
    CAUBlockData_t h;
    std::memset(&h, 0, sizeof h);
    h.masterSampleRate = 1;
    h.decimationFactor = 3;
    h.outputFormat = 2;
    fwkTYPE type = fwkTYPE_UNDEF;
    double rate = 0;
    EXPECT_EQ(cau->getCAUType(0, &h, &type), 0);
    EXPECT_EQ(type, fwkTYPE_INT16);
    EXPECT_EQ(cau->getCAURate(0, &h, &rate), 0);
    EXPECT_DOUBLE_EQ(rate, 100.0 / 3);
    // A DIAGN channel ignores the header.
    EXPECT_EQ(cau->getCAUType(25, &h, &type), 0);
    EXPECT_EQ(type, fwkTYPE_UINT8);
    EXPECT_EQ(cau->getCAURate(11, &h, &rate), 0);
    EXPECT_EQ(rate, 10.0);
    StderrCapture capture;
    EXPECT_EQ(cau->getCAUType(31, &h, &type), 22);
    EXPECT_EQ(cau->getCAURate(31, &h, &rate), 22);
    EXPECT_EQ(cau->getCAURate(0, &h, nullptr), 24);
    h.decimationFactor = 13;
    EXPECT_EQ(cau->getCAURate(0, &h, &rate), 22);
    h.decimationFactor = 0;
    EXPECT_EQ(cau->getCAURate(0, &h, &rate), 0);
    EXPECT_EQ(rate, 100.0);
    EXPECT_TRUE(hasRecord(capture.text(), "Invalid CAU u16_DecimationFactor value 0"));
}

// An SCU board's 5001st block first writes the 5000 buffered records (slots
// 0 to 4999 of the board's dimension), then starts the next batch; the other
// board is not written.
TEST_F(NorixDevices, ScuBatchWrittenByTheBlockAfterIt)
{
    std::vector<NorixBytes> blocks;
    for (unsigned i = 0; i < 5001; ++i) {
        blocks.push_back(scuBlock(0, 0, i, static_cast<uint8_t>(i)));
    }
    blocks.push_back(scuBlock(1, 0, 7, 42));
    ManagedImporter importer;
    fwkArchiveImpl archive;
    ASSERT_TRUE(structure(blocks, "scu", &importer, &archive));
    NorixTM_ProtocolManager* m = importer.protocolManager();
    ASSERT_EQ(m->toDataMode(), 0);
    fwkArchiveTimeDimImpl* dim = m->getArcDimRef(0, 1, 0, 0);
    ASSERT_NE(dim, nullptr);
    for (unsigned i = 0; i < 5000; ++i) {
        ASSERT_EQ(feedBlock(m, blocks[i], true), 0);
    }
    EXPECT_EQ(dim->getLength(), 0u);
    EXPECT_EQ(m->getGroupDataLength(0, 1, 0, 0), 5000u);
    ASSERT_EQ(feedBlock(m, blocks[5000], true), 0);
    EXPECT_EQ(dim->getLength(), 5000u);
    EXPECT_EQ(m->getGroupDataLength(0, 1, 0, 0), 1u);
    ASSERT_EQ(feedBlock(m, blocks[5001], true), 0);
    EXPECT_EQ(m->getGroupDataLength(0, 1, 1, 0), 1u);
    fwkVariant values;
    ASSERT_EQ(m->getArcChRef(0, 1, 0, 26)->read(0, 5000, &values), 0);
    EXPECT_EQ(values.getAs<int>(4999, 0), 4999 % 256);
    EXPECT_EQ(dim->getTimestamp(4999), 49990u);
    ASSERT_EQ(m->finalizeDataMode(), 0);
    EXPECT_EQ(dim->getLength(), 5001u);
    EXPECT_EQ(m->getArcDimRef(0, 1, 1, 0)->getLength(), 1u);
    archive.close();
}

// A written batch stores its slot count with it: a copy of the file taken
// while the import still holds it open, as a killed import leaves it, has the
// batches' slots and time stamps.
TEST_F(NorixDevices, WrittenBatchesStoreTheirSlotCount)
{
    std::vector<NorixBytes> blocks;
    for (unsigned i = 0; i < 3; ++i) {
        blocks.push_back(scuBlock(0, 0, 10 + i, static_cast<uint8_t>(i)));
    }
    ManagedImporter importer;
    fwkArchiveImpl archive;
    ASSERT_TRUE(structure(blocks, "slots", &importer, &archive));
    NorixTM_ProtocolManager* m = importer.protocolManager();
    ASSERT_EQ(m->toDataMode(), 0);
    for (const NorixBytes& b : blocks) {
        ASSERT_EQ(feedBlock(m, b, true), 0);
    }
    ASSERT_EQ(m->finalizeDataMode(), 0);
    const std::string copy = file("slots-copy.hdf5");
    std::filesystem::copy_file(file("slots.hdf5"), copy);
    {
        ArchiveView view(copy);
        fwkArchiveTimeDimImpl* dim = view.dimension("PRE-LIFTOFF/SCU0/SCU0_GROUP_0");
        ASSERT_NE(dim, nullptr);
        ASSERT_EQ(dim->getLength(), 3u);
        EXPECT_EQ(dim->getTimestamp(2), 120u);
    }
    archive.close();
}

} // namespace

namespace {

// A VAU flush in which the first group's write fails and the second's
// succeeds: the failure is the update's result (and the block is not
// decoded), the second group is still written.
TEST_F(NorixDevices, VauFlushKeepsTheFirstFailedWrite)
{
    NorixBytes segment = vauSegmentHeader(0, 0, 0, 0, 0, 1);
    segment.insert(segment.end(), {1, 2, 3, 4});
    std::vector<NorixBytes> blocks;
    for (unsigned i = 0; i < 5001; ++i) {
        blocks.push_back(block(1, 0, i, vauData(static_cast<uint8_t>(i), 0, false, segment)));
    }
    ManagedImporter importer;
    fwkArchiveImpl archive;
    ASSERT_TRUE(structure(blocks, "vau", &importer, &archive));
    NorixTM_ProtocolManager* m = importer.protocolManager();
    // No room left in the first group's dimension.
    fwkArchiveTimeDimImpl* blockDim = m->getArcDimRef(0, 3, 0, 0);
    fwkArchiveTimeDimImpl* segmentDim = m->getArcDimRef(0, 3, 0, 1);
    ASSERT_NE(blockDim, nullptr);
    ASSERT_NE(segmentDim, nullptr);
    ASSERT_GE(blockDim->addSlots(0u, blockDim->getMaxLength(), 1), 0);
    ASSERT_EQ(m->toDataMode(), 0);
    for (unsigned i = 0; i < 5000; ++i) {
        ASSERT_EQ(feedBlock(m, blocks[i], true), 0);
    }
    StderrCapture capture;
    EXPECT_EQ(feedBlock(m, blocks[5000], true), 16);
    EXPECT_TRUE(hasRecord(capture.text(), "Unable to add slots brdId=0 grpId=0"));
    EXPECT_EQ(segmentDim->getLength(), 5000u);
    EXPECT_EQ(m->getGroupDataLength(0, 3, 0, 1), 0u); // the block was not decoded
    archive.close();
}

// A later segment while no frame is in progress, before any frame or after
// a stored one, is dropped with the overflow record: its bytes against none
// announced.
TEST_F(NorixDevices, LaterSegmentWithoutAFrameIsAnOverflow)
{
    NorixBytes first = vauSegmentHeader(0, 0, 0, 0, 0, 1);
    first.insert(first.end(), {1, 2, 3, 4});
    const NorixBytes stray = block(1, 0, 9, vauData(9, 2, false, NorixBytes(6, 0x77)));
    struct Case {
        const char* name;
        std::vector<NorixBytes> before;
    };
    const Case cases[] = {
        {"no frame yet", {}},
        {"after a stored frame",
         {block(1, 0, 1, vauData(1, 0, false, first)), block(1, 0, 2, vauData(2, 1, true, NorixBytes()))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NorixTM_ProtocolManager> m(new NorixTM_ProtocolManager);
        std::vector<NorixBytes> blocks = c.before;
        blocks.push_back(stray);
        for (const NorixBytes& b : blocks) {
            ASSERT_EQ(feedBlock(m.get(), b, false), 0);
        }
        ASSERT_EQ(m->toDataMode(), 0);
        for (const NorixBytes& b : c.before) {
            ASSERT_EQ(feedBlock(m.get(), b, true), 0);
        }
        StderrCapture capture;
        EXPECT_EQ(feedBlock(m.get(), stray, true), 0);
        const std::string text = capture.text();
        EXPECT_EQ(records(text), std::vector<std::string>{"VAU frame segment overflow: 6 > 0 (MAX LENGTH)"})
            << text;
    }
}

} // namespace

namespace {

// An SCU manager that records the phases its finalisation writes.
class PhaseRecordingScu : public NorixTM_SCUManager {
public:
    _fwkCODE writePhase(char_t ph) override
    {
        written.push_back(ph);
        return NorixTM_SCUManager::writePhase(ph);
    }
    std::vector<int> written;
};

// The import pass ends by writing phase 0, then phase 1, whatever order the
// blocks came in; a failed phase 0 is the result and phase 1 is still
// written. Without an archive, a phase holding records fails with 16.
TEST(NorixFinalize, PhaseZeroIsWrittenFirst)
{
    struct Case {
        std::vector<unsigned> phases; // of the blocks, in capture order
        int code;
        std::vector<const char*> records;
    };
    const Case cases[] = {
        {{1, 0, 1}, 16, {"Unable to add slots brdId=0 grpId=0", "Unable to write data"}},
        {{1}, 16, {"Unable to add slots brdId=0 grpId=0", "Unable to write data"}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        PhaseRecordingScu scu;
        SCUBlockData_t record = {};
        for (bool data : {false, true}) {
            ASSERT_EQ(data ? scu.toDataMode() : scu.toInfoMode(), 0);
            for (unsigned phase : c.phases) {
                DataBlock_t db = {};
                db.sync = NORIX_BLOCK_SYNC;
                db.blockType = 2;
                db.length = sizeof record;
                db.phase = phase;
                ASSERT_EQ(data ? scu.updateData(&db, &record, nullptr, 0) : scu.updateInfo(&db, &record), 0);
            }
        }
        StderrCapture capture;
        EXPECT_EQ(scu.finalizeDataMode(), c.code) << c.phases.size();
        EXPECT_EQ(scu.written, (std::vector<int>{0, 1}));
        const std::string text = capture.text();
        for (const char* record : c.records) {
            EXPECT_TRUE(hasRecord(text, record)) << record;
        }
    }
}

} // namespace

namespace {

// A PCSU or SCU manager whose phase 0 sample buffers the test reads, and
// can shape for another type so that their appends are refused.
template <typename Manager> class FieldProbe : public Manager {
public:
    unsigned long samples(unsigned short board, unsigned short ch)
    {
        return this->data[0][board][ch].length();
    }
    void refuseAppends(unsigned short board, unsigned short ch)
    {
        this->data[0][board][ch].redef(fwkTYPE_UINT32, 1, 1);
        this->data[0][board][ch].clean();
    }
};

// The import pass appends one sample per field of each block as it comes.
// A refused entry is the update's code, logged with its channel at the
// entry of the list file; the entries after it are skipped, so the channels
// before it hold one sample more.
template <typename Manager, typename Record>
void expectFieldAppends(unsigned blockType, unsigned short board, unsigned short channels, const char* device,
                        const char* listFile)
{
    const int refused[] = {-1, 0, 7, channels - 1};
    for (int bad : refused) {
        FieldProbe<Manager> manager;
        Record record = {};
        reinterpret_cast<unsigned char*>(&record)[1] = static_cast<unsigned char>(board);
        DataBlock_t db = {};
        db.sync = NORIX_BLOCK_SYNC;
        db.blockType = blockType;
        db.length = sizeof record;
        ASSERT_EQ(manager.toInfoMode(), 0);
        ASSERT_EQ(manager.updateInfo(&db, &record), 0);
        ASSERT_EQ(manager.toDataMode(), 0);
        if (bad >= 0) {
            manager.refuseAppends(board, static_cast<unsigned short>(bad));
        }
        StderrCapture capture;
        EXPECT_EQ(manager.updateData(&db, &record, nullptr, 0), bad >= 0 ? fwkE_MISMATCH : fwkOK)
            << device << bad;
        const std::string text = capture.text();
        EXPECT_EQ(manager.getGroupDataLength(0, board, 0), 1u);
        for (unsigned short ch = 0; ch < channels; ++ch) {
            EXPECT_EQ(manager.samples(board, ch), bad < 0 || ch < bad ? 1u : 0u)
                << device << bad << " " << ch;
        }
        if (bad >= 0) {
            const std::string message =
                std::string("Unable to add sample of ") + device + " resource channel=" + std::to_string(bad);
            EXPECT_TRUE(hasRecord(text, message)) << text;
            EXPECT_NE(text.find(std::string(listFile) + ", line "), std::string::npos) << text;
        } else {
            EXPECT_EQ(countRecords(text), 0) << text;
        }
    }
}

TEST(NorixFieldDevices, EveryFieldAppendedAtTheUpdate)
{
    expectFieldAppends<NorixTM_SCUManager, SCUBlockData_t>(2, 1, 41, "SCU", "NorixTM_SCUPacket.def");
    expectFieldAppends<NorixTM_PCSUManager, PCSUBlockData_t>(3, 0, 95, "PCSU", "NorixTM_PCSUPacket.def");
}

} // namespace

namespace {

// Every manager of a device class returns its names in the same two buffers,
// one per operation; another device class has its own.
TEST(NorixNames, OneBufferPerOperationAndDeviceClass)
{
    NorixTM_SCUManager a;
    NorixTM_SCUManager b;
    NorixTM_PCSUManager other;
    const char* channel = a.getChannelName(0, 1, 0);
    const char* group = a.getGroupName(0, 1, 0);
    EXPECT_EQ(b.getChannelName(0, 0, 40), channel);
    EXPECT_EQ(b.getGroupName(0, 0, 0), group);
    EXPECT_STREQ(channel, "SCU0_LiftOffState");
    EXPECT_STREQ(group, "SCU0_GROUP_0");
    EXPECT_STREQ(other.getChannelName(0, 0, 0), "PCSU_PCSUFrameCounter");
    EXPECT_STREQ(other.getGroupName(0, 0, 0), "PCSU_GROUP_0");
    EXPECT_STREQ(channel, "SCU0_LiftOffState");
    EXPECT_STREQ(group, "SCU0_GROUP_0");
}

} // namespace
