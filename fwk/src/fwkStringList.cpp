/*
 * Keeps an ordered list of string pointers and a second list of those it created itself and has to
 * delete. Adding a text runs a search, makes a new string and enters it in both lists; adding a
 * pointer touches the first list alone. Text searches share one equality test and walk from the
 * front, so the first match wins. An owned string has to leave both lists in the same call that
 * deletes it, or a later search would read freed memory.
 */
#include "fwkStringList.h"

#include <cstdlib>
#include <cstring>

namespace {

// Text equality as fwkString::compare(text, 0) == 0 sees it: the string has
// characters in use and its text is exactly the len characters of `text`.
bool sameText(const fwkString* s, const char* text, unsigned long len)
{
    // A string without characters in use also has length 0, so the first test keeps it from
    // matching an empty text. Equal lengths then keep the memcmp inside both texts.
    if (s->lengthProp() == 0 || s->length() != len) {
        return false;
    }
    return len == 0 || std::memcmp(s->get(0), text, len) == 0;
}

} // namespace

fwkStringList::fwkStringList(boolean_t unique) : unique(unique)
{
}

fwkStringList::~fwkStringList()
{
    clear(0);
}

_fwkCODE fwkStringList::clear(boolean_t unique)
{
    // Strings handed in by pointer are merely forgotten here, since owned holds just those made
    // from a text.
    for (int i = 0; i < owned.count(); ++i) {
        delete owned.at(i);
    }
    owned.clear();
    strings.clear();
    this->unique = unique;
    return fwkOK;
}

fwkString* fwkStringList::add(const char* str, boolean_t bounded)
{
    if (str == nullptr) {
        return nullptr;
    }
    fwkString* found = contains(str);
    if (found != nullptr && unique) {
        return found;
    }
    fwkString* s = new fwkString(str, bounded);
    if (strings.add(s, 0) != fwkOK) {
        delete s;
        return nullptr;
    }
    // A string that cannot be recorded as owned is taken out again, because nothing would delete
    // it later.
    if (owned.add(s, 0) != fwkOK) {
        strings.remove(s, 0);
        delete s;
        return nullptr;
    }
    return s;
}

_fwkCODE fwkStringList::add(fwkString* s)
{
    if (s == nullptr) {
        return fwkE_NULL_PARAM;
    }
    // This text check precedes the pointer check in strings.add(s, 1), so a unique list answers 0
    // for a held pointer whose string has characters in use.
    if (unique) {
        const char* text = s->get(0);
        const unsigned long len = s->length();
        for (int i = 0; i < strings.count(); ++i) {
            if (s->lengthProp() != 0 && sameText(strings.at(i), text, len)) {
                return fwkOK;
            }
        }
    }
    return strings.add(s, 1);
}

_fwkCODE fwkStringList::addAll(const char* const* strs, unsigned long n)
{
    if (strs == nullptr) {
        return fwkE_NULL_ARG;
    }
    for (unsigned long i = 0; i < n; ++i) {
        if (add(strs[i], 0) == nullptr) {
            return fwkE_NOT_ADDED;
        }
    }
    return fwkOK;
}

_fwkCODE fwkStringList::addAll(const fwkStringList* other)
{
    if (other == nullptr) {
        return fwkE_NOT_ADDED;
    }
    return strings.addAll(&other->strings, 1);
}

_fwkCODE fwkStringList::remove(const char* str, boolean_t all)
{
    _fwkCODE rc = fwkOK;
    int i = seek(str);
    while (i >= 0 && rc == fwkOK) {
        fwkString* s = strings.at(i);
        rc = strings.remove(i);
        // The pointer leaves owned together with the string, so that clear() cannot delete it a
        // second time.
        if (owned.contains(s)) {
            const _fwkCODE rcOwned = owned.remove(s, 0);
            delete s;
            if (rc == fwkOK) {
                rc = rcOwned;
            }
        }
        if (!all) {
            break;
        }
        i = seek(str);
    }
    return rc;
}

fwkString* fwkStringList::contains(const char* str) const
{
    const int i = seek(str);
    return i >= 0 ? strings.at(i) : nullptr;
}

boolean_t fwkStringList::contains(fwkString* s) const
{
    return strings.contains(s);
}

int fwkStringList::seek(const char* str) const
{
    if (str == nullptr) {
        return -1;
    }
    const unsigned long len = std::strlen(str);
    for (int i = 0; i < strings.count(); ++i) {
        if (sameText(strings.at(i), str, len)) {
            return i;
        }
    }
    return -1;
}

int fwkStringList::seek(fwkString* s) const
{
    return strings.seek(s, 0);
}

int fwkStringList::count() const
{
    return strings.count();
}

fwkString* fwkStringList::at(int index) const
{
    return strings.at(index);
}

_fwkCODE fwkStringList::getAll(char** out, unsigned long max) const
{
    if (out == nullptr) {
        return fwkE_NULL_ARG;
    }
    for (int i = 0; i < strings.count() && static_cast<unsigned long>(i) < max; ++i) {
        out[i] = strings.at(i)->get(0);
    }
    return fwkOK;
}

_fwkCODE fwkStringList::sort()
{
    strings.sort();
    return fwkOK;
}

void fwkStringList::Strings::sort()
{
    if (itemCount > 1) {
        std::qsort(items, static_cast<std::size_t>(itemCount), sizeof(fwkString*), comparator);
    }
}

int fwkStringList::comparator(const void* a, const void* b)
{
    const fwkString* sa = *static_cast<fwkString* const*>(a);
    const fwkString* sb = *static_cast<fwkString* const*>(b);
    const unsigned long la = sa->length();
    const unsigned long lb = sb->length();
    const unsigned long common = la < lb ? la : lb;
    if (common != 0) {
        // memcmp compares unsigned bytes, so bytes from 0x80 up sort after ASCII. For "ab" and
        // "abc" the two common bytes are equal and the shorter text comes first.
        const int diff = std::memcmp(sa->get(0), sb->get(0), common);
        if (diff != 0) {
            return diff;
        }
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

_fwkCODE fwkStringList::tokenize(const char* str, const char* delimiters)
{
    if (str == nullptr || delimiters == nullptr) {
        return fwkE_NULL_PARAM;
    }
    char* work = strdup(str);
    if (work == nullptr) {
        return fwkE_NULL_ARG;
    }
    // Clearing after the copy lets str be the text of a string this list deletes here, and a
    // failed strdup leaves the old content. The non-unique flag keeps repeated tokens: "a,,b,a"
    // split at "," gives "a", "b", "a".
    clear(0);
    _fwkCODE rc = fwkOK;
    char* state = nullptr;
    for (char* token = strtok_r(work, delimiters, &state); token != nullptr;
         token = strtok_r(nullptr, delimiters, &state)) {
        if (add(token, 0) == nullptr) {
            rc = fwkE_NOT_ADDED;
            break;
        }
    }
    std::free(work);
    return rc;
}
