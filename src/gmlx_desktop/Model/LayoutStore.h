// The only code that reads and writes the workspace's saved arrangement: the
// hierarchical items "Layouts" and "Graphs" below the user-section root, with
// their keyed text records.
//
// Reading treats the trees as outside input: every record value must be char
// data of one column with a NUL within its length, texts and counts stay under
// the caps below, a graph's "type" must be a registered gadget class, geometry
// must be integers in range, names must not be empty. A bad item gets one
// message and is left out; everything else is kept. Reading writes nothing.
//
// Writing builds the new trees beside the live ones (under fixed side names
// that the reader never looks at) and swaps them in by renaming only when
// every step succeeded, so a failed save keeps the previous arrangement; the
// replaced trees stay under the side names until the next save. All
// of it goes to the workspace file under a temporary name, a copy of the
// previous file standing at its name until the new one is complete and
// flushed (fwkWorkspaceManagerImpl::beginSave): a kill or a full disk leaves
// the previous workspace file whole, and a copy that cannot be made fails the
// save with its reason. Every save writes, also one of what the file holds
// already.
//
// Texts (names, keys, values) are stored as UTF-8.
#ifndef GMLX_LAYOUT_STORE_H
#define GMLX_LAYOUT_STORE_H

#include "Model/LayoutArrangement.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class WorkspaceDataModel;
class WorkspaceItem;
class fwkArchiveHierarchicalItemImpl;
class fwkArchiveItemImpl;
class fwkUserData;
class fwkVariant;
class fwkWorkspaceManagerImpl;
template <class T> class fwkList;

namespace LayoutStore {

// Limits of what a read accepts.
constexpr int kMaxTextBytes = 1024;    // one name, key or value, NUL excluded
constexpr int kMaxRecords = 64;        // records of one item
constexpr int kMaxLayouts = 100;       // layouts of "Layouts"
constexpr int kMaxSubWindows = 256;    // sub-windows of one layout
constexpr int kMaxGraphs = 4096;       // graphs of "Graphs"
constexpr int kMaxChannels = 4096;     // channels of one graph
constexpr int kMaxCoordinate = 100000; // |x|, |y|, width and height

// Answers whether a graph's stored "type" names a registered gadget class.
// The reader keeps a graph of any type, or of none: making its gadget fails,
// and the load reports it among the graphs it could not create.
using TypeCheck = std::function<bool(const QString& type)>;
TypeCheck typeIn(const QStringList& registeredTypes);

// The workspace's arrangement. `messages` receives one line per item left out
// (and one per failure to reach the workspace). Without "Layouts" or "Graphs"
// the flags of the result say so and nothing else is read. A sub-window whose
// graph was left out goes with it; one whose graph is simply missing stays.
LayoutArrangement read(const fwkWorkspaceManagerImpl* workspace, const TypeCheck& isKnownType,
                       QStringList* messages);

// One saved graph, found by its workspace path (as the explorer gives it).
// False with a message when the path names no graph item or the item is bad;
// a bad channel is left out with a message and the rest is kept. A channel
// without "path" is left out with a debug line only, as one the workspace
// does not hold.
bool readGraph(const fwkWorkspaceManagerImpl* workspace, const QString& graphPath,
               const TypeCheck& isKnownType, SavedGraph* graph, QStringList* messages);

// Writes the arrangement as the workspace's saved arrangement and tells the
// explorer model. Items are named as given (a debug-message channel's name
// already carries "_" and its signal); a channel whose path is a
// debug-message channel also gets "KWTR_Message" and "KWTR_Signal". Graphs of
// equal names share one item: the later type and properties replace the
// earlier in place, the channels gather. `errors` receives the failure texts
// in the order met. True when nothing failed; on false the previous
// arrangement is kept whole. A channel whose path is not a node of the model
// is left out ("Invalid channel path") without failing the save.
bool write(WorkspaceDataModel* model, const LayoutArrangement& arrangement, QStringList* errors);

// True when the open workspace holds the arrangement as a save would write
// it: the stored arrangement reads whole and equals it, channels the save
// leaves out (their paths name no node) aside. False without an open
// workspace.
bool holds(const WorkspaceDataModel* model, const LayoutArrangement& arrangement);

// Every node of the model by its workspace path (the first in pre-order, as
// WorkspaceDataModel::matchPath finds it): one walk of the tree, so that the
// channels of an arrangement are resolved by look-up instead of a search of
// the tree per channel.
QHash<QString, WorkspaceItem*> nodesByPath(const WorkspaceDataModel* model);

// --- single stored items ----------------------------------------------------------
// The steps a save and a read take on one item, shared with the layout
// manager's members of the same names. Each refusal or failure writes its
// debug line under the name of the manager's member (`function`).

// The workspace path of an item ("::"-separated), the name of its node in
// the model.
QString pathOf(const fwkArchiveItemImpl* item);

// False, with its debug line, unless `workspace` is given and open.
bool workspaceOpen(const char* function, const fwkWorkspaceManagerImpl* workspace);

// False, with its debug line, for no parent or an empty name (or key).
bool itemArguments(const char* function, const fwkArchiveItemImpl* parent, const QString& name);

// The named child of `parent` (a group or a hierarchical item), made with
// `subtype` when missing; `created` says whether it was made. Null when the
// arguments are refused or the creation fails.
fwkArchiveHierarchicalItemImpl* childItem(fwkArchiveItemImpl* parent, const QString& name, int subtype,
                                          bool* created = nullptr);

// Sets the record `key` of `item`: an existing key is replaced in place, any
// other appended.
bool writeRecord(fwkArchiveHierarchicalItemImpl* item, const QString& key, const fwkVariant* value);

// Each entry as a text record, in key order, up to the first failure.
bool writeProperties(fwkArchiveHierarchicalItemImpl* item, const PropertyTexts& texts);

// Every record of the item as key -> text, read as the arrangement's records
// are: a record that is no text is left out with a debug line.
PropertyTexts readProperties(fwkArchiveHierarchicalItemImpl* item);

// --- stored items as plain nodes (the reader's input; built by the fuzz
// harness and by tests without a workspace file) -------------------------------

struct StoredItem {
    QByteArray name;
    int subtype = 0;
    const fwkList<fwkUserData*>* records = nullptr;
    QList<StoredItem> children;
};

// The node tree of a live hierarchical item (removed children left out); its
// record lists belong to the items and live while the workspace is open.
StoredItem storedItem(fwkArchiveHierarchicalItemImpl* item);

// The arrangement held by a "Layouts" and a "Graphs" node (either may be null).
LayoutArrangement readItems(const StoredItem* layouts, const StoredItem* graphs, const TypeCheck& isKnownType,
                            QStringList* messages);
bool readGraphItem(const StoredItem& graphItem, const TypeCheck& isKnownType, SavedGraph* graph,
                   QStringList* messages);

} // namespace LayoutStore

#endif
