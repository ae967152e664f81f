// CRC-16/MODBUS of configuration files and the keyed scrambling that keeps
// them from being read as plain text.
#pragma once

#include <cstddef>

extern const unsigned short Crc16Table[256];

unsigned short Crc16_for_buffers(const unsigned char* data, int length, unsigned short crc);

// Checksum of the first max(0, L - skip - 1) bytes of the file of length L.
bool calc_crc16_of_file(const char* path, int skip, unsigned short* crc);
// The two bytes stored `skip` bytes before the end, low byte first.
bool read_crc16_of_file(const char* path, int skip, unsigned short* crc);
// Scrambles (or unscrambles: the operation is its own inverse) a file in place.
bool crypt_file(const char* path);
// The same scrambling on a copy of a whole file held in memory.
void crypt_buffer(unsigned char* data, std::size_t length);
