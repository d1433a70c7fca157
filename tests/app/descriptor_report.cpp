// Reports what it was started with: the id of its session, then one line per
// descriptor above the standard streams, "<number> <target>". With a file
// name argument, writes the report beside that file and renames it into
// place, so that a reader sees it whole; without one, writes it to the
// standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    std::string report = std::to_string(::getsid(0)) + '\n';
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr)
        return 2;
    const int own = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd <= 2 || fd == own)
            continue;
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[4096];
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
        report +=
            std::string(entry->d_name) + ' ' + (size > 0 ? std::string(target, size_t(size)) : "?") + '\n';
    }
    ::closedir(listing);
    if (argc < 2)
        return std::fputs(report.c_str(), stdout) >= 0 ? 0 : 3;
    const std::string part = std::string(argv[1]) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "we");
    if (file == nullptr)
        return 3;
    const bool written = std::fputs(report.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written && std::rename(part.c_str(), argv[1]) == 0 ? 0 : 3;
}
