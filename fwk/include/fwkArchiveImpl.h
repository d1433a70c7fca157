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
//    initial values with `setAttrValue`;
//  - loading road: `buildLoaded(name, id)` (writes nothing), then
//    `fwkArchiveItemImpl::load()`, then `loadAttrStructural(table, rows)`;
//    read counts with `getAttrCount` and texts with `getAttrText`, which refuse
//    malformed values instead of trusting the file;
//  - a child whose build or load fails is taken out of its owner's children
//    (`removeChild`) and deleted; a creation that must leave the file as it was
//    removes what it wrote first (`removeAttributes`, then the netCDF object);
//  - items owning data besides attributes and children override
//    `clean_allList` and call the base version.
#ifndef FWK_ARCHIVE_IMPL_H
#define FWK_ARCHIVE_IMPL_H

#include "fwkArray.h"
#include "fwkDefs.h"
#include "fwkList.h"
#include "fwkString.h"
#include "fwkVariant.h"

class fwkPath;
class fwkStringList;

class fwkArchiveItemImpl;
class fwkArchiveGroupImpl;
class fwkArchiveImpl;

// Kinds of items that are filled in with groups/channels (declared so that the
// tree can name them).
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

    // Encoded name in a per-thread buffer of 256 bytes that the next call on
    // the same thread overwrites. Null with a record when the kind is unknown,
    // the name null, the id outside 0..999, the length above 9999 or the
    // encoded name longer than 255 characters (callers report 16).
    static const char* encodeName(const char* name, _NODEKIND kind, int id, unsigned long length,
                                  boolean_t readable, boolean_t writable, boolean_t fixedLength);
    // The same into a caller's string: 0; 24 for a null `out`; 16 for the
    // refusals above; the string's failure code.
    static _fwkCODE encodeName(fwkString* out, const char* name, _NODEKIND kind, int id, unsigned long length,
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
    // Inquires the stored type and length and checks them against the maximal
    // length; fills `ncid`, `varid` too.
    _fwkCODE inquire(int* ncid, int* varid, int* ncType, unsigned long* length) const;
    _fwkCODE put(int ncType, unsigned long n, const void* data);

    fwkArchiveItemImpl* _owner;
    fwkTYPE _type;
    unsigned long long _length;
    unsigned long long _maxLength;
    fwkString _name;
    fwkString _codedName;
    boolean_t _fixedLength;
    boolean_t _readable;
    boolean_t _writable;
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
    // The netCDF object (group id, variable id or -1) holding the attributes.
    _fwkCODE attrIDs(int* ncid, int* varid);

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
    // Reads structural attribute `index` as a text into `buffer` (char type
    // required; a text stored without NUL is cut at the attribute's length and
    // terminated). Null with a record on failure.
    const char* getAttrText(int index, fwkVariant* buffer);
    // Reads structural attribute `index` as a count: one int32 value, not
    // negative. 18 with a record for anything else.
    _fwkCODE getAttrCount(int index, int* count);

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
};

// ---------------------------------------------------------------------------
// A group: a netCDF group of the archive file. The archive root is a group of
// kind 0 whose netCDF group is the file's root group.
//
// This layer builds and loads the group itself and its three counts; its
// children (time dimensions with the built-in "@event" base, sub-groups, event
// types, formulas, user and hierarchical items) are filled in with
// groups/channels.
// ---------------------------------------------------------------------------
class fwkArchiveGroupImpl : public fwkArchiveItemImpl {
public:
    explicit fwkArchiveGroupImpl(fwkArchiveGroupImpl* owner);
    ~fwkArchiveGroupImpl() override;

    // Creates the group in the file with its structural attributes.
    _fwkCODE build(const char* name);
    // Builds the group from the netCDF group `ncid`.
    _fwkCODE load(int ncid);

protected:
    // Loads the children of a group whose own attributes are loaded; filled in
    // with groups/channels (it refuses counts it cannot honour yet).
    _fwkCODE loadChildren();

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

    _fwkCODE build(const char* fileName);
    _fwkCODE open(const char* fileName);
    _fwkCODE close();
    _fwkCODE sync();
    boolean_t isOpen() const;
    const char* getFileName() const;
    const char* getVersion();

private:
    fwkString _fileName;
    fwkVariant _version;
};

#endif
