#include "ManagerObj.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "../common/classification.h"
#include "../common/conversions.h"
#include "../device/ProtocolObj.h"
#include "SettingAccess.h"

// Buffers of one request/answer exchange on the line.
struct LineExchange {
    char frame[ProtocolObj::kBufSize] = {};
    char answer[ProtocolObj::kBufSize] = {};
    unsigned length = 0;  // 0: the frame is text and its length is measured
};

namespace {

constexpr unsigned kBuf = ProtocolObj::kBufSize;
constexpr unsigned kSettingTries = 10;
constexpr unsigned kSingleTry = 1;
constexpr const char* kError = "ERROR";

// The answer as text; a full buffer carries no terminator of its own.
std::string AnswerText(const LineExchange& ex)
{
    return std::string(ex.answer, strnlen(ex.answer, sizeof ex.answer));
}

void PrintWrongAnswer(const LineExchange& ex)
{
    std::printf("wrong answer from device: [%s]", AnswerText(ex).c_str());
}

// Parses the answer to a read of `row` into `value`.  `value` keeps what the
// reader stored, or its start value, even when the answer is refused.
bool ParseReadAnswer(ProtocolObj& proto, const SettingAccess& row, bool universal,
                     const char* answer, int& value)
{
    if (std::strcmp(row.name, "Id") == 0) {
        Ranges range = Ranges(value);
        const bool ok = universal ? proto.GetUniversRangeValue(answer, kBuf, range)
                                  : proto.GetRangeValue(answer, kBuf, range);
        value = range;
        return ok;
    }
    if (row.flag) {
        bool on = false;
        const bool ok = proto.GetBoolValue(answer, kBuf, on);
        value = on;
        return ok;
    }
    return proto.GetIntValue(answer, kBuf, value);
}

// Setpoint commands: on the universal-input models the index decides (the
// relay only on the first two of them), on the others the kind letter.
bool SetpointAllowed(const std::string& name, int t)
{
    const char kind = name[2];
    if (t > DT_SPARE_65) {
        if (kind == 'r')
            return t != DT_F5345_3M;
        return kind == 'g' || name[1] == '1' || name[1] == '2';
    }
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
        return t >= DT_DI5322_9 || t % 3 != 1;
    }
    if (n == "Ia" || n == "Dt")
        return IsItDI(DevType(t));
    return cmd.allowed;
}

}  // namespace

ManagerObj::ManagerObj(int language, const LinkSetup& link)
    : serial_port(link.answer_wait_ms, link.retry_pause_ms),
      ports(link.tty_class_dir, link.dev_dir),
      language(language)
{
    ports.UpdatePortsList();
    cur_dev = DeviceObj(DT_F5322_91);
    need_to_reset = false;
    BuildCmdList();
}

// ---- Language, accessors and errors ----------------------------------------

std::string ManagerObj::GetStrByEWord(EWord word) const
{
    const auto it = app_dict.find(word);
    if (it == app_dict.end())
        return std::string();
    return language != kLanguageRussian ? it->second.second : it->second.first;
}

bool ManagerObj::IsAppEng() const
{
    return language == kLanguageEnglish;
}

bool ManagerObj::SearchPorts()
{
    ports.UpdatePortsList();
    return ports.HasPorts();
}

std::vector<std::string> ManagerObj::GetPortsList() const
{
    return ports.GetPortsList();
}

std::string ManagerObj::GetPortName(unsigned index) const
{
    return ports.GetPortById(index);
}

unsigned ManagerObj::GetFreeAddress(const std::string& port) const
{
    return dev_list.GetFreeAddress(port);
}

const std::vector<ConnectionItem>* ManagerObj::GetDevListPtr() const
{
    return dev_list.GetListPtr();
}

DeviceObj* ManagerObj::GetCurDevPtr()
{
    return &cur_dev;
}

void ManagerObj::RemoveDevFromList(int index)
{
    if (index == -1)
        dev_list.ClearList();
    else
        dev_list.RemoveItem(unsigned(index));
}

void ManagerObj::SetCurrentDeviceId(int id)
{
    current_port.clear();
    if (id < 0 || !dev_list.HasItem(unsigned(id)))
        return;
    const ConnectionItem entry = dev_list.GetItem(unsigned(id));
    current_port = entry.port;
    current_address = entry.address;
}

int ManagerObj::GetCurrentDeviceId() const
{
    return current_port.empty() ? -1 : dev_list.FindItem(current_port, current_address);
}

unsigned ManagerObj::GetProgressValue() const
{
    return state_machine.GetProgress();
}

SmState ManagerObj::GetSMState() const
{
    return state_machine.GetState();
}

ManagerObj::Job ManagerObj::GetSMJob() const
{
    return state_machine.GetState() == SM_IDLE ? Job::None : sm_job;
}

void ManagerObj::ResetSM()
{
    state_machine.FinishSM();
    sm_job = Job::None;
}

// One machine serves every job; a job steps it only while it holds it.
bool ManagerObj::HoldsMachine(Job job) const
{
    return GetSMJob() == job;
}

void ManagerObj::StartJob(Job job, unsigned count, unsigned sub)
{
    state_machine.InitSM(count, sub);
    sm_job = job;
}

bool ManagerObj::IsPortOpen() const
{
    return serial_port.IsOpen();
}

void ManagerObj::ClosePort()
{
    if (serial_port.IsOpen())
        serial_port.ClosePort();
}

std::string ManagerObj::GetErrMsg() const
{
    return err_msg;
}

void ManagerObj::ClearErrMsg()
{
    err_msg.clear();
}

void ManagerObj::SetNeedToReset(bool reset)
{
    need_to_reset = reset;
}

bool ManagerObj::Fail(EWord word)
{
    err_msg = GetStrByEWord(word);
    return false;
}

bool ManagerObj::IsUniversalDev() const
{
    return cur_dev.GetDevType() > DT_SPARE_65;
}

// The current device's entry, found again by port and address: after the
// list changed under it, an operation reaches that device or none.
bool ManagerObj::FindCurrentDevice(unsigned& index)
{
    const int found = GetCurrentDeviceId();
    if (found < 0)
        return Fail(EW_ERR_DEVICE_NOT_FOUND);
    index = unsigned(found);
    return true;
}

// The list and the current device follow a device that now answers at `address`.
bool ManagerObj::MoveCurrentDevice(unsigned index, unsigned address)
{
    if (!dev_list.SetNewAddr(index, address))
        return false;
    current_address = address;
    return true;
}

// ---- Settings command list -------------------------------------------------

void ManagerObj::BuildCmdList()
{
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
    cmd_list.clear();
    for (const auto& c : kCommands)
        cmd_list.push_back(Command{c.name, c.type, c.allowed, false});
}

void ManagerObj::SetDeviceCmdPermission()
{
    const int t = cur_dev.GetDevType();
    for (Command& cmd : cmd_list)
        cmd.allowed = PermissionFor(cmd, t);
}

void ManagerObj::SetCurrentDevType(DevType type)
{
    cur_dev.SetDevType(type);
    SetDeviceCmdPermission();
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
    return const_cast<ManagerObj*>(this)->FindCmd(name);
}

bool ManagerObj::SetCommandChange(const std::string& name, bool changed)
{
    Command* cmd = FindCmd(name);
    if (cmd == nullptr || !cmd->allowed || cmd->type <= CMD_TYPE_INFO)
        return false;
    cmd->changed = changed;
    return true;
}

void ManagerObj::SetAllCommand(bool changed)
{
    for (Command& cmd : cmd_list) {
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
    return false;
}

unsigned ManagerObj::GetAllowCmdCount() const
{
    unsigned count = 0;
    for (const Command& cmd : cmd_list)
        count += cmd.allowed ? 1 : 0;
    return count;
}

const SettingAccess* ManagerObj::Access(const std::string& name) const
{
    return FindSettingAccess(name, IsUniversalDev());
}

// ---- The line ----------------------------------------------------------------

bool ManagerObj::OpenLine(const std::string& port, BaudRate rate)
{
    serial_port.SetPortSettings(port, rate);
    return serial_port.OpenNBPort();
}

bool ManagerObj::OpenEntryLine(const ConnectionItem& entry, EWord error)
{
    if (OpenLine(entry.port, entry.baud_rate))
        return true;
    std::puts("failed to open port");
    return Fail(error);
}

// One exchange of the frame `proto` built last.  A line that is no answer to
// it (another address's, garbled, or without the value a read needs) counts
// as none: it uses up a try and the frame goes out again.
bool ManagerObj::Transfer(const ProtocolObj& proto, LineExchange& ex, unsigned tries)
{
    const unsigned length = ex.length != 0 ? ex.length : unsigned(strnlen(ex.frame, kBuf));
    return serial_port.SendNBData(
        ex.frame, length, ex.answer, kBuf, tries,
        [&proto](const char* line, unsigned len) { return proto.AnswersLastFrame(line, len); });
}

// A failed exchange of a stepped job or single operation: the line is closed.
bool ManagerObj::FailExchange(EWord word)
{
    ClosePort();
    return Fail(word);
}

// ---- Reading a device's settings ---------------------------------------------

bool ManagerObj::ConnectToDev(unsigned index)
{
    if (!dev_list.HasItem(index))
        return Fail(EW_ERR_DEVICE_NOT_FOUND);
    if (!HoldsMachine(Job::Read)) {
        StartJob(Job::Read, unsigned(cmd_list.size()), 0);
        before_read = cur_dev;
        cmds_before_read = cmd_list;
    }
    if (state_machine.GetState() == SM_START && !StartRead(index))
        return FailRead();
    if (state_machine.GetState() == SM_RUN && !ReadStep())
        return FailRead();
    if (state_machine.GetState() == SM_DONE) {
        ClosePort();
        origin_dev = cur_dev;
    }
    return true;
}

bool ManagerObj::StartRead(unsigned index)
{
    const ConnectionItem entry = dev_list.GetItem(index);
    SetCurrentDevType(entry.dev_type);
    cur_dev.SetAddress(entry.address);
    cur_dev.SetBaunRate(entry.baud_rate);
    if (!OpenEntryLine(entry, EW_ERR_PORT_OPENING))
        return false;
    state_machine.SetState(SM_RUN);
    return true;
}

bool ManagerObj::ReadStep()
{
    const Command& cmd = cmd_list[state_machine.GetId()];
    if (cmd.allowed && cmd.type <= CMD_TYPE_SETTING) {
        ProtocolObj proto(cur_dev.GetAddress(), 0);
        LineExchange ex;
        proto.RequestDevData(ex.frame, kBuf, cmd.name);
        if (!Transfer(proto, ex, kSettingTries))
            return FailExchange(EW_ERR_CONNECTION);
        StoreReadValue(proto, ex.answer);
    }
    state_machine.DoStep();
    return true;
}

// The setter runs whether or not the answer was accepted, with what the
// reader left; a refused answer only prints its message.
void ManagerObj::StoreReadValue(ProtocolObj& proto, const char* answer)
{
    const SettingAccess* row = Access(proto.GetLastRequest());
    if (row == nullptr)
        return;
    int value = std::strcmp(row->name, "Id") == 0 ? int(cur_dev.GetRange()) : 0;
    const bool ok = ParseReadAnswer(proto, *row, IsUniversalDev(), answer, value);
    row->set(cur_dev, value);
    if (!ok && row->parse_error != nullptr)
        std::puts(row->parse_error);
}

// A failed read leaves nothing of the device it tried: the edited settings,
// the model's permissions and the change marks are those from before it.
bool ManagerObj::FailRead()
{
    cur_dev = before_read;
    cmd_list = cmds_before_read;
    return false;
}

// ---- Writing changed settings ------------------------------------------------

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
    if (!NewAddressFree(index) || !OpenEntryLine(entry, EW_ERR_PORT_OPENING))
        return false;
    ProtocolObj proto(entry.address, 0);
    LineExchange ex;
    proto.RequestDeviceType(ex.frame, kBuf);
    if (!Transfer(proto, ex, kSettingTries))
        return FailExchange(EW_ERR_CONNECTION);
    DevType type;
    if (!proto.GetDeviceType(ex.answer, kBuf, type)) {
        PrintWrongAnswer(ex);
        return FailExchange(EW_ERR_CONNECTION);
    }
    if (type != cur_dev.GetDevType()) {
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
        ProtocolObj proto(entry.address, 0);
        LineExchange ex;
        row->write(proto, cur_dev, ex.frame, kBuf);
        if (!Transfer(proto, ex, kSettingTries))
            return FailWriteStep(cmd, index, entry, EW_ERR_CONNECTION);
        if (!proto.GetWriteDone(ex.answer, kBuf)) {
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
    if (!OpenLine(item.port, item.baud_rate))
        return false;
    ProtocolObj proto(item.address, 0);
    LineExchange ex;
    proto.RequestDeviceType(ex.frame, kBuf);
    DevType type;
    return Transfer(proto, ex, kSingleTry) && proto.GetDeviceType(ex.answer, kBuf, type) &&
           type == item.dev_type;
}

// After the device took a new baud rate the list and the line follow it.
bool ManagerObj::FollowSpeedChange(unsigned index)
{
    dev_list.SetNewSpeed(index, cur_dev.GetBaunRate());
    ClosePort();
    return OpenEntryLine(dev_list.GetItem(index), EW_ERR_OPENING_PORT_NEW_SETTINGS);
}

// ---- Bus scan and adding a device --------------------------------------------

bool ManagerObj::DoScan(const ScanningTask& task)
{
    if (state_machine.GetState() == SM_IDLE) {
        const unsigned addresses =
            task.end_addr > task.start_addr ? task.end_addr - task.start_addr : 0;
        StartJob(Job::Scan, unsigned(std::size(task.speeds)), addresses);
        std::string port = task.port;
        dev_list.RemoveItemsByPort(port);
    } else if (!HoldsMachine(Job::Scan)) {
        // A read or write holds the machine (its warning box is open): the
        // scan waits, and starts over once that job's loop has reset it.
        return true;
    }
    if (state_machine.GetState() == SM_START) {
        if (!task.speeds[state_machine.GetId()]) {
            state_machine.SkipStep();
            return FinishScan();
        }
        if (!StartScanSpeed(task))
            return false;
    }
    if (state_machine.GetState() == SM_RUN)
        ScanStep(task);
    return FinishScan();
}

bool ManagerObj::FinishScan()
{
    if (state_machine.GetState() == SM_DONE)
        ClosePort();
    return true;
}

bool ManagerObj::StartScanSpeed(const ScanningTask& task)
{
    const unsigned rate = state_machine.GetId() + 1;
    if (!OpenLine(task.port, BaudRate(rate))) {
        std::printf("failed to open port %s baunrate = %d\n", task.port.c_str(), int(rate));
        state_machine.SetState(SM_DONE);
        return FailExchange(EW_ERR_PORT_OPENING);
    }
    state_machine.SetState(SM_RUN);
    return true;
}

// Asks one address at the current speed; a device that names its model is listed.
void ManagerObj::ScanStep(const ScanningTask& task)
{
    if (need_to_reset) {
        state_machine.SetState(SM_DONE);
        return;
    }
    const unsigned step = state_machine.GetId();
    const unsigned address = task.start_addr + state_machine.GetSubId();
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.RequestDeviceType(ex.frame, kBuf);
    if (Transfer(proto, ex, kSingleTry)) {
        DevType type;
        if (!proto.GetDeviceType(ex.answer, kBuf, type)) {
            PrintWrongAnswer(ex);
        } else if (!dev_list.AddItem(task.port, type, address, BaudRate(step + 1), true)) {
            std::puts("failed to ADD");
        } else if (task.only_first) {
            state_machine.SetState(SM_DONE);
            return;
        }
    }
    state_machine.DoStep();
    if (state_machine.GetState() == SM_RUN && state_machine.GetId() != step)
        state_machine.SetState(SM_START);
}

bool ManagerObj::AddDeviceToList(ConnectionItem item)
{
    if (!dev_list.AddItem(item))
        return Fail(EW_ERR_UNABLE_TO_ADD_DEVICE);
    if (!OpenEntryLine(item, EW_ERR_PORT_OPENING)) {
        dev_list.RemoveLastItem();
        return false;
    }
    ProtocolObj proto(item.address, 0);
    LineExchange ex;
    proto.RequestDeviceType(ex.frame, kBuf);
    const bool answered = Transfer(proto, ex, kSingleTry);
    ClosePort();
    DevType type;
    if (!answered || !proto.GetDeviceType(ex.answer, kBuf, type)) {
        dev_list.RemoveLastItem();
        return Fail(answered ? EW_ERR_DEVICE_TYPE : EW_ERR_DEVICE_NOT_FOUND);
    }
    item.dev_type = type;
    item.confirmed = true;
    if (!dev_list.AddItem(item)) {
        std::puts("failed to ADD");
        return Fail(EW_ERR_ADDING_DEVICE);
    }
    return true;
}

// ---- Single operations on the current device ---------------------------------

bool ManagerObj::OpenPort()
{
    if (serial_port.IsOpen())
        return true;
    unsigned index = 0;
    if (!FindCurrentDevice(index))
        return false;
    return OpenEntryLine(dev_list.GetItem(index), EW_ERR_PORT_OPENING);
}

// Every single operation talks to the current device over an open line.
bool ManagerObj::BeginSingleOp(unsigned& address)
{
    unsigned index = 0;
    if (!FindCurrentDevice(index))
        return false;
    address = dev_list.GetItem(index).address;
    return OpenPort();
}

std::string ManagerObj::GetMeasureResult()
{
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return kError;
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.RequestMeasure(ex.frame, kBuf);
    Transfer(proto, ex, kSingleTry);
    ClosePort();
    constexpr int kNoValue = -999999;
    int value = kNoValue;
    if (!proto.GetIntValue(ex.answer, kBuf, value) || value == kNoValue)
        return kError;
    return GetFixPointStr(value, cur_dev.GetPointPos(), 4);
}

std::string ManagerObj::GetColdLapValue()
{
    return ReadText("Dt");
}

std::string ManagerObj::GetPidValue()
{
    return ReadText("Py");
}

// A one-try read whose answer is shown as text.
std::string ManagerObj::ReadText(const char* mnemonic)
{
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return kError;
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.RequestDevData(ex.frame, kBuf, mnemonic);
    Transfer(proto, ex, kSingleTry);
    ClosePort();
    char text[kBuf] = {};
    if (!proto.GetTextValue(ex.answer, kBuf, text, kBuf) || text[0] == '\0')
        return kError;
    return text;
}

bool ManagerObj::WriteColdLapState(bool on)
{
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return false;
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.WriteColdLapState(ex.frame, kBuf, on);
    Transfer(proto, ex, kSingleTry);
    ClosePort();
    const bool done = proto.GetModeDone(ex.answer, kBuf);
    if (!done)
        std::puts("failed to write cold lap state");
    return done;
}

// The device checksum; the line stays open for the dialog that asked.
std::string ManagerObj::GetCRC()
{
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return kError;
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.RequestDevData(ex.frame, kBuf, "Dc");
    Transfer(proto, ex, kSettingTries);
    char text[kBuf] = {};
    if (!proto.GetDevCRC(ex.answer, kBuf, text, kBuf))
        return kError;
    return text;
}

bool ManagerObj::WriteHexValue(float value)
{
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return false;
    const float code = CalcHexCodFromValue(value, cur_dev.GetScaleF(EDGE_START),
                                           cur_dev.GetScaleF(EDGE_END), cur_dev.GetRange(),
                                           cur_dev.GetScaleType());
    // A range without electrical limits (or an empty scale) gives no code to send.
    if (!(code > -2147483648.0f && code < 2147483648.0f)) {
        ClosePort();
        std::puts("failed to write hex value");
        return false;
    }
    ProtocolObj proto(address, 0);
    LineExchange ex;
    if (cur_dev.GetDiRegim() == 1) {
        proto.WriteHexVal(ex.frame, kBuf, GetStrHexCod(code));
    } else {
        proto.WriteHexVal(ex.frame, kBuf, static_cast<unsigned short>(int(code) & 0xFFFF));
        ex.length = ProtocolObj::kRawHexFrameLength;
    }
    return SendWrite(proto, ex, "failed to write hex value");
}

bool ManagerObj::WriteColdLapVal(const char* text)
{
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return false;
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.WriteColdLap(ex.frame, kBuf, text);
    return SendWrite(proto, ex, "failed to write Cold Lap value");
}

// A dialog's write frame with 10 tries; the line is closed afterwards.  No
// answer stores the connection error; an answer that does not acknowledge
// prints `failure` and stores nothing.
bool ManagerObj::SendWrite(ProtocolObj& proto, LineExchange& ex, const char* failure)
{
    if (!Transfer(proto, ex, kSettingTries))
        return FailExchange(EW_ERR_CONNECTION);
    ClosePort();
    const bool done = proto.GetWriteDone(ex.answer, kBuf);
    if (!done)
        std::puts(failure);
    return done;
}

bool ManagerObj::DoCalibration(CalibStep step, Ranges range)
{
    if (step != CALIB_ZERO && step != CALIB_MAX) {
        std::puts("there is no way to use other step in calibration!");
        return false;
    }
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return false;
    if (step == CALIB_ZERO) {
        return CalibrationWrite(address, range) &&
               CalibrationService(address, "Rc", true, "failed to write calibration state") &&
               CalibrationService(address, "Cb", false, "failed to write calibration zero");
    }
    return CalibrationService(address, "Ce", false, "failed to write calibration max") &&
           CalibrationService(address, "Rc", false, "failed to write calibration state");
}

bool ManagerObj::CloseCalibration()
{
    unsigned address = 0;
    if (!BeginSingleOp(address))
        return false;
    return CalibrationService(address, "Rc", false, "failed to write calibration state");
}

// The device is switched to the range being calibrated.
bool ManagerObj::CalibrationWrite(unsigned address, Ranges range)
{
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.WriteRange(ex.frame, kBuf, range);
    if (!Transfer(proto, ex, kSettingTries))
        return FailExchange(EW_ERR_CONNECTION);
    if (!proto.GetWriteDone(ex.answer, kBuf)) {
        std::printf("failed to write new range [%s]\n", AnswerText(ex).c_str());
        return FailExchange(EW_ERR_WRITE);
    }
    return true;
}

// One calibration service frame: "Rc" (mode on or off), "Cb" (zero) or "Ce" (end).
bool ManagerObj::CalibrationService(unsigned address, const char* mnemonic, bool on,
                                    const char* message)
{
    ProtocolObj proto(address, 0);
    LineExchange ex;
    if (std::strcmp(mnemonic, "Rc") == 0)
        proto.WriteCalibrationStatus(ex.frame, kBuf, on);
    else if (std::strcmp(mnemonic, "Cb") == 0)
        proto.WriteCalibrationZero(ex.frame, kBuf);
    else
        proto.WriteCalibrationMax(ex.frame, kBuf);
    if (!Transfer(proto, ex, kSettingTries))
        return FailExchange(EW_ERR_CONNECTION);
    if (!proto.GetModeDone(ex.answer, kBuf)) {
        std::puts(message);
        return FailExchange(EW_ERR_WRITE);
    }
    return true;
}

// ---- Configuration files and rollback ----------------------------------------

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
