// Hierarchical items: netCDF sub-groups with a subtype, a state, keyed records
// and nested hierarchical items.
#include "archive/fwkUserDataOps.h"
#include "fwkArchiveCreation.h"
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"

#include <netcdf.h>

#include <cstdlib>
#include <cstring>

namespace {

// Keeps a tree of items in the file, each one a netCDF group with a subtype, a state and a list of
// keyed records. Building finds or defines the group and writes its structural attributes; loading
// reads them back, turns "@data" into records and descends into the sub-groups. Removal works
// through the subtree from the bottom, marks each group as removed in its "@state" and drops the
// object, while the group itself stays in the file. Loading therefore has to drop removed items,
// and creating and renaming have to reckon with names that are still taken there. The table below
// fixes the order in which the attributes are addressed.
const fwkArchiveAttributeImpl::_AttrInfoRecord hierarchicalItemStructAttrInfo[] = {
    {"@data", fwkTYPE_UINT8, 5120, 5120, 0, 0, 1, ""},
    {"@state", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@subtype", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
};
// Derived from the table, so that an added entry is counted in the constructors and in each build
// and load.
const unsigned long hierarchicalItemStructAttrInfoCount =
    sizeof(hierarchicalItemStructAttrInfo) / sizeof(hierarchicalItemStructAttrInfo[0]);

// Positions among all structural attributes, not in the table above: index 0 belongs to the base
// item's "@description", so table entry 0, "@data", has index 1. Reordering the table means
// changing these too.
const int kDataIndex = 1;
const int kStateIndex = 2;
const int kSubtypeIndex = 3;

// The removed state has to be 0, because REMOVE() writes no state of its own and relies on the
// attributes being created anew as zeros.
const int kLive = 1;
const int kRemoved = 0;

} // namespace

// For an item directly under a group. The structural count grows by the entries of the table, on
// top of those the base class has counted.
fwkArchiveHierarchicalItemImpl::fwkArchiveHierarchicalItemImpl(fwkArchiveGroupImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, owner), _subtype(0), _state(kLive)
{
    _attrStructuralCount += hierarchicalItemStructAttrInfoCount;
}

// For an item nested in another one. Apart from the type of the owner it must set up the same
// things as the constructor above.
fwkArchiveHierarchicalItemImpl::fwkArchiveHierarchicalItemImpl(fwkArchiveHierarchicalItemImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, owner), _subtype(0), _state(kLive)
{
    _attrStructuralCount += hierarchicalItemStructAttrInfoCount;
}

// The list holds plain pointers, so the records have to be cleaned before the list goes away.
fwkArchiveHierarchicalItemImpl::~fwkArchiveHierarchicalItemImpl()
{
    fwkUserData::cleanList(&_records);
}

// Clears the records as well as what the base class holds. Only the result of the base class is
// reported.
_fwkCODE fwkArchiveHierarchicalItemImpl::clean_allList()
{
    fwkUserData::cleanList(&_records);
    return fwkArchiveItemImpl::clean_allList();
}

// Empties the records alone and leaves attributes and nested items as they are, which is what
// load() needs halfway through its work.
_fwkCODE fwkArchiveHierarchicalItemImpl::clean()
{
    return fwkUserData::cleanList(&_records);
}

int fwkArchiveHierarchicalItemImpl::getState() const
{
    return _state;
}

int fwkArchiveHierarchicalItemImpl::getSubtype() const
{
    return _subtype;
}

// Writes to the target only after all checks have passed, so a member passed in keeps its old
// value on failure.
_fwkCODE fwkArchiveHierarchicalItemImpl::getAttrInt(int index, int* value)
{
    fwkVariant v;
    const _fwkCODE code = getAttrValue(index, &v);
    if (code != fwkOK) {
        return code;
    }
    // The file decides what the attribute holds, so type, length and depth are checked before a
    // single int is read from it.
    if (v.type() != fwkTYPE_INT32 || v.length() != 1 || v.depth() != 1) {
        FWK_LOG("Bad archive format: structural attribute %i is not one int32 value", index);
        return fwkE_FORMAT;
    }
    *value = v.getAs<int>(0, 0);
    return fwkOK;
}

// --- life ----------------------------------------------------------------------

// A name an item's group can carry: valid and not empty.
static boolean_t isStorableName(const char* name)
{
    // The order of the two tests matters: the first character is read only once isValidName() has
    // accepted the name.
    return fwkNetCDFHelper::isValidName(name) && name[0] != '\0' ? 1 : 0;
}

// Makes the item in the file under its owner's group. A group that already has the encoded name is
// taken over instead of being refused, which is how the name of a removed item becomes usable
// again. Live items of the same name have to be ruled out by the caller, as
// createHierarchicalItem() does.
_fwkCODE fwkArchiveHierarchicalItemImpl::build(const char* name, int subtype)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return fwkE_STATE;
    }
    if (_owner == nullptr) {
        FWK_LOG("Error on building hierarchical item: no owner");
        return fwkE_STATE;
    }
    // Checked before the group is defined: a group left without attributes
    // would make the whole file unreadable, and so would the empty name,
    // whose encoded name no load decodes.
    if (!isStorableName(name)) {
        FWK_LOG("Parameter <name=%s> is not valid", name != nullptr ? name : "(null)");
        FWK_LOG("Unable to fwkArchiveItemImpl::build(): %i", fwkE_INNER);
        return fwkE_INNER;
    }
    fwkString coded;
    _fwkCODE code =
        fwkEncodeName(&coded, name, fwkNetCDFHelper::NODEKIND_HIERARCHICAL, _owner->getIDCount(), 0, 1, 1, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to create encoded name");
        return code;
    }
    int ownerId = -1;
    code = _owner->attrIDs(&ownerId, nullptr);
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    // The group and its attributes are defined in one define session.
    fwkArchiveDefineSession session(this);
    int groupId = -1;
    int status = nc_inq_grp_ncid(ownerId, coded.get(0), &groupId);
    // Only "no such group" leads to a definition. Success means the group is there and is reused,
    // and any other status is a real error.
    if (status == NC_ENOGRP) {
        code = session.redef(ownerId);
        if (code != fwkOK) {
            return code;
        }
        status = nc_def_grp(ownerId, coded.get(0), &groupId);
        if (status != NC_NOERR) {
            FWK_LOG("Unable to create new hierarchical item: %s", nc_strerror(status));
            return fwkE_NOT_ADDED;
        }
    } else if (status != NC_NOERR) {
        FWK_LOG("Unable to inquiry hierarchical item: %s", nc_strerror(status));
        return fwkE_NOT_ADDED;
    }
    _subtype = subtype;
    _state = kLive;
    code = buildAs(name, groupId, hierarchicalItemStructAttrInfo, hierarchicalItemStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // A load drops an item whose "@state" reads 0, so the live state must be stored before the
    // build counts as done. Both values are taken from the members set above.
    const fwkVariant state(fwkTYPE_INT32, &_state);
    const fwkVariant sub(fwkTYPE_INT32, &_subtype);
    if (setAttrValue(kStateIndex, &state) != fwkOK || setAttrValue(kSubtypeIndex, &sub) != fwkOK) {
        FWK_LOG("Unable to set attribute value");
        return fwkE_INNER;
    }
    // Ended explicitly on the successful path, so that a failure to finish the session reaches the
    // caller.
    return session.end();
}

// Restores the item from its group and then, by recursion, what is nested in it. The order is
// fixed: the name sets up the object, the attributes follow, and state, subtype and records are
// taken from them. After a failure the item is only partly filled, and loadAsChild() deletes it.
_fwkCODE fwkArchiveHierarchicalItemImpl::load(int groupId)
{
    // NC_MAX_NAME does not include the terminating zero, hence the extra byte.
    char ncName[NC_MAX_NAME + 1] = {0};
    if (nc_inq_grpname(groupId, ncName) != NC_NOERR) {
        FWK_LOG("Unable to get hierarchical item name");
        return fwkE_INNER;
    }
    const char* name =
        fwkNetCDFHelper::decodeName(ncName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (name == nullptr) {
        FWK_LOG("Unable to decode name");
        return fwkE_INNER;
    }
    _fwkCODE code = buildLoaded(name, groupId);
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::build()");
        return code;
    }
    // A removed item keeps no "@description"; the base load leaves its
    // structural index 0 empty.
    code = fwkArchiveItemImpl::load();
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::load()");
        return code;
    }
    code = loadAttrStructural(hierarchicalItemStructAttrInfo, hierarchicalItemStructAttrInfoCount);
    if (code != fwkOK) {
        FWK_LOG("Unable to load structural attributes");
        return code;
    }
    // The state is read but not acted on here. A removed item passes through the remaining steps
    // as well, and loadAsChild() drops it afterwards. The subtype is read only if the state was,
    // so the first error is the one returned.
    code = getAttrInt(kStateIndex, &_state);
    if (code == fwkOK) {
        code = getAttrInt(kSubtypeIndex, &_subtype);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural attribute value");
        return code;
    }
    // Records held from before must not remain next to those about to be read from the file.
    code = clean();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean object list");
        return code;
    }
    fwkArray<unsigned char> bytes;
    code = getAttrValue(kDataIndex, &bytes);
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural feature value");
        return code;
    }
    unsigned long consumed = 0;
    code = deserialize(&bytes, &consumed, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to deserialize object");
        return code;
    }
    // Sub-groups are read only for a subtype other than 0. An item of subtype 0 is complete at
    // this point, whatever groups lie below it.
    if (_subtype == 0) {
        return fwkOK;
    }

    // Nested items, in the order netCDF lists the sub-groups.
    int count = 0;
    // Asked twice: the first call has no array and gives only the count, the second fills an array
    // of that size.
    if (nc_inq_grps(groupId, &count, nullptr) != NC_NOERR || count < 0) {
        FWK_LOG("Unable to get hierarchical item count");
        return fwkE_INNER;
    }
    if (count == 0) {
        return fwkOK;
    }
    int* ids = static_cast<int*>(std::calloc(static_cast<size_t>(count), sizeof(int)));
    int listed = 0;
    // The second count must equal the first, or the array could hold ids that were never filled
    // in. Freeing a null pointer is allowed, so one exit serves all three failures.
    if (ids == nullptr || nc_inq_grps(groupId, &listed, ids) != NC_NOERR || listed != count) {
        FWK_LOG("Unable to get hierarchical item ids");
        std::free(ids);
        return fwkE_INNER;
    }
    // Stops at the first item that fails and keeps its code, so the array is freed on the same
    // path in either case. Each new item is handed over to loadAsChild(), which may delete it.
    for (int i = 0; i < count && code == fwkOK; ++i) {
        code = loadAsChild(new fwkArchiveHierarchicalItemImpl(this), ids[i]);
    }
    std::free(ids);
    return code;
}

// Takes charge of the item, which may be gone on return. A removed item is deleted and still gives
// fwkOK, so that loading goes on with its siblings; callers must not use the pointer afterwards
// without looking the item up.
_fwkCODE fwkArchiveHierarchicalItemImpl::loadAsChild(fwkArchiveHierarchicalItemImpl* item, int groupId)
{
    const _fwkCODE code = item->load(groupId);
    if (code != fwkOK) {
        FWK_LOG("Unable to build hierarchical item [error code: %i]", code);
    }
    // The destructor takes the item out of its owner's children.
    if (code != fwkOK || item->_state == kRemoved) {
        delete item;
    }
    return code;
}

// --- nested items --------------------------------------------------------------

fwkArchiveHierarchicalItemImpl* fwkArchiveHierarchicalItemImpl::createHierarchicalItem(const char* name,
                                                                                       int subtype)
{
    // The look-up sees only children held in memory. The name of a removed item therefore counts
    // as free here, and build() then picks up the group it left in the file.
    if (!fwkCanCreateChild(
            this, name, "Error on building hierarchical item: parameter <name> is null", "Hierarchical item",
            [this](const char* n) { return getChild(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, n); })) {
        return nullptr;
    }
    fwkArchiveHierarchicalItemImpl* item = new fwkArchiveHierarchicalItemImpl(this);
    const _fwkCODE code = item->build(name, subtype);
    if (code != fwkOK) {
        FWK_LOG("Unable to build hierarchical item %s [error code: %i]", name, code);
        _childrenList.remove(item, 0);
        delete item;
        return nullptr;
    }
    return item;
}

fwkArchiveHierarchicalItemImpl* fwkArchiveHierarchicalItemImpl::getHierarchicalItem(const char* name) const
{
    return childOf(this, name);
}

// Works on the base item type because the owner can be a group or another item. The name is passed
// on unchecked; removal and renaming refuse a null name before they call this.
fwkArchiveHierarchicalItemImpl* fwkArchiveHierarchicalItemImpl::childOf(const fwkArchiveItemImpl* owner,
                                                                        const char* name)
{
    return dynamic_cast<fwkArchiveHierarchicalItemImpl*>(
        owner->getChild(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, name));
}

fwkList<fwkArchiveHierarchicalItemImpl*>*
fwkArchiveHierarchicalItemImpl::getHierarchicalItems(fwkList<fwkArchiveHierarchicalItemImpl*>* out) const
{
    return filter<fwkArchiveHierarchicalItemImpl>(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &_childrenList,
                                                  out);
}

_fwkCODE fwkArchiveHierarchicalItemImpl::removeHierarchicalItem(const char* name)
{
    return removeChildOf(this, name);
}

_fwkCODE fwkArchiveHierarchicalItemImpl::removeChildOf(const fwkArchiveItemImpl* owner, const char* name)
{
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return fwkE_NULL_PARAM;
    }
    if (!owner->isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    fwkArchiveHierarchicalItemImpl* item = childOf(owner, name);
    if (item == nullptr) {
        FWK_LOG("Hierarchical item %s doesn't exist!", name);
        return fwkE_INNER;
    }
    fwkString kept; // the item's own name goes with it
    kept.set(name);
    // Clears the local pointer along with the object, so from here on only the copied name may be
    // used for the message.
    const _fwkCODE code = REMOVE(&item);
    if (code != fwkOK) {
        FWK_LOG("Unable to remove hierarchical item %s", kept.get(0) != nullptr ? kept.get(0) : "");
    }
    return code;
}

_fwkCODE fwkArchiveHierarchicalItemImpl::renameHierarchicalItem(const char* name, const char* newName)
{
    return renameChildOf(this, name, newName);
}

// Changes the name of the item's group and the name in memory, nothing else. All checks come
// before the define session, so a refused rename leaves both as they were.
_fwkCODE fwkArchiveHierarchicalItemImpl::renameChildOf(const fwkArchiveItemImpl* owner, const char* name,
                                                       const char* newName)
{
    if (name == nullptr || newName == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return fwkE_NULL_PARAM;
    }
    if (!owner->isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    const _fwkCODE writable = owner->checkWritable();
    if (writable != fwkOK) {
        return writable;
    }
    fwkArchiveHierarchicalItemImpl* item = childOf(owner, name);
    if (item == nullptr) {
        FWK_LOG("Hierarchical item %s doesn't exist!", name);
        return fwkE_INNER;
    }
    if (!isStorableName(newName)) {
        FWK_LOG("Parameter <name=%s> is not valid", newName);
        return fwkE_SIZE_LIMIT;
    }
    // This also refuses to rename an item to the name it already has, since the look-up then finds
    // the item itself.
    if (childOf(owner, newName) != nullptr) {
        FWK_LOG("Hierarchical item %s already exists!", newName);
        return fwkE_STATE;
    }
    fwkString coded;
    // Must use the same arguments as build(), or a later build would not recognise the group by
    // its encoded name.
    _fwkCODE code = fwkEncodeName(&coded, newName, fwkNetCDFHelper::NODEKIND_HIERARCHICAL,
                                  owner->getIDCount(), 0, 1, 1, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to create encoded name");
        return code;
    }
    // A removed item keeps its group: the name is taken in the file.
    int ownerId = -1;
    // attrIDs() is not a const method, so the const owner has to be cast to ask for its netCDF id.
    code = const_cast<fwkArchiveItemImpl*>(owner)->attrIDs(&ownerId, nullptr);
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    int taken = -1;
    if (nc_inq_grp_ncid(ownerId, coded.get(0), &taken) == NC_NOERR) {
        FWK_LOG("Hierarchical item %s already exists in the file!", newName);
        return fwkE_STATE;
    }
    // Copied before the file is touched, so that a failure to copy cannot leave the file renamed
    // and the object not.
    fwkString kept;
    if (kept.set(newName) == nullptr) {
        return fwkE_INNER;
    }
    fwkArchiveDefineSession session(item);
    code = session.redef(item->_id);
    if (code != fwkOK) {
        return code;
    }
    const int status = nc_rename_grp(item->_id, coded.get(0));
    if (status != NC_NOERR) {
        FWK_LOG("Unable to rename hierarchical item %s: %s", name, nc_strerror(status));
        return fwkE_INNER;
    }
    // The name in memory follows only after netCDF has accepted the new one.
    if (item->_name.set(kept.get(0)) == nullptr) {
        return fwkE_INNER;
    }
    return session.end();
}

_fwkCODE fwkArchiveHierarchicalItemImpl::removeHierarchicalItems()
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    // A separate list is needed because each removal takes an item out of the children while the
    // loop runs.
    fwkList<fwkArchiveHierarchicalItemImpl*> items;
    if (getHierarchicalItems(&items) == nullptr) {
        FWK_LOG("Unable to get children list");
        return fwkE_INNER;
    }
    for (int i = 0; i < items.count(); ++i) {
        fwkString name;
        // The name belongs to the item that is about to be deleted, so the call and the message
        // work on a copy. The loop stops at the first failure, and items removed before it are not
        // brought back.
        name.set(items.at(i)->getName());
        const _fwkCODE code = removeHierarchicalItem(name.get(0));
        if (code != fwkOK) {
            FWK_LOG("Unable to remove child item %s", name.get(0) != nullptr ? name.get(0) : "");
            return code;
        }
    }
    return fwkOK;
}

// Removes an item with all that is nested in it. netCDF has no call to delete a group, so the
// group stays and only its attributes tell that the item is gone. The pointer is set to null on
// full success only; after an error the object still exists, though some of its children may not.
_fwkCODE fwkArchiveHierarchicalItemImpl::REMOVE(fwkArchiveHierarchicalItemImpl** item)
{
    if (item == nullptr) {
        FWK_LOG("Parameter <hierItem> is null");
        return fwkE_NULL_ARG;
    }
    fwkArchiveHierarchicalItemImpl* self = *item;
    if (self == nullptr) {
        FWK_LOG("Parameter referenced by <hierItem> is null");
        return fwkE_NULL_ARG;
    }
    // The subtree first, children before their parent.
    fwkList<fwkArchiveHierarchicalItemImpl*> children;
    if (self->getHierarchicalItems(&children) == nullptr) {
        FWK_LOG("Unable to get children list");
        return fwkE_INNER;
    }
    for (int i = 0; i < children.count(); ++i) {
        fwkString name;
        name.set(children.at(i)->getName());
        const _fwkCODE code = self->removeHierarchicalItem(name.get(0));
        if (code != fwkOK) {
            FWK_LOG("Unable to remove child item %s", name.get(0) != nullptr ? name.get(0) : "");
            return code;
        }
    }
    // The old attributes have to go before the structural ones are created again, or their
    // previous values would survive the removal.
    _fwkCODE code = self->removeAttributes();
    if (code != fwkOK) {
        FWK_LOG("Unable to remove archive item attributes");
        return code;
    }
    // "@data", "@state" and "@subtype" written again as zeros: state removed.
    code = self->_attrStructRefList.clear();
    if (code == fwkOK) {
        code = self->buildAttrStructural(hierarchicalItemStructAttrInfo, hierarchicalItemStructAttrInfoCount);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to create structural attributes");
        return code;
    }
    self->_state = kRemoved;
    if (self->_owner != nullptr) {
        // Detached from the owner before the delete, so that a refusal can still be returned while
        // the object is intact.
        code = self->_owner->removeChild(self);
        if (code != fwkOK) {
            return code;
        }
    }
    delete self;
    *item = nullptr;
    return fwkOK;
}

// --- records -------------------------------------------------------------------

_fwkCODE fwkArchiveHierarchicalItemImpl::createRecord(const char* key, const fwkVariant* value)
{
    // Calls that change the records pass the item along with its list, while look-ups such as
    // hasRecord() and getRecord() need the list alone.
    return fwkUserDataOps::createRecord(this, &_records, key, value);
}

boolean_t fwkArchiveHierarchicalItemImpl::hasRecord(const char* key)
{
    return fwkUserDataOps::hasRecord(&_records, key);
}

_fwkCODE fwkArchiveHierarchicalItemImpl::removeRecord(const char* key)
{
    return fwkUserDataOps::removeRecord(this, &_records, key);
}

_fwkCODE fwkArchiveHierarchicalItemImpl::getRecord(const char* key, fwkVariant* out)
{
    return fwkUserDataOps::getRecord(&_records, key, out);
}

_fwkCODE fwkArchiveHierarchicalItemImpl::setRecord(const char* key, const fwkVariant* value)
{
    return fwkUserDataOps::setRecord(this, &_records, key, value);
}

int fwkArchiveHierarchicalItemImpl::seek(const char* key)
{
    return fwkUserData::seekList(&_records, key);
}

fwkList<fwkUserData*>* fwkArchiveHierarchicalItemImpl::getRecords()
{
    // Gives out the item's own list, not a copy: changes made through it change the item, and the
    // pointer is valid only as long as the item lives.
    return &_records;
}

_fwkCODE fwkArchiveHierarchicalItemImpl::sync()
{
    // Names "@data" as the place for the records, the same attribute load() reads them from.
    return fwkUserDataOps::sync(this, &_records, kDataIndex);
}

_fwkCODE fwkArchiveHierarchicalItemImpl::serialize(fwkArray<unsigned char>* out, unsigned long* length)
{
    // The counterpart of deserialize(): the two have to agree on the format, because load() passes
    // the stored bytes to the latter.
    return fwkUserData::serializeList(&_records, out, length);
}

_fwkCODE fwkArchiveHierarchicalItemImpl::deserialize(const fwkArray<unsigned char>* in, unsigned long* length,
                                                     unsigned long offset)
{
    // Reading starts at the given offset, which is 0 in load(), where the records begin with the
    // first byte of the attribute.
    return fwkUserData::deserializeList(&_records, in, length, offset);
}
