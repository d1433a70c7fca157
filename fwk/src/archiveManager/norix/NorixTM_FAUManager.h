// The FAU: eight boards of two acquisition channels with four buffers each.
// The analysis pass counts its blocks per group so that its archive structure
// exists; the import pass stores nothing of it.
#ifndef NORIX_TM_FAU_MANAGER_H
#define NORIX_TM_FAU_MANAGER_H

#include "NorixTM_DeviceManager.h"

extern const DeviceInfo_t FAU_deviceInfo;
extern const BoardInfo_t FAU_boardInfo[8];
extern const GroupInfo_t FAU_groupInfo[11];
extern ChInfo_t FAU_chInfo[17];

// Samples counted for a buffer group that a block names: 8 MiB of int16.
constexpr unsigned long long FAU_BUFFER_SAMPLES = 4194304ull;

class NorixTM_FAUManager : public NorixTM_DeviceManager<FAUBlockData_t, 8, 17, 11> {
public:
    NorixTM_FAUManager();

    using NorixTM_DeviceManager::updateData;
    using NorixTM_DeviceManager::updateInfo;
    // A boardId of 8 or more is refused with 20.
    _fwkCODE updateInfo(const DataBlock_t* db, const FAUBlockData_t* devHdr) override;
    _fwkCODE updateData(const DataBlock_t* db, const FAUBlockData_t* devHdr, void* data,
                        unsigned long size) override;
};

#endif
