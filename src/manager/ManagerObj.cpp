#include "ManagerObj.h"

#include <cstdio>

#include "SettingAccess.h"

ManagerObj::ManagerObj(int language, const LinkSetup& link)
    : line(link.answer_wait_ms, link.retry_pause_ms),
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
    return line.IsOpen();
}

void ManagerObj::ClosePort()
{
    line.Close();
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

const SettingAccess* ManagerObj::Access(const std::string& name) const
{
    return FindSettingAccess(name, IsUniversalDev());
}

// ---- The line ----------------------------------------------------------------

bool ManagerObj::ReachEntry(const ConnectionItem& entry, EWord error)
{
    if (line.Reach(entry.port, entry.baud_rate))
        return true;
    std::puts("failed to open port");
    return Fail(error);
}

// One exchange of the frame `proto` built last; what its reader took from the
// answer goes to `ex.value`.  A line that is no answer to it (another address's,
// garbled, cut short, or one its reader takes no value from) counts as none:
// it uses up a try and the frame goes out again.
bool ManagerObj::Transfer(const ProtocolObj& proto, LineExchange& ex, unsigned tries,
                          ProtocolObj::Reader reader)
{
    return line.Exchange(ex, tries, [&](const char* text, unsigned len) {
        const ProtocolObj::Reply judged = proto.JudgeLine(reader, text, len, ex.value);
        if (judged == ProtocolObj::Reply::Unread)
            ex.unread.assign(text, len);
        return judged == ProtocolObj::Reply::Answer;
    });
}

// A failed exchange of a stepped job or single operation: the line is closed.
bool ManagerObj::FailExchange(EWord word)
{
    ClosePort();
    return Fail(word);
}

// A line of the device that names no model is no answer; the last one is
// kept for the caller to report.
ManagerObj::ModelReply ManagerObj::AskModel(unsigned address, unsigned tries)
{
    ProtocolObj proto(address, 0);
    LineExchange ex;
    proto.RequestDeviceType(ex.frame, sizeof ex.frame);
    ModelReply reply;
    if (Transfer(proto, ex, tries, ProtocolObj::Reader::Model)) {
        reply.kind = ModelReply::Named;
        reply.type = DevType(ex.value.number);
    } else if (!ex.unread.empty()) {
        reply.kind = ModelReply::Unnamed;
        reply.line = ex.unread;
    } else if (ex.unsent) {
        reply.kind = ModelReply::Unsent;
    }
    return reply;
}

void ManagerObj::PrintWrongAnswer(const std::string& text)
{
    std::printf("wrong answer from device: [%s]", text.c_str());
}
