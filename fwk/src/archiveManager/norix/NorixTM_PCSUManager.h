// The PCSU: one 51-byte status record per block, one time stamp and 95
// samples of its one board.
#ifndef NORIX_TM_PCSU_MANAGER_H
#define NORIX_TM_PCSU_MANAGER_H

#include "NorixTM_DeviceManager.h"

extern const DeviceInfo_t PCSU_deviceInfo;
extern const BoardInfo_t PCSU_boardInfo[1];
extern const GroupInfo_t PCSU_groupInfo[1];
extern ChInfo_t PCSU_chInfo[95];

class NorixTM_PCSUManager : public NorixTM_DeviceManager<PCSUBlockData_t, 1, 95, 1> {
public:
    NorixTM_PCSUManager();

    using NorixTM_DeviceManager::updateData;
    using NorixTM_DeviceManager::updateInfo;
    _fwkCODE updateInfo(const DataBlock_t* db, const PCSUBlockData_t* devHdr) override;
    _fwkCODE updateData(const DataBlock_t* db, const PCSUBlockData_t* devHdr, void* data,
                        unsigned long size) override;
};

#endif
