// What the layouts and the playback bar use of a video gadget: the player's
// transport, the clock hand-over and the lap display. The video gadgets
// derive from it; the layout manager and the playback bar talk to them only
// through it.
#ifndef GMLX_VIDEO_GADGET_H
#define GMLX_VIDEO_GADGET_H

#include "View/Gadget/Gadget.h"

#include <QDir>
#include <QFileInfo>

class VideoGadget : public Gadget {
    Q_OBJECT

public:
    using Gadget::Gadget;

    // The session video of an archive: in its folder, named after the file
    // name up to the first dot, with ".mp4".
    static QString videoFileFor(const QString& archiveFile)
    {
        const QFileInfo archive(archiveFile);
        return archive.dir().absoluteFilePath(archive.baseName() + QStringLiteral(".mp4"));
    }

signals:
    // The player passed the end of the visible range and was stopped.
    void stopPlaybackAtTime(double time);
    // Emitted by close() and again by the destructor.
    void signalDeletion(VideoGadget* gadget);

public slots:
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void reset(double time) = 0;
    // Stores the time without commanding the player; negative times are
    // ignored.
    virtual void SetCurrentTime(double time) = 0;
    // Seeks the player to a time moved in another gadget.
    virtual void onSyncVideoWidget(double time) = 0;
    // Milliseconds between the video's position and the time line.
    virtual void setOffset(qlonglong offset) = 0;
    virtual void setDisplayTime(int lapTimeMs) = 0;
    virtual void setLap(int lapNumber) = 0;
    virtual void refLapLoaded(bool loaded) = 0;
    virtual void slotRefLapChanged(int lapNumber, int lapTimeMs, int lapStartMs) = 0;
    void selectSourceArchive(int archiveIndex) override = 0;
};

#endif
