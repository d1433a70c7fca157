// Importer of Norix captures recorded by a Cortex telemetry receiver: 1348-byte
// messages, each with one TM transfer frame of spacecraft 0x333, virtual
// channel 0, across whose data fields the source packets are cut. The
// packets are put back together here; everything else is the RS485
// importer's. A packet is returned once the next packet's start arrives, so
// the last packet of a capture is not imported.
#ifndef QZD_ARCHIVE_IMPORTER_IMPL_NORIX_CORTEX_H
#define QZD_ARCHIVE_IMPORTER_IMPL_NORIX_CORTEX_H

#include "qZD_ArchiveImporterImpl_norix_RS485.h"

// Size of a Cortex telemetry message and of the frame data field in it.
constexpr unsigned long CORTEX_MESSAGE_BYTES = 1348;
constexpr unsigned long CORTEX_DATA_FIELD_BYTES = 1109;

class qZD_ArchiveImporterImpl_norix_cortex : public qZD_ArchiveImporterImpl_norix_RS485 {
public:
    const char* importName() const override;
    const char* importDescription() const override;

    // The next message whose start marker, length and end marker are in
    // place, or null at the end of the stream (or on a read error).
    const unsigned char* seekCRT_MSG_TELEMETRY_PCK(std::FILE* fp);
    // The next reassembled packet, or null.
    const unsigned char* seekSourcePacket(std::FILE* fp) override;

protected:
    // The reassembly starts afresh from the zero state: both passes see the
    // same packets.
    void beginPass() override;

private:
    // What the message just found does to the reassembly (its header and
    // frame header converted in place): 1 a packet completed, 0 none, -1 the
    // call fails.
    int takeMessage();
    void emptyCollection();
    void append(const unsigned char* bytes, unsigned long n);
};

#endif
