// The scatter curve's points over a synthetic session open in both slots: the
// y channel paired sample for sample with the x channel (resampled when it
// is slower), debug-message words decoded on either axis, a slower message
// axis that ends the curve early, lap ranges, other slots and lost nodes.
#include "AppTestSupport.h"
#include "PlotSessions.h"

#include "AppConstants.h"
#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/KWTR_MessageManager.h"
#include "View/PlotWidget/CustomCurveData.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace AppTestSupport;

namespace {

// Engineering value i of a result.
double valueAt(const fwkArchiveQueryDataImpl* result, size_t i)
{
    return result->getSampleAt(static_cast<unsigned long>(i), static_cast<signed char>(0));
}

// The engine spaces the y samples itself when it resamples or thins them to
// the x count and may give one fewer: the curve has the points both hold.
bool pairedCount(size_t points, unsigned long xLength)
{
    return points == xLength || points + 1 == xLength;
}

const char* const kMessage = "NCM_DBG_MOT4_DX";

QString wordPath(const char* half)
{
    return kFastDim + QStringLiteral("::") + QLatin1String(kMessage) + QLatin1String(half);
}

KWTR_Signal signalOfMessage(int k)
{
    return KWTR_MessageManager::getSignalFromString(
        KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT4_DX).at(k));
}

// A query of one channel over [from, to], read through its node; the caller
// removes it.
std::unique_ptr<fwkArchiveQueryImpl> readChannel(WorkspaceChannel* node, unsigned int slot, unsigned int from,
                                                 unsigned int to)
{
    auto query = std::make_unique<fwkArchiveQueryImpl>(FwkText::toFwk(node->getPath()).constData(), slot);
    if (query->setTimeRange(from, to) != fwkOK || !node->queryData(query.get(), false))
        return nullptr;
    return query;
}

} // namespace

class TestScatterCurveData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slowerYIsResampledOntoX();
    void fasterYIsThinnedOntoX();
    void messageAxesDecodeTheirOwnSignals();
    void slowerMessageAxisEndsTheCurve();
    void lapSelectionAndBack();
    void lapWithoutXSamples_data();
    void lapWithoutXSamples();
    void slotsAndMissingChannels();

private:
    void openSession(const SyntheticSessionOptions& options);
    WorkspaceChannel* channel(const QString& path) const
    {
        return qobject_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex()));
    }
    std::unique_ptr<CustomCurveData> scatter(const QString& yPath, const QString& xPath, int slot = 0,
                                             KWTR_Signal ySignal = KWTR_SIG_NONE,
                                             KWTR_Signal xSignal = KWTR_SIG_NONE) const
    {
        const KWTR_Message yMessage =
            ySignal == KWTR_SIG_NONE ? DBG_MSG_NOT_A_MESSAGE : KWTR_MSG_NCM_DBG_MOT4_DX;
        const KWTR_Message xMessage =
            xSignal == KWTR_SIG_NONE ? DBG_MSG_NOT_A_MESSAGE : KWTR_MSG_NCM_DBG_MOT4_DX;
        return std::make_unique<CustomCurveData>(channel(yPath), channel(xPath), slot, CARID_UNKNOWN,
                                                 yMessage, ySignal, xMessage, xSignal, 0, false);
    }

    WorkspaceFolder m_folder;
    WorkspaceDataModel* m_model = nullptr;
    std::unique_ptr<SyntheticSession> m_session;
};

void TestScatterCurveData::initTestCase()
{
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
}

void TestScatterCurveData::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.debugMessage = kMessage;
    openSession(options);
}

void TestScatterCurveData::cleanup()
{
    m_folder.destroy();
    m_model = nullptr;
}

void TestScatterCurveData::openSession(const SyntheticSessionOptions& options)
{
    if (m_model->isWorkspaceOpen()) {
        m_model->closeWorkspace();
        flushDeferred();
    }
    m_session.reset(new SyntheticSession(options));
    QVERIFY(openSessionInBothSlots(m_folder, options));
}

void TestScatterCurveData::slowerYIsResampledOntoX()
{
    // Speed (100 Hz) over latitude (5 Hz) and latitude over speed: the
    // curve has as many points as its x channel, at its instants.
    auto data = scatter(kLatitudePath, kSpeedPath);
    const unsigned int from = m_session->lapTriggerMs(0);
    const unsigned int to = m_session->lapTriggerMs(2);
    auto speed = readChannel(channel(kSpeedPath), 0, from, to);
    QVERIFY(speed);
    const fwkArchiveQueryDataImpl* x = speed->getQueryData();
    QVERIFY(pairedCount(data->size(), x->getLength()));
    for (size_t i = 0; i < data->size(); i += 97) {
        const QPointF p = data->sample(i);
        QCOMPARE(p.x(), valueAt(x, i));
        const double t = data->getTimeAtIndex(int(i));
        // Linear in time between 5 Hz samples of a curved path: within about a
        // metre, the sagitta of the chord between them and how far a changing
        // speed moves the car along it.
        const SyntheticSample at = m_session->sampleAt(t);
        double curvature = 0.0;
        double acceleration = 0.0;
        for (double dt : {-200.0, 0.0, 200.0}) {
            const SyntheticSample near = m_session->sampleAt(t + dt);
            curvature = std::max(curvature, std::fabs(near.curvature));
            acceleration = std::max(acceleration, std::fabs(near.accelerationMs2));
        }
        const double chordM = at.speedKmh / 3.6 * 0.2;
        const double offM = chordM * chordM * curvature / 8.0 + acceleration * 0.04 / 8.0;
        const double offDeg = offM / 6371000.0 * 180.0 / M_PI;
        QVERIFY2(std::fabs(p.y() - at.latitudeDeg) < 1e-5 + offDeg, qPrintable(QString::number(i)));
    }
    QVERIFY(channel(kSpeedPath)->removeQuery(speed.get()));
}

void TestScatterCurveData::fasterYIsThinnedOntoX()
{
    auto data = scatter(kSpeedPath, kLatitudePath);
    const unsigned int from = m_session->lapTriggerMs(0);
    const unsigned int to = m_session->lapTriggerMs(2);
    auto latitude = readChannel(channel(kLatitudePath), 0, from, to);
    QVERIFY(latitude);
    const fwkArchiveQueryDataImpl* x = latitude->getQueryData();
    QVERIFY(pairedCount(data->size(), x->getLength()));
    QCOMPARE(data->getTimeAtIndex(0), double(from));
    double lo = 0.0, hi = 0.0;
    for (size_t i = 0; i < data->size(); ++i) {
        const QPointF p = data->sample(i);
        QCOMPARE(p.x(), valueAt(x, i));
        lo = i == 0 ? p.y() : qMin(lo, p.y());
        hi = i == 0 ? p.y() : qMax(hi, p.y());
    }
    QCOMPARE(data->boundingRect().top(), lo);
    QCOMPARE(data->boundingRect().bottom(), hi);

    // A time past the data gives the last samples' values.
    const QPointF end = data->getPointAtTime(1e9);
    QCOMPARE(end.x(), valueAt(x, x->getLength() - 1));
    QCOMPARE(end.y(), data->sample(data->size() - 1).y());
    QVERIFY(channel(kLatitudePath)->removeQuery(latitude.get()));
}

void TestScatterCurveData::messageAxesDecodeTheirOwnSignals()
{
    const KWTR_Signal onX = signalOfMessage(0);
    const KWTR_Signal onY = signalOfMessage(1);
    QVERIFY(onX != onY);
    auto data = scatter(wordPath("_MS"), wordPath("_LS"), 0, onY, onX);
    QCOMPARE(data->getSignal_onX(), onX);
    QCOMPARE(data->getSignal(), onY);
    QVERIFY(data->mayHoldNoSample());
    QVERIFY(data->size() > 100);

    const unsigned int from = m_session->lapTriggerMs(0);
    const unsigned int to = m_session->lapTriggerMs(2);
    auto ls = readChannel(channel(wordPath("_LS")), 0, from, to);
    auto ms = readChannel(channel(wordPath("_MS")), 0, from, to);
    QVERIFY(ls && ms);
    QCOMPARE(size_t(ls->getQueryData()->getLength()), data->size());
    double xLo = 0, xHi = 0;
    for (size_t i = 0; i < data->size(); ++i) {
        const double lsWord = valueAt(ls->getQueryData(), i);
        const double msWord = valueAt(ms->getQueryData(), i);
        const QPointF p = data->sample(i);
        QCOMPARE(p.x(), KWTR_MessageManager::buildSample(KWTR_MSG_NCM_DBG_MOT4_DX, onX, lsWord, msWord));
        QCOMPARE(p.y(), KWTR_MessageManager::buildSample(KWTR_MSG_NCM_DBG_MOT4_DX, onY, lsWord, msWord));
        xLo = i == 0 ? p.x() : qMin(xLo, p.x());
        xHi = i == 0 ? p.x() : qMax(xHi, p.x());
    }
    qreal lo = 0, hi = 0;
    QVERIFY(data->getXRange(&lo, &hi));
    QCOMPARE(lo, xLo);
    QCOMPARE(hi, xHi);
    QVERIFY(channel(wordPath("_LS"))->removeQuery(ls.get()));
    QVERIFY(channel(wordPath("_MS"))->removeQuery(ms.get()));
}

void TestScatterCurveData::slowerMessageAxisEndsTheCurve()
{
    // The message at 10 Hz on y against latitude at 50 Hz on x: the words
    // are not resampled, so the curve ends with them and no point or bound
    // takes a value the words do not hold.
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.debugMessage = kMessage;
    options.fastRate = 10.0;
    options.slowRate = 50.0;
    openSession(options);
    const QString latitude = QStringLiteral("/::SECTION_DATA::Orvane::50.000000Hz::GPS_Latitude");
    const QString word = QStringLiteral("/::SECTION_DATA::Orvane::10.000000Hz::") + QLatin1String(kMessage) +
                         QLatin1String("_LS");
    auto data = scatter(word, latitude, 0, signalOfMessage(0));
    auto x = readChannel(channel(latitude), 0, m_session->lapTriggerMs(0), m_session->lapTriggerMs(2));
    QVERIFY(x);
    QVERIFY(data->size() > 0);
    QVERIFY2(data->size() < size_t(x->getQueryData()->getLength()), "the curve is as long as its x channel");
    const QRectF rect = data->boundingRect();
    QVERIFY(rect.isValid());
    for (size_t i = 0; i < data->size(); ++i) {
        const QPointF p = data->sample(i);
        QVERIFY(!WorkspaceCurveData::isNoSample(p.y()));
        QVERIFY(rect.contains(p));
    }
    QVERIFY(rect.bottom() < 1e15);
    QVERIFY(channel(latitude)->removeQuery(x.get()));
}

void TestScatterCurveData::lapSelectionAndBack()
{
    auto data = scatter(kSpeedPath, kLatitudePath, 1);
    QCOMPARE(data->getArchiveIndex(), 1);
    const unsigned int begin = m_session->lapTriggerMs(1);
    const unsigned int end = m_session->lapTriggerMs(2);
    QVERIFY(data->setFilterRange(begin, end));
    QCOMPARE(data->getTimeAtIndex(0), double(begin));
    QVERIFY(pairedCount(data->size(), (end - begin) / 200 + 1));

    // Back to the lapped range.
    QVERIFY(data->loadFullTimeRange(true));
    QCOMPARE(data->getTimeAtIndex(0), double(m_session->lapTriggerMs(0)));
}

void TestScatterCurveData::lapWithoutXSamples_data()
{
    QTest::addColumn<QString>("yPath");
    QTest::addColumn<int>("ySignal");
    QTest::newRow("speed on y") << QString(kSpeedPath) << int(KWTR_SIG_NONE);
    QTest::newRow("message on y") << wordPath("_LS") << int(signalOfMessage(0));
}

// Latitude (5 Hz) on x over a lap of 20 ms between two of its samples: the
// curve holds nothing, has no range and no point at any time, until a range
// with samples is loaded again.
void TestScatterCurveData::lapWithoutXSamples()
{
    QFETCH(QString, yPath);
    QFETCH(int, ySignal);
    auto data = scatter(yPath, kLatitudePath, 0, KWTR_Signal(ySignal));
    const unsigned int from = m_session->lapTriggerMs(1) + 50;
    data->setFilterRange(from, from + 20);
    QCOMPARE(data->size(), size_t(0));
    QVERIFY2(
        data->boundingRect().isNull(),
        qPrintable(
            QStringLiteral("%1 x %2").arg(data->boundingRect().left()).arg(data->boundingRect().width())));
    qreal lo = 0, hi = 0;
    QVERIFY2(!data->getXRange(&lo, &hi), qPrintable(QStringLiteral("%1 .. %2").arg(lo).arg(hi)));
    // No cursor point either: the empty x result has no value at that time.
    const QPointF point = data->getPointAtTime(from + 10);
    QVERIFY2(WorkspaceCurveData::isNoSample(point.x()) && WorkspaceCurveData::isNoSample(point.y()),
             qPrintable(QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y())));

    QVERIFY(data->loadFullTimeRange(true));
    QVERIFY(data->size() > 0);
    QVERIFY(data->boundingRect().isValid());
    QVERIFY(data->getXRange(&lo, &hi));
    QVERIFY(lo < hi && hi < 90.0);
    QVERIFY(!WorkspaceCurveData::isNoSample(data->getPointAtTime(from + 10).x()));
}

void TestScatterCurveData::slotsAndMissingChannels()
{
    // Only slots 0 and 1 exist: the queries are made for another, and the
    // engine refuses to read it.
    auto outside = scatter(kSpeedPath, kLatitudePath, 2);
    QCOMPARE(outside->getArchiveIndex(), 2);
    QCOMPARE(outside->size(), size_t(0));
    QVERIFY(outside->boundingRect().isNull());
    QVERIFY(!outside->setFilterRange(m_session->lapTriggerMs(0), m_session->lapTriggerMs(1)));
    QVERIFY(!outside->loadFullTimeRange(true));
    QCOMPARE(outside->size(), size_t(0));
    QVERIFY(outside->boundingRect().isNull());
    QCOMPARE(outside->getPointAtTime(1000), QPointF(0, 0));

    // No x channel: nothing is queried.
    CustomCurveData noX(channel(kSpeedPath), nullptr, 0, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE,
                        DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
    QCOMPARE(noX.size(), size_t(0));
    QCOMPARE(noX.getPointAtTime(1000), QPointF(0, 0));
    QCOMPARE(noX.boundingRect(), QRectF(0.0, 0.0, -1.0, -1.0));

    // An x channel node that goes away is never touched again.
    auto node = std::make_unique<WorkspaceChannel>(m_model->getWksRef(), nullptr, kLatitudePath);
    auto data = std::make_unique<CustomCurveData>(channel(kSpeedPath), node.get(), 0, CARID_UNKNOWN,
                                                  DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, DBG_MSG_NOT_A_MESSAGE,
                                                  KWTR_SIG_NONE, 0, false);
    QVERIFY(data->size() > 0);
    node.reset();
    QVERIFY(!data->loadData(true));
    data.reset();
}

ORVANE_QTEST_MAIN(TestScatterCurveData)
#include "test_scatter_curve_data.moc"
