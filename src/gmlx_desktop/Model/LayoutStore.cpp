/*
 * Moves the user's layouts and graphs between the workspace's item tree and the plain
 * LayoutArrangement structures. Reading takes StoredItem nodes of the live items, and Reader
 * checks names, kinds and records, leaving out what it cannot use. Writing builds complete trees
 * under side names, swaps them with the live ones by renaming, and commits or abandons the save as
 * a whole before the model is told of the result. The order matters: beginSave() precedes the
 * first change, and the batch of writes ends before commitSave(). holds() tells whether a save
 * would leave the stored arrangement as it is.
 */
#include "Model/LayoutStore.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "View/KWTR_MessageManager.h"

#include "fwkArchiveImpl.h"
#include "fwkPath.h"
#include "fwkUserData.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

#include <cstring>

namespace LayoutStore {

namespace {

const char kLayouts[] = "Layouts";
const char kGraphs[] = "Graphs";
// Where a save writes the new trees before swapping them in, and where the
// replaced trees go for the swap. The reader never looks at them; names
// beginning with "@" are structural and the explorer hides them.
const char kLayoutsNew[] = "@Layouts.new";
const char kGraphsNew[] = "@Graphs.new";
const char kLayoutsOld[] = "@Layouts.old";
const char kGraphsOld[] = "@Graphs.old";

// Keys of records that have a field of their own in SavedGraph or SavedChannel. Reader takes them
// out of the record map, so they do not show up again among the properties or the channel info.
const char kType[] = "type";
const char kPath[] = "path";
const char kMessage[] = "KWTR_Message";
const char kSignal[] = "KWTR_Signal";

// The getState() value that storedItem() and liveChild() require. A removed tree keeps its name in
// the file, so finding an item by name does not prove that it is live.
const int kLiveState = 1;

// The context must be the one named in the QT_TRANSLATE_NOOP marks of this file, otherwise the
// marked texts would not find their translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("LayoutStore", text);
}

// --- reading -------------------------------------------------------------------

// The text of a record value: char data, one column, a NUL within its rows,
// at most kMaxTextBytes before it. False for anything else.
bool valueText(const fwkVariant* value, QString* text)
{
    // The extra byte leaves room for the terminating NUL, so a text of exactly kMaxTextBytes
    // passes. A length of 0 fails, since even an empty text takes one byte.
    if (value == nullptr || value->type() != fwkTYPE_CHAR || value->depth() != 1 || value->length() == 0 ||
        value->length() > static_cast<unsigned long>(kMaxTextBytes) + 1) {
        return false;
    }
    const char* bytes = static_cast<const char*>(value->get(0, 0));
    if (bytes == nullptr) {
        return false;
    }
    // The search stays within the value's own length, so a value without a NUL is refused instead
    // of being read past its end. Bytes after the first NUL are ignored.
    const void* nul = std::memchr(bytes, '\0', value->length());
    if (nul == nullptr) {
        return false;
    }
    *text = QString::fromUtf8(bytes, static_cast<int>(static_cast<const char*>(nul) - bytes));
    return true;
}

bool keyText(const char* key, QString* text)
{
    if (key == nullptr) {
        return false;
    }
    // Looks one byte past the limit at most: enough to tell a key that is too long from one that
    // just fits, without measuring the whole of it.
    const size_t n = strnlen(key, static_cast<size_t>(kMaxTextBytes) + 1);
    if (n == 0 || n > static_cast<size_t>(kMaxTextBytes)) {
        return false;
    }
    *text = QString::fromUtf8(key, static_cast<int>(n));
    return true;
}

// Why a stored name cannot name an item, or empty when it can.
QString nameFault(const QByteArray& name)
{
    if (name.isEmpty()) {
        return tr("the name is empty");
    }
    if (name.size() > kMaxTextBytes) {
        return tr("the name is too long");
    }
    if (name.contains('\0')) {
        return tr("the name holds a NUL byte");
    }
    return QString();
}

// Checks stored items one at a time and turns them into the Saved structures. Its methods share
// m_badKeys, which each records() call starts afresh, so a method must ask about its own item's
// bad keys before it reads the records of another.
class Reader {
public:
    explicit Reader(QStringList* messages) : m_messages(messages) {}

    // Callers may pass no message list; the item is then left out silently.
    void skip(const QString& where, const QString& why)
    {
        if (m_messages != nullptr) {
            m_messages->append(tr("%1 left out: %2").arg(where, why));
        }
    }

    // Every record of the item as key -> text. False, with one message for
    // `where`, when the records cannot be taken as a whole (too many); a
    // single bad record is left out with a message of its own.
    bool records(const StoredItem& item, const QString& where, PropertyTexts* out)
    {
        out->clear();
        m_badKeys.clear();
        const fwkList<fwkUserData*>* list = item.records;
        // An item without a record list counts as one with no records, which is valid.
        const int n = list != nullptr ? list->count() : 0;
        if (n > kMaxRecords) {
            skip(where, tr("%1 records, more than %2").arg(n).arg(kMaxRecords));
            return false;
        }
        for (int i = 0; i < n; ++i) {
            const fwkUserData* record = list->at(i);
            QString key;
            QString value;
            if (record == nullptr || !keyText(record->getKey(), &key)) {
                // The key cannot be shown here, so the message gives the record's position,
                // counted from 1.
                skip(tr("%1, record %2").arg(where).arg(i + 1), tr("the key is empty or too long"));
                continue;
            }
            if (!valueText(record->getValue(), &value)) {
                skip(tr("%1, record \"%2\"").arg(where, key), tr("the value is not a text"));
                // Remembered so that the caller can tell a record that was bad from one that was
                // never there, and does not report the same fault twice.
                m_badKeys.insert(key);
                continue;
            }
            if (!out->contains(key)) { // the first of a repeated key, as the look-up finds it
                out->insert(key, value);
            }
        }
        return true;
    }

    // The item's name, or false with one message when it cannot be used.
    bool name(const StoredItem& item, const QString& parentWhere, int subtype, QString* out)
    {
        // The name is cut to 64 bytes for messages, because this line also serves names that are
        // refused for being too long.
        const QString shown = parentWhere + QLatin1Char('/') + QString::fromUtf8(item.name.left(64));
        const QString fault = nameFault(item.name);
        if (!fault.isEmpty()) {
            skip(shown, fault);
            return false;
        }
        // A child of the wrong kind is refused even when its name is fine, for example a channel
        // item lying directly among the graphs.
        if (item.subtype != subtype) {
            skip(shown, tr("kind %1 where %2 is expected").arg(item.subtype).arg(subtype));
            return false;
        }
        *out = QString::fromUtf8(item.name);
        return true;
    }

    // Children beyond `cap` are left out with one message.
    int capped(const StoredItem& item, const QString& where, int cap)
    {
        // With a cap of 3 and 5 children this reports once and returns 3, so the caller's loop
        // reads the first three.
        const int n = item.children.size();
        if (n > cap) {
            skip(tr("%1: items after the first %2").arg(where).arg(cap),
                 tr("%1 items, more than %2").arg(n).arg(cap));
            return cap;
        }
        return n;
    }

    bool subWindow(const StoredItem& item, const QString& layoutWhere, SavedSubWindow* out)
    {
        if (!name(item, layoutWhere, WorkspaceItem::ITEM_SUBWINDOW, &out->name)) {
            return false;
        }
        const QString where = layoutWhere + QLatin1Char('/') + out->name;
        if (!records(item, where, &out->properties)) {
            return false;
        }
        // A geometry value may be missing, but one that is present must be an integer in range,
        // otherwise the whole sub-window is left out. Positions may be negative and sizes may not:
        // an x of -1 passes, a width of -1 does not.
        for (const char* key : {"x", "y", "width", "height"}) {
            const QString k = QLatin1String(key);
            if (!out->properties.contains(k)) {
                continue;
            }
            bool ok = false;
            const int v = out->properties.value(k).toInt(&ok);
            const int low = (k == QLatin1String("x") || k == QLatin1String("y")) ? -kMaxCoordinate : 0;
            if (!ok || v < low || v > kMaxCoordinate) {
                skip(where, tr("\"%1\" is not an integer from %2 to %3").arg(k).arg(low).arg(kMaxCoordinate));
                return false;
            }
        }
        return true;
    }

    // Fills a channel from its records: first the path, then the message and signal pair that KWTR
    // channels need, and last the remaining records as info. A false result costs the graph this
    // one channel, not the graph itself.
    bool channel(const StoredItem& item, const QString& graphWhere, SavedChannel* out)
    {
        if (!name(item, graphWhere, WorkspaceItem::ITEM_GRAPH_CHANNEL, &out->name)) {
            return false;
        }
        const QString where = graphWhere + QLatin1Char('/') + out->name;
        PropertyTexts all;
        if (!records(item, where, &all)) {
            return false;
        }
        // take() removes the record from the map as well, so what is left at the end is exactly
        // the info of the channel.
        out->path = all.take(QLatin1String(kPath));
        if (out->path.isEmpty()) {
            // The channel is left out as one the workspace does not hold.
            if (!m_badKeys.contains(QLatin1String(kPath))) {
                qDebug() << "LayoutManager::plotGraphWithGivenInfo() - Unable to get channel path";
            }
            return false;
        }
        // Presence is noted before the texts are taken out, because afterwards a missing record
        // and an empty one look alike. The pair leaves the map for other channels too, where both
        // texts are dropped and the fields stay empty.
        const bool hasMessage = all.contains(QLatin1String(kMessage));
        const bool hasSignal = all.contains(QLatin1String(kSignal));
        const QString message = all.take(QLatin1String(kMessage));
        const QString signal = all.take(QLatin1String(kSignal));
        if (KWTR_MessageManager::isAn_KWTR_Channel(out->path)) {
            if (!hasSignal && !m_badKeys.contains(QLatin1String(kSignal))) {
                qDebug() << "LayoutManager::plotGraphWithGivenInfo() - Unable to get channel KWTR_Signal";
            }
            if (!hasMessage && !m_badKeys.contains(QLatin1String(kMessage))) {
                qDebug() << "LayoutManager::plotGraphWithGivenInfo() - Unable to get channel KWTR_Message";
            }
            // A channel saved without a pair (in a gadget that is no plot, or
            // a curve without one) has both texts empty and is kept as such.
            const bool noPair = hasSignal && hasMessage && signal.isEmpty() && message.isEmpty();
            if (!noPair) {
                // The signal is looked up first, so when neither text is known the message names
                // the signal alone.
                if (KWTR_MessageManager::getSignalFromString(signal) == KWTR_SIG_NONE) {
                    return lacks(where, kSignal, tr("no known \"KWTR_Signal\""));
                }
                const KWTR_Message known = KWTR_MessageManager::getMessageFromChannelPath(message);
                if (known == DBG_MSG_NOT_A_MESSAGE) {
                    return lacks(where, kMessage, tr("no known \"KWTR_Message\""));
                }
                // The message is stored as the text of the recognised value and not as it was
                // read, while the signal keeps its stored text. A comparison with this structure
                // thus sees the normalised message.
                out->message = KWTR_MessageManager::messageToString(known);
                out->signal = signal;
            }
        }
        out->info = all;
        return true;
    }

    // Reads one graph with its channels. Bad name, kind, records or type reject the graph; a bad
    // channel is left out and the rest of the graph is kept.
    bool graph(const StoredItem& item, SavedGraph* out)
    {
        if (!name(item, QLatin1String(kGraphs), WorkspaceItem::ITEM_GRAPH, &out->name)) {
            return false;
        }
        const QString where = QLatin1String(kGraphs) + QLatin1Char('/') + out->name;
        if (!records(item, where, &out->properties)) {
            return false;
        }
        // A type that names no gadget kind, or none, is kept: making the
        // gadget fails, and the load reports the graph it could not create.
        // A "type" record that is no text was left out with its message.
        out->type = out->properties.take(QLatin1String(kType));
        // Must come before the channels are read, since reading a channel's records replaces the
        // set of bad keys.
        if (m_badKeys.contains(QLatin1String(kType))) {
            return false;
        }
        const int n = capped(item, where, kMaxChannels);
        for (int i = 0; i < n; ++i) {
            SavedChannel c;
            if (channel(item.children.at(i), where, &c)) {
                out->channels.append(c);
            }
        }
        return true;
    }

private:
    // Leaves out an item that lacks a record the item needs; a record left
    // out as bad has had its message.
    bool lacks(const QString& where, const char* key, const QString& why)
    {
        if (!m_badKeys.contains(QLatin1String(key))) {
            skip(where, why);
        }
        return false;
    }

    // Not owned, and null when the caller wants no messages.
    QStringList* m_messages;
    QSet<QString> m_badKeys; // keys of the records last read that were left out
};

} // namespace

// --- single stored items -----------------------------------------------------

namespace {

// Gives lines of the form LayoutManager::createRecord() - var is NULL, without the quotes and
// extra blanks that qDebug() adds by default.
void debugLine(const char* function, const QString& text)
{
    qDebug().nospace().noquote() << "LayoutManager::" << function << "() - " << text;
}

} // namespace

// The null test comes first because isOpen() is called on the pointer. `function` serves the debug
// line alone and names the operation that asked.
bool workspaceOpen(const char* function, const fwkWorkspaceManagerImpl* workspace)
{
    if (workspace == nullptr) {
        debugLine(function, "wksRef == NULL");
        return false;
    }
    if (!workspace->isOpen()) {
        debugLine(function, "wksRef->isOpen() returned false");
        return false;
    }
    return true;
}

// Shared by the look-up of items and the writing of records; for a record the `parent` is the item
// itself and the `name` is the record's key.
bool itemArguments(const char* function, const fwkArchiveItemImpl* parent, const QString& name)
{
    if (parent == nullptr) {
        debugLine(function, "parent is NULL");
        return false;
    }
    if (name.isEmpty()) {
        debugLine(function, "name is empty");
        return false;
    }
    return true;
}

// Finds the child or creates it. An existing child is returned as it is, without comparing its
// kind with `subtype`, so writing two entries with one name under one parent fills the same item
// twice.
fwkArchiveHierarchicalItemImpl* childItem(fwkArchiveItemImpl* parent, const QString& name, int subtype,
                                          bool* created)
{
    // Cleared before the checks, so every early return leaves it false. It becomes true just when
    // this call has made the item.
    if (created != nullptr) {
        *created = false;
    }
    if (!itemArguments("createHierarchicalItem", parent, name)) {
        return nullptr;
    }
    const QByteArray n = FwkText::toFwk(name);
    fwkArchiveHierarchicalItemImpl* item = fwkArchiveHierarchicalItemImpl::childOf(parent, n.constData());
    if (item != nullptr) {
        return item;
    }
    // Groups and hierarchical items each have a creation method of their own, so the parent's real
    // class decides. A parent of another class gives null.
    if (auto* group = dynamic_cast<fwkArchiveGroupImpl*>(parent)) {
        item = group->createHierarchicalItem(n.constData(), subtype);
    } else if (auto* owner = dynamic_cast<fwkArchiveHierarchicalItemImpl*>(parent)) {
        item = owner->createHierarchicalItem(n.constData(), subtype);
    }
    if (created != nullptr) {
        *created = item != nullptr;
    }
    return item;
}

// Creates the record or replaces its value, so writing a key twice keeps the later value. The
// caller keeps `value`, which must be valid during the call.
bool writeRecord(fwkArchiveHierarchicalItemImpl* item, const QString& key, const fwkVariant* value)
{
    const char function[] = "createRecord";
    if (!itemArguments(function, item, key)) {
        return false;
    }
    const QByteArray k = FwkText::toFwk(key);
    if (value == nullptr) {
        debugLine(function, "var is NULL");
        return false;
    }
    if (item->hasRecord(k.constData())) {
        if (item->setRecord(k.constData(), value) != fwkOK) {
            debugLine(function, "Unable to set record");
            return false;
        }
    } else if (item->createRecord(k.constData(), value) != fwkOK) {
        debugLine(function, "Unable to create record");
        return false;
    }
    return true;
}

namespace {

bool writeText(fwkArchiveHierarchicalItemImpl* item, const QString& key, const QString& text)
{
    // Held in a variable because the fwkVariant below is built from its bytes.
    const QByteArray v = FwkText::toFwk(text);
    // The length includes the NUL that QByteArray keeps after its data, as valueText() refuses a
    // value without one: "abc" is written as 4 bytes, an empty text as 1.
    const fwkVariant value(fwkTYPE_CHAR, v.constData(), static_cast<unsigned long>(v.size()) + 1);
    return writeRecord(item, key, &value);
}

} // namespace

// Stops at the first record that fails; those written before it stay. Records of the item whose
// keys are not in `texts` are not touched.
bool writeProperties(fwkArchiveHierarchicalItemImpl* item, const PropertyTexts& texts)
{
    if (item == nullptr) {
        debugLine("setProperties", "parent is NULL");
        return false;
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!writeText(item, it.key(), it.value())) {
            debugLine("setProperties", "Unable to save properties");
            return false;
        }
    }
    return true;
}

// Reads the records of a single item with the same checks as a whole arrangement. What cannot be
// read goes to the debug output and not to the caller, who gets the remaining texts, or none when
// there are too many records.
PropertyTexts readProperties(fwkArchiveHierarchicalItemImpl* item)
{
    PropertyTexts texts;
    if (item == nullptr) {
        debugLine("getProperties", "item is NULL");
        return texts;
    }
    // Only the name and the records are filled in, which is all that Reader::records() uses.
    StoredItem node;
    node.name = QByteArray(item->getName() != nullptr ? item->getName() : "");
    node.records = item->getRecords();
    // Tested here because Reader would take a missing list for an item without records and say
    // nothing.
    if (node.records == nullptr) {
        debugLine("getProperties", "Unable to retrieve record list from hierarchical item");
        return texts;
    }
    QStringList messages;
    Reader(&messages).records(node, QString::fromUtf8(node.name), &texts);
    for (const QString& message : messages) {
        debugLine("getProperties", message);
    }
    return texts;
}

namespace {

// --- writing -------------------------------------------------------------------

class Writer {
public:
    explicit Writer(QStringList* errors) : m_errors(errors) {}

    // Reports the text and marks the whole save as failed, which makes write() abandon it. A
    // problem that should not cost the user the save goes through note() instead.
    void fail(const char* text)
    {
        note(text);
        m_ok = false;
    }
    // `text` with its "%1" replaced by `detail`.
    void fail(const char* text, const QString& detail)
    {
        if (m_errors != nullptr) {
            m_errors->append(tr(text).arg(detail));
        }
        m_ok = false;
    }
    // Adds a text to the errors without failing the save, so write() can return true and still
    // leave entries in the error list.
    void note(const char* text)
    {
        if (m_errors != nullptr) {
            m_errors->append(tr(text));
        }
    }
    bool ok() const { return m_ok; }

    // Writes one graph with its properties and channels below `graphs`. The keys of `nodes` are
    // the paths the model holds. After a failed channel the loop goes on, so the error list covers
    // the remaining channels too.
    void graph(fwkArchiveHierarchicalItemImpl* graphs, const SavedGraph& g,
               const QHash<QString, WorkspaceItem*>& nodes)
    {
        fwkArchiveHierarchicalItemImpl* item = childItem(graphs, g.name, WorkspaceItem::ITEM_GRAPH);
        if (item == nullptr) {
            fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to get graph item"));
            return;
        }
        if (!writeText(item, QLatin1String(kType), g.type)) {
            note(QT_TRANSLATE_NOOP("LayoutStore", "Unable to set/create record layout/subWindow/type"));
        }
        if (!writeProperties(item, g.properties)) {
            fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to save gadget properties"));
        }
        for (const SavedChannel& c : g.channels) {
            // A channel whose path the model does not hold is noted and not written. holds() drops
            // the same channels before it compares, so the two rules must change together.
            if (!nodes.contains(c.path)) {
                note(QT_TRANSLATE_NOOP("LayoutStore", "Invalid channel path"));
                continue;
            }
            fwkArchiveHierarchicalItemImpl* ch = childItem(item, c.name, WorkspaceItem::ITEM_GRAPH_CHANNEL);
            if (ch == nullptr) {
                fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to get graph item"));
                continue;
            }
            if (!writeText(ch, QLatin1String(kPath), c.path)) {
                note(QT_TRANSLATE_NOOP("LayoutStore", "unable to create the record: path"));
            }
            // Both records are written even when the texts are empty. Reader::channel() accepts
            // two empty records as a channel without a pair, but reports missing ones as a fault.
            if (KWTR_MessageManager::isAn_KWTR_Channel(c.path)) {
                if (!writeText(ch, QLatin1String(kMessage), c.message)) {
                    note(QT_TRANSLATE_NOOP("LayoutStore", "unable to create the record: KWTR_Message"));
                }
                if (!writeText(ch, QLatin1String(kSignal), c.signal)) {
                    note(QT_TRANSLATE_NOOP("LayoutStore", "unable to create the record: KWTR_Signal"));
                }
            }
            if (!writeProperties(ch, c.info)) {
                fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to save channel properties"));
            }
        }
    }

    // The manager's properties become records of the root item itself, and each layout becomes a
    // child with its sub-windows below. A layout that cannot be made does not stop the others,
    // although the save has failed by then.
    void layouts(fwkArchiveHierarchicalItemImpl* root, const LayoutArrangement& a)
    {
        if (!writeProperties(root, a.managerProperties)) {
            fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to save layout manager properties"));
        }
        for (const SavedLayout& layout : a.layouts) {
            fwkArchiveHierarchicalItemImpl* item = childItem(root, layout.name, WorkspaceItem::ITEM_LAYOUT);
            if (item == nullptr) {
                fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to get Layout Item"));
                continue;
            }
            for (const SavedSubWindow& w : layout.subWindows) {
                fwkArchiveHierarchicalItemImpl* sub = childItem(item, w.name, WorkspaceItem::ITEM_SUBWINDOW);
                if (sub == nullptr) {
                    fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to get graph layout item reference"));
                } else if (!writeProperties(sub, w.properties)) {
                    fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to save graph properties"));
                }
            }
        }
    }

private:
    QStringList* m_errors;
    bool m_ok = true;
};

// A live, empty item under a side name: what is there (the trees the last
// save replaced, or what a failed save left) is removed first, its groups
// used again.
fwkArchiveHierarchicalItemImpl* freshSideItem(fwkArchiveGroupImpl* root, const char* name, int subtype)
{
    // If the old tree cannot be removed the result is null, so new items are never mixed with
    // those left from an earlier save.
    if (root->getHierarchicalItem(name) != nullptr && root->removeHierarchicalItem(name) != fwkOK) {
        return nullptr;
    }
    return root->createHierarchicalItem(name, subtype);
}

// Moves the trees written under the side names to the live names. The trees
// they replace go aside first; a failing move undoes those before it, so the
// file keeps one arrangement.
bool swapIn(fwkArchiveGroupImpl* root)
{
    struct Move {
        const char* from;
        const char* to;
    };
    // Filled in the order the renames run. First "Graphs" and "Layouts" go to their ".old" names,
    // then the ".new" trees take the names that have become free. The other way round, the new
    // names would still be in use.
    QList<Move> moves;
    for (const Move& m : {Move{kGraphs, kGraphsOld}, Move{kLayouts, kLayoutsOld}}) {
        // A tree removed earlier keeps its group, and so its name, in the
        // file: taken again (live and empty), it goes aside like any other.
        const int subtype = m.from == kGraphs ? WorkspaceItem::ITEM_GRAPHS : WorkspaceItem::ITEM_LAYOUTS;
        // kGraphs and kLayouts are compared by address in this loop, which holds because the moves
        // are built from these very arrays.
        if (root->getHierarchicalItem(m.from) != nullptr ||
            root->createHierarchicalItem(m.from, subtype) != nullptr) {
            moves.append(m);
        }
    }
    // Copied before the two moves of the new trees are added, so it lists just the replaced trees
    // that are to be parked at the end.
    const QList<Move> aside = moves;
    moves.append(Move{kGraphsNew, kGraphs});
    moves.append(Move{kLayoutsNew, kLayouts});
    for (int i = 0; i < moves.size(); ++i) {
        if (root->renameHierarchicalItem(moves[i].from, moves[i].to) != fwkOK) {
            // Undone from the last to the first because the names depend on each other. If the
            // fourth move fails, "Graphs" must first go back to "@Graphs.new" before "@Graphs.old"
            // can become "Graphs" again.
            for (int j = i - 1; j >= 0; --j) {
                root->renameHierarchicalItem(moves[j].to, moves[j].from);
            }
            return false;
        }
    }
    // The replaced trees take the side names, where the next save removes
    // them and writes its trees into the same groups: the file does not grow
    // from save to save, and a removal followed by writes into the same
    // groups costs the file much less than removing one tree and writing
    // another.
    for (const Move& m : aside) {
        // Runs only after every move has succeeded, so the new trees are already live and the side
        // names are free to take the replaced ones.
        root->renameHierarchicalItem(m.to, m.from == kGraphs ? kGraphsNew : kLayoutsNew);
    }
    return true;
}

} // namespace

// `path` lives only in this function, so the text is copied into a QString before it goes. The
// parts are joined by "::", the separator that readGraph() relies on when it takes a path apart.
QString pathOf(const fwkArchiveItemImpl* item)
{
    fwkPath path("", "::");
    return FwkText::fromFwk(item->getPath(&path));
}

// The set is captured by value, so the returned check stays usable after the list of types is
// gone.
TypeCheck typeIn(const QStringList& registeredTypes)
{
    const QSet<QString> set(registeredTypes.cbegin(), registeredTypes.cend());
    return [set](const QString& type) { return set.contains(type); };
}

StoredItem storedItem(fwkArchiveHierarchicalItemImpl* item)
{
    // Two levels below the tree items hold everything that is read.
    std::function<StoredItem(fwkArchiveHierarchicalItemImpl*, int)> node =
        [&node](fwkArchiveHierarchicalItemImpl* it, int depth) {
            StoredItem out;
            out.name = QByteArray(it->getName() != nullptr ? it->getName() : "");
            out.subtype = it->getSubtype();
            // The node keeps the item's own record list and no copy of the records, so a
            // StoredItem has to be used while the item is still there and unchanged.
            out.records = it->getRecords();
            fwkList<fwkArchiveHierarchicalItemImpl*> children;
            // For "Graphs" at depth 0 the graphs are at depth 1 and the channels at depth 2, where
            // the descent ends. Items that give no child list simply have no children.
            if (depth < 2 && it->getHierarchicalItems(&children) != nullptr) {
                for (int i = 0; i < children.count(); ++i) {
                    // Removed items are passed over here. The item at the top is not tested, so
                    // read() and readGraph() obtain it through liveChild().
                    if (children.at(i)->getState() == kLiveState) {
                        out.children.append(node(children.at(i), depth + 1));
                    }
                }
            }
            return out;
        };
    // The lambda calls itself through the reference to `node`, so it must not outlive this
    // function.
    return node(item, 0);
}

// Builds the arrangement from the two trees. When either is missing, only the two flags are filled
// in, as layouts without graphs, or the reverse, are not read.
LayoutArrangement readItems(const StoredItem* layouts, const StoredItem* graphs,
                            const TypeCheck& /*isKnownType*/, QStringList* messages)
{
    Reader reader(messages);
    LayoutArrangement a;
    a.hasLayouts = layouts != nullptr;
    a.hasGraphs = graphs != nullptr;
    if (layouts == nullptr || graphs == nullptr) {
        return a;
    }
    // Graphs first: a sub-window whose graph was left out goes with it.
    QSet<QString> rejected;
    const int nGraphs = reader.capped(*graphs, QLatin1String(kGraphs), kMaxGraphs);
    for (int i = 0; i < nGraphs; ++i) {
        SavedGraph g;
        if (reader.graph(graphs->children.at(i), &g)) {
            a.graphs.append(g);
        } else {
            // Decoded the same way as the sub-window names it is compared with below.
            rejected.insert(QString::fromUtf8(graphs->children.at(i).name));
        }
    }
    if (!reader.records(*layouts, QLatin1String(kLayouts), &a.managerProperties)) {
        a.managerProperties.clear();
    }
    const int nLayouts = reader.capped(*layouts, QLatin1String(kLayouts), kMaxLayouts);
    for (int i = 0; i < nLayouts; ++i) {
        const StoredItem& item = layouts->children.at(i);
        SavedLayout layout;
        // A layout with an unusable name is left out together with its sub-windows.
        if (!reader.name(item, QLatin1String(kLayouts), WorkspaceItem::ITEM_LAYOUT, &layout.name)) {
            continue;
        }
        const QString where = QLatin1String(kLayouts) + QLatin1Char('/') + layout.name;
        const int n = reader.capped(item, where, kMaxSubWindows);
        for (int j = 0; j < n; ++j) {
            SavedSubWindow w;
            // Only sub-windows of rejected graphs are dropped here. One whose name matches no
            // stored graph at all is kept.
            if (reader.subWindow(item.children.at(j), where, &w) && !rejected.contains(w.name)) {
                layout.subWindows.append(w);
            }
        }
        // Added even when no sub-window is left, so an empty layout survives loading.
        a.layouts.append(layout);
    }
    return a;
}

bool readGraphItem(const StoredItem& graphItem, const TypeCheck& /*isKnownType*/, SavedGraph* graph,
                   QStringList* messages)
{
    Reader reader(messages);
    // Read into a local first, so the caller's graph is untouched when the result is false.
    SavedGraph g;
    if (!reader.graph(graphItem, &g)) {
        return false;
    }
    *graph = g;
    return true;
}

namespace {

// The user-section root; null with the text of what is missing in `fault`
// (`notOpen` for a closed workspace).
fwkArchiveGroupImpl* userRoot(const fwkWorkspaceManagerImpl* workspace, const char* notOpen,
                              const char** fault)
{
    // Stays null in the first two branches; the third assigns it within its condition. The fault
    // is an untranslated text that is only marked for translation, and the caller passes it
    // through tr().
    fwkArchiveGroupImpl* root = nullptr;
    if (workspace == nullptr) {
        *fault = QT_TRANSLATE_NOOP("LayoutStore", "Unable to get workspace reference");
    } else if (!workspace->isOpen()) {
        *fault = notOpen;
    } else if ((root = workspace->getRootItem(USER_ARCHIVE)) == nullptr) {
        *fault = QT_TRANSLATE_NOOP("LayoutStore", "Unable to get user data item");
    }
    return root;
}

const fwkArchiveGroupImpl* rootToRead(const fwkWorkspaceManagerImpl* workspace, QStringList* messages)
{
    const char* fault = nullptr;
    const fwkArchiveGroupImpl* root =
        userRoot(workspace, QT_TRANSLATE_NOOP("LayoutStore", "No workspace loaded"), &fault);
    // `fault` is set in every case where the root is null, so there is a text to translate
    // whenever this is reached.
    if (root == nullptr && messages != nullptr) {
        messages->append(tr(fault));
    }
    return root;
}

// Gives null both for a name that does not exist and for an item that was removed but still has
// its name in the file.
fwkArchiveHierarchicalItemImpl* liveChild(const fwkArchiveItemImpl* owner, const char* name)
{
    fwkArchiveHierarchicalItemImpl* item = fwkArchiveHierarchicalItemImpl::childOf(owner, name);
    return item != nullptr && item->getState() == kLiveState ? item : nullptr;
}

// Tells the model of `item` and the items below it as if each had just been
// created under its parent; each one is refreshed once its own items are in,
// when `refresh` is set (the items below always are).
void announce(WorkspaceDataModel* model, const QString& parentPath, fwkArchiveItemImpl* item, bool refresh)
{
    const QString path = pathOf(item);
    // The item goes in before its children, as its path is the parent path they are added under.
    model->addHierarchicalItem(parentPath, path);
    fwkList<fwkArchiveItemImpl*>* children = item->getChildren();
    const int n = children != nullptr ? children->count() : 0;
    for (int i = 0; i < n; ++i) {
        fwkArchiveItemImpl* child = children->at(i);
        if (child != nullptr && child->getKind() == fwkNetCDFHelper::NODEKIND_HIERARCHICAL) {
            announce(model, path, child, true);
        }
    }
    // Comes after the loop, so the refresh finds the item's children already in the model.
    if (refresh) {
        model->refreshItem(path);
    }
}

} // namespace

// An arrangement without any content can mean a closed workspace, which adds a message, or a
// workspace that lacks one of the trees, which adds none and shows in the two flags.
LayoutArrangement read(const fwkWorkspaceManagerImpl* workspace, const TypeCheck& isKnownType,
                       QStringList* messages)
{
    const fwkArchiveGroupImpl* root = rootToRead(workspace, messages);
    if (root == nullptr) {
        return LayoutArrangement();
    }
    fwkArchiveHierarchicalItemImpl* layouts = liveChild(root, kLayouts);
    fwkArchiveHierarchicalItemImpl* graphs = liveChild(root, kGraphs);
    if (layouts == nullptr || graphs == nullptr) {
        LayoutArrangement a;
        a.hasLayouts = layouts != nullptr;
        a.hasGraphs = graphs != nullptr;
        return a;
    }
    // Both nodes are kept in variables because readItems() takes pointers to them.
    const StoredItem l = storedItem(layouts);
    const StoredItem g = storedItem(graphs);
    return readItems(&l, &g, isKnownType, messages);
}

bool readGraph(const fwkWorkspaceManagerImpl* workspace, const QString& graphPath,
               const TypeCheck& isKnownType, SavedGraph* graph, QStringList* messages)
{
    const fwkArchiveGroupImpl* root = rootToRead(workspace, messages);
    if (root == nullptr) {
        return false;
    }
    // Only paths directly below the user section's "Graphs" tree are accepted. If the root's path
    // is R, then R::Graphs::G1 leaves "G1", which is looked up as the name of a child.
    const QString prefix = pathOf(root) + QLatin1String("::") + QLatin1String(kGraphs) + QLatin1String("::");
    fwkArchiveHierarchicalItemImpl* graphs = liveChild(root, kGraphs);
    fwkArchiveHierarchicalItemImpl* item = nullptr;
    if (graphs != nullptr && graphPath.startsWith(prefix)) {
        item = liveChild(graphs, FwkText::toFwk(graphPath.mid(prefix.size())).constData());
    }
    if (item == nullptr) {
        if (messages != nullptr) {
            messages->append(tr("No saved graph at %1").arg(graphPath));
        }
        return false;
    }
    const StoredItem stored = storedItem(item);
    return readGraphItem(stored, isKnownType, graph, messages);
}

// Walks the model once, so that a save with many channels can look up each path in the hash
// instead of searching the tree every time. The items belong to the model, and the pointers hold
// only as long as it keeps them.
QHash<QString, WorkspaceItem*> nodesByPath(const WorkspaceDataModel* model)
{
    QHash<QString, WorkspaceItem*> out;
    if (model == nullptr) {
        return out;
    }
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = model->rowCount(parent);
        for (int i = 0; i < rows; ++i) {
            const QModelIndex index = model->index(i, 0, parent);
            // A void pointer has to be cast back to the type it was made from, here TreeItem,
            // before the step down to WorkspaceItem. A direct cast would be wrong if the base did
            // not lie at the start of the object.
            auto* node = static_cast<WorkspaceItem*>(static_cast<TreeItem*>(index.internalPointer()));
            if (node != nullptr && !out.contains(node->getPath())) { // the first in pre-order, as matchPath
                out.insert(node->getPath(), node);
            }
            walk(index);
        }
    };
    walk(QModelIndex());
    return out;
}

// Compares the arrangement with what read() finds in the open workspace. Order counts, since
// layouts, graphs and channels are lists: the same graphs in another order give false.
bool holds(const WorkspaceDataModel* model, const LayoutArrangement& arrangement)
{
    const fwkWorkspaceManagerImpl* workspace = model != nullptr ? model->getWksRef() : nullptr;
    if (workspace == nullptr || !workspace->isOpen()) {
        return false;
    }
    const QHash<QString, WorkspaceItem*> nodes = nodesByPath(model);
    // Works on a copy, from which the channels a save would skip are removed. Otherwise an
    // arrangement with such a channel would never equal the stored one, not even right after a
    // save.
    LayoutArrangement written = arrangement;
    for (SavedGraph& g : written.graphs) {
        // Runs backwards so that removing a channel does not shift those still to be looked at.
        for (int i = g.channels.size() - 1; i >= 0; --i) {
            if (!nodes.contains(g.channels.at(i).path)) {
                g.channels.removeAt(i);
            }
        }
    }
    QStringList messages;
    const LayoutArrangement stored = read(
        workspace, [](const QString&) { return true; }, &messages);
    // A message means that something in the file was left out while reading, so the file holds
    // more than the comparison sees and the answer is false.
    return messages.isEmpty() && stored.hasLayouts && stored.hasGraphs &&
           stored.managerProperties == written.managerProperties && stored.layouts == written.layouts &&
           stored.graphs == written.graphs;
}

// Replaces the stored trees with `arrangement` or leaves the file as it was. True means that the
// save was committed; `errors` may still hold notes about channels or records that were skipped.
// Once beginSave() has succeeded, the model is updated on both outcomes.
bool write(WorkspaceDataModel* model, const LayoutArrangement& arrangement, QStringList* errors)
{
    Writer writer(errors);
    if (model == nullptr) {
        writer.fail(QT_TRANSLATE_NOOP("LayoutStore", "No model set"));
        return false;
    }
    const char* fault = nullptr;
    fwkArchiveGroupImpl* root =
        userRoot(model->getWksRef(), QT_TRANSLATE_NOOP("LayoutStore", "No workspace open"), &fault);
    if (root == nullptr) {
        writer.fail(fault);
        return false;
    }
    // Taken before the trees change. Writer uses it only to test which channel paths exist.
    const QHash<QString, WorkspaceItem*> nodes = nodesByPath(model);
    fwkWorkspaceManagerImpl* workspace = model->getWksRef();
    // Every write goes to a file that replaces the workspace file only when
    // complete: a kill or a full disk leaves the previous file whole.
    if (workspace->beginSave() != fwkOK) {
        // A value of 0 means there is no system error to show, so the plain text is used instead
        // of one with a reason.
        const int error = workspace->saveError();
        if (error != 0) {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore",
                                          "Unable to write the workspace file: no copy of it can "
                                          "be made in its folder (%1). The file is unchanged."),
                        qt_error_string(error));
        } else {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to write the workspace file"));
        }
        return false;
    }
    {
        // Every write below reaches the file with one flush, when the batch ends.
        fwkArchiveDefineSession batch(root);
        fwkArchiveHierarchicalItemImpl* graphs = freshSideItem(root, kGraphsNew, WorkspaceItem::ITEM_GRAPHS);
        fwkArchiveHierarchicalItemImpl* layouts =
            freshSideItem(root, kLayoutsNew, WorkspaceItem::ITEM_LAYOUTS);
        if (layouts == nullptr) {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to get Layout Info Item"));
        } else if (graphs == nullptr) {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to get Graph Info Item"));
        } else {
            writer.layouts(layouts, arrangement);
            for (const SavedGraph& g : arrangement.graphs) {
                writer.graph(graphs, g, nodes);
            }
        }
        // The live trees are touched only when everything was written without a failure. If not,
        // they keep their names and the save is abandoned further down.
        const bool swapped = writer.ok() && swapIn(root);
        if (writer.ok() && !swapped) {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to replace the saved layouts"));
        }
        // Ended by hand so that its result can still fail the save; commitSave() below must not
        // run on writes that did not get through.
        if (batch.end() != fwkOK) {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to write the workspace file"));
        }
    }
    // A commit that fails stays in this branch, so abandonSave() runs only for failures from
    // before the commit.
    if (writer.ok() && workspace->commitSave() != fwkOK) {
        const int error = workspace->saveError();
        if (error != 0) {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore",
                                          "Unable to write the workspace file (%1). The file is unchanged."),
                        qt_error_string(error));
        } else {
            writer.fail(QT_TRANSLATE_NOOP("LayoutStore", "Unable to write the workspace file"));
        }
    } else if (!writer.ok()) {
        workspace->abandonSave();
    }
    // The trees are new items either way: the saved ones, or the previous
    // ones read back from the file after a failure. The model drops the
    // former folders and is told of every item of the present ones.
    const QString rootPath = pathOf(root);
    model->removeHierarchicalItem(rootPath, QLatin1String(kGraphs), WorkspaceItem::ITEM_GRAPHS);
    model->removeHierarchicalItem(rootPath, QLatin1String(kLayouts), WorkspaceItem::ITEM_LAYOUTS);
    for (const char* name : {kGraphs, kLayouts}) {
        if (fwkArchiveHierarchicalItemImpl* tree = fwkArchiveHierarchicalItemImpl::childOf(root, name)) {
            // Graphs are announced first. The "Graphs" folder itself is not refreshed, while
            // "Layouts" is, and by then both trees are in the model.
            announce(model, rootPath, tree, name == kLayouts);
        }
    }
    return writer.ok();
}

} // namespace LayoutStore
