/*
 * Lists serial ports by scanning a tty class directory, whose entries may carry a device link and
 * a driver link. Entries without a device link or a readable driver are skipped, and the rest
 * become paths under dev_dir. Those bound to a legacy UART driver come after the others and are
 * kept only when the probe function accepts them. Both directory strings are joined to names by
 * plain concatenation, so each needs its trailing slash.
 */
#include "PortsObj.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::string LastComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Legacy UARTs: bound to "serial8250" on older kernels; newer kernels put a
// serial-base "port" device between the tty and the UART.
bool IsLegacyUartDriver(const std::string& driver)
{
    return driver == "serial8250" || driver == "port";
}

} // namespace

PortsObj::PortsObj(std::string tty_class_dir, std::string dev_dir, ProbeFn probe)
    : tty_class_dir(std::move(tty_class_dir)), dev_dir(std::move(dev_dir)), probe(probe)
{
}

void PortsObj::UpdatePortsList()
{
    std::list<std::string> port_list;
    std::list<std::string> port_list_8250;
    struct dirent** names = nullptr;
    const int count = scandir(tty_class_dir.c_str(), &names, nullptr, nullptr);
    // A failed scan leaves both lists empty, so the stored list is cleared.
    if (count < 0) {
        perror("scandir");
    } else {
        // Walks the entries from last to first, freeing each one, dot entries included, and then
        // the array.
        for (int i = count - 1; i >= 0; --i) {
            const char* name = names[i]->d_name;
            if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) {
                RegisterComport(port_list, port_list_8250, tty_class_dir + name);
            }
            free(names[i]);
        }
        free(names);
    }
    ProbeSerial8250ComPorts(port_list, port_list_8250);
    items.assign(port_list.begin(), port_list.end());
}

std::vector<std::string> PortsObj::GetPortsList() const
{
    return items;
}

std::string PortsObj::GetPortById(unsigned index) const
{
    return index < items.size() ? items[index] : "empty_name";
}

bool PortsObj::HasPorts() const
{
    return !items.empty();
}

std::string PortsObj::GetDriver(const std::string& tty_dir) const
{
    const std::string device = tty_dir + "/device";
    struct stat st = {};
    // lstat checks the link itself; a tty without a device link has no driver and is skipped.
    if (lstat(device.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return "";
    }
    char target[1024] = {};
    const std::string driver = device + "/driver";
    // readlink writes no terminator; the zeroed buffer and the one byte held back keep the result
    // terminated.
    if (readlink(driver.c_str(), target, sizeof(target) - 1) <= 0) {
        return "";
    }
    return LastComponent(target);
}

void PortsObj::RegisterComport(std::list<std::string>& port_list,
                               std::list<std::string>& port_list_8250,
                               const std::string& tty_dir) const
{
    const std::string driver = GetDriver(tty_dir);
    if (driver.empty()) {
        return;
    }
    const std::string path = dev_dir + LastComponent(tty_dir);
    if (IsLegacyUartDriver(driver)) {
        port_list_8250.push_back(path);
    } else {
        port_list.push_back(path);
    }
}

void PortsObj::ProbeSerial8250ComPorts(std::list<std::string>& port_list,
                                       std::list<std::string> port_list_8250) const
{
    for (const std::string& path : port_list_8250) {
        if (probe(path)) {
            port_list.push_back(path);
        }
    }
}

bool PortsObj::ProbeSerialInfo(const std::string& path)
{
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps open
    // from waiting for carrier.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct serial_struct info = {};
    // A type of 0 (PORT_UNKNOWN) means no UART was found at that port.
    const bool answers = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != 0;
    close(fd);
    return answers;
}
