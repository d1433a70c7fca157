// The workspace's formula evaluator: resolves the formula or channel named by
// a workspace path and computes nothing (no interpreter is attached).
#ifndef FWK_ARCHIVE_PARSER_IMPL_TCL_H
#define FWK_ARCHIVE_PARSER_IMPL_TCL_H

#include "fwkDefs.h"

class fwkArchiveFormulaImpl;
class fwkArchiveChannelImpl;
class fwkVariant;
class fwkWorkspaceManagerImpl;

class fwkArchiveParserImpl_tcl {
public:
    // The workspace's evaluator: paths resolve through the manager's getItem.
    explicit fwkArchiveParserImpl_tcl(fwkWorkspaceManagerImpl* manager);
    ~fwkArchiveParserImpl_tcl();

    fwkArchiveParserImpl_tcl(const fwkArchiveParserImpl_tcl&) = delete;
    fwkArchiveParserImpl_tcl& operator=(const fwkArchiveParserImpl_tcl&) = delete;

    // Resolves `path` in slot `archiveIndex` and dispatches by kind: 23
    // "Invalid path" when nothing is there, 21 for neither formula nor channel.
    _fwkCODE evaluateFormula(const char* path, const char** errorText, signed char flag, int archiveIndex,
                             fwkVariant* result);
    _fwkCODE evaluateFormula(fwkArchiveFormulaImpl* formula, const char** errorText, fwkVariant* result);
    _fwkCODE evaluateFormula(fwkArchiveChannelImpl* channel, int archiveIndex, const char** errorText,
                             fwkVariant* result);
    _fwkCODE evaluate(const char* script, const char** errorText);
    _fwkCODE execute(const char* script, const char** errorText);
    _fwkCODE loadCommands();

private:
    fwkWorkspaceManagerImpl* manager; // not owned
};

#endif
