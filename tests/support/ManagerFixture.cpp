#include "ManagerFixture.h"

ManagerFixture::ManagerFixture()
{
    LinkSetup link;
    link.tty_class_dir = sysfs.TtyClassDir();
    link.dev_dir = sysfs.DevDir();
    link.answer_wait_ms = kAnswerWaitMs;
    link.retry_pause_ms = kRetryPauseMs;
    manager = std::make_unique<ManagerObj>(ManagerObj::kLanguageEnglish, link);
}

ConnectionItem ManagerFixture::Item(unsigned address, BaudRate baud) const
{
    return ConnectionItem{Port(), DT_SPARE_04, address, baud, false};
}

int ManagerFixture::Connect(DevType model, unsigned address, BaudRate baud)
{
    const int id = emulator.AddDevice(model, address, baud);
    EXPECT_TRUE(manager->AddDeviceToList(Item(address, baud))) << manager->GetErrMsg();
    emulator.ClearLogs();
    return id;
}

template <typename Step>
bool ManagerFixture::Drive(Step step, std::vector<unsigned>* progress)
{
    manager->ResetSM();
    bool ok = true;
    // A job of this system never needs more calls than four baud rates of 255 addresses.
    for (int calls = 0; calls < 4 * 256 && manager->GetSMState() != SM_DONE; ++calls) {
        ok = step();
        if (!ok)
            break;
        if (progress != nullptr)
            progress->push_back(manager->GetProgressValue());
    }
    manager->ResetSM();
    return ok;
}

bool ManagerFixture::RunRead(unsigned index, std::vector<unsigned>* progress)
{
    return Drive([&] { return manager->ConnectToDev(index); }, progress);
}

bool ManagerFixture::RunWrite(std::vector<unsigned>* progress)
{
    return Drive([&] { return manager->WriteSettingsToDev(); }, progress);
}

bool ManagerFixture::RunScan(const ScanningTask& task, std::vector<unsigned>* progress)
{
    return Drive([&] { return manager->DoScan(task); }, progress);
}

void ManagerFixture::ReadCurrent(unsigned index)
{
    ASSERT_TRUE(RunRead(index)) << manager->GetErrMsg();
    manager->SetCurrentDeviceId(int(index));
}

ScanningTask ManagerFixture::Task(unsigned first, unsigned last, std::vector<BaudRate> speeds,
                                  bool only_first) const
{
    ScanningTask task{Port(), first, last + 1, {false, false, false, false}, only_first};
    for (BaudRate rate : speeds)
        task.speeds[rate - 1] = true;
    return task;
}

std::vector<std::string> ManagerFixture::Mnemonics(int dev) const
{
    std::vector<std::string> names;
    for (const EmuFrame& frame : emulator.FramesOf(dev))
        names.push_back(frame.mnemonic);
    return names;
}
