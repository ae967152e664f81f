// The editors' slots: each edit goes into the manager's edited settings and
// marks its commands changed.
#include "gui/panels/MainPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <string>

#include "common/classification.h"
#include "common/conversions.h"
#include "device/DeviceObj.h"
#include "gui/controls/ColorZone.h"
#include "gui/controls/Switch.h"
#include "gui/panels/MainPanelShared.h"
#include "manager/ManagerObj.h"

namespace {

// "U1d" .. "U4v": the setpoint command of kind `kind` ('d', 'v', 'g', 'r').
std::string SpCmd(unsigned i, char kind)
{
    // Builds a three-character command. For example, i = 0 with 'd' gives "U1d", and i = 1 with
    // 'r' gives "U2r". i must stay below 9 for the second character to remain a digit, and callers
    // use it only below kSetpoints or kAdvSetpoints.
    return std::string{'U', static_cast<char>('1' + i), kind};
}

}  // namespace

void MainPanel::handleChBtn()
{
    // qobject_cast gives null when the sender is not a button. In that case no setting changes,
    // but the icon is still refreshed.
    auto* sw = qobject_cast<QAbstractButton*>(sender());
    if (sw != nullptr)
        SwitchChange(sw, sw->isChecked());
    ShowHasChange(manager->HasChanges());
}

void MainPanel::SwitchChange(QObject* source, bool on)
{
    // Each branch stores the value in the device and marks its command with Mark, so that the next
    // write sends it.
    if (source == flash_sw) {
        device->SetFlashing(on);
        Mark("Bb");
    } else if (source == scale_mid_sw) {
        device->SetScaleFromMid(on);
        Mark("Sc");
    } else if (source == backlight_sw) {
        device->SetBaklight(on);
        Mark("Bl");
    }
    // A setpoint's on/off state is marked under its 'v' command, the same command ComboChange
    // marks for the setpoint type. The colour strip is updated for that same index.
    for (unsigned i = 0; i < kSetpoints; ++i) {
        if (source != sp_state_sw[i])
            continue;
        device->SetSPStateById(i, on);
        Mark(SpCmd(i, 'v'));
        color_zone->SetColorForId(i, on);
    }
    // Relay switches exist only for the first kAdvSetpoints setpoints.
    for (unsigned i = 0; i < kAdvSetpoints; ++i) {
        if (source != relay_sw[i])
            continue;
        device->SetSPRelayById(i, on);
        Mark(SpCmd(i, 'r'));
    }
}

// The int argument is ignored; the value is read from the spin box that sent the signal.
void MainPanel::handleSpin(int)
{
    auto* spin = qobject_cast<QSpinBox*>(sender());
    if (spin != nullptr)
        SpinChange(spin);
    ShowHasChange(manager->HasChanges());
}

void MainPanel::SpinChange(QSpinBox* spin)
{
    // The cast to unsigned relies on the spin ranges set in the layout (1–199, 0–16 and 1–255),
    // which are never negative.
    const unsigned value = unsigned(spin->value());
    if (spin == avg_spin) {
        device->SetAvgPeriod(value);
        Mark("Si");
    } else if (spin == disc_bright_spin) {
        device->SetDiscreteBrightness(value);
        Mark("Ba");
    } else if (spin == dig_bright_spin) {
        device->SetDigitalBrightness(value);
        Mark("Bd");
    } else if (spin == address_spin) {
        device->SetAddress(value);
        Mark("Da");
    }
}

void MainPanel::handleCmb(int)
{
    auto* box = qobject_cast<QComboBox*>(sender());
    // While SignalChange rebuilds range_cmb, the signals fired by clear, addItem and
    // setCurrentIndex are dropped here entirely, including the icon refresh.
    if (box == range_cmb && range_cmb_filling)
        return;
    if (box == range_cmb)
        RangeChange();
    else if (box == signal_cmb)
        SignalChange();
    else if (box != nullptr)
        ComboChange(box);
    ShowHasChange(manager->HasChanges());
}

void MainPanel::ComboChange(QComboBox* box)
{
    // The index is used directly as the device value or enum, so each combo's item order must
    // match that enum's order.
    const int index = box->currentIndex();
    if (box == point_cmb) {
        device->SetPointPos(unsigned(index));
        Mark("Sp");
        SetFixPointText();
    } else if (box == scale_type_cmb) {
        device->SetScaleType(static_cast<ScaleType>(index));
        Mark("Sv");
    } else if (box == scale_view_cmb) {
        device->SetScaleView(static_cast<ScaleView>(index));
        Mark("Bz");
    } else if (box == baud_cmb) {
        // Baud item 0 maps to BaudRate 1. The layout sets the initial index to GetBaunRate() - 1,
        // and the two must stay in step.
        device->SetBaunRate(static_cast<BaudRate>(index + 1));
        Mark("Dv");
    } else if (box == di_mode_cmb) {
        device->SetDiRegim(unsigned(index));
        Mark("Ia");
    } else if (box == reset_time_cmb) {
        device->SetDiResetTime(unsigned(index));
        Mark("Dt");
    }
    for (unsigned i = 0; i < kAdvSetpoints; ++i) {
        if (box != sp_type_cmb[i])
            continue;
        // A setpoint type is marked under its 'v' command, as the state switch is.
        device->SetSPTypeById(i, sp_type_cmb[i]->currentIndex());
        Mark(SpCmd(i, 'v'));
    }
}

void MainPanel::SignalChange()
{
    // The flag stays set across the clear, the refill and the index reset, so handleCmb does not
    // treat them as user edits. The range is then set to the first range of the new signal.
    range_cmb_filling = true;
    range_cmb->clear();
    FillRangeCmb();
    range_cmb->setCurrentIndex(0);
    const SignalType signal = GetSignalFromId(unsigned(signal_cmb->currentIndex()));
    device->SetRange(device->GetRangeById(signal, 0));
    // A new signal marks the range, the scale begin and end, and the point position, but not the
    // break value ("Ib"), unlike RangeChange.
    MarkAll({"Id", "Sb", "Se", "Sp"});
    device->SetDefaultBreakVal();
    SetBreakValVisible();
    range_cmb_filling = false;
    SetFixPointText();
}

void MainPanel::RangeChange()
{
    const unsigned index = unsigned(range_cmb->currentIndex());
    // On universal models the range index counts within the chosen signal's list, matching
    // FillRangeCmb. Otherwise it indexes the fixed list, and every setpoint command is marked as
    // well.
    if (IsUniversal()) {
        const SignalType signal = GetSignalFromId(unsigned(signal_cmb->currentIndex()));
        device->SetRange(device->GetRangeById(signal, index));
        SetFixPointText();
    } else {
        device->SetRange(device->GetRangeById(index));
        SetSPChange();
    }
    device->SetDefaultBreakVal();
    SetBreakValVisible();
    // The break value was reset to its default above, so "Ib" is marked along with the range and
    // scale commands.
    MarkAll({"Id", "Sb", "Se", "Sp", "Ib"});
}

void MainPanel::handleInput()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (edit != nullptr) {
        const std::string text = edit->text().toStdString();
        // Scale edits are checked first, then setpoint edits. ValueInput runs only when
        // SetpointInput matched no edit.
        if (edit == scale_min_edit || edit == scale_max_edit)
            ScaleInput(edit == scale_max_edit, text);
        else if (!SetpointInput(edit, text))
            ValueInput(edit, text);
    }
    ShowHasChange(manager->HasChanges());
}

void MainPanel::ScaleInput(bool end, const std::string& text)
{
    const int value = ConvertInputText(text, 4);
    // end selects the maximum ("Se"); otherwise the minimum ("Sb") is set.
    if (end) {
        device->SetRangeMax(value);
        Mark("Se");
    } else {
        device->SetRangeMin(value);
        Mark("Sb");
    }
    // Only models that have setpoints, as shown by "U1d" being allowed, get the setpoint check and
    // have all their setpoint commands marked after a scale change.
    if (Allowed("U1d")) {
        device->CheckSetpointValue();
        SetSPChange();
    }
    SetFixPointText();
}

// Returns true once the source is found among the setpoint edits. Each edit's text is then
// rewritten from the device, so it shows the value the device kept rather than what was typed.
bool MainPanel::SetpointInput(QObject* source, const std::string& text)
{
    for (unsigned i = 0; i < kSetpoints; ++i) {
        if (source != sp_value_edit[i])
            continue;
        device->SetSPValueById(i, ConvertInputText(text, 4));
        Mark(SpCmd(i, 'd'));
        sp_value_edit[i]->setText(SpValueText(i));
        return true;
    }
    for (unsigned i = 0; i < kAdvSetpoints; ++i) {
        // adv_value_edit[i] writes the same setpoint index and command as sp_value_edit[i]; which
        // of the two is shown depends on the model.
        if (source == adv_value_edit[i]) {
            device->SetSPValueById(i, ConvertInputText(text, 4));
            Mark(SpCmd(i, 'd'));
            adv_value_edit[i]->setText(AdvValueText(i));
            return true;
        }
        if (source == hyst_edit[i]) {
            // Hysteresis goes through ConvertSimpleInputText rather than the two-argument
            // conversion used for setpoint values.
            device->SetSPHysteresisById(i, ConvertSimpleInputText(text));
            Mark(SpCmd(i, 'g'));
            hyst_edit[i]->setText(HystText(i));
            return true;
        }
    }
    return false;
}

void MainPanel::ValueInput(QObject* source, const std::string& text)
{
    // As with the setpoints, every branch writes the device's stored value back into the edit.
    if (source == pid_sp_edit) {
        device->SetPidSpValue(ConvertInputText(text, 4));
        Mark("Pu");
        pid_sp_edit->setText(PidSpText());
    } else if (source == pid_band_edit) {
        device->SetPidPrFieldValue(ConvertInputText(text, 4));
        Mark("Px");
        pid_band_edit->setText(PidBandText());
    } else if (source == pid_diff_edit) {
        device->SetPidDiff(ConvertSimpleInputText(text));
        Mark("Pd");
        pid_diff_edit->setText(Str(GetStrFromInt(device->GetPidDiff())));
    } else if (source == pid_int_edit) {
        device->SetPidIntegrate(ConvertSimpleInputText(text));
        Mark("Pi");
        pid_int_edit->setText(Str(GetStrFromInt(device->GetPidIntegrate())));
    } else if (source == break_val_edit) {
        device->SetBreakVal(ConvertSimpleInputText(text));
        Mark("Ib");
        break_val_edit->setText(BreakText());
    }
}
