// The set-value dialog of the DI models against an emulated device: the
// first write at opening, percent and unit entry, the written codes, the
// read-back and a device that does not answer.
#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/classification.h"
#include "gui/dialogs/DiMeasureDlg.h"
#include "support/widgets/DeviceLine.h"

namespace {

// The device line, and the code its device should show for `value` of the current settings.
struct Line : DeviceLine {
    using DeviceLine::DeviceLine;

    // Converts a value to a display code using the scale edges, range and scale type that the line
    // last read. The expectation therefore follows whatever settings the test put on the emulator.
    int Code(float value)
    {
        return int(CalcHexCodFromValue(value, dev().GetScaleF(EDGE_START), dev().GetScaleF(EDGE_END),
                                       dev().GetRange(), dev().GetScaleType()));
    }
};

// Using-declarations re-expose the dialog's protected widgets and its percent and value fields, so
// tests read the very members the dialog updates.
class DiProbe : public DiMeasureDlg {
public:
    using DiMeasureDlg::DiMeasureDlg;
    using DiMeasureDlg::apply_btn;
    using DiMeasureDlg::cancel_btn;
    using DiMeasureDlg::crc_btn;
    using DiMeasureDlg::no_signal_lbl;
    using DiMeasureDlg::percent;
    using DiMeasureDlg::percent_slider;
    using DiMeasureDlg::percent_spin;
    using DiMeasureDlg::unit_btn;
    using DiMeasureDlg::value;
    using DiMeasureDlg::value_dspin;
    using DiMeasureDlg::value_lcd;
};

// The constructor itself already sends traffic to the device. Tests that only care about later
// writes clear the logs after calling Open.
std::unique_ptr<DiProbe> Open(Line& line)
{
    return std::make_unique<DiProbe>(nullptr, line.manager.get(), line.manager->GetCurDevPtr());
}

// Collects what the code under test prints on standard output.
class StdoutCapture {
public:
    // Flushes stdout first so that earlier buffered output reaches the real stdout. It then keeps
    // a duplicate of descriptor 1 and points descriptor 1 at a temporary file.
    StdoutCapture() : file(std::tmpfile())
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        dup2(fileno(file), STDOUT_FILENO);
    }
    // Restores stdout before closing the file, so descriptor 1 is never left pointing at a closed
    // file.
    ~StdoutCapture()
    {
        Restore();
        std::fclose(file);
    }
    // Restoring first also flushes everything printed into the file. The file is then read from
    // its start, one character at a time.
    std::string Text()
    {
        Restore();
        std::string text;
        std::rewind(file);
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            text += char(c);
        return text;
    }

private:
    // Restores at most once: saved becomes -1 afterwards, so Text followed by the destructor does
    // not restore twice.
    void Restore()
    {
        if (saved < 0)
            return;
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        saved = -1;
    }

    std::FILE* file;
    // -1 means stdout is not redirected.
    int saved = -1;
};

}  // namespace

class DiMeasureDlgTest : public QObject {
    Q_OBJECT

private slots:
    void openingWritesHalfScale();
    void percentAndValueFollowEachOther_data();
    void percentAndValueFollowEachOther();
    void typedValueIsTakenWhenFinished_data();
    void typedValueIsTakenWhenFinished();
    void sliderEndsWriteScaleEdges();
    void unitSwitchWritesNothing();
    void displayDigitsPerModel_data();
    void displayDigitsPerModel();
    void checksumButton();
    void silentDeviceGetsThreeWrites();
};

void DiMeasureDlgTest::openingWritesHalfScale()
{
    Line line(DT_DI5321_2);
    // With a scale of 0 to 150, 75 is both the measured value and the middle of the scale. The LCD
    // read-back therefore shows the same value as the written 50 percent code.
    line.emulator.SetSetting(line.id, "Sb", 0);
    line.emulator.SetSetting(line.id, "Se", 150);
    QVERIFY(line.Read());
    line.emulator.SetMeasuredValue(line.id, 75);
    auto dialog = Open(line);

    // Opening the dialog sends exactly one Ih followed by one Ir.
    QCOMPARE(line.Mnemonics(), (QStringList{"Ih", "Ir"}));
    QCOMPARE(line.emulator.LastShownCode(line.id), line.Code(75.0f));
    QCOMPARE(dialog->percent_slider->value(), 50);
    QCOMPARE(dialog->percent_spin->value(), 50);
    QCOMPARE(dialog->value_dspin->value(), 75.0);
    QVERIFY(!dialog->value_lcd->isHidden());
    QVERIFY(dialog->no_signal_lbl->isHidden());
    QCOMPARE(dialog->value_lcd->value(), 75.0);

    QCOMPARE(dialog->size(), QSize(700, 210));
    QVERIFY(dialog->apply_btn->isHidden());
    QCOMPARE(dialog->cancel_btn->text(), QString("Close"));
    QCOMPARE(dialog->cancel_btn->width(), 150);
    QCOMPARE(dialog->crc_btn->text(), QString("Read CRC:  ----"));
    // The dialog starts in percent entry: the button shows "%" and the value box is hidden.
    QCOMPARE(dialog->unit_btn->text(), QString("%"));
    QVERIFY(dialog->value_dspin->isHidden());
    // Without a decimal point the spin box steps by 1 and the scale shows one decimal.
    QCOMPARE(dialog->value_dspin->decimals(), 0);
    QCOMPARE(dialog->value_dspin->singleStep(), 1.0);
    bool scale_shown = false;
    // The scale text sits in an unnamed label, so every label is searched. The trailing newline is
    // part of the expected text.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        scale_shown |= label->text() == "Scale: from 0.0 to 150.0\n";
    QVERIFY(scale_shown);
}

void DiMeasureDlgTest::percentAndValueFollowEachOther_data()
{
    QTest::addColumn<bool>("unit_entry");
    QTest::addColumn<double>("entered");  // a value in units, or a percentage
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("value");

    // 0.999 on a 0..1 scale is 99.9 percent, stored as 99. The value box keeps all three decimals.
    QTest::newRow("0.5 units") << true << 0.5 << 50 << 0.5;
    QTest::newRow("0.999 units truncates") << true << 0.999 << 99 << 0.999;
    QTest::newRow("0 units") << true << 0.0 << 0 << 0.0;
    QTest::newRow("25 percent") << false << 25.0 << 25 << 0.25;
    QTest::newRow("100 percent") << false << 100.0 << 100 << 1.0;
}

// A scale 0..1 with three decimals.
void DiMeasureDlgTest::percentAndValueFollowEachOther()
{
    QFETCH(bool, unit_entry);
    QFETCH(double, entered);
    QFETCH(int, percent);
    QFETCH(double, value);

    Line line(DT_DI5321_2);
    line.emulator.SetSetting(line.id, "Sp", 3);
    line.emulator.SetSetting(line.id, "Sb", 0);
    line.emulator.SetSetting(line.id, "Se", 1000);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    QCOMPARE(dialog->value_dspin->decimals(), 3);
    QCOMPARE(dialog->value_dspin->singleStep(), 0.001);
    QCOMPARE(dialog->value_dspin->maximum(), 1.0);
    // Moves to 10 percent first, so every row changes the percentage and forces a fresh write. The
    // logs are cleared afterwards, so only the entry's own traffic is counted.
    dialog->percent_slider->setValue(10);
    line.emulator.ClearLogs();

    if (unit_entry) {
        // One click switches to unit entry, and it stays on while the value is set.
        dialog->unit_btn->click();
        dialog->value_dspin->setValue(entered);
    } else {
        dialog->percent_spin->setValue(int(entered));
    }
    QCOMPARE(dialog->percent, percent);
    QCOMPARE(dialog->percent_slider->value(), percent);
    QCOMPARE(dialog->percent_spin->value(), percent);
    QCOMPARE(dialog->value_dspin->value(), value);
    QCOMPARE(line.Mnemonics(), (QStringList{"Ih", "Ir"}));
    // The expected code comes from the dialog's stored value, so what the device shows must match
    // what the dialog holds.
    QCOMPARE(line.emulator.LastShownCode(line.id), line.Code(dialog->value));
}

void DiMeasureDlgTest::typedValueIsTakenWhenFinished_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("scale_end");  // raw, the start is 0
    QTest::addColumn<bool>("unit_entry");
    QTest::addColumn<QString>("typed");  // '.' stands for the box's decimal point
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("value");

    QTest::newRow("0.5 on 0..1") << 3 << 1000 << true << "0.5" << 50 << 0.5;
    QTest::newRow("0.999 on 0..1") << 3 << 1000 << true << "0.999" << 99 << 0.999;
    // 12.5 on a 0..150.0 scale is 8.33 percent, kept as 8. By the same rule, 45 percent of 150.0
    // gives 67.5.
    QTest::newRow("12.5 on 0..150.0") << 1 << 1500 << true << "12.5" << 8 << 12.5;
    QTest::newRow("45 percent on 0..150.0") << 1 << 1500 << false << "45" << 45 << 67.5;
}

// Typed as the user does, key by key, ended with Return: one write of the
// finished value, and the box shows what was typed.
void DiMeasureDlgTest::typedValueIsTakenWhenFinished()
{
    QFETCH(int, point);
    QFETCH(int, scale_end);
    QFETCH(bool, unit_entry);
    QFETCH(QString, typed);
    QFETCH(int, percent);
    QFETCH(double, value);

    Line line(DT_DI5321_2);
    line.emulator.SetSetting(line.id, "Sp", point);
    line.emulator.SetSetting(line.id, "Sb", 0);
    line.emulator.SetSetting(line.id, "Se", scale_end);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->percent_slider->setValue(10);
    if (unit_entry)
        dialog->unit_btn->click();
    // Keys go to the double spin box in unit mode and to the integer percent spin box otherwise.
    QAbstractSpinBox* box = unit_entry ? static_cast<QAbstractSpinBox*>(dialog->value_dspin)
                                       : dialog->percent_spin;
    line.emulator.ClearLogs();

    box->setFocus();
    box->selectAll();
    // Replaces '.' with the locale's decimal point so the spin box accepts the keys. Note that
    // typed is changed in place.
    QTest::keyClicks(box, typed.replace('.', dialog->value_dspin->locale().decimalPoint()));
    QVERIFY(line.Mnemonics().isEmpty());  // nothing is sent while typing
    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(line.Mnemonics(), (QStringList{"Ih", "Ir"}));
    QCOMPARE(line.emulator.LastShownCode(line.id), line.Code(float(value)));
    QCOMPARE(dialog->percent, percent);
    QCOMPARE(dialog->percent_slider->value(), percent);
    QCOMPARE(dialog->percent_spin->value(), percent);
    QCOMPARE(dialog->value_dspin->value(), value);
    // The unit-mode click made before typing must still be in effect after Return.
    QCOMPARE(dialog->unit_btn->text(), unit_entry ? QString("u") : QString("%"));
}

void DiMeasureDlgTest::sliderEndsWriteScaleEdges()
{
    Line line(DT_DI5321_2);
    QVERIFY(line.Read());
    const DeviceObj& dev = *line.manager->GetCurDevPtr();
    auto dialog = Open(line);

    // The slider ends map exactly to the scale edges: 100 gives EDGE_END and 0 gives EDGE_START.
    // The percent spin box follows the slider back to 0.
    dialog->percent_slider->setValue(100);
    QCOMPARE(dialog->value, dev.GetScaleF(EDGE_END));
    QCOMPARE(line.emulator.LastShownCode(line.id), line.Code(dev.GetScaleF(EDGE_END)));
    dialog->percent_slider->setValue(0);
    QCOMPARE(dialog->value, dev.GetScaleF(EDGE_START));
    QCOMPARE(line.emulator.LastShownCode(line.id), line.Code(dev.GetScaleF(EDGE_START)));
    QCOMPARE(dialog->percent_spin->value(), 0);
}

void DiMeasureDlgTest::unitSwitchWritesNothing()
{
    Line line(DT_DI5321_2);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    dialog->percent_slider->setValue(30);
    // Toggling units twice must leave this value and the 30 percent exactly as they were, and must
    // send nothing.
    const float chosen = dialog->value;
    line.emulator.ClearLogs();

    dialog->unit_btn->click();
    QCOMPARE(dialog->unit_btn->text(), QString("u"));
    // Unit mode swaps the percent spin box for the value box but keeps the slider visible.
    QVERIFY(dialog->percent_spin->isHidden());
    QVERIFY(!dialog->value_dspin->isHidden());
    QVERIFY(!dialog->percent_slider->isHidden());
    dialog->unit_btn->click();
    QCOMPARE(dialog->unit_btn->text(), QString("%"));
    QVERIFY(!dialog->percent_spin->isHidden());
    QVERIFY(dialog->value_dspin->isHidden());

    QVERIFY(line.Mnemonics().isEmpty());
    QCOMPARE(dialog->value, chosen);
    QCOMPARE(dialog->percent, 30);
}

void DiMeasureDlgTest::displayDigitsPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("digits");
    // The digit count depends on the model: DT_DI5322_6 gets seven digits, the other two get six.
    QTest::newRow("DevType 45") << int(DT_DI5322_6) << 7;
    QTest::newRow("DevType 39") << int(DT_DI5322_5) << 6;
    QTest::newRow("DevType 3") << int(DT_DI5321_2) << 6;
}

void DiMeasureDlgTest::displayDigitsPerModel()
{
    QFETCH(int, model);
    QFETCH(int, digits);
    Line line{DevType(model)};
    QVERIFY(line.Read());
    auto dialog = Open(line);
    QCOMPARE(dialog->value_lcd->digitCount(), digits);
}

void DiMeasureDlgTest::checksumButton()
{
    Line line(DT_DI5321_2);
    // The button shows the setting as four hex digits after its label.
    line.emulator.SetSetting(line.id, "Dc", 0x1F2E);
    QVERIFY(line.Read());
    auto dialog = Open(line);
    dialog->crc_btn->click();
    QCOMPARE(dialog->crc_btn->text(), QString("Read CRC:  1F2E"));
    line.manager->ClosePort();

    line.emulator.SetFault(line.id, EmuFault::Silent);
    // The second click runs with the port closed and the device silent, so the label ends in ERROR
    // instead of digits.
    dialog->crc_btn->click();
    QCOMPARE(dialog->crc_btn->text(), QString("Read CRC:  ERROR"));
}

void DiMeasureDlgTest::silentDeviceGetsThreeWrites()
{
    Line line(DT_DI5321_2);
    QVERIFY(line.Read());
    line.emulator.SetFault(line.id, EmuFault::Silent);

    // Capture starts before Open, because the failure message is printed while the dialog is being
    // constructed.
    StdoutCapture out;
    auto dialog = Open(line);
    const std::string printed = out.Text();

    // A silent device receives the Ih write three times and Ir once, and the LCD gives way to the
    // ERROR label.
    QCOMPARE(line.Mnemonics().count("Ih"), 3);
    QCOMPARE(line.Mnemonics().count("Ir"), 1);
    QVERIFY2(printed.find("Failed to write new value: 50\n") != std::string::npos, printed.c_str());
    QVERIFY(dialog->value_lcd->isHidden());
    QVERIFY(!dialog->no_signal_lbl->isHidden());
    QCOMPARE(dialog->no_signal_lbl->text(), QString("ERROR"));
}

QTEST_MAIN(DiMeasureDlgTest)
#include "DiMeasureDlgTest.moc"
