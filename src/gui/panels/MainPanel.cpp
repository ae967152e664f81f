/*
 * Holds the panel's constructor and small helpers. Model checks go through the manager's command
 * permissions, and edits are marked as changed in the manager. Device values become editor text at
 * the device's decimal-point position. The constructor takes the device that is current in the
 * manager at that moment. Init sets the font and then builds through InitPanel.
 */
#include "gui/panels/MainPanel.h"

#include <QFont>

#include "common/conversions.h"
#include "device/DeviceObj.h"
#include "gui/panels/MainPanelShared.h"
#include "manager/ManagerObj.h"

MainPanel::MainPanel(QWidget* parent, DevType type, ManagerObj* manager)
    : QWidget(parent), manager(manager), device(manager->GetCurDevPtr()), dev_type(type)
{
    Init();
}

void MainPanel::Init()
{
    setFont(QFont("Ubuntu", 12, QFont::Bold, false));
    InitPanel();
}

// ---- Small helpers ----------------------------------------------------------

bool MainPanel::Allowed(const char* mnemonic) const
{
    // CMD_TYPE_ANY accepts the mnemonic for any command type.
    return manager->IsCmdAllowed(mnemonic, CMD_TYPE_ANY);
}

bool MainPanel::IsUniversal() const
{
    // Models after DT_SPARE_65 in the DevType order count as universal.
    return dev_type > DT_SPARE_65;
}

bool MainPanel::HasFourSetpoints() const
{
    // Both checks need U1d allowed, and they split on IsUniversal, so at most one setpoint layout
    // applies to a model.
    return Allowed("U1d") && !IsUniversal();
}

bool MainPanel::HasAdvSetpoints() const
{
    return Allowed("U1d") && IsUniversal();
}

int MainPanel::EditMaxLength() const
{
    // A device showing a decimal point gets one more character for the point.
    return device->GetPointPos() != 0 ? 6 : 5;
}

void MainPanel::Mark(const std::string& mnemonic)
{
    // Only the changed flag is set here; the edited value itself must already be stored in the
    // manager.
    manager->SetCommandChange(mnemonic, true);
}

void MainPanel::MarkAll(std::initializer_list<const char*> mnemonics)
{
    for (const char* mnemonic : mnemonics)
        Mark(mnemonic);
}

QString MainPanel::Fix(int value) const
{
    // Fix keeps a sign, while FixNoSign, used for hysteresis, PID band and break value, drops it.
    return Str(GetFixPointStr(value, device->GetPointPos(), 4));
}

QString MainPanel::FixNoSign(int value) const
{
    return Str(GetFixPointStrNoSign(value, device->GetPointPos()));
}

QString MainPanel::ScaleText(ScaleEdge edge) const
{
    return Str(device->GetScale(edge));
}

QString MainPanel::SpValueText(unsigned i) const
{
    return Fix(device->GetSPValueById(i));
}

QString MainPanel::AdvValueText(unsigned i) const
{
    return Fix(device->GetAdvSpValueById(i));
}

QString MainPanel::HystText(unsigned i) const
{
    return FixNoSign(device->GetAdvSpHystById(i));
}

QString MainPanel::PidSpText() const
{
    return Fix(device->GetPidSpValue());
}

QString MainPanel::PidBandText() const
{
    return FixNoSign(device->GetPidPrField());
}

// The 4-20 mA break value is kept in hundredths of a milliampere.
QString MainPanel::BreakText() const
{
    // The point is two places on the 4-20 mA range and none on any other range, whatever the
    // device's own point position.
    const unsigned point = device->GetRange() == RNG_4_20MA ? 2 : 0;
    return Str(GetFixPointStrNoSign(device->GetBreakVal(), point));
}
