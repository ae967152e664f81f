// The one serial line of the configurator: a Linux tty in raw 8N1 mode, one
// request frame out, one answer back within a bounded wait.
#pragma once

#include <termios.h>

#include <string>

#include "../common/defines.h"

class SerialPort {
public:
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
    bool SendNBData(const char* frame, unsigned len, char* answer, unsigned size,
                    unsigned tries);
    int ReadData(int fd, int size, int timeout, char* buf);
    void Delay(unsigned long ms);
    void ClosePort();
    bool IsOpen() const;
    static speed_t GetBaudRate(BaudRate rate);

private:
    // Reads within one wait until a line end, a full buffer or the wait's end.
    int CollectAnswer(char* answer, unsigned size);

    bool is_open = false;
    char port_path[kPathSize] = {};
    BaudRate baud_rate = BR_9600;
    int fd = -1;
    struct termios saved_tio = {};
    unsigned answer_wait_ms;
    unsigned retry_pause_ms;
};
