// The workspace manager: event look-ups of a slot, macros, formula texts and
// parameters, and formula evaluation in the open slots.
#include "fwkWorkspaceManagerImpl.h"
#include "fwkWorkspaceManagerImpl_internal.h"

#include "fwkStringList.h"

namespace {

// No occurrence carries the requested data value.
constexpr _fwkCODE kNoOccurrence = 11;

} // namespace

using fwkWorkspaceInternal::orNull;
using fwkWorkspaceInternal::textOf;

// --- events -------------------------------------------------------------------------------

_fwkCODE fwkWorkspaceManagerImpl::eventGroups(int index, const char* itemPath,
                                              fwkArchiveGroupImpl** dataGroup,
                                              fwkArchiveGroupImpl** derivedGroup)
{
    // Both groups come from one path: its section branch is swapped for each archive in turn, then
    // both results are looked up in the same slot. For example root::SECTION_DERIVED::g gives
    // root::SECTION_DATA::g and root::SECTION_DERIVED::g.
    const fwkPath path(itemPath, "::");
    fwkPath dataPath("", "::");
    fwkPath derivedPath("", "::");
    // A path in the user section ends here with fwkE_RANGE, because convertPathToSection accepts
    // only data and derived paths as input.
    _fwkCODE code = convertPathToSection(&path, &dataPath, DATA_ARCHIVE);
    if (code != fwkOK) {
        return code;
    }
    code = convertPathToSection(&path, &derivedPath, DERIVED_ARCHIVE);
    if (code != fwkOK) {
        FWK_LOG("Unable to convert path to derived section");
        return code;
    }
    // Callers must have checked that the slot is open. For a closed slot getItem falls back to the
    // workspace item, and its group would be taken for the archive's.
    fwkArchiveItemImpl* itemData = getItem(textOf(dataPath), 0, index);
    if (itemData == nullptr) {
        FWK_LOG("itemData is NULL");
        return fwkE_INNER;
    }
    fwkArchiveItemImpl* itemDerived = getItem(textOf(derivedPath), 0, index);
    if (itemDerived == nullptr) {
        FWK_LOG("itemDerived is NULL");
        return fwkE_INNER;
    }
    *dataGroup = itemData->getGroup();
    if (*dataGroup == nullptr) {
        FWK_LOG("dataGroup is NULL");
        return fwkE_INNER;
    }
    *derivedGroup = itemDerived->getGroup();
    // By now dataGroup is already written, so the two outputs may be used only when the return
    // code is fwkOK.
    if (*derivedGroup == nullptr) {
        FWK_LOG("derivedGroup is NULL");
        return fwkE_INNER;
    }
    return fwkOK;
}

// Collects the event names of the data archive, then those of the derived archive, for the groups
// that eventGroups finds. The list is emptied before the slot is checked, so a closed slot leaves
// it empty.
_fwkCODE fwkWorkspaceManagerImpl::getEventNames(int archiveIndex, const char* itemPath, fwkStringList* names)
{
    if (itemPath == nullptr) {
        FWK_LOG("Parameter <itemPath> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (names == nullptr) {
        FWK_LOG("Parameter <names> is NULL");
        return fwkE_NULL_PARAM;
    }
    _fwkCODE code = names->clear(0);
    if (code != fwkOK) {
        FWK_LOG("Unable to clean names list");
        return code;
    }
    if (!isArchiveOpen(archiveIndex)) {
        FWK_LOG("Archive %d is closed", archiveIndex);
        return fwkE_STATE;
    }
    fwkArchiveGroupImpl* groups[2] = {nullptr, nullptr};
    code = eventGroups(archiveIndex, itemPath, &groups[0], &groups[1]);
    if (code != fwkOK) {
        return code;
    }
    // Both event lists are fetched before the first name is added, so a failure in either group
    // leaves the names list empty rather than half filled.
    fwkList<fwkArchiveEventImpl*> events[2];
    if (groups[0]->getEvents(&events[0]) == nullptr) {
        FWK_LOG("dataGroup->getEvents returned NULL");
        return fwkE_INNER;
    }
    if (groups[1]->getEvents(&events[1]) == nullptr) {
        FWK_LOG("derivedGroup->getEvents returned NULL");
        return fwkE_INNER;
    }
    // Index 0 holds the data archive's events, which fixes the order of the names. A null name or
    // a refused add stops the walk and leaves the names added so far in the list.
    for (const fwkList<fwkArchiveEventImpl*>& list : events) {
        for (int i = 0; i < list.count(); ++i) {
            const char* name = list.at(i)->getName();
            if (name == nullptr || names->add(name, 0) == nullptr) {
                FWK_LOG("Unable to add name to names list");
                return fwkE_INNER;
            }
        }
    }
    return fwkOK;
}

// Fills two parallel lists: position i of the time stamps belongs to position i of the data
// values. getEventOccurrenceByData relies on this pairing.
_fwkCODE fwkWorkspaceManagerImpl::getEventOccurrences(int archiveIndex, const char* itemPath,
                                                      const char* eventName,
                                                      fwkList<unsigned int>* timestamps,
                                                      fwkList<unsigned long long>* data,
                                                      unsigned int fromTime)
{
    if (itemPath == nullptr) {
        FWK_LOG("Parameter <itemPath> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (eventName == nullptr) {
        FWK_LOG("Parameter <eventName> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (timestamps == nullptr) {
        FWK_LOG("Parameter <timestamps> is NULL");
        return fwkE_NULL_PARAM;
    }
    if (data == nullptr) {
        FWK_LOG("Parameter <data> is NULL");
        return fwkE_NULL_PARAM;
    }
    // This check precedes the clearing, so a closed slot leaves the caller's lists untouched,
    // unlike in getEventNames.
    if (!isArchiveOpen(archiveIndex)) {
        FWK_LOG("Archive %d is closed", archiveIndex);
        return fwkE_STATE;
    }
    _fwkCODE code = timestamps->clear();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean timestamps list");
        return code;
    }
    code = data->clear();
    if (code != fwkOK) {
        FWK_LOG("Unable to clean data list");
        return code;
    }
    fwkArchiveGroupImpl* groups[2] = {nullptr, nullptr};
    code = eventGroups(archiveIndex, itemPath, &groups[0], &groups[1]);
    if (code != fwkOK) {
        return code;
    }
    // The data archive's occurrences, then the derived archive's; repeated
    // time stamps and data values are kept.
    for (fwkArchiveGroupImpl* group : groups) {
        // Fresh lists for each group keep the first group's occurrences from being copied again
        // with the second's. With times 10, 20 from the data archive and 5 from the derived one,
        // the caller gets 10, 20, 5: the result is not sorted across archives.
        fwkList<unsigned int> groupTimes;
        fwkList<unsigned long long> groupData;
        code = group->getEventOccurrences(eventName, &groupTimes, &groupData, fromTime);
        if (code != fwkOK) {
            FWK_LOG("Unable to get event list");
            return code;
        }
        // Each list is copied by its own count, so the pairing by position holds only while a
        // group returns as many time stamps as data values.
        for (int i = 0; i < groupData.count(); ++i) {
            code = data->add(groupData.at(i), 0);
            if (code != fwkOK) {
                FWK_LOG("Unable to add data to data list");
                return code;
            }
        }
        for (int i = 0; i < groupTimes.count(); ++i) {
            code = timestamps->add(groupTimes.at(i), 0);
            if (code != fwkOK) {
                FWK_LOG("Unable to add timestamps to timestamps list");
                return code;
            }
        }
    }
    return fwkOK;
}

// Finds the time stamp of an occurrence by its data value. The path and event name are checked by
// getEventOccurrences, so only the output pointer is checked here; it is written on success alone.
_fwkCODE fwkWorkspaceManagerImpl::getEventOccurrenceByData(int archiveIndex, const char* itemPath,
                                                           const char* eventName, unsigned long long value,
                                                           unsigned int* timestamp, unsigned int fromTime)
{
    if (timestamp == nullptr) {
        FWK_LOG("Parameter <timestamp> is NULL");
        return fwkE_NULL_PARAM;
    }
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    const _fwkCODE code = getEventOccurrences(archiveIndex, itemPath, eventName, &times, &data, fromTime);
    if (code != fwkOK) {
        FWK_LOG("Unable to get even occurrences list");
        return code;
    }
    // The position found in the data list is used in the time list. With data 1, 2, 1 and times
    // 10, 20, 5, the value 2 is at position 1 and gives 20. The upper bound protects the access
    // when there are fewer time stamps than data values.
    const int index = data.seek(value, 0);
    if (index < 0 || index >= times.count()) {
        // An absent value is told apart from a failure by its own code, and no record is written
        // for it here.
        return kNoOccurrence;
    }
    *timestamp = times.at(index);
    return fwkOK;
}

// --- macros, formulas and parameters --------------------------------------------------------

fwkArchiveFormulaImpl* fwkWorkspaceManagerImpl::createMacro(const char* name, const char* language,
                                                            const char* body)
{
    // Macros are the formulas held directly by the user section, so both an open workspace and a
    // user section pointer are needed before anything is dereferenced.
    if (!isOpen() || _userSection == nullptr) {
        FWK_LOG("Workspace must be open");
        return nullptr;
    }
    return _userSection->createFormula(name, language, body);
}

// Takes a bare name under the user section, whereas getFormula takes a full workspace path.
fwkArchiveFormulaImpl* fwkWorkspaceManagerImpl::getMacro(const char* name)
{
    if (!isOpen() || _userSection == nullptr) {
        FWK_LOG("Workspace must be open");
        return nullptr;
    }
    return _userSection->getFormula(name);
}

// Fills the caller's list and passes on whatever getFormulas returns, so a null result can also
// come from the user section itself.
fwkList<fwkArchiveFormulaImpl*>* fwkWorkspaceManagerImpl::getMacros(fwkList<fwkArchiveFormulaImpl*>* list)
{
    if (!isOpen() || _userSection == nullptr) {
        FWK_LOG("Workspace must be open");
        return nullptr;
    }
    if (list == nullptr) {
        FWK_LOG("Parameter <list> is null");
        return nullptr;
    }
    return _userSection->getFormulas(list);
}

// Accepts a path to a formula or to a channel. A formula is changed in the workspace only; a
// channel's text is set in the workspace first and then in each open slot.
int fwkWorkspaceManagerImpl::setFormulaBody(const char* path, const char* body)
{
    fwkArchiveItemImpl* item = getItem(path, WORKSPACE_ITEM, WORKSPACE_FILE);
    if (item == nullptr) {
        FWK_LOG("Invalid path");
        return fwkE_INVALID;
    }
    // The kind test is what makes the static_cast below valid, so the two must be changed
    // together.
    if (item->getKind() == fwkNetCDFHelper::NODEKIND_FORMULA) {
        const _fwkCODE code = static_cast<fwkArchiveFormulaImpl*>(item)->setBody(body);
        if (code != fwkOK) {
            FWK_LOG("Unable to set macro body:\n%s", orNull(body));
        }
        return code;
    }
    if (item->getKind() != fwkNetCDFHelper::NODEKIND_CHANNEL) {
        FWK_LOG("Invalid object <path>");
        return fwkE_MISMATCH;
    }
    // The workspace channel goes first: if it refuses the text, no slot is touched. If a slot
    // fails later, the workspace keeps the new text.
    _fwkCODE result = static_cast<fwkArchiveChannelImpl*>(item)->setFormula(body);
    if (result != fwkOK) {
        FWK_LOG("Unable to set channel formula body:\n%s", orNull(body));
        return result;
    }
    for (int slot = 0; slot < 2; ++slot) {
        if (!isArchiveOpen(slot)) {
            continue;
        }
        // For a path in the user section getItem returns the workspace item even for an open slot,
        // so the channel found here is then the workspace's own.
        fwkArchiveChannelImpl* channel = forWriting(getChannel(path, 0, slot), slot);
        if (channel == nullptr) {
            FWK_LOG("Unable to find channel %s in archive %d", path, slot);
            result = fwkE_INNER;
            // A failing slot does not stop the other one. If slot 0 fails and slot 1 succeeds,
            // slot 0's code is returned; if both fail, slot 1's code replaces it.
            continue;
        }
        const _fwkCODE code = channel->setFormula(body);
        if (code != fwkOK) {
            FWK_LOG("Unable to set channel formula body:\n%s", orNull(body));
            result = code;
        }
    }
    return result;
}

// The two kinds deliver their text differently: a formula returns its own body and leaves the out
// string unwritten, while a channel needs the out string to build its text.
const char* fwkWorkspaceManagerImpl::getFormulaBody(const char* path, fwkString* out)
{
    fwkArchiveItemImpl* item = getItem(path, WORKSPACE_ITEM, WORKSPACE_FILE);
    if (item == nullptr) {
        FWK_LOG("Invalid path");
        return nullptr;
    }
    if (item->getKind() == fwkNetCDFHelper::NODEKIND_FORMULA) {
        const char* body = static_cast<fwkArchiveFormulaImpl*>(item)->getBody();
        if (body == nullptr) {
            FWK_LOG("Unable to get macro body:\n%s", out != nullptr ? textOf(*out) : "");
        }
        return body;
    }
    if (item->getKind() != fwkNetCDFHelper::NODEKIND_CHANNEL) {
        FWK_LOG("Invalid object <path>");
        return nullptr;
    }
    // Checked only on the channel branch, so a caller that reads a formula may pass null.
    if (out == nullptr) {
        FWK_LOG("Parameter <out> is null");
        return nullptr;
    }
    const char* text = static_cast<fwkArchiveChannelImpl*>(item)->getFormula(out);
    if (text == nullptr) {
        FWK_LOG("Unable to get channel formula body:\n%s", textOf(*out));
    }
    return text;
}

// The parameter is created by the workspace formula at formulaPath. The name, path and flow are
// handed to it without a check here.
fwkArchiveParameterImpl* fwkWorkspaceManagerImpl::createParameter(const char* formulaPath, const char* name,
                                                                  const char* path, fwkFLOW flow)
{
    fwkArchiveFormulaImpl* formula = getFormula(formulaPath);
    if (formula == nullptr) {
        FWK_LOG("Unable to get owner formula");
        return nullptr;
    }
    return formula->createParameter(name, path, flow);
}

// A missing item and one of another kind both give null without a record of the kind mismatch;
// createParameter and getParameters add their own.
fwkArchiveFormulaImpl* fwkWorkspaceManagerImpl::getFormula(const char* path)
{
    fwkArchiveItemImpl* item = getItem(path, WORKSPACE_ITEM, WORKSPACE_FILE);
    if (item == nullptr || item->getKind() != fwkNetCDFHelper::NODEKIND_FORMULA) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveFormulaImpl*>(item);
}

// Works as getFormula does, but the path must end at the parameter itself, not at its owner
// formula.
fwkArchiveParameterImpl* fwkWorkspaceManagerImpl::getParameter(const char* path)
{
    fwkArchiveItemImpl* item = getItem(path, WORKSPACE_ITEM, WORKSPACE_FILE);
    if (item == nullptr || item->getKind() != fwkNetCDFHelper::NODEKIND_PARAMETER) {
        return nullptr;
    }
    return dynamic_cast<fwkArchiveParameterImpl*>(item);
}

// The owner is resolved before the list is checked, so with a bad path and a null list the path is
// what gets recorded.
fwkList<fwkArchiveParameterImpl*>*
fwkWorkspaceManagerImpl::getParameters(const char* formulaPath, fwkList<fwkArchiveParameterImpl*>* list)
{
    fwkArchiveFormulaImpl* formula = getFormula(formulaPath);
    if (formula == nullptr) {
        FWK_LOG("Unable to get owner formula");
        return nullptr;
    }
    if (list == nullptr) {
        FWK_LOG("Parameter <list> is null");
        return nullptr;
    }
    return formula->getParameters(list);
}

// Runs the formula once for each open slot. With both slots closed nothing is evaluated, the
// result stays fwkOK, and the sync below still takes place.
int fwkWorkspaceManagerImpl::evaluateFormula(const char* path, const char** errorText)
{
    _fwkCODE result = fwkOK;
    for (int slot = 0; slot < 2; ++slot) {
        if (!isArchiveOpen(slot)) {
            continue;
        }
        // Both slots are given the same errorText pointer, so the text does not tell which slot it
        // came from; the record below does.
        const _fwkCODE code = _parser->evaluateFormula(path, errorText, 0, slot, nullptr);
        if (code != fwkOK) {
            FWK_LOG("Unable to evaluate formula at path %s for archive index %d", orNull(path), slot);
            result = code;
        }
    }
    // The sync runs even after a failed evaluation, but its code is returned only when the
    // evaluations succeeded, so it cannot hide an evaluation error.
    const _fwkCODE code = sync();
    return result != fwkOK ? result : code;
}
