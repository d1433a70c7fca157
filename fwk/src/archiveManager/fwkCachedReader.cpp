// The buffered file reader.
#include "fwkCachedReader.h"

#include "fwkLineSplitter.h"

#include <cstring>

// Serves a file from a window of one in-memory buffer: the bytes from _position up to _fill are
// loaded but not handed out, and _remaining counts those still to be read. openFile takes the size
// and loads the first chunk; getChar, getString and read then advance _position and call fillCache
// when the window runs short. The end is reached once window and _remaining are both empty.
// getString and read share _output, which startOutput empties at the start of each call.
fwkCachedReader::fwkCachedReader(unsigned long cacheSize)
    : _cacheSize(cacheSize), _file(nullptr), _position(0), _fill(0), _fileSize(0), _remaining(0)
{
}

fwkCachedReader::~fwkCachedReader()
{
    if (_file != nullptr) {
        std::fclose(_file);
    }
}

_fwkCODE fwkCachedReader::openFile(const char* fileName)
{
    if (_file != nullptr) {
        FWK_LOG("File already open");
        return fwkE_STATE;
    }
    _file = fileName != nullptr ? std::fopen(fileName, "rb") : nullptr;
    if (_file == nullptr) {
        FWK_LOG("Unable to open file");
        return fwkE_INNER;
    }
    const long size = getFileSize();
    // A file without a size (a pipe) leaves every byte to be read: the
    // first short read fails the open.
    _fileSize = static_cast<unsigned long>(size);
    _remaining = _fileSize;
    _position = 0;
    _fill = 0;
    if (fillCache() != fwkOK) {
        FWK_LOG("Unable to cache data");
        return fwkE_INNER;
    }
    return fwkOK;
}

boolean_t fwkCachedReader::isFileOpen() const
{
    return _file != nullptr ? 1 : 0;
}

// Measures by seeking to the end and back. The old offset must be restored, since fillCache reads
// on from wherever the stream stands.
long fwkCachedReader::getFileSize()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    const long saved = std::ftell(_file);
    std::fseek(_file, 0, SEEK_END);
    const long size = std::ftell(_file);
    std::fseek(_file, saved, SEEK_SET);
    return size;
}

_fwkCODE fwkCachedReader::fillCache()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    if (isEOF() || _remaining == 0) {
        return fwkOK;
    }
    // Unread bytes slide to the front and the new chunk lands behind them. With a cache size of
    // 10, _position 7, _fill 10 and _remaining 25, 3 bytes are kept and 7 read, so _fill is 10
    // again and _remaining 18.
    const unsigned long kept = _fill - _position;
    if (kept > 0 && _position > 0) {
        std::memmove(_cache.get(0), _cache.get(_position), kept);
    }
    const unsigned long room = _cacheSize > kept ? _cacheSize - kept : 0;
    const unsigned long chunk = _remaining < room ? _remaining : room;
    if (_cache.redim(kept + chunk, 0) != fwkOK) {
        FWK_LOG("Unable to allocate memory");
        return fwkE_INNER;
    }
    if (chunk > 0 && std::fread(_cache.get(kept), 1, chunk, _file) != chunk) {
        FWK_LOG("Erro on reading file");
        return fwkE_INNER;
    }
    _remaining -= chunk;
    _position = 0;
    _fill = kept + chunk;
    return fwkOK;
}

_fwkCODE fwkCachedReader::closeFile()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    const int rc = std::fclose(_file);
    // The state is reset before the result is judged, since the stream is gone even when fclose
    // fails.
    _file = nullptr;
    _fileSize = 0;
    _remaining = 0;
    _position = 0;
    _fill = 0;
    if (rc != 0) {
        FWK_LOG("Unable to close file");
        return fwkE_INNER;
    }
    return fwkOK;
}

// A read that meets the end of the stream early counts as the end too; fillCache then returns
// success without loading.
boolean_t fwkCachedReader::isEOF() const
{
    return (_file == nullptr || std::feof(_file) || atEnd()) ? 1 : 0;
}

// Loads nothing itself: the emptied window makes the next read refill it. The count restarts from
// the size taken by openFile, so bytes appended to the file since then are not read.
_fwkCODE fwkCachedReader::rewindFile()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    std::rewind(_file);
    _position = 0;
    _fill = 0;
    _remaining = _fileSize;
    return fwkOK;
}

// A zero byte in the file looks the same as the end, so isEOF has to be asked before the call.
char fwkCachedReader::getChar()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return 0;
    }
    if (atEnd()) {
        FWK_LOG("Reached EOF");
        return 0;
    }
    // A refill that loads nothing (a cache of 0 bytes) fails as well.
    if (_position == _fill && (fillCache() != fwkOK || _position == _fill)) {
        FWK_LOG("Error on caching");
        return 0;
    }
    return *_cache.get(_position++);
}

bool fwkCachedReader::startOutput()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return false;
    }
    if (_output.redim(0, 0) != fwkOK) {
        FWK_LOG("Unable to clean output buffer");
        return false;
    }
    return true;
}

// An empty line gives an empty string; null is kept for the end and for failures.
char* fwkCachedReader::getString()
{
    if (!startOutput()) {
        return nullptr;
    }
    if (atEnd()) {
        return nullptr;
    }
    // Whole runs up to the line's end are appended at once, so a line costs a
    // few copies and no allocation once the output has grown to the longest
    // line. A carriage return last in the cache is decided by the next chunk.
    fwkLineSplitter splitter;
    for (;;) {
        if (_position == _fill) {
            // The last line needs no line end: what was gathered so far is returned when the file
            // runs out.
            if (_remaining == 0) {
                break;
            }
            if (fillCache() != fwkOK || _position == _fill) {
                FWK_LOG("Unable to update cache");
                return nullptr;
            }
        }
        const char* start = _cache.get(_position);
        const fwkLineSplitter::Step step = splitter.take(start, _fill - _position);
        if (step.content > 0 && _output.append(start, step.content) != fwkOK) {
            return nullptr;
        }
        _position += step.taken;
        if (step.ended) {
            break;
        }
    }
    const char nul = '\0';
    if (_output.append(&nul, 1) != fwkOK) {
        return nullptr;
    }
    return _output.get(0);
}

// Refills at most once, so the cache size limits the block. With a cache size of 8 and 3 unread
// bytes, read(5) can return 5 bytes, but read(20) no more than 8. At the end the result is an
// empty array, not null.
fwkArray<char>* fwkCachedReader::read(unsigned long n)
{
    if (!startOutput()) {
        return nullptr;
    }
    if (_fill - _position < n && _remaining != 0 && fillCache() != fwkOK) {
        FWK_LOG("Unable to update cache");
        return nullptr;
    }
    const unsigned long avail = _fill - _position;
    const unsigned long count = n < avail ? n : avail;
    if (count > 0 && _output.append(_cache.get(_position), count) != fwkOK) {
        FWK_LOG("Unable to update cache");
        return nullptr;
    }
    _position += count;
    return &_output;
}
