// fwkUserData: a keyed record, a text key paired with a typed value, and the
// byte form of record lists that hierarchical and user items keep in "@data".
//
// Byte form of a list (little-endian, no padding):
//   int32 record count, then the records back to back;
// one record:
//   uint32 record length (this field included), the key and its NUL, then the
//   value's own byte form (type, rows, depth, byte count, items).
#ifndef FWK_USER_DATA_H
#define FWK_USER_DATA_H

#include "fwkArray.h"
#include "fwkDefs.h"
#include "fwkList.h"
#include "fwkString.h"
#include "fwkVariant.h"

class fwkUserData {
public:
    // Smallest byte form of one record: length word, empty key, value header.
    static constexpr unsigned long MIN_RECORD_LENGTH = 4 + 1 + 16;

    fwkUserData();
    // Copies the key text and the value (type, shape and items).
    fwkUserData(const char* key, const fwkVariant* value);
    ~fwkUserData();

    fwkUserData(const fwkUserData&) = delete;
    fwkUserData& operator=(const fwkUserData&) = delete;

    char* getKey() const;
    fwkVariant* getValue() const;
    // Writes the value's items over the record's value from row 0 (same type
    // and depth required); the stored value grows but never shrinks.
    _fwkCODE setValue(const fwkVariant* value);

    // Appends the record's byte form to `out`; `length` gets its size. A
    // failure leaves in `out` what was appended before it.
    _fwkCODE serialize(fwkArray<unsigned char>* out, unsigned long* length);
    // Reads one record at `offset`; `length` gets its stored record length.
    // Nothing outside `in` is read, and a record whose stored length does not
    // hold its key and value is refused.
    _fwkCODE deserialize(const fwkArray<unsigned char>* in, unsigned long* length, unsigned long offset);

    // --- record lists (shared by hierarchical and user items) ---------------
    // Appends the list's byte form to `out`; `length` gets its size.
    static _fwkCODE serializeList(const fwkList<fwkUserData*>* list, fwkArray<unsigned char>* out,
                                  unsigned long* length);
    // Replaces the list by the records read at `offset`; `length` gets the
    // bytes consumed. A count that is negative or that the bytes cannot hold
    // is refused before the list is touched.
    static _fwkCODE deserializeList(fwkList<fwkUserData*>* list, const fwkArray<unsigned char>* in,
                                    unsigned long* length, unsigned long offset);
    // Destroys every record and empties the list; 0.
    static _fwkCODE cleanList(fwkList<fwkUserData*>* list);
    // Index of the first record of that key, or -1.
    static int seekList(const fwkList<fwkUserData*>* list, const char* key);

private:
    fwkString _key;
    fwkVariant _value;
};

#endif
