// The CAU: eight boards, each block the samples of one acquisition channel.
// The block header sets the sample width and rate; every sample (pair for
// the HFM groups, record for the DIAGN group) gets its own time stamp.
#ifndef NORIX_TM_CAU_MANAGER_H
#define NORIX_TM_CAU_MANAGER_H

#include "NorixTM_DeviceManager.h"

extern const DeviceInfo_t CAU_deviceInfo;
extern const BoardInfo_t CAU_boardInfo[8];
extern const GroupInfo_t CAU_groupInfo[10];
extern ChInfo_t CAU_chInfo[31];

// Payload bytes of a DIAGN block: ten records laid out field by field.
constexpr unsigned long CAU_DIAGN_BYTES = 170;

class NorixTM_CAUManager : public NorixTM_DeviceManager<CAUBlockData_t, 8, 31, 10> {
public:
    NorixTM_CAUManager();

    using NorixTM_DeviceManager::updateData;
    using NorixTM_DeviceManager::updateInfo;
    // Both passes refuse a DIAGN payload under 170 bytes with 18.
    _fwkCODE updateInfo(const DataBlock_t* db, const CAUBlockData_t* devHdr) override;
    _fwkCODE updateData(const DataBlock_t* db, const CAUBlockData_t* devHdr, void* data,
                        unsigned long size) override;

    // Sample type of channel `chId` in a block with header `p`: the table's for
    // a DIAGN channel, else int8 or int16 by the output format.
    _fwkCODE getCAUType(unsigned short chId, const CAUBlockData_t* p, fwkTYPE* type);
    // Sample rate in Hz of channel `chId` in a block with header `p`.
    _fwkCODE getCAURate(unsigned short chId, const CAUBlockData_t* p, double* rate);

private:
    // A channelId above 9 (20) or a DIAGN payload under 170 bytes (18).
    _fwkCODE checkBlock(const CAUBlockData_t* devHdr, unsigned long size);
    _fwkCODE appendTimes(unsigned short b, unsigned short g, unsigned long n, double rate);
    _fwkCODE appendDiagn(unsigned short b, const unsigned char* payload);
    // Appends sample `part` of each of `records` groups of `parts` samples to
    // channel `ch`, a chunk of rows at a time.
    _fwkCODE appendSamples(unsigned short b, unsigned short ch, const unsigned char* payload,
                           unsigned long records, bool wide, unsigned short part, unsigned short parts);

    // Rows converted on the stack per append.
    static constexpr unsigned long CAU_CHUNK = 512;
};

#endif
