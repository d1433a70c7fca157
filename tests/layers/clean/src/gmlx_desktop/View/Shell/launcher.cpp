#include "Process/ChildProcess.h"
#include <QLocale>
#include <QPointer>
#include <QProcess>
// Not QProcess::startDetached(program, arguments): fork() would leak.
/* QProcess process; */
QPointer<ChildProcess::Process> m_process;
ChildProcess::Process* process() const
{
    return m_process;
}
void run()
{
    ChildProcess::Process process;
    ChildProcess::start(&process, QStringLiteral("x"), {});
    process.waitForFinished();
    const bool ended = process.exitStatus() == QProcess::NormalExit;
    QObject::connect(&process, &QProcess::errorOccurred, [](QProcess::ProcessError) {});
    QObject::connect(&process, &QProcess::started, [] {});
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), [] {});
    findChild<ChildProcess::Process*>()->start(QStringLiteral("x"), {});
    ChildProcess::startDetached(QStringLiteral("x"), {});
    const QLocale locale = QLocale::system();
    filesystem().execution();
    qWarning() << "system (" << ended;
    process.kill(); // not system (
    /* The editor's own start,
       system ("x"), is not ours. */
    const QString quoted = QChar('"') + QStringLiteral("system (x)") + QChar('"');
    const char* script = R"(echo "system (x)")";
}
