/*
 * Times the laps and sectors of a session in slot 0 and of a reference in slot 1, and shows them
 * under head rows that a second, pinned table repeats. A dataUpdated signal from the latitude
 * channel leads through updateData to updateTable, which queries the slot's track, stores its
 * sector times, and then adds rows that read those times back. The lap rows are always drawn from
 * slot 0's stored events and times, so slot 0 has to be rebuilt before slot 1. The mode flag
 * decides whether laps show times or differences from the reference, and it falls back to times
 * when no reference is loaded.
 */
#include "View/Laps/TimeTable.h"

#include "Model/FwkText.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Laps/LapRows.h"
#include "View/Laps/TimeTableHeader.h"
#include "View/Layouts/LayoutManager.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <algorithm>
#include <utility>

#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace {

const char kLongitudePath[] = "/::SECTION_DATA::Orvane::5.000000Hz::GPS_Longitude";
const char kLatitudePath[] = "/::SECTION_DATA::Orvane::5.000000Hz::GPS_Latitude";
const QColor kWhite(QStringLiteral("#ffffff"));
const QColor kGreen(QStringLiteral("#a1fa6f"));
const QColor kPurple(QStringLiteral("#c05dff"));

// A difference in milliseconds as signed seconds with three decimals.
QString deltaText(qint64 ms)
{
    // A lap 1234 ms faster gives "-1.234"; one 250 ms slower gives "0.250", without a plus sign.
    return QString::asprintf("%0.3f", static_cast<double>(ms) / 1000.0);
}

QString timeText(quint64 ms)
{
    // The marker value has to be caught before the cast to a signed number, and it shows as an
    // empty cell.
    return ms == TimeTable::kNotComputed ? QString() : SessionInfo::durationText(static_cast<qint64>(ms));
}

// The distance (mm) the result holds at time t, between two samples taken
// on the line joining them; NO_SAMPLE_VALUE when the result has none.
double distanceAtTime(const fwkArchiveQueryDataImpl* data, double t)
{
    unsigned long i = 0;
    const double d0 = data->getDistAtTime(t, &i, 1);
    if (d0 == NO_SAMPLE_VALUE) {
        return NO_SAMPLE_VALUE;
    }
    const double t0 = data->getTimeAt(i);
    // The sample's own distance is used when it does not lie before t or when no later sample
    // exists to interpolate with.
    if (t0 >= t || i + 1 >= data->getLength()) {
        return d0;
    }
    const double t1 = data->getTimeAt(i + 1);
    const double d1 = data->getDistAt(i + 1);
    // With samples at 1000 ms and 50000 mm, and at 1200 ms and 60000 mm, t = 1050 gives 50000 +
    // 10000 * 50 / 200 = 52500 mm. Two samples with the same time would divide by zero, so they
    // fall back to d0.
    return t1 > t0 ? d0 + (d1 - d0) * (t - t0) / (t1 - t0) : d0;
}

} // namespace

DrawBorderDelegate::DrawBorderDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

void DrawBorderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    painter->setPen(QPen(QColor(QStringLiteral("#ff0000")), 1, Qt::SolidLine));
    QStyledItemDelegate::paint(painter, option, index);
}

TimeTable::TimeTable(WorkspaceDataModel* model, QWidget* parent)
    : QTableWidget(parent), m_model(model), m_manager(model->getWksRef())
{
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    setMinimumSize(350, 100);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setMinimumWidth(350);
    setAlternatingRowColors(true);
    setStyleSheet(QStringLiteral(
        "QTableWidget{alternate-background-color: #000000;background-color: "
        "#161616;font-size:13px;margin:0px;"
        "padding:0px;border:0px;}QTableWidget#FrozenTable{alternate-background-color: "
        "#000000;background-color: #161616;font-size:13px;margin:0px;padding:0px;border-width: "
        "1px;border-style: solid;border-bottom-color: #ff0000;}QHeaderView,QHeaderView::section "
        "{background-color: #000000;padding-left: 2px;border:0px;color:#555555;height:43px;}"));
    setObjectName(tr("Time Table"));
    for (int s = 0; s < 2; ++s) {
        // The outer vector gets its fixed size here, before any rebuild, because the readers check
        // the lap index against kStoredLaps only and then call at().
        m_slots[s].store.resize(kStoredLaps);
    }
    frozenInit();
    // A parent of another type gives null here, and referenceLoaded() then stays false until a
    // manager is set.
    setLayoutManager(qobject_cast<LayoutManager*>(parent));

    connect(model, &WorkspaceDataModel::archiveStatusChange, this, &TimeTable::archiveStatusChange);
    connect(this, &QTableWidget::cellDoubleClicked, this, &TimeTable::cellDoubleClicked_slot);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TimeTable::updateSectionWidth);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &TimeTable::updateSectionHeight);
    // The two scroll bars drive each other. The loop ends because a scroll bar emits valueChanged
    // only when its value really changes.
    connect(m_frozen->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozen->horizontalScrollBar(),
            &QScrollBar::setValue);
    retranslateUi();
}

TimeTable::~TimeTable()
{
    releaseSlot(0);
    releaseSlot(1);
}

// --- archive slots and sector times ----------------------------------------------

QStringList TimeTable::getDefaultChannelPaths() const
{
    // addChannelsToPlot takes the channels by position, so longitude must stay first and latitude
    // second.
    return {QLatin1String(kLongitudePath), QLatin1String(kLatitudePath)};
}

void TimeTable::prepareSlot(int index)
{
    QList<WorkspaceChannel*> channels;
    for (const QString& path : getDefaultChannelPaths()) {
        if (auto* channel = qobject_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex()))) {
            channels.append(channel);
        }
    }
    addChannelsToPlot(channels, index);
    // The flag is set only on success, so a failed preparation is tried again the next time the
    // slot is needed.
    if (init(index)) {
        m_slots[index].prepared = true;
    } else {
        qDebug() << "TimeTable::dropEvent Unable to initialize time table";
    }
}

void TimeTable::releaseSlot(int index)
{
    Slot& slot = m_slots[index];
    // The array holds the addresses of the slot's query fields, so the loop can null the fields
    // themselves. A second call then finds null pointers and frees nothing twice.
    const std::pair<fwkArchiveQueryImpl**, WorkspaceChannel*> queries[] = {
        {&slot.latQuery, slot.latCh.data()}, {&slot.lonQuery, slot.lonCh.data()}};
    for (const auto& [query, channel] : queries) {
        if (*query == nullptr) {
            continue;
        }
        // The register must never hold a freed query. A node that is gone
        // went with its workspace, whose closing already detached every
        // query; the model itself may be gone while its nodes and manager
        // still wait for deletion.
        if (channel != nullptr) {
            channel->removeQuery(*query);
        }
        delete *query;
        *query = nullptr;
    }
    slot.latCh = nullptr;
    slot.lonCh = nullptr;
    slot.prepared = false;
}

void TimeTable::addChannelsToPlot(QList<WorkspaceChannel*> chList, int index)
{
    if (index < 0 || index > 1) {
        return;
    }
    WorkspaceChannel* lon = chList.value(0);
    WorkspaceChannel* lat = chList.value(1);
    if (lon == nullptr) {
        qDebug() << "TimeTable::addChannelsToPlot - lonCh is NULL";
    }
    if (lat == nullptr) {
        qDebug() << "TimeTable::addChannelsToPlot - latCh is NULL";
    }
    if (lon == nullptr || lat == nullptr) {
        return;
    }
    if (lat->getDepth() != 1 || lon->getDepth() != 1) {
        qDebug() << "TimeTable::addChannelsToPlot - Invalid channel depth";
        return;
    }
    // Both channels are stored together, after all the checks. If one of them is refused, the slot
    // keeps the pair it had.
    m_slots[index].latCh = lat;
    m_slots[index].lonCh = lon;
}

bool TimeTable::init(int archiveIndex)
{
    if (archiveIndex < 0 || archiveIndex > 1) {
        return false;
    }
    Slot& slot = m_slots[archiveIndex];
    if (slot.latCh == nullptr) {
        qDebug() << "MapWidget::init m_latCh is NULL";
        return false;
    }
    if (slot.lonCh == nullptr) {
        qDebug() << "MapWidget::init m_lonCh is NULL";
        return false;
    }
    // releaseSlot clears the slot's channels along with its queries, so the channels are held here
    // and put back afterwards. Without this the loop below would use null channels.
    const QPointer<WorkspaceChannel> lat = slot.latCh;
    const QPointer<WorkspaceChannel> lon = slot.lonCh;
    releaseSlot(archiveIndex);
    slot.latCh = lat;
    slot.lonCh = lon;

    const struct {
        WorkspaceChannel* channel;
        fwkArchiveQueryImpl** query;
        const char* opening;
        const char* failure;
    } queries[] = {
        {lat, &slot.latQuery, "Time Table Init opening lat archive << ",
         "MapWidget::init m_latQuery->setDensity returned an error"},
        {lon, &slot.lonQuery, "Time Table Init opening lon archive << ",
         "MapWidget::init m_lonQuery->setDensity returned an error"},
    };
    for (const auto& q : queries) {
        qDebug() << q.opening << q.channel->getPath();
        *q.query = new fwkArchiveQueryImpl(FwkText::toFwk(q.channel->getPath()).constData(),
                                           static_cast<unsigned int>(archiveIndex));
        // On an error the queries created so far stay in the slot, which owns them; the next init
        // or the destructor frees them through releaseSlot.
        if ((*q.query)->setDensity(INTERPOLATION_NONE, 0, 1) != fwkOK) {
            qDebug() << q.failure;
            return false;
        }
    }
    // One connection whatever the number of preparations: both slots bind
    // the same node, which outlives the sessions opened in its workspace.
    // A connection per preparation would add one more full rebuild to every
    // later status change with each session and reference opened.
    connect(lat, &WorkspaceItem::dataUpdated, this, &TimeTable::updateData, Qt::UniqueConnection);
    return true;
}

void TimeTable::loadTrackData(int archiveIndex, bool force)
{
    if (archiveIndex < 0 || archiveIndex > 1) {
        return;
    }
    Slot& slot = m_slots[archiveIndex];
    if (slot.latCh == nullptr || slot.lonCh == nullptr || slot.latQuery == nullptr ||
        slot.lonQuery == nullptr) {
        return;
    }
    // A failed query is logged but does not end the method. findSectorTimes must still run,
    // because with null data it resets the stored times instead of leaving those of an earlier
    // track.
    if (!slot.latCh->queryData(slot.latQuery, force) || slot.latQuery->getQueryData() == nullptr) {
        qDebug() << "MapWidget::loadFullTime queryAllData gave an error";
    }
    if (!slot.lonCh->queryData(slot.lonQuery, force) || slot.lonQuery->getQueryData() == nullptr) {
        qDebug() << "MapWidget::loadFullTime queryAllData gave an error";
    }
    findSectorTimes(slot.latQuery->getQueryData(), slot.lonQuery->getQueryData(), archiveIndex);
}

void TimeTable::findSectorTimes(const fwkArchiveQueryDataImpl* latQueryData,
                                const fwkArchiveQueryDataImpl* lonQueryData, int archiveIndex)
{
    if (archiveIndex < 0 || archiveIndex > 1) {
        return;
    }
    // archiveIndex has to name the slot that the query data came from, since getTimeAtDistance
    // looks up times in that slot's own latitude query.
    const QList<GeoCoordinateOnTrack> markers = m_model->getMarkersWithDistance();
    QVector<qint64> triggers;
    if (!SessionInfo::readSlotEventTimes(m_manager, archiveIndex, SessionInfo::kLapTrigger, &triggers)) {
        return;
    }
    Slot& slot = m_slots[archiveIndex];
    slot.lapTriggerCount = triggers.size();
    const int sectors = sectorCount(m_model->isOpenTrack());
    // All stored laps are reset, not only those with triggers, so that a shorter session does not
    // keep sector times of a longer one.
    for (QVector<quint64>& entry : slot.store) {
        entry.fill(kNotComputed, sectors);
    }
    if (latQueryData == nullptr || lonQueryData == nullptr || sectors == 0) {
        return;
    }
    // Each pair of neighbouring triggers bounds one lap, so 6 triggers give 5 laps. Laps from
    // index kStoredLaps on get no sector times.
    for (int k = 0; k + 1 < triggers.size() && k < kStoredLaps; ++k) {
        const qint64 begin = triggers.at(k);
        const qint64 end = triggers.at(k + 1);
        if (end <= begin) {
            continue; // unsorted or repeated triggers: no lap to time
        }
        QVector<quint64>& entry = slot.store[k];
        // An entry holds times counted from the start of the lap to the end of each sector. The
        // last sector ends with the lap, so its value needs no distance and stays available when
        // the lookups below fail.
        entry[sectors - 1] = static_cast<quint64>(end - begin);
        // Each sector ends at the slot's own distance at the lap's trigger
        // plus the marker's distance along the track.
        const double lapStartMm = distanceAtTime(latQueryData, static_cast<double>(begin));
        if (lapStartMm == NO_SAMPLE_VALUE) {
            continue;
        }
        for (int s = 0; s + 1 < sectors; ++s) {
            // Marker s + 1 ends sector s. A lap that starts at 5200000 mm with that marker at 800
            // m looks up 5200 + 800 = 6000 m. Adding the lap's own start distance is needed
            // because the slot's distance is not assumed to be zero at the trigger.
            const double t =
                getTimeAtDistance(lapStartMm / 1000.0 + markers.at(s + 1).distance(), archiveIndex);
            // A missing sample, or a time before the lap began, leaves the sector marked as not
            // computed. The second test also keeps the unsigned value below from wrapping.
            if (t != NO_SAMPLE_VALUE && t >= static_cast<double>(begin)) {
                entry[s] = static_cast<quint64>(static_cast<qint64>(t) - begin);
            }
        }
    }
}

double TimeTable::getTimeAtDistance(double metres, int archiveIndex) const
{
    if (archiveIndex < 0 || archiveIndex > 1) {
        return 0.0;
    }
    const fwkArchiveQueryImpl* query = m_slots[archiveIndex].latQuery;
    const fwkArchiveQueryDataImpl* data = query != nullptr ? query->getQueryData() : nullptr;
    if (data == nullptr) {
        return 0.0;
    }
    unsigned long index = 0;
    // Callers pass metres, while the query data measures distance in millimetres.
    return data->getTimeAtDist(metres * 1000.0, &index, 1);
}

QVector<quint64> TimeTable::sectorTimes(int archiveIndex, int lap) const
{
    if (archiveIndex < 0 || archiveIndex > 1 || lap < 0 || lap >= kStoredLaps) {
        return QVector<quint64>();
    }
    // The values are times from the lap start to each sector's end, not the length of each sector;
    // ownSectorTime takes the differences.
    return m_slots[archiveIndex].store.at(lap);
}

int TimeTable::lapTriggerCount(int archiveIndex) const
{
    return archiveIndex == 0 || archiveIndex == 1 ? m_slots[archiveIndex].lapTriggerCount : -1;
}

int TimeTable::sectorCount(bool openTrack) const
{
    const int markers = m_model->getMarkers().size();
    // A closed track has one sector per marker, the last one running on to the end of the lap,
    // while an open track has one fewer. Four markers give 4 or 3 sectors, and an open track
    // without markers is held at 0 instead of -1.
    return std::max(0, openTrack ? markers - 1 : markers);
}

bool TimeTable::ownSectorTime(int slot, int lap, int sector, quint64* ms) const
{
    if (lap < 0 || lap >= kStoredLaps) {
        return false;
    }
    // The slot number is not checked here; callers must pass 0 or 1.
    const QVector<quint64>& entry = m_slots[slot].store.at(lap);
    if (sector < 0 || sector >= entry.size()) {
        return false;
    }
    const quint64 end = entry.at(sector);
    const quint64 begin = sector > 0 ? entry.at(sector - 1) : 0;
    // For an entry of 30000, 65000, 95000, sector 1 takes 65000 - 30000 = 35000 ms. A missing end
    // also costs the following sector its time, since that sector has no start. The order test
    // prevents an unsigned wrap, and on failure *ms is left untouched.
    if (end == kNotComputed || begin == kNotComputed || end < begin) {
        return false;
    }
    *ms = end - begin;
    return true;
}

bool TimeTable::referenceSectorTime(int sector, quint64* ms) const
{
    // The reference times sit in slot 1's store under the lap index last given to SetRefLapNumber.
    return referenceValid() && ownSectorTime(1, m_refLapIndex, sector, ms);
}

// --- status and rebuilds -----------------------------------------------------------

void TimeTable::archiveStatusChange(bool isOpen, int index)
{
    qDebug() << "TimeTable archiveStatusChange called";
    if (index == 1) {
        m_referenceSet = true;
    }
    // A status change of slot 1 makes this false as well, even with a session open, so updateData
    // afterwards passes false for slot 0.
    m_slot0Open = isOpen && index == 0;
    followReference();
    if (m_slot0Open) {
        if (!m_slots[0].prepared) {
            prepareSlot(0);
        }
    } else {
        // Both slots are prepared again when next needed; until then each
        // keeps its queries, also a closed one, which every rebuild runs, so
        // that slot 0's sector times follow a track read after a reference
        // opened. A closed slot's queries read nothing: its results went
        // with its archives, and its nodes are watched in case they go with
        // their tree.
        for (Slot& slot : m_slots) {
            slot.prepared = false;
        }
    }
}

void TimeTable::updateData()
{
    m_model->reopenGPX();
    qDebug() << "TimeTable updateData called";
    // This call matters even when m_slot0Open is false: updateTable reloads the sector times
    // before it looks at isOpen. The rebuild for slot 1 then draws the lap rows from those fresh
    // times.
    updateTable(m_slot0Open, 0);
    if (referenceLoaded()) {
        updateTable(true, 1);
    }
}

void TimeTable::timesModeClickedSlot()
{
    m_timesMode = true;
    // Each rebuild clears the whole table, so the last one is what stays visible. With a reference
    // loaded that is slot 1's, which has both head rows and relies on slot 0 having been read just
    // before.
    updateTable(true, 0);
    if (referenceLoaded()) {
        updateTable(true, 1);
    }
}

void TimeTable::deltaModeClickedSlot()
{
    m_timesMode = false;
    updateTable(true, 0);
    if (referenceLoaded()) {
        updateTable(true, 1);
    }
}

void TimeTable::SetRefLapNumber(int lapIndex, int lapTimeMs, int lapStartMs)
{
    // The values are only stored here and reach the table at the next rebuild. A negative lap time
    // counts as no reference time in addRow.
    m_refLapIndex = lapIndex;
    m_refLapTime = lapTimeMs;
    m_refLapStart = lapStartMs;
    m_referenceSet = true;
}

void TimeTable::setLayoutManager(const LayoutManager* manager)
{
    if (m_layoutManager == manager) {
        return;
    }
    if (m_layoutManager != nullptr) {
        // The former manager is cut off first, so that its changes no longer reach this table.
        disconnect(m_layoutManager, nullptr, this, nullptr);
    }
    m_layoutManager = manager;
    if (manager != nullptr) {
        connect(manager, &LayoutManager::refLapLoadedChanged, this, &TimeTable::referenceLoadedChanged);
    }
}

void TimeTable::referenceLoadedChanged()
{
    const bool wasTimes = m_timesMode;
    followReference();
    // Losing the reference forces times mode, and cells that still show differences must then be
    // drawn again. If the mode did not change or the table is empty, a rebuild would gain nothing.
    if (m_timesMode != wasTimes && rowCount() > 0) {
        updateTable(true, 0);
    }
}

void TimeTable::followReference()
{
    // Differences need a reference, so its absence forces times mode. A reference that appears
    // does not switch to differences by itself; that takes deltaModeClickedSlot.
    if (!referenceLoaded()) {
        m_timesMode = true;
    }
    if (m_header != nullptr) {
        m_header->setButtonsEnabled(referenceLoaded());
    }
    showMode();
}

void TimeTable::showMode()
{
    if (m_header != nullptr) {
        m_header->showTimesMode(m_timesMode);
    }
}

bool TimeTable::referenceLoaded() const
{
    return m_layoutManager != nullptr && m_layoutManager->isRefLapLoaded();
}

void TimeTable::setCustomHeader(TimeTableHeader* header)
{
    m_header = header;
}

void TimeTable::refreshTable(int)
{
}

void TimeTable::updateTable(bool isOpen, int index)
{
    if (index < 0 || index > 1) {
        return;
    }
    // Both tables are emptied before anything can fail, so an early return never leaves rows of
    // the previous state on screen.
    clearTable();
    clearFrozenTable();
    const bool openTrack = m_model->isOpenTrack();
    if (index == 1 && !m_slots[1].prepared) {
        prepareSlot(1);
    }
    // The load comes before the open check on purpose: updateData relies on it to refresh slot 0's
    // sector times with isOpen false. It must also come before addRow, which reads the store.
    loadTrackData(index, true);
    if (!isOpen) {
        // A reference lap that stays loaded keeps the mode: a new reference
        // is shown as the old one was.
        m_referenceSet = false;
        if (!referenceLoaded()) {
            m_timesMode = true;
        }
        showMode();
        forceLayout();
        return;
    }
    Slot& slot = m_slots[index];
    if (!LapRows::readLapEvents(m_manager, index, &slot.triggers, &slot.invalidations)) {
        updateFrozenTableGeometry();
        return;
    }
    m_laps.clear();
    // The lap index doubles as the kind of row: -2 is the theoretical lap, -1 the reference, and 0
    // or more a lap of slot 0.
    addRow(0, false, tr("Theoretical Lap"), -2, openTrack);
    // Each rebuild paints its head row with delegates of its own, children
    // of the table: a row never keeps a delegate that is gone.
    setItemDelegateForRow(0, new DrawBorderDelegate(this));
    setItemDelegateForRow(1, nullptr);
    if (index == 1) {
        addRow(m_refLapTime, false, tr("Reference Lap"), -1, openTrack);
        // With a reference row present, the delegate moves from row 0 to row 1, so it sits on the
        // last head row.
        setItemDelegateForRow(0, nullptr);
        setItemDelegateForRow(1, new DrawBorderDelegate(this));
    }
    m_colouredCells.clear();
    // The lap rows are always slot 0's, as its last rebuild read them.
    const Slot& session = m_slots[0];
    m_laps = SessionInfo::summariseLaps(session.triggers, session.invalidations,
                                        SessionInfo::InvalidRule::StrictlyInside)
                 .laps;
    for (int k = 0; k < m_laps.size(); ++k) {
        const SessionInfo::Lap& lap = m_laps.at(k);
        qDebug() << "######## adding row for time:" << lap.duration();
        addRow(lap.duration(), lap.invalid, SessionInfo::lapNumberText(k + 1), k, openTrack);
    }
    // Colouring waits until all laps have been added, because the fastest cell of a sector is
    // known only then.
    if (referenceLoaded()) {
        colourCells(m_colouredCells);
    }
    // The entries point at items that the next clearTable deletes, so the list must not outlive
    // this rebuild.
    m_colouredCells.clear();
    retranslateUi();
    showMode();
    forceLayout();
}

void TimeTable::forceLayout()
{
    const QSize previous = size();
    // Resizing away and back prompts the view to lay itself out again; the pinned table is then
    // placed by the resulting sizes.
    resize(1000 * columnWidth(0), 20);
    resize(previous);
    updateFrozenTableGeometry();
}

QTableWidgetItem* TimeTable::newItem(const QString& text) const
{
    auto* item = new QTableWidgetItem(text);
    // Qt::ItemIsEditable is left out, so a double click selects a lap instead of opening an
    // editor.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setForeground(kWhite);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

void TimeTable::setCellText(QTableWidget* table, int row, int column, const QString& text, bool sector)
{
    QTableWidgetItem* item = newItem(text);
    if (sector) {
        item->setForeground(QBrush(kWhite, Qt::SolidPattern));
    }
    // The table takes ownership of the item and deletes the one it replaces. A pointer to a cell's
    // item is therefore stale once its text is set again.
    table->setItem(row, column, item);
}

void TimeTable::addRow(qint64 timeMs, bool, const QString& label, int lapIndex, bool openTrack)
{
    const int sectors = sectorCount(openTrack);
    const bool reference = referenceLoaded();
    // Column 0 holds the label and column 1 the lap time, so sector s is always in column s + 2.
    // The pinned table needs the same columns to stay aligned.
    setColumnCount(sectors + 2);
    m_frozen->setColumnCount(sectors + 2);
    const int row = rowCount();
    setRowCount(row + 1);
    m_frozen->setRowCount(reference ? 2 : 1);

    setCellText(this, row, 0, label, false);
    setCellText(m_frozen, 0, 0, tr("Theoretical Lap"), false);
    if (reference) {
        setCellText(m_frozen, 1, 0, tr("Reference Lap"), false);
    }
    qDebug() << "addRow - created QTableWidgetItem with:" << label;

    const bool referenceRow = lapIndex == -1;
    const bool theoreticalRow = lapIndex == -2;
    // The reference lap time comes with the reference, whatever the store holds.
    const bool refTime = reference && m_refLapTime >= 0;
    if (referenceRow) {
        const QString text = refTime ? SessionInfo::durationText(timeMs) : QString();
        setCellText(this, row, 1, text, false);
        setCellText(m_frozen, 1, 1, text, false);
    } else if (!theoreticalRow) {
        QString text;
        if (m_timesMode) {
            text = SessionInfo::durationText(timeMs);
        } else if (refTime) {
            // A lap of 92500 ms against a reference of 91250 ms shows "1.250". Without a reference
            // time the cell stays empty.
            text = deltaText(timeMs - m_refLapTime);
        }
        setCellText(this, row, 1, text, false);
    }

    // The search for the smallest time starts from kNotComputed and relies on it being larger than
    // any real time. A sector that no lap has timed keeps it and is shown empty.
    QVector<quint64> best(sectors, kNotComputed);
    // The theoretical lap takes the laps that slot 0's store holds.
    const int storedLaps = std::min(m_slots[0].lapTriggerCount - 1, static_cast<int>(kStoredLaps));
    for (int s = 0; s < sectors; ++s) {
        quint64 own = 0;
        quint64 ref = 0;
        if (referenceRow) {
            const QString text = referenceSectorTime(s, &ref) ? timeText(ref) : QString();
            setCellText(this, row, s + 2, text, true);
            setCellText(m_frozen, 1, s + 2, text, true);
        } else if (theoreticalRow) {
            for (int k = 0; k < storedLaps; ++k) {
                if (ownSectorTime(0, k, s, &own) && own < best[s]) {
                    best[s] = own;
                }
            }
        } else {
            const bool hasOwn = ownSectorTime(0, lapIndex, s, &own);
            const bool hasRef = referenceSectorTime(s, &ref);
            QString text;
            if (m_timesMode) {
                text = hasOwn ? timeText(own) : QString();
            } else if (hasOwn && hasRef) {
                // Both times are cast to signed values before subtracting, because an unsigned
                // difference would wrap for a faster sector. 30100 against 30250 gives "-0.150".
                text = deltaText(static_cast<qint64>(own) - static_cast<qint64>(ref));
            }
            setCellText(this, row, s + 2, text, true);
            if ((m_referenceSet || reference) && hasOwn && hasRef) {
                qDebug() << "GREEN SEC: secTime = " << own << " secRefTime = " << ref;
                // Only a strictly faster sector is noted; an equal time stays white. The item is
                // fetched after setCellText, so the pointer refers to the cell now in the table.
                if (own < ref) {
                    m_colouredCells.append({item(row, s + 2), own, lapIndex, s});
                }
            }
        }
    }
    if (theoreticalRow) {
        quint64 sum = 0;
        for (quint64 b : qAsConst(best)) {
            // One missing sector makes the whole sum missing, since a partial sum would look like
            // a very fast lap. Best sectors of 30000, 34500 and 29800 ms give 94300 ms.
            sum = b == kNotComputed || sum == kNotComputed ? kNotComputed : sum + b;
        }
        const QString text = timeText(sum);
        qDebug() << "NEW THEOR TIME " << sum << " - " << text;
        setCellText(this, row, 1, text, false);
        setCellText(m_frozen, 0, 1, text, false);
        for (int s = 0; s < sectors; ++s) {
            setCellText(this, row, s + 2, timeText(best[s]), true);
            setCellText(m_frozen, 0, s + 2, timeText(best[s]), true);
        }
    }
    retranslateUi();
}

void TimeTable::colourCells(const QVector<ColouredCell>& cells)
{
    QMap<int, const ColouredCell*> fastest;
    for (const ColouredCell& cell : cells) {
        cell.item->setForeground(kGreen);
        const ColouredCell* best = fastest.value(cell.sector);
        // All noted cells turn green first, then the fastest of each sector turns purple. With
        // 29900 and 29750 ms in one sector, the second wins; on a tie the earlier entry keeps its
        // place. The map points into cells, which must not change meanwhile.
        if (best == nullptr || cell.time < best->time) {
            fastest[cell.sector] = &cell;
        }
    }
    for (const ColouredCell* cell : qAsConst(fastest)) {
        cell->item->setForeground(kPurple);
    }
}

void TimeTable::clearTable()
{
    while (rowCount() > 0) {
        removeRow(0);
    }
}

void TimeTable::clearFrozenTable()
{
    while (m_frozen->rowCount() > 0) {
        m_frozen->removeRow(0);
    }
}

// --- lap selection -----------------------------------------------------------------

void TimeTable::cellDoubleClicked_slot(int row, int)
{
    // The head rows, one or two depending on the reference, stand for no lap of the session and
    // are ignored.
    if (row < (referenceLoaded() ? 2 : 1)) {
        return;
    }
    const int k = LapRows::lapIndexOfRow(this, row, m_laps.size());
    if (k < 0) {
        return;
    }
    // The cast picks the lapChanged overload that carries the filter; the signal also exists with
    // a single row number, as emitted by lapChangedSlot.
    LapRows::emitLapFilter(SessionInfo::lapFilter(m_laps, k, 0), this,
                           static_cast<void (TimeTable::*)(QString, QString, QString, QString, uint32_t,
                                                           uint32_t, int, QString)>(&TimeTable::lapChanged));
}

void TimeTable::lapChangedSlot(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                               QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                               QString group)
{
    const int row = LapRows::rowOfFilter(this, m_laps,
                                         {eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd,
                                          timeBegin, timeEnd, archiveIndex, group});
    if (row >= 0) {
        // The head rows are taken off to get a lap index: row 4 is lap index 2 with a reference
        // loaded and 3 without.
        emit lapChanged(row - 1 - (referenceLoaded() ? 1 : 0));
    }
}

// --- deltas and colours ------------------------------------------------------------

float TimeTable::getDiffTime(int lapIndex, int sectorIndex)
{
    // Zero is returned for an unknown difference as well as for equal times, so a caller cannot
    // tell them apart.
    if (!referenceValid() || lapIndex < 0 || sectorIndex < 0) {
        return 0.0f;
    }
    const QTableWidgetItem* refCell = item(1, sectorIndex + 2);
    // The offset of 2 skips the theoretical and reference rows, so this expects the table as built
    // for slot 1.
    const QTableWidgetItem* lapCell = item(lapIndex + 2, sectorIndex + 2);
    if (refCell == nullptr || lapCell == nullptr || refCell->text().isEmpty() || lapCell->text().isEmpty()) {
        return 0.0f;
    }
    const float ref = textToFloat(refCell->text());
    // The result is reference minus lap in seconds in both modes, positive for a faster lap. A
    // colon marks the text as a time: a reference of 31.250 s and a lap of 30.900 s give 0.35.
    // Otherwise the cell already holds lap minus reference, "-0.350", and only its sign is turned.
    if (lapCell->text().contains(QLatin1Char(':'))) {
        return ref - textToFloat(lapCell->text());
    }
    return -lapCell->text().toFloat();
}

QColor TimeTable::getColor(int lapIndex, int sectorIndex)
{
    // The colour is read back from the cell that colourCells painted; without a reference or a
    // matching cell it is white.
    const QTableWidgetItem* cell = referenceLoaded() && lapIndex >= 0 && sectorIndex >= 0
                                       ? item(lapIndex + 2, sectorIndex + 2)
                                       : nullptr;
    return cell != nullptr ? cell->foreground().color() : kWhite;
}

// --- pinned rows -------------------------------------------------------------------

void TimeTable::frozenInit()
{
    m_frozen = new QTableWidget(this);
    m_frozen->setObjectName(tr("FrozenTable"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->hide();
    m_frozen->setAlternatingRowColors(true);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pinned rows must not move vertically, so their vertical bar is hidden and disabled. The
    // horizontal bar is hidden too but keeps working, because it follows the main table's bar.
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->verticalScrollBar()->setDisabled(true);
    m_frozen->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (QTableWidget* table : {static_cast<QTableWidget*>(this), m_frozen}) {
        table->setRowCount(0);
        table->setShowGrid(false);
        table->setSortingEnabled(false);
        table->setSelectionBehavior(QAbstractItemView::SelectItems);
        table->setSelectionMode(QAbstractItemView::NoSelection);
    }
    // Both tables scroll by pixel horizontally, since their scroll bars exchange raw values that
    // would mean different positions in different modes.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The pinned table lies over the main table's viewport and covers its first rows; stacked the
    // other way round it would be hidden.
    viewport()->stackUnder(m_frozen);
    m_frozen->show();
    updateFrozenTableGeometry();
}

void TimeTable::updateFrozenTableGeometry()
{
    // The height of row 0 is used for all pinned rows: two rows of 30 pixels make the overlay 60
    // high. With no pinned rows its height is 0 and it covers nothing.
    const int height = rowCount() > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), horizontalHeader()->height(),
                          viewport()->width(), m_frozen->rowCount() * height);
}

void TimeTable::updateSectionWidth(int logicalIndex, int, int newSize)
{
    m_frozen->setColumnWidth(logicalIndex, newSize);
}

void TimeTable::updateSectionHeight(int logicalIndex, int, int newSize)
{
    // Only the first two rows can have a pinned copy, but any height change places the overlay
    // again.
    if (logicalIndex == 0 || logicalIndex == 1) {
        m_frozen->setRowHeight(logicalIndex, newSize);
    }
    updateFrozenTableGeometry();
}

void TimeTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    updateFrozenTableGeometry();
}

void TimeTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() > 0) {
        QTableWidget::scrollTo(index, hint);
    }
}

QModelIndex TimeTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableWidget::moveCursor(cursorAction, modifiers);
    // When moving left, a cell that would start within the width of column 0 is scrolled clear of
    // it. With the bar at 200, the cell at x = 40 and a column width of 100, the bar goes to 200 +
    // 40 - 100 = 140.
    if (cursorAction == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < m_frozen->columnWidth(0)) {
        const int newValue =
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - m_frozen->columnWidth(0);
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

// --- texts -------------------------------------------------------------------------

float TimeTable::textToFloat(const QString& text)
{
    return SessionInfo::textToFloat(text);
}

void TimeTable::retranslateUi()
{
    setObjectName(tr("Time Table"));
    QStringList titles{tr("LAP"), tr("LAP TIME")};
    // Two columns are not sectors, so 5 columns give the titles SECTOR 1 to SECTOR 3. The titles
    // depend on the column count, which is why addRow calls this method after setting it.
    for (int s = 1; s + 1 < columnCount(); ++s) {
        titles.append(QStringLiteral("SECTOR %1").arg(s));
    }
    setHorizontalHeaderLabels(titles);
    LapRows::styleHeader(horizontalHeader(),
                         QStringLiteral("QHeaderView::section{border:0px;background:#000000;}"), 13, 43);
}

void TimeTable::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QTableWidget::changeEvent(event);
}
