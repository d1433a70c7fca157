// libFuzzer harness for fuzzNorixCortexImport (fuzzTargets.h).
#include "fuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzNorixCortexImport(data, size);
}
