// The time and distance plot over a synthetic session open in both slots:
// curves per slot, strips and cursor on screen, drops, the lap filter, zooms
// published as visible windows, restart times, the reference time line,
// menus, saved properties and the texts of its axes.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "PlotSessions.h"

#include "AppConstants.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/PlotWidget/CurveData.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/Plot1DPlugin.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/PlotWidget/PlotText.h"
#include "View/PlotWidget/ScaleDraws.h"
#include "View/PlotWidget/Zoomer.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_painter.h>
#include <qwt_plot_canvas.h>

#include <cmath>
#include <memory>

using namespace AppTestSupport;

namespace {

// Both the session option set in init() and this path spell out the debug message's name, so a
// change of message has to be made in both places.
QString debugWordPath()
{
    return kFastDim + QStringLiteral("::NCM_DBG_MOT4_DX_LS");
}

// The canvas rows (top, bottom) of a curve's strip.
QPair<int, int> stripRows(const QwtPlotCurveExt* curve)
{
    // The y map grows downwards, so the largest value gives the smaller row and the pair comes out
    // as top, then bottom. int() cuts off the fraction, which can shift an edge by a row; callers
    // leave some slack for that.
    const QwtScaleMap map = curve->getYMap();
    return qMakePair(int(map.transform(curve->maxYValue())), int(map.transform(curve->minYValue())));
}

// Rows of the canvas image holding exactly `colour`, and its columns.
void rowsAndColumnsOf(const QImage& image, const QColor& colour, QList<int>* rows, QList<int>* columns)
{
    // The lists get one entry for each matching pixel and are not cleared first, so their size is
    // a pixel count and not a count of distinct rows. The mask drops the alpha byte. A blended
    // pixel of an antialiased edge does not match, since the comparison of the colour is exact.
    const QRgb rgb = colour.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (rgb & 0xffffff)) {
                rows->append(y);
                columns->append(x);
            }
}

// Lets a data row write its points as nested braces. The result is a QPolygonF because that is the
// column type the rows declare, and the type has to match exactly for QFETCH.
QPolygonF polyline(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

// Points of a curve held in memory, with a fixed y range, as a decoded
// message channel gives them: a point may lack its value.
class FixedRangeSeries : public WorkspaceCurveData {
public:
    // The points must be non-empty and in ascending x, as the x range is read from the first and
    // the last one. The first point must also carry a value, because its y seeds the minimum and
    // maximum that the loop then widens; later points without a value are passed over.
    FixedRangeSeries(const QVector<QPointF>& points, double fixedMin, double fixedMax)
        : WorkspaceCurveData(nullptr, nullptr, 0, false, CARID_UNKNOWN), m_points(points)
    {
        m_Xmin = m_XminEng = points.first().x();
        m_Xmax = m_XmaxEng = points.last().x();
        m_Ymin = m_YminEng = m_Ymax = m_YmaxEng = points.first().y();
        for (const QPointF& p : points)
            if (!isNoSample(p.y())) {
                m_Ymin = m_YminEng = qMin(m_Ymin, p.y());
                m_Ymax = m_YmaxEng = qMax(m_Ymax, p.y());
            }
        // The fixed range is stored beside the range of the data, which stays in m_Ymin and
        // m_Ymax. Turning autoscale on again, as drawFixedRangeCurve() does for its unfixed case,
        // therefore needs no other change to the series.
        setYScaleMin(fixedMin);
        setYScaleMax(fixedMax);
        setYAutoscale(false);
    }
    size_t size() const override { return size_t(m_points.size()); }
    QPointF sample(size_t i) const override { return m_points.at(int(i)); }
    // There is no archive behind this series, so there is nothing to load and success is reported
    // at once.
    bool init(int) override { return true; }
    // Announces that samples may lack a value. The gap tests depend on this answer, since their
    // points include NO_SAMPLE_VALUE and NaN.
    bool mayHoldNoSample() const override { return true; }

private:
    QVector<QPointF> m_points;
};

// A curve of `points` in `style`, drawn into an image the size of a shown
// 900×400 plot (x −1 to 10, y 0 to 60), with the fixed y range [0, 10]
// (or from `fixedMin` to `fixedMax`) unless `fixed` is off; the maps are
// those the curve drew with.
struct DrawnCurve {
    // The maps and the rectangle are copies, because the plot they come from is local to
    // drawFixedRangeCurve() and is gone when a test turns values into pixels with them.
    QImage image;
    QwtScaleMap xMap;
    QwtScaleMap yMap;
    QRect rect;
    // Stays false when the window was not shown in time. The image is then null and the maps are
    // untouched, so a test must check this before it reads a pixel.
    bool exposed = false;
};

// Shows a real plot so that the layout gives the canvas its true size, then draws the curve by
// hand into an image of its own. The axes span far more than the fixed range, 0 to 60 against 0 to
// 10, so a stroke that leaves the range still lands on the image and can be counted.
DrawnCurve drawFixedRangeCurve(const QVector<QPointF>& points, QwtPlotCurve::CurveStyle style, bool fixed,
                               double fixedMin = 0.0, double fixedMax = 10.0)
{
    DrawnCurve drawn;
    QwtPlot plot;
    plot.resize(900, 400);
    plot.setAxisScale(QwtPlot::xBottom, -1.0, 10.0);
    plot.setAxisScale(QwtPlot::yLeft, 0.0, 60.0);
    plot.show();
    drawn.exposed = QTest::qWaitForWindowExposed(&plot);
    if (!drawn.exposed)
        return drawn;
    // setAxisScale() only stores the wanted scale; the replot applies it. Maps read before this
    // would still belong to the default axes.
    plot.replot();
    QwtPlotCurveExt curve(QStringLiteral("curve"), nullptr, 0, nullptr);
    // The curve takes ownership of the series in setData(), so it is not deleted here. The
    // constructor has switched autoscale off, and the next line switches it on again for a caller
    // that wants no fixed range.
    auto* series = new FixedRangeSeries(points, fixedMin, fixedMax);
    series->setYAutoscale(!fixed);
    curve.setData(series);
    curve.setStyle(style);
    curve.setPen(QPen(Qt::red, 1.0));
    curve.attach(&plot);
    // Read once and used both for drawing and by the tests, so a pixel computed from a value is
    // the pixel the curve was drawn with.
    drawn.xMap = curve.getXMap();
    drawn.yMap = curve.getYMap();
    drawn.rect = plot.canvas()->contentsRect();
    // QRect::right() is the last column inside the rectangle, so one more would just hold it and
    // two leave a spare column. For a rectangle from 0 with width 800, right() is 799 and the
    // image has columns 0 to 800. The same goes for the rows.
    drawn.image = QImage(drawn.rect.right() + 2, drawn.rect.bottom() + 2, QImage::Format_RGB32);
    drawn.image.fill(Qt::black);
    {
        // The block ends the painter before the image is copied out; an image must not be handed
        // on while a painter is still active on it.
        QPainter painter(&drawn.image);
        curve.draw(&painter, drawn.xMap, drawn.yMap, QRectF(drawn.rect));
    }
    // A QwtPlot deletes the items still attached to it by default, and this curve lives on the
    // stack, so it is taken off before either of them goes.
    curve.detach();
    return drawn;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each test and around each data row of a test. A row thus starts with a newly opened
// session and cannot see the zoom or the curves of the row before it. A slot ending in _data fills
// the table for the slot of the same name.
class TestPlot1D : public PlotSessionTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void durationTexts_data();
    void durationTexts();
    void numberLabels_data();
    void numberLabels();
    void axisLabels_data();
    void axisLabels();
    void pluginMakesThePlot();
    void managerMakesAndWiresThePlot();
    void savedLayoutRestoresThePlot();
    void curvesOfBothSlotsAndColours();
    void curveMetaObject();
    void stripsAndCursorOnScreen();
    void columnExtremes_data();
    void columnExtremes();
    void denseCurvesDrawnThroughColumnExtremes();
    void longLinesReachEveryPeak();
    void fixedRangeRunEndedByAGap_data();
    void fixedRangeRunEndedByAGap();
    void fixedRangeSticksOnlyForValues_data();
    void fixedRangeSticksOnlyForValues();
    void fixedRangeEnteredUpsideDown_data();
    void fixedRangeEnteredUpsideDown();
    void hostileDropsAreIgnored();
    void debugMessageSignalsBecomeCurves();
    void channelsOfOtherDepthRefused();
    void titleFollowsArchivesAndDataSet();
    void filterOfSlotsOnly();
    void zoomPublishesWindowsAndRestartTimes();
    void visualRangeIsNotPublishedBack();
    void referenceTimeLine();
    void cursorKeptByRedraws_data();
    void cursorKeptByRedraws();
    void removeFromMenuInCompareMode();
    void propertyEditorAppliesChangedRows();
    void savedPropertiesRoundTrip();
    void hostileSavedPropertiesRefused_data();
    void hostileSavedPropertiesRefused();
    void closingTheWorkspaceWithCurves();

private:
    // A plot of the host with both archives reported open and lap 1 of each
    // slot as filter.
    Plot1D* makePlot(bool timeBased);
};

void TestPlot1D::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants and looks up their types by the name written
    // in the signal. Without this the uint32_t times of the zoom tests could not be read back.
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<Plot1D*>("Plot1D*");
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
    // QImage::save() does not create folders, so the one for the screenshots of
    // stripsAndCursorOnScreen() has to exist beforehand.
    QVERIFY(QDir().mkpath(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR)));
}

void TestPlot1D::init()
{
    // The tests read the lap triggers 0, 1 and 2 of this session: two laps with a border at each
    // end and one between them.
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.debugMessage = "NCM_DBG_MOT4_DX";
    QVERIFY(openPlotSession(options));
}

void TestPlot1D::cleanup()
{
    closePlotSession();
}

// The caller owns the plot although host() is its parent. Deleting it first takes it off the
// host's list of children; a plot still alive when the host goes would be deleted by the host, and
// then a second time by its owner.
Plot1D* TestPlot1D::makePlot(bool timeBased)
{
    auto* plot = new Plot1D(QStringLiteral("Plot"), host());
    plot->resize(900, 500);
    host()->resize(900, 500);
    host()->show();
    plot->show();
    // Both archives are reported before the filters are set and before a test adds channels, so a
    // curve added later finds its slot open and its lap chosen.
    plot->archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    plot->archiveStatusUpdate(true, 1, QStringLiteral("run1"));
    if (timeBased)
        plot->setTimeBased();
    // The slots get different laps: slot 0 the span from trigger 1 to trigger 2, slot 1 the one
    // from trigger 0 to trigger 1. Their start times differ, so a test notices when a time of one
    // slot is used for the other. The reference lap is the earlier of the two.
    plot->setFilterRange(m_session->lapTriggerMs(1), m_session->lapTriggerMs(2), 0);
    plot->setFilterRange(m_session->lapTriggerMs(0), m_session->lapTriggerMs(1), 1);
    return plot;
}

void TestPlot1D::durationTexts_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    // 83456 ms is 1 × 60000 + 23 × 1000 + 456. Below an hour the minutes have no leading zero,
    // while seconds and milliseconds are padded.
    QTest::newRow("lap time") << 83456.0 << "1:23.456";
    QTest::newRow("zero") << 0.0 << "0:00.000";
    // The hours field appears from exactly 3600000 ms on, and the minutes are then padded to two
    // digits.
    QTest::newRow("exactly one hour") << 3600000.0 << "1:00:00.000";
    QTest::newRow("one hour and more") << 3723456.0 << "1:02:03.456";
    QTest::newRow("minus one second") << -1000.0 << "-0:01.000";
    // The fraction of a millisecond is cut off. Rounding 999.9 would give 1000 and show as
    // 0:01.000, a second that has not yet passed.
    QTest::newRow("fraction truncated") << 999.9 << "0:00.999";
    // 90000000 / 3600000 is 25: the hours run on and do not start again at a day.
    QTest::newRow("past a day") << 90000000.0 << "25:00:00.000";
}

void TestPlot1D::durationTexts()
{
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(PlotText::durationText(ms), text);
}

// The texts follow from writing the number with the given decimals and then dropping trailing
// zeros, and the point if nothing is left behind it. 12.5 with six decimals is 12.500000 and ends
// as 12.5; the zeros of 100 stand before the point and stay.
void TestPlot1D::numberLabels_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("text");
    QTest::newRow("trailing zeros") << 12.5 << 6 << "12.5";
    // With two decimals -0.001 becomes -0.00, which shortens to -0. The sign tells the reader that
    // the value lies just below zero.
    QTest::newRow("sign kept") << -0.001 << 2 << "-0";
    QTest::newRow("whole") << 100.0 << 6 << "100";
    QTest::newRow("no point") << 3.0 << 0 << "3";
    QTest::newRow("two decimals") << 3.0 << 2 << "3";
}

void TestPlot1D::numberLabels()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QString, text);
    QCOMPARE(PlotText::createLabel(value, precision, 'f'), text);
}

void TestPlot1D::axisLabels_data()
{
    QTest::addColumn<bool>("yAxis");
    QTest::addColumn<bool>("wholeNumbers");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Six decimals turn -0.0000001 into -0.000000, so the label is -0 and not a bare 0.
    QTest::newRow("x, zero from below") << false << false << -0.0000001 << "-0";
    QTest::newRow("x, trailing zeros") << false << false << 12.5 << "12.5";
    QTest::newRow("y, zero from below, two decimals") << true << false << -0.001 << "-0";
    // Whole numbers are rounded and not cut: -0.4 goes to -0 and, in the next row, -0.6 goes to
    // -1.
    QTest::newRow("y, zero from below, whole") << true << true << -0.4 << "-0";
    QTest::newRow("y, minus one, whole") << true << true << -0.6 << "-1";
    QTest::newRow("y, negative") << true << false << -12.25 << "-12.25";
}

// The x axis writes six decimals, the y axis two or none; a value that reads
// as zero keeps its sign.
void TestPlot1D::axisLabels()
{
    QFETCH(bool, yAxis);
    QFETCH(bool, wholeNumbers);
    QFETCH(double, value);
    QFETCH(QString, text);
    // The label is asked for through the Qwt base class, as an axis does it, so the test also
    // fails if a subclass no longer overrides label() with the right signature.
    std::unique_ptr<QwtScaleDraw> scale;
    if (yAxis)
        scale = std::make_unique<YScaleDraw>(nullptr, wholeNumbers);
    else
        scale = std::make_unique<QwtScaleDrawExt>(6);
    QCOMPARE(scale->label(value).text(), text);
}

void TestPlot1D::pluginMakesThePlot()
{
    Plot1DPlugin plugin(nullptr);
    QCOMPARE(plugin.className(), QStringLiteral("Plot1D"));
    QVERIFY(!plugin.icon().isNull());
    QSignalSpy created(&plugin, &Plot1DPlugin::signalPlotCreation);
    QSignalSpy deleted(&plugin, &Plot1DPlugin::signalPlotDeletion);
    // The spies are connected before this call, since a creation signal sent from inside
    // createGadget() would otherwise be missed.
    QWidget* gadget = plugin.createGadget(QStringLiteral("P"), host());
    QCOMPARE(QByteArray(gadget->metaObject()->className()), QByteArray("Plot1D"));
    QVERIFY(qobject_cast<AbstractGadget*>(gadget) != nullptr);
    QCOMPARE(gadget->windowTitle(), QStringLiteral("P"));
    QCOMPARE(created.count(), 1);
    QCOMPARE(gadget->property("timebase").toInt(), int(QwtPlotExt::XAxisSpace));
    // Deleting the gadget directly has to report its end at once: no event loop runs between this
    // line and the count below, so a report by way of a queued call would come too late.
    delete gadget;
    QCOMPARE(deleted.count(), 1);
}

void TestPlot1D::managerMakesAndWiresThePlot()
{
    // Declared before the manager, so the registration is in place when the manager looks up the
    // class name and outlives the manager at the end of the test.
    RegisteredPlotGadgets gadgets;
    LayoutManager manager(m_model, nullptr);
    AbstractGadget* gadget = manager.newGadget(QStringLiteral("Plot1D"), QStringLiteral("P"), true);
    auto* plot = dynamic_cast<Plot1D*>(gadget);
    QVERIFY(plot != nullptr);
    // Restart times and the zoom state reach the playback bar: each
    // connection exists (disconnecting it succeeds).
    QObject* bar = manager.getPlaybackControl();
    // The signatures are plain strings matched at run time. Renaming a signal or slot, or changing
    // its argument types, still compiles and shows up here as a failed disconnect.
    QVERIFY(QObject::disconnect(plot, SIGNAL(updateRestartTime(uint32_t, uint32_t)), bar,
                                SLOT(handleRestartTimeChange(uint32_t, uint32_t))));
    QVERIFY(QObject::disconnect(plot, SIGNAL(signalPlaybackStop()), bar, SLOT(onVisualRangeEnd())));
    QVERIFY(QObject::disconnect(plot, SIGNAL(signalZoomIn()), bar, SLOT(handleZoomIn())));
    QVERIFY(QObject::disconnect(plot, SIGNAL(signalZoomDefault()), bar, SLOT(handleZoomDefault())));
}

// Works in two halves. The first manager builds a plot, saves the layout and goes away with its
// scope; a second one reads the workspace back, so what it shows can only come from the saved
// file. The archives are opened last, to check the restored settings both without data and with
// it.
void TestPlot1D::savedLayoutRestoresThePlot()
{
    RegisteredPlotGadgets gadgets;
    // The second signal of the message is taken on purpose: a restore that forgot the signal and
    // fell back to the first one would be noticed.
    const KWTR_Signal signal = KWTR_MessageManager::getSignalFromString(
        KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT4_DX).at(1));
    QMap<QString, QVariant> speedInfo;
    {
        LayoutManager manager(m_model, nullptr);
        auto* plot =
            dynamic_cast<Plot1D*>(manager.newGadget(QStringLiteral("Plot1D"), QStringLiteral("P"), true));
        QVERIFY(plot != nullptr);
        plot->addChannelsToPlot({channel(kSpeedPath)});
        // The signal has to be announced before the channel is added. It is kept as pending and
        // used by the next channel of that message, as the channel's path alone does not say which
        // of its signals to plot.
        plot->setNextChannelSignal(KWTR_MSG_NCM_DBG_MOT4_DX, signal);
        plot->addChannelsToPlot({channel(debugWordPath())});
        plot->setTimeBased();
        plot->setCurveDisplayModeOverlay();
        QwtPlotCurveExt* speed = plot->getCurveAtPos(0, 0);
        speed->setYAutoscale(false);
        speed->setYScaleMin(10.0);
        speed->setYScaleMax(400.0);
        // Taken after the range was fixed at 10 to 400. The comparisons further down use this one
        // copy for both stages of the restore.
        speedInfo = plot->getChannelInfo(kSpeedPath, KWTR_SIG_NONE);
        bool ok = false;
        manager.autoSaveLayout(&ok, nullptr, true);
        QVERIFY(ok);
        // The workspace is closed and deferred work is run while the first manager still exists,
        // so its windows are cleared up before its scope ends.
        QVERIFY(m_model->closeWorkspace());
        flushDeferred();
    }
    // The second manager has to exist before the workspace is opened, because it is the one that
    // rebuilds the windows when the model opens the file.
    LayoutManager manager(m_model, nullptr);
    QCOMPARE(m_model->openWorkspace(m_folder.path(QStringLiteral("1.wks"))), 0);
    flushDeferred();
    const QList<QMdiSubWindow*> windows = manager.layoutAt(0)->subWindowList();
    QCOMPARE(windows.size(), 1);
    auto* plot = qobject_cast<Plot1D*>(windows.first()->widget());
    QVERIFY(plot != nullptr);
    QCOMPARE(plot->getTimebase(), QwtPlotExt::XAxisTime);
    QCOMPARE(plot->getDisplayMode(), QwtPlotExt::DisplayModeOverlay);
    // Order counts here: the restored curves must keep their positions, and the signal is then
    // looked up at index 1, the place of the debug message.
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>({kSpeedPath, debugWordPath()}));
    QCOMPARE(plot->curveSignal(1), signal);
    // Before the session opens the fixed range reads back as restored: a save
    // now (the manager saves right after a load) keeps it.
    QCOMPARE(plot->getChannelInfo(kSpeedPath, KWTR_SIG_NONE), speedInfo);
    // With the session open again the curves show their saved ranges.
    const QString archive = m_folder.path(QStringLiteral("Circuit/run1.hdf5"));
    for (int slot : {0, 1})
        QCOMPARE(m_model->openArchive(archive, m_folder.derivedFolder(), slot, true), 0);
    flushDeferred();
    QCOMPARE(plot->getChannelInfo(kSpeedPath, KWTR_SIG_NONE), speedInfo);
    // The saved ranges would read back correctly even with no samples, so this checks that the
    // curve really loaded data from the archive.
    QVERIFY(plot->getCurveAtPos(0, 0)->dataSize() > 0);
}

void TestPlot1D::curvesOfBothSlotsAndColours()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    QList<WorkspaceChannel*> channels;
    for (const QString& path : {kSpeedPath, kEnginePath, kLatitudePath})
        channels << channel(path);
    plot->addChannelsToPlot(channels);
    QCOMPARE(plot->getCurveCount(), 3);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>({kSpeedPath, kEnginePath, kLatitudePath}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(plot->getCurveAtPos(i, 0)->pen().color(), PlotText::curveColor(i));
    // Already plotted: not again.
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QCOMPARE(plot->getCurveCount(), 3);
    // The start of the x axis is the start of the slot's own lap. Index 2 stands for the
    // comparison and not for a slot, so it has no start and gives -1.
    QCOMPARE(plot->getStartingXAxisTick(0), double(m_session->lapTriggerMs(1)));
    QCOMPARE(plot->getStartingXAxisTick(2), -1.0);
    // Curve lookup does accept 2, for the comparison, and then answers from the list of slot 0. An
    // index beyond that gives null instead of reading past the lists.
    QVERIFY(plot->getCurveAtPos(0, 2) == plot->getCurveAtPos(0, 0));
    QVERIFY(plot->getCurveAtPos(0, 3) == nullptr);

    // Compare: one white dash-dot " [R]" curve per channel at the same index.
    plot->selectSourceArchive(2);
    QVERIFY(plot->isCompareMode());
    QCOMPARE(plot->getCurveList(0).size(), 3);
    QCOMPARE(plot->getCurveList(1).size(), 3);
    for (const QwtPlotCurveExt* ref : plot->getCurveList(1)) {
        QCOMPARE(ref->pen().color(), QColor(Qt::white));
        QCOMPARE(ref->pen().style(), Qt::DashDotLine);
        QVERIFY(ref->title().text().endsWith(QStringLiteral(" [R]")));
    }
    QCOMPARE(plot->getStartingXAxisTick(1), double(m_session->lapTriggerMs(0)));
    // Back to the reference alone: its list only, titles with " [R]".
    plot->selectSourceArchive(1);
    QCOMPARE(plot->getActiveIndex(), 1);
    QCOMPARE(plot->getCurveList(0).size(), 0);
    QCOMPARE(plot->getCurveCount(), 3);
    // Shown alone, the reference uses the ordinary palette again; white is kept for the
    // comparison, where it has to stand apart from the lap's coloured curves.
    QCOMPARE(plot->getCurveAtPos(0, 1)->pen().color(), PlotText::curveColor(0));
    // The legend label of each curve shows its value at the cursor, found by
    // the curve itself.
    const auto* label = qobject_cast<QwtLegendLabel*>(
        plot->legend()->legendWidget(plot->itemToInfo(plot->getCurveAtPos(0, 1))));
    QVERIFY(label != nullptr);
    QVERIFY(label->text().text().contains(QStringLiteral("km/h")));
}

void TestPlot1D::curveMetaObject()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QVERIFY(curve != nullptr);
    // Every property of the curve is a full Qt property; saved layouts hold
    // the first five only.
    const QMetaObject* meta = curve->metaObject();
    // The width is among the six properties checked here but not among the saved ones below.
    // Marking a property as stored is thus not what puts it into a layout.
    for (const char* name : {"yAutoscale", "yAutofit", "yScaleMin", "yScaleMax", "raw", "width"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        QVERIFY2(property.isValid() && property.isReadable() && property.isWritable(), name);
        QVERIFY2(property.isStored() && property.isDesignable() && property.isScriptable(), name);
    }
    // QMap returns its keys sorted, so the expected list is in alphabetical order and not in the
    // order of declaration.
    QCOMPARE(curve->properties().keys(),
             QList<QString>({"raw", "yAutofit", "yAutoscale", "yScaleMax", "yScaleMin"}));
    curve->setPenWidth(1.5);
    // The pen keeps its fractional width but the property is an integer: 1.5 reads back as 1, cut
    // off and not rounded to 2.
    QCOMPARE(curve->property("width").toInt(), 1);
    // With several base classes, each base can start at a different address inside the object. The
    // comparison with static_cast checks that the cast by name returns the address of that very
    // base and not just the start of the curve.
    QVERIFY(curve->qt_metacast("QwtPlotCurve") == static_cast<QwtPlotCurve*>(curve));
    QVERIFY(curve->qt_metacast("SavableWidget") == static_cast<SavableWidget*>(curve));
}

void TestPlot1D::stripsAndCursorOnScreen()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath), channel(kEnginePath)});
    // Seven seconds into the lap of slot 0, on the absolute time line of the session.
    const double cursor = m_session->lapTriggerMs(1) + 7000.0;
    plot->updateTime(cursor, true);
    plot->replot();
    // The first pass shows the lap alone, the second the comparison. Switching the source comes
    // first, then the time is set again and the plot redrawn, so that the picture and the picker
    // describe the same state.
    for (bool compare : {false, true}) {
        if (compare) {
            plot->selectSourceArchive(2);
            plot->updateTime(cursor, true);
            plot->replot();
        }
        QVERIFY(QTest::qWaitForWindowExposed(host()));
        QCoreApplication::processEvents();
        const QImage shot = plot->grab().toImage();
        shot.save(QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/plot1d_%1.png")
                      .arg(compare ? QStringLiteral("compare") : QStringLiteral("parallel")));
        const QRect canvasRect = plot->canvas()->geometry();
        // Cutting out the canvas makes pixel positions directly comparable with the curves' maps.
        // It also keeps the white title of the plot out of the later search for white pixels.
        const QImage canvas = shot.copy(canvasRect);
        for (int i = 0; i < 2; ++i) {
            const QwtPlotCurveExt* curve = plot->getCurveAtPos(i, 0);
            const QPair<int, int> strip = stripRows(curve);
            QList<int> rows, columns;
            rowsAndColumnsOf(canvas, curve->pen().color(), &rows, &columns);
            // Compared with an equal reference, the white curve may hide it.
            if (!compare)
                QVERIFY2(rows.size() > 100,
                         qPrintable(QStringLiteral("curve %1: %2 pixels").arg(i).arg(rows.size())));
            // Spline overshoot allowed: a few pixels around the strip.
            for (int y : qAsConst(rows))
                QVERIFY2(y >= strip.first - 4 && y <= strip.second + 4,
                         qPrintable(QStringLiteral("curve %1 row %2 outside %3..%4")
                                        .arg(i)
                                        .arg(y)
                                        .arg(strip.first)
                                        .arg(strip.second)));
            // Both reference curves are white and cannot be told apart, so their pixels are
            // checked against the whole span from the top of the first strip to the bottom of the
            // second.
            if (compare) {
                // The white reference curve lies in the same strips.
                QList<int> whiteRows, whiteColumns;
                rowsAndColumnsOf(canvas, Qt::white, &whiteRows, &whiteColumns);
                QVERIFY(whiteRows.size() > 100);
                const QPair<int, int> first = stripRows(plot->getCurveAtPos(0, 0));
                const QPair<int, int> last = stripRows(plot->getCurveAtPos(1, 0));
                for (int y : qAsConst(whiteRows))
                    QVERIFY(y >= first.first - 4 && y <= last.second + 4);
            }
        }
        // The cursor line stands in the column of the cursor time.
        const double column = plot->canvasMap(QwtPlot::xBottom).transform(plot->picker()->value().x());
        QList<int> rows, columns;
        rowsAndColumnsOf(canvas, QColor(QStringLiteral("#18abff")), &rows, &columns);
        QVERIFY(rows.size() > canvas.height() / 2);
        for (int x : qAsConst(columns))
            QVERIFY2(qAbs(x - column) <= 1.0, qPrintable(QStringLiteral("%1 vs %2").arg(x).arg(column)));
        // Reaches the same column by a second route: the curve's map takes the absolute session
        // time, while the canvas map takes the picker's axis value. p1() is subtracted on both
        // sides and cancels out, so the last check says that the two routes agree to one pixel.
        const double expected =
            plot->getCurveAtPos(0, 0)->getXMap().transform(cursor) - plot->canvasMap(QwtPlot::xBottom).p1();
        QVERIFY(qAbs(column - plot->canvasMap(QwtPlot::xBottom).p1() - expected) <= 1.0);
    }
}

// A run of neighbouring samples in one pixel column is reduced to its first, lowest, highest and
// last sample, in their original order and without repeats. That is enough to cover the same
// pixels, since a line within a single column only shows how far it reaches.
void TestPlot1D::columnExtremes_data()
{
    // One unit of x per pixel column: column = x rounded.
    QTest::addColumn<QPolygonF>("samples");
    QTest::addColumn<QPolygonF>("expected");
    QTest::newRow("single sample") << polyline({{3, 3}}) << polyline({{3, 3}});
    // All five x values round to column 0. The first (1), the highest (5), the lowest (-2) and the
    // last (3) stay; the 0 at 0.35 is none of these and is dropped. The high comes before the low
    // because the samples come in that order.
    QTest::newRow("high before low") << polyline({{0.1, 1}, {0.2, 5}, {0.3, -2}, {0.35, 0}, {0.4, 3}})
                                     << polyline({{0.1, 1}, {0.2, 5}, {0.3, -2}, {0.4, 3}});
    // Here the first sample is also the lowest and the last also the highest, so two points are
    // left and none is written twice.
    QTest::newRow("extremes at the ends")
        << polyline({{0, 0}, {0.1, 1}, {0.2, 2}}) << polyline({{0, 0}, {0.2, 2}});
    QTest::newRow("two columns") << polyline({{0, 1}, {0.1, 3}, {0.2, 2}, {1, 5}, {1.1, 4}, {1.2, 4.5}})
                                 << polyline({{0, 1}, {0.1, 3}, {0.2, 2}, {1, 5}, {1.1, 4}, {1.2, 4.5}});
    // The line leaves column 0 for column 1 and comes back. The second visit is a run of its own
    // with its own extremes; merging it with the first would lose the strokes between the two
    // columns.
    QTest::newRow("column left and entered again")
        << polyline({{0, 1}, {0.1, 9}, {1, 2}, {0.2, 3}, {0.3, 0}, {0.4, 1}})
        << polyline({{0, 1}, {0.1, 9}, {1, 2}, {0.2, 3}, {0.3, 0}, {0.4, 1}});
    // Columns this far out do not fit into an int. The samples beyond the canvas count as one
    // column, so the run from 1e12 to 5e12 keeps 1, 7, -1 and 3 and drops the 4.
    QTest::newRow("far outside the canvas")
        << polyline({{5, 0}, {1e12, 1}, {2e12, 7}, {3e12, -1}, {4e12, 4}, {5e12, 3}})
        << polyline({{5, 0}, {1e12, 1}, {2e12, 7}, {3e12, -1}, {5e12, 3}});
}

void TestPlot1D::columnExtremes()
{
    QFETCH(QPolygonF, samples);
    QFETCH(QPolygonF, expected);
    QwtScaleMap xMap;
    xMap.setScaleInterval(0.0, 10.0);
    xMap.setPaintInterval(0.0, 10.0);
    const QwtPointSeriesData data(samples);
    // Both indices are inclusive, hence the size minus one.
    QCOMPARE(QPolygonF(QwtPlotCurveExt::columnExtremes(data, 0, samples.size() - 1, xMap)), expected);
}

void TestPlot1D::denseCurvesDrawnThroughColumnExtremes()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath), channel(kEnginePath)});
    // A narrow canvas: the lap holds many more samples than pixel columns.
    plot->resize(400, 300);
    QVERIFY(QTest::qWaitForWindowExposed(host()));
    plot->replot();
    QCoreApplication::processEvents();
    const QRect rect = plot->canvas()->contentsRect();
    for (int i = 0; i < 2; ++i) {
        QwtPlotCurveExt* curve = plot->getCurveAtPos(i, 0);
        // Only lines through the rounded points compare to the pixel: the
        // spline fitter resamples a full polyline to a fixed point count.
        curve->setCurveAttribute(QwtPlotCurve::Fitted, false);
        const QwtScaleMap xMap = curve->getXMap();
        const QwtScaleMap yMap = curve->getYMap();
        const int n = int(curve->dataSize());
        // The reduction keeps at most four points for each column, so it only pays, and only
        // shows, when there are more samples than that. For a canvas 300 pixels wide this asks for
        // more than 1204 samples.
        QVERIFY2(n > 4 * (rect.width() + 1), qPrintable(QStringLiteral("%1 samples").arg(n)));
        const QVector<QPointF> extremes = QwtPlotCurveExt::columnExtremes(*curve->data(), 0, n - 1, xMap);
        // Four points for each column, with a little room for columns at and beyond the edges: at
        // most 1212 for a width of 300. The first and last samples have to survive as well, or the
        // curve would start late or end early.
        QVERIFY(extremes.size() <= 4 * (rect.width() + 3));
        QCOMPARE(extremes.first(), curve->sample(0));
        QCOMPARE(extremes.last(), curve->sample(size_t(n - 1)));
        // With the plot's own pen the steps are filled, not stroked: the very
        // pixels of the column extremes' polyline stroked whole by Qt.
        {
            // The comparison below is only meant for steps drawn with the pen the plot itself
            // sets. If either default changes, the test stops here with a clear reason and not
            // with two pictures that differ.
            QCOMPARE(curve->style(), QwtPlotCurve::Steps);
            QCOMPARE(curve->pen().widthF(), 1.5);
            QwtPlotCurve whole;
            whole.setSamples(extremes);
            whole.setStyle(curve->style());
            whole.setPen(curve->pen());
            whole.setOrientation(curve->orientation());
            // Clipping by Qwt would alter the polyline before it is stroked. The painter's own
            // clip rectangle limits the drawing instead, in the same way for both pictures.
            whole.setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
            auto paint = [&](const QwtPlotItem& item) {
                QImage image(rect.right() + 2, rect.bottom() + 2, QImage::Format_RGB32);
                image.fill(Qt::black);
                QPainter painter(&image);
                painter.setClipRect(rect);
                item.draw(&painter, xMap, yMap, QRectF(rect));
                return image;
            };
            const QImage filled = paint(*curve);
            // Splitting is a global switch of QwtPainter, so its old value is saved and put back
            // right after the one drawing that needs it off. No check may stand in between: a
            // failing QVERIFY returns at once and would leave the switch changed for the tests
            // that follow.
            const bool splitting = QwtPainter::polylineSplitting();
            QwtPainter::setPolylineSplitting(false);
            const QImage stroked = paint(whole);
            QwtPainter::setPolylineSplitting(splitting);
            QVERIFY(filled != QImage(filled.size(), filled.format()));
            QCOMPARE(filled, stroked);
        }
        // Pen width, and the share (percent) of pixels that may differ: a wide
        // pen also joins the segments of its pieces elsewhere, and a curve
        // that turns sharply (the speed where the brakes come on) has more
        // such joins.
        const QList<QPair<int, int>> pens = {{1, 2}, {3, 10}};
        // Curve by curve, draw() with its reduction is compared with drawSeries() over the full
        // range of samples, first with a pen of 1 and then with one of 3. The maps are the same
        // for both pictures.
        for (const auto& pen : pens) {
            const int width = pen.first;
            curve->setPenWidth(width);
            auto paint = [&](bool reduced) {
                QImage image(rect.right() + 2, rect.bottom() + 2, QImage::Format_RGB32);
                image.fill(Qt::black);
                QPainter painter(&image);
                if (reduced)
                    curve->draw(&painter, xMap, yMap, QRectF(rect));
                else
                    curve->drawSeries(&painter, xMap, yMap, QRectF(rect), 0, n - 1);
                return image;
            };
            const QImage full = paint(false);
            const QImage reduced = paint(true);
            const QRgb black = QColor(Qt::black).rgb();
            // A pixel one picture has and the other has not lies within the
            // pen's half width (rounded up) of a pixel of the other: Qwt
            // splits a polyline into pieces of seven points, and the square
            // caps at their ends, half a pen wide, fall elsewhere on a shorter
            // polyline.
            const int reach = (width + 1) / 2;
            // Searches the square around a pixel for ink. valid() is asked first, because the
            // square can stick out over the edge of the image.
            auto nextToCurve = [black, reach](const QImage& image, int x, int y) {
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                        if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) != black)
                            return true;
                return false;
            };
            int drawn = 0;
            int differing = 0;
            int stray = 0;
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x) {
                    drawn += full.pixel(x, y) != black;
                    if (full.pixel(x, y) == reduced.pixel(x, y))
                        continue;
                    ++differing;
                    // The search goes to the picture that lacks the pixel: ink found in the full
                    // drawing is looked for near the reduced curve, and ink found in the reduced
                    // one near the full curve. A pixel with no such neighbour is a real difference
                    // and not a shifted cap.
                    stray += !nextToCurve(full.pixel(x, y) != black ? reduced : full, x, y);
                }
            // Two nearly empty pictures would agree without proving anything, so the curve must
            // have drawn at least about one pixel for every second column.
            QVERIFY2(drawn > std::fabs(xMap.pDist()) / 2,
                     qPrintable(QStringLiteral("%1 pixels drawn").arg(drawn)));
            // The share is compared by multiplying and not by dividing, which keeps it exact in
            // integers. With 2000 pixels drawn and the thin pen, up to 40 may differ, but none may
            // be away from the curve.
            QVERIFY2(
                stray == 0 && differing * 100 <= pen.second * drawn,
                qPrintable(QStringLiteral("curve %1, pen %2: %3 of %4 pixels differ, %5 away from the curve")
                               .arg(i)
                               .arg(width)
                               .arg(differing)
                               .arg(drawn)
                               .arg(stray)));
        }
    }
}

// Lines of more points than the spline fitter keeps, though fewer than
// four a pixel column: a one-sample peak is drawn to its top.
void TestPlot1D::longLinesReachEveryPeak()
{
    QwtPlot plot;
    plot.resize(900, 300);
    plot.setAxisScale(QwtPlot::xBottom, 0.0, 799.0);
    plot.setAxisScale(QwtPlot::yLeft, 0.0, 100.0);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.replot();
    QwtPlotCurveExt curve(QStringLiteral("peaks"), nullptr, 0, nullptr);
    QVector<QPointF> samples;
    // Eight peaks of a single sample each, at 50, 150 and so on up to 750, on a line that is
    // otherwise flat at zero. Losing one sample would lose a whole peak.
    for (int i = 0; i < 800; ++i)
        samples << QPointF(i, i % 100 == 50 ? 100.0 : 0.0);
    curve.setSamples(samples);
    curve.setStyle(QwtPlotCurve::Lines);
    curve.setPen(QPen(Qt::white, 1.0));
    curve.attach(&plot);
    const QwtScaleMap xMap = curve.getXMap();
    const QwtScaleMap yMap = curve.getYMap();
    // Makes sure that the 800 samples stay below four for each pixel column, the case this test is
    // about. On a narrower canvas the reduction to column extremes would keep the peaks and hide a
    // fault of the fitter.
    QVERIFY(xMap.pDist() > 800.0 / 4.0);
    const QRect rect = plot.canvas()->contentsRect();
    QImage image(rect.right() + 2, rect.bottom() + 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        curve.draw(&painter, xMap, yMap, QRectF(rect));
    }
    const int top = qRound(yMap.transform(100.0));
    for (int i = 50; i < 800; i += 100) {
        const int column = qRound(xMap.transform(i));
        bool reached = false;
        // Rounding can put the tip one column to either side, so three columns are searched. The
        // row gets no such slack, as reaching the top is the point of the test.
        for (int x = column - 1; x <= column + 1; ++x)
            reached = reached || image.pixel(x, top) == QColor(Qt::white).rgb();
        QVERIFY2(reached,
                 qPrintable(QStringLiteral("peak %1 at column %2, row %3").arg(i).arg(column).arg(top)));
    }
    curve.detach();
}

void TestPlot1D::fixedRangeRunEndedByAGap_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<double>("third");
    QTest::addColumn<bool>("leaves");
    // Each style gets four rows. "third" is the y of sample 3, and "leaves" says whether a stroke
    // up to the edge of the range is expected there. NaN has to behave just like the special value
    // for a missing sample.
    for (int style : {int(QwtPlotCurve::Steps), int(QwtPlotCurve::Lines)}) {
        const char* name = style == QwtPlotCurve::Steps ? "steps" : "lines";
        QTest::addRow("%s, no value", name) << style << true << double(NO_SAMPLE_VALUE) << false;
        QTest::addRow("%s, NaN", name) << style << true << qQNaN() << false;
        QTest::addRow("%s, above the range", name) << style << true << 40.0 << true;
        QTest::addRow("%s, no value, no fixed range", name)
            << style << false << double(NO_SAMPLE_VALUE) << false;
    }
}

// A run inside a fixed range [0, 10] ended at sample 3: by a sample above the
// range it gets a segment up to the range's top; by a sample without a value
// it stops at its last sample, as the next run starts at its first. No stroke
// of the runs around the gap leaves the range, fitted lines included.
void TestPlot1D::fixedRangeRunEndedByAGap()
{
    QFETCH(int, style);
    QFETCH(bool, fixed);
    QFETCH(double, third);
    QFETCH(bool, leaves);
    QVector<QPointF> points;
    // Sample 3 is the one under test. Sample 8, at 50, lies above the range in every row, so a
    // fixed range has something to cut off even where sample 3 has no value. The runs inside the
    // range are then 0 to 2, 4 to 7, and sample 9 alone.
    for (int i = 0; i < 10; ++i)
        points << QPointF(i, i == 3 ? third : i == 8 ? 50.0 : 5.0);
    const DrawnCurve shown = drawFixedRangeCurve(points, QwtPlotCurve::CurveStyle(style), fixed);
    QVERIFY(shown.exposed);
    const QImage& image = shown.image;
    const QwtScaleMap& xMap = shown.xMap;
    const QwtScaleMap& yMap = shown.yMap;
    const QRect& rect = shown.rect;
    // Ink above the runs' line between samples 2 and 4, up to the top.
    int ink = 0;
    // The window runs from sample 2 to sample 4 and from the row of 10 down to just above the row
    // of 5. The two rows left out at the bottom belong to the runs' own line, which would
    // otherwise be counted as a stroke leaving them.
    for (int x = qRound(xMap.transform(2.0)) - 1; x <= qRound(xMap.transform(4.0)) + 1; ++x)
        for (int y = qRound(yMap.transform(10.0)) - 1; y < qRound(yMap.transform(5.0)) - 2; ++y)
            ink += image.pixel(x, y) == QColor(Qt::red).rgb() ? 1 : 0;
    QVERIFY2((ink > 0) == leaves, qPrintable(QStringLiteral("%1 pixels above the runs").arg(ink)));
    // Nothing around the gap outside [0, 10].
    int far = 0;
    // The axis reaches up to 60, so a line drawn on to the sample at 40 would be visible here. One
    // row of slack on each side allows for the thickness of the pen along the edges of the range.
    for (int x = qRound(xMap.transform(2.0)) - 1; x <= qRound(xMap.transform(4.0)) + 1; ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (y < qRound(yMap.transform(10.0)) - 1 || y > qRound(yMap.transform(0.0)) + 1)
                far += image.pixel(x, y) == QColor(Qt::red).rgb() ? 1 : 0;
    QVERIFY2(far == 0, qPrintable(QStringLiteral("%1 pixels outside [0, 10] around the gap").arg(far)));
    // Both runs are drawn (a fitted line may pass a pixel off its points).
    const int row = qRound(yMap.transform(5.0));
    // One point inside the run before the gap and one inside the run after it. Without this check
    // a curve that draws nothing would pass the rows that expect no ink.
    for (double x : {1.0, 5.0}) {
        bool drawn = false;
        for (int y = row - 1; y <= row + 1; ++y)
            drawn = drawn || image.pixel(qRound(xMap.transform(x)), y) == QColor(Qt::red).rgb();
        QVERIFY2(drawn, qPrintable(QStringLiteral("no run at x = %1").arg(x)));
    }
}

void TestPlot1D::fixedRangeSticksOnlyForValues_data()
{
    QTest::addColumn<double>("third");
    QTest::addColumn<double>("fourth");
    QTest::addColumn<bool>("stickAtThird");
    QTest::addColumn<bool>("stickAtFourth");
    // The order of the two samples is swapped between the first two rows, so that a gap is tried
    // both at the end and at the start of the stretch between the runs.
    const double none = double(NO_SAMPLE_VALUE);
    QTest::newRow("above, then no value") << 40.0 << none << true << false;
    QTest::newRow("no value, then above") << none << 40.0 << false << true;
    QTest::newRow("both above") << 40.0 << 40.0 << true << true;
}

// Sticks in a fixed range [0, 10]: the samples above it between two runs get
// a stick up to the range's top; a sample without a value gets none.
void TestPlot1D::fixedRangeSticksOnlyForValues()
{
    QFETCH(double, third);
    QFETCH(double, fourth);
    QFETCH(bool, stickAtThird);
    QFETCH(bool, stickAtFourth);
    QVector<QPointF> points;
    // Samples 3 and 4 lie next to each other between two runs at 5, so they are handled as one
    // stretch outside the range although each needs its own decision.
    for (int i = 0; i < 10; ++i)
        points << QPointF(i, i == 3 ? third : i == 4 ? fourth : i == 8 ? 50.0 : 5.0);
    const DrawnCurve shown = drawFixedRangeCurve(points, QwtPlotCurve::Sticks, true);
    QVERIFY(shown.exposed);
    const QImage& image = shown.image;
    const QwtScaleMap& xMap = shown.xMap;
    const QwtScaleMap& yMap = shown.yMap;
    // Ink in a sample's column between the runs' level and the range's top.
    const auto stickAt = [&](double x) {
        int ink = 0;
        const int column = qRound(xMap.transform(x));
        for (int y = qRound(yMap.transform(10.0)) + 1; y < qRound(yMap.transform(5.0)) - 2; ++y)
            ink += image.pixel(column, y) == QColor(Qt::red).rgb() ? 1 : 0;
        return ink > 0;
    };
    QCOMPARE(stickAt(3.0), stickAtThird);
    QCOMPARE(stickAt(4.0), stickAtFourth);
}

void TestPlot1D::fixedRangeEnteredUpsideDown_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("lines") << int(QwtPlotCurve::Lines);
    QTest::newRow("steps") << int(QwtPlotCurve::Steps);
    QTest::newRow("dots") << int(QwtPlotCurve::Dots);
    QTest::newRow("sticks") << int(QwtPlotCurve::Sticks);
}

// A fixed range entered as [10, 0] holds what [0, 10] holds: the same runs,
// leaving and entering through the same edges, the sticks of the samples
// outside it reaching the same top.
void TestPlot1D::fixedRangeEnteredUpsideDown()
{
    QFETCH(int, style);
    QVector<QPointF> points;
    // The line alternates between 5 and 6, leaves upwards at sample 3 and downwards at sample 6.
    // Both edges are crossed in both directions, so a swapped minimum and maximum would show at
    // either of them.
    for (int i = 0; i < 10; ++i)
        points << QPointF(i, i == 3 ? 40.0 : i == 6 ? -30.0 : 5.0 + i % 2);
    const DrawnCurve upright = drawFixedRangeCurve(points, QwtPlotCurve::CurveStyle(style), true, 0.0, 10.0);
    const DrawnCurve upsideDown =
        drawFixedRangeCurve(points, QwtPlotCurve::CurveStyle(style), true, 10.0, 0.0);
    QVERIFY(upright.exposed && upsideDown.exposed);
    // Two blank pictures would also be equal, so the upright one must have ink before the
    // comparison means anything.
    int ink = 0;
    for (int y = 0; y < upright.image.height(); ++y)
        for (int x = 0; x < upright.image.width(); ++x)
            ink += upright.image.pixel(x, y) == QColor(Qt::red).rgb() ? 1 : 0;
    QVERIFY(ink > 0);
    // The pictures can be compared pixel by pixel because both plots have the same size and axes;
    // the order of the two limits is the one thing that differs.
    QVERIFY2(upsideDown.image == upright.image, "the range upside down draws otherwise");
}

void TestPlot1D::hostileDropsAreIgnored()
{
    std::unique_ptr<Plot1D> plot(makePlot(false));
    // Qt's item-view data naming node addresses, and junk under our own type:
    // neither is read.
    QByteArray addresses;
    {
        QDataStream out(&addresses, QIODevice::WriteOnly);
        // One address belongs to a live node and the other to nothing, both written as plain
        // numbers. The curve count at the end shows that even the real one was not turned into a
        // curve.
        out << quint64(reinterpret_cast<quintptr>(channel(kSpeedPath))) << quint64(0xdeadbeef);
    }
    QMimeData standard;
    standard.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), addresses);
    QMimeData junk;
    junk.setData(QStringLiteral("application/x-orvane-explorer-items"), QByteArray("\x01\x02\x03", 3));
    for (QMimeData* data : {&standard, &junk}) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot.get(), &enter);
        QVERIFY(!enter.isAccepted());
        // The drop is sent although the enter event was refused, which Qt itself would not do.
        // This way the drop handler has to refuse the data on its own account and cannot lean on
        // the earlier refusal.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(plot.get(), &drop);
        QVERIFY(!drop.isAccepted());
    }
    QCOMPARE(plot->getCurveCount(), 0);
}

void TestPlot1D::debugMessageSignalsBecomeCurves()
{
    std::unique_ptr<Plot1D> plot(makePlot(false));
    WorkspaceChannel* word = channel(debugWordPath());
    QVERIFY(word != nullptr);
    const QStringList names = KWTR_MessageManager::getSignalsFromMessage(KWTR_MSG_NCM_DBG_MOT4_DX);
    QVERIFY(names.size() >= 3);
    // Has to be set up before dropChannels(), which opens the dialog and does not return until it
    // is closed. The function given here runs while that call is waiting.
    onNextModal([&names](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        for (int i = 0; i < 3; ++i)
            list->findItems(names.at(i), Qt::MatchExactly).first()->setSelected(true);
        // Making an item current normally replaces the selection. The Select flag adds to it, so
        // the three items chosen above stay selected when OK is clicked.
        list->setCurrentItem(list->findItems(names.at(0), Qt::MatchExactly).first(),
                             QItemSelectionModel::Select);
        QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    plot->dropChannels({word});
    QCOMPARE(plot->getCurveCount(), 3);
    // The three curves share one path, so only the signal tells them apart. The set has to reach a
    // size of 3, which fails if one signal was plotted twice.
    QSet<int> seen;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(plot->getPlottedCurveID().at(i), word->getPath());
        seen.insert(plot->curveSignal(i));
        QVERIFY(plot->getCurveAtPos(i, 0)->dataSize() > 0);
    }
    QCOMPARE(seen.size(), 3);
    // A signal left pending would be picked up by the next channel of this message, so it must be
    // cleared once the curves are made.
    QCOMPARE(plot->m_pendingSignal, KWTR_SIG_NONE);
    // A cancelled dialog adds nothing.
    onNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    plot->dropChannels({word});
    QCOMPARE(plot->getCurveCount(), 3);
    // Dropped with another channel, the message channel is left out.
    plot->dropChannels({word, channel(kSpeedPath)});
    // The count goes up by one only, for the speed. With several channels dropped at once no
    // dialog is prepared here, and none may open.
    QCOMPARE(plot->getCurveCount(), 4);
}

void TestPlot1D::channelsOfOtherDepthRefused()
{
    std::unique_ptr<Plot1D> plot(makePlot(false));
    // A node whose channel the archive lacks has no depth of 1.
    WorkspaceChannel missing(m_model->getWksRef(), nullptr, kFastDim + QStringLiteral("::missing"));
    QVERIFY(missing.getDepth() != 1);
    // The refused node comes first in the list, which shows that it is skipped and does not end
    // the adding of the channels after it.
    plot->addChannelsToPlot({&missing, channel(kSpeedPath)});
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>({kSpeedPath}));
}

void TestPlot1D::titleFollowsArchivesAndDataSet()
{
    std::unique_ptr<Plot1D> plot(makePlot(false));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    // A failing QCOMPARE returns from the lambda and not from the test, so the failure is recorded
    // and the remaining titles are still checked.
    auto checkTitle = [&](const QString& expected) {
        const QwtText title = plot->title();
        QCOMPARE(title.text(), expected);
        QCOMPARE(title.color(), QColor(Qt::white));
        QCOMPARE(title.font().pointSize(), 8);
    };
    checkTitle(QStringLiteral("Current Lap"));
    plot->selectSourceArchive(1);
    checkTitle(QStringLiteral("Reference Lap"));
    plot->selectSourceArchive(2);
    checkTitle(QStringLiteral("Current Lap VS Reference Lap"));
    // One archive alone: no title.
    plot->archiveStatusUpdate(false, 1, QString());
    QCOMPARE(plot->title().text(), QString());
    QVERIFY(!plot->isCompareMode());
}

void TestPlot1D::filterOfSlotsOnly()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    qreal x0 = 0, x1 = 0;
    QVERIFY(plot->getCurveAtPos(0, 0)->curveData()->getXRange(&x0, &x1));
    QCOMPARE(x0, double(m_session->lapTriggerMs(1)));
    // The manager's reset hands tab positions on as slots: nothing changes.
    plot->setFilterRange(0, 0, 2);
    plot->setFilterRange(5, 6, 7);
    plot->setVisualRange(5, 6, 3);
    QVERIFY(plot->getCurveAtPos(0, 0)->curveData()->getXRange(&x0, &x1));
    QCOMPARE(x0, double(m_session->lapTriggerMs(1)));
    // Clearing the filter loads the whole range of laps.
    plot->setFilterRange(0, 0, 0);
    QVERIFY(plot->getCurveAtPos(0, 0)->curveData()->getXRange(&x0, &x1));
    QCOMPARE(x0, double(m_session->lapTriggerMs(0)));
    QCOMPARE(x1, double(m_session->lapTriggerMs(2)));
}

void TestPlot1D::zoomPublishesWindowsAndRestartTimes()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    plot->selectSourceArchive(2);
    QSignalSpy windows(plot.get(), &QwtPlotExt::visualRangeChanged);
    QSignalSpy restarts(plot.get(), &QwtPlotExt::updateRestartTime);
    QSignalSpy zoomIns(plot.get(), &QwtPlotExt::signalZoomIn);
    plot->updateTime(m_session->lapTriggerMs(1) + 5000.0, true);
    // In the comparison a single zoom has to publish two windows, one for each slot and slot 0
    // first. The third argument of the signal is the slot.
    plot->zoomIn();
    QCOMPARE(zoomIns.count(), 1);
    QCOMPARE(windows.count(), 2);
    const uint32_t lap0 = m_session->lapTriggerMs(1);
    const uint32_t ref0 = m_session->lapTriggerMs(0);
    const uint32_t begin0 = windows.at(0).at(0).toUInt();
    const uint32_t begin1 = windows.at(1).at(0).toUInt();
    QCOMPARE(windows.at(0).at(2).toInt(), 0);
    QCOMPARE(windows.at(1).at(2).toInt(), 1);
    // Both slots show the same span from their own lap start.
    QVERIFY2(qAbs(qint64(begin0 - lap0) - qint64(begin1 - ref0)) <= 20,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(begin0).arg(lap0).arg(begin1).arg(ref0)));
    QVERIFY(windows.at(0).at(1).toUInt() > begin0);
    QCOMPARE(restarts.last().at(0).toUInt(), begin0);
    // The restart time of the reference is the same distance into its own lap. With laps starting
    // at 90000 and 10000, a window beginning at 92000 gives a restart at 12000.
    QCOMPARE(restarts.last().at(1).toUInt(), ref0 + (begin0 - lap0));
    // A window narrower than a second is refused on the time axis.
    const QRectF before = plot->getZoomer()->zoomRect();
    // The width of 500 is in milliseconds on this axis. The zoomer must drop the request as a
    // whole and leave its rectangle as it was, not widen it to the allowed minimum.
    plot->getZoomer()->doZoom(QRectF(before.left(), before.top(), 500.0, before.height()), true);
    QCOMPARE(plot->getZoomer()->zoomRect(), before);
    // Back to the base publishes the laps again.
    plot->zoomDefault();
    // The last rectangle is a static member shared by the zoomers, so going back to the base has
    // to reset it as well.
    QCOMPARE(Zoomer::lastZoomedRect, plot->getZoomer()->zoomBase());
}

void TestPlot1D::visualRangeIsNotPublishedBack()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QSignalSpy windows(plot.get(), &QwtPlotExt::visualRangeChanged);
    const uint32_t lap0 = m_session->lapTriggerMs(1);
    plot->setVisualRange(lap0 + 2000, lap0 + 6000, 0);
    // A window that was set from outside must not be sent out again. Plots that pass their windows
    // on to each other would otherwise answer one another without end.
    QCOMPARE(windows.count(), 0);
    QCOMPARE(plot->visualBegin(0), lap0 + 2000);
    const QRectF rect = plot->getZoomer()->zoomRect();
    // The window is given in session time, but the zoomer counts from the start of the lap: lap0 +
    // 2000 becomes 2000. A small tolerance covers the conversion, while visualBegin() must return
    // the given time exactly.
    QVERIFY(qAbs(rect.left() - 2000.0) <= 20.0);
    QVERIFY(qAbs(rect.right() - 6000.0) <= 20.0);
}

void TestPlot1D::referenceTimeLine()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    plot->selectSourceArchive(1);
    const double lap0 = m_session->lapTriggerMs(1);
    const double ref0 = m_session->lapTriggerMs(0);
    // Times arrive on the lap's time line and are mapped once.
    plot->updateTime(lap0 + 3000.0, false);
    // The shown time is the given time less the start of the lap plus the start of the reference.
    // Mapping it twice would subtract the distance between the laps a second time and land before
    // the reference.
    QCOMPARE(plot->getActualTime(), ref0 + 3000.0);
    // Before the lap's start: clamped to the reference lap, never wrapped.
    plot->updateTime(0.0, true);
    // Time 0 lies before the lap, so its distance into the lap would be negative. In unsigned
    // numbers that would become a huge time, which is why the result is held at the start of the
    // reference.
    QCOMPARE(plot->getActualTime(), ref0);
    // Back to the lap: the time returns onto the lap's time line.
    plot->updateTime(lap0 + 4000.0, false);
    plot->selectSourceArchive(0);
    QCOMPARE(plot->getActualTime(), lap0 + 4000.0);
    // A click on the reference goes out on the lap's time line.
    plot->selectSourceArchive(1);
    QSignalSpy times(plot.get(), &QwtPlotExt::goToTime);
    const QRectF rect = plot->getZoomer()->zoomRect();
    // moveTracker() takes axis coordinates, here 2000 ms from the left edge of a plot that is not
    // zoomed. What it sends out must be lap0 + 2000, since receivers of the signal know nothing of
    // the reference's time line.
    plot->moveTracker(QPointF(rect.left() + 2000.0, 0.0));
    QCOMPARE(times.count(), 1);
    QVERIFY(qAbs(times.at(0).at(0).toDouble() - (lap0 + 2000.0)) <= 20.0);
}

void TestPlot1D::cursorKeptByRedraws_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("redraw");
    QTest::addColumn<bool>("timeBased");
    // Five rows for each kind of axis, ten in all. "shown" is the source that is selected, 0 for
    // the lap and 1 for the reference, and "redraw" names the action that the test carries out.
    for (bool timeBased : {true, false}) {
        const char* axis = timeBased ? "time axis" : "distance axis";
        QTest::addRow("lap, %s, axis switched", axis) << 0 << "axis" << timeBased;
        QTest::addRow("reference, %s, axis switched", axis) << 1 << "axis" << timeBased;
        QTest::addRow("reference, %s, units changed", axis) << 1 << "units" << timeBased;
        QTest::addRow("reference, %s, channel added", axis) << 1 << "channel" << timeBased;
        QTest::addRow("reference, %s, channel reloaded", axis) << 1 << "reload" << timeBased;
    }
}

// A redraw of the plot leaves the cursor, the x-axis title and the legend
// where the playback time put them, on the lap or on the reference lap.
void TestPlot1D::cursorKeptByRedraws()
{
    QFETCH(int, shown);
    QFETCH(QString, redraw);
    QFETCH(bool, timeBased);
    std::unique_ptr<Plot1D> plot(makePlot(timeBased));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    plot->selectSourceArchive(shown);
    const double playback = m_session->lapTriggerMs(1) + 3000.0;
    // Slot 0 shows the lap that starts at trigger 1, and slot 1 the one that starts at trigger 0,
    // so 1 - shown picks the right trigger. The playback time itself is on the lap's time line in
    // both cases.
    const double cursorTime = m_session->lapTriggerMs(1 - shown) + 3000.0;
    plot->updateTime(playback, false);
    QCOMPARE(plot->getActualTime(), cursorTime);

    // Each branch starts a different path to a redraw. The last one sends the node's own signal,
    // as if its data had been loaded again.
    if (redraw == QLatin1String("axis"))
        plot->setTimebase(timeBased ? Plot1D::XAxisSpace : Plot1D::XAxisTime);
    else if (redraw == QLatin1String("units"))
        plot->updateMeasureUnit();
    else if (redraw == QLatin1String("channel"))
        plot->addChannelsToPlot({channel(kEnginePath)});
    else
        emit channel(kSpeedPath)->dataUpdated();

    QwtPlotCurveExt* speed = plot->getCurveAtPos(0, shown);
    auto legend = [&]() {
        const auto* label =
            qobject_cast<QwtLegendLabel*>(plot->legend()->legendWidget(plot->itemToInfo(speed)));
        return label != nullptr ? label->text().text() : QString();
    };
    QCOMPARE(plot->getActualTime(), cursorTime);
    // The title, the cursor and the legend are noted right after the redraw and compared after the
    // same time has been set again. If the redraw had left one of them stale, that second update
    // would move it and the comparison would fail.
    const QString title = plot->axisTitle(QwtPlot::xBottom).text();
    const QPointF cursor = plot->picker()->value();
    const QString value = legend();
    // The same playback time relayed again draws the same.
    plot->updateTime(playback, true);
    QCOMPARE(plot->getActualTime(), cursorTime);
    QCOMPARE(title, plot->axisTitle(QwtPlot::xBottom).text());
    QCOMPARE(cursor, plot->picker()->value());
    QCOMPARE(value, legend());
}

void TestPlot1D::removeFromMenuInCompareMode()
{
    std::unique_ptr<Plot1D> plot(makePlot(false));
    plot->addChannelsToPlot({channel(kSpeedPath), channel(kEnginePath), channel(kLatitudePath)});
    plot->selectSourceArchive(2);
    plot->setupContextMenu(QPoint());
    QMenu* remove = nullptr;
    for (QMenu* menu : plot->contextMenuObject()->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("Remove"))
            remove = menu;
    QVERIFY(remove != nullptr);
    QCOMPARE(remove->actions().size(), 3);
    // The removal waits in the event queue, so the action that asked for it has returned before
    // the curves go. The count is still 3 here and changes once events are processed.
    remove->actions().at(1)->trigger();
    QCOMPARE(plot->getCurveCount(), 3); // queued
    QCoreApplication::processEvents();
    QCOMPARE(plot->getCurveList(0).size(), 2);
    QCOMPARE(plot->getCurveList(1).size(), 2);
    QCOMPARE(plot->getPlottedCurveID(), QList<QString>({kSpeedPath, kLatitudePath}));
    // The later curves move up to close the gap, in both lists alike: the latitude goes from
    // position 2 to 1. The lists have to stay in step, because a lap curve and its reference are
    // matched by index.
    QCOMPARE(plot->getCurveAtPos(1, 0)->getPosition(), 1);
    QCOMPARE(plot->getCurveAtPos(1, 1)->getPosition(), 1);
    // With no curve the sub-menu is disabled.
    plot->removeCurve(kSpeedPath);
    plot->removeCurve(kLatitudePath);
    plot->setupContextMenu(QPoint());
    // The pointer found earlier is used again, so setting up the menu a second time has to refresh
    // the existing sub-menu and not build a new one.
    QVERIFY(!remove->menuAction()->isEnabled());
}

void TestPlot1D::propertyEditorAppliesChangedRows()
{
    std::unique_ptr<Plot1D> plot(makePlot(true));
    plot->addChannelsToPlot({channel(kSpeedPath), channel(kEnginePath)});
    plot->selectSourceArchive(2);
    const QwtPlotCurveExt* engine = plot->getCurveAtPos(1, 0);
    // Remembered from before the dialogs, to show that accepting them leaves a row that was not
    // edited as it was.
    const double engineMin = engine->minYValue();
    // Accepted unchanged: nothing changes.
    onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    plot->showProperty();
    QVERIFY(engine->isYAutoscale());
    QCOMPARE(engine->minYValue(), engineMin);
    // The first row fixed at 0..300: the lap curve and its reference curve.
    onNextModal([](QWidget* modal) {
        auto* grid = modal->findChild<QGridLayout*>();
        // The widgets are found by their place in the grid. Row 1 is the first curve; column 1
        // holds the minimum, column 2 the maximum and column 3 the autoscale box. A change to the
        // dialog's layout has to be followed here.
        qobject_cast<QCheckBox*>(grid->itemAtPosition(1, 3)->widget())->setChecked(false);
        qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 1)->widget())->setValue(0.0);
        qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 2)->widget())->setValue(300.0);
        qobject_cast<QDialog*>(modal)->accept();
    });
    plot->showProperty();
    // The dialog has one row for a channel, while in the comparison there are two curves for it.
    // Both must take the fixed range, or lap and reference would be drawn to different scales.
    for (int slot : {0, 1}) {
        const QwtPlotCurveExt* speed = plot->getCurveAtPos(0, slot);
        QVERIFY(!speed->isYAutoscale());
        QCOMPARE(speed->minYValue(), 0.0);
        QCOMPARE(speed->maxYValue(), 300.0);
    }
    QVERIFY(engine->isYAutoscale());
    QCOMPARE(engine->minYValue(), engineMin);
}

void TestPlot1D::savedPropertiesRoundTrip()
{
    std::unique_ptr<Plot1D> plot(makePlot(false));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    // The plot was made with the distance axis, so the time axis read back further down can only
    // come from the saved properties.
    plot->setTimeBased();
    plot->setCurveDisplayModeOverlay();
    const QMap<QString, QVariant> saved = plot->properties();
    QCOMPARE(saved.keys(), QStringList({"displayMode", "timebase"}));
    QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    curve->setYAutoscale(false);
    curve->setYScaleMin(-5.0);
    curve->setYScaleMax(250.0);
    const QMap<QString, QVariant> curveSaved = plot->getChannelInfo(kSpeedPath, KWTR_SIG_NONE);
    QCOMPARE(curveSaved.value("yAutoscale").toBool(), false);
    QCOMPARE(curveSaved.value("yScaleMax").toDouble(), 250.0);

    std::unique_ptr<Plot1D> restored(makePlot(false));
    // The properties of the plot are restored first. Those of a curve come after its channel has
    // been added, because setChannelInfo() finds the curve by its path.
    QVERIFY(restored->restore(saved));
    restored->addChannelsToPlot({channel(kSpeedPath)});
    restored->setChannelInfo(kSpeedPath, curveSaved);
    QCOMPARE(restored->getTimebase(), QwtPlotExt::XAxisTime);
    QCOMPARE(restored->getDisplayMode(), QwtPlotExt::DisplayModeOverlay);
    QCOMPARE(restored->getChannelInfo(kSpeedPath, KWTR_SIG_NONE), curveSaved);
}

// The first three rows belong to the plot and the others to a curve. The values are wrong in
// different ways: a number outside the known choices, a text where a number or a flag is needed,
// and a number that is not finite.
void TestPlot1D::hostileSavedPropertiesRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("timebase unknown") << "timebase" << QVariant(7);
    QTest::newRow("timebase text") << "timebase" << QVariant("time");
    QTest::newRow("displayMode negative") << "displayMode" << QVariant(-1);
    QTest::newRow("yScaleMin NaN") << "yScaleMin" << QVariant(qQNaN());
    QTest::newRow("yScaleMax infinite") << "yScaleMax" << QVariant(qInf());
    QTest::newRow("yScaleMax not a number") << "yScaleMax" << QVariant("high");
    QTest::newRow("raw not a flag") << "raw" << QVariant("maybe");
}

void TestPlot1D::hostileSavedPropertiesRefused()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    std::unique_ptr<Plot1D> plot(makePlot(false));
    plot->addChannelsToPlot({channel(kSpeedPath)});
    QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    // A fixed range of 0 to 100 is set first. With autoscale on, a wrongly accepted limit might
    // not show in what the curve reports.
    curve->setYAutoscale(false);
    curve->setYScaleMin(0.0);
    curve->setYScaleMax(100.0);
    const QMap<QString, QVariant> plotBefore = plot->properties();
    const QMap<QString, QVariant> curveBefore = plot->getChannelInfo(kSpeedPath, KWTR_SIG_NONE);
    // The warning is announced before the call that causes it.
    expectMessage(QtWarningMsg, QRegularExpression(QStringLiteral("property refused")));
    if (key == QLatin1String("timebase") || key == QLatin1String("displayMode")) {
        // restore() reports the refusal through its result. setChannelInfo() in the other branch
        // is judged by its effect alone.
        QVERIFY(!plot->restore({{key, value}}));
    } else {
        // The info is the curve's present one with a single bad entry put in, so the other entries
        // would change nothing. A difference afterwards can only come from the bad one.
        QMap<QString, QVariant> info = curveBefore;
        info.insert(key, value);
        plot->setChannelInfo(kSpeedPath, info);
    }
    QCOMPARE(plot->properties(), plotBefore);
    QCOMPARE(plot->getChannelInfo(kSpeedPath, KWTR_SIG_NONE), curveBefore);
}

void TestPlot1D::closingTheWorkspaceWithCurves()
{
    auto* plot = makePlot(true);
    plot->addChannelsToPlot({channel(kSpeedPath), channel(kEnginePath)});
    plot->selectSourceArchive(2);
    // Draws the curves of both slots once while their nodes are still alive, so that the plot
    // holds whatever it keeps between redraws when the workspace closes.
    plot->replot();
    // The workspace closes and its nodes go: their curves go with them, in
    // both lists, before the nodes are freed (ASan).
    m_model->closeWorkspace();
    flushDeferred();
    QCOMPARE(plot->getCurveCount(), 0);
    QCOMPARE(plot->getCurveList(1).size(), 0);
    // A plot without curves still has to redraw. A pointer to a freed node left behind in the plot
    // would be used here or in the destructor.
    plot->replot();
    delete plot;
}

// Supplies main() for this test program. The class with Q_OBJECT is declared in a source file and
// not in a header, so its generated moc code has to be included after it.
ORVANE_QTEST_MAIN(TestPlot1D)
#include "test_plot1d.moc"
