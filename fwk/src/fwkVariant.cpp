// fwkVariant core: construction, shape, raw and typed item access, byte-order
// reversal and the byte form.
#include "fwkVariant.h"
#include "fwkTypeVisit.h"
#include "fwkVariant_convert.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

using fwkVariantConvert::convert;
using fwkVariantConvert::load;

// Shared by itemAt() and setItem(), so that typed and raw access report a bad position alike.
const char kOutside[] = "rowIndex and/or colIndex exceed matrix dimensions";
const char kNoField[] = "Unable to deserialize field";

// Bytes per row for `depth` items of `type`; saturates on overflow so that the
// matrix refuses the size instead of wrapping it.
unsigned long byteDepthOf(fwkTYPE type, unsigned long depth)
{
    // An undefined type has size 0 and gives 0 bytes, which also keeps the division away from
    // zero. Three 4-byte items give 12.
    const unsigned long isz = fwkTYPE_sizeof(type);
    if (isz != 0 && depth > ULONG_MAX / isz) {
        return ULONG_MAX;
    }
    return depth * isz;
}

// Raw items are only copied for a type that has items.
const unsigned char* itemsOf(fwkTYPE type, const void* mem)
{
    return fwkTYPE_sizeof(type) != 0 ? static_cast<const unsigned char*>(mem) : nullptr;
}

// Address of a whole item (row, col) inside the shape, else null. A variant
// without rows has no items; `isz` 0 (undefined type) yields null silently.
unsigned char* itemAt(unsigned char* data, unsigned long length, unsigned long byteDepth, unsigned long isz,
                      unsigned long row, unsigned long col)
{
    // This test must precede the division by isz below. For 2-byte items and depth 3 a row takes 6
    // bytes, so item (2, 1) starts at byte 2 * 6 + 1 * 2 = 14.
    if (isz == 0) {
        return nullptr;
    }
    if (row >= length || col >= byteDepth / isz) {
        FWK_LOG(kOutside);
        return nullptr;
    }
    return data + row * byteDepth + col * isz;
}

template <typename S, typename T> void store(unsigned char* p, T value)
{
    // The value is converted first and then copied as bytes, because p points into an unsigned
    // char buffer and need not be aligned for S.
    const S s = convert<S>(value);
    std::memcpy(p, &s, sizeof(S));
}

} // namespace

unsigned long fwkTYPE_sizeof(fwkTYPE type)
{
    // The branch is chosen at compile time, since the tag without items has item type void, which
    // has no size. The 0 returned for it is what the other methods test to recognise an undefined
    // type.
    return fwkVisitType(type, [](auto tag) -> unsigned long {
        if constexpr (fwkHasItems<decltype(tag)>) {
            return sizeof(fwkItemOf<decltype(tag)>);
        } else {
            return 0;
        }
    });
}

int isLittleEndian()
{
    // The value 1 has its single set bit in the lowest-order byte, so the first byte in memory is
    // 1 exactly when that byte is stored first.
    const std::uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1 ? 1 : 0;
}

// --- construction -----------------------------------------------------------

fwkVariant::fwkVariant() : fwkMatrix<unsigned char>(), _type(fwkTYPE_UNDEF)
{
}

// The base matrix counts its columns in bytes, so the constructors translate a depth in items
// through byteDepthOf(). They pass the parameter type, because the base is built before _type is
// set.
fwkVariant::fwkVariant(fwkTYPE type, const void* mem)
    : fwkMatrix<unsigned char>(itemsOf(type, mem), 1, byteDepthOf(type, 1), 0), _type(type)
{
}

fwkVariant::fwkVariant(fwkTYPE type, const void* mem, unsigned long length)
    : fwkMatrix<unsigned char>(itemsOf(type, mem), length, byteDepthOf(type, 1), 0), _type(type)
{
}

// With depth 0 or an undefined type a row has no bytes, and mem is then not handed to the matrix
// at all.
fwkVariant::fwkVariant(fwkTYPE type, const void* mem, unsigned long length, unsigned long depth)
    : fwkMatrix<unsigned char>(byteDepthOf(type, depth) != 0 ? itemsOf(type, mem) : nullptr, length,
                               byteDepthOf(type, depth), 0),
      _type(type)
{
}

// Filling has to wait for the constructor body, since setAs() picks the conversion by _type, which
// is set after the base.
fwkVariant::fwkVariant(fwkTYPE type, unsigned long length, int start, int step)
    : fwkMatrix<unsigned char>(length, byteDepthOf(type, 1), 1), _type(type)
{
    fill(start, step);
}

fwkVariant::fwkVariant(fwkTYPE type, unsigned long length, unsigned long depth, int start, int step)
    : fwkMatrix<unsigned char>(length, byteDepthOf(type, depth), 1), _type(type)
{
    fill(start, step);
}

fwkVariant::fwkVariant(fwkTYPE type) : fwkMatrix<unsigned char>(1, byteDepthOf(type, 1), 1), _type(type)
{
}

fwkVariant::~fwkVariant()
{
}

fwkVariant& fwkVariant::operator=(const fwkVariant& other)
{
    // Assignment goes through set() and so keeps this variant's type and depth; copy() is the call
    // that takes over the shape of its source.
    if (&other != this) {
        set(&other, 0);
    }
    return *this;
}

// --- accessors --------------------------------------------------------------

fwkTYPE fwkVariant::type() const
{
    return _type;
}

unsigned long fwkVariant::itemSize() const
{
    return fwkTYPE_sizeof(_type);
}

unsigned long fwkVariant::length() const
{
    return _length;
}

// _depth is the row width in bytes, so 24 bytes of 8-byte items give a depth of 3. The undefined
// type is answered before the division.
unsigned long fwkVariant::depth() const
{
    const unsigned long isz = itemSize();
    if (isz == 0) {
        FWK_LOG("itemSize is 0");
        return 0;
    }
    return _depth / isz;
}

// Counts bytes, not items: swap() divides it by the item size and serialize() writes it as the
// number of item bytes.
unsigned long fwkVariant::size() const
{
    return fwkMatrix<unsigned char>::size();
}

void* fwkVariant::get(unsigned long row, unsigned long col) const
{
    // With a 64-bit unsigned long and 8-byte items, column 2^61 would multiply to 2^64, wrap to 0
    // and pass as column 0. Columns inside the shape cannot overflow, as their byte offset stays
    // below _depth.
    const unsigned long isz = itemSize();
    // A column past the shape must not wrap into it through the byte offset.
    const unsigned long byteCol = (isz != 0 && col >= _depth / isz) ? ULONG_MAX : col * isz;
    return fwkMatrix<unsigned char>::get(row, byteCol);
}

// --- raw writes ---------------------------------------------------------------

_fwkCODE fwkVariant::set(fwkTYPE type, const void* mem, unsigned long n, unsigned long offset)
{
    // The raw bytes are taken without conversion, so the caller has to name the type it believes
    // is stored. Here n and offset count whole rows, and mem has to supply n rows of _depth bytes.
    if (type != _type) {
        FWK_LOG("Type mismatch");
        return fwkE_INNER;
    }
    return fwkMatrix<unsigned char>::set(static_cast<const unsigned char*>(mem), n, offset);
}

_fwkCODE fwkVariant::set(const fwkVariant* src, unsigned long offset)
{
    // The type is compared before the width because equal row widths prove nothing about it: two
    // 4-byte items and one 8-byte item both make rows of 8 bytes. A source without rows skips the
    // width check, having no bytes to misread.
    if (src == nullptr) {
        FWK_LOG("Param <src> is null");
        return fwkE_NULL_PARAM;
    }
    if (src->_type != _type) {
        FWK_LOG("Type mismatch");
        return fwkE_INNER;
    }
    // Rows of another width would be cut and re-read as rows of this depth.
    if (src->_length != 0 && src->_depth != _depth) {
        FWK_LOG("depth mismatch");
        return fwkE_MISMATCH;
    }
    return fwkMatrix<unsigned char>::set(src->_data, src->_length, offset);
}

_fwkCODE fwkVariant::append(fwkTYPE type, const void* mem, unsigned long n)
{
    // A wrong type gives fwkE_MISMATCH here, while set() and setItem() answer it with fwkE_INNER;
    // callers that test the code have to tell them apart.
    if (type != _type) {
        FWK_LOG("Type mismatch");
        return fwkE_MISMATCH;
    }
    return fwkMatrix<unsigned char>::append(static_cast<const unsigned char*>(mem), n);
}

_fwkCODE fwkVariant::setItem(fwkTYPE type, const void* mem, unsigned long row, unsigned long col)
{
    // Copies one item without conversion and, unlike setAs(), adds rows when the row lies behind
    // the last one. Columns are never added, because a wider row would move the items already
    // stored.
    if (type != _type) {
        FWK_LOG("Type mismatch");
        return fwkE_INNER;
    }
    const unsigned long isz = itemSize();
    // Tested before the column check, which divides by isz.
    if (isz == 0) {
        return fwkE_NOT_ADDED;
    }
    if (mem == nullptr) {
        return fwkE_NULL_ARG;
    }
    if (col >= _depth / isz) {
        FWK_LOG(kOutside);
        return fwkE_INVALID;
    }
    // With 3 rows, writing to row 5 reshapes to 6 rows of the same width. The largest index is
    // refused first, since row + 1 would wrap to 0 and ask for an empty matrix.
    if (row >= _length) {
        if (row == ULONG_MAX) {
            FWK_LOG("Unable to allocate memory");
            return fwkE_STATE;
        }
        const _fwkCODE rc = fwkMatrix<unsigned char>::redim(row + 1, _depth, 0);
        if (rc != fwkOK) {
            return rc;
        }
    }
    // The address is formed after the reshape, because _data and _length may have changed in it.
    std::memcpy(_data + row * _depth + col * isz, mem, isz);
    return fwkOK;
}

unsigned long fwkVariant::indexOf(fwkTYPE type, const void* mem, unsigned long n,
                                  unsigned long rowIndex) const
{
    // ULONG_MAX serves as the answer for no position, so a wrong type looks to the caller like a
    // search without a match, apart from the record.
    if (type != _type) {
        FWK_LOG("Type mismatch");
        return ULONG_MAX;
    }
    return fwkMatrix<unsigned char>::indexOf(static_cast<const unsigned char*>(mem), n, rowIndex);
}

// --- shape --------------------------------------------------------------------

_fwkCODE fwkVariant::redim(unsigned long rows, unsigned long depth)
{
    // Takes the depth in items and hands the matrix bytes. An undefined type or depth 0 is refused
    // without a record, while a width that would overflow is reported as a lack of memory.
    const unsigned long isz = itemSize();
    if (isz == 0 || depth == 0) {
        return fwkE_RANGE;
    }
    if (depth > ULONG_MAX / isz) {
        FWK_LOG("Unable to allocate memory");
        return fwkE_STATE;
    }
    return fwkMatrix<unsigned char>::redim(rows, depth * isz, 0);
}

_fwkCODE fwkVariant::redef(fwkTYPE type, unsigned long rows, unsigned long depth)
{
    // The type has to be set first, because redim() derives the row width from it: depth 2 means 8
    // bytes for 4-byte items but 16 for 8-byte ones. It stays set even when redim() refuses the
    // shape.
    _type = type;
    return redim(rows, depth);
}

_fwkCODE fwkVariant::redef(fwkTYPE type, const void* mem, unsigned long rows, unsigned long depth)
{
    // Reshaping comes first, so that the following set() finds the matching type and the right row
    // width. The source has to hold rows * depth items.
    _fwkCODE rc = redef(type, rows, depth);
    if (rc != fwkOK) {
        FWK_LOG("Unable to redfef variant");
        return rc;
    }
    rc = set(type, mem, rows, 0);
    if (rc != fwkOK) {
        FWK_LOG("Unable to set variant");
        return rc;
    }
    return fwkOK;
}

_fwkCODE fwkVariant::copy(const fwkVariant* in)
{
    if (in == nullptr) {
        FWK_LOG("Param <in> is null");
        return fwkE_NULL_PARAM;
    }
    // Type, rows and depth all come from the source, so nothing of the old shape has to match. A
    // source of undefined type has depth 0 and is refused by redim().
    const _fwkCODE rc = redef(in->type(), in->get(0, 0), in->length(), in->depth());
    if (rc != fwkOK) {
        FWK_LOG("Unable to redef() item");
        return rc;
    }
    return fwkOK;
}

_fwkCODE fwkVariant::clear()
{
    // Leaves _type alone, so the variant can be reshaped with redim() afterwards without naming
    // its type again.
    return fwkMatrix<unsigned char>::clear();
}

_fwkCODE fwkVariant::clean()
{
    return fwkMatrix<unsigned char>::clean();
}

_fwkCODE fwkVariant::lmove(unsigned long n, unsigned long pos)
{
    return fwkMatrix<unsigned char>::lmove(n, pos);
}

_fwkCODE fwkVariant::fill(int start, int step)
{
    // Values run along each row before going to the next: start 5 and step 2 in two rows of two
    // give 5, 7 and then 9, 11. An undefined type has no columns here, so nothing is written.
    const unsigned long isz = itemSize();
    const unsigned long cols = isz != 0 ? _depth / isz : 0;
    unsigned int value = static_cast<unsigned int>(start); // wraps instead of overflowing
    for (unsigned long r = 0; r < _length; ++r) {
        for (unsigned long c = 0; c < cols; ++c) {
            setAs<int>(static_cast<int>(value), r, c);
            // A negative step works through the wrap: 0 plus step -1 becomes 4294967295 in 32
            // bits, which the cast above turns back into -1.
            value += static_cast<unsigned int>(step);
        }
    }
    return fwkOK;
}

_fwkCODE fwkVariant::swap()
{
    // Reverses the bytes within each item and leaves the order of the items, so a second call
    // restores the first state. Single bytes need no work, and size 0 of the undefined type is
    // refused before the division.
    const unsigned long isz = itemSize();
    if (isz == 1) {
        return fwkOK;
    }
    if (isz != 2 && isz != 4 && isz != 8) {
        return fwkE_BAD_SIZE;
    }
    const unsigned long n = size() / isz;
    for (unsigned long i = 0; i < n; ++i) {
        unsigned char* p = _data + i * isz;
        // The two indexes meet in the middle: for 4 bytes they exchange 0 with 3 and 1 with 2,
        // turning 01 02 03 04 into 04 03 02 01.
        for (unsigned long lo = 0, hi = isz - 1; lo < hi; ++lo, --hi) {
            const unsigned char t = p[lo];
            p[lo] = p[hi];
            p[hi] = t;
        }
    }
    return fwkOK;
}

// --- typed item access --------------------------------------------------------

template <typename T> _fwkCODE fwkVariant::setAs(T value, unsigned long row, unsigned long col)
{
    // itemAt() gives null both for an undefined type and for a position outside the shape. Testing
    // the size first keeps the two apart as fwkE_NOT_ADDED and fwkE_INVALID.
    const unsigned long isz = itemSize();
    if (isz == 0) {
        return fwkE_NOT_ADDED;
    }
    unsigned char* p = itemAt(_data, _length, _depth, isz, row, col);
    if (p == nullptr) {
        return fwkE_INVALID;
    }
    // The value is converted to the stored item type chosen by _type. The branch without items
    // cannot be reached after the size test, but the dispatch needs the same result type for each
    // tag.
    return fwkVisitType(_type, [&](auto tag) -> _fwkCODE {
        if constexpr (fwkHasItems<decltype(tag)>) {
            store<fwkItemOf<decltype(tag)>>(p, value);
            return fwkOK;
        } else {
            return fwkE_NOT_ADDED;
        }
    });
}

// Items outside the shape, of a variant without rows or of the undefined type
// read as 0 (T{}); outside the shape also writes the record of get().
template <typename T> T fwkVariant::getAs(unsigned long row, unsigned long col) const
{
    const unsigned char* p = itemAt(_data, _length, _depth, itemSize(), row, col);
    if (p == nullptr) {
        return T{};
    }
    // The bytes are first loaded as the stored item type and then converted to T; reading them
    // directly as T would misinterpret an item of another type or size.
    return fwkVisitType(_type, [p](auto tag) -> T {
        if constexpr (fwkHasItems<decltype(tag)>) {
            return convert<T>(load<fwkItemOf<decltype(tag)>>(p));
        } else {
            return T{};
        }
    });
}

// The template bodies are in this source file, so other sources can link just the types
// instantiated here. Another access type needs its own line below, or its callers fail to link.
#define FWK_VARIANT_TYPED_ACCESS(T)                                                                          \
    template _fwkCODE fwkVariant::setAs<T>(T, unsigned long, unsigned long);                                 \
    template T fwkVariant::getAs<T>(unsigned long, unsigned long) const;

FWK_VARIANT_TYPED_ACCESS(char)
FWK_VARIANT_TYPED_ACCESS(signed char)
FWK_VARIANT_TYPED_ACCESS(unsigned char)
FWK_VARIANT_TYPED_ACCESS(short)
FWK_VARIANT_TYPED_ACCESS(unsigned short)
FWK_VARIANT_TYPED_ACCESS(int)
FWK_VARIANT_TYPED_ACCESS(unsigned int)
FWK_VARIANT_TYPED_ACCESS(long long)
FWK_VARIANT_TYPED_ACCESS(unsigned long long)
FWK_VARIANT_TYPED_ACCESS(float)
FWK_VARIANT_TYPED_ACCESS(double)

#undef FWK_VARIANT_TYPED_ACCESS

// Unsigned 64-bit counts and sizes are read as unsigned long.
template unsigned long fwkVariant::getAs<unsigned long>(unsigned long, unsigned long) const;

// --- byte form ----------------------------------------------------------------
// Header of four unsigned 32-bit words in host order (type, rows, depth, item
// bytes N), then the N item bytes.

_fwkCODE fwkVariant::serialize(fwkArray<unsigned char>* value, unsigned long* written) const
{
    // Appends one record behind whatever the array already holds, so several variants can follow
    // one another. When an append fails, the parts appended before it stay in the array.
    if (value == nullptr) {
        FWK_LOG("Param <value> is null");
        return fwkE_NULL_PARAM;
    }
    const unsigned long cols = depth(); // 0 with its record for the undefined type
    const unsigned long bytes = size();
    // The header words hold 32 bits: a larger variant cannot be written whole.
    if (_length > UINT32_MAX || cols > UINT32_MAX || bytes > UINT32_MAX) {
        FWK_LOG("Variant too large to serialize");
        return fwkE_BAD_SIZE;
    }
    const std::uint32_t words[4] = {static_cast<std::uint32_t>(_type), static_cast<std::uint32_t>(_length),
                                    static_cast<std::uint32_t>(cols), static_cast<std::uint32_t>(bytes)};
    // Three rows of two 2-byte items write the type code, 3, 2 and 12, followed by 12 item bytes;
    // written then becomes 28.
    for (const std::uint32_t word : words) {
        unsigned char b[4];
        std::memcpy(b, &word, 4);
        const _fwkCODE rc = value->append(b, 4);
        if (rc != fwkOK) {
            FWK_LOG("Unable to fwkArray<uint8_t>::append()");
            return rc;
        }
    }
    if (bytes != 0) {
        const _fwkCODE rc = value->append(_data, bytes);
        if (rc != fwkOK) {
            FWK_LOG("Unable to fwkArray<uint8_t>::append()");
            return rc;
        }
    }
    if (written != nullptr) {
        *written = bytes + 16;
    }
    return fwkOK;
}

_fwkCODE fwkVariant::deserialize(const fwkArray<unsigned char>* value, unsigned long* consumed,
                                 unsigned long offset)
{
    if (value == nullptr) {
        FWK_LOG("Param <value> is null");
        return fwkE_NULL_PARAM;
    }
    const unsigned long len = value->length();
    // The header takes 16 bytes, and without this limit offset + 16 could wrap to a small position
    // that seems to lie inside the array.
    if (offset > ULONG_MAX - 16) {
        FWK_LOG(kNoField);
        return fwkE_INNER;
    }
    // The four header words and the first item byte (looked up even for a
    // record without items) must lie inside the array.
    const unsigned char* head = nullptr;
    for (unsigned long k = 0; k <= 4; ++k) {
        const unsigned char* p = len != 0 ? value->get(offset + 4 * k) : nullptr;
        if (p == nullptr) {
            FWK_LOG(kNoField);
            return fwkE_INNER;
        }
        if (k == 0) {
            head = p;
        }
    }
    std::uint32_t words[3];
    // Copied as bytes, since a record may start at any offset and need not be aligned for 32-bit
    // words. The fourth word is not read: the byte count is worked out again from type, rows and
    // depth.
    std::memcpy(words, head, sizeof(words));
    const std::uint32_t typeWord = words[0];
    const std::uint32_t rows = words[1];
    const std::uint32_t cols = words[2];

    // Refuse a corrupted type and items that would end past the array before
    // anything is changed. Type 0 goes on and is refused by the reshape (22).
    if (typeWord > static_cast<std::uint32_t>(fwkTYPE_FLOAT64)) {
        FWK_LOG(kNoField);
        return fwkE_INNER;
    }
    const fwkTYPE type = static_cast<fwkTYPE>(typeWord);
    const std::uint64_t items = static_cast<std::uint64_t>(rows) * cols; // < 2^64 for 32-bit factors
    std::uint64_t bytes = 0;
    // The subtraction cannot wrap, as the loop above has found a byte at offset + 16. Three rows
    // of two 2-byte items need 12 bytes: at offset 0 an array of 28 is enough, while one of 27
    // leaves 11 and is refused.
    if (__builtin_mul_overflow(items, static_cast<std::uint64_t>(fwkTYPE_sizeof(type)), &bytes) ||
        bytes > len - (offset + 16)) {
        FWK_LOG(kNoField);
        return fwkE_INNER;
    }

    // Refusals up to this point leave the variant as it was; from here on a failure does not bring
    // the old items back.
    _fwkCODE rc = clear();
    if (rc != fwkOK) {
        FWK_LOG("Unable to clear()");
        return rc;
    }
    // A depth of 0 passes the size check above, needing no bytes, and is refused here by redim()
    // just like type 0.
    rc = redef(type, head + 16, rows, cols);
    if (rc != fwkOK) {
        FWK_LOG("Unable to redef()");
        return rc;
    }
    // Matches what serialize() reports as written, so adding it to offset gives the start of the
    // next record.
    if (consumed != nullptr) {
        *consumed = size() + 16;
    }
    return fwkOK;
}
