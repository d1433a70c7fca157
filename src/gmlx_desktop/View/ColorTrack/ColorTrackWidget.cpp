/*
 * Draws a circuit with the current position on it, colours its sectors by lap time difference and
 * turns clicks on the track into times. State is kept per slot: 0 is the current lap, 1 the
 * reference lap. The longitude, latitude and distance channels start the queries, and a successful
 * load while slot 0 is open applies that slot's open status again, which rebuilds the drawing from
 * the track file. Range, lap and data changes lead to updateData, which reloads the slots in use
 * and shows the last time again. Sector colours are worked out separately on a lap change and
 * kept, so that the button can switch them on and off.
 */
#include "View/ColorTrack/ColorTrackWidget.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Gadget/DisplayChannelInfo.h"
#include "View/Gadget/RenameGadget.h"
#include "View/Laps/TimeTable.h"
#include "View/Layouts/LayoutManager.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/TrackWidget/gpxhandler.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

const char* const kNoticeStyle = "background-color: #242a2e; border: 3px solid; border-color: white; "
                                 "border-radius: 10px;";
// The width of 78px here is repeated in kStyleContentWidth, which placeChildren subtracts; the two
// have to change together.
const char* const kColorButtonStyle =
    "QPushButton:checked{background: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop:0 #5b5b5b, stop:1 "
    "#1d1d1d);color:#d45c1a;}QPushButton{border:1px solid #303030;border-radius:3px;font-size:12px;"
    "padding:3px;width:78px;height:20px;margin:2px;font-weight:bold;background:transparent;color:#f0f0f0;}";
constexpr int kEdge = 5;
// The content width the button's style sets.
constexpr int kStyleContentWidth = 78;

} // namespace

// The cast leaves m_layoutManager null when the parent is absent or of another type, so each use
// of it below checks for null first. The children are created before placeChildren and
// coloringEnabled run, because both dereference them.
ColorTrackWidget::ColorTrackWidget(const QString& name, QWidget* parent)
    : Gadget(name, parent != nullptr, nullptr), LapGpsSource("ColorTrackWidget"), m_name(name),
      m_layoutManager(qobject_cast<LayoutManager*>(parent))
{
    setWindowTitle(name);
    setMinimumSize(427, 320);

    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(m_renameAction);
    m_renameAction->setText(tr("Rename"));
    // Drops whatever already ties the action to this widget, so that one trigger runs
    // renameTrackMap and no second handler.
    disconnect(m_renameAction, nullptr, this, nullptr);
    connect(m_renameAction, &QAction::triggered, this, &ColorTrackWidget::renameTrackMap);

    m_notice = new QLabel(tr("No Telemetry data loaded"), this);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setStyleSheet(QLatin1String(kNoticeStyle));
    m_notice->hide();

    m_track = new TrackWidget(this);
    m_document = new GpxHandler(this);

    m_colorButton = new QPushButton(tr("Enable Colors"), this);
    m_colorButton->setCheckable(true);
    m_colorButton->setStyleSheet(QLatin1String(kColorButtonStyle));
    // The button is checkable, so clicked carries its new checked state straight into
    // coloringEnabled.
    connect(m_colorButton, &QPushButton::clicked, this, &ColorTrackWidget::coloringEnabled);
    placeChildren();

    m_colors.clear();
    coloringEnabled(false);

    if (m_layoutManager != nullptr && m_layoutManager->getTimeTable() != nullptr)
        connect(m_layoutManager->getTimeTable(), qOverload<int>(&TimeTable::lapChanged), this,
                &ColorTrackWidget::slotLapChanged);
    // The click arrives as a distance along the track; the one-argument overload turns it into a
    // position and then into a time.
    connect(m_track, &TrackWidget::positionClicked, this,
            qOverload<double>(&ColorTrackWidget::onPositionChanged));
}

ColorTrackWidget::~ColorTrackWidget()
{
    // The queries go first, while the members they use still exist. Receivers of signalDeletion
    // get a pointer to an object in the middle of its destruction and must not keep it.
    releaseAllQueries("~ColorTrackWidget()");
    emit signalDeletion(this);
}

QStringList ColorTrackWidget::getDefaultChannelPaths() const
{
    // The order matters: addChannelsToPlot takes the first entry as longitude and the second as
    // latitude, and updateTime reads the third as distance.
    return {QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::GPS_Longitude"),
            QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::GPS_Latitude"),
            QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::Distance")};
}

QList<QString> ColorTrackWidget::getPlottedCurveID() const
{
    // The channel pointers are dereferenced below, so a gadget without channels reports an empty
    // list.
    if (!hasChannels())
        return {};
    // All three channels, so that a saved gadget gets them back in one call.
    QList<QString> paths{m_lonCh->getPath(), m_latCh->getPath()};
    if (m_channelPaths.size() == 3)
        paths.append(m_channelPaths.at(2));
    return paths;
}

QMap<QString, QVariant> ColorTrackWidget::getChannelInfo(const QString&, KWTR_Signal) const
{
    return {};
}

void ColorTrackWidget::setChannelInfo(const QString&, const QMap<QString, QVariant>&)
{
}

void ColorTrackWidget::retranslateUi()
{
    m_renameAction->setText(tr("Rename"));
}

void ColorTrackWidget::placeChildren()
{
    // Centres a 300 by 50 box with integer division: at the minimum size of 427 by 320 it lands at
    // x = 63, y = 135.
    m_notice->setGeometry((width() - 300) / 2, (height() - 50) / 2, 300, 50);
    m_track->setFixedSize(size());
    // The style's fixed content width is narrower than the bold text: the
    // button grows by what the text needs beyond it.
    m_colorButton->ensurePolished();
    // Goes back to the natural size first. This method runs on every resize, and without the reset
    // each pass would widen the already widened button again.
    m_colorButton->adjustSize();
    const int text = m_colorButton->fontMetrics().horizontalAdvance(m_colorButton->text());
    // A text 100 pixels wide adds 100 - 78 = 22 to the width; one of 70 would give a smaller
    // width, and qMax then keeps the natural one.
    m_colorButton->resize(qMax(m_colorButton->width(), m_colorButton->width() - kStyleContentWidth + text),
                          m_colorButton->height());
    // Needs the final button size, so it comes after the resize; the button sits kEdge pixels from
    // the right and bottom borders.
    m_colorButton->move(width() - m_colorButton->width() - kEdge, height() - m_colorButton->height() - kEdge);
}

void ColorTrackWidget::resizeEvent(QResizeEvent* event)
{
    Gadget::resizeEvent(event);
    placeChildren();
}

void ColorTrackWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // popup returns at once, unlike exec. The press is accepted and not handed to Gadget, so
        // the base class does not act on a right click.
        m_contextMenu->popup(event->globalPos());
        event->accept();
        return;
    }
    Gadget::mousePressEvent(event);
}

void ColorTrackWidget::renameTrackMap()
{
    renameGadget(this, tr("A plot with name %1 already exists, enter a different name"));
}

// --- channels and queries ----------------------------------------------------------

void ColorTrackWidget::addChannelsToPlot(const QList<WorkspaceChannel*>& chList)
{
    // Layouts saved with the two GPS channels only name the pair the gadget
    // already shows: nothing to change.
    if (chList.size() == 2 && hasChannels() && chList.at(0) == m_lonCh && chList.at(1) == m_latCh)
        return;
    if (chList.size() != 3) {
        CustomMessageBox box;
        box.critical(tr("Color track error"), tr("Wrong channel number: the longitude, latitude and distance "
                                                 "channels must be added to the color track"));
        return;
    }
    WorkspaceChannel* lon = chList.at(0);
    WorkspaceChannel* lat = chList.at(1);
    if (lon == nullptr) {
        qDebug() << "ColorTrackWidget::addChannelsToPlot - lonCh is NULL";
    } else if (lat == nullptr) {
        qDebug() << "ColorTrackWidget::addChannelsToPlot - latCh is NULL";
    } else if (lon->getDepth() != 1 || lat->getDepth() != 1) {
        qDebug() << "ColorTrackWidget::addChannelsToPlot - Invalid channel depth";
    } else {
        // The pair is replaced only after both channels passed the checks; otherwise the previous
        // pair stays. It must be set before the loop, since init connects to m_latCh.
        m_latCh = lat;
        m_lonCh = lon;
        // Queries are set up for each slot in use, but data is loaded only where the archive is
        // open. A slot whose initialisation fails is logged and does not stop the other one.
        for (int slot = 0; slot < 2; ++slot) {
            if (!slotInUse(slot))
                continue;
            if (!init(slot))
                qDebug() << "ColorTrackWidget::dropEvent Unable to initialize track map";
            else if (m_open[slot])
                loadTrackData(slot, true);
        }
    }
    for (WorkspaceChannel* channel : chList) {
        if (channel == nullptr)
            continue;
        auto* info = new DisplayChannelInfo(channel, false, m_archiveIndex, this);
        connect(info, &DisplayChannelInfo::dataChanged, this, &ColorTrackWidget::updateData);
        // A channel given again replaces its holder.
        delete m_channels.value(channel->getPath());
        m_channels.insert(channel->getPath(), info);
        // The list keeps the order in which paths were first added and holds no duplicates,
        // because the distance channel is later found by its index 2.
        if (!m_channelPaths.contains(channel->getPath()))
            m_channelPaths.append(channel->getPath());
    }
    // Laps count from 1 in the layout manager and from 0 here: lap 3 becomes index 2, and no
    // selected lap becomes -1.
    slotLapChanged(m_layoutManager != nullptr ? m_layoutManager->getLap() - 1 : -1);
}

bool ColorTrackWidget::init(int slot)
{
    // The signal is connected only once the queries exist, so a failed slot adds no connection.
    if (!initQueries(slot))
        return false;
    connect(m_latCh, &WorkspaceItem::dataUpdated, this, &ColorTrackWidget::updateData);
    return true;
}

void ColorTrackWidget::loadTrackData(int slot, bool force)
{
    if (!runQueries(slot, force))
        return;
    // Re-reads the circuit's track (a saved track reaches the drawing this
    // way) and makes the current lap the source again. A closed session is
    // not opened again by the load that follows its closing.
    if (m_open[0])
        archiveStatusUpdate(true, 0, m_archiveName[0]);
}

void ColorTrackWidget::removeTrackData(int slot)
{
    if (!hasChannels())
        return;
    // The current lap's queries stay for its next load; the reference lap's
    // go.
    if (slot == 0)
        unregisterQueries(slot, "selectSourceArchive()");
    else
        releaseQueries(slot, "selectSourceArchive()");
}

void ColorTrackWidget::updateData()
{
    for (int slot = 0; slot < 2; ++slot)
        if (slotInUse(slot))
            loadTrackData(slot, true);
    // Shows the stored time again after the reload, without forcing the channel queries; a
    // negative stored time draws nothing.
    updateTime(m_shownTime, false);
}

void ColorTrackWidget::doUpdate(bool)
{
    updateData();
}

void ColorTrackWidget::reloadTrackData()
{
    if (m_lastLoadedSlot >= 0)
        loadTrackData(m_lastLoadedSlot, true);
}

// --- time and positions ------------------------------------------------------------

void ColorTrackWidget::updateTime(double time, bool forceUpdate)
{
    // Stored even when negative, so that a later updateData does not bring back an older position.
    m_shownTime = time;
    if (time < 0.0)
        return;
    // Comparison shows both laps at the same time value; otherwise only the lap of the source slot
    // moves.
    if (m_compare) {
        UpdateLapTime(time);
        UpdateRefTime(time);
    } else if (m_source == 0) {
        UpdateLapTime(time);
    } else {
        UpdateRefTime(time);
    }

    if (m_channels.size() != 3 || m_channelPaths.size() != 3)
        return;
    // A missing holder does not end the loop, so the remaining channels are still queried. The
    // flag then stops the method before the distance holder is dereferenced.
    bool complete = true;
    for (const QString& path : qAsConst(m_channelPaths)) {
        DisplayChannelInfo* info = m_channels.value(path);
        if (info == nullptr) {
            qDebug() << "DisplayChannel is NULL";
            complete = false;
            continue;
        }
        info->queryData(forceUpdate);
    }
    if (!complete)
        return;
    // The track counts in units 1000 times larger than the channel: a sample of 2500 becomes
    // position 2.5. onPositionChanged applies the same factor the other way.
    const double distance = m_channels.value(m_channelPaths.at(2))->getSampleAtTime(time);
    m_track->setCurrentPositionInRace(distance / 1000.0);
}

void ColorTrackWidget::UpdateLapTime(double time)
{
    showLapTime(time);
}

void ColorTrackWidget::UpdateRefTime(double time)
{
    showReferenceTime(time);
}

void ColorTrackWidget::UpdateMarkerStatus(double, uint32_t)
{
}

void ColorTrackWidget::setPosition(double longitude, double latitude)
{
    if (m_lastLat == latitude && m_lastLon == longitude)
        return;
    m_lastLat = latitude;
    m_lastLon = longitude;
}

void ColorTrackWidget::setPositionRef(double longitude, double latitude)
{
    m_lastRefLat = latitude;
    m_lastRefLon = longitude;
}

void ColorTrackWidget::onPositionChanged(double distance)
{
    const fwkArchiveQueryDataImpl* lat = nullptr;
    const fwkArchiveQueryDataImpl* lon = nullptr;
    // The two pointers are usable only when results returns true; without slot 0 data the click is
    // ignored.
    if (!results(0, &lat, &lon))
        return;
    // Without a selected lap the click counts within the first lap.
    const int lapIndex = std::max(m_layoutManager != nullptr ? m_layoutManager->getLap() - 1 : 0, 0);
    // The last entry serves as the length of one lap, and earlier laps are added as whole
    // multiples of it. With a length of 4.5, lap 3 selected and a click at 1.2, d is 1.2 + 4.5 * 2
    // = 10.2, and the samples are taken at 10200. An empty list gives length 0, so the click
    // distance is used alone.
    const QList<double> distances = m_track->getDistances();
    const double length = distances.isEmpty() ? 0.0 : distances.last();
    const double d = distance + length * lapIndex;
    unsigned long index = 0;
    const double latitude = lat->getSampleAtDist(1000.0 * d, &index, 1, 1);
    const double longitude = lon->getSampleAtDist(1000.0 * d, &index, 1, 1);
    onPositionChanged(latitude, longitude);
}

void ColorTrackWidget::emitTime(double time)
{
    emit goToTime(time);
    emit syncVideoWidget(time);
}

// Takes latitude before longitude, while setPosition takes longitude first; both are plain
// doubles, so the compiler does not catch a swap.
void ColorTrackWidget::onPositionChanged(double lat, double lon)
{
    double time = 0.0;
    // The time is emitted only on success, so the initial 0.0 never sends the other views to the
    // start by mistake.
    if (lapClickTime(lat, lon, &time))
        emitTime(time);
}

void ColorTrackWidget::onPositionRefChanged(double lat, double lon)
{
    double time = 0.0;
    if (referenceClickTime(lat, lon, &time))
        emitTime(time);
}

// --- sector colours ----------------------------------------------------------------

void ColorTrackWidget::slotLapChanged(int lap)
{
    // Differences need a reference lap. Without one the method leaves the earlier colours as they
    // are.
    if (m_layoutManager == nullptr || !m_layoutManager->isRefLapLoaded())
        return;
    qWarning().noquote() << "LAP IS " << lap;
    TimeTable* table = m_layoutManager->getTimeTable();
    m_colors.clear();
    const QList<double> markers = m_track->getMarkersDistances();
    // A sector lies between two neighbouring markers, so 4 markers give the sectors k = 0, 1 and
    // 2.
    for (int k = 0; k + 1 < markers.size(); ++k) {
        const float diff = table != nullptr ? table->getDiffTime(lap, k) : 0.0f;
        // Tested before the sign, so a difference that matches delta is white even when it is
        // positive or negative. Otherwise 0.3 gives green and -0.2 gives red.
        if (qFuzzyCompare(diff, delta))
            m_colors.append(QColor(QStringLiteral("#ffffffff")));
        else if (diff > 0)
            m_colors.append(QColor(QStringLiteral("#00ff00")));
        else if (diff < 0)
            m_colors.append(QColor(QStringLiteral("#ff0000")));
        coloringEnabled(m_coloring);
    }
}

void ColorTrackWidget::coloringEnabled(bool on)
{
    // The state is remembered so that slotLapChanged can apply new colours in the same mode.
    // Switching off passes an empty list but leaves m_colors intact, so switching on again needs
    // no new calculation.
    m_coloring = on;
    m_track->setColors(on ? m_colors : QList<QColor>());
}

// --- ranges and data-set mode --------------------------------------------------------

void ColorTrackWidget::UpdateLapLimits(int slot, uint32_t begin, uint32_t end, uint32_t* begin0,
                                       uint32_t* end0, uint32_t* begin1, uint32_t* end1) const
{
    // Any other slot leaves all four outputs untouched, so callers must have set them beforehand.
    if (slot != 0 && slot != 1)
        return;
    const int other = 1 - slot;
    uint32_t* const ownBegin = slot == 0 ? begin0 : begin1;
    uint32_t* const ownEnd = slot == 0 ? end0 : end1;
    uint32_t* const otherBegin = slot == 0 ? begin1 : begin0;
    uint32_t* const otherEnd = slot == 0 ? end1 : end0;
    *ownBegin = begin;
    *ownEnd = end;
    // A range that is exactly the slot's whole lap maps to the other slot's whole lap, even if the
    // two differ in length. With laps 1000 to 5000 and 8000 to 12500, the full range gives 8000 to
    // 12500, not 8000 to 12000.
    if (begin == m_lapBegin[slot] && end == m_lapEnd[slot]) {
        *otherBegin = m_lapBegin[other];
        *otherEnd = m_lapEnd[other];
    } else {
        // A partial range keeps its offset from the lap start: with the same laps, 2000 to 3000
        // gives a shift of 7000 and so 9000 to 10000. When the other lap begins earlier, the
        // unsigned subtraction wraps, and the addition wraps back to the right value.
        const uint32_t shift = m_lapBegin[other] - m_lapBegin[slot];
        *otherBegin = begin + shift;
        *otherEnd = end + shift;
    }
}

void ColorTrackWidget::setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    // The reload is costly, so it runs only when the base reports that the range was taken over; a
    // lap change or a new source reloads in any case.
    if (applyFilterRange(timeBegin, timeEnd, archiveIndex))
        updateData();
}

void ColorTrackWidget::setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex)
{
    if (applyVisualRange(timeBegin, timeEnd, archiveIndex))
        updateData();
}

void ColorTrackWidget::onUpdateOnLapChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                                            int dataSetMode)
{
    applyLapChanged(timeBegin, timeEnd, archiveIndex, dataSetMode);
    updateData();
}

void ColorTrackWidget::selectSourceArchive(int archiveIndex)
{
    applyDataSetMode(archiveIndex);
    updateData();
}

// --- archive status and the track file -------------------------------------------

void ColorTrackWidget::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    // The index addresses the two-slot arrays directly, so other values are only logged.
    if (archiveIndex == 0 || archiveIndex == 1)
        applyArchiveStatus(isOpen, archiveIndex, archiveName);
    // Written after the status is applied, so after the lines that applying
    // it writes (a nested load's own status line among them).
    qDebug().noquote().nospace() << "######### ColorTrackWidget::archiveStatusUpdate - isOpen:"
                                 << (isOpen ? "true" : "false") << " archiveIndex:" << archiveIndex;
}

void ColorTrackWidget::applyArchiveStatus(bool isOpen, int archiveIndex, const QString& archiveName)
{
    m_source = archiveIndex;
    // Must be set before the closing branch reloads: loadTrackData checks m_open[0] and would
    // otherwise open the session being closed again.
    m_open[archiveIndex] = isOpen;
    m_archiveName[archiveIndex] = archiveName;
    if (isOpen) {
        // Only the current lap's archive supplies the track drawing; opening the reference archive
        // leaves it alone.
        if (archiveIndex == 0)
            loadTrackFile();
        m_notice->hide();
        m_colorButton->show();
        return;
    }
    if (archiveIndex == 0) {
        m_track->clearTrack();
        dropTrackDocument();
    }
    unfilter(archiveIndex);
    // This reloads the slots in use. When the reference archive closes while slot 0 is open, a
    // successful load there applies slot 0's status again and so makes it the source.
    selectSourceArchive(0);
    if (archiveIndex == 0) {
        m_notice->show();
        m_colorButton->hide();
    }
}

void ColorTrackWidget::loadTrackFile()
{
    // The old document is deleted later, from the event loop, and is null after dropTrackDocument.
    // The new one needs its own connection to the track widget, as the old connection goes with
    // its sender.
    if (m_document != nullptr)
        m_document->deleteLater();
    m_document = new GpxHandler(this);
    connect(m_document, &GpxHandler::positionChanged, m_track, &TrackWidget::setCurrentPosition);
    // On failure the method returns before the sectors are cleared, so the track widget keeps what
    // it showed before.
    if (!m_document->openGpx(WorkspaceDataModel::trackFilePath(m_archiveName[0]))) {
        qWarning() << "Errorloading GPX ";
        return;
    }
    // A rebuilt track gets one set of sectors, not one more.
    m_track->clearSectors();
    m_track->setTrack(QRectF(), m_document->getPoints(), m_document->getMarkers(), m_document->isClosed());
}

void ColorTrackWidget::dropTrackDocument()
{
    if (m_document == nullptr)
        return;
    m_document->setGpx(QByteArray());
    disconnect(m_document, nullptr, this, nullptr);
    delete m_document;
    // The pointer is cleared because loadTrackFile tests it before scheduling a deletion; a stale
    // value would be deleted twice.
    m_document = nullptr;
}

// --- plug-in -----------------------------------------------------------------------

QString ColorTrackPlugin::name() const
{
    return tr("Color track");
}

QString ColorTrackPlugin::className() const
{
    // Taken from the meta-object, so the plug-in's class name follows a renaming of the widget
    // class.
    return QString::fromLatin1(ColorTrackWidget::staticMetaObject.className());
}

QIcon ColorTrackPlugin::icon() const
{
    return QIcon(QStringLiteral(":/images/Track_editor.png"));
}

QString ColorTrackPlugin::toolTip() const
{
    return tr("Create a color track");
}

QWidget* ColorTrackPlugin::createGadget(const QString& name, QWidget* parent)
{
    auto* gadget = new ColorTrackWidget(name, parent);
    // Listeners learn of the gadget after its constructor has finished. Its deletion signal is
    // passed on through the plug-in, so they can follow both events without connecting to each
    // gadget.
    emit signalColorTrackWidgetCreation(gadget);
    connect(gadget, &ColorTrackWidget::signalDeletion, this,
            &ColorTrackPlugin::signalColorTrackWidgetDeletion);
    return gadget;
}
