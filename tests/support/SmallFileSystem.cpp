/*
 * Mounts a tmpfs of a given size, fills it up with one file and reports its free room and the
 * files the process holds open below a folder. ScopedSmallFileSystem ties the mount to its own
 * life; m_why is its state, empty while mounted, so the destructor detaches the mount first and
 * then removes the folder.
 */
#include "SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

bool mountSmallFileSystem(const std::string& dir, const char* size, std::string* why)
{
    const std::string options = std::string("size=") + size;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

void unmountSmallFileSystem(const std::string& dir)
{
    // A lazy unmount succeeds while files below are still open, where a plain one fails as busy.
    umount2(dir.c_str(), MNT_DETACH);
}

ScopedSmallFileSystem::ScopedSmallFileSystem(const std::string& dir, const char* size) : m_dir(dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        m_why = ec.message();
    } else if (!mountSmallFileSystem(dir, size, &m_why) && m_why.empty()) {
        // mounted() reads an empty reason as success, so a refusal needs some text.
        m_why = "refused";
    }
}

ScopedSmallFileSystem::~ScopedSmallFileSystem()
{
    if (mounted()) {
        unmountSmallFileSystem(m_dir);
    }
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

bool fillUp(const std::string& dir, off_t slack)
{
    const std::string filler = dir + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    std::vector<char> block(64 * 1024, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t n = write(fd, block.data(), block.size());
        if (n <= 0) {
            break;
        }
        size += n;
    }
    // The last write may be short, so size sums what was taken; cutting the file by slack gives
    // that much back.
    const bool ok = ftruncate(fd, std::max<off_t>(0, size - slack)) == 0;
    close(fd);
    return ok;
}

off_t roomOn(const std::string& dir)
{
    struct statvfs st = {};
    return statvfs(dir.c_str(), &st) == 0 ? static_cast<off_t>(st.f_bavail * st.f_frsize) : -1;
}

std::vector<std::string> filesOpenUnder(const std::string& dir)
{
    // The slash keeps /a/bc out of the files below /a/b.
    const std::string prefix = dir + "/";
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string target = std::filesystem::read_symlink(it->path(), ec).string();
        if (!ec && target.compare(0, prefix.size(), prefix) == 0) {
            files.push_back(target);
        }
        ec.clear();
    }
    std::sort(files.begin(), files.end());
    return files;
}
