/*
 * Draws the playback bar and keeps its state: m_status is 0 when stopped, 1 when playing and 2
 * when paused. Button presses become signals, while the position comes back through updateTime,
 * which holds it inside the visible range and shows it relative to the start of the selected lap.
 * Slot 0 of the range and restart arrays belongs to the lap, slot 1 to the reference. Laps are
 * read when archive 0 opens, and a lap choice from the spin box, from code or from outside ends up
 * in changeLapFilter. Positions sent with a stop are archive times in milliseconds.
 */
#include "View/Playback/PlaybackControl.h"

#include "AppConstants.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Layouts/LayoutManager.h"
#include "View/VideoWidget/VideoWidget.h"

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTime>
#include <QToolBar>

#include <climits>

namespace {
const char kPlayIcon[] = ":/images/Playback/playLayout.png";
const char kPauseIcon[] = ":/images/Playback/pauseLayout.png";

// Clamps before the cast, because converting a double outside the int range is undefined
// behaviour: 3e9 becomes INT_MAX.
int toInt(double ms)
{
    return int(qBound(double(INT_MIN), ms, double(INT_MAX)));
}
} // namespace

// The parent is also kept in m_owner, from which manager() and ownedByManager() work out where the
// bar sits.
PlaybackControl::PlaybackControl(WorkspaceDataModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_owner(parent)
{
    m_toolBar = new QToolBar(QStringLiteral("Play toolbar"), this);

    m_playAction = new QAction(QIcon(QString::fromLatin1(kPlayIcon)), tr("LAP"), this);
    m_playAction->setEnabled(false);
    connect(m_playAction, &QAction::triggered, this, &PlaybackControl::onPlayPausePressed);
    m_stopAction = new QAction(QIcon(QStringLiteral(":/images/Playback/stopLayout.png")), tr("LAP"), this);
    m_stopAction->setEnabled(false);
    connect(m_stopAction, &QAction::triggered, this, &PlaybackControl::onStopButtonClicked);
    m_toolBar->addAction(m_stopAction);
    m_toolBar->addAction(m_playAction);

    m_display = new CustomLCDWidget(this);
    m_display->setFont(QFont(QStringLiteral("Soho Gothic Pro")));
    m_display->display(QTime(0, 0, 0, 0).toString(QStringLiteral("mm:ss.zzz")));
    m_display->setStyleSheet(QStringLiteral(
        "QLabel{color:#606060;margin:0px;padding:0px;padding-left:15px;padding-right:2px;font-size:23px;"
        "qproperty-alignment: 'AlignVCenter';border:0px;}"));

    m_lapLabel = new QLabel(this);
    m_lapLabel->setStyleSheet(QStringLiteral("QLabel{color:#606060;}"));

    m_lapSelector = new QSpinBox(this);
    m_lapSelector->setMinimum(1);
    m_lapSelector->setMaximum(1);
    m_lapSelector->setEnabled(false);
    // Connected only after the range is set: raising the minimum to 1 moves the box from its
    // default 0 and emits valueChanged, which would run changeLapFilter during construction.
    connect(m_lapSelector, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &PlaybackControl::changeLapFilter);
    m_lapSelector->setStyleSheet(QStringLiteral(
        "QSpinBox{border:1px solid #48434b;background-color:#c5cdcd;color:#f08037;padding-right: "
        "0px;selection-color: #f08037;selection-background-color: "
        "#c5cdcd;}QSpinBox::up-button{width:10px;border-right:1px solid "
        "#575757;}QSpinBox::down-button{width:10px;border-right:1px solid #575757;}QSpinBox::up-arrow "
        "{image: "
        "url(:/images/Playback/uparrow.png);}QSpinBox::down-arrow {image: "
        "url(:/images/Playback/downarrow.png);}"));

    m_prevAction = new QAction(QIcon(QStringLiteral(":/images/Playback/prevLayout.png")), tr("LAP"), this);
    m_prevAction->setEnabled(false);
    connect(m_prevAction, &QAction::triggered, this, &PlaybackControl::previousLayoutPressed);

    m_timeLabel = new QLabel(this);
    m_timeLabel->setStyleSheet(QStringLiteral("QLabel{color:#575757;margin-left:15px;}"));

    m_nextAction = new QAction(QIcon(QStringLiteral(":/images/Playback/nextLayout.png")), tr("LAP"), this);
    m_nextAction->setEnabled(false);
    connect(m_nextAction, &QAction::triggered, this, &PlaybackControl::nextLayoutPressed);

    m_layout = new QHBoxLayout(this);
    // The expanding spacer takes the free width and pushes everything after it to the right;
    // showOfftimeView inserts its row right behind it, at index 1.
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_layout->addWidget(m_lapLabel);
    m_layout->addWidget(m_lapSelector);
    m_layout->addWidget(m_timeLabel);
    m_layout->addWidget(m_display);
    m_layout->addWidget(m_toolBar);
    // A fixed width keeps the neighbours in place while the digits change.
    m_display->setFixedWidth(145);

    // Comes last because it touches the labels, the spin box, the actions and the layout, which
    // must all exist by then.
    retranslateUi();
}

bool PlaybackControl::event(QEvent* e)
{
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    return result;
}

void PlaybackControl::retranslateUi()
{
    // The icon is derived from m_status again, so a language change during playback keeps the
    // pause icon.
    setPlayIcon(m_status == 1);
    m_lapLabel->setText(tr("Lap"));
    m_lapSelector->setToolTip(tr("Lap selected"));
    m_prevAction->setText(tr("Prev workspace"));
    m_timeLabel->setText(tr("Time"));
    m_nextAction->setText(tr("Next workspace"));
    // Laid out at once: at start-up the change comes before the window shows,
    // and no later pass widens the labels for a longer text.
    m_layout->activate();
}

// The icon shows what the next press does, so the pause image belongs to the playing state.
void PlaybackControl::setPlayIcon(bool pause)
{
    m_playAction->setIcon(QIcon(QString::fromLatin1(pause ? kPauseIcon : kPlayIcon)));
}

LayoutManager* PlaybackControl::manager() const
{
    if (auto* lm = qobject_cast<LayoutManager*>(m_owner))
        return lm;
    // The full-screen area's bar: the manager is the area's parent.
    return m_owner ? qobject_cast<LayoutManager*>(m_owner->parent()) : nullptr;
}

// True for the manager's own bar, false for the full-screen one. When true, manager() is not null,
// which modeIndex and onPlayPausePressed rely on.
bool PlaybackControl::ownedByManager() const
{
    return qobject_cast<LayoutManager*>(m_owner) != nullptr;
}

// Index into the two-element range and restart arrays. The full-screen bar always gets 0, whatever
// the manager's data set type is.
int PlaybackControl::modeIndex() const
{
    if (!ownedByManager())
        return 0;
    return manager()->GetCurrDataSetType() == DATASET_REF ? 1 : 0;
}

// The archive time, not the lap time, picks the format, so hours appear once the session is past
// 3600000 ms: a lap time of 5250 reads "00:05.250" early on and "00:00:05.250" after the first
// hour.
QString PlaybackControl::timeText(int lapTimeMs, double archiveTime)
{
    return QTime(0, 0, 0, 0)
        .addMSecs(lapTimeMs)
        .toString(archiveTime > 3600000 ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("mm:ss.zzz"));
}

QString PlaybackControl::displayedTime() const
{
    return m_display->text();
}

// Time since the start of the selected lap: with a lap beginning at 65000, time 70250 gives 5250.
// Without a valid selection the result is 0.
int PlaybackControl::lapTimeAt(double time) const
{
    if (m_selectedLap < 0 || m_selectedLap >= m_laps.size())
        return 0;
    return toInt(time - double(m_laps.at(m_selectedLap).begin));
}

// A negative restart time means none was set, and the begin of the visible range stands in. For
// mode 1 the result is on the reference's own time line and needs converting before it is sent
// out.
double PlaybackControl::restartPoint(int mode) const
{
    return m_restartTime[mode] < 0 ? double(m_visualBegin[mode]) : m_restartTime[mode];
}

void PlaybackControl::updateTime(double t)
{
    if (t < 0)
        return;
    LayoutManager* lm = manager();
    const DataSetType_t mode = lm ? lm->GetCurrDataSetType() : DATASET_LAP;
    VideoWidget* video = lm ? lm->GetOpenedVideoWidget() : nullptr;
    // A repeated time does nothing. As m_time is stored before each stop goes out, a listener that
    // answers stopPressed by calling back with the same time ends here instead of recursing.
    if (t == m_time)
        return;
    double time = t;
    m_time = time;
    // A video gadget keeps its player inside the range itself: no clamp.
    if (!video && !m_laps.isEmpty()) {
        // The reference position is asked from the manager and checked against slot 1, since t
        // itself is on the lap's time line. The end counts as outside here, whereas in lap mode a
        // time equal to the end is still accepted.
        if (mode == DATASET_REF && lm) {
            // Every stop position goes out on the lap's time line; an unset
            // restart point means the reference's visible begin.
            const uint32_t r = lm->GetCurrentTimeInRefMode();
            if (r >= m_visualEnd[1]) {
                time = lm->GetRefTimeInLapTimeline(restartPoint(1));
                m_time = time;
                stopPlaybackAt(time);
            } else if (r < m_visualBegin[1]) {
                time = lm->GetRefTimeInLapTimeline(m_visualBegin[1]);
                m_time = time;
                stopPlaybackAt(time);
            }
        } else if (t > m_visualEnd[0]) {
            // With a visible range of 10000 to 20000 and no restart point, t = 20010 stops
            // playback and puts the position back to 10000.
            time = restartPoint(0);
            m_time = time;
            stopPlaybackAt(time);
        } else if (t < m_visualBegin[0]) {
            time = m_visualBegin[0];
            m_time = time;
            stopPlaybackAt(time);
        }
    }
    const int lapTime = lapTimeAt(time);
    // The lap time comes from the corrected position, but the format still follows the incoming t.
    m_display->display(timeText(lapTime, t));
    if (video)
        video->setDisplayTime(lapTime);
}

void PlaybackControl::stopPlaybackAt(double time)
{
    emit stopPressed(time);
    setStopped();
}

void PlaybackControl::setStopped()
{
    m_stopAction->setEnabled(false);
    m_status = 0;
    setPlayIcon(false);
}

// Only archive 0 supplies laps; a change of the reference archive leaves the bar alone.
void PlaybackControl::updateLapBounds(bool isOpen, int archiveIndex)
{
    if (archiveIndex != 0)
        return;
    m_laps.clear();
    if (!isOpen) {
        // Back to the lap box of a bar without a session.
        {
            // Shrinking the range can change the value, and without the blocker that would reach
            // changeLapFilter and alter m_selectedLap.
            const QSignalBlocker blocker(m_lapSelector);
            m_lapSelector->setRange(1, 1);
        }
        m_lapSelector->setEnabled(false);
        m_playAction->setEnabled(false);
        m_stopAction->setEnabled(false);
        m_status = 0;
        stopPlaybackAt(0);
        updateTime(0);
        return;
    }
    if (m_status == 0)
        m_playAction->setEnabled(true);
    else if (m_status == 1)
        m_stopAction->setEnabled(true);

    QVector<qint64> times;
    QVector<qint64> data;
    // On failure m_laps stays empty, so lapTimeAt gives 0 and changeLapFilter emits nothing.
    if (!SessionInfo::readSlotEventOccurrences(m_model ? m_model->getWksRef() : nullptr, 0,
                                               SessionInfo::kLapTrigger, &times, &data))
        return;
    if (!SessionInfo::orderedLaps(times, data, &m_laps)) {
        qWarning() << "Laps are not ordered";
        return;
    }
    m_lapSelector->setMinimum(1);
    m_lapSelector->setMaximum(qMax(1, m_laps.size()));
    if (m_laps.size() > 1)
        m_lapSelector->setEnabled(true);
    setCurrentLap(0);
}

void PlaybackControl::setCurrentLap(int lapIndex)
{
    // Clearing the selection gets past the equality check in changeLapFilter, so lapChanged goes
    // out even when the new archive starts on the same lap number as the old one.
    m_selectedLap = -1;
    changeLapFilter(lapIndex + 1);
    LayoutManager* lm = manager();
    if (VideoWidget* video = lm ? lm->GetOpenedVideoWidget() : nullptr)
        video->setLap(lapIndex + 1);
}

// Takes the lap number as shown, counted from 1, while m_selectedLap counts from 0: lap 3 is
// stored as 2.
void PlaybackControl::changeLapFilter(int lapDisplayed)
{
    if (lapDisplayed - 1 == m_selectedLap)
        return;
    // Stored before lapChanged is emitted, so if the same lap returns through lapChangedSlot, the
    // check above ends the round trip.
    m_selectedLap = lapDisplayed - 1;
    if (m_laps.isEmpty())
        return;
    // A lap the archive does not have selects nothing and emits nothing.
    if (m_selectedLap < 0 || m_selectedLap >= m_laps.size()) {
        m_selectedLap = -1;
        return;
    }
    const SessionInfo::LapFilter f = SessionInfo::lapFilter(m_laps, m_selectedLap, 0);
    emit lapChanged(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd, f.timeBegin,
                    f.timeEnd, f.archiveIndex, f.groupPath);
    const QSignalBlocker blocker(m_lapSelector);
    m_lapSelector->setValue(lapDisplayed);
}

// Selects the lap that matches a filter set elsewhere. A filter that matches no lap leaves the
// selection as it is.
void PlaybackControl::lapChangedSlot(const QString& eventNameBegin, const QString& eventDataBegin,
                                     const QString& eventNameEnd, const QString& eventDataEnd,
                                     uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                                     const QString& group)
{
    const SessionInfo::LapFilter f{eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd,
                                   timeBegin,      timeEnd,        archiveIndex, group};
    const int index = SessionInfo::lapIndexOfFilter(f, m_laps);
    if (index >= 0)
        changeLapFilter(index + 1);
}

void PlaybackControl::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, uint32_t archiveIndex)
{
    setVisualRange(timeBegin, timeEnd, int(archiveIndex));
}

void PlaybackControl::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    // The arrays have two slots, so any other index would write outside them.
    if (archiveIndex != 0 && archiveIndex != 1)
        return;
    m_visualBegin[archiveIndex] = timeBegin;
    m_visualEnd[archiveIndex] = timeEnd;
}

// The values arrive unsigned, so after this call both restart points count as set, even at 0.
void PlaybackControl::handleRestartTimeChange(uint32_t startTimeLap, uint32_t startTimeRef)
{
    m_restartTime[0] = startTimeLap;
    m_restartTime[1] = startTimeRef;
}

void PlaybackControl::handleZoomIn()
{
    m_zoomed = true;
}

void PlaybackControl::handleZoomDefault()
{
    m_zoomed = false;
}

// Moves from stopped to playing, then back and forth between playing and paused. Only a start from
// stopped checks the position against the visible range; resuming goes on from where it paused.
void PlaybackControl::onPlayPausePressed()
{
    if (m_status == 0) {
        m_status = 1;
        setPlayIcon(true);
        m_stopAction->setEnabled(true);
        if (ownedByManager()) {
            LayoutManager* lm = manager();
            bool outside;
            if (lm->GetCurrDataSetType() == DATASET_REF) {
                const uint32_t r = lm->GetCurrentTimeInRefMode();
                outside = r < lm->GetVisualRangeTimeBegin(1) || r >= lm->GetVisualRangeTimeEnd(1);
            } else {
                // The end is exclusive: with 10000 to 20000 visible, a position of 20000 is
                // outside, so resetTimers goes out before playPressed.
                outside = double(lm->GetVisualRangeTimeBegin(0)) > m_time ||
                          m_time >= double(lm->GetVisualRangeTimeEnd(0));
            }
            if (outside)
                emit resetTimers();
        }
        emit playPressed();
    } else if (m_status == 1) {
        m_status = 2;
        setPlayIcon(false);
        emit pausePressed();
    } else {
        m_status = 1;
        setPlayIcon(true);
        emit playPressed();
    }
}

void PlaybackControl::onStopButtonClicked()
{
    resetPlaybackTime();
}

// Picks where a stop lands: the restart point when zoomed in, otherwise the begin of the selected
// lap, or 0 without one.
void PlaybackControl::resetPlaybackTime()
{
    const int mode = modeIndex();
    if (m_zoomed) {
        // Stop positions travel on the lap's time line.
        if (mode == 1)
            stopPlaybackAt(manager()->GetRefTimeInLapTimeline(restartPoint(1)));
        else
            stopPlaybackAt(qMax(0.0, m_restartTime[0]));
    } else if (m_selectedLap >= 0 && m_selectedLap < m_laps.size()) {
        stopPlaybackAt(double(m_laps.at(m_selectedLap).begin));
    } else {
        stopPlaybackAt(0);
    }
}

void PlaybackControl::onVisualRangeEnd()
{
    const int mode = modeIndex();
    if (m_status == 1)
        stopPlaybackAt(m_restartTime[mode]);
}

void PlaybackControl::onStopPlaybackFromVideoWidget()
{
    // Set first, so that a slot reached from the following stopPressed, such as onVisualRangeEnd,
    // already finds playback stopped.
    setStopped();
    resetPlaybackTime();
}

void PlaybackControl::resetState()
{
    emit pauseSet();
}

void PlaybackControl::setLayoutNumber(int count)
{
    m_layoutCount = count;
    m_prevAction->setEnabled(count > 1);
    m_nextAction->setEnabled(count > 1);
}

// Needs the count from setLayoutNumber first. With three layouts, index 2 disables next and index
// 0 disables previous.
void PlaybackControl::setActualLayout(int index)
{
    m_prevAction->setEnabled(index > 0);
    m_nextAction->setEnabled(index < m_layoutCount - 1);
}

void PlaybackControl::showOfftimeView(VideoWidget* videoWidget)
{
    m_offsetVideo = videoWidget;
    m_offsetLabel = new QLabel(QStringLiteral("Offset (ms)"), this);
    m_offsetLabel->setStyleSheet(QStringLiteral("QLabel{color:#575757;margin-left:15px;}"));
    m_offsetEntry = new QLineEdit(this);
    m_offsetEntry->setStyleSheet(QStringLiteral(
        "QLineEdit{border:1px solid #48434b;background-color:#c5cdcd;color:#f08037;align:left;padding-right: "
        "0px;selection-color: #f08037;selection-background-color: #c5cdcd;}"));
    m_offsetEntry->setFixedSize(150, 25);
    m_offsetLayout = new QHBoxLayout;
    m_offsetLayout->addWidget(m_offsetLabel);
    m_offsetLayout->addWidget(m_offsetEntry);
    m_offsetLayout->setContentsMargins(0, 0, 80, 0);
    m_layout->setAlignment(Qt::AlignRight);
    m_layout->insertLayout(1, m_offsetLayout, 0);
    connect(m_offsetEntry, &QLineEdit::returnPressed, this, &PlaybackControl::sendOffset);
    if (videoWidget)
        connect(this, &PlaybackControl::offsetSent, videoWidget, &VideoWidget::setOffset);
}

// Works on the stored m_offsetVideo, not on its argument, and does nothing when no offset row is
// shown.
void PlaybackControl::dismissOfftimeView(VideoWidget*)
{
    if (!m_offsetLayout)
        return;
    if (m_offsetVideo)
        disconnect(this, &PlaybackControl::offsetSent, m_offsetVideo, &VideoWidget::setOffset);
    m_offsetVideo = nullptr;
    // removeItem only detaches the row; deleting it stays with the caller. The widgets are hidden
    // as well, because deleteLater waits for the event loop and they would remain visible until
    // then.
    m_layout->removeItem(m_offsetLayout);
    m_offsetLabel->hide();
    m_offsetEntry->hide();
    m_offsetLabel->deleteLater();
    m_offsetEntry->deleteLater();
    m_offsetLayout->deleteLater();
    // The null pointers make a second dismissal and a late sendOffset return early.
    m_offsetLabel = nullptr;
    m_offsetEntry = nullptr;
    m_offsetLayout = nullptr;
}

void PlaybackControl::sendOffset()
{
    if (!m_offsetEntry)
        return;
    // Not a number: offset 0.
    emit offsetSent(qlonglong(m_offsetEntry->text().toInt()));
}
