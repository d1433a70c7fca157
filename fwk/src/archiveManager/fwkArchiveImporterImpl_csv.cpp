// The CSV importer.
#include "fwkArchiveImporterImpl_csv.h"

#include "fwkCachedReader.h"
#include "fwkFileUtils.h"
#include "fwkImportSupport.h"
#include "fwkStringList.h"

namespace {

// The checks every pass makes on a source file.
_fwkCODE checkSource(const char* path)
{
    // Both passes and createStructure come through here, so a null list entry or a file that
    // disappears between the passes ends as an error code before any reader is opened.
    if (path == nullptr) {
        FWK_LOG("Param <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (!File_exists(path)) {
        FWK_LOG("File does not exist");
        return fwkE_STATE;
    }
    if (fwkString::_COMPARE(File_getExtension(path), "csv", 1) != 0) {
        FWK_LOG("bad file extension");
        return fwkE_INVALID;
    }
    return fwkOK;
}

} // namespace

// The importer owns the protocol object for its whole life. Options, the channel layout and the
// info/data mode all live in it, which is how the separate passes over the files share what they
// learn.
fwkArchiveImporterImpl_csv::fwkArchiveImporterImpl_csv() : _protocol(new fwkProtocolManager_csv(CACHE_ROWS))
{
}

fwkArchiveImporterImpl_csv::~fwkArchiveImporterImpl_csv()
{
    delete _protocol;
}

const char* fwkArchiveImporterImpl_csv::importName() const
{
    return fwkProtocolManager_csv::FORMAT_NAME;
}

const char* fwkArchiveImporterImpl_csv::importDescription() const
{
    return fwkProtocolManager_csv::FORMAT_DESCRIPTION;
}

const char* fwkArchiveImporterImpl_csv::importFileExt() const
{
    return "csv";
}

signed char fwkArchiveImporterImpl_csv::importMultipleFiles() const
{
    return 1;
}

// This setter and the ones below store nothing here: each forwards to the protocol and returns its
// code, so any check of the value is the protocol's.
_fwkCODE fwkArchiveImporterImpl_csv::setOption_columnSeparator(const char* separator)
{
    return _protocol->setOption_columnSeparator(separator);
}

_fwkCODE fwkArchiveImporterImpl_csv::setOption_columnTimestamp(int column)
{
    return _protocol->setOption_columnTimestamp(column);
}

_fwkCODE fwkArchiveImporterImpl_csv::setOption_hasHeadings(signed char hasHeadings)
{
    return _protocol->setOption_hasHeadings(hasHeadings);
}

_fwkCODE fwkArchiveImporterImpl_csv::setOption_rate(double rate)
{
    return _protocol->setOption_rate(rate);
}

_fwkCODE fwkArchiveImporterImpl_csv::setOption_fieldsType(fwkTYPE type)
{
    return _protocol->setOption_fieldsType(type);
}

_fwkCODE fwkArchiveImporterImpl_csv::setOption_timeScale(double scale)
{
    return _protocol->setOption_timeScale(scale);
}

// --- the import ------------------------------------------------------------------

_fwkCODE fwkArchiveImporterImpl_csv::importFiles(const fwkStringList* srcFilePaths,
                                                 const char* archiveFileName)
{
    if (srcFilePaths == nullptr) {
        FWK_LOG("Parameter <srcFolderPath> is null");
        return fwkE_NULL_PARAM;
    }
    // buildArchive reads entry 0 without checking the count, so an empty list has to be turned
    // away here.
    if (srcFilePaths->count() == 0) {
        FWK_LOG("Parameter <srcFilePaths> list do not contains files");
        return fwkE_INVALID;
    }
    if (archiveFileName == nullptr) {
        FWK_LOG("Parameter <archiveFileName> is null");
        return fwkE_NULL_PARAM;
    }
    // First of two passes over the sources: this one only measures (channels, rate, length),
    // because the time dimension must be created with its length before any sample is written. A
    // failure here skips the loop and the length check and leaves at the return below them.
    _fwkCODE code = _protocol->toInfoMode();
    if (code != fwkOK) {
        FWK_LOG("Unable to reset protocol info");
    }
    for (int i = 0; i < srcFilePaths->count() && code == fwkOK; ++i) {
        const char* path = srcFilePaths->at(i)->get(0);
        // The files share one channel layout: the first line read while the channel count is 0
        // sets it up, and later files only add to the gathered information.
        code = analyseFile(path);
        if (code != fwkOK) {
            FWK_LOG("Unable to create group structure from file %s", path);
        }
    }
    // The archive model has no time dimension without slots: an import with
    // nothing to take ends here, before any archive exists.
    if (code == fwkOK && _protocol->getMaxDimLength() == 0) {
        FWK_LOG(_protocol->getChannelCount() == 0 ? "No channels to import" : "No data to import");
        code = fwkE_STATE;
    }
    if (code != fwkOK) {
        return code;
    }
    // The target is taken only once the sources are known to convert.
    fwkImportTarget target;
    // With replace 1 an existing archive is accepted as the target, but one that is also a source
    // file is still refused.
    code = target.begin(srcFilePaths, archiveFileName, 1);
    if (code != fwkOK) {
        return code;
    }
    // buildArchive closes the archive before it returns, so finish moves or keeps a file that is
    // no longer being written. A failed build goes through finish too, which then decides what
    // happens to the temporary file.
    return target.finish(buildArchive(srcFilePaths, target.tempName()));
}

_fwkCODE fwkArchiveImporterImpl_csv::buildArchive(const fwkStringList* srcFilePaths, const char* fileName)
{
    fwkArchiveImpl archive;
    fwkArchiveGroupImpl* group = nullptr;
    _fwkCODE code = fwkImport_createArchive(&archive, fileName, &group);
    const char* first = srcFilePaths->at(0)->get(0);
    if (code == fwkOK) {
        // The layout comes from what the first pass left in the protocol; the first path is only
        // checked again and named in the log. The channels are handed to the protocol here, before
        // it enters data mode.
        code = createStructure(first, group);
        if (code != fwkOK) {
            FWK_LOG("Unable to create group structure from file %s", first);
        }
    }
    if (code == fwkOK) {
        code = _protocol->toDataMode();
        if (code != fwkOK) {
            FWK_LOG("Unable to reset protocol info");
        }
    }
    for (int i = 0; i < srcFilePaths->count() && code == fwkOK; ++i) {
        const char* path = srcFilePaths->at(i)->get(0);
        code = importData(path);
        if (code != fwkOK) {
            FWK_LOG("Unable to load data from %s", path);
        } else {
            // Runs after each file, not once at the end: three sources give three calls, each
            // before the next file is opened. A file that failed to load is not finalized.
            code = _protocol->finalizeDataMode();
            if (code != fwkOK) {
                FWK_LOG("Unable to reset protocol info");
            }
        }
    }
    // Every line may have been skipped for its time: an archive without a
    // sample is no import.
    if (code == fwkOK) {
        fwkArchiveTimeDimImpl* dim = group->getTimeDim(_protocol->getDimName());
        if (dim == nullptr || dim->getLength() == 0) {
            FWK_LOG("No data to import");
            code = fwkE_STATE;
        }
    }
    // Reached on success and failure alike, since the steps above record their error in code
    // instead of returning. The earlier error wins over a failed close.
    const _fwkCODE closed = fwkImport_closeArchive(&archive);
    return code != fwkOK ? code : closed;
}

// Shared line loop of both passes. It calls take once per line, with true for the heading line,
// and stops at the first code other than fwkOK; the reader is closed in either case.
template <class Take> _fwkCODE fwkArchiveImporterImpl_csv::eachLine(const char* path, Take take)
{
    _fwkCODE code = checkSource(path);
    if (code != fwkOK) {
        return code;
    }
    fwkCachedReader reader(READER_CACHE);
    if (reader.openFile(path) != fwkOK) {
        FWK_LOG("Unable to open file [%s]", path);
        return fwkE_INNER;
    }
    // Set anew for each file, so with headings on the first line of every source counts as a
    // heading, not just that of the first source.
    bool headingPending = _protocol->getOption_hasHeadings() != 0;
    while (!reader.isEOF() && code == fwkOK) {
        const char* line = reader.getString();
        if (line == nullptr) {
            FWK_LOG("Unhandled NULL line");
            code = fwkE_INNER;
            break;
        }
        code = take(line, headingPending);
        headingPending = false;
    }
    const _fwkCODE closed = reader.closeFile();
    if (closed != fwkOK) {
        FWK_LOG("Unable to close archive %s", path);
    }
    return code != fwkOK ? code : closed;
}

_fwkCODE fwkArchiveImporterImpl_csv::analyseFile(const char* path)
{
    // The heading line may still set up the channels but is never measured. With headings on, two
    // files of one heading and three rows each give one initialize call, if it yields channels,
    // and six updateInfo calls. Without headings the first row goes to both.
    return eachLine(path, [this](const char* line, bool heading) -> _fwkCODE {
        if (_protocol->getChannelCount() == 0) {
            const _fwkCODE code = _protocol->initialize(line);
            if (code != fwkOK) {
                FWK_LOG("Error on initilize()");
                return code;
            }
        }
        if (heading) {
            return fwkOK;
        }
        if (_protocol->updateInfo(line) != fwkOK) {
            FWK_LOG("Unable to gather information from line");
            return fwkE_INNER;
        }
        return fwkOK;
    });
}

_fwkCODE fwkArchiveImporterImpl_csv::importData(const char* path)
{
    // Skips the same heading lines as the first pass, so both passes see the same rows as data.
    return eachLine(path, [this](const char* line, bool heading) -> _fwkCODE {
        if (heading) {
            return fwkOK;
        }
        if (_protocol->updateData(line) != fwkOK) {
            FWK_LOG("Unable to gather data from line");
            return fwkE_INNER;
        }
        return fwkOK;
    });
}

_fwkCODE fwkArchiveImporterImpl_csv::createStructure(const char* path, fwkArchiveGroupImpl* group)
{
    if (path == nullptr) {
        FWK_LOG("Param <srcFileName> is null");
        return fwkE_NULL_PARAM;
    }
    if (group == nullptr) {
        FWK_LOG("Param <group> is null");
        return fwkE_NULL_PARAM;
    }
    _fwkCODE code = checkSource(path);
    if (code != fwkOK) {
        return code;
    }
    const char* dimName = _protocol->getDimName();
    // All channels hang on this single time dimension, sized by the length found in the first
    // pass.
    if (group->createTimeDim(dimName, _protocol->getDimRate(), _protocol->getMaxDimLength()) == nullptr) {
        FWK_LOG("Unable to create dimension %s", dimName);
        return fwkE_INNER;
    }
    for (unsigned short i = 0; i < _protocol->getChannelCount() && code == fwkOK; ++i) {
        fwkArchiveTimeDimImpl* dim = group->getTimeDim(dimName);
        if (dim == nullptr) {
            FWK_LOG("Unable to create dimension %s", dimName);
            return fwkE_INNER;
        }
        const char* name = _protocol->getChannelName(i);
        fwkArchiveChannelImpl* channel =
            dim->createChannel(name, "", _protocol->getChannelType(i), _protocol->getChannelDepth(i));
        if (channel == nullptr) {
            FWK_LOG("Unable to create channel %s", name);
            return fwkE_INNER;
        }
        // Ties column index i to its archive channel. updateData is given only the text line, so
        // the protocol has to know the channels beforehand.
        code = _protocol->setArcChRef(i, channel);
        if (code != fwkOK) {
            FWK_LOG("Unable to set archive reference for channel %s", name);
        }
    }
    return code;
}
