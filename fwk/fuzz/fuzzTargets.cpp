/*
 * Turns fuzz bytes into calls on variants, record lists, paths and formulas, and aborts through
 * broken when a result breaks a rule. The two byte-form targets read the input, write it back,
 * read that again and compare. The scanf and path targets work out the expected answer from the
 * raw text with C string functions, and the formula target takes it from the item the workspace
 * finds. Input that is too short or that the reader refuses ends with 0. Only the formula target
 * keeps an object from one input to the next, the workspace.
 */
#include "fuzzTargets.h"

#include "fwkArchiveImpl.h"
#include "fwkArchiveParserImpl_tcl.h"
#include "fwkPath.h"
#include "fwkString.h"
#include "fwkStringList.h"
#include "fwkUserData.h"
#include "fwkVariant.h"
#include "fwkWorkspaceManagerImpl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Records read from one input at most: keeps the work and the log bounded.
constexpr int kMaxRecords = 64;
// Capacity in bytes of the bounded variant that reads each record a second time.
constexpr unsigned long kBoundedBytes = 64;

// Does not return, so the checks below can use a pointer right after the branch that rules out
// null.
[[noreturn]] void broken(const char* target, const char* what)
{
    std::fprintf(stderr, "\nfuzz %s: %s\n", target, what);
    std::fflush(stderr);
    std::abort();
}

// NUL-terminated copy of n input bytes; a NUL among them ends the text early.
class Text {
public:
    // The block is exactly n + 1 bytes, so a read past the terminator leaves the allocation
    // instead of finding more input. A failed malloc shows in ok(), which must be tested before
    // get().
    Text(const uint8_t* data, size_t n) : _text(static_cast<char*>(std::malloc(n + 1)))
    {
        if (_text != nullptr) {
            // memcpy must not be given a null pointer even for zero bytes, so an empty text skips
            // it.
            if (n > 0)
                std::memcpy(_text, data, n);
            _text[n] = '\0';
        }
    }
    ~Text() { std::free(_text); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    bool ok() const { return _text != nullptr; }
    const char* get() const { return _text; }
    size_t length() const { return std::strlen(_text); }

private:
    char* _text;
};

// --- byte form ---------------------------------------------------------------------

// Same type, shape and item bytes. Only for variants of a defined type.
bool sameVariant(const fwkVariant& a, const fwkVariant& b)
{
    // Equal sizes are settled first, so the memcmp below can use a.size() for both sides.
    if (a.type() != b.type() || a.length() != b.length() || a.depth() != b.depth() || a.size() != b.size())
        return false;
    // Without items there is no first item to point at, and equal shape is all there is to
    // compare.
    if (a.size() == 0)
        return true;
    const void* pa = a.get(0, 0);
    const void* pb = b.get(0, 0);
    return pa != nullptr && pb != nullptr && std::memcmp(pa, pb, a.size()) == 0;
}

// Copied with memcpy because p may be unaligned: in checkRoundTrip the record starts at offset 1.
// The value is in host byte order.
uint32_t word(const unsigned char* p)
{
    uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// `v` was read from `record` (`consumed` bytes): its byte form must repeat the
// record (all but the stored item count, which the reader ignores) and read
// back to an equal variant, here at offset 1 of a larger array.
void checkRoundTrip(const fwkVariant& v, unsigned long consumed, const uint8_t* record)
{
    const char* target = "variant_deserialize";
    fwkArray<unsigned char> bytes;
    const unsigned char lead = 0xa5;
    // The lead byte moves the record to an odd offset and shows that serialize appends to what the
    // array already holds.
    if (bytes.append(&lead, 1) != fwkOK)
        return;
    unsigned long written = 0;
    if (v.serialize(&bytes, &written) != fwkOK)
        broken(target, "a variant just read does not serialize");
    // With 8 item bytes, written is 24 and the array 25 bytes long, the lead byte included.
    if (written != consumed || bytes.length() != written + 1)
        broken(target, "serialize writes another byte count than deserialize consumed");
    const unsigned char* out = bytes.get(1);
    if (out == nullptr || std::memcmp(out, record, 12) != 0)
        broken(target, "serialized header differs from the record read");
    // Bytes 12 to 15 are left out of the memcmp above and tested against the real item bytes
    // instead: 24 consumed must give 8.
    if (word(out + 12) != static_cast<uint32_t>(consumed - 16))
        broken(target, "serialized item count differs from the items written");
    if (consumed > 16 && std::memcmp(out + 16, record + 16, consumed - 16) != 0)
        broken(target, "serialized items differ from the record read");

    // A record must not end the array: the reader looks up its first item byte.
    const unsigned char tail = 0x5a;
    if (bytes.append(&tail, 1) != fwkOK)
        return;
    fwkVariant again;
    unsigned long consumedAgain = 0;
    if (again.deserialize(&bytes, &consumedAgain, 1) != fwkOK)
        broken(target, "a serialized variant does not deserialize");
    if (consumedAgain != consumed || !sameVariant(v, again))
        broken(target, "round trip through the byte form changes the variant");
}

// --- text line into a row -------------------------------------------------------

fwkTYPE typeFromCode(unsigned code)
{
    // 0..11 as such; 12 stands for a code outside the table.
    const unsigned c = code % 13;
    return static_cast<fwkTYPE>(c == 12 ? 99 : c);
}

bool definedType(fwkTYPE t)
{
    // Rests on the order of the enumerators: a new element type has to lie between these two to
    // count as defined.
    return t >= fwkTYPE_CHAR && t <= fwkTYPE_FLOAT64;
}

bool integerType(fwkTYPE t)
{
    // Types in this range go through the print and read-back test in scanInto, which demands
    // identical bytes.
    return t >= fwkTYPE_INT8 && t <= fwkTYPE_UINT64;
}

// Number of maximal runs of characters not in `delimiters`.
unsigned long countTokens(const char* line, const char* delimiters)
{
    // A token counts when it starts, so "a,,b" with "," gives 2. With no delimiters a line that is
    // not empty is one token. The loop stops before the terminator, which strchr would otherwise
    // report as a delimiter.
    unsigned long n = 0;
    bool inToken = false;
    for (const char* p = line; *p != '\0'; ++p) {
        const bool delim = std::strchr(delimiters, *p) != nullptr;
        if (!delim && !inToken)
            ++n;
        inToken = !delim;
    }
    return n;
}

// One scanf call as decoded from the input. The two text pointers are borrowed from Text objects
// that must outlive the case. `rows` must equal the length of the variant passed along with it.
struct ScanCase {
    fwkTYPE scanType;
    unsigned long rows;
    unsigned long depth;
    unsigned long offset;
    const char* delimiters;
    const char* line;
};

// Runs the scan once and judges it by the first rule that applies: offset beyond the rows, then no
// tokens, then a type or row that cannot hold the line. The order matters: an empty line at an
// offset beyond the rows must give fwkE_RANGE, not fwkOK.
void scanInto(fwkVariant& v, const ScanCase& c)
{
    const char* target = "variant_scanf";
    const bool defined = definedType(v.type());
    // Taken before the scan, which may widen the variant. An undefined type is not asked for its
    // depth.
    const unsigned long depthBefore = defined ? v.depth() : 0;
    const unsigned long tokens = countTokens(c.line, c.delimiters);

    const _fwkCODE rc = v.scanf(c.line, c.scanType, c.offset, c.delimiters);

    // Holds for each outcome, refusals included.
    if (v.length() != c.rows)
        broken(target, "scanf changed the row count");
    // With 2 rows, offset 3 ends here. Offset 2 goes on: it gives fwkOK if the line has no tokens
    // and is refused further down if it has some.
    if (c.offset > c.rows) {
        if (rc != fwkE_RANGE)
            broken(target, "an offset beyond the rows is not refused with 22");
        return;
    }
    if (tokens == 0) {
        if (rc != fwkOK)
            broken(target, "a line without tokens is not read with 0");
        return;
    }
    // An offset equal to the row count names no row, which is also the case for offset 0 of a
    // variant without rows. Any failure code will do here.
    if (!defined || v.type() != c.scanType || c.offset == c.rows) {
        if (rc == fwkOK)
            broken(target, "a line is read into a row or type that cannot hold it");
        return;
    }
    // Tested before rc, so a scan that fails may not shrink the row either.
    if (v.depth() < depthBefore)
        broken(target, "scanf narrowed the variant");
    if (rc != fwkOK) {
        // A blank token read with a numeric format, or no room to widen.
        if (rc != fwkE_INVALID && rc != fwkE_STATE)
            broken(target, "unexpected failure code of scanf");
        return;
    }
    // Fewer tokens than columns are fine; the depth only has to be large enough.
    if (v.depth() < tokens)
        broken(target, "the row was not widened to hold every token");

    // Integer items print and read back to the same bytes.
    if (!integerType(v.type()))
        return;
    // Covers the whole depth, so columns for which the line had no token must print and read back
    // too.
    for (unsigned long col = 0; col < v.depth(); ++col) {
        fwkString text;
        const char* printed = v.printItem(&text, c.offset, col);
        if (printed == nullptr)
            broken(target, "an item read does not print");
        // A fresh variant of one item, so the value read back cannot come from the row under test.
        fwkVariant item(v.type(), nullptr, 1, 1);
        if (item.scanfItem(printed, v.type(), 0, 0) != fwkOK)
            broken(target, "a printed item does not read back");
        const void* a = v.get(c.offset, col);
        const void* b = item.get(0, 0);
        if (a == nullptr || b == nullptr || std::memcmp(a, b, v.itemSize()) != 0)
            broken(target, "a printed item reads back to another value");
    }
}

// --- paths and tokens -------------------------------------------------------------

// The branches of `path` are the pieces of `text` between the separators:
// joined again they give the text.
void checkBranches(const fwkPath& path, const char* text, const char* sep)
{
    const char* target = "path_tokens";
    const size_t textLen = std::strlen(text);
    const size_t sepLen = std::strlen(sep);
    const int count = path.getBranchCount();

    fwkString branch;
    // This case has to leave before the counting loop: strstr finds an empty separator at the same
    // place again and again, and the loop would not end.
    if (sepLen == 0) {
        // Left open by the path's contract: only require an answer.
        for (int i = 0; i <= count && static_cast<size_t>(i) <= textLen + 1; ++i)
            path.getBranch(static_cast<unsigned long>(i), &branch);
        return;
    }
    // An exception to the rule of one branch more than separators: the count is 0, yet branch 0 is
    // the empty text.
    if (textLen == 0) {
        if (count != 0)
            broken(target, "an empty path has branches");
        const char* first = path.getBranch(0, &branch);
        if (first == nullptr || first[0] != '\0')
            broken(target, "branch 0 of an empty path is not the empty text");
        return;
    }

    // Separators are counted from the left without overlap. "a:::b" with "::" has one, at index 1,
    // so 2 branches are expected: "a" and ":b".
    int expected = 1;
    for (const char* p = std::strstr(text, sep); p != nullptr; p = std::strstr(p + sepLen, sep))
        ++expected;
    if (count != expected)
        broken(target, "branch count differs from the separators found");

    // pos is how much of the text has been matched. For "a::b" it goes 1, 3, 4 and ends at the
    // text length.
    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        const char* b = path.getBranch(static_cast<unsigned long>(i), &branch);
        if (b == nullptr)
            broken(target, "a branch below the count is missing");
        const size_t len = std::strlen(b);
        // Each step is checked against the rest before it is added, so pos stays within textLen
        // and the subtraction cannot wrap.
        if (len > textLen - pos || std::memcmp(text + pos, b, len) != 0)
            broken(target, "a branch is not the text at its place");
        pos += len;
        if (i + 1 < count) {
            if (sepLen > textLen - pos || std::memcmp(text + pos, sep, sepLen) != 0)
                broken(target, "branches are not separated by the separator");
            pos += sepLen;
        }
    }
    // Catches a last branch that was cut short, which the comparisons in the loop would accept.
    if (pos != textLen)
        broken(target, "the branches do not cover the whole path");
    // Indexes start at 0, so count itself is the first index that must give null.
    if (path.getBranch(static_cast<unsigned long>(count), &branch) != nullptr)
        broken(target, "a branch beyond the last is returned");
}

// The tokens are the maximal runs of characters outside `delimiters`, in order.
void checkTokens(const char* text, const char* delimiters)
{
    const char* target = "path_tokens";
    fwkStringList list(1); // tokenize makes it non-unique
    const _fwkCODE rc = list.tokenize(text, delimiters);
    if (rc != fwkOK)
        broken(target, "tokenize failed");
    // Repeated tokens count each time: "a,a" with "," must give 2, so a list that drops duplicates
    // fails here.
    const unsigned long expected = countTokens(text, delimiters);
    if (list.count() < 0 || static_cast<unsigned long>(list.count()) != expected)
        broken(target, "token count differs from the runs outside the delimiters");

    // Walks the text independently of the list. For ",ab,c" it skips 1 and measures 2, then skips
    // 1 and measures 1. The equal counts above ensure that a token is left for each entry.
    const char* p = text;
    for (int i = 0; i < list.count(); ++i) {
        p += std::strspn(p, delimiters);
        const size_t len = std::strcspn(p, delimiters);
        const fwkString* s = list.at(i);
        const char* token = s != nullptr ? s->get(0) : nullptr;
        if (token == nullptr || std::strlen(token) != len || std::memcmp(token, p, len) != 0)
            broken(target, "a token differs from the text at its place");
        p += len;
    }
}

} // namespace

// Reads records that lie back to back until one is refused or kMaxRecords is reached. A refusal is
// a normal end; only a wrong answer about an accepted record aborts.
int fuzzVariantDeserialize(const uint8_t* data, size_t size)
{
    const char* target = "variant_deserialize";
    fwkArray<unsigned char> input;
    if (size > 0 && (input.append(data, size) != fwkOK || input.length() != size))
        return 0;

    // One variant reads every record, so each read replaces what the last one left.
    fwkVariant v;
    unsigned long offset = 0;
    for (int i = 0; i < kMaxRecords; ++i) {
        unsigned long consumed = 0;
        if (v.deserialize(&input, &consumed, offset) != fwkOK)
            break;
        // Keeps offset within size, so the subtraction does not wrap on the next turn, and makes
        // each turn advance by at least the 16-byte header.
        if (consumed < 16 || consumed > size - offset)
            broken(target, "consumed count reaches outside the array");
        // Three 8-byte items must consume 3 * 8 + 16 = 40 bytes.
        if (consumed != v.size() + 16)
            broken(target, "consumed count is not the item bytes plus the header");
        checkRoundTrip(v, consumed, data + offset);

        // A bounded variant reads the same record when it has room, else refuses with 17.
        fwkVariant bounded(fwkTYPE_UINT8, kBoundedBytes, 0, 0);
        unsigned long consumedBounded = 0;
        const _fwkCODE rc = bounded.deserialize(&input, &consumedBounded, offset);
        // Room is measured in bytes, not items: 64 item bytes must fit and 65 must be refused. The
        // variant starts as fwkTYPE_UINT8 but must take over the type and shape of the record.
        if (v.size() <= kBoundedBytes) {
            if (rc != fwkOK || consumedBounded != consumed || !sameVariant(v, bounded))
                broken(target, "a bounded variant with room reads a record differently");
        } else if (rc != fwkE_STATE) {
            broken(target, "a bounded variant without room does not refuse with 17");
        }
        offset += consumed;
    }
    return 0;
}

namespace {

// A record list that frees its records with the input.
struct RecordList {
    RecordList() = default;
    // Runs on each return from the target, so a list that was refused halfway is released as well.
    ~RecordList() { fwkUserData::cleanList(&list); }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    fwkList<fwkUserData*> list;
};

// Order counts: record i is compared with record i. Keys and values are used without a null test,
// so both lists must hold complete records, with values of a defined type as sameVariant requires.
bool sameRecords(const fwkList<fwkUserData*>& a, const fwkList<fwkUserData*>& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        const fwkUserData* ra = a.at(i);
        const fwkUserData* rb = b.at(i);
        if (std::strcmp(ra->getKey(), rb->getKey()) != 0 || !sameVariant(*ra->getValue(), *rb->getValue()))
            return false;
    }
    return true;
}

} // namespace

// Reads a list, writes it, reads the result into a second list and compares the two. Sizes are
// computed here from the records themselves, so a wrong count from either direction shows.
int fuzzUserDataDeserialize(const uint8_t* data, size_t size)
{
    const char* target = "userdata_deserialize";
    fwkArray<unsigned char> input;
    if (size > 0 && (input.append(data, size) != fwkOK || input.length() != size))
        return 0;

    RecordList first;
    unsigned long consumed = 0;
    if (fwkUserData::deserializeList(&first.list, &input, &consumed, 0) != fwkOK) {
        // Even a refusal must not report more bytes than the input has.
        if (consumed > size)
            broken(target, "a refused list reports bytes outside the array");
        return 0;
    }
    // The list starts with a 4-byte count, so an accepted list takes at least that.
    if (consumed < 4 || consumed > size)
        broken(target, "consumed count reaches outside the array");

    // Size of the records as written: key, NUL, value header and items.
    unsigned long exact = 4;
    for (int i = 0; i < first.list.count(); ++i) {
        const fwkUserData* record = first.list.at(i);
        if (record == nullptr || record->getKey() == nullptr)
            broken(target, "a record read has no key");
        const fwkVariant* value = record->getValue();
        if (value->type() < fwkTYPE_CHAR || value->type() > fwkTYPE_FLOAT64)
            broken(target, "a record read has a value of no element type");
        // 21 covers the NUL, the 16-byte value header and 4 more bytes per record. Key "ab" with 8
        // item bytes adds 2 + 21 + 8 = 31, so a list of just that record is 35 bytes long.
        exact += std::strlen(record->getKey()) + 21 + value->size();
    }
    // Stored record lengths are never below the contents, so the list cannot
    // be longer than what was consumed.
    if (exact > consumed)
        broken(target, "records read are larger than the bytes consumed");

    fwkArray<unsigned char> bytes;
    unsigned long written = 0;
    if (fwkUserData::serializeList(&first.list, &bytes, &written) != fwkOK)
        broken(target, "a list just read does not serialize");
    // The array started empty, so its length is exactly what was written.
    if (written != bytes.length() || written != exact)
        broken(target, "serialize reports another byte count than it wrote");
    if (exact == consumed && std::memcmp(bytes.get(0), data, consumed) != 0)
        broken(target, "exact records serialize to other bytes than were read");

    RecordList second;
    unsigned long consumedAgain = 0;
    if (fwkUserData::deserializeList(&second.list, &bytes, &consumedAgain, 0) != fwkOK)
        broken(target, "a serialized list does not deserialize");
    if (consumedAgain != written || !sameRecords(first.list, second.list))
        broken(target, "round trip through the byte form changes the records");

    // A count the bytes cannot hold is refused before the list changes.
    const unsigned char tooMany[4] = {0xff, 0xff, 0xff, 0x7f};
    // Read as little-endian, the four bytes are 2147483647, the largest signed 32-bit count, with
    // no record behind them.
    fwkArray<unsigned char> refused;
    if (refused.append(tooMany, 4) == fwkOK) {
        const int before = second.list.count();
        // The list still holds the records of the round trip, so clearing it or adding to it
        // before the refusal would show. The null pointer also tests a call that does not ask for
        // the consumed count.
        if (fwkUserData::deserializeList(&second.list, &refused, nullptr, 0) == fwkOK ||
            second.list.count() != before || !sameRecords(first.list, second.list))
            broken(target, "a refused count changes the list");
    }
    return 0;
}

// Byte 0 picks the scan type, byte 1 the flags and byte 2 the number of delimiters; then come the
// delimiters and the line. Flags 0x9D mean depth 2, 3 rows, offset 2 and a bounded variant of the
// scan type.
int fuzzVariantScanf(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[1];
    ScanCase c{};
    c.scanType = typeFromCode(data[0]);
    c.depth = (flags & 3u) + 1;
    c.rows = (flags >> 2) & 3u;
    // Picks the first row, the last row, one past the last or beyond that. Without rows the first
    // three all give offset 0.
    switch ((flags >> 4) & 3u) {
    case 0:
        c.offset = 0;
        break;
    case 1:
        c.offset = c.rows > 0 ? c.rows - 1 : 0;
        break;
    case 2:
        c.offset = c.rows;
        break;
    default:
        c.offset = c.rows + 1;
        break;
    }
    // Five steps modulo 13 always lead to another code, so the types differ whenever the bit is
    // set. The sum is not cut to a byte: 255 gives code 8 for the scan and 260 % 13 = 0 for the
    // variant.
    const fwkTYPE varType = (flags & 0x40u) != 0 ? typeFromCode(data[0] + 5u) : c.scanType;
    const bool bounded = (flags & 0x80u) != 0;

    // At most 3 delimiters, cut to what the input has left, so the length of the line cannot wrap
    // below zero.
    size_t nDelims = data[2] % 4u;
    if (nDelims > size - 3)
        nDelims = size - 3;
    const Text delimiters(data + 3, nDelims);
    const Text line(data + 3 + nDelims, size - 3 - nDelims);
    if (!delimiters.ok() || !line.ok())
        return 0;
    c.delimiters = delimiters.get();
    c.line = line.get();

    if (bounded) {
        // The variant must be built with the rows stored in the case, since scanInto compares them
        // with its length.
        fwkVariant v(varType, c.rows, c.depth, 0, 1);
        scanInto(v, c);
    } else {
        fwkVariant v(varType, nullptr, c.rows, c.depth);
        scanInto(v, c);
    }
    return 0;
}

// Byte 0 gives a separator length of 0 to 4; the separator and the text follow. The same
// characters then act in two ways: "ab" splits a path only where both stand together, but splits
// tokens at either one, so "xay" is one branch and two tokens.
int fuzzPathTokens(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size_t sepLen = data[0] % 5u;
    if (sepLen > size - 1)
        sepLen = size - 1;
    const Text sep(data + 1, sepLen);
    const Text text(data + 1 + sepLen, size - 1 - sepLen);
    if (!sep.ok() || !text.ok())
        return 0;

    fwkPath path(text.get(), sep.get());
    checkBranches(path, text.get(), sep.get());
    checkTokens(text.get(), sep.get());
    return 0;
}

namespace {

// A workspace built once per process in a folder of its own: a session
// archive with group "Orvane", time dimension "5.000000Hz" and channel
// "vSpeed"; the derived channel "dSpeed" and the macro "lap"; the session open
// in slot 0. Removed again at exit.
class FormulaWorkspace {
public:
    // The pointer is set even when the build fails, so a failed build is not tried again and later
    // calls return null too. The exit handler is registered once, with the first call.
    static FormulaWorkspace* get()
    {
        static FormulaWorkspace* workspace = nullptr;
        if (workspace == nullptr) {
            workspace = new FormulaWorkspace();
            std::atexit([] {
                delete workspace;
                workspace = nullptr;
            });
        }
        return workspace->m_ready ? workspace : nullptr;
    }

    ~FormulaWorkspace()
    {
        // Closed first, because its files lie in the folder removed next.
        m_manager.close();
        if (!m_folder.empty()) {
            // With an error code remove_all reports a failure instead of throwing, which a
            // destructor must not do.
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
        }
    }

    fwkWorkspaceManagerImpl& manager() { return m_manager; }

private:
    // Each early return leaves m_ready false, which get() turns into null.
    FormulaWorkspace()
    {
        char folder[] = "/tmp/orvane_fuzz_formula_XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        // Stored before anything is created in the folder, so the destructor also clears up a
        // build that stops halfway.
        m_folder = folder;
        const std::string session = m_folder + "/session.hdf5";
        const std::string wks = m_folder + "/fuzz.wks";
        {
            // The inner scope ends the archive object before the manager opens the same file.
            fwkArchiveImpl archive;
            if (archive.build(session.c_str()) != fwkOK || archive.open(session.c_str()) != fwkOK)
                return;
            fwkArchiveGroupImpl* group = archive.createGroup("Orvane");
            fwkArchiveTimeDimImpl* dim =
                group != nullptr ? group->createTimeDim("5.000000Hz", 5.0, 4) : nullptr;
            const bool made =
                dim != nullptr && dim->createChannel("vSpeed", "km/h", fwkTYPE_FLOAT64, 1) != nullptr;
            // close() comes first in the condition, so the archive is closed even when the channel
            // was not made.
            if (archive.close() != fwkOK || !made)
                return;
        }
        // The order matters: the workspace must be open before the macro and the channel are
        // added, and the first failure skips the rest.
        m_ready = m_manager.build(wks.c_str(), session.c_str()) == fwkOK &&
                  m_manager.open(wks.c_str()) == fwkOK &&
                  m_manager.createMacro("lap", "tcl", "return [expr 0]") != nullptr &&
                  m_manager.createChannel("/::SECTION_DERIVED::Orvane::5.000000Hz", "dSpeed", "",
                                          fwkTYPE_FLOAT64, 1, 0) != nullptr &&
                  m_manager.openArchive(0, session.c_str(), m_folder.c_str()) == fwkOK;
    }

    fwkWorkspaceManagerImpl m_manager;
    std::string m_folder;
    bool m_ready = false;
};

} // namespace

// Byte 0 gives the slot, byte 1 a flag and the rest the path. The workspace's own lookup of that
// path decides which code evaluateFormula must return, so the two have to agree on each text.
int fuzzFormulaPaths(const uint8_t* data, size_t size)
{
    const char* target = "formula_paths";
    if (size < 2)
        return 0;
    FormulaWorkspace* workspace = FormulaWorkspace::get();
    // Aborts instead of returning, since otherwise each input would pass without testing anything.
    if (workspace == nullptr)
        broken(target, "the workspace to resolve paths in could not be built");
    // Gives -1 to 2. The workspace opens its session in slot 0 only, so the other values try slots
    // it did not fill.
    const int slot = data[0] % 4 - 1;
    const signed char flag = static_cast<signed char>(data[1]);
    const Text path(data + 2, size - 2);
    if (!path.ok())
        return 0;

    fwkArchiveParserImpl_tcl parser(&workspace->manager());
    const fwkArchiveItemImpl* item = workspace->manager().getItem(path.get(), 0, slot);
    _fwkCODE expected = fwkE_INVALID;
    // No item means fwkE_INVALID, a formula or a channel fwkOK, and an item of another kind
    // fwkE_MISMATCH.
    if (item != nullptr) {
        const int kind = item->getKind();
        expected = kind == fwkNetCDFHelper::NODEKIND_FORMULA || kind == fwkNetCDFHelper::NODEKIND_CHANNEL
                       ? fwkOK
                       : fwkE_MISMATCH;
    }
    // Runs with the flag from the input and with 0: the expected code is the same for both.
    for (const signed char f : {flag, static_cast<signed char>(0)}) {
        const char* const untouched = "untouched";
        const char* errorText = untouched;
        const int32_t five = 5;
        fwkVariant result(fwkTYPE_INT32, &five, 1);
        if (parser.evaluateFormula(path.get(), &errorText, f, slot, &result) != expected)
            broken(target, "the result does not follow the kind of item at the path");
        // Compares addresses, not text, so even writing an equal string would show. It applies to
        // successful calls as well.
        if (errorText != untouched)
            broken(target, "the error text was written");
        // The variant went in as a single 5 and must come out so, also when the call returns
        // fwkOK.
        if (result.type() != fwkTYPE_INT32 || result.length() != 1 || result.getAs<int>(0, 0) != 5)
            broken(target, "the result variant was written");
    }
    // Leaving out both outputs must give the same code as passing them.
    if (parser.evaluateFormula(path.get(), nullptr, flag, slot, nullptr) != expected)
        broken(target, "null outputs change the result");

    // The same text as a script: run, reported and nothing written.
    const char* errorText = nullptr;
    // Both calls must return fwkOK for any text, even one that names no item, and leave errorText
    // null. execute runs only if evaluate returned fwkOK.
    if (parser.evaluate(path.get(), &errorText) != fwkOK || parser.execute(path.get(), &errorText) != fwkOK ||
        errorText != nullptr)
        broken(target, "a script is not taken as it is");
    return 0;
}
