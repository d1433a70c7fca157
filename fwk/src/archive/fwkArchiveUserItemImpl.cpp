// User items: named record lists kept in attributes of their group.
#include "archive/fwkUserDataOps.h"
#include "fwkArchiveImpl.h"

#include <cstring>

namespace {

// The rows are addressed by position: buildAs() and loadAt() take the whole table, while
// kNameIndex and kDataIndex pick a single row. Moving or inserting a row means changing those
// constants too.
const fwkArchiveAttributeImpl::_AttrInfoRecord userInfoStructAttrInfo[] = {
    {"@name", fwkTYPE_CHAR, 257, 257, 0, 0, 1, ""},
    {"@data", fwkTYPE_UINT8, 5120, 5120, 0, 0, 1, ""},
};
const unsigned long userInfoStructAttrInfoCount =
    sizeof(userInfoStructAttrInfo) / sizeof(userInfoStructAttrInfo[0]);

// These indexes run one ahead of the C++ array index: "@name" is element 0 of the table but
// attribute 1, and "@data" is element 1 but attribute 2.
const int kNameIndex = 1;
const int kDataIndex = 2;

} // namespace

fwkArchiveUserItemImpl::fwkArchiveUserItemImpl(fwkArchiveGroupImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_USER, owner)
{
    // Added to the inherited count rather than assigned, so whatever the base constructor put
    // there still counts.
    _attrStructuralCount += userInfoStructAttrInfoCount;
}

fwkArchiveUserItemImpl::~fwkArchiveUserItemImpl()
{
    // The list holds plain pointers owned by this item, so the records must be deleted here;
    // cleanList() does that before it clears the list.
    fwkUserData::cleanList(&_records);
}

_fwkCODE fwkArchiveUserItemImpl::clean_allList()
{
    fwkUserData::cleanList(&_records);
    return fwkArchiveItemImpl::clean_allList();
}

_fwkCODE fwkArchiveUserItemImpl::clean()
{
    // Empties the list in memory only. "@data" keeps its old bytes until sync() runs, which is why
    // build() calls both.
    return fwkUserData::cleanList(&_records);
}

_fwkCODE fwkArchiveUserItemImpl::build(const char* name, int index)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return fwkE_STATE;
    }
    // One define session for all of the item's attributes.
    fwkArchiveDefineSession session(this);
    _idCount = index;
    _fwkCODE code = buildAs(name, index, userInfoStructAttrInfo, userInfoStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // The extra 1 counts the closing NUL, so "abc" is written as 4 characters. `name` must not be
    // null here, since strlen() reads it.
    const fwkVariant nameValue(fwkTYPE_CHAR, name, static_cast<unsigned long>(std::strlen(name)) + 1);
    if (setAttrValue(kNameIndex, &nameValue) != fwkOK) {
        FWK_LOG("Unable to set structural feature value name");
        return fwkE_INNER;
    }
    code = clean();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean object list");
        return code;
    }
    // With the list just emptied, this writes a record count of zero, 4 bytes in all, so a later
    // load() finds a valid empty list in "@data".
    code = sync();
    if (code != fwkOK) {
        // Only fwkE_STATE, the code sync() gives for a closed archive, reaches the caller
        // unchanged; other failures become fwkE_INNER.
        return code == fwkE_STATE ? code : fwkE_INNER;
    }
    if (_name.set(name) == nullptr) {
        FWK_LOG("Unable to set object name");
        return fwkE_INNER;
    }
    return session.end();
}

_fwkCODE fwkArchiveUserItemImpl::load(int index)
{
    _fwkCODE code = loadAt(index, userInfoStructAttrInfo, userInfoStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    code = clean();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean object list");
        return code;
    }
    // The name ends at its first NUL, or at the attribute's end.
    fwkVariant nameValue;
    const char* name = getAttrText(kNameIndex, &nameValue);
    fwkArray<unsigned char> bytes;
    if (name == nullptr || getAttrValue(kDataIndex, &bytes) != fwkOK) {
        FWK_LOG("Unable to get structural feature value");
        return fwkE_INNER;
    }
    unsigned long consumed = 0;
    // The count at the head of the bytes decides how many records are read. If the third of five
    // is refused, the first two are already in the list and stay there.
    code = deserialize(&bytes, &consumed, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to deserialize object");
        return code;
    }
    if (_name.set(name) == nullptr) {
        FWK_LOG("Unable to set object name");
        return fwkE_INNER;
    }
    return fwkOK;
}

// --- records -------------------------------------------------------------------

_fwkCODE fwkArchiveUserItemImpl::createRecord(const char* key, const fwkVariant* value)
{
    return fwkUserDataOps::createRecord(this, &_records, key, value);
}

boolean_t fwkArchiveUserItemImpl::hasRecord(const char* key) const
{
    return fwkUserDataOps::hasRecord(&_records, key);
}

_fwkCODE fwkArchiveUserItemImpl::removeRecord(const char* key)
{
    return fwkUserDataOps::removeRecord(this, &_records, key);
}

_fwkCODE fwkArchiveUserItemImpl::getRecord(const char* key, fwkVariant* out) const
{
    return fwkUserDataOps::getRecord(&_records, key, out);
}

_fwkCODE fwkArchiveUserItemImpl::setRecord(const char* key, const fwkVariant* value)
{
    return fwkUserDataOps::setRecord(this, &_records, key, value);
}

int fwkArchiveUserItemImpl::seek(const char* key) const
{
    return fwkUserData::seekList(&_records, key);
}

const fwkList<fwkUserData*>* fwkArchiveUserItemImpl::getRecords() const
{
    // This is the live list, not a copy. The records still belong to the item, and clean(),
    // build(), load() and removeRecord() delete them, so don't keep pointers across those calls.
    return &_records;
}

_fwkCODE fwkArchiveUserItemImpl::sync()
{
    return fwkUserDataOps::sync(this, &_records, kDataIndex);
}

_fwkCODE fwkArchiveUserItemImpl::serialize(fwkArray<unsigned char>* out, unsigned long* length)
{
    return fwkUserData::serializeList(&_records, out, length);
}

_fwkCODE fwkArchiveUserItemImpl::deserialize(const fwkArray<unsigned char>* in, unsigned long* length,
                                             unsigned long offset)
{
    // Replaces the records in memory without touching the file; a caller that wants the new list
    // stored must call sync() afterwards.
    return fwkUserData::deserializeList(&_records, in, length, offset);
}
