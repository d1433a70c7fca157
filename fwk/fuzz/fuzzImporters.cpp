// Fuzz entry points over the importers of foreign recordings: the bytes become
// a temporary source file, imported into a temporary archive; both removed.
#include "fuzzScratchFile.h"
#include "fuzzTargets.h"

#include "fwkArchiveImpl.h"
#include "qZD_ArchiveImporterImpl_norix_cortex.h"
#include "qZD_ArchiveImporterImpl_wintax.h"
#include "qZD_ArchiveManagerImpl_adr2.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void broken(const char* target, const char* what)
{
    std::fprintf(stderr, "\nfuzz %s: %s\n", target, what);
    std::fflush(stderr);
    std::abort();
}

// Imports the input with `importer`; an import that succeeds leaves an
// archive that opens with its group "import".
void importOnce(const char* target, fwkArchiveImporterImpl* importer, const uint8_t* data, size_t size,
                const char* suffix)
{
    ScratchFile source(data, size, suffix);
    ScratchFile archive(nullptr, 0, ".hdf5");
    if (!source.ok() || !archive.ok()) {
        return;
    }
    const std::string partial = std::string(archive.path()) + ".partial";
    if (importer->importFile(source.path(), archive.path()) == fwkOK) {
        fwkArchiveImpl check;
        if (check.open(archive.path(), 1) != fwkOK) {
            broken(target, "a successful import leaves no archive that opens");
        }
        if (check.getGroup("import") == nullptr) {
            broken(target, "a successful import leaves no group \"import\"");
        }
        check.close();
    }
    std::remove(partial.c_str());
}

} // namespace

int fuzzWintaxImport(const uint8_t* data, size_t size)
{
    qZD_ArchiveImporterImpl_wintax importer;
    importOnce("wintax_import", &importer, data, size, ".bin");
    return 0;
}

int fuzzEmdImport(const uint8_t* data, size_t size)
{
    qZD_ArchiveImporterImpl_adr2 importer;
    importOnce("emd_import", &importer, data, size, ".emd");
    return 0;
}

int fuzzNorixRs485Import(const uint8_t* data, size_t size)
{
    qZD_ArchiveImporterImpl_norix_RS485 importer;
    importOnce("norix_rs485_import", &importer, data, size, ".bin");
    return 0;
}

int fuzzNorixCortexImport(const uint8_t* data, size_t size)
{
    qZD_ArchiveImporterImpl_norix_cortex importer;
    importOnce("norix_cortex_import", &importer, data, size, ".bin");
    return 0;
}
