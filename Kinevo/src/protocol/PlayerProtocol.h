// The wire format shared by the player and the application that drives it:
// the two loopback ports, the command words and the pure functions that read
// and write datagrams. Qt Core only, so that both ends and the fuzz harness
// link the same code.
#ifndef KINEVO_PLAYER_PROTOCOL_H
#define KINEVO_PLAYER_PROTOCOL_H

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace PlayerProtocol {

// Each end binds its own port on 127.0.0.1 and sends to the other's.
constexpr quint16 kPlayerPort = 37755;
constexpr quint16 kApplicationPort = 37756;

// First bytes of the two binary forms; any other first byte starts a text
// command.
constexpr char kPathMarker = '#';
constexpr char kImageMarker = ';';
constexpr char kSeparator = ';';

namespace Word {
// Application to player: transport.
inline const QString setNotifyInterval = QStringLiteral("setNotifyInterval");
inline const QString setMedia = QStringLiteral("setMedia");
inline const QString play = QStringLiteral("play");
inline const QString pause = QStringLiteral("pause");
inline const QString stop = QStringLiteral("stop");
inline const QString setPosition = QStringLiteral("setPosition");
inline const QString currentPosition = QStringLiteral("currentPosition");
inline const QString sendRPM = QStringLiteral("sendRPM");
inline const QString show = QStringLiteral("show");
inline const QString exit = QStringLiteral("exit");
// Application to player: the overlay scene's text setters.
inline const QString setMode = QStringLiteral("setMode");
inline const QString setCurrentLap = QStringLiteral("setCurrentLap");
inline const QString setTotalLap = QStringLiteral("setTotalLap");
inline const QString setLapTime = QStringLiteral("setLapTime");
inline const QString setDeltaTime = QStringLiteral("setDeltaTime");
inline const QString setGearMode = QStringLiteral("setGearMode");
inline const QString setGear = QStringLiteral("setGear");
inline const QString setSpeed = QStringLiteral("setSpeed");
inline const QString setUnit = QStringLiteral("setUnit");
inline const QString setRefTime = QStringLiteral("setRefTime");
inline const QString setDeltaColor = QStringLiteral("setDeltaColor");
inline const QString setDriver = QStringLiteral("setDriver");
inline const QString setCircuit = QStringLiteral("setCircuit");
inline const QString setWeather = QStringLiteral("setWeather");
inline const QString setTime = QStringLiteral("setTime");
inline const QString setDate = QStringLiteral("setDate");
// Player to application.
inline const QString tick = QStringLiteral("tick");
inline const QString exiting = QStringLiteral("exiting");
} // namespace Word

// The overlay words whose text goes unchanged to the scene function of the
// same name.
const QVector<QString>& sceneWords();
bool isSceneWord(const QString& word);

// A text datagram: decoded as UTF-8 up to the first zero byte and split at
// every ";" keeping empty parts; part 0 is the word, part 1 the argument and
// further parts are dropped.
struct Command {
    QString word;
    QString argument;
    bool hasArgument = false;
};
Command splitCommand(const QByteArray& datagram);

// "word;argument" as UTF-8; the ";" is written even without an argument.
QByteArray commandDatagram(const QString& word, const QString& argument = QString());

// Decimal integers as the protocol writes them. Text that does not parse as a
// whole, or lies outside the type, counts as 0.
int parseInt(const QString& text);
qint64 parseInt64(const QString& text);
// "x#y": the first two parts at "#" as ints; nothing without a "#".
std::optional<std::pair<int, int>> parsePosition(const QString& text);
QString positionArgument(int x, int y);

// The track outline: "#" followed by a QPainterPath in QDataStream's form
// (element count, then per element a 32-bit type and two doubles, then the
// closing-subpath start and the fill rule).
struct PathElement {
    enum Type { MoveTo = 0, LineTo = 1, CurveTo = 2, CurveToData = 3 };
    int type = MoveTo;
    double x = 0.0;
    double y = 0.0;
};
constexpr int kPathElementBytes = 4 + 8 + 8;
constexpr int kPathFrameBytes = 4 + 4 + 4;

// Reads the path of a "#" datagram (the marker included). The element count
// is checked against the bytes present before anything is allocated; types
// must be 0 to 3 and coordinates finite, and the stream must end well.
// Nothing on any failure.
std::optional<QVector<PathElement>> readPath(const QByteArray& datagram);

// The media a "setMedia" argument names: only a local file URL is taken.
std::optional<QUrl> localMediaUrl(const QString& argument);
// The "setMedia" argument for a local file: its file URL with every byte
// outside the unreserved set and "/" percent-encoded, so that ";" and "#"
// in folder names travel intact.
QString mediaArgument(const QString& localFile);

// An image datagram's location is taken only as inline image data.
bool isImageLocation(const QString& location);

} // namespace PlayerProtocol

#endif
