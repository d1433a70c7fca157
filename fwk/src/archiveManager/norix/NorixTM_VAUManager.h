// The VAU: camera frames cut into segments, one per block. Every block gives
// its counter and segment flags; a first segment the camera header; a frame
// whose segments all arrived is stored as one row of bytes in VAU_Frame.
#ifndef NORIX_TM_VAU_MANAGER_H
#define NORIX_TM_VAU_MANAGER_H

#include "NorixTM_DeviceManager.h"

extern const DeviceInfo_t VAU_deviceInfo;
extern const BoardInfo_t VAU_boardInfo[1];
extern const GroupInfo_t VAU_groupInfo[2];
extern ChInfo_t VAU_chInfo[10];

// Longest frame in bytes, and the size of a phase's frame buffer.
constexpr unsigned long VAU_MAX_FRAME_BYTES = 15360;
constexpr unsigned long VAU_FRAME_BUFFER_BYTES = 8388608;

class NorixTM_VAUManager : public NorixTM_DeviceManager<VAUBlockData_t, 1, 10, 2> {
public:
    NorixTM_VAUManager();

    using NorixTM_DeviceManager::updateData;
    using NorixTM_DeviceManager::updateInfo;
    // Both passes refuse a first segment shorter than its 7-byte header (18).
    _fwkCODE updateInfo(const DataBlock_t* db, const VAUBlockData_t* devHdr) override;
    _fwkCODE updateData(const DataBlock_t* db, const VAUBlockData_t* devHdr, void* data,
                        unsigned long size) override;
    // Forgets unfinished frames too.
    _fwkCODE toInfoMode() override;

private:
    // The frame being assembled in one phase.
    struct Frame {
        unsigned short length;     // FrameLength in 32-bit words, 0 when none
        unsigned long long fill;   // bytes collected
        unsigned char nextSegment; // SegmentNum the next segment must carry
        unsigned char bytes[VAU_FRAME_BUFFER_BYTES];
    };

    _fwkCODE appendHeader(const VAUBlockData_t* devHdr);
    _fwkCODE appendSegmentHeader(const VAUSegmentData_t* seg);
    _fwkCODE firstSegment(const VAUBlockData_t* devHdr, unsigned char* data, unsigned long size);
    _fwkCODE laterSegment(const VAUBlockData_t* devHdr, const unsigned char* data, unsigned long size);
    _fwkCODE storeFrame();
    // Forgets the frame, its bytes zero again: the whole greatest length when
    // `whole`, else only those written since the last reset.
    void resetFrame(Frame& frame, bool whole);

    Frame frames[PHASES];
};

#endif
