#include "View/MainWindow.h"
#include "View/ProgramSetup.h"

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
