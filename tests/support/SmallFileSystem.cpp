#include "SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    umount2(dir.c_str(), MNT_DETACH);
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
    const bool ok = ftruncate(fd, std::max<off_t>(0, size - slack)) == 0;
    close(fd);
    return ok;
}
