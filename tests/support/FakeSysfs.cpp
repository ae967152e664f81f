/*
 * Builds a sysfs-like tree under a TempDir: class/tty, dev, devices and drivers folders. Each
 * added tty gets a "device" entry that is a relative link, a plain folder, or missing, as its Tty
 * kind chooses. Any failed folder, link or file creation clears ready, so a test checks IsReady
 * once after setup instead of after every call.
 */
#include "FakeSysfs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool MakeDir(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0;
}

bool MakeLink(const std::string& target, const std::string& path)
{
    return symlink(target.c_str(), path.c_str()) == 0;
}

} // namespace

FakeSysfs::FakeSysfs()
{
    const std::string base = root.Path();
    // Each step runs only if the previous one succeeded, so ready is true only when all five
    // folders exist.
    ready = root.IsReady() && MakeDir(base + "/class") && MakeDir(base + "/class/tty") &&
            MakeDir(base + "/dev") && MakeDir(base + "/devices") && MakeDir(base + "/drivers");
}

std::string FakeSysfs::TtyClassDir() const
{
    return root.Path() + "/class/tty/";
}

std::string FakeSysfs::DevDir() const
{
    return root.Path() + "/dev/";
}

std::string FakeSysfs::MissingDir() const
{
    return root.Path() + "/absent/";
}

// Links are relative, so they resolve inside the temporary root wherever that root lies.
void FakeSysfs::AddTty(const std::string& name, Tty kind, const std::string& driver)
{
    const std::string base = root.Path();
    const std::string tty = TtyClassDir() + name;
    const std::string device = base + "/devices/" + name;
    bool ok = MakeDir(tty) && MakeDir(device);
    if (!driver.empty()) {
        const std::string driver_dir = base + "/drivers/" + driver;
        struct stat st = {};
        // The driver folder is made only if missing, so several ttys can share one driver.
        if (stat(driver_dir.c_str(), &st) != 0) {
            ok = ok && MakeDir(driver_dir);
        }
        if (kind != Tty::NoDriver) {
            // The link is from devices/<name>/driver, which is two levels below the root.
            ok = ok && MakeLink("../../drivers/" + driver, device + "/driver");
        }
    }
    if (kind == Tty::DriverLink || kind == Tty::NoDriver) {
        // The link is from class/tty/<name>/device, which is three levels below the root. NoDevice
        // skips this step and leaves only the tty folder.
        ok = ok && MakeLink("../../../devices/" + name, tty + "/device");
    } else if (kind == Tty::PlainDevice) {
        ok = ok && MakeDir(tty + "/device") &&
             (driver.empty() || MakeLink("../../../../drivers/" + driver, tty + "/device/driver"));
    }
    if (!ok) {
        // Reports the errno of the last failed call, labelled with the tty name.
        perror(("fake sysfs: " + name).c_str());
        ready = false;
    }
}

void FakeSysfs::AddUsbSerial(const std::string& name)
{
    AddTty(name, Tty::DriverLink, "ftdi_sio");
}

void FakeSysfs::AddDevFile(const std::string& name)
{
    // Creates an empty regular file standing in for a device node.
    FILE* file = fopen((DevDir() + name).c_str(), "w");
    if (file == nullptr) {
        ready = false;
        return;
    }
    fclose(file);
}

void FakeSysfs::AddDevLink(const std::string& name, const std::string& target)
{
    if (!MakeLink(target, DevDir() + name)) {
        ready = false;
    }
}

std::vector<std::string> FakeSysfs::ListingOrder() const
{
    std::vector<std::string> names;
    DIR* dir = opendir(TtyClassDir().c_str());
    if (dir == nullptr) {
        return names;
    }
    // Entries come in readdir order, unsorted, with "." and ".." skipped. A missing folder gives
    // an empty list.
    while (const struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            names.push_back(entry->d_name);
        }
    }
    closedir(dir);
    return names;
}
