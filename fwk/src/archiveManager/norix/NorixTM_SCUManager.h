// The SCU: one 14-byte status record per block from board 0 or 1, one time
// stamp and 41 samples of that board.
#ifndef NORIX_TM_SCU_MANAGER_H
#define NORIX_TM_SCU_MANAGER_H

#include "NorixTM_DeviceManager.h"

extern const DeviceInfo_t SCU_deviceInfo;
extern const BoardInfo_t SCU_boardInfo[2];
extern const GroupInfo_t SCU_groupInfo[1];
extern ChInfo_t SCU_chInfo[41];

class NorixTM_SCUManager : public NorixTM_DeviceManager<SCUBlockData_t, 2, 41, 1> {
public:
    NorixTM_SCUManager();

    using NorixTM_DeviceManager::updateData;
    using NorixTM_DeviceManager::updateInfo;
    // A boardId of 2 or more is refused with 20.
    _fwkCODE updateInfo(const DataBlock_t* db, const SCUBlockData_t* devHdr) override;
    _fwkCODE updateData(const DataBlock_t* db, const SCUBlockData_t* devHdr, void* data,
                        unsigned long size) override;
};

#endif
