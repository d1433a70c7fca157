/*
 * Expands one field list, NorixTM_PCSUPacket.def, twice: first into the channel table, then into
 * the code that appends a sample per field. The analysis pass counts blocks, and the import pass
 * appends a time and the samples, writing the board out when its group is full.
 */
#include "NorixTM_PCSUManager.h"

const DeviceInfo_t PCSU_deviceInfo = {0, "PCSU", ""};
const BoardInfo_t PCSU_boardInfo[1] = {{0, 0, "PCSU", ""}};
const GroupInfo_t PCSU_groupInfo[1] = {{0, "GROUP_0", 0.0, ""}};

// Keeps just the number, name and kind of a field; byte and bit matter to the second expansion in
// updateData. Each channel lands in group 0.
#define NORIX_FIELD(ch, name, kind, byte, bit) {ch, 0, name, norixFieldType(NORIX_FIELD_##kind), 1, "", ""},
ChInfo_t PCSU_chInfo[95] = {
#include "NorixTM_PCSUPacket.def"
};
#undef NORIX_FIELD

NorixTM_PCSUManager::NorixTM_PCSUManager() : NorixTM_DeviceManager(5000)
{
    setTables(&PCSU_deviceInfo, PCSU_boardInfo, PCSU_groupInfo, PCSU_chInfo);
}

_fwkCODE NorixTM_PCSUManager::updateInfo(const DataBlock_t* db, const PCSUBlockData_t* devHdr)
{
    const _fwkCODE code = enterInfo(db, devHdr);
    if (code == fwkOK) {
        ++groupMaxLength[phase][0][0];
    }
    return code;
}

_fwkCODE NorixTM_PCSUManager::updateData(const DataBlock_t* db, const PCSUBlockData_t* devHdr, void* data,
                                         unsigned long size)
{
    _fwkCODE code = enterData(db, devHdr, data, size);
    if (code != fwkOK) {
        return code;
    }
    // Tested before the block's first append, so its time and samples stay in the same batch; a
    // failed write returns with nothing of this block appended.
    if (getGroupDataLength(phase, 0, 0) >= capacity) {
        code = writeBoard(phase, 0);
        if (code != fwkOK) {
            FWK_LOG("Unable to write data");
            return code;
        }
    }
    code = appendTime(0, 0, blockTime);
    if (code != fwkOK) {
        FWK_LOG("Unable to append data");
        return code;
    }
    const unsigned char* rec = reinterpret_cast<const unsigned char*>(devHdr);
    const unsigned short board = 0;
#define NORIX_FIELD(ch, name, kind, byte, bit)                                                               \
    NORIX_APPEND_FIELD("Unable to add sample of PCSU resource channel=%u", ch, kind, byte, bit)
#include "NorixTM_PCSUPacket.def"
#undef NORIX_FIELD
    return code;
}
