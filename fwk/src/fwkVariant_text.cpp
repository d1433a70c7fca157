// Text forms of a variant: one delimited line read into one row, one token
// into one item, and the variant, a row or an item printed into a string or
// onto a stream. Outside texts (separators, items) only ever go in as
// arguments of "%s", never as formats.
#include "fwkString.h"
#include "fwkTypeVisit.h"
#include "fwkVariant.h"

#include <cstring>
#include <type_traits>

namespace {

const char* const kUndefText = "qZD_UNDEF_TYPE";

// Items per row without the "itemSize is 0" record of depth() for a variant
// of the undefined type, which has none.
unsigned long columns(const fwkVariant* v)
{
    return v->itemSize() != 0 ? v->depth() : 0;
}

// Index tests of scanfItem and printItem. A variant of the undefined type has
// no items: for it an offset up to the length and a column of 0 pass.
bool rowOutOfRange(const fwkVariant* v, unsigned long offset)
{
    return v->itemSize() != 0 ? offset >= v->length() : offset > v->length();
}

bool colOutOfRange(const fwkVariant* v, unsigned long col)
{
    return v->itemSize() != 0 ? col >= v->depth() : col > 0;
}

// Argument checks of the print forms, shared by the string and the stream
// versions; `target` names the output parameter in the record.
bool itemInside(const fwkVariant* v, unsigned long offset, unsigned long col)
{
    if (rowOutOfRange(v, offset)) {
        FWK_LOG("Param <offset> is out of range");
        return false;
    }
    if (colOutOfRange(v, col)) {
        FWK_LOG("Param <col> is out of range");
        return false;
    }
    return true;
}

bool itemArgsOk(const fwkVariant* v, const void* out, const char* target, unsigned long offset,
                unsigned long col)
{
    if (out == nullptr) {
        FWK_LOG("Param <%s> is null", target);
        return false;
    }
    return itemInside(v, offset, col);
}

bool rowArgsOk(const fwkVariant* v, const void* out, const char* target, unsigned long offset,
               const char* itmSep)
{
    if (out == nullptr) {
        FWK_LOG("Param <%s> is null", target);
        return false;
    }
    if (offset > v->length() || (offset == v->length() && columns(v) > 0)) {
        FWK_LOG("Param <offset> is out of range");
        return false;
    }
    if (itmSep == nullptr) {
        FWK_LOG("Param <itmSep> is null");
        return false;
    }
    return true;
}

bool rowsArgsOk(const fwkVariant* v, const void* out, const char* target, unsigned long offset,
                const char* rowSep, const char* itmSep)
{
    if (out == nullptr) {
        FWK_LOG("Param <%s> is null", target);
        return false;
    }
    if (offset > v->length()) {
        FWK_LOG("Param <offset> is out of range");
        return false;
    }
    if (rowSep == nullptr) {
        FWK_LOG("Param <rowSep> is null");
        return false;
    }
    if (itmSep == nullptr) {
        FWK_LOG("Param <itmSep> is null");
        return false;
    }
    return true;
}

} // namespace

_fwkCODE fwkVariant::scanf(const char* str, fwkTYPE type, unsigned long offset, const char* delimiters)
{
    if (str == nullptr) {
        FWK_LOG("Param <str> is null");
        return fwkE_NULL_ARG;
    }
    if (offset > length()) {
        FWK_LOG("Param <offset> is out of range");
        return fwkE_RANGE;
    }
    if (delimiters == nullptr) {
        FWK_LOG("Param <delimiters> is null");
        return fwkE_NULL_ARG;
    }

    // Tokenise a private copy with the reentrant tokenizer: runs of
    // delimiters count as one and no empty token is produced. An empty
    // delimiter set makes the whole line one token.
    fwkString line(str, 0);
    char* text = line.get(0);
    if (text == nullptr) {
        return fwkOK;
    }
    _fwkCODE code = fwkOK;
    char* state = nullptr;
    char* token = strtok_r(text, delimiters, &state);
    for (unsigned long k = 0; token != nullptr && code == fwkOK; ++k) {
        if (k >= columns(this)) {
            code = redim(length(), k + 1);
            if (code != fwkOK) {
                return code;
            }
        }
        code = scanfItem(token, type, offset, k);
        token = strtok_r(nullptr, delimiters, &state);
    }
    return code;
}

namespace {

// The text form of the items of one element type: characters as characters,
// integers through int or long of their signedness, floating values as
// themselves.
template <class Tag> struct ItemText {
    using Item = fwkItemOf<Tag>;
    static constexpr bool isWide = sizeof(Item) == 8;
    // The type sscanf stores into and printf is handed.
    using Value = std::conditional_t<
        Tag::code == fwkTYPE_CHAR, char,
        std::conditional_t<
            std::is_floating_point<Item>::value, Item,
            std::conditional_t<std::is_signed<Item>::value, std::conditional_t<isWide, long, int>,
                               std::conditional_t<isWide, unsigned long, unsigned int>>>>;

    static constexpr const char* scanFormat()
    {
        if constexpr (std::is_same<Value, char>::value) {
            return "%c";
        } else if constexpr (std::is_same<Value, float>::value) {
            return "%f";
        } else if constexpr (std::is_same<Value, double>::value) {
            return "%lf";
        } else if constexpr (std::is_signed<Value>::value) {
            return isWide ? "%ld" : "%d";
        } else {
            return isWide ? "%lu" : "%u";
        }
    }

    static constexpr const char* printFormat()
    {
        if constexpr (std::is_signed<Value>::value && std::is_integral<Value>::value &&
                      !std::is_same<Value, char>::value) {
            return isWide ? "%li" : "%i";
        } else {
            return scanFormat();
        }
    }
};

// Item (row, col) as the value its print format takes: signed 64-bit items are
// read as long long and handed on as the long that "%li" expects.
template <class Text>
typename Text::Value printValue(const fwkVariant* v, unsigned long row, unsigned long col)
{
    using Value = typename Text::Value;
    using Read = std::conditional_t<std::is_same<Value, long>::value, long long, Value>;
    return static_cast<Value>(v->getAs<Read>(row, col));
}

// Names of the item types in records, by type code.
const char* const kItemTypeNames[] = {"",        "char_t",   "int8_t",  "uint8_t",  "int16_t",   "uint16_t",
                                      "int32_t", "uint32_t", "int64_t", "uint64_t", "float32_t", "float64_t"};

} // namespace

_fwkCODE fwkVariant::scanfItem(const char* str, fwkTYPE type, unsigned long offset, unsigned long col)
{
    if (str == nullptr) {
        FWK_LOG("Param <str> is null");
        return fwkE_NULL_ARG;
    }
    if (!itemInside(this, offset, col)) {
        return fwkE_RANGE;
    }
    if (type != this->type()) {
        FWK_LOG("Bad type required");
        return fwkE_MISMATCH;
    }
    if (itemSize() == 0) {
        return fwkE_MISMATCH;
    }

    void* item = get(offset, col);
    if (item == nullptr) {
        return fwkE_RANGE;
    }
    // sscanf gives 1 when the token's beginning matched (the item is then
    // stored), 0 when it did not (the item is kept) and EOF when the input
    // ended before the first conversion (a failure).
    const int n = fwkVisitType(type, [str, item](auto tag) -> int {
        if constexpr (fwkHasItems<decltype(tag)>) {
            using Text = ItemText<decltype(tag)>;
            typename Text::Value v{};
            const int matched = std::sscanf(str, Text::scanFormat(), &v);
            if (matched == 1) {
                // The value's low bits become the item.
                const fwkItemOf<decltype(tag)> stored = static_cast<fwkItemOf<decltype(tag)>>(v);
                std::memcpy(item, &stored, sizeof stored);
            }
            return matched;
        } else {
            return 0;
        }
    });
    if (n == EOF) {
        FWK_LOG("Unable to convert %s into %s value ", str, kItemTypeNames[type]);
        return fwkE_INVALID;
    }
    return fwkOK;
}

// ---------------------------------------------------------------------------
// Printing into a string

char* fwkVariant::printItem(fwkString* out, unsigned long offset, unsigned long col) const
{
    if (!itemArgsOk(this, out, "out", offset, col)) {
        return nullptr;
    }
    return fwkVisitType(type(), [&](auto tag) -> char* {
        if constexpr (fwkHasItems<decltype(tag)>) {
            using Text = ItemText<decltype(tag)>;
            return out->setf(Text::printFormat(), printValue<Text>(this, offset, col));
        } else {
            return out->set(kUndefText);
        }
    });
}

char* fwkVariant::printRow(fwkString* out, unsigned long offset, const char* itmSep) const
{
    if (!rowArgsOk(this, out, "out", offset, itmSep)) {
        return nullptr;
    }
    const unsigned long cols = columns(this);
    if (out->clean() == nullptr) {
        return nullptr;
    }
    fwkString item("", 0);
    for (unsigned long c = 0; c < cols; ++c) {
        const char* text = printItem(&item, offset, c);
        if (text == nullptr) {
            return nullptr;
        }
        const char* done = c == 0 ? out->appendf("%s", text) : out->appendf("%s%s", itmSep, text);
        if (done == nullptr) {
            return nullptr;
        }
    }
    return out->get(0);
}

// A text that starts after row 0 does not begin with `rowSep`: separators
// stand only between the rows printed.
char* fwkVariant::print(fwkString* out, unsigned long offset, const char* rowSep, const char* itmSep) const
{
    if (!rowsArgsOk(this, out, "out", offset, rowSep, itmSep)) {
        return nullptr;
    }
    const unsigned long len = length();
    if (out->clean() == nullptr) {
        return nullptr;
    }
    fwkString row("", 0);
    for (unsigned long r = offset; r < len; ++r) {
        const char* text = printRow(&row, r, itmSep);
        if (text == nullptr) {
            return nullptr;
        }
        const char* done = r == offset ? out->appendf("%s", text) : out->appendf("%s%s", rowSep, text);
        if (done == nullptr) {
            return nullptr;
        }
    }
    return out->get(0);
}

// ---------------------------------------------------------------------------
// Printing onto a stream

_fwkCODE fwkVariant::printItem(FILE* stream, unsigned long offset, unsigned long col) const
{
    if (!itemArgsOk(this, stream, "stream", offset, col)) {
        return fwkE_NULL_PARAM;
    }
    return fwkVisitType(type(), [&](auto tag) -> _fwkCODE {
        if constexpr (fwkHasItems<decltype(tag)>) {
            using Text = ItemText<decltype(tag)>;
            std::fprintf(stream, Text::printFormat(), printValue<Text>(this, offset, col));
            return fwkOK;
        } else {
            std::fprintf(stream, "%s", kUndefText);
            return fwkE_MISMATCH;
        }
    });
}

_fwkCODE fwkVariant::printRow(FILE* stream, unsigned long offset, const char* itmSep) const
{
    if (!rowArgsOk(this, stream, "stream", offset, itmSep)) {
        return fwkE_NULL_PARAM;
    }
    const unsigned long cols = columns(this);
    _fwkCODE code = fwkOK;
    for (unsigned long c = 0; c < cols; ++c) {
        if (c > 0) {
            std::fprintf(stream, "%s", itmSep);
        }
        code = printItem(stream, offset, c);
    }
    return code;
}

_fwkCODE fwkVariant::print(FILE* stream, unsigned long offset, const char* rowSep, const char* itmSep) const
{
    if (!rowsArgsOk(this, stream, "stream", offset, rowSep, itmSep)) {
        return fwkE_NULL_PARAM;
    }
    const unsigned long len = length();
    for (unsigned long r = offset; r < len; ++r) {
        if (r > offset) {
            std::fprintf(stream, "%s", rowSep);
        }
        _fwkCODE code = printRow(stream, r, itmSep);
        if (code != fwkOK) {
            return code;
        }
    }
    return fwkOK;
}
