/*
 * Wraps an opener so that its dialog comes back with the named button already clicked; with no
 * such button, nothing is clicked.
 */
#include "DialogOpener.h"

#include "ModalHandlers.h"

DialogOpener ThenPress(DialogOpener open, const QString& text)
{
    return [open, text](ManagerObj& manager) {
        std::unique_ptr<BaseDialog> dialog = open(manager);
        if (QAbstractButton* button = ButtonNamed(dialog.get(), text))
            button->click();
        return dialog;
    };
}
