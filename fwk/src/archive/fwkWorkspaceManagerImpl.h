// The workspace manager: the one object through which the application reaches
// the workspace file and the archives opened in it.
//
// The workspace file is an archive with three section groups: "SECTION_DATA"
// (the structure of the session archives), "SECTION_DERIVED" (derived channels)
// and "SECTION_USER" (macros, saved graphs and layouts; its group "MACROS" must
// exist). Two slots each pair a data archive (slot 0 the session under
// analysis, slot 1 the reference session) with a derived archive built afresh
// next to it every time the slot opens.
//
// Workspace paths are "::"-separated: branch 0 the root "/", branch 1 the
// section, then plain item names. `local` non-zero asks for the workspace's own
// item, zero for the item in slot `archiveIndex` (0 or 1).
//
// Derived archives carry the root attribute "derivedArchive" (the data
// archive's file name); a file at a derived archive's name is replaced only
// when it carries it, so a user's file is never overwritten.
#ifndef FWK_WORKSPACE_MANAGER_IMPL_H
#define FWK_WORKSPACE_MANAGER_IMPL_H

#include "fwkArchiveImpl.h"
#include "fwkArchiveParserImpl_tcl.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkDefs.h"
#include "fwkList.h"
#include "fwkPath.h"
#include "fwkString.h"

class fwkStringList;
class fwkArchiveImporterImpl;
class fwkArchiveExporterImpl;

// The sections of a workspace.
enum ARCHIVES : std::int32_t { DATA_ARCHIVE = 0, DERIVED_ARCHIVE = 1, USER_ARCHIVE = 2 };

class fwkWorkspaceManagerImpl {
public:
    // Name of the root attribute that marks a derived archive.
    static constexpr const char* DERIVED_MARKER = "derivedArchive";
    // `local` and `archiveIndex` of a look-up in the workspace file itself: the
    // workspace's own item, and as the (then unused) slot index the section
    // kept in that file.
    static constexpr boolean_t WORKSPACE_ITEM = 1;
    static constexpr int WORKSPACE_FILE = USER_ARCHIVE;

    fwkWorkspaceManagerImpl();
    // Closes an open workspace, then frees the query engine, the importers and
    // the exporters.
    ~fwkWorkspaceManagerImpl();

    fwkWorkspaceManagerImpl(const fwkWorkspaceManagerImpl&) = delete;
    fwkWorkspaceManagerImpl& operator=(const fwkWorkspaceManagerImpl&) = delete;

    // --- workspace file ---------------------------------------------------------
    boolean_t isOpen() const;
    // A new workspace whose data and derived sections mirror `arcFileName`;
    // leaves the workspace and the archive closed.
    _fwkCODE build(const char* wksFileName, const char* arcFileName);
    _fwkCODE open(const char* wksFileName);
    // The open derived archives, then the workspace file.
    _fwkCODE sync();
    // Both slots, then the workspace file; a slot that fails to close is
    // reported when the workspace file closed.
    _fwkCODE close();
    // A save of the user section's hierarchical items (the saved layouts)
    // that leaves at the workspace file's name, at every instant, the whole
    // previous or the whole new workspace: between beginSave and commitSave
    // every write goes to a file beside it under a temporary name, which then
    // replaces it (fwkArchiveImpl::beginCopy). abandonSave, and a failed commit, leave
    // the file as it was and read those items back from it. 0, or the
    // failure's code with a record.
    _fwkCODE beginSave();
    _fwkCODE commitSave();
    _fwkCODE abandonSave();
    // The errno of what the file system refused to the last failed
    // beginSave or commitSave (fwkArchiveImpl::copyError), else 0.
    int saveError() const;
    fwkArchiveGroupImpl* getRootItem(ARCHIVES section) const;
    const char* getFileName() const;
    _fwkCODE getWksSection(const char* path, ARCHIVES* section) const;

    // --- archive slots ----------------------------------------------------------
    _fwkCODE openArchive(int index, const char* dataArchiveName, const char* derivedFolder);
    _fwkCODE openDerivedArchive(int index, const char* derivedFolder);
    _fwkCODE updateDerivedArchive(int index, signed char recompute);
    _fwkCODE closeArchive(int index);
    _fwkCODE closeArchives();
    boolean_t isArchiveOpen(int index) const;
    boolean_t isCompatibleDataArchive(const char* fileName) const;
    boolean_t isCompatibleDerivedArchive(const char* fileName) const;
    const char* getDataArchiveFileName(int index) const;
    const char* getDerivedArchiveFileName(int index) const;

    // --- paths and items ----------------------------------------------------------
    fwkArchiveItemImpl* getItem(const char* path, boolean_t local, int archiveIndex);
    int wks2arc(const fwkPath* in, ARCHIVES* section, fwkPath* out) const;
    int convertPathToSection(const fwkPath* inPath, fwkPath* outPath, ARCHIVES outSection) const;
    fwkArchiveGroupImpl* getGroup(const char* path, boolean_t local, int archiveIndex);
    fwkArchiveTimeDimImpl* getTimeDim(const char* path, boolean_t local, int archiveIndex);
    fwkArchiveChannelImpl* getChannel(const char* path, boolean_t local, int archiveIndex);
    fwkArchiveArgumentImpl* getArgument(const char* path, boolean_t local, int archiveIndex);
    fwkList<fwkArchiveGroupImpl*>* getGroups(const char* ownerPath, fwkList<fwkArchiveGroupImpl*>* list,
                                             boolean_t local, int archiveIndex);
    fwkList<fwkArchiveTimeDimImpl*>* getTimeDims(const char* ownerPath, fwkList<fwkArchiveTimeDimImpl*>* list,
                                                 boolean_t local, int archiveIndex);
    fwkList<fwkArchiveChannelImpl*>* getChannels(const char* ownerPath, fwkList<fwkArchiveChannelImpl*>* list,
                                                 boolean_t local, int archiveIndex);
    fwkList<fwkArchiveArgumentImpl*>* getArguments(const char* ownerPath,
                                                   fwkList<fwkArchiveArgumentImpl*>* list, boolean_t local,
                                                   int archiveIndex);
    fwkArchiveGroupImpl* createGroup(const char* ownerPath, const char* name, boolean_t alsoExternal);
    fwkArchiveTimeDimImpl* createTimeDim(const char* ownerPath, const char* name, double rate,
                                         unsigned long capacity, boolean_t alsoExternal);
    fwkArchiveChannelImpl* createChannel(const char* ownerPath, const char* name, const char* unit,
                                         fwkTYPE type, unsigned long depth, boolean_t alsoExternal);
    fwkArchiveArgumentImpl* createArgument(const char* ownerPath, const char* name, const char* sourcePath,
                                           boolean_t alsoExternal);
    fwkArchiveItemImpl* buildItem(int archiveIndex, const char* archivePath);
    // Tells whether the item may be deleted; removes nothing.
    int deleteWksItem(const char* path);

    // --- events -------------------------------------------------------------------
    _fwkCODE getEventNames(int archiveIndex, const char* itemPath, fwkStringList* names);
    _fwkCODE getEventOccurrences(int archiveIndex, const char* itemPath, const char* eventName,
                                 fwkList<unsigned int>* timestamps, fwkList<unsigned long long>* data,
                                 unsigned int fromTime);
    _fwkCODE getEventOccurrenceByData(int archiveIndex, const char* itemPath, const char* eventName,
                                      unsigned long long value, unsigned int* timestamp,
                                      unsigned int fromTime);

    // --- shared query results -------------------------------------------------------
    _fwkCODE getData(fwkArchiveQueryImpl* query, signed char refresh);
    _fwkCODE remove(fwkArchiveQueryImpl* query);
    _fwkCODE refreshData();

    // --- macros, formulas and parameters ----------------------------------------------
    fwkArchiveFormulaImpl* createMacro(const char* name, const char* language, const char* body);
    fwkArchiveFormulaImpl* getMacro(const char* name);
    fwkList<fwkArchiveFormulaImpl*>* getMacros(fwkList<fwkArchiveFormulaImpl*>* list);
    int setFormulaBody(const char* path, const char* body);
    const char* getFormulaBody(const char* path, fwkString* out);
    fwkArchiveParameterImpl* createParameter(const char* formulaPath, const char* name, const char* path,
                                             fwkFLOW flow);
    fwkArchiveFormulaImpl* getFormula(const char* path);
    fwkArchiveParameterImpl* getParameter(const char* path);
    fwkList<fwkArchiveParameterImpl*>* getParameters(const char* formulaPath,
                                                     fwkList<fwkArchiveParameterImpl*>* list);
    int evaluateFormula(const char* path, const char** errorText);

    // --- channel reads ------------------------------------------------------------------
    _fwkCODE query(int archiveIndex, const char* path, unsigned int from, unsigned int to,
                   unsigned long density, fwkVariant* values, fwkVariant* timestamps, fwkVariant* distances,
                   fwkINTERPOLATION interpolation, signed char roundStride);
    _fwkCODE getTimeAtDist(int archiveIndex, const char* path, unsigned int distance, signed char direction,
                           unsigned int* time);

private:
    // The derived archive's file name of slot `index` into `out`.
    _fwkCODE derivedFileName(int index, const char* derivedFolder, fwkString* out) const;
    // 0 when `name` may be built as a derived archive: no file there, or a
    // derived archive that no archive of the manager holds open.
    _fwkCODE checkDerivedTarget(int index, const char* name) const;
    // Builds, fills and updates slot `index`'s derived archive in the file
    // `fileName`, leaving it open (steps that fail leave it as they stop).
    // Failure records name `derivedName`, the file it becomes: `fileName` is
    // a temporary, removed when the build fails.
    _fwkCODE buildDerivedArchive(int index, const char* fileName, const char* derivedName);
    // Builds and fills the workspace file `fileName` from the open slot-0
    // data archive, then closes both; records name `wksFileName`, the file it
    // becomes.
    _fwkCODE buildWorkspaceFile(const char* fileName, const char* wksFileName);
    // Opens slot `slot`'s data archive for writing when `item` lies in it, so
    // that what is written there reaches the session file. False when there is
    // no item, or it went with the archive (its file did not open again).
    bool prepareSlotWrite(const fwkArchiveItemImpl* item, int slot);
    template <class Item> Item* forWriting(Item* item, int slot)
    {
        return prepareSlotWrite(item, slot) ? item : nullptr;
    }
    // The item of `path` (a workspace item `wksItem` of the data or derived
    // section) in the open slot `index`.
    fwkArchiveItemImpl* slotItem(const char* path, int index);
    // The data and derived groups of `itemPath` in slot `index`.
    _fwkCODE eventGroups(int index, const char* itemPath, fwkArchiveGroupImpl** dataGroup,
                         fwkArchiveGroupImpl** derivedGroup);

    fwkArchiveImpl _wksArchive;
    fwkArchiveImpl _dataArchive[2];
    fwkArchiveImpl _derivedArchive[2];
    fwkArchiveGroupImpl* _userSection;
    fwkList<fwkArchiveImporterImpl*> _importers;
    fwkList<fwkArchiveExporterImpl*> _exporters;
    fwkArchiveQueryManagerImpl* _queryManager;
    fwkArchiveParserImpl_tcl* _parser;
};

#endif
