// The buffered file writer.
#include "fwkCachedWriter.h"

#include <cstring>

// Collects output in _cache and writes it to the stream in large blocks. putChar, putString and
// write add their bytes to the cache and then call writeOut, which leaves them waiting or passes
// them to flushCache. Bytes below the threshold reach the file only through flushCache or
// closeFile, so the writer must be closed before its file is complete.
fwkCachedWriter::fwkCachedWriter(unsigned long cacheSize) : _cacheSize(cacheSize), _file(nullptr)
{
}

// The result of closeFile is lost here; a caller that must know whether the file is complete calls
// closeFile itself.
fwkCachedWriter::~fwkCachedWriter()
{
    if (_file != nullptr) {
        closeFile();
    }
}

_fwkCODE fwkCachedWriter::openFile(const char* fileName)
{
    if (_file != nullptr) {
        FWK_LOG("File already open");
        return fwkE_STATE;
    }
    if (fileName == nullptr) {
        FWK_LOG("Parameter <fileName> is null");
        return fwkE_NULL_PARAM;
    }
    _file = std::fopen(fileName, "wb");
    if (_file == nullptr) {
        FWK_LOG("Unable to open file");
        return fwkE_INNER;
    }
    _cache.redim(0, 0);
    return fwkOK;
}

boolean_t fwkCachedWriter::isFileOpen() const
{
    return _file != nullptr ? 1 : 0;
}

_fwkCODE fwkCachedWriter::closeFile()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    // The stream is closed and the cache dropped even when this flush fails; its code is then
    // returned, unless the close fails as well.
    const _fwkCODE flushed = flushCache();
    const int rc = std::fclose(_file);
    _file = nullptr;
    _cache.redim(0, 0);
    if (rc != 0) {
        FWK_LOG("Unable to close file");
        return fwkE_INNER;
    }
    return flushed;
}

long fwkCachedWriter::getFileSize() const
{
    return static_cast<long>(_cache.length());
}

_fwkCODE fwkCachedWriter::flushCache()
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    const unsigned long n = _cache.length();
    if (n > 0 && std::fwrite(_cache.get(0), 1, n, _file) != n) {
        FWK_LOG("Error on writing file");
        return fwkE_INNER;
    }
    const _fwkCODE code = _cache.redim(0, 0);
    if (code != fwkOK) {
        FWK_LOG("Unable to clean buffer");
    }
    return code;
}

// With a threshold of 10 and 8 bytes waiting, an append of 5 makes 13, and all 13 go out in one
// write.
_fwkCODE fwkCachedWriter::writeOut()
{
    if (_cache.length() < _cacheSize) {
        return fwkOK;
    }
    const _fwkCODE code = flushCache();
    if (code != fwkOK) {
        FWK_LOG("Unable to flush data");
    }
    return code;
}

_fwkCODE fwkCachedWriter::append(const char* bytes, unsigned long n)
{
    const _fwkCODE code = _cache.append(bytes, n);
    if (code != fwkOK) {
        FWK_LOG("Unable to add new character");
    }
    return code;
}

_fwkCODE fwkCachedWriter::putChar(char c)
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    const _fwkCODE code = append(&c, 1);
    return code != fwkOK ? code : writeOut();
}

_fwkCODE fwkCachedWriter::putString(const char* str)
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    if (str == nullptr) {
        FWK_LOG("Parameter <str> is null");
        return fwkE_NULL_PARAM;
    }
    // Remembered so that a failed append of the text or its line feed cuts the cache back and
    // leaves no partial line. A failed write-out comes later, and the line then stays cached.
    const unsigned long before = _cache.length();
    _fwkCODE code = append(str, std::strlen(str));
    if (code == fwkOK) {
        const char lf = '\n';
        code = _cache.append(&lf, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to add new line and null characeter");
        }
    }
    if (code != fwkOK) {
        _cache.redim(before, 0);
        return code;
    }
    return writeOut();
}

_fwkCODE fwkCachedWriter::write(const fwkArray<char>* data)
{
    if (_file == nullptr) {
        FWK_LOG("File not open");
        return fwkE_STATE;
    }
    if (data == nullptr) {
        FWK_LOG("Parameter <data> is null");
        return fwkE_NULL_PARAM;
    }
    // An empty block skips the append, as it has no first element to point to.
    const _fwkCODE code = data->length() > 0 ? append(data->get(0), data->length()) : fwkOK;
    return code != fwkOK ? code : writeOut();
}
