// Base of every node of the archive tree: identity, children, attributes and
// paths.
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"
#include "fwkPath.h"
#include "fwkStringList.h"

#include <netcdf.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// This one row fixes structural index 0 as the description: the row is built or loaded before
// those of buildAs and loadAs, so row r of a table passed to them gets structural index r + 1. A
// second row here would shift those indexes, and storeDescription, isDescriptionUnstored and load
// rely on place 0.
const fwkArchiveAttributeImpl::_AttrInfoRecord itemAttrInfo[] = {
    {"@description", fwkTYPE_CHAR, 256, 256, 0, 0, 1, ""},
};
// Computed from the table's size, so the count given to buildAttrStructural and loadAttrStructural
// follows the rows; it is 1 here.
const unsigned long itemAttrInfoCount = sizeof(itemAttrInfo) / sizeof(itemAttrInfo[0]);

// Appends the "::" paths of `item` (when asked) and of its descendants of that
// kind, depth-first; built-in descendants are left out.
_fwkCODE appendPathList_ITER(fwkArchiveItemImpl* item, fwkNetCDFHelper::_NODEKIND kind, fwkStringList* list,
                             boolean_t includeSelf, boolean_t skipBuiltIn)
{
    if (item == nullptr) {
        FWK_LOG("Parameter <itm> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (list == nullptr) {
        FWK_LOG("Parameter <pathList> is NULL");
        return fwkE_NULL_PARAM;
    }
    // A skipped built-in item is still walked below, so ordinary children of an "@" item do get
    // listed.
    if (includeSelf && item->getKind() == kind && (!skipBuiltIn || !item->isStructural())) {
        // getPath clears the path and refills it from the item up to the root, so the listed text
        // starts at the root and not at the item where the walk began.
        fwkPath path("", "::");
        const char* text = item->getPath(&path);
        if (text == nullptr || list->add(text, 0) == nullptr) {
            FWK_LOG("Unable to add path to string list");
            return fwkE_INNER;
        }
    }
    fwkList<fwkArchiveItemImpl*>* children = item->getChildren();
    for (int i = 0; i < children->count(); ++i) {
        // Descendants are listed whatever the caller chose for the starting item, hence the
        // constant 1 for includeSelf. The first failure ends the walk and leaves the paths added
        // so far in the list.
        const _fwkCODE code = appendPathList_ITER(children->at(i), kind, list, 1, 1);
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

} // namespace

// Construction only records the owner; the owner learns of the item in build or buildLoaded. Until
// then _id is -1, the value attrIDs also uses for "no variable". The structural count covers just
// the base row at this point.
fwkArchiveItemImpl::fwkArchiveItemImpl(fwkNetCDFHelper::_NODEKIND kind, fwkArchiveItemImpl* owner)
    : _id(-1), _idCount(0), _kind(kind), _owner(owner), _attrStructuralCount(itemAttrInfoCount)
{
}

fwkArchiveItemImpl::~fwkArchiveItemImpl()
{
    // An item deleted while still among its owner's children (a failed build
    // or load) leaves that list first.
    if (_owner != nullptr) {
        // The owner's list is changed directly because removeChild refuses to work once the
        // archive is closed, which would leave a dangling pointer there. The result is ignored:
        // clean_allList has already unlinked the child when the owner is the one deleting it.
        _owner->_childrenList.remove(this, 0);
    }
    // Frees the attribute objects and the whole subtree below; what the file stores is not the
    // concern of this call, since removal from the archive goes through removeAttribute.
    fwkArchiveItemImpl::clean_allList();
}

// --- identity ----------------------------------------------------------------

const char* fwkArchiveItemImpl::getName() const
{
    return _name.get(0);
}

int fwkArchiveItemImpl::getID() const
{
    return _id;
}

// The index that loadAttributes compares with the id coded in an attribute's name. It is kept
// apart from _id, which rebind replaces while this one stays.
int fwkArchiveItemImpl::getIDCount() const
{
    return _idCount;
}

fwkNetCDFHelper::_NODEKIND fwkArchiveItemImpl::getKind() const
{
    return _kind;
}

fwkArchiveItemImpl* fwkArchiveItemImpl::getOwner() const
{
    return _owner;
}

unsigned long fwkArchiveItemImpl::getAttrStructuralCount() const
{
    return _attrStructuralCount;
}

// Hands out the live list, not a copy. A pointer placed in it is deleted by clean_allList, and
// changes made this way bypass the open check of addChild and removeChild.
fwkList<fwkArchiveItemImpl*>* fwkArchiveItemImpl::getChildren()
{
    return &_childrenList;
}

fwkList<fwkArchiveAttributeImpl*>* fwkArchiveItemImpl::getAttributes()
{
    return &_attrInfoList;
}

// Decided by the name alone: a leading '@' marks a built-in item, and an item that has no name yet
// counts as ordinary.
boolean_t fwkArchiveItemImpl::isStructural() const
{
    const char* name = _name.get(0);
    return (name != nullptr && name[0] == '@') ? 1 : 0;
}

// Climbs to the nearest archive node, or to the topmost item when there is none. The cast then
// yields null if that topmost item is not an archive, for example for an item constructed without
// an owner, and callers test for that.
fwkArchiveImpl* fwkArchiveItemImpl::getArchive() const
{
    const fwkArchiveItemImpl* item = this;
    while (item->_owner != nullptr && item->_kind != fwkNetCDFHelper::NODEKIND_ARCHIVE) {
        item = item->_owner;
    }
    return dynamic_cast<fwkArchiveImpl*>(const_cast<fwkArchiveItemImpl*>(item));
}

// Like getArchive, but stops at the nearest group or archive, starting with the item itself, so a
// group returns itself. The result is null when the climb ends on an item that is not a
// fwkArchiveGroupImpl.
fwkArchiveGroupImpl* fwkArchiveItemImpl::getGroup() const
{
    const fwkArchiveItemImpl* item = this;
    while (item->_owner != nullptr && item->_kind != fwkNetCDFHelper::NODEKIND_GROUP &&
           item->_kind != fwkNetCDFHelper::NODEKIND_ARCHIVE) {
        item = item->_owner;
    }
    return dynamic_cast<fwkArchiveGroupImpl*>(const_cast<fwkArchiveItemImpl*>(item));
}

// An item with no archive above it counts as closed, so methods guarded by this test refuse it
// instead of working on a detached item.
boolean_t fwkArchiveItemImpl::isArchiveOpen() const
{
    const fwkArchiveImpl* archive = getArchive();
    return (archive != nullptr && archive->isOpen()) ? 1 : 0;
}

// Refuses only when an archive is found and is read-only; a detached item passes. Callers that
// must exclude detached items test isArchiveOpen as well, as addAttributeOf and removeAttribute
// do.
_fwkCODE fwkArchiveItemImpl::checkWritable() const
{
    const fwkArchiveImpl* archive = getArchive();
    if (archive != nullptr && archive->isReadOnly()) {
        FWK_LOG("Archive %s is open read-only",
                archive->getFileName() != nullptr ? archive->getFileName() : "");
        return fwkE_STATE;
    }
    return fwkOK;
}

// --- children ----------------------------------------------------------------

_fwkCODE fwkArchiveItemImpl::addChild(fwkArchiveItemImpl* child)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_INNER;
    }
    if (child == nullptr) {
        FWK_LOG("Parameter <chidItem> is null");
        return fwkE_NULL_ARG;
    }
    return _childrenList.add(child, 1);
}

// Unlinks without deleting, so the caller takes over the object. The child's _owner still points
// here, which means this item has to outlive it: the child's destructor goes through that pointer.
_fwkCODE fwkArchiveItemImpl::removeChild(fwkArchiveItemImpl* child)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_INNER;
    }
    if (child == nullptr) {
        FWK_LOG("Parameter <chidItem> is null");
        return fwkE_NULL_ARG;
    }
    return _childrenList.remove(child, 0);
}

// Matches the exact, case-sensitive name among direct children of whatever kind, in list order. A
// miss returns null without a log record, while a null name is logged.
fwkArchiveItemImpl* fwkArchiveItemImpl::getChild(const char* name) const
{
    if (name == nullptr) {
        FWK_LOG("Param <name> is null");
        return nullptr;
    }
    for (int i = 0; i < _childrenList.count(); ++i) {
        fwkArchiveItemImpl* child = _childrenList.at(i);
        const char* childName = child->getName();
        if (childName != nullptr && std::strcmp(childName, name) == 0) {
            return child;
        }
    }
    return nullptr;
}

// Needed where siblings of different kinds share a name, since the lookup by name alone would stop
// at the first of them.
fwkArchiveItemImpl* fwkArchiveItemImpl::getChild(fwkNetCDFHelper::_NODEKIND kind, const char* name) const
{
    if (name == nullptr) {
        FWK_LOG("Param <name> is null");
        return nullptr;
    }
    for (int i = 0; i < _childrenList.count(); ++i) {
        fwkArchiveItemImpl* child = _childrenList.at(i);
        const char* childName = child->getName();
        if (child->getKind() == kind && childName != nullptr && std::strcmp(childName, name) == 0) {
            return child;
        }
    }
    return nullptr;
}

fwkList<fwkArchiveItemImpl*>* fwkArchiveItemImpl::getChildren(fwkNetCDFHelper::_NODEKIND kind,
                                                              fwkList<fwkArchiveItemImpl*>* out) const
{
    return filter<fwkArchiveItemImpl>(kind, &_childrenList, out);
}

int fwkArchiveItemImpl::getChildrenCount() const
{
    return _childrenList.count();
}

int fwkArchiveItemImpl::getChildrenCount(fwkNetCDFHelper::_NODEKIND kind) const
{
    int n = 0;
    for (int i = 0; i < _childrenList.count(); ++i) {
        if (_childrenList.at(i)->getKind() == kind) {
            ++n;
        }
    }
    return n;
}

// --- life --------------------------------------------------------------------

_fwkCODE fwkArchiveItemImpl::buildName(const char* name, int id)
{
    if (!fwkNetCDFHelper::isValidName(name)) {
        FWK_LOG("Parameter <name=%s> is not valid", name != nullptr ? name : "(null)");
        return fwkE_INNER;
    }
    if (_name.set(name) == nullptr) {
        return fwkE_INNER;
    }
    // Set after the name has been checked and stored, so a refused name leaves the previous id in
    // place.
    _id = id;
    return fwkOK;
}

// Creates a new item, whose structural attributes are written to the archive; buildLoaded is the
// counterpart for an item that the file already holds. The name and id come first because attrIDs
// answers from _id when attributes are addressed.
_fwkCODE fwkArchiveItemImpl::build(const char* name, int id)
{
    _fwkCODE code = buildName(name, id);
    if (code != fwkOK) {
        return code;
    }
    code = buildAttrStructural(itemAttrInfo, itemAttrInfoCount);
    if (code != fwkOK) {
        FWK_LOG("Unable to create structural attributes");
        return code;
    }
    if (_owner != nullptr) {
        // Joining the owner comes last, so that an item whose attributes could not be created does
        // not show up among the owner's children.
        code = _owner->addChild(this);
        if (code != fwkOK) {
            FWK_LOG("Unable to add %s to internal child list [error code: %i]", name, code);
            return code;
        }
    }
    return fwkOK;
}

// Sets the identity and joins the owner but touches no attributes: build would create the
// description again, whereas a loaded item reads its attributes in load.
_fwkCODE fwkArchiveItemImpl::buildLoaded(const char* name, int id)
{
    _fwkCODE code = buildName(name, id);
    if (code != fwkOK) {
        return code;
    }
    if (_owner != nullptr) {
        code = _owner->addChild(this);
        if (code != fwkOK) {
            FWK_LOG("Unable to add %s to internal child list [error code: %i]", name, code);
            return code;
        }
    }
    return fwkOK;
}

// Reads the item's attributes and fills structural index 0. It must run before the item gets
// children, because loadAttributes empties the child list too, and before loadAttrStructural adds
// further rows behind index 0.
_fwkCODE fwkArchiveItemImpl::load()
{
    _fwkCODE code = loadAttributes();
    if (code != fwkOK) {
        FWK_LOG("Unable to load attributes");
        return code;
    }
    // A file without "@description" leaves structural index 0 empty: the item
    // reads the blank description a build writes, and its first write creates
    // it (opening never writes).
    code = getAttribute(itemAttrInfo[0].name) != nullptr ? loadAttrStructural(itemAttrInfo, itemAttrInfoCount)
                                                         : _attrStructRefList.add(nullptr, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to load structural attributes");
        return code;
    }
    return fwkOK;
}

// Creates the rows in table order and appends each to _attrStructRefList, so the order of the rows
// decides the indexes that getAttrValue and setAttrValue take. A null table means the kind has no
// rows of its own and succeeds.
_fwkCODE fwkArchiveItemImpl::buildAttrStructural(const fwkArchiveAttributeImpl::_AttrInfoRecord* rows,
                                                 unsigned long count)
{
    if (rows == nullptr) {
        return fwkOK;
    }
    for (unsigned long i = 0; i < count; ++i) {
        const fwkArchiveAttributeImpl::_AttrInfoRecord& row = rows[i];
        // Zero-filled value of the row's type and initial length.
        fwkVariant value(row.type, nullptr, static_cast<unsigned long>(row.length));
        // Construction reports no error code, so type and length are compared with the row to
        // notice a value that could not be set up, before it is written.
        if (value.type() != row.type || value.length() != row.length) {
            FWK_LOG("Unable to redef variant for attribute %s", row.name);
            return fwkE_INNER;
        }
        // The new attribute is owned by _attrInfoList; the structural list below just refers to
        // it.
        fwkArchiveAttributeImpl* attr =
            addAttribute(row.name, row.readable, row.writable, row.fixedLength, &value);
        if (attr == nullptr) {
            FWK_LOG("Unable to add structural attribute %s", row.name);
            return fwkE_INNER;
        }
        const _fwkCODE code = _attrStructRefList.add(attr, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to update internal attribute %s list [error code: %i]", row.name, code);
            return code;
        }
    }
    return fwkOK;
}

// The loading counterpart of buildAttrStructural: it creates nothing but looks the rows up by name
// among the attributes read by loadAttributes. Table order again gives the indexes, even though
// the attributes themselves are sorted by name. A missing row makes the load fail; the optional
// description is dealt with in load.
_fwkCODE fwkArchiveItemImpl::loadAttrStructural(const fwkArchiveAttributeImpl::_AttrInfoRecord* rows,
                                                unsigned long count)
{
    if (rows == nullptr) {
        return fwkOK;
    }
    for (unsigned long i = 0; i < count; ++i) {
        const fwkArchiveAttributeImpl::_AttrInfoRecord& row = rows[i];
        fwkArchiveAttributeImpl* attr = getAttribute(row.name);
        if (attr == nullptr) {
            FWK_LOG("Unable to add structural attribute %s", row.name);
            return fwkE_INNER;
        }
        // Texts and bytes are handed out as stored, so they must keep their
        // type; numbers are read through conversions.
        const bool textOrBytes = row.type == fwkTYPE_CHAR || row.type == fwkTYPE_UINT8;
        if (textOrBytes && attr->getType() != row.type) {
            FWK_LOG("Bad archive format: structural attribute %s has type %i instead of %i", row.name,
                    static_cast<int>(attr->getType()), static_cast<int>(row.type));
            return fwkE_FORMAT;
        }
        const _fwkCODE code = _attrStructRefList.add(attr, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to update internal attribute %s list [error code: %i]", row.name, code);
            return code;
        }
    }
    return fwkOK;
}

// Rebuilds the attribute list from the file. One netCDF group or variable can carry the attributes
// of several items, so the coded names are filtered by kind and index, and the remaining ones are
// checked, decoded and inserted in name order.
_fwkCODE fwkArchiveItemImpl::loadAttributes()
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    // Reloading drops the old attribute objects and the children as well, so pointers to them
    // obtained earlier are dead after this call.
    _fwkCODE code = clean_allList();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean_allList()");
        return code;
    }
    int ncid = -1;
    int varid = -1;
    code = attrIDs(&ncid, &varid);
    if (code != fwkOK) {
        FWK_LOG("Unable to get object IDs");
        return code;
    }
    int natts = 0;
    // A varid of -1 from attrIDs means that the attributes belong to the group itself, which
    // netCDF counts with nc_inq_natts and addresses as NC_GLOBAL below.
    int status = varid == -1 ? nc_inq_natts(ncid, &natts) : nc_inq_varnatts(ncid, varid, &natts);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to load attribute count: %s", nc_strerror(status));
        return fwkE_INNER;
    }
    const int where = varid == -1 ? NC_GLOBAL : varid;
    for (int i = 0; i < natts; ++i) {
        char coded[NC_MAX_NAME + 1] = {0};
        status = nc_inq_attname(ncid, where, i, coded);
        if (status != NC_NOERR) {
            FWK_LOG("Unable to load attribute encoded name: %s", nc_strerror(status));
            return fwkE_INNER;
        }
        fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
        int id = -1;
        // The index compared is _idCount, not the netCDF id, so loadAt must have set it by now.
        // For instance, an item of index 2 passes over an attribute of the same kind coded with
        // index 3.
        if (fwkNameOwner(coded, &kind, &id) && (kind != _kind || id != _idCount)) {
            continue; // another item's, or no item's: left as it is, whatever its other fields
        }
        // The maximal length is part of the coded name; the stored length is checked against it
        // further down, before the value is accepted.
        unsigned long maxLength = 0;
        const char* plain =
            fwkNetCDFHelper::decodeName(coded, &kind, &id, &maxLength, nullptr, nullptr, nullptr);
        if (plain == nullptr) {
            FWK_LOG("Unable to decode attribute name %s", coded);
            return fwkE_INNER;
        }
        size_t len = 0;
        status = nc_inq_attlen(ncid, where, coded, &len);
        if (status != NC_NOERR) {
            FWK_LOG("Unable to get attribute len: %s", nc_strerror(status));
            return fwkE_INNER;
        }
        nc_type ncType = NC_NAT;
        status = nc_inq_atttype(ncid, where, coded, &ncType);
        if (status != NC_NOERR) {
            FWK_LOG("Unable to get attribute type: %s", nc_strerror(status));
            return fwkE_INNER;
        }
        // An nc_type that has no framework counterpart is rejected here, so no attribute object of
        // undefined type enters the list.
        const fwkTYPE type = fwkNetCDFHelper::nc_type_fwkTYPE(ncType);
        if (type == fwkTYPE_UNDEF) {
            FWK_LOG("Bad archive format: attribute %s has an unsupported type %i", coded,
                    static_cast<int>(ncType));
            return fwkE_FORMAT;
        }
        if (len > maxLength) {
            FWK_LOG("Bad archive format: attribute %s holds %lu values, more than its maximal length", coded,
                    static_cast<unsigned long>(len));
            return fwkE_FORMAT;
        }
        // Sorted place: before the first attribute whose plain name is greater.
        int at = 0;
        // With "@description" and "b" in the list, "a" passes the first, stops at "b" and is
        // inserted at 1. Because the list is kept sorted, an equal name is met before a greater
        // one, so this same walk also finds duplicates.
        while (at < _attrInfoList.count()) {
            const int cmp = std::strcmp(_attrInfoList.at(at)->getName(), plain);
            if (cmp == 0) {
                FWK_LOG("Bad archive format: attribute %s appears twice", plain);
                return fwkE_FORMAT;
            }
            if (cmp > 0) {
                break;
            }
            ++at;
        }
        fwkArchiveAttributeImpl* attr = new fwkArchiveAttributeImpl(this);
        code = attr->load(coded, type, static_cast<unsigned long>(len));
        if (code == fwkOK) {
            // On success the list owns the object; on failure it was not taken over and is deleted
            // below.
            code = _attrInfoList.insert(at, attr, 1);
        }
        if (code != fwkOK) {
            FWK_LOG("Unable to add attribute info to list");
            delete attr;
            return code;
        }
    }
    return fwkOK;
}

// Empties the three lists and frees what the item owns. Used both by the destructor and before a
// reload, so it must leave the lists ready for refilling.
_fwkCODE fwkArchiveItemImpl::clean_allList()
{
    // Attributes are deleted through this list alone. _attrStructRefList holds some of the same
    // pointers, and deleting through it too would free them twice.
    for (int i = 0; i < _attrInfoList.count(); ++i) {
        delete _attrInfoList.at(i);
    }
    // Each child leaves the list before it is deleted (its destructor would
    // otherwise remove it while the list is walked).
    while (_childrenList.count() > 0) {
        fwkArchiveItemImpl* child = _childrenList.at(0);
        _childrenList.remove(0);
        delete child;
    }
    if (_attrStructRefList.clear() != fwkOK) {
        FWK_LOG("Unable to _attrStructRefList.clean()");
        return fwkE_INNER;
    }
    if (_attrInfoList.clear() != fwkOK) {
        FWK_LOG("Unable to _attrInfoList.clean()");
        return fwkE_INNER;
    }
    if (_childrenList.clear() != fwkOK) {
        FWK_LOG("Unable to _childrenList.clean()");
        return fwkE_INNER;
    }
    return fwkOK;
}

// --- structural attributes ---------------------------------------------------

// The structural attribute at `index` of an open archive's item.
_fwkCODE fwkArchiveItemImpl::structuralAt(int index, fwkArchiveAttributeImpl** attr) const
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    *attr = _attrStructRefList.at(index);
    if (*attr == nullptr) {
        FWK_LOG("Unable to get structural attribute reference");
        return fwkE_INNER;
    }
    return fwkOK;
}

// The count separates an item whose structural list is still empty from a loaded one whose place 0
// holds null; the second case alone means that the file had no description.
boolean_t fwkArchiveItemImpl::isDescriptionUnstored() const
{
    return _attrStructRefList.count() > 0 && _attrStructRefList.at(0) == nullptr ? 1 : 0;
}

// Creates the missing description on the first write, with the blank value a build would have
// written. setAttrValue calls it just when place 0 is null, so a later write finds the attribute
// there.
_fwkCODE fwkArchiveItemImpl::storeDescription()
{
    _fwkCODE code = checkWritable();
    if (code != fwkOK) {
        return code;
    }
    const fwkArchiveAttributeImpl::_AttrInfoRecord& row = itemAttrInfo[0];
    const fwkVariant blank(row.type, nullptr, static_cast<unsigned long>(row.length));
    fwkArchiveAttributeImpl* attr =
        addAttribute(row.name, row.readable, row.writable, row.fixedLength, &blank);
    if (attr == nullptr) {
        FWK_LOG("Unable to add structural attribute %s", row.name);
        return fwkE_INNER;
    }
    // The null at place 0 is replaced in position. Adding the attribute at the end instead would
    // leave index 0 empty and put the description behind the kind's own rows.
    code = _attrStructRefList.remove(0);
    if (code == fwkOK) {
        code = _attrStructRefList.insert(0, attr, 1);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to update internal attribute %s list [error code: %i]", row.name, code);
    }
    return code;
}

// Copies the value into `out`. An unstored description is answered from its table row, as 256 zero
// characters, without touching the file, so reading works on a read-only archive too.
_fwkCODE fwkArchiveItemImpl::getAttrValue(int index, fwkVariant* out)
{
    if (index == 0 && out != nullptr && isArchiveOpen() && isDescriptionUnstored()) {
        const fwkVariant blank(itemAttrInfo[0].type, nullptr,
                               static_cast<unsigned long>(itemAttrInfo[0].length));
        return out->copy(&blank);
    }
    fwkArchiveAttributeImpl* attr = nullptr;
    const _fwkCODE found = structuralAt(index, &attr);
    if (found != fwkOK) {
        return found;
    }
    if (attr->get(out) != fwkOK) {
        FWK_LOG("Unable to get structural attribute %s value", attr->getName());
        return fwkE_INNER;
    }
    // The value handed over must have the attribute's own type, because callers such as
    // getAttrText read its memory according to that type.
    if (out->type() != attr->getType()) {
        FWK_LOG("Bad structural attribute type");
        return fwkE_INNER;
    }
    return fwkOK;
}

// Writes a structural value after checking, in this order, that the archive is open, that it is
// writable and that the type is equal. No conversion takes place: an int32 attribute refuses a
// value of another numeric type.
_fwkCODE fwkArchiveItemImpl::setAttrValue(int index, const fwkVariant* value)
{
    if (index == 0 && isArchiveOpen() && isDescriptionUnstored()) {
        const _fwkCODE stored = storeDescription();
        if (stored != fwkOK) {
            return stored;
        }
    }
    fwkArchiveAttributeImpl* attr = nullptr;
    _fwkCODE found = structuralAt(index, &attr);
    if (found == fwkOK) {
        found = checkWritable();
    }
    if (found != fwkOK) {
        return found;
    }
    if (value == nullptr || value->type() != attr->getType()) {
        FWK_LOG("Bad structural attribute type");
        return fwkE_INNER;
    }
    if (attr->set(value) != fwkOK) {
        FWK_LOG("Unable to set structural attribute %s value", attr->getName());
        return fwkE_INNER;
    }
    return fwkOK;
}

// Byte-array form for attributes of type fwkTYPE_UINT8. Other types are refused, index 0 among
// them, since the description is text.
_fwkCODE fwkArchiveItemImpl::getAttrValue(int index, fwkArray<unsigned char>* out)
{
    fwkArchiveAttributeImpl* attr = nullptr;
    const _fwkCODE found = structuralAt(index, &attr);
    if (found != fwkOK) {
        return found;
    }
    if (attr->getType() != fwkTYPE_UINT8) {
        FWK_LOG("Bad structural attribute type");
        return fwkE_INNER;
    }
    if (attr->get(out) != fwkOK) {
        FWK_LOG("Unable to get structural attribute %s value", attr->getName());
        return fwkE_INNER;
    }
    return fwkOK;
}

// Follows the fwkVariant form, but accepts bytes only and has no special case for index 0, which
// is not a byte attribute.
_fwkCODE fwkArchiveItemImpl::setAttrValue(int index, const fwkArray<unsigned char>* value)
{
    fwkArchiveAttributeImpl* attr = nullptr;
    _fwkCODE found = structuralAt(index, &attr);
    if (found == fwkOK) {
        found = checkWritable();
    }
    if (found != fwkOK) {
        return found;
    }
    if (attr->getType() != fwkTYPE_UINT8) {
        FWK_LOG("Bad structural attribute type");
        return fwkE_INNER;
    }
    if (attr->set(value) != fwkOK) {
        FWK_LOG("Unable to set structural attribute %s value", attr->getName());
        return fwkE_INNER;
    }
    return fwkOK;
}

// Returns a pointer into `buffer`, not a copy: the text is valid as long as the caller keeps the
// buffer alive and unchanged.
const char* fwkArchiveItemImpl::getAttrText(int index, fwkVariant* buffer)
{
    // The read wrote its record; the caller adds its own.
    if (getAttrValue(index, buffer) != fwkOK) {
        return nullptr;
    }
    if (buffer->type() != fwkTYPE_CHAR) {
        FWK_LOG("Bad structural attribute type");
        return nullptr;
    }
    // Every writer stores a text with its NUL: one without is malformed, and
    // terminating it here would let a name longer than the attribute's
    // maximal text through.
    const unsigned long n = buffer->length();
    const char* items = static_cast<const char*>(buffer->get(0, 0));
    // The NUL may stand anywhere within the n items, so "abc" stored in 256 characters passes and
    // is read as "abc", while five characters "abcde" stored with length 5 are refused. The search
    // is bounded by n because strlen could run past the buffer.
    if (n == 0 || items == nullptr || std::memchr(items, '\0', n) == nullptr) {
        const fwkArchiveAttributeImpl* attr = _attrStructRefList.at(index);
        FWK_LOG("Bad archive format: text attribute %s has no terminating NUL",
                attr != nullptr && attr->getName() != nullptr ? attr->getName() : "");
        return nullptr;
    }
    return items;
}

// Stricter than loading, which leaves the type of numeric attributes unchecked: a count stored as
// another integer type, or as two values, loads but is refused here with fwkE_FORMAT. `out` is
// written on success alone.
_fwkCODE fwkArchiveItemImpl::getAttrInt32(int index, int* out)
{
    if (out == nullptr) {
        FWK_LOG("Parameter <out> is null");
        return fwkE_NULL_PARAM;
    }
    fwkVariant value;
    // The read wrote its record; the caller adds its own.
    const _fwkCODE code = getAttrValue(index, &value);
    if (code != fwkOK) {
        return code;
    }
    if (value.type() != fwkTYPE_INT32 || value.length() != 1) {
        FWK_LOG("Bad archive format: count attribute %i is not one int32 value", index);
        return fwkE_FORMAT;
    }
    *out = value.getAs<int>(0, 0);
    return fwkOK;
}

// The text lives in the member _value, so the next getDescription or setDescription on this item
// replaces it; a caller that needs it longer must copy it. A description missing from the file
// reads as an empty text.
const char* fwkArchiveItemImpl::getDescription()
{
    const char* text = getAttrText(0, &_value);
    if (text == nullptr) {
        FWK_LOG("Unable to get structural attribute");
    }
    return text;
}

_fwkCODE fwkArchiveItemImpl::setDescription(const char* text)
{
    if (text == nullptr) {
        FWK_LOG("Param <str> is null");
        return fwkE_NULL_PARAM;
    }
    const unsigned long n = static_cast<unsigned long>(std::strlen(text));
    // The limit leaves room for the NUL in the 256 characters of the table row: 255 characters
    // give n + 1 = 256 and pass, 256 characters are refused.
    if (n >= 256) {
        FWK_LOG("Bad <str> length");
        return fwkE_BAD_SIZE;
    }
    // The NUL is stored with the text, as getAttrText rejects a text without one.
    _fwkCODE code = _value.redef(fwkTYPE_CHAR, text, n + 1, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to set variant");
        return code;
    }
    code = setAttrValue(0, &_value);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural attribute");
        return code;
    }
    return fwkOK;
}

// --- attributes by name ------------------------------------------------------

// Creates a free attribute from a value or a string list (both forms of
// fwkArchiveAttributeImpl::build) and keeps it in the item's list.
template <typename Value>
fwkArchiveAttributeImpl* fwkArchiveItemImpl::addAttributeOf(const char* name, boolean_t readable,
                                                            boolean_t writable, boolean_t fixedLength,
                                                            const Value* value)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return nullptr;
    }
    if (value == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return nullptr;
    }
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return nullptr;
    }
    // Names are unique within an item, since getAttribute, removeAttribute and loadAttrStructural
    // find attributes by name alone. A second attribute of the same name would be unreachable and
    // would be rejected as a duplicate on the next load.
    if (getAttribute(name) != nullptr) {
        FWK_LOG("Attribute %s already exists!", name);
        return nullptr;
    }
    if (checkWritable() != fwkOK) {
        return nullptr;
    }
    fwkArchiveAttributeImpl* attr = new fwkArchiveAttributeImpl(this);
    _fwkCODE code = attr->build(name, readable, writable, fixedLength, value);
    if (code != fwkOK) {
        FWK_LOG("Unable to build attribute %s [error code: %i]", name, code);
        delete attr;
        return nullptr;
    }
    // New attributes go to the end, so the name order produced by loadAttributes no longer holds
    // after an addition; lookups therefore compare names one by one. The item keeps ownership of
    // the returned pointer.
    code = _attrInfoList.add(attr, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to update internal attribute %s list [error code: %i]", name, code);
        delete attr;
        return nullptr;
    }
    return attr;
}

fwkArchiveAttributeImpl* fwkArchiveItemImpl::addAttribute(const char* name, boolean_t readable,
                                                          boolean_t writable, boolean_t fixedLength,
                                                          const fwkVariant* value)
{
    return addAttributeOf(name, readable, writable, fixedLength, value);
}

fwkArchiveAttributeImpl* fwkArchiveItemImpl::addAttribute(const char* name, boolean_t readable,
                                                          boolean_t writable, boolean_t fixedLength,
                                                          const fwkStringList* value)
{
    return addAttributeOf(name, readable, writable, fixedLength, value);
}

// Stores the text with its NUL, so "abc" takes four characters, the form getAttrText requires of a
// text.
fwkArchiveAttributeImpl* fwkArchiveItemImpl::addAttribute(const char* name, boolean_t readable,
                                                          boolean_t writable, boolean_t fixedLength,
                                                          const char* text)
{
    if (text == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return nullptr;
    }
    return addAttribute(name, readable, writable, fixedLength, fwkTYPE_CHAR, text,
                        static_cast<unsigned long>(std::strlen(text)) + 1);
}

fwkArchiveAttributeImpl* fwkArchiveItemImpl::addAttribute(const char* name, boolean_t readable,
                                                          boolean_t writable, boolean_t fixedLength,
                                                          fwkTYPE type, const void* mem, unsigned long n)
{
    if (mem == nullptr) {
        FWK_LOG("Parameter <mem> is null");
        return nullptr;
    }
    const fwkVariant value(type, mem, n);
    // A copy that could not be allocated holds no items: storing it would
    // report values as written that never were.
    fwkArchiveAttributeImpl* attr =
        value.length() == n ? addAttribute(name, readable, writable, fixedLength, &value) : nullptr;
    if (attr == nullptr) {
        FWK_LOG("Unable to add attribute");
    }
    return attr;
}

// Returns an attribute the item still owns; it becomes invalid on removeAttribute or a reload. A
// missing name gives null without a log record, because callers such as load and addAttributeOf
// use this as an existence test.
fwkArchiveAttributeImpl* fwkArchiveItemImpl::getAttribute(const char* name)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return nullptr;
    }
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return nullptr;
    }
    for (int i = 0; i < _attrInfoList.count(); ++i) {
        fwkArchiveAttributeImpl* attr = _attrInfoList.at(i);
        const char* attrName = attr->getName();
        if (attrName != nullptr && std::strcmp(attrName, name) == 0) {
            return attr;
        }
    }
    return nullptr;
}

_fwkCODE fwkArchiveItemImpl::removeAttribute(const char* name)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    const _fwkCODE writable = checkWritable();
    if (writable != fwkOK) {
        return writable;
    }
    fwkArchiveAttributeImpl* attr = getAttribute(name);
    if (attr == nullptr) {
        FWK_LOG("Attribute %s does not exist", name != nullptr ? name : "(null)");
        return fwkE_NOT_FOUND;
    }
    // The file comes first: if the attribute cannot be removed there, the object and both lists
    // are left as they were, still matching the file.
    if (attr->destroy() != fwkOK) {
        FWK_LOG("Unable to destroy attribute %s in the archive", name);
        return fwkE_INNER;
    }
    _fwkCODE code = fwkOK;
    if (_attrInfoList.remove(attr, 0) != fwkOK) {
        FWK_LOG("Unable to remove attribute %s in the attribute list", name);
        code = fwkE_INNER;
    }
    // A structural attribute is listed twice, so its reference has to go before the object is
    // deleted. Free attributes are not in this list, hence the test.
    if (_attrStructRefList.contains(attr)) {
        const _fwkCODE structCode = _attrStructRefList.remove(attr, 0);
        if (code == fwkOK) {
            code = structCode;
        }
    }
    delete attr;
    return code;
}

// Takes the structural attributes as well, since they stand in the same list as the free ones.
_fwkCODE fwkArchiveItemImpl::removeAttributes()
{
    return removeAttributesOf(0);
}

_fwkCODE fwkArchiveItemImpl::removeCreatedAttributes()
{
    return removeAttributesOf(1);
}

// Shared loop of the two methods above. It stops at the first failure, and attributes removed
// before that stay removed.
_fwkCODE fwkArchiveItemImpl::removeAttributesOf(boolean_t createdOnly)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    _fwkCODE code = fwkOK;
    int at = 0;
    // `at` moves on just when an attribute is kept, because a removal shifts the next one into the
    // same place. With x created, y not and z created: x goes at 0, y is passed at 0, and z goes
    // at 1.
    while (code == fwkOK && at < _attrInfoList.count()) {
        if (createdOnly && !_attrInfoList.at(at)->isCreated()) {
            ++at;
            continue;
        }
        // The name is copied: removal deletes the object that holds it.
        fwkString name;
        if (name.set(_attrInfoList.at(at)->getName()) == nullptr) {
            return fwkE_INNER;
        }
        code = removeAttribute(name.get(0));
    }
    return code;
}

// Tells where the item's attributes live in netCDF terms: a group id, and a variable id or -1 for
// the group itself. `varid` may be null if the caller needs just the group. Kinds without a netCDF
// object of their own use the enclosing group's attributes.
_fwkCODE fwkArchiveItemImpl::attrIDs(int* ncid, int* varid)
{
    if (ncid == nullptr) {
        FWK_LOG("Parameter <ncid> is null");
        return fwkE_NULL_PARAM;
    }
    fwkArchiveGroupImpl* group = nullptr;
    switch (_kind) {
    case fwkNetCDFHelper::NODEKIND_ARCHIVE:
    case fwkNetCDFHelper::NODEKIND_GROUP:
    case fwkNetCDFHelper::NODEKIND_HIERARCHICAL:
        *ncid = _id;
        if (varid != nullptr) {
            *varid = -1;
        }
        return fwkOK;
    case fwkNetCDFHelper::NODEKIND_EVENT:
    case fwkNetCDFHelper::NODEKIND_TIMEDIM:
    case fwkNetCDFHelper::NODEKIND_USER:
    case fwkNetCDFHelper::NODEKIND_CHANNEL:
    case fwkNetCDFHelper::NODEKIND_FIELD:
    case fwkNetCDFHelper::NODEKIND_ARGUMENT:
        // None of these kinds is a netCDF group, so the id comes from the nearest group above.
        group = getGroup();
        if (group == nullptr) {
            return fwkE_STATE;
        }
        if (_kind == fwkNetCDFHelper::NODEKIND_ARGUMENT && _owner == nullptr) {
            return fwkE_STATE;
        }
        *ncid = group->getID();
        if (varid != nullptr) {
            // Channels and fields are variables and use their own id; an _id still at -1 thereby
            // selects the group's attributes. An argument has no variable and uses that of its
            // owner, which is why the owner was checked above.
            if (_kind == fwkNetCDFHelper::NODEKIND_CHANNEL || _kind == fwkNetCDFHelper::NODEKIND_FIELD) {
                *varid = _id;
            } else if (_kind == fwkNetCDFHelper::NODEKIND_ARGUMENT) {
                *varid = _owner->getID();
            } else {
                *varid = -1;
            }
        }
        return fwkOK;
    // A formula counts as valid only directly under a group or archive, and its attributes go to
    // that group, so the question is passed on.
    case fwkNetCDFHelper::NODEKIND_FORMULA:
        if (_owner != nullptr && (_owner->getKind() == fwkNetCDFHelper::NODEKIND_GROUP ||
                                  _owner->getKind() == fwkNetCDFHelper::NODEKIND_ARCHIVE)) {
            group = getGroup();
            return group != nullptr ? group->attrIDs(ncid, varid) : fwkE_STATE;
        }
        return fwkE_STATE;
    case fwkNetCDFHelper::NODEKIND_PARAMETER:
        // For a parameter under a formula under a group, getGroup climbs two levels and the group
        // answers with its own id and -1. Under another kind of owner a parameter has no valid
        // place.
        if (_owner != nullptr && _owner->getKind() == fwkNetCDFHelper::NODEKIND_FORMULA) {
            group = getGroup();
            return group != nullptr ? group->attrIDs(ncid, varid) : fwkE_STATE;
        }
        return fwkE_STATE;
    default:
        return fwkE_STATE;
    }
}

// --- paths and copies ----------------------------------------------------------

const char* fwkArchiveItemImpl::getPath(fwkPath* path) const
{
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return nullptr;
    }
    if (path->clear() == nullptr) {
        FWK_LOG("Unable to perform clean()");
        return nullptr;
    }
    for (const fwkArchiveItemImpl* item = this; item != nullptr; item = item->_owner) {
        const char* name = item->getName();
        if (path->prependBranch(name != nullptr ? name : "") == nullptr) {
            FWK_LOG("Unable to perform getName()");
            return nullptr;
        }
    }
    return path->get();
}

_fwkCODE fwkArchiveItemImpl::getPathList(fwkNetCDFHelper::_NODEKIND kind, fwkStringList* out,
                                         boolean_t includeSelf)
{
    if (out == nullptr) {
        FWK_LOG("Parameter <pathList> is NULL");
        return fwkE_NULL_PARAM;
    }
    _fwkCODE code = out->clear(0);
    if (code != fwkOK) {
        FWK_LOG("Unable to clean path string list");
        return code;
    }
    // The list was emptied before, so results do not pile up over calls. Built-in items are
    // skipped even if this item is one and includeSelf is set.
    code = appendPathList_ITER(this, kind, out, includeSelf, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to iterate on the object");
    }
    return code;
}

// Resolves a path either from the root, when its first branch is the root's name, or relative to
// this item. An empty path gives the item itself, and an unknown branch gives null.
fwkArchiveItemImpl* fwkArchiveItemImpl::getItem(const fwkPath* path)
{
    if (path == nullptr) {
        FWK_LOG("Param <path> is null");
        return nullptr;
    }
    const int n = path->getBranchCount();
    if (n <= 0) {
        return this;
    }
    fwkString branch;
    if (path->getBranch(0, &branch) == nullptr) {
        FWK_LOG("Unable to retrieve item name");
        return nullptr;
    }
    fwkArchiveItemImpl* root = this;
    while (root->_owner != nullptr) {
        root = root->_owner;
    }
    fwkArchiveItemImpl* item = this;
    int first = 0;
    const char* rootName = root->getName();
    // The root's name takes precedence over an equally named child of this item. In a tree rooted
    // at A, the branches A, g, c start at the root with index 1, whereas g, c start at this item
    // with index 0.
    if (rootName != nullptr && std::strcmp(branch.get(0) != nullptr ? branch.get(0) : "", rootName) == 0) {
        item = root;
        first = 1;
    }
    for (int i = first; i < n && item != nullptr; ++i) {
        if (path->getBranch(static_cast<unsigned long>(i), &branch) == nullptr) {
            FWK_LOG("Unable to get item name");
            return nullptr;
        }
        // The lookup ignores the kind, so among equally named siblings the first one is followed.
        // A miss makes `item` null, which ends the loop.
        item = item->getChild(branch.get(0) != nullptr ? branch.get(0) : "");
    }
    return item;
}

// Copies the non-structural attributes into `target`.
_fwkCODE fwkArchiveItemImpl::duplicate(fwkArchiveItemImpl* target, boolean_t withChannels,
                                       boolean_t withValues, boolean_t structuralOnly)
{
    (void)withChannels; // used by the copies of groups, time dimensions and channels
    if (target == nullptr) {
        FWK_LOG("Param <rootItem> is null");
        return fwkE_NULL_PARAM;
    }
    // The structural attributes are skipped by identity: a loaded item lists
    // its attributes sorted by name, so its free ones may come first.
    const int count = _attrInfoList.count();
    for (int i = 0; i < count; ++i) {
        fwkArchiveAttributeImpl* attr = _attrInfoList.at(i);
        if (attr == nullptr || _attrStructRefList.contains(attr)) {
            continue;
        }
        fwkVariant value;
        const _fwkCODE code = attr->get(&value);
        if (code != fwkOK) {
            FWK_LOG("Unable to retrieve attribute value");
            return code;
        }
        // With structuralOnly equal to 1, an item whose name does not start with '@' contributes
        // nothing.
        if (structuralOnly == 1 && !isStructural()) {
            continue;
        }
        fwkArchiveAttributeImpl* existing = target->getAttribute(attr->getName());
        if (existing == nullptr) {
            if (target->addAttribute(attr->getName(), attr->isReadable(), attr->isWritable(),
                                     attr->hasFixedLength(), &value) == nullptr) {
                FWK_LOG("Unable to add attribute");
                return fwkE_NOT_ADDED;
            }
        } else if (withValues) {
            if (existing->set(&value) != fwkOK) {
                FWK_LOG("Unable to set attribute value");
                return fwkE_NOT_ADDED;
            }
        }
    }
    return fwkOK;
}

// The base reports no match whatever it is given.
boolean_t fwkArchiveItemImpl::compare(fwkArchiveItemImpl*, fwkArchiveAttributeImpl*, boolean_t, boolean_t)
{
    return 0;
}

// Builds the base part first, which takes structural index 0, then the kind's own rows from index
// 1 on. By the time the rows are created the item has already joined its owner; if they fail,
// deleting the item takes it out again.
_fwkCODE fwkArchiveItemImpl::buildAs(const char* name, int id,
                                     const fwkArchiveAttributeImpl::_AttrInfoRecord* rows,
                                     unsigned long count)
{
    _fwkCODE code = build(name, id);
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::build(): %i", code);
        return code;
    }
    code = buildAttrStructural(rows, count);
    if (code != fwkOK) {
        FWK_LOG("Unable to create structural attributes");
    }
    return code;
}

_fwkCODE fwkArchiveItemImpl::loadAt(int id, const fwkArchiveAttributeImpl::_AttrInfoRecord* rows,
                                    unsigned long count)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return fwkE_STATE;
    }
    // Must be set before loadAs, since loadAttributes picks the item's attributes by this index;
    // left at 0, it would pick up those of the item with index 0.
    _idCount = id;
    return loadAs("", id, rows, count);
}

// Order matters here: buildLoaded gives the id and the owner through which the archive is found,
// load reads the attributes and fills index 0, and the kind's rows then follow from index 1.
_fwkCODE fwkArchiveItemImpl::loadAs(const char* name, int id,
                                    const fwkArchiveAttributeImpl::_AttrInfoRecord* rows, unsigned long count)
{
    _fwkCODE code = buildLoaded(name, id);
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::build()");
        return code;
    }
    // The qualified call runs the base load even if a derived class overrides load(), so that just
    // the attributes are read at this point.
    code = fwkArchiveItemImpl::load();
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::load()");
        return code;
    }
    code = loadAttrStructural(rows, count);
    if (code != fwkOK) {
        FWK_LOG("Unable to load structural attributes");
        return code;
    }
    return fwkOK;
}

// Moves the tree's netCDF ids from one file handle to another by way of names, as ids may differ
// between the two. The old group has to be open still, because the names are read through the ids
// in use until now.
_fwkCODE fwkArchiveItemImpl::rebind(int oldGroup, int newGroup)
{
    std::vector<std::string> names;
    _fwkCODE code = netcdfNames(oldGroup, &names);
    if (code == fwkOK) {
        code = bindNames(newGroup, names);
    }
    return code;
}

// Appends one name per item, the item before its children. findIds and takeIds walk in the same
// order and match by position, so the child lists must not change between the walks.
_fwkCODE fwkArchiveItemImpl::netcdfNames(int group, std::vector<std::string>* names) const
{
    char ncName[NC_MAX_NAME + 1] = {0};
    int status = NC_NOERR;
    switch (_kind) {
    case fwkNetCDFHelper::NODEKIND_ARCHIVE:
        group = _id;
        break;
    case fwkNetCDFHelper::NODEKIND_GROUP:
    case fwkNetCDFHelper::NODEKIND_HIERARCHICAL:
        status = nc_inq_grpname(_id, ncName);
        // Children are looked up relative to this group; `group` is passed by value, so siblings
        // of this item still see the parent's.
        group = _id;
        break;
    case fwkNetCDFHelper::NODEKIND_TIMEDIM:
        // A negative id means that there is no netCDF object to ask, and the name stays blank.
        if (_id >= 0) {
            status = nc_inq_dimname(group, _id, ncName);
        }
        break;
    case fwkNetCDFHelper::NODEKIND_CHANNEL:
    case fwkNetCDFHelper::NODEKIND_FIELD:
        if (_id >= 0) {
            status = nc_inq_varname(group, _id, ncName);
        }
        break;
    default:
        break; // the other kinds live in their group's attributes under an index
    }
    if (status != NC_NOERR) {
        FWK_LOG("Unable to read the netCDF name of %s: %s", getName(), nc_strerror(status));
        return fwkE_INNER;
    }
    // Items without a netCDF name add a blank one too; leaving it out would shift the names of the
    // items that follow.
    names->push_back(ncName);
    for (int i = 0; i < _childrenList.count(); ++i) {
        const _fwkCODE code = _childrenList.at(i)->netcdfNames(group, names);
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

// Works in two phases: findIds looks up the ids without changing an item, and takeIds assigns them
// once the whole tree has been found. A failed lookup therefore leaves the old ids in force
// throughout the tree.
_fwkCODE fwkArchiveItemImpl::bindNames(int group, const std::vector<std::string>& names)
{
    std::vector<int> ids;
    const _fwkCODE code = findIds(group, names, &ids);
    if (code != fwkOK) {
        return code;
    }
    size_t next = 0;
    takeIds(ids, &next);
    return fwkOK;
}

_fwkCODE fwkArchiveItemImpl::findIds(int group, const std::vector<std::string>& names,
                                     std::vector<int>* ids) const
{
    // ids->size() is the position of this item in the walk, so it selects its name. For an archive
    // with a dimension t and a channel c the names are blank, "t", "c", and c is reached when two
    // ids have been collected.
    if (ids->size() >= names.size()) {
        FWK_LOG("Unable to find %s in the archive's file: more items than names", getName());
        return fwkE_INNER;
    }
    const char* ncName = names[ids->size()].c_str();
    int status = NC_NOERR;
    // Kinds without a lookup, and items with a negative id, keep the id they have.
    int id = _id;
    switch (_kind) {
    case fwkNetCDFHelper::NODEKIND_ARCHIVE:
        id = group;
        break;
    case fwkNetCDFHelper::NODEKIND_GROUP:
    case fwkNetCDFHelper::NODEKIND_HIERARCHICAL:
        status = nc_inq_grp_ncid(group, ncName, &id);
        // The children must be searched in the newly found group, not in the one passed in.
        group = id;
        break;
    case fwkNetCDFHelper::NODEKIND_TIMEDIM:
        if (_id >= 0) {
            status = nc_inq_dimid(group, ncName, &id);
        }
        break;
    case fwkNetCDFHelper::NODEKIND_CHANNEL:
    case fwkNetCDFHelper::NODEKIND_FIELD:
        if (_id >= 0) {
            status = nc_inq_varid(group, ncName, &id);
        }
        break;
    default:
        break;
    }
    if (status != NC_NOERR) {
        FWK_LOG("Unable to find %s in the archive's file: %s", getName(), nc_strerror(status));
        return fwkE_INNER;
    }
    ids->push_back(id);
    for (int i = 0; i < _childrenList.count(); ++i) {
        const _fwkCODE code = _childrenList.at(i)->findIds(group, names, ids);
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

// Assigns the ids in the order in which findIds collected them; `next` is shared by the whole
// recursion. It needs one id per item, which a successful findIds over the unchanged tree
// provides, so there is no failure to report.
void fwkArchiveItemImpl::takeIds(const std::vector<int>& ids, size_t* next)
{
    _id = ids[(*next)++];
    for (int i = 0; i < _childrenList.count(); ++i) {
        _childrenList.at(i)->takeIds(ids, next);
    }
}
