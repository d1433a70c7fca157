// The decoding of a Norix capture: owns the five device managers, switches
// them between the analysis and the import pass, hands each data block to the
// device its block type names and answers the importer's resource queries by
// device index (0 PCSU, 1 SCU, 2 CAU, 3 VAU, 4 FAU).
#ifndef NORIX_TM_PROTOCOL_MANAGER_H
#define NORIX_TM_PROTOCOL_MANAGER_H

#include "NorixTM_CAUManager.h"
#include "NorixTM_FAUManager.h"
#include "NorixTM_PCSUManager.h"
#include "NorixTM_SCUManager.h"
#include "NorixTM_VAUManager.h"

// Block types of DataBlock_t.
enum NorixBlockType : unsigned short {
    NORIX_BLOCK_CAU = 0,
    NORIX_BLOCK_VAU = 1,
    NORIX_BLOCK_SCU = 2,
    NORIX_BLOCK_PCSU = 3,
    NORIX_BLOCK_FAU = 4,
    NORIX_BLOCK_DSU = 5
};

// The device names by device index.
extern const DeviceInfo_t DEVICE_Info[5];

class NorixTM_ProtocolManager {
public:
    static constexpr unsigned short DEVICES = 5;

    // The managers start in the analysis pass. Large (two VAU frame
    // buffers): create it on the heap.
    NorixTM_ProtocolManager();
    ~NorixTM_ProtocolManager();

    NorixTM_ProtocolManager(const NorixTM_ProtocolManager&) = delete;
    NorixTM_ProtocolManager& operator=(const NorixTM_ProtocolManager&) = delete;

    _fwkCODE toInfoMode();
    _fwkCODE toDataMode();
    _fwkCODE finalizeDataMode();

    // `db` is a converted block header whose `length` bytes of device data
    // follow it in memory (the caller has checked they are there). A block
    // shorter than its device's record is refused with 18; blockType 6 to 15
    // with 13; DSU blocks are skipped.
    _fwkCODE updateInfo(DataBlock_t* db);
    _fwkCODE updateData(DataBlock_t* db);

    unsigned short getMaxDeviceCount(char_t phase) const;
    const char* getDeviceName(char_t phase, unsigned short device) const;
    unsigned short getMaxBoardCount(char_t phase, unsigned short device);
    boolean_t existBoard(char_t phase, unsigned short device, unsigned short brdId);
    const char* getBoardName(char_t phase, unsigned short device, unsigned short brdId);
    unsigned short getMaxGroupCount(char_t phase, unsigned short device, unsigned short brdId);
    unsigned short getMaxChannelCount(char_t phase, unsigned short device, unsigned short brdId);
    boolean_t existGroup(char_t phase, unsigned short device, unsigned short brdId, unsigned short grpId);
    const char* getGroupName(char_t phase, unsigned short device, unsigned short brdId, unsigned short grpId);
    double getGroupRate(char_t phase, unsigned short device, unsigned short brdId, unsigned short grpId);
    unsigned long long getGroupMaxLength(char_t phase, unsigned short device, unsigned short brdId,
                                         unsigned short grpId);
    unsigned long long getGroupDataLength(char_t phase, unsigned short device, unsigned short brdId,
                                          unsigned short grpId);
    fwkArchiveTimeDimImpl* getArcDimRef(char_t phase, unsigned short device, unsigned short brdId,
                                        unsigned short grpId);
    boolean_t existChannel(char_t phase, unsigned short device, unsigned short brdId, unsigned short chId);
    const char* getChannelName(char_t phase, unsigned short device, unsigned short brdId,
                               unsigned short chId);
    fwkTYPE getChannelType(char_t phase, unsigned short device, unsigned short brdId, unsigned short chId);
    double getChannelRate(char_t phase, unsigned short device, unsigned short brdId, unsigned short chId);
    unsigned long long getChannelDepth(char_t phase, unsigned short device, unsigned short brdId,
                                       unsigned short chId);
    unsigned short getChannelGroupOwner(char_t phase, unsigned short device, unsigned short brdId,
                                        unsigned short chId);
    fwkArchiveChannelImpl* getArcChRef(char_t phase, unsigned short device, unsigned short brdId,
                                       unsigned short chId);
    _fwkCODE setArcChRef(char_t phase, unsigned short device, unsigned short brdId, unsigned short chId,
                         fwkArchiveChannelImpl* arcChRef);

private:
    // The device manager of a device index, or null with a record.
    NorixTM_AbsDeviceManager* device(unsigned short index) const;
    _fwkCODE dispatch(DataBlock_t* db, bool data);

    NorixTM_AbsDeviceManager* devices[DEVICES];
    NorixTM_PCSUManager pcsu;
    NorixTM_SCUManager scu;
    NorixTM_CAUManager cau;
    NorixTM_VAUManager vau;
    NorixTM_FAUManager fau;
};

#endif
