// Dispatch on an element type code (internal to the framework's sources): the
// one place that maps every fwkTYPE to its C++ item type.
#ifndef FWK_TYPE_VISIT_H
#define FWK_TYPE_VISIT_H

#include "fwkDefs.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// The item type T of the element type `Code`. Codes 1 (char) and 2 (int8)
// share their item type and differ only where text is read or written.
template <fwkTYPE Code, typename T> struct fwkTypeTag {
    using type = T;
    static constexpr fwkTYPE code = Code;
};

// Any code without items: 0 and everything outside 1..11. Its item type is
// void, so that a discarded branch may still name it where it is not
// dependent (inside nested generic lambdas).
struct fwkNoTypeTag {
    using type = void;
};

template <class Tag> constexpr bool fwkHasItems = !std::is_same<Tag, fwkNoTypeTag>::value;
template <class Tag> using fwkItemOf = typename Tag::type;
// The type through which the typed accessors (getAs, setAs) reach the items
// of `Tag`: the item type, but long long and unsigned long long for the 64-bit
// integers.
template <class Tag>
using fwkAccessOf = std::conditional_t<std::is_same<fwkItemOf<Tag>, std::int64_t>::value, long long,
                                       std::conditional_t<std::is_same<fwkItemOf<Tag>, std::uint64_t>::value,
                                                          unsigned long long, fwkItemOf<Tag>>>;

// Calls `f` once with the tag of `t`, or with fwkNoTypeTag for a code without
// items; every call of `f` must give the same result type. Dispatch once per
// operation and keep the loop over items inside `f`.
template <class F> decltype(auto) fwkVisitType(fwkTYPE t, F&& f)
{
    switch (t) {
    case fwkTYPE_CHAR:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_CHAR, char_t>{});
    case fwkTYPE_INT8:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_INT8, std::int8_t>{});
    case fwkTYPE_UINT8:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_UINT8, std::uint8_t>{});
    case fwkTYPE_INT16:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_INT16, std::int16_t>{});
    case fwkTYPE_UINT16:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_UINT16, std::uint16_t>{});
    case fwkTYPE_INT32:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_INT32, std::int32_t>{});
    case fwkTYPE_UINT32:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_UINT32, std::uint32_t>{});
    case fwkTYPE_INT64:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_INT64, std::int64_t>{});
    case fwkTYPE_UINT64:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_UINT64, std::uint64_t>{});
    case fwkTYPE_FLOAT32:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_FLOAT32, float32_t>{});
    case fwkTYPE_FLOAT64:
        return std::forward<F>(f)(fwkTypeTag<fwkTYPE_FLOAT64, float64_t>{});
    default:
        return std::forward<F>(f)(fwkNoTypeTag{});
    }
}

#endif
