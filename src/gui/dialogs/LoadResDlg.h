// Lists the settings a configuration load left unchanged, one description
// per mnemonic in the application language.  Only a closing button.
#pragma once

#include <string>
#include <vector>

#include "gui/dialogs/BaseDialog.h"

class ManagerObj;
class QTableWidget;

class LoadResDlg : public BaseDialog {
public:
    LoadResDlg(QWidget* parent, ManagerObj* manager);

    void Init();
    // Row i describes keys[i]; an unknown mnemonic leaves its row empty and
    // keys past the last row are not shown.
    void FillTable(std::vector<std::string>& keys);

protected:
    QTableWidget* result_tbl = nullptr;
    ManagerObj* manager;
};
