// Scratch folders and file helpers of the importer and exporter tests.
#ifndef ORVANE_IMPORT_TEST_SUPPORT_H
#define ORVANE_IMPORT_TEST_SUPPORT_H

#include "../archive/ArchiveTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

// The names in a scratch folder, sorted: what an import left behind.
inline std::vector<std::string> folderNames(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

#endif
