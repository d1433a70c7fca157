#include "AppConstants.h"
#include "View/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaType>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// ORVANE_STARTUP_PROBE: the start-up benchmark's probe. At the main window's
// first expose the program prints one line with the milliseconds since main
// began and quits with the event loop's result 0.
class StartupProbe : public QObject {
public:
    explicit StartupProbe(const QElapsedTimer& clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed())
            report();
        return QObject::eventFilter(watched, event);
    }

public:
    // The start-up may already have shown the window maximised: then it is
    // exposed by the time the constructor returns.
    void watch(QWindow* window)
    {
        if (window->isExposed())
            report();
        else
            window->installEventFilter(this);
    }

private:
    void report()
    {
        if (m_done)
            return;
        m_done = true;
        std::printf("first expose %lld ms\n", static_cast<long long>(m_clock.elapsed()));
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    const QElapsedTimer& m_clock;
    bool m_done = false;
};

} // namespace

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

    int result = 0;
    {
        MainWindow window(QStringLiteral("Orvane Telemetry"));
        StartupProbe probe(clock);
        window.show();
        if (qEnvironmentVariableIsSet("ORVANE_STARTUP_PROBE"))
            probe.watch(window.windowHandle());
        result = QApplication::exec();
    }
    return result;
}
