// A GoogleTest fixture over a TestLine: a manager wired to a line of emulated
// devices, with short waits, and the driving loops around the stepped jobs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestLine.h"

class ManagerFixture : public ::testing::Test, protected TestLine {
protected:
    // Adds a device to the emulated line and lists it through the manager as
    // the add-device dialog would; returns its emulator id.
    int Connect(DevType model, unsigned address, BaudRate baud);
    // Reads the device at `index` and makes it the current device; a failed read fails the test.
    void ReadCurrent(unsigned index);

    ScanningTask Task(unsigned first, unsigned last, std::vector<BaudRate> speeds,
                      bool only_first = false) const;
    std::string Error(EWord word) const { return manager->GetStrByEWord(word); }

    // The device list, one text per entry, and the text of a confirmed entry.
    std::vector<std::string> Listed() const;
    static std::string Entry(const std::string& port, DevType model, unsigned address,
                             BaudRate baud);
};
