#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalDriver::ModalDriver(std::vector<Handler> in_order, Handler then)
    : handlers(std::move(in_order)), then(std::move(then))
{
    // exec() runs its own event loop, so the driver can only act from inside it, on a 10 ms timer.
    QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
    timer.start(10);
}

void ModalDriver::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // `last` keeps the window that was already served, so a window that stays open across polls is
    // handled once. QPointer turns null when that window is destroyed, so a new window at the same
    // address still counts as new.
    if (modal == nullptr || modal == last)
        return;
    last = modal;
    Record(modal);
    if (served < int(handlers.size())) {
        handlers[std::size_t(served++)](modal);
        return;
    }
    if (then) {
        // `served` counts calls to `then` as well, so Served() can exceed the number of handlers.
        ++served;
        then(modal);
        return;
    }
    ++unexpected;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

void ModalDriver::Record(QWidget* modal)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box_titles << box->windowTitle();
        box_texts << box->text();
    }
}
