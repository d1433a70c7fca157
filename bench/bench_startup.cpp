// Start-up time of gmlx_desktop against a bare QMainWindow + QWebEngineView
// program (bench_startup_peer). Each run is a fresh process with a home of its
// own under /tmp; the cases of a round run one after the other, the order
// rotating from round to round. A run is timed from just before fork to the
// moment its "first expose <ms> ms" line is read (wall), and the line's own
// figure (from the start of main) is kept too. Prints the runs, the medians
// and the medians of the per-round ratios against the peer.
//
//   bench_startup [rounds]      (needs a display: run it under xvfb-run -a)
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    const char* program;
    bool session; // home seeded with the sample and a session to reopen
};

struct Run {
    double wallMs = -1;  // fork to the probe line
    double probeMs = -1; // the probe's own figure (since main began)
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The home scripts/run.sh makes: the sample circuits under .QVN/tracks and
// the first session stored as the one to reopen.
bool seedHome(const fs::path& home)
{
    const fs::path tracks = home / ".QVN" / "tracks";
    std::error_code ec;
    fs::create_directories(tracks, ec);
    std::vector<fs::path> circuits;
    for (const auto& entry : fs::directory_iterator(fs::path(ORVANE_SAMPLE_DATA_DIR) / "sample", ec))
        if (entry.is_directory())
            circuits.push_back(entry.path());
    std::sort(circuits.begin(), circuits.end());
    std::vector<fs::path> sessions;
    for (const auto& circuit : circuits) {
        fs::copy(circuit, tracks / circuit.filename(), fs::copy_options::recursive, ec);
        if (ec)
            return false;
        for (const auto& entry : fs::directory_iterator(tracks / circuit.filename()))
            if (entry.path().filename().string().rfind("001_", 0) == 0 && entry.path().extension() == ".hdf5")
                sessions.push_back(entry.path());
    }
    std::sort(sessions.begin(), sessions.end());
    if (sessions.empty())
        return false;
    std::ofstream settings(home / ".QVN" / "settings3.ini");
    settings << "[dataSession]\nsession=" << sessions.front().string() << "\n";
    return bool(settings);
}

Run runOnce(const Case& c)
{
    Run run;
    char pattern[] = "/tmp/orvane_bench_start_XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return run;
    const fs::path home(pattern);
    if (c.session && !seedHome(home)) {
        std::fprintf(stderr, "cannot seed %s from %s\n", pattern, ORVANE_SAMPLE_DATA_DIR);
        fs::remove_all(home);
        return run;
    }
    const std::string log = (home / "stderr.log").string();

    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        if (FILE* err = std::freopen(log.c_str(), "w", stderr); err == nullptr)
            _exit(126);
        setenv("HOME", pattern, 1);
        if (getuid() == 0)
            setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        execl(c.program, c.program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Lines of the child's stdout until the probe's; a run that shows no
    // window within a minute is killed and counted as failed.
    std::string pending;
    const auto deadline = start + std::chrono::seconds(60);
    while (run.wallMs < 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char chunk[256];
        const ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        pending.append(chunk, size_t(got));
        for (size_t eol; run.wallMs < 0 && (eol = pending.find('\n')) != std::string::npos;) {
            long long ms = 0;
            if (std::sscanf(pending.substr(0, eol).c_str(), "first expose %lld ms", &ms) == 1) {
                const auto now = std::chrono::steady_clock::now();
                run.wallMs = std::chrono::duration<double, std::milli>(now - start).count();
                run.probeMs = double(ms);
            }
            pending.erase(0, eol + 1);
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: exit status %d, stderr kept in %s\n", c.name, status, log.c_str());
        run.wallMs = -1;
        return run;
    }
    fs::remove_all(home);
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no DISPLAY: run under xvfb-run -a\n");
        return 2;
    }
    const std::array<Case, 3> cases = {{
        {"gmlx_desktop, session reopened", ORVANE_APP, true},
        {"gmlx_desktop, no session", ORVANE_APP, false},
        {"peer (QMainWindow + QWebEngineView)", ORVANE_PEER, false},
    }};
    // One untimed run of each first: the disk cache and the fontconfig cache.
    for (const auto& c : cases)
        runOnce(c);

    std::array<std::vector<Run>, 3> runs;
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < cases.size(); ++k) {
            const size_t i = (k + size_t(round)) % cases.size();
            const Run run = runOnce(cases[i]);
            runs[i].push_back(run);
            std::printf("round %d  %-38s wall %7.1f ms  probe %5.0f ms\n", round + 1, cases[i].name,
                        run.wallMs, run.probeMs);
            std::fflush(stdout);
        }
    }

    std::printf("\nmedians of %d rounds (wall = fork to the probe line; probe = the line's figure)\n",
                rounds);
    const std::vector<Run>& peer = runs[2];
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<double> wall, probe, wallRatio, probeRatio;
        for (size_t r = 0; r < runs[i].size(); ++r) {
            if (runs[i][r].wallMs < 0)
                continue;
            wall.push_back(runs[i][r].wallMs);
            probe.push_back(runs[i][r].probeMs);
            if (peer[r].wallMs > 0) {
                wallRatio.push_back(runs[i][r].wallMs / peer[r].wallMs);
                if (peer[r].probeMs > 0)
                    probeRatio.push_back(runs[i][r].probeMs / peer[r].probeMs);
            }
        }
        std::printf("%-38s wall %7.1f ms  probe %6.1f ms", cases[i].name, median(wall), median(probe));
        if (i != 2)
            std::printf("  / peer: wall %.2fx  probe %.2fx  (%zu ok runs; target <= 1.5x)", median(wallRatio),
                        median(probeRatio), wall.size());
        std::printf("\n");
    }
    return 0;
}
