#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

// ORVANE_STARTUP_PROBE: the start-up benchmark's probe. At the main window's
// first expose the program prints one line with the milliseconds since main
// began and quits with the event loop's result 0. Header-only, so that the
// benchmark's peer program probes the same way.
class StartupProbe : public QObject {
public:
    explicit StartupProbe(const QElapsedTimer& clock) : m_clock(clock) {}

    // The start-up may already have shown the window maximised: then it is
    // exposed by the time the constructor returns.
    void watch(QWindow* window)
    {
        if (window->isExposed())
            report();
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed())
            report();
        return QObject::eventFilter(watched, event);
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

    const QElapsedTimer& m_clock;
    bool m_done = false;
};

// Shows the main window, probes it when ORVANE_STARTUP_PROBE is set and runs
// the event loop.
inline int execMainWindow(QWidget& window, const QElapsedTimer& clock)
{
    StartupProbe probe(clock);
    window.show();
    if (qEnvironmentVariableIsSet("ORVANE_STARTUP_PROBE"))
        probe.watch(window.windowHandle());
    return QApplication::exec();
}
