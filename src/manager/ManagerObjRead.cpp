// Reading all settings of a listed device, one command per call.
#include <cstdio>
#include <cstring>

#include "ManagerObj.h"
#include "SettingAccess.h"

namespace {

// The reader of a setting's answer: the range code by the model's kind, an
// on/off value, or a number.
ProtocolObj::Reader ReaderOf(const SettingAccess& row, bool universal)
{
    using Reader = ProtocolObj::Reader;
    if (std::strcmp(row.name, "Id") == 0)
        return universal ? Reader::UniversalRange : Reader::Range;
    return row.flag ? Reader::Bool : Reader::Int;
}

}  // namespace

bool ManagerObj::ConnectToDev(unsigned index)
{
    if (!dev_list.HasItem(index))
        return Fail(EW_ERR_DEVICE_NOT_FOUND);
    if (!HoldsMachine(Job::Read)) {
        StartJob(Job::Read, unsigned(cmd_list.size()), 0);
        before_read = cur_dev;
        cmds_before_read = cmd_list;
    }
    const ConnectionItem entry = dev_list.GetItem(index);
    if (state_machine.GetState() == SM_START && !StartRead(entry))
        return FailRead();
    if (state_machine.GetState() == SM_RUN && !ReadStep(entry))
        return FailRead();
    if (state_machine.GetState() == SM_DONE) {
        ClosePort();
        origin_dev = cur_dev;
    }
    return true;
}

bool ManagerObj::StartRead(const ConnectionItem& entry)
{
    SetCurrentDevType(entry.dev_type);
    cur_dev.SetAddress(entry.address);
    cur_dev.SetBaunRate(entry.baud_rate);
    if (!ReachEntry(entry, EW_ERR_PORT_OPENING))
        return false;
    state_machine.SetState(SM_RUN);
    return true;
}

bool ManagerObj::ReadStep(const ConnectionItem& entry)
{
    const Command& cmd = cmd_list[state_machine.GetId()];
    const SettingAccess* row = Access(cmd.name);
    if (cmd.allowed && cmd.type <= CMD_TYPE_SETTING && row != nullptr &&
        !(ReachEntry(entry, EW_ERR_PORT_OPENING) && ReadSetting(*row)))
        return false;
    state_machine.DoStep();
    return true;
}

// One setting's exchange.  The setter runs with the value the reader took,
// inside its limits or not (the setter keeps to its own); one outside only
// prints its message.
bool ManagerObj::ReadSetting(const SettingAccess& row)
{
    using Reader = ProtocolObj::Reader;
    const Reader reader = ReaderOf(row, IsUniversalDev());
    ProtocolObj proto(cur_dev.GetAddress(), 0);
    LineExchange ex;
    proto.RequestDevData(ex.frame, sizeof ex.frame, row.name);
    // A range code that names no range of the model keeps the range.
    if (reader == Reader::Range || reader == Reader::UniversalRange)
        ex.value.number = cur_dev.GetRange();
    if (!Transfer(proto, ex, kSettingTries, reader))
        return FailExchange(EW_ERR_CONNECTION);
    row.set(cur_dev, ex.value.number);
    if (!ex.value.accepted && row.parse_error != nullptr)
        std::puts(row.parse_error);
    return true;
}

// A failed read leaves nothing of the device it tried: the edited settings,
// the model's permissions and the change marks are those from before it.
bool ManagerObj::FailRead()
{
    cur_dev = before_read;
    cmd_list = cmds_before_read;
    return false;
}
