// The curve data of the time and distance plot over a synthetic session open
// in both slots: lap ranges, paging windows, debug-message words and the
// safety of a data source that outlives its channel node.
#include "AppTestSupport.h"
#include "PlotSessions.h"

#include "AppConstants.h"
#include "Model/AppSettings.h"
#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/gmlxWorkspaceModelWrapper.h"
#include "View/KWTR_MessageManager.h"
#include "View/PlotWidget/CurveData.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>

#include <memory>

using namespace AppTestSupport;

namespace {

// The words of the debug message the session writes, without "_LS"/"_MS".
QString wordPath()
{
    // The path stops before the word suffix, so the rows of messageWordPaths differ only in what
    // they append, and the same path also gives the two raw word queries.
    return kFastDim + QStringLiteral("::NCM_DBG_MOT4_DX");
}

} // namespace

// QtTest calls init() before and cleanup() after each test function and data row, so each one
// starts on a fresh workspace folder. The tests that need an archive call openSession() first,
// build a CurveData on a channel node and compare it with times taken from m_session.
class TestCurveData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagingWorkedExample_data();
    void pagingWorkedExample();
    void minimumWindowWidth_data();
    void minimumWindowWidth();
    void lapRangeInBothSlots();
    void wholeRecordingWithoutLapEvents();
    void filterRangeAndBack();
    void messageWordPaths_data();
    void messageWordPaths();
    void slotOutsideTheTwo();
    void missingChannelShowsNothing();
    void outlivesItsChannelNode();
    void nodeGoesWhileTheWorkspaceStaysOpen();
    void valuesInTheUsersUnits();

private:
    void openSession(const SyntheticSessionOptions& options);
    WorkspaceChannel* channel(const QString& path) const
    {
        // Gives null both when the path matches no node and when the node is not a
        // WorkspaceChannel. messageWordPaths relies on this to notice a path that is not in the
        // tree.
        return qobject_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex()));
    }

    WorkspaceFolder m_folder;
    // Borrowed from m_folder and valid only while that folder exists. Whoever destroys or creates
    // the folder has to set this pointer again.
    WorkspaceDataModel* m_model = nullptr;
    // Built from the same options as the opened session. The tests read the expected lap trigger
    // times from it instead of from the code under test.
    std::unique_ptr<SyntheticSession> m_session;
};

void TestCurveData::initTestCase()
{
    // mkpath also succeeds when the directory is already there, so repeated runs pass.
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
}

void TestCurveData::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
}

void TestCurveData::cleanup()
{
    m_folder.destroy();
    m_model = nullptr;
}

void TestCurveData::openSession(const SyntheticSessionOptions& options)
{
    // Replaces the session of an earlier test, which cleanup() leaves in place.
    m_session.reset(new SyntheticSession(options));
    QVERIFY(openSessionInBothSlots(m_folder, options));
}

void TestCurveData::pagingWorkedExample_data()
{
    QTest::addColumn<double>("visibleBegin");
    QTest::addColumn<double>("visibleEnd");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    // A lap of 0..100000 ms, 100 Hz, density 1002: minimum width 10000 ms.
    QTest::newRow("first view") << 20000.0 << 30000.0 << 10000.0 << 50000.0;
    // The visible width is 20000, above the minimum. One width before 20000 is exactly 0, and
    // three widths after it is 80000.
    QTest::newRow("zoomed out, start clamped") << 20000.0 << 40000.0 << 0.0 << 80000.0;
    // One width before and three after would be 80000 to 120000. The lap ends at 100000, so the
    // window ends there and starts three widths earlier, at 70000.
    QTest::newRow("at the end, moved back") << 90000.0 << 100000.0 << 70000.0 << 100000.0;
    // Only 2000 ms are visible, so the minimum of 10000 counts as the width: 50000 - 10000 = 40000
    // and 50000 + 3 * 10000 = 80000.
    QTest::newRow("narrower than the minimum") << 50000.0 << 52000.0 << 40000.0 << 80000.0;
}

void TestCurveData::pagingWorkedExample()
{
    QFETCH(double, visibleBegin);
    QFETCH(double, visibleEnd);
    QFETCH(double, start);
    QFETCH(double, end);
    // Density 1002 gives 1002 - 2 = 1000 sample intervals, and at 100 Hz each lasts 10 ms, which
    // makes 10000 ms. The rows above are worked out with this number.
    const double minWidth = double(CurveData::minimumWindowWidth(1002, 100.0, 100000.0));
    QCOMPARE(minWidth, 10000.0);
    // pagingWindow takes a finished width, so the minimum has to be applied before the call.
    // Without it the last row would page by 2000 ms.
    const double width = qMax(visibleEnd - visibleBegin, minWidth);
    // No row expects -1, so an output that is never written fails the comparison.
    double s = -1.0, e = -1.0;
    CurveData::pagingWindow(visibleBegin, width, 0.0, 100000.0, &s, &e);
    QCOMPARE(s, start);
    QCOMPARE(e, end);
}

void TestCurveData::minimumWindowWidth_data()
{
    QTest::addColumn<qulonglong>("density");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("span");
    QTest::addColumn<qulonglong>("width");
    // A density below 2 wraps to a huge span: the whole loaded range.
    QTest::newRow("density 0") << 0ULL << 100.0 << 80000.0 << 80000ULL;
    QTest::newRow("density 1") << 1ULL << 100.0 << 80000.0 << 80000ULL;
    // 2 - 2 leaves no interval, so the width is 0 and not the whole range as for 0 and 1.
    QTest::newRow("density 2") << 2ULL << 100.0 << 80000.0 << 0ULL;
    // 1000 intervals of 200 ms would be 200000 ms, which is cut to the loaded 80000.
    QTest::newRow("density 1002 at 5 Hz") << 1002ULL << 5.0 << 80000.0 << 80000ULL;
    // Without a rate there is no interval length to multiply, and the answer is the whole span.
    QTest::newRow("no rate") << 1002ULL << 0.0 << 500.0 << 500ULL;
}

void TestCurveData::minimumWindowWidth()
{
    QFETCH(qulonglong, density);
    QFETCH(double, rate);
    QFETCH(double, span);
    QFETCH(qulonglong, width);
    QCOMPARE(qulonglong(CurveData::minimumWindowWidth(density, rate, span)), width);
}

void TestCurveData::lapRangeInBothSlots()
{
    // Two laps need three triggers, numbered 0 to 2, so the whole range runs from trigger 0 to
    // trigger 2.
    openSession(shortSessionOptions(2));
    WorkspaceChannel* speed = channel(kSpeedPath);
    QVERIFY(speed != nullptr);
    for (int slot : {0, 1}) {
        // The constructor already loads the lap range: the checks below follow without a load
        // call. The no-message and no-signal arguments select plain channel values.
        CurveData data(speed, slot, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
        QCOMPARE(data.getArchiveIndex(), slot);
        qreal x0 = 0, x1 = 0;
        QVERIFY(data.getXRange(&x0, &x1));
        // From the first to the last "LAP_TRIGGER", every 10 ms sample.
        QCOMPARE(x0, double(m_session->lapTriggerMs(0)));
        QCOMPARE(x1, double(m_session->lapTriggerMs(2)));
        // Both ends count, hence the added one: a range of 1000 ms holds 101 samples.
        QCOMPARE(data.size(), size_t((x1 - x0) / 10.0 + 1.0));
        QCOMPARE(data.sample(0).x(), x0);
        const QRectF rect = data.boundingRect();
        QCOMPARE(rect.left(), x0);
        QCOMPARE(rect.right(), x1);
        // A flat rectangle would make the containment check below say little about the value
        // range.
        QVERIFY(rect.height() > 0.0);
        for (size_t i = 0; i < data.size(); i += 97) {
            const double y = data.sample(i).y();
            QVERIFY(y >= rect.top() && y <= rect.bottom());
        }
        // The distance axis: stored millimetres shown in metres.
        data.setTimeBase(false);
        // The same object now answers in distance, so x0 and x1 are read again before they are
        // used.
        QVERIFY(data.getXRange(&x0, &x1));
        QCOMPARE(data.sample(0).x(), x0);
        QVERIFY(x1 > x0);
        QCOMPARE(data.getDistanceAtTime(m_session->lapTriggerMs(0), true), x0);
        // The two lookups have to undo each other at the first trigger: its time leads to x0, and
        // x0 leads back to the same time.
        QCOMPARE(data.getTimeAtDistance(x0, true), double(m_session->lapTriggerMs(0)));
    }
}

void TestCurveData::wholeRecordingWithoutLapEvents()
{
    // One "LAP_TRIGGER" only: its timestamp is the whole range.
    SyntheticSessionOptions options = shortSessionOptions(1);
    options.lapTriggersMs = {5000};
    openSession(options);
    CurveData data(channel(kSpeedPath), 0, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
    qreal x0 = 0, x1 = 0;
    QVERIFY(data.getXRange(&x0, &x1));
    QCOMPARE(x0, 5000.0);
    QCOMPARE(x1, 5000.0);
    // With equal ends the sample count is 0 / 10 + 1 = 1.
    QCOMPARE(data.size(), size_t(1));
    // A single time stamp gets one unit before and after it.
    QCOMPARE(data.boundingRect().left(), 4999.0);
    // Only the rectangle is widened. getXRange above still reports 5000 for both ends.
    QCOMPARE(data.boundingRect().right(), 5001.0);
}

void TestCurveData::filterRangeAndBack()
{
    openSession(shortSessionOptions(2));
    CurveData data(channel(kSpeedPath), 1, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
    const uint32_t begin = m_session->lapTriggerMs(1);
    const uint32_t end = m_session->lapTriggerMs(2);
    QVERIFY(data.setFilterRange(begin, end));
    qreal x0 = 0, x1 = 0;
    QVERIFY(data.getXRange(&x0, &x1));
    QCOMPARE(x0, double(begin));
    QCOMPARE(x1, double(end));
    QVERIFY(data.loadFullTimeRange(true));
    QVERIFY(data.getXRange(&x0, &x1));
    // The start tells the two ranges apart: it was trigger 1 under the filter and is trigger 0
    // again. The end is trigger 2 in both cases.
    QCOMPARE(x0, double(m_session->lapTriggerMs(0)));
}

void TestCurveData::messageWordPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    QTest::newRow("_LS word") << wordPath() + QStringLiteral("_LS") << true;
    QTest::newRow("_MS word") << wordPath() + QStringLiteral("_MS") << true;
    QTest::newRow("no word suffix") << wordPath() + QStringLiteral("_XX") << false;
}

void TestCurveData::messageWordPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, valid);
    SyntheticSessionOptions options = shortSessionOptions(1);
    // Has to be set before openSession(), which builds the session and its archives from these
    // options.
    options.debugMessage = "NCM_DBG_MOT4_DX";
    openSession(options);
    WorkspaceChannel* node = channel(path);
    std::unique_ptr<WorkspaceChannel> detached;
    if (node == nullptr) {
        // A path that is not in the tree still needs a node to build the curve on. This one has no
        // parent, so the unique_ptr owns it.
        detached.reset(new WorkspaceChannel(m_model->getWksRef(), nullptr, path));
        node = detached.get();
    }
    // Takes the first signal in the message's own list, so the pair of message and signal is one
    // that buildSample can decode.
    const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(
        KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT4_DX).first());
    CurveData data(node, 0, CARID_UNKNOWN, KWTR_MSG_NCM_DBG_MOT4_DX, signal, 0, false);
    // Holds for the bad suffix too, so it depends on the message and not on loaded data.
    QCOMPARE(data.mayHoldNoSample(), true);
    if (!valid) {
        QCOMPARE(data.size(), size_t(0));
        // Left as Qwt made it: no data.
        QCOMPARE(data.boundingRect(), QRectF(0.0, 0.0, -1.0, -1.0));
        return;
    }
    QVERIFY(data.size() > 0);
    // Each point decodes the two words of the same sample.
    fwkArchiveQueryImpl words[2] = {{FwkText::toFwk(wordPath() + QStringLiteral("_LS")).constData(), 0},
                                    {FwkText::toFwk(wordPath() + QStringLiteral("_MS")).constData(), 0}};
    // The session has one lap, so triggers 0 to 1 span the range the curve loaded by itself. Index
    // i then means the same sample in both words and in the curve.
    for (fwkArchiveQueryImpl& word : words) {
        QCOMPARE(word.setTimeRange(m_session->lapTriggerMs(0), m_session->lapTriggerMs(1)), fwkOK);
        QVERIFY(node->queryData(&word, false));
        QCOMPARE(size_t(word.getQueryData()->getLength()), data.size());
    }
    double lo = 0, hi = 0;
    for (size_t i = 0; i < data.size(); i += 53) {
        // The low word goes first whichever word's path the curve was built from, so the "_LS" and
        // "_MS" rows expect the same points.
        const double expected = KWTR_MessageManager::buildSample(
            KWTR_MSG_NCM_DBG_MOT4_DX, signal,
            words[0].getQueryData()->getSampleAt(static_cast<unsigned long>(i), static_cast<signed char>(0)),
            words[1].getQueryData()->getSampleAt(static_cast<unsigned long>(i), static_cast<signed char>(0)));
        // Checked first, because a curve and an expectation that both hold the no-sample value
        // would otherwise agree.
        QVERIFY(!WorkspaceCurveData::isNoSample(expected));
        QCOMPARE(data.sample(i).y(), expected);
        lo = i == 0 ? expected : qMin(lo, expected);
        hi = i == 0 ? expected : qMax(hi, expected);
    }
    // The word queries live on this stack frame, so they are taken out through the node before the
    // function returns.
    for (fwkArchiveQueryImpl& word : words)
        QVERIFY(node->removeQuery(&word));
    // The decoded range covers the decoded values.
    QVERIFY(data.boundingRect().top() <= lo);
    // lo and hi come from every 53rd sample only, so the rectangle may reach further and the
    // checks are not equalities.
    QVERIFY(data.boundingRect().bottom() >= hi);
}

void TestCurveData::slotOutsideTheTwo()
{
    openSession(shortSessionOptions(1));
    // The query is made for the slot; the engine refuses to read it.
    CurveData data(channel(kSpeedPath), 2, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
    QCOMPARE(data.getArchiveIndex(), 2);
    QCOMPARE(data.size(), size_t(0));
    // The answer for an index without a sample is -1, while the distance lookups of an empty curve
    // answer 0 in missingChannelShowsNothing().
    QCOMPARE(data.getTimeAtIndex(0), -1.0);
    QVERIFY(data.boundingRect().isNull());
    QVERIFY(!data.setFilterRange(m_session->lapTriggerMs(0), m_session->lapTriggerMs(1)));
    QVERIFY(!data.loadFullTimeRange(true));
    // A refused load changes nothing: the curve is as empty as it was after construction.
    QCOMPARE(data.size(), size_t(0));
    QVERIFY(data.boundingRect().isNull());
}

void TestCurveData::missingChannelShowsNothing()
{
    // A node whose channel the archive lacks: nothing loaded, a null
    // rectangle, and the lookups answer 0.
    openSession(shortSessionOptions(1));
    WorkspaceChannel missing(m_model->getWksRef(), nullptr, kSlowDim + QStringLiteral("::GPS_PositionDOP"));
    CurveData data(&missing, 0, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
    QCOMPARE(data.size(), size_t(0));
    // isNull() needs a width and height of 0, so this is not the -1 by -1 rectangle that a bad
    // word suffix leaves.
    QVERIFY(data.boundingRect().isNull());
    QCOMPARE(data.getTimeAtDistance(10.0, true), 0.0);
    QCOMPARE(data.getDistanceAtTime(10.0, true), 0.0);
}

void TestCurveData::outlivesItsChannelNode()
{
    openSession(shortSessionOptions(1));
    // Held by pointer so the test decides when it is freed, which has to be after the folder is
    // gone.
    std::unique_ptr<CurveData> data(
        new CurveData(channel(kSpeedPath), 0, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false));
    // Shows that data was really loaded, otherwise the late release below would prove nothing.
    QVERIFY(data->size() > 0);
    // The workspace closes and its nodes go; the data source is freed later
    // and must not touch the node (ASan).
    m_folder.destroy();
    m_model = nullptr;
    QVERIFY(data->yChannel() == nullptr);
    data.reset();
    // cleanup() destroys the folder after each test, so a live one is put back together with its
    // model pointer.
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
}

void TestCurveData::nodeGoesWhileTheWorkspaceStaysOpen()
{
    openSession(shortSessionOptions(1));
    // Made without a parent, so it can be deleted alone while the model and its archives stay
    // open.
    auto node = std::make_unique<WorkspaceChannel>(m_model->getWksRef(), nullptr, kSpeedPath);
    auto data = std::make_unique<CurveData>(node.get(), 0, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE,
                                            KWTR_SIG_NONE, 0, false);
    QVERIFY(data->size() > 0);
    // The node goes first: its query leaves the register then, so closing
    // the archives later never meets a freed query (ASan).
    node.reset();
    QVERIFY(data->yChannel() == nullptr);
    data.reset();
    // Closing comes last on purpose: node and curve are both gone, and a query of theirs left
    // behind would be met here.
    QVERIFY(m_model->closeArchive(0, false));
}

// Oil temperature in Fahrenheit: every value drawn, and the value at a time,
// is what the channel makes of the stored one, to the last bit.
void TestCurveData::valuesInTheUsersUnits()
{
    SyntheticSessionOptions options = shortSessionOptions(1);
    options.instrumentChannels = true;
    openSession(options);
    AppSettings settings;
    const AppSettings::Units before = settings.units();
    AppSettings::Units units = before;
    units.temperature = AppSettings::fahrenheit();
    QVERIFY(settings.setUnits(units));
    // A failing QVERIFY returns from the function at once, so the guard puts the user's units back
    // on each way out. It captures by reference, and both variables are declared before it and
    // outlive it.
    auto restore = qScopeGuard([&settings, &before] { settings.setUnits(before); });
    // Follows setUnits() so that the channel nodes take over the new unit before convertSample()
    // is used.
    m_model->updateMeasureUnit(nullptr);
    auto* oil = qobject_cast<GMLXChannel*>(channel(kSlowDim + QStringLiteral("::TOil")));
    QVERIFY(oil != nullptr);
    // The session's oil temperatures: 60 to 110 degrees Celsius in steps of 10.
    QSet<double> shown;
    // Steps of 10 are exact in a double, so the loop does reach 110. The set holds six values, the
    // first being 60 degrees Celsius as 140 degrees Fahrenheit.
    for (double celsius = 60.0; celsius <= 110.0; celsius += 10.0)
        shown.insert(oil->convertSample(celsius));
    // An unconverted channel would put 60 itself into the set, and the checks below would then
    // pass on stored values.
    QVERIFY(!shown.contains(60.0));

    CurveData data(oil, 0, CARID_UNKNOWN, DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE, 0, false);
    QVERIFY(data.size() > 0);
    // Set lookup compares doubles exactly, unlike QCOMPARE, which allows a small relative error.
    for (size_t i = 0; i < data.size(); ++i)
        QVERIFY2(shown.contains(data.sample(i).y()),
                 qPrintable(QString::number(data.sample(i).y(), 'g', 17)));
    // Asks by time instead of by index, so this second way to a value has to convert it exactly
    // once as well.
    const double y = data.getPointAtTime(data.sample(data.size() / 2).x()).y();
    QVERIFY2(shown.contains(y), qPrintable(QString::number(y, 'g', 17)));
}

// The class uses Q_OBJECT in a source file, so its moc output is included after it.
ORVANE_QTEST_MAIN(TestCurveData)
#include "test_curve_data.moc"
