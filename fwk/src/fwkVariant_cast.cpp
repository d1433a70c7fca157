// Conversion of a whole variant to another element type, and comparison of
// blocks of rows as one signed number.
#include "fwkTypeVisit.h"
#include "fwkVariant.h"
#include "fwkVariant_convert.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

using fwkVariantConvert::convert;
using fwkVariantConvert::load;

// n items of S at `src` to n items of D at `dst`, by the rules of the typed
// accessors; both buffers are packed and need no alignment.
template <typename S, typename D>
void convertItems(const unsigned char* src, unsigned char* dst, unsigned long n)
{
    if constexpr (std::is_same<S, D>::value) {
        std::memcpy(dst, src, n * sizeof(S));
        return;
    }
    for (unsigned long i = 0; i < n; ++i) {
        const D d = convert<D>(load<S>(src + i * sizeof(S)));
        std::memcpy(dst + i * sizeof(D), &d, sizeof(D));
    }
}

// n items of type `from` to type `to` (both with items): one dispatch on the
// pair, then one loop.
void convertAll(fwkTYPE from, fwkTYPE to, const unsigned char* src, unsigned char* dst, unsigned long n)
{
    fwkVisitType(to, [&](auto toTag) {
        fwkVisitType(from, [&](auto fromTag) {
            if constexpr (fwkHasItems<decltype(toTag)> && fwkHasItems<decltype(fromTag)>) {
                convertItems<fwkItemOf<decltype(fromTag)>, fwkItemOf<decltype(toTag)>>(src, dst, n);
            }
        });
    });
}

// T is the element type stored for `type` (same size, kind and signedness):
// then the passage through T changes no item and the direct conversion applies.
template <typename T> bool storesAs(fwkTYPE type)
{
    return fwkVisitType(type, [](auto tag) {
        if constexpr (fwkHasItems<decltype(tag)>) {
            using Item = fwkItemOf<decltype(tag)>;
            return sizeof(Item) == sizeof(T) &&
                   std::is_floating_point<Item>::value == std::is_floating_point<T>::value &&
                   std::is_unsigned<Item>::value == std::is_unsigned<T>::value;
        } else {
            return false;
        }
    });
}

// count rows from `offset` lie within `length` (no wrap-around).
bool rowsInside(unsigned long length, unsigned long offset, unsigned long count)
{
    return offset <= length && count <= length - offset;
}

} // namespace

template <typename T> _fwkCODE CAST(fwkTYPE type, const fwkVariant* in, fwkVariant* out)
{
    if (in == nullptr) {
        FWK_LOG("Param <in> is null");
        return fwkE_NULL_PARAM;
    }
    if (out == nullptr) {
        FWK_LOG("Param <out> is null");
        return fwkE_NULL_PARAM;
    }
    if (fwkTYPE_sizeof(type) == 0 || in->itemSize() == 0) {
        FWK_LOG("type mismatch");
        return fwkE_MISMATCH;
    }
    // The output is reshaped before the input is read: casting a variant into
    // itself reads from a copy.
    fwkVariant own;
    if (in == out) {
        const _fwkCODE rc = own.copy(in);
        if (rc != fwkOK) {
            return rc;
        }
        in = &own;
    }
    const unsigned long rows = in->length();
    const unsigned long cols = in->depth();
    _fwkCODE rc = out->redef(type, rows, cols);
    if (rc != fwkOK) {
        FWK_LOG("unable to redef");
        return rc;
    }
    if (rows == 0 || cols == 0) {
        return fwkOK;
    }
    if (storesAs<T>(type)) {
        convertAll(in->type(), type, static_cast<const unsigned char*>(in->get(0, 0)),
                   static_cast<unsigned char*>(out->get(0, 0)), rows * cols);
        return fwkOK;
    }
    // A T other than the target's element type: item by item through T.
    for (unsigned long r = 0; r < rows && rc == fwkOK; ++r) {
        for (unsigned long c = 0; c < cols && rc == fwkOK; ++c) {
            rc = out->setAs<T>(in->getAs<T>(r, c), r, c);
        }
    }
    return rc;
}

template _fwkCODE CAST<char>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<signed char>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<unsigned char>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<short>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<unsigned short>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<int>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<unsigned int>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<long long>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<unsigned long long>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<float>(fwkTYPE, const fwkVariant*, fwkVariant*);
template _fwkCODE CAST<double>(fwkTYPE, const fwkVariant*, fwkVariant*);

_fwkCODE fwkVariant::cast(fwkTYPE type, fwkVariant* out) const
{
    return fwkVisitType(type, [&](auto tag) -> _fwkCODE {
        if constexpr (fwkHasItems<decltype(tag)>) {
            return CAST<fwkAccessOf<decltype(tag)>>(type, this, out);
        } else {
            return fwkE_NOT_SUPPORTED;
        }
    });
}

float64_t fwkVariant::_COMPARE(const fwkVariant* a, const fwkVariant* b, unsigned long offsetA,
                               unsigned long offsetB, unsigned long count)
{
    float64_t result = -1.0;
    if (a == nullptr) {
        FWK_LOG("Param <a> is null");
        return result;
    }
    if (b == nullptr) {
        FWK_LOG("Param <b> is null");
        return result;
    }
    if (a->type() != b->type()) {
        FWK_LOG("type mismatch");
        return result;
    }
    if (!rowsInside(a->length(), offsetA, count)) {
        FWK_LOG("length mismatch");
        return result;
    }
    if (!rowsInside(b->length(), offsetB, count)) {
        FWK_LOG("length mismatch");
        return result;
    }
    const unsigned long depth = a->depth();
    if (depth != b->depth()) {
        FWK_LOG("depth mismatch");
        return result;
    }

    if (depth == 1) {
        // Only the first pair of items counts; with no rows there is none.
        if (count == 0) {
            FWK_LOG("Param <count> is 0");
            return result;
        }
        return a->getAs<double>(offsetA, 0) - b->getAs<double>(offsetB, 0);
    }

    // Signed square root of the difference of the blocks' squared norms.
    float64_t sumA = 0.0;
    float64_t sumB = 0.0;
    for (unsigned long k = 0; k < count; ++k) {
        for (unsigned long c = 0; c < depth; ++c) {
            const float64_t x = a->getAs<double>(offsetA + k, c);
            const float64_t y = b->getAs<double>(offsetB + k, c);
            sumA += x * x;
            sumB += y * y;
        }
    }
    const float64_t d = sumA - sumB;
    const int s = d > 0 ? 1 : (d < 0 ? -1 : 0);
    result = static_cast<float64_t>(s) * std::sqrt(std::fabs(d));
    return result;
}

float64_t fwkVariant::compare(const fwkVariant* b) const
{
    if (b == nullptr) {
        FWK_LOG("Param <b> is null");
        return -1.0;
    }
    if (_type != b->_type) {
        FWK_LOG("type mismatch");
        return -1.0;
    }
    if (length() != b->length()) {
        FWK_LOG("length mismatch (b)");
        return -1.0;
    }
    if (depth() != b->depth()) {
        FWK_LOG("depth mismatch");
        return -1.0;
    }
    return _COMPARE(this, b, 0, 0, length());
}

float64_t fwkVariant::compare(unsigned long offset, unsigned long count, const fwkVariant* b,
                              unsigned long offsetB) const
{
    if (b == nullptr) {
        FWK_LOG("Param <b> is null");
        return -1.0;
    }
    if (_type != b->_type) {
        FWK_LOG("type mismatch");
        return -1.0;
    }
    if (!rowsInside(length(), offset, count)) {
        FWK_LOG("length mismatch");
        return -1.0;
    }
    if (!rowsInside(b->length(), offsetB, count)) {
        FWK_LOG("length mismatch (b)");
        return -1.0;
    }
    if (depth() != b->depth()) {
        FWK_LOG("depth mismatch");
        return -1.0;
    }
    return _COMPARE(this, b, offset, offsetB, count);
}

float64_t fwkVariant::compare(unsigned long offset, unsigned long count, const void* b) const
{
    if (b == nullptr) {
        FWK_LOG("Param <b> is null");
        return -1.0;
    }
    if (!rowsInside(length(), offset, count)) {
        FWK_LOG("length mismatch");
        return -1.0;
    }
    const fwkVariant rows(_type, b, count, depth());
    return _COMPARE(this, &rows, offset, 0, count);
}
