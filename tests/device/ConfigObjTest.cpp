#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_checksum.h"
#include "device/ConfigObj.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The stored form of a configuration text: trailer appended, then scrambled.
Bytes StoredForm(const std::string& text)
{
    Bytes data = ToBytes(text);
    const int covered = text.empty() ? 0 : static_cast<int>(text.size()) - 1;
    const unsigned short crc = Crc16_for_buffers(data.data(), covered, 0xFFFF);
    data.push_back(static_cast<unsigned char>(crc & 0xFF));
    data.push_back(static_cast<unsigned char>(crc >> 8));
    crypt_buffer(data.data(), data.size());
    return data;
}

class ConfigObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/config_obj_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/config.cfd";
    }

    void TearDown() override { std::filesystem::remove_all(dir); }

    static Bytes ReadBytes(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteBytes(const std::string& file, const Bytes& data)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        ASSERT_TRUE(out.good());
    }

    // Puts the modification time far in the past, so any write would show.
    static void AgeFile(const std::string& file)
    {
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }

    static long long ModTime(const std::string& file)
    {
        struct stat st {};
        EXPECT_EQ(stat(file.c_str(), &st), 0);
        return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }

    // Loads and checks that the file kept its bytes and its modification time.
    bool LoadUntouched(ConfigObj& cfg, const std::string& file)
    {
        AgeFile(file);
        const Bytes before = ReadBytes(file);
        const long long mtime = ModTime(file);
        const bool ok = cfg.LoadFromFile(file);
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_EQ(ModTime(file), mtime);
        return ok;
    }

    static ConfigObj ExampleConfig()
    {
        ConfigObj cfg;
        cfg.AddItem("Sb", "-100");
        cfg.AddItem("Dn", "F5321.22");
        return cfg;
    }

    std::string dir;
    std::string path;
};

TEST_F(ConfigObjTest, SaveWritesSortedLinesTrailerAndScrambles)
{
    ConfigObj cfg = ExampleConfig();
    ASSERT_TRUE(cfg.SaveToFile(path));

    const Bytes stored = ReadBytes(path);
    Bytes plain = stored;
    crypt_buffer(plain.data(), plain.size());
    const std::string text = "Dn|F5321.22\nSb|-100\n";
    ASSERT_EQ(plain.size(), text.size() + 2);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + text.size()), text);
    const unsigned short crc =
        Crc16_for_buffers(ToBytes(text).data(), static_cast<int>(text.size()) - 1, 0xFFFF);
    EXPECT_EQ(plain[text.size()], crc & 0xFF);
    EXPECT_EQ(plain[text.size() + 1], crc >> 8);
    EXPECT_EQ(stored, StoredForm(text));
    EXPECT_NE(stored, plain);
    EXPECT_EQ(cfg.GetCountOfItem(), 2);
}

TEST_F(ConfigObjTest, RoundTripLeavesFileAsItWas)
{
    ConfigObj cfg = ExampleConfig();
    ASSERT_TRUE(cfg.SaveToFile(path));
    cfg.ClearCfg();
    EXPECT_EQ(cfg.GetCountOfItem(), 0);

    ASSERT_TRUE(LoadUntouched(cfg, path));
    EXPECT_EQ(cfg.GetItem("Dn"), "F5321.22");
    EXPECT_EQ(cfg.GetItem("Sb"), "-100");
    EXPECT_EQ(cfg.GetCfgDevType(), DT_F5321_22);
    EXPECT_TRUE(cfg.HasConfig());

    // A second load of the same file and a save after the load give the same bytes.
    ASSERT_TRUE(LoadUntouched(cfg, path));
    EXPECT_EQ(cfg.GetItem("Dn"), "F5321.22");
    ConfigObj again = ExampleConfig();
    const std::string copy = dir + "/copy.cfd";
    ASSERT_TRUE(again.SaveToFile(copy));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
}

TEST_F(ConfigObjTest, ReadOnlyFileLoads)
{
    WriteBytes(path, StoredForm("Dn|F5345.3M\nSp|2\n"));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ConfigObj cfg;
    EXPECT_TRUE(LoadUntouched(cfg, path));
    EXPECT_EQ(cfg.GetCfgDevType(), DT_F5345_3M);
    EXPECT_EQ(cfg.GetItem("Sp"), "2");
}

TEST_F(ConfigObjTest, FailedLoadsLeaveFileAndClearItems)
{
    ConfigObj saved = ExampleConfig();
    ASSERT_TRUE(saved.SaveToFile(path));
    const Bytes good = ReadBytes(path);
    Bytes flipped = good;
    flipped[4] ^= 0x01;
    Bytes bad_trailer = good;
    bad_trailer.back() ^= 0x80;

    struct Case {
        const char* what;
        Bytes content;
    };
    const std::vector<Case> cases = {
        {"flipped text byte", flipped},
        {"flipped trailer byte", bad_trailer},
        {"plain text of another program", ToBytes("Dn|F5321.22\nSb|-100\n")},
        {"empty file", {}},
        {"one byte", {0x42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.content);
        ConfigObj cfg = ExampleConfig();
        EXPECT_FALSE(LoadUntouched(cfg, path));
        EXPECT_EQ(cfg.GetCountOfItem(), 0);
        EXPECT_FALSE(cfg.HasConfig());
    }
}

TEST_F(ConfigObjTest, MissingFileFailsWithoutCreatingIt)
{
    ConfigObj cfg = ExampleConfig();
    EXPECT_FALSE(cfg.LoadFromFile(path));
    EXPECT_EQ(cfg.GetCountOfItem(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ConfigObjTest, FinalLineEndIsNotCovered)
{
    const std::string text = "Dn|F5321.22\nSb|-100\n";
    Bytes stored = StoredForm(text);
    stored[text.size() - 1] ^= 0x20;
    WriteBytes(path, stored);
    ConfigObj cfg;
    EXPECT_TRUE(LoadUntouched(cfg, path));
    EXPECT_EQ(cfg.GetItem("Dn"), "F5321.22");
}

TEST_F(ConfigObjTest, LineSyntax)
{
    WriteBytes(path, StoredForm("Px\nPu|1|2\n|5\nSb|\nSe|7\r\nSp|1\nSp|2\nDn|F5321.22\n"));
    ConfigObj cfg;
    ASSERT_TRUE(cfg.LoadFromFile(path));
    struct Case {
        std::string key;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"Px", "EMPTY"}, {"Pu", "1|2"},  {"", "5"},          {"Sb", ""},
        {"Se", "7\r"},   {"Sp", "2"},    {"Dn", "F5321.22"}, {"Zz", "EMPTY"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cfg.GetItem(c.key), c.value) << "key [" << c.key << "]";
    }
}

TEST_F(ConfigObjTest, TrailerBelongsToTheLastLine)
{
    const std::string text = "Dn|F5321.22\nSp|1";
    const Bytes stored = StoredForm(text);
    Bytes plain = stored;
    crypt_buffer(plain.data(), plain.size());
    WriteBytes(path, stored);
    ConfigObj cfg;
    ASSERT_TRUE(cfg.LoadFromFile(path));
    EXPECT_EQ(cfg.GetItem("Sp"), std::string("1") + static_cast<char>(plain[text.size()]) +
                                     static_cast<char>(plain[text.size() + 1]));
    EXPECT_EQ(cfg.GetItem("Dn"), "F5321.22");
}

TEST_F(ConfigObjTest, ModelOfTheConfiguration)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> items;
        DevType type;
        bool has_config;
    };
    const std::vector<Case> cases = {
        {{}, DT_SPARE_04, false},
        {{{"Sb", "1"}}, DT_SPARE_04, false},
        {{{"Dn", "---"}}, DT_SPARE_04, false},
        {{{"Dn", "F5321.2"}}, DT_SPARE_04, false},
        {{{"Dn", "F5321.21"}}, DT_F5321_21, true},
        {{{"Dn", "F5345.3M"}, {"Sb", "1"}}, DT_F5345_3M, true},
    };
    for (const Case& c : cases) {
        ConfigObj cfg;
        for (const auto& item : c.items) {
            cfg.AddItem(item.first, item.second);
        }
        SCOPED_TRACE(cfg.GetItem("Dn"));
        EXPECT_EQ(cfg.GetCfgDevType(), c.type);
        EXPECT_EQ(cfg.HasConfig(), c.has_config);
    }
}

TEST_F(ConfigObjTest, AddItemReplacesTheValue)
{
    ConfigObj cfg;
    cfg.AddItem("Sb", "1");
    cfg.AddItem("Sb", "2");
    EXPECT_EQ(cfg.GetCountOfItem(), 1);
    EXPECT_EQ(cfg.GetItem("Sb"), "2");
}

TEST_F(ConfigObjTest, SaveFailures)
{
    ConfigObj empty;
    EXPECT_FALSE(empty.SaveToFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));

    ConfigObj cfg = ExampleConfig();
    const std::string missing_dir = dir + "/no_such_dir/config.cfd";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cfg.SaveToFile(missing_dir));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "failed to calc crc of file " + missing_dir + "\n");
}

TEST_F(ConfigObjTest, OverlongPathIsRefused)
{
    // A valid path of 600 characters: the directory named again and again.
    std::string long_path = dir;
    while (long_path.size() + std::string("/config.cfd").size() < 600) {
        long_path += "/.";
    }
    long_path = long_path.substr(0, 600 - std::string("/config.cfd").size()) + "/config.cfd";
    ASSERT_EQ(long_path.size(), 600u);
    ASSERT_EQ(long_path[long_path.size() - std::string("/config.cfd").size() - 1], '.');

    ConfigObj cfg = ExampleConfig();
    EXPECT_FALSE(cfg.SaveToFile(long_path));
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(cfg.SaveToFile(path));
    EXPECT_FALSE(cfg.LoadFromFile(long_path));
    EXPECT_EQ(cfg.GetCountOfItem(), 0);
}

}  // namespace
