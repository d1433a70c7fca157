// The scatter plot over a synthetic session: its plug-in, the x axis taken
// from the first channel and the one curve from the second, a debug-message
// signal on x kept across curves, the cross at the cursor and the picked
// sample's time, the x range and the lap, the property editor, and x
// channel nodes that go away while plotted or held alone, and the plot
// restored from a saved layout.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "PlotSessions.h"

#include "AppConstants.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/gmlxWorkspaceModelWrapper.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/CustomCurveData.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/PlotWidget/PlotPropertyEditor.h"
#include "View/PlotWidget/ScatterPlot.h"
#include "View/PlotWidget/ScatterPlotPlugin.h"
#include "View/PlotWidget/Zoomer.h"
#include "View/PlotWidget/scrollbar.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>

#include <qwt_plot_layout.h>

#include <cmath>
#include <memory>

using namespace AppTestSupport;

namespace {

// The path of the channel carrying the debug message: the message name given as debugMessage in
// init(), with _LS added. If one of the two names changes, the other has to follow.
QString wordPath()
{
    return kFastDim + QStringLiteral("::NCM_DBG_MOT4_DX_LS");
}

// Gives null both for a missing curve and for a curve whose data is of another type. Several tests
// dereference the result at once, so such a failure ends in a crash and not in a failed
// comparison. The data still belongs to the curve: do not use the pointer once the curve is
// removed.
const CustomCurveData* dataOf(const QwtPlotCurveExt* curve)
{
    return curve != nullptr ? dynamic_cast<const CustomCurveData*>(curve->curveData()) : nullptr;
}

} // namespace

// Every test gets its own session, opened by init() and closed by cleanup(). Most of them build a
// bare plot with makePlot() and play the part of the layout manager themselves; the cursor test
// with a reference lap and the saved layout test go through a real LayoutManager. In both cases
// the order of addChannelsToPlot() calls decides the roles: first the x channel, then the curve.
class TestScatterPlot : public PlotSessionTest {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() by name around each test function. Renamed, they would
    // run as tests of their own and no session would be open.
    void init();
    void cleanup();

    void pluginMakesThePlot();
    void xThenYThenNothingMore();
    void messageSignalOnXStaysWithTheAxis();
    void crossAtTheCursorAndPickedTime();
    void cursorWithAReferenceLap();
    void xRangeAndLapOfTheCurve();
    void scrollBarsOfAZoom();
    void propertiesApplyToTheCurve();
    void lostXChannelNode();
    void savedLayoutRestoresAxisAndCurve();
    void closingSlotsAndWorkspace();

private:
    ScatterPlot* makePlot();
};

void TestScatterPlot::initTestCase()
{
    // Resources linked in from a static library are not registered by themselves. The macro has to
    // be used outside any namespace, which a member of a global class satisfies.
    Q_INIT_RESOURCE(gmlx_desktop);
    // Registered by name so that signal arguments of these types can be stored by QSignalSpy and
    // carried over queued connections.
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<ScatterPlot*>("ScatterPlot*");
    // mkpath() also returns true when the directory exists already, so a second run on the same
    // machine passes.
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
}

// The options have to be complete before openPlotSession() uses them. The tests read triggers 0 to
// 2, so the session must hold at least these three. If the check fails here, Qt Test skips the
// test function.
void TestScatterPlot::init()
{
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.debugMessage = "NCM_DBG_MOT4_DX";
    QVERIFY(openPlotSession(options));
}

// Runs after the test function has returned, also after a failed check. The plots held in local
// smart pointers are destroyed by then, so they go before the session does.
void TestScatterPlot::cleanup()
{
    closePlotSession();
}

// Returns a plot that the caller must own; the tests put it into a unique_ptr at once. Without a
// layout manager nobody reports the archives to the plot, so both slots are announced here by
// hand.
ScatterPlot* TestScatterPlot::makePlot()
{
    auto* plot = new ScatterPlot(QStringLiteral("Scatter"), host());
    plot->resize(700, 500);
    // Plot and host get a fixed size and are shown, because later checks convert between values
    // and pixels and look at the scroll bars' geometry.
    host()->resize(700, 500);
    host()->show();
    plot->show();
    plot->archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    plot->archiveStatusUpdate(true, 1, QStringLiteral("run1"));
    return plot;
}

void TestScatterPlot::pluginMakesThePlot()
{
    ScatterPlotPlugin plugin(nullptr);
    // Two checks on one name: the first ties the plug-in to the real class, the second fixes the
    // text, since newGadget() is called with that same string elsewhere in these tests.
    QCOMPARE(plugin.className(), QString::fromLatin1(ScatterPlot::staticMetaObject.className()));
    QCOMPARE(plugin.className(), QStringLiteral("ScatterPlot"));
    QCOMPARE(plugin.name(), QStringLiteral("Scatter Plot"));
    QCOMPARE(plugin.toolTip(), QStringLiteral("New Scatter Plot"));
    QVERIFY(!plugin.icon().pixmap(63, 78).isNull());
    // Both spies have to exist before createGadget(), as a spy records only what is emitted after
    // its construction.
    QSignalSpy created(&plugin, &ScatterPlotPlugin::signalPlotCreation);
    QSignalSpy deleted(&plugin, &ScatterPlotPlugin::signalPlotDeletion);
    QWidget* gadget = plugin.createGadget(QStringLiteral("S"), host());
    QCOMPARE(QByteArray(gadget->metaObject()->className()), QByteArray("ScatterPlot"));
    QVERIFY(qobject_cast<AbstractGadget*>(gadget) != nullptr);
    QCOMPARE(created.count(), 1);
    QCOMPARE(static_cast<ScatterPlot*>(gadget)->getCurveStyle(), QwtPlotCurve::Dots);
    // The layout manager reaches these by name.
    for (const char* slot : {"retranslateUi()", "selectSourceArchive(int)", "removeCurve(QString)"})
        QVERIFY2(gadget->metaObject()->indexOfMethod(slot) >= 0, slot);
    // The signal has to come from the destruction itself: the count is read right after the
    // delete, with no event loop in between.
    delete gadget;
    QCOMPARE(deleted.count(), 1);
}

// Follows one plot through its states: empty, x only, x with a curve, x only again, empty.
// getPlottedCurveID() lists the x channel first and then the curve's channel, while
// getCurveCount() leaves the x channel out. With x alone there is thus one id but no curve.
void TestScatterPlot::xThenYThenNothingMore()
{
    std::unique_ptr<ScatterPlot> plot(makePlot());
    plot->addChannelsToPlot({channel(kLatitudePath)});
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Latitude"));
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kLatitudePath});
    QCOMPARE(plot->getCurveCount(), 0);

    plot->addChannelsToPlot({channel(kSpeedPath)});
    QCOMPARE(plot->getCurveCount(), 1);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>({kLatitudePath, kSpeedPath}));
    // This pointer is used up to the visual range check below. After removeCurve() it must not be
    // touched again.
    const CustomCurveData* data = dataOf(plot->getCurveAtPos(0, 0));
    QVERIFY(data != nullptr);
    QVERIFY(data->size() > 0);

    // A third channel is not taken.
    plot->addChannelsToPlot({channel(kEnginePath)});
    QCOMPARE(plot->getCurveCount(), 1);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>({kLatitudePath, kSpeedPath}));

    // Visible ranges of other plots leave the curve alone.
    const size_t before = data->size();
    // The window is only 1000 ms long. A plot that followed it would reload fewer samples and the
    // size would change.
    plot->setVisualRange(m_session->lapTriggerMs(1), m_session->lapTriggerMs(1) + 1000, 0);
    QCOMPARE(data->size(), before);

    // Removing the curve by id keeps the x axis; unloading it empties the plot.
    plot->removeCurve(kSpeedPath);
    QCOMPARE(plot->getCurveCount(), 0);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kLatitudePath});
    plot->unloadXAxisChannel();
    QVERIFY(plot->getPlottedCurveID().isEmpty());
    // The title goes with the channel; a title left behind would name an axis that no longer has
    // any data.
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString());
}

void TestScatterPlot::messageSignalOnXStaysWithTheAxis()
{
    std::unique_ptr<ScatterPlot> plot(makePlot());
    // The message lists its signals as texts, so the first one is converted back to the enum value
    // which the plot works with. first() needs a message with at least one signal.
    const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(
        KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT4_DX).first());
    // Has to come before addChannelsToPlot(): the signal is set aside for the next channel added,
    // here the one that becomes the x axis.
    plot->setNextChannelSignal(KWTR_MSG_NCM_DBG_MOT4_DX, signal);
    plot->addChannelsToPlot({channel(wordPath())});
    // The message channel has no description: "::" and the signal's name.
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(),
             QStringLiteral("::") + KWTR_MessageManager::signalToString(signal));
    QCOMPARE(plot->xSignal(), signal);
    // Index 0 of curveSignal() means the x channel, in the same order as getPlottedCurveID(), even
    // while no curve exists.
    QCOMPARE(plot->curveSignal(0), signal);

    plot->addChannelsToPlot({channel(kEnginePath)});
    QCOMPARE(plot->getCurveCount(), 1);
    QCOMPARE(dataOf(plot->getCurveAtPos(0, 0))->getSignal_onX(), signal);
    // The signal now lives in the curve's data as its x signal, and xSignal() no longer reports
    // it. Code that needs the x channel's signal in both states has to ask curveSignal(0).
    QCOMPARE(plot->xSignal(), KWTR_SIG_NONE);
    QCOMPARE(plot->curveSignal(0), signal); // saved with the x channel
    QCOMPARE(plot->curveSignal(1), KWTR_SIG_NONE);

    // The curve removed from its menu: the axis keeps its signal for the next.
    QMetaObject::invokeMethod(plot.get(), "removeCurve", Q_ARG(QObject*, plot->getCurveAtPos(0, 0)));
    QCOMPARE(plot->getCurveCount(), 0);
    // On removal the signal goes back from the curve's data to the axis. If it were lost here, the
    // curve added next would be drawn over the x channel without its signal.
    QCOMPARE(plot->xSignal(), signal);
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QCOMPARE(dataOf(plot->getCurveAtPos(0, 0))->getSignal_onX(), signal);
}

void TestScatterPlot::crossAtTheCursorAndPickedTime()
{
    std::unique_ptr<ScatterPlot> plot(makePlot());
    plot->addChannelsToPlot({channel(kLatitudePath)});
    plot->addChannelsToPlot({channel(kSpeedPath)});
    // Brings the scale maps up to date. The expected positions below are computed from the curve's
    // maps, so they have to match what is drawn.
    plot->replot();
    QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    const CustomCurveData* data = dataOf(curve);
    QVERIFY(plot->picker()->isEnabled());

    // The cross sits on the curve's point at the time.
    const double t = data->getTimeAtIndex(40);
    plot->updateTime(t, false);
    const QPointF value = data->getPointAtTime(t);
    const QPointF cross = plot->picker()->value();
    // The cross sits on whole pixels, so the expected value takes the same way: to pixels, cut to
    // an int, and back. A point at pixel 312.7 is thus expected at the value of pixel 312, not at
    // the exact sample value.
    QCOMPARE(cross.x(), plot->invTransform(QwtPlot::xBottom, int(curve->getXMap().transform(value.x()))));
    QCOMPARE(cross.y(), plot->invTransform(QwtPlot::yLeft, int(curve->getYMap().transform(value.y()))));

    // A time before 0 moves nothing.
    plot->updateTime(-5.0, true);
    // The time set before is still the current one, so -5.0 was dropped and not clamped to 0.
    QCOMPARE(plot->getActualTime(), t);

    // Picking next to sample 70 moves the application to its time, once.
    QSignalSpy goTo(plot.get(), &QwtPlotExt::goToTime);
    QSignalSpy video(plot.get(), &QwtPlotExt::syncVideoWidget);
    const QPointF sample = data->sample(70);
    // The pick is also rounded to a pixel, as a real mouse position would be. It can therefore
    // miss sample 70 slightly, which is why the time is compared with a tolerance further down.
    const QPointF pick(plot->invTransform(QwtPlot::xBottom, int(curve->getXMap().transform(sample.x()))),
                       plot->invTransform(QwtPlot::yLeft, int(curve->getYMap().transform(sample.y()))));
    plot->moveTracker(pick);
    QCOMPARE(goTo.count(), 1);
    // The first argument of the first emission, which is the time the plot asks the application to
    // go to.
    const double picked = goTo.first().first().toDouble();
    QCOMPARE(video.count(), 1);
    QCOMPARE(plot->getActualTime(), picked);
    // The nearest sample on screen: sample 70 or one drawn on the same pixel.
    QVERIFY(std::abs(picked - data->getTimeAtIndex(70)) <= 5 * 200.0);
    // The same position leads to the time that is already current, so no second signal may follow.
    // Otherwise every small mouse move would send the application to the same time again.
    plot->moveTracker(pick);
    QCOMPARE(goTo.count(), 1);
}

void TestScatterPlot::cursorWithAReferenceLap()
{
    // Must stand before the manager: newGadget() finds the plot by its class name, which needs the
    // plug-ins registered. As locals are destroyed in reverse order, the registration also
    // outlasts the manager.
    RegisteredPlotGadgets gadgets;
    const std::unique_ptr<LayoutManager> manager = makeManager();
    // Created through the manager and held only as a plain pointer: the test does not delete this
    // plot.
    auto* plot = dynamic_cast<ScatterPlot*>(
        manager->newGadget(QStringLiteral("ScatterPlot"), QStringLiteral("S"), true));
    QVERIFY(plot != nullptr);
    plot->addChannelsToPlot({channel(kLatitudePath)});
    plot->addChannelsToPlot({channel(kSpeedPath)});
    selectLaps(*manager, 1, 0);
    // The selected lap runs from trigger 1 to trigger 2, and the times below are counted from its
    // start.
    const uint32_t lap = m_session->lapTriggerMs(1);
    const uint32_t lapEnd = m_session->lapTriggerMs(2);
    plot->replot();
    QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    const CustomCurveData* data = dataOf(curve);
    // Computes where the cross should be, with the same rounding to whole pixels as the plot. It
    // reads the curve's maps at each call, so it follows a change of scale, but it needs curve and
    // data to stay the same objects.
    const auto crossAt = [&](double t) {
        const QPointF value = data->getPointAtTime(t);
        return QPointF(plot->invTransform(QwtPlot::xBottom, int(curve->getXMap().transform(value.x()))),
                       plot->invTransform(QwtPlot::yLeft, int(curve->getYMap().transform(value.y()))));
    };
    QSignalSpy goTo(plot, &QwtPlotExt::goToTime);

    // Compared: the cross sits on the lap's own sample at the relayed time,
    // never mapped onto the reference, and a pick gives the lap's time back.
    manager->onDataSetComparePressed();
    const double t = lap + 3000.0;
    // Sent through the manager and not to the plot directly, because the manager's mode decides
    // what reaches the plot.
    manager->updateTime(t);
    QVERIFY(plot->picker()->isEnabled());
    QCOMPARE(plot->getActualTime(), t);
    QCOMPARE(plot->picker()->value(), crossAt(t));
    // A sample from the middle of the lap, so that the neighbours on the same pixel lie well
    // inside it too.
    const int k = int(data->size()) / 2;
    const QPointF pick = crossAt(data->getTimeAtIndex(k));
    plot->moveTracker(pick);
    QCOMPARE(goTo.count(), 1);
    const double picked = goTo.first().first().toDouble();
    // A time mapped onto the reference lap would fall outside this range. The end is excluded
    // because trigger 2 already starts the next lap.
    QVERIFY(picked >= lap && picked < lapEnd);
    // 5 * 200.0 allows 1000 ms to either side, as samples drawn on the same pixel are equally good
    // answers.
    QVERIFY(std::abs(picked - data->getTimeAtIndex(k)) <= 5 * 200.0);

    // The reference shown: no cross and no pick, the curve of the lap stays.
    manager->onDataSetReferencePressed();
    manager->updateTime(t + 1000.0);
    QVERIFY(!plot->picker()->isEnabled());
    plot->moveTracker(crossAt(t));
    // Still the one signal from the pick above: the click with the reference shown has added none.
    QCOMPARE(goTo.count(), 1);
    QCOMPARE(plot->getCurveCount(), 1);

    // The lap again: the cross returns with the next time.
    manager->onDataSetLapPressed();
    manager->updateTime(t + 2000.0);
    QVERIFY(plot->picker()->isEnabled());
    QCOMPARE(plot->picker()->value(), crossAt(t + 2000.0));
}

void TestScatterPlot::xRangeAndLapOfTheCurve()
{
    std::unique_ptr<ScatterPlot> plot(makePlot());
    // Called with no channel at all: the range must still come out usable, starting at 0 and
    // without a negative width.
    plot->updateXAxisRange();
    QCOMPARE(plot->zoomer()->zoomBase().left(), 0.0);
    QVERIFY(plot->zoomer()->zoomBase().width() >= 0.0);
    plot->addChannelsToPlot({channel(kLatitudePath)});
    plot->addChannelsToPlot({channel(kSpeedPath)});
    qreal lo = 0, hi = 0;
    // The range comes back through the two pointers, and the return value tells whether there is
    // one. hi > lo matters because the zoom base takes its width from the difference.
    QVERIFY(dataOf(plot->getCurveAtPos(0, 0))->getXRange(&lo, &hi));
    QVERIFY(hi > lo);
    const QRectF base = plot->zoomer()->zoomBase();
    QCOMPARE(base.left(), lo);
    QCOMPARE(base.width(), hi - lo);
    QCOMPARE(base.height(), 1000.0);

    // A lap selected in the shown slot reloads the curve over the lap.
    plot->setFilterRange(m_session->lapTriggerMs(1), m_session->lapTriggerMs(2), 0);
    // Fetched only after the reload, since a pointer taken before setFilterRange() might belong to
    // data that has been replaced.
    const CustomCurveData* data = dataOf(plot->getCurveAtPos(0, 0));
    QCOMPARE(data->getTimeAtIndex(0), double(m_session->lapTriggerMs(1)));
    QVERIFY(data->getTimeAtIndex(int(data->size()) - 1) <= double(m_session->lapTriggerMs(2)));
    // A layout tab's index is no slot: nothing changes.
    plot->setFilterRange(m_session->lapTriggerMs(0), m_session->lapTriggerMs(1), 2);
    // Had index 2 been taken for a slot, the data would now start at trigger 0 instead of trigger
    // 1.
    QCOMPARE(data->getTimeAtIndex(0), double(m_session->lapTriggerMs(1)));
}

void TestScatterPlot::scrollBarsOfAZoom()
{
    std::unique_ptr<ScatterPlot> plot(makePlot());
    plot->addChannelsToPlot({channel(kLatitudePath)});
    plot->addChannelsToPlot({channel(kSpeedPath)});
    plot->replot();
    Zoomer* zoomer = plot->zoomer();
    QwtPlotLayout* layout = plot->plotLayout();
    // The bars lie on the opposite sides: the horizontal one at the top.
    const int topMargin = layout->canvasMargin(QwtPlot::xTop);
    // Both margins are read before zooming. They are the reference for the growth while the bars
    // show and for the return to the start at the end.
    const int rightMargin = layout->canvasMargin(QwtPlot::yRight);
    const QRectF base = zoomer->zoomBase();
    QVERIFY(base.width() > 0.0);

    // A quarter of the base on both axes, at its lower left.
    zoomer->zoom(QRectF(base.left(), base.top(), base.width() / 4, base.height() / 4));
    // The bars are read after the zoom and checked for null before use. The pointers are used
    // again at the end, so the zoomer must hide the bars and not delete them.
    ScrollBar* h = zoomer->horizontalScrollBar();
    ScrollBar* v = zoomer->verticalScrollBar();
    QVERIFY(h != nullptr && v != nullptr);
    // isVisibleTo() asks whether the bar would show if the canvas did, so the result does not
    // depend on the window really being on screen.
    QVERIFY(h->isVisibleTo(plot->canvas()));
    QVERIFY(v->isVisibleTo(plot->canvas()));
    QVERIFY(zoomer->cornerWidget() != nullptr && zoomer->cornerWidget()->isVisibleTo(plot->canvas()));
    // The canvas gives up exactly the bar's thickness on that side. Less would put the bar over
    // the curve, more would leave a gap.
    QCOMPARE(layout->canvasMargin(QwtPlot::xTop), topMargin + h->extent());
    QCOMPARE(layout->canvasMargin(QwtPlot::yRight), rightMargin + v->extent());
    QCOMPARE(h->height(), h->extent());
    QCOMPARE(v->width(), v->extent());
    QCOMPARE(h->minSliderValue(), base.left());

    // A click into the page area right of the slider scrolls one page on,
    // from where the slider stands.
    const double width = zoomer->zoomRect().width();
    // The slider covers about the left quarter of the bar, so a click at 7/10 of the width hits
    // the page area. With a base from 0 to 100 the view goes from 0..25 to 25..50, not to the
    // place of the click.
    QTest::mouseClick(h, Qt::LeftButton, Qt::NoModifier, QPoint(h->width() * 7 / 10, h->height() / 2));
    QVERIFY2(
        std::abs(zoomer->zoomRect().left() - (base.left() + width)) < width * 1e-4,
        qPrintable(
            QStringLiteral("left %1, expected %2").arg(zoomer->zoomRect().left()).arg(base.left() + width)));
    QVERIFY(std::abs(h->minSliderValue() - zoomer->zoomRect().left()) < width * 1e-4);

    // Back at the base: the bars go and the margins come back, once.
    zoomer->zoomOfPercentual(0);
    // Repeated on purpose: if each update took the bar's thickness off again, the margins would be
    // too small after the second pass.
    for (int i = 0; i < 3; ++i)
        zoomer->updateScrollBars();
    QVERIFY(!h->isVisibleTo(plot->canvas()));
    QVERIFY(!v->isVisibleTo(plot->canvas()));
    QVERIFY(!zoomer->cornerWidget()->isVisibleTo(plot->canvas()));
    QCOMPARE(layout->canvasMargin(QwtPlot::xTop), topMargin);
    QCOMPARE(layout->canvasMargin(QwtPlot::yRight), rightMargin);
}

void TestScatterPlot::propertiesApplyToTheCurve()
{
    std::unique_ptr<ScatterPlot> plot(makePlot());
    plot->addChannelsToPlot({channel(kLatitudePath)});
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QVERIFY(curve->isYAutoscale());
    // The curve's row: its description and the y range its data reports.
    QString label;
    double shownMin = 0.0;
    double shownMax = 0.0;
    int rows = 0;
    // Has to be set up before showProperty(), which does not return until the dialog is closed.
    // The lambda only collects values and operates the dialog; a failed check inside it would
    // leave the lambda alone and the dialog open.
    onNextModal([&](QWidget* modal) {
        auto* editor = qobject_cast<PlotPropertyEditor*>(modal);
        auto* grid = editor->findChild<QGridLayout*>();
        rows = grid->rowCount();
        label = qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->text();
        auto* minBox = qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 1)->widget());
        auto* maxBox = qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 2)->widget());
        shownMin = minBox->value();
        shownMax = maxBox->value();
        // Column 3 of the curve's row is the autoscale box, after the label, minimum and maximum.
        // It is switched off before the fixed limits 10 and 90 are entered.
        qobject_cast<QCheckBox*>(grid->itemAtPosition(1, 3)->widget())->setChecked(false);
        minBox->setValue(10.0);
        maxBox->setValue(90.0);
        // Ok both applies the values and ends the modal loop. Without this click the test would
        // hang in showProperty().
        editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QMetaObject::invokeMethod(plot.get(), "showProperty");
    // One header row and one row for the single curve. The x channel gets no row.
    QCOMPARE(rows, 2);
    QCOMPARE(label, QStringLiteral("Speed"));
    QVERIFY(std::fabs(shownMin - curve->getMinYvalue()) < 1e-6);
    QVERIFY(std::fabs(shownMax - curve->getMaxYvalue()) < 1e-6);
    QVERIFY(!curve->isYAutoscale());
    QCOMPARE(curve->yScaleMin(), 10.0);
    QCOMPARE(curve->yScaleMax(), 90.0);
    QVERIFY(!curve->isYAutofit());
}

void TestScatterPlot::lostXChannelNode()
{
    std::unique_ptr<ScatterPlot> plot(makePlot());
    // Held alone: the plot forgets it.
    auto node = std::make_unique<GMLXChannel>(m_model->getWksRef(), nullptr, kLatitudePath);
    // The plot receives a plain pointer while the test keeps ownership, so the node can vanish
    // under the plot.
    plot->addChannelsToPlot({node.get()});
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>{kLatitudePath});
    node.reset();
    QVERIFY(plot->getPlottedCurveID().isEmpty());
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).text(), QString());

    // With a curve: the curve goes at once, with the axis.
    node = std::make_unique<GMLXChannel>(m_model->getWksRef(), nullptr, kLatitudePath);
    plot->addChannelsToPlot({node.get()});
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QCOMPARE(plot->getCurveCount(), 1);
    // Checked without running the event loop: the plot has to let go while the node is being
    // destroyed, because any later access would reach freed memory.
    node.reset();
    QCOMPARE(plot->getCurveCount(), 0);
    QVERIFY(plot->getPlottedCurveID().isEmpty());
    // Time and redraw reach a plot with neither axis channel nor curve; the test passes if this
    // does nothing harmful.
    plot->updateTime(1000.0, true);
    plot->replot();
}

void TestScatterPlot::savedLayoutRestoresAxisAndCurve()
{
    RegisteredPlotGadgets gadgets;
    // The second signal is taken on purpose: a restored plot that fell back to the message's first
    // signal would fail the comparison at the end.
    const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(
        KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT4_DX).at(1));
    {
        // The inner block ends this manager's life before the second one is created, so only one
        // manager reacts when the workspace is opened again.
        LayoutManager manager(m_model, nullptr);
        auto* plot = dynamic_cast<ScatterPlot*>(
            manager.newGadget(QStringLiteral("ScatterPlot"), QStringLiteral("S"), true));
        QVERIFY(plot != nullptr);
        plot->setNextChannelSignal(KWTR_MSG_NCM_DBG_MOT4_DX, signal);
        plot->addChannelsToPlot({channel(wordPath())});
        plot->addChannelsToPlot({channel(kEnginePath)});
        QCOMPARE(plot->getCurveCount(), 1);
        bool ok = false;
        manager.autoSaveLayout(&ok, nullptr, true);
        QVERIFY(ok);
        QVERIFY(m_model->closeWorkspace());
        flushDeferred();
    }
    // The manager has to exist before openWorkspace(), because opening the workspace is what makes
    // it restore the saved layout. A return value of 0 means success.
    LayoutManager manager(m_model, nullptr);
    QCOMPARE(m_model->openWorkspace(m_folder.path(QStringLiteral("1.wks"))), 0);
    flushDeferred();
    const QList<QMdiSubWindow*> windows = manager.layoutAt(0)->subWindowList();
    QCOMPARE(windows.size(), 1);
    auto* plot = qobject_cast<ScatterPlot*>(windows.first()->widget());
    QVERIFY(plot != nullptr);
    // The first saved channel is the x axis again, with its signal.
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>({wordPath(), kEnginePath}));
    QCOMPARE(plot->curveSignal(0), signal);
    QCOMPARE(dataOf(plot->getCurveAtPos(0, 0))->getSignal_onX(), signal);
}

void TestScatterPlot::closingSlotsAndWorkspace()
{
    // Two plots cover both states: one holds only an x channel, the other has a curve as well.
    std::unique_ptr<ScatterPlot> alone(makePlot());
    std::unique_ptr<ScatterPlot> plotted(makePlot());
    alone->addChannelsToPlot({channel(kLatitudePath)});
    plotted->addChannelsToPlot({channel(kLatitudePath)});
    plotted->addChannelsToPlot({channel(kSpeedPath)});
    QVERIFY(m_model->closeArchive(1, true));
    QVERIFY(m_model->closeArchive(0, true));
    // A redraw between the two steps: the archives are closed, but the workspace and its channel
    // nodes are still there.
    plotted->replot();
    QVERIFY(m_model->closeWorkspace());
    flushDeferred();
    QVERIFY(alone->getPlottedCurveID().isEmpty());
    QCOMPARE(plotted->getCurveCount(), 0);
    // Both plots outlive the workspace and must still draw. cleanup() then closes the session a
    // second time, so closePlotSession() has to cope with a workspace that is already closed.
    alone->replot();
    plotted->replot();
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included below it.
ORVANE_QTEST_MAIN(TestScatterPlot)
#include "test_scatter_plot.moc"
