/*
 * Exercises the scanning-parameters dialog through a probe that exposes its checkboxes, address
 * spin boxes, layout and buttons. Each test builds the dialog over a TestLine manager. The tests
 * then check the texts per language, the order of the layout rows, the spin box setup, and how the
 * "All" box and the four speed boxes keep each other in step. Settings reads GetSettings into a
 * pre-filled task, so the checks can tell the fields the dialog writes from those it leaves. The
 * exec test runs the dialog modally and presses one of its buttons.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <vector>

#include "common/style_sheets.h"
#include "gui/dialogs/ScaningDlg.h"
#include "support/TestLine.h"
#include "support/widgets/ModalHandlers.h"

namespace {

class ScaningProbe : public ScaningDlg {
public:
    using ScaningDlg::ScaningDlg;

    // Box 0 is "All", boxes 1..4 the speeds 4800..38400.
    QCheckBox* Box(int i) const { return i == 0 ? all_chk : speed_chks.at(std::size_t(i - 1)); }
    // Ticks of "All" and the four speeds as "1"/"0", e.g. "01011".
    QString Ticks() const
    {
        // Only Qt::Checked counts as '1'; a partially checked box would show as '0'.
        QString ticks;
        for (int i = 0; i < 5; ++i)
            ticks += Box(i)->checkState() == Qt::Checked ? '1' : '0';
        return ticks;
    }
    QSpinBox* From() const { return from_spin; }
    QSpinBox* To() const { return to_spin; }
    QCheckBox* OnlyFirst() const { return only_first_chk; }
    QVBoxLayout* MainLayout() const { return main_layout; }
    QPushButton* ApplyBtn() const { return apply_btn; }
    QPushButton* CancelBtn() const { return cancel_btn; }
    QLabel* RangeCaption() const { return addr_range_lbl; }
};

// The task starts with a marker port, zero addresses, no speeds and only_first set. Any field
// GetSettings writes therefore differs from this start, and a port that comes back unchanged shows
// the dialog leaves it alone.
ScanningTask Settings(ScaningDlg& dlg)
{
    ScanningTask task{"keep-this-port", 0, 0, {false, false, false, false}, true};
    dlg.GetSettings(task);
    return task;
}

// Writes the four speed flags in order, for example {true, false, true, true} -> "1011".
QString SpeedFlags(const ScanningTask& task)
{
    QString flags;
    for (bool on : task.speeds)
        flags += on ? '1' : '0';
    return flags;
}

// Flattens one layout row: labels and buttons give their text, other widgets their class name such
// as "QSpinBox", and items without a widget, like spacers, give nothing.
QStringList TextsOfRow(QLayout* row)
{
    QStringList texts;
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* box = qobject_cast<QAbstractButton*>(w))
            texts << box->text();
        else if (w != nullptr)
            texts << w->metaObject()->className();
    }
    return texts;
}

}  // namespace

class ScaningDlgTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void freshDialogDefaults();
    void rowsStandAboveTheButtons();
    void addressSpinSetup();
    void addressRange_data();
    void addressRange();
    void allAndSpeedBoxes_data();
    void allAndSpeedBoxes();
    void settingSpeedBoxesLeavesAllAlone();
    void exec_data();
    void exec();
};

void ScaningDlgTest::texts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("close");
    QTest::newRow("english") << ManagerObj::kLanguageEnglish << "Scaning params"
                             << QStringList{"Select range for address:", "From:", "QSpinBox", "To:",
                                            "QSpinBox", "Select baud rate:", "All", "4800", "9600",
                                            "19200", "38400", "Only first:"}
                             << "Run" << "Close";
    QTest::newRow("russian") << ManagerObj::kLanguageRussian
                             << QString::fromUtf8("Параметры сканирования")
                             << QStringList{QString::fromUtf8("Выбор диапазона адресов:"),
                                            QString::fromUtf8("От:"), "QSpinBox",
                                            QString::fromUtf8("До:"), "QSpinBox",
                                            QString::fromUtf8("Выбор скорости:"),
                                            QString::fromUtf8("Все"), "4800", "9600", "19200",
                                            "38400", QString::fromUtf8("Только первый:")}
                             << QString::fromUtf8("Запуск") << QString::fromUtf8("Отмена");
}

void ScaningDlgTest::texts()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    QFETCH(QString, run);
    QFETCH(QString, close);
    TestLine tm(language);
    ScaningProbe dlg(nullptr, tm.manager.get());
    QCOMPARE(dlg.windowTitle(), title);
    QStringList shown;
    // The texts of the first seven main-layout rows, joined in order, must equal the expected
    // list.
    for (int i = 0; i < 7; ++i)
        shown << TextsOfRow(dlg.MainLayout()->itemAt(i)->layout());
    QCOMPARE(shown, rows);
    QCOMPARE(dlg.ApplyBtn()->text(), run);
    QCOMPARE(dlg.CancelBtn()->text(), close);
    QVERIFY(!dlg.ApplyBtn()->isHidden());
    QVERIFY(!dlg.CancelBtn()->isHidden());
}

void ScaningDlgTest::freshDialogDefaults()
{
    TestLine tm(ManagerObj::kLanguageEnglish);
    ScaningProbe dlg(nullptr, tm.manager.get());
    QCOMPARE(dlg.minimumSize(), QSize(385, 280));
    QCOMPARE(dlg.maximumSize(), QSize(385, 280));
    QVERIFY(dlg.isWindow());
    QCOMPARE(dlg.Ticks(), QString("11111"));
    QCOMPARE(dlg.OnlyFirst()->checkState(), Qt::Unchecked);

    const ScanningTask task = Settings(dlg);
    QCOMPARE(task.port, std::string("keep-this-port"));
    // Both spins start at 1 and yet end_addr is 2, because the end is one past the last address
    // (see addressRange).
    QCOMPARE(task.start_addr, 1u);
    QCOMPARE(task.end_addr, 2u);
    QCOMPARE(SpeedFlags(task), QString("1111"));
    QVERIFY(!task.only_first);

    // only_first follows the checkbox, so one click turns it on in the next settings read.
    dlg.OnlyFirst()->click();
    QVERIFY(Settings(dlg).only_first);
}

// Seven rows, then the dialog's spacer, then the base's spacer and button row.
void ScaningDlgTest::rowsStandAboveTheButtons()
{
    TestLine tm(ManagerObj::kLanguageEnglish);
    ScaningProbe dlg(nullptr, tm.manager.get());
    QVBoxLayout* layout = dlg.MainLayout();
    QCOMPARE(layout->count(), 10);
    for (int i = 0; i < 7; ++i)
        QVERIFY2(layout->itemAt(i)->layout() != nullptr, qPrintable(QString::number(i)));
    QVERIFY(layout->itemAt(7)->spacerItem() != nullptr);
    QVERIFY(layout->itemAt(8)->spacerItem() != nullptr);
    QVERIFY(layout->itemAt(9)->layout()->indexOf(dlg.CancelBtn()) >= 0);

    QLayout* first = layout->itemAt(0)->layout();
    QCOMPARE(first->itemAt(0)->widget(), static_cast<QWidget*>(dlg.RangeCaption()));
    // The caption row gives its second item stretch 10, so that item takes the spare width.
    QCOMPARE(static_cast<QBoxLayout*>(first)->stretch(1), 10);
    QLayout* bounds = layout->itemAt(1)->layout();
    QCOMPARE(bounds->indexOf(dlg.From()), 1);
    QCOMPARE(bounds->indexOf(dlg.To()), 3);
    QVERIFY(bounds->itemAt(4)->spacerItem() != nullptr);
    for (int i : {0, 2}) {
        auto* label = qobject_cast<QLabel*>(bounds->itemAt(i)->widget());
        QVERIFY(label != nullptr);
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(label->maximumWidth(), 70);
        QCOMPARE(label->minimumWidth(), 70);
    }
}

void ScaningDlgTest::addressSpinSetup()
{
    TestLine tm(ManagerObj::kLanguageEnglish);
    ScaningProbe dlg(nullptr, tm.manager.get());
    // Both spins share one setup: range 1..255, starting value 1, plus-minus buttons and the same
    // fixed width and font.
    for (QSpinBox* spin : {dlg.From(), dlg.To()}) {
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 255);
        QCOMPARE(spin->value(), 1);
        QCOMPARE(spin->buttonSymbols(), QAbstractSpinBox::PlusMinus);
        QCOMPARE(spin->alignment(), Qt::AlignCenter);
        QCOMPARE(spin->minimumWidth(), 105);
        QCOMPARE(spin->maximumWidth(), 105);
        QCOMPARE(spin->styleSheet(), spb_style);
        QVERIFY(spin->font().bold());
        QCOMPARE(spin->font().pixelSize(), 16);
        QCOMPARE(spin->font().family(), QString("Ubuntu"));
    }
}

void ScaningDlgTest::addressRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<unsigned>("start");
    QTest::addColumn<unsigned>("end");
    // start is the smaller spin value and end the larger plus one, so the order does not matter:
    // From 200 with To 10 gives 10..201.
    QTest::newRow("one address") << 1 << 1 << 1u << 2u;
    QTest::newRow("ascending") << 10 << 200 << 10u << 201u;
    QTest::newRow("descending") << 200 << 10 << 10u << 201u;
    QTest::newRow("top address only") << 255 << 255 << 255u << 256u;
    // QSpinBox::setValue clamps 0 to 1 and 300 to 255 before GetSettings reads them, giving
    // 1..256.
    QTest::newRow("out of bounds clamp") << 0 << 300 << 1u << 256u;
}

void ScaningDlgTest::addressRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(unsigned, start);
    QFETCH(unsigned, end);
    TestLine tm(ManagerObj::kLanguageEnglish);
    ScaningProbe dlg(nullptr, tm.manager.get());
    dlg.From()->setValue(from);
    dlg.To()->setValue(to);
    const ScanningTask task = Settings(dlg);
    QCOMPARE(task.start_addr, start);
    QCOMPARE(task.end_addr, end);
    QCOMPARE(task.port, std::string("keep-this-port"));
}

// Clicks: box 0 is "All", 1..4 the speeds 4800..38400.  Ticks: "All" then the speeds.
void ScaningDlgTest::allAndSpeedBoxes_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("ticks");
    // Traces: "2" unticks 9600 and with it All, giving "01011". "0123" clears everything, then
    // ticks three speeds, so All stays off ("01110"). "01234" ticks the fourth speed too, which
    // brings All back. "004" retickes All, which ticks every speed, then unticks 38400.
    QTest::newRow("untick All") << "0" << "00000";
    QTest::newRow("untick and tick All") << "00" << "11111";
    QTest::newRow("untick one speed") << "2" << "01011";
    QTest::newRow("tick it again") << "22" << "11111";
    QTest::newRow("tick one while another stays off") << "232" << "01101";
    QTest::newRow("tick the speeds one by one") << "01234" << "11111";
    QTest::newRow("three of four ticked") << "0123" << "01110";
    QTest::newRow("untick All after it came back") << "012340" << "00000";
    QTest::newRow("untick a speed after All ticked") << "004" << "01110";
}

void ScaningDlgTest::allAndSpeedBoxes()
{
    QFETCH(QString, clicks);
    QFETCH(QString, ticks);
    TestLine tm(ManagerObj::kLanguageEnglish);
    ScaningProbe dlg(nullptr, tm.manager.get());
    // digitValue turns each click character into a box index.
    for (QChar c : clicks)
        dlg.Box(c.digitValue())->click();
    QCOMPARE(dlg.Ticks(), ticks);
    // The task's speed flags must equal the speed ticks, which is the tick string without its
    // leading All digit.
    QCOMPARE(SpeedFlags(Settings(dlg)), ticks.mid(1));
}

void ScaningDlgTest::settingSpeedBoxesLeavesAllAlone()
{
    TestLine tm(ManagerObj::kLanguageEnglish);
    ScaningProbe dlg(nullptr, tm.manager.get());
    dlg.SetSpeedChState(false);
    QCOMPARE(dlg.Ticks(), QString("10000"));
    dlg.Box(0)->click();  // "All" off: the speeds are already off
    dlg.SetSpeedChState(true);
    QCOMPARE(dlg.Ticks(), QString("01111"));
    dlg.Box(3)->click();  // user clicks bring "All" back in line
    dlg.Box(3)->click();
    // Box 3 is 19200; its two clicks leave all four speeds ticked, so All is ticked as well.
    QCOMPARE(dlg.Ticks(), QString("11111"));
}

void ScaningDlgTest::exec_data()
{
    QTest::addColumn<bool>("press_run");
    QTest::addColumn<int>("result");
    // Run gives 1 even with no speed ticked, and Close gives 0.
    QTest::newRow("Run with no speed ticked") << true << 1;
    QTest::newRow("Close") << false << 0;
}

void ScaningDlgTest::exec()
{
    QFETCH(bool, press_run);
    QFETCH(int, result);
    TestLine tm(ManagerObj::kLanguageEnglish);
    ScaningProbe dlg(nullptr, tm.manager.get());
    // Unticking All clears every speed before the dialog runs.
    dlg.Box(0)->click();
    QCOMPARE(RunModal(dlg, [&] { (press_run ? dlg.ApplyBtn() : dlg.CancelBtn())->click(); }),
             result);
    // Whichever button was pressed, the settings still report no speed ticked.
    QCOMPARE(SpeedFlags(Settings(dlg)), QString("0000"));
}

QTEST_MAIN(ScaningDlgTest)
#include "ScaningDlgTest.moc"
