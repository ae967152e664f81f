// Finds the serial ports of the computer in the sysfs tty tree.
#pragma once

#include <list>
#include <string>
#include <vector>

class PortsObj {
public:
    static constexpr const char* kTtyClassDir = "/sys/class/tty/";
    static constexpr const char* kDevDir = "/dev/";

    // Tells whether a legacy UART device file has hardware behind it.
    using ProbeFn = bool (*)(const std::string& path);

    // Both roots end in '/'; tests point them at a fake tree and may replace
    // the hardware probe.
    explicit PortsObj(std::string tty_class_dir = kTtyClassDir,
                      std::string dev_dir = kDevDir,
                      ProbeFn probe = &PortsObj::ProbeSerialInfo);

    void UpdatePortsList();
    std::vector<std::string> GetPortsList() const;
    std::string GetPortById(unsigned index) const;
    bool HasPorts() const;

    std::string GetDriver(const std::string& tty_dir) const;
    void RegisterComport(std::list<std::string>& port_list,
                         std::list<std::string>& port_list_8250,
                         const std::string& tty_dir) const;
    void ProbeSerial8250ComPorts(std::list<std::string>& port_list,
                                 std::list<std::string> port_list_8250) const;

    // Opens the file and asks for its serial information: true when the
    // kernel reports a port type other than 0.
    static bool ProbeSerialInfo(const std::string& path);

private:
    std::vector<std::string> items;
    std::string tty_class_dir;
    std::string dev_dir;
    ProbeFn probe;
};
