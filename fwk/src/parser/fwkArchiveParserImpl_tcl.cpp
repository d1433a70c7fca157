// The formula evaluator: resolution only; nothing is computed.
#include "fwkArchiveParserImpl_tcl.h"

#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

// Looks up a workspace path through the manager, picks the formula or channel overload by the
// item's kind and hands its code back. Those overloads and the script calls return fwkOK without
// reading their arguments, so success means only that the path resolved.
fwkArchiveParserImpl_tcl::fwkArchiveParserImpl_tcl(fwkWorkspaceManagerImpl* owner) : manager(owner)
{
}

fwkArchiveParserImpl_tcl::~fwkArchiveParserImpl_tcl() = default;

_fwkCODE fwkArchiveParserImpl_tcl::evaluateFormula(const char* path, const char** errorText, signed char flag,
                                                   int archiveIndex, fwkVariant* result)
{
    (void)flag;
    // With a null manager the lookup is skipped and ends as an unresolved path does, in
    // fwkE_INVALID.
    fwkArchiveItemImpl* item = manager != nullptr ? manager->getItem(path, 0, archiveIndex) : nullptr;
    if (item == nullptr) {
        FWK_LOG("Invalid path");
        return fwkE_INVALID;
    }
    _fwkCODE code = fwkOK;
    // static_cast checks nothing at run time, so each case must cast to the class its kind stands
    // for.
    switch (item->getKind()) {
    case fwkNetCDFHelper::NODEKIND_FORMULA:
        code = evaluateFormula(static_cast<fwkArchiveFormulaImpl*>(item), errorText, result);
        if (code != fwkOK) {
            FWK_LOG("Unable to evaluate macro");
        }
        return code;
    case fwkNetCDFHelper::NODEKIND_CHANNEL:
        code = evaluateFormula(static_cast<fwkArchiveChannelImpl*>(item), archiveIndex, errorText, result);
        if (code != fwkOK) {
            FWK_LOG("Unable to evaluate channel");
        }
        return code;
    default:
        FWK_LOG("Invalid object <path>");
        return fwkE_MISMATCH;
    }
}

// Leaves the result and error text as the caller set them.
_fwkCODE fwkArchiveParserImpl_tcl::evaluateFormula(fwkArchiveFormulaImpl*, const char**, fwkVariant*)
{
    return fwkOK;
}

_fwkCODE fwkArchiveParserImpl_tcl::evaluateFormula(fwkArchiveChannelImpl*, int, const char**, fwkVariant*)
{
    return fwkOK;
}

_fwkCODE fwkArchiveParserImpl_tcl::evaluate(const char*, const char**)
{
    return fwkOK;
}

_fwkCODE fwkArchiveParserImpl_tcl::execute(const char*, const char**)
{
    return fwkOK;
}

// Keeps no state, so no other method here depends on it having run.
_fwkCODE fwkArchiveParserImpl_tcl::loadCommands()
{
    return fwkOK;
}
