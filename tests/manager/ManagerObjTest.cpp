// The manager without a device: construction in both languages, plain
// accessors and the settings command list with its permission rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "manager/ManagerObj.h"
#include "support/FakeSysfs.h"
#include "support/TestLine.h"

namespace {

// The 34 mnemonics that AllowedFor probes one by one; a name left out of this list can never
// appear in an AllowedFor result, so PermissionsPerModel only covers these.
const std::vector<std::string> kAllCommands = {
    "Da", "Dv", "Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v",
    "U3v", "U4v", "U1g", "U2g", "U1r", "U2r", "Pu", "Px", "Pd", "Pi", "Ba", "Bd",
    "Sv", "Bz", "Bl", "Sc", "Si", "Bb", "Ib", "Dt", "Ia", "Dc",
};

// A manager whose port discovery looks at an empty fake sysfs tree.
class ManagerObjTest : public ::testing::Test {
protected:
    // Each call builds a new manager that discovers ports from the fixture's fake sysfs as it
    // stands at that moment, so a test must add USB serial entries before calling this, as
    // PortsAndDeviceListAccessors does.
    ManagerObj MakeManager(int language) { return ManagerObj(language, TestLine::Link(sysfs)); }

    // Asks IsCmdAllowed with CMD_TYPE_ANY for every listed name after SetCurrentDevType, so the
    // result reflects the permissions applied for that model.
    std::set<std::string> AllowedFor(DevType type)
    {
        ManagerObj manager = MakeManager(ManagerObj::kLanguageEnglish);
        manager.SetCurrentDevType(type);
        std::set<std::string> allowed;
        for (const std::string& name : kAllCommands) {
            if (manager.IsCmdAllowed(name, CMD_TYPE_ANY))
                allowed.insert(name);
        }
        return allowed;
    }

    FakeSysfs sysfs;
};

TEST_F(ManagerObjTest, InitialStateInBothLanguages)
{
    struct Case {
        int language;
        bool english;
        std::string read_settings;
    };
    // Language 1 is English and 0 is not; EW_STATUS_OFF is "OFF" in both, while EW_READ_SETTINGS
    // differs.
    for (const Case& c : std::vector<Case>{{1, true, "Read settings"}, {0, false, "Чтение настроек:"}}) {
        SCOPED_TRACE(c.language);
        ManagerObj manager = MakeManager(c.language);
        EXPECT_EQ(manager.IsAppEng(), c.english);
        EXPECT_EQ(manager.GetStrByEWord(EW_READ_SETTINGS), c.read_settings);
        EXPECT_EQ(manager.GetStrByEWord(EW_STATUS_OFF), "OFF");
        // With an empty device list no device is current, shown as -1.
        EXPECT_EQ(manager.GetCurrentDeviceId(), -1);
        EXPECT_EQ(manager.GetErrMsg(), "");
        EXPECT_EQ(manager.GetSMState(), SM_IDLE);
        EXPECT_EQ(manager.GetProgressValue(), 0u);
        EXPECT_FALSE(manager.IsPortOpen());
        // Even with no device listed, GetCurDevPtr returns an object of type DT_F5322_91, so
        // callers can dereference it before any read.
        EXPECT_EQ(manager.GetCurDevPtr()->GetDevType(), DT_F5322_91);
        EXPECT_EQ(manager.GetCurDevPtr()->GetDevName(), "Z5322.91");
        EXPECT_TRUE(manager.GetDevListPtr()->empty());
        EXPECT_FALSE(manager.HasChanges());
    }
}

TEST_F(ManagerObjTest, FreshListKeepsBuildPermissions)
{
    ManagerObj manager = MakeManager(ManagerObj::kLanguageEnglish);
    // Nothing read yet: the build flags stand, permissions are not applied.
    EXPECT_EQ(manager.GetAllowCmdCount(), 31u);
    EXPECT_FALSE(manager.IsCmdAllowed("Ia", CMD_TYPE_ANY));
    EXPECT_FALSE(manager.IsCmdAllowed("Dt", CMD_TYPE_ANY));
    EXPECT_FALSE(manager.IsCmdAllowed("Dc", CMD_TYPE_ANY));
    EXPECT_TRUE(manager.IsCmdAllowed("Pu", CMD_TYPE_ANY));
    // The command type filters separately from the name: "Da" passes for CMD_TYPE_LINK but not for
    // CMD_TYPE_SETTING.
    EXPECT_TRUE(manager.IsCmdAllowed("Da", CMD_TYPE_LINK));
    EXPECT_FALSE(manager.IsCmdAllowed("Da", CMD_TYPE_SETTING));
    // An unknown mnemonic is just refused.
    EXPECT_FALSE(manager.IsCmdAllowed("Xx", CMD_TYPE_ANY));
}

TEST_F(ManagerObjTest, PermissionsPerModel)
{
    struct Case {
        DevType type;
        std::set<std::string> allowed;
    };
    // These eight names are allowed on every model below; with() adds the model's own names, so
    // DT_F5322_31 expects 8 + 3 = 11 names.
    const std::set<std::string> always = {"Da", "Dv", "Id", "Sp", "Sb", "Se", "Sv", "Bb"};
    auto with = [&](std::initializer_list<std::string> more) {
        std::set<std::string> s = always;
        s.insert(more);
        return s;
    };
    const std::vector<Case> cases = {
        {DT_F5345_3M, with({"U1d", "U2d", "U1v", "U2v", "U1g", "U2g", "Pu", "Px", "Pd", "Pi", "Ib"})},
        {DT_F5345_1M, with({"U1d", "U2d", "U1v", "U2v", "U1g", "U2g", "U1r", "U2r", "Si", "Ib"})},
        {DT_DI5321_2, with({"Ia", "Dt", "Ba", "Bz", "Si", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v",
                            "U3v", "U4v"})},
        {DT_F5322_31, with({"Bd", "Si", "Ib"})},
        {DT_F5322_82, with({"Ba", "Bd", "Sc", "Bl", "Si", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v",
                            "U3v", "U4v"})},
        {DT_F5321_21, with({"Ba", "Bz", "Si", "Ib", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v",
                            "U4v"})},
        {DT_F5321_22, with({"Ba", "Bz", "Si", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v", "U4v"})},
        {DT_F5321_23, with({"Ba", "Bz", "Si", "Ib", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v",
                            "U4v"})},
        {DT_DI5322_9, with({"Ia", "Dt", "Bd", "Si", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v",
                            "U4v"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(AllowedFor(c.type), c.allowed);
    }
}

TEST_F(ManagerObjTest, ChangeMarks)
{
    ManagerObj manager = MakeManager(ManagerObj::kLanguageEnglish);
    manager.SetCurrentDevType(DT_F5321_21);

    // SetCommandChange returns false and marks nothing for an information command, a command the
    // model does not allow, or an unknown name.
    EXPECT_FALSE(manager.SetCommandChange("Dc", true));   // information, never marked
    EXPECT_FALSE(manager.SetCommandChange("Pu", true));   // not on this model
    EXPECT_FALSE(manager.SetCommandChange("Xx", true));
    EXPECT_FALSE(manager.HasChanges());

    EXPECT_TRUE(manager.SetCommandChange("Ba", true));
    EXPECT_TRUE(manager.HasChanges());
    // Marking "Ba" alone does not raise NeedToWriteFirst; marking "Sp" afterwards does.
    EXPECT_FALSE(manager.NeedToWriteFirst());
    EXPECT_TRUE(manager.GetCmdState("Ba", CMD_STATE_CHANGED));
    EXPECT_TRUE(manager.SetCommandChange("Sp", true));
    EXPECT_TRUE(manager.NeedToWriteFirst());

    // Taking a model clears every mark, even for the same model.
    manager.SetCurrentDevType(DT_F5321_21);
    EXPECT_FALSE(manager.HasChanges());

    // SetAllCommand(true) sets the changed mark even on commands the model refuses, but not on
    // "Dc".
    manager.SetAllCommand(true);
    EXPECT_FALSE(manager.GetCmdState("Dc", CMD_STATE_CHANGED));
    EXPECT_TRUE(manager.GetCmdState("Pu", CMD_STATE_CHANGED));  // allowed or not
    EXPECT_FALSE(manager.GetCmdState("Pu", CMD_STATE_ALLOWED));
    EXPECT_FALSE(manager.GetCmdState("Xx", CMD_STATE_ALLOWED));
}

TEST_F(ManagerObjTest, PortsAndDeviceListAccessors)
{
    sysfs.AddUsbSerial("ttyUSB0");
    ManagerObj manager = MakeManager(ManagerObj::kLanguageEnglish);
    ASSERT_EQ(manager.GetPortsList().size(), 1u);
    EXPECT_EQ(manager.GetPortName(0), sysfs.DevDir() + "ttyUSB0");
    // An index past the end of the port list yields "empty_name" instead of failing.
    EXPECT_EQ(manager.GetPortName(1), "empty_name");
    // A port with no listed device gets 1 as its first free address.
    EXPECT_EQ(manager.GetFreeAddress("/dev/none"), 1u);

    // Index -1 removes every entry; on an empty list it is harmless.
    manager.RemoveDevFromList(-1);  // on an empty list: nothing to do
    EXPECT_TRUE(manager.GetDevListPtr()->empty());
    // Closing a port that was never opened leaves IsPortOpen false and raises no error message.
    manager.ClosePort();  // a closed line stays closed
    EXPECT_FALSE(manager.IsPortOpen());
    manager.ClearErrMsg();
    EXPECT_EQ(manager.GetErrMsg(), "");
}

}  // namespace
