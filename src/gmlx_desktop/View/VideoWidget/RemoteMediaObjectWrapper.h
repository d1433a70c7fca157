// The application's end of the player protocol: looks to the video gadgets
// like a small media player and turns each call into a datagram for the
// player program; the player's position reports and its closing come back as
// signals. Its state follows only its own calls.
#ifndef GMLX_REMOTE_MEDIA_OBJECT_WRAPPER_H
#define GMLX_REMOTE_MEDIA_OBJECT_WRAPPER_H

#include <QByteArray>
#include <QMediaPlayer>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>

class ProtocolEndpoint;
class QImage;
class QPainterPath;

class RemoteMediaObjectWrapper : public QObject {
    Q_OBJECT

public:
    // The player's video length is never known: every seek is allowed.
    static constexpr qint64 kDuration = 50000000;

    // Binds the application's port at once, before any player is started, so
    // that the player's one accepted peer is this controller.
    explicit RemoteMediaObjectWrapper(QObject* parent);

    // False when another socket holds the application's port: nothing from
    // the player can arrive then.
    bool isListening() const;
    QString listenError() const;

signals:
    void closeAllVideoWidget();
    void positionChanged(qlonglong position);
    void stateChanged(QMediaPlayer::State state);

public slots:
    void setNotifyInterval(int milliSeconds);
    // "setMedia" with the URL, then stop().
    void setMedia(const QUrl& path);
    // The three state calls emit stateChanged before they send.
    void stop();
    void play();
    void pause();
    void setPosition(qlonglong position);
    bool isSeekable() const { return true; }
    QMediaPlayer::State state() const { return m_state; }
    qint64 position() const { return m_position; }
    qint64 duration() const { return kDuration; }

    // The overlay's values.
    void setNormalMode(bool mode);
    void setCurrentLap(const QString& st);
    void setTotalLap(const QString& st);
    void setLapTime(const QString& st);
    void setDeltaTime(const QString& st);
    void setGearMode(const QString& st);
    void setGear(const QString& st);
    void setSpeed(const QString& st);
    void setUnit(const QString& st);
    void setRefTime(const QString& st);
    void setDeltaColor(const QString& st);
    void setDriver(const QString& st);
    void setCircuit(const QString& st);
    void setWeather(const QString& st);
    void setTime(const QString& st);
    void setDate(const QString& st);
    // x and y rounded to whole pixels of the overlay's track canvas.
    void sendCurrentPosition(const QPointF& pos);
    void sendRPM(int val);
    // The outline as one "#" datagram; one too large for a datagram is not
    // sent.
    void sendTrack(const QPainterPath& path);
    // Takes ownership of the image and sends it as inline JPEG data.
    void sendImage(QImage* img);
    // Tells the player to end.
    void closeWindow();
    void sendCommand(const QString& data);
    void processDatagram(const QByteArray& data);

private:
    void sendWord(const QString& word, const QString& argument = QString());
    void setState(QMediaPlayer::State state);

    ProtocolEndpoint* m_endpoint;
    QMediaPlayer::State m_state = QMediaPlayer::StoppedState;
    qint64 m_position = 0;
};

#endif
