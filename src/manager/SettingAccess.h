// How each setting of the command list is taken from the edited settings,
// stored into them and put into a write frame: one row per mnemonic.  A few
// mnemonics name another setting on the universal-input models ("U1d" is the
// advanced setpoint's value there, "U1v" its type), so rows can be limited to
// one kind of model.
#pragma once

#include <string>

class DeviceObj;
class ProtocolObj;

struct SettingAccess {
    enum Models { ALL_MODELS, FIXED_INPUT, UNIVERSAL_INPUT };

    const char* name;
    Models models;
    bool flag;       // on/off: answers read as 0/1, a file value "0" means off
    bool is_signed;  // a file holds the value as "%d" rather than "%u"
    int (*get)(const DeviceObj& dev);
    void (*set)(DeviceObj& dev, int value);
    void (*write)(ProtocolObj& proto, const DeviceObj& dev, char* buf, unsigned size);
    const char* parse_error;  // printed when the device's answer is refused; nullptr: nothing
};

// The row of a mnemonic for a universal-input or fixed-input model; nullptr
// for a mnemonic without a row ("Dc").
const SettingAccess* FindSettingAccess(const std::string& name, bool universal);

// Whether `value` is one the setting can hold at all, whatever the other
// settings: within the limits its setter keeps to, or a value of its
// enumeration.  These are the limits of the device's answer for the setting,
// narrower for the averaging and the PID band.  On/off settings and the range
// accept every value; the scale edges are limited further by the model and
// range.
bool IsInSettingDomain(const std::string& name, bool universal, int value);
