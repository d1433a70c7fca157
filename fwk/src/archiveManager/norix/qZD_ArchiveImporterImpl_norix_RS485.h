// Importer of Norix captures recorded from the RS485 link: a byte stream of
// 5516-byte CCSDS source packets, found by their fixed header bytes among
// foreign bytes, whose data fields hold Norix data blocks. Two passes: the
// analysis pass counts what the devices send, the structure step builds
// "import"/"PRE-LIFTOFF"|"LIFTOFF"/<board>/<group>/<channel> from it, and the
// import pass writes the decoded samples in batches.
#ifndef QZD_ARCHIVE_IMPORTER_IMPL_NORIX_RS485_H
#define QZD_ARCHIVE_IMPORTER_IMPL_NORIX_RS485_H

#include "fwkArchiveImporterImpl.h"

#include <cstdio>

class fwkArchiveGroupImpl;
class NorixTM_ProtocolManager;

// Size of a source packet: the 6-byte primary header and 5510 bytes of data.
constexpr unsigned long NORIX_PACKET_BYTES = 5516;
// Largest packet data length field (bytes of the data field minus one).
constexpr unsigned int NORIX_PACKET_DATA_LENGTH = 5509;

class qZD_ArchiveImporterImpl_norix_RS485 : public fwkArchiveImporterImpl {
public:
    qZD_ArchiveImporterImpl_norix_RS485();
    ~qZD_ArchiveImporterImpl_norix_RS485() override;

    const char* importName() const override;
    const char* importDescription() const override;
    const char* importFileExt() const override;
    // Exactly one source file per import.
    bool importMultipleFiles() const { return false; }
    _fwkCODE importFiles(const fwkStringList* srcFilePaths, const char* archiveFileName) override;

    // The analysis pass: the devices count what the capture holds.
    _fwkCODE analyseFile(const char* srcFileName);
    // The phase, board, time dimension and channel items under `group`, each
    // channel registered with the protocol manager.
    _fwkCODE createStructure(const char* srcFileName, fwkArchiveGroupImpl* group);
    // The import pass, ended by the protocol manager's final write.
    _fwkCODE importData(const char* srcFileName, fwkArchiveGroupImpl* group);

    // The next packet of the stream, or null at its end (or on a read error,
    // which leaves the stream's error flag set). The bytes lie in one buffer
    // for all instances and stay valid until the next call of any of them;
    // the passes convert them in place.
    virtual const unsigned char* seekSourcePacket(std::FILE* fp);

protected:
    // Called at the start of each pass: the search starts afresh.
    virtual void beginPass() {}

    NorixTM_ProtocolManager* manager;

private:
    _fwkCODE checkSource(const char* srcFileName, bool needGroup, const fwkArchiveGroupImpl* group) const;
    _fwkCODE walk(const char* srcFileName, bool data);
    _fwkCODE walkPacket(unsigned char* packet, bool data);
    _fwkCODE createBoard(char_t phase, unsigned short device, unsigned short board,
                         fwkArchiveGroupImpl* parent);
};

#endif
