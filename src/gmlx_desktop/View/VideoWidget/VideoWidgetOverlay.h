// The video gadget with telemetry drawn over the video: starts the player
// with its overlay scene and, besides keeping the video in step, sends it the
// laps, lap and reference times with the difference to the reference, gear,
// gearbox mode, speed, engine speed, the track outline with the car and the
// session's texts. A hidden track drawing computes the outline and the car's
// place, a hidden difference plot the time difference.
#ifndef GMLX_VIDEO_WIDGET_OVERLAY_H
#define GMLX_VIDEO_WIDGET_OVERLAY_H

#include "View/VideoWidget/VideoWidget.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>

class DiffTimePlot;
class GpxHandler;
class TrackWidget;
class WorkspaceDataModel;
class fwkWorkspaceManagerImpl;

// The overlay's texts, as the player's scene shows them.
namespace OverlayText {
// Milliseconds from 00:00:00.000 in a QTime pattern (wraps after a day).
QString clock(qint64 ms, const QString& pattern);
// "R" below 0, "N" at 0, else the gear in six significant digits.
QString gear(double gear);
// "A" for the automatic modes 0 and 3, else "M".
QString gearboxMode(double mode);
// Whole units; km/h turned into mph, as the speed channels turn them, when
// `miles`.
QString speed(double kmh, bool miles);
// "-ss.zzz" ahead of the reference, "ss.zzz" otherwise, truncated to whole
// milliseconds; the sign is that of the exact difference.
QString delta(double deltaMs);
// Green ahead, white level, orange behind, by the exact difference.
QString deltaColor(double deltaMs);
// The player's icon URL, "#" and the weather's name; both empty ("#") for an
// unknown code.
QString weather(int code);
// A session time of twelve digits (yyyyMMddhhmm) as "dd/MM/yyyy" and
// "HH:mm"; empty texts when it is no valid date or time.
void sessionDateTime(const QString& digits, QString* date, QString* time);
} // namespace OverlayText

class VideoWidgetOverlay : public VideoWidget {
    Q_OBJECT

public:
    // The channels, by their position in the channel list.
    enum Channel {
        Speed = 0,
        Gear = 1,
        EngineSpeed = 2,
        LateralG = 3,
        LongitudinalG = 4,
        GearboxMode = 8,
        Distance = 9,
        ChannelCount = 10
    };
    // Side of the hidden track drawing, the scene's track canvas.
    static constexpr int kTrackSize = 180;

    Q_INVOKABLE explicit VideoWidgetOverlay(const QString& name, QWidget* parent);
    ~VideoWidgetOverlay() override;

    QStringList getDefaultChannelPaths() const override;
    void setModel(WorkspaceDataModel* model) { m_model = model; }

public slots:
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void selectSourceArchive(int archiveIndex) override;
    void addChannelsToPlot(const QList<WorkspaceChannel*>& channels) override;
    void updateTime(double time, bool forceRefresh) override;
    void slotRefLapChanged(int lapNumber, int lapTimeMs, int lapStartMs) override;
    void refLapLoaded(bool loaded) override;
    void setDisplayTime(int lapTimeMs) override;
    void setDisplayRefTime(int lapTimeMs) override;
    void setLap(int lap) override;

    void updateMeasureUnit();
    void updateData();
    void updateData(bool isOpen, int archiveIndex);
    void lapChangedSlot(const QString& eventNameBegin, const QString& eventDataBegin,
                        const QString& eventNameEnd, const QString& eventDataEnd, uint32_t timeBegin,
                        uint32_t timeEnd, int archiveIndex, const QString& groupPath);
    void setRef(fwkWorkspaceManagerImpl* ref) { m_wksRef = ref; }
    void updatePositions(int, int) {}

protected slots:
    void updateTrack();

protected:
    void unloadVisualizedData() override {}
    // The scene's mode goes out after the media, to a player that listens.
    void mediaLoaded() override;
    // Sends the difference to the reference lap with its colour.
    void sendDelta(double deltaMs);

    QPointer<DiffTimePlot> m_diffPlot;
    bool m_refLoaded = false;
    bool m_isMiles = false;
    TrackWidget* m_track = nullptr;
    GpxHandler* m_gpx = nullptr;
    fwkWorkspaceManagerImpl* m_wksRef = nullptr;
    WorkspaceDataModel* m_model = nullptr;
    bool m_dataStarted = false;
    bool m_archiveOpen = false;

private:
    using Setter = void (RemoteMediaObjectWrapper::*)(const QString&);
    // Calls the setter on `player`, a plain pointer: GCC 12 under
    // -fsanitize=vptr loads a member object of a polymorphic base (as
    // m_player) on the virtual branch of a member-function-pointer call only,
    // and calls a non-virtual setter on a stale register.
    static void callSetter(RemoteMediaObjectWrapper* player, Setter setter, const QString& text);
    // Sends a text the scene keeps, remembering it for a player that starts
    // listening only later.
    void sendKept(Setter setter, const QString& text);
    void sendMode(bool normal);
    // The last speed read, in the current unit.
    void sendSpeed();
    // The first report of the player: what went out before it listened is
    // sent again.
    void playerHeard();
    bool referenceKnown() const;

    struct Kept {
        Setter setter;
        QString text;
    };
    QList<Kept> m_kept;
    bool m_normalMode = true;
    // The last speed read (km/h), once one was.
    double m_speedKmh = 0.0;
    bool m_speedShown = false;
    bool m_playerHeard = false;
};

#endif
