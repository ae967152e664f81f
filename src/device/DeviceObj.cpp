#include "DeviceObj.h"

#include <algorithm>

#include "../common/classification.h"
#include "../common/conversions.h"

namespace {

constexpr DevType kLastFixedType = DT_SPARE_65;

struct CalibrText {
    Ranges range;
    const char* text;
};

// Reference texts of the calibration dialog at the end of a range.
const CalibrText kFixedCalibr[] = {
    {RNG_0_75MV, "+78.750 "},  {RNG_PM75MV, "+78.750 "},  {RNG_0_200MV, "+210.00 "},
    {RNG_PM200MV, "+210.00 "}, {RNG_0_1V, "+1050.0 "},    {RNG_PM1V, "+1050.0 "},
    {RNG_0_10V, "+10 500 "},   {RNG_2_10V, "+10 500 "},   {RNG_PM10V, "+10 500 "},
    {RNG_0_5MA, "+05.250 "},   {RNG_PM5MA, "+05.250 "},   {RNG_0_20MA, "+21.000 "},
    {RNG_4_20MA, "+21.000 "},  {RNG_PM20MA, "+21.000 "},
};

const CalibrText kUniversalCalibr[] = {
    {RNG_0_5MA, "+05.100 "},         {RNG_PM5MA, "+05.100 "},
    {RNG_0_20MA, "+20.400 "},        {RNG_4_20MA, "+20.400 "},
    {RNG_PM20MA, "+20.400 "},        {RNG_UNI_0_100MV, "+102.00 "},
    {RNG_UNI_PM100MV, "+102.00 "},   {RNG_TC_K, "+102.00 "},
    {RNG_TC_L, "+102.00 "},          {RNG_UNI_0_1V, "+01.020 "},
    {RNG_UNI_PM1V, "+01.020 "},      {RNG_UNI_0_10V, "+10.200 "},
    {RNG_UNI_2_10V, "+10.200 "},     {RNG_UNI_PM10V, "+10.200 "},
    {RNG_RTD_50M, "+93.750 "},       {RNG_RTD_50M_STAR, "+93.750 "},
    {RNG_RTD_50P, "+187.50 "},       {RNG_RTD_50P_STAR, "+187.50 "},
    {RNG_RTD_100P, "+375.00 "},      {RNG_RTD_100P_STAR, "+375.00 "},
};

// Start of every range, and the text for a range without a reference.
constexpr const char* kCalibrZero = "+00 000 ";

template <std::size_t N>
const char* FindCalibrText(const CalibrText (&table)[N], Ranges r)
{
    for (const CalibrText& row : table) {
        if (row.range == r) {
            return row.text;
        }
    }
    return kCalibrZero;
}

const DevRange* FindRangeRow(Ranges r)
{
    for (const DevRange& row : DevRanges) {
        if (row.range == r) {
            return &row;
        }
    }
    return nullptr;
}

template <std::size_t N>
void AppendRanges(std::vector<Ranges>& list, const DevPointItem (&table)[N])
{
    for (const DevPointItem& item : table) {
        list.push_back(item.range);
    }
}

void AppendGroupRanges(std::vector<Ranges>& list, int group)
{
    switch (group) {
    case 0:
        AppendRanges(list, DevPoint1);
        break;
    case 1:
        AppendRanges(list, DevPoint2);
        break;
    default:
        AppendRanges(list, DevPoint3);
        break;
    }
}

}  // namespace

DeviceObj::DeviceObj(DevType type)
    : dev_type(type),
      dev_point(get_dev_point_from_type(type)),
      dev_name(get_name_from_type(type)),
      dev_range(get_range_from_type(type)),
      range_min(GetValidScaleMin(type)),
      break_val(get_break_val_from_type(type))
{
    setpoints.SetForAll(kScaleMax, false);
    adv_setpoints.SetForAll(kScaleMax, 0, SP_OFF, false);
}

// The snapshot before the first read: no name, the first range row and the
// break value that belongs to that range; the rest as for model 0.
DeviceObj::DeviceObj() : DeviceObj(DT_F5321_21)
{
    dev_name.clear();
    dev_range = DevRanges[0];
    SetDefaultBreakVal();
}

DevType DeviceObj::GetDevType() const
{
    return dev_type;
}

void DeviceObj::SetDevType(DevType type)
{
    dev_type = type;
    dev_name = get_name_from_type(type);
    SetRange(get_range_from_type(type).range);
    range_min = GetValidScaleMin(type);
    range_max = kScaleMax;
    dev_point = get_dev_point_from_type(type);
    break_val = get_break_val_from_type(type);
}

int DeviceObj::GetDevicePoint() const
{
    return dev_point;
}

unsigned DeviceObj::GetAddress() const
{
    return address;
}

void DeviceObj::SetAddress(unsigned a)
{
    address = a == 0 ? 1 : std::min(a, kAddressMax);
}

BaudRate DeviceObj::GetBaunRate() const
{
    return baud_rate;
}

void DeviceObj::SetBaunRate(BaudRate rate)
{
    baud_rate = rate;
}

std::string DeviceObj::GetDevName() const
{
    return dev_name;
}

Ranges DeviceObj::GetRange() const
{
    return dev_range.range;
}

std::string DeviceObj::GetRangeName() const
{
    return dev_range.name;
}

void DeviceObj::SetRange(Ranges range)
{
    const DevRange* row = FindRangeRow(range);
    if (row != nullptr) {
        dev_range.signal = row->signal;
    }
    dev_range.range = range;
    dev_range.name = get_range_name(range);
    if (IsUniversal()) {
        ClampScale();
    }
}

int DeviceObj::GetRangeMin() const
{
    return range_min;
}

int DeviceObj::GetRangeMax() const
{
    return range_max;
}

void DeviceObj::SetRangeMin(int v)
{
    CheckRangeLimit(v);
    range_min = v < range_max ? v : range_max - 1;
}

void DeviceObj::SetRangeMax(int v)
{
    CheckRangeLimit(v);
    range_max = v > range_min ? v : range_min + 1;
}

// Both edges at once, as a configuration file gives them: taken only when
// both lie within the limits of the model and range and the start is below
// the end; otherwise nothing changes.
bool DeviceObj::SetScale(int start, int end)
{
    if (!IsScaleValue(start) || !IsScaleValue(end) || start >= end) {
        return false;
    }
    range_min = start;
    range_max = end;
    return true;
}

// Whether a scale edge lies within the limits of the model and range.
bool DeviceObj::IsScaleValue(int v) const
{
    int limited = v;
    CheckRangeLimit(limited);
    return limited == v;
}

unsigned DeviceObj::GetPointPos() const
{
    return point_pos;
}

void DeviceObj::SetPointPos(unsigned p)
{
    point_pos = std::min(p, kPointPosMax);
}

ScaleType DeviceObj::GetScaleType() const
{
    return scale_type;
}

void DeviceObj::SetScaleType(ScaleType type)
{
    scale_type = type;
}

ScaleView DeviceObj::GetScaleView() const
{
    return scale_view;
}

void DeviceObj::SetScaleView(ScaleView view)
{
    scale_view = view;
}

unsigned DeviceObj::GetAvgPeriod() const
{
    return avg_period;
}

void DeviceObj::SetAvgPeriod(unsigned v)
{
    avg_period = std::min(v, kAvgPeriodMax);
}

bool DeviceObj::GetFlashing() const
{
    return flashing;
}

void DeviceObj::SetFlashing(bool on)
{
    flashing = on;
}

int DeviceObj::GetBreakVal() const
{
    return break_val;
}

void DeviceObj::SetBreakVal(int v)
{
    break_val = CheckValRange(v, 0, BreakValLimit());
}

void DeviceObj::SetDefaultBreakVal()
{
    break_val = BreakValLimit();
}

unsigned DeviceObj::GetDiRegim() const
{
    return di_regim;
}

void DeviceObj::SetDiRegim(unsigned regim)
{
    di_regim = regim;
}

unsigned DeviceObj::GetDiResetTime() const
{
    return di_reset_time;
}

void DeviceObj::SetDiResetTime(unsigned t)
{
    di_reset_time = t < kResetTimeLimit ? t : 0;
}

unsigned DeviceObj::GetDiscreteBrightness() const
{
    return discrete_brightness;
}

void DeviceObj::SetDiscreteBrightness(unsigned b)
{
    discrete_brightness = std::min(b, kBrightnessMax);
}

unsigned DeviceObj::GetDigitalBrightness() const
{
    return digital_brightness;
}

void DeviceObj::SetDigitalBrightness(unsigned b)
{
    digital_brightness = std::min(b, kBrightnessMax);
}

bool DeviceObj::GetScaleFromMid() const
{
    return scale_from_mid;
}

void DeviceObj::SetScaleFromMid(bool on)
{
    scale_from_mid = on;
}

bool DeviceObj::GetBacklight() const
{
    return backlight;
}

void DeviceObj::SetBaklight(bool on)
{
    backlight = on;
}

int DeviceObj::GetPidSpValue() const
{
    return pid_sp_value;
}

void DeviceObj::SetPidSpValue(int v)
{
    pid_sp_value = ClampToScale(v);
}

int DeviceObj::GetPidPrField() const
{
    return pid_pr_field;
}

void DeviceObj::SetPidPrFieldValue(int v)
{
    pid_pr_field = CheckValRange(v, 0, kPidMax);
}

int DeviceObj::GetPidDiff() const
{
    return pid_diff;
}

void DeviceObj::SetPidDiff(int v)
{
    pid_diff = CheckValRange(v, 0, kPidMax);
}

int DeviceObj::GetPidIntegrate() const
{
    return pid_integrate;
}

void DeviceObj::SetPidIntegrate(int v)
{
    pid_integrate = CheckValRange(v, 0, kPidMax);
}

void DeviceObj::SetDevCrc(const std::string& crc)
{
    dev_crc = crc;
}

void DeviceObj::SetColdLapState(bool on)
{
    cold_lap_state = on;
}

int DeviceObj::GetSPValueById(unsigned i) const
{
    return setpoints.GetSpValue(i);
}

bool DeviceObj::GetSPStateById(unsigned i) const
{
    return setpoints.GetSpState(i);
}

int DeviceObj::GetAdvSpValueById(unsigned i) const
{
    return adv_setpoints.GetSpValue(i);
}

SpType DeviceObj::GetAdvSpTypeById(unsigned i) const
{
    return adv_setpoints.GetSpType(i);
}

int DeviceObj::GetAdvSpHystById(unsigned i) const
{
    return adv_setpoints.GetSpHyst(i);
}

bool DeviceObj::GetAdvSpRelayById(unsigned i) const
{
    return adv_setpoints.GetSpRelay(i);
}

// Simple setpoints stay in ascending order, the first not below the scale
// start and the last not above the scale end; when the two bounds of a rule
// conflict, the second one applied wins.
void DeviceObj::SetSPValueById(unsigned i, int v)
{
    if (IsUniversal()) {
        adv_setpoints.SetSpValue(i, ClampToScale(v));
        return;
    }
    switch (i) {
    case 0:
        v = CheckValRange(v, range_min, setpoints.GetSpValue(1));
        break;
    case 1:
    case 2:
        v = CheckValRange(v, setpoints.GetSpValue(i - 1), setpoints.GetSpValue(i + 1));
        break;
    case 3:
        v = std::max(std::min(v, range_max), setpoints.GetSpValue(2));
        break;
    default:
        return;
    }
    setpoints.SetSpValue(i, v);
}

// A value read from the device or a configuration file arrives one setpoint at
// a time while its neighbours still hold earlier values, so it is kept inside
// the scale only; measuring it against them would corrupt a rising set.
void DeviceObj::LoadSPValueById(unsigned i, int v)
{
    if (IsUniversal()) {
        adv_setpoints.SetSpValue(i, ClampToScale(v));
    } else {
        setpoints.SetSpValue(i, ClampToScale(v));
    }
}

void DeviceObj::SetSPStateById(unsigned i, bool on)
{
    setpoints.SetSpState(i, on);
}

// Stored unchecked, like the other enumerated settings.
void DeviceObj::SetSPTypeById(unsigned i, int t)
{
    adv_setpoints.SetSpType(i, static_cast<SpType>(t));
}

void DeviceObj::SetSPHysteresisById(unsigned i, int h)
{
    adv_setpoints.SetSpHyst(i, CheckValRange(h, 0, kHystMax));
}

void DeviceObj::SetSPRelayById(unsigned i, bool on)
{
    adv_setpoints.SetSpRelay(i, on);
}

void DeviceObj::CheckSetpointValue()
{
    if (IsUniversal()) {
        for (unsigned i = 0; i < AdvanceSetpoints::kCount; ++i) {
            adv_setpoints.SetSpValue(i, ClampToScale(adv_setpoints.GetSpValue(i)));
        }
        pid_sp_value = ClampToScale(pid_sp_value);
        return;
    }
    for (unsigned i = 0; i < Setpoints::kCount; ++i) {
        setpoints.SetSpValue(i, ClampToScale(setpoints.GetSpValue(i)));
    }
}

std::string DeviceObj::GetScale(ScaleEdge e) const
{
    return GetFixPointStr(e != EDGE_START ? range_max : range_min, point_pos, 4);
}

float DeviceObj::GetScaleF(ScaleEdge e) const
{
    return GetFixPointValue(e != EDGE_START ? range_max : range_min,
                            static_cast<unsigned short>(point_pos));
}

std::string DeviceObj::GetPointPosStr() const
{
    return S_POINTPOS[point_pos];
}

bool DeviceObj::IsBreakValAllowed() const
{
    return BreakValLimit() != 0;
}

// Universal models: the position inside the list of the range's signal
// type, whose first ranges are 11, 21, 31 and 41.  A number below the first
// range of its decade names no range and gives 0, as anything above 49 does.
unsigned DeviceObj::GetIdFromRange() const
{
    const unsigned r = dev_range.range;
    if (IsUniversal()) {
        static const unsigned kFirstOfList[] = {RNG_0_5MA, RNG_UNI_0_100MV, RNG_TC_K, RNG_RTD_50M};
        for (unsigned first : kFirstOfList) {
            if (r <= first + 8) {
                return r >= first ? r - first : 0;
            }
        }
        return 0;
    }
    const std::vector<Ranges> list = ComboRanges();
    const auto it = std::find(list.begin(), list.end(), dev_range.range);
    return it != list.end() ? static_cast<unsigned>(it - list.begin()) : r;
}

unsigned DeviceObj::GetSignalIdFromRange() const
{
    const unsigned r = dev_range.range;
    if (r <= 19) {
        return 1;
    }
    if (r <= 29) {
        return 0;
    }
    if (r <= 39) {
        return 2;
    }
    if (r <= 49) {
        return 3;
    }
    return 0;
}

// A position beyond the list gives the first range of the list.
Ranges DeviceObj::GetRangeById(unsigned i) const
{
    const std::vector<Ranges> list = ComboRanges();
    return i < list.size() ? list[i] : list.front();
}

Ranges DeviceObj::GetRangeById(SignalType s, unsigned i) const
{
    switch (s) {
    case SIG_UNI_VOLTAGE:
        return static_cast<Ranges>(RNG_UNI_0_100MV + i);
    case SIG_RTD:
        return static_cast<Ranges>(RNG_RTD_50M + i);
    case SIG_TC:
        return static_cast<Ranges>(RNG_TC_K + i);
    default:
        return static_cast<Ranges>(RNG_0_5MA + i);
    }
}

std::string DeviceObj::GetUnitForRange(Ranges r) const
{
    if (r <= 10) {
        return "мВ";
    }
    if (r <= 20) {
        return "мА";
    }
    if (r <= 30) {
        return r == RNG_UNI_0_100MV || r == RNG_UNI_PM100MV ? "мВ" : "В";
    }
    if (r <= 40) {
        return "мВ";
    }
    return "Ом";
}

// A range without a reference text at the end edge gives the start text.
std::string DeviceObj::GetCalibrValue(Ranges r, ScaleEdge e) const
{
    const char* text = kCalibrZero;
    if (e != EDGE_START) {
        text = IsUniversal() ? FindCalibrText(kUniversalCalibr, r) : FindCalibrText(kFixedCalibr, r);
    }
    return text + GetUnitForRange(r);
}

std::string DeviceObj::get_name_from_type(DevType type)
{
    if (type < 0 || type >= kDevTypeCount) {
        return "unknown";
    }
    return DevNames[type];
}

// The remainder is taken as 0..2 for any number, so that even a model
// number below 0 names one of the three input groups.
int DeviceObj::get_dev_point_from_type(DevType type)
{
    return (type % 3 + 3) % 3;
}

std::string DeviceObj::get_range_name(Ranges r)
{
    const DevRange* row = FindRangeRow(r);
    return row != nullptr ? row->name : "unknown";
}

DevRange DeviceObj::get_range_from_type(DevType type)
{
    static const Ranges kGroupRange[3] = {RNG_0_10V, RNG_0_75MV, RNG_0_5MA};
    const Ranges r =
        type > kLastFixedType ? RNG_UNI_0_100MV : kGroupRange[get_dev_point_from_type(type)];
    return *FindRangeRow(r);
}

int DeviceObj::get_break_val_from_type(DevType type)
{
    static const int kGroupBreakVal[3] = {kBreakVal10V, 0, kBreakVal4_20mA};
    return kGroupBreakVal[get_dev_point_from_type(type)];
}

bool DeviceObj::IsUniversal() const
{
    return dev_type > kLastFixedType;
}

// The lowest or highest scale value: a temperature range of a universal
// model has limits of its own, every other scale those of the model.
int DeviceObj::ScaleLimit(ScaleEdge e) const
{
    const Ranges r = dev_range.range;
    if (IsUniversal() && r > 30) {
        return GetValidScaleVal(r, e);
    }
    return e == EDGE_START ? GetValidScaleMin(dev_type) : kScaleMax;
}

void DeviceObj::CheckRangeLimit(int& v) const
{
    v = CheckValRange(v, ScaleLimit(EDGE_START), ScaleLimit(EDGE_END));
}

// Both edges into the limits of the current range, the start kept below the
// end: a start that the limits raise to the old end no longer falls below them.
void DeviceObj::ClampScale()
{
    const int low = ScaleLimit(EDGE_START);
    const int high = ScaleLimit(EDGE_END);
    range_min = CheckValRange(range_min, low, high - 1);
    range_max = CheckValRange(range_max, range_min + 1, high);
}

int DeviceObj::ClampToScale(int v) const
{
    return CheckValRange(v, range_min, range_max);
}

// Upper bound of the break value on the current range; 0 where the range has none.
int DeviceObj::BreakValLimit() const
{
    switch (dev_range.range) {
    case RNG_2_10V:
    case RNG_UNI_2_10V:
        return kBreakVal10V;
    case RNG_4_20MA:
        return kBreakVal4_20mA;
    default:
        return 0;
    }
}

// The range combo of a fixed-input model: its group's list, or all three
// lists in turn on a DI model.
std::vector<Ranges> DeviceObj::ComboRanges() const
{
    std::vector<Ranges> list;
    if (IsItDI(dev_type)) {
        for (int group = 0; group < 3; ++group) {
            AppendGroupRanges(list, group);
        }
    } else {
        AppendGroupRanges(list, dev_point);
    }
    return list;
}
