// Runs every file of a seed corpus folder through its fuzz entry point.
// Usage: fwk_fuzz_replay <target> <corpus folder>
// Fails when the target is unknown, the folder cannot be read or holds no
// file; a broken invariant aborts inside the entry point.
#include "fuzzTargets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"variant_deserialize", fuzzVariantDeserialize},
    {"variant_scanf", fuzzVariantScanf},
    {"path_tokens", fuzzPathTokens},
    {"userdata_deserialize", fuzzUserDataDeserialize},
    {"archive_file", fuzzArchiveFile},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const Target* target = nullptr;
    for (const Target& t : kTargets) {
        if (name == t.name)
            target = &t;
    }
    if (target == nullptr) {
        std::fprintf(stderr, "unknown fuzz target %s\n", argv[1]);
        return 2;
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(argv[2], ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file())
            files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "cannot read corpus folder %s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    if (files.empty()) {
        std::fprintf(stderr, "corpus folder %s holds no file\n", argv[2]);
        return 1;
    }
    std::sort(files.begin(), files.end());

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
