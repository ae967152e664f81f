// Bus scan and adding a device by hand, through the serial port on a pty
// against the emulated line, driven the way the side panel drives them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ManagerFixture.h"
#include "support/TempDir.h"

namespace {

// One frame as the line saw it: address and line speed.
struct Asked {
    unsigned address;
    BaudRate baud;
    bool operator==(const Asked& o) const { return address == o.address && baud == o.baud; }
};

std::ostream& operator<<(std::ostream& os, const Asked& a)
{
    return os << "{" << a.address << " @" << a.baud << "}";
}

struct EmuDev {
    DevType model;
    unsigned address;
    BaudRate baud;
};

class ManagerScanTest : public ManagerFixture {
protected:
    // Every frame on the line must be a model request; returns who was asked.
    std::vector<Asked> AskedOnLine() const
    {
        std::vector<Asked> asked;
        for (const EmuFrame& frame : emulator.Frames()) {
            EXPECT_EQ(frame.prefix, '$');
            EXPECT_EQ(frame.mnemonic, "Dn");
            asked.push_back({frame.address, frame.baud});
        }
        return asked;
    }

    // A second name for the emulator's line, which a test can make vanish.
    std::string MakeLink()
    {
        const std::string link = tmp.Path() + "/tty_link";
        EXPECT_EQ(symlink(Port().c_str(), link.c_str()), 0);
        return link;
    }

    TempDir tmp;
};

// ---- Scan -------------------------------------------------------------------

TEST_F(ManagerScanTest, ScanAsksTickedSpeedsOnlyAndListsWhatAnswered)
{
    struct Case {
        const char* name;
        std::vector<EmuDev> devices;
        unsigned first, last;
        std::vector<BaudRate> speeds;
        std::vector<Asked> asked;
        std::vector<unsigned> progress;
        std::vector<EmuDev> listed;
    };
    std::vector<Asked> at19200;
    for (unsigned a = 1; a <= 10; ++a)
        at19200.push_back({a, BR_19200});
    const std::vector<Case> cases = {
        {"range 1..1, all four speeds",
         {{DT_F5321_22, 1, BR_9600}},
         1, 1,
         {BR_4800, BR_9600, BR_19200, BR_38400},
         {{1, BR_4800}, {1, BR_9600}, {1, BR_19200}, {1, BR_38400}},
         {25, 50, 75, 100},
         {{DT_F5321_22, 1, BR_9600}}},
        {"range 1..10, only 19200",
         {{DT_F5322_73, 7, BR_19200}, {DT_DI5321_2, 2, BR_19200}, {DT_F5345_3M, 5, BR_9600}},
         1, 10,
         {BR_19200},
         at19200,
         {25, 50, 52, 55, 57, 60, 62, 65, 67, 70, 72, 75, 100},
         {{DT_DI5321_2, 2, BR_19200}, {DT_F5322_73, 7, BR_19200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearLogs();
        manager->RemoveDevFromList(-1);
        std::vector<int> ids;
        for (const EmuDev& d : c.devices)
            ids.push_back(emulator.AddDevice(d.model, d.address, d.baud));
        std::vector<unsigned> progress;
        EXPECT_TRUE(RunScan(Task(c.first, c.last, c.speeds), &progress));
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(AskedOnLine(), c.asked);
        std::vector<std::string> expected;
        for (const EmuDev& d : c.listed)
            expected.push_back(Entry(Port(), d.model, d.address, d.baud));
        EXPECT_EQ(Listed(), expected);
        EXPECT_FALSE(manager->IsPortOpen());
        for (int id : ids)
            emulator.SetAddress(id, 0xF0);  // off the next case's addresses
    }
}

TEST_F(ManagerScanTest, OnlyFirstEndsAtTheFirstDeviceAdded)
{
    emulator.AddDevice(DT_F5321_31, 3, BR_19200);
    emulator.AddDevice(DT_F5321_32, 5, BR_19200);
    std::vector<unsigned> progress;
    EXPECT_TRUE(RunScan(Task(1, 10, {BR_19200, BR_38400}, true), &progress));
    EXPECT_EQ(progress, (std::vector<unsigned>{25, 50, 52, 55, 100}));
    EXPECT_EQ(AskedOnLine(), (std::vector<Asked>{{1, BR_19200}, {2, BR_19200}, {3, BR_19200}}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{Entry(Port(), DT_F5321_31, 3, BR_19200)}));
    EXPECT_FALSE(manager->IsPortOpen());
}

TEST_F(ManagerScanTest, SameAddressAtTwoSpeedsIsListedOnce)
{
    emulator.AddDevice(DT_F5321_21, 4, BR_9600);
    emulator.AddDevice(DT_F5322_31, 4, BR_19200);
    testing::internal::CaptureStdout();
    const bool ok = RunScan(Task(4, 4, {BR_9600, BR_19200}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_NE(out.find("failed to ADD\n"), std::string::npos) << out;
    EXPECT_EQ(Listed(), (std::vector<std::string>{Entry(Port(), DT_F5321_21, 4, BR_9600)}));
    const std::vector<EmuFrame> frames = emulator.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].answered);
    EXPECT_TRUE(frames[1].answered);
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

// Answers that name no model list nothing; garbled ones and those from
// another address are no answers at all.
TEST_F(ManagerScanTest, WrongAnswersAreNotListed)
{
    const int garbage = emulator.AddDevice(DT_F5321_21, 2, BR_9600);
    emulator.SetFault(garbage, EmuFault::Garbage);
    emulator.AddDevice(DT_F5321_22, 3, BR_9600);
    const int unknown = emulator.AddDevice(DT_F5321_23, 4, BR_9600);
    EmuFaultConfig no_model(EmuFault::OtherModelName);
    no_model.other_model = static_cast<DevType>(99);
    emulator.SetFault(unknown, no_model);
    const int echo = emulator.AddDevice(DT_F5321_23, 5, BR_9600);
    emulator.SetFault(echo, EmuFault::WrongAddress);

    testing::internal::CaptureStdout();
    const bool ok = RunScan(Task(2, 5, {BR_9600}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_EQ(Listed(), (std::vector<std::string>{Entry(Port(), DT_F5321_22, 3, BR_9600)}));
    EXPECT_EQ(out, "wrong answer from device: [!04unknown\r]");
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

// A line that names no model is no answer: the model line after it in the
// same wait is, and both ways of finding a device list it.
TEST_F(ManagerScanTest, LineNamingNoModelDoesNotHideTheModelAfterIt)
{
    const std::vector<std::pair<const char*, std::function<bool()>>> finders = {
        {"scan", [this] { return RunScan(Task(4, 4, {BR_9600})); }},
        {"add", [this] { return manager->AddDeviceToList(Item(4, BR_9600)); }},
    };
    for (const auto& [name, find] : finders) {
        SCOPED_TRACE(name);
        manager->RemoveDevFromList(-1);
        emulator.SetNextAnswer("!04XYZ\r!04F5321.22\r");
        EXPECT_TRUE(find()) << manager->GetErrMsg();
        EXPECT_EQ(Listed(), (std::vector<std::string>{Entry(Port(), DT_F5321_22, 4, BR_9600)}));
    }
}

// The abort flag is set between two timer ticks; the scan is driven by hand.
TEST_F(ManagerScanTest, AbortEndsTheScanAtTheNextCall)
{
    emulator.AddDevice(DT_F5321_41, 2, BR_9600);
    const ScanningTask task = Task(1, 5, {BR_9600, BR_19200});
    manager->ResetSM();
    EXPECT_TRUE(manager->DoScan(task));  // 4800 skipped
    EXPECT_FALSE(manager->IsPortOpen());
    EXPECT_TRUE(manager->DoScan(task));  // address 1
    EXPECT_TRUE(manager->IsPortOpen());
    EXPECT_TRUE(manager->DoScan(task));  // address 2 answers
    EXPECT_TRUE(manager->IsPortOpen());
    EXPECT_EQ(manager->GetSMState(), SM_RUN);
    ASSERT_TRUE(emulator.WaitForFrames(2, 1000));
    const std::size_t frames = emulator.Frames().size();

    manager->SetNeedToReset(true);
    EXPECT_TRUE(manager->DoScan(task));
    EXPECT_EQ(manager->GetSMState(), SM_DONE);
    EXPECT_EQ(manager->GetProgressValue(), 100u);
    EXPECT_FALSE(manager->IsPortOpen());
    EXPECT_FALSE(emulator.WaitForFrames(frames + 1, 100));
    EXPECT_EQ(Listed(), (std::vector<std::string>{Entry(Port(), DT_F5321_41, 2, BR_9600)}));
    EXPECT_TRUE(manager->GetErrMsg().empty());
    // What the side panel does once it sees the scan finished.
    manager->ResetSM();
    manager->SetNeedToReset(false);
}

TEST_F(ManagerScanTest, UnopenablePortEndsTheScanAndDropsItsDevices)
{
    ASSERT_TRUE(tmp.IsReady());
    const std::string link = MakeLink();
    emulator.AddDevice(DT_F5321_21, 6, BR_9600);
    ASSERT_TRUE(manager->AddDeviceToList(ConnectionItem{link, DT_SPARE_04, 6, BR_9600, false}));
    Connect(DT_F5321_22, 7, BR_9600);
    ASSERT_EQ(manager->GetDevListPtr()->size(), 2u);
    ASSERT_EQ(unlink(link.c_str()), 0);
    emulator.ClearLogs();

    const ScanningTask task{link, 1, 4, {false, true, true, false}, false};
    manager->ResetSM();
    EXPECT_TRUE(manager->DoScan(task));  // 4800 skipped, the old entries already gone
    EXPECT_EQ(Listed(), (std::vector<std::string>{Entry(Port(), DT_F5321_22, 7, BR_9600)}));
    testing::internal::CaptureStdout();
    const bool ok = manager->DoScan(task);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    // The serial layer adds its own line before the manager's.
    EXPECT_NE(out.find("failed to open port " + link + " baunrate = 2\n"), std::string::npos)
        << out;
    EXPECT_EQ(manager->GetErrMsg(), Error(EW_ERR_PORT_OPENING));
    EXPECT_EQ(manager->GetSMState(), SM_DONE);
    EXPECT_EQ(manager->GetProgressValue(), 100u);
    EXPECT_FALSE(manager->IsPortOpen());
    EXPECT_TRUE(emulator.Frames().empty());
    EXPECT_EQ(Listed(), (std::vector<std::string>{Entry(Port(), DT_F5321_22, 7, BR_9600)}));
    manager->ResetSM();
}

// A line that goes away during a scan (its adapter pulled out) takes no
// frame: that address is not asked and the scan does not step.  The next call
// reaches the port afresh and asks the same address again; when the port
// cannot be opened, or takes no frame although just opened, the scan ends
// with the port error.  The devices found stay listed.
TEST_F(ManagerScanTest, FrameTheLineDidNotTakeIsAskedAgainOrEndsTheScan)
{
    ASSERT_TRUE(tmp.IsReady());
    struct Case {
        const char* name;
        bool no_frame;      // the port's name leads to a file that opens but takes nothing
        bool plugged_back;  // once the line is gone the name leads to a second line
        bool ok;
        std::vector<unsigned> progress;
        std::vector<unsigned> asked;       // addresses the first line saw
        std::vector<unsigned> asked_back;  // and the second
        std::vector<unsigned> listed;
    };
    const std::vector<Case> cases = {
        {"gone before the last address", false, false, false, {25, 30, 35, 40, 45, 45},
         {1, 2, 3, 4}, {}, {2}},
        {"plugged back under the same name", false, true, true,
         {25, 30, 35, 40, 45, 45, 50, 75, 100}, {1, 2, 3, 4}, {5}, {2, 5}},
        {"opens but takes no frame", true, false, false, {25}, {}, {}, {}},
    };
    const std::map<unsigned, DevType> models = {{2, DT_F5321_21}, {5, DT_F5321_23}};
    const std::string port = tmp.Path() + "/ttyUSB0";
    const ScanningTask task{port, 1, 6, {false, true, false, false}, false};
    const auto addresses = [](const DeviceEmulator& line) {
        std::vector<unsigned> seen;
        for (const EmuFrame& frame : line.Frames())
            seen.push_back(frame.address);
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceEmulator first;
        DeviceEmulator back;
        ASSERT_TRUE(first.IsReady() && back.IsReady());
        first.AddDevice(models.at(2), 2, BR_9600);
        first.SetFault(first.AddDevice(DT_F5321_22, 4, BR_9600), EmuFault::Vanish);
        back.AddDevice(models.at(5), 5, BR_9600);
        unlink(port.c_str());
        ASSERT_EQ(symlink(c.no_frame ? "/dev/full" : first.SlavePath().c_str(), port.c_str()), 0);

        manager->ResetSM();
        testing::internal::CaptureStdout();
        bool ok = true;
        bool plugged = false;
        std::vector<unsigned> progress;
        // A scan that asked one address over and over would end on the bound.
        while (ok && manager->GetSMState() != SM_DONE && progress.size() < 20) {
            ok = manager->DoScan(task);
            if (ok)
                progress.push_back(manager->GetProgressValue());
            if (c.plugged_back && !plugged && first.Frames().size() == 4) {
                for (int wait = 0; wait < 200 && !first.IsVanished(); ++wait)
                    usleep(10000);
                unlink(port.c_str());
                EXPECT_EQ(symlink(back.SlavePath().c_str(), port.c_str()), 0);
                plugged = true;
            }
        }
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(addresses(first), c.asked);
        EXPECT_EQ(addresses(back), c.asked_back);
        std::vector<std::string> listed;
        for (unsigned address : c.listed)
            listed.push_back(Entry(port, models.at(address), address, BR_9600));
        EXPECT_EQ(Listed(), listed);
        EXPECT_NE(out.find("Failed to write data to port\n"), std::string::npos) << out;
        const bool port_error =
            out.find("failed to open port " + port + " baunrate = 2\n") != std::string::npos;
        EXPECT_EQ(port_error, !c.ok) << out;
        EXPECT_EQ(manager->GetErrMsg(), c.ok ? "" : Error(EW_ERR_PORT_OPENING));
        EXPECT_EQ(manager->GetSMState(), SM_DONE);
        EXPECT_FALSE(manager->IsPortOpen());
        manager->ResetSM();
        manager->ClearErrMsg();
    }
}

// The scanned port's entries go at the first call, confirmed or not found
// again; entries of other ports stay.
TEST_F(ManagerScanTest, FirstCallDropsTheScannedPortsEntries)
{
    ASSERT_TRUE(tmp.IsReady());
    const std::string link = MakeLink();
    Connect(DT_F5321_21, 1, BR_9600);
    Connect(DT_F5321_22, 2, BR_38400);
    const int other = emulator.AddDevice(DT_F5321_23, 3, BR_9600);
    ASSERT_TRUE(manager->AddDeviceToList(ConnectionItem{link, DT_SPARE_04, 3, BR_9600, false}));
    emulator.SetAddress(other, 0xF0);  // gone from the line, still listed on the other name
    emulator.ClearLogs();
    const std::string kept = Entry(link, DT_F5321_23, 3, BR_9600);
    ASSERT_EQ(Listed().size(), 3u);

    const ScanningTask task = Task(9, 9, {BR_38400});
    manager->ResetSM();
    EXPECT_TRUE(manager->DoScan(task));
    EXPECT_EQ(Listed(), (std::vector<std::string>{kept}));
    EXPECT_TRUE(RunScan(task));
    EXPECT_EQ(Listed(), (std::vector<std::string>{kept}));
    EXPECT_EQ(AskedOnLine(), (std::vector<Asked>{{9, BR_38400}}));
}

// ---- Adding a device by hand -------------------------------------------------

TEST_F(ManagerScanTest, AddListsTheModelTheDeviceReports)
{
    struct Case {
        DevType model;
        unsigned address;
        BaudRate baud;
        const char* frame;
    };
    const std::vector<Case> cases = {
        {DT_F5345_2M, 12, BR_38400, "$0C0Dn\r"},
        {DT_DI5322_9, 255, BR_4800, "$FF0Dn\r"},
        {DT_F5321_21, 1, BR_19200, "$010Dn\r"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        emulator.ClearLogs();
        emulator.AddDevice(c.model, c.address, c.baud);
        // The item proposes a placeholder model; the device's own answer wins.
        EXPECT_TRUE(manager->AddDeviceToList(Item(c.address, c.baud))) << manager->GetErrMsg();
        expected.push_back(Entry(Port(), c.model, c.address, c.baud));
        EXPECT_EQ(Listed(), expected);
        EXPECT_FALSE(manager->IsPortOpen());
        const std::vector<EmuFrame> frames = emulator.Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].bytes, c.frame);
        EXPECT_EQ(frames[0].baud, c.baud);
    }
    EXPECT_TRUE(manager->GetErrMsg().empty());
}

TEST_F(ManagerScanTest, FailedAddLeavesTheListAsItWas)
{
    ASSERT_TRUE(tmp.IsReady());
    struct Case {
        const char* name;
        std::function<ConnectionItem()> setup;
        EWord error;
        std::size_t frames;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"silent address", [&] { return Item(9, BR_9600); }, EW_ERR_DEVICE_NOT_FOUND, 1, ""},
        {"garbage answer",
         [&] {
             emulator.SetFault(emulator.AddDevice(DT_F5321_21, 10, BR_9600), EmuFault::Garbage);
             return Item(10, BR_9600);
         },
         EW_ERR_DEVICE_NOT_FOUND, 1, ""},
        {"unknown model name",
         [&] {
             EmuFaultConfig fault(EmuFault::OtherModelName);
             fault.other_model = static_cast<DevType>(99);
             emulator.SetFault(emulator.AddDevice(DT_F5321_21, 11, BR_9600), fault);
             return Item(11, BR_9600);
         },
         EW_ERR_DEVICE_TYPE, 1, ""},
        {"confirmed entry at that address", [&] { return Item(1, BR_19200); },
         EW_ERR_UNABLE_TO_ADD_DEVICE, 0, ""},
        {"port does not open",
         [&] {
             ConnectionItem item = Item(12, BR_9600);
             item.port = tmp.Path() + "/no_such_tty";
             return item;
         },
         EW_ERR_PORT_OPENING, 0, "failed to open port\n"},
    };
    Connect(DT_F5321_22, 1, BR_9600);
    const std::vector<std::string> before = Listed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.ClearLogs();
        manager->ClearErrMsg();
        const ConnectionItem item = c.setup();
        testing::internal::CaptureStdout();
        const bool ok = manager->AddDeviceToList(item);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        EXPECT_EQ(manager->GetErrMsg(), Error(c.error));
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_EQ(Listed(), before);
        EXPECT_FALSE(manager->IsPortOpen());
        EXPECT_EQ(emulator.Frames().size(), c.frames);
    }
}

}  // namespace
