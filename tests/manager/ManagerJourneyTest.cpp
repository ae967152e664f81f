// One operator's journey from an unknown bus to a device holding new settings.
#include <string>
#include <vector>

#include "support/ManagerFixture.h"

namespace {

using ManagerJourneyTest = ManagerFixture;

// The journey runs in order: scan, read the found controller, edit it, write it, then read it
// back. Each step needs the state the step before it left.
TEST_F(ManagerJourneyTest, ScanReadEditWriteReadAgain)
{
    const int indicator = emulator.AddDevice(DT_F5321_23, 3, BR_9600);
    const int controller = emulator.AddDevice(DT_F5345_3M, 7, BR_19200);

    // The scan covers addresses 1 to 8 at two speeds, so both devices are found. The indicator at
    // address 3 is listed ahead of the controller at address 7.
    ASSERT_TRUE(RunScan(Task(1, 8, {BR_9600, BR_19200})));
    const std::vector<ConnectionItem>& list = *manager->GetDevListPtr();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].dev_type, DT_F5321_23);
    EXPECT_EQ(list[1].dev_type, DT_F5345_3M);
    EXPECT_EQ(list[1].address, 7u);
    EXPECT_EQ(list[1].baud_rate, BR_19200);

    // The controller at list index 1 becomes the current device that the edits and the write act
    // on.
    ReadCurrent(1);
    // Edits as the settings panel makes them: a setter, then the change mark.
    struct Edit {
        const char* name;
        // A plain function pointer is enough here, since none of the lambdas captures anything.
        void (*apply)(DeviceObj&);
    };
    const std::vector<Edit> edits = {
        {"Id", [](DeviceObj& d) { d.SetRange(RNG_TC_K); }},
        {"Sp", [](DeviceObj& d) { d.SetPointPos(1); }},
        {"Sb", [](DeviceObj& d) { d.SetRangeMin(-50); }},
        {"Se", [](DeviceObj& d) { d.SetRangeMax(1200); }},
        {"U1d", [](DeviceObj& d) { d.SetSPValueById(0, 300); }},
        {"U1v", [](DeviceObj& d) { d.SetSPTypeById(0, SP_LESS); }},
        {"U2g", [](DeviceObj& d) { d.SetSPHysteresisById(1, 15); }},
        {"Pu", [](DeviceObj& d) { d.SetPidSpValue(650); }},
        {"Px", [](DeviceObj& d) { d.SetPidPrFieldValue(120); }},
        {"Pi", [](DeviceObj& d) { d.SetPidIntegrate(77); }},
        {"Bb", [](DeviceObj& d) { d.SetFlashing(true); }},
    };
    for (const Edit& e : edits) {
        e.apply(dev());
        ASSERT_TRUE(manager->SetCommandChange(e.name, true)) << e.name;
    }
    // This copy keeps the edited values, so the final read can be checked against what was sent,
    // not against the live object that the read overwrites.
    const DeviceObj edited = dev();
    emulator.ClearLogs();
    ASSERT_TRUE(RunWrite()) << manager->GetErrMsg();
    manager->SetAllCommand(false);
    // There are 11 edits, so the controller gets 12 frames: one "Dn" and one frame per marked
    // command. The indicator on the same line gets none.
    EXPECT_EQ(emulator.FramesOf(controller).size(), edits.size() + 1);  // "Dn" and the edits
    EXPECT_TRUE(emulator.FramesOf(indicator).empty());

    struct Stored {
        const char* name;
        int expected;
    };
    // The flashing flag is stored as 1 because true was written.
    for (const Stored& s : std::vector<Stored>{{"Id", RNG_TC_K}, {"Sp", 1}, {"Sb", -50},
                                              {"Se", 1200}, {"U1d", 300}, {"U1v", SP_LESS},
                                              {"U2g", 15}, {"Pu", 650}, {"Px", 120},
                                              {"Pi", 77}, {"Bb", 1}})
        EXPECT_EQ(emulator.GetSetting(controller, s.name), s.expected) << s.name;

    // A fresh read brings back exactly what was written.
    manager->GetCurDevPtr()->SetPidSpValue(0);
    // The PID set value was just zeroed, so only a real read can bring 650 back for the comparison
    // below.
    ASSERT_TRUE(RunRead(1)) << manager->GetErrMsg();
    EXPECT_EQ(dev().GetRange(), edited.GetRange());
    EXPECT_EQ(dev().GetRangeMin(), edited.GetRangeMin());
    EXPECT_EQ(dev().GetRangeMax(), edited.GetRangeMax());
    EXPECT_EQ(dev().GetPointPos(), edited.GetPointPos());
    EXPECT_EQ(dev().GetAdvSpValueById(0), edited.GetAdvSpValueById(0));
    EXPECT_EQ(dev().GetAdvSpTypeById(0), edited.GetAdvSpTypeById(0));
    EXPECT_EQ(dev().GetAdvSpHystById(1), edited.GetAdvSpHystById(1));
    EXPECT_EQ(dev().GetPidSpValue(), edited.GetPidSpValue());
    EXPECT_EQ(dev().GetPidPrField(), edited.GetPidPrField());
    EXPECT_EQ(dev().GetPidIntegrate(), edited.GetPidIntegrate());
    EXPECT_EQ(dev().GetFlashing(), edited.GetFlashing());
    // No change mark is left once the read has completed.
    EXPECT_FALSE(manager->HasChanges());
}

}  // namespace
