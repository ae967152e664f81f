/*
 * Puts one emulated device on a TestLine at construction and turns the logged frames into Qt
 * string lists. Read must be called before `dev()` has a current device.
 */
#include "DeviceLine.h"

namespace {

QStringList ToQt(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

}  // namespace

DeviceLine::DeviceLine(DevType model, int language)
    : TestLine(language), model(model), id(emulator.AddDevice(model, 1, BR_9600))
{
}

bool DeviceLine::Read()
{
    if (!manager->AddDeviceToList(Item(1, BR_9600)) || !ReadAndSelect(0))
        return false;
    // Clearing after the read leaves only the frames that later steps of the test send.
    emulator.ClearLogs();
    return dev().GetDevType() == model;
}

QStringList DeviceLine::Mnemonics() const
{
    // This covers the frames of every device on the line, not only `id`.
    return ToQt(TestLine::Mnemonics());
}

QStringList DeviceLine::Values(const std::string& mnemonic) const
{
    return ToQt(TestLine::Values(id, mnemonic));
}

QString DeviceLine::Word(EWord word) const
{
    return QString::fromStdString(manager->GetStrByEWord(word));
}
