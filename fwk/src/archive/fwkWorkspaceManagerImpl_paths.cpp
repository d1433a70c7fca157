// The workspace manager: workspace paths, item look-up in the workspace and
// the slots, list getters, creators and the copy of archive branches into the
// workspace.
#include "fwkWorkspaceManagerImpl.h"

#include <cstring>

namespace {

const char* const kSectionNames[3] = {"SECTION_DATA", "SECTION_DERIVED", "SECTION_USER"};

const char* textOf(const fwkString& s)
{
    const char* text = s.get(0);
    return text != nullptr ? text : "";
}

const char* textOf(const fwkPath& p)
{
    const char* text = p.get();
    return text != nullptr ? text : "";
}

const char* orNull(const char* text)
{
    return text != nullptr ? text : "(null)";
}

} // namespace

// --- paths ----------------------------------------------------------------------------

fwkArchiveItemImpl* fwkWorkspaceManagerImpl::getItem(const char* path, boolean_t local, int archiveIndex)
{
    if (!isOpen()) {
        FWK_LOG("Workspace must be open");
        return nullptr;
    }
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return nullptr;
    }
    if (!local && (archiveIndex < 0 || archiveIndex > 1)) {
        FWK_LOG("Index out of range");
        return nullptr;
    }
    fwkPath wksPath(path, "::");
    fwkArchiveItemImpl* wksItem = _wksArchive.getItem(&wksPath);
    if (local || !isArchiveOpen(archiveIndex) || wksItem == nullptr) {
        return wksItem;
    }
    // A path of the root alone names no section: the workspace root.
    ARCHIVES section = USER_ARCHIVE;
    fwkPath arcPath("", "::");
    if (wks2arc(&wksPath, &section, &arcPath) != fwkOK) {
        FWK_LOG("Unable to retrieve external archive item");
        return nullptr;
    }
    switch (section) {
    case DATA_ARCHIVE:
        return _dataArchive[archiveIndex].getItem(&arcPath);
    case DERIVED_ARCHIVE:
        return _derivedArchive[archiveIndex].getItem(&arcPath);
    default:
        return wksItem;
    }
}

int fwkWorkspaceManagerImpl::wks2arc(const fwkPath* in, ARCHIVES* section, fwkPath* out) const
{
    if (!isOpen()) {
        FWK_LOG("Workspace must be open");
        return fwkE_STATE;
    }
    if (in == nullptr) {
        FWK_LOG("parameter <in> is null");
        return fwkE_NULL_ARG;
    }
    if (out == nullptr) {
        FWK_LOG("parameter <out> is null");
        return fwkE_NULL_ARG;
    }
    if (section == nullptr) {
        FWK_LOG("parameter <section> is null");
        return fwkE_NULL_ARG;
    }
    // `out` may be `in`: the archive path is formed apart first.
    fwkPath result("", "::");
    fwkString branch;
    const int n = in->getBranchCount();
    for (int i = 0; i < n; ++i) {
        if (in->getBranch(static_cast<unsigned long>(i), &branch) == nullptr) {
            FWK_LOG("Unable to get branch");
            return fwkE_FORMAT;
        }
        if (i != 1) {
            if (result.appendBranch(textOf(branch)) == nullptr) {
                FWK_LOG("Unable to add new branch to path");
                return fwkE_INNER;
            }
            continue;
        }
        int s = DATA_ARCHIVE;
        while (s <= USER_ARCHIVE && std::strcmp(textOf(branch), kSectionNames[s]) != 0) {
            ++s;
        }
        if (s > USER_ARCHIVE) {
            FWK_LOG("Unable to get branch section");
            out->set(textOf(result));
            return fwkE_FORMAT;
        }
        *section = static_cast<ARCHIVES>(s);
    }
    if (out->set(textOf(result)) == nullptr) {
        return fwkE_INNER;
    }
    return fwkOK;
}

int fwkWorkspaceManagerImpl::convertPathToSection(const fwkPath* inPath, fwkPath* outPath,
                                                  ARCHIVES outSection) const
{
    if (inPath == nullptr) {
        FWK_LOG("inPath is NULL");
        return fwkE_NULL_ARG;
    }
    if (outPath == nullptr) {
        FWK_LOG("outPath is NULL");
        return fwkE_NULL_ARG;
    }
    if (outSection != DATA_ARCHIVE && outSection != DERIVED_ARCHIVE) {
        FWK_LOG("Out section must be DATA_ARCHIVE or DERIVED_ARCHIVE");
        return fwkE_RANGE;
    }
    ARCHIVES section = USER_ARCHIVE;
    const _fwkCODE code = getWksSection(inPath->get(), &section);
    if (code != fwkOK) {
        FWK_LOG("Unable to get section of inPath");
        return code;
    }
    if (section != DATA_ARCHIVE && section != DERIVED_ARCHIVE) {
        FWK_LOG("Section of inPath must be DATA_ARCHIVE or DERIVED_ARCHIVE");
        return fwkE_RANGE;
    }
    fwkPath result("", "::");
    fwkString branch;
    const int n = inPath->getBranchCount();
    for (int i = 0; i < n; ++i) {
        if (inPath->getBranch(static_cast<unsigned long>(i), &branch) == nullptr) {
            FWK_LOG("Unable to get branch");
            return fwkE_FORMAT;
        }
        if (result.appendBranch(i == 1 ? kSectionNames[outSection] : textOf(branch)) == nullptr) {
            FWK_LOG("Unable to add new branch to path");
            return fwkE_INNER;
        }
    }
    if (outPath->set(textOf(result)) == nullptr) {
        return fwkE_INNER;
    }
    return fwkOK;
}

// --- typed getters ----------------------------------------------------------------------

fwkArchiveGroupImpl* fwkWorkspaceManagerImpl::getGroup(const char* path, boolean_t local, int archiveIndex)
{
    fwkArchiveItemImpl* item = getItem(path, local, archiveIndex);
    if (item == nullptr || (item->getKind() != fwkNetCDFHelper::NODEKIND_GROUP &&
                            item->getKind() != fwkNetCDFHelper::NODEKIND_ARCHIVE)) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveGroupImpl*>(item);
}

fwkArchiveTimeDimImpl* fwkWorkspaceManagerImpl::getTimeDim(const char* path, boolean_t local,
                                                           int archiveIndex)
{
    fwkArchiveItemImpl* item = getItem(path, local, archiveIndex);
    if (item == nullptr || item->getKind() != fwkNetCDFHelper::NODEKIND_TIMEDIM) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveTimeDimImpl*>(item);
}

fwkArchiveChannelImpl* fwkWorkspaceManagerImpl::getChannel(const char* path, boolean_t local,
                                                           int archiveIndex)
{
    fwkArchiveItemImpl* item = getItem(path, local, archiveIndex);
    if (item == nullptr || item->getKind() != fwkNetCDFHelper::NODEKIND_CHANNEL) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveChannelImpl*>(item);
}

fwkArchiveArgumentImpl* fwkWorkspaceManagerImpl::getArgument(const char* path, boolean_t local,
                                                             int archiveIndex)
{
    fwkArchiveItemImpl* item = getItem(path, local, archiveIndex);
    if (item == nullptr || item->getKind() != fwkNetCDFHelper::NODEKIND_ARGUMENT) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveArgumentImpl*>(item);
}

// --- list getters -----------------------------------------------------------------------

namespace {

// Fills `list` with what the owner found by `findOwner` holds (its `listOwned`
// operation); null with a record when an argument is null or a step fails.
template <typename Item, typename FindOwner, typename ListOwned>
fwkList<Item*>* listOfOwner(const char* ownerPath, fwkList<Item*>* list, FindOwner findOwner,
                            ListOwned listOwned, const char* ownerWhat, const char* ownedWhat)
{
    if (ownerPath == nullptr) {
        FWK_LOG("Parameter <ownerPath> is null");
        return nullptr;
    }
    if (list == nullptr) {
        FWK_LOG("Parameter <list> is null");
        return nullptr;
    }
    auto* owner = findOwner();
    if (owner == nullptr) {
        FWK_LOG("Unable to retrieve %s", ownerWhat);
        return nullptr;
    }
    if (listOwned(owner, list) == nullptr) {
        FWK_LOG("Unable to retrieve %s", ownedWhat);
        return nullptr;
    }
    return list;
}

} // namespace

fwkList<fwkArchiveGroupImpl*>* fwkWorkspaceManagerImpl::getGroups(const char* ownerPath,
                                                                  fwkList<fwkArchiveGroupImpl*>* list,
                                                                  boolean_t local, int archiveIndex)
{
    return listOfOwner(
        ownerPath, list, [&] { return getGroup(ownerPath, local, archiveIndex); },
        [](auto* owner, fwkList<fwkArchiveGroupImpl*>* out) { return owner->getGroups(out); }, "group owner",
        "owned groups");
}

fwkList<fwkArchiveTimeDimImpl*>* fwkWorkspaceManagerImpl::getTimeDims(const char* ownerPath,
                                                                      fwkList<fwkArchiveTimeDimImpl*>* list,
                                                                      boolean_t local, int archiveIndex)
{
    return listOfOwner(
        ownerPath, list, [&] { return getGroup(ownerPath, local, archiveIndex); },
        [](auto* owner, fwkList<fwkArchiveTimeDimImpl*>* out) { return owner->getTimeDims(out); },
        "time dimension owner", "owned time dimensions");
}

fwkList<fwkArchiveChannelImpl*>* fwkWorkspaceManagerImpl::getChannels(const char* ownerPath,
                                                                      fwkList<fwkArchiveChannelImpl*>* list,
                                                                      boolean_t local, int archiveIndex)
{
    return listOfOwner(
        ownerPath, list, [&] { return getTimeDim(ownerPath, local, archiveIndex); },
        [](auto* owner, fwkList<fwkArchiveChannelImpl*>* out) { return owner->getChannels(out); },
        "channel owner", "owned channels");
}

fwkList<fwkArchiveArgumentImpl*>*
fwkWorkspaceManagerImpl::getArguments(const char* ownerPath, fwkList<fwkArchiveArgumentImpl*>* list,
                                      boolean_t local, int archiveIndex)
{
    return listOfOwner(
        ownerPath, list, [&] { return getChannel(ownerPath, local, archiveIndex); },
        [](auto* owner, fwkList<fwkArchiveArgumentImpl*>* out) { return owner->getArguments(out); },
        "argument owner", "owned arguments");
}

// --- creators ---------------------------------------------------------------------------

fwkArchiveGroupImpl* fwkWorkspaceManagerImpl::createGroup(const char* ownerPath, const char* name,
                                                          boolean_t alsoExternal)
{
    if (ownerPath == nullptr) {
        FWK_LOG("Parameter <ownerPath> is null");
        return nullptr;
    }
    fwkArchiveGroupImpl* owner = getGroup(ownerPath, 1, 2);
    if (owner == nullptr) {
        FWK_LOG("Unable to retrieve owner group (LOCAL)");
        return nullptr;
    }
    fwkArchiveGroupImpl* result = owner->createGroup(name);
    if (result == nullptr) {
        FWK_LOG("Unable to create group %s", orNull(name));
        return nullptr;
    }
    if (!alsoExternal) {
        return result;
    }
    fwkPath itemPath(ownerPath, "::");
    itemPath.appendBranch(name);
    for (int slot = 0; slot < 2; ++slot) {
        if (!isArchiveOpen(slot) || getItem(textOf(itemPath), 0, slot) != nullptr) {
            continue;
        }
        fwkArchiveGroupImpl* external = getGroup(ownerPath, 0, slot);
        if (external == nullptr) {
            FWK_LOG("Unable to retrieve owner group (EXTERNAL)");
            result = nullptr;
        } else if (external->createGroup(name) == nullptr) {
            FWK_LOG("Unable to duplicate group into EXTERNAL archive");
            result = nullptr;
        }
    }
    return result;
}

fwkArchiveTimeDimImpl* fwkWorkspaceManagerImpl::createTimeDim(const char* ownerPath, const char* name,
                                                              double rate, unsigned long capacity,
                                                              boolean_t alsoExternal)
{
    if (ownerPath == nullptr) {
        FWK_LOG("Parameter <ownerPath> is null");
        return nullptr;
    }
    fwkArchiveGroupImpl* owner = getGroup(ownerPath, 1, 2);
    if (owner == nullptr) {
        FWK_LOG("Unable to retrieve owner group (LOCAL)");
        return nullptr;
    }
    fwkArchiveTimeDimImpl* result = owner->createTimeDim(name, rate, capacity);
    if (result == nullptr) {
        FWK_LOG("Unable to create time dimension %s", orNull(name));
        return nullptr;
    }
    if (!alsoExternal) {
        return result;
    }
    fwkPath itemPath(ownerPath, "::");
    itemPath.appendBranch(name);
    for (int slot = 0; slot < 2; ++slot) {
        if (!isArchiveOpen(slot) || getItem(textOf(itemPath), 0, slot) != nullptr) {
            continue;
        }
        fwkArchiveGroupImpl* external = getGroup(ownerPath, 0, slot);
        if (external == nullptr) {
            FWK_LOG("Unable to retrieve owner group (EXTERNAL)");
            result = nullptr;
        } else if (external->createTimeDim(name, rate, capacity) == nullptr) {
            FWK_LOG("Unable to duplicate time dimension into EXTERNAL archive");
            result = nullptr;
        }
    }
    return result;
}

fwkArchiveChannelImpl* fwkWorkspaceManagerImpl::createChannel(const char* ownerPath, const char* name,
                                                              const char* unit, fwkTYPE type,
                                                              unsigned long depth, boolean_t alsoExternal)
{
    if (ownerPath == nullptr) {
        FWK_LOG("Parameter <ownerPath> is null");
        return nullptr;
    }
    fwkArchiveTimeDimImpl* owner = getTimeDim(ownerPath, 1, 2);
    if (owner == nullptr) {
        FWK_LOG("Unable to retrieve time dim owner (LOCAL)");
        return nullptr;
    }
    fwkArchiveChannelImpl* result = owner->createChannel(name, unit, type, depth);
    if (result == nullptr) {
        FWK_LOG("Unable to create channel %s", orNull(name));
        return nullptr;
    }
    if (!alsoExternal) {
        return result;
    }
    for (int slot = 0; slot < 2; ++slot) {
        if (!isArchiveOpen(slot)) {
            continue;
        }
        fwkArchiveTimeDimImpl* external = getTimeDim(ownerPath, 0, slot);
        if (external == nullptr) {
            FWK_LOG("Unable to retrieve time dim owner (EXTERNAL)");
            result = nullptr;
        } else if (external->createChannel(name, unit, type, depth) == nullptr) {
            FWK_LOG("Unable to duplicate channel into EXTERNAL archive");
            result = nullptr;
        }
    }
    return result;
}

fwkArchiveArgumentImpl* fwkWorkspaceManagerImpl::createArgument(const char* ownerPath, const char* name,
                                                                const char* sourcePath,
                                                                boolean_t alsoExternal)
{
    if (ownerPath == nullptr) {
        FWK_LOG("Parameter <ownerPath> is null");
        return nullptr;
    }
    fwkArchiveChannelImpl* owner = getChannel(ownerPath, 1, 2);
    if (owner == nullptr) {
        FWK_LOG("Unable to retrieve channel owner (LOCAL)");
        return nullptr;
    }
    fwkArchiveChannelImpl* source = getChannel(sourcePath, 1, 2);
    if (source == nullptr) {
        FWK_LOG("Unable to retrieve argument channel (LOCAL)");
        return nullptr;
    }
    fwkArchiveArgumentImpl* result = owner->createArgument(name, source);
    if (result == nullptr) {
        FWK_LOG("Unable to create argument %s", orNull(name));
        return nullptr;
    }
    if (!alsoExternal) {
        return result;
    }
    for (int slot = 0; slot < 2; ++slot) {
        if (!isArchiveOpen(slot)) {
            continue;
        }
        fwkArchiveChannelImpl* external = getChannel(ownerPath, 0, slot);
        if (external == nullptr) {
            FWK_LOG("Unable to retrieve channel owner (EXTERNAL)");
            result = nullptr;
        } else if (external->createArgument(name, source) == nullptr) {
            FWK_LOG("Unable to duplicate argument into EXTERNAL archive");
            result = nullptr;
        }
    }
    return result;
}

fwkArchiveItemImpl* fwkWorkspaceManagerImpl::buildItem(int archiveIndex, const char* archivePath)
{
    if (!isArchiveOpen(archiveIndex)) {
        FWK_LOG("External data archive with index %d is not open", archiveIndex);
        return nullptr;
    }
    if (archivePath == nullptr) {
        FWK_LOG("Parameter <archivePath> is null");
        return nullptr;
    }
    fwkArchiveGroupImpl* root = getRootItem(DATA_ARCHIVE);
    if (root == nullptr) {
        FWK_LOG("Unable to get workspace root item");
        return nullptr;
    }
    fwkPath wksPath("", "::");
    if (root->getPath(&wksPath) == nullptr) {
        FWK_LOG("Unable to get workspace root item path");
        return nullptr;
    }
    const fwkPath arcPath(archivePath, "::");
    const int n = arcPath.getBranchCount();
    fwkPath srcPath("", "::");
    fwkPath ownerPath("", "::");
    fwkString branch;
    fwkArchiveItemImpl* owner = root;
    for (int i = 0; i < n; ++i) {
        if (arcPath.getBranch(static_cast<unsigned long>(i), &branch) == nullptr) {
            FWK_LOG("Unable to get branch path");
            return nullptr;
        }
        const char* name = textOf(branch);
        if (srcPath.appendBranch(name) == nullptr) {
            FWK_LOG("Unable to add new branch to path");
            return nullptr;
        }
        if (i == 0) {
            const fwkPath rootBranch(name, "::");
            if (_wksArchive.getItem(&rootBranch) != &_wksArchive) {
                FWK_LOG("Invalid external archive item path");
                return nullptr;
            }
            continue;
        }
        if (wksPath.appendBranch(name) == nullptr) {
            FWK_LOG("Unable to add new branch to path");
            return nullptr;
        }
        fwkArchiveItemImpl* existing = _wksArchive.getItem(&wksPath);
        if (existing != nullptr) {
            owner = existing;
            continue;
        }
        fwkArchiveItemImpl* source = _dataArchive[archiveIndex].getItem(&srcPath);
        if (source == nullptr) {
            FWK_LOG("Invalid external archive item path");
            return nullptr;
        }
        if (owner->getPath(&ownerPath) == nullptr) {
            FWK_LOG("Unable to get workspace root item path");
            return nullptr;
        }
        fwkArchiveItemImpl* made = nullptr;
        switch (source->getKind()) {
        case fwkNetCDFHelper::NODEKIND_GROUP:
            made = createGroup(textOf(ownerPath), name, 0);
            if (made == nullptr) {
                FWK_LOG("Unable to duplicate group");
                return nullptr;
            }
            break;
        case fwkNetCDFHelper::NODEKIND_TIMEDIM: {
            fwkArchiveTimeDimImpl* dim = static_cast<fwkArchiveTimeDimImpl*>(source);
            made = createTimeDim(textOf(ownerPath), name, dim->getRate(), dim->getMaxLength(), 0);
            if (made == nullptr) {
                FWK_LOG("Unable to duplicate time dimension ");
                return nullptr;
            }
            break;
        }
        case fwkNetCDFHelper::NODEKIND_CHANNEL: {
            fwkArchiveChannelImpl* channel = static_cast<fwkArchiveChannelImpl*>(source);
            const char* unit = channel->getUnit();
            made = createChannel(textOf(ownerPath), name, unit != nullptr ? unit : "", channel->getType(),
                                 channel->getDepth(), 0);
            if (made == nullptr) {
                FWK_LOG("Unable to duplicate channel");
                return nullptr;
            }
            break;
        }
        default:
            FWK_LOG("Invalid item to duplicate");
            return nullptr;
        }
        owner = made;
    }
    // The root alone names the data section's group.
    return n > 0 ? owner : nullptr;
}

int fwkWorkspaceManagerImpl::deleteWksItem(const char* path)
{
    if (!isOpen()) {
        FWK_LOG("Workspace must be open");
        return fwkE_STATE;
    }
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return fwkE_NULL_PARAM;
    }
    ARCHIVES section = USER_ARCHIVE;
    if (getWksSection(path, &section) != fwkOK) {
        FWK_LOG("Unable to retrieve path section");
        return fwkE_INNER;
    }
    if (section == DATA_ARCHIVE) {
        FWK_LOG("The object cannot be deleted: it belongs to a read-only section");
        return fwkE_INNER;
    }
    fwkArchiveItemImpl* item = getItem(path, 1, 2);
    if (item == nullptr) {
        FWK_LOG("Invalid path");
        return fwkE_INNER;
    }
    switch (item->getKind()) {
    case fwkNetCDFHelper::NODEKIND_FORMULA:
    case fwkNetCDFHelper::NODEKIND_PARAMETER:
    case fwkNetCDFHelper::NODEKIND_EVENT:
    case fwkNetCDFHelper::NODEKIND_CHANNEL:
    case fwkNetCDFHelper::NODEKIND_ARGUMENT:
    case fwkNetCDFHelper::NODEKIND_FIELD:
    case fwkNetCDFHelper::NODEKIND_USER:
        return fwkOK;
    default:
        FWK_LOG("The object cannot be deleted: %s holds other items", path);
        return fwkE_INNER;
    }
}
