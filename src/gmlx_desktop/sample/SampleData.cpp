// Writer of the sample data (see SampleData.h).
#include "sample/SampleData.h"

#include "sample/SampleVideo.h"

#include "Model/FwkText.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceDataModel.h"
#include "View/TrackWidget/gpxhandler.h"

#include <QDir>
#include <QFile>

namespace SampleData {

namespace {

bool writeSession(const SyntheticSessionOptions& options, const QString& path, QString* error)
{
    QFile::remove(path);
    if (writeSyntheticSession(FwkText::toFwkFile(path).constData(), options) != fwkOK) {
        *error = QStringLiteral("Unable to write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool writeTrack(const SyntheticSession& session, const QString& name, const QString& path, QString* error)
{
    std::vector<int> markers;
    const std::vector<double> metres = session.trackPoints(&markers);
    QList<GeoCoordinate> points;
    for (double m : metres) {
        double latitude = 0.0;
        double longitude = 0.0;
        session.positionAt(m, &latitude, &longitude);
        points.append(GeoCoordinate(latitude, longitude, 8, 0.9));
    }
    GpxHandler track(nullptr);
    track.createGpx(name, points, QList<int>(markers.begin(), markers.end()), -1);
    if (!track.saveGpx(path)) {
        *error = QStringLiteral("Unable to write %1").arg(path);
        return false;
    }
    return true;
}

SyntheticSessionOptions sessionOptions(bool kwtr)
{
    SyntheticSessionOptions options;
    options.laps = kLaps;
    // A driver's laps, each bend group a little below the grip: a second or
    // more apart, sector by sector. The second vehicle, of less grip and power,
    // has another driver.
    options.driverSeed = kwtr ? 2 : 8;
    options.gripG = kwtr ? 1.40 : 1.45;
    options.powerPerKg = kwtr ? 235.0 : 260.0;
    // The car's own lap in the box below, all bends at the grip.
    options.lapSeconds = kwtr ? 81.4 : 80.0;
    options.leadSeconds = 3.0;
    options.tailSeconds = 2.0;
    options.invalidLap = kInvalidLap;
    // The box in which the first car's own lap takes the 80 s: each bend's
    // slowest point at the grip.
    options.semiAxisEastM = 510.0;
    options.semiAxisNorthM = 280.0;
    options.centreLatDeg = 44.3421;
    options.centreLonDeg = 11.7136;
    options.carModel = kwtr ? kKwtrCarModel : kCarModel;
    options.driver = "Sample Driver";
    options.meteo = 1;
    options.time = kwtr ? "202612161430" : "202612161030";
    options.vehicleChannels = true;
    // Inside the dashboard's scales: the rpm scale ends at 10000, the roll
    // gadget's at 1.5 degrees (the bends pull up to 1.5 g).
    options.shiftUpRpm = 9500.0;
    options.rollDegPerG = 0.8;
    // The g-force dial's ring stands for 20 m/s^2: the bends' 1.4 to 1.5 g
    // reach 0.7 of it.
    options.accelerationsInMs2 = true;
    options.debugMessage = kwtr ? kDebugMessage : nullptr;
    for (int k = 1; k < kSectors; ++k) {
        options.markerFractions.push_back(static_cast<double>(k) / kSectors);
    }
    return options;
}

bool writeWorkspace(WorkspaceDataModel* model, const QString& path, const QString& archive, QString* error)
{
    QFile::remove(path);
    if (!model->buildWorkspace(path, archive)) {
        *error = QStringLiteral("Unable to build %1 from %2").arg(path, archive);
        return false;
    }
    // A factory workspace opens on one empty layout, as the program makes on
    // its own, rather than on none.
    LayoutArrangement arrangement;
    arrangement.managerProperties = {{QStringLiteral("autoSave"), QStringLiteral("false")},
                                     {QStringLiteral("currentLayout"), QStringLiteral("0")},
                                     {QStringLiteral("hideCaption"), QStringLiteral("false")},
                                     {QStringLiteral("synchroLayouts"), QStringLiteral("true")}};
    arrangement.layouts.append(SavedLayout{QStringLiteral("Workspace"), {}});
    QStringList errors;
    const bool saved = model->openWorkspace(path) == 0 && LayoutStore::write(model, arrangement, &errors);
    if (!model->closeWorkspace() || !saved) {
        *error =
            QStringLiteral("Unable to save the layout of %1: %2").arg(path, errors.join(QLatin1String("; ")));
        return false;
    }
    return true;
}

QString circuitFolder(const QString& outDir)
{
    return QDir(outDir).filePath(QStringLiteral("sample/") + QLatin1String(kCircuit));
}

bool write(const QString& outDir, QString* error, bool* videosSkipped)
{
    const QDir out(outDir);
    const QString folder = circuitFolder(outDir);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Unable to create %1").arg(folder);
        return false;
    }
    const QString session = QDir(folder).filePath(QLatin1String(kSessionFile));
    const QString kwtrSession = QDir(folder).filePath(QLatin1String(kKwtrSessionFile));
    if (!writeSession(sessionOptions(false), session, error) ||
        !writeSession(sessionOptions(true), kwtrSession, error) ||
        !writeTrack(SyntheticSession(sessionOptions(false)), QLatin1String(kCircuit),
                    QDir(folder).filePath(QLatin1String(kTrackFile)), error)) {
        return false;
    }
    *videosSkipped = !SampleVideo::toolsFound();
    if (!*videosSkipped &&
        (!SampleVideo::write(QDir(folder).filePath(QLatin1String(kVideoFile)),
                             SyntheticSession(sessionOptions(false)).durationMs(), error) ||
         !SampleVideo::write(QDir(folder).filePath(QLatin1String(kKwtrVideoFile)),
                             SyntheticSession(sessionOptions(true)).durationMs(), error))) {
        return false;
    }
    WorkspaceDataModel model;
    return writeWorkspace(&model, out.filePath(QLatin1String(kWorkspaceFile)), session, error) &&
           writeWorkspace(&model, out.filePath(QLatin1String(kKwtrWorkspaceFile)), kwtrSession, error);
}

} // namespace SampleData
