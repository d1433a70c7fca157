#include "ProgramWindow.h"

#include "AppConstants.h"
#include "Model/WorkspaceDataModel.h"
#include "SyntheticSession.h"
#include "sample/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace ProgramWindow {

void useTemporaryHome()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orvane-home-XXXXXX"));
    qputenv("HOME", QFile::encodeName(home.path()));
}

QString circuitFolder()
{
    return AppConstants::DATA_DIR_DEFAULT() + QLatin1Char('/') + QLatin1String(SampleData::kCircuit);
}

QString sampleSession(const char* fileName)
{
    return circuitFolder() + QLatin1Char('/') + QLatin1String(fileName);
}

bool freshUser()
{
    if (!QDir(AppConstants::USER_DIR()).removeRecursively() || !QDir().mkpath(circuitFolder()))
        return false;
    const QDir sample(QStringLiteral(GMLX_SAMPLE_CIRCUIT_DIR));
    for (const QString& name : sample.entryList(QDir::Files)) {
        if (!QFile::copy(sample.filePath(name), circuitFolder() + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

SessionInfo::Lap sampleLap(int lap)
{
    const SessionInfo::ArchiveContent content =
        SessionInfo::readArchive(sampleSession(SampleData::kSessionFile));
    return SessionInfo::summariseLaps(content.triggers, {}, SessionInfo::InvalidRule::FromFirstTrigger)
        .laps.value(lap - 1);
}

QString writeVehicleSession(const QString& fileName, const char* carModel,
                            const std::vector<std::string>& channels)
{
    SyntheticSessionOptions options = SampleData::sessionOptions(false);
    options.carModel = carModel;
    options.namedChannels = channels;
    const QString path = circuitFolder() + QLatin1Char('/') + fileName;
    return SyntheticSession(options).write(QFile::encodeName(path).constData()) == 0 ? path : QString();
}

bool useWorkspaceOf(const QString& session)
{
    const QString folder = AppConstants::WORKSPACE_DIR_DEFAULT();
    QString error;
    auto* model = new WorkspaceDataModel;
    const bool written =
        QDir().mkpath(folder) &&
        SampleData::writeWorkspace(
            model, folder + QLatin1Char('/') + QLatin1String(AppConstants::WORKSPACE_FILE), session, &error);
    delete model;
    AppTestSupport::flushDeferred();
    if (!written)
        qWarning().noquote() << error;
    return written;
}

std::unique_ptr<MainWindow> start()
{
    auto window = std::make_unique<MainWindow>(programTitle());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

QStringList openDataFiles()
{
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& entry :
         descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = entry.symLinkTarget();
        if (target.endsWith(QLatin1String(".hdf5")) || target.endsWith(QLatin1String(".wks")))
            files.append(target);
    }
    files.sort();
    return files;
}

} // namespace ProgramWindow
