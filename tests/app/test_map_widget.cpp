// The web map over a synthetic session, its real page and web channel, with
// the map service replaced by a stand-in script compiled into this test: the
// lap and reference tracks drawn, their markers following the time, a click
// on a track moving the time, the queries of the data-set modes and of
// channels given again, and the page's notice when the service's script
// cannot be had.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Layouts/LayoutManager.h"
#include "View/MapWidget/MapData.h"
#include "View/MapWidget/MapWidget.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cmath>
#include <limits>
#include <memory>

using namespace AppTestSupport;

namespace {

// Drives MapWidget against a real web page whose map script comes from this test's resources, and
// reads back as JSON what the page has drawn. initTestCase() writes one archive from a synthetic
// session and opens it in both slots; the session object then gives the positions to expect. A
// page test writes the script's address to the settings, makes its map with makeMap(), waits for
// the page and polls the drawn state, since the page answers only through the event loop. The
// settings file, workspace and layout manager are shared by the tests, so each sets the address it
// needs before it makes a map.
constexpr int kTimeoutMs = 30000;

// Writes to the settings file behind MapWidget::apiScriptUrl(). The local QSettings is written out
// when it goes at the end of the function, so a map made after the call finds the new address.
void setApiScript(const QString& address)
{
    // The folder of the settings file may not exist yet on a fresh machine.
    QDir().mkpath(AppConstants::USER_DIR());
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("map/apiScript"), address);
    // The address rows below expect this same key as the query of an accepted address.
    settings.setValue(QStringLiteral("map/apiKey"), QStringLiteral("SECRET-KEY"));
}

// Runs a script in the page and waits for its result.
QVariant run(QWebEnginePage* page, const QString& code)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(code, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    // runJavaScript() returns at once and its answer comes through the event loop, so the wait
    // must keep handling events; a blocking wait would never see it. After a timeout the result
    // stays an invalid variant, which reads as false or as an empty text.
    while (!done && timer.elapsed() < kTimeoutMs)
        QTest::qWait(10);
    return result;
}

// Asks the stub for its lines and markers. Before the script is there the typeof test yields '{}',
// so a polling check sees an empty object instead of a script error and simply tries again.
QJsonObject stubState(QWebEnginePage* page)
{
    const QString text =
        run(page, QStringLiteral("typeof mapStubState === 'function' ? mapStubState() : '{}'")).toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The shown line of that colour, or an empty object.
QJsonObject line(const QJsonObject& state, const QString& colour)
{
    // A state without lines gives an empty array and so an empty object. Its "points" then read as
    // 0, which is why the waits for 0 points below accept both a removed line and one drawn empty.
    for (const QJsonValue& value : state.value(QStringLiteral("lines")).toArray())
        if (value.toObject().value(QStringLiteral("colour")).toString() == colour)
            return value.toObject();
    return {};
}

// The visible marker whose picture ends with `icon`, or an empty object.
QJsonObject marker(const QJsonObject& state, const QString& icon)
{
    for (const QJsonValue& value : state.value(QStringLiteral("markers")).toArray()) {
        const QJsonObject m = value.toObject();
        // The end of the address is compared, so a caller need not know where the pictures lie. A
        // hidden marker does not end the search: a later visible one with the same picture is
        // still found.
        if (m.value(QStringLiteral("icon")).toString().endsWith(icon) &&
            m.value(QStringLiteral("visible")).toBool())
            return m;
    }
    return {};
}

// A map whose current lap's queries cannot be made again once `refuseLap`
// is set, as when a query refuses its density: the former ones are gone.
class LapRefusingMap : public MapWidget {
public:
    using MapWidget::MapWidget;
    // False at first, so that the map draws its lap normally before a test turns the refusal on.
    bool refuseLap = false;

protected:
    // Stands between the widget and its own init(): slot 1 always goes on to the real one, slot 0
    // only while refuseLap is off.
    bool init(int slot) override
    {
        if (slot == 0 && refuseLap) {
            // The queries must go before the refusal is returned; otherwise latitudeQuery(0) would
            // still hand out the former one and the map would have a track to draw.
            releaseQueries(0, "init()");
            return false;
        }
        return MapWidget::init(slot);
    }
};

} // namespace

class TestMapWidget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bridgeRefusesPositionsNoMapHas();
    void scriptAddressOnlyFromHttpsOrResources_data();
    void scriptAddressOnlyFromHttpsOrResources();
    void drawsLapAndReferenceAndFollowsTheTime();
    void bothLapsWithoutLapQueriesDrawNoLap();
    void channelsGivenAgainReplaceTheQueries();
    void mapTypeButtonsUseTheResourceFont();
    void pageCarriesItsLibrary();
    void withoutTheServiceThePageShowsItsNotice();
    void pageMessagesNeverShowTheKey();

private:
    // A template, so that a test can have LapRefusingMap set up in exactly the same way as the
    // plain widget.
    template <typename Map = MapWidget> std::unique_ptr<Map> makeMap();
    QList<WorkspaceChannel*> channels() const;
    // Gives the position the archive holds for a time, as the value to compare the page's markers
    // with.
    bool gpsAt(double time, double* lat, double* lon) const;

    // Owns the workspace model on which the layout manager is built, so it is destroyed after the
    // manager.
    WorkspaceFolder m_folder;
    // Built from the same options as the archive on disk, so sampleAt() and lapTriggerMs() tell
    // what the map should find in the file.
    std::unique_ptr<SyntheticSession> m_session;
    QString m_archive;
    // Shared by the maps of all tests, so a map must be gone before cleanupTestCase() resets it.
    std::unique_ptr<LayoutManager> m_manager;
};

void TestMapWidget::initTestCase()
{
    // Resources linked in from a static library are not registered by themselves; they must be
    // before a page or script is asked for by its qrc address.
    Q_INIT_RESOURCE(gmlx_desktop);
    Q_INIT_RESOURCE(map_stub);
    QVERIFY(m_folder.create());
    SyntheticSessionOptions options = shortSessionOptions(3);
    options.markerFractions = {0.3, 0.6};
    // Session and archive take the same options; changing them for one alone would make the
    // expected positions differ from the stored ones.
    m_session = std::make_unique<SyntheticSession>(options);
    m_archive = m_folder.path(QStringLiteral("Circuit/001_session.hdf5"));
    QCOMPARE(writeSession(m_archive, options), fwkOK);
    QCOMPARE(writeSyntheticTrackFile(*m_session, m_archive.toUtf8().constData()), fwkOK);
    const QString wks = m_folder.path(QStringLiteral("map.wks"));
    QVERIFY(m_folder.model()->buildWorkspace(wks, m_archive));
    QCOMPARE(m_folder.model()->openWorkspace(wks), 0);
    m_manager = std::make_unique<LayoutManager>(m_folder.model(), nullptr);
    // The same archive goes into slots 0 and 1, so the lap and its reference hold the same samples
    // and one expected position serves both markers.
    QCOMPARE(m_folder.model()->openArchive(m_archive, m_folder.derivedFolder(), 0, true), 0);
    QCOMPARE(m_folder.model()->openArchive(m_archive, m_folder.derivedFolder(), 1, true), 0);
}

void TestMapWidget::cleanupTestCase()
{
    // The manager was given the folder's model, so it goes first.
    m_manager.reset();
    m_folder.destroy();
}

// Longitude comes first and latitude second; channelsGivenAgainReplaceTheQueries() relies on this
// when it takes the second one.
QList<WorkspaceChannel*> TestMapWidget::channels() const
{
    QList<WorkspaceChannel*> list;
    for (const char* name : {"GPS_Longitude", "GPS_Latitude"})
        list.append(qobject_cast<WorkspaceChannel*>(m_folder.model()->matchPath(
            kSlowDim + QStringLiteral("::") + QLatin1String(name), QModelIndex())));
    return list;
}

// Rounds down to the 200 ms grid, since the map has no sample between two grid points. For 12345
// ms: 12345 / 200 = 61.725, rounded down 61, so the sample at 12200 ms is taken.
bool TestMapWidget::gpsAt(double time, double* lat, double* lon) const
{
    // The 5 Hz GPS sample at or before the time.
    const double slot = std::floor(time / 200.0) * 200.0;
    const SyntheticSample sample = m_session->sampleAt(slot);
    *lat = sample.latitudeDeg;
    *lon = sample.longitudeDeg;
    return true;
}

// Brings a map to the point where it can draw: shown, both slots told of their archive, both
// limited to the same lap. The page may still be loading on return, so a caller that looks into it
// waits for pageReady() first.
template <typename Map> std::unique_ptr<Map> TestMapWidget::makeMap()
{
    auto map = std::make_unique<Map>(QStringLiteral("Map"), m_manager.get());
    map->resize(600, 400);
    map->show();
    map->archiveStatusUpdate(true, 0, m_archive);
    map->archiveStatusUpdate(true, 1, m_archive);
    // Lap 1 in both slots.
    for (int slot = 0; slot < 2; ++slot)
        map->setFilterRange(m_session->lapTriggerMs(1), m_session->lapTriggerMs(2), slot);
    // The channels come last, when each slot already has its archive and its time range.
    map->addChannelsToPlot(channels());
    return map;
}

void TestMapWidget::bridgeRefusesPositionsNoMapHas()
{
    MapData bridge(nullptr);
    QSignalSpy moved(&bridge, &MapData::positionChanged);
    QSignalSpy movedRef(&bridge, &MapData::positionRefChanged);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each pair has just one bad coordinate: not a number, infinite, half a degree past the pole,
    // half a degree past the date line. A check that looked at latitude or longitude alone would
    // let some of them through.
    for (const auto& [lat, lon] :
         {std::pair{nan, 8.0}, std::pair{47.0, inf}, std::pair{90.5, 8.0}, std::pair{47.0, -180.5}}) {
        bridge.updatePosition(lat, lon);
        bridge.updateRefPosition(lat, lon);
    }
    QCOMPARE(moved.count(), 0);
    QCOMPARE(movedRef.count(), 0);
    // The limits themselves count as valid: latitude -90 and longitude 180 are passed on.
    bridge.updatePosition(-90.0, 180.0);
    bridge.updateRefPosition(47.0, 8.0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(movedRef.count(), 1);

    // A track goes to the page point by point, between its start and end.
    QSignalSpy started(&bridge, &MapData::newTrackInitialize);
    QSignalSpy points(&bridge, &MapData::newTrackPointAdded);
    QSignalSpy ended(&bridge, &MapData::newTrackTerminated);
    // The two flags given here come back in the closing signal as the numbers 1 and 0, and the
    // bridge keeps the three points for getCoordinates().
    bridge.newTrack({47.0, 47.1, 47.2}, {8.0, 8.1, 8.2}, true, false);
    QCOMPARE(started.count(), 1);
    QCOMPARE(points.count(), 3);
    QCOMPARE(points.at(0), (QList<QVariant>{47.0, 8.0}));
    QCOMPARE(points.at(1), (QList<QVariant>{47.1, 8.1}));
    QCOMPARE(points.at(2), (QList<QVariant>{47.2, 8.2}));
    QCOMPARE(ended.first(), (QList<QVariant>{1, 0}));
    QCOMPARE(bridge.getCoordinates().size(), 3);
}

void TestMapWidget::scriptAddressOnlyFromHttpsOrResources_data()
{
    // An empty expected address means that the setting is refused.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");
    QTest::newRow("https, key added") << "https://maps.example/api/js"
                                      << "https://maps.example/api/js?key=SECRET-KEY";
    // Resource addresses have to be accepted, or the other tests could not load their stub.
    QTest::newRow("resources") << "qrc:/mapstub/mapstub.js"
                               << "qrc:/mapstub/mapstub.js?key=SECRET-KEY";
    QTest::newRow("plain http refused") << "http://maps.example/api/js"
                                        << "";
    QTest::newRow("local file refused") << "file:///tmp/api.js"
                                        << "";
    QTest::newRow("script refused") << "javascript:alert(1)"
                                    << "";
}

void TestMapWidget::scriptAddressOnlyFromHttpsOrResources()
{
    QFETCH(QString, address);
    QFETCH(QString, expected);
    setApiScript(address);
    // The rows run in one process with a new setting each time, so the address has to follow the
    // settings and not a value kept from an earlier call.
    QCOMPARE(MapWidget::apiScriptUrl().toString(), expected);
}

void TestMapWidget::drawsLapAndReferenceAndFollowsTheTime()
{
    setApiScript(QStringLiteral("qrc:/mapstub/mapstub.js"));
    auto map = makeMap();
    QWebEnginePage* page = map->page();
    QTRY_VERIFY_WITH_TIMEOUT(map->pageReady(), kTimeoutMs);
    // More than 50 points tells a real track from a few stray ones: at one sample every 200 ms
    // they cover over 10 s. Orange is the line of the current lap, grey that of the reference.
    QTRY_VERIFY_WITH_TIMEOUT(line(stubState(page), QStringLiteral("#FFA500")).value("points").toInt() > 50,
                             kTimeoutMs);
    // The page's handlers of both bridges, by the names of the interface.
    QVERIFY(run(page, QStringLiteral(
                          "['initialize', 'connectAll', 'newTrack', 'newTrack1', 'addPointToTrack', "
                          "'addPointToTrack1', 'showTrack', 'showTrack1', 'setPosition', 'setPosition1', "
                          "'showMarker', 'showMarker1', 'hideMarker', 'hideMarker1', 'addSector', "
                          "'removeSectors'].every(function (n) { return typeof window[n] === "
                          "'function'; })"))
                .toBool());
    QJsonObject state = stubState(page);
    // Until a source is chosen the map shows the current lap alone, so there is no grey line.
    QVERIFY(line(state, QStringLiteral("#c0c0c0")).isEmpty());
    // Closed circuit: the start-finish flag, no start marker, two sectors.
    QVERIFY(!marker(state, QStringLiteral("flag_checked.png")).isEmpty());
    QVERIFY(marker(state, QStringLiteral("start_marker.png")).isEmpty());
    QVERIFY(!marker(state, QStringLiteral("map/marker_2.png")).isEmpty());
    QVERIFY(marker(state, QStringLiteral("map/marker_3.png")).isEmpty());

    // The position marker follows the time.
    const double t = m_session->lapTriggerMs(1) + 7000;
    double lat = 0.0;
    double lon = 0.0;
    gpsAt(t, &lat, &lon);
    map->updateTime(t);
    // A marker not yet there reads as latitude 0 and the wait goes on. The tolerance only leaves
    // room for rounding on the way through the page.
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(marker(stubState(page), QStringLiteral("/ellipse.png")).value("lat").toDouble() - lat) < 1e-9,
        kTimeoutMs);

    // Both laps: the reference in grey, both markers following the time.
    map->selectSourceArchive(2);
    QTRY_VERIFY_WITH_TIMEOUT(line(stubState(page), QStringLiteral("#c0c0c0")).value("points").toInt() > 50,
                             kTimeoutMs);
    // Another 3 s on, so that the marker's former place cannot satisfy the next checks.
    const double t2 = t + 3000;
    gpsAt(t2, &lat, &lon);
    map->updateTime(t2);
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(marker(stubState(page), QStringLiteral("/ellipse.png")).value("lat").toDouble() - lat) < 1e-9,
        kTimeoutMs);
    // The lap's marker was checked by latitude, the reference's is checked by longitude, so both
    // coordinates are covered.
    QTRY_VERIFY_WITH_TIMEOUT(
        qAbs(marker(stubState(page), QStringLiteral("ellipse_ref.png")).value("lng").toDouble() - lon) < 1e-9,
        kTimeoutMs);

    // The reference lap alone: a click on its line moves the layout time.
    map->selectSourceArchive(1);
    // The orange line must be gone first, so that the click meets the reference alone.
    QTRY_VERIFY_WITH_TIMEOUT(line(stubState(page), QStringLiteral("#FFA500")).isEmpty(), kTimeoutMs);
    QSignalSpy times(map.get(), &MapWidget::goToTime);
    const double clicked = t + 11000;
    gpsAt(clicked, &lat, &lon);
    // 17 significant digits bring a double through text unchanged, so the page gets exactly the
    // position of the sample.
    QVERIFY(
        run(page,
            QStringLiteral("mapStubClickLine('#c0c0c0', %1, %2)").arg(lat, 0, 'g', 17).arg(lon, 0, 'g', 17))
            .toBool());
    QTRY_COMPARE_WITH_TIMEOUT(times.count(), 1, kTimeoutMs);
    // The time asked for is that of the clicked sample, not the time the test began with: 98750 ms
    // would come back as 98600 ms.
    QCOMPARE(times.first().at(0).toDouble(), std::floor(clicked / 200.0) * 200.0);

    // What the layout manager calls by name.
    for (const char* slot : {"retranslateUi", "reloadTrackData"})
        QVERIFY(QMetaObject::invokeMethod(map.get(), slot));

    // Back to the lap: only slot 0's queries are left.
    map->selectSourceArchive(0);
    // Leaving the reference must also free its queries, not just hide its line.
    QVERIFY(map->latitudeQuery(0) != nullptr);
    QVERIFY(map->latitudeQuery(1) == nullptr);
    QVERIFY(map->longitudeQuery(1) == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(line(stubState(page), QStringLiteral("#c0c0c0")).value("points").toInt() == 0,
                             kTimeoutMs);
}

// Both laps shown, the current lap's queries cannot be made again: a load of
// the reference lap draws the current lap empty, not the track it had.
void TestMapWidget::bothLapsWithoutLapQueriesDrawNoLap()
{
    setApiScript(QStringLiteral("qrc:/mapstub/mapstub.js"));
    auto map = makeMap<LapRefusingMap>();
    QWebEnginePage* page = map->page();
    QTRY_VERIFY_WITH_TIMEOUT(map->pageReady(), kTimeoutMs);
    map->selectSourceArchive(2);
    QTRY_VERIFY_WITH_TIMEOUT(line(stubState(page), QStringLiteral("#c0c0c0")).value("points").toInt() > 50,
                             kTimeoutMs);
    QVERIFY(line(stubState(page), QStringLiteral("#FFA500")).value("points").toInt() > 50);

    // Set only now, with both laps drawn, so that there is a former track which has to disappear.
    map->refuseLap = true;
    // The spies start after the first drawing and so count only what the second
    // addChannelsToPlot() sends.
    QSignalSpy started(map->mapData(0), &MapData::newTrackInitialize);
    QSignalSpy points(map->mapData(0), &MapData::newTrackPointAdded);
    QSignalSpy ended(map->mapData(0), &MapData::newTrackTerminated);
    map->addChannelsToPlot(channels());
    QVERIFY(map->latitudeQuery(0) == nullptr);
    QVERIFY(map->latitudeQuery(1) != nullptr);
    QVERIFY(started.count() > 0);
    // Each track begun is also ended, with no point between: this is how the page learns that the
    // lap is now empty.
    QCOMPARE(ended.count(), started.count());
    QCOMPARE(points.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(line(stubState(page), QStringLiteral("#FFA500")).value("points").toInt() == 0,
                             kTimeoutMs);
    // The refusal of slot 0 must not take the reference's line with it.
    QVERIFY(line(stubState(page), QStringLiteral("#c0c0c0")).value("points").toInt() > 50);
}

// Channels given again make new queries; the former ones stay on their
// channels' registers until the map goes.
void TestMapWidget::channelsGivenAgainReplaceTheQueries()
{
    setApiScript(QStringLiteral("qrc:/mapstub/mapstub.js"));
    fwkArchiveQueryManagerImpl* const engine = queryEngineOf(channels().at(1));
    QVERIFY(engine != nullptr);
    // The engine starts without results, so the same check at the end speaks for this map alone.
    QVERIFY(holdsNoResult(engine));

    auto map = makeMap();
    // The helper reports success as an empty text.
    QCOMPARE(channelsAgainKeepTheFormerQueries(*map, channels()), QString());

    // The map has to be destroyed before the engine is asked again, since its queries stay
    // registered while it lives.
    map.reset();
    flushDeferred();
    QVERIFY(holdsNoResult(engine));
}

void TestMapWidget::mapTypeButtonsUseTheResourceFont()
{
    setApiScript(QStringLiteral("qrc:/mapstub/mapstub.js"));
    auto map = makeMap();
    QWebEnginePage* page = map->page();
    QTRY_VERIFY_WITH_TIMEOUT(map->pageReady(), kTimeoutMs);
    // Only a div whose whole text is one label is kept; a parent holding all three buttons reads
    // "StreetSatelliteNone" and drops out.
    const QString buttons = QStringLiteral(
        "Array.prototype.filter.call(document.querySelectorAll('#map_canvas div'), function (d) {"
        "  return ['Street', 'Satellite', 'None'].indexOf(d.textContent) >= 0; })");
    QTRY_COMPARE_WITH_TIMEOUT(
        run(page, buttons + QStringLiteral(".map(function (d) { return d.textContent; }).join(',')"))
            .toString(),
        QStringLiteral("Street,Satellite,None"), kTimeoutMs);
    // The computed value is a list of families, perhaps quoted. Without the quotes the wanted one
    // must stand at position 0, as a later entry is only a fallback.
    QVERIFY(run(page,
                buttons + QStringLiteral(".every(function (d) { return getComputedStyle(d).fontFamily"
                                         ".replace(/[\"']/g, '').indexOf('DejaVu Sans Condensed') === 0; })"))
                .toBool());
    // The family is the face of the application's resources, not a font the
    // system may or may not have: the page declares it, and it loads.
    const QString faces = QStringLiteral("(function () { var r = []; document.fonts.forEach(function (f) {"
                                         "  r.push(f.family.replace(/[\"']/g, '') + (%1 ? '|' + f.status : "
                                         "'')); }); return r.join(','); })()");
    // With "false" in place of %1 the script lists family names only, so this also shows that the
    // page declares exactly one face. With "true" each name is followed by its load status.
    QCOMPARE(run(page, faces.arg(QLatin1String("false"))).toString(),
             QStringLiteral("DejaVu Sans Condensed"));
    // Browsers load a declared face only when text needs it, so the load is asked for here and its
    // status polled below.
    run(page, QStringLiteral("document.fonts.forEach(function (f) { f.load(); }); true"));
    QTRY_COMPARE_WITH_TIMEOUT(run(page, faces.arg(QLatin1String("true"))).toString(),
                              QStringLiteral("DejaVu Sans Condensed|loaded"), kTimeoutMs);
}

// The document carries its jQuery inline; the page's own script still runs
// beside it.
void TestMapWidget::pageCarriesItsLibrary()
{
    setApiScript(QStringLiteral("qrc:/mapstub/mapstub.js"));
    auto map = makeMap();
    QTRY_VERIFY_WITH_TIMEOUT(map->pageReady(), kTimeoutMs);
    // Both names must be the same function; if not, the script yields an empty text and the
    // comparison fails.
    QCOMPARE(run(map->page(),
                 QStringLiteral("typeof jQuery === 'function' && jQuery === $ ? jQuery.fn.jquery : ''"))
                 .toString(),
             QStringLiteral("3.2.1"));
}

void TestMapWidget::withoutTheServiceThePageShowsItsNotice()
{
    // Two ways to have no service: an https address that passes the rule but where no server is
    // expected to answer, and a plain http one that apiScriptUrl() turns into an empty address.
    for (const QString& address :
         {QStringLiteral("https://127.0.0.1:9/maps/api/js"), QStringLiteral("http://maps.example/api/js")}) {
        setApiScript(address);
        auto map = makeMap();
        // The wait is for the end of loading, not for pageReady(), as there is no map to get
        // ready.
        QSignalSpy loaded(map.get(), &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, kTimeoutMs);
        // Gives the page's own scripts a moment to act after the load before its state is read.
        QTest::qWait(200);
        QWebEnginePage* page = map->page();
        // An empty inline style means that no script has hidden the notice.
        QCOMPARE(run(page, QStringLiteral("document.getElementById('hidden').style.display")).toString(),
                 QString());
        QCOMPARE(run(page, QStringLiteral("document.getElementById('hidden').textContent")).toString(),
                 QStringLiteral("No network connection"));
        // Shows that no map script ran at all, neither the service's nor the stub.
        QCOMPARE(run(page, QStringLiteral("typeof google")).toString(), QStringLiteral("undefined"));
    }
}

void TestMapWidget::pageMessagesNeverShowTheKey()
{
    // Declared before the page and so destroyed after it, as Qt WebEngine requires of a profile.
    QWebEngineProfile profile;
    MapPage page(&profile, QStringLiteral("SECRET-KEY"), nullptr);
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<html><body>page</body></html>"),
                 QUrl(QStringLiteral("qrc:/html/test.html")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
    // Has to be announced before the script logs. The pattern wants the key masked, and a message
    // that never comes fails the test too.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^MapWidget page: js\\?key=\\*\\*\\* failed ")));
    run(&page, QStringLiteral("console.log('js?key=SECRET-KEY failed')"));
}

ORVANE_QTEST_MAIN(TestMapWidget)
#include "test_map_widget.moc"
