// The device list panel over a manager whose one listed port leads to a line
// of emulated devices: table fill and selection rules, the row buttons, the
// add-device flow, the timer-driven bus scan and the port refresh.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/defines.h"
#include "gui/dialogs/DevAddDlg.h"
#include "gui/dialogs/ScaningDlg.h"
#include "gui/panels/SidePanel.h"
#include "support/TestLine.h"
#include "support/widgets/ModalDriver.h"
#include "support/widgets/ModalHandlers.h"

namespace {

// One listed port, "ttyUSB0", whose node leads to the emulator's pty unless
// `port_opens` is false.
struct Line : TestLine {
    // port_opens chooses the kind of the listed port: Emulator leads to the emulated line, and
    // Unopenable gives a port that cannot be opened, which scanPortFails relies on.
    explicit Line(bool port_opens = true)
        : TestLine(ManagerObj::kLanguageEnglish, port_opens ? UsbPort::Emulator : UsbPort::Unopenable)
    {
    }

    // Counts every entry in the manager's list, across all ports and including entries beyond the
    // 32 the table can show, so it can differ from the number of filled rows.
    size_t Listed() const { return manager->GetDevListPtr()->size(); }
};

// SideProbe makes SidePanel's protected members public and adds helpers that read cells and drive
// the table with real mouse events on its viewport, so the panel's own click handlers run.
class SideProbe : public SidePanel {
public:
    using SidePanel::SidePanel;
    using SidePanel::add_btn;
    using SidePanel::add_dlg;
    using SidePanel::clear_btn;
    using SidePanel::conn_lbl;
    using SidePanel::delete_btn;
    using SidePanel::dev_tbl;
    using SidePanel::last_row;
    using SidePanel::port_cmb;
    using SidePanel::port_lbl;
    using SidePanel::refresh_btn;
    using SidePanel::scan_btn;
    using SidePanel::scan_dlg;
    using SidePanel::scan_timer;
    using SidePanel::scanning;
    using SidePanel::set_btn;

    QString Cell(int row, int col) const
    {
        // Rows past the end of the list hold no item at all, so an empty QString is returned and
        // such cells compare equal to an empty expected text.
        const QTableWidgetItem* item = dev_tbl->item(row, col);
        return item != nullptr ? item->text() : QString();
    }
    QPoint CellCentre(int row) const
    {
        // Targets the centre of column 0 of the row. The rect comes from the current layout, so
        // the click helpers are only used on panels built by ShownPanel.
        return dev_tbl->visualRect(dev_tbl->model()->index(row, 0)).center();
    }
    // An empty modifier set gives a plain left click; with row selection a click on any cell
    // selects the whole row.
    void Click(int row) { QTest::mouseClick(dev_tbl->viewport(), Qt::LeftButton, {}, CellCentre(row)); }
    // As a real double-click arrives: press, release, double-click, release.
    void DoubleClick(int row)
    {
        // The leading Click gives the press and release that come before a real double-click, so
        // the table's click and double-click handlers run in the same order as they would for a
        // user.
        Click(row);
        QTest::mouseDClick(dev_tbl->viewport(), Qt::LeftButton, {}, CellCentre(row));
        QTest::mouseRelease(dev_tbl->viewport(), Qt::LeftButton, {}, CellCentre(row));
    }
    // Set and Delete are expected to change together; a mixed state fails this check and
    // RowButtonsDisabled alike.
    bool RowButtonsEnabled() const { return set_btn->isEnabled() && delete_btn->isEnabled(); }
    bool RowButtonsDisabled() const { return !set_btn->isEnabled() && !delete_btn->isEnabled(); }
    int SelectedRow() const
    {
        // selectedRows(0) lists only rows whose every column is selected; -1 stands for no
        // selection, the same value last_row uses for no recorded row.
        const QModelIndexList rows = dev_tbl->selectionModel()->selectedRows(0);
        return rows.isEmpty() ? -1 : rows.first().row();
    }
};

// The single-shot timer started by the last table refill has fired; a
// loaded machine may take far longer than its 20 ms.
bool SizingTickDone(const SideProbe& panel)
{
    // qWaitFor keeps the event loop running for up to 5000 ms and returns false on timeout, so a
    // caller can fail with QVERIFY instead of hanging.
    return QTest::qWaitFor([&] { return !panel.scan_timer->isActive(); }, 5000);
}

// Returns null when the window is not exposed or the sizing timer is still running, so each caller
// checks QVERIFY(panel) before using it.
std::unique_ptr<SideProbe> ShownPanel(Line& line)
{
    auto panel = std::make_unique<SideProbe>(nullptr, line.manager.get());
    // A fixed size gives the same geometry on every run; sizingTick measures the table against it.
    panel->setFixedSize(360, 665);
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel.get()) || !SizingTickDone(*panel))
        return nullptr;
    return panel;
}

}  // namespace

class SidePanelTest : public QObject {
    Q_OBJECT

private slots:
    void buildsWidgets();
    void tableFill();
    void tableShowsOnlyThirtyTwoEntries();
    void sizingTick();
    void rowButtonsFollowSelection();
    void doubleClickAndSet();
    void deleteAndClear();
    void addFlow_data();
    void addFlow();
    void scanFindsDevices();
    void scanAbort();
    void scanPortFails();
    void refreshPorts();
    void secondPortSelected();
};

void SidePanelTest::buildsWidgets()
{
    Line line;
    SideProbe panel(nullptr, line.manager.get());
    QCOMPARE(panel.font().family(), QString("Ubuntu"));
    QCOMPARE(panel.font().pointSize(), 12);
    QCOMPARE(panel.font().weight(), int(QFont::Bold));
    QCOMPARE(panel.conn_lbl->text(), QString("Connection settings"));
    QCOMPARE(panel.port_lbl->text(), QString("Port:"));
    QVERIFY(panel.refresh_btn->text().isEmpty());
    QVERIFY(!panel.refresh_btn->icon().isNull());
    QCOMPARE(panel.refresh_btn->size(), QSize(24, 24));
    // The Line lists exactly one port, so the combo box holds one entry, and it shows that port.
    QCOMPARE(panel.port_cmb->count(), 1);
    QCOMPARE(panel.port_cmb->currentText(), QString::fromStdString(line.Port()));
    QCOMPARE(panel.port_cmb->styleSheet(), QString("padding-left: 20px"));
    QCOMPARE(panel.port_cmb->toolTip(), QString("Select port"));
    const struct {
        QPushButton* button;
        const char* text;
        const char* tip;
        bool enabled;
    } buttons[] = {
        {panel.scan_btn, "Scan", "Opening the device search dialog", true},
        {panel.add_btn, "Add", "Open the add device dialog", true},
        {panel.delete_btn, "Delete", "Remove selected device from the list", false},
        {panel.clear_btn, "Clear", "Clear device list", true},
        {panel.set_btn, "Set", "Read the settings of the selected device", false},
    };
    // The table of expected buttons leaves only Delete and Set disabled at start, since no row is
    // selected yet.
    for (const auto& b : buttons) {
        QCOMPARE(b.button->text(), QString(b.text));
        QCOMPARE(b.button->toolTip(), QString(b.tip));
        QCOMPARE(b.button->isEnabled(), b.enabled);
    }
    QVERIFY(panel.scan_timer->isSingleShot());
    QVERIFY(!panel.scanning);
    // last_row stays -1 until a double-click on a device row records one.
    QCOMPARE(panel.last_row, -1);
}

void SidePanelTest::tableFill()
{
    Line line;
    QVERIFY(line.List(DT_F5321_21, 7, BR_4800) >= 0);
    QVERIFY(line.List(DT_DI5321_2, 12, BR_19200) >= 0);
    QVERIFY(line.List(DT_F5345_3M, 255, BR_38400) >= 0);
    SideProbe panel(nullptr, line.manager.get());
    QTableWidget* tbl = panel.dev_tbl;
    // The table always has 32 rows, whatever the number of listed devices.
    QCOMPARE(tbl->rowCount(), 32);
    QCOMPARE(tbl->columnCount(), 4);
    const QStringList headers{"  #  ", "  Device type  ", "  Address  ", "   Speed   "};
    for (int col = 0; col < 4; ++col) {
        QCOMPARE(tbl->horizontalHeaderItem(col)->text(), headers[col]);
        QCOMPARE(tbl->horizontalHeader()->sectionResizeMode(col), QHeaderView::ResizeToContents);
    }
    QVERIFY(tbl->verticalHeader()->isHidden());
    QCOMPARE(tbl->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(tbl->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(tbl->selectionMode(), QAbstractItemView::SingleSelection);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(tbl->palette().color(group, QPalette::Highlight), QColor("#00bcd4"));

    // The # column is the 1-based position in the list, and the speed column shows the baud value,
    // so BR_38400 becomes "38400".
    const QStringList rows[] = {{"1", "F5321.21", "7", "4800"},
                                {"2", "DI5321.2", "12", "19200"},
                                {"3", "F5345.3M", "255", "38400"}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            QCOMPARE(panel.Cell(row, col), rows[row][col]);
            // Only the device type column keeps the default alignment (0); the other three are
            // centred.
            const int centred = col == 1 ? 0 : int(Qt::AlignCenter);
            QCOMPARE(tbl->item(row, col)->textAlignment(), centred);
        }
    }
    // Rows past the end of the list get no items at all, not empty ones.
    for (int row = 3; row < 32; ++row)
        for (int col = 0; col < 4; ++col)
            QVERIFY(tbl->item(row, col) == nullptr);
    // Filling the table at construction starts the single-shot scan_timer even though this panel
    // is never shown.
    QVERIFY(panel.scan_timer->isActive());
}

void SidePanelTest::tableShowsOnlyThirtyTwoEntries()
{
    Line line;
    for (unsigned address = 1; address <= 33; ++address)
        QVERIFY(line.List(DT_F5321_22, address, BR_9600) >= 0);
    // Thirty-three entries are listed: one more than the table has rows.
    QCOMPARE(line.Listed(), size_t(33));
    SideProbe panel(nullptr, line.manager.get());
    // Row 31 shows entry 32, whose address is also 32 because addresses were listed in order;
    // entry 33 is simply not shown, while the list keeps all 33.
    QCOMPARE(panel.dev_tbl->rowCount(), 32);
    QCOMPARE(panel.Cell(31, 0), QString("32"));
    QCOMPARE(panel.Cell(31, 2), QString("32"));
}

void SidePanelTest::sizingTick()
{
    Line line;
    QVERIFY(line.List(DT_F5345_3M, 1, BR_9600) >= 0);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    QTableWidget* tbl = panel->dev_tbl;
    int columns = 0;
    for (int col = 0; col < 4; ++col) {
        const QString header = tbl->horizontalHeaderItem(col)->text();
        // Each column must be at least as wide as its header text in the header's font.
        QVERIFY(tbl->columnWidth(col) >= tbl->horizontalHeader()->fontMetrics().horizontalAdvance(header));
        columns += tbl->columnWidth(col);
    }
    // The table's width is exactly the sum of its four column widths plus 16 pixels.
    QCOMPARE(tbl->width(), columns + 16);
    // Equal minimum and maximum sizes mean the table is fixed at this size.
    QCOMPARE(tbl->minimumSize(), tbl->maximumSize());
    // The layout settles on the fixed size at its own pace.
    const auto gap = [&] {
        return panel->set_btn->mapToGlobal(QPoint(0, 0)).y() - tbl->mapToGlobal(QPoint(0, 0)).y();
    };
    // The table's height is the distance from its top edge to the Set button's top edge minus 6;
    // it is polled for up to 5 s because the layout settles on its own schedule.
    QTRY_COMPARE_WITH_TIMEOUT(tbl->height(), gap() - 6, 5000);
}

void SidePanelTest::rowButtonsFollowSelection()
{
    Line line;
    QVERIFY(line.List(DT_F5321_21, 1, BR_9600) >= 0);
    QVERIFY(line.List(DT_F5321_21, 2, BR_9600) >= 0);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    QVERIFY(panel->RowButtonsDisabled());
    panel->Click(1);
    QCOMPARE(panel->SelectedRow(), 1);
    QVERIFY(panel->RowButtonsEnabled());
    // Clicking a row without a device clears the selection and disables both row buttons.
    panel->Click(5);  // no device there
    QCOMPARE(panel->SelectedRow(), -1);
    QVERIFY(panel->RowButtonsDisabled());
    panel->Click(0);
    QVERIFY(panel->RowButtonsEnabled());
    // A refill clears the selection; no row was recorded by a double-click, so the next sizing
    // tick restores nothing.
    panel->FillTableData();
    QCOMPARE(panel->SelectedRow(), -1);
    QVERIFY(panel->RowButtonsDisabled());
}

void SidePanelTest::doubleClickAndSet()
{
    Line line;
    QVERIFY(line.List(DT_F5321_21, 1, BR_9600) >= 0);
    QVERIFY(line.List(DT_F5321_21, 2, BR_9600) >= 0);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    QSignalSpy spy(panel.get(), &SidePanel::ButtonSignal);

    panel->DoubleClick(4);  // empty row, nothing recorded yet: selection cleared
    QCOMPARE(spy.count(), 0);
    QCOMPARE(panel->SelectedRow(), -1);

    panel->DoubleClick(1);
    QCOMPARE(spy.count(), 1);
    // ButtonSignal carries the row; a double-click on a device row emits it once and records that
    // row in last_row.
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(panel->last_row, 1);

    panel->DoubleClick(6);  // empty row: the recorded row comes back
    QCOMPARE(spy.count(), 1);
    QCOMPARE(panel->SelectedRow(), 1);

    panel->Click(0);
    // Set emits ButtonSignal for the selected row, here 0, without touching last_row.
    panel->set_btn->click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
    QCOMPARE(panel->last_row, 1);  // Set does not record its row

    // setCurrentCell does not go through the click handler, so Set stays enabled on an empty row;
    // clicking it then emits nothing.
    panel->dev_tbl->setCurrentCell(9, 0);  // a row without a device, as the keyboard reaches it
    QVERIFY(panel->set_btn->isEnabled());
    panel->set_btn->click();
    QCOMPARE(spy.count(), 2);

    panel->FillTableData();  // the next sizing tick selects the recorded row again
    // QTRY_COMPARE polls because the recorded row comes back only when the single-shot timer
    // fires.
    QTRY_COMPARE(panel->SelectedRow(), 1);
}

void SidePanelTest::deleteAndClear()
{
    Line line;
    for (unsigned address : {1u, 2u, 3u})
        QVERIFY(line.List(DT_F5321_21, address, BR_9600) >= 0);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    QSignalSpy spy(panel.get(), &SidePanel::ButtonSignal);
    // Row 2 (address 3) is recorded first, then row 1 (address 2) is selected and deleted.
    panel->DoubleClick(2);
    panel->Click(1);
    panel->delete_btn->click();
    QCOMPARE(spy.count(), 2);
    // Delete emits -1 and resets last_row; the list now holds addresses 1 and 3, so row 1 shows
    // address 3 and row 2 is empty.
    QCOMPARE(spy.at(1).at(0).toInt(), -1);
    QCOMPARE(panel->last_row, -1);
    QCOMPARE(line.Listed(), size_t(2));
    QCOMPARE(panel->Cell(1, 2), QString("3"));
    QVERIFY(panel->dev_tbl->item(2, 0) == nullptr);
    QCOMPARE(panel->SelectedRow(), -1);
    // With last_row cleared, the sizing tick after the refill selects nothing.
    QVERIFY(SizingTickDone(*panel));
    QCOMPARE(panel->SelectedRow(), -1);

    panel->dev_tbl->setCurrentCell(7, 0);  // a selected row without a device
    // Delete on a row past the list still emits ButtonSignal but removes nothing.
    panel->delete_btn->click();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(line.Listed(), size_t(2));

    // A selection without a current row (the current index was reset): nothing removed.
    panel->FillTableData();
    panel->dev_tbl->selectionModel()->select(panel->dev_tbl->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    QCOMPARE(panel->dev_tbl->currentRow(), -1);
    panel->delete_btn->click();
    QCOMPARE(spy.count(), 4);
    QCOMPARE(line.Listed(), size_t(2));

    // Clear emits -1 and empties the whole list, then the table.
    panel->clear_btn->click();
    QCOMPARE(spy.count(), 5);
    QCOMPARE(spy.at(4).at(0).toInt(), -1);
    QCOMPARE(line.Listed(), size_t(0));
    QVERIFY(panel->dev_tbl->item(0, 0) == nullptr);
}

void SidePanelTest::addFlow_data()
{
    QTest::addColumn<bool>("device_answers");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("warning");
    // The three cases: a device answers at address 2 and is added; nothing answers, so a "Device
    // not found" box appears and the list keeps its one entry; the dialog is closed, so nothing
    // changes and no box appears.
    QTest::newRow("device answers") << true << true << 2 << QString();
    QTest::newRow("device silent") << false << true << 1 << QString("Device not found");
    QTest::newRow("cancelled") << true << false << 1 << QString();
}

void SidePanelTest::addFlow()
{
    QFETCH(bool, device_answers);
    QFETCH(bool, accept);
    QFETCH(int, listed);
    QFETCH(QString, warning);
    Line line;
    QVERIFY(line.List(DT_F5321_21, 1, BR_9600) >= 0);
    // Only the emulator gets the F5345.1M at address 2; it is not put in the list, so only the add
    // flow can list it.
    if (device_answers)
        line.emulator.AddDevice(DT_F5345_1M, 2, BR_9600);
    auto panel = ShownPanel(line);
    QVERIFY(panel);

    int preset = 0;
    QPoint corner;
    bool modal = false;
    // Windows other than DevAddDlg are left alone; for the dialog, its preset address, position
    // and modality are recorded before Add or Close is pressed.
    auto add = [&](QWidget* window) {
        auto* dlg = dynamic_cast<DevAddDlg*>(window);
        if (dlg == nullptr)
            return;
        preset = dlg->GetCurItem().address;
        corner = dlg->pos();
        modal = dlg->windowModality() == Qt::ApplicationModal;
        if (accept)
            ButtonNamed(dlg, "Add")->click();
        else
            ButtonNamed(dlg, "Close")->click();
    };
    // Message boxes go to the AnswerBox handler, and the driver's BoxTitles and BoxTexts return
    // the titles and texts of the boxes it served.
    ModalDriver driver{{add}, AnswerBox("")};
    panel->add_btn->click();

    QCOMPARE(preset, 2);  // the lowest address not used on the port
    // The dialog opens with its top-left corner at the Add button's top-left corner on screen.
    QCOMPARE(corner, panel->add_btn->mapToGlobal(QPoint(0, 0)));
    QVERIFY(modal);
    QVERIFY(panel->add_dlg.isNull());  // the dialog is gone once its result was taken
    QCOMPARE(int(line.Listed()), listed);
    // Row 1 shows address 2 only when the device was added; otherwise the row has no item and the
    // cell reads empty.
    QCOMPARE(panel->Cell(1, 2), listed == 2 ? QString("2") : QString());
    if (listed == 2)
        QCOMPARE(panel->Cell(1, 1), QString("F5345.1M"));  // the model the device reported
    if (warning.isEmpty()) {
        QVERIFY(driver.BoxTitles().isEmpty());
    } else {
        QCOMPARE(driver.BoxTitles(), QStringList{"Add device"});
        QCOMPARE(driver.BoxTexts(), QStringList{warning});
        // The warning reaches the user through the box, and the manager holds no error message
        // afterwards.
        QVERIFY(line.manager->GetErrMsg().empty());
    }
}

void SidePanelTest::scanFindsDevices()
{
    Line line;
    QVERIFY(line.List(DT_F5321_21, 1, BR_9600) >= 0);
    // The device at address 3 and 19200 baud exists only on the emulated line, so only the scan
    // can list it.
    line.emulator.AddDevice(DT_F5345_2M, 3, BR_19200);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    QSignalSpy status(panel.get(), &SidePanel::SendStatus);
    QSignalSpy progress(panel.get(), &SidePanel::SendProgress);
    QString row0_while_scanning;
    // Captures row 0's address cell at the first progress signal; isNull tells "not captured yet"
    // apart from a captured empty text.
    connect(panel.get(), &SidePanel::SendProgress, this, [&] {
        if (row0_while_scanning.isNull())
            row0_while_scanning = panel->Cell(0, 2);
    });

    QPoint corner;
    ModalDriver driver{{[&](QWidget* window) {
        auto* dlg = dynamic_cast<ScaningDlg*>(window);
        if (dlg == nullptr)
            return;
        corner = dlg->pos();
        dlg->findChildren<QSpinBox*>().at(1)->setValue(3);  // addresses 1 to 3
        ButtonNamed(dlg, "Run")->click();
    }}};
    panel->scan_btn->click();
    QCOMPARE(corner, panel->scan_btn->mapToGlobal(QPoint(0, 0)));
    // Right after the click the scan is running and has sent its single "Search devices" status;
    // it finishes later inside the event loop.
    QVERIFY(panel->scanning);
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0).at(0).toString(), QString("Search devices"));

    // The scan goes through four speeds, so up to 20 s is allowed.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->scanning, 20000);
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(1).at(0).toString(), QString("OFF"));
    QCOMPARE(row0_while_scanning, QString("1"));  // the table waits for the end of the scan
    unsigned previous = 0;
    // The progress values never go down, and the last one is 100.
    for (const QList<QVariant>& args : progress) {
        QVERIFY(args.at(0).toUInt() >= previous);
        previous = args.at(0).toUInt();
    }
    QCOMPARE(previous, 100u);
    QCOMPARE(progress.count(), 12);  // four speeds, three addresses
    QCOMPARE(line.manager->GetSMState(), SM_IDLE);
    // The list now holds the entry listed before the scan and the device found at address 3, in
    // that order.
    QCOMPARE(line.Listed(), size_t(2));
    const QStringList found[] = {{"1", "F5321.21", "1", "9600"}, {"2", "F5345.2M", "3", "19200"}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            QCOMPARE(panel->Cell(row, col), found[row][col]);
}

void SidePanelTest::scanAbort()
{
    Line line;
    // Addresses 20 and 21 lie inside the scanned range of 1 to 255.
    for (unsigned address : {20u, 21u})
        QVERIFY(line.List(DT_F5321_21, address, BR_9600) >= 0);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    panel->DoubleClick(1);
    QCOMPARE(panel->last_row, 1);
    QSignalSpy status(panel.get(), &SidePanel::SendStatus);
    QSignalSpy progress(panel.get(), &SidePanel::SendProgress);
    // The window's Abort button does just this.
    connect(panel.get(), &SidePanel::SendProgress, this,
            [&] { line.manager->SetNeedToReset(true); });
    ModalDriver driver{{[](QWidget* window) {
        if (auto* dlg = dynamic_cast<ScaningDlg*>(window)) {
            // An upper address of 255 would make a long scan without the abort.
            dlg->findChildren<QSpinBox*>().at(1)->setValue(255);
            ButtonNamed(dlg, "Run")->click();
        }
    }}};
    panel->scan_btn->click();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->scanning, 10000);
    QVERIFY(progress.count() <= 2);
    QCOMPARE(status.last().at(0).toString(), QString("OFF"));
    // The scan took the port's devices off the list before it was stopped:
    // the row read last is empty now and is not selected again.
    QCOMPARE(line.Listed(), size_t(0));
    QVERIFY(SizingTickDone(*panel));  // the sizing tick after the refill
    QCOMPARE(panel->SelectedRow(), -1);
    QVERIFY(panel->RowButtonsDisabled());
    panel->DoubleClick(4);  // an empty row does not bring the emptied one back either
    QCOMPARE(panel->SelectedRow(), -1);
    QVERIFY(panel->RowButtonsDisabled());

    // The flag was cleared at the end: a new scan asks its first address.
    ScanningTask task{line.Port(), 1, 3, {true, false, false, false}, false};
    // ResetSM leaves the state machine idle before DoScan, so SM_RUN afterwards shows that the
    // reset flag no longer stops a new scan.
    line.manager->ResetSM();
    QVERIFY(line.manager->DoScan(task));
    QCOMPARE(line.manager->GetSMState(), SM_RUN);
    // The scan is stopped and the port closed, so nothing keeps running after the test ends.
    line.manager->ResetSM();
    line.manager->ClosePort();
}

void SidePanelTest::scanPortFails()
{
    // The listed port cannot be opened, so the scan fails when it starts.
    Line line(false);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    QSignalSpy status(panel.get(), &SidePanel::SendStatus);
    auto run = [](QWidget* window) {
        if (auto* dlg = dynamic_cast<ScaningDlg*>(window))
            ButtonNamed(dlg, "Run")->click();
    };
    ModalDriver driver{{run}, AnswerBox("")};
    panel->scan_btn->click();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->scanning, 10000);
    // Exactly one box is shown, titled like the scan and reporting the port error; the manager
    // holds no error message afterwards.
    QCOMPARE(driver.BoxTitles(), QStringList{"Search devices"});
    QCOMPARE(driver.BoxTexts(), QStringList{"Port opening error"});
    QVERIFY(line.manager->GetErrMsg().empty());
    // Status ends at "OFF" even when the scan could not start.
    QCOMPARE(status.last().at(0).toString(), QString("OFF"));
}

void SidePanelTest::refreshPorts()
{
    Line line;
    SideProbe panel(nullptr, line.manager.get());
    // A second USB serial entry appears after the panel was built; refresh lists it and keeps
    // index 0 selected.
    line.sysfs.AddUsbSerial("ttyUSB1");
    panel.refresh_btn->click();
    QCOMPARE(panel.port_cmb->count(), 2);
    QCOMPARE(panel.port_cmb->currentIndex(), 0);

    // No port any more and the user gives up: the list stays as it was.
    std::filesystem::remove_all(line.sysfs.TtyClassDir() + "ttyUSB0");
    std::filesystem::remove_all(line.sysfs.TtyClassDir() + "ttyUSB1");
    ModalDriver driver{{}, AnswerBox("Close")};
    panel.refresh_btn->click();
    QCOMPARE(driver.BoxTitles(), QStringList{"Port search:"});
    QCOMPARE(panel.port_cmb->count(), 2);
}

// Two ports lead to the same emulated line; the second one is chosen. Add and
// Scan work on it and leave the first port's entry alone; Clear empties both.
void SidePanelTest::secondPortSelected()
{
    Line line;
    line.sysfs.AddUsbSerial("ttyUSB1");
    // ttyUSB1's device node links to the emulator's slave pty, so both ports reach the same
    // emulated line.
    line.sysfs.AddDevLink("ttyUSB1", line.emulator.SlavePath());
    // The manager searches again so both ports are listed before the panel is built.
    QVERIFY(line.manager->SearchPorts());
    line.emulator.AddDevice(DT_F5321_21, 1, BR_9600);
    line.emulator.AddDevice(DT_F5345_1M, 2, BR_9600);
    auto panel = ShownPanel(line);
    QVERIFY(panel);
    QCOMPARE(panel->port_cmb->count(), 2);
    const std::string first = panel->port_cmb->itemText(0).toStdString();
    const std::string second = panel->port_cmb->itemText(1).toStdString();
    // An entry at address 1 on the first port is added straight to the list, and the table is
    // refilled to show it.
    QVERIFY(line.manager->AddDeviceToList(ConnectionItem{first, DT_SPARE_04, 1, BR_9600, false}));
    panel->FillTableData();
    panel->port_cmb->setCurrentIndex(1);
    auto ports = [&] {
        QStringList listed;
        for (const ConnectionItem& item : *line.manager->GetDevListPtr()) {
            // Port names are turned into "first" and "second", so the expected lists do not depend
            // on the names the system gives.
            const char* port = item.port == first ? "first" : item.port == second ? "second" : "?";
            listed << QString("%1:%2").arg(port).arg(item.address);
        }
        return listed;
    };

    int preset = 0;
    {
        ModalDriver add{{[&](QWidget* window) {
            if (auto* dlg = dynamic_cast<DevAddDlg*>(window)) {
                preset = int(dlg->GetCurItem().address);
                ButtonNamed(dlg, "Add")->click();
            }
        }}};
        panel->add_btn->click();
    }
    QCOMPARE(preset, 1);  // address 1 is taken on the first port only
    // The added device goes on the second port at address 1; the first port's entry is left as it
    // was.
    QCOMPARE(ports(), (QStringList{"first:1", "second:1"}));

    {
        ModalDriver scan{{[](QWidget* window) {
            if (auto* dlg = dynamic_cast<ScaningDlg*>(window)) {
                // The upper address is set to 2, and the dialog's All and 9600 buttons are pressed
                // before Run.
                dlg->findChildren<QSpinBox*>().at(1)->setValue(2);
                ButtonNamed(dlg, "All")->click();
                ButtonNamed(dlg, "9600")->click();
                ButtonNamed(dlg, "Run")->click();
            }
        }}};
        panel->scan_btn->click();
        // The driver served exactly one window: the scan dialog.
        QCOMPARE(scan.Served(), 1);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!panel->scanning, 10000);
    // The scan adds only second:2; second:1 stays once and first:1 is untouched.
    QCOMPARE(ports(), (QStringList{"first:1", "second:1", "second:2"}));
    // Row 2 shows the model the emulated device at address 2 reported.
    QCOMPARE(panel->Cell(2, 1), QString("F5345.1M"));

    // Clear removes the entries of both ports, not only the selected one.
    panel->clear_btn->click();
    QVERIFY(ports().isEmpty());
    QVERIFY(panel->dev_tbl->item(0, 0) == nullptr);
}

// QTEST_MAIN builds the application and runs every private slot in order; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SidePanelTest)
#include "SidePanelTest.moc"
