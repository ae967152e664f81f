/*
 * Pins the device-model and input-range helpers of common/classification.h with table-driven
 * GoogleTest cases. It covers which model indices count as DI or five-digit models, lookup by name
 * and by two ids, and the two-character range codes of fixed-input and universal-input models in
 * both directions. It also covers signal and range admissibility, scale limits, clamping, mnemonic
 * membership, per-range parameters and the hex code computed for an output value. Out-parameters
 * are preset to a value the call should not produce, so a lookup that reports success without
 * writing, or writes while reporting failure, is caught. The tests share no state and need no
 * order.
 */
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/classification.h"
#include "common/conversions.h"

namespace {

// The expected set steps by six from 3 to 63, but the loop runs from -3 to 72. Negatives and 69,
// which also leaves remainder 3 when divided by 6, must therefore be reported as not DI: the rule
// is bounded by the table, not a bare remainder test.
TEST(ModelKindTest, DiModelsAreTheFourthSlotOfEachBlock)
{
    const std::set<int> di = {3, 9, 15, 21, 27, 33, 39, 45, 51, 57, 63};
    for (int t = -3; t <= 72; ++t) {
        EXPECT_EQ(IsItDI(static_cast<DevType>(t)), di.count(t) == 1) << t;
    }
}

// Only indices 42 through 47 count as five-digit models. That is the same block to which
// GetValidScaleMin gives -9999 between its -999 bands further down.
TEST(ModelKindTest, FiveDigitModelsAreTheSeriesSixBlock)
{
    for (int t = 0; t < kDevTypeCount; ++t) {
        EXPECT_EQ(HasFiveDigits(static_cast<DevType>(t)), t >= 42 && t <= 47) << t;
    }
}

// Both overloads, std::string and const char*, must map each name back to its own index. Rows
// named "---" are skipped because that name resolves to DT_SPARE_04 alone, as the last two checks
// show, so it cannot lead back to any other row carrying it.
TEST(ModelNameTest, EveryNamedModelIsFoundAtItsOwnRow)
{
    for (int t = 0; t < kDevTypeCount; ++t) {
        if (DevNames[t] == "---") {
            continue;
        }
        // Preset to an index the name should not yield, so a call that returns true without
        // writing the out-parameter is caught.
        DevType found = DT_SPARE_04;
        EXPECT_TRUE(GetDevTypeFromName(DevNames[t], found)) << DevNames[t];
        EXPECT_EQ(found, t) << DevNames[t];
        found = DT_SPARE_04;
        EXPECT_TRUE(GetDevTypeFromName(DevNames[t].c_str(), found)) << DevNames[t];
        EXPECT_EQ(found, t) << DevNames[t];
    }
    // The placeholder name itself is accepted: the preset DT_F5321_21 must be overwritten with
    // DT_SPARE_04.
    DevType found = DT_F5321_21;
    EXPECT_TRUE(GetDevTypeFromName("---", found));
    EXPECT_EQ(found, DT_SPARE_04);
}

// Matching is exact and case-sensitive. Lower case, a trailing blank, a missing suffix, the empty
// string and an unlisted suffix are all refused, and each refusal must leave the out-parameter at
// its preset in both overloads.
TEST(ModelNameTest, UnknownNamesLeaveTheModelUntouched)
{
    for (const char* name : {"f5345.3m", "F5345.3M ", "F5345.3", "", "F5322.91"}) {
        DevType found = DT_F5322_52;
        EXPECT_FALSE(GetDevTypeFromName(std::string(name), found)) << name;
        EXPECT_FALSE(GetDevTypeFromName(name, found)) << name;
        EXPECT_EQ(found, DT_F5322_52) << name;
    }
    DevType found = DT_F5322_52;
    // The const char* overload returns false for a null pointer and again leaves the model as it
    // was.
    EXPECT_FALSE(GetDevTypeFromName(static_cast<const char*>(nullptr), found));
    EXPECT_EQ(found, DT_F5322_52);
}

// The index is 3 × first id + second id: (2, 1) gives 7, (21, 0) gives 63, which is also the last
// DI slot in the set above, and (22, 2) gives 68.
TEST(ModelNameTest, TwoIdsGiveThreeTimesGroupPlusVariant)
{
    EXPECT_EQ(GetDevTypeFromTwoId(0, 0), DT_F5321_21);
    EXPECT_EQ(GetDevTypeFromTwoId(2, 1), DT_F5321_32);
    EXPECT_EQ(GetDevTypeFromTwoId(21, 0), DT_DI5322_9);
    EXPECT_EQ(GetDevTypeFromTwoId(22, 2), DT_F5345_3M);
}

// One row of a decoding table: the two code characters, whether decoding must succeed and, if it
// does, the range number it must yield.
struct DecodeCase {
    char group;
    char index;
    bool ok;
    int range;
};

// Runs each case through the given decoder with the output preset to RNG_PM20MA. On failure the
// output must still hold that preset, so a decoder that writes before rejecting is caught. The two
// characters are streamed into the failure message to name the case.
void ExpectDecoding(bool (*decode)(unsigned char, unsigned char, Ranges&),
                    const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases) {
        Ranges range = RNG_PM20MA;
        EXPECT_EQ(decode(c.group, c.index, range), c.ok) << c.group << c.index;
        EXPECT_EQ(range, c.ok ? c.range : RNG_PM20MA) << c.group << c.index;
    }
}

// For fixed-input models the first character picks the tens and the second the units: group '1'
// with '1'..'9' gives 1..9, and group '2' with '1'..'5' gives 11..15. Index '0', ':' just past
// '9', group '2' past '5', groups other than '1' and '2', and raw control bytes are all rejected.
TEST(RangeCodeTest, FixedInputDecoding)
{
    ExpectDecoding(GetRangeById, {
                                     {'1', '1', true, 1},
                                     {'1', '9', true, 9},
                                     {'2', '1', true, 11},
                                     {'2', '5', true, 15},
                                     {'1', '0', false, 0},
                                     {'1', ':', false, 0},
                                     {'2', '0', false, 0},
                                     {'2', '6', false, 0},
                                     {'3', '1', false, 0},
                                     {'4', '1', false, 0},
                                     {'0', '1', false, 0},
                                     {1, 1, false, 0},
                                 });
}

// Universal-input codes read the groups differently: '1','1' gives 21 here where the fixed decoder
// gives 1, while '2','3' gives 13 in both decoders. Group '1' accepts up to '7', group '3' up to
// '2' and group '4' up to '6'; group '5' and index '0' are refused.
TEST(RangeCodeTest, UniversalInputDecoding)
{
    ExpectDecoding(GetUniversalRangeById, {
                                              {'1', '1', true, 21},
                                              {'1', '7', true, 27},
                                              {'1', '8', false, 0},
                                              {'2', '3', true, 13},
                                              {'2', '6', false, 0},
                                              {'3', '1', true, 31},
                                              {'3', '2', true, 32},
                                              {'3', '3', false, 0},
                                              {'4', '1', true, 41},
                                              {'4', '6', true, 46},
                                              {'4', '7', false, 0},
                                              {'4', '0', false, 0},
                                              {'5', '1', false, 0},
                                          });
}

// Builds the code into a buffer of kRangeCodeSize bytes and returns it as a string read up to the
// NUL that BuildStrForRange writes.
std::string Encode(Ranges range)
{
    char code[kRangeCodeSize];
    BuildStrForRange(code, sizeof code, range);
    return code;
}

// RNG_0_75MV and RNG_UNI_0_100MV both encode to "11". A code alone therefore does not name a
// range, and the model kind must choose which decoder reads it.
TEST(RangeCodeTest, EncodingExamples)
{
    EXPECT_EQ(Encode(RNG_0_75MV), "11");
    EXPECT_EQ(Encode(RNG_UNI_0_100MV), "11");
    EXPECT_EQ(Encode(RNG_PM10V), "19");
    EXPECT_EQ(Encode(RNG_4_20MA), "23");
    EXPECT_EQ(Encode(RNG_UNI_PM10V), "17");
    EXPECT_EQ(Encode(RNG_TC_L), "32");
    EXPECT_EQ(Encode(RNG_RTD_100P_STAR), "46");
}

// Every range survives encoding and decoding by the rule of its model kind:
// ranges 1-15 on fixed-input models, 11-46 on universal-input models.
TEST(RangeCodeTest, EveryRangeRoundTripsInItsModelKinds)
{
    // The ASSERT stops the test at a code of the wrong length before its two characters are used.
    // Ranges 11-15 meet both conditions and go through both decoders, so the shared current ranges
    // must decode alike in either model kind.
    for (const DevRange& row : DevRanges) {
        const std::string code = Encode(row.range);
        ASSERT_EQ(code.size(), 2u) << row.range;
        Ranges decoded = RNG_0_75MV;
        if (row.range <= RNG_PM20MA) {
            EXPECT_TRUE(GetRangeById(code[0], code[1], decoded)) << code;
            EXPECT_EQ(decoded, row.range) << code;
        }
        if (row.range >= RNG_0_5MA) {
            EXPECT_TRUE(GetUniversalRangeById(code[0], code[1], decoded)) << code;
            EXPECT_EQ(decoded, row.range) << code;
        }
    }
}

// Each case starts from a buffer full of 'X' and checks that every byte from min(size,
// kRangeCodeSize) on is still 'X'. A size of 2 leaves room for one character and the NUL, so
// RNG_4_20MA gives "2", and a size of 1 leaves only the NUL.
TEST(RangeCodeTest, EncodingNeverWritesPastSize)
{
    struct Case {
        Ranges range;
        std::size_t size;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {RNG_4_20MA, 2, "2"},
        {RNG_4_20MA, 1, ""},
        // A value past the table has a two-digit index: only its first digit fits.
        {static_cast<Ranges>(99), kRangeCodeSize, "45"},
        {static_cast<Ranges>(99), 8, "45"},
    };
    for (const Case& c : cases) {
        char buf[8];
        std::memset(buf, 'X', sizeof buf);
        BuildStrForRange(buf, c.size, c.range);
        EXPECT_STREQ(buf, c.expected.c_str()) << c.range << " size " << c.size;
        for (std::size_t i = std::min(c.size, kRangeCodeSize); i < sizeof buf; ++i) {
            EXPECT_EQ(buf[i], 'X') << "byte " << i << " for size " << c.size;
        }
    }
    // With size 0 not even a terminating NUL may be written.
    char untouched = 'X';
    BuildStrForRange(&untouched, 0, RNG_0_75MV);
    EXPECT_EQ(untouched, 'X');
}

// Indices 0-3 map to universal voltage, current, thermocouple and RTD; indices past 3, such as 4
// and 7, fall back to SIG_CURRENT.
TEST(SignalTest, ComboIndexGivesSignalType)
{
    EXPECT_EQ(GetSignalFromId(0), SIG_UNI_VOLTAGE);
    EXPECT_EQ(GetSignalFromId(1), SIG_CURRENT);
    EXPECT_EQ(GetSignalFromId(2), SIG_TC);
    EXPECT_EQ(GetSignalFromId(3), SIG_RTD);
    EXPECT_EQ(GetSignalFromId(4), SIG_CURRENT);
    EXPECT_EQ(GetSignalFromId(7), SIG_CURRENT);
}

// The model's input group decides which ranges it accepts. DT_F5321_21 takes RNG_PM10V and
// RNG_0_10V but neither millivolt nor universal ranges, and DT_F5321_22 takes millivolt ranges and
// RNG_PM1V but not RNG_0_10V. Every negative model value listed is refused.
TEST(RangeForModelTest, InputGroupSelectsTheRanges)
{
    struct Case {
        int type;
        Ranges range;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {DT_F5321_21, RNG_PM10V, true},
        {DT_F5321_21, RNG_0_10V, true},
        {DT_F5321_21, RNG_0_75MV, false},
        {DT_F5321_21, RNG_UNI_0_10V, false},
        {DT_F5321_22, RNG_0_75MV, true},
        {DT_F5321_22, RNG_PM1V, true},
        {DT_F5321_22, RNG_0_10V, false},
        {DT_F5322_93, RNG_4_20MA, true},
        {DT_F5322_93, RNG_0_1V, false},
        {DT_DI5321_2, RNG_4_20MA, true},
        {DT_DI5322_9, RNG_0_75MV, true},
        {-1, RNG_0_10V, false},
        {-2, RNG_0_75MV, false},
        {-3, RNG_0_10V, false},
        {-6, RNG_PM10V, false},
        {-4, RNG_0_75MV, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckRangeForDev(static_cast<DevType>(c.type), c.range), c.allowed)
            << c.type << " / " << c.range;
    }
}

// Pairs of model index and lowest allowed scale value, taken at both ends of each band. 0-29,
// 42-47 and 66-68 give -9999; 30-41, 48-53 and 60-65 give -999; 54-59 gives -1999.
TEST(ScaleLimitTest, LowestScaleValueByModel)
{
    const std::vector<std::pair<int, int>> cases = {
        {0, -9999},  {29, -9999}, {30, -999},  {41, -999},  {42, -9999},
        {47, -9999}, {48, -999},  {53, -999},  {54, -1999}, {59, -1999},
        {60, -999},  {65, -999},  {66, -9999}, {68, -9999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetValidScaleMin(static_cast<DevType>(c.first)), c.second) << c.first;
    }
}

// Thermocouple and RTD ranges have fixed start and end limits, and each starred RTD range shares
// the limits of its plain twin. Non-temperature ranges, fixed or universal, give 0 for both edges.
TEST(ScaleLimitTest, TemperatureLimitsByRange)
{
    struct Case {
        Ranges range;
        int start;
        int end;
    };
    const std::vector<Case> cases = {
        {RNG_TC_K, -100, 1300},        {RNG_TC_L, -100, 800},
        {RNG_RTD_50M, -50, 200},       {RNG_RTD_50M_STAR, -50, 200},
        {RNG_RTD_50P, -100, 600},      {RNG_RTD_50P_STAR, -100, 600},
        {RNG_RTD_100P, -200, 600},     {RNG_RTD_100P_STAR, -200, 600},
        {RNG_0_10V, 0, 0},             {RNG_UNI_0_10V, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetValidScaleVal(c.range, EDGE_START), c.start) << c.range;
        EXPECT_EQ(GetValidScaleVal(c.range, EDGE_END), c.end) << c.range;
        // An edge value other than EDGE_START, here 2, is answered like EDGE_END.
        EXPECT_EQ(GetValidScaleVal(c.range, static_cast<ScaleEdge>(2)), c.end) << c.range;
    }
}

// CheckValRange clamps into [low, high], and IsInRange includes both ends.
TEST(ClampTest, CheckValRangeAndIsInRange)
{
    EXPECT_EQ(CheckValRange(50, 0, 100), 50);
    EXPECT_EQ(CheckValRange(-3, 0, 9999), 0);
    EXPECT_EQ(CheckValRange(12000, 0, 9999), 9999);
    // With inverted bounds the upper one wins: 5 and -20 with low 10 and high 0 both give 0, and
    // IsInRange rejects 5 for the same bounds.
    EXPECT_EQ(CheckValRange(5, 10, 0), 0);
    EXPECT_EQ(CheckValRange(-20, 10, 0), 0);

    EXPECT_TRUE(IsInRange(0, 0, 9));
    EXPECT_TRUE(IsInRange(9, 0, 9));
    EXPECT_FALSE(IsInRange(-1, 0, 9));
    EXPECT_FALSE(IsInRange(10, 0, 9));
    EXPECT_FALSE(IsInRange(5, 9, 0));
}

// Membership is an exact, case-sensitive whole-string match: "U1v" is in both lists, "Rt" only in
// the bool list and "Ba" in neither. A lower-case form, a prefix, an extension, a trailing blank,
// the empty string and a null pointer are never members.
TEST(MnemonicListTest, ExactMembership)
{
    EXPECT_TRUE(IsItemInIntArray("Dt"));
    EXPECT_TRUE(IsItemInIntArray("U1v"));
    EXPECT_TRUE(IsItemInIntArray("Ia"));
    EXPECT_FALSE(IsItemInIntArray("Rt"));
    EXPECT_TRUE(IsItemInBoolArray("U1v"));
    EXPECT_TRUE(IsItemInBoolArray("Rt"));
    EXPECT_FALSE(IsItemInBoolArray("Ba"));
    for (const char* m : {"dt", "D", "Dtx", "Dt ", ""}) {
        EXPECT_FALSE(IsItemInIntArray(m)) << '"' << m << '"';
        EXPECT_FALSE(IsItemInBoolArray(m)) << '"' << m << '"';
    }
    EXPECT_FALSE(IsItemInIntArray(nullptr));
    EXPECT_FALSE(IsItemInBoolArray(nullptr));
}

// Ranges with a parameter row report real values: RNG_4_20MA spans 4 to 20 with scale 0, and
// RNG_PM200MV spans -200 to 200 with scale 1.
TEST(RangeParamsTest, RowsAndMissingRows)
{
    EXPECT_FLOAT_EQ(GetRangeMin(RNG_4_20MA), 4.0f);
    EXPECT_FLOAT_EQ(GetRangeMax(RNG_4_20MA), 20.0f);
    EXPECT_EQ(GetRangeScale(RNG_4_20MA), 0);
    EXPECT_FLOAT_EQ(GetRangeMin(RNG_PM200MV), -200.0f);
    EXPECT_FLOAT_EQ(GetRangeMax(RNG_PM200MV), 200.0f);
    EXPECT_EQ(GetRangeScale(RNG_PM200MV), 1);
    // Universal, thermocouple and RTD ranges have no row and give zero for min, max and scale
    // alike.
    for (Ranges r : {RNG_UNI_0_10V, RNG_TC_K, RNG_RTD_100P_STAR}) {
        EXPECT_EQ(GetRangeMin(r), 0.0f) << r;
        EXPECT_EQ(GetRangeMax(r), 0.0f) << r;
        EXPECT_EQ(GetRangeScale(r), 0) << r;
    }
}

// A value at its scale start gives 1 and the full 0-10 V scale gives 62415.285, so the code is 1
// plus the fraction of the range times 62414.285. The 4-20 mA start gives 1 + 0.2 × 62414.285 =
// 12483.857, since 4 mA is a fifth of 20 mA. Quadratic 50 of 100 gives 1 + 0.25 × 62414.285 =
// 15604.571. The bipolar range puts 0 at 32769.
TEST(DiCodeTest, CalcHexCodFromValue)
{
    struct Case {
        float value;
        float start;
        float end;
        Ranges range;
        ScaleType type;
        float expected;
    };
    const std::vector<Case> cases = {
        {100, 0, 100, RNG_0_10V, SCALE_LINEAR, 62415.285f},
        {0, 0, 100, RNG_0_10V, SCALE_LINEAR, 1.0f},
        {0, -100, 100, RNG_PM10V, SCALE_LINEAR, 32769.0f},
        {100, -100, 100, RNG_PM10V, SCALE_LINEAR, 63973.053f},
        // The range start counts: 4 mA at the scale start.
        {0, 0, 100, RNG_4_20MA, SCALE_LINEAR, 12483.857f},
        // Quadratic: half the scale is a quarter of the range.
        {50, 0, 100, RNG_0_10V, SCALE_QUADRATIC, 15604.571f},
        {50, 0, 100, RNG_PM10V, SCALE_QUADRATIC, 17166.974f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CalcHexCodFromValue(c.value, c.start, c.end, c.range, c.type), c.expected)
            << c.value << " on " << c.start << ".." << c.end << " range " << c.range;
    }
    // Converting to unsigned short truncates 62415.285 to 62415, which GetStrHexCod writes as the
    // four hex digits F3CF.
    const float code = CalcHexCodFromValue(100, 0, 100, RNG_0_10V, SCALE_LINEAR);
    EXPECT_EQ(static_cast<unsigned short>(code), 62415);
    EXPECT_EQ(GetStrHexCod(code), "F3CF");
}

}  // namespace
