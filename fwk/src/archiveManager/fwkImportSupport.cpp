/*
 * Checks the arguments of an import run, tests source file names, measures open files and takes
 * the output archive from creation to closing. A run passes fwkImport_checkRun first,
 * fwkImport_createArchive then hands back the group to fill, and fwkImport_closeArchive ends the
 * run, also when the creation stopped halfway. The functions keep no state between calls; what an
 * importer configures about distance and laps travels in fwkImportDistanceOptions.
 */
#include "fwkImportSupport.h"

#include "fwkArchiveImpl.h"
#include "fwkFileUtils.h"
#include "fwkString.h"
#include "fwkStringList.h"

bool fwkImport_hasExtension(const char* path, const char* ext, bool anyCase)
{
    // The folder part is cut off first, so that a dot in a folder name is not taken for an
    // extension: "run.1/data" has none.
    const char* found = File_getExtension(File_getName(path));
    return found != nullptr && ext != nullptr && fwkString::_COMPARE(found, ext, anyCase ? 1 : 0) == 0;
}

long long fwkImport_fileSize(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long size = std::ftell(file);
    // Going back to the saved position lets a caller measure a stream it is already reading. When
    // ftell could not give the end, its -1 is passed on as the size.
    if (std::fseek(file, here, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

_fwkCODE fwkImport_createArchive(fwkArchiveImpl* archive, const char* archiveFileName,
                                 fwkArchiveGroupImpl** group)
{
    *group = nullptr;
    _fwkCODE code = archive->build(archiveFileName);
    if (code != fwkOK) {
        FWK_LOG("Unable to create an empty archive");
        return code;
    }
    code = archive->open(archiveFileName);
    if (code != fwkOK) {
        FWK_LOG("Unable to open archive");
        return code;
    }
    *group = archive->createGroup("import");
    if (*group == nullptr) {
        FWK_LOG("Unable to create import group archive");
        return fwkE_INNER;
    }
    return fwkOK;
}

_fwkCODE fwkImport_closeArchive(fwkArchiveImpl* archive, const char* fileName, bool evenUnopened)
{
    if (!archive->isOpen() && !evenUnopened) {
        return fwkOK;
    }
    // Synced first: an archive that cannot be written (a full disk) is
    // dropped, its file removed, rather than closed.
    const bool synced = !archive->isOpen() || archive->sync() == fwkOK;
    // After a failed sync, close is not tried at all; an archive still open then goes through the
    // drop below, as does one whose close failed and left it open.
    const _fwkCODE code = synced ? archive->close() : fwkE_NOT_ADDED;
    if (code != fwkOK) {
        const char* name = fileName != nullptr ? fileName : archive->getName();
        FWK_LOG("Unable to close archive %s", name != nullptr ? name : "");
        if (archive->isOpen()) {
            archive->drop();
        }
    }
    return code;
}

fwkImportDistanceOptions::fwkImportDistanceOptions(unsigned int factor, const char* distName)
    : distCh2mm(factor), distChName(distName, 0), lapChName("LapNum", 0)
{
}

_fwkCODE fwkImportDistanceOptions::set(const char* distName, unsigned int factor, const char* lapName)
{
    // All three checks come before the first store, so a refused call cannot mix old and new
    // options.
    if (distName == nullptr) {
        FWK_LOG("Parameter <distChName> is null");
        return fwkE_NULL_PARAM;
    }
    if (lapName == nullptr) {
        FWK_LOG("Parameter <lapChName> is null");
        return fwkE_NULL_PARAM;
    }
    if (factor == 0) {
        FWK_LOG("Parameter <distCh2mm> is null");
        return fwkE_INVALID;
    }
    distChName.set(distName);
    lapChName.set(lapName);
    distCh2mm = factor;
    return fwkOK;
}

_fwkCODE fwkImport_checkRun(const fwkStringList* srcFilePaths, const char* archiveFileName,
                            const char* emptyMessage, bool oneFile)
{
    if (srcFilePaths == nullptr) {
        FWK_LOG("Parameter <srcFolderPath> is null");
        return fwkE_NULL_PARAM;
    }
    if (srcFilePaths->count() == 0) {
        FWK_LOG("%s", emptyMessage);
        return fwkE_INVALID;
    }
    if (oneFile && srcFilePaths->count() > 1) {
        FWK_LOG("Parameter <srcFilePaths> list do not contains one file");
        return fwkE_INVALID;
    }
    if (archiveFileName == nullptr) {
        FWK_LOG("Parameter <archiveFileName> is null");
        return fwkE_NULL_PARAM;
    }
    return fwkOK;
}
