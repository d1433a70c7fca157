// Runs a piece of a benchmark in a child process of its own, so that the peak
// resident size reported is that piece's alone; the resident size now.
#ifndef ORVANE_BENCH_CHILD_H
#define ORVANE_BENCH_CHILD_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

struct Run {
    double seconds = 0;
    long peakKiB = 0;
};

// Runs `work` (returning true on success) in a child; its wall time and peak
// resident size. A failed run ends the program with a line naming `program`.
template <class Work> Run inChild(const char* program, Work work)
{
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    struct rusage usage;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: a run failed\n", program);
        std::exit(1);
    }
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// The resident size of this process now, in MiB (0 when unknown).
inline double residentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

#endif
