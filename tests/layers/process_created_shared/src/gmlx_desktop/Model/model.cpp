/*
 * Starts a tool through a QProcess that QSharedPointer creates and owns.
 */
#include <QProcess>
#include <QSharedPointer>
void runTool()
{
    const auto tool = QSharedPointer<QProcess>::create();
    tool->start(QStringLiteral("tool"), {});
}
