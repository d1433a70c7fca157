/*
 * Turns media-player style calls into command datagrams, and the player's datagrams back into Qt
 * signals. Most calls go out through sendWord(); the track, the image and raw commands build their
 * own payload and hand it straight to the endpoint. Incoming data arrives at processDatagram().
 * The stored state and position mirror what was last requested here, and nothing received changes
 * them. No reply is awaited, so a sent word does not show that the player acted on it.
 */
#include "View/VideoWidget/RemoteMediaObjectWrapper.h"

#include "protocol/PlayerProtocol.h"
#include "protocol/ProtocolEndpoint.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QImageWriter>
#include <QPainterPath>

#include <memory>

using namespace PlayerProtocol;

RemoteMediaObjectWrapper::RemoteMediaObjectWrapper(QObject* parent)
    : QObject(parent), m_endpoint(new ProtocolEndpoint(kApplicationPort, kPlayerPort, this))
{
    // The outcome is not examined here: callers ask isListening() before they start a player, as
    // VideoWidget::startPlayer() does.
    m_endpoint->bind();
    connect(m_endpoint, &ProtocolEndpoint::datagramReceived, this,
            &RemoteMediaObjectWrapper::processDatagram);
}

bool RemoteMediaObjectWrapper::isListening() const
{
    return m_endpoint->isBound();
}

QString RemoteMediaObjectWrapper::listenError() const
{
    return m_endpoint->errorString();
}

void RemoteMediaObjectWrapper::setNotifyInterval(int milliSeconds)
{
    sendWord(Word::setNotifyInterval, QString::number(milliSeconds));
}

void RemoteMediaObjectWrapper::setMedia(const QUrl& path)
{
    // Percent-encoded, so that a ";" in a folder name does not cut the
    // argument.
    sendWord(Word::setMedia,
             path.isLocalFile() ? mediaArgument(path.toLocalFile()) : path.toString(QUrl::FullyEncoded));
    stop();
}

void RemoteMediaObjectWrapper::stop()
{
    m_position = 0;
    // A directly connected slot runs inside this call. VideoWidget::statusHandler() answers the
    // stopped state with pause(), so its setPosition and pause words leave before the stop word,
    // and m_state reads PausedState once stop() returns.
    setState(QMediaPlayer::StoppedState);
    sendWord(Word::stop);
}

void RemoteMediaObjectWrapper::play()
{
    setState(QMediaPlayer::PlayingState);
    sendWord(Word::play);
}

void RemoteMediaObjectWrapper::pause()
{
    setState(QMediaPlayer::PausedState);
    sendWord(Word::pause);
}

void RemoteMediaObjectWrapper::setPosition(qlonglong position)
{
    // Keeps the requested position for position(). VideoWidget::onSyncVideoWidget() measures
    // against it: after a seek to 5000, a target of 5080 is only 80 ms away and is not sent.
    m_position = position;
    sendWord(Word::setPosition, QString::number(position));
}

void RemoteMediaObjectWrapper::setNormalMode(bool mode)
{
    sendWord(Word::setMode, mode ? QStringLiteral("normal") : QStringLiteral("compare"));
}

void RemoteMediaObjectWrapper::setCurrentLap(const QString& st)
{
    // Like the other overlay setters, this keeps no copy: a value cannot be read back or sent
    // again later. The text is passed on as given, without the encoding setMedia() applies.
    sendWord(Word::setCurrentLap, st);
}

void RemoteMediaObjectWrapper::setTotalLap(const QString& st)
{
    sendWord(Word::setTotalLap, st);
}

void RemoteMediaObjectWrapper::setLapTime(const QString& st)
{
    sendWord(Word::setLapTime, st);
}

void RemoteMediaObjectWrapper::setDeltaTime(const QString& st)
{
    sendWord(Word::setDeltaTime, st);
}

void RemoteMediaObjectWrapper::setGearMode(const QString& st)
{
    sendWord(Word::setGearMode, st);
}

void RemoteMediaObjectWrapper::setGear(const QString& st)
{
    sendWord(Word::setGear, st);
}

void RemoteMediaObjectWrapper::setSpeed(const QString& st)
{
    sendWord(Word::setSpeed, st);
}

void RemoteMediaObjectWrapper::setUnit(const QString& st)
{
    sendWord(Word::setUnit, st);
}

void RemoteMediaObjectWrapper::setRefTime(const QString& st)
{
    sendWord(Word::setRefTime, st);
}

void RemoteMediaObjectWrapper::setDeltaColor(const QString& st)
{
    sendWord(Word::setDeltaColor, st);
}

void RemoteMediaObjectWrapper::setDriver(const QString& st)
{
    sendWord(Word::setDriver, st);
}

void RemoteMediaObjectWrapper::setCircuit(const QString& st)
{
    sendWord(Word::setCircuit, st);
}

void RemoteMediaObjectWrapper::setWeather(const QString& st)
{
    sendWord(Word::setWeather, st);
}

void RemoteMediaObjectWrapper::setTime(const QString& st)
{
    sendWord(Word::setTime, st);
}

void RemoteMediaObjectWrapper::setDate(const QString& st)
{
    sendWord(Word::setDate, st);
}

void RemoteMediaObjectWrapper::sendCurrentPosition(const QPointF& pos)
{
    sendWord(Word::currentPosition, positionArgument(qRound(pos.x()), qRound(pos.y())));
}

void RemoteMediaObjectWrapper::sendRPM(int val)
{
    sendWord(Word::sendRPM, QString::number(val));
}

void RemoteMediaObjectWrapper::sendTrack(const QPainterPath& path)
{
    QByteArray datagram(1, kPathMarker);
    // Append keeps the marker byte in front; without it the stream would start writing at the
    // beginning of the array, over the marker. No stream version is set, so the reader must decode
    // with the same QDataStream format.
    QDataStream out(&datagram, QIODevice::WriteOnly | QIODevice::Append);
    out << path;
    m_endpoint->send(datagram);
}

void RemoteMediaObjectWrapper::sendImage(QImage* img)
{
    // Frees the image on every return path, so it must come from new and the caller must not use
    // it after the call. A null image sends nothing.
    const std::unique_ptr<QImage> image(img);
    if (!image)
        return;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    // An image the writer refuses goes out with an empty payload.
    const QByteArray jpeg = writer.write(*image) ? buffer.data() : QByteArray();
    // Base64 makes 4 characters of every 3 bytes: a 30000-byte JPEG becomes 40000 characters, plus
    // the marker and the 23-character prefix, all in one datagram.
    m_endpoint->send(QByteArray(1, kImageMarker) + "data:image/jpeg;base64," + jpeg.toBase64());
}

void RemoteMediaObjectWrapper::closeWindow()
{
    sendWord(Word::exit);
}

void RemoteMediaObjectWrapper::sendCommand(const QString& data)
{
    // Bypasses commandDatagram(), so the caller must supply the complete text of the datagram.
    m_endpoint->send(data.toUtf8());
}

void RemoteMediaObjectWrapper::processDatagram(const QByteArray& data)
{
    const Command command = splitCommand(data);
    // A tick without an argument is dropped rather than reported as position 0; words other than
    // these two are ignored.
    if (command.word == Word::tick && command.hasArgument) {
        emit positionChanged(parseInt(command.argument));
    } else if (command.word == Word::exiting) {
        emit closeAllVideoWidget();
    }
}

void RemoteMediaObjectWrapper::sendWord(const QString& word, const QString& argument)
{
    m_endpoint->send(commandDatagram(word, argument));
}

void RemoteMediaObjectWrapper::setState(QMediaPlayer::State state)
{
    // Stored before the signal, so that a slot calling state() sees the new value. There is no
    // comparison with the old state: a second play() emits again.
    m_state = state;
    emit stateChanged(state);
}
