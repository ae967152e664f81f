/*
 * Wraps one SerialPort together with the port and rate it was last set to, so Reach reopens it
 * only when they change. carried records whether a frame has gone out since the last opening.
 * Exchange sends one frame and records whether the port stayed open.
 */
#include "LineObj.h"

#include <cstring>

LineObj::LineObj(unsigned answer_wait_ms, unsigned retry_pause_ms)
    : serial_port(answer_wait_ms, retry_pause_ms)
{
}

bool LineObj::Reach(const std::string& to_port, BaudRate to_rate)
{
    if (serial_port.IsOpen() && port == to_port && rate == to_rate)
        return true;
    serial_port.SetPortSettings(to_port, to_rate);
    port = to_port;
    rate = to_rate;
    carried = false;
    return serial_port.OpenNBPort();
}

bool LineObj::IsOpen() const
{
    return serial_port.IsOpen();
}

bool LineObj::IsFresh() const
{
    return serial_port.IsOpen() && !carried;
}

void LineObj::Close()
{
    serial_port.ClosePort();
}

bool LineObj::Exchange(LineExchange& ex, unsigned tries, const SerialPort::AnswerTest& test)
{
    // A frame of length 0 is measured with strnlen, bounded by the buffer size, so an unterminated
    // frame sends the whole buffer.
    const unsigned length =
        ex.length != 0 ? ex.length : unsigned(strnlen(ex.frame, sizeof ex.frame));
    const bool answered =
        serial_port.SendNBData(ex.frame, length, ex.answer, sizeof ex.answer, tries, test);
    // The serial port closes a line that takes no frame.
    ex.unsent = !serial_port.IsOpen();
    carried = carried || !ex.unsent;
    return answered;
}
