/*
 * Runs application code on arbitrary bytes and checks rules that must hold whatever the bytes are.
 * A fuzz function takes a pointer and a size, and either carves its parameters from the leading
 * bytes or uses the input whole as a file or document. It then compares results with each other,
 * with a value read back or with a simple model computed here. A rule that fails goes to broken(),
 * which prints the target and the rule and aborts, so returning 0 means that no check failed. The
 * helpers in the unnamed namespaces hold checks and input builders for the targets that follow
 * them.
 */
#include "appFuzzTargets.h"

#include "Model/AppSettings.h"
#include "Model/LayoutStore.h"
#include "Model/SessionInfo.h"
#include "View/ImportExport/CsvPreview.h"
#include "View/KWTR_MessageManager.h"
#include "View/PlotWidget/PlotText.h"
#include "View/TrackWidget/gpxhandler.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkUserData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Does not return, so code after a failed check never runs, and later steps may rely on what the
// earlier checks established.
[[noreturn]] void broken(const char* target, const char* what)
{
    std::fprintf(stderr, "\nfuzz %s: %s\n", target, what);
    // abort() need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// Lets critical and fatal messages through to stderr and discards the rest. After a fatal message
// Qt itself ends the process once this handler returns, so the text has to be out by then.
void dropMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::fflush(stderr);
    }
}

// The caller must supply eight readable bytes. They are copied because p may not be aligned for a
// double, and they are taken in the byte order of the machine. Any bit pattern can come out,
// including NaN and the infinities.
double readDouble(const uint8_t* p)
{
    double v = 0.0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A word as the decoder reads it: finite and not the no-sample value.
bool isWord(double v)
{
    return std::isfinite(v) && v != NO_SAMPLE_VALUE;
}

// The word's 32 bits as an exact double in 0 .. 2^32 - 1.
double lowWord(double v)
{
    // fmod keeps the sign of its first argument, so a negative word leaves a remainder below zero
    // that is moved up by 2^32. For example -1.5 truncates to -1 and becomes 4294967295, the same
    // low 32 bits as -1 in two's complement. The argument must be finite, since fmod of an
    // infinity is NaN.
    double low = std::fmod(std::trunc(v), 4294967296.0);
    return low < 0.0 ? low + 4294967296.0 : low;
}

// Checks the path lookup against a plain search through the message names, and checks that both
// ways of asking whether the path belongs to a message agree.
void checkMessagePath(const QString& path)
{
    const char* target = "debug_messages";
    const KWTR_Message message = KWTR_MessageManager::getMessageFromChannelPath(path);
    if (message < 0 || message > DBG_MSG_NOT_A_MESSAGE)
        broken(target, "message outside 0..20");
    if (KWTR_MessageManager::isAn_KWTR_Channel(path) != (message != DBG_MSG_NOT_A_MESSAGE))
        broken(target, "isAn_KWTR_Channel disagrees with getMessageFromChannelPath");
    // The first message whose name, in either spelling, the path holds, and
    // only that one.
    for (int m = 0; m < DBG_MSG_NOT_A_MESSAGE; ++m) {
        const QString name = KWTR_MessageManager::messageToString(static_cast<KWTR_Message>(m));
        // The second spelling is derived from the first. For a name without that prefix both
        // strings are equal, and the second test changes nothing.
        QString otherName = name;
        otherName.replace(QLatin1String("KELPOR_"), QLatin1String("ZARDUN_"));
        const bool held = path.contains(name) || path.contains(otherName);
        // If no message was found, `message` is the end value, every m lies below it, and so no
        // name at all may occur in the path. Names of messages after the one found may occur,
        // because the lowest one wins.
        if (m < message && held)
            broken(target, "an earlier message name is in the path");
        if (m == message && !held)
            broken(target, "the message found is not named in the path");
    }
}

// Looks the name up and turns the signal back into text, which must give exactly the same name, so
// a match on part of a name or in another case would fail. The no-signal value must have an empty
// text.
void checkSignalName(const QString& name)
{
    const char* target = "debug_messages";
    const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(name);
    if (signal == KWTR_SIG_NONE) {
        if (!KWTR_MessageManager::signalToString(signal).isEmpty())
            broken(target, "the no-signal value has a name");
        return;
    }
    if (signal < 0 || signal > KWTR_SIG_NONE)
        broken(target, "signal outside 0..205");
    if (KWTR_MessageManager::signalToString(signal) != name)
        broken(target, "the signal found has another name");
}

// Every signal of `message` decodes the words to a finite value, the same
// for words that agree in their low 32 bits; invalid words give no sample.
void checkDecoding(KWTR_Message message, double ls, double ms)
{
    const char* target = "debug_messages";
    const QStringList names = KWTR_MessageManager::getSignalsFromMessage(message);
    // Both sides are truth values, and equality is the failure: a real message must have signal
    // names, and any other value must have none.
    if ((message >= 0 && message < DBG_MSG_NOT_A_MESSAGE) == names.isEmpty())
        broken(target, "a message without signals, or a non-message with some");
    const bool valid = isWord(ls) && isWord(ms);
    for (const QString& name : names) {
        const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(name);
        if (signal == KWTR_SIG_NONE)
            broken(target, "a signal of a message has no value");
        const double value = KWTR_MessageManager::buildSample(message, signal, ls, ms);
        // One invalid word is enough to make the pair invalid, even for a signal that might use
        // only the other word. The remaining checks need a real value, so they are skipped.
        if (!valid) {
            if (value != NO_SAMPLE_VALUE)
                broken(target, "a word that is no sample decodes to a value");
            continue;
        }
        if (!std::isfinite(value) || value == NO_SAMPLE_VALUE)
            broken(target, "valid words decode to no value");
        // For instance the words 4294967297.0 and 1.0 share their low 32 bits and must decode
        // alike.
        if (KWTR_MessageManager::buildSample(message, signal, lowWord(ls), lowWord(ms)) != value)
            broken(target, "the value depends on more than the low 32 bits of the words");
        // All bits set gives the largest raw value of the field, none the smallest.
        const double all = KWTR_MessageManager::buildSample(message, signal, 4294967295.0, 4294967295.0);
        const double none = KWTR_MessageManager::buildSample(message, signal, 0.0, 0.0);
        // min and max sort the two ends, so the check does not depend on which of them is the
        // larger.
        if (value < std::min(all, none) || value > std::max(all, none))
            broken(target, "a value outside the range of its field");
    }
}

} // namespace

// The handler applies to the whole process, and the previous one is not kept, so this is meant to
// run once before the targets. Messages logged earlier are not affected.
void quietAppMessages()
{
    qInstallMessageHandler(dropMessages);
}

// Bytes 0 to 7 and 8 to 15 are the two words, byte 16 selects a message, byte 17 a signal, and the
// rest is UTF-8 text used both as a channel path and as a signal name. Anything shorter than 18
// bytes is ignored.
int fuzzDebugMessages(const uint8_t* data, size_t size)
{
    const char* target = "debug_messages";
    if (size < 18)
        return 0;
    const double ls = readDouble(data);
    const double ms = readDouble(data + 8);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 18), int(size - 18));

    checkMessagePath(text);
    checkSignalName(text);
    checkDecoding(KWTR_MessageManager::getMessageFromChannelPath(text), ls, ms);
    // Arbitrary text seldom names a message, so byte 16 also picks one directly: the remainder 0
    // to 20 covers each message and the value that is none.
    checkDecoding(static_cast<KWTR_Message>(data[16] % 21), ls, ms);

    // Any message and signal value, in range or not: no value for a pair
    // that does not belong together.
    const auto message = static_cast<KWTR_Message>(static_cast<int>(data[16]) - 8);
    // Byte 16 gives -8 to 247 and byte 17 gives -20 to 235, so values below zero and past the last
    // one are both tried.
    const auto signal = static_cast<KWTR_Signal>(static_cast<int>(data[17]) - 20);
    const double value = KWTR_MessageManager::buildSample(message, signal, ls, ms);
    const bool belongs = KWTR_MessageManager::getSignalsFromMessage(message).contains(
        KWTR_MessageManager::signalToString(signal));
    // The rule runs in one direction only: a pair that belongs together may still give no sample,
    // namely when a word is invalid.
    if (!belongs && value != NO_SAMPLE_VALUE)
        broken(target, "a signal outside its message decodes to a value");
    return 0;
}

namespace {

// A second handler reading `text` must find the same track.
void checkReadsBack(const GpxHandler& h, const QString& text, const char* what)
{
    // The result of setGpx is not looked at. What counts is that points, markers and the closed
    // flag come out equal in a handler that starts empty.
    GpxHandler again(nullptr);
    again.setGpx(text.toUtf8());
    if (again.getPoints() != h.getPoints() || again.getMarkers() != h.getMarkers() ||
        again.isClosed() != h.isClosed())
        broken("gpx_reader", what);
}

} // namespace

// Takes the whole input as a GPX document, checks the track that was read, then edits it step by
// step. After each edit the written document must still describe the track held in memory.
int fuzzGpxReader(const uint8_t* data, size_t size)
{
    const char* target = "gpx_reader";
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    GpxHandler h(nullptr);
    const bool read = h.setGpx(bytes);
    const QList<GeoCoordinate> points = h.getPoints();
    if (read && points.isEmpty())
        broken(target, "a track read without points");
    // A refused document normally has nothing left to check. If points are held all the same, the
    // checks below apply to them whatever setGpx returned.
    if (points.isEmpty())
        return 0;
    // A track of one point counts as closed, since its first and last point are the same element.
    if (h.isClosed() != (points.first() == points.last()))
        broken(target, "closed flag disagrees with the end points");
    for (const GeoCoordinate& marker : h.getMarkers()) {
        if (!points.contains(marker))
            broken(target, "a marker off the track");
    }
    for (int i = 1; i < points.size(); ++i) {
        if (points[i] == points[i - 1])
            broken(target, "repeated point kept");
    }
    const double length = h.getLength();
    // Written as a negated comparison because NaN fails every comparison and would slip through
    // `length < 0.0`.
    if (!(length >= 0.0) || !std::isfinite(length))
        broken(target, "track length negative or not finite");
    checkReadsBack(h, h.gpx(), "the written document reads back to another track");

    // Edits keep the members in step with the document.
    h.setCursorPosition(length / 2.0);
    // The cursor was put halfway along the track just before. The edits from here on pile up on
    // one handler, so each check also covers the edits made before it.
    h.addMarker();
    checkReadsBack(h, h.gpx(), "after addMarker the document holds another track");
    h.moveStart();
    checkReadsBack(h, h.gpx(), "after moveStart the document holds another track");
    h.setOppositeDirection();
    checkReadsBack(h, h.gpx(), "after setOppositeDirection the document holds another track");
    // The name holds characters that XML reserves. If they were written unescaped, the document
    // could not be parsed and the track would be lost on reading back. The name itself is not
    // compared.
    h.setTrackName(QStringLiteral("fuzz & <name>"));
    checkReadsBack(h, h.gpx(), "after setTrackName the document holds another track");
    return 0;
}

namespace {

// The test for an empty list has to stand before first(), which must not be called on an empty
// list.
void checkRecent(const QStringList& list, const QString& first, const char* what)
{
    if (list.size() > AppConstants::MAX_RECENT_FILES || list.isEmpty() || list.first() != first ||
        list.count(first) != 1)
        broken("settings", what);
}

} // namespace

// Stores the input as a settings file and reads the settings from it. It then writes most of them
// back unchanged and compares them with a second reading, and finally adds to both recent lists.
int fuzzSettings(const uint8_t* data, size_t size)
{
    const char* target = "settings";
    // A folder of its own per input: QSettings caches a file by name, size
    // and time stamp, which two inputs may share.
    static QTemporaryDir root;
    // Counts on across calls, so the folders inside the one temporary root are named 0, 1, 2 and
    // so on, and no name is used twice in a process.
    static unsigned run = 0;
    QDir folder(root.path());
    const QString name = QString::number(run++);
    if (!root.isValid() || !folder.mkdir(name) || !folder.cd(name))
        broken(target, "no temporary folder");
    QFile file(folder.filePath(QStringLiteral("settings3.ini")));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        broken(target, "the input cannot be written");
    // QFile buffers what is written, so the file has to be closed before AppSettings opens it by
    // name.
    file.close();

    const AppSettings settings(file.fileName());
    const AppSettings::Window window = settings.window();
    const AppSettings::Session session = settings.session();
    const AppSettings::Folders folders = settings.folders();
    const AppSettings::Units units = settings.units();
    const QString language = settings.language();
    const QString carModel = settings.carModelStoringDefault();
    const QStringList archives = settings.recentArchives();
    const QStringList workspaces = settings.recentWorkspaces();
    // The file may list any number of entries, so the bound has to be applied on reading and not
    // only when an entry is added.
    if (archives.size() > AppConstants::MAX_RECENT_FILES ||
        workspaces.size() > AppConstants::MAX_RECENT_FILES)
        broken(target, "a recent list longer than its bound");

    // What was read, written back, reads back the same.
    if (!settings.setWindow(window) || !settings.setSession(session.session) ||
        !settings.setSessionLap(session.sessionLap) || !settings.setUnits(units) ||
        !settings.setLanguage(language) || !settings.setCarModel(carModel) ||
        !settings.setDataDir(folders.dataDir) || !settings.setDerivedDir(folders.derivedDir))
        broken(target, "a write failed");
    const AppSettings::Window w = settings.window();
    if (w.pos != window.pos || w.size != window.size || w.state != window.state ||
        w.isMaximized != window.isMaximized)
        broken(target, "the window reads back otherwise");
    const AppSettings::Session s = settings.session();
    if (s.session != session.session || s.sessionLap != session.sessionLap)
        broken(target, "the session reads back otherwise");
    const AppSettings::Units u = settings.units();
    if (u.distance != units.distance || u.temperature != units.temperature || u.pressure != units.pressure)
        broken(target, "the units read back otherwise");
    // wksDir is compared although it was not written above: storing the other two folders must
    // leave it alone.
    const AppSettings::Folders f = settings.folders();
    if (f.dataDir != folders.dataDir || f.derivedDir != folders.derivedDir || f.wksDir != folders.wksDir)
        broken(target, "the folders read back otherwise");
    if (settings.language() != language || settings.carModel() != carModel)
        broken(target, "language or vehicle reads back otherwise");

    // The recent lists stay bounded, newest first, without repeats.
    const QString archive = archives.isEmpty() ? QStringLiteral("/data/run.hdf5") : archives.last();
    // If the file listed archives, the last of them is added again. From A, B, C the list must
    // become one that starts with C and holds it once, so an entry already present has to move,
    // not be doubled. An empty list gets a fixed path.
    if (!settings.addRecentArchive(archive))
        broken(target, "a recent archive cannot be stored");
    checkRecent(settings.recentArchives(), archive, "the added archive is not first and once");
    const QString workspace = folder.filePath(QStringLiteral("5.wks"));
    if (!settings.addRecentWorkspace(workspace))
        broken(target, "a recent workspace cannot be stored");
    checkRecent(settings.recentWorkspaces(), workspace, "the added workspace is not first and once");

    // rmdir removes only an empty folder, so the file goes first, and the name is relative to the
    // root, hence the step up. Failures are ignored here, since the temporary root is deleted with
    // its contents at normal exit.
    QFile::remove(file.fileName());
    folder.cdUp();
    folder.rmdir(name);
    return 0;
}

namespace {

// Items as the bytes describe them, linked by index (depth 0 are the trees).
struct FuzzItem {
    QByteArray name;
    int subtype = 0;
    // Not owned: it points to a list that fuzzLayoutRecords keeps until its end.
    fwkList<fwkUserData*>* records = nullptr;
    // Indices instead of pointers, because the vector of items moves its elements when it grows.
    std::vector<size_t> children;
};

// Copies an item with everything below it. A child always has a higher index than its parent and
// depth ends at 2, so the recursion stops after three levels. The copies point to the same record
// lists as the items, so those lists must outlive them.
LayoutStore::StoredItem storedOf(const std::vector<FuzzItem>& items, size_t i)
{
    LayoutStore::StoredItem out;
    out.name = items[i].name;
    out.subtype = items[i].subtype;
    out.records = items[i].records;
    for (size_t c : items[i].children) {
        out.children.append(storedOf(items, c));
    }
    return out;
}

// A graph of any type is kept: the load reports one whose gadget it cannot
// make.
void checkGraph(const SavedGraph& g)
{
    if (g.name.isEmpty()) {
        broken("layout_records", "a graph kept with a bad name");
    }
    // The type of a graph is kept apart from its properties, so the key must not turn up among
    // them as well.
    if (g.channels.size() > LayoutStore::kMaxChannels || g.properties.contains(QStringLiteral("type"))) {
        broken("layout_records", "a graph kept over its caps or with its type as a property");
    }
    for (const SavedChannel& c : g.channels) {
        if (c.name.isEmpty() || c.path.isEmpty()) {
            broken("layout_records", "a channel kept without name or path");
        }
        // Only a channel whose path names a debug message needs a known signal. For other channels
        // the signal is not checked.
        if (KWTR_MessageManager::isAn_KWTR_Channel(c.path) &&
            KWTR_MessageManager::getSignalFromString(c.signal) == KWTR_SIG_NONE) {
            broken("layout_records", "a debug-message channel kept without a known signal");
        }
    }
}

} // namespace

// Reads the input as a run of items: one byte for the depth, one for the subtype, one for the name
// length, the name, two bytes for the record length and the records. The items become trees, which
// LayoutStore reads into an arrangement whose names, caps and geometry are then checked.
int fuzzLayoutRecords(const uint8_t* data, size_t size)
{
    static const QStringList kTypes = {QStringLiteral("Plot1D"), QStringLiteral("ScatterPlot"),
                                       QStringLiteral("Gauge")};
    std::vector<FuzzItem> items;
    std::vector<std::unique_ptr<fwkList<fwkUserData*>>> lists;
    // For each depth, the index of the latest item there, or SIZE_MAX for none. An item at depth d
    // becomes a child of last[d - 1].
    size_t last[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    // If several top items are called Layouts or Graphs, the last one of each name is used.
    size_t layouts = SIZE_MAX;
    size_t graphs = SIZE_MAX;
    size_t at = 0;
    while (at + 3 <= size) {
        const int depth = data[at] % 3;
        FuzzItem item;
        // Read as signed, so 0xFF gives -1 and negative subtypes are tried too.
        item.subtype = static_cast<int8_t>(data[at + 1]);
        const size_t nameLength = data[at + 2];
        at += 3;
        // The name and the two length bytes after it must both fit. Otherwise the reads below
        // would pass the end of the input, so the loop stops and drops this item.
        if (at + nameLength + 2 > size) {
            break;
        }
        item.name = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<int>(nameLength));
        at += nameLength;
        // Low byte first: the bytes 2 and 1 give 2 + 256 = 258.
        const size_t recordLength = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
        at += 2;
        // A length beyond the end is cut to the bytes that remain, so a short input still yields a
        // last item.
        const size_t take = std::min(recordLength, size - at);
        // Each list is allocated on its own, so the raw pointers in the items stay valid while
        // `lists` grows.
        lists.push_back(std::make_unique<fwkList<fwkUserData*>>());
        fwkArray<unsigned char> bytes;
        if (take > 0) {
            bytes.append(data + at, take);
        }
        at += take;
        unsigned long consumed = 0;
        // After a failed read the list goes to cleanList, and the item is kept all the same, so
        // items with damaged records reach the layout code too.
        if (take > 0 && fwkUserData::deserializeList(lists.back().get(), &bytes, &consumed, 0) != fwkOK) {
            fwkUserData::cleanList(lists.back().get());
        }
        item.records = lists.back().get();
        const size_t index = items.size();
        // An item with no parent one level up is left out of the trees, as when the input begins
        // at depth 1. Its list remains in `lists` and is cleaned with the others.
        if (depth > 0 && last[depth - 1] == SIZE_MAX) {
            continue;
        }
        items.push_back(item);
        if (depth > 0) {
            items[last[depth - 1]].children.push_back(index);
        } else if (item.name == "Layouts") {
            layouts = index;
        } else if (item.name == "Graphs") {
            graphs = index;
        }
        last[depth] = index;
        // A new item closes the branches below its level. With the depths 0, 1, 2, 0, 2 the last
        // item finds no parent and is skipped, instead of being hung under the earlier tree.
        for (int d = depth + 1; d < 3; ++d) {
            last[d] = SIZE_MAX;
        }
    }

    const LayoutStore::StoredItem noItem;
    // Built only now, because storedOf copies the children an item has at that moment.
    const LayoutStore::StoredItem l = layouts != SIZE_MAX ? storedOf(items, layouts) : noItem;
    const LayoutStore::StoredItem g = graphs != SIZE_MAX ? storedOf(items, graphs) : noItem;
    QStringList messages;
    // A missing top item is passed as a null pointer, not as an empty item, so this case is tried
    // as well.
    const LayoutArrangement a =
        LayoutStore::readItems(layouts != SIZE_MAX ? &l : nullptr, graphs != SIZE_MAX ? &g : nullptr,
                               LayoutStore::typeIn(kTypes), &messages);
    if (a.layouts.size() > LayoutStore::kMaxLayouts || a.graphs.size() > LayoutStore::kMaxGraphs) {
        broken("layout_records", "more items kept than the caps allow");
    }
    for (const SavedLayout& layout : a.layouts) {
        if (layout.name.isEmpty() || layout.subWindows.size() > LayoutStore::kMaxSubWindows) {
            broken("layout_records", "a layout kept with a bad name or over its cap");
        }
        for (const SavedSubWindow& w : layout.subWindows) {
            if (w.name.isEmpty()) {
                broken("layout_records", "a sub-window kept with a bad name");
            }
            for (const char* key : {"x", "y", "width", "height"}) {
                const QString k = QLatin1String(key);
                bool ok = true;
                // A missing key counts as 0 and passes, while a value that does not convert to an
                // integer clears `ok` and fails.
                const int v = w.properties.contains(k) ? w.properties.value(k).toInt(&ok) : 0;
                if (!ok || v < -LayoutStore::kMaxCoordinate || v > LayoutStore::kMaxCoordinate) {
                    broken("layout_records", "a sub-window kept with geometry out of range");
                }
            }
        }
    }
    for (const SavedGraph& graph : a.graphs) {
        checkGraph(graph);
    }
    // One graph alone, as a drop reads it.
    for (const LayoutStore::StoredItem& child : g.children) {
        // `g` has no children when the input held no Graphs item, so the loop then does nothing. A
        // graph that is refused is not checked further.
        SavedGraph one;
        if (LayoutStore::readGraphItem(child, LayoutStore::typeIn(kTypes), &one, &messages)) {
            checkGraph(one);
        }
    }
    // This has to come after the last use of `l` and `g`, which point to these lists.
    for (auto& list : lists) {
        fwkUserData::cleanList(list.get());
    }
    return 0;
}

// Byte 0 is the number of triggers and byte 1 the number of invalidations. Their times follow,
// four bytes each, and what remains is UTF-8 text for the parsing functions.
int fuzzSessionInfo(const uint8_t* data, size_t size)
{
    const char* target = "session_info";
    if (size < 2)
        return 0;
    const size_t triggerCount = data[0];
    const size_t invalidCount = data[1];
    size_t at = 2;
    auto takeTimes = [&](size_t count) {
        QVector<qint64> times;
        // `at` is shared by both calls, so the triggers must be taken before the invalidations. A
        // short input gives fewer times than asked for. The times are neither sorted nor unique,
        // so laps of zero or negative length occur.
        for (size_t i = 0; i < count && at + 4 <= size; ++i, at += 4) {
            quint32 ms = 0;
            std::memcpy(&ms, data + at, 4);
            times.append(ms);
        }
        return times;
    };
    const QVector<qint64> triggers = takeTimes(triggerCount);
    const QVector<qint64> invalidations = takeTimes(invalidCount);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + at), static_cast<int>(size - at));

    using SessionInfo::InvalidRule;
    // The same data is summarised under both rules, so that the two results can be compared lap by
    // lap further down.
    const SessionInfo::LapSummary from =
        SessionInfo::summariseLaps(triggers, invalidations, InvalidRule::FromFirstTrigger);
    const SessionInfo::LapSummary inside =
        SessionInfo::summariseLaps(triggers, invalidations, InvalidRule::StrictlyInside);
    // Without triggers the difference would be -1, hence the lower bound of 0.
    const int laps = qMax(0, triggers.size() - 1);
    if (from.laps.size() != laps || inside.laps.size() != laps)
        broken(target, "n triggers do not give n - 1 laps");
    for (const SessionInfo::LapSummary* summary : {&from, &inside}) {
        int invalid = 0;
        for (int k = 0; k < laps; ++k) {
            const SessionInfo::Lap& lap = summary->laps.at(k);
            if (lap.number != k + 1 || lap.begin != triggers.at(k) || lap.end != triggers.at(k + 1))
                broken(target, "a lap is not the span between its triggers");
            invalid += lap.invalid ? 1 : 0;
            const SessionInfo::Lap* best = summary->best();
            // The best lap is the shortest one that counts, and among equals the one with the
            // lowest number. With counting laps of 90000, 80000 and 80000 ms it must be lap 2.
            if (lap.counts() && (best == nullptr || lap.duration() < best->duration() ||
                                 (lap.duration() == best->duration() && lap.number < best->number)))
                broken(target, "a counting lap beats the best lap");
            // The text of a duration is a time of day, or nothing when negative.
            const QString duration = SessionInfo::durationText(lap.duration());
            // Twelve characters are the length of a time of day with milliseconds, such as
            // 00:01:23.456.
            if (duration.size() != (lap.duration() < 0 ? 0 : 12))
                broken(target, "a duration text of the wrong length");
            // Repeated trigger times give several laps with the same begin and end, so the filter
            // has to carry more than the times to lead back to exactly this lap. Invalid laps must
            // be found too.
            const SessionInfo::LapFilter filter = SessionInfo::lapFilter(summary->laps, k, 0);
            const int found = SessionInfo::lapIndexOfFilter(filter, summary->laps);
            if (found != k)
                broken(target, "a lap's own filter does not find it");
        }
        if (summary->invalidCount != invalid)
            broken(target, "the invalid count disagrees with the laps");
        if (summary->best() != nullptr && !summary->best()->counts())
            broken(target, "the best lap does not count");
    }
    for (int k = 0; k < laps; ++k) {
        // The strict rule may mark only laps that the wider rule marks as well. The reverse need
        // not hold.
        if (inside.laps.at(k).invalid && !from.laps.at(k).invalid)
            broken(target, "strictly inside but not from the first trigger");
    }

    const SessionInfo::SessionTime time = SessionInfo::parseSessionTime(text);
    // The results of these calls are not compared; they only have to cope with whatever the text
    // parsed to.
    SessionInfo::pickerTimeText(time, "OpenArchiveDialog");
    SessionInfo::selectorTimeText(time, "ReferenceLapSelector");
    SessionInfo::panelTimeText(time.day, time.month, time.year, time.hour, time.minute, "MetadataViewer");
    SessionInfo::carModelDisplayName(text);
    SessionInfo::lapNumberText(time.minute);
    const float seconds = SessionInfo::textToFloat(text);
    // Only a text with exactly two colons may give a number. Any other text must give exactly 0.
    if (text.count(QLatin1Char(':')) != 2 && seconds != 0.0f)
        broken(target, "textToFloat read a text without three parts");

    // value() gives an empty string for a part that is absent, so a text with fewer than three
    // bars is fine.
    const QStringList parts = text.split(QLatin1Char('|'));
    SessionInfo::LapFilter filter;
    filter.eventNameBegin = parts.value(0);
    filter.eventDataBegin = parts.value(1);
    filter.eventNameEnd = parts.value(2);
    filter.eventDataEnd = parts.value(3);
    // The times come from the first two triggers, so that the filter can match the first lap if
    // the text names its events. The casts lose nothing, as the times were read from 32 bits.
    filter.timeBegin = triggers.isEmpty() ? 0 : static_cast<quint32>(triggers.first());
    filter.timeEnd = triggers.size() < 2 ? 0 : static_cast<quint32>(triggers.at(1));
    const int index = SessionInfo::lapIndexOfFilter(filter, inside.laps);
    if (index != -1 && (index < 0 || index >= laps || inside.laps.at(index).begin != filter.timeBegin ||
                        inside.laps.at(index).end != filter.timeEnd))
        broken(target, "a filter matched a lap it does not name");
    return 0;
}

// Byte 0 is the number of triggers. Each takes six bytes, four for its time and two for its value,
// and a short input gives fewer of them.
int fuzzLapBounds(const uint8_t* data, size_t size)
{
    const char* target = "lap_bounds";
    if (size < 1)
        return 0;
    const size_t count = data[0];
    QVector<qint64> times;
    QVector<qint64> values;
    for (size_t i = 0, at = 1; i < count && at + 6 <= size; ++i, at += 6) {
        quint32 ms = 0;
        quint16 value = 0;
        std::memcpy(&ms, data + at, 4);
        std::memcpy(&value, data + at + 4, 2);
        times.append(ms);
        values.append(value);
    }
    // The expected verdict, worked out independently: the values must run 0, 1, 2 and so on, and
    // the times must strictly rise, so 10, 20, 20 is refused. With fewer than two triggers there
    // is no lap to get wrong, and the data is accepted whatever its value.
    bool ordered = true;
    for (int k = 0; times.size() > 1 && k < times.size(); ++k)
        ordered = ordered && values.at(k) == k && (k == 0 || times.at(k) > times.at(k - 1));

    QVector<SessionInfo::Lap> laps;
    laps.append(SessionInfo::Lap()); // stale content must go
    const bool ok = SessionInfo::orderedLaps(times, values, &laps);
    if (ok != ordered)
        broken(target, "laps accepted or refused against their order");
    if (!ok) {
        // The vector held one lap before the call, so a refusal has to clear it and not merely
        // return false.
        if (!laps.isEmpty())
            broken(target, "refused data left laps behind");
        return 0;
    }
    if (laps.size() != qMax(0, times.size() - 1))
        broken(target, "n triggers do not give n - 1 laps");
    for (int k = 0; k < laps.size(); ++k) {
        const SessionInfo::Lap& lap = laps.at(k);
        // Times that strictly rise leave no lap of zero length, unlike in fuzzSessionInfo, where
        // the order is not checked.
        if (lap.number != k + 1 || lap.begin != times.at(k) || lap.end != times.at(k + 1) ||
            lap.end <= lap.begin)
            broken(target, "a lap is not the span between its triggers");
        const SessionInfo::LapFilter filter = SessionInfo::lapFilter(laps, k, 0);
        if (SessionInfo::lapIndexOfFilter(filter, laps) != k)
            broken(target, "a lap's filter does not name it");
    }
    return 0;
}

// The first eight bytes are a time in milliseconds, and the rest is text with one "key=value"
// property on each line.
int fuzzPlotProperties(const uint8_t* data, size_t size)
{
    const char* target = "plot_properties";
    if (size < 8)
        return 0;
    double ms = 0.0;
    std::memcpy(&ms, data, 8);
    const QString duration = PlotText::durationText(ms);
    // The bound lies just below 2^53, about 9.007e15, up to which a double holds every whole
    // number. Beyond it, and for NaN or infinity, the function is called but its text is not
    // checked.
    if (std::isfinite(ms) && std::fabs(ms) < 9e15) {
        if (duration.isEmpty())
            broken(target, "no text for a finite time");
        // The sign follows the whole milliseconds: -0.5 truncates to zero, so its text must not
        // begin with a minus.
        if (duration.startsWith(QLatin1Char('-')) != (std::trunc(ms) < 0.0))
            broken(target, "the sign of a time is lost");
        if (!duration.contains(QLatin1Char('.')) || duration.section(QLatin1Char('.'), -1).size() != 3)
            broken(target, "a time without its three millisecond digits");
    }
    const QString delta = PlotText::deltaText(ms);
    if (std::isfinite(ms) && std::fabs(ms) < 9e14) {
        // Here the sign follows the value itself, so -0.5 needs a minus although durationText
        // shows none. Negative zero compares equal to zero and gets a plus.
        if (!delta.startsWith(ms >= 0.0 ? QLatin1Char('+') : QLatin1Char('-')))
            broken(target, "a time difference without its sign");
        // Without their signs both texts must agree once the elapsed time is filled up with
        // leading zeros. A delta of "+01.250", say, fits a duration of "1.250". rightJustified
        // does not shorten a longer text, so that case fails as well.
        if (delta.mid(1) != duration.mid(duration.startsWith(QLatin1Char('-')) ? 1 : 0)
                                .rightJustified(delta.size() - 1, QLatin1Char('0')))
            broken(target, "a time difference apart from the elapsed time");
    }
    for (int precision : {0, 2, 6}) {
        const QString label = PlotText::createLabel(ms, precision, 'f');
        // Only a label with a decimal point is checked: "1.50" should have become "1.5" and "2."
        // should be "2", while the zero in "10" belongs to the number.
        if (label.contains(QLatin1Char('.')) &&
            (label.endsWith(QLatin1Char('0')) || label.endsWith(QLatin1Char('.'))))
            broken(target, "a label keeps trailing zeros");
    }

    QMap<QString, QVariant> properties;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 8), int(size - 8));
    // The key ends at the first equals sign and the value keeps the others, so "a=b=c" gives the
    // key a and the value b=c. A line without the sign gets an empty value, and the last of
    // several equal keys wins.
    for (const QString& line : text.split(QLatin1Char('\n')))
        properties.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    QStringList refused;
    const QMap<QString, QVariant> curve = PlotText::acceptedCurveProperties(properties, &refused);
    // All values go in as strings, so an accepted flag must have been converted to a real bool.
    for (const char* key : {"yAutoscale", "yAutofit", "raw"})
        if (curve.contains(QLatin1String(key)) && curve.value(QLatin1String(key)).type() != QVariant::Bool)
            broken(target, "a flag accepted as another type");
    // Texts such as "inf" and "nan" can convert to a double, so a successful conversion alone is
    // not enough for a bound.
    for (const char* key : {"yScaleMin", "yScaleMax"})
        if (curve.contains(QLatin1String(key)) && !std::isfinite(curve.value(QLatin1String(key)).toDouble()))
            broken(target, "a scale bound that is not finite");
    const QMap<QString, QVariant> plot = PlotText::acceptedPlotProperties(properties, &refused);
    for (auto it = plot.cbegin(); it != plot.cend(); ++it)
        if (it.value().toInt() != 0 && it.value().toInt() != 1)
            broken(target, "a plot choice outside its enumeration");
    return 0;
}

namespace {

// Bytes handed out at most `step` at a time, as a slow file gives them: every
// line end may fall at the end of a read.
class TricklingDevice : public QIODevice {
public:
    TricklingDevice(const QByteArray& bytes, qint64 step) : m_bytes(bytes), m_step(step)
    {
        // Unbuffered, because QIODevice would otherwise fetch larger blocks ahead of the reader,
        // and handedOut() would no longer show how much the reader asked for.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device cannot seek and has no size known beforehand, so the reader has to
    // manage with plain reads.
    bool isSequential() const override { return true; }
    qint64 handedOut() const { return m_at; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // m_at never passes the size, so n is never negative. At the end it is 0, and nothing is
        // copied.
        const qint64 n = qMin(qMin(maxSize, m_step), qint64(m_bytes.size()) - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_step;
    qint64 m_at = 0;
};

bool isCsvLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

// Byte 0 gives 0 to 7 lines, bytes 1 and 2 a bound of 0 to 65535 with the low byte first, byte 3 a
// step of 1 to 256, and the rest is the file. A simple model that sees the whole text computes the
// expected preview, which must equal what readCsvPreview makes of the same bytes in small pieces.
int fuzzCsvPreview(const uint8_t* data, size_t size)
{
    const char* target = "csv_preview";
    if (size < 4)
        return 0;
    const int lines = data[0] % 8;
    const int maxBytes = data[1] | (data[2] << 8);
    const qint64 step = qint64(data[3]) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 4), int(size - 4));

    // The expected preview, from the whole text split at LF, CR and CR LF.
    QByteArray text;
    QByteArray heading;
    bool refused = false;
    int held = 0;
    int at = 0;
    for (int i = 0; i < lines && at < bytes.size(); ++i) {
        int end = at;
        while (end < bytes.size() && !isCsvLineEnd(bytes.at(end)))
            ++end;
        // The bound applies to the text of the lines without their ends. With a bound of 10 and
        // lines of 6 and 5 bytes, 4 are left after the first, so the second is dropped whole. Only
        // a first line that does not fit makes the file refused.
        if (end - at > maxBytes - held) {
            refused = i == 0;
            break;
        }
        if (i == 0)
            heading = bytes.mid(at, end - at);
        // Counts the full line, including what follows a NUL and is later left out of the text.
        held += end - at;
        int next = end;
        // CR LF is one end of two bytes, while a lone CR or LF takes one. Text that stops without
        // an end adds nothing.
        if (next < bytes.size())
            next += bytes.at(next) == '\r' && next + 1 < bytes.size() && bytes.at(next + 1) == '\n' ? 2 : 1;
        // A line's text ends at its first NUL; its end stays.
        const int nul = bytes.indexOf('\0', at);
        // The search may find a NUL in a later line, hence the comparison with `end`. A line of
        // "ab", NUL, "cd" and LF contributes "ab" and the LF.
        text += nul >= 0 && nul < end ? bytes.mid(at, nul - at) + bytes.mid(end, next - end)
                                      : bytes.mid(at, next - at);
        at = next;
    }

    // With a small step, the CR and LF of one line end can arrive in separate reads, and the
    // result must not depend on that.
    TricklingDevice device(bytes, step);
    const CsvPreview preview = readCsvPreview(&device, lines, maxBytes);
    if (preview.refused != refused)
        broken(target, "refused where the first line fits, or read where it does not");
    if (preview.heading != QString::fromUtf8(heading))
        broken(target, "the heading is not the first line without its end");
    if (preview.text != QString::fromUtf8(text.constData(), text.size()))
        broken(target, "the preview is not the first lines with their ends");
    // The lines taken, the line that did not fit up to the bound, and a read
    // ahead for a carriage return's line feed.
    if (device.handedOut() > text.size() + (maxBytes - held) + 1 + 2 * step)
        broken(target, "read past the bound");
    return 0;
}
