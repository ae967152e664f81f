/*
 * Emulates a line of devices on a pseudo-terminal. The constructor opens the pair and starts a
 * serving thread, which reads request bytes from the master and cuts them into frames with
 * EmuFrameReader. Dispatch then chooses and logs the answers under the mutex, and Deliver writes
 * them back after the requested delay plus, when enabled, an emulated wire time. Test-facing
 * setters and log readers take the same mutex. Shutdown goes through Stop, which wakes the thread
 * through a pipe and joins it, before CloseLine closes the descriptors.
 */
#include "DeviceEmulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Maps a termios speed constant to the BaudRate devices are configured with; any other speed
// yields 0.
BaudRate BaudOfSpeed(speed_t speed)
{
    switch (speed) {
    case B4800:
        return BR_4800;
    case B9600:
        return BR_9600;
    case B19200:
        return BR_19200;
    case B38400:
        return BR_38400;
    default:
        return static_cast<BaudRate>(0);
    }
}

std::uint64_t BitsPerSecond(BaudRate baud)
{
    // Indexed by the BaudRate value; values outside BR_4800..BR_38400 fall back to the first
    // entry, 9600.
    const std::uint64_t rates[5] = {9600, 4800, 9600, 19200, 38400};
    return baud >= BR_4800 && baud <= BR_38400 ? rates[baud] : rates[0];
}

// Absolute-deadline sleep: what the serving thread spent since the frame
// arrived does not add to the delay.  The kernel wakes a sleeper a little
// late, so the last stretch is spun to send the answer on time.
void SleepUntil(Clock::time_point deadline)
{
    // The sleep ends 1 ms before the deadline and spin-waits the rest; the steady_clock point is
    // used as an absolute CLOCK_MONOTONIC time.
    const Clock::time_point wake = deadline - std::chrono::microseconds(1000);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        wake.time_since_epoch()).count();
    struct timespec ts = {};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    // clock_nanosleep returns the error number instead of setting errno; only EINTR repeats the
    // sleep, and the time check ends the loop once the wake point has passed.
    while (Clock::now() < wake &&
           clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    while (Clock::now() < deadline) {
    }
}

// Writes every byte to a non-blocking descriptor. EINTR retries, and EAGAIN waits up to 1 s for
// room. Any other error, or a full second without room, returns false, possibly after part of the
// data went out.
bool WriteAll(int fd, const char* data, std::size_t len)
{
    while (len > 0) {
        const ssize_t n = write(fd, data, len);
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        struct pollfd pfd = {fd, POLLOUT, 0};
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        if (n < 0 && errno == EAGAIN && poll(&pfd, 1, 1000) <= 0) {
            return false;
        }
    }
    return true;
}

} // namespace

DeviceEmulator::DeviceEmulator()
{
    // The thread starts only when the pty is fully set up; IsReady reports this through
    // worker.joinable().
    if (OpenPty()) {
        worker = std::thread(&DeviceEmulator::Serve, this);
    }
}

DeviceEmulator::~DeviceEmulator()
{
    // The thread is joined before the descriptors close, so it never uses a closed master.
    Stop();
    CloseLine();
    for (int& fd : wake) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool DeviceEmulator::OpenPty()
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    char name[128] = {};
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof(name)) != 0) {
        perror("device emulator: pseudo-terminal");
        return false;
    }
    // Tests open the link, not the pty name, so CloseLine can remove it when the line vanishes.
    slave_path = link_dir.Path() + "/line";
    if (!link_dir.IsReady() || symlink(name, slave_path.c_str()) != 0) {
        perror("device emulator: link to the pseudo-terminal");
        return false;
    }
    // Held open for the whole run: without it the master sees a hang-up
    // each time the program closes its port.
    slave = open(name, O_RDWR | O_NOCTTY);
    struct termios tio = {};
    if (slave < 0 || tcgetattr(slave, &tio) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
        perror("device emulator: slave side");
        return false;
    }
    // Raw mode keeps the line discipline from translating or holding back bytes such as the
    // carriage return that ends every frame.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    // Non-blocking, so Serve's read never stalls on the master and WriteAll waits through poll
    // instead.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool DeviceEmulator::IsReady() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return worker.joinable() && !vanished;
}

std::string DeviceEmulator::SlavePath() const
{
    return slave_path;
}

int DeviceEmulator::SlaveFd() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return slave;
}

BaudRate DeviceEmulator::LineBaud() const
{
    std::lock_guard<std::mutex> lock(mutex);
    speed_t speed = 0;
    // speed is filled in but only the BaudRate is returned.
    return LineBaudLocked(speed);
}

// Master and slave share the slave's termios: the speed the program set.
BaudRate DeviceEmulator::LineBaudLocked(speed_t& speed) const
{
    struct termios tio = {};
    // After CloseLine master is -1, so the line speed reads as 0.
    if (master < 0 || tcgetattr(master, &tio) != 0) {
        return static_cast<BaudRate>(0);
    }
    speed = cfgetispeed(&tio);
    return BaudOfSpeed(speed);
}

int DeviceEmulator::AddDevice(DevType model, unsigned address, BaudRate baud)
{
    std::lock_guard<std::mutex> lock(mutex);
    devices.emplace_back(model, address, baud);
    return static_cast<int>(devices.size()) - 1;
}

bool DeviceEmulator::ValidDevice(int dev) const
{
    return dev >= 0 && static_cast<std::size_t>(dev) < devices.size();
}

DevType DeviceEmulator::GetModel(int dev) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // An invalid id yields DT_F5321_21 rather than an error.
    return ValidDevice(dev) ? devices[dev].Model() : DT_F5321_21;
}

unsigned DeviceEmulator::GetAddress(int dev) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ValidDevice(dev) ? devices[dev].Address() : 0;
}

void DeviceEmulator::SetAddress(int dev, unsigned address)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ValidDevice(dev)) {
        devices[dev].SetAddress(address);
    }
}

BaudRate DeviceEmulator::GetBaud(int dev) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ValidDevice(dev) ? devices[dev].Baud() : static_cast<BaudRate>(0);
}

void DeviceEmulator::SetBaud(int dev, BaudRate baud)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ValidDevice(dev)) {
        devices[dev].SetBaud(baud);
    }
}

int DeviceEmulator::GetSetting(int dev, const std::string& mnemonic) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ValidDevice(dev) ? devices[dev].GetSetting(mnemonic) : 0;
}

void DeviceEmulator::SetSetting(int dev, const std::string& mnemonic, int value)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ValidDevice(dev)) {
        devices[dev].SetSetting(mnemonic, value);
    }
}

void DeviceEmulator::SetMeasuredValue(int dev, int value)
{
    SetSetting(dev, "Ir", value);
}

void DeviceEmulator::SetReadBody(int dev, const std::string& mnemonic, const std::string& body)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ValidDevice(dev)) {
        devices[dev].SetReadBody(mnemonic, body);
    }
}

int DeviceEmulator::LastShownCode(int dev) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ValidDevice(dev) ? devices[dev].LastShownCode() : -1;
}

std::string DeviceEmulator::ColdJunctionText(int dev) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ValidDevice(dev) ? devices[dev].ColdJunctionText() : std::string();
}

unsigned DeviceEmulator::AnswerCount(int dev) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ValidDevice(dev) ? devices[dev].AnswerCount() : 0;
}

void DeviceEmulator::SetFault(int dev, EmuFault fault, unsigned after_answers)
{
    SetFault(dev, EmuFaultConfig(fault, after_answers));
}

void DeviceEmulator::SetFault(int dev, const EmuFaultConfig& config)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ValidDevice(dev)) {
        devices[dev].SetFault(config);
    }
}

void DeviceEmulator::ClearFault(int dev)
{
    SetFault(dev, EmuFaultConfig());
}

bool DeviceEmulator::InjectBytes(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    return master >= 0 && WriteAll(master, bytes.data(), bytes.size());
}

void DeviceEmulator::SetNextAnswer(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    // One-shot: Dispatch sends these bytes to the next frame in place of every device answer, then
    // clears the flag.
    next_answer = bytes;
    next_answer_set = true;
}

std::size_t DeviceEmulator::PendingInput() const
{
    std::lock_guard<std::mutex> lock(mutex);
    int count = 0;
    // Counts bytes the master has written that no reader of the pty has taken yet, whichever
    // descriptor the program reads from.
    if (slave < 0 || ioctl(slave, FIONREAD, &count) != 0) {
        return 0;
    }
    return static_cast<std::size_t>(count);
}

void DeviceEmulator::Vanish()
{
    // Same order as the destructor: the thread is joined before the line closes. Afterwards
    // IsReady is false and IsVanished is true.
    Stop();
    CloseLine();
}

bool DeviceEmulator::IsVanished() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return vanished;
}

std::vector<EmuFrame> DeviceEmulator::Frames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return frames;
}

std::vector<EmuFrame> DeviceEmulator::FramesOf(int dev, const std::string& mnemonic) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<EmuFrame> found;
    for (const EmuFrame& frame : frames) {
        // An empty mnemonic selects every frame of the device. frame.device is only the first
        // address match, so a second device at the same address is never found here.
        if (frame.device == dev && (mnemonic.empty() || frame.mnemonic == mnemonic)) {
            found.push_back(frame);
        }
    }
    return found;
}

std::vector<EmuService> DeviceEmulator::ServiceLog() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return services;
}

std::size_t DeviceEmulator::DiscardedBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return discarded;
}

void DeviceEmulator::ClearLogs()
{
    std::lock_guard<std::mutex> lock(mutex);
    frames.clear();
    services.clear();
    discarded = 0;
}

bool DeviceEmulator::WaitForFrames(std::size_t count, unsigned timeout_ms) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // Counts every frame logged since the last ClearLogs, including those before the call; false
    // if the count is not reached within timeout_ms.
    return frame_added.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                [&] { return frames.size() >= count; });
}

void DeviceEmulator::SetWireTime(bool enabled, unsigned turnaround)
{
    std::lock_guard<std::mutex> lock(mutex);
    wire_time = enabled;
    // spin_for_requests is atomic because Serve reads it without the mutex.
    spin_for_requests = enabled;
    turnaround_us = turnaround;
}

std::uint64_t DeviceEmulator::EmulatedTimeNs() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return emulated_ns;
}

void DeviceEmulator::ResetEmulatedTime()
{
    std::lock_guard<std::mutex> lock(mutex);
    emulated_ns = 0;
}

void DeviceEmulator::Serve()
{
    EmuFrameReader reader;
    char buf[256];
    for (;;) {
        struct pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
        // With wire time on, the line is watched without sleeping so that a
        // request's arrival is seen at once, not after a wake-up.
        const int ready = poll(fds, 2, spin_for_requests ? 0 : -1);
        // Only reached with a zero timeout: look again at once.
        if (ready == 0) {
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A byte on the wake pipe, which Stop writes, or any error on it ends the thread.
        if (fds[1].revents != 0) {
            return;
        }
        const ssize_t n = (fds[0].revents & POLLIN) ? read(master, buf, sizeof(buf)) : 0;
        if (n <= 0) {
            // No slave side at the moment (it should not happen while ours is
            // open): do not spin.
            usleep(1000);
            continue;
        }
        // One time stamp for the whole read: every frame cut from it counts its answer delay from
        // here.
        const Clock::time_point arrived = Clock::now();
        std::vector<EmuFrame> got = reader.Feed(buf, static_cast<std::size_t>(n));
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The reader's count is cumulative, so the copy replaces the value rather than adding
            // to it.
            discarded = reader.DiscardedBytes();
        }
        for (EmuFrame& frame : got) {
            frame.arrived = arrived;
            if (!HandleFrame(frame)) {
                // A vanish reply has closed the line, so the thread stops reading.
                return;
            }
        }
    }
}

// Records the frame, lets the devices answer, delivers the answers.  False
// once the line has vanished.
bool DeviceEmulator::HandleFrame(EmuFrame& frame)
{
    // Answers go out in device order, each waiting for its own deadline measured from the same
    // arrival time.
    const std::vector<EmuReply> replies = Dispatch(frame);
    for (const EmuReply& reply : replies) {
        if (!Deliver(frame, reply)) {
            return false;
        }
    }
    return true;
}

std::vector<EmuReply> DeviceEmulator::Dispatch(EmuFrame& frame)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The speed is read for each frame, so devices whose baud differs from the port speed set by
    // the program stay silent.
    frame.baud = LineBaudLocked(frame.speed);
    std::vector<EmuReply> replies;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        EmulatedDevice& device = devices[i];
        if (device.Address() != frame.address) {
            continue;
        }
        // Recorded even when the device will not answer, so the log ties every frame to its first
        // address match.
        if (frame.device < 0) {
            frame.device = static_cast<int>(i);
        }
        // A pending scripted answer silences every device, and so does a line speed that differs
        // from the device's baud.
        if (next_answer_set || device.Baud() != frame.baud) {
            continue;
        }
        replies.push_back(device.Answer(frame));
        // Only accepted service frames reach the service log.
        if (frame.prefix == '%' && replies.back().accepted) {
            services.push_back({static_cast<int>(i), frame.address, frame.mnemonic, frame.value});
        }
    }
    if (next_answer_set) {
        EmuReply scripted;
        scripted.bytes = next_answer;
        replies.push_back(scripted);
        next_answer_set = false;
    }
    for (const EmuReply& reply : replies) {
        // An empty reply stands for silence and does not mark the frame answered.
        frame.answered = frame.answered || !reply.bytes.empty();
    }
    // Logged and signalled before any answer is sent, so WaitForFrames can return while an answer
    // is still being delayed.
    frames.push_back(frame);
    frame_added.notify_all();
    return replies;
}

bool DeviceEmulator::Deliver(const EmuFrame& frame, const EmuReply& reply)
{
    // The line closes at once; false makes Serve end the thread, and later replies to this frame
    // are not sent.
    if (reply.vanish) {
        CloseLine();
        return false;
    }
    if (reply.bytes.empty()) {
        return true;
    }
    Clock::time_point deadline = frame.arrived + std::chrono::milliseconds(reply.delay_ms);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (wire_time) {
            // Example: a 10-byte request and an 8-byte answer at 9600 are 180 bits, 18,750,000 ns,
            // and a 500 us turnaround adds 500,000 ns. The answer then goes out 19.25 ms plus
            // delay_ms after arrival.
            const std::uint64_t bits = (frame.bytes.size() + reply.bytes.size()) * 10;
            const std::uint64_t ns =
                bits * 1000000000ull / BitsPerSecond(frame.baud) + turnaround_us * 1000ull;
            emulated_ns += ns;
            deadline += std::chrono::nanoseconds(ns);
        }
    }
    SleepUntil(deadline);
    std::size_t first = reply.first_piece;
    // A first_piece of 0, or one not inside the answer, means a single write; otherwise the answer
    // is split with gap_ms between the pieces.
    if (first == 0 || first >= reply.bytes.size()) {
        first = reply.bytes.size();
    }
    // The result is not checked; the next frame is served either way.
    WriteAll(master, reply.bytes.data(), first);
    if (first < reply.bytes.size()) {
        SleepUntil(Clock::now() + std::chrono::milliseconds(reply.gap_ms));
        WriteAll(master, reply.bytes.data() + first, reply.bytes.size() - first);
    }
    return true;
}

void DeviceEmulator::Stop()
{
    if (!worker.joinable()) {
        return;
    }
    // Returns at once when no thread runs, so the second call after Vanish, from the destructor,
    // does nothing.
    const char stop = 1;
    if (write(wake[1], &stop, 1) != 1) {
        perror("device emulator: wake");
    }
    worker.join();
}

void DeviceEmulator::CloseLine()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (master >= 0) {
        // The link is removed while the line closes, so the path never leads to a pty number
        // another opener gets later.
        unlink(slave_path.c_str());
        close(master);
        // vanished is set only when a master was open.
        vanished = true;
    }
    if (slave >= 0) {
        close(slave);
    }
    master = -1;
    slave = -1;
}
