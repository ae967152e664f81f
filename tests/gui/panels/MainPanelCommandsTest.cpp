// The settings panel's device commands against an emulated device: the
// write run with its status, progress and end signal, Rollback and Read, and
// the measurement, set-value and calibration dialogs with the write-first
// question and the port closed afterwards.
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include "MainPanelProbe.h"
#include "gui/dialogs/CalibrationDlg.h"
#include "gui/dialogs/DiMeasureDlg.h"
#include "gui/dialogs/MeasureDialog.h"

namespace {

// What the panel told the window.
struct Heard {
    // The lambdas capture this, so a Heard must stay where it was built while the panel can emit;
    // ReadPanel keeps it on the heap for that.
    explicit Heard(MainPanel* panel)
    {
        QObject::connect(panel, &MainPanel::ButtonSignal, [this](Signals id) { requests << id; });
        QObject::connect(panel, &MainPanel::SendStatus,
                         [this](const QString& text) { statuses << text; });
        QObject::connect(panel, &MainPanel::SendProgress,
                         [this](unsigned value) { progress << value; });
    }

    QList<int> requests;
    QStringList statuses;
    QList<unsigned> progress;
};

// A read fixed-input device with a panel over it.
struct ReadPanel {
    // The device is read before the panel is built, so the panel starts from read settings; ready
    // records whether the read worked, and each test checks it first. Heard connects last, so
    // nothing emitted during building is recorded.
    explicit ReadPanel(DevType model) : line(model)
    {
        ready = line.Read();
        panel = line.Build();
        heard = std::make_unique<Heard>(panel.get());
    }

    Bench line;
    bool ready = false;
    std::unique_ptr<PanelProbe> panel;
    std::unique_ptr<Heard> heard;
};

// Every write attempt that ran, whether it succeeded or failed, must produce exactly this one
// request.
const QList<int> kWriteFinished{SIGNALS_WRITE_FINISHED};

}  // namespace

class MainPanelCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void writeWithNothingMarked();
    void writeOneChange();
    void writeFailureKeepsMarks();
    void writeWithoutCurrentDevice();
    void rollbackAndReadOnlyAsk_data();
    void rollbackAndReadOnlyAsk();
    void measureAsksFirstAndCloseOpensNothing();
    void measureAfterWrite_data();
    void measureAfterWrite();
    void measureWithoutQuestion();
    void measureOnDiModel();
    void calibrationClosesPort();
};

void MainPanelCommandsTest::writeWithNothingMarked()
{
    ReadPanel r{DT_F5321_21};
    QVERIFY(r.ready);
    // An empty handler list means no modal box is expected; Unexpected counts any that appeared.
    ModalDriver driver{{}};
    r.panel->write_btn->click();

    // With no marked setting only "Dn" is sent, yet the progress still ends at 100, the state
    // machine returns to idle and the port is closed.
    QCOMPARE(r.line.Mnemonics(), QStringList{"Dn"});
    QCOMPARE(r.heard->statuses, (QStringList{"Write settings:", "OFF"}));
    QCOMPARE(r.heard->requests, kWriteFinished);
    QVERIFY(!r.heard->progress.isEmpty());
    QCOMPARE(r.heard->progress.last(), 100u);
    QCOMPARE(r.line.manager->GetSMState(), SM_IDLE);
    QVERIFY(!r.line.manager->IsPortOpen());
    QCOMPARE(driver.Unexpected(), 0);
}

void MainPanelCommandsTest::writeOneChange()
{
    ReadPanel r{DT_F5321_21};
    QVERIFY(r.ready);
    // Changing the averaging spin marks "Si", and the write button gets an icon while a change is
    // pending.
    r.panel->avg_spin->setValue(5);
    QVERIFY(!r.panel->write_btn->icon().isNull());

    r.panel->write_btn->click();

    // The marked setting is written after "Dn" and the emulator now holds 5; the mark clears and
    // the icon goes.
    QCOMPARE(r.line.Mnemonics(), (QStringList{"Dn", "Si"}));
    QCOMPARE(r.line.emulator.GetSetting(r.line.id, "Si"), 5);
    QVERIFY(!r.line.manager->HasChanges());
    QVERIFY(r.panel->write_btn->icon().isNull());
    QCOMPARE(r.heard->requests, kWriteFinished);
}

void MainPanelCommandsTest::writeFailureKeepsMarks()
{
    ReadPanel r{DT_F5321_21};
    QVERIFY(r.ready);
    // With writes refused, exactly one message box is expected, and its title and text are
    // recorded in box.
    r.line.emulator.SetFault(r.line.id, EmuFault::RefuseWrites);
    r.panel->avg_spin->setValue(5);
    r.panel->disc_bright_spin->setValue(3);
    BoxSeen box;
    ModalDriver driver{{AnswerBox("", &box)}};

    r.panel->write_btn->click();

    QCOMPARE(driver.Served(), 1);
    QCOMPARE(box.title, r.line.Word(EW_WRITE_SETTINGS));
    QCOMPARE(box.text, r.line.Word(EW_ERR_WRITE));
    // The error appears in the box while the manager's error message stays empty; both marks and
    // the icon remain, so the changes can be written again.
    QVERIFY(r.line.manager->GetErrMsg().empty());
    QVERIFY(r.line.Changed("Si"));
    QVERIFY(r.line.Changed("Ba"));
    QVERIFY(!r.panel->write_btn->icon().isNull());
    QCOMPARE(r.heard->requests, kWriteFinished);
    QCOMPARE(r.heard->statuses.last(), QString("OFF"));
    QCOMPARE(r.line.manager->GetSMState(), SM_IDLE);
    QVERIFY(!r.line.manager->IsPortOpen());
}

void MainPanelCommandsTest::writeWithoutCurrentDevice()
{
    // Without Read the manager has no current device, so the write stops with the not-found box,
    // keeps the mark and still sends write-finished.
    Bench bench{DT_F5321_21};
    auto panel = bench.Build();
    Heard heard{panel.get()};
    panel->avg_spin->setValue(5);
    BoxSeen box;
    ModalDriver driver{{AnswerBox("", &box)}};

    panel->write_btn->click();

    QCOMPARE(box.text, bench.Word(EW_ERR_DEVICE_NOT_FOUND));
    QVERIFY(bench.Changed("Si"));
    QVERIFY(!panel->write_btn->icon().isNull());
    QCOMPARE(heard.requests, kWriteFinished);
    QCOMPARE(driver.Unexpected(), 0);
}

void MainPanelCommandsTest::rollbackAndReadOnlyAsk_data()
{
    QTest::addColumn<bool>("rollback");
    QTest::addColumn<int>("request");
    QTest::newRow("rollback") << true << int(SIGNALS_ROLLBACK_SETTINGS);
    QTest::newRow("read") << false << int(SIGNALS_REREAD_SETTINGS);
}

void MainPanelCommandsTest::rollbackAndReadOnlyAsk()
{
    QFETCH(bool, rollback);
    QFETCH(int, request);

    ReadPanel r{DT_F5321_21};
    QVERIFY(r.ready);
    r.panel->avg_spin->setValue(5);
    (rollback ? r.panel->rollback_btn : r.panel->read_btn)->click();

    // Rollback and Read only pass their request on: no status, no frames, and the pending value 5
    // stays in the device object.
    QCOMPARE(r.heard->requests, QList<int>{request});
    QVERIFY(r.heard->statuses.isEmpty());
    QVERIFY(r.line.Mnemonics().isEmpty());
    QCOMPARE(r.line.dev().GetAvgPeriod(), 5u);  // the window does the work
    QVERIFY(r.line.Changed("Si"));
}

void MainPanelCommandsTest::measureAsksFirstAndCloseOpensNothing()
{
    ReadPanel r{DT_F5321_21};
    QVERIFY(r.ready);
    // Changing the point selector marks "Sp"; with that mark pending, Measure asks to write first.
    r.panel->point_cmb->setCurrentIndex(1);
    BoxSeen box;
    ModalDriver driver{{AnswerBox("Close", &box)}};

    r.panel->measure_btn->click();

    QCOMPARE(box.title, QString("Measure Dlg"));
    QCOMPARE(box.text, QString("You need to write new settings first"));
    QCOMPARE(box.style, QString("QLabel{min-width:250 px;}"));
    // Close has NoRole and Write AcceptRole; answering Close sends nothing, opens no dialog and
    // keeps the mark.
    QCOMPARE(box.buttons, (QStringList{BoxButton("Close", QMessageBox::NoRole),
                                       BoxButton("Write", QMessageBox::AcceptRole)}));
    QCOMPARE(driver.Unexpected(), 0);
    QVERIFY(r.line.Mnemonics().isEmpty());
    QVERIFY(r.line.Changed("Sp"));
    QVERIFY(r.heard->requests.isEmpty());
}

void MainPanelCommandsTest::measureAfterWrite_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::newRow("write succeeds") << false;
    QTest::newRow("write fails") << true;
}

void MainPanelCommandsTest::measureAfterWrite()
{
    QFETCH(bool, refuse);

    ReadPanel r{DT_F5321_21};
    QVERIFY(r.ready);
    if (refuse)
        r.line.emulator.SetFault(r.line.id, EmuFault::RefuseWrites);
    r.panel->point_cmb->setCurrentIndex(1);
    bool measured = false;
    // The handlers run in order: answer Write, dismiss the write-error box when the write fails,
    // then close the measure dialog. The close step reopens the port, so the final check shows the
    // panel closes it after the dialog.
    std::vector<ModalDriver::Handler> steps{AnswerBox("Write")};
    if (refuse)
        steps.push_back(AnswerBox(""));
    steps.push_back(CloseDialog<MeasureDialog>(&measured, [&] { r.line.manager->OpenPort(); }));
    ModalDriver driver{steps};

    r.panel->measure_btn->click();

    QCOMPARE(driver.Served(), int(steps.size()));
    QVERIFY(measured);
    // The write sends "Dn" then "Sp"; on failure the mark and the icon remain, and either way the
    // dialog pointer is cleared afterwards.
    QCOMPARE(r.line.Mnemonics().mid(0, 2), (QStringList{"Dn", "Sp"}));
    QCOMPARE(r.line.Changed("Sp"), refuse);
    QCOMPARE(r.panel->write_btn->icon().isNull(), !refuse);
    QCOMPARE(r.heard->requests, kWriteFinished);
    QVERIFY(r.panel->measure_dlg.isNull());
    QVERIFY(!r.line.manager->IsPortOpen());
}

void MainPanelCommandsTest::measureWithoutQuestion()
{
    ReadPanel r{DT_F5321_21};
    QVERIFY(r.ready);
    // A pending "Ba" mark does not trigger the question: the dialog opens directly, the mark stays
    // and no request goes out.
    r.panel->disc_bright_spin->setValue(3);
    bool measured = false;
    ModalDriver driver{{CloseDialog<MeasureDialog>(&measured)}};

    r.panel->measure_btn->click();

    QVERIFY(measured);
    QCOMPARE(driver.Unexpected(), 0);
    QVERIFY(r.line.Changed("Ba"));
    QVERIFY(r.heard->requests.isEmpty());
}

void MainPanelCommandsTest::measureOnDiModel()
{
    // On the DI model Measure opens DiMeasureDlg; afterwards the panel's pointer is cleared and
    // the port closed, even though the handler reopened it.
    ReadPanel r{DT_DI5321_2};
    QVERIFY(r.ready);
    bool set_value = false;
    ModalDriver driver{
        {CloseDialog<DiMeasureDlg>(&set_value, [&] { r.line.manager->OpenPort(); })}};

    r.panel->measure_btn->click();

    QVERIFY(set_value);
    QVERIFY(r.panel->di_measure_dlg.isNull());
    QVERIFY(!r.line.manager->IsPortOpen());
}

void MainPanelCommandsTest::calibrationClosesPort()
{
    ReadPanel r{DT_F5321_23};
    QVERIFY(r.ready);
    bool calibrating = false;
    // The calibration dialog ends the same way: the handler reopens the port, yet the panel closes
    // it and clears calib_dlg.
    ModalDriver driver{
        {CloseDialog<CalibrationDlg>(&calibrating, [&] { r.line.manager->OpenPort(); })}};

    r.panel->calib_btn->click();

    QVERIFY(calibrating);
    QVERIFY(r.panel->calib_dlg.isNull());
    QVERIFY(!r.line.manager->IsPortOpen());
    QCOMPARE(driver.Unexpected(), 0);
}

QTEST_MAIN(MainPanelCommandsTest)
#include "MainPanelCommandsTest.moc"
