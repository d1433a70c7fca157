/*
 * Walks a netCDF file group by group and writes what it finds as sorted lines, with helpers that
 * hash such text, list variable names or damage one attribute. text() opens the file and gives the
 * root to group(), which collects attributes, dimensions and variables, then calls itself for each
 * child group. Sorting within a group and visiting children by name removes the creation order
 * from the result. Large values enter the text only as hashes.
 */
#include "ArchiveContent.h"

#include <netcdf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace ArchiveContent {

namespace {

// Each byte is XORed in before the multiplication, which wraps modulo 2^64. With n = 0 the start
// value comes back unchanged, and passing an earlier result as h continues a hash over another
// buffer.
uint64_t fnv(const void* bytes, size_t n, uint64_t h = 1469598103934665603ull)
{
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t v)
{
    // Room for sixteen digits and the closing zero; the format pads with zeros, so hashes have
    // equal width.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// Size of one item of a type; 0 for strings and types of the file's own.
size_t itemSize(nc_type type)
{
    size_t size = 0;
    // Types defined in a file have ids above NC_MAX_ATOMIC_TYPE, so they stop here. An atomic type
    // can be looked up without an open file, which is why no ncid is needed.
    return type != NC_STRING && type <= NC_MAX_ATOMIC_TYPE &&
                   nc_inq_type(NC_GLOBAL, type, nullptr, &size) == NC_NOERR
               ? size
               : 0;
}

// "name type length = value" of every attribute of `varid`, sorted by name:
// texts as they are, other values as the hex of their bytes.
std::vector<std::string> attributes(int ncid, int varid)
{
    std::vector<std::string> out;
    int natts = 0;
    if ((varid == NC_GLOBAL ? nc_inq_natts(ncid, &natts) : nc_inq_varnatts(ncid, varid, &natts)) !=
        NC_NOERR) {
        return {"<attributes unreadable>"};
    }
    for (int i = 0; i < natts; ++i) {
        char name[NC_MAX_NAME + 1] = {0};
        nc_type type = NC_NAT;
        size_t length = 0;
        if (nc_inq_attname(ncid, varid, i, name) != NC_NOERR ||
            nc_inq_att(ncid, varid, name, &type, &length) != NC_NOERR) {
            out.push_back("<attribute unreadable>");
            continue;
        }
        std::string value;
        if (type == NC_STRING) {
            std::vector<char*> texts(length);
            if (nc_get_att_string(ncid, varid, name, texts.data()) == NC_NOERR) {
                for (char* t : texts) {
                    // The separator after each text keeps {"ab"} and {"a", "b"} apart. A null
                    // entry counts as an empty text.
                    value += std::string(t != nullptr ? t : "") + '\x1f';
                }
                // netCDF allocated the strings, so netCDF must free them; the vector owns only the
                // pointers.
                nc_free_string(length, texts.data());
            }
        } else {
            // The spare byte keeps the buffer non-empty at length 0, and the hash leaves it out:
            // three 4-byte integers take 13 bytes, of which 12 are hashed.
            std::vector<unsigned char> bytes(length * itemSize(type) + 1);
            if (nc_get_att(ncid, varid, name, bytes.data()) == NC_NOERR) {
                value = type == NC_CHAR ? std::string(bytes.begin(), bytes.begin() + length)
                                        : hex(fnv(bytes.data(), bytes.size() - 1));
            }
        }
        out.push_back(std::string(name) + " " + std::to_string(type) + " " + std::to_string(length) + " = " +
                      value);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Appends this group's lines to `out`, then those of its children. The root has an empty path, so
// its lines start with a space, while a child's start with "/name".
void group(int ncid, const std::string& path, std::string* out)
{
    std::vector<std::string> lines;
    for (const std::string& a : attributes(ncid, NC_GLOBAL)) {
        lines.push_back(path + " @ " + a);
    }
    int ndims = 0;
    // The first call only counts, so that the vector can be sized for the second. The last
    // argument 0 leaves out dimensions of parent groups, which are listed where they are defined.
    nc_inq_dimids(ncid, &ndims, nullptr, 0);
    std::vector<int> dimids(static_cast<size_t>(ndims));
    if (ndims > 0 && nc_inq_dimids(ncid, &ndims, dimids.data(), 0) == NC_NOERR) {
        for (int d : dimids) {
            char name[NC_MAX_NAME + 1] = {0};
            size_t length = 0;
            nc_inq_dim(ncid, d, name, &length);
            lines.push_back(path + " dim " + name + " = " + std::to_string(length));
        }
    }
    int nvars = 0;
    nc_inq_nvars(ncid, &nvars);
    for (int v = 0; v < nvars; ++v) {
        char name[NC_MAX_NAME + 1] = {0};
        nc_type type = NC_NAT;
        int vdims = 0;
        int ids[NC_MAX_VAR_DIMS] = {0};
        if (nc_inq_var(ncid, v, name, &type, &vdims, ids, nullptr) != NC_NOERR) {
            lines.push_back(path + " <variable unreadable>");
            continue;
        }
        std::string line = path + " var " + name + " " + std::to_string(type) + " (";
        // Starting at 1 makes a scalar variable, which has no dimensions, count as one item. A
        // dimension of length 0 makes the product 0.
        size_t items = 1;
        for (int d = 0; d < vdims; ++d) {
            char dim[NC_MAX_NAME + 1] = {0};
            size_t length = 0;
            nc_inq_dim(ncid, ids[d], dim, &length);
            line += std::string(d > 0 ? " " : "") + dim;
            items *= length;
        }
        std::vector<unsigned char> values(items * itemSize(type) + 1);
        // The size test must come first: strings and the file's own types have size 0, so the
        // buffer holds one byte and a read would run past it.
        const bool read = itemSize(type) > 0 && nc_get_var(ncid, v, values.data()) == NC_NOERR;
        line += ") values " + (read ? hex(fnv(values.data(), values.size() - 1)) : std::string("unreadable"));
        lines.push_back(line);
        for (const std::string& a : attributes(ncid, v)) {
            lines.push_back(path + " var " + name + " @ " + a);
        }
    }
    // Sorted before the children are visited, so a group's lines stay together ahead of those of
    // its subgroups.
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) {
        *out += l + "\n";
    }
    int ngroups = 0;
    nc_inq_grps(ncid, &ngroups, nullptr);
    std::vector<int> groups(static_cast<size_t>(ngroups));
    // Orders the children by name. netCDF keeps sibling names unique, so no entry replaces
    // another.
    std::map<std::string, int> byName;
    if (ngroups > 0 && nc_inq_grps(ncid, &ngroups, groups.data()) == NC_NOERR) {
        for (int g : groups) {
            char name[NC_MAX_NAME + 1] = {0};
            nc_inq_grpname(g, name);
            byName[name] = g;
        }
    }
    for (const auto& entry : byName) {
        group(entry.second, path + "/" + entry.first, out);
    }
}

} // namespace

std::string text(const std::string& path)
{
    int ncid = -1;
    const int status = nc_open(path.c_str(), NC_NOWRITE, &ncid);
    if (status != NC_NOERR) {
        return std::string("<unreadable: ") + nc_strerror(status) + ">";
    }
    std::string out;
    group(ncid, "", &out);
    nc_close(ncid);
    return out;
}

uint64_t digest(const std::string& text)
{
    return fnv(text.data(), text.size());
}

// Looks in the first group listed for the first variable whose name starts with "CHA_001_" and
// changes that one only. A failed step leads to false, but the file is still closed.
bool spoilChannelUnit(const std::string& path)
{
    int nc = -1;
    if (nc_open(path.c_str(), NC_WRITE, &nc) != NC_NOERR) {
        return false;
    }
    int groups = 0;
    int group = -1;
    int variables = 0;
    std::vector<int> ids;
    bool done = nc_inq_grps(nc, &groups, nullptr) == NC_NOERR && groups > 0;
    if (done) {
        std::vector<int> all(static_cast<size_t>(groups));
        nc_inq_grps(nc, nullptr, all.data());
        group = all.front();
        done = nc_inq_varids(group, &variables, nullptr) == NC_NOERR;
        ids.resize(static_cast<size_t>(variables));
        done = done && nc_inq_varids(group, nullptr, ids.data()) == NC_NOERR;
    }
    const char* unit = "CHA_000___F_0257_@unit";
    const int one = 1;
    bool spoilt = false;
    char name[NC_MAX_NAME + 1];
    for (int id : ids) {
        if (!done || nc_inq_varname(group, id, name) != NC_NOERR ||
            std::string(name).rfind("CHA_001_", 0) != 0) {
            continue;
        }
        // Deleting first makes this fail when the variable has no such attribute, so none is added
        // where there was none.
        spoilt = nc_redef(nc) == NC_NOERR && nc_del_att(group, id, unit) == NC_NOERR &&
                 nc_put_att_int(group, id, unit, NC_INT, 1, &one) == NC_NOERR;
        break;
    }
    // The close is evaluated first, so it runs even when nothing was changed. It can also fail
    // while storing the change, hence its part in the result.
    return nc_close(nc) == NC_NOERR && spoilt;
}

std::vector<std::string> variableNames(int ncid)
{
    int count = 0;
    if (nc_inq_nvars(ncid, &count) != NC_NOERR) {
        return {};
    }
    std::vector<std::string> names;
    for (int varid = 0; varid < count; ++varid) {
        char name[NC_MAX_NAME + 1] = {0};
        if (nc_inq_varname(ncid, varid, name) != NC_NOERR) {
            // Names already read are dropped, so a caller never gets a partial list. In a full
            // list, the index of a name is its variable id.
            return {};
        }
        names.push_back(name);
    }
    return names;
}

} // namespace ArchiveContent
