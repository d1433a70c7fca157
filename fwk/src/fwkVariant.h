// fwkVariant: the framework's typed value, a row-major matrix of `length` rows
// by `depth` items of one element type (fwkTYPE). Items are kept as bytes in
// the host's representation; the matrix base counts its depth in bytes.
#ifndef FWK_VARIANT_H
#define FWK_VARIANT_H

#include "fwkArray.h"
#include "fwkDefs.h"
#include "fwkMatrix.h"

#include <cstdio>

class fwkString;

// Item size in bytes of an element type; 0 for any code outside 1..11.
unsigned long fwkTYPE_sizeof(fwkTYPE type);

// 1 on a little-endian host, else 0 (tested at run time on every call).
int isLittleEndian();

class fwkVariant final : private fwkMatrix<unsigned char> {
public:
    // --- construction -------------------------------------------------------
    fwkVariant();
    fwkVariant(fwkTYPE type, const void* mem);
    fwkVariant(fwkTYPE type, const void* mem, unsigned long length);
    fwkVariant(fwkTYPE type, const void* mem, unsigned long length, unsigned long depth);
    // Bounded to `length` x 1 (or x depth) items, filled by fill(start, step).
    fwkVariant(fwkTYPE type, unsigned long length, int start, int step);
    fwkVariant(fwkTYPE type, unsigned long length, unsigned long depth, int start, int step);
    explicit fwkVariant(fwkTYPE type);
    ~fwkVariant();

    fwkVariant(const fwkVariant&) = delete;
    fwkVariant& operator=(const fwkVariant& other);

    // --- accessors ----------------------------------------------------------
    fwkTYPE type() const;
    unsigned long itemSize() const;
    unsigned long length() const;
    unsigned long depth() const;
    unsigned long size() const;
    // Address of item (row, col); the buffer (possibly null) when there are no
    // rows; null with a record outside the shape.
    void* get(unsigned long row, unsigned long col) const;

    // --- raw writes (the type must be the variant's) ------------------------
    _fwkCODE set(fwkTYPE type, const void* mem, unsigned long n, unsigned long offset);
    _fwkCODE set(const fwkVariant* src, unsigned long offset);
    _fwkCODE append(fwkTYPE type, const void* mem, unsigned long n);
    _fwkCODE setItem(fwkTYPE type, const void* mem, unsigned long row, unsigned long col);
    unsigned long indexOf(fwkTYPE type, const void* mem, unsigned long n, unsigned long rowIndex) const;

    // --- shape --------------------------------------------------------------
    _fwkCODE redim(unsigned long rows, unsigned long depth);
    _fwkCODE redef(fwkTYPE type, unsigned long rows, unsigned long depth);
    _fwkCODE redef(fwkTYPE type, const void* mem, unsigned long rows, unsigned long depth);
    _fwkCODE copy(const fwkVariant* in);
    _fwkCODE clear() override;
    _fwkCODE clean();
    _fwkCODE lmove(unsigned long n, unsigned long pos);
    _fwkCODE fill(int start, int step);
    _fwkCODE swap();

    // --- typed item access --------------------------------------------------
    template <typename T> _fwkCODE setAs(T value, unsigned long row, unsigned long col);
    template <typename T> T getAs(unsigned long row, unsigned long col) const;

    // --- byte form ----------------------------------------------------------
    _fwkCODE serialize(fwkArray<unsigned char>* value, unsigned long* written) const;
    _fwkCODE deserialize(const fwkArray<unsigned char>* value, unsigned long* consumed, unsigned long offset);

    // --- conversion and comparison -----------------------------------------
    _fwkCODE cast(fwkTYPE type, fwkVariant* out) const;
    float64_t compare(const fwkVariant* b) const;
    float64_t compare(unsigned long offset, unsigned long count, const fwkVariant* b,
                      unsigned long offsetB) const;
    float64_t compare(unsigned long offset, unsigned long count, const void* b) const;
    static float64_t _COMPARE(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA,
                              unsigned long offsetB, unsigned long count);

    // --- extremes -----------------------------------------------------------
    static const fwkVariant* _MIN(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA,
                                  unsigned long offsetB, unsigned long count);
    static const fwkVariant* _MAX(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA,
                                  unsigned long offsetB, unsigned long count);
    _fwkCODE setMin(const fwkVariant* toCompare, unsigned long rowIndex);
    _fwkCODE setMax(const fwkVariant* toCompare, unsigned long rowIndex);
    _fwkCODE getMinMax(fwkVariant* minValue, fwkVariant* maxValue, unsigned long offset) const;

    // --- slices, interpolation, monotonic search ----------------------------
    _fwkCODE get(fwkVariant* v, unsigned long row, unsigned long count) const;
    _fwkCODE interpolate(const fwkVariant* left, const fwkVariant* right, unsigned long n, unsigned long pos);
    _fwkCODE seekStrictlyMonotonic(const fwkVariant* value, boolean_t floor, unsigned long* index) const;
    _fwkCODE seekMonotonic(const fwkVariant* value, boolean_t floor, unsigned long* index) const;

    // --- text forms ---------------------------------------------------------
    _fwkCODE scanf(const char* str, fwkTYPE type, unsigned long offset, const char* delimiters);
    _fwkCODE scanfItem(const char* str, fwkTYPE type, unsigned long offset, unsigned long col);
    char* print(fwkString* out, unsigned long offset, const char* rowSep, const char* itmSep) const;
    char* printRow(fwkString* out, unsigned long offset, const char* itmSep) const;
    char* printItem(fwkString* out, unsigned long offset, unsigned long col) const;
    _fwkCODE print(FILE* stream, unsigned long offset, const char* rowSep, const char* itmSep) const;
    _fwkCODE printRow(FILE* stream, unsigned long offset, const char* itmSep) const;
    _fwkCODE printItem(FILE* stream, unsigned long offset, unsigned long col) const;

private:
    fwkTYPE _type;
};

// Per-type worker of fwkVariant::cast; `type` is the code matching T.
template <typename T> _fwkCODE CAST(fwkTYPE type, const fwkVariant* in, fwkVariant* out);

// Per-type worker of fwkVariant::interpolate.
template <typename T>
_fwkCODE _INTERPOLATE(fwkVariant* out, const fwkVariant* left, const fwkVariant* right, unsigned long n,
                      unsigned long pos);

#endif
