// The layout manager: its stored properties and the caption, autosave and
// synchronisation toggles.
#include "View/Layouts/LayoutManager.h"
#include "View/Layouts/LayoutManager_p.h"

#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/LayoutTabWidget.h"

#include <QAction>

using LayoutManagerInternal::areaFilter;

// Applies the caption, autosave and synchronisation settings and keeps their toolbar actions in
// step with them. The setters take an absolute value but reuse the toggles: they store the
// opposite and let the toggle flip it back, so texts, icons and side effects have one source.
// Turning synchronisation on also copies the current layout's lap filters, visible ranges and time
// to the others. The actions must exist before a setter runs, because the toggles use them
// unchecked.
void LayoutManager::setHideCaption(bool hide)
{
    // For hide = true the flag is set to false here and the toggle turns it to true. Passing the
    // value already in force still refreshes the action and each layout.
    m_hideCaption = !hide;
    toggleHideCaption();
}

int LayoutManager::getCurrentLayout() const
{
    return m_tabWidget ? m_tabWidget->currentIndex() : -1;
}

void LayoutManager::setCurrentLayout(int index)
{
    // An index outside the present tabs, such as one stored when there were more layouts, leaves
    // the current tab as it is.
    if (m_tabWidget && index >= 0 && index < m_tabWidget->count())
        m_tabWidget->setCurrentIndex(index);
}

void LayoutManager::setAutosave(bool on)
{
    m_autoSave = !on;
    toggleAutoSave();
}

void LayoutManager::setSynchroLayout(bool on)
{
    m_synchroLayouts = !on;
    toggleSynchroLayouts();
}

void LayoutManager::toggleHideCaption()
{
    m_hideCaption = !m_hideCaption;
    // The text names what the next click does, not the present state; the autosave text below does
    // the reverse.
    const QString text = m_hideCaption ? tr("Show Captions") : tr("Hide Captions");
    m_hideCaptionAct->setStatusTip(text);
    m_hideCaptionAct->setText(text);
    m_hideCaptionAct->setIcon(QIcon(m_hideCaption ? QStringLiteral(":unlock") : QStringLiteral(":lock")));
    for (GraphicArea* area : layoutAreas())
        area->setSubWindowFrameVisible(!m_hideCaption);
    if (currentWidget() == m_selectionPage)
        m_selectionPage->repaint();
}

void LayoutManager::toggleAutoSave()
{
    m_autoSave = !m_autoSave;
    const QString text = m_autoSave ? tr("Autosave enabled") : tr("Autosave disabled");
    m_autoSaveAct->setStatusTip(text);
    m_autoSaveAct->setText(text);
    m_autoSaveAct->setIcon(
        QIcon(m_autoSave ? QStringLiteral(":autoSaveEnabled") : QStringLiteral(":autoSaveDisabled")));
    m_autoSaveAct->setChecked(m_autoSave);
    // Saving by hand is offered only while autosave is off.
    m_saveLayoutAct->setEnabled(!m_autoSave);
    autoSaveLayout(nullptr, nullptr, true);
}

void LayoutManager::toggleSynchroLayouts()
{
    m_synchroLayouts = !m_synchroLayouts;
    if (!m_synchroLayouts) {
        m_synchroAct->setStatusTip(tr("Synchronize layouts"));
        m_synchroAct->setText(tr("Synchronize"));
        m_synchroAct->setIcon(QIcon(QStringLiteral(":link")));
        m_synchroAct->setChecked(false);
        return;
    }
    m_synchroAct->setStatusTip(tr("Remove layout synchronization"));
    m_synchroAct->setText(tr("Remove synchronization"));
    m_synchroAct->setIcon(QIcon(QStringLiteral(":break_link")));
    m_synchroAct->setChecked(true);
    GraphicArea* area = currentArea();
    if (!area)
        return;
    // The synchronisation flag is already on here, so setFilterRange reaches every layout and not
    // just the current one.
    for (int slot = 0; slot < 2; ++slot) {
        const LapFilter f = areaFilter(area, slot);
        setFilterRange(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd, f.timeBegin,
                       f.timeEnd, slot, f.groupPath);
        uint32_t begin = 0, end = 0;
        area->getVisualRange(&begin, &end, slot);
        emit visualRangeChanged(begin, end, slot);
    }
    // The time goes last: setFilterRange for slot 0 sends the layouts to the start of the lap,
    // which would overwrite a time sent earlier.
    emit goToTime(area->getActualTime());
}
