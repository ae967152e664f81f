// The four simple setpoints of the fixed-input models: a value and an on/off
// state each.  Ordering against each other and the scale is DeviceObj's job.
#pragma once

class Setpoints {
public:
    static constexpr unsigned kCount = 4;

    int GetSpValue(unsigned i) const;
    bool GetSpState(unsigned i) const;
    void SetSpValue(unsigned i, int v);
    void SetSpState(unsigned i, bool on);
    void SetValueForAll(int v);
    void SetStateForAll(bool on);
    void SetForAll(int v, bool on);

private:
    struct Item {
        int value;
        bool state;
    };
    Item sp[kCount] = {};
};
