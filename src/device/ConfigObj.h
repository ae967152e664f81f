// Settings of one device as text items (mnemonic -> value) and the
// configuration files that hold them: key|value lines, a CRC-16/MODBUS
// trailer, the whole file scrambled.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../common/defines.h"

class ConfigObj {
public:
    static constexpr const char* kEmptyValue = "EMPTY";
    static constexpr std::size_t kMaxPathLength = 511;
    // The largest file read or written; real ones hold a few hundred bytes.
    static constexpr std::size_t kMaxFileSize = 64 * 1024;

    bool SaveToFile(const std::string& path);
    bool LoadFromFile(const std::string& path);
    std::string GetItem(const std::string& key) const;
    void AddItem(const std::string& key, const std::string& value);
    void ClearCfg();
    unsigned short GetCountOfItem() const;
    DevType GetCfgDevType() const;
    bool HasConfig() const;

private:
    std::vector<unsigned char> StoredForm() const;

    std::map<std::string, std::string> items;
};
