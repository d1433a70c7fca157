/*
 * Refuses board indexes at or above the given board count, logging the refused index.
 */
#include "NorixTM_DeviceManager.h"

_fwkCODE norixCheckBoardId(const char* device, unsigned int boardId, unsigned int boards)
{
    if (boardId >= boards) {
        FWK_LOG("Invalid %s boardId %u: the device has %u boards", device, boardId, boards);
        return fwkE_BAD_SIZE;
    }
    return fwkOK;
}
