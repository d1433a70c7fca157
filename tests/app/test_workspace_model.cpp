// The workspace tree: tree items and model, workspace nodes, channel queries
// and the workspace data model over synthetic sessions.
#include "AppTestSupport.h"
#include "Model/FwkText.h"
#include "Model/TreeItem.h"
#include "Model/TreeModel.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "StderrCapture.h"
#include "Unprivileged.h"
#include "View/KWTR_MessageManager.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkPath.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace AppTestSupport;

namespace {

// A node with a name, for the plain tree tests.
class NamedItem : public TreeItem {
public:
    // The constructor hands the parent on but does not add the node to it; PlainModel::add() does
    // that with appendChild().
    NamedItem(const QString& name, TreeItem* parent) : TreeItem(parent), m_name(name) {}
    int columnCount() const override { return 1; }
    QVariant data(int column) const override { return column == 0 ? QVariant(m_name) : QVariant(); }
    // A prefix match, so a search for "a" finds both "a" and "ab".
    bool nameMatches(const QString& name) const override { return m_name.startsWith(name); }

private:
    QString m_name;
};

// A plain tree model whose root has one column.
class PlainModel : public TreeModel {
public:
    // Replaces the root made by the base class before any index or row exists. The root's data is
    // the header, so this model's single column is titled "Name".
    PlainModel()
    {
        delete m_root;
        m_root = new NamedItem(QStringLiteral("Name"), nullptr);
    }
    TreeItem* rootNode() const { return m_root; }
    // createIndex() is protected; this lets a test make an index that index() would refuse, such
    // as one in column 1.
    QModelIndex cell(int row, int column, TreeItem* node) const { return createIndex(row, column, node); }
    // Adds the node without beginInsertRows(), so nothing watching the model learns of it. Add the
    // nodes before a tester or view is attached.
    NamedItem* add(TreeItem* parent, const QString& name)
    {
        auto* node = new NamedItem(name, parent);
        parent->appendChild(node);
        return node;
    }
};

} // namespace

// init() gives every test its own folder with two sessions and a model, and cleanup() destroys it,
// so a test may edit the files freely. The workspace is not open at the start; a test that needs
// it opens it itself.
class TestWorkspaceModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void treeItemRemovalAndSearch();
    void treeModelEdges();
    void openBuildAndSlotsUnderTester();
    void openFailuresAndReopen();
    void closeArchiveDeletesOnlyTheSlotsDerivedArchive();
    void closeArchiveReportsFailedDeletion();
    void nodeKindsAndChannelFacts();
    void channelQueriesAreReleased();
    void requestsOfClosedSlotsReachTheEngine();
    void sessionAttributes();
    void circuitTrackBesideTheArchive();
    void nonAsciiNamesRoundTrip();
    void displayRoles();
    void searchAndEditing();

private:
    QString path(const QString& name) const { return m_folder.path(name); }
    // Builds the workspace and opens it.
    void openWorkspace();

    WorkspaceFolder m_folder;
    QString m_session;
    QString m_reference;
    QString m_wks;
    QString m_derived;
    // Kept so that a test can build the same SyntheticSession again and compute the values the
    // archive must return.
    SyntheticSessionOptions m_options;
    // Borrowed from m_folder and set in init(); cleanup() clears it after the folder is destroyed,
    // so no stale pointer remains.
    WorkspaceDataModel* m_model = nullptr;
};

void TestWorkspaceModel::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = path(QStringLiteral("Circuit/run3.hdf5"));
    m_reference = path(QStringLiteral("Circuit/ref.hdf5"));
    m_wks = path(QStringLiteral("5.wks"));
    m_derived = m_folder.derivedFolder();
    m_options = shortSessionOptions(2);
    QCOMPARE(writeSession(m_session, m_options), 0);
    QCOMPARE(writeSession(m_reference, shortSessionOptions(3)), 0);
}

void TestWorkspaceModel::cleanup()
{
    m_folder.destroy();
    m_model = nullptr;
}

// Builds the workspace from the first session, then opens it, because building leaves it closed.
// It works on m_wks, so a test can set another path first, as nonAsciiNamesRoundTrip() does.
void TestWorkspaceModel::openWorkspace()
{
    QVERIFY(m_model->buildWorkspace(m_wks, m_session));
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
}

// The tree is root, with children a and b, and ab below a. The test checks positions, search order
// and the delayed deletion of a removed branch.
void TestWorkspaceModel::treeItemRemovalAndSearch()
{
    PlainModel model;
    TreeItem* root = model.rootNode();
    NamedItem* a = model.add(root, QStringLiteral("a"));
    NamedItem* ab = model.add(a, QStringLiteral("ab"));
    NamedItem* b = model.add(root, QStringLiteral("b"));
    // A node without a parent is row 0 at depth 0; depth then counts the steps up to the root, 2
    // for ab.
    QCOMPARE(root->row(), 0);
    QCOMPARE(root->depth(), 0);
    QCOMPARE(ab->depth(), 2);
    QCOMPARE(b->row(), 1);
    // Post-order: a child's subtree before the child itself.
    QCOMPARE(root->getMatchingItem(QStringLiteral("a")), (QList<TreeItem*>{ab, a}));

    // Both ends of the range are tried: -1, and 2 with two children, one past the last index. A
    // refused removal changes nothing.
    QVERIFY(!root->removeChild(-1));
    QVERIFY(!root->removeChild(root->childCount()));
    QCOMPARE(root->childCount(), 2);

    // A QPointer turns null when its object is destroyed, so it can be tested after the node is
    // gone, where a plain pointer could not.
    QPointer<TreeItem> removed(a);
    QPointer<TreeItem> grandchild(ab);
    QVERIFY(root->removeChild(0));
    QCOMPARE(root->childCount(), 1);
    // The removed node leaves the child list at once, so b moves from row 1 to row 0, although the
    // node itself still exists.
    QCOMPARE(root->child(0), static_cast<TreeItem*>(b));
    // Still usable until the event loop runs its deferred deletions.
    QVERIFY(!removed.isNull());
    QCOMPARE(removed->data(0).toString(), QStringLiteral("a"));
    flushDeferred();
    QVERIFY(removed.isNull());
    QVERIFY(grandchild.isNull());
}

void TestWorkspaceModel::treeModelEdges()
{
    PlainModel model;
    QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    // An empty model has no range of rows to announce; a removal from 0 to -1 would break the
    // rules of QAbstractItemModel, so clear() must stay silent.
    model.clear();
    QCOMPARE(removing.count(), 0);

    NamedItem* a = model.add(model.rootNode(), QStringLiteral("a"));
    model.add(a, QStringLiteral("a1"));
    model.add(a, QStringLiteral("a2"));
    model.add(model.rootNode(), QStringLiteral("b"));
    // Attached after the nodes are added, because add() sends no insertion signals and the tester
    // would find rows it was never told of. Its findings count as failures of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QModelIndex top = model.index(0, 0);
    QVERIFY(top.isValid());
    QVERIFY(!model.parent(top).isValid());
    QCOMPARE(model.rowCount(top.sibling(0, 0)), 2);
    // The node has rows 0 and 1 and column 0, so row 2 and column 1 lie just outside and give an
    // invalid index.
    QVERIFY(!model.index(2, 0, top).isValid());
    QVERIFY(!model.index(0, 1, top).isValid());
    QCOMPARE(model.parent(model.index(1, 0, top)), top);
    // Column 1 never has rows.
    QCOMPARE(model.rowCount(model.cell(0, 1, a)), 0);

    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("undefined"));
    // A section below the column count is the root's to answer, a negative one too.
    QVERIFY(!model.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    struct Case {
        int row;
        int count;
    };
    // With two children these ranges are a start past the end, a count that runs over it (0 + 3 >
    // 2), a negative start and an empty range. None may send a removal signal, or views would drop
    // rows that are still there.
    for (const Case& c : {Case{2, 1}, Case{0, 3}, Case{-1, 1}, Case{0, 0}}) {
        QVERIFY(!model.removeRows(c.row, c.count, top));
    }
    QCOMPARE(removing.count(), 0);
    QVERIFY(model.removeRows(0, 2, top));
    QCOMPARE(removing.count(), 1);
    QCOMPARE(model.rowCount(top), 0);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // Runs the deferred deletions while the model and its tester still exist, so they are part of
    // what this test checks.
    flushDeferred();
}

// Follows one workspace through its life under the model tester: build, open, two archives opened,
// one closed, then the workspace closed with the other archive still open. Along the way the
// signals, their arguments and the number of rows are compared.
void TestWorkspaceModel::openBuildAndSlotsUnderTester()
{
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy workspaceSpy(m_model, &WorkspaceDataModel::workspaceStatusChange);
    QSignalSpy archiveSpy(m_model, &WorkspaceDataModel::archiveStatusChange);

    // Building leaves no workspace open and no rows.
    QVERIFY(m_model->buildWorkspace(m_wks, m_session));
    QVERIFY(!m_model->isWorkspaceOpen());
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(workspaceSpy.count(), 0);

    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    QCOMPARE(workspaceSpy.count(), 1);
    // takeFirst() also empties the spy, so the count at the end of the test covers just what came
    // after.
    QCOMPARE(workspaceSpy.takeFirst().at(0).toBool(), true);
    QCOMPARE(m_model->getWorkspaceName(), m_wks);
    QCOMPARE(m_model->rowCount(), 3);
    const QStringList sections{QStringLiteral("SECTION_DATA"), QStringLiteral("SECTION_DERIVED"),
                               QStringLiteral("SECTION_USER")};
    const WorkspaceItem::ITEM_KINDS kinds[] = {
        WorkspaceItem::ITEM_DATA_ROOT, WorkspaceItem::ITEM_DERIVED_ROOT, WorkspaceItem::ITEM_USER_ROOT};
    for (int i = 0; i < 3; ++i) {
        const QModelIndex index = m_model->index(i, 0);
        QCOMPARE(m_model->data(index).toString(), sections.at(i));
        QCOMPARE(itemOf(index)->getKind(), kinds[i]);
    }
    // The root node stands for the workspace's archive root.
    QCOMPARE(itemOf(m_model->index(0, 0))->parent()->metaObject()->className(), "WorkspaceItem");
    QCOMPARE(static_cast<WorkspaceItem*>(itemOf(m_model->index(0, 0))->parent())->getKind(),
             WorkspaceItem::ITEM_ARCHIVE);

    // Channels of both time dimensions side by side below the group; no
    // time-dimension or event rows.
    const QModelIndex group = m_model->indexFromPath(kGroupPath, QModelIndex());
    QVERIFY(group.isValid());
    QStringList names;
    for (int i = 0; i < m_model->rowCount(group); ++i) {
        const QModelIndex child = m_model->index(i, 0, group);
        QCOMPARE(itemOf(child)->getKind(), WorkspaceItem::ITEM_CHANNEL);
        QVERIFY(qobject_cast<WorkspaceChannel*>(itemOf(child)) != nullptr);
        names << m_model->data(child).toString();
    }
    for (const char* name : {"GPS_Latitude", "GPS_Longitude", "vVehicleIC", "nEngine"}) {
        QVERIFY2(names.contains(QString::fromLatin1(name)), name);
    }
    QVERIFY(!names.contains(QStringLiteral("LAP_TRIGGER")));
    // indexOf() gives -1 for a missing name, which would pass this comparison, so the loop above
    // has to prove first that both are present.
    QVERIFY(names.indexOf(QStringLiteral("GPS_Latitude")) < names.indexOf(QStringLiteral("vVehicleIC")));
    // The layouts' folders made by the build.
    QCOMPARE(m_model->matchName(QStringLiteral("Graphs"), WorkspaceItem::ITEM_GRAPHS, QModelIndex()).count(),
             1);
    QCOMPARE(
        m_model->matchName(QStringLiteral("Layouts"), WorkspaceItem::ITEM_LAYOUTS, QModelIndex()).count(), 1);

    // Every node built re-emits the archive status as dataUpdated().
    QSignalSpy nodeSpy(m_model->matchPath(kSpeedPath, QModelIndex()), &WorkspaceItem::dataUpdated);
    // The last argument asks for the archive signal, which carries the open state and the slot.
    // Slots 0 and 1 hold different archives side by side, and opening them adds no rows to the
    // tree.
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, true), 0);
    QCOMPARE(m_model->openArchive(m_reference, m_derived, 1, true), 0);
    QCOMPARE(archiveSpy.count(), 2);
    QCOMPARE(archiveSpy.at(0), (QList<QVariant>{true, 0}));
    QCOMPARE(archiveSpy.at(1), (QList<QVariant>{true, 1}));
    // One update per opened slot: a node is told of both, since it does not belong to a single
    // slot.
    QCOMPARE(nodeSpy.count(), 2);
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(QFileInfo(m_model->getArchiveName(1)).fileName(), QStringLiteral("ref.hdf5"));

    archiveSpy.clear();
    QVERIFY(m_model->closeArchive(1, true));
    QCOMPARE(archiveSpy.count(), 1);
    QCOMPARE(archiveSpy.takeFirst(), (QList<QVariant>{false, 1}));
    // A slot that is not open: true, nothing announced.
    QVERIFY(m_model->closeArchive(1, true));
    QCOMPARE(archiveSpy.count(), 0);

    // Slot 1 is closed already, so closing the workspace announces slot 0 alone and the workspace
    // itself.
    QVERIFY(m_model->closeWorkspace());
    QCOMPARE(archiveSpy.count(), 1);
    QCOMPARE(archiveSpy.takeFirst(), (QList<QVariant>{false, 0}));
    QCOMPARE(workspaceSpy.count(), 1);
    QCOMPARE(workspaceSpy.takeFirst().at(0).toBool(), false);
    QCOMPARE(m_model->rowCount(), 0);
    // Nothing open: false, tree and signals unchanged.
    QVERIFY(!m_model->closeWorkspace());
    QCOMPARE(workspaceSpy.count(), 0);
    flushDeferred();
}

// A failed open of a workspace returns a code, sends no workspace signal and leaves the tree
// empty: 3 for a file that does not exist, 2 for one that is no workspace. The second half opens a
// workspace that is open already.
void TestWorkspaceModel::openFailuresAndReopen()
{
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy workspaceSpy(m_model, &WorkspaceDataModel::workspaceStatusChange);
    QSignalSpy archiveSpy(m_model, &WorkspaceDataModel::archiveStatusChange);
    QCOMPARE(m_model->openWorkspace(path(QStringLiteral("missing.wks"))), 3);
    const QString junk = path(QStringLiteral("junk.wks"));
    {
        // The block closes the file, so its text is on disk before the model opens it.
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workspace");
    }
    // The message must be announced before the call. It is then kept out of the log, and the test
    // fails if it does not come.
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceFile::open() - Unable to open workspace");
    QCOMPARE(m_model->openWorkspace(junk), 2);
    QCOMPARE(workspaceSpy.count(), 0);
    QCOMPARE(m_model->rowCount(), 0);

    openWorkspace();
    workspaceSpy.clear();
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceDataModel::openArchive() - File not exists");
    QCOMPARE(m_model->openArchive(path(QStringLiteral("none.hdf5")), m_derived, 0, true), 3);
    // notify false: opened silently.
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    QVERIFY(m_model->isArchiveOpen(0));
    QCOMPARE(archiveSpy.count(), 0);
    // The name is asked for while the slot is open and kept, so the file can still be looked for
    // after the close.
    const QString derived = FwkText::fromFwkFile(m_model->getWksRef()->getDerivedArchiveFileName(0));
    QVERIFY(QFile::exists(derived));

    // Reopening closes the slot (deleting its derived archive) and the
    // workspace first.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    // The slot was opened without a signal, yet its close is announced. The workspace sends two
    // signals, false for the close and true for the new open.
    QCOMPARE(archiveSpy.count(), 1);
    QCOMPARE(archiveSpy.takeFirst(), (QList<QVariant>{false, 0}));
    QCOMPARE(workspaceSpy.count(), 2);
    QCOMPARE(workspaceSpy.at(0).at(0).toBool(), false);
    QCOMPARE(workspaceSpy.at(1).at(0).toBool(), true);
    QVERIFY(!QFile::exists(derived));
    QCOMPARE(m_model->rowCount(), 3);
    flushDeferred();
}

void TestWorkspaceModel::closeArchiveDeletesOnlyTheSlotsDerivedArchive()
{
    openWorkspace();
    QSignalSpy archiveSpy(m_model, &WorkspaceDataModel::archiveStatusChange);
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    const QString derived = FwkText::fromFwkFile(m_model->getWksRef()->getDerivedArchiveFileName(0));
    QVERIFY(QFile::exists(derived));
    // The framework marks the derived archives it makes with this root attribute. The mark, not
    // the file name, decides whether a close deletes the file, as the second half of the test
    // shows.
    QVERIFY(fwkArchiveImpl::hasRootAttribute(QFile::encodeName(derived).constData(),
                                             fwkWorkspaceManagerImpl::DERIVED_MARKER));
    QVERIFY(m_model->closeArchive(0, true));
    QVERIFY(!QFile::exists(derived));
    QCOMPARE(archiveSpy.count(), 1);

    // A user's file put at the derived archive's name while the slot was open
    // is not the framework's: it stays.
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    // The old file has to go first, as QFile::copy() does not overwrite. The copied session lacks
    // the mark.
    QVERIFY(QFile::remove(derived));
    QVERIFY(QFile::copy(m_reference, derived));
    QVERIFY(m_model->closeArchive(0, true));
    QVERIFY(QFile::exists(derived));
    QCOMPARE(archiveSpy.count(), 2);
    QVERIFY(QFile::remove(derived));
}

void TestWorkspaceModel::closeArchiveReportsFailedDeletion()
{
    openWorkspace();
    QSignalSpy archiveSpy(m_model, &WorkspaceDataModel::archiveStatusChange);
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    const QString derived = FwkText::fromFwkFile(m_model->getWksRef()->getDerivedArchiveFileName(0));
    QFile folder(m_derived);
    const QFile::Permissions before = folder.permissions();
    // Deleting a file needs write permission on its folder, not on the file. Read and execute
    // remain, so the file can still be found and opened.
    QVERIFY(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    bool closed = false;
    {
        // The superuser deletes from a read-only folder unless it gives up
        // overriding permissions for the moment.
        const PermissionChecks checked;
        // QSKIP leaves the function, so the permissions are given back before it.
        if (!checked.active()) {
            folder.setPermissions(before);
            QSKIP("permission checks cannot be switched on for this process");
        }
        closed = m_model->closeArchive(0, true);
    }
    // Restored before the checks: a failed check returns at once and would leave a folder that
    // cleanup() cannot empty.
    folder.setPermissions(before);
    // The slot closed and says so like any close; the file is left behind.
    QVERIFY(closed);
    QVERIFY(!m_model->isArchiveOpen(0));
    QVERIFY(QFile::exists(derived));
    QCOMPARE(archiveSpy.count(), 1);
    QCOMPARE(archiveSpy.takeFirst(), (QList<QVariant>{false, 0}));
    // The next open of the slot replaces the file left behind.
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    QVERIFY(m_model->closeArchive(0, false));
    QVERIFY(!QFile::exists(derived));
}

void TestWorkspaceModel::nodeKindsAndChannelFacts()
{
    fwkWorkspaceManagerImpl* manager = m_model->getWksRef();
    // Made while no workspace is open. The kind is looked up when asked for and not stored at
    // construction, so the same node changes from ITEM_NONE to ITEM_ARCHIVE once the workspace
    // opens.
    WorkspaceItem closedRoot(manager, nullptr, QString());
    QCOMPARE(closedRoot.getKind(), WorkspaceItem::ITEM_NONE);
    QVERIFY(!closedRoot.data(0).isValid());
    openWorkspace();
    QCOMPARE(closedRoot.getKind(), WorkspaceItem::ITEM_ARCHIVE);

    fwkArchiveGroupImpl* user = manager->getRootItem(USER_ARCHIVE);
    QVERIFY(user != nullptr);
    // The number is the kind stored in the record. Of the three, 18 is read back as a graph, while
    // 20 and 5 fall back to a plain hierarchical item, as the table below expects.
    QVERIFY(user->createHierarchicalItem("odd20", 20) != nullptr);
    QVERIFY(user->createHierarchicalItem("odd5", 5) != nullptr);
    QVERIFY(user->createHierarchicalItem("g18", 18) != nullptr);
    fwkArchiveFormulaImpl* macro = manager->createMacro("m1", "tcl", "");
    QVERIFY(macro != nullptr);
    fwkArchiveParameterImpl* parameter =
        macro->createParameter("p1", kSpeedPath.toUtf8().constData(), fwkFLOW_UNDEF);
    QVERIFY(parameter != nullptr);
    // The path comes from the parameter itself, joined with "::", so the test does not spell out
    // where the framework puts it below the macro.
    fwkPath parameterPath("", "::");
    const QString paramPath = QString::fromUtf8(parameter->getPath(&parameterPath));
    QVERIFY(manager->getGroup(kGroupPath.toUtf8().constData(), 1, 2)->createEvent("EV") != nullptr);
    QVERIFY(manager->createChannel(kFastDim.toUtf8().constData(), "upper", "KM/H", fwkTYPE_FLOAT64, 1, 0));
    QVERIFY(manager->createChannel(kFastDim.toUtf8().constData(), "lower", "Km/h", fwkTYPE_FLOAT64, 1, 0));

    struct Case {
        QString path;
        WorkspaceItem::ITEM_KINDS kind;
    };
    const Case cases[] = {
        {kUserPath, WorkspaceItem::ITEM_USER_ROOT},
        {kGroupPath, WorkspaceItem::ITEM_GROUP},
        {kFastDim, WorkspaceItem::ITEM_TIMEDIM},
        {kSpeedPath, WorkspaceItem::ITEM_CHANNEL},
        {kGroupPath + QStringLiteral("::EV"), WorkspaceItem::ITEM_EVENT},
        {kUserPath + QStringLiteral("::Graphs"), WorkspaceItem::ITEM_GRAPHS},
        {kUserPath + QStringLiteral("::g18"), WorkspaceItem::ITEM_GRAPH},
        {kUserPath + QStringLiteral("::odd20"), WorkspaceItem::ITEM_HIERARCHICAL},
        {kUserPath + QStringLiteral("::odd5"), WorkspaceItem::ITEM_HIERARCHICAL},
        {kUserPath + QStringLiteral("::m1"), WorkspaceItem::ITEM_FORMULA},
        {paramPath, WorkspaceItem::ITEM_UNKNOWN},
        {kGroupPath + QStringLiteral("::nothing"), WorkspaceItem::ITEM_NONE},
    };
    for (const Case& c : cases) {
        // These nodes have no parent and are in no tree: the kind comes from the manager and the
        // path alone.
        WorkspaceItem node(manager, nullptr, c.path);
        QVERIFY2(node.getKind() == c.kind, qPrintable(c.path));
    }

    WorkspaceItem missing(manager, nullptr, kGroupPath + QStringLiteral("::nothing"));
    QVERIFY(missing.getName().isEmpty());
    QVERIFY(missing.getDescription().isEmpty());
    QVERIFY(!missing.data(0).isValid());
    QVERIFY(!missing.isStructural());
    WorkspaceItem event(manager, nullptr, kFastDim + QStringLiteral("::@time"));
    QVERIFY(event.isStructural());
    WorkspaceItem group(manager, nullptr, kGroupPath);
    QCOMPARE(group.data(0).toString(), QStringLiteral("Orvane"));
    // Column 0 holds the name. For another column the node logs the message and returns a fixed
    // text, not an invalid value.
    QTest::ignoreMessage(QtDebugMsg, "ArchiveItem::data() - invalid column");
    QCOMPARE(group.data(1).toString(), QStringLiteral("description"));

    WorkspaceChannel speed(manager, nullptr, kSpeedPath);
    QCOMPARE(speed.getRate(), 100.0);
    QCOMPARE(speed.getDepth(), size_t(1));
    QCOMPARE(speed.getUnit(), QStringLiteral("km/h"));
    // Stored as "Km/h" the unit is returned as "km/h", but "KM/H" comes back unchanged, so this is
    // one spelling corrected and not a general lower-casing.
    QCOMPARE(WorkspaceChannel(manager, nullptr, kFastDim + QStringLiteral("::lower")).getUnit(),
             QStringLiteral("km/h"));
    QCOMPARE(WorkspaceChannel(manager, nullptr, kFastDim + QStringLiteral("::upper")).getUnit(),
             QStringLiteral("KM/H"));
    WorkspaceChannel gone(manager, nullptr, kFastDim + QStringLiteral("::gone"));
    // The getters of a vanished channel log and return neutral values, 0.0, 0 and an empty text.
    // Each one writes its own message, so each needs its own line here.
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceChannel::getRate() - Unable to get channel");
    QCOMPARE(gone.getRate(), 0.0);
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceChannel::getDepth() - Unable to get channel");
    QCOMPARE(gone.getDepth(), size_t(0));
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceChannel::getUnit() - Unable to get channel");
    QVERIFY(gone.getUnit().isEmpty());

    // toBeDestroyed() announces the end of a node.
    auto* doomed = new WorkspaceItem(manager, nullptr, kGroupPath);
    QSignalSpy destroyedSpy(doomed, &WorkspaceItem::toBeDestroyed);
    // The spy keeps its records after the sender is gone, so the count can be read once the delete
    // is done.
    delete doomed;
    QCOMPARE(destroyedSpy.count(), 1);
}

// Follows requests through the query engine: registering them, sharing a result between equal
// ones, refusing to remove an unknown one, and freeing the results when the last user leaves.
void TestWorkspaceModel::channelQueriesAreReleased()
{
    openWorkspace();
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    auto* speed = qobject_cast<WorkspaceChannel*>(m_model->matchPath(kSpeedPath, QModelIndex()));
    QVERIFY(speed != nullptr);

    const QByteArray speedPath = kSpeedPath.toUtf8();
    // first and second ask for the same channel, slot and time range, which makes them equal;
    // other differs by its channel.
    ProbeQuery first(speedPath.constData(), 0);
    ProbeQuery second(speedPath.constData(), 0);
    ProbeQuery other(kLatitudePath.toUtf8().constData(), 0);
    for (ProbeQuery* q : {&first, &second, &other}) {
        QCOMPARE(q->setTimeRange(0, 2000), 0);
    }
    QVERIFY(speed->queryData(&first, false));
    QVERIFY(speed->queryData(&second, false));
    QVERIFY(speed->queryData(&other, true));
    fwkArchiveQueryManagerImpl* engine = first.manager();
    QVERIFY(engine != nullptr);
    // Equal requests share one result.
    QCOMPARE(first.getQueryData(), second.getQueryData());
    QVERIFY(other.getQueryData() != nullptr && other.getQueryData() != first.getQueryData());
    fwkArchiveQueryDataImpl* result = first.getQueryData();
    QVERIFY(result->getLength() > 0);
    // The expected speed goes through float because the value read back has single precision: 0.1,
    // for example, would return as 0.10000000149.
    QCOMPARE(result->getSampleAt(0ul, static_cast<signed char>(0)),
             double(float(SyntheticSession(m_options).sampleAt(0).speedKmh)));

    // A request that was never registered matches no cached result.
    ProbeQuery stranger(speedPath.constData(), 0);
    // Its range ends at 500 and not at 2000, so it does not equal first or second although channel
    // and slot are the same.
    QCOMPARE(stranger.setTimeRange(0, 500), 0);
    QTest::ignoreMessage(QtDebugMsg,
                         "WorkspaceChannel::removeQuery: _queryManager->remove returned an Error");
    QVERIFY(!speed->removeQuery(&stranger));
    // The failed removal left the cache alone: first and second still share a result that counts
    // two requests.
    QCOMPARE(engine->seek(&first), result);
    QCOMPARE(result->getQueries()->count(), 2);
    QCOMPARE(engine->seek(&other), other.getQueryData());
    QCOMPARE(engine->seek(&stranger), nullptr);

    for (ProbeQuery* q : {&first, &second, &other}) {
        // The shared result must survive the removal of first, as second still uses it; it is
        // freed with the last of them.
        QVERIFY(speed->removeQuery(q));
        QVERIFY(q->getQueryData() == nullptr);
    }
    // Those two results were all the engine held.
    QVERIFY(holdsNoResult(engine));
}

void TestWorkspaceModel::requestsOfClosedSlotsReachTheEngine()
{
    // A request of a closed slot still goes to the query engine, which
    // answers it with its own record; the channel reports the failure.
    openWorkspace();
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    auto* speed = qobject_cast<WorkspaceChannel*>(m_model->matchPath(kSpeedPath, QModelIndex()));
    QVERIFY(speed != nullptr);
    const QByteArray speedPath = kSpeedPath.toUtf8();
    // read gets its data while the slot is open, so it held a result before the close; after the
    // failed repeat it must hold none.
    ProbeQuery read(speedPath.constData(), 0);
    QCOMPARE(read.setTimeRange(0, 2000), 0);
    QVERIFY(speed->queryData(&read, false));
    QVERIFY(m_model->closeArchive(0, false));
    ProbeQuery never(speedPath.constData(), 1);
    QCOMPARE(never.setTimeRange(0, 2000), 0);
    ProbeQuery whole(speedPath.constData(), 1);
    QCOMPARE(whole.setTimeRangeWhole(), 0);

    struct Case {
        const char* tag;
        ProbeQuery* query;
        bool refresh;
        const char* record;
    };
    for (const Case& c : {Case{"read before the close", &read, true, "Unable to query"},
                          Case{"slot never opened", &never, false, "Unable to query"},
                          Case{"whole range", &whole, false, "Unable to query"},
                          Case{"no request", nullptr, false, "Parameter <query> is null"}}) {
        // A new capture for each case, so a record written by one case cannot satisfy the next.
        StderrCapture capture;
        QVERIFY2(!speed->queryData(c.query, c.refresh), c.tag);
        const std::string written = capture.text();
        QVERIFY2(hasRecord(written, c.record), qPrintable(QString::fromLatin1(c.tag) + QStringLiteral(": ") +
                                                          QString::fromStdString(written)));
        QVERIFY2(c.query == nullptr || c.query->getQueryData() == nullptr, c.tag);
    }
}

// Reads the session's attributes in three states: no workspace, a workspace without archives, and
// two open archives. The first two must give the defaults, -1 or an empty text, and differ in the
// message they log.
void TestWorkspaceModel::sessionAttributes()
{
    // A text stored without its NUL and a text attribute of a numeric type.
    {
        // The edits are made in the file directly and closed before the model opens it. init()
        // writes the sessions anew, so they do not reach other tests.
        fwkArchiveImpl archive;
        QCOMPARE(archive.open(QFile::encodeName(m_session).constData()), 0);
        fwkArchiveGroupImpl* group = archive.getGroup(synthetic::kGroup);
        QVERIFY(group != nullptr);
        QCOMPARE(group->removeAttribute(synthetic::kDriver), 0);
        // Length 3 stores the letters A, n, n and nothing after them, so the reader must go by the
        // stored length and not look for an end mark.
        QVERIFY(group->addAttribute(synthetic::kDriver, 1, 1, 0, fwkTYPE_CHAR, "Ann", 3) != nullptr);
        QCOMPARE(group->removeAttribute(synthetic::kCarModel), 0);
        const int code = 7;
        // A number where text is expected: getCarModel() has to notice the type and return an
        // empty text, not the bytes of 7.
        QVERIFY(group->addAttribute(synthetic::kCarModel, 1, 1, 0, fwkTYPE_INT32, &code, 1) != nullptr);
        QCOMPARE(archive.close(), 0);
    }
    // No workspace: the data section is asked for all the same, and the
    // framework writes why it has none.
    {
        StderrCapture capture;
        for (int i = 0; i < 5; ++i)
            QTest::ignoreMessage(QtDebugMsg, "Unable to get group data");
        QCOMPARE(m_model->getTrackLength(0), -1.0);
        QCOMPARE(m_model->getMeteo(0), -1);
        QVERIFY(m_model->getDriver(0).isEmpty());
        QVERIFY(m_model->getTime(0).isEmpty());
        QVERIFY(m_model->getCarModel(0).isEmpty());
        // Each getter must ask the framework once, which gives five equal records.
        QCOMPARE(records(capture.text()), std::vector<std::string>(5, "Workspace not open"));
    }
    openWorkspace();
    QTest::ignoreMessage(QtDebugMsg, "Unable to get item");
    QCOMPARE(m_model->getTrackLength(0), -1.0);
    QTest::ignoreMessage(QtDebugMsg, "Unable to get item");
    QCOMPARE(m_model->getMeteo(0), -1);
    QTest::ignoreMessage(QtDebugMsg, "Unable to get item");
    QVERIFY(m_model->getDriver(0).isEmpty());

    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    QCOMPARE(m_model->openArchive(m_reference, m_derived, 1, false), 0);
    // Computed from the options the archive was written with, so the two agree as long as
    // m_options is not changed after init().
    QCOMPARE(m_model->getTrackLength(0), SyntheticSession(m_options).trackLengthMm());
    QCOMPARE(m_model->getMeteo(0), 1);
    QCOMPARE(m_model->getDriver(0), QStringLiteral("Ann"));
    QCOMPARE(m_model->getTime(0), QStringLiteral("202612161030"));
    QTest::ignoreMessage(QtDebugMsg, "Unable to get carModel value");
    QVERIFY(m_model->getCarModel(0).isEmpty());
    // Slot 1 holds the untouched session, which shows that the getters read the slot they are
    // given.
    QCOMPARE(m_model->getDriver(1), QStringLiteral("Test Driver"));
    QCOMPARE(m_model->getCarModel(1), QStringLiteral("ZX7"));
}

// hasGPX() tells that an archive has given the track its place, even when no file is there;
// isOpenTrack() tells that a file was read. The steps below change the file on disk and call
// reopenGPX() after each change.
void TestWorkspaceModel::circuitTrackBesideTheArchive()
{
    QVERIFY(!m_model->hasGPX());
    QVERIFY(!m_model->isOpenTrack());
    openWorkspace();
    // The archive lies in "Circuit": the track is "Circuit/Circuit.gpx", still missing.
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, false), 0);
    QVERIFY(m_model->hasGPX());
    QVERIFY(!m_model->isOpenTrack());
    QVERIFY(m_model->getMarkers().isEmpty());

    QFile track(path(QStringLiteral("Circuit/Circuit.gpx")));
    QVERIFY(track.open(QIODevice::WriteOnly));
    // Four points, of which the first and the last have names. Named points are the markers, hence
    // 2.
    track.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                "<trk><name>Circuit</name><trkseg>\n"
                "<trkpt lat=\"45.000\" lon=\"7.000\"><name>starttime</name></trkpt>\n"
                "<trkpt lat=\"45.000\" lon=\"7.001\"/>\n"
                "<trkpt lat=\"45.001\" lon=\"7.002\"/>\n"
                "<trkpt lat=\"45.002\" lon=\"7.002\"><name>finishtime</name></trkpt>\n"
                "</trkseg></trk></gpx>\n");
    track.close();
    m_model->reopenGPX();
    QVERIFY(m_model->isOpenTrack());
    QCOMPARE(m_model->getMarkers().count(), 2);
    QCOMPARE(m_model->getMarkersWithDistance().count(), 2);
    // A reopen reads what changed in the file, even at the same size; an
    // unchanged file gives the same track; a removed one closes it.
    QVERIFY(track.open(QIODevice::ReadOnly));
    QByteArray text = track.readAll();
    track.close();
    text.replace("<trkpt lat=\"45.001\" lon=\"7.002\"/>",
                 "<trkpt lat=\"45.001\" lon=\"7.002\"><name>intertime</name></trkpt>");
    // Replaces one digit in the last point's latitude, in a copy, so the length stays the same. A
    // check that compared sizes would miss the change from 45.002 to 45.003.
    const QByteArray sameSize = QByteArray(text).replace("45.002", "45.003");
    QVERIFY(track.open(QIODevice::WriteOnly | QIODevice::Truncate));
    track.write(text);
    track.close();
    m_model->reopenGPX();
    QCOMPARE(m_model->getMarkers().count(), 3);
    m_model->reopenGPX();
    QCOMPARE(m_model->getMarkers().count(), 3);
    QCOMPARE(m_model->getMarkers().last().latitude(), 45.002);
    QVERIFY(track.open(QIODevice::WriteOnly | QIODevice::Truncate));
    track.write(sameSize);
    track.close();
    m_model->reopenGPX();
    QCOMPARE(m_model->getMarkers().last().latitude(), 45.003);
    // Every reopen parses the file anew: a good track overwritten by a
    // malformed file is gone at each reopen, and the good one written back is
    // read at the next.
    QVERIFY(track.open(QIODevice::WriteOnly | QIODevice::Truncate));
    track.write("<gpx><trk>");
    track.close();
    // The second pass shows that the bad file does not bring back the earlier track when nothing
    // has changed since the last reopen.
    for (int reopen = 0; reopen < 2; ++reopen) {
        m_model->reopenGPX();
        QVERIFY(m_model->hasGPX());
        QVERIFY(!m_model->isOpenTrack());
        QVERIFY(m_model->getMarkers().isEmpty());
    }
    QVERIFY(track.open(QIODevice::WriteOnly | QIODevice::Truncate));
    track.write(text);
    track.close();
    m_model->reopenGPX();
    QCOMPARE(m_model->getMarkers().count(), 3);
    QVERIFY(track.remove());
    m_model->reopenGPX();
    QVERIFY(!m_model->isOpenTrack());
    QVERIFY(track.open(QIODevice::WriteOnly));
    track.write(text);
    track.close();
    m_model->reopenGPX();
    QCOMPARE(m_model->getMarkers().count(), 3);
    // Closing the archive keeps the track.
    QVERIFY(m_model->closeArchive(0, false));
    QVERIFY(m_model->isOpenTrack());
}

void TestWorkspaceModel::nonAsciiNamesRoundTrip()
{
    // A workspace in a folder with a non-ASCII name, a derived channel and a
    // macro with non-ASCII names: found again after reopening.
    QVERIFY(QDir().mkpath(path(QStringLiteral("Strecke Köln"))));
    // openWorkspace() builds and opens m_wks, so this moves the whole workspace; init() sets the
    // path anew for the next test.
    m_wks = path(QStringLiteral("Strecke Köln/Fahrt ä.wks"));
    openWorkspace();
    QCOMPARE(m_model->getWorkspaceName(), m_wks);
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QString channel = QStringLiteral("Bremsdruck_ä");
    const QString macro = QStringLiteral("Übersteuern");
    const QModelIndex derivedGroup = m_model->indexFromPath(kDerivedGroupPath, QModelIndex());
    QVERIFY(derivedGroup.isValid());
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QVERIFY(m_model->addChannel(channel, QStringLiteral("100.000000Hz"), 1, derivedGroup));
    QVERIFY(m_model->addMacro(macro));
    QCOMPARE(inserted.count(), 2);
    // The archive path names the time dimension, although the tree shows the channel directly
    // below its group.
    const QString channelPath = kDerivedGroupPath + QStringLiteral("::100.000000Hz::") + channel;
    WorkspaceItem* node = m_model->matchPath(channelPath, QModelIndex());
    QVERIFY(node != nullptr);
    QCOMPARE(node->getName(), channel);
    QCOMPARE(m_model->matchChannelName(channel, QModelIndex()).count(), 1);
    // The macro's node stands under "MACROS", whose path its own does not extend.
    node = m_model->matchPath(kUserPath + QStringLiteral("::") + macro, QModelIndex());
    QVERIFY(node != nullptr);
    QCOMPARE(node->getName(), macro);

    // Reopening discards the nodes and builds the tree from the file again, so what is found next
    // was stored on disk. The node pointer from above must not be used after this.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    const QModelIndex found = m_model->indexFromPath(channelPath, QModelIndex());
    QVERIFY(found.isValid());
    QCOMPARE(m_model->data(found).toString(), channel);
    QCOMPARE(m_model->matchName(macro, WorkspaceItem::ITEM_FORMULA, QModelIndex()).count(), 1);
    QCOMPARE(m_model->matchPath(kUserPath + QStringLiteral("::") + macro, QModelIndex())->getName(), macro);
    flushDeferred();
}

void TestWorkspaceModel::displayRoles()
{
    openWorkspace();
    // The header of a negative section is the root node's data for it.
    QTest::ignoreMessage(QtDebugMsg, "ArchiveItem::data() - invalid column");
    QCOMPARE(m_model->headerData(-1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("description"));
    // A channel named after a message plus "_LS" counts as a debug message. Its tooltip lists the
    // signals of the message, so the lookup has to ignore the suffix.
    const QString message = KWTR_MessageManager::messageToString(KWTR_MSG_NCM_DBG_MOT_TRQ);
    const QModelIndex derivedGroup = m_model->indexFromPath(kDerivedGroupPath, QModelIndex());
    QVERIFY(m_model->addChannel(message + QStringLiteral("_LS"), QStringLiteral("100.000000Hz"), 1,
                                derivedGroup));
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QTest::ignoreMessage(QtDebugMsg, "Invalid model index");
    QVERIFY(!m_model->data(QModelIndex(), Qt::DisplayRole).isValid());
    const QModelIndex speed = m_model->indexFromPath(kSpeedPath, QModelIndex());
    const QModelIndex group = m_model->indexFromPath(kGroupPath, QModelIndex());
    QVERIFY(!m_model->data(speed, Qt::FontRole).isValid());
    QCOMPARE(m_model->data(speed, Qt::ToolTipRole).toString(), QString());

    m_model->setTooltipHeader(QStringLiteral("Signals:"));
    const QModelIndex debug = m_model->indexFromPath(kDerivedGroupPath + QStringLiteral("::100.000000Hz::") +
                                                         message + QStringLiteral("_LS"),
                                                     QModelIndex());
    QVERIFY(debug.isValid());
    const QStringList signalNames = KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT_TRQ);
    QVERIFY(!signalNames.isEmpty());
    QString expected = QStringLiteral("Signals:");
    for (const QString& name : signalNames) {
        // For two signals A and B the whole text is "Signals:", then "- A" and "- B", each on an
        // indented line of its own.
        expected += QStringLiteral("\n  - ") + name;
    }
    QCOMPARE(m_model->data(debug, Qt::ToolTipRole).toString(), expected);

    // Grey while no slot is open; slot 1 alone is enough to lift it.
    QCOMPARE(m_model->data(group, Qt::ForegroundRole).value<QBrush>(), QBrush(Qt::gray, Qt::SolidPattern));
    QCOMPARE(m_model->openArchive(m_reference, m_derived, 1, true), 0);
    QVERIFY(!m_model->data(group, Qt::ForegroundRole).isValid());
    QVERIFY(!m_model->data(speed, Qt::ForegroundRole).isValid());

    // Icons of the item kinds are the application style's own, with no view
    // made: a debug-message channel differs from a plain one, a kind without
    // its own icon (a macro) gets the closed folder.
    QVERIFY(m_model->addMacro(QStringLiteral("m")));
    const QModelIndex macro = m_model->indexFromPath(kUserPath + QStringLiteral("::m"), QModelIndex());
    const QList<QPair<QModelIndex, QStyle::StandardPixmap>> icons = {
        {group, QStyle::SP_DirIcon},
        {speed, QStyle::SP_MessageBoxInformation},
        {debug, QStyle::SP_FileDialogDetailedView},
        {macro, QStyle::SP_DirClosedIcon}};
    // An icon's images off and on (a folder opens when on).
    const auto imagesOf = [](const QIcon& icon) {
        // QIcon has no comparison, so icons are compared as rendered images.
        return QList<QImage>{icon.pixmap(16, 16, QIcon::Normal, QIcon::Off).toImage(),
                             icon.pixmap(16, 16, QIcon::Normal, QIcon::On).toImage()};
    };
    QList<QList<QImage>> seen;
    for (const auto& icon : icons) {
        QVERIFY(icon.first.isValid());
        const QList<QImage> expected = imagesOf(QApplication::style()->standardIcon(icon.second));
        QVERIFY(!seen.contains(expected)); // the kinds are told apart
        seen.append(expected);
        QCOMPARE(imagesOf(m_model->data(icon.first, Qt::DecorationRole).value<QIcon>()), expected);
    }
    // None for a vanished item.
    WorkspaceItem vanished(m_model->getWksRef(), nullptr, kGroupPath + QStringLiteral("::nothing"));
    QCOMPARE(vanished.getKind(), WorkspaceItem::ITEM_NONE);

    QVERIFY(!(m_model->flags(group) & Qt::ItemIsDragEnabled));
    QVERIFY(m_model->flags(speed) & Qt::ItemIsDragEnabled);
    QVERIFY(m_model->flags(group) & Qt::ItemIsEnabled);
    QCOMPARE(m_model->flags(QModelIndex()) & Qt::ItemIsEnabled, Qt::ItemFlags());
}

// The first part searches the tree, the second edits it. The inserted and removed spies are not
// cleared in between, so the counts of 1 checked after the refresh show that it changed no rows.
void TestWorkspaceModel::searchAndEditing()
{
    QVERIFY(!m_model->lastIndex().isValid());
    QVERIFY(!m_model->addMacro(QStringLiteral("m")));
    openWorkspace();
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QList<QModelIndex> userRoots =
        m_model->matchName(QStringLiteral("SECTION_USER"), WorkspaceItem::ITEM_USER_ROOT, QModelIndex());
    QCOMPARE(userRoots.count(), 1);
    // A parent of the asked kind gives at most itself.
    const QModelIndex group = m_model->indexFromPath(kGroupPath, QModelIndex());
    QCOMPARE(m_model->matchName(QStringLiteral("Orvane"), WorkspaceItem::ITEM_GROUP, group),
             (QList<QModelIndex>{group}));
    // The channel lies below this group but is not looked at, because a parent of the asked kind
    // ends the search.
    QVERIFY(m_model->matchName(QStringLiteral("vVehicleIC"), WorkspaceItem::ITEM_GROUP, group).isEmpty());
    QVERIFY(m_model->matchPath(QString(), QModelIndex()) == nullptr);
    QVERIFY(!m_model->indexFromPath(QStringLiteral("/::SECTION_DATA::none"), QModelIndex()).isValid());

    QVERIFY(m_model->getRates(m_model->indexFromPath(kSpeedPath, QModelIndex())).isEmpty());
    QStringList rates = m_model->getRates(group);
    // Sorted so that the test does not depend on the order of the rates. The order is that of
    // text, so 100 comes before 5.
    rates.sort();
    QCOMPARE(rates, (QStringList{QStringLiteral("100.000000Hz"), QStringLiteral("5.000000Hz")}));

    const QModelIndex last = m_model->lastIndex();
    QVERIFY(last.isValid());
    QVERIFY(last.parent().isValid());
    QCOMPARE(m_model->rowCount(last), 0);

    // Saved graphs: the layout manager creates the record, then the node.
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(!m_model->addHierarchicalItem(QStringLiteral("/::SECTION_USER::none"), QStringLiteral("x")));
    QCOMPARE(inserted.count(), 0);
    const QString graphsPath = kUserPath + QStringLiteral("::Graphs");
    fwkArchiveHierarchicalItemImpl* graphs = dynamic_cast<fwkArchiveHierarchicalItemImpl*>(
        m_model->getWksRef()->getItem(graphsPath.toUtf8().constData(), 1, 2));
    QVERIFY(graphs != nullptr);
    // addHierarchicalItem() adds the tree node for a record and does not create the record, so the
    // record has to come first.
    QVERIFY(graphs->createHierarchicalItem("Plot 1", WorkspaceItem::ITEM_GRAPH) != nullptr);
    QVERIFY(m_model->addHierarchicalItem(graphsPath, graphsPath + QStringLiteral("::Plot 1")));
    QCOMPARE(inserted.count(), 1);
    const QModelIndex plot = m_model->indexFromPath(graphsPath + QStringLiteral("::Plot 1"), QModelIndex());
    QVERIFY(plot.isValid());
    QVERIFY(m_model->flags(plot) & Qt::ItemIsDragEnabled);

    QVERIFY(!m_model->removeHierarchicalItem(kUserPath, QStringLiteral("Nope"), WorkspaceItem::ITEM_GRAPHS));
    QCOMPARE(removed.count(), 0);
    const int userRows = m_model->rowCount(userRoots.first());
    QVERIFY(m_model->removeHierarchicalItem(kUserPath, QStringLiteral("Graphs"), WorkspaceItem::ITEM_GRAPHS));
    // One signal covers "Graphs" with the plot below it, and the user section loses a single row.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m_model->rowCount(userRoots.first()), userRows - 1);

    // refreshItem reaches the node; refresh repaints without changing rows.
    QSignalSpy updated(m_model->matchPath(kSpeedPath, QModelIndex()), &WorkspaceItem::dataUpdated);
    m_model->refreshItem(kSpeedPath);
    QCOMPARE(updated.count(), 1);
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceFile::refreshItem - Error path not found");
    m_model->refreshItem(QStringLiteral("/::nowhere"));
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    m_model->refresh();
    // At least the three section rows must be reported; the exact number is left open.
    QVERIFY(changed.count() >= 3);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(removed.count(), 1);

    QTest::ignoreMessage(QtDebugMsg, "WorkspaceDataModel::addChannel() - Unable to get time dimension");
    // The time dimension must exist already; addChannel() does not create "7Hz".
    QVERIFY(!m_model->addChannel(QStringLiteral("c"), QStringLiteral("7Hz"), 1,
                                 m_model->indexFromPath(kDerivedGroupPath, QModelIndex())));
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceDataModel::addChannel() - Invalid parent");
    QVERIFY(!m_model->addChannel(QStringLiteral("c"), QStringLiteral("100.000000Hz"), 1, QModelIndex()));

    // Depth 0 makes a one-column channel; a negative depth is refused.
    const QModelIndex derived = m_model->indexFromPath(kDerivedGroupPath, QModelIndex());
    QVERIFY(m_model->addChannel(QStringLiteral("d0"), QStringLiteral("100.000000Hz"), 0, derived));
    auto* d0 = dynamic_cast<WorkspaceChannel*>(
        m_model->matchPath(kDerivedGroupPath + QStringLiteral("::100.000000Hz::d0"), QModelIndex()));
    QVERIFY(d0 != nullptr);
    QCOMPARE(d0->getDepth(), size_t(1));
    const int derivedRows = m_model->rowCount(derived);
    QTest::ignoreMessage(QtDebugMsg, "WorkspaceDataModel::addChannel() - Invalid depth");
    QVERIFY(!m_model->addChannel(QStringLiteral("dn"), QStringLiteral("100.000000Hz"), -1, derived));
    QCOMPARE(m_model->rowCount(derived), derivedRows);
    flushDeferred();
}

ORVANE_QTEST_MAIN(TestWorkspaceModel)
#include "test_workspace_model.moc"
