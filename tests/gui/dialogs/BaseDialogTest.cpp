/*
 * Checks the BaseDialog frame through ProbeDialog, a subclass that exposes the layouts and buttons
 * and counts calls of the CloseDlg hook. Cases cover being a top-level window despite a parent,
 * the font, layout and button setup, the exec result for each way of ending the dialog, hiding
 * buttons by empty titles, sizes given in cells, button widths, title and position. ExecWith ends
 * a modal run from inside RunModal's callback, so the result can be compared once the run returns.
 */
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

#include "gui/dialogs/BaseDialog.h"
#include "support/widgets/ModalHandlers.h"

namespace {

// Exposes the frame and counts the calls of its closing hook.
class ProbeDialog : public BaseDialog {
public:
    using BaseDialog::BaseDialog;

    // Counting before forwarding lets execResult see whether a path went through the override
    // while the dialog still closes.
    void CloseDlg() override
    {
        ++close_calls;
        BaseDialog::CloseDlg();
    }

    QVBoxLayout* MainLayout() const { return main_layout; }
    QHBoxLayout* ButtonRow() const { return button_row; }
    QPushButton* ApplyBtn() const { return apply_btn; }
    QPushButton* CancelBtn() const { return cancel_btn; }

    // Starts at 0 for each dialog, so a case sees only the calls made on its own dialog.
    int close_calls = 0;
};

// The three ways execResult ends a modal run.
enum class Action { Apply, Cancel, Escape };

// Runs the dialog modally; once it is up, `action` ends it the way a user would.
int ExecWith(ProbeDialog& dlg, Action action)
{
    // The dialog is captured by reference and belongs to the caller, which keeps it alive for the
    // whole call; the returned value is what RunModal yields for the run.
    return RunModal(dlg, [&dlg, action] {
        if (action == Action::Apply)
            dlg.ApplyBtn()->click();
        else if (action == Action::Cancel)
            dlg.CancelBtn()->click();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
    });
}

}  // namespace

// Registers Action with the meta-type system, which QTest::addColumn<Action> and QFETCH need to
// hold it in a data row.
Q_DECLARE_METATYPE(Action)

class BaseDialogTest : public QObject {
    Q_OBJECT

private slots:
    void frameIsTopLevelEvenWithParent();
    void frameLayoutAndButtons();
    void execResult_data();
    void execResult();
    void emptyTitleHidesButtonForGood();
    void lonelyCloseButtonSitsAtRightEnd();
    void dialogSize_data();
    void dialogSize();
    void buttonWidths_data();
    void buttonWidths();
    void titleAndPosition();
};

void BaseDialogTest::frameIsTopLevelEvenWithParent()
{
    auto parent = std::make_unique<QWidget>();
    // QPointer turns null if the dialog is deleted, which would happen on deleting the parent if
    // the parent owned it.
    QPointer<ProbeDialog> dlg = new ProbeDialog(parent.get());
    QVERIFY(dlg->parent() == nullptr);
    QVERIFY(dlg->isWindow());
    QVERIFY(!(dlg->windowFlags() & Qt::WindowContextHelpButtonHint));
    parent.reset();
    QVERIFY(!dlg.isNull());  // the parent did not take the dialog with it
    // Deleted by hand since nothing owns it.
    delete dlg.data();
}

void BaseDialogTest::frameLayoutAndButtons()
{
    ProbeDialog dlg(nullptr);
    const QFont font = dlg.font();
    // The frame sets a bold 12-point Ubuntu font on the dialog itself.
    QCOMPARE(font.family(), QString("Ubuntu"));
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(font.weight(), int(QFont::Bold));
    QVERIFY(!font.italic());
    QCOMPARE(dlg.layout(), static_cast<QLayout*>(dlg.MainLayout()));
    // 5-pixel margins on every side; lonelyCloseButtonSitsAtRightEnd depends on this margin.
    QCOMPARE(dlg.MainLayout()->contentsMargins(), QMargins(5, 5, 5, 5));

    // Main layout: spacer above the button row; button row: spacer, apply, cancel.
    QCOMPARE(dlg.MainLayout()->count(), 2);
    QVERIFY(dlg.MainLayout()->itemAt(0)->spacerItem() != nullptr);
    QCOMPARE(dlg.MainLayout()->itemAt(1)->layout(), static_cast<QLayout*>(dlg.ButtonRow()));
    QCOMPARE(dlg.ButtonRow()->count(), 3);
    QVERIFY(dlg.ButtonRow()->itemAt(0)->spacerItem() != nullptr);
    QCOMPARE(dlg.ButtonRow()->itemAt(1)->widget(), static_cast<QWidget*>(dlg.ApplyBtn()));
    QCOMPARE(dlg.ButtonRow()->itemAt(2)->widget(), static_cast<QWidget*>(dlg.CancelBtn()));

    // The default captions are fixed Russian strings, built from UTF-8 for the comparison.
    QCOMPARE(dlg.ApplyBtn()->text(), QString::fromUtf8("Применить"));
    QCOMPARE(dlg.CancelBtn()->text(), QString::fromUtf8("Отмена"));
    for (QPushButton* btn : {dlg.ApplyBtn(), dlg.CancelBtn()}) {
        QCOMPARE(btn->parent(), static_cast<QObject*>(&dlg));
        // Both buttons start at a 105 × 35 minimum and take no focus, so keyboard focus never
        // moves onto them.
        QCOMPARE(btn->minimumSize(), QSize(105, 35));
        QCOMPARE(btn->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(btn->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(btn->focusPolicy(), Qt::NoFocus);
    }
}

void BaseDialogTest::execResult_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("close_calls");
    // Apply ends with result 1 without the hook; Cancel ends with 0 after one hook call.
    QTest::newRow("accepting button") << Action::Apply << 1 << 0;
    QTest::newRow("closing button runs the override") << Action::Cancel << 0 << 1;
    QTest::newRow("escape key bypasses the override") << Action::Escape << 0 << 0;
}

void BaseDialogTest::execResult()
{
    QFETCH(Action, action);
    QFETCH(int, result);
    QFETCH(int, close_calls);
    ProbeDialog dlg(nullptr);
    dlg.setWindowModality(Qt::ApplicationModal);
    QCOMPARE(ExecWith(dlg, action), result);
    QCOMPARE(dlg.close_calls, close_calls);
    QVERIFY(!dlg.isVisible());
}

void BaseDialogTest::emptyTitleHidesButtonForGood()
{
    ProbeDialog dlg(nullptr);
    // An empty title hides that button while the other keeps its new text.
    dlg.SetBtnTitle("", "Close");
    QVERIFY(dlg.ApplyBtn()->isHidden());
    QVERIFY(!dlg.CancelBtn()->isHidden());
    QCOMPARE(dlg.CancelBtn()->text(), QString("Close"));

    dlg.SetBtnTitle("Run", "Close");
    QCOMPARE(dlg.ApplyBtn()->text(), QString("Run"));
    // Giving a title again updates the text, but the button stays hidden.
    QVERIFY(dlg.ApplyBtn()->isHidden());

    dlg.SetBtnTitle("Run", "");
    QVERIFY(dlg.CancelBtn()->isHidden());
    // An empty closing title also leaves the cancel text empty.
    QCOMPARE(dlg.CancelBtn()->text(), QString());
}

void BaseDialogTest::lonelyCloseButtonSitsAtRightEnd()
{
    ProbeDialog dlg(nullptr);
    dlg.SetBtnTitle("", "Close");
    dlg.SetDlgSize(10, 4);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QRect cancel = dlg.CancelBtn()->geometry();
    // The cancel button ends 5 pixels, the layout margin, from the right and bottom edges;
    // QRect::right() and bottom() are inclusive, hence the extra -1.
    QCOMPARE(cancel.right(), dlg.width() - 1 - 5);
    QCOMPARE(cancel.bottom(), dlg.height() - 1 - 5);
    QVERIFY(!dlg.ApplyBtn()->isVisible());
}

void BaseDialogTest::dialogSize_data()
{
    QTest::addColumn<unsigned>("cells_w");
    QTest::addColumn<unsigned>("cells_h");
    QTest::addColumn<QSize>("size");
    // Each cell is 35 pixels: 10 × 4 gives 350 × 140 and 11 × 8 gives 385 × 280.
    QTest::newRow("10 x 4") << 10u << 4u << QSize(350, 140);
    QTest::newRow("11 x 8") << 11u << 8u << QSize(385, 280);
    QTest::newRow("16 x 8") << 16u << 8u << QSize(560, 280);
}

void BaseDialogTest::dialogSize()
{
    QFETCH(unsigned, cells_w);
    QFETCH(unsigned, cells_h);
    QFETCH(QSize, size);
    ProbeDialog dlg(nullptr);
    dlg.SetDlgSize(cells_w, cells_h);
    // Equal minimum and maximum mean the dialog cannot be resized.
    QCOMPARE(dlg.minimumSize(), size);
    QCOMPARE(dlg.maximumSize(), size);
}

void BaseDialogTest::buttonWidths_data()
{
    QTest::addColumn<int>("apply_arg");
    QTest::addColumn<int>("cancel_arg");
    QTest::addColumn<int>("apply_max");
    QTest::addColumn<int>("cancel_max");
    QTest::addColumn<int>("apply_min");
    QTest::addColumn<int>("cancel_min");
    const int free = QWIDGETSIZE_MAX;
    // A zero width leaves that button free up to QWIDGETSIZE_MAX with its 105 minimum; a nonzero
    // width sets both limits, e.g. 150 for the closing button.
    QTest::newRow("closing only") << 0 << 150 << free << 150 << 105 << 150;
    QTest::newRow("accepting only") << 120 << 0 << 120 << free << 120 << 105;
    QTest::newRow("neither") << 0 << 0 << free << free << 105 << 105;
}

void BaseDialogTest::buttonWidths()
{
    QFETCH(int, apply_arg);
    QFETCH(int, cancel_arg);
    QFETCH(int, apply_max);
    QFETCH(int, cancel_max);
    QFETCH(int, apply_min);
    QFETCH(int, cancel_min);
    ProbeDialog dlg(nullptr);
    dlg.SetBtnSize(static_cast<unsigned short>(apply_arg), static_cast<unsigned short>(cancel_arg));
    QCOMPARE(dlg.ApplyBtn()->maximumWidth(), apply_max);
    QCOMPARE(dlg.ApplyBtn()->minimumWidth(), apply_min);
    QCOMPARE(dlg.CancelBtn()->maximumWidth(), cancel_max);
    QCOMPARE(dlg.CancelBtn()->minimumWidth(), cancel_min);
}

void BaseDialogTest::titleAndPosition()
{
    ProbeDialog dlg(nullptr);
    dlg.SetDlgTitle("Параметры сканирования");
    QCOMPARE(dlg.windowTitle(), QString::fromUtf8("Параметры сканирования"));
    // The position is read back through pos() on a dialog that was never shown.
    dlg.SetDlgPosition(40, 70);
    QCOMPARE(dlg.pos(), QPoint(40, 70));
}

QTEST_MAIN(BaseDialogTest)
#include "BaseDialogTest.moc"
