#ifndef FWK_ENCODED_NAME_H
#define FWK_ENCODED_NAME_H

#include "fwkArchiveImpl.h"

// fwkNetCDFHelper::encodeName copied into `out`, so that the name outlives the
// next encoding: 0; 24 for a null `out`; 16 when the encoder refuses the
// fields; the string's failure code.
_fwkCODE fwkEncodeName(fwkString* out, const char* name, fwkNetCDFHelper::_NODEKIND kind, int id,
                       unsigned long length, boolean_t readable, boolean_t writable, boolean_t fixedLength);

// The kind and the id field of an encoded name, read as decodeName reads them
// but without judging the other fields, so that a loader can pass over a name
// that belongs to no item it loads: true when done; false, without a record,
// for a null name, one too short or one of no known prefix (which decodeName
// refuses with its records).
bool fwkNameOwner(const char* encodedName, fwkNetCDFHelper::_NODEKIND* kind, int* id);

#endif
