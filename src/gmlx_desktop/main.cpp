#include "View/Shell/MainWindow.h"
#include "View/Shell/ProgramSetup.h"

#include "StartupProbe.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    prepareProgram();
    QApplication app(argc, argv);
    setUpProgram();
    MainWindow window(programTitle());
    return execMainWindow(window, clock);
}
