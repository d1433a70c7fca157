// Channels: netCDF variables over a time dimension, with their unit, formula
// and conversion polynomial, plain slot reads and writes and the searches.
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"

#include <netcdf.h>

#include <cstring>

namespace {

// Position in this table fixes the index by which an attribute is addressed, so rows must keep
// their order. buildAs and loadAs receive the same table, which keeps a newly built channel and a
// loaded one in agreement. The lengths 257 and 5120 are the text limits below plus a terminating
// NUL, and the 7 doubles are what describe and setPolynomial write.
const fwkArchiveAttributeImpl::_AttrInfoRecord channelStructAttrInfo[] = {
    {"@unit", fwkTYPE_CHAR, 257, 257, 0, 0, 1, ""},      {"@format", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@argCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},     {"@formula", fwkTYPE_CHAR, 5120, 5120, 0, 0, 1, ""},
    {"@polinomial", fwkTYPE_FLOAT64, 7, 7, 0, 0, 1, ""},
};
// Derived from the table, so a row added at its end is counted without another edit in the
// constructor, buildAs and loadAs calls.
const unsigned long channelStructAttrInfoCount =
    sizeof(channelStructAttrInfo) / sizeof(channelStructAttrInfo[0]);

// These indices are the table position plus one: "@unit" at position 0 is addressed as 1,
// "@argCount" at position 2 as 3. A row inserted in the middle of the table shifts every constant
// after it.
const int kUnitIndex = 1;
const int kArgCountIndex = 3;
const int kFormulaIndex = 4;
const int kPolynomialIndex = 5;

const unsigned long kMaxUnitLength = 256;     // 257 with the NUL
const unsigned long kMaxFormulaLength = 5119; // 5120 with the NUL
// Widest row a channel may have: reads allocate rows of this many items, so
// a hostile depth dimension cannot ask for absurd buffers.
const unsigned long kMaxDepth = 65536;

} // namespace

fwkArchiveChannelImpl::fwkArchiveChannelImpl(fwkArchiveTimeDimImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_CHANNEL, owner)
{
    // Added to the count the base constructor left rather than assigned, because the structural
    // attributes of the base item come on top of the channel's own.
    _attrStructuralCount += channelStructAttrInfoCount;
}

fwkArchiveChannelImpl::~fwkArchiveChannelImpl() = default;

// --- build and load ------------------------------------------------------------

_fwkCODE fwkArchiveChannelImpl::build(const char* name, const char* unit, fwkTYPE type, unsigned long depth)
{
    // The variable reaches the file before its attributes; the whole channel
    // costs one flush.
    fwkArchiveDefineSession session(this);
    // Filled in by define and needed by describe, which must not run before the definitions have
    // been written out; each step therefore runs only if the one before it succeeded.
    int varid = -1;
    _fwkCODE code = define(name, unit, type, depth, &session, &varid);
    if (code == fwkOK) {
        code = session.writeDefinitions();
    }
    if (code == fwkOK) {
        code = describe(name, unit, varid);
    }
    // The session is ended on every path, also after a failed step, and the first error wins: the
    // result of end() is returned only when the steps before it all succeeded.
    const _fwkCODE ended = session.end();
    return code != fwkOK ? code : ended;
}

// Checks the request, then defines the netCDF variable and, for rows wider than one item, a depth
// dimension of its own. It attaches no attributes; describe does that later with the id left in
// varid.
_fwkCODE fwkArchiveChannelImpl::define(const char* name, const char* unit, fwkTYPE type, unsigned long depth,
                                       fwkArchiveDefineSession* session, int* varid)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    fwkArchiveTimeDimImpl* dim = getDimension();
    const fwkArchiveGroupImpl* group = getGroup();
    if (dim == nullptr || group == nullptr) {
        FWK_LOG("Fail attrIDs()");
        return fwkE_STATE;
    }
    // Everything that can be refused is checked before the variable is
    // defined, so that a refused channel leaves the file as it was.
    if (unit == nullptr) {
        FWK_LOG("Parameter <unit> is null");
        return fwkE_NULL_PARAM;
    }
    // netCDF refuses the variable of a type it does not know; a string
    // variable it would take, and its file could not be opened again.
    if (type < fwkTYPE_CHAR || type > fwkTYPE_FLOAT64) {
        FWK_LOG("Unable to create new variable: %s", nc_strerror(NC_EBADTYPE));
        return fwkE_NOT_ADDED;
    }
    // An empty name's encoded name is a bare header that no load decodes:
    // the file would not open again.
    if (!fwkNetCDFHelper::isValidName(name) || name[0] == '\0') {
        FWK_LOG("Parameter <name=%s> is not valid", name != nullptr ? name : "(null)");
        FWK_LOG("Unable to fwkArchiveItemImpl::build(): %i", fwkE_INNER);
        return fwkE_INNER;
    }
    // The limit leaves room for the NUL that describe adds: a unit of 256 characters takes 257
    // items and still fits, one of 257 is refused here, before the file is touched.
    if (std::strlen(unit) > kMaxUnitLength) {
        FWK_LOG("<value> length exceed maximal attribute");
        return fwkE_SIZE_LIMIT;
    }
    // A depth of 0 is taken as 1, so the variable gets the time dimension alone, just as for a
    // single-column channel.
    if (depth == 0) {
        depth = 1;
    }
    // A row wider than a load accepts would leave a file that cannot be
    // opened again.
    if (depth > kMaxDepth) {
        FWK_LOG("Depth %lu above %lu", static_cast<unsigned long>(depth), kMaxDepth);
        return fwkE_SIZE_LIMIT;
    }
    // Both names are encoded before definitions start, so an encoding error also leaves the file
    // unchanged. The depth dimension carries the channel's name under its own node kind, and is
    // needed only when a row has more than one column.
    fwkString varName;
    fwkString depthName;
    _fwkCODE code =
        fwkEncodeName(&varName, name, fwkNetCDFHelper::NODEKIND_CHANNEL, dim->getIDCount(), 0, 1, 1, 1);
    if (code == fwkOK && depth > 1) {
        code = fwkEncodeName(&depthName, name, fwkNetCDFHelper::NODEKIND_DEPTHDIM, dim->getID(), 0, 1, 1, 1);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to create encoded name");
        return code;
    }
    // From here on the file may change. An early return needs no cleanup of the session in this
    // method, since build ends it whatever define returns.
    const int ncid = group->getID();
    code = session->redef(ncid);
    if (code != fwkOK) {
        return code;
    }
    // The time dimension comes first and the depth second, so index 0 of every start and count
    // array selects the slot and index 1 the column. The reads and writes below rely on this
    // order.
    int dimids[2] = {dim->getID(), -1};
    // A channel of depth 1 has no second dimension at all; getDepth turns that single dimension
    // back into a depth of 1.
    int ndims = 1;
    if (depth > 1) {
        const int status = nc_def_dim(ncid, depthName.get(0), depth, &dimids[1]);
        if (status != NC_NOERR) {
            FWK_LOG("Unable to create new dimension %s: %s", depthName.get(0), nc_strerror(status));
            return fwkE_INNER;
        }
        ndims = 2;
    }
    // With ndims at 1 netCDF looks at the first entry of dimids only, so the -1 left in the second
    // one is not used.
    const int status =
        nc_def_var(ncid, varName.get(0), fwkNetCDFHelper::fwkTYPE_nc_type(type), ndims, dimids, varid);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to create new variable: %s", nc_strerror(status));
        return fwkE_NOT_ADDED;
    }
    return fwkOK;
}

// Second half of build: it binds this item to the variable and gives it starting attribute values.
// The unit has already been checked for null and length by define, so it is measured here without
// another test.
_fwkCODE fwkArchiveChannelImpl::describe(const char* name, const char* unit, int varid)
{
    _fwkCODE code = buildAs(name, varid, channelStructAttrInfo, channelStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // The terminating NUL is stored with the text: "m/s" becomes 4 items.
    fwkVariant unitText(fwkTYPE_CHAR, unit, static_cast<unsigned long>(std::strlen(unit)) + 1);
    code = setAttrValue(kUnitIndex, &unitText);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value unit");
        return code;
    }
    // Only the coefficient at index 1 is set. Read in ascending powers this is 0 + 1 * x, so a new
    // channel's values come through unchanged until setPolynomial replaces it.
    const double identity[POLYNOMIAL_GRADE] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    code = polynomial.redef(fwkTYPE_FLOAT64, identity, POLYNOMIAL_GRADE, 1);
    if (code == fwkOK) {
        code = setAttrValue(kPolynomialIndex, &polynomial);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature polynomial");
    }
    return code;
}

// Rebuilds the item from an existing variable: its name is decoded from the variable's name, then
// the attributes are loaded, then the arguments, whose number comes from an attribute and so
// cannot be known earlier.
_fwkCODE fwkArchiveChannelImpl::load(int varid)
{
    const fwkArchiveGroupImpl* group = getGroup();
    if (group == nullptr || getDimension() == nullptr) {
        FWK_LOG("Fail attrIDs()");
        return fwkE_STATE;
    }
    const int ncid = group->getID();
    // NC_MAX_NAME does not include the terminator, hence the extra item.
    char coded[NC_MAX_NAME + 1] = {0};
    if (nc_inq_varname(ncid, varid, coded) != NC_NOERR) {
        FWK_LOG("Unable to get channel name");
        return fwkE_INNER;
    }
    nc_type ncType = NC_NAT;
    // The query serves as a check that the variable can be inspected; the type is not kept, as
    // getType asks netCDF again on each call.
    if (nc_inq_vartype(ncid, varid, &ncType) != NC_NOERR) {
        FWK_LOG("Unable to get channel type");
        return fwkE_INNER;
    }
    const char* name =
        fwkNetCDFHelper::decodeName(coded, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (name == nullptr) {
        FWK_LOG("Unable to decode name");
        return fwkE_INNER;
    }
    // A type or a row width that no value can hold is refused by the
    // channel's reads and writes only: the file's other channels stay
    // readable.
    _fwkCODE code = loadAs(name, varid, channelStructAttrInfo, channelStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    int argCount = 0;
    code = getAttrInt32(kArgCountIndex, &argCount);
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural attribute");
        return code;
    }
    // A negative count loads no argument; a count beyond the arguments
    // present fails at the first missing index.
    for (int i = 0; i < argCount; ++i) {
        // The argument is created with this channel as its owner and stays among its children when
        // it loads. Arguments are loaded by index from 0 up, and the first failure ends the whole
        // load.
        fwkArchiveArgumentImpl* argument = new fwkArchiveArgumentImpl(this);
        code = argument->load(i);
        if (code != fwkOK) {
            FWK_LOG("Unable to load argument %i of channel %s", i, getName());
            // Taken out of the child list before it is deleted, so that the list never holds a
            // pointer to a freed argument. Arguments loaded in earlier rounds remain children of
            // the channel.
            _childrenList.remove(argument, 0);
            delete argument;
            return code;
        }
    }
    return fwkOK;
}

// --- properties ------------------------------------------------------------------

fwkArchiveTimeDimImpl* fwkArchiveChannelImpl::getDimension() const
{
    // Gives null when the owner is missing or is not a time dimension; the callers here test for
    // that before they use the result.
    return dynamic_cast<fwkArchiveTimeDimImpl*>(_owner);
}

// The attribute is read into the member unitValue, not into a local, because the text is handed
// out without a copy. Null means the attribute could not be read.
const char* fwkArchiveChannelImpl::getUnit()
{
    const char* text = getAttrText(kUnitIndex, &unitValue);
    if (text == nullptr) {
        FWK_LOG("Unable to get structural attribute");
    }
    return text;
}

// Asks the file on each call instead of caching. fwkTYPE_UNDEF reports a failed lookup, so a
// caller that compares types sees a mismatch rather than an error code.
fwkTYPE fwkArchiveChannelImpl::getType() const
{
    const fwkArchiveGroupImpl* group = getGroup();
    if (group == nullptr) {
        FWK_LOG("Fail attrIDs()");
        return fwkTYPE_UNDEF;
    }
    nc_type ncType = NC_NAT;
    if (nc_inq_vartype(group->getID(), _id, &ncType) != NC_NOERR) {
        FWK_LOG("Unable to get channel type");
        return fwkTYPE_UNDEF;
    }
    return fwkNetCDFHelper::nc_type_fwkTYPE(ncType);
}

// Returns the number of columns in a slot, with 0 standing for every failure and for a variable
// without dimensions. checkedDepth turns that 0 into an error code, so code about to size a buffer
// should go through it.
unsigned long fwkArchiveChannelImpl::getDepth() const
{
    const fwkArchiveGroupImpl* group = getGroup();
    if (group == nullptr) {
        FWK_LOG("Fail attrIDs()");
        return 0;
    }
    const int ncid = group->getID();
    int ndims = 0;
    if (nc_inq_varndims(ncid, _id, &ndims) != NC_NOERR) {
        FWK_LOG("Unable to load var dimension number");
        return 0;
    }
    if (ndims == 0) {
        return 0;
    }
    if (ndims == 1) {
        return 1;
    }
    // This test must come before the dimension ids are fetched: netCDF writes one id per
    // dimension, and the array below has room for two.
    if (ndims > 2) {
        FWK_LOG("Bad archive format: too many dimensions");
        return 0;
    }
    int dimids[2] = {-1, -1};
    if (nc_inq_vardimid(ncid, _id, dimids) != NC_NOERR) {
        FWK_LOG("Unable to load var dimension id");
        return 0;
    }
    size_t len = 0;
    // The second dimension is the width of a row; the first is the time dimension, whose length
    // plays no part here.
    if (nc_inq_dimlen(ncid, dimids[1], &len) != NC_NOERR) {
        FWK_LOG("Unable to load var dimension number");
        return 0;
    }
    return static_cast<unsigned long>(len);
}

// --- slot reads and writes -----------------------------------------------------

_fwkCODE fwkArchiveChannelImpl::write(unsigned long first, unsigned long count, const fwkVariant* values)
{
    if (values == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_NULL_ARG;
    }
    fwkArchiveTimeDimImpl* dim = getDimension();
    const fwkArchiveGroupImpl* group = getGroup();
    if (dim == nullptr || group == nullptr || !isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    const _fwkCODE writable = checkWritable();
    if (writable != fwkOK) {
        return writable;
    }
    // Written as a subtraction because first + count could wrap around. The count is compared
    // first, so used - count cannot go below zero: with 10 used slots and a count of 4, first may
    // be at most 6.
    const unsigned long used = dim->getLength();
    if (count > used || first > used - count) {
        FWK_LOG("Bad slot range, not enough allocated slots");
        return fwkE_INVALID;
    }
    // nc_put_vara takes an untyped pointer and reads it as the variable's own type, so a variant
    // of another type would be misread rather than converted.
    if (values->type() != getType()) {
        FWK_LOG("Bad values type");
        return fwkE_INNER;
    }
    // More rows than count are accepted; only the first count of them are written.
    if (values->length() < count) {
        FWK_LOG("Bad values length");
        return fwkE_INNER;
    }
    unsigned long depth = 0;
    const _fwkCODE shaped = checkedDepth(&depth);
    if (shaped != fwkOK) {
        return shaped;
    }
    // Rows of another width would be read past their end.
    if (values->depth() != depth) {
        FWK_LOG("Bad values depth: %lu instead of %lu", values->depth(), depth);
        return fwkE_MISMATCH;
    }
    // An empty write succeeds, but only after the arguments have passed every check above, and it
    // neither notifies the archive nor touches the file.
    if (count == 0) {
        return fwkOK;
    }
    const size_t start[2] = {first, 0};
    const size_t counts[2] = {count, depth};
    // The archive is told before the data goes out, so a write that fails halfway has been
    // announced as well.
    fwkArchiveImpl* archive = getArchive();
    if (archive != nullptr) {
        archive->written();
    }
    const int status = nc_put_vara(group->getID(), _id, start, counts, values->get(0, 0));
    if (status != NC_NOERR) {
        FWK_LOG("Unable to write variable values: %s", nc_strerror(status));
        return fwkE_INNER;
    }
    return fwkOK;
}

// Fills a variant the caller has already shaped: it needs at least count rows, the channel's depth
// and the channel's type, since nc_get_vars writes through an untyped pointer. The slot range is
// not checked here either. The failure text goes into the log in front of the netCDF message.
_fwkCODE fwkArchiveChannelImpl::getStrided(unsigned long first, unsigned long count, unsigned long stride,
                                           fwkVariant* out, const char* failure)
{
    if (count == 0) {
        return fwkOK;
    }
    const fwkArchiveGroupImpl* group = getGroup();
    // For a one-dimensional variable netCDF uses the first entry of each array only. The stride
    // applies to slots; columns are taken one after another.
    const size_t start[2] = {first, 0};
    const size_t counts[2] = {count, out->depth()};
    const ptrdiff_t strides[2] = {static_cast<ptrdiff_t>(stride), 1};
    const int status = group != nullptr
                           ? nc_get_vars(group->getID(), _id, start, counts, strides, out->get(0, 0))
                           : NC_EBADID;
    if (status != NC_NOERR) {
        FWK_LOG("%s: %s", failure, nc_strerror(status));
        return fwkE_INNER;
    }
    return fwkOK;
}

// Reads every scale-th slot from first on. A count that reaches too far is clipped instead of
// refused, so the caller must take the number of rows from the variant; a start beyond the used
// length is an error, while a start equal to it gives no rows.
_fwkCODE fwkArchiveChannelImpl::read(unsigned long first, unsigned long count, fwkVariant* out, int scale)
{
    if (out == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_NULL_ARG;
    }
    if (scale == 0) {
        FWK_LOG("Invalid <scale> value");
        return fwkE_INVALID;
    }
    fwkArchiveTimeDimImpl* dim = getDimension();
    if (dim == nullptr || !isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    // A negative scale reads every slot, like a scale of 1.
    const unsigned long stride = scale < 0 ? 1ul : static_cast<unsigned long>(scale);
    const unsigned long used = dim->getLength();
    if (first > used) {
        FWK_LOG("Bad slot range");
        return fwkE_INVALID;
    }
    const fwkTYPE type = getType();
    // An empty result is shaped without asking for the depth, so it is one column wide whatever
    // the channel's own width.
    if (used == 0 || count == 0) {
        return out->redef(type, 0, 1);
    }
    // Clipped to the slots the stride reaches before the used length.
    const unsigned long reachable = (used - first + stride - 1) / stride;
    if (count > reachable) {
        count = reachable;
    }
    // The clipping above rounds up: with 10 used slots, first 3 and stride 4 it gives (7 + 3) / 4
    // = 2 rows, slots 3 and 7.
    return readStrided(first, count, stride, out);
}

// Shapes the variant and reads into it. There is no clipping here: the caller has to make sure
// that first + (count - 1) * stride is a used slot, as read and query do.
_fwkCODE fwkArchiveChannelImpl::readStrided(unsigned long first, unsigned long count, unsigned long stride,
                                            fwkVariant* out)
{
    unsigned long depth = 0;
    _fwkCODE code = checkedDepth(&depth);
    if (code != fwkOK) {
        return code;
    }
    // The width was checked first, because this allocation is count times depth items and the
    // depth comes from the file.
    code = out->redef(getType(), count, depth);
    if (code != fwkOK) {
        FWK_LOG("Unable to redef variant");
        return code;
    }
    return getStrided(first, count, stride, out, "Unable to get slot");
}

// Gate for everything that sizes a buffer by the channel's width: 0, the failure value of
// getDepth, and widths above kMaxDepth both become fwkE_FORMAT. The output is set even when the
// check fails.
_fwkCODE fwkArchiveChannelImpl::checkedDepth(unsigned long* depth) const
{
    *depth = getDepth();
    if (*depth == 0 || *depth > kMaxDepth) {
        FWK_LOG("Bad archive format: channel %s has %lu columns", getName(), *depth);
        return fwkE_FORMAT;
    }
    return fwkOK;
}

_fwkCODE fwkArchiveChannelImpl::read(unsigned long first, unsigned long count, fwkVariant* out)
{
    return read(first, count, out, 1);
}

// --- arguments, formula, polynomial ----------------------------------------------

_fwkCODE fwkArchiveChannelImpl::setFormula(const char* text)
{
    if (text == nullptr) {
        FWK_LOG("Param <str> is null");
        return fwkE_NULL_ARG;
    }
    const unsigned long n = static_cast<unsigned long>(std::strlen(text));
    if (n > kMaxFormulaLength) {
        // Refused as the attribute refuses it, with 16 rather than the item
        // base's 13.
        FWK_LOG("<value> length exceed maximal attribute");
        FWK_LOG("Unable to set structural feature value formula");
        return fwkE_SIZE_LIMIT;
    }
    // One item more than the text, for the NUL; the longest accepted formula, 5119 characters,
    // fills the attribute's 5120 items exactly.
    fwkVariant value(fwkTYPE_CHAR, text, n + 1);
    const _fwkCODE code = setAttrValue(kFormulaIndex, &value);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value formula");
    }
    return code;
}

// The formula is copied into the caller's string, and the pointer returned is that string's own
// text. It therefore lasts as long as the caller keeps the string unchanged.
const char* fwkArchiveChannelImpl::getFormula(fwkString* out)
{
    if (out == nullptr) {
        FWK_LOG("Param <str> is null");
        return nullptr;
    }
    fwkVariant value;
    const char* text = getAttrText(kFormulaIndex, &value);
    if (text == nullptr) {
        FWK_LOG("Unable to get structural attribute");
        return nullptr;
    }
    // The copy has to be made before the return, as the variant the text was read through is
    // local.
    if (out->set(text) == nullptr) {
        FWK_LOG("Unable to set formula");
        return nullptr;
    }
    return out->get(0);
}

// Refills the member on each call and returns a pointer to it, so a later getPolynomial or
// setPolynomial on the same channel changes what an earlier caller is holding.
const fwkVariant* fwkArchiveChannelImpl::getPolynomial()
{
    // As stored: callers check how many coefficients they read.
    if (getAttrValue(kPolynomialIndex, &polynomial) != fwkOK) {
        FWK_LOG("Unable to get structural feature polynomial");
        return nullptr;
    }
    return &polynomial;
}

// Accepts only a FLOAT64 variant with exactly POLYNOMIAL_GRADE items, then copies it into the
// member and writes the attribute from there. Refused coefficients leave the member as it was.
_fwkCODE fwkArchiveChannelImpl::setPolynomial(const fwkVariant* coefficients)
{
    if (coefficients == nullptr) {
        FWK_LOG("Param <polynomial> is null");
        return fwkE_NULL_ARG;
    }
    if (coefficients->type() != fwkTYPE_FLOAT64) {
        FWK_LOG("Invalid polynomial type");
        return fwkE_INVALID;
    }
    if (coefficients->length() != POLYNOMIAL_GRADE) {
        FWK_LOG("Invalid polynomial grade: %lu instead of %u", coefficients->length(),
                static_cast<unsigned int>(POLYNOMIAL_GRADE));
        return fwkE_INVALID;
    }
    // A channel loaded and never read holds no coefficients yet: give it the
    // shape they are copied into, so that only a wrong depth is refused.
    _fwkCODE code = fwkOK;
    if (polynomial.type() != fwkTYPE_FLOAT64 || polynomial.length() != POLYNOMIAL_GRADE ||
        polynomial.depth() != 1) {
        code = polynomial.redef(fwkTYPE_FLOAT64, POLYNOMIAL_GRADE, 1);
    }
    if (code == fwkOK) {
        code = polynomial.set(coefficients, 0);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to set variant");
        return code;
    }
    // The member already holds the new coefficients at this point, even if the attribute cannot be
    // written; getPolynomial brings back the stored ones.
    code = setAttrValue(kPolynomialIndex, &polynomial);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature polynomial");
    }
    return code;
}

// --- searches ----------------------------------------------------------------------

_fwkCODE fwkArchiveChannelImpl::readAllForSearch(fwkVariant* all)
{
    // A missing dimension counts as an empty one. Both give fwkE_NOT_FOUND, the answer of a search
    // with nothing to look through, rather than a state error.
    fwkArchiveTimeDimImpl* dim = getDimension();
    const unsigned long used = dim != nullptr ? dim->getLength() : 0;
    if (used == 0) {
        return fwkE_NOT_FOUND;
    }
    // Asked before the read, since the variant below is sized by the used length: a refused length
    // must not lead to an allocation.
    const _fwkCODE bounded = dim->checkStoredLength();
    if (bounded != fwkOK) {
        return bounded;
    }
    if (read(0, used, all) != fwkOK) {
        FWK_LOG("Unable to read data");
        return fwkE_INNER;
    }
    return fwkOK;
}

// The whole channel is loaded for each search, so repeated searches cost a full read each. Reading
// starts at slot 0 with no stride, which makes the row the variant finds the slot number itself.
_fwkCODE fwkArchiveChannelImpl::seekMonotonic(const fwkVariant* value, boolean_t floor, unsigned long* slot)
{
    fwkVariant all;
    const _fwkCODE code = readAllForSearch(&all);
    return code != fwkOK ? code : all.seekMonotonic(value, floor, slot);
}

// Same path as seekMonotonic, with the variant's strict search at its end; if loading fails, slot
// is not written here.
_fwkCODE fwkArchiveChannelImpl::seekStrictlyMonotonic(const fwkVariant* value, boolean_t floor,
                                                      unsigned long* slot)
{
    fwkVariant all;
    const _fwkCODE code = readAllForSearch(&all);
    return code != fwkOK ? code : all.seekStrictlyMonotonic(value, floor, slot);
}

// --- structure copy ----------------------------------------------------------------

_fwkCODE fwkArchiveChannelImpl::duplicate(fwkArchiveChannelImpl* rootItem, boolean_t withChannels,
                                          boolean_t withValues)
{
    if (rootItem == nullptr) {
        FWK_LOG("Param <rootItem> is null");
        return fwkE_NULL_PARAM;
    }
    // Channels not being wanted is not an error: nothing is copied and the caller can go on.
    if (!withChannels) {
        return fwkOK;
    }
    // The base item goes first; arguments and formula follow on the target, and a failure stops
    // the copy with the parts already made left in place.
    _fwkCODE code = fwkArchiveItemImpl::duplicate(rootItem, withChannels, withValues, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to duplicate attributes of %s", getName());
        return code;
    }
    fwkList<fwkArchiveArgumentImpl*> arguments;
    getArguments(&arguments);
    for (int i = 0; i < arguments.count(); ++i) {
        fwkArchiveArgumentImpl* source = arguments.at(i);
        // Name and path are held in strings of their own, so they stay usable through the later
        // calls on the source and target.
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
        // An argument the target already has under this name is reused, which avoids a second one
        // with the same name. Otherwise it is created with the source's path, type and depth.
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
    // A formula string without text is passed on as "", because setFormula refuses null.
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
