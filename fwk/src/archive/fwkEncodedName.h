#ifndef FWK_ENCODED_NAME_H
#define FWK_ENCODED_NAME_H

#include "fwkArchiveImpl.h"

// fwkNetCDFHelper::encodeName copied into `out`, so that the name outlives the
// next encoding: 0; 24 for a null `out`; 16 when the encoder refuses the
// fields; the string's failure code.
_fwkCODE fwkEncodeName(fwkString* out, const char* name, fwkNetCDFHelper::_NODEKIND kind, int id,
                       unsigned long length, boolean_t readable, boolean_t writable, boolean_t fixedLength);

#endif
