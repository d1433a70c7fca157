// Helpers shared by the workspace manager's sources (internal).
#ifndef FWK_WORKSPACE_MANAGER_IMPL_INTERNAL_H
#define FWK_WORKSPACE_MANAGER_IMPL_INTERNAL_H

#include "fwkWorkspaceManagerImpl.h"

#include <cstring>

namespace fwkWorkspaceInternal {

// Branch 1 of a workspace path, indexed by ARCHIVES.
const char* const kSectionNames[3] = {"SECTION_DATA", "SECTION_DERIVED", "SECTION_USER"};

// The section named `name` (branch 1 of a workspace path) into `section`;
// false when no section has that name.
inline bool sectionNamed(const char* name, ARCHIVES* section)
{
    for (int s = DATA_ARCHIVE; s <= USER_ARCHIVE; ++s) {
        if (std::strcmp(name, kSectionNames[s]) == 0) {
            *section = static_cast<ARCHIVES>(s);
            return true;
        }
    }
    return false;
}

// The text of a string or path; "" for none.
inline const char* textOf(const fwkString& s)
{
    const char* text = s.get(0);
    return text != nullptr ? text : "";
}

inline const char* textOf(const fwkPath& p)
{
    const char* text = p.get();
    return text != nullptr ? text : "";
}

// A caller's text for a record; "(null)" for none.
inline const char* orNull(const char* text)
{
    return text != nullptr ? text : "(null)";
}

} // namespace fwkWorkspaceInternal

#endif
