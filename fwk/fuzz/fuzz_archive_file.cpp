// libFuzzer harness for fuzzArchiveFile (fuzzTargets.h). A corrupted HDF5 file
// can make the HDF5 library itself fail inside nc_open; the corpus replay in
// ctest is what matters, long byte-mutation runs are not.
#include "fuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzArchiveFile(data, size);
}
