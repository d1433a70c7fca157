// The event filter bar over a workspace whose session holds one group with
// the single event "LAP_TRIGGER" at t1 < t2 < t3, data 1, 2, 3: its rows, the
// occurrence lists, applying, the toggle and mirroring a filter.
#include "AppTestSupport.h"
#include "LapSessions.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Shell/InfoBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

namespace {

// Occurrence times in ascending order. The bar reports them as the begin and end of an emitted
// filter, so data "1" to "3" must come out as 5000 and 45000.
const unsigned int kT1 = 5000;
const unsigned int kT2 = 25000;
const unsigned int kT3 = 45000;
// The full path travels in the signal and in mirrored filters, while the row's label shows only
// its last segment, "Orvane".
const QString kGroup = QStringLiteral("/::SECTION_DATA::Orvane");

// The widgets of one grid row of the bar.
struct Row {
    // The members stand in the order of grid columns 0 to 6, because rows() fills them by
    // position. A new column has to be added at the same place in both.
    QPushButton* toggle = nullptr;
    QLabel* group = nullptr;
    QComboBox* startEvent = nullptr;
    QComboBox* startData = nullptr;
    QComboBox* endEvent = nullptr;
    QComboBox* endData = nullptr;
    QPushButton* apply = nullptr;
};

QStringList texts(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QVariantList filter(const QString& nameBegin, const QString& dataBegin, const QString& nameEnd,
                    const QString& dataEnd, uint32_t begin, uint32_t end, int slot, const QString& group)
{
    // Same order as the arguments of setFilterEvent, so one comparison with a spy entry checks the
    // whole emission: names, data, times, slot and group.
    return {nameBegin, dataBegin, nameEnd, dataEnd, QVariant::fromValue(begin), QVariant::fromValue(end),
            slot,      group};
}

} // namespace

class TestInfoBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workedExample();
    void startOccurrenceNarrowsEndOccurrences();
    void toggle();
    void mirroredFilter();
    void applyingSwitchesOtherRowsOfSlotOff();
    void closingRemovesOnlyThatSlotsRows();

private:
    // The non-empty grid rows in order.
    QList<Row> rows() const;
    // Takes what filter() takes, less the two times: the bar is told names and data only.
    void mirror(const QString& nameBegin, const QString& dataBegin, const QString& nameEnd,
                const QString& dataEnd, int slot, const QString& group);

    AppTestSupport::WorkspaceFolder m_folder;
    // Taken from m_folder in init(), and set back to null once the folder has been destroyed.
    WorkspaceDataModel* m_model = nullptr;
    QString m_session;
    InfoBar* m_bar = nullptr;
};

void TestInfoBar::initTestCase()
{
    // A signal spy finds argument types by their registered name, so the typedef has to be known
    // before the first spy records a filter.
    qRegisterMetaType<uint32_t>("uint32_t");
}

void TestInfoBar::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    SyntheticSessionOptions options = LapSessions::lapEvents({kT1, kT2, kT3}, {}, 20.0);
    // Numbering from 1 is what makes the combo entries read "1", "2", "3".
    options.lapTriggerFirstData = 1;
    QStringList archives;
    QVERIFY(LapSessions::openWorkspace(m_folder, {options}, &archives));
    m_session = archives.first();
    // The bar is built before the archive opens, so the row the tests look at appears in response
    // to that opening.
    m_bar = new InfoBar(m_model, nullptr);
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
}

void TestInfoBar::cleanup()
{
    // The bar has no parent and was given the model, so it is deleted here, before the folder and
    // its model go.
    delete m_bar;
    m_bar = nullptr;
    m_folder.destroy();
    m_model = nullptr;
}

QList<Row> TestInfoBar::rows() const
{
    // If the scroll area's content has some other layout the cast gives null, the loop below does
    // not run and the list is empty.
    auto* grid = qobject_cast<QGridLayout*>(m_bar->findChild<QScrollArea*>()->widget()->layout());
    QList<Row> found;
    // A grid layout keeps its row count when widgets are taken out, so closed rows leave gaps. A
    // row counts only if column 0 holds a widget.
    for (int r = 0; grid && r < grid->rowCount(); ++r) {
        auto at = [&](int column) {
            QLayoutItem* item = grid->itemAtPosition(r, column);
            return item ? item->widget() : nullptr;
        };
        if (!at(0))
            continue;
        // A widget of an unexpected type becomes a null member through its cast, and shows up in
        // the test that uses it.
        found.append({qobject_cast<QPushButton*>(at(0)), qobject_cast<QLabel*>(at(1)),
                      qobject_cast<QComboBox*>(at(2)), qobject_cast<QComboBox*>(at(3)),
                      qobject_cast<QComboBox*>(at(4)), qobject_cast<QComboBox*>(at(5)),
                      qobject_cast<QPushButton*>(at(6))});
    }
    return found;
}

void TestInfoBar::mirror(const QString& nameBegin, const QString& dataBegin, const QString& nameEnd,
                         const QString& dataEnd, int slot, const QString& group)
{
    // The slot is called by name, so a changed name or parameter type is noticed only when this
    // runs: invokeMethod then returns false. A failure here marks the test as failed but returns
    // from this helper only.
    QVERIFY(QMetaObject::invokeMethod(m_bar, "setFilterParam", Q_ARG(QString, nameBegin),
                                      Q_ARG(QString, dataBegin), Q_ARG(QString, nameEnd),
                                      Q_ARG(QString, dataEnd), Q_ARG(int, slot), Q_ARG(QString, group)));
}

void TestInfoBar::workedExample()
{
    const QList<Row> all = rows();
    QCOMPARE(all.size(), 1);
    const Row& row = all.first();
    QCOMPARE(row.toggle->text(), QFileInfo(m_session).fileName());
    QVERIFY(row.toggle->isCheckable() && !row.toggle->isChecked());
    QCOMPARE(row.group->text(), QStringLiteral("Orvane"));
    QCOMPARE(texts(row.startEvent), QStringList{"LAP_TRIGGER"});
    QCOMPARE(texts(row.endEvent), QStringList{"LAP_TRIGGER"});
    QCOMPARE(texts(row.startData), QStringList({"1", "2", "3"}));
    // The end list offers only occurrences after the chosen start: with start "1" these are "2"
    // and "3".
    QCOMPARE(texts(row.endData), QStringList({"2", "3"}));
    QVERIFY(row.apply->isEnabled());
    QVERIFY(row.apply->text().isEmpty());

    QSignalSpy spy(m_bar, &InfoBar::setFilterEvent);
    row.apply->click();
    QCOMPARE(spy.size(), 1);
    // Data "1" and "2" stand for the times 5000 and 25000, and the slot is 0.
    QCOMPARE(spy.first(), filter("LAP_TRIGGER", "1", "LAP_TRIGGER", "2", kT1, kT2, 0, kGroup));
    // Applying also switches the row on, and the single spy entry above shows that this sends no
    // second filter.
    QVERIFY(row.toggle->isChecked());

    // Index 1 of the list "2", "3" is "3", so the next filter ends at 45000.
    row.endData->setCurrentIndex(1);
    row.apply->click();
    QCOMPARE(spy.last(), filter("LAP_TRIGGER", "1", "LAP_TRIGGER", "3", kT1, kT3, 0, kGroup));
}

void TestInfoBar::startOccurrenceNarrowsEndOccurrences()
{
    const Row row = rows().first();
    QSignalSpy spy(m_bar, &InfoBar::setFilterEvent);
    // The end is set to "3" before the start moves, to show that a choice still valid survives the
    // narrowing of its list.
    row.endData->setCurrentText(QStringLiteral("3"));
    row.startData->setCurrentText(QStringLiteral("2"));
    QCOMPARE(texts(row.endData), QStringList{"3"});
    QCOMPARE(row.endData->currentText(), QStringLiteral("3"));
    QVERIFY(row.apply->isEnabled());

    // Nothing follows the last occurrence, so the end list becomes empty and there is no range to
    // apply.
    row.startData->setCurrentText(QStringLiteral("3"));
    QVERIFY(texts(row.endData).isEmpty());
    QVERIFY(!row.apply->isEnabled());

    // Back to "1": the end list refills and, "3" being gone meanwhile, its
    // first item is current.
    row.startData->setCurrentText(QStringLiteral("1"));
    QCOMPARE(texts(row.endData), QStringList({"2", "3"}));
    QCOMPARE(row.endData->currentText(), QStringLiteral("2"));
    // Changing the combos alone sends nothing; a filter leaves the bar only through the toggle or
    // the apply button.
    QVERIFY(spy.isEmpty());
}

void TestInfoBar::toggle()
{
    const Row row = rows().first();
    QSignalSpy spy(m_bar, &InfoBar::setFilterEvent);

    // On with end occurrences: the row's filter.
    row.toggle->click();
    QVERIFY(row.toggle->isChecked());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.last(), filter("LAP_TRIGGER", "1", "LAP_TRIGGER", "2", kT1, kT2, 0, kGroup));

    // Off: the empty filter of the row's slot and group.
    row.toggle->click();
    QVERIFY(!row.toggle->isChecked());
    QCOMPARE(spy.size(), 2);
    // Switching off sends null texts and zero times but keeps slot and group, so the receiver
    // knows which filter to drop.
    QCOMPARE(spy.last(), filter(QString(), QString(), QString(), QString(), 0, 0, 0, kGroup));

    // On without end occurrences: off again at once, nothing emitted.
    row.startData->setCurrentText(QStringLiteral("3"));
    row.toggle->click();
    QVERIFY(!row.toggle->isChecked());
    QCOMPARE(spy.size(), 2);
}

void TestInfoBar::mirroredFilter()
{
    const Row row = rows().first();
    QSignalSpy spy(m_bar, &InfoBar::setFilterEvent);

    // Start "2" leaves only "3" in the end list, so the start has to be set before the end can be
    // selected.
    mirror("LAP_TRIGGER", "2", "LAP_TRIGGER", "3", 0, kGroup);
    QVERIFY(row.toggle->isChecked());
    QCOMPARE(row.startData->currentText(), QStringLiteral("2"));
    QCOMPARE(texts(row.endData), QStringList{"3"});
    QCOMPARE(row.endData->currentText(), QStringLiteral("3"));

    // Unknown slot or group: nothing changes.
    mirror(QString(), QString(), QString(), QString(), 1, kGroup);
    mirror(QString(), QString(), QString(), QString(), 0, QStringLiteral("/::SECTION_DATA::Other"));
    QVERIFY(row.toggle->isChecked());

    // The empty filter switches the row off and leaves the combos.
    mirror(QString(), QString(), QString(), QString(), 0, kGroup);
    QVERIFY(!row.toggle->isChecked());
    QCOMPARE(row.startData->currentText(), QStringLiteral("2"));
    QCOMPARE(row.endData->currentText(), QStringLiteral("3"));
    // A mirrored filter is never sent out again, not even when it switches the toggle; otherwise
    // sender and bar could answer each other without end.
    QVERIFY(spy.isEmpty());
}

void TestInfoBar::applyingSwitchesOtherRowsOfSlotOff()
{
    // A second open notice for slot 0 adds a second row for it; slot 1 has
    // its own row.
    emit m_model->archiveStatusChange(true, 0);
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 1, true), 0);
    const QList<Row> all = rows();
    QCOMPARE(all.size(), 3);
    // Rows 0 and 1 belong to slot 0 and row 2 to slot 1. Both toggles are set before the spy
    // exists, so only the apply click below is counted.
    all.at(0).toggle->setChecked(true);
    all.at(2).toggle->setChecked(true);

    QSignalSpy spy(m_bar, &InfoBar::setFilterEvent);
    all.at(1).apply->click();
    QCOMPARE(spy.size(), 1);
    QVERIFY(!all.at(0).toggle->isChecked());
    QVERIFY(all.at(1).toggle->isChecked());
    QVERIFY(all.at(2).toggle->isChecked());
}

void TestInfoBar::closingRemovesOnlyThatSlotsRows()
{
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 1, true), 0);
    QCOMPARE(rows().size(), 2);
    // The guarded pointer turns null when the button is destroyed, which tells real deletion from
    // mere removal from the grid.
    QPointer<QPushButton> slot1Toggle = rows().at(1).toggle;

    QVERIFY(m_model->closeArchive(1, true));
    // Lets pending deferred deletions run, so that the pointer and the row count are checked in
    // their final state.
    AppTestSupport::flushDeferred();
    QVERIFY(slot1Toggle.isNull());
    QCOMPARE(rows().size(), 1);
    QCOMPARE(texts(rows().first().startData), QStringList({"1", "2", "3"}));

    // Opened again, its row comes below the existing one and works.
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 1, true), 0);
    const QList<Row> all = rows();
    QCOMPARE(all.size(), 2);
    QSignalSpy spy(m_bar, &InfoBar::setFilterEvent);
    // Row 1 is the reopened one, so its filter must carry slot 1 with the same times as slot 0
    // would.
    all.at(1).apply->click();
    QCOMPARE(spy.last(), filter("LAP_TRIGGER", "1", "LAP_TRIGGER", "2", kT1, kT2, 1, kGroup));
}

ORVANE_QTEST_MAIN(TestInfoBar)
#include "test_info_bar.moc"
