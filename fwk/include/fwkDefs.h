// Basic framework definitions: flag and element types, result codes and the
// failure log written to the standard error stream.
#ifndef FWK_DEFS_H
#define FWK_DEFS_H

#include <cstdint>

// libstdc++'s <compare> (pulled in by <array>, <functional>, ...) uses the
// empty macro _COMPARE as its include guard, which would erase the name of
// fwkString::_COMPARE. Process <compare> now, then keep the guard defined as
// the name itself: later inclusions are skipped and the name survives.
#if defined(__has_include)
#if __has_include(<compare>)
#include <compare>
#endif
#endif
#undef _COMPARE
#define _COMPARE _COMPARE

#if defined(__GNUC__)
#define FWK_PRINTF_LIKE(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define FWK_PRINTF_LIKE(fmt, first)
#endif

typedef signed char boolean_t;

typedef signed char char_t;
typedef float float32_t;
typedef double float64_t;

// Element type of framework values. The numeric values are stored in archives
// and in the byte form of fwkVariant.
enum fwkTYPE : std::int32_t {
    fwkTYPE_UNDEF = 0,
    fwkTYPE_CHAR = 1,
    fwkTYPE_INT8 = 2,
    fwkTYPE_UINT8 = 3,
    fwkTYPE_INT16 = 4,
    fwkTYPE_UINT16 = 5,
    fwkTYPE_INT32 = 6,
    fwkTYPE_UINT32 = 7,
    fwkTYPE_INT64 = 8,
    fwkTYPE_UINT64 = 9,
    fwkTYPE_FLOAT32 = 10,
    fwkTYPE_FLOAT64 = 11,
    fwkTYPE_STRING = 12 // only in the mapping to netCDF types
};

// Result of every fallible framework operation; 0 is success.
typedef int _fwkCODE;

enum : _fwkCODE {
    fwkOK = 0,
    fwkE_NOT_SUPPORTED = 9,
    fwkE_NOT_ADDED = 12,
    fwkE_INNER = 13,
    fwkE_NULL_ARG = 15,
    fwkE_SIZE_LIMIT = 16,
    fwkE_STATE = 17,
    fwkE_FORMAT = 18,
    fwkE_NO_PATH = 19,
    fwkE_BAD_SIZE = 20,
    fwkE_MISMATCH = 21,
    fwkE_RANGE = 22,
    fwkE_INVALID = 23,
    fwkE_NULL_PARAM = 24,
    fwkE_NOT_FOUND = 27
};

// Writes one failure record:
// "\n<level>, <asctime without its newline> , [file <file>, line <line>]: <message>\n"
// and flushes. `format` is always a literal of the framework; outside text is
// passed as an argument of "%s".
void fwkLogRecord(const char* level, const char* file, int line, const char* format, ...)
    FWK_PRINTF_LIKE(4, 5);

#define FWK_LOG(...) fwkLogRecord("DEBUG", __FILE__, __LINE__, __VA_ARGS__)
#define FWK_TRACE(...) fwkLogRecord("TRACE", __FILE__, __LINE__, __VA_ARGS__)

#endif
