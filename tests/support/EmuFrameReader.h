// Request frames as the emulated devices see them, and the byte collector
// that cuts them out of the line.  Deliberately independent of the
// configurator's own protocol code.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "common/defines.h"

struct EmuFrame {
    char prefix = 0;           // '$' read, '#' write, '%' service
    unsigned address = 0;
    unsigned channel = 0;
    std::string mnemonic;
    std::string value;         // as received; the two code bytes of a raw "Ih"
    bool raw_code = false;     // "Ih" carrying two raw bytes (low, high)
    std::string bytes;         // the whole frame, carriage return included
    speed_t speed = 0;         // line speed when the frame arrived
    BaudRate baud = static_cast<BaudRate>(0);  // the same as BaudRate, 0 for other speeds
    int device = -1;           // first device whose address matched, -1 for none
    bool answered = false;     // some device (or a scripted answer) replied
    std::chrono::steady_clock::time_point arrived;
};

class EmuFrameReader {
public:
    // Longest text frame accepted; longer runs without a carriage return are noise.
    static constexpr std::size_t kMaxFrame = 48;

    // Appends line bytes and returns the frames they complete, in order.
    std::vector<EmuFrame> Feed(const char* data, std::size_t len);
    std::size_t DiscardedBytes() const { return discarded; }

private:
    enum class Cut { Incomplete, Invalid, Complete };
    static Cut Parse(const std::string& buf, EmuFrame& frame, std::size_t& used);
    static Cut ParseValue(const std::string& buf, std::size_t start, EmuFrame& frame,
                          std::size_t& used);

    std::string pending;
    std::size_t discarded = 0;
};
