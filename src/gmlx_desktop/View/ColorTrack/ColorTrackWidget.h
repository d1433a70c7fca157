// The coloured track gadget: the circuit of the session in a track drawing
// whose cursor follows the lap distance channel, with the sectors coloured by
// the lap's sector times against the reference lap ("Enable Colors"). A click
// on the track moves the playback time to the nearest GPS sample.
#ifndef GMLX_COLOR_TRACK_WIDGET_H
#define GMLX_COLOR_TRACK_WIDGET_H

#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/Gadget.h"
#include "View/TrackWidget/LapGpsSource.h"

#include <QColor>
#include <QList>
#include <QPointer>

class GpxHandler;
class LayoutManager;
class QLabel;
class QPushButton;
class TrackWidget;

class ColorTrackWidget : public Gadget, public LapGpsSource {
    Q_OBJECT
    Q_INTERFACES(AbstractGadget)

public:
    // `parent` is the layout manager, which lends the time table; the
    // gadget itself gets no Qt parent.
    ColorTrackWidget(const QString& name, QWidget* parent);
    ~ColorTrackWidget() override;

    QStringList getDefaultChannelPaths() const override;
    QList<QString> getPlottedCurveID() const override;
    QMap<QString, QVariant> getChannelInfo(const QString& path, KWTR_Signal signal) const override;
    void setChannelInfo(const QString& path, const QMap<QString, QVariant>& info) override;

    TrackWidget* trackWidget() const { return m_track; }
    GpxHandler* trackDocument() const { return m_document; }
    QList<QColor> colors() const { return m_colors; }
    QLabel* noticeLabel() const { return m_notice; }
    QPushButton* colorButton() const { return m_colorButton; }

    static constexpr float delta = 0.0f;

    // Maps a range given on archive slot `slot` onto both slots: the slot's
    // own pair is the range, the other slot's pair is its lap when the range
    // is the slot's lap, else the range shifted by the laps' offset
    // (unsigned 32-bit). Another slot writes nothing.
    void UpdateLapLimits(int slot, uint32_t begin, uint32_t end, uint32_t* begin0, uint32_t* end0,
                         uint32_t* begin1, uint32_t* end1) const;

signals:
    void goToTime(double time) override;
    void syncVideoWidget(double time) override;
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void signalDeletion(ColorTrackWidget* map);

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
    void onUpdateOnLapChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex, int dataSetMode);
    void selectSourceArchive(int archiveIndex) override;
    void reloadTrackData();

private slots:
    void renameTrackMap();
    void doUpdate(bool);
    void onPositionChanged(double lat, double lon);
    void onPositionRefChanged(double lat, double lon);
    void onPositionChanged(double distance);
    void coloringEnabled(bool on);
    void slotLapChanged(int lap);

protected:
    bool init(int slot) override;
    void loadTrackData(int slot, bool force) override;
    void removeTrackData(int slot) override;
    void arrangeWidgets() override {}
    void unloadVisualizedData() override {}
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();
    // archiveStatusUpdate for slot 0 or 1, before its debug line.
    void applyArchiveStatus(bool isOpen, int archiveIndex, const QString& archiveName);
    // Reads the circuit's track file of slot 0's archive into a new document
    // and rebuilds the drawing from it.
    void loadTrackFile();
    void dropTrackDocument();
    void emitTime(double time);

    QString m_name;
    QPointer<LayoutManager> m_layoutManager;
    QLabel* m_notice = nullptr;
    QPushButton* m_colorButton = nullptr;
    TrackWidget* m_track = nullptr;
    GpxHandler* m_document = nullptr;
    QList<QColor> m_colors;
    bool m_coloring = false;
};

// The "Color track" gadget kind.
class ColorTrackPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit ColorTrackPlugin(QObject* parent) : QObject(parent) {}

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;

public slots:
    QWidget* createGadget(const QString& name, QWidget* parent = nullptr) override;

signals:
    void signalColorTrackWidgetCreation(ColorTrackWidget* map);
    void signalColorTrackWidgetDeletion(ColorTrackWidget* map);
};

#endif
