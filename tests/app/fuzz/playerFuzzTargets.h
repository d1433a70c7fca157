// Fuzz entry point over the player protocol's readers, as both ends run them
// on a datagram; it links the protocol library alone. Like the others it
// abort()s with a line on the standard error stream when what must hold for
// any input does not, and returns 0.
#ifndef PLAYER_FUZZ_TARGETS_H
#define PLAYER_FUZZ_TARGETS_H

#include <cstddef>
#include <cstdint>

// The bytes as one datagram: the "#" path reader, the command splitter, the
// number, position and media readers on its argument, and the media
// argument's round trip through the writer.
int fuzzPlayerDatagrams(const uint8_t* data, size_t size);

#endif
