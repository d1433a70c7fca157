// The layout manager: its actions, the gadget kinds' actions, tool bars and
// menus, and their texts after a language change.
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutManager_p.h"

#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/GraphicSubWindow.h"
#include "View/Playback/PlaybackControl.h"

#include <QAction>
#include <QActionGroup>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalMapper>
#include <QToolBar>

using LayoutManagerInternal::asObject;
using LayoutManagerInternal::invokeSlot;

namespace {

// Every command becomes a QAction in createActions(), and the tool bars, menus and retranslateUi()
// then work on those same objects, so enabling or renaming an action shows wherever it was placed.
// The manager's own actions trigger a slot directly; gadget actions pass through a signal mapper
// that turns the action into a class name for newGadget(). createActions() has to run before the
// functions that fill tool bars and menus, because they copy the action lists as they stand.
// retranslateUi() comes after all of them, since it uses the menus, bars and actions without null
// checks.
const char* const kToolBarStyle = "QToolBar{ background:none; background-color:#c5cdcd;}";

// Sets the enabled state of the first action whose data is `kind`.
void enableFirstAction(const QList<QAction*>& actions, const QLatin1String& kind, bool enable)
{
    // Stops at the first match, so a second action carrying the same kind keeps its state. When
    // nothing matches, the call changes nothing.
    for (QAction* action : actions) {
        if (action->data().toString() == kind) {
            action->setEnabled(enable);
            return;
        }
    }
}

} // namespace

void LayoutManager::updateVpiWidgetEnableStatus(bool enable)
{
    // The string has to equal the className() that createActions() stored as the action's data; it
    // is an identifier and is not translated.
    enableFirstAction(m_gadgetActions, QLatin1String("Widget_VPI"), enable);
}

void LayoutManager::updateCarStatusWidgetEnableStatus(bool enable)
{
    enableFirstAction(m_gadgetActions, QLatin1String("Widget_Car_Status"), enable);
}

// Builds one manager action, parented to the manager, connects it and appends it to m_actions. The
// append makes call order significant: managerActions() hands the list out in creation order, so
// an action inserted in the middle shifts the index of those after it. For example, the save
// action is at index 3 and the three toggles follow at 4 to 6.
QAction* LayoutManager::makeAction(const char* icon, const char* text, const char* statusTip,
                                   void (LayoutManager::*slot)())
{
    // A null icon gives a text-only action. tr() gets a pointer here rather than a literal, so the
    // translation is looked up at run time; the same texts stand as literals in retranslateUi().
    auto* action =
        icon ? new QAction(QIcon(QString::fromLatin1(icon)), tr(text), this) : new QAction(tr(text), this);
    // Null leaves the status tip empty, as for LAP, REF and CMP, which receive theirs in
    // retranslateUi().
    if (statusTip)
        action->setStatusTip(tr(statusTip));
    connect(action, &QAction::triggered, this, slot);
    m_actions.append(action);
    return action;
}

// Creates the manager's 22 actions first, then one action per gadget plug-in. The members are
// assigned along the way because the toggle slots and the closing call to
// onStackedWidgetCurrentChange() work with actions that must exist by then.
void LayoutManager::createActions()
{
    m_selectLayoutAct = makeAction(":expose", "Select workspace", "Show workspaces preview",
                                   &LayoutManager::showSelectionWindow);
    m_addLayoutAct =
        makeAction(":add_layout", "Add workspace", "Add workspace", &LayoutManager::addNewLayout);
    m_removeLayoutAct = makeAction(":remove_layout", "Remove workspace", "Remove workspace",
                                   &LayoutManager::removeCurrentLayout);
    m_saveLayoutAct = makeAction(":save", "Save workspace", "Save workspace", &LayoutManager::saveLayout);
    m_saveLayoutAct->setEnabled(false);

    // The toggles get their texts and icons from their slots.
    const auto makeToggle = [this](bool* flag) {
        // Toggles bypass makeAction() since they have no fixed text, but they still join m_actions
        // here to keep their place in the creation order.
        auto* action = new QAction(this);
        m_actions.append(action);
        action->setCheckable(true);
        *flag = !*flag;
        return action;
    };
    // The flag is inverted before the toggle slot is called by hand, so the slot brings it back to
    // its initial value while setting text and icon. m_synchroLayouts, for instance, starts true,
    // is false after makeToggle() and true again after toggleSynchroLayouts(). The member must be
    // assigned before the slot runs, and the two steps belong together: dropping either one starts
    // the manager with the opposite setting.
    m_hideCaptionAct = makeToggle(&m_hideCaption);
    toggleHideCaption();
    connect(m_hideCaptionAct, &QAction::triggered, this, &LayoutManager::toggleHideCaption);
    m_autoSaveAct = makeToggle(&m_autoSave);
    toggleAutoSave();
    connect(m_autoSaveAct, &QAction::triggered, this, &LayoutManager::toggleAutoSave);
    m_synchroAct = makeToggle(&m_synchroLayouts);
    toggleSynchroLayouts();
    connect(m_synchroAct, &QAction::triggered, this, &LayoutManager::toggleSynchroLayouts);

    m_closeAct =
        makeAction(nullptr, "Cl&ose", "Close the active window", &LayoutManager::closeActiveSubWindow);
    m_closeAllAct =
        makeAction(nullptr, "Close &All", "Close all the windows", &LayoutManager::closeAllSubWindows);
    m_tileAct = makeAction(nullptr, "Tile &Vertically", "Vertically Tile the windows",
                           &LayoutManager::tileSubWindows);
    m_tileVerticallyAct = makeAction(nullptr, "Tile &Horizontally", "Horizontally Tile the windows",
                                     &LayoutManager::tileVertically);
    m_cascadeAct = makeAction(nullptr, "&Cascade", "Cascade the windows", &LayoutManager::cascadeSubWindows);
    m_fitToAreaAct =
        makeAction(":fit_area", "Fit to Area", "Fit contents to area", &LayoutManager::fitToArea);
    m_nextAct = makeAction(nullptr, "Ne&xt", "Move the focus to the next window",
                           &LayoutManager::activateNextSubWindow);
    m_nextAct->setEnabled(false);
    m_previousAct = makeAction(nullptr, "Pre&vious", "Move the focus to the previous window",
                               &LayoutManager::activatePreviousSubWindow);
    m_previousAct->setEnabled(false);
    m_zoomInAct = makeAction(":zoomIn", "Zoom in", "Increase zoom level", &LayoutManager::onZoomInPressed);
    m_zoomOutAct =
        makeAction(":zoomOut", "Zoom out", "Decrease zoom level", &LayoutManager::onZoomOutPressed);
    m_zoomDefaultAct =
        makeAction(":zoomDefault", "Reset zoom", "Reset zoom level", &LayoutManager::onZoomDefaultPressed);
    m_fitYAxisAct = makeAction(":autofit", "Fit y-axis", "Fit y-axis", &LayoutManager::onFitYaxisPressed);
    m_lapAct = makeAction(":lap_button", "LAP", nullptr, &LayoutManager::onDataSetLapPressed);
    m_refAct =
        makeAction(":/images/ref_button.png", "REF", nullptr, &LayoutManager::onDataSetReferencePressed);
    m_cmpAct = makeAction(":cmp_button", "CMP", nullptr, &LayoutManager::onDataSetComparePressed);
    // The three data set actions start disabled; they become checkable and mutually exclusive only
    // in retranslateUi().
    for (QAction* action : {m_lapAct, m_refAct, m_cmpAct})
        action->setEnabled(false);

    // One plug-in per registered kind, in the kinds' order; each gadget
    // family connects its plug-ins' signals to the manager as they are made.
    m_gadgetMapper = new QSignalMapper(this);
    // A lambda is needed because newGadget() has two further parameters, and a direct
    // member-pointer connection would not use their defaults. A gadget made from an action
    // therefore gets an empty graph name and force set to false.
    connect(m_gadgetMapper, &QSignalMapper::mappedString, this,
            [this](const QString& className) { newGadget(className); });
    // The main window tells whether the session's video can be played.
    const QVariant videoPlayable = parentWidget() ? parentWidget()->property("videoPlayable") : QVariant();
    m_plugins = GadgetPlugins::createPlugins(this, m_model);
    for (QObject* plugin : qAsConst(m_plugins)) {
        // An object that does not implement the interface stays in m_plugins but gets no action.
        auto* kind = qobject_cast<CustomGadgetInterface*>(plugin);
        if (!kind)
            continue;
        // The plug-in is the action's parent, so the action is deleted together with it.
        auto* action = new QAction(kind->icon(), kind->name(), plugin);
        action->setToolTip(kind->toolTip());
        action->setStatusTip(kind->toolTip());
        // The class name serves as the action's key: enableFirstAction() searches for it, and the
        // mapper below passes the same name to newGadget().
        action->setData(kind->className());
        const QString className = action->data().toString();
        if (className == QLatin1String("TrackWidgetWindow"))
            m_trackEditorAction = action;
        const bool video =
            className == QLatin1String("VideoWidget") || className == QLatin1String("VideoWidgetOverlay");
        // Without a parent widget, or when the parent has no such property, the variant is invalid
        // and the video actions keep their default enabled state. Only an explicit value changes
        // it.
        if (video && videoPlayable.isValid())
            action->setEnabled(videoPlayable.toBool());
        m_gadgetMapper->setMapping(action, kind->className());
        // The overload without arguments is chosen because map() identifies the action by its
        // sender; the checked flag of triggered() is dropped.
        connect(action, &QAction::triggered, m_gadgetMapper, qOverload<>(&QSignalMapper::map));
        m_gadgetActions.append(action);
    }
    // Called by hand once, since no page change has been signalled for the page already current.
    // It stays last so that all actions exist.
    onStackedWidgetCurrentChange(currentIndex());
}

void LayoutManager::createLapsToolBar()
{
    m_lapsToolbar = new QToolBar(tr("Laps Manager toolbar"), this);
    // QMainWindow identifies tool bars by object name when it saves and restores its state, so
    // this name stays fixed while the title is translated.
    m_lapsToolbar->setObjectName(QStringLiteral("m_lapsToolbar"));
    m_lapsToolbar->setStyleSheet(QLatin1String(kToolBarStyle));
    m_lapsToolbar->setIconSize(QSize(18, 18));
    m_lapsToolbar->addActions({m_lapAct, m_refAct, m_cmpAct});
}

// Needs both the actions and m_playbackControl to exist already: the previous and next layout
// actions are taken from the playback control.
void LayoutManager::createLayoutToolBar()
{
    m_layoutToolBar = new QToolBar(tr("Layout Manager toolbar"), this);
    m_layoutToolBar->setObjectName(QStringLiteral("LayoutManagerToolbar"));
    m_layoutToolBar->setIconSize(QSize(18, 18));
    m_layoutToolBar->setStyleSheet(QLatin1String(kToolBarStyle));
    m_layoutToolBar->addActions({m_fitToAreaAct, m_selectLayoutAct, m_addLayoutAct, m_removeLayoutAct,
                                 m_saveLayoutAct, m_playbackControl->getPrevLayoutAction(),
                                 m_playbackControl->getNextLayoutAction()});
    m_layoutToolBar->addSeparator();
    m_layoutToolBar->addActions({m_zoomInAct, m_zoomOutAct, m_zoomDefaultAct});
    m_layoutToolBar->addSeparator();
    // Once checkable, the action flips its checked state on each trigger before
    // onFitYaxisPressed() runs.
    m_fitYAxisAct->setCheckable(true);
    m_layoutToolBar->addAction(m_fitYAxisAct);
    m_layoutToolBar->addSeparator();
    m_layoutToolBar->addSeparator();
    // Adding the control reparents it to the tool bar, so it is destroyed with the bar.
    m_layoutToolBar->addWidget(m_playbackControl);
}

void LayoutManager::createCreatePlotToolBar()
{
    m_createPlotToolBar = new QToolBar(tr("Create Plot"), this);
    m_createPlotToolBar->setObjectName(QStringLiteral("CreatePlotToolbar"));
    // Copies the list as it is now; a gadget action appended to m_gadgetActions later would not
    // appear here by itself.
    m_createPlotToolBar->addActions(m_gadgetActions);
    m_createPlotToolBar->setStyleSheet(QStringLiteral("QToolBar {background-color:#344249;}"));
    QPalette palette = m_createPlotToolBar->palette();
    palette.setColor(QPalette::Window, QColor(QStringLiteral("#344249")));
    m_createPlotToolBar->setPalette(palette);
    m_createPlotToolBar->setAutoFillBackground(true);
    m_createPlotToolBar->setIconSize(QSize(18, 18));
}

void LayoutManager::createCreatePlotMenu()
{
    // No parent: the main window's menu bar shows it.
    m_createPlotMenu = new QMenu(tr("&Widgets"));
    m_createPlotMenu->addActions(m_gadgetActions);
}

void LayoutManager::enableZoomControls(bool on)
{
    for (QAction* action : {m_zoomInAct, m_zoomOutAct, m_zoomDefaultAct})
        action->setEnabled(on);
}

void LayoutManager::enableFitControl(bool on)
{
    m_fitYAxisAct->setEnabled(on);
}

void LayoutManager::retranslateUi()
{
    setObjectName(tr("Layout Manager"));
    m_windowMenu->setTitle(tr("Window Management"));
    m_graphicWidgetsMenu->setTitle(tr("Graphic Widgets"));

    // Sets the status tip only; an action that needs its own tool tip gets it separately.
    const auto texts = [](QAction* action, const QString& text, const QString& tip) {
        action->setText(text);
        action->setStatusTip(tip);
    };
    texts(m_selectLayoutAct, tr("Select workspace"), tr("Show workspaces preview"));
    texts(m_addLayoutAct, tr("Add workspace"), tr("Add workspace"));
    texts(m_removeLayoutAct, tr("Remove workspace"), tr("Remove workspace"));
    texts(m_saveLayoutAct, tr("Save workspace"), tr("Save workspace"));
    texts(m_zoomInAct, tr("Zoom in"), tr("Increase zoom level"));
    texts(m_zoomOutAct, tr("Zoom out"), tr("Decrease zoom level"));
    texts(m_zoomDefaultAct, tr("Reset zoom"), tr("Reset zoom level"));
    texts(m_fitYAxisAct, tr("Fit y-axis"), tr("Fit y-axis"));
    m_fitYAxisAct->setToolTip(tr("Fit y-axis"));

    // Takes the tool tip before the status tip, and hands only the status tip on to the helper
    // above.
    const auto dataSet = [&texts](QAction* action, const QString& text, const QString& tip,
                                  const QString& status) {
        texts(action, text, status);
        action->setToolTip(tip);
        action->setCheckable(true);
    };
    dataSet(m_lapAct, tr("LAP"), tr("Show current lap"), tr("Show current lap on plot 1D"));
    dataSet(m_refAct, tr("REF"), tr("Show reference lap"), tr("Show reference lap on plot 1D"));
    dataSet(m_cmpAct, tr("CMP"), tr("Compare laps"), tr("Compare laps on plot 1D"));
    // Each language change builds a new group. The actions move into it before the old one is
    // deleted, and on the first call that delete acts on null, which does nothing.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (QAction* action : {m_lapAct, m_refAct, m_cmpAct})
        group->addAction(action);
    delete m_dataSetGroup;
    m_dataSetGroup = group;
    m_lapAct->setChecked(true);

    // This text names what a click will do, so hidden captions give "Show Captions". The autosave
    // text below instead names the present state.
    const QString caption = m_hideCaption ? tr("Show Captions") : tr("Hide Captions");
    texts(m_hideCaptionAct, caption, caption);
    const QString autoSave = m_autoSave ? tr("Autosave enabled") : tr("Autosave disabled");
    texts(m_autoSaveAct, autoSave, autoSave);
    if (m_synchroLayouts)
        texts(m_synchroAct, tr("Remove synchronization"), tr("Remove layout synchronization"));
    else
        texts(m_synchroAct, tr("Synchronize"), tr("Synchronize layouts"));

    texts(m_closeAct, tr("Cl&ose"), tr("Close the active window"));
    texts(m_closeAllAct, tr("Close &All"), tr("Close all the windows"));
    texts(m_tileAct, tr("Tile &Vertically"), tr("Vertically Tile the windows"));
    texts(m_tileVerticallyAct, tr("Tile &Horizontally"), tr("Horizontally Tile the windows"));
    texts(m_cascadeAct, tr("&Cascade"), tr("Cascade the windows"));
    texts(m_fitToAreaAct, tr("Fit to Area"), tr("Fit contents to area"));
    texts(m_nextAct, tr("Ne&xt"), tr("Move the focus to the next window"));
    texts(m_previousAct, tr("Pre&vious"), tr("Move the focus to the previous window"));

    m_layoutToolBar->setWindowTitle(tr("Layout Manager toolbar"));
    m_createPlotToolBar->setWindowTitle(tr("Plot toolbar"));

    m_createPlotMenu->setTitle(tr("&Widgets"));
    m_createPlotMenu->setStyleSheet(
        QStringLiteral("QMenu {background-color:black;color:#eaeaea;border:1px solid #373737;}"
                       "QMenuBar{background-color:#c5cdcd;color:#48535b;}QMenu::item "
                       "{background-color:#c5cdcd;color:#48535b;}"
                       "QMenu::item:selected {background-color:#48535b;color:white;}"));
    const QList<QAction*> menuActions = m_createPlotMenu->actions();
    // Entries are matched by position: menu action i takes its texts from plug-in i. That relies
    // on each plug-in having produced one action and on the menu keeping their order. The shorter
    // list ends the loop. The tool bar shares these actions and so gets the new texts too.
    for (int i = 0; i < menuActions.size() && i < m_plugins.size(); ++i) {
        auto* kind = qobject_cast<CustomGadgetInterface*>(m_plugins.at(i));
        if (!kind)
            continue;
        menuActions.at(i)->setText(kind->name());
        menuActions.at(i)->setToolTip(kind->toolTip());
        menuActions.at(i)->setStatusTip(kind->toolTip());
    }

    for (const QList<AbstractGadget*>& gadgets : qAsConst(m_gadgets))
        for (AbstractGadget* gadget : gadgets)
            invokeSlot(asObject(gadget), "retranslateUi");

    // Only the lap suffix is cut, in the language it was given in and in the
    // new one: a name the user gave keeps its " - ".
    const QString oldSuffix = m_titleLapSuffix;
    // The old suffix has to be copied before this assignment, because the titles on screen still
    // end in it. A title "Speed" plus the old suffix is cut to "Speed" in the loop and then gets
    // the new suffix, if its gadget takes one.
    m_titleLapSuffix = GadgetNames::lapSuffix();
    // The title goes to the gadget, whose frame follows it: a frame given a
    // title of its own no longer follows the gadget's later renames.
    for (GraphicArea* area : layoutAreas()) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            QString title = GadgetNames::withoutLapSuffix(sub->windowTitle()).remove(oldSuffix);
            QWidget* gadget = sub->widget();
            // Only frames of this type get the suffix back, and only when their gadget takes one;
            // other windows keep the bare name.
            if (auto* frame = qobject_cast<GraphicSubWindow*>(sub)) {
                frame->updateGeometry();
                if (gadget != nullptr && GraphicArea::takesLapSuffix(gadget))
                    title += GadgetNames::lapSuffix();
            }
            if (gadget != nullptr)
                gadget->setWindowTitle(title);
            sub->setWindowTitle(title);
        }
    }
}
