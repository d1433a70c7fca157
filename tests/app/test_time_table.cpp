// The lap and sector time table: sector ends found through each slot's own
// distance, the theoretical and reference rows, Times and Deltas, the
// colours, deltas and lap selection of the two-sector example, a lap of no
// time, the bounds of the reference lap and of the sector store, and one
// rebuild per archive status change however often the slots open.
#include "AppTestSupport.h"
#include "LapSessions.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Laps/LapViewer.h"
#include "View/Laps/TimeTable.h"
#include "View/Laps/TimeTableHeader.h"
#include "View/Layouts/LayoutManager.h"

#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>

using AppTestSupport::WorkspaceFolder;

namespace {

const QColor kWhite(QStringLiteral("#ffffff"));
const QColor kGreen(QStringLiteral("#a1fa6f"));
const QColor kPurple(QStringLiteral("#c05dff"));
const double kEquatorialRadiusM = 6378137.0; // the track file's sphere

// The texts of a row, from column 1 on.
QStringList rowTexts(const QTableWidget& table, int row)
{
    QStringList texts;
    for (int column = 1; column < table.columnCount(); ++column) {
        const QTableWidgetItem* cell = table.item(row, column);
        texts.append(cell != nullptr ? cell->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// The text colours of a row's sector cells.
QList<QColor> sectorColours(const QTableWidget& table, int row)
{
    QList<QColor> colours;
    for (int column = 2; column < table.columnCount(); ++column) {
        colours.append(table.item(row, column)->foreground().color());
    }
    return colours;
}

// Counts the table's rebuilds (its updateData) by their debug line.
int g_rebuilds = 0;
QtMessageHandler g_previousHandler = nullptr;
void countingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && message == QLatin1String("TimeTable updateData called")) {
        ++g_rebuilds;
    }
    g_previousHandler(type, context, message);
}

// A session of the default laps over the sample circuit's markers, on the
// track file's sphere.
SyntheticSessionOptions sectorSession(double leadSeconds, double spreadSeconds, int laps)
{
    SyntheticSessionOptions options;
    options.laps = laps;
    options.leadSeconds = leadSeconds;
    options.lapSpreadSeconds = spreadSeconds;
    options.fastRate = 10.0;
    options.earthRadiusM = kEquatorialRadiusM;
    options.markerFractions = {1.0 / 3.0, 2.0 / 3.0};
    return options;
}

// The two-sector example: laps of given triggers passing the one
// intermediate marker at given times after their triggers. The GPS runs at
// 5 Hz: the lap begins and sector ends of the example lie on its samples.
SyntheticSessionOptions exampleSession(const std::vector<unsigned int>& triggers,
                                       const std::vector<std::vector<unsigned int>>& splits)
{
    SyntheticSessionOptions options = LapSessions::lapEvents(triggers, {}, 90.0);
    options.fastRate = 20.0;
    options.earthRadiusM = kEquatorialRadiusM;
    options.markerFractions = {0.45};
    options.markerSplitsMs = splits;
    return options;
}

QPushButton* buttonOf(const QWidget* header, const QString& text)
{
    for (QPushButton* button : header->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

void saveArtifact(QWidget* widget, const QString& name)
{
    const QString dir = QStringLiteral(GMLX_TEST_ARTIFACTS_DIR);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(widget->grab().save(QDir(dir).filePath(name)));
}

} // namespace

class TestTimeTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sectorEndsFollowEachSlotsOwnDistance();
    void twoSectorExample();
    void referenceOutsideTheStoreShowsItsLapTimeOnly_data();
    void referenceOutsideTheStoreShowsItsLapTimeOnly();
    void equalFastestSectorsColourTheEarlierLap();
    void repeatedTriggerGivesALapOfNoTime();
    void sectorColumnsFollowTheTrack_data();
    void sectorColumnsFollowTheTrack();
    void lapsPastTheStoreHaveNoSectorTimes();
    void sectorEndsBeforeTheLapAreNotComputed();
    void oneRebuildPerStatusChange();
    void titleBarModesAndClose();
    void madeWithTheManagerSeesItsReference();
    void referenceSlotTakesIntTimes();

private:
    void open(const QVector<SyntheticSessionOptions>& sessions);
    void loadReference(int lapIndex, qint64 lapTimeMs, qint64 lapStartMs);
    QPushButton* headerButton(const QString& text) const;

    WorkspaceFolder m_folder;
    QMainWindow* m_window = nullptr;
    LayoutManager* m_manager = nullptr;
    TimeTable* m_table = nullptr;
    TimeTableHeader* m_header = nullptr;
    QStringList m_archives;
};

void TestTimeTable::initTestCase()
{
    qRegisterMetaType<uint32_t>("uint32_t");
}

void TestTimeTable::init()
{
    QVERIFY(m_folder.create());
    // As the main window makes it: after the layout manager, which it reads
    // the reference-lap loaded flag from, before the workspace, in a dock
    // with its title bar.
    m_window = new QMainWindow;
    m_manager = new LayoutManager(m_folder.model(), m_window);
    m_window->setCentralWidget(m_manager);
    m_table = new TimeTable(m_folder.model(), m_window);
    m_manager->setTimeTable(m_table);
    auto* dock = new QDockWidget(QStringLiteral("Track Viewer"), m_window);
    m_header = new TimeTableHeader(dock);
    dock->setTitleBarWidget(m_header);
    dock->setWidget(m_table);
    m_table->setCustomHeader(m_header);
    connect(m_header, &TimeTableHeader::timesModeClicked, m_table, &TimeTable::timesModeClickedSlot);
    connect(m_header, &TimeTableHeader::deltaModeClicked, m_table, &TimeTable::deltaModeClickedSlot);
    m_window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    m_window->resize(900, 400);
}

void TestTimeTable::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_folder.destroy();
}

void TestTimeTable::open(const QVector<SyntheticSessionOptions>& sessions)
{
    QVERIFY(LapSessions::openWorkspace(m_folder, sessions, &m_archives));
    QCOMPARE(m_folder.model()->openArchive(m_archives.first(), m_folder.derivedFolder(), 0, true), 0);
}

// What the main window does when a reference lap is chosen: the lap, the
// manager's loaded flag, then the archive into slot 1, during whose open the
// table rebuilds. The program's own order is walked by test_app_flows.
void TestTimeTable::loadReference(int lapIndex, qint64 lapTimeMs, qint64 lapStartMs)
{
    m_table->SetRefLapNumber(lapIndex, lapTimeMs, lapStartMs);
    m_manager->m_refLapLoaded = true;
    QCOMPARE(m_folder.model()->openArchive(m_archives.at(1), m_folder.derivedFolder(), 1, true), 0);
}

QPushButton* TestTimeTable::headerButton(const QString& text) const
{
    return buttonOf(m_header, text);
}

void TestTimeTable::sectorEndsFollowEachSlotsOwnDistance()
{
    // Lead-ins of different length and laps of different times: a sector end
    // taken as marker + k x track length would miss by the lead-in.
    const QVector<SyntheticSessionOptions> sessions{sectorSession(3.0, 1.5, 4), sectorSession(7.5, 2.0, 3)};
    open(sessions);
    loadReference(0, 0, 0);
    for (int slot = 0; slot < 2; ++slot) {
        const SyntheticSession session(sessions.at(slot));
        QCOMPARE(m_table->lapTriggerCount(slot), session.lapCount() + 1);
        for (int k = 0; k < session.lapCount(); ++k) {
            const QVector<quint64> ends = m_table->sectorTimes(slot, k);
            QCOMPARE(ends.size(), 3);
            const double begin = session.lapTriggerMs(k);
            const double startMm = session.sampleAt(begin).distanceMm;
            for (int s = 0; s < 2; ++s) {
                const double fraction = sessions.at(slot).markerFractions.at(s);
                const double crossing =
                    session.timeAtDistanceMs(startMm + fraction * session.trackLengthMm()) - begin;
                // The first GPS sample (200 ms apart) at or after the crossing.
                const double found = static_cast<double>(ends.at(s));
                QVERIFY2(found >= crossing - 1.0 && found < crossing + 201.0,
                         qPrintable(QStringLiteral("slot %1 lap %2 sector %3: %4 ms, crossing at %5 ms")
                                        .arg(slot)
                                        .arg(k)
                                        .arg(s)
                                        .arg(found)
                                        .arg(crossing)));
            }
            QCOMPARE(ends.at(2), static_cast<quint64>(session.lapMs(k)));
        }
        // Entries past the last lap keep the not-computed mark.
        QCOMPARE(m_table->sectorTimes(slot, session.lapCount()),
                 QVector<quint64>(3, TimeTable::kNotComputed));
    }
}

void TestTimeTable::twoSectorExample()
{
    open({exampleSession({1000, 91000, 179500}, {{40000}, {41000}}),
          exampleSession({1100, 90100}, {{40500}})});
    QSignalSpy filters(m_table,
                       qOverload<QString, QString, QString, QString, uint32_t, uint32_t, int, QString>(
                           &TimeTable::lapChanged));
    QSignalSpy laps(m_table, qOverload<int>(&TimeTable::lapChanged));
    const QString trigger = QStringLiteral("LAP_TRIGGER");
    const QString group = QStringLiteral("/::SECTION_DATA::Orvane");

    // Without a reference lap.
    QCOMPARE(m_table->columnCount(), 4);
    QCOMPARE(m_table->rowCount(), 3);
    QCOMPARE(m_table->item(0, 0)->text(), QStringLiteral("Theoretical Lap"));
    QCOMPARE(rowTexts(*m_table, 0), (QStringList{"00:01:27.500", "00:00:40.000", "00:00:47.500"}));
    QCOMPARE(rowTexts(*m_table, 1), (QStringList{"00:01:30.000", "00:00:40.000", "00:00:50.000"}));
    QCOMPARE(rowTexts(*m_table, 2), (QStringList{"00:01:28.500", "00:00:41.000", "00:00:47.500"}));
    QCOMPARE(m_table->getDiffTime(0, 0), 0.0f);
    QCOMPARE(sectorColours(*m_table, 1), (QList<QColor>{kWhite, kWhite}));
    QVERIFY(!headerButton(QStringLiteral("Deltas"))->isVisibleTo(m_header));
    emit m_table->cellDoubleClicked(0, 1);
    QCOMPARE(filters.count(), 0);
    emit m_table->cellDoubleClicked(2, 0);
    QCOMPARE(filters.count(), 1);
    const QList<QVariant> filter = filters.takeFirst();
    QCOMPARE(filter.at(1).toString(), QStringLiteral("1"));
    QCOMPARE(filter.at(3).toString(), QStringLiteral("2"));
    QCOMPARE(filter.at(4).value<uint32_t>(), 91000u);
    QCOMPARE(filter.at(5).value<uint32_t>(), 179500u);
    QCOMPARE(filter.at(6).toInt(), 0);
    m_table->lapChangedSlot(trigger, "1", trigger, "2", 91000, 179500, 0, group);
    QCOMPARE(laps.count(), 1);
    QCOMPARE(laps.takeFirst().at(0).toInt(), 1);

    // The reference lap: 89 s, its sector end at 40.5 s.
    loadReference(0, 89000, 1100);
    QVERIFY(headerButton(QStringLiteral("Deltas"))->isVisibleTo(m_header));
    QCOMPARE(m_table->rowCount(), 4);
    QCOMPARE(m_table->item(1, 0)->text(), QStringLiteral("Reference Lap"));
    QCOMPARE(rowTexts(*m_table, 1), (QStringList{"00:01:29.000", "00:00:40.500", "00:00:48.500"}));
    QCOMPARE(sectorColours(*m_table, 2), (QList<QColor>{kPurple, kWhite}));
    QCOMPARE(sectorColours(*m_table, 3), (QList<QColor>{kWhite, kPurple}));
    QCOMPARE(sectorColours(*m_table, 0), (QList<QColor>{kWhite, kWhite}));
    QCOMPARE(m_table->getColor(0, 0), kPurple);
    QCOMPARE(m_table->frozenTable()->rowCount(), 2);
    QCOMPARE(rowTexts(*m_table->frozenTable(), 0), rowTexts(*m_table, 0));
    QCOMPARE(rowTexts(*m_table->frozenTable(), 1), rowTexts(*m_table, 1));

    const struct {
        const char* mode;
        QStringList lap1;
        QStringList lap2;
    } modes[] = {
        {"Times",
         {"00:01:30.000", "00:00:40.000", "00:00:50.000"},
         {"00:01:28.500", "00:00:41.000", "00:00:47.500"}},
        {"Deltas", {"1.000", "-0.500", "1.500"}, {"-0.500", "0.500", "-1.000"}},
    };
    for (const auto& mode : modes) {
        headerButton(QString::fromLatin1(mode.mode))->click();
        QCOMPARE(m_table->isTimesMode(), mode.mode == QLatin1String("Times"));
        QCOMPARE(rowTexts(*m_table, 0), (QStringList{"00:01:27.500", "00:00:40.000", "00:00:47.500"}));
        QCOMPARE(rowTexts(*m_table, 1), (QStringList{"00:01:29.000", "00:00:40.500", "00:00:48.500"}));
        QCOMPARE(rowTexts(*m_table, 2), mode.lap1);
        QCOMPARE(rowTexts(*m_table, 3), mode.lap2);
        QCOMPARE(sectorColours(*m_table, 2), (QList<QColor>{kPurple, kWhite}));
        QCOMPARE(sectorColours(*m_table, 3), (QList<QColor>{kWhite, kPurple}));
        QCOMPARE(m_table->getDiffTime(0, 0), 0.5f);
        QCOMPARE(m_table->getDiffTime(0, 1), -1.5f);
        QCOMPARE(m_table->getDiffTime(1, 1), 1.0f);
    }

    // Head rows do not select a lap; lap 2 is now row 3.
    emit m_table->cellDoubleClicked(0, 1);
    emit m_table->cellDoubleClicked(1, 1);
    QCOMPARE(filters.count(), 0);
    emit m_table->cellDoubleClicked(3, 2);
    QCOMPARE(filters.count(), 1);
    QCOMPARE(filters.takeFirst().at(3).toString(), QStringLiteral("2"));
    m_table->lapChangedSlot(trigger, "1", trigger, "2", 91000, 179500, 0, group);
    QCOMPARE(laps.count(), 1);
    QCOMPARE(laps.takeFirst().at(0).toInt(), 1);
    m_table->lapChangedSlot(trigger, "1", trigger, "2", 91001, 179500, 0, group);
    QCOMPARE(laps.count(), 0);

    // The lap list beside it, for the picture of both panels.
    LapViewer list(m_folder.model(), nullptr);
    list.updateTable(true, 0);
    list.resize(300, 200);
    saveArtifact(&list, QStringLiteral("lap_viewer.png"));
}

void TestTimeTable::referenceOutsideTheStoreShowsItsLapTimeOnly_data()
{
    QTest::addColumn<int>("lapIndex");
    QTest::newRow("no reference lap set") << -1;
    QTest::newRow("past the store") << 100;
    QTest::newRow("a lap the reference archive lacks") << 5;
}

void TestTimeTable::referenceOutsideTheStoreShowsItsLapTimeOnly()
{
    QFETCH(int, lapIndex);
    open({exampleSession({1000, 91000, 179500}, {{40000}, {41000}}),
          exampleSession({1100, 90100}, {{40500}})});
    loadReference(lapIndex, 89000, 1000);
    const struct {
        const char* mode;
        QString lap1;
        QString lap2;
    } modes[] = {{"Times", "00:01:30.000", "00:01:28.500"}, {"Deltas", "1.000", "-0.500"}};
    for (const auto& mode : modes) {
        headerButton(QString::fromLatin1(mode.mode))->click();
        QCOMPARE(m_table->rowCount(), 4);
        // The lap times need only the reference lap's own time.
        QCOMPARE(m_table->item(1, 1)->text(), QStringLiteral("00:01:29.000"));
        QCOMPARE(m_table->frozenTable()->item(1, 1)->text(), QStringLiteral("00:01:29.000"));
        QCOMPARE(m_table->item(2, 1)->text(), mode.lap1);
        QCOMPARE(m_table->item(3, 1)->text(), mode.lap2);
        QCOMPARE(m_table->item(1, 2)->text(), QString());
        QCOMPARE(m_table->item(1, 3)->text(), QString());
        QCOMPARE(sectorColours(*m_table, 2), (QList<QColor>{kWhite, kWhite}));
        QCOMPARE(sectorColours(*m_table, 3), (QList<QColor>{kWhite, kWhite}));
        QCOMPARE(m_table->getDiffTime(0, 0), 0.0f);
        QCOMPARE(m_table->getDiffTime(1, 1), 0.0f);
    }
    // Deltas of the sector cells need the reference's.
    QCOMPARE(m_table->item(2, 2)->text(), QString());
}

void TestTimeTable::equalFastestSectorsColourTheEarlierLap()
{
    open({exampleSession({1000, 91000, 181000}, {{40000}, {40000}}),
          exampleSession({1100, 90100}, {{40500}})});
    loadReference(0, 89000, 1100);
    QCOMPARE(sectorColours(*m_table, 2), (QList<QColor>{kPurple, kWhite}));
    QCOMPARE(sectorColours(*m_table, 3), (QList<QColor>{kGreen, kWhite}));
}

void TestTimeTable::repeatedTriggerGivesALapOfNoTime()
{
    // Two triggers at the same time: a lap of 0 ms, faster than the reference
    // by the reference's whole time, and without sector times (none of the
    // next lap's, no sector of 0 ms).
    for (int times = 0; times < 2; ++times)
        AppTestSupport::expectMessage(QtWarningMsg, "Laps are not ordered");
    open({exampleSession({1000, 91000, 91000, 179500}, {}), exampleSession({1100, 90100}, {{40500}})});
    loadReference(0, 89000, 1100);
    QCOMPARE(m_table->sectorTimes(0, 1), QVector<quint64>(2, TimeTable::kNotComputed));
    const struct {
        const char* mode;
        QStringList lapTimes;
    } modes[] = {
        {"Times", {"00:01:30.000", "00:00:00.000", "00:01:28.500"}},
        {"Deltas", {"1.000", "-89.000", "-0.500"}},
    };
    for (const auto& mode : modes) {
        headerButton(QString::fromLatin1(mode.mode))->click();
        QCOMPARE(m_table->rowCount(), 5);
        QStringList lapTimes;
        for (int row = 2; row < 5; ++row) {
            lapTimes.append(m_table->item(row, 1)->text());
        }
        QCOMPARE(lapTimes, mode.lapTimes);
        QCOMPARE(rowTexts(*m_table, 3).mid(1), (QStringList{"", ""}));
    }
}

void TestTimeTable::sectorColumnsFollowTheTrack_data()
{
    QTest::addColumn<std::vector<double>>("fractions");
    QTest::addColumn<bool>("track");
    QTest::addColumn<QStringList>("theoretical");

    QTest::newRow("only a start marker: one sector, the lap")
        << std::vector<double>{} << true << QStringList{"00:01:28.500", "00:01:28.500"};
    QTest::newRow("no track file: no sector")
        << std::vector<double>{} << false << QStringList{"00:00:00.000"};
}

void TestTimeTable::sectorColumnsFollowTheTrack()
{
    QFETCH(std::vector<double>, fractions);
    QFETCH(bool, track);
    QFETCH(QStringList, theoretical);

    SyntheticSessionOptions session = exampleSession({1000, 91000, 179500}, {});
    session.markerFractions = fractions;
    QVERIFY(LapSessions::openWorkspace(m_folder, {session}, &m_archives));
    if (!track) {
        QVERIFY(QFile::remove(m_folder.path(QStringLiteral("Circuit/Circuit.gpx"))));
    }
    QCOMPARE(m_folder.model()->openArchive(m_archives.first(), m_folder.derivedFolder(), 0, true), 0);
    QCOMPARE(m_table->columnCount(), theoretical.size() + 1);
    QCOMPARE(rowTexts(*m_table, 0), theoretical);
    QCOMPARE(m_table->item(1, 1)->text(), QStringLiteral("00:01:30.000"));
}

void TestTimeTable::lapsPastTheStoreHaveNoSectorTimes()
{
    SyntheticSessionOptions session = shortSessionOptions(101);
    session.fastRate = 10.0;
    session.earthRadiusM = kEquatorialRadiusM;
    session.markerFractions = {0.5};
    open({session});
    QCOMPARE(m_table->rowCount(), 102);
    QVERIFY(!m_table->item(100, 2)->text().isEmpty()); // lap 100
    QCOMPARE(m_table->item(101, 0)->text(), QStringLiteral("101   "));
    QVERIFY(!m_table->item(101, 1)->text().isEmpty());
    QCOMPARE(m_table->item(101, 2)->text(), QString());
    QCOMPARE(m_table->item(101, 3)->text(), QString());
}

void TestTimeTable::sectorEndsBeforeTheLapAreNotComputed()
{
    // Triggers that do not follow the car: the last lap begins after the
    // recording ends, so every sector end found lies before its begin.
    SyntheticSessionOptions session = sectorSession(3.0, 0.0, 4);
    session.lapTriggersMs = {500000, 1000, 91000, 600000};
    // The layout manager's playback bar says so as the session opens.
    for (int times = 0; times < 2; ++times)
        AppTestSupport::expectMessage(QtWarningMsg, "Laps are not ordered");
    open({session});
    QCOMPARE(m_table->rowCount(), 4);
    QCOMPARE(m_table->sectorTimes(0, 2),
             (QVector<quint64>{TimeTable::kNotComputed, TimeTable::kNotComputed, 100000}));
    QCOMPARE(rowTexts(*m_table, 3), (QStringList{"00:01:40.000", "", "", ""}));
    // Only the laps with sector times make the theoretical lap.
    for (int s = 0; s < 3; ++s) {
        quint64 best = TimeTable::kNotComputed;
        for (int k = 0; k < 2; ++k) {
            const QVector<quint64> ends = m_table->sectorTimes(0, k);
            if (ends.at(s) != TimeTable::kNotComputed && (s == 0 || ends.at(s) >= ends.at(s - 1))) {
                best = std::min(best, ends.at(s) - (s > 0 ? ends.at(s - 1) : 0));
            }
        }
        QCOMPARE(m_table->item(0, s + 2)->text(), QTime(0, 0).addMSecs(int(best)).toString("hh:mm:ss.zzz"));
    }
}

void TestTimeTable::oneRebuildPerStatusChange()
{
    open({exampleSession({1000, 91000, 179500}, {{40000}, {41000}}),
          exampleSession({1100, 90100}, {{40500}})});
    QVERIFY(m_folder.model()->closeArchive(0, true));
    g_rebuilds = 0;
    g_previousHandler = qInstallMessageHandler(countingHandler);
    for (int cycle = 0; cycle < 5; ++cycle) {
        QCOMPARE(m_folder.model()->openArchive(m_archives.first(), m_folder.derivedFolder(), 0, true), 0);
        QCOMPARE(g_rebuilds, 2 * cycle + 1);
        QCOMPARE(m_table->rowCount(), 3);
        QVERIFY(m_folder.model()->closeArchive(0, true));
        QCOMPARE(g_rebuilds, 2 * cycle + 2);
        QCOMPARE(m_table->rowCount(), 0);
    }
    // Slot 1 prepared as well binds the same latitude node: still one.
    QCOMPARE(m_folder.model()->openArchive(m_archives.first(), m_folder.derivedFolder(), 0, true), 0);
    m_table->SetRefLapNumber(0, 89000, 1100);
    m_manager->m_refLapLoaded = true;
    for (int cycle = 0; cycle < 2; ++cycle) {
        QCOMPARE(m_folder.model()->openArchive(m_archives.at(1), m_folder.derivedFolder(), 1, true), 0);
        QVERIFY(m_folder.model()->closeArchive(1, true));
    }
    QCOMPARE(g_rebuilds, 15);
    qInstallMessageHandler(g_previousHandler);
    m_manager->m_refLapLoaded = false;

    // The tree goes with the workspace: the table keeps no channel of it.
    QVERIFY(m_folder.model()->closeWorkspace());
    AppTestSupport::flushDeferred();
    m_table->deltaModeClickedSlot();
    m_table->updateData();
    QCOMPARE(m_folder.model()->openWorkspace(m_folder.path(QStringLiteral("laps.wks"))), 0);
    QCOMPARE(m_folder.model()->openArchive(m_archives.first(), m_folder.derivedFolder(), 0, true), 0);
    QCOMPARE(rowTexts(*m_table, 1), (QStringList{"00:01:30.000", "00:00:40.000", "00:00:50.000"}));
}

void TestTimeTable::titleBarModesAndClose()
{
    QSignalSpy times(m_header, &TimeTableHeader::timesModeClicked);
    QSignalSpy deltas(m_header, &TimeTableHeader::deltaModeClicked);
    QPushButton* timesButton = headerButton(QStringLiteral("Times"));
    QPushButton* deltasButton = headerButton(QStringLiteral("Deltas"));
    QVERIFY(timesButton->isChecked());
    m_window->show();
    QVERIFY(!deltasButton->isVisible());
    m_header->setButtonsEnabled(true);
    for (int click = 1; click <= 2; ++click) {
        deltasButton->click();
        QVERIFY(deltasButton->isChecked());
        QVERIFY(!timesButton->isChecked());
        QCOMPARE(deltas.count(), click);
    }
    m_header->setButtonsEnabled(false);
    QVERIFY(!deltasButton->isVisible());
    QVERIFY(timesButton->isChecked());
    QCOMPARE(times.count(), 0);
    QCOMPARE(m_header->sizeHint(), QSize(200, 30));

    // The main window closes the dock with the bar's close button.
    auto* dock = qobject_cast<QDockWidget*>(m_header->parentWidget());
    connect(m_header, &TimeTableHeader::closeClicked, dock, &QDockWidget::close);
    headerButton(QStringLiteral(" "))->click();
    QVERIFY(!dock->isVisible());

    // The taller variant shows nothing, its buttons still emitting.
    DockWidgetHeader other;
    QSignalSpy otherDeltas(&other, &DockWidgetHeader::deltaModeClicked);
    other.show();
    QCOMPARE(other.sizeHint(), QSize(200, 40));
    QCOMPARE(other.height(), 35);
    for (QPushButton* button : other.findChildren<QPushButton*>()) {
        QVERIFY(!button->isVisible());
        if (button->text() == QLatin1String("Deltas")) {
            button->click();
        }
    }
    QCOMPARE(otherDeltas.count(), 1);
}

void TestTimeTable::madeWithTheManagerSeesItsReference()
{
    // Made with the layout manager as parent, then taken over by a dock;
    // the manager is never handed this table.
    auto* dock = new QDockWidget(QStringLiteral("Second Track Viewer"), m_window);
    auto* table = new TimeTable(m_folder.model(), m_manager);
    auto* header = new TimeTableHeader(dock);
    dock->setTitleBarWidget(header);
    dock->setWidget(table);
    table->setCustomHeader(header);
    connect(header, &TimeTableHeader::deltaModeClicked, table, &TimeTable::deltaModeClickedSlot);
    m_window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    open({exampleSession({1000, 91000, 179500}, {{40000}, {41000}}),
          exampleSession({1100, 90100}, {{40500}})});
    QCOMPARE(table->rowCount(), 3);

    // The main window hands the lap to its one table.
    table->SetRefLapNumber(0, 89000, 1100);
    loadReference(0, 89000, 1100);
    QVERIFY(buttonOf(header, QStringLiteral("Deltas"))->isVisibleTo(header));
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Reference Lap"));
    QCOMPARE(rowTexts(*table, 1), (QStringList{"00:01:29.000", "00:00:40.500", "00:00:48.500"}));
    QCOMPARE(sectorColours(*table, 2), (QList<QColor>{kPurple, kWhite}));
    buttonOf(header, QStringLiteral("Deltas"))->click();
    QCOMPARE(rowTexts(*table, 2), (QStringList{"1.000", "-0.500", "1.500"}));

    // The manager told that no reference is loaded any more (a reference
    // that failed to load): no modes offered, the laps in times.
    QVERIFY(QMetaObject::invokeMethod(m_manager, "slotRefLapLoaded", Q_ARG(bool, false)));
    QVERIFY(!buttonOf(header, QStringLiteral("Deltas"))->isVisibleTo(header));
    QVERIFY(buttonOf(header, QStringLiteral("Times"))->isChecked());
    QCOMPARE(rowTexts(*table, 1), (QStringList{"00:01:30.000", "00:00:40.000", "00:00:50.000"}));
}

// Callers and the lap panel reach the slot by the signature (int,int,int).
void TestTimeTable::referenceSlotTakesIntTimes()
{
    QVERIFY(QMetaObject::invokeMethod(m_table, "SetRefLapNumber", Q_ARG(int, 2), Q_ARG(int, 81000),
                                      Q_ARG(int, 90000)));
}

ORVANE_QTEST_MAIN(TestTimeTable)
#include "test_time_table.moc"
