/*
 * Helpers behind the fixture: connecting and reading through the inherited TestLine calls,
 * building scan tasks, and turning the manager's device list into text that tests compare with
 * Entry.
 */
#include "ManagerFixture.h"

namespace {

std::string Describe(const ConnectionItem& item)
{
    // For example, an entry gives "<port> model 31 addr 5 baud 2 confirmed", with the enums
    // written as numbers.
    return item.port + " model " + std::to_string(item.dev_type) + " addr " +
           std::to_string(item.address) + " baud " + std::to_string(item.baud_rate) +
           (item.confirmed ? " confirmed" : " unconfirmed");
}

}  // namespace

int ManagerFixture::Connect(DevType model, unsigned address, BaudRate baud)
{
    const int id = List(model, address, baud);
    EXPECT_GE(id, 0) << manager->GetErrMsg();
    // Logs are cleared after listing, so later expectations see only the traffic that follows.
    emulator.ClearLogs();
    return id;
}

void ManagerFixture::ReadCurrent(unsigned index)
{
    ASSERT_TRUE(ReadAndSelect(index)) << manager->GetErrMsg();
}

ScanningTask ManagerFixture::Task(unsigned first, unsigned last, std::vector<BaudRate> speeds,
                                  bool only_first) const
{
    // Passes last + 1, one past the last address asked for. Speed slots are indexed by rate - 1,
    // so BaudRate values starting at 1 fill slots 0 to 3.
    ScanningTask task{Port(), first, last + 1, {false, false, false, false}, only_first};
    for (BaudRate rate : speeds)
        task.speeds[rate - 1] = true;
    return task;
}

std::vector<std::string> ManagerFixture::Listed() const
{
    std::vector<std::string> items;
    for (const ConnectionItem& item : *manager->GetDevListPtr())
        items.push_back(Describe(item));
    return items;
}

std::string ManagerFixture::Entry(const std::string& port, DevType model, unsigned address,
                                  BaudRate baud)
{
    // An expected entry is always marked confirmed.
    return Describe(ConnectionItem{port, model, address, baud, true});
}
