/*
 * Edits and reads a path held as one flat text; branches are not stored but found again by
 * scanning for the separator on each call. Changing the separator therefore divides the existing
 * text differently without rewriting it. Edits go through fwkString, whose null on failure is
 * passed on to the caller.
 */
#include "fwkPath.h"

#include <cstring>

namespace {

const unsigned long kNotFound = static_cast<unsigned long>(-1);

// First occurrence of `sep` (slen > 0 characters) in text[from, len), or kNotFound.
unsigned long findSeparator(const char* text, unsigned long len, unsigned long from, const char* sep,
                            unsigned long slen)
{
    // Testing from first keeps len - from from wrapping below zero; past this check last >= from
    // holds.
    if (from >= len || slen > len - from) {
        return kNotFound;
    }
    const unsigned long last = len - slen; // last possible start
    for (unsigned long i = from; i <= last;) {
        const void* hit = std::memchr(text + i, sep[0], last - i + 1);
        if (hit == nullptr) {
            break;
        }
        i = static_cast<unsigned long>(static_cast<const char*>(hit) - text);
        if (std::memcmp(text + i, sep, slen) == 0) {
            return i;
        }
        // Resume one character on, not slen, since a match may begin inside the failed one: for
        // "::" in "a:b::c" the hit at 1 fails and the one at 3 matches.
        ++i;
    }
    return kNotFound;
}

} // namespace

fwkPath::fwkPath(const char* path, const char* separator)
{
    text.set(path);
    this->separator.set(separator);
}

fwkPath::~fwkPath()
{
}

char* fwkPath::get() const
{
    return text.get(0);
}

char* fwkPath::set(const char* path)
{
    return text.set(path);
}

char* fwkPath::clear()
{
    return text.clean();
}

char* fwkPath::setSeparator(const char* separator)
{
    return this->separator.set(separator);
}

char* fwkPath::getSeparator() const
{
    return separator.get(0);
}

bool fwkPath::separatorUsable() const
{
    if (separator.length() == 0) {
        FWK_LOG("Separator is empty");
        return false;
    }
    return true;
}

char* fwkPath::appendBranch(const char* name)
{
    if (name == nullptr) {
        return text.append(name); // logs the null name, changes nothing
    }
    if (!separatorUsable()) {
        return nullptr;
    }
    if (text.length() > 0) {
        // One write: the separator never stays behind alone, and a name taken
        // from this path's own text is read before the text moves.
        return text.appendf("%s%s", separator.get(0), name);
    }
    return text.append(name);
}

char* fwkPath::prependBranch(const char* name)
{
    if (name == nullptr) {
        return text.prepend(name); // logs the null name, changes nothing
    }
    if (!separatorUsable()) {
        return nullptr;
    }
    if (text.length() > 0) {
        // The message is complete before the text moves, so name may point into this path's own
        // text.
        return text.prependf("%s%s", name, separator.get(0));
    }
    return text.prepend(name);
}

int fwkPath::getBranchCount() const
{
    if (!separatorUsable()) {
        return 0;
    }
    const unsigned long len = text.length();
    if (len == 0) {
        return 0;
    }
    const char* t = text.get(0);
    const char* sep = separator.get(0);
    const unsigned long slen = separator.length();
    int count = 1;
    // Each search resumes behind the whole separator, so matches never overlap: "a:::b" with "::"
    // has the branches "a" and ":b", count 2.
    for (unsigned long p = findSeparator(t, len, 0, sep, slen); p != kNotFound;
         p = findSeparator(t, len, p + slen, sep, slen)) {
        ++count;
    }
    return count;
}

char* fwkPath::getBranch(unsigned long index, fwkString* out) const
{
    if (out == nullptr) {
        FWK_LOG("Param <out> is null");
        return nullptr;
    }
    const char* t = text.get(0);
    if (t == nullptr) {
        FWK_LOG("Unable to get startRef");
        return nullptr;
    }
    if (!separatorUsable()) {
        return nullptr;
    }
    const unsigned long len = text.length();
    const char* sep = separator.get(0);
    const unsigned long slen = separator.length();
    unsigned long start = 0;
    for (unsigned long i = 0; i < index; ++i) {
        const unsigned long p = findSeparator(t, len, start, sep, slen);
        if (p == kNotFound) {
            return nullptr; // fewer than index+1 branches
        }
        start = p + slen;
    }
    // For "a::b::c" and index 1, start is 3 and end is 4, one character. A text ending in the
    // separator leaves start == len: nothing more is found and the last branch is set empty.
    const unsigned long end = findSeparator(t, len, start, sep, slen);
    return out->set(t + start, (end == kNotFound ? len : end) - start, 0);
}
