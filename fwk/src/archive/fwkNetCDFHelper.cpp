// Item kinds, the encoding of netCDF names and the type maps.
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"

#include <netcdf.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The position of a prefix is the numeric value of its kind: getAttrPrefix() indexes the table by
// kind and prefixKind() casts the index back. Reordering would change the meaning of names already
// in files. Each prefix must have three characters, because the fields behind it are read at fixed
// offsets.
const char* const kPrefixes[] = {"ARC", "GRO", "FRM", "PAR", "EVE", "DIM",
                                 "DEP", "CHA", "ARG", "FIE", "USR", "HIE"};
// Bounds both the search in prefixKind() and the range check in getAttrPrefix(), so it has to grow
// together with kPrefixes.
const int kKindCount = 12;

// Reads a fixed-width numeric field the way the standard text-to-integer
// function does (optional blanks and sign, then leading digits), never looking
// beyond the field.
long readField(const char* field, int width)
{
    // There is no error result: "007" gives 7, " 12" gives 12, "-05" gives -5, "1x3" stops at 1,
    // and a field without leading digits gives 0. The callers pass widths of 3 and 4, so the sum
    // cannot overflow.
    int i = 0;
    while (i < width && std::isspace(static_cast<unsigned char>(field[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < width && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    long v = 0;
    while (i < width && field[i] >= '0' && field[i] <= '9') {
        v = v * 10 + (field[i] - '0');
        ++i;
    }
    return negative ? -v : v;
}

// The kind whose prefix an encoded name starts with, or -1 for a name too
// short to carry a plain name or of no known prefix.
int prefixKind(const char* encodedName)
{
    // Demanding at least one character beyond the header also keeps the callers' reads at fixed
    // offsets inside the string.
    if (std::strlen(encodedName) <= static_cast<std::size_t>(fwkNetCDFHelper::HEADER_LENGTH)) {
        return -1;
    }
    for (int k = 0; k < kKindCount; ++k) {
        if (std::strncmp(encodedName, kPrefixes[k], 3) == 0) {
            return k;
        }
    }
    return -1;
}

// Formats the encoded name into `buf` (256 bytes); false with a record when a
// field does not fit its width or the result would pass 255 characters.
bool format(char* buf, const char* name, fwkNetCDFHelper::_NODEKIND kind, int id, unsigned long length,
            boolean_t readable, boolean_t writable, boolean_t fixedLength)
{
    const char* prefix = fwkNetCDFHelper::getAttrPrefix(kind);
    if (name == nullptr || prefix == nullptr) {
        FWK_LOG("Unable to encode name: null name or unknown kind %i", static_cast<int>(kind));
        return false;
    }
    // A depth dimension carries the netCDF id of its time dimension, which
    // counts the dimensions of the whole file; its name is never decoded, so
    // its id field widens past three digits.
    const bool widens = kind == fwkNetCDFHelper::NODEKIND_DEPTHDIM;
    if (id < 0 || (id > fwkNetCDFHelper::MAX_ID && !widens)) {
        FWK_LOG("Unable to encode name %s: id %i out of range 0..999", name, id);
        return false;
    }
    // %04lu sets a minimum width, not a maximum: 10000 would print five digits and push the name
    // away from the offset where decodeName() expects it.
    if (length > fwkNetCDFHelper::MAX_LENGTH) {
        FWK_LOG("Unable to encode name %s: length %lu above 9999", name, length);
        return false;
    }
    int header = fwkNetCDFHelper::HEADER_LENGTH;
    // Adds one for each id digit past the third: 999 adds nothing, 1000 adds one (rest is 1), and
    // 12345 adds two (rest is 12, then 1).
    for (int rest = id / 1000; rest > 0; rest /= 10) {
        ++header;
    }
    // The plain header takes 17 characters (3+1+3+1+3+1+4+1), which leaves 238 for the name; an id
    // of 1000 leaves 237. Checking first means snprintf() never has to cut a name short.
    if (std::strlen(name) > static_cast<std::size_t>(fwkNetCDFHelper::MAX_ENCODED_LENGTH - header)) {
        FWK_LOG("Unable to encode name %s: the encoded name would pass 255 characters", name);
        return false;
    }
    // Prefix PAR, id 7, readable and writable but not of fixed length, length 12 and name "x" give
    // "PAR_007_RW__0012_x". decodeName() depends on this exact layout.
    std::snprintf(buf, fwkNetCDFHelper::MAX_ENCODED_LENGTH + 1, "%s_%03i_%c%c%c_%04lu_%s", prefix, id,
                  readable ? 'R' : '_', writable ? 'W' : '_', fixedLength ? 'F' : '_', length, name);
    return true;
}

} // namespace

// Mirrors nc_type_fwkTYPE() case for case, so a new element type has to be added to both. A type
// without a counterpart gives NC_NAT, which callers must treat as a refusal.
int fwkNetCDFHelper::fwkTYPE_nc_type(fwkTYPE type)
{
    switch (type) {
    case fwkTYPE_CHAR:
        return NC_CHAR;
    case fwkTYPE_INT8:
        return NC_BYTE;
    case fwkTYPE_UINT8:
        return NC_UBYTE;
    case fwkTYPE_INT16:
        return NC_SHORT;
    case fwkTYPE_UINT16:
        return NC_USHORT;
    case fwkTYPE_INT32:
        return NC_INT;
    case fwkTYPE_UINT32:
        return NC_UINT;
    case fwkTYPE_INT64:
        return NC_INT64;
    case fwkTYPE_UINT64:
        return NC_UINT64;
    case fwkTYPE_FLOAT32:
        return NC_FLOAT;
    case fwkTYPE_FLOAT64:
        return NC_DOUBLE;
    case fwkTYPE_STRING:
        return NC_STRING;
    default:
        return NC_NAT;
    }
}

fwkTYPE fwkNetCDFHelper::nc_type_fwkTYPE(int ncType)
{
    switch (ncType) {
    case NC_CHAR:
        return fwkTYPE_CHAR;
    case NC_BYTE:
        return fwkTYPE_INT8;
    case NC_UBYTE:
        return fwkTYPE_UINT8;
    case NC_SHORT:
        return fwkTYPE_INT16;
    case NC_USHORT:
        return fwkTYPE_UINT16;
    case NC_INT:
        return fwkTYPE_INT32;
    case NC_UINT:
        return fwkTYPE_UINT32;
    case NC_INT64:
        return fwkTYPE_INT64;
    case NC_UINT64:
        return fwkTYPE_UINT64;
    case NC_FLOAT:
        return fwkTYPE_FLOAT32;
    case NC_DOUBLE:
        return fwkTYPE_FLOAT64;
    case NC_STRING:
        return fwkTYPE_STRING;
    // Reached for NC_NAT and for user-defined netCDF types, which have no element type here.
    default:
        return fwkTYPE_UNDEF;
    }
}

const char* fwkNetCDFHelper::getAttrPrefix(_NODEKIND kind)
{
    // Both ends are checked because an enum may carry a number cast from outside its list.
    // format() relies on the null to refuse such a kind.
    if (kind < 0 || kind >= kKindCount) {
        return nullptr;
    }
    return kPrefixes[kind];
}

const char* fwkNetCDFHelper::encodeName(const char* name, _NODEKIND kind, int id, unsigned long length,
                                        boolean_t readable, boolean_t writable, boolean_t fixedLength)
{
    // One buffer serves every call, so the returned pointer shows the newest name: two results
    // cannot be used side by side. A refused name leaves the previous text in place, as format()
    // checks before it writes.
    static char buffer[MAX_ENCODED_LENGTH + 1];
    if (!format(buffer, name, kind, id, length, readable, writable, fixedLength)) {
        return nullptr;
    }
    return buffer;
}

_fwkCODE fwkEncodeName(fwkString* out, const char* name, fwkNetCDFHelper::_NODEKIND kind, int id,
                       unsigned long length, boolean_t readable, boolean_t writable, boolean_t fixedLength)
{
    if (out == nullptr) {
        FWK_LOG("Parameter <out> is null");
        return fwkE_NULL_PARAM;
    }
    const char* coded = fwkNetCDFHelper::encodeName(name, kind, id, length, readable, writable, fixedLength);
    // format() has already logged the reason, so none is added. Every refusal gets this one code,
    // a null name included, and `out` keeps its old text.
    if (coded == nullptr) {
        return fwkE_SIZE_LIMIT;
    }
    if (out->set(coded) == nullptr) {
        FWK_LOG("Unable to store encoded name %s", coded);
        return fwkE_INNER;
    }
    return fwkOK;
}

const char* fwkNetCDFHelper::decodeName(const char* encodedName, _NODEKIND* kind, int* id,
                                        unsigned long* length, boolean_t* readable, boolean_t* writable,
                                        boolean_t* fixedLength)
{
    if (encodedName == nullptr) {
        FWK_LOG("Parameter <encodedName> is NULL");
        return nullptr;
    }
    // prefixKind() makes the same test, but repeating it here gives a short name its own message
    // and leaves an unknown prefix as the only cause of the -1 below.
    if (std::strlen(encodedName) <= static_cast<std::size_t>(HEADER_LENGTH)) {
        FWK_LOG("<encodedName> is too short");
        return nullptr;
    }
    const int k = prefixKind(encodedName);
    if (k < 0) {
        FWK_LOG("Encoded attribute name %s has a bad format: invalid prefix", encodedName);
        return nullptr;
    }
    // A negative length would wrap into an absurd maximal length. A negative
    // id is kept: it matches no item, whose ids all count from 0.
    const long idValue = readField(encodedName + 4, 3);
    // In "PAR_007_RW__0012_x" the id sits at offsets 4 to 6, the flags at 8 to 10 and the length
    // at 12 to 15. The underscores between them are not checked.
    const long lengthValue = readField(encodedName + 12, 4);
    if (lengthValue < 0) {
        FWK_LOG("Encoded attribute name %s has a bad format: negative field", encodedName);
        return nullptr;
    }
    // Every output is optional, and none is written before all checks have passed, so a refused
    // name leaves the caller's variables unchanged.
    if (kind != nullptr) {
        *kind = static_cast<_NODEKIND>(k);
    }
    if (id != nullptr) {
        *id = static_cast<int>(idValue);
    }
    if (readable != nullptr) {
        *readable = encodedName[8] == 'R' ? 1 : 0;
    }
    if (writable != nullptr) {
        *writable = encodedName[9] == 'W' ? 1 : 0;
    }
    if (fixedLength != nullptr) {
        *fixedLength = encodedName[10] == 'F' ? 1 : 0;
    }
    if (length != nullptr) {
        *length = static_cast<unsigned long>(lengthValue);
    }
    // Points into `encodedName` itself, so the plain name lives only as long as the caller's
    // string.
    return encodedName + HEADER_LENGTH;
}

bool fwkNameOwner(const char* encodedName, fwkNetCDFHelper::_NODEKIND* kind, int* id)
{
    const int k = encodedName != nullptr ? prefixKind(encodedName) : -1;
    if (k < 0) {
        return false;
    }
    if (kind != nullptr) {
        *kind = static_cast<fwkNetCDFHelper::_NODEKIND>(k);
    }
    if (id != nullptr) {
        *id = static_cast<int>(readField(encodedName + 4, 3));
    }
    return true;
}

boolean_t fwkNetCDFHelper::isValidName(const char* name)
{
    if (name == nullptr) {
        return 0;
    }
    const std::size_t n = std::strlen(name);
    // Must come before the next test, where name[n - 1] would read ahead of an empty string.
    if (n == 0) {
        return 1;
    }
    // The casts matter because isspace() is undefined for negative char values. Only the two ends
    // count: "a b" is valid, " a" is not.
    if (std::isspace(static_cast<unsigned char>(name[0])) ||
        std::isspace(static_cast<unsigned char>(name[n - 1]))) {
        return 0;
    }
    return 1;
}
