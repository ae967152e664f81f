/*
 * Supplies per-model settings for tests and reads them back through DeviceObj getters picked per
 * mnemonic. ReadMnemonics filters a fixed list order by what the manager allows. ExpectSettings
 * compares each named mnemonic's getter value with the map built by DistinctSettings.
 */
#include "SettingValues.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/classification.h"

namespace {

using Getter = std::function<int(const DeviceObj&)>;

// "Da" and "Dv" are in the list but ReadMnemonics always drops them, and Getters has no entry for
// them.
const std::vector<std::string> kListOrder = {
    "Da", "Dv", "Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v",
    "U3v", "U4v", "U1g", "U2g", "U1r", "U2r", "Pu", "Px", "Pd", "Pi", "Ba", "Bd",
    "Sv", "Bz", "Bl", "Sc", "Si", "Bb", "Ib", "Dt", "Ia", "Dc",
};

std::map<std::string, Getter> Getters(bool universal)
{
    std::map<std::string, Getter> g = {
        {"Id", [](const DeviceObj& d) { return int(d.GetRange()); }},
        {"Sp", [](const DeviceObj& d) { return int(d.GetPointPos()); }},
        {"Sb", [](const DeviceObj& d) { return d.GetRangeMin(); }},
        {"Se", [](const DeviceObj& d) { return d.GetRangeMax(); }},
        {"U3d", [](const DeviceObj& d) { return d.GetSPValueById(2); }},
        {"U4d", [](const DeviceObj& d) { return d.GetSPValueById(3); }},
        {"U3v", [](const DeviceObj& d) { return int(d.GetSPStateById(2)); }},
        {"U4v", [](const DeviceObj& d) { return int(d.GetSPStateById(3)); }},
        {"U1g", [](const DeviceObj& d) { return d.GetAdvSpHystById(0); }},
        {"U2g", [](const DeviceObj& d) { return d.GetAdvSpHystById(1); }},
        {"U1r", [](const DeviceObj& d) { return int(d.GetAdvSpRelayById(0)); }},
        {"U2r", [](const DeviceObj& d) { return int(d.GetAdvSpRelayById(1)); }},
        {"Pu", [](const DeviceObj& d) { return d.GetPidSpValue(); }},
        {"Px", [](const DeviceObj& d) { return d.GetPidPrField(); }},
        {"Pd", [](const DeviceObj& d) { return d.GetPidDiff(); }},
        {"Pi", [](const DeviceObj& d) { return d.GetPidIntegrate(); }},
        {"Ba", [](const DeviceObj& d) { return int(d.GetDiscreteBrightness()); }},
        {"Bd", [](const DeviceObj& d) { return int(d.GetDigitalBrightness()); }},
        {"Sv", [](const DeviceObj& d) { return int(d.GetScaleType()); }},
        {"Bz", [](const DeviceObj& d) { return int(d.GetScaleView()); }},
        {"Bl", [](const DeviceObj& d) { return int(d.GetBacklight()); }},
        {"Sc", [](const DeviceObj& d) { return int(d.GetScaleFromMid()); }},
        {"Si", [](const DeviceObj& d) { return int(d.GetAvgPeriod()); }},
        {"Bb", [](const DeviceObj& d) { return int(d.GetFlashing()); }},
        {"Ib", [](const DeviceObj& d) { return d.GetBreakVal(); }},
        {"Ia", [](const DeviceObj& d) { return int(d.GetDiRegim()); }},
        {"Dt", [](const DeviceObj& d) { return int(d.GetDiResetTime()); }},
    };
    // On universal models the first two setpoint mnemonics map to the advanced setpoints; "U3d",
    // "U4d", "U3v" and "U4v" always map to plain setpoints 2 and 3.
    if (universal) {
        g["U1d"] = [](const DeviceObj& d) { return d.GetAdvSpValueById(0); };
        g["U2d"] = [](const DeviceObj& d) { return d.GetAdvSpValueById(1); };
        g["U1v"] = [](const DeviceObj& d) { return int(d.GetAdvSpTypeById(0)); };
        g["U2v"] = [](const DeviceObj& d) { return int(d.GetAdvSpTypeById(1)); };
    } else {
        g["U1d"] = [](const DeviceObj& d) { return d.GetSPValueById(0); };
        g["U2d"] = [](const DeviceObj& d) { return d.GetSPValueById(1); };
        g["U1v"] = [](const DeviceObj& d) { return int(d.GetSPStateById(0)); };
        g["U2v"] = [](const DeviceObj& d) { return int(d.GetSPStateById(1)); };
    }
    return g;
}

}  // namespace

std::map<std::string, int> DistinctSettings(DevType model)
{
    std::map<std::string, int> s = {
        {"Sp", 1},   {"Ba", 7},  {"Bd", 9},  {"Sv", 1}, {"Bz", 1}, {"Bl", 1}, {"Sc", 1},
        {"Si", 12},  {"Bb", 1},  {"Ia", 1},  {"Dt", 5}, {"Pu", 100}, {"Px", 250},
        {"Pd", 30},  {"Pi", 40}, {"U1g", 5}, {"U2g", 12}, {"U1r", 1}, {"U2r", 0},
    };
    // The same DT_SPARE_65 boundary decides universal in ReadBack, so the values put in and the
    // getters used agree.
    if (model > DT_SPARE_65) {
        // Every model above the boundary except DT_F5345_1M gets the RTD range, with an "Ib" of 0.
        const bool thermometer = model != DT_F5345_1M;
        s["Id"] = thermometer ? RNG_RTD_50M : RNG_UNI_2_10V;
        s["Sb"] = -40;
        s["Se"] = 180;
        s["U1d"] = 10;
        s["U2d"] = 150;
        s["U1v"] = 1;
        s["U2v"] = 2;
        s["Ib"] = thermometer ? 0 : 1800;
        return s;
    }
    const Ranges by_group[3] = {RNG_2_10V, RNG_PM200MV, RNG_4_20MA};
    // DI models always get RNG_0_20MA. Others cycle by model % 3; for example, a model with
    // remainder 2 gets RNG_4_20MA and so an "Ib" of 350.
    s["Id"] = IsItDI(model) ? RNG_0_20MA : by_group[model % 3];
    // This must follow the "Id" assignment, since "Ib" is derived from it.
    s["Ib"] = s["Id"] == RNG_2_10V ? 1500 : s["Id"] == RNG_4_20MA ? 350 : 0;
    s["Sb"] = -50;
    s["Se"] = 900;
    const int values[4] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        s["U" + std::to_string(i + 1) + "d"] = values[i];
        // The states alternate 1, 0, 1, 0 across U1v to U4v.
        s["U" + std::to_string(i + 1) + "v"] = i % 2 == 0;
    }
    return s;
}

int ReadBack(const DeviceObj& dev, const std::string& mnemonic)
{
    // The getter table is rebuilt on every call. at throws std::out_of_range for a mnemonic that
    // has no getter.
    return Getters(dev.GetDevType() > DT_SPARE_65).at(mnemonic)(dev);
}

std::vector<std::string> ReadMnemonics(const ManagerObj& manager)
{
    std::vector<std::string> names;
    for (const std::string& name : kListOrder) {
        // Keeps only mnemonics the manager allows for the current model with CMD_TYPE_ANY, in
        // kListOrder order.
        if (name != "Da" && name != "Dv" && manager.IsCmdAllowed(name, CMD_TYPE_ANY))
            names.push_back(name);
    }
    return names;
}

void ExpectSettings(const DeviceObj& dev, const std::map<std::string, int>& settings,
                    const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        EXPECT_EQ(ReadBack(dev, name), settings.at(name)) << name;
}
