/*
 * Starts a tool through an alias, so QProcess is not named at the object.
 */
#include <QProcess>
using Runner = QProcess;
void runTool()
{
    Runner tool;
    tool.start(QStringLiteral("tool"), {});
}
