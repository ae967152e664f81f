#include "file_checksum.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Files are read, checksummed and scrambled in blocks of this size.
constexpr std::size_t kBlockSize = 4096;

// The keystream of the scrambling.  It depends on the file length alone, so
// scrambling a file twice restores it.  A multiplicative congruential
// generator modulo 2^64; each key byte is the top byte of the new state.
class Keystream {
public:
    // The state is kept odd so the generator keeps its full period, and
    // 2 * (length + offset) + 1 gives every length a seed of its own.
    explicit Keystream(std::uint64_t length) : state_(2 * (length + kSeedOffset) + 1) {}

    // XORs the `count` (at most kBlockSize) bytes of one block; the generator
    // is stepped a full block even for a short last block.
    void ApplyBlock(unsigned char* data, std::size_t count)
    {
        for (std::size_t i = 0; i < kBlockSize; ++i) {
            const unsigned char key = Next();
            if (i < count) {
                data[i] ^= key;
            }
        }
    }

private:
    static constexpr std::uint64_t kMultiplier = 0xF1357AEA2E62A9C5ULL;
    static constexpr std::uint64_t kSeedOffset = 0x3C6EF372ULL;

    unsigned char Next()
    {
        state_ *= kMultiplier;
        return static_cast<unsigned char>(state_ >> 56);
    }

    std::uint64_t state_;
};

FILE* OpenFile(const char* path, const char* mode)
{
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    return std::fopen(path, mode);
}

// Length of an open file, the position left at its start; -1 on failure.
long FileLength(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return -1;
    }
    return length;
}

// Checksum of the first `count` bytes of an open file.
bool CalcCrc16OfOpenFile(FILE* file, long long count, unsigned short& crc)
{
    unsigned char block[kBlockSize];
    crc = 0xFFFF;
    while (count > 0) {
        const std::size_t read = std::fread(block, 1, kBlockSize, file);
        if (read == 0) {
            return std::ferror(file) == 0;
        }
        const long long fed = std::min(static_cast<long long>(read), count);
        crc = Crc16_for_buffers(block, static_cast<int>(fed), crc);
        count -= fed;
    }
    return true;
}

bool CryptOpenFile(FILE* file, long length)
{
    Keystream keys(static_cast<std::uint64_t>(length));
    unsigned char block[kBlockSize];
    for (;;) {
        const std::size_t read = std::fread(block, 1, kBlockSize, file);
        if (read == 0) {
            return std::ferror(file) == 0;
        }
        keys.ApplyBlock(block, read);
        if (std::fseek(file, -static_cast<long>(read), SEEK_CUR) != 0 ||
            std::fwrite(block, 1, read, file) != read) {
            return false;
        }
        if (std::ftell(file) == length) {
            return true;
        }
        // A stream switching from writing to reading needs a positioning call.
        if (std::fseek(file, 0, SEEK_CUR) != 0) {
            return false;
        }
    }
}

}  // namespace

const unsigned short Crc16Table[256] = {
    0x0000, 0xC0C1, 0xC181, 0x0140, 0xC301, 0x03C0, 0x0280, 0xC241,
    0xC601, 0x06C0, 0x0780, 0xC741, 0x0500, 0xC5C1, 0xC481, 0x0440,
    0xCC01, 0x0CC0, 0x0D80, 0xCD41, 0x0F00, 0xCFC1, 0xCE81, 0x0E40,
    0x0A00, 0xCAC1, 0xCB81, 0x0B40, 0xC901, 0x09C0, 0x0880, 0xC841,
    0xD801, 0x18C0, 0x1980, 0xD941, 0x1B00, 0xDBC1, 0xDA81, 0x1A40,
    0x1E00, 0xDEC1, 0xDF81, 0x1F40, 0xDD01, 0x1DC0, 0x1C80, 0xDC41,
    0x1400, 0xD4C1, 0xD581, 0x1540, 0xD701, 0x17C0, 0x1680, 0xD641,
    0xD201, 0x12C0, 0x1380, 0xD341, 0x1100, 0xD1C1, 0xD081, 0x1040,
    0xF001, 0x30C0, 0x3180, 0xF141, 0x3300, 0xF3C1, 0xF281, 0x3240,
    0x3600, 0xF6C1, 0xF781, 0x3740, 0xF501, 0x35C0, 0x3480, 0xF441,
    0x3C00, 0xFCC1, 0xFD81, 0x3D40, 0xFF01, 0x3FC0, 0x3E80, 0xFE41,
    0xFA01, 0x3AC0, 0x3B80, 0xFB41, 0x3900, 0xF9C1, 0xF881, 0x3840,
    0x2800, 0xE8C1, 0xE981, 0x2940, 0xEB01, 0x2BC0, 0x2A80, 0xEA41,
    0xEE01, 0x2EC0, 0x2F80, 0xEF41, 0x2D00, 0xEDC1, 0xEC81, 0x2C40,
    0xE401, 0x24C0, 0x2580, 0xE541, 0x2700, 0xE7C1, 0xE681, 0x2640,
    0x2200, 0xE2C1, 0xE381, 0x2340, 0xE101, 0x21C0, 0x2080, 0xE041,
    0xA001, 0x60C0, 0x6180, 0xA141, 0x6300, 0xA3C1, 0xA281, 0x6240,
    0x6600, 0xA6C1, 0xA781, 0x6740, 0xA501, 0x65C0, 0x6480, 0xA441,
    0x6C00, 0xACC1, 0xAD81, 0x6D40, 0xAF01, 0x6FC0, 0x6E80, 0xAE41,
    0xAA01, 0x6AC0, 0x6B80, 0xAB41, 0x6900, 0xA9C1, 0xA881, 0x6840,
    0x7800, 0xB8C1, 0xB981, 0x7940, 0xBB01, 0x7BC0, 0x7A80, 0xBA41,
    0xBE01, 0x7EC0, 0x7F80, 0xBF41, 0x7D00, 0xBDC1, 0xBC81, 0x7C40,
    0xB401, 0x74C0, 0x7580, 0xB541, 0x7700, 0xB7C1, 0xB681, 0x7640,
    0x7200, 0xB2C1, 0xB381, 0x7340, 0xB101, 0x71C0, 0x7080, 0xB041,
    0x5000, 0x90C1, 0x9181, 0x5140, 0x9301, 0x53C0, 0x5280, 0x9241,
    0x9601, 0x56C0, 0x5780, 0x9741, 0x5500, 0x95C1, 0x9481, 0x5440,
    0x9C01, 0x5CC0, 0x5D80, 0x9D41, 0x5F00, 0x9FC1, 0x9E81, 0x5E40,
    0x5A00, 0x9AC1, 0x9B81, 0x5B40, 0x9901, 0x59C0, 0x5880, 0x9841,
    0x8801, 0x48C0, 0x4980, 0x8941, 0x4B00, 0x8BC1, 0x8A81, 0x4A40,
    0x4E00, 0x8EC1, 0x8F81, 0x4F40, 0x8D01, 0x4DC0, 0x4C80, 0x8C41,
    0x4400, 0x84C1, 0x8581, 0x4540, 0x8701, 0x47C0, 0x4680, 0x8641,
    0x8201, 0x42C0, 0x4380, 0x8341, 0x4100, 0x81C1, 0x8081, 0x4040,
};

unsigned short Crc16_for_buffers(const unsigned char* data, int length, unsigned short crc)
{
    for (int i = 0; i < length; ++i) {
        crc = static_cast<unsigned short>((crc >> 8) ^ Crc16Table[(crc ^ data[i]) & 0xFF]);
    }
    return crc;
}

bool calc_crc16_of_file(const char* path, int skip, unsigned short* crc)
{
    if (crc == nullptr) {
        return false;
    }
    FILE* file = OpenFile(path, "rb+");
    if (file == nullptr) {
        return false;
    }
    const long length = FileLength(file);
    unsigned short sum = 0xFFFF;
    const bool ok = length >= 0 &&
                    CalcCrc16OfOpenFile(file, static_cast<long long>(length) - skip - 1, sum);
    std::fclose(file);
    if (ok) {
        *crc = sum;
    }
    return ok;
}

bool read_crc16_of_file(const char* path, int skip, unsigned short* crc)
{
    if (crc == nullptr) {
        return false;
    }
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr) {
        return false;
    }
    const long long offset = static_cast<long long>(FileLength(file)) - skip - 2;
    unsigned char bytes[2];
    const bool ok = offset >= 0 && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
                    std::fread(bytes, 1, 2, file) == 2;
    std::fclose(file);
    if (ok) {
        *crc = static_cast<unsigned short>(bytes[0] | (bytes[1] << 8));
    }
    return ok;
}

bool crypt_file(const char* path)
{
    FILE* file = OpenFile(path, "r+b");
    if (file == nullptr) {
        return false;
    }
    const long length = FileLength(file);
    const bool ok = length >= 0 && CryptOpenFile(file, length);
    // Closing flushes the last block: a failed flush is a failed scramble.
    return std::fclose(file) == 0 && ok;
}

void crypt_buffer(unsigned char* data, std::size_t length)
{
    if (data == nullptr) {
        return;
    }
    Keystream keys(length);
    for (std::size_t offset = 0; offset < length; offset += kBlockSize) {
        keys.ApplyBlock(data + offset, std::min(kBlockSize, length - offset));
    }
}
