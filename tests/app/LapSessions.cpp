/*
 * Writes one archive per set of options and the circuit's track, then builds a workspace from the
 * first archive and opens it. The workspace comes last because its build takes an archive already
 * on disk, and the first step that fails ends the run with false.
 */
#include "LapSessions.h"

#include "Model/WorkspaceDataModel.h"
#include "sample/SampleData.h"

namespace LapSessions {

bool openWorkspace(AppTestSupport::WorkspaceFolder& folder, const QVector<SyntheticSessionOptions>& sessions,
                   QStringList* archives)
{
    // Emptied first, so the list holds only this call's paths; after a failed write it keeps those
    // written before it.
    archives->clear();
    for (int i = 0; i < sessions.size(); ++i) {
        // Numbers start at 1 and are padded to three digits: index 0 gives 001_session.hdf5, index
        // 11 gives 012_session.hdf5.
        const QString path =
            folder.path(QStringLiteral("Circuit/%1_session.hdf5").arg(i + 1, 3, 10, QLatin1Char('0')));
        if (AppTestSupport::writeSession(path, sessions.at(i)) != fwkOK) {
            qWarning("LapSessions: session %d not written", i);
            return false;
        }
        archives->append(path);
    }
    QString error;
    // first() requires at least one session in the list.
    if (!SampleData::writeTrack(SyntheticSession(sessions.first()), QStringLiteral("Circuit"),
                                folder.path(QStringLiteral("Circuit/Circuit.gpx")), &error)) {
        qWarning("LapSessions: %s", qPrintable(error));
        return false;
    }
    const QString wks = folder.path(QStringLiteral("laps.wks"));
    // buildWorkspace reports success as true but openWorkspace as 0; a failed build is not opened.
    return folder.model()->buildWorkspace(wks, archives->first()) && folder.model()->openWorkspace(wks) == 0;
}

SyntheticSessionOptions lapEvents(const std::vector<unsigned int>& triggers,
                                  const std::vector<unsigned int>& invalidations, double lapSeconds)
{
    SyntheticSessionOptions options;
    options.lapSeconds = lapSeconds;
    options.lapTriggersMs = triggers;
    options.lapInvalidMs = invalidations;
    options.invalidLap = -1;
    options.tailSeconds = 1.0;
    options.fastRate = 10.0;
    return options;
}

} // namespace LapSessions
