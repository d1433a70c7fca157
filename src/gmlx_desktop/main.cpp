/*
 * Starts the program; the window is declared after the QApplication so that it is destroyed first.
 */
#include "View/Shell/MainWindow.h"
#include "View/Shell/ProgramSetup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    prepareProgram();
    QApplication app(argc, argv);
    setUpProgram();
    MainWindow window(programTitle(), nullptr, Qt::WindowFlags());
    window.show();
    return QApplication::exec();
}
