// The layout manager: the layout tabs, the selection page, the full-screen
// playback area and the sub-windows of the current layout.
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutManager_p.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Dialogs/NameDialog.h"
#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/GraphicAreaPreview.h"
#include "View/Layouts/LayoutTabWidget.h"
#include "View/Playback/PlaybackControl.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QGridLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalMapper>
#include <QtMath>

using LayoutManagerInternal::areaFilter;

// Manages the layout tabs, the selection page that previews them, the full-screen playback area
// and the window menus. Most operations find their target through layoutAt or currentArea, which
// give null when there is no layout, and then do nothing. Previews and window entries are tied to
// their layout or sub-window through signal mappers. Going full screen records the gadgets of a
// layout, closes their sub-windows and builds them anew from the records.
GraphicArea* LayoutManager::layoutAt(int index) const
{
    return m_tabWidget ? qobject_cast<GraphicArea*>(m_tabWidget->widget(index)) : nullptr;
}

GraphicArea* LayoutManager::currentArea() const
{
    return m_tabWidget ? qobject_cast<GraphicArea*>(m_tabWidget->currentWidget()) : nullptr;
}

QList<GraphicArea*> LayoutManager::layoutAreas() const
{
    QList<GraphicArea*> areas;
    // Pages that are not a GraphicArea are left out, so a position in this list need not equal the
    // tab index.
    for (int i = 0; m_tabWidget && i < m_tabWidget->count(); ++i)
        if (GraphicArea* area = layoutAt(i))
            areas.append(area);
    return areas;
}

void LayoutManager::onStackedWidgetCurrentChange(int index)
{
    // The null check matters: widget() gives null for index -1, which would otherwise compare
    // equal to a missing tab widget and enable both actions.
    const bool tabs = m_tabWidget && widget(index) == m_tabWidget;
    m_addLayoutAct->setEnabled(tabs);
    m_removeLayoutAct->setEnabled(tabs);
}

void LayoutManager::onTabWidgetCurrentChange(int index)
{
    // The tab widget reports -1 when its last tab goes; there is no layout to switch to then.
    if (index < 0)
        return;
    // The time is read before resetState, so the synchronised layout gets the position from before
    // the switch whatever the reset does to the bar.
    const double t = m_playbackControl->currentTime();
    if (GraphicArea* area = layoutAt(index)) {
        m_playbackControl->resetState();
        if (m_synchroLayouts)
            emit goToTime(t);
        // The lap and reference filters of the layout now shown are announced, since each layout
        // can hold its own while synchronisation is off.
        for (int slot = 0; slot < 2; ++slot) {
            const LapFilter f = areaFilter(area, slot);
            emit currentFilterParam(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd, slot,
                                    f.groupPath);
        }
    }
    m_prevTabIndex = index;
    if (m_playbackControl)
        m_playbackControl->setActualLayout(index);
}

void LayoutManager::addNewLayout()
{
    QStringList names;
    for (GraphicArea* area : layoutAreas())
        names.append(area->getName());
    NamePrompt prompt;
    prompt.title = tr("New Layout Name");
    prompt.label = tr("Enter layout name:");
    prompt.proposal = QStringLiteral("Workspace");
    // Tries Workspace, then Workspace_1, Workspace_2 and so on. With the first two taken the
    // proposal is Workspace_2.
    for (int n = 1; names.contains(prompt.proposal); ++n)
        prompt.proposal = QStringLiteral("Workspace_%1").arg(n);
    prompt.taken = names;
    prompt.conflictTitle = tr("Error while creating a new Layout");
    prompt.conflictText = tr("A layout with name %1 already exists, enter a different name");
    const QString name = NameDialog::ask(this, prompt);
    // An empty answer creates no layout.
    if (!name.isEmpty())
        createLayout(name);
}

void LayoutManager::removeCurrentLayout()
{
    removeLayout(m_tabWidget->currentIndex(), true);
}

void LayoutManager::removeLayout(int index, bool noEmpty)
{
    GraphicArea* area = layoutAt(index);
    // No layout is removed while a video widget exists, whichever layout is meant.
    if (!area || m_videoWidget)
        return;
    // removeTab only takes the page out of the tabs and does not delete it, so the area can still
    // be used below.
    m_tabWidget->removeTab(index);
    if (m_playbackControl) {
        m_playbackControl->setLayoutNumber(m_tabWidget->count());
        m_playbackControl->setActualLayout(m_tabWidget->currentIndex());
    }
    // The replacement is made after the removal, so the count tells whether the last layout went.
    // Callers that pass false may leave no tabs at all.
    if (noEmpty && m_tabWidget->count() == 0)
        createLayout(QStringLiteral("Workspace"));
    if (area->hasVideoWidget())
        m_videoWidgetOpen = false;
    // Deletion waits for the event loop; cutting the connections both ways keeps the removed area
    // from sending or receiving this manager's signals until then.
    disconnect(area, nullptr, this, nullptr);
    disconnect(this, nullptr, area, nullptr);
    area->deleteLater();
}

void LayoutManager::createEmptyLayout()
{
    auto* area = new GraphicArea(QStringLiteral("+"), this);
    area->setSubWindowFrameVisible(!m_hideCaption);
    connect(this, &LayoutManager::closeAllVideoWidget, area, &GraphicArea::onCloseAllVideoWidget);
    // The tab that was current is selected again, so adding the "+" page does not leave the user
    // on it.
    const int current = m_tabWidget->currentIndex();
    m_tabWidget->addTab(area, QStringLiteral("+"));
    m_tabWidget->setCurrentIndex(current);
}

void LayoutManager::setWidgetsActionsEnabled(bool enabled)
{
    for (QAction* action : qAsConst(m_gadgetActions))
        action->setEnabled(enabled);
    // The main window's menu bar goes with them.
    if (auto* window = qobject_cast<QMainWindow*>(parentWidget()))
        window->menuBar()->setEnabled(enabled);
}

void LayoutManager::disableWidgetsActions()
{
    setWidgetsActionsEnabled(false);
}

void LayoutManager::enableWidgetsActions()
{
    setWidgetsActionsEnabled(true);
}

void LayoutManager::setLayoutActionsEnabled(bool enabled)
{
    for (QAction* action : {m_selectLayoutAct, m_addLayoutAct, m_removeLayoutAct, m_saveLayoutAct})
        action->setEnabled(enabled);
}

void LayoutManager::disableLayoutActions()
{
    setLayoutActionsEnabled(false);
}

void LayoutManager::enableLayoutActions()
{
    setLayoutActionsEnabled(true);
}

void LayoutManager::renameLayout(int index, const QString& name)
{
    // Changes the name kept by the area; the tab's text is not set here.
    if (GraphicArea* area = layoutAt(index))
        area->setName(name);
}

void LayoutManager::showSelectionWindow()
{
    if (auto* grid = qobject_cast<QGridLayout*>(m_selectionPage->layout())) {
        // takeAt hands over the layout item but not its widget, so the old preview and the item
        // are deleted separately. Index 0 is taken until the grid is empty.
        while (QLayoutItem* item = grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const int count = m_tabWidget->count();
        // The smallest square grid that holds all layouts: 5 layouts give a root of about 2.24, so
        // 3 by 3. Row 1, column 1 is index 4, the last layout, and indexes 5 to 8 stay empty.
        const int n = qCeil(qSqrt(count));
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                const int index = r * n + c;
                GraphicArea* area = index < count ? layoutAt(index) : nullptr;
                if (!area)
                    continue;
                // The preview holds a picture grabbed now; later changes in the layout show only
                // after the page is built again.
                auto* preview = new GraphicAreaPreview(area->getName(), area->grab(), this);
                // The mapper passes on the area itself and not its index, so a click finds the
                // right layout even if tab positions have changed.
                m_layoutMapper->setMapping(preview, area);
                connect(preview, &GraphicAreaPreview::clicked, m_layoutMapper,
                        qOverload<>(&QSignalMapper::map));
                grid->addWidget(preview, r, c);
            }
        }
    }
    setCurrentWidget(m_selectionPage);
}

void LayoutManager::showLayout(QWidget* graphLayout)
{
    if (!graphLayout)
        return;
    // The stack must leave the selection page as well; changing the tab alone would not bring the
    // layout into view.
    setCurrentWidget(m_tabWidget);
    m_tabWidget->setCurrentWidget(graphLayout);
}

void LayoutManager::increaseSelectedLayout()
{
    const int count = m_tabWidget->count();
    if (count == 0)
        return;
    // Wraps round: with 3 tabs, index 2 goes on to 0. The count is checked first because a
    // remainder by zero is undefined.
    m_tabWidget->setCurrentIndex((m_tabWidget->currentIndex() + 1) % count);
    if (m_playbackArea && m_playbackArea->isVisible())
        copyAreaToPlaybackArea(currentArea(), PlaybackArea::EnterFromRight);
}

void LayoutManager::decreaseSelectedLayout()
{
    const int count = m_tabWidget->count();
    if (count == 0)
        return;
    // Adding the count before the remainder keeps the index from going negative: with 3 tabs,
    // index 0 gives 2, whereas -1 % 3 is -1 in C++.
    m_tabWidget->setCurrentIndex((m_tabWidget->currentIndex() + count - 1) % count);
    if (m_playbackArea && m_playbackArea->isVisible())
        copyAreaToPlaybackArea(currentArea(), PlaybackArea::EnterFromLeft);
}

void LayoutManager::copyAreaToPlaybackArea(GraphicArea* area, PlaybackArea::EnterAnimation animation)
{
    if (!area || !m_playbackArea)
        return;
    // All that is needed to build one gadget again once its sub-window is gone. channelInfo has
    // one entry per curveIds entry, in the same order, and the restore loop pairs them by
    // position.
    struct Snapshot {
        QString title;
        QMap<QString, QVariant> frame;
        QString className;
        QList<QString> curveIds;
        QMap<QString, QVariant> properties;
        QList<QMap<QString, QVariant>> channelInfo;
    };
    QList<Snapshot> snapshots;
    // Creation order makes the rebuilt gadgets follow the same sequence as the originals. The list
    // is a copy, so the loop that closes the windows can walk it while the area changes.
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : windows) {
        auto* frame = dynamic_cast<SavableWidget*>(sub);
        auto* gadget = dynamic_cast<AbstractGadget*>(sub->widget());
        // The frame and the gadget in it are stored separately, so both must support it; a
        // sub-window that lacks either gets no snapshot.
        if (!frame || !gadget)
            continue;
        Snapshot snapshot{sub->widget()->windowTitle(),
                          frame->properties(),
                          QString::fromLatin1(sub->widget()->metaObject()->className()),
                          gadget->getPlottedCurveID(),
                          gadget->properties(),
                          {}};
        for (const QString& id : qAsConst(snapshot.curveIds))
            snapshot.channelInfo.append(gadget->getChannelInfo(id, KWTR_SIG_NONE));
        snapshots.append(snapshot);
    }
    // The playback area copies from the layout while its sub-windows still exist, so this must
    // come before they are closed.
    m_playbackArea->copyFromMdiArea(area, animation);
    m_playbackArea->setLayout(m_tabWidget->currentIndex(), m_tabWidget->count());
    for (QMdiSubWindow* sub : windows) {
        // close() may already delete the window. The guarded pointer is null in that case and the
        // delete does nothing; otherwise the window goes at once and not later, so no old window
        // is left when the new gadgets are made.
        QPointer<QMdiSubWindow> window(sub);
        window->close();
        delete window.data();
    }
    for (const Snapshot& snapshot : qAsConst(snapshots)) {
        QList<WorkspaceChannel*> channels;
        for (const QString& id : snapshot.curveIds) {
            // Channels are looked up again by path in the model; a path that no longer leads to a
            // channel is left out.
            if (auto* channel = dynamic_cast<WorkspaceChannel*>(m_model->matchPath(id, QModelIndex())))
                channels.append(channel);
        }
        // The area appends the lap suffix again to the name it is given.
        AbstractGadget* gadget =
            newGadget(snapshot.className, GadgetNames::withoutLapSuffix(snapshot.title), false);
        if (!gadget) {
            qDebug().noquote() << "LayoutManager::plotGraphWithGivenInfo() - Unable to create gadget " +
                                      snapshot.title;
            continue;
        }
        // Curves come first, because the per-curve settings applied below refer to them by
        // identifier.
        if (!channels.isEmpty())
            gadget->addChannelsToPlot(channels);
        // A failed restore is only logged: the gadget stays, and its curves and frame are still
        // handled.
        if (!gadget->restore(snapshot.properties))
            qDebug().noquote() << tr("Unable to load gadget properties");
        for (int k = 0; k < snapshot.curveIds.size(); ++k)
            gadget->setChannelInfo(snapshot.curveIds.at(k), snapshot.channelInfo.at(k));
        // Works on the newest sub-window of the area, so it must run right after each newGadget,
        // before the next one is made.
        if (!restoreNewestSubWindow(area, snapshot.frame))
            qDebug().noquote() << tr("Unable to load gadget properties");
    }
    m_playbackArea->showFullScreen();
}

// Restores the frame of the sub-window an area made last, the one of the
// gadget just created; false only when that restore fails.
bool LayoutManager::restoreNewestSubWindow(GraphicArea* area, const QMap<QString, QVariant>& frameProperties)
{
    const QList<QMdiSubWindow*> windows =
        area ? area->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow*>();
    // An area without sub-windows, or a newest one that stores no properties, gives a null frame
    // and counts as success, so the caller logs nothing.
    auto* frame = windows.isEmpty() ? nullptr : dynamic_cast<SavableWidget*>(windows.last());
    return !frame || frame->restore(frameProperties);
}

void LayoutManager::tileSubWindows()
{
    onCurrentArea(&GraphicArea::tileInside);
}

void LayoutManager::cascadeSubWindows()
{
    // A pointer to a QMdiArea member converts to a GraphicArea one, so inherited operations go
    // through the same helper.
    onCurrentArea(&QMdiArea::cascadeSubWindows);
}

void LayoutManager::closeActiveSubWindow()
{
    onCurrentArea(&QMdiArea::closeActiveSubWindow);
}

void LayoutManager::closeAllSubWindows()
{
    onCurrentArea(&QMdiArea::closeAllSubWindows);
}

void LayoutManager::activateNextSubWindow()
{
    onCurrentArea(&QMdiArea::activateNextSubWindow);
}

void LayoutManager::activatePreviousSubWindow()
{
    onCurrentArea(&QMdiArea::activatePreviousSubWindow);
}

void LayoutManager::tileVertically()
{
    onCurrentArea(&GraphicArea::tileVertically);
}

void LayoutManager::fitToArea()
{
    onCurrentArea(&GraphicArea::fitToArea);
}

void LayoutManager::onCurrentArea(void (GraphicArea::*operation)())
{
    if (GraphicArea* area = currentArea())
        (area->*operation)();
}

void LayoutManager::setActiveSubWindow(QWidget* subWindow)
{
    // Anything but an MDI sub-window is ignored, as is a call without a current layout.
    auto* sub = qobject_cast<QMdiSubWindow*>(subWindow);
    GraphicArea* area = currentArea();
    if (sub && area)
        area->setActiveSubWindow(sub);
}

QMenu* LayoutManager::getWindowManagementMenu()
{
    // The menu is one lasting object filled again at each call, so the entries and their state
    // match the layout shown at that moment.
    m_windowMenu->clear();
    m_windowMenu->addActions({m_closeAct, m_closeAllAct, m_tileAct, m_tileVerticallyAct, m_cascadeAct,
                              m_fitToAreaAct, m_nextAct, m_previousAct});
    // On the selection page no area counts as current, so the window entries are disabled there
    // even though a tab is still selected behind it.
    GraphicArea* area = currentWidget() == m_tabWidget ? currentArea() : nullptr;
    const int n = area ? area->subWindowList().size() : 0;
    m_graphicWidgetsMenu->setEnabled(n > 0);
    for (QAction* action : {m_closeAct, m_closeAllAct, m_tileAct, m_tileVerticallyAct, m_cascadeAct})
        action->setEnabled(n > 0);
    // Moving to the next or previous window needs at least two, whereas the entries above need
    // one.
    m_nextAct->setEnabled(n > 1);
    m_previousAct->setEnabled(n > 1);
    return m_windowMenu;
}

QMenu* LayoutManager::getGraphWidgetMenu()
{
    m_graphicWidgetsMenu->clear();
    // The entries of the previous rebuild go with their group.
    delete m_graphicWidgetsGroup;
    // Cleared at once because the early return below would otherwise keep a pointer to the deleted
    // group, and the next call would delete it again.
    m_graphicWidgetsGroup = nullptr;
    GraphicArea* area = currentWidget() == m_tabWidget ? currentArea() : nullptr;
    if (!area || area->subWindowList().isEmpty())
        return m_graphicWidgetsMenu;
    m_graphicWidgetsGroup = new QActionGroup(m_graphicWidgetsMenu);
    // Only one entry can be ticked at a time, as only one sub-window is active.
    m_graphicWidgetsGroup->setExclusive(true);
    for (QMdiSubWindow* sub : area->subWindowList()) {
        const QString title = sub->windowTitle();
        // The program's own helper sub-windows are recognised by their title and get no entry, so
        // a layout holding only those gives an empty menu.
        if (title.startsWith(QLatin1String("__Brumo2")) || GadgetNames::isInternalSubWindowTitle(title))
            continue;
        // The group owns the action, so deleting the group at the next rebuild also takes the
        // action out of the menu.
        auto* action = new QAction(sub->windowIcon(), sub->windowTitle(), m_graphicWidgetsGroup);
        action->setCheckable(true);
        action->setChecked(sub == area->activeSubWindow());
        // Each entry is tied to its sub-window and not to its title, so two windows with the same
        // title stay distinct.
        m_windowMapper->setMapping(action, sub);
        connect(action, &QAction::triggered, m_windowMapper, qOverload<>(&QSignalMapper::map));
    }
    m_graphicWidgetsMenu->addActions(m_graphicWidgetsGroup->actions());
    return m_graphicWidgetsMenu;
}
