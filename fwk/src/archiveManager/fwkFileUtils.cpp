#include "fwkFileUtils.h"

#include <cmath>
#include <cstdio>
#include <cstring>

double roundEx(double x)
{
    double whole = 0.0;
    const double frac = std::modf(x, &whole);
    // A negative fraction is never above 0.5: negative values truncate.
    return frac > 0.5 ? whole + 1.0 : whole;
}

int File_exists(const char* path)
{
    if (path == nullptr)
        return 0;
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return 0;
    std::fclose(f);
    return 1;
}

const char* File_getExtension(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? dot + 1 : nullptr;
}

char* File_getExtension(char* name)
{
    return const_cast<char*>(File_getExtension(static_cast<const char*>(name)));
}

const char* File_getName(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // Backward scan with a size_t index: no limit on the length of the text.
    for (std::size_t i = std::strlen(path); i > 0; --i) {
        if (path[i - 1] == '/' || path[i - 1] == '\\')
            return path + i;
    }
    return path;
}

char* File_getName(char* path)
{
    return const_cast<char*>(File_getName(static_cast<const char*>(path)));
}
