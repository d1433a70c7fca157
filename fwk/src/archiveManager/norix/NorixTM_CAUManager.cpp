/*
 * Counts and decodes the blocks of the CAU for both import passes. The info pass adds to the
 * length of the block's group; the data pass turns the payload into time stamps and sample rows in
 * the template's buffers, which go to the archive in batches. Both passes first run the template's
 * entry step, since it sets the phase and block time that the later steps index and date with, and
 * then check the block. The header's channelId selects the group: 0 to 8 are sample streams whose
 * width and rate come from the header, 9 is DIAGN with a fixed layout.
 */
#include "NorixTM_CAUManager.h"

const DeviceInfo_t CAU_deviceInfo = {2, "CAU", ""};
const BoardInfo_t CAU_boardInfo[8] = {{0, 2, "CAU1", ""}, {1, 2, "CAU2", ""}, {2, 2, "CAU3", ""},
                                      {3, 2, "CAU4", ""}, {4, 2, "CAU5", ""}, {5, 2, "CAU6", ""},
                                      {6, 2, "CAU7", ""}, {7, 2, "CAU8", ""}};
const GroupInfo_t CAU_groupInfo[10] = {{0, "MIC1_GROUP", 0.0, ""},      {1, "MIC2_GROUP", 0.0, ""},
                                       {2, "MIC3_GROUP", 0.0, ""},      {3, "ACC500HZ_GROUP", 0.0, ""},
                                       {4, "ACC1000HZ_GROUP", 0.0, ""}, {5, "PRESS1_GROUP", 0.0, ""},
                                       {6, "PRESS2_GROUP", 0.0, ""},    {7, "HFM1_GROUP", 0.0, ""},
                                       {8, "HFM2_GROUP", 0.0, ""},      {9, "DIAGN_GROUP", 10.0, ""}};
// The look-ups index this table by channel id, so each row must stay at the position of its id.
// Groups 7 and 8 own two channels each, which shifts channel ids against group ids from there on.
ChInfo_t CAU_chInfo[31] = {
    {0, 0, "MIC1", fwkTYPE_INT16, 1, "", ""},
    {1, 1, "MIC2", fwkTYPE_INT16, 1, "", ""},
    {2, 2, "MIC3", fwkTYPE_INT16, 1, "", ""},
    {3, 3, "ACC500HZ", fwkTYPE_INT16, 1, "", ""},
    {4, 4, "ACC1000HZ", fwkTYPE_INT16, 1, "", ""},
    {5, 5, "PRESS1", fwkTYPE_INT16, 1, "", ""},
    {6, 6, "PRESS2", fwkTYPE_INT16, 1, "", ""},
    {7, 7, "HFM1_MAIN", fwkTYPE_INT16, 1, "", ""},
    {8, 7, "HFM1_RED", fwkTYPE_INT16, 1, "", ""},
    {9, 8, "HFM2_MAIN", fwkTYPE_INT16, 1, "", ""},
    {10, 8, "HFM2_RED", fwkTYPE_INT16, 1, "", ""},
    {11, 9, "DIAGN_MIC1_POWER_26V_ADC", fwkTYPE_INT8, 1, "", ""},
    {12, 9, "DIAGN_MIC2_POWER_26V_ADC", fwkTYPE_INT8, 1, "", ""},
    {13, 9, "DIAGN_MIC3_POWER_26V_ADC", fwkTYPE_INT8, 1, "", ""},
    {14, 9, "DIAGN_ACC2_POWER_26V_ADC", fwkTYPE_INT8, 1, "", ""},
    {15, 9, "DIAGN_ACC1_POWER_26V_ADC", fwkTYPE_INT8, 1, "", ""},
    {16, 9, "DIAGN_HFM1_POWER_5V5_ADC", fwkTYPE_INT8, 1, "", ""},
    {17, 9, "DIAGN_HFM2_POWER_5V5_ADC", fwkTYPE_INT8, 1, "", ""},
    {18, 9, "DIAGN_PRESS1_POWER_10V_ADC", fwkTYPE_INT8, 1, "", ""},
    {19, 9, "DIAGN_PRESS2_POWER_10V_ADC", fwkTYPE_INT8, 1, "", ""},
    {20, 9, "DIAGN_V_BATT_MONITOR_ADC", fwkTYPE_INT8, 1, "", ""},
    {21, 9, "DIAGN_V_CAMERA_MONITOR_ADC", fwkTYPE_INT8, 1, "", ""},
    {22, 9, "DIAGN_5V_ANA_MONITOR_ADC", fwkTYPE_INT8, 1, "", ""},
    {23, 9, "DIAGN_28V_CURR_MON_ADC", fwkTYPE_INT8, 1, "", ""},
    {24, 9, "DIAGN_12V_CURR_MON_ADC", fwkTYPE_INT8, 1, "", ""},
    {25, 9, "DIAGN_BILEVEL_1", fwkTYPE_UINT8, 1, "", ""},
    {26, 9, "DIAGN_BILEVEL_2", fwkTYPE_UINT8, 1, "", ""},
    {27, 9, "DIAGN_BILEVEL_3", fwkTYPE_UINT8, 1, "", ""},
    {28, 9, "DIAGN_BILEVEL_4", fwkTYPE_UINT8, 1, "", ""},
    {29, 9, "DIAGN_PRESS_RTD1_ADC", fwkTYPE_UINT8, 1, "", ""},
    {30, 9, "DIAGN_PRESS_RTD2_ADC", fwkTYPE_UINT8, 1, "", ""},
};

namespace {

// The highest group id, so the look-ups can test for it with >= and checkBlock can refuse what
// lies above it.
constexpr unsigned short DIAGN_GROUP = 9;

// Time of sample `i` of a block at `rate` Hz from `start` ms. Up to 1000 Hz
// the whole-millisecond step is added per sample; above it, where that step is
// 0, the offset is accumulated in double and truncated, so that the samples
// of one block do not all share one time.
unsigned int sampleTime(unsigned int start, unsigned long i, double rate)
{
    // Written as a negation so that NaN is caught along with 0 and negative rates; the samples
    // then share the start time.
    if (!(rate > 0.0)) {
        return start;
    }
    if (rate > 1000.0) {
        // At 5000 Hz sample 7 lies 1.4 ms after the start and gets start + 1.
        return start + static_cast<unsigned int>(static_cast<double>(i) * 1000.0 / rate);
    }
    // At 10 Hz the step is 100 ms, so sample 3 gets start + 300.
    const unsigned int step = static_cast<unsigned int>(1000.0 / rate);
    return start + static_cast<unsigned int>(i) * step;
}

// Counts `i` in samples, not bytes. Wide samples are put together from single bytes, low byte
// first, so the payload needs no alignment: 0x34 0x12 gives 0x1234. A narrow byte keeps its sign:
// 0xFE gives -2.
short sampleAt(const unsigned char* payload, unsigned long i, bool wide)
{
    if (wide) {
        return static_cast<short>(static_cast<unsigned short>(payload[2 * i] | payload[2 * i + 1] << 8));
    }
    return static_cast<signed char>(payload[i]);
}

// The argument checks of the type and rate look-ups, in their order.
_fwkCODE checkLookup(unsigned short chId, const CAUBlockData_t* p, const void* out, const char* outMessage)
{
    // Callers write their result only after these checks pass, so a refused look-up leaves the
    // output untouched.
    if (out == nullptr) {
        FWK_LOG("%s", outMessage);
        return fwkE_NULL_PARAM;
    }
    if (p == nullptr) {
        FWK_LOG("Parameter <p> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (chId >= 31) {
        FWK_LOG("Parameter <chId> is out of range");
        return fwkE_RANGE;
    }
    return fwkOK;
}

} // namespace

NorixTM_CAUManager::NorixTM_CAUManager() : NorixTM_DeviceManager(5000)
{
    // The eight boards share one group table and one channel table; the 5000 given to the base is
    // the batch size in records.
    setTables(&CAU_deviceInfo, CAU_boardInfo, CAU_groupInfo, CAU_chInfo);
}

_fwkCODE NorixTM_CAUManager::getCAUType(unsigned short chId, const CAUBlockData_t* p, fwkTYPE* type)
{
    const _fwkCODE checked = checkLookup(chId, p, type, "Parameter <type> is NULL");
    if (checked != fwkOK) {
        return checked;
    }
    *type = fwkTYPE_UNDEF;
    // A DIAGN channel keeps its table type whatever the header's output format says.
    if (CAU_chInfo[chId].groupId >= DIAGN_GROUP) {
        *type = CAU_chInfo[chId].type;
    } else {
        *type = p->outputFormat == 2 ? fwkTYPE_INT16 : fwkTYPE_INT8;
    }
    return fwkOK;
}

_fwkCODE NorixTM_CAUManager::getCAURate(unsigned short chId, const CAUBlockData_t* p, double* rate)
{
    const _fwkCODE checked = checkLookup(chId, p, rate, "Parameter <rate> is NULL");
    if (checked != fwkOK) {
        return checked;
    }
    *rate = 0.0;
    if (CAU_chInfo[chId].groupId >= DIAGN_GROUP) {
        *rate = CAU_groupInfo[CAU_chInfo[chId].groupId].rate;
        return fwkOK;
    }
    // Indexed by masterSampleRate. With 5000 Hz, a decimation factor of 10 gives 500 Hz, 11 gives
    // 200 Hz and 12 gives 100 Hz.
    static const double kMaster[4] = {5000.0, 100.0, 1.0, 5000.0};
    _fwkCODE code = fwkOK;
    if (p->masterSampleRate < 4) {
        *rate = kMaster[p->masterSampleRate];
    } else {
        FWK_LOG("Invalid CAU masterSampleRate value %u", static_cast<unsigned int>(p->masterSampleRate));
        code = fwkE_RANGE;
    }
    // Evaluated even after a bad master rate, so that one call logs both bad fields; the rate is 0
    // in that case.
    const unsigned int decimation = p->decimationFactor;
    if (decimation >= 1 && decimation <= 10) {
        *rate /= decimation;
    } else if (decimation == 11) {
        *rate /= 25.0;
    } else if (decimation == 12) {
        *rate /= 50.0;
    } else if (decimation == 0) {
        // Zero is traced but not refused: the master rate stands undivided and the code is
        // unchanged.
        FWK_TRACE("Invalid CAU u16_DecimationFactor value %u", decimation);
    } else {
        FWK_LOG("Invalid CAU decimationFactor value %u", decimation);
        code = fwkE_RANGE;
    }
    return code;
}

_fwkCODE NorixTM_CAUManager::checkBlock(const CAUBlockData_t* devHdr, unsigned long size)
{
    // The check of the header keeps channelId below 10; a direct call may not.
    if (devHdr->channelId > DIAGN_GROUP) {
        FWK_LOG("Invalid CAU channel id value %u", static_cast<unsigned int>(devHdr->channelId));
        return fwkE_BAD_SIZE;
    }
    // appendDiagn reads at fixed offsets up to byte 169, so a shorter payload must stop here. A
    // longer one passes and its extra bytes are not read.
    if (devHdr->channelId == DIAGN_GROUP && size < CAU_DIAGN_BYTES) {
        FWK_LOG("Short CAU DIAGN block board=%u: %lu payload bytes of %lu",
                static_cast<unsigned int>(devHdr->boardId), size, CAU_DIAGN_BYTES);
        return fwkE_FORMAT;
    }
    return fwkOK;
}

_fwkCODE NorixTM_CAUManager::updateInfo(const DataBlock_t* db, const CAUBlockData_t* devHdr)
{
    _fwkCODE code = enterInfo(db, devHdr);
    if (code != fwkOK) {
        return code;
    }
    // The subtraction is unsigned: without the test, a length below the header size would wrap to
    // a huge payload.
    const unsigned long size = db->length >= sizeof(CAUBlockData_t) ? db->length - sizeof(CAUBlockData_t) : 0;
    code = checkBlock(devHdr, size);
    if (code != fwkOK) {
        return code;
    }
    const unsigned short b = devHdr->boardId;
    const unsigned short g = devHdr->channelId;
    if (g == DIAGN_GROUP) {
        groupMaxLength[phase][b][g] += 10;
        return fwkOK;
    }
    fwkTYPE type = fwkTYPE_UNDEF;
    // The group id stands in for a channel id. This works because channels 0 to 8 all belong to
    // groups below DIAGN, where the type depends on the header alone.
    code = getCAUType(g, devHdr, &type);
    if (code != fwkOK) {
        FWK_LOG("Unable to get CAU type board=%u, channel=%u", b, g);
        return code;
    }
    groupMaxLength[phase][b][g] += size / fwkTYPE_sizeof(type);
    return fwkOK;
}

// Indexes run on across chunks: 1200 stamps go out as 512, 512 and 176, and the second chunk
// starts at sample 512. Chunks appended before a failure stay in the buffer.
_fwkCODE NorixTM_CAUManager::appendTimes(unsigned short b, unsigned short g, unsigned long n, double rate)
{
    unsigned int times[CAU_CHUNK];
    for (unsigned long first = 0; first < n; first += CAU_CHUNK) {
        const unsigned long count = n - first < CAU_CHUNK ? n - first : CAU_CHUNK;
        for (unsigned long i = 0; i < count; ++i) {
            times[i] = sampleTime(blockTime, first + i, rate);
        }
        const _fwkCODE code = timestamps[phase][b][g].append(fwkTYPE_UINT32, times, count);
        if (code != fwkOK) {
            FWK_LOG("Unable to write CAU timestamps board=%u, group=%u", b, g);
            return code;
        }
    }
    return fwkOK;
}

// Transposes the payload, where ten values of one field lie together, into ten rows per channel.
// Bytes 0 to 139 hold channels 11 to 24, 140 to 149 the bits of channels 25 to 28, 150 to 159
// channel 29 and 160 to 169 channel 30.
_fwkCODE NorixTM_CAUManager::appendDiagn(unsigned short b, const unsigned char* payload)
{
    _fwkCODE code = appendTimes(b, DIAGN_GROUP, 10, CAU_groupInfo[DIAGN_GROUP].rate);
    for (unsigned short ch = 11; ch <= 30 && code == fwkOK; ++ch) {
        unsigned char bytes[10];
        for (unsigned long r = 0; r < 10; ++r) {
            if (ch <= 24) {
                // Channel 13 starts at byte 20, so its record 4 is byte 24.
                bytes[r] = payload[10 * (ch - 11) + r];
            } else if (ch <= 28) {
                // Bit 0 belongs to channel 25 and bit 3 to channel 28: a byte of 0x05 gives 1, 0,
                // 1, 0.
                bytes[r] = static_cast<unsigned char>((payload[140 + r] >> (ch - 25)) & 1u);
            } else {
                bytes[r] = payload[(ch == 29 ? 150 : 160) + r];
            }
        }
        code = data[phase][b][ch].append(CAU_chInfo[ch].type, bytes, 10);
        if (code != fwkOK) {
            FWK_LOG("Unable to write CAU samples board=%u, channel=%u", b, ch);
        }
    }
    return code;
}

_fwkCODE NorixTM_CAUManager::appendSamples(unsigned short b, unsigned short ch, const unsigned char* payload,
                                           unsigned long records, bool wide, unsigned short part,
                                           unsigned short parts)
{
    short values[CAU_CHUNK];
    for (unsigned long first = 0; first < records; first += CAU_CHUNK) {
        const unsigned long count = records - first < CAU_CHUNK ? records - first : CAU_CHUNK;
        for (unsigned long k = 0; k < count; ++k) {
            // With two parts, part 0 picks samples 0, 2, 4 and part 1 picks 1, 3, 5.
            values[k] = sampleAt(payload, (first + k) * parts + part, wide);
        }
        // Int8 blocks are widened too, so the rows match the table's int16 whichever format a
        // block uses.
        const _fwkCODE code = data[phase][b][ch].append(fwkTYPE_INT16, values, count);
        if (code != fwkOK) {
            FWK_LOG("Unable to write CAU samples board=%u, channel=%u", b, ch);
            return code;
        }
    }
    return fwkOK;
}

_fwkCODE NorixTM_CAUManager::updateData(const DataBlock_t* db, const CAUBlockData_t* devHdr, void* payload,
                                        unsigned long size)
{
    _fwkCODE code = enterData(db, devHdr, payload, size);
    if (code != fwkOK) {
        return code;
    }
    code = checkBlock(devHdr, size);
    if (code != fwkOK) {
        return code;
    }
    const unsigned short b = devHdr->boardId;
    const unsigned short g = devHdr->channelId;
    // Flushing comes before anything of this block is appended, so a batch ends on a block
    // boundary with its stamps and rows together. The buffer may therefore exceed the batch size
    // by one block.
    code = flushFull(b, g);
    if (code != fwkOK) {
        FWK_LOG("Unable to write data");
        return code;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(payload);
    if (g == DIAGN_GROUP) {
        return appendDiagn(b, bytes);
    }
    double rate = 0.0;
    // Rate and type are settled before the first append, so a block refused for its header adds
    // neither stamps nor rows.
    code = getCAURate(g, devHdr, &rate);
    if (code != fwkOK) {
        return code;
    }
    fwkTYPE type = fwkTYPE_UNDEF;
    code = getCAUType(g, devHdr, &type);
    if (code != fwkOK) {
        FWK_LOG("Unable to get CAU type board=%u, channel=%u", b, g);
        return code;
    }
    if (type != fwkTYPE_INT8 && type != fwkTYPE_INT16) {
        FWK_LOG("Unhadled CAU type board=%u, channel=%u", b, g);
        return fwkE_INNER;
    }
    const bool wide = type == fwkTYPE_INT16;
    const unsigned long n = size / fwkTYPE_sizeof(type);
    const bool paired = g >= 7;
    // A pair shares one time stamp. An odd last sample is dropped: 7 samples make 3 pairs.
    const unsigned long records = paired ? n / 2 : n;
    code = appendTimes(b, g, records, rate);
    // The HFM groups carry main and redundant samples in turn.
    const unsigned short main = g <= 6 ? g : (g == 7 ? 7 : 9);
    const unsigned short parts = paired ? 2 : 1;
    for (unsigned short part = 0; part < parts && code == fwkOK; ++part) {
        // Group 7 fills channels 7 and 8, group 8 fills 9 and 10; a failed append of stamps or of
        // the first part ends the loop.
        code = appendSamples(b, static_cast<unsigned short>(main + part), bytes, records, wide, part, parts);
    }
    return code;
}
