// The serial line against emulated devices on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/SerialPort.h"
#include "support/DeviceEmulator.h"
#include "support/TempDir.h"

// Output speeds the program asks the C library for.  Where the library keeps
// one speed field, setting the input speed sets the output speed as well;
// where it keeps two, only this request does, so the request is recorded.
static std::vector<speed_t> asked_output_speeds;

extern "C" int cfsetospeed(struct termios* tio, speed_t speed) __THROW
{
    asked_output_speeds.push_back(speed);
    using Real = int (*)(struct termios*, speed_t);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "cfsetospeed"));
    return real(tio, speed);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kWaitMs = 200;
constexpr unsigned kPauseMs = 10;
constexpr unsigned kAnswerSize = 32;

struct Result {
    bool ok = false;
    std::string answer;   // the buffer up to its first zero byte
    std::string raw;      // all 32 bytes of the buffer
};

Result Exchange(SerialPort& port, const std::string& frame, unsigned tries = 3,
                const SerialPort::AnswerTest& test = SerialPort::AnswerTest())
{
    char buf[kAnswerSize] = {};
    Result result;
    result.ok = port.SendNBData(frame.data(), static_cast<unsigned>(frame.size()), buf,
                                kAnswerSize, tries, test);
    result.answer.assign(buf, strnlen(buf, kAnswerSize));
    result.raw.assign(buf, kAnswerSize);
    return result;
}

// Takes a whole line from address 01, its carriage return included.
bool WholeLineFrom01(const char* line, unsigned len)
{
    return len >= 4 && std::string(line, 3) == "!01" && line[len - 1] == '\r';
}

long MsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

bool WaitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu.IsReady());
        device = emu.AddDevice(DT_F5321_21, 1, BR_19200);
    }

    void Open(BaudRate rate = BR_19200)
    {
        port.SetPortSettings(emu.SlavePath(), rate);
        ASSERT_TRUE(port.OpenNBPort());
        ASSERT_TRUE(port.IsOpen());
    }

    DeviceEmulator emu;
    int device = -1;
    SerialPort port{kWaitMs, kPauseMs};
};

TEST(SerialPortSpeeds, MapsTheFourRatesAndEverythingElseTo9600)
{
    const struct {
        int rate;
        speed_t speed;
    } cases[] = {{BR_4800, B4800}, {BR_9600, B9600}, {BR_19200, B19200},
                 {BR_38400, B38400}, {0, B9600}, {5, B9600}, {-1, B9600}};
    for (const auto& c : cases) {
        EXPECT_EQ(SerialPort::GetBaudRate(static_cast<BaudRate>(c.rate)), c.speed) << c.rate;
    }
}

// One device per speed at addresses 1..4: at each speed only the device
// listening at that speed answers, and the line really runs at that speed.
TEST_F(SerialPortTest, ExchangesAtEachSpeed)
{
    emu.SetBaud(device, BR_4800);
    emu.AddDevice(DT_F5321_22, 2, BR_9600);
    emu.AddDevice(DT_DI5321_2, 3, BR_19200);
    emu.AddDevice(DT_F5345_3M, 4, BR_38400);
    const std::string names[] = {"F5321.21", "F5321.22", "DI5321.2", "F5345.3M"};
    for (int rate = BR_4800; rate <= BR_38400; ++rate) {
        SCOPED_TRACE(rate);
        Open(static_cast<BaudRate>(rate));
        EXPECT_EQ(emu.LineBaud(), rate);
        const std::string own = "$0" + std::to_string(rate) + "0Dn\r";
        const Result answered = Exchange(port, own);
        EXPECT_TRUE(answered.ok);
        EXPECT_EQ(answered.answer, "!0" + std::to_string(rate) + names[rate - 1] + "\r");
        const std::string other = "$0" + std::to_string(rate % 4 + 1) + "0Dn\r";
        EXPECT_FALSE(Exchange(port, other, 1).ok);
        ASSERT_TRUE(emu.WaitForFrames(2, 1000));
        for (const EmuFrame& frame : emu.Frames()) {
            EXPECT_EQ(frame.baud, rate);
        }
        emu.ClearLogs();
        port.ClosePort();
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(SerialPortTest, UnknownRatesOpenAt9600)
{
    emu.SetBaud(device, BR_9600);
    for (int rate : {0, 5}) {
        SCOPED_TRACE(rate);
        Open(static_cast<BaudRate>(rate));
        EXPECT_EQ(emu.LineBaud(), BR_9600);
        EXPECT_EQ(Exchange(port, "$010Dn\r").answer, "!01F5321.21\r");
        port.ClosePort();
    }
}

TEST_F(SerialPortTest, SilentDeviceFailsAfterAllTries)
{
    Open();
    emu.SetFault(device, EmuFault::Silent);
    const Clock::time_point start = Clock::now();
    const Result result = Exchange(port, "$010Dn\r", 3);
    EXPECT_FALSE(result.ok);
    EXPECT_GE(MsSince(start), static_cast<long>(3 * (kWaitMs + kPauseMs)));
    EXPECT_EQ(result.raw, std::string(kAnswerSize, '\0'));
    EXPECT_EQ(emu.Frames().size(), 1u);   // written once, not once per try
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SerialPortTest, AnswerEndsTheExchangeWithoutPause)
{
    port.SetTiming(kWaitMs, 3000);
    Open();
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(Exchange(port, "$010Dn\r", 10).ok);
    EXPECT_LT(MsSince(start), 2500);
}

TEST_F(SerialPortTest, ZeroTriesWritesTheFrameAndFails)
{
    Open();
    const Result result = Exchange(port, "$010Sb\r", 0);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.raw, std::string(kAnswerSize, '\0'));
    ASSERT_TRUE(emu.WaitForFrames(1, 1000));
    EXPECT_EQ(emu.Frames()[0].bytes, "$010Sb\r");
}

TEST_F(SerialPortTest, ClosedLineSendsNothing)
{
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(Exchange(port, "$010Dn\r").ok);
    Open();
    port.ClosePort();
    port.ClosePort();   // a second close does nothing
    EXPECT_FALSE(Exchange(port, "$010Dn\r").ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(emu.Frames().empty());
}

// The pieces of one answer are collected within the wait; an answer that
// never ends is what arrived when the wait ran out.
TEST_F(SerialPortTest, CollectsAnAnswerArrivingInPieces)
{
    port.SetTiming(500, kPauseMs);
    Open();
    emu.SetSetting(device, "Sp", 1);
    emu.SetSetting(device, "Sb", 1234);
    EmuFaultConfig fault(EmuFault::Fragmented);
    fault.first_piece = 4;
    fault.gap_ms = 40;
    emu.SetFault(device, fault);
    EXPECT_EQ(Exchange(port, "$010Sb\r", 1).answer, "!01+123.4\r");

    emu.ClearFault(device);
    emu.SetNextAnswer("!01+1234");
    const Result open_ended = Exchange(port, "$010Sb\r", 1);
    EXPECT_TRUE(open_ended.ok);
    EXPECT_EQ(open_ended.answer, "!01+1234");
}

// Bytes already waiting when a frame goes out belong to nobody: injected
// noise, or a late answer to an earlier frame.
TEST_F(SerialPortTest, DiscardsInputWaitingBeforeTheFrame)
{
    const std::vector<std::function<void()>> stale_sources = {
        [&] { ASSERT_TRUE(emu.InjectBytes("!01STALE\r")); },
        [&] {
            EmuFaultConfig late(EmuFault::Late);
            late.delay_ms = kWaitMs * 3;
            emu.SetFault(device, late);
            EXPECT_FALSE(Exchange(port, "$010Sb\r", 1).ok);
            emu.ClearFault(device);
        },
    };
    Open();
    for (std::size_t i = 0; i < stale_sources.size(); ++i) {
        SCOPED_TRACE(i);
        stale_sources[i]();
        ASSERT_TRUE(WaitUntil([&] { return emu.PendingInput() > 0; }));
        EXPECT_EQ(Exchange(port, "$010Dn\r").answer, "!01F5321.21\r");
        EXPECT_EQ(emu.PendingInput(), 0u);
    }
}

// With an answer test, a line the test refuses is no answer: the try is used
// up and the next one sends the frame again (silence alone sends nothing).
// Of several lines within one wait the answer is the one the test takes.
TEST(SerialPortAnswerTest, RefusedLinesCostATryAndTheFrameGoesOutAgain)
{
    constexpr unsigned kTries = 10;
    struct Case {
        const char* what;
        EmuFault fault;
        unsigned times;           // 0: every answer
        bool ok;
        std::size_t min_frames;   // the frame goes out once per refused try
        std::size_t max_frames;
    };
    // A refused answer arrives well within the wait, except the truncated
    // one, whose rest comes two and a half waits later: its tail and the next
    // answer may land in one try or in two.
    const std::vector<Case> cases = {
        {"line from another address first", EmuFault::ForeignLineFirst, 0, true, 1, 1},
        {"garbage once", EmuFault::Garbage, 1, true, 2, 2},
        {"wrong address once", EmuFault::WrongAddress, 1, true, 2, 2},
        {"forty bytes once", EmuFault::Overlong, 1, true, 2, 2},
        {"truncated once", EmuFault::Truncated, 1, true, 2, 3},
        {"garbage every time", EmuFault::Garbage, 0, false, kTries, kTries},
        {"truncated every time", EmuFault::Truncated, 0, false, 2, kTries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceEmulator emu;  // a line of its own: no late bytes of another case
        const int device = emu.AddDevice(DT_F5321_21, 1, BR_19200);
        EmuFaultConfig fault(c.fault);
        fault.times = c.times;
        fault.gap_ms = 5 * kWaitMs / 2;
        emu.SetFault(device, fault);
        SerialPort port(kWaitMs, kPauseMs);
        port.SetPortSettings(emu.SlavePath(), BR_19200);
        ASSERT_TRUE(port.OpenNBPort());

        const Result result = Exchange(port, "$010Dn\r", kTries, WholeLineFrom01);
        EXPECT_EQ(result.ok, c.ok);
        const std::string answer = c.ok ? "!01F5321.21\r" : "";
        EXPECT_EQ(result.raw, answer + std::string(kAnswerSize - answer.size(), '\0'));
        // A frame sent while the emulator waits out a gap is logged after it.
        EXPECT_TRUE(emu.WaitForFrames(c.min_frames, 2000));
        EXPECT_LE(emu.Frames().size(), c.max_frames);
    }
}

TEST_F(SerialPortTest, OverlongAnswerIsCutAndItsTailDropped)
{
    Open();
    std::string longer = "!01";
    for (int i = 0; longer.size() < 39; ++i) {
        longer += static_cast<char>('A' + i % 26);
    }
    longer += '\r';
    ASSERT_EQ(longer.size(), 40u);
    emu.SetNextAnswer(longer);
    const Result first = Exchange(port, "$010Sb\r");
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.raw, longer.substr(0, kAnswerSize));
    ASSERT_TRUE(WaitUntil([&] { return emu.PendingInput() == 8; }));
    EXPECT_EQ(Exchange(port, "$010Dn\r").answer, "!01F5321.21\r");
}

TEST_F(SerialPortTest, MissingDeviceFileIsReported)
{
    TempDir dir;
    ASSERT_TRUE(dir.IsReady());
    const std::string path = dir.Path() + "/ttyUSB9";
    port.SetPortSettings(path, BR_9600);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(port.OpenNBPort());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "open_port: Unable to open " + path + " - No such file or directory\n");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(Exchange(port, "$010Dn\r").ok);
}

// The state a careless program may leave a tty in: echo, canonical input,
// output processing, every input translation (carriage returns dropped or
// turned into line feeds, the eighth bit stripped, marks before bytes),
// software and hardware flow control, no modem-line independence, two stop
// bits, a blocking read of 5 bytes or 0.3 s, 1200 Bd.  The receiver stays
// on: a pty refuses to turn it off.
struct termios Hostile(const struct termios& raw)
{
    struct termios tio = raw;
    tio.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    tio.c_oflag |= OPOST | ONLCR;
    tio.c_iflag |= ICRNL | INLCR | IGNCR | ISTRIP | PARMRK | IXON;
    tio.c_cflag |= CRTSCTS | CSTOPB;
    tio.c_cflag &= ~tcflag_t(CLOCAL);
    tio.c_cc[VMIN] = 5;
    tio.c_cc[VTIME] = 3;
    cfsetispeed(&tio, B1200);
    cfsetospeed(&tio, B1200);
    return tio;
}

// What opening at `speed` must make of `found`: raw 8N1, receiver on, modem
// lines ignored, no input translation, no flow control, every other flag and
// control character as found.
struct termios OpenedFrom(const struct termios& found, speed_t speed)
{
    struct termios tio = found;
    tio.c_iflag = (found.c_iflag & ~tcflag_t(ICRNL | INLCR | IGNCR | ISTRIP | PARMRK | IXON |
                                              IXANY | IXOFF)) |
                  IGNBRK;
    tio.c_oflag = found.c_oflag & ~tcflag_t(OPOST | ONLCR);
    tio.c_cflag = (found.c_cflag & ~tcflag_t(CBAUD | CSIZE | CSTOPB | PARENB | CRTSCTS)) |
                  CS8 | CREAD | CLOCAL | speed;
    tio.c_lflag = found.c_lflag & ~tcflag_t(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL |
                                            ECHOKE | IEXTEN);
    return tio;
}

void ExpectSameTermios(const struct termios& got, const struct termios& want)
{
    EXPECT_EQ(got.c_iflag, want.c_iflag);
    EXPECT_EQ(got.c_oflag, want.c_oflag);
    EXPECT_EQ(got.c_cflag, want.c_cflag);
    EXPECT_EQ(got.c_lflag, want.c_lflag);
    EXPECT_EQ(got.c_line, want.c_line);
    EXPECT_EQ(cfgetispeed(&got), cfgetispeed(&want));
    EXPECT_EQ(cfgetospeed(&got), cfgetospeed(&want));
    for (std::size_t i = 0; i < NCCS; ++i) {
        EXPECT_EQ(got.c_cc[i], want.c_cc[i]) << "control character " << i;
    }
}

// Opening from a hostile state gives exactly the raw line at the speed asked
// for, in both directions; however the line is closed, the device file gets
// back every setting it had.
TEST_F(SerialPortTest, OpensRawFromAHostileStateAndRestoresItOnClose)
{
    const int fd = emu.SlaveFd();
    struct termios raw = {};
    ASSERT_EQ(tcgetattr(fd, &raw), 0);
    const struct termios hostile = Hostile(raw);
    emu.SetBaud(device, BR_38400);

    const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<SerialPort>&)>>>
        closers = {
            {"ClosePort", [](std::unique_ptr<SerialPort>& p) { p->ClosePort(); }},
            {"SetPortSettings",
             [](std::unique_ptr<SerialPort>& p) { p->SetPortSettings("/nonexistent", BR_9600); }},
            {"destructor", [](std::unique_ptr<SerialPort>& p) { p.reset(); }},
        };
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.first);
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &hostile), 0) << strerror(errno);
        struct termios before = {};
        ASSERT_EQ(tcgetattr(fd, &before), 0);
        ASSERT_EQ(before.c_lflag & (ECHO | ICANON), tcflag_t(ECHO | ICANON));
        ASSERT_EQ(before.c_oflag & (OPOST | ONLCR), tcflag_t(OPOST | ONLCR));
        const tcflag_t translations = ICRNL | INLCR | IGNCR | ISTRIP | PARMRK | IXON;
        ASSERT_EQ(before.c_iflag & translations, translations);
        ASSERT_EQ(before.c_cflag & (CRTSCTS | CLOCAL), tcflag_t(CRTSCTS));
        ASSERT_EQ(cfgetospeed(&before), speed_t(B1200));

        asked_output_speeds.clear();
        auto line = std::make_unique<SerialPort>(kWaitMs, kPauseMs);
        line->SetPortSettings(emu.SlavePath(), BR_38400);
        ASSERT_TRUE(line->OpenNBPort());
        EXPECT_EQ(asked_output_speeds, std::vector<speed_t>{B38400});
        struct termios during = {};
        ASSERT_EQ(tcgetattr(fd, &during), 0);
        ExpectSameTermios(during, OpenedFrom(before, B38400));
        EXPECT_EQ(cfgetispeed(&during), speed_t(B38400));
        EXPECT_EQ(cfgetospeed(&during), speed_t(B38400));
        EXPECT_EQ(during.c_cc[VMIN], 5);
        EXPECT_EQ(during.c_cc[VTIME], 3);
        // The answer keeps the carriage return that ends it.
        EXPECT_EQ(Exchange(*line, "$010Dn\r", 1, WholeLineFrom01).answer, "!01F5321.21\r");

        closer.second(line);
        if (line) {
            EXPECT_FALSE(line->IsOpen());
        }
        struct termios after = {};
        ASSERT_EQ(tcgetattr(fd, &after), 0);
        ExpectSameTermios(after, before);
    }
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &raw), 0);
}

// The stored path keeps its first 255 characters, and that is what opens.
TEST_F(SerialPortTest, PathIsCutTo255Characters)
{
    TempDir dir;
    ASSERT_TRUE(dir.IsReady());
    std::string folder = dir.Path() + "/" + std::string(100, 'd');
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string cut = folder + "/";
    cut += std::string(255 - cut.size(), 'p');
    ASSERT_EQ(cut.size(), 255u);
    ASSERT_EQ(symlink(emu.SlavePath().c_str(), cut.c_str()), 0);

    port.SetPortSettings(cut + std::string(45, 'x'), BR_19200);
    ASSERT_TRUE(port.OpenNBPort());
    EXPECT_EQ(Exchange(port, "$010Dn\r").answer, "!01F5321.21\r");
}

// A line that goes away fails the exchange without hanging or crashing:
// before the frame (the write fails) or in answer to it (the reads fail).
TEST_F(SerialPortTest, VanishedLineFailsCleanly)
{
    Open();
    emu.SetFault(device, EmuFault::Vanish, 1);
    EXPECT_TRUE(Exchange(port, "$010Dn\r").ok);
    EXPECT_FALSE(Exchange(port, "$010Dn\r", 3).ok);
    EXPECT_TRUE(emu.IsVanished());

    // The frame that cannot be written closes the line.
    testing::internal::CaptureStdout();
    const Result after = Exchange(port, "$010Dn\r", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to write data to port\n");
    EXPECT_FALSE(after.ok);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.OpenNBPort());  // the pty is gone with its master
}

} // namespace
