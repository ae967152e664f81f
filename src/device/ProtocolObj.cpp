// The protocol object: its address and the request frames it builds.
#include "ProtocolObj.h"

#include <cstdio>
#include <cstring>

#include "../common/classification.h"
#include "../common/conversions.h"

namespace {

// Upper bound that SetAddr clamps to, so SetAddr(300) stores 255 and derives addr_text from 255.
constexpr unsigned kMaxAddress = 255;
// Longest value text a frame carries (the cold-junction text), plus NUL.
constexpr unsigned kValueSize = 16;
// "U" + setpoint number + letter, plus NUL.
constexpr unsigned kSpMnemonicSize = 4;

// Picks the first character of a frame from its mode. TASK_WRITE, TASK_IDLE and any other value
// all fall to "#".
const char* PrefixOf(TaskMode m)
{
    switch (m) {
    case TASK_READ:
        return "$";
    case TASK_SERVICE:
        return "%";
    default:
        return "#";
    }
}

// Mnemonic of setpoint i (0 for the first): "U1d", "U2v", ...
void SpMnemonic(char (&out)[kSpMnemonicSize], unsigned i, const char* letter)
{
    // The output holds three characters plus NUL. For example, i = 1 with letter "v" gives "U2v",
    // which is the form the number rules of the answer readers are keyed by.
    std::snprintf(out, sizeof out, "%s%u%s", "U", i + 1, letter);
}

}  // namespace

// addr_text is derived here and again in each SetAddr. BuildFrame puts it into every frame, and
// the answer readers compare its two characters with the echo.
ProtocolObj::ProtocolObj(unsigned addr, unsigned chan)
    : address(addr), addr_text(DecToHex(addr)), channel(chan)
{
}

unsigned ProtocolObj::GetAddr() const
{
    return address;
}

void ProtocolObj::SetAddr(unsigned a)
{
    // Clamping keeps the stored address within what DecToHex is asked to convert, for example 256
    // becomes 255.
    address = a > kMaxAddress ? kMaxAddress : a;
    // The text is recomputed in step with the number, because frames and echo checks read only
    // addr_text.
    addr_text = DecToHex(address);
}

std::string ProtocolObj::GetLastRequest() const
{
    return last_request;
}

TaskMode ProtocolObj::GetMode() const
{
    return mode;
}

void ProtocolObj::SetMode(const char* cmd, TaskMode m)
{
    // Only the mnemonic is kept, cut to kBufSize - 1 characters, and a null cmd becomes empty. The
    // readers compare the next answer against it, and a mismatch makes them refuse the answer.
    std::snprintf(last_request, sizeof last_request, "%s", cmd != nullptr ? cmd : "");
    // The mode decides whether an acknowledgement goes through GetWriteDone or GetModeDone.
    // ParsingAnswer sets it back to TASK_IDLE.
    mode = m;
}

void ProtocolObj::ClearAnswer()
{
    // Zero-filling leaves the body later copied in by ParsingAnswer NUL-terminated, since at most
    // kBufSize - 1 bytes are copied.
    std::memset(answer, 0, sizeof answer);
}

// ---- request frames ----

void ProtocolObj::BuildFrame(char* buf, unsigned size, TaskMode m, const char* mnemonic,
                             const char* value)
{
    // With a null buf nothing is written, but the mnemonic and mode are still recorded. For an
    // address text "AB", channel 1 and RequestMeasure, the frame is "$AB1Ir" followed by CR.
    if (buf != nullptr)
        std::snprintf(buf, size, "%s%s%u%s%s%c", PrefixOf(m), addr_text.c_str(), channel,
                      mnemonic, value, '\r');
    // Recording happens on every build, so an answer is only read against the frame built last.
    SetMode(mnemonic, m);
}

void ProtocolObj::BuildNumberFrame(char* buf, unsigned size, TaskMode m, const char* mnemonic,
                                   unsigned v, int width)
{
    char value[kValueSize];
    // "%0*u" pads to width digits. Width 2 with v = 5 gives "05", width 3 with v = 20 gives "020",
    // and width 0 gives plain "5".
    std::snprintf(value, sizeof value, "%0*u", width, v);
    BuildFrame(buf, size, m, mnemonic, value);
}

void ProtocolObj::BuildFixPointFrame(char* buf, unsigned size, const char* mnemonic, int v,
                                     unsigned point, unsigned digits)
{
    char value[kFixPointFieldSize];
    // Fixed-point values are only ever sent in write frames, using the text
    // BuildStrFromIntAndPoint leaves in the field.
    BuildStrFromIntAndPoint(value, sizeof value, v, point, digits);
    BuildFrame(buf, size, TASK_WRITE, mnemonic, value);
}

void ProtocolObj::RequestDevData(char* buf, unsigned size, const std::string& cmd)
{
    BuildFrame(buf, size, TASK_READ, cmd.c_str(), "");
}

void ProtocolObj::RequestDeviceType(char* buf, unsigned size)
{
    BuildFrame(buf, size, TASK_READ, "Dn", "");
}

void ProtocolObj::RequestMeasure(char* buf, unsigned size)
{
    BuildFrame(buf, size, TASK_READ, "Ir", "");
}

void ProtocolObj::WriteNewAddress(char* buf, unsigned size, unsigned a)
{
    // The requested address is kept so GetWriteDone and EchoesAddress can accept the
    // acknowledgement that echoes it. GetWriteDone then moves the object to it through SetAddr.
    new_address = a;
    BuildFrame(buf, size, TASK_WRITE, "Da", DecToHex(a).c_str());
}

void ProtocolObj::WriteNewSpeed(char* buf, unsigned size, BaudRate r)
{
    // The enumerator's underlying value is sent unpadded.
    BuildNumberFrame(buf, size, TASK_WRITE, "Dv", static_cast<unsigned>(r), 0);
}

void ProtocolObj::WriteDiscreteBrightness(char* buf, unsigned size, unsigned v)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Ba", v, 2);
}

void ProtocolObj::WriteDigitalBrightness(char* buf, unsigned size, unsigned v)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Bd", v, 2);
}

void ProtocolObj::WriteBacklightState(char* buf, unsigned size, bool on)
{
    // The bool converts to 0 or 1.
    BuildNumberFrame(buf, size, TASK_WRITE, "Bl", on, 0);
}

void ProtocolObj::WriteFlashing(char* buf, unsigned size, bool on)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Bb", on, 0);
}

void ProtocolObj::WriteBreakVal(char* buf, unsigned size, int v, unsigned point)
{
    BuildFixPointFrame(buf, size, "Ib", v, point, 4);
}

void ProtocolObj::WriteDiRegim(char* buf, unsigned size, unsigned v)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Ia", v, 0);
}

void ProtocolObj::WriteDiResetTime(char* buf, unsigned size, unsigned v)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Dt", v, 0);
}

void ProtocolObj::WriteRange(char* buf, unsigned size, Ranges r)
{
    char value[kRangeCodeSize];
    BuildStrForRange(value, sizeof value, r);
    BuildFrame(buf, size, TASK_WRITE, "Id", value);
}

void ProtocolObj::WritePointPosVal(char* buf, unsigned size, unsigned p)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Sp", p, 0);
}

void ProtocolObj::WriteRangeMinVal(char* buf, unsigned size, int v, unsigned point,
                                   unsigned digits)
{
    BuildFixPointFrame(buf, size, "Sb", v, point, digits);
}

void ProtocolObj::WriteRangeMaxVal(char* buf, unsigned size, int v, unsigned point,
                                   unsigned digits)
{
    BuildFixPointFrame(buf, size, "Se", v, point, digits);
}

void ProtocolObj::WriteScaleType(char* buf, unsigned size, ScaleType t)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Sv", static_cast<unsigned>(t), 0);
}

void ProtocolObj::WriteScaleMidState(char* buf, unsigned size, bool on)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Sc", on, 0);
}

void ProtocolObj::WriteAvgPeriodVal(char* buf, unsigned size, unsigned v)
{
    // The averaging period is always three digits, so 5 is sent as "005".
    BuildNumberFrame(buf, size, TASK_WRITE, "Si", v, 3);
}

void ProtocolObj::WriteSpValue(char* buf, unsigned size, unsigned i, int v, unsigned point)
{
    char mnemonic[kSpMnemonicSize];
    // Setpoints are numbered from 0 here, so i = 2 builds mnemonic "U3d".
    SpMnemonic(mnemonic, i, "d");
    BuildFixPointFrame(buf, size, mnemonic, v, point, 4);
}

void ProtocolObj::WriteSpState(char* buf, unsigned size, unsigned i, bool on)
{
    char mnemonic[kSpMnemonicSize];
    SpMnemonic(mnemonic, i, "v");
    BuildNumberFrame(buf, size, TASK_WRITE, mnemonic, on, 0);
}

void ProtocolObj::WriteSpType(char* buf, unsigned size, unsigned i, SpType t)
{
    char mnemonic[kSpMnemonicSize];
    // This uses the same "v" mnemonic as WriteSpState, so both frames are acknowledged and read
    // back under the same mnemonic.
    SpMnemonic(mnemonic, i, "v");
    BuildNumberFrame(buf, size, TASK_WRITE, mnemonic, static_cast<unsigned>(t), 0);
}

void ProtocolObj::WriteSpHysteresis(char* buf, unsigned size, unsigned i, int v,
                                    unsigned point)
{
    char mnemonic[kSpMnemonicSize];
    SpMnemonic(mnemonic, i, "g");
    BuildFixPointFrame(buf, size, mnemonic, v, point, 4);
}

void ProtocolObj::WriteSpRelay(char* buf, unsigned size, unsigned i, bool on)
{
    char mnemonic[kSpMnemonicSize];
    SpMnemonic(mnemonic, i, "r");
    BuildNumberFrame(buf, size, TASK_WRITE, mnemonic, on, 0);
}

void ProtocolObj::WritePidSP(char* buf, unsigned size, int v, unsigned point)
{
    BuildFixPointFrame(buf, size, "Pu", v, point, 4);
}

void ProtocolObj::WritePidField(char* buf, unsigned size, int v, unsigned point)
{
    BuildFixPointFrame(buf, size, "Px", v, point, 4);
}

void ProtocolObj::WritePidDiff(char* buf, unsigned size, int v)
{
    // Four-digit padding: 12 is sent as "0012".
    BuildNumberFrame(buf, size, TASK_WRITE, "Pd", static_cast<unsigned>(v), 4);
}

void ProtocolObj::WritePidIntegrate(char* buf, unsigned size, int v)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Pi", static_cast<unsigned>(v), 4);
}

void ProtocolObj::WriteScaleViewDate(char* buf, unsigned size, ScaleView v)
{
    BuildNumberFrame(buf, size, TASK_WRITE, "Bz", static_cast<unsigned>(v), 0);
}

void ProtocolObj::WriteColdLap(char* buf, unsigned size, const char* text)
{
    // The device takes at most 15 characters of the typed temperature.
    char value[kValueSize];
    // Longer text is cut to 15 characters by the NUL-terminated copy.
    std::snprintf(value, sizeof value, "%s", text != nullptr ? text : "");
    // This shares the "Dt" mnemonic with WriteDiResetTime, so an answer read after it is judged by
    // the "Dt" number rule.
    BuildFrame(buf, size, TASK_WRITE, "Dt", value);
}

void ProtocolObj::WriteHexVal(char* buf, unsigned size, const std::string& text)
{
    BuildFrame(buf, size, TASK_WRITE, "Ih", text.c_str());
}

void ProtocolObj::WriteHexVal(char* buf, unsigned size, unsigned short code)
{
    // The code bytes may be zero, so they are placed one by one after the
    // text part of the frame instead of going through a format string.
    const char* mnemonic = "Ih";
    // The mode is recorded before the buffer checks, so even a call that writes nothing leaves the
    // object expecting a write acknowledgement.
    SetMode(mnemonic, TASK_WRITE);
    if (buf == nullptr || size == 0)
        return;
    // head is the length snprintf would produce. If it does not fit, pos starts at or beyond size,
    // the loop adds nothing, and the last byte becomes NUL.
    const int head = std::snprintf(buf, size, "%s%s%u%s", PrefixOf(TASK_WRITE),
                                   addr_text.c_str(), channel, mnemonic);
    // The low byte comes first: code 0x1234 appends 0x34, 0x12 and then CR.
    const char tail[] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8), '\r'};
    unsigned pos = head > 0 ? static_cast<unsigned>(head) : 0;
    for (char c : tail) {
        // One slot is always kept for the terminating NUL.
        if (pos + 1 >= size)
            break;
        buf[pos++] = c;
    }
    // With a two-character address text and a one-digit channel, head is 6 and pos ends at 9,
    // which is kRawHexFrameLength. A zero code byte ends the string early, so only that length
    // tells where the frame ends.
    buf[pos < size ? pos : size - 1] = '\0';
}

void ProtocolObj::WriteCalibrationStatus(char* buf, unsigned size, bool on)
{
    // Service frames carry the "%" prefix, and their answers are acknowledged through GetModeDone
    // rather than GetWriteDone.
    BuildNumberFrame(buf, size, TASK_SERVICE, "Rc", on, 0);
}

void ProtocolObj::WriteCalibrationZero(char* buf, unsigned size)
{
    BuildFrame(buf, size, TASK_SERVICE, "Cb", "");
}

void ProtocolObj::WriteCalibrationMax(char* buf, unsigned size)
{
    BuildFrame(buf, size, TASK_SERVICE, "Ce", "");
}

void ProtocolObj::WriteColdLapState(char* buf, unsigned size, bool on)
{
    BuildNumberFrame(buf, size, TASK_SERVICE, "Rt", on, 0);
}
