// Groups: creation, look-up and listing of their time dimensions, sub-groups
// and event types, channel searches, and the loading of time dimensions and
// event types.
#include "fwkArchiveCreation.h"
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"

#include <netcdf.h>

#include <cstring>

namespace {

// Manages the children of an archive group: time dimensions, sub-groups and event types. Creation
// makes a child with this group as its owner, lets the child build itself in the file and deletes
// it again if that fails. Look-ups and lists work on the children held in memory, and the channel
// searches walk from time dimensions to channels and, on request, down through the sub-groups.
// Loading rebuilds the time dimensions first, because the event base among them must exist before
// its channels can be bound and the event types read. The constant below is the structural
// attribute that holds the number of event types, written by creation and read by loading.
const int kEventCountIndex = 1;

} // namespace

// --- creation ------------------------------------------------------------------

fwkArchiveTimeDimImpl* fwkArchiveGroupImpl::createTimeDim(const char* name, double rate,
                                                          unsigned long capacity)
{
    // The look-up passed in searches time dimensions only, so this check does not see a sub-group
    // or event type of the same name.
    if (!fwkCanCreateChild(this, name, "Error on building time dimension: parameter <name> is null",
                           "Time dimension", [this](const char* n) { return getTimeDim(n); })) {
        return nullptr;
    }
    // The new object has this group as its owner from the start, before anything is built. A
    // failed build therefore has to delete it, or a half-made child would stay in the tree.
    fwkArchiveTimeDimImpl* dim = new fwkArchiveTimeDimImpl(this);
    const _fwkCODE code = dim->build(name, rate, capacity);
    if (code != fwkOK) {
        FWK_LOG("Unable to build time dimension %s [error code: %i]", name, code);
        delete dim; // leaves the children first
        return nullptr;
    }
    return dim;
}

fwkArchiveGroupImpl* fwkArchiveGroupImpl::createGroup(const char* name)
{
    if (!fwkCanCreateChild(this, name, "Error on building group: parameter <name> is null", "Group",
                           [this](const char* n) { return getGroup(n); })) {
        return nullptr;
    }
    // Follows the same pattern as createTimeDim(): the object exists under its owner first, and a
    // failed build deletes it.
    fwkArchiveGroupImpl* group = new fwkArchiveGroupImpl(this);
    const _fwkCODE code = group->build(name);
    if (code != fwkOK) {
        FWK_LOG("Unable to build group %s [error code: %i]", name, code);
        delete group;
        return nullptr;
    }
    return group;
}

fwkArchiveEventImpl* fwkArchiveGroupImpl::createEvent(const char* name)
{
    if (!fwkCanCreateChild(this, name, "Error on building event: parameter <name> is null", "Event",
                           [this](const char* n) { return getEvent(n); })) {
        return nullptr;
    }
    // Ids are zero-based and follow the number of event types present: with three of them the new
    // one gets id 3, and the stored count becomes 4. This must be read before the object is
    // constructed, since the new object joins the children itself.
    const int id = getChildrenCount(fwkNetCDFHelper::NODEKIND_EVENT);
    fwkArchiveEventImpl* event = new fwkArchiveEventImpl(this);
    _fwkCODE code = event->build(name, id);
    if (code != fwkOK) {
        // What the build wrote stays in the file: the count does not cover
        // it, and the next event type of this id writes over it.
        FWK_LOG("Unable to build time event %s [error code: %i]", name, code);
        delete event;
        return nullptr;
    }
    // An event type the count does not cover would vanish on reopen: the
    // creation fails and takes back what it created.
    const int count = id + 1;
    // Stored only after the event type is built, so the count in the file never covers an event
    // type whose build failed.
    fwkVariant value(fwkTYPE_INT32, &count);
    code = setAttrValue(kEventCountIndex, &value);
    if (code != fwkOK) {
        FWK_LOG("Unable to set event count of event %s [error code: %i]", name, code);
        // Has to come before the delete, because the object is what knows the attributes it wrote
        // to the file.
        event->removeCreatedAttributes();
        delete event;
        return nullptr;
    }
    return event;
}

// --- look-up and lists ---------------------------------------------------------

fwkArchiveTimeDimImpl* fwkArchiveGroupImpl::getTimeDim(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    // The cast gives null both when no child has this name and when the child found is of another
    // class, so callers need to test for one result only.
    return dynamic_cast<fwkArchiveTimeDimImpl*>(getChild(fwkNetCDFHelper::NODEKIND_TIMEDIM, name));
}

fwkArchiveGroupImpl* fwkArchiveGroupImpl::getGroup(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveGroupImpl*>(getChild(fwkNetCDFHelper::NODEKIND_GROUP, name));
}

fwkArchiveEventImpl* fwkArchiveGroupImpl::getEvent(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveEventImpl*>(getChild(fwkNetCDFHelper::NODEKIND_EVENT, name));
}

fwkList<fwkArchiveGroupImpl*>* fwkArchiveGroupImpl::getGroups(fwkList<fwkArchiveGroupImpl*>* out) const
{
    // Appends nothing of other kinds: the node kind selects the children and the template argument
    // gives the type they are listed as. The callers here take a null result as failure.
    return filter<fwkArchiveGroupImpl>(fwkNetCDFHelper::NODEKIND_GROUP, &_childrenList, out);
}

fwkList<fwkArchiveTimeDimImpl*>* fwkArchiveGroupImpl::getTimeDims(fwkList<fwkArchiveTimeDimImpl*>* out) const
{
    return filter<fwkArchiveTimeDimImpl>(fwkNetCDFHelper::NODEKIND_TIMEDIM, &_childrenList, out);
}

fwkList<fwkArchiveEventImpl*>* fwkArchiveGroupImpl::getEvents(fwkList<fwkArchiveEventImpl*>* out) const
{
    return filter<fwkArchiveEventImpl>(fwkNetCDFHelper::NODEKIND_EVENT, &_childrenList, out);
}

boolean_t fwkArchiveGroupImpl::compare(fwkArchiveGroupImpl*, fwkArchiveItemImpl*, boolean_t, boolean_t)
{
    return 0;
}

// --- channel searches ----------------------------------------------------------

fwkList<fwkArchiveChannelImpl*>*
fwkArchiveGroupImpl::getAllChannelsRec(fwkList<fwkArchiveChannelImpl*>* outList, boolean_t recursive) const
{
    // Adds to the list without clearing it, which lets the recursion gather all levels into one
    // list. Callers must pass a list in the state they want extended. After a failure it can hold
    // part of the channels.
    if (outList == nullptr) {
        FWK_LOG("Param <outList> is null");
        return nullptr;
    }
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (getTimeDims(&dims) == nullptr) {
        FWK_LOG("Unable to get dimension list");
        return nullptr;
    }
    fwkList<fwkArchiveChannelImpl*> channels;
    for (int i = 0; i < dims.count(); ++i) {
        if (dims.at(i)->getChannels(&channels) == nullptr) {
            FWK_LOG("Unable to get dimension list");
            return nullptr;
        }
        for (int k = 0; k < channels.count(); ++k) {
            if (outList->add(channels.at(k), 1) != fwkOK) {
                FWK_LOG("Unable to add chennels to list");
                return nullptr;
            }
        }
    }
    // The group's own channels come before those of its sub-groups, and each sub-group is finished
    // before the next one starts. getChannel() depends on this order when several channels share a
    // name.
    if (recursive) {
        fwkList<fwkArchiveGroupImpl*> groups;
        if (getGroups(&groups) == nullptr) {
            FWK_LOG("Unable to get group list");
            return nullptr;
        }
        for (int i = 0; i < groups.count(); ++i) {
            if (groups.at(i)->getAllChannelsRec(outList, recursive) == nullptr) {
                FWK_LOG("Unable to execute getAllChannelsRec()");
                return nullptr;
            }
        }
    }
    return outList;
}

fwkList<fwkArchiveChannelImpl*>* fwkArchiveGroupImpl::getAllChannels(fwkList<fwkArchiveChannelImpl*>* outList,
                                                                     boolean_t recursive) const
{
    if (outList == nullptr) {
        FWK_LOG("Param <outList> is null");
        return nullptr;
    }
    // The list is cleared here and not in getAllChannelsRec(), where a clear at each level would
    // throw away what the groups before it had added.
    if (outList->clear() != fwkOK) {
        FWK_LOG("Unable to clean list");
        return nullptr;
    }
    if (getAllChannelsRec(outList, recursive) == nullptr) {
        FWK_LOG("Unable to execute getAllChannelsRec()");
        return nullptr;
    }
    return outList;
}

fwkList<fwkArchiveChannelImpl*>* fwkArchiveGroupImpl::getChannels(const char* name,
                                                                  fwkList<fwkArchiveChannelImpl*>* outList,
                                                                  boolean_t recursive) const
{
    if (name == nullptr) {
        FWK_LOG("Param <name> is null");
        return nullptr;
    }
    if (outList == nullptr) {
        FWK_LOG("Param <outList> is null");
        return nullptr;
    }
    // The search fills a list of its own, so a failed search returns before the caller's list is
    // touched.
    fwkList<fwkArchiveChannelImpl*> all;
    if (getAllChannelsRec(&all, recursive) == nullptr) {
        FWK_LOG("Unable to execute getAllChannelsRec()");
        return nullptr;
    }
    if (outList->clear() != fwkOK) {
        FWK_LOG("Unable to clean list");
        return nullptr;
    }
    for (int i = 0; i < all.count(); ++i) {
        fwkArchiveChannelImpl* channel = all.at(i);
        const char* channelName = channel->getName();
        // A name can occur under several time dimensions, so the loop goes on after a match and
        // collects each one. No match is not an error: the caller gets its list back empty. A
        // channel without a name is passed over.
        if (channelName != nullptr && std::strcmp(channelName, name) == 0 &&
            outList->add(channel, 1) != fwkOK) {
            FWK_LOG("Unable to add chennels to list");
            return nullptr;
        }
    }
    return outList;
}

fwkArchiveChannelImpl* fwkArchiveGroupImpl::getChannel(const char* name, boolean_t recursive) const
{
    if (name == nullptr) {
        FWK_LOG("Param <name> is null");
        return nullptr;
    }
    fwkList<fwkArchiveChannelImpl*> found;
    if (getChannels(name, &found, recursive) == nullptr) {
        FWK_LOG("Unable to get channel %s", name);
        return nullptr;
    }
    // The first match in search order wins, so a channel of this group hides one of the same name
    // in a sub-group.
    return found.at(0);
}

// --- loading -------------------------------------------------------------------

_fwkCODE fwkArchiveGroupImpl::loadTimeDimsAndEvents(boolean_t eventsOnly)
{
    int ndims = 0;
    // The number of dimensions serves as the upper limit for the indices to try: with five
    // dimensions, indices 0 to 4 are looked up. Other dimensions counted here only cause look-ups
    // that find nothing.
    if (nc_inq_ndims(_id, &ndims) != NC_NOERR || ndims < 0) {
        FWK_LOG("Unable to load data dimension number");
        return fwkE_INNER;
    }
    for (int i = 0; i < ndims; ++i) {
        if (i > fwkNetCDFHelper::MAX_ID) {
            break; // no time dimension name holds a wider index
        }
        fwkString coded;
        if (fwkEncodeName(&coded, "", fwkNetCDFHelper::NODEKIND_TIMEDIM, i, 0, 0, 0, 0) != fwkOK) {
            FWK_LOG("Unable to create encoded name");
            return fwkE_INNER;
        }
        int dimid = -1;
        // The encoded name holds an index but no plain name, so a time dimension of an enclosing
        // group can have the very same one. nc_inq_dimid() searches enclosing groups too, and
        // without the ownership test this group would load its parent's dimension as its own.
        if (nc_inq_dimid(_id, coded.get(0), &dimid) != NC_NOERR ||
            !fwkArchiveTimeDimImpl::isOwnDimension(_id, dimid)) {
            continue; // a depth dimension, a gap, or a dimension of an enclosing group
        }
        fwkArchiveTimeDimImpl* dim = new fwkArchiveTimeDimImpl(this);
        // The header comes first because the name is known only after it, and the name decides
        // whether the channels are worth loading.
        _fwkCODE code = dim->loadHeader(i);
        if (code == fwkOK && eventsOnly && std::strcmp(dim->getName(), "@event") != 0) {
            delete dim; // leaves the tree: only the event base is wanted
            continue;
        }
        if (code == fwkOK && eventsOnly) {
            static const char* const kEventChannels[] = {"@time", "@dist", "@eventCode", "@eventData"};
            // The count passed must match the array above. Of these channels, "@eventCode" and
            // "@eventData" are required further down, so dropping either would make each
            // events-only load fail.
            code = dim->loadChannels(kEventChannels, 4);
        } else if (code == fwkOK) {
            code = dim->loadChannels();
        }
        // Only the failing dimension is deleted here. Those loaded before it stay in the tree
        // until the caller clears it.
        if (code != fwkOK) {
            FWK_LOG("Unable to load dimension %i of group %s", i, getName());
            delete dim;
            return code;
        }
    }
    // A group without an event base does not load, even if it has no event types. The pointers
    // kept from here on refer to objects owned by the tree and are valid only while those stay in
    // it.
    _eventDim = getTimeDim("@event");
    if (_eventDim == nullptr) {
        FWK_LOG("Unable to load structural dimension %s", "@event");
        return fwkE_INNER;
    }
    // The code channel must hold one int32 per sample; another type or depth fails the load.
    _eventCodeChannel = _eventDim->getChannel("@eventCode");
    if (_eventCodeChannel == nullptr || _eventCodeChannel->getType() != fwkTYPE_INT32 ||
        _eventCodeChannel->getDepth() != 1) {
        FWK_LOG("Unable to load structural channel %s", "@eventCode");
        return fwkE_INNER;
    }
    // The data channel must hold one uint64 per sample, checked in the same way as the code
    // channel.
    _eventDataChannel = _eventDim->getChannel("@eventData");
    if (_eventDataChannel == nullptr || _eventDataChannel->getType() != fwkTYPE_UINT64 ||
        _eventDataChannel->getDepth() != 1) {
        FWK_LOG("Unable to load structural channel %s", "@eventData");
        return fwkE_INNER;
    }
    int count = 0;
    _fwkCODE code = getAttrInt32(kEventCountIndex, &count);
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural attribute");
        return code;
    }
    // Event types are read one by one: a negative count loads none, a count
    // larger than what the file holds ends at the first missing one, without
    // allocating for it.
    for (int k = 0; k < count; ++k) {
        // The loop index is the id that createEvent() gave out, so ids must run from 0 without
        // gaps. A failing event type is deleted, while those before it remain.
        fwkArchiveEventImpl* event = new fwkArchiveEventImpl(this);
        code = event->load(k);
        if (code != fwkOK) {
            FWK_LOG("Unable to load event %i of group %s", k, getName());
            delete event;
            return code;
        }
    }
    return fwkOK;
}
