// Two-point calibration of one input range (its start, then its end) against
// an external calibrator, plus a single measurement, the device checksum and,
// for thermocouple ranges of the universal models, the cold-junction value
// and switch.  The manager and the device are lent, never freed.
#pragma once

#include <string>

#include "common/defines.h"
#include "common/dictionary.h"
#include "gui/dialogs/BaseDialog.h"

class DeviceObj;
class ManagerObj;
class QComboBox;
class QLabel;
class QLCDNumber;
class QLineEdit;
class QPushButton;
class QSpacerItem;

class CalibrationDlg : public BaseDialog {
public:
    CalibrationDlg(QWidget* parent, ManagerObj* manager, DeviceObj* device);

    // Asks before leaving a calibration under way; closes at once otherwise.
    void CloseDlg() override;

protected:
    void Init();
    void FillRangeList();
    void FillAdvRangeList();
    void FillRangeCmb(int signalIndex);
    std::string GetDescText() const;
    std::string GetValue();
    bool DoCalibration();
    void DoNextStep();
    bool UpdateColdLapValue();
    void ManageTxcWidgets();
    bool WriteColdLapValue();
    void handleRange(int index);
    void handleInput();
    void handleButtonEvent();

    QLabel* signal_lbl = nullptr;
    QComboBox* signal_cmb = nullptr;
    QLabel* range_lbl = nullptr;
    QComboBox* range_cmb = nullptr;
    QLabel* desc_lbl = nullptr;
    QPushButton* step_btn = nullptr;
    QLabel* txc_lbl = nullptr;
    QLineEdit* txc_edit = nullptr;
    QPushButton* txc_write_btn = nullptr;
    QPushButton* txc_on_btn = nullptr;
    QPushButton* txc_off_btn = nullptr;
    QPushButton* read_btn = nullptr;
    QLabel* value_lbl = nullptr;
    QLCDNumber* value_lcd = nullptr;
    QPushButton* crc_btn = nullptr;
    QLabel* crc_lbl = nullptr;
    QSpacerItem* txc_spacer = nullptr;
    ManagerObj* manager;
    DeviceObj* device;
    CalibStep step = CALIB_IDLE;
    bool advanced;

private:
    QPushButton* Button(EWord word);
    Ranges ChosenRange() const;
    void SelectListedRange(unsigned index);
    void BuildRangeRows();
    void BuildTxcRows();
    void BuildReadRows();
    void ShowStep(CalibStep next);
    void SetChoiceEnabled(bool enabled);
    void ReportFailedStep();
    void SwitchColdLap(bool on);
    bool ConfirmAbort();
};
