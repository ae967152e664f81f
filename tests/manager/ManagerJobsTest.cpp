// How the manager's jobs share the one step machine, the one line and the
// device list: a scan never steps a read's or write's machine, every
// exchange goes out on its own device's line while a scan runs, the current
// device is found again after the list changed under it, and a read that
// fails leaves the edited settings as they were.
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ManagerFixture.h"
#include "support/TempDir.h"

namespace {

const std::vector<std::string> kCommands = {
    "Da", "Dv", "Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v",
    "U3v", "U4v", "U1g", "U2g", "U1r", "U2r", "Pu", "Px", "Pd", "Pi", "Ba", "Bd",
    "Sv", "Bz", "Bl", "Sc", "Si", "Bb", "Ib", "Dt", "Ia", "Dc",
};

class ManagerJobsTest : public ManagerFixture {
protected:
    // What the settings panel shows of the edited settings and their marks.
    std::string Edited()
    {
        const DeviceObj& d = dev();
        std::string text = "model " + std::to_string(d.GetDevType()) + " addr " +
                           std::to_string(d.GetAddress()) + " baud " +
                           std::to_string(d.GetBaunRate()) + " range " +
                           std::to_string(d.GetRange()) + " scale " + d.GetScale(EDGE_START) +
                           ".." + d.GetScale(EDGE_END) + " avg " +
                           std::to_string(d.GetAvgPeriod()) + " sp1 " +
                           std::to_string(d.GetSPValueById(0)) + " allowed";
        for (const std::string& name : kCommands) {
            if (manager->GetCmdState(name, CMD_STATE_ALLOWED))
                text += " " + name;
        }
        text += " changed";
        for (const std::string& name : kCommands) {
            if (manager->GetCmdState(name, CMD_STATE_CHANGED))
                text += " " + name;
        }
        return text;
    }

    // Scan ticks of the side panel while something else holds the machine.
    void ScanTicks(const ScanningTask& task, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            EXPECT_TRUE(manager->DoScan(task));
    }

    // Every listed device has a baud code a port can be opened with.
    void ExpectListedSpeedsValid() const
    {
        for (const ConnectionItem& item : *manager->GetDevListPtr()) {
            EXPECT_GE(item.baud_rate, BR_4800) << item.address;
            EXPECT_LE(item.baud_rate, BR_38400) << item.address;
        }
    }

    // Who the line was asked for its model, as "address@baud", in order.
    std::vector<std::string> ModelRequests() const
    {
        std::vector<std::string> asked;
        for (const EmuFrame& frame : emulator.Frames()) {
            if (frame.mnemonic == "Dn")
                asked.push_back(std::to_string(frame.address) + "@" + std::to_string(frame.baud));
        }
        return asked;
    }
};

// ---- One step machine, three jobs -------------------------------------------

// The side panel's timer keeps ticking while the warning box of a failed read
// or write is open, before that job's loop resets the machine.  The ticks
// must leave the other job's machine alone; once the machine is free the scan
// starts over and covers its whole range.
TEST_F(ManagerJobsTest, ScanWaitsWhileAFailedReadOrWriteHoldsTheMachine)
{
    struct Case {
        const char* name;
        std::function<bool()> fail;  // the other job's loop up to its failed call
        SmState left;                // where that job left the machine
    };
    const std::vector<Case> cases = {
        {"read", [this] {
             manager->ResetSM();
             while (manager->ConnectToDev(0)) {
             }
             return false;
         },
         SM_RUN},
        {"write", [this] {
             manager->ResetSM();
             return manager->WriteSettingsToDev();
         },
         SM_START},
    };
    // The device read or written sits on the same line under a second port
    // name, so the scan does not drop it from the list.
    const int held = emulator.AddDevice(DT_F5321_21, 1, BR_9600);
    ASSERT_TRUE(manager->AddDeviceToList(Item(1, BR_9600)));
    ReadCurrent(0);
    AddUsbPort(UsbPort::Emulator);
    emulator.AddDevice(DT_F5321_22, 2, BR_4800);
    emulator.AddDevice(DT_F5345_3M, 3, BR_38400);
    const ScanningTask task = Task(2, 3, {BR_4800, BR_9600, BR_19200, BR_38400});
    std::vector<std::string> whole_range;
    for (const char* baud : {"1", "2", "3", "4"})
        for (const char* address : {"2", "3"})
            whole_range.push_back(std::string(address) + "@" + baud);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->ResetSM();
        ScanTicks(task, 3);  // the scan is under way at 4800 and 9600
        emulator.SetFault(held, EmuFault::Silent);
        EXPECT_FALSE(c.fail());
        EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_CONNECTION));
        ASSERT_EQ(manager->GetSMState(), c.left);
        const unsigned progress = manager->GetProgressValue();

        emulator.ClearLogs();
        ScanTicks(task, 40);  // the warning box is open
        EXPECT_TRUE(emulator.Frames().empty());
        EXPECT_EQ(manager->GetSMState(), c.left);
        EXPECT_EQ(manager->GetProgressValue(), progress);
        ExpectListedSpeedsValid();

        manager->ClearErrMsg();
        emulator.ClearFault(held);
        EXPECT_TRUE(RunScan(task));  // the box closed: the loop reset the machine
        EXPECT_EQ(ModelRequests(), whole_range);
        ExpectListedSpeedsValid();
        const std::vector<ConnectionItem>& list = *manager->GetDevListPtr();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[1].address, 2u);
        EXPECT_EQ(list[1].baud_rate, BR_4800);
        EXPECT_EQ(list[2].address, 3u);
        EXPECT_EQ(list[2].baud_rate, BR_38400);
        EXPECT_FALSE(manager->IsPortOpen());
    }
}

// ---- One line, many users ------------------------------------------------------

// The dialogs' single operations run between the steps of a scan of another
// port, as a modal dialog's event loop runs them beside the side panel's scan
// timer.  That port has devices at the current device's address and speed.
// Every frame reaches the current device on its own port at its speed, every
// scan frame goes out on the scanned port at the speed it walks, each address
// once, and the scan lists every device of its port.
TEST_F(ManagerJobsTest, DialogOperationsBetweenScanStepsUseTheirOwnLine)
{
    DeviceEmulator scanned;
    ASSERT_TRUE(scanned.IsReady());
    const int twin = scanned.AddDevice(DT_F5345_1M, 1, BR_9600);
    scanned.AddDevice(DT_DI5321_2, 2, BR_19200);
    scanned.AddDevice(DT_F5321_21, 3, BR_4800);
    scanned.SetMeasuredValue(twin, 7);
    const ScanningTask task{scanned.SlavePath(), 1, 4, {true, true, true, false}, false};
    std::vector<std::string> whole_range;
    for (const char* baud : {"1", "2", "3"})
        for (const char* address : {"1", "2", "3"})
            whole_range.push_back(std::string(address) + "@" + baud);

    const int universal = Connect(DT_F5345_1M, 1, BR_9600);
    const int di = Connect(DT_DI5321_2, 2, BR_19200);
    emulator.SetMeasuredValue(universal, 42);
    emulator.SetMeasuredValue(di, 42);
    struct Step {
        const char* name;
        std::function<bool()> run;
    };
    struct Phase {
        const char* name;
        unsigned index;  // of the current device in the list
        int id;
        unsigned address;
        BaudRate baud;
        std::vector<Step> steps;
    };
    const auto measured = [this] { return manager->GetMeasureResult() == "+0042"; };
    const auto close = [this] { manager->ClosePort(); return true; };
    const std::vector<Phase> phases = {
        {"universal-input model", 0, universal, 1, BR_9600,
         {{"measurement", measured},
          {"cold junction", [this] { return manager->GetColdLapValue() == "023.5"; }},
          {"calibration start", [this] { return manager->DoCalibration(CALIB_ZERO, RNG_TC_K); }},
          {"cold-junction switch", [this] { return manager->WriteColdLapState(true); }},
          {"calibration end", [this] { return manager->DoCalibration(CALIB_MAX, RNG_TC_K); }},
          {"cold-junction value", [this] { return manager->WriteColdLapVal("+0025.0"); }},
          {"closing calibration", [this] { return manager->CloseCalibration(); }},
          {"dialog closed", close}}},
        {"DI model", 1, di, 2, BR_19200,
         {{"set value", [this] { return manager->WriteHexValue(1.0f); }},
          {"checksum", [this] { return manager->GetCRC() == "5A3C"; }},
          {"measurement", measured},
          {"dialog closed", close}}},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        ReadCurrent(phase.index);
        emulator.ClearLogs();
        scanned.ClearLogs();
        manager->ResetSM();
        std::size_t done = 0;
        // Three speeds of three addresses and the unticked fourth: 10 steps.
        for (int ticks = 0; ticks < 40 && manager->GetSMState() != SM_DONE; ++ticks) {
            ASSERT_TRUE(manager->DoScan(task)) << manager->GetErrMsg();
            const Step& step = phase.steps[done++ % phase.steps.size()];
            EXPECT_TRUE(step.run()) << step.name << ": " << manager->GetErrMsg();
        }
        ASSERT_EQ(manager->GetSMState(), SM_DONE);
        manager->ResetSM();
        EXPECT_GE(done, phase.steps.size());

        for (const EmuFrame& frame : emulator.Frames()) {
            EXPECT_EQ(frame.device, phase.id) << frame.bytes;
            EXPECT_EQ(frame.address, phase.address) << frame.bytes;
            EXPECT_EQ(frame.baud, phase.baud) << frame.bytes;
        }
        std::vector<std::string> asked;
        for (const EmuFrame& frame : scanned.Frames()) {
            EXPECT_EQ(frame.mnemonic, "Dn") << frame.bytes;
            asked.push_back(std::to_string(frame.address) + "@" + std::to_string(frame.baud));
        }
        EXPECT_EQ(asked, whole_range);
        EXPECT_TRUE(scanned.ServiceLog().empty());
        EXPECT_EQ(Listed(), (std::vector<std::string>{
                                Entry(Port(), DT_F5345_1M, 1, BR_9600),
                                Entry(Port(), DT_DI5321_2, 2, BR_19200),
                                Entry(task.port, DT_F5321_21, 3, BR_4800),
                                Entry(task.port, DT_F5345_1M, 1, BR_9600),
                                Entry(task.port, DT_DI5321_2, 2, BR_19200),
                            }));
    }
    EXPECT_EQ(emulator.ColdJunctionText(universal), "+0025.0");
    EXPECT_NE(emulator.LastShownCode(di), -1);
    EXPECT_EQ(scanned.LastShownCode(1), -1);
}

// ---- The current device after the list changed ------------------------------

// [B at 9, A at 5], both of one model; B is read and edited, then a scan
// lists them as [A, B].  The write and the dialogs' operations reach B.
TEST_F(ManagerJobsTest, CurrentDeviceIsFoundAgainAfterAScanReorderedTheList)
{
    const int b = Connect(DT_F5321_21, 9, BR_9600);
    const int a = Connect(DT_F5321_21, 5, BR_9600);
    ReadCurrent(0);
    dev().SetAvgPeriod(25);
    ASSERT_TRUE(manager->SetCommandChange("Si", true));
    ASSERT_TRUE(RunScan(Task(1, 10, {BR_9600})));
    ASSERT_EQ(manager->GetDevListPtr()->at(0).address, 5u);
    EXPECT_EQ(manager->GetCurrentDeviceId(), 1);

    emulator.ClearLogs();
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    EXPECT_EQ(Mnemonics(b), (std::vector<std::string>{"Dn", "Si"}));
    EXPECT_TRUE(Mnemonics(a).empty());
    EXPECT_EQ(emulator.GetSetting(b, "Si"), 25);
    EXPECT_EQ(emulator.GetSetting(a, "Si"), 1);

    emulator.SetMeasuredValue(a, 7);
    emulator.SetMeasuredValue(b, 42);
    EXPECT_EQ(manager->GetMeasureResult(), "+0042");
    EXPECT_TRUE(Mnemonics(a).empty());
}

// The current device left the list: nothing is sent, to it or to whichever
// device now sits at its old index.  Listed again, it is found again.
TEST_F(ManagerJobsTest, CurrentDeviceGoneFromTheListIsNotFound)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        bool found;
    };
    const std::vector<Case> cases = {
        {"scan without it", [this] { ASSERT_TRUE(RunScan(Task(1, 6, {BR_9600}))); }, false},
        {"deleted", [this] { manager->RemoveDevFromList(0); }, false},
        {"list cleared", [this] { manager->RemoveDevFromList(-1); }, false},
        {"cleared and added again", [this] {
             manager->RemoveDevFromList(-1);
             ASSERT_TRUE(manager->AddDeviceToList(Item(5, BR_9600)));
             ASSERT_TRUE(manager->AddDeviceToList(Item(9, BR_9600)));
         },
         true},
    };
    const int b = emulator.AddDevice(DT_F5321_21, 9, BR_9600);
    const int a = emulator.AddDevice(DT_F5321_21, 5, BR_9600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->RemoveDevFromList(-1);
        ASSERT_TRUE(manager->AddDeviceToList(Item(9, BR_9600)));
        ASSERT_TRUE(manager->AddDeviceToList(Item(5, BR_9600)));
        ReadCurrent(0);
        c.change();
        emulator.ClearLogs();
        manager->ClearErrMsg();
        emulator.SetMeasuredValue(b, 42);
        EXPECT_EQ(RunWrite(), c.found);
        EXPECT_EQ(manager->GetMeasureResult(), c.found ? "+0042" : "ERROR");
        EXPECT_TRUE(Mnemonics(a).empty());
        if (c.found) {
            EXPECT_EQ(manager->GetCurrentDeviceId(), 1);
            EXPECT_EQ(Mnemonics(b), (std::vector<std::string>{"Dn", "Ir"}));
        } else {
            EXPECT_EQ(manager->GetCurrentDeviceId(), -1);
            EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_DEVICE_NOT_FOUND));
            EXPECT_TRUE(emulator.Frames().empty());
        }
    }
}

// ---- A failed read ------------------------------------------------------------

// The edited settings, the model's permissions and the change marks are what
// they were before the read started; the snapshot of the last read stays.
TEST_F(ManagerJobsTest, FailedReadLeavesTheEditedSettingsAsTheyWere)
{
    TempDir tmp;
    ASSERT_TRUE(tmp.IsReady());
    const std::string link = tmp.Path() + "/tty_link";
    ASSERT_EQ(symlink(Port().c_str(), link.c_str()), 0);
    const int current = Connect(DT_F5321_21, 1, BR_9600);
    const int other = Connect(DT_F5345_3M, 2, BR_19200);
    emulator.AddDevice(DT_DI5321_2, 3, BR_9600);
    ASSERT_TRUE(manager->AddDeviceToList(ConnectionItem{link, DT_SPARE_04, 3, BR_9600, false}));
    ASSERT_EQ(unlink(link.c_str()), 0);

    struct Case {
        const char* name;
        unsigned index;
        int silent;           // emulator id of the device that falls silent, -1: none
        unsigned answers;     // answers it still gives
        EWord error;
    };
    const std::vector<Case> cases = {
        {"re-read, silent at once", 0, current, 0, EW_ERR_CONNECTION},
        {"re-read, silent halfway", 0, current, 4, EW_ERR_CONNECTION},
        {"another model, silent halfway", 1, other, 3, EW_ERR_CONNECTION},
        {"port that does not open", 2, -1, 0, EW_ERR_PORT_OPENING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadCurrent(0);
        dev().SetAvgPeriod(25);
        dev().SetRangeMin(-500);
        dev().SetSPValueById(0, 300);
        for (const char* name : {"Si", "Sb", "U1d"})
            ASSERT_TRUE(manager->SetCommandChange(name, true));
        const std::string before = Edited();
        if (c.silent >= 0)
            emulator.SetFault(c.silent, EmuFaultConfig(EmuFault::Silent,
                                                       emulator.AnswerCount(c.silent) + c.answers));
        EXPECT_FALSE(RunRead(c.index));
        EXPECT_EQ(manager->GetErrMsg(), Error(c.error));
        EXPECT_EQ(Edited(), before);
        EXPECT_EQ(manager->GetCurrentDeviceId(), 0);

        manager->RestoreOriginSett();  // the snapshot is the last completed read
        EXPECT_EQ(dev().GetAvgPeriod(), 1u);
        EXPECT_EQ(dev().GetDevType(), DT_F5321_21);
        manager->ClearErrMsg();
        if (c.silent >= 0)
            emulator.ClearFault(c.silent);
    }
}

}  // namespace
