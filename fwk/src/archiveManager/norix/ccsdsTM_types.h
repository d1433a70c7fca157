// CCSDS link-layer records met in Norix captures: the source packet primary
// header and the TM transfer frame's sync marker, primary and secondary
// header, operational control field and error control field. Each arrives
// big-endian and is converted once in place (`rotate_*`, on a little-endian
// host only); bit fields of the host records are packed from bit 0 up.
#ifndef CCSDS_TM_TYPES_H
#define CCSDS_TM_TYPES_H

#include "fwkDefs.h"

#pragma pack(push, 1)

struct TLM_SOURCE_PCK_PRI_HDR {
    unsigned int version : 3;
    unsigned int type : 1;
    unsigned int secHdrFlag : 1;
    unsigned int apid : 11;
    unsigned int seqFlags : 2;
    unsigned int seqCount : 14;
    unsigned short length; // bytes of the data field minus one
};

struct TLM_TRANSFER_FRAME_SYNC_MARKER {
    unsigned int marker;
};

struct TLM_TRANSFER_FRAME_PRI_HDR {
    unsigned short version : 2;
    unsigned short scid : 10;
    unsigned short vcid : 3;
    unsigned short ocfFlag : 1;
    unsigned char mcFrameCount;
    unsigned char vcFrameCount;
    unsigned short secHdrFlag : 1;
    unsigned short syncFlag : 1;
    unsigned short packetOrderFlag : 1;
    unsigned short segLengthId : 2;
    unsigned short firstHdrPtr : 11;
};

struct TLM_TRANSFER_FRAME_SEC_HDR {
    unsigned char bytes[1];
};

struct TLM_TRANSFER_FRAME_OP_CTRL_FIELD {
    unsigned int word;
};

struct TLM_TRANSFER_FRAME_ERR_CTRL_FIELD {
    unsigned short word;
};

#pragma pack(pop)

static_assert(sizeof(TLM_SOURCE_PCK_PRI_HDR) == 6, "source packet primary header is 6 bytes");
static_assert(sizeof(TLM_TRANSFER_FRAME_PRI_HDR) == 6, "transfer frame primary header is 6 bytes");

_fwkCODE rotate_TLM_SOURCE_PCK_PRI_HDR(TLM_SOURCE_PCK_PRI_HDR* p);
_fwkCODE rotate_TLM_TRANSFER_FRAME_SYNC_MARKER(TLM_TRANSFER_FRAME_SYNC_MARKER* p);
_fwkCODE rotate_TLM_TRANSFER_FRAME_PRI_HDR(TLM_TRANSFER_FRAME_PRI_HDR* p);
_fwkCODE check_TLM_TRANSFER_FRAME_PRI_HDR(const TLM_TRANSFER_FRAME_PRI_HDR* p);
_fwkCODE rotate_TLM_TRANSFER_FRAME_SEC_HDR(TLM_TRANSFER_FRAME_SEC_HDR* p);
_fwkCODE rotate_TLM_TRANSFER_FRAME_OP_CTRL_FIELD(TLM_TRANSFER_FRAME_OP_CTRL_FIELD* p);
_fwkCODE rotate_TLM_TRANSFER_FRAME_ERR_CTRL_FIELD(TLM_TRANSFER_FRAME_ERR_CTRL_FIELD* p);

#endif
