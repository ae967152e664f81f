/*
 * Builds and drives the configurator's fixed-size main window: a central horizontal layout holds
 * the device list panel on the left and the current device's settings panel on the right, with
 * progress and Abort controls in the status bar. The constructor searches the ports and sets the
 * font. Init then builds the layouts and the status bar; it must run before any panel signal
 * arrives, because the handlers use the progress bar and the button it creates. A side-panel
 * button reads the chosen device's settings through the manager, and a new settings panel then
 * replaces the old one. Settings-panel buttons rebuild that panel after a rollback or a reread,
 * and both panels report progress and status texts into the shared status bar.
 */
#include "MainWindow.h"

#include <QDebug>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>

#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/panels/MainPanel.h"
#include "gui/panels/SidePanel.h"
#include "manager/ManagerObj.h"

namespace {

constexpr int kWindowWidth = 1050;
constexpr int kWindowHeight = 700;

// Zero-height spacer that takes spare width; the vertical policy decides whether it also takes
// spare height, as the ones under each panel do.
QSpacerItem* Spacer(int width, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(width, 0, QSizePolicy::Expanding, vertical);
}

}  // namespace

MainWindow::MainWindow(ManagerObj* manager, QWidget*)
    : QMainWindow(nullptr), manager(manager)
{
    setGeometry(100, 100, kWindowWidth, kWindowHeight);
    setFixedSize(kWindowWidth, kWindowHeight);
    setWindowTitle(UiText(manager, EW_CONFIGURATOR));
    ports_found = CollectPorts();
    // Without a port the font step is skipped, and main then ends the program without calling
    // Init.
    if (!ports_found)
        return;
    LoadAppFont();
    // The window gets a 12-point bold copy of app_font, while Init hands the side panel app_font
    // itself.
    QFont window_font(app_font);
    window_font.setPointSize(12);
    window_font.setWeight(QFont::Bold);
    setFont(window_font);
}

// Without the resource font the default font stays.
void MainWindow::LoadAppFont()
{
    // A failed load returns id -1, whose family list is empty, so the check below also covers a
    // missing resource.
    const int id = QFontDatabase::addApplicationFont("://resource/Ubuntu-B.ttf");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        app_font = QFont(families.first());
}

// True when the constructor's port search succeeded; main exits when it is false.
bool MainWindow::GetErrorFlag() const
{
    return ports_found;
}


bool MainWindow::CollectPorts()
{
    return SearchPortsWithRetry(manager);
}

void MainWindow::Init()
{
    central_widget = new QWidget(this);
    main_lay = new QHBoxLayout();
    // These spacers end up in slots 1 and 3: CreateSidePanel inserts the left layout at 0, giving
    // [left, 10-px spacer, 0-px spacer], then the right layout at 2, giving [left, spacer, right,
    // spacer].
    main_lay->addItem(Spacer(10, QSizePolicy::Minimum));
    main_lay->addItem(Spacer(0, QSizePolicy::Minimum));
    central_widget->setLayout(main_lay);
    setCentralWidget(central_widget);
    // Needs main_lay from above, since CreateSidePanel inserts into it.
    CreateSidePanel();
    side_panel->SetPanelFont(app_font);

    statusBar()->setSizeGripEnabled(false);  // the window has a fixed size
    progress_bar = new QProgressBar(statusBar());
    progress_bar->setRange(0, 100);
    // Sized from the status bar's height at this moment, 5 pixels shorter.
    progress_bar->setFixedHeight(statusBar()->height() - 5);
    abort_btn = new QPushButton(UiText(manager, EW_ABORT), statusBar());
    abort_btn->setFixedWidth(100);
    connect(abort_btn, &QPushButton::released, this, &MainWindow::handleReset);
    // Permanent widgets line up at the right end in the order added, so the button sits left of
    // the bar.
    statusBar()->addPermanentWidget(abort_btn, 0);
    statusBar()->addPermanentWidget(progress_bar, 0);
    // Both stay hidden until handleProgress reports a value below 100.
    progress_bar->hide();
    abort_btn->hide();
}

void MainWindow::CreateSidePanel()
{
    side_panel = new SidePanel(this, manager);
    connect(side_panel, &SidePanel::ButtonSignal, this, &MainWindow::handleSideBtn);
    connect(side_panel, &SidePanel::SendProgress, this, &MainWindow::handleProgress);
    connect(side_panel, &SidePanel::SendStatus, this, &MainWindow::handleStatusMsg);
    side_panel->setFixedSize(360, 665);

    auto* left_lay = new QVBoxLayout();
    left_lay->addWidget(side_panel);
    left_lay->addItem(Spacer(0, QSizePolicy::Expanding));
    right_lay = new QVBoxLayout();
    right_lay->addItem(Spacer(0, QSizePolicy::Expanding));
    main_lay->insertLayout(0, left_lay);
    main_lay->insertLayout(2, right_lay);
}

void MainWindow::handleProgress(unsigned int value)
{
    // Any value up to 99 counts as a run in progress; 100 or more hides the bar, e.g. 100 at the
    // end of a read.
    const bool running = value <= 99;
    progress_bar->setVisible(running);
    progress_bar->setValue(int(value));
    // The Abort button shows only while the running operation is a device search, as flagged by
    // handleStatusMsg.
    abort_btn->setVisible(running && scan_running);
}

void MainWindow::handleStatusMsg(QString status_text)
{
    // Only this exact literal clears; it ends the search flag and hides both widgets whatever the
    // last progress value was.
    if (status_text == "OFF") {
        statusBar()->clearMessage();
        progress_bar->hide();
        abort_btn->hide();
        scan_running = false;
        return;
    }
    // Any other text resets the flag, so a later status message also ends the search state;
    // timeout 0 keeps the message until it is replaced or cleared.
    scan_running = status_text == UiText(manager, EW_SEARCH_DEVICES);
    statusBar()->showMessage(status_text, 0);
}

void MainWindow::handleReset()
{
    // Only raises the manager's flag; what a run does with it is up to the manager.
    manager->SetNeedToReset(true);
}

bool MainWindow::ConnectAndReadSettings(unsigned int id)
{
    // The state machine starts over here and is reset again at the end, after success or failure,
    // so the next run starts fresh.
    manager->ResetSM();
    handleStatusMsg(UiText(manager, EW_READ_SETTINGS));
    bool read = true;
    // Calls ConnectToDev until the state machine reports SM_DONE; the first false result shows the
    // manager's error and stops with false, and progress is reported after each successful call.
    while (manager->GetSMState() != SM_DONE) {
        if (!manager->ConnectToDev(id)) {
            ShowManagerError(this, manager, EW_READ_SETTINGS);
            read = false;
            break;
        }
        handleProgress(manager->GetProgressValue());
    }
    // Passes the off text to handleStatusMsg, which clears the bar and button only when that text
    // equals "OFF".
    handleStatusMsg(UiText(manager, EW_STATUS_OFF));
    manager->ResetSM();
    return read;
}

void MainWindow::handleSideBtn(int id)
{
    // The old panel goes first, so a negative id or a failed read leaves the right side empty.
    RemovePanel();
    if (id < 0)
        return;
    if (!ConnectAndReadSettings(unsigned(id))) {
        qDebug() << "Failed to connect to device";
        return;
    }
    // Set before ShowNewPanel, which builds the panel for the manager's current device.
    manager->SetCurrentDeviceId(id);
    ShowNewPanel();
}

void MainWindow::handleMainBtn(Signals id)
{
    // After a write only the side panel's table is refreshed; the settings panel stays.
    if (id == SIGNALS_WRITE_FINISHED) {
        side_panel->FillTableData();
        return;
    }
    RetirePanel();
    if (id == SIGNALS_ROLLBACK_SETTINGS) {
        manager->RestoreOriginSett();
    } else if (id == SIGNALS_REREAD_SETTINGS) {
        // A failed reread is only logged; a new panel is still built from whatever settings the
        // manager holds.
        if (!ConnectAndReadSettings(unsigned(manager->GetCurrentDeviceId())))
            qDebug() << "Failed to connect to device";
    }
    // Every other signal id also ends here and rebuilds the panel for the current device.
    ShowNewPanel();
}

// The side panel asked: nothing of the settings panel runs any more.
void MainWindow::RemovePanel()
{
    // Guarded by panel_shown, which ShowNewPanel sets together with main_panel and both removal
    // paths clear together.
    if (!panel_shown)
        return;
    right_lay->removeWidget(main_panel);
    delete main_panel;
    main_panel = nullptr;
    panel_shown = false;
}

// The settings panel asked: its handler goes on after the signal, so the
// panel is only hidden now and deleted once control is back in the event loop.
void MainWindow::RetirePanel()
{
    if (main_panel == nullptr)
        return;
    right_lay->removeWidget(main_panel);
    main_panel->hide();
    main_panel->deleteLater();
    main_panel = nullptr;
    panel_shown = false;
}

void MainWindow::ShowNewPanel()
{
    main_panel = new MainPanel(this, manager->GetCurDevPtr()->GetDevType(), manager);
    connect(main_panel, &MainPanel::ButtonSignal, this, &MainWindow::handleMainBtn);
    connect(main_panel, &MainPanel::SendProgress, this, &MainWindow::handleProgress);
    connect(main_panel, &MainPanel::SendStatus, this, &MainWindow::handleStatusMsg);
    panel_shown = true;
    main_panel->setFixedSize(660, 665);
    // Index 0 puts the panel above the expanding spacer, so it sits at the top of the right
    // column.
    right_lay->insertWidget(0, main_panel);
}
