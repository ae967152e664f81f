// What the editors show: the combo boxes' lists, and the editors brought up to
// date after a change elsewhere.
#include "gui/panels/MainPanel.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/classification.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/panels/MainPanelShared.h"
#include "manager/ManagerObj.h"

namespace {

// N is deduced from the array, so every item is added in array order, and an item's combo index
// equals its array index.
template <std::size_t N>
void AddRangeNames(QComboBox* box, const DevPointItem (&items)[N])
{
    for (const DevPointItem& item : items)
        box->addItem(Str(item.name));
}

}  // namespace

void MainPanel::FillComboBox(QComboBox* box)
{
    // A null box is ignored.
    if (box == nullptr)
        return;
    if (box == signal_cmb) {
        FillWords(box, {EW_SIGNAL_VOLTAGE, EW_SIGNAL_CURRENT, EW_SIGNAL_THERMOCOUPLE,
                        EW_SIGNAL_RTD});
    } else if (box == range_cmb) {
        // The universal list depends on the signal currently selected in signal_cmb.
        IsUniversal() ? FillRangeCmb() : FillFixedRanges();
    } else if (box == point_cmb) {
        // The four point positions appear as "0: …" through "3: …", so the index equals the
        // position.
        for (unsigned p = 0; p < 4; ++p)
            box->addItem(QString("%1: %2").arg(p).arg(Str(S_POINTPOS[p])));
    } else if (box == scale_type_cmb) {
        FillWords(box, {EW_SCALE_LINEAR, EW_SCALE_QUADRATIC});
    } else if (box == scale_view_cmb) {
        FillWords(box, {EW_VIEW_COLUMN, EW_VIEW_BUNNY});
    } else if (box == baud_cmb) {
        // The baud names are added in SpeedName order; ComboChange maps index n to BaudRate n + 1.
        for (const std::string& name : SpeedName)
            box->addItem(Str(name));
    } else if (box == sp_type_cmb[0] || box == sp_type_cmb[1]) {
        FillWords(box, {EW_SP_TYPE_OFF, EW_SP_TYPE_LESS, EW_SP_TYPE_MORE});
    } else if (box == di_mode_cmb) {
        FillWords(box, {EW_TRANSFER_HEX, EW_TRANSFER_ASCII});
    } else if (box == reset_time_cmb) {
        FillResetTimes();
    }
}

void MainPanel::FillWords(QComboBox* box, std::initializer_list<EWord> words)
{
    for (EWord word : words)
        box->addItem(UiText(manager, word));
}

void MainPanel::FillFixedRanges()
{
    // DI models get all three lists one after another, so an index runs through DevPoint1 and then
    // on into the next lists. Other models get only the list for their device point; an unknown
    // point leaves the combo empty and prints a message.
    if (IsItDI(dev_type)) {
        AddRangeNames(range_cmb, DevPoint1);
        AddRangeNames(range_cmb, DevPoint2);
        AddRangeNames(range_cmb, DevPoint3);
        return;
    }
    switch (device->GetDevicePoint()) {
    case 0:
        AddRangeNames(range_cmb, DevPoint1);
        break;
    case 1:
        AddRangeNames(range_cmb, DevPoint2);
        break;
    case 2:
        AddRangeNames(range_cmb, DevPoint3);
        break;
    default:
        std::printf("Wrong dev point - failed to get range\n");
    }
}

void MainPanel::FillResetTimes()
{
    // Item 0 is "off" and items 1 to 9 read "n sec", so, for example, index 3 is "3 sec".
    reset_time_cmb->addItem(UiText(manager, EW_RESET_TIME_OFF));
    const std::string sec = manager->GetStrByEWord(EW_SEC);
    for (unsigned n = 1; n <= 9; ++n) {
        char item[16];
        std::snprintf(item, sizeof item, "%u %s", n, sec.c_str());
        reset_time_cmb->addItem(QString::fromUtf8(item));
    }
}

void MainPanel::FillRangeCmb()
{
    const SignalType signal = GetSignalFromId(unsigned(signal_cmb->currentIndex()));
    // Only ranges of the chosen signal are listed, so an index counts within that signal, as
    // GetRangeById(signal, index) expects.
    for (const DevRange& row : DevRanges) {
        if (row.signal == signal)
            range_cmb->addItem(Str(row.name));
    }
}

void MainPanel::SetBreakValVisible()
{
    // DI models return at once, leaving the break row hidden as BuildBreakRow left it.
    if (IsItDI(dev_type))
        return;
    const bool shown = device->IsBreakValAllowed();
    // Texts are set only when the break value is allowed; a hidden row keeps its old text.
    if (shown) {
        break_val_edit->setText(BreakText());
        break_unit_lbl->setText(device->GetRange() == RNG_4_20MA ? "< 0 - 4.00 mA"
                                                                 : "< 0 - 2000 mB");
    }
    SetShown({break_lbl, break_val_edit, break_unit_lbl}, shown);
}

void MainPanel::SetSPChange()
{
    // Universal models mark two setpoints plus the PID setpoint; other models mark the values and
    // types of all four setpoints.
    if (IsUniversal())
        MarkAll({"U1d", "U2d", "U1v", "U2v", "Pu"});
    else
        MarkAll({"U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v", "U4v"});
}

void MainPanel::SetFixPointText()
{
    QLineEdit* const edits[] = {scale_min_edit,    scale_max_edit,    sp_value_edit[0],
                                sp_value_edit[1],  sp_value_edit[2],  sp_value_edit[3],
                                adv_value_edit[0], adv_value_edit[1], hyst_edit[0],
                                hyst_edit[1],      pid_sp_edit,       pid_band_edit};
    // The maximum length is refreshed on all twelve edits before their texts are rewritten from
    // the device.
    for (QLineEdit* edit : edits)
        edit->setMaxLength(EditMaxLength());
    scale_min_edit->setText(ScaleText(EDGE_START));
    scale_max_edit->setText(ScaleText(EDGE_END));
    for (unsigned i = 0; i < kSetpoints; ++i)
        sp_value_edit[i]->setText(SpValueText(i));
    for (unsigned i = 0; i < kAdvSetpoints; ++i)
        adv_value_edit[i]->setText(AdvValueText(i));
    hyst_edit[0]->setText(Fix(device->GetAdvSpHystById(0)));
    hyst_edit[1]->setText(HystText(1));
    pid_sp_edit->setText(PidSpText());
    pid_band_edit->setText(PidBandText());
}

void MainPanel::ShowHasChange(bool has_changes)
{
    // The send icon on the write button marks pending changes; an empty icon means there are none.
    write_btn->setIcon(has_changes ? QIcon("://resource/send.png") : QIcon());
}
