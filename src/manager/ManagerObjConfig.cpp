// Configuration files and the rollback to the settings last read.
#include <cstdio>
#include <string>
#include <vector>

#include "../common/classification.h"
#include "../common/conversions.h"
#include "ManagerObj.h"
#include "SettingAccess.h"

bool ManagerObj::SaveConfig(const std::string& path)
{
    config.ClearCfg();
    config.AddItem("Dn", DeviceObj::get_name_from_type(cur_dev.GetDevType()));
    for (const Command& cmd : cmd_list) {
        const bool saved = cmd.allowed && cmd.type == CMD_TYPE_SETTING &&
                           (cmd.name != "Ib" || cur_dev.IsBreakValAllowed());
        if (saved && Access(cmd.name) != nullptr)
            config.AddItem(cmd.name, ConfigValue(cmd));
    }
    return config.SaveToFile(path);
}

// The value of a setting as a configuration file holds it.
std::string ManagerObj::ConfigValue(const Command& cmd) const
{
    char text[256] = {};
    if (cmd.name == "Id") {
        BuildStrForRange(text, kRangeCodeSize, cur_dev.GetRange());
        return text;
    }
    const SettingAccess* row = Access(cmd.name);
    const int value = row->get(cur_dev);
    if (row->is_signed)
        std::snprintf(text, sizeof text, "%d", value);
    else
        std::snprintf(text, sizeof text, "%u", unsigned(value));
    return text;
}

bool ManagerObj::LoadConfig(const std::string& path)
{
    return config.LoadFromFile(path);
}

bool ManagerObj::CheckConfig(bool& same_type) const
{
    if (!config.HasConfig())
        return false;
    const DevType file_type = config.GetCfgDevType();
    const bool file_universal = file_type > DT_SPARE_65;
    if (file_universal != IsUniversalDev())
        return false;
    same_type = file_type == cur_dev.GetDevType();
    return true;
}

// The scale start and end go in together ("Se" with "Sb"), and what depends
// on the scale follows it before the file's own setpoints are applied.
void ManagerObj::ApplyLoadConfig(std::vector<std::string>& not_applied)
{
    not_applied.clear();
    for (const Command& cmd : cmd_list) {
        if (!cmd.allowed || cmd.type != CMD_TYPE_SETTING || cmd.name == "Se")
            continue;
        if (cmd.name == "Sb") {
            ApplyConfigScale(not_applied);
            PullInsideScale();
        } else if (ApplyConfigItem(cmd)) {
            SetCommandChange(cmd.name, true);
        } else {
            not_applied.push_back(cmd.name);
        }
    }
}

// An edge the file lacks, or holds outside the limits of the model and
// range, keeps its edited value; the pair is then taken only when the start
// stays below the end.
void ManagerObj::ApplyConfigScale(std::vector<std::string>& not_applied)
{
    int edge[2] = {cur_dev.GetRangeMin(), cur_dev.GetRangeMax()};
    const char* const names[2] = {"Sb", "Se"};
    bool found[2] = {};
    for (int i = 0; i < 2; ++i) {
        int value = 0;
        found[i] = ConfigNumber(names[i], value) && cur_dev.IsScaleValue(value);
        if (found[i])
            edge[i] = value;
    }
    const bool taken = cur_dev.SetScale(edge[0], edge[1]);
    for (int i = 0; i < 2; ++i) {
        if (taken && found[i])
            SetCommandChange(names[i], true);
        else
            not_applied.push_back(names[i]);
    }
}

// As the settings editor does after a scale edit: setpoints and the PID
// setpoint are pulled inside the scale, and the break value within what a
// range with a break value allows; what moves is marked for writing.
void ManagerObj::PullInsideScale()
{
    const DeviceObj before = cur_dev;
    cur_dev.CheckSetpointValue();
    if (cur_dev.IsBreakValAllowed())
        cur_dev.SetBreakVal(cur_dev.GetBreakVal());
    for (const char* name : {"U1d", "U2d", "U3d", "U4d", "Pu", "Ib"}) {
        const SettingAccess* row = Access(name);
        if (row != nullptr && row->get(before) != row->get(cur_dev))
            SetCommandChange(name, true);
    }
}

// Stores the file's value of one command; false when the file has none, its
// range code does not fit the model or its number lies outside the setting's
// domain.
bool ManagerObj::ApplyConfigItem(const Command& cmd)
{
    const std::string value = config.GetItem(cmd.name);
    const SettingAccess* row = Access(cmd.name);
    if (value == ConfigObj::kEmptyValue || row == nullptr)
        return false;
    if (cmd.name != "Id") {
        int number = int(value != "0");
        if (!row->flag && !ConfigNumber(cmd.name, number))
            return false;
        row->set(cur_dev, number);
        return true;
    }
    Ranges range = cur_dev.GetRange();
    if (value.size() < 2)
        return false;
    const unsigned char group = static_cast<unsigned char>(value[0]);
    const unsigned char index = static_cast<unsigned char>(value[1]);
    const bool decoded = IsUniversalDev()
                             ? GetUniversalRangeById(group, index, range)
                             : GetRangeById(group, index, range) &&
                                   CheckRangeForDev(cur_dev.GetDevType(), range);
    if (decoded)
        cur_dev.SetRange(range);
    return decoded;
}

// The number the file holds for a setting, when it holds one inside the
// setting's domain.
bool ManagerObj::ConfigNumber(const std::string& name, int& value) const
{
    const std::string text = config.GetItem(name);
    if (text == ConfigObj::kEmptyValue)
        return false;
    const int number = StrToInt(text);
    if (!IsInSettingDomain(name, IsUniversalDev(), number))
        return false;
    value = number;
    return true;
}

void ManagerObj::RestoreOriginSett()
{
    SetAllCommand(false);
    if (cur_dev.GetDevType() != origin_dev.GetDevType())
        return;
    for (const char* name : {"Da", "Dv", "Ba", "Bd", "Bl", "Bb", "Ib", "Sc", "Sv", "Bz", "Si"})
        MarkIfDiffers(name);
    const bool same_scale = cur_dev.GetRange() == origin_dev.GetRange() &&
                            cur_dev.GetRangeMin() == origin_dev.GetRangeMin() &&
                            cur_dev.GetRangeMax() == origin_dev.GetRangeMax();
    for (const char* name : {"Sp", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v", "U4v"}) {
        if (same_scale)
            MarkIfDiffers(name);
        else
            SetCommandChange(name, true);
    }
    if (!same_scale) {
        for (const char* name : {"Id", "Sb", "Se", "Ib"})
            SetCommandChange(name, true);
    }
    cur_dev = origin_dev;
}

// Rollback compares the simple setpoints on every model, so the rows of the
// fixed-input models are used here.
void ManagerObj::MarkIfDiffers(const char* name)
{
    const SettingAccess* row = FindSettingAccess(name, false);
    SetCommandChange(name, row->get(cur_dev) != row->get(origin_dev));
}
