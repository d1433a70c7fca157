// Runs every file of one or more corpus folders through a fuzz entry point.
// Usage: <replay program> <target> <corpus folder>...
// Fails when the target is unknown, a folder cannot be read or holds no
// file; a broken invariant aborts inside the entry point.
#include "replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder>...\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const ReplayTarget* target = nullptr;
    for (size_t i = 0; i < kReplayTargetCount; ++i) {
        if (name == kReplayTargets[i].name)
            target = &kReplayTargets[i];
    }
    if (target == nullptr) {
        std::fprintf(stderr, "unknown fuzz target %s\n", argv[1]);
        return 2;
    }

    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int arg = 2; arg < argc; ++arg) {
        std::error_code ec;
        std::vector<fs::path> found;
        for (fs::directory_iterator it(argv[arg], ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file())
                found.push_back(it->path());
        }
        if (ec) {
            std::fprintf(stderr, "cannot read corpus folder %s: %s\n", argv[arg], ec.message().c_str());
            return 1;
        }
        if (found.empty()) {
            std::fprintf(stderr, "corpus folder %s holds no file\n", argv[arg]);
            return 1;
        }
        files.insert(files.end(), found.begin(), found.end());
    }
    std::sort(files.begin(), files.end());
    replaySetUp();

    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            return 1;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A copy of exactly the file's size, so that the sanitizers see reads past its end.
        std::vector<uint8_t> input(bytes.begin(), bytes.end());
        std::fprintf(stdout, "%s: %s (%zu bytes)\n", target->name, file.filename().c_str(), input.size());
        std::fflush(stdout);
        target->run(input.data(), input.size());
    }
    std::fprintf(stdout, "%s: %zu inputs replayed\n", target->name, files.size());
    return 0;
}
