// The plots in the main window as the program builds it, over the sample
// session: what their y axis writes (the Delta plot without a reference, the
// stacked strips of a time plot, the range the property editor sets) and the
// cursor line after Escape, the data-set buttons redrawing a plot, the Delta
// legend after a new reference and the Delta's texts after a language change.
// Pictures go to test-artifacts/plots/.
#include "ModalDriver.h"
#include "ProgramActions.h"
#include "ProgramWindow.h"

#include "AppConstants.h"
#include "Model/AppSettings.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/DiffTimeWidget/diffTimePlot.h"
#include "View/Laps/LapViewer.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/PlotWidget/Zoomer.h"
#include "sample/SampleData.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>
#include <tuple>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

using namespace AppTestSupport;

namespace {

const QColor kCursorColour(QStringLiteral("#18abff"));

QString artifact(const QString& name)
{
    return artifactPath(QStringLiteral("plots/") + name + QStringLiteral(".png"));
}

// The labels the plot's y axis writes when it paints.
QList<TextRecorder::Text> yLabels(QwtPlot* plot)
{
    QwtScaleWidget* axis = plot->axisWidget(QwtPlot::yLeft);
    TextRecorder recorder(axis->size());
    axis->render(&recorder);
    return recorder.texts();
}

QStringList texts(const QList<TextRecorder::Text>& labels)
{
    QStringList strings;
    for (const TextRecorder::Text& label : labels)
        strings << label.text;
    return strings;
}

// The canvas columns where the colour shows, as the canvas paints itself.
QSet<int> canvasColumns(QwtPlot* plot, const QColor& colour)
{
    const QImage canvas = plot->canvas()->grab().toImage();
    QSet<int> columns;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if ((canvas.pixel(x, y) & RGB_MASK) == (colour.rgb() & RGB_MASK))
                columns.insert(x);
    return columns;
}

// The canvas columns where the plot's cursor line shows.
QSet<int> cursorColumns(QwtPlot* plot)
{
    return canvasColumns(plot, kCursorColour);
}

// Whether the screen shows the widget as it draws itself now (a widget that
// is not repainted keeps its old picture on the screen).
bool shownAsDrawn(QWidget* window, QWidget* widget)
{
    const QRect onWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QImage shown =
        window->screen()
            ->grabWindow(window->winId(), onWindow.x(), onWindow.y(), onWindow.width(), onWindow.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window->grab(onWindow).toImage().convertToFormat(QImage::Format_RGB32);
    return shown == drawn;
}

// The plot's "Properties" entry; null when it is missing or disabled.
QAction* propertiesEntry(QwtPlotExt* plot)
{
    for (QAction* action : plot->contextMenuObject()->actions())
        if (action->text() == QLatin1String("Properties"))
            return action->isEnabled() ? action : nullptr;
    return nullptr;
}

// Gives the plot's first curve the fixed y range [min, max] through its
// "Properties".
void setRangeByProperties(QwtPlotExt* plot, double min, double max)
{
    QAction* properties = propertiesEntry(plot);
    QVERIFY(properties != nullptr);
    onNextModal([min, max](QWidget* modal) {
        auto* grid = modal->findChild<QGridLayout*>();
        qobject_cast<QCheckBox*>(grid->itemAtPosition(1, 3)->widget())->setChecked(false);
        qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 1)->widget())->setValue(min);
        qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 2)->widget())->setValue(max);
        qobject_cast<QDialog*>(modal)->accept();
    });
    properties->trigger();
    QTest::qWait(50);
}

// The y range of the plot's first curve as its "Properties" show it; the
// dialog is cancelled.
QPair<double, double> rangeInProperties(QwtPlotExt* plot)
{
    QPair<double, double> shown(qQNaN(), qQNaN());
    QAction* properties = propertiesEntry(plot);
    if (properties == nullptr)
        return shown;
    onNextModal([&shown](QWidget* modal) {
        auto* grid = modal->findChild<QGridLayout*>();
        shown.first = qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 1)->widget())->value();
        shown.second = qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(1, 2)->widget())->value();
        qobject_cast<QDialog*>(modal)->reject();
    });
    properties->trigger();
    return shown;
}

// "Fit y-axis" pressed; it is `on` then.
void pressFit(MainWindow& window, bool on)
{
    QAction* fit = findAction(window.layoutManager()->managerActions(), QStringLiteral("Fit y-axis"));
    QVERIFY(fit != nullptr && fit->isEnabled());
    fit->trigger();
    QCOMPARE(fit->isChecked(), on);
}

// "Fit y-axis" pressed, then pressed again.
void fitOnAndOff(MainWindow& window)
{
    pressFit(window, true);
    if (!QTest::currentTestFailed())
        pressFit(window, false);
}

// The channels plotted in other units: a speed and a pressure.
QByteArray speedPath()
{
    return QByteArray(synthetic::wks::kSpeedPath);
}

QByteArray brakePath()
{
    return QByteArray(synthetic::wks::kFastDim) + "::" + synthetic::kBrake;
}

bool near(double value, double expected)
{
    return qAbs(value - expected) <= 1e-6 * qMax(1.0, qAbs(expected));
}

// Every curve the plot shows spans [min, max] on its axis, the axis writes
// both ends and "Properties" shows them.
void expectRange(QwtPlotExt* plot, double min, double max, const char* when)
{
    for (int slot : {0, 1}) {
        if (slot != plot->getActiveIndex() && !plot->isCompareMode())
            continue;
        QVERIFY2(!plot->getCurveList(slot).isEmpty(), when);
        for (const QwtPlotCurveExt* curve : plot->getCurveList(slot))
            QVERIFY2(near(curve->minYValue(), min) && near(curve->maxYValue(), max),
                     qPrintable(QStringLiteral("%1: slot %2 spans %3 to %4")
                                    .arg(QLatin1String(when))
                                    .arg(slot)
                                    .arg(curve->minYValue(), 0, 'g', 10)
                                    .arg(curve->maxYValue(), 0, 'g', 10)));
    }
    const QStringList labels = texts(yLabels(plot));
    const QwtScaleDraw* scale = plot->axisScaleDraw(QwtPlot::yLeft);
    QVERIFY2(
        labels.contains(scale->label(min).text()) && labels.contains(scale->label(max).text()),
        qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(when), labels.join(QStringLiteral(", ")))));
    const QPair<double, double> shown = rangeInProperties(plot);
    QVERIFY2(near(shown.first, min) && near(shown.second, max),
             qPrintable(QStringLiteral("%1: properties show %2 to %3")
                            .arg(QLatin1String(when))
                            .arg(shown.first)
                            .arg(shown.second)));
}

// As in a program just started: no plot zoomed yet.
void forgetTheLastZoom()
{
    Zoomer::lastZoomedRect = QRectF();
    Zoomer::lastZoomedWhole = false;
}

// The context menu's entry `text` of the plot, in its sub-menus too.
QAction* menuEntry(QwtPlotExt* plot, const QString& text)
{
    QList<QMenu*> menus{plot->contextMenuObject()};
    while (!menus.isEmpty()) {
        for (QAction* action : menus.takeFirst()->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu() != nullptr)
                menus << action->menu();
        }
    }
    return nullptr;
}

// Drags a zoom rectangle with the right button across the canvas, between
// the fractions `from` and `to` of its width; returns the plot x it spans.
QPair<double, double> dragZoom(QwtPlot* plot, double from, double to)
{
    QWidget* canvas = plot->canvas();
    const QRect area = canvas->contentsRect();
    const QPoint start(area.left() + qRound((area.width() - 1) * from), area.center().y());
    const QPoint end(area.left() + qRound((area.width() - 1) * to), area.center().y());
    const QwtScaleMap map = plot->canvasMap(QwtPlot::xBottom);
    const QPair<double, double> dragged(map.invTransform(start.x()), map.invTransform(end.x()));
    QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, start);
    QMouseEvent drag(QEvent::MouseMove, end, canvas->mapToGlobal(end), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &drag);
    QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, end);
    QCoreApplication::processEvents();
    return dragged;
}

// The x span of a slot's curves, from its start.
double curveSpan(const QwtPlotExt* plot, int slot)
{
    double span = 0.0;
    for (const QwtPlotCurveExt* curve : plot->getCurveList(slot)) {
        double x0 = 0.0, x1 = 0.0;
        if (curve->curveData()->getXRange(&x0, &x1))
            span = qMax(span, x1 - plot->getStartingXAxisTick(slot));
    }
    return span;
}

// The text of the curve's entry in the plot's legend.
QString legendText(QwtPlot* plot, QwtPlotItem* curve)
{
    const auto* label = qobject_cast<const QwtLegendLabel*>(
        qobject_cast<QwtLegend*>(plot->legend())->legendWidget(plot->itemToInfo(curve)));
    return label != nullptr ? label->text().text() : QString();
}

// The smallest and largest y over the samples the curve shows.
QPair<double, double> sampleRange(const QwtPlotCurveExt* curve)
{
    double lo = qInf(), hi = -qInf();
    for (size_t i = 0; i < curve->dataSize(); ++i) {
        const double y = curve->sample(i).y();
        if (WorkspaceCurveData::isNoSample(y))
            continue;
        lo = qMin(lo, y);
        hi = qMax(hi, y);
    }
    return qMakePair(lo, hi);
}

// The row of a table of unitRanges.
std::tuple<QByteArray, QString, QString, double, double> unitRange()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, unitBox);
    QFETCH(QString, unit);
    QFETCH(double, min);
    QFETCH(double, max);
    return {path, unitBox, unit, min, max};
}

// Fixed y ranges typed in the units the user picked: channel path, the unit
// box of the settings dialog, its choice, and the range typed. With `ways`,
// each range once for every way named, in the column "way".
void unitRanges(const QStringList& ways = {})
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("unitBox");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    if (!ways.isEmpty())
        QTest::addColumn<QString>("way");
    const QByteArray speed = speedPath();
    const QByteArray brake = brakePath();
    const auto row = [&ways](const char* tag, const QByteArray& path, const char* box, const QString& unit,
                             double min, double max) {
        if (ways.isEmpty())
            QTest::newRow(tag) << path << box << unit << min << max;
        for (const QString& way : ways)
            QTest::addRow("%s, %s", tag, qPrintable(way)) << path << box << unit << min << max << way;
    };
    row("speed in mph", speed, "distanceBox", AppSettings::miles(), 20.0, 150.0);
    row("brake pressure in psi", brake, "pressureBox", AppSettings::psi(), 100.0, 1000.0);
    row("speed in km/h", speed, "distanceBox", AppSettings::metres(), 20.0, 150.0);
    row("brake pressure in bar", brake, "pressureBox", AppSettings::bar(), 10.0, 60.0);
}

} // namespace

// What the user does to a compare plot's window before it is looked at.
enum class CompareZoom {
    None,
    DragThenAddChannel,     // zoomed to the laps' ends, then a channel added
    Drag,                   // zoomed to the laps' ends
    DragPastFasterEnd,      // zoomed to where only the slower lap runs
    DragThenZoomOut,        // zoomed to the ends, then "Zoom out"
    DragThenReset,          // zoomed to the ends, then "Reset zoom"
    DragInLapMode,          // zoomed to the lap's end before "CMP" is pressed
    DragThenResetInLapMode, // in LAP before "CMP": zoomed, then "Reset zoom"
    DragThenResetInRefMode, // the same in REF
    ResetThenDragInLapMode, // in LAP before "CMP": zoomed, "Reset zoom", zoomed again
};
Q_DECLARE_METATYPE(CompareZoom)

class TestPlotFlows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deltaAxisWithoutReference();
    void stripLabelsStayApart_data();
    void stripLabelsStayApart();
    void cursorFollowsTheTimeAfterEscape_data();
    void cursorFollowsTheTimeAfterEscape();
    void axisShowsTheRangeThePropertiesSet_data();
    void axisShowsTheRangeThePropertiesSet();
    void rangeEnteredUpsideDownDrawsTheCurve();
    void rangeStaysInTheUnitTyped_data();
    void rangeStaysInTheUnitTyped();
    void fitOffGivesTheRangeAsShown_data();
    void fitOffGivesTheRangeAsShown();
    void autofitSpansTheVisibleSamples_data();
    void autofitSpansTheVisibleSamples();
    void distanceShowsInTheUnitPicked_data();
    void distanceShowsInTheUnitPicked();
    void fitOffAfterAUnitChange_data();
    void fitOffAfterAUnitChange();
    void fittedRangeSavedAsShown_data();
    void fittedRangeSavedAsShown();
    void layoutOpenedWhileFittedShowsTheSavedRange_data();
    void layoutOpenedWhileFittedShowsTheSavedRange();
    void compareWhileFittedGivesTheReferenceTheLapsRange_data();
    void compareWhileFittedGivesTheReferenceTheLapsRange();
    void dataSetSwitchWhileFittedKeepsTheLapsRange_data();
    void dataSetSwitchWhileFittedKeepsTheLapsRange();
    void dataLoadedWhileFittedSpansTheSamples_data();
    void dataLoadedWhileFittedSpansTheSamples();
    void fitOffAfterAWorkspaceOpenedGivesTheTypedRange_data();
    void fitOffAfterAWorkspaceOpenedGivesTheTypedRange();
    void dataSetSwitchRedrawsThePlot_data();
    void dataSetSwitchRedrawsThePlot();
    void deltaLegendFollowsANewReference();
    void deltaTitlesThroughALanguageChange();
    void fitOnAndOffKeepsTheSavedAutofit();
    void compareShowsTheSlowerLapWhole_data();
    void compareShowsTheSlowerLapWhole();
    void oneLapModeAfterAResetShowsItsLapWhole_data();
    void oneLapModeAfterAResetShowsItsLapWhole();
    void engineAgainstSpeedLiesOnRays();

private:
    // The window with the sample session open.
    void openSample();
    // The window started on the sample session, the unit of `unitBox` picked
    // in the settings.
    void startInUnits(const QString& unitBox, const QString& unit);
    // "Save workspace", and the program started anew; `plot` becomes the one
    // time plot it shows.
    void restartWithTheWorkspaceSaved(Plot1D** plot);
    template <typename Plot> Plot* newPlot(const QString& kind, const QString& name);
    // A plot of the kind showing the channels at `paths`, named `name`.
    QwtPlotExt* plotWith(const QString& kind, const QList<const char*>& paths,
                         const QString& name = QStringLiteral("Plot"));
    Plot1D* timePlot(const QList<const char*>& paths, const QString& name = QStringLiteral("Plot"));
    // A time plot of the channel at `path` given the fixed y range [min, max]
    // through its "Properties"; null on a failure.
    Plot1D* timePlotOfRange(const QByteArray& path, double min, double max);
    // The same, then "Fit y-axis" pressed on; `fitted` receives the range
    // the fit gives, which is not [min, max].
    Plot1D* fittedPlotOfRange(const QByteArray& path, double min, double max, QPair<double, double>* fitted);
    // The window started in the units of `unitBox`, lap 3 chosen as the
    // reference, then fittedPlotOfRange.
    Plot1D* fittedPlotBesideAReference(const QString& unitBox, const QString& unit, const QByteArray& path,
                                       double min, double max, QPair<double, double>* fitted);
    // The workspace saved, "Fit y-axis" pressed on when `fitOn`, then
    // "Open Workspace..." of it and the sample session loaded; the one time
    // plot it shows, null on a failure.
    Plot1D* saveThenOpenTheWorkspace(bool fitOn);
    // A double click on lap `number` in the lap list.
    void pickLap(int number);
    // The sample opened, a maximized time plot of the speed on the time
    // axis, the fastest and the slowest lap (at least half a second apart)
    // chosen as lap and reference, the slower one as the reference when
    // `referenceSlower`; their durations in `fast` and `slow`. Null on a
    // failure.
    Plot1D* speedOfTheFastestAndSlowestLaps(bool referenceSlower, SessionInfo::Lap* fast,
                                            SessionInfo::Lap* slow);

    std::unique_ptr<MainWindow> m_window;
};

void TestPlotFlows::init()
{
    QVERIFY(ProgramWindow::freshUser());
}

void TestPlotFlows::cleanup()
{
    m_window.reset();
    flushDeferred();
}

void TestPlotFlows::openSample()
{
    m_window = ProgramWindow::start();
    QVERIFY(m_window);
    m_window->resize(m_window->screen()->availableSize());
    QVERIFY(m_window->loadArchive(ProgramWindow::sampleSession(SampleData::kSessionFile)));
    QCoreApplication::processEvents();
}

void TestPlotFlows::startInUnits(const QString& unitBox, const QString& unit)
{
    QVERIFY(AppSettings().setSession(ProgramWindow::sampleSession(SampleData::kSessionFile)));
    m_window = ProgramWindow::start();
    QVERIFY(m_window);
    QVERIFY(m_window->dataModel()->isArchiveOpen(0));
    changeUnits(*m_window, {{unitBox, unit}});
}

void TestPlotFlows::restartWithTheWorkspaceSaved(Plot1D** plot)
{
    *plot = nullptr;
    QCOMPARE(saveWorkspace(*m_window), QStringLiteral("Save workspace"));
    m_window.reset();
    flushDeferred();
    m_window = ProgramWindow::start();
    QVERIFY(m_window);
    QVERIFY(m_window->dataModel()->isArchiveOpen(0));
    const QList<AbstractGadget*> plots = m_window->layoutManager()->gadgetsOfKind(QStringLiteral("Plot1D"));
    QCOMPARE(plots.size(), 1);
    *plot = dynamic_cast<Plot1D*>(plots.first());
    QVERIFY(*plot != nullptr);
}

template <typename Plot> Plot* TestPlotFlows::newPlot(const QString& kind, const QString& name)
{
    auto* plot = dynamic_cast<Plot*>(m_window->layoutManager()->newGadget(kind, name));
    if (plot != nullptr && !QTest::qWaitForWindowExposed(plot->window()))
        return nullptr;
    return plot;
}

Plot1D* TestPlotFlows::timePlot(const QList<const char*>& paths, const QString& name)
{
    return dynamic_cast<Plot1D*>(plotWith(QStringLiteral("Plot1D"), paths, name));
}

Plot1D* TestPlotFlows::timePlotOfRange(const QByteArray& path, double min, double max)
{
    Plot1D* plot = timePlot({path.constData()});
    if (plot == nullptr)
        return nullptr;
    setRangeByProperties(plot, min, max);
    return QTest::currentTestFailed() ? nullptr : plot;
}

Plot1D* TestPlotFlows::fittedPlotOfRange(const QByteArray& path, double min, double max,
                                         QPair<double, double>* fitted)
{
    Plot1D* plot = timePlotOfRange(path, min, max);
    if (plot == nullptr)
        return nullptr;
    pressFit(*m_window, true);
    const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    if (QTest::currentTestFailed() || curve == nullptr)
        return nullptr;
    *fitted = qMakePair(curve->minYValue(), curve->maxYValue());
    if (!(fitted->first < fitted->second) || (near(fitted->first, min) && near(fitted->second, max))) {
        QTest::qFail(qPrintable(QStringLiteral("fitted to %1 to %2").arg(fitted->first).arg(fitted->second)),
                     __FILE__, __LINE__);
        return nullptr;
    }
    return plot;
}

Plot1D* TestPlotFlows::fittedPlotBesideAReference(const QString& unitBox, const QString& unit,
                                                  const QByteArray& path, double min, double max,
                                                  QPair<double, double>* fitted)
{
    // A program just started has zoomed no plot yet ("CMP" zooms to the last
    // zoomed rectangle, and the zoom fits the curves again).
    forgetTheLastZoom();
    startInUnits(unitBox, unit);
    if (QTest::currentTestFailed())
        return nullptr;
    chooseReferenceLap(*m_window, QString::fromLatin1(SampleData::kSessionFile), 3);
    if (QTest::currentTestFailed())
        return nullptr;
    return fittedPlotOfRange(path, min, max, fitted);
}

Plot1D* TestPlotFlows::saveThenOpenTheWorkspace(bool fitOn)
{
    const QString saved = saveWorkspace(*m_window);
    if (saved != QLatin1String("Save workspace")) {
        QTest::qFail(qPrintable(QStringLiteral("the save said \"%1\"").arg(saved)), __FILE__, __LINE__);
        return nullptr;
    }
    if (fitOn)
        pressFit(*m_window, true);
    if (QTest::currentTestFailed())
        return nullptr;
    openWorkspace(*m_window, AppConstants::WORKSPACE_DIR_DEFAULT() + QStringLiteral("/") +
                                 QLatin1String(AppConstants::WORKSPACE_FILE));
    if (QTest::currentTestFailed())
        return nullptr;
    // The plots of the layout it replaced go.
    flushDeferred();
    if (!m_window->loadArchive(ProgramWindow::sampleSession(SampleData::kSessionFile))) {
        QTest::qFail("the session did not load", __FILE__, __LINE__);
        return nullptr;
    }
    QCoreApplication::processEvents();
    const QList<AbstractGadget*> plots = m_window->layoutManager()->gadgetsOfKind(QStringLiteral("Plot1D"));
    if (plots.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("%1 time plots").arg(plots.size())), __FILE__, __LINE__);
        return nullptr;
    }
    return dynamic_cast<Plot1D*>(plots.first());
}

void TestPlotFlows::pickLap(int number)
{
    auto* list = m_window->findChild<LapViewer*>();
    QVERIFY(list != nullptr);
    for (int row = 0; row < list->laps().size(); ++row) {
        if (list->laps().at(row).number == number) {
            emit list->cellDoubleClicked(row, 0);
            QCoreApplication::processEvents();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no lap %1 in the lap list").arg(number)));
}

QwtPlotExt* TestPlotFlows::plotWith(const QString& kind, const QList<const char*>& paths, const QString& name)
{
    auto* plot = newPlot<QwtPlotExt>(kind, name);
    if (plot == nullptr)
        return nullptr;
    QList<WorkspaceChannel*> channels;
    for (const char* path : paths)
        channels << qobject_cast<WorkspaceChannel*>(
            m_window->dataModel()->matchPath(QLatin1String(path), QModelIndex()));
    plot->addChannelsToPlot(channels);
    QCoreApplication::processEvents();
    return plot;
}

// Without a reference lap the Delta curve has no samples; its axis still
// writes whole numbers, each once, and no negative zero.
void TestPlotFlows::deltaAxisWithoutReference()
{
    openSample();
    QVERIFY(m_window->dataModel()->getArchiveName(1).isEmpty());
    auto* delta = newPlot<DiffTimePlot>(QStringLiteral("DiffTimePlot"), QStringLiteral("Delta"));
    QVERIFY(delta != nullptr);
    QCOMPARE(delta->getCurveCount(), 1);
    QCoreApplication::processEvents();
    delta->grab().save(artifact(QStringLiteral("delta_without_reference")));
    const QStringList labels = texts(yLabels(delta));
    QVERIFY2(labels.size() >= 2, qPrintable(labels.join(QStringLiteral(", "))));
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    for (const QString& label : labels) {
        bool whole = false;
        label.toInt(&whole);
        QVERIFY2(whole && label != QLatin1String("-0"), qPrintable(labels.join(QStringLiteral(", "))));
    }
}

void TestPlotFlows::stripLabelsStayApart_data()
{
    QTest::addColumn<int>("curves");
    QTest::addColumn<int>("height");
    for (int curves : {2, 3})
        for (int height : {600, 330, 200})
            QTest::addRow("%d strips, %d px", curves, height) << curves << height;
}

// The labels of each strip stay off its neighbours' labels, and every strip
// keeps the labels of its range's ends.
void TestPlotFlows::stripLabelsStayApart()
{
    QFETCH(int, curves);
    QFETCH(int, height);
    openSample();
    QList<const char*> paths = {synthetic::wks::kSpeedPath, synthetic::wks::kEnginePath,
                                synthetic::wks::kLatitudePath};
    Plot1D* plot = timePlot(paths.mid(0, curves));
    QVERIFY(plot != nullptr);
    QCOMPARE(plot->getCurveCount(), curves);
    QVERIFY(plot->isPlotParallel());
    plot->parentWidget()->resize(520, height);
    QTest::qWait(50);
    plot->grab().save(artifact(QStringLiteral("strips_%1_%2").arg(curves).arg(height)));

    const QList<TextRecorder::Text> labels = yLabels(plot);
    QStringList overlaps;
    for (int a = 0; a < labels.size(); ++a)
        for (int b = a + 1; b < labels.size(); ++b)
            if (labels.at(a).colour != labels.at(b).colour && labels.at(a).box.intersects(labels.at(b).box))
                overlaps << QStringLiteral("\"%1\" over \"%2\"").arg(labels.at(a).text, labels.at(b).text);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral(", "))));

    const QwtScaleDraw* scale = plot->axisScaleDraw(QwtPlot::yLeft);
    for (int i = 0; i < curves; ++i) {
        const QwtPlotCurveExt* curve = plot->getCurveAtPos(i, 0);
        QStringList own;
        for (const TextRecorder::Text& label : labels)
            if (label.colour == curve->pen().color())
                own << label.text;
        for (double end : {curve->minYValue(), curve->maxYValue()})
            QVERIFY2(own.contains(scale->label(end).text()),
                     qPrintable(QStringLiteral("strip %1: %2 without %3")
                                    .arg(i)
                                    .arg(own.join(QStringLiteral(", ")))
                                    .arg(scale->label(end).text())));
    }
}

void TestPlotFlows::cursorFollowsTheTimeAfterEscape_data()
{
    QTest::addColumn<bool>("zooming");
    QTest::newRow("after a click") << false;
    QTest::newRow("while dragging a zoom") << true;
}

// Escape ends what the mouse was doing on the plot; the cursor line stays and
// follows the time again.
void TestPlotFlows::cursorFollowsTheTimeAfterEscape()
{
    QFETCH(bool, zooming);
    openSample();
    Plot1D* plot = timePlot({synthetic::wks::kSpeedPath});
    QVERIFY(plot != nullptr);
    QWidget* canvas = plot->canvas();
    const QRect area = canvas->contentsRect();
    const int y = area.center().y();
    const QRectF zoom = plot->zoomer()->zoomRect();

    // No menu opens on the way (a right release without a drag would open one).
    QStringList popups;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&popups]() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popups << popup->metaObject()->className();
            popup->close();
        }
    });
    watch.start(20);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(area.left() + area.width() / 4, y));
    if (zooming) {
        const QPoint from(area.left() + area.width() / 3, y);
        const QPoint to(area.left() + area.width() / 2, y);
        QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, from);
        QMouseEvent drag(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::RightButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &drag);
        QVERIFY(plot->zoomer()->isActive());
        QTest::keyClick(canvas, Qt::Key_Escape);
        QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, to);
    } else {
        QTest::keyClick(canvas, Qt::Key_Escape);
    }
    QVERIFY2(popups.isEmpty(), qPrintable(popups.join(QStringLiteral(", "))));
    QCOMPARE(plot->zoomer()->zoomRect(), zoom);

    // The time moves: by a click, then as playback moves it.
    const int clicked = area.left() + area.width() * 3 / 4;
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(clicked, y));
    QCoreApplication::processEvents();
    canvas->grab().save(artifact(QStringLiteral("cursor_after_escape%1").arg(zooming ? "_zoom" : "")));
    QVERIFY(plot->picker()->isActive());
    QSet<int> columns = cursorColumns(plot);
    QVERIFY2(
        !columns.isEmpty() && *std::min_element(columns.begin(), columns.end()) >= clicked - 2 &&
            *std::max_element(columns.begin(), columns.end()) <= clicked + 2,
        qPrintable(QStringLiteral("clicked at %1, line at %2 columns").arg(clicked).arg(columns.size())));

    const double later = plot->getActualTime() - 5000.0;
    m_window->layoutManager()->updateTime(later);
    QCoreApplication::processEvents();
    QCOMPARE(plot->getActualTime(), later);
    const int expected = qRound(plot->canvasMap(QwtPlot::xBottom).transform(plot->picker()->value().x()));
    QVERIFY(expected < clicked - 5);
    columns = cursorColumns(plot);
    QVERIFY2(!columns.isEmpty() && *std::min_element(columns.begin(), columns.end()) >= expected - 1 &&
                 *std::max_element(columns.begin(), columns.end()) <= expected + 1,
             qPrintable(QStringLiteral("line expected at %1").arg(expected)));
}

void TestPlotFlows::axisShowsTheRangeThePropertiesSet_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // All the labels, lowest first, where a row names them.
    QTest::addColumn<QStringList>("labels");
    // Labels as wide as before: the axis keeps its width.
    QTest::newRow("time plot") << "Plot1D" << 10.5 << 300.25 << QStringList();
    QTest::newRow("time plot, wider labels") << "Plot1D" << -25000.5 << 125000.25 << QStringList();
    QTest::newRow("Delta plot") << "DiffTimePlot" << -3000.0 << 2000.0 << QStringList();
    QTest::newRow("scatter plot") << "ScatterPlot" << 3000.25 << 11000.5 << QStringList();
    // Range ends that read like their neighbouring tick keep their labels.
    QTest::newRow("time plot, lowest end reads like a tick")
        << "Plot1D" << 0.196 << 0.25 << QStringList{"0.2", "0.2", "0.22", "0.24", "0.25"};
    QTest::newRow("Delta plot, lowest end reads as zero")
        << "DiffTimePlot" << -0.4 << 10.0 << QStringList{"-0", "0", "5", "10"};
}

// After "Properties" sets a fixed y range, the axis on the screen writes that
// range at once, as the plot draws it.
void TestPlotFlows::axisShowsTheRangeThePropertiesSet()
{
    QFETCH(QString, kind);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QStringList, labels);
    openSample();
    QwtPlotExt* plot = nullptr;
    if (kind == QLatin1String("Plot1D")) {
        plot = timePlot({synthetic::wks::kSpeedPath});
    } else if (kind == QLatin1String("ScatterPlot")) {
        plot = plotWith(kind, {synthetic::wks::kSpeedPath, synthetic::wks::kEnginePath});
    } else {
        // The Delta curve against lap 2 of the session as reference.
        const QString session = ProgramWindow::sampleSession(SampleData::kSessionFile);
        QVERIFY(m_window->loadArchive(session, 1));
        const SyntheticSession sample(SampleData::sessionOptions(false));
        const QString trigger = QStringLiteral("LAP_TRIGGER");
        m_window->layoutManager()->setFilterRange(trigger, QStringLiteral("1"), trigger, QStringLiteral("2"),
                                                  sample.lapTriggerMs(1), sample.lapTriggerMs(2), 1,
                                                  kGroupPath);
        plot = newPlot<QwtPlotExt>(kind, QStringLiteral("Delta"));
    }
    QVERIFY(plot != nullptr);
    // The plot alone in the window's area, on the screen.
    plot->parentWidget()->showMaximized();
    QTest::qWait(500);
    QVERIFY(plot->getCurveAtPos(0, 0)->dataSize() > 0);
    const QStringList before = texts(yLabels(plot));

    setRangeByProperties(plot, min, max);
    if (QTest::currentTestFailed())
        return;

    const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QCOMPARE(curve->minYValue(), min);
    QCOMPARE(curve->maxYValue(), max);
    const QStringList after = texts(yLabels(plot));
    const QwtScaleDraw* scale = plot->axisScaleDraw(QwtPlot::yLeft);
    QVERIFY2(after.contains(scale->label(min).text()) && after.contains(scale->label(max).text()),
             qPrintable(after.join(QStringLiteral(", "))));
    QVERIFY(after != before);
    if (!labels.isEmpty())
        QCOMPARE(after.join(QStringLiteral(", ")), labels.join(QStringLiteral(", ")));
    // What the screen shows is what the axis draws now.
    QwtScaleWidget* axis = plot->axisWidget(QwtPlot::yLeft);
    QTRY_VERIFY2_WITH_TIMEOUT(shownAsDrawn(m_window.get(), axis),
                              "the axis on the screen keeps labels it no longer draws", 2000);
    // Each label whole within the axis.
    for (const TextRecorder::Text& label : yLabels(plot))
        QVERIFY2(axis->rect().contains(label.box.toAlignedRect()),
                 qPrintable(QStringLiteral("%1 at %2, %3 of %4 pixels")
                                .arg(label.text)
                                .arg(label.box.left())
                                .arg(label.box.width())
                                .arg(axis->width())));
    const QString picture = QStringLiteral("properties_%1")
                                .arg(QString::fromLatin1(QTest::currentDataTag()))
                                .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
    plot->grab().save(artifact(picture));
}

// A fixed range entered upside down (its minimum above its maximum) holds
// what the same range the right way up holds: the curve shows in the same
// columns, drawn upside down.
void TestPlotFlows::rangeEnteredUpsideDownDrawsTheCurve()
{
    openSample();
    Plot1D* plot = timePlot({synthetic::wks::kSpeedPath});
    QVERIFY(plot != nullptr);
    plot->parentWidget()->showMaximized();
    QTest::qWait(500);
    const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QVERIFY(curve->dataSize() > 0);
    // About the middle half of the speeds: the curve leaves it at both ends.
    const double span = curve->maxYValue() - curve->minYValue();
    const double low = std::round(curve->minYValue() + span / 4);
    const double high = std::round(curve->minYValue() + span * 3 / 4);
    const QColor colour = curve->pen().color();

    setRangeByProperties(plot, low, high);
    if (QTest::currentTestFailed())
        return;
    plot->canvas()->grab().save(artifact(QStringLiteral("range_upright")));
    const QSet<int> upright = canvasColumns(plot, colour);
    setRangeByProperties(plot, high, low);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(curve->minYValue(), high);
    QCOMPARE(curve->maxYValue(), low);
    plot->canvas()->grab().save(artifact(QStringLiteral("range_upside_down")));
    const QSet<int> upsideDown = canvasColumns(plot, colour);

    const int width = plot->canvas()->width();
    QVERIFY2(upright.size() > width / 4,
             qPrintable(QStringLiteral("%1 of %2 columns").arg(upright.size()).arg(width)));
    const QSet<int> onlyOne = (upright - upsideDown) + (upsideDown - upright);
    QVERIFY2(onlyOne.size() <= width / 100,
             qPrintable(QStringLiteral("%1 columns upright, %2 upside down, %3 in only one")
                            .arg(upright.size())
                            .arg(upsideDown.size())
                            .arg(onlyOne.size())));
}

void TestPlotFlows::rangeStaysInTheUnitTyped_data()
{
    unitRanges();
    // Typed upside down, the range is saved so and taken back so.
    const QByteArray speed = speedPath();
    QTest::newRow("speed in km/h, upside down")
        << speed << "distanceBox" << AppSettings::metres() << 150.0 << 20.0;
    QTest::newRow("speed in mph, upside down")
        << speed << "distanceBox" << AppSettings::miles() << 150.0 << 20.0;
}

// A fixed y range typed in "Properties" in the units the user picked is the
// range the axis shows, and stays so through the data-set buttons and a
// saved workspace opened at the next start.
void TestPlotFlows::rangeStaysInTheUnitTyped()
{
    const auto [path, unitBox, unit, min, max] = unitRange();
    startInUnits(unitBox, unit);
    if (QTest::currentTestFailed())
        return;
    chooseReferenceLap(*m_window, QString::fromLatin1(SampleData::kSessionFile), 3);
    if (QTest::currentTestFailed())
        return;
    Plot1D* plot = timePlot({path.constData()});
    QVERIFY(plot != nullptr);
    QCOMPARE(plot->getCurveCount(), 1);
    setRangeByProperties(plot, min, max);
    if (QTest::currentTestFailed())
        return;
    expectRange(plot, min, max, "typed");
    if (QTest::currentTestFailed())
        return;

    LayoutManager* manager = m_window->layoutManager();
    for (const char* button : {"REF", "CMP", "LAP", "CMP", "REF", "LAP"}) {
        QAction* action = findAction(manager->managerActions(), QLatin1String(button));
        QVERIFY(action != nullptr && action->isEnabled());
        action->trigger();
        QCoreApplication::processEvents();
        expectRange(plot, min, max, button);
        if (QTest::currentTestFailed())
            return;
    }

    restartWithTheWorkspaceSaved(&plot);
    if (QTest::currentTestFailed())
        return;
    expectRange(plot, min, max, "restored");
}

void TestPlotFlows::fitOffGivesTheRangeAsShown_data()
{
    unitRanges();
}

// "Fit y-axis" on and off again gives a curve of a fixed range the range its
// data showed when it was plotted, in the units the user picked.
void TestPlotFlows::fitOffGivesTheRangeAsShown()
{
    const auto [path, unitBox, unit, min, max] = unitRange();
    openSample();
    changeUnits(*m_window, {{unitBox, unit}});
    if (QTest::currentTestFailed())
        return;
    Plot1D* plot = timePlot({path.constData()});
    QVERIFY(plot != nullptr);
    const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QVERIFY(curve != nullptr && curve->dataSize() > 0);
    const double low = curve->minYValue();
    const double high = curve->maxYValue();
    setRangeByProperties(plot, min, max);
    if (QTest::currentTestFailed())
        return;
    fitOnAndOff(*m_window);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!curve->isYAutoscale());
    QVERIFY2(near(curve->minYValue(), low) && near(curve->maxYValue(), high),
             qPrintable(QStringLiteral("%1 to %2 instead of %3 to %4")
                            .arg(curve->minYValue())
                            .arg(curve->maxYValue())
                            .arg(low)
                            .arg(high)));
}

void TestPlotFlows::autofitSpansTheVisibleSamples_data()
{
    unitRanges();
}

// A curve whose saved layout fits its y range to the visible samples spans,
// in the units the user picked, the samples it draws: on the whole lap and
// on each part the zoom then shows.
void TestPlotFlows::autofitSpansTheVisibleSamples()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, unitBox);
    QFETCH(QString, unit);
    startInUnits(unitBox, unit);
    if (QTest::currentTestFailed())
        return;
    Plot1D* plot = timePlot({path.constData()});
    QVERIFY(plot != nullptr);
    const QString channel = QString::fromLatin1(path);
    plot->setChannelInfo(channel, {{QStringLiteral("yAutofit"), true}});
    // The layout saved with the fit, opened at the next start.
    restartWithTheWorkspaceSaved(&plot);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QTest::qWaitForWindowExposed(plot->window()));
    QCOMPARE(plot->getChannelInfo(channel, KWTR_SIG_NONE).value(QStringLiteral("yAutofit")), QVariant(true));
    const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QVERIFY(curve != nullptr);

    QAction* zoomIn = findAction(m_window->layoutManager()->managerActions(), QStringLiteral("Zoom in"));
    QVERIFY(zoomIn != nullptr);
    double lastWidth = qInf();
    for (int zooms = 0; zooms < 3; ++zooms) {
        if (zooms > 0)
            zoomIn->trigger();
        plot->replot();
        const QImage drawn = plot->canvas()->grab().toImage();
        const QRectF window = plot->zoomer()->zoomRect();
        QVERIFY2(window.width() < lastWidth, qPrintable(QString::number(window.width())));
        lastWidth = window.width();
        const int count = static_cast<int>(curve->dataSize());
        QVERIFY(count > 1);
        double low = qInf();
        double high = -qInf();
        for (int i = 0; i < count; ++i) {
            const double y = curve->sample(static_cast<size_t>(i)).y();
            low = qMin(low, y);
            high = qMax(high, y);
        }
        QVERIFY(low < high);
        const QByteArray when = QStringLiteral("%1 zooms, samples from %2 to %3")
                                    .arg(zooms)
                                    .arg(low, 0, 'g', 10)
                                    .arg(high, 0, 'g', 10)
                                    .toLatin1();
        expectRange(plot, low, high, when.constData());
        if (QTest::currentTestFailed()) {
            drawn.save(
                artifact(QStringLiteral("autofit_%1")
                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                             .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"))));
            return;
        }
    }
}

void TestPlotFlows::distanceShowsInTheUnitPicked_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("units");
    QTest::addColumn<double>("mmPerUnit");
    QTest::addColumn<QString>("unit");
    for (const char* channel : {synthetic::kCumulativeDistance, synthetic::kLapDistance}) {
        const QString name = QLatin1String(channel);
        QTest::addRow("%s in metres", channel) << name << AppSettings::metres() << 1000.0 << "m";
        QTest::addRow("%s in miles", channel) << name << AppSettings::miles() << 1609340.0 << "mi";
    }
}

// The sample's distances show in the unit picked: the legend at the cursor
// and the curve's range give the distance the car drove, in that unit.
void TestPlotFlows::distanceShowsInTheUnitPicked()
{
    QFETCH(QString, channel);
    QFETCH(QString, units);
    QFETCH(double, mmPerUnit);
    QFETCH(QString, unit);
    openSample();
    changeUnits(*m_window, {{QStringLiteral("distanceBox"), units}});
    if (QTest::currentTestFailed())
        return;
    const QByteArray path = QByteArray(synthetic::wks::kSlowDim) + "::" + channel.toLatin1();
    Plot1D* plot = timePlot({path.constData()});
    QVERIFY(plot != nullptr);
    QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QVERIFY(curve != nullptr && curve->dataSize() > 0);

    const SyntheticSession sample(SampleData::sessionOptions(false));
    const bool lapDistance = channel == QLatin1String(synthetic::kLapDistance);
    const auto driven = [&](double ms) {
        const SyntheticSample at = sample.sampleAt(ms);
        return (lapDistance ? at.lapDistanceM * 1000.0 : at.distanceMm) / mmPerUnit;
    };
    // The distance one sample of the 5 Hz channel covers, either way.
    const auto slack = [&](double ms) {
        return (sample.sampleAt(ms + 200.0).distanceMm - sample.sampleAt(ms - 200.0).distanceMm) / mmPerUnit;
    };

    const double cursor = sample.lapTriggerMs(0) + sample.lapMs(0) * 0.4;
    m_window->layoutManager()->updateTime(cursor);
    QCoreApplication::processEvents();
    const QStringList shown = legendText(plot, curve).split(QLatin1Char('\n')).last().split(QLatin1Char(' '));
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1), unit);
    QVERIFY2(qAbs(shown.at(0).toDouble() - driven(cursor)) <= slack(cursor) + 0.005,
             qPrintable(QStringLiteral("%1 shown, %2 driven").arg(shown.at(0)).arg(driven(cursor))));

    // The lap's curve runs from the lap's start to its end.
    const double start = sample.lapTriggerMs(0);
    const double end = sample.lapTriggerMs(1) - 1.0;
    QVERIFY2(qAbs(curve->minYValue() - driven(start)) <= slack(start) &&
                 qAbs(curve->maxYValue() - driven(end)) <= slack(end),
             qPrintable(QStringLiteral("%1 to %2 shown, %3 to %4 driven")
                            .arg(curve->minYValue())
                            .arg(curve->maxYValue())
                            .arg(driven(start))
                            .arg(driven(end))));
}

void TestPlotFlows::fitOffAfterAUnitChange_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("plottedBox");
    QTest::addColumn<QString>("plottedUnit");
    QTest::addColumn<QString>("unitBox");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    const QByteArray speed = speedPath();
    const QByteArray brake = brakePath();
    const QString distance = QStringLiteral("distanceBox");
    const QString pressure = QStringLiteral("pressureBox");
    QTest::newRow("speed from km/h to mph")
        << speed << distance << AppSettings::metres() << distance << AppSettings::miles() << 20.0 << 150.0;
    QTest::newRow("speed from mph to km/h")
        << speed << distance << AppSettings::miles() << distance << AppSettings::metres() << 20.0 << 150.0;
    QTest::newRow("brake pressure from bar to psi")
        << brake << pressure << AppSettings::bar() << pressure << AppSettings::psi() << 10.0 << 60.0;
    QTest::newRow("brake pressure from psi to bar")
        << brake << pressure << AppSettings::psi() << pressure << AppSettings::bar() << 100.0 << 1000.0;
    // A change of units the channel does not show in.
    QTest::newRow("speed in km/h, pressures to psi")
        << speed << distance << AppSettings::metres() << pressure << AppSettings::psi() << 20.0 << 150.0;
    QTest::newRow("brake pressure in bar, distances to miles")
        << brake << pressure << AppSettings::bar() << distance << AppSettings::miles() << 10.0 << 60.0;
}

// "Fit y-axis" on and off after a change of units gives a curve of a fixed
// range the range its data showed when it was plotted, in the units now
// picked: the range a curve of the same channel plotted now shows.
void TestPlotFlows::fitOffAfterAUnitChange()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, plottedBox);
    QFETCH(QString, plottedUnit);
    QFETCH(QString, unitBox);
    QFETCH(QString, unit);
    QFETCH(double, min);
    QFETCH(double, max);
    startInUnits(plottedBox, plottedUnit);
    if (QTest::currentTestFailed())
        return;
    Plot1D* plot = timePlotOfRange(path, min, max);
    QVERIFY(plot != nullptr);
    changeUnits(*m_window, {{unitBox, unit}});
    if (QTest::currentTestFailed())
        return;
    Plot1D* fresh = timePlot({path.constData()}, QStringLiteral("Plotted now"));
    QVERIFY(fresh != nullptr);
    const QwtPlotCurveExt* shown = fresh->getCurveAtPos(0, 0);
    QVERIFY(shown != nullptr && shown->dataSize() > 0 && shown->isYAutoscale());
    const double low = shown->minYValue();
    const double high = shown->maxYValue();
    QVERIFY(low < high);
    fitOnAndOff(*m_window);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!plot->getCurveAtPos(0, 0)->isYAutoscale());
    expectRange(plot, low, high, "fit off");
}

void TestPlotFlows::fittedRangeSavedAsShown_data()
{
    unitRanges();
}

// A workspace saved while "Fit y-axis" is on gives a curve of a fixed range,
// at the next start, the fitted range the axis showed, in the units the user
// picked.
void TestPlotFlows::fittedRangeSavedAsShown()
{
    const auto [path, unitBox, unit, min, max] = unitRange();
    startInUnits(unitBox, unit);
    if (QTest::currentTestFailed())
        return;
    QPair<double, double> fitted;
    Plot1D* plot = fittedPlotOfRange(path, min, max, &fitted);
    QVERIFY(plot != nullptr);
    restartWithTheWorkspaceSaved(&plot);
    if (QTest::currentTestFailed())
        return;
    expectRange(plot, fitted.first, fitted.second, "restored");
}

void TestPlotFlows::layoutOpenedWhileFittedShowsTheSavedRange_data()
{
    unitRanges({QStringLiteral("saved fitted"), QStringLiteral("saved unfitted")});
}

// A workspace opened while "Fit y-axis" is on gives a curve of a fixed range
// the range it was saved with, in the units the user picked: the fitted one
// when it was saved fitted, the range typed otherwise.
void TestPlotFlows::layoutOpenedWhileFittedShowsTheSavedRange()
{
    const auto [path, unitBox, unit, min, max] = unitRange();
    QFETCH(QString, way);
    const bool savedFitted = way == QLatin1String("saved fitted");
    startInUnits(unitBox, unit);
    if (QTest::currentTestFailed())
        return;
    QPair<double, double> saved(min, max);
    Plot1D* plot = savedFitted ? fittedPlotOfRange(path, min, max, &saved) : timePlotOfRange(path, min, max);
    QVERIFY(plot != nullptr);
    plot = saveThenOpenTheWorkspace(!savedFitted);
    QVERIFY(plot != nullptr);
    QAction* fit = findAction(m_window->layoutManager()->managerActions(), QStringLiteral("Fit y-axis"));
    QVERIFY(fit != nullptr && fit->isChecked());
    expectRange(plot, saved.first, saved.second, "opened");
}

void TestPlotFlows::compareWhileFittedGivesTheReferenceTheLapsRange_data()
{
    unitRanges();
}

// "CMP" pressed while "Fit y-axis" is on gives the reference curve of a
// fixed range the lap curve's fitted range, in the units the user picked.
void TestPlotFlows::compareWhileFittedGivesTheReferenceTheLapsRange()
{
    const auto [path, unitBox, unit, min, max] = unitRange();
    QPair<double, double> fitted;
    Plot1D* plot = fittedPlotBesideAReference(unitBox, unit, path, min, max, &fitted);
    QVERIFY(plot != nullptr);
    QAction* compare = findAction(m_window->layoutManager()->managerActions(), QStringLiteral("CMP"));
    QVERIFY(compare != nullptr && compare->isEnabled());
    compare->trigger();
    QCoreApplication::processEvents();
    QVERIFY(plot->isCompareMode());
    QVERIFY(!plot->getCurveAtPos(0, 1)->isYAutoscale());
    expectRange(plot, fitted.first, fitted.second, "CMP");
}

void TestPlotFlows::dataSetSwitchWhileFittedKeepsTheLapsRange_data()
{
    unitRanges({QStringLiteral("CMP,REF,CMP"), QStringLiteral("CMP,REF,LAP"), QStringLiteral("CMP,LAP")});
}

// "Fit y-axis" on, a fixed range, then the data-set buttons pressed in turn:
// after every one the curves shown keep the lap's fitted range, in the units
// the user picked.
void TestPlotFlows::dataSetSwitchWhileFittedKeepsTheLapsRange()
{
    const auto [path, unitBox, unit, min, max] = unitRange();
    QFETCH(QString, way);
    QPair<double, double> fitted;
    Plot1D* plot = fittedPlotBesideAReference(unitBox, unit, path, min, max, &fitted);
    QVERIFY(plot != nullptr);
    for (const QString& button : way.split(QLatin1Char(','))) {
        QAction* action = findAction(m_window->layoutManager()->managerActions(), button);
        QVERIFY2(action != nullptr && action->isEnabled(), qPrintable(button));
        action->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(plot->getActiveIndex(), button == QLatin1String("REF") ? 1 : 0);
        QCOMPARE(plot->isCompareMode(), button == QLatin1String("CMP"));
        expectRange(plot, fitted.first, fitted.second, qPrintable(button));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestPlotFlows::dataLoadedWhileFittedSpansTheSamples_data()
{
    unitRanges({QStringLiteral("lap picked"), QStringLiteral("workspace opened")});
}

// A curve without a fixed range that gets its data while "Fit y-axis" is on,
// from a lap picked or a workspace opened before the session, spans its
// samples in the units the user picked.
void TestPlotFlows::dataLoadedWhileFittedSpansTheSamples()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, unitBox);
    QFETCH(QString, unit);
    QFETCH(QString, way);
    startInUnits(unitBox, unit);
    if (QTest::currentTestFailed())
        return;
    Plot1D* plot = timePlot({path.constData()});
    QVERIFY(plot != nullptr);
    QVERIFY(plot->getCurveAtPos(0, 0)->isYAutoscale());
    if (way == QLatin1String("lap picked")) {
        pressFit(*m_window, true);
        pickLap(3);
    } else {
        plot = saveThenOpenTheWorkspace(true);
        QVERIFY(plot != nullptr);
    }
    if (QTest::currentTestFailed())
        return;
    const QPair<double, double> samples = sampleRange(plot->getCurveAtPos(0, 0));
    QVERIFY2(samples.first < samples.second, qPrintable(way));
    expectRange(plot, samples.first, samples.second, qPrintable(way));
}

void TestPlotFlows::fitOffAfterAWorkspaceOpenedGivesTheTypedRange_data()
{
    unitRanges({QStringLiteral("opened fitted"), QStringLiteral("opened, then fit on")});
}

// A workspace saved with a fixed range and opened before the session: "Fit
// y-axis" switched off afterwards gives the range typed.
void TestPlotFlows::fitOffAfterAWorkspaceOpenedGivesTheTypedRange()
{
    const auto [path, unitBox, unit, min, max] = unitRange();
    QFETCH(QString, way);
    const bool openedFitted = way == QLatin1String("opened fitted");
    startInUnits(unitBox, unit);
    if (QTest::currentTestFailed())
        return;
    Plot1D* plot = timePlotOfRange(path, min, max);
    QVERIFY(plot != nullptr);
    plot = saveThenOpenTheWorkspace(openedFitted);
    QVERIFY(plot != nullptr);
    if (!openedFitted)
        pressFit(*m_window, true);
    pressFit(*m_window, false);
    if (QTest::currentTestFailed())
        return;
    expectRange(plot, min, max, qPrintable(way));
}

void TestPlotFlows::dataSetSwitchRedrawsThePlot_data()
{
    QTest::addColumn<int>("referenceLap");
    QTest::addColumn<bool>("tile");
    QTest::addColumn<bool>("backToLap");
    // Lap 1 is no longer than the lap shown: the x range stays as it was.
    QTest::newRow("shorter reference, CMP") << 1 << false << false;
    QTest::newRow("shorter reference, CMP, windows tiled, LAP") << 1 << true << true;
    QTest::newRow("longer reference, CMP, LAP") << 3 << false << true;
}

// The data-set buttons redraw the plot at once, whether or not the x range
// changes: in compare the white reference curves show, back on the lap they
// are gone and the y axis on the screen writes the lap's ranges.
void TestPlotFlows::dataSetSwitchRedrawsThePlot()
{
    QFETCH(int, referenceLap);
    QFETCH(bool, tile);
    QFETCH(bool, backToLap);
    openSample();
    Plot1D* plot =
        timePlot({synthetic::wks::kSpeedPath, synthetic::wks::kEnginePath, synthetic::wks::kLatitudePath});
    QVERIFY(plot != nullptr);
    chooseReferenceLap(*m_window, QString::fromLatin1(SampleData::kSessionFile), referenceLap);
    QCoreApplication::processEvents();
    QVERIFY(canvasColumns(plot, Qt::white).isEmpty());
    LayoutManager* manager = m_window->layoutManager();
    const auto press = [manager](const char* text) {
        QAction* action = findAction(manager->managerActions(), QLatin1String(text));
        QVERIFY(action != nullptr && action->isEnabled());
        action->trigger();
        QTest::qWait(50);
    };

    press("CMP");
    QVERIFY(plot->isCompareMode());
    if (tile) {
        // Tiled: the plot gets another size and paints itself anew.
        const QSize before = plot->size();
        press("Tile &Vertically");
        QVERIFY(plot->size() != before);
        QVERIFY(!canvasColumns(plot, Qt::white).isEmpty());
    }
    if (backToLap) {
        press("LAP");
        QCOMPARE(plot->title().text(), QStringLiteral("Current Lap"));
        QCOMPARE(plot->getCurveList(1).size(), 0);
    }
    const QString picture = QStringLiteral("data_set_%1")
                                .arg(QString::fromLatin1(QTest::currentDataTag()))
                                .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
    plot->grab().save(artifact(picture));
    QCOMPARE(canvasColumns(plot, Qt::white).isEmpty(), backToLap);
    QwtScaleWidget* axis = plot->axisWidget(QwtPlot::yLeft);
    QTRY_VERIFY2_WITH_TIMEOUT(shownAsDrawn(m_window.get(), axis),
                              "the axis on the screen keeps the labels of the data set before", 2000);
    if (backToLap) {
        const QStringList labels = texts(yLabels(plot));
        const QwtScaleDraw* scale = plot->axisScaleDraw(QwtPlot::yLeft);
        for (const QwtPlotCurveExt* curve : plot->getCurveList(0))
            for (double end : {curve->minYValue(), curve->maxYValue()})
                QVERIFY2(labels.contains(scale->label(end).text()),
                         qPrintable(labels.join(QStringLiteral(", "))));
    }
}

// A reference chosen while the cursor stands inside the lap: the Delta legend
// shows the new curve's value at the cursor at once.
void TestPlotFlows::deltaLegendFollowsANewReference()
{
    openSample();
    auto* delta = newPlot<DiffTimePlot>(QStringLiteral("DiffTimePlot"), QStringLiteral("Delta"));
    QVERIFY(delta != nullptr);
    QwtPlotCurveExt* curve = delta->getCurveAtPos(0, 0);
    QVERIFY(curve != nullptr);
    const SyntheticSession sample(SampleData::sessionOptions(false));
    const double cursor = sample.lapTriggerMs(0) + sample.lapMs(0) * 0.4;
    m_window->layoutManager()->updateTime(cursor);
    QCoreApplication::processEvents();
    QCOMPARE(delta->getActualTime(), cursor);
    const auto legend = [delta, curve]() { return legendText(delta, curve); };

    chooseReferenceLap(*m_window, QString::fromLatin1(SampleData::kSessionFile), 3);
    QCoreApplication::processEvents();
    QCOMPARE(delta->getActualTime(), cursor);
    const WorkspaceCurveData* data = curve->curveData();
    const QString value = data->getLegendLabel(delta->legendPoint(data));
    QVERIFY2(value != QLatin1String("+00:00.000"), qPrintable(value));
    QVERIFY2(legend().endsWith(QLatin1Char('\n') + value),
             qPrintable(QStringLiteral("%1 instead of %2").arg(legend(), value)));
}

// With both slots open, a language change reaches the Delta plot's menu
// entries; its title stays empty and the cursor's distance keeps its text
// until the time moves.
void TestPlotFlows::deltaTitlesThroughALanguageChange()
{
    openSample();
    chooseReferenceLap(*m_window, QString::fromLatin1(SampleData::kSessionFile), 3);
    QVERIFY(m_window->dataModel()->isArchiveOpen(1));
    auto* delta = newPlot<DiffTimePlot>(QStringLiteral("DiffTimePlot"), QStringLiteral("Delta"));
    QVERIFY(delta != nullptr);
    const SyntheticSession sample(SampleData::sessionOptions(false));
    const double cursor = sample.lapTriggerMs(0) + sample.lapMs(0) * 0.4;
    m_window->layoutManager()->updateTime(cursor);
    QCoreApplication::processEvents();
    const auto axisTitle = [delta]() { return delta->axisTitle(QwtPlot::xBottom).text(); };
    const auto entries = [delta]() {
        QStringList texts;
        for (const QAction* action : delta->contextMenuObject()->actions())
            texts << action->text();
        return texts;
    };
    const QString distance = axisTitle();
    QVERIFY2(distance.startsWith(QLatin1String("Distance: ")), qPrintable(distance));
    QCOMPARE(delta->title().text(), QString());
    QVERIFY2(entries().contains(QStringLiteral("Rename")), qPrintable(entries().join(QStringLiteral(" | "))));

    changeLanguage(*m_window, QStringLiteral("Italiano"));
    QCoreApplication::processEvents();
    for (const QString& entry : {QStringLiteral("Rinomina"), QStringLiteral("Propriet\u00e0")})
        QVERIFY2(entries().contains(entry), qPrintable(entries().join(QStringLiteral(" | "))));
    QCOMPARE(delta->title().text(), QString());
    QCOMPARE(axisTitle(), distance);
    delta->grab().save(artifact(QStringLiteral("delta_italian")));

    m_window->layoutManager()->updateTime(cursor + 1000);
    QVERIFY2(axisTitle().startsWith(QLatin1String("Distanza: ")), qPrintable(axisTitle()));
}

ORVANE_PROGRAM_TEST_MAIN(TestPlotFlows)
// "Fit y-axis" on and off again leaves the curve's own autofit, as a layout
// restored it, to be saved again.
void TestPlotFlows::fitOnAndOffKeepsTheSavedAutofit()
{
    openSample();
    Plot1D* plot = timePlot({synthetic::wks::kSpeedPath});
    QVERIFY(plot != nullptr);
    const QString path = QLatin1String(synthetic::wks::kSpeedPath);
    plot->setChannelInfo(path, {{QStringLiteral("yAutofit"), true}});
    QCOMPARE(plot->getChannelInfo(path, KWTR_SIG_NONE).value(QStringLiteral("yAutofit")), QVariant(true));
    fitOnAndOff(*m_window);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(plot->getChannelInfo(path, KWTR_SIG_NONE).value(QStringLiteral("yAutofit")), QVariant(true));
}

Plot1D* TestPlotFlows::speedOfTheFastestAndSlowestLaps(bool referenceSlower, SessionInfo::Lap* fast,
                                                       SessionInfo::Lap* slow)
{
    openSample();
    auto* list = m_window->findChild<LapViewer*>();
    if (list == nullptr || list->laps().size() < 2) {
        QTest::qFail("the sample shows fewer than two laps", __FILE__, __LINE__);
        return nullptr;
    }
    *fast = list->laps().first();
    *slow = *fast;
    for (const SessionInfo::Lap& lap : list->laps()) {
        if (lap.duration() < fast->duration())
            *fast = lap;
        if (lap.duration() > slow->duration())
            *slow = lap;
    }
    // Half a second or more between them: wide enough to show on the
    // maximized canvas.
    if (slow->duration() - fast->duration() < 500) {
        QTest::qFail(
            qPrintable(QStringLiteral("laps of %1 and %2 ms").arg(slow->duration()).arg(fast->duration())),
            __FILE__, __LINE__);
        return nullptr;
    }
    Plot1D* plot = timePlot({synthetic::wks::kSpeedPath});
    if (plot == nullptr)
        return nullptr;
    plot->parentWidget()->showMaximized();
    QTest::qWait(50);
    QAction* timestamp = menuEntry(plot, QStringLiteral("Timestamp"));
    if (timestamp == nullptr) {
        QTest::qFail("no \"Timestamp\" entry", __FILE__, __LINE__);
        return nullptr;
    }
    timestamp->trigger();
    if (plot->getTimebase() != QwtPlotExt::XAxisTime) {
        QTest::qFail("the x axis is not the time", __FILE__, __LINE__);
        return nullptr;
    }
    pickLap(referenceSlower ? fast->number : slow->number);
    chooseReferenceLap(*m_window, QString::fromLatin1(SampleData::kSessionFile),
                       referenceSlower ? slow->number : fast->number);
    QCoreApplication::processEvents();
    return QTest::currentTestFailed() ? nullptr : plot;
}

void TestPlotFlows::compareShowsTheSlowerLapWhole_data()
{
    QTest::addColumn<bool>("referenceSlower");
    QTest::addColumn<CompareZoom>("zoom");
    QTest::newRow("lap slower") << false << CompareZoom::None;
    QTest::newRow("reference slower") << true << CompareZoom::None;
    QTest::newRow("lap slower, zoomed") << false << CompareZoom::DragThenAddChannel;
    QTest::newRow("reference slower, zoomed") << true << CompareZoom::DragThenAddChannel;
    QTest::newRow("lap slower, dragged to the end") << false << CompareZoom::Drag;
    QTest::newRow("reference slower, dragged to the end") << true << CompareZoom::Drag;
    QTest::newRow("lap slower, dragged past the faster end") << false << CompareZoom::DragPastFasterEnd;
    QTest::newRow("lap slower, zoomed out") << false << CompareZoom::DragThenZoomOut;
    QTest::newRow("lap slower, zoom reset") << false << CompareZoom::DragThenReset;
    QTest::newRow("lap slower, dragged in LAP, then CMP") << false << CompareZoom::DragInLapMode;
    QTest::newRow("reference slower, reset in LAP, then CMP") << true << CompareZoom::DragThenResetInLapMode;
    QTest::newRow("lap slower, reset in REF, then CMP") << false << CompareZoom::DragThenResetInRefMode;
    QTest::newRow("lap slower, reset then dragged in LAP, then CMP")
        << false << CompareZoom::ResetThenDragInLapMode;
}

// In compare mode on the time axis the window runs over both laps' windows:
// the slower lap's finish is drawn, whichever slot holds it, also after a
// "Reset zoom" in a one-lap mode, and a window the user drags is shown as
// dragged.
void TestPlotFlows::compareShowsTheSlowerLapWhole()
{
    QFETCH(bool, referenceSlower);
    QFETCH(CompareZoom, zoom);
    // A program just started has zoomed no plot yet; the data-set buttons
    // zoom the first plot to the last zoomed rectangle.
    forgetTheLastZoom();
    SessionInfo::Lap fast, slow;
    Plot1D* plot = speedOfTheFastestAndSlowestLaps(referenceSlower, &fast, &slow);
    QVERIFY(plot != nullptr);
    const QList<QAction*> actions = m_window->layoutManager()->managerActions();
    const auto press = [&actions](const char* text) {
        QAction* action = findAction(actions, QLatin1String(text));
        QVERIFY2(action != nullptr && action->isEnabled(), text);
        action->trigger();
        QCoreApplication::processEvents();
    };
    // The plot x the user dragged over, when the window shown is that one.
    QPair<double, double> dragged(qQNaN(), qQNaN());
    QVERIFY(!plot->isCompareMode() && plot->getActiveIndex() == 0);
    switch (zoom) {
    case CompareZoom::DragInLapMode:
        dragged = dragZoom(plot, 0.6, 1.0);
        break;
    case CompareZoom::DragThenResetInRefMode:
        press("REF");
        QVERIFY(!plot->isCompareMode() && plot->getActiveIndex() == 1);
        Q_FALLTHROUGH();
    case CompareZoom::DragThenResetInLapMode:
    case CompareZoom::ResetThenDragInLapMode:
        dragZoom(plot, 0.6, 1.0);
        press("Reset zoom");
        if (zoom == CompareZoom::ResetThenDragInLapMode)
            dragged = dragZoom(plot, 0.6, 1.0);
        break;
    default:
        break;
    }
    if (QTest::currentTestFailed())
        return;
    press("CMP");
    QTest::qWait(50);
    QVERIFY(plot->isCompareMode());
    const int slower = referenceSlower ? 1 : 0;
    const double slowSpan = curveSpan(plot, slower);
    const double fastSpan = curveSpan(plot, 1 - slower);
    QVERIFY2(slowSpan - fastSpan >= 900.0,
             qPrintable(QStringLiteral("%1 against %2").arg(slowSpan).arg(fastSpan)));

    switch (zoom) {
    case CompareZoom::None:
    case CompareZoom::DragInLapMode:
    case CompareZoom::DragThenResetInLapMode:
    case CompareZoom::DragThenResetInRefMode:
    case CompareZoom::ResetThenDragInLapMode:
        break;
    case CompareZoom::DragThenAddChannel:
        dragged = dragZoom(plot, 0.6, 1.0);
        // The window is set anew when a channel joins.
        plot->addChannelsToPlot({qobject_cast<WorkspaceChannel*>(
            m_window->dataModel()->matchPath(QLatin1String(synthetic::wks::kEnginePath), QModelIndex()))});
        QCoreApplication::processEvents();
        QCOMPARE(plot->getCurveList(1).size(), 2);
        break;
    case CompareZoom::Drag:
        dragged = dragZoom(plot, 0.6, 1.0);
        break;
    case CompareZoom::DragPastFasterEnd: {
        // From a quarter of the way between the faster lap's end and the
        // slower one's.
        const QwtScaleMap map = plot->canvasMap(QwtPlot::xBottom);
        const QRect area = plot->canvas()->contentsRect();
        const double from = fastSpan + (slowSpan - fastSpan) / 4;
        dragged = dragZoom(plot, (map.transform(from) - area.left()) / (area.width() - 1), 1.0);
        QVERIFY(dragged.first > fastSpan);
        break;
    }
    case CompareZoom::DragThenZoomOut:
        dragZoom(plot, 0.6, 1.0);
        press("Zoom out");
        break;
    case CompareZoom::DragThenReset:
        dragZoom(plot, 0.6, 1.0);
        press("Reset zoom");
        break;
    }
    if (QTest::currentTestFailed())
        return;
    const QString picture = QStringLiteral("compare_%1")
                                .arg(QString::fromLatin1(QTest::currentDataTag()))
                                .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
    plot->grab().save(artifact(picture));

    const QRectF shown = plot->zoomer()->zoomRect();
    // The windows are placed to a whole pixel of the unzoomed axis.
    const double pixel = plot->zoomer()->zoomBase().width() / plot->canvas()->contentsRect().width();
    // The windows of the slots, on the plot's x; a window of no width (a
    // lap that ends before it) shows nothing.
    double left = qInf(), right = -qInf();
    for (int slot : {0, 1}) {
        if (plot->visualBegin(slot) >= plot->visualEnd(slot))
            continue;
        left = qMin(left, plot->visualBegin(slot) - plot->getStartingXAxisTick(slot));
        right = qMax(right, plot->visualEnd(slot) - plot->getStartingXAxisTick(slot));
    }
    // The zoomer keeps a dragged rectangle within its base.
    dragged.second = qMin(dragged.second, plot->zoomer()->zoomBase().right());
    const QString report = QStringLiteral("shown %1 to %2, windows %3 to %4, laps %5 and %6, pixel %7")
                               .arg(shown.left())
                               .arg(shown.right())
                               .arg(left)
                               .arg(right)
                               .arg(slowSpan)
                               .arg(fastSpan)
                               .arg(pixel);
    QVERIFY2(qAbs(shown.left() - left) <= 2 * pixel && qAbs(shown.right() - right) <= 2 * pixel,
             qPrintable(report));
    // Unzoomed: from 0.
    if (zoom == CompareZoom::None || zoom == CompareZoom::DragThenReset ||
        zoom == CompareZoom::DragThenResetInLapMode || zoom == CompareZoom::DragThenResetInRefMode)
        QVERIFY2(qAbs(shown.left()) <= pixel, qPrintable(report));
    if (!qIsNaN(dragged.first))
        QVERIFY2(
            qAbs(shown.left() - dragged.first) <= 2 * pixel &&
                qAbs(shown.right() - dragged.second) <= 2 * pixel,
            qPrintable(
                QStringLiteral("dragged %1 to %2; %3").arg(dragged.first).arg(dragged.second).arg(report)));
    QVERIFY2(shown.right() >= slowSpan - 2 * pixel, qPrintable(report));

    // The slower lap's curve shows right of where the faster lap ends.
    const QColor colour = plot->getCurveAtPos(0, slower)->pen().color();
    const int fastEnd = qRound(plot->canvasMap(QwtPlot::xBottom).transform(fastSpan));
    const QSet<int> columns = canvasColumns(plot, colour);
    const int beyond =
        int(std::count_if(columns.begin(), columns.end(), [fastEnd](int x) { return x > fastEnd + 2; }));
    QVERIFY2(beyond >= 5,
             qPrintable(QStringLiteral("%1 columns beyond %2; %3").arg(beyond).arg(fastEnd).arg(report)));
}

void TestPlotFlows::oneLapModeAfterAResetShowsItsLapWhole_data()
{
    QTest::addColumn<bool>("referenceSlower");
    QTest::newRow("reset in LAP, then REF of the slower lap") << true;
    QTest::newRow("reset in REF, then LAP of the slower lap") << false;
}

// A plot zoomed in, then "Reset zoom", is not zoomed: the other one-lap
// data set then shows its lap whole, though that lap is the longer one.
void TestPlotFlows::oneLapModeAfterAResetShowsItsLapWhole()
{
    QFETCH(bool, referenceSlower);
    forgetTheLastZoom();
    SessionInfo::Lap fast, slow;
    Plot1D* plot = speedOfTheFastestAndSlowestLaps(referenceSlower, &fast, &slow);
    QVERIFY(plot != nullptr);
    const QList<QAction*> actions = m_window->layoutManager()->managerActions();
    const auto press = [&actions](const char* text) {
        QAction* action = findAction(actions, QLatin1String(text));
        QVERIFY2(action != nullptr && action->isEnabled(), text);
        action->trigger();
        QCoreApplication::processEvents();
    };
    // Zoomed and reset on the faster lap's data set, then the slower one's.
    const int slower = referenceSlower ? 1 : 0;
    if (!referenceSlower)
        press("REF");
    QCOMPARE(plot->getActiveIndex(), 1 - slower);
    dragZoom(plot, 0.6, 1.0);
    press("Reset zoom");
    press(referenceSlower ? "REF" : "LAP");
    QTest::qWait(50);
    QVERIFY(!plot->isCompareMode());
    QCOMPARE(plot->getActiveIndex(), slower);

    const double span = curveSpan(plot, slower);
    const QRectF shown = plot->zoomer()->zoomRect();
    const double pixel = plot->zoomer()->zoomBase().width() / plot->canvas()->contentsRect().width();
    const QString report = QStringLiteral("shown %1 to %2, lap %3 ms, base %4 to %5")
                               .arg(shown.left())
                               .arg(shown.right())
                               .arg(span)
                               .arg(plot->zoomer()->zoomBase().left())
                               .arg(plot->zoomer()->zoomBase().right());
    QVERIFY2(qAbs(shown.left()) <= pixel && shown.right() >= span - 2 * pixel, qPrintable(report));
}

// Engine speed against speed on the sample: one ray through the origin per
// gear, as many as the gears the lap uses.
void TestPlotFlows::engineAgainstSpeedLiesOnRays()
{
    openSample();
    QwtPlotExt* plot =
        plotWith(QStringLiteral("ScatterPlot"), {synthetic::wks::kSpeedPath, synthetic::wks::kEnginePath});
    QVERIFY(plot != nullptr);
    plot->parentWidget()->showMaximized();
    QTest::qWait(500);
    const QwtPlotCurveExt* curve = plot->getCurveAtPos(0, 0);
    QVERIFY(curve != nullptr && curve->dataSize() > 1000);
    std::vector<double> ratios;
    for (size_t i = 0; i < curve->dataSize(); ++i) {
        const QPointF point = curve->sample(i);
        QVERIFY(point.x() > 0.0);
        ratios.push_back(point.y() / point.x());
    }
    std::sort(ratios.begin(), ratios.end());
    // Rays apart by more than 10 %, each of one ratio.
    std::vector<std::pair<double, double>> rays{{ratios.front(), ratios.front()}};
    for (double ratio : ratios) {
        if (ratio > 1.1 * rays.back().second)
            rays.push_back({ratio, ratio});
        rays.back().second = ratio;
    }
    QStringList seen;
    for (const auto& ray : rays)
        seen << QStringLiteral("%1..%2").arg(ray.first).arg(ray.second);
    QVERIFY2(rays.size() >= 5 && rays.size() <= 6, qPrintable(seen.join(QStringLiteral(", "))));
    for (const auto& ray : rays)
        QVERIFY2(ray.second - ray.first < 1e-3 * ray.second, qPrintable(seen.join(QStringLiteral(", "))));
    plot->grab().save(artifact(QStringLiteral("engine_against_speed")));
}

#include "test_plot_flows.moc"
