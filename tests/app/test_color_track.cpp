// The coloured track over a synthetic session and its circuit's track file:
// the channels it takes, the track it draws and rebuilds, the cursor from
// the lap distance, clicks to times, and the queries of the data-set modes.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/ColorTrack/ColorTrackWidget.h"
#include "View/Layouts/LayoutManager.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/TrackWidget/gpxhandler.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace AppTestSupport;

class TestColorTrack : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void refusesAnyOtherNumberOfChannels();
    void drawsTheCircuitOnceWhateverTheReloads();
    void cursorFollowsTheLapDistance();
    void clickMovesTheTimeToTheNearestSample();
    void closingTheSessionClearsTheDrawing();
    void statusLineComesAfterWhatTheStatusDoes();
    void dataSetModesKeepOnlyTheShownQueries();
    void channelsGivenAgainReplaceTheQueries();
    void coloursNeedAReferenceLap();
    void lapRangeMapsOntoBothSlots_data();
    void lapRangeMapsOntoBothSlots();

private:
    std::unique_ptr<ColorTrackWidget> makeGadget();
    QList<WorkspaceChannel*> defaultChannels(const ColorTrackWidget& gadget) const;
    // The results the query engine holds (found through a probe of the
    // latitude channel, which leaves none behind), and the engine.
    fwkArchiveQueryManagerImpl* queryEngine() const;

    WorkspaceFolder m_folder;
    std::unique_ptr<SyntheticSession> m_session;
    QString m_archive;
    std::unique_ptr<LayoutManager> m_manager;
};

void TestColorTrack::initTestCase()
{
    Q_INIT_RESOURCE(gmlx_desktop);
    QVERIFY(m_folder.create());
    SyntheticSessionOptions options = shortSessionOptions(3);
    options.lapDistanceMm = true;
    options.markerFractions = {0.3, 0.6};
    // The receiver has no fix at the first sample: no position there.
    options.gpsFixMs = 1.0;
    m_session = std::make_unique<SyntheticSession>(options);
    m_archive = m_folder.path(QStringLiteral("Circuit/001_session.hdf5"));
    QCOMPARE(writeSession(m_archive, options), fwkOK);
    QCOMPARE(writeSyntheticTrackFile(*m_session, m_archive.toUtf8().constData()), fwkOK);
    const QString wks = m_folder.path(QStringLiteral("track.wks"));
    QVERIFY(m_folder.model()->buildWorkspace(wks, m_archive));
    QCOMPARE(m_folder.model()->openWorkspace(wks), 0);
    m_manager = std::make_unique<LayoutManager>(m_folder.model(), nullptr);
    QCOMPARE(m_folder.model()->openArchive(m_archive, m_folder.derivedFolder(), 0, true), 0);
}

void TestColorTrack::cleanupTestCase()
{
    m_manager.reset();
    m_folder.destroy();
}

void TestColorTrack::cleanup()
{
    flushDeferred();
}

QList<WorkspaceChannel*> TestColorTrack::defaultChannels(const ColorTrackWidget& gadget) const
{
    QList<WorkspaceChannel*> channels;
    for (const QString& path : gadget.getDefaultChannelPaths())
        channels.append(qobject_cast<WorkspaceChannel*>(m_folder.model()->matchPath(path, QModelIndex())));
    return channels;
}

fwkArchiveQueryManagerImpl* TestColorTrack::queryEngine() const
{
    return queryEngineOf(qobject_cast<WorkspaceChannel*>(
        m_folder.model()->matchPath(kSlowDim + QStringLiteral("::GPS_Latitude"), QModelIndex())));
}

std::unique_ptr<ColorTrackWidget> TestColorTrack::makeGadget()
{
    auto gadget = std::make_unique<ColorTrackWidget>(QStringLiteral("Color"), m_manager.get());
    gadget->resize(500, 400);
    gadget->archiveStatusUpdate(true, 0, m_archive);
    gadget->addChannelsToPlot(defaultChannels(*gadget));
    return gadget;
}

void TestColorTrack::refusesAnyOtherNumberOfChannels()
{
    ColorTrackWidget gadget(QStringLiteral("Color"), m_manager.get());
    QList<WorkspaceChannel*> channels = defaultChannels(gadget);
    QCOMPARE(channels.size(), 3);
    QVERIFY(!channels.contains(nullptr));
    QString text;
    onNextModal([&text](QWidget* modal) {
        text = modal->findChild<QLabel*>()->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    gadget.addChannelsToPlot(channels.mid(0, 2));
    QVERIFY(text.contains(QStringLiteral("longitude, latitude and distance")));
    QVERIFY(gadget.getPlottedCurveID().isEmpty());
    QVERIFY(gadget.latitudeQuery(0) == nullptr);

    gadget.addChannelsToPlot(channels);
    // All three are saved with the gadget, so that they come back together.
    QCOMPARE(gadget.getPlottedCurveID(), (QList<QString>{channels.at(0)->getPath(), channels.at(1)->getPath(),
                                                         channels.at(2)->getPath()}));
    QVERIFY(gadget.latitudeQuery(0) != nullptr);

    // Layouts saved with the GPS pair alone name what the gadget shows: no
    // box, nothing changes. Another pair is still refused.
    ModalWatch boxes;
    gadget.addChannelsToPlot(channels.mid(0, 2));
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(gadget.getPlottedCurveID().size(), 3);
    gadget.addChannelsToPlot({channels.at(1), channels.at(0)});
    QCOMPARE(boxes.titles().size(), 1);
}

void TestColorTrack::drawsTheCircuitOnceWhateverTheReloads()
{
    auto gadget = makeGadget();
    TrackWidget* drawing = gadget->trackWidget();
    QVERIFY(!drawing->trackPath().isEmpty());
    // A closed circuit: the start-finish flag and two sector markers, three
    // sectors between the line and back.
    QCOMPARE(drawing->markers().size(), 3);
    QCOMPARE(drawing->markers().first().type, TrackMarker::FinishMarker);
    QCOMPARE(drawing->sectors().size(), 3);
    for (int k = 0; k < 4; ++k)
        gadget->updateData();
    gadget->reloadTrackData();
    QCOMPARE(drawing->sectors().size(), 3);
    QVERIFY(gadget->noticeLabel()->isHidden());
    QVERIFY(!gadget->colorButton()->isHidden());
    // What the layout manager calls by name.
    for (const char* slot : {"retranslateUi", "reloadTrackData"})
        QVERIFY(QMetaObject::invokeMethod(gadget.get(), slot));
    QVERIFY(QMetaObject::invokeMethod(gadget.get(), "selectSourceArchive", Q_ARG(int, 0)));
}

void TestColorTrack::cursorFollowsTheLapDistance()
{
    auto gadget = makeGadget();
    const unsigned int t = m_session->lapTriggerMs(1) + 5000;
    gadget->updateTime(t);
    const double expected = m_session->sampleAt(t).lapDistanceM;
    QVERIFY2(qAbs(gadget->trackWidget()->position() - expected) < 1e-6,
             qPrintable(QStringLiteral("%1 vs %2").arg(gadget->trackWidget()->position()).arg(expected)));
}

void TestColorTrack::clickMovesTheTimeToTheNearestSample()
{
    auto gadget = makeGadget();
    QSignalSpy times(gadget.get(), &ColorTrackWidget::goToTime);
    QSignalSpy seeks(gadget.get(), &ColorTrackWidget::syncVideoWidget);
    // No lap selected: the click counts within the recording's first lap
    // length, here so far after the session start. The first sample, which
    // has no position, is never the nearest.
    for (const double metres : {300.0, 900.0}) {
        times.clear();
        seeks.clear();
        QVERIFY(QMetaObject::invokeMethod(gadget.get(), "onPositionChanged", Q_ARG(double, metres)));
        QCOMPARE(times.count(), 1);
        QCOMPARE(seeks.count(), 1);
        const double expected = m_session->timeAtDistanceMs(metres * 1000.0);
        QVERIFY2(qAbs(times.first().at(0).toDouble() - expected) <= 200.0,
                 qPrintable(QStringLiteral("%1 m: %2 vs %3")
                                .arg(metres)
                                .arg(times.first().at(0).toDouble())
                                .arg(expected)));
    }

    // The reference archive opening shows the reference lap: a click on the
    // lap's track does nothing until the next load of the track shows the
    // current lap again.
    gadget->archiveStatusUpdate(true, 1, m_archive);
    QCOMPARE(gadget->sourceSlot(), 1);
    times.clear();
    QVERIFY(QMetaObject::invokeMethod(gadget.get(), "onPositionChanged", Q_ARG(double, 300.0)));
    QCOMPARE(times.count(), 0);
    gadget->reloadTrackData();
    QCOMPARE(gadget->sourceSlot(), 0);
    QVERIFY(QMetaObject::invokeMethod(gadget.get(), "onPositionChanged", Q_ARG(double, 300.0)));
    QCOMPARE(times.count(), 1);
}

void TestColorTrack::closingTheSessionClearsTheDrawing()
{
    auto gadget = makeGadget();
    gadget->archiveStatusUpdate(false, 0, m_archive);
    QVERIFY(gadget->trackWidget()->trackPath().isEmpty());
    QVERIFY(gadget->trackDocument() == nullptr);
    QVERIFY(!gadget->noticeLabel()->isHidden());
    QVERIFY(gadget->colorButton()->isHidden());
    QCOMPARE(gadget->sourceSlot(), 0);
}

void TestColorTrack::statusLineComesAfterWhatTheStatusDoes()
{
    auto gadget = makeGadget();
    DebugLines lines;
    // Closing the reference shows the current lap again: its loads give
    // slot 0's status before the closing's own line.
    gadget->archiveStatusUpdate(false, 1, m_archive);
    const QStringList status = lines.lines().filter(QStringLiteral("#########"));
    const QString load =
        QStringLiteral("######### ColorTrackWidget::archiveStatusUpdate - isOpen:true archiveIndex:0");
    QVERIFY2(status.size() > 1, qPrintable(status.join(QLatin1Char('\n'))));
    for (int k = 0; k + 1 < status.size(); ++k)
        QCOMPARE(status.at(k), load);
    QCOMPARE(status.last(),
             QStringLiteral("######### ColorTrackWidget::archiveStatusUpdate - isOpen:false archiveIndex:1"));
}

void TestColorTrack::dataSetModesKeepOnlyTheShownQueries()
{
    QCOMPARE(m_folder.model()->openArchive(m_archive, m_folder.derivedFolder(), 1, true), 0);
    fwkArchiveQueryManagerImpl* const engine = queryEngine();
    QVERIFY(engine != nullptr);
    QVERIFY(holdsNoResult(engine));
    auto gadget = makeGadget();
    gadget->updateData();
    fwkArchiveQueryImpl* const lap = gadget->latitudeQuery(0);
    QVERIFY(lap != nullptr);

    DebugLines lines;
    gadget->selectSourceArchive(2);
    // The reference lap's queries hold results of their own.
    QVERIFY(gadget->latitudeQuery(1) != nullptr);
    QVERIFY(gadget->latitudeQuery(1)->getQueryData() != nullptr);
    QVERIFY(gadget->latitudeQuery(1)->getQueryData() != lap->getQueryData());
    // Leaving both laps for the reference lap keeps the current lap's
    // queries; the reference lap's load shows the current lap again. Asked
    // twice, the second time finds them already off their channels.
    for (int k = 0; k < 2; ++k) {
        gadget->selectSourceArchive(1);
        QCOMPARE(gadget->latitudeQuery(0), lap);
        QCOMPARE(gadget->sourceSlot(), 0);
    }
    // They are replaced when the current lap is shown again after the
    // reference archive's status; the reference lap's go.
    gadget->selectSourceArchive(2);
    gadget->selectSourceArchive(1);
    gadget->archiveStatusUpdate(true, 1, m_archive);
    QCOMPARE(gadget->sourceSlot(), 1);
    gadget->selectSourceArchive(0);
    QCOMPARE(gadget->sourceSlot(), 0);
    QVERIFY(gadget->latitudeQuery(0) != nullptr && gadget->latitudeQuery(0) != lap);
    QVERIFY(gadget->latitudeQuery(1) == nullptr);
    QCOMPARE(lines.lines().filter(QStringLiteral("removeQuery")), QStringList());

    gadget.reset();
    QVERIFY(holdsNoResult(engine));
    QCOMPARE(m_folder.model()->closeArchive(1, true), true);
}

// The channels given again make the shown slot's queries anew; the former
// ones are replaced, not destroyed, and stay with their results until the
// gadget goes.
void TestColorTrack::channelsGivenAgainReplaceTheQueries()
{
    fwkArchiveQueryManagerImpl* const engine = queryEngine();
    QVERIFY(engine != nullptr);
    QVERIFY(holdsNoResult(engine));

    auto gadget = makeGadget();
    QCOMPARE(channelsAgainKeepTheFormerQueries(*gadget, defaultChannels(*gadget)), QString());

    gadget.reset();
    QVERIFY(holdsNoResult(engine));
}

void TestColorTrack::coloursNeedAReferenceLap()
{
    auto gadget = makeGadget();
    m_manager->m_refLapLoaded = false;
    QVERIFY(QMetaObject::invokeMethod(gadget.get(), "slotLapChanged", Q_ARG(int, 1)));
    QVERIFY(gadget->colors().isEmpty());

    // With a reference lap but no time table every sector shows equal.
    m_manager->m_refLapLoaded = true;
    expectMessage(QtWarningMsg, "LAP IS  1");
    QVERIFY(QMetaObject::invokeMethod(gadget.get(), "slotLapChanged", Q_ARG(int, 1)));
    m_manager->m_refLapLoaded = false;
    QCOMPARE(gadget->colors().size(), 3);
    QCOMPARE(gadget->colors().first(), QColor(Qt::white));
    QVERIFY(gadget->trackWidget()->getColors().isEmpty());
    gadget->colorButton()->click();
    QCOMPARE(gadget->trackWidget()->getColors(), gadget->colors());
    gadget->colorButton()->click();
    QVERIFY(gadget->trackWidget()->getColors().isEmpty());
}

void TestColorTrack::lapRangeMapsOntoBothSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<uint>("begin");
    QTest::addColumn<uint>("end");
    // begin0, end0, begin1, end1
    QTest::addColumn<QList<uint>>("expected");
    // The lap runs 10 s to 70 s in slot 0, 5 s to 65 s in slot 1.
    QTest::newRow("slot 0 lap") << 0 << 10000u << 70000u << QList<uint>{10000, 70000, 5000, 65000};
    QTest::newRow("slot 0 part") << 0 << 20000u << 30000u << QList<uint>{20000, 30000, 15000, 25000};
    QTest::newRow("slot 1 lap") << 1 << 5000u << 65000u << QList<uint>{10000, 70000, 5000, 65000};
    QTest::newRow("slot 1 part") << 1 << 6000u << 7000u << QList<uint>{11000, 12000, 6000, 7000};
    // Unsigned 32-bit: a part before the other lap's offset wraps.
    QTest::newRow("slot 0 wraps") << 0 << 1000u << 2000u << QList<uint>{1000, 2000, 4294963296u, 4294964296u};
    QTest::newRow("other slot") << 2 << 1u << 2u << QList<uint>{7, 7, 7, 7};
}

void TestColorTrack::lapRangeMapsOntoBothSlots()
{
    QFETCH(int, slot);
    QFETCH(uint, begin);
    QFETCH(uint, end);
    QFETCH(QList<uint>, expected);
    ColorTrackWidget gadget(QStringLiteral("Color"), m_manager.get());
    gadget.onUpdateOnLapChanged(10000, 70000, 0, 2);
    gadget.onUpdateOnLapChanged(5000, 65000, 1, 2);
    uint32_t pairs[4] = {7, 7, 7, 7};
    gadget.UpdateLapLimits(slot, begin, end, &pairs[0], &pairs[1], &pairs[2], &pairs[3]);
    QCOMPARE((QList<uint>{pairs[0], pairs[1], pairs[2], pairs[3]}), expected);
}

ORVANE_QTEST_MAIN(TestColorTrack)
#include "test_color_track.moc"
