// The settings command list: which commands the model allows and which the
// user changed.
#include <string>

#include "../common/classification.h"
#include "ManagerObj.h"
#include "SettingAccess.h"

namespace {

// Setpoint commands: on the universal-input models the index decides (the
// relay only on the first two of them), on the others the kind letter.
bool SetpointAllowed(const std::string& name, int t)
{
    // Command names beginning with 'U' are three letters, such as "U3d": name[1] is the setpoint
    // index and name[2] is the kind letter.
    const char kind = name[2];
    // Models numbered above DT_SPARE_65 are the universal-input ones.
    if (t > DT_SPARE_65) {
        if (kind == 'r')
            return t != DT_F5345_3M;
        // On universal models every 'g' setpoint is allowed, and 'd' and 'v' only for index 1 or
        // 2. For example, "U3d" gives false and "U2v" gives true.
        return kind == 'g' || name[1] == '1' || name[1] == '2';
    }
    // On the other models only the 'd' and 'v' kinds are allowed, and only up to DT_SPARE_29 or
    // from DT_F5322_71 on. 'g' and 'r' are always refused here.
    return (kind == 'd' || kind == 'v') && (t <= DT_SPARE_29 || t >= DT_F5322_71);
}

// Whether model `t` supports the command; commands no rule names keep their flag.
bool PermissionFor(const Command& cmd, int t)
{
    const std::string& n = cmd.name;
    if (n[0] == 'U')
        return SetpointAllowed(n, t);
    if (n[0] == 'P')
        return t == DT_F5345_3M;
    if (n == "Ba")
        return t <= DT_SPARE_29 || (t >= DT_F5322_61 && t <= DT_SPARE_59);
    if (n == "Bd")
        return (t >= DT_F5322_31 && t <= DT_SPARE_41) || (t >= DT_F5322_71 && t <= DT_SPARE_65);
    if (n == "Bz")
        return t <= DT_SPARE_17;
    if (n == "Sc" || n == "Bl")
        return t >= DT_F5322_81 && t <= DT_DI5322_8;
    if (n == "Si")
        return t != DT_F5345_3M;
    if (n == "Ib") {
        if (IsItDI(DevType(t)))
            return false;
        // Below DT_DI5322_9, a type whose number leaves remainder 1 when divided by 3 is refused.
        // For example, t = 4 gives false and t = 5 gives true.
        return t >= DT_DI5322_9 || t % 3 != 1;
    }
    if (n == "Ia" || n == "Dt")
        return IsItDI(DevType(t));
    // The flag comes from the table in BuildCmdList, or from an earlier call. "Dc", for instance,
    // stays false.
    return cmd.allowed;
}

}  // namespace

void ManagerObj::BuildCmdList()
{
    // The table order becomes the order of cmd_list. The read and write steps walk that list by
    // index. "Dt" and "Ia" start disallowed until PermissionFor grants them.
    static const struct {
        const char* name;
        CmdType type;
        bool allowed;
    } kCommands[] = {
        {"Da", CMD_TYPE_LINK, true},     {"Dv", CMD_TYPE_LINK, true},
        {"Id", CMD_TYPE_SETTING, true},  {"Sp", CMD_TYPE_SETTING, true},
        {"Sb", CMD_TYPE_SETTING, true},  {"Se", CMD_TYPE_SETTING, true},
        {"U1d", CMD_TYPE_SETTING, true}, {"U2d", CMD_TYPE_SETTING, true},
        {"U3d", CMD_TYPE_SETTING, true}, {"U4d", CMD_TYPE_SETTING, true},
        {"U1v", CMD_TYPE_SETTING, true}, {"U2v", CMD_TYPE_SETTING, true},
        {"U3v", CMD_TYPE_SETTING, true}, {"U4v", CMD_TYPE_SETTING, true},
        {"U1g", CMD_TYPE_SETTING, true}, {"U2g", CMD_TYPE_SETTING, true},
        {"U1r", CMD_TYPE_SETTING, true}, {"U2r", CMD_TYPE_SETTING, true},
        {"Pu", CMD_TYPE_SETTING, true},  {"Px", CMD_TYPE_SETTING, true},
        {"Pd", CMD_TYPE_SETTING, true},  {"Pi", CMD_TYPE_SETTING, true},
        {"Ba", CMD_TYPE_SETTING, true},  {"Bd", CMD_TYPE_SETTING, true},
        {"Sv", CMD_TYPE_SETTING, true},  {"Bz", CMD_TYPE_SETTING, true},
        {"Bl", CMD_TYPE_SETTING, true},  {"Sc", CMD_TYPE_SETTING, true},
        {"Si", CMD_TYPE_SETTING, true},  {"Bb", CMD_TYPE_SETTING, true},
        {"Ib", CMD_TYPE_SETTING, true},  {"Dt", CMD_TYPE_SETTING, false},
        {"Ia", CMD_TYPE_SETTING, false}, {"Dc", CMD_TYPE_INFO, false},
    };
    // Clearing first keeps a rebuild from duplicating entries. Every change mark starts false.
    cmd_list.clear();
    for (const auto& c : kCommands)
        cmd_list.push_back(Command{c.name, c.type, c.allowed, false});
}

void ManagerObj::SetDeviceCmdPermission()
{
    const int t = cur_dev.GetDevType();
    // Every flag is recomputed from the model, so no permission from a previous model survives.
    for (Command& cmd : cmd_list)
        cmd.allowed = PermissionFor(cmd, t);
}

void ManagerObj::SetCurrentDevType(DevType type)
{
    cur_dev.SetDevType(type);
    SetDeviceCmdPermission();
    // Change marks made for the previous model are dropped. This runs after the permissions so
    // both describe the new model.
    SetAllCommand(false);
}

Command* ManagerObj::FindCmd(const std::string& name)
{
    for (Command& cmd : cmd_list) {
        if (cmd.name == name)
            return &cmd;
    }
    return nullptr;
}

const Command* ManagerObj::FindCmd(const std::string& name) const
{
    // The const overload reuses the mutable search, so both return the first entry with that name.
    return const_cast<ManagerObj*>(this)->FindCmd(name);
}

bool ManagerObj::SetCommandChange(const std::string& name, bool changed)
{
    Command* cmd = FindCmd(name);
    // Unknown names, disallowed commands and types ordered at or below CMD_TYPE_INFO, such as
    // "Dc", are left unmarked and report false.
    if (cmd == nullptr || !cmd->allowed || cmd->type <= CMD_TYPE_INFO)
        return false;
    cmd->changed = changed;
    return true;
}

void ManagerObj::SetAllCommand(bool changed)
{
    for (Command& cmd : cmd_list) {
        // Unlike SetCommandChange, this ignores the allowed flag, so disallowed commands are
        // marked as well.
        if (cmd.type > CMD_TYPE_INFO)
            cmd.changed = changed;
    }
}

bool ManagerObj::HasChanges() const
{
    for (const Command& cmd : cmd_list) {
        if (cmd.type > CMD_TYPE_INFO && cmd.changed)
            return true;
    }
    return false;
}

bool ManagerObj::NeedToWriteFirst() const
{
    // These settings are checked before any others; a name absent from the list is skipped.
    for (const char* name : {"Id", "Sb", "Se", "Sv", "Sp"}) {
        const Command* cmd = FindCmd(name);
        if (cmd != nullptr && cmd->allowed && cmd->changed)
            return true;
    }
    return false;
}

bool ManagerObj::IsCmdAllowed(const std::string& name, CmdType kind) const
{
    const Command* cmd = FindCmd(name);
    // CMD_TYPE_ANY accepts a command of any type.
    return cmd != nullptr && cmd->allowed && (kind == CMD_TYPE_ANY || cmd->type == kind);
}

bool ManagerObj::GetCmdState(const std::string& name, CmdState what) const
{
    const Command* cmd = FindCmd(name);
    if (cmd == nullptr)
        return false;
    if (what == CMD_STATE_ALLOWED)
        return cmd->allowed;
    if (what == CMD_STATE_CHANGED)
        return cmd->changed;
    // Any other state asked for reports false.
    return false;
}

unsigned ManagerObj::GetAllowCmdCount() const
{
    unsigned count = 0;
    for (const Command& cmd : cmd_list)
        count += cmd.allowed ? 1 : 0;
    return count;
}
