// Scratch folders and file helpers of the importer and exporter tests.
#ifndef ORVANE_IMPORT_TEST_SUPPORT_H
#define ORVANE_IMPORT_TEST_SUPPORT_H

#include "../archive/ArchiveTestSupport.h"
#include "fwkVariant.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The id of a process that has ended: a killed writer's, whose temporary
// files the next writer may remove.
inline long deadPid()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

// One time dimension of an imported group, read back whole.
struct ImportedDim {
    std::string name;
    double rate = 0;
    unsigned long long t0 = 0;
    std::vector<unsigned int> times;
    std::vector<std::string> channels;
    std::vector<std::vector<double>> values; // per channel, as doubles
    std::vector<fwkTYPE> types;
};

// The time dimensions (built-in ones left out) of group `groupName` of the
// archive file; empty when it cannot be read.
inline std::vector<ImportedDim> readGroup(const std::string& path, const char* groupName = "import")
{
    std::vector<ImportedDim> out;
    fwkArchiveImpl archive;
    if (archive.open(path.c_str()) != 0) {
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    fwkArchiveGroupImpl* group = archive.getGroup(groupName);
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (group == nullptr || group->getTimeDims(&dims) == nullptr) {
        ADD_FAILURE() << "no group " << groupName;
        archive.close();
        return out;
    }
    for (int d = 0; d < dims.count(); ++d) {
        fwkArchiveTimeDimImpl* dim = dims.at(d);
        if (dim->getName()[0] == '@') {
            continue;
        }
        ImportedDim got;
        got.name = dim->getName();
        got.rate = dim->getRate();
        got.t0 = dim->getT0();
        const unsigned long n = dim->getLength();
        for (unsigned long s = 0; s < n; ++s) {
            got.times.push_back(dim->getTimestamp(s));
        }
        fwkList<fwkArchiveChannelImpl*> channels;
        dim->getChannels(&channels);
        for (int c = 0; c < channels.count(); ++c) {
            fwkArchiveChannelImpl* channel = channels.at(c);
            if (channel->getName()[0] == '@') {
                continue;
            }
            got.channels.push_back(channel->getName());
            got.types.push_back(channel->getType());
            std::vector<double> values;
            fwkVariant read;
            if (n > 0 && channel->read(0, n, &read) == 0) {
                for (unsigned long s = 0; s < read.length(); ++s) {
                    values.push_back(read.getAs<double>(s, 0));
                }
            }
            got.values.push_back(values);
        }
        out.push_back(got);
    }
    archive.close();
    return out;
}

#endif
