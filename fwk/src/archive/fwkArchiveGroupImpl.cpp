// Groups: netCDF groups of an archive file.
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"

#include <netcdf.h>

#include <cstring>

namespace {

// Row order fixes the structural indexes used elsewhere: the first row is index 1 and the third is
// index 3. A row added in front of these would make the index constants point at the wrong count.
const fwkArchiveAttributeImpl::_AttrInfoRecord groupStructAttrInfo[] = {
    {"@eventCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@formulaCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@userCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
};
// Derived from the table (3 rows), so the constructor, build() and load() pass on the same number
// when a row is added.
const unsigned long groupStructAttrInfoCount = sizeof(groupStructAttrInfo) / sizeof(groupStructAttrInfo[0]);

// Structural indexes of the three counts.
const int kEventCountIndex = 1;
const int kFormulaCountIndex = 2;
const int kUserCountIndex = 3;

// True when `item` lies strictly below `ancestor` in the tree.
bool isBelow(const fwkArchiveItemImpl* item, const fwkArchiveItemImpl* ancestor)
{
    // The walk starts at the owner, so an item is not below itself. With A owning B and B owning
    // C, C is below A after two steps. A null item gives no steps and the answer false.
    for (const fwkArchiveItemImpl* p = item != nullptr ? item->getOwner() : nullptr; p != nullptr;
         p = p->getOwner()) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// The three event pointers start as null, which the event methods read as "no event base":
// getEventT0() then returns 0, and setEventT0() and addEventSlot() refuse.
fwkArchiveGroupImpl::fwkArchiveGroupImpl(fwkArchiveGroupImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_GROUP, owner), _eventDim(nullptr),
      _eventCodeChannel(nullptr), _eventDataChannel(nullptr)
{
    // Added to the count rather than assigned, so structural attributes already counted by the
    // base class keep their place.
    _attrStructuralCount += groupStructAttrInfoCount;
}

fwkArchiveGroupImpl::~fwkArchiveGroupImpl() = default;

// The event pointers are dropped before the base cleanup runs, so none of them can be used for an
// item that the cleanup has taken away.
_fwkCODE fwkArchiveGroupImpl::clean_allList()
{
    _eventDim = nullptr;
    _eventCodeChannel = nullptr;
    _eventDataChannel = nullptr;
    return fwkArchiveItemImpl::clean_allList();
}

// Works in two ways. The archive kind keeps the netCDF id it has, while another group first gets
// an encoded name and a new netCDF group under its owner. Both then share the steps that add the
// attributes and the "@event" base.
_fwkCODE fwkArchiveGroupImpl::build(const char* name)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    // The group, its attributes and its "@event" time base are defined in one
    // define session.
    fwkArchiveDefineSession session(this);
    // Stands for the archive kind; for a sub-group nc_def_grp() overwrites it with the id of the
    // new group.
    int id = _id;
    if (_kind != fwkNetCDFHelper::NODEKIND_ARCHIVE) {
        if (_owner == nullptr) {
            FWK_LOG("Group %s has no owner", name != nullptr ? name : "(null)");
            return fwkE_STATE;
        }
        // Refused before anything is defined: a sub-group with an empty name
        // is a bare header that no load decodes, and the file would not open
        // again.
        if (!fwkNetCDFHelper::isValidName(name) || name[0] == '\0') {
            FWK_LOG("Parameter <name=%s> is not valid", name != nullptr ? name : "(null)");
            return fwkE_INNER;
        }
        fwkString coded;
        // The stored netCDF name carries the kind and the owner's id count besides the plain name.
        // load() therefore has to run it through decodeName() to get the plain name back.
        _fwkCODE code =
            fwkEncodeName(&coded, name, fwkNetCDFHelper::NODEKIND_GROUP, _owner->getIDCount(), 0, 1, 1, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to create encoded name");
            return fwkE_INNER;
        }
        int ncid = -1;
        // The new group is defined inside the owner, so the owner's ncid is needed here and not
        // this item's own id, which does not exist yet.
        code = _owner->attrIDs(&ncid, nullptr);
        if (code != fwkOK) {
            FWK_LOG("Fail attrIDs()");
            return code;
        }
        // Define mode has to be entered on the owner's ncid before nc_def_grp() adds to it;
        // session.end() at the bottom closes the session.
        code = session.redef(ncid);
        if (code != fwkOK) {
            return code;
        }
        // A netCDF group id can be used wherever an ncid is expected, which is why `id` can serve
        // as this item's own id from here on.
        const int status = nc_def_grp(ncid, coded.get(0), &id);
        if (status != NC_NOERR) {
            FWK_LOG("Unable to create new group: %s", nc_strerror(status));
            return fwkE_NOT_ADDED;
        }
    }
    _fwkCODE code = buildAs(name, id, groupStructAttrInfo, groupStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // The built-in event time base.
    _eventDim = createTimeDim("@event", 0.0, 10000);
    // The channels below are created through this pointer, so a missing time base has to end the
    // build here.
    if (_eventDim == nullptr) {
        FWK_LOG("Unable to add structural dimension %s", "@event");
        return fwkE_INNER;
    }
    // The order matters: entry 0 comes back as the code channel and entry 1 as the data channel.
    // The types must match what addEventSlot() writes and the readers ask for, a 32-bit int and an
    // unsigned 64-bit value.
    const fwkArchiveTimeDimImpl::ChannelDefinition builtIn[2] = {
        {"@eventCode", "event ID", fwkTYPE_INT32, 1}, {"@eventData", "event data", fwkTYPE_UINT64, 1}};
    // Preset to null, so a channel that was not delivered is caught by the two checks below.
    fwkArchiveChannelImpl* channels[2] = {nullptr, nullptr};
    _eventDim->createBuiltInChannels(builtIn, channels);
    _eventCodeChannel = channels[0];
    _eventDataChannel = channels[1];
    if (_eventCodeChannel == nullptr) {
        FWK_LOG("Unable to add structural event channel %s", "@eventCode");
        return fwkE_INNER;
    }
    if (_eventDataChannel == nullptr) {
        FWK_LOG("Unable to add structural data channel %s", "@eventData");
        return fwkE_INNER;
    }
    // The result of closing the session is the result of build(), so a group whose parts were all
    // created still counts as failed when this step fails.
    return session.end();
}

// Reads the group's own name, then its attributes, then its children. Together with loadChildren()
// and loadSubGroups() it forms a recursion that goes one level deeper for each nested group.
_fwkCODE fwkArchiveGroupImpl::load(int ncid, boolean_t eventsOnly)
{
    // NC_MAX_NAME does not count the terminating zero, hence the extra byte.
    char ncName[NC_MAX_NAME + 1] = {0};
    int status = nc_inq_grpname(ncid, ncName);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get group name");
        return fwkE_INNER;
    }
    const char* name = ncName;
    // netCDF names the root group "/". That is not an encoded name and would not decode, so it is
    // used as it is.
    if (std::strcmp(ncName, "/") != 0) {
        name = fwkNetCDFHelper::decodeName(ncName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (name == nullptr) {
            FWK_LOG("Unable to decode name");
            return fwkE_INNER;
        }
    }
    // Attributes come before children because loadFormulas() and loadUserItems() take their loop
    // limits from this group's count attributes.
    const _fwkCODE code = loadAs(name, ncid, groupStructAttrInfo, groupStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    return loadChildren(eventsOnly);
}

_fwkCODE fwkArchiveGroupImpl::loadChildren(boolean_t eventsOnly)
{
    // Time dimensions, the "@event" base and the event types.
    _fwkCODE code = loadTimeDimsAndEvents(eventsOnly);
    if (code != fwkOK) {
        return code;
    }
    // The short form leaves out formulas and user items but still goes down into the sub-groups,
    // so that the events of nested groups are loaded too.
    if (eventsOnly) {
        return loadSubGroups(eventsOnly);
    }
    // Formulas, then user items (fwkArchiveGroupImpl_items.cpp).
    code = loadFormulas();
    // User items are tried only after the formulas have loaded; the check below then serves both
    // steps.
    if (code == fwkOK) {
        code = loadUserItems();
    }
    if (code != fwkOK) {
        return code;
    }
    return loadSubGroups(eventsOnly);
}

// Drops the objects from memory without a netCDF call of its own. loadSubGroups() with
// `hierarchicalOnly` set can read such items in again without loading the sub-groups a second
// time.
void fwkArchiveGroupImpl::forgetHierarchicalItems()
{
    // Runs backwards because a removal shifts the later entries down. With three children,
    // removing index 1 moves index 2 to 1, and that one has already been looked at.
    for (int i = _childrenList.count() - 1; i >= 0; --i) {
        fwkArchiveItemImpl* child = _childrenList.at(i);
        if (child->getKind() == fwkNetCDFHelper::NODEKIND_HIERARCHICAL) {
            // Taken off the list before the delete, so the list does not hold a pointer to a
            // deleted child.
            _childrenList.remove(i);
            delete child;
        }
    }
}

// The flags choose what is built: `eventsOnly` leaves out hierarchical items and
// `hierarchicalOnly` leaves out groups. With both set the names are still checked, but nothing is
// created.
_fwkCODE fwkArchiveGroupImpl::loadSubGroups(boolean_t eventsOnly, boolean_t hierarchicalOnly)
{
    int count = 0;
    // nc_inq_grps() is called twice: here with a null array to learn the count, then with a buffer
    // of that size to get the ids.
    int status = nc_inq_grps(_id, &count, nullptr);
    if (status != NC_NOERR || count < 0) {
        FWK_LOG("Unable to get group count");
        return fwkE_INNER;
    }
    if (count == 0) {
        return fwkOK;
    }
    fwkVariant ids(fwkTYPE_INT32, nullptr, static_cast<unsigned long>(count));
    int* idItems = static_cast<int*>(ids.get(0, 0));
    // Checks that the buffer really has `count` elements, since netCDF writes that many ints
    // without knowing its size.
    if (ids.length() != static_cast<unsigned long>(count) || idItems == nullptr) {
        FWK_LOG("Unable to get group ids");
        return fwkE_INNER;
    }
    int listed = 0;
    status = nc_inq_grps(_id, &listed, idItems);
    // The two calls must agree, or the loop below would read ids that were not filled in.
    if (status != NC_NOERR || listed != count) {
        FWK_LOG("Unable to get group ids");
        return fwkE_INNER;
    }
    for (int i = 0; i < count; ++i) {
        int subId = -1;
        // Copies one id out by byte offset: with a 4-byte int, i = 2 reads bytes 8 to 11.
        std::memcpy(&subId, static_cast<const char*>(ids.get(0, 0)) + i * sizeof(int), sizeof(int));
        char ncName[NC_MAX_NAME + 1] = {0};
        if (nc_inq_grpname(subId, ncName) != NC_NOERR) {
            FWK_LOG("Unable to get hierarchical item name");
            return fwkE_INNER;
        }
        fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
        // A name that fwkNameOwner() does not recognise is not skipped here. It goes on to
        // decodeName(), where a failure ends the whole load.
        if (fwkNameOwner(ncName, &kind, nullptr) && kind != fwkNetCDFHelper::NODEKIND_GROUP &&
            kind != fwkNetCDFHelper::NODEKIND_HIERARCHICAL) {
            continue; // of another prefix: left as it is, whatever its other fields
        }
        if (fwkNetCDFHelper::decodeName(ncName, &kind, nullptr, nullptr, nullptr, nullptr, nullptr) ==
            nullptr) {
            FWK_LOG("Unable to decode name");
            return fwkE_INNER;
        }
        if (kind == fwkNetCDFHelper::NODEKIND_GROUP && !hierarchicalOnly) {
            fwkArchiveGroupImpl* group = new fwkArchiveGroupImpl(this);
            // Recursion: the sub-group loads its own children before the next sibling is looked
            // at.
            const _fwkCODE code = group->load(subId, eventsOnly);
            if (code != fwkOK) {
                FWK_LOG("Unable to build group [error code: %i]", code);
                delete group; // leaves the children first
                return code;
            }
        }
        if (kind == fwkNetCDFHelper::NODEKIND_HIERARCHICAL && !eventsOnly) {
            const _fwkCODE code =
                fwkArchiveHierarchicalItemImpl::loadAsChild(new fwkArchiveHierarchicalItemImpl(this), subId);
            if (code != fwkOK) {
                return code;
            }
        }
        // Any other kind stays in the file untouched.
    }
    return fwkOK;
}

// --- structure copy ----------------------------------------------------------------

// Built-in items are passed over by identity: a target group has its own
// "@event" time dimension and a target time dimension its own "@time" and
// "@dist" channels, whatever order a file lists them in.
_fwkCODE fwkArchiveGroupImpl::duplicate(fwkArchiveGroupImpl* rootItem, boolean_t withChannels,
                                        boolean_t withValues, boolean_t structuralOnly)
{
    if (rootItem == nullptr) {
        FWK_LOG("Param <rootItem> is null");
        return fwkE_NULL_PARAM;
    }
    // A copy into its own subtree would meet every group it creates among the
    // source's sub-groups and never end.
    if (isBelow(rootItem, this)) {
        FWK_LOG("Param <rootItem> %s lies inside the group %s", rootItem->getName(), getName());
        return fwkE_INVALID;
    }
    // The item's attributes are copied by the base class first; time dimensions and sub-groups
    // follow.
    _fwkCODE code = fwkArchiveItemImpl::duplicate(rootItem, withChannels, withValues, structuralOnly);
    if (code != fwkOK) {
        FWK_LOG("Unable to duplicate attributes of %s", getName());
        return code;
    }

    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (getTimeDims(&dims) == nullptr) {
        FWK_LOG("Unable to get time dimensions of %s", getName());
        return fwkE_INNER;
    }
    for (int i = 0; i < dims.count(); ++i) {
        fwkArchiveTimeDimImpl* dim = dims.at(i);
        if (dim == nullptr || dim == _eventDim) {
            continue; // every target group has its own "@event"
        }
        // Matching is by name, so a dimension already in the target is reused and keeps its own
        // rate and maximum length. Only a newly created one takes these from the source.
        fwkArchiveTimeDimImpl* target = rootItem->getTimeDim(dim->getName());
        if (target == nullptr) {
            target = rootItem->createTimeDim(dim->getName(), dim->getRate(), dim->getMaxLength());
            if (target == nullptr) {
                FWK_LOG("Unable to add dimension");
                return fwkE_NOT_ADDED;
            }
        }
        // The three flags are handed on unchanged, so they hold for the whole subtree. An error
        // ends the copy at once, and what was copied before it stays in the target.
        code = dim->duplicate(target, withChannels, withValues, structuralOnly);
        if (code != fwkOK) {
            FWK_LOG("Unable to duplicate dimension");
            return code;
        }
    }

    fwkList<fwkArchiveGroupImpl*> groups;
    if (getGroups(&groups) == nullptr) {
        FWK_LOG("Unable to get sub-groups of %s", getName());
        return fwkE_INNER;
    }
    for (int i = 0; i < groups.count(); ++i) {
        fwkArchiveGroupImpl* group = groups.at(i);
        if (group == nullptr) {
            continue;
        }
        // Same rule as for dimensions: a sub-group of that name is merged into, and otherwise one
        // is created.
        fwkArchiveGroupImpl* target = rootItem->getGroup(group->getName());
        if (target == nullptr) {
            target = rootItem->createGroup(group->getName());
            if (target == nullptr) {
                FWK_LOG("Unable to add group");
                return fwkE_NOT_ADDED;
            }
        }
        // Source and target go down one level together, and the recursion ends at groups without
        // sub-groups. The check on the target's position runs again for each pair.
        code = group->duplicate(target, withChannels, withValues, structuralOnly);
        if (code != fwkOK) {
            FWK_LOG("Unable to duplicate group");
            return code;
        }
    }
    return fwkOK;
}
