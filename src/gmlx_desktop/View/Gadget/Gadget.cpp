#include "View/Gadget/Gadget.h"

#include "View/Gadget/DisplayChannelInfo.h"

Gadget::Gadget(const QString& name, bool acceptDrops, QWidget* parent) : QWidget(parent)
{
    m_archiveNames << QString() << QString();
    m_archiveLoaded << false << false;
    setWindowTitle(name);
    setAcceptDrops(acceptDrops);
}

Gadget::~Gadget() = default;

QList<QString> Gadget::getPlottedCurveID() const
{
    return m_channelPaths;
}

QMap<QString, QVariant> Gadget::getChannelInfo(const QString&, KWTR_Signal) const
{
    return {};
}

void Gadget::setChannelInfo(const QString&, const QMap<QString, QVariant>&)
{
}

void Gadget::archiveStatusUpdate(bool, int, const QString&)
{
}

void Gadget::contextMenu(const QPoint&)
{
}

void Gadget::selectSourceArchive(int)
{
}

void Gadget::rename()
{
}

void Gadget::createActions()
{
}

void Gadget::createWidgets()
{
}

void Gadget::createContextMenu()
{
}

void Gadget::dragEnterEvent(QDragEnterEvent*)
{
}

void Gadget::dragMoveEvent(QDragMoveEvent*)
{
}

void Gadget::dropEvent(QDropEvent*)
{
}
