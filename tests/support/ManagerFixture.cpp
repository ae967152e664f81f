#include "ManagerFixture.h"

int ManagerFixture::Connect(DevType model, unsigned address, BaudRate baud)
{
    const int id = List(model, address, baud);
    EXPECT_GE(id, 0) << manager->GetErrMsg();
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
    ScanningTask task{Port(), first, last + 1, {false, false, false, false}, only_first};
    for (BaudRate rate : speeds)
        task.speeds[rate - 1] = true;
    return task;
}
