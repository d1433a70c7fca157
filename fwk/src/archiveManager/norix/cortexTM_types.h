// Records of the Cortex receiver's telemetry messages: the 12-byte message
// header, the 64-byte telemetry header that begins with it and the trailer.
// All words arrive big-endian and are converted once in place.
#ifndef CORTEX_TM_TYPES_H
#define CORTEX_TM_TYPES_H

#include "fwkDefs.h"

#pragma pack(push, 1)

struct CRT_HDR {
    unsigned int startMarker; // 1234567890 in telemetry messages
    unsigned int length;      // 1348 in telemetry messages
    unsigned int word2;
};

struct CRT_TRAILER {
    unsigned int endMarker; // -1234567890 in telemetry messages
};

struct CRT_MSG_TELEMETRY_HDR {
    CRT_HDR header;
    unsigned int word3;
    unsigned int word4;
    unsigned int sequence; // one more than the previous message's
    unsigned int frameStatus1;
    unsigned int frameStatus2;
    unsigned int words[8];
};

#pragma pack(pop)

static_assert(sizeof(CRT_MSG_TELEMETRY_HDR) == 64, "Cortex telemetry header is 64 bytes");

_fwkCODE rotate_CRT_HDR(CRT_HDR* p);
_fwkCODE rotate_CRT_TRAILER(CRT_TRAILER* p);
_fwkCODE rotate_CRT_MSG_TELEMETRY_HDR(CRT_MSG_TELEMETRY_HDR* p);
_fwkCODE check_CRT_MSG_TELEMETRY_HDR(const CRT_MSG_TELEMETRY_HDR* p);

#endif
