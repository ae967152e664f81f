#include "SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Length of the first line of `data`, its line end included; 0 when no
// line end has come yet.
unsigned LineLength(const char* data, unsigned len)
{
    for (unsigned i = 0; i < len; ++i) {
        if (data[i] == '\r' || data[i] == '\n') {
            return i + 1;
        }
    }
    return 0;
}

// Drops the first `count` of the `len` bytes in `buf`; the freed end is zeroed.
void DropFront(char* buf, unsigned& len, unsigned count)
{
    std::memmove(buf, buf + count, len - count);
    std::memset(buf + len - count, 0, count);
    len -= count;
}

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void MakeRaw8N1(struct termios& tio, speed_t speed)
{
    // Both directions: a C library with separate input and output speeds
    // keeps the output speed as found otherwise.
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_lflag &= ~(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN);
    tio.c_oflag &= ~(OPOST | ONLCR);
    // No input translation: a carriage return, the answer's line end, must
    // arrive as sent whatever the port was left with.
    tio.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | PARMRK | IXON | IXANY | IXOFF);
    tio.c_iflag |= IGNBRK;
}

} // namespace

SerialPort::SerialPort(unsigned answer_wait_ms, unsigned retry_pause_ms)
    : answer_wait_ms(answer_wait_ms), retry_pause_ms(retry_pause_ms)
{
}

SerialPort::~SerialPort()
{
    ClosePort();
}

void SerialPort::SetTiming(unsigned answer_wait_ms, unsigned retry_pause_ms)
{
    this->answer_wait_ms = answer_wait_ms;
    this->retry_pause_ms = retry_pause_ms;
}

void SerialPort::SetPortSettings(const std::string& path, BaudRate rate)
{
    ClosePort();
    is_open = false;
    const std::size_t copied = path.copy(port_path, kPathSize - 1);
    port_path[copied] = '\0';
    baud_rate = rate;
}

bool SerialPort::OpenNBPort()
{
    fd = open(port_path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        printf("open_port: Unable to open %s - %s\n", port_path, strerror(errno));
        return false;
    }
    tcgetattr(fd, &saved_tio);
    fcntl(fd, F_SETFL, O_NONBLOCK);
    struct termios tio = {};
    tcgetattr(fd, &tio);
    MakeRaw8N1(tio, GetBaudRate(baud_rate));
    tcsetattr(fd, TCSANOW, &tio);
    is_open = true;
    return true;
}

bool SerialPort::SendNBData(const char* frame, unsigned len, char* answer, unsigned size,
                            unsigned tries, const AnswerTest& test)
{
    if (!is_open || !WriteFrame(frame, len)) {
        return false;
    }
    for (unsigned t = 0; t < tries; ++t) {
        const Try got = CollectAnswer(answer, size, test);
        if (got == Try::Answered) {
            return true;
        }
        Delay(retry_pause_ms);
        // A device answers a frame once: after a line that was no answer,
        // only the frame sent again can bring one.
        if (got == Try::Refused && t + 1 < tries && !WriteFrame(frame, len)) {
            return false;
        }
    }
    return false;
}

bool SerialPort::WriteFrame(const char* frame, unsigned len)
{
    // Whatever waits in the input queue (a late answer to an earlier frame,
    // the tail of an over-long one) does not belong to this frame.
    tcflush(fd, TCIFLUSH);
    if (write(fd, frame, len) != static_cast<ssize_t>(len)) {
        printf("Failed to write data to port\n");
        // A line that takes no frame (its adapter pulled out) is closed, so
        // that the next exchange opens it afresh or reports that it cannot.
        ClosePort();
        return false;
    }
    return true;
}

SerialPort::Try SerialPort::CollectAnswer(char* answer, unsigned size, const AnswerTest& test)
{
    const auto takes = [&](unsigned n) { return !test || test(answer, n); };
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(answer_wait_ms);
    std::memset(answer, 0, size);
    unsigned got = 0;
    bool refused = false;
    int wait_ms = static_cast<int>(answer_wait_ms);
    for (;;) {
        const int n = ReadData(fd, static_cast<int>(size - got), wait_ms, answer + got);
        if (n <= 0) {
            break;
        }
        got += static_cast<unsigned>(n);
        // Every whole line, and a full buffer that holds no line end, is offered.
        for (unsigned line = LineLength(answer, got); line > 0 || got == size;
             line = LineLength(answer, got)) {
            const unsigned offered = line > 0 ? line : got;
            if (takes(offered)) {
                std::memset(answer + offered, 0, size - offered);
                return Try::Answered;
            }
            refused = true;
            DropFront(answer, got, offered);
        }
        wait_ms = MsLeft(deadline);
        if (wait_ms == 0) {
            break;
        }
    }
    // What came without a line end before the wait ran out.
    if (got > 0 && takes(got)) {
        return Try::Answered;
    }
    std::memset(answer, 0, size);
    return got > 0 || refused ? Try::Refused : Try::Silent;
}

int SerialPort::ReadData(int fd, int size, int timeout, char* buf)
{
    struct pollfd pfd = {fd, POLLIN, 0};
    if (size <= 0 || poll(&pfd, 1, timeout) <= 0) {
        return 0;
    }
    const ssize_t n = read(fd, buf, static_cast<std::size_t>(size));
    return n > 0 ? static_cast<int>(n) : 0;
}

void SerialPort::Delay(unsigned long ms)
{
    usleep(static_cast<useconds_t>(ms * 1000));
}

void SerialPort::ClosePort()
{
    if (!is_open) {
        return;
    }
    tcsetattr(fd, TCSANOW, &saved_tio);
    close(fd);
    fd = -1;
    is_open = false;
}

bool SerialPort::IsOpen() const
{
    return is_open;
}

speed_t SerialPort::GetBaudRate(BaudRate rate)
{
    switch (rate) {
    case BR_4800:
        return B4800;
    case BR_19200:
        return B19200;
    case BR_38400:
        return B38400;
    default:
        return B9600;
    }
}
