// fwkMatrix<T>: a heap buffer of items of T viewed as `length` rows of `depth`
// items each, stored flat in row-major order. A matrix is either growable
// (the buffer is reallocated to exactly the size needed) or bounded (the
// capacity is fixed at construction and growth is refused with 17).
//
// Memory failures: a size whose item or byte count cannot be represented and
// an allocator that cannot provide the buffer are handled alike: the record
// "Unable to allocate memory" is written, the matrix is left unchanged and the
// growing operation returns 17, the code of refused growth. A constructor that
// cannot allocate leaves the matrix empty (0 rows, no buffer).
#ifndef FWK_MATRIX_H
#define FWK_MATRIX_H

#include "fwkDefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T> class fwkMatrix {
    static_assert(std::is_trivially_copyable<T>::value, "fwkMatrix holds trivially copyable items only");

public:
    fwkMatrix() : _data(nullptr), _realDim(0), _bounded(0), _length(0), _depth(1) {}

    fwkMatrix(unsigned long rows, unsigned long maxDepth, boolean_t bounded)
        : _data(nullptr), _realDim(0), _bounded(bounded), _length(0), _depth(maxDepth)
    {
        if (_depth == 0) {
            FWK_LOG("maxDepth must be at least 1: _depth set to 1");
            _depth = 1;
        }
        _init(nullptr, rows);
    }

    fwkMatrix(const T* mem, unsigned long rows, unsigned long depth, boolean_t bounded)
        : _data(nullptr), _realDim(0), _bounded(bounded), _length(0), _depth(depth)
    {
        if (_depth == 0) {
            FWK_LOG("depth must be at least 1: _depth set to 1");
            _depth = 1;
        }
        _init(mem, rows);
    }

    ~fwkMatrix() { std::free(_data); }

    fwkMatrix(const fwkMatrix&) = delete;
    fwkMatrix& operator=(const fwkMatrix&) = delete;

    // Unbounded: frees the buffer. Bounded: zero-fills it and keeps it.
    // Either way 0 rows of depth 1.
    virtual _fwkCODE clear()
    {
        if (_bounded) {
            clean();
        } else {
            std::free(_data);
            _data = nullptr;
            _realDim = 0;
            _length = 0;
        }
        _depth = 1;
        return fwkOK;
    }

    // Zero-fills the whole capacity; 0 rows, depth and buffer kept.
    _fwkCODE clean()
    {
        if (_data != nullptr) {
            std::memset(static_cast<void*>(_data), 0, _realDim * sizeof(T));
        }
        _length = 0;
        return fwkOK;
    }

    // Reshapes to rows x depth without moving items. Growth reallocates to
    // exactly rows x depth items (17 when bounded); shrink == 1 on an unbounded
    // matrix also fits the buffer to the new shape.
    _fwkCODE redim(unsigned long rows, unsigned long depth, boolean_t shrink)
    {
        if (depth == 0) {
            return fwkE_RANGE;
        }
        unsigned long items = 0;
        if (!_items(rows, depth, &items)) {
            if (_bounded) {
                return fwkE_STATE;
            }
            FWK_LOG("Unable to allocate memory");
            return fwkE_STATE;
        }
        if (items > _realDim) {
            if (_bounded) {
                return fwkE_STATE;
            }
            const _fwkCODE rc = _resize(items);
            if (rc != fwkOK) {
                return rc;
            }
            _length = rows;
            _depth = depth;
            return fwkOK;
        }
        const unsigned long oldLength = _length;
        const unsigned long oldDepth = _depth;
        _length = rows;
        _depth = depth;
        _fwkCODE rc = fwkOK;
        if (!_bounded && shrink == 1) {
            rc = shrinkMem();
        }
        if (rc != fwkOK) {
            _length = oldLength;
            _depth = oldDepth;
        }
        return rc;
    }

    _fwkCODE redim(unsigned long rows) { return redim(rows, _depth, 0); }

    // Fits the buffer to the items in use. Bounded: only reports whether the
    // items in use fill the capacity (0), are fewer (17) or more (12).
    _fwkCODE shrinkMem()
    {
        const unsigned long used = _length * _depth;
        if (_bounded) {
            if (used < _realDim) {
                return fwkE_STATE;
            }
            return used > _realDim ? fwkE_NOT_ADDED : fwkOK;
        }
        if (_length == 0) {
            std::free(_data);
            _data = nullptr;
            _realDim = 0;
            return fwkOK;
        }
        return _resize(used);
    }

    // Item (rowIndex, colIndex); the buffer (null when none) when there are no
    // rows; null with a record outside the shape.
    T* get(unsigned long rowIndex, unsigned long colIndex) const
    {
        if (_length == 0) {
            return _data;
        }
        if (rowIndex >= _length || colIndex >= _depth) {
            FWK_LOG("rowIndex and/or colIndex exceed matrix dimensions");
            return nullptr;
        }
        return _data + rowIndex * _depth + colIndex;
    }

    // First item of `row`; the buffer when there are no rows.
    T* operator[](unsigned long row) const
    {
        if (_length == 0) {
            return _data;
        }
        if (row >= _length) {
            FWK_LOG("row exceeds the length of the matrix");
            return nullptr;
        }
        return _data + row * _depth;
    }

    // Writes n rows from `mem` at row `offset`, lengthening the matrix when
    // they reach past its end. `mem` may point into this matrix.
    _fwkCODE set(const T* mem, unsigned long n, unsigned long offset)
    {
        if (mem == nullptr && n != 0) {
            return fwkE_NULL_ARG;
        }
        if (n == 0) {
            return fwkOK;
        }
        if (n > _length || offset > _length - n) {
            if (offset > ~0UL - n) {
                FWK_LOG("Unable to allocate memory");
                return fwkE_STATE;
            }
            // A source inside the buffer follows it when it moves.
            const bool inside = _holds(mem);
            const std::size_t at = inside ? static_cast<std::size_t>(mem - _data) : 0;
            const _fwkCODE rc = redim(offset + n, _depth, 0);
            if (rc != fwkOK) {
                return rc;
            }
            if (inside) {
                mem = _data + at;
            }
        }
        std::memmove(static_cast<void*>(_data + offset * _depth), mem, n * _depth * sizeof(T));
        return fwkOK;
    }

    _fwkCODE append(const T* mem, unsigned long n) { return set(mem, n, _length); }

    // Overwrites n rows at row `offset`; never grows (16 past the rows in use).
    _fwkCODE copy(const T* mem, unsigned long n, unsigned long offset)
    {
        if (mem == nullptr && n != 0) {
            return fwkE_NULL_ARG;
        }
        if (n == 0) {
            return fwkOK;
        }
        if (offset > _length || n > _length - offset) {
            return fwkE_SIZE_LIMIT;
        }
        std::memmove(static_cast<void*>(_data + offset * _depth), mem, n * _depth * sizeof(T));
        return fwkOK;
    }

    // Every item in use becomes *value, or zero when `value` is null.
    _fwkCODE fill(const T* value)
    {
        const unsigned long used = _length * _depth;
        if (value == nullptr) {
            if (used != 0) {
                std::memset(static_cast<void*>(_data), 0, used * sizeof(T));
            }
            return fwkOK;
        }
        const T v = *value;
        for (unsigned long i = 0; i < used; ++i) {
            _data[i] = v;
        }
        return fwkOK;
    }

    // Inserts n rows from `mem` before row 0.
    _fwkCODE prepend(const T* mem, unsigned long n)
    {
        if (mem == nullptr && n != 0) {
            FWK_LOG("Parameter mem is null");
            return fwkE_INNER;
        }
        if (n == 0) {
            return fwkOK;
        }
        // A source inside the buffer would be moved by rmove(): copy it first.
        T* own = nullptr;
        if (_holds(mem)) {
            unsigned long items = 0;
            if (!_items(n, _depth, &items) ||
                (own = static_cast<T*>(std::malloc(items * sizeof(T)))) == nullptr) {
                FWK_LOG("Unable to allocate memory");
                return fwkE_INNER;
            }
            std::memcpy(static_cast<void*>(own), mem, items * sizeof(T));
            mem = own;
        }
        _fwkCODE rc = rmove(n, 0, nullptr);
        if (rc != fwkOK) {
            FWK_LOG("Unable to perform rmove():");
            if (rc == fwkE_STATE) {
                FWK_LOG(
                    "elements to copy exceed the in use memory but redimensioning is impossible because the "
                    "matrix is bounded");
            } else {
                FWK_LOG("a generic error has occurred");
            }
            std::free(own);
            return fwkE_INNER;
        }
        rc = copy(mem, n, 0);
        std::free(own);
        if (rc != fwkOK) {
            FWK_LOG("Unable to perform copy(): a generic error has occurred");
            return fwkE_INNER;
        }
        return fwkOK;
    }

    // Opens a gap of n rows at row `pos` (pos may equal 0 on an empty matrix),
    // shifting the later rows down; the gap takes *value when given, else it
    // keeps its old content.
    _fwkCODE rmove(unsigned long n, unsigned long pos, const T* value)
    {
        if (n == 0) {
            return fwkOK;
        }
        if ((_length != 0 && pos >= _length) || (_length == 0 && pos > 0)) {
            return fwkE_RANGE;
        }
        if (n > ~0UL - _length) {
            FWK_LOG("Unable to allocate memory");
            return fwkE_STATE;
        }
        // Read the fill value before the buffer may move.
        const bool hasValue = value != nullptr;
        T v{};
        if (hasValue) {
            v = *value;
        }
        const unsigned long oldLength = _length;
        const _fwkCODE rc = redim(_length + n, _depth, 0);
        if (rc != fwkOK) {
            return rc;
        }
        std::memmove(static_cast<void*>(_data + (pos + n) * _depth), _data + pos * _depth,
                     (oldLength - pos) * _depth * sizeof(T));
        if (hasValue) {
            T* gap = _data + pos * _depth;
            for (unsigned long i = 0, m = n * _depth; i < m; ++i) {
                gap[i] = v;
            }
        }
        return fwkOK;
    }

    // Removes n rows ending before row `pos` (the first n rows when pos < n),
    // shifting the later rows up. The buffer is not shrunk.
    _fwkCODE lmove(unsigned long n, unsigned long pos)
    {
        if (n == 0) {
            return fwkOK;
        }
        if (pos >= _length) {
            return fwkE_RANGE;
        }
        if (n > _length) {
            n = _length;
        }
        const unsigned long dst = n > pos ? 0 : pos - n;
        const unsigned long rows = _length - n - dst;
        if (rows != 0) {
            std::memmove(static_cast<void*>(_data + dst * _depth), _data + (dst + n) * _depth,
                         rows * _depth * sizeof(T));
        }
        return redim(_length - n);
    }

    // First row at or after `rowIndex` where n rows equal `mem` byte for byte;
    // the all-ones value when there is none.
    unsigned long indexOf(const T* mem, unsigned long n, unsigned long rowIndex) const
    {
        bool bad = false;
        if (mem == nullptr) {
            FWK_LOG("Parameter mem is null");
            bad = true;
        }
        if (n == 0) {
            FWK_LOG("The block to search for has a 0 dimension");
            bad = true;
        }
        if (rowIndex >= _length) {
            FWK_LOG("rowIndex exceeds the length of the matrix");
            bad = true;
        }
        if (bad) {
            return static_cast<unsigned long>(-1);
        }
        for (unsigned long i = rowIndex; i < _length; ++i) {
            if (n > _length - i) {
                FWK_LOG("There are not enough rows into the matrix within search for");
                break;
            }
            if (std::memcmp(_data + i * _depth, mem, n * _depth * sizeof(T)) == 0) {
                return i;
            }
        }
        return static_cast<unsigned long>(-1);
    }

    unsigned long itemSize() const { return sizeof(T); }
    unsigned long size() const { return _length * _depth * sizeof(T); }
    unsigned long length() const { return _length; }
    unsigned long depth() const { return _depth; }
    unsigned long realDim() const { return _realDim; }
    boolean_t getBounded() const { return _bounded; }

private:
    // rows x depth as an item count whose byte size is representable.
    static bool _items(unsigned long rows, unsigned long depth, unsigned long* items)
    {
        const unsigned long maxItems = static_cast<unsigned long>(PTRDIFF_MAX) / sizeof(T);
        if (depth != 0 && rows > maxItems / depth) {
            return false;
        }
        *items = rows * depth;
        return true;
    }

    // True when `p` points inside the allocated buffer.
    bool _holds(const T* p) const
    {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(_data);
        return _data != nullptr && a >= b && a < b + _realDim * sizeof(T);
    }

    // Reallocates to exactly `items` items (> 0); added items are zeroed.
    _fwkCODE _resize(unsigned long items)
    {
        if (items == _realDim) {
            return fwkOK;
        }
        T* p = static_cast<T*>(std::realloc(static_cast<void*>(_data), items * sizeof(T)));
        if (p == nullptr) {
            FWK_LOG("Unable to allocate memory");
            return fwkE_STATE;
        }
        if (items > _realDim) {
            std::memset(static_cast<void*>(p + _realDim), 0, (items - _realDim) * sizeof(T));
        }
        _data = p;
        _realDim = items;
        return fwkOK;
    }

    // Shared by the shaping constructors: rows x _depth zeroed items, then a
    // copy of `mem` when given.
    void _init(const T* mem, unsigned long rows)
    {
        if (rows == 0) {
            return;
        }
        unsigned long items = 0;
        if (!_items(rows, _depth, &items) ||
            (_data = static_cast<T*>(std::calloc(items, sizeof(T)))) == nullptr) {
            FWK_LOG("Unable to allocate memory");
            return;
        }
        _realDim = items;
        _length = rows;
        if (mem != nullptr) {
            std::memcpy(static_cast<void*>(_data), mem, items * sizeof(T));
        }
    }

protected:
    T* _data;
    unsigned long _realDim;
    boolean_t _bounded;
    unsigned long _length;
    unsigned long _depth;
};

#endif
