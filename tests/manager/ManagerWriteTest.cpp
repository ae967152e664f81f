// Writing changed settings through the real serial line against the emulator,
// driven like the settings panel's write loop.
#include <string>
#include <vector>

#include "support/ManagerFixture.h"

namespace {

// Each test writes through RunWrite to a device that was read first, then checks the frames, the
// emulator's stored settings and the manager's list.
class ManagerWriteTest : public ManagerFixture {
protected:
    // A device of the model at address 5, 19200 baud, read and made current.
    int ReadDevice(DevType model)
    {
        // ReadCurrent(0) assumes this is the first listed device; the looping tests call
        // RemoveDevFromList(-1) first to keep that true.
        const int id = Connect(model, 5, BR_19200);
        ReadCurrent(0);
        emulator.ClearLogs();
        return id;
    }

    // ASSERT_TRUE inside a void helper leaves only the helper on failure, so the test goes on but
    // is already marked as failed.
    void Change(const std::string& name) { ASSERT_TRUE(manager->SetCommandChange(name, true)); }
};

TEST_F(ManagerWriteTest, NothingChangedOnlyChecksTheModel)
{
    const int id = ReadDevice(DT_F5321_21);
    std::vector<unsigned> progress;
    // With no command marked, the write loop only checks the model with "Dn" and still reports
    // progress 34 times, the last time at 100.
    ASSERT_TRUE(RunWrite(&progress)) << manager->GetErrMsg();
    EXPECT_EQ(Mnemonics(id), std::vector<std::string>{"Dn"});
    EXPECT_EQ(progress.size(), 34u);
    EXPECT_EQ(progress.back(), 100u);
    EXPECT_FALSE(manager->IsPortOpen());
}

TEST_F(ManagerWriteTest, OneChangedSetting)
{
    const int id = ReadDevice(DT_F5321_21);
    // An averaging period of 25 goes out under "Si" as the three-digit text "025".
    dev().SetAvgPeriod(25);
    Change("Si");
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    EXPECT_EQ(Mnemonics(id), (std::vector<std::string>{"Dn", "Si"}));
    EXPECT_EQ(emulator.FramesOf(id, "Si").at(0).value, "025");
    EXPECT_EQ(emulator.GetSetting(id, "Si"), 25);
    EXPECT_TRUE(manager->GetCmdState("Si", CMD_STATE_CHANGED));  // the panel clears the marks
}

TEST_F(ManagerWriteTest, FailuresStopTheRunWithTheirErrors)
{
    struct Case {
        const char* what;
        EmuFaultConfig fault;
        EWord error;
        std::vector<std::string> frames;
    };
    // The first model fault answers with another known model; the second names model 99, which is
    // none of the known models.
    EmuFaultConfig other(EmuFault::OtherModelName);
    other.other_model = DT_F5321_22;
    EmuFaultConfig no_model(EmuFault::OtherModelName);
    no_model.other_model = static_cast<DevType>(99);
    EmuFaultConfig garbage(EmuFault::Garbage);
    // Only the "Dn" answers are garbled, so the model check fails while the other frames would
    // still be answered.
    garbage.only_mnemonic = "Dn";
    const std::vector<Case> cases = {
        {"another model answers", other, EW_ERR_DEVICE_TYPE, {"Dn"}},
        // No answer at all: every try asks again.
        {"answer names no model", no_model, EW_ERR_CONNECTION, std::vector<std::string>(10, "Dn")},
        {"garbled answers", garbage, EW_ERR_CONNECTION, std::vector<std::string>(10, "Dn")},
        {"write refused", EmuFaultConfig(EmuFault::RefuseWrites), EW_ERR_WRITE, {"Dn", "Ba"}},
        {"silent", EmuFaultConfig(EmuFault::Silent), EW_ERR_CONNECTION, {"Dn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case lists a fresh emulator device at address 5; removing all entries keeps it at
        // index 0.
        manager->RemoveDevFromList(-1);
        emulator.ClearLogs();
        const int id = ReadDevice(DT_F5321_21);
        dev().SetDiscreteBrightness(3);
        Change("Ba");
        emulator.SetFault(id, c.fault);

        EXPECT_FALSE(RunWrite());
        EXPECT_EQ(manager->GetErrMsg(), Error(c.error));
        EXPECT_EQ(Mnemonics(id), c.frames);
        // "Ba" keeps its value of 16 from before the write because the run stops first in every
        // case.
        EXPECT_EQ(emulator.GetSetting(id, "Ba"), 16);
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_TRUE(manager->GetCmdState("Ba", CMD_STATE_CHANGED));
        manager->ClearErrMsg();
        emulator.ClearFault(id);
        // Moving the old device to 99 leaves the next case's device as the only one answering at
        // address 5.
        emulator.SetAddress(id, 99);  // out of the way of the next case's device
    }
}

TEST_F(ManagerWriteTest, NewAddressGoesFirstAndLaterFramesUseIt)
{
    const int id = ReadDevice(DT_F5321_21);
    dev().SetDiscreteBrightness(4);
    dev().SetAddress(17);
    Change("Ba");
    Change("Da");
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();

    const std::vector<EmuFrame> frames = emulator.FramesOf(id);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].mnemonic, "Dn");
    // "Da" goes right after the model check, before the changed "Ba", so that every later frame
    // can use the new address.
    EXPECT_EQ(frames[1].mnemonic, "Da");
    EXPECT_EQ(frames[1].address, 5u);  // asked at the old address
    // The new address 17 goes out as the hex text "11", asked at the old address 5.
    EXPECT_EQ(frames[1].value, "11");
    EXPECT_EQ(frames[2].mnemonic, "Ba");
    EXPECT_EQ(frames[2].address, 17u);
    EXPECT_EQ(emulator.GetAddress(id), 17u);
    EXPECT_EQ(emulator.GetSetting(id, "Ba"), 4);
    EXPECT_EQ(manager->GetDevListPtr()->at(0).address, 17u);  // the list follows the device
}

TEST_F(ManagerWriteTest, AddressChangeAnsweredFromTheOldAddressFails)
{
    const int id = ReadDevice(DT_F5321_21);
    dev().SetAddress(17);
    Change("Da");
    EmuFaultConfig refuse(EmuFault::RefuseWrites);
    refuse.only_mnemonic = "Da";
    emulator.SetFault(id, refuse);
    EXPECT_FALSE(RunWrite());
    EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_WRITE));
    // A refused address change leaves the list at the old address.
    EXPECT_EQ(manager->GetDevListPtr()->at(0).address, 5u);
}

// Two devices must never answer at one address: an address another listed
// device of the port holds is refused before the line is opened.  The
// device's own address is no conflict.
TEST_F(ManagerWriteTest, AddressChangeOntoAListedAddressIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        unsigned address;
        bool written;
    };
    const std::vector<Case> cases = {
        {"another listed device's address", 7, false},
        {"its own address", 5, true},
    };
    // Both devices share the port and speed, so address 7 counts as taken when the first device is
    // written.
    const int id = Connect(DT_F5321_21, 5, BR_19200);
    const int neighbour = Connect(DT_F5321_21, 7, BR_19200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading again at the start of each case restores dev() to the device's address 5 before
        // the next change.
        ReadCurrent(0);
        emulator.ClearLogs();
        dev().SetAddress(c.address);
        dev().SetAvgPeriod(25);
        Change("Da");
        Change("Si");
        testing::internal::CaptureStdout();
        const bool ok = RunWrite();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.written) << manager->GetErrMsg();
        // Writing the device's own address is no conflict, so "Da" goes out followed by "Si".
        if (c.written) {
            EXPECT_EQ(Mnemonics(id), (std::vector<std::string>{"Dn", "Da", "Si"}));
            continue;
        }
        EXPECT_NE(out.find("failed to change address - this one in use!\n"), std::string::npos)
            << out;
        EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_WRITE));
        // A refused change sends not even the "Dn" model check, and no line is opened.
        EXPECT_TRUE(emulator.Frames().empty());
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_EQ(emulator.GetAddress(id), 5u);
        EXPECT_EQ(emulator.GetAddress(neighbour), 7u);
        EXPECT_EQ(manager->GetDevListPtr()->at(0).address, 5u);
        EXPECT_EQ(manager->GetDevListPtr()->at(1).address, 7u);
        EXPECT_TRUE(manager->GetCmdState("Da", CMD_STATE_CHANGED));
        // Only the refused case sets error text, so only that branch clears it.
        manager->ClearErrMsg();
    }
}

// "Da" and "Dv" that get no valid acknowledgement: before the error is
// reported the device is asked for its model at the new address or speed,
// then at the old one, and the list names where it answers.  Garbled and
// wrongly echoed acknowledgements come from a device that took the change;
// a silent or refusing device kept its old link settings.
TEST_F(ManagerWriteTest, UnacknowledgedLinkChangeLeavesTheListWhereTheDeviceAnswers)
{
    struct Case {
        const char* mnemonic;
        EmuFault fault;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"Da", EmuFault::Garbage, true},       {"Da", EmuFault::WrongAddress, true},
        {"Da", EmuFault::Silent, false},       {"Da", EmuFault::RefuseWrites, false},
        {"Dv", EmuFault::Garbage, true},       {"Dv", EmuFault::WrongAddress, true},
        {"Dv", EmuFault::Silent, false},       {"Dv", EmuFault::RefuseWrites, false},
    };
    int case_no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mnemonic << " fault " << int(c.fault));
        // Each case starts from an empty list and a fresh device at address 5 and 19200 baud.
        manager->RemoveDevFromList(-1);
        const int id = ReadDevice(DT_F5321_21);
        const bool address = std::string(c.mnemonic) == "Da";
        if (address)
            dev().SetAddress(17);
        else
            dev().SetBaunRate(BR_38400);
        dev().SetAvgPeriod(25);
        Change(c.mnemonic);
        Change("Si");
        EmuFaultConfig fault(c.fault);
        // Only the link change is faulted, so any fault on it also keeps the later "Si" from being
        // sent.
        fault.only_mnemonic = c.mnemonic;
        emulator.SetFault(id, fault);

        EXPECT_FALSE(RunWrite());
        // A garbled acknowledgement is an unacknowledged write or no answer at all.
        const std::string error = manager->GetErrMsg();
        // Garbled acknowledgements can end in either error, so both are accepted.
        EXPECT_TRUE(error == Error(EW_ERR_WRITE) || error == Error(EW_ERR_CONNECTION)) << error;
        EXPECT_TRUE(Values(id, "Si").empty());
        EXPECT_FALSE(manager->IsPortOpen());
        const ConnectionItem entry = manager->GetDevListPtr()->at(0);
        // The list entry must match where the emulator device really answers, which covers both
        // moved and unmoved devices.
        EXPECT_EQ(entry.address, emulator.GetAddress(id));
        EXPECT_EQ(entry.baud_rate, emulator.GetBaud(id));
        EXPECT_EQ(entry.address, address && c.moved ? 17u : 5u);
        EXPECT_EQ(entry.baud_rate, !address && c.moved ? BR_38400 : BR_19200);

        emulator.ClearFault(id);
        manager->ClearErrMsg();
        // A clean read through the list entry proves that the entry reaches the device.
        ASSERT_TRUE(RunRead(0)) << manager->GetErrMsg();  // the list reaches the device
        EXPECT_EQ(emulator.FramesOf(id, "Id").size(), 1u);
        // Each used device gets its own address from 0xE0 up, so it cannot collide with the next
        // case's device at address 5.
        emulator.SetAddress(id, 0xE0 + unsigned(case_no++));  // out of the next case's way
    }
}

TEST_F(ManagerWriteTest, NewBaudRateReopensTheLineAtTheNewSpeed)
{
    const int id = ReadDevice(DT_F5321_21);
    dev().SetBaunRate(BR_38400);
    dev().SetScaleType(SCALE_QUADRATIC);
    Change("Dv");
    Change("Sv");
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();

    const std::vector<EmuFrame> frames = emulator.FramesOf(id);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].mnemonic, "Dv");
    // "Dv" is sent at the old speed, and the frames after it go out at the new one.
    EXPECT_EQ(frames[1].baud, BR_19200);
    EXPECT_EQ(frames[2].mnemonic, "Sv");
    EXPECT_EQ(frames[2].baud, BR_38400);
    EXPECT_EQ(emulator.GetBaud(id), BR_38400);
    // SCALE_QUADRATIC is stored on the device as 1.
    EXPECT_EQ(emulator.GetSetting(id, "Sv"), 1);
    EXPECT_EQ(manager->GetDevListPtr()->at(0).baud_rate, BR_38400);

    // The device now answers only at its new speed, and the list knows it.
    emulator.ClearLogs();
    // The read after the write starts at 38400 baud, which shows that the list now holds the new
    // speed.
    ASSERT_TRUE(RunRead(0)) << manager->GetErrMsg();
    EXPECT_EQ(emulator.FramesOf(id).front().baud, BR_38400);
}

TEST_F(ManagerWriteTest, BreakValueWithoutBreakRangeIsSteppedOver)
{
    const int id = ReadDevice(DT_F5321_21);
    emulator.SetSetting(id, "Ib", 2000);
    // The break value "Ib" is changed and marked, but RNG_0_10V has no break value, so only "Id"
    // is written after "Dn".
    dev().SetRange(RNG_0_10V);  // a range without a break value
    Change("Id");
    Change("Ib");
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    EXPECT_EQ(Mnemonics(id), (std::vector<std::string>{"Dn", "Id"}));
    EXPECT_EQ(emulator.GetSetting(id, "Id"), RNG_0_10V);
}

TEST_F(ManagerWriteTest, UniversalModelWritesTheAdvancedSetpoint)
{
    const int id = ReadDevice(DT_F5345_3M);
    // The first setpoint's type goes out under "U1v"; the second setpoint's value 1234 goes out
    // under "U2d" with the point at position 2, as "+12.34".
    dev().SetSPTypeById(0, SP_MORE);
    dev().SetSPValueById(1, 1234);
    dev().SetPointPos(2);
    Change("U1v");
    Change("U2d");
    Change("Sp");
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    EXPECT_EQ(emulator.FramesOf(id, "U1v").at(0).value, "2");
    EXPECT_EQ(emulator.FramesOf(id, "U2d").at(0).value, "+12.34");
    EXPECT_EQ(emulator.GetSetting(id, "U1v"), SP_MORE);
    EXPECT_EQ(emulator.GetSetting(id, "U2d"), 1234);
}

TEST_F(ManagerWriteTest, ChangedCommandsTheModelDoesNotAllowAreNeverWritten)
{
    const int id = emulator.AddDevice(DT_F5321_21, 5, BR_19200);
    // A range with a break value, so that "Ib" is one of the allowed commands here.
    emulator.SetSetting(id, "Id", RNG_2_10V);  // a range with a break value
    ASSERT_TRUE(manager->AddDeviceToList(Item(5, BR_19200)));
    ReadCurrent(0);
    emulator.ClearLogs();
    // Every command is marked, but only those the model allows are sent; "Da" and "Dv" are
    // unmarked so the device keeps its link settings.
    manager->SetAllCommand(true);  // marks allowed and not allowed alike
    manager->SetCommandChange("Da", false);
    manager->SetCommandChange("Dv", false);
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    std::vector<std::string> expected = {"Dn"};
    // The expected list fixes both which commands go out and in what order, after the model check.
    for (const char* name : {"Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "U1v",
                                    "U2v", "U3v", "U4v", "Ba", "Sv", "Bz", "Si", "Bb", "Ib"})
        expected.push_back(name);
    EXPECT_EQ(Mnemonics(id), expected);
}

TEST_F(ManagerWriteTest, WithoutACurrentDeviceNothingIsSent)
{
    Connect(DT_F5321_21, 5, BR_19200);
    // -1 means no current device, and 1 is past the only listed index 0; both must fail before
    // anything is sent and leave the state machine idle.
    for (int stale : {-1, 1}) {
        SCOPED_TRACE(stale);
        manager->SetCurrentDeviceId(stale);
        EXPECT_FALSE(manager->WriteSettingsToDev());
        EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_DEVICE_NOT_FOUND));
        EXPECT_EQ(manager->GetSMState(), SM_IDLE);
        manager->ClearErrMsg();
    }
    EXPECT_TRUE(emulator.Frames().empty());
}

}  // namespace
