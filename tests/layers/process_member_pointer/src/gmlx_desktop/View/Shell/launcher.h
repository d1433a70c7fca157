/*
 * Starts a QProcess it is handed but does not own; its program must be set beforehand.
 */
#include <QProcess>
class Launcher {
public:
    explicit Launcher(QProcess* tool) : m_tool(tool) {}
    void run() { m_tool->start(); }

private:
    QProcess* m_tool;
};
