// Norix captures written byte by byte from the wire layouts: data blocks of
// the five devices, 5516-byte source packets, RS485 captures with foreign
// bytes and their Cortex twins (1348-byte receiver messages carrying TM
// transfer frames). A generated session also lists the values each archive
// channel must hold after an import.
#ifndef ORVANE_NORIX_CAPTURE_H
#define ORVANE_NORIX_CAPTURE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using NorixBytes = std::vector<uint8_t>;

namespace NorixCapture {

constexpr size_t PACKET_BYTES = 5516;
constexpr size_t DATA_FIELD_BYTES = 5510;
constexpr size_t MESSAGE_BYTES = 1348;
constexpr size_t FRAME_DATA_BYTES = 1109;

// A data block: the 10-byte header (sync 0x55A, the type, `length` = the
// device data's size unless `length` is given, phase bit, time in 10 ms)
// followed by the device data.
NorixBytes block(unsigned type, unsigned phase, uint32_t time10ms, const NorixBytes& device,
                 long length = -1);

// Device data of each block type, in wire order.
NorixBytes cauData(unsigned board, unsigned channel, unsigned rate, unsigned decimation, unsigned format,
                   const NorixBytes& payload);
NorixBytes vauData(uint8_t counter, unsigned segment, bool last, const NorixBytes& segmentBytes);
// The 7-byte segment header of a first segment.
NorixBytes vauSegmentHeader(uint8_t cameraCounter, unsigned camera, unsigned frameSkip, unsigned resolution,
                            uint16_t compression, uint16_t frameWords);
NorixBytes scuData(unsigned board, const uint8_t bytes[14]);
NorixBytes pcsuData(const uint8_t bytes[51]);
NorixBytes fauData(unsigned board, unsigned channel, unsigned buffer, size_t extra = 0);

// Packs blocks end to end into source packets; a block never straddles two
// packets, and the rest of a data field is zero (no valid sync).
std::vector<NorixBytes> packets(const std::vector<NorixBytes>& blocks);
// One packet: header 83 A5 (flags 3, the count), length 5509, the field.
NorixBytes packet(uint16_t count, const NorixBytes& field);

// An RS485 capture: the packets with `foreign` bytes before, between (a
// varying number) and after them; foreign bytes never hold 0x83.
NorixBytes rs485(const std::vector<NorixBytes>& packets, size_t foreign);

// Options of a Cortex twin.
struct CortexOptions {
    uint32_t firstSequence = 1;
    uint8_t firstFrameCount = 1;
    // An idle frame (first header pointer 2046) after every n-th frame; 0 none.
    unsigned idleEvery = 0;
};
// One Cortex message around a frame data field (1109 bytes).
NorixBytes cortexMessage(uint32_t sequence, uint8_t frameCount, uint16_t firstHeaderPointer,
                         const NorixBytes& field, uint16_t spacecraft = 0x333, unsigned vc = 0,
                         uint32_t status1 = 0, uint32_t status2 = 0);
// The Cortex twin of a packet stream: the packets laid end to end in the data
// fields of consecutive frames (spacecraft 0x333, VC 0), each frame's first
// header pointer at the first packet start inside it, 2047 when none.
NorixBytes cortex(const std::vector<NorixBytes>& packets, const CortexOptions& options = CortexOptions());

// A generated session of every device in both phases, with the values the
// archive must hold.
struct Expected {
    std::vector<uint32_t> times; // ms, one per slot
    std::vector<double> values;  // one per slot and column
    unsigned depth = 1;
};

struct Session {
    std::vector<NorixBytes> blocks;
    // Key: "<phase group>/<board>/<time dimension>/<channel>".
    std::map<std::string, Expected> channels;
};

// `records` blocks of each device per phase; lift-off after the first half.
Session session(unsigned records);

bool writeFile(const std::string& path, const NorixBytes& bytes);

} // namespace NorixCapture

#endif
