// fwkList<T>: a growable list of plain values (pointers or integers) kept in
// insertion order. The slot array grows by 10 slots when full and is released
// only by clear() and the destructor; for pointers the list never owns the
// objects pointed to. Refusals return 12; nothing is logged.
#ifndef FWK_LIST_H
#define FWK_LIST_H

#include "fwkDefs.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T> class fwkList {
    static_assert(std::is_trivially_copyable<T>::value, "fwkList holds trivially copyable values only");

public:
    fwkList() : items(nullptr), itemCount(0), capacity(0) {}
    ~fwkList() { clear(); }

    fwkList(const fwkList&) = delete;
    fwkList& operator=(const fwkList&) = delete;

    // Appends `value`; 12 when `unique` is set and it is held already, or when
    // the slot array cannot grow.
    _fwkCODE add(const T& value, boolean_t unique)
    {
        if (unique && contains(value)) {
            return fwkE_NOT_ADDED;
        }
        const T v = value; // `value` may refer to a slot that growth moves
        if (!_grow()) {
            return fwkE_NOT_ADDED;
        }
        items[itemCount++] = v;
        return fwkOK;
    }

    // Puts `value` at `index` (0 .. count(), count() appends), shifting the
    // later values up.
    _fwkCODE insert(int index, const T& value, boolean_t unique)
    {
        if (unique && contains(value)) {
            return fwkE_NOT_ADDED;
        }
        if (index < 0 || index > itemCount) {
            return fwkE_NOT_ADDED;
        }
        const T v = value;
        if (!_grow()) {
            return fwkE_NOT_ADDED;
        }
        std::memmove(static_cast<void*>(items + index + 1), items + index,
                     static_cast<size_t>(itemCount - index) * sizeof(T));
        items[index] = v;
        ++itemCount;
        return fwkOK;
    }

    // Removes the first occurrence of `value`, or all of them when `all` is set;
    // 12 when none is held.
    _fwkCODE remove(const T& value, boolean_t all)
    {
        const T v = value; // `value` may refer to a slot that removal overwrites
        _fwkCODE rc = fwkE_NOT_ADDED;
        int i = seek(v, 0);
        while (i >= 0) {
            rc = remove(i);
            if (!all) {
                break;
            }
            i = seek(v, 0);
        }
        return rc;
    }

    // Removes the value at `index`, shifting the later values down.
    _fwkCODE remove(int index)
    {
        if (index < 0 || index >= itemCount) {
            return fwkE_NOT_ADDED;
        }
        --itemCount;
        std::memmove(static_cast<void*>(items + index), items + index + 1,
                     static_cast<size_t>(itemCount - index) * sizeof(T));
        return fwkOK;
    }

    boolean_t contains(const T& value) const { return seek(value, 0) >= 0 ? 1 : 0; }

    // Index of the first occurrence at or after `from` (a negative start counts
    // as 0), or -1.
    int seek(const T& value, int from) const
    {
        for (int i = from < 0 ? 0 : from; i < itemCount; ++i) {
            if (items[i] == value) {
                return i;
            }
        }
        return -1;
    }

    // The value at `index`; the zero value of T outside 0 .. count()-1.
    T at(int index) const
    {
        if (index < 0 || index >= itemCount) {
            return T{};
        }
        return items[index];
    }

    int count() const { return itemCount; }

    // Releases the slot array; the values (and what they point to) are left alone.
    _fwkCODE clear()
    {
        std::free(items);
        items = nullptr;
        itemCount = 0;
        capacity = 0;
        return fwkOK;
    }

    // Adds the values of `other` in order; stops at the first refusal (values
    // added before it stay). 12 for a null `other`.
    _fwkCODE addAll(const fwkList<T>* other, boolean_t unique)
    {
        if (other == nullptr) {
            return fwkE_NOT_ADDED;
        }
        // Read the count once: adding a list to itself copies it once.
        const int n = other->itemCount;
        _fwkCODE rc = fwkOK;
        for (int i = 0; i < n && rc == fwkOK; ++i) {
            rc = add(other->items[i], unique);
        }
        return rc;
    }

private:
    // Makes room for one more value: 10 more slots when full.
    bool _grow()
    {
        if (itemCount < capacity) {
            return true;
        }
        if (capacity > INT_MAX - 10) {
            return false;
        }
        T* p = static_cast<T*>(
            std::realloc(static_cast<void*>(items), static_cast<size_t>(capacity + 10) * sizeof(T)));
        if (p == nullptr) {
            return false;
        }
        items = p;
        capacity += 10;
        return true;
    }

protected:
    T* items;
    int itemCount;
    int capacity;
};

#endif
