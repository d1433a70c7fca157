// The workspace manager: construction, the workspace file, the archive slots
// with their derived archives, the query facade and the direct channel reads.
#include "fwkWorkspaceManagerImpl.h"
#include "fwkWorkspaceManagerImpl_internal.h"

#include "fwkArchiveExporterImpl.h"
#include "fwkArchiveExporterImpl_csv.h"
#include "fwkArchiveImporterImpl.h"
#include "fwkArchiveImporterImpl_csv.h"
#include "fwkFileReplace.h"
#include "fwkFileUtils.h"
#include "qZD_ArchiveImporterImpl_wintax.h"
#include "qZD_ArchiveManagerImpl_adr2.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using fwkWorkspaceInternal::kSectionNames;
using fwkWorkspaceInternal::sectionNamed;
using fwkWorkspaceInternal::textOf;

// Name of the group inside the user section that buildWorkspaceFile() creates and open() insists
// on. Both use this constant, so a changed name would make open() refuse the workspaces written
// under the former one.
const char* const kMacros = "MACROS";

// True when both names lead to the same file.
bool sameFile(const struct stat& st, const char* name)
{
    struct stat other;
    // Device and inode are compared instead of the text of the names, so a relative path, a
    // symbolic link or a hard link to the same file also matches. A null or empty name, or one
    // that stat() cannot reach, counts as a different file.
    return name != nullptr && name[0] != '\0' && stat(name, &other) == 0 && other.st_dev == st.st_dev &&
           other.st_ino == st.st_ino;
}

// True when `name` is an archive file whose root carries the derived-archive
// marker; the file is not changed.
bool isDerivedArchiveFile(const char* name)
{
    return fwkArchiveImpl::hasRootAttribute(name, fwkWorkspaceManagerImpl::DERIVED_MARKER);
}

} // namespace

// --- construction ----------------------------------------------------------------

fwkWorkspaceManagerImpl::fwkWorkspaceManagerImpl()
    : _userSection(nullptr), _queryManager(nullptr), _parser(nullptr)
{
    // Both helpers receive this manager and are held by plain pointers, as are the importers and
    // exporters added below; the destructor deletes them all.
    _queryManager = new fwkArchiveQueryManagerImpl(this);
    _parser = new fwkArchiveParserImpl_tcl(this);
    // The Wintax, eMD and CSV importers, in that order, and the CSV exporter.
    _importers.add(new qZD_ArchiveImporterImpl_wintax(), 1);
    _importers.add(new qZD_ArchiveImporterImpl_adr2(), 1);
    _importers.add(new fwkArchiveImporterImpl_csv(), 1);
    _exporters.add(new fwkArchiveExporterImpl_csv(), 1);
}

fwkWorkspaceManagerImpl::~fwkWorkspaceManagerImpl()
{
    // Closing comes first because closeArchive() calls _queryManager->dropArchive(): with the
    // query manager already deleted, an open slot would be closed through a null pointer.
    if (isOpen()) {
        close();
    }
    delete _queryManager;
    _queryManager = nullptr;
    delete _parser;
    _parser = nullptr;
    // The lists hold plain pointers, so each object is deleted through its list before the list is
    // cleared; clearing first would lose the pointers.
    for (int i = 0; i < _importers.count(); ++i) {
        delete _importers.at(i);
    }
    for (int i = 0; i < _exporters.count(); ++i) {
        delete _exporters.at(i);
    }
    _importers.clear();
    _exporters.clear();
}

// --- workspace file ----------------------------------------------------------------

boolean_t fwkWorkspaceManagerImpl::isOpen() const
{
    // Only the workspace file decides whether the manager is open. Slots depend on it: they can be
    // opened, closed or reported as open only while this returns true.
    return _wksArchive.isOpen();
}

// Borrows the data archive of slot 0 as the source, which is one reason why the manager must be
// closed on entry. From the opening of that archive on, each step runs only while code is still
// fwkOK, so every failure falls through to the single clean-up at the end and the first error is
// the one returned.
_fwkCODE fwkWorkspaceManagerImpl::build(const char* wksFileName, const char* arcFileName)
{
    if (wksFileName == nullptr) {
        FWK_LOG("Parameter <wksFileName> is null");
        return fwkE_NULL_ARG;
    }
    if (arcFileName == nullptr) {
        FWK_LOG("Parameter <arcFileName> is null");
        return fwkE_NULL_ARG;
    }
    if (isOpen()) {
        FWK_LOG("Error on creating workspace because it is open");
        return fwkE_STATE;
    }
    // Building the workspace over its own data archive would destroy the session.
    struct stat st;
    // When the workspace file does not exist yet, sameFile() is false and the build goes on. When
    // the data archive itself cannot be found, the check is skipped and the open below reports it.
    if (stat(arcFileName, &st) == 0 && sameFile(st, wksFileName)) {
        FWK_LOG("Unable to build workspace %s over its data archive", wksFileName);
        return fwkE_STATE;
    }
    // A file that opens but does not load stays open: the clean-up below
    // closes it.
    _fwkCODE code = _dataArchive[0].open(arcFileName, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to open external archive %s", arcFileName);
    }
    // Built beside its name and renamed over it once complete: a build that
    // fails leaves the workspace that was there, and its temporary goes with
    // the uncommitted replacement.
    fwkFileReplace target;
    if (code == fwkOK) {
        code = target.begin(wksFileName);
        if (code != fwkOK) {
            FWK_LOG("Unable to build workspace %s", wksFileName);
        }
    }
    if (code == fwkOK) {
        // On success this has already closed the temporary file, so commit() puts a finished file
        // at the final name. The final name is passed along only for the log records.
        code = buildWorkspaceFile(target.tempName(), wksFileName);
    }
    if (code == fwkOK) {
        code = target.commit();
        if (code != fwkOK) {
            FWK_LOG("Unable to build workspace %s", wksFileName);
        }
    }
    if (code != fwkOK) {
        // The manager stays usable, whichever step failed: nothing the build
        // opened stays open, and the new file is given up before its
        // temporary is removed.
        if (_wksArchive.isOpen()) {
            _wksArchive.drop();
        }
        if (_dataArchive[0].isOpen()) {
            _dataArchive[0].close();
        }
    }
    return code;
}

// Fills the new file in a fixed order: data section, derived section, then the user section with
// its macro group. A failing step returns at once and may leave either archive open; build()
// relies on its own clean-up for that, so another caller would need the same.
_fwkCODE fwkWorkspaceManagerImpl::buildWorkspaceFile(const char* fileName, const char* wksFileName)
{
    _fwkCODE code = _wksArchive.build(fileName);
    if (code != fwkOK) {
        FWK_LOG("Unable to build workspace %s", wksFileName);
        return code;
    }
    code = _wksArchive.open(fileName);
    if (code != fwkOK) {
        FWK_LOG("Unable to open workspace %s", wksFileName);
        return code;
    }
    // The data section with channels, the derived section without.
    for (int s = DATA_ARCHIVE; s <= DERIVED_ARCHIVE; ++s) {
        // The loop variable is both the enum value and the index into kSectionNames, so the names
        // must stay in the order of ARCHIVES: 0 for data, 1 for derived, 2 for user.
        fwkArchiveGroupImpl* section = _wksArchive.createGroup(kSectionNames[s]);
        if (section == nullptr) {
            FWK_LOG("Unable to create workspace group %s", kSectionNames[s]);
            return fwkE_NOT_ADDED;
        }
        // The second argument decides about channels: s = 0 passes 1 and copies them, s = 1 passes
        // 0 and leaves them out. The source is the same archive both times, so the two sections
        // start with matching groups.
        code = _dataArchive[0].duplicate(section, s == DATA_ARCHIVE ? 1 : 0, 0, 0);
        if (code != fwkOK) {
            FWK_LOG("Unable to fill data group");
            return code;
        }
    }
    fwkArchiveGroupImpl* user = _wksArchive.createGroup(kSectionNames[USER_ARCHIVE]);
    if (user == nullptr) {
        FWK_LOG("Unable to create workspace group %s", kSectionNames[USER_ARCHIVE]);
        return fwkE_NOT_ADDED;
    }
    if (user->createGroup(kMacros) == nullptr) {
        FWK_LOG("Unable to create workspace group %s", kMacros);
        return fwkE_NOT_ADDED;
    }
    // The source is closed only after both sections are copied from it. If this close fails, the
    // workspace file is still open and build() drops it.
    code = _dataArchive[0].close();
    if (code != fwkOK) {
        FWK_LOG("Unable to close data archive");
        return code;
    }
    code = _wksArchive.close();
    if (code != fwkOK) {
        FWK_LOG("Unable to close workspace");
        return code;
    }
    return fwkOK;
}

_fwkCODE fwkWorkspaceManagerImpl::open(const char* wksFileName)
{
    if (isOpen()) {
        FWK_LOG("Workspace is already open");
        return fwkE_STATE;
    }
    // Copies of saves that a killed process left behind.
    File_removeStaleTemporaries(wksFileName);
    _fwkCODE code = _wksArchive.open(wksFileName);
    if (code != fwkOK) {
        FWK_LOG("Unable to open workspace %s", wksFileName != nullptr ? wksFileName : "(null)");
        // A file that failed to load leaves the manager closed.
        if (_wksArchive.isOpen()) {
            _wksArchive.close();
        }
        return code;
    }
    // The section can be looked up only after the file has loaded, since getRootItem() returns
    // null while the workspace is closed. The pointer is kept because commitSave() and
    // abandonSave() hand it to the workspace archive.
    _userSection = getRootItem(USER_ARCHIVE);
    if (_userSection == nullptr || _userSection->getGroup(kMacros) == nullptr) {
        FWK_LOG("Bad workspace format workspace %s: group %s not found", wksFileName, kMacros);
        _wksArchive.close();
        return fwkE_FORMAT;
    }
    return fwkOK;
}

// A failure does not stop the remaining writes, and the last failing code is returned. If slot 0
// fails, slot 1 succeeds and the workspace file fails too, the caller gets the workspace file's
// code, while the log holds a record of both.
_fwkCODE fwkWorkspaceManagerImpl::sync()
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return fwkE_STATE;
    }
    _fwkCODE result = fwkOK;
    for (int i = 0; i < 2; ++i) {
        // A slot takes part only when its data and derived archives are both open. Only the
        // derived archive is synced here; the data archive is left alone.
        if (!isArchiveOpen(i)) {
            continue;
        }
        const _fwkCODE code = _derivedArchive[i].sync();
        if (code != fwkOK) {
            FWK_LOG("Unable to sync derived data archive");
            result = code;
        }
    }
    const _fwkCODE code = _wksArchive.sync();
    if (code != fwkOK) {
        FWK_LOG("Unable to sync workspace data archive");
        result = code;
    }
    return result;
}

// The slots must go before the workspace file: closeArchive() returns fwkE_STATE once isOpen() is
// false, so closing the file first would leave the slot archives open with no way to close them
// through it.
_fwkCODE fwkWorkspaceManagerImpl::close()
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return fwkE_STATE;
    }
    // A slot that fails to close is only logged: the result is the
    // workspace file's, so a closed workspace is never reported as open.
    if (closeArchives() != fwkOK) {
        FWK_LOG("Unable to close open archives");
    }
    const _fwkCODE code = _wksArchive.close();
    if (code != fwkOK) {
        FWK_LOG("Unable to close workspace data archive");
    }
    return code;
}

// Starts the copy that later writes go to. A save begun here is to be ended by commitSave() or
// abandonSave(), and the changes to the user section belong between the two calls.
_fwkCODE fwkWorkspaceManagerImpl::beginSave()
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return fwkE_STATE;
    }
    return _wksArchive.beginCopy();
}

_fwkCODE fwkWorkspaceManagerImpl::commitSave()
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return fwkE_STATE;
    }
    // The user section found by open() goes along because a failed commit has to read its items
    // back from the unchanged file.
    const _fwkCODE code = _wksArchive.commitCopy(_userSection);
    if (code != fwkOK) {
        FWK_LOG("Unable to write the workspace file %s", getFileName());
    }
    return code;
}

int fwkWorkspaceManagerImpl::saveError() const
{
    return _wksArchive.copyError();
}

_fwkCODE fwkWorkspaceManagerImpl::abandonSave()
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return fwkE_STATE;
    }
    return _wksArchive.dropCopy(_userSection);
}

fwkArchiveGroupImpl* fwkWorkspaceManagerImpl::getRootItem(ARCHIVES section) const
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return nullptr;
    }
    // An enum with a fixed underlying type can hold values outside its named ones, so the section
    // is checked before it is used as an index into kSectionNames.
    if (section != DATA_ARCHIVE && section != DERIVED_ARCHIVE && section != USER_ARCHIVE) {
        return nullptr;
    }
    // The result is null when the file has no such section, so callers have to test it even while
    // the workspace is open.
    return dynamic_cast<fwkArchiveGroupImpl*>(
        _wksArchive.getChild(fwkNetCDFHelper::NODEKIND_GROUP, kSectionNames[section]));
}

const char* fwkWorkspaceManagerImpl::getFileName() const
{
    return _wksArchive.getFileName();
}

_fwkCODE fwkWorkspaceManagerImpl::getWksSection(const char* path, ARCHIVES* section) const
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return fwkE_STATE;
    }
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return fwkE_NULL_ARG;
    }
    if (section == nullptr) {
        FWK_LOG("Parameter <section> is null");
        return fwkE_NULL_ARG;
    }
    // A path such as "/::SECTION_DERIVED::x" has "/" as branch 0 and the section name as branch 1,
    // which gives DERIVED_ARCHIVE. The root "/" alone has a single branch and is rejected with
    // fwkE_FORMAT, as is an unknown section name.
    fwkPath wksPath(path, "::");
    if (wksPath.getBranchCount() < 2) {
        FWK_LOG("Bad path format");
        return fwkE_FORMAT;
    }
    fwkString branch;
    if (wksPath.getBranch(1, &branch) == nullptr) {
        FWK_LOG("Unable to get branch");
        return fwkE_FORMAT;
    }
    if (!sectionNamed(textOf(branch), section)) {
        FWK_LOG("Unable to get branch section");
        return fwkE_FORMAT;
    }
    return fwkOK;
}

// --- archive slots -------------------------------------------------------------------

_fwkCODE fwkWorkspaceManagerImpl::openArchive(int index, const char* dataArchiveName,
                                              const char* derivedFolder)
{
    // The checks run from cheap to costly and change nothing: state, arguments, slot, readability
    // of the file. Only then is the data archive opened and, from it, the derived archive built.
    // On success the slot holds both archives.
    if (!isOpen()) {
        FWK_LOG("Workspace must be open");
        return fwkE_STATE;
    }
    if (dataArchiveName == nullptr) {
        FWK_LOG("Error on workspace archive: parameter <dataArchiveName> is null");
        return fwkE_NULL_ARG;
    }
    if (index < 0 || index > 1) {
        FWK_LOG("Index out of range");
        return fwkE_RANGE;
    }
    if (isArchiveOpen(index)) {
        FWK_LOG("Archive already open at index %d", index);
        return fwkE_STATE;
    }
    // The reason a file cannot be read is told as the system tells it (a
    // symlink loop, a denied folder); only a missing file is "does not exist".
    errno = 0;
    std::FILE* probe = std::fopen(dataArchiveName, "rb");
    if (probe == nullptr) {
        // errno is copied at once because later library calls, logging included, may change it. A
        // value of 0 means that fopen() gave no reason, and it is reported like a missing file.
        const int error = errno;
        if (error == 0 || error == ENOENT) {
            FWK_LOG("File does not exist: %s", dataArchiveName);
        } else {
            FWK_LOG("Unable to read %s: %s", dataArchiveName, std::strerror(error));
        }
        return fwkE_INNER;
    }
    std::fclose(probe);
    if (!isCompatibleDataArchive(dataArchiveName)) {
        FWK_LOG("Not compatible data archive: %s", dataArchiveName);
        return fwkE_INNER;
    }
    // Viewing a session leaves its file as it was: it opens read-only, and
    // for writing only once an item is copied or a formula set into it
    // (prepareSlotWrite).
    const boolean_t wasOpen = _dataArchive[index].isOpen();
    _fwkCODE code = _dataArchive[index].open(dataArchiveName, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to open external data archive: %s", dataArchiveName);
        // A file that failed to load leaves the slot empty.
        if (!wasOpen && _dataArchive[index].isOpen()) {
            // The earlier isArchiveOpen() test also lets through a slot whose data archive alone
            // is open. Through wasOpen, an archive that was open before this call is not closed by
            // its failure.
            _dataArchive[index].close();
        }
        return code;
    }
    // Results read from what the slot held before are never handed out again.
    _queryManager->dropArchive(static_cast<unsigned int>(index));
    // This has to follow the opening of the data archive, whose file name and contents the derived
    // archive is made from.
    code = openDerivedArchive(index, derivedFolder);
    if (code != fwkOK) {
        FWK_LOG("Unable to open external derived archive for data archive: %s", dataArchiveName);
        // Without its derived archive the slot is of no use, so the data archive is closed again
        // and a later openArchive() can start afresh. If that close fails as well, its code is
        // returned instead of the first one.
        const _fwkCODE closeCode = _dataArchive[index].close();
        if (closeCode != fwkOK) {
            FWK_LOG("Unable to close external data archive: %s", dataArchiveName);
            return closeCode;
        }
        return code;
    }
    return fwkOK;
}

// Forms "<folder>/<workspace stem>_<data file name>". With the folder "out", the workspace
// "team.wks" and the data archive "run.arc", the result is "out/team_run.arc". Without a folder,
// the directory part of the data archive's name is used.
_fwkCODE fwkWorkspaceManagerImpl::derivedFileName(int index, const char* derivedFolder, fwkString* out) const
{
    const char* dataName = _dataArchive[index].getFileName();
    const char* wksName = getFileName();
    if (dataName == nullptr || wksName == nullptr) {
        FWK_LOG("Unable to get archive file names");
        return fwkE_INNER;
    }
    const char* filePart = File_getName(dataName);
    const char* extension = File_getExtension(filePart);
    const char* wksPart = File_getName(wksName);
    const char* wksDot = std::strrchr(wksPart, '.');
    // The dot is searched for in the file part only, so one in a folder name does not cut the
    // stem: "dir.v1/team" gives "team". Without a dot the whole file part is the stem.
    const size_t stemLength =
        wksDot != nullptr ? static_cast<size_t>(wksDot - wksPart) : std::strlen(wksPart);
    if (out->set("") == nullptr) {
        return fwkE_INNER;
    }
    if (derivedFolder != nullptr) {
        if (out->set(derivedFolder) == nullptr) {
            return fwkE_INNER;
        }
    } else if (filePart > dataName &&
               out->set(dataName, static_cast<unsigned long>(filePart - dataName), 0) == nullptr) {
        return fwkE_INNER;
    }
    // The slash is added only after a non-empty folder. A data archive named without a directory
    // thus keeps a relative derived name; with the slash, the name would point to the root
    // directory.
    if (out->length() > 0 && out->append("/") == nullptr) {
        return fwkE_INNER;
    }
    // The precision of "%.*s" is an int, so the length is bounded before the cast; a larger value
    // could turn negative and no longer limit the copy.
    if (stemLength > 0x7fffffffu ||
        out->appendf("%.*s_%s", static_cast<int>(stemLength), wksPart, filePart) == nullptr) {
        FWK_LOG("Unable to form the derived archive name");
        return fwkE_INNER;
    }
    // The other slot's derived archive of the same name: "_<n>" before the
    // data extension.
    const int other = 1 - index;
    for (int counter = 1; counter <= 2 && isArchiveOpen(other) &&
                          std::strcmp(_derivedArchive[other].getFileName(), textOf(*out)) == 0;
         ++counter) {
        // If the other slot holds "out/team_run.arc", of 16 characters, 3 for the extension and 1
        // for its dot are cut, leaving "out/team_run". Appending "_1" and ".arc" gives
        // "out/team_run_1.arc", which differs, so the loop ends.
        if (extension != nullptr) {
            out->redim(out->length() - std::strlen(extension) - 1);
        }
        if (out->appendf("_%d", counter) == nullptr ||
            (extension != nullptr && out->appendf(".%s", extension) == nullptr)) {
            FWK_LOG("Unable to form the derived archive name");
            return fwkE_INNER;
        }
    }
    return fwkOK;
}

// Decides whether a file at the derived name may be replaced. Files the workspace holds open are
// ruled out first, so even a genuine derived archive is refused with fwkE_STATE while the other
// slot uses it.
_fwkCODE fwkWorkspaceManagerImpl::checkDerivedTarget(int index, const char* name) const
{
    struct stat st;
    if (stat(name, &st) != 0) {
        return fwkOK; // nothing there (or unreachable: building reports it)
    }
    // The slot's own derived archive is not listed, since it is the one about to be built.
    const fwkArchiveImpl* inUse[4] = {&_wksArchive, &_dataArchive[0], &_dataArchive[1],
                                      &_derivedArchive[1 - index]};
    for (const fwkArchiveImpl* archive : inUse) {
        if (archive->isOpen() && sameFile(st, archive->getFileName())) {
            FWK_LOG("File %s is open in the workspace: not replaced by a derived archive", name);
            return fwkE_STATE;
        }
    }
    // A file without the marker is replaced only when it certainly holds
    // nothing of anybody's: what a derived build cut short at its own name
    // left behind.
    if (st.st_size != 0 && !isDerivedArchiveFile(name) && !fwkArchiveImpl::isEmptyArchive(name)) {
        FWK_LOG("File %s is not a derived archive: not replaced", name);
        FWK_LOG("Move or delete %s (the derived archive of this session is built under that name), "
                "then open the session again",
                name);
        return fwkE_INNER;
    }
    return fwkOK;
}

// Runs in the order name, target check, temporary file, build, move. The target is checked before
// the temporary is created, so a refused target leaves nothing to clean up.
_fwkCODE fwkWorkspaceManagerImpl::openDerivedArchive(int index, const char* derivedFolder)
{
    if (index < 0 || index > 1) {
        FWK_LOG("Index out of range");
        return fwkE_RANGE;
    }
    if (!isOpen()) {
        FWK_LOG("Workspace is not open");
        return fwkE_STATE;
    }
    if (!_dataArchive[index].isOpen()) {
        FWK_LOG("Data Archive with index %d is not open", index);
        return fwkE_STATE;
    }
    fwkString name;
    _fwkCODE code = derivedFileName(index, derivedFolder, &name);
    if (code != fwkOK) {
        return code;
    }
    // Builds that a killed process left under a temporary name.
    File_removeStaleTemporaries(textOf(name));
    // No existing derived archive is reused (isCompatibleDerivedArchive accepts
    // none): it is built anew, replacing only a former derived archive.
    code = checkDerivedTarget(index, textOf(name));
    if (code != fwkOK) {
        FWK_LOG("Unable to create external derived archive: %s", textOf(name));
        return code;
    }
    // Built beside its name and renamed once complete: a build cut short
    // never leaves a file at the name that later opens would refuse.
    fwkString temp;
    // The return value is an errno value, 0 for success, which is why it goes to strerror() and is
    // not passed on as a _fwkCODE.
    const int error = File_createTemporary(textOf(name), &temp);
    if (error != 0) {
        FWK_LOG("Unable to create external derived archive: %s: %s", textOf(name), std::strerror(error));
        return fwkE_INNER;
    }
    fwkArchiveImpl& derived = _derivedArchive[index];
    code = buildDerivedArchive(index, textOf(temp), textOf(name));
    if (code == fwkOK) {
        // The move comes after buildDerivedArchive() has filled the archive and evaluated its
        // formulas, so only a complete archive replaces the former one.
        code = derived.moveTo(textOf(name));
        if (code != fwkOK) {
            FWK_LOG("Unable to create external derived archive: %s", textOf(name));
        }
    }
    if (code != fwkOK) {
        // Nothing of a failed build stays, open or on disk: the file is given
        // up before it is removed.
        if (derived.isOpen()) {
            derived.drop();
        }
        std::remove(textOf(temp));
    }
    return code;
}

// The contents come in layers: the marker, the data archive's structure, the workspace's derived
// section on top, and last the computed values. The formulas need the first three in place, so the
// update has to stay at the end.
_fwkCODE fwkWorkspaceManagerImpl::buildDerivedArchive(int index, const char* fileName,
                                                      const char* derivedName)
{
    fwkArchiveImpl& derived = _derivedArchive[index];
    _fwkCODE code = derived.build(fileName);
    if (code != fwkOK) {
        FWK_LOG("Unable to create external derived archive: %s", derivedName);
        return code;
    }
    code = derived.open(fileName);
    if (code != fwkOK) {
        FWK_LOG("Unable to open external derived archive: %s", derivedName);
        return code;
    }
    // checkDerivedTarget() looks for this attribute when the session is opened again. Without it,
    // the filled archive would be taken for a user's file and the next open would be refused.
    if (derived.addAttribute(DERIVED_MARKER, 1, 0, 0, _dataArchive[index].getFileName()) == nullptr) {
        FWK_LOG("Unable to create external derived archive: %s", derivedName);
        return fwkE_INNER;
    }
    code = _dataArchive[index].duplicate(&derived, 1, 1, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to create external derived archive: %s", derivedName);
        return code;
    }
    fwkArchiveGroupImpl* section = getRootItem(DERIVED_ARCHIVE);
    if (section == nullptr) {
        FWK_LOG("Bad workspace format workspace %s: group %s not found", getFileName(),
                kSectionNames[DERIVED_ARCHIVE]);
        return fwkE_FORMAT;
    }
    code = section->duplicate(&derived, 1, 0, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to create external derived archive: %s", derivedName);
        return code;
    }
    // Both archives of the slot are open by now, which updateDerivedArchive() requires. Its result
    // is the result of the build, so a single formula that fails makes the build fail, and
    // openArchive() with it.
    code = updateDerivedArchive(index, 1);
    if (code != fwkOK) {
        FWK_LOG("Unable to update derived channels");
    }
    return code;
}

_fwkCODE fwkWorkspaceManagerImpl::updateDerivedArchive(int index, signed char recompute)
{
    if (index < 0 || index > 1) {
        FWK_LOG("Index out of range");
        return fwkE_RANGE;
    }
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return fwkE_STATE;
    }
    if (!isArchiveOpen(index)) {
        FWK_LOG("External archive with index %d is not open", index);
        return fwkE_STATE;
    }
    fwkArchiveGroupImpl* section = getRootItem(DERIVED_ARCHIVE);
    fwkList<fwkArchiveChannelImpl*> channels;
    // The channels are listed from the workspace's derived section, not from the slot: the
    // workspace says which derived channels exist, and the slot index passed to the parser says
    // which session they are computed for.
    if (section == nullptr || section->getAllChannels(&channels, 1) == nullptr) {
        FWK_LOG("Unable to get derived channel list");
        return fwkE_INNER;
    }
    _fwkCODE result = fwkOK;
    // Only the value 1 evaluates the formulas; any other value just writes the archives out
    // through sync().
    if (recompute == 1) {
        fwkPath path("", "::");
        for (int i = 0; i < channels.count(); ++i) {
            fwkArchiveChannelImpl* channel = channels.at(i);
            const char* name = channel->getName();
            // Channels without a name or with a name starting with '@' are left out of the
            // evaluation.
            if (name == nullptr || name[0] == '@') {
                continue;
            }
            const char* errorText = nullptr;
            const char* text = channel->getPath(&path);
            const _fwkCODE code =
                text != nullptr ? _parser->evaluateFormula(text, &errorText, 0, index, nullptr) : fwkE_INNER;
            if (code != fwkOK) {
                FWK_LOG("Unable to evaluate formula for %s derived channel", name);
                // A failure is noted and the loop goes on, so the other channels still get their
                // values. With several failures the last code is kept, and the log names each
                // channel.
                result = code;
            }
        }
    }
    // The archives are written even after a failed formula, so the values that could be computed
    // are synced. A formula's error takes precedence over one from sync().
    const _fwkCODE code = sync();
    return result != fwkOK ? result : code;
}

// Each archive is tested on its own, so a slot with only one of the two open is closed as well,
// and an empty slot gives fwkOK. If both closes fail, the derived archive's code is returned.
_fwkCODE fwkWorkspaceManagerImpl::closeArchive(int index)
{
    if (!isOpen()) {
        FWK_LOG("Workspace is not open");
        return fwkE_STATE;
    }
    if (index < 0 || index > 1) {
        FWK_LOG("Index out of range");
        return fwkE_RANGE;
    }
    // Results read from the slot's archives go with them.
    _queryManager->dropArchive(static_cast<unsigned int>(index));
    _fwkCODE result = fwkOK;
    if (_dataArchive[index].isOpen()) {
        const _fwkCODE code = _dataArchive[index].close();
        if (code != fwkOK) {
            FWK_LOG("Unable to close external data archive with index %d", index);
            result = code;
        }
    }
    if (_derivedArchive[index].isOpen()) {
        const _fwkCODE code = _derivedArchive[index].close();
        if (code != fwkOK) {
            FWK_LOG("Unable to close derived data archive with index %d", index);
            result = code;
        }
    }
    return result;
}

_fwkCODE fwkWorkspaceManagerImpl::closeArchives()
{
    _fwkCODE result = fwkOK;
    for (int i = 0; i < 2; ++i) {
        if (!isArchiveOpen(i)) {
            continue;
        }
        // A failure in slot 0 does not keep slot 1 from being closed; the last failing code is
        // returned.
        const _fwkCODE code = closeArchive(i);
        if (code != fwkOK) {
            FWK_LOG("closeArchive returned an error");
            result = code;
        }
    }
    return result;
}

// A slot counts as open only when the workspace and both of its archives are open. A bad index is
// logged and answered with 0, so callers that test this first may then index the arrays.
boolean_t fwkWorkspaceManagerImpl::isArchiveOpen(int index) const
{
    if (index < 0 || index > 1) {
        FWK_LOG("Index out of range");
        return 0;
    }
    if (!isOpen()) {
        return 0;
    }
    return (_dataArchive[index].isOpen() && _derivedArchive[index].isOpen()) ? 1 : 0;
}

// Returns true without any change when the item lies in another archive or the data archive is
// already writable. The slot is used as an array index without a check, so it must be 0 or 1 for a
// non-null item. After false the caller must not use the item: it was null or has gone with its
// archive.
bool fwkWorkspaceManagerImpl::prepareSlotWrite(const fwkArchiveItemImpl* item, int slot)
{
    if (item == nullptr || item->getArchive() != &_dataArchive[slot] || !_dataArchive[slot].isReadOnly()) {
        return item != nullptr;
    }
    // A file that may not be written stays read-only: the write is refused.
    _dataArchive[slot].allowWrites();
    if (!_dataArchive[slot].isOpen()) {
        // The archive is no longer open, so the results read from it are discarded too.
        _queryManager->dropArchive(static_cast<unsigned int>(slot));
        return false;
    }
    return true;
}

// The file name plays no part: any file is accepted while the workspace is open, and a file that
// is no archive is found out only when openArchive() opens it.
boolean_t fwkWorkspaceManagerImpl::isCompatibleDataArchive(const char*) const
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
        return 0;
    }
    return 1;
}

boolean_t fwkWorkspaceManagerImpl::isCompatibleDerivedArchive(const char*) const
{
    if (!isOpen()) {
        FWK_LOG("Workspace not open");
    }
    return 0;
}

const char* fwkWorkspaceManagerImpl::getDataArchiveFileName(int index) const
{
    // isArchiveOpen() also rejects an index outside 0 and 1, so the array access below stays in
    // range.
    if (!isArchiveOpen(index)) {
        FWK_LOG("Archive at index %d is not open", index);
        return nullptr;
    }
    return _dataArchive[index].getFileName();
}

const char* fwkWorkspaceManagerImpl::getDerivedArchiveFileName(int index) const
{
    if (index < 0 || index > 1) {
        FWK_LOG("Index out of range");
        return nullptr;
    }
    if (!isArchiveOpen(index)) {
        FWK_LOG("Archive at index %d is not open", index);
        return nullptr;
    }
    return _derivedArchive[index].getFileName();
}

// --- query engine -------------------------------------------------------------------------

_fwkCODE fwkWorkspaceManagerImpl::getData(fwkArchiveQueryImpl* query, signed char refresh)
{
    // The query manager exists from construction to destruction, so these forwarding calls need no
    // null check. Whether a workspace or slot is open is not tested here either.
    return _queryManager->getData(query, refresh);
}

_fwkCODE fwkWorkspaceManagerImpl::remove(fwkArchiveQueryImpl* query)
{
    return _queryManager->remove(query);
}

_fwkCODE fwkWorkspaceManagerImpl::refreshData()
{
    return _queryManager->refreshData();
}

// --- channel reads ------------------------------------------------------------------------

_fwkCODE fwkWorkspaceManagerImpl::query(int archiveIndex, const char* path, unsigned int from,
                                        unsigned int to, unsigned long density, fwkVariant* values,
                                        fwkVariant* timestamps, fwkVariant* distances,
                                        fwkINTERPOLATION interpolation, signed char roundStride)
{
    if (path == nullptr) {
        FWK_LOG("Parameter <path> is null");
        return fwkE_NO_PATH;
    }
    // The 0 for local asks for the channel in slot archiveIndex and not for the workspace's own
    // item.
    fwkArchiveChannelImpl* channel = getChannel(path, 0, archiveIndex);
    if (channel == nullptr) {
        FWK_LOG("Unable to retrieve channel owner (LOCAL)");
        return fwkE_INNER;
    }
    const _fwkCODE code =
        channel->query(from, to, density, values, timestamps, distances, interpolation, roundStride);
    if (code != fwkOK) {
        FWK_LOG("Unable to query channel");
    }
    return code;
}

_fwkCODE fwkWorkspaceManagerImpl::getTimeAtDist(int archiveIndex, const char* path, unsigned int distance,
                                                signed char direction, unsigned int* time)
{
    if (path == nullptr) {
        FWK_LOG("Parameter <chPath> is null");
        return fwkE_NULL_PARAM;
    }
    if (time == nullptr) {
        FWK_LOG("Parameter <time> is null");
        return fwkE_NULL_PARAM;
    }
    fwkArchiveChannelImpl* channel = getChannel(path, 0, archiveIndex);
    if (channel == nullptr) {
        FWK_LOG("Unable to retrieve channel owner (LOCAL)");
        return fwkE_INNER;
    }
    // The distance and time channels are taken from the same dimension as the requested channel,
    // so one sample index is used for both. The requested channel only leads to the dimension; its
    // own values are not read.
    fwkArchiveTimeDimImpl* dim = channel->getDimension();
    fwkArchiveChannelImpl* distChannel = dim != nullptr ? dim->getDistChannel() : nullptr;
    fwkArchiveChannelImpl* timeChannel = dim != nullptr ? dim->getTimeChannel() : nullptr;
    if (distChannel == nullptr || timeChannel == nullptr) {
        FWK_LOG("Unable to find distance value");
        return fwkE_INNER;
    }
    fwkVariant value(fwkTYPE_UINT32, &distance);
    unsigned long slot = 0;
    // Looks up the sample index of the distance. If the seek gives slot 2 and the time channel
    // holds 0, 5, 9, the answer is 9.
    _fwkCODE code = distChannel->seekStrictlyMonotonic(&value, direction, &slot);
    if (code != fwkOK) {
        FWK_LOG("Unable to find distance value");
        return code;
    }
    fwkVariant stamp;
    code = timeChannel->read(slot, 1, &stamp);
    // A read can succeed and still deliver no sample. That case is turned into an error here,
    // since the value at index 0 is taken next; on every failure the caller's time stays
    // unchanged.
    if (code == fwkOK && stamp.length() < 1) {
        code = fwkE_INNER;
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to read distance value");
        return code;
    }
    *time = stamp.getAs<unsigned int>(0, 0);
    return fwkOK;
}
