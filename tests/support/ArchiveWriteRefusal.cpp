/*
 * Refuses writes through a callback that compares each coded name with one file-wide name, so two
 * objects must not live at the same time.
 */
#include "ArchiveWriteRefusal.h"

#include "fwkAttributeWriteRefusal.h"

#include <utility>

namespace {

std::string refusedName;

boolean_t refuse(const char* codedName)
{
    return refusedName == codedName ? 1 : 0;
}

} // namespace

RefusedAttributeWrite::RefusedAttributeWrite(std::string codedName)
{
    refusedName = std::move(codedName);
    fwkSetAttributeWriteRefusal(&refuse);
}

RefusedAttributeWrite::~RefusedAttributeWrite()
{
    fwkSetAttributeWriteRefusal(nullptr);
}
