// Writer of the session video (see SampleVideo.h).
#include "sample/SampleVideo.h"

#include "Process/ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace SampleVideo {

namespace {

constexpr unsigned int kFrameMs = 40;

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

bool hasElement(const QString& inspect, const QString& element)
{
    ChildProcess::Process process;
    ChildProcess::start(&process, inspect, {QStringLiteral("--exists"), element});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

bool toolsFound()
{
    return !tool("gst-launch-1.0").isEmpty() && !tool("gst-inspect-1.0").isEmpty();
}

bool write(const QString& path, unsigned int durationMs, QString* error)
{
    if (!toolsFound()) {
        *error = QStringLiteral("gst-launch-1.0 is missing: run scripts/install-deps.sh");
        return false;
    }
    // A key frame every 90 frames, the H.264 encoder's own spacing: the
    // MPEG-4 encoder's default of 12 makes the still picture several times
    // larger.
    QStringList encoder{QStringLiteral("openh264enc"), QStringLiteral("!"), QStringLiteral("h264parse")};
    if (!hasElement(tool("gst-inspect-1.0"), QStringLiteral("openh264enc")))
        encoder = QStringList{QStringLiteral("avenc_mpeg4"), QStringLiteral("gop-size=90")};
    // Written beside the target and renamed over it when complete, so an
    // interrupted run leaves no truncated video under the session's name.
    const QString partial = path + QStringLiteral(".part");
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("videotestsrc"),
                          // Plain colour bars: the default pattern's moving
                          // noise costs some 30 MB per ten minutes.
                          QStringLiteral("pattern=smpte75"),
                          QStringLiteral("num-buffers=%1").arg(durationMs / kFrameMs), QStringLiteral("!"),
                          QStringLiteral("video/x-raw,width=320,height=240,framerate=25/1"),
                          QStringLiteral("!"), QStringLiteral("videoconvert"), QStringLiteral("!")};
    arguments += encoder;
    arguments += QStringList{QStringLiteral("!"), QStringLiteral("mp4mux"), QStringLiteral("!"),
                             QStringLiteral("filesink"), QStringLiteral("location=") + partial};
    ChildProcess::Process process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    ChildProcess::start(&process, tool("gst-launch-1.0"), arguments);
    // Encoding is many times faster than playing: the video's own length is
    // a generous bound even on a loaded machine.
    const int timeoutMs = 120000 + static_cast<int>(std::min(durationMs, 24u * 3600u * 1000u));
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0 || QFileInfo(partial).size() == 0) {
        process.kill();
        process.waitForFinished();
        *error = QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(process.readAll());
        QFile::remove(partial);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        *error = QStringLiteral("Unable to write %1").arg(path);
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace SampleVideo
