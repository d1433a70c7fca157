// fwkStringList: an ordered list of strings. Strings it creates from texts are
// owned and deleted by the list; strings handed in by pointer are only
// referred to. A unique list refuses a text that one of its strings already
// has (case-sensitive). Nothing here writes a failure record.
#ifndef FWK_STRINGLIST_H
#define FWK_STRINGLIST_H

#include "fwkDefs.h"
#include "fwkList.h"
#include "fwkString.h"

class fwkStringList {
public:
    explicit fwkStringList(boolean_t unique);
    ~fwkStringList();

    fwkStringList(const fwkStringList&) = delete;
    fwkStringList& operator=(const fwkStringList&) = delete;

    // Deletes the owned strings, empties the list and takes the new flag.
    _fwkCODE clear(boolean_t unique);
    // A new owned string of text `str` appended at the end; on a unique list
    // holding that text, the string holding it. Null for a null `str`.
    fwkString* add(const char* str, boolean_t bounded);
    // Appends `s` (not owned). 0 without adding on a unique list holding its
    // text; 12 when that pointer is held already; 24 for a null `s`.
    _fwkCODE add(fwkString* s);
    // add(strs[i], 0) for each of the n texts; 15 for a null `strs`, 12 when
    // one cannot be added.
    _fwkCODE addAll(const char* const* strs, unsigned long n);
    // Appends the string pointers of `other` (still owned by it); stops with
    // 12 at the first pointer already held; 12 for a null `other`.
    _fwkCODE addAll(const fwkStringList* other);
    // Removes the first string of text `str` (every one when `all` is set),
    // deleting owned ones. 0 also when none matched.
    _fwkCODE remove(const char* str, boolean_t all);

    fwkString* contains(const char* str) const;
    boolean_t contains(fwkString* s) const;
    int seek(const char* str) const;
    int seek(fwkString* s) const;
    int count() const;
    fwkString* at(int index) const;
    // out[i] = text of string i (no copy) for i below count() and max.
    _fwkCODE getAll(char** out, unsigned long max) const;

    // Puts the strings in byte-wise order of their texts, in place; 0.
    _fwkCODE sort();
    // qsort comparator over two `fwkString*` elements.
    static int comparator(const void* a, const void* b);
    // Replaces the content (the list becomes non-unique) by the maximal runs of
    // `str` free of `delimiters` characters: with no delimiters, a non-empty
    // `str` is one token. 24 for a null argument, 15 without memory, 12 when a
    // token cannot be added.
    _fwkCODE tokenize(const char* str, const char* delimiters);

private:
    // The string pointers, with an in-place sort of their slots.
    class Strings : public fwkList<fwkString*> {
    public:
        void sort();
    };

    Strings strings;
    boolean_t unique;
    fwkList<fwkString*> owned;
};

#endif
