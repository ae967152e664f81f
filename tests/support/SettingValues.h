// Settings as the tests put them into an emulated device and read them back
// from the settings model, independent of the manager's own tables.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "device/DeviceObj.h"
#include "manager/ManagerObj.h"

// Settings a device of the model holds before it is read: none of them is a
// default, every one is legal for the model and survives the model's clamps.
std::map<std::string, int> DistinctSettings(DevType model);

// The value of `mnemonic` in the settings model; the setpoint mnemonics mean
// the advanced setpoints on the universal-input models.
int ReadBack(const DeviceObj& dev, const std::string& mnemonic);

// Mnemonics a read of the manager's current model exchanges, in list order.
std::vector<std::string> ReadMnemonics(const ManagerObj& manager);

// Expects every one of `names` to read back from `dev` as in `settings`.
void ExpectSettings(const DeviceObj& dev, const std::map<std::string, int>& settings,
                    const std::vector<std::string>& names);
