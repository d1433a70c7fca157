// The layout manager: the relay of time, lap filter, visible range and archive
// state to the layouts and the playback bar.
#include "View/Layouts/LayoutManager.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Playback/PlaybackControl.h"

#include <QAction>
#include <QFileInfo>

// Passes time, lap filter, visible range and archive state on to the layouts and the playback bar,
// and keeps the last values of each. Slot 0 holds the lap and slot 1 the reference; the two
// conversions between their time lines align the lap beginnings that setFilterRange stores. With
// synchronisation on a new filter goes to all layouts, otherwise to the current one. Opening or
// closing an archive also sets which data-set buttons can be used.
void LayoutManager::updateTime(double time)
{
    // An unchanged time is dropped, so a receiver that reports the same time back cannot start
    // another round.
    if (time == m_lastTime)
        return;
    m_lastTime = time;
    if (m_synchroLayouts)
        emit goToTime(time);
    m_playbackControl->updateTime(time);
}

uint32_t LayoutManager::GetCurrentTimeInRefMode() const
{
    // The offset into the lap is carried over to the reference. With lap begin 1000, reference
    // begin 5000 and time 1200 the result is 5200; a reference ending at 5150 gives 5150. The sums
    // are in double because unsigned subtraction would wrap when the time lies before the lap
    // begin.
    const double x = double(m_lapBegin[1]) + (m_lastTime - double(m_lapBegin[0]));
    if (x > double(m_lapEnd[1]))
        return m_lapEnd[1];
    return x <= 0.0 ? 0u : uint32_t(x);
}

uint32_t LayoutManager::GetRefTimeInLapTimeline(double refTime) const
{
    // The reverse mapping: with the lap at 1000 and the reference at 5000, 5200 gives 1200 and
    // 3500 gives 0 instead of -500. There is no upper limit, so a reference longer than the lap
    // runs past the lap's end.
    const double x = double(m_lapBegin[0]) + (refTime - double(m_lapBegin[1]));
    return x <= 0.0 ? 0u : uint32_t(x);
}

void LayoutManager::setFilterRange(const QString& eventNameBegin, const QString& eventDataBegin,
                                   const QString& eventNameEnd, const QString& eventDataEnd,
                                   uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                                   const QString& groupPath)
{
    QList<GraphicArea*> targets;
    if (m_synchroLayouts)
        targets = layoutAreas();
    else if (GraphicArea* area = currentArea())
        targets.append(area);
    // Only 0 and 1 index the stored arrays; another index is still passed on to the areas and
    // signals.
    const bool slot = archiveIndex == 0 || archiveIndex == 1;
    for (GraphicArea* area : targets) {
        if (slot) {
            m_filterData[archiveIndex] =
                FilterData{true,         eventNameBegin, eventDataBegin, eventNameEnd,
                           eventDataEnd, timeBegin,      timeEnd,        groupPath};
            // A new lap also resets the visible range to the whole lap. This is stored before the
            // area is called, so anything that reads it during the call gets the new bounds.
            m_lapBegin[archiveIndex] = m_visualBegin[archiveIndex] = timeBegin;
            m_lapEnd[archiveIndex] = m_visualEnd[archiveIndex] = timeEnd;
        }
        area->setFilterRange(eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd, timeBegin, timeEnd,
                             archiveIndex, groupPath);
    }
    emit setNewFilterRange(timeBegin, timeEnd, uint32_t(archiveIndex));
    emit lapChanged(eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd, timeBegin, timeEnd,
                    archiveIndex, groupPath);
    // Playback time runs on the lap's time line, so a new reference filter does not move it.
    if (archiveIndex == 0)
        emit goToTime(timeBegin);
    onZoomDefaultPressed();
}

void LayoutManager::resetFilterRange()
{
    // Both slots: after a reset neither holds an archive, and no layout may
    // keep a lap filter.
    for (GraphicArea* area : layoutAreas())
        for (int slot = 0; slot < 2; ++slot)
            area->setFilterRange(QString(), QString(), QString(), QString(), 0, 0, slot, QString());
}

void LayoutManager::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if ((archiveIndex == 0 || archiveIndex == 1) &&
        (timeBegin != m_visualBegin[archiveIndex] || timeEnd != m_visualEnd[archiveIndex])) {
        m_visualBegin[archiveIndex] = timeBegin;
        m_visualEnd[archiveIndex] = timeEnd;
    }
    // The signal goes out even when nothing changed, so a caller can use it to bring a receiver up
    // to date.
    emit visualRangeChanged(timeBegin, timeEnd, archiveIndex);
}

uint32_t LayoutManager::GetVisualRangeTimeBegin(int archiveIndex) const
{
    return archiveIndex == 0 || archiveIndex == 1 ? m_visualBegin[archiveIndex] : 0;
}

uint32_t LayoutManager::GetVisualRangeTimeEnd(int archiveIndex) const
{
    return archiveIndex == 0 || archiveIndex == 1 ? m_visualEnd[archiveIndex] : 0;
}

void LayoutManager::archiveStatusChange(bool status, int archiveIndex)
{
    if (status && archiveIndex == 0) {
        const bool video = QFileInfo::exists(videoFilePath());
        updateVideoWidgetEnableStatus(video, !video);
    }
    if (!status) {
        if (archiveIndex == 0) {
            updateVideoWidgetEnableStatus(true, true);
            m_dataSetType = DATASET_LAP;
            emit timerReset(m_visualBegin[0]);
        }
        m_lapAct->setChecked(true);
        m_refAct->setChecked(false);
        m_cmpAct->setChecked(false);
    }
    const QString name = m_model->getArchiveName(archiveIndex);
    for (GraphicArea* area : layoutAreas())
        area->archiveStatusChange(status, archiveIndex, name);
    m_playbackControl->updateLapBounds(status, archiveIndex);
    m_playbackArea->archiveStatusUpdate(status, archiveIndex, name);
    // The selection page shows pictures taken of the layouts, so it is rebuilt once they have
    // received the new state.
    if (currentWidget() == m_selectionPage)
        showSelectionWindow();
    if (!m_model->isArchiveOpen())
        emit goToTime(0);
    // The Lap button depends on archive 0, while Reference and Compare both need archive 1.
    if (archiveIndex == 0) {
        m_lapAct->setEnabled(status);
        if (status)
            emit dataSetModeChanged(DATASET_LAP);
    } else if (archiveIndex == 1) {
        m_refAct->setEnabled(status);
        m_cmpAct->setEnabled(status);
    }
}
