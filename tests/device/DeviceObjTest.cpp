/*
 * Checks DeviceObj, the settings model of one device. It covers the defaults each model gets on
 * construction, how the setters clamp values, and how the scale pair and the setpoints stay
 * ordered inside the model limits. It also covers break values per range, combo-box positions for
 * ranges, and the texts the object formats. Most tests build a fresh object per table row and
 * compare getters, with SCOPED_TRACE naming the failing row. Setpoint edits are clamped against
 * their neighbours at the time of the call, and a shrunk scale reaches stored setpoints only
 * through CheckSetpointValue.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/classification.h"
#include "device/DeviceObj.h"

namespace {

// One row of per-model defaults; the scale start differs by model, while the scale end is expected
// to be 9999 for every row and is checked separately.
struct ModelDefaults {
    DevType type;
    std::string name;
    Ranges range;
    std::string range_name;
    int scale_min;
    int break_val;
};

TEST(DeviceObjTest, ModelDefaults)
{
    const std::vector<ModelDefaults> cases = {
        {DT_F5322_91, "Z5322.91", RNG_0_10V, "0 - 10 В", -999, 2000},
        {DT_DI5322_9, "DI5322.9", RNG_0_10V, "0 - 10 В", -999, 2000},
        {DT_F5345_2M, "F5345.2M", RNG_UNI_0_100MV, "0 - 100 мВ", -9999, 0},
        {DT_F5321_22, "F5321.22", RNG_0_75MV, "0 - 75 мВ", -9999, 0},
        {DT_F5322_83, "F5322.83", RNG_0_5MA, "0 - 5 мА", -1999, 400},
    };
    for (const ModelDefaults& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceObj dev(c.type);
        EXPECT_EQ(dev.GetDevType(), c.type);
        // The device point is expected to follow the model number modulo 3, so consecutive model
        // numbers cycle through three values.
        EXPECT_EQ(dev.GetDevicePoint(), c.type % 3);
        EXPECT_EQ(dev.GetDevName(), c.name);
        EXPECT_EQ(dev.GetRange(), c.range);
        EXPECT_EQ(dev.GetRangeName(), c.range_name);
        EXPECT_EQ(dev.GetRangeMin(), c.scale_min);
        EXPECT_EQ(dev.GetRangeMax(), 9999);
        EXPECT_EQ(dev.GetBreakVal(), c.break_val);
        // Communication and display settings are the same for every model: address 1, 19200 baud,
        // no decimal point, averaging 1, and both brightnesses at 16, the ceiling the brightness
        // setters clamp to.
        EXPECT_EQ(dev.GetAddress(), 1u);
        EXPECT_EQ(dev.GetBaunRate(), BR_19200);
        EXPECT_EQ(dev.GetPointPos(), 0u);
        EXPECT_EQ(dev.GetAvgPeriod(), 1u);
        EXPECT_EQ(dev.GetDiscreteBrightness(), 16u);
        EXPECT_EQ(dev.GetDigitalBrightness(), 16u);
        EXPECT_EQ(dev.GetPidSpValue(), 9999);
        // All four simple setpoints and both advanced ones start at 9999, the scale end, and
        // switched off.
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_EQ(dev.GetSPValueById(i), 9999);
            EXPECT_FALSE(dev.GetSPStateById(i));
        }
        for (unsigned i = 0; i < 2; ++i) {
            EXPECT_EQ(dev.GetAdvSpValueById(i), 9999);
            EXPECT_EQ(dev.GetAdvSpTypeById(i), SP_OFF);
            EXPECT_EQ(dev.GetAdvSpHystById(i), 0);
            EXPECT_FALSE(dev.GetAdvSpRelayById(i));
        }
    }
}

TEST(DeviceObjTest, DefaultConstructedSnapshot)
{
    // A default-constructed object has no model name but still carries a named range and a proper
    // scale.
    const DeviceObj dev;
    EXPECT_EQ(dev.GetDevName(), "");
    EXPECT_EQ(dev.GetRange(), RNG_0_75MV);
    EXPECT_EQ(dev.GetRangeName(), "0 - 75 мВ");
    EXPECT_EQ(dev.GetBreakVal(), 0);
    // Only the order of the two edges is checked, so this holds whatever limits the default model
    // has.
    EXPECT_LT(dev.GetRangeMin(), dev.GetRangeMax());
}

// A model number from nowhere (below 0) still gives a settings model whose
// group, range and break value come from the tables.
TEST(DeviceObjTest, NegativeModelNumberStaysInsideTheTables)
{
    // Seven consecutive negative numbers, so each remainder by 3 turns up more than once.
    for (int type = -1; type >= -7; --type) {
        SCOPED_TRACE(type);
        const DevType model = static_cast<DevType>(type);
        DeviceObj dev(model);
        EXPECT_EQ(dev.GetDevName(), "unknown");
        EXPECT_GE(dev.GetDevicePoint(), 0);
        EXPECT_LE(dev.GetDevicePoint(), 2);
        EXPECT_NE(dev.GetRangeName(), "unknown");
        // The static lookups must agree with what the constructor stored for the same out-of-table
        // number.
        const DevRange range = DeviceObj::get_range_from_type(model);
        EXPECT_EQ(dev.GetRange(), range.range);
        EXPECT_EQ(dev.GetBreakVal(), DeviceObj::get_break_val_from_type(model));
        EXPECT_GE(dev.GetBreakVal(), 0);
        // Setting the same model again must reproduce the same range rather than fall back to
        // another.
        dev.SetDevType(model);
        EXPECT_EQ(dev.GetRange(), range.range);
        // The first combo position of this model must also name a real range.
        EXPECT_NE(DeviceObj::get_range_name(dev.GetRangeById(0u)), "unknown");
    }
}

TEST(DeviceObjTest, UniversalModelStartsAtFirstCombPositions)
{
    // The default range of this universal model is the first entry of the first signal group, so
    // both indices are 0.
    const DeviceObj dev(DT_F5345_2M);
    EXPECT_EQ(dev.GetIdFromRange(), 0u);
    EXPECT_EQ(dev.GetSignalIdFromRange(), 0u);
}

TEST(DeviceObjTest, SetDevTypeResetsModelFieldsAndKeepsTheRest)
{
    // Address, point position, a setpoint state and a PID term are set here to show they survive
    // the model change; the scale end of 500 is set to show that it does not.
    DeviceObj dev(DT_F5345_2M);
    dev.SetAddress(17);
    dev.SetPointPos(2);
    dev.SetSPStateById(1, true);
    dev.SetPidDiff(40);
    dev.SetRangeMax(500);

    // The model change rewrites every model-bound field: name, range, scale back to this model's
    // -999..9999 (the 500 end is lost), device point and break value.
    dev.SetDevType(DT_F5322_91);
    EXPECT_EQ(dev.GetDevType(), DT_F5322_91);
    EXPECT_EQ(dev.GetDevName(), "Z5322.91");
    EXPECT_EQ(dev.GetRange(), RNG_0_10V);
    EXPECT_EQ(dev.GetRangeMin(), -999);
    EXPECT_EQ(dev.GetRangeMax(), 9999);
    EXPECT_EQ(dev.GetDevicePoint(), 0);
    EXPECT_EQ(dev.GetBreakVal(), 2000);
    EXPECT_EQ(dev.GetAddress(), 17u);
    EXPECT_EQ(dev.GetPointPos(), 2u);
    EXPECT_TRUE(dev.GetSPStateById(1));
    EXPECT_EQ(dev.GetPidDiff(), 40);
}

// Pairs a setter with the getter that reads it back, so one table covers setters of different
// argument types; the expected value is widened to long long to fit every getter.
struct ClampCase {
    const char* what;
    std::function<void(DeviceObj&)> set;
    std::function<long long(const DeviceObj&)> get;
    long long expected;
};

TEST(DeviceObjTest, SettersClamp)
{
    // Limits shown by the rows: address 1..255, point position up to 3, averaging up to 199,
    // brightness up to 16, PID terms 0..9999 and hysteresis 0..100. A reset time above 9 becomes 0
    // rather than 9, and the PID setpoint is held inside the current scale (10..90 here). A
    // setpoint type is stored as given, even 7.
    const std::vector<ClampCase> cases = {
        {"address 0", [](DeviceObj& d) { d.SetAddress(0); },
         [](const DeviceObj& d) { return d.GetAddress(); }, 1},
        {"address 300", [](DeviceObj& d) { d.SetAddress(300); },
         [](const DeviceObj& d) { return d.GetAddress(); }, 255},
        {"address huge", [](DeviceObj& d) { d.SetAddress(0x80000000u); },
         [](const DeviceObj& d) { return d.GetAddress(); }, 255},
        {"address 255", [](DeviceObj& d) { d.SetAddress(255); },
         [](const DeviceObj& d) { return d.GetAddress(); }, 255},
        {"point 7", [](DeviceObj& d) { d.SetPointPos(7); },
         [](const DeviceObj& d) { return d.GetPointPos(); }, 3},
        {"averaging 200", [](DeviceObj& d) { d.SetAvgPeriod(200); },
         [](const DeviceObj& d) { return d.GetAvgPeriod(); }, 199},
        {"averaging 0", [](DeviceObj& d) { d.SetAvgPeriod(0); },
         [](const DeviceObj& d) { return d.GetAvgPeriod(); }, 0},
        {"reset time 10", [](DeviceObj& d) { d.SetDiResetTime(10); },
         [](const DeviceObj& d) { return d.GetDiResetTime(); }, 0},
        {"reset time 9", [](DeviceObj& d) { d.SetDiResetTime(9); },
         [](const DeviceObj& d) { return d.GetDiResetTime(); }, 9},
        {"digital brightness 20", [](DeviceObj& d) { d.SetDigitalBrightness(20); },
         [](const DeviceObj& d) { return d.GetDigitalBrightness(); }, 16},
        {"discrete brightness 17", [](DeviceObj& d) { d.SetDiscreteBrightness(17); },
         [](const DeviceObj& d) { return d.GetDiscreteBrightness(); }, 16},
        {"discrete brightness 5", [](DeviceObj& d) { d.SetDiscreteBrightness(5); },
         [](const DeviceObj& d) { return d.GetDiscreteBrightness(); }, 5},
        {"band -1", [](DeviceObj& d) { d.SetPidPrFieldValue(-1); },
         [](const DeviceObj& d) { return d.GetPidPrField(); }, 0},
        {"derivative 12000", [](DeviceObj& d) { d.SetPidDiff(12000); },
         [](const DeviceObj& d) { return d.GetPidDiff(); }, 9999},
        {"integral -7", [](DeviceObj& d) { d.SetPidIntegrate(-7); },
         [](const DeviceObj& d) { return d.GetPidIntegrate(); }, 0},
        {"hysteresis -5", [](DeviceObj& d) { d.SetSPHysteresisById(0, -5); },
         [](const DeviceObj& d) { return d.GetAdvSpHystById(0); }, 0},
        {"hysteresis 150", [](DeviceObj& d) { d.SetSPHysteresisById(1, 150); },
         [](const DeviceObj& d) { return d.GetAdvSpHystById(1); }, 100},
        {"PID setpoint below scale",
         [](DeviceObj& d) { d.SetRangeMin(10); d.SetRangeMax(90); d.SetPidSpValue(-3); },
         [](const DeviceObj& d) { return d.GetPidSpValue(); }, 10},
        {"PID setpoint above scale",
         [](DeviceObj& d) { d.SetRangeMin(10); d.SetRangeMax(90); d.SetPidSpValue(300); },
         [](const DeviceObj& d) { return d.GetPidSpValue(); }, 90},
        {"setpoint type 2", [](DeviceObj& d) { d.SetSPTypeById(1, 2); },
         [](const DeviceObj& d) { return d.GetAdvSpTypeById(1); }, SP_MORE},
        {"setpoint type 7 stored unchecked", [](DeviceObj& d) { d.SetSPTypeById(0, 7); },
         [](const DeviceObj& d) { return d.GetAdvSpTypeById(0); }, 7},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh universal object per row, so no clamp from one row leaks into the next.
        DeviceObj dev(DT_F5345_3M);
        c.set(dev);
        EXPECT_EQ(c.get(dev), c.expected);
    }
}

// A scale edit that starts from a known range and scale; the starting edges are asserted before
// the edit, so a row whose own start was clamped fails at once.
struct ScaleCase {
    const char* what;
    DevType type;
    Ranges range;
    int start_min;
    int start_max;
    std::function<void(DeviceObj&)> edit;
    int expected_min;
    int expected_max;
};

TEST(DeviceObjTest, ScaleLimits)
{
    // Worked rows: a start moved to the end 1000 becomes 999, and an end of -5 under start 0
    // becomes 1. Switching to RNG_RTD_100P clamps -9999..-500 into -200..600, giving -200 with the
    // end forced just above it to -199. RNG_TC_L's ceiling of 800 turns 1500..2000 into 799..800.
    // A fixed model keeps its scale when its range changes.
    const std::vector<ScaleCase> cases = {
        {"start at the end", DT_F5321_21, RNG_0_10V, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMin(1000); }, 999, 1000},
        {"end below the start", DT_F5321_21, RNG_0_10V, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMax(-5); }, 0, 1},
        {"end too high", DT_F5321_21, RNG_0_10V, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMax(20000); }, 0, 9999},
        {"start below the model minimum", DT_F5322_91, RNG_0_10V, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMin(-5000); }, -999, 1000},
        {"series .8 minimum", DT_F5322_81, RNG_0_10V, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMin(-5000); }, -1999, 1000},
        {"thermocouple end", DT_F5345_1M, RNG_TC_K, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMax(5000); }, 0, 1300},
        {"thermocouple start", DT_F5345_1M, RNG_TC_K, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMin(-500); }, -100, 1000},
        {"universal voltage range keeps model limits", DT_F5345_1M, RNG_UNI_0_10V, 0, 1000,
         [](DeviceObj& d) { d.SetRangeMin(-20000); }, -9999, 1000},
        {"fixed model range change leaves the scale", DT_F5321_21, RNG_0_10V, -9999, 9999,
         [](DeviceObj& d) { d.SetRange(RNG_2_10V); }, -9999, 9999},
        {"universal switch 21 to 41 re-clamps", DT_F5345_2M, RNG_UNI_0_100MV, -9999, 9999,
         [](DeviceObj& d) { d.SetRange(RNG_RTD_50M); }, -50, 200},
        {"universal switch to 100P re-clamps", DT_F5345_2M, RNG_UNI_0_100MV, -9999, 9999,
         [](DeviceObj& d) { d.SetRange(RNG_RTD_100P_STAR); }, -200, 600},
        {"universal switch below the new limits", DT_F5345_2M, RNG_UNI_0_10V, -9999, -500,
         [](DeviceObj& d) { d.SetRange(RNG_RTD_100P); }, -200, -199},
        {"universal switch above the new limits", DT_F5345_2M, RNG_UNI_0_10V, 1500, 2000,
         [](DeviceObj& d) { d.SetRange(RNG_TC_L); }, 799, 800},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceObj dev(c.type);
        // Range first, because it decides the limits both edges are clamped to; start before end,
        // so the end is judged against the new start.
        dev.SetRange(c.range);
        dev.SetRangeMin(c.start_min);
        dev.SetRangeMax(c.start_max);
        // A fatal assertion ends the whole test, since no later edit could be judged from a wrong
        // starting scale.
        ASSERT_EQ(dev.GetRangeMin(), c.start_min);
        ASSERT_EQ(dev.GetRangeMax(), c.start_max);
        c.edit(dev);
        EXPECT_EQ(dev.GetRangeMin(), c.expected_min);
        EXPECT_EQ(dev.GetRangeMax(), c.expected_max);
    }
}

// The two edges as one pair: taken together or not at all.
TEST(DeviceObjTest, ScalePairIsTakenWholeOrNotAtAll)
{
    struct Case {
        const char* what;
        DevType type;
        Ranges range;
        int start;
        int end;
        bool taken;
    };
    // A pair is refused when an edge leaves the model limits (-1000 under -999, 10000 over 9999,
    // -201 under -200, 1301 over 1300), or when the start is not below the end, equal edges
    // included.
    const std::vector<Case> cases = {
        {"above the old end", DT_F5321_21, RNG_0_10V, 500, 900, true},
        {"below the old start", DT_F5321_21, RNG_0_10V, -5000, -4000, true},
        {"whole model span", DT_F5322_91, RNG_0_10V, -999, 9999, true},
        {"start below the model minimum", DT_F5322_91, RNG_0_10V, -1000, 500, false},
        {"end above 9999", DT_F5321_21, RNG_0_10V, 0, 10000, false},
        {"inverted", DT_F5321_21, RNG_0_10V, 900, 500, false},
        {"empty", DT_F5321_21, RNG_0_10V, 500, 500, false},
        {"resistance thermometer span", DT_F5345_1M, RNG_RTD_100P, -200, 600, true},
        {"below the thermometer limit", DT_F5345_1M, RNG_RTD_100P, -201, 600, false},
        {"thermocouple end", DT_F5345_1M, RNG_TC_K, 1000, 1301, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceObj dev(c.type);
        dev.SetRange(c.range);
        // A 0..100 scale is set first, so a refused pair is seen to leave both edges as they were
        // rather than half-applied.
        dev.SetRangeMin(0);
        dev.SetRangeMax(100);
        EXPECT_EQ(dev.SetScale(c.start, c.end), c.taken);
        EXPECT_EQ(dev.GetRangeMin(), c.taken ? c.start : 0);
        EXPECT_EQ(dev.GetRangeMax(), c.taken ? c.end : 100);
        // IsScaleValue judges one value against the limits alone, so an inverted or empty pair of
        // in-range values passes it even though SetScale refuses the pair.
        EXPECT_EQ(dev.IsScaleValue(c.start) && dev.IsScaleValue(c.end),
                  c.taken || c.start >= c.end);
    }
}

// Fixture for the four simple setpoints of a fixed model; Prepare rebuilds the starting state and
// is called again inside tests to reset between rows.
class SimpleSetpointsTest : public ::testing::Test {
protected:
    void SetUp() override { Prepare(); }

    // Scale 0..1000 with setpoints 100, 200, 300, 400.
    void Prepare()
    {
        // Assigning a fresh object drops everything an earlier row left behind.
        dev = DeviceObj(DT_F5321_21);
        dev.SetRangeMin(0);
        dev.SetRangeMax(1000);
        for (unsigned i = 0; i < 4; ++i) {
            // Zeroing first gives every setpoint low neighbours; left at the 9999 defaults, the
            // fill below would be clamped up to the neighbour values.
            dev.SetSPValueById(i, 0);
        }
        // Filled from index 3 down to 0, so each value is set while the setpoint above already
        // holds a larger value and the one below still holds 0. Going upwards, 100 at index 0
        // would meet the 0 above it and stay 0.
        for (unsigned i = 4; i-- > 0;) {
            dev.SetSPValueById(i, static_cast<int>(100 * (i + 1)));
        }
        // A fatal assertion here returns only from Prepare, but the failure is still recorded for
        // the test.
        ASSERT_EQ(Values(), (std::vector<int>{100, 200, 300, 400}));
    }

    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (unsigned i = 0; i < 4; ++i) {
            values.push_back(dev.GetSPValueById(i));
        }
        return values;
    }

    // The member needs a model to be constructed; Prepare replaces it before any check.
    DeviceObj dev{DT_F5321_21};
};

TEST_F(SimpleSetpointsTest, EditsKeepTheOrderInsideTheScale)
{
    struct Case {
        unsigned index;
        int value;
        int stored;
    };
    // Each edit is clamped between its neighbours and the scale. 350 at index 1 stops at the 300
    // above it, -50 at index 0 at the scale start 0, and 5000 at index 3 at the end 1000. 150 at
    // index 2 rises to the 200 below it, while 250 at index 2 and 150 at index 0 fit and are kept.
    const std::vector<Case> cases = {
        {1, 350, 300}, {0, -50, 0}, {3, 5000, 1000}, {2, 150, 200}, {2, 250, 250}, {0, 150, 150},
    };
    const std::vector<int> start = Values();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Reset before every row, so each edit starts from 100, 200, 300, 400.
        Prepare();
        dev.SetSPValueById(c.index, c.value);
        std::vector<int> expected = start;
        expected[c.index] = c.stored;
        EXPECT_EQ(Values(), expected);
    }
}

TEST_F(SimpleSetpointsTest, IndexBeyondTheFourChangesNothing)
{
    // Index 4 is past the four; neither the simple setpoints nor the first advanced one change.
    dev.SetSPValueById(4, 50);
    EXPECT_EQ(Values(), (std::vector<int>{100, 200, 300, 400}));
    EXPECT_EQ(dev.GetAdvSpValueById(0), 9999);
}

// Values taken from a device or a file one by one: a rising set arrives whole,
// only the scale limits apply.
TEST_F(SimpleSetpointsTest, LoadedValuesIgnoreTheOldNeighbours)
{
    const int loaded[4] = {500, 600, 700, 5000};
    // 500 lands above the old neighbour 200 and would be clamped by an edit, but loading applies
    // only the scale, so just 5000 is cut to the end 1000.
    for (unsigned i = 0; i < 4; ++i) {
        dev.LoadSPValueById(i, loaded[i]);
    }
    EXPECT_EQ(Values(), (std::vector<int>{500, 600, 700, 1000}));
    // A loaded value still meets the scale start: -50 becomes 0.
    dev.LoadSPValueById(0, -50);
    EXPECT_EQ(dev.GetSPValueById(0), 0);
    dev.LoadSPValueById(4, 50);  // no fifth setpoint
    EXPECT_EQ(Values(), (std::vector<int>{0, 600, 700, 1000}));
}

TEST_F(SimpleSetpointsTest, ScaleShrinkClampsWithoutReordering)
{
    // Shrinking the scale does not move stored setpoints by itself; CheckSetpointValue then clamps
    // each into 0..250 without reordering, so 300 and 400 both become 250.
    dev.SetRangeMax(250);
    dev.CheckSetpointValue();
    EXPECT_EQ(Values(), (std::vector<int>{100, 200, 250, 250}));
    // The raised start of 150 lifts the first setpoint from 100; the others already lie inside.
    dev.SetRangeMin(150);
    dev.CheckSetpointValue();
    EXPECT_EQ(Values(), (std::vector<int>{150, 200, 250, 250}));
}

TEST(DeviceObjTest, DiModelUsesSimpleSetpoints)
{
    // Setpoint 2 keeps 5000 because the setpoint above it still holds the 9999 default; the
    // advanced setpoints are untouched, so this model routes the index to the simple ones.
    DeviceObj dev(DT_DI5322_9);
    dev.SetSPValueById(0, 0);
    dev.SetSPValueById(1, 0);
    dev.SetSPValueById(2, 5000);
    EXPECT_EQ(dev.GetSPValueById(2), 5000);
    EXPECT_EQ(dev.GetAdvSpValueById(0), 9999);
    EXPECT_EQ(dev.GetAdvSpValueById(1), 9999);
}

TEST(DeviceObjTest, UniversalSetpointsFollowTheScale)
{
    // On the universal model, indices 0 and 1 reach the advanced setpoints and are clamped to the
    // scale -100..500 only; index 2 reaches nothing, and that simple setpoint stays at 9999.
    DeviceObj dev(DT_F5345_3M);
    dev.SetRangeMin(-100);
    dev.SetRangeMax(500);
    dev.SetSPValueById(0, -300);
    dev.SetSPValueById(1, 800);
    dev.SetSPValueById(2, 7);
    EXPECT_EQ(dev.GetAdvSpValueById(0), -100);
    EXPECT_EQ(dev.GetAdvSpValueById(1), 500);
    EXPECT_EQ(dev.GetSPValueById(2), 9999);

    // The PID setpoint 450 and the advanced setpoint 500 both exceed the new end 200 and are
    // pulled down by CheckSetpointValue; the setpoint at the start, -100, is left alone.
    dev.SetPidSpValue(450);
    dev.SetRangeMax(200);
    dev.CheckSetpointValue();
    EXPECT_EQ(dev.GetAdvSpValueById(1), 200);
    EXPECT_EQ(dev.GetPidSpValue(), 200);
    EXPECT_EQ(dev.GetAdvSpValueById(0), -100);
}

TEST(DeviceObjTest, BreakValueByRange)
{
    struct Case {
        DevType type;
        Ranges range;
        int value;
        int stored;
        int by_default;
        bool allowed;
    };
    // For 2..10 V the break value is capped at 2000 and defaults to 2000; for 4..20 mA it is
    // capped at 400, defaults to 400, and -1 rises to 0. A 0..10 V range refuses a break value and
    // stores 0 whatever is set.
    const std::vector<Case> cases = {
        {DT_F5321_21, RNG_2_10V, 2500, 2000, 2000, true},
        {DT_F5321_21, RNG_2_10V, 1500, 1500, 2000, true},
        {DT_F5321_23, RNG_4_20MA, 2500, 400, 400, true},
        {DT_F5321_23, RNG_4_20MA, -1, 0, 400, true},
        {DT_F5321_21, RNG_0_10V, 2500, 0, 0, false},
        {DT_F5345_1M, RNG_UNI_2_10V, 2500, 2000, 2000, true},
        {DT_F5345_1M, RNG_UNI_0_10V, 300, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " value " << c.value);
        DeviceObj dev(c.type);
        dev.SetRange(c.range);
        dev.SetBreakVal(c.value);
        EXPECT_EQ(dev.GetBreakVal(), c.stored);
        EXPECT_EQ(dev.IsBreakValAllowed(), c.allowed);
        dev.SetDefaultBreakVal();
        EXPECT_EQ(dev.GetBreakVal(), c.by_default);
    }
}

TEST(DeviceObjTest, DiModelComboPositionsCoverAllThreeGroups)
{
    // Fourteen positions across the voltage, millivolt and current groups, in combo order.
    const std::vector<Ranges> expected = {
        RNG_0_10V,   RNG_2_10V,  RNG_PM10V,  RNG_0_75MV, RNG_0_200MV, RNG_0_1V,  RNG_PM75MV,
        RNG_PM200MV, RNG_PM1V,   RNG_0_5MA,  RNG_0_20MA, RNG_4_20MA,  RNG_PM5MA, RNG_PM20MA,
    };
    DeviceObj dev(DT_DI5321_2);
    // Each position must name its range, and once that range is set it must map back to the same
    // position.
    for (unsigned i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dev.GetRangeById(i), expected[i]);
        dev.SetRange(expected[i]);
        EXPECT_EQ(dev.GetIdFromRange(), i);
    }
    // Position 14 is one past the list and yields the first entry.
    EXPECT_EQ(dev.GetRangeById(14), RNG_0_10V);
}

TEST(DeviceObjTest, FixedModelComboPositionsUseTheGroupList)
{
    // This model's list puts ±75 mV at 3 and 0..75 mV at 6, unlike the order for DT_DI5321_2, with
    // 4..20 mA at 13.
    DeviceObj dev(DT_F5321_22);
    EXPECT_EQ(dev.GetRangeById(3), RNG_PM75MV);
    EXPECT_EQ(dev.GetRangeById(6), RNG_0_75MV);
    dev.SetRange(RNG_PM1V);
    EXPECT_EQ(dev.GetIdFromRange(), 5u);
    dev.SetRange(RNG_4_20MA);
    EXPECT_EQ(dev.GetIdFromRange(), 13u);
}

TEST(DeviceObjTest, UniversalComboPositionsRoundTrip)
{
    struct Signal {
        unsigned combo;
        unsigned count;
        Ranges first;
    };
    // Per signal group: its combo index, how many ranges it offers and its first range; a group's
    // ranges are expected to be consecutive enum values.
    const std::vector<Signal> signals = {
        {0, 7, RNG_UNI_0_100MV}, {1, 5, RNG_0_5MA}, {2, 2, RNG_TC_K}, {3, 6, RNG_RTD_50M},
    };
    DeviceObj dev(DT_F5345_1M);
    for (const Signal& s : signals) {
        for (unsigned i = 0; i < s.count; ++i) {
            SCOPED_TRACE(testing::Message() << "signal " << s.combo << " position " << i);
            // Position to range, then range back to both the position and the group, for every
            // entry of every group.
            const Ranges r = dev.GetRangeById(GetSignalFromId(s.combo), i);
            EXPECT_EQ(r, s.first + static_cast<int>(i));
            dev.SetRange(r);
            EXPECT_EQ(dev.GetIdFromRange(), i);
            EXPECT_EQ(dev.GetSignalIdFromRange(), s.combo);
        }
    }
    EXPECT_EQ(dev.GetRangeById(SIG_VOLTAGE, 1), RNG_0_20MA);
}

TEST(DeviceObjTest, CalibrationTexts)
{
    struct Case {
        DevType type;
        Ranges range;
        ScaleEdge edge;
        std::string text;
    };
    // End-edge texts carry the range's unit. The start edge, and a range the model kind does not
    // offer, both give a zero text with the unit.
    const std::vector<Case> cases = {
        {DT_F5345_1M, RNG_RTD_50M, EDGE_END, "+93.750 Ом"},
        {DT_F5345_1M, RNG_RTD_100P_STAR, EDGE_END, "+375.00 Ом"},
        {DT_F5345_1M, RNG_UNI_0_10V, EDGE_END, "+10.200 В"},
        {DT_F5345_1M, RNG_UNI_PM100MV, EDGE_END, "+102.00 мВ"},
        {DT_F5345_1M, RNG_TC_L, EDGE_END, "+102.00 мВ"},
        {DT_F5345_1M, RNG_4_20MA, EDGE_END, "+20.400 мА"},
        {DT_F5345_1M, RNG_TC_K, EDGE_START, "+00 000 мВ"},
        {DT_F5321_21, RNG_0_1V, EDGE_END, "+1050.0 мВ"},
        {DT_F5321_21, RNG_PM10V, EDGE_END, "+10 500 мВ"},
        {DT_F5321_21, RNG_4_20MA, EDGE_END, "+21.000 мА"},
        {DT_F5321_21, RNG_4_20MA, EDGE_START, "+00 000 мА"},
        {DT_F5321_21, RNG_PM5MA, EDGE_END, "+05.250 мА"},
        {DT_F5321_21, RNG_RTD_50M, EDGE_END, "+00 000 Ом"},
        {DT_F5345_1M, RNG_0_75MV, EDGE_END, "+00 000 мВ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DeviceObj dev(c.type);
        EXPECT_EQ(dev.GetCalibrValue(c.range, c.edge), c.text);
    }
}

TEST(DeviceObjTest, NameLookups)
{
    // 69 is past the model list and 10 is a range value without a name, so both report "unknown";
    // the spare model is named "---".
    EXPECT_EQ(DeviceObj::get_name_from_type(static_cast<DevType>(69)), "unknown");
    EXPECT_EQ(DeviceObj::get_name_from_type(DT_F5345_3M), "F5345.3M");
    EXPECT_EQ(DeviceObj::get_name_from_type(DT_SPARE_04), "---");
    EXPECT_EQ(DeviceObj::get_range_name(RNG_TC_K), "ТП тип К");
    EXPECT_EQ(DeviceObj::get_range_name(static_cast<Ranges>(10)), "unknown");
}

TEST(DeviceObjTest, ScaleTexts)
{
    // With point position 1 the stored integers show one decimal: end 123 as "+012.3" and start -5
    // as "-000.5", a sign and four digits here.
    DeviceObj dev(DT_F5321_21);
    dev.SetRangeMin(-5);
    dev.SetRangeMax(123);
    dev.SetPointPos(1);
    EXPECT_EQ(dev.GetScale(EDGE_END), "+012.3");
    EXPECT_EQ(dev.GetScale(EDGE_START), "-000.5");
    EXPECT_FLOAT_EQ(dev.GetScaleF(EDGE_END), 12.3f);
    EXPECT_FLOAT_EQ(dev.GetScaleF(EDGE_START), -0.5f);
    // Point position 2 gives the display mask with two decimals.
    dev.SetPointPos(2);
    EXPECT_EQ(dev.GetPointPosStr(), "XX.XX");
}

}  // namespace
