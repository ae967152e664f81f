/*
 * Accessors for the two setpoint records. A getter given an index past kCount reads setpoint 0
 * instead, and a setter given one does nothing. The single-item setters pass value and hysteresis
 * through CheckValRange with fixed bounds, while type and relay are stored as given.
 */
#include "AdvanceSetpoints.h"

#include "../common/classification.h"

namespace {
// Bounds passed to CheckValRange for a setpoint value; hysteresis uses 0 and kMaxHyst instead.
constexpr int kMinValue = -9999;
constexpr int kMaxValue = 9999;
constexpr int kMaxHyst = 100;
}  // namespace

int AdvanceSetpoints::GetSpValue(unsigned i) const
{
    // GetSpValue(5) therefore returns sp[0].value rather than failing.
    return sp[i < kCount ? i : 0].value;
}

SpType AdvanceSetpoints::GetSpType(unsigned i) const
{
    return sp[i < kCount ? i : 0].type;
}

int AdvanceSetpoints::GetSpHyst(unsigned i) const
{
    return sp[i < kCount ? i : 0].hyst;
}

bool AdvanceSetpoints::GetSpRelay(unsigned i) const
{
    return sp[i < kCount ? i : 0].relay;
}

void AdvanceSetpoints::SetSpValue(unsigned i, int v)
{
    if (i < kCount) {
        sp[i].value = CheckValRange(v, kMinValue, kMaxValue);
    }
}

void AdvanceSetpoints::SetSpType(unsigned i, SpType t)
{
    if (i < kCount) {
        // There is no range check here: SpType has an int base, so any int cast to it is stored.
        sp[i].type = t;
    }
}

void AdvanceSetpoints::SetSpHyst(unsigned i, int h)
{
    if (i < kCount) {
        sp[i].hyst = CheckValRange(h, 0, kMaxHyst);
    }
}

void AdvanceSetpoints::SetSpRelay(unsigned i, bool on)
{
    if (i < kCount) {
        sp[i].relay = on;
    }
}

// The "ForAll" operations store what they are given: they only set defaults.
void AdvanceSetpoints::SetValueForAll(int v)
{
    for (Item& item : sp) {
        item.value = v;
    }
}

void AdvanceSetpoints::SetHystForAll(int h)
{
    for (Item& item : sp) {
        item.hyst = h;
    }
}

void AdvanceSetpoints::SetTypeForAll(SpType t)
{
    for (Item& item : sp) {
        item.type = t;
    }
}

void AdvanceSetpoints::SetRelayForAll(bool on)
{
    for (Item& item : sp) {
        item.relay = on;
    }
}

void AdvanceSetpoints::SetForAll(int v, int h, SpType t, bool on)
{
    // Each field is written to both items in turn. None of the values are checked, so a hysteresis
    // of 500 stays 500.
    SetValueForAll(v);
    SetHystForAll(h);
    SetTypeForAll(t);
    SetRelayForAll(on);
}
