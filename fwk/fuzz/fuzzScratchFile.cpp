/*
 * Writes the bytes under a unique name made by mkstemps and sets m_ok only after a complete write,
 * so callers test ok() before they use path().
 */
#include "fuzzScratchFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

ScratchFile::ScratchFile(const uint8_t* data, size_t size, const char* suffix)
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern =
        std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/fwk_fuzz_XXXXXX" + suffix;
    const int fd = mkstemps(&pattern[0], static_cast<int>(std::strlen(suffix)));
    if (fd < 0) {
        return;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Kept even after a short write, so that the destructor still removes the file.
    m_path = pattern;
    m_ok = done == size;
}

ScratchFile::~ScratchFile()
{
    if (!m_path.empty()) {
        std::remove(m_path.c_str());
    }
}
