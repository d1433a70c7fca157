// Norix data blocks: the 10-byte block header and the device records that
// follow it. Each record is read whole in its wire image, converted once in
// place to the host image (`rotate_*`, on a little-endian host only), then
// checked (`check_*`) before any field is read. Sub-byte fields of the host
// images are packed from bit 0 up, in declaration order.
#ifndef NORIX_TM_TYPES_H
#define NORIX_TM_TYPES_H

#include "fwkDefs.h"

#pragma pack(push, 1)

struct DataBlock_t {
    unsigned short sync : 12; // 0x55A in every valid block
    unsigned short blockType : 4;
    unsigned int length;    // bytes after this header
    unsigned int time : 31; // units of 10 ms
    unsigned int phase : 1; // 0 before lift-off, 1 after
};

struct CAUBlockData_t {
    unsigned char reserved[2];
    unsigned short boardId : 3;
    unsigned short channelId : 4;
    unsigned short masterSampleRate : 3;
    unsigned short decimationFactor : 4;
    unsigned short outputFormat : 2;
};

struct VAUBlockData_t {
    unsigned char VAUBlockCounter;
    unsigned char SegmentNum : 7;
    unsigned char LastSegment : 1;
};

struct VAUSegmentData_t {
    unsigned char CameraBlockCounter;
    unsigned char spare : 7; // not converted: meaningless after conversion
    unsigned char CameraId : 1;
    unsigned char FrameSkip : 5;
    unsigned char Resolution : 3;
    unsigned short CompressionLevel;
    unsigned short FrameLength; // 32-bit words
};

struct SCUBlockData_t {
    unsigned char reserved;
    unsigned char boardId;
    unsigned char flags[4]; // first flag of each byte in bit 0
    unsigned char values[7];
    unsigned char states; // first flag in bit 0
};

struct PCSUBlockData_t {
    unsigned char FrameCounter;
    unsigned char flags[3]; // first flag of each byte in bit 0
    unsigned char CurrPhase;
    unsigned short SensorTemp[10];
    unsigned char FAU1Supply[4];
    unsigned short FAU1SensorTemp;
    unsigned char FAU1Status[2];
    unsigned char FAU2Supply[4];
    unsigned short FAU2SensorTemp;
    unsigned char FAU2Status[2];
    unsigned char DSUSupply[4];
    unsigned short DSUSensorTemp;
    unsigned char DSUStatus[2];
    unsigned char ABU_Voltage;
    unsigned char ABU_Current;
};

struct FAUBlockTimestamp_t {
    unsigned int flag : 1;
    unsigned int counter : 31;
    unsigned short fraction;
};

struct FAUBlockData_t {
    unsigned char reserved[2];
    unsigned char boardId : 4;
    unsigned char channelId : 2;
    unsigned char bufferId : 2;
    // The rest of the 40-bit group in host order: the 19-bit field, the 1-bit
    // field and the six 2-bit fields.
    unsigned char fields[4];
    FAUBlockTimestamp_t timestamp;
    unsigned char status; // 2-bit field in bits 0-1, 6-bit field in bits 2-7
    unsigned short word;
};

struct DSUSegmentData_t {
    unsigned char head[3];
    unsigned short first;
    unsigned short second;
};

struct DSUBlockData_t {
    unsigned char head[2];
};

#pragma pack(pop)

static_assert(sizeof(DataBlock_t) == 10, "DataBlock_t is 10 bytes");
static_assert(sizeof(CAUBlockData_t) == 4, "CAUBlockData_t is 4 bytes");
static_assert(sizeof(VAUBlockData_t) == 2, "VAUBlockData_t is 2 bytes");
static_assert(sizeof(VAUSegmentData_t) == 7, "VAUSegmentData_t is 7 bytes");
static_assert(sizeof(SCUBlockData_t) == 14, "SCUBlockData_t is 14 bytes");
static_assert(sizeof(PCSUBlockData_t) == 51, "PCSUBlockData_t is 51 bytes");
static_assert(sizeof(FAUBlockTimestamp_t) == 6, "FAUBlockTimestamp_t is 6 bytes");
static_assert(sizeof(FAUBlockData_t) == 16, "FAUBlockData_t is 16 bytes");
static_assert(sizeof(DSUSegmentData_t) == 7, "DSUSegmentData_t is 7 bytes");

// The value of `sync` in every valid block header.
constexpr unsigned short NORIX_BLOCK_SYNC = 0x55A;

_fwkCODE rotate_DataBlock_t(DataBlock_t* p);
_fwkCODE check_DataBlock_t(const DataBlock_t* p);
_fwkCODE rotate_CAUBlockData_t(CAUBlockData_t* p);
// channelId below 10, masterSampleRate at most 3, decimationFactor 1 to 12.
_fwkCODE check_CAUBlockData_t(const CAUBlockData_t* p);
_fwkCODE rotate_VAUBlockData_t(VAUBlockData_t* p);
_fwkCODE check_VAUBlockData_t(const VAUBlockData_t* p);
_fwkCODE rotate_VAUSegmentData_t(VAUSegmentData_t* p);
_fwkCODE check_VAUSegmentData_t(const VAUSegmentData_t* p);
_fwkCODE rotate_SCUBlockData_t(SCUBlockData_t* p);
_fwkCODE check_SCUBlockData_t(const SCUBlockData_t* p);
_fwkCODE rotate_PCSUBlockData_t(PCSUBlockData_t* p);
// CurrPhase below 16.
_fwkCODE check_PCSUBlockData_t(const PCSUBlockData_t* p);
// Converts its embedded time stamp too.
_fwkCODE rotate_FAUBlockData_t(FAUBlockData_t* p);
_fwkCODE check_FAUBlockData_t(const FAUBlockData_t* p);
_fwkCODE rotate_FAUBlockTimestamp_t(FAUBlockTimestamp_t* p);
_fwkCODE rotate_DSUBlockData_t(DSUBlockData_t* p);
_fwkCODE rotate_DSUSegmentData_t(DSUSegmentData_t* p);

#endif
