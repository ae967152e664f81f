// A manager on a fake sysfs with short waits, beside a line of emulated
// devices, and the driving loops the user interface runs around the stepped
// jobs.  Plain C++: the engine tests and the widget tests share it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DeviceEmulator.h"
#include "FakeSysfs.h"
#include "manager/ManagerObj.h"

class TestLine {
public:
    static constexpr unsigned kAnswerWaitMs = 200;
    static constexpr unsigned kRetryPauseMs = 2;

    // "ttyUSB0" of the fake sysfs: not listed, listed with a node that cannot
    // be opened, or listed with a node that links to the emulator's pty.
    enum class UsbPort { None, Unopenable, Emulator };

    explicit TestLine(int language = ManagerObj::kLanguageEnglish, UsbPort usb = UsbPort::None);
    TestLine(const TestLine&) = delete;
    TestLine& operator=(const TestLine&) = delete;

    // Link settings whose port discovery looks at `sysfs`, with the short waits.
    static LinkSetup Link(const FakeSysfs& sysfs);

    // Lists "ttyUSB0"; the manager sees it at its next port search.
    void AddUsbPort(UsbPort kind);
    // Where devices are listed: "ttyUSB0" once it is listed, the emulator's pty otherwise.
    std::string Port() const;
    ConnectionItem Item(unsigned address, BaudRate baud) const;

    // Adds a device to the emulated line and lists it through the manager as
    // the add-device dialog would; returns its emulator id, or -1 when the
    // manager refused the entry.
    int List(DevType model, unsigned address, BaudRate baud = BR_9600);

    // Reset the step machine, call the job until it reports SM_DONE or a call
    // fails, reset again.  `progress` receives the value after every good call.
    bool RunRead(unsigned index, std::vector<unsigned>* progress = nullptr);
    bool RunWrite(std::vector<unsigned>* progress = nullptr);
    bool RunScan(const ScanningTask& task, std::vector<unsigned>* progress = nullptr);
    // Reads the device at `index` and makes it the current device, as the window does.
    bool ReadAndSelect(unsigned index);

    // Mnemonics of the frames the line received, in order: all, or those of one device.
    std::vector<std::string> Mnemonics() const;
    std::vector<std::string> Mnemonics(int id) const;
    // Values of the frames device `id` received with `mnemonic`, in order.
    std::vector<std::string> Values(int id, const std::string& mnemonic) const;

    DeviceObj& dev() { return *manager->GetCurDevPtr(); }

    FakeSysfs sysfs;
    DeviceEmulator emulator;
    std::unique_ptr<ManagerObj> manager;

private:
    template <typename Step>
    bool Drive(Step step, std::vector<unsigned>* progress);

    UsbPort usb = UsbPort::None;
};
