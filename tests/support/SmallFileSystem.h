// A small file system that fills up: where a writer meets a full disk.
#ifndef ORVANE_SMALL_FILE_SYSTEM_H
#define ORVANE_SMALL_FILE_SYSTEM_H

#include <sys/types.h>

#include <string>

// Mounts a tmpfs of `size` (mount's form: "2m") at the existing folder
// `dir`. False, with the reason in `why`, where mounting is refused (it
// needs root or a user namespace).
bool mountSmallFileSystem(const std::string& dir, const char* size, std::string* why);

// Detaches the file system mounted at `dir`.
void unmountSmallFileSystem(const std::string& dir);

// Fills the file system at `dir` but for `slack` bytes, with the file
// "filler" in `dir`.
bool fillUp(const std::string& dir, off_t slack);

#endif
