/*
 * Builds a manager whose port discovery reads a fake sysfs, beside an emulated device line, and
 * drives the manager's stepped jobs to the end. The constructor fills the sysfs before the manager
 * is made. List puts a device on both the emulator and the manager's list. RunRead, RunWrite and
 * RunScan share one loop that resets the step machine around repeated calls. The frame queries
 * read back what the emulator logged.
 */
#include "TestLine.h"

namespace {

const char kUsbPortName[] = "ttyUSB0";

std::vector<std::string> MnemonicsOf(const std::vector<EmuFrame>& frames)
{
    std::vector<std::string> names;
    for (const EmuFrame& frame : frames)
        names.push_back(frame.mnemonic);
    return names;
}

}  // namespace

TestLine::TestLine(int language, UsbPort usb)
{
    // The sysfs entries are made first, so the link the manager receives already describes the
    // listed port.
    if (usb != UsbPort::None)
        AddUsbPort(usb);
    manager = std::make_unique<ManagerObj>(language, Link(sysfs));
}

LinkSetup TestLine::Link(const FakeSysfs& sysfs)
{
    LinkSetup link;
    link.tty_class_dir = sysfs.TtyClassDir();
    link.dev_dir = sysfs.DevDir();
    link.answer_wait_ms = kAnswerWaitMs;
    link.retry_pause_ms = kRetryPauseMs;
    return link;
}

void TestLine::AddUsbPort(UsbPort kind)
{
    sysfs.AddUsbSerial(kUsbPortName);
    // Unopenable stops here: the port is listed, but its dev node links nowhere, so opening it
    // fails.
    if (kind == UsbPort::Emulator)
        sysfs.AddDevLink(kUsbPortName, emulator.SlavePath());
    usb = kind;
}

std::string TestLine::Port() const
{
    // For example, with the USB port listed, items go to DevDir() + "ttyUSB0" rather than straight
    // to the pty.
    return usb == UsbPort::None ? emulator.SlavePath() : sysfs.DevDir() + kUsbPortName;
}

ConnectionItem TestLine::Item(unsigned address, BaudRate baud) const
{
    // The device type is always DT_SPARE_04, whatever model the emulator runs.
    return ConnectionItem{Port(), DT_SPARE_04, address, baud, false};
}

int TestLine::List(DevType model, unsigned address, BaudRate baud)
{
    // The emulator keeps the device even when the manager refuses it; the -1 only reports the
    // refusal.
    const int id = emulator.AddDevice(model, address, baud);
    return manager->AddDeviceToList(Item(address, baud)) ? id : -1;
}

template <typename Step>
bool TestLine::Drive(Step step, std::vector<unsigned>* progress)
{
    // Resetting first drops whatever a previous job left in the step machine; resetting afterwards
    // leaves it idle for the next run.
    manager->ResetSM();
    bool ok = true;
    // A job of this system never needs more calls than four baud rates of 255 addresses.
    for (int calls = 0; calls < 4 * 256 && manager->GetSMState() != SM_DONE; ++calls) {
        ok = step();
        if (!ok)
            break;
        // Only calls that succeeded add a value, so a failing call leaves `progress` one short of
        // the call count.
        if (progress != nullptr)
            progress->push_back(manager->GetProgressValue());
    }
    manager->ResetSM();
    return ok;
}

bool TestLine::RunRead(unsigned index, std::vector<unsigned>* progress)
{
    return Drive([&] { return manager->ConnectToDev(index); }, progress);
}

bool TestLine::RunWrite(std::vector<unsigned>* progress)
{
    return Drive([&] { return manager->WriteSettingsToDev(); }, progress);
}

bool TestLine::RunScan(const ScanningTask& task, std::vector<unsigned>* progress)
{
    return Drive([&] { return manager->DoScan(task); }, progress);
}

bool TestLine::ReadAndSelect(unsigned index)
{
    if (!RunRead(index))
        return false;
    // The device becomes current only after a successful read.
    manager->SetCurrentDeviceId(int(index));
    return true;
}

std::vector<std::string> TestLine::Mnemonics() const
{
    return MnemonicsOf(emulator.Frames());
}

std::vector<std::string> TestLine::Mnemonics(int id) const
{
    return MnemonicsOf(emulator.FramesOf(id));
}

std::vector<std::string> TestLine::Values(int id, const std::string& mnemonic) const
{
    std::vector<std::string> values;
    for (const EmuFrame& frame : emulator.FramesOf(id, mnemonic))
        values.push_back(frame.value);
    return values;
}
