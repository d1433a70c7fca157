// The common base of the widget gadgets: the two archive slots with their
// names and open state, the choice of the slot shown, the shown channels'
// query holders, the rename dialog, the context menu and the acceptance of
// channels dragged from the workspace explorer.
#ifndef GMLX_GADGET_H
#define GMLX_GADGET_H

#include "View/Gadget/AbstractGadget.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class DisplayChannelInfo;
class QAction;
class WorkspaceItem;
class QLabel;
class QMenu;

class Gadget : public QWidget, public AbstractGadget {
    Q_OBJECT
    Q_INTERFACES(AbstractGadget)

public:
    Gadget(const QString& name, bool acceptDrops, QWidget* parent);
    ~Gadget() override;

    // The shown channels' paths, in the order they were added.
    QList<QString> getPlottedCurveID() const override;
    // The saved properties of the shown channel at `path`; empty when the
    // path is not shown. `signal` is for the gadgets that show message signals.
    QMap<QString, QVariant> getChannelInfo(const QString& path, KWTR_Signal signal) const override;
    void setChannelInfo(const QString& path, const QMap<QString, QVariant>& info) override;

    // The archive slot shown (0 or 1).
    int archiveIndex() const { return m_archiveIndex; }

public slots:
    // Records the state of slot 0 or 1; closing the shown slot switches to the
    // first slot still open, or slot 0.
    void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) override;
    // Runs the context menu at a widget position.
    virtual void contextMenu(const QPoint& position);

protected slots:
    // Shows slot 0 or 1 and moves every channel's query to it.
    virtual void selectSourceArchive(int archiveIndex);
    // Lets the user give the gadget another name unique among the layouts'.
    virtual void rename();

public:
    // Asks for a new title of `widget` until it is unique among the layouts'
    // gadgets (compared without the lap suffix, which the new title keeps);
    // `clashText` is the message for a taken name, with %1 for it.
    static void renameUnique(QWidget* widget, const QString& clashText);

protected:
    virtual void createActions();
    virtual void createWidgets();
    virtual void createContextMenu();
    virtual void arrangeWidgets() = 0;
    // Forgets the shown values and repaints.
    virtual void unloadVisualizedData() = 0;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The items of an explorer drop: the channels among them go to
    // addChannelsToPlot, also when there are none.
    void dropItems(const QList<WorkspaceItem*>& items);

    double m_currentTime = 0.0;
    int m_archiveIndex = 0;
    QLabel* m_archiveLabel = nullptr;
    QAction* m_renameAction = nullptr;
    QList<QAction*> m_archiveActions;
    QStringList m_archiveNames;
    QList<bool> m_archiveLoaded;
    QMenu* m_contextMenu = nullptr;
    QHash<QString, DisplayChannelInfo*> m_channels;
    QList<QString> m_channelPaths;
    bool m_dataShown = false;
    bool m_sessionOpen = false;
};

#endif
