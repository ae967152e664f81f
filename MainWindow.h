// The program's one window: the device list panel on the left, the settings
// panel of the current device on the right, and a status bar with the status
// text, a progress bar and the Abort button of a running scan.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QString>

#include "common/defines.h"
#include "common/dictionary.h"

class MainPanel;
class ManagerObj;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
class SidePanel;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The parent is not used: the window is always top-level.  Searches the
    // serial ports at once; GetErrorFlag tells whether one was found.
    explicit MainWindow(ManagerObj* manager, QWidget* parent = nullptr);

    bool GetErrorFlag() const;
    void Init();
    void CreateSidePanel();
    bool CollectPorts();
    // Reads every setting of the listed device, blocking, with progress.
    bool ConnectAndReadSettings(unsigned int id);

public slots:
    void handleSideBtn(int id);
    void handleMainBtn(Signals id);
    void handleProgress(unsigned int value);
    void handleStatusMsg(QString status_text);
    void handleReset();

protected:
    QWidget* central_widget = nullptr;
    QHBoxLayout* main_lay = nullptr;
    QVBoxLayout* right_lay = nullptr;
    QProgressBar* progress_bar = nullptr;
    SidePanel* side_panel = nullptr;
    MainPanel* main_panel = nullptr;
    QPushButton* abort_btn = nullptr;
    bool panel_shown = false;
    bool ports_found = false;
    bool scan_running = false;
    ManagerObj* manager;
    QFont app_font;

private:
    void LoadAppFont();
    void RemovePanel();
    void RetirePanel();
    void ShowNewPanel();
};
