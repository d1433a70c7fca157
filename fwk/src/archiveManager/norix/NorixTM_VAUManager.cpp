/*
 * Rebuilds camera frames from VAU blocks and stores them beside the block and segment headers.
 * updateInfo counts the rows of both groups and raises the depth of the frame channel to the
 * longest acceptable frame; updateData flushes full groups, appends the block header and hands the
 * payload to firstSegment or laterSegment. These two share one Frame per phase, whose nextSegment
 * is 0 while no frame is in progress. A last segment leads to storeFrame, which turns the bytes,
 * appends them and clears the buffer for the next frame.
 */
#include "NorixTM_VAUManager.h"

const DeviceInfo_t VAU_deviceInfo = {3, "VAU", ""};
const BoardInfo_t VAU_boardInfo[1] = {{0, 3, "VAU", ""}};
const GroupInfo_t VAU_groupInfo[2] = {{0, "GROUP_VAUBlockData", 0.0, ""},
                                      {1, "GROUP_VAUSegmentData", 0.0, ""}};
ChInfo_t VAU_chInfo[10] = {
    {0, 0, "VAUBlockCounter", fwkTYPE_UINT8, 1, "", ""},
    {1, 0, "SegmentNum", fwkTYPE_UINT8, 1, "", ""},
    {2, 0, "LastSegment", fwkTYPE_UINT8, 1, "", ""},
    {3, 1, "CameraBlockCounter", fwkTYPE_UINT8, 1, "", ""},
    {4, 1, "CameraId", fwkTYPE_UINT8, 1, "", ""},
    {5, 1, "FrameSkip", fwkTYPE_UINT8, 1, "", ""},
    {6, 1, "Resolution", fwkTYPE_UINT8, 1, "", ""},
    {7, 1, "CompressionLevel", fwkTYPE_UINT16, 1, "", ""},
    {8, 1, "FrameLength", fwkTYPE_UINT16, 1, "", ""},
    {9, 1, "Frame", fwkTYPE_UINT8, 1, "", ""},
};

namespace {

// Index of the "Frame" row in VAU_chInfo; updateInfo changes that row's depth and storeFrame
// appends to it.
constexpr unsigned short FRAME_CHANNEL = 9;
constexpr unsigned long SEGMENT_HEADER = sizeof(VAUSegmentData_t);

// Refuses a first segment too short for its header: 18.
_fwkCODE checkFirstSegment(unsigned long size)
{
    // This test must precede the subtraction below: size is unsigned, so 6 - 7 would wrap to a
    // huge number.
    if (size < SEGMENT_HEADER) {
        FWK_LOG("Short VAU first segment: %lu bytes, its header needs %lu", size, SEGMENT_HEADER);
        return fwkE_FORMAT;
    }
    // The limit is the buffer, not the longest frame, because firstSegment copies the bytes before
    // it compares them with FrameLength. The largest size let through is 7 + 8388608 = 8388615.
    if (size - SEGMENT_HEADER > VAU_FRAME_BUFFER_BYTES) {
        FWK_LOG("VAU segment of %lu bytes exceeds the frame buffer", size);
        return fwkE_BAD_SIZE;
    }
    return fwkOK;
}

_fwkCODE convertSegmentHeader(VAUSegmentData_t* seg)
{
    // Works in place, so it may run once per copy of the bytes: on a little-endian host a second
    // run would swap CompressionLevel and FrameLength back to wire order.
    _fwkCODE code = rotate_VAUSegmentData_t(seg);
    if (code != fwkOK) {
        FWK_LOG("Unable to perform rotate_VAUSegmentData_t()");
        return code;
    }
    code = check_VAUSegmentData_t(seg);
    if (code != fwkOK) {
        FWK_LOG("Invalid VAU Segment Data Header");
    }
    return code;
}

} // namespace

NorixTM_VAUManager::NorixTM_VAUManager() : NorixTM_DeviceManager(5000)
{
    setTables(&VAU_deviceInfo, VAU_boardInfo, VAU_groupInfo, VAU_chInfo);
    // The whole reset is needed here because the partial one reads fill and length, which have not
    // been set yet.
    for (Frame& frame : frames) {
        resetFrame(frame, true);
    }
}

void NorixTM_VAUManager::resetFrame(Frame& frame, bool whole)
{
    // Past the collected bytes and the words storeFrame turned, the bytes
    // are still zero from the last reset.
    unsigned long long used = VAU_MAX_FRAME_BYTES;
    // The larger of the two extents is cleared, since storeFrame turns whole words up to length
    // even when fewer bytes came. With fill 5 and length 2 it moves byte 4 to byte 7, so 8 bytes
    // are cleared, not 5. The cap of 15360 covers all that storeFrame can touch, as firstSegment
    // accepts no longer frame.
    if (!whole && frame.fill < used && 4ull * frame.length < used) {
        used = frame.fill > 4ull * frame.length ? frame.fill : 4ull * frame.length;
    }
    std::memset(frame.bytes, 0, static_cast<size_t>(used));
    frame.length = 0;
    frame.fill = 0;
    frame.nextSegment = 0;
}

_fwkCODE NorixTM_VAUManager::toInfoMode()
{
    // A frame left open by an earlier pass must not be continued: with nextSegment at 0, later
    // segments are ignored until a first segment arrives.
    for (Frame& frame : frames) {
        resetFrame(frame, true);
    }
    return NorixTM_DeviceManager::toInfoMode();
}

_fwkCODE NorixTM_VAUManager::updateInfo(const DataBlock_t* db, const VAUBlockData_t* devHdr)
{
    _fwkCODE code = enterInfo(db, devHdr);
    if (code != fwkOK) {
        return code;
    }
    // Later segments carry no camera header, so they add a row to group 0 alone.
    if (devHdr->SegmentNum != 0) {
        ++groupMaxLength[phase][0][0];
        return fwkOK;
    }
    // A block length below the 2-byte record header becomes 0 instead of wrapping, and is then
    // refused as too short. The smallest length accepted is 9: 2 for the record and 7 for the
    // segment header.
    code = checkFirstSegment(db->length >= sizeof *devHdr ? db->length - sizeof *devHdr : 0);
    if (code != fwkOK) {
        return code;
    }
    ++groupMaxLength[phase][0][0];
    ++groupMaxLength[phase][0][1];
    // The header lies in the caller's block bytes right after `devHdr`.
    VAUSegmentData_t* seg =
        const_cast<VAUSegmentData_t*>(reinterpret_cast<const VAUSegmentData_t*>(devHdr + 1));
    // This rewrites the caller's block despite the const parameter; afterwards those 7 bytes are
    // in host order and must not be converted again.
    code = convertSegmentHeader(seg);
    if (code != fwkOK) {
        return code;
    }
    // FrameLength counts 32-bit words, so 100 means 400 bytes. The depth only grows, and frames
    // above 15360 bytes are left out because firstSegment does not collect them.
    const unsigned long long bytes = 4ull * seg->FrameLength;
    ChInfo_t& frame = chInfo[0][FRAME_CHANNEL];
    if (bytes <= VAU_MAX_FRAME_BYTES && bytes > frame.depth) {
        frame.depth = bytes;
    }
    return fwkOK;
}

_fwkCODE NorixTM_VAUManager::appendHeader(const VAUBlockData_t* devHdr)
{
    _fwkCODE code = appendTime(0, 0, blockTime);
    if (code != fwkOK) {
        FWK_LOG("Unable to append timestamp to GROUP_VAUBlockData");
        return code;
    }
    // The position in this array is the channel number, so its order must follow rows 0 to 2 of
    // VAU_chInfo.
    const unsigned char values[3] = {devHdr->VAUBlockCounter, devHdr->SegmentNum, devHdr->LastSegment};
    for (unsigned short ch = 0; ch < 3; ++ch) {
        code = appendSample(0, ch, fwkTYPE_UINT8, values[ch]);
        if (code != fwkOK) {
            FWK_LOG("Unable to add sample of VAU resource channel=VAU_%s", VAU_chInfo[ch].name);
            return code;
        }
    }
    return fwkOK;
}

_fwkCODE NorixTM_VAUManager::appendSegmentHeader(const VAUSegmentData_t* seg)
{
    _fwkCODE code = appendTime(0, 1, blockTime);
    if (code != fwkOK) {
        FWK_LOG("Unable to append timestamp to GROUP_VAUSegmentData");
        return code;
    }
    // Channels 3 to 6 take their value from index ch - 3, and 7 and 8 are the 16-bit fields.
    // Channel 9 belongs to the same group but is left to storeFrame, since its bytes may need
    // further segments.
    const unsigned char bytes[4] = {seg->CameraBlockCounter, seg->CameraId, seg->FrameSkip, seg->Resolution};
    for (unsigned short ch = 3; ch < 9 && code == fwkOK; ++ch) {
        if (ch < 7) {
            code = appendSample(0, ch, fwkTYPE_UINT8, bytes[ch - 3]);
        } else {
            code = appendSample(0, ch, fwkTYPE_UINT16, ch == 7 ? seg->CompressionLevel : seg->FrameLength);
        }
        if (code != fwkOK) {
            FWK_LOG("Unable to add sample of VAU resource channel=VAU_%s", VAU_chInfo[ch].name);
        }
    }
    return code;
}

_fwkCODE NorixTM_VAUManager::firstSegment(const VAUBlockData_t* devHdr, unsigned char* data,
                                          unsigned long size)
{
    _fwkCODE code = checkFirstSegment(size);
    if (code != fwkOK) {
        return code;
    }
    VAUSegmentData_t* seg = reinterpret_cast<VAUSegmentData_t*>(data);
    code = convertSegmentHeader(seg);
    if (code == fwkOK) {
        // The camera header is stored before the frame is judged, so it stays recorded even if the
        // frame is later dropped.
        code = appendSegmentHeader(seg);
    }
    if (code != fwkOK) {
        return code;
    }
    const unsigned long bytes = 4ul * seg->FrameLength;
    // At most 3840 words are accepted. A longer frame is logged and skipped with fwkOK, so one bad
    // length does not end the pass.
    if (bytes > VAU_MAX_FRAME_BYTES) {
        FWK_LOG("VAU frame segment overflow: %lu > %u (MAX LENGTH)", bytes,
                static_cast<unsigned int>(VAU_MAX_FRAME_BYTES));
        return fwkOK;
    }
    // A new frame starts on zeros, so no byte of an earlier frame is stored.
    Frame& frame = frames[phase];
    resetFrame(frame, false);
    // Cannot wrap or overrun the buffer, because checkFirstSegment has bounded size on both sides.
    const unsigned long carried = size - SEGMENT_HEADER;
    std::memcpy(frame.bytes, data + SEGMENT_HEADER, carried);
    frame.fill = carried;
    frame.length = seg->FrameLength;
    frame.nextSegment = 1;
    // A single-segment frame is complete at once and must fit its own FrameLength. When more
    // segments are to follow, an excess is not caught here but by laterSegment, whose sum is then
    // already too large.
    if (devHdr->LastSegment) {
        if (frame.fill > bytes) {
            FWK_LOG("VAU frame segment overflow: %lu > %lu (MAX LENGTH)", carried, bytes);
            resetFrame(frame, false);
            return fwkOK;
        }
        return storeFrame();
    }
    return fwkOK;
}

_fwkCODE NorixTM_VAUManager::laterSegment(const VAUBlockData_t* devHdr, const unsigned char* data,
                                          unsigned long size)
{
    Frame& frame = frames[phase];
    const unsigned long long bytes = 4ull * frame.length;
    // 0 can serve as the idle mark because updateData sends segment number 0 to firstSegment, so
    // it is never a number expected here.
    if (frame.nextSegment == 0) {
        // No frame in progress: the segment has nothing to add to.
        FWK_LOG("VAU frame segment overflow: %llu > %llu (MAX LENGTH)", frame.fill + size, bytes);
        return fwkOK;
    }
    // A repeated segment drops the frame as well: a second copy of segment 2 arrives when 3 is
    // expected. After segment 127 the expected number is 128, which the 7-bit SegmentNum cannot
    // hold, so a further segment also ends the frame.
    if (devHdr->SegmentNum != frame.nextSegment) {
        // A missing segment: the frame is dropped.
        FWK_LOG("VAU frame segment %u out of order (%u expected): frame dropped",
                static_cast<unsigned int>(devHdr->SegmentNum), static_cast<unsigned int>(frame.nextSegment));
        resetFrame(frame, false);
        return fwkOK;
    }
    // The bound is the announced frame length, at most 15360 bytes, which also keeps the copy
    // inside the buffer. A refused segment leaves nextSegment unchanged, so the segment numbered
    // after it is out of order and drops the frame.
    if (frame.fill + size > bytes) {
        FWK_LOG("VAU frame segment overflow: %llu > %llu (MAX LENGTH)", frame.fill + size, bytes);
        return fwkOK;
    }
    std::memcpy(frame.bytes + frame.fill, data, size);
    frame.fill += size;
    ++frame.nextSegment;
    // The last segment stores the frame even if fewer bytes came than FrameLength announced; the
    // missing ones are zeros from the reset.
    return devHdr->LastSegment ? storeFrame() : fwkOK;
}

_fwkCODE NorixTM_VAUManager::storeFrame()
{
    Frame& frame = frames[phase];
    // Reverses each 32-bit word, 01 02 03 04 becoming 04 03 02 01, on any host. It waits for the
    // whole frame because a segment may end in the middle of a word.
    for (unsigned long w = 0; w < frame.length; ++w) {
        unsigned char* word = frame.bytes + 4 * w;
        const unsigned char b0 = word[0];
        const unsigned char b1 = word[1];
        word[0] = word[3];
        word[1] = word[2];
        word[2] = b1;
        word[3] = b0;
    }
    const _fwkCODE code = data[phase][0][FRAME_CHANNEL].append(fwkTYPE_UINT8, frame.bytes, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to add sample of VAU resource channel=VAU_Frame");
        return code;
    }
    resetFrame(frame, false);
    return fwkOK;
}

_fwkCODE NorixTM_VAUManager::updateData(const DataBlock_t* db, const VAUBlockData_t* devHdr, void* payload,
                                        unsigned long size)
{
    _fwkCODE code = enterData(db, devHdr, payload, size);
    if (code != fwkOK) {
        return code;
    }
    // The first failed write is the result; the other group is still tried.
    for (unsigned short g = 0; g < getMaxGroupCount(phase, 0); ++g) {
        // Both groups are flushed before anything is appended, so a failed write leaves this block
        // out of both.
        const _fwkCODE written = flushFull(0, g);
        if (written != fwkOK) {
            FWK_LOG("Unable to write data");
            if (code == fwkOK) {
                code = written;
            }
        }
    }
    if (code == fwkOK) {
        code = appendHeader(devHdr);
    }
    if (code != fwkOK) {
        return code;
    }
    unsigned char* bytes = static_cast<unsigned char*>(payload);
    if (devHdr->SegmentNum == 0) {
        return firstSegment(devHdr, bytes, size);
    }
    return laterSegment(devHdr, bytes, size);
}
