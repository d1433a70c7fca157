// Groups: their formulas, user items and hierarchical items.
#include "fwkArchiveCreation.h"
#include "fwkArchiveImpl.h"

namespace {

// Structural indexes of the group's counts.
const int kFormulaCountIndex = 2;
// Has to match the position of "@userCount" in the group's attribute table, where it is the third
// row.
const int kUserCountIndex = 3;

} // namespace

// --- formulas ------------------------------------------------------------------

fwkArchiveFormulaImpl* fwkArchiveGroupImpl::createFormula(const char* name, const char* lang,
                                                          const char* body)
{
    if (name == nullptr) {
        FWK_LOG("Parameter <name> is null");
        return nullptr;
    }
    if (lang == nullptr) {
        FWK_LOG("Parameter <lang> is null");
        return nullptr;
    }
    if (!isArchiveOpen()) {
        FWK_LOG("Archive is not open");
        return nullptr;
    }
    // Formulas are looked up by name, so names have to be unique within the group.
    if (getFormula(name) != nullptr) {
        FWK_LOG("Formula %s already exists!", name);
        return nullptr;
    }
    // Indexes run from 0 without gaps, because loadFormulas() asks for 0 up to the count minus 1.
    // With two formulas present, the new one gets index 2 and the stored count becomes 3. The
    // number is taken before the new object is created, so that the object can't count itself.
    const int index = getChildrenCount(fwkNetCDFHelper::NODEKIND_FORMULA);
    fwkArchiveFormulaImpl* formula = new fwkArchiveFormulaImpl(this);
    _fwkCODE code = formula->build(name, index, lang, body);
    if (code != fwkOK) {
        FWK_LOG("Unable to build formula %s [error code: %i]", name, code);
    } else {
        const int n = index + 1;
        const fwkVariant count(fwkTYPE_INT32, &n);
        // Written only after the formula has been built, so that the stored count does not cover a
        // formula that failed.
        code = setAttrValue(kFormulaCountIndex, &count);
        if (code != fwkOK) {
            // Not counted, the formula would vanish on reopen: it is not handed
            // back, and what it created is taken out again.
            FWK_LOG("Unable to set structural feature value formulaCount");
            formula->removeCreatedAttributes();
        }
    }
    if (code != fwkOK) {
        // Both failure paths end here. The object has to leave the children list before it is
        // deleted, or the group would keep a dangling pointer.
        _childrenList.remove(formula, 0);
        delete formula;
        return nullptr;
    }
    return formula;
}

fwkArchiveFormulaImpl* fwkArchiveGroupImpl::getFormula(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    // Gives null both when there is no child of that name and when the child is not a formula
    // object.
    return dynamic_cast<fwkArchiveFormulaImpl*>(getChild(fwkNetCDFHelper::NODEKIND_FORMULA, name));
}

fwkList<fwkArchiveFormulaImpl*>* fwkArchiveGroupImpl::getFormulas(fwkList<fwkArchiveFormulaImpl*>* out) const
{
    return filter<fwkArchiveFormulaImpl>(fwkNetCDFHelper::NODEKIND_FORMULA, &_childrenList, out);
}

_fwkCODE fwkArchiveGroupImpl::loadFormulas()
{
    int count = 0;
    _fwkCODE code = getAttrInt32(kFormulaCountIndex, &count);
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural feature value");
        return code;
    }
    // A negative count loads no formula; a count beyond the formulas present
    // fails at the first missing index.
    for (int i = 0; i < count; ++i) {
        fwkArchiveFormulaImpl* formula = new fwkArchiveFormulaImpl(this);
        // The position in the loop is the index given by createFormula(), so formulas are loaded
        // in the order they were created.
        code = formula->load(i);
        if (code != fwkOK) {
            FWK_LOG("Unable to load formula %i of archive %s", i, getName());
            // Only the failing formula is taken out; those loaded before it stay in the group, and
            // the error goes up to loadChildren().
            _childrenList.remove(formula, 0);
            delete formula;
            return code;
        }
    }
    return fwkOK;
}

// --- user items ----------------------------------------------------------------

_fwkCODE fwkArchiveGroupImpl::loadUserItems()
{
    // Works as loadFormulas() does, with the third count as its limit and the user items numbered
    // from 0.
    int count = 0;
    _fwkCODE code = getAttrInt32(kUserCountIndex, &count);
    if (code != fwkOK) {
        FWK_LOG("Unable to get structural feature value");
        return code;
    }
    // A negative count loads no user item.
    for (int i = 0; i < count; ++i) {
        fwkArchiveUserItemImpl* item = new fwkArchiveUserItemImpl(this);
        code = item->load(i);
        if (code != fwkOK) {
            FWK_LOG("Unable to load user item %i of archive %s", i, getName());
            // As with formulas, the item leaves the list before the delete.
            _childrenList.remove(item, 0);
            delete item;
            return code;
        }
    }
    return fwkOK;
}

// --- hierarchical items --------------------------------------------------------

fwkArchiveHierarchicalItemImpl* fwkArchiveGroupImpl::createHierarchicalItem(const char* name, int subtype)
{
    // The shared check gets the name lookup as a function, so it can refuse a name already taken
    // by a hierarchical item of this group.
    if (!fwkCanCreateChild(this, name, "Parameter <name> is null", "Hierarchical Item",
                           [this](const char* n) { return getHierarchicalItem(n); })) {
        return nullptr;
    }
    fwkArchiveHierarchicalItemImpl* item = new fwkArchiveHierarchicalItemImpl(this);
    // No count is stored afterwards, unlike for formulas: loadSubGroups() finds these items by
    // listing the netCDF groups.
    const _fwkCODE code = item->build(name, subtype);
    if (code != fwkOK) {
        FWK_LOG("Unable to build Hierarchical Item %s [error code: %i]", name, code);
        _childrenList.remove(item, 0);
        delete item;
        return nullptr;
    }
    return item;
}

fwkArchiveHierarchicalItemImpl* fwkArchiveGroupImpl::getHierarchicalItem(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    return fwkArchiveHierarchicalItemImpl::childOf(this, name);
}

fwkList<fwkArchiveHierarchicalItemImpl*>*
fwkArchiveGroupImpl::getHierarchicalItems(fwkList<fwkArchiveHierarchicalItemImpl*>* out) const
{
    return filter<fwkArchiveHierarchicalItemImpl>(fwkNetCDFHelper::NODEKIND_HIERARCHICAL, &_childrenList,
                                                  out);
}

_fwkCODE fwkArchiveGroupImpl::removeHierarchicalItem(const char* name)
{
    return fwkArchiveHierarchicalItemImpl::removeChildOf(this, name);
}

_fwkCODE fwkArchiveGroupImpl::renameHierarchicalItem(const char* name, const char* newName)
{
    return fwkArchiveHierarchicalItemImpl::renameChildOf(this, name, newName);
}

// Stores the slot counts of this group's time dimensions, then calls itself for each sub-group. An
// error does not stop the walk, so one failing dimension does not keep the others from being
// stored.
_fwkCODE fwkArchiveGroupImpl::storeSlotCounts()
{
    fwkArchiveDefineSession session(this);
    _fwkCODE code = fwkOK;
    fwkList<fwkArchiveTimeDimImpl*> dims;
    getTimeDims(&dims);
    for (int i = 0; i < dims.count(); ++i) {
        const _fwkCODE stored = dims.at(i)->storeSlotCount();
        // Keeps the first error: for the results fwkOK, fwkE_STATE, fwkE_INNER the method reports
        // fwkE_STATE.
        code = code != fwkOK ? code : stored;
    }
    fwkList<fwkArchiveGroupImpl*> groups;
    getGroups(&groups);
    for (int i = 0; i < groups.count(); ++i) {
        const _fwkCODE stored = groups.at(i)->storeSlotCounts();
        code = code != fwkOK ? code : stored;
    }
    // The session is ended even after an error, and its own result is reported only if nothing
    // failed before it.
    const _fwkCODE ended = session.end();
    return code != fwkOK ? code : ended;
}
