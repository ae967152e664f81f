// The protocol object's answers: which number form each command's reader
// reads and within which limits, the one rule by which a reader takes a
// number, and the readers themselves.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "../common/classification.h"
#include "../common/conversions.h"
#include "DeviceObj.h"
#include "ProtocolObj.h"

namespace {

// "!" and the two address characters come before the body.
constexpr unsigned kBodyStart = 3;

// How a command's reader reads the number in an answer body.
enum class NumberForm {
    Whole,   // StrToInt of the whole body
    Digits,  // the digits among the body's first six characters; any sign is dropped
    Signed,  // the sign in the first character times the digits among the six after it
};

struct IntRule {
    const char* mnemonic;
    NumberForm form;
    int min;
    int max;
};

// Each command's number as the device reports it.  Its limits are those of
// the setting it reads, except where a device may report more: a measured
// value, an averaging of 200 and a PID band with a sign.
constexpr int kScale = DeviceObj::kScaleMax;
constexpr int kPid = DeviceObj::kPidMax;
const IntRule kIntRules[] = {
    {"Ba", NumberForm::Whole, 0, int(DeviceObj::kBrightnessMax)},
    {"Bd", NumberForm::Whole, 0, int(DeviceObj::kBrightnessMax)},
    {"Ib", NumberForm::Signed, 0, DeviceObj::kBreakVal10V},
    {"Ir", NumberForm::Signed, -99999, 99999},
    {"Sp", NumberForm::Digits, 0, int(DeviceObj::kPointPosMax)},
    {"Sb", NumberForm::Signed, -kScale, kScale},
    {"Se", NumberForm::Signed, -kScale, kScale},
    {"Sv", NumberForm::Digits, SCALE_LINEAR, SCALE_QUADRATIC},
    {"Bz", NumberForm::Digits, VIEW_COLUMN, VIEW_SPOT},
    {"Si", NumberForm::Digits, 0, 200},
    {"U1d", NumberForm::Signed, -kScale, kScale},
    {"U2d", NumberForm::Signed, -kScale, kScale},
    {"U3d", NumberForm::Signed, -kScale, kScale},
    {"U4d", NumberForm::Signed, -kScale, kScale},
    {"U1v", NumberForm::Digits, SP_OFF, SP_MORE},
    {"U2v", NumberForm::Digits, SP_OFF, SP_MORE},
    {"U1g", NumberForm::Signed, 0, DeviceObj::kHystMax},
    {"U2g", NumberForm::Signed, 0, DeviceObj::kHystMax},
    {"Pu", NumberForm::Signed, -kScale, kScale},
    {"Px", NumberForm::Signed, -kPid, kPid},
    {"Pd", NumberForm::Digits, 0, kPid},
    {"Pi", NumberForm::Digits, 0, kPid},
    {"Ia", NumberForm::Digits, 0, int(DeviceObj::kDiRegimMax)},
    {"Dt", NumberForm::Digits, 0, int(DeviceObj::kResetTimeLimit) - 1},
};
// Every on/off answer is read as digits.
constexpr NumberForm kFlagForm = NumberForm::Digits;

const IntRule* FindIntRule(const char* mnemonic)
{
    for (const IntRule& rule : kIntRules) {
        if (std::strcmp(rule.mnemonic, mnemonic) == 0)
            return &rule;
    }
    return nullptr;
}

// ---- The rule of numbers ----------------------------------------------------
//
// A reader takes a number only when its own reading of the body is the
// number the device wrote.  A device writes a number as blanks, a sign,
// blanks, digits with at most one point, and blanks.
// The line has no checksum, so nothing else is held against an answer:
// padding, a '+', a point that ends the number, a zero in a signed field's
// sign place are all taken whenever the reading comes out right.  What the
// reading gets wrong is refused: a '-' the digits reader drops, a digit it
// does not look at, a digit other than '0' in the sign's place, a fraction
// of a whole number, a number beyond an int.

// A number as the device wrote it.
struct WrittenNumber {
    bool negative = false;
    std::string digits;        // in order, the point left out
    std::size_t fraction = 0;  // how many of them follow the point
};

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

// Whether the body is one written number and nothing else.
bool ScanWritten(const char* body, WrittenNumber& number)
{
    const char* p = SkipBlanks(body);
    if (*p == '+' || *p == '-')
        number.negative = *p++ == '-';
    p = SkipBlanks(p);
    bool point = false;
    for (; IsDigit(*p) || (*p == '.' && !point); ++p) {
        if (*p == '.') {
            point = true;
        } else {
            number.digits += *p;
            number.fraction += point ? 1 : 0;
        }
    }
    return *SkipBlanks(p) == '\0' && !number.digits.empty();
}

// The written number as the reader of `form` means it: a signed field is
// fixed-point, its point held apart (+012.3 is 123); the other forms are
// whole numbers, so a fraction must be zeros.  False when it is no such
// number or lies beyond an int.
bool WrittenValue(const WrittenNumber& number, NumberForm form, long long& value)
{
    std::string digits = number.digits;
    if (form != NumberForm::Signed) {
        const std::size_t whole = digits.size() - number.fraction;
        if (digits.find_first_not_of('0', whole) != std::string::npos)
            return false;
        digits.resize(whole);
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    constexpr std::size_t kIntDigits = 10;
    if (digits.size() > kIntDigits)
        return false;
    value = 0;
    for (char c : digits)
        value = value * 10 + UCharToInt(static_cast<unsigned char>(c));
    value = number.negative ? -value : value;
    return true;
}

// The number the reader of `form` reads from the body.
int FormReading(const char* body, NumberForm form)
{
    switch (form) {
    case NumberForm::Whole:
        return StrToInt(body);
    case NumberForm::Signed:
        return body[0] == '\0'
                   ? 0
                   : GetSign(static_cast<unsigned char>(body[0])) * GetIntValueFromAnswer(body + 1);
    default:
        return GetIntValueFromAnswer(body);
    }
}

// The rule: true with `value` when the reading of `form` is the number the
// body holds; false, with `value` unchanged, otherwise.
bool ReadAsWritten(const char* body, NumberForm form, int& value)
{
    WrittenNumber written;
    long long number = 0;
    if (!ScanWritten(body, written) || !WrittenValue(written, form, number))
        return false;
    const int reading = FormReading(body, form);
    if (reading != number)
        return false;
    value = reading;
    return true;
}

// ---- Lines ------------------------------------------------------------------

// The two address characters, exactly as sent, follow the first character.
bool EchoesAt(const char* data, unsigned len, const std::string& addr)
{
    return data != nullptr && len >= kBodyStart && addr.size() == 2 && data[1] == addr[0] &&
           data[2] == addr[1];
}

// An answer starts with "!" and the address echo.
bool HasEcho(const char* data, unsigned len, const std::string& addr)
{
    return EchoesAt(data, len, addr) && data[0] == '!';
}

// Where the body of a line ends: at its line end or a zero byte, or after
// the `len` bytes.
unsigned BodyEnd(const char* data, unsigned len)
{
    unsigned end = kBodyStart;
    while (end < len && data[end] != '\r' && data[end] != '\n' && data[end] != '\0')
        ++end;
    return end;
}

// Whether the body fits the answer buffer whole; a body cut to it is not
// what the device sent.
bool BodyFits(const char* data, unsigned len)
{
    return BodyEnd(data, len) - kBodyStart < ProtocolObj::kBufSize;
}

// Whether a line holds its whole body: a line end after the address echo,
// no zero byte before it, and a body that fits the answer buffer.
bool IsWholeLine(const char* data, unsigned len)
{
    const unsigned end = BodyEnd(data, len);
    return end < len && data[end] != '\0' && BodyFits(data, len);
}

// A range code is the body's first two characters; what follows is not
// looked at.
bool StartsWithRangeCode(const char* body)
{
    return IsDigit(body[0]) && IsDigit(body[1]);
}

}  // namespace

// ---- Readers ------------------------------------------------------------------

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
    const unsigned body = BodyEnd(data, len) - kBodyStart;
    std::memcpy(answer, data + kBodyStart, std::min(body, kBufSize - 1));
    return true;
}

bool ProtocolObj::ParseNumberAnswer(const char* data, unsigned len)
{
    return ParsingAnswer(data, len) && BodyFits(data, len);
}

ProtocolObj::NumberRead ProtocolObj::ReadNumber(Reader reader, const char* data, unsigned len,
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
        return NumberRead::None;
    }
}

ProtocolObj::NumberRead ProtocolObj::ReadInt(const char* data, unsigned len, int& value)
{
    if (!IsItemInIntArray(last_request) || !ParseNumberAnswer(data, len))
        return NumberRead::None;
    const IntRule* rule = FindIntRule(last_request);
    if (rule == nullptr || !ReadAsWritten(answer, rule->form, value))
        return NumberRead::None;
    return IsInRange(value, rule->min, rule->max) ? NumberRead::WithinLimits
                                                  : NumberRead::OutsideLimits;
}

ProtocolObj::NumberRead ProtocolObj::ReadBool(const char* data, unsigned len, int& value)
{
    int n = 0;
    if (!IsItemInBoolArray(last_request) || !ParseNumberAnswer(data, len) ||
        !ReadAsWritten(answer, kFlagForm, n))
        return NumberRead::None;
    value = n != 0;
    return n == 0 || n == 1 ? NumberRead::WithinLimits : NumberRead::OutsideLimits;
}

// A code that names no range of the model's kind leaves `value` as it was.
ProtocolObj::NumberRead ProtocolObj::ReadRange(const char* data, unsigned len, int& value,
                                               bool (*decode)(unsigned char, unsigned char,
                                                              Ranges&))
{
    if (!IsLastRequest("Id") || !ParsingAnswer(data, len) || !StartsWithRangeCode(answer))
        return NumberRead::None;
    Ranges range = Ranges(value);
    if (!decode(static_cast<unsigned char>(answer[0]), static_cast<unsigned char>(answer[1]),
                range))
        return NumberRead::OutsideLimits;
    value = range;
    return NumberRead::WithinLimits;
}

bool ProtocolObj::GetIntValue(const char* data, unsigned len, int& value)
{
    return ReadNumber(Reader::Int, data, len, value) == NumberRead::WithinLimits;
}

bool ProtocolObj::GetBoolValue(const char* data, unsigned len, bool& value)
{
    int number = value;
    const bool within = ReadNumber(Reader::Bool, data, len, number) == NumberRead::WithinLimits;
    value = number != 0;
    return within;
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
    const bool within = ReadNumber(reader, data, len, value) == NumberRead::WithinLimits;
    range = Ranges(value);
    return within;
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

// ---- Judging a line ---------------------------------------------------------

ProtocolObj::Reply ProtocolObj::JudgeLine(Reader reader, const char* data, unsigned len,
                                          AnswerValue& value) const
{
    const bool whole = reader == Reader::Ack
                           ? EchoesAddress(data, len)
                           : HasEcho(data, len, addr_text) && IsWholeLine(data, len);
    if (!whole)
        return Reply::Foreign;
    // The reader itself decides, on a copy that may parse.
    ProtocolObj reading(*this);
    AnswerValue read = value;
    if (!reading.ReadAnswer(reader, data, len, read))
        return Reply::Unread;
    value = read;
    return Reply::Answer;
}

bool ProtocolObj::ReadAnswer(Reader reader, const char* data, unsigned len, AnswerValue& value)
{
    char text[kBufSize] = {};
    DevType type = DT_F5321_21;
    switch (reader) {
    case Reader::Ack:
        value.accepted = mode == TASK_WRITE ? GetWriteDone(data, len) : GetModeDone(data, len);
        return true;
    case Reader::Model:
        value.accepted = GetDeviceType(data, len, type);
        value.number = type;
        return value.accepted;
    case Reader::Text:
    case Reader::Checksum:
        value.accepted = reader == Reader::Text ? GetTextValue(data, len, text, sizeof text)
                                                : GetDevCRC(data, len, text, sizeof text);
        value.text = text;
        return value.accepted;
    default: {
        const NumberRead read = ReadNumber(reader, data, len, value.number);
        value.accepted = read == NumberRead::WithinLimits;
        return read != NumberRead::None;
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
