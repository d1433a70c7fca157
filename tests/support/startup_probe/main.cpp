// gmlx_desktop_probe: gmlx_desktop's start-up (main()'s set-up and main
// window) under the start-up probe, for the start-up benchmark and the
// end-to-end test.
//   gmlx_desktop_probe [picture.png]
#include "StartupProbe.h"

#include "View/Shell/MainWindow.h"
#include "View/Shell/ProgramSetup.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    prepareProgram();
    QApplication app(argc, argv);
    setUpProgram();
    MainWindow window(programTitle(), nullptr, Qt::WindowFlags());
    return execProbed(window, clock);
}
