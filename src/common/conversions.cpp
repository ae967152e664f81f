#include "conversions.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The decimal digits of the text, in order; every other byte is dropped.
std::string KeepDigits(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (IsDigit(c)) {
            digits += c;
        }
    }
    return digits;
}

// |value| without the overflow of abs(INT_MIN).
unsigned long long Magnitude(int value)
{
    return value < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(value))
                     : static_cast<unsigned long long>(value);
}

std::string Format(const char* format, unsigned long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Copies as much of the text as fits and always ends with a NUL.
void CopyToBuffer(char* buf, std::size_t size, const std::string& text)
{
    if (buf == nullptr || size == 0) {
        return;
    }
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(buf, text.data(), count);
    buf[count] = '\0';
}

}  // namespace

int StrToInt(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (negative || text[pos] == '+')) {
        ++pos;
    }
    // Past the int range the number stays at its limit.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        magnitude = std::min(magnitude * 10 + UCharToInt(static_cast<unsigned char>(text[pos])),
                             limit);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::string GetStrFromInt(int value)
{
    return std::to_string(value);
}

std::string DecToHex(unsigned value)
{
    return Format("%02llX", value & 0xFFu);
}

std::string GetStrHexCod(float code)
{
    // Clamp before truncating: a float outside the int range has no int value.
    int truncated = 0;
    if (code >= 2147483648.0f) {
        truncated = INT_MAX;
    } else if (code <= -2147483648.0f) {
        truncated = INT_MIN;
    } else if (code == code) {
        truncated = static_cast<int>(code);
    }
    return Format("%04llX", static_cast<unsigned>(truncated));
}

int GetSign(unsigned char c)
{
    return c == '-' ? -1 : 1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int UCharToInt(unsigned char c)
{
    return IsDigit(static_cast<char>(c)) ? c - '0' : kNotADigit;
}

int GetIntValueFromAnswer(const char* field)
{
    if (field == nullptr) {
        return 0;
    }
    return StrToInt(KeepDigits(std::string(field, strnlen(field, kAnswerFieldDigits))));
}

std::string GetFixPointStr(int value, unsigned point, unsigned digits)
{
    std::string text = "00000" + std::to_string(Magnitude(value));
    if (text.size() < digits) {
        text.insert(0, digits - text.size(), '0');
    }
    text.erase(0, text.size() - digits);
    // A point beyond the digits has no place in the text: put it in front.
    point = std::min(point, digits);
    if (point > 0) {
        text.insert(digits - point, 1, '.');
    }
    return (value < 0 ? "-" : "+") + text;
}

std::string GetFixPointStrNoSign(int value, unsigned point)
{
    return GetFixPointStr(value, point, 4).substr(1);
}

float GetFixPointValue(int value, unsigned short point)
{
    double divisor = 1.0;
    for (unsigned short i = 0; i < point; ++i) {
        divisor *= 10.0;
    }
    return static_cast<float>(static_cast<float>(value) / divisor);
}

void BuildStrFromIntAndPoint(char* buf, std::size_t size, int value, unsigned point,
                             unsigned digits)
{
    const std::string formatted = Format(digits == 4 ? "%04llu" : "%05llu", Magnitude(value));
    const long long point_at = static_cast<long long>(digits) - static_cast<long long>(point);
    std::string field(1, value < 0 ? '-' : '+');
    for (std::size_t i = 0;; ++i) {
        if (static_cast<long long>(i) == point_at) {
            field += '.';
        }
        if (i == formatted.size()) {
            break;
        }
        field += formatted[i];
    }
    CopyToBuffer(buf, size, field);
}

int ConvertInputText(const std::string& text, unsigned char count)
{
    const int sign = !text.empty() && text[0] == '-' ? -1 : 1;
    const std::string digits = (KeepDigits(text) + "0000").substr(0, count);
    return sign * StrToInt(digits);
}

int ConvertSimpleInputText(const std::string& text)
{
    return StrToInt(KeepDigits(text));
}

std::string CheckFileName(const std::string& name)
{
    constexpr std::string_view kForbidden = "<>|?*+%!@";
    std::string cleaned;
    for (char c : name) {
        if (c == '.') {
            break;
        }
        if (kForbidden.find(c) == std::string_view::npos) {
            cleaned += c;
        }
    }
    return cleaned;
}

void ReplaceInStr(char* buf, unsigned short len, char from, char to)
{
    if (buf == nullptr) {
        return;
    }
    std::replace(buf, buf + len, from, to);
}

void DivWidth(unsigned short* parts, unsigned short count, unsigned short total,
              unsigned char start)
{
    if (parts == nullptr || count == 0) {
        return;
    }
    std::fill(parts, parts + count, static_cast<unsigned short>(total / count));
    // The extra units go to every second part from `start`; with an even count
    // that walk covers only half of the parts, so it moves on to the other half
    // and no part gets two units.
    const unsigned remainder = total % count;
    const bool even = count % 2 == 0;
    for (unsigned k = 0; k < remainder; ++k) {
        const unsigned shift = even ? 2 * k / count : 0;
        ++parts[(start + 2 * k + shift) % count];
    }
}

const char* PrBool(bool b)
{
    return b ? "True" : "False";
}
