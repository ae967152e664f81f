// The device emulator every exchange test relies on: its frame cutting, its
// answers, what writes do to its store, its faults and its wire time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "device/SerialPort.h"
#include "support/DeviceEmulator.h"
#include "support/EmuFrameReader.h"

namespace {

using Clock = std::chrono::steady_clock;

// The EmuFrame fields one cut frame is compared on. raw_code marks a value taken as binary bytes
// rather than text.
struct Expected {
    char prefix;
    unsigned address;
    unsigned channel;
    std::string mnemonic;
    std::string value;
    bool raw_code;
};

TEST(EmuFrameReaderTest, CutsFramesOutOfTheLine)
{
    const struct {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<Expected> frames;
        std::size_t discarded;
    } cases[] = {
        {"read", {"$010Dn\r"}, {{'$', 1, 0, "Dn", "", false}}, 0},
        {"setpoint write", {"#0A0U1d+12.34\r"}, {{'#', 10, 0, "U1d", "+12.34", false}}, 0},
        {"service", {"%FF0Cb\r"}, {{'%', 255, 0, "Cb", "", false}}, 0},
        {"channel digits", {"$0112Dn\r"}, {{'$', 1, 12, "Dn", "", false}}, 0},
        {"split over reads", {"$0", "10S", "b", "\r"}, {{'$', 1, 0, "Sb", "", false}}, 0},
        {"raw code with a carriage return and a zero",
         {std::string("#0A0Ih\r\0\r", 9), "$0A0Dn\r"},
         {{'#', 10, 0, "Ih", std::string("\r\0", 2), true}, {'$', 10, 0, "Dn", "", false}},
         0},
        {"text code", {"#0A0Ih12AB\r"}, {{'#', 10, 0, "Ih", "12AB", false}}, 0},
        {"noise and a lower-case address dropped",
         {"xy$0a0Dn\r", "$010Dn\r"},
         {{'$', 1, 0, "Dn", "", false}},
         9},
        {"broken frame restarted by the next prefix",
         {"$01", "$020Sp\r"},
         {{'$', 2, 0, "Sp", "", false}},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmuFrameReader reader;
        std::vector<EmuFrame> frames;
        // The reader keeps partial frames between Feed calls, which is what lets "split over
        // reads" produce one frame from four chunks.
        for (const std::string& chunk : c.chunks) {
            const std::vector<EmuFrame> got = reader.Feed(chunk.data(), chunk.size());
            frames.insert(frames.end(), got.begin(), got.end());
        }
        ASSERT_EQ(frames.size(), c.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].prefix, c.frames[i].prefix);
            EXPECT_EQ(frames[i].address, c.frames[i].address);
            EXPECT_EQ(frames[i].channel, c.frames[i].channel);
            EXPECT_EQ(frames[i].mnemonic, c.frames[i].mnemonic);
            EXPECT_EQ(frames[i].value, c.frames[i].value);
            EXPECT_EQ(frames[i].raw_code, c.frames[i].raw_code);
        }
        // The discarded count accumulates over every chunk fed to this reader.
        EXPECT_EQ(reader.DiscardedBytes(), c.discarded);
    }
}

// A fixed-input model at 1, a universal one at 2, a DI model at 3, a
// milliampere model at 4, all at 19200 baud.
class DeviceEmulatorTest : public ::testing::Test {
protected:
    // Registers four devices at addresses 1 to 4 and keeps their handles for SetSetting and the
    // other calls. It then opens the port on the emulator's line at the same speed.
    void SetUp() override
    {
        ASSERT_TRUE(emu.IsReady());
        fixed = emu.AddDevice(DT_F5321_21, 1, BR_19200);
        universal = emu.AddDevice(DT_F5345_3M, 2, BR_19200);
        di = emu.AddDevice(DT_DI5321_2, 3, BR_19200);
        current = emu.AddDevice(DT_F5321_23, 4, BR_19200);
        Reopen(BR_19200);
    }

    // Sets the port to the emulator's slave path and the given rate, then opens it. Tests call it
    // again after the emulated device changes speed.
    void Reopen(BaudRate rate)
    {
        port.SetPortSettings(emu.SlavePath(), rate);
        ASSERT_TRUE(port.OpenNBPort());
    }

    // The answer to one frame, "" when none came.
    std::string Ask(const std::string& frame)
    {
        char buf[32] = {};
        // The buffer is zeroed and bounded by strnlen, so the result ends at the first zero byte
        // or after 32 bytes. A failed send gives "".
        if (!port.SendNBData(frame.data(), static_cast<unsigned>(frame.size()), buf, 32, 1)) {
            return "";
        }
        return std::string(buf, strnlen(buf, sizeof(buf)));
    }

    // Polls `done` for up to 2 s.
    static bool WaitUntil(const std::function<bool()>& done)
    {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(2);
        while (!done() && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Checks `done` once more after the deadline, so a condition that turns true just at the
        // end still counts.
        return done();
    }

    // The port's answer wait in milliseconds; the truncation test builds its gap from it.
    static constexpr unsigned kWaitMs = 200;
    DeviceEmulator emu;
    SerialPort port{kWaitMs, 5};
    int fixed = -1;
    int universal = -1;
    int di = -1;
    int current = -1;
};

TEST_F(DeviceEmulatorTest, AnswersReadsInEachValueForm)
{
    const struct {
        int* dev;
        std::vector<std::pair<const char*, int>> settings;
        const char* request;
        const char* answer;
    } cases[] = {
        {&fixed, {}, "$010Dn\r", "!01F5321.21\r"},
        {&fixed, {}, "$010Sb\r", "!01-9999\r"},
        {&fixed, {{"Sp", 1}, {"Sb", 1234}}, "$010Sb\r", "!01+123.4\r"},
        {&fixed, {{"Sp", 0}, {"Se", -7}}, "$010Se\r", "!01-0007\r"},
        {&fixed, {{"Sp", 2}, {"U3d", 1234}}, "$010U3d\r", "!01+12.34\r"},
        {&fixed, {{"Sp", 3}}, "$010Ir\r", "!01+0.000\r"},
        {&fixed, {}, "$010Ib\r", "!01+2000\r"},
        {&current, {}, "$040Id\r", "!0421\r"},
        {&current, {{"Id", 13}}, "$040Ib\r", "!04+04.00\r"},
        {&fixed, {}, "$010Ba\r", "!0116\r"},
        {&fixed, {}, "$010Si\r", "!01001\r"},
        {&fixed, {{"Pd", 25}}, "$010Pd\r", "!010025\r"},
        {&fixed, {{"U2v", 1}}, "$010U2v\r", "!011\r"},
        {&fixed, {}, "$010Id\r", "!0114\r"},
        {&universal, {}, "$020Id\r", "!0211\r"},
        {&universal, {{"Id", 31}}, "$020Id\r", "!0231\r"},
        {&universal, {{"Id", 46}}, "$020Id\r", "!0246\r"},
        {&universal, {}, "$020Dt\r", "!02+023.5\r"},
        {&universal, {{"Py", -123}}, "$020Py\r", "!02-012.3\r"},
        {&di, {{"Dt", 7}}, "$030Dt\r", "!037\r"},
        {&fixed, {}, "$010Dc\r", "!01=5A3C\r"},
        {&fixed, {}, "$010Xx\r", "?01\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        for (const auto& setting : c.settings) {
            emu.SetSetting(*c.dev, setting.first, setting.second);
        }
        EXPECT_EQ(Ask(c.request), c.answer);
    }
}

TEST_F(DeviceEmulatorTest, WritesAreParsedAndStored)
{
    const struct {
        int* dev;
        const char* request;
        const char* answer;
        const char* mnemonic;
        int stored;
    } cases[] = {
        {&fixed, "#010Sb-005.0\r", "!01\r", "Sb", -50},
        {&fixed, "#010Se+9999.\r", "!01\r", "Se", 9999},
        {&fixed, "#010U1d+12.34\r", "!01\r", "U1d", 1234},
        {&fixed, "#010Si005\r", "!01\r", "Si", 5},
        {&fixed, "#010Ba07\r", "!01\r", "Ba", 7},
        {&fixed, "#010U4v1\r", "!01\r", "U4v", 1},
        {&current, "#040Ib+04.00\r", "!04\r", "Ib", 400},
        {&fixed, "#010Id23\r", "!01\r", "Id", 13},
        {&fixed, "#010Id31\r", "?01\r", "Id", 13},
        {&universal, "#020Id11\r", "!02\r", "Id", 21},
        {&universal, "#020Id32\r", "!02\r", "Id", 32},
        {&universal, "#020Id18\r", "?02\r", "Id", 32},
        {&fixed, "#010SbXYZ\r", "?01\r", "Sb", -50},
        {&fixed, "#010Ir+0001.\r", "?01\r", "Ir", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(Ask(c.request), c.answer);
        EXPECT_EQ(emu.GetSetting(*c.dev, c.mnemonic), c.stored);
    }
    EXPECT_EQ(Ask("#020Dt+25.5\r"), "!02\r");
    // The cold-junction value is kept as the text that was written.
    EXPECT_EQ(emu.ColdJunctionText(universal), "+25.5");
}

TEST_F(DeviceEmulatorTest, SetValueCodeFollowsTheTransferMode)
{
    // -1 means no code has been shown yet.
    EXPECT_EQ(emu.LastShownCode(di), -1);
    EXPECT_EQ(Ask(std::string("#030Ih\r\0\r", 9)), "!03\r");
    // The raw bytes CR then zero give 0x000D, so the first byte is the low one. Setting Ia to 1
    // then switches to the text form, after which a raw frame is refused and the last code is
    // kept.
    EXPECT_EQ(emu.LastShownCode(di), 0x000D);
    EXPECT_EQ(Ask("#030Ih12AB\r"), "?03\r");   // text form while in HEX mode
    emu.SetSetting(di, "Ia", 1);
    EXPECT_EQ(Ask("#030Ih12AB\r"), "!03\r");
    EXPECT_EQ(emu.LastShownCode(di), 0x12AB);
    EXPECT_EQ(Ask(std::string("#030Ih\x34\x12\r", 9)), "?03\r");
    EXPECT_EQ(emu.LastShownCode(di), 0x12AB);
}

TEST_F(DeviceEmulatorTest, NewAddressAndNewSpeedTakeEffectAfterTheAnswer)
{
    // The answer already carries the new address 0x10, that is 16, and the old address 01 gets no
    // answer.
    EXPECT_EQ(Ask("#010Da10\r"), "!10\r");
    EXPECT_EQ(emu.GetAddress(fixed), 16u);
    EXPECT_EQ(Ask("$010Dn\r"), "");
    EXPECT_EQ(Ask("$100Dn\r"), "!10F5321.21\r");

    // After the speed change, the port still at 19200 hears nothing until it is reopened at 38400.
    EXPECT_EQ(Ask("#100Dv4\r"), "!10\r");
    EXPECT_EQ(emu.GetBaud(fixed), BR_38400);
    EXPECT_EQ(Ask("$100Dn\r"), "");
    Reopen(BR_38400);
    EXPECT_EQ(Ask("$100Dn\r"), "!10F5321.21\r");

    // Three Dn frames are logged for this device: one answered before the speed change, one at
    // 19200 that went unanswered, and one at 38400 that was answered.
    const std::vector<EmuFrame> frames = emu.FramesOf(fixed, "Dn");
    ASSERT_EQ(frames.size(), 3u);   // the one to the old address matched no device
    EXPECT_EQ(frames[1].baud, BR_19200);
    EXPECT_FALSE(frames[1].answered);
    EXPECT_EQ(frames[2].baud, BR_38400);
    EXPECT_TRUE(frames[2].answered);
}

TEST_F(DeviceEmulatorTest, ServiceFramesAreAcknowledgedAndLogged)
{
    // "%" frames are acknowledged. The refused Rc2 is not logged, so four frames leave three
    // entries, and Rt on the second device is also stored as a setting.
    EXPECT_EQ(Ask("%010Rc1\r"), "!01\r");
    EXPECT_EQ(Ask("%010Cb\r"), "!01\r");
    EXPECT_EQ(Ask("%010Rc2\r"), "?01\r");
    EXPECT_EQ(Ask("%020Rt1\r"), "!02\r");
    const std::vector<EmuService> log = emu.ServiceLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].mnemonic, "Rc");
    EXPECT_EQ(log[0].value, "1");
    EXPECT_EQ(log[1].mnemonic, "Cb");
    EXPECT_EQ(log[2].device, universal);
    EXPECT_EQ(emu.GetSetting(universal, "Rt"), 1);
}

TEST_F(DeviceEmulatorTest, FaultsChangeWhatComesBack)
{
    EmuFaultConfig other(EmuFault::OtherModelName);
    other.other_model = DT_F5345_1M;
    EmuFaultConfig silent_crc(EmuFault::Silent);
    silent_crc.only_mnemonic = "Dc";
    const struct {
        EmuFaultConfig fault;
        const char* request;
        const char* answer;
    } cases[] = {
        {{EmuFault::Garbage}, "$010Dn\r", "~01F5321.21\r"},
        {{EmuFault::WrongAddress}, "$010Dn\r", "!02F5321.21\r"},
        {{EmuFault::RefuseWrites}, "#010Sb+0001.\r", "?01\r"},
        {{EmuFault::RefuseWrites}, "%010Cb\r", "?01\r"},
        {{EmuFault::RefuseWrites}, "#010Da22\r", "!01\r"},
        {{EmuFault::RefuseWrites}, "$010Ba\r", "!0116\r"},
        {other, "$010Dn\r", "!01F5345.1M\r"},
        {other, "$010Ba\r", "!0116\r"},
        {silent_crc, "$010Dc\r", ""},
        {silent_crc, "$010Dn\r", "!01F5321.21\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        emu.SetFault(fixed, c.fault);
        EXPECT_EQ(Ask(c.request), c.answer);
    }
    EXPECT_EQ(emu.GetSetting(fixed, "Sb"), -9999);
    EXPECT_EQ(emu.GetAddress(fixed), 1u);
    EXPECT_TRUE(emu.ServiceLog().empty());
}

// The line from the next address goes out first, together with the answer.
TEST_F(DeviceEmulatorTest, ForeignLineComesJustBeforeTheAnswer)
{
    emu.SetFault(fixed, EmuFault::ForeignLineFirst);
    const struct {
        std::string frame;
        std::vector<std::string> lines;
    } cases[] = {
        {"$010Dn\r", {"!02F5321.21\r", "!01F5321.21\r"}},
        {"#010Sb+0001.\r", {"!02\r", "!01\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        std::vector<std::string> lines;
        // Each received line goes to the callback, and the exchange ends once the second line
        // arrives. The write still takes effect, which the later Sb check confirms.
        const SerialPort::AnswerTest second_line = [&](const char* line, unsigned len) {
            lines.emplace_back(line, len);
            return lines.size() == 2;
        };
        char buf[32] = {};
        EXPECT_TRUE(port.SendNBData(c.frame.data(), unsigned(c.frame.size()), buf, 32, 1,
                                    second_line));
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(emu.GetSetting(fixed, "Sb"), 1);
}

// Forty bytes: the program's 32-byte buffer takes the first 32, 8 stay on the line.
TEST_F(DeviceEmulatorTest, OverlongAnswerHasFortyBytes)
{
    // Thirty-two bytes fill the buffer and 8 stay unread on the line. Only one frame is recorded,
    // so the leftover bytes never form a new frame.
    emu.SetFault(fixed, EmuFault::Overlong);
    char buf[32] = {};
    const std::string frame = "$010Sb\r";
    ASSERT_TRUE(port.SendNBData(frame.data(), unsigned(frame.size()), buf, 32, 1));
    EXPECT_EQ(std::string(buf, 32), "!01-9999" + std::string(24, '9'));
    ASSERT_TRUE(WaitUntil([&] { return emu.PendingInput() == 8; }));
    EXPECT_EQ(emu.Frames().size(), 1u);
}

// A truncated answer stops after the address echo; the rest follows later.
TEST_F(DeviceEmulatorTest, TruncatedAnswerStopsAfterTheEcho)
{
    EmuFaultConfig cut(EmuFault::Truncated);
    // A gap of 600 ms against the 200 ms wait means Ask returns only the "!01" echo.
    cut.gap_ms = 3 * kWaitMs;  // the rest can only come later than the wait
    emu.SetFault(fixed, cut);
    EXPECT_EQ(Ask("$010Sp\r"), "!01");
    ASSERT_TRUE(WaitUntil([&] { return emu.PendingInput() == 2; }));  // "0" and CR
}

// `times` limits a fault to that many frames; `only_mnemonic` to one command.
TEST_F(DeviceEmulatorTest, FaultCanHitOnlySomeFrames)
{
    // The Dn frame is untouched, only the first Sp frame is garbled, and the second Sp answers
    // normally.
    EmuFaultConfig once(EmuFault::Garbage);
    once.times = 1;
    once.only_mnemonic = "Sp";
    emu.SetFault(fixed, once);
    EXPECT_EQ(Ask("$010Dn\r"), "!01F5321.21\r");
    EXPECT_EQ(Ask("$010Sp\r"), "~010\r");
    EXPECT_EQ(Ask("$010Sp\r"), "!010\r");
}

TEST_F(DeviceEmulatorTest, FaultCanStartPartWay)
{
    // The fault starts after two answers, so the third frame gets silence and AnswerCount stays at
    // 2. ClearFault restores normal answers.
    emu.SetFault(fixed, EmuFault::Silent, 2);
    EXPECT_EQ(Ask("$010Dn\r"), "!01F5321.21\r");
    EXPECT_EQ(Ask("$010Sp\r"), "!010\r");
    EXPECT_EQ(Ask("$010Dn\r"), "");
    EXPECT_EQ(emu.AnswerCount(fixed), 2u);
    emu.ClearFault(fixed);
    EXPECT_EQ(Ask("$010Dn\r"), "!01F5321.21\r");
}

TEST_F(DeviceEmulatorTest, WireTimeDelaysAndAddsUpEachAnswer)
{
    port.SetTiming(1000, 5);  // 25 times the 40 ms the answer needs on the wire
    Reopen(BR_4800);
    emu.SetBaud(fixed, BR_4800);
    emu.SetWireTime(true, 500);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Ask("$010Dn\r"), "!01F5321.21\r");
    const auto elapsed = Clock::now() - start;
    // (7 request + 12 answer bytes) x 10 bits at 4800 bit/s, plus 500 us.
    const std::uint64_t expected = 190ull * 1000000000ull / 4800 + 500000;
    EXPECT_EQ(emu.EmulatedTimeNs(), expected);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count(),
              static_cast<long long>(expected));

    // After the reset, with wire time off, no emulated time is added.
    emu.ResetEmulatedTime();
    emu.SetWireTime(false);
    EXPECT_EQ(Ask("$010Dn\r"), "!01F5321.21\r");
    EXPECT_EQ(emu.EmulatedTimeNs(), 0u);
}

TEST_F(DeviceEmulatorTest, VanishedLineTakesNoMoreInput)
{
    // After Vanish the line is no longer ready, injected bytes are refused and no answer comes
    // back.
    emu.Vanish();
    EXPECT_TRUE(emu.IsVanished());
    EXPECT_FALSE(emu.IsReady());
    EXPECT_FALSE(emu.InjectBytes("x"));
    EXPECT_EQ(Ask("$010Dn\r"), "");
}

} // namespace
