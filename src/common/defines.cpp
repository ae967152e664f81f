/*
 * Constant tables declared in defines.h: model names indexed by DevType, range records with
 * display names, electrical limits of the fixed-input ranges, per-group range lists, and display
 * strings for baud rates, decimal-point positions, periods and command keys. All of them are built
 * during static initialization and are only read afterwards.
 */
#include "defines.h"

#include <utility>

// Takes the name by value and moves it into the member, so each string literal in DevRanges
// becomes a std::string only once.
DevRange::DevRange(SignalType signal, Ranges range, std::string name)
    : signal(signal), range(range), name(std::move(name))
{
}

// Row i is the name of DevType i. The two "---" entries in each block of six fill the spare slots,
// which keeps every index in step with the enum.
const std::string DevNames[kDevTypeCount] = {
    "F5321.21", "F5321.22", "F5321.23", "DI5321.2", "---", "---",
    "F5321.31", "F5321.32", "F5321.33", "DI5321.3", "---", "---",
    "F5321.41", "F5321.42", "F5321.43", "DI5321.4", "---", "---",
    "F5321.51", "F5321.52", "F5321.53", "DI5321.5", "---", "---",
    "F5321.61", "F5321.62", "F5321.63", "DI5321.6", "---", "---",
    "F5322.31", "F5322.32", "F5322.33", "DI5322.3", "---", "---",
    "F5322.51", "F5322.52", "F5322.53", "DI5322.5", "---", "---",
    "F5322.61", "F5322.62", "F5322.63", "DI5322.6", "---", "---",
    "F5322.71", "F5322.72", "F5322.73", "DI5322.7", "---", "---",
    "F5322.81", "F5322.82", "F5322.83", "DI5322.8", "---", "---",
    "Z5322.91", "F5322.92", "F5322.93", "DI5322.9", "---", "---",
    "F5345.1M", "F5345.2M", "F5345.3M",
};

// Rows are grouped by signal type. The universal-voltage rows reuse the display texts of fixed
// rows, since both groups contain "0 - 1 В", so a range has to be matched by its Ranges value
// rather than by its name.
const DevRange DevRanges[kDevRangeCount] = {
    {SIG_VOLTAGE, RNG_0_75MV, "0 - 75 мВ"},
    {SIG_VOLTAGE, RNG_0_200MV, "0 - 200 мВ"},
    {SIG_VOLTAGE, RNG_0_1V, "0 - 1 В"},
    {SIG_VOLTAGE, RNG_0_10V, "0 - 10 В"},
    {SIG_VOLTAGE, RNG_2_10V, "2 - 10 В"},
    {SIG_VOLTAGE, RNG_PM75MV, "±75 мВ"},
    {SIG_VOLTAGE, RNG_PM200MV, "±200 мВ"},
    {SIG_VOLTAGE, RNG_PM1V, "±1 В"},
    {SIG_VOLTAGE, RNG_PM10V, "±10 В"},
    {SIG_CURRENT, RNG_0_5MA, "0 - 5 мА"},
    {SIG_CURRENT, RNG_0_20MA, "0 - 20 мА"},
    {SIG_CURRENT, RNG_4_20MA, "4 - 20 мА"},
    {SIG_CURRENT, RNG_PM5MA, "±5 мА"},
    {SIG_CURRENT, RNG_PM20MA, "±20 мА"},
    {SIG_UNI_VOLTAGE, RNG_UNI_0_100MV, "0 - 100 мВ"},
    {SIG_UNI_VOLTAGE, RNG_UNI_0_1V, "0 - 1 В"},
    {SIG_UNI_VOLTAGE, RNG_UNI_0_10V, "0 - 10 В"},
    {SIG_UNI_VOLTAGE, RNG_UNI_2_10V, "2 - 10 В"},
    {SIG_UNI_VOLTAGE, RNG_UNI_PM100MV, "±100 мВ"},
    {SIG_UNI_VOLTAGE, RNG_UNI_PM1V, "±1 В"},
    {SIG_UNI_VOLTAGE, RNG_UNI_PM10V, "±10 В"},
    {SIG_TC, RNG_TC_K, "ТП тип К"},
    {SIG_TC, RNG_TC_L, "ТП тип L"},
    {SIG_RTD, RNG_RTD_50M, "ТС 50М"},
    {SIG_RTD, RNG_RTD_50M_STAR, "ТС 50М*"},
    {SIG_RTD, RNG_RTD_50P, "ТС 50П"},
    {SIG_RTD, RNG_RTD_50P_STAR, "ТС 50П*"},
    {SIG_RTD, RNG_RTD_100P, "ТС 100П"},
    {SIG_RTD, RNG_RTD_100P_STAR, "ТС 100П*"},
};

// Holds only the 14 fixed voltage and current ranges, values 1 to 15; the universal, thermocouple
// and RTD ranges have no entry. Limits are in the unit of the range's name: RNG_4_20MA gives {0,
// 4, 20}, unipolar from 4 to 20 mA, and RNG_PM1V gives {1, -1, 1}, bipolar from -1 to 1 V.
const std::map<Ranges, RangeParams> range_dict = {
    {RNG_0_75MV, {0, 0, 75}},     {RNG_0_200MV, {0, 0, 200}},   {RNG_0_1V, {0, 0, 1}},
    {RNG_0_10V, {0, 0, 10}},      {RNG_2_10V, {0, 2, 10}},      {RNG_PM75MV, {1, -75, 75}},
    {RNG_PM200MV, {1, -200, 200}}, {RNG_PM1V, {1, -1, 1}},       {RNG_PM10V, {1, -10, 10}},
    {RNG_0_5MA, {0, 0, 5}},       {RNG_0_20MA, {0, 0, 20}},     {RNG_4_20MA, {0, 4, 20}},
    {RNG_PM5MA, {1, -5, 5}},      {RNG_PM20MA, {1, -20, 20}},
};

// Together, DevPoint1, DevPoint2 and DevPoint3 list exactly the 14 ranges of range_dict: the 10 V
// ranges, the millivolt and 1 V ranges, and the current ranges.
const DevPointItem DevPoint1[kDevPoint1Count] = {
    {RNG_0_10V, "0 - 10 В"},
    {RNG_2_10V, "2 - 10 В"},
    {RNG_PM10V, "±10 В"},
};

const DevPointItem DevPoint2[kDevPoint2Count] = {
    {RNG_0_75MV, "0 - 75 мВ"}, {RNG_0_200MV, "0 - 200 мВ"}, {RNG_0_1V, "0 - 1 В"},
    {RNG_PM75MV, "±75 мВ"},    {RNG_PM200MV, "±200 мВ"},    {RNG_PM1V, "±1 В"},
};

const DevPointItem DevPoint3[kDevPoint3Count] = {
    {RNG_0_5MA, "0 - 5 мА"}, {RNG_0_20MA, "0 - 20 мА"}, {RNG_4_20MA, "4 - 20 мА"},
    {RNG_PM5MA, "±5 мА"},    {RNG_PM20MA, "±20 мА"},
};

// Listed in the same order as BaudRate, whose values start at 1.
const std::string SpeedName[4] = {"4800", "9600", "19200", "38400"};

const std::string S_POINTPOS[4] = {"XXXX", "XXX.X", "XX.XX", "X.XXX"};

const std::string StrPeriods[6] = {"100 мс", "200 мс", "500 мс", "1 сек", "2 сек", "5 сек"};

// Some keys, such as "U1v" and "U2v", occur both in this table and in command_bool.
const std::string command_int[kCommandIntCount] = {
    "Ba", "Bd", "Ib", "Ir", "Sp", "Sb", "Se", "Sv", "Si", "U1d", "U2d", "U3d", "U4d", "Dc",
    "Bz", "U1v", "U2v", "U1g", "U2g", "Pu", "Px", "Pd", "Pi", "Dt", "Py", "Ia", "Dt",
};

const std::string command_bool[kCommandBoolCount] = {
    "Bl", "Bb", "Sc", "U1v", "U2v", "U3v", "U4v", "U1r", "U2r", "Rt",
};
