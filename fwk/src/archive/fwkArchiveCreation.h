#ifndef FWK_ARCHIVE_CREATION_H
#define FWK_ARCHIVE_CREATION_H

#include "fwkArchiveImpl.h"
#include "fwkDefs.h"

// The checks every creation of a named child runs before it defines anything
// in the file, in this order: a name is given (else `nullNameText` is
// logged), the archive is open, and `find(name)` finds no child of that name
// (else "<kind> <name> already exists!"). False after the failure's record,
// which names the calling source file and line (fwkCanCreateChild).
template <class Find>
bool fwkCanCreateChildAt(const char* file, int line, const fwkArchiveItemImpl* owner, const char* name,
                         const char* nullNameText, const char* kind, Find&& find)
{
    if (name == nullptr) {
        fwkLogRecord("DEBUG", file, line, "%s", nullNameText);
        return false;
    }
    if (!owner->isArchiveOpen()) {
        fwkLogRecord("DEBUG", file, line, "Archive is not open");
        return false;
    }
    if (find(name) != nullptr) {
        fwkLogRecord("DEBUG", file, line, "%s %s already exists!", kind, name);
        return false;
    }
    return true;
}
#define fwkCanCreateChild(...) fwkCanCreateChildAt(__FILE__, __LINE__, __VA_ARGS__)

#endif
