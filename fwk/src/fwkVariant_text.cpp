// Text forms of a variant: one delimited line read into one row, one token
// into one item, and the variant, a row or an item printed into a string or
// onto a stream. Outside texts (separators, items) only ever go in as
// arguments of "%s", never as formats.
#include "fwkString.h"
#include "fwkVariant.h"

#include <cstring>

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

// Reads one token with `format` (a literal whose conversion matches Read)
// and, when its beginning matched, stores the value's low bits as an Item.
// Returns what sscanf returned.
template <typename Read, typename Item> int scanAs(const char* str, const char* format, void* item)
{
    Read v{};
    const int n = std::sscanf(str, format, &v);
    if (n == 1) {
        const Item stored = static_cast<Item>(v);
        std::memcpy(item, &stored, sizeof stored);
    }
    return n;
}

} // namespace

_fwkCODE fwkVariant::scanfItem(const char* str, fwkTYPE type, unsigned long offset, unsigned long col)
{
    if (str == nullptr) {
        FWK_LOG("Param <str> is null");
        return fwkE_NULL_ARG;
    }
    if (rowOutOfRange(this, offset)) {
        FWK_LOG("Param <offset> is out of range");
        return fwkE_RANGE;
    }
    if (colOutOfRange(this, col)) {
        FWK_LOG("Param <col> is out of range");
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
    int n = 0;
    const char* name = nullptr;
    switch (type) {
    case fwkTYPE_CHAR:
        n = scanAs<char, char>(str, "%c", item);
        name = "char_t";
        break;
    case fwkTYPE_INT8:
        n = scanAs<int, signed char>(str, "%d", item);
        name = "int8_t";
        break;
    case fwkTYPE_UINT8:
        n = scanAs<unsigned int, unsigned char>(str, "%u", item);
        name = "uint8_t";
        break;
    case fwkTYPE_INT16:
        n = scanAs<int, short>(str, "%d", item);
        name = "int16_t";
        break;
    case fwkTYPE_UINT16:
        n = scanAs<unsigned int, unsigned short>(str, "%u", item);
        name = "uint16_t";
        break;
    case fwkTYPE_INT32:
        n = scanAs<int, int>(str, "%d", item);
        name = "int32_t";
        break;
    case fwkTYPE_UINT32:
        n = scanAs<unsigned int, unsigned int>(str, "%u", item);
        name = "uint32_t";
        break;
    case fwkTYPE_INT64:
        n = scanAs<long, long>(str, "%ld", item);
        name = "int64_t";
        break;
    case fwkTYPE_UINT64:
        n = scanAs<unsigned long, unsigned long>(str, "%lu", item);
        name = "uint64_t";
        break;
    case fwkTYPE_FLOAT32:
        n = scanAs<float, float>(str, "%f", item);
        name = "float32_t";
        break;
    case fwkTYPE_FLOAT64:
        n = scanAs<double, double>(str, "%lf", item);
        name = "float64_t";
        break;
    default:
        return fwkE_MISMATCH;
    }
    if (n == EOF) {
        FWK_LOG("Unable to convert %s into %s value ", str, name);
        return fwkE_INVALID;
    }
    return fwkOK;
}

// ---------------------------------------------------------------------------
// Printing into a string

char* fwkVariant::printItem(fwkString* out, unsigned long offset, unsigned long col) const
{
    if (out == nullptr) {
        FWK_LOG("Param <out> is null");
        return nullptr;
    }
    if (rowOutOfRange(this, offset)) {
        FWK_LOG("Param <offset> is out of range");
        return nullptr;
    }
    if (colOutOfRange(this, col)) {
        FWK_LOG("Param <col> is out of range");
        return nullptr;
    }
    switch (type()) {
    case fwkTYPE_CHAR:
        return out->setf("%c", static_cast<int>(getAs<char>(offset, col)));
    case fwkTYPE_INT8:
        return out->setf("%i", static_cast<int>(getAs<signed char>(offset, col)));
    case fwkTYPE_UINT8:
        return out->setf("%u", static_cast<unsigned int>(getAs<unsigned char>(offset, col)));
    case fwkTYPE_INT16:
        return out->setf("%i", static_cast<int>(getAs<short>(offset, col)));
    case fwkTYPE_UINT16:
        return out->setf("%u", static_cast<unsigned int>(getAs<unsigned short>(offset, col)));
    case fwkTYPE_INT32:
        return out->setf("%i", getAs<int>(offset, col));
    case fwkTYPE_UINT32:
        return out->setf("%u", getAs<unsigned int>(offset, col));
    case fwkTYPE_INT64:
        return out->setf("%li", static_cast<long>(getAs<long long>(offset, col)));
    case fwkTYPE_UINT64:
        return out->setf("%lu", getAs<unsigned long>(offset, col));
    case fwkTYPE_FLOAT32:
        return out->setf("%f", static_cast<double>(getAs<float>(offset, col)));
    case fwkTYPE_FLOAT64:
        return out->setf("%lf", getAs<double>(offset, col));
    default:
        return out->set(kUndefText);
    }
}

char* fwkVariant::printRow(fwkString* out, unsigned long offset, const char* itmSep) const
{
    if (out == nullptr) {
        FWK_LOG("Param <out> is null");
        return nullptr;
    }
    unsigned long cols = columns(this);
    if (offset > length() || (offset == length() && cols > 0)) {
        FWK_LOG("Param <offset> is out of range");
        return nullptr;
    }
    if (itmSep == nullptr) {
        FWK_LOG("Param <itmSep> is null");
        return nullptr;
    }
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
    if (out == nullptr) {
        FWK_LOG("Param <out> is null");
        return nullptr;
    }
    unsigned long len = length();
    if (offset > len) {
        FWK_LOG("Param <offset> is out of range");
        return nullptr;
    }
    if (rowSep == nullptr) {
        FWK_LOG("Param <rowSep> is null");
        return nullptr;
    }
    if (itmSep == nullptr) {
        FWK_LOG("Param <itmSep> is null");
        return nullptr;
    }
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
    if (stream == nullptr) {
        FWK_LOG("Param <stream> is null");
        return fwkE_NULL_PARAM;
    }
    if (rowOutOfRange(this, offset)) {
        FWK_LOG("Param <offset> is out of range");
        return fwkE_NULL_PARAM;
    }
    if (colOutOfRange(this, col)) {
        FWK_LOG("Param <col> is out of range");
        return fwkE_NULL_PARAM;
    }
    switch (type()) {
    case fwkTYPE_CHAR:
        std::fprintf(stream, "%c", static_cast<int>(getAs<char>(offset, col)));
        return fwkOK;
    case fwkTYPE_INT8:
        std::fprintf(stream, "%i", static_cast<int>(getAs<signed char>(offset, col)));
        return fwkOK;
    case fwkTYPE_UINT8:
        std::fprintf(stream, "%u", static_cast<unsigned int>(getAs<unsigned char>(offset, col)));
        return fwkOK;
    case fwkTYPE_INT16:
        std::fprintf(stream, "%i", static_cast<int>(getAs<short>(offset, col)));
        return fwkOK;
    case fwkTYPE_UINT16:
        std::fprintf(stream, "%u", static_cast<unsigned int>(getAs<unsigned short>(offset, col)));
        return fwkOK;
    case fwkTYPE_INT32:
        std::fprintf(stream, "%i", getAs<int>(offset, col));
        return fwkOK;
    case fwkTYPE_UINT32:
        std::fprintf(stream, "%u", getAs<unsigned int>(offset, col));
        return fwkOK;
    case fwkTYPE_INT64:
        std::fprintf(stream, "%li", static_cast<long>(getAs<long long>(offset, col)));
        return fwkOK;
    case fwkTYPE_UINT64:
        std::fprintf(stream, "%lu", getAs<unsigned long>(offset, col));
        return fwkOK;
    case fwkTYPE_FLOAT32:
        std::fprintf(stream, "%f", static_cast<double>(getAs<float>(offset, col)));
        return fwkOK;
    case fwkTYPE_FLOAT64:
        std::fprintf(stream, "%lf", getAs<double>(offset, col));
        return fwkOK;
    default:
        std::fprintf(stream, "%s", kUndefText);
        return fwkE_MISMATCH;
    }
}

_fwkCODE fwkVariant::printRow(FILE* stream, unsigned long offset, const char* itmSep) const
{
    if (stream == nullptr) {
        FWK_LOG("Param <stream> is null");
        return fwkE_NULL_PARAM;
    }
    unsigned long cols = columns(this);
    if (offset > length() || (offset == length() && cols > 0)) {
        FWK_LOG("Param <offset> is out of range");
        return fwkE_NULL_PARAM;
    }
    if (itmSep == nullptr) {
        FWK_LOG("Param <itmSep> is null");
        return fwkE_NULL_PARAM;
    }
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
    if (stream == nullptr) {
        FWK_LOG("Param <stream> is null");
        return fwkE_NULL_PARAM;
    }
    unsigned long len = length();
    if (offset > len) {
        FWK_LOG("Param <offset> is out of range");
        return fwkE_NULL_PARAM;
    }
    if (rowSep == nullptr) {
        FWK_LOG("Param <rowSep> is null");
        return fwkE_NULL_PARAM;
    }
    if (itmSep == nullptr) {
        FWK_LOG("Param <itmSep> is null");
        return fwkE_NULL_PARAM;
    }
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
