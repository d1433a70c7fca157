// libFuzzer harness for fuzzNorixRs485Import (fuzzTargets.h).
#include "fuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzNorixRs485Import(data, size);
}
