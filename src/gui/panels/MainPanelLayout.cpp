// The panel's rows, built top to bottom for the device's model.
#include "gui/panels/MainPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

#include "common/classification.h"
#include "common/conversions.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/controls/ColorZone.h"
#include "gui/controls/Switch.h"
#include "gui/panels/MainPanelShared.h"
#include "manager/ManagerObj.h"

namespace {

// These are fixed pixel widths. The setpoint heads and the switches share 84 so their columns line
// up.
constexpr int kHeadWidth = 84;
constexpr int kSwitchWidth = 84;
constexpr int kDiModeWidth = 351;
constexpr int kDiBacklightWidth = 100;
constexpr int kTitleButtonWidth = 100;
constexpr int kColorZoneWidth = 349;

// The word `i` places after `first` in the dictionary (numbered tooltips and heads).
EWord Nth(EWord first, unsigned i)
{
    // This relies on the dictionary words being numbered consecutively; for example, Nth(EW_SP_1,
    // 2) is the second word after EW_SP_1. i must stay within that run.
    return static_cast<EWord>(first + static_cast<int>(i));
}

}  // namespace

void MainPanel::InitPanel()
{
    // dev_type is cached before any builder runs, because the builders read it.
    dev_type = device->GetDevType();
    // Rows are added in the order they appear on screen, from top to bottom.
    main_lay = new QVBoxLayout;
    main_lay->addLayout(BuildTitleRow());
    main_lay->addLayout(BuildRangeRow());
    main_lay->addLayout(BuildScaleRow());
    AddSettingRows();
    AddSetpointRows();
    AddLowerRows();
    // The expanding spacer takes up the spare height, which keeps the button row at the bottom.
    main_lay->addSpacerItem(
        new QSpacerItem(35, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    main_lay->addLayout(BuildButtonRow());
    setLayout(main_lay);
    // This runs after the break row exists, and it sets that row's texts and visibility.
    SetBreakValVisible();
    ShowHasChange(manager->HasChanges());
}

// Rows 4 to 12.
void MainPanel::AddSettingRows()
{
    // A row whose command is not Allowed for the model is built but hidden; rows passed true are
    // always shown.
    main_lay->addLayout(BuildComboRow(point_lbl, EW_POINT_POS, point_cmb,
                                      EW_TIP_POINT_POSITION_SELECTION, true,
                                      int(device->GetPointPos())));
    main_lay->addLayout(BuildComboRow(scale_type_lbl, EW_SCALE_TYPE, scale_type_cmb,
                                      EW_TIP_SCALE_TYPE_SELECTION, true, device->GetScaleType()));
    main_lay->addLayout(BuildComboRow(scale_view_lbl, EW_SCALE_VIEW, scale_view_cmb,
                                      EW_TIP_VIEW_SELECTION, Allowed("Bz"),
                                      device->GetScaleView()));
    main_lay->addLayout(BuildSwitchRow(scale_mid_lbl, EW_SCALE_FROM_MIDDLE, scale_mid_sw,
                                       Allowed("Sc"), device->GetScaleFromMid(),
                                       EW_TIP_ON_OFF_SCALE_FROM_MIDDLE));
    // The spin range limits the averaging count to 1–199.
    main_lay->addLayout(BuildSpinRow(avg_lbl, EW_COUNT_OF_AVERAGE, avg_spin, 1, 199,
                                     Allowed("Si"), int(device->GetAvgPeriod()),
                                     EW_TIP_AVERAGE_COUNT));
    main_lay->addLayout(BuildSwitchRow(flash_lbl, EW_FLASHING, flash_sw, true,
                                       device->GetFlashing(), EW_TIP_ON_OFF_FLASHING_ON_BREAK));
    main_lay->addLayout(BuildBreakRow());
    main_lay->addLayout(BuildComboRow(di_mode_lbl, EW_DATA_TRANSFER_MODE, di_mode_cmb,
                                      EW_TIP_DATA_TRANSFER_MODE, Allowed("Ia"),
                                      int(device->GetDiRegim())));
    // This width is set after the row is built, so it overrides whatever width MakeCombo gave the
    // box.
    di_mode_cmb->setFixedWidth(kDiModeWidth);
    main_lay->addLayout(BuildComboRow(reset_time_lbl, EW_RESETTING_SIGNAL_TO_ZERO,
                                      reset_time_cmb, EW_TIP_RESET_TO_ZERO_TIME, Allowed("Dt"),
                                      int(device->GetDiResetTime())));
}

// Rows 13 to 20.
void MainPanel::AddSetpointRows()
{
    main_lay->addLayout(BuildHeadsRow());
    main_lay->addLayout(BuildSpValueRow());
    main_lay->addLayout(BuildAdvValueRow());
    main_lay->addLayout(BuildSpStateRow());
    main_lay->addLayout(BuildSpTypeRow());
    main_lay->addLayout(BuildHystRow());
    main_lay->addLayout(BuildRelayRow());
    main_lay->addLayout(BuildColorZoneRow());
}

// Rows 21 to 29; DI models carry the backlight at the end of rows 21 and 22.
void MainPanel::AddLowerRows()
{
    // BuildBrightRows returns the discrete row and fills digital, which is added directly below
    // it.
    QHBoxLayout* digital = nullptr;
    main_lay->addLayout(BuildBrightRows(digital));
    main_lay->addLayout(digital);
    // Non-DI models get backlight on a row of its own, built from the widgets BuildBrightRows
    // already made. DI models carry it inside the brightness rows.
    if (!IsItDI(dev_type))
        main_lay->addLayout(BuildBacklightRow());
    // The PID rows are built for every model but shown only on DT_F5345_3M. Their edits therefore
    // always exist, which SetFixPointText relies on.
    const bool pid = dev_type == DT_F5345_3M;
    main_lay->addLayout(BuildPidRow(pid_sp_lbl, EW_PID_SETPOINT, pid_sp_edit, PidSpText(),
                                    EW_TIP_PID_SETPOINT));
    main_lay->addLayout(BuildPidRow(pid_band_lbl, EW_PROPORTIONAL_BAND, pid_band_edit,
                                    PidBandText(), EW_TIP_PID_PROPORTIONAL_BAND));
    main_lay->addLayout(BuildPidRow(pid_diff_lbl, EW_DERIVATIVE_TIME, pid_diff_edit,
                                    Str(GetStrFromInt(device->GetPidDiff())),
                                    EW_TIP_PID_DERIVATIVE_TIME));
    main_lay->addLayout(BuildPidRow(pid_int_lbl, EW_INTEGRAL_TIME, pid_int_edit,
                                    Str(GetStrFromInt(device->GetPidIntegrate())),
                                    EW_TIP_PID_INTEGRAL_TIME));
    SetShown({pid_sp_lbl, pid_sp_edit, pid_band_lbl, pid_band_edit, pid_diff_lbl, pid_diff_edit,
              pid_int_lbl, pid_int_edit},
             pid);
    main_lay->addLayout(BuildSpinRow(address_lbl, EW_DEVICE_ADDRESS, address_spin, 1, 255, true,
                                     int(device->GetAddress()), EW_TIP_DEVICE_ADDRESS));
    // The combo index is the baud value minus 1, the inverse of ComboChange's index + 1.
    main_lay->addLayout(BuildComboRow(baud_lbl, EW_BAUD_RATE, baud_cmb,
                                      EW_TIP_BAUD_RATE_SELECTION, true,
                                      int(device->GetBaunRate()) - 1));
}

QHBoxLayout* MainPanel::BuildTitleRow()
{
    // snprintf cuts the title to at most 63 bytes.
    char title[64];
    std::snprintf(title, sizeof title, "%s %s",
                  manager->GetStrByEWord(EW_DEVICE_SETTINGS).c_str(),
                  device->GetDevName().c_str());
    title_lbl = new QLabel(QString::fromUtf8(title), this);
    title_lbl->setAlignment(Qt::AlignCenter);
    load_btn = MakeButton(EW_LOAD, EW_TIP_LOAD_SETTINGS_FROM_FILE);
    save_btn = MakeButton(EW_SAVE, EW_TIP_SAVE_SETTINGS_TO_FILE);
    load_btn->setFixedWidth(kTitleButtonWidth);
    save_btn->setFixedWidth(kTitleButtonWidth);
    auto* row = new QHBoxLayout;
    AddAll(row, {title_lbl, load_btn, save_btn});
    return row;
}

QHBoxLayout* MainPanel::BuildRangeRow()
{
    const bool universal = IsUniversal();
    // Universal models show the signal combo, a gap, then the range combo; other models show the
    // range combo only, with the signal combo hidden.
    range_lbl = MakeLabel(universal ? EW_SIGNAL_TYPE_RANGE : EW_RANGE);
    MakeCombo(signal_cmb, EW_TIP_SELECT_SIGNAL_TYPE, true, int(device->GetSignalIdFromRange()));
    MakeCombo(range_cmb, EW_TIP_SELECT_RANGE, true, int(device->GetIdFromRange()));
    SetShown({signal_cmb}, universal);
    auto* row = new QHBoxLayout;
    AddAll(row, {range_lbl, signal_cmb});
    if (universal)
        AddGap(row);
    row->addWidget(range_cmb);
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildScaleRow()
{
    scale_lbl = MakeLabel(EW_SCALE);
    scale_min_edit = MakeEdit(ScaleText(EDGE_START), EW_TIP_SCALE_MINIMUM);
    scale_max_edit = MakeEdit(ScaleText(EDGE_END), EW_TIP_SCALE_MAXIMUM);
    return PairRow(scale_lbl, scale_min_edit, scale_max_edit);
}

QHBoxLayout* MainPanel::BuildComboRow(QLabel*& label, EWord word, QComboBox*& box, EWord tip,
                                      bool shown, int index)
{
    // label and box are filled through the references. The same shown flag goes to MakeCombo and
    // to SetShown, so the label and the box are hidden together.
    label = MakeLabel(word);
    MakeCombo(box, tip, shown, index);
    SetShown({label, box}, shown);
    auto* row = new QHBoxLayout;
    AddAll(row, {label, box});
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildSwitchRow(QLabel*& label, EWord word, Switch*& sw, bool shown,
                                       bool on, EWord tip)
{
    label = MakeLabel(word);
    sw = MakeSwitch(shown, on, tip);
    SetShown({label, sw}, shown);
    auto* row = new QHBoxLayout;
    AddAll(row, {label, sw});
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildSpinRow(QLabel*& label, EWord word, QSpinBox*& spin, int min, int max,
                                     bool shown, int value, EWord tip)
{
    label = MakeLabel(word);
    spin = MakeSpin(min, max, shown, value, tip);
    SetShown({label, spin}, shown);
    auto* row = new QHBoxLayout;
    AddAll(row, {label, spin});
    EndRow(row);
    return row;
}

// Texts and visibility come from SetBreakValVisible at the end of the build.
QHBoxLayout* MainPanel::BuildBreakRow()
{
    // Texts are left empty here. On DI models the row is hidden, and SetBreakValVisible returns
    // early for DI, so it stays hidden.
    break_lbl = MakeLabel(EW_BREAK_AT_VALUE);
    break_val_edit = new QLineEdit(this);
    break_val_edit->setAlignment(Qt::AlignCenter);
    break_val_edit->setFixedWidth(kEditorWidth);
    break_val_edit->setToolTip(UiText(manager, EW_TIP_BREAK_VALUE));
    // Finishing an edit goes to handleInput, which routes break_val_edit to ValueInput.
    connect(break_val_edit, &QLineEdit::editingFinished, this, &MainPanel::handleInput);
    break_unit_lbl = new QLabel(this);
    break_unit_lbl->setAlignment(Qt::AlignCenter);
    break_unit_lbl->setFixedWidth(kEditorWidth);
    if (IsItDI(dev_type))
        SetShown({break_lbl, break_val_edit, break_unit_lbl}, false);
    auto* row = new QHBoxLayout;
    AddAll(row, {break_lbl, break_val_edit, break_unit_lbl});
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildHeadsRow()
{
    // Universal models show only the first kAdvSetpoints heads, widened to the editor width to sit
    // over the paired edits. Other models show every head at kHeadWidth.
    const bool shown = Allowed("U1d");
    const bool universal = IsUniversal();
    setpoints_lbl = MakeLabel(EW_SETPOINTS);
    SetShown({setpoints_lbl}, shown);
    auto* row = new QHBoxLayout;
    row->addWidget(setpoints_lbl);
    for (unsigned i = 0; i < kSetpoints; ++i) {
        auto* head = new QLabel(UiText(manager, Nth(EW_SP_1, i)), this);
        head->setAlignment(Qt::AlignCenter);
        head->setFixedWidth(universal && i < kAdvSetpoints ? kEditorWidth : kHeadWidth);
        SetShown({head}, shown && !(universal && i >= kAdvSetpoints));
        row->addWidget(head);
    }
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildSpValueRow()
{
    const bool shown = HasFourSetpoints();
    sp_value_lbl = MakeLabel(EW_VALUE);
    SetShown({sp_value_lbl}, shown);
    auto* row = new QHBoxLayout;
    row->addWidget(sp_value_lbl);
    for (unsigned i = 0; i < kSetpoints; ++i) {
        // Hidden edits get empty text, so SpValueText is called only for models that show this
        // row.
        sp_value_edit[i] = MakeEdit(shown ? SpValueText(i) : QString(),
                                    Nth(EW_TIP_SETPOINT_VALUE_1, i), false);
        SetShown({sp_value_edit[i]}, shown);
        row->addWidget(sp_value_edit[i]);
    }
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildAdvValueRow()
{
    const bool shown = HasAdvSetpoints();
    adv_value_lbl = MakeLabel(EW_VALUE);
    for (unsigned i = 0; i < kAdvSetpoints; ++i)
        adv_value_edit[i] = MakeEdit(shown ? AdvValueText(i) : QString(),
                                     Nth(EW_TIP_SETPOINT_VALUE_1, i));
    // Only indices 0 and 1 are hidden or shown here and passed to PairRow.
    SetShown({adv_value_lbl, adv_value_edit[0], adv_value_edit[1]}, shown);
    return PairRow(adv_value_lbl, adv_value_edit[0], adv_value_edit[1]);
}

QHBoxLayout* MainPanel::BuildSpStateRow()
{
    const bool shown = HasFourSetpoints();
    sp_state_lbl = MakeLabel(EW_CONDITION);
    SetShown({sp_state_lbl}, shown);
    auto* row = new QHBoxLayout;
    row->addWidget(sp_state_lbl);
    for (unsigned i = 0; i < kSetpoints; ++i) {
        sp_state_sw[i] = MakeSwitch(shown, device->GetSPStateById(i),
                                    Nth(EW_TIP_ON_OFF_SETPOINT_1, i));
        sp_state_sw[i]->setFixedWidth(kSwitchWidth);
        SetShown({sp_state_sw[i]}, shown);
        row->addWidget(sp_state_sw[i]);
    }
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildSpTypeRow()
{
    const bool shown = HasAdvSetpoints();
    sp_type_lbl = MakeLabel(EW_SETPOINT_TYPE);
    for (unsigned i = 0; i < kAdvSetpoints; ++i)
        MakeCombo(sp_type_cmb[i], Nth(EW_TIP_SP1_TYPE, i), shown, device->GetAdvSpTypeById(i));
    SetShown({sp_type_lbl, sp_type_cmb[0], sp_type_cmb[1]}, shown);
    return PairRow(sp_type_lbl, sp_type_cmb[0], sp_type_cmb[1]);
}

QHBoxLayout* MainPanel::BuildHystRow()
{
    const bool shown = HasAdvSetpoints();
    hyst_lbl = MakeLabel(EW_HYSTERESIS);
    for (unsigned i = 0; i < kAdvSetpoints; ++i)
        hyst_edit[i] = MakeEdit(shown ? HystText(i) : QString(), Nth(EW_TIP_SP1_HYSTERESIS, i));
    SetShown({hyst_lbl, hyst_edit[0], hyst_edit[1]}, shown);
    return PairRow(hyst_lbl, hyst_edit[0], hyst_edit[1]);
}

QHBoxLayout* MainPanel::BuildRelayRow()
{
    // Relays are hidden on DT_F5345_3M even when the model has the advanced setpoints.
    const bool shown = HasAdvSetpoints() && dev_type != DT_F5345_3M;
    relay_lbl = MakeLabel(EW_RELAY);
    for (unsigned i = 0; i < kAdvSetpoints; ++i) {
        relay_sw[i] = MakeSwitch(shown, device->GetAdvSpRelayById(i), Nth(EW_TIP_ON_OFF_RELAY_1, i));
        relay_sw[i]->setFixedWidth(kSwitchWidth);
    }
    SetShown({relay_lbl, relay_sw[0], relay_sw[1]}, shown);
    auto* row = new QHBoxLayout;
    row->addWidget(relay_lbl);
    // Fixed 30 px and 80 px spacers set the two switches' horizontal positions.
    row->addSpacerItem(new QSpacerItem(30, 0, QSizePolicy::Fixed, QSizePolicy::Ignored));
    row->addWidget(relay_sw[0]);
    row->addSpacerItem(new QSpacerItem(80, 0, QSizePolicy::Fixed, QSizePolicy::Ignored));
    row->addWidget(relay_sw[1]);
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildColorZoneRow()
{
    const bool shown = HasFourSetpoints();
    color_zone_lbl = MakeLabel(EW_COLOR_ZONE);
    SetShown({color_zone_lbl}, shown);
    // The strip starts from the states of setpoints 0 to 3.
    color_zone = new ColorZone(this, kColorZoneWidth);
    color_zone->SetAllStates(device->GetSPStateById(0), device->GetSPStateById(1),
                             device->GetSPStateById(2), device->GetSPStateById(3));
    // The strip has no parent until the panel's layout is set; showing it now
    // would open it as a window of its own, so it is only ever hidden here.
    if (!shown)
        color_zone->hide();
    auto* row = new QHBoxLayout;
    AddAll(row, {color_zone_lbl, color_zone});
    EndRow(row);
    return row;
}

// Rows 21 and 22; the discrete row is returned, the digital one through `digital`.
QHBoxLayout* MainPanel::BuildBrightRows(QHBoxLayout*& digital)
{
    const bool di = IsItDI(dev_type);
    const bool backlight = Allowed("Bl");
    // On DI models the label sits at the end of the discrete brightness row, so it gets the
    // narrower width.
    backlight_lbl = MakeLabel(EW_BACKLIGHT, di ? kDiBacklightWidth : kLabelWidth);
    backlight_sw = MakeSwitch(backlight, device->GetBacklight(), EW_TIP_ON_OFF_BACKLIGHT);
    SetShown({backlight_lbl, backlight_sw}, backlight);
    // Both brightness spins run from 0 to 16.
    QHBoxLayout* discrete = BuildSpinRow(disc_bright_lbl, EW_DISCRETE_INDICATOR_BRIGHTNESS,
                                         disc_bright_spin, 0, 16, Allowed("Ba"),
                                         int(device->GetDiscreteBrightness()),
                                         EW_TIP_DISCRETE_BRIGHTNESS);
    digital = BuildSpinRow(dig_bright_lbl, EW_DIGITAL_INDICATOR_BRIGHTNESS, dig_bright_spin, 0,
                           16, Allowed("Bd"), int(device->GetDigitalBrightness()),
                           EW_TIP_DIGITAL_BRIGHTNESS);
    // On DI models the label is appended to the discrete row and the switch to the digital row,
    // and each row gets EndRow again after the addition.
    if (di) {
        discrete->addWidget(backlight_lbl);
        EndRow(discrete);
        digital->addWidget(backlight_sw);
        EndRow(digital);
    }
    return discrete;
}

QHBoxLayout* MainPanel::BuildBacklightRow()
{
    auto* row = new QHBoxLayout;
    AddAll(row, {backlight_lbl, backlight_sw});
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildPidRow(QLabel*& label, EWord word, QLineEdit*& edit,
                                    const QString& text, EWord tip)
{
    label = MakeLabel(word);
    edit = MakeEdit(text, tip);
    auto* row = new QHBoxLayout;
    AddAll(row, {label, edit});
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildButtonRow()
{
    calib_btn = MakeButton(EW_CALIBRATION, EW_TIP_OPEN_CALIBRATION_DIALOG);
    measure_btn = MakeButton(EW_MEASURE, EW_TIP_OPEN_MEASURE_DIALOG);
    rollback_btn = MakeButton(EW_ROLLBACK, EW_TIP_ROLLBACK_CHANGES);
    read_btn = MakeButton(EW_READ, EW_TIP_REREAD_SETTINGS);
    write_btn = MakeButton(EW_WRITE, EW_TIP_WRITE_SETTINGS);
    // The calibration button is hidden on DI models; handleBtn still routes it if it is clicked.
    SetShown({calib_btn}, !IsItDI(device->GetDevType()));
    auto* row = new QHBoxLayout;
    AddAll(row, {calib_btn, measure_btn, rollback_btn, read_btn, write_btn});
    return row;
}
