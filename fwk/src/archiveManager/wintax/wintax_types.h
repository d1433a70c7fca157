// The Wintax .BIN export format: record sizes and offsets, and the type,
// frequency and event tables of the importer.
#ifndef WINTAX_TYPES_H
#define WINTAX_TYPES_H

#include "fwkDefs.h"

#include <cstddef>

// WINTAX_FILE_HEADER: 48 bytes, little-endian.
constexpr size_t WINTAX_FILE_HEADER_SIZE = 48;
constexpr size_t WINTAX_FILE_CHANNELS_OFFSET = 32; // uint16 channel count
constexpr size_t WINTAX_FILE_LENGTH_OFFSET = 34;   // uint32 recording length, ms

// WINTAX_CHANNEL_HEADER: 32 bytes, one per channel after the file header.
constexpr size_t WINTAX_CHANNEL_HEADER_SIZE = 32;
constexpr size_t WINTAX_CHANNEL_RATE_OFFSET = 0;     // uint16, Hz
constexpr size_t WINTAX_CHANNEL_DECIMALS_OFFSET = 2; // uint8
constexpr size_t WINTAX_CHANNEL_SUBTYPE_OFFSET = 3;  // uint8
constexpr size_t WINTAX_CHANNEL_TYPE_OFFSET = 4;     // uint8
constexpr size_t WINTAX_CHANNEL_NAME_OFFSET = 16;
constexpr size_t WINTAX_CHANNEL_NAME_SIZE = 16;

// Most channels of one file: the size of the importer's per-channel tables.
constexpr unsigned int WINTAX_MAX_CHANNELS = 257;

constexpr int WINTAX_FREQS_COUNT = 13;
extern const unsigned short WINTAX_FREQS_VALUES[WINTAX_FREQS_COUNT];
extern const char* const WINTAX_FREQS_NAMES[WINTAX_FREQS_COUNT];

// Event types of an imported group, in id order.
enum { WINTAX_FILE_BEGIN = 0, WINTAX_FILE_END = 1, WINTAX_LAP_BEGIN = 2, WINTAX_LAP_END = 3 };
constexpr int WINTAX_EVENT_COUNT = 4;
extern const char* const wintax_eventNames[WINTAX_EVENT_COUNT];

// Framework type of a channel of type code `type` and sub-type `subType`;
// fwkTYPE_UNDEF for a type code outside the table.
fwkTYPE wintaxTypeConv(unsigned char type, unsigned char subType);
// Item size in bytes that a type code names; 0 outside the table.
size_t wintaxTypeSize(unsigned char type);
// Index of `rate` in WINTAX_FREQS_VALUES; 0 for a rate not in the table.
int wintaxFreqConv(unsigned short rate);

#endif
