// A temporary file holding a fuzz input, removed again on destruction.
#ifndef FWK_FUZZ_SCRATCH_FILE_H
#define FWK_FUZZ_SCRATCH_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

class ScratchFile {
public:
    // The bytes in a new file of TMPDIR (or /tmp) whose name ends in `suffix`.
    ScratchFile(const uint8_t* data, size_t size, const char* suffix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool ok() const { return m_ok; }
    const char* path() const { return m_path.c_str(); }

private:
    std::string m_path;
    bool m_ok = false;
};

#endif
