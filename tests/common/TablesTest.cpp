/*
 * Checks the static device tables from common/defines.h against fixed rules: the model names in
 * DevNames, the ordered signal ranges in DevRanges, the limits in range_dict, the three
 * input-group lists DevPoint1 to DevPoint3, and the small speed, decimal-point and mnemonic
 * tables. Several tests match tables to each other by range number, so a row added to one table
 * has to be matched in the others. The expected names hold UTF-8 Cyrillic text, so this file must
 * keep that encoding.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/defines.h"

namespace {

bool IsSpareSlot(int type)
{
    // Below type 66 the models come in blocks of six, and the fifth and sixth slot of each block
    // are spare: 4, 5, 10, 11 and so on. From 66 on, no slot is spare.
    return type < 66 && type % 6 >= 4;
}

TEST(DevNamesTest, BlocksOfSixThenUniversalModels)
{
    std::set<std::string> seen;
    for (int t = 0; t < kDevTypeCount; ++t) {
        const std::string& name = DevNames[t];
        // A spare slot must be named "---". Any other name must be unique, types from 66 on start
        // with F5345., slot 3 of a block starts with DI532, and slots 0 to 2 end in 1 to 3. For
        // example, type 7 is slot 1 of the second block and must end in '2'.
        if (IsSpareSlot(t)) {
            EXPECT_EQ(name, "---") << t;
            continue;
        }
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        if (t >= 66) {
            EXPECT_EQ(name.rfind("F5345.", 0), 0u) << t;
        } else if (t % 6 == 3) {
            EXPECT_EQ(name.rfind("DI532", 0), 0u) << t;
        } else {
            // The last digit of a measuring model is its input group plus one.
            EXPECT_EQ(name.back(), '1' + t % 3) << t << " " << name;
        }
    }
    EXPECT_EQ(DevNames[DT_F5321_21], "F5321.21");
    // DT_F5322_91 is spelled with a leading Z, unlike its neighbours, and the test fixes that
    // spelling.
    EXPECT_EQ(DevNames[DT_F5322_91], "Z5322.91");
    EXPECT_EQ(DevNames[DT_DI5322_9], "DI5322.9");
    EXPECT_EQ(DevNames[DT_F5345_3M], "F5345.3M");
}

SignalType SignalOfRange(int range)
{
    // Gives the signal type a range number must carry: up to 9 voltage, 10 to 15 current, 16 to 27
    // universal voltage, 28 to 32 SIG_TC, and above that SIG_RTD. For example, range 30 gives
    // SIG_TC.
    if (range <= 9) {
        return SIG_VOLTAGE;
    }
    if (range <= 15) {
        return SIG_CURRENT;
    }
    if (range <= 27) {
        return SIG_UNI_VOLTAGE;
    }
    return range <= 32 ? SIG_TC : SIG_RTD;
}

TEST(DevRangesTest, RowsAscendWithTheirSignalType)
{
    for (int row = 0; row < kDevRangeCount; ++row) {
        if (row > 0) {
            // The ranges must strictly ascend, which also rules out duplicate rows.
            EXPECT_LT(DevRanges[row - 1].range, DevRanges[row].range) << row;
        }
        EXPECT_EQ(DevRanges[row].signal, SignalOfRange(DevRanges[row].range)) << row;
        EXPECT_FALSE(DevRanges[row].name.empty()) << row;
    }
    EXPECT_EQ(DevRanges[0].range, RNG_0_75MV);
    EXPECT_EQ(DevRanges[kDevRangeCount - 1].range, RNG_RTD_100P_STAR);
}

// Each signal type holds one run of rows; readers scan for the first one.
TEST(DevRangesTest, FirstAndLastRowOfEachSignalType)
{
    struct Case {
        SignalType signal;
        int first;
        int last;
    };
    const std::vector<Case> cases = {
        {SIG_VOLTAGE, 0, 8}, {SIG_CURRENT, 9, 13}, {SIG_UNI_VOLTAGE, 14, 20},
        {SIG_TC, 21, 22},    {SIG_RTD, 23, 28},
    };
    // For each type every row is checked, so a row of that type outside its run, or a row of
    // another type inside the run, fails.
    for (const Case& c : cases) {
        for (int row = 0; row < kDevRangeCount; ++row) {
            EXPECT_EQ(DevRanges[row].signal == c.signal, row >= c.first && row <= c.last)
                << "row " << row << ", signal " << c.signal;
        }
    }
}

TEST(DevRangesTest, NamesKeepTheirOwnLetters)
{
    // Names are compared byte for byte as UTF-8; row 21's letter is written as escaped bytes so it
    // cannot be mistaken for the Latin letter that looks the same.
    EXPECT_EQ(DevRanges[0].name, "0 - 75 мВ");
    EXPECT_EQ(DevRanges[11].name, "4 - 20 мА");
    EXPECT_EQ(DevRanges[21].name, "ТП тип \xD0\x9A");  // Cyrillic К
    EXPECT_EQ(DevRanges[22].name, "ТП тип L");         // Latin L
    EXPECT_EQ(DevRanges[28].name, "ТС 100П*");
}

TEST(RangeDictTest, OnlyFixedInputRangesWithConsistentLimits)
{
    // Only 14 ranges have limits, all at or below RNG_PM20MA and all on voltage or current rows.
    // bipolar must be 1 exactly when min equals -max, so 4 to 20 mA is unipolar.
    EXPECT_EQ(range_dict.size(), 14u);
    for (const auto& [range, params] : range_dict) {
        EXPECT_LE(range, RNG_PM20MA) << "universal range " << range << " has a row";
        EXPECT_LT(params.min, params.max) << range;
        EXPECT_EQ(params.bipolar == 1, params.min == -params.max) << range;
        const auto row = std::find_if(DevRanges, DevRanges + kDevRangeCount,
                                      [range = range](const DevRange& r) { return r.range == range; });
        ASSERT_NE(row, DevRanges + kDevRangeCount) << range;
        EXPECT_TRUE(row->signal == SIG_VOLTAGE || row->signal == SIG_CURRENT) << range;
    }
    const RangeParams& ma = range_dict.at(RNG_4_20MA);
    EXPECT_EQ(ma.bipolar, 0);
    EXPECT_EQ(ma.min, 4.0f);
    EXPECT_EQ(ma.max, 20.0f);
}

// The three input-group lists together hold every fixed-input range once,
// each under the name of its DevRanges row.
TEST(DevPointTest, GroupsPartitionTheFixedInputRanges)
{
    // The three lists are joined, each range may appear only once and must have limits and a
    // DevRanges row with the same name; equal sizes then mean every limited range is in some
    // group.
    std::vector<DevPointItem> all(DevPoint1, DevPoint1 + kDevPoint1Count);
    all.insert(all.end(), DevPoint2, DevPoint2 + kDevPoint2Count);
    all.insert(all.end(), DevPoint3, DevPoint3 + kDevPoint3Count);

    std::set<int> ranges;
    for (const DevPointItem& item : all) {
        EXPECT_TRUE(ranges.insert(item.range).second) << "range listed twice: " << item.range;
        EXPECT_EQ(range_dict.count(item.range), 1u) << item.range;
        const auto row = std::find_if(DevRanges, DevRanges + kDevRangeCount,
                                      [&item](const DevRange& r) { return r.range == item.range; });
        ASSERT_NE(row, DevRanges + kDevRangeCount) << item.range;
        EXPECT_EQ(item.name, row->name) << item.range;
    }
    EXPECT_EQ(ranges.size(), range_dict.size());
    // Group 1 names must contain " В" but no "мВ" (volts, not millivolts), and group 3 names must
    // contain "мА"; group 2 names are not checked.
    for (const DevPointItem& item : DevPoint1) {
        EXPECT_NE(item.name.find(" В"), std::string::npos) << item.name;
        EXPECT_EQ(item.name.find("мВ"), std::string::npos) << item.name;
    }
    for (const DevPointItem& item : DevPoint3) {
        EXPECT_NE(item.name.find("мА"), std::string::npos) << item.name;
    }
}

TEST(SmallTablesTest, SpeedsPointPatternsAndMnemonics)
{
    for (int i = 0; i < 4; ++i) {
        // SpeedName[i] must read 4800 doubled i times: 4800, 9600, 19200, 38400; BR_38400 - 1 must
        // index the last of them.
        EXPECT_EQ(SpeedName[i], std::to_string(4800 << i)) << i;
    }
    EXPECT_EQ(SpeedName[BR_38400 - 1], "38400");

    for (int point = 0; point < 4; ++point) {
        const std::string& pattern = S_POINTPOS[point];
        // Each pattern has four X digits. Pattern 0 has no point, and pattern p has its point at
        // index 4 - p, so pattern 1 looks like XXX.X and pattern 3 like X.XXX.
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), 'X'), 4) << point;
        EXPECT_EQ(pattern.find('.'), point == 0 ? std::string::npos : 4u - point) << point;
    }

    const auto in = [](const std::string* list, int count, const std::string& m) {
        return std::count(list, list + count, m);
    };
    // "Dt" appears twice in the integer list and "U1v" is in both lists, so the lists are not sets
    // of unique names; each mnemonic is two or three characters long.
    EXPECT_EQ(in(command_int, kCommandIntCount, "Dt"), 2);
    EXPECT_EQ(in(command_int, kCommandIntCount, "U1v"), 1);
    EXPECT_EQ(in(command_bool, kCommandBoolCount, "U1v"), 1);
    for (const std::string& m : command_int) {
        EXPECT_TRUE(m.size() == 2 || m.size() == 3) << m;
    }
    for (const std::string& m : command_bool) {
        EXPECT_TRUE(m.size() == 2 || m.size() == 3) << m;
    }
}

}  // namespace
