/*
 * Maps the codes of a recording onto the framework's types and onto a fixed table of rates. The
 * value and name tables run in parallel: an index from wintaxFreqConv picks the dimension name, so
 * a new rate needs an entry at the same place in both.
 */
#include "wintax_types.h"

const unsigned short WINTAX_FREQS_VALUES[WINTAX_FREQS_COUNT] = {1,   2,   5,    10,   20,   50,   100,
                                                                200, 500, 1000, 2000, 5000, 10000};

const char* const WINTAX_FREQS_NAMES[WINTAX_FREQS_COUNT] = {
    "FREQ_1Hz",   "FREQ_2Hz",   "FREQ_5Hz",    "FREQ_10Hz",   "FREQ_20Hz",   "FREQ_50Hz",   "FREQ_100Hz",
    "FREQ_200Hz", "FREQ_500Hz", "FREQ_1000Hz", "FREQ_2000Hz", "FREQ_5000Hz", "FREQ_10000Hz"};

const char* const wintax_eventNames[WINTAX_EVENT_COUNT] = {"FILE_BEGIN", "FILE_END", "LAP_BEGIN", "LAP_END"};

// Code 255 is tested first, as the range check would refuse it. Type 3 gives INT16 at sub-type 0,
// CHAR at 4 and UINT16 at 5.
fwkTYPE wintaxTypeConv(unsigned char type, unsigned char subType)
{
    // Rows: type codes 0 to 5; a char sample whatever the type at sub-type 4.
    static const fwkTYPE low[6] = {fwkTYPE_UINT8, fwkTYPE_INT8,   fwkTYPE_UINT16,
                                   fwkTYPE_INT16, fwkTYPE_UINT32, fwkTYPE_INT32};
    static const fwkTYPE high[6] = {fwkTYPE_UINT8,  fwkTYPE_UINT8,  fwkTYPE_UINT16,
                                    fwkTYPE_UINT16, fwkTYPE_UINT32, fwkTYPE_UINT32};
    if (type == 255) {
        return fwkTYPE_UINT8;
    }
    if (type > 5) {
        return fwkTYPE_UNDEF;
    }
    if (subType == 4) {
        return fwkTYPE_CHAR;
    }
    return subType < 4 ? low[type] : high[type];
}

size_t wintaxTypeSize(unsigned char type)
{
    static const size_t sizes[6] = {1, 1, 2, 2, 4, 4};
    if (type == 255) {
        return 1;
    }
    return type <= 5 ? sizes[type] : 0;
}

// The result is a valid table index on each path: 100 gives 6.
int wintaxFreqConv(unsigned short rate)
{
    for (int i = 0; i < WINTAX_FREQS_COUNT; ++i) {
        if (WINTAX_FREQS_VALUES[i] == rate) {
            return i;
        }
    }
    return 0;
}
