// The main window over a manager whose ports come from a fake sysfs: the port
// search box, the layout, the status-area rules, reading a listed device into
// a settings panel and the settings panel's requests.
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MainWindow.h"
#include "gui/controls/Switch.h"
#include "gui/dialogs/MeasureDialog.h"
#include "gui/dialogs/ScaningDlg.h"
#include "gui/panels/MainPanel.h"
#include "gui/panels/SidePanel.h"
#include "support/TestLine.h"
#include "support/widgets/ModalDriver.h"
#include "support/widgets/ModalHandlers.h"

namespace {

// Ports of a fake sysfs; "ttyUSB0", when listed, leads to the emulator's pty.
struct Line : TestLine {
    // Without a port the fake sysfs lists no USB serial device, so the window's port search fails.
    // English is chosen so the box texts and button names compare against the English strings
    // below.
    explicit Line(bool with_port = true)
        : TestLine(ManagerObj::kLanguageEnglish, with_port ? UsbPort::Emulator : UsbPort::None)
    {
    }
};

// Using-declarations make MainWindow's protected members public for the tests; the class adds only
// the read-only helpers below.
class WindowProbe : public MainWindow {
public:
    using MainWindow::MainWindow;
    using MainWindow::abort_btn;
    using MainWindow::app_font;
    using MainWindow::main_lay;
    using MainWindow::main_panel;
    using MainWindow::panel_shown;
    using MainWindow::progress_bar;
    using MainWindow::right_lay;
    using MainWindow::scan_running;
    using MainWindow::side_panel;

    // The text the status bar currently shows, empty once it was cleared.
    QString Message() { return statusBar()->currentMessage(); }
    // The first QTableWidget below the side panel, which is its device table.
    QTableWidget* Table() const { return side_panel->findChild<QTableWidget*>(); }
    // The right column holds the settings panel above its spacer, or the spacer alone.
    bool ColumnShows(QWidget* panel) const
    {
        // With no settings panel, the right column holds a single item, and that item must be a
        // spacer rather than a widget.
        if (panel == nullptr)
            return right_lay->count() == 1 && right_lay->itemAt(0)->spacerItem() != nullptr;
        // A shown panel sits at index 0, with the spacer after it, for two items in all.
        return right_lay->count() == 2 && right_lay->itemAt(0)->widget() == panel;
    }
};

// Returns nullptr when the port search found nothing or the window never got exposed. A test that
// receives nullptr then stops at QVERIFY(window) rather than touching a window that was not set
// up.
std::unique_ptr<WindowProbe> ShownWindow(Line& line)
{
    auto window = std::make_unique<WindowProbe>(line.manager.get());
    // GetErrorFlag is true when a port was found, as portSearch checks against its "found" column.
    if (!window->GetErrorFlag())
        return nullptr;
    window->Init();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// How the emitting panel was when its signal returned.
enum class Emitter { Gone, Hidden, Shown };

// Emits from inside an event-loop tick, as a click on the panel's button does.
Emitter EmitFromPanel(MainPanel* panel, Signals id)
{
    // The QPointer turns null if the panel is deleted during the emit. The lambda can then tell
    // Gone from Hidden and Shown without touching a freed object.
    QPointer<MainPanel> emitter(panel);
    Emitter after = Emitter::Gone;
    bool done = false;
    // The zero-delay timer runs the emit inside an event-loop tick rather than on the test's own
    // stack, so the window's handler runs in the same situation as for a real click.
    QTimer::singleShot(0, [&] {
        emit emitter->ButtonSignal(id);
        if (!emitter.isNull())
            after = emitter->isHidden() ? Emitter::Hidden : Emitter::Shown;
        done = true;
    });
    // Waits up to 30 s for the tick. A timeout reports Gone, which no caller expects, so the
    // comparison fails.
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return Emitter::Gone;
    return after;
}

// The settings panel's editor that carries the tooltip `tip`.
template <typename Editor>
Editor* EditorWithTip(QWidget* panel, const QString& tip)
{
    // findChildren searches recursively and the first editor with an equal tooltip wins; nullptr
    // when none matches.
    for (Editor* editor : panel->findChildren<Editor*>())
        if (editor->toolTip() == tip)
            return editor;
    return nullptr;
}

}  // namespace

// QTEST_MAIN runs each private slot as a test case; a slot ending in _data supplies the rows of
// the slot with the same name without the suffix.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void portSearch_data();
    void portSearch();
    void buildsWindow();
    void everyPartShowsTheWindowFont();
    void statusArea();
    void abortButtonStopsScan();
    void readFromDeviceList();
    void failedRead();
    void settingsPanelRequests_data();
    void settingsPanelRequests();
    void failedRereadStillShowsPanel();
    void writeFinishedRefillsTable();
    void scanGoesOnWhileAJobFails_data();
    void scanGoesOnWhileAJobFails();
    void measurementDuringAScanUsesItsOwnLine();
};

// Each row lists the answers given to successive "Port not found!" boxes, and "found" is the
// GetErrorFlag expected after construction.
void MainWindowTest::portSearch_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("found");
    QTest::newRow("Close") << QStringList{"Close"} << false;
    QTest::newRow("Escape") << QStringList{"Escape"} << false;
    QTest::newRow("Try again, then Close") << QStringList{"Try again", "Close"} << false;
    // "plug" adds the emulator's port before clicking Try again. The repeated search then finds it
    // and no further box opens, so exactly two boxes are shown.
    QTest::newRow("port plugged in, Try again") << QStringList{"Try again", "plug"} << true;
}

void MainWindowTest::portSearch()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, found);
    Line line(false);
    int shown = 0;
    // Every box is checked for its texts, icon and two buttons before it is answered. An answer
    // past the end of the list defaults to Close, so an extra box ends the search instead of
    // hanging.
    ModalDriver boxes{{}, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QString("Port not found!"));
        QCOMPARE(box->informativeText(), QString("Repeat search?"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 2);
        QCOMPARE(box->buttonRole(ButtonNamed(box, "Close")), QMessageBox::NoRole);
        QCOMPARE(box->buttonRole(ButtonNamed(box, "Try again")), QMessageBox::AcceptRole);
        const QString answer = answers.value(shown++, "Close");
        if (answer == "Escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (answer == "plug") {
            line.AddUsbPort(TestLine::UsbPort::Emulator);
            ButtonNamed(box, "Try again")->click();
        } else {
            ButtonNamed(box, answer)->click();
        }
    }};
    // Constructing the window runs the port search, so every box appears and is answered inside
    // the constructor.
    WindowProbe window(line.manager.get());
    QCOMPARE(window.GetErrorFlag(), found);
    // The search repeats once per Try again and stops on Close or Escape. Example: {"Try again",
    // "Close"} shows two boxes and ends with found false.
    QCOMPARE(shown, answers.size());
    for (const QString& title : boxes.BoxTitles())
        QCOMPARE(title, QString("Port search:"));
    QCOMPARE(window.windowTitle(), QString("Configurator"));
    QCOMPARE(window.app_font == QFont(), !found);  // the font is loaded only with a port
}

void MainWindowTest::buildsWindow()
{
    Line line;
    auto window = ShownWindow(line);
    QVERIFY(window);
    // Minimum and maximum equal the geometry's size, so the window keeps 1050x700 and cannot be
    // resized.
    QCOMPARE(window->geometry(), QRect(100, 100, 1050, 700));
    QCOMPARE(window->minimumSize(), QSize(1050, 700));
    QCOMPARE(window->maximumSize(), QSize(1050, 700));
    for (QSizeGrip* grip : window->findChildren<QSizeGrip*>())
        QVERIFY(!grip->isVisible());  // nothing to resize: no grip
    // Adding the bundled font again yields its family name, which the window's, the font's and the
    // side panel's families must all equal.
    const QStringList families =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont("://resource/Ubuntu-B.ttf"));
    QVERIFY(!families.isEmpty());
    QCOMPARE(window->app_font.family(), families.first());
    QCOMPARE(window->font().family(), families.first());
    QCOMPARE(window->font().pointSize(), 12);
    QCOMPARE(window->font().weight(), int(QFont::Bold));
    QCOMPARE(window->side_panel->font().family(), families.first());
    QCOMPARE(window->side_panel->font().pointSize(), 12);

    // Left column, 10-pixel spacer, right column, 0-pixel spacer.
    QCOMPARE(window->main_lay->count(), 4);
    // The left column is a nested layout whose first item is the side panel.
    QCOMPARE(window->main_lay->itemAt(0)->layout()->itemAt(0)->widget(), window->side_panel);
    QCOMPARE(window->main_lay->itemAt(1)->spacerItem()->sizeHint(), QSize(10, 0));
    QCOMPARE(window->main_lay->itemAt(2)->layout(), window->right_lay);
    QCOMPARE(window->main_lay->itemAt(3)->spacerItem()->sizeHint(), QSize(0, 0));
    // 360 wide, so with the 10-pixel spacer and the 660-wide settings panel the columns fill the
    // 1050-pixel window.
    QCOMPARE(window->side_panel->size(), QSize(360, 665));
    QVERIFY(window->ColumnShows(nullptr));
    QVERIFY(!window->panel_shown);

    // The abort button and progress bar are parented to the status bar and start hidden until a
    // scan reports progress.
    QCOMPARE(window->abort_btn->text(), QString("Abort"));
    QCOMPARE(window->abort_btn->width(), 100);
    QCOMPARE(window->progress_bar->minimum(), 0);
    QCOMPARE(window->progress_bar->maximum(), 100);
    QVERIFY(window->progress_bar->isHidden());
    QVERIFY(window->abort_btn->isHidden());
    QCOMPARE(window->abort_btn->parentWidget(), window->statusBar());
    QCOMPARE(window->progress_bar->parentWidget(), window->statusBar());
}

// Once the window has registered the bundled face, every widget that asks for
// "Ubuntu" gets it, not a fallback of the system.
void MainWindowTest::everyPartShowsTheWindowFont()
{
    Line line;
    // Lists a device so that row 0 can be read into a settings panel; a negative result fails the
    // test.
    QVERIFY(line.List(DT_F5321_21, 1) >= 0);
    auto window = ShownWindow(line);
    QVERIFY(window);
    QCOMPARE(window->app_font.family(), QString("Ubuntu"));
    // Reading row 0 builds the settings panel, so its font can be checked as well.
    window->handleSideBtn(0);
    QVERIFY(window->main_panel != nullptr);
    // Built without a parent, these widgets cannot inherit the window's font. Their "Ubuntu" face
    // must therefore come from the registered font alone.
    ScaningDlg dialog(nullptr, line.manager.get());
    Switch toggle(nullptr);
    const std::vector<std::pair<const char*, const QWidget*>> parts = {
        {"window", window.get()}, {"device list", window->side_panel},
        {"settings panel", window->main_panel}, {"dialog", &dialog}, {"switch", &toggle}};
    for (const auto& part : parts)
        QVERIFY2(QFontInfo(part.second->font()).family() == "Ubuntu", part.first);
    QVERIFY(QFontInfo(window->font()).bold());

    // The device table, sized by its columns, stays inside its fixed panel.
    QTableWidget* table = window->Table();
    // QTRY waits for the table's deferred sizing to pin its width, which shows as the minimum
    // width equal to the maximum.
    QTRY_VERIFY(table->minimumWidth() == table->maximumWidth());
    // Removing the layout's margins from the panel's contents leaves the area the table may
    // occupy.
    const QRect inside =
        window->side_panel->contentsRect() - window->side_panel->layout()->contentsMargins();
    // The column widths go into the failure message, to show which column pushed the table out of
    // the panel.
    QString widths;
    for (int col = 0; col < 4; ++col)
        widths += QString::number(table->columnWidth(col)) + " ";
    QVERIFY2(inside.contains(table->geometry()), qPrintable(widths));
}

void MainWindowTest::statusArea()
{
    Line line;
    auto window = ShownWindow(line);
    QVERIFY(window);
    // Each step either sends a status text or a progress value, then states whether the bar and
    // the abort button must show and what message the status bar must hold.
    enum Kind { Status, Progress };
    const struct {
        Kind kind;
        QString text;
        unsigned value;
        bool bar;
        bool abort;
        QString message;
    } steps[] = {
        {Status, "Search devices", 0, false, false, "Search devices"},  // the text alone shows nothing
        {Progress, "", 10, true, true, "Search devices"},
        {Progress, "", 100, false, false, "Search devices"},
        {Progress, "", 99, true, true, "Search devices"},
        {Status, "Read settings", 0, true, true, "Read settings"},      // visibility untouched
        {Progress, "", 60, true, false, "Read settings"},               // but no scan any more
        {Status, "off", 0, true, false, "off"},                          // only "OFF" clears
        {Status, "OFF", 0, false, false, ""},
        {Progress, "", 0, true, false, ""},
        {Status, "Search devices", 0, true, false, "Search devices"},
        {Progress, "", 250, false, false, "Search devices"},
    };
    // Read in order: progress 10 shows bar and button, 100 hides both, and 99 shows them again. A
    // status text leaves their visibility alone. After "Read settings", progress 60 shows the bar
    // without the button. Only "OFF" clears the message, and 250 hides the bar.
    for (const auto& step : steps) {
        if (step.kind == Status)
            window->handleStatusMsg(step.text);
        else
            window->handleProgress(step.value);
        const QString where = step.kind == Status ? step.text : QString::number(step.value);
        QVERIFY2(window->progress_bar->isHidden() != step.bar, qPrintable(where));
        QVERIFY2(window->abort_btn->isHidden() != step.abort, qPrintable(where));
        QCOMPARE(window->Message(), step.message);
        // Values over 100, such as 250, are left out: the bar's range is 0 to 100, and
        // QProgressBar ignores a value outside its range.
        if (step.kind == Progress && step.value <= 100)
            QCOMPARE(window->progress_bar->value(), int(step.value));
    }
}

// The user starts a scan of 255 addresses at four speeds on a silent line and
// clicks Abort as soon as it shows: the scan ends at its next step.
void MainWindowTest::abortButtonStopsScan()
{
    Line line;
    auto window = ShownWindow(line);
    QVERIFY(window);
    // The scan dialog's second spin box is set to 255 and Run clicked; any other modal is left to
    // the driver's defaults.
    ModalDriver driver{{[](QWidget* modal) {
        if (auto* dlg = dynamic_cast<ScaningDlg*>(modal)) {
            dlg->findChildren<QSpinBox*>().at(1)->setValue(255);
            ButtonNamed(dlg, "Run")->click();
        }
    }}};
    // Clicking Scan opens the scan dialog as a modal, and the driver above answers it.
    ButtonNamed(window->side_panel, "Scan")->click();
    QCOMPARE(window->Message(), QString("Search devices"));
    QTRY_VERIFY(window->abort_btn->isVisible());
    // Frames sent by the time the abort button showed; at least one request of the scan went out.
    const std::size_t asked = line.emulator.Frames().size();
    QVERIFY(asked >= 1);

    QTest::mouseClick(window->abort_btn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window->Message().isEmpty(), 10000);
    QVERIFY(window->abort_btn->isHidden());
    QVERIFY(window->progress_bar->isHidden());
    QVERIFY(!window->scan_running);
    const std::size_t sent = line.emulator.Frames().size();
    // One frame beyond the count at the click is allowed, so the scan must end within one step of
    // Abort.
    QVERIFY2(sent <= asked + 1, qPrintable(QString("%1 frames after %2").arg(sent).arg(asked)));
    // The manager's step machine is back at SM_IDLE, not left waiting in the aborted scan.
    QCOMPARE(line.manager->GetSMState(), SM_IDLE);
}

void MainWindowTest::readFromDeviceList()
{
    Line line;
    QVERIFY(line.List(DT_F5321_21, 1) >= 0);
    QVERIFY(line.List(DT_F5345_3M, 2) >= 0);
    auto window = ShownWindow(line);
    QVERIFY(window);
    // Counts every value change of the progress bar during the read.
    QSignalSpy progress(window->progress_bar, &QProgressBar::valueChanged);

    // Emitting with a row index reads that device before emit returns, so everything checked next
    // already holds without waiting.
    emit window->side_panel->ButtonSignal(1);
    QVERIFY(window->panel_shown);
    QPointer<MainPanel> panel(window->main_panel);
    QVERIFY(panel);
    QVERIFY(window->ColumnShows(panel));
    QCOMPARE(panel->size(), QSize(660, 665));
    QCOMPARE(line.manager->GetCurrentDeviceId(), 1);
    QCOMPARE(line.manager->GetCurDevPtr()->GetDevType(), DT_F5345_3M);
    QCOMPARE(line.manager->GetSMState(), SM_IDLE);
    // More than 10 progress updates during the read show that it reported progress step by step.
    QVERIFY(progress.count() > 10);
    QVERIFY(window->progress_bar->isHidden());
    QVERIFY(window->Message().isEmpty());
    QTRY_VERIFY(panel->isVisible());

    emit window->side_panel->ButtonSignal(0);  // another device: a new panel
    // The old panel is deleted, not just hidden, and the QPointer shows that right after the emit.
    QVERIFY(panel.isNull());
    QVERIFY(window->ColumnShows(window->main_panel));
    QCOMPARE(line.manager->GetCurrentDeviceId(), 0);
    QCOMPARE(line.manager->GetCurDevPtr()->GetDevType(), DT_F5321_21);

    emit window->side_panel->ButtonSignal(-1);  // Delete or Clear
    QVERIFY(window->main_panel == nullptr);
    QVERIFY(!window->panel_shown);
    QVERIFY(window->ColumnShows(nullptr));
    window->handleSideBtn(-1);  // nothing shown: nothing changes
    QVERIFY(window->ColumnShows(nullptr));
}

void MainWindowTest::failedRead()
{
    Line line;
    const int dev = line.List(DT_F5321_21, 1);
    QVERIFY(dev >= 0);
    auto window = ShownWindow(line);
    QVERIFY(window);
    // A first, successful read shows a panel, which the failed read below must remove.
    window->handleSideBtn(0);
    QVERIFY(window->panel_shown);

    // With the device silent, reading it again fails and opens a "Read settings" box.
    // AnswerBox("") answers that box.
    line.emulator.SetFault(dev, EmuFault::Silent);
    ModalDriver boxes{{}, AnswerBox("")};
    window->handleSideBtn(0);
    QCOMPARE(boxes.BoxTitles(), QStringList{"Read settings"});
    QCOMPARE(boxes.BoxTexts(), QStringList{"Connection error"});
    // The error reaches the user through the box; the manager's error text is empty afterwards.
    QVERIFY(line.manager->GetErrMsg().empty());
    QVERIFY(!window->panel_shown);
    QVERIFY(window->ColumnShows(nullptr));
    QVERIFY(window->progress_bar->isHidden());
    QVERIFY(window->Message().isEmpty());
    QCOMPARE(line.manager->GetSMState(), SM_IDLE);
    // The current device stays row 0 after the failed read.
    QCOMPARE(line.manager->GetCurrentDeviceId(), 0);

    // A row that names no entry of the list: nothing is sent to the line.
    line.emulator.ClearFault(dev);
    line.emulator.ClearLogs();
    // Row 5 lies past the one-entry list: the box says "Device not found" and no frame reaches the
    // line.
    window->handleSideBtn(5);
    QCOMPARE(boxes.BoxTexts().last(), QString("Device not found"));
    QVERIFY(line.emulator.Frames().empty());
    QVERIFY(window->ColumnShows(nullptr));
}

void MainWindowTest::settingsPanelRequests_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("averaging");  // the edited "Si" afterwards
    // The device holds 7, the read gave 7, the edit made it 42; the device then changes to 9.
    QTest::newRow("rollback") << int(SIGNALS_ROLLBACK_SETTINGS) << 7;
    QTest::newRow("re-read") << int(SIGNALS_REREAD_SETTINGS) << 9;
    QTest::newRow("configuration loaded") << int(SIGNALS_CONFIG_LOADED) << 42;
}

void MainWindowTest::settingsPanelRequests()
{
    QFETCH(int, request);
    QFETCH(int, averaging);
    Line line;
    QVERIFY(line.List(DT_F5321_21, 1) >= 0);
    const int dev = line.List(DT_F5321_22, 2);
    QVERIFY(dev >= 0);
    // The device holds 7 before the read, so the read gives 7.
    line.emulator.SetSetting(dev, "Si", 7);
    auto window = ShownWindow(line);
    QVERIFY(window);
    window->handleSideBtn(1);
    QCOMPARE(line.manager->GetCurDevPtr()->GetAvgPeriod(), 7u);
    // The edit is made on the manager's device object directly, not through the panel's editors.
    line.manager->GetCurDevPtr()->SetAvgPeriod(42);
    // The device changes to 9 behind the panel, so only a fresh read can produce 9.
    line.emulator.SetSetting(dev, "Si", 9);

    QPointer<MainPanel> old(window->main_panel);
    // The emitting panel is hidden, not deleted, when its signal returns; a new panel has taken
    // its column.
    QCOMPARE(EmitFromPanel(old, Signals(request)), Emitter::Hidden);
    QVERIFY(window->main_panel != nullptr);
    QVERIFY(window->main_panel != old);
    QVERIFY(window->ColumnShows(window->main_panel));
    QCOMPARE(window->main_panel->size(), QSize(660, 665));
    QVERIFY(window->panel_shown);
    QTRY_VERIFY(old.isNull());  // deleted once the emitting handler had returned
    QCOMPARE(int(line.manager->GetCurDevPtr()->GetAvgPeriod()), averaging);
    QCOMPARE(line.manager->GetCurrentDeviceId(), 1);
}

// The device is gone halfway through the re-read: the new panel shows the
// edits and their marks as they were, not what the read got before it failed.
void MainWindowTest::failedRereadStillShowsPanel()
{
    Line line;
    const int dev = line.List(DT_F5321_21, 1);
    QVERIFY(dev >= 0);
    auto window = ShownWindow(line);
    QVERIFY(window);
    window->handleSideBtn(0);
    // The averaging spin box is found by its tooltip, since the panel gives it no other handle.
    auto* avg = EditorWithTip<QSpinBox>(window->main_panel, "Set count for avg [1 .. 199]");
    QVERIFY(avg != nullptr);
    avg->setValue(42);
    const QString scale_start =
        EditorWithTip<QLineEdit>(window->main_panel, "Minimum scale")->text();
    // The Write button carries an icon after the edit; the same check after the failed re-read
    // shows it kept.
    QVERIFY(!ButtonNamed(window->main_panel, "Write")->icon().isNull());
    // The device's scale start changes, so a panel showing the re-read's answers would differ from
    // scale_start.
    line.emulator.SetSetting(dev, "Sb", -1234);
    const unsigned answers = line.emulator.AnswerCount(dev);
    // The device answers four more requests and then goes silent, so the re-read fails partway
    // after taking some answers.
    line.emulator.SetFault(dev, EmuFaultConfig(EmuFault::Silent, answers + 4));

    ModalDriver boxes{{}, AnswerBox("")};
    QPointer<MainPanel> old(window->main_panel);
    QCOMPARE(EmitFromPanel(old, SIGNALS_REREAD_SETTINGS), Emitter::Hidden);
    QCOMPARE(boxes.BoxTitles(), QStringList{"Read settings"});
    QVERIFY(window->main_panel != nullptr);
    QVERIFY(window->ColumnShows(window->main_panel));
    QTRY_VERIFY(old.isNull());
    QWidget* shown = window->main_panel;
    QCOMPARE(EditorWithTip<QSpinBox>(shown, "Set count for avg [1 .. 199]")->value(), 42);
    QCOMPARE(EditorWithTip<QLineEdit>(shown, "Minimum scale")->text(), scale_start);
    QVERIFY(!ButtonNamed(window->main_panel, "Write")->icon().isNull());
    // "Si" is still marked as changed in the manager after the failed re-read.
    QVERIFY(line.manager->GetCmdState("Si", CMD_STATE_CHANGED));
    QCOMPARE(line.manager->GetCurrentDeviceId(), 0);
}

void MainWindowTest::writeFinishedRefillsTable()
{
    Line line;
    QVERIFY(line.List(DT_F5321_21, 1) >= 0);
    auto window = ShownWindow(line);
    QVERIFY(window);
    window->handleSideBtn(0);
    QPointer<MainPanel> panel(window->main_panel);
    // A second entry joins the list behind the table's back, so row 1 has no item yet.
    QVERIFY(line.List(DT_F5321_21, 2) >= 0);  // the list changed behind the table
    QVERIFY(window->Table()->item(1, 0) == nullptr);
    // A finished write keeps the same panel shown rather than replacing it.
    QCOMPARE(EmitFromPanel(panel, SIGNALS_WRITE_FINISHED), Emitter::Shown);
    QVERIFY(!panel.isNull());
    QCOMPARE(window->main_panel, panel.data());
    QVERIFY(window->ColumnShows(panel));
    // The table was refilled: row 1 now exists, and its column 2 shows the new entry's address 2.
    QCOMPARE(window->Table()->item(1, 2)->text(), QString("2"));
}

void MainWindowTest::scanGoesOnWhileAJobFails_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("read from the device list") << false;
    QTest::newRow("write of the settings panel") << true;
}

// A read or write started between two scan ticks fails, and its warning box
// stays open for several ticks of the scan timer.  The ticks leave the other
// job's step machine alone; once the box is closed the scan starts over,
// covers its whole range and lists what it found at the speeds it found it.
void MainWindowTest::scanGoesOnWhileAJobFails()
{
    QFETCH(bool, write);
    Line line;
    // The device of the failing job answers on the same line under the pty's
    // own name, a port the scan of "ttyUSB0" leaves alone.
    const int held = line.emulator.AddDevice(DT_F5321_21, 1, BR_9600);
    // Listed under the pty's own path, this entry is read and written on a port the scan of
    // "ttyUSB0" does not cover.
    QVERIFY(line.manager->AddDeviceToList(
        ConnectionItem{line.emulator.SlavePath(), DT_SPARE_04, 1, BR_9600, false}));
    // Two devices for the scan to find, at 4800 and 38400 baud.
    line.emulator.AddDevice(DT_F5321_22, 2, BR_4800);
    line.emulator.AddDevice(DT_F5345_3M, 3, BR_38400);
    auto window = ShownWindow(line);
    QVERIFY(window);
    // The write case needs a settings panel with a Write button, so row 0 is read first while the
    // device still answers.
    if (write)
        window->handleSideBtn(0);
    // From here the held device no longer answers, so the read or write started below fails.
    line.emulator.SetFault(held, EmuFault::Silent);

    // The scan's timer is the side panel's direct QTimer child.
    auto* timer = window->side_panel->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer != nullptr);
    int ticks = 0;
    // Counts the scan timer's ticks, so the box can be kept open across several of them.
    connect(timer, &QTimer::timeout, this, [&] { ++ticks; });
    bool started = false;
    // On the first progress report the failing job is started from the next event-loop tick,
    // between two scan ticks.
    connect(window->side_panel, &SidePanel::SendProgress, this, [&] {
        if (started)
            return;
        started = true;
        QTimer::singleShot(0, window.get(), [&] {
            if (write)
                ButtonNamed(window->main_panel, "Write")->click();
            else
                window->handleSideBtn(0);
        });
    });

    QPointer<QMessageBox> box;
    int ticks_at_open = 0;
    std::size_t frames_at_open = 0;
    std::size_t frames_while_open = 0;
    std::size_t frames_at_close = 0;
    QTimer closer;
    // Polls every 5 ms and closes the warning box only after at least eight scan ticks since it
    // opened. At that point it records how many frames went out while the box was open.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (box.isNull() || ticks < ticks_at_open + 8)
            return;
        frames_at_close = line.emulator.Frames().size();
        frames_while_open = frames_at_close - frames_at_open;
        // While the box is open, every listed speed still lies between BR_4800 and BR_38400.
        for (const ConnectionItem& item : *line.manager->GetDevListPtr())
            QVERIFY(item.baud_rate >= BR_4800 && item.baud_rate <= BR_38400);
        closer.stop();
        box->button(QMessageBox::Ok)->click();
    });
    // First modal: the scan dialog, whose spin boxes are set so the scan asks addresses 2 and 3,
    // as the expected frames show.
    ModalDriver modals{{[](QWidget* modal) {
                            auto* dlg = dynamic_cast<ScaningDlg*>(modal);
                            QVERIFY(dlg != nullptr);
                            dlg->findChildren<QSpinBox*>().at(1)->setValue(3);
                            dlg->findChildren<QSpinBox*>().at(0)->setValue(2);
                            ButtonNamed(dlg, "Run")->click();
                        },
                        [&](QWidget* modal) {
                            box = qobject_cast<QMessageBox*>(modal);
                            ticks_at_open = ticks;
                            frames_at_open = line.emulator.Frames().size();
                            closer.start(5);
                        }}};
    QSignalSpy status(window->side_panel, &SidePanel::SendStatus);
    ButtonNamed(window->side_panel, "Scan")->click();
    // The side panel's "OFF" status marks the end of the scan; it may take up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().at(0).toString() == "OFF", 30000);

    QCOMPARE(modals.BoxTitles(), QStringList{write ? "Write settings:" : "Read settings"});
    QCOMPARE(modals.Unexpected(), 0);
    QVERIFY(ticks >= ticks_at_open + 8);
    // No frame went out while the box was open: the scan's ticks sent nothing during that time.
    QCOMPARE(frames_while_open, std::size_t(0));
    QStringList asked;
    const std::vector<EmuFrame> frames = line.emulator.Frames();
    for (std::size_t i = frames_at_close; i < frames.size(); ++i)
        asked << QString("%1@%2").arg(frames[i].address).arg(frames[i].baud);
    // After the box closed, the scan started over. It asks addresses 2 and 3 at each speed in
    // turn, BaudRate 1 to 4, speed in the outer loop.
    QCOMPARE(asked, (QStringList{"2@1", "3@1", "2@2", "3@2", "2@3", "3@3", "2@4", "3@4"}));
    const std::vector<ConnectionItem>& list = *line.manager->GetDevListPtr();
    // Three entries: the held one plus the two the scan found, each at the speed it answered on.
    QCOMPARE(list.size(), std::size_t(3));
    QCOMPARE(list[1].address, 2u);
    QCOMPARE(list[1].baud_rate, BR_4800);
    QCOMPARE(list[2].address, 3u);
    QCOMPARE(list[2].baud_rate, BR_38400);
    // Column 3 of the table shows the speed in baud for each found device.
    QCOMPARE(window->Table()->item(1, 3)->text(), QString("4800"));
    QCOMPARE(window->Table()->item(2, 3)->text(), QString("38400"));
    QCOMPARE(line.manager->GetSMState(), SM_IDLE);
}

// The user reads a device on one port, starts a scan of another port that
// has a device at the same address and speed, and opens the measurement
// dialog while the scan runs, polling every 100 ms.  The dialog's requests
// and the scan's steps take turns on the one line: each goes out on its own
// port at its own speed, the dialog shows the current device's value, and
// after the dialog closed its line the scan still asks every address once
// and lists every device it found.
void MainWindowTest::measurementDuringAScanUsesItsOwnLine()
{
    Line line;
    // A second emulator behind "ttyUSB1", so the scan's frames and the dialog's frames are logged
    // apart.
    DeviceEmulator scanned;
    QVERIFY(scanned.IsReady());
    line.sysfs.AddUsbSerial("ttyUSB1");
    line.sysfs.AddDevLink("ttyUSB1", scanned.SlavePath());
    // The twin shares the current device's address and speed but measures 7. A dialog showing 42
    // therefore asked the current device's port, not the scanned one.
    const int twin = scanned.AddDevice(DT_F5321_21, 1, BR_9600);
    scanned.AddDevice(DT_F5321_22, 2, BR_19200);
    scanned.SetMeasuredValue(twin, 7);
    const int current = line.List(DT_F5321_21, 1, BR_9600);
    QVERIFY(current >= 0);
    line.emulator.SetMeasuredValue(current, 42);
    auto window = ShownWindow(line);
    QVERIFY(window);
    window->handleSideBtn(0);
    QVERIFY(window->main_panel != nullptr);
    auto* ports = window->side_panel->findChild<QComboBox*>();
    const QString scanned_port = QString::fromStdString(line.sysfs.DevDir() + "ttyUSB1");
    QVERIFY(ports->findText(scanned_port) >= 0);
    // Selecting ttyUSB1 in the side panel's port box makes the scan run there.
    ports->setCurrentIndex(ports->findText(scanned_port));
    // Clearing the logs leaves only the dialog's frames in the first emulator's log.
    line.emulator.ClearLogs();

    QSignalSpy progress(window->side_panel, &SidePanel::SendProgress);
    // On the first progress report, Measure is clicked from the next event-loop tick, so the
    // dialog opens while the scan runs.
    connect(window->side_panel, &SidePanel::SendProgress, this, [&] {
        if (progress.size() == 1)
            QTimer::singleShot(0, window.get(), [&] {
                ButtonNamed(window->main_panel, "Measure")->click();
            });
    });
    QPointer<MeasureDialog> dialog;
    QTimer closer;
    int progress_at_close = -1;
    double shown = 0;
    // Closes the dialog once the current device has received at least four frames, recording the
    // scan's progress and the value shown.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (dialog.isNull() || line.emulator.Frames().size() < 4)
            return;
        closer.stop();
        progress_at_close = progress.last().at(0).toInt();
        shown = dialog->findChild<QLCDNumber*>()->value();
        ButtonNamed(dialog, "Close")->click();
    });
    // The scan dialog's second spin box is set to 5; with the whole range below, that covers
    // addresses 1 to 5.
    ModalDriver modals{{[](QWidget* modal) {
                            auto* dlg = dynamic_cast<ScaningDlg*>(modal);
                            QVERIFY(dlg != nullptr);
                            dlg->findChildren<QSpinBox*>().at(1)->setValue(5);
                            ButtonNamed(dlg, "Run")->click();
                        },
                        [&](QWidget* modal) {
                            dialog = dynamic_cast<MeasureDialog*>(modal);
                            QVERIFY(!dialog.isNull());
                            ButtonNamed(dialog, "Manual")->click();
                            dialog->findChild<QComboBox*>()->setCurrentIndex(0);
                            ButtonNamed(dialog, "Run")->click();
                            closer.start(5);
                        }}};
    QSignalSpy status(window->side_panel, &SidePanel::SendStatus);
    ButtonNamed(window->side_panel, "Scan")->click();
    // The scan takes about 4 s: 18 of its 20 addresses are silent.
    QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().at(0).toString() == "OFF", 60000);

    QCOMPARE(modals.Unexpected(), 0);
    // The dialog closed while the scan was under way, neither before its first step nor after its
    // last.
    QVERIFY(progress_at_close > 0 && progress_at_close < 100);
    QCOMPARE(shown, 42.0);
    // Every frame on the current device's port is an "Ir" request to that device at 9600 baud.
    for (const EmuFrame& frame : line.emulator.Frames()) {
        QCOMPARE(frame.mnemonic, std::string("Ir"));
        QCOMPARE(frame.device, current);
        QCOMPARE(frame.baud, BR_9600);
    }
    QStringList asked;
    QStringList whole_range;
    for (const EmuFrame& frame : scanned.Frames()) {
        QCOMPARE(frame.mnemonic, std::string("Dn"));
        asked << QString("%1@%2").arg(frame.address).arg(frame.baud);
    }
    // Speeds BR_4800 to BR_38400 in the outer loop and addresses 1 to 5 in the inner one: the scan
    // must ask each of these 20 pairs exactly once, in this order.
    for (int baud = BR_4800; baud <= BR_38400; ++baud)
        for (int address = 1; address <= 5; ++address)
            whole_range << QString("%1@%2").arg(address).arg(baud);
    QCOMPARE(asked, whole_range);
    const std::vector<ConnectionItem>& list = *line.manager->GetDevListPtr();
    // The current device plus the two found on ttyUSB1, listed under the scanned port.
    QCOMPARE(list.size(), std::size_t(3));
    QCOMPARE(list[1].port, scanned_port.toStdString());
    QCOMPARE(list[1].address, 1u);
    QCOMPARE(list[1].baud_rate, BR_9600);
    QCOMPARE(list[2].address, 2u);
    QCOMPARE(list[2].baud_rate, BR_19200);
    // Once the scan has ended and the dialog has closed, no port is left open.
    QVERIFY(!line.manager->IsPortOpen());
}

// QTEST_MAIN creates the application object that the widgets need and runs every test slot.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
