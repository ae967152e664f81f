// The manager's one serial line: which port it is open on, at what speed,
// and the exchange of one frame on it.  Every exchange names the line it is
// meant for (the port and speed of the device it addresses, or of the scan);
// it uses the open line only when that is the one, and otherwise closes it
// and opens its own.  So a dialog's exchange during a scan reaches its own
// device, and the scan's next step finds its own line again.
#pragma once

#include <string>

#include "../common/defines.h"
#include "../device/ProtocolObj.h"
#include "../device/SerialPort.h"

// Buffers of one request/answer exchange on the line.
struct LineExchange {
    char frame[ProtocolObj::kBufSize] = {};
    char answer[ProtocolObj::kBufSize] = {};
    unsigned length = 0;  // 0: the frame is text and its length is measured
    // What the reader took from the answer.
    ProtocolObj::AnswerValue value;
    // The last line of the device whose reader took nothing from it.
    std::string unread;
    // The line took no frame (its adapter gone) and is closed.
    bool unsent = false;
};

class LineObj {
public:
    LineObj(unsigned answer_wait_ms, unsigned retry_pause_ms);

    // The line on `port` at `rate` is open afterwards: the open one when it
    // is that line, a new one otherwise.  False when it cannot be opened.
    bool Reach(const std::string& port, BaudRate rate);
    bool IsOpen() const;
    // Open, and no frame has gone out on it yet.
    bool IsFresh() const;
    void Close();

    // Sends the frame and waits, `tries` times at most, for a line that
    // `test` takes; true with that line in the answer buffer.
    bool Exchange(LineExchange& ex, unsigned tries, const SerialPort::AnswerTest& test);

private:
    SerialPort serial_port;
    std::string port;
    BaudRate rate = BR_9600;
    bool carried = false;  // a frame has gone out since the line was opened
};
