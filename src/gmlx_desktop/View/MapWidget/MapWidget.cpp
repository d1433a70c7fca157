/*
 * Shows the GPS track of a lap, a reference lap or both on a web map, and turns clicks on the map
 * into playback times. The constructor prepares a page, injects its script and offers it two
 * MapData bridges, slot 0 for the lap and slot 1 for the reference. Once the page has loaded,
 * updateData queries each slot in use and sends its track; changes of range, lap or data set end
 * in the same reload. Time updates move the positions, and clicks return through the bridges as
 * goToTime and syncVideoWidget.
 */
#include "View/MapWidget/MapWidget.h"

#include "AppConstants.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/RenameGadget.h"
#include "View/Layouts/GadgetPluginSignals.h"
#include "View/Layouts/LayoutManager.h"
#include "View/MapWidget/MapData.h"
#include "View/MapWidget/MapGadgets.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

const char* const kNoticeStyle = "background-color: #242a2e; border: 3px solid; border-color: white; "
                                 "border-radius: 10px;";
const char* const kDefaultApiScript = "https://maps.googleapis.com/maps/api/js";

QString readResource(const QString& path, bool* ok)
{
    // The flag tells a resource that cannot be opened from one that is merely empty.
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

QString apiKey()
{
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    return settings.value(QStringLiteral("map/apiKey")).toString();
}

} // namespace

MapPage::MapPage(QWebEngineProfile* profile, const QString& secret, QObject* parent)
    : QWebEnginePage(profile, parent), m_secret(secret)
{
}

void MapPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                       const QString& source)
{
    QString text = message;
    QString where = source;
    // The test is needed because replacing an empty pattern would insert the mask between the
    // characters of each message.
    if (!m_secret.isEmpty()) {
        text.replace(m_secret, QStringLiteral("***"));
        where.replace(m_secret, QStringLiteral("***"));
    }
    qDebug().noquote() << "MapWidget page:" << text << where << line;
}

// Builds the map script address from the settings, read afresh on each call. A malformed address
// or another scheme yields an empty QUrl, which the constructor passes to the page as an empty
// string.
QUrl MapWidget::apiScriptUrl()
{
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    const QString text =
        settings.value(QStringLiteral("map/apiScript"), QLatin1String(kDefaultApiScript)).toString();
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("qrc"))) {
        qDebug() << "MapWidget: the map script address is refused, only https: and qrc: addresses are taken";
        return QUrl();
    }
    const QString key = settings.value(QStringLiteral("map/apiKey")).toString();
    if (!key.isEmpty()) {
        QUrlQuery query(url);
        // A key already in the address gives way to the configured one, so the query never holds
        // two: key=A&v=3 with the configured key B becomes v=3&key=B.
        query.removeAllQueryItems(QStringLiteral("key"));
        query.addQueryItem(QStringLiteral("key"), key);
        url.setQuery(query);
    }
    return url;
}

// The view is created without a parent; the argument serves as the layout manager and as owner of
// the web profile. If it is not a LayoutManager the pointer is null, and loadTrackData then works
// without a model.
MapWidget::MapWidget(const QString& name, QWidget* parent)
    : QWebEngineView(nullptr), LapGpsSource("MapWidget"), m_name(name),
      m_layoutManager(qobject_cast<LayoutManager*>(parent))
{
    setWindowTitle(name);
    for (int slot = 0; slot < 2; ++slot) {
        m_mapData[slot] = new MapData(this);
        connect(m_mapData[slot], &MapData::mapInitComplete, this, &MapWidget::onMapInitDone);
    }
    // Each slot reports through a different signal, so a position on the lap and one on the
    // reference are turned into times by different functions.
    connect(m_mapData[0], &MapData::positionChanged, this, &MapWidget::onPositionChanged);
    connect(m_mapData[1], &MapData::positionRefChanged, this, &MapWidget::onPositionRefChanged);

    bool ok = false;
    const QString channelScript = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"), &ok);
    const QString pageScript = ok ? readResource(QStringLiteral(":/html/mapWidget.js"), &ok) : QString();
    if (!ok) {
        qDebug() << "MapWidget: the page script cannot be read";
        // Leaves the widget without page, notice and menu, which is why later methods test those
        // pointers before using them.
        return;
    }
    // The script address is outside input: it enters the page as a quoted
    // string, never as code.
    const QUrl api = apiScriptUrl();
    // The address is wrapped in a one-element list because the JSON document is built from an
    // array or object; the script takes the string out again with [0].
    const QString address =
        QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{api.toString(QUrl::FullyEncoded)})
                              .toJson(QJsonDocument::Compact));
    // The address variable and the channel library come before the page script, which can then use
    // both. Only the short template goes through arg(), so percent signs in the address or the
    // scripts are left alone.
    const QString injected = QStringLiteral("var orvaneMapApiScript = %1[0];\n").arg(address) +
                             channelScript + QLatin1Char('\n') + pageScript;

    // A profile of the map's own, kept in memory: nothing of the network
    // content reaches the disk. It belongs to the map's parent, so it
    // outlives the page made on it.
    auto* profile = new QWebEngineProfile(parent);
    profile->setObjectName(QStringLiteral("MyWebChannelProfile"));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineScript script;
    script.setName(QStringLiteral("mapWidget.js"));
    script.setSourceCode(injected);
    // The main world is the page's own script environment and also where runJavaScript works by
    // default, so the injected code and later calls see the same globals.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    profile->scripts()->insert(script);
    // The page gets the key only to mask it in the console messages it logs.
    m_page = new MapPage(profile, apiKey(), this);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    setPage(m_page);

    m_notice = new QLabel(tr("No Telemetry data loaded"), this);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setStyleSheet(QLatin1String(kNoticeStyle));
    m_notice->setGeometry((width() - 300) / 2, (height() - 50) / 2, 300, 50);
    m_notice->hide();

    // Only the two bridge objects are offered to the page.
    m_channel = new QWebChannel(m_page);
    // The names are what the page's script looks the bridges up by, so they must change on both
    // sides together.
    m_channel->registerObject(QStringLiteral("mapData"), m_mapData[0]);
    m_channel->registerObject(QStringLiteral("mapData1"), m_mapData[1]);
    m_page->setWebChannel(m_channel);

    setMinimumSize(427, 320);
    connect(this, &QWebEngineView::loadFinished, this, &MapWidget::addJavascriptObject);

    m_renameAction = new QAction(tr("Rename"), this);
    connect(m_renameAction, &QAction::triggered, this, &MapWidget::renameTrackMap);
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(m_renameAction);

    // Loading comes last, when the script, the channel and the loadFinished connection are all in
    // place.
    load(QUrl(QStringLiteral("qrc:/html/mapWidget.html")));
}

MapWidget::~MapWidget()
{
    // Queries are released and the deletion is announced while this is still a complete MapWidget;
    // after the destructor body receivers could no longer use it as one.
    releaseAllQueries("~MapWidget()");
    emit signalDeletion(this);
    // The page goes now; its profile stays with the map's parent.
    if (m_page != nullptr) {
        // The view lets go of the page first, so it never holds a pointer to a deleted one.
        setPage(nullptr);
        delete m_page;
        m_page = nullptr;
    }
}

QList<QString> MapWidget::getPlottedCurveID() const
{
    if (!hasChannels())
        return {};
    // Longitude comes before latitude here, in getDefaultChannelPaths and in addChannelsToPlot;
    // changing the order in one place would swap the coordinates.
    return {m_lonCh->getPath(), m_latCh->getPath()};
}

QMap<QString, QVariant> MapWidget::getChannelInfo(const QString&, KWTR_Signal) const
{
    return {};
}

void MapWidget::setChannelInfo(const QString&, const QMap<QString, QVariant>&)
{
}

QStringList MapWidget::getDefaultChannelPaths() const
{
    return {QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::GPS_Longitude"),
            QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::GPS_Latitude")};
}

void MapWidget::retranslateUi()
{
    if (m_renameAction != nullptr)
        m_renameAction->setText(tr("Rename"));
}

void MapWidget::renameTrackMap()
{
    renameGadget(this, tr("A plot with name %1 already exists, enter a different name"));
}

void MapWidget::openMenu(const QPoint& globalPos)
{
    if (m_contextMenu != nullptr)
        m_contextMenu->popup(globalPos);
}

void MapWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        openMenu(event->globalPos());
        event->accept();
        return;
    }
    QWebEngineView::mousePressEvent(event);
}

void MapWidget::contextMenuEvent(QContextMenuEvent* event)
{
    openMenu(event->globalPos());
    event->accept();
}

void MapWidget::childEvent(QChildEvent* event)
{
    QWebEngineView::childEvent(event);
    // The web view shows its page through a child widget that receives the mouse itself, so
    // mousePressEvent alone would miss clicks on the map. A child may still be under construction
    // when this event arrives and not yet be recognisable as a menu, which is why eventFilter
    // tests for menus again.
    if (event->added() && event->child()->isWidgetType() && qobject_cast<QMenu*>(event->child()) == nullptr)
        event->child()->installEventFilter(this);
}

bool MapWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->parent() == this &&
        qobject_cast<QMenu*>(watched) == nullptr) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            openMenu(press->globalPos());
            // The right press is consumed here and does not reach the page; other buttons pass
            // through, so the map can still be clicked and dragged.
            return true;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

void MapWidget::resizeEvent(QResizeEvent* event)
{
    QWebEngineView::resizeEvent(event);
    if (m_notice != nullptr)
        m_notice->setGeometry((width() - 300) / 2, (height() - 50) / 2, 300, 50);
}

// --- page --------------------------------------------------------------------------

void MapWidget::addJavascriptObject(bool)
{
    // The call returns before the script has run, so the tracks sent just below may precede the
    // page's subscriptions. onMapInitDone sends them again when the page reports that its map is
    // ready.
    page()->runJavaScript(QStringLiteral("connectAll();"));
    m_pageReady = true;
    updateData();
}

void MapWidget::onMapInitDone()
{
    m_pageReady = true;
    updateData();
}

// --- channels and tracks -----------------------------------------------------------

void MapWidget::addChannelsToPlot(const QList<WorkspaceChannel*>& chList)
{
    if (chList.size() != 2) {
        CustomMessageBox box;
        box.critical(tr("Map Widget Error"),
                     tr("Wrong channel number: two channels must be added to map widget"));
        return;
    }
    WorkspaceChannel* lon = chList.at(0);
    WorkspaceChannel* lat = chList.at(1);
    if (lon == nullptr) {
        qDebug() << "MapWidget::addChannelsToPlot - lonCh is NULL";
        return;
    }
    if (lat == nullptr) {
        qDebug() << "MapWidget::addChannelsToPlot - latCh is NULL";
        return;
    }
    if (lon->getDepth() != 1 || lat->getDepth() != 1) {
        qDebug() << "MapWidget::addChannelsToPlot - Invalid channel depth";
        return;
    }
    // The channels are stored only after all checks have passed, so a rejected list leaves the
    // previous pair in place.
    m_latCh = lat;
    m_lonCh = lon;
    for (int slot = 0; slot < 2; ++slot) {
        if (!slotInUse(slot))
            continue;
        if (!init(slot))
            qDebug() << "MapWidget::dropEvent Unable to initialize track map";
        else if (m_open[slot])
            loadTrackData(slot, true);
    }
}

bool MapWidget::init(int slot)
{
    if (!initQueries(slot))
        return false;
    connect(m_latCh, &WorkspaceItem::dataUpdated, this, &MapWidget::updateData);
    return true;
}

void MapWidget::loadTrackData(int slot, bool force)
{
    if (!runQueries(slot, force))
        return;
    WorkspaceDataModel* model = m_layoutManager != nullptr ? m_layoutManager->workspaceModel() : nullptr;
    const bool openTrack = model != nullptr && model->isOpenTrack();
    const auto draw = [this, openTrack](int s, bool markers) {
        const fwkArchiveQueryDataImpl* lat = nullptr;
        const fwkArchiveQueryDataImpl* lon = nullptr;
        results(s, &lat, &lon);
        m_mapData[s]->newTrack(lat, lon, openTrack, markers);
    };
    // A single lap is drawn at once. In compare mode slot 0 only runs its queries and slot 1 draws
    // both, reference first and without track markers. This relies on updateData going through
    // slot 0 before slot 1.
    if (!m_compare) {
        draw(slot, true);
    } else if (slot == 1) {
        draw(1, false);
        draw(0, true);
    }
    if (m_open[slot] && model != nullptr) {
        // The first marker is dropped, and on an open track the last one too; the rest are
        // numbered from 1. Four markers give sectors 1 to 3 on a closed track, and sectors 1 and 2
        // on an open one.
        QList<GeoCoordinate> markers = model->getMarkers();
        if (!markers.isEmpty())
            markers.removeFirst();
        if (openTrack && !markers.isEmpty())
            markers.removeLast();
        for (int k = 0; k < markers.size(); ++k)
            m_mapData[slot]->addSector(markers.at(k).latitude(), markers.at(k).longitude(), k + 1);
    }
}

void MapWidget::removeTrackData(int slot)
{
    if (!hasChannels())
        return;
    // Ends the slot's queries before its track is taken off the map; without channels there is
    // nothing to release.
    releaseQueries(slot, "selectSourceArchive()");
    m_mapData[slot]->clearTrack();
}

void MapWidget::updateData()
{
    // Until the page is ready nothing is sent; the call that sets the flag runs this method again,
    // so earlier changes are picked up then.
    if (!m_pageReady)
        return;
    for (int slot = 0; slot < 2; ++slot)
        if (slotInUse(slot))
            loadTrackData(slot, true);
    // Reloading replaces the tracks, so the positions are set again for the time last shown.
    updateTime(m_shownTime, false);
}

void MapWidget::reloadTrackData()
{
    if (m_lastLoadedSlot >= 0)
        loadTrackData(m_lastLoadedSlot, true);
}

// --- time and positions ------------------------------------------------------------

void MapWidget::updateTime(double time, bool)
{
    // Stored before the sign test, so updateData repeats exactly the last request; a negative time
    // moves nothing.
    m_shownTime = time;
    if (time < 0.0)
        return;
    // Comparing moves both positions; otherwise m_source picks the lap or the reference.
    if (m_compare) {
        UpdateLapTime(time);
        UpdateRefTime(time);
        UpdateMarkerStatus(time, 0);
        UpdateMarkerStatus(time, 1);
    } else if (m_source == 0) {
        UpdateLapTime(time);
        UpdateMarkerStatus(time, 0);
    } else {
        UpdateRefTime(time);
        UpdateMarkerStatus(time, 1);
    }
}

void MapWidget::UpdateLapTime(double time)
{
    showLapTime(time);
}

void MapWidget::UpdateRefTime(double time)
{
    showReferenceTime(time);
}

void MapWidget::UpdateMarkerStatus(double, uint32_t dataset)
{
    // The time plays no part: the marker is simply made visible. The test keeps the index inside
    // the two-element array.
    if (dataset == 0 || dataset == 1)
        m_mapData[dataset]->SetMarkerVisible(true);
}

void MapWidget::setPosition(double longitude, double latitude)
{
    m_lastLat = latitude;
    m_lastLon = longitude;
    // Arguments arrive longitude first but are passed on latitude first. On slot 0 this raises the
    // same signal as a click, so onPositionChanged runs too, and lapClickTime decides whether a
    // time follows.
    m_mapData[m_source]->updatePosition(latitude, longitude);
}

void MapWidget::setPositionRef(double longitude, double latitude)
{
    m_lastRefLat = latitude;
    m_lastRefLon = longitude;
    m_mapData[1]->updateRefPosition(latitude, longitude);
}

void MapWidget::emitTime(double time)
{
    emit goToTime(time);
    // While a video widget is open the layout manager connects this signal to it, so a click on
    // the map also seeks the video.
    emit syncVideoWidget(time);
}

void MapWidget::onPositionChanged(double lat, double lon)
{
    double time = 0.0;
    if (lapClickTime(lat, lon, &time))
        emitTime(time);
}

void MapWidget::onPositionRefChanged(double lat, double lon)
{
    double time = 0.0;
    if (referenceClickTime(lat, lon, &time))
        emitTime(time);
}

// --- ranges, data-set mode and archive status ----------------------------------------

void MapWidget::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    // Reloads only when the range was applied, whereas onUpdateOnLapChanged and
    // selectSourceArchive reload regardless.
    if (applyFilterRange(timeBegin, timeEnd, archiveIndex))
        updateData();
}

void MapWidget::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (applyVisualRange(timeBegin, timeEnd, archiveIndex))
        updateData();
}

void MapWidget::onUpdateOnLapChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex, int dataSetMode)
{
    applyLapChanged(timeBegin, timeEnd, archiveIndex, dataSetMode);
    updateData();
}

void MapWidget::selectSourceArchive(int archiveIndex)
{
    applyDataSetMode(archiveIndex);
    updateData();
}

void MapWidget::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    qDebug().noquote().nospace() << "######### MapWidget::archiveStatusUpdate - isOpen:"
                                 << (isOpen ? "true" : "false") << " archiveIndex:" << archiveIndex;
    // The index addresses two-element arrays below, so other values must stop here.
    if (archiveIndex < 0 || archiveIndex > 1)
        return;
    m_open[archiveIndex] = isOpen;
    m_archiveName[archiveIndex] = archiveName;
    if (isOpen) {
        if (m_notice != nullptr)
            m_notice->hide();
        // Opening only records the state and hides the notice; the track is not loaded from here.
        return;
    }
    // Order matters on closing: selecting archive 0 reloads the slots in use and may send a track
    // again, so the closed slot is cleared last. The notice depends on slot 0 alone; closing the
    // reference does not show it.
    unfilter(archiveIndex);
    selectSourceArchive(0);
    m_mapData[archiveIndex]->clearTrack();
    if (archiveIndex == 0 && m_notice != nullptr)
        m_notice->show();
}

// --- plug-in -----------------------------------------------------------------------

QString MapWidgetPlugin::name() const
{
    return tr("Map");
}

QString MapWidgetPlugin::className() const
{
    // Gives "MapWidget", the same text that registerMapGadgets uses as its key and that the layout
    // manager lists when it connects gadgets to a video.
    return QString::fromLatin1(MapWidget::staticMetaObject.className());
}

QIcon MapWidgetPlugin::icon() const
{
    return QIcon(QStringLiteral(":map"));
}

QString MapWidgetPlugin::toolTip() const
{
    return tr("Create a new Map widget");
}

QWidget* MapWidgetPlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* map = new MapWidget(name, parent);
    emit signalMapWidgetCreation(map);
    // The map announces its end from its destructor; the plug-in repeats that as its own signal,
    // so listeners need to know only the plug-in.
    connect(map, &MapWidget::signalDeletion, this, &MapWidgetPlugin::onMapWidgetDeletion);
    return map;
}

void MapWidgetPlugin::onMapWidgetDeletion(MapWidget* map)
{
    emit signalMapWidgetDeletion(map);
}

void registerMapGadgets()
{
    // Only a factory is registered here: a plug-in is made each time the factory is called, and is
    // tied to the layout manager's creation and deletion handlers before it is returned.
    GadgetPlugins::registerFactory(QStringLiteral("MapWidget"), [](QObject* parent, WorkspaceDataModel*) {
        auto* plugin = new MapWidgetPlugin(parent);
        GadgetPluginSignals::connectGadgets(plugin, &MapWidgetPlugin::signalMapWidgetCreation,
                                            &MapWidgetPlugin::signalMapWidgetDeletion,
                                            &LayoutManager::onMapCreation, &LayoutManager::onMapDeletion);
        return plugin;
    });
}
