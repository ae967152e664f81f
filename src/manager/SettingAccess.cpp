/*
 * Holds the table of settings, one row per mnemonic and kind of model, each with plain functions
 * that read the value from a DeviceObj, store a value into it and format its write frame through
 * ProtocolObj. FindSettingAccess walks the rows in order and returns the first whose name matches
 * and whose model kind fits. A mnemonic listed once for fixed-input and once for universal-input
 * models therefore resolves to different accessors. IsInSettingDomain builds on that lookup.
 * On/off rows and names without a row pass at once; a short table of narrower limits is checked
 * next, and otherwise the limits ProtocolObj reports for the name decide.
 */
#include "SettingAccess.h"

#include "../device/DeviceObj.h"
#include "../device/ProtocolObj.h"

namespace {

using Dev = const DeviceObj&;
using Proto = ProtocolObj&;

// The break value of the 4-20 mA range carries two decimals, every other none.
unsigned BreakValPoint(Dev d)
{
    // WriteBreakVal takes this as its point position instead of the device's own point position: 2
    // for RNG_4_20MA and 0 for every other range.
    return d.GetRange() == RNG_4_20MA ? 2 : 0;
}

// Access to simple setpoint I (fixed-input models).
template <unsigned I>
struct SimpleSp {
    // The setpoint index is a template argument, so each instantiation yields static functions
    // with no captured state. Their addresses fit the table's plain function-pointer fields, just
    // as the capture-less lambdas do.
    static int Value(Dev d) { return d.GetSPValueById(I); }
    static void SetValue(DeviceObj& d, int v) { d.LoadSPValueById(I, v); }
    static void WriteValue(Proto p, Dev d, char* b, unsigned s)
    {
        // The device's point position travels with the value, so the frame is formatted with the
        // same decimals the device uses for its other values.
        p.WriteSpValue(b, s, I, d.GetSPValueById(I), d.GetPointPos());
    }
    static int State(Dev d) { return int(d.GetSPStateById(I)); }
    // Any nonzero value turns the state on and only 0 turns it off. A file value "0" therefore
    // reads as off, matching the flag rows.
    static void SetState(DeviceObj& d, int v) { d.SetSPStateById(I, v != 0); }
    static void WriteState(Proto p, Dev d, char* b, unsigned s)
    {
        p.WriteSpState(b, s, I, d.GetSPStateById(I));
    }
};

// Access to advanced setpoint I (universal-input models).
template <unsigned I>
struct AdvancedSp {
    static int Value(Dev d) { return d.GetAdvSpValueById(I); }
    // Storing goes through LoadSPValueById, the same setter SimpleSp uses, while reading and
    // writing use the GetAdvSp getters.
    static void SetValue(DeviceObj& d, int v) { d.LoadSPValueById(I, v); }
    static void WriteValue(Proto p, Dev d, char* b, unsigned s)
    {
        p.WriteSpValue(b, s, I, d.GetAdvSpValueById(I), d.GetPointPos());
    }
    static int Type(Dev d) { return int(d.GetAdvSpTypeById(I)); }
    static void SetType(DeviceObj& d, int v) { d.SetSPTypeById(I, v); }
    static void WriteType(Proto p, Dev d, char* b, unsigned s)
    {
        p.WriteSpType(b, s, I, d.GetAdvSpTypeById(I));
    }
    static int Hyst(Dev d) { return d.GetAdvSpHystById(I); }
    static void SetHyst(DeviceObj& d, int v) { d.SetSPHysteresisById(I, v); }
    static void WriteHyst(Proto p, Dev d, char* b, unsigned s)
    {
        // The hysteresis is written with the device's point position, like the setpoint value
        // itself.
        p.WriteSpHysteresis(b, s, I, d.GetAdvSpHystById(I), d.GetPointPos());
    }
    static int Relay(Dev d) { return int(d.GetAdvSpRelayById(I)); }
    static void SetRelay(DeviceObj& d, int v) { d.SetSPRelayById(I, v != 0); }
    static void WriteRelay(Proto p, Dev d, char* b, unsigned s)
    {
        p.WriteSpRelay(b, s, I, d.GetAdvSpRelayById(I));
    }
};

// Short aliases keep the rows of kSettings within a line.
constexpr SettingAccess::Models FIXED = SettingAccess::FIXED_INPUT;
constexpr SettingAccess::Models UNIVERSAL = SettingAccess::UNIVERSAL_INPUT;
constexpr SettingAccess::Models ALL = SettingAccess::ALL_MODELS;

// Fields in order: mnemonic, model kind, on/off flag, signed flag, getter, setter, frame writer,
// parse error text. Lookup stops at the first row that fits. That is why "U1d", "U2d", "U1v",
// "U2v" and "Ib" each appear twice, once for FIXED and once for UNIVERSAL, and neither shadows the
// other. An ALL row with the same name placed before them would shadow both.
const SettingAccess kSettings[] = {
    {"Da", ALL, false, false,
     [](Dev d) { return int(d.GetAddress()); },
     [](DeviceObj& d, int v) { d.SetAddress(unsigned(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteNewAddress(b, s, d.GetAddress()); },
     nullptr},
    {"Dv", ALL, false, false,
     [](Dev d) { return int(d.GetBaunRate()); },
     [](DeviceObj& d, int v) { d.SetBaunRate(BaudRate(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteNewSpeed(b, s, d.GetBaunRate()); },
     nullptr},
    {"Id", ALL, false, false,
     [](Dev d) { return int(d.GetRange()); },
     [](DeviceObj& d, int v) { d.SetRange(Ranges(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteRange(b, s, d.GetRange()); },
     "failed to parse range request"},
    {"Sp", ALL, false, false,
     [](Dev d) { return int(d.GetPointPos()); },
     [](DeviceObj& d, int v) { d.SetPointPos(unsigned(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WritePointPosVal(b, s, d.GetPointPos()); },
     "failed to parse point pos"},
    {"Sb", ALL, false, true,
     [](Dev d) { return d.GetRangeMin(); },
     [](DeviceObj& d, int v) { d.SetRangeMin(v); },
     [](Proto p, Dev d, char* b, unsigned s) {
         p.WriteRangeMinVal(b, s, d.GetRangeMin(), d.GetPointPos(), 4);
     },
     "failed to parse range min"},
    {"Se", ALL, false, true,
     [](Dev d) { return d.GetRangeMax(); },
     [](DeviceObj& d, int v) { d.SetRangeMax(v); },
     [](Proto p, Dev d, char* b, unsigned s) {
         p.WriteRangeMaxVal(b, s, d.GetRangeMax(), d.GetPointPos(), 4);
     },
     "failed to parse range max"},
    {"U1d", FIXED, false, true, SimpleSp<0>::Value, SimpleSp<0>::SetValue, SimpleSp<0>::WriteValue,
     "failed to parse sp1 value"},
    {"U2d", FIXED, false, true, SimpleSp<1>::Value, SimpleSp<1>::SetValue, SimpleSp<1>::WriteValue,
     "failed to parse sp2 value"},
    {"U3d", ALL, false, true, SimpleSp<2>::Value, SimpleSp<2>::SetValue, SimpleSp<2>::WriteValue,
     "failed to parse sp3 value"},
    {"U4d", ALL, false, true, SimpleSp<3>::Value, SimpleSp<3>::SetValue, SimpleSp<3>::WriteValue,
     "failed to parse sp4 value"},
    {"U1d", UNIVERSAL, false, true, AdvancedSp<0>::Value, AdvancedSp<0>::SetValue,
     AdvancedSp<0>::WriteValue, "failed to parse sp1 value"},
    {"U2d", UNIVERSAL, false, true, AdvancedSp<1>::Value, AdvancedSp<1>::SetValue,
     AdvancedSp<1>::WriteValue, "failed to parse sp2 value"},
    {"U1v", FIXED, true, false, SimpleSp<0>::State, SimpleSp<0>::SetState, SimpleSp<0>::WriteState,
     "failed to parse sp1 state"},
    {"U2v", FIXED, true, false, SimpleSp<1>::State, SimpleSp<1>::SetState, SimpleSp<1>::WriteState,
     "failed to parse sp2 state"},
    {"U3v", ALL, true, false, SimpleSp<2>::State, SimpleSp<2>::SetState, SimpleSp<2>::WriteState,
     "failed to parse sp3 state"},
    {"U4v", ALL, true, false, SimpleSp<3>::State, SimpleSp<3>::SetState, SimpleSp<3>::WriteState,
     "failed to parse sp4 state"},
    {"U1v", UNIVERSAL, false, false, AdvancedSp<0>::Type, AdvancedSp<0>::SetType,
     AdvancedSp<0>::WriteType, "failed to parse sp1 type"},
    {"U2v", UNIVERSAL, false, false, AdvancedSp<1>::Type, AdvancedSp<1>::SetType,
     AdvancedSp<1>::WriteType, "failed to parse sp2 type"},
    {"U1g", ALL, false, true, AdvancedSp<0>::Hyst, AdvancedSp<0>::SetHyst, AdvancedSp<0>::WriteHyst,
     "failed to parse sp1 hysteresis"},
    {"U2g", ALL, false, true, AdvancedSp<1>::Hyst, AdvancedSp<1>::SetHyst, AdvancedSp<1>::WriteHyst,
     "failed to parse sp2 hysteresis"},
    {"U1r", ALL, true, false, AdvancedSp<0>::Relay, AdvancedSp<0>::SetRelay,
     AdvancedSp<0>::WriteRelay, "failed to parse sp1 relay state"},
    {"U2r", ALL, true, false, AdvancedSp<1>::Relay, AdvancedSp<1>::SetRelay,
     AdvancedSp<1>::WriteRelay, "failed to parse sp2 relay state"},
    {"Pu", ALL, false, true,
     [](Dev d) { return d.GetPidSpValue(); },
     [](DeviceObj& d, int v) { d.SetPidSpValue(v); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WritePidSP(b, s, d.GetPidSpValue(), d.GetPointPos()); },
     "failed to parse pid sp value"},
    {"Px", ALL, false, true,
     [](Dev d) { return d.GetPidPrField(); },
     [](DeviceObj& d, int v) { d.SetPidPrFieldValue(v); },
     [](Proto p, Dev d, char* b, unsigned s) {
         p.WritePidField(b, s, d.GetPidPrField(), d.GetPointPos());
     },
     "failed to parse pid pr_field value"},
    {"Pd", ALL, false, true,
     [](Dev d) { return d.GetPidDiff(); },
     [](DeviceObj& d, int v) { d.SetPidDiff(v); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WritePidDiff(b, s, d.GetPidDiff()); },
     "failed to parse pid diff value"},
    {"Pi", ALL, false, true,
     [](Dev d) { return d.GetPidIntegrate(); },
     [](DeviceObj& d, int v) { d.SetPidIntegrate(v); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WritePidIntegrate(b, s, d.GetPidIntegrate()); },
     "failed to parse pid integrate value"},
    {"Ba", ALL, false, false,
     [](Dev d) { return int(d.GetDiscreteBrightness()); },
     [](DeviceObj& d, int v) { d.SetDiscreteBrightness(unsigned(v)); },
     [](Proto p, Dev d, char* b, unsigned s) {
         p.WriteDiscreteBrightness(b, s, d.GetDiscreteBrightness());
     },
     "failed to parse discrete brightness"},
    {"Bd", ALL, false, false,
     [](Dev d) { return int(d.GetDigitalBrightness()); },
     [](DeviceObj& d, int v) { d.SetDigitalBrightness(unsigned(v)); },
     [](Proto p, Dev d, char* b, unsigned s) {
         p.WriteDigitalBrightness(b, s, d.GetDigitalBrightness());
     },
     "failed to parse digital brightness"},
    {"Sv", ALL, false, false,
     [](Dev d) { return int(d.GetScaleType()); },
     [](DeviceObj& d, int v) { d.SetScaleType(ScaleType(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteScaleType(b, s, d.GetScaleType()); },
     "failed to parse scale type"},
    {"Bz", ALL, false, false,
     [](Dev d) { return int(d.GetScaleView()); },
     [](DeviceObj& d, int v) { d.SetScaleView(ScaleView(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteScaleViewDate(b, s, d.GetScaleView()); },
     "failed to parse scale view"},
    {"Bl", ALL, true, false,
     [](Dev d) { return int(d.GetBacklight()); },
     [](DeviceObj& d, int v) { d.SetBaklight(v != 0); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteBacklightState(b, s, d.GetBacklight()); },
     "failed to parse backlight"},
    {"Sc", ALL, true, false,
     [](Dev d) { return int(d.GetScaleFromMid()); },
     [](DeviceObj& d, int v) { d.SetScaleFromMid(v != 0); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteScaleMidState(b, s, d.GetScaleFromMid()); },
     "failed to parse scale from mid"},
    {"Si", ALL, false, false,
     [](Dev d) { return int(d.GetAvgPeriod()); },
     [](DeviceObj& d, int v) { d.SetAvgPeriod(unsigned(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteAvgPeriodVal(b, s, d.GetAvgPeriod()); },
     "failed to parse avg period"},
    {"Bb", ALL, true, false,
     [](Dev d) { return int(d.GetFlashing()); },
     [](DeviceObj& d, int v) { d.SetFlashing(v != 0); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteFlashing(b, s, d.GetFlashing()); },
     "failed to parse flashing"},
    {"Ib", FIXED, false, true,
     [](Dev d) { return d.GetBreakVal(); },
     [](DeviceObj& d, int v) { d.SetBreakVal(v); },
     [](Proto p, Dev d, char* b, unsigned s) {
         // The break value uses BreakValPoint rather than the device's point position, so its
         // decimals follow the range alone.
         p.WriteBreakVal(b, s, d.GetBreakVal(), BreakValPoint(d));
     },
     "failed to parse break val"},
    {"Ib", UNIVERSAL, false, true,
     [](Dev d) { return d.GetBreakVal(); },
     [](DeviceObj& d, int v) { d.SetBreakVal(v); },
     [](Proto p, Dev d, char* b, unsigned s) {
         p.WriteBreakVal(b, s, d.GetBreakVal(), BreakValPoint(d));
     },
     nullptr},
    {"Ia", ALL, false, false,
     [](Dev d) { return int(d.GetDiRegim()); },
     [](DeviceObj& d, int v) { d.SetDiRegim(unsigned(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteDiRegim(b, s, d.GetDiRegim()); },
     nullptr},
    {"Dt", ALL, false, false,
     [](Dev d) { return int(d.GetDiResetTime()); },
     [](DeviceObj& d, int v) { d.SetDiResetTime(unsigned(v)); },
     [](Proto p, Dev d, char* b, unsigned s) { p.WriteDiResetTime(b, s, d.GetDiResetTime()); },
     nullptr},
};

// Where a setting keeps to narrower limits than a device may report for it.
struct NarrowerDomain {
    // Mnemonic as it appears in kSettings; compared with the std::string name by value.
    const char* name;
    // Both bounds are inclusive, as IsInSettingDomain compares with >= and <=.
    int min;
    int max;
};

// These rows replace the limits ProtocolObj reports for the same names, because IsInSettingDomain
// checks them first and returns without asking ProtocolObj.
const NarrowerDomain kNarrowerDomains[] = {
    {"Si", 0, int(DeviceObj::kAvgPeriodMax)},
    {"Px", 0, DeviceObj::kPidMax},
};

// ALL_MODELS fits every model. For any other kind, the comparison decides: a UNIVERSAL_INPUT row
// fits only when universal is true, and a FIXED_INPUT row only when it is false. Example: models
// FIXED_INPUT with universal true gives (false) == true, so no fit.
bool FitsModel(SettingAccess::Models models, bool universal)
{
    return models == SettingAccess::ALL_MODELS ||
           (models == SettingAccess::UNIVERSAL_INPUT) == universal;
}

}  // namespace

const SettingAccess* FindSettingAccess(const std::string& name, bool universal)
{
    for (const SettingAccess& row : kSettings) {
        // The model check keeps a universal-input lookup of "U1v" from stopping at the fixed-input
        // row listed above the universal one.
        if (name == row.name && FitsModel(row.models, universal))
            return &row;
    }
    // Reached both for a name with no row at all and for a name whose rows all belong to the other
    // kind of model.
    return nullptr;
}

bool IsInSettingDomain(const std::string& name, bool universal, int value)
{
    const SettingAccess* row = FindSettingAccess(name, universal);
    // Names this table does not know, and every on/off setting, are not limited here, so any value
    // passes.
    if (row == nullptr || row->flag)
        return true;
    // Only read after GetNumberLimits reports success; the zeros are never used as limits
    // themselves.
    int min = 0;
    int max = 0;
    // Example: "Si" with value -1 fails against the minimum 0 here, whatever ProtocolObj would
    // report for "Si".
    for (const NarrowerDomain& domain : kNarrowerDomains) {
        if (name == domain.name)
            return value >= domain.min && value <= domain.max;
    }
    // When ProtocolObj knows no limits for the name, every value passes. Otherwise the value must
    // lie within min..max, both ends included.
    return !ProtocolObj::GetNumberLimits(name, min, max) || (value >= min && value <= max);
}
