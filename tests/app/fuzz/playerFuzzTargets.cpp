/*
 * Turns arbitrary bytes into one datagram and runs the player protocol's readers on it, aborting
 * the process at the first broken rule. A datagram that starts with the path marker goes through
 * the path reader; whatever its first byte, it is then split as a command. The argument of that
 * command feeds the number, position and media checks, which also write values back and read them
 * again. Nothing is kept between runs, so an input fails or passes by its bytes alone.
 */
#include "playerFuzzTargets.h"

#include "protocol/PlayerProtocol.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace PlayerProtocol;

namespace {

// Does not return, so a check needs no else branch after it. The flush comes first because abort()
// need not write out buffered output.
[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "\nfuzz player_datagrams: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void checkPath(const QByteArray& datagram)
{
    const std::optional<QVector<PathElement>> path = readPath(datagram);
    if (!path)
        return;
    // One byte is the marker, the rest are whole elements: 1 + 2 * kPathElementBytes bytes allow
    // at most two.
    if (path->size() > (datagram.size() - 1) / kPathElementBytes)
        broken("more path elements than bytes for them");
    for (const PathElement& element : *path) {
        if (element.type < PathElement::MoveTo || element.type > PathElement::CurveToData)
            broken("path element of an unknown type");
        if (!std::isfinite(element.x) || !std::isfinite(element.y))
            broken("path element with a coordinate that is not finite");
    }
}

void checkNumbers(const QString& argument)
{
    const int asInt = parseInt(argument);
    const qint64 asInt64 = parseInt64(argument);
    // A result of 0 is not compared: 3000000000 fits 64 bits but not an int, so the two readers
    // may differ there.
    if (asInt != 0 && asInt64 != asInt)
        broken("an int that does not read as the same 64-bit int");
    if (parseInt64(QString::number(asInt64)) != asInt64)
        broken("a 64-bit int that does not read back from its text");
    if (const std::optional<std::pair<int, int>> position = parsePosition(argument)) {
        // Compares optionals, so a rewritten position that no longer parses counts as a mismatch
        // too.
        if (parsePosition(positionArgument(position->first, position->second)) != position)
            broken("a position that does not read back from its text");
    } else if (argument.contains(QLatin1Char('#'))) {
        broken("a position with a \"#\" not read");
    }
}

void checkMedia(const QString& argument)
{
    if (const std::optional<QUrl> url = localMediaUrl(argument)) {
        if (!url->isLocalFile() || url->toLocalFile().isEmpty())
            broken("a media URL taken that is no local file");
    }
    // Any file name survives the "setMedia" datagram, separators included
    // (names with Unicode noncharacters aside: QUrl decodes those to U+FFFD).
    const QString file = QFileInfo(QLatin1Char('/') + QString(argument).remove(QChar(0))).absoluteFilePath();
    // Whole code points are needed, since noncharacters above U+FFFF, such as U+1FFFE, take two
    // QChars.
    for (const uint codePoint : file.toUcs4()) {
        if (QChar::isNonCharacter(codePoint))
            return;
    }
    const Command command = splitCommand(commandDatagram(Word::setMedia, mediaArgument(file)));
    const std::optional<QUrl> url = localMediaUrl(command.argument);
    if (command.word != Word::setMedia || !url || url->toLocalFile() != file)
        broken("a file name that does not survive the setMedia datagram");
}

} // namespace

int fuzzPlayerDatagrams(const uint8_t* data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), int(size));
    // The emptiness test must come first, as at(0) needs at least one byte.
    if (!datagram.isEmpty() && datagram.at(0) == kPathMarker)
        checkPath(datagram);

    const Command command = splitCommand(datagram);
    if (command.word.contains(QLatin1Char(kSeparator)) || command.argument.contains(QLatin1Char(kSeparator)))
        broken("a command part holds the separator");
    // The command text ends at the first NUL, so a separator behind it must not yield an argument.
    const int zero = datagram.indexOf('\0');
    const QByteArray text = zero < 0 ? datagram : datagram.left(zero);
    if (command.hasArgument != text.contains(kSeparator))
        broken("an argument found without a separator, or lost with one");
    if (splitCommand(commandDatagram(command.word, command.argument)).argument != command.argument)
        broken("a command that does not read back from its datagram");
    checkNumbers(command.argument);
    checkMedia(command.argument);
    return 0;
}
