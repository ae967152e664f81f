// Edits in the settings panel: each editor's value reaches the edited
// settings through its setter (clamped), its command is marked, the editor
// shows what the settings now hold, and the screen follows signal-type,
// range, point-position and scale changes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

#include "MainPanelProbe.h"
#include "gui/controls/ColorZone.h"
#include "gui/controls/Switch.h"

namespace {

using Prepare = std::function<void(DeviceObj&)>;
using Stored = std::function<int(const DeviceObj&)>;

// Reads the item texts in index order, so a comparison checks both the contents of the list and
// its order.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The mnemonics among `names` that are marked changed.
QStringList Marked(const Bench& bench, const QStringList& names)
{
    // The result keeps the order of `names`, not the order in which the panel marked the commands.
    // Expected lists must therefore follow the order of kAllCommands.
    QStringList marked;
    for (const QString& name : names) {
        if (bench.Changed(name.toStdString()))
            marked << name;
    }
    return marked;
}

// Every test passes this list to Marked and compares the result with an exact list. A mnemonic
// left out here can never show up as marked, and the expected lists elsewhere follow this order:
// for example Sb comes before the U…d entries, and Pu comes after the U…v entries.
const QStringList kAllCommands{"Da", "Dv", "Id", "Sp", "Sb", "Se", "U1d", "U2d", "U3d", "U4d",
                               "U1v", "U2v", "U3v", "U4v", "U1g", "U2g", "U1r", "U2r", "Pu",
                               "Px", "Pd", "Pi", "Ba", "Bd", "Sv", "Bz", "Bl", "Sc", "Si",
                               "Bb", "Ib", "Dt", "Ia"};

// setText alone does not emit editingFinished, which Qt sends on Return or on losing focus.
// Emitting it here runs the panel's input handler as if the user had confirmed the text.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Stores 100, 200, 300 and 400 for ids 0 to 3. The clamping cases rely on this rising order:
// typing 0500 into the first setpoint stops at the second's 200, and typing -1 into the fourth
// stops at the third's 300.
void AscendingSetpoints(DeviceObj& d)
{
    for (unsigned i = 0; i < 4; ++i)
        d.SetSPValueById(i, int(100 * (i + 1)));
}

// One line-edit case. prepare runs on the settings before the panel is built. editor picks the
// line edit to type into. stored reads back the setting the edit must reach, and value, shown and
// mark are the expected stored number, editor text and the single marked mnemonic.
struct InputCase {
    const char* name;
    DevType model;
    Prepare prepare;
    std::function<QLineEdit*(PanelProbe&)> editor;
    QString typed;
    Stored stored;
    int value;
    QString shown;
    QString mark;
};

const std::vector<InputCase>& InputCases()
{
    // Builds a Prepare that only sets the point position, so several cases can share one
    // construction.
    static const auto point = [](unsigned p) { return [p](DeviceObj& d) { d.SetPointPos(p); }; };
    // The table is a function-local static, built once, so the index a data row carries picks the
    // same case in the test function. The expected values show how digits are read. With point 1,
    // "12.3" becomes 1230 and is shown "+123.0", while "012.3" becomes 123. The break-value cases
    // differ: "3.50" gives 350 but "3.5" gives 35, shown "00.35".
    static const std::vector<InputCase> cases = {
        {"setpoint digits fill from the left", DT_F5321_21, point(1),
         [](PanelProbe& p) { return p.sp_value_edit[0]; }, "12.3",
         [](const DeviceObj& d) { return d.GetSPValueById(0); }, 1230, "+123.0", "U1d"},
        {"setpoint with leading zero", DT_F5321_21, point(1),
         [](PanelProbe& p) { return p.sp_value_edit[0]; }, "012.3",
         [](const DeviceObj& d) { return d.GetSPValueById(0); }, 123, "+012.3", "U1d"},
        {"first setpoint above the second", DT_F5321_21, AscendingSetpoints,
         [](PanelProbe& p) { return p.sp_value_edit[0]; }, "0500",
         [](const DeviceObj& d) { return d.GetSPValueById(0); }, 200, "+0200", "U1d"},
        {"fourth setpoint", DT_F5322_82, AscendingSetpoints,
         [](PanelProbe& p) { return p.sp_value_edit[3]; }, "-1",
         [](const DeviceObj& d) { return d.GetSPValueById(3); }, 300, "+0300", "U4d"},
        {"advanced setpoint 2", DT_F5345_1M, point(0),
         [](PanelProbe& p) { return p.adv_value_edit[1]; }, "-5",
         [](const DeviceObj& d) { return d.GetAdvSpValueById(1); }, -5000, "-5000", "U2d"},
        {"hysteresis clamped", DT_F5345_1M, point(0),
         [](PanelProbe& p) { return p.hyst_edit[0]; }, "150",
         [](const DeviceObj& d) { return d.GetAdvSpHystById(0); }, 100, "0100", "U1g"},
        {"hysteresis keeps digits only", DT_F5345_3M, point(2),
         [](PanelProbe& p) { return p.hyst_edit[1]; }, "+00.05",
         [](const DeviceObj& d) { return d.GetAdvSpHystById(1); }, 5, "00.05", "U2g"},
        {"break value on 13", DT_F5321_23, [](DeviceObj& d) { d.SetRange(RNG_4_20MA); },
         [](PanelProbe& p) { return p.break_val_edit; }, "3.50",
         [](const DeviceObj& d) { return d.GetBreakVal(); }, 350, "03.50", "Ib"},
        {"break value on 13, short", DT_F5321_23, [](DeviceObj& d) { d.SetRange(RNG_4_20MA); },
         [](PanelProbe& p) { return p.break_val_edit; }, "3.5",
         [](const DeviceObj& d) { return d.GetBreakVal(); }, 35, "00.35", "Ib"},
        {"break value on 5 clamped", DT_F5321_21, [](DeviceObj& d) { d.SetRange(RNG_2_10V); },
         [](PanelProbe& p) { return p.break_val_edit; }, "2500",
         [](const DeviceObj& d) { return d.GetBreakVal(); }, 2000, "2000", "Ib"},
        {"PID setpoint inside the scale", DT_F5345_3M,
         [](DeviceObj& d) { d.SetPointPos(1); d.SetRangeMax(500); },
         [](PanelProbe& p) { return p.pid_sp_edit; }, "99", [](const DeviceObj& d) {
             // With point 1 and the scale end at 500, the typed 99 is expected to end at 500, the
             // scale end, and to be shown "+050.0".
             return d.GetPidSpValue();
         },
         500, "+050.0", "Pu"},
        {"PID band", DT_F5345_3M, point(1), [](PanelProbe& p) { return p.pid_band_edit; }, "-7",
         [](const DeviceObj& d) { return d.GetPidPrField(); }, 0, "000.0", "Px"},
        {"PID derivative time", DT_F5345_3M, point(3),
         [](PanelProbe& p) { return p.pid_diff_edit; }, "12345",
         [](const DeviceObj& d) { return d.GetPidDiff(); }, 9999, "9999", "Pd"},
        {"PID integral time", DT_F5345_3M, point(0), [](PanelProbe& p) { return p.pid_int_edit; },
         "x42", [](const DeviceObj& d) { return d.GetPidIntegrate(); }, 42, "42", "Pi"},
    };
    return cases;
}

// Switches, spin boxes and plain combo boxes: one setter and one mark each.
struct ValueCase {
    const char* name;
    DevType model;
    // The change goes through the widget itself (click, setValue, setCurrentIndex), so the panel's
    // own signal connections carry it to the settings.
    std::function<void(PanelProbe&)> edit;
    Stored stored;
    int value;
    QString mark;
};

const std::vector<ValueCase>& ValueCases()
{
    // Combo boxes are driven by index, and stored compares with the enum behind that index. Index
    // 1 of the scale type is SCALE_QUADRATIC, index 0 of the baud list ("4800" first) is BR_4800,
    // and index 1 of a setpoint type ("Off", "Less", "More") is SP_LESS.
    static const std::vector<ValueCase> cases = {
        {"flashing", DT_F5321_21, [](PanelProbe& p) { p.flash_sw->click(); },
         [](const DeviceObj& d) { return int(d.GetFlashing()); }, 1, "Bb"},
        {"scale from middle", DT_F5322_82, [](PanelProbe& p) { p.scale_mid_sw->click(); },
         [](const DeviceObj& d) { return int(d.GetScaleFromMid()); }, 1, "Sc"},
        {"backlight", DT_DI5322_8, [](PanelProbe& p) { p.backlight_sw->click(); },
         [](const DeviceObj& d) { return int(d.GetBacklight()); }, 1, "Bl"},
        {"relay 2", DT_F5345_1M, [](PanelProbe& p) { p.relay_sw[1]->click(); },
         [](const DeviceObj& d) { return int(d.GetAdvSpRelayById(1)); }, 1, "U2r"},
        {"averaging", DT_F5321_21, [](PanelProbe& p) { p.avg_spin->setValue(17); },
         [](const DeviceObj& d) { return int(d.GetAvgPeriod()); }, 17, "Si"},
        {"discrete brightness", DT_F5321_21, [](PanelProbe& p) { p.disc_bright_spin->setValue(4); },
         [](const DeviceObj& d) { return int(d.GetDiscreteBrightness()); }, 4, "Ba"},
        {"digital brightness", DT_F5322_31, [](PanelProbe& p) { p.dig_bright_spin->setValue(0); },
         [](const DeviceObj& d) { return int(d.GetDigitalBrightness()); }, 0, "Bd"},
        {"address", DT_F5321_21, [](PanelProbe& p) { p.address_spin->setValue(200); },
         [](const DeviceObj& d) { return int(d.GetAddress()); }, 200, "Da"},
        {"scale type", DT_F5321_21, [](PanelProbe& p) { p.scale_type_cmb->setCurrentIndex(1); },
         [](const DeviceObj& d) { return int(d.GetScaleType()); }, SCALE_QUADRATIC, "Sv"},
        {"scale view", DT_F5321_21, [](PanelProbe& p) { p.scale_view_cmb->setCurrentIndex(1); },
         [](const DeviceObj& d) { return int(d.GetScaleView()); }, VIEW_SPOT, "Bz"},
        {"baud rate", DT_F5321_21, [](PanelProbe& p) { p.baud_cmb->setCurrentIndex(0); },
         [](const DeviceObj& d) { return int(d.GetBaunRate()); }, BR_4800, "Dv"},
        {"second setpoint type", DT_F5345_2M,
         [](PanelProbe& p) { p.sp_type_cmb[1]->setCurrentIndex(1); },
         [](const DeviceObj& d) { return int(d.GetAdvSpTypeById(1)); }, SP_LESS, "U2v"},
        {"DI mode", DT_DI5321_2, [](PanelProbe& p) { p.di_mode_cmb->setCurrentIndex(1); },
         [](const DeviceObj& d) { return int(d.GetDiRegim()); }, 1, "Ia"},
        {"DI reset time", DT_DI5321_2, [](PanelProbe& p) { p.reset_time_cmb->setCurrentIndex(9); },
         [](const DeviceObj& d) { return int(d.GetDiResetTime()); }, 9, "Dt"},
    };
    return cases;
}

}  // namespace

// Each slot builds its own Bench and panel, so no settings or marks carry over from one test to
// the next.
class MainPanelEditTest : public QObject {
    Q_OBJECT

private slots:
    void lineEdits_data();
    void lineEdits();
    void valueEditors_data();
    void valueEditors();
    void setpointSwitchRecoloursStrip();
    void firstSetpointTypeLeavesSecond();
    void pointChangeRendersEveryFixedPointEditor();
    void signalTypeChange_data();
    void signalTypeChange();
    void rangeChangeMarks_data();
    void rangeChangeMarks();
    void rangeChangeMovesBreakRow();
    void scaleEditPullsSetpoints();
    void scaleEditWithoutSetpoints();
    void scaleEditOnPidModel_data();
    void scaleEditOnPidModel();
    void unknownSenderChangesNothing();
};

// Each row carries only an index into InputCases(), so the lambdas stay in the table, and each row
// is named by its case.
void MainPanelEditTest::lineEdits_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < InputCases().size(); ++i)
        QTest::newRow(InputCases()[i].name) << int(i);
}

// The case's prepare runs before Build, so the panel starts from the prepared settings. The first
// icon check proves the write button has no change icon yet, so the last check shows that the edit
// itself set it.
void MainPanelEditTest::lineEdits()
{
    QFETCH(int, index);
    const InputCase& c = InputCases()[std::size_t(index)];

    Bench bench{c.model};
    c.prepare(bench.dev());
    auto panel = bench.Build();
    QVERIFY(panel->write_btn->icon().isNull());
    QLineEdit* edit = c.editor(*panel);
    Type(edit, c.typed);

    QCOMPARE(c.stored(bench.dev()), c.value);
    QCOMPARE(edit->text(), c.shown);
    // Exactly one mnemonic must be marked, which shows the edit touched no other command.
    QCOMPARE(Marked(bench, kAllCommands), QStringList{c.mark});
    QVERIFY(!panel->write_btn->icon().isNull());
}

void MainPanelEditTest::valueEditors_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < ValueCases().size(); ++i)
        QTest::newRow(ValueCases()[i].name) << int(i);
}

// These cases have no prepare step; the panel is built on the model's default settings.
void MainPanelEditTest::valueEditors()
{
    QFETCH(int, index);
    const ValueCase& c = ValueCases()[std::size_t(index)];

    Bench bench{c.model};
    auto panel = bench.Build();
    c.edit(*panel);

    QCOMPARE(c.stored(bench.dev()), c.value);
    QCOMPARE(Marked(bench, kAllCommands), QStringList{c.mark});
    QVERIFY(!panel->write_btn->icon().isNull());
}

// With every setpoint off, zone 4 of the strip is green. Switching the fourth setpoint on must
// turn zones 3 and 4 red and mark only U4v. Switching it off again must bring zone 4 back to
// green.
void MainPanelEditTest::setpointSwitchRecoloursStrip()
{
    Bench bench{DT_F5321_21};
    auto panel = bench.Build();
    QCOMPARE(panel->color_zone->GetZoneColor(4), Qt::green);

    panel->sp_state_sw[3]->click();
    QVERIFY(bench.dev().GetSPStateById(3));
    QCOMPARE(panel->color_zone->GetZoneColor(3), Qt::red);
    QCOMPARE(panel->color_zone->GetZoneColor(4), Qt::red);
    QCOMPARE(Marked(bench, kAllCommands), QStringList{"U4v"});

    panel->sp_state_sw[3]->click();
    QVERIFY(!bench.dev().GetSPStateById(3));
    QCOMPARE(panel->color_zone->GetZoneColor(4), Qt::green);
}

// The second setpoint's type is set to SP_MORE before the build. Choosing index 1 (Less) in the
// first type box must change only the first type and mark only U1v.
void MainPanelEditTest::firstSetpointTypeLeavesSecond()
{
    Bench bench{DT_F5345_1M};
    bench.dev().SetSPTypeById(1, SP_MORE);
    auto panel = bench.Build();
    panel->sp_type_cmb[0]->setCurrentIndex(1);
    QCOMPARE(bench.dev().GetAdvSpTypeById(0), SP_LESS);
    QCOMPARE(bench.dev().GetAdvSpTypeById(1), SP_MORE);
    QCOMPARE(Marked(bench, kAllCommands), QStringList{"U1v"});
}

// The values are stored before the build, so the change of point position alone must re-render
// them. At point 2, the PID setpoint -250 reads "-02.50" and the band 1234 reads "12.34". A
// hysteresis of 5 reads "+00.05" in the first editor but "00.05" in the second. The fixed-point
// editors grow from 5 to 6 characters to hold the dot.
void MainPanelEditTest::pointChangeRendersEveryFixedPointEditor()
{
    Bench bench{DT_F5345_3M};
    DeviceObj& d = bench.dev();
    d.SetPidSpValue(-250);
    d.SetSPHysteresisById(0, 5);
    d.SetSPHysteresisById(1, 5);
    d.SetPidPrFieldValue(1234);
    auto panel = bench.Build();
    QCOMPARE(panel->pid_sp_edit->maxLength(), 5);

    panel->point_cmb->setCurrentIndex(2);

    QCOMPARE(d.GetPointPos(), 2u);
    QCOMPARE(Marked(bench, kAllCommands), QStringList{"Sp"});
    QCOMPARE(panel->pid_sp_edit->text(), QString("-02.50"));
    QCOMPARE(panel->hyst_edit[0]->text(), QString("+00.05"));
    QCOMPARE(panel->hyst_edit[1]->text(), QString("00.05"));
    QCOMPARE(panel->pid_band_edit->text(), QString("12.34"));
    QCOMPARE(panel->scale_min_edit->text(), QString("-99.99"));
    QCOMPARE(panel->adv_value_edit[1]->text(), QString("+99.99"));
    QCOMPARE(panel->sp_value_edit[0]->text(), QString("+99.99"));  // rendered though hidden
    for (QLineEdit* edit : {panel->scale_max_edit, panel->pid_sp_edit, panel->hyst_edit[1],
                            panel->sp_value_edit[3]})
        QCOMPARE(edit->maxLength(), 6);
    QCOMPARE(panel->pid_diff_edit->maxLength(), 5);  // not a fixed-point editor

    // Typing the first hysteresis editor's own signed text back in must store 5 again, so the sign
    // the editor shows does not break the reading.
    Type(panel->hyst_edit[0], panel->hyst_edit[0]->text());  // the signed form reads back
    QCOMPARE(d.GetAdvSpHystById(0), 5);
}

void MainPanelEditTest::signalTypeChange_data()
{
    // from is a range of another signal type, so the change really switches type. signal is an
    // index into signal_cmb (Voltage, Current, Thermocouple, RTD). range is the first range of the
    // new list, and start and end are the expected scale texts.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");

    QTest::newRow("thermocouple") << int(RNG_UNI_PM1V) << 2 << QStringList{"ТП тип К", "ТП тип L"}
                                  << int(RNG_TC_K) << "-0100" << "+1300";
    QTest::newRow("RTD") << int(RNG_UNI_0_100MV) << 3
                         << QStringList{"ТС 50М", "ТС 50М*", "ТС 50П", "ТС 50П*", "ТС 100П",
                                        "ТС 100П*"}
                         << int(RNG_RTD_50M) << "-0050" << "+0200";
    QTest::newRow("voltage") << int(RNG_TC_L) << 0
                             << QStringList{"0 - 100 мВ", "0 - 1 В", "0 - 10 В", "2 - 10 В",
                                            "±100 мВ", "±1 В", "±10 В"}
                             << int(RNG_UNI_0_100MV) << "-0100" << "+0800";
    QTest::newRow("current") << int(RNG_UNI_2_10V) << 1
                             << QStringList{"0 - 5 мА", "0 - 20 мА", "4 - 20 мА", "±5 мА",
                                            "±20 мА"}
                             << int(RNG_0_5MA) << "-9999" << "+9999";
}

// The scale starts at -9999..9999 and is re-clamped by the first range of the
// new signal type where that range has limits of its own.
void MainPanelEditTest::signalTypeChange()
{
    QFETCH(int, from);
    QFETCH(int, signal);
    QFETCH(QStringList, items);
    QFETCH(int, range);
    QFETCH(QString, start);
    QFETCH(QString, end);

    // The scale is opened to -9999..9999 and the break value set to 1500, so the test can see the
    // scale re-clamped and the break value reset to 0.
    Bench bench{DT_F5345_2M};
    bench.dev().SetRange(Ranges(from));
    bench.dev().SetRangeMin(-9999);
    bench.dev().SetRangeMax(9999);
    bench.dev().SetBreakVal(1500);
    auto panel = bench.Build();

    // A type change must select the first range of the new list, mark Id, Sp, Sb and Se, and hide
    // the break row. For the current type the expected scale stays at "-9999".."+9999".
    panel->signal_cmb->setCurrentIndex(signal);

    QCOMPARE(Items(panel->range_cmb), items);
    QCOMPARE(panel->range_cmb->currentIndex(), 0);
    QCOMPARE(int(bench.dev().GetRange()), range);
    QCOMPARE(bench.dev().GetBreakVal(), 0);
    QCOMPARE(panel->scale_min_edit->text(), start);
    QCOMPARE(panel->scale_max_edit->text(), end);
    QCOMPARE(Marked(bench, kAllCommands), (QStringList{"Id", "Sp", "Sb", "Se"}));
    QVERIFY(!panel->Shown(panel->break_val_edit));
    QVERIFY(!panel->write_btn->icon().isNull());
}

void MainPanelEditTest::rangeChangeMarks_data()
{
    // index is a position in range_cmb. For DT_F5321_21, index 1 is "2 - 10 В" and so RNG_2_10V.
    // For the DI model, index 12 is "±5 мА". Models with setpoints also mark all U1d..U4v, and Ib
    // is marked only where the expected list includes it.
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("range");
    QTest::addColumn<QStringList>("marks");

    QTest::newRow("four setpoints") << int(DT_F5321_21) << 1 << int(RNG_2_10V)
                                    << QStringList{"Id",  "Sp",  "Sb",  "Se",  "U1d", "U2d",
                                                   "U3d", "U4d", "U1v", "U2v", "U3v", "U4v", "Ib"};
    QTest::newRow("no setpoints") << int(DT_F5322_33) << 2 << int(RNG_4_20MA)
                                  << QStringList{"Id", "Sp", "Sb", "Se", "Ib"};
    QTest::newRow("DI") << int(DT_DI5321_2) << 12 << int(RNG_PM5MA)
                        << QStringList{"Id",  "Sp",  "Sb",  "Se",  "U1d", "U2d",
                                       "U3d", "U4d", "U1v", "U2v", "U3v", "U4v"};
    QTest::newRow("universal") << int(DT_F5345_3M) << 3 << int(RNG_UNI_2_10V)
                               << QStringList{"Id", "Sp", "Sb", "Se", "Ib"};
}

void MainPanelEditTest::rangeChangeMarks()
{
    QFETCH(int, model);
    QFETCH(int, index);
    QFETCH(int, range);
    QFETCH(QStringList, marks);

    Bench bench{DevType(model)};
    auto panel = bench.Build();
    // Only the range box is touched; every mark in the expected list must come from this one
    // change.
    panel->range_cmb->setCurrentIndex(index);

    QCOMPARE(int(bench.dev().GetRange()), range);
    QCOMPARE(Marked(bench, kAllCommands), marks);
}

void MainPanelEditTest::rangeChangeMovesBreakRow()
{
    // On 0-20 mA the break row is hidden. Choosing 4-20 mA shows it with a break value of 400,
    // read as "04.00" with the unit "< 0 - 4.00 mA".
    Bench bench{DT_F5345_1M};
    bench.dev().SetRange(RNG_0_20MA);
    auto panel = bench.Build();
    QVERIFY(!panel->Shown(panel->break_val_edit));

    panel->range_cmb->setCurrentIndex(2);  // 4-20 mA
    QVERIFY(panel->Shown(panel->break_val_edit));
    QCOMPARE(bench.dev().GetBreakVal(), 400);
    QCOMPARE(panel->break_val_edit->text(), QString("04.00"));
    QCOMPARE(panel->break_unit_lbl->text(), QString("< 0 - 4.00 mA"));

    // Signal index 0 is Voltage, whose index 3 is "2 - 10 В". There the break value is shown
    // without decimals as "2000". Range index 0 has no break row, so both the editor and the unit
    // label hide.
    panel->signal_cmb->setCurrentIndex(0);
    panel->range_cmb->setCurrentIndex(3);  // 2-10 V
    QCOMPARE(panel->break_val_edit->text(), QString("2000"));
    QCOMPARE(panel->break_unit_lbl->text(), QString("< 0 - 2000 mB"));

    panel->range_cmb->setCurrentIndex(0);
    QVERIFY(!panel->Shown(panel->break_val_edit));
    QVERIFY(!panel->Shown(panel->break_unit_lbl));
}

void MainPanelEditTest::scaleEditPullsSetpoints()
{
    // The setpoints are 100 to 400 and the scale end is 1000. A scale start of 250 must lift the
    // setpoints at 100 and 200 to 250 and leave 300 as it is. All setpoint values and states are
    // marked along with Sb.
    Bench bench{DT_F5321_21};
    AscendingSetpoints(bench.dev());
    bench.dev().SetRangeMax(1000);
    auto panel = bench.Build();

    Type(panel->scale_min_edit, "0250");

    QCOMPARE(bench.dev().GetRangeMin(), 250);
    QCOMPARE(bench.dev().GetSPValueById(0), 250);
    QCOMPARE(bench.dev().GetSPValueById(1), 250);
    QCOMPARE(bench.dev().GetSPValueById(2), 300);
    QCOMPARE(panel->sp_value_edit[0]->text(), QString("+0250"));
    QCOMPARE(Marked(bench, kAllCommands),
             (QStringList{"Sb", "U1d", "U2d", "U3d", "U4d", "U1v", "U2v", "U3v", "U4v"}));

    // 100 is below the start of 250, so the end becomes 251. The fourth setpoint, at 400, is
    // pulled down to the new end as well.
    Type(panel->scale_max_edit, "0100");  // below the start: start + 1
    QCOMPARE(panel->scale_max_edit->text(), QString("+0251"));
    QCOMPARE(panel->sp_value_edit[3]->text(), QString("+0251"));
}

void MainPanelEditTest::scaleEditWithoutSetpoints()
{
    // At point 3, "1.5" is read as the digits 1 and 5 padded to 1500 and shown "+1.500". The model
    // has no setpoints, so only Se is marked.
    Bench bench{DT_F5322_31};
    bench.dev().SetPointPos(3);
    auto panel = bench.Build();
    Type(panel->scale_max_edit, "1.5");
    QCOMPARE(bench.dev().GetRangeMax(), 1500);
    QCOMPARE(panel->scale_max_edit->text(), QString("+1.500"));
    QCOMPARE(Marked(bench, kAllCommands), QStringList{"Se"});
}

void MainPanelEditTest::scaleEditOnPidModel_data()
{
    // Each row puts the PID setpoint outside the new scale: an end of 500 pulls 800 down to 500,
    // and a start of 300 lifts 100 up to 300. Only Sb or Se changes between the two expected mark
    // lists.
    QTest::addColumn<bool>("end");  // the scale end edited, else the start
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pid_before");
    QTest::addColumn<int>("pid_after");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("end below the PID setpoint")
        << true << "0500" << 800 << 500 << QStringList{"Se", "U1d", "U2d", "U1v", "U2v", "Pu"};
    QTest::newRow("start above the PID setpoint")
        << false << "0300" << 100 << 300 << QStringList{"Sb", "U1d", "U2d", "U1v", "U2v", "Pu"};
}

// On the PID model the scale tail also moves the PID setpoint inside the new
// scale and marks it, so that the write sends it.
void MainPanelEditTest::scaleEditOnPidModel()
{
    QFETCH(bool, end);
    QFETCH(QString, typed);
    QFETCH(int, pid_before);
    QFETCH(int, pid_after);
    QFETCH(QStringList, marks);

    Bench bench{DT_F5345_3M};
    DeviceObj& d = bench.dev();
    // A thermocouple range on a 0..1000 scale keeps both typed values inside the range. The first
    // compare checks that the PID setpoint was stored unclamped before the build.
    d.SetRange(RNG_TC_K);
    d.SetRangeMin(0);
    d.SetRangeMax(1000);
    d.SetPidSpValue(pid_before);
    QCOMPARE(d.GetPidSpValue(), pid_before);
    auto panel = bench.Build();

    Type(end ? panel->scale_max_edit : panel->scale_min_edit, typed);

    QCOMPARE(d.GetPidSpValue(), pid_after);
    // The expected text is "+" and four zero-padded digits, for example 500 gives "+0500". The
    // point position is left unchanged here.
    QCOMPARE(panel->pid_sp_edit->text(), QString("+%1").arg(pid_after, 4, 10, QChar('0')));
    QCOMPARE(Marked(bench, kAllCommands), marks);
    QVERIFY(!panel->write_btn->icon().isNull());
}

void MainPanelEditTest::unknownSenderChangesNothing()
{
    // The stray line edit and combo box do not belong to the panel but are wired to its handlers.
    // handleSpin and handleChBtn are called directly, so Qt's sender() is null for them. None of
    // the four paths may mark a command or set the write icon.
    Bench bench{DT_F5321_21};
    auto panel = bench.Build();
    QLineEdit stray;
    QComboBox stray_box;
    stray_box.addItems({"a", "b"});
    QObject::connect(&stray, &QLineEdit::editingFinished, panel.get(), &MainPanel::handleInput);
    QObject::connect(&stray_box, QOverload<int>::of(&QComboBox::currentIndexChanged), panel.get(),
                     &MainPanel::handleCmb);
    Type(&stray, "1234");
    stray_box.setCurrentIndex(1);
    panel->handleSpin(3);
    panel->handleChBtn();
    QVERIFY(!bench.manager->HasChanges());
    QVERIFY(panel->write_btn->icon().isNull());
}

QTEST_MAIN(MainPanelEditTest)
#include "MainPanelEditTest.moc"
