/*
 * Shows gadgets in a window of its own for playback and keeps the last playback time it was given.
 * Mouse presses aimed at a gadget are stopped by the event filter, and the two fades start only if
 * their animations exist. Several entry points accept their arguments and do nothing.
 */
#include "View/PlaybackArea.h"

#include "View/Gadget/AbstractGadget.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QPropertyAnimation>
#include <QVBoxLayout>

PlaybackArea::PlaybackArea(WorkspaceDataModel*, QWidget* parent) : QWidget(parent)
{
    // A child widget cannot go full screen; the dialog flag makes this a window even when it has a
    // parent.
    setWindowFlags(Qt::Dialog);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
}

void PlaybackArea::copyFromMdiArea(GraphicArea*, PlaybackArea::EnterAnimation)
{
}

void PlaybackArea::setupAnimations()
{
}

void PlaybackArea::setLayout(int, int)
{
}

void PlaybackArea::archiveStatusUpdate(bool, int, const QString&)
{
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

void PlaybackArea::lapChangedSlot(const QString&, const QString&, const QString&, const QString&, uint32_t,
                                  uint32_t, int, const QString&)
{
}

bool PlaybackArea::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && dynamic_cast<AbstractGadget*>(object))
        return true;
    return QWidget::eventFilter(object, event);
}

void PlaybackArea::deleteGadgets()
{
    for (QGraphicsWidget* proxy : qAsConst(m_proxies)) {
        if (m_scene)
            m_scene->removeItem(proxy);
        // removeItem hands ownership back to the caller, so the proxy must be deleted here.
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
