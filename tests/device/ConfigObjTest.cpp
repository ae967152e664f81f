/*
 * Tests ConfigObj, a key-value store saved as lines of "key|value" sorted by key, followed by a
 * CRC-16 trailer, with the whole file then scrambled by crypt_buffer. StoredForm builds that
 * format on its own, so saves can be compared byte for byte and loads can be fed hand-made files.
 * The fixture gives each test a fresh folder under /tmp, and LoadUntouched ages a file first so
 * that any write during a load would change its mtime. Later tests cover how saves and loads
 * behave under permissions, a full tmpfs, a save killed at random moments, special files and
 * oversized files. Cases that could hang or crash run in a child through RunInChild.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/file_checksum.h"
#include "device/ConfigObj.h"
#include "support/ChildRun.h"
#include "support/OrdinaryUser.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ToBytes(const std::string& text)
{
    // Raw bytes of the string, with no terminator.
    return Bytes(text.begin(), text.end());
}

// The stored form of a configuration text: trailer appended, then scrambled.
Bytes StoredForm(const std::string& text)
{
    Bytes data = ToBytes(text);
    // The CRC covers every text byte but the last, as calc_crc16_of_file with skip 0 does; an
    // empty text covers nothing and stores 0xFFFF. For example, the 20-byte text
    // "Dn|F5321.22\nSb|-100\n" has 19 bytes covered and gives a 22-byte file.
    const int covered = text.empty() ? 0 : static_cast<int>(text.size()) - 1;
    const unsigned short crc = Crc16_for_buffers(data.data(), covered, 0xFFFF);
    data.push_back(static_cast<unsigned char>(crc & 0xFF));
    data.push_back(static_cast<unsigned char>(crc >> 8));
    // Text and trailer are scrambled together, so the keystream is chosen for the full length,
    // trailer included.
    crypt_buffer(data.data(), data.size());
    return data;
}

class ConfigObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed /tmp template ignores TMPDIR; the full-disk test mounts a tmpfs over this
        // folder.
        char pattern[] = "/tmp/config_obj_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/config.cfd";
    }

    // This form of remove_all throws on failure, so tests that change the folder's mode set it
    // back to 0700 before they finish.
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
        // ASSERT inside a void helper only returns from the helper, but the failure still marks
        // the calling test as failed.
        ASSERT_TRUE(out.good());
    }

    // Puts the modification time far in the past, so any write would show.
    static void AgeFile(const std::string& file)
    {
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        // Flag 0 follows a final symlink, so the file a link points to is the one that gets aged.
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }

    static long long ModTime(const std::string& file)
    {
        struct stat st {};
        EXPECT_EQ(stat(file.c_str(), &st), 0);
        // Nanosecond precision, so a rewrite within the same second still changes the value.
        return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }

    // Loads and checks that the file kept its bytes and its modification time.
    bool LoadUntouched(ConfigObj& cfg, const std::string& file)
    {
        // The file is aged before the snapshot so that an equal mtime afterwards shows no write;
        // both checks are EXPECTs, so the load result still reaches the caller's own assertion.
        AgeFile(file);
        const Bytes before = ReadBytes(file);
        const long long mtime = ModTime(file);
        const bool ok = cfg.LoadFromFile(file);
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_EQ(ModTime(file), mtime);
        return ok;
    }

    // Names in the test folder, sorted.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static ConfigObj ExampleConfig()
    {
        ConfigObj cfg;
        // Sb is added before Dn, yet the saved text puts Dn first, which shows that saving sorts
        // by key.
        cfg.AddItem("Sb", "-100");
        cfg.AddItem("Dn", "F5321.22");
        return cfg;
    }

    std::string dir;
    std::string path;
};

// A configuration with `count` items: larger than one 4 KiB page from about
// 300 items on.
ConfigObj ManyItems(int count)
{
    ConfigObj cfg;
    cfg.AddItem("Dn", "F5321.21");
    for (int i = 0; i < count; ++i) {
        // Value i * 7919 can be recomputed after a load; for example, K399 holds 3159681.
        cfg.AddItem("K" + std::to_string(i), std::to_string(i * 7919));
    }
    return cfg;
}

TEST_F(ConfigObjTest, SaveWritesSortedLinesTrailerAndScrambles)
{
    ConfigObj cfg = ExampleConfig();
    ASSERT_TRUE(cfg.SaveToFile(path));

    const Bytes stored = ReadBytes(path);
    // A copy is descrambled by calling crypt_buffer again. The test then checks the text, the
    // trailer's low byte at text.size() with the high byte after it, and finally the whole file
    // against StoredForm.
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
    // After ClearCfg the object is empty, so the load below must refill it from the file;
    // GetCfgDevType maps the Dn value back to its enum.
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
    // A separate object saving the same items must produce identical bytes.
    ConfigObj again = ExampleConfig();
    const std::string copy = dir + "/copy.cfd";
    ASSERT_TRUE(again.SaveToFile(copy));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
}

TEST_F(ConfigObjTest, ReadOnlyFileLoads)
{
    // The file is built with StoredForm rather than SaveToFile, and loading it must still succeed
    // after it is made read-only.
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
    // Scrambling is a XOR by position, so flipping bit 0 of stored byte 4 flips one text byte, and
    // flipping the top bit of the last byte changes the trailer's high byte.
    flipped[4] ^= 0x01;
    Bytes bad_trailer = good;
    bad_trailer.back() ^= 0x80;

    struct Case {
        const char* what;
        Bytes content;
    };
    // Unscrambled plain text fails because descrambling it breaks the trailer match; files shorter
    // than two bytes cannot hold a trailer.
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
        // A failed load also drops the items ExampleConfig put there beforehand.
        EXPECT_EQ(cfg.GetCountOfItem(), 0);
        EXPECT_FALSE(cfg.HasConfig());
    }
}

TEST_F(ConfigObjTest, MissingFileFailsWithoutCreatingIt)
{
    ConfigObj cfg = ExampleConfig();
    // The load clears the items even when the open fails, and it must not create the file.
    EXPECT_FALSE(cfg.LoadFromFile(path));
    EXPECT_EQ(cfg.GetCountOfItem(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ConfigObjTest, FinalLineEndIsNotCovered)
{
    const std::string text = "Dn|F5321.22\nSb|-100\n";
    Bytes stored = StoredForm(text);
    // The last text byte is not covered by the CRC, so flipping 0x20 in it turns the final newline
    // into '*' (0x0A ^ 0x20 = 0x2A) and the load still passes.
    stored[text.size() - 1] ^= 0x20;
    WriteBytes(path, stored);
    ConfigObj cfg;
    EXPECT_TRUE(LoadUntouched(cfg, path));
    EXPECT_EQ(cfg.GetItem("Dn"), "F5321.22");
}

TEST_F(ConfigObjTest, LineSyntax)
{
    // Parsing rules: a line with no separator adds nothing, so Px reads EMPTY like the absent Zz.
    // Only the first | splits, so Pu keeps "1|2". An empty key and an empty value are both kept, a
    // CR before LF stays in the value, and a repeated key keeps its last value.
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
    // Without a final newline, the descrambled trailer bytes are read as part of the last value,
    // so Sp is '1' followed by the two CRC bytes; the check still passes because the CRC covers
    // "Dn|F5321.22\nSp|" and the trailer follows the '1'.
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
    // Dn alone sets the model. A missing Dn, "---" (the spare-slot name) or a name not in
    // DevNames, such as "F5321.2", gives DT_SPARE_04 and no configuration.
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
    // An object with no items refuses to save and creates nothing; a save into a missing folder
    // fails and prints exactly the one line shown.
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
    // Each "/." names the same folder again, so the path stays valid while reaching 600
    // characters; the second assert checks that the cut left '.' as the name before /config.cfd.
    while (long_path.size() + std::string("/config.cfd").size() < 600) {
        long_path += "/.";
    }
    long_path = long_path.substr(0, 600 - std::string("/config.cfd").size()) + "/config.cfd";
    ASSERT_EQ(long_path.size(), 600u);
    ASSERT_EQ(long_path[long_path.size() - std::string("/config.cfd").size() - 1], '.');

    ConfigObj cfg = ExampleConfig();
    // Both save and load refuse the long path: the save creates nothing, and the load fails and
    // clears the items even though the same file exists under the short path.
    EXPECT_FALSE(cfg.SaveToFile(long_path));
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(cfg.SaveToFile(path));
    EXPECT_FALSE(cfg.LoadFromFile(long_path));
    EXPECT_EQ(cfg.GetCountOfItem(), 0);
}

// ---- Saving never destroys the old file -------------------------------------

TEST_F(ConfigObjTest, SaveReplacesTheFileAndLeavesNothingElse)
{
    // Under umask 022 a new file must come out 0644; a save over a 0640 file must keep 0640, and
    // the folder must end with only config.cfd, so no temporary file remains.
    const mode_t old_mask = umask(022);
    ASSERT_TRUE(ExampleConfig().SaveToFile(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "a new file is made as any program makes one";

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ConfigObj other;
    other.AddItem("Dn", "F5345.3M");
    other.AddItem("Sp", "2");
    ASSERT_TRUE(other.SaveToFile(path));
    umask(old_mask);
    EXPECT_EQ(ReadBytes(path), StoredForm("Dn|F5345.3M\nSp|2\n"));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(Listing(), std::vector<std::string>{"config.cfd"});
}

// A link keeps naming the file it named; that file gets the new content.
TEST_F(ConfigObjTest, SaveThroughALinkReplacesTheFileItNames)
{
    const std::string real = dir + "/real.cfd";
    ASSERT_TRUE(ExampleConfig().SaveToFile(real));
    // The link is relative, so it resolves inside the folder; after the save the link itself must
    // still exist and real.cfd must hold the new bytes, with no third entry left.
    ASSERT_EQ(symlink("real.cfd", path.c_str()), 0);
    ConfigObj other;
    other.AddItem("Dn", "F5345.3M");
    ASSERT_TRUE(other.SaveToFile(path));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadBytes(real), StoredForm("Dn|F5345.3M\n"));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"config.cfd", "real.cfd"}));
}

// Folders and files the user may not write: the save fails, the old file
// stays as it was and nothing is left behind.
TEST_F(ConfigObjTest, SaveWithoutPermissionKeepsTheOldFile)
{
    struct Case {
        const char* what;
        mode_t dir_mode;
        mode_t file_mode;  // 0: no file before the save
    };
    const std::vector<Case> cases = {
        {"read-only file in a writable folder", 0777, 0444},
        {"new file in a read-only folder", 0555, 0},
        {"writable file in a read-only folder", 0555, 0666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the folder to 0700 and removes the old file, so cases do not affect
        // each other; the listing taken here must match the one after the failed save, so nothing
        // is left behind.
        ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
        std::filesystem::remove(path);
        Bytes before;
        if (c.file_mode != 0) {
            ASSERT_TRUE(ExampleConfig().SaveToFile(path));
            ASSERT_EQ(chmod(path.c_str(), c.file_mode), 0);
            before = ReadBytes(path);
        }
        const std::vector<std::string> listing = Listing();
        bool saved = true;
        {
            const OrdinaryUser user(dir, c.dir_mode);
            ASSERT_TRUE(user.Ready()) << "permissions cannot be tested as root";
            testing::internal::CaptureStdout();
            saved = ManyItems(3).SaveToFile(path);
            testing::internal::GetCapturedStdout();
        }
        ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
        EXPECT_FALSE(saved);
        EXPECT_EQ(Listing(), listing);
        if (c.file_mode != 0) {
            EXPECT_EQ(ReadBytes(path), before);
        }
    }
}

// The disk fills up while the new file is written.  Needs a small file system
// of its own: a tmpfs mounted in a private mount namespace, which only root
// may set up.  Runs in a child so the namespace dies with it.
TEST_F(ConfigObjTest, FullDiskKeepsTheOldFile)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "cannot run: a small tmpfs in a private mount namespace needs root";
    }
    constexpr int kCannotRun = 77;
    const std::string mount_point = dir;
    const ChildResult run = RunInChild(
        [&]() {
            // unshare gives the child its own mount table, and marking / recursively private keeps
            // the new mount from spreading outside it; a 64 KiB tmpfs then covers the test folder.
            // Exit code 77 tells the parent to skip the test.
            if (unshare(CLONE_NEWNS) != 0 ||
                mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0) {
                ChildReport(std::string("cannot run: private tmpfs not available: ") +
                            std::strerror(errno));
                return kCannotRun;
            }
            ConfigObj old_cfg = ExampleConfig();
            // The first save lands on the new, empty tmpfs, and before records its bytes as the
            // baseline.
            if (!old_cfg.SaveToFile(path)) {
                ChildReport("first save failed");
                return 1;
            }
            const Bytes before = ReadBytes(path);
            // Fill the file system to the last page.
            std::FILE* filler = std::fopen((dir + "/filler").c_str(), "wb");
            const std::vector<char> block(4096, 'x');
            // Writes 4 KiB blocks and flushes each one until a write or flush fails, meaning the
            // tmpfs is full; if fopen fails, the loop does not run.
            while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) ==
                                            block.size() &&
                   std::fflush(filler) == 0) {
            }
            if (filler != nullptr) {
                std::fclose(filler);
            }
            // Larger than one page, so even truncating the old file cannot make room.
            ConfigObj bigger = ManyItems(600);
            // The save must fail, the old bytes must stay, no temporary file may remain next to
            // filler, and the old file must still load with its Sb value.
            if (bigger.SaveToFile(path)) {
                ChildReport("save reported success on a full disk");
                return 1;
            }
            if (ReadBytes(path) != before) {
                ChildReport("the old file was changed");
                return 1;
            }
            if (Listing() != std::vector<std::string>{"config.cfd", "filler"}) {
                ChildReport("something was left behind");
                return 1;
            }
            ConfigObj loaded;
            if (!loaded.LoadFromFile(path) || loaded.GetItem("Sb") != "-100") {
                ChildReport("the old file no longer loads");
                return 1;
            }
            return 0;
        },
        10.0);
    // Only a finished child exiting with 77 becomes a skip; a crash or timeout shows up through
    // run.signal.
    if (run.finished && run.exit_code == kCannotRun) {
        GTEST_SKIP() << run.output;
    }
    EXPECT_TRUE(run.finished) << "signal " << run.signal;
    EXPECT_EQ(run.exit_code, 0) << run.output;
}

// A save killed at any moment leaves either the old or the new file, whole.
TEST_F(ConfigObjTest, KilledSaveLeavesAWholeFile)
{
    ConfigObj first = ManyItems(400);
    ConfigObj second = ManyItems(900);
    ASSERT_TRUE(first.SaveToFile(path));
    // The child alternates saves of 900 and 400 items until RunInChild stops it, with a limit that
    // grows by 4 ms per round from 5 ms. Whenever it stops, the file must load: K399 exists in
    // both versions, and K899 must be either absent or whole.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const ChildResult run = RunInChild(
            [&]() {
                for (int i = 0;; ++i) {
                    (i % 2 == 0 ? second : first).SaveToFile(path);
                }
                return 0;
            },
            0.005 + 0.004 * round);
        EXPECT_FALSE(run.finished);
        ConfigObj loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path));
        EXPECT_EQ(loaded.GetItem("K399"), std::to_string(399 * 7919));
        const std::string last = loaded.GetItem("K899");
        EXPECT_TRUE(last == "EMPTY" || last == std::to_string(899 * 7919)) << last;
    }
}

// ---- Loading reads only ordinary files, and never waits ----------------------

TEST_F(ConfigObjTest, SpecialFilesAreRefusedAtOnce)
{
    // Opening a FIFO with no other end blocks, and /dev/zero never ends, so each attempt runs in a
    // child with a one-second limit.
    const std::string fifo = dir + "/pipe.cfd";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir + "/zero.cfd";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string null = dir + "/null.cfd";
    ASSERT_EQ(symlink("/dev/null", null.c_str()), 0);
    const std::string folder = dir + "/folder.cfd";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);

    struct Case {
        const char* what;
        std::string path;
        bool save;  // false: load
    };
    const std::vector<Case> cases = {
        {"load a link to /dev/zero", zero, false},
        {"load a FIFO without a writer", fifo, false},
        {"load a folder", folder, false},
        {"save onto a FIFO without a reader", fifo, true},
        {"save onto a link to /dev/null", null, true},
        {"save onto a folder", folder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildResult run = RunInChild(
            [&]() {
                ConfigObj cfg = ExampleConfig();
                testing::internal::CaptureStdout();
                const bool ok = c.save ? cfg.SaveToFile(c.path) : cfg.LoadFromFile(c.path);
                testing::internal::GetCapturedStdout();
                // Exit code 0 means the call returned false; the call must also finish in under a
                // second.
                return ok ? 1 : 0;
            },
            1.0);
        EXPECT_TRUE(run.finished) << "did not finish within a second; signal " << run.signal;
        EXPECT_EQ(run.exit_code, 0) << "the operation reported success";
        EXPECT_LT(run.seconds, 1.0);
    }
    // config.cfd is removed if present so the listing holds only the four special entries, and the
    // FIFO and the /dev/null link must still be what they were.
    std::filesystem::remove(path);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"folder.cfd", "null.cfd", "pipe.cfd",
                                                   "zero.cfd"}));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(null));
}

// A configuration file is a few hundred bytes; anything above 64 KiB is refused
// unread, whatever it holds.
TEST_F(ConfigObjTest, OversizedFileIsRefused)
{
    const std::size_t limit = 64 * 1024;
    for (std::size_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        std::string text = "Dn|F5321.21\nSp|1\nZz|";
        // The filler is sized so that prefix, filler, newline and the two trailer bytes add up to
        // exactly size. For 65536 the prefix is 20 bytes, so the filler is 65513 bytes.
        text += std::string(size - 2 - text.size() - 1, 'a') + "\n";
        const Bytes stored = StoredForm(text);
        ASSERT_EQ(stored.size(), size);
        WriteBytes(path, stored);
        ConfigObj cfg = ExampleConfig();
        // A file of exactly 64 KiB loads; one byte more fails, and as a failed load it clears the
        // items, so Sp reads EMPTY.
        EXPECT_EQ(LoadUntouched(cfg, path), size <= limit);
        EXPECT_EQ(cfg.GetItem("Sp"), size <= limit ? "1" : "EMPTY");
    }
    // Nor is a file written that could not be loaded again.
    std::filesystem::remove(path);
    ConfigObj huge;
    huge.AddItem("Dn", "F5321.21");
    // A 64 KiB value alone pushes the stored form past the load limit, so the save must fail and
    // create no file.
    huge.AddItem("Zz", std::string(limit, 'a'));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(huge.SaveToFile(path));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
