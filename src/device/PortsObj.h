// Finds the serial ports of the computer in the sysfs tty tree.
#pragma once

#include <list>
#include <string>
#include <vector>

class PortsObj {
public:
    static constexpr const char* kTtyClassDir = "/sys/class/tty/";
    static constexpr const char* kDevDir = "/dev/";

    // Both roots end in '/'; tests point them at a fake tree.
    explicit PortsObj(std::string tty_class_dir = kTtyClassDir,
                      std::string dev_dir = kDevDir);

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

private:
    std::vector<std::string> items;
    std::string tty_class_dir;
    std::string dev_dir;
};
