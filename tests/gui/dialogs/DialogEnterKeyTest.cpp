// Enter in the dialogs: in no field of any dialog does it press a button.
// Every dialog is opened against an emulated device; Enter and the keypad's
// Enter go to each field the user can reach with the keyboard, and the device
// must receive nothing and the dialog must look as before.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "gui/dialogs/CalibrationDlg.h"
#include "gui/dialogs/DevAddDlg.h"
#include "gui/dialogs/DiMeasureDlg.h"
#include "gui/dialogs/MeasureDialog.h"
#include "gui/dialogs/ScaningDlg.h"
#include "support/widgets/DeviceLine.h"
#include "support/widgets/DialogOpener.h"

namespace {

// What the user sees of the dialog, widget by widget.
QStringList Looks(const QDialog& dialog)
{
    // Records the dialog's visibility and result first, then one line per child in findChildren
    // order. Any press that closes, accepts or toggles something changes this list.
    QStringList looks{QString("shown %1 result %2").arg(dialog.isVisible()).arg(dialog.result())};
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        QString look = QString(w->metaObject()->className()) +
                       (w->isVisible() ? " shown" : " hidden") +
                       (w->isEnabled() ? " enabled" : " disabled");
        // For each kind of widget, adds the state a keypress could change: button text and check
        // state, label or line-edit text, combo index, and slider or LCD value.
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            look += " " + b->text() + (b->isChecked() ? " checked" : "");
        else if (auto* l = qobject_cast<const QLabel*>(w))
            look += " " + l->text();
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            look += " " + e->text();
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            look += " " + QString::number(c->currentIndex());
        else if (auto* s = qobject_cast<const QSlider*>(w))
            look += " " + QString::number(s->value());
        else if (auto* d = qobject_cast<const QLCDNumber*>(w))
            look += " " + QString::number(d->value());
        looks << look;
    }
    return looks;
}

// The widgets that take keyboard focus: fields, lists, boxes and buttons.
QList<QWidget*> Fields(const QDialog& dialog)
{
    QList<QWidget*> fields;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // The line edit inside a spin box is skipped, because its spin box is tested as a field
        // instead.
        const bool spin_editor = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr;
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QSlider*>(w);
        // Only visible, enabled widgets that accept focus count, so fields hidden in the mode
        // under test are left out.
        if (input && !spin_editor && w->isVisible() && w->isEnabled() &&
            w->focusPolicy() != Qt::NoFocus)
            fields << w;
    }
    return fields;
}

QString Name(const QWidget* field)
{
    // Buttons are named with their text, so a failure shows which one reacted.
    if (auto* b = qobject_cast<const QAbstractButton*>(field))
        return QString("%1 \"%2\"").arg(field->metaObject()->className(), b->text());
    return field->metaObject()->className();
}

}  // namespace

class DialogEnterKeyTest : public QObject {
    Q_OBJECT

private slots:
    void enterPressesNoButton_data();
    void enterPressesNoButton();
};

void DialogEnterKeyTest::enterPressesNoButton_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("range");
    QTest::addColumn<DialogOpener>("open");
    // The lower bound makes a dialog that lost its reachable fields fail, rather than pass with
    // nothing tested.
    QTest::addColumn<int>("fields");  // at least this many

    const int pid = DT_F5345_3M;
    const int universal = DT_F5345_1M;
    const int tc = RNG_TC_K;
    QTest::newRow("scan parameters") << int(DT_F5321_21) << 0 << OpenOnManager<ScaningDlg>() << 7;
    QTest::newRow("add device") << int(DT_F5321_21) << 0 << OpenOnManager<DevAddDlg>() << 2;
    QTest::newRow("measurement, manual") << pid << tc << OpenOnDevice<MeasureDialog>() << 2;
    QTest::newRow("measurement, automatic")
        << pid << tc << ThenPress(OpenOnDevice<MeasureDialog>(), "Manual") << 3;
    QTest::newRow("calibration, thermocouple")
        << universal << tc << OpenOnDevice<CalibrationDlg>() << 9;
    QTest::newRow("calibration, waiting for the start point")
        << universal << tc << ThenPress(OpenOnDevice<CalibrationDlg>(), "Start") << 4;
    QTest::newRow("set value, percent") << int(DT_DI5321_2) << 0 << OpenOnDevice<DiMeasureDlg>() << 4;
    QTest::newRow("set value, units")
        << int(DT_DI5321_2) << 0 << ThenPress(OpenOnDevice<DiMeasureDlg>(), "%") << 4;
}

void DialogEnterKeyTest::enterPressesNoButton()
{
    QFETCH(int, model);
    QFETCH(int, range);
    QFETCH(DialogOpener, open);
    QFETCH(int, fields);

    DeviceLine line{DevType(model)};
    // Range 0 leaves the device's Id setting unchanged; the other rows set it to the range
    // constant before the read.
    if (range != 0)
        line.emulator.SetSetting(line.id, "Id", range);
    QVERIFY(line.Read());
    std::unique_ptr<BaseDialog> dialog = open(*line.manager);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Making the dialog the active window lets setFocus and the key clicks reach the field.
    QApplication::setActiveWindow(dialog.get());

    const QList<QWidget*> targets = Fields(*dialog);
    QVERIFY2(targets.size() >= fields, qPrintable(QString::number(targets.size())));
    for (QWidget* field : targets) {
        // What finishing an entry does (the cold-junction field re-formats) is not Enter's doing.
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractSpinBox*>(field))
            QMetaObject::invokeMethod(field, "editingFinished");
        // Focus changes and their queued events are handled before the logs are cleared, so
        // traffic they cause is not blamed on Enter.
        field->setFocus();
        QCoreApplication::processEvents();
        line.emulator.ClearLogs();
        const QStringList before = Looks(*dialog);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(field, key);
        QCoreApplication::processEvents();
        // Any mnemonic sent, or any change in Looks, fails the row. The message names the field
        // and lists what was sent.
        const QStringList sent = line.Mnemonics();
        QVERIFY2(sent.isEmpty(), qPrintable(Name(field) + ": " + sent.join(' ')));
        QCOMPARE(Looks(*dialog), before);
    }
    // No push button may be default or auto-default, since in a QDialog either setting would let
    // Enter trigger that button.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(Name(button)));
}

QTEST_MAIN(DialogEnterKeyTest)
#include "DialogEnterKeyTest.moc"
