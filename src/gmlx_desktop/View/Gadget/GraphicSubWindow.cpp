#include "View/Gadget/GraphicSubWindow.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QMenu>

GraphicSubWindow::GraphicSubWindow(QWidget* parent, Qt::WindowFlags flags) : QMdiSubWindow(parent, flags)
{
    m_propertyNames << QStringLiteral("x") << QStringLiteral("y") << QStringLiteral("height")
                    << QStringLiteral("width");
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setStyleSheet(QStringLiteral("QMdiSubWindow{border:1px solid #373737;}"));
    // The system menu's Close gives up Ctrl+W, which the main window's "Close
    // telemetry archive" owns: both would claim it while the gadget has the
    // focus. The platform's other close keys (Ctrl+F4) still close the gadget.
    const QKeySequence archiveClose(QStringLiteral("Ctrl+W"));
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(archiveClose) > 0)
                action->setShortcuts(keys);
        }
}

int GraphicSubWindow::getNormalX() const
{
    return pos().x();
}

int GraphicSubWindow::getNormalY() const
{
    return pos().y();
}

int GraphicSubWindow::getNormalWidth() const
{
    return size().width();
}

int GraphicSubWindow::getNormalHeight() const
{
    return size().height();
}

void GraphicSubWindow::setNormalX(int x)
{
    move(x, pos().y());
}

void GraphicSubWindow::setNormalY(int y)
{
    move(pos().x(), y);
}

void GraphicSubWindow::setNormalWidth(int width)
{
    resize(width, size().height());
}

void GraphicSubWindow::setNormalHeight(int height)
{
    resize(size().width(), height);
}

void GraphicSubWindow::setWindowState(Qt::WindowStates state)
{
    const QSize oldSize = size();
    const QPoint oldPos = pos();
    const auto value = static_cast<unsigned int>(state);
    if (value == Qt::WindowNoState || value == Qt::WindowActive) {
        QMdiSubWindow::setWindowState(state);
        resize(oldSize);
        move(oldPos);
    } else if (value == Qt::WindowMinimized || value == Qt::WindowMaximized ||
               value == (Qt::WindowMinimized | Qt::WindowActive) ||
               value == (Qt::WindowMaximized | Qt::WindowActive)) {
        resize(oldSize);
        move(oldPos);
        QMdiSubWindow::setWindowState(state);
    }
}

// A drag over the frame stops here: it never reaches the area, and a drop on
// the frame does nothing. The gadget inside takes drops on itself.
void GraphicSubWindow::dragEnterEvent(QDragEnterEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void GraphicSubWindow::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void GraphicSubWindow::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
