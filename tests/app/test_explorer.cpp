// The channel catalogue, the explorer's filter model, its drag payload and the
// "Telemetry Explorer" panel over a synthetic session.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "Model/ExplorerDragData.h"
#include "Model/TreeItem.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceFilterModel.h"
#include "Model/WorkspaceItem.h"
#include "View/Explorer/ExplorerDrop.h"
#include "View/Explorer/SearchLineEdit.h"
#include "View/Explorer/WorkspaceExplorer.h"
#include "View/Explorer/WorkspaceTreeView.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace AppTestSupport;

namespace {

// The warning getChannelsDesc writes: the catalogue in debug-stream form.
const QRegularExpression kCatalogueWarning(QStringLiteral("^QMap\\(\\(\"ASRIntervention\", "));

// Ten characters, lowercase letters and digits, which is the form
// accessCodeWithoutSettingEnablesNothing() shows a configured code must have. It needs letters,
// since accessCodeFromSettings() uses its upper-case form as a near miss.
const QString kCode = QStringLiteral("k3y9code42");

// Labels of the channel rows under `parent`, depth first.
void collectChannels(const QSortFilterProxyModel* proxy, const QModelIndex& parent, QStringList* labels)
{
    for (int i = 0; i < proxy->rowCount(parent); ++i) {
        const QModelIndex index = proxy->index(i, 0, parent);
        // Reads the kind from the source model's item, because the label shown by the proxy does
        // not tell a channel from a group.
        const WorkspaceItem* item = itemOf(proxy->mapToSource(index));
        if (item != nullptr && item->getKind() == WorkspaceItem::ITEM_CHANNEL) {
            labels->append(index.data().toString());
        }
        // Goes below channel rows too, so a nested group such as "Tyres" is reached whatever lies
        // above it.
        collectChannels(proxy, index, labels);
    }
}

// The default parent walks the whole model; the panel tests pass the view's root to stay within
// the session group. Labels come in the proxy's row order with duplicates kept, so callers sort
// both sides before comparing.
QStringList channelLabels(const QSortFilterProxyModel* proxy, const QModelIndex& parent = QModelIndex())
{
    QStringList labels;
    collectChannels(proxy, parent, &labels);
    return labels;
}

// Labels of every row under `parent`, depth first.
QStringList allLabels(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList labels;
    for (int i = 0; i < model->rowCount(parent); ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        labels.append(index.data().toString());
        // A row's own label precedes those of its descendants, so comparing two results checks the
        // order of the rows as well as their texts.
        labels.append(allLabels(model, index));
    }
    return labels;
}

// Returns the first exact, case-sensitive match, testing a row before its children and the
// children before the next sibling. No match gives an invalid index. For a label that occurs
// twice, such as "Throttle", only the first row is found.
QModelIndex findLabel(const QAbstractItemModel* model, const QString& label,
                      const QModelIndex& parent = QModelIndex())
{
    for (int i = 0; i < model->rowCount(parent); ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        if (index.data().toString() == label) {
            return index;
        }
        const QModelIndex found = findLabel(model, label, index);
        if (found.isValid()) {
            return found;
        }
    }
    return QModelIndex();
}

// QDataStream writes big-endian unless told otherwise, so be32(5) is the bytes 00 00 00 05 on any
// host. The malformed payloads build their counts and lengths with it.
QByteArray be32(quint32 v)
{
    QByteArray b;
    QDataStream(&b, QIODevice::WriteOnly) << v;
    return b;
}

// Stores the access code in the settings file, or removes the key when given an invalid QVariant.
// Removing differs from storing an empty text, which would leave a value behind.
void setCode(const QVariant& code)
{
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    settings.beginGroup(QString::fromLatin1(AppConstants::EXPLORER_GROUP));
    if (code.isValid()) {
        settings.setValue(QString::fromLatin1(AppConstants::HIDDEN_CHANNELS_CODE_KEY), code);
    } else {
        settings.remove(QString::fromLatin1(AppConstants::HIDDEN_CHANNELS_CODE_KEY));
    }
    settings.endGroup();
    settings.sync();
}

// Keeps the children an item view adds while the test runs (the drag it
// starts among them; a child is not yet of its class when it is added).
class ChildCatcher : public QObject {
public:
    // QPointer turns null when a child is deleted, so drag() can walk the list after short-lived
    // children of the view have gone.
    QList<QPointer<QObject>> children;

    // The cast to QDrag is made here and not in eventFilter(), as the object is complete by now.
    // Deleted children cast to null and are passed over; null is returned if no drag was started.
    QDrag* drag() const
    {
        for (const QPointer<QObject>& child : children) {
            if (auto* found = qobject_cast<QDrag*>(child.data())) {
                return found;
            }
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // The cast is valid because an event of type ChildAdded is a QChildEvent.
            children.append(static_cast<QChildEvent*>(event)->child());
        }
        // Passes on the base class result, so the view still gets its event and behaves as it
        // would without the catcher.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The visible channels with an empty search and hidden channels off.
const QStringList kShown = {"Speed",      "Engine RPM", "Latitude",         "Longitude",
                            "Throttle",   "Throttle",   "Pressure Tyre FL", "Temperature Tyre RR",
                            "Front tyres"};

// Tests the explorer from the catalogue up to the whole panel. Qt Test calls init() and cleanup()
// around each test and each data row, so every one gets a freshly built workspace, left closed. A
// test opens it itself, often after attaching a filter, so that the rows arrive through model
// signals. The slots run in the order they are declared, which is what keeps
// accessCodeFromSettings() at the end.
class TestExplorer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void catalogue();
    void getNameScan();
    void filterUnderTesterThroughOpenAndSlots();
    void labelsDecorationAndOrder();
    void searchByDescription_data();
    void searchByDescription();
    void carIdentityKeepsTheChannels();
    void payloadRoundTripAndDrag();
    void foreignDropsAreIgnored();
    void malformedPayloads_data();
    void malformedPayloads();
    void panelShowsSessionGroupAndSearches();
    void rowsAreGreyWhileNoArchiveIsOpen();
    void panelDoubleClickAndDrag();
    void panelCloseAndLanguage();
    void accessCodeWithoutSettingEnablesNothing();
    // Last: once enabled, hidden channels stay on for the process.
    void accessCodeFromSettings();

private:
    QString path(const QString& name) const { return m_folder.path(name); }
    void openWorkspace();

    WorkspaceFolder m_folder;
    // The archive the workspace is built from; the filter test opens this same file in both slots.
    QString m_session;
    QString m_wks;
    // Taken from m_folder after create() and set to null after destroy(), so it is usable only
    // between init() and cleanup().
    WorkspaceDataModel* m_model = nullptr;
};

void TestExplorer::initTestCase()
{
    // mkpath() also succeeds when the folder is already there, so a repeated run passes.
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
}

void TestExplorer::init()
{
    // The settings file outlives cleanup(), so a code stored by an earlier test is removed here.
    // Without this, accessCodeWithoutSettingEnablesNothing() could start with a code configured.
    setCode(QVariant());
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = path(QStringLiteral("Circuit/run1.hdf5"));
    m_wks = path(QStringLiteral("1.wks"));
    SyntheticSessionOptions options;
    options.laps = 1;
    options.lapSeconds = 10.0;
    options.invalidLap = -1;
    options.extraChannels = 1; // "aux001", not catalogued
    QCOMPARE(writeSession(m_session, options), 0);
    QVERIFY(m_model->buildWorkspace(m_wks, m_session));

    // More channels in the workspace: a hidden one, both "Throttle" channels,
    // and a nested group of tyre channels beside a group of none catalogued.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    fwkWorkspaceManagerImpl* wks = m_model->getWksRef();
    // Kept in a named variable because constData() points into it and the loop below uses that
    // pointer on each pass.
    const QByteArray fast = kFastDim.toUtf8();
    // "rFuelLevel" is on the hidden list, so it must stay out of kShown. The two pedal channels
    // share one description and give the two "Throttle" entries there.
    for (const char* name : {"rFuelLevel", "rAccleratorPedal", "PositionAcceleratorPedal"}) {
        QVERIFY(wks->createChannel(fast.constData(), name, "", fwkTYPE_FLOAT32, 1, 0) != nullptr);
    }
    // The parent comes first: the group, then its time dimension, then the channels that name the
    // dimension in their path. The temporary from toUtf8() lives until the end of the full
    // expression, long enough for the call.
    QVERIFY(wks->createGroup(kGroupPath.toUtf8().constData(), "Tyres", 0) != nullptr);
    QVERIFY(wks->createTimeDim("/::SECTION_DATA::Orvane::Tyres", "1.000000Hz", 1.0, 1, 0) != nullptr);
    // The first three are catalogued and give the three tyre rows of kShown. "auxTyre" is not, and
    // contains "Tyre" so that a search over raw names would wrongly bring it up.
    for (const char* name : {"pTyreFL", "TTyreRR", "Index_TempIntFront", "auxTyre"}) {
        QVERIFY(wks->createChannel("/::SECTION_DATA::Orvane::Tyres::1.000000Hz", name, "", fwkTYPE_FLOAT32, 1,
                                   0) != nullptr);
    }
    // This group will hold no catalogued channel. It tells an empty search, where groups stay,
    // from a pattern, where a group without a match goes.
    QVERIFY(wks->createGroup(kGroupPath.toUtf8().constData(), "Other", 0) != nullptr);
    QVERIFY(wks->createTimeDim("/::SECTION_DATA::Orvane::Other", "1.000000Hz", 1.0, 1, 0) != nullptr);
    QVERIFY(wks->createChannel("/::SECTION_DATA::Orvane::Other::1.000000Hz", "auxOther", "", fwkTYPE_FLOAT32,
                               1, 0) != nullptr);
    // Closed again so that tests can attach their models to an empty source. The added channels
    // have to survive the closing, since each test reads them back after reopening.
    QVERIFY(m_model->closeWorkspace());
    flushDeferred();
}

void TestExplorer::cleanup()
{
    // Filters and panels are locals of the test functions, so they are destroyed before the
    // workspace folder goes away here.
    m_folder.destroy();
    m_model = nullptr;
}

void TestExplorer::openWorkspace()
{
    // Opens the workspace init() built and closed. A filter or panel already attached sees its
    // rows appear during this call.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
}

void TestExplorer::catalogue()
{
    // The catalogue is logged as a warning on every call.
    expectMessage(QtWarningMsg, kCatalogueWarning);
    const QMap<QString, QString> desc = WorkspaceFilterModel::getChannelsDesc();
    QCOMPARE(desc.size(), 76);
    QCOMPARE(desc.value("nEngine"), QStringLiteral("Engine RPM"));
    QCOMPARE(desc.value("Distance"), QStringLiteral("Distance"));
    QCOMPARE(desc.value("TClutchOil"), QStringLiteral("Temperature Clucth Oil"));
    // Descriptions are not unique: two channel names may lead to the same text. A lookup from
    // description back to name would therefore be ambiguous.
    QCOMPARE(desc.value("rAccleratorPedal"), desc.value("PositionAcceleratorPedal"));
    QCOMPARE(desc.value("pBrake"), desc.value("MasterCylinderPressure"));
    QCOMPARE(desc.value("Index_ESP").size(), 3);

    WorkspaceFilterModel filter;
    const QStringList users = filter.getUserChannels(CARID_UNKNOWN);
    // Together with the set comparison below, this count rules out duplicates: 76 entries that
    // form the same set as 76 distinct keys.
    QCOMPARE(users.size(), 76);
    QCOMPARE(users.first(), QStringLiteral("CumulativeDistance"));
    // The list has an order of its own, not the key order of the map: there "rAccleratorPedal"
    // would come after "pBrake". Only the two ends are pinned; the rest is compared as a set.
    QCOMPARE(users.last(), QStringLiteral("pBrake"));
    QCOMPARE(QSet<QString>(users.begin(), users.end()), QSet<QString>(desc.keyBegin(), desc.keyEnd()));
    const QStringList hidden = filter.getHiddenChannels(CARID_UNKNOWN);
    QCOMPARE(hidden, (QStringList{"CumulativeDistance", "Distance", "NGearboxMode", "NPowertrainModeEngaged",
                                  "rFuelLevel", "TClutchOil", "TOil"}));
    // Counts through the car identities as integers. Both lists must be the same for each of them,
    // so the car has no influence on what can be shown or hidden.
    for (int id = CARID_UNKNOWN; id <= CARID_MODEL_8; ++id) {
        QCOMPARE(filter.getUserChannels(static_cast<CarId_t>(id)), users);
        QCOMPARE(filter.getHiddenChannels(static_cast<CarId_t>(id)), hidden);
    }
    QCOMPARE(filter.mimeTypes(), QStringList{QString::fromLatin1(ExplorerDragData::MIME_TYPE)});
    // This is the type QAbstractItemModel offers by default. A filter model that did not override
    // mimeTypes() would still name it.
    QVERIFY(filter.mimeTypes().first() != QStringLiteral("application/x-qabstractitemmodeldatalist"));
}

void TestExplorer::getNameScan()
{
    // Three top rows: "leaf", "a" with the children "a0" and "a1", and "c". Only the middle one
    // has children, which is what makes the lookups of rows 1 and 2 differ.
    QStandardItemModel model;
    auto* a = new QStandardItem("a");
    a->appendRow(new QStandardItem("a0"));
    a->appendRow(new QStandardItem("a1"));
    model.appendRow(new QStandardItem("leaf"));
    model.appendRow(a);
    model.appendRow(new QStandardItem("c"));
    QCOMPARE(getName(&model, 0, QModelIndex()), QStringLiteral("leaf"));
    QCOMPARE(getName(&model, 1, QModelIndex()), QStringLiteral("a"));
    // Row 1 holds children and lies before row 2: the scan goes down there.
    QCOMPARE(getName(&model, 2, QModelIndex()), QString());
    // The row counts within the given parent, so row 0 below "a" is "a0" and not "leaf".
    QCOMPARE(getName(&model, 0, model.index(1, 0)), QStringLiteral("a0"));
    // A row past the end gives an empty name, as does a null model in the next check.
    QCOMPARE(getName(&model, 7, QModelIndex()), QString());
    QCOMPARE(getName(nullptr, 0, QModelIndex()), QString());
}

void TestExplorer::filterUnderTesterThroughOpenAndSlots()
{
    WorkspaceFilterModel filter;
    filter.setSourceModel(m_model);
    // Checks indexes, parents and row signals at each change the filter reports; in QtTest mode a
    // violation fails the test. It is attached before the workspace opens so that the insertions
    // are covered too.
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(filter.rowCount(), 0);

    openWorkspace();
    // Every section root shows while the search is empty.
    QCOMPARE(filter.rowCount(), 3);
    QStringList shown = channelLabels(&filter);
    std::sort(shown.begin(), shown.end());
    QStringList expected = kShown;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected);

    const QString derived = path(QStringLiteral("derived"));
    QCOMPARE(m_model->openArchive(m_session, derived, 0, true), 0);
    // The same archive goes into the second slot as well. The channel count must not grow, as a
    // channel is one row however many slots carry it.
    QCOMPARE(m_model->openArchive(m_session, derived, 1, true), 0);
    QCOMPARE(channelLabels(&filter).size(), kShown.size());
    // The pattern stays set while the archives close, so the changes pass through an active filter
    // under the tester. The three tyre channels remain afterwards because they belong to the
    // workspace.
    filter.setFilterRegExp(QRegExp(QStringLiteral("tyre"), Qt::CaseInsensitive, QRegExp::Wildcard));
    QVERIFY(m_model->closeArchive(1, true));
    QVERIFY(m_model->closeArchive(0, true));
    QCOMPARE(channelLabels(&filter).size(), 3);
    filter.setFilterRegExp(QRegExp());
    QVERIFY(m_model->closeWorkspace());
    QCOMPARE(filter.rowCount(), 0);
    // The same filter object is used again, which shows that closing leaves nothing behind that
    // would hide or double rows.
    openWorkspace();
    QCOMPARE(channelLabels(&filter).size(), kShown.size());
}

void TestExplorer::labelsDecorationAndOrder()
{
    openWorkspace();
    WorkspaceFilterModel filter;
    filter.setSourceModel(m_model);
    const QStringList labels = allLabels(&filter);
    // The names are absent for different reasons: the "aux" ones are not catalogued, the fuel
    // level is hidden both by name and by description, and "vVehicleIC" and "nEngine" appear under
    // their descriptions instead.
    for (const char* absent : {"aux001", "auxTyre", "auxOther", "Fuel Level", "rFuelLevel", "@time", "@dist",
                               "vVehicleIC", "nEngine"}) {
        QVERIFY2(!labels.contains(absent), absent);
    }
    QCOMPARE(labels.count(QStringLiteral("Throttle")), 2);
    // Rows that are not catalogue names keep their text; groups stay.
    for (const char* present :
         {"SECTION_DATA", "SECTION_DERIVED", "SECTION_USER", "Orvane", "Tyres", "Other"}) {
        QVERIFY2(labels.contains(present), present);
    }
    // Every row carries the same pixmap decoration.
    std::function<void(const QModelIndex&)> checkDecoration = [&](const QModelIndex& parent) {
        for (int i = 0; i < filter.rowCount(parent); ++i) {
            const QModelIndex index = filter.index(i, 0, parent);
            // The type has to be QPixmap itself; a QIcon would also draw in a view but fails here.
            QCOMPARE(index.data(Qt::DecorationRole).userType(), qMetaTypeId<QPixmap>());
            // A lambda cannot name itself, so the recursion goes through the std::function it
            // captures by reference. It returns void because QCOMPARE leaves with a plain return
            // on failure.
            checkDecoration(index);
        }
    };
    checkDecoration(QModelIndex());
    // Sorted by the source names ignoring case, not by the descriptions.
    const QModelIndex group = filter.mapFromSource(m_model->indexFromPath(kGroupPath, QModelIndex()));
    QStringList names;
    for (int i = 0; i < filter.rowCount(group); ++i) {
        // Mapped back to the source to get the raw name; the filter's own label would be the
        // description, which is not what the rows are sorted by.
        names.append(filter.mapToSource(filter.index(i, 0, group)).data().toString());
    }
    QStringList sorted = names;
    // Ignoring case, "nEngine" comes before "PositionAcceleratorPedal"; by character codes the
    // capital P would come first.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(names, sorted);
    QVERIFY(names.indexOf("GPS_Latitude") < names.indexOf("vVehicleIC"));
}

void TestExplorer::searchByDescription_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QStringList>("groups");
    // Matches a raw channel name but no description, so neither a channel nor a group is left.
    QTest::newRow("name is not searched") << "nEngine" << QStringList() << QStringList();
    QTest::newRow("description") << "rpm" << QStringList{"Engine RPM"} << QStringList{"Orvane"};
    // The matches lie in a nested group, so both "Tyres" and its parent "Orvane" have to stay for
    // the rows to be reachable.
    QTest::newRow("tyre") << "tyre" << QStringList{"Front tyres", "Pressure Tyre FL", "Temperature Tyre RR"}
                          << QStringList{"Orvane", "Tyres"};
    // "?" stands for one character and "*" for any run. "Latitude" fits as l, a, ti, tu, de;
    // "Longitude" fails at the third character, where "n" is not "t".
    QTest::newRow("wildcard") << "l?ti*de" << QStringList{"Latitude"} << QStringList{"Orvane"};
    QTest::newRow("duplicates") << "throttle" << QStringList{"Throttle", "Throttle"} << QStringList{"Orvane"};
    // "Fuel Level" matches the pattern, yet the hidden list is applied as well, so a search cannot
    // reveal it.
    QTest::newRow("hidden stays hidden") << "fuel" << QStringList() << QStringList();
}

void TestExplorer::searchByDescription()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, channels);
    QFETCH(QStringList, groups);
    openWorkspace();
    WorkspaceFilterModel filter;
    filter.setSourceModel(m_model);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    filter.setFilterRegExp(QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard));
    QStringList shown = channelLabels(&filter);
    // Rows are ordered by source name while the expected lists are not, so both are sorted.
    // Duplicates survive sorting, which the "throttle" row depends on.
    shown.sort();
    channels.sort();
    QCOMPARE(shown, channels);
    const QStringList labels = allLabels(&filter);
    for (const char* group : {"Orvane", "Tyres", "Other"}) {
        // Compares both ways: an expected group must be there and an unexpected one must be gone.
        // "Other" is expected in no row.
        QCOMPARE(labels.contains(group), groups.contains(group));
    }
    // Section roots show only above an accepted channel.
    QCOMPARE(labels.contains("SECTION_DATA"), !channels.isEmpty());
    QVERIFY(!labels.contains("SECTION_USER"));
}

void TestExplorer::carIdentityKeepsTheChannels()
{
    openWorkspace();
    WorkspaceFilterModel filter;
    filter.setSourceModel(m_model);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Taken with groups and in row order, so a reordering would fail as well as a lost channel.
    // The identities are then applied one after another to the same filter.
    const QStringList before = allLabels(&filter);
    for (int id = CARID_UNKNOWN; id <= CARID_MODEL_8; ++id) {
        filter.enableCarSpecificChannels(static_cast<CarId_t>(id));
        QCOMPARE(allLabels(&filter), before);
    }
}

void TestExplorer::payloadRoundTripAndDrag()
{
    // Paths round-trip, non-ASCII and empty ones included.
    const QStringList paths{kSpeedPath, QString::fromUtf8("/::SECTION_DATA::Gr\xc3\xbcn::x"), QString()};
    // Starts with an entry so that a decode which appended to the list instead of replacing it
    // would be noticed.
    QStringList decoded{"stale"};
    QVERIFY(ExplorerDragData::decode(ExplorerDragData::encode(paths), &decoded));
    QCOMPARE(decoded, paths);
    // An empty list is a valid payload: decode() returns true and the result is empty, unlike a
    // malformed one, where it returns false.
    QVERIFY(ExplorerDragData::decode(ExplorerDragData::encode(QStringList()), &decoded));
    QVERIFY(decoded.isEmpty());

    openWorkspace();
    WorkspaceFilterModel filter;
    filter.setSourceModel(m_model);
    QTreeView view;
    view.setModel(&filter);
    QModelIndexList indexes;
    QList<WorkspaceItem*> items;
    // Speed, latitude, engine is not the order of the rows, so the comparisons below show that the
    // payload keeps the order of the indexes passed in.
    for (const QString& p : {kSpeedPath, kLatitudePath, kEnginePath}) {
        const QModelIndex source = m_model->indexFromPath(p, QModelIndex());
        QVERIFY(source.isValid());
        indexes.append(filter.mapFromSource(source));
        items.append(itemOf(source));
    }
    // mimeData() hands a new object to its caller, which has to delete it.
    std::unique_ptr<QMimeData> data(filter.mimeData(indexes));
    QVERIFY(data->hasFormat(ExplorerDragData::MIME_TYPE));
    QVERIFY(!data->hasFormat("application/x-qabstractitemmodeldatalist"));
    QVERIFY(ExplorerDragData::decode(data->data(ExplorerDragData::MIME_TYPE), &decoded));
    QCOMPARE(decoded, (QStringList{kSpeedPath, kLatitudePath, kEnginePath}));
    // Resolved through the model of the source view, in drag order.
    QVERIFY(ExplorerDrop::isExplorerDrag(data.get(), &view));
    // Compares the item pointers, so the drop must lead to the very items of the source model and
    // not to equal copies.
    QCOMPARE(ExplorerDrop::items(data.get(), &view), items);
    QCOMPARE(ExplorerDragData::items(data->data(ExplorerDragData::MIME_TYPE), m_model), items);
    // Paths that name nothing are skipped.
    const QByteArray stale = ExplorerDragData::encode({kGroupPath + "::gone", kSpeedPath, QString()});
    QCOMPARE(ExplorerDragData::items(stale, m_model), (QList<WorkspaceItem*>{items.first()}));
    QVERIFY(ExplorerDragData::items(stale, nullptr).isEmpty());
}

void TestExplorer::foreignDropsAreIgnored()
{
    openWorkspace();
    WorkspaceFilterModel filter;
    filter.setSourceModel(m_model);
    QTreeView explorerView;
    explorerView.setModel(&filter);
    QStandardItemModel otherModel;
    QTreeView otherView;
    otherView.setModel(&otherModel);

    // What another Qt program drops: the standard item-view type with
    // addresses, or arbitrary bytes.
    QByteArray addresses;
    {
        // The inner block ends the stream before the bytes are used. Three 64-bit values make 24
        // bytes, with no "OXD1" at the start.
        QDataStream stream(&addresses, QIODevice::WriteOnly);
        stream << quint64(0xdeadbeefcafe0000ULL) << quint64(8) << quint64(0);
    }
    QMimeData standard;
    standard.setData("application/x-qabstractitemmodeldatalist", addresses);
    QMimeData junk;
    junk.setData(ExplorerDragData::MIME_TYPE, addresses);
    QMimeData valid;
    // Well formed and of the right type, so when it is refused below, the source of the drop is
    // the only reason.
    valid.setData(ExplorerDragData::MIME_TYPE, ExplorerDragData::encode({kSpeedPath}));

    for (QMimeData* data : {&standard, &junk, &valid}) {
        // A synthetic drop event has no source in this process.
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!ExplorerDrop::isExplorerDrag(&drop));
        QVERIFY(ExplorerDrop::items(&drop).isEmpty());
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!ExplorerDrop::isExplorerDrag(&enter));
        // No source, a view over an unrelated model, and an object that is not a view at all: none
        // of them yields items, even for the valid payload.
        for (const QObject* source :
             {static_cast<const QObject*>(nullptr), static_cast<const QObject*>(&otherView),
              static_cast<const QObject*>(m_model)}) {
            QVERIFY(ExplorerDrop::items(data, source).isEmpty());
        }
    }
    // From the explorer's own view only its own well-formed type counts.
    QVERIFY(!ExplorerDrop::isExplorerDrag(&standard, &explorerView));
    QVERIFY(ExplorerDrop::items(&standard, &explorerView).isEmpty());
    QVERIFY(ExplorerDrop::items(&junk, &explorerView).isEmpty());
    // The counterpart to the refusals: the same payload gives its one item once the source is the
    // explorer's view.
    QCOMPARE(ExplorerDrop::items(&valid, &explorerView).size(), 1);
    // The casts give the nulls a type and so say which overload is meant, the one taking mime data
    // or the one taking a drop event.
    QVERIFY(ExplorerDrop::items(static_cast<const QMimeData*>(nullptr), &explorerView).isEmpty());
    QVERIFY(ExplorerDrop::items(static_cast<const QDropEvent*>(nullptr)).isEmpty());
}

void TestExplorer::malformedPayloads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // As the rows below build it, a payload is these four bytes, a 32-bit count, then for each
    // path a 32-bit length and that many bytes, with nothing after the last.
    const QByteArray head("OXD1");
    QTest::newRow("empty") << QByteArray();
    // The explicit size keeps the two zero bytes; without it the array would end at the first of
    // them. Six bytes stop in the middle of the count.
    QTest::newRow("short header") << QByteArray("OXD1\0\0", 6);
    QTest::newRow("wrong magic") << QByteArray("OXD2") + be32(0);
    // Announces three paths, but the eight bytes that follow are just two zero lengths, so the
    // third is missing.
    QTest::newRow("count beyond the bytes") << head + be32(3) + be32(0) + be32(0);
    // The count has to be checked against the four bytes that remain, before any room is made for
    // that many entries.
    QTest::newRow("huge count") << head + be32(0xffffffffu) + be32(0);
    QTest::newRow("length beyond the bytes") << head + be32(1) + be32(5) + QByteArray("abcd");
    // Read as a signed 32-bit number this length is -16, so a comparison made in int would let it
    // through.
    QTest::newRow("huge length") << head + be32(1) + be32(0xfffffff0u) + QByteArray("abcd");
    // The length 1 takes "a" and leaves "b" over. Unread bytes make the whole payload invalid.
    QTest::newRow("trailing bytes") << head + be32(1) + be32(1) + QByteArray("ab");
    QTest::newRow("pointer") << QByteArray::fromHex("00007fffdeadbeef");
    QByteArray noise;
    // A fixed formula gives the same bytes in each run, beginning 7, 138, 13, 144, so a failure
    // can be repeated.
    for (int i = 0; i < 997; ++i) {
        noise.append(static_cast<char>((i * 131 + 7) & 0xff));
    }
    QTest::newRow("noise") << noise;
    // After a valid header and count, the noise is read as the first length: 07 8a 0d 90, over a
    // hundred million, far beyond the 997 bytes there are.
    QTest::newRow("noise after header") << head + be32(2) + noise;
}

void TestExplorer::malformedPayloads()
{
    QFETCH(QByteArray, bytes);
    // A failed decode must also empty the list, so a caller that ignores the result does not go on
    // with old paths.
    QStringList paths{"stale"};
    QVERIFY(!ExplorerDragData::decode(bytes, &paths));
    QVERIFY(paths.isEmpty());
    // The output pointer may be null when only the verdict is wanted.
    QVERIFY(!ExplorerDragData::decode(bytes, nullptr));
    openWorkspace();
    QVERIFY(ExplorerDragData::items(bytes, m_model).isEmpty());
}

void TestExplorer::panelShowsSessionGroupAndSearches()
{
    WorkspaceExplorer explorer;
    explorer.setModel(m_model);
    auto* view = explorer.findChild<WorkspaceTreeView*>();
    auto* search = explorer.findChild<SearchLineEdit*>();
    QVERIFY(view != nullptr && search != nullptr);
    // The panel makes its own filter model; the test reaches it through the view to compare rows
    // and map indexes.
    auto* filter = qobject_cast<WorkspaceFilterModel*>(view->model());
    QVERIFY(filter != nullptr);
    QAbstractItemModelTester tester(filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    explorer.resize(400, 600);
    explorer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&explorer));
    // Without a workspace there is no session group to root the view at.
    QVERIFY(!view->rootIndex().isValid());

    openWorkspace();
    explorer.setCarId(CARID_MODEL_3);
    // Rooted at the session group, expanded, channels under their descriptions.
    QCOMPARE(filter->mapToSource(view->rootIndex()), m_model->indexFromPath(kGroupPath, QModelIndex()));
    QStringList shown = channelLabels(filter, view->rootIndex());
    shown.sort();
    QStringList expected = kShown;
    expected.sort();
    QCOMPARE(shown, expected);
    const QModelIndex tyres = findLabel(filter, "Tyres", view->rootIndex());
    QVERIFY(view->isExpanded(tyres));

    // The clear button shows exactly while the box holds text.
    QToolButton* clear = nullptr;
    // The search box is empty at this point, so its clear button is the one not visible. This
    // needs the panel shown first: before that, isVisible() is false for every child.
    for (QToolButton* button : search->findChildren<QToolButton*>()) {
        if (!button->isVisible()) {
            clear = button;
        }
    }
    QVERIFY(clear != nullptr);
    QTest::keyClicks(search, "Tyre");
    QVERIFY(clear->isVisible());
    shown = channelLabels(filter, view->rootIndex());
    shown.sort();
    QCOMPARE(shown, (QStringList{"Front tyres", "Pressure Tyre FL", "Temperature Tyre RR"}));
    // The root index must survive filtering. If the group were filtered out for a moment, the view
    // would fall back to the invisible root and show the sections.
    QCOMPARE(filter->mapToSource(view->rootIndex()), m_model->indexFromPath(kGroupPath, QModelIndex()));
    QVERIFY(!findLabel(filter, "Other").isValid());
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(search->text().isEmpty());
    QVERIFY(!clear->isVisible());
    QCOMPARE(channelLabels(filter, view->rootIndex()).size(), kShown.size());
    QCOMPARE(search->placeholderText(), QStringLiteral("Search channel"));
}

void TestExplorer::rowsAreGreyWhileNoArchiveIsOpen()
{
    WorkspaceExplorer explorer;
    explorer.setModel(m_model);
    auto* view = explorer.findChild<WorkspaceTreeView*>();
    explorer.resize(400, 600);
    explorer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&explorer));
    openWorkspace();
    // The text of the row "Speed" as the screen shows it, clear of any icon.
    const auto rowText = [view](const QString& picture) {
        // A selected or current row may be painted in highlight colours, which would falsify the
        // measured text colour.
        view->clearSelection();
        view->setCurrentIndex(QModelIndex());
        // Looked up anew on each call, since opening the archive in between may change the model's
        // indexes.
        const QModelIndex speed = findLabel(view->model(), QStringLiteral("Speed"), view->rootIndex());
        const QImage pixels = view->viewport()->grab().toImage();
        pixels.save(artifactPath(QStringLiteral("explorer/") + picture));
        const QRect row = view->visualRect(speed);
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        // Cuts the icon's width and 8 more pixels off the left, 24 for a 16-pixel icon, so that
        // only text and background remain to be measured.
        return QColor(textColour(pixels.copy(row.adjusted(icon + 8, 0, 0, 0)))).name();
    };
    QCOMPARE(rowText(QStringLiteral("no_archive.png")), QColor(Qt::gray).name());

    QCOMPARE(m_model->openArchive(m_session, path(QStringLiteral("derived")), 0, true), 0);
    QCOMPARE(rowText(QStringLiteral("archive_open.png")), QStringLiteral("#cfcfcf"));
}

void TestExplorer::panelDoubleClickAndDrag()
{
    WorkspaceExplorer explorer;
    explorer.setModel(m_model);
    auto* view = explorer.findChild<WorkspaceTreeView*>();
    auto* filter = qobject_cast<WorkspaceFilterModel*>(view->model());
    explorer.resize(400, 800);
    explorer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&explorer));
    openWorkspace();
    QSignalSpy doubleClicks(&explorer, &WorkspaceExplorer::itemDoubleClicked);
    QSignalSpy clicks(&explorer, &WorkspaceExplorer::srcModelItemClicked);

    const QModelIndex speed = filter->mapFromSource(m_model->indexFromPath(kSpeedPath, QModelIndex()));
    const QModelIndex tyres = findLabel(filter, "Tyres", view->rootIndex());
    // Each of the two double-clicks fetches the catalogue, which logs it.
    expectMessage(QtWarningMsg, kCatalogueWarning);
    expectMessage(QtWarningMsg, kCatalogueWarning);
    for (const QModelIndex& index : {speed, tyres}) {
        // Scrolled into view first, because visualRect() depends on the scroll position and the
        // click has to land inside the viewport.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(doubleClicks.count(), 2);
    // A lower bound only: the double-clicks may report clicks of their own besides the two single
    // ones.
    QVERIFY(clicks.count() >= 2);
    QCOMPARE(clicks.first().at(0).value<QModelIndex>(), filter->mapToSource(speed));
    // One item per request, also for a group; the receiver picks the kinds.
    const QList<WorkspaceItem*> channel =
        ExplorerDragData::items(doubleClicks.at(0).at(0).toByteArray(), m_model);
    QCOMPARE(channel.size(), 1);
    QCOMPARE(channel.first()->getPath(), kSpeedPath);
    const QList<WorkspaceItem*> group =
        ExplorerDragData::items(doubleClicks.at(1).at(0).toByteArray(), m_model);
    // The request carries the group itself, not the channels below it.
    QCOMPARE(group.size(), 1);
    QCOMPARE(group.first()->getKind(), WorkspaceItem::ITEM_GROUP);

    // A drag of three channels selected with Ctrl-clicks starts with their
    // payload (the offscreen platform ends the drag at once).
    view->expandAll();
    view->clearSelection();
    const QStringList dragged{kEnginePath, kSpeedPath, kLatitudePath};
    QPoint last;
    for (const QString& p : dragged) {
        const QModelIndex index = filter->mapFromSource(m_model->indexFromPath(p, QModelIndex()));
        view->scrollTo(index);
        last = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, last);
    }
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 3);
    ChildCatcher catcher;
    // Installed before the mouse moves, because the drag is created as a child of the view while
    // they are handled.
    view->installEventFilter(&catcher);
    // Pressed without Ctrl on a row that is already selected; a Ctrl-press would toggle it and
    // take it out of the three.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, last);
    // A move with the button held (QTest's moves carry no buttons).
    for (int step = 1; step <= 2; ++step) {
        // Both moves exceed the distance at which a drag may start: for a distance of 10 pixels
        // they lie 20 and 40 pixels below the press.
        QMouseEvent move(QEvent::MouseMove, last + QPoint(0, step * 2 * QApplication::startDragDistance()),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                        last + QPoint(0, 3 * QApplication::startDragDistance()));
    QDrag* drag = catcher.drag();
    QVERIFY(drag != nullptr);
    const QMimeData* data = drag->mimeData();
    QVERIFY(data != nullptr);
    QStringList paths;
    QVERIFY(ExplorerDragData::decode(data->data(ExplorerDragData::MIME_TYPE), &paths));
    // Compared as sets, since the order follows the view's selection and not the order of the
    // clicks.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()), QSet<QString>(dragged.begin(), dragged.end()));
    // The drag's source is the explorer's own view, so the payload resolves to items here, unlike
    // the foreign drops above.
    QCOMPARE(ExplorerDrop::items(data, drag->source()).size(), 3);
}

void TestExplorer::panelCloseAndLanguage()
{
    WorkspaceExplorer explorer;
    explorer.setModel(m_model);
    auto* view = explorer.findChild<WorkspaceTreeView*>();
    openWorkspace();
    QVERIFY(view->rootIndex().isValid());
    QVERIFY(m_model->closeWorkspace());
    QVERIFY(!view->rootIndex().isValid());
    for (QToolButton* button : explorer.findChildren<QToolButton*>()) {
        // findChildren() also descends into the search box, whose clear button is not one of the
        // panel's own; the parent check leaves it out.
        if (button->parent() == &explorer) {
            // The panel is never shown in this test, so isVisible() would be false anyway.
            // isHidden() tells whether the button itself was hidden.
            QVERIFY(button->isHidden());
            QCOMPARE(button->isChecked(), button->text() == QStringLiteral("Data"));
        }
    }
    // Cleared so that the name found afterwards can only come from the handling of the language
    // change.
    explorer.setObjectName(QString());
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&explorer, &change);
    QCOMPARE(explorer.objectName(), QStringLiteral("Telemetry Explorer"));
}

void TestExplorer::accessCodeWithoutSettingEnablesNothing()
{
    WorkspaceExplorer explorer;
    explorer.setModel(m_model);
    auto* view = explorer.findChild<WorkspaceTreeView*>();
    auto* search = explorer.findChild<SearchLineEdit*>();
    auto* filter = qobject_cast<WorkspaceFilterModel*>(view->model());
    openWorkspace();
    // No configured code: no text unlocks, not even an empty one.
    QVERIFY(WorkspaceExplorer::hiddenChannelsCode().isEmpty());
    for (const QString& text : {QString(), kCode, QStringLiteral("0000000000")}) {
        search->setText(text);
        // Clearing filters again with an empty pattern. An unlock takes effect at the next
        // filtering, so it would show up in the check that follows.
        search->clear();
        QVERIFY(!channelLabels(filter).contains("Fuel Level"));
    }
    // A configured value that is not ten lowercase letters and digits is none.
    for (const QString& bad :
         {QStringLiteral("short"), QStringLiteral("K3Y9CODE42"), QStringLiteral("k3y9code4 ")}) {
        setCode(bad);
        QVERIFY(WorkspaceExplorer::hiddenChannelsCode().isEmpty());
        // Enters the refused value itself, to show that it does not unlock even when the text
        // equals the setting.
        search->setText(bad);
        search->clear();
        QVERIFY(!channelLabels(filter).contains("Fuel Level"));
    }
}

void TestExplorer::accessCodeFromSettings()
{
    setCode(kCode);
    QCOMPARE(WorkspaceExplorer::hiddenChannelsCode(), kCode);
    WorkspaceExplorer explorer;
    explorer.setModel(m_model);
    auto* view = explorer.findChild<WorkspaceTreeView*>();
    auto* search = explorer.findChild<SearchLineEdit*>();
    auto* filter = qobject_cast<WorkspaceFilterModel*>(view->model());
    openWorkspace();

    // Near misses are ordinary patterns.
    for (const QString& text : {kCode.toUpper(), QStringLiteral(" ") + kCode, kCode + QStringLiteral(" ")}) {
        // setText() changes the box in one step. Typed key by key, the variant with the trailing
        // space would pass through the exact code and unlock.
        search->setText(text);
        QCOMPARE(filter->filterRegExp().pattern(), text);
        search->clear();
        QVERIFY(!channelLabels(filter).contains("Fuel Level"));
    }
    // Typed key by key: each prefix filters, the last key unlocks and the
    // nine-character pattern stays.
    QTest::keyClicks(search, kCode);
    QCOMPARE(search->text(), kCode);
    // The first nine keys each set a longer pattern. The tenth completes the code, which is taken
    // as an unlock and not as a pattern, so the filter keeps the nine characters.
    QCOMPARE(filter->filterRegExp().pattern(), kCode.left(9));
    // Already unlocked, but the nine-character pattern is still in force and "Fuel Level" does not
    // match it. Clearing the box brings the row up.
    QVERIFY(!channelLabels(filter).contains("Fuel Level"));
    search->clear();
    QVERIFY(channelLabels(filter).contains("Fuel Level"));
    // Every explorer, at its next filtering.
    WorkspaceFilterModel other;
    // A filter made after the unlock, to which no code was ever entered, shows the channel too:
    // the state is shared by the process and not held by one panel.
    other.setSourceModel(m_model);
    QVERIFY(channelLabels(&other).contains("Fuel Level"));
    other.setFilterRegExp(QRegExp("fuel", Qt::CaseInsensitive, QRegExp::Wildcard));
    // The counterpart to the "hidden stays hidden" search: the same word now finds the channel.
    QCOMPARE(channelLabels(&other), QStringList{"Fuel Level"});
}

ORVANE_QTEST_MAIN(TestExplorer)
#include "test_explorer.moc"
