/*
 * Turns one capture into an archive by walking the same file twice, with a structure step in
 * between. The first walk hands the data blocks to the protocol manager to be counted; the
 * structure step creates groups, time dimensions and channels from those counts and registers the
 * channels with the manager; the second walk hands over the same blocks to be decoded. The order
 * is fixed because the manager carries the result of one step to the next. Both walks get their
 * packets from a virtual search and their fresh start from a virtual hook, so a subclass can
 * supply packets from another framing.
 */
#include "qZD_ArchiveImporterImpl_norix_RS485.h"

#include "NorixTM_ProtocolManager.h"
#include "ccsdsTM_types.h"
#include "fwkArchiveImpl.h"
#include "fwkFileUtils.h"
#include "fwkImportSupport.h"
#include "fwkStringList.h"
#include "norixBits.h"

#include <cstring>

namespace {

constexpr unsigned long PACKET_HEADER = 6;
// Block lengths do not include this header, so the step from one block to the next is header plus
// length.
constexpr unsigned long BLOCK_HEADER = sizeof(DataBlock_t);
// Candidate offsets of one window: the eight tested bytes lie inside it.
constexpr unsigned long CANDIDATES = NORIX_PACKET_BYTES - 7;

// Indexed by the phase number, 0 or 1, which is also what the manager's methods take as their
// phase argument.
const char* const kPhaseGroups[2] = {"PRE-LIFTOFF", "LIFTOFF"};

// The packet the search returns, one for all instances: a process runs one
// RS485 import at a time.
unsigned char packetBuffer[NORIX_PACKET_BYTES];

// The packet pattern at `p`: 83 A5, any two bytes, 15 85, then 0x55A in
// the first 12 bits of the first data block.
bool packetStart(const unsigned char* p)
{
    // Bytes 4 and 5 are the packet's length field: 0x1585 is 5509, the largest length walkPacket()
    // accepts, so the search matches full-size packets. The mask on byte 7 leaves its low four
    // bits free, since the 12-bit pattern ends in the middle of that byte.
    return p[0] == 0x83 && p[1] == 0xA5 && p[4] == 0x15 && p[5] == 0x85 && p[6] == 0x55 &&
           (p[7] & 0xF0) == 0xA0;
}

// Whatever follows a packet start is the packet.
bool anyPacket(const unsigned char*)
{
    // The window search asks for a second test over the whole window; here the start pattern has
    // already decided.
    return true;
}

} // namespace

qZD_ArchiveImporterImpl_norix_RS485::qZD_ArchiveImporterImpl_norix_RS485()
    : manager(new NorixTM_ProtocolManager)
{
}

qZD_ArchiveImporterImpl_norix_RS485::~qZD_ArchiveImporterImpl_norix_RS485()
{
    // The instance owns the manager, whose counts and channel references must last from the
    // analysis to the end of the import.
    delete manager;
}

const char* qZD_ArchiveImporterImpl_norix_RS485::importName() const
{
    return "Norix Telemetry (via RS485 Interface)";
}

const char* qZD_ArchiveImporterImpl_norix_RS485::importDescription() const
{
    return importName();
}

const char* qZD_ArchiveImporterImpl_norix_RS485::importFileExt() const
{
    return "bin";
}

// Runs the steps in order and returns the first error. The source is analysed before the target is
// begun, so a capture that cannot be walked fails before an archive is started.
_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::importFiles(const fwkStringList* srcFilePaths,
                                                          const char* archiveFileName)
{
    _fwkCODE code =
        fwkImport_checkRun(srcFilePaths, archiveFileName,
                           "Parameter <srcFilePaths> list do not contains files", !importMultipleFiles());
    if (code != fwkOK) {
        return code;
    }
    const char* source = srcFilePaths->at(0)->get(0);
    code = analyseFile(source);
    if (code != fwkOK) {
        FWK_LOG("Unable to create group structure from file %s", source);
        return code;
    }
    // The archive is written under a temporary name and moved onto its name
    // only when the import succeeded.
    fwkImportTarget target;
    code = target.begin(srcFilePaths, archiveFileName, 1);
    if (code != fwkOK) {
        return code;
    }
    fwkArchiveImpl archive;
    fwkArchiveGroupImpl* group = nullptr;
    code = fwkImport_createArchive(&archive, target.tempName(), &group);
    if (code == fwkOK) {
        code = createStructure(source, group);
        if (code != fwkOK) {
            FWK_LOG("Unable to create group structure from file %s", source);
        }
    }
    if (code == fwkOK) {
        code = importData(source, group);
        if (code != fwkOK) {
            FWK_LOG("Unable to load data from %s", source);
        }
    }
    // Closed after a failed step as well, and before finish() settles the temporary file. The
    // error of an earlier step wins over the result of closing.
    const _fwkCODE closed = fwkImport_closeArchive(&archive);
    return target.finish(code != fwkOK ? code : closed);
}

// Argument check shared by the steps; `group` matters just to those that are given one. A missing
// file gives fwkE_STATE and a wrong extension fwkE_INVALID, so a caller can tell the two apart.
_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::checkSource(const char* srcFileName, bool needGroup,
                                                          const fwkArchiveGroupImpl* group) const
{
    if (srcFileName == nullptr) {
        FWK_LOG("Param <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (needGroup && group == nullptr) {
        FWK_LOG("Param <group> is null");
        return fwkE_NULL_PARAM;
    }
    if (!File_exists(srcFileName)) {
        FWK_LOG("File does not exist");
        return fwkE_STATE;
    }
    if (!fwkImport_hasExtension(srcFileName, importFileExt(), true)) {
        FWK_LOG("bad file extension");
        return fwkE_INVALID;
    }
    return fwkOK;
}

// The result stays in the manager, where createStructure() reads it, so this has to run first.
_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::analyseFile(const char* srcFileName)
{
    return walk(srcFileName, false);
}

_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::importData(const char* srcFileName, fwkArchiveGroupImpl* group)
{
    const _fwkCODE checked = checkSource(srcFileName, true, group);
    if (checked != fwkOK) {
        return checked;
    }
    const _fwkCODE code = walk(srcFileName, true);
    // Called even when the walk failed; the walk's error is then the one returned.
    const _fwkCODE finalized = manager->finalizeDataMode();
    if (finalized != fwkOK) {
        FWK_LOG("Unable to finalizeDataMode()");
    }
    return code != fwkOK ? code : finalized;
}

// One pass over the file. `data` chooses between decoding and counting, and the manager's mode is
// set before the first packet because walkPacket() merely calls the matching update method.
// Opening the file anew gives the second pass unconverted bytes, as the conversions change the
// buffer and not the file.
_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::walk(const char* srcFileName, bool data)
{
    _fwkCODE code = checkSource(srcFileName, false, nullptr);
    if (code != fwkOK) {
        return code;
    }
    code = data ? manager->toDataMode() : manager->toInfoMode();
    if (code != fwkOK) {
        FWK_LOG("Unable to reset protocol info");
        return code;
    }
    std::FILE* fp = std::fopen(srcFileName, "rb");
    if (fp == nullptr) {
        FWK_LOG("Unable to open file [%s]", srcFileName);
        return fwkE_INNER;
    }
    // Must come before the first search: a subclass that keeps state between packets clears it
    // here, otherwise the second pass would begin with leftovers of the first.
    beginPass();
    // A null packet does not end the loop by itself: the end flag does, or the read error below. A
    // null with neither flag set leads to another search.
    while (code == fwkOK && !std::feof(fp)) {
        const unsigned char* packet = seekSourcePacket(fp);
        if (packet != nullptr) {
            // The packet lies in the search's buffer, which the walk
            // converts in place.
            code = walkPacket(const_cast<unsigned char*>(packet), data);
        } else if (std::ferror(fp)) {
            // A read error is not the end of the capture: the pass fails.
            FWK_LOG("Unable to read file [%s]", srcFileName);
            code = fwkE_INNER;
        }
    }
    std::fclose(fp);
    return code;
}

// Converts the packet header and then the block headers inside the buffer, so a packet can be
// walked once: a second call would rearrange fields already in host order. Blocks ahead of a
// faulty one have already reached the manager when the error is returned.
_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::walkPacket(unsigned char* packet, bool data)
{
    TLM_SOURCE_PCK_PRI_HDR* header = reinterpret_cast<TLM_SOURCE_PCK_PRI_HDR*>(packet);
    if (rotate_TLM_SOURCE_PCK_PRI_HDR(header) != fwkOK) {
        FWK_LOG("Unable to perform rotate_TLM_SOURCE_PCK_PRI_HDR()");
        return fwkE_INNER;
    }
    const unsigned int length = header->length;
    // Keeps the data field inside the buffer: 5509 means 5510 bytes, which fill the 5516 together
    // with the 6-byte header. The RS485 search has matched this value already, but the packets of
    // a subclass need not have passed that test.
    if (length > NORIX_PACKET_DATA_LENGTH) {
        FWK_LOG("Packet data length %u exceeds %u", length, NORIX_PACKET_DATA_LENGTH);
        return fwkE_BAD_SIZE;
    }
    // Every block must lie inside the data field: length + 1 bytes.
    const unsigned long field = static_cast<unsigned long>(length) + 1;
    // The condition leaves room for a whole block header. It also keeps `field - offset -
    // BLOCK_HEADER` at 2 or more, so the unsigned subtraction below cannot wrap.
    for (unsigned long offset = 0; offset + BLOCK_HEADER < length;) {
        DataBlock_t* block = reinterpret_cast<DataBlock_t*>(packet + PACKET_HEADER + offset);
        if (rotate_DataBlock_t(block) != fwkOK) {
            FWK_LOG("Unable to perform rotate_DataBlock_t()");
            return fwkE_INNER;
        }
        // A block without the sync value ends the packet normally, and the rest of the field is
        // not looked at. The test follows the conversion because it compares the field in host
        // order.
        if (block->sync != NORIX_BLOCK_SYNC) {
            return fwkOK;
        }
        // The length comes from the capture, so it is held against the bytes left before the block
        // is used. The first block of a full packet may claim up to 5510 - BLOCK_HEADER bytes.
        if (block->length > field - offset - BLOCK_HEADER) {
            FWK_LOG("Data block length %u runs past its packet (%lu bytes left)",
                    static_cast<unsigned int>(block->length), field - offset - BLOCK_HEADER);
            return fwkE_BAD_SIZE;
        }
        _fwkCODE code = check_DataBlock_t(block);
        if (code != fwkOK) {
            FWK_LOG("Invalid Data Block Header");
            return code;
        }
        code = data ? manager->updateData(block) : manager->updateInfo(block);
        if (code != fwkOK) {
            FWK_LOG("Unable to update data");
            return code;
        }
        // Counting the header as well moves the walk on even for a block of length 0, so the loop
        // must end.
        offset += block->length + BLOCK_HEADER;
    }
    return fwkOK;
}

const unsigned char* qZD_ArchiveImporterImpl_norix_RS485::seekSourcePacket(std::FILE* fp)
{
    // The window is as large as a packet, so a match at its front means that all 5516 bytes are in
    // the buffer.
    return norixSeekWindow(fp, packetBuffer, NORIX_PACKET_BYTES, CANDIDATES, 0x83, packetStart, anyPacket);
}

_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::createBoard(char_t phase, unsigned short device,
                                                          unsigned short board, fwkArchiveGroupImpl* parent)
{
    const char* boardName = manager->getBoardName(phase, device, board);
    fwkArchiveGroupImpl* boardGroup = boardName != nullptr ? parent->createGroup(boardName) : nullptr;
    if (boardGroup == nullptr) {
        FWK_LOG("Unable to create group %s", boardName != nullptr ? boardName : "");
        return fwkE_INNER;
    }
    // The board's time dimensions first, then each channel under the
    // dimension of its owner group, registered as soon as it exists.
    const unsigned short groups = manager->getMaxGroupCount(phase, device, board);
    // The manager's counts are bounds for the index, not numbers of items present: gaps are
    // skipped, here and in the channel loop.
    for (unsigned short g = 0; g < groups; ++g) {
        if (!manager->existGroup(phase, device, board, g)) {
            continue;
        }
        const unsigned long long slots = manager->getGroupMaxLength(phase, device, board, g);
        const double rate = manager->getGroupRate(phase, device, board, g);
        const char* dimName = manager->getGroupName(phase, device, board, g);
        // The dimension is given twice the group's largest length: 100 slots become 200.
        fwkArchiveTimeDimImpl* dim =
            dimName != nullptr
                ? boardGroup->createTimeDim(dimName, rate, static_cast<unsigned long>(2 * slots))
                : nullptr;
        if (dim == nullptr) {
            FWK_LOG("Unable to create dimension %s", dimName != nullptr ? dimName : "");
            return fwkE_INNER;
        }
    }
    const unsigned short channels = manager->getMaxChannelCount(phase, device, board);
    for (unsigned short c = 0; c < channels; ++c) {
        if (!manager->existChannel(phase, device, board, c)) {
            continue;
        }
        const unsigned short owner = manager->getChannelGroupOwner(phase, device, board, c);
        // The dimension is looked up by the name of the owner group, which is why the loop above
        // has to be complete before the first channel is created.
        const char* dimName = manager->getGroupName(phase, device, board, owner);
        const fwkTYPE type = manager->getChannelType(phase, device, board, c);
        const unsigned long depth =
            static_cast<unsigned long>(manager->getChannelDepth(phase, device, board, c));
        const char* name = manager->getChannelName(phase, device, board, c);
        fwkArchiveTimeDimImpl* dim = dimName != nullptr ? boardGroup->getTimeDim(dimName) : nullptr;
        if (dim == nullptr) {
            FWK_LOG("Unable to create dimension %s", dimName != nullptr ? dimName : "");
            return fwkE_INNER;
        }
        fwkArchiveChannelImpl* channel =
            name != nullptr ? dim->createChannel(name, "", type, depth) : nullptr;
        if (channel == nullptr) {
            FWK_LOG("Unable to create channel %s", name != nullptr ? name : "");
            return fwkE_INNER;
        }
        // importData() passes the manager blocks but no archive objects, so the manager has to get
        // its link to the channel here.
        const _fwkCODE code = manager->setArcChRef(phase, device, board, c, channel);
        if (code != fwkOK) {
            FWK_LOG("Unable to set archive reference for channel %s", name);
            return code;
        }
    }
    return fwkOK;
}

_fwkCODE qZD_ArchiveImporterImpl_norix_RS485::createStructure(const char* srcFileName,
                                                              fwkArchiveGroupImpl* group)
{
    // The source is checked but not read: the structure comes entirely from the manager.
    _fwkCODE code = checkSource(srcFileName, true, group);
    if (code != fwkOK) {
        return code;
    }
    // The whole structure in one define session: the file is flushed at its
    // end, not after each group or time dimension.
    fwkArchiveDefineSession session(group);
    for (char_t phase = 0; phase < 2; ++phase) {
        fwkArchiveGroupImpl* phaseGroup = group->createGroup(kPhaseGroups[phase]);
        if (phaseGroup == nullptr) {
            FWK_LOG("Unable to create group %s", kPhaseGroups[phase]);
            // The error stays in `code`, so the next phase gets no boards either, although its
            // group is still attempted.
            code = fwkE_INNER;
            continue;
        }
        const unsigned short devices = manager->getMaxDeviceCount(phase);
        for (unsigned short d = 0; d < devices && code == fwkOK; ++d) {
            const unsigned short boards = manager->getMaxBoardCount(phase, d);
            for (unsigned short b = 0; b < boards && code == fwkOK; ++b) {
                if (manager->existBoard(phase, d, b)) {
                    code = createBoard(phase, d, b, phaseGroup);
                }
            }
        }
    }
    // The session is ended after a failure too, and the earlier error is the one returned.
    const _fwkCODE ended = session.end();
    return code != fwkOK ? code : ended;
}
