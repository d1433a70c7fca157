// Event types and the event series of a group: occurrences kept in time order
// in the group's "@event" time base, one slot each, with the event type id in
// "@eventCode" and a data value in "@eventData".
#include "fwkArchiveImpl.h"
#include "fwkEncodedName.h"

#include <cstring>

namespace {

// The event's name lives in this attribute, and load() knows an event only by its number until it
// has read it.
const fwkArchiveAttributeImpl::_AttrInfoRecord eventStructAttrInfo[] = {
    {"@name", fwkTYPE_CHAR, 257, 257, 0, 0, 1, ""},
};
const unsigned long eventStructAttrInfoCount = sizeof(eventStructAttrInfo) / sizeof(eventStructAttrInfo[0]);

// Structural indexes of this table start at 1, as for the group's counts, so the first row is 1
// and not 0.
const int kNameIndex = 1;

} // namespace

// --- event types -------------------------------------------------------------------

fwkArchiveEventImpl::fwkArchiveEventImpl(fwkArchiveGroupImpl* owner)
    : fwkArchiveItemImpl(fwkNetCDFHelper::NODEKIND_EVENT, owner)
{
    _attrStructuralCount += eventStructAttrInfoCount;
}

fwkArchiveEventImpl::~fwkArchiveEventImpl() = default;

// Creates the attributes first and fills in the name second, because setAttrValue() needs the
// "@name" attribute to exist.
_fwkCODE fwkArchiveEventImpl::build(const char* name, int id)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    // One define session for all of the item's attributes.
    fwkArchiveDefineSession session(this);
    // This number is the event's code: getEventId() returns it, and addEventSlot() writes it into
    // "@eventCode" for each occurrence. Changing it later would cut the event off from the
    // occurrences stored under it.
    _idCount = id;
    _fwkCODE code = buildAs(name, id, eventStructAttrInfo, eventStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    // strlen() leaves out the terminating zero, so 1 is added to store it as well: "stim" is
    // written as 5 characters.
    fwkVariant value(fwkTYPE_CHAR, name, static_cast<unsigned long>(std::strlen(name)) + 1);
    code = setAttrValue(kNameIndex, &value);
    if (code != fwkOK) {
        FWK_LOG("Unable to set structural feature value name");
        return code;
    }
    return session.end();
}

// Works the other way round from build(): the attributes are found by number, and the name is then
// taken from "@name".
_fwkCODE fwkArchiveEventImpl::load(int id)
{
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    fwkString coded;
    if (fwkEncodeName(&coded, "", fwkNetCDFHelper::NODEKIND_EVENT, id, 0, 0, 0, 0) != fwkOK) {
        FWK_LOG("Unable to create encoded name");
        return fwkE_INNER;
    }
    _fwkCODE code = loadAt(id, eventStructAttrInfo, eventStructAttrInfoCount);
    if (code != fwkOK) {
        return code;
    }
    fwkVariant value;
    const char* name = getAttrText(kNameIndex, &value);
    // An event without a readable name counts as a failed load, since getEvent() looks events up
    // by name.
    if (name == nullptr || _name.set(name) == nullptr) {
        FWK_LOG("Unable to get structural feature value");
        return fwkE_INNER;
    }
    return fwkOK;
}

int fwkArchiveEventImpl::getEventId() const
{
    return _idCount;
}

// --- the event series of a group ---------------------------------------------------

unsigned long long fwkArchiveGroupImpl::getEventT0()
{
    // Without an event base the answer is 0, which a caller can't tell from a stored start time of
    // 0. setEventT0() reports that case as an error instead.
    return _eventDim != nullptr ? _eventDim->getT0() : 0;
}

_fwkCODE fwkArchiveGroupImpl::setEventT0(unsigned long long t0)
{
    if (_eventDim == nullptr) {
        FWK_LOG("Archive is not open");
        return fwkE_STATE;
    }
    return _eventDim->setT0(t0);
}

// With three event types the ids 0, 1 and 2 pass and 3 is refused. An event type must therefore be
// present in the group before an occurrence of it can be added.
boolean_t fwkArchiveGroupImpl::isValidEventId(int id) const
{
    // Only the upper bound: a negative id is stored and searched like any
    // other code, never used as an index.
    return id < getChildrenCount(fwkNetCDFHelper::NODEKIND_EVENT) ? 1 : 0;
}

// Adds one occurrence in three steps: the time base makes a slot in time order, both channels move
// their later values up by one, and the new code and data go into the gap. Returns the slot, or -1
// on failure.
long fwkArchiveGroupImpl::addEventSlot(int id, unsigned int timeMs, unsigned long long data)
{
    if (!isValidEventId(id)) {
        FWK_LOG("Invalid event id %i", id);
        return -1;
    }
    // All three parts are checked before insertSlot() changes the time base.
    if (_eventDim == nullptr || _eventCodeChannel == nullptr || _eventDataChannel == nullptr) {
        FWK_LOG("Archive is not open");
        return -1;
    }
    // The time base decides the position, and the channels have to follow it. A later insertion at
    // an earlier time moves this occurrence up, so a returned slot number is not a lasting handle.
    const long slot = _eventDim->insertSlot(timeMs);
    if (slot < 0) {
        FWK_LOG("Unable to add new timeslot");
        return -1;
    }
    const unsigned long at = static_cast<unsigned long>(slot);
    // Read after the insertion, so it already counts the new slot.
    const unsigned long n = _eventDim->getLength();
    // True when the new slot is not the last one. With n = 5 and at = 2, the 2 old values in slots
    // 2 and 3 go to slots 3 and 4. The test n > 0 keeps the unsigned n - 1 from wrapping round.
    if (n > 0 && at < n - 1) {
        // The later occurrences move up one slot with their time stamps.
        fwkVariant tail;
        // The whole tail is read before any of it is written back, because source and destination
        // overlap and copying upwards slot by slot would overwrite values not yet moved.
        if (_eventCodeChannel->read(at, n - 1 - at, &tail) != fwkOK) {
            FWK_LOG("Unable to read _eventCh to shift");
            return -1;
        }
        if (_eventCodeChannel->write(at + 1, n - 1 - at, &tail) != fwkOK) {
            FWK_LOG("Unable to write shifted _eventCh");
            return -1;
        }
        // The data channel moves by the same distance as the code channel; otherwise the later
        // occurrences would be paired with another occurrence's data.
        if (_eventDataChannel->read(at, n - 1 - at, &tail) != fwkOK) {
            FWK_LOG("Unable to read _dataCh to shift");
            return -1;
        }
        if (_eventDataChannel->write(at + 1, n - 1 - at, &tail) != fwkOK) {
            FWK_LOG("Unable to write shifted _dataCh");
            return -1;
        }
    }
    // After a shift the slot still holds the code of the occurrence that has moved up, and this
    // write replaces it.
    fwkVariant code(fwkTYPE_INT32, &id);
    if (_eventCodeChannel->write(at, 1, &code) != fwkOK) {
        FWK_LOG("Unable to write shifted _eventCh");
        return -1;
    }
    fwkVariant value(fwkTYPE_UINT64, &data);
    if (_eventDataChannel->write(at, 1, &value) != fwkOK) {
        FWK_LOG("Unable to write shifted _dataCh");
        return -1;
    }
    return slot;
}

// Shorthand by name that stores 0 as the data value. An unknown name gives -1, and no event type
// is created for it.
long fwkArchiveGroupImpl::addEventSlot(const char* name, unsigned int timeMs)
{
    const fwkArchiveEventImpl* event = getEvent(name);
    if (event == nullptr) {
        FWK_LOG("Bad event name %s", name != nullptr ? name : "(null)");
        return -1;
    }
    return addEventSlot(event->getEventId(), timeMs, 0);
}

// The event codes of the used "@event" slots from `fromSlot` on.
_fwkCODE fwkArchiveGroupImpl::readEventCodes(unsigned long fromSlot, fwkVariant* codes)
{
    // A missing event base counts as length 0, so any `fromSlot` is out of range and the pointers
    // below are not touched.
    const unsigned long used = _eventDim != nullptr ? _eventDim->getLength() : 0;
    if (fromSlot >= used) {
        FWK_LOG("Parameter <initialSlot> out of range");
        return fwkE_RANGE;
    }
    _fwkCODE code = _eventDim->checkStoredLength();
    if (code != fwkOK) {
        return code;
    }
    // Reads to the end of the used part: with 10 used slots and fromSlot = 4 it asks for 6 codes,
    // and element k belongs to slot 4 + k.
    code = _eventCodeChannel->read(fromSlot, used - fromSlot, codes);
    if (code != fwkOK) {
        FWK_LOG("Unable to read event code channel");
    }
    return code;
}

// Adds matches to `slots` in rising order without clearing the list first. A start at or past the
// used length, which includes any start in an empty series, is fwkE_RANGE and not an empty result.
_fwkCODE fwkArchiveGroupImpl::getEventSlots(int id, fwkList<unsigned long>* slots, unsigned long fromSlot)
{
    if (!isValidEventId(id)) {
        FWK_LOG("Invalid event id %i", id);
        return fwkE_INVALID;
    }
    if (slots == nullptr) {
        FWK_LOG("Parameter <slots> is NULL");
        return fwkE_NULL_PARAM;
    }
    fwkVariant codes;
    _fwkCODE code = readEventCodes(fromSlot, &codes);
    if (code != fwkOK) {
        return code;
    }
    for (unsigned long k = 0; k < codes.length(); ++k) {
        if (codes.getAs<int>(k, 0) == id) {
            // k counts from the start of the read, so `fromSlot` is added back: k = 3 after a
            // start at 4 is slot 7.
            code = slots->add(fromSlot + k, 1);
            if (code != fwkOK) {
                return code;
            }
        }
    }
    return fwkOK;
}

// The search includes `fromSlot` itself, so a caller stepping through occurrences has to pass the
// last found slot plus 1. When nothing matches, `slot` keeps its old value.
_fwkCODE fwkArchiveGroupImpl::getNextEventSlot(int id, unsigned long* slot, unsigned long fromSlot)
{
    if (!isValidEventId(id)) {
        FWK_LOG("Invalid event id %i", id);
        return fwkE_INVALID;
    }
    if (slot == nullptr) {
        FWK_LOG("Parameter <slot> is NULL");
        return fwkE_NULL_PARAM;
    }
    fwkVariant codes;
    const _fwkCODE code = readEventCodes(fromSlot, &codes);
    if (code != fwkOK) {
        return code;
    }
    // Slots are tried in rising order and the first match returns, so the result is the earliest
    // matching slot from the start on.
    for (unsigned long k = 0; k < codes.length(); ++k) {
        if (codes.getAs<int>(k, 0) == id) {
            *slot = fromSlot + k;
            return fwkOK;
        }
    }
    return fwkE_NOT_FOUND;
}

// Turns a time into the slot to start from and hands back the time stamps it read, so that a
// caller need not read them again. An empty series is fwkE_NOT_FOUND.
_fwkCODE fwkArchiveGroupImpl::eventStartSlot(unsigned int fromMs, fwkVariant* times, unsigned long* slot)
{
    if (_eventDim == nullptr || _eventDim->readTimes(times) != fwkOK) {
        return fwkE_INNER;
    }
    const unsigned long used = times->length();
    // Has to come before the comparison with the last time stamp, where used - 1 would wrap round
    // for an empty series.
    if (used == 0) {
        return fwkE_NOT_FOUND;
    }
    // Nothing lies at or after a time beyond the last occurrence (the search
    // would clamp to the last one).
    if (fromMs > times->getAs<unsigned int>(used - 1, 0)) {
        *slot = used;
        // Success with a slot equal to the used length means "past the end". With times 10, 20 and
        // 30, a start at 31 gives slot 3, so callers must compare the slot with the length before
        // reading.
        return fwkOK;
    }
    // Reached only when `fromMs` is not later than the last time stamp, so a time equal to the
    // last one is searched for as well.
    fwkVariant value(fwkTYPE_UINT32, &fromMs);
    return times->seekMonotonic(&value, 1, slot);
}

// Shared first step of the two lookups by name. Its failures come back as fwkE_NOT_SUPPORTED, be
// it an unknown event or an empty series, and `id` is set only on success.
_fwkCODE fwkArchiveGroupImpl::eventLookup(const char* name, unsigned int fromMs, int* id,
                                          unsigned long* start)
{
    const fwkArchiveEventImpl* event = getEvent(name);
    if (event == nullptr) {
        FWK_LOG("Unable to get event %s", name != nullptr ? name : "(null)");
        return fwkE_NOT_SUPPORTED;
    }
    fwkVariant times;
    const _fwkCODE code = eventStartSlot(fromMs, &times, start);
    if (code != fwkOK) {
        FWK_LOG("Unable to get start slot of event %s [error code: %i]", name, code);
        return fwkE_NOT_SUPPORTED;
    }
    *id = event->getEventId();
    return fwkOK;
}

_fwkCODE fwkArchiveGroupImpl::getEventSlots(const char* name, fwkList<unsigned long>* slots,
                                            unsigned int fromMs)
{
    int id = -1;
    unsigned long start = 0;
    const _fwkCODE code = eventLookup(name, fromMs, &id, &start);
    if (code != fwkOK) {
        return code;
    }
    // A start past the end has to be caught here, because readEventCodes() would report it as
    // fwkE_RANGE. The successful lookup has already shown that `_eventDim` is not null.
    if (start >= _eventDim->getLength()) {
        return fwkOK; // no occurrence from that time on
    }
    return getEventSlots(id, slots, start);
}

_fwkCODE fwkArchiveGroupImpl::getNextEventSlot(const char* name, unsigned long* slot, unsigned int fromMs)
{
    int id = -1;
    unsigned long start = 0;
    const _fwkCODE code = eventLookup(name, fromMs, &id, &start);
    if (code != fwkOK) {
        return code;
    }
    // Same case as in getEventSlots(), but a search for a single slot has to say that there is
    // none.
    if (start >= _eventDim->getLength()) {
        return fwkE_NOT_FOUND;
    }
    return getNextEventSlot(id, slot, start);
}

_fwkCODE fwkArchiveGroupImpl::getEventOccurrences(const char* name, fwkList<unsigned int>* timestamps,
                                                  fwkList<unsigned long long>* data, unsigned int fromMs)
{
    // Both pointers are checked before either list is cleared, so a null argument leaves the
    // caller's other list as it was.
    if (data == nullptr) {
        FWK_LOG("Parameter <data> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (timestamps == nullptr) {
        FWK_LOG("Parameter <timestamps> is NULL");
        return fwkE_NULL_PARAM;
    }
    // Both lists start empty and grow in step, so entry i of one belongs to entry i of the other.
    _fwkCODE code = data->clear();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean data list");
        return code;
    }
    code = timestamps->clear();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean timestamps list");
        return code;
    }
    const fwkArchiveEventImpl* event = getEvent(name);
    // An unknown event is an empty result here, while the lookups by name that return slots treat
    // it as an error.
    if (event == nullptr) {
        return fwkOK;
    }
    unsigned long start = 0;
    fwkVariant times;
    code = eventStartSlot(fromMs, &times, &start);
    if (code != fwkOK) {
        FWK_LOG("Unable to get timestamp");
        return code;
    }
    // `times` covers the used slots from 0 on, whereas the codes read below begin at `start`. That
    // is why times are indexed with start + k and codes with k.
    const unsigned long used = times.length();
    if (start >= used) {
        return fwkOK;
    }
    // The codes from the start slot on in one read, then the data value of
    // each matching slot on its own, so that another event's slot is never
    // read; every occurrence is kept, also when two share a time stamp or a
    // data value.
    fwkVariant codes;
    code = readEventCodes(start, &codes);
    // With 8 used slots and start = 5, exactly 3 codes must come back; any other number would
    // break the pairing of codes and times.
    if (code != fwkOK || codes.length() != used - start) {
        FWK_LOG("Unable to get slots");
        return code != fwkOK ? code : fwkE_INNER;
    }
    const int id = event->getEventId();
    for (unsigned long k = 0; k < codes.length(); ++k) {
        if (codes.getAs<int>(k, 0) != id) {
            continue;
        }
        unsigned long long value = 0;
        // The time is not asked for, as `times` already has it.
        code = getEventOccurrence(start + k, nullptr, &value);
        if (code != fwkOK) {
            FWK_LOG("Unable to get event occurrence");
            return code;
        }
        code = timestamps->add(times.getAs<unsigned int>(start + k, 0), 0);
        if (code != fwkOK) {
            FWK_LOG("Unable to add timestamps to timestamps list");
            return code;
        }
        code = data->add(value, 0);
        if (code != fwkOK) {
            FWK_LOG("Unable to add data to data list");
            return code;
        }
    }
    return fwkOK;
}

// Either output may be null when the caller doesn't want it, and the data channel is read only if
// `data` is given.
_fwkCODE fwkArchiveGroupImpl::getEventOccurrence(unsigned long slot, unsigned int* timeMs,
                                                 unsigned long long* data)
{
    const unsigned long used = _eventDim != nullptr ? _eventDim->getLength() : 0;
    // Also covers a missing event base, whose length counts as 0, so the pointers below are used
    // only when there is at least one slot.
    if (slot >= used) {
        FWK_LOG("Parameter <slot> out of range");
        return fwkE_RANGE;
    }
    if (timeMs != nullptr) {
        *timeMs = _eventDim->getTimestamp(slot);
    }
    if (data != nullptr) {
        fwkVariant value;
        const _fwkCODE code = _eventDataChannel->read(slot, 1, &value);
        // A read that succeeds but does not deliver exactly one value is turned into fwkE_INNER,
        // so `data` is not set from an empty result.
        if (code != fwkOK || value.length() != 1) {
            FWK_LOG("Unable to read event data of slot %lu", slot);
            return code != fwkOK ? code : fwkE_INNER;
        }
        *data = value.getAs<unsigned long long>(0, 0);
    }
    return fwkOK;
}
