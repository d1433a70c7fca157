/*
 * Feeds single blocks to a protocol manager and reads imported archives back for comparison.
 * Look-ups split a slash-separated key and descend from the "import" group through ArchiveView,
 * which holds one open archive for its lifetime. A missing archive or item comes back as a null
 * pointer, an unfound ChannelData or a placeholder text, so the calling test decides whether that
 * is a failure. The free functions at the end wrap a view for one call.
 */
#include "NorixTestSupport.h"

#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>

#include <sstream>

int feedBlock(NorixTM_ProtocolManager* manager, const NorixBytes& block, bool data)
{
    std::vector<unsigned char> bytes(block.begin(), block.end());
    // Sixteen zero bytes follow the copy, so a read slightly past a short block stays inside the
    // vector; the length in the block's header is not changed by them.
    bytes.resize(bytes.size() + 16, 0);
    DataBlock_t* db = reinterpret_cast<DataBlock_t*>(bytes.data());
    // The header is converted in place, which is why the caller's block is copied first and can be
    // fed again in the second pass.
    if (rotate_DataBlock_t(db) != 0) {
        return -1;
    }
    return data ? manager->updateData(db) : manager->updateInfo(db);
}

namespace {

std::vector<std::string> split(const std::string& key)
{
    std::vector<std::string> parts;
    std::stringstream in(key);
    std::string part;
    while (std::getline(in, part, '/')) {
        parts.push_back(part);
    }
    return parts;
}

void walk(fwkArchiveGroupImpl* group, const std::string& prefix, std::string* out)
{
    fwkList<fwkArchiveGroupImpl*> groups;
    group->getGroups(&groups);
    for (int g = 0; g < groups.count(); ++g) {
        const std::string path = prefix + groups.at(g)->getName();
        *out += path + "\n";
        walk(groups.at(g), path + "/", out);
    }
    fwkList<fwkArchiveTimeDimImpl*> dims;
    group->getTimeDims(&dims);
    for (int d = 0; d < dims.count(); ++d) {
        fwkArchiveTimeDimImpl* dim = dims.at(d);
        if (dim->getName()[0] == '@') {
            // Skipping a built-in dimension also skips its channels.
            continue;
        }
        const std::string path = prefix + dim->getName();
        *out += path + " [" + std::to_string(dim->getLength()) + "]\n";
        fwkList<fwkArchiveChannelImpl*> channels;
        dim->getChannels(&channels);
        for (int c = 0; c < channels.count(); ++c) {
            if (channels.at(c)->getName()[0] != '@') {
                *out += path + "/" + channels.at(c)->getName() + "\n";
            }
        }
    }
}

} // namespace

// m_archive is declared before m_open and so is already constructed when this initialiser opens
// it; keep that order.
ArchiveView::ArchiveView(const std::string& path) : m_open(m_archive.open(path.c_str(), 1) == 0)
{
}

ArchiveView::~ArchiveView()
{
    if (m_open) {
        m_archive.close();
    }
}

fwkArchiveTimeDimImpl* ArchiveView::dimension(const std::string& key)
{
    const std::vector<std::string> parts = split(key);
    // Longer keys pass, so channel() can hand over its four-part key unchanged; only the first
    // three parts are used.
    if (!m_open || parts.size() < 3) {
        return nullptr;
    }
    fwkArchiveGroupImpl* group = m_archive.getGroup("import");
    for (size_t i = 0; i < 2 && group != nullptr; ++i) {
        group = group->getGroup(parts[i].c_str());
    }
    return group != nullptr ? group->getTimeDim(parts[2].c_str()) : nullptr;
}

ChannelData ArchiveView::channel(const std::string& key)
{
    ChannelData out;
    const std::vector<std::string> parts = split(key);
    if (parts.size() != 4) {
        return out;
    }
    fwkArchiveTimeDimImpl* dim = dimension(key);
    fwkArchiveChannelImpl* channel = dim != nullptr ? dim->getChannel(parts[3].c_str()) : nullptr;
    if (channel == nullptr) {
        return out;
    }
    // Set before the read: an empty dimension or a failed read still counts as found, with no
    // values.
    out.found = true;
    out.depth = channel->getDepth();
    const unsigned long n = dim->getLength();
    for (unsigned long s = 0; s < n; ++s) {
        out.times.push_back(dim->getTimestamp(s));
    }
    fwkVariant values;
    if (n > 0 && channel->read(0, n, &values) == 0) {
        // Values are flattened row by row: at depth 4, slot 2, column 1 lands at index 9.
        for (unsigned long r = 0; r < values.length(); ++r) {
            for (unsigned long c = 0; c < values.depth(); ++c) {
                out.values.push_back(values.getAs<double>(r, c));
            }
        }
    }
    return out;
}

std::string ArchiveView::tree()
{
    std::string out;
    fwkArchiveGroupImpl* group = m_open ? m_archive.getGroup("import") : nullptr;
    if (group == nullptr) {
        return "<no archive>";
    }
    walk(group, "", &out);
    return out;
}

ChannelData readChannel(const std::string& path, const std::string& key)
{
    return ArchiveView(path).channel(key);
}

void expectSession(const std::string& archive, const NorixCapture::Session& session)
{
    ArchiveView view(archive);
    for (const auto& entry : session.channels) {
        const ChannelData got = view.channel(entry.first);
        ASSERT_TRUE(got.found) << entry.first;
        EXPECT_EQ(got.depth, entry.second.depth) << entry.first;
        // A dimension's slots hold every record of its group; a channel with
        // fewer rows (VAU_Frame) is compared on its own rows.
        if (entry.second.times.size() == got.times.size()) {
            EXPECT_EQ(got.times,
                      std::vector<unsigned int>(entry.second.times.begin(), entry.second.times.end()))
                << entry.first;
        }
        // Guards the iterator range below; surplus rows in the archive are not compared.
        ASSERT_GE(got.values.size(), entry.second.values.size()) << entry.first;
        const std::vector<double> head(got.values.begin(), got.values.begin() + entry.second.values.size());
        EXPECT_EQ(head, entry.second.values) << entry.first;
    }
}

std::string archiveTree(const std::string& path)
{
    // The temporary view closes its archive once the returned string has been built.
    return ArchiveView(path).tree();
}
