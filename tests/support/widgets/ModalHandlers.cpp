/*
 * Makes ModalDriver handlers that act only on a window of the expected type, record what it showed
 * and close it as a user would. RunModal sets up a one-handler driver around exec(), so the dialog
 * under test is driven from inside its own event loop.
 */
#include "ModalHandlers.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

namespace {

void Record(QMessageBox* box, BoxSeen* seen)
{
    *seen = BoxSeen{box->windowTitle(), box->text(), box->informativeText(), box->styleSheet(),
                    box->icon(), {}};
    for (QAbstractButton* b : box->buttons())
        seen->buttons << BoxButton(b->text(), box->buttonRole(b));
    // Sorting makes the list independent of the box's button layout; for example, "Cancel:1" comes
    // before "OK:0".
    seen->buttons.sort();
}

}  // namespace

QString BoxButton(const QString& text, QMessageBox::ButtonRole role)
{
    return QString("%1:%2").arg(text).arg(int(role));
}

QAbstractButton* ButtonNamed(QWidget* window, const QString& text)
{
    // findChildren also searches nested widgets, and the first button with matching text wins.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

ModalDriver::Handler AnswerBox(const QString& button, BoxSeen* seen)
{
    return [button, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A window of another type is left open, though the driver has already counted it as
        // served.
        if (box == nullptr)
            return;
        if (seen != nullptr)
            Record(box, seen);
        QAbstractButton* target =
            button.isEmpty() ? box->button(QMessageBox::Ok) : ButtonNamed(box, button);
        if (target != nullptr)
            target->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    };
}

ModalDriver::Handler ChooseFile(const QString& path, QStringList* seen)
{
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A window that is not a file dialog is left untouched.
        if (dialog == nullptr)
            return;
        if (seen != nullptr)
            *seen = QStringList{dialog->windowTitle(), dialog->selectedFiles().value(0)};
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // selectFile leaves the name field alone while it has the focus, so the
        // name is typed into the field, as the user would.
        auto* name_edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name_edit != nullptr)
            name_edit->setText(path);
        else
            dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // runs QFileDialog::accept
    };
}

int RunModal(QDialog& dialog, const std::function<void()>& action)
{
    // The driver lives on the stack for the whole exec(). Only the first new modal window reaches
    // this handler. Any window after it gets no handler, so the driver counts it as unexpected and
    // rejects it.
    ModalDriver driver{{[&dialog, &action](QWidget* modal) {
        if (modal == &dialog)
            action();
        else
            dialog.done(-1);
    }}};
    return dialog.exec();
}
