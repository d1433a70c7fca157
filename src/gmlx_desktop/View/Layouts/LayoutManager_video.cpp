// The layout manager: the one video gadget, which drives the time while it is
// open.
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutManager_p.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Playback/PlaybackControl.h"
#include "View/Playback/PlaybackTimer.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>

using LayoutManagerInternal::asObject;

QString LayoutManager::videoFilePath() const
{
    const QString name = m_model->getArchiveName(0);
    return name.isEmpty() ? QString() : VideoWidget::videoFileFor(name);
}

void LayoutManager::updateVideoWidgetEnableStatus(bool enable, bool close)
{
    if (enable && !QFileInfo::exists(videoFilePath())) {
        enable = false;
        close = true;
    }
    for (QAction* action : qAsConst(m_gadgetActions)) {
        qWarning() << action;
        const QString kind = action->data().toString();
        if (kind == QLatin1String("VideoWidget") || kind == QLatin1String("VideoWidgetOverlay")) {
            action->setEnabled(enable);
            if (close)
                emit closeAllVideoWidget();
        }
    }
}

bool LayoutManager::getVideoWidgetGlobalEnable() const
{
    return true;
}

void LayoutManager::setVideoWidgetGlobalEnable(bool)
{
}

VideoWidget* LayoutManager::getVideoWidget() const
{
    return m_videoWidget;
}

VideoWidget* LayoutManager::GetOpenedVideoWidget() const
{
    return m_videoWidget;
}

void LayoutManager::onVideoWidgetCreation(VideoWidget* widget)
{
    if (!widget)
        return;
    onGadgetCreation(QString::fromLatin1(widget->metaObject()->className()), widget, widget);
    m_videoWidget = widget;
    // A cursor moved in any of these gadgets seeks the video.
    for (const char* kind : {"Plot1D", "ScatterPlot", "MapWidget", "ColorTrackWidget", "DiffTimePlot"})
        for (AbstractGadget* gadget : gadgetsOfKind(QLatin1String(kind)))
            connect(asObject(gadget), SIGNAL(syncVideoWidget(double)), widget,
                    SLOT(onSyncVideoWidget(double)), Qt::UniqueConnection);
    emit enableWorkspaceExplorer(false);
    emit disableTabLayoutDoubleClick(true);
}

void LayoutManager::onVideoWidgetDeletion(VideoWidget* widget)
{
    // Closing and the destructor both report the deletion: the second report
    // finds the gadget gone and changes nothing.
    if (!widget || widget != m_videoWidget)
        return;
    m_videoWidget = nullptr;
    emit enableWorkspaceExplorer(true);
    emit disableTabLayoutDoubleClick(false);
    emit enablePlotRenameMenu(true);
}

void LayoutManager::UpdateTimeOnVideoWidgets()
{
    const double t = m_playbackControl->currentTime();
    if (m_videoWidget)
        m_videoWidget->SetCurrentTime(t);
    emit goToTime(t);
}

void LayoutManager::setupVideoWidget(VideoWidget* vw)
{
    if (!vw)
        return;
    // The player drives the time from now on; the timer's ticks reach nobody.
    disconnect(m_playbackTimer, &PlaybackTimer::goToTime, this, &LayoutManager::updateTime);
    connect(vw, &QObject::destroyed, this, &LayoutManager::removeVideoWidget, Qt::UniqueConnection);
    connect(vw, &VideoWidget::stopPlaybackAtTime, this, &LayoutManager::onVideoWidgetPlaybackStopAtTime,
            Qt::UniqueConnection);
    connect(this, &LayoutManager::timerStart, vw, &VideoWidget::start);
    connect(this, &LayoutManager::timerReset, vw, &VideoWidget::reset);
    connect(this, &LayoutManager::timerStop, vw, &VideoWidget::stop);
    if (m_playing)
        startPlayback();
}

void LayoutManager::removeVideoWidget(QObject* videoWidget)
{
    // The object is being destroyed: no command may reach it any more.
    disconnect(this, nullptr, videoWidget, nullptr);
    connect(m_playbackTimer, &PlaybackTimer::goToTime, this, &LayoutManager::updateTime,
            Qt::UniqueConnection);
    onCloseWideoWidget();
    if (m_playing) {
        // The timer goes on from where the player stopped, also when the
        // layouts are not synchronised and its counter did not follow.
        m_playbackTimer->updateTime(m_lastTime);
        startPlayback();
    }
}

void LayoutManager::onCloseWideoWidget()
{
    m_videoWidgetOpen = false;
}

void LayoutManager::onVideoWidgetPlaybackStopAtTime(double)
{
    m_playbackControl->onStopPlaybackFromVideoWidget();
}
