#include "View/VideoWidget/VideoWidget.h"

#include "Process/ChildProcess.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

namespace {
constexpr int kNotifyIntervalMs = 100;
// A seek closer than this to the last position set is not sent.
constexpr qint64 kSeekToleranceMs = 100;
} // namespace

VideoWidget::VideoWidget(QWidget* parent) : VideoWidget(QString(), parent)
{
}

VideoWidget::VideoWidget(const QString& name, QWidget* parent) : Gadget(name, false, parent)
{
    hide();
    setWindowTitle(name);
    setFixedSize(853, 480);
    m_loadTimer = new QTimer(this);
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setTimerType(Qt::PreciseTimer);
    m_loadTimer->setInterval(kLoadDelayMs);
    connect(m_loadTimer, &QTimer::timeout, this, &VideoWidget::sendMedia);
    if (!name.isEmpty())
        startPlayer({name});
}

VideoWidget::~VideoWidget()
{
    if (m_player) {
        m_player->closeWindow();
        closeFile();
    }
    emit signalDeletion(this);
}

void VideoWidget::startPlayer(const QStringList& arguments)
{
    m_layoutManager = qobject_cast<LayoutManager*>(parentWidget());
    // Bound before the player starts, so that the player's one accepted
    // peer is this gadget's controller.
    auto* player = new RemoteMediaObjectWrapper(this);
    if (!player->isListening()) {
        const QString reason = player->listenError();
        delete player;
        playerFailed(
            tr("The video player cannot be started: the application's port is in use (%1).").arg(reason));
        return;
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Kinevo");
    qDebug() << "Kinevo path:" << program;
    if (!ChildProcess::startDetached(program, arguments)) {
        delete player;
        playerFailed(tr("The video player cannot be started: %1 cannot be run.").arg(program));
        return;
    }
    m_player = player;
    m_player->setNotifyInterval(kNotifyIntervalMs);
    connect(m_player, &RemoteMediaObjectWrapper::positionChanged, this, &VideoWidget::tick,
            Qt::QueuedConnection);
    connect(m_player, &RemoteMediaObjectWrapper::stateChanged, this, &VideoWidget::statusHandler,
            Qt::DirectConnection);
    if (m_layoutManager)
        connect(m_player, &RemoteMediaObjectWrapper::closeAllVideoWidget, m_layoutManager,
                &LayoutManager::closeAllVideoWidget);
}

void VideoWidget::playerFailed(const QString& text)
{
    CustomMessageBox box;
    box.critical(tr("Video player error"), text);
    // Without a player the gadget has nothing to show: it goes once its
    // maker has it, so that another video gadget can be opened.
    QTimer::singleShot(0, this, &VideoWidget::close);
}

void VideoWidget::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    Gadget::archiveStatusUpdate(isOpen, archiveIndex, archiveName);
    if (archiveIndex != 0)
        return;
    if (!isOpen) {
        closeFile();
        return;
    }
    const QString video = videoFileFor(archiveName);
    if (QFileInfo::exists(video))
        loadFile(video);
    else
        qDebug() << "VideoWidget cannot be created: video file not found";
}

void VideoWidget::loadFile(const QString& file)
{
    if (!m_player)
        return;
    // Waited for by a timer: the window stays responsive meanwhile.
    m_pendingFile = file;
    m_loadTimer->start();
}

void VideoWidget::sendMedia()
{
    if (!m_player || m_pendingFile.isEmpty())
        return;
    m_player->setMedia(QUrl::fromLocalFile(m_pendingFile));
    m_pendingFile.clear();
    m_player->setPosition(0);
    m_player->pause();
    mediaLoaded();
}

void VideoWidget::tick(qlonglong time)
{
    if (time == 0 && !m_playerStateSeen)
        return;
    if (m_videoTime == -1)
        return;
    const quint64 begin = m_visualBegin[0];
    const quint64 end = m_visualEnd[0];
    // Both ends are layout times: the position is compared with them on the
    // layouts' time line, so that the seek to the begin (begin less the
    // offset) is not taken again at the next report and the cursor never
    // leaves the range. A negative position counts as past the end.
    if (time >= 0 && time + m_offset <= qint64(begin)) {
        emit goToTime(double(begin));
        if (m_player)
            m_player->setPosition(videoPosition(qint64(begin)));
        return;
    }
    m_videoTime = time + m_offset;
    if (time >= 0 && quint64(m_videoTime) <= end) {
        emit goToTime(double(m_videoTime));
        return;
    }
    if (m_skipFirstOverrun) {
        m_skipFirstOverrun = false;
        return;
    }
    stop();
    m_videoTime = qint64(begin);
    emit stopPlaybackAtTime(double(m_videoTime));
}

void VideoWidget::statusHandler(QMediaPlayer::State state)
{
    m_playerStateSeen = true;
    if (state == QMediaPlayer::StoppedState) {
        m_player->pause();
        return;
    }
    updateTime(double(m_videoTime), false);
    m_player->setPosition(videoPosition(m_videoTime));
}

qint64 VideoWidget::videoPosition(qint64 layoutTime) const
{
    // A time not known yet (-1) puts the video at its start, like a time
    // before the video began.
    return layoutTime < 0 ? 0 : qMax<qint64>(0, layoutTime - m_offset);
}

void VideoWidget::updateTime(double time, bool)
{
    if (time == double(m_visualBegin[0]))
        onSyncVideoWidget(time);
}

void VideoWidget::onSyncVideoWidget(double time)
{
    if (!m_player || time < 0 || m_player->duration() < 1)
        return;
    qint64 target = qint64(time - double(m_offset));
    if (std::llabs(target - m_player->position()) <= kSeekToleranceMs)
        return;
    target %= m_player->duration();
    // The range is on the layouts' time line, like the clicked time; a
    // target before the video's start has no frame to seek to.
    if (double(m_visualBegin[0]) <= time && time <= double(m_visualEnd[0]) && target >= 0)
        m_player->setPosition(target);
    m_videoTime = qint64(time);
}

void VideoWidget::start()
{
    if (m_player)
        m_player->play();
}

void VideoWidget::stop()
{
    if (!m_player)
        return;
    PlaybackControl* controls = m_layoutManager ? m_layoutManager->getPlaybackControl() : nullptr;
    if (controls && controls->getPlaybackStatus() == 2) {
        m_player->pause();
        updateTime(double(m_videoTime), false);
        return;
    }
    if (m_player->state() == QMediaPlayer::PlayingState) {
        m_player->stop();
        if (controls)
            controls->onStopButtonClicked();
    }
    m_videoTime = qint64(m_visualBegin[0]);
    updateTime(double(m_videoTime), false);
}

void VideoWidget::reset(double)
{
    stop();
    updateTime(double(m_visualBegin[0]), false);
}

void VideoWidget::stopPlayer()
{
    if (m_player)
        m_player->stop();
}

void VideoWidget::SetCurrentTime(double time)
{
    if (time >= 0)
        m_videoTime = qint64(time);
}

void VideoWidget::setOffset(qlonglong offset)
{
    m_offset = offset;
}

void VideoWidget::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (archiveIndex != 0 && archiveIndex != 1)
        return;
    m_filterBegin[archiveIndex] = m_visualBegin[archiveIndex] = timeBegin;
    m_filterEnd[archiveIndex] = m_visualEnd[archiveIndex] = timeEnd;
    m_skipFirstOverrun = true;
}

void VideoWidget::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (archiveIndex != 0 && archiveIndex != 1)
        return;
    m_visualBegin[archiveIndex] = timeBegin;
    m_visualEnd[archiveIndex] = timeEnd;
    m_skipFirstOverrun = true;
}

void VideoWidget::close()
{
    QWidget::close();
    deleteLater();
    emit signalDeletion(this);
}

void VideoWidget::closeFile()
{
    m_loadTimer->stop();
    m_pendingFile.clear();
    if (m_player)
        m_player->stop();
}

void VideoWidget::rebuild()
{
    if (!m_player)
        return;
    m_videoTime = m_player->position();
    m_player->pause();
}
