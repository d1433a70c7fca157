// Fuzz entry points over the application's readers of outside input. Like the
// framework's (fwk/fuzz/fuzzTargets.h), each drives its reader with arbitrary
// bytes, checks what must hold for any input and abort()s with a line on the
// standard error stream when it does not; each returns 0.
#ifndef APP_FUZZ_TARGETS_H
#define APP_FUZZ_TARGETS_H

#include <cstddef>
#include <cstdint>

// Debug-message decoding as archives feed it: two sample words and a text
// used both as a channel path and as a signal name.
// Layout: [LS word, 8 bytes double][MS word, 8 bytes double][message byte]
//         [signal byte][text, UTF-8...]
int fuzzDebugMessages(const uint8_t* data, size_t size);

// The bytes as a GPX file read into a track document, written back, read
// again and edited.
int fuzzGpxReader(const uint8_t* data, size_t size);

// The bytes as a settings file "settings3.ini" read through the shared
// settings reader; every value read is written back and must read back the
// same, and the recent lists keep their bounds.
int fuzzSettings(const uint8_t* data, size_t size);

// Saved layout records read as an arrangement. The bytes are items, each
// [depth byte (mod 3)][subtype, int8][name length byte][name]
// [record bytes length, uint16][the records' byte form (fwkUserData)];
// an item hangs below the last item one level up; at depth 0 "Layouts" and
// "Graphs" are the trees, other names are ignored.
int fuzzLayoutRecords(const uint8_t* data, size_t size);
// The session texts and lap summary: lap events and the texts an archive or
// a lap filter brings.
// Layout: [trigger count byte][invalidation count byte][that many uint32 ms
//         times, triggers first][text, UTF-8...]; the text is read as a
//         "time" attribute, a time cell and the four texts of a lap filter
//         (split at '|').
int fuzzSessionInfo(const uint8_t* data, size_t size);
// lap_bounds: [count u8][count x (time u32 LE, data u16 LE)]: the occurrences
// of a slot's "LAP_TRIGGER" turned into the playback bar's lap list.
int fuzzLapBounds(const uint8_t* data, size_t size);
// plot_properties: [elapsed ms, 8 bytes double][text, UTF-8...]: the double
// as an axis time and number label; the text as saved plot and curve
// properties, one "key=value" a line.
int fuzzPlotProperties(const uint8_t* data, size_t size);
// csv_preview: [lines byte (mod 8)][byte bound, uint16 LE][read step byte
// (+1)][file bytes...]: the first lines of a CSV file as the import options
// read them, against the same lines split from the whole text.
int fuzzCsvPreview(const uint8_t* data, size_t size);

// Debug and warning lines of the code under test are expected on hostile
// input; they are dropped so that runs stay fast and quiet.
void quietAppMessages();

#endif
