// How the manager's jobs share the one step machine: a scan never steps a
// read's or write's machine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ManagerFixture.h"

namespace {

class ManagerJobsTest : public ManagerFixture {
protected:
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

}  // namespace
