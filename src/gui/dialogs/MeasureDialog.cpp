/*
 * Shows live readings of one device. A value goes to a seven-segment display with a status label
 * that stands in for it, and cold-junction and PID rows appear by model and range, decided once in
 * the constructor. Init sizes the dialog, builds the rows, applies manual mode, creates a
 * repeating timer and takes a first reading. The mode button switches regim, and the action button
 * then reads once or starts and stops the timer at Periods[period_id]. Presses and timer ticks
 * both end in ReadOnce, which asks the manager for each value, and done stops the timer before
 * closing.
 */
#include "gui/dialogs/MeasureDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/defines.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/dialogs/ReadingDisplay.h"
#include "manager/ManagerObj.h"

namespace {

constexpr int kDisplayHeight = 70;
// This is the first text of every reading label, and it stays there until a reading replaces it.
const char* const kNoSignal = "No signal";
// The manager returns exactly this text for a failed read, and the getters compare against it with
// no trimming.
const char* const kError = "ERROR";
// A space, the degree sign and the Cyrillic capital Es.
const char* const kDegreeUnit = " \u00B0\u0421";

// Puts two widgets side by side in a new row, which the caller inserts into main_layout and which
// then owns it.
QHBoxLayout* Row(QWidget* first, QWidget* second)
{
    auto* row = new QHBoxLayout();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

}  // namespace

// Indexed by period_id, which starts at 3 (1000 ms). The order has to match the combo box entries
// built from StrPeriods.
const int MeasureDialog::Periods[kPeriodCount] = {100, 200, 500, 1000, 2000, 5000};

MeasureDialog::MeasureDialog(QWidget* parent, ManagerObj* manager, DeviceObj* device)
    : BaseDialog(parent),
      manager(manager),
      device(device),
      show_cold(device->GetDevType() > DT_SPARE_65 &&
                (device->GetRange() == RNG_TC_K || device->GetRange() == RNG_TC_L)),
      show_pid(device->GetDevType() == DT_F5345_3M)
{
    Init();
}


void MeasureDialog::Init()
{
    // Example: a universal device on range K that is not DT_F5345_3M gets 6 + 1 + 0 = 7.
    SetDlgSize(12, 6 + (show_cold ? 1 : 0) + (show_pid ? 1 : 0));
    SetDlgTitle(manager->GetStrByEWord(EW_MEASURE_RESULT));
    BuildRows();
    // regim starts at 0, so this hides the period box and labels both buttons for manual mode.
    ApplyRegim();
    poll_timer = new QTimer(this);
    poll_timer->setSingleShot(false);
    connect(poll_timer, &QTimer::timeout, this, &MeasureDialog::handleTimer);
    SetBtnTitle("", manager->GetStrByEWord(EW_CLOSE));
    // Reads once at opening, so the display does not stay on "No signal".
    ReadOnce();
}

void MeasureDialog::BuildRows()
{
    status_lbl = new QLabel(kNoSignal, this);
    status_lbl->setFixedHeight(kDisplayHeight);
    value_lcd = CreateReadingLcd(this, 6);
    value_lcd->setSmallDecimalPoint(true);
    value_lcd->setFixedHeight(kDisplayHeight);
    // The LCD starts hidden behind the "No signal" label, and ShowReading swaps the two on the
    // first reading.
    value_lcd->hide();

    cold_lbl = new QLabel(UiText(manager, EW_COLD_LAP_TEMPERATURE), this);
    cold_value_lbl = new QLabel(kNoSignal, this);
    cold_value_lbl->setAlignment(Qt::AlignCenter);
    // Optional rows are always built and inserted, only hidden, so ReadOnce can set their texts
    // without checking.
    cold_lbl->setVisible(show_cold);
    cold_value_lbl->setVisible(show_cold);
    pid_lbl = new QLabel(UiText(manager, EW_CONTROL_SIGNAL_VALUE), this);
    pid_value_lbl = new QLabel(kNoSignal, this);
    pid_value_lbl->setAlignment(Qt::AlignCenter);
    pid_lbl->setVisible(show_pid);
    pid_value_lbl->setVisible(show_pid);

    mode_lbl = new QLabel(UiText(manager, EW_SELECT_REQUEST_MODE), this);
    mode_btn = new QPushButton(this);
    mode_btn->setCheckable(true);
    connect(mode_btn, &QPushButton::released, this, &MeasureDialog::handleDlgButton);

    action_btn = new QPushButton(this);
    connect(action_btn, &QPushButton::released, this, &MeasureDialog::handleDlgButton);
    period_cmb = new QComboBox(this);
    for (const std::string& label : StrPeriods)
        period_cmb->addItem(QString::fromStdString(label));
    // The index is set before connecting, so this initial change does not reach handleCmb.
    period_cmb->setCurrentIndex(period_id);
    connect(period_cmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MeasureDialog::handleCmb);

    // Inserting at indices 0 to 5 puts these rows ahead of any items main_layout already holds.
    main_layout->insertWidget(0, status_lbl);
    main_layout->insertWidget(1, value_lcd);
    main_layout->insertLayout(2, Row(pid_lbl, pid_value_lbl));
    main_layout->insertLayout(3, Row(cold_lbl, cold_value_lbl));
    main_layout->insertLayout(4, Row(mode_lbl, mode_btn));
    main_layout->insertLayout(5, Row(action_btn, period_cmb));
}

std::string MeasureDialog::GetValue()
{
    // On failure ShowReading returns "0", which goes to the LCD it has just hidden.
    return ShowReading(manager->GetMeasureResult(), value_lcd, status_lbl);
}

std::string MeasureDialog::GetColdLapValue()
{
    // A hidden row gets empty text, and the manager is not asked for its value.
    if (!show_cold)
        return "";
    const std::string result = manager->GetColdLapValue();
    // "ERROR" passes through unchanged so it shows without a unit. Any other text gets kDegreeUnit
    // appended, so "23.5" becomes "23.5" followed by that unit.
    return result == kError ? result : result + kDegreeUnit;
}

std::string MeasureDialog::GetPidValue()
{
    if (!show_pid)
        return "";
    const std::string result = manager->GetPidValue();
    // Example: "42" becomes "42 %", while "ERROR" stays as it is.
    return result == kError ? result : result + " %";
}

// One reading: the value, then the cold junction and the PID output when shown.
void MeasureDialog::ReadOnce()
{
    value_lcd->display(QString::fromStdString(GetValue()));
    cold_value_lbl->setText(QString::fromStdString(GetColdLapValue()));
    pid_value_lbl->setText(QString::fromStdString(GetPidValue()));
}

void MeasureDialog::ApplyRegim()
{
    if (regim == 0) {
        period_cmb->hide();
        mode_btn->setText(UiText(manager, EW_MANUAL));
        action_btn->setText(UiText(manager, EW_READ));
        return;
    }
    // Automatic mode always starts stopped. The mode button is disabled while polling, so the
    // timer cannot be running when this is reached.
    running = false;
    period_cmb->show();
    mode_btn->setText(UiText(manager, EW_AUTO));
    action_btn->setText(UiText(manager, EW_MEASURE_RUN));
}

void MeasureDialog::ManageAutoRequest()
{
    // The period is read from period_id only here, at start, which is why the period box is locked
    // while polling.
    running = !running;
    if (running) {
        action_btn->setText(UiText(manager, EW_STOP));
        poll_timer->start(Periods[period_id]);
    } else {
        action_btn->setText(UiText(manager, EW_RUN));
        poll_timer->stop();
    }
    // Locking both controls while polling keeps regim and the period fixed until the user presses
    // stop.
    mode_btn->setEnabled(!running);
    period_cmb->setEnabled(!running);
}

void MeasureDialog::handleDlgButton()
{
    // Both buttons share this slot, and sender tells them apart.
    if (sender() == mode_btn) {
        // The mode button is checkable, so its state after the click is the new mode: checked
        // means automatic.
        regim = mode_btn->isChecked() ? 1 : 0;
        ApplyRegim();
    } else if (sender() == action_btn) {
        if (regim == 1)
            ManageAutoRequest();
        else
            ReadOnce();
    }
}

void MeasureDialog::handleTimer()
{
    ReadOnce();
}

void MeasureDialog::handleCmb(int index)
{
    // Ignoring the -1 that a cleared combo box sends, and any other index out of range, keeps
    // Periods from being read outside its six entries.
    if (index >= 0 && index < kPeriodCount)
        period_id = index;
}

void MeasureDialog::done(int result)
{
    // Stopping first keeps a pending tick from calling ReadOnce while the dialog closes.
    poll_timer->stop();
    BaseDialog::done(result);
}
