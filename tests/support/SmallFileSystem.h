// A small file system that fills up: where a writer meets a full disk.
#ifndef ORVANE_SMALL_FILE_SYSTEM_H
#define ORVANE_SMALL_FILE_SYSTEM_H

#include <sys/types.h>

#include <string>
#include <vector>

// Mounts a tmpfs of `size` (mount's form: "2m") at the existing folder
// `dir`. False, with the reason in `why`, where mounting is refused (it
// needs root or a user namespace).
bool mountSmallFileSystem(const std::string& dir, const char* size, std::string* why);

// Detaches the file system mounted at `dir`.
void unmountSmallFileSystem(const std::string& dir);

// A small file system (as above) at the folder `dir`, made for it, for the
// life of the object; the folder is removed afterwards. Where mounting is
// refused the folder stays an ordinary one and `why` tells the reason.
class ScopedSmallFileSystem {
public:
    ScopedSmallFileSystem(const std::string& dir, const char* size);
    ~ScopedSmallFileSystem();
    ScopedSmallFileSystem(const ScopedSmallFileSystem&) = delete;
    ScopedSmallFileSystem& operator=(const ScopedSmallFileSystem&) = delete;

    bool mounted() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
    std::string m_why;
};

// Fills the file system at `dir` but for `slack` bytes, with the file
// "filler" in `dir`.
bool fillUp(const std::string& dir, off_t slack);

// The free bytes of the file system at `dir`; -1 when it cannot be asked.
off_t roomOn(const std::string& dir);

// What the open descriptors of the process lead to below `dir`, sorted (a
// file removed while open ends in " (deleted)").
std::vector<std::string> filesOpenUnder(const std::string& dir);

#endif
