// The bus scan, one address per call, and adding a device by hand.
#include <cstdio>
#include <iterator>
#include <string>

#include "ManagerObj.h"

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
        if (!ReachScanLine(task))
            return false;
        state_machine.SetState(SM_RUN);
    }
    if (state_machine.GetState() == SM_RUN && !ScanStep(task))
        return false;
    return FinishScan();
}

bool ManagerObj::FinishScan()
{
    if (state_machine.GetState() == SM_DONE)
        ClosePort();
    return true;
}

// The scan's line: its port at the baud rate it walks.  A dialog's exchange
// between two steps may have closed it or left another one open.  When it
// cannot be opened the scan is over.
bool ManagerObj::ReachScanLine(const ScanningTask& task)
{
    return line.Reach(task.port, BaudRate(state_machine.GetId() + 1)) || FailScanPort(task);
}

// The scan's port cannot carry the scan: the scan is over, its finds stay listed.
bool ManagerObj::FailScanPort(const ScanningTask& task)
{
    std::printf("failed to open port %s baunrate = %d\n", task.port.c_str(),
                int(state_machine.GetId() + 1));
    state_machine.SetState(SM_DONE);
    return FailExchange(EW_ERR_PORT_OPENING);
}

// Asks one address at the current speed; a device that names its model is
// listed.  A frame the line did not take asked nothing: the address is asked
// again on the line reached afresh at the next call, and when a line just
// opened takes no frame either, the port cannot carry the scan.
bool ManagerObj::ScanStep(const ScanningTask& task)
{
    if (need_to_reset) {
        state_machine.SetState(SM_DONE);
        return true;
    }
    if (!ReachScanLine(task))
        return false;
    const bool fresh = line.IsFresh();
    const unsigned step = state_machine.GetId();
    const unsigned address = task.start_addr + state_machine.GetSubId();
    const ModelReply reply = AskModel(address, kSingleTry);
    if (reply.kind == ModelReply::Unsent)
        return !fresh || FailScanPort(task);
    if (reply.kind == ModelReply::Unnamed) {
        PrintWrongAnswer(reply.line);
    } else if (reply.kind == ModelReply::Named) {
        if (!dev_list.AddItem(task.port, reply.type, address, BaudRate(step + 1), true)) {
            std::puts("failed to ADD");
        } else if (task.only_first) {
            state_machine.SetState(SM_DONE);
            return true;
        }
    }
    state_machine.DoStep();
    if (state_machine.GetState() == SM_RUN && state_machine.GetId() != step)
        state_machine.SetState(SM_START);
    return true;
}

bool ManagerObj::AddDeviceToList(ConnectionItem item)
{
    if (!dev_list.AddItem(item))
        return Fail(EW_ERR_UNABLE_TO_ADD_DEVICE);
    if (!ReachEntry(item, EW_ERR_PORT_OPENING)) {
        dev_list.RemoveLastItem();
        return false;
    }
    const ModelReply reply = AskModel(item.address, kSingleTry);
    ClosePort();
    if (reply.kind != ModelReply::Named) {
        dev_list.RemoveLastItem();
        return Fail(reply.kind == ModelReply::Unnamed ? EW_ERR_DEVICE_TYPE
                                                      : EW_ERR_DEVICE_NOT_FOUND);
    }
    item.dev_type = reply.type;
    item.confirmed = true;
    if (!dev_list.AddItem(item)) {
        std::puts("failed to ADD");
        return Fail(EW_ERR_ADDING_DEVICE);
    }
    return true;
}
