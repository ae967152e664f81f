// The left column of the main window: the serial port choice, the table of
// known devices and the buttons that fill and use it.  A bus scan runs one
// manager step per tick of a 20 ms single-shot timer, so the event loop (and
// the window's Abort button) is served between steps.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <string>

#include "common/dictionary.h"
#include "manager/ScanningTask.h"

class DevAddDlg;
class ManagerObj;
class QComboBox;
class QFont;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class ScaningDlg;

class SidePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTableRows = 32;
    static constexpr int kTableColumns = 4;
    static constexpr int kTimerMs = 20;

    SidePanel(QWidget* parent, ManagerObj* manager);

    virtual void InitPanel();
    void Init();
    void SetPanelFont(QFont& font);
    // Refills the table from the manager's device list and starts the timer.
    void FillTableData();
    void SetTableSize();
    void ManageScan();
    bool CollectPorts();

signals:
    void ButtonSignal(int id);
    void SendProgress(unsigned int value);
    void SendStatus(QString status_text);

public slots:
    void handleBtn();
    void onRowSelect(int row, int col);
    void onDoubleRow(int row, int col);
    void SetBtnEnabled();
    void handleTimer();

protected:
    QLabel* conn_lbl = nullptr;
    QLabel* port_lbl = nullptr;
    QPushButton* refresh_btn = nullptr;
    QComboBox* port_cmb = nullptr;
    QPushButton* scan_btn = nullptr;
    QPushButton* add_btn = nullptr;
    QPushButton* delete_btn = nullptr;
    QPushButton* clear_btn = nullptr;
    QPushButton* set_btn = nullptr;
    QTableWidget* dev_tbl = nullptr;
    QVBoxLayout* main_lay = nullptr;
    int last_row = -1;
    // The dialog of the latest press of each kind; owned only while it runs.
    QPointer<DevAddDlg> add_dlg;
    QPointer<ScaningDlg> scan_dlg;
    QTimer* scan_timer = nullptr;
    ScanningTask scan_task{};
    bool scanning = false;
    ManagerObj* manager;

private:
    std::string CurrentPort() const;
    // True when the row shows an entry of the manager's device list.
    bool HasDevice(int row) const;
    QPushButton* MakeButton(EWord text, EWord tip);
    QHBoxLayout* MakeRow(std::initializer_list<QWidget*> widgets);
    void FillPortCmb();
    void BuildTable();
    void FillRow(int row);
    void EndScan();
    void AddFlow();
    void ScanFlow();
    void DeleteFlow();
    void ClearFlow();
    void SetFlow();
    void RefreshFlow();
};
