/*
 * Starts the given program detached, without arguments, and reports whether it started.
 */
#include <QProcess>
bool startPlayer(const QString& program)
{
    return QProcess::startDetached(program, {});
}
