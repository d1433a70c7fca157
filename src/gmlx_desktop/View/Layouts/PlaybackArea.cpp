/*
 * Wraps a playback bar in a dialog window and passes messages between it and the owner. Layout
 * steps and lap choices made on the bar go out as signals, while layout numbers, archive state and
 * laps chosen elsewhere are forwarded to it. The time kept here is set by updateTime alone;
 * goToTime goes straight to the bar.
 */
#include "View/Layouts/PlaybackArea.h"

#include "View/Gadget/AbstractGadget.h"
#include "View/Playback/PlaybackControl.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QPropertyAnimation>
#include <QVBoxLayout>

PlaybackArea::PlaybackArea(WorkspaceDataModel* model, QWidget* parent) : QWidget(parent)
{
    // The dialog flag makes this a window of its own even with a parent; without it showFullScreen
    // would have no effect on an embedded child.
    setWindowFlags(Qt::Dialog);
    m_playbackControl = new PlaybackControl(model, this);
    connect(this, &PlaybackArea::goToTime, m_playbackControl, &PlaybackControl::updateTime);
    connect(m_playbackControl, &PlaybackControl::lapChanged, this, &PlaybackArea::lapChanged);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_playbackControl);
    connect(m_playbackControl, &PlaybackControl::nextLayoutPressed, this, &PlaybackArea::rightLayoutSelected);
    connect(m_playbackControl, &PlaybackControl::previousLayoutPressed, this,
            &PlaybackArea::leftLayoutSelected);
}

void PlaybackArea::copyFromMdiArea(GraphicArea*, PlaybackArea::EnterAnimation)
{
}

void PlaybackArea::setupAnimations()
{
}

void PlaybackArea::setLayout(int layout, int layoutCount)
{
    // The bar's setLayoutNumber takes the number of layouts and setActualLayout the one being
    // shown, so the two arguments must not be swapped.
    m_playbackControl->setLayoutNumber(layoutCount);
    m_playbackControl->setActualLayout(layout);
}

void PlaybackArea::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString&)
{
    m_playbackControl->updateLapBounds(isOpen, archiveIndex);
}

void PlaybackArea::updateTime(double time)
{
    if (time != m_time)
        m_time = time;
}

void PlaybackArea::showFullScreen()
{
    QWidget::showFullScreen();
}

void PlaybackArea::lapChangedSlot(const QString& eventNameBegin, const QString& eventDataBegin,
                                  const QString& eventNameEnd, const QString& eventDataEnd,
                                  uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                                  const QString& groupPath)
{
    m_playbackControl->lapChangedSlot(eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd, timeBegin,
                                      timeEnd, archiveIndex, groupPath);
}

bool PlaybackArea::eventFilter(QObject* object, QEvent* event)
{
    // Swallows mouse presses aimed at a gadget, so the gadget never sees them. This works only for
    // objects that had this filter installed on them.
    if (event->type() == QEvent::MouseButtonPress && dynamic_cast<AbstractGadget*>(object))
        return true;
    return QWidget::eventFilter(object, event);
}

void PlaybackArea::deleteGadgets()
{
    if (m_receiver) {
        // The receiver is known only as a QObject, so its slots are matched by their signature
        // text; a changed slot signature would go unnoticed by the compiler.
        disconnect(m_playbackControl, SIGNAL(playPressed()), m_receiver, SLOT(startPlayback()));
        disconnect(m_playbackControl, SIGNAL(pausePressed()), m_receiver, SLOT(stopPlayback()));
        disconnect(m_playbackControl, SIGNAL(stopPressed(double)), m_receiver,
                   SLOT(stopPlaybackAndGo(double)));
        m_receiver = nullptr;
    }
    for (QGraphicsWidget* proxy : qAsConst(m_proxies)) {
        if (m_scene)
            m_scene->removeItem(proxy);
        // Taking an item out of its scene hands ownership to the caller, so the proxy must be
        // deleted here; deleteLater waits for the event loop in case the proxy is still handling
        // an event.
        proxy->deleteLater();
    }
    m_proxies.clear();
}

void PlaybackArea::startFadeOutRight()
{
    if (m_fadeOutRight)
        m_fadeOutRight->start();
}

void PlaybackArea::startFadeOutLeft()
{
    if (m_fadeOutLeft)
        m_fadeOutLeft->start();
}
