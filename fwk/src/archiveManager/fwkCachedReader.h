// fwkCachedReader: reads a file through one in-memory cache, loaded in chunks
// of the cache size with one block read each, and hands it out line by line,
// byte by byte or in blocks. Files are read as raw bytes.
#ifndef FWK_CACHED_READER_H
#define FWK_CACHED_READER_H

#include "fwkArray.h"
#include "fwkDefs.h"

#include <cstdio>

class fwkCachedReader {
public:
    explicit fwkCachedReader(unsigned long cacheSize);
    ~fwkCachedReader();

    fwkCachedReader(const fwkCachedReader&) = delete;
    fwkCachedReader& operator=(const fwkCachedReader&) = delete;

    // 17 when a file is open already, 13 when it cannot be opened or its first
    // chunk not loaded (the stream then stays open until closeFile).
    _fwkCODE openFile(const char* fileName);
    boolean_t isFileOpen() const;
    // Size of the open file in bytes; 17 (logged) with no open file.
    long getFileSize();
    // Loads the next chunk behind the bytes not handed out yet.
    _fwkCODE fillCache();
    _fwkCODE closeFile();
    // 1 with no open file or when every byte was handed out.
    boolean_t isEOF() const;
    // Back to the file's first byte.
    _fwkCODE rewindFile();
    // The next byte; 0 at the end, on failure or with no open file.
    char getChar();
    // The next line without its end (a line feed, a lone carriage return or
    // a carriage return followed by a line feed, fwkLineSplitter); valid
    // until the next getString or read. Null at the end and on failure.
    char* getString();
    // The next block of at most n bytes (not NUL-terminated); valid until the
    // next getString or read. Null on failure.
    fwkArray<char>* read(unsigned long n);

private:
    // Checks the open file and empties the output; false (logged) on failure.
    bool startOutput();
    bool atEnd() const { return _position == _fill && _remaining == 0; }

    unsigned long _cacheSize;
    FILE* _file;
    fwkArray<char> _cache;
    fwkArray<char> _output;
    unsigned long _position;
    unsigned long _fill;
    unsigned long _fileSize;
    unsigned long _remaining;
};

#endif
