/*
 * Tests the CRC-16 helpers and the byte scrambler from file_checksum.h on buffers in memory and on
 * files written into a temporary folder made for each test. Pattern produces repeatable content,
 * and Write and Read move it to and from disk. Each file test compares calc_crc16_of_file,
 * read_crc16_of_file or crypt_file with the buffer functions applied to the same bytes. A failing
 * call must return false and leave its output untouched, which the tests detect by presetting the
 * output to 0x5555.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_checksum.h"
#include "support/OrdinaryUser.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Bytes of a recognisable, non-repeating pattern.
Bytes Pattern(std::size_t length, unsigned seed = 1)
{
    // Each byte is bits 16 to 23 of a linear congruential state that advances once per byte, so a
    // given length and seed always give the same bytes; tests that need distinct buffers pass
    // different seeds.
    Bytes data(length);
    unsigned x = seed;
    for (unsigned char& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return data;
}

unsigned short Crc(const Bytes& data, std::size_t count)
{
    // Every check in this file starts from 0xFFFF; count is narrowed to int because the library
    // function takes an int length.
    return Crc16_for_buffers(data.data(), static_cast<int>(count), 0xFFFF);
}

// A fresh temporary directory per test, removed with all its files.
class FileChecksumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the six X characters in place, so the string's own buffer is passed and
        // the completed name is kept; a fatal failure in SetUp keeps the test body from running.
        std::string templ = (std::filesystem::temp_directory_path() / "checksum.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }

    void TearDown() override
    {
        // The error_code overload makes remove_all report failures there instead of throwing them
        // out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Write(const Bytes& data, const std::string& name = "file.cfd")
    {
        const std::string path = (dir_ / name).string();
        // The file is truncated on every call, so a test can rewrite the same name with new
        // content; out closes and flushes before the caller uses the returned path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    }

    static Bytes Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
};

TEST(Crc16Test, ModbusCheckValue)
{
    const std::string text = "123456789";
    // The nine ASCII digits with start value 0xFFFF form the standard check input, and 0x4B37 is
    // the Modbus variant's check value for them.
    EXPECT_EQ(Crc16_for_buffers(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()), 0xFFFF),
              0x4B37);
}

TEST(Crc16Test, TableMatchesTheBitwiseDefinition)
{
    // Rebuilds each of the 256 entries bit by bit: shift right eight times, XORing 0xA001 whenever
    // the bit shifted out is 1. For example, i = 1 becomes 0xA001 after the first step; the table
    // must match every entry.
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
        }
        EXPECT_EQ(Crc16Table[i], c) << i;
    }
}

TEST(Crc16Test, UpdatesChainAndEmptyInputKeepsTheValue)
{
    const Bytes data = Pattern(100);
    // A zero length must return the start value unchanged, and feeding bytes 0 to 36 and then 37
    // to 99, with the first result as the start, must equal one pass over all 100, so a CRC can be
    // carried across separate buffers.
    EXPECT_EQ(Crc16_for_buffers(data.data(), 0, 0x1234), 0x1234);
    const unsigned short first = Crc16_for_buffers(data.data(), 37, 0xFFFF);
    EXPECT_EQ(Crc16_for_buffers(data.data() + 37, 63, first), Crc(data, 100));
}

// The checksum covers all but the last skip + 1 bytes, across block limits.
TEST_F(FileChecksumTest, CalcCoversAllButTheLastSkipPlusOneBytes)
{
    // Each length is used as its own seed, so every file has different content; the lengths sit on
    // both sides of 4096 and 8192.
    for (std::size_t length : {0, 1, 2, 3, 4095, 4096, 4097, 4098, 8193}) {
        for (int skip : {0, 2}) {
            const Bytes data = Pattern(length, static_cast<unsigned>(length));
            const std::string path = Write(data);
            // covered is signed so that short files give zero or a negative count, in which case
            // no byte is covered and the result stays 0xFFFF. For example, 3 bytes with skip 2
            // give covered 0, while 4098 bytes with skip 0 cover 4097.
            const long long covered = static_cast<long long>(length) - skip - 1;
            unsigned short crc = 0;
            ASSERT_TRUE(calc_crc16_of_file(path.c_str(), skip, &crc)) << length;
            EXPECT_EQ(crc, covered > 0 ? Crc(data, covered) : 0xFFFF)
                << length << " bytes, skip " << skip;
        }
    }
}

TEST_F(FileChecksumTest, ReadTakesTwoBytesLowFirst)
{
    // read_crc16_of_file takes the two bytes that end skip bytes before the end of the file, low
    // byte first: skip 0 reads 0xAA, 0xBB as 0xBBAA, and skip 4 reads the first two bytes.
    const std::string path = Write({0x10, 0x20, 0x37, 0x4B, 0xAA, 0xBB});
    unsigned short crc = 0;
    ASSERT_TRUE(read_crc16_of_file(path.c_str(), 0, &crc));
    EXPECT_EQ(crc, 0xBBAA);
    ASSERT_TRUE(read_crc16_of_file(path.c_str(), 2, &crc));
    EXPECT_EQ(crc, 0x4B37);
    ASSERT_TRUE(read_crc16_of_file(path.c_str(), 4, &crc));
    EXPECT_EQ(crc, 0x2010);
}

TEST_F(FileChecksumTest, ReadFailsOnShortFilesAndKeepsTheValue)
{
    struct Case {
        Bytes data;
        int skip;
        bool ok;
    };
    // A read needs at least skip + 2 bytes and a non-negative skip: 2 bytes with skip 0 pass, 3
    // with skip 2 fail, 4 with skip 2 pass, and skip -2 fails even with 3 bytes.
    const std::vector<Case> cases = {
        {{}, 0, false},           {{1}, 0, false},       {{1, 2}, 0, true},
        {{1, 2, 3}, 2, false},    {{1, 2, 3, 4}, 2, true}, {{1, 2, 3}, -2, false},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.data);
        unsigned short crc = 0x5555;
        EXPECT_EQ(read_crc16_of_file(path.c_str(), c.skip, &crc), c.ok)
            << c.data.size() << " bytes, skip " << c.skip;
        // Only failures promise an untouched value; after a success crc holds what was read.
        if (!c.ok) {
            EXPECT_EQ(crc, 0x5555);
        }
    }
}

// The save order: text, trailer over the text without its last byte; the load
// check recomputes with skip 2 and compares with the stored trailer.
TEST_F(FileChecksumTest, TrailerWrittenWithSkipZeroChecksWithSkipTwo)
{
    Bytes text = Pattern(5000);
    const std::string path = Write(text);
    unsigned short crc = 0;
    // With skip 0 the CRC covers 4999 of the 5000 text bytes; after the two trailer bytes are
    // appended, skip 2 leaves out the trailer and the last text byte, so both passes cover the
    // same 4999 bytes.
    ASSERT_TRUE(calc_crc16_of_file(path.c_str(), 0, &crc));
    text.push_back(static_cast<unsigned char>(crc & 0xFF));
    text.push_back(static_cast<unsigned char>(crc >> 8));
    Write(text);

    unsigned short computed = 0;
    unsigned short stored = 1;
    ASSERT_TRUE(calc_crc16_of_file(path.c_str(), 2, &computed));
    ASSERT_TRUE(read_crc16_of_file(path.c_str(), 0, &stored));
    EXPECT_EQ(computed, stored);
}

TEST_F(FileChecksumTest, UnopenableFilesFailAndKeepTheValue)
{
    const std::string missing = (dir_ / "missing.cfd").string();
    // Null, empty, missing and a folder must all make calc and crypt fail without writing crc.
    for (const char* path : {static_cast<const char*>(nullptr), "", missing.c_str(), dir_.c_str()}) {
        unsigned short crc = 0x5555;
        EXPECT_FALSE(calc_crc16_of_file(path, 0, &crc)) << (path ? path : "null");
        EXPECT_EQ(crc, 0x5555);
        EXPECT_FALSE(crypt_file(path)) << (path ? path : "null");
    }
    // The folder is not in this loop, so nothing is asserted about read_crc16_of_file on a
    // directory.
    for (const char* path : {static_cast<const char*>(nullptr), "", missing.c_str()}) {
        unsigned short crc = 0x5555;
        EXPECT_FALSE(read_crc16_of_file(path, 0, &crc)) << (path ? path : "null");
        EXPECT_EQ(crc, 0x5555);
    }
}

TEST_F(FileChecksumTest, ReadOnlyFileCannotBeChecksummedOrScrambled)
{
    const Bytes data = Pattern(10);
    const std::string path = Write(data);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Ready must hold because permissions cannot be tested as root; after that, calc and crypt
    // both refuse the 0444 file and leave it unchanged, while reading its trailer still succeeds.
    const OrdinaryUser user(dir_.string());
    ASSERT_TRUE(user.Ready());
    unsigned short crc = 0x5555;
    EXPECT_FALSE(calc_crc16_of_file(path.c_str(), 0, &crc));
    EXPECT_EQ(crc, 0x5555);
    EXPECT_FALSE(crypt_file(path.c_str()));
    EXPECT_EQ(Read(path), data);
    EXPECT_TRUE(read_crc16_of_file(path.c_str(), 0, &crc));
}

TEST_F(FileChecksumTest, ScramblingTwiceRestoresTheFile)
{
    // Running crypt_file twice must restore the bytes and keep the length; a difference after one
    // pass is required only from two bytes on.
    for (std::size_t length : {0, 1, 4095, 4096, 4097, 5000, 8192}) {
        const Bytes data = Pattern(length, static_cast<unsigned>(length) + 7);
        const std::string path = Write(data);
        ASSERT_TRUE(crypt_file(path.c_str())) << length;
        const Bytes scrambled = Read(path);
        ASSERT_EQ(scrambled.size(), length);
        if (length > 1) {
            EXPECT_NE(scrambled, data) << length;
        }
        ASSERT_TRUE(crypt_file(path.c_str())) << length;
        EXPECT_EQ(Read(path), data) << length;
    }
}

TEST_F(FileChecksumTest, ChangedLengthDoesNotRestore)
{
    const Bytes data = Pattern(300);
    const std::string path = Write(data);
    // The keystream depends on the length, so after one byte is appended the second pass uses a
    // stream for 301 bytes, and the original 300 bytes do not come back.
    ASSERT_TRUE(crypt_file(path.c_str()));
    Bytes scrambled = Read(path);
    scrambled.push_back(0);
    Write(scrambled);
    ASSERT_TRUE(crypt_file(path.c_str()));
    const Bytes result = Read(path);
    ASSERT_EQ(result.size(), 301u);
    EXPECT_NE(Bytes(result.begin(), result.begin() + 300), data);
}

TEST_F(FileChecksumTest, BufferScramblingEqualsFileScrambling)
{
    // crypt_buffer on an in-memory copy must give exactly the bytes that crypt_file writes,
    // including lengths past 4096 and 8192.
    for (std::size_t length : {1, 2, 4096, 4097, 5000, 8192, 8193}) {
        const Bytes data = Pattern(length, 99);
        const std::string path = Write(data);
        ASSERT_TRUE(crypt_file(path.c_str())) << length;
        Bytes copy = data;
        crypt_buffer(copy.data(), copy.size());
        EXPECT_EQ(copy, Read(path)) << length;
    }
}

// The keystream depends on the length alone, not on the content.
TEST(CryptBufferTest, KeystreamIsIndependentOfTheContent)
{
    const Bytes a = Pattern(6000, 1);
    const Bytes b = Pattern(6000, 2);
    Bytes ca = a;
    Bytes cb = b;
    crypt_buffer(ca.data(), ca.size());
    crypt_buffer(cb.data(), cb.size());
    // The XOR of the two outputs must equal the XOR of the inputs at every position, which is what
    // XORing both with the same data-independent keystream gives; a further call on ca then
    // restores a.
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(ca[i] ^ cb[i], a[i] ^ b[i]) << i;
    }
    crypt_buffer(ca.data(), ca.size());
    EXPECT_EQ(ca, a);
}

}  // namespace
