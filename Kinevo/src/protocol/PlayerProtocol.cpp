/*
 * Reads and writes the protocol's datagrams without keeping state between calls. Text passes
 * through splitCommand(), and the word decides which parser its argument needs; outlines go
 * through readPath(). Input that cannot be used yields nothing, or 0 for plain integers, so
 * callers need no exception handling.
 */
#include "protocol/PlayerProtocol.h"

#include <QDataStream>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <limits>

namespace PlayerProtocol {

const QVector<QString>& sceneWords()
{
    static const QVector<QString> words = {
        Word::setMode,      Word::setCurrentLap, Word::setTotalLap,   Word::setLapTime,
        Word::setDeltaTime, Word::setGearMode,   Word::setGear,       Word::setSpeed,
        Word::setUnit,      Word::setRefTime,    Word::setDeltaColor, Word::setTime,
        Word::setDriver,    Word::setCircuit,    Word::setWeather,    Word::setDate};
    return words;
}

bool isSceneWord(const QString& word)
{
    return sceneWords().contains(word);
}

// For "setPosition;1500;x" the separators are at 11 and 16, so the argument is the 4 characters
// from 12, "1500". "play" has no argument, while "play;" has an empty one.
Command splitCommand(const QByteArray& datagram)
{
    const int zero = datagram.indexOf('\0');
    const QString text = QString::fromUtf8(datagram.constData(), zero < 0 ? datagram.size() : zero);
    const int first = text.indexOf(QLatin1Char(kSeparator));
    Command command;
    if (first < 0) {
        command.word = text;
        return command;
    }
    command.word = text.left(first);
    command.hasArgument = true;
    const int second = text.indexOf(QLatin1Char(kSeparator), first + 1);
    command.argument = text.mid(first + 1, second < 0 ? -1 : second - first - 1);
    return command;
}

QByteArray commandDatagram(const QString& word, const QString& argument)
{
    return (word + QLatin1Char(kSeparator) + argument).toUtf8();
}

int parseInt(const QString& text)
{
    return text.toInt(nullptr, 10);
}

qint64 parseInt64(const QString& text)
{
    return text.toLongLong(nullptr, 10);
}

std::optional<std::pair<int, int>> parsePosition(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('#'));
    if (parts.size() < 2)
        return std::nullopt;
    // A part that is not a number becomes 0, so "12#" gives (12, 0); parts after the second are
    // ignored.
    return std::make_pair(parseInt(parts.at(0)), parseInt(parts.at(1)));
}

QString positionArgument(int x, int y)
{
    return QStringLiteral("%1#%2").arg(x).arg(y);
}

std::optional<QVector<PathElement>> readPath(const QByteArray& datagram)
{
    if (datagram.isEmpty() || datagram.at(0) != kPathMarker)
        return std::nullopt;
    // Wraps the bytes after the marker without copying them, so body must not outlive the
    // datagram.
    const QByteArray body = QByteArray::fromRawData(datagram.constData() + 1, datagram.size() - 1);
    QDataStream in(body);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return std::nullopt;
    QVector<PathElement> elements;
    if (count == 0) // an empty path is written as its count alone
        return elements;
    // The count is bounded by the bytes present, so a short datagram cannot
    // claim more elements than it holds.
    const qint64 available = body.size() - qint64(kPathFrameBytes);
    // Two elements make a body of 52 bytes: 52 - 12 leaves 40, and 40 / 20 allows a count of 2.
    // Dividing avoids the overflow that multiplying a large count could cause.
    if (available < 0 || count > available / kPathElementBytes)
        return std::nullopt;
    elements.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        qint32 type = 0;
        PathElement element;
        in >> type >> element.x >> element.y;
        if (type < PathElement::MoveTo || type > PathElement::CurveToData || !std::isfinite(element.x) ||
            !std::isfinite(element.y)) {
            return std::nullopt;
        }
        element.type = type;
        elements.append(element);
    }
    // Both values are read only to confirm that the stream is complete, then dropped.
    qint32 subpathStart = 0;
    qint32 fillRule = 0;
    in >> subpathStart >> fillRule;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return elements;
}

std::optional<QUrl> localMediaUrl(const QString& argument)
{
    const QUrl url(argument, QUrl::TolerantMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty() || url.toLocalFile().isEmpty())
        return std::nullopt;
    return url;
}

QString mediaArgument(const QString& localFile)
{
    const QByteArray path = QUrl::toPercentEncoding(QFileInfo(localFile).absoluteFilePath(), "/");
    return QStringLiteral("file://") + QString::fromLatin1(path);
}

bool isImageLocation(const QString& location)
{
    // The comparison is case-sensitive and covers the prefix alone, not the data after it.
    return location.startsWith(QLatin1String("data:image/"));
}

} // namespace PlayerProtocol
