// The workspace's formula evaluator: resolves the formula or channel named by
// a workspace path and computes nothing (no interpreter is attached).
#ifndef FWK_ARCHIVE_PARSER_IMPL_TCL_H
#define FWK_ARCHIVE_PARSER_IMPL_TCL_H

#include "fwkDefs.h"

class fwkArchiveItemImpl;
class fwkArchiveFormulaImpl;
class fwkArchiveChannelImpl;
class fwkVariant;
class fwkWorkspaceManagerImpl;

// What the evaluator needs of its owner: an item by workspace path.
class fwkArchiveParserSource {
public:
    virtual ~fwkArchiveParserSource() = default;
    // The item at `path` (local 0: slot `archiveIndex`); null when none.
    virtual fwkArchiveItemImpl* getParserItem(const char* path, int archiveIndex) = 0;
};

class fwkArchiveParserImpl_tcl {
public:
    // The workspace's evaluator: paths resolve through the manager's getItem.
    explicit fwkArchiveParserImpl_tcl(fwkWorkspaceManagerImpl* manager);
    // An evaluator over another source of items.
    explicit fwkArchiveParserImpl_tcl(fwkArchiveParserSource* source);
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
    fwkArchiveParserSource* manager; // not owned
};

#endif
