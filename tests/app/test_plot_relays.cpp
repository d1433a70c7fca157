// The plot gadgets as the layout manager drives them: a language change and
// new measurement units reach the plots of every layout, the y fit follows
// the new units, and a new data set shows the window last zoomed to.
#include "AppTestSupport.h"
#include "PlotSessions.h"

#include "AppConstants.h"
#include "View/DiffTimeWidget/diffTimePlot.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/PlotWidget/ScatterPlot.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/PlotWidget/Zoomer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QToolBar>

#include <memory>

using namespace AppTestSupport;

namespace {

// Speeds in mi/h for km/h.
constexpr double kMilesPerKm = 1.0e6 / 1609340.0;

void writeDistanceUnit(const QString& unit)
{
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    settings.setValue(QLatin1String(AppConstants::MEASURE_UNITS_GROUP) + QLatin1Char('/') +
                          QLatin1String(AppConstants::DISTANCE_UNIT_KEY),
                      unit);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

} // namespace

class TestPlotRelays : public PlotSessionTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void languageChangeReachesEveryPlot();
    void unitsReachThePlotsOfEveryLayout();
    void dataSetChangeShowsTheLastZoom();
    void controlsFollowThePlots();

private:
    // A plot of kind `className` that the manager makes in its current
    // layout, named `name`.
    template <class P> P* makePlot(const char* className, const char* name)
    {
        return dynamic_cast<P*>(m_manager->newGadget(QLatin1String(className), QLatin1String(name), true));
    }

    std::unique_ptr<RegisteredPlotGadgets> m_gadgets;
    std::unique_ptr<LayoutManager> m_manager;
};

void TestPlotRelays::initTestCase()
{
    Q_INIT_RESOURCE(gmlx_desktop);
    qRegisterMetaType<uint32_t>("uint32_t");
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
}

void TestPlotRelays::init()
{
    QFile::remove(AppConstants::SETTINGS_FILE());
    QVERIFY(openPlotSession(shortSessionOptions(2)));
    m_gadgets.reset(new RegisteredPlotGadgets);
    m_manager = makeManager();
}

void TestPlotRelays::cleanup()
{
    m_manager.reset();
    m_gadgets.reset();
    closePlotSession();
    QFile::remove(AppConstants::SETTINGS_FILE());
}

void TestPlotRelays::languageChangeReachesEveryPlot()
{
    QList<QwtPlotExt*> plots;
    plots << makePlot<Plot1D>("Plot1D", "P") << makePlot<DiffTimePlot>("DiffTimePlot", "D")
          << makePlot<ScatterPlot>("ScatterPlot", "S");
    // A plot of a layout that is not the current one.
    m_manager->createLayout(QStringLiteral("B"));
    plots << makePlot<Plot1D>("Plot1D", "Q");
    QVERIFY(!plots.contains(nullptr));

    // Every plot's rename and properties entries, given a stale text.
    QList<QPair<QAction*, QString>> entries;
    for (QwtPlotExt* plot : qAsConst(plots)) {
        for (QAction* action : plot->contextMenuObject()->actions()) {
            const QString text = action->text();
            if (text == QLatin1String("GraphRename") || text == QLatin1String("GraphProperties")) {
                entries.append({action, text});
                action->setText(QStringLiteral("stale"));
            }
        }
    }
    QCOMPARE(entries.size(), 2 * plots.size());

    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(m_manager.get(), &change);
    for (const auto& entry : qAsConst(entries))
        QCOMPARE(entry.first->text(), entry.second);
}

void TestPlotRelays::unitsReachThePlotsOfEveryLayout()
{
    Plot1D* first = makePlot<Plot1D>("Plot1D", "P");
    DiffTimePlot* delta = makePlot<DiffTimePlot>("DiffTimePlot", "D");
    m_manager->createLayout(QStringLiteral("B"));
    Plot1D* other = makePlot<Plot1D>("Plot1D", "Q");
    QVERIFY(first && delta && other);
    const QList<Plot1D*> plots{first, other};
    for (Plot1D* plot : plots)
        plot->addChannelsToPlot({channel(kSpeedPath)});
    // The y fit on: each curve's scale spans its speeds in km/h.
    m_manager->onFitYaxisPressed();
    QList<double> rectTops, scaleMaxima;
    for (Plot1D* plot : plots) {
        const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
        rectTops << curve->curveData()->boundingRect().bottom();
        scaleMaxima << curve->yScaleMax();
        QVERIFY(rectTops.last() > 10.0);
    }

    writeDistanceUnit(QStringLiteral("miles"));
    m_model->updateMeasureUnit(nullptr);
    // The channel nodes convert to mi/h from now on; the plots follow once
    // the manager passes the new units on, in every layout, and the delta
    // plot's y axis is fitted again.
    expectMessage(QtDebugMsg, "DiffTime fit y axis");
    m_manager->updateUnits();
    for (int k = 0; k < plots.size(); ++k) {
        const QwtPlotCurveExt* curve = plots.at(k)->getCurveAtPos(0, 0);
        const double top = curve->curveData()->boundingRect().bottom();
        QVERIFY2(qAbs(top - rectTops.at(k) * kMilesPerKm) < 1e-6 * rectTops.at(k),
                 qPrintable(QStringLiteral("%1 for %2").arg(top).arg(rectTops.at(k))));
        QVERIFY2(qAbs(curve->yScaleMax() - scaleMaxima.at(k) * kMilesPerKm) < 1e-6 * scaleMaxima.at(k),
                 qPrintable(QStringLiteral("%1 for %2").arg(curve->yScaleMax()).arg(scaleMaxima.at(k))));
    }
}

void TestPlotRelays::dataSetChangeShowsTheLastZoom()
{
    Plot1D* plot = makePlot<Plot1D>("Plot1D", "P");
    QVERIFY(plot != nullptr);
    plot->addChannelsToPlot({channel(kSpeedPath)});
    Zoomer* zoomer = plot->getZoomer();
    const QRectF base = zoomer->zoomBase();
    QVERIFY(base.width() > 0.0);
    zoomer->zoom(QRectF(base.left() + base.width() * 0.25, base.top(), base.width() * 0.25, base.height()));
    const QRectF last = Zoomer::lastZoomedRect;
    QVERIFY(last.width() < base.width());

    using Press = void (LayoutManager::*)();
    const Press presses[] = {&LayoutManager::onDataSetComparePressed,
                             &LayoutManager::onDataSetReferencePressed, &LayoutManager::onDataSetLapPressed};
    for (Press press : presses) {
        // Back to the whole range without recording it.
        zoomer->doZoom(zoomer->zoomBase(), false);
        QCOMPARE(zoomer->zoomRect().width(), zoomer->zoomBase().width());
        (m_manager.get()->*press)();
        QCOMPARE(zoomer->zoomRect().left(), last.left());
        QCOMPARE(zoomer->zoomRect().right(), last.right());
        // Applied, not recorded again.
        QCOMPARE(Zoomer::lastZoomedRect, last);
    }
}

void TestPlotRelays::controlsFollowThePlots()
{
    QHash<QString, QAction*> actions;
    for (QAction* action : m_manager->getLayoutToolBar()->actions())
        actions.insert(action->text(), action);
    QAction* zoomIn = actions.value(QStringLiteral("Zoom in"));
    QAction* fit = actions.value(QStringLiteral("Fit y-axis"));
    QVERIFY(zoomIn && fit && actions.value(QStringLiteral("Zoom out")) &&
            actions.value(QStringLiteral("Reset zoom")));
    const auto controls = [&] { return qMakePair(zoomIn->isEnabled(), fit->isEnabled()); };
    QCOMPARE(controls(), qMakePair(false, false));

    // A channel added to a delta plot enables the fit only; one added to a
    // time plot the zoom too.
    selectLaps(*m_manager, 1, 0);
    auto* delta = makePlot<DiffTimePlot>("DiffTimePlot", "D");
    QVERIFY(delta != nullptr);
    delta->addChannelsToPlot({channel(kSpeedPath)});
    QCOMPARE(controls(), qMakePair(false, true));
    Plot1D* plot = makePlot<Plot1D>("Plot1D", "P");
    Plot1D* second = makePlot<Plot1D>("Plot1D", "Q");
    QVERIFY(plot && second);
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QCOMPARE(controls(), qMakePair(true, true));

    // The last time plot gone: no zoom, and the visible range is the lap's
    // again in both slots; the fit stays for the delta plot.
    delete second;
    QCOMPARE(controls(), qMakePair(true, true));
    m_manager->setVisualRange(1, 2, 0);
    m_manager->setVisualRange(3, 4, 1);
    delete plot;
    QCOMPARE(controls(), qMakePair(false, true));
    QCOMPARE(m_manager->GetVisualRangeTimeBegin(0), m_session->lapTriggerMs(1));
    QCOMPARE(m_manager->GetVisualRangeTimeEnd(0), m_session->lapTriggerMs(2));
    QCOMPARE(m_manager->GetVisualRangeTimeBegin(1), m_session->lapTriggerMs(0));
    QCOMPARE(m_manager->GetVisualRangeTimeEnd(1), m_session->lapTriggerMs(1));
    delete delta;
    QCOMPARE(controls(), qMakePair(false, false));
}

ORVANE_QTEST_MAIN(TestPlotRelays)
#include "test_plot_relays.moc"
