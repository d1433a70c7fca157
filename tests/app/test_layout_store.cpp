// The saved arrangement in the workspace: round trip through the file, the
// stored form (levels, kinds, key orders, shared items), a save that fails
// midway, and hostile records read as outside input.
#include "AppTestSupport.h"

#include "Model/LayoutStore.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "View/KWTR_MessageManager.h"

#include "fwkArchiveImpl.h"
#include "fwkUserData.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QCryptographicHash>
#include <QFile>

#include <functional>
#include <memory>
#include <vector>

using namespace AppTestSupport;

namespace {

const char kDebugMessage[] = "NCM_DBG_MOT4_DX";
const QStringList kTypes = {QStringLiteral("Plot1D"), QStringLiteral("ScatterPlot"), QStringLiteral("Gauge")};

// Both sample() and the hostile-record test build on this path, so the stored channel and the
// hand-made one name the same place. It is the fast dimension, "::" and the message name with
// "_LS" added; the channel's own name in sample() goes one step further and adds "_" and the
// signal.
QString debugChannelPath()
{
    return QString::fromLatin1(synthetic::wks::kFastDim) + QStringLiteral("::") +
           QLatin1String(kDebugMessage) + QStringLiteral("_LS");
}

QString debugSignal()
{
    // value(0) gives an empty string when the message has no signals, where indexing with [0]
    // would assert.
    return KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT4_DX).value(0);
}

// Geometry travels as decimal text, like the other properties: an x of -20 becomes "-20". The
// reader turns it back into a number only to check its range.
SavedSubWindow window(const QString& name, int x, int y, int w, int h)
{
    return SavedSubWindow{name,
                          {{QStringLiteral("x"), QString::number(x)},
                           {QStringLiteral("y"), QString::number(y)},
                           {QStringLiteral("width"), QString::number(w)},
                           {QStringLiteral("height"), QString::number(h)}}};
}

SavedChannel channel(const QString& name, const QString& path, const PropertyTexts& info)
{
    // The two empty strings are the message and signal. They stay empty for an ordinary channel;
    // sample() fills them in afterwards for the debug channel.
    return SavedChannel{name, path, QString(), QString(), info};
}

// Three layouts; a debug-message channel with its signal; non-ASCII names.
LayoutArrangement sample()
{
    // Several tests change this arrangement by position, so its order matters: graphs[0] must stay
    // "Plot", layouts[0] must hold a window "Plot", and the last layout is the one a test drops.
    // Each window bears the name of a saved graph, which is what ties a sub-window to its
    // contents.
    LayoutArrangement a;
    a.hasLayouts = a.hasGraphs = true;
    a.managerProperties = {{QStringLiteral("autoSave"), QStringLiteral("false")},
                           {QStringLiteral("currentLayout"), QStringLiteral("1")},
                           {QStringLiteral("hideCaption"), QStringLiteral("true")},
                           {QStringLiteral("synchroLayouts"), QStringLiteral("false")}};
    // The layouts cover two windows, one window with a negative x, and none at all, so an empty
    // layout must survive the round trip as well.
    a.layouts = {SavedLayout{QStringLiteral("Workspace"),
                             {window(QStringLiteral("Plot"), 0, 0, 640, 480),
                              window(QStringLiteral("Drehzahl Köln"), 640, 0, 320, 240)}},
                 SavedLayout{QStringLiteral("Laps"), {window(QStringLiteral("Plot_1"), -20, 10, 800, 600)}},
                 SavedLayout{QStringLiteral("Empty"), {}}};
    SavedGraph plot{QStringLiteral("Plot"),
                    QStringLiteral("Plot1D"),
                    {{QStringLiteral("displayMode"), QStringLiteral("1")},
                     {QStringLiteral("timebase"), QStringLiteral("true")}},
                    {channel(QStringLiteral("vVehicleIC"), QString::fromLatin1(synthetic::wks::kSpeedPath),
                             {{QStringLiteral("raw"), QStringLiteral("false")},
                              {QStringLiteral("yScaleMax"), QStringLiteral("250")}})}};
    // A channel taken from a debug message must name a known message and one of its signals, or
    // the reader leaves it out. That is why both fields are set here besides the path.
    SavedChannel debug = channel(QLatin1String(kDebugMessage) + QStringLiteral("_LS_") + debugSignal(),
                                 debugChannelPath(), {{QStringLiteral("raw"), QStringLiteral("true")}});
    debug.message = QLatin1String(kDebugMessage);
    debug.signal = debugSignal();
    plot.channels.append(debug);
    SavedGraph gauge{
        QStringLiteral("Drehzahl Köln"),
        QStringLiteral("Gauge"),
        {{QStringLiteral("maximum"), QStringLiteral("9000 U/min °")}},
        {channel(QStringLiteral("nEngine"), QString::fromLatin1(synthetic::wks::kEnginePath), {})}};
    // A graph with neither properties nor channels must still come back, with its type alone.
    SavedGraph scatter{QStringLiteral("Plot_1"), QStringLiteral("ScatterPlot"), {}, {}};
    a.graphs = {plot, gauge, scatter};
    return a;
}

bool sameChannel(const SavedChannel& a, const SavedChannel& b)
{
    return a.name == b.name && a.path == b.path && a.message == b.message && a.signal == b.signal &&
           a.info == b.info;
}

// What a read gives back for what was written; layouts compared in full.
void compareArrangements(const LayoutArrangement& got, const LayoutArrangement& want)
{
    // Layouts and their windows are compared by position, because their order is part of what is
    // saved. Graphs are looked up by name, so a change in their order alone passes. A check that
    // fails here ends this helper, not the test that called it.
    QVERIFY(got.hasLayouts);
    QVERIFY(got.hasGraphs);
    QCOMPARE(got.managerProperties, want.managerProperties);
    // The sizes are compared before the loop, so indexing got.layouts with want's indices cannot
    // run past its end.
    QCOMPARE(got.layouts.size(), want.layouts.size());
    for (int i = 0; i < want.layouts.size(); ++i) {
        QCOMPARE(got.layouts[i].name, want.layouts[i].name);
        QCOMPARE(got.layouts[i].subWindows.size(), want.layouts[i].subWindows.size());
        for (int j = 0; j < want.layouts[i].subWindows.size(); ++j) {
            QCOMPARE(got.layouts[i].subWindows[j].name, want.layouts[i].subWindows[j].name);
            QCOMPARE(got.layouts[i].subWindows[j].properties, want.layouts[i].subWindows[j].properties);
        }
    }
    // Equal counts together with a lookup of every wanted name rule out an extra graph in the
    // result, as long as the wanted names differ.
    QCOMPARE(got.graphs.size(), want.graphs.size());
    for (const SavedGraph& w : want.graphs) {
        const SavedGraph* g = got.graph(w.name);
        QVERIFY2(g != nullptr, qPrintable(w.name));
        QCOMPARE(g->type, w.type);
        QCOMPARE(g->properties, w.properties);
        QCOMPARE(g->channels.size(), w.channels.size());
        for (int k = 0; k < w.channels.size(); ++k) {
            QVERIFY2(sameChannel(g->channels[k], w.channels[k]), qPrintable(w.channels[k].name));
        }
    }
}

// The result is empty when the file cannot be opened. A caller comparing two hashes has to check
// that one is not empty, or two failed opens would count as equal.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Keys come out in stored order, unsorted, since the tests check that order itself.
QStringList recordKeys(fwkArchiveHierarchicalItemImpl* item)
{
    QStringList out;
    fwkList<fwkUserData*>* records = item->getRecords();
    for (int i = 0; i < records->count(); ++i) {
        out << QString::fromUtf8(records->at(i)->getKey());
    }
    return out;
}

// Meant for text records only: the value is read from its first byte up to a NUL, with no check of
// its type. A missing record gives a null string, which QCOMPARE treats as equal to an empty one.
QString recordValue(fwkArchiveHierarchicalItemImpl* item, const char* key)
{
    fwkVariant v;
    return item->getRecord(key, &v) == 0 ? QString::fromUtf8(static_cast<const char*>(v.get(0, 0)))
                                         : QString();
}

// --- in-memory items for hostile records ---------------------------------------

// Records built by a test; the list owns them.
struct OwnedRecords {
    // StoredItem trees point straight at this list, so the struct must outlive each tree built on
    // it and every read of that tree.
    fwkList<fwkUserData*> list;
    ~OwnedRecords() { fwkUserData::cleanList(&list); }
    // Stores a well-formed text: one column of characters with the closing NUL counted in the
    // rows. "-40" makes four rows, and an empty value makes one row holding just the NUL.
    void text(const char* key, const QByteArray& value)
    {
        QByteArray bytes = value;
        bytes.append('\0');
        fwkVariant v(fwkTYPE_CHAR, bytes.constData(), static_cast<unsigned long>(bytes.size()));
        list.add(new fwkUserData(key, &v), 1);
    }
    // Stores the memory exactly as given, with no NUL added, so that a test can build the shapes
    // text() cannot: another type, several columns or an unterminated value.
    void raw(const char* key, fwkTYPE type, const void* mem, unsigned long rows, unsigned long depth)
    {
        fwkVariant v(type, mem, rows, depth);
        list.add(new fwkUserData(key, &v), 1);
    }
};

} // namespace

// Qt Test runs init() and cleanup() around every test function and around every row of a function
// with a "_data" partner. Each test therefore starts from a newly built, open workspace and may
// damage it freely. The tests write through LayoutStore, then check the result through readBack(),
// through the archive items directly, or after reopen().
class TestLayoutStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTripThroughTheFile();
    void missingTreesReadAsAbsent();
    void saveOverARemovedTree_data();
    void saveOverARemovedTree();
    void storedFormSharesItemsAndKeepsKeyOrder();
    void repeatedSavesReuseTheSideItems();
    void failedSaveKeepsThePreviousArrangement_data();
    void failedSaveKeepsThePreviousArrangement();
    void failedSwapPutsBothTreesBack();
    void hostileRecords_data();
    void hostileRecords();
    void hostileFileIsReadWithoutWriting();
    void messageTextReadsAsTheMessageItHolds_data();
    void messageTextReadsAsTheMessageItHolds();

private:
    void openWorkspace();
    void reopen();
    fwkArchiveGroupImpl* userRoot() const { return m_model->getWksRef()->getRootItem(USER_ARCHIVE); }
    // Gives null when a name on the way is not found.
    fwkArchiveHierarchicalItemImpl* item(const QStringList& names) const;
    LayoutArrangement readBack(QStringList* messages = nullptr) const
    {
        return LayoutStore::read(m_model->getWksRef(), LayoutStore::typeIn(kTypes), messages);
    }

    // The folder hands out the model, so m_model is valid only between create() and destroy().
    // m_wks keeps the file's path for reopening and for hashing it.
    WorkspaceFolder m_folder;
    WorkspaceDataModel* m_model = nullptr;
    QString m_wks;
};

void TestLayoutStore::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    const QString session = m_folder.path(QStringLiteral("Circuit/run.hdf5"));
    SyntheticSessionOptions options = shortSessionOptions(1);
    // The session must contain this message, because a save leaves out a channel whose path the
    // workspace does not hold. Without it the debug channel of sample() would vanish and the round
    // trips would fail.
    options.debugMessage = kDebugMessage;
    QCOMPARE(writeSession(session, options), 0);
    m_wks = m_folder.path(QStringLiteral("layouts.wks"));
    // The steps depend on each other: the session file is written first, the workspace is built
    // from it, and only then can the workspace be opened.
    QVERIFY(m_model->buildWorkspace(m_wks, session));
    openWorkspace();
}

void TestLayoutStore::cleanup()
{
    m_folder.destroy();
    // The pointer came from the folder just destroyed, so it is cleared rather than left dangling
    // until the next init().
    m_model = nullptr;
}

void TestLayoutStore::openWorkspace()
{
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
}

// Closing first makes the next read come from the file and not from what the model still holds in
// memory. Tests often compare both before and after this call to tell the two apart.
void TestLayoutStore::reopen()
{
    QVERIFY(m_model->closeWorkspace());
    openWorkspace();
}

// Walks down from the user section one name at a time and stops at the first one missing. The list
// must hold at least one name, since first() is called without a check.
fwkArchiveHierarchicalItemImpl* TestLayoutStore::item(const QStringList& names) const
{
    fwkArchiveHierarchicalItemImpl* it = userRoot()->getHierarchicalItem(names.first().toUtf8().constData());
    for (int i = 1; i < names.size() && it != nullptr; ++i) {
        it = it->getHierarchicalItem(names[i].toUtf8().constData());
    }
    return it;
}

void TestLayoutStore::roundTripThroughTheFile()
{
    const LayoutArrangement want = sample();
    QStringList errors;
    QVERIFY2(LayoutStore::write(m_model, want, &errors), qPrintable(errors.join('\n')));
    QVERIFY(errors.isEmpty());
    // The explorer shows the new items at once, found again by path.
    const QString graphPath = kUserPath + QStringLiteral("::Graphs::Drehzahl Köln");
    // This runs before the reopen on purpose: it shows that write() itself updates the explorer's
    // model, without loading the workspace again.
    QVERIFY(m_model->matchPath(graphPath, QModelIndex()) != nullptr);
    QCOMPARE(m_model->matchPath(graphPath, QModelIndex())->getKind(), WorkspaceItem::ITEM_GRAPH);
    QVERIFY(m_model->matchPath(kUserPath + QStringLiteral("::Layouts::Laps::Plot_1"), QModelIndex()) !=
            nullptr);

    reopen();
    QStringList messages;
    compareArrangements(readBack(&messages), want);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    // Texts are stored as UTF-8.
    fwkArchiveHierarchicalItemImpl* gauge = item({QStringLiteral("Graphs"), QStringLiteral("Drehzahl Köln")});
    QVERIFY(gauge != nullptr);
    // Comparing bytes catches a wrong encoding that decoding and encoding alike would hide. The
    // name has 13 characters but 14 bytes, as "ö" takes two in UTF-8.
    QCOMPARE(QByteArray(gauge->getName()), QStringLiteral("Drehzahl Köln").toUtf8());

    // One saved graph, as the explorer's drop hands it over by path.
    SavedGraph one;
    QVERIFY(LayoutStore::readGraph(m_model->getWksRef(), graphPath, LayoutStore::typeIn(kTypes), &one,
                                   &messages));
    QCOMPARE(one.type, QStringLiteral("Gauge"));
    QCOMPARE(one.channels.size(), 1);
    // The path exists but leads to a layout, so the read must refuse it. The list was empty until
    // now, so a size of 1 also shows that the good read above added no message.
    QVERIFY(!LayoutStore::readGraph(m_model->getWksRef(), kUserPath + QStringLiteral("::Layouts::Laps"),
                                    LayoutStore::typeIn(kTypes), &one, &messages));
    QCOMPARE(messages.size(), 1);
}

// A new workspace holds both trees, empty; without one of them (or with
// one removed) nothing is read and no message is given.
void TestLayoutStore::missingTreesReadAsAbsent()
{
    QStringList messages;
    LayoutArrangement a = readBack(&messages);
    // The two flags tell an empty tree from an absent one: here both lists are empty and yet both
    // flags are set.
    QVERIFY(a.hasLayouts && a.hasGraphs);
    QVERIFY(a.layouts.isEmpty() && a.graphs.isEmpty() && a.managerProperties.isEmpty());
    QCOMPARE(userRoot()->removeHierarchicalItem("Layouts"), 0);
    a = readBack(&messages);
    QVERIFY(!a.hasLayouts && a.hasGraphs);
    // A removed top-level item stays removed after a reopen.
    reopen();
    QCOMPARE(userRoot()->getHierarchicalItem("Layouts"), nullptr);
    a = readBack(&messages);
    QVERIFY(!a.hasLayouts && a.hasGraphs);
    QVERIFY(messages.isEmpty());

    QStringList fault;
    // A null workspace reference is reported, unlike a missing tree, which is a normal state and
    // gives no message.
    LayoutStore::read(nullptr, LayoutStore::typeIn(kTypes), &fault);
    QCOMPARE(fault, QStringList{QStringLiteral("Unable to get workspace reference")});
    // A save over a removed tree writes it anew.
    QVERIFY(LayoutStore::write(m_model, sample(), nullptr));
    compareArrangements(readBack(), sample());
}

void TestLayoutStore::saveOverARemovedTree_data()
{
    QTest::addColumn<bool>("reopenFirst");
    QTest::newRow("same session") << false;
    QTest::newRow("after a reopen") << true;
}

// A removed tree keeps its group, and so its name, in the file: a save
// writes the tree anew there, and later saves and reopens keep working.
void TestLayoutStore::saveOverARemovedTree()
{
    QFETCH(bool, reopenFirst);
    QCOMPARE(userRoot()->removeHierarchicalItem("Layouts"), 0);
    if (reopenFirst)
        reopen();
    QStringList errors;
    QVERIFY2(LayoutStore::write(m_model, sample(), &errors), qPrintable(errors.join('\n')));
    // Read once from the open workspace and once after the reopen, so a tree that is right in
    // memory but wrong in the file is noticed.
    compareArrangements(readBack(), sample());
    reopen();
    compareArrangements(readBack(), sample());
    LayoutArrangement next = sample();
    // This drops the graph "Plot" while the first layout keeps its window "Plot". The comparison
    // below expects that window back: a window whose graph was never saved is kept, whereas one
    // whose graph the reader rejects goes with the graph.
    next.graphs.removeFirst();
    QVERIFY2(LayoutStore::write(m_model, next, &errors), qPrintable(errors.join('\n')));
    reopen();
    compareArrangements(readBack(), next);
}

// Items are found by name: equal names share one item, the later values
// replace the earlier in place and the channels gather; records keep the
// order their keys were first written; an unknown channel path is left out
// without failing the save.
void TestLayoutStore::storedFormSharesItemsAndKeepsKeyOrder()
{
    LayoutArrangement a = sample();
    // This window has the same name as the first in that layout, so both land in one item. The
    // later x of 5 must replace 0, and the layout must still count two children, not three.
    a.layouts[0].subWindows.append(window(QStringLiteral("Plot"), 5, 6, 70, 80));
    SavedGraph again{
        QStringLiteral("Plot"),
        QStringLiteral("ScatterPlot"),
        {{QStringLiteral("aaa"), QStringLiteral("first")},
         {QStringLiteral("timebase"), QStringLiteral("false")}},
        {channel(QStringLiteral("nEngine"), QString::fromLatin1(synthetic::wks::kEnginePath), {}),
         channel(QStringLiteral("ghost"), kUserPath + QStringLiteral("::nowhere"), {})}};
    a.graphs.append(again);
    QStringList errors;
    QVERIFY(LayoutStore::write(m_model, a, &errors));
    QCOMPARE(errors, QStringList{QStringLiteral("Invalid channel path")});

    fwkArchiveHierarchicalItemImpl* layouts = item({QStringLiteral("Layouts")});
    QVERIFY(layouts != nullptr);
    // Every level has its own kind number: 14 for the layouts tree, 15 for a layout, 16 for a
    // sub-window, 17 for the graphs tree, 18 for a graph and 19 for a channel. The reader checks
    // these, so a changed number would make saved files unreadable.
    QCOMPARE(layouts->getSubtype(), 14);
    QCOMPARE(recordKeys(layouts),
             (QStringList{"autoSave", "currentLayout", "hideCaption", "synchroLayouts"}));
    fwkArchiveHierarchicalItemImpl* sub =
        item({QStringLiteral("Layouts"), QStringLiteral("Workspace"), QStringLiteral("Plot")});
    QVERIFY(sub != nullptr);
    QCOMPARE(sub->getSubtype(), 16);
    // window() lists x, y, width and height, but the properties are written sorted by key, so
    // "height" comes first.
    QCOMPARE(recordKeys(sub), (QStringList{"height", "width", "x", "y"}));
    QCOMPARE(recordValue(sub, "x"), QStringLiteral("5"));
    fwkList<fwkArchiveHierarchicalItemImpl*> children;
    QCOMPARE(item({QStringLiteral("Layouts"), QStringLiteral("Workspace")})
                 ->getHierarchicalItems(&children)
                 ->count(),
             2);

    fwkArchiveHierarchicalItemImpl* graph = item({QStringLiteral("Graphs"), QStringLiteral("Plot")});
    QVERIFY(graph != nullptr);
    QCOMPARE(graph->getSubtype(), 18);
    // "type" leads, then the first graph's keys in sorted order. "aaa" would sort first but
    // arrives with the second graph, so it is added at the end, while "timebase" changes its value
    // and keeps its place.
    QCOMPARE(recordKeys(graph), (QStringList{"type", "displayMode", "timebase", "aaa"}));
    QCOMPARE(recordValue(graph, "type"), QStringLiteral("ScatterPlot"));
    QCOMPARE(recordValue(graph, "timebase"), QStringLiteral("false"));
    QStringList names;
    // The list still held the two windows from above. The exact comparison of names below relies
    // on this call starting it afresh.
    graph->getHierarchicalItems(&children);
    for (int i = 0; i < children.count(); ++i) {
        names << QString::fromUtf8(children.at(i)->getName());
        QCOMPARE(children.at(i)->getSubtype(), 19);
    }
    // Two channels come from the first "Plot" and one from the second. "ghost" is missing because
    // its path leads nowhere.
    QCOMPARE(names,
             (QStringList{"vVehicleIC", QLatin1String(kDebugMessage) + "_LS_" + debugSignal(), "nEngine"}));
    fwkArchiveHierarchicalItemImpl* debug = children.at(1);
    // The message and signal are ordinary records placed between the path and the channel's own
    // properties. Their keys are what the reader looks for, so they belong to the file format.
    QCOMPARE(recordKeys(debug), (QStringList{"path", "KWTR_Message", "KWTR_Signal", "raw"}));
    QCOMPARE(recordValue(debug, "KWTR_Signal"), debugSignal());
}

// The new trees are written aside and swapped in: after any number of saves
// the user section holds the two live trees and the two side items, which
// the reader never returns.
void TestLayoutStore::repeatedSavesReuseTheSideItems()
{
    LayoutArrangement a = sample();
    for (int i = 0; i < 3; ++i) {
        // Each pass saves another value, 0, 1 and then 2, so the final check can tell the last
        // save from an earlier one left behind.
        a.managerProperties[QStringLiteral("currentLayout")] = QString::number(i);
        QStringList errors;
        QVERIFY2(LayoutStore::write(m_model, a, &errors), qPrintable(errors.join('\n')));
    }
    reopen();
    fwkList<fwkArchiveHierarchicalItemImpl*> top;
    QVERIFY(userRoot()->getHierarchicalItems(&top) != nullptr);
    QStringList names;
    for (int i = 0; i < top.count(); ++i) {
        names << QString::fromUtf8(top.at(i)->getName());
    }
    // The order within the user section is not under test, so the names are sorted. "@" sorts
    // before the letters, which puts the side items first.
    names.sort();
    QCOMPARE(names, (QStringList{"@Graphs.new", "@Layouts.new", "Graphs", "Layouts"}));
    QCOMPARE(readBack().managerProperties.value(QStringLiteral("currentLayout")), QStringLiteral("2"));
    // The explorer holds one node per tree.
    const QModelIndex user = m_model->indexFromPath(kUserPath, QModelIndex());
    QCOMPARE(m_model->matchName(QStringLiteral("Layouts"), WorkspaceItem::ITEM_LAYOUTS, user).size(), 1);
}

void TestLayoutStore::failedSaveKeepsThePreviousArrangement_data()
{
    QTest::addColumn<QString>("graphName");
    QTest::addColumn<QString>("propertyValue");
    // The errors are what write() returns to its caller, and the debug lines are what it logs
    // meanwhile. The invalid channel path, common to both rows, is added by the test itself.
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("debugLines");
    // A record block larger than an item may hold.
    QTest::newRow("oversized properties")
        << QStringLiteral("Plot") << QString(6000, QLatin1Char('x'))
        << QStringList{QStringLiteral("Unable to save gadget properties")}
        << QStringList{QStringLiteral("LayoutManager::createRecord() - Unable to create record"),
                       QStringLiteral("LayoutManager::setProperties() - Unable to save properties")};
    // A name the archive refuses (white space at its end).
    QTest::newRow("unstorable name") << QStringLiteral("Plot ") << QStringLiteral("1")
                                     << QStringList{QStringLiteral("Unable to get graph item")}
                                     << QStringList();
}

void TestLayoutStore::failedSaveKeepsThePreviousArrangement()
{
    QFETCH(QString, graphName);
    QFETCH(QString, propertyValue);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, debugLines);
    const LayoutArrangement previous = sample();
    QVERIFY(LayoutStore::write(m_model, previous, nullptr));

    LayoutArrangement next = sample();
    // The new arrangement differs from the old in its layouts, manager properties and graphs, so a
    // save applied only in part would show in whichever tree was replaced.
    next.layouts.removeLast();
    next.managerProperties[QStringLiteral("currentLayout")] = QStringLiteral("0");
    next.graphs[0].name = graphName;
    next.graphs[0].properties[QStringLiteral("displayMode")] = propertyValue;
    // Failures before and after the one injected are all reported.
    next.graphs.append(SavedGraph{QStringLiteral("Later"),
                                  QStringLiteral("Plot1D"),
                                  {},
                                  {channel(QStringLiteral("ghost"), QStringLiteral("/::nowhere"), {})}});
    QStringList got;
    {
        // The lines are collected only while this object lives, so the block keeps the output of
        // the other saves out of the comparison.
        const DebugLines debug;
        QVERIFY(!LayoutStore::write(m_model, next, &got));
        QCOMPARE(debug.lines(), debugLines);
    }
    // The invalid path belongs to the graph after the faulty one, so its message proves that the
    // save carried on to the end. An invalid path alone does not fail a save; the false result
    // comes from the injected fault.
    QCOMPARE(got, errors + QStringList{QStringLiteral("Invalid channel path")});

    compareArrangements(readBack(), previous);
    reopen();
    compareArrangements(readBack(), previous);
    // The next good save clears what the failed one left aside.
    QVERIFY(LayoutStore::write(m_model, sample(), nullptr));
    compareArrangements(readBack(), sample());
}

// The swap moves "Graphs" before "Layouts": when the second move is refused
// (its aside name taken), the first is undone and both trees stay.
void TestLayoutStore::failedSwapPutsBothTreesBack()
{
    const LayoutArrangement previous = sample();
    QVERIFY(LayoutStore::write(m_model, previous, nullptr));
    // Taking this name beforehand makes the second move fail after the first has already
    // succeeded, which is the one moment when only one tree has been replaced.
    QVERIFY(userRoot()->createHierarchicalItem("@Layouts.old", WorkspaceItem::ITEM_LAYOUTS) != nullptr);
    LayoutArrangement next = sample();
    // With one graph fewer, a "Graphs" tree that was swapped and not put back would fail the
    // comparison of counts.
    next.graphs.removeFirst();
    QStringList errors;
    QVERIFY(!LayoutStore::write(m_model, next, &errors));
    QCOMPARE(errors, QStringList{QStringLiteral("Unable to replace the saved layouts")});
    compareArrangements(readBack(), previous);
    reopen();
    compareArrangements(readBack(), previous);
}

void TestLayoutStore::hostileRecords_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    // A row's position is its fault number: "value of int32" is 0 and "too many layouts" is 17.
    // The test compares against these numbers, so new rows go at the end, or every later number in
    // the test has to move too. An empty message means that the read stays silent.
    const char* const cases[][2] = {
        {"value of int32", "Graphs/G, record \"displayMode\" left out: the value is not a text"},
        {"value of two columns", "Graphs/G, record \"displayMode\" left out: the value is not a text"},
        {"value without NUL", "Graphs/G, record \"displayMode\" left out: the value is not a text"},
        {"value too long", "Graphs/G, record \"displayMode\" left out: the value is not a text"},
        {"empty key", "Graphs/G, record 2 left out: the key is empty or too long"},
        {"too many records", "Graphs/G left out: 65 records, more than 64"},
        {"unknown gadget type", ""},
        {"missing type", ""},
        {"unknown kind of channel", "Graphs/G/ch left out: kind 99 where 19 is expected"},
        {"empty name", "Layouts/Tab/ left out: the name is empty"},
        {"name with ::", ""},
        {"huge geometry", "Layouts/Tab/W left out: \"width\" is not an integer from 0 to 100000"},
        {"geometry not a number", "Layouts/Tab/W left out: \"x\" is not an integer from -100000 to 100000"},
        {"channel without path", ""},
        {"debug channel without signal", "Graphs/G/ch left out: no known \"KWTR_Signal\""},
        {"debug channel with unknown signal", "Graphs/G/ch left out: no known \"KWTR_Signal\""},
        {"debug channel with unknown message", "Graphs/G/ch left out: no known \"KWTR_Message\""},
        {"too many layouts", "Layouts: items after the first 100 left out: 101 items, more than 100"},
    };
    int i = 0;
    for (const auto& c : cases) {
        QTest::newRow(c[0]) << i++ << QString::fromUtf8(c[1]);
    }
}

// One bad item in an otherwise good arrangement: one message, the bad item
// left out, everything else kept.
void TestLayoutStore::hostileRecords()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    using LayoutStore::StoredItem;

    // The trees hold bare pointers into these records. Separate allocations keep the addresses
    // steady when the vector grows, and declaring it ahead of the trees makes it outlive them.
    std::vector<std::unique_ptr<OwnedRecords>> keep;
    auto records = [&keep]() {
        keep.push_back(std::make_unique<OwnedRecords>());
        return keep.back().get();
    };
    // Graphs: "Good" (one channel) and "G" (the one the faults target).
    OwnedRecords* goodGraph = records();
    goodGraph->text("type", "Plot1D");
    OwnedRecords* goodChannel = records();
    goodChannel->text("path", synthetic::wks::kSpeedPath);
    OwnedRecords* g = records();
    g->text("type", fault == 6 ? "Telescope" : "Plot1D");
    // Emptying the list removes the "type" record just added. The default case below still adds
    // "displayMode", so the graph has records but no type.
    if (fault == 7) {
        fwkUserData::cleanList(&g->list);
    }
    OwnedRecords* ch = records();
    ch->text("path", fault == 13 ? "" : debugChannelPath().toUtf8());
    ch->text("KWTR_Message", fault == 16 ? "NOT_A_MESSAGE" : kDebugMessage);
    // Fault 14 leaves the signal record out altogether, while fault 15 stores one the message does
    // not know. Both must give the same message.
    if (fault != 14) {
        ch->text("KWTR_Signal", fault == 15 ? "noSuchSignal" : debugSignal().toUtf8());
    }
    const qint32 ints[2] = {1, 2};
    const QByteArray noNul(8, 'a');
    switch (fault) {
    case 0:
        g->raw("displayMode", fwkTYPE_INT32, ints, 1, 1);
        break;
    case 1:
        // Two rows by two columns take the four bytes of the literal: "a" and "b", each with its
        // NUL. Each column is a proper text, so only the column count can be the reason to refuse
        // it.
        g->raw("displayMode", fwkTYPE_CHAR, "a\0b\0", 2, 2);
        break;
    case 2:
        g->raw("displayMode", fwkTYPE_CHAR, noNul.constData(), 8, 1);
        break;
    case 3:
        // One letter over the limit, plus the NUL that text() adds, so the value is too long
        // whether or not the NUL counts.
        g->text("displayMode", QByteArray(LayoutStore::kMaxTextBytes + 1, 'v'));
        break;
    case 4:
        // There is no key to quote, so the message gives a position counted from 1. "type" is
        // record 1 and this one is record 2.
        g->text("", "x");
        break;
    case 5:
        // The limit of 64 is filled by k0 to k63, and "type" makes 65. This fault costs the whole
        // graph, not just the records beyond the limit.
        for (int i = 0; i < LayoutStore::kMaxRecords; ++i) {
            g->text(QByteArray("k").append(QByteArray::number(i)).constData(), "v");
        }
        break;
    default:
        g->text("displayMode", "1");
        break;
    }
    const StoredItem channelItem{"ch", fault == 8 ? 99 : 19, &ch->list, {}};
    StoredItem graphs{
        "Graphs",
        17,
        nullptr,
        {StoredItem{"Good", 18, &goodGraph->list, {StoredItem{"vVehicleIC", 19, &goodChannel->list, {}}}},
         StoredItem{"G", 18, &g->list, {channelItem}}}};

    // Layouts: "Tab" with "Good" and "W" (geometry faults) plus, for the name
    // faults, a sub-window of that name.
    OwnedRecords* good = records();
    // Only x and width are given, and the window must be kept without a message: missing geometry
    // is accepted, and only bad values are refused.
    good->text("x", "0");
    good->text("width", "100");
    OwnedRecords* w = records();
    w->text("x", fault == 12 ? "12px" : "-40");
    // 2147483647 still fits a 32-bit int, so parsing succeeds and it must be the upper limit of
    // 100000 that refuses it. The x of -40 is fine because positions, unlike sizes, may be
    // negative.
    w->text("width", fault == 11 ? "2147483647" : "640");
    OwnedRecords* manager = records();
    manager->text("hideCaption", "true");
    StoredItem tab{
        "Tab", 15, nullptr, {StoredItem{"Good", 16, &good->list, {}}, StoredItem{"W", 16, &w->list, {}}}};
    if (fault == 9) {
        tab.children.append(StoredItem{"", 16, nullptr, {}});
    } else if (fault == 10) {
        tab.children.append(StoredItem{"a::b", 16, nullptr, {}});
    }
    StoredItem layouts{"Layouts", 14, &manager->list, {tab}};
    if (fault == 17) {
        // "Tab" already stands first, so these make 101 layouts. The first 100 are kept, which
        // means "Tab" stays and the last one added is dropped.
        for (int i = 0; i < LayoutStore::kMaxLayouts; ++i) {
            layouts.children.append(StoredItem{"T" + QByteArray::number(i), 15, nullptr, {}});
        }
    }

    QStringList messages;
    const LayoutArrangement a =
        LayoutStore::readItems(&layouts, &graphs, LayoutStore::typeIn(kTypes), &messages);
    // A graph of no gadget kind is kept for the load to report; a channel
    // without path is left out as one the workspace does not hold.
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});

    // The rest is kept.
    QCOMPARE(a.managerProperties.value(QStringLiteral("hideCaption")), QStringLiteral("true"));
    QVERIFY(a.graph(QStringLiteral("Good")) != nullptr);
    QCOMPARE(a.graph(QStringLiteral("Good"))->channels.size(), 1);
    const bool graphGone = fault == 5;
    QCOMPARE(a.graph(QStringLiteral("G")) == nullptr, graphGone);
    if (!graphGone) {
        QCOMPARE(a.graph(QStringLiteral("G"))->type, QString::fromLatin1(fault == 6   ? "Telescope"
                                                                         : fault == 7 ? ""
                                                                                      : "Plot1D"));
        // Fault 8 is the wrong kind and 13 to 16 are the bad path, message or signal. In each case
        // only the channel goes and its graph stays.
        const bool channelGone = fault == 8 || (fault >= 13 && fault <= 16);
        QCOMPARE(a.graph(QStringLiteral("G"))->channels.size(), channelGone ? 0 : 1);
        if (!channelGone) {
            QCOMPARE(a.graph(QStringLiteral("G"))->channels[0].signal, debugSignal());
        }
        // Faults 0 to 3 store a "displayMode" that is refused, and fault 4 stores an empty key in
        // its place. From 6 on the default case stores a good one; 5 does not get here, as its
        // graph is gone.
        QCOMPARE(a.graph(QStringLiteral("G"))->properties.contains(QStringLiteral("displayMode")), fault > 4);
    }
    QVERIFY(!a.layouts.isEmpty());
    QCOMPARE(a.layouts[0].name, QStringLiteral("Tab"));
    QStringList windows;
    for (const SavedSubWindow& s : a.layouts[0].subWindows) {
        windows << s.name;
    }
    // A name holding "::" is kept: making its gadget asks for another name.
    const QStringList kept = (fault == 11 || fault == 12) ? QStringList{"Good"}
                             : fault == 10                ? QStringList{"Good", "W", "a::b"}
                                                          : QStringList{"Good", "W"};
    // For fault 9 the nameless window is dropped and its two neighbours stay, so the expected list
    // is the same as for a tab without that window.
    QCOMPARE(windows, kept);
    QCOMPARE(a.layouts.size(), fault == 17 ? LayoutStore::kMaxLayouts : 1);
}

void TestLayoutStore::messageTextReadsAsTheMessageItHolds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("first spelling") << QByteArray("KELPOR_10_3_SX");
    QTest::newRow("second spelling") << QByteArray("ZARDUN_10_3_SX");
    // In the last two rows the message name is only part of a longer text, so comparing the whole
    // text for equality would miss it.
    QTest::newRow("a channel name") << QByteArray("ZARDUN_10_3_SX_LS");
    QTest::newRow("a channel path") << QByteArray(synthetic::wks::kFastDim).append("::KELPOR_10_3_SX_MS");
}

// A stored message is the first message whose name, in either spelling, its
// text holds (files written elsewhere spell messages 9 to 18 "ZARDUN_10_x"):
// the channel is kept under the first spelling, so the next save writes that.
void TestLayoutStore::messageTextReadsAsTheMessageItHolds()
{
    QFETCH(QByteArray, text);
    using LayoutStore::StoredItem;
    const QString path =
        QString::fromLatin1(synthetic::wks::kFastDim) + QStringLiteral("::ZARDUN_10_3_SX_LS");
    // Both record sets are declared before the trees that point at them, so they are destroyed
    // after them.
    OwnedRecords graph;
    graph.text("type", "Plot1D");
    OwnedRecords ch;
    ch.text("path", path.toUtf8());
    ch.text("KWTR_Message", text);
    ch.text("KWTR_Signal", "Rpm");
    StoredItem graphs{
        "Graphs", 17, nullptr, {StoredItem{"G", 18, &graph.list, {StoredItem{"ch", 19, &ch.list, {}}}}}};
    StoredItem layouts{"Layouts", 14, nullptr, {}};

    QStringList messages;
    const LayoutArrangement a =
        LayoutStore::readItems(&layouts, &graphs, LayoutStore::typeIn(kTypes), &messages);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    const SavedGraph* g = a.graph(QStringLiteral("G"));
    QVERIFY(g != nullptr);
    QCOMPARE(g->channels.size(), 1);
    // Only the message is changed to the first spelling. The path keeps the second one, just as
    // stored, since it has to go on naming the channel in the workspace.
    QCOMPARE(g->channels[0].path, path);
    QCOMPARE(g->channels[0].message, QStringLiteral("KELPOR_10_3_SX"));
    QCOMPARE(g->channels[0].signal, QStringLiteral("Rpm"));
}

// Hostile records in the file itself: the read reports them and leaves the
// file byte for byte as it was.
void TestLayoutStore::hostileFileIsReadWithoutWriting()
{
    QVERIFY(LayoutStore::write(m_model, sample(), nullptr));
    fwkArchiveHierarchicalItemImpl* plot = item({QStringLiteral("Graphs"), QStringLiteral("Plot")});
    QVERIFY(plot != nullptr);
    const qint32 ints[2] = {1, 2};
    // Two int32 rows under the key "type" cannot be read as text. The old record is removed first,
    // so that this key holds only the numbers.
    fwkVariant numbers(fwkTYPE_INT32, ints, 2, 1);
    QCOMPARE(plot->removeRecord("type"), 0);
    QCOMPARE(plot->createRecord("type", &numbers), 0);
    fwkArchiveHierarchicalItemImpl* tab = item({QStringLiteral("Layouts"), QStringLiteral("Laps")});
    QVERIFY(tab->createHierarchicalItem("Odd", 99) != nullptr);
    // The workspace is closed before hashing so that the hash covers the damage just made, and so
    // that later differences can come only from the open, read and close that follow.
    QVERIFY(m_model->closeWorkspace());
    const QByteArray before = fileHash(m_wks);
    QVERIFY(!before.isEmpty());

    openWorkspace();
    QStringList messages;
    const LayoutArrangement a = readBack(&messages);
    // One message is for the unreadable type of "Plot" and one for the child of kind 99 under
    // "Laps".
    QCOMPARE(messages.size(), 2);
    // A type that is present but not a text costs the whole graph. A graph with no type record at
    // all is kept with an empty type, as the "missing type" row shows.
    QVERIFY(a.graph(QStringLiteral("Plot")) == nullptr);
    QVERIFY(a.graph(QStringLiteral("Plot_1")) != nullptr);
    // "Laps" loses only its odd child, so all three layouts remain.
    QCOMPARE(a.layouts.size(), 3);
    // The sub-window of the graph left out goes with it.
    QCOMPARE(a.layouts[0].subWindows.size(), 1);
    QVERIFY(m_model->closeWorkspace());
    // The hash is taken after the close, so anything written on closing would show up as well.
    QCOMPARE(fileHash(m_wks), before);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included below for its slots to be found and linked.
ORVANE_QTEST_MAIN(TestLayoutStore)
#include "test_layout_store.moc"
