// The median wall time of repeated runs, for the plain timing programs.
#ifndef ORVANE_BENCH_MEDIAN_H
#define ORVANE_BENCH_MEDIAN_H

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// Median seconds of `runs` runs of `work`, `prepare` untimed before each.
inline double median(const std::function<void()>& prepare, const std::function<void()>& work, int runs = 7)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        seconds.push_back(timer.nsecsElapsed() * 1e-9);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

inline double median(const std::function<void()>& work, int runs = 7)
{
    return median([] {}, work, runs);
}

#endif
