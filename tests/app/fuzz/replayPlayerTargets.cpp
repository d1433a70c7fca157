// Fuzz entry point of the player protocol replayed by player_fuzz_replay.
#include "playerFuzzTargets.h"
#include "replay.h"

const ReplayTarget kReplayTargets[] = {
    {"player_datagrams", fuzzPlayerDatagrams},
};
const size_t kReplayTargetCount = sizeof(kReplayTargets) / sizeof(kReplayTargets[0]);

void replaySetUp()
{
}
