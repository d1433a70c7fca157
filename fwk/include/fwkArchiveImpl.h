// The archive model: a tree of archive items kept in a netCDF-4 file.
//
// Every item (archive root, group, time dimension, channel, event type,
// argument, formula, parameter, hierarchical and user item) derives from
// fwkArchiveItemImpl. Its typed properties are netCDF attributes handled by
// fwkArchiveAttributeImpl; fwkNetCDFHelper is the one place that knows how item
// kinds, ids, flags and lengths are encoded into netCDF names.
//
// No netCDF header is included here: netCDF ids are plain ints and netCDF
// types are their integer codes.
//
// Extending the tree with a new kind of item (groups, time dimensions,
// channels, ...):
//  - derive from fwkArchiveItemImpl (or fwkArchiveGroupImpl), pass the kind and
//    the owner to the base constructor and add the rows of the kind's
//    structural table to `_attrStructuralCount`;
//  - set `_idCount` before building when the kind's attribute names carry an
//    index (event types, formulas, user items, arguments, time dimensions);
//  - creating road: create the netCDF object (if the kind has one), then
//    `build(name, id)`, then `buildAttrStructural(table, rows)` and write the
//    initial values with `setAttrValue`, all inside one
//    fwkArchiveDefineSession (define mode entered through its `redef`,
//    `return session.end()` last) so that the item costs one flush;
//  - loading road: `buildLoaded(name, id)` (writes nothing), then
//    `fwkArchiveItemImpl::load()`, then `loadAttrStructural(table, rows)`;
//    read counts with `getAttrInt32` and texts with `getAttrText`, which refuse
//    malformed values instead of trusting the file;
//  - a child whose build or load fails is taken out of its owner's children
//    (`removeChild`) and deleted; a creation that must leave the file as it was
//    removes what it wrote first (`removeCreatedAttributes`, which keeps what
//    other items share, then the netCDF object);
//  - items owning data besides attributes and children override
//    `clean_allList` and call the base version.
#ifndef FWK_ARCHIVE_IMPL_H
#define FWK_ARCHIVE_IMPL_H

#include "fwkArray.h"
#include "fwkDefs.h"
#include "fwkList.h"
#include "fwkString.h"
#include "fwkUserData.h"
#include "fwkVariant.h"

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

class fwkPath;
class fwkStringList;

class fwkArchiveItemImpl;
class fwkArchiveGroupImpl;
class fwkArchiveImpl;

// Kinds of items of the tree (declared so that every class can name them).
class fwkArchiveTimeDimImpl;
class fwkArchiveChannelImpl;
class fwkArchiveEventImpl;
class fwkArchiveArgumentImpl;
class fwkArchiveFormulaImpl;
class fwkArchiveParameterImpl;
class fwkArchiveUserItemImpl;
class fwkArchiveHierarchicalItemImpl;

// ---------------------------------------------------------------------------
// Item kinds, netCDF name encoding and the type maps.
//
// Encoded name: "PPP_iii_RWF_llll_name": the kind's prefix, the id (3 digits),
// the flags ('R', 'W', 'F' or '_'), the length (4 digits) and the plain name.
// ---------------------------------------------------------------------------
class fwkNetCDFHelper {
public:
    enum _NODEKIND : std::int32_t {
        NODEKIND_ARCHIVE = 0,
        NODEKIND_GROUP = 1,
        NODEKIND_FORMULA = 2,
        NODEKIND_PARAMETER = 3,
        NODEKIND_EVENT = 4,
        NODEKIND_TIMEDIM = 5,
        NODEKIND_DEPTHDIM = 6,
        NODEKIND_CHANNEL = 7,
        NODEKIND_ARGUMENT = 8,
        NODEKIND_FIELD = 9,
        NODEKIND_USER = 10,
        NODEKIND_HIERARCHICAL = 11
    };

    static constexpr int HEADER_LENGTH = 17;          // characters before the plain name
    static constexpr int MAX_ENCODED_LENGTH = 255;    // longest netCDF name
    static constexpr int MAX_ID = 999;                // widest id field
    static constexpr unsigned long MAX_LENGTH = 9999; // widest length field

    // netCDF external type of a framework type; 0 (NC_NAT) for unknown ones.
    static int fwkTYPE_nc_type(fwkTYPE type);
    // Framework type of a netCDF external type; fwkTYPE_UNDEF for unknown ones.
    static fwkTYPE nc_type_fwkTYPE(int ncType);
    // Three-letter prefix of a kind; null outside 0..11.
    static const char* getAttrPrefix(_NODEKIND kind);

    // Encoded name in the one process-wide buffer of 256 bytes, which the
    // next call overwrites (not for two threads at once). Null with a record
    // when the kind is unknown, the name null, the id outside 0..999 (a depth
    // dimension's id field widens above 999), the length above 9999 or the
    // encoded name longer than 255 characters (callers report 16).
    static const char* encodeName(const char* name, _NODEKIND kind, int id, unsigned long length,
                                  boolean_t readable, boolean_t writable, boolean_t fixedLength);

    // Pointer to the plain name inside `encodedName` and the fields in the
    // outputs that are not null; null with a record for a malformed name.
    static const char* decodeName(const char* encodedName, _NODEKIND* kind, int* id, unsigned long* length,
                                  boolean_t* readable, boolean_t* writable, boolean_t* fixedLength);

    // Non-zero when the name is not null and has no leading or trailing white
    // space.
    static boolean_t isValidName(const char* name);
};

// ---------------------------------------------------------------------------
// One netCDF attribute of an archive item. Created, kept and deleted by its
// owner item; deleting it leaves the file untouched.
// ---------------------------------------------------------------------------
class fwkArchiveAttributeImpl {
public:
    // One row of an item class's table of structural ("@") attributes.
    struct _AttrInfoRecord {
        const char* name;
        fwkTYPE type;
        unsigned long long length;
        unsigned long long maxLength;
        boolean_t readable;
        boolean_t writable;
        boolean_t fixedLength;
        const char* defaultText;
    };

    explicit fwkArchiveAttributeImpl(fwkArchiveItemImpl* owner);
    ~fwkArchiveAttributeImpl();

    fwkArchiveAttributeImpl(const fwkArchiveAttributeImpl&) = delete;
    fwkArchiveAttributeImpl& operator=(const fwkArchiveAttributeImpl&) = delete;

    // Writes a new attribute (overwriting one of the same encoded name); the
    // value's length becomes the maximal length.
    _fwkCODE build(const char* name, boolean_t readable, boolean_t writable, boolean_t fixedLength,
                   const fwkVariant* value);
    _fwkCODE build(const char* name, boolean_t readable, boolean_t writable, boolean_t fixedLength,
                   const fwkStringList* value);
    // Takes over an attribute found in the file; writes nothing.
    _fwkCODE load(const char* encodedName, fwkTYPE type, unsigned long length);
    // Deletes the netCDF attribute; the object stays for its owner to delete.
    _fwkCODE destroy();

    _fwkCODE get(fwkVariant* value) const;
    _fwkCODE set(const fwkVariant* value);
    _fwkCODE get(fwkArray<unsigned char>* value) const;
    _fwkCODE set(const fwkArray<unsigned char>* value);
    _fwkCODE get(fwkStringList* value) const;
    _fwkCODE set(const fwkStringList* value);

    const char* getName() const;
    const char* getCodedName() const;
    fwkTYPE getType() const;
    boolean_t isReadable() const;
    boolean_t isWritable() const;
    boolean_t hasFixedLength() const;
    fwkNetCDFHelper::_NODEKIND getKind() const;

private:
    // The clean-ups of failed creations remove only what those created.
    friend class fwkArchiveItemImpl;
    friend class fwkArchiveFormulaImpl;

    // True when this object's build created the netCDF attribute; false when
    // the file already held one of that encoded name (the build wrote over
    // it) and for an attribute taken over by load.
    boolean_t isCreated() const;

    // Inquires the stored type and length and checks them against the maximal
    // length; fills `ncid`, `varid` too.
    _fwkCODE inquire(int* ncid, int* varid, int* ncType, unsigned long* length) const;
    _fwkCODE put(int ncType, unsigned long n, const void* data);
    // The reads of `get`: `value` not null, the stored type and length, then
    // `shape(ncType, length, &buffer)` checks the type and sizes the output
    // whose items nc_get_att fills.
    template <typename Value, typename Shape> _fwkCODE fetch(Value* value, Shape shape) const;

    fwkArchiveItemImpl* _owner;
    fwkTYPE _type;
    unsigned long long _length;
    unsigned long long _maxLength;
    fwkString _name;
    fwkString _codedName;
    boolean_t _fixedLength;
    boolean_t _readable;
    boolean_t _writable;
    boolean_t _created;
};

// ---------------------------------------------------------------------------
// The netCDF definitions and attribute writes of one operation, batched: the
// first of them puts the file in define mode; the end of the archive's
// outermost session leaves define mode once and flushes once, so that what the
// operation wrote has reached the file when it returns. A session opened while
// another is open on the same archive joins it; an item outside an archive
// gets a session of its own.
// ---------------------------------------------------------------------------
class fwkArchiveDefineSession {
public:
    explicit fwkArchiveDefineSession(const fwkArchiveItemImpl* item);
    // Ends the session if end() was not called (failure paths); a failure to
    // end is only logged.
    ~fwkArchiveDefineSession();

    fwkArchiveDefineSession(const fwkArchiveDefineSession&) = delete;
    fwkArchiveDefineSession& operator=(const fwkArchiveDefineSession&) = delete;

    // Puts the file of the netCDF group `ncid` in define mode unless the
    // session did already: 0, or 13 with a record.
    _fwkCODE redef(int ncid);
    // Writes the definitions made so far to the file (nc_enddef) and stays
    // in the session: the next redef() enters define mode again. 0, or 13
    // with a record; `enddefStatus`, when given, receives nc_enddef's status
    // (untouched when the session was not in define mode).
    _fwkCODE writeDefinitions(int* enddefStatus = nullptr);
    // Leaves define mode and flushes when this is the outermost session and
    // something was defined: 0; 13 when data mode cannot be restored;
    // `syncCode` when the flush fails.
    _fwkCODE end(_fwkCODE syncCode = fwkE_INNER);

private:
    // Notes on the archive that its file holds everything written so far.
    void flushed();

    fwkArchiveImpl* _archive;        // null for an item outside an archive
    fwkArchiveDefineSession* _outer; // the outermost session: this one or the one joined
    int _ncid;                       // a netCDF id of the file, once in define mode
    boolean_t _inDefine;             // the session has put the file in define mode
    boolean_t _defined;              // something was defined: end() flushes
    boolean_t _ended;
};

// ---------------------------------------------------------------------------
// Base of every node of the archive tree.
// ---------------------------------------------------------------------------
class fwkArchiveItemImpl {
public:
    fwkArchiveItemImpl(fwkNetCDFHelper::_NODEKIND kind, fwkArchiveItemImpl* owner);
    virtual ~fwkArchiveItemImpl();

    fwkArchiveItemImpl(const fwkArchiveItemImpl&) = delete;
    fwkArchiveItemImpl& operator=(const fwkArchiveItemImpl&) = delete;

    // Destroys every attribute object and child and empties the lists; the file
    // is not touched.
    virtual _fwkCODE clean_allList();

    // --- identity -----------------------------------------------------------
    const char* getName() const;
    int getID() const;
    int getIDCount() const;
    fwkNetCDFHelper::_NODEKIND getKind() const;
    fwkArchiveItemImpl* getOwner() const;
    unsigned long getAttrStructuralCount() const;
    fwkList<fwkArchiveItemImpl*>* getChildren();
    fwkList<fwkArchiveAttributeImpl*>* getAttributes();
    boolean_t isStructural() const;
    fwkArchiveImpl* getArchive() const;
    fwkArchiveGroupImpl* getGroup() const;
    // True while the archive the item hangs under is open.
    boolean_t isArchiveOpen() const;
    // 0 when the item's archive may be written; 17 with a record when it is
    // open read-only.
    _fwkCODE checkWritable() const;

    // --- children -----------------------------------------------------------
    _fwkCODE addChild(fwkArchiveItemImpl* child);
    _fwkCODE removeChild(fwkArchiveItemImpl* child);
    fwkArchiveItemImpl* getChild(const char* name) const;
    fwkArchiveItemImpl* getChild(fwkNetCDFHelper::_NODEKIND kind, const char* name) const;
    fwkList<fwkArchiveItemImpl*>* getChildren(fwkNetCDFHelper::_NODEKIND kind,
                                              fwkList<fwkArchiveItemImpl*>* out) const;
    int getChildrenCount() const;
    int getChildrenCount(fwkNetCDFHelper::_NODEKIND kind) const;

    // Fills `outList` with the items of `inList` of that kind, cast to T.
    template <typename T>
    fwkList<T*>* filter(fwkNetCDFHelper::_NODEKIND kind, const fwkList<fwkArchiveItemImpl*>* inList,
                        fwkList<T*>* outList) const
    {
        if (outList == nullptr) {
            FWK_LOG("Param <outList> is null");
            return nullptr;
        }
        if (outList->clear() != fwkOK) {
            FWK_LOG("Unable to perform outList->clean()");
            return nullptr;
        }
        if (inList == nullptr) {
            return outList;
        }
        for (int i = 0; i < inList->count(); ++i) {
            fwkArchiveItemImpl* item = inList->at(i);
            if (item == nullptr || item->getKind() != kind) {
                continue;
            }
            if (outList->add(dynamic_cast<T*>(item), 1) != fwkOK) {
                FWK_LOG("Unable to perform outList->add()");
                return nullptr;
            }
        }
        return outList;
    }

    // --- life ---------------------------------------------------------------
    // Creating road: names the item, writes its blank "@description" and links
    // it into its owner.
    _fwkCODE build(const char* name, int id);
    // Reads the item's attributes back from the file.
    _fwkCODE load();
    _fwkCODE buildAttrStructural(const fwkArchiveAttributeImpl::_AttrInfoRecord* rows, unsigned long count);
    _fwkCODE loadAttrStructural(const fwkArchiveAttributeImpl::_AttrInfoRecord* rows, unsigned long count);
    _fwkCODE loadAttributes();

    // --- structural attributes by index --------------------------------------
    _fwkCODE getAttrValue(int index, fwkVariant* out);
    _fwkCODE setAttrValue(int index, const fwkVariant* value);
    _fwkCODE getAttrValue(int index, fwkArray<unsigned char>* out);
    _fwkCODE setAttrValue(int index, const fwkArray<unsigned char>* value);
    const char* getDescription();
    _fwkCODE setDescription(const char* text);

    // --- attributes by name -------------------------------------------------
    fwkArchiveAttributeImpl* addAttribute(const char* name, boolean_t readable, boolean_t writable,
                                          boolean_t fixedLength, const fwkVariant* value);
    fwkArchiveAttributeImpl* addAttribute(const char* name, boolean_t readable, boolean_t writable,
                                          boolean_t fixedLength, const fwkStringList* value);
    fwkArchiveAttributeImpl* addAttribute(const char* name, boolean_t readable, boolean_t writable,
                                          boolean_t fixedLength, const char* text);
    fwkArchiveAttributeImpl* addAttribute(const char* name, boolean_t readable, boolean_t writable,
                                          boolean_t fixedLength, fwkTYPE type, const void* mem,
                                          unsigned long n);
    fwkArchiveAttributeImpl* getAttribute(const char* name);
    _fwkCODE removeAttribute(const char* name);
    _fwkCODE removeAttributes();
    // Takes back what a failed creation wrote: removes, from the file and the
    // item, the attributes whose build created them. Those the file held
    // before stay: an attribute that items of the same kind and index share
    // (the "@description" of the parameters of equal index in the formulas of
    // one group) or one left by an earlier failure.
    _fwkCODE removeCreatedAttributes();
    // The netCDF object (group id, variable id or -1) holding the attributes.
    _fwkCODE attrIDs(int* ncid, int* varid);

    // Points the item and its subtree at the same netCDF objects in another
    // open file of the same structure (a copy of the item's file), found by
    // their netCDF names: `oldGroup` and `newGroup` are the netCDF groups of
    // the item's owner in the file it is bound to and in the other one. Both
    // files stay open. 0, or 13 with a record when an object is not found
    // (then no item moves).
    _fwkCODE rebind(int oldGroup, int newGroup);
    // rebind in two steps, so that the first file may be closed in between:
    // the netCDF names of the subtree's objects, in the order the second
    // step takes them, then the item and its subtree pointed at the objects
    // of those names under `group` (the owner's netCDF group in the file
    // that the items are to use; for the root, that file's id). 0, or 13
    // with a record (no item moved).
    _fwkCODE netcdfNames(int group, std::vector<std::string>* names) const;
    _fwkCODE bindNames(int group, const std::vector<std::string>& names);

    // --- paths and copies ---------------------------------------------------
    const char* getPath(fwkPath* path) const;
    _fwkCODE getPathList(fwkNetCDFHelper::_NODEKIND kind, fwkStringList* out, boolean_t includeSelf);
    fwkArchiveItemImpl* getItem(const fwkPath* path);
    _fwkCODE duplicate(fwkArchiveItemImpl* target, boolean_t withChannels, boolean_t withValues,
                       boolean_t structuralOnly);
    boolean_t compare(fwkArchiveItemImpl* other, fwkArchiveAttributeImpl* attribute, boolean_t, boolean_t);

protected:
    // Loading road of `build`: validates and stores the name and the id and
    // links the item into its owner; writes nothing.
    _fwkCODE buildLoaded(const char* name, int id);
    // The creating road of every item: build(name, id), then its structural
    // attributes from `rows`, each failure logged.
    _fwkCODE buildAs(const char* name, int id, const fwkArchiveAttributeImpl::_AttrInfoRecord* rows,
                     unsigned long count);
    // The loading road of every item: buildLoaded(name, id), the item's
    // attributes, then its structural ones from `rows` (none when null). Each
    // failure is logged.
    _fwkCODE loadAs(const char* name, int id, const fwkArchiveAttributeImpl::_AttrInfoRecord* rows,
                    unsigned long count);
    // The same for an item that lives in its owner's attributes under its
    // index `id` (its idCount too); its name is read afterwards. 17 with a
    // record when the archive is not open.
    _fwkCODE loadAt(int id, const fwkArchiveAttributeImpl::_AttrInfoRecord* rows, unsigned long count);
    // Reads structural attribute `index` as a text into `buffer` (char type
    // and a NUL inside the stored items required). Null with a record on
    // failure.
    const char* getAttrText(int index, fwkVariant* buffer);
    // Reads structural attribute `index` as one int32 value. 18 with a
    // record for anything else; a failed read returns its code with the
    // read's record only.
    _fwkCODE getAttrInt32(int index, int* out);

    fwkString _name;
    int _id;
    int _idCount;
    fwkNetCDFHelper::_NODEKIND _kind;
    fwkArchiveItemImpl* _owner;
    unsigned long _attrStructuralCount;
    fwkVariant _value; // scratch value of the text getters
    fwkList<fwkArchiveAttributeImpl*> _attrInfoList;
    fwkList<fwkArchiveItemImpl*> _childrenList;
    fwkList<fwkArchiveAttributeImpl*> _attrStructRefList;

private:
    _fwkCODE buildName(const char* name, int id);
    // The two halves of bindNames: the new ids in the order of `names`, then
    // taken by the items.
    _fwkCODE findIds(int group, const std::vector<std::string>& names, std::vector<int>* ids) const;
    void takeIds(const std::vector<int>& ids, size_t* next);
    // removeAttributes, or with `createdOnly` removeCreatedAttributes.
    _fwkCODE removeAttributesOf(boolean_t createdOnly);
    _fwkCODE structuralAt(int index, fwkArchiveAttributeImpl** attr) const;
    // True for a loaded item whose file holds no "@description": structural
    // index 0 is empty and reads as the blank text a build writes.
    boolean_t isDescriptionUnstored() const;
    // Writes that blank "@description" into the file and makes it structural
    // attribute 0: 0, 17 when the archive is read-only, 13 or the list's code
    // with a record.
    _fwkCODE storeDescription();
    template <typename Value>
    fwkArchiveAttributeImpl* addAttributeOf(const char* name, boolean_t readable, boolean_t writable,
                                            boolean_t fixedLength, const Value* value);
};

// How a channel read produces samples between stored ones; any other value
// behaves as zero-order hold.
enum fwkINTERPOLATION : std::int32_t {
    INTERPOLATION_NONE = 0,
    INTERPOLATION_ZERO_ORDER_HOLD = 1,
    INTERPOLATION_LINEAR = 2
};

// ---------------------------------------------------------------------------
// A group: a netCDF group of the archive file. The archive root is a group of
// kind 0 whose netCDF group is the file's root group.
//
// Every group owns the built-in event time base "@event" (rate 0, 10000 slots)
// with the channels "@eventCode" and "@eventData"; its time dimensions,
// sub-groups and event types are its children, created and found below.
// ---------------------------------------------------------------------------
class fwkArchiveGroupImpl : public fwkArchiveItemImpl {
    friend class fwkArchiveImpl; // reloads a group's hierarchical items after a dropped copy

public:
    explicit fwkArchiveGroupImpl(fwkArchiveGroupImpl* owner);
    ~fwkArchiveGroupImpl() override;

    using fwkArchiveItemImpl::getGroup;

    // Creates the group in the file with its structural attributes and its
    // "@event" time base.
    _fwkCODE build(const char* name);
    // Builds the group and its whole subtree from the netCDF group `ncid`.
    // With `eventsOnly` set each group of the subtree loads only its
    // attributes, its "@event" base and its event types.
    _fwkCODE load(int ncid, boolean_t eventsOnly = 0);
    // Frees attributes and children; the references to the "@event" time base
    // and its channels go with them.
    _fwkCODE clean_allList() override;

    // --- children (null on failure, never an existing child) -----------------
    fwkArchiveTimeDimImpl* createTimeDim(const char* name, double rate, unsigned long capacity);
    fwkArchiveGroupImpl* createGroup(const char* name);
    fwkArchiveEventImpl* createEvent(const char* name);

    fwkArchiveTimeDimImpl* getTimeDim(const char* name) const;
    fwkArchiveGroupImpl* getGroup(const char* name) const;
    fwkArchiveEventImpl* getEvent(const char* name) const;

    fwkList<fwkArchiveGroupImpl*>* getGroups(fwkList<fwkArchiveGroupImpl*>* out) const;
    fwkList<fwkArchiveTimeDimImpl*>* getTimeDims(fwkList<fwkArchiveTimeDimImpl*>* out) const;
    fwkList<fwkArchiveEventImpl*>* getEvents(fwkList<fwkArchiveEventImpl*>* out) const;
    // Writes the used counts that appendSlots kept in the time dimensions of
    // this group and its subgroups, in one define session: 0 or the first
    // failure's code (the others are still written).
    _fwkCODE storeSlotCounts();

    // --- channel searches ---------------------------------------------------
    fwkList<fwkArchiveChannelImpl*>* getAllChannels(fwkList<fwkArchiveChannelImpl*>* outList,
                                                    boolean_t recursive) const;
    fwkList<fwkArchiveChannelImpl*>* getAllChannelsRec(fwkList<fwkArchiveChannelImpl*>* outList,
                                                       boolean_t recursive) const;
    fwkList<fwkArchiveChannelImpl*>* getChannels(const char* name, fwkList<fwkArchiveChannelImpl*>* outList,
                                                 boolean_t recursive) const;
    fwkArchiveChannelImpl* getChannel(const char* name, boolean_t recursive) const;

    // --- event series ---------------------------------------------------------
    unsigned long long getEventT0();
    _fwkCODE setEventT0(unsigned long long t0);
    // Slot of the new occurrence, or -1.
    long addEventSlot(int id, unsigned int timeMs, unsigned long long data);
    long addEventSlot(const char* name, unsigned int timeMs);
    _fwkCODE getEventSlots(int id, fwkList<unsigned long>* slots, unsigned long fromSlot);
    _fwkCODE getEventSlots(const char* name, fwkList<unsigned long>* slots, unsigned int fromMs);
    _fwkCODE getNextEventSlot(int id, unsigned long* slot, unsigned long fromSlot);
    _fwkCODE getNextEventSlot(const char* name, unsigned long* slot, unsigned int fromMs);
    _fwkCODE getEventOccurrences(const char* name, fwkList<unsigned int>* timestamps,
                                 fwkList<unsigned long long>* data, unsigned int fromMs);
    _fwkCODE getEventOccurrence(unsigned long slot, unsigned int* timeMs, unsigned long long* data);

    // --- formulas and hierarchical items (user items are only loaded) --------
    fwkArchiveFormulaImpl* createFormula(const char* name, const char* lang, const char* body);
    fwkArchiveFormulaImpl* getFormula(const char* name) const;
    fwkList<fwkArchiveFormulaImpl*>* getFormulas(fwkList<fwkArchiveFormulaImpl*>* out) const;
    fwkArchiveHierarchicalItemImpl* createHierarchicalItem(const char* name, int subtype);
    fwkArchiveHierarchicalItemImpl* getHierarchicalItem(const char* name) const;
    fwkList<fwkArchiveHierarchicalItemImpl*>*
    getHierarchicalItems(fwkList<fwkArchiveHierarchicalItemImpl*>* out) const;
    _fwkCODE removeHierarchicalItem(const char* name);
    // See fwkArchiveHierarchicalItemImpl::renameChildOf.
    _fwkCODE renameHierarchicalItem(const char* name, const char* newName);

    // Always 0; nothing calls it.
    boolean_t compare(fwkArchiveGroupImpl*, fwkArchiveItemImpl*, boolean_t, boolean_t);

    // Copies this group's attributes, time dimensions (but "@event") and
    // sub-groups into `rootItem`.
    _fwkCODE duplicate(fwkArchiveGroupImpl* rootItem, boolean_t withChannels, boolean_t withValues,
                       boolean_t structuralOnly);

protected:
    // Loads the children of a group whose own attributes are loaded (with
    // `eventsOnly`, as load does).
    _fwkCODE loadChildren(boolean_t eventsOnly);
    // Loads the time dimensions (with `eventsOnly` only "@event"), finds the
    // "@event" base again and loads the event types.
    _fwkCODE loadTimeDimsAndEvents(boolean_t eventsOnly);
    // Loads the netCDF sub-groups of kind group and the hierarchical items
    // (with `hierarchicalOnly` only those).
    _fwkCODE loadSubGroups(boolean_t eventsOnly, boolean_t hierarchicalOnly = 0);
    // Deletes the hierarchical items in memory; the file is not touched
    // (loadSubGroups(0, 1) reads them again).
    void forgetHierarchicalItems();
    // Loads the "@formulaCount" formulas and the "@userCount" user items.
    _fwkCODE loadFormulas();
    _fwkCODE loadUserItems();
    // Checks an event id against the number of event types (negative ids too).
    boolean_t isValidEventId(int id) const;
    _fwkCODE readEventCodes(unsigned long fromSlot, fwkVariant* codes);
    // The start slot of a look-up by time: the first occurrence at or after
    // `fromMs`.
    _fwkCODE eventStartSlot(unsigned int fromMs, fwkVariant* times, unsigned long* slot);
    // The id of event type `name` and the start slot of a look-up from
    // `fromMs`: 9 with a record when either is missing.
    _fwkCODE eventLookup(const char* name, unsigned int fromMs, int* id, unsigned long* start);

    fwkArchiveTimeDimImpl* _eventDim;
    fwkArchiveChannelImpl* _eventCodeChannel;
    fwkArchiveChannelImpl* _eventDataChannel;
};

// ---------------------------------------------------------------------------
// The archive root: owner of the netCDF-4 file and of the whole tree.
// Create: build(name), open(name), use, sync, close. Use: open, use, close.
// ---------------------------------------------------------------------------
class fwkArchiveImpl : public fwkArchiveGroupImpl {
public:
    fwkArchiveImpl();
    // Closes a file still open (so pending writes reach the disk), then frees
    // the tree.
    ~fwkArchiveImpl() override;

    using fwkArchiveGroupImpl::getChannel;

    // Leaves the archive closed, also when it fails.
    _fwkCODE build(const char* fileName);
    _fwkCODE open(const char* fileName);
    // With `readOnly` set the file is opened without write access and every
    // write is refused (17 with a record); close and sync write nothing.
    _fwkCODE open(const char* fileName, boolean_t readOnly);
    // A read-only open (as above) that loads of every group only its
    // attributes, its "@event" base and its event types: no other time
    // dimension, no channel, formula, user or hierarchical item. Attributes
    // and event occurrences read as after a full open, at a fraction of its
    // cost; getTimeDim and getChannel find nothing else.
    _fwkCODE openEventsOnly(const char* fileName);
    // Opens a read-only archive's file again for writing, every item kept
    // and pointed at the new handle; nothing to do for a writable one. 0, or
    // 17 with a record when the file at the archive's name may not be written
    // or is no longer the one opened: the archive stays read-only. Should the
    // file not open again at all, the archive is closed and 13 returned.
    _fwkCODE allowWrites();
    // Writes what is pending and closes the file. When the writes fail (a
    // full disk) the archive is closed all the same, what could not be
    // written is lost and 12 returned.
    _fwkCODE close();
    // Gives up an archive whose writes failed (a full disk): closes it and,
    // when it is the file that the archive's last build made (a regular file
    // with no other name), removes it, emptied first when HDF5 cannot finish
    // its writes otherwise.
    void drop();
    // True when `fileName` is an archive whose root carries a free attribute
    // named `attrName`. The file is opened read-only and nothing is logged, so
    // it can probe any file.
    static bool hasRootAttribute(const char* fileName, const char* attrName);
    // True when `fileName` is an archive that holds nothing: no group and no
    // event occurrence (what a build leaves before any content is added).
    // Probes any file as hasRootAttribute does.
    static bool isEmptyArchive(const char* fileName);
    // Renames the open archive's file to `fileName` once it is complete: the
    // file is flushed and replaces whatever is at that name (File_replace).
    // 0, or 13 with a record (the archive stays open under its old name).
    _fwkCODE moveTo(const char* fileName);
    _fwkCODE sync();

    // --- replacing the file by a complete copy ----------------------------------
    // So that the file's name holds at every instant the whole previous or the
    // whole new content, a change is written beside it under a temporary name
    // that then replaces it. beginCopy flushes what is pending and copies the
    // file beside it; the copy takes the file's name and the open file the
    // copy's (File_exchange), so the items keep their handle and the change
    // goes to the open file. Where the file system cannot exchange names, or
    // the file has another name that the change would reach as it is written,
    // the copy is opened instead and every item pointed at it, the file
    // staying open and untouched. A link at the file's name stays: the copy is
    // made beside the file it leads to. 0, or the failure's code with a record
    // (the archive then goes on with the file, at its name).
    _fwkCODE beginCopy();
    // Flushes the changed file to disk and renames it over the previous one:
    // the archive goes on with the new file under its own name. On failure the
    // change is dropped as by dropCopy and the failure's code returned.
    _fwkCODE commitCopy(fwkArchiveGroupImpl* reload);
    // Gives the change up: the items point at the previous file again (opened
    // again from its name after an exchange), the changed file is closed and
    // removed. The hierarchical items directly under `reload` (the only items
    // a change may have made, renamed or removed) are read again from the
    // file; every other item must exist in the file as in the changed one.
    // Without a change nothing happens.
    _fwkCODE dropCopy(fwkArchiveGroupImpl* reload);
    // True between beginCopy and its commit or drop.
    boolean_t inCopy() const;
    // Why the last beginCopy or commitCopy failed on the file system (the
    // errno: no room for the copy, a folder the user may not write); 0 after
    // a success or a failure of another kind.
    int copyError() const;
    // For tests: `hook` runs on the thread that gives back a replaced copy's
    // room (see commitCopy), just before it closes the copy's handle; null
    // for none. A test slows the release with it as a slow file system would.
    static void setReleaseHook(void (*hook)());

    boolean_t isOpen() const;
    // True while the file is open read-only.
    boolean_t isReadOnly() const;
    const char* getFileName() const;
    const char* getVersion();
    // The channel that an absolute path names: root, groups, time dimension,
    // channel (the root's own branch is not compared). Null with a record for
    // a path of fewer than three branches; null when a branch is not found or
    // the last one names no channel.
    fwkArchiveChannelImpl* getChannel(const fwkPath* path);

private:
    friend class fwkArchiveDefineSession;
    friend class fwkArchiveChannelImpl; // marks its sample writes as pending
    friend class fwkArchiveTimeDimImpl; // notes the used counts it keeps

    // The checks of build and open: a file name (15 with `nullText`), a
    // closed root (17 with `openText`); then the tree in memory is freed.
    _fwkCODE startFile(const char* fileName, const char* nullText, const char* openText);
    _fwkCODE openAs(const char* fileName, boolean_t readOnly, boolean_t eventsOnly);
    // After an exchange (beginCopy), opens the previous file again from its
    // name as _fileId: the change is then dropped as a copy's. 0, or 13 with
    // a record. Without an exchange nothing happens.
    _fwkCODE reopenPrevious();
    // Copies the file (where a link at its name leads: _copyTarget) to a new
    // temporary beside it (_copyName) and exchanges their names where the file
    // system can and the file has no other name (then _exchanged is 1). 0, or
    // the errno of the failure, the temporary then removed.
    int copyBeside();
    // Closes the copy's handle `copyId` (-1 for none) and removes the file
    // under the copy's name when it is the archive's own; the copy's names
    // are forgotten.
    void discardCopy(int copyId);
    // Notes the file at `name` as the archive's own (see _ownInode): none when
    // `name` is null or no regular file with that one name.
    void ownFile(const char* name);
    // Lets go of the file the archive had, its handle already closed: the
    // archive is closed, its tree freed (that code).
    _fwkCODE forgetFile();
    // Closes `fd`, the last handle on the copy a commit replaced. A large
    // file's blocks take tens of milliseconds to give back on some file
    // systems, so its handle is closed on a thread of its own; a small one's
    // at once, its room then free when the commit returns.
    void release(int fd);
    // Returns once a release on the thread is done. A copy that finds no
    // room waits for it and tries once more; the close waits for it too.
    void awaitRelease();

    fwkString _fileName;
    fwkVariant _version;
    fwkArchiveDefineSession* _session; // the outermost open define session, or null
    boolean_t _readOnly;
    // The previous file's handle while the items point at a copy, else -1.
    int _fileId;
    // The temporary name of a change: the copy's, or after an exchange the
    // open file's (then _exchanged is 1).
    fwkString _copyName;
    // The file the copy replaces: the archive's, where a link at its name
    // leads.
    fwkString _copyTarget;
    boolean_t _exchanged;
    int _copyError;
    // The file the last open opened, by device and inode.
    dev_t _openDevice;
    ino_t _openInode;
    // The file that a failure may empty and remove, by device and inode (0
    // for none): the one the last build made, until it is closed or another
    // file is opened, or during a copy the one under the copy's name (the
    // copy, or after an exchange the previously open file, which then has no
    // other name).
    dev_t _ownDevice;
    ino_t _ownInode;
    std::thread _release;
    // 1 when something may have been written since the file was last
    // flushed: a definition or attribute (a define session's redef), samples,
    // or an open whose state is not known. A flush then skips a file that is
    // already on disk, which costs a walk of every variable otherwise.
    boolean_t _pending;
    // 1 while a change waits in memory for sync or close to write it (a used
    // count that appendSlots kept). The flush that ends a define session does
    // not write it, so it keeps the next sync from skipping the file.
    boolean_t _held;
    // Notes a write (or an open): something is pending.
    void written();
};

// ---------------------------------------------------------------------------
// An event type of a group (kind 4): no netCDF object, its "@name" lives among
// the group's attributes under its id. Its occurrences are the group's event
// series.
// ---------------------------------------------------------------------------
class fwkArchiveEventImpl : public fwkArchiveItemImpl {
public:
    explicit fwkArchiveEventImpl(fwkArchiveGroupImpl* owner);
    ~fwkArchiveEventImpl() override;

    _fwkCODE build(const char* name, int id);
    _fwkCODE load(int id);
    int getEventId() const;
};

// ---------------------------------------------------------------------------
// A time dimension (kind 5): a netCDF dimension of its group whose length is
// the capacity in slots. Its channels are the group's variables laid over it;
// "@time" (uint32 ms) and "@dist" (uint32 mm) are built in. Slots 0 to
// getLength() - 1 are used; 4294967295 stands for no time. The used count,
// time stamps and distances are read from the file on every call.
// ---------------------------------------------------------------------------
class fwkArchiveTimeDimImpl : public fwkArchiveItemImpl {
public:
    static constexpr unsigned int NO_TIME = 4294967295u;
    // Slots a copy of time stamps and distances moves at a time.
    static constexpr unsigned long COPY_CHUNK_SLOTS = 1048576ul;

    explicit fwkArchiveTimeDimImpl(fwkArchiveGroupImpl* owner);
    ~fwkArchiveTimeDimImpl() override;

    _fwkCODE build(const char* name, double rate, unsigned long capacity);
    // loadHeader, then loadChannels.
    _fwkCODE load(int n);
    // The dimension's own attributes (name, used slots, rate, t0), no channel.
    _fwkCODE loadHeader(int n);
    // Its channels, the built-in "@time" and "@dist" among them.
    _fwkCODE loadChannels();
    // Only the channels named, at most 8 ("@time" and "@dist" must be among
    // them); the other variables of the group are not touched.
    _fwkCODE loadChannels(const char* const* names, int count);

    unsigned long getLength();
    unsigned long getMaxLength();
    double getRate();
    unsigned long long getT0();
    _fwkCODE setT0(unsigned long long t0);

    // First new slot, or -1.
    long addSlots(unsigned int startMs, unsigned long count, boolean_t fill);
    // Number of time stamps added (n x 1 uint32), or -1.
    long addSlots(const fwkVariant* timestamps);
    // As addSlots(timestamps), but the new used count is kept in memory
    // (getLength answers it) and "@slotNum" is written later, by
    // storeSlotCount, the archive's sync or close: for writers of many
    // batches, as each attribute write rewrites and flushes the file's
    // metadata.
    long appendSlots(const fwkVariant* timestamps);
    // Writes the used count that appendSlots kept, if any: 0 or the code of
    // the attribute write.
    _fwkCODE storeSlotCount();
    long addSlot(unsigned int timeMs);
    // Inserts a time stamp after every equal or earlier one; its slot, or -1.
    long insertSlot(unsigned int timeMs);
    unsigned int getTimestamp(unsigned long slot);
    // Slot of a time stamp (strict search of "@time"): the slot at or before
    // (floor set) or at or after (floor clear) the time, clamped to the used
    // slots; -1 when there is none.
    unsigned long getTimeslot(unsigned int timeMs, boolean_t floor);

    struct ChannelDefinition {
        const char* name;
        const char* unit;
        fwkTYPE type;
        unsigned long depth;
    };
    // Builds a channel (fwkArchiveChannelImpl::build) under this time
    // dimension; null with a record when the name is null or taken, the
    // archive closed or the build fails.
    fwkArchiveChannelImpl* createChannel(const char* name, const char* unit, fwkTYPE type,
                                         unsigned long depth);
    // Creates the channels of `definitions` in order, each as createChannel
    // does; `out[i]` receives each channel (null for those not created). 0;
    // the first refusal's code, after which nothing more is created (the
    // channels before it are kept).
    _fwkCODE createChannels(const ChannelDefinition* definitions, unsigned long count,
                            fwkArchiveChannelImpl** out);
    fwkArchiveChannelImpl* getChannel(const char* name) const;
    fwkList<fwkArchiveChannelImpl*>* getChannels(fwkList<fwkArchiveChannelImpl*>* list) const;
    fwkArchiveChannelImpl* getTimeChannel() const;
    fwkArchiveChannelImpl* getDistChannel() const;

    // Copies the time stamps and distances (withValues), the attributes and the
    // channels but "@time" and "@dist" (withChannels) into `rootItem`.
    _fwkCODE duplicate(fwkArchiveTimeDimImpl* rootItem, boolean_t withChannels, boolean_t withValues,
                       boolean_t structuralOnly);

    // The time stamps of the used slots (uint32, one column) into `out`: 0,
    // or the code with a record (16 when checkStoredLength refuses).
    _fwkCODE readTimes(fwkVariant* out);
    // 0 when the used slots may be read whole (look-ups, searches, event
    // codes, copies): their time stamps (4 bytes each, which every written
    // slot stores) fit in the archive's file or were written by this object.
    // The used count comes from the file, and a tiny file can declare 10^9
    // slots without storing one. 16 with a record otherwise (a file whose
    // size cannot be read holds none).
    _fwkCODE checkStoredLength();

    // True when the netCDF group `ncid` itself (not an enclosing group)
    // defines the dimension `dimid`.
    static boolean_t isOwnDimension(int ncid, int dimid);

private:
    friend class fwkArchiveGroupImpl; // makes the channels of its event base

    // createChannel with the failure's code.
    _fwkCODE makeChannel(const ChannelDefinition& definition, fwkArchiveChannelImpl** out);
    // The built-in channels of a time dimension ("@time", "@dist") or of a
    // group's event base ("@eventCode", "@eventData"), made together: both
    // variables reach the file in one pass, then both channels' attributes.
    // Built one by one, the creation of a time dimension or a group passes
    // one more flush, and a disk found full there leaves a variable without
    // its attributes: the whole file no longer opens. `out[i]` receives each
    // channel (null for those not made). 0 or the first failure's code.
    _fwkCODE createBuiltInChannels(const ChannelDefinition (&definitions)[2],
                                   fwkArchiveChannelImpl* (&out)[2]);
    // Loads variable `varid` of group `ncid` when it is a channel over this
    // dimension; other variables are skipped.
    _fwkCODE loadChannelVar(int ncid, int varid);
    // Finds the loaded "@time" and "@dist" channels again (13 when missing).
    _fwkCODE checkBuiltInChannels();
    _fwkCODE setSlotNum(unsigned long count);

    fwkArchiveChannelImpl* _timeChannel;
    fwkArchiveChannelImpl* _distChannel;
    unsigned long _slotCount;    // the used count appendSlots keeps
    boolean_t _slotCountPending; // _slotCount is not yet in "@slotNum"
    unsigned long _slotsWritten; // time stamps written since the load or build
};

// ---------------------------------------------------------------------------
// A channel (kind 7): a netCDF variable of the group over its time dimension,
// or over it and a depth dimension of its own for more than one column.
// Samples are written without a flush; attributes at once.
// ---------------------------------------------------------------------------
class fwkArchiveChannelImpl : public fwkArchiveItemImpl {
public:
    static constexpr unsigned long POLYNOMIAL_GRADE = 7;

    explicit fwkArchiveChannelImpl(fwkArchiveTimeDimImpl* owner);
    ~fwkArchiveChannelImpl() override;

    // Creates the channel in the file: its variable over the time dimension
    // (and a depth dimension of its own for more than one column), then its
    // attributes, unit and identity polynomial included. 0 or the failure's
    // code; what was refused before the variable was defined leaves the file
    // as it was.
    _fwkCODE build(const char* name, const char* unit, fwkTYPE type, unsigned long depth);
    _fwkCODE load(int varid);

    fwkArchiveTimeDimImpl* getDimension() const;
    // "@unit" as text; valid until the next call on this channel.
    const char* getUnit();
    fwkTYPE getType() const;
    unsigned long getDepth() const;

    // Writes `count` rows of `values` (the channel's type and depth) from slot
    // `first`; only used slots can be written.
    _fwkCODE write(unsigned long first, unsigned long count, const fwkVariant* values);
    // `out` becomes `count` slots from `first` with stride `scale`, clipped to
    // the used slots.
    _fwkCODE read(unsigned long first, unsigned long count, fwkVariant* out, int scale);
    _fwkCODE read(unsigned long first, unsigned long count, fwkVariant* out);
    // Resampling read: `count` output rows at `rate` Hz (0: the channel's own).
    _fwkCODE read(unsigned long first, unsigned long count, double rate, fwkVariant* out,
                  fwkINTERPOLATION interpolation, boolean_t rounding);
    _fwkCODE readMinMax(unsigned long first, unsigned long count, double rate, fwkVariant* minValues,
                        fwkVariant* minAbsolute, fwkVariant* maxValues, fwkVariant* maxAbsolute);
    // Samples of the slot window around [timeBegin, timeEnd], thinned or filled
    // towards `samples` points (0: every slot of the window).
    _fwkCODE query(unsigned int timeBegin, unsigned int timeEnd, unsigned long samples, fwkVariant* values,
                   fwkVariant* timestamps, fwkVariant* distances, fwkINTERPOLATION interpolation,
                   boolean_t rounding);

    _fwkCODE setFormula(const char* text);
    const char* getFormula(fwkString* out);
    // The coefficients c0..c6 (float64 when this program wrote them), read
    // from the file on every call, as many as another writer stored; valid
    // until the next call. Null on failure.
    const fwkVariant* getPolynomial();
    _fwkCODE setPolynomial(const fwkVariant* coefficients);

    // --- arguments (fwkArchiveArgumentImpl.cpp) --------------------------------
    // A new argument naming `source` (its "::" path, type and depth), or one of
    // explicit values; null on failure or when the name is taken. "@argCount"
    // follows.
    fwkArchiveArgumentImpl* createArgument(const char* name, const fwkArchiveChannelImpl* source);
    fwkArchiveArgumentImpl* createArgument(const char* name, const char* path, fwkTYPE type, int depth);
    fwkArchiveArgumentImpl* getArgument(const char* name) const;
    // Empties `out` and fills it with the arguments in creation order.
    fwkList<fwkArchiveArgumentImpl*>* getArguments(fwkList<fwkArchiveArgumentImpl*>* out) const;
    // Always 0; nothing calls it.
    boolean_t compare(fwkArchiveChannelImpl*, fwkArchiveItemImpl*, boolean_t, boolean_t);

    _fwkCODE seekMonotonic(const fwkVariant* value, boolean_t floor, unsigned long* slot);
    _fwkCODE seekStrictlyMonotonic(const fwkVariant* value, boolean_t floor, unsigned long* slot);

    // Copies the attributes and the formula into `rootItem` (nothing unless
    // withChannels); 9 after the copy when withValues asks for the samples.
    _fwkCODE duplicate(fwkArchiveChannelImpl* rootItem, boolean_t withChannels, boolean_t withValues);

private:
    friend class fwkArchiveTimeDimImpl; // makes its built-in channels together

    // build in its two steps, both inside `session`: the variable (and its
    // depth dimension) into `varid`, then, once the definitions have reached
    // the file, the channel's attributes. A variable written together with
    // its attributes is laid out so that renaming a sibling variable later
    // (nc_rename_var, netCDF 4.9) breaks its dimension scale.
    _fwkCODE define(const char* name, const char* unit, fwkTYPE type, unsigned long depth,
                    fwkArchiveDefineSession* session, int* varid);
    _fwkCODE describe(const char* name, const char* unit, int varid);
    bool canCreateArgument(const char* name, const void* other, const char* otherText) const;
    // Every used slot into `all` for the searches (27 without a used slot,
    // 16 beyond the time dimension's cap).
    _fwkCODE readAllForSearch(fwkVariant* all);
    // `count` rows from `first`, every `stride`-th, into `out` (redefined to
    // the channel's type and depth); the rows must lie in the used slots.
    _fwkCODE readStrided(unsigned long first, unsigned long count, unsigned long stride, fwkVariant* out);
    // The channel's depth into `depth`; 18 with a record when it is 0 or
    // wider than a read may allocate.
    _fwkCODE checkedDepth(unsigned long* depth) const;
    // Strided netCDF read of `count` rows into rows 0.. of an `out` already
    // shaped for them.
    _fwkCODE getStrided(unsigned long first, unsigned long count, unsigned long stride, fwkVariant* out,
                        const char* failure);

    fwkVariant unitValue;
    fwkVariant polynomial;
};

// ---------------------------------------------------------------------------
// An argument of a computed channel (kind 8): no netCDF object of its own;
// "@name", "@path" (the source channel's "::" path), "@type" and "@depth" are
// attributes of the owner channel's variable under the argument's index, its
// position among the channel's arguments.
// ---------------------------------------------------------------------------
class fwkArchiveArgumentImpl : public fwkArchiveItemImpl {
public:
    explicit fwkArchiveArgumentImpl(fwkArchiveChannelImpl* owner);
    ~fwkArchiveArgumentImpl() override;

    _fwkCODE build(const char* name, const char* path, fwkTYPE type, int depth);
    _fwkCODE build(const char* name, const fwkArchiveChannelImpl* source);
    _fwkCODE load(int id);

    // Texts valid until the next call of the same getter; null on failure.
    const char* getAttrName();
    const char* getAttrPath(fwkPath* path);
    // 0 on failure.
    int getAttrType();
    // -1 on failure.
    int getAttrDepth();

    // Copies the free attributes into `rootItem`; 9 after the copy when
    // withValues is set.
    _fwkCODE duplicate(fwkArchiveArgumentImpl* rootItem, boolean_t withChannels, boolean_t withValues);

private:
    fwkVariant _nameValue;
    fwkVariant _pathValue;
};

// ---------------------------------------------------------------------------
// A hierarchical item (kind 11): a netCDF sub-group of its owner (a group or
// another hierarchical item) with a subtype, a live/removed state, keyed
// records kept in "@data" and nested hierarchical items. Removing an item
// keeps its netCDF group, marked removed ("@state" 0, "@subtype" 0); a later
// build of the same name re-uses it.
// ---------------------------------------------------------------------------
class fwkArchiveHierarchicalItemImpl : public fwkArchiveItemImpl {
public:
    explicit fwkArchiveHierarchicalItemImpl(fwkArchiveGroupImpl* owner);
    explicit fwkArchiveHierarchicalItemImpl(fwkArchiveHierarchicalItemImpl* owner);
    ~fwkArchiveHierarchicalItemImpl() override;

    // Also frees the records.
    _fwkCODE clean_allList() override;

    _fwkCODE build(const char* name, int subtype);
    _fwkCODE load(int groupId);
    _fwkCODE clean();
    int getState() const;
    int getSubtype() const;

    fwkArchiveHierarchicalItemImpl* createHierarchicalItem(const char* name, int subtype);
    fwkArchiveHierarchicalItemImpl* getHierarchicalItem(const char* name) const;
    fwkList<fwkArchiveHierarchicalItemImpl*>*
    getHierarchicalItems(fwkList<fwkArchiveHierarchicalItemImpl*>* out) const;
    _fwkCODE removeHierarchicalItem(const char* name);
    _fwkCODE removeHierarchicalItems();
    // Removes `*item` with its subtree and sets `*item` to null.
    static _fwkCODE REMOVE(fwkArchiveHierarchicalItemImpl** item);
    // Look-up and removal by name of a hierarchical child of `owner` (a group
    // or a hierarchical item).
    static fwkArchiveHierarchicalItemImpl* childOf(const fwkArchiveItemImpl* owner, const char* name);
    static _fwkCODE removeChildOf(const fwkArchiveItemImpl* owner, const char* name);
    // Loads `item`, just made as a child of its owner, from the netCDF group
    // `groupId`. An item that fails to load, or whose state reads removed,
    // leaves its owner's children and is destroyed. Returns the load's code.
    static _fwkCODE loadAsChild(fwkArchiveHierarchicalItemImpl* item, int groupId);
    _fwkCODE renameHierarchicalItem(const char* name, const char* newName);
    // Renames the hierarchical child `name` of `owner` (its netCDF group
    // too), keeping its contents, subtype and place: 0; 24 for a null name;
    // 17 when the archive is not open or read-only, or when `newName` is
    // taken (by a live or removed sibling, also one only in the file); 13 when
    // there is no such child or the file refuses; 16 for a new name that
    // cannot be stored.
    static _fwkCODE renameChildOf(const fwkArchiveItemImpl* owner, const char* name, const char* newName);

    // --- keyed records (each change rewrites "@data") ------------------------
    _fwkCODE createRecord(const char* key, const fwkVariant* value);
    boolean_t hasRecord(const char* key);
    _fwkCODE removeRecord(const char* key);
    _fwkCODE getRecord(const char* key, fwkVariant* out);
    _fwkCODE setRecord(const char* key, const fwkVariant* value);
    int seek(const char* key);
    // The item's own list; callers do not change it.
    fwkList<fwkUserData*>* getRecords();
    _fwkCODE sync();
    _fwkCODE serialize(fwkArray<unsigned char>* out, unsigned long* length);
    _fwkCODE deserialize(const fwkArray<unsigned char>* in, unsigned long* length, unsigned long offset);

private:
    // One int32 structural value.
    _fwkCODE getAttrInt(int index, int* value);

    int _subtype;
    int _state;
    fwkList<fwkUserData*> _records;
};

// ---------------------------------------------------------------------------
// A user item (kind 10): a named record list living in attributes of its
// group under its index ("@name", "@data"). The group loads "@userCount" of
// them.
// ---------------------------------------------------------------------------
class fwkArchiveUserItemImpl : public fwkArchiveItemImpl {
public:
    explicit fwkArchiveUserItemImpl(fwkArchiveGroupImpl* owner);
    ~fwkArchiveUserItemImpl() override;

    // Also frees the records.
    _fwkCODE clean_allList() override;

    // Writes a new user item of that index; the group's "@userCount" is left
    // to the caller.
    _fwkCODE build(const char* name, int index);
    _fwkCODE load(int index);
    _fwkCODE clean();

    // --- keyed records (each change rewrites "@data") ------------------------
    _fwkCODE createRecord(const char* key, const fwkVariant* value);
    boolean_t hasRecord(const char* key) const;
    _fwkCODE removeRecord(const char* key);
    _fwkCODE getRecord(const char* key, fwkVariant* out) const;
    _fwkCODE setRecord(const char* key, const fwkVariant* value);
    int seek(const char* key) const;
    const fwkList<fwkUserData*>* getRecords() const;
    _fwkCODE sync();
    _fwkCODE serialize(fwkArray<unsigned char>* out, unsigned long* length);
    _fwkCODE deserialize(const fwkArray<unsigned char>* in, unsigned long* length, unsigned long offset);

private:
    fwkList<fwkUserData*> _records;
};

// The direction of a formula parameter: four bytes carried unchanged.
enum fwkFLOW : std::int32_t { fwkFLOW_UNDEF = 0 };

// ---------------------------------------------------------------------------
// A formula (kind 2) of a group: "@name", "@lang", "@parCount" and "@body"
// among the group's attributes under the formula's index. Its parameters are
// its children.
// ---------------------------------------------------------------------------
class fwkArchiveFormulaImpl : public fwkArchiveItemImpl {
public:
    explicit fwkArchiveFormulaImpl(fwkArchiveGroupImpl* owner);
    ~fwkArchiveFormulaImpl() override;

    _fwkCODE build(const char* name, int index, const char* lang, const char* body);
    _fwkCODE load(int index);

    const char* getLanguage() const;
    const char* getBody() const;
    _fwkCODE setBody(const char* body);

    fwkArchiveParameterImpl* createParameter(const char* name, const char* path, fwkFLOW flow);
    // The parameter of that item name ("@param<index>").
    fwkArchiveParameterImpl* getParameter(const char* name) const;
    // 0 when the parameter exists; removes nothing.
    _fwkCODE deleteParameter(const char* name) const;
    fwkList<fwkArchiveParameterImpl*>* getParameters(fwkList<fwkArchiveParameterImpl*>* list) const;

private:
    fwkVariant _nameValue;
    fwkVariant _langValue;
    fwkVariant _bodyValue;
};

// ---------------------------------------------------------------------------
// A formula parameter (kind 3), item name "@param<index>": name, path text
// and flow packed into one char attribute of the formula:
// name "$$##$$##" path "$$##$$##" flow (4 bytes) "$$##$$##".
// ---------------------------------------------------------------------------
class fwkArchiveParameterImpl : public fwkArchiveItemImpl {
public:
    explicit fwkArchiveParameterImpl(fwkArchiveFormulaImpl* owner);
    ~fwkArchiveParameterImpl() override;

    _fwkCODE build(const char* name, int index, const char* path, fwkFLOW flow);
    _fwkCODE load(int index);
    _fwkCODE encode(const char* name, const char* path, fwkFLOW flow);
    _fwkCODE decode();

    // The decoded fields.
    const char* getParameterName() const;
    const char* getParameterPath() const;
    fwkFLOW getFlow() const;

private:
    fwkVariant _packed;
    fwkString _paramName;
    fwkString _paramPath;
    fwkFLOW _flow;
};

#endif
