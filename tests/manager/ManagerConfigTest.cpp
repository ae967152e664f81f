// Configuration files and rollback through the manager, on devices read from
// the emulated line: what a save writes, what a load applies and reports,
// which settings a rollback marks, and the write that follows a rollback.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "common/classification.h"
#include "common/file_checksum.h"
#include "device/ConfigObj.h"
#include "manager/SettingAccess.h"
#include "support/ManagerFixture.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;
using Settings = std::map<std::string, int>;

// Every command of the list, in list order.
const Names kCommands = {
    "Da", "Dv", "Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v",
    "U3v", "U4v", "U1g", "U2g", "U1r", "U2r", "Pu", "Px", "Pd", "Pi", "Ba", "Bd",
    "Sv", "Bz", "Bl", "Sc", "Si", "Bb", "Ib", "Dt", "Ia", "Dc",
};

// The settings an emulated device stores and a write can change.
const Names kStored = {
    "Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v", "U4v",
    "U1g", "U2g", "U1r", "U2r", "Pu", "Px", "Pd", "Pi", "Ba", "Bd", "Sv", "Bz",
    "Bl", "Sc", "Si", "Bb", "Ib", "Dt", "Ia",
};

// Reads the whole file as raw bytes through an unformatted stream iterator; a file that cannot be
// opened gives an empty vector.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The braced `{}` is a default-constructed istreambuf_iterator, the end-of-stream marker, so
    // reading stops at the end of the file.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Writes raw bytes and truncates any earlier file at the path; the damage test uses it to put a
// file with one flipped bit beside the good one.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Keys of "key|value" lines, in file order.
Names KeysOf(const std::string& text)
{
    // Keys come back in the order the lines appear, so a key-ordered file gives a sorted list.
    Names keys;
    std::size_t start = 0;
    // Each pass takes one line up to the next newline. For "Ba|9\nBb|1\n" the keys are Ba then Bb.
    // After the final newline, start equals the size, so no empty key is added.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // A line without '|' gives the whole line as its key, since find returns npos and substr
        // then takes everything.
        keys.push_back(line.substr(0, line.find('|')));
        // The last line has no newline after it: substr has already taken the rest of the text,
        // and the loop stops here.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return keys;
}

Names Without(Names names, const Names& gone)
{
    // Erase-remove keeps the order of the names that stay and drops every copy of a name found in
    // gone. For {"Id","Sp","Ib"} without {"Ib"}, the result is {"Id","Sp"}.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) {
                                   return std::find(gone.begin(), gone.end(), n) != gone.end();
                               }),
                names.end());
    return names;
}

// Each test gets its own temporary directory for the files it writes, and a counter so that every
// device added through ReadNew gets a bus address of its own.
class ManagerConfigTest : public ManagerFixture {
protected:
    // Builds a path inside the test's temporary directory.
    std::string File(const std::string& name) const { return dir.Path() + "/" + name; }

    // Adds a device at the next address, gives the emulated device `preset`
    // and reads it as the current device; returns its list index.
    int ReadNew(DevType model, const Settings& preset = {}, BaudRate baud = BR_19200)
    {
        // next_address is post-incremented, so the first device gets address 1 and each later one
        // the next address. Presets are pushed into the emulator before the read, so the read
        // picks them up as the device's values.
        const int id = Connect(model, next_address++, baud);
        for (const auto& setting : preset)
            emulator.SetSetting(id, setting.first, setting.second);
        ReadCurrent(unsigned(id));
        return id;
    }

    // The file unscrambled, with its trailer checked and cut off.
    std::string PlainText(const std::string& path)
    {
        // Reads the raw file first; the trailer is checked only after the bytes are unscrambled.
        std::vector<unsigned char> data = ReadBytes(path);
        // Unscrambles the buffer in place, so the CRC below is compared against the plain bytes.
        crypt_buffer(data.data(), data.size());
        // Fewer than three bytes cannot hold the two-byte trailer and any text. The failure is
        // recorded without stopping the test, and an empty string is returned.
        if (data.size() < 3) {
            ADD_FAILURE() << "file too short: " << data.size();
            return std::string();
        }
        // The text ends two bytes before the end of the file; those last two bytes are the
        // trailer.
        const std::size_t text = data.size() - 2;
        const unsigned short crc = Crc16_for_buffers(data.data(), int(text - 1), 0xFFFF);
        // The trailer holds the CRC low byte first, then the high byte.
        EXPECT_EQ(data[text], crc & 0xFF);
        EXPECT_EQ(data[text + 1], crc >> 8);
        // Returns only the text, so tests compare the "key|value" lines directly.
        return std::string(data.begin(), data.begin() + long(text));
    }

    // A configuration file holding exactly `items`.
    std::string WriteItems(const std::string& name, const std::map<std::string, std::string>& items)
    {
        // Items come from a std::map, so they are added in key order.
        ConfigObj cfg;
        for (const auto& item : items)
            cfg.AddItem(item.first, item.second);
        const std::string path = File(name);
        // A failed save is recorded, but the path is still returned to the caller.
        EXPECT_TRUE(cfg.SaveToFile(path));
        return path;
    }

    // Loads and applies a file as the settings panel does for a compatible one.
    Names LoadAndApply(const std::string& path)
    {
        // Seeded with a dummy name, so a test that expects an empty report also shows that
        // ApplyLoadConfig replaces the list rather than appending to it.
        Names not_applied = {"stale"};
        bool same_type = false;
        EXPECT_TRUE(manager->LoadConfig(path));
        // same_type is thrown away here; tests that care about it call CheckConfig themselves.
        EXPECT_TRUE(manager->CheckConfig(same_type));
        manager->ApplyLoadConfig(not_applied);
        return not_applied;
    }

    // Lists the names in kCommands that the manager marks as changed, in list order, so the result
    // can be compared directly with AllowedSettings filtered through Without.
    Names Marked() const
    {
        Names marked;
        for (const std::string& name : kCommands) {
            if (manager->GetCmdState(name, CMD_STATE_CHANGED))
                marked.push_back(name);
        }
        return marked;
    }

    // The allowed ordinary settings of the edited model, in list order.
    Names AllowedSettings() const
    {
        Names allowed;
        for (const std::string& name : kCommands) {
            if (manager->IsCmdAllowed(name, CMD_TYPE_SETTING))
                allowed.push_back(name);
        }
        return allowed;
    }

    // Marks each name for the next write. A false return means the manager refused the name, and
    // that is recorded per name.
    void Mark(const Names& names)
    {
        for (const std::string& name : names)
            EXPECT_TRUE(manager->SetCommandChange(name, true)) << name;
    }

    // Takes a snapshot of every stored value of the emulated device, plus its address and baud, so
    // two snapshots compare with == in the round-trip test.
    Settings Stored(int id) const
    {
        Settings s;
        for (const std::string& name : kStored)
            s[name] = emulator.GetSetting(id, name);
        s["address"] = int(emulator.GetAddress(id));
        s["baud"] = int(emulator.GetBaud(id));
        return s;
    }

    // Per-test directory that holds every file these tests write.
    TempDir dir;
    // Next bus address handed out by ReadNew; it starts at 1.
    unsigned next_address = 1;
};

// ---- Save, load, apply -----------------------------------------------------

TEST_F(ManagerConfigTest, SavedFileHoldsKeyOrderedLines)
{
    // Presets cover most keys the file carries. Keys left at the emulator's own value still appear
    // in the file, such as U2v|0 and U4v|0.
    ReadNew(DT_F5321_21, {{"Id", RNG_2_10V}, {"Sp", 1},    {"Sb", -500}, {"Se", 1500},
                          {"U1d", -100},     {"U2d", 0},   {"U3d", 200}, {"U4d", 1200},
                          {"U1v", 1},        {"U3v", 1},   {"Ba", 9},    {"Sv", 1},
                          {"Bz", 1},         {"Si", 20},   {"Bb", 1},    {"Ib", 1500}});
    const std::string path = File("model0.cfd");
    ASSERT_TRUE(manager->SaveConfig(path));
    // The expected text has one line per key, sorted by key, each ended by a newline. Dn holds the
    // model name, and Id holds the range as its code.
    EXPECT_EQ(PlainText(path),
              "Ba|9\nBb|1\nBz|1\nDn|F5321.21\nIb|1500\nId|15\nSb|-500\nSe|1500\nSi|20\n"
              "Sp|1\nSv|1\nU1d|-100\nU1v|1\nU2d|0\nU2v|0\nU3d|200\nU3v|1\nU4d|1200\nU4v|0\n");
}

// Saving and applying the file again on the same device applies every saved
// setting with its own value; only a break value the range had none of is missing.
TEST_F(ManagerConfigTest, SaveLoadApplyOnSameDevice)
{
    struct Case {
        DevType model;
        Settings preset;
        Names keys;  // file keys besides "Dn"
        Names not_applied;
    };
    // Fixed-input models also save these eight setpoint keys. The universal-input cases list their
    // own setpoint keys and pass false.
    const Names fixed_sp = {"U1d", "U1v", "U2d", "U2v", "U3d", "U3v", "U4d", "U4v"};
    // Appends the fixed setpoint keys when asked, then sorts, because the file is key-ordered.
    auto keys = [&](Names k, bool with_sp) {
        if (with_sp)
            k.insert(k.end(), fixed_sp.begin(), fixed_sp.end());
        std::sort(k.begin(), k.end());
        return k;
    };
    // The cases that expect Ib in not_applied are the ranges whose saved file has no Ib key, so
    // applying the file reports the break value as missing.
    const std::vector<Case> cases = {
        {DT_F5321_21, {{"Id", RNG_2_10V}, {"Ib", 700}, {"Ba", 4}},
         keys({"Ba", "Bb", "Bz", "Ib", "Id", "Sb", "Se", "Si", "Sp", "Sv"}, true), {}},
        {DT_F5321_21, {{"Id", RNG_0_10V}, {"Sb", -20}, {"Se", 80}},
         keys({"Ba", "Bb", "Bz", "Id", "Sb", "Se", "Si", "Sp", "Sv"}, true), {"Ib"}},
        {DT_F5321_23, {{"Id", RNG_4_20MA}, {"Ib", 350}, {"Sp", 2}},
         keys({"Ba", "Bb", "Bz", "Ib", "Id", "Sb", "Se", "Si", "Sp", "Sv"}, true), {}},
        {DT_F5322_82, {{"Bl", 1}, {"Sc", 1}, {"Bd", 3}},
         keys({"Ba", "Bb", "Bd", "Bl", "Id", "Sb", "Sc", "Se", "Si", "Sp", "Sv"}, true), {}},
        {DT_DI5321_2, {{"Ia", 1}, {"Dt", 5}, {"Id", RNG_4_20MA}},
         keys({"Ba", "Bb", "Bz", "Dt", "Ia", "Id", "Sb", "Se", "Si", "Sp", "Sv"}, true), {}},
        {DT_F5345_3M, {{"Id", RNG_UNI_2_10V}, {"Pu", 300}, {"U1v", 2}, {"U1g", 7}, {"Ib", 900}},
         keys({"Bb", "Ib", "Id", "Pd", "Pi", "Pu", "Px", "Sb", "Se", "Sp", "Sv", "U1d", "U1g",
               "U1v", "U2d", "U2g", "U2v"}, false),
         {}},
        {DT_F5345_3M, {{"Id", RNG_TC_K}},
         keys({"Bb", "Id", "Pd", "Pi", "Pu", "Px", "Sb", "Se", "Sp", "Sv", "U1d", "U1g", "U1v",
               "U2d", "U2g", "U2v"}, false),
         {"Ib"}},
        {DT_F5345_1M, {{"U1r", 1}, {"Si", 12}},
         keys({"Bb", "Id", "Sb", "Se", "Si", "Sp", "Sv", "U1d", "U1g", "U1r", "U1v", "U2d", "U2g",
               "U2r", "U2v"}, false),
         {"Ib"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " case " << n);
        ReadNew(c.model, c.preset);
        // A failed read leaves nothing to save, so the test stops instead of comparing against a
        // device that was never read.
        if (HasFatalFailure())
            return;
        // n is incremented here, so the "again" file below uses the next number and the names
        // never clash.
        const std::string path = File("same" + std::to_string(n++) + ".cfd");
        ASSERT_TRUE(manager->SaveConfig(path));
        const std::string saved = PlainText(path);
        Names expected_keys = c.keys;
        // Dn is inserted at its sorted place, so the expected list stays in file order. For the
        // first case it lands between Bz and Ib.
        expected_keys.insert(std::upper_bound(expected_keys.begin(), expected_keys.end(), "Dn"),
                             "Dn");
        EXPECT_EQ(KeysOf(saved), expected_keys);

        // Disturb the edited settings so that applying has something to do.
        manager->SetCurrentDevType(c.model);
        dev().SetPointPos(3);
        dev().SetAvgPeriod(150);
        dev().SetFlashing(!dev().GetFlashing());
        dev().SetSPStateById(1, true);

        // same_type starts false, so CheckConfig has to set it true for a file of the same model.
        bool same_type = false;
        ASSERT_TRUE(manager->LoadConfig(path));
        ASSERT_TRUE(manager->CheckConfig(same_type));
        EXPECT_TRUE(same_type);
        Names not_applied = {"stale"};
        manager->ApplyLoadConfig(not_applied);
        // Only keys missing from the file are reported; every key the file holds is expected to
        // apply.
        EXPECT_EQ(not_applied, c.not_applied);
        // Every allowed setting except the reported ones is marked, so a write after the apply
        // would send all of them.
        EXPECT_EQ(Marked(), Without(AllowedSettings(), c.not_applied));

        // The applied settings save to the very same text.
        const std::string again = File("again" + std::to_string(n) + ".cfd");
        ASSERT_TRUE(manager->SaveConfig(again));
        // Saving the applied state gives text identical to the first save, which shows every value
        // came back unchanged.
        EXPECT_EQ(PlainText(again), saved);
    }
}

// Files of another model: never between fixed-input and universal-input
// models; otherwise the settings the target allows, the range only when it
// belongs to the target model.
TEST_F(ManagerConfigTest, FilesOfAnotherModel)
{
    struct Case {
        DevType source;
        Settings source_preset;
        DevType target;
        bool compatible;
        Names not_applied;
        Ranges range_after;  // the target's range after applying
        Names pulled;        // not in the file, but moved into the file's scale
    };
    // The first two cases cross between fixed-input and universal-input models and expect refusal.
    // The rest are compatible and apply what the target allows.
    const std::vector<Case> cases = {
        {DT_F5345_3M, {}, DT_F5321_21, false, {}, RNG_0_10V, {}},
        {DT_F5321_21, {}, DT_F5345_3M, false, {}, RNG_UNI_0_100MV, {}},
        {DT_F5321_22, {{"Id", RNG_0_1V}}, DT_F5321_21, true, {"Id", "Ib"}, RNG_0_10V, {}},
        // A DI model saves "Ia" and "Dt", which a measuring model ignores.
        {DT_DI5321_2, {{"Id", RNG_2_10V}}, DT_F5321_21, true, {"Ib"}, RNG_2_10V, {}},
        {DT_F5321_21, {{"Id", RNG_2_10V}}, DT_F5321_23, true, {"Id"}, RNG_0_5MA, {}},
        {DT_F5345_1M, {{"Id", RNG_RTD_100P}}, DT_F5345_3M, true,
         {"Pu", "Px", "Pd", "Pi", "Ib"}, RNG_RTD_100P, {"Pu"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target);
        ReadNew(c.source, c.source_preset);
        if (HasFatalFailure())
            return;
        const std::string path = File("other" + std::to_string(n++) + ".cfd");
        ASSERT_TRUE(manager->SaveConfig(path));
        ReadNew(c.target);
        if (HasFatalFailure())
            return;

        ASSERT_TRUE(manager->LoadConfig(path));
        // same_type starts true: a refused file must leave it untouched, and an accepted file of
        // another model must set it false.
        bool same_type = true;
        EXPECT_EQ(manager->CheckConfig(same_type), c.compatible);
        if (!c.compatible) {
            EXPECT_TRUE(same_type) << "left alone when the file is refused";
            continue;
        }
        EXPECT_FALSE(same_type);
        Names not_applied;
        manager->ApplyLoadConfig(not_applied);
        EXPECT_EQ(not_applied, c.not_applied);
        // Pulled settings are reported yet still marked. In the last case, not_applied without
        // pulled is Px, Pd, Pi, Ib, so Pu stays among the marked settings.
        EXPECT_EQ(Marked(), Without(AllowedSettings(), Without(c.not_applied, c.pulled)));
        // The range follows the file only when the file's range belongs to the target; otherwise
        // the target keeps the range it was read with.
        EXPECT_EQ(dev().GetRange(), c.range_after);
        // Applying a file of another model leaves the edited model as the target.
        EXPECT_EQ(dev().GetDevType(), c.target);
    }
}

// Files written item by item: which ones are refused, and how a range code,
// missing keys and keys of other models are handled on a model 0.
TEST_F(ManagerConfigTest, HandWrittenFiles)
{
    // One device, at list index 0, serves every case below; the range cases read it again before
    // each load.
    ReadNew(DT_F5321_21);
    if (HasFatalFailure())
        return;

    struct Refused {
        std::map<std::string, std::string> items;
    };
    // These files load, but each fails the compatibility check: one has no Dn, one has Dn "---",
    // and one has a Dn that is not a full model name.
    for (const Refused& r : std::vector<Refused>{
             {{{"Ba", "3"}}},
             {{{"Dn", "---"}, {"Ba", "3"}}},
             {{{"Dn", "F5321"}, {"Ba", "3"}}},
         }) {
        ASSERT_TRUE(manager->LoadConfig(WriteItems("refused.cfd", r.items)));
        bool same_type = true;
        EXPECT_FALSE(manager->CheckConfig(same_type));
    }

    struct RangeCase {
        std::string code;
        bool applied;
        Ranges range;
    };
    // "15x" is expected to apply like "15", so only the leading number is taken. The other
    // unaccepted codes are expected to leave the range the device was read with.
    const std::vector<RangeCase> ranges = {
        {"14", true, RNG_0_10V}, {"15", true, RNG_2_10V},  {"19", true, RNG_PM10V},
        {"15x", true, RNG_2_10V}, {"11", false, RNG_0_10V}, {"23", false, RNG_0_10V},
        {"1", false, RNG_0_10V},  {"", false, RNG_0_10V},   {"99", false, RNG_0_10V},
        {"-5", false, RNG_0_10V},
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE("range code [" + c.code + "]");
        // Reading index 0 again before each case resets the edited settings, so a range applied by
        // one case does not carry into the next. The expected RNG_0_10V relies on this.
        ReadCurrent(0);
        // Only the range and a setting model 0 does not have ("Pu") are in the file.
        const Names not_applied =
            LoadAndApply(WriteItems("range.cfd", {{"Dn", "F5321.21"}, {"Id", c.code}, {"Pu", "5"}}));
        // Every allowed key except Id is missing from the file and reported. Pu is not reported,
        // since this model does not allow it.
        const Names missing = Without(AllowedSettings(), {"Id"});
        // A rejected code reports Id as well, so the whole allowed list comes back.
        Names expected = c.applied ? missing : AllowedSettings();
        EXPECT_EQ(not_applied, expected);
        EXPECT_EQ(Marked(), c.applied ? Names{"Id"} : Names{});
        EXPECT_EQ(dev().GetRange(), c.range);
    }
}

// A value inside the setting's own domain is applied as it stands; one
// outside it (an enumeration value that does not exist, a number the setter
// would have to clamp) is reported and changes nothing.  On/off settings are
// on for anything but "0"; a value that is no number counts as 0.
TEST_F(ManagerConfigTest, FileValuesOutsideTheirDomainAreNotApplied)
{
    struct Case {
        DevType model;
        std::string key;
        std::string file_value;
        bool applied;
        int expected;  // when applied
    };
    // Each row gives a model, a key, the text written for that key, whether it is expected to
    // apply, and the value then read back. For example, Ba with "abc" applies as 0 and Bb with
    // "yes" applies as 1.
    const std::vector<Case> cases = {
        {DT_F5321_21, "Sv", "-3", false, 0},
        {DT_F5321_21, "Sv", "2", false, 0},
        {DT_F5321_21, "Sv", "1", true, 1},
        {DT_F5321_21, "Bz", "5", false, 0},
        {DT_F5321_21, "Bz", "1", true, 1},
        {DT_F5321_21, "Sp", "4", false, 0},
        {DT_F5321_21, "Sp", "-1", false, 0},
        {DT_F5321_21, "Sp", "3", true, 3},
        {DT_F5321_21, "Ba", "17", false, 0},
        {DT_F5321_21, "Ba", "-1", false, 0},
        {DT_F5321_21, "Ba", "16", true, 16},
        {DT_F5321_21, "Ba", "abc", true, 0},
        {DT_F5321_21, "Si", "200", false, 0},
        {DT_F5321_21, "Si", "-5", false, 0},
        {DT_F5321_21, "Si", "99999999999", false, 0},
        {DT_F5321_21, "Si", "199", true, 199},
        {DT_F5321_21, "U1d", "-10000", false, 0},
        {DT_F5321_21, "U4d", "10000", false, 0},
        {DT_F5321_21, "U4d", "-9999", true, -5},  // pulled inside the scale
        {DT_F5321_21, "Sb", "-20000", false, 0},
        {DT_F5321_21, "Sb", "-9999", true, -9999},
        {DT_F5321_21, "Se", "99999", false, 0},
        {DT_F5321_21, "Ib", "2500", false, 0},
        {DT_F5321_21, "Ib", "-1", false, 0},
        {DT_F5321_21, "Ib", "2000", true, 2000},
        {DT_F5321_21, "Bb", "0", true, 0},
        {DT_F5321_21, "Bb", "yes", true, 1},
        {DT_F5321_21, "U3v", "2", true, 1},
        {DT_F5322_91, "Sb", "-1000", false, 0},
        {DT_F5322_91, "Sb", "-999", true, -999},
        {DT_F5322_82, "Bd", "40", false, 0},
        {DT_F5322_82, "Bd", "0", true, 0},
        {DT_F5322_82, "Bl", "-3", true, 1},
        {DT_DI5321_2, "Ia", "2", false, 0},
        {DT_DI5321_2, "Ia", "1", true, 1},
        {DT_DI5321_2, "Dt", "10", false, 0},
        {DT_DI5321_2, "Dt", "9", true, 9},
        {DT_F5345_3M, "U1v", "3", false, 0},
        {DT_F5345_3M, "U1v", "-1", false, 0},
        {DT_F5345_3M, "U2v", "2", true, 2},
        {DT_F5345_3M, "U1g", "101", false, 0},
        {DT_F5345_3M, "U1g", "100", true, 100},
        {DT_F5345_3M, "Px", "10000", false, 0},
        {DT_F5345_3M, "Pd", "-5", false, 0},
        {DT_F5345_3M, "Pi", "9999", true, 9999},
        {DT_F5345_3M, "Pu", "20000", false, 0},
        {DT_F5345_3M, "Pu", "-10000", false, 0},
        {DT_F5345_1M, "Se", "1301", false, 0},
        {DT_F5345_1M, "Se", "1300", true, 1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = [" + c.file_value + "] on model " + std::to_string(c.model));
        manager->SetCurrentDevType(c.model);
        // Settings that differ from every value of the table.
        dev().SetRange(c.model == DT_F5345_1M ? RNG_TC_K : RNG_2_10V);
        // The scale -5..1200 is why U4d with "-9999" comes back as -5: the value is pulled up to
        // the scale start instead of being refused.
        dev().SetScale(-5, 1200);
        dev().SetScaleType(SCALE_LINEAR);
        dev().SetDiscreteBrightness(5);
        dev().SetDigitalBrightness(5);
        dev().SetAvgPeriod(5);
        dev().SetPointPos(1);
        dev().SetBreakVal(5);
        dev().SetDiResetTime(5);
        dev().SetPidSpValue(5);
        dev().SetPidPrFieldValue(5);
        dev().SetPidDiff(5);
        dev().SetSPHysteresisById(0, 5);
        dev().SetSPTypeById(0, SP_LESS);
        dev().SetSPTypeById(1, SP_LESS);
        for (unsigned i = 0; i < 4; ++i)
            dev().LoadSPValueById(i, 5);
        // Models after DT_SPARE_65 in the enumeration take their rows from the universal table.
        const bool universal = c.model > DT_SPARE_65;
        // The row supplies a getter for the key's value on the edited device, read both before and
        // after applying.
        const SettingAccess* row = FindSettingAccess(c.key, universal);
        ASSERT_NE(row, nullptr);
        // The value before the load is what a refused value must leave in place.
        const int before = row->get(dev());
        const std::string name = DeviceObj::get_name_from_type(c.model);
        const Names not_applied =
            LoadAndApply(WriteItems("value.cfd", {{"Dn", name}, {c.key, c.file_value}}));
        // A refused value shows up in the report; an applied one does not.
        const bool reported =
            std::find(not_applied.begin(), not_applied.end(), c.key) != not_applied.end();
        EXPECT_EQ(reported, !c.applied);
        EXPECT_EQ(row->get(dev()), c.applied ? c.expected : before);
        // Only an applied value marks its key; a refused one marks nothing.
        EXPECT_EQ(Marked(), c.applied ? Names{c.key} : Names{});
    }
}

// The scale start and end of a file are applied as a pair, whatever the
// edited scale was: (edited scale, file scale) -> the file's scale.
TEST_F(ManagerConfigTest, ScaleOfTheFileIsAppliedAsAPair)
{
    struct Case {
        DevType model;
        Ranges edited_range;
        int edited_start;
        int edited_end;
        Ranges file_range;
        int file_start;
        int file_end;
    };
    // Several cases move the file's scale entirely past the edited one, in either direction, so
    // neither edge could be set first against the old other edge; only a pair applied together
    // reaches the file's scale. The universal cases also change the range.
    const std::vector<Case> cases = {
        {DT_F5321_21, RNG_0_10V, 0, 100, RNG_0_10V, 500, 900},
        {DT_F5321_21, RNG_0_10V, 500, 900, RNG_0_10V, 0, 100},
        {DT_F5321_21, RNG_0_10V, 0, 100, RNG_0_10V, 100, 200},
        {DT_F5321_21, RNG_0_10V, -5000, -4000, RNG_0_10V, 5000, 6000},
        {DT_F5321_21, RNG_0_10V, 5000, 6000, RNG_0_10V, -5000, -4000},
        {DT_F5322_91, RNG_0_10V, 9000, 9999, RNG_0_10V, -999, -998},
        {DT_F5345_3M, RNG_UNI_0_10V, -9999, -500, RNG_RTD_100P, -200, 600},
        {DT_F5345_3M, RNG_UNI_0_10V, 1500, 2000, RNG_TC_L, -100, 800},
        {DT_F5345_3M, RNG_RTD_50M, -50, 200, RNG_UNI_0_10V, -9999, 9999},
        {DT_F5345_1M, RNG_UNI_0_10V, 0, 100, RNG_TC_K, 500, 1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " edited " << c.edited_start
                                        << ".." << c.edited_end << " file " << c.file_start
                                        << ".." << c.file_end);
        manager->SetCurrentDevType(c.model);
        dev().SetRange(c.edited_range);
        ASSERT_TRUE(dev().SetScale(c.edited_start, c.edited_end));
        // Zeroed buffer for the range code that BuildStrForRange writes for the file's range.
        char code[8] = {};
        BuildStrForRange(code, sizeof code, c.file_range);
        const Names not_applied = LoadAndApply(WriteItems(
            "scale.cfd", {{"Dn", DeviceObj::get_name_from_type(c.model)},
                          {"Id", code},
                          {"Sb", std::to_string(c.file_start)},
                          {"Se", std::to_string(c.file_end)}}));
        EXPECT_EQ(dev().GetRange(), c.file_range);
        EXPECT_EQ(dev().GetRangeMin(), c.file_start);
        EXPECT_EQ(dev().GetRangeMax(), c.file_end);
        // Id, Sb and Se are each applied and marked, and none of them is reported.
        for (const char* name : {"Id", "Sb", "Se"}) {
            EXPECT_EQ(std::count(not_applied.begin(), not_applied.end(), name), 0) << name;
            EXPECT_TRUE(manager->GetCmdState(name, CMD_STATE_CHANGED)) << name;
        }
    }

    // A pair that cannot stand keeps the edited scale, edge by edge.
    struct Refused {
        std::map<std::string, std::string> items;
        int start;
        int end;
        Names reported;
    };
    // With the edited scale 0..100: 900..500 and 700..700 do not rise; Sb 300 alone would pass the
    // edited end of 100; Sb 50 alone gives 50..100, so only the missing Se is reported; Se -20
    // alone falls below the start of 0; Sb -20000 is out of its domain, so only Se applies, giving
    // 0..700.
    const std::vector<Refused> refused = {
        {{{"Sb", "900"}, {"Se", "500"}}, 0, 100, {"Sb", "Se"}},
        {{{"Sb", "700"}, {"Se", "700"}}, 0, 100, {"Sb", "Se"}},
        {{{"Sb", "300"}}, 0, 100, {"Sb", "Se"}},
        {{{"Sb", "50"}}, 50, 100, {"Se"}},
        {{{"Se", "-20"}}, 0, 100, {"Sb", "Se"}},
        {{{"Sb", "-20000"}, {"Se", "700"}}, 0, 700, {"Sb"}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
        manager->SetCurrentDevType(DT_F5321_21);
        ASSERT_TRUE(dev().SetScale(0, 100));
        auto items = r.items;
        // Dn is added to every case, so each file passes the compatibility check.
        items["Dn"] = "F5321.21";
        Names not_applied = LoadAndApply(WriteItems("pair.cfd", items));
        Names scale_reported;
        for (const char* name : {"Sb", "Se"}) {
            if (std::count(not_applied.begin(), not_applied.end(), name) != 0)
                scale_reported.push_back(name);
            // Each scale key is marked exactly when it is not reported.
            EXPECT_NE(manager->GetCmdState(name, CMD_STATE_CHANGED),
                      std::count(scale_reported.begin(), scale_reported.end(), name) != 0)
                << name;
        }
        EXPECT_EQ(scale_reported, r.reported);
        EXPECT_EQ(dev().GetRangeMin(), r.start);
        EXPECT_EQ(dev().GetRangeMax(), r.end);
    }
}

// After the scale, values that must lie inside it are pulled inside, as the
// settings editor does after a scale edit, and marked when they move; the
// break value is kept within what the new range allows.
TEST_F(ManagerConfigTest, ValuesThatDependOnTheScaleArePulledInside)
{
    manager->SetCurrentDevType(DT_F5321_21);
    ASSERT_TRUE(dev().SetScale(0, 1000));
    // The loop sets the setpoints to 100, 200, 300 and 400; setpoint 4 is then raised to 700 on
    // the next line.
    for (unsigned i = 0; i < 4; ++i)
        dev().LoadSPValueById(i, int(100 * (i + 1)));
    dev().LoadSPValueById(3, 700);
    // The scale 250..600 moves U1d from 100 and U2d from 200 up to 250, keeps U3d at 300, and
    // moves U4d down from 700 to 600.
    LoadAndApply(WriteItems("fixed.cfd", {{"Dn", "F5321.21"}, {"Sb", "250"}, {"Se", "600"}}));
    EXPECT_EQ((std::vector<int>{dev().GetSPValueById(0), dev().GetSPValueById(1),
                                dev().GetSPValueById(2), dev().GetSPValueById(3)}),
              (std::vector<int>{250, 250, 300, 600}));
    // Besides the scale pair, only the setpoints that moved are marked; U3d stayed put.
    EXPECT_EQ(Marked(), (Names{"Sb", "Se", "U1d", "U2d", "U4d"}));

    manager->SetCurrentDevType(DT_F5345_3M);
    ASSERT_TRUE(dev().SetScale(0, 1000));
    dev().SetSPValueById(0, 100);
    dev().SetSPValueById(1, 800);
    dev().SetPidSpValue(950);
    // On the universal model, the scale 200..900 moves the first setpoint up from 100 to 200,
    // leaves 800 alone, and moves the PID value down from 950 to 900; that PID value is marked as
    // Pu.
    LoadAndApply(WriteItems("universal.cfd", {{"Dn", "F5345.3M"}, {"Sb", "200"}, {"Se", "900"}}));
    EXPECT_EQ(dev().GetAdvSpValueById(0), 200);
    EXPECT_EQ(dev().GetAdvSpValueById(1), 800);
    EXPECT_EQ(dev().GetPidSpValue(), 900);
    EXPECT_EQ(Marked(), (Names{"Sb", "Se", "U1d", "Pu"}));

    // 2-10 V to 4-20 mA: a file without a break value for the new range.
    manager->SetCurrentDevType(DT_F5345_3M);
    dev().SetRange(RNG_UNI_2_10V);
    // A break value of 1500, set under 2-10 V. After the move to 4-20 mA it is expected at 400,
    // marked, and still reported, because the file holds no Ib.
    dev().SetBreakVal(1500);
    char code[8] = {};
    BuildStrForRange(code, sizeof code, RNG_4_20MA);
    const Names not_applied =
        LoadAndApply(WriteItems("range.cfd", {{"Dn", "F5345.3M"}, {"Id", code}}));
    EXPECT_EQ(dev().GetRange(), RNG_4_20MA);
    EXPECT_EQ(dev().GetBreakVal(), 400);
    EXPECT_EQ(Marked(), (Names{"Id", "Ib"}));
    EXPECT_EQ(std::count(not_applied.begin(), not_applied.end(), "Ib"), 1);
}

// A file with one byte changed is refused and empties what the previous load
// brought; the file on disk stays as it was.
TEST_F(ManagerConfigTest, DamagedFileIsRefused)
{
    ReadNew(DT_F5321_21, {{"Id", RNG_2_10V}});
    const std::string good = File("good.cfd");
    ASSERT_TRUE(manager->SaveConfig(good));
    const std::vector<unsigned char> bytes = ReadBytes(good);
    // More than ten bytes keeps the five positions below distinct from each other.
    ASSERT_GT(bytes.size(), 10u);

    // The flipped positions are the first byte, the middle byte, a byte just before the trailer,
    // and both trailer bytes.
    for (std::size_t pos : {std::size_t(0), bytes.size() / 2, bytes.size() - 4, bytes.size() - 2,
                            bytes.size() - 1}) {
        SCOPED_TRACE(pos);
        bool same_type = false;
        // A good load first gives the manager content to lose, so the failed CheckConfig after the
        // damaged load shows that this content was dropped.
        ASSERT_TRUE(manager->LoadConfig(good));
        ASSERT_TRUE(manager->CheckConfig(same_type));

        std::vector<unsigned char> damaged = bytes;
        // Flipping the lowest bit changes exactly one byte, by one.
        damaged[pos] ^= 0x01;
        const std::string bad = File("bad.cfd");
        WriteBytes(bad, damaged);
        EXPECT_FALSE(manager->LoadConfig(bad));
        EXPECT_FALSE(manager->CheckConfig(same_type));
        // The failed load leaves the damaged file's bytes exactly as they were written.
        EXPECT_EQ(ReadBytes(bad), damaged);
    }
    // A file that does not exist fails to load, and a path inside a folder that does not exist
    // fails to save.
    EXPECT_FALSE(manager->LoadConfig(File("missing.cfd")));
    EXPECT_FALSE(manager->SaveConfig(File("no/such/folder.cfd")));
}

// A file without "Si" leaves "Si" unmarked and reports it.
TEST_F(ManagerConfigTest, MissingKeyIsReportedAndUnmarked)
{
    // Si is preset to 30 and left out of the file; every other stored key of this model is
    // present.
    ReadNew(DT_F5321_21, {{"Si", 30}});
    const Names not_applied = LoadAndApply(WriteItems(
        "nosi.cfd", {{"Dn", "F5321.21"}, {"Id", "14"}, {"Sp", "1"}, {"Sb", "-100"}, {"Se", "900"},
                     {"U1d", "0"}, {"U2d", "1"}, {"U3d", "2"}, {"U4d", "3"}, {"U1v", "1"},
                     {"U2v", "1"}, {"U3v", "1"}, {"U4v", "1"}, {"Ba", "2"}, {"Sv", "1"},
                     {"Bz", "1"}, {"Bb", "1"}, {"Ib", "5"}}));
    EXPECT_EQ(not_applied, Names{"Si"});
    EXPECT_FALSE(manager->GetCmdState("Si", CMD_STATE_CHANGED));
    // The device keeps 30, while the keys in the file apply: Se as the scale end and U4d as
    // setpoint 4.
    EXPECT_EQ(dev().GetAvgPeriod(), 30u);
    EXPECT_EQ(dev().GetRangeMax(), 900);
    EXPECT_EQ(dev().GetSPValueById(3), 3);
}

// ---- Saved then loaded: the saved settings, exactly --------------------------

// Every value the settings model holds, saved or not.
std::vector<long long> Fingerprint(const DeviceObj& d)
{
    // Values are widened to long long, so getters of different integer and enum types fit into one
    // comparable vector.
    std::vector<long long> v = {
        d.GetDevType(), d.GetAddress(), d.GetBaunRate(), d.GetRange(), d.GetRangeMin(),
        d.GetRangeMax(), d.GetPointPos(), d.GetScaleType(), d.GetScaleView(), d.GetAvgPeriod(),
        d.GetFlashing(), d.GetBreakVal(), d.GetDiRegim(), d.GetDiResetTime(),
        d.GetDiscreteBrightness(), d.GetDigitalBrightness(), d.GetScaleFromMid(),
        d.GetBacklight(), d.GetPidSpValue(), d.GetPidPrField(), d.GetPidDiff(),
        d.GetPidIntegrate()};
    // The four simple setpoints and the two advanced ones are appended by index, each with its
    // companion values.
    for (unsigned i = 0; i < 4; ++i) {
        v.push_back(d.GetSPValueById(i));
        v.push_back(d.GetSPStateById(i));
    }
    for (unsigned i = 0; i < 2; ++i) {
        v.push_back(d.GetAdvSpValueById(i));
        v.push_back(d.GetAdvSpTypeById(i));
        v.push_back(d.GetAdvSpHystById(i));
        v.push_back(d.GetAdvSpRelayById(i));
    }
    return v;
}

// Settings a device of model `type` may hold, drawn at random through the
// setters: a range of the model, a scale inside its limits, the values that
// depend on the scale inside it, everything else anywhere in its domain.
DeviceObj RandomSettings(DevType type, std::mt19937& rng)
{
    // Draws uniformly from the closed interval [low, high].
    auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    DeviceObj d(type);
    // Universal models pick a signal type, then one of its ranges. Each pair gives the type and
    // how many ranges it has, indexed from 0.
    if (type > DT_SPARE_65) {
        static const std::pair<SignalType, int> kLists[] = {
            {SIG_CURRENT, 5}, {SIG_UNI_VOLTAGE, 7}, {SIG_TC, 2}, {SIG_RTD, 6}};
        const auto& list = kLists[pick(0, 3)];
        d.SetRange(d.GetRangeById(list.first, unsigned(pick(0, list.second - 1))));
    } else {
        // Fixed models pick one of the range indexes 0..13.
        d.SetRange(d.GetRangeById(unsigned(pick(0, 13))));
    }
    // Walks inward from -kScaleMax until the range accepts the value; the loop below does the same
    // from +kScaleMax, which gives the scale limits.
    int low = -DeviceObj::kScaleMax;
    while (!d.IsScaleValue(low))
        ++low;
    int high = DeviceObj::kScaleMax;
    while (!d.IsScaleValue(high))
        --high;
    // start stays below high and end stays above start, so the scale never collapses. With limits
    // 0 and 10, a start of 9 forces an end of 10.
    const int start = pick(low, high - 1);
    const int end = pick(start + 1, high);
    EXPECT_TRUE(d.SetScale(start, end));
    std::vector<int> sp = {pick(start, end), pick(start, end), pick(start, end), pick(start, end)};
    // Sorting keeps the four setpoints ascending, each one inside the scale.
    std::sort(sp.begin(), sp.end());
    for (unsigned i = 0; i < 4; ++i) {
        d.LoadSPValueById(i, sp[i]);
        d.SetSPStateById(i, pick(0, 1) != 0);
    }
    for (unsigned i = 0; i < 2; ++i) {
        // Only universal models get advanced setpoint values; type, hysteresis and relay are set
        // on every model.
        if (type > DT_SPARE_65)
            d.SetSPValueById(i, pick(start, end));
        d.SetSPTypeById(i, pick(SP_OFF, SP_MORE));
        d.SetSPHysteresisById(i, pick(0, DeviceObj::kHystMax));
        d.SetSPRelayById(i, pick(0, 1) != 0);
    }
    // The PID value is drawn inside the scale, like the setpoints; the other PID values range over
    // 0..kPidMax.
    d.SetPidSpValue(pick(start, end));
    d.SetPidPrFieldValue(pick(0, DeviceObj::kPidMax));
    d.SetPidDiff(pick(0, DeviceObj::kPidMax));
    d.SetPidIntegrate(pick(0, DeviceObj::kPidMax));
    d.SetPointPos(unsigned(pick(0, int(DeviceObj::kPointPosMax))));
    d.SetBreakVal(pick(0, DeviceObj::kBreakVal10V));
    d.SetDiscreteBrightness(unsigned(pick(0, int(DeviceObj::kBrightnessMax))));
    d.SetDigitalBrightness(unsigned(pick(0, int(DeviceObj::kBrightnessMax))));
    d.SetAvgPeriod(unsigned(pick(0, int(DeviceObj::kAvgPeriodMax))));
    d.SetScaleType(ScaleType(pick(SCALE_LINEAR, SCALE_QUADRATIC)));
    d.SetScaleView(ScaleView(pick(VIEW_COLUMN, VIEW_SPOT)));
    d.SetDiRegim(unsigned(pick(0, int(DeviceObj::kDiRegimMax))));
    // The reset time is drawn strictly below kResetTimeLimit.
    d.SetDiResetTime(unsigned(pick(0, int(DeviceObj::kResetTimeLimit) - 1)));
    d.SetFlashing(pick(0, 1) != 0);
    d.SetScaleFromMid(pick(0, 1) != 0);
    d.SetBaklight(pick(0, 1) != 0);
    return d;
}

// For every model: settings saved, then loaded onto a device whose edited
// settings differ, give back exactly the saved settings, so that a save after
// the load writes the very same bytes; loading the file a second time changes
// nothing more.
TEST_F(ManagerConfigTest, SavedSettingsComeBackExactly)
{
    // A fixed seed makes failures repeatable, and it is printed in every trace.
    constexpr unsigned kSeed = 20240917;
    constexpr int kRounds = 12;
    std::mt19937 rng(kSeed);
    const std::string saved_path = File("saved.cfd");
    const std::string again_path = File("again.cfd");
    for (int t = 0; t < kDevTypeCount; ++t) {
        const DevType type = DevType(t);
        // Types named "---" are skipped.
        if (DeviceObj::get_name_from_type(type) == "---")
            continue;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(testing::Message() << "seed " << kSeed << " model " << t << " round "
                                            << round);
            // Two independent draws, one saved and one edited before loading, so the load has
            // different settings to overwrite.
            const DeviceObj saved = RandomSettings(type, rng);
            const DeviceObj edited = RandomSettings(type, rng);
            manager->SetCurrentDevType(type);
            // The edited device is replaced as a whole by the drawn settings before the save.
            dev() = saved;
            ASSERT_TRUE(manager->SaveConfig(saved_path));
            dev() = edited;

            const Names not_applied = LoadAndApply(saved_path);
            const bool break_saved = saved.IsBreakValAllowed();
            // Ib is expected missing only when the model allows it and the saved range has no
            // break value, because then the file carries no Ib.
            const Names expected_missing =
                manager->IsCmdAllowed("Ib", CMD_TYPE_SETTING) && !break_saved ? Names{"Ib"}
                                                                              : Names{};
            EXPECT_EQ(not_applied, expected_missing);
            for (const std::string& name : Without(AllowedSettings(), not_applied))
                EXPECT_TRUE(manager->GetCmdState(name, CMD_STATE_CHANGED)) << name;
            ASSERT_TRUE(manager->SaveConfig(again_path));
            // Byte-for-byte equality covers the trailer as well as the text.
            EXPECT_EQ(ReadBytes(again_path), ReadBytes(saved_path));

            const std::vector<long long> once = Fingerprint(dev());
            const Names marked_once = Marked();
            // A second load of the same file reports the same keys and changes no value and no
            // mark.
            EXPECT_EQ(LoadAndApply(saved_path), not_applied);
            EXPECT_EQ(Fingerprint(dev()), once);
            EXPECT_EQ(Marked(), marked_once);
            // Stops after the first failing round, so one fault is not repeated over every later
            // round and model.
            if (HasFailure())
                return;
        }
    }
}

// ---- Rollback ----------------------------------------------------------------

TEST_F(ManagerConfigTest, RollbackRightAfterReadMarksNothing)
{
    // Each model is read with two presets and rolled back at once. The snapshot equals the edited
    // settings, so nothing is marked.
    for (DevType model : {DT_F5321_21, DT_DI5321_2, DT_F5322_82, DT_F5345_3M}) {
        SCOPED_TRACE(model);
        ReadNew(model, {{"Ba", 7}, {"Sp", 2}});
        if (HasFatalFailure())
            return;
        manager->RestoreOriginSett();
        EXPECT_EQ(Marked(), Names{});
        EXPECT_FALSE(manager->HasChanges());
    }
}

TEST_F(ManagerConfigTest, RollbackAfterWrittenBrightness)
{
    // The device is read with Ba at 12, and that read becomes the snapshot.
    const int id = ReadNew(DT_F5321_21, {{"Ba", 12}});
    dev().SetDiscreteBrightness(5);
    Mark({"Ba"});
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    ASSERT_EQ(emulator.GetSetting(id, "Ba"), 5);
    // Clears every mark after the write, so any marks seen after the rollback come from the
    // rollback alone.
    manager->SetAllCommand(false);

    // Rollback returns to the read snapshot, not to the last written value, so Ba goes back to 12
    // and is marked.
    manager->RestoreOriginSett();
    EXPECT_EQ(Marked(), Names{"Ba"});
    EXPECT_EQ(dev().GetDiscreteBrightness(), 12u);

    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    // The second write sends the marked Ba and puts 12 back on the device.
    EXPECT_EQ(emulator.GetSetting(id, "Ba"), 12);
}

// Another range or scale limit rolls back the range, scale and setpoints as a whole.
TEST_F(ManagerConfigTest, RollbackAfterScaleChangeMarksScaleGroup)
{
    struct Case {
        DevType model;
        void (*edit)(DeviceObj&);
        Names marked;
    };
    // Every case marks the range, Sp and the scale pair; the setpoint keys and Ib depend on what
    // the model has.
    const Names scale = {"Id", "Sp", "Sb", "Se"};
    const Names simple_sp = {"U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v", "U4v"};
    auto join = [](Names a, const Names& b, const Names& c) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };
    const std::vector<Case> cases = {
        {DT_F5321_21, [](DeviceObj& d) { d.SetRangeMax(d.GetRangeMax() - 10); },
         join(scale, simple_sp, {"Ib"})},
        {DT_F5321_21, [](DeviceObj& d) { d.SetRangeMin(d.GetRangeMin() + 10); },
         join(scale, simple_sp, {"Ib"})},
        {DT_F5321_21, [](DeviceObj& d) { d.SetRange(RNG_2_10V); }, join(scale, simple_sp, {"Ib"})},
        // No break value on millivolt inputs.
        {DT_F5321_22, [](DeviceObj& d) { d.SetRangeMax(100); }, join(scale, simple_sp, {})},
        // No setpoints on this model.
        {DT_F5322_31, [](DeviceObj& d) { d.SetRangeMax(100); }, join(scale, {}, {"Ib"})},
        {DT_F5345_3M, [](DeviceObj& d) { d.SetRangeMax(100); },
         join(scale, {"U1d", "U2d", "U1v", "U2v"}, {"Ib"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ReadNew(c.model);
        if (HasFatalFailure())
            return;
        const DeviceObj before = dev();
        c.edit(dev());
        manager->RestoreOriginSett();
        Names expected = c.marked;
        Names marked = Marked();
        // Sorting both lists compares them as sets, since Marked returns list order and join does
        // not.
        std::sort(expected.begin(), expected.end());
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, expected);
        EXPECT_EQ(dev().GetRange(), before.GetRange());
        EXPECT_EQ(dev().GetRangeMin(), before.GetRangeMin());
        EXPECT_EQ(dev().GetRangeMax(), before.GetRangeMax());
    }
}

// Settings outside the compared set are restored but never marked.
TEST_F(ManagerConfigTest, RollbackRestoresUncomparedSettingsUnmarked)
{
    using Getter = int (*)(const DeviceObj&);
    struct Case {
        void (*edit)(DeviceObj&);
        Getter get;
    };
    // Each case edits one value on F5345_3M and names the getter that reads it back.
    const std::vector<Case> cases = {
        {[](DeviceObj& d) { d.SetPidSpValue(100); },
         [](const DeviceObj& d) { return d.GetPidSpValue(); }},
        {[](DeviceObj& d) { d.SetPidIntegrate(77); },
         [](const DeviceObj& d) { return d.GetPidIntegrate(); }},
        {[](DeviceObj& d) { d.SetSPHysteresisById(1, 9); },
         [](const DeviceObj& d) { return d.GetAdvSpHystById(1); }},
        {[](DeviceObj& d) { d.SetSPValueById(0, 250); },
         [](const DeviceObj& d) { return d.GetAdvSpValueById(0); }},
        {[](DeviceObj& d) { d.SetSPTypeById(1, SP_MORE); },
         [](const DeviceObj& d) { return int(d.GetAdvSpTypeById(1)); }},
    };
    // The presets give the values a starting point that the edits below then change.
    ReadNew(DT_F5345_3M, {{"Pu", 4000}, {"Pi", 12}, {"U2g", 3}, {"U1d", 600}, {"U2v", 1}});
    if (HasFatalFailure())
        return;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const int old_value = cases[i].get(dev());
        cases[i].edit(dev());
        // Guards the case: an edit that left the value alone would make the restore check prove
        // nothing.
        ASSERT_NE(cases[i].get(dev()), old_value);
        manager->RestoreOriginSett();
        EXPECT_EQ(cases[i].get(dev()), old_value);
        EXPECT_EQ(Marked(), Names{});
    }
}

// Edited settings of another model than the snapshot: nothing to roll back to.
TEST_F(ManagerConfigTest, RollbackAcrossModelsClearsMarksOnly)
{
    ReadNew(DT_F5321_21, {{"Ba", 12}});
    // The edited model becomes F5321_23, while the snapshot belongs to F5321_21.
    manager->SetCurrentDevType(DT_F5321_23);
    dev().SetDiscreteBrightness(3);
    dev().SetRange(RNG_4_20MA);
    Mark({"Ba", "Id"});

    // The rollback only clears the marks; the model, the brightness and the range all stay as
    // edited.
    manager->RestoreOriginSett();
    EXPECT_EQ(Marked(), Names{});
    EXPECT_EQ(dev().GetDevType(), DT_F5321_23);
    EXPECT_EQ(dev().GetDiscreteBrightness(), 3u);
    EXPECT_EQ(dev().GetRange(), RNG_4_20MA);
}

// A single edited setting is the only one a rollback marks.
TEST_F(ManagerConfigTest, RollbackMarksExactlyTheEditedSetting)
{
    struct Case {
        DevType model;
        std::string name;
        void (*edit)(DeviceObj&);
    };
    const std::vector<Case> cases = {
        {DT_F5321_21, "Da", [](DeviceObj& d) { d.SetAddress(d.GetAddress() + 1); }},
        {DT_F5321_21, "Dv", [](DeviceObj& d) { d.SetBaunRate(BR_4800); }},
        {DT_F5321_21, "Ba", [](DeviceObj& d) { d.SetDiscreteBrightness(1); }},
        {DT_F5321_21, "Bb", [](DeviceObj& d) { d.SetFlashing(!d.GetFlashing()); }},
        {DT_F5321_21, "Ib", [](DeviceObj& d) { d.SetBreakVal(100); }},
        {DT_F5321_21, "Sv", [](DeviceObj& d) { d.SetScaleType(SCALE_QUADRATIC); }},
        {DT_F5321_21, "Bz", [](DeviceObj& d) { d.SetScaleView(VIEW_SPOT); }},
        {DT_F5321_21, "Si", [](DeviceObj& d) { d.SetAvgPeriod(99); }},
        {DT_F5321_21, "Sp", [](DeviceObj& d) { d.SetPointPos(3); }},
        {DT_F5321_21, "U1d", [](DeviceObj& d) { d.SetSPValueById(0, -50); }},
        {DT_F5321_21, "U4d", [](DeviceObj& d) { d.SetSPValueById(3, 600); }},
        {DT_F5321_21, "U3v", [](DeviceObj& d) { d.SetSPStateById(2, true); }},
        {DT_F5322_82, "Bd", [](DeviceObj& d) { d.SetDigitalBrightness(2); }},
        {DT_F5322_82, "Bl", [](DeviceObj& d) { d.SetBaklight(true); }},
        {DT_F5322_82, "Sc", [](DeviceObj& d) { d.SetScaleFromMid(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presets give each model a range, a break value of 1200, a scale end of 900 and
        // setpoints 0, 10, 20 and 800, so each single edit below moves away from a known value.
        ReadNew(c.model, {{"Id", c.model == DT_F5321_21 ? RNG_2_10V : RNG_0_75MV},
                          {"Ib", 1200}, {"Se", 900}, {"U1d", 0}, {"U2d", 10}, {"U3d", 20},
                          {"U4d", 800}});
        if (HasFatalFailure())
            return;
        const DeviceObj before = dev();
        c.edit(dev());
        manager->RestoreOriginSett();
        EXPECT_EQ(Marked(), Names{c.name});
        // The rolled-back value, read through the fixed-model row, matches the value that was read
        // from the device.
        EXPECT_EQ(FindSettingAccess(c.name, false)->get(dev()),
                  FindSettingAccess(c.name, false)->get(before));
    }
}

// The snapshot must hold the setpoints the device has, whatever the edited
// settings held before the read; a rollback of a scale edit writes them back.
TEST_F(ManagerConfigTest, RollbackKeepsSetpointsRaisedSinceEarlierRead)
{
    // First read with low setpoints. The emulator is then raised and read again, so the snapshot
    // has to come from the second read.
    const int id = ReadNew(DT_F5321_21, {{"U1d", 100}, {"U2d", 200}, {"U3d", 300}, {"U4d", 400}});
    const Settings raised = {{"U1d", 5000}, {"U2d", 6000}, {"U3d", 7000}, {"U4d", 8000}};
    for (const auto& sp : raised)
        emulator.SetSetting(id, sp.first, sp.second);
    ReadCurrent(unsigned(id));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(dev().GetSPValueById(i), 5000 + 1000 * int(i)) << "setpoint " << i + 1;

    // The scale end is edited and written, so the device holds the changed scale.
    dev().SetRangeMax(9000);
    Mark({"Se"});
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    manager->SetAllCommand(false);
    // Rolling back the scale edit marks the scale group with its setpoints, so the next write
    // sends the snapshot's setpoints; they must be the raised values.
    manager->RestoreOriginSett();
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    for (const auto& sp : raised)
        EXPECT_EQ(emulator.GetSetting(id, sp.first), sp.second) << sp.first;
}

// A file with higher setpoints than the edited settings hold applies them as
// saved.
TEST_F(ManagerConfigTest, FileWithRaisedSetpointsAppliesThem)
{
    // Saved from a device with setpoints 5000..8000, then applied to a second device read with
    // 100..400.
    ReadNew(DT_F5321_21, {{"U1d", 5000}, {"U2d", 6000}, {"U3d", 7000}, {"U4d", 8000}});
    const std::string path = File("raised.cfd");
    ASSERT_TRUE(manager->SaveConfig(path));
    ReadNew(DT_F5321_21, {{"U1d", 100}, {"U2d", 200}, {"U3d", 300}, {"U4d", 400}});

    // The range 0-10 V has no break value, so the file has no "Ib".
    EXPECT_EQ(LoadAndApply(path), Names{"Ib"});
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(dev().GetSPValueById(i), 5000 + 1000 * int(i)) << "setpoint " << i + 1;
}

// Read, edit, write, roll back, write again: the device holds what it held
// when it was read, link parameters included.
struct RoundTripCase {
    // Name used for the instantiated test and in test listings.
    const char* title;
    DevType model;
    // Values pushed into the emulated device before the read.
    Settings preset;
    // Edits made to the edited settings after the read.
    void (*edit)(DeviceObj&);
    // Names marked for the first write; they cover the edits, so the device changes.
    Names edited;
};

// Test listings show the case's title rather than its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.title;
}

// Parameterized fixture that reuses ManagerConfigTest's helpers, with one RoundTripCase per
// instance.
class ManagerRollbackTripTest : public ManagerConfigTest,
                                public testing::WithParamInterface<RoundTripCase> {
};

TEST_P(ManagerRollbackTripTest, RollbackAndWriteRestoreTheDevice)
{
    const RoundTripCase& c = GetParam();
    const int id = ReadNew(c.model, c.preset);
    if (HasFatalFailure())
        return;
    // Captured from the emulator right after the read; the final write must reproduce it exactly.
    const Settings original = Stored(id);
    // Held by value, so later changes to the device list do not alter the address and baud
    // recorded here.
    const ConnectionItem entry = manager->GetDevListPtr()->at(unsigned(id));

    c.edit(dev());
    Mark(c.edited);
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    // Guards the case: the edits must change what the device stores, or the final equality would
    // prove nothing.
    ASSERT_NE(Stored(id), original) << "the edits reached the device";
    manager->SetAllCommand(false);

    // The rollback marks what differs from the read snapshot, link parameters included, so the
    // second write sends them back.
    manager->RestoreOriginSett();
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    EXPECT_EQ(Stored(id), original);
    const ConnectionItem now = manager->GetDevListPtr()->at(unsigned(id));
    // The manager's list entry ends with the device's original address and baud.
    EXPECT_EQ(now.address, entry.address);
    EXPECT_EQ(now.baud_rate, entry.baud_rate);
}

// Each case names itself by its title, which gtest uses as the suffix of the instance name.
INSTANTIATE_TEST_SUITE_P(
    Models, ManagerRollbackTripTest,
    testing::Values(
        RoundTripCase{"Settings",
                      DT_F5321_21,
                      {{"Sp", 1}, {"Sb", -300}, {"Se", 5000}, {"U1d", -200}, {"U2d", 100},
                       {"U3d", 2000}, {"U4d", 4000}, {"U2v", 1}, {"Ba", 7}, {"Si", 15}},
                      [](DeviceObj& d) {
                          d.SetDiscreteBrightness(3);
                          d.SetAvgPeriod(50);
                          d.SetFlashing(true);
                          d.SetScaleView(VIEW_SPOT);
                          d.SetSPValueById(1, 150);
                          d.SetSPStateById(3, true);
                      },
                      {"Ba", "Si", "Bb", "Bz", "U2d", "U4v"}},
        RoundTripCase{"LinkAndScale",
                      DT_F5321_21,
                      {{"Id", RNG_2_10V}, {"Ib", 1200}},
                      [](DeviceObj& d) {
                          // A new address and a new baud rate change the link itself; the rollback
                          // and write must bring both back.
                          d.SetAddress(9);
                          d.SetBaunRate(BR_38400);
                          d.SetRangeMax(4500);
                          d.SetPointPos(2);
                          d.SetBreakVal(100);
                      },
                      {"Da", "Dv", "Se", "Sp", "Ib"}},
        RoundTripCase{"Backlight",
                      DT_F5322_82,
                      {{"Bl", 1}, {"Bd", 9}},
                      [](DeviceObj& d) {
                          d.SetBaklight(false);
                          d.SetScaleFromMid(true);
                          d.SetDigitalBrightness(2);
                          d.SetScaleType(SCALE_QUADRATIC);
                      },
                      {"Bl", "Sc", "Bd", "Sv"}},
        RoundTripCase{"Universal",
                      DT_F5345_3M,
                      {{"Id", RNG_UNI_2_10V}, {"U1v", 1}, {"Ib", 800}},
                      [](DeviceObj& d) {
                          // A new range, a new scale start and a new setpoint type, matching the
                          // marked Id, Sb and U1v.
                          d.SetRange(RNG_UNI_0_10V);
                          d.SetRangeMin(0);
                          d.SetSPTypeById(0, SP_MORE);
                      },
                      {"Id", "Sb", "U1v"}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.title; });

}  // namespace
