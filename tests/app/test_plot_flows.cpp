// The plots in the main window as the program builds it, over the sample
// session: the cursor line after Escape. Pictures go to test-artifacts/plots/.
#include "ProgramWindow.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/PlotWidget/Zoomer.h"
#include "sample/SampleData.h"

#include <QMouseEvent>
#include <QScreen>
#include <QtTest>

#include <qwt_plot_canvas.h>

using namespace AppTestSupport;

namespace {

const QColor kCursorColour(QStringLiteral("#18abff"));

QString artifact(const QString& name)
{
    return artifactPath(QStringLiteral("plots/") + name + QStringLiteral(".png"));
}

// The canvas columns where the plot's cursor line shows.
QSet<int> cursorColumns(QwtPlot* plot)
{
    const QImage canvas = plot->canvas()->grab().toImage();
    QSet<int> columns;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if ((canvas.pixel(x, y) & RGB_MASK) == (kCursorColour.rgb() & RGB_MASK))
                columns.insert(x);
    return columns;
}

} // namespace

class TestPlotFlows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cursorFollowsTheTimeAfterEscape_data();
    void cursorFollowsTheTimeAfterEscape();

private:
    // The window with the sample session open.
    void openSample();
    template <typename Plot> Plot* newPlot(const QString& kind, const QString& name);
    Plot1D* timePlot(const QList<const char*>& paths);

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

template <typename Plot> Plot* TestPlotFlows::newPlot(const QString& kind, const QString& name)
{
    auto* plot = dynamic_cast<Plot*>(m_window->layoutManager()->newGadget(kind, name));
    if (plot != nullptr)
        QTest::qWaitForWindowExposed(plot->window());
    return plot;
}

Plot1D* TestPlotFlows::timePlot(const QList<const char*>& paths)
{
    auto* plot = newPlot<Plot1D>(QStringLiteral("Plot1D"), QStringLiteral("Plot"));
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

ORVANE_PROGRAM_TEST_MAIN(TestPlotFlows)
#include "test_plot_flows.moc"
