// fwkString: the framework's text, a NUL-terminated character buffer kept in a
// one-column fwkArray<char>. A string either grows on demand (exactly to the
// size needed) or is bounded: its allocation is fixed and any growth fails
// with 17.
//
// The characters in use (the array's rows) hold the text, its terminating NUL
// and possibly further characters behind it: setting a shorter text does not
// reduce them. length() is the number of characters before the first NUL among
// the characters in use; the scan never looks beyond them.
//
// Text-returning operations give get(0) on success and null on failure; the
// others return a _fwkCODE. Every failure writes one record.
#ifndef FWK_STRING_H
#define FWK_STRING_H

#include "fwkArray.h"
#include "fwkDefs.h"

#include <cstdarg>
#include <cstdio>

// Formats `format` with `args` into a new heap text of exactly the size the
// result needs; the caller frees it with free(). Null when memory runs out or
// formatting fails (also for a null `format`).
char* make_message(const char* format, va_list args) FWK_PRINTF_LIKE(1, 0);

class fwkString final : private fwkArray<char> {
public:
    // No buffer, no character in use, unbounded.
    fwkString();
    // n+1 zeroed characters, all in use: an empty text with room for n characters.
    fwkString(unsigned long n, boolean_t bounded);
    // strlen(str)+1 characters holding `str` and its NUL. A null `str` is
    // logged and gives a string without buffer.
    fwkString(const char* str, boolean_t bounded);
    ~fwkString();

    fwkString(const fwkString&) = delete;
    fwkString& operator=(const fwkString&) = delete;

    // --- storage --------------------------------------------------------------
    // Unbounded: frees the buffer. Bounded: zeroes it and keeps it. Returns 0.
    _fwkCODE clear() override;
    // Zeroes the allocation, then holds the empty text (one character in use).
    char* clean();
    // n+1 characters in use, NUL at position n (the allocation never shrinks).
    char* redim(unsigned long n);
    // Gives back the memory the text does not need.
    _fwkCODE shrinkMem();
    // Every character in use becomes str[0] (0 for a null `str`). Returns 0.
    _fwkCODE fill(const char* str);

    // --- reading ----------------------------------------------------------------
    unsigned long length() const;
    using fwkArray<char>::size;
    using fwkArray<char>::realDim;
    using fwkArray<char>::getBounded;
    // The characters in use (not the text length).
    unsigned long lengthProp() const { return fwkArray<char>::length(); }

    // Character `rowIndex` of the text; the buffer itself for an empty text.
    char* get(unsigned long rowIndex) const;
    // withinText == 1: the position must lie in the text; otherwise among the
    // characters in use. 0 on failure.
    char getChar(unsigned long rowIndex, boolean_t withinText) const;
    char* operator[](unsigned long rowIndex);
    // _COMPARE of the text with `str`; -1 when no character is in use.
    int compare(const char* str, boolean_t caseInsensitive) const;
    // 0 when equal; else the first difference of signed characters (upper-cased
    // when caseInsensitive is set), or the difference of the lengths when one
    // text is a prefix of the other; -1 when either text is null.
    static int _COMPARE(const char* a, const char* b, boolean_t caseInsensitive);
    // Position of the first `c` at or after `rowIndex` among the characters in
    // use, or all bits set.
    unsigned long indexOf(char c, unsigned long rowIndex);
    // First occurrence of `str` in the text at or after `rowIndex`, or null.
    char* find(const char* str, unsigned long rowIndex) const;
    // Write the text (puts: followed by a newline). 24 for a null `fp`, 13 when
    // writing fails.
    _fwkCODE print(FILE* fp);
    _fwkCODE puts(FILE* fp);

    // --- changing the text --------------------------------------------------------
    char* set(const char* str);
    // Copies nRows characters of `str` to rowIndex.. and writes the NUL behind
    // them. A `str` ending before nRows characters is copied up to its NUL and
    // the remaining positions are zeroed.
    char* set(const char* str, unsigned long nRows, unsigned long rowIndex);
    char* setf(const char* format, ...) FWK_PRINTF_LIKE(2, 3);
    char* append(const char* str);
    char* appendf(const char* format, ...) FWK_PRINTF_LIKE(2, 3);
    char* prepend(const char* str);
    char* prependf(const char* format, ...) FWK_PRINTF_LIKE(2, 3);
    // Overwrites characters from rowIndex on, only strictly inside the text.
    char* copy(const char* str, unsigned long rowIndex);
    // Writes `c` at rowIndex; returns the character now there, 0 on failure.
    char setChar(unsigned long rowIndex, char c, boolean_t withinText);
    char* ltrim();
    char* rtrim();
    char* trim();
    // The text becomes its characters first .. last-1.
    char* substring(unsigned long first, unsigned long last);
    // Every text character found in `chars` becomes `c`; returns the buffer.
    char* replace(const char* chars, char c);
    // Removes n characters ending before rowIndex (the first n when rowIndex < n).
    _fwkCODE lmove(unsigned long n, unsigned long rowIndex);
    // Opens a gap of n characters at rowIndex, filled with fill[0] when given.
    _fwkCODE rmove(unsigned long n, unsigned long rowIndex, const char* fill);

private:
    unsigned long inUse() const { return fwkArray<char>::length(); }
    // Makes at least `need` characters in use, growing exactly; `*src` follows
    // the buffer when it points into it.
    _fwkCODE ensureInUse(unsigned long need, const char** src);
    // Writes `text` with its NUL at `offset` (append, setf and appendf).
    char* writeText(const char* text, unsigned long offset);
    // Puts `text` without its NUL in front (prepend and prependf).
    char* prependText(const char* text);
};

#endif
