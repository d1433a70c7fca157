// The web map gadget: the GPS track of the current lap, the reference lap or
// both on an online street map, with a position marker following the
// playback time, the start, finish and sector markers; a click on a drawn
// track moves the playback time to the nearest GPS sample. The page is
// compiled in; the map service's script is loaded from the address in the
// settings file (group "map": "apiScript", "apiKey").
#ifndef GMLX_MAP_WIDGET_H
#define GMLX_MAP_WIDGET_H

#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/TrackWidget/LapGpsSource.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class LayoutManager;
class MapData;
class QLabel;
class QMenu;
class QWebChannel;
class QWebEngineProfile;

// The map's page: passes the page's console messages to the debug output
// with the service key masked.
class MapPage : public QWebEnginePage {
    Q_OBJECT

public:
    MapPage(QWebEngineProfile* profile, const QString& secret, QObject* parent);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    QString m_secret;
};

class MapWidget : public QWebEngineView, public AbstractGadget, public LapGpsSource {
    Q_OBJECT
    Q_INTERFACES(AbstractGadget)

public:
    static constexpr int GPS_SAMPLING_TIME_MSEC = 200;

    MapWidget(const QString& name, QWidget* parent);
    ~MapWidget() override;

    QList<QString> getPlottedCurveID() const override;
    QMap<QString, QVariant> getChannelInfo(const QString& path, KWTR_Signal signal) const override;
    void setChannelInfo(const QString& path, const QMap<QString, QVariant>& info) override;
    QStringList getDefaultChannelPaths() const override;

    // The map service's script address from the settings file: "apiScript"
    // (https: or qrc: only) with "key" set to "apiKey" when there is one;
    // empty when the address is refused.
    static QUrl apiScriptUrl();

    MapData* mapData(int slot) const { return m_mapData[slot]; }
    bool pageReady() const { return m_pageReady; }
    QLabel* noticeLabel() const { return m_notice; }

signals:
    void goToTime(double time) override;
    void syncVideoWidget(double time) override;
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void signalDeletion(MapWidget* map);

public slots:
    // The layout manager calls it by name after a language change.
    void retranslateUi();
    void setPosition(double longitude, double latitude) override;
    void setPositionRef(double longitude, double latitude) override;
    void updateTime(double time, bool forceUpdate = false) override;
    void UpdateLapTime(double time);
    void UpdateRefTime(double time);
    void UpdateMarkerStatus(double time, uint32_t dataset);
    void addChannelsToPlot(const QList<WorkspaceChannel*>& chList) override;
    void updateData();
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void onMapInitDone();
    void onUpdateOnLapChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex, int dataSetMode);
    void selectSourceArchive(int archiveIndex);
    void reloadTrackData();

private slots:
    void renameTrackMap();
    void addJavascriptObject(bool ok);
    void onPositionChanged(double lat, double lon);
    void onPositionRefChanged(double lat, double lon);

protected:
    bool init(int slot) override;
    void loadTrackData(int slot, bool force) override;
    void removeTrackData(int slot) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The page's own menu is never shown: the gadget's menu stands in.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The engine draws the page in a child widget that takes the presses:
    // a right press there opens the gadget's menu and goes no further.
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void emitTime(double time);
    void openMenu(const QPoint& globalPos);

    QString m_name;
    QPointer<LayoutManager> m_layoutManager;
    QAction* m_renameAction = nullptr;
    QWebChannel* m_channel = nullptr;
    MapData* m_mapData[2] = {nullptr, nullptr};
    QMenu* m_contextMenu = nullptr;
    bool m_pageReady = false;
    QLabel* m_notice = nullptr;
    MapPage* m_page = nullptr;
};

// The "Map" gadget kind.
class MapWidgetPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit MapWidgetPlugin(QObject* parent) : QObject(parent) {}

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;

public slots:
    QWidget* createGadget(const QString& name, QWidget* parent = nullptr) override;
    void onMapWidgetDeletion(MapWidget* map);

signals:
    void signalMapWidgetCreation(MapWidget* map);
    void signalMapWidgetDeletion(MapWidget* map);
};

#endif
