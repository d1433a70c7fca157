/*
 * Makes an MP4 test clip by running GStreamer's command-line tools as child processes. write looks
 * up both tools, asks through hasElement which encoder is available, then runs one pipeline from a
 * test pattern to the file. It blocks until each process ends or its time limit passes, and sets
 * the error text only when it returns false.
 */
#include "TestVideo.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace TestVideo {

namespace {

bool hasElement(const QString& inspect, const QString& element)
{
    QProcess process;
    process.start(inspect, {QStringLiteral("--exists"), element});
    // A tool that cannot start or exceeds 30 seconds counts as a missing element, so write falls
    // back to the MPEG-4 encoder.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

bool write(const QString& path, QString* error)
{
    const QString launch = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    const QString inspect = QStandardPaths::findExecutable(QStringLiteral("gst-inspect-1.0"));
    if (launch.isEmpty() || inspect.isEmpty()) {
        *error = QStringLiteral("gst-launch-1.0 is missing: run scripts/install-deps.sh");
        return false;
    }
    QStringList encoder{QStringLiteral("openh264enc"), QStringLiteral("!"), QStringLiteral("h264parse")};
    if (!hasElement(inspect, QStringLiteral("openh264enc")))
        encoder = QStringList{QStringLiteral("avenc_mpeg4")};
    // A frame lasts 40 ms at the 25 frames per second set below: 5000 / 40 = 125 frames.
    const int frames = kDurationMs / 40;
    QStringList arguments{QStringLiteral("-q"),
                          QStringLiteral("videotestsrc"),
                          QStringLiteral("num-buffers=%1").arg(frames),
                          QStringLiteral("!"),
                          QStringLiteral("video/x-raw,width=320,height=240,framerate=25/1"),
                          QStringLiteral("!"),
                          QStringLiteral("videoconvert"),
                          QStringLiteral("!")};
    arguments += encoder;
    arguments += QStringList{QStringLiteral("!"), QStringLiteral("mp4mux"), QStringLiteral("!"),
                             QStringLiteral("filesink"), QStringLiteral("location=") + path};
    QProcess process;
    // Merged, so that readAll() below also puts what the tool wrote to stderr into the error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(launch, arguments);
    // QFileInfo gives size 0 for a file that does not exist, so this catches a missing output as
    // well as an empty one.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0 || QFileInfo(path).size() == 0) {
        *error = QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

} // namespace TestVideo
