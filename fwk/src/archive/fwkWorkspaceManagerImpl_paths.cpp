// The workspace manager: workspace paths, item look-up in the workspace and
// the slots, list getters, creators and the copy of archive branches into the
// workspace.
#include "fwkWorkspaceManagerImpl.h"
#include "fwkWorkspaceManagerImpl_internal.h"

#include <cstring>

using fwkWorkspaceInternal::kSectionNames;
using fwkWorkspaceInternal::orNull;
using fwkWorkspaceInternal::sectionNamed;
using fwkWorkspaceInternal::textOf;

namespace {

// Appends the branches of `in` to `result`; for branch 1 `atSection` first
// sets the text that stands in its place (null: none) or returns the code
// that stops the copy.
template <class AtSection> _fwkCODE copyBranches(const fwkPath* in, fwkPath* result, AtSection atSection)
{
    // One string is reused for each branch, so the text taken from it must be appended before the
    // next getBranch call.
    fwkString branch;
    const int n = in->getBranchCount();
    for (int i = 0; i < n; ++i) {
        if (in->getBranch(static_cast<unsigned long>(i), &branch) == nullptr) {
            FWK_LOG("Unable to get branch");
            return fwkE_FORMAT;
        }
        const char* text = textOf(branch);
        // Branch 1 is the section of a workspace path. From root::SECTION_DATA::g, a callback that
        // sets null yields root::g, and one that sets another name yields
        // root::SECTION_DERIVED::g. A path of one branch never reaches the callback.
        if (i == 1) {
            const _fwkCODE code = atSection(&text);
            if (code != fwkOK) {
                return code;
            }
        }
        // Null means drop the branch, while an empty text is still appended, so the two must not
        // be confused in a callback.
        if (text != nullptr && result->appendBranch(text) == nullptr) {
            FWK_LOG("Unable to add new branch to path");
            return fwkE_INNER;
        }
    }
    return fwkOK;
}

} // namespace

// --- paths ----------------------------------------------------------------------------

fwkArchiveItemImpl* fwkWorkspaceManagerImpl::getItem(const char* path, boolean_t local, int archiveIndex)
{
    // The path is always a workspace path. It is resolved in the workspace first, and only then,
    // for an open slot, in the data or derived archive of that slot.
    if (!isOpen()) {
        FWK_LOG("Workspace must be open");
        return nullptr;
    }
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return nullptr;
    }
    // The index counts only for a slot look-up; local callers may pass a value outside 0 and 1
    // because it is never used as an array index for them.
    if (!local && (archiveIndex < 0 || archiveIndex > 1)) {
        FWK_LOG("Index out of range");
        return nullptr;
    }
    fwkPath wksPath(path, "::");
    fwkArchiveItemImpl* wksItem = _wksArchive.getItem(&wksPath);
    // An item the workspace lacks is reported as null even if the slot has it. A closed slot gives
    // the workspace item, so a result that is not null does not prove the slot is open; callers
    // that need the slot's own item check isArchiveOpen first.
    if (local || !isArchiveOpen(archiveIndex) || wksItem == nullptr) {
        return wksItem;
    }
    // A path of the root alone names no section: the workspace root.
    ARCHIVES section = USER_ARCHIVE;
    fwkPath arcPath("", "::");
    // Slot archives have no section branch: root::SECTION_DERIVED::g::c becomes root::g::c and is
    // then looked up in the derived archive of the slot.
    if (wks2arc(&wksPath, &section, &arcPath) != fwkOK) {
        FWK_LOG("Unable to retrieve external archive item");
        return nullptr;
    }
    // The user section has no archive in a slot, so its items come from the workspace for every
    // index.
    switch (section) {
    case DATA_ARCHIVE:
        return _dataArchive[archiveIndex].getItem(&arcPath);
    case DERIVED_ARCHIVE:
        return _derivedArchive[archiveIndex].getItem(&arcPath);
    default:
        return wksItem;
    }
}

// Splits a workspace path into its section and the path inside that section's archive. The section
// is written only when branch 1 is met, so the caller must give it a starting value for a path of
// the root alone.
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
    // `out` may be `in`: the archive path is formed apart first, with the
    // separator of `out`. A walk that stops leaves in `out` the branches
    // before it.
    fwkPath result("", out->getSeparator());
    // The callback does two jobs on branch 1: it stores the section found and sets the text to
    // null so that the branch is left out of the archive path.
    const _fwkCODE code = copyBranches(in, &result, [&](const char** text) {
        if (!sectionNamed(*text, section)) {
            return fwkE_FORMAT; // the caller records the failure
        }
        *text = nullptr;
        return fwkOK;
    });
    // The output is set before the walk's code is returned, so it changes even on a bad section
    // name. If the set itself fails, fwkE_INNER replaces the walk's code.
    if (out->set(textOf(result)) == nullptr) {
        return fwkE_INNER;
    }
    return code;
}

// Rewrites a data or derived path to name the same place in the section asked for. It works on the
// text of the path and does not check that the item exists there.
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
    // Starting from the user section means that a value left unset by getWksSection is refused by
    // the range check below instead of passing as a data path.
    ARCHIVES section = USER_ARCHIVE;
    const _fwkCODE code = getWksSection(inPath->get(), &section);
    if (code != fwkOK) {
        FWK_LOG("Unable to get section of inPath");
        return code;
    }
    // User section items have no counterpart in the data or derived archives, so such a path is
    // refused before outPath is touched.
    if (section != DATA_ARCHIVE && section != DERIVED_ARCHIVE) {
        FWK_LOG("Section of inPath must be DATA_ARCHIVE or DERIVED_ARCHIVE");
        return fwkE_RANGE;
    }
    // Formed apart (`outPath` may be `inPath`), with the separator of
    // `outPath`; a copy that stops leaves the branches before it.
    fwkPath result("", outPath->getSeparator());
    // Outer checks have limited outSection to two valid entries of the name table, so the index
    // needs no check in the callback.
    const _fwkCODE copied = copyBranches(inPath, &result, [outSection](const char** text) {
        *text = kSectionNames[outSection];
        return fwkOK;
    });
    if (outPath->set(textOf(result)) == nullptr) {
        return fwkE_INNER;
    }
    return copied;
}

// --- typed getters ----------------------------------------------------------------------

namespace {

// `item` as an Item when it is of kind `kind` (or `alsoKind`); else null.
template <class Item>
Item* ofKind(fwkArchiveItemImpl* item, fwkNetCDFHelper::_NODEKIND kind, fwkNetCDFHelper::_NODEKIND alsoKind)
{
    // A getter for a single kind passes that kind twice. Missing items and wrong kinds both give
    // null without a record, so callers that need to tell them apart must look at the item
    // themselves.
    if (item == nullptr || (item->getKind() != kind && item->getKind() != alsoKind)) {
        return nullptr;
    }
    return dynamic_cast<Item*>(item);
}

} // namespace

// An archive node is accepted as well as a group, which lets the root of an archive serve as the
// owner of groups and time dimensions.
fwkArchiveGroupImpl* fwkWorkspaceManagerImpl::getGroup(const char* path, boolean_t local, int archiveIndex)
{
    return ofKind<fwkArchiveGroupImpl>(getItem(path, local, archiveIndex), fwkNetCDFHelper::NODEKIND_GROUP,
                                       fwkNetCDFHelper::NODEKIND_ARCHIVE);
}

// Time dimensions are the owners of channels, so getChannels and createChannel resolve their owner
// path through this getter.
fwkArchiveTimeDimImpl* fwkWorkspaceManagerImpl::getTimeDim(const char* path, boolean_t local,
                                                           int archiveIndex)
{
    return ofKind<fwkArchiveTimeDimImpl>(getItem(path, local, archiveIndex),
                                         fwkNetCDFHelper::NODEKIND_TIMEDIM,
                                         fwkNetCDFHelper::NODEKIND_TIMEDIM);
}

// Like the other typed getters, this follows getItem's fallback: for a closed slot it returns the
// workspace's channel, which a caller about to write must rule out first.
fwkArchiveChannelImpl* fwkWorkspaceManagerImpl::getChannel(const char* path, boolean_t local,
                                                           int archiveIndex)
{
    return ofKind<fwkArchiveChannelImpl>(getItem(path, local, archiveIndex),
                                         fwkNetCDFHelper::NODEKIND_CHANNEL,
                                         fwkNetCDFHelper::NODEKIND_CHANNEL);
}

fwkArchiveArgumentImpl* fwkWorkspaceManagerImpl::getArgument(const char* path, boolean_t local,
                                                             int archiveIndex)
{
    return ofKind<fwkArchiveArgumentImpl>(getItem(path, local, archiveIndex),
                                          fwkNetCDFHelper::NODEKIND_ARGUMENT,
                                          fwkNetCDFHelper::NODEKIND_ARGUMENT);
}

// --- list getters -----------------------------------------------------------------------

namespace {

// Fills `list` with what the owner found by `findOwner` holds (its `listOwned`
// operation); null with a record when an argument is null or a step fails.
template <typename Item, typename FindOwner, typename ListOwned>
fwkList<Item*>* listOfOwner(const char* ownerPath, fwkList<Item*>* list, FindOwner findOwner,
                            ListOwned listOwned, const char* ownerWhat, const char* ownedWhat)
{
    // The owner is found through a callback so that the look-up runs only after both arguments
    // have passed their checks.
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
    // Only a null return counts as failure. An owner without items is a success as long as its
    // list operation returns something other than null.
    if (listOwned(owner, list) == nullptr) {
        FWK_LOG("Unable to retrieve %s", ownedWhat);
        return nullptr;
    }
    return list;
}

} // namespace

// The owner may be a group or an archive root. With a closed slot the groups listed are those of
// the workspace, because the owner look-up falls back to it.
fwkList<fwkArchiveGroupImpl*>* fwkWorkspaceManagerImpl::getGroups(const char* ownerPath,
                                                                  fwkList<fwkArchiveGroupImpl*>* list,
                                                                  boolean_t local, int archiveIndex)
{
    return listOfOwner(
        ownerPath, list, [&] { return getGroup(ownerPath, local, archiveIndex); },
        [](auto* owner, fwkList<fwkArchiveGroupImpl*>* out) { return owner->getGroups(out); }, "group owner",
        "owned groups");
}

// Time dimensions hang under the same kind of owner as groups, hence the shared getGroup look-up.
fwkList<fwkArchiveTimeDimImpl*>* fwkWorkspaceManagerImpl::getTimeDims(const char* ownerPath,
                                                                      fwkList<fwkArchiveTimeDimImpl*>* list,
                                                                      boolean_t local, int archiveIndex)
{
    return listOfOwner(
        ownerPath, list, [&] { return getGroup(ownerPath, local, archiveIndex); },
        [](auto* owner, fwkList<fwkArchiveTimeDimImpl*>* out) { return owner->getTimeDims(out); },
        "time dimension owner", "owned time dimensions");
}

// The owner must be a time dimension here; a group path gives null, since getTimeDim tests the
// kind.
fwkList<fwkArchiveChannelImpl*>* fwkWorkspaceManagerImpl::getChannels(const char* ownerPath,
                                                                      fwkList<fwkArchiveChannelImpl*>* list,
                                                                      boolean_t local, int archiveIndex)
{
    return listOfOwner(
        ownerPath, list, [&] { return getTimeDim(ownerPath, local, archiveIndex); },
        [](auto* owner, fwkList<fwkArchiveChannelImpl*>* out) { return owner->getChannels(out); },
        "channel owner", "owned channels");
}

// This is the lowest level of the chain group, time dimension, channel, argument, so the owner
// path must end at a channel.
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

namespace {

// Records of one creator; `what` names the item in "Unable to create %s %s".
struct CreatorTexts {
    const char* what;
    // The three texts below are complete messages, one for each step that can fail: finding the
    // workspace owner, finding the slot's owner, and making the item in the slot.
    const char* noOwner;
    const char* noExternalOwner;
    const char* notCopied;
};

// The item `make(owner)` creates under the workspace owner and, with
// `alsoExternal`, under the owner `externalOwner(slot)` of every open slot
// that `wanted(slot)` accepts. Null when the workspace item could not be made
// or a slot failed; the items made stay.
template <class Owner, class ExternalOwner, class Make, class Wanted>
auto createWithCopies(Owner* owner, const char* name, boolean_t alsoExternal, ExternalOwner externalOwner,
                      Make make, Wanted wanted, const CreatorTexts& texts) -> decltype(make(owner))
{
    // The owner arrives already looked up, and a null one is recorded here, so the creators need
    // no check of their own.
    if (owner == nullptr) {
        FWK_LOG("%s", texts.noOwner);
        return nullptr;
    }
    // The workspace item must be made before the slots are visited: slotLacks depends on it, and a
    // refusal here leaves the slots untouched.
    auto* result = make(owner);
    if (result == nullptr) {
        FWK_LOG("Unable to create %s %s", texts.what, orNull(name));
        return nullptr;
    }
    if (!alsoExternal) {
        return result;
    }
    for (int slot = 0; slot < 2; ++slot) {
        // Closed slots have to be filtered out before the owner look-up. getItem would return the
        // workspace's owner for them, and the item would be made there a second time.
        if (!wanted(slot)) {
            continue;
        }
        Owner* external = externalOwner(slot);
        if (external == nullptr) {
            FWK_LOG("%s", texts.noExternalOwner);
            // The loop goes on after a failure. If slot 0 has no owner and slot 1 succeeds, the
            // item exists in the workspace and in slot 1, yet null is returned; null therefore
            // does not mean that nothing was created.
            result = nullptr;
        } else if (make(external) == nullptr) {
            FWK_LOG("%s", texts.notCopied);
            result = nullptr;
        }
    }
    return result;
}

bool ownerPathGiven(const char* ownerPath)
{
    if (ownerPath == nullptr) {
        FWK_LOG("Parameter <ownerPath> is null");
        return false;
    }
    return true;
}

// A group or time dimension is copied only into the open slots that lack it.
bool slotLacks(fwkWorkspaceManagerImpl* manager, int slot, const char* ownerPath, const char* name)
{
    // Valid only once the workspace has the item, because getItem also returns null for a path the
    // workspace lacks. createWithCopies keeps that order, so null here means that the slot itself
    // lacks it.
    fwkPath itemPath(ownerPath, "::");
    itemPath.appendBranch(name);
    // For a user section path getItem returns the workspace item just made, so the answer is false
    // and such groups and time dimensions are not copied to the slots.
    return manager->isArchiveOpen(slot) && manager->getItem(textOf(itemPath), 0, slot) == nullptr;
}

} // namespace

// Creates the group in the workspace and, on request, in the open slots without one of that name.
// A slot that already has it is skipped and does not count as a failure.
fwkArchiveGroupImpl* fwkWorkspaceManagerImpl::createGroup(const char* ownerPath, const char* name,
                                                          boolean_t alsoExternal)
{
    if (!ownerPathGiven(ownerPath)) {
        return nullptr;
    }
    static const CreatorTexts texts = {"group", "Unable to retrieve owner group (LOCAL)",
                                       "Unable to retrieve owner group (EXTERNAL)",
                                       "Unable to duplicate group into EXTERNAL archive"};
    // The callbacks capture local arguments by reference, which is valid because createWithCopies
    // runs them before it returns and keeps none of them.
    return createWithCopies(
        getGroup(ownerPath, WORKSPACE_ITEM, WORKSPACE_FILE), name, alsoExternal,
        [&](int slot) { return forWriting(getGroup(ownerPath, 0, slot), slot); },
        [&](fwkArchiveGroupImpl* owner) { return owner->createGroup(name); },
        [&](int slot) { return slotLacks(this, slot, ownerPath, name); }, texts);
}

// Follows createGroup, with the same rate and capacity used for the workspace and each slot. A
// slot that already has the time dimension keeps its own values, as they are not compared.
fwkArchiveTimeDimImpl* fwkWorkspaceManagerImpl::createTimeDim(const char* ownerPath, const char* name,
                                                              double rate, unsigned long capacity,
                                                              boolean_t alsoExternal)
{
    if (!ownerPathGiven(ownerPath)) {
        return nullptr;
    }
    static const CreatorTexts texts = {"time dimension", "Unable to retrieve owner group (LOCAL)",
                                       "Unable to retrieve owner group (EXTERNAL)",
                                       "Unable to duplicate time dimension into EXTERNAL archive"};
    return createWithCopies(
        getGroup(ownerPath, WORKSPACE_ITEM, WORKSPACE_FILE), name, alsoExternal,
        [&](int slot) { return forWriting(getGroup(ownerPath, 0, slot), slot); },
        [&](fwkArchiveGroupImpl* owner) { return owner->createTimeDim(name, rate, capacity); },
        [&](int slot) { return slotLacks(this, slot, ownerPath, name); }, texts);
}

// A channel or argument is created in every open slot; the slot's owner
// refuses a duplicate.
fwkArchiveChannelImpl* fwkWorkspaceManagerImpl::createChannel(const char* ownerPath, const char* name,
                                                              const char* unit, fwkTYPE type,
                                                              unsigned long depth, boolean_t alsoExternal)
{
    if (!ownerPathGiven(ownerPath)) {
        return nullptr;
    }
    static const CreatorTexts texts = {"channel", "Unable to retrieve time dim owner (LOCAL)",
                                       "Unable to retrieve time dim owner (EXTERNAL)",
                                       "Unable to duplicate channel into EXTERNAL archive"};
    // The owner here is a time dimension, and the slot test is only whether the slot is open. A
    // channel already present in a slot thus leads to a null result, where createGroup would skip
    // the slot.
    return createWithCopies(
        getTimeDim(ownerPath, WORKSPACE_ITEM, WORKSPACE_FILE), name, alsoExternal,
        [&](int slot) { return forWriting(getTimeDim(ownerPath, 0, slot), slot); },
        [&](fwkArchiveTimeDimImpl* owner) { return owner->createChannel(name, unit, type, depth); },
        [&](int slot) { return isArchiveOpen(slot) != 0; }, texts);
}

fwkArchiveArgumentImpl* fwkWorkspaceManagerImpl::createArgument(const char* ownerPath, const char* name,
                                                                const char* sourcePath,
                                                                boolean_t alsoExternal)
{
    if (!ownerPathGiven(ownerPath)) {
        return nullptr;
    }
    fwkArchiveChannelImpl* owner = getChannel(ownerPath, WORKSPACE_ITEM, WORKSPACE_FILE);
    // The source is looked for only under an existing owner; every slot's
    // argument is made from the workspace's source channel.
    fwkArchiveChannelImpl* source =
        owner != nullptr ? getChannel(sourcePath, WORKSPACE_ITEM, WORKSPACE_FILE) : nullptr;
    // A missing owner is let through on purpose: createWithCopies then records it with the owner's
    // message, so the source is not blamed for a bad owner path.
    if (owner != nullptr && source == nullptr) {
        FWK_LOG("Unable to retrieve argument channel (LOCAL)");
        return nullptr;
    }
    static const CreatorTexts texts = {"argument", "Unable to retrieve channel owner (LOCAL)",
                                       "Unable to retrieve channel owner (EXTERNAL)",
                                       "Unable to duplicate argument into EXTERNAL archive"};
    return createWithCopies(
        owner, name, alsoExternal, [&](int slot) { return forWriting(getChannel(ownerPath, 0, slot), slot); },
        [&](fwkArchiveChannelImpl* channel) { return channel->createArgument(name, source); },
        [&](int slot) { return isArchiveOpen(slot) != 0; }, texts);
}

// Copies the structure along one data archive path into the workspace's data section and returns
// the item at its end. Branches the workspace already has are reused and only missing ones are
// made, so a repeated call creates nothing new.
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
    // The workspace path starts at the data section's group, so it already holds the root and the
    // section branch that the archive path does not have.
    fwkPath wksPath("", "::");
    if (root->getPath(&wksPath) == nullptr) {
        FWK_LOG("Unable to get workspace root item path");
        return nullptr;
    }
    const fwkPath arcPath(archivePath, "::");
    const int n = arcPath.getBranchCount();
    // Two paths grow in step: for the archive path root::g::t, srcPath reaches root::g while
    // wksPath reaches root::SECTION_DATA::g. The first finds the source, the second tests whether
    // a copy exists.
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
            // Branch 0 stands for the root: it must resolve in the workspace.
            const fwkPath rootBranch(name, "::");
            if (_wksArchive.getItem(&rootBranch) == nullptr) {
                FWK_LOG("Invalid external archive item path");
                return nullptr;
            }
            // Branch 0 is not appended to wksPath, which already contains the root; appending it
            // would put the root name below the section.
            continue;
        }
        if (wksPath.appendBranch(name) == nullptr) {
            FWK_LOG("Unable to add new branch to path");
            return nullptr;
        }
        fwkArchiveItemImpl* existing = _wksArchive.getItem(&wksPath);
        // An existing workspace item becomes the next owner without a look at the archive, so the
        // source is required only for branches that the workspace lacks.
        if (existing != nullptr) {
            owner = existing;
            continue;
        }
        fwkArchiveItemImpl* source = _dataArchive[archiveIndex].getItem(&srcPath);
        if (source == nullptr) {
            FWK_LOG("Invalid external archive item path");
            return nullptr;
        }
        // The creators take the owner as path text and resolve it again, so the path has to be
        // read from the current owner before each creation.
        if (owner->getPath(&ownerPath) == nullptr) {
            FWK_LOG("Unable to get workspace root item path");
            return nullptr;
        }
        fwkArchiveItemImpl* made = nullptr;
        // Only groups, time dimensions and channels can be copied. The kind decides which
        // attributes are carried over, and the casts in the cases rely on it.
        switch (source->getKind()) {
        case fwkNetCDFHelper::NODEKIND_GROUP:
            // The last argument is 0 because the item was found in a slot; only the workspace copy
            // is missing. The creator still checks the kind of the owner.
            made = createGroup(textOf(ownerPath), name, 0);
            if (made == nullptr) {
                FWK_LOG("Unable to duplicate group");
                return nullptr;
            }
            break;
        case fwkNetCDFHelper::NODEKIND_TIMEDIM: {
            fwkArchiveTimeDimImpl* dim = static_cast<fwkArchiveTimeDimImpl*>(source);
            // The rate and maximum length are taken from the source, so the workspace's time
            // dimension is created with the same settings as the archive's.
            made = createTimeDim(textOf(ownerPath), name, dim->getRate(), dim->getMaxLength(), 0);
            if (made == nullptr) {
                FWK_LOG("Unable to duplicate time dimension ");
                return nullptr;
            }
            break;
        }
        case fwkNetCDFHelper::NODEKIND_CHANNEL: {
            fwkArchiveChannelImpl* channel = static_cast<fwkArchiveChannelImpl*>(source);
            // A channel without a unit is created with an empty one, so createChannel never gets a
            // null unit from here.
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
            // Stopping here, or at a failed creation above, leaves the branches already made in
            // the workspace; a later call finds and reuses them.
            FWK_LOG("Invalid item to duplicate");
            return nullptr;
        }
        // The item just made owns the next branch, and after the last branch it is the one
        // returned.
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
    // The section is tested before the item is looked up, so a path in the data section is refused
    // whatever kind of item it names.
    if (section == DATA_ARCHIVE) {
        FWK_LOG("The object cannot be deleted: it belongs to a read-only section");
        return fwkE_INNER;
    }
    fwkArchiveItemImpl* item = getItem(path, WORKSPACE_ITEM, WORKSPACE_FILE);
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
    // Groups, time dimensions and archive nodes end here because they hold other items. A kind not
    // listed above ends here too, so a new kind is refused until it gets its own case.
    default:
        FWK_LOG("The object cannot be deleted: %s holds other items", path);
        return fwkE_INNER;
    }
}
