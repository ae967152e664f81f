/*
 * Holds four value and state pairs for the setpoints; every value written, singly or for all,
 * passes through CheckValRange with bounds -9999 and 9999, and setters ignore indices of 4 or
 * more.
 */
#include "Setpoints.h"

#include "../common/classification.h"

namespace {
constexpr int kMinValue = -9999;
constexpr int kMaxValue = 9999;
}  // namespace

int Setpoints::GetSpValue(unsigned i) const
{
    // An index of 4 or more reads setpoint 0 instead.
    return sp[i < kCount ? i : 0].value;
}

bool Setpoints::GetSpState(unsigned i) const
{
    return sp[i < kCount ? i : 0].state;
}

void Setpoints::SetSpValue(unsigned i, int v)
{
    if (i < kCount) {
        sp[i].value = CheckValRange(v, kMinValue, kMaxValue);
    }
}

void Setpoints::SetSpState(unsigned i, bool on)
{
    if (i < kCount) {
        sp[i].state = on;
    }
}

void Setpoints::SetValueForAll(int v)
{
    const int value = CheckValRange(v, kMinValue, kMaxValue);
    for (Item& item : sp) {
        item.value = value;
    }
}

void Setpoints::SetStateForAll(bool on)
{
    for (Item& item : sp) {
        item.state = on;
    }
}

void Setpoints::SetForAll(int v, bool on)
{
    SetValueForAll(v);
    SetStateForAll(on);
}
