/*
 * Keeps a text in the characters of fwkArray<char>, whose in-use count normally includes the
 * terminating NUL. The text ends at the first NUL in use or, when there is none, with the last
 * character in use, so its length is searched for on each call instead of being stored. Writers
 * first get room from the array and then terminate the text; the formatted ones build the whole
 * message in a heap buffer before they touch the string. Returned pointers lead into the array's
 * storage, so a call that grows the string can make them stale.
 */
#include "fwkString.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned long kNotFound = static_cast<unsigned long>(-1);

// A character as a signed 8-bit value, upper-cased first when asked.
int charValue(char c, bool upper)
{
    // toupper needs the unsigned value, as a negative argument other than EOF is undefined. The
    // signed result makes bytes from 0x80 up order before ASCII whatever the platform's char is:
    // 0xE9 counts as -23.
    if (upper) {
        return static_cast<signed char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return static_cast<signed char>(c);
}

// _COMPARE over two texts of known lengths. A length difference that does not
// fit an int keeps its sign.
int compareTexts(const char* a, std::size_t la, const char* b, std::size_t lb, bool caseInsensitive)
{
    // The first differing character decides, else the length: "abc" against "abd" gives -1, "abc"
    // against "a" gives 2.
    int diff = 0;
    for (std::size_t i = 0; diff == 0 && i < la && i < lb; ++i) {
        diff = charValue(a[i], caseInsensitive) - charValue(b[i], caseInsensitive);
    }
    if (diff != 0 || la == lb) {
        return diff;
    }
    if (la > lb) {
        return la - lb > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(la - lb);
    }
    return lb - la > static_cast<std::size_t>(INT_MAX) ? INT_MIN : -static_cast<int>(lb - la);
}

// First occurrence of `pat` (plen characters) in text[from, len), or kNotFound.
unsigned long findIn(const char* text, unsigned long len, unsigned long from, const char* pat,
                     std::size_t plen)
{
    // An empty pattern matches where the search starts, the end of the text included; handling it
    // here also keeps pat[0] below a real character.
    if (plen == 0) {
        return from <= len ? from : kNotFound;
    }
    // Checked in this order so that len - from cannot wrap; afterwards last >= from.
    if (from >= len || plen > len - from) {
        return kNotFound;
    }
    const unsigned long last = len - plen; // last possible start
    for (unsigned long i = from; i <= last;) {
        const void* hit = std::memchr(text + i, pat[0], last - i + 1);
        if (hit == nullptr) {
            break;
        }
        i = static_cast<unsigned long>(static_cast<const char*>(hit) - text);
        if (std::memcmp(text + i, pat, plen) == 0) {
            return i;
        }
        ++i;
    }
    return kNotFound;
}

// make_message with a record when it gives nothing.
char* formatMessage(const char* format, va_list args) FWK_PRINTF_LIKE(1, 0);
char* formatMessage(const char* format, va_list args)
{
    char* msg = make_message(format, args);
    if (msg == nullptr) {
        FWK_LOG("Unable to build the formatted message");
    }
    return msg;
}

// The text of `format` and `args` handed to `write`, then freed; null when it
// could not be built.
template <class Write> char* formatThen(const char* format, va_list args, Write write)
{
    char* msg = formatMessage(format, args);
    if (msg == nullptr) {
        return nullptr;
    }
    // The message is freed right after this call, so write has to copy it and return a pointer
    // into the string, not into msg.
    char* result = write(msg);
    std::free(msg);
    return result;
}

} // namespace

// Formats into a malloc'd buffer that the caller must free; null when the format is null, memory
// runs out or the conversion fails. A result of up to 99 characters fits the first try. A longer
// one reports its length n and is formatted again with n + 1 bytes: 250 characters take a second
// pass with 251.
char* make_message(const char* format, va_list args)
{
    if (format == nullptr) {
        return nullptr;
    }
    std::size_t size = 100;
    char* buf = static_cast<char*>(std::malloc(size));
    if (buf == nullptr) {
        return nullptr;
    }
    for (;;) {
        // vsnprintf uses up the list it is given, so each pass works on a fresh copy and args
        // stays valid for the next one.
        va_list ap;
        va_copy(ap, args);
        const int n = std::vsnprintf(buf, size, format, ap);
        va_end(ap);
        if (n >= 0 && static_cast<std::size_t>(n) < size) {
            return buf;
        }
        // A negative result (bad conversion, result beyond INT_MAX) does not
        // improve with more room: give up instead of growing without end.
        if (n < 0) {
            std::free(buf);
            return nullptr;
        }
        size = static_cast<std::size_t>(n) + 1;
        // Kept apart from buf: when realloc fails the old block still exists and has to be freed.
        char* grown = static_cast<char*>(std::realloc(buf, size));
        if (grown == nullptr) {
            std::free(buf);
            return nullptr;
        }
        buf = grown;
    }
}

// --- construction and storage -------------------------------------------------

fwkString::fwkString() : fwkArray<char>()
{
}

// Room for n characters and the NUL. At ULONG_MAX the addition would wrap to 0, so n is then
// passed on unchanged.
fwkString::fwkString(unsigned long n, boolean_t bounded) : fwkArray<char>(n < ULONG_MAX ? n + 1 : n, bounded)
{
}

// The base is built before the body runs, so the null test has to sit in the initialiser, ahead of
// strlen; the body can then just log it.
fwkString::fwkString(const char* str, boolean_t bounded)
    : fwkArray<char>(str, str != nullptr ? std::strlen(str) + 1 : 0, bounded)
{
    if (str == nullptr) {
        FWK_LOG("Parameter str is null ");
    }
}

fwkString::~fwkString()
{
}

_fwkCODE fwkString::clear()
{
    return fwkArray<char>::clear();
}

// Setting the empty text afterwards leaves a terminated string with at least one character in use,
// or returns null when that fails.
char* fwkString::clean()
{
    fwkArray<char>::clean();
    return set("");
}

// Here n counts text characters; the NUL is added on top, so redim(5) puts 6 characters in use.
// The NUL written at index n bounds the text to n characters.
char* fwkString::redim(unsigned long n)
{
    if (n == ULONG_MAX) {
        FWK_LOG("Unable to allocate memory");
        return nullptr;
    }
    if (fwkArray<char>::redim(n + 1, 0) != fwkOK) {
        return nullptr;
    }
    _data[n] = '\0';
    return get(0);
}

_fwkCODE fwkString::shrinkMem()
{
    const unsigned long rows = inUse();
    const unsigned long len = length();
    // A terminated text needs its NUL too, while one that fills every character in use has none:
    // "abc" with 10 in use needs 4, with 3 in use it needs 3.
    const unsigned long need = rows < len + 1 ? rows : len + 1;
    // A bounded string is never reallocated here; the code just reports whether its memory already
    // has the needed size (fwkOK) or is larger than needed (fwkE_STATE).
    if (getBounded()) {
        if (need < realDim()) {
            return fwkE_STATE;
        }
        return need == realDim() ? fwkOK : fwkE_NOT_ADDED;
    }
    if (len > 0) {
        return fwkArray<char>::redim(need, 1);
    }
    // An empty text keeps its NUL alone; with nothing in use, 0 characters are requested.
    return fwkArray<char>::redim(rows > 0 ? 1 : 0, 1);
}

_fwkCODE fwkString::fill(const char* str)
{
    return fwkArray<char>::fill(str);
}

// Brings at least need characters into use and never shrinks. The source in *src may lie in this
// string's own storage, which redim can move; its offset is therefore taken before the call and
// *src is set again after it. On failure *src is left as it was.
_fwkCODE fwkString::ensureInUse(unsigned long need, const char** src)
{
    if (need <= inUse()) {
        return fwkOK;
    }
    // Compared as integers because ordering pointers into unrelated blocks has no defined result.
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(*src);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(_data);
    const bool inside = _data != nullptr && p >= b && p < b + realDim();
    const std::uintptr_t at = inside ? p - b : 0;
    const _fwkCODE rc = fwkArray<char>::redim(need, 0);
    if (rc != fwkOK) {
        return rc;
    }
    if (inside) {
        *src = _data + at;
    }
    return fwkOK;
}

// --- reading --------------------------------------------------------------------

unsigned long fwkString::length() const
{
    // With nothing in use _data is not touched. The search is bounded by the in-use count, so an
    // unterminated text is not read past its end and its length is that count.
    const unsigned long rows = inUse();
    if (rows == 0) {
        return 0;
    }
    const void* nul = std::memchr(_data, '\0', rows);
    return nul != nullptr ? static_cast<unsigned long>(static_cast<const char*>(nul) - _data) : rows;
}

char* fwkString::get(unsigned long rowIndex) const
{
    const unsigned long len = length();
    // For an empty text the index is not checked: the storage pointer is returned without a
    // record. Other methods rely on this when they return get(0) as the resulting text, which may
    // be empty.
    if (len == 0) {
        return _data;
    }
    if (rowIndex < len) {
        return _data + rowIndex;
    }
    FWK_LOG("fwkString::get(...): rowIndex out of range");
    return nullptr;
}

namespace {

// Index check of getChar and setChar: `limit` is the text's length
// (withinText 1) or the characters in use.
bool charInside(unsigned long limit, unsigned long rowIndex, boolean_t withinText, const char* outOfRange)
{
    // withinText changes just the wording here; the caller has already chosen the matching limit.
    if (limit == 0) {
        if (withinText == 1) {
            FWK_LOG("The string is empty or null");
        } else {
            FWK_LOG("The string is empty");
        }
        return false;
    }
    if (rowIndex >= limit) {
        FWK_LOG("%s", outOfRange);
        return false;
    }
    return true;
}

} // namespace

// With withinText 1 the index must lie in the text; otherwise the NUL and the characters behind it
// can be read as well. A returned NUL can thus mean a refused index or a stored NUL.
char fwkString::getChar(unsigned long rowIndex, boolean_t withinText) const
{
    const unsigned long limit = withinText == 1 ? length() : inUse();
    if (!charInside(limit, rowIndex, withinText, "fwkString::getChar(): char index out of range")) {
        return '\0';
    }
    return _data[rowIndex];
}

char fwkString::setChar(unsigned long rowIndex, char c, boolean_t withinText)
{
    const unsigned long limit = withinText == 1 ? length() : inUse();
    if (!charInside(limit, rowIndex, withinText, "fwkString::setChar(): char index out of range")) {
        return '\0';
    }
    // This can change the text's length. A NUL at index 2 of "abcd" leaves "ab"; overwriting the
    // terminator, possible when withinText is not 1, joins the characters behind it to the text.
    _data[rowIndex] = c;
    return _data[rowIndex];
}

char* fwkString::operator[](unsigned long rowIndex)
{
    const unsigned long len = length();
    if (rowIndex < len) {
        return _data + rowIndex;
    }
    if (len != 0) {
        FWK_LOG("row exceeds the length of the string");
    }
    // The base is asked for the index one past the last character in use, so its own out-of-range
    // handling supplies the result. An empty text gets here without a record from this method.
    return fwkArray<char>::operator[](inUse());
}

int fwkString::compare(const char* str, boolean_t caseInsensitive) const
{
    // This -1 cannot be told from "orders before". A string with a lone NUL in use is a real empty
    // text and is compared normally.
    if (inUse() == 0 || str == nullptr) {
        return -1;
    }
    return compareTexts(_data, length(), str, std::strlen(str), caseInsensitive != 0);
}

int fwkString::_COMPARE(const char* a, const char* b, boolean_t caseInsensitive)
{
    // Null is not ordered: -1 comes back whichever side is null, even when both are.
    if (a == nullptr || b == nullptr) {
        return -1;
    }
    return compareTexts(a, std::strlen(a), b, std::strlen(b), caseInsensitive != 0);
}

// The start must lie within the text, but a hit may not: looking for NUL in a terminated "abc"
// gives 3. A failed search is logged and returns the largest unsigned long, so test for that
// before using the result as an index.
unsigned long fwkString::indexOf(char c, unsigned long rowIndex)
{
    unsigned long pos = kNotFound;
    if (rowIndex < length()) {
        // The search runs over every character in use, the terminator included.
        const void* hit = std::memchr(_data + rowIndex, c, inUse() - rowIndex);
        if (hit != nullptr) {
            pos = static_cast<unsigned long>(static_cast<const char*>(hit) - _data);
        }
    }
    if (pos == kNotFound) {
        FWK_LOG("fwkString::indexOf(...): wrong index or string empty or null or character simply not found");
    }
    return pos;
}

// Returns a pointer into the storage, not an index. A text that is not found gives null silently,
// whereas a null argument, an empty string or a start outside the text is logged. An empty str
// matches at rowIndex.
char* fwkString::find(const char* str, unsigned long rowIndex) const
{
    if (str == nullptr) {
        FWK_LOG("Parameter str is null");
        return nullptr;
    }
    if (inUse() == 0) {
        FWK_LOG("fwkString::find(...): the string is empty");
        return nullptr;
    }
    const unsigned long len = length();
    if (rowIndex >= len) {
        FWK_LOG("fwkString::get(): rowIndex out of range");
        return nullptr;
    }
    const unsigned long pos = findIn(_data, len, rowIndex, str, std::strlen(str));
    return pos != kNotFound ? _data + pos : nullptr;
}

namespace {

// Writes the first len characters of `text` as they are, then a newline when asked.
_fwkCODE writeStream(FILE* fp, const char* text, unsigned long len, bool newline)
{
    if (fp == nullptr) {
        FWK_LOG("Parameter fp is null");
        return fwkE_NULL_PARAM;
    }
    // fwrite is skipped for an empty text, whose _data may be null; puts then writes the newline
    // alone. The text is written as plain bytes, so a percent sign in it has no meaning.
    if ((len != 0 && std::fwrite(text, 1, len, fp) != len) || (newline && std::fputc('\n', fp) == EOF)) {
        FWK_LOG("Error on fprintf(...)");
        return fwkE_INNER;
    }
    return fwkOK;
}

} // namespace

_fwkCODE fwkString::print(FILE* fp)
{
    return writeStream(fp, _data, length(), false);
}

_fwkCODE fwkString::puts(FILE* fp)
{
    return writeStream(fp, _data, length(), true);
}

// --- changing the text -------------------------------------------------------------

char* fwkString::set(const char* str)
{
    if (str == nullptr) {
        FWK_LOG("Parameter str is null ");
        return nullptr;
    }
    return set(str, std::strlen(str), 0);
}

// Fills exactly nRows places from rowIndex and puts a NUL behind them; a shorter source is padded
// with NULs. On "abcdef", set("xy", 4, 2) writes x, y and two NULs at 2 to 5 and a NUL at 6, so
// the text becomes "abxy". When rowIndex lies behind an existing NUL the text still ends at that
// NUL.
char* fwkString::set(const char* str, unsigned long nRows, unsigned long rowIndex)
{
    if (str == nullptr) {
        FWK_LOG("Parameter str is null and nRows is different from 0");
        return nullptr;
    }
    // Starts as a failure so that the overflow branch, which never calls ensureInUse, leaves
    // through the common error exit.
    _fwkCODE rc = fwkE_STATE;
    // Keeps rowIndex + nRows + 1 from wrapping to a small number, which would pass as enough room
    // for the writes below.
    if (nRows >= ULONG_MAX - rowIndex) {
        FWK_LOG("Unable to allocate memory");
    } else {
        rc = ensureInUse(rowIndex + nRows + 1, &str);
    }
    if (rc != fwkOK) {
        if (rc == fwkE_STATE && getBounded()) {
            FWK_LOG("Characters to set exceed the in use memory but redimensioning is impossible because the "
                    "string is bounded");
        } else {
            FWK_LOG("A generic error has occurred");
        }
        return nullptr;
    }
    // Never read a source past its own terminator.
    const std::size_t n = strnlen(str, nRows);
    // memmove, because the source may be part of this same text and overlap the target.
    std::memmove(_data + rowIndex, str, n);
    if (n < nRows) {
        std::memset(_data + rowIndex + n, 0, nRows - n);
    }
    _data[rowIndex + nRows] = '\0';
    return get(0);
}

// Copies text together with its NUL to offset. Appending passes the current length, so the old NUL
// is overwritten: "cd" added to "ab" writes three characters from index 2. An unterminated text is
// continued right behind its last character in the same way.
char* fwkString::writeText(const char* text, unsigned long offset)
{
    const _fwkCODE rc = fwkArray<char>::set(text, std::strlen(text) + 1, offset);
    if (rc != fwkOK) {
        if (rc == fwkE_STATE && getBounded()) {
            FWK_LOG(
                "Characters to copy exceed the in use memory but redimensioning is impossible because the "
                "string is bounded");
        } else {
            FWK_LOG("A generic error has occurred");
        }
        return nullptr;
    }
    return get(0);
}

char* fwkString::setf(const char* format, ...)
{
    if (format == nullptr) {
        FWK_LOG("Parameter str is null ");
        return nullptr;
    }
    va_list args;
    va_start(args, format);
    // The message is finished before the string is written, so an argument may be this string's
    // own text, as in setf("%s!", s.get(0)).
    char* result = formatThen(format, args, [this](const char* text) { return writeText(text, 0); });
    va_end(args);
    return result;
}

char* fwkString::append(const char* str)
{
    if (str == nullptr) {
        FWK_LOG("Parameter str is null ");
        return nullptr;
    }
    return writeText(str, length());
}

char* fwkString::appendf(const char* format, ...)
{
    if (format == nullptr) {
        FWK_LOG("Parameter str is null ");
        return nullptr;
    }
    va_list args;
    va_start(args, format);
    char* result = formatThen(format, args, [this](const char* text) { return writeText(text, length()); });
    va_end(args);
    return result;
}

char* fwkString::prependText(const char* text)
{
    // Has to be read before the prepend, which changes the in-use count.
    const bool hadNone = inUse() == 0;
    const unsigned long n = std::strlen(text);
    // The NUL is left out of n: it would end the text in front of the old characters, which bring
    // their own terminator.
    const _fwkCODE rc = fwkArray<char>::prepend(text, n);
    if (rc != fwkOK) {
        if (rc == fwkE_INNER) {
            FWK_LOG("See message(s) above");
        } else {
            FWK_LOG("A generic error has occurred");
        }
        return nullptr;
    }
    if (hadNone) {
        // Nothing was in use: terminate the new text. A bounded string without
        // room for the NUL keeps the text filling every character in use.
        const char nul = '\0';
        fwkArray<char>::set(&nul, 1, n);
    }
    return get(0);
}

char* fwkString::prepend(const char* str)
{
    if (str == nullptr) {
        FWK_LOG("Parameter str is null");
        return nullptr;
    }
    return prependText(str);
}

char* fwkString::prependf(const char* format, ...)
{
    if (format == nullptr) {
        FWK_LOG("Parameter str is null");
        return nullptr;
    }
    va_list args;
    va_start(args, format);
    char* result = formatThen(format, args, [this](const char* text) { return prependText(text); });
    va_end(args);
    return result;
}

// Overwrites characters in place; the text neither grows nor moves.
char* fwkString::copy(const char* str, unsigned long rowIndex)
{
    if (str == nullptr) {
        FWK_LOG("Parameter str is null");
        return nullptr;
    }
    const unsigned long n = std::strlen(str);
    // Copying an empty text into a string with nothing in use counts as done; the range test below
    // would refuse it.
    if (inUse() == 0 && n == 0) {
        return get(0);
    }
    const unsigned long len = length();
    // Strictly inside: a copy reaching the last character of the text is refused.
    if (rowIndex < len && n < len - rowIndex) {
        fwkArray<char>::copy(str, n, rowIndex);
        return get(0);
    }
    FWK_LOG("fwkString::copy(): strlen(str)+rowIndex out of range");
    return nullptr;
}

char* fwkString::ltrim()
{
    const unsigned long len = length();
    unsigned long count = 0;
    // isspace needs the unsigned value, as toupper does. The bound on len also covers an
    // unterminated text of nothing but white space.
    while (count < len && std::isspace(static_cast<unsigned char>(_data[count]))) {
        ++count;
    }
    // A count of 0 returns fwkOK at once, so an empty text or one without leading white space is
    // not an error.
    if (lmove(count, 0) != fwkOK) {
        FWK_LOG("fwkString::ltrim(): unable to move left the string to omit leading whitespaces, because a "
                "generic error has occurred");
        return nullptr;
    }
    return _data;
}

// Finds how many characters to keep, then shortens the text in one of three ways, depending on
// whether it is terminated and whether anything is left. Failures of the moves are logged but do
// not show in the result, which is the storage pointer either way.
char* fwkString::rtrim()
{
    const unsigned long len = length();
    if (len == 0) {
        return _data;
    }
    unsigned long keep = len; // characters before the trailing white space
    while (keep > 0 && std::isspace(static_cast<unsigned char>(_data[keep - 1]))) {
        --keep;
    }
    if (len < inUse()) {
        // substring refuses an empty range, so a text of nothing but white space is removed by
        // moving it out as a whole. For a terminated "ab" with two trailing blanks, keep is 2 and
        // the other branch runs.
        if (keep == 0) {
            if (lmove(len, 0) != fwkOK) {
                FWK_LOG("fwkString::rtrim(): unable to move left the string to omit trailing whitespaces, "
                        "because a generic error has occurred");
            }
        } else if (substring(0, keep) == nullptr) {
            FWK_LOG(
                "fwkString::rtrim(): unable to extract a substring to omit trailing whitespaces, because a "
                "generic error has occurred");
        }
    } else {
        // The text fills every character in use: just drop the trailing ones.
        fwkArray<char>::redim(keep, 0);
    }
    return _data;
}

char* fwkString::trim()
{
    ltrim();
    return rtrim();
}

// Cuts the text in place to first up to, but not including, last; last may equal the length. An
// empty range is refused, so the result has at least one character. For "hello" with 1 and 3,
// three characters stay in use: two of text and the NUL.
char* fwkString::substring(unsigned long first, unsigned long last)
{
    const unsigned long len = length();
    if (first >= last || first >= len || last > len) {
        FWK_LOG("fwkString::substring(...): wrong index(es)");
        return nullptr;
    }
    _fwkCODE rc = fwkArray<char>::lmove(first, first);
    if (rc == fwkOK) {
        // Only grows (by the NUL) for first == 0 on a text without terminator.
        rc = fwkArray<char>::redim(last - first + 1, 0);
    }
    if (rc != fwkOK) {
        if (rc == fwkE_STATE && getBounded()) {
            FWK_LOG("Characters to set exceed the in use memory but redimensioning is impossible because the "
                    "string is bounded");
        } else {
            FWK_LOG("A generic error has occurred");
        }
        return nullptr;
    }
    // This is the last of the characters redim has just set in use; without the NUL here the text
    // would run on into it.
    _data[last - first] = '\0';
    return _data;
}

char* fwkString::replace(const char* chars, char c)
{
    if (chars == nullptr) {
        FWK_LOG("Parameter chars is null");
        return nullptr;
    }
    // Taken once before the loop: with c a NUL the text ends at the first match, yet the
    // characters behind it are still gone through.
    const unsigned long len = length();
    for (unsigned long i = 0; i < len; ++i) {
        // Text characters are never NUL, so strchr never matches the terminator.
        if (std::strchr(chars, _data[i]) != nullptr) {
            _data[i] = c;
        }
    }
    return _data;
}

// Guards the base's move with the text's length instead of the in-use count, and cuts n to that
// length. Moving by 0 succeeds even on an empty text, where every other n gives fwkE_RANGE; ltrim
// depends on that.
_fwkCODE fwkString::lmove(unsigned long n, unsigned long rowIndex)
{
    if (n == 0) {
        return fwkOK;
    }
    const unsigned long len = length();
    if (rowIndex >= len) {
        return fwkE_RANGE;
    }
    return fwkArray<char>::lmove(n > len ? len : n, rowIndex);
}

// Opens a gap of n characters at rowIndex by moving the rest of the text and its NUL to the right.
// A terminated "abc" with n 2, rowIndex 1 and fill "-" goes from 4 to 6 characters in use and
// becomes "a--bc". With a null fill the gap keeps its old characters, which here gives "abcbc".
_fwkCODE fwkString::rmove(unsigned long n, unsigned long rowIndex, const char* fill)
{
    if (n == 0) {
        return fwkOK;
    }
    const unsigned long len = length();
    const unsigned long rows = inUse();
    // An empty text has no character to move, but a gap at index 0 is still accepted.
    if ((len > 0 && rowIndex >= len) || (len == 0 && rowIndex > 0)) {
        return fwkE_RANGE;
    }
    // Read the fill character before the buffer may move.
    const char value = fill != nullptr ? fill[0] : '\0';
    // A text filling every character in use gets n more; otherwise room for
    // the text, the gap and the NUL.
    const unsigned long base = len == rows ? rows : len + 1;
    if (n > ULONG_MAX - base) {
        FWK_LOG("Unable to allocate memory");
        return fwkE_STATE;
    }
    // Never below the present count: spare characters behind the NUL are used up before the
    // storage grows.
    const unsigned long target = base + n > rows ? base + n : rows;
    if (target > rows) {
        const _fwkCODE rc = fwkArray<char>::redim(target, 0);
        if (rc != fwkOK) {
            return rc;
        }
    }
    // The two sides are equal when nothing was in use before: base and rowIndex are then 0, the
    // gap is the whole content and there is nothing to move.
    if (target > rowIndex + n) {
        std::memmove(_data + rowIndex + n, _data + rowIndex, target - rowIndex - n);
    }
    if (fill != nullptr) {
        std::memset(_data + rowIndex, value, n);
    }
    return fwkOK;
}
