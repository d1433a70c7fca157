// Formulas of a group and their parameters; both live in attributes of the
// group's netCDF group.
#include "fwkArchiveImpl.h"

#include <cstring>

namespace {

// The row order is tied to the index constants below and to the attribute positions used by build
// and load. A row inserted in the middle shifts every index after it.
const fwkArchiveAttributeImpl::_AttrInfoRecord formulaStructAttrInfo[] = {
    {"@name", fwkTYPE_CHAR, 257, 257, 0, 0, 1, ""},
    {"@lang", fwkTYPE_CHAR, 257, 257, 0, 0, 1, ""},
    {"@parCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@body", fwkTYPE_CHAR, 5120, 5120, 0, 0, 1, ""},
};
const unsigned long formulaStructAttrInfoCount =
    sizeof(formulaStructAttrInfo) / sizeof(formulaStructAttrInfo[0]);

// Each index is one higher than its row in formulaStructAttrInfo: "@name" is row 0 and index 1,
// "@body" is row 3 and index 4.
const int kNameIndex = 1;
const int kLangIndex = 2;
const int kParCountIndex = 3;
const int kBodyIndex = 4;

// A packed parameter is name, separator, path, separator, 4 flow bytes, separator. The length is
// spelled out as 8 because sizeof would also count the closing NUL.
const char kSeparator[] = "$$##$$##";
const unsigned long kSeparatorLength = 8;

// A char value holding `text` and its NUL.
_fwkCODE setText(fwkVariant* value, const char* text)
{
    // The + 1 takes in the NUL, so "abc" is stored as 4 chars and an empty text as 1. A value set
    // here therefore has a length above 0, which getLanguage and getBody test for.
    return value->redef(fwkTYPE_CHAR, text, static_cast<unsigned long>(std::strlen(text)) + 1, 1);
}

// Position of the first separator at or after `from` in `n` bytes, or n.
unsigned long findSeparator(const char* bytes, unsigned long n, unsigned long from)
{
    // Written as a sum because n - kSeparatorLength would wrap for a value shorter than a
    // separator: with n = 5 the test is 8 <= 5, and the loop is skipped.
    for (unsigned long i = from; i + kSeparatorLength <= n; ++i) {
        if (std::memcmp(bytes + i, kSeparator, kSeparatorLength) == 0) {
            return i;
        }
    }
    // A match starts at n - 8 at the latest, so n itself can stand for "not found".
    return n;
}

} // namespace

// --- formula -------------------------------------------------------------------

fwkArchiveFormulaImpl::fwkArchiveFormulaImpl(fwkArchiveGroupImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_FORMULA, owner)
{
    // Added to what the base constructor has already counted, and done before build or load work
    // with the structural attributes by index.
    _attrStructuralCount += formulaStructAttrInfoCount;
}

fwkArchiveFormulaImpl::~fwkArchiveFormulaImpl() = default;

// Creates the formula's structural attributes with buildAs, then fills them one by one. The texts
// are held in members as well as written, since getLanguage and getBody answer from those members
// without reading the file. A null lang is refused before anything is created; a null body counts
// as an empty one.
_fwkCODE fwkArchiveFormulaImpl::build(const char* name, int index, const char* lang, const char* body)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return fwkE_STATE;
    }
    if (lang == nullptr) {
        FWK_LOG("Parameter <lang> is null");
        return fwkE_NULL_PARAM;
    }
    // One define session for all of the item's attributes.
    fwkArchiveDefineSession session(this);
    _idCount = index;
    _fwkCODE code = buildAs(name, index, formulaStructAttrInfo, formulaStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    code = setText(&_nameValue, name);
    if (code == fwkOK) {
        code = setText(&_langValue, lang);
    }
    if (code == fwkOK) {
        code = setText(&_bodyValue, body != nullptr ? body : "");
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to set variant");
        return code;
    }
    if (setAttrValue(kNameIndex, &_nameValue) != fwkOK) {
        FWK_LOG("Unable to set structural feature value name");
        return fwkE_INNER;
    }
    if (setAttrValue(kLangIndex, &_langValue) != fwkOK) {
        FWK_LOG("Unable to set structural feature value lang");
        return fwkE_INNER;
    }
    // A new formula starts with no parameters; createParameter raises this count as each one is
    // added.
    const int zero = 0;
    const fwkVariant parCount(fwkTYPE_INT32, &zero);
    if (setAttrValue(kParCountIndex, &parCount) != fwkOK) {
        FWK_LOG("Unable to set structural feature value parCount");
        return fwkE_INNER;
    }
    if (setAttrValue(kBodyIndex, &_bodyValue) != fwkOK) {
        FWK_LOG("Unable to set structural feature value body");
        return fwkE_INNER;
    }
    // The result of closing the define session is the result of build, so a failure there reaches
    // the caller too.
    return session.end();
}

// Restores the three texts first, then the parameters that "@parCount" announces, and the object's
// name last. The first failure ends the load with its code.
_fwkCODE fwkArchiveFormulaImpl::load(int index)
{
    _fwkCODE code = loadAt(index, formulaStructAttrInfo, formulaStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // Texts end at their first NUL or at the attribute's end; the count must
    // be one int32, and a negative one loads no parameter.
    int count = 0;
    if (getAttrText(kNameIndex, &_nameValue) == nullptr || getAttrText(kLangIndex, &_langValue) == nullptr ||
        getAttrText(kBodyIndex, &_bodyValue) == nullptr) {
        FWK_LOG("Unable to get structural feature value");
        return fwkE_INNER;
    }
    code = getAttrInt32(kParCountIndex, &count);
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural feature value");
        return code;
    }
    // A count of 3 loads indexes 0, 1 and 2, that is "@param0" to "@param2". This relies on
    // createParameter numbering them without gaps.
    for (int i = 0; i < count && code == fwkOK; ++i) {
        fwkArchiveParameterImpl* parameter = new fwkArchiveParameterImpl(this);
        code = parameter->load(i);
        if (code != fwkOK) {
            FWK_LOG("Unable to load parameter %i of formula %s", i,
                    static_cast<const char*>(_nameValue.get(0, 0)));
            // Unlinked before the delete, or the children list would keep a dangling pointer.
            // Parameters loaded before this one stay in the list.
            _childrenList.remove(parameter, 0);
            delete parameter;
        }
    }
    if (code != fwkOK) {
        return code;
    }
    // loadAt is given only an index, so the name comes from the "@name" text just read.
    if (_name.set(static_cast<const char*>(_nameValue.get(0, 0))) == nullptr) {
        FWK_LOG("Unable to set object name");
        return fwkE_INNER;
    }
    return fwkOK;
}

const char* fwkArchiveFormulaImpl::getLanguage() const
{
    return _langValue.length() != 0 ? static_cast<const char*>(_langValue.get(0, 0)) : nullptr;
}

// The pointer leads into _bodyValue, so do not keep it across a call of setBody, which redefines
// that value. Null means that no body has been built or loaded.
const char* fwkArchiveFormulaImpl::getBody() const
{
    return _bodyValue.length() != 0 ? static_cast<const char*>(_bodyValue.get(0, 0)) : nullptr;
}

// Unlike build, this refuses a null body; pass "" to clear the text.
_fwkCODE fwkArchiveFormulaImpl::setBody(const char* body)
{
    if (body == nullptr) {
        FWK_LOG("Parameter <str> is null");
        return fwkE_NULL_ARG;
    }
    _fwkCODE code = setText(&_bodyValue, body);
    if (code != fwkOK) {
        FWK_LOG("Unable to set variant");
        return code;
    }
    code = setAttrValue(kBodyIndex, &_bodyValue);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value body");
    }
    return code;
}

// Adds a parameter in two steps: its own build writes the packed attribute, then "@parCount" is
// raised to include it. The count goes last so that it does not announce a parameter that failed
// to build. Returns null on any failure.
fwkArchiveParameterImpl* fwkArchiveFormulaImpl::createParameter(const char* name, const char* path,
                                                                fwkFLOW flow)
{
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return nullptr;
    }
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return nullptr;
    }
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return nullptr;
    }
    if (getParameter(name) != nullptr) {
        FWK_LOG("Parameter %s already exists!", name);
        return nullptr;
    }
    // The number of parameters so far is the next free index: the first gets 0, the third gets 2.
    const int index = getChildrenCount(fwkNetCDFHelper::NODEKIND_PARAMETER);
    fwkArchiveParameterImpl* parameter = new fwkArchiveParameterImpl(this);
    // Shared by both failure paths below: unlinks the parameter from the children list before
    // freeing it.
    const auto discard = [&]() -> fwkArchiveParameterImpl* {
        _childrenList.remove(parameter, 0);
        delete parameter;
        return nullptr;
    };
    _fwkCODE code = parameter->build(name, index, path, flow);
    if (code != fwkOK) {
        FWK_LOG("Unable to build parameter %s [error code: %i]", name, code);
        return discard();
    }
    // The count is one more than the highest index: after index 2 is built, 3 is written, and load
    // then reads indexes 0 to 2.
    const int n = index + 1;
    const fwkVariant parCount(fwkTYPE_INT32, &n);
    if (setAttrValue(kParCountIndex, &parCount) != fwkOK) {
        // Not counted, the parameter would vanish on reopen: it is not handed
        // back, and what it created is taken out again. Its "@description"
        // stays when the parameters of its index in the group's other
        // formulas share it.
        FWK_LOG("Unable to set structural feature value parCount");
        fwkString attrName;
        // The packed text is an attribute of the formula, added there by the parameter's build, so
        // it is looked up here under the same name pattern.
        attrName.setf("@param%i", index);
        const fwkArchiveAttributeImpl* packed = getAttribute(attrName.get(0));
        if (packed != nullptr && packed->isCreated()) {
            removeAttribute(attrName.get(0));
        }
        // Has to come before discard, which deletes the parameter.
        parameter->removeCreatedAttributes();
        return discard();
    }
    return parameter;
}

fwkArchiveParameterImpl* fwkArchiveFormulaImpl::getParameter(const char* name) const
{
    return dynamic_cast<fwkArchiveParameterImpl*>(getChild(fwkNetCDFHelper::NODEKIND_PARAMETER, name));
}

_fwkCODE fwkArchiveFormulaImpl::deleteParameter(const char* name) const
{
    if (getParameter(name) == nullptr) {
        FWK_LOG("Parameter cannot be retrieved");
        return fwkE_INNER;
    }
    return fwkOK;
}

fwkList<fwkArchiveParameterImpl*>*
fwkArchiveFormulaImpl::getParameters(fwkList<fwkArchiveParameterImpl*>* list) const
{
    return filter<fwkArchiveParameterImpl>(fwkNetCDFHelper::NODEKIND_PARAMETER, &_childrenList, list);
}

// --- parameter -----------------------------------------------------------------

fwkArchiveParameterImpl::fwkArchiveParameterImpl(fwkArchiveFormulaImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_PARAMETER, owner), _flow(fwkFLOW_UNDEF)
{
}

fwkArchiveParameterImpl::~fwkArchiveParameterImpl() = default;

// The item is named after its index, for example "@param2", and has no structural table of its
// own. Name, path and flow travel together in one attribute of that same name on the owning
// formula.
_fwkCODE fwkArchiveParameterImpl::build(const char* name, int index, const char* path, fwkFLOW flow)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return fwkE_STATE;
    }
    // One define session for all of the item's attributes.
    fwkArchiveDefineSession session(this);
    fwkString itemName;
    if (itemName.setf("@param%i", index) == nullptr) {
        return fwkE_INNER;
    }
    _idCount = index;
    _fwkCODE code = buildAs(itemName.get(0), index, nullptr, 0);
    if (code != fwkOK) {
        return code;
    }
    // Fills _packed, which addAttribute below stores, so the order matters.
    code = encode(name, path, flow);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value name");
        return code;
    }
    if (_owner == nullptr || _owner->addAttribute(itemName.get(0), 0, 0, 0, &_packed) == nullptr) {
        FWK_LOG("Unable to set structural feature value name");
        return fwkE_INNER;
    }
    return session.end();
}

// The reverse of build: finds the formula's "@param<index>" attribute, reads it into _packed and
// lets decode split it.
_fwkCODE fwkArchiveParameterImpl::load(int index)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error archive is not open");
        return fwkE_STATE;
    }
    fwkString itemName;
    if (itemName.setf("@param%i", index) == nullptr) {
        return fwkE_INNER;
    }
    _idCount = index;
    _fwkCODE code = loadAs(itemName.get(0), index, nullptr, 0);
    if (code != fwkOK) {
        return code;
    }
    fwkArchiveAttributeImpl* attr = _owner != nullptr ? _owner->getAttribute(itemName.get(0)) : nullptr;
    if (attr == nullptr) {
        FWK_LOG("Unable to get attribute");
        return fwkE_INNER;
    }
    if (attr->getType() != fwkTYPE_CHAR) {
        FWK_LOG("Bad archive format: parameter %s is not a text", itemName.get(0));
        return fwkE_INNER;
    }
    code = attr->get(&_packed);
    if (code != fwkOK) {
        FWK_LOG("Unable to get attribute value");
        return code;
    }
    code = decode();
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value name");
        return code;
    }
    return fwkOK;
}

// Packs the three fields into _packed. Name "gain" and path "a/b" give 4 + 8 + 3 + 8 + 4 + 8 = 35
// bytes. Any change to this layout must be matched in decode.
_fwkCODE fwkArchiveParameterImpl::encode(const char* name, const char* path, fwkFLOW flow)
{
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (_paramName.set(name) == nullptr || _paramPath.set(path) == nullptr) {
        return fwkE_INNER;
    }
    _flow = flow;
    // Copied to a 32-bit word so that the flow takes 4 bytes whatever the size of the enum; decode
    // reads back the same width.
    const std::int32_t flowWord = flow;
    const unsigned long n = static_cast<unsigned long>(std::strlen(name));
    const unsigned long m = static_cast<unsigned long>(std::strlen(path));
    fwkArray<unsigned char> bytes;
    const unsigned char* sep = reinterpret_cast<const unsigned char*>(kSeparator);
    unsigned char flowBytes[4];
    std::memcpy(flowBytes, &flowWord, 4);
    _fwkCODE code = bytes.append(reinterpret_cast<const unsigned char*>(name), n);
    if (code == fwkOK) {
        code = bytes.append(sep, kSeparatorLength);
    }
    if (code == fwkOK) {
        code = bytes.append(reinterpret_cast<const unsigned char*>(path), m);
    }
    if (code == fwkOK) {
        code = bytes.append(sep, kSeparatorLength);
    }
    if (code == fwkOK) {
        code = bytes.append(flowBytes, 4);
    }
    // This closing separator is required: decode rejects a value in which it does not find three.
    if (code == fwkOK) {
        code = bytes.append(sep, kSeparatorLength);
    }
    if (code == fwkOK) {
        // The length is passed explicitly because the flow bytes can hold zeros, where a strlen
        // would stop short.
        code = _packed.redef(fwkTYPE_CHAR, bytes.get(0), bytes.length(), 1);
    }
    return code;
}

// For the 35 bytes of "gain" and "a/b" the separators are found at 4, 15 and 27, the path starts
// at 12 and the flow at 23.
_fwkCODE fwkArchiveParameterImpl::decode()
{
    // A value that is empty or not text gives n = 0. The searches are then skipped and the check
    // on third returns fwkE_FORMAT.
    const unsigned long n = _packed.type() == fwkTYPE_CHAR ? _packed.length() : 0;
    const char* bytes = n != 0 ? static_cast<const char*>(_packed.get(0, 0)) : nullptr;
    const unsigned long first = bytes != nullptr ? findSeparator(bytes, n, 0) : n;
    const unsigned long second = first < n ? findSeparator(bytes, n, first + kSeparatorLength) : n;
    const unsigned long third = second < n ? findSeparator(bytes, n, second + kSeparatorLength) : n;
    // Checked before any member is set, so a malformed value leaves name, path and flow as they
    // were.
    if (third >= n) {
        FWK_LOG("Unable to retrieve field");
        return fwkE_FORMAT;
    }
    // The third separator lies after the second, so the 4 flow bytes are
    // inside the value.
    const unsigned long pathStart = first + kSeparatorLength;
    // The second search starts at pathStart, so the subtraction cannot go below 0; two adjacent
    // separators give an empty path.
    if (_paramName.set(bytes, first, 0) == nullptr ||
        _paramPath.set(bytes + pathStart, second - pathStart, 0) == nullptr) {
        return fwkE_INNER;
    }
    std::int32_t flowWord = 0;
    // Copied bytewise because the flow may start at an unaligned offset, such as 23.
    std::memcpy(&flowWord, bytes + second + kSeparatorLength, 4);
    _flow = static_cast<fwkFLOW>(flowWord);
    return fwkOK;
}

// The name given to createParameter, as opposed to the "@param<index>" name the item is built
// under.
const char* fwkArchiveParameterImpl::getParameterName() const
{
    return _paramName.get(0);
}

const char* fwkArchiveParameterImpl::getParameterPath() const
{
    return _paramPath.get(0);
}

// Stays fwkFLOW_UNDEF, set by the constructor, until encode or decode has stored a flow.
fwkFLOW fwkArchiveParameterImpl::getFlow() const
{
    return _flow;
}
