// Live readings of the current device: the measured value on a seven-segment
// display and, by model and range, the cold-junction temperature and the PID
// output.  Reads once per press (manual mode) or from a repeating timer
// (automatic mode).  The manager and the device are lent, never freed.
#pragma once

#include <string>

#include "common/dictionary.h"
#include "gui/dialogs/BaseDialog.h"

class DeviceObj;
class ManagerObj;
class QComboBox;
class QLabel;
class QLCDNumber;
class QPushButton;
class QTimer;

class MeasureDialog : public BaseDialog {
public:
    MeasureDialog(QWidget* parent, ManagerObj* manager, DeviceObj* device);

    // Polling periods of the automatic mode, in milliseconds (labels: StrPeriods).
    static constexpr int kPeriodCount = 6;
    static const int Periods[kPeriodCount];

    // Every way of closing ends here: polling stops before exec returns.
    void done(int result) override;

protected:
    void Init();
    std::string GetValue();
    std::string GetColdLapValue();
    std::string GetPidValue();
    void ApplyRegim();
    void ManageAutoRequest();
    void handleDlgButton();
    void handleTimer();
    void handleCmb(int index);

    QLabel* status_lbl = nullptr;
    QLCDNumber* value_lcd = nullptr;
    QLabel* cold_lbl = nullptr;
    QLabel* cold_value_lbl = nullptr;
    QLabel* pid_lbl = nullptr;
    QLabel* pid_value_lbl = nullptr;
    QLabel* mode_lbl = nullptr;
    QPushButton* mode_btn = nullptr;
    QPushButton* action_btn = nullptr;
    QComboBox* period_cmb = nullptr;
    QTimer* poll_timer = nullptr;
    ManagerObj* manager;
    DeviceObj* device;
    int regim = 0;
    int period_id = 3;
    bool running = false;
    bool show_cold;
    bool show_pid;

private:
    void BuildRows();
    void ReadOnce();
};
