// The playback clock: a QTimer that keeps its own time in whole milliseconds
// and, at each tick, advances it by the interval and announces it.
#ifndef GMLX_PLAYBACK_TIMER_H
#define GMLX_PLAYBACK_TIMER_H

#include <QTimer>

class PlaybackTimer : public QTimer {
    Q_OBJECT

public:
    PlaybackTimer(int interval, QObject* parent);

    int counter() const { return m_counter; }
    // 0 or less: the timer never stops by itself.
    void setMaximumTime(double time);

signals:
    void goToTime(double time);

public slots:
    void stop();
    // Follows a time from outside only when it lies more than one interval
    // away, so the timer's own ticks coming back leave the counter alone.
    void updateTime(double time);
    void reset(double resetTime);

private slots:
    void increment();

private:
    int m_counter = 0;
    int m_maximumTime = -1;
};

#endif
