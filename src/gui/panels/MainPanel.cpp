#include "gui/panels/MainPanel.h"

#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

#include "common/classification.h"
#include "common/conversions.h"
#include "common/style_sheets.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/controls/ColorZone.h"
#include "gui/controls/Switch.h"
#include "gui/dialogs/CalibrationDlg.h"
#include "gui/dialogs/DiMeasureDlg.h"
#include "gui/dialogs/LoadResDlg.h"
#include "gui/dialogs/MeasureDialog.h"
#include "manager/ManagerObj.h"

namespace {

constexpr int kEditorWidth = 163;
constexpr int kHeadWidth = 84;
constexpr int kSwitchWidth = 84;
constexpr int kDiModeWidth = 351;
constexpr int kDiBacklightWidth = 100;
constexpr int kTitleButtonWidth = 100;
constexpr int kColorZoneWidth = 349;

QString Str(const std::string& text)
{
    return QString::fromStdString(text);
}

// The word `i` places after `first` in the dictionary (numbered tooltips and heads).
EWord Nth(EWord first, unsigned i)
{
    return static_cast<EWord>(first + static_cast<int>(i));
}

// "U1d" .. "U4v": the setpoint command of kind `kind` ('d', 'v', 'g', 'r').
std::string SpCmd(unsigned i, char kind)
{
    return std::string{'U', static_cast<char>('1' + i), kind};
}

template <std::size_t N>
void AddRangeNames(QComboBox* box, const DevPointItem (&items)[N])
{
    for (const DevPointItem& item : items)
        box->addItem(Str(item.name));
}

}  // namespace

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

// ---- Layout -----------------------------------------------------------------

void MainPanel::InitPanel()
{
    dev_type = device->GetDevType();
    main_lay = new QVBoxLayout;
    main_lay->addLayout(BuildTitleRow());
    main_lay->addLayout(BuildRangeRow());
    main_lay->addLayout(BuildScaleRow());
    AddSettingRows();
    AddSetpointRows();
    AddLowerRows();
    main_lay->addSpacerItem(
        new QSpacerItem(35, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    main_lay->addLayout(BuildButtonRow());
    setLayout(main_lay);
    SetBreakValVisible();
    ShowHasChange(manager->HasChanges());
}

// Rows 4 to 12.
void MainPanel::AddSettingRows()
{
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
    main_lay->addLayout(BuildSpinRow(avg_lbl, EW_COUNT_OF_AVERAGE, avg_spin, 1, 199,
                                     Allowed("Si"), int(device->GetAvgPeriod()),
                                     EW_TIP_AVERAGE_COUNT));
    main_lay->addLayout(BuildSwitchRow(flash_lbl, EW_FLASHING, flash_sw, true,
                                       device->GetFlashing(), EW_TIP_ON_OFF_FLASHING_ON_BREAK));
    main_lay->addLayout(BuildBreakRow());
    main_lay->addLayout(BuildComboRow(di_mode_lbl, EW_DATA_TRANSFER_MODE, di_mode_cmb,
                                      EW_TIP_DATA_TRANSFER_MODE, Allowed("Ia"),
                                      int(device->GetDiRegim())));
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
    QHBoxLayout* digital = nullptr;
    main_lay->addLayout(BuildBrightRows(digital));
    main_lay->addLayout(digital);
    if (!IsItDI(dev_type))
        main_lay->addLayout(BuildBacklightRow());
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
    main_lay->addLayout(BuildComboRow(baud_lbl, EW_BAUD_RATE, baud_cmb,
                                      EW_TIP_BAUD_RATE_SELECTION, true,
                                      int(device->GetBaunRate()) - 1));
}

QHBoxLayout* MainPanel::BuildTitleRow()
{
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
    auto* row = new QHBoxLayout;
    AddAll(row, {scale_lbl, scale_min_edit});
    AddGap(row);
    row->addWidget(scale_max_edit);
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildComboRow(QLabel*& label, EWord word, QComboBox*& box, EWord tip,
                                      bool shown, int index)
{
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
    break_lbl = MakeLabel(EW_BREAK_AT_VALUE);
    break_val_edit = new QLineEdit(this);
    break_val_edit->setAlignment(Qt::AlignCenter);
    break_val_edit->setFixedWidth(kEditorWidth);
    break_val_edit->setToolTip(UiText(manager, EW_TIP_BREAK_VALUE));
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
    SetShown({adv_value_lbl, adv_value_edit[0], adv_value_edit[1]}, shown);
    auto* row = new QHBoxLayout;
    AddAll(row, {adv_value_lbl, adv_value_edit[0]});
    AddGap(row);
    row->addWidget(adv_value_edit[1]);
    EndRow(row);
    return row;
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
    auto* row = new QHBoxLayout;
    AddAll(row, {sp_type_lbl, sp_type_cmb[0]});
    AddGap(row);
    row->addWidget(sp_type_cmb[1]);
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildHystRow()
{
    const bool shown = HasAdvSetpoints();
    hyst_lbl = MakeLabel(EW_HYSTERESIS);
    for (unsigned i = 0; i < kAdvSetpoints; ++i)
        hyst_edit[i] = MakeEdit(shown ? HystText(i) : QString(), Nth(EW_TIP_SP1_HYSTERESIS, i));
    SetShown({hyst_lbl, hyst_edit[0], hyst_edit[1]}, shown);
    auto* row = new QHBoxLayout;
    AddAll(row, {hyst_lbl, hyst_edit[0]});
    AddGap(row);
    row->addWidget(hyst_edit[1]);
    EndRow(row);
    return row;
}

QHBoxLayout* MainPanel::BuildRelayRow()
{
    const bool shown = HasAdvSetpoints() && dev_type != DT_F5345_3M;
    relay_lbl = MakeLabel(EW_RELAY);
    for (unsigned i = 0; i < kAdvSetpoints; ++i) {
        relay_sw[i] = MakeSwitch(shown, device->GetAdvSpRelayById(i), Nth(EW_TIP_ON_OFF_RELAY_1, i));
        relay_sw[i]->setFixedWidth(kSwitchWidth);
    }
    SetShown({relay_lbl, relay_sw[0], relay_sw[1]}, shown);
    auto* row = new QHBoxLayout;
    row->addWidget(relay_lbl);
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
    backlight_lbl = MakeLabel(EW_BACKLIGHT, di ? kDiBacklightWidth : kLabelWidth);
    backlight_sw = MakeSwitch(backlight, device->GetBacklight(), EW_TIP_ON_OFF_BACKLIGHT);
    SetShown({backlight_lbl, backlight_sw}, backlight);
    QHBoxLayout* discrete = BuildSpinRow(disc_bright_lbl, EW_DISCRETE_INDICATOR_BRIGHTNESS,
                                         disc_bright_spin, 0, 16, Allowed("Ba"),
                                         int(device->GetDiscreteBrightness()),
                                         EW_TIP_DISCRETE_BRIGHTNESS);
    digital = BuildSpinRow(dig_bright_lbl, EW_DIGITAL_INDICATOR_BRIGHTNESS, dig_bright_spin, 0,
                           16, Allowed("Bd"), int(device->GetDigitalBrightness()),
                           EW_TIP_DIGITAL_BRIGHTNESS);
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
    SetShown({calib_btn}, !IsItDI(device->GetDevType()));
    auto* row = new QHBoxLayout;
    AddAll(row, {calib_btn, measure_btn, rollback_btn, read_btn, write_btn});
    return row;
}

// ---- Editor forms -----------------------------------------------------------

QLabel* MainPanel::MakeLabel(EWord word, int width)
{
    auto* label = new QLabel(UiText(manager, word), this);
    label->setFixedWidth(width);
    return label;
}

QComboBox* MainPanel::MakeCombo(QComboBox*& field, EWord tip, bool select, int index)
{
    field = new QComboBox(this);
    field->setStyleSheet("padding-left: 20px");
    field->setFixedWidth(kEditorWidth);
    FillComboBox(field);
    if (select)
        field->setCurrentIndex(index);
    field->setToolTip(UiText(manager, tip));
    connect(field, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainPanel::handleCmb);
    return field;
}

QSpinBox* MainPanel::MakeSpin(int min, int max, bool set, int value, EWord tip)
{
    auto* spin = new QSpinBox(this);
    spin->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    spin->setAlignment(Qt::AlignCenter);
    spin->setFixedWidth(kEditorWidth);
    spin->setStyleSheet(spb_style);
    spin->setRange(min, max);
    if (set)
        spin->setValue(value);
    spin->setToolTip(UiText(manager, tip));
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainPanel::handleSpin);
    return spin;
}

QLineEdit* MainPanel::MakeEdit(const QString& text, EWord tip, bool fixed_width)
{
    auto* edit = new QLineEdit(this);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(EditMaxLength());
    if (fixed_width)
        edit->setFixedWidth(kEditorWidth);
    edit->setText(text);
    edit->setToolTip(UiText(manager, tip));
    connect(edit, &QLineEdit::editingFinished, this, &MainPanel::handleInput);
    return edit;
}

Switch* MainPanel::MakeSwitch(bool set, bool on, EWord tip)
{
    auto* sw = new Switch(this);
    sw->setCheckable(true);
    if (set)
        sw->SetState(on);
    sw->setToolTip(UiText(manager, tip));
    connect(sw, &QAbstractButton::released, this, &MainPanel::handleChBtn);
    return sw;
}

QPushButton* MainPanel::MakeButton(EWord word, EWord tip)
{
    auto* button = new QPushButton(UiText(manager, word), this);
    button->setToolTip(UiText(manager, tip));
    connect(button, &QAbstractButton::released, this, &MainPanel::handleBtn);
    return button;
}

void MainPanel::AddGap(QHBoxLayout* row)
{
    row->addSpacerItem(new QSpacerItem(19, 0, QSizePolicy::Fixed, QSizePolicy::Ignored));
}

void MainPanel::EndRow(QHBoxLayout* row)
{
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
}

void MainPanel::SetShown(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* widget : widgets)
        widget->setVisible(shown);
}

void MainPanel::AddAll(QHBoxLayout* row, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        row->addWidget(widget);
}

// ---- Small helpers ----------------------------------------------------------


bool MainPanel::Allowed(const char* mnemonic) const
{
    return manager->IsCmdAllowed(mnemonic, CMD_TYPE_ANY);
}

bool MainPanel::IsUniversal() const
{
    return dev_type > DT_SPARE_65;
}

bool MainPanel::HasFourSetpoints() const
{
    return Allowed("U1d") && !IsUniversal();
}

bool MainPanel::HasAdvSetpoints() const
{
    return Allowed("U1d") && IsUniversal();
}

int MainPanel::EditMaxLength() const
{
    return device->GetPointPos() != 0 ? 6 : 5;
}

void MainPanel::Mark(const std::string& mnemonic)
{
    manager->SetCommandChange(mnemonic, true);
}

void MainPanel::MarkAll(std::initializer_list<const char*> mnemonics)
{
    for (const char* mnemonic : mnemonics)
        Mark(mnemonic);
}

QString MainPanel::Fix(int value) const
{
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
    const unsigned point = device->GetRange() == RNG_4_20MA ? 2 : 0;
    return Str(GetFixPointStrNoSign(device->GetBreakVal(), point));
}

// ---- Lists and refresh ------------------------------------------------------

void MainPanel::FillComboBox(QComboBox* box)
{
    if (box == nullptr)
        return;
    if (box == signal_cmb) {
        FillWords(box, {EW_SIGNAL_VOLTAGE, EW_SIGNAL_CURRENT, EW_SIGNAL_THERMOCOUPLE,
                        EW_SIGNAL_RTD});
    } else if (box == range_cmb) {
        IsUniversal() ? FillRangeCmb() : FillFixedRanges();
    } else if (box == point_cmb) {
        for (unsigned p = 0; p < 4; ++p)
            box->addItem(QString("%1: %2").arg(p).arg(Str(S_POINTPOS[p])));
    } else if (box == scale_type_cmb) {
        FillWords(box, {EW_SCALE_LINEAR, EW_SCALE_QUADRATIC});
    } else if (box == scale_view_cmb) {
        FillWords(box, {EW_VIEW_COLUMN, EW_VIEW_BUNNY});
    } else if (box == baud_cmb) {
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
    for (const DevRange& row : DevRanges) {
        if (row.signal == signal)
            range_cmb->addItem(Str(row.name));
    }
}

void MainPanel::SetBreakValVisible()
{
    if (IsItDI(dev_type))
        return;
    const bool shown = device->IsBreakValAllowed();
    if (shown) {
        break_val_edit->setText(BreakText());
        break_unit_lbl->setText(device->GetRange() == RNG_4_20MA ? "< 0 - 4.00 mA"
                                                                 : "< 0 - 2000 mB");
    }
    SetShown({break_lbl, break_val_edit, break_unit_lbl}, shown);
}

void MainPanel::SetSPChange()
{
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
    write_btn->setIcon(has_changes ? QIcon("://resource/send.png") : QIcon());
}

// ---- Editing ----------------------------------------------------------------

void MainPanel::handleChBtn()
{
    auto* sw = qobject_cast<QAbstractButton*>(sender());
    if (sw != nullptr)
        SwitchChange(sw, sw->isChecked());
    ShowHasChange(manager->HasChanges());
}

void MainPanel::SwitchChange(QObject* source, bool on)
{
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
    for (unsigned i = 0; i < kSetpoints; ++i) {
        if (source != sp_state_sw[i])
            continue;
        device->SetSPStateById(i, on);
        Mark(SpCmd(i, 'v'));
        color_zone->SetColorForId(i, on);
    }
    for (unsigned i = 0; i < kAdvSetpoints; ++i) {
        if (source != relay_sw[i])
            continue;
        device->SetSPRelayById(i, on);
        Mark(SpCmd(i, 'r'));
    }
}

void MainPanel::handleSpin(int)
{
    auto* spin = qobject_cast<QSpinBox*>(sender());
    if (spin != nullptr)
        SpinChange(spin);
    ShowHasChange(manager->HasChanges());
}

void MainPanel::SpinChange(QSpinBox* spin)
{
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
        device->SetSPTypeById(i, sp_type_cmb[i]->currentIndex());
        Mark(SpCmd(i, 'v'));
    }
}

void MainPanel::SignalChange()
{
    range_cmb_filling = true;
    range_cmb->clear();
    FillRangeCmb();
    range_cmb->setCurrentIndex(0);
    const SignalType signal = GetSignalFromId(unsigned(signal_cmb->currentIndex()));
    device->SetRange(device->GetRangeById(signal, 0));
    MarkAll({"Id", "Sb", "Se", "Sp"});
    device->SetDefaultBreakVal();
    SetBreakValVisible();
    range_cmb_filling = false;
    SetFixPointText();
}

void MainPanel::RangeChange()
{
    const unsigned index = unsigned(range_cmb->currentIndex());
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
    MarkAll({"Id", "Sb", "Se", "Sp", "Ib"});
}

void MainPanel::handleInput()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (edit != nullptr) {
        const std::string text = edit->text().toStdString();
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
    if (end) {
        device->SetRangeMax(value);
        Mark("Se");
    } else {
        device->SetRangeMin(value);
        Mark("Sb");
    }
    if (Allowed("U1d")) {
        device->CheckSetpointValue();
        SetSPChange();
    }
    SetFixPointText();
}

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
        if (source == adv_value_edit[i]) {
            device->SetSPValueById(i, ConvertInputText(text, 4));
            Mark(SpCmd(i, 'd'));
            adv_value_edit[i]->setText(AdvValueText(i));
            return true;
        }
        if (source == hyst_edit[i]) {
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

// ---- Commands ---------------------------------------------------------------

void MainPanel::handleBtn()
{
    QObject* const button = sender();
    if (button == write_btn) {
        DoWrite();
        ShowHasChange(manager->HasChanges());
    } else if (button == rollback_btn) {
        emit ButtonSignal(SIGNALS_ROLLBACK_SETTINGS);
    } else if (button == read_btn) {
        emit ButtonSignal(SIGNALS_REREAD_SETTINGS);
    } else if (button == calib_btn) {
        RunDeviceDialog(calib_dlg);
    } else if (button == measure_btn) {
        MeasureFlow();
    } else if (button == load_btn) {
        LoadFlow();
    } else if (button == save_btn) {
        SaveFlow();
    }
}

void MainPanel::DoWrite()
{
    manager->ResetSM();
    emit SendStatus(UiText(manager, EW_WRITE_DEVICE_SETTINGS));
    const bool written = RunWriteSteps();
    manager->ResetSM();
    emit SendStatus("OFF");
    emit ButtonSignal(SIGNALS_WRITE_FINISHED);
    if (written)
        manager->SetAllCommand(false);
    else
        qDebug() << "Something wrong with writing!";
}

bool MainPanel::RunWriteSteps()
{
    while (manager->GetSMState() != SM_DONE) {
        if (!manager->WriteSettingsToDev()) {
            ShowManagerError(this, manager, EW_WRITE_SETTINGS);
            return false;
        }
        emit SendProgress(manager->GetProgressValue());
    }
    return true;
}

void MainPanel::Warn(EWord title, const QString& text)
{
    QMessageBox::warning(this, UiText(manager, title), text, QMessageBox::Ok, QMessageBox::NoButton);
}

MainPanel::Answer MainPanel::Ask(EWord title, EWord text, const QString& info, EWord decline,
                                 EWord accept)
{
    QMessageBox box;
    box.setWindowTitle(UiText(manager, title));
    box.setStyleSheet("QLabel{min-width:250 px;}");
    box.setText(UiText(manager, text));
    if (!info.isEmpty())
        box.setInformativeText(info);
    box.setIcon(QMessageBox::Question);
    QPushButton* const no = box.addButton(UiText(manager, decline), QMessageBox::NoRole);
    QPushButton* const yes = box.addButton(UiText(manager, accept), QMessageBox::AcceptRole);
    box.exec();
    if (box.clickedButton() == no)
        return Answer::Declined;
    return box.clickedButton() == yes ? Answer::Accepted : Answer::None;
}

void MainPanel::MeasureFlow()
{
    if (manager->NeedToWriteFirst()) {
        const Answer answer =
            Ask(EW_MEASURE_DLG, EW_WRITE_SETTINGS_FIRST, QString(), EW_CLOSE, EW_WRITE);
        if (answer == Answer::Declined)
            return;
        if (answer == Answer::Accepted) {
            DoWrite();
            ShowHasChange(manager->HasChanges());
        }
    }
    if (IsItDI(device->GetDevType()))
        RunDeviceDialog(di_measure_dlg);
    else
        RunDeviceDialog(measure_dlg);
}

// Runs a new device dialog modally, then closes the port it may have left open.
template <typename Dialog>
void MainPanel::RunDeviceDialog(QPointer<Dialog>& field)
{
    auto dialog = std::make_unique<Dialog>(this, manager, device);
    field = dialog.get();
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->exec();
    manager->ClosePort();
}

void MainPanel::LoadFlow()
{
    const QString path =
        QFileDialog::getOpenFileName(nullptr, UiText(manager, EW_LOAD_CONFIGURATION), QString(), "*.cfd");
    if (path.isEmpty())
        return;
    if (!manager->LoadConfig(path.toStdString())) {
        Warn(EW_LOAD_CONFIGURATION, UiText(manager, EW_ERR_LOAD_CONFIG));
        return;
    }
    bool same_type = false;
    if (!manager->CheckConfig(same_type)) {
        Warn(EW_LOAD_CONFIGURATION, UiText(manager, EW_CONFIG_NOT_COMPATIBLE));
        return;
    }
    if (!same_type && Ask(EW_LOAD_CONFIGURATION, EW_CONFIG_PARTIALLY_COMPATIBLE,
                          UiText(manager, EW_LOAD_COMPATIBLE_SETTINGS), EW_CANCEL,
                          EW_LOAD) == Answer::Declined)
        return;
    std::vector<std::string> not_applied;
    manager->ApplyLoadConfig(not_applied);
    std::unique_ptr<LoadResDlg> result;
    if (!same_type) {
        result = std::make_unique<LoadResDlg>(this, manager);
        load_res_dlg = result.get();
    }
    // The window replaces this panel here; from now on only locals are used.
    emit ButtonSignal(SIGNALS_CONFIG_LOADED);
    if (result)
        ShowLoadResult(*result, not_applied);
}

void MainPanel::ShowLoadResult(LoadResDlg& dialog, std::vector<std::string>& not_applied)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.FillTable(not_applied);
    dialog.exec();
}

// The chosen folder is kept as it is; only the file name loses its extension
// and the characters a configuration name must not carry.
void MainPanel::SaveFlow()
{
    const std::string chosen =
        QFileDialog::getSaveFileName(nullptr, UiText(manager, EW_SAVE_CONFIGURATION),
                                     Str(ProposedFileName()))
            .toStdString();
    if (chosen.empty())
        return;
    const std::size_t slash = chosen.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = CheckFileName(chosen.substr(name_at));
    if (name.empty())
        return;
    const std::string path = chosen.substr(0, name_at) + name + ".cfd";
    if (!manager->SaveConfig(path))
        std::printf("Failed to save config: %s\n", path.c_str());
}

std::string MainPanel::ProposedFileName() const
{
    char name[256] = {};
    std::snprintf(name, sizeof name, "config_%s",
                  DeviceObj::get_name_from_type(device->GetDevType()).c_str());
    ReplaceInStr(name, sizeof name, '.', '_');
    return name;
}
