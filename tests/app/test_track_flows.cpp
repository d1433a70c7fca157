// The track, map and video gadgets in the program as main.cpp makes it (the
// gadget families registered, the main window on the sample session): the
// map leaves the layout times alone, the overlay follows a units change from
// the settings dialog with the unit and the speed on show at once, a right
// press opens the gadgets' own menus, the coloured track's cursor goes round
// the circuit, a saved coloured track comes back without a box, a player
// that cannot start is reported, and a video gadget made by its plug-in is
// coupled to the layouts and the playback bar as the plug-in reports it.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "Model/AppSettings.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "PlayerPeer.h"
#include "View/ColorTrack/ColorTrackWidget.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Laps/LapViewer.h"
#include "View/Layouts/LayoutManager.h"
#include "View/MapWidget/MapWidget.h"
#include "View/Playback/PlaybackControl.h"
#include "View/PlotWidget/Plot1D.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/Shell/GadgetFamilies.h"
#include "View/Shell/MainWindow.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/VideoWidget/VideoWidget.h"
#include "sample/SampleData.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cmath>
#include <memory>

using namespace AppTestSupport;

namespace {

constexpr int kTimeoutMs = 30000;

// A copy of the sample session in the test's home (other tests open the
// build's copy at the same time, and an archive open elsewhere is locked), in
// a folder named after its circuit as the track file wants.
const QString kSessionArchive = QDir::homePath() + QStringLiteral("/Valmora/001_Valmora.hdf5");

// The stand-in player beside this test, which the video gadgets start.
QString player()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Kinevo");
}

// The texts of the open popup menu's actions; empty without one.
QStringList popupTexts()
{
    QStringList texts;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (const QAction* action : menu->actions())
            texts.append(action->text());
    return texts;
}

} // namespace

class TestTrackFlows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mapKeepsTheLayoutTimes();
    void rightPressOpensTheGadgetMenus();
    void closedMapLeavesItsProfileToTheManager();
    void overlayTakesTheUnitsAtOnce();
    void playerThatCannotStartIsReported();
    void colorTrackCursorGoesRoundTheCircuit();
    void savedColorTrackComesBackSilently();
    void videoPluginsCoupleTheirGadgets_data();
    void videoPluginsCoupleTheirGadgets();
    void pluginsReachTheManagerBySignature();
    void videoGadgetOpenAtQuit_data();
    void videoGadgetOpenAtQuit();

private:
    std::unique_ptr<MainWindow> openWindow();
    // A "Color track" or a "Map" made as the user makes it, in the current
    // layout.
    static ColorTrackWidget* addColorTrack(MainWindow* window);
    static MapWidget* addMap(MainWindow* window);
    // Lap 1 picked in the lap list, the user's way; its limits.
    bool pickFirstLap(MainWindow* window, uint32_t* begin, uint32_t* end);
};

void TestTrackFlows::initTestCase()
{
    Q_INIT_RESOURCE(gmlx_desktop);
    registerGadgetFamilies();
    QVERIFY(QDir().mkpath(QFileInfo(kSessionArchive).absolutePath()));
    // The session with its circuit's track file.
    for (const char* name : {"001_Valmora.hdf5", "Valmora.gpx"}) {
        const QString copy =
            QFileInfo(kSessionArchive).absolutePath() + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(copy);
        QVERIFY(QFile::copy(QStringLiteral(GMLX_SAMPLE_CIRCUIT_DIR "/") + QLatin1String(name), copy));
    }
    QVERIFY(QFile::exists(player()) || QFile::rename(player() + QStringLiteral(".aside"), player()));
}

void TestTrackFlows::init()
{
    QVERIFY(QDir(AppConstants::USER_DIR()).removeRecursively());
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setSession(kSessionArchive));
}

void TestTrackFlows::cleanup()
{
    flushDeferred();
}

std::unique_ptr<MainWindow> TestTrackFlows::openWindow()
{
    auto window =
        std::make_unique<MainWindow>(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

MapWidget* TestTrackFlows::addMap(MainWindow* window)
{
    return dynamic_cast<MapWidget*>(
        window->layoutManager()->newGadget(QStringLiteral("MapWidget"), QStringLiteral("Map")));
}

ColorTrackWidget* TestTrackFlows::addColorTrack(MainWindow* window)
{
    return dynamic_cast<ColorTrackWidget*>(window->layoutManager()->newGadget(
        QStringLiteral("ColorTrackWidget"), QStringLiteral("Color track")));
}

bool TestTrackFlows::pickFirstLap(MainWindow* window, uint32_t* begin, uint32_t* end)
{
    auto* list = window->findChild<LapViewer*>();
    if (list == nullptr || list->rowCount() < 2)
        return false;
    int row = -1;
    for (int r = 0; r < list->laps().size(); ++r)
        if (list->laps().at(r).number == 1)
            row = r;
    if (row < 0)
        return false;
    emit list->cellDoubleClicked(row, 0);
    const FilterData& now = window->layoutManager()->getCurrentFilterData()[0];
    *begin = now.timeBegin;
    *end = now.timeEnd;
    return now.set && *end > *begin;
}

void TestTrackFlows::mapKeepsTheLayoutTimes()
{
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    auto* map = addMap(window.get());
    QVERIFY(map != nullptr);
    QVERIFY(map->latitudeQuery(0) != nullptr);
    QSignalSpy moved(map, &MapWidget::goToTime);
    QSignalSpy seeks(map, &MapWidget::syncVideoWidget);
    // Times between the 5 Hz GPS samples, as playback and plot clicks give.
    for (double time : {8100.0, 8300.0, 8450.0, 9100.0, 61234.0}) {
        manager->updateTime(time);
        QCOMPARE(manager->lastTime(), time);
    }
    QCOMPARE(moved.count(), 0);
    QCOMPARE(seeks.count(), 0);
}

void TestTrackFlows::rightPressOpensTheGadgetMenus()
{
    auto window = openWindow();
    QVERIFY(window);

    auto* track = addColorTrack(window.get());
    QVERIFY(track != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(track));
    QTest::mousePress(track->trackWidget(), Qt::RightButton, {}, track->trackWidget()->rect().center());
    QTRY_COMPARE(popupTexts(), QStringList{QStringLiteral("Rename")});
    QApplication::activePopupWidget()->close();

    auto* map = addMap(window.get());
    QVERIFY(map != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    QSignalSpy loaded(map, &QWebEngineView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0 && map->focusProxy() != nullptr, kTimeoutMs);
    // The press reaches the widget the engine draws the page in.
    QWidget* page = map->focusProxy();
    QTest::mousePress(page, Qt::RightButton, {}, page->rect().center());
    QTest::mouseRelease(page, Qt::RightButton, {}, page->rect().center());
    QTRY_COMPARE(popupTexts(), QStringList{QStringLiteral("Rename")});
    QApplication::activePopupWidget()->close();
    // Nothing of the page's own menu follows.
    QTest::qWait(300);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

// The map's web profile belongs to the layout manager: closing the map
// takes its page, quitting takes the profile after every page.
void TestTrackFlows::closedMapLeavesItsProfileToTheManager()
{
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    auto* map = addMap(window.get());
    QVERIFY(map != nullptr);
    QSignalSpy loaded(map, &QWebEngineView::loadFinished);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kTimeoutMs);
    const QPointer<QWebEnginePage> page = map->page();
    const QPointer<QWebEngineProfile> profile = page->profile();
    QCOMPARE(profile->objectName(), QStringLiteral("MyWebChannelProfile"));
    QCOMPARE(profile->parent(), manager);

    const QList<QMdiSubWindow*> windows = manager->currentArea()->subWindowList();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->close());
    flushDeferred();
    QVERIFY(page.isNull());
    QVERIFY(!profile.isNull());

    QVERIFY(window->close());
    window.reset();
    QVERIFY(profile.isNull());
}

void TestTrackFlows::overlayTakesTheUnitsAtOnce()
{
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    PlayerPeer player(PlayerProtocol::kPlayerPort, PlayerProtocol::kApplicationPort);
    QVERIFY(player.bind());
    QVERIFY(manager->newGadget(QStringLiteral("VideoWidgetOverlay"), QStringLiteral("Overlaid Video")) !=
            nullptr);
    QTRY_VERIFY(player.received().contains("setUnit;Km/h"));
    // A plot of the speed the overlay shows, at a time that then stands still.
    auto* plot = dynamic_cast<Plot1D*>(manager->newGadget(QStringLiteral("Plot1D"), QStringLiteral("Speed")));
    QVERIFY(plot != nullptr);
    auto* speed = qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(
        QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::vVehicleIC"), QModelIndex()));
    QVERIFY(speed != nullptr);
    plot->addChannelsToPlot({speed});
    QCOMPARE(plot->getCurveList(0).size(), 1);
    const WorkspaceCurveData* curve = plot->getCurveList(0).first()->curveData();
    const auto lastSpeed = [&player]() {
        QByteArray last;
        for (const QByteArray& datagram : player.received())
            if (datagram.startsWith("setSpeed;"))
                last = datagram;
        return last;
    };
    const double time = 61234.0;
    QTRY_VERIFY((manager->updateTime(time), !lastSpeed().isEmpty()));
    const double kmh = plot->legendPoint(curve).y();
    QCOMPARE(lastSpeed(), "setSpeed;" + QByteArray::number(kmh, 'f', 0));

    // Miles and back: each change alone brings the unit and the speed in it,
    // in whole units; the overlay takes 0.62 miles to the kilometre.
    QList<double> readings;
    for (const QString& unit : {AppSettings::miles(), AppSettings::metres()}) {
        player.received().clear();
        onNextModal([unit](QWidget* modal) {
            modal->findChild<QComboBox*>(QStringLiteral("distanceBox"))->setCurrentText(unit);
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(QMetaObject::invokeMethod(window.get(), "changeSettings"));
        const bool miles = unit == AppSettings::miles();
        QTRY_VERIFY(player.received().contains(miles ? "setUnit;MPH" : "setUnit;Km/h"));
        QVERIFY(!player.received().contains(miles ? "setUnit;Km/h" : "setUnit;MPH"));
        const double reading = plot->legendPoint(curve).y();
        readings.append(reading);
        QTRY_COMPARE(lastSpeed(), "setSpeed;" + QByteArray::number(miles ? kmh * 0.62 : reading, 'f', 0));
    }
    // The plot's readings are the one speed in the two units.
    QVERIFY2(std::abs(readings.at(0) / readings.at(1) - 0.6214) < 0.001,
             qPrintable(QStringLiteral("%1 %2").arg(readings.at(0)).arg(readings.at(1))));
}

void TestTrackFlows::playerThatCannotStartIsReported()
{
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    QVERIFY(QFile::rename(player(), player() + QStringLiteral(".aside")));
    QString text;
    onNextModal([&text](QWidget* modal) {
        text = modal->findChild<QLabel*>()->text();
        modal->close();
    });
    manager->newGadget(QStringLiteral("VideoWidget"), QStringLiteral("Session Video"));
    QVERIFY(QFile::rename(player() + QStringLiteral(".aside"), player()));
    QVERIFY2(text.contains(QStringLiteral("cannot be started")), qPrintable(text));
    // The gadget goes and leaves its place to the next one.
    QTRY_VERIFY(manager->getVideoWidget() == nullptr && !manager->getVideoWidgetStatus());
    QTRY_VERIFY(manager->gadgetsOfKind(QStringLiteral("VideoWidget")).isEmpty());
    ModalWatch boxes;
    QVERIFY(manager->newGadget(QStringLiteral("VideoWidget"), QStringLiteral("Session Video")) != nullptr);
    QVERIFY(manager->getVideoWidget() != nullptr);
    QCOMPARE(boxes.titles(), QStringList());
}

void TestTrackFlows::colorTrackCursorGoesRoundTheCircuit()
{
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    auto* track = addColorTrack(window.get());
    QVERIFY(track != nullptr);
    uint32_t begin = 0;
    uint32_t end = 0;
    QVERIFY(pickFirstLap(window.get(), &begin, &end));
    const double lapM = SyntheticSession(SampleData::sessionOptions(false)).trackLengthMm() / 1000.0;

    // The whole "Enable Colors" fits the button.
    QPushButton* colors = track->colorButton();
    QStyleOptionButton option;
    option.initFrom(colors);
    option.text = colors->text();
    const QRect content = colors->style()->subElementRect(QStyle::SE_PushButtonContents, &option, colors);
    QVERIFY2(content.width() >= colors->fontMetrics().horizontalAdvance(colors->text()),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(content.width())
                            .arg(colors->fontMetrics().horizontalAdvance(colors->text()))));

    double previous = 0.0;
    for (int percent : {25, 50, 75}) {
        manager->updateTime(begin + (end - begin) * percent / 100.0);
        const double at = track->trackWidget()->position();
        // The speed swings round the lap: within a sixth of the lap of the
        // share of the time, and always further on.
        QVERIFY2(qAbs(at - lapM * percent / 100.0) < lapM / 6.0,
                 qPrintable(QStringLiteral("%1 %: %2 m of %3 m").arg(percent).arg(at).arg(lapM)));
        QVERIFY(at > previous);
        previous = at;
        QVERIFY(track->grab().save(artifactPath(QStringLiteral("color_track_%1.png").arg(percent))));
    }
}

void TestTrackFlows::savedColorTrackComesBackSilently()
{
    QStringList paths;
    {
        auto window = openWindow();
        QVERIFY(window);
        auto* track = addColorTrack(window.get());
        QVERIFY(track != nullptr);
        paths = track->getPlottedCurveID();
        QCOMPARE(paths.size(), 3);
        // The flag tells success.
        bool saved = false;
        window->layoutManager()->autoSaveLayout(&saved, nullptr, true);
        QVERIFY(saved);
    }
    flushDeferred();
    ModalWatch boxes;
    auto window = openWindow();
    QVERIFY(window);
    QTest::qWait(200);
    QCOMPARE(boxes.titles(), QStringList());
    const QList<AbstractGadget*> tracks =
        window->layoutManager()->gadgetsOfKind(QStringLiteral("ColorTrackWidget"));
    QCOMPARE(tracks.size(), 1);
    QCOMPARE(tracks.first()->getPlottedCurveID(), paths);
    auto* track = dynamic_cast<ColorTrackWidget*>(tracks.first());
    QVERIFY(track->latitudeQuery(0) != nullptr);
    QVERIFY(!track->trackWidget()->trackPath().isEmpty());
}

void TestTrackFlows::videoPluginsCoupleTheirGadgets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("video") << QStringLiteral("VideoWidget");
    QTest::newRow("overlaid video") << QStringLiteral("VideoWidgetOverlay");
}

// A video gadget made by the plug-in of its "&Widgets" entry becomes the
// layout manager's video gadget, with the offset entry in the playback bar;
// deleted, it leaves both.
void TestTrackFlows::videoPluginsCoupleTheirGadgets()
{
    QFETCH(QString, kind);
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    CustomGadgetInterface* plugin = nullptr;
    for (QAction* action : manager->gadgetActions())
        if (action->data().toString() == kind)
            plugin = qobject_cast<CustomGadgetInterface*>(action->parent());
    QVERIFY(plugin != nullptr);
    const auto offsetShown = [manager]() {
        for (const QLabel* label : manager->getPlaybackControl()->findChildren<QLabel*>())
            if (label->text() == QLatin1String("Offset (ms)") && !label->isHidden())
                return true;
        return false;
    };
    QVERIFY(!offsetShown());
    QPointer<QWidget> gadget = plugin->createGadget(QStringLiteral("Session Video"), manager);
    QVERIFY(gadget != nullptr);
    QCOMPARE(dynamic_cast<QWidget*>(manager->getVideoWidget()), gadget.data());
    QCOMPARE(manager->gadgetsOfKind(kind).size(), 1);
    QTRY_VERIFY(offsetShown());
    delete gadget.data();
    QVERIFY(manager->getVideoWidget() == nullptr);
    QVERIFY(manager->gadgetsOfKind(kind).isEmpty());
    QVERIFY(!offsetShown());
}

// Each plug-in's creation and deletion signals reach the layout manager's
// slots of the same gadget class, connected by signature.
void TestTrackFlows::pluginsReachTheManagerBySignature()
{
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    QHash<QString, QObject*> plugins;
    for (QAction* action : manager->gadgetActions())
        plugins.insert(action->data().toString(), action->parent());
    const struct {
        const char* kind;
        const char* signal;
        const char* slot;
    } connections[] = {
        {"Plot1D", SIGNAL(signalPlotCreation(Plot1D*)), SLOT(onPlotCreation(Plot1D*))},
        {"Plot1D", SIGNAL(signalPlotDeletion(Plot1D*)), SLOT(onPlotDeletion(Plot1D*))},
        {"DiffTimePlot", SIGNAL(signalPlotCreation(DiffTimePlot*)), SLOT(onPlotCreation(DiffTimePlot*))},
        {"DiffTimePlot", SIGNAL(signalPlotDeletion(DiffTimePlot*)), SLOT(onPlotDeletion(DiffTimePlot*))},
        {"ScatterPlot", SIGNAL(signalPlotCreation(ScatterPlot*)), SLOT(onPlotCreation(ScatterPlot*))},
        {"ScatterPlot", SIGNAL(signalPlotDeletion(ScatterPlot*)), SLOT(onPlotDeletion(ScatterPlot*))},
        {"MapWidget", SIGNAL(signalMapWidgetCreation(MapWidget*)), SLOT(onMapCreation(MapWidget*))},
        {"MapWidget", SIGNAL(signalMapWidgetDeletion(MapWidget*)), SLOT(onMapDeletion(MapWidget*))},
        {"GWidget", SIGNAL(signalGWidgetCreation(GWidget*)), SLOT(onGWidgetCreation(GWidget*))},
        {"GWidget", SIGNAL(signalGWidgetDeletion(GWidget*)), SLOT(onGWidgetDeletion(GWidget*))},
        {"ColorTrackWidget", SIGNAL(signalColorTrackWidgetCreation(ColorTrackWidget*)),
         SLOT(onColorTrackCreation(ColorTrackWidget*))},
        {"ColorTrackWidget", SIGNAL(signalColorTrackWidgetDeletion(ColorTrackWidget*)),
         SLOT(onColorTrackDeletion(ColorTrackWidget*))},
    };
    for (const auto& c : connections) {
        QObject* plugin = plugins.value(QLatin1String(c.kind));
        QVERIFY2(plugin != nullptr, c.kind);
        QVERIFY2(QObject::connect(plugin, c.signal, manager, c.slot), c.slot + 1);
    }
}

void TestTrackFlows::videoGadgetOpenAtQuit_data()
{
    QTest::addColumn<bool>("playing");
    QTest::newRow("stopped") << false;
    QTest::newRow("playing") << true;
}

// A video gadget still open when the program quits goes with the main window
// after the layout manager's own destructor, among its children.
void TestTrackFlows::videoGadgetOpenAtQuit()
{
    QFETCH(bool, playing);
    auto window = openWindow();
    QVERIFY(window);
    LayoutManager* manager = window->layoutManager();
    const QPointer<VideoWidget> gadget = dynamic_cast<VideoWidget*>(
        manager->newGadget(QStringLiteral("VideoWidget"), QStringLiteral("Session Video")));
    QVERIFY(gadget != nullptr);
    QCOMPARE(gadget->parent(), manager);
    if (playing)
        manager->startPlayback();
    QCOMPARE(manager->isPlaying(), playing);
    window.reset();
    QVERIFY(gadget.isNull());
}

ORVANE_QTEST_MAIN(TestTrackFlows)
#include "test_track_flows.moc"
