/*
 * Writes one record to stderr: level, local time and source position, then the caller's
 * printf-style message, flushed before returning.
 */
#include "fwkDefs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

void fwkLogRecord(const char* level, const char* file, int line, const char* format, ...)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    asctime_r(&local, when);
    // asctime_r ends its text with a newline, which would break the header in two.
    std::size_t n = std::strlen(when);
    if (n > 0)
        when[n - 1] = ' ';

    std::fprintf(stderr, "\n%s, %s, [file %s, line %d]: ", level, when, file, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
}
