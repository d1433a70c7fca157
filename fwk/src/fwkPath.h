// fwkPath: a path made of branch names joined by a separator text, for
// example "a::b::c" with the separator "::". Branches are the pieces of the
// text between occurrences of the separator, found left to right without
// overlap; an empty text has no branch, and branches may be empty.
//
// The separator must not be empty: the branch operations (appendBranch,
// prependBranch, getBranchCount, getBranch) refuse an empty separator with the
// record "Separator is empty"; getBranchCount then returns 0, the others null.
#ifndef FWK_PATH_H
#define FWK_PATH_H

#include "fwkDefs.h"
#include "fwkString.h"

class fwkPath {
public:
    // A null `path` or `separator` is logged by fwkString::set and leaves that
    // string without text.
    fwkPath(const char* path, const char* separator);
    ~fwkPath();

    fwkPath(const fwkPath&) = delete;
    fwkPath& operator=(const fwkPath&) = delete;

    char* get() const;
    char* set(const char* path);
    // Empties the text; the separator stays.
    char* clear();
    char* setSeparator(const char* separator);
    char* getSeparator() const;

    // Adds the separator (when the text is not empty) and `name` at the end.
    char* appendBranch(const char* name);
    // Puts `name` and the separator (when the text is not empty) in front.
    char* prependBranch(const char* name);
    // 0 for an empty text, else 1 + the number of separators.
    int getBranchCount() const;
    // `out` receives branch `index` (0 is the first); returns its text, or
    // null (silently) when the path has fewer than index+1 branches.
    char* getBranch(unsigned long index, fwkString* out) const;

private:
    // False, with a record, when the separator is empty.
    bool separatorUsable() const;

    fwkString separator;
    fwkString text;
};

#endif
