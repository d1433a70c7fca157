#include "View/Gadget/GraphicArea.h"

GraphicArea::GraphicArea(const QString& name, QWidget* manager)
    : QMdiArea(manager), m_name(name), m_manager(manager), m_host(dynamic_cast<LayoutHost*>(manager))
{
}

GraphicArea::~GraphicArea() = default;

void GraphicArea::setName(const QString& name)
{
    m_name = name;
}

QString GraphicArea::getName() const
{
    return m_name;
}

void GraphicArea::setSubWindowFrameVisible(bool visible)
{
    m_frameVisible = visible;
}

bool GraphicArea::isSubWindowFrameVisible() const
{
    return m_frameVisible;
}

void GraphicArea::addGadget(AbstractGadget*, const QIcon&, bool)
{
}

bool GraphicArea::hasVideoWidget()
{
    return m_videoWidget;
}

void GraphicArea::getFilterParam(QString*, QString*, QString*, QString*, uint32_t*, uint32_t*, int,
                                 QString*) const
{
}

void GraphicArea::getVisualRange(uint32_t*, uint32_t*, int) const
{
}

double GraphicArea::getActualTime() const
{
    return m_actualTime;
}

void GraphicArea::onCloseAllVideoWidget()
{
    emit closeVideoWidget();
}

void GraphicArea::fitToArea()
{
}

void GraphicArea::tileVertically()
{
}

void GraphicArea::stopPlaybackAndGo(double)
{
}

void GraphicArea::updateTime(double)
{
}

void GraphicArea::archiveStatusChange(bool, int, QString)
{
}

void GraphicArea::setVisualRange(uint32_t, uint32_t, int)
{
}

void GraphicArea::setFilterRange(QString, QString, QString, QString, uint32_t, uint32_t, int, QString)
{
}

Qt::WindowFlags GraphicArea::subWindowFlags() const
{
    return {};
}

int GraphicArea::dataSetType() const
{
    return 0;
}

void GraphicArea::wheelEvent(QWheelEvent* event)
{
    QMdiArea::wheelEvent(event);
}

void GraphicArea::dragEnterEvent(QDragEnterEvent*)
{
}

void GraphicArea::dropEvent(QDropEvent*)
{
}
