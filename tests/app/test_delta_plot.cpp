// The lap time difference plot over a synthetic session in both slots: its
// plug-in and the layout manager's creation, the default time channel, the
// same lap in both slots drawn as 0 with its legend, the two lap filters,
// the cursor's distance, zooms that other plots follow and the y fit to the
// zoomed part, and closing slots and workspace with the curve plotted.
#include "AppTestSupport.h"
#include "PlotSessions.h"

#include "AppConstants.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/DiffTimeWidget/DiffTimePlugin.h"
#include "View/DiffTimeWidget/diffCurveData.h"
#include "View/DiffTimeWidget/diffTimePlot.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/PlotWidget/Zoomer.h"

#include <QDir>
#include <QMenu>
#include <QSignalSpy>

#include <qwt_legend.h>
#include <qwt_legend_label.h>

#include <cmath>
#include <memory>

using namespace AppTestSupport;

namespace {

const QString kTimePath = QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::@time");

DiffCurveData* dataOf(const DiffTimePlot& plot)
{
    const QwtPlotCurveExt* curve = plot.getCurveAtPos(0, 0);
    return curve != nullptr ? dynamic_cast<DiffCurveData*>(curve->curveData()) : nullptr;
}

} // namespace

class TestDeltaPlot : public PlotSessionTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pluginMakesThePlot();
    void defaultChannelOnce();
    void managerMakesThePlotWithItsChannel();
    void sameLapInBothSlotsWithItsLegend();
    void lapFilters();
    void cursorDistanceInTheTitle();
    void cursorWithAReferenceLap();
    void pickTakesItsPixel();
    void zoomIsPublishedAndFitsTheYAxis();
    void followingAZoomDoesNotPublishIt();
    void closingSlotsAndWorkspace();
    void savedTimeAxisRefused_data();
    void savedTimeAxisRefused();

private:
    // A plot with the default channel, both archives open and lap 1 of the
    // session in both slots.
    DiffTimePlot* makePlot();
};

void TestDeltaPlot::initTestCase()
{
    Q_INIT_RESOURCE(gmlx_desktop);
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<DiffTimePlot*>("DiffTimePlot*");
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
}

void TestDeltaPlot::init()
{
    // Laps of different lengths: a delta that changes along the lap.
    SyntheticSessionOptions options = shortSessionOptions(3);
    options.lapSpreadSeconds = 1.5;
    QVERIFY(openPlotSession(options));
}

void TestDeltaPlot::cleanup()
{
    closePlotSession();
}

DiffTimePlot* TestDeltaPlot::makePlot()
{
    auto* plot = new DiffTimePlot(QStringLiteral("Delta"), host());
    plot->resize(800, 400);
    host()->resize(800, 400);
    host()->show();
    plot->show();
    plot->archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    plot->archiveStatusUpdate(true, 1, QStringLiteral("run1"));
    QList<WorkspaceChannel*> channels;
    for (const QString& path : plot->getDefaultChannelPaths())
        channels << channel(path);
    plot->addChannelsToPlot(channels);
    plot->setFilterRange(m_session->lapTriggerMs(1), m_session->lapTriggerMs(2), 0);
    plot->setFilterRange(m_session->lapTriggerMs(1), m_session->lapTriggerMs(2), 1);
    plot->replot();
    return plot;
}

void TestDeltaPlot::pluginMakesThePlot()
{
    DiffTimePlugin plugin(nullptr);
    // The class name comes with its three warning lines, every time.
    for (int i = 0; i < 2; ++i) {
        expectMessage(QtWarningMsg, "----------------------");
        expectMessage(QtWarningMsg, "DiffTimePlot");
        expectMessage(QtWarningMsg, "----------------------");
        QCOMPARE(plugin.className(), QString::fromLatin1(DiffTimePlot::staticMetaObject.className()));
    }
    QCOMPARE(plugin.name(), QStringLiteral("Delta"));
    QCOMPARE(plugin.toolTip(), QStringLiteral("New Delta plot"));
    QVERIFY(!plugin.icon().pixmap(23, 25).isNull());
    QSignalSpy created(&plugin, &DiffTimePlugin::signalPlotCreation);
    QSignalSpy deleted(&plugin, &DiffTimePlugin::signalPlotDeletion);
    QWidget* gadget = plugin.createGadget(QStringLiteral("D"), host());
    QCOMPARE(QByteArray(gadget->metaObject()->className()), QByteArray("DiffTimePlot"));
    QVERIFY(qobject_cast<AbstractGadget*>(gadget) != nullptr);
    QCOMPARE(created.count(), 1);
    auto* plot = static_cast<DiffTimePlot*>(gadget);
    QVERIFY(!plot->acceptDrops());
    QCOMPARE(plot->getTimebase(), QwtPlotExt::XAxisSpace);
    // No display mode, axis type or removal in its menu.
    QStringList titles;
    for (const QAction* action : plot->contextMenuObject()->actions())
        titles << action->text();
    for (const char* absent : {"Graph Mode", "GraphXAxisType", "Remove"})
        QVERIFY2(!titles.contains(QLatin1String(absent)), absent);
    delete gadget;
    QCOMPARE(deleted.count(), 1);
}

void TestDeltaPlot::defaultChannelOnce()
{
    DiffTimePlot plot(QStringLiteral("Delta"), host());
    QCOMPARE(plot.getDefaultChannelPaths(), QStringList{kTimePath});
    QVERIFY2(channel(kTimePath) != nullptr, "the default channel is a node of the tree");
    plot.addChannelsToPlot({channel(kTimePath)});
    QCOMPARE(plot.getCurveCount(), 1);
    plot.addChannelsToPlot({channel(kTimePath)});
    QCOMPARE(plot.getCurveCount(), 1);
}

void TestDeltaPlot::managerMakesThePlotWithItsChannel()
{
    RegisteredPlotGadgets gadgets;
    LayoutManager manager(m_model, nullptr);
    auto* plot = dynamic_cast<DiffTimePlot*>(
        manager.newGadget(QStringLiteral("DiffTimePlot"), QStringLiteral("D"), true));
    QVERIFY(plot != nullptr);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kTimePath});
    // Restart times and the zoom state reach the playback bar as the time
    // plot's do.
    QObject* bar = manager.getPlaybackControl();
    QVERIFY(QObject::disconnect(plot, SIGNAL(updateRestartTime(uint32_t, uint32_t)), bar,
                                SLOT(handleRestartTimeChange(uint32_t, uint32_t))));
    QVERIFY(QObject::disconnect(plot, SIGNAL(signalZoomIn()), bar, SLOT(handleZoomIn())));
}

void TestDeltaPlot::sameLapInBothSlotsWithItsLegend()
{
    std::unique_ptr<DiffTimePlot> plot(makePlot());
    const DiffCurveData* data = dataOf(*plot);
    QVERIFY(data != nullptr);
    QVERIFY(data->size() > 50);
    for (size_t i = 0; i < data->size(); ++i)
        QCOMPARE(data->sample(i).y(), 0.0);
    QCOMPARE(data->boundingRect().top(), -1.0);
    QCOMPARE(data->boundingRect().bottom(), 1.0);

    plot->updateTime(m_session->lapTriggerMs(1) + 5000.0, true);
    QString text;
    for (const QwtLegendLabel* label : plot->legend()->findChildren<QwtLegendLabel*>())
        text += label->text().text();
    QVERIFY2(text.startsWith(QStringLiteral("Diff")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("+00:00.000")), qPrintable(text));
}

void TestDeltaPlot::lapFilters()
{
    std::unique_ptr<DiffTimePlot> plot(makePlot());
    DiffCurveData* data = dataOf(*plot);
    const size_t lapPoints = data->size();
    QVERIFY(plot->isRefFilterActive());

    // Another reference lap moves only the reference start.
    plot->setFilterRange(m_session->lapTriggerMs(0), m_session->lapTriggerMs(1), 1);
    QCOMPARE(data->size(), lapPoints);
    QVERIFY(data->referenceStartIndex() == 0);
    // Index 2 acts on the reference filter as well.
    plot->setFilterRange(m_session->lapTriggerMs(2), m_session->lapTriggerMs(3), 2);
    QVERIFY(data->referenceStartIndex() > 0);

    // An empty lap clears the current lap's filter: the whole lapped range.
    plot->setFilterRange(500, 500, 0);
    QVERIFY(data->size() > lapPoints);
    const size_t whole = data->size();
    plot->setFilterRange(500, 500, 0);
    QCOMPARE(data->size(), whole);

    // A closed reference archive clears the reference filter.
    plot->archiveStatusUpdate(false, 1, QString());
    QVERIFY(!plot->isRefFilterActive());
    QVERIFY(!plot->picker()->isEnabled());
}

void TestDeltaPlot::cursorDistanceInTheTitle()
{
    std::unique_ptr<DiffTimePlot> plot(makePlot());
    const DiffCurveData* data = dataOf(*plot);
    const double t = m_session->lapTriggerMs(1) + 3000.0;
    plot->updateTime(t, false);
    const double s = data->getDistanceAtTime(t) - data->getDistanceAtTime(m_session->lapTriggerMs(1));
    QVERIFY(s > 0.0);
    QCOMPARE(plot->picker()->value().x(), s);
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(),
             QStringLiteral("Distance: ") + QString::number(s, 'g', 6) + QStringLiteral(" [m]"));
    QCOMPARE(plot->getActualDistance(), data->getDistanceAtTime(t));

    // The same time again changes nothing unless forced; before 0 nothing.
    plot->setAxisTitle(QwtPlot::xBottom, QString());
    plot->updateTime(t, false);
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString());
    plot->updateTime(-1.0, true);
    QCOMPARE(plot->getActualTime(), t);
    plot->updateTime(t, true);
    QVERIFY(!plot->axisTitle(QwtPlot::xBottom).text().isEmpty());
}

void TestDeltaPlot::cursorWithAReferenceLap()
{
    RegisteredPlotGadgets gadgets;
    const std::unique_ptr<LayoutManager> manager = makeManager();
    auto* plot = dynamic_cast<DiffTimePlot*>(
        manager->newGadget(QStringLiteral("DiffTimePlot"), QStringLiteral("D"), true));
    QVERIFY(plot != nullptr);
    selectLaps(*manager, 1, 0);
    const uint32_t lap = m_session->lapTriggerMs(1);
    plot->replot();
    const DiffCurveData* data = dataOf(*plot);
    QVERIFY(data != nullptr);
    const auto lineAt = [&](double t) { return data->getDistanceAtTime(t) - data->getDistanceAtTime(lap); };
    QSignalSpy goTo(plot, &QwtPlotExt::goToTime);

    // Compared: the line sits at the distance of the relayed time on the
    // lap, never mapped onto the reference, and a click there gives the
    // lap's time back.
    manager->onDataSetComparePressed();
    const double t = lap + 3000.0;
    manager->updateTime(t);
    QVERIFY(plot->picker()->isEnabled());
    QCOMPARE(plot->picker()->value().x(), lineAt(t));
    plot->moveTracker(QPointF(lineAt(t), 0.0));
    QCOMPARE(goTo.count(), 1);
    QVERIFY(std::abs(goTo.first().first().toDouble() - t) <= 200.0);

    // The reference shown: the time is kept, the line stays and clicks are
    // ignored.
    manager->onDataSetReferencePressed();
    manager->updateTime(t + 1000.0);
    QVERIFY(!plot->picker()->isEnabled());
    QCOMPARE(plot->getActualTime(), t + 1000.0);
    QCOMPARE(plot->picker()->value().x(), lineAt(t));
    plot->moveTracker(QPointF(lineAt(t + 1000.0), 0.0));
    QCOMPARE(goTo.count(), 1);

    // The lap again: the line follows the next time.
    manager->onDataSetLapPressed();
    manager->updateTime(t + 2000.0);
    QVERIFY(plot->picker()->isEnabled());
    QCOMPARE(plot->picker()->value().x(), lineAt(t + 2000.0));
}

// A pick is taken at the canvas pixel it falls in: just past a sample's
// position, within that sample's pixel, it gives the sample before.
void TestDeltaPlot::pickTakesItsPixel()
{
    std::unique_ptr<DiffTimePlot> plot(makePlot());
    const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    const DiffCurveData* data = dataOf(*plot);
    QVERIFY(data != nullptr);
    const QwtScaleMap map = curve->getXMap();
    const QwtScaleMap canvas = plot->canvasMap(QwtPlot::xBottom);
    const size_t n = data->size();
    QVERIFY(n > 20);
    QSignalSpy goTo(plot.get(), &QwtPlotExt::goToTime);
    int picks = 0;
    for (size_t k = n / 4; k < 3 * n / 4; ++k) {
        const double at = map.transform(data->sample(k).x());
        const double pixel = std::floor(at);
        if (at - pixel < 0.1 || at - pixel > 0.9 || map.transform(data->sample(k - 1).x()) >= pixel)
            continue;
        const double unsnapped = data->getTimeAtDistance(map.invTransform(at + 0.05));
        const double snapped = data->getTimeAtDistance(map.invTransform(pixel));
        QVERIFY(snapped < unsnapped);
        plot->moveTracker(QPointF(canvas.invTransform(at + 0.05), 0.0));
        QCOMPARE(goTo.count(), ++picks);
        QCOMPARE(goTo.last().first().toDouble(), snapped);
    }
    QVERIFY(picks > 10);
}

void TestDeltaPlot::zoomIsPublishedAndFitsTheYAxis()
{
    // Another lap as reference, so that the delta changes along the lap.
    std::unique_ptr<DiffTimePlot> plot(makePlot());
    plot->setFilterRange(m_session->lapTriggerMs(0), m_session->lapTriggerMs(1), 1);
    DiffCurveData* data = dataOf(*plot);
    const QRectF whole = data->boundingRect();

    // Fitting before any zoom does nothing.
    plot->fitYaxis();
    QCOMPARE(data->boundingRect(), whole);

    QSignalSpy published(plot.get(), &QwtPlotExt::visualRangeChanged);
    const QRectF base = plot->zoomer()->zoomBase();
    const QRectF part(base.left() + base.width() * 0.25, base.top(), base.width() * 0.25, base.height());
    plot->zoomer()->zoom(part);
    QVERIFY(plot->isZoomApplied());
    QVERIFY(published.count() >= 1);
    const QList<QVariant> last = published.last();
    QCOMPARE(last.at(2).toInt(), 0);
    const uint32_t begin = last.at(0).value<uint32_t>();
    const uint32_t end = last.at(1).value<uint32_t>();
    QVERIFY(begin > m_session->lapTriggerMs(1) && end > begin && end < m_session->lapTriggerMs(2));
    QVERIFY(plot->zoomLeftIndex() < plot->zoomRightIndex());
    QVERIFY(plot->zoomRightIndex() <= data->size());

    // The y fit takes the zoomed points only, and the whole curve back.
    plot->fitYaxis();
    double lo = data->sample(plot->zoomLeftIndex()).y();
    double hi = lo;
    for (uint32_t i = plot->zoomLeftIndex(); i < plot->zoomRightIndex(); ++i) {
        lo = qMin(lo, data->sample(i).y());
        hi = qMax(hi, data->sample(i).y());
    }
    QVERIFY(hi > lo);
    QVERIFY(hi - lo < whole.height());
    QCOMPARE(data->boundingRect().top(), lo);
    QCOMPARE(data->boundingRect().bottom(), hi);
    plot->unfitYAxis();
    QCOMPARE(data->boundingRect(), whole);
}

void TestDeltaPlot::followingAZoomDoesNotPublishIt()
{
    std::unique_ptr<DiffTimePlot> plot(makePlot());
    QSignalSpy published(plot.get(), &QwtPlotExt::visualRangeChanged);
    const uint32_t begin = m_session->lapTriggerMs(1) + 2000;
    const uint32_t end = m_session->lapTriggerMs(1) + 6000;
    plot->setVisualRange(begin, end, 0);
    QCOMPARE(published.count(), 0);
    const DiffCurveData* data = dataOf(*plot);
    const double width = data->getDistanceAtTime(end) - data->getDistanceAtTime(begin);
    QVERIFY(std::abs(plot->zoomer()->zoomRect().width() - width) < 0.05 * width + 1.0);
    // Slots other than 0 and 1 change nothing.
    const QRectF before = plot->zoomer()->zoomRect();
    plot->setVisualRange(0, 1000, 5);
    QCOMPARE(plot->zoomer()->zoomRect(), before);
}

void TestDeltaPlot::closingSlotsAndWorkspace()
{
    std::unique_ptr<DiffTimePlot> plot(makePlot());
    QVERIFY(m_model->closeArchive(1, true));
    plot->archiveStatusUpdate(false, 1, QString());
    plot->replot();
    QVERIFY(m_model->closeArchive(0, true));
    plot->archiveStatusUpdate(false, 0, QString());
    plot->replot();
    QVERIFY(m_model->closeWorkspace());
    flushDeferred();
    QCOMPARE(plot->getCurveCount(), 0);
    plot->updateTime(1000.0, true);
    plot->replot();
}

void TestDeltaPlot::savedTimeAxisRefused_data()
{
    QTest::addColumn<QString>("timebase");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("time axis") << "1" << false;
    QTest::newRow("time axis, spaced") << " 1 " << false;
    QTest::newRow("distance axis") << "0" << true;
}

// The plot has no time-based mode: a saved record asking for one is refused
// like any other bad property, and the rest of the record still applies.
void TestDeltaPlot::savedTimeAxisRefused()
{
    QFETCH(QString, timebase);
    QFETCH(bool, accepted);
    DiffTimePlot* plot = makePlot();
    if (!accepted)
        expectMessage(QtWarningMsg, "Plot Delta: plot property refused: timebase: 1");
    const QMap<QString, QVariant> record = {{QStringLiteral("timebase"), timebase},
                                            {QStringLiteral("displayMode"), QStringLiteral("1")}};
    QCOMPARE(plot->restore(record), accepted);
    QCOMPARE(plot->getTimebase(), QwtPlotExt::XAxisSpace);
    QCOMPARE(plot->getDisplayMode(), QwtPlotExt::DisplayModeParallel);
    QCOMPARE(plot->properties().value(QStringLiteral("timebase")).toInt(), int(QwtPlotExt::XAxisSpace));
    // The curve still runs over distance: the cursor's title reads metres.
    plot->updateTime(m_session->lapTriggerMs(1) + 2000.0, true);
    QVERIFY2(plot->axisTitle(QwtPlot::xBottom).text().startsWith(QLatin1String("Distance: ")),
             qPrintable(plot->axisTitle(QwtPlot::xBottom).text()));
}

ORVANE_QTEST_MAIN(TestDeltaPlot)
#include "test_delta_plot.moc"
