/*
 * Turns the big-endian records of an eMD file into host values and translates the codes found in
 * them. Each rotate function holds a table of its record's numeric fields, given by offset, kind
 * and count, and hands it to the shared template, which refuses a null record and otherwise has
 * the bytes rewritten in place. Source and result share the same memory, so a record must be
 * converted exactly once, straight after it is read. The start stamp becomes epoch time only after
 * that step, because its milliseconds are among the converted fields. The remaining functions are
 * plain lookups without state.
 */
#include "ADR2_types.h"

#include <cstring>
#include <ctime>

namespace {

enum FieldKind { WORD_SLOT, U16, U32, F32 };

// One run of equal numbers in a record: offset is in bytes from the record's start, and the count
// elements follow each other at the width of their kind, 8 bytes for WORD_SLOT, 2 for U16 and 4
// for U32 and F32. A numeric field without a row stays big-endian.
struct Field {
    size_t offset;
    FieldKind kind;
    size_t count;
};

// Shifts make the result independent of the host's byte order and of alignment: the bytes 00 06 40
// 00 give 0x64000, which is 409600.
unsigned int be32(const unsigned char* p)
{
    return static_cast<unsigned int>(p[0]) << 24 | static_cast<unsigned int>(p[1]) << 16 |
           static_cast<unsigned int>(p[2]) << 8 | static_cast<unsigned int>(p[3]);
}

// Converts the numeric fields of a record image; text and byte fields stay.
void convertFields(void* record, const Field* fields, size_t n)
{
    unsigned char* base = static_cast<unsigned char*>(record);
    for (size_t f = 0; f < n; ++f) {
        for (size_t i = 0; i < fields[f].count; ++i) {
            switch (fields[f].kind) {
            case WORD_SLOT: {
                unsigned char* p = base + fields[f].offset + 8 * i;
                // Four bytes are read but eight are written back, so whatever the second half of
                // the slot held is replaced by zeros. The copy goes through memcpy because packed
                // records may place a field at an unaligned address.
                const unsigned long long value = be32(p);
                std::memcpy(p, &value, sizeof value);
                break;
            }
            case U16: {
                unsigned char* p = base + fields[f].offset + 2 * i;
                const unsigned short value = static_cast<unsigned short>(p[0] << 8 | p[1]);
                std::memcpy(p, &value, sizeof value);
                break;
            }
            case U32:
            case F32: {
                // A float keeps its bit pattern: only the byte order changes.
                unsigned char* p = base + fields[f].offset + 4 * i;
                const unsigned int value = be32(p);
                std::memcpy(p, &value, sizeof value);
                break;
            }
            }
        }
    }
}

template <typename Record> int rotate(Record* record, const Field* fields, size_t n)
{
    if (record == nullptr) {
        FWK_LOG("Data reference null");
        return fwkE_NULL_PARAM;
    }
    convertFields(record, fields, n);
    return fwkOK;
}

} // namespace

int rotate_EMD_Header_t(EMD_Header_t* header)
{
    // Of the start stamp only the milliseconds need a row, since its other members are single
    // bytes.
    static const Field fields[] = {
        {offsetof(EMD_Header_t, FileFormatVersion), WORD_SLOT, 1},
        {offsetof(EMD_Header_t, LoggerHardwareVer), WORD_SLOT, 1},
        {offsetof(EMD_Header_t, StartTime) + offsetof(EMD_Stamp_t, milliseconds), U16, 1},
        {offsetof(EMD_Header_t, reserved0), WORD_SLOT, 1},
        {offsetof(EMD_Header_t, LoggerFirmwareVer), WORD_SLOT, 1},
        {offsetof(EMD_Header_t, LoggerSerial), WORD_SLOT, 1},
        {offsetof(EMD_Header_t, VehicleNumber), U16, 1},
        {offsetof(EMD_Header_t, reserved1), WORD_SLOT, 4},
        {offsetof(EMD_Header_t, reserved2), WORD_SLOT, 1},
    };
    return rotate(header, fields, sizeof fields / sizeof fields[0]);
}

int rotate_EMC_Header_t(EMC_Header_t* header)
{
    static const Field fields[] = {
        {offsetof(EMC_Header_t, reserved1), WORD_SLOT, 1},
        {offsetof(EMC_Header_t, reserved3), U16, 1},
        {offsetof(EMC_Header_t, reserved5), WORD_SLOT, 1},
        {offsetof(EMC_Header_t, ChannelCount), WORD_SLOT, 1},
        {offsetof(EMC_Header_t, reserved6), WORD_SLOT, 20},
        {offsetof(EMC_Header_t, reserved7), WORD_SLOT, 10},
        {offsetof(EMC_Header_t, reserved8), WORD_SLOT, 1},
    };
    return rotate(header, fields, sizeof fields / sizeof fields[0]);
}

int rotate_ChannelConfig_t(ChannelConfig_t* config)
{
    static const Field fields[] = {
        {offsetof(ChannelConfig_t, reserved0), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, reserved2), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, DispPrecision), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, DataSource), U32, 1},
        {offsetof(ChannelConfig_t, Type), U32, 1},
        {offsetof(ChannelConfig_t, DataAccess), U32, 1},
        {offsetof(ChannelConfig_t, DataAddress), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, RawMin), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, RawMax), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, ScaledMin), F32, 1},
        {offsetof(ChannelConfig_t, ScaledMax), F32, 1},
        {offsetof(ChannelConfig_t, Rate), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, reserved3), WORD_SLOT, 1},
        {offsetof(ChannelConfig_t, Scaling), F32, 7},
        {offsetof(ChannelConfig_t, reserved4), WORD_SLOT, 6},
        {offsetof(ChannelConfig_t, reserved5), WORD_SLOT, 1},
    };
    return rotate(config, fields, sizeof fields / sizeof fields[0]);
}

// Code 1 has a size here but no framework type in ADR2TypeConv, so a size other than 0 does not
// show that a channel can be imported. For the other codes both tables must agree on the width,
// because samples are read with this size into buffers of that type.
size_t ADR2TypeSize(unsigned int type)
{
    switch (type) {
    case 1:
    case 2:
    case 130:
        return 1;
    case 3:
    case 131:
        return 2;
    case 4:
    case 16:
    case 132:
        return 4;
    case 5:
    case 133:
        return 8;
    default:
        return 0;
    }
}

fwkTYPE ADR2TypeConv(unsigned int type)
{
    switch (type) {
    case 2:
        return fwkTYPE_UINT8;
    case 3:
        return fwkTYPE_UINT16;
    case 4:
        return fwkTYPE_UINT32;
    case 5:
        return fwkTYPE_UINT64;
    case 16:
        return fwkTYPE_FLOAT32;
    case 130:
        return fwkTYPE_INT8;
    case 131:
        return fwkTYPE_INT16;
    case 132:
        return fwkTYPE_INT32;
    case 133:
        return fwkTYPE_INT64;
    default:
        return fwkTYPE_UNDEF;
    }
}

long long ADR2getTimestamp(const EMD_Stamp_t* stamp)
{
    std::tm calendar{};
    // tm_year counts from 1900 and the stamp from 2000, so 24 becomes 124, the year 2024. The
    // month needs no shift because both sides count it from 0.
    calendar.tm_year = stamp->year + 100;
    calendar.tm_mon = stamp->month;
    calendar.tm_mday = stamp->day;
    calendar.tm_hour = stamp->hour;
    calendar.tm_min = stamp->minute;
    calendar.tm_sec = stamp->second;
    calendar.tm_isdst = -1; // the zone's own daylight-saving rule
    // mktime works in the time zone of the running process, so the same file gives another epoch
    // value on a machine set to another zone.
    const long long seconds = static_cast<long long>(std::mktime(&calendar));
    return seconds * 1000 + stamp->milliseconds;
}

const char* DataSource_t_STRINGOF(DataSource_t value)
{
    // The codes start at 1, hence the shift by one below; 0 yields the error text. The texts are
    // static and must not be freed.
    static const char* const texts[] = {"CAN", "VR pulse sensor", "Hall pulse sensor", "Analogue input"};
    return value >= 1 && value <= 4 ? texts[value - 1] : "ERROR: invalid value";
}

const char* tag_DataAccessMetod_t_STRINGOF(DataAccessMetod_t value)
{
    static const char* const texts[] = {"Indexed", "Direct Address"};
    return value >= 1 && value <= 2 ? texts[value - 1] : "ERROR: invalid value";
}
