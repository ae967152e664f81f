// The one serial line of the configurator: a Linux tty in raw 8N1 mode, one
// request frame out, one answer back within a bounded wait.
#pragma once

#include <termios.h>

#include <functional>
#include <string>

#include "../common/defines.h"

class SerialPort {
public:
    // Whether one line that came back, `len` bytes with its line end when it
    // has one, answers the frame sent.  An empty test takes the first line.
    using AnswerTest = std::function<bool(const char* line, unsigned len)>;

    static constexpr unsigned kAnswerWaitMs = 200;
    static constexpr unsigned kRetryPauseMs = 1000;
    static constexpr unsigned kPathSize = 256;

    // The waits are the line's timing; tests shorten them to stay fast.
    explicit SerialPort(unsigned answer_wait_ms = kAnswerWaitMs,
                        unsigned retry_pause_ms = kRetryPauseMs);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void SetTiming(unsigned answer_wait_ms, unsigned retry_pause_ms);

    void SetPortSettings(const std::string& path, BaudRate rate);
    bool OpenNBPort();
    // A line the test refuses is no answer: the try is used up and the next
    // try sends the frame again.  A frame that cannot be written closes the line.
    bool SendNBData(const char* frame, unsigned len, char* answer, unsigned size,
                    unsigned tries, const AnswerTest& test = AnswerTest());
    int ReadData(int fd, int size, int timeout, char* buf);
    void Delay(unsigned long ms);
    void ClosePort();
    bool IsOpen() const;
    static speed_t GetBaudRate(BaudRate rate);

private:
    enum class Try { Answered, Refused, Silent };

    bool WriteFrame(const char* frame, unsigned len);
    // Reads within one wait until a line the test takes; every line it
    // refuses is dropped from the buffer.
    Try CollectAnswer(char* answer, unsigned size, const AnswerTest& test);

    bool is_open = false;
    char port_path[kPathSize] = {};
    BaudRate baud_rate = BR_9600;
    int fd = -1;
    struct termios saved_tio = {};
    unsigned answer_wait_ms;
    unsigned retry_pause_ms;
};
