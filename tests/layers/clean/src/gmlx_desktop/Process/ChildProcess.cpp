/*
 * Starts programs through QProcess, posix_spawnp and fork, adding up the results of the last two.
 */
#include <QProcess>
#include <spawn.h>
class Process : public QProcess {};
bool startDetached()
{
    return QProcess::startDetached(QString(), {});
}
int spawn()
{
    return ::posix_spawnp(nullptr, "x", nullptr, nullptr, nullptr, nullptr) + ::fork();
}
