// Norix captures and the Reed-Solomon codec, against floors in the same run:
// - the packet search over a generated capture (bare and with foreign bytes)
//   against a memmem scan of the same file for the packet's first bytes;
// - the whole import (two passes and the archive writes) against one raw
//   read of the file plus the writes of the same archive from memory (each
//   time dimension and channel in one call), both in a child process per run,
//   with the import's peak resident size beside the capture's size;
// - encode and decode (0, 8 and 16 errors) against a table-driven syndrome
//   computation of the same words, in ns per 255-byte word.
//
// Usage: bench_norix [capture MB [repetitions]]   (100 3)
#include "ArchiveContent.h"
#include "BenchChild.h"
#include "NorixCapture.h"
#include "fwkArchiveImpl.h"
#include "qZD_ArchiveImporterImpl_norix_RS485.h"
#include "reedSolomon.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class Work> double best(int repetitions, Work work)
{
    double t = 1e30;
    for (int i = 0; i < repetitions; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        t = std::min(t, since(start));
    }
    return t;
}

// A capture of about `bytes` bytes: the packets of a generated session
// repeated, with or without foreign bytes between them.
NorixBytes capture(size_t bytes, size_t foreign)
{
    const std::vector<NorixBytes> pks = NorixCapture::packets(NorixCapture::session(40).blocks);
    std::vector<NorixBytes> all;
    size_t size = 0;
    while (size < bytes) {
        for (const NorixBytes& p : pks) {
            all.push_back(p);
            size += p.size() + foreign;
        }
    }
    return NorixCapture::rs485(all, foreign);
}

size_t searchPackets(const std::string& path)
{
    qZD_ArchiveImporterImpl_norix_RS485 importer;
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    size_t n = 0;
    while (fp != nullptr && !std::feof(fp)) {
        n += importer.seekSourcePacket(fp) != nullptr;
    }
    if (fp != nullptr) {
        std::fclose(fp);
    }
    return n;
}

// The floor: the file in 1 MiB chunks, memmem for 83 A5 and the length bytes.
size_t memmemPackets(const std::string& path)
{
    static const unsigned char start[2] = {0x83, 0xA5};
    std::vector<unsigned char> buffer(1 << 20);
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    size_t n = 0;
    size_t kept = 0;
    while (fp != nullptr) {
        const size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, fp);
        const size_t end = kept + got;
        size_t at = 0;
        while (at + 8 <= end) {
            const void* hit = memmem(buffer.data() + at, end - at, start, 2);
            if (hit == nullptr) {
                break;
            }
            const size_t pos = static_cast<const unsigned char*>(hit) - buffer.data();
            if (pos + 8 > end) {
                break;
            }
            if (buffer[pos + 4] == 0x15 && buffer[pos + 5] == 0x85) {
                ++n;
            }
            at = pos + 1;
        }
        kept = std::min<size_t>(end, 7);
        std::memmove(buffer.data(), buffer.data() + end - kept, kept);
        if (got == 0) {
            break;
        }
    }
    if (fp != nullptr) {
        std::fclose(fp);
    }
    return n;
}

// The archive an import wrote, held in memory, in the order of its creation:
// every group by path, each followed by its time dimensions (capacity, time
// stamps) with their channels (type, depth, unit, samples).
struct Column {
    std::string name;
    std::string unit;
    fwkTYPE type = fwkTYPE_UNDEF;
    unsigned long depth = 0;
    fwkVariant values;
};

struct Dim {
    std::string name;
    double rate = 0;
    unsigned long capacity = 0;
    fwkVariant times;
    std::vector<std::unique_ptr<Column>> columns;
};

struct Group {
    std::vector<std::string> path;
    std::vector<std::unique_ptr<Dim>> dims;
};

// The groups in the file's order, which is their creation order: each
// group's dimensions before its subgroups, as the import made them (the
// netCDF dimension ids, part of the depth dimensions' names, follow it).
void collect(fwkArchiveGroupImpl* group, const std::vector<std::string>& path, std::vector<Group>* out)
{
    out->emplace_back();
    out->back().path = path;
    fwkList<fwkArchiveTimeDimImpl*> dims;
    group->getTimeDims(&dims);
    for (int d = 0; d < dims.count(); ++d) {
        fwkArchiveTimeDimImpl* dim = dims.at(d);
        if (dim->getName()[0] == '@') {
            continue;
        }
        std::unique_ptr<Dim> kept(new Dim);
        kept->name = dim->getName();
        kept->rate = dim->getRate();
        kept->capacity = dim->getMaxLength();
        const unsigned long n = dim->getLength();
        if (n > 0) {
            dim->getTimeChannel()->read(0, n, &kept->times);
        }
        fwkList<fwkArchiveChannelImpl*> channels;
        dim->getChannels(&channels);
        for (int c = 0; c < channels.count(); ++c) {
            fwkArchiveChannelImpl* channel = channels.at(c);
            if (channel->getName()[0] == '@') {
                continue;
            }
            std::unique_ptr<Column> column(new Column);
            column->name = channel->getName();
            column->unit = channel->getUnit();
            column->type = channel->getType();
            column->depth = channel->getDepth();
            if (n > 0) {
                channel->read(0, n, &column->values);
            }
            kept->columns.push_back(std::move(column));
        }
        out->back().dims.push_back(std::move(kept));
    }
    fwkList<fwkArchiveGroupImpl*> groups;
    group->getGroups(&groups);
    for (int g = 0; g < groups.count(); ++g) {
        std::vector<std::string> sub = path;
        sub.push_back(groups.at(g)->getName());
        collect(groups.at(g), sub, out);
    }
}

// The collected archive through a file, so that it reaches the process that
// times the floor without HDF5 having run there (see main).
struct Stream {
    std::FILE* file;
    bool ok;
    void bytes(void* p, size_t n, bool out)
    {
        ok = ok && (n == 0 || (out ? std::fwrite(p, 1, n, file) : std::fread(p, 1, n, file)) == n);
    }
    void number(unsigned long* v, bool out) { bytes(v, sizeof *v, out); }
    void text(std::string* t, bool out)
    {
        unsigned long n = t->size();
        number(&n, out);
        t->resize(ok ? n : 0);
        bytes(&(*t)[0], t->size(), out);
    }
    void values(fwkVariant* v, bool out)
    {
        unsigned long type = v->type();
        unsigned long rows = v->length();
        unsigned long depth = rows > 0 ? v->depth() : 0;
        number(&type, out);
        number(&rows, out);
        number(&depth, out);
        if (ok && rows > 0 && !out) {
            ok = v->redef(static_cast<fwkTYPE>(type), rows, depth) == 0;
        }
        if (ok && rows > 0) {
            bytes(v->get(0, 0), rows * depth * v->itemSize(), out);
        }
    }
};

// Writes (`out`) or reads the groups of `path`.
bool transfer(const std::string& path, std::vector<Group>* groups, bool out)
{
    Stream s{std::fopen(path.c_str(), out ? "wb" : "rb"), true};
    s.ok = s.file != nullptr;
    unsigned long ng = groups->size();
    s.number(&ng, out);
    groups->resize(s.ok ? ng : 0);
    for (Group& g : *groups) {
        unsigned long np = g.path.size();
        s.number(&np, out);
        g.path.resize(s.ok ? np : 0);
        for (std::string& name : g.path) {
            s.text(&name, out);
        }
        unsigned long nd = g.dims.size();
        s.number(&nd, out);
        for (unsigned long d = 0; s.ok && d < nd; ++d) {
            if (!out) {
                g.dims.emplace_back(new Dim);
            }
            Dim& dim = *g.dims[d];
            s.text(&dim.name, out);
            s.bytes(&dim.rate, sizeof dim.rate, out);
            s.number(&dim.capacity, out);
            s.values(&dim.times, out);
            unsigned long nc = dim.columns.size();
            s.number(&nc, out);
            for (unsigned long c = 0; s.ok && c < nc; ++c) {
                if (!out) {
                    dim.columns.emplace_back(new Column);
                }
                Column& column = *dim.columns[c];
                s.text(&column.name, out);
                s.text(&column.unit, out);
                unsigned long type = column.type;
                s.number(&type, out);
                column.type = static_cast<fwkTYPE>(type);
                s.number(&column.depth, out);
                s.values(&column.values, out);
            }
        }
    }
    return s.file != nullptr && std::fclose(s.file) == 0 && s.ok;
}

// The writes floor: the same archive built again from memory, the whole
// structure in one define session with each time dimension's channels created
// in one call (as the import does), then each channel written in one call,
// the used counts stored when the archive closes (as the import does). Each time dimension gets the
// imported one's capacity, each channel its type, depth and unit.
bool writeArchive(const std::string& path, const std::vector<Group>& groups)
{
    fwkArchiveImpl archive;
    if (archive.build(path.c_str()) != 0 || archive.open(path.c_str()) != 0) {
        return false;
    }
    bool ok = true;
    std::vector<std::pair<const Dim*, fwkArchiveTimeDimImpl*>> made;
    std::vector<std::vector<fwkArchiveChannelImpl*>> channels;
    {
        fwkArchiveDefineSession session(&archive);
        for (const Group& g : groups) {
            fwkArchiveGroupImpl* group = &archive;
            for (const std::string& name : g.path) {
                fwkArchiveGroupImpl* next = group->getGroup(name.c_str());
                group = next != nullptr ? next : group->createGroup(name.c_str());
            }
            for (const std::unique_ptr<Dim>& d : g.dims) {
                fwkArchiveTimeDimImpl* dim = group->createTimeDim(d->name.c_str(), d->rate, d->capacity);
                std::vector<fwkArchiveTimeDimImpl::ChannelDefinition> definitions;
                for (const std::unique_ptr<Column>& c : d->columns) {
                    definitions.push_back({c->name.c_str(), c->unit.c_str(), c->type, c->depth});
                }
                channels.emplace_back(definitions.size(), nullptr);
                ok = ok && dim != nullptr &&
                     dim->createChannels(definitions.data(), definitions.size(), channels.back().data()) == 0;
                made.emplace_back(d.get(), dim);
            }
        }
        ok = session.end() == 0 && ok;
    }
    for (size_t i = 0; ok && i < made.size(); ++i) {
        const Dim* d = made[i].first;
        const unsigned long n = d->times.length();
        ok = n == 0 || made[i].second->appendSlots(&d->times) >= 0;
        for (size_t c = 0; ok && c < d->columns.size(); ++c) {
            ok = n == 0 || channels[i][c]->write(0, n, &d->columns[c]->values) == 0;
        }
    }
    return archive.close() == 0 && ok;
}

size_t rawRead(const std::string& path)
{
    std::vector<char> buffer(1 << 20);
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    size_t total = 0;
    size_t got = 0;
    while (fp != nullptr && (got = std::fread(buffer.data(), 1, buffer.size(), fp)) > 0) {
        total += got;
    }
    if (fp != nullptr) {
        std::fclose(fp);
    }
    return total;
}

// The floor of the codec: the 32 syndromes of a word by Horner's rule with a
// full multiplication table.
struct Syndromes {
    unsigned char mul[256][256];
    unsigned char alpha[33];
    Syndromes()
    {
        unsigned char exp[255];
        unsigned v = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = static_cast<unsigned char>(v);
            v <<= 1;
            if (v & 0x100) {
                v ^= 0x11D;
            }
        }
        int log[256] = {0};
        for (int i = 0; i < 255; ++i) {
            log[exp[i]] = i;
        }
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                mul[a][b] = a == 0 || b == 0 ? 0 : exp[(log[a] + log[b]) % 255];
            }
        }
        for (int i = 1; i <= 32; ++i) {
            alpha[i] = exp[i];
        }
    }
    unsigned run(const unsigned char* w) const
    {
        unsigned any = 0;
        for (int i = 1; i <= 32; ++i) {
            unsigned char s = 0;
            for (int j = RS_N - 1; j >= 0; --j) {
                s = mul[s][alpha[i]] ^ w[j];
            }
            any |= s;
        }
        return any;
    }
};

void benchCodec(int repetitions)
{
    const int words = 20000;
    std::mt19937 rng(3);
    std::vector<unsigned char> clean(static_cast<size_t>(words) * RS_N);
    for (int w = 0; w < words; ++w) {
        unsigned char* word = &clean[static_cast<size_t>(w) * RS_N];
        for (int k = RS_PARITY; k < RS_N; ++k) {
            word[k] = static_cast<unsigned char>(rng());
        }
        encode_rs(word + RS_PARITY, word);
    }
    static Syndromes floor;
    volatile unsigned sink = 0;
    const double syndromes = best(repetitions, [&] {
        for (int w = 0; w < words; ++w) {
            sink = sink + floor.run(&clean[static_cast<size_t>(w) * RS_N]);
        }
    });
    const double encode = best(repetitions, [&] {
        unsigned char parity[RS_PARITY];
        for (int w = 0; w < words; ++w) {
            encode_rs(&clean[static_cast<size_t>(w) * RS_N + RS_PARITY], parity);
        }
    });
    const double perWord = 1e9 / words;
    std::printf("codec: syndrome floor %.0f ns/word (%.1f MB/s)\n", syndromes * perWord,
                words * RS_N / syndromes / 1e6);
    std::printf("codec: encode %.0f ns/word (%.1f MB/s of messages), %.2fx the floor\n", encode * perWord,
                words * RS_K / encode / 1e6, encode / syndromes);
    for (int errors : {0, 8, 16}) {
        std::vector<unsigned char> received = clean;
        for (int w = 0; w < words; ++w) {
            for (int e = 0; e < errors; ++e) {
                received[static_cast<size_t>(w) * RS_N + (e * 31 + w) % RS_N] ^=
                    static_cast<unsigned char>(1 + e);
            }
        }
        std::vector<unsigned char> work;
        int wrong = 0;
        const double decode = best(repetitions, [&] {
            work = received;
            for (int w = 0; w < words; ++w) {
                wrong += eras_dec_rs(&work[static_cast<size_t>(w) * RS_N], nullptr, 0) != errors;
            }
        });
        std::printf("codec: decode with %2d errors %.0f ns/word (%.1f MB/s), %.2fx the floor%s\n", errors,
                    decode * perWord, words * RS_N / decode / 1e6, decode / syndromes,
                    wrong != 0 ? " (WRONG COUNTS)" : "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_norix_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (size_t foreign : {0, 64}) {
        const std::string path = (dir / ("capture_" + std::to_string(foreign) + ".bin")).string();
        double mb = 0;
        {
            // Freed before the runs: a child would count it in its peak.
            const NorixBytes bytes = capture(megabytes << 20, foreign);
            NorixCapture::writeFile(path, bytes);
            mb = bytes.size() / 1e6;
        }
        size_t found = 0;
        size_t floorFound = 0;
        const double search = best(repetitions, [&] { found = searchPackets(path); });
        const double scan = best(repetitions, [&] { floorFound = memmemPackets(path); });
        std::printf("search, %zu foreign bytes per packet: %.1f MB, %zu packets (memmem %zu): %.0f MB/s, "
                    "memmem %.0f MB/s, %.2fx\n",
                    foreign, mb, found, floorFound, mb / search, mb / scan, search / scan);
        if (foreign == 0) {
            const double raw = best(repetitions, [&] { rawRead(path); });
            const std::string archive = (dir / "capture.hdf5").string();
            Run import;
            import.seconds = 1e30;
            for (int i = 0; i < repetitions; ++i) {
                std::filesystem::remove(archive);
                const Run run = inChild("bench_norix", [&] {
                    qZD_ArchiveImporterImpl_norix_RS485 importer;
                    return importer.importFile(path.c_str(), archive.c_str()) == 0;
                });
                if (run.seconds < import.seconds) {
                    import = run;
                }
            }
            std::vector<Group> items;
            // Read back in a child and handed over in a file: read here, the
            // archive would leave HDF5's freed memory in this process's heap,
            // and the floor's child, reusing it, would pay a copy-on-write
            // fault per page that the import's child does not.
            const std::string held = (dir / "archive.bin").string();
            inChild("bench_norix read-back", [&] {
                fwkArchiveImpl imported;
                const bool opened = imported.open(archive.c_str(), 1) == 0;
                collect(&imported, {}, &items);
                return opened && imported.close() == 0 && transfer(held, &items, true);
            });
            if (!transfer(held, &items, false)) {
                std::fprintf(stderr, "bench_norix: the read-back archive is unreadable\n");
                return 1;
            }
            // The floor in a child process as the import, so that both pay
            // a fresh process's page faults and heap growth.
            const std::string copy = (dir / "floor.hdf5").string();
            double writes = 1e30;
            for (int i = 0; i < repetitions; ++i) {
                std::filesystem::remove(copy);
                writes = std::min(
                    writes, inChild("bench_norix floor", [&] { return writeArchive(copy, items); }).seconds);
            }
            const bool same = ArchiveContent::digest(ArchiveContent::text(archive)) ==
                              ArchiveContent::digest(ArchiveContent::text(copy));
            std::printf(
                "import: %.1f MB in %.2f s (%.1f MB/s); one raw read %.3f s + the archive's writes %.2f s: "
                "%.2fx; archive %.1f MB, floor's %.1f MB (%s); peak RSS %.1f MB for a %.1f MB capture\n",
                mb, import.seconds, mb / import.seconds, raw, writes, import.seconds / (raw + writes),
                std::filesystem::file_size(archive) / 1e6, std::filesystem::file_size(copy) / 1e6,
                same ? "same content" : "CONTENT DIFFERS", import.peakKiB / 1024.0, mb);
        }
    }
    benchCodec(repetitions);
    std::filesystem::remove_all(dir);
    return 0;
}
