// The frame of one gadget in a layout area: deletes itself and its gadget
// when closed, carries the persisted geometry of the gadget window and keeps
// drags and drops on its frame away from the area.
#ifndef GMLX_GRAPHIC_SUB_WINDOW_H
#define GMLX_GRAPHIC_SUB_WINDOW_H

#include "View/Gadget/SavableWidget.h"

#include <QMdiSubWindow>

class GraphicSubWindow : public QMdiSubWindow, public SavableWidget {
    Q_OBJECT
    Q_PROPERTY(int x READ getNormalX WRITE setNormalX)
    Q_PROPERTY(int y READ getNormalY WRITE setNormalY)
    Q_PROPERTY(int width READ getNormalWidth WRITE setNormalWidth)
    Q_PROPERTY(int height READ getNormalHeight WRITE setNormalHeight)
    Q_PROPERTY(Qt::WindowStates state READ windowState WRITE setWindowState)

public:
    GraphicSubWindow(QWidget* parent, Qt::WindowFlags flags);

    int getNormalX() const;
    int getNormalY() const;
    int getNormalWidth() const;
    int getNormalHeight() const;
    void setNormalX(int x);
    void setNormalY(int y);
    void setNormalWidth(int width);
    void setNormalHeight(int height);

    // Keeps the normal geometry across state changes; states other than none,
    // active, minimised and maximised (alone or with active) change nothing.
    void setWindowState(Qt::WindowStates state);

signals:
    void changed();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

#endif
