// Writing the changed settings to the current device, one command per call,
// and following a device that took a new address or speed.
#include <cstdio>

#include "ManagerObj.h"
#include "SettingAccess.h"

bool ManagerObj::WriteSettingsToDev()
{
    unsigned index = 0;
    if (!FindCurrentDevice(index))
        return false;
    const ConnectionItem entry = dev_list.GetItem(index);
    if (!HoldsMachine(Job::Write))
        StartJob(Job::Write, unsigned(cmd_list.size()), 0);
    if (state_machine.GetState() == SM_START && !StartWrite(index, entry))
        return false;
    if (state_machine.GetState() == SM_RUN && !WriteStep(index, entry))
        return false;
    if (state_machine.GetState() == SM_DONE)
        ClosePort();
    return true;
}

// Opens the line and makes sure the device is the model being written.
bool ManagerObj::StartWrite(unsigned index, const ConnectionItem& entry)
{
    if (!NewAddressFree(index) || !ReachEntry(entry, EW_ERR_PORT_OPENING))
        return false;
    const ModelReply reply = AskModel(entry.address, kSettingTries);
    if (reply.kind != ModelReply::Named) {
        if (reply.kind == ModelReply::Unnamed)
            PrintWrongAnswer(reply.line);
        return FailExchange(EW_ERR_CONNECTION);
    }
    if (reply.type != cur_dev.GetDevType()) {
        std::puts("Wrong device type! Can't write settings!");
        return FailExchange(EW_ERR_DEVICE_TYPE);
    }
    state_machine.SetState(SM_RUN);
    return true;
}

// Two devices must never answer at one address: a new address that another
// listed device of the port holds is refused before anything is sent.
bool ManagerObj::NewAddressFree(unsigned index)
{
    const Command* address = FindCmd("Da");
    if (!address->allowed || !address->changed)
        return true;
    return dev_list.IsAddrFreeFor(index, cur_dev.GetAddress()) || Fail(EW_ERR_WRITE);
}

bool ManagerObj::WriteStep(unsigned index, const ConnectionItem& entry)
{
    const Command& cmd = cmd_list[state_machine.GetId()];
    const SettingAccess* row = Access(cmd.name);
    const bool send = cmd.type > CMD_TYPE_INFO && cmd.allowed && cmd.changed && row != nullptr &&
                      (cmd.name != "Ib" || cur_dev.IsBreakValAllowed());
    if (send) {
        if (!ReachEntry(entry, EW_ERR_PORT_OPENING))
            return false;
        ProtocolObj proto(entry.address, 0);
        LineExchange ex;
        row->write(proto, cur_dev, ex.frame, sizeof ex.frame);
        if (!Transfer(proto, ex, kSettingTries, ProtocolObj::Reader::Ack))
            return FailWriteStep(cmd, index, entry, EW_ERR_CONNECTION);
        if (!ex.value.accepted) {
            std::printf("failed to write data for command %s\n", cmd.name.c_str());
            return FailWriteStep(cmd, index, entry, EW_ERR_WRITE);
        }
        if (cmd.name == "Da" && !MoveCurrentDevice(index, cur_dev.GetAddress()))
            std::puts("failed to change address in dev list");
        if (cmd.name == "Dv" && !FollowSpeedChange(index))
            return false;
    }
    state_machine.DoStep();
    return true;
}

// A write step failed; the line is closed.  A device may take a new address
// or speed and still garble or lose its acknowledgement: before the error is
// reported it is asked for its model at the new link settings and, failing
// that, at the old ones, so that the list names where it answers.
bool ManagerObj::FailWriteStep(const Command& cmd, unsigned index, const ConnectionItem& entry,
                               EWord word)
{
    ConnectionItem moved = entry;
    if (cmd.name == "Da")
        moved.address = cur_dev.GetAddress();
    if (cmd.name == "Dv")
        moved.baud_rate = cur_dev.GetBaunRate();
    const bool address = moved.address != entry.address;
    if (!address && moved.baud_rate == entry.baud_rate)
        return FailExchange(word);
    if (AnswersAt(moved)) {
        if (address)
            MoveCurrentDevice(index, moved.address);
        else
            dev_list.SetNewSpeed(index, moved.baud_rate);
    } else if (!AnswersAt(entry)) {
        std::puts("device answers at neither the new nor the old link settings");
    }
    return FailExchange(word);
}

// Whether a device of the entry's model answers a one-try model request at
// the entry's port, address and speed.
bool ManagerObj::AnswersAt(const ConnectionItem& item)
{
    if (!line.Reach(item.port, item.baud_rate))
        return false;
    const ModelReply reply = AskModel(item.address, kSingleTry);
    return reply.kind == ModelReply::Named && reply.type == item.dev_type;
}

// After the device took a new baud rate the list and the line follow it.
bool ManagerObj::FollowSpeedChange(unsigned index)
{
    dev_list.SetNewSpeed(index, cur_dev.GetBaunRate());
    return ReachEntry(dev_list.GetItem(index), EW_ERR_OPENING_PORT_NEW_SETTINGS);
}
