// Attribute writes of an archive made to fail, for the tests of failure paths.
#ifndef ORVANE_ARCHIVE_WRITE_REFUSAL_H
#define ORVANE_ARCHIVE_WRITE_REFUSAL_H

#include <string>

// While it lives, every write of the attribute of encoded name `codedName`
// fails as a refused netCDF write does.
class RefusedAttributeWrite {
public:
    explicit RefusedAttributeWrite(std::string codedName);
    ~RefusedAttributeWrite();
    RefusedAttributeWrite(const RefusedAttributeWrite&) = delete;
    RefusedAttributeWrite& operator=(const RefusedAttributeWrite&) = delete;
};

#endif
