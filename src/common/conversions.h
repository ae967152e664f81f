// Text and number conversions: fixed-point texts, hexadecimal forms, digit
// fields of device answers and the user's input texts.
#pragma once

#include <cstddef>
#include <string>

constexpr int kNotADigit = 2147483647;

// Decimal int at the start of the text, read like a formatted stream does;
// 0 for a text without a leading number (the empty text included).
int StrToInt(const std::string& text);
std::string GetStrFromInt(int value);
// Two upper-case hexadecimal digits of the low byte.
std::string DecToHex(unsigned value);
// Upper-case hexadecimal form of the truncated code, at least four digits.
std::string GetStrHexCod(float code);
int GetSign(unsigned char c);
int UCharToInt(unsigned char c);
// How many leading bytes of an answer field GetIntValueFromAnswer looks at.
constexpr unsigned kAnswerFieldDigits = 6;
// The decimal digits among the first six bytes of an answer field.
int GetIntValueFromAnswer(const char* field);
// Where a decimal number stands at the start of a text, read the way a
// formatted stream reads an int (blanks, one sign, digits), and the point and
// digits of a fraction that may follow it.  StrToInt is its value.
struct NumberScan {
    int value = 0;              // the sign and the whole digits, kept within the int range
    bool in_range = true;       // the whole digits fit an int
    bool negative = false;
    std::size_t digits_at = 0;  // the first whole digit, after the blanks and the sign
    std::size_t whole_end = 0;  // after the whole digits
    std::size_t end = 0;        // after the point and the fraction; whole_end without a point

    std::size_t FractionDigits() const { return end > whole_end ? end - whole_end - 1 : 0; }
    std::size_t Digits() const { return whole_end - digits_at + FractionDigits(); }
    // After the last digit.
    std::size_t DigitsEnd() const { return FractionDigits() > 0 ? end : whole_end; }
};
NumberScan ScanNumber(const char* text, std::size_t len);

// How a reader of device answers converts a number.
enum class AnswerNumber {
    Whole,       // StrToInt of the whole text
    Plain,       // GetIntValueFromAnswer: the digits among the first six bytes
    FixedPoint,  // GetIntValueFromAnswer of the digits after a sign, with a point among them
};
// A reader takes a number only where its conversion gives the number the
// device wrote: the text is that number and nothing else, every digit is one
// the conversion reads, and a point either ends the number or, in a
// fixed-point field, stands among its digits.  Blanks and a sign may lead a
// whole or plain number; a plain number drops its sign, so it takes no '-'
// but before a zero; a fixed-point field holds digits and the point alone.
// False, with `value` unchanged, otherwise.
bool ReadAnswerNumber(const char* text, AnswerNumber form, int& value);

std::string GetFixPointStr(int value, unsigned point, unsigned digits);
std::string GetFixPointStrNoSign(int value, unsigned point);
float GetFixPointValue(int value, unsigned short point);

// Size of the buffer BuildStrFromIntAndPoint needs: sign, five digits, point, NUL.
constexpr std::size_t kFixPointFieldSize = 8;
// Value field of a write frame; writes at most `size` bytes including the NUL.
void BuildStrFromIntAndPoint(char* buf, std::size_t size, int value, unsigned point,
                             unsigned digits);

int ConvertInputText(const std::string& text, unsigned char count);
int ConvertSimpleInputText(const std::string& text);
std::string CheckFileName(const std::string& name);
void ReplaceInStr(char* buf, unsigned short len, char from, char to);
void DivWidth(unsigned short* parts, unsigned short count, unsigned short total,
              unsigned char start);
const char* PrBool(bool b);
