// A TestLine for the widget tests: one emulated device of `model` at address
// 1, 9600 Bd, and what the line received as Qt lists.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "support/TestLine.h"

class DeviceLine : public TestLine {
public:
    explicit DeviceLine(DevType model, int language = ManagerObj::kLanguageEnglish);

    // Lists the device, reads its settings, makes it the current device and
    // clears the logs; true when the device read is of `model`.
    bool Read();

    // Mnemonics of every frame the line received, in order.
    QStringList Mnemonics() const;
    // Values of the frames the device received with `mnemonic`, in order.
    QStringList Values(const std::string& mnemonic) const;
    QString Word(EWord word) const;

    const DevType model;
    const int id;  // the device's emulator id
};
