// CSV import of a large file against a floor doing the same work by hand in
// the same run: fread + strtod + nc_put_vara into a netCDF-4 file of the same
// shape. Each side runs in a child process of its own, so that the peak
// resident size reported is that side's alone.
//
// Usage: bench_import [lines [columns [repetitions]]]   (1000000 50 3)
// The file is generated once into a temporary folder (removed at the end);
// BENCH_CSV_KEEP=<path> writes it to <path> and keeps it, for the peer script.
#include "CsvGenerator.h"
#include "fwkArchiveImporterImpl_csv.h"

#include "BenchChild.h"

#include <netcdf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The floor: the file read in 10 MiB chunks, every value parsed with strtod
// into blocks of 5000 rows, each block put into one float64 variable per
// column of a netCDF-4 file.
bool floorImport(const std::string& csv, const std::string& nc, unsigned long lines, unsigned long columns)
{
    // 10 shifted left by 20 bits is 10,485,760 bytes.
    const size_t chunk = 10u << 20;
    const size_t blockRows = 5000;
    FILE* in = std::fopen(csv.c_str(), "rb");
    int ncid = 0;
    int dim = 0;
    if (in == nullptr || nc_create(nc.c_str(), NC_NETCDF4 | NC_CLOBBER, &ncid) != NC_NOERR ||
        nc_def_dim(ncid, "time", lines, &dim) != NC_NOERR) {
        return false;
    }
    std::vector<int> vars(columns);
    for (unsigned long c = 0; c < columns; ++c) {
        if (nc_def_var(ncid, CsvGenerator::nameOf(c).c_str(), NC_DOUBLE, 1, &dim, &vars[c]) != NC_NOERR) {
            return false;
        }
    }
    // Ends define mode, so that the variables can take data.
    nc_enddef(ncid);
    std::vector<std::vector<double>> block(columns, std::vector<double>(blockRows));
    // One byte more than a chunk, for the terminator written after a full read.
    std::vector<char> buffer(chunk + 1);
    // Holds the start of a line whose end lies in the next chunk.
    std::string carry;
    // row counts the lines parsed and written those already in the file; their difference is the
    // fill of the block.
    size_t row = 0;
    size_t written = 0;
    bool heading = true;
    // Writes rows written to row - 1 of each column. With nothing pending it succeeds without a
    // write, as in the last call when the line count is a multiple of 5000.
    auto flush = [&]() {
        for (unsigned long c = 0; c < columns; ++c) {
            const size_t start = written;
            const size_t count = row - written;
            if (count > 0 && nc_put_vara_double(ncid, vars[c], &start, &count, block[c].data()) != NC_NOERR) {
                return false;
            }
        }
        written = row;
        return true;
    };
    // Returns false only when a full block cannot be written; the first line is the heading and is
    // skipped.
    auto takeLine = [&](char* line) {
        if (heading) {
            heading = false;
            return true;
        }
        char* p = line;
        for (unsigned long c = 0; c < columns; ++c) {
            // strtod moves p to the end of the number, so only the separator is left to step over.
            block[c][row - written] = std::strtod(p, &p);
            if (*p == ';') {
                ++p;
            }
        }
        ++row;
        // Flushes once 5000 rows are waiting, which makes the next row start again at index 0 of
        // the block.
        return row - written < blockRows || flush();
    };
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, chunk, in)) > 0) {
        buffer[n] = '\0';
        char* start = buffer.data();
        char* lf = nullptr;
        while ((lf = static_cast<char*>(std::memchr(start, '\n', buffer.data() + n - start))) != nullptr) {
            *lf = '\0';
            // Joins a line split between chunks: "1.5;2" kept from one and ".25;3" from the next
            // are parsed as "1.5;2.25;3". Other lines are parsed in place, without a copy.
            if (!carry.empty()) {
                carry += start;
                if (!takeLine(&carry[0])) {
                    return false;
                }
                carry.clear();
            } else if (!takeLine(start)) {
                return false;
            }
            start = lf + 1;
        }
        // Keeps the unfinished tail; a line is counted only once its line feed has been read.
        carry.append(start, buffer.data() + n - start);
    }
    std::fclose(in);
    // The last partial block has to be written before the file is closed, and the row count must
    // match the number of lines asked for.
    return flush() && nc_close(ncid) == NC_NOERR && row == lines;
}

bool frameworkImport(const std::string& csv, const std::string& archive)
{
    fwkArchiveImporterImpl_csv importer;
    importer.setOption_hasHeadings(1);
    importer.setOption_rate(100);
    return importer.importFile(csv.c_str(), archive.c_str()) == 0;
}

// Takes a copy because it sorts. The vector must not be empty; for an even count it returns the
// upper middle value, so the third smallest of four.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    CsvShape shape;
    // strtoul gives 0 for text that is not a number, which the check below rejects with the usage
    // message.
    shape.lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    shape.columns = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 3;
    if (shape.lines == 0 || shape.columns == 0 || repetitions <= 0) {
        std::fprintf(stderr, "usage: %s [lines [columns [repetitions]]]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    // The process id keeps runs started at the same time in separate folders.
    const fs::path dir = fs::temp_directory_path() / ("orvane_bench_import_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const char* keep = std::getenv("BENCH_CSV_KEEP");
    const std::string csv =
        keep != nullptr && keep[0] != '\0' ? std::string(keep) : (dir / "big.csv").string();
    const Clock::time_point made = Clock::now();
    // Generated in the parent, before the measured runs, and timed on its own.
    if (!CsvGenerator(shape).write(csv)) {
        std::fprintf(stderr, "bench_import: cannot write %s\n", csv.c_str());
        return 1;
    }
    const double fileMiB = static_cast<double>(fs::file_size(csv)) / (1 << 20);
    std::printf("file: %lu lines x %lu float64 columns, %.1f MiB (generated in %.1f s)\n", shape.lines,
                shape.columns, fileMiB, std::chrono::duration<double>(Clock::now() - made).count());

    std::vector<double> floorTimes;
    std::vector<double> importTimes;
    std::vector<double> ratios;
    long floorPeak = 0;
    long importPeak = 0;
    for (int r = 0; r < repetitions; ++r) {
        const std::string nc = (dir / "floor.nc").string();
        const std::string archive = (dir / "import.hdf5").string();
        const Run f =
            inChild("bench_import", [&] { return floorImport(csv, nc, shape.lines, shape.columns); });
        const Run i = inChild("bench_import", [&] { return frameworkImport(csv, archive); });
        // Both outputs are removed after each repetition, so the next one creates its files anew.
        fs::remove(nc);
        fs::remove(archive);
        floorTimes.push_back(f.seconds);
        importTimes.push_back(i.seconds);
        // The ratio is taken per repetition and its median printed, which can differ from the
        // ratio of the medians: imports of 2, 3 and 6 s against floors of 2, 1 and 3 s give 2x,
        // not 1.5x.
        ratios.push_back(i.seconds / f.seconds);
        // Unlike the times, memory is reported as the highest peak over all repetitions.
        floorPeak = std::max(floorPeak, f.peakKiB);
        importPeak = std::max(importPeak, i.peakKiB);
        std::printf("run %d: import %.2f s, floor %.2f s, ratio %.2fx\n", r + 1, i.seconds, f.seconds,
                    i.seconds / f.seconds);
    }
    std::printf("median: import %.2f s, floor %.2f s, ratio %.2fx (target <= 1.5x)\n", median(importTimes),
                median(floorTimes), median(ratios));
    std::printf("peak RSS: import %.1f MiB, floor %.1f MiB, file %.1f MiB\n", importPeak / 1024.0,
                floorPeak / 1024.0, fileMiB);
    if (keep == nullptr || keep[0] == '\0') {
        fs::remove(csv);
    }
    fs::remove_all(dir);
    return 0;
}
