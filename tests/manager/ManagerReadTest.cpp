// Reading all settings of a device through the real serial line against the
// emulator, driven like the main window's read loop.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ManagerFixture.h"
#include "support/SettingValues.h"

namespace {

class ManagerReadTest : public ManagerFixture {
protected:
    // Runs a read of the device at `index` and returns what it printed.
    std::string PrintedByRead(unsigned index, bool& ok)
    {
        testing::internal::CaptureStdout();
        ok = RunRead(index);
        return testing::internal::GetCapturedStdout();
    }
};

// The mnemonics with repeats in a row taken out: a frame sent again after a
// refused answer counts once.
std::vector<std::string> Collapsed(const std::vector<std::string>& names)
{
    std::vector<std::string> once;
    for (const std::string& name : names) {
        if (once.empty() || once.back() != name)
            once.push_back(name);
    }
    return once;
}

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

        EXPECT_EQ(Mnemonics(id), ReadMnemonics(*manager));  // one frame each, in list order
        ASSERT_EQ(progress.size(), 34u);
        EXPECT_EQ(progress.front(), 2u);
        EXPECT_EQ(progress.back(), 100u);
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_EQ(dev().GetDevType(), model);
        EXPECT_EQ(dev().GetAddress(), address);
        EXPECT_EQ(dev().GetBaunRate(), BR_19200);
        ExpectSettings(dev(), settings, ReadMnemonics(*manager));
        ++address;
    }
}

TEST_F(ManagerReadTest, RefusedAnswerIsReportedAndTheRunGoesOn)
{
    const int id = Connect(DT_F5321_21, 4, BR_9600);
    emulator.SetSetting(id, "Si", 250);  // beyond what the reader accepts
    emulator.SetSetting(id, "Bb", 1);

    bool ok = false;
    const std::string out = PrintedByRead(0, ok);

    ASSERT_TRUE(ok);
    EXPECT_NE(out.find("failed to parse avg period"), std::string::npos);
    EXPECT_EQ(dev().GetAvgPeriod(), 199u);  // the setter still ran, with its clamp
    EXPECT_TRUE(dev().GetFlashing());        // the next command was read
}

// Peers write some numbers in forms of their own: blanks or a '+' before a
// plain number, a point that ends it, more after a range code.  Each is the
// number the device wrote, and the read takes it at the first try.
TEST_F(ManagerReadTest, NumbersWrittenInOtherFormsAreReadAtTheFirstTry)
{
    struct Case {
        DevType model;
        std::map<std::string, std::string> bodies;
        std::function<void(DeviceObj&)> check;
    };
    const std::vector<Case> cases = {
        {DT_F5321_21,
         {{"Id", "15."},
          {"Sp", "+2"},
          {"Si", "007 "},
          {"Ba", "06 "},
          {"Bz", " 1"},
          {"Bb", "1 "}},
         [](DeviceObj& d) {
             EXPECT_EQ(d.GetRange(), RNG_2_10V);
             EXPECT_EQ(d.GetPointPos(), 2u);
             EXPECT_EQ(d.GetAvgPeriod(), 7u);
             EXPECT_EQ(d.GetDiscreteBrightness(), 6u);
             EXPECT_EQ(d.GetScaleView(), VIEW_SPOT);
             EXPECT_TRUE(d.GetFlashing());
         }},
        {DT_F5345_3M,
         {{"Sp", "2 "}, {"Pd", "+0030"}, {"U1v", "+2."}, {"Pu", "0030"}, {"Px", "+ 040. "}},
         [](DeviceObj& d) {
             EXPECT_EQ(d.GetPointPos(), 2u);
             EXPECT_EQ(d.GetPidDiff(), 30);
             EXPECT_EQ(d.GetAdvSpTypeById(0), SP_MORE);
             EXPECT_EQ(d.GetPidSpValue(), 30);
             EXPECT_EQ(d.GetPidPrField(), 40);
         }},
    };
    unsigned address = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const int id = Connect(c.model, address, BR_9600);
        for (const auto& body : c.bodies)
            emulator.SetReadBody(id, body.first, body.second);

        bool ok = false;
        const std::string out = PrintedByRead(address - 1, ok);
        ASSERT_TRUE(ok) << manager->GetErrMsg();
        EXPECT_EQ(out, "");
        EXPECT_EQ(Mnemonics(id), ReadMnemonics(*manager));  // one frame each
        c.check(dev());
        ++address;
    }
}

// Pieces of an answer come a tenth of the wait apart; a late answer misses
// the first wait, lands halfway into the second, long before the ten waits
// of its command are over.  Every value is the device's own.
TEST_F(ManagerReadTest, AnswersInPiecesOrLateStillReadWhole)
{
    struct Case {
        const char* what;
        EmuFaultConfig fault;
    };
    EmuFaultConfig pieces(EmuFault::Fragmented);
    pieces.first_piece = 4;
    pieces.gap_ms = kAnswerWaitMs / 10;
    EmuFaultConfig late(EmuFault::Late);
    late.delay_ms = 3 * kAnswerWaitMs / 2;
    late.only_mnemonic = "Se";
    const std::vector<Case> cases = {{"fragmented", pieces}, {"late", late}};
    unsigned address = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = Connect(DT_F5321_21, address, BR_19200);
        const std::map<std::string, int> settings = DistinctSettings(DT_F5321_21);
        for (const auto& s : settings)
            emulator.SetSetting(id, s.first, s.second);
        emulator.SetFault(id, c.fault);
        bool ok = false;
        const std::string printed = PrintedByRead(address - 1, ok);
        ASSERT_TRUE(ok) << manager->GetErrMsg();
        EXPECT_EQ(printed.find("failed to parse"), std::string::npos) << printed;
        EXPECT_EQ(Collapsed(Mnemonics(id)), ReadMnemonics(*manager));
        ExpectSettings(dev(), settings, ReadMnemonics(*manager));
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
