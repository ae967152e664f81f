/*
 * Pins the text and number conversions of common/conversions.h with table-driven GoogleTest cases.
 * These cover integer parsing that saturates, hex formatting, sign and digit reading of answer
 * fields, fixed-point text with a sign and a point, input-text parsing, file-name cleaning,
 * in-place character replacement and splitting a width into near-equal parts. Functions that write
 * into a caller's buffer are checked by filling it with 'X' first and testing that no byte at or
 * past the given size changed. The tests share no state.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/conversions.h"

namespace {

// Parsing follows stream extraction: leading whitespace is skipped, one sign is read, and digits
// run until the first non-digit. No digits gives 0, as does a sign followed by a blank. Values
// past the int range saturate, so "2147483648" gives INT_MAX and "-2147483649" gives INT_MIN.
TEST(StrToIntTest, ReadsLeadingNumberLikeAStream)
{
    struct Case {
        std::string text;
        int expected;
    };
    const std::vector<Case> cases = {
        {"42", 42},
        {"  42abc", 42},
        {"\t\n7", 7},
        {"-17", -17},
        {"+5", 5},
        {"007", 7},
        {"x9", 0},
        {"", 0},
        {"   ", 0},
        {"+", 0},
        {"- 5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Only the low byte is formatted, as two upper-case hex digits: 256 gives "00" and 0x1234 gives
// "34".
TEST(HexTest, DecToHexKeepsTheLowByte)
{
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "00"}, {10, "0A"}, {200, "C8"}, {255, "FF"}, {256, "00"}, {0x1234, "34"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecToHex(c.first), c.second) << c.first;
    }
}

// The float is truncated toward zero, so 10.9 gives "000A" and -0.9 gives "0000", then printed in
// upper-case hex with at least four digits. Longer codes are not cut: 70000 gives "11170".
// Negative codes show as 32-bit two's complement, -1 giving "FFFFFFFF", and NaN gives "0000".
TEST(HexTest, GetStrHexCodPadsToFourDigits)
{
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0000"},      {10.9f, "000A"},     {4095.0f, "0FFF"},
        {65535.0f, "FFFF"},  {70000.0f, "11170"}, {62415.285f, "F3CF"},
        {-0.9f, "0000"},     {-1.0f, "FFFFFFFF"},
        // Outside the int range the code is clamped instead of overflowing.
        {1e10f, "7FFFFFFF"}, {-1e10f, "80000000"}, {std::nanf(""), "0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStrHexCod(c.first), c.second) << c.first;
    }
}

// Any byte other than '-' counts as positive, digits included.
TEST(DigitTest, SignAndDigitOfAByte)
{
    EXPECT_EQ(GetSign('-'), -1);
    EXPECT_EQ(GetSign('+'), 1);
    EXPECT_EQ(GetSign('7'), 1);
    EXPECT_EQ(UCharToInt('0'), 0);
    EXPECT_EQ(UCharToInt('9'), 9);
    // The length argument keeps all five bytes of the literal, and the appended '\0' adds a sixth.
    // '/' and ':' sit just outside '0'..'9', and each of the six bytes must give kNotADigit.
    for (unsigned char c : std::string("/:. \xB0", 5) + '\0') {
        EXPECT_EQ(UCharToInt(c), kNotADigit) << int(c);
    }
}

// Only the first six bytes are read, and every non-digit among them is skipped, signs included.
// "+0123.4" yields 123 because its 4 is the seventh byte, "-05000" yields 5000, and "1 2.3x"
// yields 123.
TEST(GetIntValueFromAnswerTest, TakesDigitsOfTheFirstSixBytes)
{
    struct Case {
        const char* field;
        int expected;
    };
    const std::vector<Case> cases = {
        {"+0123.4", 123}, {"-05000", 5000}, {"12", 12},     {"123456", 123456},
        {"1234567", 123456}, {"", 0},       {"ab", 0},      {"1 2.3x", 123},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetIntValueFromAnswer(c.field), c.expected) << c.field;
    }
    // Stops at the NUL and never reads past it.
    const char field[] = {'1', '2', '\0', '3', '4', '5'};
    EXPECT_EQ(GetIntValueFromAnswer(field), 12);
    // A null field gives 0.
    EXPECT_EQ(GetIntValueFromAnswer(nullptr), 0);
}

// The magnitude is padded with zeros to the digit count, the point goes that many places from the
// right, and the sign is always written: 123 with point 1 and 4 digits becomes "0123" and then
// "+012.3". On overflow only the last digits survive, so INT_MIN keeps the last four digits of
// 2147483648, giving "-3648".
TEST(FixPointTest, GetFixPointStr)
{
    struct Case {
        int value;
        unsigned point;
        unsigned digits;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 4, "+0000"},
        {123, 1, 4, "+012.3"},
        {-5, 2, 4, "-00.05"},
        {123, 3, 4, "+0.123"},
        {123, 4, 4, "+.0123"},
        {-9999, 0, 4, "-9999"},
        {42, 2, 5, "+000.42"},
        // Overflow: leading digits are lost.
        {12345, 0, 4, "+2345"},
        {-12345, 1, 4, "-234.5"},
        {INT_MIN, 0, 4, "-3648"},
        // A point beyond the digits is placed in front of them.
        {123, 6, 4, "+.0123"},
        // More digits than the zero padding provides.
        {5, 2, 8, "+000000.05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFixPointStr(c.value, c.point, c.digits), c.expected)
            << c.value << " p" << c.point << " d" << c.digits;
    }
    // The unsigned variant drops the sign and formats the magnitude, so -5 gives "00.05".
    EXPECT_EQ(GetFixPointStrNoSign(123, 1), "012.3");
    EXPECT_EQ(GetFixPointStrNoSign(-5, 2), "00.05");
}

// The value is divided by ten to the power of the point: 123 with point 1 is 12.3, and 1 with
// point 3 is 0.001.
TEST(FixPointTest, GetFixPointValue)
{
    EXPECT_FLOAT_EQ(GetFixPointValue(123, 1), 12.3f);
    EXPECT_FLOAT_EQ(GetFixPointValue(-5, 2), -0.05f);
    EXPECT_FLOAT_EQ(GetFixPointValue(1, 3), 0.001f);
    EXPECT_FLOAT_EQ(GetFixPointValue(7, 0), 7.0f);
}

// Unlike GetFixPointStr, the point lands after (digits − point) digits counted from the left, so
// surplus digits spill past it instead of being dropped: 12345 with 4 digits and point 1 gives
// "+123.45". Point 0 therefore puts the point at the end of the field.
TEST(FixPointTest, BuildStrFromIntAndPoint)
{
    struct Case {
        int value;
        unsigned point;
        unsigned digits;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {123, 1, 4, "+012.3"},
        {-5, 2, 4, "-00.05"},
        {-42, 2, 5, "-000.42"},
        {0, 3, 4, "+0.000"},
        // Point position 0: the point ends the field.
        {7, 0, 4, "+0007."},
        {123, 0, 4, "+0123."},
        {5, 0, 5, "+00005."},
        {99999, 0, 5, "+99999."},
        // More digits than the field: nothing is cut, the point stays put.
        {12345, 1, 5, "+1234.5"},
        {12345, 1, 4, "+123.45"},
        {12345, 0, 4, "+1234.5"},
    };
    for (const Case& c : cases) {
        // Every expected text here is at most seven characters, so the kFixPointFieldSize buffer
        // holds each one with its NUL.
        char buf[kFixPointFieldSize];
        BuildStrFromIntAndPoint(buf, sizeof buf, c.value, c.point, c.digits);
        EXPECT_STREQ(buf, c.expected.c_str()) << c.value << " p" << c.point << " d" << c.digits;
    }
}

// With point 0 and 4 digits, 123 would become "+0123.". A size of 4 keeps three characters and the
// NUL, "+01", and a size of 1 keeps only the NUL. Every byte from the given size on must still be
// 'X'.
TEST(FixPointTest, BuildStrFromIntAndPointNeverWritesPastSize)
{
    struct Case {
        int value;
        std::size_t size;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {123, 4, "+01"},
        {123, 1, ""},
        // Too long for the usual field: cut to seven characters and the NUL.
        {INT_MIN, kFixPointFieldSize, "-2147.4"},
        {123456, kFixPointFieldSize, "+1234.5"},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, 'X', sizeof buf);
        BuildStrFromIntAndPoint(buf, c.size, c.value, 0, 4);
        EXPECT_STREQ(buf, c.expected.c_str()) << c.value << " size " << c.size;
        for (std::size_t i = c.size; i < sizeof buf; ++i) {
            EXPECT_EQ(buf[i], 'X') << "byte " << i << " written for size " << c.size;
        }
    }
    // A size of 0 writes nothing at all.
    char untouched = 'X';
    BuildStrFromIntAndPoint(&untouched, 0, 1, 0, 4);
    EXPECT_EQ(untouched, 'X');
}

// Digits are read left-aligned into count places and padded with zeros: "12" with 4 places is
// 1200, "12345" keeps 1234, and "123" with 2 places keeps 12. Only a '-' in first position is a
// sign, so the trailing one in "1.5-" and the one after the blank in " -5" are ignored. Points and
// other non-digits are skipped.
TEST(InputTextTest, ConvertInputTextReadsDigitsAlignedLeft)
{
    struct Case {
        std::string text;
        unsigned char count;
        int expected;
    };
    const std::vector<Case> cases = {
        {"+012.3", 4, 123},
        {"-00.05", 4, -5},
        {"12", 4, 1200},
        {"12345", 4, 1234},
        {"-9999", 4, -9999},
        {"1.5-", 4, 1500},
        {" -5", 4, 5000},
        {"", 4, 0},
        {"-", 4, 0},
        {"abc", 4, 0},
        {"123", 2, 12},
        {"12", 6, 120000},
        {"9", 6, 90000},
        {"", 6, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertInputText(c.text, c.count), c.expected)
            << '"' << c.text << "\" count " << int(c.count);
    }
}

// Every digit anywhere in the text is kept and everything else is dropped, the minus sign
// included. Leading zeros vanish in the number, and a result past the int range saturates at
// INT_MAX.
TEST(InputTextTest, ConvertSimpleInputTextKeepsOnlyDigits)
{
    EXPECT_EQ(ConvertSimpleInputText("a1b2"), 12);
    EXPECT_EQ(ConvertSimpleInputText("-7"), 7);
    EXPECT_EQ(ConvertSimpleInputText("0012"), 12);
    EXPECT_EQ(ConvertSimpleInputText("no digits"), 0);
    EXPECT_EQ(ConvertSimpleInputText("99999999999"), INT_MAX);
}

// The name is cut at its first '.', so "a.b.c" gives "a" and ".cfd" gives an empty name. The
// symbols shown in these cases are removed while letters, digits and '_' stay.
TEST(TextTest, CheckFileName)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"my*file.cfd", "myfile"}, {"a.b.c", "a"},   {".cfd", ""},
        {"a<b>c", "abc"},          {"<>|?*+%!@x", "x"}, {"config_F5321", "config_F5321"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckFileName(c.first), c.second) << c.first;
    }
}

// The replacement covers only the first n bytes: with 3 only the first dot of "a.b.c" changes, and
// with 0 nothing does.
TEST(TextTest, ReplaceInStrTouchesOnlyTheGivenLength)
{
    char name[256] = "F5321.21";
    ReplaceInStr(name, sizeof name, '.', '_');
    EXPECT_STREQ(name, "F5321_21");

    char text[] = "a.b.c";
    ReplaceInStr(text, 3, '.', '_');
    EXPECT_STREQ(text, "a_b.c");
    ReplaceInStr(text, 0, 'a', 'z');
    EXPECT_STREQ(text, "a_b.c");
}

// Each part gets total / count, and the remainder goes one unit at a time to start, start + 2 and
// so on, wrapping past the end. 13 over 5 from part 1 gives extras to parts 1, 3 and 0; 344 over 5
// gives 68 each plus extras to parts 1, 3, 0 and 2.
TEST(DivWidthTest, ExamplesHandExtraUnitsToEverySecondPart)
{
    struct Case {
        unsigned short total;
        unsigned short count;
        unsigned char start;
        std::vector<unsigned short> expected;
    };
    const std::vector<Case> cases = {
        {344, 5, 1, {69, 69, 69, 69, 68}},
        {10, 5, 1, {2, 2, 2, 2, 2}},
        {12, 5, 1, {2, 3, 2, 3, 2}},
        {13, 5, 1, {3, 3, 2, 3, 2}},
        {3, 1, 0, {3}},
        // Even count: after parts 1 and 3 the extra unit goes to part 2.
        {7, 4, 1, {1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned short> parts(c.count, 0);
        DivWidth(parts.data(), c.count, c.total, c.start);
        EXPECT_EQ(parts, c.expected) << c.total << " / " << c.count;
    }
}

// Runs every count from 1 to 8, every total from 0 to 40 and every start. Whatever order the
// extras take, the parts must sum to the total and differ by at most one.
TEST(DivWidthTest, PartsSumToTotalAndDifferByAtMostOne)
{
    for (unsigned short count = 1; count <= 8; ++count) {
        for (unsigned short total = 0; total <= 40; ++total) {
            for (unsigned char start = 0; start < count; ++start) {
                std::vector<unsigned short> parts(count, 0);
                DivWidth(parts.data(), count, total, start);
                const auto [low, high] = std::minmax_element(parts.begin(), parts.end());
                EXPECT_LE(*high - *low, 1) << total << "/" << count << " from " << int(start);
                EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), 0u), total)
                    << total << "/" << count << " from " << int(start);
            }
        }
    }
}

}  // namespace
