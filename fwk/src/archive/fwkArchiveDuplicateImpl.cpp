// Copying the structure of an archive: the attribute copy shared by every
// item, and the copies of groups, time dimensions and channels, each of which
// copies its own attributes and then calls the copy of its children.
//
// Built-in items are passed over by identity: a target group has its own
// "@event" time dimension and a target time dimension its own "@time" and
// "@dist" channels, whatever order a file lists them in.
#include "fwkArchiveImpl.h"

namespace {

// True when `item` lies strictly below `ancestor` in the tree.
bool isBelow(const fwkArchiveItemImpl* item, const fwkArchiveItemImpl* ancestor)
{
    for (const fwkArchiveItemImpl* p = item != nullptr ? item->getOwner() : nullptr; p != nullptr;
         p = p->getOwner()) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// --- attributes ------------------------------------------------------------------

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

// --- groups ------------------------------------------------------------------------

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
        fwkArchiveTimeDimImpl* target = rootItem->getTimeDim(dim->getName());
        if (target == nullptr) {
            target = rootItem->createTimeDim(dim->getName(), dim->getRate(), dim->getMaxLength());
            if (target == nullptr) {
                FWK_LOG("Unable to add dimension");
                return fwkE_NOT_ADDED;
            }
        }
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
        fwkArchiveGroupImpl* target = rootItem->getGroup(group->getName());
        if (target == nullptr) {
            target = rootItem->createGroup(group->getName());
            if (target == nullptr) {
                FWK_LOG("Unable to add group");
                return fwkE_NOT_ADDED;
            }
        }
        code = group->duplicate(target, withChannels, withValues, structuralOnly);
        if (code != fwkOK) {
            FWK_LOG("Unable to duplicate group");
            return code;
        }
    }
    return fwkOK;
}

// --- time dimensions -----------------------------------------------------------------

_fwkCODE fwkArchiveTimeDimImpl::duplicate(fwkArchiveTimeDimImpl* rootItem, boolean_t withChannels,
                                          boolean_t withValues, boolean_t structuralOnly)
{
    if (rootItem == nullptr) {
        FWK_LOG("Param <rootItem> is null");
        return fwkE_NULL_PARAM;
    }
    _fwkCODE code = fwkOK;
    if (withValues) {
        // Time stamps go after the target's slots, distances from slot 0: the
        // two line up for an empty target. Both move in bounded chunks; the
        // used count comes from the file and is bounded like a look-up.
        code = checkLookupLength();
        if (code != fwkOK) {
            FWK_LOG("Unable to copy the time stamps of %s", getName());
            return code;
        }
        fwkArchiveChannelImpl* dist = rootItem->getDistChannel();
        if (_timeChannel == nullptr || _distChannel == nullptr || dist == nullptr) {
            FWK_LOG("Unable to read timestamps");
            return fwkE_STATE;
        }
        const unsigned long length = getLength();
        fwkVariant values;
        for (unsigned long done = 0; done < length; done += COPY_CHUNK_SLOTS) {
            const unsigned long n = length - done < COPY_CHUNK_SLOTS ? length - done : COPY_CHUNK_SLOTS;
            code = _timeChannel->read(done, n, &values);
            if (code != fwkOK) {
                FWK_LOG("Unable to read timestamps");
                return code;
            }
            if (rootItem->addSlots(&values) < 0) {
                FWK_LOG("Unable to add timestamps");
                return fwkE_INNER;
            }
            code = _distChannel->read(done, n, &values);
            if (code != fwkOK) {
                FWK_LOG("Unable to read distances");
                return code;
            }
            if (dist->write(done, values.length(), &values) != fwkOK) {
                FWK_LOG("Unable to add distances");
                return fwkE_INNER;
            }
        }
    }

    code = fwkArchiveItemImpl::duplicate(rootItem, withChannels, withValues, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to duplicate attributes of %s", getName());
        return code;
    }

    if (!withChannels) {
        return fwkOK;
    }
    fwkList<fwkArchiveChannelImpl*> channels;
    if (getChannels(&channels) == nullptr) {
        FWK_LOG("Unable to get channels of %s", getName());
        return fwkE_INNER;
    }
    for (int i = 0; i < channels.count(); ++i) {
        fwkArchiveChannelImpl* channel = channels.at(i);
        if (channel == nullptr || channel == _timeChannel || channel == _distChannel) {
            continue; // every target time dimension has its own
        }
        if (structuralOnly == 1 && !channel->isStructural()) {
            continue;
        }
        const char* unit = channel->getUnit();
        if (unit == nullptr) {
            FWK_LOG("Unable to get unit of channel %s", channel->getName());
            return fwkE_INNER;
        }
        // Always created new: a target that already holds the name refuses it.
        fwkArchiveChannelImpl* target =
            rootItem->createChannel(channel->getName(), unit, channel->getType(), channel->getDepth());
        if (target == nullptr) {
            FWK_LOG("Unable to add channel");
            return fwkE_NOT_ADDED;
        }
        code = channel->duplicate(target, withChannels, withValues);
        if (code != fwkOK) {
            FWK_LOG("Unable to duplicate channel");
            return code;
        }
    }
    return fwkOK;
}

// --- channels --------------------------------------------------------------------------

_fwkCODE fwkArchiveChannelImpl::duplicate(fwkArchiveChannelImpl* rootItem, boolean_t withChannels,
                                          boolean_t withValues)
{
    if (rootItem == nullptr) {
        FWK_LOG("Param <rootItem> is null");
        return fwkE_NULL_PARAM;
    }
    if (!withChannels) {
        return fwkOK;
    }
    _fwkCODE code = fwkArchiveItemImpl::duplicate(rootItem, withChannels, withValues, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to duplicate attributes of %s", getName());
        return code;
    }
    fwkList<fwkArchiveArgumentImpl*> arguments;
    getArguments(&arguments);
    for (int i = 0; i < arguments.count(); ++i) {
        fwkArchiveArgumentImpl* source = arguments.at(i);
        fwkString name;
        fwkString path;
        const char* text = source->getAttrName();
        if (text == nullptr || name.set(text) == nullptr) {
            FWK_LOG("Unable to read argument name");
            return fwkE_INNER;
        }
        text = source->getAttrPath(nullptr);
        if (text == nullptr || path.set(text) == nullptr) {
            FWK_LOG("Unable to read argument path of %s", name.get(0));
            return fwkE_INNER;
        }
        fwkArchiveArgumentImpl* target = rootItem->getArgument(name.get(0));
        if (target == nullptr) {
            target =
                rootItem->createArgument(name.get(0), path.get(0),
                                         static_cast<fwkTYPE>(source->getAttrType()), source->getAttrDepth());
        }
        if (target == nullptr) {
            FWK_LOG("Unable to create argument %s", name.get(0));
            return fwkE_NOT_ADDED;
        }
        code = source->duplicate(target, withChannels, withValues);
        if (code != fwkOK) {
            FWK_LOG("Unable to duplicate argument %s", name.get(0));
            return code;
        }
    }
    fwkString formula;
    if (getFormula(&formula) == nullptr) {
        FWK_LOG("Unable to copy formula");
        return fwkE_INNER;
    }
    code = rootItem->setFormula(formula.get(0) != nullptr ? formula.get(0) : "");
    if (code != fwkOK) {
        FWK_LOG("Unable to copy formula");
        return code;
    }
    if (withValues) {
        FWK_LOG("Channel values duplication NOT IMPLEMENTED");
        return fwkE_NOT_SUPPORTED;
    }
    return fwkOK;
}
