// fwkCachedWriter: writes a file through an in-memory cache. Characters, lines
// and blocks are appended to the cache, which is written out with one block
// write whenever it holds at least the cache size (a threshold: one append may
// grow it past that).
#ifndef FWK_CACHED_WRITER_H
#define FWK_CACHED_WRITER_H

#include "fwkArray.h"
#include "fwkDefs.h"

#include <cstdio>

class fwkCachedWriter {
public:
    explicit fwkCachedWriter(unsigned long cacheSize);
    // A stream still open is closed as by closeFile.
    ~fwkCachedWriter();

    fwkCachedWriter(const fwkCachedWriter&) = delete;
    fwkCachedWriter& operator=(const fwkCachedWriter&) = delete;

    // Creates or truncates the file. 17 when one is open, 24 for a null name,
    // 13 when it cannot be created.
    _fwkCODE openFile(const char* fileName);
    boolean_t isFileOpen() const;
    // Writes out the cache and closes the stream; the writer holds no stream
    // afterwards. 13 when the last write-out or the close fails: the file is
    // then incomplete.
    _fwkCODE closeFile();
    // The bytes waiting in the cache.
    long getFileSize() const;
    // Writes the whole cache; 13 when not all of it reached the file (the cache
    // keeps its bytes).
    _fwkCODE flushCache();
    _fwkCODE putChar(char c);
    // `str` followed by a line feed.
    _fwkCODE putString(const char* str);
    _fwkCODE write(const fwkArray<char>* data);

private:
    // The write-out rule after a successful append.
    _fwkCODE writeOut();
    _fwkCODE append(const char* bytes, unsigned long n);

    unsigned long _cacheSize;
    FILE* _file;
    fwkArray<char> _cache;
};

#endif
