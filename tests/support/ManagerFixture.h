// A manager wired to a line of emulated devices, with short waits, and the
// driving loops the user interface runs around the stepped jobs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceEmulator.h"
#include "FakeSysfs.h"
#include "manager/ManagerObj.h"

class ManagerFixture : public ::testing::Test {
protected:
    static constexpr unsigned kAnswerWaitMs = 80;
    static constexpr unsigned kRetryPauseMs = 2;

    ManagerFixture();

    // Adds a device to the emulated line and lists it through the manager as
    // the add-device dialog would; returns its index in the device list.
    int Connect(DevType model, unsigned address, BaudRate baud);
    ConnectionItem Item(unsigned address, BaudRate baud) const;

    // Reset the step machine, call the job until it reports SM_DONE or a call
    // fails, reset again.  `progress` receives the value after every good call.
    bool RunRead(unsigned index, std::vector<unsigned>* progress = nullptr);
    bool RunWrite(std::vector<unsigned>* progress = nullptr);
    bool RunScan(const ScanningTask& task, std::vector<unsigned>* progress = nullptr);
    // Reads the device at `index` and makes it the current device, as the window does.
    void ReadCurrent(unsigned index);

    ScanningTask Task(unsigned first, unsigned last, std::vector<BaudRate> speeds,
                      bool only_first = false) const;
    // Mnemonics of the frames the device received, in order.
    std::vector<std::string> Mnemonics(int dev) const;
    std::string Port() const { return emulator.SlavePath(); }
    std::string Error(EWord word) const { return manager->GetStrByEWord(word); }

    FakeSysfs sysfs;
    DeviceEmulator emulator;
    std::unique_ptr<ManagerObj> manager;
    DeviceObj& dev() { return *manager->GetCurDevPtr(); }

private:
    template <typename Step>
    bool Drive(Step step, std::vector<unsigned>* progress);
};
