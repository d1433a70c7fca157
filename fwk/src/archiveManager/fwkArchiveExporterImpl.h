// Base of the exporters, which write archive groups out in foreign formats.
// Concrete exporters derive from it and keep its operations in this order.
#ifndef FWK_ARCHIVE_EXPORTER_IMPL_H
#define FWK_ARCHIVE_EXPORTER_IMPL_H

#include "fwkArchiveImpl.h"
#include "fwkDefs.h"

class fwkArchiveExporterImpl {
public:
    fwkArchiveExporterImpl() = default;

    fwkArchiveExporterImpl(const fwkArchiveExporterImpl&) = delete;
    fwkArchiveExporterImpl& operator=(const fwkArchiveExporterImpl&) = delete;

    // Short display name of the format.
    virtual const char* exportName() const = 0;
    // One or two sentences describing the format.
    virtual const char* exportDescription() const = 0;
    // Extension of the files written, without the dot.
    virtual const char* exportFileExt() const = 0;
    // Every export option in one call: heading row, output rate in Hz (0: the
    // group's highest-rate time dimension), column separator, conversion to
    // float64, resampling, and the flag passed to every channel query.
    virtual _fwkCODE setOptions(signed char withHeadings, double rate, const char* sep,
                                signed char castToFloat64, fwkINTERPOLATION interpolation,
                                signed char flag) = 0;
    // Writes the group's channels to one file.
    virtual _fwkCODE exportFile(fwkArchiveGroupImpl* group, const char* destFileName) = 0;
    // Writes the group to a folder; 9 when the format has no folder form.
    virtual _fwkCODE exportFolder(fwkArchiveGroupImpl* group, const char* destFolder) = 0;

    // Owners delete exporters through this base.
    virtual ~fwkArchiveExporterImpl() = default;
};

#endif
