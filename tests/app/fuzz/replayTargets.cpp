// Fuzz entry points of the application replayed by app_fuzz_replay.
#include "appFuzzTargets.h"
#include "replay.h"

const ReplayTarget kReplayTargets[] = {
    {"debug_messages", fuzzDebugMessages},   {"gpx_reader", fuzzGpxReader},
    {"layout_records", fuzzLayoutRecords},   {"settings", fuzzSettings},
    {"session_info", fuzzSessionInfo},       {"lap_bounds", fuzzLapBounds},
    {"plot_properties", fuzzPlotProperties}, {"csv_preview", fuzzCsvPreview},
};
// Derived from the array, so a target added above is counted without a second edit.
const size_t kReplayTargetCount = sizeof(kReplayTargets) / sizeof(kReplayTargets[0]);

// Does for a replay what the harness's initializer does for a fuzzing run.
void replaySetUp()
{
    quietAppMessages();
}
