/*
 * Starts the player twice, first through an object, then detached.
 */
#include <QProcess>
void startPlayer()
{
    QProcess player;
    player.start(QStringLiteral("Kinevo"), {});
    QProcess::startDetached(QStringLiteral("Kinevo"), {});
}
