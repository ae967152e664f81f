// Handlers for ModalDriver: answering a message box, choosing a file,
// closing a dialog; and running a dialog under test modally.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

#include "ModalDriver.h"

// What a message box showed.
struct BoxSeen {
    QString title;
    QString text;
    QString info;
    QString style;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // every button as BoxButton gives it, sorted
};

// A button of a message box as BoxSeen lists it: "text:role".
QString BoxButton(const QString& text, QMessageBox::ButtonRole role);

// The button of `window` with the text `text`, or null.
QAbstractButton* ButtonNamed(QWidget* window, const QString& text);

// Records the message box and clicks its button with the text `button`, or
// its OK button when `button` is empty; a box without that button gets the
// Escape key.
ModalDriver::Handler AnswerBox(const QString& button, BoxSeen* seen = nullptr);

// An empty path cancels; `seen` receives the dialog's title and proposed file.
ModalDriver::Handler ChooseFile(const QString& path, QStringList* seen = nullptr);

// Records whether the modal window is a `Dialog`, runs `during`, then rejects it.
template <typename Dialog>
ModalDriver::Handler CloseDialog(bool* seen, std::function<void()> during = nullptr)
{
    return [seen, during](QWidget* modal) {
        *seen = dynamic_cast<Dialog*>(modal) != nullptr;
        if (during)
            during();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

// Runs `dialog` with exec(); once it is the active modal window, `action`
// ends it the way a user would.  Another modal window ends the run with -1,
// so that the test fails.
int RunModal(QDialog& dialog, const std::function<void()>& action);
