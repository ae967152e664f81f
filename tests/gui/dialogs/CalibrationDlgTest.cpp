// The calibration dialog against an emulated device: rows and range lists
// per model, the two-point step machine with its failures, the question on
// closing mid-calibration, the cold-junction field and switches, and the
// single reads.
#include <QComboBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>

#include "gui/dialogs/CalibrationDlg.h"
#include "support/widgets/DeviceLine.h"
#include "support/widgets/ModalDriver.h"
#include "support/widgets/ModalHandlers.h"

namespace {

// Lifts the dialog's protected widgets and step state into public scope with using-declarations,
// so cases can click and inspect them directly.
class CalibProbe : public CalibrationDlg {
public:
    using CalibrationDlg::CalibrationDlg;
    using CalibrationDlg::apply_btn;
    using CalibrationDlg::cancel_btn;
    using CalibrationDlg::crc_btn;
    using CalibrationDlg::crc_lbl;
    using CalibrationDlg::desc_lbl;
    using CalibrationDlg::range_cmb;
    using CalibrationDlg::read_btn;
    using CalibrationDlg::signal_cmb;
    using CalibrationDlg::signal_lbl;
    using CalibrationDlg::step;
    using CalibrationDlg::step_btn;
    using CalibrationDlg::txc_edit;
    using CalibrationDlg::txc_lbl;
    using CalibrationDlg::txc_off_btn;
    using CalibrationDlg::txc_on_btn;
    using CalibrationDlg::txc_write_btn;
    using CalibrationDlg::value_lbl;
    using CalibrationDlg::value_lcd;

    // True only when all five cold-junction widgets share the label's hidden flag and that flag is
    // off. isHidden reflects explicit hiding, so this works on a dialog never shown, where
    // isVisible would be false for all of them.
    bool TxcShown() const
    {
        for (const QWidget* widget : std::initializer_list<const QWidget*>{
                 txc_lbl, txc_edit, txc_write_btn, txc_on_btn, txc_off_btn}) {
            if (widget->isHidden() != txc_lbl->isHidden())
                return false;
        }
        return !txc_lbl->isHidden();
    }

    // The controls a calibration under way disables.
    bool ChoiceEnabled() const
    {
        // True only if all four are enabled; false means just that one of them is disabled, which
        // is why the first calibration step also checks each control on its own.
        return read_btn->isEnabled() && signal_cmb->isEnabled() && range_cmb->isEnabled() &&
               txc_write_btn->isEnabled();
    }

    QStringList RangeItems() const
    {
        QStringList items;
        for (int i = 0; i < range_cmb->count(); ++i)
            items << range_cmb->itemText(i);
        return items;
    }
};

std::unique_ptr<CalibProbe> Open(DeviceLine& line)
{
    // The dialog has no parent and is owned by the returned pointer, so it is destroyed when the
    // case ends; it works on the line's manager and that manager's current device.
    return std::make_unique<CalibProbe>(nullptr, line.manager.get(),
                                        line.manager->GetCurDevPtr());
}

// The description shown while idle, both right after opening and after a calibration ends or
// fails.
const QString kIdleText = "Select range.\nPress Start to begin";

}  // namespace

class CalibrationDlgTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAndRangesPerModel_data();
    void rowsAndRangesPerModel();
    void signalChoiceRefillsRanges();
    void rangeOutsideListStartsAtFirstItem();
    void stepMachineCalibratesBothPoints();
    void failedStepWarnsAndReturnsToIdle_data();
    void failedStepWarnsAndReturnsToIdle();
    void closeMidCalibrationAsks_data();
    void closeMidCalibrationAsks();
    void closingWithoutQuestion_data();
    void closingWithoutQuestion();
    void coldJunctionInputRule_data();
    void coldJunctionInputRule();
    void coldJunctionSwitch_data();
    void coldJunctionSwitch();
    void readValueAndChecksum();
};

void CalibrationDlgTest::rowsAndRangesPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("signal");  // -1: no signal row
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("txc");    // cold-junction widgets shown, value read at once

    const QStringList uni_voltage = {"0 - 100 мВ", "0 - 1 В", "0 - 10 В", "2 - 10 В",
                                     "±100 мВ",    "±1 В",    "±10 В"};
    // Fixed models hide the signal row and are 315 high; universal ones show it and are 385. index
    // is where the device's range sits in the list, e.g. RNG_2_10V is the second item, index 1, of
    // the 10 V group.
    QTest::newRow("fixed 10 V group") << int(DT_F5321_21) << int(RNG_2_10V) << 315 << -1
                                      << QStringList{"0 - 10 В", "2 - 10 В", "±10 В"} << 1
                                      << false;
    QTest::newRow("fixed mA group")
        << int(DT_F5321_23) << int(RNG_4_20MA) << 315 << -1
        << QStringList{"0 - 5 мА", "0 - 20 мА", "4 - 20 мА", "±5 мА", "±20 мА"} << 2 << false;
    QTest::newRow("universal voltage") << int(DT_F5345_1M) << int(RNG_UNI_0_10V) << 385 << 0
                                       << uni_voltage << 2 << false;
    QTest::newRow("universal current") << int(DT_F5345_1M) << int(RNG_PM20MA) << 385 << 1
                                       << QStringList{"0 - 5 мА", "0 - 20 мА", "4 - 20 мА",
                                                      "±5 мА", "±20 мА"}
                                       << 4 << false;
    QTest::newRow("universal thermocouple") << int(DT_F5345_2M) << int(RNG_TC_L) << 385 << 2
                                            << QStringList{"ТП тип К", "ТП тип L"} << 1 << true;
    QTest::newRow("universal RTD") << int(DT_F5345_3M) << int(RNG_RTD_100P) << 385 << 3
                                   << QStringList{"ТС 50М", "ТС 50М*", "ТС 50П", "ТС 50П*",
                                                  "ТС 100П", "ТС 100П*"}
                                   << 4 << false;
}

void CalibrationDlgTest::rowsAndRangesPerModel()
{
    QFETCH(int, model);
    QFETCH(int, range);
    QFETCH(int, height);
    QFETCH(int, signal);
    QFETCH(QStringList, ranges);
    QFETCH(int, index);
    QFETCH(bool, txc);

    DeviceLine line{DevType(model)};
    // The range goes into the emulated device before Read, so the dialog opens on it.
    line.emulator.SetSetting(line.id, "Id", range);
    QVERIFY(line.Read());
    auto dialog = Open(line);

    QCOMPARE(dialog->size(), QSize(420, height));
    QCOMPARE(dialog->windowTitle(), QString("Calibration"));
    QCOMPARE(dialog->signal_lbl->isHidden(), signal < 0);
    QCOMPARE(dialog->signal_cmb->isHidden(), signal < 0);
    if (signal >= 0) {
        QCOMPARE(dialog->signal_cmb->count(), 4);
        QCOMPARE(dialog->signal_cmb->currentIndex(), signal);
    }
    QCOMPARE(dialog->RangeItems(), ranges);
    QCOMPARE(dialog->range_cmb->currentIndex(), index);
    QCOMPARE(dialog->TxcShown(), txc);
    // Only the thermocouple row expects a single "Dt" frame in the log; the others expect none.
    QCOMPARE(line.Mnemonics(), txc ? QStringList{"Dt"} : QStringList{});
    if (txc)
        QCOMPARE(dialog->txc_edit->text(), QString("+023.5"));

    QCOMPARE(dialog->desc_lbl->text(), kIdleText);
    QCOMPARE(dialog->step_btn->text(), QString("Start"));
    QCOMPARE(dialog->value_lbl->text(), QString("- - - -"));
    QCOMPARE(dialog->crc_lbl->text(), QString("- - - -"));
    // Before any read the value and checksum show the placeholder, and the LCD and Apply button
    // are hidden.
    QVERIFY(dialog->value_lcd->isHidden());
    QVERIFY(dialog->apply_btn->isHidden());
    QCOMPARE(dialog->cancel_btn->text(), QString("Close"));
}

void CalibrationDlgTest::signalChoiceRefillsRanges()
{
    DeviceLine line(DT_F5345_2M);
    line.emulator.SetSetting(line.id, "Id", RNG_TC_K);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    // Clearing the log here makes the checks below see only frames caused by the changes that
    // follow.
    line.emulator.ClearLogs();

    dialog->signal_cmb->setCurrentIndex(0);
    QCOMPARE(dialog->range_cmb->count(), 7);
    // Voltage gives the seven-item list with the first selected, and picking another range sends
    // nothing to the device.
    QCOMPARE(dialog->range_cmb->currentIndex(), 0);
    QVERIFY(!dialog->TxcShown());
    dialog->range_cmb->setCurrentIndex(3);
    QVERIFY(line.Mnemonics().isEmpty());

    dialog->signal_cmb->setCurrentIndex(2);
    QCOMPARE(dialog->RangeItems(), (QStringList{"ТП тип К", "ТП тип L"}));
    QVERIFY(dialog->TxcShown());
    // Only the thermocouple signal shows the cold-junction field, which is read with one "Dt"
    // frame.
    QCOMPARE(line.Mnemonics(), QStringList{"Dt"});

    // The chosen range is what the first device step sends: 4 - 20 mA is group 2, index 3.
    dialog->signal_cmb->setCurrentIndex(1);
    dialog->range_cmb->setCurrentIndex(2);
    dialog->step_btn->click();
    QCOMPARE(dialog->desc_lbl->text(),
             QString("Start of range calibration:\nSet value: +00 000 мА"));
    // The first press only shows the zero prompt; the second sends the chosen range.
    dialog->step_btn->click();
    QCOMPARE(line.Values("Id"), QStringList{"23"});
}

// The current range of a fixed model outside its group's list.
void CalibrationDlgTest::rangeOutsideListStartsAtFirstItem()
{
    DeviceLine line(DT_F5321_21);
    QVERIFY(line.Read());
    line.manager->GetCurDevPtr()->SetRange(RNG_0_20MA);
    auto dialog = Open(line);

    // The dialog falls back to the list's first item, and that item's code is what the steps send,
    // the same "14" as in stepMachineCalibratesBothPoints.
    QCOMPARE(dialog->range_cmb->currentIndex(), 0);
    dialog->step_btn->click();
    dialog->step_btn->click();
    QCOMPARE(line.Values("Id"), QStringList{"14"});
    QCOMPARE(dialog->desc_lbl->text(),
             QString("End of range calibration:\nSet value: +10 500 мВ"));
}

void CalibrationDlgTest::stepMachineCalibratesBothPoints()
{
    DeviceLine line(DT_F5321_21);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    QVERIFY(dialog->ChoiceEnabled());

    // Press one enters the zero point without touching the device and locks read, range, signal
    // and cold-junction write, while checksum and cold-junction switch stay usable.
    dialog->step_btn->click();
    QCOMPARE(dialog->step, CALIB_ZERO);
    QVERIFY(line.Mnemonics().isEmpty());
    QCOMPARE(dialog->step_btn->text(), QString("Start of range calibration"));
    QCOMPARE(dialog->desc_lbl->text(),
             QString("Start of range calibration:\nSet value: +00 000 мВ"));
    QVERIFY(!dialog->read_btn->isEnabled());
    QVERIFY(!dialog->range_cmb->isEnabled());
    QVERIFY(!dialog->signal_cmb->isEnabled());
    QVERIFY(!dialog->txc_write_btn->isEnabled());
    QVERIFY(dialog->crc_btn->isEnabled());
    QVERIFY(dialog->txc_on_btn->isEnabled());

    // Press two sends the range, switches calibration on with Rc 1 and sends Cb, moving to the end
    // point.
    dialog->step_btn->click();
    QCOMPARE(dialog->step, CALIB_MAX);
    QCOMPARE(line.Mnemonics(), (QStringList{"Id", "Rc", "Cb"}));
    QCOMPARE(line.Values("Id"), QStringList{"14"});
    QCOMPARE(line.Values("Rc"), QStringList{"1"});
    QCOMPARE(dialog->step_btn->text(), QString("End of range calibration"));
    QCOMPARE(dialog->desc_lbl->text(),
             QString("End of range calibration:\nSet value: +10 500 мВ"));
    QVERIFY(!dialog->ChoiceEnabled());

    // Press three sends Ce, switches calibration off with Rc 0 and unlocks the choice; the log was
    // never cleared, so it holds all five frames in order.
    dialog->step_btn->click();
    QCOMPARE(dialog->step, CALIB_IDLE);
    QCOMPARE(line.Mnemonics(), (QStringList{"Id", "Rc", "Cb", "Ce", "Rc"}));
    QCOMPARE(line.Values("Rc"), (QStringList{"1", "0"}));
    QCOMPARE(dialog->step_btn->text(), QString("Start"));
    QCOMPARE(dialog->desc_lbl->text(), kIdleText);
    QVERIFY(dialog->ChoiceEnabled());
}

void CalibrationDlgTest::failedStepWarnsAndReturnsToIdle_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("only");    // the one mnemonic the fault hits, or all
    QTest::addColumn<int>("presses");     // good presses before the failing one
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("sent");  // frames of the failing press

    // presses counts the good presses before the fault: one reaches the zero point, two the end
    // point. A failing press stops at the failed frame, so a refused Rc leaves Id as the only
    // earlier frame.
    QTest::newRow("range refused") << int(EmuFault::RefuseWrites) << QString() << 1
                                   << "Write error" << QStringList{"Id"};
    QTest::newRow("calibration mode refused") << int(EmuFault::RefuseWrites) << "Rc" << 1
                                              << "Write error" << QStringList{"Id", "Rc"};
    QTest::newRow("silent at the start point") << int(EmuFault::Silent) << QString() << 1
                                               << "Connection error" << QStringList{"Id"};
    QTest::newRow("end point refused") << int(EmuFault::RefuseWrites) << "Ce" << 2
                                       << "Write error" << QStringList{"Ce"};
}

void CalibrationDlgTest::failedStepWarnsAndReturnsToIdle()
{
    QFETCH(int, fault);
    QFETCH(QString, only);
    QFETCH(int, presses);
    QFETCH(QString, error);
    QFETCH(QStringList, sent);

    DeviceLine line(DT_F5321_21);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    for (int i = 0; i < presses; ++i)
        dialog->step_btn->click();
    // Clearing the log before arming the fault keeps sent to the failing press alone.
    line.emulator.ClearLogs();
    EmuFaultConfig config{EmuFault(fault)};
    // An empty string leaves the fault on every mnemonic.
    config.only_mnemonic = only.toStdString();
    line.emulator.SetFault(line.id, config);

    BoxSeen box;
    // The driver answers the expected warning with OK and records what the box showed in box.
    ModalDriver driver{{AnswerBox("OK", &box)}};
    dialog->step_btn->click();
    QCOMPARE(driver.Served(), 1);
    QCOMPARE(box.title, QString("Calibration"));
    QCOMPARE(box.text, error);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons.size(), 1);
    // The dialog reports the failure in its own box; the manager's error message is expected to be
    // empty.
    QVERIFY(line.manager->GetErrMsg().empty());

    QCOMPARE(line.Mnemonics(), sent);
    // Whichever step failed, the dialog returns to idle with the choice unlocked.
    QCOMPARE(dialog->step, CALIB_IDLE);
    QCOMPARE(dialog->step_btn->text(), QString("Start"));
    QCOMPARE(dialog->desc_lbl->text(), kIdleText);
    QVERIFY(dialog->ChoiceEnabled());
}

void CalibrationDlgTest::closeMidCalibrationAsks_data()
{
    QTest::addColumn<QString>("answer");  // empty: Escape (the box has no OK button)
    QTest::addColumn<bool>("silent");     // the device no longer answers
    QTest::addColumn<bool>("closed");

    QTest::newRow("Close keeps the step") << "Close" << false << false;
    QTest::newRow("Escape keeps the step") << QString() << false << false;
    QTest::newRow("Abort switches calibration off") << "Abort" << false << true;
    // In this row the device is silent, yet the dialog still closes and the Rc 0 frame still
    // appears in the log.
    QTest::newRow("Abort closes even when refused") << "Abort" << true << true;
}

void CalibrationDlgTest::closeMidCalibrationAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, silent);
    QFETCH(bool, closed);

    DeviceLine line(DT_F5321_21);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    dialog->show();
    // Two presses put the dialog at the end point, where calibration is switched on.
    dialog->step_btn->click();
    dialog->step_btn->click();
    QCOMPARE(dialog->step, CALIB_MAX);
    line.emulator.ClearLogs();
    if (silent)
        line.emulator.SetFault(line.id, EmuFault::Silent);

    BoxSeen box;
    ModalDriver driver{{AnswerBox(answer, &box)}};
    dialog->cancel_btn->click();
    QCOMPARE(driver.Served(), 1);
    QCOMPARE(box.title, QString("Calibration Dialog"));
    QCOMPARE(box.text, QString("Calibration process not completed!"));
    QCOMPARE(box.info, QString("Do you realy want to abort calibration?"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // Abort carries the accept role and Close no role.
    QCOMPARE(box.buttons, (QStringList{BoxButton("Abort", QMessageBox::AcceptRole),
                                       BoxButton("Close", QMessageBox::NoRole)}));

    // Only Abort closes the dialog and sends Rc 0; Close and Escape leave the step and its button
    // text unchanged.
    QCOMPARE(dialog->isVisible(), !closed);
    QCOMPARE(line.Values("Rc"), closed ? QStringList{"0"} : QStringList{});
    if (!closed) {
        QCOMPARE(dialog->step, CALIB_MAX);
        QCOMPARE(dialog->step_btn->text(), QString("End of range calibration"));
    }
}

void CalibrationDlgTest::closingWithoutQuestion_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("path");  // 0 Close button, 1 window close, 2 Escape key

    QTest::newRow("Close button when idle") << 0 << 0;
    // At the start point no frame has gone to the device, as stepMachineCalibratesBothPoints
    // checks.
    QTest::newRow("window close at the start point") << 1 << 1;
    QTest::newRow("Escape at the end point") << 2 << 2;
}

void CalibrationDlgTest::closingWithoutQuestion()
{
    QFETCH(int, presses);
    QFETCH(int, path);

    DeviceLine line(DT_F5321_21);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    dialog->show();
    for (int i = 0; i < presses; ++i)
        dialog->step_btn->click();
    line.emulator.ClearLogs();

    // The driver is armed with a Close answer only to prove no box appears: Served must stay 0.
    ModalDriver driver{{AnswerBox("Close")}};
    if (path == 0)
        dialog->cancel_btn->click();
    else if (path == 1)
        dialog->close();
    else
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // Waits briefly so a box posted through the event loop would have time to show.
    QTest::qWait(50);
    QCOMPARE(driver.Served(), 0);
    QVERIFY(!dialog->isVisible());
    QVERIFY(line.Mnemonics().isEmpty());
}

void CalibrationDlgTest::coldJunctionInputRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // The rows fit reading the kept digits as tenths clamped to 100.0: "7" gives 0.7, "23.5" gives
    // 235 tenths or 23.5, and "12.34" gives 1234 tenths, 123.4, clamped to +100.0.
    QTest::newRow("above the limit") << "2000" << "+100.0";
    QTest::newRow("point dropped, then clamped") << "12.34" << "+100.0";
    QTest::newRow("tenths") << "7" << "+000.7";
    QTest::newRow("sign dropped") << "-5" << "+000.5";
    QTest::newRow("degrees and tenths") << "23.5" << "+023.5";
    QTest::newRow("only the first six characters count") << "abcdef12" << "+000.0";
}

void CalibrationDlgTest::coldJunctionInputRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    DeviceLine line(DT_F5345_2M);
    // A thermocouple range makes the cold-junction field show.
    line.emulator.SetSetting(line.id, "Id", RNG_TC_K);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    // Clearing first removes the value read on opening, so only the typed text counts.
    dialog->txc_edit->clear();
    QTest::keyClicks(dialog->txc_edit, typed);
    // Return commits the edit, after which the field shows the normalised text.
    QTest::keyClick(dialog->txc_edit, Qt::Key_Return);
    QCOMPARE(dialog->txc_edit->text(), shown);

    dialog->txc_write_btn->click();
    // The write button sends the normalised text, which must reach the emulator unchanged.
    QCOMPARE(QString::fromStdString(line.emulator.ColdJunctionText(line.id)), shown);
}

void CalibrationDlgTest::coldJunctionSwitch_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("text");

    QTest::newRow("on") << true << false << "Cold lap is On";
    QTest::newRow("off") << false << false << "Cold lap is Off";
    QTest::newRow("on refused") << true << true << "Cold lap error";
    QTest::newRow("off refused") << false << true << "Cold lap error";
}

void CalibrationDlgTest::coldJunctionSwitch()
{
    QFETCH(bool, on);
    QFETCH(bool, refused);
    QFETCH(QString, text);

    DeviceLine line(DT_F5345_2M);
    line.emulator.SetSetting(line.id, "Id", RNG_TC_K);
    // Rt starts opposite to the requested state, so an accepted click changes it.
    line.emulator.SetSetting(line.id, "Rt", on ? 0 : 1);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    if (refused)
        line.emulator.SetFault(line.id, EmuFault::RefuseWrites);

    BoxSeen box;
    ModalDriver driver{{AnswerBox("OK", &box)}};
    (on ? dialog->txc_on_btn : dialog->txc_off_btn)->click();
    // Each click shows one box, Information on success and Critical on refusal.
    QCOMPARE(driver.Served(), 1);
    QCOMPARE(box.title, QString("Manage Cold Lap"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, refused ? QMessageBox::Critical : QMessageBox::Information);
    // on != refused traces as: on accepted gives 1, off accepted 0, on refused keeps the starting
    // 0, off refused keeps the starting 1.
    QCOMPARE(line.emulator.GetSetting(line.id, "Rt"), int(on != refused));
}

void CalibrationDlgTest::readValueAndChecksum()
{
    DeviceLine line(DT_F5321_21);
    line.emulator.SetSetting(line.id, "Sp", 1);
    // With Sp set to 1, the raw measured 1234 shows as 123.4 on the LCD.
    line.emulator.SetMeasuredValue(line.id, 1234);
    QVERIFY(line.Read());
    auto dialog = Open(line);

    dialog->read_btn->click();
    QVERIFY(!dialog->value_lcd->isHidden());
    QVERIFY(dialog->value_lbl->isHidden());
    QCOMPARE(dialog->value_lcd->value(), 123.4);
    dialog->crc_btn->click();
    QCOMPARE(dialog->crc_lbl->text(), QString("5A3C"));

    // Once the device is silent, both reads fall back to the ERROR text and the LCD gives way to
    // the label.
    line.emulator.SetFault(line.id, EmuFault::Silent);
    dialog->read_btn->click();
    QVERIFY(dialog->value_lcd->isHidden());
    QVERIFY(!dialog->value_lbl->isHidden());
    QCOMPARE(dialog->value_lbl->text(), QString("ERROR"));
    dialog->crc_btn->click();
    QCOMPARE(dialog->crc_lbl->text(), QString("ERROR"));
}

QTEST_MAIN(CalibrationDlgTest)
#include "CalibrationDlgTest.moc"
