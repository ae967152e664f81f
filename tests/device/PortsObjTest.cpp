// Port discovery over fake sysfs trees built in a temporary folder.  The
// device folder is always inside that folder: no test touches a real port.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "device/PortsObj.h"
#include "support/DeviceEmulator.h"
#include "support/FakeSysfs.h"

namespace {

using Tty = FakeSysfs::Tty;

// The probe seam: which legacy UART paths "answer", and which were asked.
std::set<std::string> answering;
std::vector<std::string> probed;

bool FakeProbe(const std::string& path)
{
    probed.push_back(path);
    return answering.count(path) != 0;
}

class PortsObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        answering.clear();
        probed.clear();
        ASSERT_TRUE(fs.IsReady());
    }

    // Names among `wanted`, in the reverse of the listing order, as device paths.
    std::vector<std::string> ReverseListed(const std::set<std::string>& wanted) const
    {
        std::vector<std::string> names = fs.ListingOrder();
        std::reverse(names.begin(), names.end());
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            if (wanted.count(name) != 0) {
                paths.push_back(fs.DevDir() + name);
            }
        }
        return paths;
    }

    FakeSysfs fs;
};

TEST_F(PortsObjTest, DriverIsTheLastComponentOfTheDeviceDriverLink)
{
    const struct {
        const char* name;
        Tty kind;
        const char* driver;
        const char* expected;
    } cases[] = {
        {"ttyUSB0", Tty::DriverLink, "ftdi_sio", "ftdi_sio"},
        {"ttyS0", Tty::DriverLink, "port", "port"},
        {"ttyS1", Tty::DriverLink, "serial8250", "serial8250"},
        {"ttyX0", Tty::NoDriver, "", ""},
        {"ttyX1", Tty::PlainDevice, "ftdi_sio", ""},
        {"tty1", Tty::NoDevice, "", ""},
    };
    PortsObj ports(fs.TtyClassDir(), fs.DevDir(), &FakeProbe);
    for (const auto& c : cases) {
        fs.AddTty(c.name, c.kind, c.driver);
        ASSERT_TRUE(fs.IsReady()) << c.name;
        EXPECT_EQ(ports.GetDriver(fs.TtyClassDir() + c.name), c.expected) << c.name;
    }
    EXPECT_EQ(ports.GetDriver(fs.TtyClassDir() + "absent"), "");
}

// Only ttys whose device link leads to a bound driver are ports, listed in
// the reverse of the listing order; an update replaces the list.
TEST_F(PortsObjTest, ListsTtysWithABoundDriverInReverseListingOrder)
{
    fs.AddTty("ttyUSB0", Tty::DriverLink, "ftdi_sio");
    fs.AddTty("ttyACM0", Tty::DriverLink, "cdc_acm");
    fs.AddTty("ttyUSB1", Tty::DriverLink, "pl2303");
    fs.AddTty("ttyAMA0", Tty::DriverLink, "uart-pl011");
    fs.AddTty("tty0", Tty::NoDevice);
    fs.AddTty("console", Tty::NoDevice);
    fs.AddTty("ptmx", Tty::NoDevice);
    fs.AddTty("ttyV0", Tty::PlainDevice, "ftdi_sio");
    fs.AddTty("ttyV1", Tty::NoDriver);
    ASSERT_TRUE(fs.IsReady());
    const std::vector<std::string> expected =
        ReverseListed({"ttyUSB0", "ttyACM0", "ttyUSB1", "ttyAMA0"});

    PortsObj ports(fs.TtyClassDir(), fs.DevDir(), &FakeProbe);
    EXPECT_FALSE(ports.HasPorts());
    EXPECT_EQ(ports.GetPortById(0), "empty_name");
    ports.UpdatePortsList();
    ports.UpdatePortsList();
    EXPECT_EQ(ports.GetPortsList(), expected);
    EXPECT_TRUE(ports.HasPorts());
    for (unsigned i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ports.GetPortById(i), expected[i]);
    }
    EXPECT_EQ(ports.GetPortById(static_cast<unsigned>(expected.size())), "empty_name");
    EXPECT_TRUE(probed.empty());
}

// Legacy UARTs ("serial8250", or "port" behind the serial-base layer of
// newer kernels) are listed only when the probe answers, after all others.
TEST_F(PortsObjTest, LegacyUartsAreProbedAndListedLast)
{
    fs.AddTty("ttyS0", Tty::DriverLink, "serial8250");
    fs.AddTty("ttyS1", Tty::DriverLink, "port");
    fs.AddTty("ttyS2", Tty::DriverLink, "serial8250");
    fs.AddTty("ttyS3", Tty::DriverLink, "port");
    fs.AddTty("ttyUSB0", Tty::DriverLink, "ftdi_sio");
    fs.AddTty("ttyACM0", Tty::DriverLink, "cdc_acm");
    ASSERT_TRUE(fs.IsReady());
    answering = {fs.DevDir() + "ttyS0", fs.DevDir() + "ttyS1"};

    PortsObj ports(fs.TtyClassDir(), fs.DevDir(), &FakeProbe);
    ports.UpdatePortsList();

    std::vector<std::string> expected = ReverseListed({"ttyUSB0", "ttyACM0"});
    const std::vector<std::string> uarts = ReverseListed({"ttyS0", "ttyS1"});
    expected.insert(expected.end(), uarts.begin(), uarts.end());
    EXPECT_EQ(ports.GetPortsList(), expected);
    EXPECT_EQ(probed, ReverseListed({"ttyS0", "ttyS1", "ttyS2", "ttyS3"}));
}

// The real probe: a regular file, a pseudo-terminal and a missing node all
// fail the serial-information query.
TEST_F(PortsObjTest, RealProbeRejectsWhatIsNoSerialHardware)
{
    DeviceEmulator pty;
    ASSERT_TRUE(pty.IsReady());
    fs.AddTty("ttyS0", Tty::DriverLink, "serial8250");
    fs.AddTty("ttyS1", Tty::DriverLink, "port");
    fs.AddTty("ttyS2", Tty::DriverLink, "serial8250");
    fs.AddTty("ttyUSB0", Tty::DriverLink, "ftdi_sio");
    fs.AddDevFile("ttyS0");
    fs.AddDevLink("ttyS1", pty.SlavePath());
    ASSERT_TRUE(fs.IsReady());
    for (const char* name : {"ttyS0", "ttyS1", "ttyS2"}) {
        EXPECT_FALSE(PortsObj::ProbeSerialInfo(fs.DevDir() + name)) << name;
    }

    PortsObj ports(fs.TtyClassDir(), fs.DevDir());
    ports.UpdatePortsList();
    EXPECT_EQ(ports.GetPortsList(), std::vector<std::string>{fs.DevDir() + "ttyUSB0"});
}

TEST_F(PortsObjTest, UnreadableTtyFolderGivesNoPorts)
{
    PortsObj ports(fs.MissingDir(), fs.DevDir(), &FakeProbe);
    testing::internal::CaptureStderr();
    ports.UpdatePortsList();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "scandir: No such file or directory\n");
    EXPECT_TRUE(ports.GetPortsList().empty());
    EXPECT_FALSE(ports.HasPorts());
    EXPECT_EQ(ports.GetPortById(0), "empty_name");
}

} // namespace
