#include "ProtocolObj.h"

#include <cstdio>
#include <cstring>

#include "../common/classification.h"
#include "../common/conversions.h"
#include "DeviceObj.h"

namespace {

constexpr unsigned kMaxAddress = 255;
// Longest value text a frame carries (the cold-junction text), plus NUL.
constexpr unsigned kValueSize = 16;
// "U" + setpoint number + letter, plus NUL.
constexpr unsigned kSpMnemonicSize = 4;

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
    std::snprintf(out, sizeof out, "%s%u%s", "U", i + 1, letter);
}

// The two address characters, exactly as sent, follow the first character.
bool EchoesAt(const char* data, unsigned len, const std::string& addr)
{
    return data != nullptr && len >= 3 && addr.size() == 2 && data[1] == addr[0] &&
           data[2] == addr[1];
}

// An answer starts with "!" and the address echo.
bool HasEcho(const char* data, unsigned len, const std::string& addr)
{
    return EchoesAt(data, len, addr) && data[0] == '!';
}

// Whether a line holds its whole body: a line end after the address echo,
// and no zero byte before it.
bool IsWholeLine(const char* data, unsigned len)
{
    for (unsigned i = 3; i < len && data[i] != '\0'; ++i) {
        if (data[i] == '\r' || data[i] == '\n')
            return true;
    }
    return false;
}

bool IsDigitChar(char c)
{
    return UCharToInt(static_cast<unsigned char>(c)) != kNotADigit;
}

enum IntForm {
    FORM_WHOLE,   // the whole body read as a decimal int
    FORM_SIGNED,  // the sign in the first character times the digits after it
    FORM_DIGITS,  // the digits of the body
};

struct IntRule {
    const char* mnemonic;
    IntForm form;
    int min;
    int max;
};

// Each command's number as the device reports it.  Its limits are those of
// the setting it reads, except where a device may report more: a measured
// value, an averaging of 200 and a PID band with a sign.
constexpr int kScale = DeviceObj::kScaleMax;
constexpr int kPid = DeviceObj::kPidMax;
const IntRule kIntRules[] = {
    {"Ba", FORM_WHOLE, 0, int(DeviceObj::kBrightnessMax)},
    {"Bd", FORM_WHOLE, 0, int(DeviceObj::kBrightnessMax)},
    {"Ib", FORM_SIGNED, 0, DeviceObj::kBreakVal10V},
    {"Ir", FORM_SIGNED, -99999, 99999},
    {"Sp", FORM_DIGITS, 0, int(DeviceObj::kPointPosMax)},
    {"Sb", FORM_SIGNED, -kScale, kScale},
    {"Se", FORM_SIGNED, -kScale, kScale},
    {"Sv", FORM_DIGITS, SCALE_LINEAR, SCALE_QUADRATIC},
    {"Bz", FORM_DIGITS, VIEW_COLUMN, VIEW_SPOT},
    {"Si", FORM_DIGITS, 0, 200},
    {"U1d", FORM_SIGNED, -kScale, kScale},
    {"U2d", FORM_SIGNED, -kScale, kScale},
    {"U3d", FORM_SIGNED, -kScale, kScale},
    {"U4d", FORM_SIGNED, -kScale, kScale},
    {"U1v", FORM_DIGITS, SP_OFF, SP_MORE},
    {"U2v", FORM_DIGITS, SP_OFF, SP_MORE},
    {"U1g", FORM_SIGNED, 0, DeviceObj::kHystMax},
    {"U2g", FORM_SIGNED, 0, DeviceObj::kHystMax},
    {"Pu", FORM_SIGNED, -kScale, kScale},
    {"Px", FORM_SIGNED, -kPid, kPid},
    {"Pd", FORM_DIGITS, 0, kPid},
    {"Pi", FORM_DIGITS, 0, kPid},
    {"Ia", FORM_DIGITS, 0, int(DeviceObj::kDiRegimMax)},
    {"Dt", FORM_DIGITS, 0, int(DeviceObj::kResetTimeLimit) - 1},
};

const IntRule* FindIntRule(const char* mnemonic)
{
    for (const IntRule& rule : kIntRules) {
        if (std::strcmp(rule.mnemonic, mnemonic) == 0)
            return &rule;
    }
    return nullptr;
}

// Converts a body the way the reader of `form` reads it, when that reading
// is the number the device wrote: a signed number has a sign or a blank in
// its first character and a fixed-point field after it.
bool ConvertBody(const char* body, IntForm form, int& value)
{
    int digits = 0;
    switch (form) {
    case FORM_WHOLE:
        return ReadAnswerNumber(body, AnswerNumber::Whole, value);
    case FORM_SIGNED:
        if (body[0] != '+' && body[0] != '-' && body[0] != ' ')
            return false;
        if (!ReadAnswerNumber(body + 1, AnswerNumber::FixedPoint, digits))
            return false;
        value = GetSign(static_cast<unsigned char>(body[0])) * digits;
        return true;
    default:
        return ReadAnswerNumber(body, AnswerNumber::Plain, value);
    }
}

// A range code is the body's first two characters; what follows is not
// looked at.
bool StartsWithRangeCode(const char* body)
{
    return IsDigitChar(body[0]) && IsDigitChar(body[1]);
}

}  // namespace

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
    address = a > kMaxAddress ? kMaxAddress : a;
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
    std::snprintf(last_request, sizeof last_request, "%s", cmd != nullptr ? cmd : "");
    mode = m;
}

void ProtocolObj::ClearAnswer()
{
    std::memset(answer, 0, sizeof answer);
}

// ---- request frames ----

void ProtocolObj::BuildFrame(char* buf, unsigned size, TaskMode m, const char* mnemonic,
                             const char* value)
{
    if (buf != nullptr)
        std::snprintf(buf, size, "%s%s%u%s%s%c", PrefixOf(m), addr_text.c_str(), channel,
                      mnemonic, value, '\r');
    SetMode(mnemonic, m);
}

void ProtocolObj::BuildNumberFrame(char* buf, unsigned size, TaskMode m, const char* mnemonic,
                                   unsigned v, int width)
{
    char value[kValueSize];
    std::snprintf(value, sizeof value, "%0*u", width, v);
    BuildFrame(buf, size, m, mnemonic, value);
}

void ProtocolObj::BuildFixPointFrame(char* buf, unsigned size, const char* mnemonic, int v,
                                     unsigned point, unsigned digits)
{
    char value[kFixPointFieldSize];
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
    new_address = a;
    BuildFrame(buf, size, TASK_WRITE, "Da", DecToHex(a).c_str());
}

void ProtocolObj::WriteNewSpeed(char* buf, unsigned size, BaudRate r)
{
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
    BuildNumberFrame(buf, size, TASK_WRITE, "Si", v, 3);
}

void ProtocolObj::WriteSpValue(char* buf, unsigned size, unsigned i, int v, unsigned point)
{
    char mnemonic[kSpMnemonicSize];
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
    std::snprintf(value, sizeof value, "%s", text != nullptr ? text : "");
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
    SetMode(mnemonic, TASK_WRITE);
    if (buf == nullptr || size == 0)
        return;
    const int head = std::snprintf(buf, size, "%s%s%u%s", PrefixOf(TASK_WRITE),
                                   addr_text.c_str(), channel, mnemonic);
    const char tail[] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8), '\r'};
    unsigned pos = head > 0 ? static_cast<unsigned>(head) : 0;
    for (char c : tail) {
        if (pos + 1 >= size)
            break;
        buf[pos++] = c;
    }
    buf[pos < size ? pos : size - 1] = '\0';
}

void ProtocolObj::WriteCalibrationStatus(char* buf, unsigned size, bool on)
{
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

// ---- answers ----

bool ProtocolObj::IsLastRequest(const char* mnemonic) const
{
    return std::strcmp(last_request, mnemonic) == 0;
}

bool ProtocolObj::ParsingAnswer(const char* data, unsigned len)
{
    mode = TASK_IDLE;
    if (!HasEcho(data, len, addr_text))
        return false;
    ClearAnswer();
    unsigned out = 0;
    for (unsigned i = 3; i < len && out < sizeof answer - 1; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n' || c == '\0')
            break;
        answer[out++] = c;
    }
    return true;
}

ProtocolObj::Reading ProtocolObj::ReadNumber(Reader reader, const char* data, unsigned len,
                                             int& value)
{
    switch (reader) {
    case Reader::Int:
        return ReadInt(data, len, value);
    case Reader::Bool:
        return ReadBool(data, len, value);
    case Reader::Range:
        return ReadRange(data, len, value, GetRangeById);
    case Reader::UniversalRange:
        return ReadRange(data, len, value, GetUniversalRangeById);
    default:
        return Reading::None;
    }
}

ProtocolObj::Reading ProtocolObj::ReadInt(const char* data, unsigned len, int& value)
{
    if (!IsItemInIntArray(last_request) || !ParsingAnswer(data, len))
        return Reading::None;
    const IntRule* rule = FindIntRule(last_request);
    if (rule == nullptr || !ConvertBody(answer, rule->form, value))
        return Reading::None;
    return IsInRange(value, rule->min, rule->max) ? Reading::Inside : Reading::Outside;
}

ProtocolObj::Reading ProtocolObj::ReadBool(const char* data, unsigned len, int& value)
{
    int n = 0;
    if (!IsItemInBoolArray(last_request) || !ParsingAnswer(data, len) ||
        !ConvertBody(answer, FORM_DIGITS, n))
        return Reading::None;
    value = n != 0;
    return n == 0 || n == 1 ? Reading::Inside : Reading::Outside;
}

// A code that names no range of the model's kind leaves `value` as it was.
ProtocolObj::Reading ProtocolObj::ReadRange(const char* data, unsigned len, int& value,
                                            bool (*decode)(unsigned char, unsigned char, Ranges&))
{
    if (!IsLastRequest("Id") || !ParsingAnswer(data, len) || !StartsWithRangeCode(answer))
        return Reading::None;
    Ranges range = Ranges(value);
    if (!decode(static_cast<unsigned char>(answer[0]), static_cast<unsigned char>(answer[1]),
                range))
        return Reading::Outside;
    value = range;
    return Reading::Inside;
}

bool ProtocolObj::GetIntValue(const char* data, unsigned len, int& value)
{
    return ReadNumber(Reader::Int, data, len, value) == Reading::Inside;
}

bool ProtocolObj::GetBoolValue(const char* data, unsigned len, bool& value)
{
    int number = value;
    const bool inside = ReadNumber(Reader::Bool, data, len, number) == Reading::Inside;
    value = number != 0;
    return inside;
}

bool ProtocolObj::GetDeviceType(const char* data, unsigned len, DevType& type)
{
    if (!IsLastRequest("Dn") || !ParsingAnswer(data, len))
        return false;
    return GetDevTypeFromName(static_cast<const char*>(answer), type);
}

bool ProtocolObj::GetRangeValue(const char* data, unsigned len, Ranges& range)
{
    return GetRange(Reader::Range, data, len, range);
}

bool ProtocolObj::GetUniversRangeValue(const char* data, unsigned len, Ranges& range)
{
    return GetRange(Reader::UniversalRange, data, len, range);
}

bool ProtocolObj::GetRange(Reader reader, const char* data, unsigned len, Ranges& range)
{
    int value = range;
    const bool inside = ReadNumber(reader, data, len, value) == Reading::Inside;
    range = Ranges(value);
    return inside;
}

bool ProtocolObj::GetDevCRC(const char* data, unsigned len, char* buf, unsigned size)
{
    return IsLastRequest("Dc") && GetTextValue(data, len, buf, size);
}

// The text starts at the body's second character; a body without one
// carries no text.
bool ProtocolObj::GetTextValue(const char* data, unsigned len, char* buf, unsigned size)
{
    if (!ParsingAnswer(data, len) || answer[0] == '\0' || answer[1] == '\0')
        return false;
    if (buf != nullptr && size > 0)
        std::snprintf(buf, size, "%s", answer + 1);
    return true;
}

bool ProtocolObj::GetWriteDone(const char* data, unsigned len)
{
    if (mode != TASK_WRITE)
        return false;
    if (!IsLastRequest("Da"))
        return ParsingAnswer(data, len);
    // After an address change the device answers from its new address.
    if (!HasEcho(data, len, DecToHex(new_address)))
        return false;
    SetAddr(new_address);
    mode = TASK_IDLE;
    ClearAnswer();
    return true;
}

bool ProtocolObj::GetModeDone(const char* data, unsigned len)
{
    return ParsingAnswer(data, len);
}

ProtocolObj::Reply ProtocolObj::JudgeLine(Reader reader, const char* data, unsigned len,
                                          Taken& taken) const
{
    const bool whole = reader == Reader::Ack
                           ? EchoesAddress(data, len)
                           : HasEcho(data, len, addr_text) && IsWholeLine(data, len);
    if (!whole)
        return Reply::Foreign;
    // The reader itself decides, on a copy that may parse.
    ProtocolObj reading(*this);
    Taken read = taken;
    if (!reading.Take(reader, data, len, read))
        return Reply::Unread;
    taken = read;
    return Reply::Taken;
}

bool ProtocolObj::Take(Reader reader, const char* data, unsigned len, Taken& taken)
{
    char text[kBufSize] = {};
    DevType type = DT_F5321_21;
    switch (reader) {
    case Reader::Ack:
        taken.inside = mode == TASK_WRITE ? GetWriteDone(data, len) : GetModeDone(data, len);
        return true;
    case Reader::Model:
        taken.inside = GetDeviceType(data, len, type);
        taken.number = type;
        return taken.inside;
    case Reader::Text:
    case Reader::Checksum:
        taken.inside = reader == Reader::Text ? GetTextValue(data, len, text, sizeof text)
                                              : GetDevCRC(data, len, text, sizeof text);
        taken.text = text;
        return taken.inside;
    default: {
        const Reading reading = ReadNumber(reader, data, len, taken.number);
        taken.inside = reading == Reading::Inside;
        return reading != Reading::None;
    }
    }
}

bool ProtocolObj::EchoesAddress(const char* data, unsigned len) const
{
    return EchoesAt(data, len, addr_text) ||
           (mode == TASK_WRITE && IsLastRequest("Da") &&
            EchoesAt(data, len, DecToHex(new_address)));
}

bool ProtocolObj::GetNumberLimits(const std::string& mnemonic, int& min, int& max)
{
    const IntRule* rule = FindIntRule(mnemonic.c_str());
    if (rule == nullptr)
        return false;
    min = rule->min;
    max = rule->max;
    return true;
}
