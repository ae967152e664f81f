#include "ConfigObj.h"

#include <cstdio>
#include <vector>

#include "../common/classification.h"
#include "../common/file_checksum.h"
#include "../common/whole_file.h"

namespace {

constexpr std::size_t kTrailerSize = 2;
constexpr unsigned short kCrcStart = 0xFFFF;
constexpr const char* kModelKey = "Dn";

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

// The whole stored form is made in memory and replaces the file in one step:
// a save that fails keeps the old file as it was.
bool ConfigObj::SaveToFile(const std::string& path)
{
    if (items.empty() || path.size() > kMaxPathLength) {
        return false;
    }
    const std::vector<unsigned char> stored = StoredForm();
    if (stored.size() > kMaxFileSize) {
        return false;
    }
    switch (ReplaceFile(path, stored)) {
    case ReplaceResult::REPLACED:
        return true;
    case ReplaceResult::NOT_CREATED:
        std::printf("failed to calc crc of file %s\n", path.c_str());
        return false;
    default:
        std::printf("failed to write crc to file\n");
        return false;
    }
}

// The items as lines, the trailer, the whole scrambled.
std::vector<unsigned char> ConfigObj::StoredForm() const
{
    std::vector<unsigned char> data;
    for (const auto& item : items) {
        data.insert(data.end(), item.first.begin(), item.first.end());
        data.push_back('|');
        data.insert(data.end(), item.second.begin(), item.second.end());
        data.push_back('\n');
    }
    const unsigned short crc =
        Crc16_for_buffers(data.data(), static_cast<int>(data.size()) - 1, kCrcStart);
    data.push_back(static_cast<unsigned char>(crc & 0xFF));
    data.push_back(static_cast<unsigned char>(crc >> 8));
    crypt_buffer(data.data(), data.size());
    return data;
}

// Works on a copy in memory: the file itself is only read, never written.
bool ConfigObj::LoadFromFile(const std::string& path)
{
    ClearCfg();
    std::vector<unsigned char> data;
    if (path.size() > kMaxPathLength || !ReadRegularFile(path, kMaxFileSize, data)) {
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
