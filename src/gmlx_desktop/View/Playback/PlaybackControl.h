// The playback bar: play/pause and stop, the lap selector over the laps of
// archive slot 0, the lap-relative time display, the previous/next layout
// actions. It clamps the cursor to the visible range and stops playback at
// its end.
#ifndef GMLX_PLAYBACK_CONTROL_H
#define GMLX_PLAYBACK_CONTROL_H

#include "Model/SessionInfo.h"

#include <QLabel>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <cstdint>

class LayoutManager;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QSpinBox;
class QToolBar;
class VideoWidget;
class WorkspaceDataModel;

// The bar's time display.
class CustomLCDWidget : public QLabel {
public:
    explicit CustomLCDWidget(QWidget* parent) : QLabel(parent) {}
    void display(const QString& text) { setText(text); }
};

class PlaybackControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double time READ currentTime WRITE updateTime)

public:
    PlaybackControl(WorkspaceDataModel* model, QWidget* parent);

    double currentTime() const { return m_time; }
    int currentLap() const { return m_selectedLap; }
    int getPlaybackStatus() const { return m_status; }
    int lapCount() const { return m_laps.size(); }
    QString displayedTime() const;
    void setLayoutNumber(int count);
    void setActualLayout(int index);
    void stopPlaybackAt(double time);
    void retranslateUi();

    // The lap-time text: "mm:ss.zzz", or "hh:mm:ss.zzz" when the archive time
    // lies past one hour; wraps within a day.
    static QString timeText(int lapTimeMs, double archiveTime);

signals:
    void resetTimers();
    void playPressed();
    void pausePressed();
    void stopPressed(double time);
    void lapChanged(const QString& eventNameBegin, const QString& eventDataBegin, const QString& eventNameEnd,
                    const QString& eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                    const QString& group);
    void nextLayoutPressed();
    void previousLayoutPressed();
    void pauseSet();
    void offsetSent(qlonglong offset);

public slots:
    void updateTime(double time);
    void updateLapBounds(bool isOpen, int archiveIndex);
    void setCurrentLap(int lapIndex);
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, uint32_t archiveIndex);
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    void resetState();
    void resetPlaybackTime();
    void onStopButtonClicked();
    void onVisualRangeEnd();
    void onPlayPausePressed();
    void lapChangedSlot(const QString& eventNameBegin, const QString& eventDataBegin,
                        const QString& eventNameEnd, const QString& eventDataEnd, uint32_t timeBegin,
                        uint32_t timeEnd, int archiveIndex, const QString& group);
    void handleRestartTimeChange(uint32_t startTimeLap, uint32_t startTimeRef);
    void handleZoomIn();
    void handleZoomDefault();
    void onStopPlaybackFromVideoWidget();
    // The offset view: an entry for the milliseconds between the video's
    // position and the time line, shown while a video gadget exists.
    void showOfftimeView(VideoWidget* videoWidget);
    void dismissOfftimeView(VideoWidget* videoWidget);
    void sendOffset();
    int getLap() const { return m_selectedLap + 1; }
    QAction* getPrevLayoutAction() const { return m_prevAction; }
    QAction* getNextLayoutAction() const { return m_nextAction; }
    QAction* playPauseAction() const { return m_playAction; }
    QAction* stopAction() const { return m_stopAction; }
    QSpinBox* lapSelector() const { return m_lapSelector; }
    // Null while no offset view is shown.
    QLineEdit* offsetEntry() const { return m_offsetEntry; }

protected:
    bool event(QEvent* e) override;

private slots:
    void changeLapFilter(int lapDisplayed);

private:
    LayoutManager* manager() const;
    bool ownedByManager() const;
    int modeIndex() const;
    int lapTimeAt(double time) const;
    // The begin of the zoomed range of a slot, or its visible begin while no
    // plot has reported one.
    double restartPoint(int mode) const;
    void setStopped();
    void setPlayIcon(bool pause);

    WorkspaceDataModel* m_model;
    // The widget that created the bar (the manager or the full-screen area);
    // the layout tool bar reparents the manager's bar when it embeds it.
    QPointer<QWidget> m_owner;
    QToolBar* m_toolBar = nullptr;
    QAction* m_playAction = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_prevAction = nullptr;
    QAction* m_nextAction = nullptr;
    CustomLCDWidget* m_display = nullptr;
    QLabel* m_lapLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QSpinBox* m_lapSelector = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QPointer<VideoWidget> m_offsetVideo;
    QLabel* m_offsetLabel = nullptr;
    QLineEdit* m_offsetEntry = nullptr;
    QHBoxLayout* m_offsetLayout = nullptr;

    int m_status = 0; // 0 stopped, 1 playing, 2 paused
    double m_time = 0.0;
    int m_selectedLap = -1;
    QVector<SessionInfo::Lap> m_laps;
    uint32_t m_visualBegin[2] = {0, 0};
    uint32_t m_visualEnd[2] = {0, 0};
    // -1 until a plot reports the begin of a zoomed range.
    double m_restartTime[2] = {-1, -1};
    bool m_zoomed = false;
    int m_layoutCount = 0;
};

#endif
