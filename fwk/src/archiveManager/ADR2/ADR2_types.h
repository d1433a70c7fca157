// The eMD logger file format: packed records whose byte image is the file's
// (big-endian numbers), their conversion to host order, the channel type
// table, the start stamp and the two enumerations.
#ifndef ADR2_TYPES_H
#define ADR2_TYPES_H

#include "fwkDefs.h"

#include <cstddef>

#pragma pack(push, 1)

// Start time of a file: a local wall-clock time.
struct EMD_Stamp_t {
    unsigned char year;  // minus 2000
    unsigned char month; // 0 is January
    unsigned char day;
    unsigned char hour;
    unsigned char minute;
    unsigned char second;
    unsigned short milliseconds;
};

// A word slot is 8 bytes whose value is the big-endian 32-bit number in its
// first four; converted, it holds that value with its upper half zero.
struct EMD_Header_t {
    char FileId[8];
    unsigned long long FileFormatVersion;
    unsigned long long LoggerHardwareVer;
    EMD_Stamp_t StartTime;
    unsigned long long reserved0;
    unsigned long long LoggerFirmwareVer;
    unsigned long long LoggerSerial;
    unsigned short VehicleNumber;
    char DriverName[11];
    char Location[11];
    unsigned long long reserved1[4];
    unsigned long long reserved2;
};

struct EMC_Header_t {
    unsigned char reserved0[8];
    unsigned long long reserved1;
    unsigned char reserved2[30];
    unsigned short reserved3;
    unsigned char reserved4[256];
    unsigned long long reserved5;
    unsigned long long ChannelCount;
    unsigned long long reserved6[20];
    unsigned long long reserved7[10];
    unsigned long long reserved8;
};

struct ChannelConfig_t {
    unsigned long long reserved0;
    unsigned char reserved1[32];
    char Name[8];
    char Description[100];
    char Unit[8];
    unsigned long long reserved2;
    unsigned long long DispPrecision;
    unsigned int DataSource;
    unsigned int Type;
    unsigned int DataAccess;
    unsigned long long DataAddress;
    unsigned long long RawMin;
    unsigned long long RawMax;
    float ScaledMin;
    float ScaledMax;
    unsigned long long Rate; // Hz times 4096
    unsigned long long reserved3;
    float Scaling[7];
    unsigned long long reserved4[6];
    unsigned long long reserved5;
};

#pragma pack(pop)

static_assert(sizeof(EMD_Stamp_t) == 8, "EMD_Stamp_t is 8 bytes");
static_assert(sizeof(EMD_Header_t) == 120, "EMD_Header_t is 120 bytes");
static_assert(sizeof(EMC_Header_t) == 568, "EMC_Header_t is 568 bytes");
static_assert(sizeof(ChannelConfig_t) == 316, "ChannelConfig_t is 316 bytes");

typedef unsigned int DataSource_t;
typedef unsigned int DataAccessMetod_t;

// In-place conversion of a record just read to host order: 0, or 24 with a
// record for a null pointer.
int rotate_EMD_Header_t(EMD_Header_t* header);
int rotate_EMC_Header_t(EMC_Header_t* header);
int rotate_ChannelConfig_t(ChannelConfig_t* config);

// Bytes per sample of a channel type code; 0 outside the table.
size_t ADR2TypeSize(unsigned int type);
// Framework type of a channel type code; fwkTYPE_UNDEF for code 1 and codes
// outside the table.
fwkTYPE ADR2TypeConv(unsigned int type);
// Milliseconds since the epoch of a converted start stamp, taken as local time.
long long ADR2getTimestamp(const EMD_Stamp_t* stamp);

const char* DataSource_t_STRINGOF(DataSource_t value);
const char* tag_DataAccessMetod_t_STRINGOF(DataAccessMetod_t value);

#endif
