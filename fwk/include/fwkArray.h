// fwkArray<T>: a vector of items of T, that is a matrix of depth 1. It derives
// from fwkMatrix<T> non-publicly and forwards the matrix operations with the
// depth fixed at 1; classes deriving from it still reach the whole matrix
// interface (the two-index get, the three-argument redim, rmove, shrinkMem).
#ifndef FWK_ARRAY_H
#define FWK_ARRAY_H

#include "fwkDefs.h"
#include "fwkMatrix.h"

template <typename T> class fwkArray : protected fwkMatrix<T> {
public:
    fwkArray() : fwkMatrix<T>() {}
    fwkArray(unsigned long length, boolean_t bounded) : fwkMatrix<T>(length, 1, bounded) {}
    fwkArray(const T* mem, unsigned long length, boolean_t bounded) : fwkMatrix<T>(mem, length, 1, bounded) {}

    fwkArray(const fwkArray&) = delete;
    fwkArray& operator=(const fwkArray&) = delete;

    _fwkCODE clear() override { return fwkMatrix<T>::clear(); }

    // Item i; the buffer when the array is empty; null with a record past the end.
    T* get(unsigned long i) const { return fwkMatrix<T>::get(i, 0); }
    T* operator[](unsigned long i) const { return fwkMatrix<T>::operator[](i); }
    _fwkCODE redim(unsigned long n, boolean_t shrink) { return fwkMatrix<T>::redim(n, 1, shrink); }

    using fwkMatrix<T>::set;
    using fwkMatrix<T>::append;
    using fwkMatrix<T>::copy;
    using fwkMatrix<T>::prepend;
    using fwkMatrix<T>::fill;
    using fwkMatrix<T>::lmove;
    using fwkMatrix<T>::indexOf;
    using fwkMatrix<T>::clean;
    using fwkMatrix<T>::itemSize;
    using fwkMatrix<T>::size;
    using fwkMatrix<T>::length;
    using fwkMatrix<T>::realDim;
    using fwkMatrix<T>::getBounded;

protected:
    // The matrix forms hidden by the forwarders above, for derived classes.
    using fwkMatrix<T>::get;
    using fwkMatrix<T>::redim;
};

#endif
