// The lap list: rows, texts and colours from slot 0's lap events, the lap
// filter a double click sends, and the highlight of a filter coming back.
#include "AppTestSupport.h"
#include "LapSessions.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Laps/LapViewer.h"

#include <QSignalSpy>

using AppTestSupport::WorkspaceFolder;

namespace {

// Checks that a list widget turns a session's lap triggers into rows and keeps its highlight in
// step with the lap filters passed around. Each test starts with a new workspace folder and a list
// built on its model before any session is open, so rows can only come from the list following the
// model. A test then opens synthetic sessions through open() and compares the cells, the emitted
// filter or the highlighted rows. The list uses the folder's model, so cleanup deletes the list
// before it destroys the folder.
const QColor kValid(213, 255, 201);
const QColor kInvalid(255, 215, 211);

// The rows that are highlighted (both cells selected).
QList<int> highlightedRows(const LapViewer& list)
{
    // A row with just one selected cell is left out. Both columns of every row must hold an item,
    // since the pointers are used unchecked.
    QList<int> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.item(row, 0)->isSelected() && list.item(row, 1)->isSelected()) {
            rows.append(row);
        }
    }
    return rows;
}

} // namespace

class TestLapViewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void slotChangesRebuildOnlySlotZero();
    void doubleClickSendsTheFilterAndItComesBack();
    void filtersThatNameNoLapLeaveTheHighlight_data();
    void filtersThatNameNoLapLeaveTheHighlight();

private:
    // Opens the sessions, the first in slot 0; the list exists before.
    void open(const QVector<SyntheticSessionOptions>& sessions);

    WorkspaceFolder m_folder;
    // Created without a parent, so cleanup() has to delete it.
    LapViewer* m_list = nullptr;
    // Filled by open() in the order of the sessions given: first() goes into slot 0, and a test
    // opens at(1) itself when it needs a second slot.
    QStringList m_archives;
};

void TestLapViewer::initTestCase()
{
    // QSignalSpy looks up argument types by the name the signal declares, so the typedef's own
    // name has to be registered for the two times to be recorded.
    qRegisterMetaType<uint32_t>("uint32_t");
}

void TestLapViewer::init()
{
    QVERIFY(m_folder.create());
    m_list = new LapViewer(m_folder.model(), nullptr);
}

void TestLapViewer::cleanup()
{
    delete m_list;
    m_list = nullptr;
    m_folder.destroy();
}

void TestLapViewer::open(const QVector<SyntheticSessionOptions>& sessions)
{
    // On failure this check returns before first() is called on a list that may be empty.
    QVERIFY(LapSessions::openWorkspace(m_folder, sessions, &m_archives));
    QCOMPARE(m_folder.model()->openArchive(m_archives.first(), m_folder.derivedFolder(), 0, true), 0);
}

void TestLapViewer::rows_data()
{
    QTest::addColumn<std::vector<unsigned int>>("triggers");
    QTest::addColumn<std::vector<unsigned int>>("invalidations");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QList<bool>>("invalid");

    using V = std::vector<unsigned int>;
    // Times are in milliseconds and n triggers give n - 1 laps: 91000 - 1000 = 90000 reads
    // 00:01:30.000, and 180500 - 91000 = 89500 reads 00:01:29.500. The invalidation at 100000 lies
    // between 91000 and 180500, so only the second row is invalid.
    QTest::newRow("an invalidation inside lap 2")
        << V{1000, 91000, 180500} << V{100000} << QStringList{" 1   ", " 2   "}
        << QStringList{"00:01:30.000", "00:01:29.500"} << QList<bool>{false, true};
    // 91000 ends lap 1 and begins lap 2, so both bounds have to be exclusive.
    QTest::newRow("an invalidation at a trigger marks neither lap")
        << V{1000, 91000, 180500} << V{91000} << QStringList{" 1   ", " 2   "}
        << QStringList{"00:01:30.000", "00:01:29.500"} << QList<bool>{false, false};
    QTest::newRow("a single trigger gives no lap")
        << V{1000} << V{} << QStringList{} << QStringList{} << QList<bool>{};
    // The archive keeps its occurrences in time order: a repeated trigger
    // gives a lap of no time.
    QTest::newRow("a repeated trigger")
        << V{1000, 91000, 91000, 180500} << V{} << QStringList{" 1   ", " 2   ", " 3   "}
        << QStringList{"00:01:30.000", "00:00:00.000", "00:01:29.500"} << QList<bool>{false, false, false};
}

void TestLapViewer::rows()
{
    QFETCH(std::vector<unsigned int>, triggers);
    QFETCH(std::vector<unsigned int>, invalidations);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, times);
    QFETCH(QList<bool>, invalid);

    open({LapSessions::lapEvents(triggers, invalidations, 90.0)});
    // Comparing the sizes first keeps the at(row) calls below within the expected lists.
    QCOMPARE(m_list->rowCount(), numbers.size());
    for (int row = 0; row < m_list->rowCount(); ++row) {
        QCOMPARE(m_list->item(row, 0)->text(), numbers.at(row));
        QCOMPARE(m_list->item(row, 1)->text(), times.at(row));
        for (int column = 0; column < 2; ++column) {
            QCOMPARE(m_list->item(row, column)->foreground().color(), invalid.at(row) ? kInvalid : kValid);
            // The exact flags also rule out editing, so a double click cannot open a cell editor.
            QCOMPARE(m_list->item(row, column)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
    }
    // Opening a session highlights its first lap without a click.
    QCOMPARE(highlightedRows(*m_list), numbers.isEmpty() ? QList<int>() : QList<int>{0});
}

void TestLapViewer::slotChangesRebuildOnlySlotZero()
{
    // One lap against the two in slot 0, so a rebuild from slot 1 would show as a changed row
    // count.
    SyntheticSessionOptions reference = LapSessions::lapEvents({1000, 91000}, {});
    open({LapSessions::lapEvents({1000, 91000, 180500}, {100000}, 90.0), reference});
    QCOMPARE(m_folder.model()->openArchive(m_archives.at(1), m_folder.derivedFolder(), 1, true), 0);
    QCOMPARE(m_list->rowCount(), 2);
    QVERIFY(m_folder.model()->closeArchive(1, true));
    QCOMPARE(m_list->rowCount(), 2);
    QVERIFY(m_folder.model()->closeArchive(0, true));
    QCOMPARE(m_list->rowCount(), 0);
    QVERIFY(m_list->laps().isEmpty());
}

void TestLapViewer::doubleClickSendsTheFilterAndItComesBack()
{
    open({LapSessions::lapEvents({1000, 81000, 162000, 242500, 323000}, {})});
    QCOMPARE(m_list->rowCount(), 4);
    // The layout manager's echo.
    connect(m_list, &LapViewer::lapChanged, m_list, &LapViewer::lapChangedSlot);
    QSignalSpy spy(m_list, &LapViewer::lapChanged);

    // Row 2 is the third lap. Its filter carries the zero-based numbers of its two triggers, "2"
    // and "3", and their times, 162000 and 242500.
    emit m_list->cellDoubleClicked(2, 1);
    QCOMPARE(spy.count(), 1);
    const QList<QVariant> filter = spy.takeFirst();
    QCOMPARE(filter.at(0).toString(), QStringLiteral("LAP_TRIGGER"));
    QCOMPARE(filter.at(1).toString(), QStringLiteral("2"));
    QCOMPARE(filter.at(2).toString(), QStringLiteral("LAP_TRIGGER"));
    QCOMPARE(filter.at(3).toString(), QStringLiteral("3"));
    QCOMPARE(filter.at(4).value<uint32_t>(), 162000u);
    QCOMPARE(filter.at(5).value<uint32_t>(), 242500u);
    QCOMPARE(filter.at(6).toInt(), 0);
    QCOMPARE(filter.at(7).toString(), QStringLiteral("/::SECTION_DATA::Orvane"));
    QCOMPARE(highlightedRows(*m_list), QList<int>{2});

    // A lap selected elsewhere moves the highlight.
    m_list->lapChangedSlot("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 1000, 81000, 0, "/::SECTION_DATA::Orvane");
    // The highlight moves from row 2 to row 0, the lap between triggers 0 and 1.
    QCOMPARE(highlightedRows(*m_list), QList<int>{0});
}

void TestLapViewer::filtersThatNameNoLapLeaveTheHighlight_data()
{
    QTest::addColumn<QStringList>("texts"); // begin name, begin data, end name, end data
    // The rows below need the u suffix, because test data must match the column's type exactly.
    QTest::addColumn<uint>("begin");
    QTest::addColumn<uint>("end");
    QTest::addColumn<int>("slot");

    const QString trigger = QStringLiteral("LAP_TRIGGER");
    // This and the next three rows take the valid filter of row 2 (triggers 2 and 3, 162000 to
    // 242500) and change one part each.
    QTest::newRow("begin 1 ms off") << QStringList{trigger, "2", trigger, "3"} << 162001u << 242500u << 0;
    QTest::newRow("end 1 ms off") << QStringList{trigger, "2", trigger, "3"} << 162000u << 242499u << 0;
    QTest::newRow("slot 1") << QStringList{trigger, "2", trigger, "3"} << 162000u << 242500u << 1;
    QTest::newRow("another event") << QStringList{"LAP_INVALID", "2", trigger, "3"} << 162000u << 242500u
                                   << 0;
    // The stretch before the first trigger at 1000, which has no row.
    QTest::newRow("lap 0") << QStringList{trigger, "-1", trigger, "0"} << 0u << 1000u << 0;
    // 323000 is the last trigger, so no lap begins there.
    QTest::newRow("past the last lap") << QStringList{trigger, "4", trigger, "5"} << 323000u << 400000u << 0;
    // Both times fit row 2, but its begin data would be "2".
    QTest::newRow("begin data not the lap before")
        << QStringList{trigger, "1", trigger, "3"} << 162000u << 242500u << 0;
}

void TestLapViewer::filtersThatNameNoLapLeaveTheHighlight()
{
    QFETCH(QStringList, texts);
    QFETCH(uint, begin);
    QFETCH(uint, end);
    QFETCH(int, slot);

    open({LapSessions::lapEvents({1000, 81000, 162000, 242500, 323000}, {})});
    // Row 1 is neither the row highlighted on opening nor the one most filters nearly match, so a
    // wrong match or a reset would show. No echo is connected here: the list highlights the
    // double-clicked row by itself.
    emit m_list->cellDoubleClicked(1, 0);
    QCOMPARE(highlightedRows(*m_list), QList<int>{1});
    m_list->lapChangedSlot(texts.at(0), texts.at(1), texts.at(2), texts.at(3), begin, end, slot,
                           "/::SECTION_DATA::Orvane");
    QCOMPARE(highlightedRows(*m_list), QList<int>{1});
}

ORVANE_QTEST_MAIN(TestLapViewer)
#include "test_lap_viewer.moc"
