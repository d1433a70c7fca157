// The importer base: the one-file import shared by every importer.
#include "fwkArchiveImporterImpl.h"

#include "fwkStringList.h"

fwkArchiveImporterImpl::~fwkArchiveImporterImpl() = default;

_fwkCODE fwkArchiveImporterImpl::importFile(const char* srcFileName, const char* archiveFileName)
{
    if (srcFileName == nullptr) {
        FWK_LOG("Parameter <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (archiveFileName == nullptr) {
        FWK_LOG("Parameter <archiveFileName> is null");
        return fwkE_NULL_PARAM;
    }
    fwkStringList sources(0);
    if (sources.add(srcFileName, 0) == nullptr) {
        FWK_LOG("Unable to add %s to the source list", srcFileName);
        return fwkE_INNER;
    }
    return importFiles(&sources, archiveFileName);
}
