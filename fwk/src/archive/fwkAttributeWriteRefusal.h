#ifndef FWK_ATTRIBUTE_WRITE_REFUSAL_H
#define FWK_ATTRIBUTE_WRITE_REFUSAL_H

#include "fwkDefs.h"

// A seam for tests that need a write to fail, out of the framework's public
// headers: `refuse` is asked before every attribute write with the
// attribute's encoded name; when it answers true the write fails as a refused
// netCDF write does. Null for none.
void fwkSetAttributeWriteRefusal(boolean_t (*refuse)(const char* codedName));

#endif
