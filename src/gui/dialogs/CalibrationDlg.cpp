/*
 * Runs the calibration dialog. Init stacks eight rows into the base layout at indexes 0 to 7:
 * signal and range choice, step description, step button, two cold-junction rows, the reading row
 * and the checksum row. Every button reports to handleButtonEvent, which tells them apart by
 * sender. The step button moves the step field through ShowStep, which keeps the description, the
 * button text and the lock on the choice widgets in line with it. The range is read back from the
 * combos through ChosenRange whenever it is needed.
 */
#include "gui/dialogs/CalibrationDlg.h"

#include <QByteArray>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "common/classification.h"
#include "common/conversions.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/dialogs/ReadingDisplay.h"
#include "manager/ManagerObj.h"

namespace {

constexpr int kRowHeight = 35;
constexpr int kDescHeight = 70;
// The universal-input ranges start at this row of DevRanges.
constexpr int kFirstUniversalRow = 8;
constexpr int kColdLapMax = 1000;          // tenths of a degree
constexpr int kTextField = 32;             // cold-junction texts, terminator included
constexpr int kColdLapWriteLength = 15;    // bytes of the field sent to the device
const char* const kError = "ERROR";
const char* const kNoValue = "- - - -";
const char* const kComboStyle = "padding-left: 20px";

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}

}  // namespace

// advanced is true for device types after DT_SPARE_65 and selects the signal combo, the universal
// range table and the cold-junction controls. Init relies on manager and device already being set.
CalibrationDlg::CalibrationDlg(QWidget* parent, ManagerObj* manager, DeviceObj* device)
    : BaseDialog(parent),
      manager(manager),
      device(device),
      advanced(device->GetDevType() > DT_SPARE_65)
{
    Init();
}


QPushButton* CalibrationDlg::Button(EWord word)
{
    auto* button = new QPushButton(UiText(manager, word), this);
    connect(button, &QPushButton::released, this, &CalibrationDlg::handleButtonEvent);
    return button;
}

void CalibrationDlg::Init()
{
    // E.g. 12 by 11 cells is 420 by 385 pixels. A device that is not advanced never shows the
    // signal and cold-junction rows, so its dialog is 9 cells high.
    SetDlgSize(12, advanced ? 11 : 9);
    SetDlgTitle(manager->GetStrByEWord(EW_CALIBRATION));
    BuildRangeRows();
    desc_lbl = new QLabel(QString::fromStdString(GetDescText()), this);
    desc_lbl->setFixedHeight(kDescHeight);
    step_btn = Button(EW_START);
    step_btn->setFixedHeight(kRowHeight);
    // Indexes 2 and 3 assume the range rows already sit at 0 and 1, and the builders below
    // continue at 4 to 7, all ahead of the base spacer and button row. This call order must be
    // kept.
    main_layout->insertWidget(2, desc_lbl);
    main_layout->insertWidget(3, step_btn);
    BuildTxcRows();
    BuildReadRows();
    // This call needs every row built, because it sets the cold-junction widgets' visibility and
    // may read the current value from the device.
    ManageTxcWidgets();
    SetBtnTitle("", manager->GetStrByEWord(EW_CLOSE));
}

void CalibrationDlg::BuildRangeRows()
{
    signal_lbl = new QLabel(UiText(manager, EW_SELECT_SIGNAL), this);
    signal_cmb = new QComboBox(this);
    signal_cmb->setStyleSheet(kComboStyle);
    // The signal widgets exist in both modes, so the slots and SetChoiceEnabled use them without
    // checks; only an advanced dialog shows them.
    signal_lbl->setVisible(advanced);
    signal_cmb->setVisible(advanced);
    range_lbl = new QLabel(UiText(manager, EW_SELECT_RANGE), this);
    range_cmb = new QComboBox(this);
    range_cmb->setStyleSheet(kComboStyle);
    if (advanced)
        FillAdvRangeList();
    else
        FillRangeList();
    // These connections are made after the lists are filled, so filling and preselecting do not
    // reach handleRange.
    const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(signal_cmb, changed, this, &CalibrationDlg::handleRange);
    connect(range_cmb, changed, this, &CalibrationDlg::handleRange);
    main_layout->insertLayout(0, Row({signal_lbl, signal_cmb}));
    main_layout->insertLayout(1, Row({range_lbl, range_cmb}));
}

void CalibrationDlg::BuildTxcRows()
{
    txc_lbl = new QLabel(UiText(manager, EW_COLD_LAP_TEMPERATURE), this);
    txc_edit = new QLineEdit(this);
    txc_edit->setAlignment(Qt::AlignCenter);
    connect(txc_edit, &QLineEdit::editingFinished, this, &CalibrationDlg::handleInput);
    txc_write_btn = Button(EW_CORRECTION);
    main_layout->insertLayout(4, Row({txc_lbl, txc_edit, txc_write_btn}));

    txc_spacer = new QSpacerItem(0, kRowHeight, QSizePolicy::Minimum, QSizePolicy::Minimum);
    txc_on_btn = Button(EW_COLD_LAP_ON);
    txc_off_btn = Button(EW_COLD_LAP_OFF);
    QHBoxLayout* row = Row({txc_on_btn, txc_off_btn});
    // The spacer reserves kRowHeight, so the row keeps its height while both cold-junction buttons
    // are hidden.
    row->insertItem(0, txc_spacer);
    main_layout->insertLayout(5, row);
}

void CalibrationDlg::BuildReadRows()
{
    read_btn = Button(EW_READ_VALUE);
    read_btn->setFixedHeight(kRowHeight);
    value_lcd = CreateReadingLcd(this, 6);
    value_lcd->setSmallDecimalPoint(true);
    value_lcd->setFixedHeight(kRowHeight);
    value_lcd->hide();
    value_lbl = new QLabel(kNoValue, this);
    value_lbl->setFixedHeight(kRowHeight);
    value_lbl->setAlignment(Qt::AlignCenter);
    main_layout->insertLayout(6, Row({read_btn, value_lcd, value_lbl}));

    crc_btn = Button(EW_READ_CRC);
    crc_btn->setFixedHeight(kRowHeight);
    crc_lbl = new QLabel(kNoValue, this);
    crc_lbl->setFixedHeight(kRowHeight);
    crc_lbl->setAlignment(Qt::AlignCenter);
    main_layout->insertLayout(7, Row({crc_btn, crc_lbl}));
}

void CalibrationDlg::FillRangeList()
{
    const DevPointItem* rows = nullptr;
    int count = 0;
    // Each device point has its own fixed table. An unknown point leaves count at 0, so the list
    // stays empty and ChosenRange falls back to index 0.
    switch (device->GetDevicePoint()) {
    case 0:
        rows = DevPoint1, count = kDevPoint1Count;
        break;
    case 1:
        rows = DevPoint2, count = kDevPoint2Count;
        break;
    case 2:
        rows = DevPoint3, count = kDevPoint3Count;
        break;
    default:
        std::puts("Wrong dev point - failed to get range");
        break;
    }
    for (int i = 0; i < count; ++i)
        range_cmb->addItem(QString::fromStdString(rows[i].name));
    SelectListedRange(device->GetIdFromRange());
}

void CalibrationDlg::FillAdvRangeList()
{
    // These four entries must stay in the order of the signal ids, because the combo position is
    // converted to a signal by GetSignalFromId.
    for (EWord word : {EW_SIGNAL_VOLTAGE, EW_SIGNAL_CURRENT, EW_SIGNAL_THERMOCOUPLE, EW_SIGNAL_RTD})
        signal_cmb->addItem(UiText(manager, word));
    const int signal = int(device->GetSignalIdFromRange());
    signal_cmb->setCurrentIndex(signal);
    FillRangeCmb(signal);
    SelectListedRange(device->GetIdFromRange());
}

void CalibrationDlg::FillRangeCmb(int signalIndex)
{
    const SignalType signal = GetSignalFromId(unsigned(signalIndex));
    // Only rows from kFirstUniversalRow on that carry the matching signal are listed. A range's
    // combo position therefore counts matching rows only, which is what ChosenRange expects.
    for (int row = kFirstUniversalRow; row < kDevRangeCount; ++row) {
        if (DevRanges[row].signal == signal)
            range_cmb->addItem(QString::fromStdString(DevRanges[row].name));
    }
}

// A current range the list does not offer starts the choice at the first item.
void CalibrationDlg::SelectListedRange(unsigned index)
{
    // E.g. an index of 5 with 4 items selects item 0. An empty list stays without a selection.
    range_cmb->setCurrentIndex(index < unsigned(range_cmb->count()) ? int(index) : 0);
}

Ranges CalibrationDlg::ChosenRange() const
{
    // An empty list reports -1, which is turned into 0 before the unsigned conversion.
    const unsigned index = unsigned(std::max(range_cmb->currentIndex(), 0));
    if (advanced)
        return device->GetRangeById(GetSignalFromId(unsigned(signal_cmb->currentIndex())), index);
    return device->GetRangeById(index);
}

std::string CalibrationDlg::GetDescText() const
{
    // The start and end steps ask the device for the value to set on the calibrator. CALIB_ERROR
    // falls through to the error text.
    switch (step) {
    case CALIB_IDLE:
        return manager->GetStrByEWord(EW_SELECT_CALIB_RANGE) + "\n" +
               manager->GetStrByEWord(EW_PRESS_START);
    case CALIB_ZERO:
        return manager->GetStrByEWord(EW_CALIB_START_OF_RANGE) + ":\n" +
               manager->GetStrByEWord(EW_SET_ON_CALIBRATOR) + " " +
               device->GetCalibrValue(ChosenRange(), EDGE_START);
    case CALIB_MAX:
        return manager->GetStrByEWord(EW_CALIB_END_OF_RANGE) + ":\n" +
               manager->GetStrByEWord(EW_SET_ON_CALIBRATOR) + " " +
               device->GetCalibrValue(ChosenRange(), EDGE_END);
    default:
        return manager->GetStrByEWord(EW_CALIBRATION_ERROR);
    }
}

std::string CalibrationDlg::GetValue()
{
    return ShowReading(manager->GetMeasureResult(), value_lcd, value_lbl);
}

bool CalibrationDlg::DoCalibration()
{
    return manager->DoCalibration(step, ChosenRange());
}

// Idle -> start point (nothing sent yet) -> end point -> idle; a refused
// device step goes to CALIB_ERROR.
void CalibrationDlg::DoNextStep()
{
    // DoCalibration sends the step currently shown. The start point is therefore sent on the
    // second press and the end point on the third.
    if (step == CALIB_IDLE) {
        ShowStep(CALIB_ZERO);
    } else if (step == CALIB_ZERO || step == CALIB_MAX) {
        const CalibStep next = step == CALIB_ZERO ? CALIB_MAX : CALIB_IDLE;
        ShowStep(DoCalibration() ? next : CALIB_ERROR);
    }
}

void CalibrationDlg::ShowStep(CalibStep next)
{
    step = next;
    desc_lbl->setText(QString::fromStdString(GetDescText()));
    // On an error, the button text and the lock are left as they were; ReportFailedStep then
    // resets the dialog to idle.
    if (step == CALIB_ERROR)
        return;
    const EWord title = step == CALIB_IDLE   ? EW_START
                        : step == CALIB_ZERO ? EW_CALIB_START_OF_RANGE
                                             : EW_CALIB_END_OF_RANGE;
    step_btn->setText(UiText(manager, title));
    // The range choice stays locked while a calibration is under way, so ChosenRange gives the
    // same range for both points.
    SetChoiceEnabled(step == CALIB_IDLE);
}

void CalibrationDlg::SetChoiceEnabled(bool enabled)
{
    read_btn->setEnabled(enabled);
    signal_cmb->setEnabled(enabled);
    range_cmb->setEnabled(enabled);
    txc_write_btn->setEnabled(enabled);
}

void CalibrationDlg::ReportFailedStep()
{
    ShowManagerError(this, manager, EW_CALIBRATION);
    ShowStep(CALIB_IDLE);
}

bool CalibrationDlg::UpdateColdLapValue()
{
    const std::string text = manager->GetColdLapValue();
    // On the error answer the edit keeps its previous text. Otherwise, e.g., an answer of 23.5
    // becomes +23.5, cut to kTextField - 1 characters.
    if (text == kError)
        return false;
    txc_edit->setText(QString::fromStdString(("+" + text).substr(0, kTextField - 1)));
    return true;
}

void CalibrationDlg::ManageTxcWidgets()
{
    const Ranges range = ChosenRange();
    // Only the two thermocouple ranges of an advanced device show these widgets.
    const bool show = advanced && (range == RNG_TC_K || range == RNG_TC_L);
    const std::initializer_list<QWidget*> widgets = {txc_lbl, txc_edit, txc_write_btn,
                                                     txc_on_btn, txc_off_btn};
    for (QWidget* widget : widgets)
        widget->setVisible(show);
    if (show)
        UpdateColdLapValue();
}

bool CalibrationDlg::WriteColdLapValue()
{
    const QByteArray text = txc_edit->text().toUtf8().left(kColdLapWriteLength);
    const bool written = manager->WriteColdLapVal(text.constData());
    if (!written)
        std::puts("failed to write TXC");
    return written;
}

void CalibrationDlg::handleRange(int index)
{
    // range_cmb is connected here too, and clear() below makes it emit -1. Only a change of signal
    // rebuilds the range list.
    if (sender() != signal_cmb)
        return;
    range_cmb->clear();
    FillRangeCmb(index);
    range_cmb->setCurrentIndex(0);
    ManageTxcWidgets();
}

// Tenths of a degree, 0..1000, written back with a sign and one decimal.
void CalibrationDlg::handleInput()
{
    // The text is clipped to the field size and parsed, and the number is passed through
    // CheckValRange with 0 and kColdLapMax before it is reformatted.
    const QByteArray text = txc_edit->text().toUtf8().left(kTextField - 1);
    const int value = CheckValRange(GetIntValueFromAnswer(text.constData()), 0, kColdLapMax);
    char field[kFixPointFieldSize] = {};
    BuildStrFromIntAndPoint(field, sizeof field, value, 1, 4);
    txc_edit->setText(QString::fromLatin1(field));
}

void CalibrationDlg::SwitchColdLap(bool on)
{
    QMessageBox box;
    box.setWindowTitle(UiText(manager, EW_MANAGE_COLD_LAP));
    // The state is written first, so the box reports the device's answer: on or off, success or
    // failure.
    const bool switched = manager->WriteColdLapState(on);
    const EWord text = switched ? (on ? EW_COLD_LAP_IS_ON : EW_COLD_LAP_IS_OFF)
                                : (on ? EW_COLD_LAP_ON_ERROR : EW_COLD_LAP_OFF_ERROR);
    box.setText(UiText(manager, text));
    box.setIcon(switched ? QMessageBox::Information : QMessageBox::Critical);
    box.exec();
}

void CalibrationDlg::handleButtonEvent()
{
    QObject* button = sender();
    if (button == step_btn) {
        DoNextStep();
        if (step == CALIB_ERROR)
            ReportFailedStep();
    } else if (button == read_btn) {
        value_lcd->display(QString::fromStdString(GetValue()));
    } else if (button == crc_btn) {
        crc_lbl->setText(QString::fromStdString(manager->GetCRC()));
    } else if (button == txc_write_btn) {
        WriteColdLapValue();
    } else if (button == txc_on_btn || button == txc_off_btn) {
        SwitchColdLap(button == txc_on_btn);
    }
}

// Only the first button keeps the dialog; Escape and closing the box count as it.
bool CalibrationDlg::ConfirmAbort()
{
    QMessageBox box;
    box.setWindowTitle(UiText(manager, EW_CALIBRATION_DIALOG));
    box.setText(UiText(manager, EW_CALIBRATION_NOT_COMPLETED));
    box.setInformativeText(UiText(manager, EW_ABORT_CALIBRATION_QUESTION));
    box.setIcon(QMessageBox::Critical);
    box.addButton(UiText(manager, EW_CANCEL), QMessageBox::NoRole);
    QPushButton* abort = box.addButton(UiText(manager, EW_ABORT), QMessageBox::AcceptRole);
    box.exec();
    return box.clickedButton() == abort;
}

void CalibrationDlg::CloseDlg()
{
    // Any step ordered after CALIB_IDLE counts as under way. After a confirmed abort the manager
    // is told to close the calibration; a refusal is only printed, and the window closes anyway.
    if (step > CALIB_IDLE) {
        if (!ConfirmAbort())
            return;
        if (!manager->CloseCalibration())
            std::puts("Failed to close calibration");
    }
    BaseDialog::CloseDlg();
}
