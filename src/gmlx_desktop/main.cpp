#include "AppConstants.h"
#include "View/Shell/GadgetFamilies.h"
#include "View/Shell/MainWindow.h"

#include "StartupProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaType>

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, true);
    // The help view and, later, the map share OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qRegisterMetaType<DataSetType_t>("DataSetType_t");

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orvane.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Telemetry"));
    Q_INIT_RESOURCE(gmlx_desktop);

    registerGadgetFamilies();
    MainWindow window(QStringLiteral("Orvane Telemetry"));
    return execMainWindow(window, clock);
}
