// Keyed records and the byte form of record lists.
#include "fwkUserData.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

const char kSerialization[] = "Error in serialization";

std::uint32_t readWord(const unsigned char* p)
{
    std::uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The bytes of `in` (its first byte and length) when a 32-bit word starts at
// `offset` inside it: 24 for a null `in`, 18 when the word lies outside.
_fwkCODE wordAt(const fwkArray<unsigned char>* in, unsigned long offset, const unsigned char** base,
                unsigned long* total)
{
    if (in == nullptr) {
        FWK_LOG("Parameter <in> is null");
        return fwkE_NULL_PARAM;
    }
    *total = in->length();
    *base = *total != 0 ? in->get(0) : nullptr;
    if (*base == nullptr || offset > *total || *total - offset < 4) {
        FWK_LOG(kSerialization);
        return fwkE_FORMAT;
    }
    return fwkOK;
}

} // namespace

fwkUserData::fwkUserData()
{
    _key.set("");
}

fwkUserData::fwkUserData(const char* key, const fwkVariant* value)
{
    if (_key.set(key) == nullptr) {
        _key.set("");
    }
    if (value != nullptr && value->type() != fwkTYPE_UNDEF) {
        _value.copy(value);
    }
}

fwkUserData::~fwkUserData() = default;

char* fwkUserData::getKey() const
{
    return _key.get(0);
}

fwkVariant* fwkUserData::getValue() const
{
    return const_cast<fwkVariant*>(&_value);
}

_fwkCODE fwkUserData::setValue(const fwkVariant* value)
{
    if (value == nullptr) {
        FWK_LOG("Parameter <value> is null");
        return fwkE_NULL_PARAM;
    }
    // The core set refuses another type (13) and rows of another depth (21),
    // so no item outside either value is read.
    return _value.set(value, 0);
}

_fwkCODE fwkUserData::serialize(fwkArray<unsigned char>* out, unsigned long* length)
{
    if (out == nullptr) {
        FWK_LOG("Parameter <out> is null");
        return fwkE_NULL_PARAM;
    }
    const unsigned long start = out->length();
    const unsigned char placeholder[4] = {0, 0, 0, 0};
    _fwkCODE code = out->append(placeholder, 4);
    const char* key = getKey() != nullptr ? getKey() : "";
    const unsigned long k = static_cast<unsigned long>(std::strlen(key));
    if (code == fwkOK) {
        code = out->append(reinterpret_cast<const unsigned char*>(key), k + 1);
    }
    unsigned long valueLength = 0;
    if (code == fwkOK) {
        code = _value.serialize(out, &valueLength);
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArray<uint8_t>::append()");
        return code;
    }
    const unsigned long size = k + valueLength + 5;
    const std::uint32_t word = static_cast<std::uint32_t>(size);
    unsigned char bytes[4];
    std::memcpy(bytes, &word, 4);
    code = out->set(bytes, 4, start);
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArray<uint8_t>::valueLength()");
        return code;
    }
    if (length != nullptr) {
        *length = size;
    }
    return fwkOK;
}

_fwkCODE fwkUserData::deserialize(const fwkArray<unsigned char>* in, unsigned long* length,
                                  unsigned long offset)
{
    unsigned long total = 0;
    const unsigned char* base = nullptr;
    const _fwkCODE found = wordAt(in, offset, &base, &total);
    if (found != fwkOK) {
        return found;
    }
    const unsigned long stored = readWord(base + offset);
    if (length != nullptr) {
        *length = stored;
    }

    // The key starts inside `in` and ends at a NUL inside it; the value's
    // header follows inside it too.
    const unsigned char* keyStart = in->get(offset + 4);
    if (keyStart != nullptr && std::memchr(keyStart, '\0', total - offset - 4) == nullptr) {
        FWK_LOG("Record key without its NUL");
        return fwkE_FORMAT;
    }
    if (_key.set(reinterpret_cast<const char*>(keyStart)) == nullptr) {
        FWK_LOG("Unable to fwkArray<uint8_t>::set()");
        return fwkE_FORMAT;
    }
    const unsigned long k = _key.length();
    const unsigned long valueAt = offset + 4 + k + 1;
    if (valueAt > total || total - valueAt < 16) {
        FWK_LOG("Record value header outside the bytes");
        FWK_LOG("Unable to fwkVariant::deserialize()");
        return fwkE_INNER;
    }

    // The record, by its stored length, lies inside `in` and holds the key,
    // the value's header and its items; the value's type is an element type.
    if (stored < MIN_RECORD_LENGTH || stored > total - offset) {
        FWK_LOG("Record length %lu out of the %lu bytes available", stored, total - offset);
        return fwkE_FORMAT;
    }
    const unsigned long end = offset + stored;
    if (k + 5 > stored) {
        FWK_LOG("Record key runs past the record");
        return fwkE_FORMAT;
    }
    if (end - valueAt < 16) {
        FWK_LOG("Record value header outside the record");
        FWK_LOG("Unable to fwkVariant::deserialize()");
        return fwkE_INNER;
    }
    const std::uint32_t typeWord = readWord(base + valueAt);
    const unsigned long isz = fwkTYPE_sizeof(static_cast<fwkTYPE>(typeWord));
    // The undefined type goes to the value's reader, whose reshape refuses it.
    const bool undefined = typeWord == 0;
    if (!undefined && (typeWord > fwkTYPE_FLOAT64 || isz == 0)) {
        FWK_LOG("Record value of unknown type %u", static_cast<unsigned>(typeWord));
        FWK_LOG("Unable to fwkVariant::deserialize()");
        return fwkE_INNER;
    }
    const std::uint64_t rows = readWord(base + valueAt + 4);
    const std::uint64_t cols = readWord(base + valueAt + 8);
    std::uint64_t bytes = 0; // rows * cols fits 64 bits; the item size may not
    if (!undefined && (__builtin_mul_overflow(rows * cols, static_cast<std::uint64_t>(isz), &bytes) ||
                       bytes > end - (valueAt + 16))) {
        FWK_LOG("Record value items outside the record");
        FWK_LOG("Unable to fwkVariant::deserialize()");
        return fwkE_INNER;
    }
    // The byte count is rewritten from the shape on the next save: a record
    // whose stored count disagrees with its shape is refused, not repaired.
    const std::uint64_t byteCount = readWord(base + valueAt + 12);
    if (!undefined && byteCount != bytes) {
        FWK_LOG("Record value byte count %llu differs from %llu rows x %llu columns x %lu bytes",
                static_cast<unsigned long long>(byteCount), static_cast<unsigned long long>(rows),
                static_cast<unsigned long long>(cols), isz);
        return fwkE_FORMAT;
    }

    _fwkCODE code = fwkOK;
    if (valueAt + 16 < total) {
        unsigned long consumed = 0;
        code = _value.deserialize(in, &consumed, valueAt);
    } else {
        // A value without items that ends the buffer: the reader of the value
        // would look for a first item byte past the end.
        code = _value.redef(static_cast<fwkTYPE>(typeWord), base + valueAt, static_cast<unsigned long>(rows),
                            static_cast<unsigned long>(cols));
    }
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkVariant::deserialize()");
        return code;
    }
    if (stored != k + (16 + _value.size()) + 5) {
        FWK_LOG("ERROR: consistency check");
    }
    return fwkOK;
}

// --- record lists --------------------------------------------------------------

_fwkCODE fwkUserData::serializeList(const fwkList<fwkUserData*>* list, fwkArray<unsigned char>* out,
                                    unsigned long* length)
{
    if (out == nullptr) {
        FWK_LOG("Parameter <out> is null");
        return fwkE_NULL_PARAM;
    }
    const int n = list != nullptr ? list->count() : 0;
    const std::int32_t count = n;
    unsigned char bytes[4];
    std::memcpy(bytes, &count, 4);
    unsigned long total = 4;
    if (length != nullptr) {
        *length = total;
    }
    _fwkCODE code = out->append(bytes, 4);
    if (code != fwkOK) {
        FWK_LOG("Unable to fwkArray<uint8_t>::append()");
        return code;
    }
    for (int i = 0; i < n && code == fwkOK; ++i) {
        unsigned long size = 0;
        fwkUserData* record = list->at(i);
        code = record != nullptr ? record->serialize(out, &size) : fwkE_NULL_PARAM;
        if (code != fwkOK) {
            FWK_LOG("Unable to serialize");
        } else {
            total += size;
        }
    }
    if (length != nullptr) {
        *length = total;
    }
    return code;
}

_fwkCODE fwkUserData::deserializeList(fwkList<fwkUserData*>* list, const fwkArray<unsigned char>* in,
                                      unsigned long* length, unsigned long offset)
{
    if (list == nullptr) {
        FWK_LOG("Parameter <list> is null");
        return fwkE_NULL_PARAM;
    }
    unsigned long total = 0;
    const unsigned char* base = nullptr;
    const _fwkCODE found = wordAt(in, offset, &base, &total);
    if (found != fwkOK) {
        return found;
    }
    std::int32_t count = 0;
    std::memcpy(&count, base + offset, 4);
    if (length != nullptr) {
        *length = 4;
    }
    // Every record takes at least MIN_RECORD_LENGTH bytes: a negative or a
    // larger count is refused before anything is changed or allocated.
    const unsigned long available = total - offset - 4;
    if (count < 0 || static_cast<unsigned long>(count) > available / MIN_RECORD_LENGTH) {
        FWK_LOG(kSerialization);
        return fwkE_FORMAT;
    }
    _fwkCODE code = cleanList(list);
    if (code != fwkOK) {
        FWK_LOG("Unable to clean object");
        return code;
    }
    unsigned long position = offset + 4;
    unsigned long consumed = 4;
    for (std::int32_t i = 0; i < count; ++i) {
        fwkUserData* record = new fwkUserData();
        unsigned long size = 0;
        code = record->deserialize(in, &size, position);
        if (code != fwkOK) {
            FWK_LOG("Unable to deserialize");
            delete record;
            return code;
        }
        code = list->add(record, 1);
        if (code != fwkOK) {
            FWK_LOG("Unable to add item to list");
            delete record;
            return code;
        }
        // The record lies inside `in`, so neither sum can wrap.
        position += size;
        consumed += size;
        if (length != nullptr) {
            *length = consumed;
        }
    }
    return fwkOK;
}

_fwkCODE fwkUserData::cleanList(fwkList<fwkUserData*>* list)
{
    if (list == nullptr) {
        return fwkOK;
    }
    for (int i = 0; i < list->count(); ++i) {
        delete list->at(i);
    }
    return list->clear();
}

int fwkUserData::seekList(const fwkList<fwkUserData*>* list, const char* key)
{
    if (key == nullptr) {
        FWK_LOG("Parameter <key> is null");
        return -1;
    }
    const int n = list != nullptr ? list->count() : 0;
    for (int i = 0; i < n; ++i) {
        const char* recordKey = list->at(i)->getKey();
        if (recordKey != nullptr && std::strcmp(recordKey, key) == 0) {
            return i;
        }
    }
    return -1;
}
