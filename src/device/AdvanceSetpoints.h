// The two advanced setpoints of the universal-input models: value, type,
// hysteresis and relay flag each.
#pragma once

#include "../common/defines.h"

// Index and range checks happen in the accessors; Item itself enforces nothing.
class AdvanceSetpoints {
public:
    static constexpr unsigned kCount = 2;

    int GetSpValue(unsigned i) const;
    SpType GetSpType(unsigned i) const;
    int GetSpHyst(unsigned i) const;
    bool GetSpRelay(unsigned i) const;
    void SetSpValue(unsigned i, int v);
    void SetSpType(unsigned i, SpType t);
    void SetSpHyst(unsigned i, int h);
    void SetSpRelay(unsigned i, bool on);
    void SetValueForAll(int v);
    void SetHystForAll(int h);
    void SetTypeForAll(SpType t);
    void SetRelayForAll(bool on);
    void SetForAll(int v, int h, SpType t, bool on);

private:
    // One setpoint record, reached only through the index-taking accessors.
    struct Item {
        int value;
        SpType type;
        int hyst;
        bool relay;
    };
    // Zero-initialized: each setpoint starts with value 0, type SP_OFF, hysteresis 0 and relay
    // off.
    Item sp[kCount] = {};
};
