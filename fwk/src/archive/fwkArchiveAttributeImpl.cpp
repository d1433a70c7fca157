// One netCDF attribute of an archive item.
#include "fwkArchiveImpl.h"
#include "fwkAttributeWriteRefusal.h"
#include "fwkEncodedName.h"
#include "fwkStringList.h"

#include <netcdf.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// nc_put_att refuses a null buffer; a zero-length write gets this one.
const unsigned char kNoData[8] = {0};

// Asked before every attribute write (fwkSetAttributeWriteRefusal).
std::atomic<boolean_t (*)(const char*)> writeRefusal{nullptr};

} // namespace

// --- define sessions -----------------------------------------------------------

fwkArchiveDefineSession::fwkArchiveDefineSession(const fwkArchiveItemImpl* item)
    : _archive(item != nullptr ? item->getArchive() : nullptr), _outer(this), _ncid(-1), _inDefine(0),
      _defined(0), _ended(0)
{
    // Without an archive the session stays its own outer one and is registered nowhere; redef then
    // also skips the read-only check.
    if (_archive == nullptr) {
        return;
    }
    // Sessions nest through the archive. The first one registers itself and carries the
    // define-mode state; one opened while it lives points `_outer` at it, so a run of attribute
    // writes shares one define mode and one flush.
    if (_archive->_session != nullptr) {
        _outer = _archive->_session;
    } else {
        _archive->_session = this;
    }
}

// Covers the early returns of callers that stop on an error. The result is lost here, so a caller
// that must know whether the flush worked calls end() itself; `_ended` makes this second call do
// nothing.
fwkArchiveDefineSession::~fwkArchiveDefineSession()
{
    end();
}

// Enters define mode when the first write needs it, not when the session opens, so a session that
// writes nothing costs no mode switch. The state goes to the outer session, whichever nested one
// asked.
_fwkCODE fwkArchiveDefineSession::redef(int ncid)
{
    // The switch was made earlier in this group of sessions, and the read-only check was passed
    // then.
    if (_outer->_inDefine) {
        return fwkOK;
    }
    // Every definition and attribute write of the model passes here.
    if (_archive != nullptr && _archive->isReadOnly()) {
        FWK_LOG("Archive %s is open read-only",
                _archive->getFileName() != nullptr ? _archive->getFileName() : "");
        return fwkE_STATE;
    }
    // Reached once for each switch to define mode, after the read-only check and before netCDF is
    // called, so it also runs when nc_redef then fails.
    if (_archive != nullptr) {
        _archive->written();
    }
    const int status = nc_redef(ncid);
    // NC_EINDEFINE means the file is in define mode already, which is the state wanted here, so it
    // counts as success.
    if (status != NC_NOERR && status != NC_EINDEFINE) {
        FWK_LOG("Unable to put archive in define mode: %s", nc_strerror(status));
        nc_enddef(ncid); // back to data mode, whatever the result
        return fwkE_INNER;
    }
    _outer->_inDefine = 1;
    // Unlike `_inDefine`, this stays 1 when writeDefinitions leaves define mode. It tells end()
    // that the file was changed and still needs its flush.
    _outer->_defined = 1;
    _outer->_ncid = ncid;
    return fwkOK;
}

// Returns the file to data mode while the session stays open; a later redef enters define mode
// again. `enddefStatus` receives the raw netCDF status, and is left untouched when the session is
// not in define mode.
_fwkCODE fwkArchiveDefineSession::writeDefinitions(int* enddefStatus)
{
    if (!_outer->_inDefine) {
        return fwkOK;
    }
    // Cleared before the call, so after a failure here a later end() does not try the definitions
    // again but goes on to nc_sync.
    _outer->_inDefine = 0;
    const int status = nc_enddef(_outer->_ncid);
    if (enddefStatus != nullptr) {
        *enddefStatus = status;
    }
    // NC_ENOTINDEFINE is accepted because the file is in data mode, as wanted. The definitions
    // were not flushed by this call, though, and end() learns that from the raw status.
    if (status != NC_NOERR && status != NC_ENOTINDEFINE) {
        FWK_LOG("Unable to put archive in data mode: %s", nc_strerror(status));
        nc_enddef(_outer->_ncid);
        return fwkE_INNER;
    }
    return fwkOK;
}

// Closes the session and, for the outermost one only, flushes the file. `syncCode` is returned
// just for a failed nc_sync; a failure to leave define mode comes back as fwkE_INNER from
// writeDefinitions.
_fwkCODE fwkArchiveDefineSession::end(_fwkCODE syncCode)
{
    if (_ended) {
        return fwkOK;
    }
    _ended = 1;
    // A nested session reports success without any flush. An error in flushing its writes shows up
    // only in the result of the outer session's end().
    if (_outer != this) {
        return fwkOK;
    }
    // Unregistered before the flush and whatever its result, so the next session on this archive
    // becomes an outer one and does not point at an object about to be destroyed.
    if (_archive != nullptr) {
        _archive->_session = nullptr;
    }
    // No redef succeeded in this session or in those nested in it, so there is nothing to flush.
    if (!_defined) {
        return fwkOK;
    }
    // In netCDF-4, nc_enddef writes the definitions to the file and flushes
    // it as nc_sync does; a flush of its own is left only when the session is
    // no longer in define mode (data may have been written since its last
    // nc_enddef) or the file had left define mode without it.
    if (_inDefine) {
        // Three outcomes: NC_NOERR counts as the flush and returns fwkOK; NC_ENOTINDEFINE gives
        // fwkOK with a status that is not NC_NOERR, and falls through to nc_sync; another status
        // returns the error at once.
        int status = NC_NOERR;
        const _fwkCODE code = writeDefinitions(&status);
        if (code == fwkOK && status == NC_NOERR) {
            flushed();
        }
        if (code != fwkOK || status == NC_NOERR) {
            return code;
        }
    }
    const int status = nc_sync(_ncid);
    if (status != NC_NOERR) {
        FWK_LOG("Error on synchronize to disk: %s", nc_strerror(status));
        return syncCode;
    }
    flushed();
    return fwkOK;
}

// Clears the archive's pending mark. Called only after nc_enddef or nc_sync has succeeded, so a
// failed flush leaves the mark as it was.
void fwkArchiveDefineSession::flushed()
{
    if (_archive != nullptr) {
        _archive->_pending = 0;
    }
}

// --- attributes ------------------------------------------------------------------

fwkArchiveAttributeImpl::fwkArchiveAttributeImpl(fwkArchiveItemImpl* owner)
    : _owner(owner), _type(fwkTYPE_UNDEF), _length(0), _maxLength(0), _fixedLength(0), _readable(0),
      _writable(0), _created(0)
{
}

fwkArchiveAttributeImpl::~fwkArchiveAttributeImpl() = default;

const char* fwkArchiveAttributeImpl::getName() const
{
    return _name.get(0);
}

// The name under which the attribute is stored in the file. It also carries the owner's kind, the
// maximal length and the three flags, which load() decodes from it.
const char* fwkArchiveAttributeImpl::getCodedName() const
{
    return _codedName.get(0);
}

fwkTYPE fwkArchiveAttributeImpl::getType() const
{
    return _type;
}

boolean_t fwkArchiveAttributeImpl::isReadable() const
{
    return _readable;
}

// Reported for callers to act on; set() does not test it.
boolean_t fwkArchiveAttributeImpl::isWritable() const
{
    return _writable;
}

boolean_t fwkArchiveAttributeImpl::hasFixedLength() const
{
    return _fixedLength;
}

// An attribute without an owner answers NODEKIND_ARCHIVE.
fwkNetCDFHelper::_NODEKIND fwkArchiveAttributeImpl::getKind() const
{
    return _owner != nullptr ? _owner->getKind() : fwkNetCDFHelper::NODEKIND_ARCHIVE;
}

// Set by build() alone: 1 when the file had no attribute of that coded name before the write, 0
// when build() wrote over one. It stays 0 for an attribute that was loaded.
boolean_t fwkArchiveAttributeImpl::isCreated() const
{
    return _created;
}

// One predicate serves the whole process, not one archive. It is given the coded name, a nonzero
// answer refuses the write, and a null pointer removes the check.
void fwkSetAttributeWriteRefusal(boolean_t (*refuse)(const char* codedName))
{
    writeRefusal.store(refuse);
}

// Writes a whole attribute of `owner` in the define session open on its
// archive (or in one of its own, ended at once). Returns 0, 13 for a mode
// switch or write failure, `syncCode` for a failed flush. `created`, when
// given, tells whether the file held no attribute of that name before.
static _fwkCODE writeAttribute(const fwkArchiveItemImpl* owner, int ncid, int varid, const char* codedName,
                               int ncType, unsigned long n, const void* data, const char* putMessage,
                               _fwkCODE syncCode, boolean_t* created = nullptr)
{
    // When the caller already has a session open, this one nests in it, and the end() below then
    // neither leaves define mode nor flushes.
    fwkArchiveDefineSession session(owner);
    const _fwkCODE code = session.redef(ncid);
    if (code != fwkOK) {
        return code;
    }
    // Has to be asked before nc_put_att, after which the name exists in any case. Only NC_ENOTATT
    // counts as absent; another error gives 0.
    if (created != nullptr) {
        int attnum = -1;
        *created = nc_inq_attid(ncid, varid, codedName, &attnum) == NC_ENOTATT ? 1 : 0;
    }
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it in between.
    boolean_t (*refuse)(const char*) = writeRefusal.load();
    const int status =
        refuse != nullptr && refuse(codedName)
            ? NC_EHDFERR
            : nc_put_att(ncid, varid, codedName, static_cast<nc_type>(ncType), n, n > 0 ? data : kNoData);
    // A refused write arrives here as NC_EHDFERR, so it takes the same path as a real netCDF
    // failure: same message, same code, and the session closed by its destructor.
    if (status != NC_NOERR) {
        FWK_LOG(putMessage, nc_strerror(status));
        return fwkE_INNER;
    }
    return session.end(syncCode);
}

// The encoded name of the attribute `name` of `owner` holding `length` values:
// 0, or the encoder's code with a record. The empty name is refused (16): its
// encoded name would be the bare header, which no load decodes, and the file
// would not open again.
static _fwkCODE encodeAttributeName(fwkString* coded, const char* name, const fwkArchiveItemImpl* owner,
                                    unsigned long length, boolean_t readable, boolean_t writable,
                                    boolean_t fixedLength)
{
    if (name != nullptr && name[0] == '\0') {
        FWK_LOG("Parameter <name=%s> is not valid", name);
        return fwkE_SIZE_LIMIT;
    }
    // `length` goes into the name and comes back from load() as the maximal length, so the size at
    // creation limits every later set(), also after the archive is reopened.
    const _fwkCODE code = fwkEncodeName(coded, name, owner->getKind(), owner->getIDCount(), length, readable,
                                        writable, fixedLength);
    if (code != fwkOK) {
        FWK_LOG("Unable to encode attribute %s", name != nullptr ? name : "(null)");
    }
    return code;
}

// The first `n` texts of `list` in an array of at least one pointer (an
// empty list is stored as an empty attribute), a null text as the empty one;
// null when the array cannot be had. Freed with std::free.
static char** textsOf(const fwkStringList* list, unsigned long n)
{
    // calloc may return null for zero items, which would look like a lack of memory; one slot
    // keeps the empty list apart from a failure.
    char** texts = static_cast<char**>(std::calloc(n > 0 ? n : 1, sizeof(char*)));
    if (texts == nullptr || list->getAll(texts, n) != fwkOK) {
        std::free(texts);
        return nullptr;
    }
    // The cast only satisfies the pointer type needed for netCDF; the empty literal is read, not
    // modified. Only the array is released by callers, so a literal may stand in it.
    for (unsigned long i = 0; i < n; ++i) {
        if (texts[i] == nullptr) {
            texts[i] = const_cast<char*>("");
        }
    }
    return texts;
}

// Encodes the name, writes the attribute, and only then fills the fields, so a refused name or a
// failed write leaves the object as it was. An existing attribute with the same coded name is
// replaced.
_fwkCODE fwkArchiveAttributeImpl::build(const char* name, boolean_t readable, boolean_t writable,
                                        boolean_t fixedLength, const fwkVariant* value)
{
    if (value == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_INNER;
    }
    if (_owner == nullptr) {
        FWK_LOG("Attribute has no owner");
        return fwkE_INNER;
    }
    fwkString coded;
    _fwkCODE code =
        encodeAttributeName(&coded, name, _owner, value->length(), readable, writable, fixedLength);
    if (code != fwkOK) {
        return code;
    }
    int ncid = -1;
    int varid = -1;
    code = _owner->attrIDs(&ncid, &varid);
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    boolean_t created = 0;
    code = writeAttribute(_owner, ncid, varid, coded.get(0), fwkNetCDFHelper::fwkTYPE_nc_type(value->type()),
                          value->length(), value->get(0, 0), "Unable to set attribute values: %s",
                          fwkE_NOT_ADDED, &created);
    if (code != fwkOK) {
        return code;
    }
    if (_name.set(name) == nullptr || _codedName.set(coded.get(0)) == nullptr) {
        return fwkE_INNER;
    }
    // The length of this first value becomes the limit. Built with 10 values, the attribute later
    // accepts from 0 to 10 of them, while 11 are refused with fwkE_SIZE_LIMIT.
    _type = value->type();
    _length = value->length();
    _maxLength = value->length();
    _readable = readable ? 1 : 0;
    _writable = writable ? 1 : 0;
    _fixedLength = fixedLength ? 1 : 0;
    _created = created;
    return fwkOK;
}

// Same order as the variant form, but the texts are first gathered in a pointer array, the layout
// netCDF expects for NC_STRING. The length is the number of texts, not of characters.
_fwkCODE fwkArchiveAttributeImpl::build(const char* name, boolean_t readable, boolean_t writable,
                                        boolean_t fixedLength, const fwkStringList* value)
{
    if (value == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_INNER;
    }
    if (_owner == nullptr) {
        FWK_LOG("Attribute has no owner");
        return fwkE_INNER;
    }
    const unsigned long n = static_cast<unsigned long>(value->count());
    fwkString coded;
    _fwkCODE code = encodeAttributeName(&coded, name, _owner, n, readable, writable, fixedLength);
    if (code != fwkOK) {
        return code;
    }
    char** texts = textsOf(value, n);
    if (texts == nullptr) {
        return fwkE_INNER;
    }
    boolean_t created = 0;
    int ncid = -1;
    int varid = -1;
    code = _owner->attrIDs(&ncid, &varid);
    // No return from inside this branch: both outcomes meet at the single std::free below, which
    // releases the array before the code is examined.
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
    } else {
        code = writeAttribute(_owner, ncid, varid, coded.get(0), NC_STRING, n, texts,
                              "Unable to set attribute values: %s", fwkE_NOT_ADDED, &created);
    }
    std::free(texts);
    if (code != fwkOK) {
        return code;
    }
    if (_name.set(name) == nullptr || _codedName.set(coded.get(0)) == nullptr) {
        return fwkE_INNER;
    }
    _type = fwkTYPE_STRING;
    _length = n;
    _maxLength = n;
    _readable = readable ? 1 : 0;
    _writable = writable ? 1 : 0;
    _fixedLength = fixedLength ? 1 : 0;
    _created = created;
    return fwkOK;
}

// Fills the object from what the caller found in the file, without reading the value. `length` is
// the count stored now, while the limit comes from the name: a name made for 10 values with 4
// stored gives `_length` 4 and `_maxLength` 10.
_fwkCODE fwkArchiveAttributeImpl::load(const char* encodedName, fwkTYPE type, unsigned long length)
{
    if (encodedName == nullptr) {
        FWK_LOG("Unable to encode attribute %s", "(null)");
        return fwkE_INNER;
    }
    fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
    unsigned long maxLength = 0;
    boolean_t readable = 0;
    boolean_t writable = 0;
    boolean_t fixedLength = 0;
    const char* plain = fwkNetCDFHelper::decodeName(encodedName, &kind, nullptr, &maxLength, &readable,
                                                    &writable, &fixedLength);
    if (plain == nullptr) {
        FWK_LOG("Unable to decode attribute name %s", encodedName);
        return fwkE_INNER;
    }
    // Items of different kinds can keep attributes on the same variable, as a channel and its
    // arguments do. The kind in the coded name stops one from taking up an attribute of the other.
    if (_owner == nullptr || kind != _owner->getKind()) {
        FWK_LOG("Invalid attribute owner kind %s", plain);
        return fwkE_INNER;
    }
    if (_name.set(plain) == nullptr || _codedName.set(encodedName) == nullptr) {
        return fwkE_INNER;
    }
    _type = type;
    _length = length;
    _maxLength = maxLength;
    _readable = readable;
    _writable = writable;
    _fixedLength = fixedLength;
    return fwkOK;
}

// Removes the attribute from the file only; this object keeps its names and fields and is not
// taken out of its owner here.
_fwkCODE fwkArchiveAttributeImpl::destroy()
{
    const char* coded = _codedName.get(0);
    // The coded name is empty or null until build() or load() has succeeded, so there is nothing
    // to look up in the file.
    if (coded == nullptr || coded[0] == '\0') {
        FWK_LOG("Unable to retrieve attribute encoded name");
        return fwkE_INNER;
    }
    int ncid = -1;
    int varid = -1;
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(&ncid, &varid) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Unable to retrieve attibute IDs");
        return code;
    }
    fwkArchiveDefineSession session(_owner);
    code = session.redef(ncid);
    if (code != fwkOK) {
        return code;
    }
    const int status = nc_del_att(ncid, varid, coded);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to delete attribute %s: %s", coded, nc_strerror(status));
        return fwkE_NOT_ADDED;
    }
    // Inside an outer session this returns fwkOK at once, and the deletion is flushed when that
    // session ends.
    return session.end();
}

// Asks the file for the current type and length. `_type` and `_length` would not do, since set()
// may store another type or a shorter value without updating them.
_fwkCODE fwkArchiveAttributeImpl::inquire(int* ncid, int* varid, int* ncType, unsigned long* length) const
{
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(ncid, varid) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    const char* coded = _codedName.get(0);
    if (coded == nullptr) {
        FWK_LOG("Unable to retrieve attribute encoded name");
        return fwkE_INNER;
    }
    nc_type t = NC_NAT;
    int status = nc_inq_atttype(*ncid, *varid, coded, &t);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get attribute %s type: %s", coded, nc_strerror(status));
        return fwkE_INNER;
    }
    size_t len = 0;
    status = nc_inq_attlen(*ncid, *varid, coded, &len);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get attribute %s len: %s", coded, nc_strerror(status));
        return fwkE_INNER;
    }
    // The file is written only through `set`, which never stores more than
    // the maximal length: a longer attribute is malformed, and reading it
    // would size the output from an untrusted count.
    if (len > _maxLength) {
        FWK_LOG("Bad archive format: attribute %s holds %lu values, more than its maximal length %llu", coded,
                static_cast<unsigned long>(len), _maxLength);
        return fwkE_FORMAT;
    }
    *ncType = t;
    *length = static_cast<unsigned long>(len);
    return fwkOK;
}

// Common part of the variant and byte-array reads. `shape` checks the stored type, resizes the
// output to `len` items and hands back the buffer to fill; the read follows only if it agreed.
template <typename Value, typename Shape>
_fwkCODE fwkArchiveAttributeImpl::fetch(Value* value, Shape shape) const
{
    if (value == nullptr) {
        FWK_LOG("Argument <value> reference null");
        return fwkE_NULL_PARAM;
    }
    int ncid = -1;
    int varid = -1;
    int ncType = NC_NAT;
    unsigned long len = 0;
    _fwkCODE code = inquire(&ncid, &varid, &ncType, &len);
    if (code != fwkOK) {
        return code;
    }
    void* buffer = nullptr;
    code = shape(ncType, len, &buffer);
    // `shape` has already run for a length of zero, so the caller's value is emptied and does not
    // keep old contents; there is just nothing to read.
    if (code != fwkOK || len == 0) {
        return code;
    }
    // nc_get_att copies the values in their stored type, without conversion. The buffer must
    // therefore hold `len` items of exactly that type, which `shape` has ensured.
    const int status = nc_get_att(ncid, varid, _codedName.get(0), buffer);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get attribute %s value: %s", _codedName.get(0), nc_strerror(status));
        return fwkE_INNER;
    }
    return fwkOK;
}

// The variant takes whatever type the file holds, as long as that type has a fixed item size;
// texts are read through the string-list form. fetch() tests `value` for null before it calls the
// lambda.
_fwkCODE fwkArchiveAttributeImpl::get(fwkVariant* value) const
{
    return fetch(value, [value](int ncType, unsigned long len, void** buffer) -> _fwkCODE {
        const fwkTYPE type = fwkNetCDFHelper::nc_type_fwkTYPE(ncType);
        if (fwkTYPE_sizeof(type) == 0) {
            // Strings, user-defined and unknown types have no item size.
            FWK_LOG("Unable to redefine variant");
            return fwkE_RANGE;
        }
        const _fwkCODE code = value->redef(type, len, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to redefine variant");
            return code;
        }
        *buffer = len != 0 ? value->get(0, 0) : nullptr;
        return fwkOK;
    });
}

_fwkCODE fwkArchiveAttributeImpl::get(fwkArray<unsigned char>* value) const
{
    return fetch(value, [value](int ncType, unsigned long len, void** buffer) -> _fwkCODE {
        // The bytes are read unconverted, so another stored type, even a one-byte one such as
        // NC_CHAR, is rejected and the array keeps its contents.
        if (ncType != NC_UBYTE) {
            FWK_LOG("Bad archive format");
            return fwkE_INNER;
        }
        const _fwkCODE code = value->redim(len, 0);
        if (code != fwkOK) {
            FWK_LOG("Unable to redefine variant");
            return code;
        }
        *buffer = len != 0 ? value->get(0) : nullptr;
        return fwkOK;
    });
}

// Does not go through fetch(), because netCDF allocates each string itself and those must be
// released after copying. The list is cleared early: if the inquiry or the read then fails it is
// left empty, and a failure while filling leaves the texts added so far.
_fwkCODE fwkArchiveAttributeImpl::get(fwkStringList* value) const
{
    if (value == nullptr) {
        FWK_LOG("Argument <value> reference null");
        return fwkE_NULL_PARAM;
    }
    int ncid = -1;
    int varid = -1;
    // inquire() resolves the IDs again; asking here first makes a missing owner or a failed lookup
    // return before the caller's list is cleared.
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(&ncid, &varid) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    if (value->clear(0) != fwkOK) {
        FWK_LOG("Unable to clean string list");
        return fwkE_INNER;
    }
    int ncType = NC_NAT;
    unsigned long len = 0;
    code = inquire(&ncid, &varid, &ncType, &len);
    if (code != fwkOK) {
        return code;
    }
    if (ncType != NC_STRING) {
        FWK_LOG("Bad archive format");
        return fwkE_INNER;
    }
    if (len == 0) {
        return fwkOK;
    }
    char** texts = static_cast<char**>(std::calloc(len, sizeof(char*)));
    if (texts == nullptr) {
        return fwkE_INNER;
    }
    int status = nc_get_att(ncid, varid, _codedName.get(0), texts);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get attribute %s value: %s", _codedName.get(0), nc_strerror(status));
        std::free(texts);
        return fwkE_INNER;
    }
    // Stops at the first text that cannot be added, but goes on to the release below, which covers
    // all `len` strings and not just those copied.
    for (unsigned long i = 0; i < len && code == fwkOK; ++i) {
        // A string stored as null reads back as the empty text.
        if (value->add(texts[i] != nullptr ? texts[i] : "", 0) == nullptr) {
            FWK_LOG("Unable to fill string list");
            code = fwkE_INNER;
        }
    }
    // Two owners, two releases: nc_free_string frees the strings netCDF allocated, std::free the
    // pointer array made here. A failed release is reported only if nothing went wrong before, so
    // the first error is kept.
    status = nc_free_string(len, texts);
    std::free(texts);
    if (status != NC_NOERR && code == fwkOK) {
        FWK_LOG("Unable to free NetCDF strings: %s", nc_strerror(status));
        code = fwkE_INNER;
    }
    return code;
}

// Checks that the attribute exists and that `n` values fit, then rewrites it.
_fwkCODE fwkArchiveAttributeImpl::put(int ncType, unsigned long n, const void* data)
{
    int ncid = -1;
    int varid = -1;
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(&ncid, &varid) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    const char* coded = _codedName.get(0);
    size_t stored = 0;
    // The length itself is not used; the call shows whether the attribute is still in the file. A
    // coded name that is null is treated as not found, without asking netCDF.
    const int status = coded != nullptr ? nc_inq_attlen(ncid, varid, coded, &stored) : NC_ENOTATT;
    if (status != NC_NOERR) {
        FWK_LOG("Attribute %s not found: %s", coded != nullptr ? coded : "(null)", nc_strerror(status));
        return fwkE_INNER;
    }
    // The limit is the one fixed at creation, not the current length: an attribute built with 10
    // values and rewritten with 3 can still grow back to 10. Refused here, the stored value stays
    // unchanged.
    if (n > _maxLength) {
        if (ncType == NC_STRING) {
            FWK_LOG("<value> count exceed maximal attribute");
        } else {
            FWK_LOG("<value> length exceed maximal attribute");
        }
        return fwkE_SIZE_LIMIT;
    }
    // nc_put_att replaces the type, length and values together, so a shorter value leaves no old
    // tail behind.
    return writeAttribute(_owner, ncid, varid, coded, ncType, n, data, "Unable to create a new attribute: %s",
                          fwkE_INNER);
}

_fwkCODE fwkArchiveAttributeImpl::set(const fwkVariant* value)
{
    if (value == nullptr) {
        FWK_LOG("Argument <value> reference null");
        return fwkE_NULL_PARAM;
    }
    // The value's own type is written, even when it differs from the type the attribute was built
    // with.
    return put(fwkNetCDFHelper::fwkTYPE_nc_type(value->type()), value->length(), value->get(0, 0));
}

_fwkCODE fwkArchiveAttributeImpl::set(const fwkArray<unsigned char>* value)
{
    if (value == nullptr) {
        FWK_LOG("Argument <value> reference null");
        return fwkE_NULL_PARAM;
    }
    return put(NC_UBYTE, value->length(), value->get(0));
}

_fwkCODE fwkArchiveAttributeImpl::set(const fwkStringList* value)
{
    if (value == nullptr) {
        FWK_LOG("Argument <value> reference null");
        return fwkE_NULL_PARAM;
    }
    const unsigned long n = static_cast<unsigned long>(value->count());
    // put() compares `n` with the limit before it looks at the data, so the null pointer passed
    // here is never read.
    if (n > _maxLength) {
        // Refused before any allocation sized by the caller's list.
        return put(NC_STRING, n, nullptr);
    }
    char** texts = textsOf(value, n);
    if (texts == nullptr) {
        return fwkE_INNER;
    }
    // The pointers must stay valid until put() has returned, so the array is freed after it and
    // the code is kept for the caller.
    const _fwkCODE code = put(NC_STRING, n, texts);
    std::free(texts);
    return code;
}
