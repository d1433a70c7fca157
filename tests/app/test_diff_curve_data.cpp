// The running lap time difference over distance: the same lap in both slots,
// laps of two sessions against the model they were written from, a pair of
// constant-speed laps, the reference lap's start, a missing reference, the
// bounds of a zoomed part, the car standing still and the legend's texts.
#include "AppTestSupport.h"
#include "LapSessions.h"
#include "SessionArchives.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/DiffTimeWidget/diffCurveData.h"
#include "View/PlotWidget/PlotText.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using AppTestSupport::WorkspaceFolder;

namespace {

const QString kTimePath = QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::@time");

// Laps whole in 200 ms (the grid of the 5 Hz samples) after a 3 s lead.
SyntheticSessionOptions session(double lapSeconds)
{
    SyntheticSessionOptions options;
    options.laps = 3;
    options.lapSeconds = lapSeconds;
    options.leadSeconds = 3.0;
    options.fastRate = 10.0;
    return options;
}

// Laps driven at one constant speed: the one marker half-way is passed half
// a lap's time (less its margin) after the trigger.
SyntheticSessionOptions constantSpeed(double lapSeconds)
{
    SyntheticSessionOptions options = session(lapSeconds);
    options.markerFractions = {0.5};
    const SyntheticSession model(options);
    const double lapM = model.trackLengthMm() / 1000.0;
    const auto split = static_cast<unsigned int>(
        std::lround(lapSeconds * 1000.0 * (0.5 * lapM + synthetic::kSplitMarginM) / lapM));
    options.markerSplitsMs.assign(options.laps, {split});
    return options;
}

// Two small archives at 5 Hz (a sample every 200 ms). "stops" drives 10 m a
// sample, stands at 100 m from sample 10 to 14 (800 ms) with the trigger of
// lap 1 at sample 12, and drives on to 250 m; "steady" drives 10 m a sample
// all the way (0 to 290 m) in one lap.
QVector<unsigned int> stopsDistances()
{
    QVector<unsigned int> mm;
    for (int i = 0; i < 30; ++i)
        mm.append(10000u * unsigned(i <= 10 ? i : i <= 14 ? 10 : i - 4));
    return mm;
}

QVector<unsigned int> steadyDistances()
{
    QVector<unsigned int> mm;
    for (int i = 0; i < 30; ++i)
        mm.append(10000u * unsigned(i));
    return mm;
}

struct StandstillArchive {
    const char* name;
    QVector<unsigned int> distances;
    QVector<unsigned int> triggers;
};

const StandstillArchive kStops{"stops", stopsDistances(), {0, 2400, 5800}};
const StandstillArchive kSteady{"steady", steadyDistances(), {0, 5800}};

} // namespace

Q_DECLARE_METATYPE(SyntheticSessionOptions)
Q_DECLARE_METATYPE(StandstillArchive)

class TestDiffCurveData : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sameLapInBothSlotsIsZero();
    void deltaFollowsTheSessions_data();
    void deltaFollowsTheSessions();
    void referenceLapStart();
    void noReferenceGivesPointsAtZero();
    void emptyCurrentLapThenLaps();
    void zoomedBoundsAreClamped();
    void cursorLookups();
    void standstill_data();
    void standstill();
    void legendTexts_data();
    void legendTexts();

private:
    // Writes the sessions, opens the first in slot 0 and the second (if any)
    // in slot 1, and makes the delta data over the time channel.
    bool open(const SyntheticSessionOptions& current, const SyntheticSessionOptions* reference);
    // Opens the written archives in the slots, the first in slot 0, and makes
    // the delta data over the time channel.
    bool openArchives();
    // Selects lap k (from 0) of the session in that slot.
    bool selectLap(int slot, const SyntheticSessionOptions& options, int k);

    WorkspaceFolder m_folder;
    QStringList m_archives;
    std::unique_ptr<WorkspaceChannel> m_channel;
    std::unique_ptr<DiffCurveData> m_data;
};

void TestDiffCurveData::init()
{
    QVERIFY(m_folder.create());
}

void TestDiffCurveData::cleanup()
{
    m_data.reset();
    m_channel.reset();
    m_folder.destroy();
}

bool TestDiffCurveData::open(const SyntheticSessionOptions& current, const SyntheticSessionOptions* reference)
{
    QVector<SyntheticSessionOptions> sessions{current};
    if (reference != nullptr)
        sessions.append(*reference);
    if (!LapSessions::openWorkspace(m_folder, sessions, &m_archives))
        return false;
    return openArchives();
}

bool TestDiffCurveData::openArchives()
{
    WorkspaceDataModel* model = m_folder.model();
    if (model->openArchive(m_archives.first(), m_folder.derivedFolder(), 0, true) != 0)
        return false;
    if (m_archives.size() > 1 && model->openArchive(m_archives.at(1), m_folder.derivedFolder(), 1, true) != 0)
        return false;
    m_channel = std::make_unique<WorkspaceChannel>(model->getWksRef(), nullptr, kTimePath);
    m_data = std::make_unique<DiffCurveData>(m_channel.get(), CarId_t(0), 0, false);
    return true;
}

bool TestDiffCurveData::selectLap(int slot, const SyntheticSessionOptions& options, int k)
{
    const SyntheticSession model(options);
    return m_data->setFilterRange(model.lapTriggerMs(k), model.lapTriggerMs(k + 1), slot);
}

void TestDiffCurveData::sameLapInBothSlotsIsZero()
{
    const SyntheticSessionOptions options = session(40.0);
    QVERIFY(open(options, &options));
    QVERIFY(selectLap(0, options, 1));
    QVERIFY2(!selectLap(1, options, 1), "a reference lap does not set the current lap's range");

    const SyntheticSession model(options);
    QCOMPARE(m_data->size(), size_t(40000 / 200 + 1));
    for (size_t i = 0; i < m_data->size(); ++i)
        QCOMPARE(m_data->sample(i).y(), 0.0);
    const QRectF rect = m_data->boundingRect();
    QCOMPARE(rect.top(), -1.0);
    QCOMPARE(rect.bottom(), 1.0);
    // Distances are stored in whole millimetres.
    QVERIFY(std::fabs(rect.left() - model.sampleAt(model.lapTriggerMs(1)).distanceMm / 1000.0) <= 0.001);
    QVERIFY(std::fabs(rect.right() - model.sampleAt(model.lapTriggerMs(2)).distanceMm / 1000.0) <= 0.001);
    qreal xMin = 0, xMax = 0;
    QVERIFY(m_data->getXRange(&xMin, &xMax));
    QCOMPARE(xMin, rect.left());
    QCOMPARE(xMax, rect.right());
    QCOMPARE(m_data->getLegendLabel(m_data->sample(10)), QStringLiteral("+00:00.000"));
}

void TestDiffCurveData::deltaFollowsTheSessions_data()
{
    QTest::addColumn<SyntheticSessionOptions>("current");
    QTest::addColumn<SyntheticSessionOptions>("reference");
    QTest::addColumn<int>("currentLap");
    QTest::addColumn<int>("referenceLap");
    QTest::addColumn<bool>("linear");
    QTest::newRow("slower reference") << session(40.0) << session(44.0) << 1 << 2 << false;
    QTest::newRow("faster reference") << session(44.0) << session(40.0) << 0 << 1 << false;
    QTest::newRow("constant speeds") << constantSpeed(40.0) << constantSpeed(42.0) << 1 << 1 << true;
}

void TestDiffCurveData::deltaFollowsTheSessions()
{
    QFETCH(SyntheticSessionOptions, current);
    QFETCH(SyntheticSessionOptions, reference);
    QFETCH(int, currentLap);
    QFETCH(int, referenceLap);
    QFETCH(bool, linear);
    QVERIFY(open(current, &reference));
    QVERIFY(selectLap(0, current, currentLap));
    selectLap(1, reference, referenceLap);

    // The time each car needs from its lap's start to the same distance.
    const SyntheticSession cur(current);
    const SyntheticSession ref(reference);
    const double curStartMs = cur.lapTriggerMs(currentLap);
    const double refStartMs = ref.lapTriggerMs(referenceLap);
    const double curStartMm = cur.sampleAt(curStartMs).distanceMm;
    const double refStartMm = ref.sampleAt(refStartMs).distanceMm;
    QVERIFY(m_data->size() > 90);
    double lastDelta = 0.0;
    for (size_t i = 0; i < m_data->size(); ++i) {
        const QPointF p = m_data->sample(i);
        const double relMm = p.x() * 1000.0 - curStartMm;
        const double refMs = ref.timeAtDistanceMs(refStartMm + relMm);
        const double expected =
            (cur.timeAtDistanceMs(curStartMm + relMm) - curStartMs) - (refMs - refStartMs);
        // The reference's time is taken on the straight line between its
        // samples 200 ms apart, which misses the curve of a changing speed by
        // up to a * dt^2 / (8 v).
        double bendMs = 0.0;
        for (double dt : {-200.0, 0.0, 200.0}) {
            const SyntheticSample at = ref.sampleAt(refMs + dt);
            bendMs =
                std::max(bendMs, 1000.0 * std::fabs(at.accelerationMs2) * 0.04 / (8.0 * at.speedKmh / 3.6));
        }
        QVERIFY2(std::fabs(p.y() - expected) <= 1.0 + bendMs,
                 qPrintable(QStringLiteral("point %1 at %2 m: %3 ms, model %4 ms")
                                .arg(i)
                                .arg(relMm / 1000.0)
                                .arg(p.y())
                                .arg(expected)));
        if (linear) {
            const double lapMm = cur.trackLengthMm();
            const double line = relMm / lapMm * (cur.lapMs(currentLap) - double(ref.lapMs(referenceLap)));
            QVERIFY2(std::fabs(p.y() - line) <= 1.0, qPrintable(QString::number(i)));
        }
        lastDelta = p.y();
    }
    QVERIFY(std::fabs(lastDelta - (double(cur.lapMs(currentLap)) - ref.lapMs(referenceLap))) <= 1.0);
}

void TestDiffCurveData::referenceLapStart()
{
    const SyntheticSessionOptions options = session(40.0);
    QVERIFY(open(options, &options));
    const SyntheticSession model(options);
    QCOMPARE(m_data->referenceStartIndex(), size_t(0));

    selectLap(1, options, 2);
    // The lapped reference result starts at the first trigger.
    const size_t lap2 = (model.lapTriggerMs(2) - model.lapTriggerMs(0)) / 200;
    QCOMPARE(m_data->referenceStartIndex(), lap2);

    // A time between two samples starts at the later one.
    QVERIFY(!m_data->setFilterRange(model.lapTriggerMs(2) + 50, model.lapTriggerMs(3), 1));
    QCOMPARE(m_data->referenceStartIndex(), lap2 + 1);

    // An empty reference lap goes back to the first sample; any slot but 0
    // is the reference.
    QVERIFY(!m_data->setFilterRange(500, 500, 1));
    QCOMPARE(m_data->referenceStartIndex(), size_t(0));
    QVERIFY(!m_data->setFilterRange(model.lapTriggerMs(1), model.lapTriggerMs(2), 2) ||
            m_data->referenceStartIndex() == 0);
}

// Without a reference the whole load of both slots fails and nothing is read;
// once the current lap loads on its own, each of its samples is a point at
// (0, 0).
void TestDiffCurveData::noReferenceGivesPointsAtZero()
{
    const SyntheticSessionOptions options = session(40.0);
    QVERIFY(open(options, nullptr));
    QCOMPARE(m_data->size(), size_t(0));
    QVERIFY(!m_data->boundingRect().isValid());
    qreal xMin = 0, xMax = 0;
    QVERIFY(!m_data->getXRange(&xMin, &xMax));
    QCOMPARE(m_data->sample(0), QPointF(0, 0));
    QVERIFY(!selectLap(0, options, 1));

    QVERIFY(!m_data->loadFullTimeRange(0, true));
    QVERIFY(m_data->size() > 0);
    for (size_t i = 0; i < m_data->size(); ++i)
        QCOMPARE(m_data->sample(i), QPointF(0, 0));
    QVERIFY(!m_data->boundingRect().isValid());

    // The reference opens: the next load computes the delta.
    QCOMPARE(m_folder.model()->openArchive(m_archives.first(), m_folder.derivedFolder(), 1, true), 0);
    QVERIFY(m_data->loadFullTimeRange(1, true));
    QVERIFY(m_data->size() > 0);
    QVERIFY(!m_data->boundingRect().isNull());
}

// A current lap without a sample draws nothing and takes the laps chosen
// after it.
void TestDiffCurveData::emptyCurrentLapThenLaps()
{
    const SyntheticSessionOptions options = session(40.0);
    QVERIFY(open(options, &options));
    const SyntheticSession model(options);
    // Between two samples of the 5 Hz grid.
    m_data->setFilterRange(model.lapTriggerMs(1) + 50, model.lapTriggerMs(1) + 150, 0);
    QCOMPARE(m_data->size(), size_t(0));

    selectLap(1, options, 2);
    QCOMPARE(m_data->referenceStartIndex(), size_t((model.lapTriggerMs(2) - model.lapTriggerMs(0)) / 200));
    QVERIFY(selectLap(0, options, 2));
    QCOMPARE(m_data->size(), size_t(40000 / 200 + 1));
    for (size_t i = 0; i < m_data->size(); ++i)
        QCOMPARE(m_data->sample(i).y(), 0.0);
}

void TestDiffCurveData::zoomedBoundsAreClamped()
{
    const SyntheticSessionOptions current = session(40.0);
    const SyntheticSessionOptions reference = session(44.0);
    QVERIFY(open(current, &reference));
    QVERIFY(selectLap(0, current, 1));
    const size_t n = m_data->size();
    QVERIFY(n > 20);
    const QRectF whole = m_data->boundingRect();

    // The y range of points 5 to the end, asked with an end beyond it.
    double lo = m_data->sample(5).y();
    double hi = lo;
    for (size_t i = 6; i < n; ++i) {
        lo = qMin(lo, m_data->sample(i).y());
        hi = qMax(hi, m_data->sample(i).y());
    }
    QVERIFY(hi > lo);
    m_data->updateBounds(false, 5, 100000);
    QCOMPARE(m_data->boundingRect().top(), lo);
    QCOMPARE(m_data->boundingRect().bottom(), hi);
    QCOMPARE(m_data->boundingRect().left(), whole.left());

    // A part wholly past the end keeps the bounds; the whole curve restores.
    m_data->updateBounds(false, uint32_t(n + 3), uint32_t(n + 10));
    QCOMPARE(m_data->boundingRect().top(), lo);
    // A part of one point (a zoom between two samples) spans that point's y.
    for (const uint32_t to : {7u, 3u}) {
        const double y = m_data->sample(7).y();
        m_data->updateBounds(false, 7, to);
        QCOMPARE(m_data->boundingRect().top(), y - 1.0);
        QCOMPARE(m_data->boundingRect().bottom(), y + 1.0);
        m_data->updateBounds(false, 5, 100000);
    }
    m_data->updateBounds(true, 0, 0);
    QCOMPARE(m_data->boundingRect(), whole);

    // The fixed scale wins over the delta's own range.
    m_data->setYAutoscale(false);
    m_data->setYScaleMin(-50);
    m_data->setYScaleMax(70);
    QCOMPARE(m_data->boundingRect().top(), -50.0);
    QCOMPARE(m_data->boundingRect().bottom(), 70.0);
}

void TestDiffCurveData::cursorLookups()
{
    const SyntheticSessionOptions current = session(40.0);
    const SyntheticSessionOptions reference = session(44.0);
    QVERIFY(open(current, &reference));
    QVERIFY(selectLap(0, current, 1));
    const SyntheticSession model(current);
    const double t = model.lapTriggerMs(1) + 4000.0; // sample 20 of the lap
    const double metres = model.sampleAt(t).distanceMm / 1000.0;

    QCOMPARE(m_data->getArchiveIndex(), 0);
    QCOMPARE(m_data->getDistanceAtTime(t), m_data->sample(20).x());
    QVERIFY(std::fabs(m_data->getDistanceAtTime(t) - metres) < 0.01);
    QCOMPARE(m_data->getTimeAtDistance(m_data->getDistanceAtTime(t)), t);
    // Between two samples: the earlier for the cursor, the later for a zoom
    // edge; an edge past the lap stays inside the curve.
    QCOMPARE(m_data->getPointAtTime(t + 150), m_data->sample(20));
    QCOMPARE(m_data->currentIndexAtTime(t + 150), size_t(21));
    QVERIFY(m_data->currentIndexAtTime(1e9) < m_data->size());
}

void TestDiffCurveData::standstill_data()
{
    QTest::addColumn<StandstillArchive>("current");
    QTest::addColumn<StandstillArchive>("reference");
    QTest::addColumn<int>("currentLap");
    QTest::addColumn<int>("referenceLap");
    QTest::addColumn<QVector<double>>("deltas"); // ms, one per current-lap sample

    // The same lap, begun standing: the reference lap starts at its own first
    // sample, not at the first sample of the stop it begins in.
    QTest::newRow("same lap, begun standing") << kStops << kStops << 1 << 1 << QVector<double>(18, 0.0);
    // The current lap stands at its start: the run keeps the time of its
    // first sample; the 400 ms stood count once the car drives on.
    QVector<double> current(3, 0.0);
    current += QVector<double>(15, 400.0);
    QTest::newRow("current stands at its start") << kStops << kSteady << 1 << 0 << current;
    // The current lap stands mid-lap: the delta stays over the run.
    QTest::newRow("current stands mid-lap") << kStops << kSteady << 0 << 0 << QVector<double>(13, 0.0);
    // The reference stands mid-lap for 800 ms: it is reached at the first
    // sample of its run, and left 800 ms later.
    QVector<double> reference(11, 0.0);
    reference += QVector<double>(15, -800.0);
    for (int i = 26; i < 30; ++i)
        reference.append(200.0 * i - 5800.0); // beyond the reference's last distance: its last time
    QTest::newRow("reference stands mid-lap") << kSteady << kStops << 0 << 0 << reference;
}

void TestDiffCurveData::standstill()
{
    QFETCH(StandstillArchive, current);
    QFETCH(StandstillArchive, reference);
    QFETCH(int, currentLap);
    QFETCH(int, referenceLap);
    QFETCH(QVector<double>, deltas);
    m_archives.clear();
    for (const StandstillArchive* archive : {&current, &reference}) {
        const QString path =
            m_folder.path(QStringLiteral("Circuit/%1.hdf5").arg(QLatin1String(archive->name)));
        if (!m_archives.contains(path))
            QVERIFY(
                SessionArchive().distances(5.0, archive->distances).triggers(archive->triggers).write(path));
        m_archives.append(path);
    }
    const QString wks = m_folder.path(QStringLiteral("stand.wks"));
    QVERIFY(m_folder.model()->buildWorkspace(wks, m_archives.first()));
    QCOMPARE(m_folder.model()->openWorkspace(wks), 0);
    QVERIFY(openArchives());
    QVERIFY(m_data->setFilterRange(current.triggers.at(currentLap), current.triggers.at(currentLap + 1), 0));
    m_data->setFilterRange(reference.triggers.at(referenceLap), reference.triggers.at(referenceLap + 1), 1);

    QCOMPARE(m_data->size(), size_t(deltas.size()));
    const unsigned int first = current.triggers.at(currentLap) / 200;
    double lo = deltas.first();
    double hi = lo;
    for (int i = 0; i < deltas.size(); ++i) {
        const QPointF p = m_data->sample(size_t(i));
        QCOMPARE(p.x(), current.distances.at(int(first) + i) / 1000.0);
        QVERIFY2(std::fabs(p.y() - deltas.at(i)) < 1e-6,
                 qPrintable(
                     QStringLiteral("point %1: %2 ms, expected %3 ms").arg(i).arg(p.y()).arg(deltas.at(i))));
        lo = qMin(lo, deltas.at(i));
        hi = qMax(hi, deltas.at(i));
    }
    const QRectF rect = m_data->boundingRect();
    QCOMPARE(rect.top(), lo == hi ? lo - 1.0 : lo);
    QCOMPARE(rect.bottom(), lo == hi ? hi + 1.0 : hi);
}

void TestDiffCurveData::legendTexts_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << 1234.6 << "+00:01.234";
    QTest::newRow("zero") << 0.0 << "+00:00.000";
    QTest::newRow("negative") << -65000.0 << "-01:05.000";
    QTest::newRow("hour") << 3723000.0 << "+1:02:03.000";
    QTest::newRow("hour, minute 0") << 3605000.0 << "+1:00:05.000";
    QTest::newRow("one hour") << 3600000.0 << "+1:00:00.000";
    QTest::newRow("negative hour") << -3600000.0 << "-1:00:00.000";
    QTest::newRow("past a day") << 90000000.0 << "+25:00:00.000";
    QTest::newRow("not a number") << std::nan("") << "";
    QTest::newRow("no sample") << 9221120237041090560.0 << "";
}

void TestDiffCurveData::legendTexts()
{
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(PlotText::deltaText(ms), text);
}

ORVANE_QTEST_MAIN(TestDiffCurveData)
#include "test_diff_curve_data.moc"
