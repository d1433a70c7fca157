/*
 * Describes the FAU's boards, groups and channels in static tables and turns accepted blocks into
 * per-group counts. The constructor hands the tables to the base class, whose enterInfo and
 * enterData vet a block before the board number is checked here. updateInfo then writes into
 * groupMaxLength for the current phase, while updateData ends after the checks.
 */
#include "NorixTM_FAUManager.h"

const DeviceInfo_t FAU_deviceInfo = {4, "FAU", ""};
const BoardInfo_t FAU_boardInfo[8] = {{0, 4, "FAU1", ""}, {1, 4, "FAU2", ""}, {2, 4, "FAU3", ""},
                                      {3, 4, "FAU4", ""}, {4, 4, "FAU5", ""}, {5, 4, "FAU6", ""},
                                      {6, 4, "FAU7", ""}, {7, 4, "FAU8", ""}};
const GroupInfo_t FAU_groupInfo[11] = {
    {0, "FAU_PCK_GROUP", 0.0, ""},   {1, "PCK_CH1_GROUP", 0.0, ""},   {2, "PCK_CH2_GROUP", 0.0, ""},
    {3, "BUFF1_CH1_GROUP", 0.0, ""}, {4, "BUFF2_CH1_GROUP", 0.0, ""}, {5, "BUFF3_CH1_GROUP", 0.0, ""},
    {6, "BUFF4_CH1_GROUP", 0.0, ""}, {7, "BUFF1_CH2_GROUP", 0.0, ""}, {8, "BUFF2_CH2_GROUP", 0.0, ""},
    {9, "BUFF3_CH2_GROUP", 0.0, ""}, {10, "BUFF4_CH2_GROUP", 0.0, ""}};
// The second number of an entry is its group, an index into FAU_groupInfo: CH2_BUFFER1 names 7,
// which is BUFF1_CH2_GROUP. updateInfo relies on the same numbering, so regrouping a channel means
// changing both.
ChInfo_t FAU_chInfo[17] = {
    {0, 0, "FAUBlockCounter", fwkTYPE_UINT8, 1, "", ""},
    {1, 1, "CH1_ChannelBlockCounter", fwkTYPE_UINT8, 1, "", ""},
    {2, 1, "CH1_EventNumber", fwkTYPE_UINT8, 1, "", ""},
    {3, 1, "CH1_SegmentNum", fwkTYPE_UINT32, 1, "", ""},
    {4, 1, "CH1_LastSegment", fwkTYPE_UINT8, 1, "", ""},
    {5, 3, "CH1_BUFFER1", fwkTYPE_INT16, 1, "", ""},
    {6, 4, "CH1_BUFFER2", fwkTYPE_INT16, 1, "", ""},
    {7, 5, "CH1_BUFFER3", fwkTYPE_INT16, 1, "", ""},
    {8, 6, "CH1_BUFFER4", fwkTYPE_INT16, 1, "", ""},
    {9, 2, "CH2_ChannelBlockCounter", fwkTYPE_UINT8, 1, "", ""},
    {10, 2, "CH2_EventNumber", fwkTYPE_UINT8, 1, "", ""},
    {11, 2, "CH2_SegmentNum", fwkTYPE_UINT32, 1, "", ""},
    {12, 2, "CH2_LastSegment", fwkTYPE_UINT8, 1, "", ""},
    {13, 7, "CH2_BUFFER1", fwkTYPE_INT16, 1, "", ""},
    {14, 8, "CH2_BUFFER2", fwkTYPE_INT16, 1, "", ""},
    {15, 9, "CH2_BUFFER3", fwkTYPE_INT16, 1, "", ""},
    {16, 10, "CH2_BUFFER4", fwkTYPE_INT16, 1, "", ""},
};

NorixTM_FAUManager::NorixTM_FAUManager() : NorixTM_DeviceManager(5000)
{
    setTables(&FAU_deviceInfo, FAU_boardInfo, FAU_groupInfo, FAU_chInfo);
}

_fwkCODE NorixTM_FAUManager::updateInfo(const DataBlock_t* db, const FAUBlockData_t* devHdr)
{
    _fwkCODE code = enterInfo(db, devHdr);
    if (code == fwkOK) {
        // Must pass before boardId is used as an index into groupMaxLength, which has room for
        // eight boards.
        code = norixCheckBoardId("FAU", devHdr->boardId, 8);
    }
    if (code != fwkOK) {
        return code;
    }
    unsigned long long* counts = groupMaxLength[phase][devHdr->boardId];
    // Group 0 counts the board's blocks whatever their channel; a channelId other than 0 or 1
    // stops at this count and still returns fwkOK.
    ++counts[0];
    if (devHdr->channelId == 0) {
        ++counts[1];
        // Assigned, not added, so a second block for the same buffer leaves the length unchanged.
        // With bufferId 0 to 3, channel 0 fills groups 3 to 6 and channel 1 groups 7 to 10;
        // channel 1 with bufferId 2 gives 7 + 2 = 9, BUFF3_CH2_GROUP.
        counts[3 + devHdr->bufferId] = FAU_BUFFER_SAMPLES;
    } else if (devHdr->channelId == 1) {
        ++counts[2];
        counts[7 + devHdr->bufferId] = FAU_BUFFER_SAMPLES;
    }
    return fwkOK;
}

_fwkCODE NorixTM_FAUManager::updateData(const DataBlock_t* db, const FAUBlockData_t* devHdr, void* data,
                                        unsigned long size)
{
    _fwkCODE code = enterData(db, devHdr, data, size);
    if (code == fwkOK) {
        code = norixCheckBoardId("FAU", devHdr->boardId, 8);
    }
    return code;
}
