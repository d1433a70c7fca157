// The content of an archive file as text, independent of how HDF5 laid it
// out: for every netCDF group (by path, sorted), its dimensions with their
// lengths, its attributes and every variable's type, dimensions, attributes
// and a digest of all its values, each list sorted by name. Two archives
// with the same items, values and metadata give the same text, whatever the
// order their writer created or rewrote them in.
#ifndef ORVANE_ARCHIVE_CONTENT_H
#define ORVANE_ARCHIVE_CONTENT_H

#include <cstdint>
#include <string>
#include <vector>

namespace ArchiveContent {

// The text of the file at `path`; "<unreadable: ...>" when netCDF cannot open it.
std::string text(const std::string& path);

// FNV-1a of `text`, for pinning a large content in a test.
uint64_t digest(const std::string& text);

// Stores the unit of the first channel of the first group's second time
// dimension as a number, as no writer does: the archive's full open refuses
// it, while its session attributes and events stay readable. False when the
// file has no such channel or cannot be changed.
bool spoilChannelUnit(const std::string& path);

// The stored (encoded) names of the variables of the open netCDF group
// `ncid`, in the order they were defined; empty when unreadable.
std::vector<std::string> variableNames(int ncid);

} // namespace ArchiveContent

#endif
