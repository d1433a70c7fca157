/*
 * Starts a tool from a QProcess that lives on the stack.
 */
#include <QProcess>
void runTool()
{
    QProcess tool;
    tool.start(QStringLiteral("tool"), {});
}
