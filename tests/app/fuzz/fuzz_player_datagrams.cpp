// libFuzzer harness for fuzzPlayerDatagrams (playerFuzzTargets.h).
#include "playerFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzPlayerDatagrams(data, size);
}
