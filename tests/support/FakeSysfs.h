// A fake sysfs tty class folder and a fake device folder inside a temporary
// directory, for port discovery tests.  Device nodes are regular files or
// links to pseudo-terminals the test owns, never real devices.
#pragma once

#include <string>
#include <vector>

#include "TempDir.h"

class FakeSysfs {
public:
    enum class Tty {
        DriverLink,    // device -> a device folder whose driver links to the named driver
        NoDriver,      // device link, but no driver link behind it
        PlainDevice,   // device is a plain folder (with a driver link inside)
        NoDevice,      // no device entry at all
    };

    FakeSysfs();

    bool IsReady() const { return ready; }
    std::string TtyClassDir() const;   // ends in '/'
    std::string DevDir() const;   // ends in '/'
    std::string MissingDir() const;  // a folder that does not exist, ending in '/'

    void AddTty(const std::string& name, Tty kind, const std::string& driver = "");
    void AddUsbSerial(const std::string& name);   // a tty bound to "ftdi_sio"
    void AddDevFile(const std::string& name);                       // a regular file
    void AddDevLink(const std::string& name, const std::string& target);

    // Names of the tty folder in the order the directory listing gives them.
    std::vector<std::string> ListingOrder() const;

private:
    TempDir root;
    bool ready = false;
};
