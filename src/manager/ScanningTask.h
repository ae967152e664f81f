// What one bus scan walks through: a port, an address range and the ticked speeds.
#pragma once

#include <string>

struct ScanningTask {
    std::string port;
    unsigned start_addr;
    unsigned end_addr;  // exclusive
    bool speeds[4];     // element i: scan at BaudRate i + 1
    bool only_first;
};
