// The session video gadget: a hidden widget that starts its own player
// program, drives it through a player controller and keeps the video and the
// layouts' time cursor in step. While it exists the player's position reports
// are the layouts' clock.
#ifndef GMLX_VIDEO_WIDGET_H
#define GMLX_VIDEO_WIDGET_H

#include "View/Gadget/Gadget.h"
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdint>

class LayoutManager;
class QTimer;

class VideoWidget : public Gadget {
    Q_OBJECT

public:
    // The wait before the media goes out, so that a player started moments
    // before has bound its port.
    static constexpr int kLoadDelayMs = 1500;

    // A gadget without controller and player.
    Q_INVOKABLE explicit VideoWidget(QWidget* parent = nullptr);
    // With a name: starts the player titled with it.
    Q_INVOKABLE explicit VideoWidget(const QString& name, QWidget* parent = nullptr);
    ~VideoWidget() override;

    // The session video of an archive: in its folder, named after the file
    // name up to the first dot, with ".mp4".
    static QString videoFileFor(const QString& archiveFile)
    {
        const QFileInfo archive(archiveFile);
        return archive.dir().absoluteFilePath(archive.baseName() + QStringLiteral(".mp4"));
    }

    // Never shown: the player's window shows the video. The layout area
    // shows every gadget it takes, this one too.
    void setVisible(bool) override { QWidget::setVisible(false); }

    QStringList getDefaultChannelPaths() const override { return {}; }
    QMap<QString, QVariant> getChannelInfo(const QString&, KWTR_Signal) const override { return {}; }
    void setChannelInfo(const QString&, const QMap<QString, QVariant>&) override {}

signals:
    void goToTime(double time);
    void syncVideoWidget(double time);
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    // The player passed the end of the visible range and was stopped.
    void stopPlaybackAtTime(double time);
    // Emitted by close() and again by the destructor.
    void signalDeletion(VideoWidget* gadget);

public slots:
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    void selectSourceArchive(int) override {}
    // Loads the video into the player once kLoadDelayMs have passed, leaving
    // it paused at the gadget's time; a later call replaces a pending one.
    virtual void loadFile(const QString& file);
    void addChannelsToPlot(const QList<WorkspaceChannel*>&) override {}
    // Seeks the player only for a time at the visible range's begin.
    void updateTime(double time, bool forceUpdate) override;
    void updateTime(double time) { updateTime(time, false); }
    virtual void close();
    virtual void slotRefLapChanged(int, int, int) {}
    virtual void refLapLoaded(bool) {}
    virtual void setDisplayTime(int) {}
    virtual void setDisplayRefTime(int) {}
    virtual void setLap(int) {}

    // Seeks the player to a time moved in another gadget.
    virtual void onSyncVideoWidget(double time);
    virtual void start();
    virtual void stop();
    virtual void reset(double time);
    void stopPlayer();
    // Stores the time without commanding the player; negative times are
    // ignored.
    virtual void SetCurrentTime(double time);
    // Milliseconds between the video's position and the time line.
    virtual void setOffset(qlonglong offset);
    void closeFile();
    void rebuild();
    void vlcTick(float) {}

protected slots:
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void tick(qlonglong time);
    void statusHandler(QMediaPlayer::State state);

protected:
    // Creates the controller and starts the player with `arguments`. When
    // the application's port is taken or the player cannot be run, shows why
    // and closes the gadget, which is left without controller and player.
    void startPlayer(const QStringList& arguments);
    // Called once the delayed load has sent the media to the player.
    virtual void mediaLoaded() {}

    void contextMenuEvent(QContextMenuEvent*) override {}
    void arrangeWidgets() override {}
    void unloadVisualizedData() override {}

    RemoteMediaObjectWrapper* m_player = nullptr;
    LayoutManager* m_layoutManager = nullptr;
    // The time last taken or given, ms; -1 until the first arrives. Kept
    // apart from the base's fractional time: the video works in whole
    // milliseconds.
    qint64 m_videoTime = -1;
    // Layout time = video position + offset.
    qint64 m_offset = 0;
    // Per archive slot.
    quint64 m_filterBegin[2] = {0, 0};
    quint64 m_filterEnd[2] = {0, 0};
    quint64 m_visualBegin[2] = {0, 0};
    quint64 m_visualEnd[2] = {0, 0};
    // The first report past the visible range after a range change passes.
    bool m_skipFirstOverrun = false;
    // Until the controller reports a state, a report of 0 is ignored.
    bool m_playerStateSeen = false;

private:
    // The video's position for a layout time: the time less the offset,
    // never before the video's start.
    qint64 videoPosition(qint64 layoutTime) const;
    void sendMedia();
    void playerFailed(const QString& text);

    QTimer* m_loadTimer = nullptr;
    QString m_pendingFile;
};

#endif
