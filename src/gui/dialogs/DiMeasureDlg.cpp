/*
 * Sets an output value on the device and shows what the device then measures. The value is entered
 * either as a percent of the device scale (slider or spin box) or in physical units (double spin
 * box); the unit button switches which spin box is visible. Every change goes through
 * handleChangeVal into SetValue, which brings all entries in line, writes the value and reads the
 * measurement back. The updating flag stops the entries' own change signals from re-entering.
 * Construction already writes the starting value.
 */
#include "gui/dialogs/DiMeasureDlg.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "common/defines.h"
#include "common/style_sheets.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/dialogs/ReadingDisplay.h"
#include "manager/ManagerObj.h"

namespace {

constexpr int kWriteAttempts = 3;
constexpr int kDisplayWidth = 350;
constexpr int kDisplayHeight = 70;
constexpr int kEntryWidth = 150;

}  // namespace

DiMeasureDlg::DiMeasureDlg(QWidget* parent, ManagerObj* manager, DeviceObj* device)
    : BaseDialog(parent),
      scale_start(device->GetScaleF(EDGE_START)),
      scale_end(device->GetScaleF(EDGE_END)),
      point_pos(static_cast<unsigned char>(device->GetPointPos())),
      manager(manager),
      device(device)
{
    // value is derived from the starting percent before Init, because the entries built there and
    // SetValue show it.
    value = ValueFromPercent(percent);
    Init();
    SetValue();
}


float DiMeasureDlg::ValueFromPercent(int p) const
{
    // Linear map, e.g. a scale of 4 to 20 with p = 25 gives 16 * 25 / 100 + 4 = 8.
    return (scale_end - scale_start) * static_cast<float>(p) / 100.0f + scale_start;
}

// Truncated toward zero; an empty scale (never kept by the settings model) gives 0.
int DiMeasureDlg::PercentFromValue(float v) const
{
    const float span = scale_end - scale_start;
    if (!(span > 0.0f))
        return 0;
    // E.g. on a scale of 4 to 20, v = 8.5 gives 4.5 / 16 * 100 = 28.125, stored as 28. fabs makes
    // a value below the start count as positive.
    return static_cast<int>(std::fabs(v - scale_start) / span * 100.0f);
}

// Without a decimal point the limits still show one decimal.
QString DiMeasureDlg::ScaleText() const
{
    // E.g. with point_pos 0 a scale of 0 to 100 reads 0.0 and 100.0; with point_pos 2 it reads
    // 0.00 and 100.00.
    const int precision = point_pos == 0 ? 1 : point_pos;
    const QString format = manager->IsAppEng() ? QStringLiteral("Scale: from %1 to %2\n")
                                               : QStringLiteral("Шкала: от %1 до %2\n");
    return format.arg(QString::number(double(scale_start), 'f', precision),
                      QString::number(double(scale_end), 'f', precision));
}

QString DiMeasureDlg::CrcText(const std::string& crc) const
{
    return UiText(manager, EW_READ_CRC) + ":  " + QString::fromStdString(crc);
}

void DiMeasureDlg::Init()
{
    // 20 by 6 cells is a fixed window of 700 by 210 pixels.
    SetDlgSize(20, 6);
    BuildValueRow();
    BuildEntryRow();
    auto* scale_lbl = new QLabel(this);
    scale_lbl->setAlignment(Qt::AlignRight);
    scale_lbl->setText(ScaleText());
    crc_btn = new QPushButton(CrcText("----"), this);
    crc_btn->setFixedHeight(kCell);
    crc_btn->setToolTip(UiText(manager, EW_REQUEST_APP_CRC));
    connect(crc_btn, &QPushButton::released, this, &DiMeasureDlg::handleBtn);
    main_layout->insertWidget(2, scale_lbl);
    // Index 0 puts the checksum button before the row's stretching spacer, so it sits at the left
    // edge while Close stays on the right.
    button_row->insertWidget(0, crc_btn);
    SetBtnTitle("", manager->GetStrByEWord(EW_CLOSE));
    SetBtnSize(0, 150);
}

void DiMeasureDlg::BuildValueRow()
{
    auto* caption = new QLabel(UiText(manager, EW_VALUE), this);
    caption->setFixedWidth(kEntryWidth);
    caption->setAlignment(Qt::AlignCenter);
    no_signal_lbl = new QLabel("No signal", this);
    no_signal_lbl->setFixedSize(kDisplayWidth, kDisplayHeight);
    no_signal_lbl->hide();
    value_lcd = CreateReadingLcd(this, device->GetDevType() == DT_DI5322_6 ? 7 : 6);
    value_lcd->setFixedSize(kDisplayWidth, kDisplayHeight);
    value_lcd->setToolTip(UiText(manager, EW_MEASURE_RESULT));

    auto* row = new QHBoxLayout();
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored));
    row->addWidget(caption);
    row->addWidget(value_lcd);
    // The LCD and the no-signal label share this slot. Both are handed to ShowReading, and the
    // label starts hidden.
    row->addWidget(no_signal_lbl);
    main_layout->insertLayout(0, row);
}

void DiMeasureDlg::BuildEntryRow()
{
    const QString percent_tip = UiText(manager, EW_SET_VALUE_PERCENT_100);
    percent_slider = new QSlider(Qt::Horizontal, this);
    percent_slider->setRange(0, 100);
    percent_slider->setTickInterval(5);
    percent_slider->setTickPosition(QSlider::TicksBothSides);
    percent_slider->setToolTip(percent_tip);
    // The slider tracks while it is dragged, so each step of a drag becomes a write.
    connect(percent_slider, &QSlider::valueChanged, this, &DiMeasureDlg::handleChangeVal);

    percent_spin = new QSpinBox(this);
    percent_spin->setRange(0, 100);
    percent_spin->setAlignment(Qt::AlignCenter);
    percent_spin->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    percent_spin->setFixedWidth(kEntryWidth);
    percent_spin->setStyleSheet(spb_style);
    percent_spin->setToolTip(percent_tip);
    // Every change is written to the device: a typed value counts once it is
    // finished, not at each keystroke.
    percent_spin->setKeyboardTracking(false);
    connect(percent_spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DiMeasureDlg::handleChangeVal);

    value_dspin = new QDoubleSpinBox(this);
    value_dspin->setDecimals(point_pos);
    value_dspin->setRange(double(scale_start), double(scale_end));
    // One step equals one unit of the last shown decimal, e.g. 0.01 for point_pos 2.
    value_dspin->setSingleStep(std::pow(10.0, -double(point_pos)));
    value_dspin->setAlignment(Qt::AlignCenter);
    value_dspin->setButtonSymbols(QAbstractSpinBox::PlusMinus);
    value_dspin->setFixedWidth(kEntryWidth);
    value_dspin->setStyleSheet(dsp_style);
    value_dspin->setToolTip(UiText(manager, EW_SET_VALUE_PHYSICAL));
    value_dspin->setKeyboardTracking(false);
    connect(value_dspin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DiMeasureDlg::handleChangeVal);

    unit_btn = new QPushButton(this);
    unit_btn->setFixedWidth(50);
    unit_btn->setToolTip(UiText(manager, EW_TIP_SELECT_VALUE_UNITS));
    connect(unit_btn, &QPushButton::released, this, &DiMeasureDlg::handleBtn);
    ManageUnitRegim();

    auto* row = new QHBoxLayout();
    row->addWidget(percent_slider);
    row->addWidget(percent_spin);
    row->addWidget(value_dspin);
    row->addWidget(unit_btn);
    main_layout->insertLayout(1, row);
}

void DiMeasureDlg::ManageUnitRegim()
{
    unit_btn->setText(unit_mode ? UiText(manager, EW_UNITS) : QStringLiteral("%"));
    percent_spin->setVisible(!unit_mode);
    value_dspin->setVisible(unit_mode);
}

void DiMeasureDlg::handleChangeVal()
{
    if (updating)
        return;
    if (sender() == percent_slider || sender() == percent_spin) {
        // The slider and the percent spin set percent, and the physical value follows from it. A
        // change in the double spin goes the other way, with the truncation of PercentFromValue.
        percent = sender() == percent_slider ? percent_slider->value() : percent_spin->value();
        value = ValueFromPercent(percent);
    } else if (sender() == value_dspin) {
        value = static_cast<float>(value_dspin->value());
        percent = PercentFromValue(value);
    }
    SetValue();
}

// Shows the chosen value in every entry, writes it and reads the device back.
void DiMeasureDlg::SetValue()
{
    // The setValue calls below emit valueChanged when a value changes; with updating set,
    // handleChangeVal ignores them, so one change causes one write. The flag must be cleared at
    // the end, or later input would be ignored.
    updating = true;
    percent_slider->setValue(percent);
    percent_spin->setValue(percent);
    value_dspin->setValue(double(value));
    WriteValue();
    ShowReadBack();
    updating = false;
}

void DiMeasureDlg::WriteValue()
{
    // The loop stops at the first accepted write. After three refusals only a message with the
    // percent is printed, and the read-back still runs.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (manager->WriteHexValue(value))
            return;
    }
    std::printf("Failed to write new value: %u\n", static_cast<unsigned>(percent));
    std::fflush(stdout);
}

void DiMeasureDlg::ShowReadBack()
{
    const std::string shown =
        ShowReading(manager->GetMeasureResult(), value_lcd, no_signal_lbl);
    value_lcd->display(QString::fromStdString(shown));
}

void DiMeasureDlg::handleBtn()
{
    if (sender() == unit_btn) {
        // Only the visible entry changes. All entries already hold the same value, so nothing is
        // written.
        unit_mode = !unit_mode;
        ManageUnitRegim();
    } else if (sender() == crc_btn) {
        crc_btn->setText(CrcText(manager->GetCRC()));
    }
}
