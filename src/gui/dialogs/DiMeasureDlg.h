// The value a DI model shows: chosen in percent of the scale or in scale
// units, written to the device at every change (and once at opening, at
// 50 %), then read back from the device.  The manager and the device are
// lent, never freed.
#pragma once

#include <string>

#include "common/dictionary.h"
#include "gui/dialogs/BaseDialog.h"

class DeviceObj;
class ManagerObj;
class QDoubleSpinBox;
class QLabel;
class QLCDNumber;
class QPushButton;
class QSlider;
class QSpinBox;

class DiMeasureDlg : public BaseDialog {
public:
    DiMeasureDlg(QWidget* parent, ManagerObj* manager, DeviceObj* device);

protected:
    void Init();
    void ManageUnitRegim();
    void SetValue();
    void handleChangeVal();
    void handleBtn();

    QLabel* no_signal_lbl = nullptr;
    QLCDNumber* value_lcd = nullptr;
    QSlider* percent_slider = nullptr;
    QSpinBox* percent_spin = nullptr;
    QDoubleSpinBox* value_dspin = nullptr;
    QPushButton* unit_btn = nullptr;
    QPushButton* crc_btn = nullptr;
    int percent = 50;
    float value;
    float scale_start;
    float scale_end;
    unsigned char point_pos;
    bool unit_mode = false;
    bool updating = false;
    ManagerObj* manager;
    DeviceObj* device;

private:
    float ValueFromPercent(int p) const;
    int PercentFromValue(float v) const;
    QString ScaleText() const;
    QString CrcText(const std::string& crc) const;
    void BuildValueRow();
    void BuildEntryRow();
    void WriteValue();
    void ShowReadBack();
};
