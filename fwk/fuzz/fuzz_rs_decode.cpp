// libFuzzer harness for fuzzRsDecode (fuzzTargets.h).
#include "fuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzRsDecode(data, size);
}
