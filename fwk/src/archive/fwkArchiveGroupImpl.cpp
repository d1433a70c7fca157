// Groups: netCDF groups of an archive file.
#include "fwkArchiveImpl.h"

#include <netcdf.h>

#include <cstring>

namespace {

const fwkArchiveAttributeImpl::_AttrInfoRecord groupStructAttrInfo[] = {
    {"@eventCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@formulaCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
    {"@userCount", fwkTYPE_INT32, 1, 1, 0, 0, 1, ""},
};
const unsigned long groupStructAttrInfoCount = sizeof(groupStructAttrInfo) / sizeof(groupStructAttrInfo[0]);

// Structural indexes of the three counts.
const int kEventCountIndex = 1;
const int kFormulaCountIndex = 2;
const int kUserCountIndex = 3;

} // namespace

fwkArchiveGroupImpl::fwkArchiveGroupImpl(fwkArchiveGroupImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_GROUP, owner), _eventDim(nullptr),
      _eventCodeChannel(nullptr), _eventDataChannel(nullptr)
{
    _attrStructuralCount += groupStructAttrInfoCount;
}

fwkArchiveGroupImpl::~fwkArchiveGroupImpl() = default;

_fwkCODE fwkArchiveGroupImpl::build(const char* name)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    int id = _id;
    if (_kind != fwkNetCDFHelper::NODEKIND_ARCHIVE) {
        if (_owner == nullptr) {
            FWK_LOG("Group %s has no owner", name != nullptr ? name : "(null)");
            return fwkE_STATE;
        }
        fwkString coded;
        _fwkCODE code = fwkNetCDFHelper::encodeName(&coded, name, fwkNetCDFHelper::NODEKIND_GROUP,
                                                    _owner->getIDCount(), 0, 1, 1, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to create encoded name");
            return code;
        }
        int ncid = -1;
        code = _owner->attrIDs(&ncid, nullptr);
        if (code != fwkOK) {
            FWK_LOG("Fail attrIDs()");
            return code;
        }
        int status = nc_redef(ncid);
        if (status != NC_NOERR && status != NC_EINDEFINE) {
            FWK_LOG("Unable to put archive in define mode: %s", nc_strerror(status));
            nc_enddef(ncid);
            return fwkE_INNER;
        }
        status = nc_def_grp(ncid, coded.get(0), &id);
        if (status != NC_NOERR) {
            FWK_LOG("Unable to create new group: %s", nc_strerror(status));
            nc_enddef(ncid);
            return fwkE_NOT_ADDED;
        }
        status = nc_enddef(ncid);
        if (status != NC_NOERR && status != NC_ENOTINDEFINE) {
            FWK_LOG("Unable to put archive in data mode: %s", nc_strerror(status));
            return fwkE_INNER;
        }
    }
    _fwkCODE code = fwkArchiveItemImpl::build(name, id);
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::build(): %i", code);
        return code;
    }
    code = buildAttrStructural(groupStructAttrInfo, groupStructAttrInfoCount);
    if (code != fwkOK) {
        FWK_LOG("Unable to create structural attributes");
        return code;
    }
    // The built-in event time base ("@event" with "@eventCode" and
    // "@eventData") is filled in with groups/channels.
    return fwkOK;
}

_fwkCODE fwkArchiveGroupImpl::load(int ncid)
{
    char ncName[NC_MAX_NAME + 1] = {0};
    int status = nc_inq_grpname(ncid, ncName);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to get group name");
        return fwkE_INNER;
    }
    const char* name = ncName;
    if (std::strcmp(ncName, "/") != 0) {
        name = fwkNetCDFHelper::decodeName(ncName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (name == nullptr) {
            FWK_LOG("Unable to decode name");
            return fwkE_INNER;
        }
    }
    _fwkCODE code = buildLoaded(name, ncid);
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::build()");
        return code;
    }
    code = fwkArchiveItemImpl::load();
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveItemImpl::load()");
        return code;
    }
    code = loadAttrStructural(groupStructAttrInfo, groupStructAttrInfoCount);
    if (code != fwkOK) {
        FWK_LOG("Unable to load structural attributes");
        return code;
    }
    return loadChildren();
}

_fwkCODE fwkArchiveGroupImpl::loadChildren()
{
    // Time dimensions, the "@event" base, sub-groups and hierarchical items
    // are filled in with groups/channels; until then they stay in the file
    // untouched. The counts are checked now, so that no loader ever follows a
    // negative or malformed count.
    const int indexes[] = {kEventCountIndex, kFormulaCountIndex, kUserCountIndex};
    const char* const what[] = {"event types", "formulas", "user items"};
    for (int i = 0; i < 3; ++i) {
        int count = 0;
        const _fwkCODE code = getAttrCount(indexes[i], &count);
        if (code != fwkOK) {
            FWK_LOG("Unable to get structural attribute");
            return code;
        }
        if (count > 0) {
            FWK_LOG("Unable to load %i %s of group %s: not supported", count, what[i], getName());
            return fwkE_NOT_SUPPORTED;
        }
    }
    return fwkOK;
}
