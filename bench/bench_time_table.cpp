// bench_time_table: the time table's rebuild (updateData with a reference lap
// loaded, so both slots) over two synthetic sessions of 45 laps on a circuit
// with two intermediate markers, against a raw netCDF read of what it needs
// from the archives: both GPS variables and their time dimension's
// distances, in both archives. The data part of the rebuild (each slot's
// two queries run again and its sector ends searched) and the track file's
// read (read and parsed again by every rebuild) are timed apart, so the
// widget work is what remains. Repetitions are interleaved; medians.
#include "Model/WorkspaceDataModel.h"
#include "SyntheticSession.h"
#include "View/Laps/TimeTable.h"
#include "View/Layouts/LayoutManager.h"
#include "fwkArchiveImpl.h"
#include "sample/SampleData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <netcdf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kLaps = 45;
// An odd count puts the median on a real middle value: index 31 / 2 = 15 has 15 timings on either
// side.
constexpr int kRepetitions = 31;

// A variable of the session group by its plain name; for "@dist" the one of
// the GPS time dimension (`dimId`).
int findVariable(int group, const char* plainName, int dimId, int* foundDim)
{
    int n = 0;
    // The first call fetches only the count and the second fills the ids. If the count cannot be
    // read, n stays 0 and the search ends with -1.
    nc_inq_varids(group, &n, nullptr);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)));
    nc_inq_varids(group, &n, ids.data());
    char name[NC_MAX_NAME + 1];
    for (int v : ids) {
        // Both outputs are reset for each variable, so a kind or id decoded from an earlier name
        // cannot make this one match.
        fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
        int id = -1;
        const char* plain =
            nc_inq_varname(group, v, name) == NC_NOERR
                ? fwkNetCDFHelper::decodeName(name, &kind, &id, nullptr, nullptr, nullptr, nullptr)
                : nullptr;
        // A negative dimId accepts a variable of any dimension. Otherwise the id decoded from the
        // name must match too, which picks one "@dist" when several time dimensions have their
        // own.
        if (plain != nullptr && kind == fwkNetCDFHelper::NODEKIND_CHANNEL &&
            std::strcmp(plain, plainName) == 0 && (dimId < 0 || id == dimId)) {
            if (foundDim != nullptr) {
                *foundDim = id;
            }
            return v;
        }
    }
    return -1;
}

// One archive read raw: latitude, longitude and "@dist" of their dimension.
struct RawArchive {
    // The ids stay -1 until open() finds them. The struct has no destructor, so whoever opens it
    // must also close ncid.
    int ncid = -1;
    int group = -1;
    int lat = -1;
    int lon = -1;
    int dist = -1;

    bool open(const QString& path)
    {
        if (nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &ncid) != NC_NOERR) {
            return false;
        }
        int n = 0;
        nc_inq_grps(ncid, &n, nullptr);
        std::vector<int> groups(static_cast<size_t>(std::max(n, 0)));
        nc_inq_grps(ncid, &n, groups.data());
        char name[NC_MAX_NAME + 1];
        for (int g : groups) {
            fwkNetCDFHelper::_NODEKIND kind = fwkNetCDFHelper::NODEKIND_ARCHIVE;
            const char* plain =
                nc_inq_grpname(g, name) == NC_NOERR
                    ? fwkNetCDFHelper::decodeName(name, &kind, nullptr, nullptr, nullptr, nullptr, nullptr)
                    : nullptr;
            if (plain != nullptr && std::strcmp(plain, synthetic::kGroup) == 0) {
                group = g;
            }
        }
        int dimId = -1;
        // Latitude goes first because its lookup fills dimId, which then restricts longitude and
        // "@dist" to the same time dimension. read() relies on this when it sizes all three
        // buffers from latitude's length.
        lat = group >= 0 ? findVariable(group, synthetic::kLatitude, -1, &dimId) : -1;
        lon = group >= 0 ? findVariable(group, synthetic::kLongitude, dimId, nullptr) : -1;
        dist = group >= 0 ? findVariable(group, "@dist", dimId, nullptr) : -1;
        return lat >= 0 && lon >= 0 && dist >= 0;
    }

    // Reads the three variables whole into the caller's buffers, stopping at the first failure.
    // Buffers passed in again at the same length are not reallocated, so repeated calls time the
    // reading rather than memory allocation.
    bool read(std::vector<double>* a, std::vector<double>* b, std::vector<unsigned int>* d) const
    {
        // nc_inq_vardimid writes one id per dimension of the variable, so the array has room for
        // the largest number netCDF allows. Only the first is used, as the length.
        int dims[NC_MAX_VAR_DIMS];
        size_t length = 0;
        if (nc_inq_vardimid(group, lat, dims) != NC_NOERR ||
            nc_inq_dimlen(group, dims[0], &length) != NC_NOERR) {
            return false;
        }
        a->resize(length);
        b->resize(length);
        d->resize(length);
        return nc_get_var_double(group, lat, a->data()) == NC_NOERR &&
               nc_get_var_double(group, lon, b->data()) == NC_NOERR &&
               nc_get_var_uint(group, dist, d->data()) == NC_NOERR;
    }
};

// Takes a copy, so sorting leaves the caller's timings in order. The list must not be empty; an
// even count would give the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

SyntheticSessionOptions session(double leadSeconds)
{
    SyntheticSessionOptions options;
    options.laps = kLaps;
    options.leadSeconds = leadSeconds;
    options.lapSpreadSeconds = 1.5;
    options.fastRate = 10.0;
    // Two markers, at one third and two thirds of the lap, divide it into the three sectors named
    // in the printed heading.
    options.markerFractions = {1.0 / 3.0, 2.0 / 3.0};
    return options;
}

// Returns 1 so that main can report a problem and exit in one statement.
int fail(const char* what)
{
    std::fprintf(stderr, "bench_time_table: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication constructor, which is where Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-debug}%{endif}"));
    // Drops all Qt messages, so that logging neither mixes with the results nor adds console
    // output to the timings.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    QTemporaryDir dir;
    const QString circuit = QDir(dir.path()).filePath(QStringLiteral("Circuit"));
    QDir().mkpath(circuit);
    QDir().mkpath(dir.filePath(QStringLiteral("derived")));
    QString error;
    // The circuit's track predates its sessions, as on a real circuit.
    if (!SampleData::writeTrack(SyntheticSession(session(3.0)), QStringLiteral("Circuit"),
                                QDir(circuit).filePath(QStringLiteral("Circuit.gpx")), &error)) {
        return fail("track not written");
    }

    QStringList archives;
    // Writes 1.hdf5 with a lead of 3 s and 2.hdf5 with a lead of 7 s; the other options are the
    // same for both.
    for (int i = 0; i < 2; ++i) {
        const QString path = QDir(circuit).filePath(QStringLiteral("%1.hdf5").arg(i + 1));
        if (writeSyntheticSession(QFile::encodeName(path).constData(), session(3.0 + 4.0 * i)) != fwkOK) {
            return fail("session not written");
        }
        // The raw side reads copies: the slots hold the archives open.
        if (!QFile::copy(path, path + QStringLiteral(".raw"))) {
            return fail("copy");
        }
        archives.append(path);
    }

    // Locals are destroyed in reverse order, so the table and the manager go before the model and
    // the parent widget whose pointers they were given.
    WorkspaceDataModel model;
    QWidget parent;
    // The table reads whether a reference lap is loaded from its manager.
    LayoutManager manager(&model, &parent);
    TimeTable table(&model, &parent);
    manager.setTimeTable(&table);
    const QString wks = dir.filePath(QStringLiteral("b.wks"));
    // The steps depend on each other and run left to right, stopping at the first failure.
    // buildWorkspace reports success as true, the two open calls as 0.
    if (!model.buildWorkspace(wks, archives[0]) || model.openWorkspace(wks) != 0 ||
        model.openArchive(archives[0], dir.filePath(QStringLiteral("derived")), 0, true) != 0) {
        return fail("slot 0");
    }
    table.SetRefLapNumber(0, 80000, 3000);
    // Set by hand, before the rebuild below, so that the table finds a reference lap and fills
    // both slots.
    manager.m_refLapLoaded = true;
    if (model.openArchive(archives[1], dir.filePath(QStringLiteral("derived")), 1, true) != 0) {
        return fail("slot 1");
    }
    table.updateData();
    // Guards against timing a half-built table: 45 laps must give 47 rows. kNotComputed is also
    // the default passed to value(), so a missing sector time fails just like one that was not
    // computed.
    if (table.rowCount() != kLaps + 2 || table.columnCount() != 5 ||
        table.sectorTimes(1, 0).value(0, TimeTable::kNotComputed) == TimeTable::kNotComputed) {
        return fail("the table was not built for both slots");
    }

    // Opened once, ahead of the timed loop, so the floor covers reading the variables but not
    // opening the files or looking up names.
    RawArchive raw[2];
    for (int i = 0; i < 2; ++i) {
        if (!raw[i].open(archives[i] + QStringLiteral(".raw"))) {
            return fail("raw open");
        }
    }
    std::vector<double> a;
    std::vector<double> b;
    std::vector<unsigned int> d;

    // The position here is the index into times: 0 rebuild, 1 track file, 2 data part, 3 raw read.
    // The medians below use these numbers, so a new or moved entry must be matched there.
    const std::function<bool()> runs[] = {
        [&] {
            table.updateData();
            return true;
        },
        [&] {
            model.reopenGPX();
            return true;
        },
        [&] {
            table.loadTrackData(0, true);
            table.loadTrackData(1, true);
            return true;
        },
        [&] { return raw[0].read(&a, &b, &d) && raw[1].read(&a, &b, &d); },
    };
    const int kinds = sizeof runs / sizeof runs[0];
    std::vector<double> times[kinds];
    // Each round runs every kind once, so a slow drift in the machine's load affects them all
    // alike instead of skewing one.
    for (int r = 0; r < kRepetitions; ++r) {
        for (int k = 0; k < kinds; ++k) {
            QElapsedTimer timer;
            timer.start();
            // Only the raw read can return false, hence the message.
            if (!runs[k]()) {
                return fail("raw read");
            }
            times[k].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    for (RawArchive& r : raw) {
        nc_close(r.ncid);
    }
    const double rebuild = median(times[0]);
    const double track = median(times[1]);
    const double data = median(times[2]);
    const double floor = median(times[3]);
    std::printf("Time table, %d laps per slot, 3 sectors, %zu GPS samples per slot (median of %d, ms):\n",
                kLaps, a.size(), kRepetitions);
    std::printf("  rebuild (updateData, both slots)     %8.3f ms = %6.2fx the raw read\n", rebuild,
                rebuild / floor);
    // Adds two separately measured medians. With data 3 ms, track 1 ms and floor 2 ms this prints
    // 4 ms and 2.00x, which still counts as met.
    std::printf(
        "    without rows and widgets           %8.3f ms = %6.2fx the raw read  (target <= 2.0x: %s)\n",
        data + track, (data + track) / floor, (data + track) / floor <= 2.0 ? "met" : "missed");
    std::printf("      of which queries + sector ends   %8.3f ms = %6.2fx the raw read\n", data,
                data / floor);
    std::printf("      of which the track file read     %8.3f ms\n", track);
    // Found by subtraction, not timed: a rebuild of 10 ms with data 3 ms and track 1 ms leaves 6
    // ms. Noise in the three medians goes straight into this figure.
    std::printf("    of which rows and widgets          %8.3f ms\n", rebuild - data - track);
    std::printf("  raw read (lat, lon, @dist x 2)       %8.3f ms\n", floor);
    // Closed explicitly while the temporary directory still exists; dir was declared first of
    // these locals, so its files are removed after the model is gone.
    model.closeWorkspace();
    return 0;
}
