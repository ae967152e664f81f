#include "ConfigObj.h"

#include <cstdio>
#include <vector>

#include "../common/classification.h"
#include "../common/file_checksum.h"

namespace {

constexpr std::size_t kTrailerSize = 2;
constexpr unsigned short kCrcStart = 0xFFFF;
constexpr const char* kModelKey = "Dn";

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& data)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char block[4096];
    std::size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
        data.insert(data.end(), block, block + count);
    }
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool AppendTrailer(const std::string& path, unsigned short crc)
{
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) {
        return false;
    }
    const unsigned char trailer[kTrailerSize] = {static_cast<unsigned char>(crc & 0xFF),
                                                 static_cast<unsigned char>(crc >> 8)};
    std::size_t written = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        written = std::fwrite(trailer, 1, kTrailerSize, file);
    }
    const bool closed = std::fclose(file) == 0;
    if (written < kTrailerSize || !closed) {
        std::printf("failed to write crc to file\n");
        return false;
    }
    return true;
}

// The trailer covers the text without its last byte (the final line end).
bool HasValidTrailer(const std::vector<unsigned char>& data)
{
    if (data.size() < kTrailerSize) {
        return false;
    }
    const std::size_t length = data.size();
    const unsigned short stored =
        static_cast<unsigned short>(data[length - 2] | (data[length - 1] << 8));
    const int covered = length > kTrailerSize + 1 ? static_cast<int>(length - kTrailerSize - 1) : 0;
    return Crc16_for_buffers(data.data(), covered, kCrcStart) == stored;
}

}  // namespace

bool ConfigObj::SaveToFile(const std::string& path)
{
    if (items.empty() || path.size() > kMaxPathLength) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        for (const auto& item : items) {
            std::fwrite(item.first.data(), 1, item.first.size(), file);
            std::fputc('|', file);
            std::fwrite(item.second.data(), 1, item.second.size(), file);
            std::fputc('\n', file);
        }
        std::fclose(file);
    }
    unsigned short crc = 0;
    if (!calc_crc16_of_file(path.c_str(), 0, &crc)) {
        std::printf("failed to calc crc of file %s\n", path.c_str());
        return false;
    }
    return AppendTrailer(path, crc) && crypt_file(path.c_str());
}

// Works on a copy in memory: the file itself is only read, never written.
bool ConfigObj::LoadFromFile(const std::string& path)
{
    ClearCfg();
    std::vector<unsigned char> data;
    if (path.size() > kMaxPathLength || !ReadWholeFile(path, data)) {
        return false;
    }
    crypt_buffer(data.data(), data.size());
    if (!HasValidTrailer(data)) {
        return false;
    }
    // The trailer bytes are read as part of the last line, like any other bytes.
    const std::string text(data.begin(), data.end());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t bar = line.find('|');
        if (bar != std::string::npos) {
            AddItem(line.substr(0, bar), line.substr(bar + 1));
        }
        start = end + 1;
    }
    return true;
}

std::string ConfigObj::GetItem(const std::string& key) const
{
    const auto it = items.find(key);
    return it != items.end() ? it->second : kEmptyValue;
}

void ConfigObj::AddItem(const std::string& key, const std::string& value)
{
    items[key] = value;
}

void ConfigObj::ClearCfg()
{
    items.clear();
}

unsigned short ConfigObj::GetCountOfItem() const
{
    return static_cast<unsigned short>(items.size());
}

DevType ConfigObj::GetCfgDevType() const
{
    DevType type = DT_SPARE_04;
    const auto it = items.find(kModelKey);
    if (it == items.end() || !GetDevTypeFromName(it->second, type)) {
        return DT_SPARE_04;
    }
    return type;
}

bool ConfigObj::HasConfig() const
{
    return !items.empty() && GetCfgDevType() != DT_SPARE_04;
}
