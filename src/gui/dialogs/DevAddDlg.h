// Enters one device by hand: its bus address and baud rate.  The model
// choice rows are built and wired but hidden, so the entry always carries
// model 0 until the device reports its own.
#pragma once

#include "common/dictionary.h"
#include "device/ConnectionData.h"
#include "gui/dialogs/BaseDialog.h"

class ManagerObj;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;

class DevAddDlg : public BaseDialog {
    Q_OBJECT

public:
    DevAddDlg(QWidget* parent, ManagerObj* manager);

    void Init();
    // The spin box keeps the address within 1..255.
    void SetAddress(int address);
    // The port reads "empty"; the caller puts in the chosen one.
    ConnectionItem GetCurItem();

public slots:
    void FillModelCmb(int id);

protected:
    QComboBox* type_cmb = nullptr;
    QComboBox* model_cmb = nullptr;
    QComboBox* baud_cmb = nullptr;
    QSpinBox* address_spin = nullptr;
    ManagerObj* manager;

private:
    QLabel* MakeCaption(const QString& text);
    QComboBox* MakeCombo();
    QHBoxLayout* MakeRow(QLabel* caption, QWidget* field);
    QHBoxLayout* MakeHiddenRow(const char* caption, QComboBox* combo);
    QHBoxLayout* MakeTypeRow();
    QHBoxLayout* MakeModelRow();
    QHBoxLayout* MakeAddressRow();
    QHBoxLayout* MakeBaudRow();
};
