// The plot canvas that keeps its buffer against QwtPlotCanvas: the same
// picture with the plot's style sheets and others, after replots with new
// data and after a resize.
#include "AppTestSupport.h"
#include "View/PlotWidget/PlotCanvas.h"

#include <QImage>
#include <QPen>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Builds two plots from the same style sheets, grid and curve that differ only in their canvas
// class, takes both through the same steps and compares their grabbed pictures pixel by pixel.
// Each data row supplies one pair of style sheets, which Styles carries to makePlot. That function
// receives the canvas as a factory function, so any difference between the pictures comes from the
// canvas.
struct Styles {
    QString plot;
    QString canvas;
};

// A sine of amplitude 50 with a sawtooth of 0 to 6 on top: at phase 0, y falls from about 13.5 at
// i = 6 to about 8.7 at i = 7. Another phase moves the curve, so a stale buffer shows up as a
// different picture.
QVector<QPointF> wave(double phase)
{
    QVector<QPointF> points;
    for (int i = 0; i < 2000; ++i)
        points.append(QPointF(i, std::sin(i / 40.0 + phase) * 50.0 + (i % 7)));
    return points;
}

// A plot dressed as the time plot dresses its own, on the given canvas.
std::unique_ptr<QwtPlot> makePlot(const Styles& styles, QwtPlotCanvas* (*canvas)(QwtPlot*))
{
    auto plot = std::make_unique<QwtPlot>();
    // Must come before the styling: setCanvas replaces the default canvas, and canvas() below has
    // to return the new one.
    plot->setCanvas(canvas(plot.get()));
    plot->setStyleSheet(styles.plot);
    plot->canvas()->setStyleSheet(styles.canvas);
    plot->setCanvasBackground(QBrush(QColor(QStringLiteral("#1a1a1a"))));
    QPalette palette = plot->palette();
    palette.setColor(QPalette::Window, Qt::black);
    plot->setPalette(palette);
    plot->setAutoFillBackground(true);
    // New samples alone then redraw nothing; the test decides when each plot replots.
    plot->setAutoReplot(false);
    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QPen(QColor(QStringLiteral("#363636")), 0));
    // The plot owns attached items and deletes them with itself.
    grid->attach(plot.get());
    auto* curve = new QwtPlotCurve;
    QPen pen(QColor(240, 120, 32));
    pen.setWidthF(1.5);
    curve->setPen(pen);
    curve->setStyle(QwtPlotCurve::Steps);
    curve->setSamples(wave(0.0));
    curve->attach(plot.get());
    plot->resize(420, 260);
    plot->show();
    return plot;
}

QwtPlotCanvas* qwtCanvas(QwtPlot* plot)
{
    return new QwtPlotCanvas(plot);
}

QwtPlotCanvas* keptCanvas(QwtPlot* plot)
{
    return new PlotCanvas(plot);
}

} // namespace

class TestPlotCanvas : public QObject {
    Q_OBJECT
private slots:
    void samePictureAsQwt_data();
    void samePictureAsQwt();
};

// The column names must match the QFETCH names in samePictureAsQwt, which runs once per row.
void TestPlotCanvas::samePictureAsQwt_data()
{
    QTest::addColumn<QString>("plotStyle");
    QTest::addColumn<QString>("canvasStyle");
    QTest::newRow("the time plot's") << QStringLiteral("QwtPlot{ background-color:black;}")
                                     << QStringLiteral("margin:0px;padding:3px;border:1px solid #404040;");
    QTest::newRow("canvas background in the style sheet")
        << QStringLiteral("QwtPlot{ background-color:black;}")
        << QStringLiteral("background-color:#203040;border:2px solid #a0a0a0;padding:1px;");
    QTest::newRow("no style sheet, Qwt's frame") << QString() << QString();
    QTest::newRow("rounded border, left to Qwt")
        << QStringLiteral("QwtPlot{ background-color:black;}")
        << QStringLiteral("border:2px solid #808080;border-radius:8px;");
}

void TestPlotCanvas::samePictureAsQwt()
{
    QFETCH(QString, plotStyle);
    QFETCH(QString, canvasStyle);
    const Styles styles{plotStyle, canvasStyle};
    const std::unique_ptr<QwtPlot> qwt = makePlot(styles, qwtCanvas);
    const std::unique_ptr<QwtPlot> kept = makePlot(styles, keptCanvas);
    QVERIFY(QTest::qWaitForWindowExposed(qwt.get()));
    QVERIFY(QTest::qWaitForWindowExposed(kept.get()));

    // A failed QVERIFY2 returns from the lambda only, so the later steps still run; `step` names
    // the one that failed.
    auto compare = [&](const char* step) {
        qwt->replot();
        kept->replot();
        const QImage expected = qwt->grab().toImage();
        const QImage actual = kept->grab().toImage();
        QVERIFY2(actual == expected, step);
    };
    compare("first paint");
    // New data: the kept buffer is drawn again.
    for (QwtPlot* plot : {qwt.get(), kept.get()})
        static_cast<QwtPlotCurve*>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).first())
            ->setSamples(wave(1.0));
    compare("after new data");
    // A paint without a replot shows the buffer as it is.
    QCOMPARE(kept->grab().toImage(), qwt->grab().toImage());
    // Narrower and taller than the initial 420 by 260, so a buffer of the old size fits in neither
    // direction.
    for (QwtPlot* plot : {qwt.get(), kept.get()})
        plot->resize(300, 340);
    compare("after a resize");
}

ORVANE_QTEST_MAIN(TestPlotCanvas)
#include "test_plot_canvas.moc"
