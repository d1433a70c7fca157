// libFuzzer harness for fuzzCsvPreview (appFuzzTargets.h).
#include "appFuzzTargets.h"

// Runs once before the first input, so that application messages are already dropped throughout
// fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietAppMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzCsvPreview(data, size);
}
