/*
 * Keeps two slots of archive queries, slot 0 for the session lap and slot 1 for the reference lap,
 * and turns their results into a moving point, pedal arcs and envelope pictures. addChannelsToPlot
 * stores the channels and init gives a slot its queries. Range changes, source changes and a
 * channel's dataUpdated signal then lead to updateData, which reloads both slots and reads them at
 * the current time. What is read stays in members, and paintEvent draws from those without
 * touching a query. Lap limits are stored before windows are derived, because the other slot's
 * window is shifted by the distance between lap begins.
 */
#include "View/Widget/GWidget.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Gadget/RenameGadget.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QAction>
#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>

namespace {

// Size of the canvas paintEvent draws on. Arc centres, ring sizes and the results of mapToDial are
// all pixels of this picture, not of the widget, which shows it scaled.
constexpr int kDialWidth = 485;
constexpr int kDialHeight = 406;
constexpr int kTrailLength = 5;
constexpr unsigned int kLapTail = 400; // ms read past a whole lap
constexpr double kFarOff = 1e6;        // picture pixels beyond which a point is not drawn

const char* const kButtonStyle =
    "QPushButton:checked{background: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 #5b5b5b, stop:1 "
    "#1d1d1d);color:#d45c1a;}QPushButton{font-size:12px;padding:3px;width:78px;height:20px;margin:0px;font-"
    "weight:bold;background:transparent;color:#f0f0f0;border:0px;border-radius:2px;}";

} // namespace

// The ratio 0.8363636 is height over width of both limits: 276 / 330 and 552 / 660. The same
// numbers recur in resizeEvent and in the minimum and maximum size below, so they have to change
// together.
GWidget::GWidget(const QString& name, QWidget* parent)
    : Gadget(name, false, parent),
      m_sizer(QSize(330, 276), QSize(660, 552), 0.8363636, true, QSize(330, 276)),
      m_back(QStringLiteral(":/images/gforce_back.png")),
      m_dialSingle(QStringLiteral(":/images/gforce_single.png")),
      m_dialDouble(QStringLiteral(":/images/gforce_double.png")),
      m_notch(QStringLiteral(":/images/notch.png")), m_notchRef(QStringLiteral(":/images/notchRef.png"))
{
    setWindowTitle(name);
    m_menu = new QMenu(this);
    m_menuRenameAction = m_menu->addAction(tr("Rename"));
    connect(m_menuRenameAction, SIGNAL(triggered()), this, SLOT(renameTrackMap()));
    // A string-based connect to a signal the parent lacks fails at run time with a warning, so the
    // parent's meta object is asked first.
    if (parent != nullptr && parent->metaObject()->indexOfSignal("dataSetModeChanged(DataSetType_t)") >= 0)
        connect(parent, SIGNAL(dataSetModeChanged(DataSetType_t)), this,
                SLOT(dataSetModeChangedSlot(DataSetType_t)));
    setAutoFillBackground(false);
    m_trail.setMaxSize(kTrailLength);
    m_trailRef.setMaxSize(kTrailLength);

    m_buttonBar = new QWidget(this);
    m_buttonBar->setStyleSheet(
        QStringLiteral("QWidget{background:transparent;border:1px solid #303030;border-radius:3px;}"));
    auto* layout = new QHBoxLayout(m_buttonBar);
    layout->setContentsMargins(2, 2, 2, 2);
    m_plotButton = new QPushButton(tr("Plot"), m_buttonBar);
    m_envelopeButton = new QPushButton(tr("Envelope"), m_buttonBar);
    // The exclusive group keeps one of the two buttons checked: clicking one releases the other,
    // and clicking the checked one leaves it checked.
    auto* group = new QButtonGroup(m_buttonBar);
    group->setExclusive(true);
    for (QPushButton* button : {m_plotButton, m_envelopeButton}) {
        button->setCheckable(true);
        button->setStyleSheet(QLatin1String(kButtonStyle));
        group->addButton(button);
        layout->addWidget(button);
    }
    connect(m_plotButton, SIGNAL(clicked()), this, SLOT(plotClicked()));
    connect(m_envelopeButton, SIGNAL(clicked()), this, SLOT(envelopeClicked()));
    // Matches the initial m_displayMode of PLOT. setChecked does not emit clicked, so no slot runs
    // here.
    m_plotButton->setChecked(true);
    setMinimumSize(330, 276);
    setMaximumSize(660, 552);
    update();
}

// The queries are taken out of their channels and freed first, while the members are still alive.
// Receivers of signalDeletion therefore get a pointer to a widget that holds no queries any more.
GWidget::~GWidget()
{
    for (int slot = 0; slot < 2; ++slot)
        dropQueries(slot, "~GWidget()");
    emit signalDeletion(this);
}

// The dial's centre is (241, 200) and 20 units span 120 pixels. Positive x goes left and positive
// y goes down: the pair (10, -5) lands on (241 - 60, 200 - 30) = (181, 170).
QPointF GWidget::mapToDial(double x, double y)
{
    return QPointF(241.0 - 120.0 * (x / 20.0), 200.0 + 120.0 * (y / 20.0));
}

QStringList GWidget::getDefaultChannelPaths() const
{
    return {Instruments::channelPath(5, "gLateral"), Instruments::channelPath(5, "gLongitudinal"),
            Instruments::channelPath(5, "pBrake"), Instruments::channelPath(5, "rAccleratorPedal")};
}

// Gives the paths in the order addChannelsToPlot expects them, Y before X, which differs from the
// order of the Input enum. With a channel unset or deleted the list is empty rather than partial.
QList<QString> GWidget::getPlottedCurveID() const
{
    if (!channelsSet())
        return {};
    return {m_channel[Y]->getPath(), m_channel[X]->getPath(), m_channel[BRAKE]->getPath(),
            m_channel[THROTTLE]->getPath()};
}

void GWidget::retranslateUi()
{
    m_menuRenameAction->setText(tr("GForce rename"));
}

// The channels are held by QPointer, so one deleted elsewhere reads as null here and the set
// counts as incomplete again.
bool GWidget::channelsSet() const
{
    for (const auto& channel : m_channel)
        if (channel == nullptr)
            return false;
    return true;
}

// Takes exactly four channels in the order Y, X, brake, throttle. A wrong count shows a message
// box and changes nothing. A null or a depth other than 1 in the first two is logged and leaves
// the former channels in place, though the data is still refreshed at the end.
void GWidget::addChannelsToPlot(const QList<WorkspaceChannel*>& chList)
{
    if (chList.size() != INPUTS) {
        CustomMessageBox box;
        box.critical(
            tr("G Force Widget Error"),
            tr("Wrong channel number: %1 channels must be added to G Force widget").arg(int(INPUTS)));
        return;
    }
    WorkspaceChannel* y = chList.at(0);
    WorkspaceChannel* x = chList.at(1);
    if (y == nullptr || x == nullptr) {
        qDebug() << "GWidget::addChannelsToPlot -" << (y == nullptr ? "input 0" : "input 1") << "is NULL";
    } else if (y->getDepth() != 1 || x->getDepth() != 1) {
        qDebug() << "GWidget::addChannelsToPlot - Invalid channel depth";
    } else {
        m_channel[Y] = y;
        m_channel[X] = x;
        m_channel[BRAKE] = chList.at(2);
        m_channel[THROTTLE] = chList.at(3);
        // Outside compare mode only the selected slot gets queries. The other slot's stay null,
        // which makes loadTrackData and readPair return early for it.
        for (int slot = 0; slot < 2; ++slot) {
            if (slot != m_selectedArchive && !m_compare)
                continue;
            if (!init(slot))
                qDebug() << "GWidget::addChannelsToPlot - init failed";
            else if (m_archiveLoaded.at(slot))
                loadTrackData(slot, true);
        }
    }
    updateData();
}

// Takes each query out of its channel before deleting it, so that the channel's register is not
// left with a pointer to freed memory. The pointer is then nulled through the reference, so
// calling this again for the same slot does nothing.
void GWidget::dropQueries(int slot, const char* context)
{
    static const char* const kChannelNames[INPUTS] = {"m_gLateralCh", "m_gLongitudinalCh", nullptr, nullptr};
    for (int input = 0; input < INPUTS; ++input) {
        fwkArchiveQueryImpl*& query = m_query[slot][input];
        if (query == nullptr)
            continue;
        // A channel node that is gone took its register with it.
        const bool removed = m_channel[input] == nullptr || m_channel[input]->removeQuery(query);
        if (!removed && context != nullptr && kChannelNames[input] != nullptr)
            qDebug().noquote().nospace() << "GWidget::" << context << " - " << kChannelNames[input]
                                         << "->removeQuery() returned false";
        delete query;
        query = nullptr;
    }
}

// Gives the slot four fresh queries, one per channel, with the slot number as archive index. It
// either succeeds for all of them or leaves the slot with none. No data is read here; callers
// follow a success with loadTrackData.
bool GWidget::init(int slot)
{
    // Replaced queries leave the register first.
    dropQueries(slot);
    if (m_channel[X] == nullptr) {
        qDebug() << "GWidget::init m_gLateralCh is NULL";
        return false;
    }
    if (m_channel[Y] == nullptr) {
        qDebug() << "GWidget::init m_gLongitudinalCh is NULL";
        return false;
    }
    if (m_channel[BRAKE] == nullptr || m_channel[THROTTLE] == nullptr)
        return false;
    static const char* const kDensityErrors[INPUTS] = {
        "GWidget::init m_gLateralQuery->setDensity returned an error",
        "GWidget::init m_gLongitudinalQuery->setDensity returned an error",
        "GWidget::init m_brakeQuery->setDensity returned an error",
        "GWidget::init m_throttleQuery->setDensity returned an error"};
    for (int input = 0; input < INPUTS; ++input) {
        auto* query = new fwkArchiveQueryImpl(FwkText::toFwk(m_channel[input]->getPath()).constData(),
                                              static_cast<unsigned int>(slot));
        // Stored before setDensity is checked, so that on an error dropQueries also frees this
        // newest query along with the earlier ones.
        m_query[slot][input] = query;
        if (query->setDensity(INTERPOLATION_NONE, 0, 1) != fwkOK) {
            qDebug() << kDensityErrors[input];
            dropQueries(slot);
            return false;
        }
    }
    // One connection per channel however often the slots are made: each
    // report reads one more trail point.
    for (const QPointer<WorkspaceChannel>& channel : m_channel)
        connect(channel.data(), &WorkspaceItem::dataUpdated, this, &GWidget::updateData,
                Qt::UniqueConnection);
    return true;
}

// Sets the time range on all four queries of the slot, runs them and rebuilds the envelope
// pictures. Nothing happens while a channel or a query is missing. A failed range ends the load,
// whereas a failed read is only logged and the remaining inputs are still read.
void GWidget::loadTrackData(int slot, bool force)
{
    if (!channelsSet())
        return;
    for (fwkArchiveQueryImpl* query : m_query[slot])
        if (query == nullptr)
            return;
    const uint32_t from = m_windowBegin[slot];
    uint32_t to = m_windowEnd[slot];
    // The tail is added only when the window is the whole lap, not for a zoomed part: a lap of
    // 10000 to 95000 is read up to 95400, a window of 20000 to 30000 exactly as given. Without
    // range mode both limits go unused.
    if (m_windowBegin[slot] == m_lapBegin[slot] && m_windowEnd[slot] == m_lapEnd[slot])
        to += kLapTail;
    for (fwkArchiveQueryImpl* query : m_query[slot]) {
        const _fwkCODE code = m_rangeMode[slot] ? query->setTimeRange(from, to) : query->setTimeRangeWhole();
        if (code != fwkOK) {
            qDebug() << (m_rangeMode[slot] ? "GWidget::setFilterRange setTimeRange gave an error"
                                           : "GWidget::setFilterRange setTimeRangeWhole gave an error");
            return;
        }
    }
    for (int input = 0; input < INPUTS; ++input) {
        fwkArchiveQueryImpl* query = m_query[slot][input];
        if (!m_channel[input]->queryData(query, force) || query->getQueryData() == nullptr)
            qDebug() << "GWidget::loadFullTime queryAllData gave an error";
    }
    // Outside compare mode a slot's load redraws its own envelope. In compare mode both are
    // redrawn once slot 1 is loaded; as updateData loads slot 0 first, its results are ready by
    // then.
    if (!m_compare) {
        createEnvelopePixmap(slot, m_query[slot][X]->getQueryData(), m_query[slot][Y]->getQueryData());
    } else if (slot == 1) {
        for (int s : {1, 0}) {
            const fwkArchiveQueryDataImpl* xResult = m_query[s][X] ? m_query[s][X]->getQueryData() : nullptr;
            const fwkArchiveQueryDataImpl* yResult = m_query[s][Y] ? m_query[s][Y]->getQueryData() : nullptr;
            createEnvelopePixmap(s, xResult, yResult);
        }
    }
}

// Reloads both slots, then reads the values at the current time. The order matters: updateTime
// takes its samples from the results the load has just fetched. A negative stored time becomes 0,
// since updateTime would otherwise return without reading.
void GWidget::updateData()
{
    if (m_currentTime < 0)
        m_currentTime = 0;
    loadTrackData(0, true);
    loadTrackData(1, true);
    updateTime(m_currentTime, false);
}

void GWidget::updateTime(double time, bool)
{
    updateTime(time);
}

// Stores the time even when it is negative, but then reads nothing and leaves the dial as it was.
// Otherwise it reads both slots in compare mode and just the selected one outside it.
void GWidget::updateTime(double time)
{
    m_currentTime = time;
    if (time < 0)
        return;
    if (m_compare) {
        UpdateGData(time);
        UpdateGDataRef(time);
        UpdateBrakeThrottleData(time);
        UpdateBrakeThrottleDataRef(time);
    } else if (m_selectedArchive == 0) {
        UpdateGData(time);
        UpdateBrakeThrottleData(time);
    } else {
        UpdateGDataRef(time);
        UpdateBrakeThrottleDataRef(time);
    }
}

// Writes the outputs only when both samples are present, so a caller never gets half a pair.
bool GWidget::readPair(int slot, Input a, Input b, double time, double* first, double* second) const
{
    const fwkArchiveQueryDataImpl* ra = m_query[slot][a] ? m_query[slot][a]->getQueryData() : nullptr;
    const fwkArchiveQueryDataImpl* rb = m_query[slot][b] ? m_query[slot][b]->getQueryData() : nullptr;
    if (ra == nullptr || rb == nullptr)
        return false;
    unsigned long index = 0;
    const double va = ra->getSampleAtTime(time, &index, 1, 1);
    // The index is passed by address, so it is reset to give the second lookup the same start as
    // the first.
    index = 0;
    const double vb = rb->getSampleAtTime(time, &index, 1, 1);
    if (Instruments::missing(va) || Instruments::missing(vb))
        return false;
    *first = va;
    *second = vb;
    return true;
}

// With laps beginning at 10000 (slot 0) and 50000 (slot 1), layout time 12500 is read from slot 1
// at 50000 + 2500 = 52500. The sum is done in double, so a time before the session lap's begin
// gives a negative offset instead of wrapping around. Slot 0 has no upper limit here.
bool GWidget::slotTime(int slot, double time, double* slotTime) const
{
    // The reference lap is read at the same time since its own lap began.
    *slotTime = slot == 0 ? time : double(m_lapBegin[1]) + (time - double(m_lapBegin[0]));
    return slot == 0 || *slotTime <= m_lapEnd[1];
}

// When the time is past the reference lap or a sample is missing, the last point and the trail
// stay as they are. On success a point is pushed even if the time has not changed since the last
// call.
void GWidget::updatePoint(int slot, double time)
{
    double t = 0;
    double x = 0;
    double y = 0;
    if (!slotTime(slot, time, &t) || !readPair(slot, X, Y, t, &x, &y))
        return;
    m_x[slot] = x;
    m_y[slot] = y;
    (slot == 0 ? m_trail : m_trailRef).pushElem(Coords{x, y});
    update();
}

// Reads the pedal pair on its own, apart from the point, so a missing brake or throttle sample
// does not hold back the trail. On a failed read the arcs keep their last values.
void GWidget::updatePedals(int slot, double time)
{
    double t = 0;
    double brake = 0;
    double throttle = 0;
    if (!slotTime(slot, time, &t) || !readPair(slot, BRAKE, THROTTLE, t, &brake, &throttle))
        return;
    m_brake[slot] = brake;
    m_throttle[slot] = throttle;
    if (slot == 0)
        qWarning() << "LAP " << brake << throttle;
    update();
}

void GWidget::UpdateGData(double time)
{
    updatePoint(0, time);
}

void GWidget::UpdateGDataRef(double time)
{
    updatePoint(1, time);
}

void GWidget::UpdateBrakeThrottleData(double time)
{
    updatePedals(0, time);
}

void GWidget::UpdateBrakeThrottleDataRef(double time)
{
    updatePedals(1, time);
}

// Sets the window of one slot and derives the other's from it. A window equal to the stored lap
// gives the other slot its whole lap as well, even if the two laps differ in length.
void GWidget::UpdateLapLimits(int slot, uint32_t begin, uint32_t end)
{
    const int other = 1 - slot;
    m_windowBegin[slot] = begin;
    m_windowEnd[slot] = end;
    if (begin == m_lapBegin[slot] && end == m_lapEnd[slot]) {
        m_windowBegin[other] = m_lapBegin[other];
        m_windowEnd[other] = m_lapEnd[other];
    } else {
        // The subtraction may wrap in unsigned arithmetic, and the additions below wrap it back.
        // With lap begins 50000 for this slot and 10000 for the other, a window of 52000 to 60000
        // becomes 12000 to 20000.
        const uint32_t shift = m_lapBegin[other] - m_lapBegin[slot];
        m_windowBegin[other] = begin + shift;
        m_windowEnd[other] = end + shift;
    }
    updateData();
}

// Sets the lap of a loaded archive; equal begin and end mean no filter, which switches the slot
// back to reading its whole time range.
void GWidget::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (archiveIndex < 0 || archiveIndex > 1 || !m_archiveLoaded.at(archiveIndex))
        return;
    bool changed = false;
    if (timeBegin == timeEnd) {
        if (m_rangeMode[archiveIndex]) {
            m_rangeMode[archiveIndex] = false;
            m_lapBegin[archiveIndex] = 0;
            m_lapEnd[archiveIndex] = 0;
            changed = true;
        }
    } else if (timeBegin != m_lapBegin[archiveIndex] || timeEnd != m_lapEnd[archiveIndex]) {
        m_rangeMode[archiveIndex] = true;
        m_lapBegin[archiveIndex] = timeBegin;
        m_lapEnd[archiveIndex] = timeEnd;
        changed = true;
    }
    // Has to follow the assignments above: it compares the new range with the stored lap, and a
    // lap just set matches, so the other slot falls back to its whole lap.
    UpdateLapLimits(archiveIndex, timeBegin, timeEnd);
    m_windowBegin[archiveIndex] = timeBegin;
    m_windowEnd[archiveIndex] = timeEnd;
    if (changed)
        updateData();
}

// Changes the windows but not the stored laps, so the alignment between the two slots is kept.
void GWidget::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (archiveIndex < 0 || archiveIndex > 1 || !m_archiveLoaded.at(archiveIndex))
        return;
    UpdateLapLimits(archiveIndex, timeBegin, timeEnd);
    m_windowBegin[archiveIndex] = timeBegin;
    // The reference window is cut at the end of its lap: with a lap end of 95000, a request up to
    // 96000 stops at 95000. UpdateLapLimits has already loaded the uncut window, hence the second
    // updateData.
    m_windowEnd[archiveIndex] = archiveIndex == 1 ? qMin(timeEnd, m_lapEnd[1]) : timeEnd;
    updateData();
}

void GWidget::onUpdateOnLapChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex, int dataSetMode)
{
    if (archiveIndex < 0 || archiveIndex > 1)
        return;
    // In compare mode the lap is stored before the shift is computed, so the shift is measured
    // from the new lap begin.
    if (dataSetMode == DATASET_CMP) {
        m_lapBegin[archiveIndex] = timeBegin;
        m_lapEnd[archiveIndex] = timeEnd;
    }
    const int other = 1 - archiveIndex;
    const uint32_t shift = m_lapBegin[other] - m_lapBegin[archiveIndex];
    uint32_t begin[2];
    uint32_t end[2];
    begin[archiveIndex] = timeBegin;
    end[archiveIndex] = timeEnd;
    begin[other] = timeBegin + shift;
    end[other] = timeEnd + shift;
    // With laps of 10000 to 95000 and 50000 to 130000 the shift is 40000. The reference window
    // would be 50000 to 135000 and is cut to 130000.
    end[1] = qMin(end[1], m_lapEnd[1]);
    m_windowBegin[1] = begin[1];
    m_windowEnd[1] = end[1];
    // A change in the session archive moves both windows; a change in the reference archive leaves
    // the session window alone.
    if (archiveIndex == 0) {
        m_windowBegin[0] = begin[0];
        m_windowEnd[0] = end[0];
    }
    updateData();
}

void GWidget::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    if (archiveIndex < 0 || archiveIndex > 1)
        return;
    m_archiveLoaded[archiveIndex] = isOpen;
    m_archiveNames[archiveIndex] = archiveName;
    if (!isOpen) {
        m_rangeMode[archiveIndex] = false;
        m_lapBegin[archiveIndex] = 0;
        m_lapEnd[archiveIndex] = 0;
        // Comes before clearSlot because it ends in updateData, which can read values and push a
        // trail point again. Clearing first could leave those on the dial.
        selectSourceArchive(0);
        // Nothing of a closed session stays on the dial.
        clearSlot(archiveIndex);
    }
}

void GWidget::removeTrackData(int slot)
{
    dropQueries(slot, "selectSourceArchive()");
    clearSlot(slot);
}

void GWidget::clearSlot(int slot)
{
    m_x[slot] = m_y[slot] = m_brake[slot] = m_throttle[slot] = 0;
    m_envelope[slot] = QPixmap();
    (slot == 0 ? m_trail : m_trailRef).clear();
    update();
}

// 0 or 1 shows a single slot, 2 shows both, and other values just refresh. Leaving compare mode
// drops the other slot and keeps the chosen one's queries. Switching between single slots drops
// the old slot and builds queries for the new one.
void GWidget::selectSourceArchive(int archiveIndex)
{
    if (archiveIndex == 0 || archiveIndex == 1) {
        if (m_compare) {
            m_compare = false;
            m_selectedArchive = archiveIndex;
            removeTrackData(1 - archiveIndex);
        } else if (archiveIndex != m_selectedArchive) {
            if (m_channel[X] != nullptr && m_channel[Y] != nullptr)
                removeTrackData(m_selectedArchive);
            m_selectedArchive = archiveIndex;
            if (!init(archiveIndex))
                qDebug() << "Error";
            else
                loadTrackData(archiveIndex, true);
        }
        m_compare = false;
    } else if (archiveIndex == 2) {
        if (!m_compare) {
            // Set before the load below, because loadTrackData decides by this flag which
            // envelopes to redraw.
            m_compare = true;
            const int other = 1 - m_selectedArchive;
            if (m_channel[X] != nullptr && m_channel[Y] != nullptr) {
                if (!init(other))
                    qDebug() << "Error";
                else
                    loadTrackData(other, true);
            }
            // Set only after the missing slot has been derived from the old selection. In compare
            // mode the value 0 also makes paintEvent draw the session trail.
            m_selectedArchive = 0;
        }
    }
    updateData();
    update();
}

void GWidget::plotClicked()
{
    setDisplayMode(PLOT);
}

void GWidget::envelopeClicked()
{
    setDisplayMode(ENVELOPE);
}

// Needs no new read: loadTrackData builds the envelope pictures in either mode, and paintEvent
// decides whether to show them.
void GWidget::setDisplayMode(GWidget::e_displayModes mode)
{
    m_displayMode = mode;
    update();
}

void GWidget::renameTrackMap()
{
    renameGadget(this, tr("A plot with name %1 already exists, enter a different name"));
}

void GWidget::setTransparent(bool set)
{
    m_transparent = set;
    setStyleSheet(set ? QStringLiteral("background:transparent;") : QStringLiteral("background:black;"));
    update();
}

void GWidget::pushElem(Coords coord)
{
    m_trail.pushElem(coord);
    update();
}

// Empties what is shown for both slots but keeps channels and queries, so the next updateData can
// fill the dial again.
void GWidget::unloadVisualizedData()
{
    for (int slot = 0; slot < 2; ++slot) {
        m_x[slot] = m_y[slot] = m_brake[slot] = m_throttle[slot] = 0;
        m_envelope[slot] = QPixmap();
    }
    m_trail.clear();
    m_trailRef.clear();
    update();
}

// A skipped pair leaves no gap, as the next valid one is joined to the last by a straight line.
// With no valid pair the picture stays fully transparent.
QPixmap GWidget::envelopePicture(const QSize& size, const QColor& colour, unsigned long count,
                                 const std::function<bool(unsigned long, QPointF*)>& pairAt)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    // Every valid pair joins one path; stroked 35 wide and filled, it covers
    // the area the trace sweeps.
    QPainterPath path;
    // Under the default odd-even rule, areas the trace goes round twice would become holes; the
    // winding rule keeps them filled when the loops run the same way.
    path.setFillRule(Qt::WindingFill);
    bool started = false;
    QPointF point;
    for (unsigned long i = 0; i < count; ++i) {
        if (!pairAt(i, &point))
            continue;
        if (started) {
            path.lineTo(point);
        } else {
            path.moveTo(point);
            started = true;
        }
    }
    QPainter painter(&picture);
    painter.strokePath(path, QPen(QBrush(colour), 35, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.fillPath(path, colour);
    painter.end();
    return picture;
}

// Pairs sample i of x with sample i of y. If either result is null the count is 0, so a
// transparent picture replaces the former envelope.
void GWidget::createEnvelopePixmap(int slot, const fwkArchiveQueryDataImpl* xResult,
                                   const fwkArchiveQueryDataImpl* yResult)
{
    const QColor colour(slot == 0 ? QStringLiteral("#f78300") : QStringLiteral("#b4b4b4"));
    const QSize size = m_back.isNull() ? QSize(kDialWidth, kDialHeight) : m_back.size();
    const bool both = xResult != nullptr && yResult != nullptr;
    m_envelope[slot] = envelopePicture(
        size, colour, both ? xResult->getLength() : 0, [xResult, yResult](unsigned long i, QPointF* point) {
            const double x = xResult->getSampleAt(i, static_cast<signed char>(0));
            const double y = yResult->getSampleAt(i, static_cast<signed char>(0));
            if (Instruments::missing(x) || Instruments::missing(y))
                return false;
            *point = mapToDial(x, y);
            return true;
        });
}

// Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The side
// is the ring's diameter, and both pedals grow upwards, throttle on the right and brake on the
// left.
void GWidget::drawArcs(QPainter* painter, int slot, double side, QPointF centre) const
{
    static const char* const kColours[2][4] = {{"#14ac1d", "#84f79b", "#b62707", "#f78300"},
                                               {"#4a4a4a", "#b4b4b4", "#4a4a4a", "#b4b4b4"}};
    const QRectF square(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
    auto pen = [&](const char* first, const char* second) {
        // Both ends share one x, so the gradient is vertical: the first colour sits at the bottom
        // (y 253), the second at the top (y 147).
        QLinearGradient gradient(side / 2.0, 147, side / 2.0, 253);
        gradient.setColorAt(1, QColor(QLatin1String(first)));
        gradient.setColorAt(0, QColor(QLatin1String(second)));
        return QPen(QBrush(gradient), 20, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    };
    painter->setPen(pen(kColours[slot][0], kColours[slot][1]));
    // Starts at -15 degrees. A throttle of 99.45 gives a span of 480, or 30 degrees, and so ends
    // at +15.
    painter->drawArc(square, -240, Instruments::toInt(m_throttle[slot] / 99.45 * 30.0 * 16.0));
    painter->setPen(pen(kColours[slot][2], kColours[slot][3]));
    // Starts at -165 degrees and runs clockwise through the negative span. A brake of 50 gives
    // -240, or 15 degrees, and ends level with the centre; 100 gives the full 30 degrees.
    painter->drawArc(square, -2640, Instruments::toInt(-(m_brake[slot] / 100.0) * 30.0 * 16.0));
}

// Composes the dial at its fixed size and scales the result to the widget in one step. The inner
// block ends the canvas painter before the canvas itself is drawn.
void GWidget::paintEvent(QPaintEvent*)
{
    QPixmap canvas(kDialWidth, kDialHeight);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(0, 0, m_compare ? m_dialDouble : m_dialSingle);
        // In compare mode the session has the outer ring (385) and the reference the inner one
        // (285). A single slot uses the inner size, with its centre 4 pixels further right.
        if (m_compare) {
            drawArcs(&painter, 0, 385, QPointF(238, 203));
            drawArcs(&painter, 1, 285, QPointF(238, 203));
        } else {
            drawArcs(&painter, m_selectedArchive, 285, QPointF(242, 203));
        }
        if (m_displayMode == ENVELOPE) {
            if (m_compare) {
                painter.setOpacity(0.3);
                // The reference envelope goes first, so the session's lies on top; the low opacity
                // lets both show through.
                for (int slot : {1, 0})
                    if (!m_envelope[slot].isNull())
                        painter.drawPixmap(0, 0, m_envelope[slot]);
            } else if (!m_envelope[m_selectedArchive].isNull()) {
                painter.setOpacity(0.5);
                painter.drawPixmap(0, 0, m_envelope[m_selectedArchive]);
            }
        }
        auto drawTrail = [&painter](const LimitedQueue<Coords>& trail, const QPixmap& marker) {
            // Runs from the last index down, so that index 0 is painted on top at full opacity. In
            // a trail of five, index 4 comes first at 0.6.
            for (int i = trail.size() - 1; i >= 0; --i) {
                // The check on this point is written as a negated "less than" so that a NaN
                // coordinate, for which such comparisons are false, is skipped too.
                const QPointF centre =
                    mapToDial(static_cast<float>(trail.at(i).x), static_cast<float>(trail.at(i).y));
                // Points far off the dial are not drawn (nor handed to the
                // painter's integer arithmetic).
                if (!(std::fabs(centre.x()) < kFarOff && std::fabs(centre.y()) < kFarOff))
                    continue;
                painter.setOpacity(1.0 - 0.1 * i);
                painter.drawPixmap(centre - QPointF(marker.width() / 2.0, marker.height() / 2.0), marker);
            }
        };
        if (m_selectedArchive == 0)
            drawTrail(m_trail, m_notch);
        if (m_selectedArchive == 1 || m_compare)
            drawTrail(m_trailRef, m_notchRef);
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, m_sizer.size());
}

void GWidget::resizeEvent(QResizeEvent* event)
{
    // The bar is fitted to its contents first, since its height is needed to place it 10 pixels
    // above the bottom edge.
    m_buttonBar->adjustSize();
    m_buttonBar->move(10, height() - m_buttonBar->height() - 10);
    // When resized() returns false, the sizer is rebuilt with the widget's current size.
    // paintEvent scales the canvas to m_sizer.size(), so the sizer has to follow the widget.
    if (!m_sizer.resized(this, event->size())) {
        QWidget::resizeEvent(event);
        m_sizer = AspectSizer(QSize(330, 276), QSize(660, 552), 0.8363636, true, size());
    }
}

void GWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // popup returns at once instead of waiting for a choice; renameTrackMap runs later through
        // the action's triggered signal. Accepting the event keeps the right click from going on
        // to the parent widget.
        m_menu->popup(event->globalPos());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
