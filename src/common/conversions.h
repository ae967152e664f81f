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
// The one test of a decimal digit; UCharToInt is its value.
bool IsDigit(char c);
// White space as a formatted stream skips it.
bool IsBlank(char c);
int UCharToInt(unsigned char c);
// How many leading bytes of an answer field GetIntValueFromAnswer looks at.
constexpr unsigned kAnswerFieldDigits = 6;
// The decimal digits among the first six bytes of an answer field.
int GetIntValueFromAnswer(const char* field);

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
