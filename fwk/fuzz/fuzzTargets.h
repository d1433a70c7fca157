// Fuzz entry points over the framework's readers of outside input. Each one
// drives its reader with arbitrary bytes, checks what must hold for any input
// and abort()s with a line on the standard error stream when it does not.
// They always return 0 (libFuzzer keeps every input).
#ifndef FWK_FUZZ_TARGETS_H
#define FWK_FUZZ_TARGETS_H

#include <cstddef>
#include <cstdint>

// The bytes as an array of byte-form variant records, read one after the
// other from offset 0. Every record read must serialize back and read again
// to an equal variant.
int fuzzVariantDeserialize(const uint8_t* data, size_t size);

// The bytes as the byte form of a keyed-record list (fwkUserData), read from
// offset 0. A list read must stay inside the bytes, serialize back (to the
// same bytes when every stored record length was exact) and read again to
// equal records.
int fuzzUserDataDeserialize(const uint8_t* data, size_t size);

// One text line read into a row of a variant with fwkVariant::scanf.
// Layout: [type code][shape flags][delimiter count n][n delimiters][line...]
// Shape flags: bits 0-1 depth - 1, bits 2-3 rows, bits 4-5 row offset
// (0, last row, rows, rows + 1), bit 6 variant of another type than the one
// read, bit 7 bounded variant.
int fuzzVariantScanf(const uint8_t* data, size_t size);

// A path split at a separator (fwkPath) and the same text tokenized at the
// separator's characters (fwkStringList::tokenize).
// Layout: [separator length n (byte % 5)][n separator bytes][text...]
int fuzzPathTokens(const uint8_t* data, size_t size);

// A formula or macro path (and the same text as a script) handed to the
// formula evaluator over a small workspace with one open slot: the result
// follows the kind of item the path names in the slot, and no output the
// caller passes is ever written.
// Layout: [slot byte (value % 4 - 1)][flag byte][path text...]
int fuzzFormulaPaths(const uint8_t* data, size_t size);

// The bytes as an archive file: written to a temporary ".hdf5" file, opened
// read-only with fwkArchiveImpl and walked whole (groups, time dimensions,
// channels with bounded reads and queries, events, formulas, keyed records of
// user and hierarchical items). Reads return the rows the used slots allow,
// loaded record lists serialize and read back, a channel's own path finds it,
// and an archive that opened closes.
int fuzzArchiveFile(const uint8_t* data, size_t size);

// The bytes as a CSV file imported by the CSV importer (buffered reader and
// line protocol) into an archive: a successful import leaves an archive with
// group "import" and one time dimension of at most as many slots as lines,
// whose channels read them all; a failed one leaves no file at the target
// name; neither leaves a temporary file.
// Layout: [options][separator length n (byte % 4)][n separator bytes][text...]
// Options: bit 0 headings, bits 1-2 timestamp column + 1, bits 3-5 element
// type (float64, int32, uint8, float32, int64, uint64, int8, char), bit 6
// rate 10 Hz (else 0), bit 7 time scale 1 (else 1000).
int fuzzCsvImport(const uint8_t* data, size_t size);

// The bytes as a Wintax .BIN file and as an eMD file: written to a temporary
// source, imported into a temporary archive, both removed. An import that
// succeeds leaves an archive that opens with its group "import"; any other
// outcome is a code with its records, never a crash, overrun or hang.
int fuzzWintaxImport(const uint8_t* data, size_t size);
int fuzzEmdImport(const uint8_t* data, size_t size);

// The bytes as a Norix RS485 capture and as a Cortex capture, imported like
// the recordings above.
int fuzzNorixRs485Import(const uint8_t* data, size_t size);
int fuzzNorixCortexImport(const uint8_t* data, size_t size);

// The bytes as every Norix, CCSDS and Cortex record in turn (those the input
// is long enough for): each converts in place from its first bytes, the
// fields read as the wire bytes say and the checks agree with the ranges.
int fuzzNorixRecords(const uint8_t* data, size_t size);

// A 255-byte word, an erasure count byte (value % 40 - 2, so outside 0..32
// too) and the erasure positions (byte 0xFF a negative one) decoded by the
// Reed-Solomon decoder: a failure leaves the word unchanged, a success leaves
// a code word with no more bytes changed than positions reported.
int fuzzRsDecode(const uint8_t* data, size_t size);

// The bytes as 17 input series of n samples run through the estimator's five
// calls. The outputs keep their fixed values and ranges, the no-fix records
// come before the others, the backward result says whether any fix was seen
// and a second run gives the same bits.
// Layout: [flags][n, 2 bytes little-endian, modulo 2001][value codes...]
// Flags: bit 0 the forward pass in two calls, bit 1 a second run.
// Value codes, for each sample the 17 series in turn, the code byte modulo 10:
// 0 the series' previous value (held; 0.0 at sample 0), 1 int32, 2 float32,
// 3 float64 (4, 4 and 8 bytes little-endian after the code), 4 NaN, 5 +inf,
// 6 -inf, 7 1e30, 8 -1e30, 9 the previous value plus an int8. Past the end of
// the input every value is held.
int fuzzEstimatorSeries(const uint8_t* data, size_t size);

#endif
