// Configuration files and rollback through the manager, on devices read from
// the emulated line: what a save writes, what a load applies and reports,
// which settings a rollback marks, and the write that follows a rollback.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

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

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Keys of "key|value" lines, in file order.
Names KeysOf(const std::string& text)
{
    Names keys;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        keys.push_back(line.substr(0, line.find('|')));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return keys;
}

Names Without(Names names, const Names& gone)
{
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) {
                                   return std::find(gone.begin(), gone.end(), n) != gone.end();
                               }),
                names.end());
    return names;
}

class ManagerConfigTest : public ManagerFixture {
protected:
    std::string File(const std::string& name) const { return dir.Path() + "/" + name; }

    // Adds a device at the next address, gives the emulated device `preset`
    // and reads it as the current device; returns its list index.
    int ReadNew(DevType model, const Settings& preset = {}, BaudRate baud = BR_19200)
    {
        const int id = Connect(model, next_address++, baud);
        for (const auto& setting : preset)
            emulator.SetSetting(id, setting.first, setting.second);
        ReadCurrent(unsigned(id));
        return id;
    }

    // The file unscrambled, with its trailer checked and cut off.
    std::string PlainText(const std::string& path)
    {
        std::vector<unsigned char> data = ReadBytes(path);
        crypt_buffer(data.data(), data.size());
        if (data.size() < 3) {
            ADD_FAILURE() << "file too short: " << data.size();
            return std::string();
        }
        const std::size_t text = data.size() - 2;
        const unsigned short crc = Crc16_for_buffers(data.data(), int(text - 1), 0xFFFF);
        EXPECT_EQ(data[text], crc & 0xFF);
        EXPECT_EQ(data[text + 1], crc >> 8);
        return std::string(data.begin(), data.begin() + long(text));
    }

    // A configuration file holding exactly `items`.
    std::string WriteItems(const std::string& name, const std::map<std::string, std::string>& items)
    {
        ConfigObj cfg;
        for (const auto& item : items)
            cfg.AddItem(item.first, item.second);
        const std::string path = File(name);
        EXPECT_TRUE(cfg.SaveToFile(path));
        return path;
    }

    // Loads and applies a file as the settings panel does for a compatible one.
    Names LoadAndApply(const std::string& path)
    {
        Names not_applied = {"stale"};
        bool same_type = false;
        EXPECT_TRUE(manager->LoadConfig(path));
        EXPECT_TRUE(manager->CheckConfig(same_type));
        manager->ApplyLoadConfig(not_applied);
        return not_applied;
    }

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

    void Mark(const Names& names)
    {
        for (const std::string& name : names)
            EXPECT_TRUE(manager->SetCommandChange(name, true)) << name;
    }

    Settings Stored(int id) const
    {
        Settings s;
        for (const std::string& name : kStored)
            s[name] = emulator.GetSetting(id, name);
        s["address"] = int(emulator.GetAddress(id));
        s["baud"] = int(emulator.GetBaud(id));
        return s;
    }

    TempDir dir;
    unsigned next_address = 1;
};

// ---- Save, load, apply -----------------------------------------------------

TEST_F(ManagerConfigTest, SavedFileHoldsKeyOrderedLines)
{
    ReadNew(DT_F5321_21, {{"Id", RNG_2_10V}, {"Sp", 1},    {"Sb", -500}, {"Se", 1500},
                          {"U1d", -100},     {"U2d", 0},   {"U3d", 200}, {"U4d", 1200},
                          {"U1v", 1},        {"U3v", 1},   {"Ba", 9},    {"Sv", 1},
                          {"Bz", 1},         {"Si", 20},   {"Bb", 1},    {"Ib", 1500}});
    const std::string path = File("model0.cfd");
    ASSERT_TRUE(manager->SaveConfig(path));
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
    const Names fixed_sp = {"U1d", "U1v", "U2d", "U2v", "U3d", "U3v", "U4d", "U4v"};
    auto keys = [&](Names k, bool with_sp) {
        if (with_sp)
            k.insert(k.end(), fixed_sp.begin(), fixed_sp.end());
        std::sort(k.begin(), k.end());
        return k;
    };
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
        if (HasFatalFailure())
            return;
        const std::string path = File("same" + std::to_string(n++) + ".cfd");
        ASSERT_TRUE(manager->SaveConfig(path));
        const std::string saved = PlainText(path);
        Names expected_keys = c.keys;
        expected_keys.insert(std::upper_bound(expected_keys.begin(), expected_keys.end(), "Dn"),
                             "Dn");
        EXPECT_EQ(KeysOf(saved), expected_keys);

        // Disturb the edited settings so that applying has something to do.
        manager->SetCurrentDevType(c.model);
        dev().SetPointPos(3);
        dev().SetAvgPeriod(150);
        dev().SetFlashing(!dev().GetFlashing());
        dev().SetSPStateById(1, true);

        bool same_type = false;
        ASSERT_TRUE(manager->LoadConfig(path));
        ASSERT_TRUE(manager->CheckConfig(same_type));
        EXPECT_TRUE(same_type);
        Names not_applied = {"stale"};
        manager->ApplyLoadConfig(not_applied);
        EXPECT_EQ(not_applied, c.not_applied);
        EXPECT_EQ(Marked(), Without(AllowedSettings(), c.not_applied));

        // The applied settings save to the very same text.
        const std::string again = File("again" + std::to_string(n) + ".cfd");
        ASSERT_TRUE(manager->SaveConfig(again));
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
    };
    const std::vector<Case> cases = {
        {DT_F5345_3M, {}, DT_F5321_21, false, {}, RNG_0_10V},
        {DT_F5321_21, {}, DT_F5345_3M, false, {}, RNG_UNI_0_100MV},
        {DT_F5321_22, {{"Id", RNG_0_1V}}, DT_F5321_21, true, {"Id", "Ib"}, RNG_0_10V},
        // A DI model saves "Ia" and "Dt", which a measuring model ignores.
        {DT_DI5321_2, {{"Id", RNG_2_10V}}, DT_F5321_21, true, {"Ib"}, RNG_2_10V},
        {DT_F5321_21, {{"Id", RNG_2_10V}}, DT_F5321_23, true, {"Id"}, RNG_0_5MA},
        {DT_F5345_1M, {{"Id", RNG_RTD_100P}}, DT_F5345_3M, true,
         {"Pu", "Px", "Pd", "Pi", "Ib"}, RNG_RTD_100P},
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
        EXPECT_EQ(Marked(), Without(AllowedSettings(), c.not_applied));
        EXPECT_EQ(dev().GetRange(), c.range_after);
        EXPECT_EQ(dev().GetDevType(), c.target);
    }
}

// Files written item by item: which ones are refused, and how a range code,
// missing keys and keys of other models are handled on a model 0.
TEST_F(ManagerConfigTest, HandWrittenFiles)
{
    ReadNew(DT_F5321_21);
    if (HasFatalFailure())
        return;

    struct Refused {
        std::map<std::string, std::string> items;
    };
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
    const std::vector<RangeCase> ranges = {
        {"14", true, RNG_0_10V}, {"15", true, RNG_2_10V},  {"19", true, RNG_PM10V},
        {"15x", true, RNG_2_10V}, {"11", false, RNG_0_10V}, {"23", false, RNG_0_10V},
        {"1", false, RNG_0_10V},  {"", false, RNG_0_10V},   {"99", false, RNG_0_10V},
        {"-5", false, RNG_0_10V},
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE("range code [" + c.code + "]");
        ReadCurrent(0);
        // Only the range and a setting model 0 does not have ("Pu") are in the file.
        const Names not_applied =
            LoadAndApply(WriteItems("range.cfd", {{"Dn", "F5321.21"}, {"Id", c.code}, {"Pu", "5"}}));
        const Names missing = Without(AllowedSettings(), {"Id"});
        Names expected = c.applied ? missing : AllowedSettings();
        EXPECT_EQ(not_applied, expected);
        EXPECT_EQ(Marked(), c.applied ? Names{"Id"} : Names{});
        EXPECT_EQ(dev().GetRange(), c.range);
    }
}

// Values go through the setters, which clamp them; on/off settings are on
// for anything but "0"; a value that is no number counts as 0.
TEST_F(ManagerConfigTest, AppliedValuesGoThroughSetters)
{
    using Getter = int (*)(const DeviceObj&);
    struct Case {
        DevType model;
        std::string key;
        int device_value;  // the emulated device's value before the read
        std::string file_value;
        Getter get;
        int expected;
    };
    const Getter ba = [](const DeviceObj& d) { return int(d.GetDiscreteBrightness()); };
    const Getter bd = [](const DeviceObj& d) { return int(d.GetDigitalBrightness()); };
    const Getter bl = [](const DeviceObj& d) { return int(d.GetBacklight()); };
    const Getter bb = [](const DeviceObj& d) { return int(d.GetFlashing()); };
    const Getter si = [](const DeviceObj& d) { return int(d.GetAvgPeriod()); };
    const Getter sp = [](const DeviceObj& d) { return int(d.GetPointPos()); };
    const Getter sb = [](const DeviceObj& d) { return d.GetRangeMin(); };
    const Getter se = [](const DeviceObj& d) { return d.GetRangeMax(); };
    const Getter u3v = [](const DeviceObj& d) { return int(d.GetSPStateById(2)); };
    const Getter u1g = [](const DeviceObj& d) { return d.GetAdvSpHystById(0); };
    const Getter pd = [](const DeviceObj& d) { return d.GetPidDiff(); };
    const Getter pu = [](const DeviceObj& d) { return d.GetPidSpValue(); };
    const std::vector<Case> cases = {
        {DT_F5321_21, "Ba", 5, "40", ba, 16},
        {DT_F5321_21, "Ba", 16, "7", ba, 7},
        {DT_F5321_21, "Ba", 5, "abc", ba, 0},
        {DT_F5321_21, "Si", 1, "500", si, 199},
        {DT_F5321_21, "Sp", 0, "7", sp, 3},
        {DT_F5321_21, "Sb", 0, "-20000", sb, -9999},
        {DT_F5321_21, "Se", 100, "99999", se, 9999},
        {DT_F5321_21, "Bb", 1, "0", bb, 0},
        {DT_F5321_21, "Bb", 0, "yes", bb, 1},
        {DT_F5321_21, "U3v", 1, "0", u3v, 0},
        {DT_F5321_21, "U3v", 0, "2", u3v, 1},
        {DT_F5322_82, "Bl", 1, "0", bl, 0},
        {DT_F5322_82, "Bl", 0, "1", bl, 1},
        {DT_F5322_82, "Bl", 0, "yes", bl, 1},
        {DT_F5322_82, "Bd", 4, "99", bd, 16},
        {DT_F5345_3M, "U1g", 3, "500", u1g, 100},
        {DT_F5345_3M, "Pd", 3, "-5", pd, 0},
        {DT_F5345_3M, "Pu", 0, "20000", pu, 9999},
    };
    std::map<DevType, int> index;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = [" + c.file_value + "] on model " + std::to_string(c.model));
        if (index.count(c.model) == 0)
            index[c.model] = Connect(c.model, next_address++, BR_19200);
        emulator.SetSetting(index[c.model], c.key, c.device_value);
        ReadCurrent(unsigned(index[c.model]));
        if (HasFatalFailure())
            return;
        const std::string name = DeviceObj::get_name_from_type(c.model);
        LoadAndApply(WriteItems("value.cfd", {{"Dn", name}, {c.key, c.file_value}}));
        EXPECT_EQ(c.get(dev()), c.expected);
        EXPECT_EQ(Marked(), Names{c.key});
    }
}

// A file with one byte changed is refused and empties what the previous load
// brought; the file on disk stays as it was.
TEST_F(ManagerConfigTest, DamagedFileIsRefused)
{
    ReadNew(DT_F5321_21, {{"Id", RNG_2_10V}});
    const std::string good = File("good.cfd");
    ASSERT_TRUE(manager->SaveConfig(good));
    const std::vector<unsigned char> bytes = ReadBytes(good);
    ASSERT_GT(bytes.size(), 10u);

    for (std::size_t pos : {std::size_t(0), bytes.size() / 2, bytes.size() - 4, bytes.size() - 2,
                            bytes.size() - 1}) {
        SCOPED_TRACE(pos);
        bool same_type = false;
        ASSERT_TRUE(manager->LoadConfig(good));
        ASSERT_TRUE(manager->CheckConfig(same_type));

        std::vector<unsigned char> damaged = bytes;
        damaged[pos] ^= 0x01;
        const std::string bad = File("bad.cfd");
        WriteBytes(bad, damaged);
        EXPECT_FALSE(manager->LoadConfig(bad));
        EXPECT_FALSE(manager->CheckConfig(same_type));
        EXPECT_EQ(ReadBytes(bad), damaged);
    }
    EXPECT_FALSE(manager->LoadConfig(File("missing.cfd")));
    EXPECT_FALSE(manager->SaveConfig(File("no/such/folder.cfd")));
}

// A file without "Si" leaves "Si" unmarked and reports it.
TEST_F(ManagerConfigTest, MissingKeyIsReportedAndUnmarked)
{
    ReadNew(DT_F5321_21, {{"Si", 30}});
    const Names not_applied = LoadAndApply(WriteItems(
        "nosi.cfd", {{"Dn", "F5321.21"}, {"Id", "14"}, {"Sp", "1"}, {"Sb", "-100"}, {"Se", "900"},
                     {"U1d", "0"}, {"U2d", "1"}, {"U3d", "2"}, {"U4d", "3"}, {"U1v", "1"},
                     {"U2v", "1"}, {"U3v", "1"}, {"U4v", "1"}, {"Ba", "2"}, {"Sv", "1"},
                     {"Bz", "1"}, {"Bb", "1"}, {"Ib", "5"}}));
    EXPECT_EQ(not_applied, Names{"Si"});
    EXPECT_FALSE(manager->GetCmdState("Si", CMD_STATE_CHANGED));
    EXPECT_EQ(dev().GetAvgPeriod(), 30u);
    EXPECT_EQ(dev().GetRangeMax(), 900);
    EXPECT_EQ(dev().GetSPValueById(3), 3);
}

// ---- Rollback ----------------------------------------------------------------

TEST_F(ManagerConfigTest, RollbackRightAfterReadMarksNothing)
{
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
    const int id = ReadNew(DT_F5321_21, {{"Ba", 12}});
    dev().SetDiscreteBrightness(5);
    Mark({"Ba"});
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    ASSERT_EQ(emulator.GetSetting(id, "Ba"), 5);
    manager->SetAllCommand(false);

    manager->RestoreOriginSett();
    EXPECT_EQ(Marked(), Names{"Ba"});
    EXPECT_EQ(dev().GetDiscreteBrightness(), 12u);

    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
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
    ReadNew(DT_F5345_3M, {{"Pu", 4000}, {"Pi", 12}, {"U2g", 3}, {"U1d", 600}, {"U2v", 1}});
    if (HasFatalFailure())
        return;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const int old_value = cases[i].get(dev());
        cases[i].edit(dev());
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
    manager->SetCurrentDevType(DT_F5321_23);
    dev().SetDiscreteBrightness(3);
    dev().SetRange(RNG_4_20MA);
    Mark({"Ba", "Id"});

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
        ReadNew(c.model, {{"Id", c.model == DT_F5321_21 ? RNG_2_10V : RNG_0_75MV},
                          {"Ib", 1200}, {"Se", 900}, {"U1d", 0}, {"U2d", 10}, {"U3d", 20},
                          {"U4d", 800}});
        if (HasFatalFailure())
            return;
        const DeviceObj before = dev();
        c.edit(dev());
        manager->RestoreOriginSett();
        EXPECT_EQ(Marked(), Names{c.name});
        EXPECT_EQ(FindSettingAccess(c.name, false)->get(dev()),
                  FindSettingAccess(c.name, false)->get(before));
    }
}

// The snapshot must hold the setpoints the device has, whatever the edited
// settings held before the read; a rollback of a scale edit writes them back.
TEST_F(ManagerConfigTest, RollbackKeepsSetpointsRaisedSinceEarlierRead)
{
    const int id = ReadNew(DT_F5321_21, {{"U1d", 100}, {"U2d", 200}, {"U3d", 300}, {"U4d", 400}});
    const Settings raised = {{"U1d", 5000}, {"U2d", 6000}, {"U3d", 7000}, {"U4d", 8000}};
    for (const auto& sp : raised)
        emulator.SetSetting(id, sp.first, sp.second);
    ReadCurrent(unsigned(id));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(dev().GetSPValueById(i), 5000 + 1000 * int(i)) << "setpoint " << i + 1;

    dev().SetRangeMax(9000);
    Mark({"Se"});
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    manager->SetAllCommand(false);
    manager->RestoreOriginSett();
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    for (const auto& sp : raised)
        EXPECT_EQ(emulator.GetSetting(id, sp.first), sp.second) << sp.first;
}

// A file with higher setpoints than the edited settings hold applies them as
// saved.
TEST_F(ManagerConfigTest, FileWithRaisedSetpointsAppliesThem)
{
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
    const char* title;
    DevType model;
    Settings preset;
    void (*edit)(DeviceObj&);
    Names edited;
};

// Test listings show the case's title rather than its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.title;
}

class ManagerRollbackTripTest : public ManagerConfigTest,
                                public testing::WithParamInterface<RoundTripCase> {
};

TEST_P(ManagerRollbackTripTest, RollbackAndWriteRestoreTheDevice)
{
    const RoundTripCase& c = GetParam();
    const int id = ReadNew(c.model, c.preset);
    if (HasFatalFailure())
        return;
    const Settings original = Stored(id);
    const ConnectionItem entry = manager->GetDevListPtr()->at(unsigned(id));

    c.edit(dev());
    Mark(c.edited);
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    ASSERT_NE(Stored(id), original) << "the edits reached the device";
    manager->SetAllCommand(false);

    manager->RestoreOriginSett();
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    EXPECT_EQ(Stored(id), original);
    const ConnectionItem now = manager->GetDevListPtr()->at(unsigned(id));
    EXPECT_EQ(now.address, entry.address);
    EXPECT_EQ(now.baud_rate, entry.baud_rate);
}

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
                          d.SetRange(RNG_UNI_0_10V);
                          d.SetRangeMin(0);
                          d.SetSPTypeById(0, SP_MORE);
                      },
                      {"Id", "Sb", "U1v"}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.title; });

}  // namespace
