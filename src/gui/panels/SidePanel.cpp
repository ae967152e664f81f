/*
 * Builds the window's left panel and keeps its device table in step with the manager's device
 * list. One single-shot timer does two jobs. While scanning is set, each tick runs ManageScan,
 * which performs one scan step and restarts the timer. Otherwise, the tick after FillTableData
 * sizes the table. Every button goes through handleBtn, which picks a flow by sender, and each
 * flow that changes the list ends in FillTableData. A row chosen for reading leaves the panel as
 * ButtonSignal with its index, or with -1 when none is chosen.
 */
#include "SidePanel.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "common/defines.h"
#include "device/DeviceObj.h"
#include "gui/ManagerUi.h"
#include "gui/dialogs/DevAddDlg.h"
#include "gui/dialogs/ScaningDlg.h"
#include "manager/ManagerObj.h"

namespace {

QTableWidgetItem* CentredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A baud rate outside the table (stored unchecked after a write) shows no text.
QString SpeedText(BaudRate rate)
{
    // Only rates from BR_4800 to BR_38400 index SpeedName (at rate - 1); any other rate returns
    // before the lookup.
    if (rate < BR_4800 || rate > BR_38400)
        return QString();
    return QString::fromStdString(SpeedName[rate - 1]);
}

// Dialogs open with their top-left corner at the button that opened them.
void PlaceAtButton(BaseDialog& dialog, const QPushButton* button)
{
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    dialog.SetDlgPosition(unsigned(corner.x()), unsigned(corner.y()));
    dialog.setWindowModality(Qt::ApplicationModal);
}

}  // namespace

SidePanel::SidePanel(QWidget* parent, ManagerObj* manager)
    : QWidget(parent), manager(manager)
{
    Init();
}

void SidePanel::Init()
{
    setFont(QFont("Ubuntu", 12, QFont::Bold));
    InitPanel();
}

void SidePanel::InitPanel()
{
    conn_lbl = new QLabel(UiText(manager, EW_CONNECTION_SETTINGS), this);
    QHBoxLayout* conn_row = MakeRow({conn_lbl});

    port_lbl = new QLabel(UiText(manager, EW_PORT), this);
    refresh_btn = new QPushButton(this);
    refresh_btn->setFixedSize(24, 24);
    refresh_btn->setIcon(QIcon("://resource/update.png"));
    connect(refresh_btn, &QPushButton::released, this, &SidePanel::handleBtn);
    port_cmb = new QComboBox(this);
    port_cmb->setStyleSheet("padding-left: 20px");
    port_cmb->setToolTip(UiText(manager, EW_TIP_SELECT_PORT));
    FillPortCmb();
    QHBoxLayout* port_row = MakeRow({port_lbl, refresh_btn, port_cmb});

    scan_btn = MakeButton(EW_SCAN, EW_TIP_OPEN_SEARCH_DIALOG);
    QHBoxLayout* scan_row = MakeRow({scan_btn});

    add_btn = MakeButton(EW_ADD, EW_TIP_OPEN_ADD_DEVICE_DIALOG);
    clear_btn = MakeButton(EW_CLEAR, EW_TIP_CLEAR_DEVICE_LIST);
    delete_btn = MakeButton(EW_DELETE, EW_TIP_REMOVE_SELECTED_DEVICE);
    // Delete and set stay disabled until SetBtnEnabled sees a selected row.
    delete_btn->setEnabled(false);
    QHBoxLayout* list_row = MakeRow({add_btn, delete_btn, clear_btn});

    scan_timer = new QTimer(this);
    // The timer is single-shot, so each handler restarts it itself; a step that outlasts 20 ms
    // never has another tick queued behind it.
    scan_timer->setSingleShot(true);
    connect(scan_timer, &QTimer::timeout, this, &SidePanel::handleTimer);

    // The timer must exist before FillTableData, which starts it. set_btn is made later and is
    // read only by SetTableSize, on a later tick.
    BuildTable();
    FillTableData();

    set_btn = MakeButton(EW_SET, EW_TIP_READ_SELECTED_DEVICE_SETTINGS);
    set_btn->setEnabled(false);
    QHBoxLayout* set_row = MakeRow({set_btn});
    connect(dev_tbl, &QTableWidget::itemSelectionChanged, this, &SidePanel::SetBtnEnabled);

    main_lay = new QVBoxLayout();
    for (QHBoxLayout* row : {conn_row, port_row, scan_row, list_row})
        main_lay->addLayout(row);
    main_lay->addWidget(dev_tbl);
    // The expanding spacer holds the room between the table and the set button, and SetTableSize
    // hands that room to the table.
    main_lay->addItem(new QSpacerItem(35, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    main_lay->addLayout(set_row);
    setLayout(main_lay);
}

void SidePanel::SetPanelFont(QFont& font)
{
    setFont(font);
}


std::string SidePanel::CurrentPort() const
{
    // FillPortCmb adds the ports in the manager's list order, so the combo index picks the same
    // port in that list.
    return manager->GetPortName(unsigned(port_cmb->currentIndex()));
}

bool SidePanel::HasDevice(int row) const
{
    // Both checks must pass. Rows past the list hold no item after FillTableData, and row -1 has
    // no item, so HasDevice(-1) is false.
    return dev_tbl->item(row, 0) != nullptr && unsigned(row) < manager->GetDevListPtr()->size();
}

QPushButton* SidePanel::MakeButton(EWord text, EWord tip)
{
    auto* button = new QPushButton(UiText(manager, text), this);
    button->setToolTip(UiText(manager, tip));
    connect(button, &QPushButton::released, this, &SidePanel::handleBtn);
    return button;
}

QHBoxLayout* SidePanel::MakeRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}

void SidePanel::FillPortCmb()
{
    port_cmb->clear();
    for (const std::string& port : manager->GetPortsList())
        port_cmb->addItem(QString::fromStdString(port));
}

void SidePanel::BuildTable()
{
    dev_tbl = new QTableWidget(kTableRows, kTableColumns, this);
    dev_tbl->verticalHeader()->hide();
    dev_tbl->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Each column as wide as its widest text: the header's default minimum
    // (the font's widest glyph) would widen the narrow number column.
    dev_tbl->horizontalHeader()->setMinimumSectionSize(0);
    dev_tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dev_tbl->setSelectionBehavior(QAbstractItemView::SelectRows);
    dev_tbl->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = dev_tbl->palette();
    palette.setBrush(QPalette::Highlight, QBrush(QColor("#00bcd4")));
    dev_tbl->setPalette(palette);
    connect(dev_tbl, &QTableWidget::cellClicked, this, &SidePanel::onRowSelect);
    connect(dev_tbl, &QTableWidget::cellDoubleClicked, this, &SidePanel::onDoubleRow);
}

void SidePanel::FillTableData()
{
    // clear() also drops the header labels, so they are set again. It empties every row, so rows
    // past the list hold no item.
    dev_tbl->clear();
    dev_tbl->setHorizontalHeaderLabels({UiText(manager, EW_COL_NUMBER), UiText(manager, EW_COL_DEVICE_TYPE),
                                        UiText(manager, EW_COL_ADDRESS), UiText(manager, EW_COL_SPEED)});
    // The table has a fixed number of rows; entries beyond it are not shown.
    const int rows = int(std::min<std::size_t>(manager->GetDevListPtr()->size(), kTableRows));
    // With 40 listed devices, rows is 32. With 3, it is 3, and rows 3 to 31 stay empty.
    for (int row = 0; row < rows; ++row)
        FillRow(row);
    // The next tick sizes the table, or continues the scan if scanning is still set.
    scan_timer->start(kTimerMs);
}

void SidePanel::FillRow(int row)
{
    const ConnectionItem& entry = (*manager->GetDevListPtr())[std::size_t(row)];
    dev_tbl->setItem(row, 0, CentredItem(QString::number(row + 1)));
    dev_tbl->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(
                                 DeviceObj::get_name_from_type(entry.dev_type))));
    dev_tbl->setItem(row, 2, CentredItem(QString::number(entry.address)));
    dev_tbl->setItem(row, 3, CentredItem(SpeedText(entry.baud_rate)));
}

void SidePanel::SetTableSize()
{
    // The width is the sum of the column widths plus 16 px: columns of 30, 120, 60 and 70 give
    // 296.
    int width = 16;
    for (int col = 0; col < kTableColumns; ++col)
        width += dev_tbl->columnWidth(col);
    // The height runs on screen from the table's top to the set button's top, less 6 px. It is
    // clamped at 0 if the button is not below the table.
    const int height = set_btn->mapToGlobal(QPoint(0, 0)).y() -
                       dev_tbl->mapToGlobal(QPoint(0, 0)).y() - 6;
    dev_tbl->setFixedSize(width, std::max(height, 0));
    // A scan may have emptied the row read last: an empty row is not selected.
    if (HasDevice(last_row))
        dev_tbl->setCurrentCell(last_row, 0);
}

void SidePanel::handleTimer()
{
    if (scanning)
        ManageScan();
    else
        SetTableSize();
}

void SidePanel::ManageScan()
{
    // A read or write holds the step machine while its warning box runs the
    // event loop: the tick runs no step of it and waits for the machine.
    const ManagerObj::Job job = manager->GetSMJob();
    if (job != ManagerObj::Job::None && job != ManagerObj::Job::Scan) {
        scan_timer->start(kTimerMs);
        return;
    }
    if (manager->GetSMState() == SM_DONE) {
        EndScan();
        return;
    }
    // A failed step shows the manager's error, but the timer is still restarted, so the next tick
    // asks the machine again.
    if (manager->DoScan(scan_task))
        emit SendProgress(manager->GetProgressValue());
    else
        ShowManagerError(this, manager, EW_SEARCH_DEVICES);
    scan_timer->start(kTimerMs);
}

void SidePanel::EndScan()
{
    // The machine is freed and scanning is cleared before FillTableData restarts the timer, so
    // that tick sizes the table instead of stepping the scan.
    manager->ResetSM();
    scanning = false;
    emit SendStatus(UiText(manager, EW_STATUS_OFF));
    FillTableData();
    manager->SetNeedToReset(false);
}

void SidePanel::SetBtnEnabled()
{
    const bool selected = !dev_tbl->selectionModel()->selectedRows(0).isEmpty();
    set_btn->setEnabled(selected);
    delete_btn->setEnabled(selected);
}

void SidePanel::onRowSelect(int row, int)
{
    // A click on an empty row clears the current index, so no empty row stays current.
    if (!HasDevice(row))
        dev_tbl->setCurrentIndex(QModelIndex());
}

void SidePanel::onDoubleRow(int row, int col)
{
    // A device row becomes last_row and is sent for reading. Otherwise, the last row read is made
    // current again if it still holds a device; failing that, the current index is cleared.
    if (HasDevice(row)) {
        last_row = row;
        emit ButtonSignal(row);
    } else if (HasDevice(last_row)) {
        dev_tbl->setCurrentCell(last_row, col);
    } else {
        dev_tbl->setCurrentIndex(QModelIndex());
    }
}

void SidePanel::handleBtn()
{
    // sender() names the button whose released signal called this slot. refresh_btn is connected
    // here directly, and the others through MakeButton.
    const QObject* button = sender();
    if (button == add_btn)
        AddFlow();
    else if (button == clear_btn)
        ClearFlow();
    else if (button == delete_btn)
        DeleteFlow();
    else if (button == set_btn)
        SetFlow();
    else if (button == scan_btn)
        ScanFlow();
    else if (button == refresh_btn)
        RefreshFlow();
}

void SidePanel::AddFlow()
{
    // The dialog is destroyed when this function returns, and add_dlg, a QPointer, becomes null
    // then.
    auto dialog = std::make_unique<DevAddDlg>(this, manager);
    add_dlg = dialog.get();
    PlaceAtButton(*dialog, add_btn);
    // The dialog is offered a free address on the port chosen now.
    dialog->SetAddress(int(manager->GetFreeAddress(CurrentPort())));
    if (dialog->exec() != QDialog::Accepted)
        return;
    ConnectionItem item = dialog->GetCurItem();
    item.port = CurrentPort();
    if (manager->AddDeviceToList(item))
        FillTableData();
    else
        ShowManagerError(this, manager, EW_ADD_DEVICE);
}

void SidePanel::ScanFlow()
{
    auto dialog = std::make_unique<ScaningDlg>(this, manager);
    scan_dlg = dialog.get();
    PlaceAtButton(*dialog, scan_btn);
    if (dialog->exec() != QDialog::Accepted)
        return;
    dialog->GetSettings(scan_task);
    scan_task.port = CurrentPort();
    // ResetSM sets the manager's job to None, so the first tick's ManageScan does not wait on a
    // job left from before.
    manager->ResetSM();
    emit SendStatus(UiText(manager, EW_SEARCH_DEVICES));
    scanning = true;
    scan_timer->start(kTimerMs);
}

void SidePanel::ClearFlow()
{
    // RemoveDevFromList(-1) empties the whole list. ButtonSignal(-1) reports that no device is
    // chosen, and last_row is forgotten.
    manager->RemoveDevFromList(-1);
    emit ButtonSignal(-1);
    last_row = -1;
    FillTableData();
}

// -1 would empty the whole list, so a missing current row removes nothing.
void SidePanel::DeleteFlow()
{
    const int row = dev_tbl->currentRow();
    if (row >= 0)
        manager->RemoveDevFromList(row);
    emit ButtonSignal(-1);
    last_row = -1;
    FillTableData();
}

// A row reached with the keyboard may hold no device: nothing is read then.
void SidePanel::SetFlow()
{
    const int row = dev_tbl->currentRow();
    if (HasDevice(row))
        emit ButtonSignal(row);
}

void SidePanel::RefreshFlow()
{
    // The combo is refilled only when ports were found; otherwise it keeps its old entries.
    if (CollectPorts())
        FillPortCmb();
}

bool SidePanel::CollectPorts()
{
    return SearchPortsWithRetry(manager);
}
