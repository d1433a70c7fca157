/*
 * An MDI area that hosts gadgets and keeps them in step on time, archive state, lap filter and
 * visible range. The area stores the current values, hands them to a gadget in addGadget and from
 * then on passes changes along by signals and slots; several of these run both ways, and the
 * setters stop the echo by ignoring a value they already hold. The rest arranges the sub-windows,
 * switches their frames and turns explorer drops into new plots through the layout manager. The
 * manager may be null, in which case the features that need it are skipped.
 */
#include "View/Gadget/GraphicArea.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceItem.h"
#include "View/DebugMessages/MessageSignalCurves.h"
#include "View/Explorer/ExplorerDrop.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GraphicSubWindow.h"
#include "View/KWTR_MessageManager.h"
#include "View/Layouts/LayoutManager.h"
#include "View/VideoWidget/VideoWidget.h"
#include "fwkArchiveImpl.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Instrument gadgets whose window cannot be maximised and whose title gets
// the lap suffix when added.
const char* const kLapInstruments[] = {"Widget_Car_Status",  "GWidget",
                                       "Widget_rpmOrvane",   "Widget_SpeedGearOrvane",
                                       "Widget_pitchOrvane", "Widget_powerOrvane",
                                       "Widget_rollOrvane",  "Widget_steeringOrvane"};

// Those that get the reduced frame back when the frames are shown again.
const char* const kFixedFrameInstruments[] = {"Widget_Car_Status",      "GWidget",         "Widget_rpmOrvane",
                                              "Widget_SpeedGearOrvane", "Widget_Trimdial", "Widget_VPI"};

// Leaves out the maximise button; removeMaximiseEntry takes the same action out of the system
// menu.
const Qt::WindowFlags kReducedFrame =
    Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// QObject::inherits also matches base classes, so a gadget derived from a listed class is treated
// like it.
template <size_t N> bool inheritsAny(const QObject* object, const char* const (&classNames)[N])
{
    for (const char* name : classNames) {
        if (object->inherits(name))
            return true;
    }
    return false;
}

// Takes the maximise entry out of a sub-window's system menu.
void removeMaximiseEntry(QMdiSubWindow* window)
{
    QMenu* menu = window->systemMenu();
    if (menu != nullptr && menu->actions().size() > 4)
        menu->removeAction(menu->actions().at(4));
}

// Keeps the first geometry each watched widget is given while it lives.
class FirstGeometries : public QObject {
public:
    // Watching starts here and ends with the object, so its lifetime must enclose just the layout
    // call whose results are wanted.
    explicit FirstGeometries(const QList<QMdiSubWindow*>& windows)
    {
        for (QMdiSubWindow* window : windows) {
            m_windows.append(window);
            window->installEventFilter(this);
        }
    }
    ~FirstGeometries() override
    {
        // A QPointer is null once its window has been deleted, so only windows still alive are
        // touched.
        for (const QPointer<QMdiSubWindow>& window : qAsConst(m_windows))
            if (window != nullptr)
                window->removeEventFilter(this);
    }
    FirstGeometries(const FirstGeometries&) = delete;
    FirstGeometries& operator=(const FirstGeometries&) = delete;

    // Empty when the widget was neither moved nor resized.
    QRect of(QWidget* widget) const { return m_first.value(widget); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends these events after the widget has taken its new geometry, so geometry() is the
        // place just given. Later events for the same widget are ignored, even when the window
        // then corrects its own size.
        const QEvent::Type type = event->type();
        if ((type == QEvent::Move || type == QEvent::Resize) && !m_first.contains(watched))
            m_first.insert(watched, static_cast<QWidget*>(watched)->geometry());
        // False lets the event go on to the window, which still has to handle it.
        return false;
    }

private:
    QList<QPointer<QMdiSubWindow>> m_windows;
    QHash<const QObject*, QRect> m_first;
};

} // namespace

// setFilterRange uses this to tell a new lap from a repeated one, so two laps with equal times but
// different events or group count as different.
bool LapFilter::operator==(const LapFilter& other) const
{
    return timeBegin == other.timeBegin && timeEnd == other.timeEnd &&
           eventNameBegin == other.eventNameBegin && eventDataBegin == other.eventDataBegin &&
           eventNameEnd == other.eventNameEnd && eventDataEnd == other.eventDataEnd &&
           groupPath == other.groupPath;
}

// Both slots start closed, though a filter already set in the manager is taken over. Time changes
// are therefore ignored until archiveStatusChange opens slot 0.
GraphicArea::GraphicArea(const QString& name, LayoutManager* manager)
    : QMdiArea(manager), m_name(name), m_manager(manager)
{
    setBackground(QBrush(Qt::black));
    for (int slot = 0; slot < 2; ++slot) {
        Slot& s = m_slots[slot];
        s.open = false;
        const FilterData* data = m_manager != nullptr ? &m_manager->getCurrentFilterData()[slot] : nullptr;
        if (data != nullptr && data->set) {
            s.filter =
                LapFilter{data->eventNameBegin, data->eventDataBegin, data->eventNameEnd, data->eventDataEnd,
                          data->timeBegin,      data->timeEnd,        data->groupPath};
            // The visible range starts as the whole lap; a gadget may narrow it later through
            // setVisualRange.
            s.visualBegin = s.filter.timeBegin;
            s.visualEnd = s.filter.timeEnd;
        }
    }
    setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setAcceptDrops(true);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSubWindowFrameVisible(true);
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

// Used both for windows about to be created and for those already open, so that the two cannot
// differ in their frames.
Qt::WindowFlags GraphicArea::subWindowFlags() const
{
    if (!m_frameVisible)
        return Qt::SubWindow | Qt::FramelessWindowHint;
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

void GraphicArea::setSubWindowFrameVisible(bool visible)
{
    if (visible == m_frameVisible)
        return;
    m_frameVisible = visible;
    const Qt::WindowFlags flags = subWindowFlags();
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::StackingOrder);
    // Determined before the loop, which itself changes window states.
    bool anyMaximised = false;
    for (const QMdiSubWindow* window : windows)
        anyMaximised = anyMaximised || window->isMaximized();

    for (QMdiSubWindow* window : windows) {
        window->setWindowFlags(flags);
        // Setting the flags hides the window; a state change shows it again
        // with the new frame.
        const Qt::WindowStates state = window->windowState();
        // Setting the state a window already has would do nothing, so each goes through a
        // different one: a minimised window through normal, another through minimised, and then
        // back.
        if (!anyMaximised) {
            window->setWindowState(state == Qt::WindowMinimized ? Qt::WindowNoState : Qt::WindowMinimized);
            window->setWindowState(state);
        } else if (window->isMaximized()) {
            window->setWindowState(Qt::WindowNoState);
            window->setWindowState(state);
        }
        QWidget* gadget = window->widget();
        if (visible && gadget != nullptr && inheritsAny(gadget, kFixedFrameInstruments)) {
            removeMaximiseEntry(window);
            window->setWindowFlags(kReducedFrame);
            // The second change of flags hides the window again, hence the explicit show.
            window->hide();
            window->show();
        }
    }
}

bool GraphicArea::isSubWindowFrameVisible() const
{
    return m_frameVisible;
}

// Without a manager the type is 0. addGadget and setFilterRange send it along with their signals.
int GraphicArea::dataSetType() const
{
    return m_manager != nullptr ? int(m_manager->GetCurrDataSetType()) : 0;
}

// Wider than the instrument list: the two plot kinds get the suffix too, but keep their maximise
// button.
bool GraphicArea::takesLapSuffix(const QObject* gadget)
{
    return inheritsAny(gadget, kLapInstruments) || gadget->inherits("DiffTimePlot") ||
           gadget->inherits("ScatterPlot");
}

// The order matters: the gadget first gets the stored state by direct calls, then its window, then
// the current time, and only then the connections. The signals carry changes only, so whatever is
// not handed over here would stay unknown to the gadget until it next changes. A gadget that is
// not a widget is ignored.
void GraphicArea::addGadget(AbstractGadget* gadget, const QIcon& icon, bool inSubWindow)
{
    Q_UNUSED(icon)
    auto* widget = dynamic_cast<QWidget*>(gadget);
    if (widget == nullptr)
        return;
    // Both slots are passed on, closed ones included, so that the gadget starts with the same
    // picture as the area.
    for (int slot = 0; slot < 2; ++slot) {
        const Slot& s = m_slots[slot];
        gadget->archiveStatusUpdate(s.open, slot, s.archiveName);
        gadget->setFilterRange(s.filter.timeBegin, s.filter.timeEnd, slot);
        gadget->setVisualRange(s.visualBegin, s.visualEnd, slot);
    }

    if (inSubWindow) {
        auto* window = new GraphicSubWindow(this, subWindowFlags());
        window->setWidget(widget);
        window->setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
        // System menu entry and button go together; with frames hidden there is neither to remove.
        if (m_frameVisible && inheritsAny(widget, kLapInstruments)) {
            removeMaximiseEntry(window);
            window->setWindowFlags(kReducedFrame);
        }
        if (m_frameVisible && widget->inherits("TrackWidgetWindow"))
            window->setWindowFlags(kReducedFrame);
        // Appended to the gadget's own title, so code comparing names must strip it with
        // GadgetNames::withoutLapSuffix.
        if (m_frameVisible && takesLapSuffix(widget))
            widget->setWindowTitle(widget->windowTitle() + GadgetNames::lapSuffix());
        window->showMaximized();
        window->showNormal();
        if (widget->inherits("QwtPlotExt"))
            window->resize(400, window->height());
        // Connected after the window was first shown and sized, so those steps do not reach
        // autoSaveLayout.
        if (m_manager != nullptr)
            connect(window, SIGNAL(changed()), m_manager, SLOT(autoSaveLayout()));
        // Resizing to the same size sends no resize event; going one pixel smaller and back does,
        // and leaves the size as it was.
        const QSize size = window->size();
        window->resize(size - QSize(1, 1));
        window->resize(size);
        // Comes last, because the resizes above would have no effect on a window of fixed size.
        if (m_frameVisible && widget->inherits("TrackWidgetWindow"))
            window->setFixedSize(window->size());
    }

    widget->show();
    // Called before goToTime is connected, so a gadget that answers with its own goToTime does not
    // reach the area yet.
    gadget->updateTime(m_actualTime, false);

    // The exact class name is compared here, unlike inherits() further down, so derived classes
    // get none of these video and plot connections.
    const QByteArray className = widget->metaObject()->className();
    QObject* video = m_manager != nullptr ? m_manager->getVideoWidget() : nullptr;
    const bool plot = className == "Plot1D" || className == "ScatterPlot" || className == "DiffTimePlot";
    if (video != nullptr && (plot || className == "MapWidget" || className == "ColorTrackWidget"))
        connect(widget, SIGNAL(syncVideoWidget(double)), video, SLOT(onSyncVideoWidget(double)),
                Qt::UniqueConnection);
    // A plot's graph menu is switched off while a video widget exists: here for a plot added after
    // the video, and by the enablePlotRenameMenu signal below for plots that were there before it.
    if (plot) {
        connect(this, SIGNAL(enablePlotRenameMenu(bool)), widget, SLOT(enableGraphEditableMenu(bool)));
        if (video != nullptr)
            QMetaObject::invokeMethod(widget, "enableGraphEditableMenu", Qt::DirectConnection,
                                      Q_ARG(bool, false));
    }

    // Time runs both ways: a gadget's goToTime enters updateTime, which sends it to the other
    // gadgets and back to the sender. The echo ends in updateTime, where the time is then already
    // the current one.
    connect(this, SIGNAL(goToTime(double)), widget, SLOT(updateTime(double)));
    connect(widget, SIGNAL(goToTime(double)), this, SLOT(updateTime(double)));
    connect(this, SIGNAL(archiveStatusUpdate(bool, int, QString)), widget,
            SLOT(archiveStatusUpdate(bool, int, QString)));
    connect(this, SIGNAL(rangeChanged(uint32_t, uint32_t, int)), widget,
            SLOT(setFilterRange(uint32_t, uint32_t, int)));
    // Visible ranges run both ways as well, and setVisualRange ends the echo in the same manner.
    connect(widget, SIGNAL(visualRangeChanged(uint32_t, uint32_t, int)), this,
            SLOT(setVisualRange(uint32_t, uint32_t, int)));
    connect(this, SIGNAL(visualRangeChanged(uint32_t, uint32_t, int)), widget,
            SLOT(setVisualRange(uint32_t, uint32_t, int)));

    if (widget->inherits("VideoWidget")) {
        connect(this, SIGNAL(closeVideoWidget()), widget, SLOT(close()));
        connect(this, SIGNAL(archiveSelectSourceArchive(int)), widget, SLOT(selectSourceArchive(int)));
        emit enablePlotRenameMenu(false);
    }
    if (widget->inherits("QwtPlotExt")) {
        if (!widget->inherits("DiffTimePlot"))
            connect(this, SIGNAL(archiveSelectSourceArchive(int)), widget, SLOT(selectSourceArchive(int)));
        // This reaches all gadgets connected to the signal so far, not just the new one, so each
        // is set to the manager's current data set.
        emit archiveSelectSourceArchive(dataSetType());
    }
    for (const char* kind : {"MapWidget", "ColorTrackWidget", "GWidget"}) {
        if (widget->inherits(kind)) {
            connect(this, SIGNAL(archiveSelectSourceArchive(int)), widget, SLOT(selectSourceArchive(int)));
            connect(this, SIGNAL(updateOnLapChanged(uint32_t, uint32_t, int, int)), widget,
                    SLOT(onUpdateOnLapChanged(uint32_t, uint32_t, int, int)));
            emit archiveSelectSourceArchive(dataSetType());
        }
    }
}

bool GraphicArea::hasVideoWidget()
{
    return m_videoWidget;
}

// For an index that is no slot the outputs are left untouched, so the caller must initialise them.
// Otherwise all of them are written and none may be null.
void GraphicArea::getFilterParam(QString* eventNameBegin, QString* eventDataBegin, QString* eventNameEnd,
                                 QString* eventDataEnd, uint32_t* timeBegin, uint32_t* timeEnd,
                                 int archiveIndex, QString* groupPath) const
{
    if (!isSlot(archiveIndex))
        return;
    const LapFilter& f = m_slots[archiveIndex].filter;
    *eventNameBegin = f.eventNameBegin;
    *eventDataBegin = f.eventDataBegin;
    *eventNameEnd = f.eventNameEnd;
    *eventDataEnd = f.eventDataEnd;
    *timeBegin = f.timeBegin;
    *timeEnd = f.timeEnd;
    *groupPath = f.groupPath;
}

// As in getFilterParam, a bad index leaves both outputs unwritten.
void GraphicArea::getVisualRange(uint32_t* timeBegin, uint32_t* timeEnd, int archiveIndex) const
{
    if (!isSlot(archiveIndex))
        return;
    *timeBegin = m_slots[archiveIndex].visualBegin;
    *timeEnd = m_slots[archiveIndex].visualEnd;
}

double GraphicArea::getActualTime() const
{
    return m_actualTime;
}

// The signal is connected in addGadget to gadgets that inherit VideoWidget, so other gadgets stay
// open.
void GraphicArea::onCloseAllVideoWidget()
{
    emit closeVideoWidget();
}

// Scales the windows' common bounding box to the area and so keeps their relative arrangement. Two
// windows spanning x 100 to 300 and 300 to 500 in an area 800 wide give a factor of 2: they land
// at 0 and 400, each 400 wide. Width and height have separate factors, so proportions may change.
void GraphicArea::fitToArea()
{
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::CreationOrder);
    if (windows.size() <= 1) {
        tileSubWindows();
        return;
    }
    // A maximised window already fills the area, and its geometry would distort the bounding box.
    if (windows.first()->isMaximized())
        return;
    double left = windows.first()->x();
    double top = windows.first()->y();
    double right = left + windows.first()->width();
    double bottom = top + windows.first()->height();
    for (const QMdiSubWindow* window : windows) {
        left = qMin(left, double(window->x()));
        top = qMin(top, double(window->y()));
        right = qMax(right, double(window->x() + window->width()));
        bottom = qMax(bottom, double(window->y() + window->height()));
    }
    // Windows of no extent cannot be scaled to fill anything.
    if (right - left <= 0.0 || bottom - top <= 0.0)
        return;
    const double sx = width() / (right - left);
    const double sy = height() / (bottom - top);
    for (QMdiSubWindow* window : windows) {
        // The cast cuts fractions off, so rounding may leave small gaps but does not push a window
        // past the far edge.
        window->move(int((window->x() - left) * sx), int((window->y() - top) * sy));
        window->resize(int(window->width() * sx), int(window->height() * sy));
    }
}

void GraphicArea::tileVertically()
{
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::CreationOrder);
    if (windows.size() <= 1) {
        tileInside();
        return;
    }
    // Maximised and shaded windows must be back to normal before their smallest sizes are read and
    // rows assigned.
    restoreFrames(windows);
    scrollToOrigin();
    const QSize room = contentsRect().size();
    // Equal rows, each the area's share or, when the highest window at its
    // smallest needs more, as high as that one, and the area scrolls.
    int h = room.height() / windows.size();
    // Three windows in a height of 600 give rows of 200. If one needs at least 250, every row
    // becomes 250 and the stack is 750 high, which leads to the narrower second pass below.
    for (const QMdiSubWindow* window : windows)
        if (window->isVisible() && !window->isMinimized())
            h = qMax(h, smallestSize(window).height());
    // A window taller than its row at its smallest pushes the rows below it
    // down, and the area scrolls to them; they then leave room for the
    // vertical scroll bar.
    if (stack(windows, room.width(), h) > room.height())
        stack(windows, room.width() - verticalScrollBar()->sizeHint().width(), h);
}

// Places the windows top down and returns the bottom of the last row, which the caller compares
// with the room it has. With rows of 200 and a first window that needs 260, the second starts at
// 260 rather than 200 and the third at 460 rather than 400.
int GraphicArea::stack(const QList<QMdiSubWindow*>& windows, int width, int rowHeight)
{
    int next = 0;
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows.at(i);
        QRect row(0, qMax(i * rowHeight, next), width, rowHeight);
        const bool shown = window->isVisible() && !window->isMinimized();
        // A row is never lower or narrower than its window can be read at.
        if (shown)
            row.setSize(row.size().expandedTo(smallestSize(window)));
        window->resize(row.size());
        window->move(row.topLeft());
        if (shown)
            fitInto(window, row);
        // The window's real height is read after fitInto, since it may have stayed larger than its
        // row. A hidden window still reserves a plain row.
        next = row.y() + (window->isVisible() ? qMax(row.height(), window->height()) : rowHeight);
    }
    return next;
}

// Lets Qt compute the tiling, then fits each window into the cell it was first given, because a
// window may choose another size for itself afterwards.
void GraphicArea::tileInside()
{
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::CreationOrder);
    QHash<QMdiSubWindow*, QRect> cells;
    // The tiling would restore a maximised window itself, after the cells
    // are watched: its old geometry would be taken for its cell.
    restoreFrames(windows);
    scrollToOrigin();
    {
        // The inner block ends the watching before fitInto moves the windows; the cells must be
        // copied out before that.
        const FirstGeometries given(windows);
        tileSubWindows();
        for (QMdiSubWindow* window : windows)
            cells.insert(window, given.of(window));
    }
    // A window moved into the area may take away a scroll bar that the
    // windows before it were placed beside: a second pass settles them.
    for (int pass = 0; pass < 2; ++pass)
        for (QMdiSubWindow* window : windows)
            if (!cells.value(window).isEmpty() && window->isVisible() && !window->isMaximized())
                fitInto(window, cells.value(window));
}

// Hidden windows are left alone, because showNormal would make them visible.
void GraphicArea::restoreFrames(const QList<QMdiSubWindow*>& windows)
{
    for (QMdiSubWindow* window : windows)
        if (window->isVisible() && (window->isMaximized() || window->isShaded()))
            window->showNormal();
}

// The larger value counts for each side: a minimum of 100 x 80 with a hint of 120 x 60 gives 120 x
// 80.
QSize GraphicArea::smallestSize(const QMdiSubWindow* window)
{
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

void GraphicArea::scrollToOrigin()
{
    // The windows are placed from the viewport's top left: that is where the
    // scrolled content must begin, or the view could scroll above it.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void GraphicArea::fitInto(QMdiSubWindow* window, const QRect& cell)
{
    // The window's height follows from its width: a few steps close in. One
    // larger than the cell at its smallest keeps its place and overlaps the
    // cell's far edges, never a window before it.
    for (int step = 0; step < 4 && !cell.contains(window->geometry()); ++step) {
        // One factor for both sides keeps the proportions: a window of 250 x 100 in a cell of 200
        // x 100 gets 0.8 and becomes 200 x 80. The lower bound of 1 in the resize keeps the next
        // step's division from meeting a zero.
        const double scale =
            qMin(double(cell.width()) / window->width(), double(cell.height()) / window->height());
        window->resize(qMax(1, int(window->width() * scale)), qMax(1, int(window->height() * scale)));
        // Moved after the resize, so each step is judged from the cell's corner; a window already
        // inside its cell is never touched.
        window->move(cell.topLeft());
    }
}

void GraphicArea::stopPlaybackAndGo(double)
{
}

// Time stands still while slot 0 is closed, even if slot 1 is open.
void GraphicArea::updateTime(double time)
{
    if (!m_slots[0].open || time == m_actualTime)
        return;
    // Stored before the signal goes out, so that a gadget answering with the same time is stopped
    // by the check above.
    m_actualTime = time;
    emit goToTime(time);
}

// Gadgets hear of the closing first and of the emptied range second. Clearing goes through
// setFilterRange, which stays silent if the filter was empty already.
void GraphicArea::archiveStatusChange(bool isOpen, int archiveIndex, QString archiveName)
{
    if (!isSlot(archiveIndex))
        return;
    m_slots[archiveIndex].open = isOpen;
    m_slots[archiveIndex].archiveName = archiveName;
    emit archiveStatusUpdate(isOpen, archiveIndex, archiveName);
    if (!isOpen)
        setFilterRange(QString(), QString(), QString(), QString(), 0, 0, archiveIndex, QString());
}

void GraphicArea::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (!isSlot(archiveIndex))
        return;
    Slot& s = m_slots[archiveIndex];
    if (s.visualBegin == timeBegin && s.visualEnd == timeEnd)
        return;
    // Stored before the signal, so that the sender's echo finds equal values and ends there.
    s.visualBegin = timeBegin;
    s.visualEnd = timeEnd;
    emit visualRangeChanged(timeBegin, timeEnd, archiveIndex);
}

void GraphicArea::setFilterRange(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                                 QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                                 QString groupPath)
{
    if (!isSlot(archiveIndex))
        return;
    const LapFilter filter{eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd,
                           timeBegin,      timeEnd,        groupPath};
    Slot& s = m_slots[archiveIndex];
    // A repeated filter changes nothing, so a visible range narrowed within the same lap survives
    // it.
    if (s.filter == filter)
        return;
    s.filter = filter;
    // A new lap discards the old visible range. All values are in place before the signals, so a
    // slot that calls getFilterParam or getVisualRange already reads the new lap.
    s.visualBegin = timeBegin;
    s.visualEnd = timeEnd;
    emit updateOnLapChanged(timeBegin, timeEnd, archiveIndex, dataSetType());
    emit rangeChanged(timeBegin, timeEnd, archiveIndex);
}

// Accepting the event over a map keeps the area from scrolling while the user turns the wheel
// there.
void GraphicArea::wheelEvent(QWheelEvent* event)
{
    const QPoint position = event->position().toPoint();
    for (const QMdiSubWindow* window : subWindowList(QMdiArea::CreationOrder)) {
        const QWidget* gadget = window->widget();
        if (gadget == nullptr || qstrcmp(gadget->metaObject()->className(), "MapWidget") != 0)
            continue;
        // The gadget's corner is mapped into the viewport, because the event position is given in
        // the viewport's coordinates.
        if (QRect(gadget->mapTo(viewport(), QPoint()), gadget->size()).contains(position)) {
            qDebug() << "GraphicArea::wheelEvent - wheel event blocked because mouse is over MapWidget";
            event->accept();
            return;
        }
    }
    QMdiArea::wheelEvent(event);
}

// Drops are taken only as the explorer's own payload from an explorer of this
// process, its items resolved by path through that explorer's model.
void GraphicArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (ExplorerDrop::isExplorerDrag(event))
        event->acceptProposedAction();
}

void GraphicArea::dropEvent(QDropEvent* event)
{
    if (ExplorerDrop::isExplorerDrag(event))
        dropItems(ExplorerDrop::items(event));
}

// Dropped channels share one new plot, while each dropped graph is opened by itself; items of
// other kinds are ignored. Both routes go through the manager, so without one nothing is dropped.
void GraphicArea::dropItems(const QList<WorkspaceItem*>& items)
{
    QList<WorkspaceChannel*> channels;
    QList<WorkspaceItem*> graphs;
    for (WorkspaceItem* item : items) {
        if (item->getKind() == WorkspaceItem::ITEM_CHANNEL) {
            if (auto* channel = qobject_cast<WorkspaceChannel*>(item))
                channels.append(channel);
        } else if (item->getKind() == WorkspaceItem::ITEM_GRAPH) {
            graphs.append(item);
        }
    }
    if (m_manager == nullptr)
        return;

    // One packed debug-message channel is plotted one curve per signal the
    // user chooses; cancelling the choice drops nothing. Among several
    // channels such channels are left out.
    QList<KWTR_Signal> signalList;
    // Decided from the full selection, before any channel is taken out, so a single channel left
    // over from a larger drop does not count as a message.
    const bool message =
        channels.size() == 1 && KWTR_MessageManager::isAn_KWTR_Channel(channels.first()->getPath());
    if (message && !chooseMessageSignals(this, channels.first()->getPath(), &signalList))
        return;
    if (channels.size() > 1) {
        for (auto it = channels.begin(); it != channels.end();) {
            const QString path = (*it)->getPath();
            if (KWTR_MessageManager::isAn_KWTR_Channel(path)) {
                qDebug().noquote().nospace()
                    << "GraphicArea::dropEvent - removed the: " << path << " channel";
                // erase returns the iterator after the removed channel, so only the other branch
                // advances. Of three channels with one packed, two go on to the plot.
                it = channels.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The list may have become empty above; then no empty plot is created and the graphs are still
    // handled.
    if (!channels.isEmpty()) {
        AbstractGadget* plot = m_manager->newGadget(QStringLiteral("Plot1D"), QString(), false);
        if (plot == nullptr) {
            qDebug() << "GraphicArea::dropEvent - plot == NULL";
            return;
        }
        if (message)
            addMessageSignalCurves(plot, channels.first(), signalList);
        else
            plot->addChannelsToPlot(channels);
    }
    for (WorkspaceItem* graph : graphs) {
        // A graph whose archive object is missing or of another type gives null and is skipped
        // without stopping the others.
        if (auto* info = dynamic_cast<fwkArchiveHierarchicalItemImpl*>(graph->fwkObjRef(true, 2)))
            m_manager->plotGraphWithGivenInfo(info, QString());
    }
}
