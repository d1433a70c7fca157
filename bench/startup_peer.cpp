// The start-up benchmark's floor: a bare QMainWindow with a QWebEngineView,
// under the probe of gmlx_desktop_probe (StartupProbe.h).
#include "StartupProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QWebEngineView>

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QMainWindow window;
    window.setCentralWidget(new QWebEngineView(&window));
    window.resize(1024, 768);
    return execProbed(window, clock);
}
