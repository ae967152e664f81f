/*
 * Answers questions about device models and measurement ranges: which models are DI or five-digit,
 * name and two-number lookups, range-code encoding and decoding, scale limits, clamps, and turning
 * a scaled value into a device code. A range code pairs a group digit with an index digit. Small
 * tables give each group a base, so decoding adds the index to the base and BuildStrForRange
 * reverses it. Range parameters come from range_dict, with zeros for a range it lacks, and a
 * model's type modulo 3 picks the point table that lists its allowed ranges.
 */
#include "classification.h"

#include <algorithm>
#include <cstdio>

namespace {

// One group of a range code: the group digit, the highest index digit and
// the Ranges value that index 0 would give.
struct RangeGroup {
    unsigned char group;
    unsigned char last_index;
    // Range is base plus index, e.g. group '4' index '3' in the universal table gives 40 + 3 = 43.
    int base;
};

// Fixed models: group '1' gives ranges 1 to 9 and group '2' gives 11 to 15.
const RangeGroup kFixedGroups[] = {
    {'1', '9', 0},
    {'2', '5', 10},
};

// Universal models: group '1' gives 21 to 27, so the code "13" means 3 on a fixed model and 23
// here.
const RangeGroup kUniversalGroups[] = {
    {'1', '7', 20},
    {'2', '5', 10},
    {'3', '2', 30},
    {'4', '6', 40},
};

template <std::size_t N>
bool DecodeRange(const RangeGroup (&groups)[N], unsigned char group, unsigned char index,
                 Ranges& range)
{
    for (const RangeGroup& g : groups) {
        // Index '0' and digits past last_index fail; the first matching group wins, and range is
        // written only on success.
        if (g.group == group && index >= '1' && index <= g.last_index) {
            range = static_cast<Ranges>(g.base + (index - '0'));
            return true;
        }
    }
    return false;
}

template <std::size_t N>
bool IsInList(const std::string (&list)[N], const char* mnemonic)
{
    // The std::string elements compare with the C string by content; a null mnemonic is rejected
    // before that.
    return mnemonic != nullptr && std::find(list, list + N, mnemonic) != list + N;
}

template <std::size_t N>
bool IsRangeInPoints(const DevPointItem (&points)[N], Ranges range)
{
    return std::any_of(points, points + N,
                       [range](const DevPointItem& item) { return item.range == range; });
}

// The range_dict row of a range; zeros for a range without one.
RangeParams GetRangeParams(Ranges range)
{
    const auto row = range_dict.find(range);
    return row != range_dict.end() ? row->second : RangeParams{0, 0.0f, 0.0f};
}

}  // namespace

bool IsItDI(DevType type)
{
    const int t = type;
    // Odd multiples of 3 up to 65, that is 3, 9, 15 ... 63; 6 fails because it is even.
    return t >= 0 && t <= 65 && t % 2 == 1 && t % 3 == 0;
}

bool HasFiveDigits(DevType type)
{
    return type >= 42 && type <= 47;
}

bool GetDevTypeFromName(const std::string& name, DevType& type)
{
    const auto row = std::find(DevNames, DevNames + kDevTypeCount, name);
    if (row == DevNames + kDevTypeCount) {
        return false;
    }
    // The type is the index of the first equal name in DevNames; it is left unchanged on a miss.
    type = static_cast<DevType>(row - DevNames);
    return true;
}

bool GetDevTypeFromName(const char* name, DevType& type)
{
    return name != nullptr && GetDevTypeFromName(std::string(name), type);
}

DevType GetDevTypeFromTwoId(int group, int variant)
{
    // Each group holds three variants, e.g. group 2 variant 1 gives 7, and CheckRangeForDev reads
    // the variant back as type % 3.
    return static_cast<DevType>(3 * group + variant);
}

bool GetRangeById(unsigned char group, unsigned char index, Ranges& range)
{
    return DecodeRange(kFixedGroups, group, index, range);
}

bool GetUniversalRangeById(unsigned char group, unsigned char index, Ranges& range)
{
    return DecodeRange(kUniversalGroups, group, index, range);
}

void BuildStrForRange(char* buf, std::size_t size, Ranges range)
{
    if (buf == nullptr || size == 0) {
        return;
    }
    const int r = range;
    unsigned group = 4;
    int base = 40;
    // Inverts both decode tables: 1 to 10 under group 1, 11 to 20 under 2, 21 to 30 under 1 again,
    // 31 to 40 under 3 and above 40 under 4; e.g. 23 becomes "13" and 43 becomes "43".
    if (r <= 10) {
        group = 1;
        base = 0;
    } else if (r <= 20) {
        group = 2;
        base = 10;
    } else if (r <= 30) {
        group = 1;
        base = 20;
    } else if (r <= 40) {
        group = 3;
        base = 30;
    }
    // An index of two digits (no real range has one) keeps only its first.
    std::snprintf(buf, std::min(size, kRangeCodeSize), "%u%u", group,
                  static_cast<unsigned>(r - base));
}

SignalType GetSignalFromId(unsigned index)
{
    static const SignalType kByComboItem[] = {SIG_UNI_VOLTAGE, SIG_CURRENT, SIG_TC, SIG_RTD};
    // Any index past 3 falls back to current.
    return index < 4 ? kByComboItem[index] : SIG_CURRENT;
}

bool CheckRangeForDev(DevType type, Ranges range)
{
    if (type < 0) {
        return false;
    }
    // Every DI type is a multiple of 3, so without this early return DI models would be checked
    // against DevPoint1; here they accept any range.
    if (IsItDI(type)) {
        return true;
    }
    switch (static_cast<int>(type) % 3) {
    case 0:
        return IsRangeInPoints(DevPoint1, range);
    case 1:
        return IsRangeInPoints(DevPoint2, range);
    default:
        return IsRangeInPoints(DevPoint3, range);
    }
}

int GetValidScaleMin(DevType type)
{
    const int t = type;
    // -9999 below 30, from 66 up and for the five-digit models 42 to 47; -1999 for 54 to 59; -999
    // for the rest, 30 to 41, 48 to 53 and 60 to 65.
    if (t < 30 || t >= 66 || (t >= 42 && t <= 47)) {
        return -9999;
    }
    if (t >= 54 && t <= 59) {
        return -1999;
    }
    return -999;
}

int GetValidScaleVal(Ranges range, ScaleEdge edge)
{
    // Any edge other than EDGE_START counts as the end; unlisted ranges give 0 at both ends.
    const bool end = edge != EDGE_START;
    switch (range) {
    case RNG_TC_K:
        return end ? 1300 : -100;
    case RNG_TC_L:
        return end ? 800 : -100;
    case RNG_RTD_50M:
    case RNG_RTD_50M_STAR:
        return end ? 200 : -50;
    case RNG_RTD_50P:
    case RNG_RTD_50P_STAR:
        return end ? 600 : -100;
    case RNG_RTD_100P:
    case RNG_RTD_100P_STAR:
        return end ? 600 : -200;
    default:
        return 0;
    }
}

int CheckValRange(int value, int min, int max)
{
    // With min above max the result is max: value 5, min 10, max 3 gives 10, then 3.
    if (value < min) {
        value = min;
    }
    return value > max ? max : value;
}

bool IsInRange(int value, int min, int max)
{
    return min <= value && value <= max;
}

bool IsItemInIntArray(const char* mnemonic)
{
    return IsInList(command_int, mnemonic);
}

bool IsItemInBoolArray(const char* mnemonic)
{
    return IsInList(command_bool, mnemonic);
}

float GetRangeMin(Ranges range)
{
    return GetRangeParams(range).min;
}

float GetRangeMax(Ranges range)
{
    return GetRangeParams(range).max;
}

int GetRangeScale(Ranges range)
{
    return GetRangeParams(range).bipolar;
}

float CalcHexCodFromValue(float value, float scale_start, float scale_end, Ranges range,
                          ScaleType type)
{
    const RangeParams params = GetRangeParams(range);
    // Position of the value on the scale, 0 at scale_start and 1 at scale_end; the non-linear
    // branch squares it.
    const float frac = (value - scale_start) / (scale_end - scale_start);
    double y;
    if (type == SCALE_LINEAR) {
        const float linear = frac * (params.max - params.min) + params.min;
        y = linear;
    } else {
        const double f = frac;
        y = f * f * static_cast<double>(params.max - params.min) + params.min;
    }
    double code;
    // Unipolar example: max 100 and y 100 give 100 / 105 x 65535 + 1, about 62415.3. Bipolar: y 0
    // gives 32769 whatever the max.
    if (params.bipolar == 0) {
        code = y / (params.max * 1.05) * 65535.0 + 1.0;
    } else {
        code = (y / (params.max * 1.05012) + 1.0) * 32768.0 + 1.0;
    }
    return static_cast<float>(code);
}
