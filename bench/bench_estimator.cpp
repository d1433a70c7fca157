// The estimator over one hour at 100 Hz (360,000 samples): the forward and
// the backward pass against real time (10 ms a sample) and against a floor in
// the same run, a plain loop doing per sample the dense 9 x 9 products
// F P F' and one 9 x 9 LU solve on arrays.
#include "SyntheticTrajectory.h"
#include "fwkEstimator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Times the two estimator passes and a hand-written floor with Google Benchmark, then sets their
// times against each other. The recording and the output buffers are built once, on first use, and
// shared by the benchmarks. The backward pass reads the records that a forward pass has left in
// those buffers, so a forward pass has to run first. SummaryReporter collects the mean times while
// the benchmarks run, and main prints the comparison only after they have finished.
constexpr double kHourSeconds = 3600.0;

const SyntheticTrajectory& hour()
{
    static const SyntheticTrajectory recording = [] {
        TrajectoryOptions options;
        options.seconds = kHourSeconds;
        return makeTrajectory(options);
    }();
    return recording;
}

struct Buffers {
    // The cast makes the product a size_t before the multiplication; records is one flat array
    // with VDM_RECORD_SIZE doubles for each sample.
    explicit Buffers(int n) : forward(n), backward(n), records(static_cast<size_t>(n) * VDM_RECORD_SIZE) {}
    EstimatorOutputs forward;
    EstimatorOutputs backward;
    std::vector<double> records;
};

Buffers& buffers()
{
    // Sized from hour(), so the first call also generates the recording if nothing has asked for
    // it yet.
    static Buffers b(hour().n);
    return b;
}

// Fills b.records, which BM_Backward later reads from the same static buffers.
void forwardPass()
{
    const SyntheticTrajectory& rec = hour();
    Buffers& b = buffers();
    VDM_initialize(nullptr, nullptr, nullptr);
    VDM_phaseA_forward(rec.n, rec.inputs().data(), b.forward.pointers().data(), b.records.data());
}

void BM_Forward(benchmark::State& state)
{
    // The recording and the arrays are made and first touched before timing.
    forwardPass();
    for (auto _ : state) {
        forwardPass();
        // Makes the compiler assume memory is read here, so the writes to the output arrays cannot
        // be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * hour().n);
}

void BM_Backward(benchmark::State& state)
{
    // Run here, untimed, so that the records are filled even when a filter selects this benchmark
    // alone; otherwise they would still be zero.
    forwardPass();
    Buffers& b = buffers();
    for (auto _ : state) {
        // Clears the backward work area and counter; the records stay.
        VDM_initialize(nullptr, nullptr, nullptr);
        // Inversion, backward pass and finalize run in this order inside the timed loop, so the
        // reported time covers all three and the initialisation.
        VDM_phaseB_inversion();
        VDM_phaseC_backwards(hour().n, nullptr, b.backward.pointers().data(), b.records.data());
        VDM_finalize();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * hour().n);
}

// The floor: per sample P = F P F' + Q with dense loops, then P x = b by an
// LU factorisation with partial pivoting and one forward and back
// substitution.
void BM_Floor(benchmark::State& state)
{
    const int n = static_cast<int>(std::lround(kHourSeconds * 100.0));
    // F is the identity plus six off-diagonal terms, but the loops below multiply its zeros too,
    // so the work per sample stays that of a dense matrix.
    double F[9][9] = {};
    double Q[9][9] = {};
    for (int i = 0; i < 9; ++i) {
        F[i][i] = 1.0;
        Q[i][i] = 1e-6;
    }
    F[0][2] = -0.2;
    F[0][5] = 0.01;
    F[1][2] = 0.15;
    F[1][5] = 0.008;
    F[2][3] = -0.01;
    F[5][6] = -0.01;
    for (auto _ : state) {
        // P starts again from the identity in every iteration, so each one repeats the same
        // 360,000 steps.
        double P[9][9] = {};
        for (int i = 0; i < 9; ++i)
            P[i][i] = 1.0;
        double sum = 0.0;
        for (int k = 0; k < n; ++k) {
            // F P needs its own array because P is still being read while the product is formed.
            double FP[9][9];
            for (int r = 0; r < 9; ++r) {
                for (int c = 0; c < 9; ++c) {
                    double s = 0.0;
                    for (int m = 0; m < 9; ++m)
                        s += F[r][m] * P[m][c];
                    FP[r][c] = s;
                }
            }
            for (int r = 0; r < 9; ++r) {
                for (int c = 0; c < 9; ++c) {
                    // Starting from Q adds it in the same loop; F[c][m] with the column first is
                    // the transpose.
                    double s = Q[r][c];
                    for (int m = 0; m < 9; ++m)
                        s += FP[r][m] * F[c][m];
                    P[r][c] = s;
                }
            }
            // The elimination overwrites its matrix, and P is needed unchanged for the next
            // sample.
            double A[9][9];
            double x[9];
            int perm[9];
            for (int r = 0; r < 9; ++r) {
                perm[r] = r;
                x[r] = 1.0;
                for (int c = 0; c < 9; ++c)
                    A[r][c] = P[r][c];
            }
            // Factorises in place: the multipliers take the cells below the diagonal and U the
            // rest, while the unit diagonal of L is implied.
            for (int j = 0; j < 9; ++j) {
                int p = j;
                for (int r = j + 1; r < 9; ++r) {
                    if (std::fabs(A[r][j]) > std::fabs(A[p][j]))
                        p = r;
                }
                if (p != j) {
                    // Whole rows are swapped, stored multipliers included, so that L stays in step
                    // with perm.
                    for (int c = 0; c < 9; ++c)
                        std::swap(A[j][c], A[p][c]);
                    std::swap(perm[j], perm[p]);
                }
                for (int r = j + 1; r < 9; ++r) {
                    A[r][j] /= A[j][j];
                    for (int c = j + 1; c < 9; ++c)
                        A[r][c] -= A[r][j] * A[j][c];
                }
            }
            double y[9];
            for (int i = 0; i < 9; ++i) {
                y[i] = x[perm[i]];
                for (int m = 0; m < i; ++m)
                    y[i] -= A[i][m] * y[m];
            }
            // Runs upwards because y[i] needs the entries after it already solved.
            for (int i = 8; i >= 0; --i) {
                for (int m = i + 1; m < 9; ++m)
                    y[i] -= A[i][m] * y[m];
                y[i] /= A[i][i];
            }
            // y[0] is solved last, from the other entries; summing it and handing the sum to
            // DoNotOptimize keeps the solves from being removed.
            sum += y[0];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(P);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Mean real time per iteration of each benchmark, in seconds.
std::map<std::string, double> g_seconds;

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            // Skips aggregate rows such as mean or median. The accumulated time is the total over
            // all iterations, so 2 s over 4 iterations is stored as 0.5 s; with repetitions the
            // last one stays.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                g_seconds[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
        }
        ConsoleReporter::ReportRuns(reports);
    }
};

void printSummary()
{
    const double samples = kHourSeconds * 100.0;
    const auto seconds = [](const char* name) {
        const auto it = g_seconds.find(name);
        return it == g_seconds.end() ? 0.0 : it->second;
    };
    const double forward = seconds("BM_Forward");
    const double backward = seconds("BM_Backward");
    const double floor = seconds("BM_Floor");
    // A benchmark left out by a filter reads as 0, and then no summary is printed, which also
    // avoids dividing by zero.
    if (forward <= 0.0 || backward <= 0.0 || floor <= 0.0)
        return;
    const double both = forward + backward;
    // For example, 0.36 s for the hour over 360,000 samples gives 1000 ns a sample.
    std::printf("\nper sample: forward %.0f ns, backward %.0f ns, both %.0f ns, floor %.0f ns\n",
                forward / samples * 1e9, backward / samples * 1e9, both / samples * 1e9,
                floor / samples * 1e9);
    std::printf("against real time (10 ms a sample): forward %.2e, backward %.2e, both %.2e\n",
                forward / kHourSeconds, backward / kHourSeconds, both / kHourSeconds);
    std::printf("against the floor: forward %.2fx, backward %.2fx, both %.2fx (target <= 3x)\n",
                forward / floor, backward / floor, both / floor);
    std::printf("one hour forward and backward: %.3f s (target < 1 s)\n", both);
}

} // namespace

BENCHMARK(BM_Forward)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Backward)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Removes the flags it recognises from argv, so the check after it sees only the unknown ones.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary();
    benchmark::Shutdown();
    return 0;
}
