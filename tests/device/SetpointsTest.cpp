/*
 * Checks the clamping and index rules of Setpoints and AdvanceSetpoints with table-driven gtest
 * cases. Each case rebuilds an object from a factory, applies its edit lambda and compares every
 * entry with the expected row, with SCOPED_TRACE naming the case on failure. A separate test pins
 * down that reading an out-of-range index returns entry 0's data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "device/AdvanceSetpoints.h"
#include "device/Setpoints.h"

namespace {

// Starting point of every case: values 10, 20, 30, 40 (hysteresis 1, 2;
// types less, more; relay and state on for the first entry only).
Setpoints MakeSetpoints()
{
    // Value-initialised, so every state starts false and only entry 0's state is switched on
    // below.
    Setpoints sp{};
    // The tables hold four entries and treat index 4 as out of range, so this loop covers indexes
    // 0..3.
    for (unsigned i = 0; i < Setpoints::kCount; ++i) {
        // Entry i gets 10 * (i + 1): index 0 gives 10 and index 3 gives 40.
        sp.SetSpValue(i, static_cast<int>(10 * (i + 1)));
    }
    sp.SetSpState(0, true);
    return sp;
}

AdvanceSetpoints MakeAdvanceSetpoints()
{
    AdvanceSetpoints sp{};
    // Resets every entry to 0, SP_OFF and no relay before the first two are set; index 2 is
    // already out of range for this type.
    sp.SetForAll(0, 0, SP_OFF, false);
    sp.SetSpValue(0, 10);
    sp.SetSpValue(1, 20);
    sp.SetSpHyst(0, 1);
    sp.SetSpHyst(1, 2);
    sp.SetSpType(0, SP_LESS);
    sp.SetSpType(1, SP_MORE);
    sp.SetSpRelay(0, true);
    return sp;
}

struct SimpleCase {
    const char* what;
    std::function<void(Setpoints&)> edit;
    std::vector<int> values;
    std::vector<bool> states;
};

TEST(SetpointsTest, ClampsAndBadIndexes)
{
    // Values clamp to -9999..9999 (12000 becomes 9999, -20000 becomes -9999), writes at index 4
    // change nothing, and SetForAll both clamps the value and sets every state.
    const std::vector<SimpleCase> cases = {
        {"value above range", [](Setpoints& s) { s.SetSpValue(2, 12000); },
         {10, 20, 9999, 40}, {true, false, false, false}},
        {"value below range", [](Setpoints& s) { s.SetSpValue(2, -20000); },
         {10, 20, -9999, 40}, {true, false, false, false}},
        {"value at index 4 ignored", [](Setpoints& s) { s.SetSpValue(4, 100); },
         {10, 20, 30, 40}, {true, false, false, false}},
        {"state at index 4 ignored", [](Setpoints& s) { s.SetSpState(4, true); },
         {10, 20, 30, 40}, {true, false, false, false}},
        {"state of the last", [](Setpoints& s) { s.SetSpState(3, true); },
         {10, 20, 30, 40}, {true, false, false, true}},
        {"all values clamped once", [](Setpoints& s) { s.SetValueForAll(-12345); },
         {-9999, -9999, -9999, -9999}, {true, false, false, false}},
        {"all at once", [](Setpoints& s) { s.SetForAll(20000, true); },
         {9999, 9999, 9999, 9999}, {true, true, true, true}},
        {"all states", [](Setpoints& s) { s.SetStateForAll(false); },
         {10, 20, 30, 40}, {false, false, false, false}},
    };
    for (const SimpleCase& c : cases) {
        SCOPED_TRACE(c.what);
        Setpoints sp = MakeSetpoints();
        c.edit(sp);
        for (unsigned i = 0; i < Setpoints::kCount; ++i) {
            EXPECT_EQ(sp.GetSpValue(i), c.values[i]) << "entry " << i;
            EXPECT_EQ(sp.GetSpState(i), c.states[i]) << "entry " << i;
        }
    }
}

TEST(SetpointsTest, BadIndexReadsTheFirstEntry)
{
    const Setpoints sp = MakeSetpoints();
    // Indexes 7 and 4 are out of range, yet they read entry 0's value 10 and state true.
    EXPECT_EQ(sp.GetSpValue(7), 10);
    EXPECT_TRUE(sp.GetSpState(4));

    const AdvanceSetpoints adv = MakeAdvanceSetpoints();
    // AdvanceSetpoints does the same for indexes 2, 5 and 9: value 10, SP_LESS, hysteresis 1,
    // relay on.
    EXPECT_EQ(adv.GetSpValue(2), 10);
    EXPECT_EQ(adv.GetSpType(2), SP_LESS);
    EXPECT_EQ(adv.GetSpHyst(9), 1);
    EXPECT_TRUE(adv.GetSpRelay(5));
}

struct AdvanceCase {
    const char* what;
    std::function<void(AdvanceSetpoints&)> edit;
    int value0, value1, hyst0, hyst1;
    SpType type0, type1;
    bool relay0, relay1;
};

TEST(AdvanceSetpointsTest, ClampsAndBadIndexes)
{
    // Hysteresis clamps to 0..100 and values to -9999..9999; SetValueForAll is expected to store
    // 12000 unclamped, unlike the Setpoints version.
    const std::vector<AdvanceCase> cases = {
        {"unchanged", [](AdvanceSetpoints&) {}, 10, 20, 1, 2, SP_LESS, SP_MORE, true, false},
        {"hysteresis below 0", [](AdvanceSetpoints& s) { s.SetSpHyst(0, -5); },
         10, 20, 0, 2, SP_LESS, SP_MORE, true, false},
        {"hysteresis above 100", [](AdvanceSetpoints& s) { s.SetSpHyst(1, 150); },
         10, 20, 1, 100, SP_LESS, SP_MORE, true, false},
        {"value clamped", [](AdvanceSetpoints& s) { s.SetSpValue(1, -10000); },
         10, -9999, 1, 2, SP_LESS, SP_MORE, true, false},
        {"index 2 ignored", [](AdvanceSetpoints& s) {
             // Every setter is tried at index 2 to show that none of them reaches entries 0 or 1.
             s.SetSpHyst(2, 50);
             s.SetSpValue(2, 5);
             s.SetSpType(2, SP_OFF);
             s.SetSpRelay(2, true);
         },
         10, 20, 1, 2, SP_LESS, SP_MORE, true, false},
        {"for-all values unclamped", [](AdvanceSetpoints& s) { s.SetValueForAll(12000); },
         12000, 12000, 1, 2, SP_LESS, SP_MORE, true, false},
        {"for-all everything", [](AdvanceSetpoints& s) { s.SetForAll(9999, 0, SP_OFF, false); },
         9999, 9999, 0, 0, SP_OFF, SP_OFF, false, false},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        AdvanceSetpoints sp = MakeAdvanceSetpoints();
        c.edit(sp);
        EXPECT_EQ(sp.GetSpValue(0), c.value0);
        EXPECT_EQ(sp.GetSpValue(1), c.value1);
        EXPECT_EQ(sp.GetSpHyst(0), c.hyst0);
        EXPECT_EQ(sp.GetSpHyst(1), c.hyst1);
        EXPECT_EQ(sp.GetSpType(0), c.type0);
        EXPECT_EQ(sp.GetSpType(1), c.type1);
        EXPECT_EQ(sp.GetSpRelay(0), c.relay0);
        EXPECT_EQ(sp.GetSpRelay(1), c.relay1);
    }
}

}  // namespace
