// Asks for the parameters of a bus scan: an address range, the baud rates
// to try and whether to stop at the first device found.  Touches no device.
#pragma once

#include <string>
#include <vector>

#include "common/dictionary.h"
#include "gui/dialogs/BaseDialog.h"
#include "manager/ScanningTask.h"

class ManagerObj;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;

class ScaningDlg : public BaseDialog {
public:
    ScaningDlg(QWidget* parent, ManagerObj* manager);

    virtual void Init();
    // Fills everything but the port, which the caller chooses.
    void GetSettings(ScanningTask& task);
    void SetSpinBoxSettings(QSpinBox* spin);
    void SetSpeedChState(bool on);
    void handleCheckbox(int state);

protected:
    QLabel* addr_range_lbl = nullptr;
    QSpinBox* from_spin = nullptr;
    QSpinBox* to_spin = nullptr;
    bool updating_all = false;
    bool updating_speeds = true;
    QCheckBox* all_chk = nullptr;
    QCheckBox* speed_4800_chk = nullptr;
    QCheckBox* speed_9600_chk = nullptr;
    QCheckBox* speed_19200_chk = nullptr;
    QCheckBox* speed_38400_chk = nullptr;
    std::vector<QCheckBox*> speed_chks;  // element i stands for BaudRate i + 1
    QCheckBox* only_first_chk = nullptr;
    ManagerObj* manager;

private:
    QHBoxLayout* MakeCaptionRow();
    QHBoxLayout* MakeAddressRow();
    QLabel* MakeBoundLabel(EWord word);
    QSpinBox* MakeAddressSpin();
    QHBoxLayout* MakeBaudCaptionRow();
    QHBoxLayout* MakeAllRow();
    void AddSpeedRows(std::vector<QHBoxLayout*>& rows);
    bool AllSpeedsTicked() const;
};
