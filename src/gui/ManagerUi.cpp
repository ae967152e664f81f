/*
 * Implements the shared error box and the port search loop; both take their texts from the
 * manager's dictionary, and the error box empties the manager's error text once it has been shown.
 */
#include "ManagerUi.h"

#include <QMessageBox>
#include <QPushButton>

bool SearchPortsWithRetry(ManagerObj* manager)
{
    // Only the Close button ends the loop with false; the other button searches again.
    while (!manager->SearchPorts()) {
        QMessageBox box;
        box.setWindowTitle(UiText(manager, EW_PORT_SEARCH));
        box.setText(UiText(manager, EW_PORT_NOT_FOUND));
        box.setInformativeText(UiText(manager, EW_REPEAT_SEARCH));
        box.setIcon(QMessageBox::Critical);
        const QPushButton* close_btn = box.addButton(UiText(manager, EW_CLOSE), QMessageBox::NoRole);
        box.addButton(UiText(manager, EW_TRY_AGAIN), QMessageBox::AcceptRole);
        box.exec();
        if (box.clickedButton() == close_btn)
            return false;
    }
    return true;
}

void ShowManagerError(QWidget* parent, ManagerObj* manager, EWord title)
{
    QMessageBox::warning(parent, UiText(manager, title),
                         QString::fromStdString(manager->GetErrMsg()), QMessageBox::Ok);
    manager->ClearErrMsg();
}
