/*
 * Routes each data block to the manager of its device and forwards resource queries to the same
 * managers by device index. Both passes share one path: updateInfo and updateData call dispatch,
 * which picks the record type from the block type, and route validates the record before the
 * manager sees it. The mode switches walk the devices array in index order. That array and
 * DEVICE_Info must keep the same order, since one index serves both.
 */
#include "NorixTM_ProtocolManager.h"

const DeviceInfo_t DEVICE_Info[5] = {
    {0, "PCSU", ""}, {1, "SCU", ""}, {2, "CAU", ""}, {3, "VAU", ""}, {4, "FAU", ""}};

namespace {

// Converts and checks the device record after `db`, then hands the block to
// `manager`: the payload after the record when `payload` is set, else none.
template <typename R, typename M>
_fwkCODE route(M& manager, DataBlock_t* db, bool data, _fwkCODE (*rotate)(R*), _fwkCODE (*check)(const R*),
               const char* dev, bool payload)
{
    // Comes first because the steps below read a whole R behind the block header. length leaves
    // out the header itself: for a 51-byte record, 50 is refused and 51 passes.
    if (db->length < sizeof(R)) {
        FWK_LOG("Short %s block: length %u, its record needs %u bytes", dev,
                static_cast<unsigned int>(db->length), static_cast<unsigned int>(sizeof(R)));
        return fwkE_FORMAT;
    }
    // db + 1 steps over one whole DataBlock_t, so hdr points into the caller's memory. rotate
    // works on the record there, and a second call with the same memory would hand it a record
    // already rotated.
    R* hdr = reinterpret_cast<R*>(db + 1);
    _fwkCODE code = rotate(hdr);
    if (code != fwkOK) {
        FWK_LOG("Unable to perform rotate_%sBlockData_t()", dev);
        return code;
    }
    // Runs after rotate so that it judges the converted values; the manager is not called when it
    // fails.
    code = check(hdr);
    if (code != fwkOK) {
        FWK_LOG("Invalid %s Data Block Header", dev);
        return code;
    }
    if (!data) {
        code = manager.updateInfo(db, hdr);
        if (code != fwkOK) {
            FWK_LOG("Unable to %s update info", dev);
        }
        return code;
    }
    void* rest = payload ? static_cast<void*>(hdr + 1) : nullptr;
    // The length test above keeps this subtraction from wrapping below zero. A 51-byte record in a
    // block of length 151 leaves 100 bytes of payload, and a block that just holds its record
    // gives size 0 with a non-null pointer. Without payload, bytes after the record are ignored.
    const unsigned long size = payload ? db->length - sizeof(R) : 0;
    code = manager.updateData(db, hdr, rest, size);
    if (code != fwkOK) {
        FWK_LOG("Unable to %s update data", dev);
    }
    return code;
}

} // namespace

// The order of the pointers fixes the device index used by the queries. The body runs once the
// five managers are constructed, so toInfoMode can call through the pointers.
NorixTM_ProtocolManager::NorixTM_ProtocolManager() : devices{&pcsu, &scu, &cau, &vau, &fau}
{
    toInfoMode();
}

// The managers are direct members and devices merely points at them, so there is nothing to
// delete.
NorixTM_ProtocolManager::~NorixTM_ProtocolManager() = default;

// Stops at the first manager that fails and returns its code. If index 2 fails, 0 and 1 have
// already switched while 3 and 4 have not been asked.
_fwkCODE NorixTM_ProtocolManager::toInfoMode()
{
    for (NorixTM_AbsDeviceManager* d : devices) {
        const _fwkCODE code = d->toInfoMode();
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

_fwkCODE NorixTM_ProtocolManager::toDataMode()
{
    for (NorixTM_AbsDeviceManager* d : devices) {
        const _fwkCODE code = d->toDataMode();
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

// A failure ends the loop here too, so the managers after the failing one are not finalized.
_fwkCODE NorixTM_ProtocolManager::finalizeDataMode()
{
    for (NorixTM_AbsDeviceManager* d : devices) {
        const _fwkCODE code = d->finalizeDataMode();
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

_fwkCODE NorixTM_ProtocolManager::dispatch(DataBlock_t* db, bool data)
{
    if (db == nullptr) {
        FWK_LOG("Parameter <p> is NULL");
        return fwkE_NULL_PARAM;
    }
    // Block types are numbered differently from device indexes: CAU is block type 0 but device 2.
    // The cases therefore name the manager directly instead of indexing devices.
    switch (db->blockType) {
    case NORIX_BLOCK_CAU:
        return route(cau, db, data, rotate_CAUBlockData_t, check_CAUBlockData_t, "CAU", true);
    case NORIX_BLOCK_VAU:
        return route(vau, db, data, rotate_VAUBlockData_t, check_VAUBlockData_t, "VAU", true);
    case NORIX_BLOCK_SCU:
        // The final false means this device's data is the record alone, so its manager gets a null
        // pointer and size 0.
        return route(scu, db, data, rotate_SCUBlockData_t, check_SCUBlockData_t, "SCU", false);
    case NORIX_BLOCK_PCSU:
        return route(pcsu, db, data, rotate_PCSUBlockData_t, check_PCSUBlockData_t, "PCSU", false);
    case NORIX_BLOCK_FAU:
        return route(fau, db, data, rotate_FAUBlockData_t, check_FAUBlockData_t, "FAU", true);
    // Returns success before route, so neither the length nor the content of such a block is
    // looked at.
    case NORIX_BLOCK_DSU:
        return fwkOK;
    default:
        FWK_LOG("Invalid Block Type %u", static_cast<unsigned int>(db->blockType));
        return fwkE_INNER;
    }
}

_fwkCODE NorixTM_ProtocolManager::updateInfo(DataBlock_t* db)
{
    return dispatch(db, false);
}

_fwkCODE NorixTM_ProtocolManager::updateData(DataBlock_t* db)
{
    return dispatch(db, true);
}

// The single range check behind the queries. The index is unsigned, so the upper bound is enough:
// 4 is the last valid value and 5 gives null.
NorixTM_AbsDeviceManager* NorixTM_ProtocolManager::device(unsigned short index) const
{
    if (index >= DEVICES) {
        FWK_LOG("Parameter <device> is out of range");
        return nullptr;
    }
    return devices[index];
}

unsigned short NorixTM_ProtocolManager::getMaxDeviceCount(char_t) const
{
    return DEVICES;
}

const char* NorixTM_ProtocolManager::getDeviceName(char_t, unsigned short index) const
{
    // The lookup through device() serves as the range check for DEVICE_Info, which has the same
    // five entries.
    return device(index) != nullptr ? DEVICE_Info[index].name : nullptr;
}

// Every query asks the device's manager; an unknown device gives the neutral
// value (0, false or null) after one record.
#define NORIX_QUERY(neutral, call)                                                                           \
    NorixTM_AbsDeviceManager* d = device(index);                                                             \
    return d != nullptr ? d->call : neutral

unsigned short NorixTM_ProtocolManager::getMaxBoardCount(char_t phase, unsigned short index)
{
    // The macro declares a local and returns, so it has to be the last statement of a method, and
    // it reads the parameter by the name index.
    NORIX_QUERY(0, getMaxBoardCount(phase));
}

boolean_t NorixTM_ProtocolManager::existBoard(char_t phase, unsigned short index, unsigned short brdId)
{
    NORIX_QUERY(0, existBoard(phase, brdId));
}

const char* NorixTM_ProtocolManager::getBoardName(char_t phase, unsigned short index, unsigned short brdId)
{
    NORIX_QUERY(nullptr, getBoardName(phase, brdId));
}

unsigned short NorixTM_ProtocolManager::getMaxGroupCount(char_t phase, unsigned short index,
                                                         unsigned short brdId)
{
    NORIX_QUERY(0, getMaxGroupCount(phase, brdId));
}

unsigned short NorixTM_ProtocolManager::getMaxChannelCount(char_t phase, unsigned short index,
                                                           unsigned short brdId)
{
    NORIX_QUERY(0, getMaxChannelCount(phase, brdId));
}

boolean_t NorixTM_ProtocolManager::existGroup(char_t phase, unsigned short index, unsigned short brdId,
                                              unsigned short grpId)
{
    NORIX_QUERY(0, existGroup(phase, brdId, grpId));
}

const char* NorixTM_ProtocolManager::getGroupName(char_t phase, unsigned short index, unsigned short brdId,
                                                  unsigned short grpId)
{
    NORIX_QUERY(nullptr, getGroupName(phase, brdId, grpId));
}

double NorixTM_ProtocolManager::getGroupRate(char_t phase, unsigned short index, unsigned short brdId,
                                             unsigned short grpId)
{
    NORIX_QUERY(0.0, getGroupRate(phase, brdId, grpId));
}

unsigned long long NorixTM_ProtocolManager::getGroupMaxLength(char_t phase, unsigned short index,
                                                              unsigned short brdId, unsigned short grpId)
{
    NORIX_QUERY(0, getGroupMaxLength(phase, brdId, grpId));
}

unsigned long long NorixTM_ProtocolManager::getGroupDataLength(char_t phase, unsigned short index,
                                                               unsigned short brdId, unsigned short grpId)
{
    // The PCSU manager compares this same value of its own group with its capacity to decide when
    // to write.
    NORIX_QUERY(0, getGroupDataLength(phase, brdId, grpId));
}

fwkArchiveTimeDimImpl* NorixTM_ProtocolManager::getArcDimRef(char_t phase, unsigned short index,
                                                             unsigned short brdId, unsigned short grpId)
{
    NORIX_QUERY(nullptr, getArcDimRef(phase, brdId, grpId));
}

boolean_t NorixTM_ProtocolManager::existChannel(char_t phase, unsigned short index, unsigned short brdId,
                                                unsigned short chId)
{
    NORIX_QUERY(0, existChannel(phase, brdId, chId));
}

const char* NorixTM_ProtocolManager::getChannelName(char_t phase, unsigned short index, unsigned short brdId,
                                                    unsigned short chId)
{
    NORIX_QUERY(nullptr, getChannelName(phase, brdId, chId));
}

fwkTYPE NorixTM_ProtocolManager::getChannelType(char_t phase, unsigned short index, unsigned short brdId,
                                                unsigned short chId)
{
    // An unknown device gives fwkTYPE_UNDEF here rather than a plain zero.
    NORIX_QUERY(fwkTYPE_UNDEF, getChannelType(phase, brdId, chId));
}

double NorixTM_ProtocolManager::getChannelRate(char_t phase, unsigned short index, unsigned short brdId,
                                               unsigned short chId)
{
    NORIX_QUERY(0.0, getChannelRate(phase, brdId, chId));
}

unsigned long long NorixTM_ProtocolManager::getChannelDepth(char_t phase, unsigned short index,
                                                            unsigned short brdId, unsigned short chId)
{
    NORIX_QUERY(0, getChannelDepth(phase, brdId, chId));
}

unsigned short NorixTM_ProtocolManager::getChannelGroupOwner(char_t phase, unsigned short index,
                                                             unsigned short brdId, unsigned short chId)
{
    // 0 is also a real group number, so the result alone does not tell an unknown device from a
    // channel in group 0.
    NORIX_QUERY(0, getChannelGroupOwner(phase, brdId, chId));
}

fwkArchiveChannelImpl* NorixTM_ProtocolManager::getArcChRef(char_t phase, unsigned short index,
                                                            unsigned short brdId, unsigned short chId)
{
    NORIX_QUERY(nullptr, getArcChRef(phase, brdId, chId));
}

_fwkCODE NorixTM_ProtocolManager::setArcChRef(char_t phase, unsigned short index, unsigned short brdId,
                                              unsigned short chId, fwkArchiveChannelImpl* arcChRef)
{
    // Tested before the device lookup, so a null reference with a bad index yields fwkE_NULL_PARAM
    // and one log record.
    if (arcChRef == nullptr) {
        FWK_LOG("Parameter <arcChRef> is NULL");
        return fwkE_NULL_PARAM;
    }
    // An unknown device must not look like success to the caller, so the fallback is an error
    // code, fwkE_RANGE.
    NORIX_QUERY(fwkE_RANGE, setArcChRef(phase, brdId, chId, arcChRef));
}
