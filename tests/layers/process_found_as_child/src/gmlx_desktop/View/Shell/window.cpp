/*
 * Starts the QProcess found under the window, with the program already set on it.
 */
#include <QProcess>
#include <QWidget>
void restartTool(QWidget* window)
{
    window->findChild<QProcess*>()->start();
}
