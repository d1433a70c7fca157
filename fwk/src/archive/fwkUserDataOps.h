// Record operations shared by hierarchical and user items: each works on the
// item's record list and, for a change, rewrites "@data" through the item's
// sync().
#ifndef FWK_USER_DATA_OPS_H
#define FWK_USER_DATA_OPS_H

#include "fwkArchiveImpl.h"

namespace fwkUserDataOps {

// The checks that open every change of the list, before it changes (so
// memory and file stay alike): an archive that may be written (17), a key (24
// with `keyText`), a value unless `value` stands for none (24).
template <class Item>
_fwkCODE checkChange(const Item* item, const char* key, const char* keyText, const fwkVariant* value,
                     bool needsValue = true)
{
    // Asked first, so on an archive that may not be written even a null key is answered with the
    // archive's code.
    const _fwkCODE writable = item->checkWritable();
    if (writable != fwkOK) {
        return writable;
    }
    if (key == nullptr) {
        FWK_LOG("%s", keyText);
        return fwkE_NULL_PARAM;
    }
    // removeRecord() has no value to offer and passes `needsValue` as false, so its null goes
    // through.
    if (needsValue && value == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_NULL_PARAM;
    }
    return fwkOK;
}

template <class Item>
_fwkCODE createRecord(Item* item, fwkList<fwkUserData*>* list, const char* key, const fwkVariant* value)
{
    const _fwkCODE checked = checkChange(item, key, "Parameter <name> is null", value);
    if (checked != fwkOK) {
        return checked;
    }
    // Keys have to be unique because seekList() stops at the first match; a second record with the
    // same key could not be reached by any operation here.
    if (fwkUserData::seekList(list, key) >= 0) {
        FWK_LOG("Key already exists");
        return fwkE_STATE;
    }
    // A value without element type could be written but never read back.
    if (value->type() < fwkTYPE_CHAR || value->type() > fwkTYPE_FLOAT64) {
        FWK_LOG("Bad type required");
        return fwkE_MISMATCH;
    }
    // A constructor cannot return a failure code, so the stored value is compared with the
    // original by type, length and depth. list->add() stands last in the condition: it runs only
    // for a complete copy, and a record that failed the comparison is not in the list when it is
    // deleted.
    fwkUserData* record = new fwkUserData(key, value);
    const fwkVariant* copy = record->getValue();
    if (copy->type() != value->type() || copy->length() != value->length() ||
        copy->depth() != value->depth() || list->add(record, 1) != fwkOK) {
        FWK_LOG("Unable to add item to list");
        delete record;
        return fwkE_INNER;
    }
    // The list owns the record from here on, so a failure no longer deletes it. Any sync() failure
    // is reported as fwkE_INNER, whereas removeRecord() and setRecord() pass on its own code.
    if (item->sync() != fwkOK) {
        FWK_LOG("Unable to sync data");
        return fwkE_INNER;
    }
    return fwkOK;
}

inline boolean_t hasRecord(const fwkList<fwkUserData*>* list, const char* key)
{
    if (key == nullptr) {
        FWK_LOG("Parameter <key> is null");
        return static_cast<boolean_t>(fwkE_NULL_PARAM);
    }
    return fwkUserData::seekList(list, key) >= 0 ? 1 : 0;
}

template <class Item> _fwkCODE removeRecord(Item* item, fwkList<fwkUserData*>* list, const char* key)
{
    const _fwkCODE checked = checkChange(item, key, "Parameter <key> is null", nullptr, false);
    if (checked != fwkOK) {
        return checked;
    }
    const int index = fwkUserData::seekList(list, key);
    // An unknown key returns before anything changes, so "@data" is not rewritten.
    if (index < 0) {
        return fwkE_NOT_FOUND;
    }
    // The pointer is fetched first because the list no longer gives it after remove(). Deleting
    // waits until remove() has succeeded; otherwise the list would keep a pointer to a deleted
    // record.
    fwkUserData* record = list->at(index);
    _fwkCODE code = list->remove(index);
    if (code != fwkOK) {
        FWK_LOG("Unable to remove item from list");
        return code;
    }
    delete record;
    code = item->sync();
    if (code != fwkOK) {
        FWK_LOG("Unable to sync data");
    }
    return code;
}

inline _fwkCODE getRecord(const fwkList<fwkUserData*>* list, const char* key, fwkVariant* out)
{
    if (key == nullptr) {
        FWK_LOG("Parameter <key> is null");
        return fwkE_NULL_PARAM;
    }
    if (out == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_NULL_PARAM;
    }
    const int index = fwkUserData::seekList(list, key);
    // A missing key leaves `out` as it was and, unlike a null argument, writes no log entry.
    if (index < 0) {
        return fwkE_NOT_FOUND;
    }
    const _fwkCODE code = out->copy(list->at(index)->getValue());
    if (code != fwkOK) {
        FWK_LOG("Unable to get value");
    }
    return code;
}

template <class Item>
_fwkCODE setRecord(Item* item, fwkList<fwkUserData*>* list, const char* key, const fwkVariant* value)
{
    const _fwkCODE checked = checkChange(item, key, "Parameter <key> is null", value);
    if (checked != fwkOK) {
        return checked;
    }
    const int index = fwkUserData::seekList(list, key);
    if (index < 0) {
        return fwkE_NOT_FOUND;
    }
    // A record keeps the element type it was created with, as setValue() refuses another. To
    // change the type, remove the record and create it again.
    _fwkCODE code = list->at(index)->setValue(value);
    if (code != fwkOK) {
        FWK_LOG("Unable to set value");
        return code;
    }
    code = item->sync();
    if (code != fwkOK) {
        FWK_LOG("Unable to sync data");
    }
    return code;
}

// Rewrites "@data" (structural index `dataIndex`) from the list.
template <class Item> _fwkCODE sync(Item* item, const fwkList<fwkUserData*>* list, int dataIndex)
{
    // The whole list is serialized on every change, into a local array, so a failure there leaves
    // "@data" untouched. One record with key "ab" and a single 8-byte float takes 2 + 24 + 5 = 31
    // bytes, and with the 4-byte count in front the attribute gets 35.
    fwkArray<unsigned char> bytes;
    unsigned long length = 0;
    _fwkCODE code = fwkUserData::serializeList(list, &bytes, &length);
    if (code != fwkOK) {
        FWK_LOG("Unable to serialize object");
        return code;
    }
    // Kept apart from a failed write so that callers such as build() can tell a closed archive
    // from other errors.
    if (!item->isArchiveOpen()) {
        return fwkE_STATE;
    }
    if (item->setAttrValue(dataIndex, &bytes) != fwkOK) {
        return fwkE_INNER;
    }
    return fwkOK;
}

} // namespace fwkUserDataOps

#endif
