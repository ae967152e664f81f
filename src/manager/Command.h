// One entry of the settings command list.
#pragma once

#include <string>

#include "../common/defines.h"

struct Command {
    std::string name;
    CmdType type;
    bool allowed;
    bool changed;
};
