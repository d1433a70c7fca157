// The device managers of a Norix capture: the interface through which the
// protocol manager drives every device alike, and the class template that
// implements it from a device's resource tables. A device class derives from
// one instance, points the tables at its own and decodes its blocks in the two
// typed updates: counting records per (phase, board, group) in the analysis
// pass, buffering time stamps and sample rows in the import pass, which the
// template writes to the archive in batches of `capacity` records.
#ifndef NORIX_TM_DEVICE_MANAGER_H
#define NORIX_TM_DEVICE_MANAGER_H

#include "NorixTM_types.h"
#include "fwkArchiveImpl.h"
#include "fwkVariant.h"

#include <cstdio>
#include <cstring>

struct DeviceInfo_t {
    unsigned short id; // device index: PCSU 0, SCU 1, CAU 2, VAU 3, FAU 4
    const char* name;
    const char* description;
};

struct BoardInfo_t {
    unsigned short id;
    unsigned short deviceId;
    const char* name; // first part of the board's group and channel names
    const char* description;
};

struct GroupInfo_t {
    unsigned short id;
    const char* name;
    double rate; // Hz; 0 where the rate is set per block
    const char* description;
};

struct ChInfo_t {
    unsigned short id;
    unsigned short groupId;
    const char* name;
    fwkTYPE type;
    unsigned long long depth; // items per sample row
    const char* unit;
    const char* description;
};

// Longest name a manager returns, without its NUL.
constexpr size_t NORIX_NAME_MAX = 255;

// Kinds of the entries of a device's field list: the byte, the host-order
// 16-bit word at the byte, or one bit of the byte.
enum NorixFieldKind { NORIX_FIELD_U8, NORIX_FIELD_U16, NORIX_FIELD_FLAG };

constexpr fwkTYPE norixFieldType(NorixFieldKind kind)
{
    return kind == NORIX_FIELD_U16 ? fwkTYPE_UINT16 : fwkTYPE_UINT8;
}

// One field-list entry in a device's typed update, with `board`, `rec` and
// `code` in scope: appends the entry while `code` is 0. Expanded from the
// list file, its failure record names that file and the entry's line.
#define NORIX_APPEND_FIELD(message, ch, kind, byte, bit)                                                     \
    if (code == fwkOK) {                                                                                     \
        code = appendField(board, ch, NORIX_FIELD_##kind, rec, byte, bit);                                   \
        if (code != fwkOK) {                                                                                 \
            FWK_LOG(message, ch);                                                                            \
        }                                                                                                    \
    }

// Refuses a board index a device does not have: 20 with one record.
_fwkCODE norixCheckBoardId(const char* device, unsigned int boardId, unsigned int boards);

class NorixTM_AbsDeviceManager {
public:
    virtual _fwkCODE updateInfo(const DataBlock_t* db, const void* devHdr) = 0;
    virtual _fwkCODE updateData(const DataBlock_t* db, const void* devHdr, void* data,
                                unsigned long size) = 0;
    virtual _fwkCODE toInfoMode() = 0;
    virtual _fwkCODE toDataMode() = 0;
    virtual _fwkCODE finalizeDataMode() = 0;
    virtual _fwkCODE writePhase(char_t phase) = 0;
    virtual _fwkCODE writeBoard(char_t phase, unsigned short brdId) = 0;
    virtual _fwkCODE writeGroup(char_t phase, unsigned short brdId, unsigned short grpId) = 0;
    virtual boolean_t existBoard(char_t phase, unsigned short brdId) = 0;
    virtual boolean_t existGroup(char_t phase, unsigned short brdId, unsigned short grpId) = 0;
    virtual boolean_t existChannel(char_t phase, unsigned short brdId, unsigned short chId) = 0;
    virtual unsigned short getMaxBoardCount(char_t phase) = 0;
    virtual unsigned short getMaxGroupCount(char_t phase, unsigned short brdId) = 0;
    virtual unsigned short getMaxChannelCount(char_t phase, unsigned short brdId) = 0;
    virtual const char* getBoardName(char_t phase, unsigned short brdId) = 0;
    virtual const char* getGroupName(char_t phase, unsigned short brdId, unsigned short grpId) = 0;
    virtual double getGroupRate(char_t phase, unsigned short brdId, unsigned short grpId) = 0;
    virtual unsigned long long getGroupMaxLength(char_t phase, unsigned short brdId,
                                                 unsigned short grpId) = 0;
    virtual const char* getChannelName(char_t phase, unsigned short brdId, unsigned short chId) = 0;
    virtual fwkTYPE getChannelType(char_t phase, unsigned short brdId, unsigned short chId) = 0;
    virtual double getChannelRate(char_t phase, unsigned short brdId, unsigned short chId) = 0;
    virtual unsigned long long getChannelDepth(char_t phase, unsigned short brdId, unsigned short chId) = 0;
    virtual unsigned short getChannelGroupOwner(char_t phase, unsigned short brdId, unsigned short chId) = 0;
    virtual unsigned long long getGroupDataLength(char_t phase, unsigned short brdId,
                                                  unsigned short grpId) = 0;
    virtual _fwkCODE setArcChRef(char_t phase, unsigned short brdId, unsigned short chId,
                                 fwkArchiveChannelImpl* arcChRef) = 0;
    virtual fwkArchiveChannelImpl* getArcChRef(char_t phase, unsigned short brdId, unsigned short chId) = 0;
    virtual fwkArchiveTimeDimImpl* getArcDimRef(char_t phase, unsigned short brdId, unsigned short grpId) = 0;

protected:
    // Managers are owned by value and never deleted through this interface.
    ~NorixTM_AbsDeviceManager() = default;
};

template <typename BlockT, unsigned short boards, unsigned short channels, unsigned short groups>
class NorixTM_DeviceManager : public NorixTM_AbsDeviceManager {
public:
    static constexpr int PHASES = 2;

    explicit NorixTM_DeviceManager(unsigned long capacity_)
        : deviceInfo(nullptr), boardInfo(nullptr), phase(0), blockTime(0), capacity(capacity_)
    {
        for (unsigned short b = 0; b < boards; ++b) {
            groupInfo[b] = nullptr;
            chInfo[b] = nullptr;
        }
        clearCounts();
    }

    NorixTM_DeviceManager(const NorixTM_DeviceManager&) = delete;
    NorixTM_DeviceManager& operator=(const NorixTM_DeviceManager&) = delete;

    _fwkCODE updateInfo(const DataBlock_t* db, const void* devHdr) override
    {
        return updateInfo(db, static_cast<const BlockT*>(devHdr));
    }

    _fwkCODE updateData(const DataBlock_t* db, const void* devHdr, void* data, unsigned long size) override
    {
        return updateData(db, static_cast<const BlockT*>(devHdr), data, size);
    }

    // Forgets the counts and archive references of an earlier analysis. A
    // channel depth it raised stays in the device's table.
    _fwkCODE toInfoMode() override
    {
        clearCounts();
        return fwkOK;
    }

    // Shapes every buffer of an existing group and empties it. A buffer holds
    // at most one batch (`capacity` rows) before it grows by what one block
    // adds, so memory follows the batch, not the capture.
    _fwkCODE toDataMode() override
    {
        for (int p = 0; p < PHASES; ++p) {
            for (unsigned short b = 0; b < boards; ++b) {
                for (unsigned short g = 0; g < groups; ++g) {
                    timestamps[p][b][g].redef(fwkTYPE_UINT32, batchRows(groupMaxLength[p][b][g]), 1);
                    timestamps[p][b][g].clean();
                }
                for (unsigned short c = 0; c < channels; ++c) {
                    const ChInfo_t& ch = chInfo[b][c];
                    data[p][b][c].redef(ch.type, batchRows(groupMaxLength[p][b][ch.groupId]),
                                        static_cast<unsigned long>(ch.depth));
                    data[p][b][c].clean();
                }
            }
        }
        return fwkOK;
    }

    _fwkCODE finalizeDataMode() override
    {
        _fwkCODE code = writePhase(0);
        if (code != fwkOK) {
            FWK_LOG("Unable to write data");
            writePhase(1);
            return code;
        }
        code = writePhase(1);
        if (code != fwkOK) {
            FWK_LOG("Unable to write data");
        }
        return code;
    }

    _fwkCODE writePhase(char_t ph) override
    {
        _fwkCODE code = fwkOK;
        for (unsigned short b = 0; b < boards && code == fwkOK; ++b) {
            if (existBoard(ph, b)) {
                code = writeBoard(ph, b);
            }
        }
        return code;
    }

    _fwkCODE writeBoard(char_t ph, unsigned short brdId) override
    {
        _fwkCODE code = fwkOK;
        for (unsigned short g = 0; g < groups && code == fwkOK; ++g) {
            if (existGroup(ph, brdId, g)) {
                code = writeGroup(ph, brdId, g);
            }
        }
        return code;
    }

    _fwkCODE writeGroup(char_t ph, unsigned short brdId, unsigned short grpId) override
    {
        if (!existGroup(ph, brdId, grpId)) {
            FWK_LOG("Invalid brdId=%u grpId=%u", brdId, grpId);
            return fwkE_INVALID;
        }
        fwkVariant& stamps = timestamps[ph][brdId][grpId];
        const unsigned long n = stamps.length();
        if (n == 0) {
            return fwkOK;
        }
        fwkArchiveTimeDimImpl* dim = arcDimRef[ph][brdId][grpId];
        if (dim == nullptr) {
            FWK_LOG("Unable to add slots brdId=%u grpId=%u", brdId, grpId);
            return fwkE_SIZE_LIMIT;
        }
        // The used count is stored with every batch, so the file holds the
        // batches written so far even if the import never closes it.
        const unsigned long start = dim->getLength();
        if (dim->addSlots(&stamps) == -1) {
            FWK_LOG("Unable to add slots brdId=%u grpId=%u", brdId, grpId);
            return fwkE_SIZE_LIMIT;
        }
        _fwkCODE code = empty(&stamps);
        if (code != fwkOK) {
            FWK_LOG("Unable to clean timestamps");
            return code;
        }
        for (unsigned short c = 0; c < channels && code == fwkOK; ++c) {
            if (chInfo[brdId][c].groupId != grpId || !existChannel(ph, brdId, c)) {
                continue;
            }
            fwkVariant& rows = data[ph][brdId][c];
            const unsigned long count = rows.length() < n ? rows.length() : n;
            if (count == 0) {
                continue;
            }
            fwkArchiveChannelImpl* channel = arcChRef[ph][brdId][c];
            if (channel == nullptr || channel->write(start, count, &rows) != fwkOK) {
                FWK_LOG("Unable to write data brdId=%u grpId=%u", brdId, grpId);
                code = fwkE_SIZE_LIMIT;
                continue;
            }
            code = empty(&rows);
            if (code != fwkOK) {
                FWK_LOG("Unable to clean data brdId=%u grpId=%u", brdId, grpId);
            }
        }
        return code;
    }

    boolean_t existBoard(char_t ph, unsigned short brdId) override
    {
        if (!validBoard(brdId)) {
            return 0;
        }
        for (unsigned short g = 0; g < groups; ++g) {
            if (groupMaxLength[ph][brdId][g] > 0) {
                return 1;
            }
        }
        return 0;
    }

    boolean_t existGroup(char_t ph, unsigned short brdId, unsigned short grpId) override
    {
        if (!validBoard(brdId)) {
            return 0;
        }
        if (grpId >= groups) {
            FWK_LOG("Invalid resource grpId=%u", grpId);
            return 0;
        }
        return groupMaxLength[ph][brdId][grpId] > 0 ? 1 : 0;
    }

    boolean_t existChannel(char_t ph, unsigned short brdId, unsigned short chId) override
    {
        if (chId >= channels) {
            return 0;
        }
        return existGroup(ph, brdId, getChannelGroupOwner(ph, brdId, chId));
    }

    unsigned short getMaxBoardCount(char_t) override { return boards; }
    unsigned short getMaxGroupCount(char_t, unsigned short) override { return groups; }
    unsigned short getMaxChannelCount(char_t, unsigned short) override { return channels; }

    const char* getBoardName(char_t, unsigned short brdId) override
    {
        return validBoard(brdId) ? boardInfo[brdId].name : nullptr;
    }

    const char* getGroupName(char_t, unsigned short brdId, unsigned short grpId) override
    {
        if (!validGroup(brdId, grpId)) {
            return nullptr;
        }
        std::snprintf(groupName, sizeof groupName, "%s_%s", boardInfo[brdId].name,
                      groupInfo[brdId][grpId].name);
        return groupName;
    }

    double getGroupRate(char_t, unsigned short brdId, unsigned short grpId) override
    {
        return validGroup(brdId, grpId) ? groupInfo[brdId][grpId].rate : 0.0;
    }

    unsigned long long getGroupMaxLength(char_t ph, unsigned short brdId, unsigned short grpId) override
    {
        return validGroup(brdId, grpId) ? groupMaxLength[ph][brdId][grpId] : 0;
    }

    const char* getChannelName(char_t, unsigned short brdId, unsigned short chId) override
    {
        if (!validChannel(brdId, chId)) {
            return nullptr;
        }
        std::snprintf(channelName, sizeof channelName, "%s_%s", boardInfo[brdId].name,
                      chInfo[brdId][chId].name);
        return channelName;
    }

    fwkTYPE getChannelType(char_t, unsigned short brdId, unsigned short chId) override
    {
        return validChannel(brdId, chId) ? chInfo[brdId][chId].type : fwkTYPE_UNDEF;
    }

    double getChannelRate(char_t, unsigned short brdId, unsigned short chId) override
    {
        return validChannel(brdId, chId) ? groupInfo[brdId][chInfo[brdId][chId].groupId].rate : 0.0;
    }

    unsigned long long getChannelDepth(char_t, unsigned short brdId, unsigned short chId) override
    {
        return validChannel(brdId, chId) ? chInfo[brdId][chId].depth : 0;
    }

    unsigned short getChannelGroupOwner(char_t, unsigned short brdId, unsigned short chId) override
    {
        return validChannel(brdId, chId) ? chInfo[brdId][chId].groupId : 0;
    }

    unsigned long long getGroupDataLength(char_t ph, unsigned short brdId, unsigned short grpId) override
    {
        return validGroup(brdId, grpId) ? timestamps[ph][brdId][grpId].length() : 0;
    }

    _fwkCODE setArcChRef(char_t ph, unsigned short brdId, unsigned short chId,
                         fwkArchiveChannelImpl* ref) override
    {
        if (!existChannel(ph, brdId, chId)) {
            FWK_LOG("Invalid resource brdId=%u, chId=%u", brdId, chId);
            return fwkE_RANGE;
        }
        if (ref == nullptr) {
            FWK_LOG("Parameter <arcChRef> is NULL");
            return fwkE_NULL_PARAM;
        }
        const unsigned short g = chInfo[brdId][chId].groupId;
        arcChRef[ph][brdId][chId] = ref;
        if (arcDimRef[ph][brdId][g] == nullptr) {
            arcDimRef[ph][brdId][g] = ref->getDimension();
            return fwkOK;
        }
        if (ref->getDimension() != arcDimRef[ph][brdId][g]) {
            FWK_LOG("Invalid Channel Group dimension");
            return fwkE_STATE;
        }
        return fwkOK;
    }

    fwkArchiveChannelImpl* getArcChRef(char_t ph, unsigned short brdId, unsigned short chId) override
    {
        if (!existChannel(ph, brdId, chId)) {
            FWK_LOG("Invalid resource brdId=%u, chId=%u", brdId, chId);
            return nullptr;
        }
        return arcChRef[ph][brdId][chId];
    }

    fwkArchiveTimeDimImpl* getArcDimRef(char_t ph, unsigned short brdId, unsigned short grpId) override
    {
        if (!existBoard(ph, brdId) || grpId >= groups) {
            FWK_LOG("Invalid resource brdId=%u, grpId=%u", brdId, grpId);
            return nullptr;
        }
        return arcDimRef[ph][brdId][grpId];
    }

    // Takes phase and time (ms, modulo 2^32) from the block.
    virtual _fwkCODE updateInfo(const DataBlock_t* db, const BlockT*) { return takeBlock(db); }

    virtual _fwkCODE updateData(const DataBlock_t* db, const BlockT*, void*, unsigned long)
    {
        return takeBlock(db);
    }

protected:
    // The start of every device's typed updates: the null checks, then the
    // template's update, each failure logged.
    _fwkCODE enterInfo(const DataBlock_t* db, const BlockT* devHdr)
    {
        const _fwkCODE code = checkUpdate(db, devHdr);
        if (code == fwkOK && NorixTM_DeviceManager::updateInfo(db, devHdr) != fwkOK) {
            FWK_LOG("Unable to call parent's method ::updateInfo(db, devHdr)");
            return fwkE_NULL_PARAM;
        }
        return code;
    }

    _fwkCODE enterData(const DataBlock_t* db, const BlockT* devHdr, void* payload, unsigned long size)
    {
        const _fwkCODE code = checkUpdate(db, devHdr);
        if (code == fwkOK && NorixTM_DeviceManager::updateData(db, devHdr, payload, size) != fwkOK) {
            FWK_LOG("Unable to call parent's method ::updateData(db, devHdr, data, size)");
            return fwkE_NULL_PARAM;
        }
        return code;
    }

    // Points the device and board tables and every board's group and channel
    // tables at the device's tables. The channel table is the device's one
    // writable table: a depth raised through one manager is seen by every
    // manager of the device and every later import.
    void setTables(const DeviceInfo_t* dev, const BoardInfo_t* brd, const GroupInfo_t* grp, ChInfo_t* chTab)
    {
        deviceInfo = dev;
        boardInfo = brd;
        for (unsigned short b = 0; b < boards; ++b) {
            groupInfo[b] = grp;
            chInfo[b] = chTab;
        }
    }

    // Flushes the group when a batch is buffered: the code of that write.
    _fwkCODE flushFull(unsigned short brdId, unsigned short grpId)
    {
        if (getGroupDataLength(phase, brdId, grpId) >= capacity) {
            return writeGroup(phase, brdId, grpId);
        }
        return fwkOK;
    }

    _fwkCODE appendTime(unsigned short brdId, unsigned short grpId, unsigned int ms)
    {
        return timestamps[phase][brdId][grpId].append(fwkTYPE_UINT32, &ms, 1);
    }

    template <typename T>
    _fwkCODE appendSample(unsigned short brdId, unsigned short chId, fwkTYPE type, T value)
    {
        return data[phase][brdId][chId].append(type, &value, 1);
    }

    // Appends one field-list entry of the converted record `rec`.
    _fwkCODE appendField(unsigned short brdId, unsigned short chId, NorixFieldKind kind,
                         const unsigned char* rec, size_t byte, unsigned int bit)
    {
        if (kind == NORIX_FIELD_U16) {
            unsigned short word = 0;
            std::memcpy(&word, rec + byte, sizeof word);
            return appendSample(brdId, chId, fwkTYPE_UINT16, word);
        }
        const unsigned char value =
            kind == NORIX_FIELD_FLAG ? static_cast<unsigned char>((rec[byte] >> bit) & 1u) : rec[byte];
        return appendSample(brdId, chId, fwkTYPE_UINT8, value);
    }

    const DeviceInfo_t* deviceInfo;
    const BoardInfo_t* boardInfo;
    const GroupInfo_t* groupInfo[boards];
    ChInfo_t* chInfo[boards];
    char_t phase;
    unsigned int blockTime;
    unsigned long long capacity;
    unsigned long long groupMaxLength[PHASES][boards][groups];
    fwkVariant timestamps[PHASES][boards][groups];
    fwkVariant data[PHASES][boards][channels];
    fwkArchiveTimeDimImpl* arcDimRef[PHASES][boards][groups];
    fwkArchiveChannelImpl* arcChRef[PHASES][boards][channels];

private:
    static _fwkCODE checkUpdate(const DataBlock_t* db, const BlockT* devHdr)
    {
        if (db == nullptr) {
            FWK_LOG("Parameter <db> is NULL");
            return fwkE_NULL_PARAM;
        }
        if (devHdr == nullptr) {
            FWK_LOG("Parameter <devHdr> is NULL");
            return fwkE_NULL_PARAM;
        }
        return fwkOK;
    }

    _fwkCODE takeBlock(const DataBlock_t* db)
    {
        if (db == nullptr) {
            FWK_LOG("Parameter <db> is null");
            return fwkE_NULL_PARAM;
        }
        blockTime = static_cast<unsigned int>(db->time) * 10u;
        phase = static_cast<char_t>(db->phase);
        return fwkOK;
    }

    // Drops the rows of a written batch and keeps the buffer for the next:
    // only the rows in use are ever written, so nothing is zeroed.
    static _fwkCODE empty(fwkVariant* rows) { return rows->redim(0, rows->depth()); }

    void clearCounts()
    {
        std::memset(groupMaxLength, 0, sizeof groupMaxLength);
        std::memset(arcDimRef, 0, sizeof arcDimRef);
        std::memset(arcChRef, 0, sizeof arcChRef);
    }

    unsigned long batchRows(unsigned long long count) const
    {
        return static_cast<unsigned long>(count < capacity ? count : capacity);
    }

    bool validBoard(unsigned short brdId) const
    {
        if (brdId >= boards) {
            FWK_LOG("Invalid resource brdId=%u", brdId);
            return false;
        }
        return true;
    }

    bool validGroup(unsigned short brdId, unsigned short grpId) const
    {
        if (!validBoard(brdId)) {
            return false;
        }
        if (grpId >= groups) {
            FWK_LOG("Invalid resource brdId=%u grpId=%u", brdId, grpId);
            return false;
        }
        return true;
    }

    bool validChannel(unsigned short brdId, unsigned short chId) const
    {
        if (!validBoard(brdId)) {
            return false;
        }
        if (chId >= channels) {
            FWK_LOG("Invalid resource brdId=%u chId=%u", brdId, chId);
            return false;
        }
        return true;
    }

    // One buffer per operation for all managers of the device class: a call
    // overwrites the name that any of them returned before.
    inline static char groupName[NORIX_NAME_MAX + 1];
    inline static char channelName[NORIX_NAME_MAX + 1];
};

#endif
