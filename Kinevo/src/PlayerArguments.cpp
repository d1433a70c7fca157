/*
 * Maps the positional arguments to title and scene; value() yields an empty string for a missing
 * one, so no count check is needed.
 */
#include "PlayerArguments.h"

PlayerArguments playerArguments(const QStringList& arguments)
{
    PlayerArguments result;
    result.title = arguments.value(0);
    const bool overlaid = arguments.value(1) == QLatin1String("overlaid");
    result.scene = QUrl(overlaid ? QStringLiteral("qrc:/qml/overlaidVideo.qml")
                                 : QStringLiteral("qrc:/qml/normalVideo.qml"));
    return result;
}
