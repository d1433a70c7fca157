#include "ProgramWindow.h"

#include "AppConstants.h"
#include "Model/WorkspaceDataModel.h"
#include "SessionArchives.h"
#include "SyntheticSession.h"
#include "sample/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace ProgramWindow {

void useTemporaryHome()
{
    // Being static, the folder outlives the call and is removed when the program's static objects
    // are destroyed; a second call sets the same path again.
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
        // QFile::copy does not overwrite, so a file of the same name already in the circuit folder
        // makes this return false.
        if (!QFile::copy(sample.filePath(name), circuitFolder() + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

SessionInfo::Lap sampleLap(int lap)
{
    // Laps count from 1 and the list from 0: lap 1 reads index 0.
    return lapsOfArchive(sampleSession(SampleData::kSessionFile)).value(lap - 1);
}

QString writeVehicleSession(const QString& fileName, const char* carModel,
                            const std::vector<std::string>& channels)
{
    SyntheticSessionOptions options = SampleData::sessionOptions(false);
    options.carModel = carModel;
    options.namedChannels = channels;
    const QString path = circuitFolder() + QLatin1Char('/') + fileName;
    // The writer reports success as 0; any other result becomes an empty path.
    return SyntheticSession(options).write(QFile::encodeName(path).constData()) == 0 ? path : QString();
}

bool useWorkspaceOf(const QString& session)
{
    const QString folder = AppConstants::WORKSPACE_DIR_DEFAULT();
    QString error;
    auto* model = new WorkspaceDataModel;
    // The workspace is written only when its folder exists or could be made; if mkpath fails,
    // `error` stays empty and the warning has no text.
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

bool keepSecondWorkspace()
{
    const QString folder = AppConstants::WORKSPACE_DIR_DEFAULT();
    // The copy fails when the workspace file is already there, so a second call in the same home
    // returns false.
    return QDir().mkpath(folder) &&
           QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(AppConstants::DEFAULT_KWTR_WORKSPACE_FILE),
                       folder + QLatin1Char('/') + QLatin1String(AppConstants::KWTR_WORKSPACE_FILE));
}

std::unique_ptr<MainWindow> start()
{
    auto window = std::make_unique<MainWindow>(programTitle(), nullptr, Qt::WindowFlags());
    window->show();
    // When the window is not exposed in time, returning null also destroys it, so a caller must
    // check the result.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

QStringList openDataFiles()
{
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // A file opened through two descriptors is listed twice. QDir::System is needed to list links
    // whose target is no existing path, such as those of sockets.
    for (const QFileInfo& entry :
         descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = entry.symLinkTarget();
        if (target.endsWith(QLatin1String(".hdf5")) || target.endsWith(QLatin1String(".wks")))
            files.append(target);
    }
    files.sort();
    return files;
}

QStringList openDescriptors(qint64 pid)
{
    const QString folder =
        pid == 0 ? QStringLiteral("/proc/self/fd") : QStringLiteral("/proc/%1/fd").arg(pid);
    QStringList targets;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.toInt() <= 2)
            continue;
        char target[4096];
        // Reads the raw link text, since a target like "socket:[4711]" is no path and QFileInfo
        // would put a folder in front of it. readlink adds no terminator, so the length comes from
        // its result. The descriptor that listed this folder is closed by now; its link fails to
        // read and is left out.
        const ssize_t size = ::readlink(QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
                                        target, sizeof target);
        if (size > 0)
            targets.append(QFile::decodeName(QByteArray(target, int(size))));
    }
    targets.sort();
    return targets;
}

namespace {
const char* const kStandInPids = "KINEVO_STAND_IN_PIDS";
}

RunningPlayers::RunningPlayers()
{
    // Child processes inherit this variable and so learn the file that started() reads. Create the
    // object before the program starts a player.
    qputenv(kStandInPids, QFile::encodeName(m_folder.filePath(QStringLiteral("pids"))));
}

RunningPlayers::~RunningPlayers()
{
    // Unset first, so that a player started from here on no longer gets the file. The folder
    // itself still exists, because members are destroyed after this body.
    qunsetenv(kStandInPids);
    for (const qint64 pid : started()) {
        // Only a stand-in still running: an id that ended may have been reused.
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray line = command.open(QIODevice::ReadOnly) ? command.readAll() : QByteArray();
        // Arguments in cmdline end with a zero byte. The explicit length 6 keeps that byte in the
        // pattern, so "sleep" matches as a whole word and "sleeper" does not.
        if (line.startsWith(QByteArray("sleep\0", 6)) || line.contains("/Kinevo"))
            ::kill(pid_t(pid), SIGTERM);
    }
}

QList<qint64> RunningPlayers::started() const
{
    QList<qint64> pids;
    QFile file(m_folder.filePath(QStringLiteral("pids")));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            bool number = false;
            const qint64 pid = line.trimmed().toLongLong(&number);
            // The piece after the last line break is empty and fails the conversion. Zero and
            // negative numbers must stay out, because kill() would take them as process groups.
            if (number && pid > 0)
                pids.append(pid);
        }
    }
    return pids;
}

} // namespace ProgramWindow
