// Fuzz entry points of the framework replayed by fwk_fuzz_replay.
#include "fuzzTargets.h"
#include "replay.h"

// A new entry point joins the replay with one more row here; nothing else in this table has to
// change.
const ReplayTarget kReplayTargets[] = {
    {"variant_deserialize", fuzzVariantDeserialize},
    {"variant_scanf", fuzzVariantScanf},
    {"path_tokens", fuzzPathTokens},
    {"userdata_deserialize", fuzzUserDataDeserialize},
    {"formula_paths", fuzzFormulaPaths},
    {"archive_file", fuzzArchiveFile},
    {"csv_import", fuzzCsvImport},
    {"wintax_import", fuzzWintaxImport},
    {"emd_import", fuzzEmdImport},
    {"estimator_series", fuzzEstimatorSeries},
    {"norix_records", fuzzNorixRecords},
    {"norix_rs485_import", fuzzNorixRs485Import},
    {"norix_cortex_import", fuzzNorixCortexImport},
    {"rs_decode", fuzzRsDecode},
};
// Taken from the array's own size, so it follows an added or removed row without an edit.
const size_t kReplayTargetCount = sizeof(kReplayTargets) / sizeof(kReplayTargets[0]);

// Nothing is prepared here for the targets above.
void replaySetUp()
{
}
