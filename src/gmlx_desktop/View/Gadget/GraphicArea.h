// The multi-document area of one layout tab. It keeps, per archive slot, the
// archive state, the lap filter and the visible range, and the cursor time,
// relays each to the gadgets it holds and takes their time clicks and zoom
// changes back; every stage drops a value equal to the one it holds, which
// ends the echoes of the two-way connections.
#ifndef GMLX_GRAPHIC_AREA_H
#define GMLX_GRAPHIC_AREA_H

#include <QIcon>
#include <QMdiArea>
#include <QString>

#include <cstdint>

class AbstractGadget;
class LayoutManager;
class WorkspaceItem;

// The lap filter of one archive slot.
struct LapFilter {
    QString eventNameBegin;
    QString eventDataBegin;
    QString eventNameEnd;
    QString eventDataEnd;
    uint32_t timeBegin = 0;
    uint32_t timeEnd = 0;
    QString groupPath;

    bool operator==(const LapFilter& other) const;
    bool operator!=(const LapFilter& other) const { return !(*this == other); }
};

class GraphicArea : public QMdiArea {
    Q_OBJECT
    Q_PROPERTY(bool frameVisible READ isSubWindowFrameVisible WRITE setSubWindowFrameVisible)
    Q_PROPERTY(double actualTime READ getActualTime WRITE updateTime)

public:
    // `manager` is the owning layout manager and the Qt parent; the area
    // starts with its current lap filters.
    GraphicArea(const QString& name, LayoutManager* manager);
    ~GraphicArea() override;

    void setName(const QString& name);
    QString getName() const;

    void setSubWindowFrameVisible(bool visible);
    bool isSubWindowFrameVisible() const;

    // Adds a gadget made by the layout manager, inside a new sub-window when
    // `inSubWindow`; a gadget that is no widget is not added. Every sub-window
    // shows the same blank icon, whatever `icon` is.
    void addGadget(AbstractGadget* gadget, const QIcon& icon, bool inSubWindow);
    // Whether the title of a gadget of this kind carries the lap suffix, as
    // addGadget gives it with the frames shown.
    static bool takesLapSuffix(const QObject* gadget);

    bool hasVideoWidget();

    // The items of an explorer drop: the channels make a new plot, then each
    // saved graph is re-created.
    void dropItems(const QList<WorkspaceItem*>& items);

    // Copies slot `archiveIndex`'s lap filter or visible range (0 or 1).
    void getFilterParam(QString* eventNameBegin, QString* eventDataBegin, QString* eventNameEnd,
                        QString* eventDataEnd, uint32_t* timeBegin, uint32_t* timeEnd, int archiveIndex,
                        QString* groupPath) const;
    void getVisualRange(uint32_t* timeBegin, uint32_t* timeEnd, int archiveIndex) const;
    double getActualTime() const;

signals:
    void goToTime(double time);
    void updateOnLapChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex, int t_dataSet);
    void rangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    void archiveStatusUpdate(bool isOpen, int archiveIndex, QString archiveName);
    void archiveSelectSourceArchive(int archiveIndex);
    void closeVideoWidget();
    void enablePlotRenameMenu(bool enable);

public slots:
    void onCloseAllVideoWidget();
    // Scales the sub-windows' arrangement to fill the area.
    void fitToArea();
    // Stacks the sub-windows at full width, equal heights, creation order;
    // no row is lower than the highest window at its smallest, and one
    // taller than its row pushes the rows below down. A maximised window
    // comes back to its frame first.
    void tileVertically();
    // QMdiArea's tiling, after which a sub-window that outgrew the cell it
    // was given (an instrument keeps its proportions) is fitted back into it.
    void tileInside();
    void stopPlaybackAndGo(double time);
    void updateTime(double time);
    void archiveStatusChange(bool isOpen, int archiveIndex, QString archiveName);
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);
    void setFilterRange(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                        QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                        QString groupPath);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Slot {
        bool open = false;
        QString archiveName;
        LapFilter filter;
        uint32_t visualBegin = 0;
        uint32_t visualEnd = 0;
    };

    static bool isSlot(int archiveIndex) { return archiveIndex == 0 || archiveIndex == 1; }
    // Brings maximised and shaded windows back to their normal frames.
    static void restoreFrames(const QList<QMdiSubWindow*>& windows);
    // The smallest size a window can be read at: its own minimum or that of
    // its frame and gadget.
    static QSize smallestSize(const QMdiSubWindow* window);
    // Scrolls the view back to where the area's content begins.
    void scrollToOrigin();
    // Scales the window down into `cell`, keeping its proportions.
    void fitInto(QMdiSubWindow* window, const QRect& cell);
    // Places the windows in rows of `width` from the top, each at least
    // `rowHeight` high and below the one before; the bottom of the last.
    int stack(const QList<QMdiSubWindow*>& windows, int width, int rowHeight);
    Qt::WindowFlags subWindowFlags() const;
    int dataSetType() const;

    double m_actualTime = -1.0;
    QString m_name;
    bool m_frameVisible = false;
    LayoutManager* m_manager;
    Slot m_slots[2];
    bool m_videoWidget = false;
};

#endif
