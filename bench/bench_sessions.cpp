// Listing a circuit folder of 50 synthetic session archives in "Open
// Telemetry", against the floor of a raw netCDF read of the same files in the
// same run:
//  - Raw: per file nc_open (read-only), one attribute read (the driver of the
//    session group) and nc_close;
//  - Read: per file what the picker reads for a row (read-only open of the
//    archive model, four attributes, both lap events, the lap summary and the
//    cell texts), without widgets;
//  - OpenClose: the archive model's open and close alone, /0 the full
//    read-only open that the picker uses, /1 the events-only open;
//  - Dialog: the click on the circuit in the dialog, table filling included.
// Each benchmark times one whole folder per iteration. The summary gives the
// medians and the ratios to Raw; Dialog - Read is the widgets' own share.
#include "Model/SessionInfo.h"
#include "SyntheticSession.h"
#include "View/Sessions/OpenArchiveDialog.h"
#include "fwkArchiveImpl.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <netcdf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kArchives = 50;
using Clock = std::chrono::steady_clock;

QTemporaryDir* g_tracks = nullptr;
std::vector<std::string> g_files;
std::string g_group;  // encoded netCDF name of the session group
std::string g_driver; // encoded netCDF name of its "driver" attribute
std::map<std::string, std::vector<double>> g_times;

std::string circuit()
{
    return QDir(g_tracks->path()).filePath(QStringLiteral("Circuit")).toStdString();
}

bool findEncodedNames(const std::string& file)
{
    int ncid = -1;
    if (nc_open(file.c_str(), NC_NOWRITE, &ncid) != NC_NOERR) {
        return false;
    }
    int n = 0;
    nc_inq_grps(ncid, &n, nullptr);
    std::vector<int> groups(static_cast<size_t>(std::max(n, 0)));
    nc_inq_grps(ncid, &n, groups.data());
    char name[NC_MAX_NAME + 1];
    for (int g : groups) {
        fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
        nc_inq_grpname(g, name);
        const char* plain =
            fwkNetCDFHelper::decodeName(name, &kind, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (plain == nullptr || std::strcmp(plain, synthetic::kGroup) != 0) {
            continue;
        }
        g_group = name;
        int natts = 0;
        nc_inq_natts(g, &natts);
        for (int a = 0; a < natts; ++a) {
            nc_inq_attname(g, NC_GLOBAL, a, name);
            const char* attr =
                fwkNetCDFHelper::decodeName(name, &kind, nullptr, nullptr, nullptr, nullptr, nullptr);
            if (attr != nullptr && std::strcmp(attr, synthetic::kDriver) == 0) {
                g_driver = name;
            }
        }
    }
    nc_close(ncid);
    return !g_group.empty() && !g_driver.empty();
}

bool makeFolder()
{
    g_tracks = new QTemporaryDir;
    if (!g_tracks->isValid() || !QDir(g_tracks->path()).mkpath(QStringLiteral("Circuit"))) {
        return false;
    }
    SyntheticSessionOptions options;
    for (int i = 0; i < kArchives; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "/run%02d.hdf5", i);
        g_files.push_back(circuit() + name);
        options.laps = 3 + i % 5;
        options.invalidLap = i % 3 - 1;
        if (writeSyntheticSession(g_files.back().c_str(), options) != fwkOK) {
            return false;
        }
    }
    return findEncodedNames(g_files.front());
}

void record(benchmark::State& state, const char* key, Clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    g_times[key].push_back(seconds);
}

void BM_ListFolder_Raw(benchmark::State& state)
{
    std::vector<char> text;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const std::string& file : g_files) {
            int ncid = -1;
            int group = -1;
            size_t length = 0;
            if (nc_open(file.c_str(), NC_NOWRITE, &ncid) != NC_NOERR ||
                nc_inq_ncid(ncid, g_group.c_str(), &group) != NC_NOERR ||
                nc_inq_attlen(group, NC_GLOBAL, g_driver.c_str(), &length) != NC_NOERR) {
                state.SkipWithError("raw read failed");
                return;
            }
            text.resize(length + 1);
            nc_get_att_text(group, NC_GLOBAL, g_driver.c_str(), text.data());
            nc_close(ncid);
            benchmark::DoNotOptimize(text.data());
        }
        record(state, "raw", start);
    }
}

void BM_ListFolder_Read(benchmark::State& state)
{
    OpenArchiveDialog dialog(QString::fromStdString(circuit()).section(QLatin1Char('/'), 0, -2), nullptr);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const std::string& file : g_files) {
            int meteo = -1;
            QString driver, time, car, laps, best;
            if (!dialog.openArcSetVars(QString::fromStdString(file), meteo, driver, time, car, laps, best)) {
                state.SkipWithError("archive not read");
                return;
            }
            benchmark::DoNotOptimize(best.data());
        }
        record(state, "read", start);
    }
}

// The archive model's open and close alone: the share of the item tree's
// loading in Read (/0, the picker's full read-only open) and the events-only
// open (/1).
void BM_ListFolder_OpenClose(benchmark::State& state)
{
    const bool eventsOnly = state.range(0) == 1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const std::string& file : g_files) {
            fwkArchiveImpl archive;
            if ((eventsOnly ? archive.openEventsOnly(file.c_str()) : archive.open(file.c_str(), 1)) !=
                fwkOK) {
                state.SkipWithError("open failed");
                return;
            }
            archive.close();
        }
        record(state, eventsOnly ? "open events" : "open", start);
    }
}

void BM_ListFolder_Dialog(benchmark::State& state)
{
    OpenArchiveDialog dialog(QString::fromStdString(circuit()).section(QLatin1Char('/'), 0, -2), nullptr);
    auto* list = dialog.findChild<QListView*>();
    const QModelIndex index = list->model()->index(0, 0);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        emit list->clicked(index);
        record(state, "dialog", start);
    }
}

BENCHMARK(BM_ListFolder_Raw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListFolder_Read)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListFolder_OpenClose)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_ListFolder_Dialog)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

double median(const char* key)
{
    std::vector<double> v = g_times[key];
    if (v.empty()) {
        return 0.0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void printSummary()
{
    const double raw = median("raw");
    const double read = median("read");
    const double dialog = median("dialog");
    if (raw <= 0.0) {
        return;
    }
    std::printf("\nListing %d archives (median per folder):\n", kArchives);
    std::printf("  raw nc_open + 1 attribute + nc_close  %8.2f ms\n", raw * 1e3);
    std::printf("  picker's reads, no widgets            %8.2f ms  ratio %.2f (target <= 2)\n", read * 1e3,
                read / raw);
    std::printf("  of which the model's open and close   %8.2f ms\n", median("open") * 1e3);
    std::printf("  the events-only open and close        %8.2f ms\n", median("open events") * 1e3);
    std::printf("  dialog listing, table included        %8.2f ms  ratio %.2f\n", dialog * 1e3, dialog / raw);
    std::printf("  widgets' own share (dialog - reads)   %8.2f ms\n", (dialog - read) * 1e3);
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!makeFolder()) {
        std::fprintf(stderr, "bench_sessions: cannot write the fixture folder\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    delete g_tracks;
    return 0;
}
