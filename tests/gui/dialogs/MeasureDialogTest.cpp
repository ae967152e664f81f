// The measurement dialog against an emulated device: rows and size per model
// and range, manual readings, automatic polling and its end on every way of
// closing the dialog.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/MeasureDialog.h"
#include "support/widgets/DeviceLine.h"

namespace {

// The using-declarations make the protected widgets and the poll timer public, so the tests can
// read and click them directly.
class MeasureProbe : public MeasureDialog {
public:
    using MeasureDialog::MeasureDialog;
    using MeasureDialog::action_btn;
    using MeasureDialog::cancel_btn;
    using MeasureDialog::cold_lbl;
    using MeasureDialog::cold_value_lbl;
    using MeasureDialog::mode_btn;
    using MeasureDialog::period_cmb;
    using MeasureDialog::pid_lbl;
    using MeasureDialog::pid_value_lbl;
    using MeasureDialog::poll_timer;
    using MeasureDialog::status_lbl;
    using MeasureDialog::value_lcd;
};

// Builds the dialog for the device the manager currently holds; the caller owns it through the
// returned unique_ptr.
std::unique_ptr<MeasureProbe> Open(DeviceLine& line)
{
    return std::make_unique<MeasureProbe>(nullptr, line.manager.get(),
                                          line.manager->GetCurDevPtr());
}

}  // namespace

class MeasureDialogTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAndSizePerModel_data();
    void rowsAndSizePerModel();
    void manualReadingShowsValueOrError();
    void autoModeRunsAndStops();
    void closingStopsPolling_data();
    void closingStopsPolling();
};

void MeasureDialogTest::rowsAndSizePerModel_data()
{
    // Each row gives the model, the range written to the emulator as "Id", the expected height and
    // the frames of the first reading. The height grows with the extra rows: 210 with neither "Dt"
    // nor "Py", 245 with one, 280 with both.
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("reading");  // frames of the first reading

    QTest::newRow("67 thermocouple K") << int(DT_F5345_2M) << int(RNG_TC_K) << 245
                                       << QStringList{"Ir", "Dt"};
    QTest::newRow("68 RTD") << int(DT_F5345_3M) << int(RNG_RTD_50M) << 245
                            << QStringList{"Ir", "Py"};
    QTest::newRow("68 thermocouple L") << int(DT_F5345_3M) << int(RNG_TC_L) << 280
                                       << QStringList{"Ir", "Dt", "Py"};
    QTest::newRow("66 voltage") << int(DT_F5345_1M) << int(RNG_UNI_0_100MV) << 210
                                << QStringList{"Ir"};
    QTest::newRow("fixed model") << int(DT_F5321_22) << int(RNG_0_75MV) << 210
                                                   << QStringList{"Ir"};
}

void MeasureDialogTest::rowsAndSizePerModel()
{
    QFETCH(int, model);
    QFETCH(int, range);
    QFETCH(int, height);
    QFETCH(QStringList, reading);

    // "Dt" is set to 235 and "Py" to 421; the labels show them with one decimal place, as 235 ->
    // "023.5" and 421 -> "042.1".
    DeviceLine line{DevType(model)};
    line.emulator.SetSetting(line.id, "Id", range);
    line.emulator.SetSetting(line.id, "Dt", 235);
    line.emulator.SetSetting(line.id, "Py", 421);
    QVERIFY(line.Read());
    auto dialog = Open(line);

    QCOMPARE(dialog->size(), QSize(420, height));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->windowTitle(), QString("Measure result"));
    QCOMPARE(line.Mnemonics(), reading);
    // Label visibility is derived from the frames: a "Dt" frame means the cold row is shown, a
    // "Py" frame the pid row.
    const bool cold = reading.contains("Dt");
    const bool pid = reading.contains("Py");
    QCOMPARE(!dialog->cold_lbl->isHidden(), cold);
    QCOMPARE(!dialog->cold_value_lbl->isHidden(), cold);
    QCOMPARE(!dialog->pid_lbl->isHidden(), pid);
    QCOMPARE(!dialog->pid_value_lbl->isHidden(), pid);
    if (cold)
        QCOMPARE(dialog->cold_value_lbl->text(), QString::fromUtf8("023.5 \u00B0\u0421"));
    if (pid)
        QCOMPARE(dialog->pid_value_lbl->text(), QString("042.1 %"));
    QCOMPARE(dialog->cancel_btn->text(), QString("Close"));
    // The period selector only appears in automatic mode, and the dialog opens in manual mode.
    QVERIFY(dialog->period_cmb->isHidden());
}

void MeasureDialogTest::manualReadingShowsValueOrError()
{
    DeviceLine line(DT_F5345_3M);
    line.emulator.SetSetting(line.id, "Id", RNG_TC_K);
    line.emulator.SetSetting(line.id, "Sp", 1);
    // The raw value 1234 is shown as 123.4 and, further down, -50 as -5.0: one decimal place in
    // both cases.
    line.emulator.SetMeasuredValue(line.id, 1234);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    QVERIFY(!dialog->value_lcd->isHidden());
    QVERIFY(dialog->status_lbl->isHidden());
    QCOMPARE(dialog->value_lcd->value(), 123.4);
    QCOMPARE(dialog->action_btn->text(), QString("Read"));
    QCOMPARE(dialog->mode_btn->text(), QString("Manual"));
    QCOMPARE(dialog->value_lcd->digitCount(), 6);
    QCOMPARE(dialog->value_lcd->styleSheet(),
             QString("  background-color: rgb(0, 0, 0);\n  border: 2px solid rgb(113, 113, 113);\n"
                     "  border-width: 2px;\n  border-radius: 10px;\n  color: rgb(157, 235, 0);"));

    // With the Silent fault the next reading fails; clearing the logs first leaves only that
    // reading's frames to compare.
    line.emulator.SetFault(line.id, EmuFault::Silent);
    line.emulator.ClearLogs();
    dialog->action_btn->click();
    // The failed reading still sends all three frames, and each of the three value fields then
    // shows ERROR while the LCD gives way to the status label.
    QCOMPARE(line.Mnemonics(), (QStringList{"Ir", "Dt", "Py"}));
    QVERIFY(dialog->value_lcd->isHidden());
    QVERIFY(!dialog->status_lbl->isHidden());
    QCOMPARE(dialog->status_lbl->text(), QString("ERROR"));
    QCOMPARE(dialog->cold_value_lbl->text(), QString("ERROR"));
    QCOMPARE(dialog->pid_value_lbl->text(), QString("ERROR"));

    // Clearing the fault and reading again restores the LCD, so the error view does not persist.
    line.emulator.ClearFault(line.id);
    line.emulator.SetMeasuredValue(line.id, -50);
    dialog->action_btn->click();
    QVERIFY(!dialog->value_lcd->isHidden());
    QVERIFY(dialog->status_lbl->isHidden());
    QCOMPARE(dialog->value_lcd->value(), -5.0);
}

// Russian texts tell the two "Run" words apart.
void MeasureDialogTest::autoModeRunsAndStops()
{
    DeviceLine line(DT_F5321_21, ManagerObj::kLanguageRussian);
    QVERIFY(line.Read());
    auto dialog = Open(line);

    // Switching to automatic mode shows six periods; the default entry matches the 1000 ms timer
    // interval checked below.
    dialog->mode_btn->click();
    QVERIFY(!dialog->period_cmb->isHidden());
    QCOMPARE(dialog->period_cmb->count(), 6);
    QCOMPARE(dialog->period_cmb->currentText(), QString::fromUtf8("1 сек"));
    QCOMPARE(dialog->mode_btn->text(), line.Word(EW_AUTO));
    QCOMPARE(dialog->action_btn->text(), line.Word(EW_MEASURE_RUN));
    QVERIFY(line.Word(EW_MEASURE_RUN) != line.Word(EW_RUN));

    // While polling runs, the mode button and the period list are disabled; stopping enables them
    // again.
    dialog->action_btn->click();
    QVERIFY(dialog->poll_timer->isActive());
    QCOMPARE(dialog->poll_timer->interval(), 1000);
    QCOMPARE(dialog->action_btn->text(), line.Word(EW_STOP));
    QVERIFY(!dialog->mode_btn->isEnabled());
    QVERIFY(!dialog->period_cmb->isEnabled());

    dialog->action_btn->click();
    QVERIFY(!dialog->poll_timer->isActive());
    // After a stop the button shows the plain Run word, not the one shown on first entering
    // automatic mode.
    QCOMPARE(dialog->action_btn->text(), line.Word(EW_RUN));
    QVERIFY(dialog->mode_btn->isEnabled());
    QVERIFY(dialog->period_cmb->isEnabled());

    // A period chosen while stopped applies at the next run; ticks read the device.
    dialog->period_cmb->setCurrentIndex(0);
    line.emulator.ClearLogs();
    dialog->action_btn->click();
    // Index 0 gives a 100 ms interval; no frames right after the start show that reading happens
    // on ticks, and three "Ir" frames within 3 s show that the ticks keep reading.
    QCOMPARE(dialog->poll_timer->interval(), 100);
    QVERIFY(line.Mnemonics().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(line.Mnemonics().count("Ir") >= 3, 3000);
    dialog->action_btn->click();

    // Back in manual mode the period list hides and the manual texts return.
    dialog->mode_btn->click();
    QVERIFY(dialog->period_cmb->isHidden());
    QCOMPARE(dialog->mode_btn->text(), line.Word(EW_MANUAL));
    QCOMPARE(dialog->action_btn->text(), line.Word(EW_READ));
}

void MeasureDialogTest::closingStopsPolling_data()
{
    QTest::addColumn<int>("path");
    // The path number selects how the test closes the dialog: 0 the Close button, 1 close(), 2 the
    // Escape key.
    QTest::newRow("Close button") << 0;
    QTest::newRow("window close") << 1;
    QTest::newRow("Escape key") << 2;
}

void MeasureDialogTest::closingStopsPolling()
{
    QFETCH(int, path);
    DeviceLine line(DT_F5321_21);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    // Application modality plus exec() give a real modal loop, so each closing path must end exec
    // before the timer is checked.
    dialog->setWindowModality(Qt::ApplicationModal);
    MeasureProbe* probe = dialog.get();

    // A zero-delay single shot runs inside exec's loop, so 100 ms polling starts while the dialog
    // is already modal.
    QTimer::singleShot(0, probe, [probe] {
        probe->mode_btn->click();
        probe->period_cmb->setCurrentIndex(0);
        probe->action_btn->click();
    });
    // Closed once the timer has read the device three times, however long
    // a loaded machine takes for that (at most 10 s).
    QElapsedTimer since;
    since.start();
    QTimer watch;
    // The watcher checks every 20 ms and stops itself before closing, so the close is issued only
    // once; using probe as context ties the connection to the dialog.
    QObject::connect(&watch, &QTimer::timeout, probe, [&, probe, path] {
        if (line.Mnemonics().count("Ir") < 3 && since.elapsed() < 10000)
            return;
        watch.stop();
        if (path == 0)
            probe->cancel_btn->click();
        else if (path == 1)
            probe->close();
        else
            QTest::keyClick(probe, Qt::Key_Escape);
    });
    watch.start(20);
    // Every closing path must make exec return 0.
    QCOMPARE(dialog->exec(), 0);

    QVERIFY(!dialog->poll_timer->isActive());
    const int polled = line.Mnemonics().count("Ir");
    QVERIFY2(polled >= 3, "the timer read the device while the dialog was open");
    // Waiting 350 ms, more than three 100 ms periods, with an unchanged "Ir" count shows no tick
    // read the device after closing.
    QTest::qWait(350);
    QCOMPARE(line.Mnemonics().count("Ir"), polled);
}

QTEST_MAIN(MeasureDialogTest)
#include "MeasureDialogTest.moc"
