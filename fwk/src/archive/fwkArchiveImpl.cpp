// The archive root: creates, opens, synchronises and closes the netCDF-4 file
// and owns the whole item tree.
#include "fwkArchiveImpl.h"
#include "fwkFileUtils.h"
#include "fwkPath.h"

#include <netcdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

const fwkArchiveAttributeImpl::_AttrInfoRecord archiveStructAttrInfo[] = {
    {"@version", fwkTYPE_CHAR, 32, 32, 0, 0, 1, ""},
};
const unsigned long archiveStructAttrInfoCount =
    sizeof(archiveStructAttrInfo) / sizeof(archiveStructAttrInfo[0]);

const int kDescriptionIndex = 0;
const int kVersionIndex = 4;
// Runs before a release on the thread closes its handle (setReleaseHook).
std::atomic<void (*)()> releaseHook{nullptr};

const char kDescriptionTag[] = "QZD_0.14";
const char kVersionTag[] = "WKS_2.00";

// A file by its device and inode; inode 0 is none.
struct FileKey {
    dev_t device;
    ino_t inode;
};

// True when `st` is the regular file `own` and has no other name: the only
// kind of file that a failure empties or removes. A file with a second name,
// or reached through a link, may be somebody's.
bool ownedAlone(const struct stat& st, const FileKey& own)
{
    return own.inode != 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_dev == own.device &&
           st.st_ino == own.inode;
}

// Lets go of the file `name` of `ncid`, whose close failed (a full disk).
// HDF5 then still wants to write what it could not flush, at every later
// close and at library shutdown, where a failure crashes the process. Its
// descriptors of the file are pointed at the null device, where every write
// succeeds. The first close after a failed flush fails too, clearing what the
// failed one left in HDF5's cache; the next one goes through, and HDF5 forgets
// the file. Until it does (for the life of the process, should it never), a
// descriptor of ours keeps the file's inode taken: HDF5 knows its open files
// by inode, and would take a new file that got this one's number for it. A
// file given up that is `own` (null for a file that is kept) is emptied
// through that descriptor, so that it holds no room;
// what could not be written is lost either way. nc_abort does not help: it
// skips only netCDF's own writes, and a handle it drops after HDF5 failed
// crashes that shutdown.
void letGo(int ncid, const char* name, const FileKey* own)
{
    struct stat st;
    const bool regular = name != nullptr && stat(name, &st) == 0 && S_ISREG(st.st_mode);
    const int kept = regular ? File_detach(name) : -1;
    if (kept >= 0 && own != nullptr && fstat(kept, &st) == 0 && ownedAlone(st, *own) &&
        ftruncate(kept, 0) != 0) {
        FWK_LOG("Unable to empty %s: %s", name, std::strerror(errno));
    }
    int status = nc_close(ncid);
    if (status != NC_NOERR) {
        status = nc_close(ncid);
    }
    if (status == NC_NOERR && kept >= 0) {
        ::close(kept);
    }
}

// Closes the file of a build or a copy that is given up, without removing it.
void giveUp(int ncid, const char* name, const FileKey& own)
{
    if (ncid != -1 && nc_close(ncid) != NC_NOERR) {
        letGo(ncid, name, &own);
    }
}

// Closes a file that is given up and removes it when it is `own` (anything
// else stays: a device or a pipe that was written straight, a file that has
// another name).
void discard(int ncid, const char* name, const FileKey& own)
{
    giveUp(ncid, name, own);
    struct stat st;
    if (lstat(name, &st) == 0 && ownedAlone(st, own)) {
        std::remove(name);
    }
}

} // namespace

fwkArchiveImpl::fwkArchiveImpl()
    : fwkArchiveGroupImpl(nullptr), _session(nullptr), _readOnly(0), _fileId(-1), _exchanged(0),
      _copyError(0), _openDevice(0), _openInode(0), _ownDevice(0), _ownInode(0), _pending(1), _held(0)
{
    _kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
    _attrStructuralCount += archiveStructAttrInfoCount;
    std::setlocale(LC_ALL, "C");
}

fwkArchiveImpl::~fwkArchiveImpl()
{
    // A file left open would lose the samples written since the last sync.
    if (isOpen()) {
        close();
    }
    awaitRelease();
}

_fwkCODE fwkArchiveImpl::startFile(const char* fileName, const char* nullText, const char* openText)
{
    if (fileName == nullptr) {
        FWK_LOG("%s", nullText);
        return fwkE_NULL_ARG;
    }
    if (isOpen()) {
        FWK_LOG("%s", openText);
        return fwkE_STATE;
    }
    written();
    _held = 0;
    // A tree left by an earlier build or a failed open is discarded.
    const _fwkCODE code = clean_allList();
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArchiveGroupImpl::clean_allList()");
    }
    return code;
}

_fwkCODE fwkArchiveImpl::build(const char* fileName)
{
    _fwkCODE code = startFile(fileName, "Error on creating archive: parameter <fileName> is null",
                              "Error on creating archive because it is open");
    if (code != fwkOK) {
        return code;
    }
    int ncid = -1;
    ownFile(nullptr);
    int status = nc_create(fileName, NC_NETCDF4 | NC_SHARE, &ncid);
    if (status != NC_NOERR) {
        FWK_LOG("Error on creating file <%s>: %s", fileName, nc_strerror(status));
        return fwkE_INNER;
    }
    ownFile(fileName);
    _id = ncid;
    status = nc_enddef(ncid);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to put archive in data mode: %s", nc_strerror(status));
        // A file that cannot be written (a full disk) is no archive: no
        // handle of it stays open.
        giveUp(ncid, fileName, {_ownDevice, _ownInode});
        _id = -1;
        return fwkE_INNER;
    }
    {
        fwkArchiveDefineSession session(this);
        code = fwkArchiveGroupImpl::build("\\");
        if (code != fwkOK) {
            FWK_LOG("Unable to fwkArchiveGroupImpl::build(): %i", code);
        }
        if (code == fwkOK) {
            code = buildAttrStructural(archiveStructAttrInfo, archiveStructAttrInfoCount);
            if (code != fwkOK) {
                FWK_LOG("Unable to create structural attributes");
            }
        }
        if (code == fwkOK) {
            fwkVariant tag(fwkTYPE_CHAR, kDescriptionTag, sizeof(kDescriptionTag));
            if (setAttrValue(kDescriptionIndex, &tag) != fwkOK) {
                FWK_LOG("Unable to set attribute value");
                code = fwkE_INNER;
            }
            fwkVariant version(fwkTYPE_CHAR, kVersionTag, sizeof(kVersionTag));
            if (setAttrValue(kVersionIndex, &version) != fwkOK) {
                FWK_LOG("Unable to set wks attribute value");
                code = fwkE_INNER;
            }
        }
        const _fwkCODE ended = session.end();
        if (code == fwkOK) {
            code = ended;
        }
    }
    status = nc_close(ncid);
    _id = -1;
    if (status != NC_NOERR) {
        FWK_LOG("Error on closing file: %s", nc_strerror(status));
        const FileKey own{_ownDevice, _ownInode};
        letGo(ncid, fileName, &own);
        return fwkE_INNER;
    }
    return code;
}

_fwkCODE fwkArchiveImpl::open(const char* fileName)
{
    return open(fileName, 0);
}

_fwkCODE fwkArchiveImpl::open(const char* fileName, boolean_t readOnly)
{
    return openAs(fileName, readOnly, 0);
}

_fwkCODE fwkArchiveImpl::openEventsOnly(const char* fileName)
{
    return openAs(fileName, 1, 1);
}

_fwkCODE fwkArchiveImpl::openAs(const char* fileName, boolean_t readOnly, boolean_t eventsOnly)
{
    _fwkCODE code = startFile(fileName, "Error on opening archive: parameter <fileName> is null",
                              "Error on opening archive because already open");
    if (code != fwkOK) {
        return code;
    }
    int ncid = -1;
    const int status = nc_open(fileName, readOnly ? NC_NOWRITE : NC_WRITE | NC_SHARE, &ncid);
    if (status != NC_NOERR) {
        FWK_LOG("Error on opening file <%s>: %s", fileName, nc_strerror(status));
        return fwkE_NOT_ADDED;
    }
    _id = ncid;
    _readOnly = readOnly ? 1 : 0;
    struct stat st;
    const bool known = stat(fileName, &st) == 0;
    _openDevice = known ? st.st_dev : 0;
    _openInode = known ? st.st_ino : 0;
    // The file the last build made stays the archive's own; any other is not.
    if (lstat(fileName, &st) != 0 || st.st_dev != _ownDevice || st.st_ino != _ownInode) {
        ownFile(nullptr);
    }
    code = fwkArchiveGroupImpl::load(ncid, eventsOnly);
    if (code != fwkOK) {
        FWK_LOG("Unable to load groups of file %s", fileName);
        return code;
    }
    code = loadAttrStructural(archiveStructAttrInfo, archiveStructAttrInfoCount);
    if (code != fwkOK) {
        FWK_LOG("Unable to load structural attributes");
        return code;
    }
    _kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
    if (_fileName.set(fileName) == nullptr) {
        return fwkE_INNER;
    }
    return fwkOK;
}

_fwkCODE fwkArchiveImpl::allowWrites()
{
    if (!isOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    if (!_readOnly) {
        return fwkOK;
    }
    // HDF5 opens a file for writing only while no handle of it is open
    // read-only: the names of the items' objects are read first, then the
    // file is opened again from its name, which must still lead to it.
    const char* name = _fileName.get(0);
    struct stat st;
    if (stat(name, &st) != 0 || st.st_dev != _openDevice || st.st_ino != _openInode ||
        access(name, W_OK) != 0) {
        FWK_LOG("Unable to write %s: the file may not be written or was replaced", name);
        return fwkE_STATE;
    }
    std::vector<std::string> names;
    _fwkCODE code = netcdfNames(_id, &names);
    if (code != fwkOK) {
        return code;
    }
    int status = nc_close(_id);
    if (status != NC_NOERR) {
        FWK_LOG("Error on closing file: %s", nc_strerror(status));
        return fwkE_INNER;
    }
    int ncid = -1;
    status = nc_open(name, NC_WRITE | NC_SHARE, &ncid);
    const boolean_t writable = status == NC_NOERR ? 1 : 0;
    if (!writable) {
        FWK_LOG("Unable to open %s for writing: %s", name, nc_strerror(status));
        status = nc_open(name, NC_NOWRITE, &ncid);
    }
    code = status == NC_NOERR ? bindNames(ncid, names) : fwkE_INNER;
    if (code != fwkOK) {
        // No handle of the file the items were loaded from is left.
        FWK_LOG("Unable to open %s again: the archive is closed", name);
        if (status == NC_NOERR) {
            nc_close(ncid);
        }
        forgetFile();
        return fwkE_INNER;
    }
    _id = ncid;
    _readOnly = writable ? 0 : 1;
    return writable ? fwkOK : fwkE_STATE;
}

_fwkCODE fwkArchiveImpl::close()
{
    awaitRelease();
    if (!isOpen()) {
        FWK_LOG("Error on closing file because not open");
        return fwkE_STATE;
    }
    // A change still open was never committed: the file stays as it is.
    if (inCopy()) {
        FWK_LOG("Copy of %s dropped at close", _fileName.get(0));
        clean_allList();
        const _fwkCODE reopened = reopenPrevious();
        discardCopy(_id);
        _id = _fileId; // -1 when the previous file could not be opened again
        _fileId = -1;
        _exchanged = 0;
        if (reopened != fwkOK) {
            _readOnly = 0;
            _fileName.set("");
            return reopened;
        }
    }
    // A count that cannot be stored fails the close, which still closes. So
    // does a file that cannot be written (a full disk): an archive left open
    // would refuse every later open and build.
    const _fwkCODE stored = _readOnly ? fwkOK : storeSlotCounts();
    _fwkCODE result = stored;
    int status = _readOnly ? NC_NOERR : nc_sync(_id);
    if (status != NC_NOERR) {
        FWK_LOG("Error on synchronize to disk: %s", nc_strerror(status));
        result = fwkE_NOT_ADDED;
    }
    status = nc_close(_id);
    if (status != NC_NOERR) {
        FWK_LOG("Error on closing file: %s", nc_strerror(status));
        result = fwkE_NOT_ADDED;
        letGo(_id, _fileName.get(0), nullptr);
    }
    const _fwkCODE code = forgetFile();
    return result != fwkOK ? result : code;
}

_fwkCODE fwkArchiveImpl::forgetFile()
{
    _id = -1;
    _readOnly = 0;
    ownFile(nullptr);
    const _fwkCODE code = clean_allList();
    _fileName.set("");
    return code;
}

void fwkArchiveImpl::drop()
{
    if (!isOpen() || inCopy()) {
        return;
    }
    clean_allList();
    // The file the handle has: a failed open has not named the archive yet.
    size_t length = 0;
    std::vector<char> path;
    if (nc_inq_path(_id, &length, nullptr) == NC_NOERR) {
        path.resize(length + 1, '\0');
        nc_inq_path(_id, nullptr, path.data());
    }
    discard(_id, path.empty() ? _fileName.get(0) : path.data(), {_ownDevice, _ownInode});
    ownFile(nullptr);
    _id = -1;
    _readOnly = 0;
    _fileName.set("");
}

_fwkCODE fwkArchiveImpl::sync()
{
    if (!isOpen()) {
        FWK_LOG("Error on synchronize to disk because not open");
        return fwkE_STATE;
    }
    if (_readOnly || (!_pending && !_held)) {
        return fwkOK; // nothing can be pending
    }
    const _fwkCODE stored = storeSlotCounts();
    if (stored != fwkOK) {
        return stored;
    }
    const int status = nc_sync(_id);
    if (status != NC_NOERR) {
        FWK_LOG("Error on synchronize to disk: %s", nc_strerror(status));
        return fwkE_INNER;
    }
    _pending = 0;
    _held = 0;
    return fwkOK;
}

_fwkCODE fwkArchiveImpl::beginCopy()
{
    if (!isOpen() || _readOnly || _session != nullptr || inCopy()) {
        FWK_LOG("Unable to write a copy of %s: not open for writing, or busy",
                isOpen() ? _fileName.get(0) : "the archive");
        return fwkE_STATE;
    }
    _copyError = 0;
    _fwkCODE code = sync();
    if (code != fwkOK) {
        return code;
    }
    int error = copyBeside();
    if (error == ENOSPC && _release.joinable()) {
        // The previous copy's room is still on its way back: once it is
        // back, once more.
        awaitRelease();
        error = copyBeside();
    }
    if (error == 0 && _exchanged) {
        return fwkOK;
    }
    int copyId = -1;
    int status = NC_NOERR;
    if (error == 0) {
        status = nc_open(_copyName.get(0), NC_WRITE | NC_SHARE, &copyId);
    }
    if (error == 0 && status == NC_NOERR) {
        const int fileId = _id;
        code = rebind(fileId, copyId);
        if (code == fwkOK) {
            _fileId = fileId;
            written();
            return fwkOK;
        }
        rebind(copyId, fileId); // back, for the items that did move
        _id = fileId;
    }
    if (error != 0) {
        FWK_LOG("Unable to copy %s: %s", _fileName.get(0), std::strerror(error));
        _copyError = error;
    } else if (status != NC_NOERR) {
        FWK_LOG("Unable to open the copy %s: %s", _copyName.get(0), nc_strerror(status));
    }
    discardCopy(copyId);
    return fwkE_INNER;
}

int fwkArchiveImpl::copyBeside()
{
    // A link stays: the copy is made beside the file it leads to.
    if (_copyTarget.set(File_linkTarget(_fileName.get(0)).c_str()) == nullptr) {
        return ENOMEM;
    }
    const char* target = _copyTarget.get(0);
    int error = File_createTemporary(target, &_copyName);
    if (error != 0) {
        _copyTarget.clean();
        return error;
    }
    ownFile(_copyName.get(0));
    error = File_copy(target, _copyName.get(0));
    // The copy holds the previous content at the file's name; the open file,
    // under the copy's name, takes the change. A file with another name is
    // not exchanged, or the change would reach that name as it is written:
    // the copy takes the change, as where the file system cannot exchange.
    struct stat st;
    if (error == 0 && stat(target, &st) == 0 && st.st_nlink == 1) {
        error = File_exchange(_copyName.get(0), target);
        if (error == 0) {
            _exchanged = 1;
            ownFile(_copyName.get(0));
        } else if (error == EINVAL || error == ENOSYS) {
            error = 0;
        }
    }
    if (error != 0) {
        discardCopy(-1);
    }
    return error;
}

_fwkCODE fwkArchiveImpl::commitCopy(fwkArchiveGroupImpl* reload)
{
    if (!inCopy()) {
        FWK_LOG("No copy of the archive to commit");
        return fwkE_STATE;
    }
    _copyError = 0;
    _fwkCODE code = sync();
    int replaced = -1;
    if (code == fwkOK) {
        // After an exchange the file's name holds the copy, which the rename
        // drops; without one it holds the previous file, still open below.
        const int error = _exchanged ? File_replaceHolding(_copyName.get(0), _copyTarget.get(0), &replaced)
                                     : File_replace(_copyName.get(0), _copyTarget.get(0));
        if (error != 0) {
            FWK_LOG("Unable to replace %s: %s", _fileName.get(0), std::strerror(error));
            _copyError = error;
            code = fwkE_INNER;
        }
    }
    if (code != fwkOK) {
        dropCopy(reload);
        return code;
    }
    // The previous file was flushed before the copy: its handle has nothing
    // to write.
    if (_fileId != -1) {
        nc_close(_fileId);
    }
    _fileId = -1;
    _exchanged = 0;
    _copyName.clean();
    _copyTarget.clean();
    ownFile(nullptr);
    release(replaced);
    return fwkOK;
}

void fwkArchiveImpl::release(int fd)
{
    constexpr blkcnt_t kBlocksOnThread = (4 << 20) / 512; // 4 MiB in stat's 512-byte blocks
    struct stat st;
    if (fd < 0) {
        return;
    }
    if (fstat(fd, &st) == 0 && st.st_blocks >= kBlocksOnThread) {
        awaitRelease();
        try {
            _release = std::thread([fd] {
                if (void (*hook)() = releaseHook.load()) {
                    hook();
                }
                ::close(fd);
            });
            return;
        } catch (const std::system_error&) {
            // no thread to be had: closed here
        }
    }
    ::close(fd);
}

void fwkArchiveImpl::discardCopy(int copyId)
{
    if (_copyName.get(0) != nullptr && _copyName.get(0)[0] != '\0') {
        discard(copyId, _copyName.get(0), {_ownDevice, _ownInode});
    }
    _copyName.clean();
    _copyTarget.clean();
    ownFile(nullptr);
}

void fwkArchiveImpl::ownFile(const char* name)
{
    struct stat st;
    const bool alone = name != nullptr && lstat(name, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    _ownDevice = alone ? st.st_dev : 0;
    _ownInode = alone ? st.st_ino : 0;
}

void fwkArchiveImpl::setReleaseHook(void (*hook)())
{
    releaseHook.store(hook);
}

void fwkArchiveImpl::awaitRelease()
{
    if (_release.joinable()) {
        _release.join();
    }
}

_fwkCODE fwkArchiveImpl::dropCopy(fwkArchiveGroupImpl* reload)
{
    if (!inCopy()) {
        return fwkOK;
    }
    written();
    // The changed file's handle cannot be trusted after a failure (a full
    // disk): it is dropped as a copy's once the previous file is open again.
    const _fwkCODE reopened = reopenPrevious();
    if (reopened != fwkOK) {
        return reopened;
    }
    // Items the change made exist in the copy only: they are forgotten here
    // and read again from the file once every other item points at it.
    if (reload != nullptr) {
        reload->forgetHierarchicalItems();
    }
    const int copyId = _id;
    _fwkCODE code = rebind(copyId, _fileId);
    _fileId = -1;
    discardCopy(copyId);
    if (code == fwkOK && reload != nullptr) {
        code = reload->loadSubGroups(0, 1);
    }
    return code;
}

int fwkArchiveImpl::copyError() const
{
    return _copyError;
}

void fwkArchiveImpl::written()
{
    _pending = 1;
}

boolean_t fwkArchiveImpl::inCopy() const
{
    return _fileId != -1 || _exchanged ? 1 : 0;
}

_fwkCODE fwkArchiveImpl::reopenPrevious()
{
    if (!_exchanged) {
        return fwkOK;
    }
    int fileId = -1;
    const int status = nc_open(_copyTarget.get(0), NC_WRITE | NC_SHARE, &fileId);
    if (status != NC_NOERR) {
        FWK_LOG("Unable to open %s again: %s", _copyTarget.get(0), nc_strerror(status));
        return fwkE_INNER;
    }
    _fileId = fileId;
    _exchanged = 0;
    return fwkOK;
}

boolean_t fwkArchiveImpl::isOpen() const
{
    return _id != -1 ? 1 : 0;
}

boolean_t fwkArchiveImpl::isReadOnly() const
{
    return isOpen() && _readOnly ? 1 : 0;
}

const char* fwkArchiveImpl::getFileName() const
{
    return _fileName.get(0);
}

const char* fwkArchiveImpl::getVersion()
{
    if (!isOpen()) {
        FWK_LOG("Archive is not open");
        return nullptr;
    }
    const char* text = getAttrText(kDescriptionIndex, &_version);
    if (text == nullptr) {
        FWK_LOG("Unable to get structural attribute");
    }
    return text;
}

fwkArchiveChannelImpl* fwkArchiveImpl::getChannel(const fwkPath* path)
{
    if (path == nullptr) {
        FWK_LOG("Param <path> is null");
        return nullptr;
    }
    const int n = path->getBranchCount();
    if (n <= 2) {
        FWK_LOG("Bad path format");
        return nullptr;
    }
    // Branches 1 to n-3 name groups, n-2 a time dimension, n-1 a channel.
    fwkArchiveItemImpl* item = this;
    fwkString branch;
    for (int i = 1; i < n && item != nullptr; ++i) {
        if (path->getBranch(static_cast<unsigned long>(i), &branch) == nullptr) {
            FWK_LOG("Unable to get item name");
            return nullptr;
        }
        const fwkNetCDFHelper::_NODEKIND kind = i == n - 1   ? fwkNetCDFHelper::NODEKIND_CHANNEL
                                                : i == n - 2 ? fwkNetCDFHelper::NODEKIND_TIMEDIM
                                                             : fwkNetCDFHelper::NODEKIND_GROUP;
        item = item->getChild(kind, branch.get(0) != nullptr ? branch.get(0) : "");
    }
    return dynamic_cast<fwkArchiveChannelImpl*>(item);
}

bool fwkArchiveImpl::hasRootAttribute(const char* fileName, const char* attrName)
{
    if (fileName == nullptr || attrName == nullptr) {
        return false;
    }
    int ncid = -1;
    if (nc_open(fileName, NC_NOWRITE, &ncid) != NC_NOERR) {
        return false;
    }
    const char* prefix = fwkNetCDFHelper::getAttrPrefix(fwkNetCDFHelper::NODEKIND_ARCHIVE);
    const size_t nameLength = std::strlen(attrName);
    int natts = 0;
    bool found = false;
    if (prefix != nullptr && nc_inq_natts(ncid, &natts) == NC_NOERR) {
        char attName[NC_MAX_NAME + 1];
        for (int i = 0; i < natts && !found; ++i) {
            if (nc_inq_attname(ncid, NC_GLOBAL, i, attName) != NC_NOERR) {
                continue;
            }
            attName[NC_MAX_NAME] = '\0';
            // Only names of the right length and prefix are decoded (others
            // would be logged as malformed).
            if (std::strlen(attName) != fwkNetCDFHelper::HEADER_LENGTH + nameLength ||
                std::strncmp(attName, prefix, std::strlen(prefix)) != 0) {
                continue;
            }
            fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_GROUP;
            const char* plain =
                fwkNetCDFHelper::decodeName(attName, &kind, nullptr, nullptr, nullptr, nullptr, nullptr);
            found = plain != nullptr && kind == fwkNetCDFHelper::NODEKIND_ARCHIVE &&
                    std::strcmp(plain, attrName) == 0;
        }
    }
    nc_close(ncid);
    return found;
}

bool fwkArchiveImpl::isEmptyArchive(const char* fileName)
{
    if (fileName == nullptr) {
        return false;
    }
    int ncid = -1;
    if (nc_open(fileName, NC_NOWRITE, &ncid) != NC_NOERR) {
        return false;
    }
    int groups = -1;
    const bool groupless = nc_inq_grps(ncid, &groups, nullptr) == NC_NOERR && groups == 0;
    nc_close(ncid);
    if (!groupless) {
        return false;
    }
    fwkArchiveImpl probe;
    if (probe.openEventsOnly(fileName) != fwkOK) {
        return false;
    }
    fwkArchiveTimeDimImpl* events = probe.getTimeDim("@event");
    const bool empty = events != nullptr && events->getLength() == 0;
    probe.close();
    return empty;
}

_fwkCODE fwkArchiveImpl::moveTo(const char* fileName)
{
    if (!isOpen() || fileName == nullptr) {
        FWK_LOG("Unable to move the archive: not open, or no name");
        return fwkE_STATE;
    }
    _fwkCODE code = sync();
    if (code != fwkOK) {
        return code;
    }
    const int error = File_replace(_fileName.get(0), fileName);
    if (error != 0) {
        FWK_LOG("Unable to rename %s to %s: %s", _fileName.get(0), fileName, std::strerror(error));
        return fwkE_INNER;
    }
    return _fileName.set(fileName) != nullptr ? fwkOK : fwkE_INNER;
}
