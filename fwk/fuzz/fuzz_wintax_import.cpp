// libFuzzer harness for fuzzWintaxImport (fuzzTargets.h).
#include "fuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzWintaxImport(data, size);
}
