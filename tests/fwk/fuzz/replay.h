// The corpus replay program's table of fuzz entry points. Each replay
// executable links replay.cpp with one source that defines the table.
#ifndef ORVANE_FUZZ_REPLAY_H
#define ORVANE_FUZZ_REPLAY_H

#include <cstddef>
#include <cstdint>

struct ReplayTarget {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

extern const ReplayTarget kReplayTargets[];
extern const size_t kReplayTargetCount;

// Called once before the first input; a table may leave it empty.
void replaySetUp();

#endif
