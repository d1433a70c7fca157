// Helpers of the Norix decoding tests: blocks fed straight to a protocol
// manager, and imported channels read back by their path.
#ifndef ORVANE_NORIX_TEST_SUPPORT_H
#define ORVANE_NORIX_TEST_SUPPORT_H

#include "../importers/RecordingImportSupport.h"
#include "NorixCapture.h"
#include "NorixTM_ProtocolManager.h"
#include "fwkArchiveImpl.h"

#include <string>
#include <vector>

// One block as an importer hands it over: converted header, device data
// behind it. Returns the manager's code.
int feedBlock(NorixTM_ProtocolManager* manager, const NorixBytes& block, bool data);

// A channel of an archive, found by "<phase>/<board>/<dimension>/<channel>"
// under "import".
struct ChannelData {
    bool found = false;
    std::vector<unsigned int> times;
    std::vector<double> values; // slots x depth
    unsigned long depth = 0;
};

// An imported archive opened read-only once for many look-ups.
class ArchiveView {
public:
    explicit ArchiveView(const std::string& path);
    ~ArchiveView();
    ArchiveView(const ArchiveView&) = delete;
    ArchiveView& operator=(const ArchiveView&) = delete;

    ChannelData channel(const std::string& key);
    // A time dimension by "<phase>/<board>/<dimension>" under "import".
    fwkArchiveTimeDimImpl* dimension(const std::string& key);
    // The names under "import" (groups, dimensions with their used slots,
    // channels), one path a line; built-in items left out.
    std::string tree();

private:
    fwkArchiveImpl m_archive;
    bool m_open = false;
};

ChannelData readChannel(const std::string& archive, const std::string& key);

// Every channel the session lists holds its generated times and values.
void expectSession(const std::string& archive, const NorixCapture::Session& session);

std::string archiveTree(const std::string& archive);

#endif
