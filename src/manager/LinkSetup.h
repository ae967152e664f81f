// Where the manager looks for serial ports and how long it waits on the line.
// The programs use the defaults; tests point discovery at a fake sysfs tree
// and shorten the waits.
#pragma once

#include <string>

#include "../device/PortsObj.h"
#include "../device/SerialPort.h"

struct LinkSetup {
    std::string tty_class_dir = PortsObj::kTtyClassDir;
    std::string dev_dir = PortsObj::kDevDir;
    unsigned answer_wait_ms = SerialPort::kAnswerWaitMs;
    unsigned retry_pause_ms = SerialPort::kRetryPauseMs;
};
