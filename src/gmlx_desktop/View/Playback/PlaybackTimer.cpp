#include "View/Playback/PlaybackTimer.h"

#include <QtGlobal>

#include <climits>
#include <cstdlib>

PlaybackTimer::PlaybackTimer(int interval, QObject* parent) : QTimer(parent)
{
    // Ticks on the interval's grid: a coarse timer may fire each tick a few
    // milliseconds late and counts the next interval from there.
    setTimerType(Qt::PreciseTimer);
    setInterval(interval);
    connect(this, &QTimer::timeout, this, &PlaybackTimer::increment);
}

void PlaybackTimer::setMaximumTime(double time)
{
    m_maximumTime = int(time);
}

void PlaybackTimer::stop()
{
    QTimer::stop();
}

void PlaybackTimer::updateTime(double time)
{
    // Truncated toward zero; a time beyond the int range counts as its edge.
    const int n = int(qBound(double(INT_MIN), time, double(INT_MAX)));
    if (std::llabs(static_cast<long long>(n) - m_counter) > interval())
        m_counter = n;
}

void PlaybackTimer::reset(double resetTime)
{
    stop();
    updateTime(resetTime);
}

void PlaybackTimer::increment()
{
    m_counter += interval();
    if (m_counter < m_maximumTime || m_maximumTime <= 0)
        emit goToTime(m_counter);
    else
        stop();
}
