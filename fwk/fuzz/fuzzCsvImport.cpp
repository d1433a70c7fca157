// Fuzz entry point over CSV files: the bytes become a CSV file that the CSV
// importer (buffered reader and line protocol) turns into an archive.
#include "fuzzTargets.h"

#include "fwkArchiveImpl.h"
#include "fwkArchiveImporterImpl_csv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char kTarget[] = "csv_import";
// Columns of an archive the target builds at most: the archive model creates
// channels one by one, so thousands of them take seconds. Wider first lines
// are left out, but those the importer refuses (more than 65,535 cells).
constexpr size_t kMaxColumns = 256;

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "\nfuzz %s: %s\n", kTarget, what);
    std::fflush(stderr);
    std::abort();
}

// One scratch folder for the process, removed at its end.
const std::filesystem::path& scratchFolder()
{
    struct Folder {
        Folder()
        {
            const char* dir = std::getenv("TMPDIR");
            std::string pattern =
                std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/fwk_csv_XXXXXX";
            if (mkdtemp(&pattern[0]) == nullptr) {
                broken("no scratch folder");
            }
            path = pattern;
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::filesystem::path path;
    };
    static Folder folder;
    return folder.path;
}

// The archive an import succeeded with: group "import" with one time
// dimension of at most `lines` slots whose every channel reads them all.
void checkArchive(const char* name, size_t lines)
{
    fwkArchiveImpl archive;
    if (archive.open(name, 1) != fwkOK) {
        broken("a successful import left no archive that opens");
    }
    fwkArchiveGroupImpl* group = archive.getGroup("import");
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (group == nullptr || group->getTimeDims(&dims) == nullptr || dims.count() != 2) {
        broken("the archive holds no group \"import\" with one time dimension");
    }
    fwkArchiveTimeDimImpl* dim = dims.at(1);
    const unsigned long slots = dim->getLength();
    if (slots == 0 || slots > lines) {
        broken("more slots than lines, or none");
    }
    fwkList<fwkArchiveChannelImpl*> channels;
    dim->getChannels(&channels);
    for (int i = 0; i < channels.count(); ++i) {
        fwkVariant values;
        if (channels.at(i)->read(0, slots, &values) != fwkOK || values.length() != slots) {
            broken("a channel does not read its slots");
        }
    }
    archive.close();
}

} // namespace

int fuzzCsvImport(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const uint8_t options = data[0];
    const size_t sepLength = data[1] % 4;
    if (size < 2 + sepLength) {
        return 0;
    }
    const std::string separator(reinterpret_cast<const char*>(data + 2), sepLength);
    const uint8_t* text = data + 2 + sepLength;
    const size_t textSize = size - 2 - sepLength;

    const std::string sep = separator.empty() ? std::string(";") : separator;
    const auto lineEnd = [](uint8_t c) { return c == '\n' || c == '\r'; };
    const std::string first(reinterpret_cast<const char*>(text),
                            std::find_if(text, text + textSize, lineEnd) - text);
    size_t cells = 1;
    for (size_t at = first.find(sep); at != std::string::npos; at = first.find(sep, at + sep.size())) {
        ++cells;
    }
    if (cells > kMaxColumns && cells <= 65535) {
        return 0;
    }

    const std::filesystem::path& dir = scratchFolder();
    const std::string source = (dir / "in.csv").string();
    const std::string target = (dir / "out.hdf5").string();
    FILE* out = std::fopen(source.c_str(), "wb");
    if (out == nullptr || std::fwrite(text, 1, textSize, out) != textSize || std::fclose(out) != 0) {
        broken("the input cannot be written");
    }

    static const fwkTYPE kTypes[] = {fwkTYPE_FLOAT64, fwkTYPE_INT32,  fwkTYPE_UINT8, fwkTYPE_FLOAT32,
                                     fwkTYPE_INT64,   fwkTYPE_UINT64, fwkTYPE_INT8,  fwkTYPE_CHAR};
    fwkArchiveImporterImpl_csv importer;
    importer.setOption_columnSeparator(separator.c_str()); // an empty one is refused: ";" stays
    importer.setOption_hasHeadings((options & 1) != 0);
    importer.setOption_columnTimestamp(((options >> 1) & 3) - 1);
    importer.setOption_fieldsType(kTypes[(options >> 3) & 7]);
    importer.setOption_rate((options & 64) != 0 ? 10.0 : 0.0);
    importer.setOption_timeScale((options & 128) != 0 ? 1.0 : 1000.0);

    const _fwkCODE code = importer.importFile(source.c_str(), target.c_str());
    // Each line feed and each carriage return ends at most one line.
    const size_t lines = 1 + static_cast<size_t>(std::count_if(text, text + textSize, lineEnd));
    if (code == fwkOK) {
        checkArchive(target.c_str(), lines);
    } else if (std::filesystem::exists(target + ".partial")) {
        // Nothing was at the target: what the import wrote stays there.
        broken("a failed import into a new name left its archive beside it");
    }
    std::filesystem::remove(source);
    std::filesystem::remove(target);
    std::filesystem::remove(target + ".partial");
    if (!std::filesystem::is_empty(dir)) {
        broken("an import left a temporary file behind");
    }
    return 0;
}
