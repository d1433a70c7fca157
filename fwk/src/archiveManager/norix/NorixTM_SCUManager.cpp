/*
 * Counts SCU records per board in updateInfo and turns each record into one time stamp and its
 * samples in updateData. Both run the base class's entry step and then the board check, because
 * boardId is used as an index or board number right after. The channel table and the appends
 * expand the same field list under two definitions of NORIX_FIELD, which keeps rows and samples in
 * step.
 */
#include "NorixTM_SCUManager.h"

const DeviceInfo_t SCU_deviceInfo = {1, "SCU", ""};
const BoardInfo_t SCU_boardInfo[2] = {{0, 1, "SCU0", ""}, {1, 1, "SCU1", ""}};
const GroupInfo_t SCU_groupInfo[1] = {{0, "GROUP_0", 0.0, ""}};

#define NORIX_FIELD(ch, name, kind, byte, bit) {ch, 0, name, norixFieldType(NORIX_FIELD_##kind), 1, "", ""},
ChInfo_t SCU_chInfo[41] = {
#include "NorixTM_SCUPacket.def"
};
#undef NORIX_FIELD

NorixTM_SCUManager::NorixTM_SCUManager() : NorixTM_DeviceManager(5000)
{
    setTables(&SCU_deviceInfo, SCU_boardInfo, SCU_groupInfo, SCU_chInfo);
}

_fwkCODE NorixTM_SCUManager::updateInfo(const DataBlock_t* db, const SCUBlockData_t* devHdr)
{
    _fwkCODE code = enterInfo(db, devHdr);
    if (code == fwkOK) {
        code = norixCheckBoardId("SCU", devHdr->boardId, 2);
    }
    if (code == fwkOK) {
        ++groupMaxLength[phase][devHdr->boardId][0];
    }
    return code;
}

_fwkCODE NorixTM_SCUManager::updateData(const DataBlock_t* db, const SCUBlockData_t* devHdr, void* data,
                                        unsigned long size)
{
    _fwkCODE code = enterData(db, devHdr, data, size);
    if (code == fwkOK) {
        code = norixCheckBoardId("SCU", devHdr->boardId, 2);
    }
    if (code != fwkOK) {
        return code;
    }
    const unsigned short board = devHdr->boardId;
    // Flushing comes before the first append, so a failed write returns with nothing of this
    // record added.
    code = flushFull(board, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to write data");
        return code;
    }
    code = appendTime(board, 0, blockTime);
    if (code != fwkOK) {
        FWK_LOG("Unable to append data");
        return code;
    }
    const unsigned char* rec = reinterpret_cast<const unsigned char*>(devHdr);
#define NORIX_FIELD(ch, name, kind, byte, bit)                                                               \
    NORIX_APPEND_FIELD("Unable to add sample of SCU resource channel=%u", ch, kind, byte, bit)
#include "NorixTM_SCUPacket.def"
#undef NORIX_FIELD
    return code;
}
