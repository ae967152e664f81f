// Every text fits the width its widget has, in both languages and in the
// window font: the labels, buttons, check boxes, combo box items, fields and
// table headers of the window, of the settings panel of each model kind and
// of every dialog, each in the states that change its texts.  A few labels
// have a fixed width that their own Russian text cannot fill; they are
// listed below and allowed to overflow.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "gui/dialogs/CalibrationDlg.h"
#include "gui/dialogs/DevAddDlg.h"
#include "gui/dialogs/DiMeasureDlg.h"
#include "gui/dialogs/LoadResDlg.h"
#include "gui/dialogs/MeasureDialog.h"
#include "gui/dialogs/ScaningDlg.h"
#include "gui/panels/MainPanel.h"
#include "gui/panels/SidePanel.h"
#include "support/TestLine.h"
#include "support/widgets/DialogOpener.h"
#include "support/widgets/ModalHandlers.h"

namespace {

constexpr int kRussian = ManagerObj::kLanguageRussian;
constexpr int kEnglish = ManagerObj::kLanguageEnglish;

// Labels whose width the settings panel fixes at 285 pixels, too narrow for
// their Russian words in the window font.
const QStringList kFixedTooNarrow = {
    "Пост.времени дифференцирования:",
};

// The line edit's own margin on each side of its text.
constexpr int kLineEditTextMargin = 2;

// One device of `model` on the line, listed, and a window over the manager.
struct Scene : TestLine {
    // Adds one emulated device at address 1 and 9600 baud, then lists it under the same address
    // and speed, so the Item must match the emulator's device. A range of 0 leaves the emulator's
    // "Id" setting untouched; "Dc" is written for every scene. The window is built over the
    // manager, initialised, then shown.
    Scene(int language, DevType model, int range = 0) : TestLine(language, UsbPort::Emulator)
    {
        const int id = emulator.AddDevice(model, 1, BR_9600);
        if (range != 0)
            emulator.SetSetting(id, "Id", range);
        emulator.SetSetting(id, "Dc", 0x5A3C);
        listed = manager->AddDeviceToList(Item(1, BR_9600));
        window = std::make_unique<MainWindow>(manager.get());
        window->Init();
        window->show();
    }

    // Short-circuits: if listing failed, the window's exposure is not waited for.
    bool Ready() { return listed && QTest::qWaitForWindowExposed(window.get()); }

    // Result of AddDeviceToList; Ready requires it.
    bool listed = false;
    // Owned by the scene; members are destroyed before base subobjects, so the window goes before
    // anything the TestLine base holds, including the manager it was built over.
    std::unique_ptr<MainWindow> window;
};

// Formats `Class "text"`; Unexpected relies on these quotes to match a known text exactly.
QString Show(const QWidget* w, const QString& text)
{
    return QString("%1 \"%2\"").arg(w->metaObject()->className(), text);
}

// Collects what does not fit: "Class "text" needs N, has M".
class FitCheck {
public:
    // Measures in the widget's own font; a text exactly as wide as the room fits. Example: advance
    // 120 against 118 available appends `QLabel "..." needs 120, has 118`.
    void Text(const QWidget* w, const QString& text, int available)
    {
        const int needed = w->fontMetrics().horizontalAdvance(text);
        if (needed > available)
            cut << QString("%1 needs %2, has %3").arg(Show(w, text)).arg(needed).arg(available);
    }

    // Word-wrapped labels are skipped because they break lines themselves; otherwise each explicit
    // line is checked on its own against the contents width less the margin on both sides, e.g.
    // 285 with margin 0 leaves 285.
    void Label(const QLabel* label)
    {
        if (label->text().isEmpty() || label->wordWrap())
            return;
        for (const QString& line : label->text().split('\n'))
            Text(label, line, label->contentsRect().width() - 2 * label->margin());
    }

    // Builds the same kind of option a push button paints with, so the style's contents rectangle
    // matches what is drawn; the auto-default feature is set so the style can account for it. An
    // icon takes its width plus 4 pixels out of the room.
    void Button(const QPushButton* button)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        int available =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        if (!button->icon().isNull())
            available -= button->iconSize().width() + 4;
        Text(button, button->text(), available);
    }

    // SE_CheckBoxContents is the area beside the indicator; an empty text has zero advance, so it
    // always passes without an early return.
    void CheckBox(const QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect contents =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        Text(box, box->text(), contents.width());
    }

    // Every item may become the current one.
    void Combo(const QComboBox* combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        // The edit field is recomputed with each item as the current text, and each item that does
        // not fit gives its own line.
        for (int i = 0; i < combo->count(); ++i) {
            option.currentText = combo->itemText(i);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            Text(combo, combo->itemText(i), field.width());
        }
    }

    // A spin box's field also has to show its lowest and highest value.
    void Field(const QLineEdit* edit)
    {
        QStyleOptionFrame option;
        option.initFrom(edit);
        const QStyle* style = edit->style();
        // The frame width goes into the option because the contents rectangle is the line edit's
        // rectangle less its frame; a frameless edit gets 0.
        option.lineWidth =
            edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        const int available = contents.width() - 2 * kLineEditTextMargin;
        // A spin box's line edit is its child, hence the parent cast. Example: range 0 to 9999
        // with suffix " ms" adds "0 ms" and "9999 ms"; a double spin box with 2 decimals and
        // maximum 10 adds "10.00".
        QStringList texts{edit->displayText()};
        if (auto* spin = qobject_cast<const QSpinBox*>(edit->parentWidget())) {
            for (int value : {spin->minimum(), spin->maximum()})
                texts << spin->prefix() + QString::number(value) + spin->suffix();
        } else if (auto* dspin = qobject_cast<const QDoubleSpinBox*>(edit->parentWidget())) {
            for (double value : {dspin->minimum(), dspin->maximum()}) {
                const QString number = QString::number(value, 'f', dspin->decimals());
                texts << dspin->prefix() + number + dspin->suffix();
            }
        }
        for (const QString& text : texts)
            Text(edit, text, available);
    }

    // Header sections sized to their contents, all in sight.
    void Header(const QTableWidget* table)
    {
        const QHeaderView* header = table->horizontalHeader();
        // Header length is the sum of the section sizes; it is compared with the header's visible
        // viewport, and the table is named by its first header item's text.
        const int available = header->viewport()->width();
        if (header->length() > available)
            cut << QString("%1 header needs %2, has %3")
                       .arg(Show(table, table->horizontalHeaderItem(0)->text()))
                       .arg(header->length())
                       .arg(available);
    }

    // A widget that shows text is not cut by any widget it sits in.
    void InSight(const QWidget* w, const QWidget* root)
    {
        // Climbs from the direct parent upward, mapping the widget's own rectangle into each
        // ancestor and requiring full containment. Only the first ancestor that cuts it is
        // reported. The root itself is still checked before the climb stops, so parents above the
        // root are never judged. Widgets without a "text" property show empty quotes.
        for (const QWidget* outer = w->parentWidget(); outer != nullptr;
             outer = outer->parentWidget()) {
            const QRect inside(w->mapTo(outer, QPoint(0, 0)), w->size());
            if (!outer->rect().contains(inside)) {
                cut << QString("%1 at %2,%3 outside %4 %5x%6")
                           .arg(Show(w, w->property("text").toString()))
                           .arg(inside.x())
                           .arg(inside.y())
                           .arg(outer->metaObject()->className())
                           .arg(outer->width())
                           .arg(outer->height());
                return;
            }
            if (outer == root)
                return;
        }
    }

    void Walk(const QWidget* root)
    {
        // findChildren is recursive, so every descendant is visited; isVisible is false when the
        // widget or any ancestor is hidden. The else-if order means a push button never reaches
        // the check-box branch, other buttons get only the containment check, and tables get only
        // the header check.
        for (const QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
                qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w))
                InSight(w, root);
            if (auto* label = qobject_cast<const QLabel*>(w))
                Label(label);
            else if (auto* button = qobject_cast<const QPushButton*>(w))
                Button(button);
            else if (auto* box = qobject_cast<const QCheckBox*>(w))
                CheckBox(box);
            else if (auto* combo = qobject_cast<const QComboBox*>(w))
                Combo(combo);
            else if (auto* edit = qobject_cast<const QLineEdit*>(w))
                Field(edit);
            else if (auto* table = qobject_cast<const QTableWidget*>(w))
                Header(table);
        }
    }

    // What does not fit, less the known cases.
    QStringList Unexpected() const
    {
        // A line counts as known when a listed text appears between quotes in it, so the widget's
        // whole text must equal the listed text, not merely contain it.
        QStringList unexpected;
        for (const QString& line : cut) {
            bool known = false;
            for (const QString& text : kFixedTooNarrow)
                known |= line.contains("\"" + text + "\"");
            if (!known)
                unexpected << line;
        }
        return unexpected;
    }

    // Accumulates across every call on one FitCheck; Cut uses a fresh one per walk.
    QStringList cut;
};

// What does not fit in `root`, laid out, less the known cases.
QStringList Cut(const QWidget& root)
{
    // Lets pending layout and resize events run first, so geometries reflect the current texts
    // before anything is measured.
    QCoreApplication::processEvents();
    FitCheck check;
    check.Walk(&root);
    return check.Unexpected();
}

// A change of a dialog's state between two walks.
using Step = std::function<void(QDialog&)>;

// Clicks the dialog's button that reads `text` now.
Step Press(const QString& text)
{
    // The button is looked up only when the step runs, so a button relabelled by an earlier step
    // is found under its new text. A failed QVERIFY2 returns from this lambda only; the failure is
    // recorded and the caller carries on.
    return [text](QDialog& dialog) {
        QAbstractButton* button = ButtonNamed(&dialog, text);
        QVERIFY2(button != nullptr, qPrintable(text));
        button->click();
    };
}

QString Word(int language, EWord word)
{
    // at() throws for a word the dictionary lacks; English takes the second text of the pair, any
    // other language the first.
    const auto& texts = app_dict.at(word);
    return QString::fromStdString(language == kEnglish ? texts.second : texts.first);
}

// The load result with every description the dictionary has.
std::unique_ptr<BaseDialog> OpenLoadResult(ManagerObj& manager)
{
    // Every key of cmd_info goes into the table in the map's order, so the longest descriptions
    // are measured as well; the dialog has no parent and is owned by the returned pointer.
    auto dialog = std::make_unique<LoadResDlg>(nullptr, &manager);
    std::vector<std::string> keys;
    for (const auto& entry : cmd_info)
        keys.push_back(entry.first);
    dialog->FillTable(keys);
    return dialog;
}

}  // namespace

// Lets the vector of steps be a test-data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(std::vector<Step>)

class WindowTextsTest : public QObject {
    Q_OBJECT

private slots:
    void window_data();
    void window();
    void settingsPanel_data();
    void settingsPanel();
    void dialogs_data();
    void dialogs();
};

void WindowTextsTest::window_data()
{
    QTest::addColumn<int>("language");
    // Each language is one row; the window test runs once per row.
    QTest::newRow("English") << kEnglish;
    QTest::newRow("Russian") << kRussian;
}

// The device list and the status bar during a scan.
void WindowTextsTest::window()
{
    QFETCH(int, language);
    // Uses the universal model with PID; no range is passed, so the emulator's default range
    // stays.
    Scene scene(language, DT_F5345_3M);
    QVERIFY(scene.Ready());
    // The table's sizing tick, however long a loaded machine takes for it.
    const auto* sizing = scene.window->findChild<SidePanel*>()->findChild<QTimer*>(
        QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(sizing != nullptr);
    // Waits up to 5000 ms for the side panel's first direct-child timer to stop.
    QTRY_VERIFY_WITH_TIMEOUT(!sizing->isActive(), 5000);
    // The test line's port sits deep in a temporary folder; the list shows
    // names of the usual form (fake entries of the combo box, never opened).
    auto* ports = scene.window->findChild<SidePanel*>()->findChild<QComboBox*>();
    QVERIFY(ports != nullptr);
    // The real port list is replaced by the fake names, which are only measured.
    ports->clear();
    const QStringList fake_names = {"/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyAMA0", "/dev/ttyS31"};
    ports->addItems(fake_names);
    // A status message and a progress value of 10 put the status bar into its scanning look before
    // the walk.
    scene.window->handleStatusMsg(Word(language, EW_SEARCH_DEVICES));
    scene.window->handleProgress(10);
    const QStringList cut = Cut(*scene.window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

void WindowTextsTest::settingsPanel_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    const struct {
        const char* name;
        DevType model;
        Ranges range;
    } kinds[] = {
        {"four setpoints, 10 V inputs", DT_F5321_21, RNG_0_10V},
        {"four setpoints, millivolt inputs", DT_F5321_22, RNG_0_75MV},
        {"four setpoints, 4-20 mA with break value", DT_F5321_23, RNG_4_20MA},
        {"no setpoints, 2000 mB break value", DT_F5322_32, RNG_0_200MV},
        {"scale from middle and backlight", DT_F5322_82, RNG_0_75MV},
        {"DI", DT_DI5321_2, RNG_0_10V},
        {"DI with backlight", DT_DI5322_8, RNG_0_10V},
        {"universal, thermocouple", DT_F5345_1M, RNG_TC_K},
        {"universal, resistance thermometer", DT_F5345_2M, RNG_RTD_100P_STAR},
        {"universal with PID, voltage", DT_F5345_3M, RNG_UNI_PM100MV},
    };
    // Ten kinds in two languages give twenty rows; enum values are carried as int columns and cast
    // back in the test.
    for (int language : {kEnglish, kRussian})
        for (const auto& kind : kinds)
            QTest::addRow("%s, %s", language == kEnglish ? "English" : "Russian", kind.name)
                << language << int(kind.model) << int(kind.range);
}

void WindowTextsTest::settingsPanel()
{
    QFETCH(int, language);
    QFETCH(int, model);
    QFETCH(int, range);
    Scene scene(language, DevType(model), range);
    QVERIFY(scene.Ready());
    // Side button 0 brings up the settings panel; QTRY_VERIFY polls with its default 5 s timeout
    // until the panel shows, and only the panel is walked.
    scene.window->handleSideBtn(0);
    auto* panel = scene.window->findChild<MainPanel*>();
    QVERIFY(panel != nullptr);
    QTRY_VERIFY(panel->isVisible());
    const QStringList cut = Cut(*panel);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

void WindowTextsTest::dialogs_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    QTest::addColumn<DialogOpener>("open");
    QTest::addColumn<std::vector<Step>>("states");

    for (int language : {kEnglish, kRussian}) {
        const char* lang = language == kEnglish ? "English" : "Russian";
        // Captures lang and language by reference; both stay valid because rows are added within
        // the same loop pass.
        auto row = [&](const char* name, DevType model, Ranges range) -> QTestData& {
            return QTest::addRow("%s, %s", lang, name) << language << int(model) << int(range);
        };
        // An empty list gives no steps, so only the dialog's first state is walked.
        auto press = [language](std::initializer_list<EWord> words) {
            std::vector<Step> steps;
            for (EWord word : words)
                steps.push_back(Press(Word(language, word)));
            return steps;
        };
        row("scan parameters", DT_F5321_21, RNG_0_10V) << OpenOnManager<ScaningDlg>() << press({});
        row("add device", DT_F5321_21, RNG_0_10V) << OpenOnManager<DevAddDlg>() << press({});
        row("load result", DT_F5321_21, RNG_0_10V) << DialogOpener(OpenLoadResult) << press({});
        row("measurement", DT_F5345_3M, RNG_TC_K)
            << OpenOnDevice<MeasureDialog>() << press({EW_MANUAL, EW_MEASURE_RUN, EW_STOP});
        row("calibration, fixed input", DT_F5321_22, RNG_0_75MV)
            << OpenOnDevice<CalibrationDlg>() << press({EW_READ_VALUE, EW_READ_CRC, EW_START});
        row("calibration, thermocouple", DT_F5345_1M, RNG_TC_K)
            << OpenOnDevice<CalibrationDlg>() << press({EW_START, EW_CALIB_START_OF_RANGE});
        // The set-value buttons read "%" and the CRC word followed by ":  ----", so their texts
        // are built here rather than taken as single dictionary words.
        row("set value", DT_DI5321_2, RNG_0_10V)
            << OpenOnDevice<DiMeasureDlg>()
            << std::vector<Step>{Press("%"), Press(Word(language, EW_READ_CRC) + ":  ----")};
    }
}

void WindowTextsTest::dialogs()
{
    QFETCH(int, language);
    QFETCH(int, model);
    QFETCH(int, range);
    QFETCH(DialogOpener, open);
    QFETCH(std::vector<Step>, states);
    Scene scene(language, DevType(model), range);
    QVERIFY(scene.Ready());
    // The device is read and selected before the dialog opens, so device dialogs start on that
    // device.
    QVERIFY(scene.ReadAndSelect(0));
    // Declared after the scene, so the dialog is destroyed before the scene's window and manager.
    std::unique_ptr<BaseDialog> dialog = open(*scene.manager);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QStringList cut = Cut(*dialog);
    // Steps run in order, each finding its button in the state the previous step left; every
    // walk's lines are kept, so one failure message lists the cuts of all states.
    for (const Step& state : states) {
        state(*dialog);
        cut << Cut(*dialog);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

QTEST_MAIN(WindowTextsTest)
#include "WindowTextsTest.moc"
