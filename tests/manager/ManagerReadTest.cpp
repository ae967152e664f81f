// Reading all settings of a device through the real serial line against the
// emulator, driven like the main window's read loop.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/classification.h"
#include "support/ManagerFixture.h"

namespace {

using Getter = std::function<int(const DeviceObj&)>;

// How each mnemonic reads back from the settings model, independent of the
// manager's own tables.  The setpoint mnemonics differ by model kind.
std::map<std::string, Getter> Getters(bool universal)
{
    std::map<std::string, Getter> g = {
        {"Id", [](const DeviceObj& d) { return int(d.GetRange()); }},
        {"Sp", [](const DeviceObj& d) { return int(d.GetPointPos()); }},
        {"Sb", [](const DeviceObj& d) { return d.GetRangeMin(); }},
        {"Se", [](const DeviceObj& d) { return d.GetRangeMax(); }},
        {"U3d", [](const DeviceObj& d) { return d.GetSPValueById(2); }},
        {"U4d", [](const DeviceObj& d) { return d.GetSPValueById(3); }},
        {"U3v", [](const DeviceObj& d) { return int(d.GetSPStateById(2)); }},
        {"U4v", [](const DeviceObj& d) { return int(d.GetSPStateById(3)); }},
        {"U1g", [](const DeviceObj& d) { return d.GetAdvSpHystById(0); }},
        {"U2g", [](const DeviceObj& d) { return d.GetAdvSpHystById(1); }},
        {"U1r", [](const DeviceObj& d) { return int(d.GetAdvSpRelayById(0)); }},
        {"U2r", [](const DeviceObj& d) { return int(d.GetAdvSpRelayById(1)); }},
        {"Pu", [](const DeviceObj& d) { return d.GetPidSpValue(); }},
        {"Px", [](const DeviceObj& d) { return d.GetPidPrField(); }},
        {"Pd", [](const DeviceObj& d) { return d.GetPidDiff(); }},
        {"Pi", [](const DeviceObj& d) { return d.GetPidIntegrate(); }},
        {"Ba", [](const DeviceObj& d) { return int(d.GetDiscreteBrightness()); }},
        {"Bd", [](const DeviceObj& d) { return int(d.GetDigitalBrightness()); }},
        {"Sv", [](const DeviceObj& d) { return int(d.GetScaleType()); }},
        {"Bz", [](const DeviceObj& d) { return int(d.GetScaleView()); }},
        {"Bl", [](const DeviceObj& d) { return int(d.GetBacklight()); }},
        {"Sc", [](const DeviceObj& d) { return int(d.GetScaleFromMid()); }},
        {"Si", [](const DeviceObj& d) { return int(d.GetAvgPeriod()); }},
        {"Bb", [](const DeviceObj& d) { return int(d.GetFlashing()); }},
        {"Ib", [](const DeviceObj& d) { return d.GetBreakVal(); }},
        {"Ia", [](const DeviceObj& d) { return int(d.GetDiRegim()); }},
        {"Dt", [](const DeviceObj& d) { return int(d.GetDiResetTime()); }},
    };
    if (universal) {
        g["U1d"] = [](const DeviceObj& d) { return d.GetAdvSpValueById(0); };
        g["U2d"] = [](const DeviceObj& d) { return d.GetAdvSpValueById(1); };
        g["U1v"] = [](const DeviceObj& d) { return int(d.GetAdvSpTypeById(0)); };
        g["U2v"] = [](const DeviceObj& d) { return int(d.GetAdvSpTypeById(1)); };
    } else {
        g["U1d"] = [](const DeviceObj& d) { return d.GetSPValueById(0); };
        g["U2d"] = [](const DeviceObj& d) { return d.GetSPValueById(1); };
        g["U1v"] = [](const DeviceObj& d) { return int(d.GetSPStateById(0)); };
        g["U2v"] = [](const DeviceObj& d) { return int(d.GetSPStateById(1)); };
    }
    return g;
}

const std::vector<std::string> kListOrder = {
    "Da", "Dv", "Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v",
    "U3v", "U4v", "U1g", "U2g", "U1r", "U2r", "Pu", "Px", "Pd", "Pi", "Ba", "Bd",
    "Sv", "Bz", "Bl", "Sc", "Si", "Bb", "Ib", "Dt", "Ia", "Dc",
};

// Settings a device of the model holds before it is read: none of them is a
// default, every one is legal for the model and survives the model's clamps.
std::map<std::string, int> DistinctSettings(DevType model)
{
    std::map<std::string, int> s = {
        {"Sp", 1},   {"Ba", 7},  {"Bd", 9},  {"Sv", 1}, {"Bz", 1}, {"Bl", 1}, {"Sc", 1},
        {"Si", 12},  {"Bb", 1},  {"Ia", 1},  {"Dt", 5}, {"Pu", 100}, {"Px", 250},
        {"Pd", 30},  {"Pi", 40}, {"U1g", 5}, {"U2g", 12}, {"U1r", 1}, {"U2r", 0},
    };
    if (model > DT_SPARE_65) {
        const bool thermometer = model != DT_F5345_1M;
        s["Id"] = thermometer ? RNG_RTD_50M : RNG_UNI_2_10V;
        s["Sb"] = -40;
        s["Se"] = 180;
        s["U1d"] = 10;
        s["U2d"] = 150;
        s["U1v"] = 1;
        s["U2v"] = 2;
        s["Ib"] = thermometer ? 0 : 1800;
        return s;
    }
    const Ranges by_group[3] = {RNG_2_10V, RNG_PM200MV, RNG_4_20MA};
    s["Id"] = IsItDI(model) ? RNG_0_20MA : by_group[model % 3];
    s["Ib"] = s["Id"] == RNG_2_10V ? 1500 : s["Id"] == RNG_4_20MA ? 350 : 0;
    s["Sb"] = -50;
    s["Se"] = 900;
    const int values[4] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        s["U" + std::to_string(i + 1) + "d"] = values[i];
        s["U" + std::to_string(i + 1) + "v"] = i % 2 == 0;
    }
    return s;
}

class ManagerReadTest : public ManagerFixture {
protected:
    std::vector<std::string> AllowedReads() const
    {
        std::vector<std::string> names;
        for (const std::string& name : kListOrder) {
            if (name != "Da" && name != "Dv" && manager->IsCmdAllowed(name, CMD_TYPE_ANY))
                names.push_back(name);
        }
        return names;
    }
};

TEST_F(ManagerReadTest, ReadsEveryAllowedSettingOfEachModelKind)
{
    const std::vector<DevType> models = {DT_F5321_21, DT_F5321_22, DT_F5321_23, DT_DI5321_2,
                                         DT_F5322_31, DT_F5322_82, DT_F5322_91, DT_F5345_1M,
                                         DT_F5345_2M, DT_F5345_3M};
    unsigned address = 1;
    for (DevType model : models) {
        SCOPED_TRACE(model);
        const int id = Connect(model, address, BR_19200);
        const std::map<std::string, int> settings = DistinctSettings(model);
        for (const auto& s : settings)
            emulator.SetSetting(id, s.first, s.second);

        std::vector<unsigned> progress;
        ASSERT_TRUE(RunRead(address - 1, &progress)) << manager->GetErrMsg();

        EXPECT_EQ(Mnemonics(id), AllowedReads());  // one frame each, in list order
        ASSERT_EQ(progress.size(), 34u);
        EXPECT_EQ(progress.front(), 2u);
        EXPECT_EQ(progress.back(), 100u);
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_EQ(dev().GetDevType(), model);
        EXPECT_EQ(dev().GetAddress(), address);
        EXPECT_EQ(dev().GetBaunRate(), BR_19200);
        const auto getters = Getters(model > DT_SPARE_65);
        for (const std::string& name : AllowedReads())
            EXPECT_EQ(getters.at(name)(dev()), settings.at(name)) << name;
        ++address;
    }
}

TEST_F(ManagerReadTest, RefusedAnswerIsReportedAndTheRunGoesOn)
{
    const int id = Connect(DT_F5321_21, 4, BR_9600);
    emulator.SetSetting(id, "Si", 250);  // beyond what the reader accepts
    emulator.SetSetting(id, "Bb", 1);

    testing::internal::CaptureStdout();
    const bool ok = RunRead(0);
    const std::string out = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(ok);
    EXPECT_NE(out.find("failed to parse avg period"), std::string::npos);
    EXPECT_EQ(dev().GetAvgPeriod(), 199u);  // the setter still ran, with its clamp
    EXPECT_TRUE(dev().GetFlashing());        // the next command was read
}

TEST_F(ManagerReadTest, AnswersInPiecesOrLateStillReadWhole)
{
    struct Case {
        const char* what;
        EmuFaultConfig fault;
    };
    EmuFaultConfig pieces(EmuFault::Fragmented);
    pieces.first_piece = 4;
    pieces.gap_ms = 30;
    EmuFaultConfig late(EmuFault::Late);
    late.delay_ms = 3 * kAnswerWaitMs / 2;  // misses the first wait, lands in the second
    late.only_mnemonic = "Se";
    const std::vector<Case> cases = {{"fragmented", pieces}, {"late", late}};
    unsigned address = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = Connect(DT_F5321_21, address, BR_19200);
        emulator.SetSetting(id, "Sp", 2);
        emulator.SetSetting(id, "Sb", -1234);
        emulator.SetSetting(id, "Se", 4321);
        emulator.SetFault(id, c.fault);
        ASSERT_TRUE(RunRead(address - 1)) << manager->GetErrMsg();
        EXPECT_EQ(dev().GetPointPos(), 2u);
        EXPECT_EQ(dev().GetRangeMin(), -1234);
        EXPECT_EQ(dev().GetRangeMax(), 4321);
        ++address;
    }
}

TEST_F(ManagerReadTest, DeviceFallingSilentKeepsThePreviousSnapshot)
{
    const int id = Connect(DT_F5321_21, 9, BR_38400);
    emulator.SetSetting(id, "Ba", 7);
    ASSERT_TRUE(RunRead(0));
    manager->SetCurrentDeviceId(0);

    emulator.SetSetting(id, "Ba", 3);
    emulator.SetSetting(id, "Sp", 2);
    // Answers "Id" and "Sp" of the second read, then nothing.
    emulator.SetFault(id, EmuFault::Silent, emulator.AnswerCount(id) + 2);
    EXPECT_FALSE(RunRead(0));
    EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_CONNECTION));
    EXPECT_FALSE(manager->IsPortOpen());
    EXPECT_EQ(dev().GetPointPos(), 0u);  // nothing of the failed read stays

    manager->RestoreOriginSett();  // the snapshot is still the first read
    EXPECT_EQ(dev().GetDiscreteBrightness(), 7u);
    EXPECT_EQ(dev().GetPointPos(), 0u);
}

TEST_F(ManagerReadTest, CallAfterTheRunFinishedMakesNoExchange)
{
    Connect(DT_F5321_23, 2, BR_4800);
    manager->ResetSM();
    while (manager->GetSMState() != SM_DONE)
        ASSERT_TRUE(manager->ConnectToDev(0));
    emulator.ClearLogs();
    EXPECT_TRUE(manager->ConnectToDev(0));
    EXPECT_TRUE(emulator.Frames().empty());
    EXPECT_FALSE(manager->IsPortOpen());
    manager->ResetSM();
}

TEST_F(ManagerReadTest, PortThatCannotBeOpened)
{
    Connect(DT_F5321_21, 1, BR_9600);
    emulator.Vanish();
    EXPECT_FALSE(RunRead(0));
    EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_PORT_OPENING));
    EXPECT_FALSE(manager->IsPortOpen());
}

TEST_F(ManagerReadTest, IndexOutsideTheListReachesNothing)
{
    Connect(DT_F5321_21, 1, BR_9600);
    EXPECT_FALSE(manager->ConnectToDev(1));
    EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_DEVICE_NOT_FOUND));
    EXPECT_EQ(manager->GetSMState(), SM_IDLE);
    EXPECT_EQ(dev().GetDevType(), DT_F5322_91);  // the edited settings are untouched
    EXPECT_TRUE(emulator.Frames().empty());
}

}  // namespace
