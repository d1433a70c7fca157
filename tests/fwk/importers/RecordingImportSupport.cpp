/*
 * Gives each importer test a folder of its own, reads a finished archive back into plain vectors
 * and checks refused imports. ImportTest makes the folder before a test and deletes it afterwards.
 * ArchiveReader opens the archive once, and its lookups go from the "import" group through a time
 * dimension to a channel. A lookup that finds nothing yields null or an empty result and no
 * failure of its own, so the test notices it as a mismatch. expectImportRefused builds on
 * ArchiveReader and the file helpers to judge what a refused import left behind.
 */
#include "RecordingImportSupport.h"

#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>

void ImportTest::SetUp()
{
    // The process id separates test programs running side by side, the serial the tests within
    // one: the third test of process 41 gets fwk_import_41_3_ and its name.
    static int serial = 0;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = (std::filesystem::path(::testing::TempDir()) /
             ("fwk_import_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + "_" + info->name()))
                .string();
    std::filesystem::create_directories(m_dir);
}

void ImportTest::TearDown()
{
    // With an error code remove_all does not throw for a file it cannot delete, so leftovers do
    // not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::string ImportTest::file(const std::string& name) const
{
    return m_dir + "/" + name;
}

SourceList::SourceList(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths) {
        m_list.add(p.c_str(), 0);
    }
}

ArchiveReader::ArchiveReader(const std::string& path)
{
    // A failed open is only noted; the test has to ask ok().
    m_ok = m_archive.open(path.c_str(), 1) == 0;
}

ArchiveReader::~ArchiveReader()
{
    if (m_archive.isOpen()) {
        m_archive.close();
    }
}

fwkArchiveGroupImpl* ArchiveReader::group()
{
    return m_archive.getGroup("import");
}

fwkArchiveTimeDimImpl* ArchiveReader::dim(const std::string& name)
{
    fwkArchiveGroupImpl* g = group();
    return g != nullptr ? g->getTimeDim(name.c_str()) : nullptr;
}

std::vector<unsigned int> ArchiveReader::times(const std::string& dimName)
{
    std::vector<unsigned int> out;
    fwkArchiveTimeDimImpl* d = dim(dimName);
    if (d == nullptr) {
        return out;
    }
    for (unsigned long i = 0; i < d->getLength(); ++i) {
        out.push_back(d->getTimestamp(i));
    }
    return out;
}

std::vector<double> ArchiveReader::values(const std::string& dimName, const std::string& channel)
{
    std::vector<double> out;
    fwkArchiveTimeDimImpl* d = dim(dimName);
    fwkArchiveChannelImpl* c = d == nullptr         ? nullptr
                               : channel == "@dist" ? d->getDistChannel()
                                                    : d->getChannel(channel.c_str());
    fwkVariant v;
    // A channel is non-null only when the dimension was found, so d can be used after the first
    // check.
    if (c == nullptr || c->read(0, d->getLength(), &v) != 0) {
        return out;
    }
    for (unsigned long i = 0; i < v.length(); ++i) {
        out.push_back(v.getAs<double>(i, 0));
    }
    return out;
}

std::vector<std::pair<unsigned int, unsigned long long>> ArchiveReader::events(const std::string& name)
{
    std::vector<std::pair<unsigned int, unsigned long long>> out;
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    fwkArchiveGroupImpl* g = group();
    if (g == nullptr || g->getEventOccurrences(name.c_str(), &times, &data, 0) != 0) {
        return out;
    }
    for (int i = 0; i < times.count(); ++i) {
        out.emplace_back(times.at(i), data.at(i));
    }
    return out;
}

std::string ArchiveReader::textAttribute(fwkArchiveItemImpl* item, const std::string& name)
{
    fwkArchiveAttributeImpl* attr = item != nullptr ? item->getAttribute(name.c_str()) : nullptr;
    fwkVariant v;
    if (attr == nullptr || attr->get(&v) != 0 || v.length() == 0) {
        return "";
    }
    const char* text = static_cast<const char*>(v.get(0, 0));
    // The search for the terminating zero stops at length times depth, so a text that fills its
    // value without one is not read past its end.
    return std::string(text, strnlen(text, v.length() * v.depth()));
}

void expectImportRefused(fwkArchiveImporterImpl* importer, const std::string& source,
                         const std::string& target, int code, const std::string& message)
{
    // The pass without a file comes first and needs a target that does not exist yet; in the other
    // order the kept file would still be there.
    for (const bool existing : {false, true}) {
        const std::string kept = "an archive of an earlier day";
        if (existing) {
            std::ofstream(target, std::ios::binary) << kept;
        }
        // Created anew in each pass, so the message must come from this import and not from the
        // one before.
        StderrCapture err;
        EXPECT_EQ(importer->importFile(source.c_str(), target.c_str()), code) << source;
        const std::string text = err.text();
        EXPECT_NE(text.find(message), std::string::npos) << source << ": " << text;
        if (existing) {
            const std::vector<char> bytes = fileBytes(target);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kept) << source;
        } else {
            // Nothing to keep there: what the import wrote stays at the
            // target's own name.
            EXPECT_FALSE(fileExists(target + ".partial")) << source;
            EXPECT_TRUE(!fileExists(target) || ArchiveReader(target).ok()) << source;
        }
        // A partial file of the first pass must not be there for the second.
        std::remove((target + ".partial").c_str());
    }
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
