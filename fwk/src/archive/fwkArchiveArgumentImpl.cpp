// Channel arguments: the inputs of a computed channel, each naming a source
// channel by its "::" path with the source's type and depth. They live in
// attributes of the owner channel's variable under the argument's index.
#include "fwkArchiveImpl.h"
#include "fwkPath.h"

#include <cstring>

namespace {

const fwkArchiveAttributeImpl::_AttrInfoRecord argStructAttrInfo[] = {
    {"@name", fwkTYPE_CHAR, 257, 257, 0, 0, 1, ""},
    {"@path", fwkTYPE_CHAR, 769, 769, 0, 0, 1, ""},
    {"@type", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@depth", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
};
const unsigned long argStructAttrInfoCount = sizeof(argStructAttrInfo) / sizeof(argStructAttrInfo[0]);

const int kNameIndex = 1;
const int kPathIndex = 2;
const int kTypeIndex = 3;
const int kDepthIndex = 4;

// A text as a char value with its NUL.
_fwkCODE textValue(fwkVariant* out, const char* text)
{
    return out->redef(fwkTYPE_CHAR, text, static_cast<unsigned long>(std::strlen(text)) + 1, 1);
}

} // namespace

fwkArchiveArgumentImpl::fwkArchiveArgumentImpl(fwkArchiveChannelImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_ARGUMENT, owner)
{
    _attrStructuralCount += argStructAttrInfoCount;
}

fwkArchiveArgumentImpl::~fwkArchiveArgumentImpl() = default;

// --- build and load ------------------------------------------------------------

_fwkCODE fwkArchiveArgumentImpl::build(const char* name, const char* path, fwkTYPE type, int depth)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return fwkE_STATE;
    }
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return fwkE_NULL_PARAM;
    }
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return fwkE_NULL_PARAM;
    }
    if (_owner == nullptr) {
        FWK_LOG("Fail attrIDs()");
        return fwkE_STATE;
    }
    // One define session for all of the item's attributes.
    fwkArchiveDefineSession session(this);
    const int index = _owner->getChildrenCount(fwkNetCDFHelper::NODEKIND_ARGUMENT);
    _idCount = index;
    _fwkCODE code = buildAs("", index, argStructAttrInfo, argStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    fwkVariant value;
    code = textValue(&value, name);
    if (code == fwkOK) {
        code = setAttrValue(kNameIndex, &value);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value name");
        return code;
    }
    code = textValue(&value, path);
    if (code == fwkOK) {
        code = setAttrValue(kPathIndex, &value);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value path");
        return code;
    }
    const int typeNumber = static_cast<int>(type);
    code = value.redef(fwkTYPE_INT32, &typeNumber, 1, 1);
    if (code == fwkOK) {
        code = setAttrValue(kTypeIndex, &value);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value type");
        return code;
    }
    code = value.redef(fwkTYPE_INT32, &depth, 1, 1);
    if (code == fwkOK) {
        code = setAttrValue(kDepthIndex, &value);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value depth");
        return code;
    }
    if (_name.set(name) == nullptr) {
        FWK_LOG("Unable to set object name");
        return fwkE_INNER;
    }
    return session.end();
}

_fwkCODE fwkArchiveArgumentImpl::build(const char* name, const fwkArchiveChannelImpl* source)
{
    if (source == nullptr) {
        FWK_LOG("Parameter <ch> is null");
        return fwkE_NULL_PARAM;
    }
    fwkPath path("", "::");
    const char* pathText = source->getPath(&path);
    const _fwkCODE code = build(name, pathText, source->getType(), static_cast<int>(source->getDepth()));
    if (code != fwkOK) {
        FWK_LOG("Unable to build");
        return code;
    }
    return fwkOK;
}

_fwkCODE fwkArchiveArgumentImpl::load(int id)
{
    _fwkCODE code = loadAt(id, argStructAttrInfo, argStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // Texts are cut at their first NUL or at the attribute's end; a type or
    // depth is answered by its first value, 0 when it holds none.
    const char* name = getAttrText(kNameIndex, &_nameValue);
    const char* path = name != nullptr ? getAttrText(kPathIndex, &_pathValue) : nullptr;
    fwkVariant type;
    fwkVariant depth;
    code = path != nullptr ? getAttrValue(kTypeIndex, &type) : fwkE_INNER;
    if (code == fwkOK) {
        code = getAttrValue(kDepthIndex, &depth);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural feature value");
        return code;
    }
    if (_name.set(name) == nullptr) {
        FWK_LOG("Unable to set object name");
        return fwkE_INNER;
    }
    return fwkOK;
}

// --- stored values -----------------------------------------------------------------

const char* fwkArchiveArgumentImpl::getAttrName()
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return nullptr;
    }
    const char* text = getAttrText(kNameIndex, &_nameValue);
    if (text == nullptr) {
        FWK_LOG("Unable to get structural attribute");
    }
    return text;
}

const char* fwkArchiveArgumentImpl::getAttrPath(fwkPath* path)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return nullptr;
    }
    const char* text = getAttrText(kPathIndex, &_pathValue);
    if (text == nullptr) {
        FWK_LOG("Unable to get structural attribute");
        return nullptr;
    }
    if (path != nullptr && path->set(text) == nullptr) {
        FWK_LOG("Unable to set path value");
    }
    return text;
}

int fwkArchiveArgumentImpl::getAttrType()
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return 0;
    }
    fwkVariant value;
    if (getAttrValue(kTypeIndex, &value) != fwkOK) {
        FWK_LOG("Unable to get structural attribute");
        return 0;
    }
    return value.getAs<int>(0, 0);
}

int fwkArchiveArgumentImpl::getAttrDepth()
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return -1;
    }
    fwkVariant value;
    if (getAttrValue(kDepthIndex, &value) != fwkOK) {
        FWK_LOG("Unable to get structural attribute");
        return -1;
    }
    return value.getAs<int>(0, 0);
}

// --- copies ------------------------------------------------------------------------

_fwkCODE fwkArchiveArgumentImpl::duplicate(fwkArchiveArgumentImpl* rootItem, boolean_t withChannels,
                                           boolean_t withValues)
{
    if (rootItem == nullptr) {
        FWK_LOG("Param <rootItem> is null");
        return fwkE_NULL_PARAM;
    }
    const _fwkCODE code = fwkArchiveItemImpl::duplicate(rootItem, withChannels, withValues, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to duplicate attributes of %s", getName());
        return code;
    }
    if (withValues) {
        FWK_LOG("Attribute values duplication NOT IMPLEMENTED");
        return fwkE_NOT_SUPPORTED;
    }
    return fwkOK;
}

// --- the channel's arguments -----------------------------------------------------------

namespace {

// Builds a new argument of `channel` with `buildIt`, then counts it in
// "@argCount". A failed build, or a count that cannot be written, leaves what
// was written: beyond the count, it is never loaded, and the channel's next
// argument takes the same index and writes over it. An argument the count
// cannot take would vanish on reopen, so it is not handed back.
template <typename Build>
fwkArchiveArgumentImpl* addArgument(fwkArchiveChannelImpl* channel, const char* name, int argCountIndex,
                                    const Build& buildIt)
{
    fwkArchiveArgumentImpl* argument = new fwkArchiveArgumentImpl(channel);
    _fwkCODE code = buildIt(argument);
    if (code != fwkOK) {
        FWK_LOG("Unable to build argument %s [error code: %i]", name, code);
        delete argument; // also leaves the channel's children
        return nullptr;
    }
    const int count = channel->getChildrenCount(fwkNetCDFHelper::NODEKIND_ARGUMENT);
    const fwkVariant value(fwkTYPE_INT32, &count);
    code = channel->setAttrValue(argCountIndex, &value);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value argCount");
        delete argument; // also leaves the channel's children
        return nullptr;
    }
    return argument;
}

// "@argCount" among the channel's structural attributes.
const int kArgCountIndex = 3;

} // namespace

// The checks of both createArgument forms, before anything is written: a
// name and the form's other parameter (`other`, `otherText` when null), an
// open archive, a free name. False with a record.
bool fwkArchiveChannelImpl::canCreateArgument(const char* name, const void* other,
                                              const char* otherText) const
{
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return false;
    }
    if (other == nullptr) {
        FWK_LOG("%s", otherText);
        return false;
    }
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return false;
    }
    if (getArgument(name) != nullptr) {
        FWK_LOG("Argument %s already exists!", name);
        return false;
    }
    return true;
}

fwkArchiveArgumentImpl* fwkArchiveChannelImpl::createArgument(const char* name,
                                                              const fwkArchiveChannelImpl* source)
{
    if (!canCreateArgument(name, source, "Parameter <ch> is null")) {
        return nullptr;
    }
    return addArgument(this, name, kArgCountIndex,
                       [&](fwkArchiveArgumentImpl* argument) { return argument->build(name, source); });
}

fwkArchiveArgumentImpl* fwkArchiveChannelImpl::createArgument(const char* name, const char* path,
                                                              fwkTYPE type, int depth)
{
    if (!canCreateArgument(name, path, "Parameter <path> is null")) {
        return nullptr;
    }
    return addArgument(this, name, kArgCountIndex, [&](fwkArchiveArgumentImpl* argument) {
        return argument->build(name, path, type, depth);
    });
}

fwkArchiveArgumentImpl* fwkArchiveChannelImpl::getArgument(const char* name) const
{
    return dynamic_cast<fwkArchiveArgumentImpl*>(getChild(fwkNetCDFHelper::NODEKIND_ARGUMENT, name));
}

fwkList<fwkArchiveArgumentImpl*>*
fwkArchiveChannelImpl::getArguments(fwkList<fwkArchiveArgumentImpl*>* out) const
{
    return filter<fwkArchiveArgumentImpl>(fwkNetCDFHelper::NODEKIND_ARGUMENT, &_childrenList, out);
}

boolean_t fwkArchiveChannelImpl::compare(fwkArchiveChannelImpl*, fwkArchiveItemImpl*, boolean_t, boolean_t)
{
    return 0;
}
