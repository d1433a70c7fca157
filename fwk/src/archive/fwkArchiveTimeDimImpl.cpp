// Time dimensions: the time bases of a group, their slots and time stamps.
#include "fwkArchiveCreation.h"
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"

#include <netcdf.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

namespace {

// Row order is part of the code: the k...Index constants below number these rows from 1, so
// "@name" is 1 and "@t0" is 4. A row that is moved or inserted needs its constant changed as well.
const fwkArchiveAttributeImpl::_AttrInfoRecord timeDimStructAttrInfo[] = {
    {"@name", fwkTYPE_CHAR, 257, 257, 0, 0, 1, ""},
    {"@rate", fwkTYPE_FLOAT64, 1, 1, 0, 0, 1, ""},
    {"@slotNum", fwkTYPE_UINT32, 1, 1, 0, 0, 1, ""},
    {"@t0", fwkTYPE_UINT64, 1, 1, 0, 0, 1, ""},
};
// Derived from the table, so build, load and the constructor's structural count all follow when a
// row is added.
const unsigned long timeDimStructAttrInfoCount =
    sizeof(timeDimStructAttrInfo) / sizeof(timeDimStructAttrInfo[0]);

const int kNameIndex = 1;
const int kRateIndex = 2;
const int kSlotNumIndex = 3;
const int kT0Index = 4;

const unsigned long kMaxNameLength = 256; // "@name" holds 257 characters with the NUL

// Step between computed time stamps: 1000 / rate truncated, as signed 32-bit
// (0 for a rate of 0 or less, or one that cannot be read).
unsigned int slotStep(double rate)
{
    // Written as a negated comparison so that a NaN rate also ends here, as every comparison with
    // NaN is false.
    if (!(rate > 0.0)) {
        return 0;
    }
    // A rate of 30 gives 33.33, truncated to 33 ms. A rate above 1000 gives a step of 0, and all
    // slots filled in one call then share one stamp.
    const double step = std::trunc(1000.0 / rate);
    // Keeps the value inside the range of a signed 64-bit integer, since converting a larger
    // double is undefined. A tiny rate that makes the quotient infinite is caught here too.
    if (!(step < 9.2e18)) {
        return 0;
    }
    // Only the low 32 bits survive: a step of 5000000000 becomes 705032704.
    return static_cast<unsigned int>(static_cast<unsigned long long>(static_cast<long long>(step)));
}

} // namespace

// A new object has neither channels nor slots. It becomes usable after build, or after load, or
// after loadHeader followed by one of the loadChannels overloads.
fwkArchiveTimeDimImpl::fwkArchiveTimeDimImpl(fwkArchiveGroupImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_TIMEDIM, owner), _timeChannel(nullptr),
      _distChannel(nullptr), _slotCount(0), _slotCountPending(0), _slotsWritten(0)
{
    _attrStructuralCount += timeDimStructAttrInfoCount;
}

fwkArchiveTimeDimImpl::~fwkArchiveTimeDimImpl() = default;

// Tells whether the dimension is defined in this very group. The last argument of nc_inq_dimids is
// 0, which leaves out the dimensions of parent groups.
boolean_t fwkArchiveTimeDimImpl::isOwnDimension(int ncid, int dimid)
{
    int n = 0;
    // The first call passes no array and only fetches the count, which sizes the buffer for the
    // second call.
    if (nc_inq_dimids(ncid, &n, nullptr, 0) != NC_NOERR || n <= 0) {
        return 0;
    }
    fwkVariant ids(fwkTYPE_INT32, nullptr, static_cast<unsigned long>(n));
    if (ids.length() != static_cast<unsigned long>(n) || ids.get(0, 0) == nullptr) {
        return 0;
    }
    int listed = 0;
    // The count is compared again, so that the loop below reads only entries that netCDF has
    // filled in.
    if (nc_inq_dimids(ncid, &listed, static_cast<int*>(ids.get(0, 0)), 0) != NC_NOERR || listed != n) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        if (ids.getAs<int>(static_cast<unsigned long>(i), 0) == dimid) {
            return 1;
        }
    }
    return 0;
}

// --- build and load ------------------------------------------------------------

_fwkCODE fwkArchiveTimeDimImpl::build(const char* name, double rate, unsigned long capacity)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    // Checked before anything is defined, so that a refused time dimension
    // leaves nothing in the file that a later open would stumble over.
    if (!fwkNetCDFHelper::isValidName(name)) {
        FWK_LOG("Parameter <name=%s> is not valid", name != nullptr ? name : "(null)");
        return fwkE_INNER;
    }
    // 256 characters plus the NUL fill the 257 of "@name" exactly; a name of 257 characters is
    // refused.
    if (std::strlen(name) > kMaxNameLength) {
        FWK_LOG("Time dimension name %s exceeds %lu characters", name, kMaxNameLength);
        return fwkE_SIZE_LIMIT;
    }
    if (capacity == 0 || capacity > 4294967295ul) {
        // A length of 0 would define an unlimited dimension; "@slotNum" counts
        // in 32 bits.
        FWK_LOG("Invalid <capacity> value %lu", capacity);
        return fwkE_INVALID;
    }
    int ncid = -1;
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(&ncid, nullptr) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    // The number of dimensions already in the group becomes the number of the new one: with two
    // present, the new one is number 2. It goes into the encoded name, and load must be given the
    // same number to find the dimension again.
    int n = 0;
    int status = nc_inq_ndims(ncid, &n);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get dimension number: %s", nc_strerror(status));
        return fwkE_INNER;
    }
    fwkString coded;
    if (fwkEncodeName(&coded, "", fwkNetCDFHelper::NODEKIND_TIMEDIM, n, 0, 0, 0, 0) != fwkOK) {
        FWK_LOG("Unable to create encoded name");
        return fwkE_INNER;
    }
    // The dimension, its attributes and its built-in channels are defined in
    // one define session.
    fwkArchiveDefineSession session(this);
    // netCDF must be in define mode before nc_def_dim, so this comes ahead of the dimension, its
    // attributes and its channels.
    code = session.redef(ncid);
    if (code != fwkOK) {
        return code;
    }
    int dimid = -1;
    status = nc_def_dim(ncid, coded.get(0), capacity, &dimid);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to create new dimension: %s", nc_strerror(status));
        return fwkE_INNER;
    }
    // Kept because the encoded names of the channels contain this number too, as the lookup in
    // loadChannels by name shows.
    _idCount = n;
    code = buildAs(name, dimid, timeDimStructAttrInfo, timeDimStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // The length counts the NUL, so the stored text is terminated when it is read back.
    fwkVariant nameValue(fwkTYPE_CHAR, name, static_cast<unsigned long>(std::strlen(name)) + 1);
    code = setAttrValue(kNameIndex, &nameValue);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value name");
        return code;
    }
    // The rate is stored without a range check. A rate of 0 or less is accepted here and later
    // makes slotStep return 0.
    fwkVariant rateValue(fwkTYPE_FLOAT64, &rate);
    code = setAttrValue(kRateIndex, &rateValue);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value rate");
        return code;
    }
    // checkBuiltInChannels demands the same names, type and depth on load, so a change here must
    // be made there as well. The order matters too: entry 0 becomes _timeChannel and entry 1
    // _distChannel.
    const ChannelDefinition builtIn[2] = {{"@time", "ms", fwkTYPE_UINT32, 1},
                                          {"@dist", "mm", fwkTYPE_UINT32, 1}};
    fwkArchiveChannelImpl* channels[2] = {nullptr, nullptr};
    createBuiltInChannels(builtIn, channels);
    _timeChannel = channels[0];
    _distChannel = channels[1];
    // An entry left null marks a channel that could not be created. Either one missing fails the
    // whole build, because slots cannot be added without "@time" and values cannot be copied
    // without "@dist".
    for (int i = 0; i < 2; ++i) {
        if (channels[i] == nullptr) {
            FWK_LOG("Unable to add structural channel %s", builtIn[i].name);
            return fwkE_INNER;
        }
    }
    return session.end();
}

// The header has to come first: loading channels compares variables with the dimension id and uses
// _idCount, both of which are set up there.
_fwkCODE fwkArchiveTimeDimImpl::load(int n)
{
    const _fwkCODE code = loadHeader(n);
    return code != fwkOK ? code : loadChannels();
}

// Finds the dimension by rebuilding the encoded name from n, the number it got in build, and then
// checks the structural attributes. No channel is touched, so a caller can go on with either
// overload of loadChannels.
_fwkCODE fwkArchiveTimeDimImpl::loadHeader(int n)
{
    int ncid = -1;
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(&ncid, nullptr) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    _idCount = n;
    fwkString coded;
    if (fwkEncodeName(&coded, "", fwkNetCDFHelper::NODEKIND_TIMEDIM, n, 0, 0, 0, 0) != fwkOK) {
        FWK_LOG("Unable to create encoded name");
        return fwkE_INNER;
    }
    int dimid = -1;
    int status = nc_inq_dimid(ncid, coded.get(0), &dimid);
    // nc_inq_dimid also searches the parent groups. Without the second test, a parent's dimension
    // with the same encoded name would be taken for one of this group.
    if (status != NC_NOERR || !isOwnDimension(ncid, dimid)) {
        FWK_LOG("Unable to dimension id: %s", status != NC_NOERR ? nc_strerror(status) : "not of this group");
        return fwkE_INNER;
    }
    code = loadAs("", dimid, timeDimStructAttrInfo, timeDimStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // The name callers see comes from the "@name" attribute; the netCDF dimension itself carries
    // only the encoded name.
    fwkVariant nameValue;
    const char* name = getAttrText(kNameIndex, &nameValue);
    if (name == nullptr || _name.set(name) == nullptr) {
        FWK_LOG("Unable to get structural feature value");
        return fwkE_INNER;
    }
    // The used slots must lie inside the dimension.
    fwkVariant slotNum;
    code = getAttrValue(kSlotNumIndex, &slotNum);
    if (code != fwkOK || slotNum.length() != 1) {
        FWK_LOG("Bad archive format: time dimension %s has no slot count", name);
        return code != fwkOK ? code : fwkE_FORMAT;
    }
    size_t capacity = 0;
    status = nc_inq_dimlen(ncid, dimid, &capacity);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get dimension length: %s", nc_strerror(status));
        return fwkE_INNER;
    }
    const unsigned long used = slotNum.getAs<unsigned long>(0, 0);
    // Equality is allowed and means a full dimension: with a capacity of 100, a count of 100 loads
    // and 101 is a format error. addSlots relies on this when it subtracts the used count from the
    // capacity.
    if (used > capacity) {
        FWK_LOG("Bad archive format: time dimension %s counts %lu used slots in %lu", name, used,
                static_cast<unsigned long>(capacity));
        return fwkE_FORMAT;
    }
    // Rate and t0 are read only to prove that each holds exactly one value. The values are
    // dropped, and getRate and getT0 read them again on demand.
    fwkVariant rate;
    code = getAttrValue(kRateIndex, &rate);
    fwkVariant t0;
    if (code == fwkOK) {
        code = getAttrValue(kT0Index, &t0);
    }
    if (code != fwkOK || rate.length() != 1 || t0.length() != 1) {
        FWK_LOG("Bad archive format: time dimension %s has no rate or t0", name);
        return code != fwkOK ? code : fwkE_FORMAT;
    }
    return fwkOK;
}

// Offers every variable of the group to loadChannelVar, which passes over those of other
// dimensions, and finally requires the two built-in channels.
_fwkCODE fwkArchiveTimeDimImpl::loadChannels()
{
    int ncid = -1;
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(&ncid, nullptr) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    int nvars = 0;
    if (nc_inq_nvars(ncid, &nvars) != NC_NOERR || nvars < 0) {
        FWK_LOG("Unable to get the number of variables");
        return fwkE_INNER;
    }
    // netCDF writes one int per variable into this buffer, so its length must match the count just
    // read.
    fwkVariant varids(fwkTYPE_INT32, nullptr, static_cast<unsigned long>(nvars));
    if (varids.length() != static_cast<unsigned long>(nvars)) {
        FWK_LOG("Unable to redef variant");
        return fwkE_INNER;
    }
    int listed = 0;
    // A group without variables skips the call; checkBuiltInChannels then decides whether the load
    // can stand.
    if (nvars > 0 &&
        (nc_inq_varids(ncid, &listed, static_cast<int*>(varids.get(0, 0))) != NC_NOERR || listed != nvars)) {
        FWK_LOG("Unable to get the variable ids");
        return fwkE_INNER;
    }
    for (int i = 0; i < nvars; ++i) {
        code = loadChannelVar(ncid, varids.getAs<int>(static_cast<unsigned long>(i), 0));
        if (code != fwkOK) {
            return code;
        }
    }
    return checkBuiltInChannels();
}

// Loads only the named channels. The list has to contain "@time" and "@dist", because the closing
// check fails when either is absent.
_fwkCODE fwkArchiveTimeDimImpl::loadChannels(const char* const* names, int count)
{
    int ncid = -1;
    _fwkCODE code = _owner != nullptr ? _owner->attrIDs(&ncid, nullptr) : fwkE_STATE;
    if (code != fwkOK) {
        FWK_LOG("Fail attrIDs()");
        return code;
    }
    // Looked up by the encoded names that createChannel gives them, so that
    // netCDF reads no other variable's metadata; when one is not found under
    // that name (another writer's flags), all variables are searched.
    int varids[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Eight is the size of varids. The test stands before the loop that writes into the array.
    if (names == nullptr || count < 0 || count > 8) {
        FWK_LOG("Unable to load channels: bad list of names");
        return fwkE_RANGE;
    }
    // All names are resolved before any channel is loaded. The fallback therefore starts with
    // nothing loaded by this call, and no variable ends up as two channel objects.
    for (int i = 0; i < count; ++i) {
        fwkString coded;
        if (fwkEncodeName(&coded, names[i], fwkNetCDFHelper::NODEKIND_CHANNEL, _idCount, 0, 1, 1, 1) !=
                fwkOK ||
            nc_inq_varid(ncid, coded.get(0), &varids[i]) != NC_NOERR) {
            return loadChannels();
        }
    }
    for (int i = 0; i < count; ++i) {
        code = loadChannelVar(ncid, varids[i]);
        if (code != fwkOK) {
            return code;
        }
    }
    return checkBuiltInChannels();
}

// Returning fwkOK does not mean that a channel was created: variables that belong elsewhere are
// passed over with fwkOK too. An error stops the caller's loop and so the whole load.
_fwkCODE fwkArchiveTimeDimImpl::loadChannelVar(int ncid, int varid)
{
    const int dimid = _id;
    // netCDF names can be NC_MAX_NAME characters long, and nc_inq_varname adds a NUL.
    char varName[NC_MAX_NAME + 1] = {0};
    if (nc_inq_varname(ncid, varid, varName) != NC_NOERR) {
        FWK_LOG("Unable to decode name");
        return fwkE_INNER;
    }
    int ndims = 0;
    if (nc_inq_varndims(ncid, varid, &ndims) != NC_NOERR) {
        FWK_LOG("Unable to load var dimension number");
        return fwkE_INNER;
    }
    // Has to come before nc_inq_vardimid, which writes one id per dimension into an array of two.
    if (ndims >= 3) {
        FWK_LOG("Bad archive format: too many dimensions");
        return fwkE_INNER;
    }
    if (ndims < 1) {
        return fwkOK; // a scalar belongs to no time dimension
    }
    int dimids[2] = {-1, -1};
    if (nc_inq_vardimid(ncid, varid, dimids) != NC_NOERR) {
        FWK_LOG("Unable to load var dimension id");
        return fwkE_INNER;
    }
    // The first dimension of a channel is its slots, so that one alone decides which time
    // dimension the variable belongs to. A second dimension is not compared.
    if (dimids[0] != dimid) {
        return fwkOK;
    }
    fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
    if (fwkNameOwner(varName, &kind, nullptr) && kind != fwkNetCDFHelper::NODEKIND_CHANNEL) {
        return fwkOK; // claimed by no item: stays untouched, whatever its other fields
    }
    // From here on the variable counts as a channel of this dimension, so a name that cannot be
    // decoded is an error and no longer a reason to skip.
    if (fwkNetCDFHelper::decodeName(varName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
        nullptr) {
        FWK_LOG("Unable to decode name");
        return fwkE_INNER;
    }
    // Constructing the channel with this object as its owner makes it reachable through
    // getChannel, so no pointer is kept here after a successful load.
    fwkArchiveChannelImpl* channel = new fwkArchiveChannelImpl(this);
    const _fwkCODE code = channel->load(varid);
    if (code != fwkOK) {
        FWK_LOG("Unable to load channel [error code: %i]", code);
        delete channel; // leaves the children first
        return code;
    }
    return fwkOK;
}

// Sets the two cached pointers and insists on 32-bit unsigned values of depth 1. The slot methods
// depend on that, as they exchange exactly one unsigned int per slot with these channels.
_fwkCODE fwkArchiveTimeDimImpl::checkBuiltInChannels()
{
    _timeChannel = getChannel("@time");
    if (_timeChannel == nullptr || _timeChannel->getType() != fwkTYPE_UINT32 ||
        _timeChannel->getDepth() != 1) {
        FWK_LOG("Unable to load structural channel %s", "@time");
        return fwkE_INNER;
    }
    _distChannel = getChannel("@dist");
    if (_distChannel == nullptr || _distChannel->getType() != fwkTYPE_UINT32 ||
        _distChannel->getDepth() != 1) {
        FWK_LOG("Unable to load structural channel %s", "@dist");
        return fwkE_INNER;
    }
    return fwkOK;
}

// --- properties ------------------------------------------------------------------

unsigned long fwkArchiveTimeDimImpl::getLength()
{
    // After appendSlots the stored "@slotNum" lags behind, so the count in memory is the valid one
    // until it has been stored.
    if (_slotCountPending) {
        return _slotCount;
    }
    fwkVariant value;
    // A failed read gives 0, which a caller cannot tell from an empty dimension except by the log.
    if (getAttrValue(kSlotNumIndex, &value) != fwkOK || value.length() != 1) {
        FWK_LOG("Unable to get structural attribute");
        return 0;
    }
    return value.getAs<unsigned long>(0, 0);
}

// Returns the capacity fixed when the dimension was defined, whereas getLength returns the used
// part. A failure gives 0, and then the methods that add slots refuse every new one.
unsigned long fwkArchiveTimeDimImpl::getMaxLength()
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return 0;
    }
    const fwkArchiveGroupImpl* group = getGroup();
    size_t len = 0;
    const int status = group != nullptr ? nc_inq_dimlen(group->getID(), _id, &len) : NC_EBADID;
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get dimension length: %s", nc_strerror(status));
        return 0;
    }
    return static_cast<unsigned long>(len);
}

// A failure gives 0.0, which slotStep turns into a step of 0.
double fwkArchiveTimeDimImpl::getRate()
{
    fwkVariant value;
    if (getAttrValue(kRateIndex, &value) != fwkOK || value.length() != 1) {
        FWK_LOG("Unable to get structural attribute");
        return 0.0;
    }
    return value.getAs<double>(0, 0);
}

// A failure gives 0, the same as a stored t0 of 0.
unsigned long long fwkArchiveTimeDimImpl::getT0()
{
    fwkVariant value;
    if (getAttrValue(kT0Index, &value) != fwkOK || value.length() != 1) {
        FWK_LOG("Unable to get structural attribute");
        return 0;
    }
    return value.getAs<unsigned long long>(0, 0);
}

// Changes the attribute alone; time stamps already in "@time" keep their values.
_fwkCODE fwkArchiveTimeDimImpl::setT0(unsigned long long t0)
{
    fwkVariant value(fwkTYPE_UINT64, &t0);
    return setAttrValue(kT0Index, &value);
}

// Every count written to the file passes through here. The cast to 32 bits loses nothing for a
// dimension made by build, which limits the capacity to 4294967295.
_fwkCODE fwkArchiveTimeDimImpl::setSlotNum(unsigned long count)
{
    const unsigned int n = static_cast<unsigned int>(count);
    fwkVariant value(fwkTYPE_UINT32, &n);
    const _fwkCODE code = setAttrValue(kSlotNumIndex, &value);
    // On failure the pending flag stays set, so getLength still answers from memory and
    // storeSlotCount can try again.
    if (code == fwkOK) {
        _slotCountPending = 0; // the file holds the count again
    }
    return code;
}

// --- slots -------------------------------------------------------------------------

long fwkArchiveTimeDimImpl::addSlots(unsigned int startMs, unsigned long count, boolean_t fill)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return -1;
    }
    const unsigned long used = getLength();
    const unsigned long capacity = getMaxLength();
    // The order of the tests matters: used > capacity is excluded first, so the subtraction cannot
    // wrap, and used + count is never formed where it could overflow. With a capacity of 10 and 8
    // used, a count of 3 exceeds the 2 left and is refused.
    if (count == 0 || used > capacity || count > capacity - used) {
        FWK_LOG("Unable to add a new slot");
        return -1;
    }
    fwkVariant stamps(fwkTYPE_UINT32, nullptr, count);
    if (stamps.length() != count) {
        FWK_LOG("Unable to add a new slot");
        return -1;
    }
    // With a rate of 30, a start of 100 and three slots, the stamps are 100, 133 and 166. Without
    // fill every slot gets NO_TIME and the rate is not read.
    const unsigned int step = fill ? slotStep(getRate()) : 0;
    unsigned int* t = static_cast<unsigned int*>(stamps.get(0, 0));
    for (unsigned long k = 0; k < count; ++k) {
        // 32-bit arithmetic that wraps modulo 2^32.
        t[k] = fill ? startMs + static_cast<unsigned int>(k) * step : NO_TIME;
    }
    // The count comes first: channel writes only reach used slots.
    if (setSlotNum(used + count) != fwkOK) {
        FWK_LOG("Unable to set attribute value");
        return -1;
    }
    if (_timeChannel == nullptr || _timeChannel->write(used, count, &stamps) != fwkOK) {
        FWK_LOG("Unable to write channel %s", "@time");
        setSlotNum(used); // no slot without its time stamp
        return -1;
    }
    // Counted only after a successful write; checkStoredLength adds it to what the file size
    // accounts for.
    _slotsWritten += count;
    // The result is the index of the first new slot, unlike the overload taking a list of time
    // stamps, which returns the number of rows added.
    return static_cast<long>(used);
}

// Appends the stamps and stores the new count at once. It returns the number of rows added, or -1;
// an empty list adds nothing and gives the current used count.
long fwkArchiveTimeDimImpl::addSlots(const fwkVariant* timestamps)
{
    // Both values are saved before appendSlots changes them. An earlier append may have left a
    // pending count, and a failure must bring back that state instead of clearing it.
    const unsigned long used = getLength();
    const boolean_t pending = _slotCountPending;
    const long rows = appendSlots(timestamps);
    if (rows <= 0) {
        return rows;
    }
    if (storeSlotCount() != fwkOK) {
        FWK_LOG("Unable to set attribute value");
        // The stamps already written stay in "@time" beyond the used count. No reader reaches them
        // through getLength, and the next append starts at the same slot and overwrites them.
        _slotCount = used; // no slot without its stored count
        _slotCountPending = pending;
        return -1;
    }
    return rows;
}

// Writes the stamps but keeps the new count in memory, so that a series of appends costs one
// attribute write at the end instead of one per call. Whoever calls this directly depends on
// storeSlotCount running later.
long fwkArchiveTimeDimImpl::appendSlots(const fwkVariant* timestamps)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return -1;
    }
    if (timestamps == nullptr) {
        FWK_LOG("Parameter <timestamps> is null");
        return -1;
    }
    const unsigned long used = getLength();
    const unsigned long rows = timestamps->length();
    if (rows == 0) {
        return static_cast<long>(used);
    }
    const unsigned long capacity = getMaxLength();
    // Same order of tests as in addSlots above, so that neither the subtraction nor the sum below
    // can wrap.
    if (used > capacity || rows > capacity - used) {
        FWK_LOG("Unable to add a new slot");
        return -1;
    }
    // The count comes first: channel writes only reach used slots.
    const boolean_t pending = _slotCountPending;
    // Set before the write because getLength must already report the larger count while the
    // channel writes its rows.
    _slotCount = used + rows;
    _slotCountPending = 1;
    getArchive()->_held = 1; // until a sync or the close writes it
    if (_timeChannel == nullptr || _timeChannel->write(used, rows, timestamps) != fwkOK) {
        FWK_LOG("Unable to write channel %s", "@time");
        _slotCount = used; // no slot without its time stamp
        _slotCountPending = pending;
        return -1;
    }
    _slotsWritten += rows;
    return static_cast<long>(rows);
}

// Can be called at any time and repeatedly: without a pending count it does nothing, and
// setSlotNum clears the flag once the count is stored.
_fwkCODE fwkArchiveTimeDimImpl::storeSlotCount()
{
    if (!_slotCountPending) {
        return fwkOK;
    }
    return setSlotNum(_slotCount);
}

// With a single slot the step is multiplied by 0, so the stamp is timeMs whatever the rate. The
// order of stamps is not checked; insertSlot is the method that looks for a place.
long fwkArchiveTimeDimImpl::addSlot(unsigned int timeMs)
{
    return addSlots(timeMs, 1, 1);
}

long fwkArchiveTimeDimImpl::insertSlot(unsigned int timeMs)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Error on creating archive because it is not open");
        return -1;
    }
    // The whole list of stamps is read first, because both the position and the part to shift are
    // worked out in memory before anything is written.
    fwkVariant times;
    if (readTimes(&times) != fwkOK) {
        // Nothing is appended while the time stamps cannot be read.
        FWK_LOG("Unable to get timestamp for slot %u", static_cast<unsigned int>(getLength() - 1));
        return -1;
    }
    const unsigned long len = times.length();
    if (len == 0) {
        if (addSlot(timeMs) < 0) {
            FWK_LOG("Unable to add slot for timestamp %u", timeMs);
            return -1;
        }
        return 0;
    }
    // After every equal or earlier time stamp.
    unsigned long pos = 0;
    // Assumes stamps in ascending order. For 10, 20, 20, 30 and a new 20 the loop stops at
    // position 3, behind both equal stamps.
    while (pos < len && times.getAs<unsigned int>(pos, 0) <= timeMs) {
        ++pos;
    }
    const unsigned int last = times.getAs<unsigned int>(len - 1, 0);
    fwkVariant tail;
    // The stamps to shift are copied out before the append. In the example above this is the
    // single value 30.
    if (pos < len && times.get(&tail, pos, len - pos) != fwkOK) {
        FWK_LOG("Unable to read timestamps to shift");
        return -1;
    }
    // Appending first raises the used count by one, which gives the last shifted stamp a slot to
    // be written to.
    if (addSlot(timeMs) < 0) {
        FWK_LOG("Unable to add slot for timestamp %u", timeMs);
        return -1;
    }
    // The appended slot is already in the right place, so nothing has to move.
    if (last <= timeMs) {
        return static_cast<long>(len);
    }
    fwkVariant t(fwkTYPE_UINT32, &timeMs);
    // In the example, 30 goes to slot 4 and the new 20 to slot 3, overwriting the 30 that stood
    // there; the method returns 3.
    if (_timeChannel->write(pos + 1, len - pos, &tail) != fwkOK || _timeChannel->write(pos, 1, &t) != fwkOK) {
        FWK_LOG("Unable to write shifted timestamps");
        return -1;
    }
    return static_cast<long>(pos);
}

// NO_TIME stands for a slot out of range and for a failed read, but also for a slot added without
// fill, so it does not prove an error.
unsigned int fwkArchiveTimeDimImpl::getTimestamp(unsigned long slot)
{
    if (slot >= getLength() || _timeChannel == nullptr) {
        return NO_TIME;
    }
    fwkVariant value;
    if (_timeChannel->read(slot, 1, &value) != fwkOK || value.length() != 1) {
        return NO_TIME;
    }
    return value.getAs<unsigned int>(0, 0);
}

unsigned long fwkArchiveTimeDimImpl::getTimeslot(unsigned int timeMs, boolean_t floor)
{
    // A failure gives -1 without a record of its own.
    fwkVariant value(fwkTYPE_UINT32, &timeMs);
    unsigned long slot = 0;
    if (_timeChannel == nullptr || _timeChannel->seekStrictlyMonotonic(&value, floor, &slot) != fwkOK) {
        // As an unsigned value this is the largest unsigned long. Callers must compare with that
        // and cannot test for a negative result.
        return static_cast<unsigned long>(-1);
    }
    return slot;
}

// Reads all used stamps in one piece. The size of that read follows from a count taken from the
// file, which is why checkStoredLength has to agree first.
_fwkCODE fwkArchiveTimeDimImpl::readTimes(fwkVariant* out)
{
    _fwkCODE code = _timeChannel != nullptr ? checkStoredLength() : fwkE_STATE;
    if (code == fwkOK) {
        code = _timeChannel->read(0, getLength(), out);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to read data");
    }
    return code;
}

_fwkCODE fwkArchiveTimeDimImpl::checkStoredLength()
{
    const fwkArchiveImpl* archive = getArchive();
    const char* name = archive != nullptr ? archive->getFileName() : nullptr;
    struct stat st;
    // Each used slot needs at least one 4-byte stamp, so the file size divided by 4 limits a
    // believable count. A file of 4000 bytes allows 1000 slots; with 50 more written by this
    // object, 1050 pass and 1051 are refused. If stat fails, only the slots written by this object
    // count.
    const unsigned long stored = name != nullptr && stat(name, &st) == 0 && st.st_size > 0
                                     ? static_cast<unsigned long>(st.st_size) / sizeof(unsigned int)
                                     : 0;
    // What this object wrote may not have reached the file yet.
    const unsigned long bound = stored + _slotsWritten;
    const unsigned long used = getLength();
    if (used > bound) {
        FWK_LOG("Time dimension %s holds %lu used slots, more than the %lu read at once", getName(), used,
                bound);
        return fwkE_SIZE_LIMIT;
    }
    return fwkOK;
}

// --- channels ------------------------------------------------------------------

fwkArchiveChannelImpl* fwkArchiveTimeDimImpl::createChannel(const char* name, const char* unit, fwkTYPE type,
                                                            unsigned long depth)
{
    fwkArchiveChannelImpl* channel = nullptr;
    // The error code is dropped here and a failure shows as a null result. createChannels reports
    // the code.
    makeChannel({name, unit, type, depth}, &channel);
    return channel;
}

_fwkCODE fwkArchiveTimeDimImpl::createChannels(const ChannelDefinition* definitions, unsigned long count,
                                               fwkArchiveChannelImpl** out)
{
    // Null pointers are accepted when count is 0, as neither array is then touched.
    if ((definitions == nullptr || out == nullptr) && count > 0) {
        FWK_LOG("Parameter <definitions> or <out> is null");
        return fwkE_NULL_PARAM;
    }
    // All entries are cleared first. After a failure the caller can tell the created channels,
    // which stay in place, from the null entries for the failed one and those not tried.
    for (unsigned long i = 0; i < count; ++i) {
        out[i] = nullptr;
    }
    for (unsigned long i = 0; i < count; ++i) {
        const _fwkCODE code = makeChannel(definitions[i], &out[i]);
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}

_fwkCODE fwkArchiveTimeDimImpl::makeChannel(const ChannelDefinition& definition, fwkArchiveChannelImpl** out)
{
    *out = nullptr;
    // The lambda gives the check a lookup by name among the channels of this time dimension.
    if (!fwkCanCreateChild(this, definition.name,
                           "Error on building time dimension: parameter <name> is null", "Channel",
                           [this](const char* n) { return getChannel(n); })) {
        return fwkE_INNER;
    }
    fwkArchiveChannelImpl* channel = new fwkArchiveChannelImpl(this);
    const _fwkCODE code = channel->build(definition.name, definition.unit, definition.type, definition.depth);
    // The result is handed out only after a successful build, so the caller never receives a
    // pointer to a channel deleted here.
    if (code != fwkOK) {
        FWK_LOG("Unable to build channel %s [error code: %i]", definition.name, code);
        delete channel; // leaves the children first
        return code;
    }
    *out = channel;
    return fwkOK;
}

// Works in three steps: define both variables, write the definitions once, then describe each
// channel. makeChannel instead builds its channel completely in one call.
_fwkCODE fwkArchiveTimeDimImpl::createBuiltInChannels(const ChannelDefinition (&definitions)[2],
                                                      fwkArchiveChannelImpl* (&out)[2])
{
    out[0] = nullptr;
    out[1] = nullptr;
    fwkArchiveDefineSession session(this);
    int varids[2] = {-1, -1};
    _fwkCODE code = fwkOK;
    unsigned long defined = 0;
    // Stops at the first failure, which leaves defined as the number of channels that succeeded;
    // the one that failed is deleted at once and its entry in out stays null.
    for (; defined < 2; ++defined) {
        const ChannelDefinition& definition = definitions[defined];
        if (!fwkCanCreateChild(this, definition.name,
                               "Error on building time dimension: parameter <name> is null", "Channel",
                               [this](const char* n) { return getChannel(n); })) {
            code = fwkE_INNER;
            break;
        }
        fwkArchiveChannelImpl* channel = new fwkArchiveChannelImpl(this);
        code = channel->define(definition.name, definition.unit, definition.type, definition.depth, &session,
                               &varids[defined]);
        if (code != fwkOK) {
            FWK_LOG("Unable to build channel %s [error code: %i]", definition.name, code);
            delete channel;
            break;
        }
        out[defined] = channel;
    }
    // Both variables reach the file before their attributes.
    const _fwkCODE written = defined > 0 ? session.writeDefinitions() : fwkOK;
    // Also runs after a failure above. If only the second channel could not be defined, the first
    // is still completed and kept, while the method returns the error.
    for (unsigned long i = 0; i < 2; ++i) {
        fwkArchiveChannelImpl* channel = out[i];
        if (channel == nullptr) {
            continue;
        }
        // If the definitions could not be written, describing is skipped and every channel defined
        // above is deleted with that error.
        const _fwkCODE built = written != fwkOK
                                   ? written
                                   : channel->describe(definitions[i].name, definitions[i].unit, varids[i]);
        if (built != fwkOK) {
            FWK_LOG("Unable to build channel %s [error code: %i]", definitions[i].name, built);
            delete channel; // leaves the children first
            out[i] = nullptr;
            // The first error is kept; later ones are only logged.
            code = code != fwkOK ? code : built;
        }
    }
    // The session is ended after failures too, but its own error is returned only when nothing
    // failed before.
    const _fwkCODE ended = session.end();
    return code != fwkOK ? code : ended;
}

fwkArchiveChannelImpl* fwkArchiveTimeDimImpl::getChannel(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveChannelImpl*>(getChild(fwkNetCDFHelper::NODEKIND_CHANNEL, name));
}

// The result includes "@time" and "@dist", since they are children like the others. Callers that
// want only the added channels must leave them out, as duplicate does.
fwkList<fwkArchiveChannelImpl*>*
fwkArchiveTimeDimImpl::getChannels(fwkList<fwkArchiveChannelImpl*>* list) const
{
    return filter<fwkArchiveChannelImpl>(fwkNetCDFHelper::NODEKIND_CHANNEL, &_childrenList, list);
}

// Null until build or the loading of the channels has set it; the same holds for getDistChannel.
fwkArchiveChannelImpl* fwkArchiveTimeDimImpl::getTimeChannel() const
{
    return _timeChannel;
}

fwkArchiveChannelImpl* fwkArchiveTimeDimImpl::getDistChannel() const
{
    return _distChannel;
}

// --- structure copy ----------------------------------------------------------------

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
        // used count comes from the file and must fit in what it stores.
        code = checkStoredLength();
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
            // With 2500 slots and a chunk of 1000, the passes copy 1000, 1000 and 500. The
            // remainder is compared instead of a sum, so nothing can overflow.
            const unsigned long n = length - done < COPY_CHUNK_SLOTS ? length - done : COPY_CHUNK_SLOTS;
            code = _timeChannel->read(done, n, &values);
            if (code != fwkOK) {
                FWK_LOG("Unable to read timestamps");
                return code;
            }
            // The stamps must go first: they create the used slots in the target that the
            // distances of the same chunk are then written to.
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

    // Attributes have been copied by now, and with withValues the stamps and distances as well, so
    // a copy without channels still has its time base.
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
        // A unit is needed to create the target channel, so a null here ends the copy instead of
        // producing a channel without one.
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
        // Nothing is rolled back on failure: the target keeps the slots, attributes and channels
        // copied so far.
        if (code != fwkOK) {
            FWK_LOG("Unable to duplicate channel");
            return code;
        }
    }
    return fwkOK;
}
