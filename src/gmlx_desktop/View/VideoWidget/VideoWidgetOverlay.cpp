/*
 * Turns samples, lap events and session data into texts and a track drawing and passes them to the
 * player's scene. Texts the scene keeps go through sendKept(), which also stores them; values that
 * change with time, such as speed, gear and lap time, are sent directly and not stored. The
 * player's first positionChanged signal causes one replay of the mode, the stored texts and the
 * outline. Samples flow only after slot 0 has been opened and updateData() has then set
 * m_dataStarted. The channels must arrive in the order of the Channel enum, because updateTime()
 * picks them by position.
 */
#include "View/VideoWidget/VideoWidgetOverlay.h"

#include "Model/AppSettings.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/DiffTimeWidget/diffCurveData.h"
#include "View/DiffTimeWidget/diffTimePlot.h"
#include "View/Gadget/DisplayChannelInfo.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Playback/PlaybackControl.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/PlotWidget/WorkspaceCurveData.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/TrackWidget/gpxhandler.h"
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"
#include "View/VideoWidget/VideoOverlayTopBar.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTime>

#include <climits>
#include <cmath>

namespace {

// Positions match VideoWidgetOverlay::Channel, so entries must not be reordered without the enum.
// The spelling is part of the channel path that is looked up.
const char* const kChannelNames[VideoWidgetOverlay::ChannelCount] = {
    "vVehicleIC",       "NGearEngaged",       "nEngine",      "gLateral", "gLongitudinal", "pBrake",
    "rAccleratorPedal", "CumulativeDistance", "NGearboxMode", "Distance"};
// Compared as a whole string in addChannelsToPlot(), so the rate must be spelled with its six
// decimals.
const QString kTimeChannel = QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::@time");

QString channelPath(const char* name)
{
    return QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::") + QLatin1String(name);
}

bool isSample(double value)
{
    return !WorkspaceCurveData::isNoSample(value);
}

} // namespace

namespace OverlayText {

QString clock(qint64 ms, const QString& pattern)
{
    // The remainder is taken in 64 bits before the cast, so the value always fits an int. 90061001
    // ms leaves 3661001, which reads 01:01:01.001 in the pattern hh:mm:ss.zzz.
    return QTime(0, 0).addMSecs(int(ms % (24LL * 3600 * 1000))).toString(pattern);
}

QString gear(double gear)
{
    // No rounding takes place: -0.5 is already "R", and only an exact 0 is "N". The 'g' format
    // drops trailing zeros, so 3.0 becomes "3".
    if (gear < 0)
        return QStringLiteral("R");
    if (gear == 0)
        return QStringLiteral("N");
    return QString::number(gear, 'g', 6);
}

QString gearboxMode(double mode)
{
    // The mode is compared exactly, so a value between two modes, such as 2.5, counts as "M".
    return mode == 0 || mode == 3 ? QStringLiteral("A") : QStringLiteral("M");
}

QString speed(double kmh, bool miles)
{
    // Rounds to the nearest whole unit: 100 km/h becomes "62" in miles.
    return QString::number(miles ? kmh * 0.62 : kmh, 'f', 0);
}

QString delta(double deltaMs)
{
    // The sign is taken off first, because a negative time would wrap backwards from midnight in
    // clock(). -1234.9 becomes 1234 ms, "01.234", and gets its minus back below.
    const QString text = clock(qint64(std::fabs(deltaMs)), QStringLiteral("ss.zzz"));
    return deltaMs < 0 ? QLatin1Char('-') + text : text;
}

QString deltaColor(double deltaMs)
{
    // Tests the same untruncated value as delta(), so colour and sign agree: -0.4 ms is shown as
    // "-00.000" in green.
    if (deltaMs < 0)
        return QStringLiteral("#a1fa6f");
    return deltaMs == 0 ? QStringLiteral("#ffffff") : QStringLiteral("#ff6400");
}

QString weather(int code)
{
    // Indexed by the weather code. Codes 1 and 2 share a picture and are told apart by the text
    // after "#".
    static const char* const kIcons[] = {"weather-clear", "weather-many-clouds", "weather-many-clouds",
                                         "white-cloud-heavy-rain", "weather-snow-scattered"};
    // The upper bound is the last index of kIcons and has to grow with the table.
    if (code < 0 || code > 4)
        return QStringLiteral("#");
    // Both values go into one arg() call, so a percent sign in the weather text would not be taken
    // for a placeholder.
    return QStringLiteral("qrc:/images/%1.png#%2")
        .arg(QLatin1String(kIcons[code]), VideoOverlayTopBar::weatherText(code));
}

void sessionDateTime(const QString& digits, QString* date, QString* time)
{
    // Cuts by position: 0-3 year, 4-5 month, 6-7 day, 8-9 hour, 10-11 minute, so a text ending in
    // 1405 gives "14:05". toInt() gives 0 for an absent or unreadable field, and a zero month or
    // day makes the date invalid, hence an empty text.
    const auto field = [&](int from, int length) { return digits.mid(from, length).toInt(); };
    *date = QDate(field(0, 4), field(4, 2), field(6, 2)).toString(QStringLiteral("dd/MM/yyyy"));
    *time = QTime(field(8, 2), field(10, 2)).toString(QStringLiteral("HH:mm"));
}

} // namespace OverlayText

VideoWidgetOverlay::VideoWidgetOverlay(const QString& name, QWidget* parent) : VideoWidget(QString(), parent)
{
    // Must come before the sendKept() calls below: without a player they neither send nor store
    // their text.
    startPlayer({name, QStringLiteral("overlaid")});
    if (m_player)
        connect(m_player, &RemoteMediaObjectWrapper::positionChanged, this, &VideoWidgetOverlay::playerHeard);

    // Created without a parent, so the destructor has to delete it.
    m_track = new TrackWidget(nullptr);
    m_track->enableMouse(false);
    m_track->setStyleSheet(QStringLiteral("TrackWidget{ background:transparent; }"));
    // The scene's canvas has this side too, so positions computed by the hidden widget can be sent
    // without scaling.
    m_track->setFixedSize(kTrackSize, kTrackSize);
    m_track->setMargin(5);
    m_track->setCursorSize(40);
    // A widget that was never shown gets its resize event only when it is about to be shown. The
    // short show() forces that event, so the drawing knows its size before a track is set.
    m_track->show();
    m_track->hide();

    if (m_layoutManager && m_layoutManager->getPlaybackControl()) {
        sendKept(&RemoteMediaObjectWrapper::setCurrentLap,
                 QString::number(m_layoutManager->getPlaybackControl()->getLap()));
        // A first value only; refLapLoaded() changes it later.
        m_refLoaded = m_layoutManager->isRefLapLoaded();
        AbstractGadget* plot = m_layoutManager->newGadget(QStringLiteral("DiffTimePlot"),
                                                          GadgetNames::overlayDiffPlotTitle(), true);
        // Stays null when the layout returns nothing or another gadget type, so each use of
        // m_diffPlot tests it.
        m_diffPlot = dynamic_cast<DiffTimePlot*>(plot);
        if (m_diffPlot && m_diffPlot->parentWidget())
            m_diffPlot->parentWidget()->hide();
    }
    // Stands outside the block so that the unit is sent without a layout manager as well. No speed
    // goes out yet, as none has been read.
    updateMeasureUnit();
}

// m_diffPlot is a QPointer and becomes null if the plot was destroyed elsewhere first, which
// prevents a second deletion here.
VideoWidgetOverlay::~VideoWidgetOverlay()
{
    // The plot's sub-window deletes the plot when it closes.
    if (m_diffPlot) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_diffPlot->parentWidget()))
            sub->close();
        else
            delete m_diffPlot;
    }
    delete m_track;
}

// The list has ChannelCount entries, the number addChannelsToPlot() insists on.
QStringList VideoWidgetOverlay::getDefaultChannelPaths() const
{
    QStringList paths;
    for (const char* name : kChannelNames)
        paths.append(channelPath(name));
    return paths;
}

void VideoWidgetOverlay::callSetter(RemoteMediaObjectWrapper* player, Setter setter, const QString& text)
{
    (player->*setter)(text);
}

// Keeps one entry per setter and overwrites its text, so a replay sends just the latest value:
// after laps 1, 2 and 3 the list holds "3" once.
void VideoWidgetOverlay::sendKept(Setter setter, const QString& text)
{
    if (!m_player)
        return;
    callSetter(m_player, setter, text);
    for (Kept& kept : m_kept) {
        if (kept.setter == setter) {
            kept.text = text;
            return;
        }
    }
    m_kept.append({setter, text});
}

void VideoWidgetOverlay::sendMode(bool normal)
{
    // Recorded even without a player, since playerHeard() sends this value again.
    m_normalMode = normal;
    if (m_player)
        m_player->setNormalMode(normal);
}

void VideoWidgetOverlay::playerHeard()
{
    // positionChanged keeps coming during playback; the flag limits the replay to the first one.
    if (m_playerHeard || !m_player)
        return;
    // Set before sending, so that a report arriving in the middle does not start a second replay.
    m_playerHeard = true;
    m_player->setNormalMode(m_normalMode);
    for (const Kept& kept : m_kept)
        callSetter(m_player, kept.setter, kept.text);
    // The outline is not in m_kept, so it is taken from the track widget as it is now. An empty
    // one is not sent.
    if (!m_track->getPainterPath().isEmpty())
        m_player->sendTrack(m_track->getPainterPath());
}

bool VideoWidgetOverlay::referenceKnown() const
{
    // Either source is enough: the last refLapLoaded() call or the layout's present answer.
    return m_refLoaded || (m_layoutManager && m_layoutManager->isRefLapLoaded());
}

void VideoWidgetOverlay::updateMeasureUnit()
{
    m_isMiles = AppSettings().units().distance == AppSettings::miles();
    sendKept(&RemoteMediaObjectWrapper::setUnit, m_isMiles ? QStringLiteral("MPH") : QStringLiteral("Km/h"));
    // The speed on show, in the new unit at once: the time may stand still.
    if (m_speedShown)
        sendSpeed();
}

void VideoWidgetOverlay::sendSpeed()
{
    // m_speedKmh stays in km/h whatever the unit, so a change of unit converts the sample itself
    // and adds no rounding error.
    if (m_player)
        m_player->setSpeed(OverlayText::speed(m_speedKmh, m_isMiles));
}

void VideoWidgetOverlay::mediaLoaded()
{
    // Without a layout manager the mode is normal. The call also renews m_normalMode for a later
    // replay.
    sendMode(!(m_layoutManager && m_layoutManager->isRefLapLoaded()));
}

void VideoWidgetOverlay::selectSourceArchive(int archiveIndex)
{
    VideoWidget::selectSourceArchive(archiveIndex);
    if (m_diffPlot)
        m_diffPlot->selectSourceArchive(archiveIndex);
}

void VideoWidgetOverlay::addChannelsToPlot(const QList<WorkspaceChannel*>& channels)
{
    // Refused before anything is cleared, so a wrong count leaves the earlier channels working.
    if (channels.size() != ChannelCount) {
        CustomMessageBox box;
        box.critical(tr("Overlay video widget Error"),
                     tr("The overlay video widget needs exactly %1 channels.").arg(int(ChannelCount)));
        return;
    }
    // The map and the path list are rebuilt together; updateTime() sends samples only when both
    // hold ChannelCount entries. A null channel is skipped, which leaves nine and keeps the
    // samples off.
    m_channels.clear();
    m_channelPaths.clear();
    for (WorkspaceChannel* channel : channels) {
        if (!channel)
            continue;
        auto* holder = new DisplayChannelInfo(channel, false, m_archiveIndex, this);
        // updateData() is overloaded; qOverload<>() picks the version without arguments for this
        // signal.
        connect(holder, &DisplayChannelInfo::dataChanged, this, qOverload<>(&VideoWidgetOverlay::updateData));
        m_channels.insert(holder->getPath(), holder);
        m_channelPaths.append(holder->getPath());
        if (holder->getPath() == kTimeChannel && m_diffPlot)
            m_diffPlot->addChannelToPlot(channel);
    }
    updateData();
}

void VideoWidgetOverlay::updateData()
{
    // Only an open session is rewound to 0 and released for updateTime(). The lap total below is
    // refreshed either way.
    if (m_archiveOpen) {
        m_videoTime = 0;
        m_dataStarted = true;
    }
    updateData(true, 0);
}

void VideoWidgetOverlay::updateData(bool isOpen, int archiveIndex)
{
    if (!isOpen || archiveIndex != 0 || !m_wksRef)
        return;
    QVector<qint64> laps;
    // Laps lie between triggers, so 12 triggers give "/11". If the read fails, the total on show
    // stays.
    if (SessionInfo::readSlotEventTimes(m_wksRef, 0, "LAP_TRIGGER", &laps))
        sendKept(&RemoteMediaObjectWrapper::setTotalLap, QStringLiteral("/%1").arg(laps.size() - 1));
}

void VideoWidgetOverlay::lapChangedSlot(const QString&, const QString&, const QString&,
                                        const QString& eventDataEnd, uint32_t, uint32_t, int archiveIndex,
                                        const QString&)
{
    if (archiveIndex != 0)
        return;
    const int lap = eventDataEnd.toInt();
    // toInt() gives 0 for a text that is no number; such an event leaves the shown lap alone.
    if (lap > 0)
        sendKept(&RemoteMediaObjectWrapper::setCurrentLap, QString::number(lap));
}

void VideoWidgetOverlay::setLap(int lap)
{
    // Takes the number as given, without the test for a positive lap in lapChangedSlot().
    sendKept(&RemoteMediaObjectWrapper::setCurrentLap, QString::number(lap));
}

void VideoWidgetOverlay::slotRefLapChanged(int, int lapTimeMs, int)
{
    VideoWidget::stop();
    // Kept, so a player that starts listening later still gets it. 83456 ms reads "00.01:23.456".
    sendKept(&RemoteMediaObjectWrapper::setRefTime,
             OverlayText::clock(lapTimeMs, QStringLiteral("hh.mm:ss.zzz")));
}

void VideoWidgetOverlay::refLapLoaded(bool loaded)
{
    m_refLoaded = loaded;
    // Asks referenceKnown() and not `loaded`, so the mode stays on reference while the layout
    // still reports a loaded lap.
    sendMode(!referenceKnown());
}

void VideoWidgetOverlay::setDisplayRefTime(int lapTimeMs)
{
    // Not kept: the next displayed time replaces it.
    if (m_player)
        m_player->setLapTime(OverlayText::clock(lapTimeMs, QStringLiteral("hh:mm:ss.zzz")));
}

void VideoWidgetOverlay::setDisplayTime(int lapTimeMs)
{
    if (!m_player)
        return;
    m_player->setLapTime(OverlayText::clock(lapTimeMs, QStringLiteral("hh.mm:ss.zzz")));
    if (!referenceKnown()) {
        // With nothing to compare, the difference is shown as "00:00.000".
        m_player->setDeltaTime(OverlayText::clock(0, QStringLiteral("mm:ss.zzz")));
        return;
    }
    // Remembers the reference even if only the layout reported it, and switches the scene out of
    // normal mode.
    refLapLoaded(true);
    if (!m_diffPlot || m_diffPlot->getCurveList().isEmpty())
        return;
    // The plot works in session time, so the start of the filtered range in slot 0 is added: a
    // start of 120000 and a lap time of 5000 give 125000.
    m_diffPlot->updateTime(double(m_filterBegin[0]) + lapTimeMs, true);
    const WorkspaceCurveData* curve = m_diffPlot->getCurveList().first()->curveData();
    // Only a difference curve holds time differences; the y value of another curve would be sent
    // as a false delta.
    if (!dynamic_cast<const DiffCurveData*>(curve))
        return;
    // The cursor's distance on the curve's own slot axis, as the legend reads it.
    const double delta = m_diffPlot->legendPoint(curve).y();
    // Where the curve has no value, the last difference stays on show.
    if (isSample(delta))
        sendDelta(delta);
}

void VideoWidgetOverlay::sendDelta(double deltaMs)
{
    if (!m_player)
        return;
    m_player->setDeltaColor(OverlayText::deltaColor(deltaMs));
    m_player->setDeltaTime(OverlayText::delta(deltaMs));
}

void VideoWidgetOverlay::updateTime(double time, bool forceRefresh)
{
    VideoWidget::updateTime(time, forceRefresh);
    // The base class gets the time first in every case; only the telemetry is held back.
    if (time < 0 || !m_dataStarted || !m_player)
        return;
    m_videoTime = qint64(time);
    if (m_channels.size() != ChannelCount || m_channelPaths.size() != ChannelCount)
        return;
    // Filled in path order, so the Channel values can serve as indexes below.
    QList<DisplayChannelInfo*> holders;
    for (const QString& path : m_channelPaths) {
        DisplayChannelInfo* holder = m_channels.value(path);
        if (!holder) {
            qDebug() << "DisplayChannel is NULL";
            return;
        }
        // All holders are queried before the first sample is read, so the values sent belong to
        // one complete pass.
        holder->queryData(forceRefresh);
        holders.append(holder);
    }
    const double speed = holders[Speed]->getSampleAtTime(time);
    const double gear = holders[Gear]->getSampleAtTime(time);
    const double rpm = holders[EngineSpeed]->getSampleAtTime(time);
    const double mode = holders[GearboxMode]->getSampleAtTime(time);
    const double distance = holders[Distance]->getSampleAtTime(time);

    // Converting a double outside the int range is undefined, hence the clamp: 3e9 is sent as
    // INT_MAX. A gap in the data leaves the last engine speed on show.
    if (isSample(rpm))
        m_player->sendRPM(rpm >= double(INT_MAX) ? INT_MAX : rpm <= double(INT_MIN) ? INT_MIN : int(rpm));
    m_player->setGearMode(OverlayText::gearboxMode(mode));
    m_player->setGear(OverlayText::gear(gear));
    // Stored so that updateMeasureUnit() can show the speed again while the time stands still.
    m_speedKmh = speed;
    m_speedShown = true;
    sendSpeed();
    // Without a track outline the car has no place on the canvas.
    if (m_track->trackPath().elementCount() >= 2) {
        // The track widget gets a thousandth of the channel's value: 2500 is passed as 2.5.
        m_track->setCurrentPositionInRace(distance / 1000.0);
        m_player->sendCurrentPosition(m_track->getCurrentPosition());
    }
}

void VideoWidgetOverlay::archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName)
{
    VideoWidget::archiveStatusUpdate(isOpen, archiveIndex, archiveName);
    if (isOpen) {
        // The folder holding the archive names the circuit and its track file: an archive in a
        // folder "Ring" needs "Ring/Ring.gpx".
        const QDir folder = QFileInfo(archiveName).dir();
        const QString circuit = folder.dirName();
        const QString trackFile = folder.path() + QLatin1Char('/') + circuit + QStringLiteral(".gpx");
        QString driver;
        QString date;
        QString time;
        QString weather;
        // Without a model the four texts stay empty and still go out, replacing those of an
        // earlier session.
        if (m_model) {
            driver = m_model->getDriver(0);
            OverlayText::sessionDateTime(m_model->getTime(0), &date, &time);
            weather = OverlayText::weather(m_model->getMeteo(0));
        }
        sendKept(&RemoteMediaObjectWrapper::setDriver, driver);
        sendKept(&RemoteMediaObjectWrapper::setTime, time);
        sendKept(&RemoteMediaObjectWrapper::setDate, date);
        sendKept(&RemoteMediaObjectWrapper::setCircuit, circuit);
        sendKept(&RemoteMediaObjectWrapper::setWeather, weather);
        if (m_gpx)
            m_gpx->deleteLater();
        // The old handler lives until control returns to the event loop; m_gpx already points to
        // the new one, so updateTrack() reads the new track.
        m_gpx = new GpxHandler(this);
        // Connected before openGpx(), so signals sent while the file loads are not missed.
        connect(m_gpx, &GpxHandler::trackChanged, this, &VideoWidgetOverlay::updateTrack);
        connect(m_gpx, &GpxHandler::positionChanged, m_track, &TrackWidget::setCurrentPosition);
        if (!m_gpx->openGpx(trackFile)) {
            CustomMessageBox box;
            box.critical(tr("Track editor"), tr("The track file cannot be opened"));
        }
    } else if (archiveIndex == 0) {
        // Only the session's own slot: a closed reference slot leaves the
        // drawn track, and with it the car's place, as they are.
        m_track->clearTrack();
        // Emptied through sendKept(), so a later replay does not bring back the closed session's
        // texts.
        for (Setter setter : {&RemoteMediaObjectWrapper::setDriver, &RemoteMediaObjectWrapper::setTime,
                              &RemoteMediaObjectWrapper::setDate, &RemoteMediaObjectWrapper::setCircuit,
                              &RemoteMediaObjectWrapper::setWeather})
            sendKept(setter, QString());
        if (m_gpx) {
            m_gpx->disconnect(this);
            delete m_gpx;
            // updateTrack() and the next opening test this pointer, so it must not be left
            // pointing to the deleted handler.
            m_gpx = nullptr;
        }
    }
    // Also after a missing track file: the telemetry goes out without the
    // outline.
    if (m_archiveLabel)
        m_archiveLabel->hide();
    if (archiveIndex == 0) {
        // Opening and closing both stop the samples until updateData() runs with the session open.
        m_dataStarted = false;
        m_archiveOpen = isOpen;
    }
}

void VideoWidgetOverlay::updateTrack()
{
    if (!m_gpx)
        return;
    // The outline must be set before getPainterPath() is read for the player. A player not yet
    // listening gets it from m_track in playerHeard().
    m_track->setTrack(m_gpx->getBounds(), m_gpx->getPoints(), {}, m_gpx->isClosed());
    m_track->clearExtraMarkers();
    m_track->clearSectors();
    if (m_player)
        m_player->sendTrack(m_track->getPainterPath());
}
