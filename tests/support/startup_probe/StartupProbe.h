#pragma once

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

// The start-up probe of the benchmark and the end-to-end test. At the
// window's first expose it prints one line with the milliseconds since the
// clock started and quits with the event loop's result 0. Given a ".png"
// path, it first lets the window settle, saves a picture of it there and
// prints its title, dock object names and menu titles. Header-only, so that
// the benchmark's peer program probes the same way.
class StartupProbe : public QObject {
public:
    StartupProbe(const QElapsedTimer& clock, const QString& picture) : m_clock(clock)
    {
        if (picture.endsWith(QLatin1String(".png")))
            m_picture = picture;
    }

    void watch(QWidget* widget)
    {
        m_widget = widget;
        QWindow* window = widget->windowHandle();
        // The start-up may already have shown the window maximised: then it
        // is exposed by the time the constructor returns.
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
        if (m_picture.isEmpty()) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
        }
        // Events queued by the start-up (a session reopened, deferred
        // layouts) are painted before the picture is taken.
        QTimer::singleShot(kSettleMs, this, [this] {
            if (m_widget)
                describe(*m_widget);
            QCoreApplication::exit(m_widget && m_widget->grab().save(m_picture) ? 0 : 1);
        });
    }

    static void describe(QWidget& widget)
    {
        std::printf("title: %s\n", qUtf8Printable(widget.windowTitle()));
        auto* window = qobject_cast<QMainWindow*>(&widget);
        if (!window)
            return;
        QStringList docks;
        for (const QDockWidget* dock : window->findChildren<QDockWidget*>())
            docks << dock->objectName();
        docks.sort();
        QStringList menus;
        for (const QAction* action : window->menuBar()->actions())
            if (action->isVisible())
                menus << action->text();
        std::printf("docks: %s\nmenus: %s\n", qUtf8Printable(docks.join(", ")),
                    qUtf8Printable(menus.join(", ")));
        std::fflush(stdout);
    }

    static constexpr int kSettleMs = 1500;
    const QElapsedTimer& m_clock;
    QPointer<QWidget> m_widget;
    QString m_picture;
    bool m_done = false;
};

// Shows the window, probes it and runs the event loop; the first argument of
// the command line, when there is one, names the picture.
inline int execProbed(QWidget& window, const QElapsedTimer& clock)
{
    StartupProbe probe(clock, QCoreApplication::arguments().value(1));
    window.show();
    probe.watch(&window);
    return QApplication::exec();
}
