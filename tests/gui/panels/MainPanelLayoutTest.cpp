// The settings panel as built for a model: which rows show, where the
// backlight goes, the break-value row per range, the values the editors start
// with, the lists of the combo boxes, and that building touches nothing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <utility>
#include <vector>

#include "MainPanelProbe.h"
#include "gui/controls/ColorZone.h"
#include "gui/controls/Switch.h"
#include "manager/ManagerObj.h"

namespace {

// The rows that come and go by model, each named by its label and editor.
QStringList ShownRows(const PanelProbe& p)
{
    // Each row pairs a label with its editor. Rows made of one widget list it twice. For arrays
    // the last element is used, so the whole run of setpoint editors must be shown. A label and
    // editor that differ in visibility are reported as their own entry, so the comparison fails on
    // them by name.
    const std::vector<std::pair<QString, std::pair<QWidget*, QWidget*>>> rows = {
        {"signal", {p.signal_cmb, p.signal_cmb}},
        {"view", {p.scale_view_lbl, p.scale_view_cmb}},
        {"mid", {p.scale_mid_lbl, p.scale_mid_sw}},
        {"avg", {p.avg_lbl, p.avg_spin}},
        {"break", {p.break_lbl, p.break_val_edit}},
        {"di_mode", {p.di_mode_lbl, p.di_mode_cmb}},
        {"reset", {p.reset_time_lbl, p.reset_time_cmb}},
        {"setpoints", {p.setpoints_lbl, p.setpoints_lbl}},
        {"sp_value", {p.sp_value_lbl, p.sp_value_edit[3]}},
        {"adv_value", {p.adv_value_lbl, p.adv_value_edit[1]}},
        {"sp_state", {p.sp_state_lbl, p.sp_state_sw[3]}},
        {"sp_type", {p.sp_type_lbl, p.sp_type_cmb[1]}},
        {"hyst", {p.hyst_lbl, p.hyst_edit[1]}},
        {"relay", {p.relay_lbl, p.relay_sw[1]}},
        {"zone", {p.color_zone_lbl, p.color_zone}},
        {"disc", {p.disc_bright_lbl, p.disc_bright_spin}},
        {"dig", {p.dig_bright_lbl, p.dig_bright_spin}},
        {"backlight", {p.backlight_lbl, p.backlight_sw}},
        {"pid", {p.pid_int_lbl, p.pid_int_edit}},
        {"calib", {p.calib_btn, p.calib_btn}},
    };
    QStringList shown;
    for (const auto& row : rows) {
        const bool label = p.Shown(row.second.first);
        if (label != p.Shown(row.second.second))
            shown << row.first + " (label and editor disagree)";
        else if (label)
            shown << row.first;
    }
    return shown;
}

// The setpoint column heads that show, with their widths.
QList<int> HeadWidths(const PanelProbe& p, const Bench& bench)
{
    // A label counts when its text equals any of the four setpoint head words and it is shown. The
    // widths come in findChildren order.
    QList<int> widths;
    for (QLabel* label : p.findChildren<QLabel*>()) {
        for (EWord head : {EW_SP_1, EW_SP_2, EW_SP_3, EW_SP_4}) {
            if (label->text() == bench.Word(head) && p.Shown(label))
                widths << label->maximumWidth();
        }
    }
    return widths;
}

// Index of the row (a layout of main_lay) holding `widget`, -1 for none.
int RowOf(const PanelProbe& p, QWidget* widget)
{
    // Only items of main_lay that are layouts are searched. A widget placed in main_lay directly,
    // or not at all, gives -1.
    for (int i = 0; i < p.main_lay->count(); ++i) {
        QLayout* row = p.main_lay->itemAt(i)->layout();
        if (row != nullptr && row->indexOf(widget) >= 0)
            return i;
    }
    return -1;
}

QStringList Items(const QComboBox* box)
{
    // Reads the item texts in index order, so comparisons check order as well as contents.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Every setting of the edited object that a panel could touch.
QString Fingerprint(const DeviceObj& d)
{
    // The values are joined with commas in a fixed order, so two fingerprints of the same settings
    // compare equal as strings.
    QStringList v;
    v << QString::number(d.GetDevType()) << QString::number(d.GetAddress())
      << QString::number(d.GetBaunRate()) << QString::number(d.GetRange())
      << QString::number(d.GetRangeMin()) << QString::number(d.GetRangeMax())
      << QString::number(d.GetPointPos()) << QString::number(d.GetScaleType())
      << QString::number(d.GetScaleView()) << QString::number(d.GetAvgPeriod())
      << QString::number(d.GetFlashing()) << QString::number(d.GetBreakVal())
      << QString::number(d.GetDiRegim()) << QString::number(d.GetDiResetTime())
      << QString::number(d.GetDiscreteBrightness()) << QString::number(d.GetDigitalBrightness())
      << QString::number(d.GetScaleFromMid()) << QString::number(d.GetBacklight())
      << QString::number(d.GetPidSpValue()) << QString::number(d.GetPidPrField())
      << QString::number(d.GetPidDiff()) << QString::number(d.GetPidIntegrate());
    // All four setpoints are included, plus both advanced setpoints with type, hysteresis and
    // relay.
    for (unsigned i = 0; i < 4; ++i)
        v << QString::number(d.GetSPValueById(i)) << QString::number(d.GetSPStateById(i));
    for (unsigned i = 0; i < 2; ++i)
        v << QString::number(d.GetAdvSpValueById(i)) << QString::number(d.GetAdvSpTypeById(i))
          << QString::number(d.GetAdvSpHystById(i)) << QString::number(d.GetAdvSpRelayById(i));
    return v.join(',');
}

// Settings away from every default, so that a build that wrote any of them back would show.
void Unusual(DeviceObj& d)
{
    // Each value is set away from its default. A build that wrote back a value of its own would
    // change the fingerprint.
    d.SetPointPos(1);
    d.SetRangeMin(-500);
    d.SetRangeMax(1500);
    d.SetAvgPeriod(0);
    d.SetAddress(42);
    d.SetBaunRate(BR_4800);
    d.SetScaleType(SCALE_QUADRATIC);
    d.SetScaleView(VIEW_SPOT);
    d.SetFlashing(true);
    d.SetBaklight(true);
    d.SetScaleFromMid(true);
    d.SetDiscreteBrightness(3);
    d.SetDigitalBrightness(20);
    d.SetDiRegim(1);
    d.SetDiResetTime(7);
    for (unsigned i = 0; i < 4; ++i) {
        d.SetSPValueById(i, int(100 * i));
        d.SetSPStateById(i, i % 2 == 0);
    }
    d.SetSPTypeById(1, SP_MORE);
    d.SetSPHysteresisById(0, 7);
    d.SetSPRelayById(1, true);
    d.SetPidSpValue(-250);
    d.SetPidPrFieldValue(33);
}

// A widget and the dictionary word it shows: its text, or its tool tip.
struct Worded {
    // tip tells whether word is the widget's tool tip (true) or its shown text (false).
    const QWidget* widget;
    EWord word;
    bool tip;
};

std::vector<Worded> Words(const PanelProbe& p, bool universal)
{
    // universal only changes the word of range_lbl. Every other pair holds for both kinds of
    // model.
    std::vector<Worded> words = {
        {p.range_lbl, universal ? EW_SIGNAL_TYPE_RANGE : EW_RANGE, false},
        {p.scale_lbl, EW_SCALE, false},
        {p.point_lbl, EW_POINT_POS, false},
        {p.scale_type_lbl, EW_SCALE_TYPE, false},
        {p.scale_view_lbl, EW_SCALE_VIEW, false},
        {p.scale_mid_lbl, EW_SCALE_FROM_MIDDLE, false},
        {p.avg_lbl, EW_COUNT_OF_AVERAGE, false},
        {p.flash_lbl, EW_FLASHING, false},
        {p.break_lbl, EW_BREAK_AT_VALUE, false},
        {p.di_mode_lbl, EW_DATA_TRANSFER_MODE, false},
        {p.reset_time_lbl, EW_RESETTING_SIGNAL_TO_ZERO, false},
        {p.setpoints_lbl, EW_SETPOINTS, false},
        {p.sp_value_lbl, EW_VALUE, false},
        {p.adv_value_lbl, EW_VALUE, false},
        {p.sp_state_lbl, EW_CONDITION, false},
        {p.sp_type_lbl, EW_SETPOINT_TYPE, false},
        {p.hyst_lbl, EW_HYSTERESIS, false},
        {p.relay_lbl, EW_RELAY, false},
        {p.color_zone_lbl, EW_COLOR_ZONE, false},
        {p.disc_bright_lbl, EW_DISCRETE_INDICATOR_BRIGHTNESS, false},
        {p.dig_bright_lbl, EW_DIGITAL_INDICATOR_BRIGHTNESS, false},
        {p.backlight_lbl, EW_BACKLIGHT, false},
        {p.pid_sp_lbl, EW_PID_SETPOINT, false},
        {p.pid_band_lbl, EW_PROPORTIONAL_BAND, false},
        {p.pid_diff_lbl, EW_DERIVATIVE_TIME, false},
        {p.pid_int_lbl, EW_INTEGRAL_TIME, false},
        {p.address_lbl, EW_DEVICE_ADDRESS, false},
        {p.baud_lbl, EW_BAUD_RATE, false},
        {p.load_btn, EW_LOAD, false},
        {p.save_btn, EW_SAVE, false},
        {p.calib_btn, EW_CALIBRATION, false},
        {p.measure_btn, EW_MEASURE, false},
        {p.rollback_btn, EW_ROLLBACK, false},
        {p.read_btn, EW_READ, false},
        {p.write_btn, EW_WRITE, false},
        {p.load_btn, EW_TIP_LOAD_SETTINGS_FROM_FILE, true},
        {p.save_btn, EW_TIP_SAVE_SETTINGS_TO_FILE, true},
        {p.signal_cmb, EW_TIP_SELECT_SIGNAL_TYPE, true},
        {p.range_cmb, EW_TIP_SELECT_RANGE, true},
        {p.scale_min_edit, EW_TIP_SCALE_MINIMUM, true},
        {p.scale_max_edit, EW_TIP_SCALE_MAXIMUM, true},
        {p.point_cmb, EW_TIP_POINT_POSITION_SELECTION, true},
        {p.scale_type_cmb, EW_TIP_SCALE_TYPE_SELECTION, true},
        {p.scale_view_cmb, EW_TIP_VIEW_SELECTION, true},
        {p.scale_mid_sw, EW_TIP_ON_OFF_SCALE_FROM_MIDDLE, true},
        {p.avg_spin, EW_TIP_AVERAGE_COUNT, true},
        {p.flash_sw, EW_TIP_ON_OFF_FLASHING_ON_BREAK, true},
        {p.break_val_edit, EW_TIP_BREAK_VALUE, true},
        {p.di_mode_cmb, EW_TIP_DATA_TRANSFER_MODE, true},
        {p.reset_time_cmb, EW_TIP_RESET_TO_ZERO_TIME, true},
        {p.backlight_sw, EW_TIP_ON_OFF_BACKLIGHT, true},
        {p.disc_bright_spin, EW_TIP_DISCRETE_BRIGHTNESS, true},
        {p.dig_bright_spin, EW_TIP_DIGITAL_BRIGHTNESS, true},
        {p.pid_sp_edit, EW_TIP_PID_SETPOINT, true},
        {p.pid_band_edit, EW_TIP_PID_PROPORTIONAL_BAND, true},
        {p.pid_diff_edit, EW_TIP_PID_DERIVATIVE_TIME, true},
        {p.pid_int_edit, EW_TIP_PID_INTEGRAL_TIME, true},
        {p.address_spin, EW_TIP_DEVICE_ADDRESS, true},
        {p.baud_cmb, EW_TIP_BAUD_RATE_SELECTION, true},
        {p.calib_btn, EW_TIP_OPEN_CALIBRATION_DIALOG, true},
        {p.measure_btn, EW_TIP_OPEN_MEASURE_DIALOG, true},
        {p.rollback_btn, EW_TIP_ROLLBACK_CHANGES, true},
        {p.read_btn, EW_TIP_REREAD_SETTINGS, true},
        {p.write_btn, EW_TIP_WRITE_SETTINGS, true},
    };
    // The four setpoint editors take consecutive tip words starting at EW_TIP_SETPOINT_VALUE_1,
    // and likewise the four state switches.
    for (unsigned i = 0; i < 4; ++i) {
        words.push_back({p.sp_value_edit[i], EWord(EW_TIP_SETPOINT_VALUE_1 + int(i)), true});
        words.push_back({p.sp_state_sw[i], EWord(EW_TIP_ON_OFF_SETPOINT_1 + int(i)), true});
    }
    for (unsigned i = 0; i < 2; ++i) {
        // The two advanced value editors reuse the first two setpoint-value tips.
        words.push_back({p.adv_value_edit[i], EWord(EW_TIP_SETPOINT_VALUE_1 + int(i)), true});
        words.push_back({p.sp_type_cmb[i], EWord(EW_TIP_SP1_TYPE + int(i)), true});
        words.push_back({p.hyst_edit[i], EWord(EW_TIP_SP1_HYSTERESIS + int(i)), true});
        words.push_back({p.relay_sw[i], EWord(EW_TIP_ON_OFF_RELAY_1 + int(i)), true});
    }
    return words;
}

QString Shown(const QWidget* w, bool tip)
{
    // For text entries the table holds only labels and buttons, so the button cast is reached only
    // for buttons.
    if (tip)
        return w->toolTip();
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    return qobject_cast<const QAbstractButton*>(w)->text();
}

}  // namespace

class MainPanelLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void rowsShownPerModel_data();
    void rowsShownPerModel();
    void backlightPlacement();
    void breakRowPerRange_data();
    void breakRowPerRange();
    void initialValues();
    void hiddenRowsGetNoValue();
    void buildingChangesNothing_data();
    void buildingChangesNothing();
    void rangeListPerModel_data();
    void rangeListPerModel();
    void fixedLists();
    void resetTimesInRussian();
    void writeIconFollowsChanges();
    void wordsOfLabelsAndTips_data();
    void wordsOfLabelsAndTips();
};

void MainPanelLayoutTest::rowsShownPerModel_data()
{
    // heads lists the widths of the setpoint column heads that are shown. Two-setpoint models
    // expect two heads of 163, four-setpoint models four of 84, and a model without setpoints
    // none.
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("heads");

    QTest::newRow("66") << int(DT_F5345_1M)
                        << QStringList{"signal", "avg", "setpoints", "adv_value", "sp_type", "hyst",
                                       "relay", "calib"}
                        << QList<int>{163, 163};
    QTest::newRow("67") << int(DT_F5345_2M)
                        << QStringList{"signal", "avg", "setpoints", "adv_value", "sp_type", "hyst",
                                       "relay", "calib"}
                        << QList<int>{163, 163};
    QTest::newRow("68 PID") << int(DT_F5345_3M)
                            << QStringList{"signal", "setpoints", "adv_value", "sp_type", "hyst",
                                           "pid", "calib"}
                            << QList<int>{163, 163};
    QTest::newRow("0 four setpoints") << int(DT_F5321_21)
                                      << QStringList{"view", "avg", "setpoints", "sp_value",
                                                     "sp_state", "zone", "disc", "calib"}
                                      << QList<int>{84, 84, 84, 84};
    QTest::newRow("30 no setpoints") << int(DT_F5322_31) << QStringList{"avg", "dig", "calib"}
                                     << QList<int>{};
    QTest::newRow("3 DI") << int(DT_DI5321_2)
                          << QStringList{"view", "avg", "di_mode", "reset", "setpoints", "sp_value",
                                         "sp_state", "zone", "disc"}
                          << QList<int>{84, 84, 84, 84};
    QTest::newRow("57 DI with backlight")
        << int(DT_DI5322_8)
        << QStringList{"mid", "avg", "di_mode", "reset", "setpoints", "sp_value", "sp_state",
                       "zone", "disc", "dig", "backlight"}
        << QList<int>{84, 84, 84, 84};
    QTest::newRow("55") << int(DT_F5322_82)
                        << QStringList{"mid", "avg", "setpoints", "sp_value", "sp_state", "zone",
                                       "disc", "dig", "backlight", "calib"}
                        << QList<int>{84, 84, 84, 84};
}

void MainPanelLayoutTest::rowsShownPerModel()
{
    QFETCH(int, model);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, heads);

    Bench bench{DevType(model)};
    auto panel = bench.Build();

    QCOMPARE(ShownRows(*panel), rows);
    QCOMPARE(HeadWidths(*panel, bench), heads);
    // Models numbered above 65 expect the signal-type-and-range word; the others expect the plain
    // range word.
    QCOMPARE(panel->range_lbl->text(),
             bench.Word(model > 65 ? EW_SIGNAL_TYPE_RANGE : EW_RANGE));
    // The colour strip must sit directly in the panel, not inside another widget.
    QCOMPARE(panel->color_zone->parentWidget(), panel.get());
}

void MainPanelLayoutTest::backlightPlacement()
{
    Bench di{DT_DI5322_8};
    auto di_panel = di.Build();
    // On the DI model the backlight shares rows with the brightness controls: the label sits
    // beside the discrete brightness spin and the switch beside the digital one. That leaves one
    // row fewer than the plain model, plus the spacer and the button row.
    QCOMPARE(di_panel->main_lay->count(), 28 + 2);  // rows 1-29 without 23, spacer, buttons
    QCOMPARE(RowOf(*di_panel, di_panel->backlight_lbl), RowOf(*di_panel, di_panel->disc_bright_spin));
    QCOMPARE(RowOf(*di_panel, di_panel->backlight_sw), RowOf(*di_panel, di_panel->dig_bright_spin));
    QCOMPARE(di_panel->backlight_lbl->maximumWidth(), 100);

    // On the plain model the backlight has its own row right after the digital brightness, with a
    // wider label.
    Bench plain{DT_F5322_82};
    auto panel = plain.Build();
    QCOMPARE(panel->main_lay->count(), 29 + 2);
    QCOMPARE(RowOf(*panel, panel->backlight_sw), RowOf(*panel, panel->dig_bright_spin) + 1);
    QCOMPARE(RowOf(*panel, panel->backlight_lbl), RowOf(*panel, panel->backlight_sw));
    QCOMPARE(panel->backlight_lbl->maximumWidth(), 285);
}

void MainPanelLayoutTest::breakRowPerRange_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("value");
    // The unit column is the text expected in break_unit_lbl.
    QTest::addColumn<QString>("text");  // empty: the row is hidden
    QTest::addColumn<QString>("unit");

    // 350 on 4-20 mA is read with two decimals as "03.50"; 1500 on 2-10 V is read without decimals
    // as "1500". The hidden rows give no text, and the DI model hides the row even on 4-20 mA.
    QTest::newRow("13 two decimals") << int(DT_F5321_23) << int(RNG_4_20MA) << 350 << "03.50"
                                     << "< 0 - 4.00 mA";
    QTest::newRow("5 no decimals") << int(DT_F5321_21) << int(RNG_2_10V) << 1500 << "1500"
                                   << "< 0 - 2000 mB";
    QTest::newRow("24 universal") << int(DT_F5345_1M) << int(RNG_UNI_2_10V) << 2000 << "2000"
                                  << "< 0 - 2000 mB";
    QTest::newRow("13 universal") << int(DT_F5345_3M) << int(RNG_4_20MA) << 400 << "04.00"
                                  << "< 0 - 4.00 mA";
    QTest::newRow("4 hidden") << int(DT_F5321_21) << int(RNG_0_10V) << 0 << "" << "";
    QTest::newRow("31 hidden") << int(DT_F5345_2M) << int(RNG_TC_K) << 0 << "" << "";
    QTest::newRow("DI on 13 hidden") << int(DT_DI5321_2) << int(RNG_4_20MA) << 350 << "" << "";
}

void MainPanelLayoutTest::breakRowPerRange()
{
    QFETCH(int, model);
    QFETCH(int, range);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, unit);

    Bench bench{DevType(model)};
    bench.dev().SetRange(Ranges(range));
    bench.dev().SetBreakVal(value);
    auto panel = bench.Build();

    // The label, the editor and the unit label must all show or all hide together.
    const bool shown = !text.isEmpty();
    QCOMPARE(panel->Shown(panel->break_lbl), shown);
    QCOMPARE(panel->Shown(panel->break_val_edit), shown);
    QCOMPARE(panel->Shown(panel->break_unit_lbl), shown);
    if (shown) {
        QCOMPARE(panel->break_val_edit->text(), text);
        QCOMPARE(panel->break_unit_lbl->text(), unit);
    }
}

void MainPanelLayoutTest::initialValues()
{
    Bench bench{DT_F5345_2M};
    DeviceObj& d = bench.dev();
    d.SetRange(RNG_4_20MA);
    d.SetPointPos(2);
    d.SetSPValueById(0, 250);
    d.SetSPHysteresisById(1, 5);
    d.SetSPTypeById(1, SP_MORE);
    d.SetSPRelayById(1, true);
    d.SetAddress(17);
    d.SetBaunRate(BR_4800);
    // At point 2 the first advanced setpoint, 250, reads "+02.50", and the scale start reads
    // "-99.99" in 6 characters. sp_type index 2 is "More", for SP_MORE. BR_4800 is index 0 of the
    // baud list.
    auto panel = bench.Build();

    QCOMPARE(panel->title_lbl->text(), QString("Device Settings F5345.2M"));
    QCOMPARE(panel->signal_cmb->currentIndex(), 1);
    QCOMPARE(panel->range_cmb->currentIndex(), 2);
    QCOMPARE(panel->scale_min_edit->text(), QString("-99.99"));
    QCOMPARE(panel->scale_min_edit->maxLength(), 6);
    QCOMPARE(panel->adv_value_edit[0]->text(), QString("+02.50"));
    QCOMPARE(panel->hyst_edit[0]->text(), QString("00.00"));
    QCOMPARE(panel->hyst_edit[1]->text(), QString("00.05"));
    QCOMPARE(panel->sp_type_cmb[0]->currentIndex(), 0);
    QCOMPARE(panel->sp_type_cmb[1]->currentIndex(), 2);
    QVERIFY(!panel->relay_sw[0]->isChecked());
    QVERIFY(panel->relay_sw[1]->isChecked());
    QCOMPARE(panel->address_spin->value(), 17);
    QCOMPARE(panel->baud_cmb->currentIndex(), 0);
    QCOMPARE(panel->pid_sp_edit->text(), QString("+99.99"));  // PID editors get values even hidden

    // The fixed model has point 0, so its editors keep 5 characters.
    Bench fixed{DT_F5321_21};
    for (unsigned i : {0u, 3u})
        fixed.dev().SetSPStateById(i, true);
    auto fixed_panel = fixed.Build();
    QCOMPARE(fixed_panel->scale_min_edit->maxLength(), 5);
    QCOMPARE(fixed_panel->sp_value_edit[0]->text(), QString("+9999"));
    QVERIFY(fixed_panel->sp_state_sw[0]->isChecked());
    QVERIFY(!fixed_panel->sp_state_sw[1]->isChecked());
    QVERIFY(fixed_panel->sp_state_sw[3]->isChecked());
    // States on for setpoints 0 and 3 give zones red, red, green, red, red.
    const QList<Qt::GlobalColor> colors{Qt::red, Qt::red, Qt::green, Qt::red, Qt::red};
    for (unsigned zone = 0; zone < 5; ++zone)
        QCOMPARE(fixed_panel->color_zone->GetZoneColor(zone), colors[int(zone)]);
}

void MainPanelLayoutTest::hiddenRowsGetNoValue()
{
    // The model hides the setpoint and scale-view rows, so their editors keep their empty or first
    // values even though the settings hold others.
    Bench bench{DT_F5322_31};  // no setpoints, no scale view
    bench.dev().SetSPStateById(0, true);
    bench.dev().SetScaleView(VIEW_SPOT);
    bench.dev().SetAvgPeriod(0);
    auto panel = bench.Build();

    QVERIFY(!panel->sp_state_sw[0]->isChecked());
    QVERIFY(panel->sp_value_edit[0]->text().isEmpty());
    QCOMPARE(panel->scale_view_cmb->currentIndex(), 0);
    QCOMPARE(panel->color_zone->GetZoneColor(0), Qt::red);  // the strip gets its states anyway
    // An averaging count of 0 is shown as 1, but the stored 0 stays and nothing is marked.
    QCOMPARE(panel->avg_spin->value(), 1);                  // shown clamped to the spin range
    QCOMPARE(bench.dev().GetAvgPeriod(), 0u);
    QVERIFY(!bench.manager->HasChanges());
}

void MainPanelLayoutTest::buildingChangesNothing_data()
{
    QTest::addColumn<int>("model");
    // Each row is named by the model's entry in DevNames.
    for (DevType model : {DT_F5321_21, DT_DI5321_2, DT_DI5322_8, DT_F5345_2M, DT_F5345_3M})
        QTest::newRow(DevNames[model].c_str()) << int(model);
}

void MainPanelLayoutTest::buildingChangesNothing()
{
    QFETCH(int, model);

    // The first build must not alter any setting, mark anything or set the write icon.
    Bench bench{DevType(model)};
    Unusual(bench.dev());
    const QString before = Fingerprint(bench.dev());
    auto panel = bench.Build();
    QCOMPARE(Fingerprint(bench.dev()), before);
    QVERIFY(!bench.manager->HasChanges());
    QVERIFY(panel->write_btn->icon().isNull());

    // A mark made before building must survive the next build, and the new panel must show the
    // write icon for it.
    bench.manager->SetCommandChange("Sb", true);  // pending, as after a load
    auto next = bench.Build();
    QCOMPARE(Fingerprint(bench.dev()), before);
    QVERIFY(bench.Changed("Sb"));
    QVERIFY(!next->write_btn->icon().isNull());
}

void MainPanelLayoutTest::rangeListPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    QTest::addColumn<QStringList>("items");
    // index is the position of the given range in the expected list; for example 4-20 mA is third
    // in the current group, index 2.
    QTest::addColumn<int>("index");

    QTest::newRow("DI: all groups")
        << int(DT_DI5321_2) << int(RNG_0_20MA)
        << QStringList{"0 - 10 В",  "2 - 10 В",  "±10 В",     "0 - 75 мВ", "0 - 200 мВ",
                       "0 - 1 В",   "±75 мВ",    "±200 мВ",   "±1 В",      "0 - 5 мА",
                       "0 - 20 мА", "4 - 20 мА", "±5 мА",     "±20 мА"}
        << 10;
    QTest::newRow("group 0") << int(DT_F5321_21) << int(RNG_PM10V)
                             << QStringList{"0 - 10 В", "2 - 10 В", "±10 В"} << 2;
    QTest::newRow("group 1") << int(DT_F5321_22) << int(RNG_0_75MV)
                             << QStringList{"0 - 75 мВ", "0 - 200 мВ", "0 - 1 В", "±75 мВ",
                                            "±200 мВ", "±1 В"}
                             << 0;
    QTest::newRow("group 2") << int(DT_F5321_23) << int(RNG_4_20MA)
                             << QStringList{"0 - 5 мА", "0 - 20 мА", "4 - 20 мА", "±5 мА",
                                            "±20 мА"}
                             << 2;
    QTest::newRow("universal thermocouple")
        << int(DT_F5345_1M) << int(RNG_TC_L) << QStringList{"ТП тип К", "ТП тип L"} << 1;
}

void MainPanelLayoutTest::rangeListPerModel()
{
    QFETCH(int, model);
    QFETCH(int, range);
    QFETCH(QStringList, items);
    QFETCH(int, index);

    Bench bench{DevType(model)};
    bench.dev().SetRange(Ranges(range));
    auto panel = bench.Build();
    QCOMPARE(Items(panel->range_cmb), items);
    QCOMPARE(panel->range_cmb->currentIndex(), index);
}

void MainPanelLayoutTest::fixedLists()
{
    // The panel is built in the default language, and these lists are compared as literal English
    // texts.
    Bench bench{DT_DI5321_2};
    auto panel = bench.Build();
    QCOMPARE(Items(panel->point_cmb),
             (QStringList{"0: XXXX", "1: XXX.X", "2: XX.XX", "3: X.XXX"}));
    QCOMPARE(Items(panel->baud_cmb), (QStringList{"4800", "9600", "19200", "38400"}));
    QCOMPARE(Items(panel->scale_type_cmb), (QStringList{"Linear", "Quadratic"}));
    QCOMPARE(Items(panel->scale_view_cmb), (QStringList{"Column", "Bunny"}));
    QCOMPARE(Items(panel->sp_type_cmb[1]), (QStringList{"Off", "Less", "More"}));
    QCOMPARE(Items(panel->di_mode_cmb), (QStringList{"Transfer in HEX", "Transfer in ASCII"}));
    QCOMPARE(Items(panel->signal_cmb), (QStringList{"Voltage", "Current", "Thermocouple", "RTD"}));
    QCOMPARE(Items(panel->reset_time_cmb),
             (QStringList{"off", "1 sec.", "2 sec.", "3 sec.", "4 sec.", "5 sec.", "6 sec.",
                          "7 sec.", "8 sec.", "9 sec."}));
}

void MainPanelLayoutTest::resetTimesInRussian()
{
    // The texts are compared with the dictionary's words, not literals. The check that EW_SEC
    // differs from "sec." shows the Russian words are really in use. Reset time 9 selects the last
    // of the ten items.
    Bench bench{DT_DI5321_2, ManagerObj::kLanguageRussian};
    bench.dev().SetDiResetTime(9);
    auto panel = bench.Build();
    const QStringList items = Items(panel->reset_time_cmb);
    QCOMPARE(items.size(), 10);
    QCOMPARE(items[0], bench.Word(EW_RESET_TIME_OFF));
    QCOMPARE(items[9], "9 " + bench.Word(EW_SEC));
    QVERIFY(bench.Word(EW_SEC) != "sec.");
    QCOMPARE(panel->reset_time_cmb->currentIndex(), 9);
}

void MainPanelLayoutTest::writeIconFollowsChanges()
{
    Bench bench{DT_F5321_21};
    auto panel = bench.Build();
    // Calling ShowHasChange twice must still leave one icon size, so a repeat call does not stack
    // icons. Clearing removes the icon but keeps the button text.
    panel->ShowHasChange(true);
    panel->ShowHasChange(true);
    QVERIFY(!panel->write_btn->icon().isNull());
    QCOMPARE(panel->write_btn->icon().availableSizes().size(), 1);
    panel->ShowHasChange(false);
    QVERIFY(panel->write_btn->icon().isNull());
    QCOMPARE(panel->write_btn->text(), QString("Write"));
}

void MainPanelLayoutTest::wordsOfLabelsAndTips_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("language");
    // Each language gets one universal and one fixed model, so the label and tip words are checked
    // for both range-label words.
    for (int language : {ManagerObj::kLanguageEnglish, ManagerObj::kLanguageRussian}) {
        const char* name = language == ManagerObj::kLanguageEnglish ? "English" : "Russian";
        QTest::addRow("universal 67, %s", name) << int(DT_F5345_2M) << language;
        QTest::addRow("four setpoints 0, %s", name) << int(DT_F5321_21) << language;
    }
}

// Every label and button shows its word and every editor carries its tool
// tip, shown or hidden, in the program's language.
void MainPanelLayoutTest::wordsOfLabelsAndTips()
{
    QFETCH(int, model);
    QFETCH(int, language);
    Bench bench{DevType(model), language};
    auto panel = bench.Build();
    // Models above DT_SPARE_65 are treated as universal and expect the signal-type-and-range word
    // on the range label.
    for (const Worded& w : Words(*panel, model > DT_SPARE_65)) {
        const QString shown = Shown(w.widget, w.tip);
        // The failure message names the widget's class, the word number and the text actually
        // shown.
        const QString where =
            QString("%1 word %2: %3").arg(w.widget->metaObject()->className()).arg(w.word).arg(shown);
        QVERIFY2(shown == bench.Word(w.word), qPrintable(where));
    }
}

QTEST_MAIN(MainPanelLayoutTest)
#include "MainPanelLayoutTest.moc"

