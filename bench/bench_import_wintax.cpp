// The Wintax importer against a raw read of the same file: a generated .BIN
// export of about 100 MB (20 int16 channels at 1000 Hz and a 10 Hz distance,
// 2,500 s) is imported into an archive, and read with fread in 1 MiB chunks
// as the floor. Both read the file from the page cache (it was just written).
// Median of `runs` (default 3) of each, then the ratio import / fread.
// Usage: bench_import_wintax [runs]. Files: /tmp/orvane_bench_wintax_<pid>_*.
#include "RecordingFiles.h"
#include "qZD_ArchiveImporterImpl_wintax.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Reads the whole file in 1 MiB chunks; the byte sum keeps the reads alive.
double rawRead(const std::string& path, unsigned long long* bytes)
{
    const auto t0 = Clock::now();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<unsigned char> buffer(1u << 20);
    unsigned long long sum = 0;
    *bytes = 0;
    size_t n = 0;
    while (f != nullptr && (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        *bytes += n;
        sum += buffer[n - 1];
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (sum == 1) {
        std::printf(" ");
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string base = "/tmp/orvane_bench_wintax_" + std::to_string(getpid());
    const std::string source = base + "_run.bin";
    const std::string archive = base + "_run.hdf5";

    recordings::WintaxFile file;
    file.lengthMs = 2500000;
    for (int i = 0; i < 20; ++i) {
        recordings::WintaxChannel ch;
        ch.name = "CH" + std::to_string(i);
        ch.rate = 1000;
        ch.value = [i](unsigned long k) { return static_cast<double>((k * (i + 1)) % 30000); };
        file.channels.push_back(ch);
    }
    recordings::WintaxChannel dist;
    dist.name = "DIST";
    dist.rate = 10;
    dist.type = 5;
    file.channels.push_back(dist);
    if (!file.write(source)) {
        std::fprintf(stderr, "cannot write %s\n", source.c_str());
        return 1;
    }

    std::vector<double> raw;
    std::vector<double> imported;
    unsigned long long bytes = 0;
    for (int r = 0; r < runs; ++r) {
        raw.push_back(rawRead(source, &bytes));
        qZD_ArchiveImporterImpl_wintax importer;
        const auto t0 = Clock::now();
        const int code = importer.importFile(source.c_str(), archive.c_str());
        imported.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        if (code != 0) {
            std::fprintf(stderr, "import failed with %d\n", code);
            return 1;
        }
        std::remove(archive.c_str());
    }
    std::remove(source.c_str());

    const double mb = static_cast<double>(bytes) / 1e6;
    std::printf("Wintax .BIN of %.1f MB, %d runs (medians)\n", mb, runs);
    std::printf("  fread, 1 MiB chunks : %8.3f s  %8.1f MB/s\n", median(raw), mb / median(raw));
    std::printf("  importFile          : %8.3f s  %8.1f MB/s\n", median(imported), mb / median(imported));
    std::printf("  ratio import / fread: %8.1fx\n", median(imported) / median(raw));
    return 0;
}
